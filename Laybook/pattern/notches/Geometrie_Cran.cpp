// The plane geometry of notches on a contour given as its edges: normals, the mouth
// points where a notch of some width meets the contour, the bottoms of V and U
// notches, and the orientation that a notch point stores. Nothing here reads an
// outline; the forms that take one live with the outlines.

#include "Laybook/pattern/notches/Geometrie_Cran_Noyau.h"
#include "Laybook/pattern/notches/Sens_Horaire_Gabarit.h"

#include "KivCore/core/Exceptions.h"
#include "KivCore/geometry/Point2D.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/base/MarkerNumeric.h"
#include "Laybook/geo/Intersection.h"
#include "Laybook/geo/Segment.h"
#include "Laybook/pattern/notches/Notch.h"
#include "Laybook/pattern/points/Geom_Vecteurs.h"
#include "Laybook/pattern/points/Point_Caract.h"
#include "Laybook/pattern/points/Point_KIV.h"

#include <QLineF>
#include <QPointF>

#include <cmath>
#include <cstddef>

namespace {

// The quarter turn of the edge normals and of the mouth search: the sine and cosine
// of 90 degrees as doubles.
constexpr double k_Sinus_Quart = 1.0;
constexpr double k_Cosinus_Quart = 6.123233995736766e-17;
// A mean normal this close to (0, 0) on both axes means the contour turns back.
constexpr double k_Somme_Nulle = 0.1;
// How far off a segment a crossing may lie and still be on it.
constexpr double k_Tolerance_Segment = 0.00001;

bool estClockwise(e_Sens_Horaire_Gabarit sens)
{
    return sens == e_Gabarit_Sens_Horaire;
}

// The direction of a V or U notch: the point's own direction when the notch follows
// it (reversed for a negative depth), else the mean normal, inner for a positive depth.
bool directionNotch(t_Point_Caract const& point, t_Point2D const& precedent, t_Point2D const& suivant,
                    t_Notch const& notch, e_Sens_Horaire_Gabarit sens, t_Point2D* direction)
{
    if (!notch.Selon_Direction_Point)
        return Calculer_Moyenne_Des_Normales(notch.Profondeur > 0, sens, point, precedent, suivant, direction);
    t_Point2D d = t_Point2D(point.Direction_Notch_X, point.Direction_Notch_Y).Normalise();
    if (notch.Profondeur < 0)
        d = -d;
    *direction = d;
    return true;
}

QPointF qPoint(t_Point2D const& p)
{
    return QPointF(p.x, p.y);
}

t_Point2D tourne(t_Point2D const& v, double degres)
{
    KivSystem::Point2D const r = KivSystem::Point2D(v.x, v.y).rotated(degres);
    return t_Point2D(r.x(), r.y());
}

} // namespace

