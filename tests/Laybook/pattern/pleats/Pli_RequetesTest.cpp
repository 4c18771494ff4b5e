// Where a vector, a curve or a segment stands with respect to an outline's pleats,
// the contour direction of a side, and the external state.

#include "KivCore/core/Exceptions.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/pattern/points/Listes_Vecteurs.h"
#include "tests/Laybook/pattern/pleats/PleatRingFixture.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using KivSystem::AssertionError;
using LaybookTest::expectUnexpected;
using LaybookTest::PatternFixture;
using LaybookTest::PleatRing;

namespace {

// Both results of the search of the pleats that meet at a vector.
struct Rencontre
{
    t_Pli* premier = nullptr;
    // The side and position outputs start at 9, which is never an expected value in these tests,
    // so an output that the search leaves unwritten shows up in the comparison.
    short cote_1 = 9;
    short position_1 = 9;
    t_Pli* second = nullptr;
    short cote_2 = 9;
    short position_2 = 9;
    bool trouve = false;

    // Runs one search and returns its answer together with all six outputs. Both searches take the
    // same arguments, so sans_regle only picks which function the pointer holds: false for the one
    // with the seam rule and its checks, true for the plain one.
    static Rencontre de(Gabarit_Objet* gabarit, t_Point_KIV* vecteur, bool sans_regle = false)
    {
        Rencontre r;
        auto chercher = sans_regle ? PLI_Gab_Est_Dans_Quels_Plis_2 : PLI_Gab_Est_Dans_Quels_Plis;
        r.trouve
            = chercher(gabarit, vecteur, &r.premier, &r.cote_1, &r.position_1, &r.second, &r.cote_2, &r.position_2);
        return r;
    }
};

// Two pleats that meet at vectors 4 and 9: X ends there (its sides run 2-3-4 and
// 7-8-9 forward), Y starts there (4-5-6 and 9-10-1).
struct DeuxPlis
{
    explicit DeuxPlis(bool y_d_abord)
    {
        // Creation order decides the order of the outline's pleat list. Y is made before or after
        // X here, so a test can show that a result does not depend on that order.
        if (y_d_abord)
            y = pleatY();
        x = r.pleat(r.v(4), r.v(2), r.v(3), r.v(9), r.v(7), r.v(8));
        if (!y_d_abord)
            y = pleatY();
    }
    // The arguments are base vector 1, base vector 2 and centre of side 1, then the same for side
    // 2. Y has 4 and 9 as base vectors 2, while X has them as base vectors 1; that is what makes X
    // end and Y start there.
    t_Pli* pleatY() { return r.pleat(r.v(6), r.v(4), r.v(5), r.v(1), r.v(9), r.v(10)); }

    PleatRing r;
    t_Pli* x = nullptr;
    t_Pli* y = nullptr;
};

} // namespace

TEST(PleatQueries, WhichPleatHoldsAVector)
{
    PleatRing r;
    // Side and position start at 7 so that the zeros expected below prove that a search without a
    // hit resets them.
    short cote = 7;
    short position = 7;
    t_Pli* trouve = nullptr;
    // An outline without pleats.
    EXPECT_FALSE(PLI_Gab_Est_Dans_Quel_Pli(r.gabarit, r.v(1), &trouve, &cote, &position));
    EXPECT_EQ(trouve, nullptr);
    EXPECT_EQ(cote, 0);
    EXPECT_EQ(position, 0);
    EXPECT_FALSE(Rencontre::de(r.gabarit, r.v(1)).trouve);
    EXPECT_FALSE(PLI_Gab_Est_Inter_Dans_Quel_Pli(r.gabarit, r.v(1), &trouve, &cote));
    EXPECT_FALSE(PLI_Gab_Est_Vecteur_Du_Capucin(r.gabarit, r.v(1), &trouve, &cote));
    EXPECT_EQ(trouve, nullptr);
    EXPECT_EQ(cote, 0);

    t_Point_KIV* poincon = r.structure.pattern().loosePoint(5, 5);
    // Vector 2 is base vector 1 of both sides of the first pleat.
    t_Pli* p = r.pleat(r.v(2), r.v(3), nullptr, r.v(2), r.v(10), r.v(1));
    // The fixture call sets base vectors and centres only, so a punch has to be put into its field
    // by hand.
    p->Cote_2.Poincon_4 = poincon;
    struct Row
    {
        t_Point_KIV* vecteur;
        short cote;
        short position;
    };
    // Positions 1 and 2 are the base vectors, 4 is Poincon_4 and 6 is the centre. Vector 2 sits in
    // both sides and is reported for side 1. Vector 5 is in neither: its row follows one that left
    // side 2, position 2, so the zeros show that a miss overwrites old outputs.
    for (Row const& row :
         {Row{r.v(2), 1, 1}, Row{r.v(1), 2, 6}, Row{poincon, 2, 4}, Row{r.v(10), 2, 2}, Row{r.v(5), 0, 0}}) {
        EXPECT_EQ(PLI_Est_Dans_Ce_Pli(p, row.vecteur, &cote, &position), row.cote != 0);
        EXPECT_EQ(cote, row.cote);
        EXPECT_EQ(position, row.position);
        EXPECT_EQ(PLI_Gab_Est_Dans_Un_Pli(r.gabarit, row.vecteur), row.cote != 0);
    }
    EXPECT_THROW(PLI_Est_Dans_Ce_Pli(nullptr, r.v(1), &cote, &position), AssertionError);
    EXPECT_THROW(PLI_Est_Dans_Ce_Pli(p, nullptr, &cote, &position), AssertionError);
    EXPECT_THROW(PLI_Gab_Est_Dans_Un_Pli(nullptr, r.v(1)), AssertionError);
}

