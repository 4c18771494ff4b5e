// Seam upkeep: internal vectors against the outline, the contour vector a direction
// meets, the repair of reversed sewing segments, neighbours, lengths, the point at a
// distance along a seam, state, contour direction and the transforms.

#include "Laybook/pattern/seams/Couture.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/pattern/groups/Groupe_Objet.h"
#include "Laybook/pattern/links/Lien_Objet.h"
#include "Laybook/pattern/outlines/Courbe_Objet.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "Laybook/pattern/seams/Coin_Couture.h"
#include "tests/Laybook/LaybookTestSupport.h"
#include "tests/Laybook/PatternFixtures.h"
#include "tests/Laybook/pattern/seams/SewnOutlineFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using KivSystem::AssertionError;
using KivSystem::FatalError;
using LaybookTest::nestOfBreaks;
using LaybookTest::PatternFixture;
using LaybookTest::thrownText;
using LaybookTest::WorkCurve;
using SeamTest::SewnOutline;

namespace {

// Tolerance for coordinates and gradings that come out of an intersection, an interpolation or a
// rotation. Results that are copied or exchanged unchanged are compared exactly instead, and the
// point found on a divided curve gets a wider 1e-6.
constexpr double kEps = 1e-9;

// The texts are compared whole, together with the exception type. In these tests kInvalid comes
// with AssertionError, for a broken precondition, while kUnexpected and kGetVector come with
// FatalError.
std::string const kInvalid = "Invalid Operation";
std::string const kUnexpected = "Unexpected error.";
std::string const kGetVector = "Get vector error.";

// A 10 x 10 square, anticlockwise: (0,0) (10,0) (10,10) (0,10).
std::unique_ptr<SewnOutline> square()
{
    // The tests address the corners by this order: at(0) is (0,0), at(1) is (10,0), at(2) is
    // (10,10) and at(3) is (0,10). Changing the order would change which edge each seam lies on.
    return std::make_unique<SewnOutline>(std::initializer_list<t_Point2D>{{0, 0}, {10, 0}, {10, 10}, {0, 10}});
}

// Two seams along the bottom and the right of the square; the end of the first is
// the start of the second.
struct SharedEnd
{
    // Members are initialised in the order of their declaration, not of this list. The outline
    // must exist before the internal vectors are made on it, and the vectors before the seams that
    // take them, so the fields below have to keep their order.
    SharedEnd()
        : s(square()),
          a(s->internal(1, 1)),
          partage(s->internal(9, 1)),
          c(s->internal(9, 9)),
          premiere(s->seam(s->at(0), s->at(1), a, partage)),
          seconde(s->seam(s->at(1), s->at(2), partage, c))
    {
    }
    std::unique_ptr<SewnOutline> s;
    t_Point_KIV* a;
    // This one vector is passed both as the end of premiere and as the start of seconde. The
    // lookups through internal vectors compare on that sharing, so two separate vectors at (9,1)
    // would not stand in for it.
    t_Point_KIV* partage;
    t_Point_KIV* c;
    t_Couture* premiere;
    t_Couture* seconde;
};

// Copies the list into a vector so that one comparison checks content, order and count together.
// The walk stops after 100 entries, so a list linked into a circle gives a failed comparison and
// not an endless loop.
std::vector<t_Point_KIV*> points(t_NIntListe<t_Point_KIV*> const& liste)
{
    std::vector<t_Point_KIV*> out;
    for (t_Elem<t_Point_KIV*>* e = liste.Get_Premier_Elem(); e != nullptr && out.size() < 100; e = e->Suivant)
        out.push_back(e->Valeur);
    return out;
}

} // namespace

// ---------------------------------------------------------------------------------
// Internal vectors read from old records.

TEST(SeamUpkeep, ANewInternalVectorBecomesTheVectorAlreadyAtItsPosition)
{
    // The rows fix the order of the search: an internal point at the position comes first, then a
    // contour vector unless the contour is excluded, and if neither is found the new vector itself
    // is added to the outline.
    struct Row
    {
        char const* name;
        t_Point2D position;
        // True leaves contour vectors out of the search. It has no effect on internal points, as
        // the second row shows.
        bool horsContour;
        // 'i' the existing internal point, 'c' the contour vector, 'n' itself, made internal
        char attendu;
    };
    Row const rows[] = {
        {"an internal point is there", {5, 5}, false, 'i'},
        {"an internal point wins even with the contour excluded", {5, 5}, true, 'i'},
        {"on a contour vector", {10, 0}, false, 'c'},
        {"on a contour vector, contour excluded", {10, 0}, true, 'n'},
        {"nowhere", {3, 4}, false, 'n'},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        // A new square for each row, because the 'n' rows add an internal point and the counts
        // below would otherwise carry over.
        std::unique_ptr<SewnOutline> s = square();
        t_Point_KIV* existant = s->internal(5, 5);
        t_Point_KIV* lu = Nouveau_Vecteur_Objet();
        *lu = row.position;
        // The function may replace the pointer it is given through the address. A second variable
        // keeps lu as the original address, which the default case compares with.
        t_Point_KIV* handle = lu;
        Gestion_Vecteur_Interne_Couture(s->gabarit, &handle, row.horsContour);
        switch (row.attendu) {
        case 'i':
            EXPECT_EQ(handle, existant);
            // The count of 1 is the point made by internal(5, 5); the vector read from the record
            // was replaced, not added beside it.
            EXPECT_EQ(s->gabarit->Get_Nb_Points_Internes(), 1);
            break;
        case 'c':
            EXPECT_EQ(handle, s->at(1));
            EXPECT_EQ(s->gabarit->Get_Nb_Points_Internes(), 1);
            break;
        default:
            EXPECT_EQ(handle, lu);
            EXPECT_TRUE(s->gabarit->Est_Vecteur_Interne(lu));
            // One for the existing point at (5,5) and one for lu, which has now become internal.
            EXPECT_EQ(s->gabarit->Get_Nb_Points_Internes(), 2);
        }
    }
    EXPECT_EQ(thrownText<AssertionError>([] { Gestion_Vecteur_Interne_Couture(nullptr, nullptr, false); }), kInvalid);
}

