#include "Laybook/exchange/PieceEditor.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/pattern/groups/Groupe_Bornes.h"
#include "Laybook/pattern/outlines/Courbes_Gabarit.h"
#include "Laybook/pattern/points/Listes_Vecteurs.h"
#include "tests/Laybook/exchange/ImportSupport.h"
#include "tests/support/WarningCatcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace KivSystem;
using namespace ImportTest;

namespace EditorRows {

using Edited = ImportTest::EditedPiece;

t_Point_KIV* at(Gabarit_Objet const* outline, double x, double y)
{
    for (t_Point_KIV* p : ringOf(outline)) {
        if (p->x == x && p->y == y)
            return p;
    }
    return nullptr;
}

} // namespace EditorRows

TEST(PieceEditorOutlineTest, FourPointsAndOneCurveGiveTwelveContourPoints)
{
    EditorRows::Edited e;
    boost::shared_ptr<KivContour> const contour = rectangle(0, 0, 10, 10);
    Handle const b = contour->points()[1];
    Handle const c = contour->points()[2];
    boost::shared_ptr<KivCurve> const curve = contour->addCurve(b, c);
    ASSERT_TRUE(curve != nullptr);
    ASSERT_TRUE(e.editor->addContour(contour));
    Gabarit_Objet* const outline = e.outline();
    ASSERT_TRUE(outline != nullptr);
    std::vector<t_Point_KIV*> const ring = ringOf(outline);
    EXPECT_EQ(ring.size(), 12u);
    EXPECT_EQ(G_Nb_De_Courbes_Contour(outline), 1);
    // The curve's inner points bulge from b to c through its control at the middle:
    // a straight run along x = 10.
    for (std::size_t i = 2; i < 10; ++i) {
        EXPECT_NEAR(ring[i]->x, 10.0, 1e-9);
        EXPECT_EQ(ring[i]->Type_Vecteur, 3);
    }
    EXPECT_TRUE(freePointsOf(e.group()).empty());
}

TEST(PieceEditorOutlineTest, GarmentPieceTakesOneOutlinePlainGroupSeveral)
{
    ImportFixture f;
    KivTest::WarningCatcher log;
    boost::shared_ptr<Piece> const garment = f.garmentPiece();
    boost::shared_ptr<PieceEditor> const editor = Piece::startEdition(garment);
    ASSERT_TRUE(editor->addContour(rectangle(0, 0, 10, 10)));
    GroupPicture const before = pictureOf(garment->wrappedGroup());
    EXPECT_FALSE(editor->addContour(rectangle(20, 0, 10, 10)));
    EXPECT_EQ(pictureOf(garment->wrappedGroup()), before);
    EXPECT_TRUE(log.lines().isEmpty());

    EditorRows::Edited plain;
    EXPECT_TRUE(plain.editor->addContour(rectangle(0, 0, 10, 10)));
    EXPECT_TRUE(plain.editor->addContour(rectangle(20, 0, 10, 10)));
    EXPECT_EQ(outlineCount(plain.group()), 2);
}

TEST(PieceEditorOutlineTest, NotchesTakeTheirOrientationFromTheContour)
{
    struct Row
    {
        char const* name;
        short notchType;
        short characteristic;
    };
    for (Row const& row : {Row{"type 4", 4, 4}, Row{"type 2", 2, 2}, Row{"type 3", 3, 1}, Row{"type 1", 1, 1}}) {
        SCOPED_TRACE(row.name);
        EditorRows::Edited e;
        Handle const notch = pt(5, 0);
        notch->setNotch(0.25, 7.0, row.notchType);
        ASSERT_TRUE(e.editor->addContour(contourOf({pt(0, 0), notch, pt(10, 0), pt(10, 10), pt(0, 10)})));
        t_Point_KIV* const made = EditorRows::at(e.outline(), 5, 0);
        ASSERT_TRUE(made != nullptr);
        EXPECT_EQ(made->Caracteristique, row.characteristic);
        if (row.characteristic == 1)
            continue;
        // On the bottom edge of a counter-clockwise square the notch points up into
        // the piece, whatever the file said.
        EXPECT_NEAR(made->Direction_Notch_X, 0.0f, 1e-5);
        EXPECT_NEAR(std::fabs(made->Direction_Notch_Y), 1.0f, 1e-5);
    }
}

