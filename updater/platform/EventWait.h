#pragma once

namespace KivSystem {

// Waits `ms` milliseconds while the program stays responsive: pending events are
// processed, each call for at most 100 ms, until the time is up.
void waitProcessingEvents(int ms);

} // namespace KivSystem
