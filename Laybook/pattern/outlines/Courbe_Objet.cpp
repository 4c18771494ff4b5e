/*
 * Holds a quadratic Bezier as a control vector and ten slots: two ends that belong to others, and
 * eight inner vectors freed with the curve. Positions flow from the ends and control to the inner
 * vectors through Calcule_Courbe, while C_Recalcule_Controle goes the other way; setters leave
 * inner positions stale until the former runs. Functions that take an index number the slots 1 to
 * 10 over an array indexed 0 to 9. An outline's curve is destroyed by emptying its slots first,
 * since Detruire_Courbe refuses a filled one. Questions of direction compare slots with contour
 * neighbours, so they need a linked curve.
 */
#include "Laybook/pattern/outlines/Courbe_Objet.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/pattern/outlines/Courbes_p.h"
#include "Laybook/pattern/points/Geom_Vecteurs.h"
#include "Laybook/pattern/points/Listes_Vecteurs.h"
#include "Laybook/pattern/points/Point_KIV.h"

#include <QCoreApplication>

#include <memory>
#include <utility>

using namespace Courbes;

namespace {

// The type an end of type 3 takes when a curve is built on it.
constexpr short k_Type_Extremite = 2;
// The margin that makes the control polygon's rectangle hold the whole curve.
constexpr double k_Marge_Rectangle = 1.3;

// The step of the Bezier parameter: the double nearest 1/9, written as the
// weights were always computed, so that inner points keep their last bits.
constexpr double k_Pas_Bezier = 0.1111111111111111;

// Index j counts inner vectors from 0, so j = 0 gives 1/9 and j = 7 gives 8/9. The ends, at 0 and
// 1, need no weight.
constexpr double parametre(int j)
{
    return (j + 1) * k_Pas_Bezier;
}

constexpr double poidsDebut(int j)
{
    return (1.0 - parametre(j)) * (1.0 - parametre(j));
}

// Never zero for j from 0 to 7: the smallest value, at both ends of the table, is 16/81.
// C_Recalcule_Controle relies on this because it divides by it.
constexpr double poidsControle(int j)
{
    return 2.0 * parametre(j) * (1.0 - parametre(j));
}

constexpr double poidsFin(int j)
{
    return parametre(j) * parametre(j);
}

// The ten slots, all present: the computations read every one.
void exigerVecteurs(Courbe_Objet const& courbe)
{
    for (t_Point_KIV const* vecteur : courbe.Vecteurs)
        KIV_ASSERT(vecteur != nullptr);
}

} // namespace

// The three tables are read together at the same j, and their weights add up to 1 apart from
// rounding. For j = 2 the parameter is 1/3, giving 4/9 for the start, 4/9 for the control and 1/9
// for the end.
const double Courbe_Objet::Bez_Facteur_Vecteur_1[8] = {poidsDebut(0), poidsDebut(1), poidsDebut(2), poidsDebut(3),
                                                       poidsDebut(4), poidsDebut(5), poidsDebut(6), poidsDebut(7)};
const double Courbe_Objet::Bez_Facteur_Vecteur_2[8] = {poidsControle(0), poidsControle(1), poidsControle(2),
                                                       poidsControle(3), poidsControle(4), poidsControle(5),
                                                       poidsControle(6), poidsControle(7)};
const double Courbe_Objet::Bez_Facteur_Vecteur_3[8] = {poidsFin(0), poidsFin(1), poidsFin(2), poidsFin(3),
                                                       poidsFin(4), poidsFin(5), poidsFin(6), poidsFin(7)};

// Constant-initialised: empty before any static initialiser runs.
std::unique_ptr<Courbe_Objet> g_Courbe;

Courbe_Objet::Courbe_Objet()
{
    // Null slots tell the destructor there is nothing to free and let Allouer_Points_Internes
    // accept them.
    Initialiser_Courbe();
    Vecteur_Ctl = Nouveau_Vecteur_Objet();
}