// The lookup returns how many seam sides use the vector and describes up to two of them by rank
// and side. Ranks count from 1 in the order the seams were made.
TEST(SeamUpkeep, AVectorSharedByTwoSeamSidesIsFoundOnBoth)
{
    SharedEnd f;
    SewnOutline* s = f.s.get();
    t_Point_KIV* partage = f.partage;
    t_Couture* premiere = f.premiere;
    t_Couture* seconde = f.seconde;

    // The outputs start at values the function is not expected to return, so the checks on 0 and
    // e_Cote_Couture_Aucun below prove that they are written even when nothing is found.
    short r1 = 7, r2 = 7;
    e_Cote_Couture c1 = e_Cote_Couture_Fin, c2 = e_Cote_Couture_Fin;
    // partage ends seam 1 and starts seam 2, so the first pair reads 1 and Arrivee and the second
    // 2 and Depart.
    EXPECT_EQ(COU_Est_Vecteur_Interne(s->gabarit, partage, &r1, &r2, &c1, &c2), 2);
    EXPECT_EQ(r1, 1);
    EXPECT_EQ(c1, e_Cote_Couture_Arrivee);
    EXPECT_EQ(r2, 2);
    EXPECT_EQ(c2, e_Cote_Couture_Depart);
    // The side named is the one of the seam passed in. The start of seconde is the end of
    // premiere, so each seam finds the other from its own side of the shared vector.
    EXPECT_EQ(COU_Avoir_Couture_Adjacente_Selon_V_Interne(s->gabarit, seconde, e_Cote_Couture_Depart), premiere);
    EXPECT_EQ(COU_Avoir_Couture_Adjacente_Selon_V_Interne(s->gabarit, premiere, e_Cote_Couture_Arrivee), seconde);

    r1 = r2 = 7;
    c1 = c2 = e_Cote_Couture_Fin;
    EXPECT_EQ(COU_Est_Vecteur_Interne(s->gabarit, s->at(3), &r1, &r2, &c1, &c2), 0) << "a contour vector only";
    EXPECT_EQ(r1, 0);
    EXPECT_EQ(r2, 0);
    EXPECT_EQ(c1, e_Cote_Couture_Aucun);
    EXPECT_EQ(c2, e_Cote_Couture_Aucun);

    // A vector used by one side fills the first pair, and the rank of the second is 0.
    EXPECT_EQ(COU_Est_Vecteur_Interne(s->gabarit, f.a, &r1, &r2, &c1, &c2), 1);
    EXPECT_EQ(r1, 1);
    EXPECT_EQ(c1, e_Cote_Couture_Depart);
    EXPECT_EQ(r2, 0);

    // A reference of a dart or pleat names two seam sides at most.
    s->seam(s->at(2), s->at(3), partage, f.c);
    // With the third seam, partage is on three sides: the end of the first, the start of the
    // second and the start of the third. Two pairs of outputs cannot describe that, so the call
    // throws and does not drop one.
    EXPECT_EQ(thrownText<FatalError>([&] { COU_Est_Vecteur_Interne(s->gabarit, partage, &r1, &r2, &c1, &c2); }),
              kGetVector);
    EXPECT_EQ(thrownText<AssertionError>([&] { COU_Est_Vecteur_Interne(s->gabarit, partage, nullptr, &r2, &c1, &c2); }),
              kInvalid);
}

TEST(SeamUpkeep, TheInternalVectorByRankIsTheReaderOfTheVectorReference)
{
    SharedEnd f;
    SewnOutline* s = f.s.get();
    // Rank 2 is seconde, whose segment runs from partage to c.
    EXPECT_EQ(COU_Avoir_Vecteur_Interne_Selon_Index(s->gabarit, 2, e_Cote_Couture_Depart), f.partage);
    EXPECT_EQ(COU_Avoir_Vecteur_Interne_Selon_Index(s->gabarit, 2, e_Cote_Couture_Arrivee), f.c);
    // With two seams the valid ranks are 1 and 2. Zero, a negative rank and one past the last are
    // all refused as a broken precondition.
    for (short rang : {short(0), short(-1), short(3)}) {
        SCOPED_TRACE(rang);
        EXPECT_EQ(thrownText<AssertionError>(
                      [&] { COU_Avoir_Vecteur_Interne_Selon_Index(s->gabarit, rang, e_Cote_Couture_Depart); }),
                  kInvalid);
    }
    // The rank is valid here but the side is neither start nor end, which is reported as a
    // FatalError and not as an assertion.
    EXPECT_EQ(thrownText<FatalError>([&] { COU_Avoir_Vecteur_Interne_Selon_Index(s->gabarit, 1, e_Cote_Couture_Fin); }),
              kGetVector);
}

TEST(SeamUpkeep, AllInternalVectorsOfASeamComeEndsFirstThenTheCurve)
{
    std::unique_ptr<SewnOutline> s = square();
    t_Point_KIV* a = s->internal(1, 1);
    t_Point_KIV* b = s->internal(9, 1);
    t_Couture* couture = s->seam(s->at(0), s->at(1), a, b);

    // A straight segment has no vectors besides its two ends, given in the order V1, V2.
    t_NIntListe<t_Point_KIV*> droite;
    COU_Avoir_Tous_Points_Internes(couture, &droite);
    EXPECT_EQ(points(droite), (std::vector<t_Point_KIV*>{a, b}));

    Courbe_Objet* courbe = SewnOutline::curveSegment(couture, {5, 3});
    // A second, empty list, so that the result for the curve is not mixed with the one for the
    // straight segment.
    t_NIntListe<t_Point_KIV*> courbee;
    COU_Avoir_Tous_Points_Internes(couture, &courbee);
    // The expected order is both ends, the control vector, then the inner vectors 1 to 8, which
    // makes 2 + 1 + 8 = 11. Entries 0 and 9 of the curve are the segment's ends themselves and
    // must not appear twice.
    std::vector<t_Point_KIV*> attendu{a, b, courbe->Vecteur_Ctl};
    for (int i = 1; i <= 8; ++i)
        attendu.push_back(courbe->Vecteurs[i]);
    EXPECT_EQ(points(courbee), attendu);
    EXPECT_EQ(thrownText<AssertionError>([&] { COU_Avoir_Tous_Points_Internes(couture, nullptr); }), kInvalid);
}

// ---------------------------------------------------------------------------------
// The contour vector where a direction from a point meets the contour.

namespace {

struct Probe
{
    t_Point2D origine;
    // Its length counts as well as its heading, since it sets how far the probe reaches: 400 times
    // the direction, so (0, -0.1) reaches 40 downwards.
    t_Point2D direction;
};

// Walks the square forward from (0,10) to (10,10): the edges (0,10)-(0,0), (0,0)-(10,0)
// and (10,0)-(10,10) are tried in that order.
bool probe(SewnOutline& s, Probe const& p, t_Gradation const* nid, t_Point_KIV** resultat, t_Point_KIV* debut,
           t_Point_KIV* arret)
{
    // The origin is a temporary vector that never joins the contour; it is released when the
    // helper returns, so a result must not refer to it.
    std::unique_ptr<t_Point_KIV> origine(Nouveau_Vecteur_Objet());
    *origine = p.origine;
    return COU_Construire_Vecteur_Contour_Selon_Direction(s.gabarit, origine.get(), &p.direction, debut, arret, true,
                                                          nid, resultat);
}

} // namespace