TEST(PieceEditorOutlineTest, OnlyOneOpenSewingLineIsClosed)
{
    struct Row
    {
        char const* name;
        std::vector<std::vector<XY>> lines;
        std::vector<std::pair<XY, XY>> links;
    };
    XY const o(0, 0), m(5, 5), top(10, 10), f(2, 2), l(8, 2);
    std::vector<Row> const rows = {
        {"both ends on the outline", {{o, m, top}}, {{o, m}, {m, top}}},
        {"last end on the outline", {{f, m, top}}, {{f, m}, {m, top}, {top, f}}},
        {"first end on the outline", {{o, m, l}}, {{o, m}, {m, l}, {l, o}}},
        {"neither end", {{f, m, l}}, {{f, m}, {m, l}, {l, f}}},
        {"closed line", {{f, m, l, f}}, {{f, m}, {m, l}, {l, f}}},
        {"two lines are left open", {{f, m}, {l, XY(8, 8)}}, {{f, m}, {l, XY(8, 8)}}},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        EditorRows::Edited e;
        std::list<boost::shared_ptr<KivContour>> lines;
        for (std::vector<XY> const& line : row.lines) {
            std::vector<Handle> points;
            for (XY const& p : line)
                points.push_back(pt(p.first, p.second));
            lines.push_back(contourOf(points));
        }
        ASSERT_TRUE(e.editor->addContourAndSewing(rectangle(0, 0, 10, 10), lines, true, false));
        EXPECT_EQ(pictureOf(e.group()).links, row.links);
        EXPECT_EQ(pictureOf(e.group()).outlines.size(), 1u);
    }
}

// The search for the outline point that closes an open sewing line passes over the
// control points of the outline's curves, which are no points of the outline: a link
// ended on one, and an unfolding that freed the curve left the link on freed memory.
// (Once a find of the piece-import fuzz target.)
TEST(PieceEditorOutlineTest, AnOpenSewingLineIsClosedOnAnOutlinePointNotOnACurveControl)
{
    EditorRows::Edited e;
    boost::shared_ptr<KivContour> const square = rectangle(0, 0, 10, 10);
    std::vector<Handle> const corners = square->points();
    // The bottom edge is curved, its control lying where the corner (10, 10) lies.
    boost::shared_ptr<KivCurve> const bottom = square->addCurve(corners[0], corners[1]);
    ASSERT_TRUE(bottom != nullptr);
    bottom->control()->x = 10;
    bottom->control()->y = 10;
    std::list<boost::shared_ptr<KivContour>> const lines{contourOf({pt(10, 10), pt(5, 5)})};
    ASSERT_TRUE(e.editor->addContourAndSewing(square, lines, false, false));
    Lien_Objet* const closing = linksOf(e.group()).back();
    t_Point_KIV* const corner = EditorRows::at(e.outline(), 10, 10);
    ASSERT_TRUE(corner != nullptr);
    EXPECT_EQ(closing->V2, corner);
    // Unfolding about the left edge frees the curve with its control.
    EXPECT_TRUE(e.editor->addMinitor(KivPoint(0, 10, KivPoint::Ordinary), KivPoint(0, 0, KivPoint::Ordinary)));
}

TEST(PieceEditorOutlineTest, TheOtherSewingCallsDoNothing)
{
    EditorRows::Edited e;
    std::list<boost::shared_ptr<KivContour>> const lines{contourOf({pt(2, 2), pt(5, 5)})};
    EXPECT_TRUE(e.editor->addContourAndSewing(rectangle(0, 0, 10, 10), lines, short(3)));
    EXPECT_TRUE(e.editor->addSewing(lines));
    EXPECT_TRUE(e.editor->matchSewing());
    EXPECT_EQ(pictureOf(e.group()), GroupPicture());
}