// Checks that the roles come from the contour and not from the list: the first result is the pleat
// whose side ends at the vector, the second the one whose side starts there.
TEST(PleatQueries, ThePleatBeforeAVectorComesFirstWhateverTheListOrder)
{
    for (bool y_d_abord : {false, true}) {
        SCOPED_TRACE(y_d_abord ? "Y listed first" : "X listed first");
        DeuxPlis d(y_d_abord);
        for (short cote = 1; cote <= 2; ++cote) {
            // The sides meet by number: side 1 of X and side 1 of Y share vector 4, side 2 of both
            // share vector 9. Both reported side numbers therefore equal the loop's.
            t_Point_KIV* partage = d.r.v(cote == 1 ? 4 : 9);
            for (bool sans_regle : {false, true}) {
                Rencontre const m = Rencontre::de(d.r.gabarit, partage, sans_regle);
                EXPECT_TRUE(m.trouve);
                EXPECT_EQ(m.premier, d.x);
                EXPECT_EQ(m.cote_1, cote);
                // Position 1 is base vector 1, where X's forward run 2-3-4 ends; position 2 below
                // is base vector 2, where Y's run 4-5-6 begins.
                EXPECT_EQ(m.position_1, 1);
                EXPECT_EQ(m.second, d.y);
                EXPECT_EQ(m.cote_2, cote);
                EXPECT_EQ(m.position_2, 2);
            }
        }
        // Vector 2 only starts X.
        Rencontre const m = Rencontre::de(d.r.gabarit, d.r.v(2));
        // One filled result is enough for true. The first stays null because no side ends at
        // vector 2, so a caller has to check each pointer and not just the answer.
        EXPECT_TRUE(m.trouve);
        EXPECT_EQ(m.premier, nullptr);
        EXPECT_EQ(m.second, d.x);
    }
}

