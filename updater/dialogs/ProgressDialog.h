#pragma once

#include <QDialog>

#include <memory>

class QProgressBar;
class Ui_ProgressDialog;

namespace KivSystem {

// Shows the progress of a download. Counting several files adds a second bar
// that shows how many transfers have completed.
class ProgressDialog : public QDialog
{
    Q_OBJECT

public:
    ProgressDialog(QString const& text, int files, Qt::WindowFlags flags = {}, QWidget* parent = nullptr);
    ~ProgressDialog() override;

    int finishedFileCount() const { return finishedFiles; }

Q_SIGNALS:
    void cancelUpdate();

public Q_SLOTS:
    void onCancel();
    void onDownloadProcess(qint64 bytes_read, qint64 total_bytes);

private:
    std::unique_ptr<Ui_ProgressDialog> ui;
    QProgressBar* fileBar = nullptr; // child of the dialog; only for two files or more
    int finishedFiles = 0;
};

} // namespace KivSystem
