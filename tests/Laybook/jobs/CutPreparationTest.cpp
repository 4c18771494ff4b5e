// Preparing contours for the cutter: point reduction, extra points for older cutters,
// double notches made simple, and the cut state of the window order.

#include "Laybook/jobs/Alterateur_Polygones_Cut.h"
#include "Laybook/jobs/Poly_Est_Coupe.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/links/LienObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/objects/PolygoneTable.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "tests/Laybook/marker/objects/PolygoneFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <random>
#include <vector>

using namespace KivSystem;
using PolygoneTest::XY;

namespace {

// Runs the steps that prepare contours for the cutter on small polygons and compares the resulting
// points, start index, links and notch marks. polygon() builds a contour from PrepPt values, a
// step changes it in place, and contour() gives the list to compare. Start and link indexes count
// from 1, while the lists are read from 0, so the expected numbers differ by one. Some tests set
// the internal cutting order, which is held in a shared instance outside the fixture. The last
// part plays the window order twice, by a plain walk over the list and through t_Polys_Non_Coupes,
// and requires the same result.
struct PrepPt
{
    double x;
    double y;
    short characteristic = 1;
};

// Owns the polygons and gives the tests short ways to build, reduce and read a contour.
class CutPreparation : public PolygoneTest::Fixture
{
protected:
    // A polygon whose level 0 is the list given as it stands (closed by the caller),
    // its rectangle computed.
    CDbPolygone* polygon(std::initializer_list<PrepPt> points) { return polygon(std::vector<PrepPt>(points)); }
    // The count and the index are short, as the list functions take them, so the points given must
    // fit that range.
    CDbPolygone* polygon(std::vector<PrepPt> const& points)
    {
        auto* p = new CDbPolygone(0, 0, 0, 0);
        owned.emplace_back(p);
        // The list already at level 0 is released first; the assignment further down replaces the
        // pointer.
        Detruire_Liste_De_Vecteurs(&p->Liste_Vect_Contour[0]);
        auto* list = Nouvelle_Liste_De_N_Vecteurs(static_cast<short>(points.size()));
        short i = 0;
        for (PrepPt const& point : points) {
            (*list)[i].x = point.x;
            (*list)[i].y = point.y;
            (*list)[i].Type_Vecteur = 1;
            (*list)[i].Caracteristique = point.characteristic;
            ++i;
        }
        p->Liste_Vect_Contour[0] = list;
        p->Calc_Rect_Englobant_Selon_Dernier_Contour(true);
        return p;
    }
    static CDbVecteursObjectTable* contour(CDbPolygone* p) { return p->Liste_Vect_Contour[0]; }

    // Passing false works on the contour at level 0. With true the alterer works on the contour
    // copies and raises if they are absent, as OptimisedFormsNeedTheContourCopies shows.
    static bool reduce(CDbPolygone* p, double tolerance = 0.01)
    {
        CDbPolygoneTable table;
        table.append(p);
        return t_Alterateur_Polygones_Cut(false, &table).Reduire_Nb_Points_Des_Polygones(tolerance,
                                                                                          e_Export_Cut_Type_1);
    }

    // Frees the polygons when the fixture goes; tables and tests work with plain pointers to them.
    std::vector<std::unique_ptr<CDbPolygone>> owned;
};

} // namespace

TEST_F(CutPreparation, ReductionRemovesPointsWithinTheTolerance)
{
    struct Row
    {
        char const* what;
        std::vector<XY> before;
        std::vector<XY> after;
    };
    // The tolerance is 0.01, measured from the line between the neighbours. (5, 0.01) lies exactly
    // that far from the bottom edge and goes, while (5, 0.011) stays. When (3, 0) goes, (7, 0)
    // moves into index 1, so moving straight on to index 2 would miss it.
    const Row rows[] = {
        {"a point at the tolerance goes",
         {{0, 0}, {5, 0.01}, {10, 0}, {10, 10}, {0, 10}, {0, 0}},
         {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}},
        {"a point beyond it stays",
         {{0, 0}, {5, 0.011}, {10, 0}, {10, 10}, {0, 10}, {0, 0}},
         {{0, 0}, {5, 0.011}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}},
        {"two in a row go, the index tested again",
         {{0, 0}, {3, 0}, {7, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}},
         {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}},
        {"a contour of three points is left alone", {{0, 0}, {5, 0.001}, {0, 0}}, {{0, 0}, {5, 0.001}, {0, 0}}},
    };
    for (Row const& row : rows) {
        std::vector<PrepPt> points;
        for (XY const& xy : row.before)
            points.push_back({xy.first, xy.second});
        CDbPolygone* p = polygon(points);
        EXPECT_TRUE(reduce(p)) << row.what;
        SCOPED_TRACE(row.what);
        PolygoneTest::expectPoints(contour(p), row.after);
    }
}

