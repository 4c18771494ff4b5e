// What the printer draws around the pieces: the room it asks for (frame rectangle,
// break offset, guide-line offsets), the layer framing with its fold lines, the
// guide-line marks, the splice marks and the lines between layers, checked line by
// line on a recording printer.

#include "Laybook/render/KivPrinter.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/Laybook/render/RecordingPrinter.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/marker/fabrics/MarquesRepriseObject.h"
#include "Laybook/marker/settings/MarkerOptions.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"

#include <QLineF>
#include <QPolygonF>

#include <gtest/gtest.h>

using namespace KivSystem;
using LaybookTest::MarkerFixture;
using LaybookTest::RecordedCall;
using LaybookTest::RecordingPrinter;

namespace {

// The plot margin is set to 4, so its half is 2 and its quarter 1.
constexpr double kCadrageMarge = 4.0;

// A marker whose fabric has the layers given (occupied length, width), one small
// piece placed on each, and a printer on a recording device. The preferred gap
// between layers is 5; the gap of the plot in progress is something else, which
// the printer must not use.
class CadragePrinter : public ::testing::Test
{
protected:
    // Both option sets are shared by the whole process, so each test starts by clearing them and
    // then sets two gaps that cannot be confused. If the printer read the wrong set, a second
    // layer would start at 150 rather than 105.
    void SetUp() override
    {
        Reset_Plot_Options_Marker();
        CDbMarkerShareGlobales::Reset_Instance();
        Pref_Plot_Options_Marker().Set_Espace_Entre_Layers(5.0f);
        Current_Plotting_Options_Marker().Set_Espace_Entre_Layers(50.0f);
    }
    // Runs before the fixture's members are destroyed, so the marker, device and printer still
    // exist while the shared settings are cleared for the next test.
    void TearDown() override
    {
        Reset_Plot_Options_Marker();
        CDbMarkerShareGlobales::Reset_Instance();
    }

    // Replaces the whole scene and can be called repeatedly within one test. The printer goes
    // before the device because it was constructed on a raw pointer to it. Anything a test changes
    // on the fabric or the marker settings has to be set after this call.
    void build(std::initializer_list<std::pair<double, double>> layers, bool withPieces = true)
    {
        // The old marker goes first: it resets the marker settings when it dies.
        printer.reset();
        device.reset();
        // This explicit reset is needed: reset(new ...) alone would construct the new marker first
        // and destroy the old one afterwards, so the old destructor would wipe settings that the
        // new marker already relies on.
        marker.reset();
        marker.reset(new MarkerFixture(std::vector<bool>(layers.size(), true)));
        // Set only now, once the old marker is gone, because its destructor would put the margin
        // back and shift the expected positions.
        CDbMarkerShareGlobales::instance()->setPlotMarge(float(kCadrageMarge));
        // Three quantities, one per layer for the largest marker these tests build, so the same
        // style serves one, two or three layers.
        short const style = marker->addStyle(QStringLiteral("S.sty"), {{1, QString(), {1, 1, 1}}});
        CDbPieceObject* piece = marker->addPiece(1, style, 5, 5);
        for (short n = 1; withPieces && n <= short(layers.size()); ++n)
            marker->place(1, n, piece, 1, LaybookTest::placedAt(1, 1));
        marker->layOut(1, layers);
        device.reset(new RecordingPrinter());
        printer.reset(new CDbKivPrinter(device.get()));
        // Drops whatever was recorded while the printer was being set up, so that the counts and
        // indexes in the tests start with the call being tested.
        device->engine().calls.clear();
    }
    CDbTissusObject* fabric() const { return marker->fabric(1); }
    CDbMarkerDrawing* drawing() const { return &marker->drawing(); }

    // Every line drawn, in order.
    QVector<QLineF> lines() const
    {
        // One recorded call can hold several segments. Flattening them makes the tests depend on
        // the order of the lines but not on how the printer groups them into calls.
        QVector<QLineF> result;
        for (RecordedCall const& call : device->calls())
            if (call.kind == RecordedCall::Lines)
                result += call.lines();
        return result;
    }
    QVector<RecordedCall> callsOf(RecordedCall::Kind kind) const { return device->engine().callsOf(kind); }

