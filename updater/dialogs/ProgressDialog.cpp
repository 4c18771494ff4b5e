/*
 * Turns each byte report given to onDownloadProcess into a percentage and passes the Cancel button
 * on as cancelUpdate; stopping the transfer is left to the receiver.
 */
#include "updater/dialogs/ProgressDialog.h"

#include "ui_ProgressDialog.h"

namespace KivSystem {

ProgressDialog::ProgressDialog(QString const& text, int files, Qt::WindowFlags flags, QWidget* parent)
    : QDialog(parent, flags), ui(std::make_unique<Ui_ProgressDialog>())
{
    ui->setupUi(this);
    ui->label->setText(text);
    ui->progress_check->setValue(0);
    ui->progress_check->setFormat(QStringLiteral("%p%"));
    if (files >= 2) {
        fileBar = new QProgressBar(this);
        ui->verticalLayout->insertWidget(2, fileBar);
        fileBar->setRange(0, files);
        fileBar->setValue(0);
        // With 3 files and one finished, this reads "1/3".
        fileBar->setFormat(QStringLiteral("%v/%m"));
    }
    connect(ui->button_cancel, &QPushButton::clicked, this, &ProgressDialog::onCancel);
}

ProgressDialog::~ProgressDialog() = default;

void ProgressDialog::onCancel()
{
    close();
    Q_EMIT cancelUpdate();
}

void ProgressDialog::onDownloadProcess(qint64 bytes_read, qint64 total_bytes)
{
    // The bar works in int, as the transfers it shows stay below 2 GiB.
    ui->progress_check->setRange(0, int(total_bytes));
    // The range has to be set first: QProgressBar ignores a value outside its range, so 5000
    // against a maximum of 100 would not show.
    ui->progress_check->setValue(int(bytes_read));
    if (bytes_read == total_bytes) {
        ++finishedFiles;
        if (fileBar)
            fileBar->setValue(finishedFiles);
    }
}

} // namespace KivSystem
