#pragma once

// What the sources of the marker's links share.

namespace KivSystem::LiensMarker {

// Two link ends this close touch: the end-to-end test and the chaining of links agree.
inline constexpr double k_Tol_Contact = 0.00006;

} // namespace KivSystem::LiensMarker