TEST_F(CutPreparation, ReductionKeepsWhatTheCutterNeeds)
{
    // The points 1 to 4 lie on the bottom edge; each carries one reason to stay.
    CDbPolygone* p = polygon({{0, 0}, {2, 0, 2}, {4, 0}, {6, 0}, {8, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});
    CDbVecteursObjectTable& list = *contour(p);
    list[2].Flag = true;
    list[3].Bout_Symetrique = e_Bout_Sym_2;
    list[4].Set_Match_Link_Vecteur_ON(p->Cote);
    // A tolerance of 100 exceeds the whole piece, so distance alone would let any point go. The
    // unmarked corners (10, 0), (10, 10) and (0, 10) do go; characteristic 2, the flag, the
    // symmetry end and the match link keep the other four.
    EXPECT_TRUE(reduce(p, 100));
    PolygoneTest::expectPoints(contour(p), {{0, 0}, {2, 0}, {4, 0}, {6, 0}, {8, 0}, {0, 0}});
}

TEST_F(CutPreparation, ReductionFollowsTheStartAndTheLinks)
{
    CDbPolygone* p = polygon({{0, 0}, {5, 0}, {10, 0}, {10, 5}, {10, 10}, {0, 10}, {0, 0}});
    p->Cut_Info.Index_Depart = 5; // (10, 10)
    Detruire_Liste_De_Vecteurs(&p->Liste_Vect_Internes);
    // One internal point is enough: the link needs something for its second end to refer to, and
    // its coordinates are not examined.
    p->Liste_Vect_Internes = Nouvelle_Liste_De_N_Vecteurs(1);
    delete p->Liens;
    p->Liens = new CDbLiensObjectTable(1);
    CDbLienObject& link = (*p->Liens)[0];
    link.V1_Sur_Contour = true;
    link.Index_V1 = 4; // (10, 5): a link end stays while internal lines are cut
    link.V2_Sur_Contour = false;
    link.Index_V2 = 1;
    EXPECT_TRUE(reduce(p));
    PolygoneTest::expectPoints(contour(p), {{0, 0}, {10, 0}, {10, 5}, {10, 10}, {0, 10}, {0, 0}});
    // (5, 0) stood before both the start and the link end, so each index drops by one, 5 to 4 and
    // 4 to 3, and still names the same point.
    EXPECT_EQ(p->Cut_Info.Index_Depart, 4);
    EXPECT_EQ(link.Index_V1, 3);

    // With order 0 the link end no longer protects (10, 5). It goes as a point on a straight edge,
    // and the start moves down once more, from 4 to 3.
    CDbMarkerShareGlobales::instance()->setCutOrdreInternal(0);
    EXPECT_TRUE(reduce(p));
    PolygoneTest::expectPoints(contour(p), {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});
    EXPECT_EQ(p->Cut_Info.Index_Depart, 3);
}

TEST_F(CutPreparation, ExtraPointsDivideLongStretches)
{
    struct Row
    {
        char const* what;
        double step;
        bool folded;
        short foldMode;
        std::vector<XY> after;
    };
    // With step 10, the bottom edge of 25 gets points at 10 and 20 and keeps a rest of 5. The top
    // edge runs from right to left, so its points fall at 15 and 5. The right side is exactly 10
    // long and is not divided.
    const Row rows[] = {
        {"every step from the start; the closing stretch never",
         10,
         false,
         0,
         {{0, 0}, {10, 0}, {20, 0}, {25, 0}, {25, 10}, {15, 10}, {5, 10}, {0, 10}, {0, 0}}},
        {"a stretch of exactly the step stays", 25, false, 0, {{0, 0}, {25, 0}, {25, 10}, {0, 10}, {0, 0}}},
        {"on a fold along the top, that edge stays",
         10,
         true,
         2,
         {{0, 0}, {10, 0}, {20, 0}, {25, 0}, {25, 10}, {0, 10}, {0, 0}}},
        // Stepping by nothing would never end.
        {"a step of no length adds nothing", 0.00006, false, 0, {{0, 0}, {25, 0}, {25, 10}, {0, 10}, {0, 0}}},
        {"a negative step adds nothing", -10, false, 0, {{0, 0}, {25, 0}, {25, 10}, {0, 10}, {0, 0}}},
    };
    for (Row const& row : rows) {
        CDbPolygone* p = polygon({{0, 0}, {25, 0}, {25, 10}, {0, 10}, {0, 0}});
        p->Sur_Pli = row.folded;
        short error = -1;
        Ajouter_Pts_Poly_Cutter(contour(p), p, row.foldMode, row.step, &error);
        EXPECT_EQ(error, 0) << row.what;
        SCOPED_TRACE(row.what);
        PolygoneTest::expectPoints(contour(p), row.after);
    }
}

TEST_F(CutPreparation, ExtraPointsTurnLongInternalLinesIntoChains)
{
    // Order 2 divides the internal line; order 0 leaves its single link as it is. Each pass builds
    // a new polygon, because the step changes the lists in place.
    for (short order : {2, 0}) {
        CDbMarkerShareGlobales::instance()->setCutOrdreInternal(order);
        CDbPolygone* p = polygon({{0, 0}, {30, 0}, {30, 30}, {0, 30}, {0, 0}});
        Detruire_Liste_De_Vecteurs(&p->Liste_Vect_Internes);
        p->Liste_Vect_Internes = PolygoneTest::liste({{5, 5}, {5, 30}});
        delete p->Liens;
        p->Liens = new CDbLiensObjectTable(1);
        CDbLienObject& link = (*p->Liens)[0];
        link.Index_V1 = 1;
        link.Index_V2 = 2;
        link.Sorte = 1;
        short error = -1;
        Ajouter_Pts_Poly_Cutter(contour(p), p, 0, 10, &error);
        EXPECT_EQ(error, 0);
        if (order == 0) {
            EXPECT_EQ(p->Liens->Get_Nb_Liens(), 1);
            continue;
        }
        // The line is 25 long, so step 10 gives (5, 15) and (5, 25). They are appended after the
        // two old ends, which keep their indexes 1 and 2; the chain therefore runs 1-3, 3-4, 4-2.
        PolygoneTest::expectPoints(p->Liste_Vect_Internes, {{5, 5}, {5, 30}, {5, 15}, {5, 25}});
        ASSERT_EQ(p->Liens->Get_Nb_Liens(), 3);
        short const ends[3][2] = {{1, 3}, {3, 4}, {4, 2}};
        for (short i = 0; i < 3; ++i) {
            CDbLienObject const& l = (*p->Liens)[i];
            EXPECT_FALSE(l.V1_Sur_Contour || l.V2_Sur_Contour);
            EXPECT_EQ(l.Index_V1, ends[i][0]) << i;
            EXPECT_EQ(l.Index_V2, ends[i][1]) << i;
            EXPECT_EQ(l.Sorte, 1);
        }
    }
}

TEST_F(CutPreparation, DoubleNotchBecomesTwoSimpleNotches)
{
    // The neighbours at 9.8 and 10.3 lie less than 0.5 from the double notch at 10. The simple
    // notches at 9.5 and 10.5 take their place, so the list keeps its eight points.
    CDbPolygone* p = polygon({{0, 0}, {9.8, 0}, {10, 0, 3}, {10.3, 0}, {20, 0}, {20, 10}, {0, 10}, {0, 0}});
    CDbVecteursObjectTable& list = *contour(p);
    list[2].Direction_Notch_X = 0.0f;
    list[2].Direction_Notch_Y = 1.0f;
    p->Cut_Info.Index_Depart = 5; // (20, 0)
    short error = -1;
    Transforme_Notches(&list, p, 0, &error);
    EXPECT_EQ(error, 0);
    PolygoneTest::expectPoints(&list,
                               {{0, 0}, {9.5, 0}, {10, 0}, {10.5, 0}, {20, 0}, {20, 10}, {0, 10}, {0, 0}}, 1e-12);
    short const characteristics[] = {1, 2, 1, 2, 1};
    for (short i = 0; i < 5; ++i)
        EXPECT_EQ(list[i].Caracteristique, characteristics[i]) << i;
    // Both new notches carry the direction of the double one, whereas the point between them
    // becomes a plain point with its direction cleared.
    for (short i : {1, 3}) {
        EXPECT_EQ(list[i].Direction_Notch_X, 0.0f);
        EXPECT_EQ(list[i].Direction_Notch_Y, 1.0f);
    }
    EXPECT_EQ(list[2].Direction_Notch_Y, 0.0f);
    // Two points went and two came before (20, 0), so index 5 still names it.
    EXPECT_EQ(p->Cut_Info.Index_Depart, 5);
}

TEST_F(CutPreparation, DoubleNotchAtTheStartWrapsBackwards)
{
    // The first and the closing point are the same corner, so both carry the mark of the double
    // notch.
    CDbPolygone* p = polygon({{0, 0, 3}, {10, 0}, {10, 10}, {0, 10}, {0, 0, 3}});
    CDbPolygoneTable table;
    table.append(p);
    short error = -1;
    Cut_Transforme_Double_Notch_En_Simple_Notch(&table, 0, &error);
    EXPECT_EQ(error, 0);
    // The notch before the first point takes the first place; the start stays on the
    // point it was.
    PolygoneTest::expectPoints(contour(p), {{0, 0.5}, {0, 0}, {0.5, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0.5}},
                               1e-12);
    // Counted from 1, this is (0, 0), now second behind the notch at (0, 0.5).
    EXPECT_EQ(p->Cut_Info.Index_Depart, 2);
}

TEST_F(CutPreparation, ListIsClosedAgainWhenTheTransformationStops)
{
    // A folded polygon with no fold mode has no fold axis: the transformation raises
    // after it opened the list.
    CDbPolygone* p = polygon({{0, 0}, {10, 0, 3}, {20, 0}, {20, 10}, {0, 10}, {0, 0}});
    p->Sur_Pli = true;
    short error = 0;
    EXPECT_ANY_THROW(Transforme_Notches(contour(p), p, 0, &error));
    CDbVecteursObjectTable const& list = *contour(p);
    // The checks below read the first and last points, so the test stops here if the list is too
    // short for that.
    ASSERT_GE(list.Get_Nb_Points(), 2);
    EXPECT_EQ(list[0].x, list[short(list.Get_Nb_Points() - 1)].x);
    EXPECT_EQ(list[0].y, list[short(list.Get_Nb_Points() - 1)].y);
    // Six points as before: the closing point is back, and no notch was left half inserted.
    EXPECT_EQ(list.Get_Nb_Points(), 6);
}

TEST_F(CutPreparation, ListWithoutDoubleNotchesComesBackClosedAsItWas)
{
    CDbPolygone* p = polygon({{0, 0}, {10, 0, 2}, {10, 10}, {0, 10}, {0, 0}});
    short error = -1;
    Transforme_Notches(contour(p), p, 0, &error);
    EXPECT_EQ(error, 0);
    // Even with nothing to transform, the list must come back with one closing point, neither lost
    // nor doubled, and the simple notch must keep its characteristic 2.
    PolygoneTest::expectPoints(contour(p), {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});
    EXPECT_EQ((*contour(p))[1].Caracteristique, 2);
}

TEST_F(CutPreparation, OptimisedFormsNeedTheContourCopies)
{
    CDbPolygone* p = polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});
    short error = 0;
    // The polygon has no contour copy yet, so the forms that take a QVector must raise instead of
    // falling back on level 0.
    EXPECT_THROW(Cut_Transforme_Double_Notch_En_Simple_Notch(QVector<CDbPolygone*>{p}, 0, &error), AssertionError);
    EXPECT_THROW(t_Alterateur_Polygones_Cut(true, QVector<CDbPolygone*>{p})
                     .Reduire_Nb_Points_Des_Polygones(0.01, e_Export_Cut_Type_1),
                 AssertionError);
    EXPECT_THROW(Cut_Ajouter_Points_Polys_Vieux_Cutter(0, nullptr, &error), AssertionError);
    EXPECT_THROW(Transforme_Notches(contour(p), p, 0, nullptr), AssertionError);

    // The double notch is marked in the copy alone. The copy grows from 5 to 7 points through the
    // two simple notches, and level 0 must keep its 5.
    p->Cut_Info.Duplique_Liste_Dans_Interne(contour(p));
    (*p->Cut_Info.Contour_Interne)[1].Caracteristique = 3;
    Cut_Transforme_Double_Notch_En_Simple_Notch(QVector<CDbPolygone*>{p}, 0, &error);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(p->Cut_Info.Contour_Interne->Get_Nb_Points(), 7);
    EXPECT_EQ(contour(p)->Get_Nb_Points(), 5);
}

