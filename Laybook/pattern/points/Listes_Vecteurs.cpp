#include "Laybook/pattern/points/Listes_Vecteurs.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/pattern/groups/Gabarit_Manip.h"
#include "Laybook/pattern/groups/Groupe_Objet.h"
#include "Laybook/pattern/groups/Lieu_Point.h"
#include "Laybook/pattern/objects/Cherche_Objet_KIV.h"
#include "Laybook/pattern/outlines/Courbe_Objet.h"
#include "Laybook/pattern/outlines/Courbes_Gabarit.h"
#include "Laybook/pattern/outlines/Gabarit_Geometrie.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/outlines/Parcours_Contour.h"
#include "Laybook/pattern/points/Geom_Vecteurs.h"
#include "Laybook/pattern/points/Point_KIV.h"

#include <QCoreApplication>

#include <vector>

namespace {

// The vector type of the inner points of a curve, which the Dur walks pass over.
constexpr short k_Type_Point_De_Courbe = 3;

// The types a same-position search may hand out: plain points (1, 2) on both lists,
// and temporary points (5) on a contour.
bool typeRetenuGroupe(t_Point_KIV const* point)
{
    return point->Type_Vecteur == 1 || point->Type_Vecteur == 2;
}

bool typeRetenuContour(t_Point_KIV const* point)
{
    return typeRetenuGroupe(point) || point->Type_Vecteur == 5;
}

// A walk along either list from its first point: it ends at a null link (the end
// of a chain, or a broken ring) or back at the first point (round a ring, or round a
// chain closed by mistake). A ring that never comes back to its first point (a link
// into the middle of the list) would run for ever: past as many points as a list
// may hold, the walk raises "Unexpected error." before its caller changes anything.
class Marche
{
public:
    explicit Marche(t_Point_KIV* premier) : Premier(premier) {}

    t_Point_KIV* Suivant(t_Point_KIV const* point)
    {
        t_Point_KIV* const suivant = point->Vecteur_Suivant;
        if (suivant == Premier || suivant == nullptr)
            return nullptr;
        if (++Pas >= k_Max_Vecteurs_Contour)
            KIV_FAIL("Unexpected error.");
        return suivant;
    }

private:
    t_Point_KIV* const Premier;
    int Pas = 0;
};

// Hands the points of a list, from its first, to the action until it answers true;
// the point it answered true for, or null.
template <class Action>
t_Point_KIV* parcourir(t_Point_KIV* premier, Action&& action)
{
    Marche marche(premier);
    for (t_Point_KIV* p = premier; p != nullptr; p = marche.Suivant(p)) {
        if (action(p))
            return p;
    }
    return nullptr;
}

// The 1-based place of a point along a list from its first point, 0 when the walk
// does not meet it.
short indexDepuis(t_Point_KIV* premier, t_Point_KIV const* point)
{
    short index = 0;
    auto const compte = [&](t_Point_KIV const* p) {
        ++index;
        return p == point;
    };
    return parcourir(premier, compte) != nullptr ? index : short(0);
}

// The list's own pointer to a point, or null when the point is not on it.
t_Point_KIV* trouverDepuis(t_Point_KIV* premier, t_Point_KIV const* point)
{
    return parcourir(premier, [point](t_Point_KIV const* p) { return p == point; });
}

short compterDepuis(t_Point_KIV* premier)
{
    short nombre = 0;
    parcourir(premier, [&nombre](t_Point_KIV const*) {
        ++nombre;
        return false;
    });
    return nombre;
}

t_Point_KIV* dernierDepuis(t_Point_KIV* premier)
{
    t_Point_KIV* dernier = premier;
    parcourir(premier, [&dernier](t_Point_KIV* p) {
        dernier = p;
        return false;
    });
    return dernier;
}

// Links p between two neighbours of a ring, a before b.
void lierEntre(t_Point_KIV* p, t_Point_KIV* a, t_Point_KIV* b)
{
    p->Vecteur_Precedent = a;
    p->Vecteur_Suivant = b;
    a->Vecteur_Suivant = p;
    b->Vecteur_Precedent = p;
}

// After an insertion next to a curve end: when the neighbour on the far side of the
// new point is an inner point of a curve, the new point now closes that curve in
// place of the reference point.
void reprendreExtremiteDeCourbe(Gabarit_Objet* gabarit, t_Point_KIV const* voisin, t_Point_KIV const* reference,
                                t_Point_KIV* point)
{
    // Without a curve nothing can be intermediate; the curve lookup is not asked.
    if (gabarit->Premiere_Courbe == nullptr)
        return;
    Courbe_Objet* courbe = nullptr;
    if (G_Est_Intermediaire_Dans_Courbe(gabarit, voisin, &courbe))
        C_Remplacer_Vecteur(courbe, reference, point);
}

} // namespace

