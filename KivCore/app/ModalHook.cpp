#include "KivCore/app/ModalHook.h"

#include <QDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QtDebug>

namespace KivSystem {

namespace {

ModalHook& installedModalHook()
{
    static ModalHook hook;
    return hook;
}

// The offscreen and minimal platforms draw for nobody, and neither does a platform
// without a screen: there a box would wait for ever.
bool aPersonCanAnswer()
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return false;
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")
        || platform == QLatin1String("minimalegl"))
        return false;
    return QGuiApplication::primaryScreen() != nullptr;
}

// The title and the text of a box on one line; a dialog that is no box gives its title.
QString noticeLine(QDialog const& dialog)
{
    QStringList parts;
    if (!dialog.windowTitle().isEmpty())
        parts << dialog.windowTitle();
    if (auto const* box = qobject_cast<QMessageBox const*>(&dialog)) {
        for (QString const& text : {box->text(), box->informativeText()}) {
            if (!text.isEmpty())
                parts << text;
        }
    }
    return parts.join(QStringLiteral(": ")).simplified();
}

} // namespace

ModalHook setModalHook(ModalHook hook)
{
    ModalHook previous = std::move(installedModalHook());
    installedModalHook() = std::move(hook);
    return previous;
}

int execModal(QDialog& dialog)
{
    if (ModalHook const& hook = installedModalHook())
        return hook(dialog);
    if (!aPersonCanAnswer()) {
        qWarning().noquote() << noticeLine(dialog);
        return QDialog::Rejected;
    }
    return dialog.exec();
}

} // namespace KivSystem