TEST(PleatQueries, PunchesCentresAndSeamSidesAtAVector)
{
    DeuxPlis d(false);
    PleatRing& r = d.r;
    t_Point_KIV* poincon = r.structure.pattern().loosePoint(5, 5);
    d.x->Cote_1.Poincon_3 = poincon;
    // Held, but neither starting nor ending a side: true with both results empty;
    // the form without the seam rule records and counts nothing.
    for (t_Point_KIV* v : {poincon, r.v(3)}) {
        Rencontre const m = Rencontre::de(r.gabarit, v);
        EXPECT_TRUE(m.trouve);
        EXPECT_EQ(m.premier, nullptr);
        EXPECT_EQ(m.second, nullptr);
        EXPECT_FALSE(Rencontre::de(r.gabarit, v, true).trouve);
    }

    // A side in a seam: its vectors are internal points; both results take it.
    t_Point_KIV* internes[3];
    for (int i = 0; i < 3; ++i)
        internes[i] = r.structure.internalPoint(r.gabarit, 10 + i, 10);
    // Only side 1 of z lies on internal points; side 2 uses outline vectors 6 and 5. The checks
    // below can thus tell the question about one side from the question about the whole pleat, for
    // which one seam side is enough.
    t_Pli* z = r.pleat(internes[0], internes[1], internes[2], r.v(6), r.v(5), nullptr);
    EXPECT_TRUE(PLI_Gab_Cote_Est_Dans_Couture(z, 1, r.gabarit));
    EXPECT_FALSE(PLI_Gab_Cote_Est_Dans_Couture(z, 2, r.gabarit));
    EXPECT_FALSE(PLI_Gab_Cote_Est_Dans_Couture(d.x, 1, r.gabarit));
    EXPECT_TRUE(PLI_Gab_Est_Dans_Couture(z, r.gabarit));
    EXPECT_FALSE(PLI_Gab_Est_Dans_Couture(d.y, r.gabarit));
    // The middle internal point was passed as base vector 2 of side 1, hence side 1 and position
    // 2. In a seam there is no pleat before and another after, so the same pleat fills both
    // places.
    Rencontre const m = Rencontre::de(r.gabarit, internes[1]);
    EXPECT_TRUE(m.trouve);
    EXPECT_EQ(m.premier, z);
    EXPECT_EQ(m.second, z);
    EXPECT_EQ(m.cote_1, 1);
    EXPECT_EQ(m.position_1, 2);
    EXPECT_EQ(m.position_2, 2);

    t_NIntListe<t_Pli*> plis;
    // z is entered twice on purpose. After the call the list z, X, z, Y is expected to be X, z, Y:
    // the first entry of the seam pleat goes, the second stays, and the order of the rest is kept.
    for (t_Pli* p : {z, d.x, z, d.y})
        plis.Ajouter_Fin(p);
    PLI_Retirer_Plis_Dans_Couture(r.gabarit, plis);
    std::vector<t_Pli*> restants;
    for (t_Elem<t_Pli*>* e = plis.Get_Premier_Elem(); e != nullptr; e = plis.Get_Suivant(e))
        restants.push_back(e->Valeur);
    EXPECT_EQ(restants, (std::vector<t_Pli*>{d.x, z, d.y}));
    EXPECT_THROW(PLI_Retirer_Plis_Dans_Couture(nullptr, plis), AssertionError);
    EXPECT_THROW(PLI_Gab_Cote_Est_Dans_Couture(z, 1, nullptr), AssertionError);
}

TEST(PleatQueries, TwoPleatsInOneRole)
{
    DeuxPlis d(false);
    PleatRing& r = d.r;
    // W starts at vector 2 as X does (2 then 3, next to each other).
    t_Pli* w = r.pleat(r.v(3), r.v(2), nullptr, r.v(7), r.v(6), nullptr);
    Rencontre m;
    EXPECT_THROW(PLI_Gab_Est_Dans_Quels_Plis(r.gabarit, r.v(2), &m.premier, &m.cote_1, &m.position_1, &m.second,
                                             &m.cote_2, &m.position_2),
                 AssertionError);
    // Without the checks the later pleat takes the place.
    m = Rencontre::de(r.gabarit, r.v(2), true);
    EXPECT_TRUE(m.trouve);
    EXPECT_EQ(m.premier, nullptr);
    EXPECT_EQ(m.second, w);
    EXPECT_THROW(PLI_Gab_Est_Dans_Quels_Plis(r.gabarit, r.v(2), &m.premier, nullptr, &m.position_1, &m.second,
                                             &m.cote_2, &m.position_2),
                 AssertionError);
}

TEST(PleatQueries, CalculatedPleatsAndTheirNeighbours)
{
    DeuxPlis d(false);
    PleatRing& r = d.r;
    // Vector 4 is held by both pleats and vector 5 by Y alone, but neither pleat is marked as
    // calculated yet, so both answers are false.
    EXPECT_FALSE(PLI_Gab_Est_Dans_Pli_Calcule(r.gabarit, r.v(4)));
    EXPECT_FALSE(PLI_Gab_Est_Dans_Pli_Calcule(r.gabarit, r.v(5)));
    EXPECT_EQ(PLI_Gab_Avoir_Pli_Voisin_Pas_Calcule(r.gabarit, d.x), d.y);
    EXPECT_EQ(PLI_Gab_Avoir_Pli_Voisin_Pas_Calcule(r.gabarit, d.y), d.x);
    // Marking Y alone is enough to change the answer at the shared vectors 4 and 9, although X,
    // which also holds them, is still not calculated.
    d.y->Est_Deja_Calcule = true;
    EXPECT_TRUE(PLI_Gab_Est_Dans_Pli_Calcule(r.gabarit, r.v(4)));
    EXPECT_TRUE(PLI_Gab_Est_Dans_Pli_Calcule(r.gabarit, r.v(9)));
    // Y's own centre: held, but no pleat starts or ends there.
    EXPECT_FALSE(PLI_Gab_Est_Dans_Pli_Calcule(r.gabarit, r.v(10)));
    EXPECT_FALSE(PLI_Gab_Est_Dans_Pli_Calcule(r.gabarit, r.v(2)));
    // Only the neighbour's flag counts, not that of the pleat asked about. X now has no
    // uncalculated neighbour left, while Y, itself calculated, still gets X.
    EXPECT_EQ(PLI_Gab_Avoir_Pli_Voisin_Pas_Calcule(r.gabarit, d.x), nullptr);
    EXPECT_EQ(PLI_Gab_Avoir_Pli_Voisin_Pas_Calcule(r.gabarit, d.y), d.x);
    EXPECT_THROW(PLI_Gab_Avoir_Pli_Voisin_Pas_Calcule(r.gabarit, nullptr), AssertionError);
    EXPECT_THROW(PLI_Gab_Est_Dans_Pli_Calcule(nullptr, r.v(4)), AssertionError);
}