// Delegates so that the destructor frees what is made if a later step fails.
Courbe_Objet::Courbe_Objet(t_Point_KIV* debut, t_Point2D const& controle, t_Point_KIV* fin) : Courbe_Objet()
{
    KIV_ASSERT(debut != nullptr && fin != nullptr);
    *Vecteur_Ctl = controle;
    // The new inner vectors have no computed position yet; the caller must run Calcule_Courbe
    // before reading them.
    Allouer_Points_Internes();
    Vecteurs[0] = debut;
    Vecteurs[k_Nb_Vecteurs - 1] = fin;
    // The caller's own vectors are retyped in place. The slots above are written directly, so this
    // stands in for the check in Set_Courbe_Vect_I, which refuses an end of type 3.
    for (t_Point_KIV* extremite : {debut, fin}) {
        if (extremite->Type_Vecteur == t_Point_Caract::k_Type_Point_De_Courbe)
            extremite->Type_Vecteur = k_Type_Extremite;
    }
}

// Copies the control vector only. The ten slots stay null and the copy is not chained to a next
// curve, so Calcule_Courbe refuses it until the slots are filled.
Courbe_Objet::Courbe_Objet(Courbe_Objet const* source, CDbCopie mode) : t_Objet_KIV(source, mode)
{
    Initialiser_Courbe();
    Vecteur_Ctl = new t_Point_KIV(source->Vecteur_Ctl, mode);
}

// Delegating makes the object complete before the inner copies start, so if one fails the
// destructor frees those already stored. Without the ends, slots 1 and 10 stay null for the caller
// to set.
Courbe_Objet::Courbe_Objet(Courbe_Objet const* source, bool avec_extremites, CDbCopie mode)
    : Courbe_Objet(source, mode)
{
    for (short k = k_Premier_Interne; k <= k_Dernier_Interne; ++k)
        Set_Courbe_Vect_I(this, new t_Point_KIV(source->Vecteurs[k - 1], mode), k);
    if (!avec_extremites)
        return;
    // The curve never owns its ends: held here until both copies exist.
    std::unique_ptr<t_Point_KIV> debut(new t_Point_KIV(source->Vecteurs[0], mode));
    // A source whose two ends are one vector gives two separate copies here.
    std::unique_ptr<t_Point_KIV> fin(new t_Point_KIV(source->Vecteurs[k_Nb_Vecteurs - 1], mode));
    // From here the caller answers for both ends: the destructor forgets them without freeing
    // them.
    Vecteurs[0] = debut.release();
    Vecteurs[k_Nb_Vecteurs - 1] = fin.release();
}

// Adopts vectors the caller has already made, reading only the first ten. The inner ones are freed
// with this curve from then on, and their types are taken as they come.
Courbe_Objet::Courbe_Objet(Courbe_Objet const& source, CDbCopie mode, QVector<t_Point_KIV*> const& vecteurs)
    : t_Objet_KIV(&source, mode)
{
    Initialiser_Courbe();
    // Tested before the control vector exists: this constructor does not delegate, so a failure
    // inside it would not run the destructor.
    KIV_ASSERT(vecteurs.size() >= k_Nb_Vecteurs);
    Vecteur_Ctl = new t_Point_KIV(source.Vecteur_Ctl, mode);
    for (short i = 0; i < k_Nb_Vecteurs; ++i)
        Vecteurs[i] = vecteurs[i];
}

Courbe_Objet::~Courbe_Objet()
{
    // Indices 1 to 8 are slots 2 to 9; the ends at 0 and 9 are skipped because the curve does not
    // own them.
    for (int i = 1; i < 9; ++i) {
        if (Vecteurs[i] != nullptr) {
            Vecteurs[i]->Vecteur_Suivant = nullptr;
            Vecteurs[i]->Vecteur_Precedent = nullptr;
            Detruire_Vecteur_Objet(&Vecteurs[i]);
        }
    }
    for (t_Point_KIV*& vecteur : Vecteurs)
        vecteur = nullptr;
    if (Vecteur_Ctl != nullptr)
        Detruire_Vecteur_Objet(&Vecteur_Ctl);
}

void Courbe_Objet::Ajouter_Sous_Objets(t_NIntListe<t_Objet_KIV*>* liste) const
{
    KIV_ASSERT(liste != nullptr);
    // The ends belong to the contour or the link, never to the curve.
    if (Vecteur_Ctl != nullptr)
        liste->Ajouter_Fin(Vecteur_Ctl);
    // Missing vectors are skipped, so a partly filled curve can be listed too; the order is the
    // control, then the inner vectors by slot.
    for (short k = k_Premier_Interne; k <= k_Dernier_Interne; ++k) {
        if (Vecteurs[k - 1] != nullptr)
            liste->Ajouter_Fin(Vecteurs[k - 1]);
    }
}

