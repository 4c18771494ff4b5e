// Shirrings: slots, the chain of an outline, the walks along the contour, copies,
// the operations of the outline that reach shirrings, and the record.

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/LegacyExceptions.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/pattern/groups/Lieu_Point.h"
#include "Laybook/pattern/outlines/Courbe_Objet.h"
#include "Laybook/pattern/outlines/Iter_Obj_Referant_A_Pts_Internes.h"
#include "Laybook/pattern/points/Listes_Vecteurs.h"
#include "tests/Laybook/LaybookTestSupport.h"
#include "tests/Laybook/pattern/pleats/PleatRingFixture.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

using KivSystem::AssertionError;
using LaybookTest::expectUnexpected;
using LaybookTest::PatternFixture;
using LaybookTest::PleatRing;

namespace {

// Checks shirrings on a ring of linked points numbered 1 to 10, built afresh by PleatRing in each
// test that needs an outline. A shirring names four end points, two for each of its segments, and
// is linked to the next one in a chain that starts at the outline. The tests go from the slots and
// the chain to the questions that walk the contour between two ends. The last test cuts or
// misdirects links on purpose and expects the walks to stop with an error. The helper here reads
// the four fields directly, so a wrong write shows even if the getter shares the mistake.
std::array<t_Point_KIV*, 4> quatrePoints(t_Shirring const* s)
{
    return {s->Segment_1_Premier, s->Segment_1_Dernier, s->Segment_2_Premier, s->Segment_2_Dernier};
}

} // namespace

TEST(ShirringSlots, PairsOutsideTheSchemeReadNullAndAreIgnored)
{
    PleatRing r;
    t_Shirring* s = r.shirring(r.v(1), r.v(2), r.v(3), r.v(4));
    // Each value is set for one segment only, so a getter or setter that mixed up the segments
    // would show up in the counterpart left at zero.
    s->Segment_1_Long_Ajout = 1.5;
    s->Segment_2_Algo_Smoothing = 4;
    struct Row
    {
        short segment;
        short position;
        t_Point_KIV* attendu;
    };
    // The last four rows put one index at a time out of range: segment 3 or 0 with a valid
    // position, then position 0 or 3 with a valid segment.
    for (Row const& row : {Row{1, 1, r.v(1)}, Row{1, 2, r.v(2)}, Row{2, 1, r.v(3)}, Row{2, 2, r.v(4)},
                           Row{3, 1, nullptr}, Row{1, 0, nullptr}, Row{0, 2, nullptr}, Row{2, 3, nullptr}}) {
        SCOPED_TRACE(testing::Message() << row.segment << "," << row.position);
        EXPECT_EQ(SHR_Get_Vecteur(s, row.segment, row.position), row.attendu);
        // Vector 9 sits in none of the four slots, so a write that lands anywhere is visible.
        SHR_Set_Vecteur(s, row.segment, row.position, r.v(9));
        if (row.attendu == nullptr) {
            EXPECT_EQ(quatrePoints(s), (std::array<t_Point_KIV*, 4>{r.v(1), r.v(2), r.v(3), r.v(4)}));
        } else {
            EXPECT_EQ(SHR_Get_Vecteur(s, row.segment, row.position), r.v(9));
            // Puts the row's own vector back, because the later rows compare all four slots with
            // 1, 2, 3, 4.
            SHR_Set_Vecteur(s, row.segment, row.position, row.attendu);
        }
    }
    EXPECT_EQ(SHR_Get_Long_Ajout(s, 1), 1.5);
    EXPECT_EQ(SHR_Get_Long_Ajout(s, 0), 0.0);
    EXPECT_EQ(SHR_Get_Algo_Smoothing(s, 2), 4);
    // Segments 3 and 7 do not exist. The four fields are then read directly to show that neither
    // call fell through to segment 1 or 2.
    SHR_Set_Algo_Smoothing(s, 3, 5);
    SHR_Set_Long_Ajout(s, 7, 9.0);
    EXPECT_EQ(s->Segment_1_Algo_Smoothing, 0);
    EXPECT_EQ(s->Segment_2_Algo_Smoothing, 4);
    EXPECT_EQ(s->Segment_1_Long_Ajout, 1.5);
    EXPECT_EQ(s->Segment_2_Long_Ajout, 0.0);
    for (short autre : {SHR_Get_Autre_Segment(1), SHR_Get_Autre_Cote(1)})
        EXPECT_EQ(autre, 2);
    // Every value here other than 1 gives 1, including 7, 0 and -1. The functions do not reject a
    // bad number, so a caller cannot use them to validate one.
    for (short valeur : {2, 7, 0, -1}) {
        EXPECT_EQ(SHR_Get_Autre_Segment(valeur), 1);
        EXPECT_EQ(SHR_Get_Autre_Cote(valeur), 1);
    }
    // A null shirring is an error, unlike a pair outside the scheme, which is silently ignored.
    EXPECT_THROW(SHR_Get_Vecteur(nullptr, 1, 1), AssertionError);
    EXPECT_THROW(SHR_Set_Long_Ajout(nullptr, 1, 1.0), AssertionError);
}

