/*
 * Steps along an outline's ring from one point towards another and hands out the points and whole
 * curves in between. The walk stays one object ahead: Debut already moves to the first object, and
 * Suivant gives out the object it stands on before Get_Suivant moves to the next and sets Fini if
 * that is the end point. Either Point_Courant or Courbe_Courante is set, and tells Get_Suivant
 * where to go on from.
 */
#include "Laybook/pattern/import/Iter_Objets_Sur_Contour.h"

#include "Laybook/base/FailureText.h"
#include "Laybook/pattern/outlines/Courbe_Objet.h"
#include "Laybook/pattern/outlines/Courbes_Gabarit.h"
#include "Laybook/pattern/outlines/Parcours_Contour.h"
#include "Laybook/pattern/points/Point_KIV.h"

t_Iter_Objets_Sur_Contour::t_Iter_Objets_Sur_Contour(Gabarit_Objet const* gabarit, t_Point_KIV* debut, t_Point_KIV* fin,
                                                     bool sens_suivant)
    : Sens_Suivant(sens_suivant), Gabarit(gabarit), Depart(debut), Arrivee(fin)
{
    KIV_ASSERT(gabarit != nullptr && debut != nullptr && fin != nullptr);
    Debut();
}

void t_Iter_Objets_Sur_Contour::Debut()
{
    Fini = false;
    Courbe_Courante = nullptr;
    Point_Apres_Courbe = nullptr;
    Point_Courant = Depart;
    Pas = 0;
    Get_Suivant();
}

t_Objet_KIV* t_Iter_Objets_Sur_Contour::Get_Suivant()
{
    // An end that is not on the walked ring, or a ring that does not close, would
    // keep the walk going for ever.
    KIV_ASSERT(++Pas <= k_Max_Vecteurs_Contour);
    if (Point_Courant != nullptr) {
        t_Point_KIV* const voisin = Sens_Suivant ? Point_Courant->Vecteur_Suivant : Point_Courant->Vecteur_Precedent;
        KIV_ASSERT(voisin != nullptr);
        switch (voisin->Type_Vecteur) {
        case 3:
        case 8: {
            Courbe_Objet* courbe = nullptr;
            G_Est_Vecteur_Dans_Courbe(Gabarit, voisin, false, true, false, &courbe);
            KIV_ASSERT(courbe != nullptr);
            // The far end is worked out now, while the point the curve was entered from is still
            // known; the next line clears it.
            Point_Apres_Courbe = G_Autre_Extremite_Courbe(courbe, Point_Courant);
            Point_Courant = nullptr;
            Courbe_Courante = courbe;
            return courbe;
        }
        case 1:
        case 2:
        case 6:
        case 7:
            Point_Courant = voisin;
            Fini = voisin == Arrivee;
            return voisin;
        default:
            KIV_ASSERT(false);
        }
    }
    KIV_ASSERT(Courbe_Courante != nullptr);
    Point_Courant = Point_Apres_Courbe;
    Courbe_Courante = nullptr;
    Point_Apres_Courbe = nullptr;
    Fini = Point_Courant == Arrivee;
    return Point_Courant;
}

bool t_Iter_Objets_Sur_Contour::Suivant(t_Objet_KIV** objet)
{
    KIV_ASSERT(objet != nullptr);
    // From P to R over a curve and then Q, the walk hands out the curve and Q, and stops on
    // reaching R.
    if (Fini)
        return false;
    *objet = Point_Courant != nullptr ? static_cast<t_Objet_KIV*>(Point_Courant) : Courbe_Courante;
    Get_Suivant();
    return true;
}