// Overwrites the pointers without freeing anything, so it suits only a curve that holds no vector
// yet.
void Courbe_Objet::Initialiser_Courbe()
{
    Courbe_Suivante = nullptr;
    Vecteur_Ctl = nullptr;
    for (t_Point_KIV*& vecteur : Vecteurs)
        vecteur = nullptr;
}

void Courbe_Objet::Allouer_Points_Internes()
{
    for (short k = k_Premier_Interne; k <= k_Dernier_Interne; ++k) {
        // Filling an occupied slot would lose the vector in it. If a later allocation fails, the
        // vectors already stored stay with the curve and are freed with it.
        KIV_ASSERT(Vecteurs[k - 1] == nullptr);
        Set_Courbe_Vect_I(this, Nouveau_Vecteur_Objet(), k);
    }
}

// Here 1 and 2 name the ends, not slots: 2 returns slot 10.
t_Point_KIV* Courbe_Objet::Extremite(short extremite) const
{
    if (extremite == 1)
        return Vecteurs[0];
    if (extremite == 2)
        return Vecteurs[k_Nb_Vecteurs - 1];
    KIV_FAIL("Unexpected error.");
}

// Unlike Set_Courbe_Vect_I, this accepts null and does not look at the vector's type. The end it
// replaces is not freed.
void Courbe_Objet::Set_Extremite(short extremite, t_Point_KIV* vecteur)
{
    if (extremite == 1)
        Vecteurs[0] = vecteur;
    else if (extremite == 2)
        Vecteurs[k_Nb_Vecteurs - 1] = vecteur;
    else
        KIV_FAIL("Unexpected error.");
}

// Swaps five pairs, index 0 with 9 down to 4 with 5. The shape is the same read backwards, so the
// control and positions stay; the contour links stay too, so the answer of C_Avoir_Sens_Courbe is
// reversed.
void Courbe_Objet::Inverser()
{
    for (short k = 0; k < k_Nb_Vecteurs / 2; ++k)
        std::swap(Vecteurs[k], Vecteurs[k_Nb_Vecteurs - 1 - k]);
}

void Courbe_Objet::Set_Selection_Pts_Interns_Courbe(bool selection)
{
    t_Iter_Courbe_Points iter(*this, e_Points_Internes, e_Sens_Direct, nullptr);
    t_Point_KIV* vecteur = nullptr;
    // The iterator hands out empty slots as null, hence the test inside the loop.
    while (iter.Suivant(vecteur)) {
        if (vecteur != nullptr)
            vecteur->Set_Selection(selection);
    }
}

void Courbe_Objet::Initialise_Table_Bezier()
{
    // The weights are constant data computed by the same rule at compile time;
    // nothing is left to fill.
}

// The result has a control vector and ten null slots; the caller owns it and must fill them before
// computing.
Courbe_Objet* Nouvelle_Courbe()
{
    return new Courbe_Objet();
}

void Detruire_Courbe(Courbe_Objet** courbe)
{
    KIV_ASSERT(courbe != nullptr && *courbe != nullptr);
    // Every slot must be empty, ends included, so inner vectors have to be freed or handed over
    // beforehand. Only the control vector is still freed by the delete.
    for (t_Point_KIV const* vecteur : (*courbe)->Vecteurs)
        KIV_ASSERT(vecteur == nullptr);
    // Checked here, since the destructor must not throw: deleting a curve that is
    // still chained would cut the rest of the outline's curve list loose.
    KIV_ASSERT((*courbe)->Courbe_Suivante == nullptr);
    delete *courbe;
    *courbe = nullptr;
}

// Neighbours that still point at the inner vectors are not relinked here. A curve on a contour
// must be bypassed first, as Diviser_Courbe_Gradee does before G_Divise_Courbe calls this.
void Vider_Et_Detruire_Courbe(Courbe_Objet* courbe)
{
    KIV_ASSERT(courbe != nullptr);
    for (short k = k_Premier_Interne; k <= k_Dernier_Interne; ++k) {
        t_Point_KIV*& vecteur = courbe->Vecteurs[k - 1];
        if (vecteur != nullptr) {
            vecteur->Vecteur_Suivant = nullptr;
            vecteur->Vecteur_Precedent = nullptr;
            Detruire_Vecteur_Objet(&vecteur);
        }
    }
    // Cleared because Detruire_Courbe refuses a chained curve. The curve must therefore have left
    // the outline's list already, or the curves after it would be cut off.
    courbe->Courbe_Suivante = nullptr;
    // Drops the two ends without freeing them, since the contour still uses them.
    Set_Courbe_NIL(courbe);
    // This nulls only the local parameter; the caller's own pointer must not be used afterwards.
    Detruire_Courbe(&courbe);
}

