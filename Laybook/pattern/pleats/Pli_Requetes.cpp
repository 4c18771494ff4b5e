/*
 * Answers questions about the pleats chained on an outline and strips their sides back to a bare
 * stretch with one centre. The searches walk the chain from Premier_Pli and compare vectors by
 * address, side after side and position after position. Questions of place along the outline rest
 * on PLI_Get_Sens_Contour, which tells whether a side runs forward from its base 2 to its base 1;
 * the tests for role, stretch and cap build on that answer. Several of them first set apart the
 * sides whose centre is an internal vector of a seam. Results come back through the caller's
 * pointers, and no function here creates or frees a pleat.
 */
#include "Laybook/pattern/pleats/Pli.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/pattern/darts/Capucin.h"
#include "Laybook/pattern/iterators/Iter_KIVSt.h"
#include "Laybook/pattern/outlines/Courbe_Objet.h"
#include "Laybook/pattern/outlines/Courbes_Gabarit.h"
#include "Laybook/pattern/outlines/Gabarit_Geometrie.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/outlines/Parcours_Contour.h"
#include "Laybook/pattern/points/Geom_Vecteurs.h"
#include "Laybook/pattern/points/Listes_Vecteurs.h"
#include "Laybook/pattern/points/Point_KIV.h"

#include <memory>

namespace {

// Given to a side's centre at the end of PLI_Mettre_En_Etat_Externe, whether that centre was kept
// or has just been made.
constexpr short k_Type_Centre = 2;
// Given to a newly made centre when its side has Avec_Cran set; a centre that already exists keeps
// its own value.
constexpr short k_Carac_Cran = 2;

// The lookup at this position may give null: PLI_Get_Sens_Contour then falls back on the
// neighbours of the two bases.
constexpr short k_Position_Centre = 6;

// Sides are numbered 1 and 2. Another number gives null, so a caller that dereferences the result
// must pass one of the two.
t_Pli::t_Cote_Pli* cotePli(t_Pli* pli, short cote)
{
    return cote == 1 ? &pli->Cote_1 : cote == 2 ? &pli->Cote_2 : nullptr;
}

// Width, direction, cap and fold lines all stand on the two base vectors of a side.
void exigerBases(t_Pli* pli, short cote, t_Point_KIV** base_1, t_Point_KIV** base_2)
{
    *base_1 = PLI_Get_Vecteur(pli, cote, 1);
    *base_2 = PLI_Get_Vecteur(pli, cote, 2);
    KIV_ASSERT(*base_1 != nullptr && *base_2 != nullptr);
}

// The pleats of an outline in list order, bounded like its contour.
template <class Action>
bool chaquePli(Gabarit_Objet const* gabarit, Action&& action)
{
    // An action that answers true stops the walk, and that answer becomes the result. Searches
    // therefore return true on a match, while visits that must reach the whole chain return false.
    return Chaine_Jusqu_A(gabarit->Premier_Pli, &t_Pli::Pli_Suivant, action);
}

// Each pleat of the outline that holds the vector, with the side and position of
// the first match, until the action answers true.
template <class Action>
void chaquePliTenant(Gabarit_Objet const* gabarit, t_Point_KIV const* vecteur, Action&& action)
{
    chaquePli(gabarit, [&](t_Pli* p) {
        short cote = 0;
        short position = 0;
        // The action runs only when the pleat holds the vector. The result of the walk itself is
        // dropped, so callers that need to know whether something was found keep their own count.
        return PLI_Est_Dans_Ce_Pli(p, vecteur, &cote, &position) && action(p, cote, position);
    });
}

// Bundles three output pointers of the caller and owns none of them. Prendre can be const because
// it writes through the pointers. Vide looks at the pleat alone, so the caller's pleat must be set
// to null before the first test.
struct t_Resultat_Pli
{
    t_Pli** Pli;
    short* Cote;
    short* Position;

