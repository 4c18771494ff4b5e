// The union, picking and identity functions over placed polygons: they work on
// contour lists but read the placed polygon's fields.

#include "Laybook/marker/contours/Union_Polygones.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/geo/Rect_Util_Marker.h"
#include "Laybook/marker/contours/Geometrie_Liste_Vect.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/settings/ScaleObject.h"

namespace KivSystem {

namespace {

// Centres may differ by rounding after moves and turns, so they are not compared exactly.
constexpr double k_Tol_Centre = 0.00006;

} // namespace

void Union_Deux_Polygones(CDbPolygone* a, CDbPolygone* b, CDbVecteursObjectTable** out, short* err)
{
    // A null polygon fails here, before err is written.
    if (a == nullptr || b == nullptr)
        KIV_FAIL("Unexpected error:invliad polygon.");
    KIV_ASSERT(err != nullptr);
    *err = 0;
    // Only the last contour of each polygon enters the union; the polygons' fields are not
    // updated.
    Union_Deux_Listes_Vecteurs_Contours(a->Get_Liste_Dernier_Contour(), b->Get_Liste_Dernier_Contour(), out, err);
}

bool Est_Dans_Polygone(CDbPolygone* p, t_Point2D const& pt)
{
    KIV_ASSERT(p != nullptr);
    // A cheap test that spares the contour walk for most points. It relies on Rect_Englobant being
    // current: a stale rectangle would reject points that lie inside the contour.
    if (!Point_Dans_Rectangle(&pt, &p->Rect_Englobant))
        return false;
    return Est_Dans_Liste_Vect(pt, p->Get_Liste_Dernier_Contour());
}

bool Deux_Polys_Identiques_Superposes(CDbPolygone* a, CDbPolygone* b)
{
    KIV_ASSERT(a != nullptr && b != nullptr);
    // Only the centres get a tolerance. Angle_Fin and Scale must be exactly equal, so a tiny
    // difference in fine angle already makes the polygons distinct.
    return a->Index_Piece == b->Index_Piece && a->Index_Grandeur == b->Index_Grandeur && a->Cote == b->Cote
        && a->Partie_Coupee == b->Partie_Coupee && a->Sur_Pli == b->Sur_Pli && a->Sym_X == b->Sym_X
        && a->Sym_Y == b->Sym_Y && a->Nb_Rotations_45 == b->Nb_Rotations_45 && a->Angle_Fin == b->Angle_Fin
        && a->Scale == b->Scale && a->Centre.equal(b->Centre, k_Tol_Centre);
}

} // namespace KivSystem
