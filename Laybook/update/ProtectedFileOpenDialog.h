#pragma once

// Asks for the password of a protected pattern file and lets through only a password
// that opens the file's check token. The typed password is handed to the caller and
// kept nowhere else: the dialog never saves its state.

#include "KivCore/dialogs/KivDialog.h"

#include <QString>

#include <memory>

class QWidget;

namespace Ui {
class ProtectedFileOpen;
}

namespace KivSystem {

class ProtectedFileOpenDialog : public KivDialog
{
    Q_OBJECT

public:
    // The property that holds the enciphered check token a typed password must open;
    // without it (or empty) any password passes.
    static constexpr char const* kEncryptedHeaderProperty = "encrypted_header";

    explicit ProtectedFileOpenDialog(QString const& fileName, QWidget* parent = nullptr);
    ~ProtectedFileOpenDialog() override;

    QString password() const;

    // Asks, when the file's first line says it is protected, for a password that opens
    // it. False only when the user gave up; the password is set only on acceptance.
    // A line "1" without its token cannot be opened by any password: false, nothing
    // shown, and a log line.
    static bool getFilePassword(QString& password, QString const& fileName, QString const& headerLine,
                                QWidget* parent = nullptr);

protected:
    QLineEdit* doValidateInputs(QString& message) override;

private:
    std::unique_ptr<Ui::ProtectedFileOpen> mUi;
};

} // namespace KivSystem
