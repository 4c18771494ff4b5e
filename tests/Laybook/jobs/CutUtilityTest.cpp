// The cutter's window and its machine moves, and the remnant cuts written as "scrap".

#include "tests/Laybook/jobs/JobDocumentSupport.h"

#include "Laybook/geo/Point2D.h"
#include "Laybook/jobs/CutUtility.h"
#include "Laybook/jobs/Retailleur_Tissu.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/objects/Polygone.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/Laybook/marker/objects/PolygoneFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>

using namespace KivSystem;
using JobTest::canonical;

namespace {

// Fixture for tests that touch CutUtility, whose window is set through static calls and so
// outlives a single test. Resetting it before and after keeps a window set or advanced by one test
// from deciding the bounds of another.
class CutMoves : public JobTest::FreshJobState
{
protected:
    void SetUp() override
    {
        // The base state comes up first and goes down last, so that both resets of CutUtility run
        // while the fresh job state is in place.
        FreshJobState::SetUp();
        CutUtility::Reinitialiser();
    }
    void TearDown() override
    {
        CutUtility::Reinitialiser();
        FreshJobState::TearDown();
    }

    // A cut job skeleton: "plotJob" and, on request, one empty "object".
    static QDomDocument job(bool withObject)
    {
        // QDom classes are handles on shared nodes, so the document returned by value still refers
        // to the tree built here.
        QDomDocument document;
        QDomElement root = document.createElement(QStringLiteral("plotJob"));
        document.appendChild(root);
        if (withObject)
            root.appendChild(document.createElement(QStringLiteral("object")));
        return document;
    }
};

// How far the window reaches below a zero origin. The digits matter, because the tests tell it
// from 2.54: -2.5396825 is still inside and -2.54 is already outside.
constexpr double kPouce = 2.5396825396825;

} // namespace

TEST_F(CutMoves, WindowBoundsAreInclusiveAndReachAnInchBeforeAZeroOrigin)
{
    CutUtility::Set_Coord_Origine_Coupeur(0, 0, 100, 150);
    struct Row
    {
        double x, y;
        bool outside;
    };
    // Limits are probed on the value itself and a small step beyond it, as 100 and 100.0001. In
    // the rows that lie outside, the other coordinate is in range, so a single bound decides.
    const Row rows[] = {
        {-kPouce, 0, false}, {-2.54, 0, true},  {100, 150, false},     {100.0001, 0, true},
        {50, -kPouce, false}, {50, -2.54, true}, {50, 150.0001, true}, {50, 75, false},
    };
    for (Row const& row : rows)
        EXPECT_EQ(CutUtility::IsPointOutofRange(row.x, row.y), row.outside) << row.x << "," << row.y;
    CDbMarkPointObject point;
    point.x = 100.0001;
    EXPECT_TRUE(CutUtility::IsVectorOutofRange(point));
}

TEST_F(CutMoves, PenMovesAndClippedCuts)
{
    CutUtility::Set_Coord_Origine_Coupeur(0, 0, 100, 150);
    struct Row
    {
        char const* what;
        double x1, y1, x2, y2; // a pen move when x2 is NaN
        bool clip;
        short mode;
        char const* text;
    };
    // NaN in x2 marks a pen move. It has to be recognised with isnan, since NaN compares unequal
    // even to itself.
    double const pen = std::numeric_limits<double>::quiet_NaN();
    // Mode 1 holds to the window, while mode 2 lets x run to 115: a move to 110 passes, 115.5 is
    // refused and a cut from 150 starts at 115. A cut that starts inside writes its L alone and
    // relies on the pen being there already. One whose start is clipped must first move the pen to
    // the entry point, as in "M 100 10L 50 10".
    const Row rows[] = {
        {"pen move inside", 50, 10, pen, 0, false, 1, "M 50 10"},
        {"pen move outside", 110, 10, pen, 0, false, 1, ""},
        {"pen move within the wide margin", 110, 10, pen, 0, false, 2, "M 110 10"},
        {"pen move beyond the wide margin", 115.5, 10, pen, 0, false, 2, ""},
        {"cut leaving the window", 50, 10, 150, 10, true, 1, "L 100 10"},
        {"cut entering the window", 150, 10, 50, 10, true, 1, "M 100 10L 50 10"},
        {"cut wholly outside", 120, 10, 130, 10, true, 1, ""},
        {"cut outside, not clipped", 120, 10, 130, 10, false, 1, "L 130 10"},
        {"cut leaving across the corner", 90, 140, 110, 160, true, 1, "L 100 150"},
        {"cut entering at the side", -10, 10, 50, 10, true, 1, "M -2.53968 10L 50 10"},
        {"cut clipped in the wide margin", 150, 10, 50, 10, true, 2, "M 115 10L 50 10"},
        {"cut below the window", 50, 10, 50, -5, true, 1, "L 50 -2.53968"},
    };
    for (Row const& row : rows) {
        QDomDocument document = job(false);
        QDomElement target = document.createElement(QStringLiteral("s"));
        if (std::isnan(row.x2))
            CutUtility::Pen_To(document, target, row.x1, row.y1, row.mode);
        else
            CutUtility::Cut_To(document, target, t_Point2D(row.x1, row.y1), t_Point2D(row.x2, row.y2), 100, row.clip,
                               row.mode);
        EXPECT_EQ(target.text(), QLatin1String(row.text)) << row.what;
        // Move and cut share one text node, and a refused move may leave the element without a
        // child.
        EXPECT_LE(target.childNodes().count(), 1) << row.what;
    }
}

