#pragma once

// Asks which language the texts of a file written before format version 5000
// were written in, so they can be decoded with that language's code page.

#include "KivCore/dialogs/KivDialog.h"

#include <QList>
#include <QPair>
#include <QString>

#include <memory>

namespace Ui {
class TextConversion;
}

namespace KivSystem {

class TextConversionDialog : public KivDialog
{
    Q_OBJECT

public:
    explicit TextConversionDialog(QWidget* parent = nullptr);
    ~TextConversionDialog() override;

    // Offers the languages (index, name) in order, the first one selected.
    void setLanguages(QList<QPair<int, QString>> const& languages);
    // The index of the selected language; -1 when none is offered.
    int selectedLanguage() const;
    // "Don't ask this anymore." is checked.
    bool isPermanent() const;

private:
    std::unique_ptr<Ui::TextConversion> mUi;
};

} // namespace KivSystem
