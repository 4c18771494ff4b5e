#pragma once

// What several sources of the contour folder share: the marker's tolerance, the
// clean-up of a contour grown by margins, and the failure of a broken call.

#include "Laybook/base/FailureText.h"

namespace KivSystem {

// The marker's own tolerance, beside those each test states.
constexpr double k_Tol_Marker = 0.00006;

// Points of a grown contour closer than this are purged.
constexpr double k_Tol_Epurer = 0.0001;
// Below this cosine of half the turn a mitre is cut short.
constexpr double k_Limite_Onglet = 0.3;

[[noreturn]] inline void erreurInattendue()
{
    KIV_FAIL("Unexpected error.");
}

} // namespace KivSystem