    // Members are destroyed in reverse order: printer, device, marker. That is the same order
    // build uses, so keep the declarations in this sequence.
    std::unique_ptr<MarkerFixture> marker;
    std::unique_ptr<RecordingPrinter> device;
    std::unique_ptr<CDbKivPrinter> printer;
};

void expectPoints(QVector<QPointF> const& actual, QVector<QPointF> const& expected)
{
    // Guards the indexing below. A failed ASSERT leaves only this helper, so the calling test
    // carries on with its next check.
    ASSERT_EQ(actual.size(), expected.size());
    for (int i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i].x(), expected[i].x(), 1e-9) << "point " << i;
        EXPECT_NEAR(actual[i].y(), expected[i].y(), 1e-9) << "point " << i;
    }
}

// Compares start with start and end with end, so a line drawn in the opposite direction fails even
// though it would look the same on paper.
void expectLines(QVector<QLineF> const& actual, QVector<QLineF> const& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (int i = 0; i < actual.size(); ++i) {
        expectPoints({actual[i].p1(), actual[i].p2()}, {expected[i].p1(), expected[i].p2()});
    }
}

// With a margin of 4, kind 0 asks for nothing and the other kinds for 4. The flag takes off a
// quarter of the margin for kinds 1 and 2, giving 3, while kind 3 keeps the full 4.
TEST_F(CadragePrinter, BreakOffsetReadsTheSpliceFlagOfThePlotInProgress)
{
    build({{100, 150}});
    struct Row
    {
        short kind;
        bool currentFlag;
        bool preferredFlag;
        double offset;
    };
    double const m = kCadrageMarge;
    Row const rows[] = {
        {0, true, true, 0.0},
        {1, false, false, m},
        {1, true, false, m - m / 4},
        {2, true, true, m - m / 4},
        // Only the flag of the plot in progress counts.
        {2, false, true, m},
        {3, true, true, m},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(testing::Message() << "kind " << row.kind << " current " << row.currentFlag);
        fabric()->Mode_Marques_Reprise = row.kind;
        Current_Plotting_Options_Marker().Set_Option(e_Marques_Raccord, row.currentFlag);
        Pref_Plot_Options_Marker().Set_Option(e_Marques_Raccord, row.preferredFlag);
        EXPECT_DOUBLE_EQ(printer->getBreakOffset(fabric()), row.offset);
    }
}

// The unscaled frame without extras is 107 x 152 for a length of 100 and a width of 150. Guide
// lines add 3 each way, giving 110 x 155, and kind 3 splice marks add the margin of 4 to the
// height, giving 156. The scale is applied last, so the scaled guides row is 55 x 77.5.
TEST_F(CadragePrinter, FrameRectangle)
{
    build({{100, 150}});
    double const b = kCadrageMarge;
    struct Row
    {
        char const* name;
        bool joinMarks;
        short kind;
        bool preferredFlag;
        bool guides;
        double scale;
        QRectF frame;
    };
    Row const rows[] = {
        {"no splice marks", true, 0, false, false, 1.0, QRectF(0, 0, 107, 152)},
        {"guides without joined marks", false, 0, false, true, 1.0, QRectF(0, 0, 110, 155)},
        {"guides count only without joined marks", true, 0, false, true, 1.0, QRectF(0, 0, 107, 152)},
        {"marks below the fabric", true, 3, false, false, 1.0, QRectF(0, -b, 107, 152 + b)},
        {"marks above the fabric", true, 3, true, false, 1.0, QRectF(0, 0, 107, 152 + b)},
        // The shift for marks below the fabric is not scaled, the extents are.
        {"scaled, marks below", true, 3, false, false, 2.0, QRectF(0, -b, 214, 2 * (152 + b))},
        {"scaled guides", false, 0, false, true, 0.5, QRectF(0, 0, 55, 77.5)},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        fabric()->Mode_Marques_Reprise = row.kind;
        Pref_Plot_Options_Marker().Set_Option(e_Marques_Raccord, row.preferredFlag);
        // The marker is built once for all rows, so guide lines of an earlier row would otherwise
        // pile up in the later ones.
        fabric()->Get_Lignes_Horizontales(1)->Vider();
        fabric()->Get_Lignes_Verticales(1)->Vider();
        if (row.guides) {
            marker->guideLine(1, 1, true, 75);
            marker->guideLine(1, 1, false, 50);
        }
        QRectF const frame = printer->getFrame(drawing(), fabric(), row.joinMarks, 100, 2, 150, row.scale);
        EXPECT_DOUBLE_EQ(frame.left(), row.frame.left());
        EXPECT_DOUBLE_EQ(frame.top(), row.frame.top());
        EXPECT_DOUBLE_EQ(frame.width(), row.frame.width());
        EXPECT_DOUBLE_EQ(frame.height(), row.frame.height());
    }
}

