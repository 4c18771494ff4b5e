#pragma once

#include <QDialog>

#include <memory>

class Ui_TipDialog;

namespace KivSystem {

// A plain note beside the tray icon, of fixed size.
class TipDialog : public QDialog
{
    Q_OBJECT

public:
    TipDialog(QString const& text, Qt::WindowFlags flags = {}, QWidget* parent = nullptr);
    ~TipDialog() override;

private:
    std::unique_ptr<Ui_TipDialog> ui;
};

} // namespace KivSystem