// The probe goes from (5,5) straight down for 40 and meets the bottom edge at (5,0). The left edge
// is tried first but runs parallel to the probe, so the walk goes on to the bottom one.
TEST(SeamUpkeep, AProbeAcrossAStraightEdgeInsertsOneGradedVector)
{
    std::unique_ptr<SewnOutline> s = square();
    // The two ends get different gradings so that the value interpolated for the new vector can be
    // told from a copy of either one.
    s->at(0)->Gradation.Evolutions[0] = t_Point2D(0, 0);
    s->at(1)->Gradation.Evolutions[0] = t_Point2D(2, 0);
    t_Point_KIV* resultat = nullptr;
    ASSERT_TRUE(probe(*s, {{5, 5}, {0, -0.1}}, nullptr, &resultat, s->at(3), s->at(2)));

    ASSERT_NE(resultat, nullptr);
    EXPECT_NEAR(resultat->x, 5.0, kEps);
    EXPECT_NEAR(resultat->y, 0.0, kEps);
    std::vector<t_Point_KIV*> const anneau = s->ring();
    // The four corners plus the inserted vector.
    ASSERT_EQ(anneau.size(), 5u);
    EXPECT_EQ(anneau[1], resultat) << "between the ends of the edge crossed";
    EXPECT_EQ(resultat->Type_Vecteur, 2);
    EXPECT_EQ(resultat->Caracteristique, 1);
    EXPECT_EQ(resultat->Punch, nullptr);
    EXPECT_FALSE(resultat->Flag);
    // Halfway along the edge, halfway between the ends' gradings.
    EXPECT_NEAR(resultat->Gradation.Evolutions[0].x, 1.0, kEps);
}

TEST(SeamUpkeep, AProbeFindsWhatLiesWithinItsReachOnly)
{
    // Each row gives a probe, whether it finds something, and the number of contour vectors
    // afterwards: 4 when nothing was inserted, 5 when the edge was divided.
    struct Row
    {
        char const* name;
        Probe p;
        bool trouve;
        std::size_t anneau;
    };
    // From (5,5) the edge y = 0 lies 5 away: 400 x 0.012 = 4.8 falls short, 400 x 0.013 = 5.2 reaches.
    Row const rows[] = {
        {"short of the edge", {{5, 5}, {0, -0.012}}, false, 4},
        {"just reaching the edge", {{5, 5}, {0, -0.013}}, true, 5},
        {"a zero direction has no probe", {{5, 5}, {0, 0}}, false, 4},
        {"the start vector lies inside the probe", {{5, 5}, {-0.1, 0.1}}, false, 4},
        {"the stop vector lies inside the probe", {{5, 5}, {0.1, 0.1}}, false, 4},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<SewnOutline> s = square();
        // The result starts as a real vector and not as null, so a miss that wrote null would be
        // noticed.
        t_Point_KIV* const intact = s->at(0);
        t_Point_KIV* resultat = intact;
        EXPECT_EQ(probe(*s, row.p, nullptr, &resultat, s->at(3), s->at(2)), row.trouve);
        EXPECT_EQ(s->ring().size(), row.anneau);
        if (!row.trouve) {
            EXPECT_EQ(resultat, intact) << "no curve division failed: the result is untouched";
        }
    }
}

// When the crossing falls on an existing contour vector, that vector is the result. Inserting
// another at the same place would leave an edge of no length.
TEST(SeamUpkeep, AProbeThroughAContourVectorReturnsIt)
{
    // The extra vector at (5,0) shifts the ranks: the start (0,10) is now at(4) and the stop
    // (10,10) is at(3).
    SewnOutline s({{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}});
    t_Point_KIV* resultat = nullptr;
    std::unique_ptr<t_Point_KIV> origine(Nouveau_Vecteur_Objet());
    *origine = t_Point2D(5, 5);
    t_Point2D const vers_le_bas(0, -0.1);
    ASSERT_TRUE(COU_Construire_Vecteur_Contour_Selon_Direction(s.gabarit, origine.get(), &vers_le_bas, s.at(4), s.at(3),
                                                               true, nullptr, &resultat));
    EXPECT_EQ(resultat, s.at(1));
    EXPECT_EQ(s.ring().size(), 5u) << "nothing inserted";
}

// Where the edge crossed carries a curve, the curve is split into two and their common end becomes
// the result, with the same type and characteristic as a vector inserted on a straight edge.
TEST(SeamUpkeep, AProbeAcrossAContourCurveDividesTheCurveThere)
{
    WorkCurve work;
    t_Gradation const nest = nestOfBreaks({2, 2}, 1);
    std::unique_ptr<SewnOutline> s = square();
    // Symmetric control: the curve's inner vectors sit at x = 10 i / 9, none at x = 5.
    s->contourCurve(s->at(0), {5, -4}, s->at(1));
    t_Point_KIV* resultat = nullptr;
    // The curve stays between y = -4 and y = 0, so it lies 5 to 9 below the origin, well inside
    // the reach of 40.
    ASSERT_TRUE(probe(*s, {{5, 5}, {0, -0.1}}, &nest, &resultat, s->at(3), s->at(2)));

    ASSERT_NE(resultat, nullptr);
    EXPECT_NEAR(resultat->x, 5.0, 1e-6);
    EXPECT_EQ(resultat->Type_Vecteur, 2);
    EXPECT_EQ(resultat->Caracteristique, 1);
    // The outline's curves are chained through Courbe_Suivante. There was one before the probe,
    // and there must be exactly two after it.
    Courbe_Objet* premiere = s->gabarit->Premiere_Courbe;
    ASSERT_NE(premiere, nullptr);
    ASSERT_NE(premiere->Courbe_Suivante, nullptr) << "two halves";
    EXPECT_EQ(premiere->Courbe_Suivante->Courbe_Suivante, nullptr);
    std::vector<t_Point_KIV*> const anneau = s->ring();
    EXPECT_NE(std::find(anneau.begin(), anneau.end(), resultat), anneau.end()) << "the new end is on the contour";
    // The division vector is the last of the ten vectors of whichever half ends there. Either half
    // may come first in the chain, so both are accepted.
    EXPECT_TRUE(premiere->Vecteurs[9] == resultat || premiere->Courbe_Suivante->Vecteurs[9] == resultat);
}