    bool Vide() const { return *Pli == nullptr; }
    void Prendre(t_Pli* pli, short cote, short position) const
    {
        *Pli = pli;
        *Cote = cote;
        *Position = position;
    }
};

// Where along the side's contour direction the vector stands: 1 where the side
// starts (the pleat comes after the vector), -1 where it ends, 0 elsewhere.
int roleDansCote(t_Pli* pli, short cote, short position)
{
    // With a true direction the side runs forward from base 2 to base 1, so position 2 is its
    // start and gives 1, while position 1 gives -1. With a false direction the two swap. The
    // punches and the centre, positions 3 to 6, give 0 either way.
    bool const sens = PLI_Get_Sens_Contour(pli, cote);
    if ((sens && position == 2) || (!sens && position == 1))
        return 1;
    if ((sens && position == 1) || (!sens && position == 2))
        return -1;
    return 0;
}

// The stretch of a side runs from A to B walking forward.
void extremitesEtirement(t_Pli* pli, short cote, t_Point_KIV** a, t_Point_KIV** b)
{
    t_Point_KIV* base_1 = nullptr;
    t_Point_KIV* base_2 = nullptr;
    exigerBases(pli, cote, &base_1, &base_2);
    // A true direction means that base 1 is reached by walking forward from base 2, hence A is
    // base 2. Callers can then pass A and B without looking at the direction again.
    bool const sens = PLI_Get_Sens_Contour(pli, cote);
    *a = sens ? base_2 : base_1;
    *b = sens ? base_1 : base_2;
}

// Lets a unique_ptr release a temporary vector on every way out of a function. The destroying call
// wants the address of a pointer, and the parameter, a local copy, supplies it.
struct t_Vecteur_Temporaire
{
    void operator()(t_Point_KIV* vecteur) const { Detruire_Vecteur_Objet(&vecteur); }
};

// The crossing of a fold line with a–b when it lies on the fold line, ends included.
bool croisement(t_Point_KIV const* f1, t_Point_KIV const* f2, t_Point_KIV const* a, t_Point_KIV const* b,
                t_Point_KIV* sortie)
{
    // The crossing is written to sortie before it is tested, so sortie has changed even when the
    // answer is false. Whether the point also lies on a–b is left to the caller.
    Inter_Ligne(f1, f2, a, b, sortie);
    return Inclusivement_Entre(f1, sortie, f2);
}

} // namespace

// ---------------------------------------------------------------------------------
// Vector in a pleat

bool PLI_Est_Dans_Ce_Pli(t_Pli* pli, t_Point_KIV const* vecteur, short* cote, short* position)
{
    KIV_ASSERT(pli != nullptr && vecteur != nullptr);
    *cote = 0;
    *position = 0;
    // Side 1 goes before side 2 and low positions before high ones, and the first match wins: a
    // vector held by both sides is reported on side 1. As the vector is not null, an empty
    // position cannot match.
    for (short c = 1; c <= 2; ++c) {
        for (short p = 1; p <= 6; ++p) {
            if (PLI_Get_Vecteur(pli, c, p) == vecteur) {
                *cote = c;
                *position = p;
                return true;
            }
        }
    }
    return false;
}

bool PLI_Gab_Est_Dans_Quel_Pli(Gabarit_Objet* gabarit, t_Point_KIV const* vecteur, t_Pli** pli, short* cote,
                               short* position)
{
    KIV_ASSERT(gabarit != nullptr && vecteur != nullptr);
    *pli = nullptr;
    *cote = 0;
    *position = 0;
    // The side and position are written straight into the caller's variables. Each pleat that does
    // not hold the vector sets them back to 0, so after a failed search they are 0 and the pleat
    // is null.
    return chaquePli(gabarit, [&](t_Pli* p) {
        if (!PLI_Est_Dans_Ce_Pli(p, vecteur, cote, position))
            return false;
        *pli = p;
        return true;
    });
}

bool PLI_Gab_Est_Dans_Un_Pli(Gabarit_Objet* gabarit, t_Point_KIV const* vecteur)
{
    t_Pli* pli = nullptr;
    short cote = 0;
    short position = 0;
    // Takes the full search and drops the details; a punch or a centre counts as much as a base.
    return PLI_Gab_Est_Dans_Quel_Pli(gabarit, vecteur, &pli, &cote, &position);
}