namespace Noyau_Cran {

t_Point2D Quart_De_Tour(t_Point2D v)
{
    v.Rotation_Origine(k_Sinus_Quart, k_Cosinus_Quart);
    return v;
}

t_Point2D Normale(bool interieure, e_Sens_Horaire_Gabarit sens, t_Point2D const& a, t_Point2D const& b)
{
    t_Point2D normale = Quart_De_Tour(b - a).Normalise();
    // The left normal points in on an anticlockwise outline, the right one on a
    // clockwise outline.
    if (estClockwise(sens) == interieure)
        normale = -normale;
    return normale;
}

bool Moyenne_Des_Normales(bool interieure, e_Sens_Horaire_Gabarit sens, t_Point2D const& point,
                          t_Point2D const& precedent, t_Point2D const& suivant, t_Point2D* sortie)
{
    bool const sur_precedent = Egal_Vecteur(point, precedent);
    bool const sur_suivant = Egal_Vecteur(point, suivant);
    if (sur_precedent && sur_suivant) {
        *sortie = t_Point2D(0.0, 0.0);
        return false;
    }
    if (sur_precedent) {
        *sortie = Normale(interieure, sens, point, suivant);
        return true;
    }
    if (sur_suivant) {
        *sortie = Normale(interieure, sens, precedent, point);
        return true;
    }
    t_Point2D const somme = Normale(interieure, sens, precedent, point) + Normale(interieure, sens, point, suivant);
    if (!somme.Meme_Position(0.0, 0.0, k_Somme_Nulle)) {
        *sortie = somme.Normalise();
        return true;
    }
    // A spike: the two normals cancel, and the point itself says which side is in.
    // Only the two windings the outlines give are named here; any other value takes
    // the second branch.
    bool const vers_point
        = (sens == e_Gabarit_Sens_Horaire && !interieure) || (sens == e_Gabarit_Sens_Anti_Horaire && interieure);
    *sortie = vers_point ? (point - suivant).Normalise() : (suivant - point).Normalise();
    return true;
}

t_Point2D Pied_Du_Cote(t_Point2D const& point, t_Point2D const& cote, t_Point2D const& direction)
{
    return cote.Projection(point, point + Quart_De_Tour(direction));
}

bool Parcourir_Contour(t_Point2D const& point, t_Point2D const& pied, t_Point2D const& direction, double distance,
                       t_Point2D const& cote, std::vector<t_Segment> const& contour, std::vector<t_Point2D>* chemin,
                       t_Point2D* sortie)
{
    t_Point2D const depart = point + distance * (pied - point).Normalise();
    t_Segment const recherche(depart, depart + direction);
    std::size_t const n = contour.size();
    std::size_t i = 0;
    bool avant = true;
    auto trouver = [&](t_Segment const& s) {
        for (i = 0; i < n; ++i) {
            if (contour[i] == s)
                return true;
        }
        return false;
    };
    if (!trouver(t_Segment(point, cote))) {
        if (!trouver(t_Segment(cote, point)))
            return false;
        avant = false;
    }
    for (std::size_t essai = 0; essai < n; ++essai) {
        t_Point2D croisement;
        // Parallel or coincident lines leave the crossing unwritten: only a single
        // crossing may be tested against the segment.
        if (Intersecte_Droites(recherche, contour[i], croisement) == 1
            && contour[i].Contient_Point(croisement, k_Tolerance_Segment)) {
            *sortie = croisement;
            return true;
        }
        i = avant ? (i + 1) % n : (i + n - 1) % n;
        if (chemin != nullptr)
            chemin->push_back(avant ? contour[i].P1 : contour[i].P2);
    }
    return false;
}

bool Bouche_Acceptable(t_Point2D const& point, t_Point2D const& direction, double profondeur,
                       t_Point2D const& bouche_precedent, t_Point2D const& bouche_suivant)
{
    if (t_Point2D::Distance(point, bouche_precedent) > profondeur
        || t_Point2D::Distance(point, bouche_suivant) > profondeur)
        return false;
    t_Point2D croisement;
    if (Intersecte_Droites(t_Segment(point, point + direction), t_Segment(bouche_precedent, bouche_suivant), croisement)
        != 1)
        return false;
    // How far past the nearer end of the mouth the crossing lies, along the mouth.
    t_Point2D const bouche = bouche_suivant - bouche_precedent;
    double const longueur = bouche.Module();
    double ecart = t_Point2D::Distance(croisement, bouche_precedent);
    if (longueur > 0.0) {
        double const t = t_Point2D::ProdScal(croisement - bouche_precedent, bouche) / longueur;
        ecart = t < 0.0 ? -t : t - longueur;
    }
    return ecart <= k_Tolerance_Segment;
}

void Coins_U(t_Point2D const& point, t_Point2D const& direction, double profondeur, double largeur_fond,
             t_Point2D const& bouche_precedent, t_Point2D const& bouche_suivant, t_Point2D* coin_precedent,
             t_Point2D* coin_suivant)
{
    t_Point2D const fond = point + profondeur * direction;
    double const demi_fond = largeur_fond / 2.0;
    t_Point2D const fond_1 = fond + demi_fond * tourne(direction, -90.0);
    t_Point2D const fond_2 = fond + demi_fond * tourne(direction, 90.0);
    // Each mouth point is joined to the bottom corner that keeps the two sides apart.
    QPointF croisement;
    bool const croises = QLineF(qPoint(bouche_suivant), qPoint(fond_1))
                             .intersects(QLineF(qPoint(bouche_precedent), qPoint(fond_2)), &croisement)
        == QLineF::BoundedIntersection;
    *coin_precedent = croises ? fond_1 : fond_2;
    *coin_suivant = croises ? fond_2 : fond_1;
}

} // namespace Noyau_Cran

