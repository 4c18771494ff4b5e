#include "KivCore/app/ModalHook.h"

#include <QDialog>

namespace KivSystem {

namespace {
ModalHook& installedModalHook()
{
    static ModalHook hook;
    return hook;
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
    return dialog.exec();
}

} // namespace KivSystem