// ---------------------------------------------------------------------------------
// Free points of a group: an open chain.

t_Point_KIV* G_Vecteurs_Groupe(Groupe_Objet const* groupe)
{
    KIV_ASSERT(groupe != nullptr);
    return groupe->Premier_Vecteur;
}

t_Point_KIV* G_Avoir_Premier_Vecteur_Groupe(Groupe_Objet const* groupe)
{
    // Raises nothing, as its callers expect; a missing group has no first point.
    return groupe != nullptr ? groupe->Premier_Vecteur : nullptr;
}

t_Point_KIV* G_Premier_Vecteur_Groupe(Groupe_Objet const* groupe)
{
    KIV_ASSERT(groupe != nullptr);
    groupe->Vecteur_Courant = groupe->Premier_Vecteur;
    return groupe->Vecteur_Courant;
}

t_Point_KIV* G_Suivant_Vecteur_Groupe(Groupe_Objet const* groupe)
{
    KIV_ASSERT(groupe != nullptr);
    if (groupe->Vecteur_Courant != nullptr)
        groupe->Vecteur_Courant = groupe->Vecteur_Courant->Vecteur_Suivant;
    return groupe->Vecteur_Courant;
}

t_Point_KIV* G_Voir_Suivant_Vecteur_Groupe(Groupe_Objet* groupe)
{
    KIV_ASSERT(groupe != nullptr);
    return groupe->Vecteur_Courant != nullptr ? groupe->Vecteur_Courant->Vecteur_Suivant : nullptr;
}

t_Point_KIV* G_Voir_Precedent_Vecteur_Groupe(Groupe_Objet* groupe)
{
    KIV_ASSERT(groupe != nullptr);
    return groupe->Vecteur_Courant != nullptr ? groupe->Vecteur_Courant->Vecteur_Precedent : nullptr;
}

bool G_Fin_Vecteur_Groupe(Groupe_Objet* groupe)
{
    KIV_ASSERT(groupe != nullptr);
    return groupe->Vecteur_Courant == nullptr;
}

t_Point_KIV* G_Dernier_Vecteur_Groupe(Groupe_Objet* groupe)
{
    KIV_ASSERT(groupe != nullptr);
    t_Point_KIV* const dernier = dernierDepuis(groupe->Premier_Vecteur);
    groupe->Vecteur_Courant = dernier;
    return dernier;
}

std::vector<t_Point_KIV*> G_Liste_Des_Vecteurs(t_Point_KIV* premier)
{
    std::vector<t_Point_KIV*> liste;
    parcourir(premier, [&liste](t_Point_KIV* p) {
        liste.push_back(p);
        return false;
    });
    return liste;
}

short G_Nb_De_Vecteur_Groupe(Groupe_Objet const* groupe)
{
    KIV_ASSERT(groupe != nullptr);
    return compterDepuis(groupe->Premier_Vecteur);
}

short G_Avoir_Index_Groupe(Groupe_Objet const* groupe, t_Point_KIV const* point)
{
    KIV_ASSERT(groupe != nullptr && point != nullptr);
    return indexDepuis(groupe->Premier_Vecteur, point);
}