t_Point2D Calculer_Normale_Segment(bool interieure, e_Sens_Horaire_Gabarit sens, t_Point2D const& a, t_Point2D const& b)
{
    if (Egal_Vecteur(a, b))
        KIV_FAIL("Unexpected error.");
    return Noyau_Cran::Normale(interieure, sens, a, b);
}

void Normale_2_Interieure_Exterieure(bool interieure, e_Sens_Horaire_Gabarit sens, t_Point_KIV* p, t_Point_KIV* q,
                                     t_Point_KIV* sortie)
{
    KIV_ASSERT(p != nullptr && q != nullptr && sortie != nullptr);
    if (Egal_Vecteur(*p, *q))
        KIV_FAIL("Unexpected error.");
    t_Point_KIV const* debut = nullptr;
    t_Point_KIV const* fin = nullptr;
    if (p->Vecteur_Suivant == q) {
        debut = p;
        fin = q;
    } else if (q->Vecteur_Suivant == p) {
        debut = q;
        fin = p;
    } else {
        KIV_FAIL("Unexpected error.");
    }
    *sortie = Calculer_Normale_Segment(interieure, sens, *debut, *fin);
}

bool Calculer_Moyenne_Des_Normales(bool interieure, e_Sens_Horaire_Gabarit sens, t_Point2D const& point,
                                   t_Point2D const& precedent, t_Point2D const& suivant, t_Point2D* sortie)
{
    KIV_ASSERT(sortie != nullptr);
    return Noyau_Cran::Moyenne_Des_Normales(interieure, sens, point, precedent, suivant, sortie);
}

bool Obtenir_Vecteur_Selon_Distance(t_Point2D const& point, t_Point2D const& cote, t_Point2D const& direction,
                                    std::vector<t_Segment> const& contour, double distance,
                                    std::vector<t_Point2D>* retires, t_Point2D* sortie)
{
    KIV_ASSERT(sortie != nullptr);
    t_Point2D const pied = Noyau_Cran::Pied_Du_Cote(point, cote, direction);
    // Within the point comparison's 0.0001.
    if (pied == point)
        return false;
    return Noyau_Cran::Parcourir_Contour(point, pied, direction, distance, cote, contour, retires, sortie);
}

bool Calculer_Vecteurs_Adjacent_Notch(t_Point2D const& point, t_Point2D const& precedent, t_Point2D const& suivant,
                                      t_Point2D const& direction, float largeur, std::vector<t_Segment> const& contour,
                                      t_Point2D* bouche_precedent, t_Point2D* bouche_suivant,
                                      std::vector<t_Point2D>* retires)
{
    KIV_ASSERT(bouche_precedent != nullptr && bouche_suivant != nullptr);
    if (point == precedent || point == suivant || precedent == suivant)
        return false;
    double const demi = largeur * 0.5;
    // Both searches run, so the removed list holds what both sides walked over.
    bool const cote_precedent
        = Obtenir_Vecteur_Selon_Distance(point, precedent, direction, contour, demi, retires, bouche_precedent);
    bool const cote_suivant
        = Obtenir_Vecteur_Selon_Distance(point, suivant, direction, contour, demi, retires, bouche_suivant);
    return cote_precedent && cote_suivant;
}

bool Calculer_V_Notch(t_Point_Caract const& point, t_Point2D const& precedent, t_Point2D const& suivant,
                      t_Notch const& notch, e_Sens_Horaire_Gabarit sens, std::vector<t_Segment> const& contour,
                      t_Point2D* bouche_precedent, t_Point2D* bouche_suivant, t_Point2D* pointe,
                      std::vector<t_Point2D>* retires)
{
    KIV_ASSERT(bouche_precedent != nullptr && bouche_suivant != nullptr && pointe != nullptr);
    if (Egal_Zero_KIV(notch.Profondeur))
        return false;
    t_Point2D direction;
    if (!directionNotch(point, precedent, suivant, notch, sens, &direction))
        return false;
    if (!Calculer_Vecteurs_Adjacent_Notch(point, precedent, suivant, direction, notch.Largeur, contour,
                                          bouche_precedent, bouche_suivant, retires))
        return false;
    t_Point2D const pied = point.Projection(*bouche_precedent, *bouche_suivant);
    V_D_Dir(&pied, std::fabs(notch.Profondeur), &direction, pointe);
    return true;
}