TEST(ShirringChain, FrontEndRemoveCountAndLast)
{
    PleatRing r;
    Gabarit_Objet* g = r.gabarit;
    // An empty chain is a normal state: the last shirring is null and the count is 0, without an
    // exception.
    EXPECT_EQ(SHR_Gab_Avoir_Dernier_Shirring(g), nullptr);
    EXPECT_EQ(SHR_Gab_Avoir_Nombre_Shirrings(g), 0);
    t_Shirring* a = SHR_Nouveau_Shirring();
    t_Shirring* b = SHR_Nouveau_Shirring();
    t_Shirring* c = SHR_Nouveau_Shirring();
    // Appending b to an empty chain, putting a in front and then appending c gives a, b, c. This
    // covers the end insertion both with and without an existing head.
    SHR_Gab_Ajouter_Shirring_Fin(g, b);
    SHR_Gab_Ajouter_Shirring(g, a);
    SHR_Gab_Ajouter_Shirring_Fin(g, c);
    EXPECT_EQ(PleatRing::chain(g), (std::vector<t_Shirring*>{a, b, c}));
    EXPECT_EQ(SHR_Gab_Avoir_Premier_Shirring(g), a);
    EXPECT_EQ(SHR_Avoir_Shirring_Suivant(a), b);
    EXPECT_EQ(SHR_Gab_Avoir_Dernier_Shirring(g), c);
    EXPECT_EQ(SHR_Gab_Avoir_Nombre_Shirrings(g), 3);

    // Listed already, or linked to a next one: either would ring or cut the chain.
    for (t_Shirring* refuse : {a, b, c}) {
        // The tail c has a null link just like a fresh shirring, so looking at the link alone
        // cannot refuse it. Its presence in the chain has to be found.
        EXPECT_THROW(SHR_Gab_Ajouter_Shirring_Fin(g, refuse), AssertionError);
        EXPECT_THROW(SHR_Gab_Ajouter_Shirring(g, refuse), AssertionError);
    }
    // In no chain itself but already linked to a: appended after c, it would close the ring a, b,
    // c, etranger, a.
    t_Shirring etranger;
    etranger.Shirring_Suivant = a;
    EXPECT_THROW(SHR_Gab_Ajouter_Shirring_Fin(g, &etranger), AssertionError);
    EXPECT_THROW(SHR_Gab_Ajouter_Shirring(g, &etranger), AssertionError);
    EXPECT_EQ(PleatRing::chain(g), (std::vector<t_Shirring*>{a, b, c}));

    // A stranger is not in the chain: nothing changes, its own link neither.
    SHR_Gab_Retirer_Shirring(g, &etranger);
    EXPECT_EQ(etranger.Shirring_Suivant, a);
    // Cleared so that the call with a null outline further down can fail for that reason only.
    etranger.Shirring_Suivant = nullptr;
    EXPECT_EQ(PleatRing::chain(g), (std::vector<t_Shirring*>{a, b, c}));

    // The removals take the middle, then the head, then the sole remaining shirring, which are the
    // three ways the links and the outline's head pointer have to be repaired.
    SHR_Gab_Retirer_Shirring(g, b);
    // The link of a removed shirring must be null, since both insertion and destruction refuse one
    // that still has a successor.
    EXPECT_EQ(b->Shirring_Suivant, nullptr);
    EXPECT_EQ(PleatRing::chain(g), (std::vector<t_Shirring*>{a, c}));
    SHR_Gab_Retirer_Shirring(g, a);
    EXPECT_EQ(PleatRing::chain(g), (std::vector<t_Shirring*>{c}));
    SHR_Gab_Retirer_Shirring(g, c);
    EXPECT_EQ(g->Premier_Shirring, nullptr);
    // Taking a shirring out of the chain does not destroy it. The test still owns all three and
    // must release them itself, which succeeds because none has a successor any more.
    for (t_Shirring* s : {a, b, c})
        SHR_Detruire_Shirring(s);

    EXPECT_THROW(SHR_Gab_Ajouter_Shirring(nullptr, &etranger), AssertionError);
    EXPECT_THROW(SHR_Gab_Ajouter_Shirring_Fin(g, nullptr), AssertionError);
    EXPECT_THROW(SHR_Gab_Retirer_Shirring(g, nullptr), AssertionError);
    EXPECT_THROW(SHR_Gab_Avoir_Nombre_Shirrings(nullptr), AssertionError);
    EXPECT_THROW(SHR_Avoir_Shirring_Suivant(nullptr), AssertionError);
}