// True means that going forward along the contour leads from base vector 2, through the centre if
// there is one, to base vector 1.
TEST(PleatQueries, ContourDirectionOfASide)
{
    PleatRing r;
    struct Row
    {
        char const* nom;
        int base_1;
        int base_2;
        int centre;
        bool sens;
    };
    for (Row const& row : {
             // In the first row the forward walk 2-3-4 gives true; swapping the base vectors gives
             // false. In the third, 8-9-10-1-2 passes the outline's first vector and still counts
             // as forward. Without a centre the short way decides: 2 to 3 is one step forward,
             // whereas 3 to 2 is one step back, not nine forward.
             Row{"centre, forward", 4, 2, 3, true},
             Row{"centre, backward", 2, 4, 3, false},
             Row{"centre, across the first vector", 2, 8, 10, true},
             Row{"no centre, one vector between", 4, 2, 0, true},
             Row{"no centre, neighbours", 3, 2, 0, true},
             Row{"no centre, neighbours backward", 2, 3, 0, false},
         }) {
        SCOPED_TRACE(row.nom);
        t_Pli* p = r.pleat(r.v(row.base_1), r.v(row.base_2), row.centre != 0 ? r.v(row.centre) : nullptr, nullptr,
                           nullptr, nullptr);
        EXPECT_EQ(PLI_Get_Sens_Contour(p, 1), row.sens);
        // Side 2 has no base vectors.
        EXPECT_THROW(PLI_Get_Sens_Contour(p, 2), AssertionError);
        // Side numbers other than 1 and 2 are refused, even though side 1 of this pleat is
        // complete.
        EXPECT_THROW(PLI_Get_Sens_Contour(p, 3), AssertionError);
    }
    EXPECT_THROW(PLI_Get_Sens_Contour(nullptr, 1), AssertionError);
}

TEST(PleatQueries, IntermediatePointsOfASide)
{
    PleatRing r;
    // Side 1 runs 2 to 6 with its centre at 4; side 2 runs 8, 9, 10.
    t_Pli* p = r.pleat(r.v(6), r.v(2), r.v(4), r.v(10), r.v(8), r.v(9));
    struct Row
    {
        int vecteur;
        bool inter;
        short cote;
    };
    // An intermediate point lies strictly between the base vectors and is not the centre, which
    // leaves 3 and 5 on side 1. The side is reported even when the answer is false: centre 4 gives
    // side 1 and centre 9 gives side 2, while 7 and 1, outside both sides, give 0.
    for (Row const& row : {Row{3, true, 1}, Row{5, true, 1}, Row{2, false, 1}, Row{4, false, 1}, Row{6, false, 1},
                           Row{9, false, 2}, Row{7, false, 0}, Row{1, false, 0}}) {
        SCOPED_TRACE(row.vecteur);
        short cote = 0;
        EXPECT_EQ(PLI_Gab_Est_Inter_Dans_Ce_Pli(r.gabarit, p, r.v(row.vecteur), &cote), row.inter);
        EXPECT_EQ(cote, row.cote);
        t_Pli* trouve = nullptr;
        EXPECT_EQ(PLI_Gab_Est_Inter_Dans_Quel_Pli(r.gabarit, r.v(row.vecteur), &trouve, &cote), row.inter);
        EXPECT_EQ(trouve, row.inter ? p : nullptr);
    }

    // The group asks each of its outlines in turn.
    Gabarit_Objet* autre = r.structure.pattern().outline({{50, 0}, {60, 0}, {60, 10}, {50, 10}});
    std::vector<t_Point_KIV*> const anneau = PatternFixture::ring(autre);
    t_Pli* q = r.structure.pleat(autre);
    // Side 1 of q spans three corners of the square, so anneau[1] is its one intermediate point,
    // here without a centre. Side 2 joins two neighbouring corners and has nothing in between.
    PleatRing::side(q, 1, anneau[2], anneau[0], nullptr);
    PleatRing::side(q, 2, anneau[3], anneau[2], nullptr);
    t_Pli* trouve = nullptr;
    short cote = 0;
    EXPECT_TRUE(PLI_Gr_Est_Intermediare_Dans_Quel_Pli(r.structure.group(), anneau[1], &trouve, &cote));
    EXPECT_EQ(trouve, q);
    EXPECT_EQ(cote, 1);
    EXPECT_TRUE(PLI_Gr_Est_Intermediare_Dans_Quel_Pli(r.structure.group(), r.v(5), &trouve, &cote));
    EXPECT_EQ(trouve, p);
    EXPECT_THROW(PLI_Gr_Est_Intermediare_Dans_Quel_Pli(r.structure.group(), r.v(5), nullptr, &cote), AssertionError);
    EXPECT_THROW(PLI_Gab_Est_Inter_Dans_Ce_Pli(r.gabarit, nullptr, r.v(5), &cote), AssertionError);

    // A side in a seam is skipped.
    t_Point_KIV* interne = r.structure.internalPoint(r.gabarit, 1, 1);
    // An internal point as centre is enough to make side 1 a seam side. Vector 3, found as
    // intermediate above, is then no longer found, and the side number stays at the 0 set
    // beforehand.
    p->Cote_1.Capucin->V_Capucin = interne;
    cote = 0;
    EXPECT_FALSE(PLI_Gab_Est_Inter_Dans_Ce_Pli(r.gabarit, p, r.v(3), &cote));
    EXPECT_EQ(cote, 0);
}