// Must run before any grading, which computes each size on g_Courbe and asserts that it exists.
void Initialiser_Globales_Courbes()
{
    std::unique_ptr<Courbe_Objet> courbe(Nouvelle_Courbe());
    for (t_Point_KIV*& vecteur : courbe->Vecteurs)
        vecteur = Nouveau_Vecteur_Objet();
    // The ends of the work curve are its own, unlike those of a curve of an outline:
    // a work curve that is replaced gives them back with it.
    if (g_Courbe != nullptr) {
        Detruire_Vecteur_Objet(&g_Courbe->Vecteurs[0]);
        Detruire_Vecteur_Objet(&g_Courbe->Vecteurs[k_Nb_Vecteurs - 1]);
    }
    // The assignment deletes the previous work curve, whose destructor frees the inner and control
    // vectors but not the ends, which is why they were freed just above.
    g_Courbe = std::move(courbe);
    Courbe_Objet::Initialise_Table_Bezier();
}

t_Point_KIV* Get_Courbe_Vecteur_i(Courbe_Objet const* courbe, short i)
{
    KIV_ASSERT(courbe != nullptr);
    if (i < 1 || i > k_Nb_Vecteurs)
        KIV_FAIL("Unexpected error.");
    // May be null when the slot has not been filled.
    return courbe->Vecteurs[i - 1];
}

// All checks come before the write, so a refused call leaves the curve unchanged. The vector
// previously in the slot is not freed.
void Set_Courbe_Vect_I(Courbe_Objet* courbe, t_Point_KIV* vecteur, short i)
{
    KIV_ASSERT(courbe != nullptr && vecteur != nullptr);
    if (i < 1 || i > k_Nb_Vecteurs)
        KIV_FAIL("Unexpected error.");
    bool const extremite = i == 1 || i == k_Nb_Vecteurs;
    // Type 3 marks an inner vector of a curve, which cannot also serve as an end.
    if (extremite && vecteur->Type_Vecteur == t_Point_Caract::k_Type_Point_De_Courbe)
        KIV_FAIL("Unexpected error.");
    courbe->Vecteurs[i - 1] = vecteur;
    // Inner vectors are forced to type 3, whereas an end keeps the type it came with.
    if (!extremite)
        vecteur->Type_Vecteur = t_Point_Caract::k_Type_Point_De_Courbe;
}

t_Point_KIV* Get_Courbe_Vecteur_Ctl(Courbe_Objet const* courbe)
{
    KIV_ASSERT(courbe != nullptr);
    return courbe->Vecteur_Ctl;
}

void Get_Courbe_Ctl(Courbe_Objet* courbe, double* x, double* y)
{
    KIV_ASSERT(courbe != nullptr && courbe->Vecteur_Ctl != nullptr && x != nullptr && y != nullptr);
    *x = courbe->Vecteur_Ctl->x;
    *y = courbe->Vecteur_Ctl->y;
}

void Set_Courbe_Ctl(Courbe_Objet* courbe, double x, double y)
{
    KIV_ASSERT(courbe != nullptr && courbe->Vecteur_Ctl != nullptr);
    courbe->Vecteur_Ctl->x = x;
    courbe->Vecteur_Ctl->y = y;
}

// Forgets all ten vectors without freeing them; inner ones not freed or handed over first would be
// lost.
void Set_Courbe_NIL(Courbe_Objet* courbe)
{
    KIV_ASSERT(courbe != nullptr);
    for (t_Point_KIV*& vecteur : courbe->Vecteurs)
        vecteur = nullptr;
}