// A failed division reports false and sets the result to null, unlike a probe that meets nothing,
// which leaves the result as it was. Callers have to go by the return value in both cases.
TEST(SeamUpkeep, ADivisionOffTheCurveClearsTheResult)
{
    WorkCurve work;
    t_Gradation const nest = nestOfBreaks({2, 2}, 1);
    std::unique_ptr<SewnOutline> s = square();
    Courbe_Objet* courbe = s->contourCurve(s->at(0), {5, -4}, s->at(1));
    // The curve lies at or below y = 0, so (5,8) cannot be on it.
    t_Point_KIV* loin = s->loose(5, 8);
    t_Point_KIV* resultat = loin;
    EXPECT_FALSE(COU_Diviser_Courbe(s->gabarit, courbe, loin, &nest, &resultat));
    EXPECT_EQ(resultat, nullptr);
    // The curve list still holds the same single curve, so the failure left no half behind.
    EXPECT_EQ(s->gabarit->Premiere_Courbe, courbe);
    EXPECT_EQ(courbe->Courbe_Suivante, nullptr);
}

// Faults: a walk that never meets its stop vector once went round for ever.
TEST(SeamUpkeep, AProbeWalkEndsAfterOneTurnOfTheContour)
{
    std::unique_ptr<SewnOutline> s = square();
    // This vector is not on the contour, so the walk can never arrive at it.
    t_Point_KIV* ailleurs = s->loose(50, 50);
    t_Point_KIV* resultat = nullptr;
    // The probe reaches 400 x 0.001 = 0.4 from (5,5) and meets no edge. Nothing found can end the
    // walk early, so it is the check on a full turn that stops it.
    EXPECT_EQ(thrownText<FatalError>([&] {
                  probe(*s, {{5, 5}, {0, -0.001}}, nullptr, &resultat, s->at(3), ailleurs);
              }),
              kUnexpected);
    EXPECT_EQ(s->ring().size(), 4u);
    EXPECT_EQ(resultat, nullptr);

    // A ring broken into a loop that never comes back to the start.
    s->at(2)->Vecteur_Suivant = s->at(1);
    // The walk goes at(0), at(1), at(2), at(1) and so on, and sees neither the stop at(3) nor the
    // start again. Waiting for the start to come round would therefore not be enough to end it.
    EXPECT_EQ(thrownText<FatalError>([&] {
                  probe(*s, {{5, 5}, {0, -0.001}}, nullptr, &resultat, s->at(0), s->at(3));
              }),
              kUnexpected);
    // The ring is closed again so that the next case breaks one link and no other.
    s->at(2)->Vecteur_Suivant = s->at(3);

    // A missing link is the neighbour lookup's broken precondition.
    s->at(1)->Vecteur_Suivant = nullptr;
    EXPECT_EQ(thrownText<AssertionError>([&] {
                  probe(*s, {{5, 5}, {0, -0.001}}, nullptr, &resultat, s->at(0), s->at(3));
              }),
              kInvalid);
    s->at(1)->Vecteur_Suivant = s->at(2);
}

// The two vectors named must be joined by an edge, in either order. This is checked before any
// link is changed, so a refusal leaves the ring as it was.
TEST(SeamUpkeep, InsertingAContourVectorNeedsTwoNeighbours)
{
    std::unique_ptr<SewnOutline> s = square();
    // The same vector serves both calls: the refused one does not link it, so it can still be
    // inserted by the second.
    t_Point_KIV* nouveau = Nouveau_Vecteur_Objet();
    *nouveau = t_Point2D(10, 5);
    // Not neighbours: refused, and the contour is as it was.
    EXPECT_EQ(thrownText<FatalError>(
                  [&] { COU_Ajouter_Vecteur_Contour_Entre(s->gabarit, nouveau, s->at(0), s->at(2), true, nullptr); }),
              "Add vector margin fail.");
    EXPECT_EQ(s->ring().size(), 4u);
    // Given in the walking order or against it, the vector goes between the two.
    COU_Ajouter_Vecteur_Contour_Entre(s->gabarit, nouveau, s->at(2), s->at(1), false, nullptr);
    std::vector<t_Point_KIV*> const anneau = s->ring();
    ASSERT_EQ(anneau.size(), 5u);
    // The edge from at(1) to at(2) runs from (10,0) to (10,10), so the vector at (10,5) takes
    // place 2 although its neighbours were given as at(2), at(1).
    EXPECT_EQ(anneau[2], nouveau);
    EXPECT_EQ(thrownText<AssertionError>(
                  [&] { COU_Ajouter_Vecteur_Contour_Entre(s->gabarit, nullptr, s->at(0), s->at(1), true, nullptr); }),
              kInvalid);
}

// ---------------------------------------------------------------------------------
// Repair of reversed sewing segments.

TEST(SeamUpkeep, ReversedSegmentsAreTurnedRound)
{
    // The seam tested runs from (0,0) to (10,0). In the mixed rows both internal vectors lie by
    // its start: (2,1) is about 2.24 from (0,0) and 8.06 from (10,0). There the neighbour decides:
    // the order stays without one, or when it ends at (1,1), and is exchanged when it ends at
    // (1,2).
    struct Row
    {
        char const* name;
        t_Point2D i1;
        t_Point2D i2;
        // The neighbour that ends where the seam starts, in order, with its end at:
        bool voisine;
        // Read only when voisine is true; the rows without a neighbour leave it empty.
        t_Point2D fin_voisine;
        bool echange;
    };
    Row const rows[] = {
        {"in order", {1, 1}, {9, 1}, false, {}, false},
        {"reversed", {9, 1}, {1, 1}, false, {}, true},
        {"mixed, no neighbour", {1, 1}, {2, 1}, false, {}, false},
        {"mixed, neighbour shares the start", {1, 1}, {2, 1}, true, {1, 1}, false},
        {"mixed, neighbour ends elsewhere", {1, 1}, {2, 1}, true, {1, 2}, true},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<SewnOutline> s = square();
        t_Point_KIV* i1 = s->internal(row.i1.x, row.i1.y);
        t_Point_KIV* i2 = s->internal(row.i2.x, row.i2.y);
        // The neighbour lies on the left edge from (0,10) to (0,0), so its end and the start of
        // the tested seam share the boundary vector at(0).
        if (row.voisine)
            s->seam(s->at(3), s->at(0), s->internal(1, 9), s->internal(row.fin_voisine.x, row.fin_voisine.y));
        t_Couture* couture = s->seam(s->at(0), s->at(1), i1, i2);
        COU_Reparer_Segments_Internes_Inverses(s->gabarit);
        // The repair exchanges the pointers V1 and V2, so identity is compared and not position.
        EXPECT_EQ(couture->Segment_Interne->V1, row.echange ? i2 : i1);
        EXPECT_EQ(couture->Segment_Interne->V2, row.echange ? i1 : i2);
    }
}

