#include "updater/dialogs/TipDialog.h"

#include "ui_TipDialog.h"

namespace KivSystem {

TipDialog::TipDialog(QString const& text, Qt::WindowFlags flags, QWidget* parent)
    : QDialog(parent, flags), ui(std::make_unique<Ui_TipDialog>())
{
    ui->setupUi(this);
    ui->label->setText(text);
    ui->label->setWordWrap(true);
    // The size is that of the form, before any layout pass could grow it.
    setFixedSize(size());
}

TipDialog::~TipDialog() = default;

} // namespace KivSystem
