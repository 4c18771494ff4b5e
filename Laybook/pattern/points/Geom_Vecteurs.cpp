#include "Laybook/pattern/points/Geom_Vecteurs.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/geo/Point2D.h"

#include <cmath>

namespace {

// The library tolerance of this family: every test on point pairs without a
// tolerance argument compares a raw quantity against it, strictly.
constexpr double k_Tolerance_Vecteurs = 0.00001;

} // namespace

bool Egal_Vecteur(t_Point2D const& a, t_Point2D const& b)
{
    return std::abs(a.x - b.x) < k_Tolerance_Vecteurs && std::abs(a.y - b.y) < k_Tolerance_Vecteurs;
}

bool Inclusivement_Entre(t_Point2D const* a, t_Point2D const* p, t_Point2D const* b)
{
    KIV_ASSERT(a != nullptr && p != nullptr && b != nullptr);
    // The tolerance bounds the detour through p, not p's offset from the segment:
    // a point 0.001 off the middle of a 10-long segment still counts as on it.
    double const detour = t_Point2D::Distance(*a, *b) - t_Point2D::Distance(*a, *p) - t_Point2D::Distance(*p, *b);
    return std::abs(detour) < k_Tolerance_Vecteurs;
}