TEST(PleatQueries, SegmentsWithinOneSide)
{
    PleatRing r;
    r.pleat(r.v(6), r.v(2), r.v(4), r.v(10), r.v(8), r.v(9));
    struct Row
    {
        int a;
        int b;
        bool dans;
    };
    // Both ends must be held by the same side, in either order, with base vectors and the centre
    // included: 4-3 and 2-5 pass. 3-9 and 2-10 have both ends in the pleat but on different sides,
    // and 1-3 and 7-3 have one end outside it.
    for (Row const& row : {Row{3, 5, true}, Row{4, 3, true}, Row{2, 5, true}, Row{3, 9, false}, Row{2, 10, false},
                           Row{1, 3, false}, Row{7, 3, false}}) {
        SCOPED_TRACE(testing::Message() << row.a << "-" << row.b);
        EXPECT_EQ(PLI_Segment_Dans_Pli(r.gabarit, r.v(row.a), r.v(row.b)), row.dans);
    }
    EXPECT_THROW(PLI_Segment_Dans_Pli(r.gabarit, r.v(3), nullptr), AssertionError);
}

TEST(PleatQueries, CrossingsWithTheFoldLines)
{
    PleatRing r;
    PatternFixture& f = r.structure.pattern();
    auto point = [&](double x, double y) { return f.loosePoint(x, y); };
    // Fold line 1 from (0, 0) to (0, 10).
    t_Point_KIV* b11 = point(0, 0);
    t_Point_KIV* b21 = point(0, 10);
    struct Row
    {
        char const* nom;
        t_Point2D fin_pli_2;
        t_Point2D a;
        t_Point2D b;
        bool reponse;
        bool premier;
        bool second;
    };
    for (Row const& row : {
             // Fold line 2 from (4, 0) to the given end.
             Row{"both fold lines cross", {4, 10}, {-5, 5}, {10, 5}, true, true, true},
             Row{"second fold line parallel to the segment", {10, 0}, {-5, 5}, {5, 5}, true, true, false},
             Row{"second crossing beyond a-b is kept", {4, 10}, {-5, 5}, {2, 5}, true, true, true},
             Row{"second crossing off its fold line", {4, 2}, {-5, 5}, {10, 5}, false, true, false},
             Row{"first crossing off the segment", {4, 10}, {1, 5}, {10, 5}, false, false, false},
             Row{"first fold line parallel", {4, 10}, {1, 0}, {1, 10}, false, false, false},
         }) {
        SCOPED_TRACE(row.nom);
        t_Pli* p = r.pleat(b11, point(4, 0), nullptr, b21, point(row.fin_pli_2.x, row.fin_pli_2.y), nullptr);
        // The coordinates -99 mark a result as unwritten, since no crossing here lies there. The
        // marker is needed because the answer alone doesn't tell: in the fourth row the first
        // point is written and the answer is still false.
        t_Point_KIV* resultats[2] = {point(-99, -99), point(-99, -99)};
        EXPECT_EQ(PLI_Inter_Pli_Segment(r.gabarit, p, point(row.a.x, row.a.y), point(row.b.x, row.b.y), resultats[0],
                                        resultats[1]),
                  row.reponse);
        EXPECT_EQ(resultats[0]->x != -99, row.premier);
        EXPECT_EQ(resultats[1]->x != -99, row.second);
        if (row.premier) {
            EXPECT_DOUBLE_EQ(resultats[0]->x, 0.0);
            EXPECT_DOUBLE_EQ(resultats[0]->y, 5.0);
        }
        if (row.second) {
            EXPECT_DOUBLE_EQ(resultats[1]->x, 4.0);
            EXPECT_DOUBLE_EQ(resultats[1]->y, 5.0);
        }
    }
    // A side without its base vectors has no fold line.
    t_Pli* incomplet = r.pleat(b11, point(4, 0), nullptr, b21, nullptr, nullptr);
    t_Point_KIV* sortie = point(0, 0);
    EXPECT_THROW(PLI_Inter_Pli_Segment(r.gabarit, incomplet, point(-5, 5), point(5, 5), sortie, sortie),
                 AssertionError);
    EXPECT_THROW(PLI_Inter_Pli_Segment(r.gabarit, incomplet, point(-5, 5), point(5, 5), sortie, nullptr),
                 AssertionError);
}

