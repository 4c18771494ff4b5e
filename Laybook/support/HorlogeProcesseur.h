#pragma once

// The processor clock of the placement layer. Every reading of processor time goes
// through one replaceable reader so that a test can drive the time limits with a
// clock of its own; the type is the nesting engine's clock type, so one test clock
// can drive both. Ticks are those of clock(): 1,000,000 a second.

#include <ctime>
#include <functional>

namespace KivSystem {

using t_Horloge_Processeur = std::function<std::clock_t()>;

// The current reader's value; std::clock unless replaced.
std::clock_t Lire_Horloge_Processeur();
// Installs the reader and answers the one it replaces (null for std::clock). A null
// reader puts std::clock back. A test that sets a reader restores the previous one.
t_Horloge_Processeur Fixer_Horloge_Processeur(t_Horloge_Processeur reader);

} // namespace KivSystem