TEST(ShirringChain, DestroyingRefusesAShirringWithASuccessor)
{
    t_Shirring* premier = SHR_Nouveau_Shirring();
    t_Shirring second;
    premier->Shirring_Suivant = &second;
    EXPECT_THROW(SHR_Detruire_Shirring(premier), AssertionError);
    // Reading the link after the refusal shows that the shirring was neither freed nor altered, so
    // the caller can unlink it and try again.
    EXPECT_EQ(premier->Shirring_Suivant, &second);
    premier->Shirring_Suivant = nullptr;
    SHR_Detruire_Shirring(premier);
    EXPECT_THROW(SHR_Detruire_Shirring(nullptr), AssertionError);
}

TEST(ShirringQueries, DirectionAndIntermediateVectorsOnTheRing)
{
    PleatRing r;
    struct Row
    {
        char const* nom;
        int s1[2];
        int s2[2];
        bool sens;
        // The segment in which each of vectors 1 to 10 is intermediate.
        short inter[10];
    };
    // In the row 8-2 the walk passes 9, 10 and 1 before reaching 2, so these three belong to
    // segment 1, and 5 lies between 4 and 6 in segment 2. The backward row gives the same answer
    // as 3-6, because 4 and 5 lie between the ends in either direction. Ends never count as
    // intermediate.
    Row const rows[] = {
        {"3-6 and 8-9", {3, 6}, {8, 9}, true, {0, 0, 0, 1, 1, 0, 0, 0, 0, 0}},
        {"pivot at 9", {3, 6}, {9, 9}, true, {0, 0, 0, 1, 1, 0, 0, 0, 0, 0}},
        {"6-3 and 9-8, backwards", {6, 3}, {9, 8}, false, {0, 0, 0, 1, 1, 0, 0, 0, 0, 0}},
        {"8-2 across the first vector", {8, 2}, {4, 6}, true, {1, 0, 0, 0, 2, 0, 0, 0, 1, 1}},
        {"single point 5", {5, 5}, {1, 2}, true, {}},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.nom);
        t_Shirring* s = r.shirring(r.v(row.s1[0]), r.v(row.s1[1]), r.v(row.s2[0]), r.v(row.s2[1]));
        EXPECT_EQ(SHR_Get_Sens_Contour(s, 1, 1), row.sens);
        // Only segment 2 decides: in the last row segment 1 is reduced to point 5, yet the
        // shirring is no pivot because segment 2 runs from 1 to 2.
        EXPECT_EQ(SHR_Est_Pivot(s), row.s2[0] == row.s2[1]);
        for (int i = 1; i <= 10; ++i) {
            // Starts at 9, a value no row expects, so the 0 for a vector that is not intermediate
            // must have been written by the call.
            short segment = 9;
            EXPECT_EQ(SHR_Est_Inter_Dans_Ce_Shirring(s, r.v(i), &segment), row.inter[i - 1] != 0) << i;
            EXPECT_EQ(segment, row.inter[i - 1]) << i;
        }
    }
    // A is B: forward; A is C: backward, whatever the ring says.
    t_Shirring* s = r.shirring(r.v(4), r.v(4), r.v(4), r.v(7));
    // Segment 1 starts and ends at 4, hence forward. Segment 2 runs from 4 to 7, but its start is
    // also an end of segment 1, hence backward.
    EXPECT_TRUE(SHR_Get_Sens_Contour(s, 1, 1));
    EXPECT_FALSE(SHR_Get_Sens_Contour(s, 2, 1));
    EXPECT_THROW(SHR_Get_Sens_Contour(nullptr, 1, 1), AssertionError);
    short segment = 0;
    EXPECT_THROW(SHR_Est_Inter_Dans_Ce_Shirring(s, nullptr, &segment), AssertionError);
}