bool G_Est_Vecteur_Groupe(Groupe_Objet const* groupe, t_Point_KIV const* point)
{
    KIV_ASSERT(groupe != nullptr && point != nullptr);
    return trouverDepuis(groupe->Premier_Vecteur, point) != nullptr;
}

t_Point_KIV* G_Avoir_Vecteur_Groupe(Groupe_Objet const* groupe, short n)
{
    KIV_ASSERT(groupe != nullptr);
    KIV_ASSERT(n > 0);
    Marche marche(groupe->Premier_Vecteur);
    t_Point_KIV* p = groupe->Premier_Vecteur;
    for (short i = 1; i < n && p != nullptr; ++i)
        p = marche.Suivant(p);
    KIV_ASSERT(p != nullptr);
    return p;
}

void G_Ajuster_Vecteur_Courant_Groupe(Groupe_Objet* groupe, t_Point_KIV const* point)
{
    KIV_ASSERT(groupe != nullptr);
    if (point == nullptr) {
        groupe->Vecteur_Courant = nullptr;
        return;
    }
    // The cursor is cleared before a foreign point is refused: callers that catch
    // the error find no cursor rather than a stale one.
    groupe->Vecteur_Courant = trouverDepuis(groupe->Premier_Vecteur, point);
    KIV_ASSERT(groupe->Vecteur_Courant != nullptr);
}

// ---------------------------------------------------------------------------------
// Contour of an outline: a ring.

t_Point_KIV* G_Vecteurs_Contour(Gabarit_Objet const* gabarit)
{
    KIV_ASSERT(gabarit != nullptr);
    return gabarit->Premier_Vecteur;
}

t_Point_KIV* G_Premier_Vecteur_Contour(Gabarit_Objet const* gabarit)
{
    KIV_ASSERT(gabarit != nullptr);
    gabarit->Vecteur_Courant = gabarit->Premier_Vecteur;
    return gabarit->Vecteur_Courant;
}

t_Point_KIV* G_Courant_Vecteur_Contour(Gabarit_Objet* gabarit)
{
    KIV_ASSERT(gabarit != nullptr);
    return gabarit->Vecteur_Courant;
}

t_Point_KIV* G_Suivant_Vecteur_Contour(Gabarit_Objet const* gabarit)
{
    KIV_ASSERT(gabarit != nullptr);
    if (gabarit->Vecteur_Courant != nullptr)
        gabarit->Vecteur_Courant = gabarit->Vecteur_Courant->Vecteur_Suivant;
    return gabarit->Vecteur_Courant;
}

t_Point_KIV* G_Precedent_Vecteur_Contour(Gabarit_Objet const* gabarit)
{
    KIV_ASSERT(gabarit != nullptr);
    if (gabarit->Vecteur_Courant != nullptr)
        gabarit->Vecteur_Courant = gabarit->Vecteur_Courant->Vecteur_Precedent;
    return gabarit->Vecteur_Courant;
}

t_Point_KIV* G_Dernier_Vecteur_Contour(Gabarit_Objet* gabarit)
{
    KIV_ASSERT(gabarit != nullptr);
    t_Point_KIV* const premier = gabarit->Premier_Vecteur;
    gabarit->Vecteur_Courant = premier != nullptr ? premier->Vecteur_Precedent : nullptr;
    return gabarit->Vecteur_Courant;
}

short G_Nb_De_Vecteurs_Contour(Gabarit_Objet const* gabarit)
{
    KIV_ASSERT(gabarit != nullptr);
    return compterDepuis(gabarit->Premier_Vecteur);
}

short G_Nb_De_Vecteurs_Contour_Hors_Courbe(Gabarit_Objet* gabarit)
{
    KIV_ASSERT(gabarit != nullptr);
    if (gabarit->Premiere_Courbe == nullptr)
        return G_Nb_De_Vecteurs_Contour(gabarit);
    short nombre = 0;
    parcourir(gabarit->Premier_Vecteur, [&](t_Point_KIV const* p) {
        Courbe_Objet* courbe = nullptr;
        if (!G_Est_Intermediaire_Dans_Courbe(gabarit, p, &courbe))
            ++nombre;
        return false;
    });
    return nombre;
}