// A horizontal line makes room in x, because its marks sit at the layer's ends, and a vertical
// line makes room in y. A horizontal line counts above 0 and up to the width of 150 inclusive; a
// vertical one counts even at 300 on a layer 100 long. A length of 0.00006 is treated as empty.
TEST_F(CadragePrinter, GuidelineOffsets)
{
    struct Row
    {
        char const* name;
        double horizontal;
        double vertical;
        double length;
        bool plaid;
        QPointF offset;
    };
    Row const rows[] = {
        {"no guide lines", -1, -1, 100, false, QPointF(0, 0)},
        {"horizontal on the bottom edge", 0, -1, 100, false, QPointF(0, 0)},
        {"horizontal on the top edge", 150, -1, 100, false, QPointF(1.5, 0)},
        {"horizontal above the fabric", 151, -1, 100, false, QPointF(0, 0)},
        {"any vertical line", -1, 0, 100, false, QPointF(0, 1.5)},
        {"both", 20, 300, 100, false, QPointF(1.5, 1.5)},
        {"empty layer", 20, 30, 0.00006, false, QPointF(0, 0)},
        {"printed plaid without lines", -1, -1, 100, true, QPointF(1.5, 1.5)},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        build({{row.length, 150}});
        // A negative position in the table means that the row has no such line; 0 is a real
        // position and is tested.
        if (row.horizontal >= 0)
            marker->guideLine(1, 1, true, row.horizontal);
        if (row.vertical >= 0)
            marker->guideLine(1, 1, false, row.vertical);
        fabric()->Swatch_On = row.plaid;
        // Has to follow build, which ends the previous marker and with it the marker settings. The
        // fabric's flag and this one are switched together, so the plaid row covers only the case
        // where both are on.
        CDbMarkerShareGlobales::instance()->setImprimePlaid(row.plaid);
        // Starting from -1 shows that the method itself writes 0 on success and does not just
        // leave the variable alone.
        short error = -1;
        EXPECT_EQ(printer->getGuidelineOffset(drawing(), fabric(), &error), row.offset);
        EXPECT_EQ(error, 0);
    }
}

// A document layer the fabric does not have: 3054, and the layers it has still count.
TEST_F(CadragePrinter, GuidelineOffsetsGoOnWhenTheLayerCountsDiffer)
{
    build({{100, 150}});
    marker->guideLine(1, 1, false, 10);
    auto* extra = new CDbLayerObject(QStringLiteral("Extra"));
    // Ranks the extra layer after the fabric's single layer, so the mismatch appears only once
    // layer 1 has been matched.
    extra->Rang_Stocke = 2;
    marker->drawing().Layers.append(extra);
    marker->drawing().getLayerObjectTable().Initialiser_Rang_Traitement_Layers();
    short error = 0;
    EXPECT_EQ(printer->getGuidelineOffset(drawing(), fabric(), &error), QPointF(0, 1.5));
    EXPECT_EQ(error, 3054);

    // Cleared so that the 3054 below can only come from printLignesGuides and not from the call
    // before it.
    error = 0;
    printer->printLignesGuides(drawing(), fabric(), &error);
    EXPECT_EQ(error, 3054);
    // The framing has no error parameter, so the same mismatch has to reach the caller as an
    // exception. Returning normally is recorded as a failure.
    try {
        printer->printCadrageMultilayers(drawing(), fabric(), 1.0);
        ADD_FAILURE() << "no exception";
    } catch (FatalError const& e) {
        EXPECT_STREQ(e.what(), "Unexpected error:print fail.");
    }
}