TEST(ShirringQueries, WhichShirringHoldsAVector)
{
    PleatRing r;
    // Vector 6 fills two slots of a and one of b, so both orders show: that of the slots in a
    // shirring and that of the shirrings in the chain.
    t_Shirring* a = r.shirring(r.v(3), r.v(6), r.v(6), r.v(9));
    t_Shirring* b = r.shirring(r.v(1), r.v(2), r.v(10), r.v(6));
    short segment = 7;
    short position = 7;
    // Slots in the order (1, 1), (1, 2), (2, 1), (2, 2): the first wins.
    EXPECT_TRUE(SHR_Est_Dans_Ce_Shirring(a, r.v(6), &segment, &position));
    EXPECT_EQ(segment, 1);
    EXPECT_EQ(position, 2);
    EXPECT_TRUE(SHR_Est_Dans_Ce_Shirring(b, r.v(6), &segment, &position));
    EXPECT_EQ(segment, 2);
    EXPECT_EQ(position, 2);
    EXPECT_FALSE(SHR_Est_Dans_Ce_Shirring(a, r.v(5), &segment, &position));
    EXPECT_EQ(segment, 0);
    EXPECT_EQ(position, 0);

    // Starts as b, so finding a proves that the search overwrote it and stopped at the first
    // shirring holding vector 6.
    t_Shirring* trouve = b;
    EXPECT_TRUE(SHR_Gab_Est_Dans_Quel_Shirring(r.gabarit, r.v(6), &trouve, &segment, &position));
    EXPECT_EQ(trouve, a);
    EXPECT_TRUE(SHR_Gab_Est_Dans_Quel_Shirring(r.gabarit, r.v(10), &trouve, &segment, &position));
    EXPECT_EQ(trouve, b);
    EXPECT_EQ(segment, 2);
    EXPECT_EQ(position, 1);
    EXPECT_FALSE(SHR_Gab_Est_Dans_Quel_Shirring(r.gabarit, r.v(5), &trouve, &segment, &position));
    EXPECT_EQ(trouve, nullptr);
    EXPECT_EQ(segment, 0);
    EXPECT_TRUE(SHR_Gab_Est_Dans_Un_Shirring(r.gabarit, r.v(1)));
    // Vector 4 lies inside segment 3-6 of a but fills no slot, and only the slots count here.
    EXPECT_FALSE(SHR_Gab_Est_Dans_Un_Shirring(r.gabarit, r.v(4)));

    // The intermediate search asks each shirring in turn.
    EXPECT_TRUE(SHR_Gab_Est_Inter_Dans_Quel_Shirring(r.gabarit, r.v(8), &trouve, &segment));
    EXPECT_EQ(trouve, a);
    EXPECT_EQ(segment, 2);
    // Vector 1 would be intermediate if b's segment 2 went forward from 10 to 6. Going forward
    // from 10 meets segment 1 first, so the segment runs backward over 9, 8 and 7, and 1 is not
    // found.
    EXPECT_FALSE(SHR_Gab_Est_Inter_Dans_Quel_Shirring(r.gabarit, r.v(1), &trouve, &segment));
    EXPECT_EQ(trouve, nullptr);
    EXPECT_EQ(segment, 0);

    EXPECT_THROW(SHR_Gab_Est_Dans_Un_Shirring(nullptr, r.v(1)), AssertionError);
    EXPECT_THROW(SHR_Gab_Est_Dans_Un_Shirring(r.gabarit, nullptr), AssertionError);
}

