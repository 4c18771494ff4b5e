/*
 * Keeps the singly linked list of curves of an outline and edits the contour vectors along with
 * it. The list starts at Premiere_Courbe and runs through Courbe_Suivante; positions in it count
 * from 1, and 0 means not listed. A curve lives in two structures at once, this list and the chain
 * of contour vectors that holds its inner points, so building or destroying one has to change
 * both. Destruction goes through one helper that unlinks the curve, removes its inner points from
 * the contour, empties the slots and only then frees it. The functions that build a curve, swap
 * one for a temporary vector or clear a stretch of contour make their checks before the first
 * change.
 */
#include "Laybook/pattern/outlines/Courbes_Gabarit.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/CDbID.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/base/LegacyExceptions.h"
#include "Laybook/pattern/groups/Courbe_Manip.h"
#include "Laybook/pattern/iterators/Iter_KIVSt.h"
#include "Laybook/pattern/links/Lien_Objet.h"
#include "Laybook/pattern/outlines/Courbe_Objet.h"
#include "Laybook/pattern/outlines/Gabarit_Geometrie.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/outlines/Parcours_Contour.h"
#include "Laybook/pattern/points/Geom_Vecteurs.h"
#include "Laybook/pattern/points/Listes_Vecteurs.h"
#include "Laybook/pattern/points/Point_KIV.h"

#include <QCoreApplication>

#include <algorithm>
#include <limits>

namespace {

// Type given to the single vector that Retire_Temporairement_Courbe leaves in the contour where a
// curve stood.
constexpr short k_Type_Temporaire = 5;

// The first curve of the outline, in list order, that answers the test.
template <class Test>
Courbe_Objet* premiereCourbe(Gabarit_Objet const* gabarit, Test test)
{
    KIV_ASSERT(gabarit != nullptr);
    for (Courbe_Objet* courbe : Courbes_En_Ordre(gabarit)) {
        if (test(courbe))
            return courbe;
    }
    return nullptr;
}

// The two vectors match in either order, since a curve may run with or against the order its
// caller uses. A null argument matches an empty end slot, so a pair with one null finds a curve
// that has only the other end.
bool sontExtremites(Courbe_Objet const* courbe, t_Point_KIV const* a, t_Point_KIV const* b)
{
    t_Point_KIV const* v1 = courbe->Vecteurs[0];
    t_Point_KIV const* v10 = courbe->Vecteurs[9];
    return (v1 == a && v10 == b) || (v1 == b && v10 == a);
}

// Takes the curve's inner points out of the contour and destroys them, then the
// curve; its ends stay.
void detruireCourbeEtInternes(Groupe_Objet* groupe, Gabarit_Objet* gabarit, Courbe_Objet** courbe)
{
    // Unlinking comes first because it also clears Courbe_Suivante, and Detruire_Courbe refuses a
    // curve that still links to a following one.
    G_Retirer_Une_Courbe(gabarit, *courbe);
    // Indices 1 to 8 are vectors 2 to 9; indices 0 and 9 are the ends, which belong to the contour
    // and must survive.
    for (int k = 1; k <= 8; ++k) {
        t_Point_KIV*& interne = (*courbe)->Vecteurs[k];
        if (interne == nullptr)
            continue;
        // An inner point may exist without being in the contour, for example before it has been
        // inserted, so membership is tested before the removal.
        if (G_Est_Vecteur_Contour(gabarit, interne))
            G_Retirer_Un_Vecteur_Contour(groupe, gabarit, interne);
        Detruire_Vecteur_Objet(&interne);
    }
    // Detruire_Courbe demands ten empty slots. Clearing them drops the ends without destroying
    // them, and keeps the curve's destructor from meeting the inner points a second time.
    Set_Courbe_NIL(*courbe);
    Detruire_Courbe(courbe);
}

t_Point_KIV* voisinContour(t_Point_KIV const* v, bool sens)
{
    return G_Vecteur_Voisin_Contour(v, sens);
}

} // namespace

Courbe_Objet* G_Premiere_Courbe(Gabarit_Objet const* gabarit)
{
    KIV_ASSERT(gabarit != nullptr);
    return gabarit->Premiere_Courbe;
}

// The list has no tail pointer, so the last curve is found by going through the whole list. Null
// when the outline has no curve.
Courbe_Objet* G_Derniere_Courbe(Gabarit_Objet* gabarit)
{
    KIV_ASSERT(gabarit != nullptr);
    std::vector<Courbe_Objet*> const courbes = Courbes_En_Ordre(gabarit);
    return courbes.empty() ? nullptr : courbes.back();
}

