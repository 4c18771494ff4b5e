#include "Laybook/pattern/outlines/Courbe_Calculs.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/geo/Segment.h"
#include "Laybook/pattern/grading/Grad_Reguliere.h"
#include "Laybook/pattern/grading/Gradation_Vecteur.h"
#include "Laybook/pattern/outlines/Courbe_Objet.h"
#include "Laybook/pattern/outlines/Courbes_p.h"
#include "Laybook/pattern/points/Geom_Vecteurs.h"
#include "Laybook/pattern/points/Point_KIV.h"

#include <limits>
#include <memory>

// Every measure here works on the nine chords of a curve, vector k to vector k + 1,
// never on the Bezier arc itself.

using namespace Courbes;

namespace {

constexpr double k_Marge_Courbe = 1.3;
// What a list too short to hold a segment is from any point.
constexpr double k_Distance_Sans_Segment = 1.7976931348623157e308;

t_Point2D positionSelonTaille(t_Point_KIV const& point, t_Param_Taille const& taille)
{
    if (!taille.Nid)
        return point;
    t_Point2D position;
    Transfert_Gradation_Dans_Absolue(&point, taille.Index_Grandeur, taille.Nid, &position);
    return position;
}

// A limit of 0 or less is no limit.
double limiteEffective(double limite)
{
    return limite > 0.0 ? limite : std::numeric_limits<double>::infinity();
}

} // namespace

double Plus_Grande_Distance(double distance, double courant)
{
    return distance > courant ? distance : courant;
}

double Somme_Carre_Distance(double distance, double courant)
{
    return distance * distance + courant;
}

double Dist_Point_Segment_Grade(t_Point_KIV const& a, t_Point_KIV const& b, t_Point2D const& p,
                                t_Param_Taille const& taille)
{
    return t_Segment(positionSelonTaille(a, taille), positionSelonTaille(b, taille)).dist(p);
}

double Distance_Vecteur_A_Courbe(t_Point_KIV* point, Courbe_Objet* courbe, t_Param_Taille const& taille)
{
    KIV_ASSERT(point);
    exigerCourbeComplete(courbe);
    const t_Point2D p = positionSelonTaille(*point, taille);
    double minimum = std::numeric_limits<double>::infinity();
    for (short k = 1; k < k_Nb_Vecteurs; ++k) {
        const double d = Dist_Point_Segment_Grade(*vecteur(courbe, k), *vecteur(courbe, k + 1), p, taille);
        if (d < minimum) {
            minimum = d;
            // On the curve: no chord comes nearer.
            if (d == 0.0)
                break;
        }
    }
    return minimum;
}

double Distance_Vecteur_A_Liste_Segments_Implicites(t_Point_KIV* point, t_NIntListe<t_Point_KIV*> const& liste,
                                                    t_Param_Taille const& taille)
{
    KIV_ASSERT(point);
    const t_Point2D p = positionSelonTaille(*point, taille);
    double minimum = k_Distance_Sans_Segment;
    KivSystem::t_Iter_Couples_Consecutifs<t_Point_KIV*> couples(&liste, KivSystem::e_Iter_Ouvert);
    t_Point_KIV* a = nullptr;
    t_Point_KIV* b = nullptr;
    while (couples.Suivants(&a, &b)) {
        KIV_ASSERT(a && b);
        const double d = Dist_Point_Segment_Grade(*a, *b, p, taille);
        if (d < minimum)
            minimum = d;
    }
    return minimum;
}

double Calcule_Distance_Maximale_A_La_Courbe(Courbe_Objet* courbe, t_NIntListe<t_Point_KIV*> const& liste,
                                             double limite, t_Param_Taille const& taille,
                                             double (*combine)(double, double))
{
    exigerCourbeComplete(courbe);
    KIV_ASSERT(combine);
    const double borne = limiteEffective(limite);
    // The inner elements only: the ends of the list are the ends of the curve. The
    // count bounds the walk, whatever the list's last cell links to.
    const std::int32_t n = liste.Get_Nb_Elements();
    t_Elem<t_Point_KIV*>* cellule = liste.Get_Premier_Elem();
    double courant = 0.0;
    for (std::int32_t position = 2; position < n; ++position) {
        cellule = liste.Get_Suivant(cellule);
        if (!cellule || courant > borne)
            break;
        courant = combine(Distance_Vecteur_A_Courbe(cellule->Valeur, courbe, taille), courant);
    }
    return courant;
}