void Calcule_Courbe(Courbe_Objet* courbe)
{
    KIV_ASSERT(courbe != nullptr && courbe->Vecteur_Ctl != nullptr);
    // Checked before any position is written, so a missing vector leaves the curve as it was.
    exigerVecteurs(*courbe);
    t_Point2D const debut = *courbe->Vecteurs[0];
    t_Point2D const fin = *courbe->Vecteurs[k_Nb_Vecteurs - 1];
    t_Point2D const controle = *courbe->Vecteur_Ctl;
    // With x at 0 for the start, 9 for the control and 18 for the end, j = 2 gives 0 + 9 * 4/9 +
    // 18 * 1/9 = 6 for slot 4.
    for (int j = 0; j < 8; ++j) {
        t_Point_KIV* const vecteur = courbe->Vecteurs[j + 1];
        // Only the position moves; identifier, type and grading stay.
        vecteur->x = debut.x * Courbe_Objet::Bez_Facteur_Vecteur_1[j] +
                     controle.x * Courbe_Objet::Bez_Facteur_Vecteur_2[j] +
                     fin.x * Courbe_Objet::Bez_Facteur_Vecteur_3[j];
        vecteur->y = debut.y * Courbe_Objet::Bez_Facteur_Vecteur_1[j] +
                     controle.y * Courbe_Objet::Bez_Facteur_Vecteur_2[j] +
                     fin.y * Courbe_Objet::Bez_Facteur_Vecteur_3[j];
    }
}

void C_Recalcule_Controle(Courbe_Objet* courbe)
{
    KIV_ASSERT(courbe != nullptr && courbe->Vecteur_Ctl != nullptr);
    exigerVecteurs(*courbe);
    t_Point2D const debut = *courbe->Vecteurs[0];
    t_Point2D const fin = *courbe->Vecteurs[k_Nb_Vecteurs - 1];
    // The mean of the eight single-point estimates, not a fit: points on the Bezier
    // give its control point back exactly.
    double somme_x = 0.0;
    double somme_y = 0.0;
    // Each inner vector is solved alone for the control: an x of 6 at j = 2, with ends at 0 and
    // 18, gives (6 - 0 - 2) / (4/9) = 9. Dividing by the weight magnifies a stray position about
    // five times next to an end but only about twice in the middle.
    for (int j = 0; j < 8; ++j) {
        t_Point_KIV const* const vecteur = courbe->Vecteurs[j + 1];
        double const b1 = Courbe_Objet::Bez_Facteur_Vecteur_1[j];
        double const b2 = Courbe_Objet::Bez_Facteur_Vecteur_2[j];
        double const b3 = Courbe_Objet::Bez_Facteur_Vecteur_3[j];
        somme_x += (vecteur->x - b1 * debut.x - b3 * fin.x) / b2;
        somme_y += (vecteur->y - b1 * debut.y - b3 * fin.y) / b2;
    }
    courbe->Vecteur_Ctl->x = somme_x * 0.125;
    courbe->Vecteur_Ctl->y = somme_y * 0.125;
}

// Adds the nine chords between stored positions, so it comes out slightly short of a curved arc
// and is stale if the control moved without a recalculation.
double Get_Longueur_Courbe(Courbe_Objet const* courbe)
{
    KIV_ASSERT(courbe != nullptr);
    exigerVecteurs(*courbe);
    double longueur = 0.0;
    for (int k = 0; k + 1 < k_Nb_Vecteurs; ++k)
        longueur += t_Point2D::Distance(*courbe->Vecteurs[k], *courbe->Vecteurs[k + 1]);
    return longueur;
}

// A quadratic Bezier stays inside the triangle of its ends and control, so the inner vectors need
// not be read. Without a control vector only the ends count.
Rect_Reel Get_Courbe_Rect_Englobant(Courbe_Objet* courbe)
{
    KIV_ASSERT(courbe != nullptr);
    t_Point_KIV const* const debut = courbe->Vecteurs[0];
    t_Point_KIV const* const fin = courbe->Vecteurs[k_Nb_Vecteurs - 1];
    KIV_ASSERT(debut != nullptr && fin != nullptr);
    Rect_Reel rectangle;
    rectangle.Englobe(*debut);
    rectangle.Englobe(*fin);
    if (courbe->Vecteur_Ctl != nullptr)
        rectangle.Englobe(*courbe->Vecteur_Ctl);
    // An empty rectangle is not widened. Haut goes up and Bas goes down, so y grows upwards here.
    if (!rectangle.Vide) {
        rectangle.Gauche -= k_Marge_Rectangle;
        rectangle.Haut += k_Marge_Rectangle;
        rectangle.Droite += k_Marge_Rectangle;
        rectangle.Bas -= k_Marge_Rectangle;
    }
    return rectangle;
}