TEST_F(CutPreparation, CutStateAndTheLeftmostPieceNotCut)
{
    CDbPolygone* a = polygon({{30, 0}, {40, 0}, {40, 5}, {30, 0}});
    CDbPolygone* b = polygon({{6000, 0}, {6010, 0}, {6010, 5}, {6000, 0}});
    CDbPolygoneTable table;
    table << a << b;
    Set_Poly_Est_Coupe(a, true);
    // The first polygon was marked as cut just before, so the check that follows proves that this
    // call clears the mark.
    Initialiser_Etat_Poly_Coupe(&table);
    EXPECT_FALSE(Poly_Est_Coupe(a));
    EXPECT_TRUE(Reste_Des_Polys_Non_Coupe_Dans_Liste(&table));
    EXPECT_NEAR(Origine_Poly_Non_Coupe_Plus_A_Gauche(&table), 30, 0.001);
    Set_Poly_Est_Coupe(a, true);
    // A left edge beyond 5000 does not lower the answer.
    EXPECT_EQ(Origine_Poly_Non_Coupe_Plus_A_Gauche(&table), 5000);
    Set_Poly_Est_Coupe(b, true);
    EXPECT_FALSE(Reste_Des_Polys_Non_Coupe_Dans_Liste(&table));
    CDbPolygoneTable empty;
    // An empty list gives the same 5000 as a list whose remaining pieces all start beyond it, so
    // the value alone does not tell the two apart.
    EXPECT_EQ(Origine_Poly_Non_Coupe_Plus_A_Gauche(&empty), 5000);
    EXPECT_THROW(Initialiser_Etat_Poly_Coupe(static_cast<CDbPolygoneTable*>(nullptr)), AssertionError);
}