bool Calculer_U_Notch(t_Point_Caract const& point, t_Point2D const& precedent, t_Point2D const& suivant,
                      t_Notch const& notch, e_Sens_Horaire_Gabarit sens, std::vector<t_Segment> const& contour,
                      t_Point2D* bouche_precedent, t_Point2D* bouche_suivant, t_Point2D* fond_precedent,
                      t_Point2D* fond_suivant, std::vector<t_Point2D>* retires)
{
    KIV_ASSERT(bouche_precedent != nullptr && bouche_suivant != nullptr && fond_precedent != nullptr
               && fond_suivant != nullptr);
    double const profondeur = std::fabs(notch.Profondeur);
    t_Point2D direction;
    if (!directionNotch(point, precedent, suivant, notch, sens, &direction))
        return false;
    std::size_t const dejaRetires = retires != nullptr ? retires->size() : 0;
    bool const accepte = Calculer_Vecteurs_Adjacent_Notch(point, precedent, suivant, direction, notch.Largeur, contour,
                                                          bouche_precedent, bouche_suivant, retires)
        && Noyau_Cran::Bouche_Acceptable(point, direction, profondeur, *bouche_precedent, *bouche_suivant);
    if (!accepte) {
        // The mean normal again, even for a notch that follows the point's direction.
        if (!Calculer_Moyenne_Des_Normales(notch.Profondeur > 0, sens, point, precedent, suivant, &direction))
            return false;
        // The points the refused opening swallowed are not those of the new one: listed
        // twice, their second removal would fail.
        if (retires != nullptr)
            retires->resize(dejaRetires);
        if (!Calculer_Vecteurs_Adjacent_Notch(point, precedent, suivant, direction, notch.Largeur, contour,
                                              bouche_precedent, bouche_suivant, retires))
            return false;
    }
    Noyau_Cran::Coins_U(point, direction, profondeur, notch.Largeur_Fond, *bouche_precedent, *bouche_suivant,
                        fond_precedent, fond_suivant);
    return true;
}

void Calculer_Orientation_Cran(e_Sens_Horaire_Gabarit sens, t_Point_Caract* point, t_Point2D const& precedent,
                               t_Point2D const& suivant)
{
    KIV_ASSERT(point != nullptr);
    t_Point2D normale;
    if (!Calculer_Moyenne_Des_Normales(true, sens, *point, precedent, suivant, &normale))
        normale = t_Point2D(1.0, 0.0);
    Set_Vecteur_Direction_Notch(point, float(normale.x), float(normale.y));
}

void Calculer_Slit_Ou_T_Notch(t_Point_Caract* point, t_Point2D const& precedent, t_Point2D const& suivant,
                              e_Sens_Horaire_Gabarit sens, float longueur, float largeur, t_Point2D const& direction)
{
    KIV_ASSERT(point != nullptr);
    point->Caracteristique = 10;
    if (direction == t_Point2D::Point2D_Nul)
        Calculer_Orientation_Cran(sens, point, precedent, suivant);
    else
        Set_Vecteur_Direction_Notch(point, float(direction.x), float(direction.y));
    Set_Vecteur_Direction_Notch(point, longueur * point->Direction_Notch_X, longueur * point->Direction_Notch_Y);
    point->Inside_Notch.Reel_1 = longueur;
    point->Inside_Notch.Reel_3 = largeur;
    point->Valeur_Notch = Egal_Zero_KIV(largeur) ? 0.0f : largeur;
}

void Calculer_Slit_Ou_T_Notch(t_Point_Caract* point, t_Point2D const& precedent, t_Point2D const& suivant,
                              e_Sens_Horaire_Gabarit sens, float longueur, float largeur)
{
    Calculer_Slit_Ou_T_Notch(point, precedent, suivant, sens, longueur, largeur, t_Point2D::Point2D_Nul);
}