short G_Nb_De_Courbes_Contour(Gabarit_Objet const* gabarit)
{
    return short(Courbes_En_Ordre(gabarit).size());
}

// Gives the position counted from 1, or 0 when the curve is not listed: in a list C, B, A the
// curve B is at offset 1 and gives 2. The functions that add or remove a curve use the 0 as their
// membership test.
short G_Avoir_Index_Courbe(Gabarit_Objet const* gabarit, Courbe_Objet const* courbe)
{
    KIV_ASSERT(gabarit != nullptr && courbe != nullptr);
    std::vector<Courbe_Objet*> const courbes = Courbes_En_Ordre(gabarit);
    auto const trouve = std::find(courbes.begin(), courbes.end(), courbe);
    return trouve == courbes.end() ? 0 : short(trouve - courbes.begin() + 1);
}

Courbe_Objet* G_Avoir_Courbe_i_Aux(Gabarit_Objet* gabarit, short i)
{
    KIV_ASSERT(gabarit != nullptr);
    std::vector<Courbe_Objet*> const courbes = Courbes_En_Ordre(gabarit);
    // Positions start at 1, so with three curves 1 to 3 are valid, while 0 and 4 give null rather
    // than a failure.
    if (i < 1 || i > int(courbes.size()))
        return nullptr;
    return courbes[std::size_t(i - 1)];
}

// For callers that know the curve exists: a position out of range is an assertion failure, not a
// null to be tested.
Courbe_Objet* G_Avoir_Courbe_i(Gabarit_Objet* gabarit, short i)
{
    Courbe_Objet* courbe = G_Avoir_Courbe_i_Aux(gabarit, i);
    KIV_ASSERT(courbe != nullptr);
    return courbe;
}

// Same lookup as G_Avoir_Courbe_i, but a bad position raises t_Exception_IO_Semantique, so that it
// is reported as an input error and not as a broken assertion.
Courbe_Objet* G_Avoir_Courbe_i_Lecture(Gabarit_Objet* gabarit, short i)
{
    Courbe_Objet* courbe = G_Avoir_Courbe_i_Aux(gabarit, i);
    if (courbe == nullptr)
        throw t_Exception_IO_Semantique(0);
    return courbe;
}

// Adds at the head, so the list ends up in the reverse order of the calls: adding A then B gives
// B, A. Use G_Ajouter_Une_Courbe_Fin where the order of adding must be kept, since positions and
// first-match searches depend on it.
void G_Ajouter_Une_Courbe(Gabarit_Objet* gabarit, Courbe_Objet* courbe)
{
    KIV_ASSERT(gabarit != nullptr && courbe != nullptr);
    // Listed twice, the curve would close the list into a loop.
    KIV_ASSERT(G_Avoir_Index_Courbe(gabarit, courbe) == 0);
    // The old head is stored in the new curve before the head is overwritten; the other way round
    // the rest of the list would be lost.
    courbe->Courbe_Suivante = gabarit->Premiere_Courbe;
    gabarit->Premiere_Courbe = courbe;
}

void G_Ajouter_Une_Courbe_Fin(Gabarit_Objet* gabarit, Courbe_Objet* courbe)
{
    KIV_ASSERT(gabarit != nullptr && courbe != nullptr);
    // A curve already listed, or still bringing a chain of its own, would close the
    // list into a loop.
    KIV_ASSERT(courbe->Courbe_Suivante == nullptr && G_Avoir_Index_Courbe(gabarit, courbe) == 0);
    // The link to fill is that of the last curve, or the head pointer itself when the list is
    // empty.
    Courbe_Objet* derniere = G_Derniere_Courbe(gabarit);
    (derniere != nullptr ? derniere->Courbe_Suivante : gabarit->Premiere_Courbe) = courbe;
}