namespace {

// What the window order wrote, as the walk over the whole list for every window did:
// each window's places (negative: the advance to the next window's origin).
std::vector<double> windowsEveryPolygonEveryWindow(CDbPolygoneTable& list, double threshold)
{
    std::vector<double> out;
    Initialiser_Etat_Poly_Coupe(&list);
    auto remains = [&] {
        return std::any_of(list.begin(), list.end(), [](CDbPolygone* p) { return !Poly_Est_Coupe(p); });
    };
    if (!remains())
        return out;
    double limit = threshold;
    // Starts as true so that a first window that reaches nothing still advances to the leftmost
    // piece. After that, a window that writes nothing ends the walk. With threshold 20 and one
    // piece from 30 to 60, the limits are 20 and then 50; neither reaches 60, and the piece stays
    // uncut.
    bool written = true;
    for (;;) {
        for (int i = 0; i < list.size(); ++i) {
            CDbPolygone* p = list.at(i);
            // The negated comparison matters for a right edge that is not a number: "<=" is false
            // for it, so the piece is skipped, whereas a plain ">" would let it through. The cut
            // mark sits on the polygon, so the second place of a piece listed twice is skipped as
            // well.
            if (Poly_Est_Coupe(p) || !(p->boundingRealRect().Droite <= limit))
                continue;
            out.push_back(i);
            Set_Poly_Est_Coupe(p, true);
            written = true;
        }
        if (!written || !remains())
            break;
        // 5000 is the upper bound for the origin. A left edge that is not a number leaves the
        // minimum unchanged, because it is the second argument of std::min.
        double left = 5000.0;
        for (CDbPolygone* p : list) {
            if (!Poly_Est_Coupe(p))
                left = std::min(left, p->boundingRealRect().Gauche);
        }
        double const g = std::min(left, 5000.0);
        // With a leftmost remaining edge of 30 and a threshold of 20, this records -31 and the
        // next limit becomes 50.
        out.push_back(-1.0 - g);
        limit = threshold + g;
        written = false;
    }
    return out;
}

// Follows the same steps as the walk above, but leaves the search to the view. The start value of
// the written flag, the stop rule and the recorded numbers must stay the same in both functions,
// or the comparison means nothing.
std::vector<double> windowsOfTheView(CDbPolygoneTable& list, double threshold)
{
    std::vector<double> out;
    Initialiser_Etat_Poly_Coupe(&list);
    if (!Reste_Des_Polys_Non_Coupe_Dans_Liste(&list))
        return out;
    // Made after the cut marks are cleared; from here on the view learns of a cut through Couper.
    t_Polys_Non_Coupes notCut(list);
    double limit = threshold;
    bool written = true;
    for (;;) {
        // The range is evaluated once for the window while Couper runs inside the loop, so cutting
        // must not disturb the places still to come. To match the walk, they must follow list
        // order and name a piece listed twice just once.
        for (int i : notCut.Finissant_Avant(limit)) {
            out.push_back(i);
            notCut.Couper(i);
            written = true;
        }
        if (!written || !notCut.Reste())
            break;
        double const g = std::min(notCut.Origine_Plus_A_Gauche(), 5000.0);
        out.push_back(-1.0 - g);
        limit = threshold + g;
        written = false;
    }
    return out;
}

} // namespace

