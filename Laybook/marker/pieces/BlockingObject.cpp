#include "Laybook/marker/pieces/BlockingObject.h"

#include <cmath>

namespace KivSystem {

namespace {

// A margin shorter than the marker's length tolerance would grow the contour by
// nothing that shows, so it is read as none.
constexpr double kMargeNulle = 0.00006;

bool Marge_Nulle(double marge)
{
    return std::fabs(marge) < kMargeNulle;
}

} // namespace

void CDbBlockingObject::Initialiser_Un_Blocking()
{
    *this = CDbBlockingObject();
}

void CDbBlockingObject::Set_Aucun_Blocking()
{
    Index_Block = 0;
    Relation = 0;
    Code_Placement = 0;
}

void CDbBlockingObject::Effacer_Forme()
{
    Sorte = 0;
    Uniforme = true;
    Marge_1 = 0.0;
    Marge_2 = 0.0;
    Marge_3 = 0.0;
    Marge_4 = 0.0;
}

bool CDbBlockingObject::Un_Blocking_Existe() const
{
    if (!Marge_Nulle(Marge_1))
        return true;
    return !Uniforme && (!Marge_Nulle(Marge_2) || !Marge_Nulle(Marge_3) || !Marge_Nulle(Marge_4));
}

bool CDbBlockingObject::operator==(CDbBlockingObject const& other) const
{
    return Marge_Nulle(Marge_1 - other.Marge_1) && Marge_Nulle(Marge_2 - other.Marge_2) &&
           Marge_Nulle(Marge_3 - other.Marge_3) && Marge_Nulle(Marge_4 - other.Marge_4) &&
           Uniforme == other.Uniforme;
}

} // namespace KivSystem