void G_Retirer_Une_Courbe(Gabarit_Objet* gabarit, Courbe_Objet const* courbe)
{
    KIV_ASSERT(gabarit != nullptr && courbe != nullptr && gabarit->Premiere_Courbe != nullptr);
    // This check is what lets the loop below run without a null test: the curve is known to be in
    // the list, so the loop stops on it.
    if (G_Avoir_Index_Courbe(gabarit, courbe) == 0)
        KIV_FAIL("Unexpected error.");
    // Walks on the address of each link instead of on the curves, so the head needs no special
    // case. Removing B from A, B, C stops on A's link, which then receives C.
    Courbe_Objet** lien = &gabarit->Premiere_Courbe;
    while (*lien != courbe)
        lien = &(*lien)->Courbe_Suivante;
    Courbe_Objet* const retiree = *lien;
    *lien = retiree->Courbe_Suivante;
    // A removed curve must not keep its old successor: both Detruire_Courbe and
    // G_Ajouter_Une_Courbe_Fin refuse a curve whose link is set.
    retiree->Courbe_Suivante = nullptr;
}

bool G_Est_Extremite_Dans_Cette_Courbe(t_Point_KIV const* vecteur, Courbe_Objet const* courbe)
{
    KIV_ASSERT(vecteur != nullptr && courbe != nullptr);
    return courbe->Vecteurs[0] == vecteur || courbe->Vecteurs[9] == vecteur;
}

bool G_Est_Intermediaire_Dans_Cette_Courbe(Courbe_Objet* courbe, t_Point_KIV const* vecteur)
{
    KIV_ASSERT(vecteur != nullptr && courbe != nullptr);
    // The range stops before index 9, so indices 1 to 8 are searched, vectors 2 to 9, and neither
    // end can match.
    return std::find(courbe->Vecteurs + 1, courbe->Vecteurs + 9, vecteur) != courbe->Vecteurs + 9;
}

// Each flag opens one kind of vector to the search, and at least one must be set. The control
// vector is matched by pointer, not by position.
bool G_Est_Vecteur_Dans_Cette_Courbe(Courbe_Objet* courbe, t_Point_KIV const* vecteur, bool extremites, bool internes,
                                     bool controle)
{
    KIV_ASSERT(extremites || internes || controle);
    KIV_ASSERT(vecteur != nullptr && courbe != nullptr);
    return (extremites && G_Est_Extremite_Dans_Cette_Courbe(vecteur, courbe))
        || (internes && G_Est_Intermediaire_Dans_Cette_Courbe(courbe, vecteur))
        || (controle && courbe->Vecteur_Ctl == vecteur);
}

// Vector 10 is tested first. A vector that is neither end is a failure, so callers must know
// beforehand that it is one.
t_Point_KIV* G_Autre_Extremite_Courbe(Courbe_Objet* courbe, t_Point_KIV* extremite)
{
    KIV_ASSERT(courbe != nullptr && extremite != nullptr);
    if (courbe->Vecteurs[9] == extremite)
        return courbe->Vecteurs[0];
    if (courbe->Vecteurs[0] == extremite)
        return courbe->Vecteurs[9];
    KIV_FAIL("Unexpected error.");
}

bool G_Est_Extremite_Dans_Courbe(Gabarit_Objet const* gabarit, t_Point_KIV* vecteur, Courbe_Objet** courbe)
{
    KIV_ASSERT(vecteur != nullptr && courbe != nullptr);
    *courbe = premiereCourbe(
        gabarit, [vecteur](Courbe_Objet const* c) { return G_Est_Extremite_Dans_Cette_Courbe(vecteur, c); });
    return *courbe != nullptr;
}

// Finds a second curve sharing an end with the one in sauf. Without a curve to leave out, the
// answer is false and the output null, even if some curve does end on the vector.
bool G_Est_Dans_Autre_Courbe_Sauf(Gabarit_Objet const* gabarit, t_Point_KIV const* vecteur, Courbe_Objet* sauf,
                                  Courbe_Objet** courbe)
{
    KIV_ASSERT(gabarit != nullptr && vecteur != nullptr && courbe != nullptr);
    *courbe = nullptr;
    if (sauf == nullptr)
        return false;
    *courbe = premiereCourbe(gabarit, [vecteur, sauf](Courbe_Objet const* c) {
        return c != sauf && (c->Vecteurs[9] == vecteur || c->Vecteurs[0] == vecteur);
    });
    return *courbe != nullptr;
}

bool G_Est_Intermediaire_Dans_Courbe(Gabarit_Objet const* gabarit, t_Point_KIV const* vecteur, Courbe_Objet** courbe)
{
    KIV_ASSERT(vecteur != nullptr && courbe != nullptr);
    *courbe = premiereCourbe(gabarit,
                             [vecteur](Courbe_Objet* c) { return G_Est_Intermediaire_Dans_Cette_Courbe(c, vecteur); });
    return *courbe != nullptr;
}