// Per layer the order is left edge, fold lines, top, bottom, right edge. With a gap of 5 the
// second layer runs from 105 to 185. Touching layers share one edge at 100, drawn once at the
// taller height of 160. Fold 1 adds a line below, 2 above and 3 both. An empty layer adds neither
// lines nor a second gap, so the third still starts at 105.
TEST_F(CadragePrinter, FramingOfTheLayers)
{
    struct Row
    {
        char const* name;
        std::initializer_list<std::pair<double, double>> layers;
        float gap;
        signed char fold;
        double scale;
        QVector<QLineF> lines;
    };
    Row const rows[] = {
        {"two layers with a gap",
         {{100, 150}, {80, 160}},
         5.0f,
         0,
         1.0,
         {QLineF(0, 150, 0, 0), QLineF(0, 150, 100, 150), QLineF(0, 0, 100, 0), QLineF(100, 150, 100, 0),
          QLineF(105, 160, 105, 0), QLineF(105, 160, 185, 160), QLineF(105, 0, 185, 0), QLineF(185, 160, 185, 0)}},
        {"two layers touching",
         {{100, 150}, {80, 160}},
         0.0f,
         0,
         1.0,
         {QLineF(0, 150, 0, 0), QLineF(0, 150, 100, 150), QLineF(0, 0, 100, 0), QLineF(100, 160, 100, 0),
          QLineF(100, 160, 180, 160), QLineF(100, 0, 180, 0), QLineF(180, 160, 180, 0)}},
        {"tubular",
         {{100, 150}},
         5.0f,
         3,
         1.0,
         {QLineF(0, 150, 0, 0), QLineF(0, -2, 100, -2), QLineF(0, 152, 100, 152), QLineF(0, 150, 100, 150),
          QLineF(0, 0, 100, 0), QLineF(100, 150, 100, 0)}},
        // The fold lines keep their distance of 2 whatever the scale.
        {"fold at the top, scaled",
         {{100, 150}},
         5.0f,
         2,
         2.0,
         {QLineF(0, 300, 0, 0), QLineF(0, 302, 200, 302), QLineF(0, 300, 200, 300), QLineF(0, 0, 200, 0),
          QLineF(200, 300, 200, 0)}},
        {"an empty layer between two",
         {{100, 150}, {0, 170}, {80, 160}},
         5.0f,
         1,
         1.0,
         {QLineF(0, 150, 0, 0), QLineF(0, -2, 100, -2), QLineF(0, 150, 100, 150), QLineF(0, 0, 100, 0),
          QLineF(100, 150, 100, 0), QLineF(105, 160, 105, 0), QLineF(105, -2, 185, -2), QLineF(105, 160, 185, 160),
          QLineF(105, 0, 185, 0), QLineF(185, 160, 185, 0)}},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        build(row.layers);
        // Set after the marker is laid out and the printer constructed, so the expected lines also
        // show that the gap is read at drawing time.
        Pref_Plot_Options_Marker().Set_Espace_Entre_Layers(row.gap);
        fabric()->Mode_Pli = row.fold;
        printer->printCadrageMultilayers(drawing(), fabric(), row.scale);
        expectLines(lines(), row.lines);
    }
}