TEST(PleatQueries, CapVectorsAndCurves)
{
    PleatRing r;
    // Side 1 runs 2 to 6, centre 4; side 2 has neighbouring base vectors, 8 then 9.
    t_Pli* p = r.pleat(r.v(6), r.v(2), r.v(4), r.v(9), r.v(8), nullptr);
    Courbe_Objet* dedans = r.structure.pattern().curve(r.gabarit, r.v(3), t_Point2D(15, -5), r.v(4));
    Courbe_Objet* dehors = r.structure.pattern().curve(r.gabarit, r.v(10), t_Point2D(-5, 5), r.v(1));
    for (int i = 1; i <= 10; ++i) {
        SCOPED_TRACE(i);
        // Cap vectors are those strictly between the base vectors, and unlike intermediate points
        // they include the centre: 3, 4 and 5. Side 2 has none, because 8 and 9 are neighbours.
        EXPECT_EQ(PLI_Est_Vecteur_Du_Capucin(r.gabarit, r.v(i), p, 1), i >= 3 && i <= 5);
        EXPECT_FALSE(PLI_Est_Vecteur_Du_Capucin(r.gabarit, r.v(i), p, 2));
    }
    t_Pli* trouve = nullptr;
    short cote = 0;
    // A vector of the curve drawn between 3 and 4 also counts as a cap vector of side 1. The miss
    // at base vector 8 that follows must clear the pleat and side found here.
    EXPECT_TRUE(PLI_Gab_Est_Vecteur_Du_Capucin(r.gabarit, dedans->Vecteurs[4], &trouve, &cote));
    EXPECT_EQ(trouve, p);
    EXPECT_EQ(cote, 1);
    EXPECT_FALSE(PLI_Gab_Est_Vecteur_Du_Capucin(r.gabarit, r.v(8), &trouve, &cote));
    EXPECT_EQ(trouve, nullptr);
    EXPECT_EQ(cote, 0);

    EXPECT_TRUE(PLI_Est_Courbe_Dans_Ce_Pli(r.gabarit, p, dedans));
    EXPECT_FALSE(PLI_Est_Courbe_Dans_Ce_Pli(r.gabarit, p, dehors));
    EXPECT_TRUE(PLI_Gab_Est_Courbe_Dans_Quel_Pli(r.gabarit, dedans, &trouve));
    EXPECT_EQ(trouve, p);
    EXPECT_FALSE(PLI_Gab_Est_Courbe_Dans_Quel_Pli(r.gabarit, dehors, &trouve));
    EXPECT_EQ(trouve, nullptr);

    // A side in a seam has no cap vectors.
    p->Cote_1.Capucin->V_Capucin = r.structure.internalPoint(r.gabarit, 1, 1);
    EXPECT_FALSE(PLI_Est_Vecteur_Du_Capucin(r.gabarit, r.v(3), p, 1));
    EXPECT_THROW(PLI_Est_Vecteur_Du_Capucin(r.gabarit, nullptr, p, 1), AssertionError);
    EXPECT_THROW(PLI_Est_Courbe_Dans_Ce_Pli(r.gabarit, p, nullptr), AssertionError);
}