bool G_Est_Vecteur_Dans_Courbe(Gabarit_Objet const* gabarit, t_Point_KIV const* vecteur, bool extremites, bool internes,
                               bool controle, Courbe_Objet** courbe)
{
    KIV_ASSERT(gabarit != nullptr && vecteur != nullptr && courbe != nullptr);
    if (!extremites && !internes && !controle)
        KIV_FAIL("Unexpected error.");
    *courbe = premiereCourbe(gabarit, [=](Courbe_Objet* c) {
        return G_Est_Vecteur_Dans_Cette_Courbe(c, vecteur, extremites, internes, controle);
    });
    return *courbe != nullptr;
}

bool G_Sont_Extremites_Dans_Courbe(Gabarit_Objet* gabarit, t_Point_KIV const* a, t_Point_KIV const* b,
                                   Courbe_Objet** courbe)
{
    KIV_ASSERT(a != nullptr || b != nullptr);
    KIV_ASSERT(courbe != nullptr);
    *courbe = premiereCourbe(gabarit, [a, b](Courbe_Objet const* c) { return sontExtremites(c, a, b); });
    return *courbe != nullptr;
}

// On failure *courbe keeps the value it had, unlike the other searches here, which set it to null.
// Callers must test the result before using the output.
bool G_Sont_Extremites_Dans_Autre_Courbe(Gabarit_Objet* gabarit, t_Point_KIV* a, t_Point_KIV* b, Courbe_Objet* sauf,
                                         Courbe_Objet** courbe)
{
    KIV_ASSERT(a != nullptr || b != nullptr);
    KIV_ASSERT(sauf != nullptr && courbe != nullptr);
    Courbe_Objet* trouvee
        = premiereCourbe(gabarit, [a, b, sauf](Courbe_Objet const* c) { return c != sauf && sontExtremites(c, a, b); });
    if (trouvee == nullptr)
        return false;
    *courbe = trouvee;
    return true;
}

// Compares identifiers rather than pointers, in either order, so the ends can be found when only
// their identifiers are known. Null when no curve matches.
Courbe_Objet* Avoir_Courbe_Ayant_Extremites(Gabarit_Objet* gabarit, CDbID id_1, CDbID id_2)
{
    return premiereCourbe(gabarit, [&id_1, &id_2](Courbe_Objet const* c) {
        // The identifiers are read through the end pointers, so a curve with an empty end slot is
        // passed over.
        if (c->Vecteurs[0] == nullptr || c->Vecteurs[9] == nullptr)
            return false;
        CDbID const& a = c->Vecteurs[0]->Get_Num_ID();
        CDbID const& b = c->Vecteurs[9]->Get_Num_ID();
        return (a == id_1 && b == id_2) || (a == id_2 && b == id_1);
    });
}

// Sorts the curves ending on a vector by the side they lie on: courbe_1 is reached through its
// predecessor, courbe_2 through its successor. The extremite outputs say which end of that curve
// the vector is, 1 or 10. The result is true as soon as the vector ends a curve, even if no
// neighbour matched and both outputs stayed null, so test the outputs as well.
bool G_Est_Quelle_Extremite_Dans_Courbes(Gabarit_Objet* gabarit, t_Point_KIV* vecteur, Courbe_Objet** courbe_1,
                                         Courbe_Objet** courbe_2, short* extremite_1, short* extremite_2)
{
    KIV_ASSERT(gabarit != nullptr && vecteur != nullptr);
    KIV_ASSERT(courbe_1 != nullptr && courbe_2 != nullptr && extremite_1 != nullptr && extremite_2 != nullptr);
    *courbe_1 = nullptr;
    *courbe_2 = nullptr;
    *extremite_1 = 0;
    *extremite_2 = 0;
    int compte = 0;
    for (Courbe_Objet* courbe : Courbes_En_Ordre(gabarit)) {
        if (!G_Est_Extremite_Dans_Cette_Courbe(vecteur, courbe))
            continue;
        ++compte;
        t_Point_KIV const* precedent = vecteur->Vecteur_Precedent;
        t_Point_KIV const* suivant = vecteur->Vecteur_Suivant;
        // The neighbour inside the curve tells the end: vector 2, at index 1, sits next to vector
        // 1, and vector 9, at index 8, next to vector 10. If the predecessor is vector 9, the
        // curve comes before the vector and meets it with its end 10.
        if (precedent == courbe->Vecteurs[1]) {
            *courbe_1 = courbe;
            *extremite_1 = 1;
        } else if (precedent == courbe->Vecteurs[8]) {
            *courbe_1 = courbe;
            *extremite_1 = 10;
        } else if (suivant == courbe->Vecteurs[1]) {
            *courbe_2 = courbe;
            *extremite_2 = 1;
        } else if (suivant == courbe->Vecteurs[8]) {
            *courbe_2 = courbe;
            *extremite_2 = 10;
        }
        // One curve on each side is the limit, so the search stops at the second.
        if (compte > 1)
            break;
    }
    return compte > 0;
}