// Guide marks: a triangle per end for a horizontal line, one on each edge for a
// vertical line, at unscaled positions; a filled bottom mark says the line has a
// text.
TEST_F(CadragePrinter, GuideLineMarks)
{
    // Of the eight lines, four leave no mark: horizontal ones at 0 and at 151 (above the width of
    // 150), the vertical one at 0 on the first layer, and the one at 81 on a layer 80 long. The
    // horizontal line at 75 gives two end marks, and the three remaining vertical lines give a top
    // and a bottom mark each.
    build({{100, 150}, {80, 160}});
    marker->guideLine(1, 1, true, 75);
    marker->guideLine(1, 1, true, 0);
    marker->guideLine(1, 1, true, 151);
    marker->guideLine(1, 1, false, 0);
    // Only the bottom mark of this line is expected to be filled; its top mark stays hollow like
    // the others.
    marker->guideLine(1, 1, false, 50)->Set_Texte(QStringLiteral("A"));
    marker->guideLine(1, 2, false, 0);
    marker->guideLine(1, 2, false, 80);
    marker->guideLine(1, 2, false, 81);
    short error = -1;
    printer->printLignesGuides(drawing(), fabric(), &error);
    EXPECT_EQ(error, 0);

    struct Mark
    {
        QVector<QPointF> points;
        bool filled;
    };
    QVector<Mark> const expected = {
        {{{-0.2, 75}, {-1.7, 74}, {-1.7, 76}}, false},
        {{{100.2, 75}, {101.7, 74}, {101.7, 76}}, false},
        {{{50, 151}, {49, 152.7}, {51, 152.7}}, false},
        {{{50, 0}, {49, -1.7}, {51, -1.7}}, true},
        // Position 0 of the second layer is its start, 100 + the gap of 5.
        {{{105, 161}, {104, 162.7}, {106, 162.7}}, false},
        {{{105, 0}, {104, -1.7}, {106, -1.7}}, false},
        // Exactly at the layer's end.
        {{{185, 161}, {184, 162.7}, {186, 162.7}}, false},
        {{{185, 0}, {184, -1.7}, {186, -1.7}}, false},
    };
    QVector<RecordedCall> const polygons = callsOf(RecordedCall::Polygon);
    ASSERT_EQ(polygons.size(), expected.size());
    for (int i = 0; i < polygons.size(); ++i) {
        SCOPED_TRACE(i);
        expectPoints(polygons[i].points, expected[i].points);
        EXPECT_EQ(polygons[i].brush.style(), expected[i].filled ? Qt::SolidPattern : Qt::NoBrush);
        // The colour is compared for filled marks only, since an unfilled polygon does not use it.
        if (expected[i].filled) {
            EXPECT_EQ(polygons[i].brush.color(), QColor(Qt::black));
        }
    }
    // The triangles leave the painter's brush as they found it.
    EXPECT_EQ(printer->painter()->brush().style(), Qt::NoBrush);
}

// A layer without placed groups draws no marks and takes no room along the lay.
TEST_F(CadragePrinter, GuideMarksSkipALayerWithoutGroups)
{
    build({{100, 150}, {80, 160}}, false);
    marker->place(1, 2, fabric()->Premiere_Piece, 1, LaybookTest::placedAt(1, 1));
    marker->guideLine(1, 1, false, 10);
    marker->guideLine(1, 2, false, 10);
    short error = -1;
    printer->printLignesGuides(drawing(), fabric(), &error);
    EXPECT_EQ(error, 0);
    QVector<RecordedCall> const polygons = callsOf(RecordedCall::Polygon);
    ASSERT_EQ(polygons.size(), 2);
    // The tip is at 10 and not at 115: the first layer's length of 100 and the gap of 5 are both
    // left out. The height of 161 is one above the second layer's width of 160.
    EXPECT_EQ(polygons[0].points.front(), QPointF(10, 161));
    EXPECT_EQ(polygons[1].points.front(), QPointF(10, 0));
}