short G_Avoir_Index_Contour(Gabarit_Objet const* gabarit, t_Point_KIV const* point)
{
    KIV_ASSERT(gabarit != nullptr && point != nullptr);
    return indexDepuis(gabarit->Premier_Vecteur, point);
}

t_Point_KIV* G_Avoir_Vecteur_Contour(Gabarit_Objet const* gabarit, short n)
{
    KIV_ASSERT(gabarit != nullptr);
    t_Point_KIV* const premier = gabarit->Premier_Vecteur;
    if (n <= 1)
        return premier;
    Marche marche(premier);
    t_Point_KIV* p = premier;
    for (short i = 1; i < n && p != nullptr; ++i)
        p = marche.Suivant(p);
    if (p == nullptr)
        KIV_FAIL("Remove first / last fail.");
    return p;
}

t_Point_KIV* G_Avoir_Vecteur_Contour_Lecture(Gabarit_Objet* gabarit, short n)
{
    KIV_ASSERT(gabarit != nullptr);
    // Stored indexes past the count go on round the ring; a null link stops the walk
    // on the last point reached.
    t_Point_KIV* p = gabarit->Premier_Vecteur;
    for (short i = 1; i < n && p != nullptr && p->Vecteur_Suivant != nullptr; ++i)
        p = p->Vecteur_Suivant;
    return p;
}

void G_Ajuster_Vecteur_Courant_Contour(Gabarit_Objet* gabarit, t_Point_KIV const* point)
{
    KIV_ASSERT(gabarit != nullptr);
    if (point == nullptr) {
        gabarit->Vecteur_Courant = nullptr;
        return;
    }
    t_Point_KIV* const trouve = trouverDepuis(gabarit->Premier_Vecteur, point);
    gabarit->Vecteur_Courant = trouve != nullptr ? trouve : gabarit->Premier_Vecteur;
}

void G_Rends_Premier_Vecteur_Contour(Gabarit_Objet* gabarit, t_Point_KIV* point)
{
    KIV_ASSERT(gabarit != nullptr && point != nullptr);
    KIV_ASSERT(G_Avoir_Index_Contour(gabarit, point) != 0);
    gabarit->Premier_Vecteur = point;
}

// ---------------------------------------------------------------------------------
// Neighbours through the point's own links.

t_Point_KIV* G_Vecteur_Voisin_Contour(t_Point_KIV const* point, bool suivant)
{
    KIV_ASSERT(point != nullptr);
    t_Point_KIV* const voisin = suivant ? point->Vecteur_Suivant : point->Vecteur_Precedent;
    KIV_ASSERT(voisin != nullptr);
    return voisin;
}

t_Point_KIV* G_Vecteur_Voisin_Contour_Dur(t_Point_KIV const* point, bool suivant)
{
    KIV_ASSERT(point != nullptr);
    t_Point_KIV* voisin = G_Vecteur_Voisin_Contour(point, suivant);
    // A ring of curve points only would never end: one round gives the start back.
    // A ring of curve points that never comes back to the start is bounded as the
    // list walks are.
    for (int pas = 0; voisin != point && voisin->Type_Vecteur == k_Type_Point_De_Courbe; ++pas) {
        if (pas >= k_Max_Vecteurs_Contour)
            KIV_FAIL("Unexpected error.");
        voisin = G_Vecteur_Voisin_Contour(voisin, suivant);
    }
    return voisin;
}

t_Point_KIV* G_Nieme_Vecteur_Voisin_Contour(t_Point_KIV* point, bool suivant, short n)
{
    KIV_ASSERT(point != nullptr);
    if (n < 0)
        KIV_FAIL("Unexpected error.");
    t_Point_KIV* p = point;
    for (short i = 0; i < n; ++i)
        p = G_Vecteur_Voisin_Contour(p, suivant);
    return p;
}