TEST(PieceEditorPlacementTest, RotationTurnsByMinusTheAngleAboutTheBoxCentre)
{
    struct Row
    {
        char const* name;
        double angle;
        bool turns;
    };
    double const pi = 3.14159265358979323846;
    for (Row const& row : {Row{"half turn", pi, false}, Row{"tiny", 0.0005, false}, Row{"whole turn", 2 * pi, false},
                           Row{"quarter", pi / 2, true}}) {
        SCOPED_TRACE(row.name);
        EditorRows::Edited e;
        ASSERT_TRUE(e.editor->addContour(rectangle(0, 0, 20, 10)));
        t_Point_KIV* const corner = EditorRows::at(e.outline(), 0, 0);
        GroupPicture const before = pictureOf(e.group());
        e.editor->rotationGroupe(row.angle);
        if (!row.turns) {
            EXPECT_EQ(pictureOf(e.group()), before);
            continue;
        }
        EXPECT_NEAR(corner->x, 5.0, 1e-9);
        EXPECT_NEAR(corner->y, 15.0, 1e-9);
        double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
        for (t_Point_KIV* p : ringOf(e.outline())) {
            minX = std::min(minX, p->x);
            maxX = std::max(maxX, p->x);
            minY = std::min(minY, p->y);
            maxY = std::max(maxY, p->y);
        }
        EXPECT_NEAR(minX, 5.0, 1e-9);
        EXPECT_NEAR(maxX, 15.0, 1e-9);
        EXPECT_NEAR(minY, -5.0, 1e-9);
        EXPECT_NEAR(maxY, 15.0, 1e-9);
    }
}

TEST(PieceEditorPlacementTest, LayoutMovesEveryPoint)
{
    EditorRows::Edited e;
    ASSERT_TRUE(e.editor->addContour(rectangle(0, 0, 10, 10)));
    ASSERT_TRUE(e.editor->addInternalSegment(pt(2, 2), pt(4, 4)));
    ASSERT_TRUE(e.editor->addInternalPoint(pt(6, 6)));
    GroupPicture const before = pictureOf(e.group());
    EXPECT_TRUE(e.editor->layoutPiece(KivPoint(3.0, -2.0, KivPoint::Ordinary)));
    GroupPicture const after = pictureOf(e.group());
    auto moved = [](XY const& p) { return XY(p.first + 3.0, p.second - 2.0); };
    ASSERT_EQ(after.outlines.size(), 1u);
    for (std::size_t i = 0; i < before.outlines[0].size(); ++i)
        EXPECT_EQ(after.outlines[0][i], moved(before.outlines[0][i]));
    ASSERT_EQ(after.freePoints.size(), 3u);
    for (std::size_t i = 0; i < before.freePoints.size(); ++i)
        EXPECT_EQ(after.freePoints[i], moved(before.freePoints[i]));
    EXPECT_EQ(after.links.front().first, moved(before.links.front().first));
}

TEST(PieceEditorOutlineTest, SharpCornersBecomeOrdinaryPoints)
{
    EditorRows::Edited e;
    boost::shared_ptr<KivContour> const contour = contourOf(
        {pt(0, 0, KivPoint::Type0), pt(10, 0, KivPoint::CurveEnd), pt(10, 10, KivPoint::Type0), pt(0, 10, KivPoint::Type0)});
    boost::shared_ptr<KivCurve> const gentle = contour->addCurve(contour->points()[2], contour->points()[3]);
    ASSERT_TRUE(gentle != nullptr);
    ASSERT_TRUE(e.editor->addContour(contour));
    e.editor->changePointType();
    for (XY const& corner : {XY(0, 0), XY(10, 0), XY(10, 10), XY(0, 10)}) {
        t_Point_KIV* const p = EditorRows::at(e.outline(), corner.first, corner.second);
        ASSERT_TRUE(p != nullptr);
        EXPECT_EQ(p->Type_Vecteur, 1) << corner.first << "," << corner.second;
    }
    // The curve runs straight from (10, 10) to (0, 10): no inner point is sharp.
    int curvePoints = 0;
    for (t_Point_KIV* p : ringOf(e.outline()))
        curvePoints += p->Type_Vecteur == 3 ? 1 : 0;
    EXPECT_EQ(curvePoints, 8);
}