TEST(ShirringQueries, AnEndInASeamSkipsTheWalks)
{
    PleatRing r;
    t_Point_KIV* interne = r.structure.internalPoint(r.gabarit, 15, 5);
    t_Shirring* dans_couture = r.shirring(r.v(3), interne, r.v(8), r.v(9));
    t_Shirring* libre = r.shirring(r.v(3), r.v(6), r.v(8), r.v(9));
    EXPECT_TRUE(SHR_Est_Implique_Dans_Couture(r.gabarit, dans_couture));
    EXPECT_FALSE(SHR_Est_Implique_Dans_Couture(r.gabarit, libre));

    // The first shirring would send its walk after a vector that is not on the ring.
    t_Shirring* trouve = nullptr;
    short segment = 0;
    // Vector 4 lies on the way from 3 in both shirrings. The search over the outline passes over
    // the one with an end in a seam and answers from the second.
    EXPECT_TRUE(SHR_Gab_Est_Inter_Dans_Quel_Shirring(r.gabarit, r.v(4), &trouve, &segment));
    EXPECT_EQ(trouve, libre);
    // A point off the contour cannot be met on the way, so the walk has no early answer. This call
    // gets no outline and does not skip the shirring as the search above does.
    t_Point_KIV* hors_contour = r.structure.pattern().loosePoint(40, 40);
    expectUnexpected([&] { SHR_Est_Inter_Dans_Ce_Shirring(dans_couture, hors_contour, &segment); });

    // Its segment 1 counts as selected without a walk; segment 2 is walked.
    EXPECT_TRUE(SHR_Get_Selection_Segment(r.gabarit, dans_couture, 1));
    EXPECT_FALSE(SHR_Get_Selection_Segment(r.gabarit, dans_couture, 2));
}

TEST(ShirringQueries, SelectionOfASegmentJudgesACurveAsAWhole)
{
    PleatRing r;
    PatternFixture& f = r.structure.pattern();
    // A curve from 4 to 5 inside segment 3-6; segment 2 runs from 8 to 9.
    Courbe_Objet* courbe = f.curve(r.gabarit, r.v(4), t_Point2D(35, 5), r.v(5));
    t_Shirring* s = r.shirring(r.v(3), r.v(6), r.v(8), r.v(9));
    // Resets all ten points and the curve before each choice, so no row inherits a selection. The
    // state of the curve is held by its control point.
    auto choisir = [&](std::vector<int> const& choisis, bool avec_courbe) {
        for (int i = 1; i <= 10; ++i)
            r.v(i)->Selection = false;
        for (int i : choisis)
            r.v(i)->Selection = true;
        courbe->Vecteur_Ctl->Selection = avec_courbe;
    };
    struct Row
    {
        char const* nom;
        std::vector<int> choisis;
        bool courbe;
        bool attendu;
    };
    // The first row selects all that segment 1 needs, and each other row takes away exactly one
    // piece of it.
    for (Row const& row : {
             Row{"everything", {3, 4, 5, 6}, true, true},
             Row{"first end not selected", {4, 5, 6}, true, false},
             Row{"the curve not selected", {3, 4, 5, 6}, false, false},
             Row{"an end of the curve not selected", {3, 4, 6}, true, false},
             Row{"last end not selected", {3, 4, 5}, true, false},
         }) {
        SCOPED_TRACE(row.nom);
        choisir(row.choisis, row.courbe);
        EXPECT_EQ(SHR_Get_Selection_Segment(r.gabarit, s, 1), row.attendu);
    }

    // The curve's inner points were never selected: a curve is judged as a whole.
    choisir({3, 4, 5, 6}, true);
    for (t_Point_KIV* interne : LaybookTest::StructureFixture::innerPoints(courbe))
        EXPECT_FALSE(interne->Selection);
    EXPECT_TRUE(SHR_Get_Selection_Segment(r.gabarit, s, 1));

    // Judging the whole shirring looks at its four ends only: 4, 5 and the curve between them are
    // not selected, yet the answer is true.
    choisir({3, 6, 8, 9}, false);
    EXPECT_TRUE(SHR_Get_Selection(s));
    r.v(9)->Selection = false;
    EXPECT_FALSE(SHR_Get_Selection(s));
    // An empty slot is an error here, not an end that counts as unselected.
    s->Segment_2_Dernier = nullptr;
    EXPECT_THROW(SHR_Get_Selection(s), AssertionError);
}

