/*
 * Fills a combo box with language names, each carrying its index as item data, so the selection is
 * read back as that index and not as a row number.
 */
#include "KivCore/dialogs/TextConversionDialog.h"

#include "ui_TextConversionDialog.h"

namespace KivSystem {

TextConversionDialog::TextConversionDialog(QWidget* parent)
    : KivDialog(parent), mUi(std::make_unique<Ui::TextConversion>())
{
    mUi->setupUi(this);
}

TextConversionDialog::~TextConversionDialog() = default;

void TextConversionDialog::setLanguages(QList<QPair<int, QString>> const& languages)
{
    mUi->selectLanguage->clear();
    for (auto const& language : languages)
        mUi->selectLanguage->addItem(language.second, language.first);
    mUi->selectLanguage->setCurrentIndex(languages.isEmpty() ? -1 : 0);
}

int TextConversionDialog::selectedLanguage() const
{
    const QVariant index = mUi->selectLanguage->currentData();
    // An invalid variant would convert to 0, which could pass for a real language index.
    return index.isValid() ? index.toInt() : -1;
}

bool TextConversionDialog::isPermanent() const
{
    return mUi->checkPermanent->isChecked();
}

} // namespace KivSystem
