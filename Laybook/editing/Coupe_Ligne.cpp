#include "Laybook/editing/Coupe_Ligne.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/geo/Point2D.h"

namespace KivSystem {

bool Trouver_Et_Ajouter_Point_d_Intersection(t_Point2D const&, t_Point2D const&, t_Gradation*, Groupe_Objet*,
                                             t_Point_KIV**, t_Point_KIV**)
{
    KIV_NOT_BUILT_YET();
}

Lien_Objet* Ajouter_Un_Lien(t_Point2D const&, t_Point2D const&, t_Gradation*, Groupe_Objet*)
{
    KIV_NOT_BUILT_YET();
}

bool Selectionner_Groupe_Selon_Lien(Groupe_Objet*, bool, t_Gradation*, Lien_Objet*)
{
    KIV_NOT_BUILT_YET();
}

bool Ajouter_Liens(Groupe_Objet*, Groupe_Objet*, Lien_Objet**, Groupe_Objet*, Lien_Objet**, t_Gradation*, bool, short,
                   double, double, t_Point2D*, t_Point2D*)
{
    KIV_NOT_BUILT_YET();
}

void Ajouter_Crans(t_Point2D const&, t_Point2D const&, t_Gradation*, Groupe_Objet*)
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