bool G_Sont_Consecutifs(t_Point_KIV const* a, t_Point_KIV const* b)
{
    KIV_ASSERT(a != nullptr && b != nullptr);
    return (a->Vecteur_Suivant == b && b->Vecteur_Precedent == a)
        || (b->Vecteur_Suivant == a && a->Vecteur_Precedent == b);
}

bool G_Sont_Consecutifs_Dur(t_Point_KIV* a, t_Point_KIV* b)
{
    KIV_ASSERT(a != nullptr && b != nullptr);
    return b == G_Vecteur_Voisin_Contour_Dur(a, true) || b == G_Vecteur_Voisin_Contour_Dur(a, false);
}

// ---------------------------------------------------------------------------------
// Insertion and removal.

void G_Ajouter_Un_Vecteur_Groupe(Groupe_Objet* groupe, t_Point_KIV* point)
{
    KIV_ASSERT(groupe != nullptr && point != nullptr);
    G_Ajouter_Un_Vecteur_Groupe_Apres_Dernier(groupe, point, G_Dernier_Vecteur_Groupe(groupe));
}

void G_Ajouter_Un_Vecteur_Groupe_Apres_Dernier(Groupe_Objet* groupe, t_Point_KIV* point, t_Point_KIV* dernier)
{
    KIV_ASSERT(groupe != nullptr && point != nullptr);
    // Anything but the list's end would cut the list.
    KIV_ASSERT(dernier != nullptr ? dernier->Vecteur_Suivant == nullptr && groupe->Premier_Vecteur != nullptr
                                  : groupe->Premier_Vecteur == nullptr);
    point->Vecteur_Suivant = nullptr;
    point->Vecteur_Precedent = dernier;
    if (dernier != nullptr)
        dernier->Vecteur_Suivant = point;
    else
        groupe->Premier_Vecteur = point;
    groupe->Vecteur_Courant = point;
}

void G_Ajouter_Un_Vecteur_Groupe_Avant(Groupe_Objet* groupe, t_Point_KIV* point, t_Point_KIV* reference)
{
    KIV_ASSERT(groupe != nullptr && point != nullptr && reference != nullptr);
    G_Ajuster_Vecteur_Courant_Groupe(groupe, reference);
    t_Point_KIV* const precedent = reference->Vecteur_Precedent;
    point->Vecteur_Precedent = precedent;
    point->Vecteur_Suivant = reference;
    if (precedent != nullptr)
        precedent->Vecteur_Suivant = point;
    else
        groupe->Premier_Vecteur = point;
    reference->Vecteur_Precedent = point;
}

void G_Retirer_Un_Vecteur_Groupe(Groupe_Objet* groupe, t_Point_KIV* point)
{
    KIV_ASSERT(groupe != nullptr && point != nullptr);
    G_Ajuster_Vecteur_Courant_Groupe(groupe, point);
    groupe->Vecteur_Courant = nullptr;
    t_Point_KIV* const precedent = point->Vecteur_Precedent;
    t_Point_KIV* const suivant = point->Vecteur_Suivant;
    if (suivant != nullptr)
        suivant->Vecteur_Precedent = precedent;
    if (precedent != nullptr)
        precedent->Vecteur_Suivant = suivant;
    else
        groupe->Premier_Vecteur = suivant;
    point->Vecteur_Suivant = nullptr;
    point->Vecteur_Precedent = nullptr;
}

void G_Ajouter_Un_Vecteur_Contour(Gabarit_Objet* gabarit, t_Point_KIV* point, Groupe_Objet*)
{
    KIV_ASSERT(gabarit != nullptr && point != nullptr);
    t_Point_KIV* const dernier = G_Dernier_Vecteur_Contour(gabarit);
    if (dernier == nullptr) {
        gabarit->Premier_Vecteur = point;
        point->Vecteur_Suivant = point;
        point->Vecteur_Precedent = point;
    } else {
        lierEntre(point, dernier, gabarit->Premier_Vecteur);
    }
    gabarit->Vecteur_Courant = point;
}

