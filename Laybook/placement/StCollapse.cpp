/*
 * Pushes a working outline on top of a polygon's contour stack, offset from the current top by
 * half the spacing, so that two polygons treated alike share the gap between them. The level below
 * is left as it was.
 */
#include "Laybook/placement/StCollapse.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/MarkerNumeric.h"
#include "Laybook/marker/contours/Blocking_Liste_Vect.h"
#include "Laybook/marker/contours/Ressemblance_Formes.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/objects/Polygone.h"

namespace KivSystem {

void DbStCollapse::Faire_Contour_Travail_Sur_Poly_A_Placer(CDbPolygone* polygon, double spaceX, double spaceY,
                                                           short* err)
{
    KIV_ASSERT(polygon != nullptr);
    KIV_ASSERT(err != nullptr);
    short const top = polygon->Index_Transfo;
    // Four slots: a push on a full stack would write past the last one.
    KIV_ASSERT(top >= 0 && top < 3);
    CDbVecteursObjectTable* courant = polygon->Liste_Vect_Contour[top];
    KIV_ASSERT(courant != nullptr);

    *err = 0;
    double const hx = 0.5 * spaceX;
    double const hy = 0.5 * spaceY;
    // Both halves must be negligible: a spacing of 0 by 2 still gets a level.
    if (Egal_Zero(hx, 0.00006) && Egal_Zero(hy, 0.00006))
        return;

    CDbVecteursObjectTable* nouveau = nullptr;
    // Equal spacings need one measure: 4 and 4 give 2. Spacings of 4 and 2 give margins 2, 1, 2,
    // 1.
    if (Sont_Egaux(spaceX, spaceY))
        Scale_Mesure_Liste_Vect(courant, static_cast<float>(hx), &nouveau, err);
    else
        Block_Liste_Vect(false, &nouveau, t_Acces_Liste_Vecteurs(courant), false, false, hx, hy, hx, hy, err);
    // A failed offset is not reported: a plain copy becomes the new level, without spacing.
    if (*err != 0 || nouveau == nullptr) {
        *err = 0;
        Detruire_Liste_De_Vecteurs(&nouveau);
        Dupliquer_Liste_Vect(courant, &nouveau);
        if (nouveau == nullptr)
            return;
    }
    polygon->Remplace_Contour(static_cast<short>(top + 1), nouveau);
    polygon->Index_Transfo = static_cast<short>(top + 1);
}

} // namespace KivSystem