TEST(PleatQueries, SelectionOfAPleat)
{
    PleatRing r;
    // A pleat with no vectors at all counts as selected, since nothing in it is unselected.
    t_Pli* vide = r.pleat(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_TRUE(PLI_Get_Selection(vide));
    t_Pli* p = r.pleat(r.v(6), r.v(2), r.v(4), r.v(10), r.v(8), nullptr);
    t_Point_KIV* poincon = r.structure.pattern().loosePoint(5, 5);
    p->Cote_2.Poincon_5 = poincon;
    // Every vector the pleat holds must be selected, punches included; empty places, such as the
    // missing centre of side 2, do not matter. Here only the punch is still unselected, which is
    // enough for false, as the centre alone is further down.
    for (int i : {2, 4, 6, 8, 10})
        r.v(i)->Selection = true;
    EXPECT_FALSE(PLI_Get_Selection(p));
    poincon->Selection = true;
    EXPECT_TRUE(PLI_Get_Selection(p));
    r.v(4)->Selection = false;
    EXPECT_FALSE(PLI_Get_Selection(p));
    EXPECT_THROW(PLI_Get_Selection(nullptr), AssertionError);
}

TEST(PleatFaults, WalksThatCannotMeetTheirTargetStop)
{
    PleatRing r;
    PatternFixture& f = r.structure.pattern();
    t_Point_KIV* ailleurs = f.loosePoint(50, 50);
    // Linked to itself, this point forms a ring of its own. A walk that reaches it never runs into
    // a null link, and a walk round the outline never reaches it.
    ailleurs->Vecteur_Suivant = ailleurs;
    ailleurs->Vecteur_Precedent = ailleurs;
    // The centre is on the ring, neither base vector is: the walk from the centre
    // comes round to it.
    t_Pli* hors_anneau = r.pleat(ailleurs, f.loosePoint(60, 60), r.v(3), nullptr, nullptr, nullptr);
    expectUnexpected([&] { PLI_Get_Sens_Contour(hors_anneau, 1); });
    // The cap walk from base vector 2 never meets base vector 1.
    t_Pli* cap = r.pleat(ailleurs, r.v(2), nullptr, nullptr, nullptr, nullptr);
    expectUnexpected([&] { PLI_Est_Vecteur_Du_Capucin(r.gabarit, f.loosePoint(1, 1), cap, 1); });
    // A broken link.
    t_Pli* sain = r.pleat(r.v(6), r.v(2), r.v(4), nullptr, nullptr, nullptr);
    t_Point_KIV* suivant = r.v(5)->Vecteur_Suivant;
    // The way from centre 4 to base vector 1 at 6 goes through 5, so cutting the link after 5
    // stops the forward walk on a null pointer. The link is put back afterwards, and the same
    // pleat must then answer true again.
    r.v(5)->Vecteur_Suivant = nullptr;
    expectUnexpected([&] { PLI_Get_Sens_Contour(sain, 1); });
    r.v(5)->Vecteur_Suivant = suivant;
    EXPECT_TRUE(PLI_Get_Sens_Contour(sain, 1));
}

TEST(PleatExternalState, ASideWithoutCentreGetsOneHalfwayBetweenItsBaseVectors)
{
    for (bool cran : {false, true}) {
        SCOPED_TRACE(cran ? "notched" : "plain");
        PleatRing r;
        // Side 1 from 2 to 4 over the old centre 3; side 2 from 7 to 9 over 8.
        t_Pli* p = r.pleat(r.v(4), r.v(2), nullptr, r.v(9), r.v(7), nullptr);
        p->Cote_1.Avec_Cran = cran;
        // Only side 1 is treated: vector 3 leaves the ring and a new centre takes its place
        // between 2 and 4. One vector goes and one comes, so the ring still counts ten, and side 2
        // must remain without a centre.
        PLI_Mettre_En_Etat_Externe(p, 1, r.structure.group(), r.gabarit);
        r.structure.pattern().released(r.v(3));
        t_Point_KIV* centre = p->Cote_1.Capucin->V_Capucin;
        ASSERT_NE(centre, nullptr);
        EXPECT_EQ(r.v(2)->Vecteur_Suivant, centre);
        EXPECT_EQ(centre->Vecteur_Suivant, r.v(4));
        EXPECT_TRUE(PatternFixture::ringIsConsistent(r.gabarit));
        EXPECT_EQ(PatternFixture::ring(r.gabarit).size(), 10u);
        EXPECT_EQ(centre->x, 20.0);
        EXPECT_EQ(centre->y, 0.0);
        EXPECT_EQ(centre->Type_Vecteur, 2);
        EXPECT_EQ(centre->Caracteristique, cran ? 2 : 1);
        EXPECT_EQ(p->Cote_2.Capucin->V_Capucin, nullptr);
        // The new centre belongs to the outline; the fixture made it not.
        G_Retirer_Un_Vecteur_Contour(nullptr, r.gabarit, centre);
        Detruire_Vecteur_Objet(&centre);
        p->Cote_1.Capucin->V_Capucin = nullptr;
    }
}

TEST(PleatExternalState, ACentreOnTheStretchStays)
{
    PleatRing r;
    // Side 1 runs 2 to 5 with its centre at 3; the stretch 6 to 10 of side 2 runs
    // backwards from its centre 8.
    t_Pli* p = r.pleat(r.v(5), r.v(2), r.v(3), r.v(6), r.v(10), r.v(8));
    // The outline form treats both sides of the pleat. What lies between the base vectors goes,
    // except the centre: 4 on side 1, 7 and 9 on side 2, leaving seven of the ten vectors. The
    // existing centres are kept as the same objects and get type 2.
    PLI_Gab_Mettre_En_Etat_Externe(r.structure.group(), r.gabarit);
    for (int i : {4, 7, 9})
        r.structure.pattern().released(r.v(i));
    EXPECT_EQ(PatternFixture::ring(r.gabarit),
              (std::vector<t_Point_KIV*>{r.v(1), r.v(2), r.v(3), r.v(5), r.v(6), r.v(8), r.v(10)}));
    EXPECT_TRUE(PatternFixture::ringIsConsistent(r.gabarit));
    EXPECT_EQ(p->Cote_1.Capucin->V_Capucin, r.v(3));
    EXPECT_EQ(r.v(3)->Type_Vecteur, 2);
    EXPECT_EQ(r.v(8)->Type_Vecteur, 2);
    EXPECT_EQ(r.v(3)->x, 20.0);
    EXPECT_THROW(PLI_Gab_Mettre_En_Etat_Externe(nullptr, r.gabarit), AssertionError);
    EXPECT_THROW(PLI_Gr_Mettre_En_Etat_Externe(nullptr), AssertionError);
}

TEST(PleatExternalState, EveryOutlineOfTheGroupAndTheRefusals)
{
    PleatRing r;
    t_Pli* p = r.pleat(r.v(4), r.v(2), nullptr, r.v(9), r.v(7), nullptr);
    PLI_Gr_Mettre_En_Etat_Externe(r.structure.group());
    for (int i : {3, 8})
        r.structure.pattern().released(r.v(i));
    std::vector<t_Point_KIV*> anneau = PatternFixture::ring(r.gabarit);
    ASSERT_EQ(anneau.size(), 10u);
    for (short cote = 1; cote <= 2; ++cote) {
        t_Point_KIV* centre = (cote == 1 ? p->Cote_1 : p->Cote_2).Capucin->V_Capucin;
        ASSERT_NE(centre, nullptr);
        // The ring list starts at vector 1, so index 2 is the place vector 3 had and index 7 that
        // of vector 8. Each new centre must stand exactly there.
        EXPECT_EQ(centre, anneau[cote == 1 ? 2 : 7]);
        G_Retirer_Un_Vecteur_Contour(nullptr, r.gabarit, centre);
        Detruire_Vecteur_Objet(&centre);
    }

    // A side without base vectors, and a stretch whose end is not on the ring:
    // refused before anything changes.
    std::vector<t_Point_KIV*> const avant = PatternFixture::ring(r.gabarit);
    t_Pli* incomplet = r.pleat(r.v(6), nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_THROW(PLI_Mettre_En_Etat_Externe(incomplet, 1, r.structure.group(), r.gabarit), AssertionError);
    t_Pli* hors = r.pleat(r.structure.pattern().loosePoint(1, 1), r.v(5), nullptr, nullptr, nullptr, nullptr);
    // Any exception type is accepted here; what matters is that the ring stays as it was and the
    // pleat gets no centre.
    EXPECT_ANY_THROW(PLI_Mettre_En_Etat_Externe(hors, 1, r.structure.group(), r.gabarit));
    EXPECT_EQ(PatternFixture::ring(r.gabarit), avant);
    EXPECT_EQ(hors->Cote_1.Capucin->V_Capucin, nullptr);
}