// The ends of a curved segment are held twice, as V1 and V2 and as entries 0 and 9 of its curve.
// Both have to be exchanged together, or the curve would start at the vector where its segment
// ends.
TEST(SeamUpkeep, TurningACurvedSegmentRoundTakesTheCurveEndsAlong)
{
    std::unique_ptr<SewnOutline> s = square();
    t_Point_KIV* i1 = s->internal(9, 1);
    t_Point_KIV* i2 = s->internal(1, 1);
    t_Couture* couture = s->seam(s->at(0), s->at(1), i1, i2);
    Courbe_Objet* courbe = SewnOutline::curveSegment(couture, {5, 3});
    t_Point_KIV* interne_2 = courbe->Vecteurs[1];
    COU_Reparer_Segments_Internes_Inverses(s->gabarit);
    EXPECT_EQ(couture->Segment_Interne->V1, i2);
    EXPECT_EQ(courbe->Vecteurs[0], i2);
    EXPECT_EQ(courbe->Vecteurs[9], i1);
    EXPECT_EQ(courbe->Vecteurs[1], interne_2) << "inner vectors keep their order";
}

// An end may be null while a seam is being built. The repair and the lookup by position both need
// the two ends and throw before reading through a null one.
TEST(SeamUpkeep, ASeamWithAnUnsetEndIsRefusedNotRead)
{
    std::unique_ptr<SewnOutline> s = square();
    t_Couture* couture = s->seam(s->at(0), s->at(1), s->internal(1, 1), nullptr);
    EXPECT_EQ(thrownText<AssertionError>([&] { COU_Reparer_Segments_Internes_Inverses(s->gabarit); }), kInvalid);
    EXPECT_EQ(thrownText<AssertionError>([&] { COU_Avoir_Vecteur_Frontiere_Equivalent(couture, t_Point2D(1, 1)); }),
              kInvalid);
}

// ---------------------------------------------------------------------------------
// Neighbours and equivalents.

TEST(SeamUpkeep, NeighboursMeetAtBoundaryVectorsAndCorners)
{
    std::unique_ptr<SewnOutline> s = square();
    t_Couture* bas = s->seam(s->at(0), s->at(1), s->internal(1, 1), s->internal(9, 1));
    // The segment starts at (9,1.5) while the bottom one ends at (9,1). The seams thus meet at
    // at(1) on the contour but not through their internal vectors.
    t_Couture* droite = s->seam(s->at(1), s->at(2), s->internal(9, 1.5), s->internal(9, 9));
    // The side names the end of the seam being looked for: Depart asks for the seam that starts at
    // the vector, Arrivee for the one that ends there.
    EXPECT_EQ(COU_Avoir_Couture_Selon_V_Frontiere(s->gabarit, s->at(1), e_Cote_Couture_Depart), droite);
    EXPECT_EQ(COU_Avoir_Couture_Selon_V_Frontiere(s->gabarit, s->at(1), e_Cote_Couture_Arrivee), bas);
    EXPECT_EQ(COU_Avoir_Couture_Selon_V_Frontiere(s->gabarit, s->at(3), e_Cote_Couture_Depart), nullptr);
    // Here the side belongs to the seam passed in. The neighbour at the start of droite is the
    // seam that ends there, which is bas.
    EXPECT_EQ(COU_Avoir_Couture_Adjacente_Selon_V_Frontiere(s->gabarit, droite, e_Cote_Couture_Depart), bas);
    EXPECT_EQ(COU_Avoir_Couture_Adjacente_Selon_V_Frontiere(s->gabarit, bas, e_Cote_Couture_Arrivee), droite);
    EXPECT_EQ(COU_Avoir_Couture_Adjacente_Selon_V_Frontiere(s->gabarit, bas, e_Cote_Couture_Depart), nullptr);
    // The segments do not share their end: no neighbour through the internal vectors.
    EXPECT_EQ(COU_Avoir_Couture_Adjacente_Selon_V_Interne(s->gabarit, droite, e_Cote_Couture_Depart), nullptr);

    EXPECT_EQ(COU_Avoir_Couture_Adjacente_Selon_Coin_Couture(s->gabarit, droite, e_Cote_Couture_Depart), nullptr)
        << "no corner";
    // The corner links the end of bas to the start of droite, so the lookup works from both sides
    // once it exists, though the segments still do not touch.
    s->corner(bas, droite);
    EXPECT_EQ(COU_Avoir_Couture_Adjacente_Selon_Coin_Couture(s->gabarit, droite, e_Cote_Couture_Depart), bas);
    EXPECT_EQ(COU_Avoir_Couture_Adjacente_Selon_Coin_Couture(s->gabarit, bas, e_Cote_Couture_Arrivee), droite);
    EXPECT_EQ(COU_Avoir_Couture_Adjacente_Selon_Coin_Couture(s->gabarit, nullptr, e_Cote_Couture_Depart), nullptr);
}

// The match is by rank alone: the seam's place in the source list is counted and the seam at the
// same place in the target is returned. Positions are not compared, so both outlines must list
// their seams in the same order.
TEST(SeamUpkeep, TheEquivalentSeamHasTheSameRankInTheOtherOutline)
{
    // A null seam gives null before either outline is needed, since these are null too.
    EXPECT_EQ(COU_Avoir_Couture_Equivalente_Selon_Index(nullptr, nullptr, nullptr), nullptr) << "no seam";
    std::unique_ptr<SewnOutline> source = square();
    std::unique_ptr<SewnOutline> cible = square();
    source->seam(source->at(0), source->at(1), source->at(0), source->at(1));
    t_Couture* deuxieme = source->seam(source->at(1), source->at(2), source->at(1), source->at(2));
    t_Couture* un = cible->seam(cible->at(0), cible->at(1), cible->at(0), cible->at(1));
    EXPECT_EQ(COU_Avoir_Couture_Equivalente_Selon_Index(cible->gabarit, source->gabarit, deuxieme), nullptr)
        << "the target is shorter";
    t_Couture* deux = cible->seam(cible->at(1), cible->at(2), cible->at(1), cible->at(2));
    EXPECT_EQ(COU_Avoir_Couture_Equivalente_Selon_Index(cible->gabarit, source->gabarit, deuxieme), deux);
    // The seam un belongs to cible, so it has no rank in source and there is nothing to match.
    EXPECT_EQ(COU_Avoir_Couture_Equivalente_Selon_Index(cible->gabarit, source->gabarit, un), nullptr)
        << "not a seam of the outline that should hold it";
}

