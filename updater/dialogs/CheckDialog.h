#pragma once

#include <QDialog>

#include <memory>

class Ui_CheckDialog;

namespace KivSystem {

// Offers a found update: Download or Cancel. The answer is emitted only after the
// dialog has closed, so the receiver may replace the dialog at once; closing the
// window by its own close button only hides it and answers nothing.
class CheckDialog : public QDialog
{
    Q_OBJECT

public:
    CheckDialog(QString const& text, QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~CheckDialog() override;

Q_SIGNALS:
    // True for Download, false for Cancel.
    void checkUpdate(bool update);

public Q_SLOTS:
    void onDownload();
    void onCancel();

private:
    std::unique_ptr<Ui_CheckDialog> ui;
};

} // namespace KivSystem
