/*
 * Shows the given text in the form and turns its two buttons into one signal whose bool tells them
 * apart.
 */
#include "updater/dialogs/CheckDialog.h"

#include "ui_CheckDialog.h"

namespace KivSystem {

CheckDialog::CheckDialog(QString const& text, QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags), ui(std::make_unique<Ui_CheckDialog>())
{
    ui->setupUi(this);
    ui->label->setText(text);
    connect(ui->button_cancel, &QPushButton::clicked, this, &CheckDialog::onCancel);
    connect(ui->button_download, &QPushButton::clicked, this, &CheckDialog::onDownload);
}

// Defined here because deleting the form through unique_ptr needs its complete type.
CheckDialog::~CheckDialog() = default;

void CheckDialog::onDownload()
{
    close();
    Q_EMIT checkUpdate(true);
}

void CheckDialog::onCancel()
{
    close();
    Q_EMIT checkUpdate(false);
}

} // namespace KivSystem