void G_Ajouter_Un_Vecteur_Contour_Avant(Gabarit_Objet* gabarit, t_Point_KIV* point, t_Point_KIV* reference,
                                        Groupe_Objet*)
{
    KIV_ASSERT(gabarit != nullptr && point != nullptr && reference != nullptr);
    t_Point_KIV* const precedent = reference->Vecteur_Precedent;
    // A reference in no ring has no side to insert on.
    KIV_ASSERT(precedent != nullptr);
    lierEntre(point, precedent, reference);
    gabarit->Vecteur_Courant = point;
    reprendreExtremiteDeCourbe(gabarit, precedent, reference, point);
}

void G_Ajouter_Un_Vecteur_Contour_Apres(Gabarit_Objet* gabarit, t_Point_KIV* point, t_Point_KIV* reference,
                                        Groupe_Objet*)
{
    KIV_ASSERT(gabarit != nullptr && point != nullptr && reference != nullptr);
    t_Point_KIV* const suivant = reference->Vecteur_Suivant;
    KIV_ASSERT(suivant != nullptr);
    lierEntre(point, reference, suivant);
    gabarit->Vecteur_Courant = point;
    reprendreExtremiteDeCourbe(gabarit, suivant, reference, point);
}

void G_Ajouter_Un_Vecteur_Contour_Entre(Gabarit_Objet* gabarit, t_Point_KIV* point, t_Point_KIV* a, t_Point_KIV* b,
                                        Groupe_Objet*)
{
    KIV_ASSERT(gabarit != nullptr && point != nullptr && a != nullptr && b != nullptr);
    G_Ajuster_Vecteur_Courant_Contour(gabarit, a);
    if (a->Vecteur_Suivant == b)
        lierEntre(point, a, b);
    else if (b->Vecteur_Suivant == a)
        lierEntre(point, b, a);
    else
        KIV_FAIL("Add vector margin fail.");
    gabarit->Vecteur_Courant = point;
}

void G_Retirer_Un_Vecteur_Contour(Groupe_Objet*, Gabarit_Objet* gabarit, t_Point_KIV* point)
{
    KIV_ASSERT(gabarit != nullptr && point != nullptr);
    t_Gabarit_Manip::Detacher_Vecteur_Contour(gabarit, point);
}

void Gr_Retirer_Puis_Detruire_Vecteur(t_Point_KIV** point, Groupe_Objet* groupe, Gabarit_Objet* gabarit)
{
    KIV_ASSERT(point != nullptr);
    if (*point == nullptr)
        return;
    if (groupe != nullptr && G_Est_Vecteur_Groupe(groupe, *point))
        G_Retirer_Un_Vecteur_Groupe(groupe, *point);
    else if (gabarit != nullptr && G_Est_Vecteur_Contour(gabarit, *point))
        G_Retirer_Un_Vecteur_Contour(groupe, gabarit, *point);
    Detruire_Vecteur_Objet(point);
}

void Gr_Ajouter_Vecteurs_Groupe_A_Liste(Groupe_Objet* groupe, t_NIntListe<t_Point_KIV*>& liste)
{
    KIV_ASSERT(groupe != nullptr);
    // Along the next links, the order of the group's point walk; the cursor stays.
    // The whole walk comes first: a broken chain leaves the list as it was.
    std::vector<t_Point_KIV*> points;
    parcourir(groupe->Premier_Vecteur, [&points](t_Point_KIV* p) {
        points.push_back(p);
        return false;
    });
    for (t_Point_KIV* p : points) {
        bool deja = false;
        for (t_Elem<t_Point_KIV*>* cellule = liste.Get_Premier_Elem(); cellule != nullptr && !deja;
             cellule = liste.Get_Suivant(cellule))
            deja = cellule->Valeur == p;
        if (!deja)
            liste.Ajouter_Fin(p);
    }
}

// ---------------------------------------------------------------------------------
// Searches and correspondences.