// Searches the curved links first, when liens is set, then the outlines, and stops at the first
// match. On success courbe is set with either lien or gabarit, the other staying null, which tells
// the caller who holds the curve. On failure all three are null.
bool Gr_Est_Vecteur_Dans_Courbe(Groupe_Objet const* groupe, t_Point_KIV* vecteur, bool liens, bool extremites,
                                bool internes, bool controle, Gabarit_Objet** gabarit, Lien_Objet** lien,
                                Courbe_Objet** courbe)
{
    KIV_ASSERT(groupe != nullptr && vecteur != nullptr);
    KIV_ASSERT(gabarit != nullptr && lien != nullptr && courbe != nullptr);
    KIV_ASSERT(extremites || internes || controle);
    *gabarit = nullptr;
    *lien = nullptr;
    *courbe = nullptr;
    if (liens) {
        t_Iter_Lien iter(groupe);
        Lien_Objet* l = nullptr;
        while (iter.Suivant(l)) {
            Courbe_Objet* c = L_Get_Courbe_Lien(l);
            if (c != nullptr && G_Est_Vecteur_Dans_Cette_Courbe(c, vecteur, extremites, internes, controle)) {
                *lien = l;
                *courbe = c;
                return true;
            }
        }
    }
    t_Iter_Gabarit iter(groupe);
    Gabarit_Objet* g = nullptr;
    while (iter.Suivant(g)) {
        Courbe_Objet* c = nullptr;
        if (G_Est_Vecteur_Dans_Courbe(g, vecteur, extremites, internes, controle, &c)) {
            *gabarit = g;
            *courbe = c;
            return true;
        }
    }
    return false;
}

// For callers that need only the answer; the owner and the curve found are dropped.
bool Gr_Est_Vecteur_Dans_Une_Courbe(Groupe_Objet* groupe, t_Point_KIV* vecteur, bool liens, bool extremites,
                                    bool internes, bool controle)
{
    Gabarit_Objet* gabarit = nullptr;
    Lien_Objet* lien = nullptr;
    Courbe_Objet* courbe = nullptr;
    return Gr_Est_Vecteur_Dans_Courbe(groupe, vecteur, liens, extremites, internes, controle, &gabarit, &lien, &courbe);
}

// Turns a contour vector into the control point of a new curve between debut and fin. The vector
// behind *controle is removed from the contour and destroyed, so no other pointer to it may be
// used afterwards.
void Genere_Courbe_Entre(Groupe_Objet* groupe, Gabarit_Objet* gabarit, t_Point_KIV* debut, t_Point_KIV* fin,
                         t_Point_KIV** controle, Courbe_Objet** courbe)
{
    KIV_ASSERT(gabarit != nullptr && debut != nullptr && fin != nullptr);
    KIV_ASSERT(controle != nullptr && *controle != nullptr && courbe != nullptr);
    t_Point_KIV* const source = *controle;
    // Checked before anything changes: failing once the curve is listed and the
    // control source destroyed would leave the outline half edited.
    if (!G_Est_Vecteur_Contour(gabarit, source))
        KIV_FAIL("Not a vector contour.");
    // Once the source is removed, debut and fin must be neighbours, so that the inner points have
    // one gap to go into. That holds if they already are, with the source elsewhere, or if the
    // source alone separates them, in either direction. The source cannot be an end itself, as it
    // is about to be destroyed.
    bool const consecutifs = G_Sont_Consecutifs(debut, fin);
    bool const source_entre = (debut->Vecteur_Suivant == source && source->Vecteur_Suivant == fin)
        || (fin->Vecteur_Suivant == source && source->Vecteur_Suivant == debut);
    if (source == debut || source == fin || !(consecutifs || source_entre))
        KIV_FAIL("Insert points fail.");

    Courbe_Objet* nouvelle = new Courbe_Objet();
    *courbe = nouvelle;
    G_Ajouter_Une_Courbe(gabarit, nouvelle);
    // The control vector takes its values from the source while that still exists; it is destroyed
    // a few lines below.
    Copie_Vecteur(source, nouvelle->Vecteur_Ctl);
    Set_Type_Vecteur(nouvelle->Vecteur_Ctl, 0);
    G_Retirer_Un_Vecteur_Contour(groupe, gabarit, source);
    Detruire_Vecteur_Objet(controle);
    Set_Courbe_Vect_I(nouvelle, debut, 1);
    Set_Courbe_Vect_I(nouvelle, fin, 10);
    // The constructor used above leaves all ten slots empty, so the eight inner points are created
    // here, and Set_Courbe_Vect_I marks them as type 3. Ends, control vector and inner points are
    // all in place before the insertion that follows.
    for (short i = 2; i <= 9; ++i)
        Set_Courbe_Vect_I(nouvelle, Nouveau_Vecteur_Objet(), i);
    t_Courbe_Manip::Insere_Points_Interieurs(nouvelle, gabarit);
}