void Set_Selection_Courbe(Courbe_Objet* courbe, bool selection)
{
    KIV_ASSERT(courbe != nullptr);
    t_Point_KIV* const debut = courbe->Vecteurs[0];
    t_Point_KIV* const fin = courbe->Vecteurs[k_Nb_Vecteurs - 1];
    // All three are required before any flag changes.
    KIV_ASSERT(courbe->Vecteur_Ctl != nullptr && debut != nullptr && fin != nullptr);
    Set_Selection_Vecteur(courbe->Vecteur_Ctl, selection);
    Set_Selection_Vecteur(debut, selection);
    Set_Selection_Vecteur(fin, selection);
    // Selecting marks only the three defining vectors, but deselecting also clears inner vectors
    // that were selected on their own.
    if (!selection)
        courbe->Set_Selection_Pts_Interns_Courbe(false);
}

// The inner vectors have no say. Ends can be shared, as the division vector is by two halves, so
// deselecting one curve can change the answer for its neighbour.
bool Get_Selection_Courbe(Courbe_Objet* courbe)
{
    KIV_ASSERT(courbe != nullptr);
    return Get_Selection_Vecteur(courbe->Vecteur_Ctl) && Get_Selection_Vecteur(courbe->Vecteurs[0]) &&
           Get_Selection_Vecteur(courbe->Vecteurs[k_Nb_Vecteurs - 1]);
}

void Set_Selection_Vecteur_Courbe(Courbe_Objet* courbe, bool selection)
{
    KIV_ASSERT(courbe != nullptr);
    Set_Selection_Vecteur(courbe->Vecteur_Ctl, selection);
}

bool Get_Selection_Vecteur_Courbe(Courbe_Objet* courbe)
{
    KIV_ASSERT(courbe != nullptr);
    return Get_Selection_Vecteur(courbe->Vecteur_Ctl);
}

// True when going from slot 1 to slot 10 follows the contour's true direction. The function fails
// when slot 2 is on neither side of slot 1, meaning the curve is not linked into the contour.
bool C_Avoir_Sens_Courbe(Courbe_Objet const& courbe)
{
    t_Point_KIV const* const debut = courbe.Vecteurs[0];
    t_Point_KIV const* const second = courbe.Vecteurs[1];
    KIV_ASSERT(debut != nullptr && second != nullptr);
    if (G_Vecteur_Voisin_Contour(debut, true) == second)
        return true;
    if (G_Vecteur_Voisin_Contour(debut, false) == second)
        return false;
    KIV_FAIL("Unexpected error.");
}

// Returns the end by which a walk in the given direction enters the curve. If slots 1 to 10 run
// along the true direction, true gives slot 1 and false gives slot 10.
t_Point_KIV* C_Avoir_Premier_Vect_Sens_Contour(Courbe_Objet const* courbe, bool sens)
{
    KIV_ASSERT(courbe != nullptr);
    t_Point_KIV* const debut = courbe->Vecteurs[0];
    if (G_Vecteur_Voisin_Contour(debut, sens) == courbe->Vecteurs[1])
        return debut;
    t_Point_KIV* const fin = courbe->Vecteurs[k_Nb_Vecteurs - 1];
    if (G_Vecteur_Voisin_Contour(fin, sens) == courbe->Vecteurs[k_Nb_Vecteurs - 2])
        return fin;
    KIV_FAIL("Unexpected error.");
}

t_Point_KIV* C_Avoir_Dernier_Vect_Sens_Contour(Courbe_Objet const* courbe, bool sens)
{
    // The end where a walk leaves the curve is the one where the opposite walk enters it.
    return C_Avoir_Premier_Vect_Sens_Contour(courbe, !sens);
}

t_Point_KIV* C_Avoir_Vect_Courbure_Suivant(Courbe_Objet* courbe, t_Point_KIV* extremite)
{
    KIV_ASSERT(courbe != nullptr && extremite != nullptr);
    // End 1 first: a closed curve whose ends are one vector gives vector 2.
    if (extremite == courbe->Vecteurs[0])
        return courbe->Vecteurs[1];
    if (extremite == courbe->Vecteurs[k_Nb_Vecteurs - 1])
        return courbe->Vecteurs[k_Nb_Vecteurs - 2];
    KIV_FAIL("Unexpected error.");
}

