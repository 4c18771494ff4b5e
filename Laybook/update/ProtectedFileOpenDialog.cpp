/*
 * Shows a password dialog for a protected file and returns only a password that opens the file's
 * token. getFilePassword reads the first line, stores the token as a dialog property and then runs
 * the dialog; doValidateInputs tests the typed text against that property. The property must be
 * set before the dialog runs, since an absent token ends the check early.
 */
#include "Laybook/update/ProtectedFileOpenDialog.h"

#include "ui_ProtectedFileOpenDialog.h"

#include "KivCore/app/ModalHook.h"
#include "KivCore/core/Logger.h"
#include "Laybook/marker/file/MarkerFileWrapper.h"

#include <QFileInfo>
#include <QStringList>
#include <QVariant>

namespace KivSystem {

ProtectedFileOpenDialog::ProtectedFileOpenDialog(QString const& fileName, QWidget* parent)
    : KivDialog(parent), mUi(new Ui::ProtectedFileOpen)
{
    mUi->setupUi(this);
    mUi->editProtectedCode->setEchoMode(QLineEdit::Password);
    mUi->labelFileName->setText(tr("%1 has password.").arg(fileName));
}

// Defined here because the unique_ptr needs the complete Ui type to delete it, and the header only
// declares that type.
ProtectedFileOpenDialog::~ProtectedFileOpenDialog() = default;

QString ProtectedFileOpenDialog::password() const
{
    return mUi->editProtectedCode->text();
}

QLineEdit* ProtectedFileOpenDialog::doValidateInputs(QString& message)
{
    const QByteArray token = property(kEncryptedHeaderProperty).toByteArray();
    if (token.isEmpty() || passwordOpensToken(token, password()))
        return nullptr;
    message = tr("Invalid Password.Password is case sensitive.");
    return mUi->editProtectedCode;
}

bool ProtectedFileOpenDialog::getFilePassword(QString& password, QString const& fileName, QString const& headerLine,
                                              QWidget* parent)
{
    if (headerLine.isEmpty() || headerLine.at(0) != QLatin1Char('1'))
        return true;
    // Empty parts are kept so that the token is whatever stands between the first and second
    // space.
    const QStringList parts = headerLine.split(QLatin1Char(' '), Qt::KeepEmptyParts);
    if (parts.size() < 2) {
        // The file wrapper refuses such a line whatever the password, so asking would
        // only keep the user guessing.
        DefaultLogger(2) << "The password line of" << QFileInfo(fileName).fileName() << "is damaged";
        return false;
    }
    ProtectedFileOpenDialog dialog(fileName, parent);
    dialog.setProperty(kEncryptedHeaderProperty, bytesFromHexPairs(parts.at(1).toLatin1()));
    if (execModal(dialog) != QDialog::Accepted)
        return false;
    password = dialog.password();
    return true;
}

} // namespace KivSystem
