#include "Laybook/marker/contours/InserateurContourSelonCentre.h"

#include "KivCore/core/Exceptions.h"

namespace KivSystem {

void CDbInserateurContourSelonCentre::Insertion_Ordonnee(CDbContourObject*)
{
    KIV_NOT_BUILT_YET();
}

bool CDbInserateurContourSelonCentre::Courant_Est_Inferieur(CDbContourObject const*, CDbContourObject const*) const
{
    KIV_NOT_BUILT_YET();
}

CDbContourObject*& CDbInserateurContourSelonCentre::Champ_Suivant(CDbContourObject*)
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