TEST_F(CutPreparation, WindowsWriteWhatTheWalkOverEveryPieceWrote)
{
    // Pieces on a coarse grid (equal edges, pieces longer than the window that are
    // never reached), a piece twice in the list, and edges that are not numbers.
    for (unsigned round = 0; round < 400; ++round) {
        SCOPED_TRACE(round);
        // Seeding with the round number lets a failing round be run again by itself; the trace
        // above names it.
        std::mt19937 gen(round);
        auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(gen); };
        CDbPolygoneTable list;
        // Gives 0 to 39 entries, so empty lists are covered too.
        int const count = pick(40);
        for (int k = 0; k < count; ++k) {
            if (!list.isEmpty() && pick(10) == 0) {
                list.append(list.at(pick(list.size())));
                continue;
            }
            auto* p = new CDbPolygone(0, 0, 0, 0);
            owned.emplace_back(p);
            // Left edges run from -20 to 175 and widths from 0 to 55, in steps of 5. Thresholds go
            // from 5 to 40, so edges often fall exactly on a limit and some pieces are wider than
            // the window.
            double const left = 5.0 * pick(40) - 20.0;
            p->Rect_Englobant = Rect_Reel(left, 10.0, left + 5.0 * pick(12), 0.0);
            if (pick(30) == 0)
                (pick(2) == 0 ? p->Rect_Englobant.Gauche : p->Rect_Englobant.Droite) = std::nan("");
            list.append(p);
        }
        double const threshold = 5.0 * (1 + pick(8));
        std::vector<double> const expected = windowsEveryPolygonEveryWindow(list, threshold);
        // The marks have to be saved between the two runs, because the second begins by clearing
        // them.
        std::vector<bool> cutBefore;
        for (CDbPolygone* p : list)
            cutBefore.push_back(Poly_Est_Coupe(p));
        // Exact comparison is sound here: edges and thresholds are multiples of 5, so the sums
        // carry no rounding.
        EXPECT_EQ(windowsOfTheView(list, threshold), expected);
        std::vector<bool> cutAfter;
        for (CDbPolygone* p : list)
            cutAfter.push_back(Poly_Est_Coupe(p));
        // Equal output is not enough: the view must also leave the cut mark on the polygons
        // themselves, including those neither run reached.
        EXPECT_EQ(cutAfter, cutBefore);
    }
}
