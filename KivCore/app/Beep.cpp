#include "KivCore/app/Beep.h"

#include <QApplication>

namespace KivSystem {

namespace {
BeepHook& installedHook()
{
    static BeepHook hook;
    return hook;
}
} // namespace

BeepHook setBeepHook(BeepHook hook)
{
    BeepHook previous = std::move(installedHook());
    installedHook() = std::move(hook);
    return previous;
}

void beep() noexcept
{
    try {
        if (BeepHook const& hook = installedHook()) {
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
