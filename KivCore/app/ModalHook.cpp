#include "KivCore/app/ModalHook.h"

#include <QDialog>

namespace KivSystem {

namespace {
ModalHook& installedHook()
{
    static ModalHook hook;
    return hook;
}
} // namespace

ModalHook setModalHook(ModalHook hook)
{
    ModalHook previous = std::move(installedHook());
    installedHook() = std::move(hook);
    return previous;
}

int execModal(QDialog& dialog)
{
    if (ModalHook const& hook = installedHook())
        return hook(dialog);
    return dialog.exec();
}

} // namespace KivSystem