t_Point_KIV* G_V_Contour_Plus_Pres(Gabarit_Objet* gabarit, t_Point2D const& position, double* distance)
{
    KIV_ASSERT(gabarit != nullptr && distance != nullptr);
    t_Point_KIV* const premier = gabarit->Premier_Vecteur;
    t_Point_KIV* plus_pres = premier;
    double meilleure = t_Point2D::Distance(position, Point2D(premier));
    parcourir(premier, [&](t_Point_KIV* p) {
        double const d = t_Point2D::Distance(position, Point2D(p));
        // Strictly nearer only: on a tie the earlier point in ring order stays.
        if (meilleure > d) {
            plus_pres = p;
            meilleure = d;
        }
        return false;
    });
    *distance = meilleure;
    return plus_pres;
}

bool G_Vecteur_Meme_Position(Gabarit_Objet const* gabarit, t_Point2D* position, double tolerance, t_Point_KIV** sortie)
{
    KIV_ASSERT(gabarit != nullptr && position != nullptr && sortie != nullptr);
    *sortie = nullptr;
    // The cursor walk below only stops back at the first point: the bounded walk
    // checks the ring before the cursor moves.
    compterDepuis(gabarit->Premier_Vecteur);
    t_Point_KIV* const premier = G_Premier_Vecteur_Contour(gabarit);
    t_Point_KIV* candidat = premier;
    while (candidat != nullptr) {
        if (Egal_Vecteur_Delta(position, candidat, tolerance)) {
            // A nearer point of a searchable type takes the match away; points of
            // other types neither match nor hide one.
            double const distance = t_Point2D::Distance(*position, *candidat);
            bool const cache
                = parcourir(premier,
                            [&](t_Point_KIV const* p) {
                                return t_Point2D::Distance(*position, *p) < distance && typeRetenuContour(p);
                            })
                != nullptr;
            if (!cache && typeRetenuContour(candidat)) {
                *sortie = candidat;
                return true;
            }
        }
        candidat = G_Suivant_Vecteur_Contour(gabarit);
        if (candidat == premier)
            return false;
    }
    return false;
}

bool Gr_Vecteur_Meme_Position(Groupe_Objet* groupe, t_Point_KIV* point, double tolerance, t_Point_KIV** sortie)
{
    KIV_ASSERT(groupe != nullptr && point != nullptr && sortie != nullptr);
    *sortie = nullptr;
    // The cursor walk below only stops at a null link: the bounded walk checks the
    // chain before the cursor moves.
    compterDepuis(groupe->Premier_Vecteur);
    for (t_Point_KIV* p = G_Premier_Vecteur_Groupe(groupe); p != nullptr; p = G_Suivant_Vecteur_Groupe(groupe)) {
        if (Egal_Vecteur_Delta(point, p, tolerance) && typeRetenuGroupe(p)) {
            *sortie = p;
            return true;
        }
    }
    return false;
}

t_Point_KIV* V_Equivalent_De(Gabarit_Objet const* a, Gabarit_Objet const* b, t_Point_KIV const* point)
{
    e_Lieu_Point lieu = e_Lieu_Point(0);
    short index = 0;
    if (!G_Avoir_Index_Vecteur(a, point, &lieu, &index))
        return nullptr;
    return G_Avoir_Vecteur_Selon_Index(b, lieu, index, false);
}

t_Point_KIV* Vecteur_Equivalent(Gabarit_Objet const* a, Gabarit_Objet const* b, t_Point_KIV const* point,
                                bool par_place)
{
    KIV_ASSERT(a != nullptr && b != nullptr && point != nullptr);
    if (par_place)
        return V_Equivalent_De(a, b, point);
    t_Point_KIV* equivalent = nullptr;
    t_Cherche_Objet_KIV::Objet_Selon_ID(b, point->Get_Num_ID(), &equivalent);
    return equivalent;
}

t_Point2D Point2D(t_Point_KIV const* point)
{
    KIV_ASSERT(point != nullptr);
    return t_Point2D(point->x, point->y);
}

double Coord_X_Vec(t_Point_KIV* point)
{
    KIV_ASSERT(point != nullptr);
    return point->x;
}

double Coord_Y_Vec(t_Point_KIV* point)
{
    KIV_ASSERT(point != nullptr);
    return point->y;
}
