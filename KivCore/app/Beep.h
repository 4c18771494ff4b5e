#pragma once

// The warning sound of a refused edit runs through one replaceable hook, so tests
// count beeps and headless programs stay silent.

#include <functional>

namespace KivSystem {

typedef std::function<void()> BeepHook;

// Installs the hook (an empty one restores the system sound) and returns the previous one.
BeepHook setBeepHook(BeepHook hook);

// Sounds the warning through the installed hook; without one, the system's beep when a
// widget application runs. Never throws: a refused edit must stay a refused edit.
void beep() noexcept;

} // namespace KivSystem