// An internal vector's position leads to the boundary vector on the same side of the same seam.
// One form looks at a single seam, the other at the seams of an outline.
TEST(SeamUpkeep, TheEquivalentBoundaryVectorIsFoundByTheInternalVectorsPosition)
{
    std::unique_ptr<SewnOutline> s = square();
    t_Couture* bas = s->seam(s->at(0), s->at(1), s->internal(1, 1), s->internal(9, 1));
    s->seam(s->at(1), s->at(2), s->internal(9, 1.5), s->internal(9, 9));
    EXPECT_EQ(COU_Avoir_Vecteur_Frontiere_Equivalent(bas, t_Point2D(1, 1)), s->at(0));
    // Positions are compared with a tolerance, so a difference of 0.000001 still counts as equal.
    EXPECT_EQ(COU_Avoir_Vecteur_Frontiere_Equivalent(bas, t_Point2D(9.000001, 1)), s->at(1)) << "same position";
    // A seam of the outline does have an end at (9,1.5), but not this one; the outline form on the
    // next line finds it.
    EXPECT_EQ(COU_Avoir_Vecteur_Frontiere_Equivalent(bas, t_Point2D(9, 1.5)), nullptr);
    EXPECT_EQ(COU_Avoir_Vecteur_Frontiere_Equivalent(s->gabarit, t_Point2D(9, 1.5)), s->at(1));
    EXPECT_EQ(COU_Avoir_Vecteur_Frontiere_Equivalent(s->gabarit, t_Point2D(9, 9)), s->at(2));
    EXPECT_EQ(COU_Avoir_Vecteur_Frontiere_Equivalent(s->gabarit, t_Point2D(5, 5)), nullptr);
}

// ---------------------------------------------------------------------------------
// Curves, lengths and the point at a distance.

TEST(SeamUpkeep, TheSeamsLineFollowsItsState)
{
    std::unique_ptr<SewnOutline> s = square();
    t_Couture* couture = s->seam(s->at(0), s->at(1), s->internal(1, 1), s->internal(9, 1));
    EXPECT_EQ(COU_Avoir_Courbe_Contour(couture, s->gabarit), nullptr);
    EXPECT_FALSE(COU_Est_Courbe(couture, s->gabarit));

    Courbe_Objet* contour = s->contourCurve(s->at(0), {5, -3}, s->at(1));
    EXPECT_EQ(COU_Avoir_Courbe_Contour(couture, s->gabarit), contour);
    // The boundary vectors stay exchanged for the rest of the test, so the later checks hold for
    // that order too.
    std::swap(couture->Vecteur_Frontiere_1, couture->Vecteur_Frontiere_2);
    EXPECT_EQ(COU_Avoir_Courbe_Contour(couture, s->gabarit), contour) << "either way round";
    // The segment is still straight, so the contour curve is returned in its place.
    EXPECT_EQ(COU_Avoir_Courbe_Contour_Ou_Interne(couture, s->gabarit), contour);

    // External: the sewing segment, straight, even with a contour curve between the ends.
    EXPECT_FALSE(COU_Est_Courbe(couture, s->gabarit));
    // The segment runs from (1,1) to (9,1), which is 8; the boundary vectors are 10 apart and
    // would give a different value.
    EXPECT_DOUBLE_EQ(COU_Avoir_Longueur_Couture(s->gabarit, couture), 8.0);
    EXPECT_DOUBLE_EQ(COU_Avoir_Longueur_Segment_Interne(couture), 8.0);
    // Internal: the contour curve.
    couture->Etat = e_Etat_Coutures_Interne;
    EXPECT_TRUE(COU_Est_Courbe(couture, s->gabarit));
    EXPECT_DOUBLE_EQ(COU_Avoir_Longueur_Couture(s->gabarit, couture), Get_Longueur_Courbe(contour));
    // The curve bows away from its chord of 10, so it must be longer. This tells the curve's
    // length from that of the straight edge.
    EXPECT_GT(Get_Longueur_Courbe(contour), 10.0);

    Courbe_Objet* interne = SewnOutline::curveSegment(couture, {5, 3});
    // With a curve on both lines the segment's own comes first, although the state is still
    // internal here.
    EXPECT_EQ(COU_Avoir_Courbe_Contour_Ou_Interne(couture, s->gabarit), interne);
    couture->Etat = e_Etat_Coutures_Externe;
    EXPECT_TRUE(COU_Est_Courbe(couture, s->gabarit));

    // Without a state there is no line to choose, so the question is refused and not answered with
    // false.
    couture->Etat = e_Etat_Coutures_Aucune;
    EXPECT_EQ(thrownText<FatalError>([&] { COU_Est_Courbe(couture, s->gabarit); }), kUnexpected);
}

TEST(SeamUpkeep, RedoingASeamRecomputesItsCurveOnly)
{
    std::unique_ptr<SewnOutline> s = square();
    t_Couture* couture = s->seam(s->at(0), s->at(1), s->internal(1, 1), s->internal(9, 1));
    // A straight segment has no curve to recompute, and without grading a null nest is accepted.
    COU_Refaire_Les_Objets(s->gabarit, couture, false, nullptr);
    EXPECT_EQ(thrownText<FatalError>([&] { COU_Refaire_Les_Objets(s->gabarit, couture, true, nullptr); }), kUnexpected)
        << "grading needs a nest";

    Courbe_Objet* courbe = SewnOutline::curveSegment(couture, {5, 3});
    *courbe->Vecteur_Ctl = t_Point2D(5, 7);
    // The control vector was moved from y = 3 to y = 7 and the inner vectors follow only with this
    // call. Entry 4 lies at t = 4/9, so its height becomes 1 + 2 x 20/81 x 6, about 3.96.
    COU_Refaire_Les_Objets(s->gabarit, couture, false, nullptr);
    // The middle inner vectors straddle t = 1/2: y = 2 t (1 - t) 7 + 1.
    EXPECT_NEAR(courbe->Vecteurs[4]->y, 1.0 + 2.0 * (4.0 / 9) * (5.0 / 9) * 6.0, 1e-9);
}