bool PLI_Gab_Est_Dans_Quels_Plis(Gabarit_Objet* gabarit, t_Point_KIV* vecteur, t_Pli** premier, short* cote_1,
                                 short* position_1, t_Pli** second, short* cote_2, short* position_2)
{
    KIV_ASSERT(gabarit != nullptr && vecteur != nullptr && premier != nullptr && cote_1 != nullptr
               && position_1 != nullptr && second != nullptr && cote_2 != nullptr && position_2 != nullptr);
    // The first result is the pleat that ends at the vector, the second the one that starts there.
    // Side and position are written together with the pleat, so they mean nothing while their
    // pleat is null.
    t_Resultat_Pli const avant{premier, cote_1, position_1};
    t_Resultat_Pli const apres{second, cote_2, position_2};
    *premier = nullptr;
    *second = nullptr;
    // Counts the pleats that hold the vector, even those that fill no result. A punch at position
    // 4 on a side outside a seam gives a count of 1: the function answers true with both pleats
    // null. Callers must test the pointers as well as the answer.
    int nombre = 0;
    chaquePliTenant(gabarit, vecteur, [&](t_Pli* p, short cote, short position) {
        ++nombre;
        // On a side in a seam the contour direction is not consulted. The pleat takes whichever
        // results are still free, so when it comes first it stands as both the pleat before and
        // the pleat after.
        if (PLI_Gab_Cote_Est_Dans_Couture(p, cote, gabarit)) {
            if (apres.Vide())
                apres.Prendre(p, cote, position);
            if (avant.Vide())
                avant.Prendre(p, cote, position);
        } else if (int const role = roleDansCote(p, cote, position); role != 0) {
            // Two pleats cannot both start, or both end, at one vector.
            t_Resultat_Pli const& resultat = role > 0 ? apres : avant;
            KIV_ASSERT(resultat.Vide());
            resultat.Prendre(p, cote, position);
        }
        return nombre >= 2;
    });
    return nombre > 0;
}

bool PLI_Gab_Est_Dans_Quels_Plis_2(Gabarit_Objet* gabarit, t_Point_KIV* vecteur, t_Pli** premier, short* cote_1,
                                   short* position_1, t_Pli** second, short* cote_2, short* position_2)
{
    KIV_ASSERT(gabarit != nullptr && vecteur != nullptr);
    // Unlike PLI_Gab_Est_Dans_Quels_Plis, this search treats seam sides like the others and counts
    // a pleat only when the vector is one of its bases. A centre or a punch therefore gives false
    // here. A later pleat with the same role replaces the earlier one.
    t_Resultat_Pli const avant{premier, cote_1, position_1};
    t_Resultat_Pli const apres{second, cote_2, position_2};
    *premier = nullptr;
    *second = nullptr;
    int nombre = 0;
    chaquePliTenant(gabarit, vecteur, [&](t_Pli* p, short cote, short position) {
        if (int const role = roleDansCote(p, cote, position); role != 0) {
            (role > 0 ? apres : avant).Prendre(p, cote, position);
            ++nombre;
        }
        return nombre >= 2;
    });
    return nombre > 0;
}

bool PLI_Gab_Est_Dans_Pli_Calcule(Gabarit_Objet* gabarit, t_Point_KIV* vecteur)
{
    KIV_ASSERT(gabarit != nullptr && vecteur != nullptr);
    t_Pli* premier = nullptr;
    t_Pli* second = nullptr;
    short cotes[2] = {};
    short positions[2] = {};
    if (!PLI_Gab_Est_Dans_Quels_Plis(gabarit, vecteur, &premier, &cotes[0], &positions[0], &second, &cotes[1],
                                     &positions[1]))
        return false;
    // Both pointers need the null test even after a true answer, since a vector that is neither
    // start nor end of a side may leave them empty.
    if (premier != nullptr && premier->Est_Deja_Calcule)
        return true;
    return second != nullptr && second->Est_Deja_Calcule;
}