double Calcule_Distance_Courbe_A_Liste(Courbe_Objet* courbe, t_NIntListe<t_Point_KIV*> const& liste, double limite,
                                       t_Param_Taille const& taille, double (*combine)(double, double))
{
    exigerCourbeComplete(courbe);
    KIV_ASSERT(combine);
    const double borne = limiteEffective(limite);
    double courant = 0.0;
    // Vector 1 is the list's start; the finish end is measured.
    for (short k = 2; k <= k_Nb_Vecteurs; ++k) {
        courant = combine(Distance_Vecteur_A_Liste_Segments_Implicites(vecteur(courbe, k), liste, taille), courant);
        if (courant > borne)
            break;
    }
    return courant;
}

Rect_Reel Get_Courbe_Rect_Englobant_Selon_Une_Taille(Courbe_Objet* courbe, t_Gradation const* nid, short taille)
{
    exigerCourbeComplete(courbe);
    KIV_ASSERT(nid);
    Rect_Reel rect;
    for (t_Point_KIV const* point : {courbe->Vecteur_Ctl, courbe->Extremite(1), courbe->Extremite(2)})
        rect.Englobe(Get_Vecteur_x_y_Index(point, nid, taille));
    // The flag decides, not the bounds: a curve gathered at the origin still has its square.
    if (!rect.Vide) {
        rect.Gauche -= k_Marge_Courbe;
        rect.Haut += k_Marge_Courbe;
        rect.Droite += k_Marge_Courbe;
        rect.Bas -= k_Marge_Courbe;
    }
    return rect;
}

Rect_Reel Get_Courbe_Rect_Englobant_En_Gradation(t_Gradation const* nid, Courbe_Objet* courbe)
{
    exigerCourbeComplete(courbe);
    KIV_ASSERT(nid);
    // Each rectangle already carries its margin.
    Rect_Reel rect;
    for (t_Point_KIV* point : {courbe->Extremite(1), courbe->Extremite(2), courbe->Vecteur_Ctl})
        rect.Englobe(Get_Rect_Englobant_Vecteur_En_Gradation(point, nid));
    return rect;
}

bool Inter_Courbe_Axe(Courbe_Objet* courbe, t_Point2D const& a, t_Point2D const& b, t_Point2D* sortie)
{
    exigerCourbeComplete(courbe);
    KIV_ASSERT(sortie);
    for (short k = 1; k < k_Nb_Vecteurs; ++k) {
        t_Point2D const* const debut = vecteur(courbe, k);
        t_Point2D const* const fin = vecteur(courbe, k + 1);
        if (Para_Ligne(&a, &b, debut, fin))
            continue;
        Inter_Ligne(&a, &b, debut, fin, sortie);
        if (Inclusivement_Entre(debut, sortie, fin))
            return true;
    }
    return false;
}

void C_Intersection_Courbe_Segment(Courbe_Objet* courbe, t_Point_KIV* debut, t_Point_KIV* fin,
                                   t_Liste_Possedante<t_Point_KIV>* points)
{
    exigerCourbeComplete(courbe);
    KIV_ASSERT(debut && fin && points);
    t_Point_KIV croisement;
    for (short k = 1; k < k_Nb_Vecteurs; ++k) {
        // The output may be written without a crossing: only a found one counts.
        if (!Inter_Segments(vecteur(courbe, k), vecteur(courbe, k + 1), debut, fin, &croisement))
            continue;
        // A crossing on a vector belongs to both its chords; it is listed once.
        if (V_Existe_Meme_Position(croisement, *points))
            continue;
        std::unique_ptr<t_Point_KIV> copie(Copie_Le_Vecteur(&croisement));
        points->Inserer_Fin(copie.get());
        copie.release();
    }
}

void C_Intersection_Courbes(Courbe_Objet* a, Courbe_Objet* b, t_Liste_Possedante<t_Point_KIV>* points)
{
    exigerCourbeComplete(a);
    exigerCourbeComplete(b);
    KIV_ASSERT(points);
    for (short k = 1; k < k_Nb_Vecteurs; ++k)
        C_Intersection_Courbe_Segment(b, vecteur(a, k), vecteur(a, k + 1), points);
}
