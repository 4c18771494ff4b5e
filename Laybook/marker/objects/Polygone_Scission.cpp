/*
 * Cuts a placed polygon's last contour along a vertical or horizontal line and hands out the two
 * closed halves, or nothing. Both split functions clear the outputs, let the contour splitter fill
 * them, then pass them through garderLesDeux, which decides whether the pair is kept. test_split
 * works the other way, from two polygons back to one cut piece.
 */
#include "Laybook/marker/objects/Polygone_Scission.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/contours/Geometrie_Liste_Vect.h"
#include "Laybook/marker/contours/Splitter_Liste_Vect.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/objects/Polygone_p.h"

#include <cmath>

namespace KivSystem {

namespace {

// A part worth handing out: closed, at least three distinct points, some area.
bool partieReelle(CDbVecteursObjectTable* list)
{
    // A closed list repeats its first point at the end, so a triangle already holds 4. This test
    // also makes the indexing below valid.
    if (list == nullptr || list->Get_Nb_Points() < 4)
        return false;
    CDbVecteursObjectTable const& l = *list;
    if (!l[static_cast<short>(l.Get_Nb_Points() - 1)].equal(l[0], k_Tol))
        return false;
    // The absolute value makes the sense of travel irrelevant.
    return std::fabs(Aire_Liste_Vect(list)) > k_Tol;
}

// A line that misses the contour or runs along one of its edges leaves one side
// without a part: then neither list is handed out.
bool garderLesDeux(CDbVecteursObjectTable** first, CDbVecteursObjectTable** second)
{
    if (partieReelle(*first) && partieReelle(*second))
        return true;
    // Both lists go even when just one failed, so a caller gets a full pair or none.
    Detruire_Liste_De_Vecteurs(first);
    Detruire_Liste_De_Vecteurs(second);
    return false;
}

} // namespace

bool Split_Polygone_X(CDbPolygone* polygon, CDbVecteursObjectTable** first, CDbVecteursObjectTable** second, double x)
{
    KIV_ASSERT(polygon != nullptr);
    KIV_ASSERT(first != nullptr);
    KIV_ASSERT(second != nullptr);
    *first = nullptr;
    *second = nullptr;
    Split_L_Vect_x(polygon->Get_Liste_Dernier_Contour(), first, second, x);
    return garderLesDeux(first, second);
}

bool Split_Polygone_y(CDbPolygone* polygon, CDbVecteursObjectTable** first, CDbVecteursObjectTable** second, double y,
                      bool flag)
{
    KIV_ASSERT(polygon != nullptr);
    KIV_ASSERT(first != nullptr);
    KIV_ASSERT(second != nullptr);
    *first = nullptr;
    *second = nullptr;
    Split_L_Vect_y(polygon->Get_Liste_Dernier_Contour(), first, second, y, flag);
    return garderLesDeux(first, second);
}

bool test_split(CDbPolygone* a, CDbPolygone* b)
{
    if (a == nullptr || b == nullptr)
        return false;
    // Everything that identifies the piece must match while Partie_Coupee must differ; a polygon
    // compared with itself therefore gives false.
    return a->Cote == b->Cote && a->Index_Piece == b->Index_Piece && a->Index_Grandeur == b->Index_Grandeur
        && a->Bundle_Lettre == b->Bundle_Lettre && a->No_Bundle == b->No_Bundle && a->Partie_Coupee != b->Partie_Coupee;
}

} // namespace KivSystem