TEST(PieceEditorMirrorTest, HalfPieceUnfoldsAboutAnEdge)
{
    EditorRows::Edited e;
    ASSERT_TRUE(e.editor->addContour(rectangle(0, 0, 10, 20)));
    // The fold runs along x = 0, from (0, 20) to (0, 0) along the contour.
    EXPECT_TRUE(e.editor->addMinitor(KivPoint(0, 20, KivPoint::Ordinary), KivPoint(0, 0, KivPoint::Ordinary)));
    std::vector<t_Point_KIV*> const ring = ringOf(e.outline());
    EXPECT_EQ(ring.size(), 6u);
    double minX = 0, maxX = 0;
    for (t_Point_KIV* p : ring) {
        minX = std::min(minX, p->x);
        maxX = std::max(maxX, p->x);
    }
    EXPECT_NEAR(minX, -10.0, 1e-9);
    EXPECT_NEAR(maxX, 10.0, 1e-9);
    EXPECT_EQ(e.group()->Miroir, nullptr);
    // The points the unfolding kept still serve later calls.
    EXPECT_TRUE(e.editor->addInternalPoint(pt(1, 1)));
}

TEST(PieceEditorMirrorTest, AxisPointOffTheOutlineChangesNothing)
{
    EditorRows::Edited e;
    KivTest::WarningCatcher log;
    EXPECT_FALSE(e.editor->addMinitor(KivPoint(0, 0, KivPoint::Ordinary), KivPoint(10, 0, KivPoint::Ordinary)));
    EXPECT_TRUE(log.saw(QStringLiteral("Cannot mirror piece: no contour")));
    ASSERT_TRUE(e.editor->addContour(rectangle(0, 0, 10, 20)));
    GroupPicture const before = pictureOf(e.group());
    log.lines().clear();
    EXPECT_FALSE(e.editor->addMinitor(KivPoint(0, 20, KivPoint::Ordinary), KivPoint(3, 3, KivPoint::Ordinary)));
    EXPECT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.saw(QStringLiteral("Cannot mirror piece: point not on the contour")));
    EXPECT_EQ(pictureOf(e.group()), before);
}

TEST(PieceEditorMirrorTest, DiscardedStretchLeavesTheEditorsTable)
{
    EditorRows::Edited e;
    Handle const bump = pt(-3, 10);
    boost::shared_ptr<KivContour> const half = contourOf({pt(0, 0), pt(10, 0), pt(10, 20), pt(0, 20), bump});
    ASSERT_TRUE(e.editor->addContour(half));
    ASSERT_TRUE(e.editor->addMinitor(KivPoint(0, 20, KivPoint::Ordinary), KivPoint(0, 0, KivPoint::Ordinary)));
    EXPECT_EQ(EditorRows::at(e.outline(), -3, 10), nullptr);
    EXPECT_EQ(ringOf(e.outline()).size(), 6u);
    // The bump's point is gone with the stretch: its import point is new to the
    // editor again, while the kept corners still name the outline's points.
    EXPECT_TRUE(e.editor->addInternalPoint(bump));
    EXPECT_FALSE(e.editor->addInternalPoint(half->points()[1]));
    ASSERT_TRUE(e.editor->addInternalSegment(half->points()[1], half->points()[2]));
    Lien_Objet* const link = linksOf(e.group()).back();
    EXPECT_EQ(link->V1, EditorRows::at(e.outline(), 10, 0));
    EXPECT_EQ(link->V2, EditorRows::at(e.outline(), 10, 20));
}

// An unfolding may leave points that share an identifier, which the pattern model's
// copy of a group cannot take. Moving and turning the piece afterwards answer as ever:
// their check of the bound copies nothing. (Once a find of the piece-import fuzz
// target, where the move threw.)
TEST(PieceEditorMirrorTest, MovesAfterAnUnfoldingAnswerWithoutThrowing)
{
    ImportFixture f;
    boost::shared_ptr<Piece> const piece = f.garmentPiece();
    boost::shared_ptr<PieceEditor> const editor = Piece::startEdition(piece);
    Handle const low = pt(0.5, 5);
    Handle const high = pt(10, 10, KivPoint::CurveEndOff);
    boost::shared_ptr<KivContour> const outline = contourOf({low, high});
    boost::shared_ptr<KivCurve> const edge = outline->addCurve(low, high);
    ASSERT_TRUE(edge != nullptr);
    edge->control()->x = 1;
    edge->control()->y = 1;
    ASSERT_TRUE(editor->addContourAndSewing(outline, {}, false, false));
    boost::shared_ptr<KivCurve> const line(new KivCurve(pt(10, 10, KivPoint::CurveEndOff), high));
    line->control()->x = 0;
    line->control()->y = 0.1;
    ASSERT_TRUE(editor->addInternalSegment(line));
    ASSERT_TRUE(editor->addMinitor(KivPoint(10, 10, KivPoint::Ordinary), KivPoint(0.5, 5, KivPoint::Ordinary)));
    EXPECT_TRUE(editor->layoutPiece(KivPoint(1, 1, KivPoint::Ordinary)));
    editor->rotationGroupe(1.0);
}