// Kind 1 draws the pair x1 and x2, kind 2 the pair x0 and x3, and kind 3 both in two rows. Each
// outline is a closed triangle 2 units high that repeats its first point. At scale 2 the heights
// scale as well: the upper row runs from 152 to 154, so from 304 to 308 on the page.
TEST_F(CadragePrinter, SpliceMarks)
{
    struct Row
    {
        char const* name;
        short kind;
        bool above;
        double scale;
        QVector<QVector<QPointF>> outlines;
    };
    // The record: x0 10, x1 60, x2 70, x3 40. Layer width 150, margin 4.
    Row const rows[] = {
        {"kind 0", 0, false, 1.0, {}},
        {"kind 2 above", 2, true, 1.0, {{{40, 151}, {40, 153}, {10, 153}, {40, 151}}}},
        {"kind 2 below", 2, false, 1.0, {{{40, -3}, {40, -1}, {10, -1}, {40, -3}}}},
        {"kind 1 below", 1, false, 1.0, {{{70, -2}, {70, 0}, {60, 0}, {70, -2}}}},
        {"kind 3 below, second row under the first",
         3,
         false,
         1.0,
         {{{40, -2}, {40, 0}, {10, 0}, {40, -2}}, {{70, -4}, {70, -2}, {60, -2}, {70, -4}}}},
        {"kind 3 above, scaled",
         3,
         true,
         2.0,
         {{{80, 304}, {80, 308}, {20, 308}, {80, 304}}, {{140, 300}, {140, 304}, {120, 304}, {140, 300}}}},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        build({{100, 150}});
        fabric()->Mode_Marques_Reprise = row.kind;
        fabric()->Marques_Reprise = new CDbMarquesRepriseObject(1.0, 0.0);
        fabric()->Marques_Reprise->Marques.append(Rect_Reel(10, 60, 70, 40));
        Pref_Plot_Options_Marker().Set_Option(e_Marques_Raccord, row.above);
        short error = -1;
        // The window from 0 to 1000 contains the whole record, so here only the kind, the side and
        // the scale decide what is drawn.
        printer->printMarquesReprise(drawing(), fabric(), 0, 1000, row.scale, &error);
        EXPECT_EQ(error, 0);
        QVector<RecordedCall> const drawn = callsOf(RecordedCall::Polyline);
        ASSERT_EQ(drawn.size(), row.outlines.size());
        for (int i = 0; i < drawn.size(); ++i)
            expectPoints(drawn[i].points, row.outlines[i]);
    }
}

// Only marks inside [from, to) are drawn, and a mark whose ends are equal is none.
TEST_F(CadragePrinter, SpliceMarksInsideTheWindow)
{
    build({{100, 150}});
    // Kind 2 uses only the first and last number of each record, which is why the middle two can
    // stay 0.
    fabric()->Mode_Marques_Reprise = 2;
    fabric()->Marques_Reprise = new CDbMarquesRepriseObject(1.0, 0.0);
    QVector<Rect_Reel>& marks = fabric()->Marques_Reprise->Marques;
    // The mark ends at 30, inside the window, yet it is dropped whole and not clipped. The last
    // record starts exactly at 10 and is drawn, so the lower bound is inclusive.
    marks.append(Rect_Reel(5, 0, 0, 30));       // starts before the window
    marks.append(Rect_Reel(20, 0, 0, 50));      // ends on the window's end
    marks.append(Rect_Reel(25, 0, 0, 25.000005)); // ends equal
    marks.append(Rect_Reel(10, 0, 0, 49.9));    // drawn
    short error = -1;
    printer->printMarquesReprise(drawing(), fabric(), 10, 50, 1.0, &error);
    QVector<RecordedCall> const drawn = callsOf(RecordedCall::Polyline);
    ASSERT_EQ(drawn.size(), 1);
    // An outline starts at the record's last number, so 49.9 identifies the one mark that should
    // remain.
    EXPECT_EQ(drawn[0].points.front().x(), 49.9);
}

// The second layer's start at 105 is drawn before the first layer's end at 100. Both lines take
// the first layer's height of 150, although the second is 160 wide. Without a gap the two
// positions coincide and a single line is drawn.
TEST_F(CadragePrinter, LinesBetweenLayers)
{
    struct Row
    {
        char const* name;
        float gap;
        QVector<QLineF> lines;
    };
    Row const rows[] = {
        {"with a gap", 5.0f, {QLineF(105, 150, 105, 0), QLineF(100, 150, 100, 0)}},
        {"without a gap", 0.0f, {QLineF(100, 150, 100, 0)}},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        build({{100, 150}, {80, 160}});
        Pref_Plot_Options_Marker().Set_Espace_Entre_Layers(row.gap);
        short error = -1;
        printer->printLignesSeparationLayers(drawing(), fabric(), &error);
        EXPECT_EQ(error, 0);
        expectLines(lines(), row.lines);
    }
}

// The rule is drawn 5 below the incoming y, at 15, and y then moves one unit past it to 16, ready
// for the next row.
TEST_F(CadragePrinter, TextBlockRule)
{
    build({{100, 150}});
    short y = 10;
    printer->printLine(3, 40, 5, &y);
    EXPECT_EQ(y, 16);
    expectLines(lines(), {QLineF(3, 15, 40, 15)});
}

} // namespace
