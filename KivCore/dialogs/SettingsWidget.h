#pragma once

// Base of a preference page. An edit on the page announces itself through one
// signal, and numeric fields are checked with the validators and messages of the
// dialog base, without its rule on group separators.

#include <QString>
#include <QWidget>

class QLineEdit;

namespace KivSystem {

class KivValidatorBase;
class LengthUnit;

class SettingsWidget : public QWidget
{
    Q_OBJECT

public:
    explicit SettingsWidget(QWidget* parent = nullptr);
    ~SettingsWidget() override;

    // Shows the stored preferences on the page.
    virtual void readSettings() = 0;
    // Stores the values of the page.
    virtual void writeSettings() = 0;
    // The first visible, enabled field with one of our validators whose text
    // fails, or null; fills the message. The field is not marked.
    virtual QLineEdit* validateInputs(QString& message);
    // Called when the length unit changes, so that a page can convert the values
    // it shows; the base does nothing.
    virtual void updateUnit(LengthUnit const& from, LengthUnit const& to);

    // Called by a page once its widgets exist: every user edit then emits
    // modified(). Each call adds the connections again.
    void connectModifiedSignals();

    // The check of one text; fills the message only when it fails.
    static bool isValidNumber(QString const& text, KivValidatorBase const& validator, QString& message);

Q_SIGNALS:
    void modified();
};

} // namespace KivSystem