// A line of no length on the fold's line, from a point of the outline to a free point
// on it: the unfolding merges the line with its reflection and drops both, and the
// outline keeps its point, which the fold or a curve still names. Both halves here
// are ones the mirror's own check refuses, line or no line: the refusal comes, by
// throwing, with the group as it was. (Once finds of the piece-import fuzz target,
// where the unfolding freed the outline point and then read it.)
TEST(PieceEditorMirrorTest, ALineOfNoLengthOnTheFoldLeavesTheOutlineWhole)
{
    struct Row
    {
        char const* name;
        // Gives the outline and the line, and answers the fold's ends.
        std::function<std::pair<XY, XY>(PieceEditor&)> edit;
    };
    Row const rows[] = {
        {"at an end of the fold",
         [](PieceEditor& editor) {
             Handle const end = pt(100, 7, KivPoint::CurvePoint);
             EXPECT_TRUE(editor.addContour(
                 contourOf({pt(0, 0, KivPoint::CurvePoint), end, pt(7, 7, KivPoint::CurvePoint)})));
             EXPECT_TRUE(editor.addInternalSegment(end, pt(100, 7, KivPoint::CurvePoint)));
             EXPECT_TRUE(editor.addPunchHole(KivPoint(7, 7, KivPoint::Ordinary)));
             return std::make_pair(XY(0, 0), XY(100, 7));
         }},
        {"at an outline point past the fold that ends a curve",
         [](PieceEditor& editor) {
             Handle const end = pt(10, 0);
             Handle const past = pt(0.001, 0.001, KivPoint::OrdinaryOff);
             boost::shared_ptr<KivContour> const outline = contourOf({pt(3.14159265358979323846, 0), end, past});
             boost::shared_ptr<KivCurve> const curve = outline->addCurve(end, past);
             EXPECT_TRUE(curve != nullptr);
             curve->control()->x = 0.001;
             curve->control()->y = 0.001;
             EXPECT_TRUE(editor.addContour(outline));
             double const tiny = std::numeric_limits<double>::min();
             EXPECT_TRUE(editor.addInternalSegment(contourOf({pt(0.001, 0.001, KivPoint::OrdinaryOff),
                                                             pt(tiny, tiny, KivPoint::Type0Off),
                                                             pt(tiny, tiny, KivPoint::Type0Off),
                                                             pt(0.001, 1e-71, KivPoint::CurveEnd)})));
             return std::make_pair(XY(3.14159265358979323846, 0), XY(10, 0));
         }},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        EditorRows::Edited e;
        std::pair<XY, XY> const fold = row.edit(*e.editor);
        KivPoint const a(fold.first.first, fold.first.second, KivPoint::Ordinary);
        KivPoint const b(fold.second.first, fold.second.second, KivPoint::Ordinary);
        GroupPicture const before = pictureOf(e.group());
        EXPECT_THROW(e.editor->addMinitor(a, b), std::exception);
        EXPECT_EQ(pictureOf(e.group()), before);
        // The piece goes on taking calls.
        EXPECT_TRUE(e.editor->layoutPiece(KivPoint(1, 1, KivPoint::Ordinary)));
    }
}

TEST(PieceEditorPlacementTest, EmptyGroupTurnsAndMovesWithoutHarm)
{
    EditorRows::Edited e;
    e.editor->rotationGroupe(1.0);
    EXPECT_TRUE(e.editor->layoutPiece(KivPoint(1, 1, KivPoint::Ordinary)));
    EXPECT_EQ(pictureOf(e.group()), GroupPicture());
}