t_Pli* PLI_Gab_Avoir_Pli_Voisin_Pas_Calcule(Gabarit_Objet* gabarit, t_Pli* pli)
{
    KIV_ASSERT(gabarit != nullptr && pli != nullptr);
    // Pleats touch at their base vectors, so the four bases, two on each side, are the places to
    // look for a neighbour.
    for (short cote = 1; cote <= 2; ++cote) {
        for (short position = 1; position <= 2; ++position) {
            t_Pli* premier = nullptr;
            t_Pli* second = nullptr;
            short cotes[2] = {};
            short positions[2] = {};
            PLI_Gab_Est_Dans_Quels_Plis(gabarit, PLI_Get_Vecteur(pli, cote, position), &premier, &cotes[0],
                                        &positions[0], &second, &cotes[1], &positions[1]);
            // A neighbour exists only where one pleat ends and another starts. If this pleat ends
            // at the vector and Q starts there, premier is this pleat and second is Q, and Q is
            // returned unless it is already calculated; otherwise the next base is tried.
            if (premier == nullptr || second == nullptr)
                continue;
            t_Pli* const voisin = premier == pli ? second : premier;
            if (!voisin->Est_Deja_Calcule)
                return voisin;
        }
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------
// Contour and intermediate points

bool PLI_Get_Sens_Contour(t_Pli* pli, short cote)
{
    // True means that the contour, followed forward, goes from base 2 through the side to base 1.
    // Every function that walks a side relies on this convention.
    KIV_ASSERT(pli != nullptr);
    t_Point_KIV* base_1 = nullptr;
    t_Point_KIV* base_2 = nullptr;
    exigerBases(pli, cote, &base_1, &base_2);
    t_Point_KIV const* const centre = PLI_Get_Vecteur(pli, cote, k_Position_Centre);
    if (centre != nullptr) {
        // Forward from the centre over hard vectors; a base vector that is not on the
        // centre's ring is never met and ends the walk with an error.
        return Contour_Premier_Vecteur_Tel_Que(centre, true,
                                               [&](t_Point_KIV const* v) {
                                                   // Curve points are passed over, so the walk stops at
                                                   // the first hard base. For the forward order base 2,
                                                   // centre, base 1, it stops at base 1 and the answer
                                                   // is true; for the reverse order it stops at base 2
                                                   // and the answer is false.
                                                   return v->Type_Vecteur != t_Point_Caract::k_Type_Point_De_Courbe
                                                       && (v == base_1 || v == base_2);
                                               })
            == base_1;
    }
    // Without a centre the bases are expected to be direct neighbours or to have a single vector
    // between them. In the order base 2, X, base 1, the vector after base 2 and the vector before
    // base 1 are both X, which gives true.
    t_Point_KIV const* const suivant = G_Vecteur_Voisin_Contour(base_2, true);
    return suivant == base_1 || suivant == G_Vecteur_Voisin_Contour(base_1, false);
}

bool PLI_Gab_Est_Inter_Dans_Ce_Pli(Gabarit_Objet* gabarit, t_Pli* pli, t_Point_KIV* vecteur, short* cote)
{
    KIV_ASSERT(gabarit != nullptr && pli != nullptr);
    bool trouve = false;
    for (short c = 1; c <= 2 && !trouve; ++c) {
        // Such a side has its centre inside the seam, so it is skipped before its bases and its
        // direction are asked for.
        if (PLI_Gab_Cote_Est_Dans_Couture(pli, c, gabarit))
            continue;
        t_Point_KIV* base_1 = nullptr;
        t_Point_KIV* base_2 = nullptr;
        exigerBases(pli, c, &base_1, &base_2);
        // The stretch is given from base 2 to base 1 together with the direction that joins them,
        // so the part searched is the side itself and not the rest of the outline.
        if (Est_Vecteurs_Entre_2_Contours(gabarit, vecteur, base_2, base_1, PLI_Get_Sens_Contour(pli, c))) {
            *cote = c;
            trouve = true;
        }
    }
    // The pleat's own bases, punches and centres do not count as intermediate. The side may
    // already have been written by then, so it is valid only with a true answer. Separate
    // variables keep this last test from overwriting it.
    short cote_propre = 0;
    short position_propre = 0;
    return trouve && !PLI_Est_Dans_Ce_Pli(pli, vecteur, &cote_propre, &position_propre);
}

bool PLI_Gab_Est_Inter_Dans_Quel_Pli(Gabarit_Objet* gabarit, t_Point_KIV* vecteur, t_Pli** pli, short* cote)
{
    KIV_ASSERT(gabarit != nullptr && vecteur != nullptr);
    *pli = nullptr;
    // The side is not reset at the start, unlike the pleat, so after a false answer the caller
    // must not read it.
    return chaquePli(gabarit, [&](t_Pli* p) {
        if (!PLI_Gab_Est_Inter_Dans_Ce_Pli(gabarit, p, vecteur, cote))
            return false;
        *pli = p;
        return true;
    });
}

bool PLI_Gr_Est_Intermediare_Dans_Quel_Pli(Groupe_Objet* groupe, t_Point_KIV* vecteur, t_Pli** pli, short* cote)
{
    KIV_ASSERT(groupe != nullptr && vecteur != nullptr && pli != nullptr && cote != nullptr);
    *pli = nullptr;
    t_Iter_Gabarit iter(groupe);
    Gabarit_Objet* gabarit = nullptr;
    // The first outline with a match ends the search. The inner search sets the pleat to null for
    // each outline, so it is null again when none matches.
    while (iter.Suivant(&gabarit)) {
        if (PLI_Gab_Est_Inter_Dans_Quel_Pli(gabarit, vecteur, pli, cote))
            return true;
    }
    return false;
}

bool PLI_Segment_Dans_Pli(Gabarit_Objet* gabarit, t_Point_KIV* a, t_Point_KIV* b)
{
    KIV_ASSERT(gabarit != nullptr && a != nullptr && b != nullptr);
    t_Pli* plis[2] = {};
    short cotes[2] = {};
    short positions[2] = {};
    // The searches go from the most precise to the widest: A as start or end of up to two pleats,
    // then A at one of the positions of a pleat, then A between the bases of a side. The last two
    // fill only the first entry, so the second stays null.
    if (!PLI_Gab_Est_Dans_Quels_Plis_2(gabarit, a, &plis[0], &cotes[0], &positions[0], &plis[1], &cotes[1],
                                       &positions[1])
        && !PLI_Gab_Est_Dans_Quel_Pli(gabarit, a, &plis[0], &cotes[0], &positions[0])
        && !PLI_Gab_Est_Inter_Dans_Quel_Pli(gabarit, a, &plis[0], &cotes[0]))
        return false;
    // B must be in the same pleat and on the same side as A. Suppose A ends P and starts Q on side
    // 2, and B is the centre of that side: P does not hold B, Q does, and 2 equals 2 gives true.
    // The first pleat that holds B settles the answer, even when the sides differ.
    for (int i = 0; i < 2; ++i) {
        if (plis[i] == nullptr)
            continue;
        short cote_b = 0;
        short position_b = 0;
        if (PLI_Est_Dans_Ce_Pli(plis[i], b, &cote_b, &position_b)
            || PLI_Gab_Est_Inter_Dans_Ce_Pli(gabarit, plis[i], b, &cote_b))
            return cote_b == cotes[i];
    }
    return false;
}

bool PLI_Inter_Pli_Segment(Gabarit_Objet* gabarit, t_Pli* pli, t_Point_KIV* a, t_Point_KIV* b, t_Point_KIV* resultat_1,
                           t_Point_KIV* resultat_2)
{
    KIV_ASSERT(gabarit != nullptr && pli != nullptr && a != nullptr && b != nullptr && resultat_1 != nullptr
               && resultat_2 != nullptr);
    // Index 0 holds base 1 and index 1 holds base 2. The first fold line joins the two bases 1
    // across the sides, the second joins the two bases 2.
    t_Point_KIV* bases_1[2] = {};
    t_Point_KIV* bases_2[2] = {};
    exigerBases(pli, 1, &bases_1[0], &bases_1[1]);
    exigerBases(pli, 2, &bases_2[0], &bases_2[1]);
    if (Para_Ligne(bases_1[0], bases_2[0], a, b))
        return false;
    // Crossings are worked out in a temporary vector, so a point that fails its tests does not
    // reach the caller's results.
    std::unique_ptr<t_Point_KIV, t_Vecteur_Temporaire> const croise(Nouveau_Vecteur_Temporaire());
    if (!croisement(bases_1[0], bases_2[0], a, b, croise.get()) || !Inclusivement_Entre(a, croise.get(), b))
        return false;
    Copie_Vecteur(croise.get(), resultat_1);
    // A second fold line parallel to the segment still gives true, with only resultat_1 written;
    // resultat_2 keeps what the caller had in it.
    if (Para_Ligne(bases_1[1], bases_2[1], a, b))
        return true;
    // The second crossing is not checked against a–b.
    if (!croisement(bases_1[1], bases_2[1], a, b, croise.get()))
        return false;
    Copie_Vecteur(croise.get(), resultat_2);
    return true;
}

// ---------------------------------------------------------------------------------
// Caps and curves

bool PLI_Est_Vecteur_Du_Capucin(Gabarit_Objet* gabarit, t_Point_KIV* vecteur, t_Pli* pli, short cote)
{
    KIV_ASSERT(gabarit != nullptr && vecteur != nullptr && pli != nullptr);
    t_Point_KIV* base_1 = nullptr;
    t_Point_KIV* base_2 = nullptr;
    exigerBases(pli, cote, &base_1, &base_2);
    // The bases bound the cap without belonging to it, and a side in a seam is refused before its
    // contour is walked.
    if (vecteur == base_1 || vecteur == base_2 || PLI_Gab_Cote_Est_Dans_Couture(pli, cote, gabarit))
        return false;
    bool const sens = PLI_Get_Sens_Contour(pli, cote);
    // Starting from base 2 in the side's own direction, the walk crosses the side and must end at
    // base 1. If the vector is met first, it lies in between; a vector elsewhere on the outline is
    // not reached. A centre on the contour counts here, whereas PLI_Gab_Est_Inter_Dans_Ce_Pli
    // leaves it out.
    return Contour_Premier_Vecteur_Tel_Que(base_2, sens,
                                           [&](t_Point_KIV const* v) { return v == vecteur || v == base_1; })
        == vecteur;
}

bool PLI_Gab_Est_Vecteur_Du_Capucin(Gabarit_Objet* gabarit, t_Point_KIV* vecteur, t_Pli** pli, short* cote)
{
    KIV_ASSERT(gabarit != nullptr && vecteur != nullptr);
    *pli = nullptr;
    *cote = 0;
    return chaquePli(gabarit, [&](t_Pli* p) {
        for (short c = 1; c <= 2; ++c) {
            if (PLI_Est_Vecteur_Du_Capucin(gabarit, vecteur, p, c)) {
                *pli = p;
                *cote = c;
                return true;
            }
        }
        return false;
    });
}

bool PLI_Est_Courbe_Dans_Ce_Pli(Gabarit_Objet* gabarit, t_Pli* pli, Courbe_Objet* courbe)
{
    KIV_ASSERT(pli != nullptr && courbe != nullptr);
    // The curve's first inner point lies wherever the whole curve lies.
    t_Point_KIV* const vecteur = Get_Courbe_Vecteur_i(courbe, 2);
    // One side is enough. A side in a seam answers false, so a curve is not attributed to a pleat
    // through it.
    return PLI_Est_Vecteur_Du_Capucin(gabarit, vecteur, pli, 1) || PLI_Est_Vecteur_Du_Capucin(gabarit, vecteur, pli, 2);
}

bool PLI_Gab_Est_Courbe_Dans_Quel_Pli(Gabarit_Objet* gabarit, Courbe_Objet* courbe, t_Pli** pli)
{
    KIV_ASSERT(gabarit != nullptr && courbe != nullptr);
    *pli = nullptr;
    return chaquePli(gabarit, [&](t_Pli* p) {
        if (!PLI_Est_Courbe_Dans_Ce_Pli(gabarit, p, courbe))
            return false;
        *pli = p;
        return true;
    });
}

bool t_Pli::Est_Un_Point_De_Base_De_Capucin(t_Point_KIV* vecteur, short* cote) const
{
    KIV_ASSERT(cote != nullptr);
    *cote = 0;
    // Asks the caps themselves and walks no contour. Side 1 is tried first and wins if both caps
    // know the vector.
    if (Cote_1.Capucin->Est_Un_Point_De_Base(vecteur))
        *cote = 1;
    else if (Cote_2.Capucin->Est_Un_Point_De_Base(vecteur))
        *cote = 2;
    return *cote != 0;
}

// ---------------------------------------------------------------------------------
// Seams, selection and external state

bool PLI_Gab_Cote_Est_Dans_Couture(t_Pli* pli, short cote, Gabarit_Objet* gabarit)
{
    KIV_ASSERT(pli != nullptr && gabarit != nullptr);
    // The centre alone decides for the whole side; the bases are not looked at.
    return gabarit->Est_Vecteur_Interne(PLI_Get_Vecteur(pli, cote, k_Position_Centre));
}

bool PLI_Gab_Est_Dans_Couture(t_Pli* pli, Gabarit_Objet* gabarit)
{
    return PLI_Gab_Cote_Est_Dans_Couture(pli, 1, gabarit) || PLI_Gab_Cote_Est_Dans_Couture(pli, 2, gabarit);
}

void PLI_Retirer_Plis_Dans_Couture(Gabarit_Objet* gabarit, t_NIntListe<t_Pli*>& plis)
{
    KIV_ASSERT(gabarit != nullptr);
    // Removal touches the caller's list and leaves the outline's chain, which is being walked, as
    // it was. The action returns false so that the walk reaches every pleat.
    chaquePli(gabarit, [&](t_Pli* p) {
        if (PLI_Gab_Est_Dans_Couture(p, gabarit))
            plis.Retirer(p);
        return false;
    });
}

bool PLI_Get_Selection(t_Pli* pli)
{
    KIV_ASSERT(pli != nullptr);
    for (short cote = 1; cote <= 2; ++cote) {
        for (short position = 1; position <= 6; ++position) {
            t_Point_KIV const* const vecteur = PLI_Get_Vecteur(pli, cote, position);
            // Empty positions are passed over, so a side without punches can still be selected.
            // One unselected vector settles the answer.
            if (vecteur != nullptr && !Get_Selection_Vecteur(vecteur))
                return false;
        }
    }
    return true;
}

void PLI_Mettre_En_Etat_Externe(t_Pli* pli, short cote, Groupe_Objet* groupe, Gabarit_Objet* gabarit)
{
    KIV_ASSERT(pli != nullptr && gabarit != nullptr);
    t_Point_KIV* a = nullptr;
    t_Point_KIV* b = nullptr;
    // The ends are worked out before anything is removed, because the direction they depend on is
    // read from the centre and the neighbours on the contour.
    extremitesEtirement(pli, cote, &a, &b);
    t_Pli::t_Cote_Pli* const c = cotePli(pli, cote);
    t_Point_KIV* centre = c->Capucin->V_Capucin;
    if (centre != nullptr) {
        // The side's direction puts its centre on the stretch: it stays, and the
        // stretch is emptied on either side of it.
        G_Tout_Retirer_Contour_Entre(groupe, gabarit, a, centre);
        G_Tout_Retirer_Contour_Entre(groupe, gabarit, centre, b);
    } else {
        // The stretch is emptied before the new centre goes in, since a removal between A and B
        // afterwards would take the centre too. With ends at (0, 0) and (10, 4) the centre lands
        // at (5, 2).
        G_Tout_Retirer_Contour_Entre(groupe, gabarit, a, b);
        // Halfway between the ends, where the next calculation would put it; at the
        // origin it would draw a spike until then.
        centre = Nouveau_Vecteur_Objet();
        *centre = 0.5 * (t_Point2D(*a) + t_Point2D(*b));
        if (c->Avec_Cran)
            centre->Caracteristique = k_Carac_Cran;
        // The cap is given the new centre as well as the contour: the next call then finds it in
        // V_Capucin and keeps it instead of making another.
        c->Capucin->V_Capucin = centre;
        G_Ajouter_Un_Vecteur_Contour_Entre(gabarit, centre, a, b, groupe);
    }
    Set_Type_Vecteur(centre, k_Type_Centre);
}

void PLI_Gab_Mettre_En_Etat_Externe(Groupe_Objet* groupe, Gabarit_Objet* gabarit)
{
    KIV_ASSERT(groupe != nullptr && gabarit != nullptr);
    // The contour changes under each pleat but the chain does not, so the walk over the pleats can
    // go on.
    chaquePli(gabarit, [&](t_Pli* p) {
        PLI_Mettre_En_Etat_Externe(p, 1, groupe, gabarit);
        PLI_Mettre_En_Etat_Externe(p, 2, groupe, gabarit);
        return false;
    });
}

void PLI_Gr_Mettre_En_Etat_Externe(Groupe_Objet* groupe)
{
    KIV_ASSERT(groupe != nullptr);
    t_Iter_Gabarit iter(groupe);
    Gabarit_Objet* gabarit = nullptr;
    while (iter.Suivant(&gabarit))
        PLI_Gab_Mettre_En_Etat_Externe(groupe, gabarit);
}