TEST_F(CutMoves, FrameAdvancesGoIntoTheFirstObjectAndMoveTheWindow)
{
    CutUtility::Set_Coord_Origine_Coupeur(0, 0, 100, 150);
    QDomDocument document = job(true);
    // The second object must stay empty, which shows that advances go into the first.
    document.documentElement().appendChild(document.createElement(QStringLiteral("object")));
    // An advance counts from the current origin: 80 from 0 gives 80, and the same 80 again gives
    // 160. The window stays 100 wide above the origin, 80 to 180 and then 160 to 260. Once the
    // origin is not zero, Min_x is the origin itself, without the inch before it.
    CutUtility::Frame_Cut(document, true, 80, 80);
    EXPECT_EQ(CutUtility::Avoir_Plage().Min_x, 80);
    EXPECT_EQ(CutUtility::Avoir_Plage().Max_x, 180);
    CutUtility::Frame_Cut(document, true, 80, 80);
    EXPECT_EQ(CutUtility::Avoir_Plage().Orig_x, 160);
    EXPECT_EQ(CutUtility::Avoir_Plage().Min_x, 160);
    EXPECT_EQ(CutUtility::Avoir_Plage().Max_x, 260);
    // With false the window stays where it is, and no third M69 appears in the document compared
    // below.
    CutUtility::Frame_Cut(document, false, 80, 80);
    EXPECT_EQ(CutUtility::Avoir_Plage().Max_x, 260);

    QDomDocument const back = JobTest::readBack(document);
    JobTest::expectCutterElements(back.documentElement());
    // The three paths of an advance: a pen move to the bottom of the window, a cut up to y = 0 and
    // a pen move to the top at 150. Only x advances, so y keeps the inch below its zero origin.
    auto frame = [](int x) {
        return QStringLiteral("<M69><path PenTo=\"1\">M %1 -2.53968</path><path PenTo=\"0\">L %1 0</path>"
                              "<path PenTo=\"1\">M %1 150</path></M69>")
            .arg(x);
    };
    EXPECT_EQ(canonical(back), QStringLiteral("<plotJob><object>") + frame(80) + frame(160)
                                   + QStringLiteral("</object><object></object></plotJob>"));
}

TEST_F(CutMoves, FrameAdvanceWithoutAnObjectIsLostButTheWindowMoves)
{
    CutUtility::Set_Coord_Origine_Coupeur(0, 0, 100, 150);
    QDomDocument document = job(false);
    // There is no object to take the M69 and none is created, yet later moves are judged from x =
    // 80.
    CutUtility::Frame_Cut(document, true, 80, 80);
    EXPECT_EQ(canonical(document), QStringLiteral("<plotJob></plotJob>"));
    EXPECT_EQ(CutUtility::Avoir_Plage().Min_x, 80);
}

TEST_F(CutMoves, FrameAdvanceBeyondTheWindowKeepsItsThreePathsEmpty)
{
    CutUtility::Set_Coord_Origine_Coupeur(0, 0, 100, 150);
    QDomDocument document = job(true);
    // x = 300 lies past the window's end, so the three moves are refused, but the elements around
    // them are still written with empty text.
    CutUtility::Frame_Cut(document, true, 300, 80);
    QDomDocument const back = JobTest::readBack(document);
    JobTest::expectCutterElements(back.documentElement());
    EXPECT_EQ(canonical(back), QStringLiteral("<plotJob><object><M69><path PenTo=\"1\"></path><path PenTo=\"0\">"
                                              "</path><path PenTo=\"1\"></path></M69></object></plotJob>"));
}

namespace {

// One fabric of width 150 holding the polygons of the test, which owns them.
class Remnants : public CutMoves
{
protected:
    Remnants() { marker.layOut(1, {{200.0, 150.0}}); }