// Ends are matched by position within k_Precision, not by pointer, so a distinct vector lying at
// the same place as ancien is replaced too. At most one end changes per curve, vector 1 being
// tested first. Neither vector is destroyed.
void Remplacer_Vecteur_Dans_Courbes_Contour(Gabarit_Objet* gabarit, t_Point_KIV* ancien, t_Point_KIV* nouveau)
{
    KIV_ASSERT(gabarit != nullptr && ancien != nullptr && nouveau != nullptr);
    if (ancien == nouveau)
        return;
    for (Courbe_Objet* courbe : Courbes_En_Ordre(gabarit)) {
        if (courbe->Vecteurs[0] != nullptr && Egal_Vecteur_Delta(courbe->Vecteurs[0], ancien, t_Point_KIV::k_Precision))
            Set_Courbe_Vect_I(courbe, nouveau, 1);
        else if (courbe->Vecteurs[9] != nullptr
                 && Egal_Vecteur_Delta(courbe->Vecteurs[9], ancien, t_Point_KIV::k_Precision))
            Set_Courbe_Vect_I(courbe, nouveau, 10);
    }
}

// The ends stay in the contour and become neighbours when only the curve's inner points lay
// between them.
void Retire_Et_Detruit_Courbe_Contour(Groupe_Objet* groupe, Gabarit_Objet* gabarit, Courbe_Objet** courbe)
{
    KIV_ASSERT(gabarit != nullptr && courbe != nullptr && *courbe != nullptr);
    detruireCourbeEtInternes(groupe, gabarit, courbe);
}

// Replaces a curve by one contour vector made from its control vector, placed between a and b.
void Retire_Temporairement_Courbe(Groupe_Objet* groupe, Gabarit_Objet* gabarit, Courbe_Objet** courbe, t_Point_KIV* a,
                                  t_Point_KIV* b)
{
    KIV_ASSERT(gabarit != nullptr && courbe != nullptr && *courbe != nullptr);
    KIV_ASSERT(a != nullptr && b != nullptr);
    // a and b must be neighbours once the curve is gone: checked first, so a refusal
    // neither removes the curve nor leaks the new vector.
    if (!G_Sont_Consecutifs(a, b) && !sontExtremites(*courbe, a, b))
        KIV_FAIL("Add vector margin fail.");
    // Made before the curve is destroyed, because the control vector it copies is owned by the
    // curve and goes with it.
    t_Point_KIV* temporaire = new t_Point_KIV((*courbe)->Vecteur_Ctl, 1);
    Retire_Et_Detruit_Courbe_Contour(groupe, gabarit, courbe);
    Set_Type_Vecteur(temporaire, k_Type_Temporaire);
    // Has to come after the removal: while the inner points are in the contour, the two ends of
    // the curve are not neighbours and there is no gap between them to fill.
    G_Ajouter_Un_Vecteur_Contour_Entre(gabarit, temporaire, a, b, groupe);
}

