// The notch geometry on an outline: edge normals with the outline's winding, the
// orientation of one contour notch from its neighbours, and the pass that orients
// every contour notch except those that pleats and contour darts orient themselves.

#include "Laybook/pattern/notches/Sens_Horaire_Gabarit.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/pattern/darts/Pince_Contour.h"
#include "Laybook/pattern/outlines/Gabarit_Geometrie.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/outlines/Parcours_Contour.h"
#include "Laybook/pattern/pleats/Pli.h"
#include "Laybook/pattern/points/Listes_Vecteurs.h"
#include "Laybook/pattern/points/Point_KIV.h"

namespace {

// The base and cap vectors of a dart and the base and centre vectors of a pleat side
// are oriented by their owner.
bool estPlaceDeBasePince(short code)
{
    return code == 2 || code == 3 || code == 13;
}

bool estPlaceDeBasePli(short position)
{
    return position == 1 || position == 2 || position == 6;
}

// The characteristics whose direction follows the contour; a slit or T notch (10)
// keeps the direction it was given.
bool estCranDuTableau(short caracteristique)
{
    return caracteristique == 2 || caracteristique == 3 || caracteristique == 4;
}

} // namespace

t_Point2D Normale_Interieure_Exterieure(bool interieure, Gabarit_Objet* gabarit, t_Point2D const& a, t_Point2D const& b)
{
    KIV_ASSERT(gabarit != nullptr);
    return Calculer_Normale_Segment(interieure, Sens_Horaire_Gabarit(*gabarit), a, b);
}

void Donne_Orientation_Cran(Gabarit_Objet* gabarit, t_Point_KIV* point)
{
    KIV_ASSERT(point != nullptr && gabarit != nullptr);
    Donne_Orientation_Cran(Sens_Horaire_Gabarit(*gabarit), point);
}

void Donne_Orientation_Cran(e_Sens_Horaire_Gabarit sens, t_Point_KIV* point)
{
    KIV_ASSERT(point != nullptr);
    t_Point_KIV const* const precedent = G_Vecteur_Voisin_Contour(point, false);
    t_Point_KIV const* const suivant = G_Vecteur_Voisin_Contour(point, true);
    Calculer_Orientation_Cran(sens, point, *precedent, *suivant);
}

void Calcule_Orientation_Notch_Sur_Vecteur(Gabarit_Objet* gabarit)
{
    KIV_ASSERT(gabarit != nullptr);
    // Set by a dart's base or cap vector, cleared by any other notch outside the
    // pleats; while it is set, the notches of a pleat are left alone.
    bool apres_base_de_pince = false;
    // Orienting moves no point, so one reading of the winding serves every notch.
    e_Sens_Horaire_Gabarit const sens = Sens_Horaire_Gabarit(*gabarit);
    for (t_Point_KIV* v : Vecteurs_Contour_En_Ordre(gabarit)) {
        if (!Vecteur_Est_Une_Notch_Oriente(v))
            continue;
        t_Pli* pli = nullptr;
        short cote = 0;
        short position = 0;
        if (PLI_Gab_Est_Dans_Quel_Pli(gabarit, v, &pli, &cote, &position)) {
            if (estPlaceDeBasePli(position) || apres_base_de_pince)
                continue;
        } else {
            t_Pince_Contour* pince = nullptr;
            short code = 0;
            if (PIC_Gab_Est_Dans_Quelle_Pince(gabarit, v, &pince, &code) && estPlaceDeBasePince(code)) {
                apres_base_de_pince = true;
                continue;
            }
            apres_base_de_pince = false;
        }
        if (!estCranDuTableau(v->Caracteristique))
            continue;
        Donne_Orientation_Cran(sens, v);
        // v is a point of the ring being walked, where a search from the first point
        // would find it: the cursor goes to it at once.
        gabarit->Vecteur_Courant = v;
    }
}