    // The fixture owns the polygon. The pointer stays good when the vector grows, since only the
    // unique_ptr moves, and ends with polygons.clear().
    CDbPolygone* piece(double x0, double y0, double x1, double y1)
    {
        polygons.emplace_back(PolygoneTest::boite(x0, y0, x1, y1));
        return polygons.back().get();
    }
    QVector<CDbPolygone*> all() const
    {
        QVector<CDbPolygone*> list;
        for (auto const& p : polygons)
            list.append(p.get());
        return list;
    }
    QString scrap(double spacing, bool clip)
    {
        // The pieces are listed here, so a test must place them before it calls scrap(). The 5.0
        // is how far a cut runs past the fabric's edges: to 155 and -5 on a width of 150.
        t_Coupeur_Retaille_Tissu cutter(&marker.drawing(), marker.fabric(1), spacing, 5.0, e_Export_Cut_Type_1, false,
                                        all());
        QDomDocument document = job(false);
        Decouper_Les_Retailles_Du_Tissu(document, cutter, clip);
        QDomDocument const back = JobTest::readBack(document);
        JobTest::expectCutterElements(back.documentElement());
        return canonical(back);
    }

    LaybookTest::MarkerFixture marker;
    std::vector<std::unique_ptr<CDbPolygone>> polygons;
};

} // namespace

TEST_F(Remnants, CutsAboveAndBelowThePiecesAtEachSpacing)
{
    piece(0, 20, 120, 80);
    // The window ends at 150 plus kPouce, so it reaches equally far past both edges of the fabric.
    // Clipping therefore shortens 155 to 152.54 and -5 to -2.53968.
    CutUtility::Set_Coord_Origine_Coupeur(0, 0, 5000, 152.5396825396825);
    // Cuts fall at 50 and 100, while 150 is beyond the piece's right edge at 120. Each x gives two
    // cuts, the upper first, and both start at the piece and run outwards.
    EXPECT_EQ(scrap(50, false),
              QStringLiteral("<plotJob><scrap><s>M 50 80L 50 155</s><s>M 50 20L 50 -5</s><s>M 100 80L 100 155</s>"
                             "<s>M 100 20L 100 -5</s></scrap></plotJob>"));
    EXPECT_EQ(scrap(50, true),
              QStringLiteral("<plotJob><scrap><s>M 50 80L 50 152.54</s><s>M 50 20L 50 -2.53968</s>"
                             "<s>M 100 80L 100 152.54</s><s>M 100 20L 100 -2.53968</s></scrap></plotJob>"));
}