// Only the ends can be replaced, matched by pointer; false means the old vector is not an end. The
// old vector is not freed and the inner positions are not recomputed.
bool C_Remplacer_Vecteur(Courbe_Objet* courbe, t_Point_KIV const* ancien, t_Point_KIV* nouveau)
{
    KIV_ASSERT(courbe != nullptr && ancien != nullptr && nouveau != nullptr);
    if (ancien == courbe->Vecteurs[0]) {
        Set_Courbe_Vect_I(courbe, nouveau, 1);
        return true;
    }
    if (ancien == courbe->Vecteurs[k_Nb_Vecteurs - 1]) {
        Set_Courbe_Vect_I(courbe, nouveau, k_Nb_Vecteurs);
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------
// t_Iter_Courbe_Points

t_Iter_Courbe_Points::t_Iter_Courbe_Points(Courbe_Objet const& courbe, e_Quels_Points_De_Courbe quels,
                                           e_Sens_Parcours_De_Courbe sens, t_Point_KIV* depart)
    : Courbe_Parcourue(&courbe)
{
    bool const quels_valide = quels == e_Tous_Les_Points || quels == e_Points_Internes;
    bool const sens_valide = sens == e_Sens_Inverse || sens == e_Sens_Direct;
    if (!quels_valide || !sens_valide)
        KIV_FAIL("Maintain the curve fail.");

    bool const tous = quels == e_Tous_Les_Points;
    Sens_Croissant = sens == e_Sens_Direct;
    // The four combinations walk 1 to 10, 10 to 1, 2 to 9 or 9 to 2.
    short const bas = tous ? 1 : k_Premier_Interne;
    short const haut = tous ? k_Nb_Vecteurs : k_Dernier_Interne;
    Indice_Dernier = Sens_Croissant ? haut : bas;
    Indice_Premier = Sens_Croissant ? bas : haut;

    if (depart != nullptr) {
        // Matched by position; the start so found overrides the chosen set. A start
        // that matches nothing is placed past the last index: the walk is empty.
        Indice_Premier = Sens_Croissant ? short(Indice_Dernier + 1) : short(Indice_Dernier - 1);
        // Slots are searched upwards from 1 whatever the walk's direction, so the lowest slot at
        // that position wins.
        for (short k = 1; k <= k_Nb_Vecteurs; ++k) {
            t_Point_KIV const* const vecteur = courbe.Vecteurs[k - 1];
            if (vecteur != nullptr && Egal_Vecteur(*vecteur, *depart)) {
                // The last index still follows the chosen set: for inner points in direct order, a
                // start on slot 1 walks 1 to 9, end included, while a start on slot 10 is already
                // past 9 and yields nothing.
                Indice_Premier = k;
                break;
            }
        }
    }
    Indice_Courant = Indice_Premier;
}

t_Iter_Courbe_Points::t_Iter_Courbe_Points(Courbe_Objet const& courbe, t_Point_KIV const* extremite)
    : Courbe_Parcourue(&courbe)
{
    KIV_ASSERT(extremite != nullptr);
    // Matched by pointer, not by position as in the other constructor. The walk covers all ten
    // slots away from the given end, and a vector that is both ends walks from slot 1.
    if (extremite == courbe.Vecteurs[0]) {
        Sens_Croissant = true;
        Indice_Premier = 1;
        Indice_Dernier = k_Nb_Vecteurs;
    } else if (extremite == courbe.Vecteurs[k_Nb_Vecteurs - 1]) {
        Sens_Croissant = false;
        Indice_Premier = k_Nb_Vecteurs;
        Indice_Dernier = 1;
    } else {
        KIV_FAIL("Initialization fail.");
    }
    Indice_Courant = Indice_Premier;
}

bool t_Iter_Courbe_Points::Suivant(t_Point_KIV*& sortie)
{
    // At the end the output keeps its last value and the index stops moving, so further calls keep
    // returning false.
    if (Sens_Croissant ? Indice_Courant > Indice_Dernier : Indice_Courant < Indice_Dernier)
        return false;
    // An empty slot is handed out as null and counts as a step.
    sortie = Get_Courbe_Vecteur_i(Courbe_Parcourue, Indice_Courant);
    Indice_Courant = Sens_Croissant ? short(Indice_Courant + 1) : short(Indice_Courant - 1);
    return true;
}
