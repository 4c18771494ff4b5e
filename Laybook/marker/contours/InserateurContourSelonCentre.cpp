/*
 * Supplies the base inserter with what it lacks, an order by squared distance from the origin and
 * access to the link Contour_Suivant.
 */
#include "Laybook/marker/contours/InserateurContourSelonCentre.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/contours/ContourObject.h"

namespace KivSystem {

namespace {

// Exact: equal distances keep the order of insertion.
double distanceCarreeOrigine(CDbContourObject const& c)
{
    CDbMarkPointObject const& centre = c.Get_Centre();
    return centre.x * centre.x + centre.y * centre.y;
}

} // namespace

void CDbInserateurContourSelonCentre::Insertion_Ordonnee(CDbContourObject* c)
{
    CDbInserateur<CDbContourObject>::Insertion_Ordonnee(c);
}

bool CDbInserateurContourSelonCentre::Courant_Est_Inferieur(CDbContourObject const* current,
                                                            CDbContourObject const* candidate) const
{
    KIV_ASSERT(current != nullptr && candidate != nullptr);
    // Squares order like the distances themselves. Centres (3, 4) and (5, 0) both give 25, so the
    // later one goes behind.
    return distanceCarreeOrigine(*candidate) >= distanceCarreeOrigine(*current);
}

CDbContourObject*& CDbInserateurContourSelonCentre::Champ_Suivant(CDbContourObject* node)
{
    KIV_ASSERT(node != nullptr);
    // Returned by reference because the base class writes the link through it.
    return node->Contour_Suivant;
}

} // namespace KivSystem