TEST_F(Remnants, NoCutsWhereNothingIsToCut)
{
    piece(0, 20, 120, 80);
    CutUtility::Set_Coord_Origine_Coupeur(0, 0, 5000, 152.5396825396825);
    struct Row
    {
        char const* what;
        double spacing;
        signed char fold;
    };
    const Row rows[] = {
        {"spacing beyond the occupied length", 150, 0},
        {"folded fabric", 50, 1},
        // Stepping by nothing would never reach the end of the fabric.
        {"spacing of no length", 0.00006, 0},
        {"negative spacing", -50, 0},
        {"spacing not a number", std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (Row const& row : rows) {
        // The rows share one fabric, so each sets the fold; otherwise the folded row would also
        // silence the rows after it.
        marker.fabric(1)->Mode_Pli = row.fold;
        EXPECT_EQ(scrap(row.spacing, false), QStringLiteral("<plotJob></plotJob>")) << row.what;
    }
}

TEST_F(Remnants, CrossingsOfAVerticalLine)
{
    CDbPolygone* square = piece(0, 0, 10, 10);
    t_Coupeur_Retaille_Tissu cutter(&marker.drawing(), marker.fabric(1), 50, 5, e_Export_Cut_Type_1, false, all());
    auto crossings = [&](double x) {
        QVector<t_Point2D> found;
        cutter.Ajouter_Intersections_Axe(x, square, &found);
        QStringList text;
        for (t_Point2D const& p : found)
            text << QStringLiteral("%1,%2").arg(p.x).arg(p.y);
        return text.join(QLatin1Char(' '));
    };
    // The contour runs (0,0) (10,0) (10,10) (0,10) (0,0).
    EXPECT_EQ(crossings(4), QStringLiteral("4,0 4,10"));
    // The vertical side gives both its ends, and each horizontal side adds the corner it shares
    // with it. On such a line each corner therefore comes twice, and a user of the list can't
    // count on distinct points.
    EXPECT_EQ(crossings(10), QStringLiteral("10,0 10,0 10,10 10,10"));
    EXPECT_EQ(crossings(0), QStringLiteral("0,0 0,10 0,10 0,0"));
    EXPECT_EQ(crossings(11), QString());
    // The right edge at 10 plus 0.00006. The margin lets a loop that runs while x is below the
    // length still cut exactly on the last edge.
    EXPECT_DOUBLE_EQ(cutter.Calculer_Longueur_Occupee(), 10.00006);

    t_Point2D upper;
    t_Point2D lower;
    // The y of the first point is the width, here 150, and crossings between it and 0 are
    // accepted.
    EXPECT_TRUE(cutter.Trouver_Intersections_Haut_Et_Bas(t_Point2D(4, 150), t_Point2D(4, 0), &upper, &lower));
    EXPECT_EQ(upper, t_Point2D(4, 10));
    EXPECT_EQ(lower, t_Point2D(4, 0));
    // A crossing outside 0 .. width is found but refused.
    EXPECT_FALSE(cutter.Trouver_Intersections_Haut_Et_Bas(t_Point2D(4, 5), t_Point2D(4, 0), &upper, &lower));
    // No side is crossed at x = 20, which gives the same answer as a refused crossing.
    EXPECT_FALSE(cutter.Trouver_Intersections_Haut_Et_Bas(t_Point2D(20, 150), t_Point2D(20, 0), &upper, &lower));
}

TEST_F(Remnants, CutsAlongTheFabricFindThePiecesEachCutWouldFindInTheWholeList)
{
    // Pieces on a coarse grid, so that cuts fall on their edges; a piece twice, empty
    // places and an edge that is not a number. Each cut is held to what asking the
    // whole list at its x answers.
    for (unsigned round = 0; round < 60; ++round) {
        // The round is also the seed, so the trace of a failure names the layout to run again.
        SCOPED_TRACE(round);
        std::mt19937 gen(round);
        auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(gen); };
        // This frees the last round's polygons. The cutter and the lists that held bare pointers
        // to them have already gone out of scope.
        polygons.clear();
        int const count = 1 + pick(30);
        for (int k = 0; k < count; ++k) {
            // Multiples of 5 are exact in a double, so a cut can meet an edge exactly. The highest
            // top is 120 + 30 = 150, the width of the fabric.
            double const x0 = 5.0 * pick(40);
            double const y0 = 5.0 * pick(25);
            double const x1 = x0 + 5.0 * (1 + pick(10));
            double const y1 = y0 + 5.0 * (1 + pick(6));
            // The rectangle as the contour spans it, so that cuts fall on its edges.
            piece(x0, y0, x1, y1)->Rect_Englobant = Rect_Reel(x0, y1, x1, y0);
        }
        QVector<CDbPolygone*> list = all();
        // pick() stays below the size, so the null goes in front of some piece. The entry repeated
        // next may be that null itself.
        list.insert(pick(list.size()), nullptr);
        list.append(list.at(pick(list.size())));
        if (pick(4) == 0)
            polygons.back()->Rect_Englobant.Droite = std::nan("");
        double const spacing = 5.0 * (1 + pick(6));
        t_Coupeur_Retaille_Tissu cutter(&marker.drawing(), marker.fabric(1), spacing, 5.0, e_Export_Cut_Type_1, false,
                                        list);
        QVector<t_Retaille_Tissu> cuts;
        cutter.Avoir_Retailles_Tissu(&cuts);
        QStringList found;
        for (t_Retaille_Tissu const& cut : cuts)
            found << QStringLiteral("%1 %2 %3").arg(cut.Haut_Interieur.x).arg(cut.Haut_Interieur.y).arg(
                cut.Bas_Interieur.y);
        QStringList expected;
        double const width = Get_Max_Largeur_MultiLayer_Tissu(&marker.drawing(), false);
        double const length = cutter.Calculer_Longueur_Occupee();
        // The reference answer asks the whole list at each step. With a spacing of 30 and a length
        // of 100.00006 it asks at 30, 60 and 90.
        for (double x = spacing; x < length; x += spacing) {
            t_Point2D upper;
            t_Point2D lower;
            if (cutter.Trouver_Intersections_Haut_Et_Bas(t_Point2D(x, width), t_Point2D(x, 0.0), &upper, &lower))
                expected << QStringLiteral("%1 %2 %3").arg(upper.x).arg(upper.y).arg(lower.y);
        }
        EXPECT_EQ(found, expected);
    }
}

TEST(RemnantCut, StoresItsPointsOuterUpperFirst)
{
    // The arguments give the inner point before the outer one, first for the upper cut and then
    // for the lower. Four different y values make any swap show.
    t_Retaille_Tissu const cut(t_Point2D(1, 80), t_Point2D(1, 155), t_Point2D(1, 20), t_Point2D(1, -5));
    EXPECT_EQ(cut.Haut_Exterieur, t_Point2D(1, 155));
    EXPECT_EQ(cut.Haut_Interieur, t_Point2D(1, 80));
    EXPECT_EQ(cut.Bas_Interieur, t_Point2D(1, 20));
    EXPECT_EQ(cut.Bas_Exterieur, t_Point2D(1, -5));
}