TEST(SeamUpkeep, APointAtADistanceAlongASeam)
{
    struct Row
    {
        char const* name;
        bool courbe;
        bool variable;
        double distance;
        // The point lies off the segment towards the inside of the outline, which is y > 0 here,
        // while the normal points the opposite way, outwards. With values 2 and 4 the constant
        // rows expect it 1 away from the segment.
        t_Point2D point;
        t_Point2D normale;
    };
    // Straight segment (0,0)-(10,0); curved segment (0,0)-(9,0) with its control on the
    // chord, so that its nine chords are 1 long. Values 2 and 4.
    Row const rows[] = {
        {"straight", false, false, 4, {4, 1}, {0, -1}},
        {"straight, variable", false, true, 4, {4, 1.2}, {0, -1}},
        {"curve, inside", true, false, 4.5, {4.5, 1}, {0, -1}},
        {"curve, past its end", true, false, 12, {12, 1}, {0, -1}},
        {"curve, before its start", true, false, -2, {-2, 1}, {0, -1}},
        // The variable width grows with the parameter on the chord used, here 4.
        {"curve, variable, past its end", true, true, 12, {12, 12}, {0, -1}},
    };
    // A distance beyond the curve is not cut off at its ends. The first or last chord is carried
    // on in a straight line, so 12 gives x = 12 on a curve that ends at 9, and -2 gives x = -2.
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        SewnOutline s({{0, 0}, {10, 0}, {10, 10}});
        // The straight seam uses the contour vectors themselves as its ends. The curved one ends
        // at (9,0), so that its nine chords come out 1 long and a distance reads directly as x.
        t_Couture* couture = s.seam(s.at(0), s.at(1), s.at(0), row.courbe ? s.internal(9, 0) : s.at(1));
        // With the control halfway along the chord, x = 2 t (1 - t) 4.5 + 9 t t = 9 t, so equal
        // steps of t give evenly spaced vectors.
        if (row.courbe)
            SewnOutline::curveSegment(couture, {4.5, 0});
        couture->Valeur_De_Couture_1 = 2;
        couture->Valeur_De_Couture_2 = 4;
        couture->Est_Variable = row.variable;
        t_Point2D p, n;
        COU_Avoir_Point_A_Une_Distance(*s.gabarit, *couture, row.distance, p, n);
        EXPECT_NEAR(p.x, row.point.x, 1e-9);
        EXPECT_NEAR(p.y, row.point.y, 1e-9);
        EXPECT_NEAR(n.x, row.normale.x, 1e-9);
        EXPECT_NEAR(n.y, row.normale.y, 1e-9);
    }
}

// Fault: a segment without length once divided by zero.
TEST(SeamUpkeep, APointAlongASegmentWithoutLengthIsItsStart)
{
    SewnOutline s({{0, 0}, {10, 0}, {10, 10}});
    t_Point_KIV* meme = s.internal(3, 3);
    // Both ends lie at (3,3), so the segment has no direction and no normal can be derived from
    // it.
    t_Couture* couture = s.seam(s.at(0), s.at(1), meme, s.internal(3, 3));
    couture->Valeur_De_Couture_1 = 2;
    // Both widths are tried, since the variable one also needs a share of the length, which is
    // zero here.
    for (bool variable : {false, true}) {
        couture->Est_Variable = variable;
        // Both outputs start at 99 so that a call which returned without writing them would show.
        t_Point2D p(99, 99), n(99, 99);
        COU_Avoir_Point_A_Une_Distance(*s.gabarit, *couture, 4, p, n);
        EXPECT_EQ(p, t_Point2D(3, 3));
        EXPECT_EQ(n.x, 0.0);
        EXPECT_EQ(n.y, 0.0);
    }
}

// ---------------------------------------------------------------------------------
// State and contour direction.

TEST(SeamUpkeep, TheSeamStateOfAnOutlineAndAGroup)
{
    PatternFixture fixture;
    Groupe_Objet* groupe = fixture.group();
    EXPECT_EQ(COU_Gr_Avoir_Etat_Coutures(groupe), e_Etat_Coutures_Externe) << "no outline";
    EXPECT_FALSE(COU_Gr_Est_En_Interne(groupe));

    EXPECT_EQ(thrownText<AssertionError>([] { COU_Gr_Avoir_Etat_Coutures(nullptr); }), kInvalid);

    // The state of an outline is read with the seam list.
    Gabarit_Objet* gabarit = fixture.outline({{0, 0}, {1, 0}, {1, 1}});
    EXPECT_EQ(COU_Gab_Avoir_Etat_Coutures(gabarit), e_Etat_Coutures_Aucune);
    EXPECT_EQ(COU_Gr_Avoir_Etat_Coutures(groupe), e_Etat_Coutures_Aucune);
    EXPECT_EQ(groupe->Get_Etat_Coutures(), e_Etat_Coutures_Aucune);

    // These seams are local objects hooked into the outline by hand, so they must be unhooked
    // before the test ends.
    t_Couture_Std premiere;
    t_Couture_Std seconde;
    premiere.Etat = e_Etat_Coutures_Interne;
    premiere.Couture_Suivante = &seconde;
    gabarit->Premiere_Couture = &premiere;
    EXPECT_EQ(COU_Gab_Avoir_Etat_Coutures(gabarit), e_Etat_Coutures_Interne) << "the first seam's";
    // The group's own method must agree with the free function and follow the seam list as it is
    // now.
    EXPECT_EQ(groupe->Get_Etat_Coutures(), e_Etat_Coutures_Interne);
    EXPECT_TRUE(COU_Gr_Est_En_Interne(groupe));
    // The local seams are destroyed before the fixture, which was declared first. Without this
    // line the outline would keep a pointer to a seam that no longer exists.
    gabarit->Premiere_Couture = nullptr;
    premiere.Couture_Suivante = nullptr;
}

// Sens_Contour is 0 until first asked for, then 1 for a clockwise contour and 2 for an
// anticlockwise one.
TEST(SeamUpkeep, TheContourDirectionIsComputedOnceAndCached)
{
    SewnOutline horaire({{0, 0}, {0, 10}, {10, 10}, {10, 0}});
    EXPECT_EQ(horaire.gabarit->Sens_Contour, 0);
    EXPECT_TRUE(COU_Avoir_Sens_Contour(horaire.gabarit, e_Cote_Couture_Depart));
    EXPECT_EQ(horaire.gabarit->Sens_Contour, 1);
    // The arrival side gives the opposite answer to the departure side, and no side gives false
    // whatever the direction.
    EXPECT_FALSE(COU_Avoir_Sens_Contour(horaire.gabarit, e_Cote_Couture_Arrivee));
    EXPECT_FALSE(COU_Avoir_Sens_Contour(horaire.gabarit, e_Cote_Couture_Aucun));

    std::unique_ptr<SewnOutline> anti = square();
    EXPECT_FALSE(COU_Avoir_Sens_Contour(anti->gabarit, e_Cote_Couture_Depart));
    EXPECT_EQ(anti->gabarit->Sens_Contour, 2);
    EXPECT_TRUE(COU_Avoir_Sens_Contour(anti->gabarit, e_Cote_Couture_Arrivee));

    // A cached direction is trusted, not recomputed.
    horaire.gabarit->Sens_Contour = 2;
    // The contour is still clockwise, but the stored 2 is answered. Code that reverses a contour
    // must therefore update or clear this field.
    EXPECT_FALSE(COU_Avoir_Sens_Contour(horaire.gabarit, e_Cote_Couture_Depart));
}

// ---------------------------------------------------------------------------------
// Transforms.

