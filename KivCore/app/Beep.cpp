#include "KivCore/app/Beep.h"

#include <QApplication>

namespace KivSystem {

namespace {
BeepHook& installedBeepHook()
{
    static BeepHook hook;
    return hook;
}
} // namespace

BeepHook setBeepHook(BeepHook hook)
{
    BeepHook previous = std::move(installedBeepHook());
    installedBeepHook() = std::move(hook);
    return previous;
}

void beep() noexcept
{
    try {
        if (BeepHook const& hook = installedBeepHook()) {
            hook();
            return;
        }
        if (qobject_cast<QApplication*>(QCoreApplication::instance()))
            QApplication::beep();
    } catch (...) {
        // A sound is never worth more than the refusal it announces.
    }
}

} // namespace KivSystem