// Destroys the curves met between de and a in the chosen direction; the other vectors stay. If de
// and a are the same vector, the walk goes round the contour before it ends.
void G_Retirer_Et_Detruire_Courbes_Entre(Gabarit_Objet* gabarit, t_Point_KIV const* de, t_Point_KIV const* a, bool sens)
{
    KIV_ASSERT(gabarit != nullptr && de != nullptr && a != nullptr);
    // The walk is made once without changing anything: it must meet the end vector,
    // and every curve point it meets must belong to a curve of the outline. A broken
    // contour is refused before anything is destroyed.
    std::vector<Courbe_Objet*> a_detruire;
    int const limite = G_Nb_De_Vecteurs_Contour(gabarit);
    t_Point_KIV* courant = voisinContour(de, sens);
    for (int pas = 0; courant != a; ++pas) {
        // Coming back to de, or taking more steps than the contour has vectors, means that a was
        // not met; without this the walk could go on for ever.
        if (pas > limite || courant == de)
            KIV_FAIL("Unexpected error.");
        // A curve is crossed in one step. Coming from vector 1, the walk meets vector 2, finds
        // vector 1 behind it and jumps to vector 10; against the curve it meets vector 9 and jumps
        // to vector 1. Starting from an inner point is refused: from vector 4 it meets vector 5,
        // and what lies behind is no end.
        if (courant->Type_Vecteur == t_Point_Caract::k_Type_Point_De_Courbe) {
            Courbe_Objet* c = nullptr;
            if (!G_Est_Intermediaire_Dans_Courbe(gabarit, courant, &c))
                KIV_FAIL("Unexpected error.");
            t_Point_KIV* derriere = voisinContour(courant, !sens);
            if (!G_Est_Extremite_Dans_Cette_Courbe(derriere, c))
                KIV_FAIL("Unexpected error.");
            courant = G_Autre_Extremite_Courbe(c, derriere);
            // Each curve is kept once, as a second entry would have it destroyed twice.
            if (std::find(a_detruire.begin(), a_detruire.end(), c) == a_detruire.end())
                a_detruire.push_back(c);
        } else {
            courant = voisinContour(courant, sens);
        }
    }
    // Destruction waits until the walk is over, since the walk reads the neighbours of the very
    // points that go. This function receives no group, hence the null passed on.
    for (Courbe_Objet* c : a_detruire)
        detruireCourbeEtInternes(nullptr, gabarit, &c);
}

// Empties the contour between de and a, following the successors, and keeps both of them. Curves
// go first because they own their inner points; destroying those one by one would leave the curves
// holding dead pointers. What remains for the loop is the other vectors, former curve ends
// included.
void G_Tout_Retirer_Contour_Entre(Groupe_Objet* groupe, Gabarit_Objet* gabarit, t_Point_KIV const* de,
                                  t_Point_KIV const* a)
{
    KIV_ASSERT(gabarit != nullptr && de != nullptr && a != nullptr);
    G_Retirer_Et_Detruire_Courbes_Entre(gabarit, de, a, true);
    // The walk above met a, so this one ends.
    for (t_Point_KIV* v = de->Vecteur_Suivant; v != a;) {
        // The successor is read before v is removed and destroyed, as it can no longer be read
        // from v afterwards.
        t_Point_KIV* suivant = v->Vecteur_Suivant;
        G_Retirer_Un_Vecteur_Contour(groupe, gabarit, v);
        Detruire_Vecteur_Objet(&v);
        v = suivant;
    }
}

// Finds the segment of the polyline nearest to the vector and returns the index, from 0, of its
// end with the smaller x.
short Indice_Vecteur_Debut(t_Point_KIV* vecteur, QVector<t_Point_KIV*> const& polyligne)
{
    KIV_ASSERT(vecteur != nullptr);
    int const n = polyligne.size();
    // No segment exists with fewer than two points. The 0 returned is then not a valid index if
    // the polyline is empty.
    if (n < 2)
        return 0;
    double meilleure = std::numeric_limits<double>::max();
    int indice = 1;
    for (int i = 1; i < n; ++i) {
        double const d = Distance_Vecteur_Segment(vecteur, polyligne[i - 1], polyligne[i]);
        // The strict comparison keeps the earliest of several segments at equal distance.
        if (d < meilleure) {
            meilleure = d;
            indice = i;
        }
    }
    // Segment i joins points i - 1 and i. With x values 0, 10, 20 and the second segment nearest,
    // indice is 2 and, 20 being greater than 10, the result is 1; with 20, 10, 0 the result is 2.
    // Equal x values give the later point.
    return short(polyligne[indice]->x > polyligne[indice - 1]->x ? indice - 1 : indice);
}