TEST(ShirringQueries, ReplacementTakesOnlyTheFirstMatchingSlot)
{
    PleatRing r;
    // 6 ends segment 1 and starts segment 2.
    t_Shirring* s = r.shirring(r.v(3), r.v(6), r.v(6), r.v(9));
    t_Point_KIV* interne = r.structure.internalPoint(r.gabarit, 1, 1);
    // The question is only whether the point fills a slot: vector 6 is on the contour and still
    // gives true.
    EXPECT_TRUE(s->Refere_A_Pt_Interne(r.v(6)));
    EXPECT_FALSE(s->Refere_A_Pt_Interne(interne));
    // Vector 6 fills slots (1, 2) and (2, 1), and only the first changes. A caller that wants it
    // gone from both has to replace it twice.
    SHR_Remplacer_Vecteur(s, r.v(6), interne);
    EXPECT_EQ(quatrePoints(s), (std::array<t_Point_KIV*, 4>{r.v(3), interne, r.v(6), r.v(9)}));
    // Through the interface of the objects that use internal points.
    t_Point_Interne_User* utilisateur = s;
    EXPECT_TRUE(utilisateur->Refere_A_Pt_Interne(interne));
    utilisateur->Remplace_Pt_Interne_Par_Pt_Contour(interne, r.v(5));
    EXPECT_EQ(quatrePoints(s), (std::array<t_Point_KIV*, 4>{r.v(3), r.v(5), r.v(6), r.v(9)}));
    // Vector 1 fills no slot, so the call changes nothing and raises no error.
    SHR_Remplacer_Vecteur(s, r.v(1), interne);
    EXPECT_EQ(quatrePoints(s), (std::array<t_Point_KIV*, 4>{r.v(3), r.v(5), r.v(6), r.v(9)}));
    EXPECT_THROW(SHR_Remplacer_Vecteur(nullptr, r.v(1), r.v(2)), AssertionError);

    t_NIntListe<t_Objet_KIV*> liste;
    s->Ajouter_Sous_Objets(&liste);
    EXPECT_EQ(liste.Get_Premier_Elem(), nullptr);
}

TEST(ShirringFaults, WalksThatCannotMeetTheirTargetStop)
{
    PleatRing r;
    t_Point_KIV* ailleurs = r.structure.pattern().loosePoint(50, 50);
    // Linked to itself, the point forms a ring of one. A walk that starts here never meets a null
    // link nor any point of the other ring, so it needs another way to stop.
    ailleurs->Vecteur_Suivant = ailleurs;
    ailleurs->Vecteur_Precedent = ailleurs;
    t_Shirring* hors_anneau = r.shirring(r.v(3), ailleurs, r.v(8), r.v(9));
    t_Shirring* sain = r.shirring(r.v(3), r.v(6), r.v(8), r.v(9));
    short segment = 5;
    struct Row
    {
        char const* nom;
        std::function<void()> appel;
    };
    for (Row const& row : {
             Row{"direction from a vector off the ring", [&] { SHR_Get_Sens_Contour(hors_anneau, 1, 2); }},
             Row{"intermediate, B off the ring",
                 [&] {
                     SHR_Est_Inter_Dans_Ce_Shirring(hors_anneau, r.structure.pattern().loosePoint(1, 1), &segment);
                 }},
             Row{"selection, B off the ring",
                 [&] {
                     // Everything is selected so that the walk cannot end early on an unselected
                     // point and has to search for its missing end.
                     for (int i = 1; i <= 10; ++i)
                         r.v(i)->Selection = true;
                     SHR_Get_Selection_Segment(r.gabarit, hors_anneau, 1);
                 }},
         }) {
        SCOPED_TRACE(row.nom);
        expectUnexpected(row.appel);
        // The 5 set before the loop survives, so a failed walk leaves the caller's output as it
        // was.
        EXPECT_EQ(segment, 5);
    }
    // A broken link ends the walk the same way, and nothing is changed.
    t_Point_KIV* suivant = r.v(5)->Vecteur_Suivant;
    // The walk from 3 to 6 now runs out after 5. Vector 1 is not on that stretch, and the points
    // are still selected from the last row, so neither call below can answer before the break.
    r.v(5)->Vecteur_Suivant = nullptr;
    expectUnexpected([&] { SHR_Est_Inter_Dans_Ce_Shirring(sain, r.v(1), &segment); });
    expectUnexpected([&] { SHR_Get_Selection_Segment(r.gabarit, sain, 1); });
    // The link has to be restored before the ring is checked, which then shows that the failed
    // walks altered no other link.
    r.v(5)->Vecteur_Suivant = suivant;
    EXPECT_EQ(segment, 5);
    EXPECT_TRUE(PatternFixture::ringIsConsistent(r.gabarit));
}