TEST(SeamUpkeep, TransformsMoveOnlyTheControlVectorOfACurvedSegment)
{
    std::unique_ptr<SewnOutline> s = square();
    t_Point_KIV* i1 = s->internal(1, 1);
    t_Point_KIV* i2 = s->internal(9, 1);
    t_Couture* couture = s->seam(s->at(0), s->at(1), i1, i2);

    // A straight segment has nothing of its own to move.
    t_Point2D const pas(1, 2);
    COU_Translation(couture, &pas);
    COU_Rotation(couture, 1.0, 0.0, t_Point2D(0, 0));
    COU_Symetrie_X(couture);
    EXPECT_EQ(*i1, t_Point2D(1, 1));
    EXPECT_EQ(thrownText<AssertionError>([&] { COU_Translation(couture, nullptr); }), kInvalid);

    Courbe_Objet* courbe = SewnOutline::curveSegment(couture, {5, 3});
    t_Point_KIV* ctl = courbe->Vecteur_Ctl;
    // The grading is an offset, not a position: it turns and mirrors with the curve but is not
    // shifted by a translation or by the centre of a rotation.
    ctl->Gradation.Evolutions[0] = t_Point2D(1, 0);
    ctl->Direction_Notch_Y = 0.5f;

    COU_Translation(couture, &pas);
    EXPECT_EQ(*ctl, t_Point2D(6, 5));
    EXPECT_EQ(*i1, t_Point2D(1, 1)) << "the outline moves its own vectors";

    // A quarter turn about (6,0): sine 1, cosine 0.
    COU_Rotation(couture, 1.0, 0.0, t_Point2D(6, 0));
    // The control stands at (6,5), which is (0,5) from the centre. The quarter turn makes that
    // (-5,0), hence (1,0). The grading (1,0) becomes (0,1) without the centre being added.
    EXPECT_NEAR(ctl->x, 1.0, kEps);
    EXPECT_NEAR(ctl->y, 0.0, kEps);
    EXPECT_NEAR(ctl->Gradation.Evolutions[0].x, 0.0, kEps);
    EXPECT_NEAR(ctl->Gradation.Evolutions[0].y, 1.0, kEps);

    // The mirror changes the sign of y in the position, the grading and the notch direction. The
    // control is at y = 0 at this point, so its own change is shown by the second mirror, from
    // (2,3) to (2,-3).
    COU_Symetrie_X(couture);
    EXPECT_NEAR(ctl->y, 0.0, kEps);
    EXPECT_NEAR(ctl->Gradation.Evolutions[0].y, -1.0, kEps);
    EXPECT_FLOAT_EQ(ctl->Direction_Notch_Y, -0.5f);
    *ctl = t_Point2D(2, 3);
    COU_Symetrie_X(couture);
    EXPECT_EQ(*ctl, t_Point2D(2, -3));
    // After every transform above the other end of the segment is still where it was made.
    EXPECT_EQ(*i2, t_Point2D(9, 1));

    EXPECT_EQ(thrownText<AssertionError>([] { COU_Rotation(nullptr, 0, 1, t_Point2D()); }), kInvalid);
    EXPECT_EQ(thrownText<AssertionError>([] { COU_Symetrie_X(nullptr); }), kInvalid);
}

TEST(SeamUpkeep, OnlyEqualFactorsScaleTheAllowances)
{
    struct Row
    {
        // The two factors, then the two allowances expected from starting values of 2 and 3.
        double sx, sy, v1, v2;
    };
    // An allowance is a single width, so unequal factors give no one value to scale it by and
    // leave it alone. Factors 0.000001 apart still count as equal and double 2 and 3 to 4 and 6;
    // factors 0.0001 apart do not.
    Row const rows[] = {{2, 2, 4, 6}, {2, 3, 2, 3}, {2, 2.000001, 4, 6}, {2, 2.0001, 2, 3}};
    for (Row const& row : rows) {
        SCOPED_TRACE(testing::Message() << row.sx << " x " << row.sy);
        t_Couture_Std couture;
        couture.Valeur_De_Couture_1 = 2;
        couture.Valeur_De_Couture_2 = 3;
        couture.Scale(row.sx, row.sy);
        EXPECT_DOUBLE_EQ(couture.Valeur_De_Couture_1, row.v1);
        EXPECT_DOUBLE_EQ(couture.Valeur_De_Couture_2, row.v2);
    }
}

// A mirror reverses the turning direction of the contour, so what was the start of a seam becomes
// its end. Everything kept per side has to change over together: boundary vectors, values, notch
// flags, segment ends and the ends of the curve.
TEST(SeamUpkeep, AfterAMirrorTheSidesExchangeTheirRoles)
{
    std::unique_ptr<SewnOutline> s = square();
    t_Point_KIV* i1 = s->internal(1, 1);
    t_Point_KIV* i2 = s->internal(9, 1);
    t_Couture* couture = s->seam(s->at(0), s->at(1), i1, i2);
    Courbe_Objet* courbe = SewnOutline::curveSegment(couture, {5, 3});
    couture->Valeur_De_Couture_1 = 1;
    couture->Valeur_De_Couture_2 = 2;
    couture->Est_Notch_For_Value_1 = true;

    COU_Inverser_Apres_Symetrie(couture);
    EXPECT_EQ(couture->Vecteur_Frontiere_1, s->at(1));
    EXPECT_EQ(couture->Vecteur_Frontiere_2, s->at(0));
    EXPECT_EQ(couture->Valeur_De_Couture_1, 2);
    EXPECT_EQ(couture->Valeur_De_Couture_2, 1);
    EXPECT_FALSE(couture->Est_Notch_For_Value_1);
    EXPECT_TRUE(couture->Est_Notch_For_Value_2);
    EXPECT_EQ(couture->Segment_Interne->V1, i2);
    EXPECT_EQ(courbe->Vecteurs[0], i2);
    EXPECT_EQ(courbe->Vecteurs[9], i1);

    // A second exchange restores the first state, which shows that no pair is overwritten during
    // the swap.
    COU_Inverser_Apres_Symetrie(couture);
    EXPECT_EQ(couture->Vecteur_Frontiere_1, s->at(0));
    EXPECT_EQ(couture->Valeur_De_Couture_1, 1);
    EXPECT_TRUE(couture->Est_Notch_For_Value_1);
    EXPECT_EQ(couture->Segment_Interne->V1, i1);
    EXPECT_EQ(courbe->Vecteurs[0], i1);

    // Fault: a seam without segment was read through; refused, nothing swapped.
    t_Couture_Std nue;
    nue.Vecteur_Frontiere_1 = s->at(0);
    // The segment is checked before anything is exchanged, so a refused seam still has its
    // boundary vector on the first side.
    EXPECT_EQ(thrownText<AssertionError>([&] { COU_Inverser_Apres_Symetrie(&nue); }), kInvalid);
    EXPECT_EQ(nue.Vecteur_Frontiere_1, s->at(0));
    EXPECT_EQ(thrownText<AssertionError>([] { COU_Inverser_Apres_Symetrie(nullptr); }), kInvalid);
}
