// Plaid and stripe lines of a fabric's swatch and the crossing marks on the marker
// renderer.

#include "Laybook/io/KivIO.h"
#include "Laybook/marker/document/MarkerFilter.h"
#include "Laybook/marker/fabrics/LayerObject.h"
#include "Laybook/marker/objects/LineObject.h"
#include "Laybook/marker/settings/MarkerOptions.h"
#include "Laybook/render/DrawContext.h"
#include "Laybook/render/MarkerRender.h"
#include "Laybook/support/Librairie.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/Laybook/render/PointChecks.h"
#include "tests/Laybook/render/RecordingDevice.h"
#include "tests/Laybook/render/VisibleArea.h"

#include <QElapsedTimer>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

using KivSystem::CMarkerRender;
using KivSystem::DrawContext;
using KivSystem::MarkerFilter;
using LaybookTest::expectPoints;
using LaybookTest::MarkerFixture;
using LaybookTest::RecordedCall;
using LaybookTest::RecordingDevice;

namespace {

// A device, a painter and a filter for one drawing. The tests pass type 4 for a printer and 0 for
// the screen. The painter comes after the device so that it is destroyed first, and the context is
// built by each test on top of these members.
struct StripesScene
{
    explicit StripesScene(double scale = 2, int type = 0, int mask = 1)
        : device(1000, 1000, type), painter(&device), filter(mask)
    {
        // Puts the origin at the lower left with y upwards, so larger y values are further up the
        // fabric.
        painter.translate(0, 1000);
        painter.scale(scale, -scale);
        QPen pen(Qt::black);
        pen.setCosmetic(true);
        painter.setPen(pen);
    }

    // Keeps the recorded calls that draw lines, in the order they were made; other kinds of call
    // are dropped here, so tests that expect nothing at all look at the device's full list
    // instead.
    QVector<RecordedCall> lines() const { return device.engine().callsOf(RecordedCall::Lines); }

    RecordingDevice device;
    QPainter painter;
    MarkerFilter filter;
};

// The Y of every horizontal line drawn, the X of every vertical one, in order.
std::vector<double> stripesAt(QVector<RecordedCall> const& calls, bool horizontal)
{
    std::vector<double> out;
    for (RecordedCall const& call : calls) {
        for (QLineF const& line : call.lines()) {
            // A line whose ends share the same y is horizontal and anything else is taken as
            // vertical, so this suits straight stripes only, not the slanted strokes of crossing
            // marks.
            bool const across = line.y1() == line.y2();
            if (across == horizontal)
                out.push_back(horizontal ? line.y1() : line.x1());
        }
    }
    return out;
}

// Looks a label's colour up and converts it to a QColor, so that it can be compared with the
// colour of a recorded pen.
QColor stripesLabel(short label)
{
    RGBColor colour;
    M2W_GetLabel(label, &colour);
    return KivSystem::classicConvert<QColor, RGBColor>(colour);
}

// One layer of the given width (so the marker is in mono-layer mode), a 4 x 3 piece
// at (10, 20).
struct StripedLayer
{
    explicit StripedLayer(double width = 30)
    {
        m.addStyle(QStringLiteral("S"), {{1, QStringLiteral("M"), {1}}});
        piece = m.addPiece(1, 1, 4, 3);
        m.place(1, 1, piece, 1, LaybookTest::placedAt(10, 20));
        m.layer(1, 1)->Largeur = width;
        // The length the stripes run to when everything is shown, as against the edge of the
        // visible area.
        m.layer(1, 1)->Longueur_Occupee = 40;
    }

    KivSystem::CDbTissusObject* fabric() const { return m.fabric(1); }

    MarkerFixture m;
    KivSystem::CDbPieceObject* piece = nullptr;
};

// The plot options and the shared settings are global, and some tests here change them: the space
// between layers, the engine's name. Tests that do so must use this fixture, or the next test
// would start from their values.
class StripesSettings : public ::testing::Test
{
protected:
    // A destructor runs even when a failed ASSERT has left the test early, so the settings are put
    // back in that case too.
    ~StripesSettings() override
    {
        KivSystem::Reset_Plot_Options_Marker();
        KivSystem::CDbMarkerShareGlobales::Reset_Instance();
    }
};

} // namespace

// The stripes repeat every 10 from the swatch's position plus its offset, first brought back to
// the lowest place on the fabric. An offset of 25 gives 26, hence 6; an offset of -5 gives -4,
// hence 6 as well.
TEST_F(StripesSettings, HorizontalStripesStartBelowTheFabricAndKeepOffTheMargins)
{
    struct Row
    {
        char const* why;
        // Below the tolerance an offset is ignored, not added: with 0.00005 the lines must lie at
        // exactly 1, 11 and 21, since the positions are compared without any margin of error.
        double offset;
        double width;
        // The far margin is taken off the top and the near one off the bottom. On a fabric 150
        // wide with margins of 5 and 3, stripes may lie from 3 to 145, both included: 145 is drawn
        // in one row and 3 in the other.
        double far;
        double near;
        double position;
        std::vector<double> ys;
    };
    Row const rows[] = {
        {"no offset", 0, 30, 0, 0, 1, {1, 11, 21}},
        {"an offset within the first repeat", 3, 30, 0, 0, 1, {4, 14, 24}},
        {"an offset past two repeats", 25, 30, 0, 0, 1, {6, 16, 26}},
        {"a negative offset", -5, 30, 0, 0, 1, {6, 16, 26}},
        {"an offset within the tolerance", 0.00005, 30, 0, 0, 1, {1, 11, 21}},
        {"both margins, their edges kept", 0, 150, 5, 3, 5, {5, 15, 25, 35, 45, 55, 65, 75, 85, 95, 105, 115, 125, 135, 145}},
        {"a stripe on the bottom margin's edge", 0, 150, 5, 3, 3, {3, 13, 23, 33, 43, 53, 63, 73, 83, 93, 103, 113, 123, 133, 143}},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.why);
        StripedLayer layer(row.width);
        LaybookTest::Stripes swatch;
        swatch.offsetY = row.offset;
        swatch.farMargin = row.far;
        swatch.nearMargin = row.near;
        swatch.horizontal = {row.position};
        LaybookTest::stripes(layer.m, 1, swatch);
        // The rectangle is given as left, top, right, bottom. Its right edge at 200, and not the
        // 5000 passed to the drawing call, is where the lines must end.
        LaybookTest::ScopedVisibleArea area(Rect_Reel(0, row.width, 200, 0));
        StripesScene scene;
        DrawContext context(&scene.painter, scene.filter, nullptr, true, nullptr, nullptr);
        CMarkerRender render(context);
        render.Dessine_Et_Propage_Echantillon(&layer.m.drawing(), layer.fabric(), 1, 1, 0, 5000, false);
        QVector<RecordedCall> const lines = scene.lines();
        EXPECT_EQ(stripesAt(lines, true), row.ys);
        ASSERT_FALSE(lines.isEmpty());
        // Cut to the visible area, 2 device pixels wide, dashed on screen.
        EXPECT_EQ(lines[0].lines()[0].x1(), 0);
        EXPECT_EQ(lines[0].lines()[0].x2(), 200);
        // The width is in marker units: 2 device pixels at a scale of 2 make 1.0.
        EXPECT_DOUBLE_EQ(lines[0].pen.widthF(), 1.0);
        EXPECT_EQ(lines[0].pen.style(), Qt::DashLine);
    }
}

TEST_F(StripesSettings, LinesOutsideTheVisibleAreaAreLeftOutUnlessEverythingIsShown)
{
    struct Row
    {
        char const* why;
        int mask;
        int type;
        std::vector<double> ys;
        std::vector<double> xs;
        // Where the horizontal lines end: the right edge of the visible area, or the occupied
        // length once everything is shown.
        double right;
    };
    // Horizontal stripes at 1, 11, 21, vertical ones every 10 from 2; the visible area
    // is x 0 to 25 and y 5 to 30; the layer is 40 long.
    Row const rows[] = {
        {"on screen", 1, 0, {11, 21}, {2, 12, 22}, 25},
        {"everything shown: the occupied length", 0x80001, 0, {1, 11, 21}, {2, 12, 22, 32}, 40},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.why);
        StripedLayer layer;
        LaybookTest::Stripes swatch;
        swatch.horizontal = {1};
        swatch.vertical = {2};
        LaybookTest::stripes(layer.m, 1, swatch);
        // The lower edge at 5 leaves out the stripe at 1, and the right edge at 25 leaves out the
        // one at 32. With everything shown both come back, and the vertical ones stop at 32
        // because 42 is past the length of 40.
        LaybookTest::ScopedVisibleArea area(Rect_Reel(0, 30, 25, 5));
        StripesScene scene(2, row.type, row.mask);
        DrawContext context(&scene.painter, scene.filter, nullptr, true, nullptr, nullptr);
        CMarkerRender render(context);
        render.Dessine_Et_Propage_Echantillon(&layer.m.drawing(), layer.fabric(), 1, 1, 0, 5000, false);
        QVector<RecordedCall> const lines = scene.lines();
        EXPECT_EQ(stripesAt(lines, true), row.ys);
        EXPECT_EQ(stripesAt(lines, false), row.xs);
        ASSERT_FALSE(lines.isEmpty());
        // This also fixes the order: horizontal stripes come first, as the first vertical line
        // would have an x2 of 2.
        EXPECT_EQ(lines[0].lines()[0].x2(), row.right);
    }
}

// Lignes_Pleines decides on which side of the outlines the stripes go. When it is false they run
// on the fabric around the pieces, dashed on screen and solid on a printer; when it is true they
// stay inside the pieces and are solid on both.
TEST_F(StripesSettings, MonoLayerStripesAreClippedAroundThePieces)
{
    struct Row
    {
        char const* why;
        int type;
        bool solid;
        Qt::PenStyle style;
    };
    Row const rows[] = {
        {"dashed outside the pieces on screen", 0, false, Qt::DashLine},
        {"solid outside the pieces on a printer", 4, false, Qt::SolidLine},
        {"solid inside the pieces on screen", 0, true, Qt::SolidLine},
        {"solid inside the pieces on a printer", 4, true, Qt::SolidLine},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.why);
        StripedLayer layer;
        LaybookTest::Stripes swatch;
        swatch.horizontal = {1};
        swatch.vertical = {2};
        LaybookTest::stripes(layer.m, 1, swatch);
        layer.fabric()->Lignes_Pleines = row.solid;
        // A printer reads the layers the print job chose: here the document's.
        layer.m.drawing().setPrintLayerObjectTable(layer.m.drawing().getLayerObjectTable());
        LaybookTest::ScopedVisibleArea area(Rect_Reel(0, 30, 100, 0));
        StripesScene scene(2, row.type);
        DrawContext context(&scene.painter, scene.filter, nullptr, true, nullptr, nullptr);
        CMarkerRender render(context);
        // Starts at a value the call does not return here, so the 0 read afterwards proves that
        // the code was written.
        short code = -1;
        render.drawPlaidStripes(&layer.m.drawing(), layer.fabric(), &code);
        EXPECT_EQ(code, 0);
        for (RecordedCall const& call : scene.lines()) {
            EXPECT_EQ(call.pen.style(), row.style);
            // Checked before the clip is used, since the points below only mean something for a
            // call that was clipped. The point (50, 5) is on bare fabric, and (12, 21.5) is the
            // middle of the 4 x 3 piece placed at (10, 20).
            ASSERT_TRUE(call.clipped);
            // Never on the fabric around the pieces when the lines go inside them; never
            // inside the piece at (10, 20)-(14, 23) when they go around.
            EXPECT_FALSE(call.clip.contains(QPointF(50, 5)) && row.solid);
            EXPECT_FALSE(call.clip.contains(QPointF(12, 21.5)) && !row.solid);
            if (!row.solid) {
                EXPECT_TRUE(call.clip.contains(QPointF(50, 5)));
            }
        }
        if (!row.solid) {
            EXPECT_FALSE(scene.lines().isEmpty());
        }
        EXPECT_FALSE(scene.painter.hasClipping()) << "the clip does not outlive the drawing";
    }
}

TEST_F(StripesSettings, SeveralLayersFollowEachOtherWithTheSpaceBetweenThem)
{
    MarkerFixture m({true, true});
    m.addStyle(QStringLiteral("S"), {{1, QStringLiteral("M"), {1}}});
    KivSystem::CDbPieceObject* piece = m.addPiece(1, 1, 4, 3);
    m.place(1, 1, piece, 1, LaybookTest::placedAt(10, 20));
    m.place(1, 2, piece, 1, LaybookTest::placedAt(10, 20));
    // The layers are 100 and 80 long, both 50 wide. With the space of 5 set below, the second one
    // starts at 105: its first stripe is at 105 + 2 = 107 and its last at 177, since 187 is past
    // its end at 185. In the first layer 92 is the last, as 102 is past 100.
    m.layOut(1, {{100, 50}, {80, 50}});
    KivSystem::Pref_Plot_Options_Marker().Set_Espace_Entre_Layers(5);
    LaybookTest::Stripes swatch;
    swatch.vertical = {2};
    LaybookTest::stripes(m, 1, swatch);
    LaybookTest::ScopedVisibleArea area(Rect_Reel(0, 50, 400, 0));
    StripesScene scene;
    DrawContext context(&scene.painter, scene.filter, nullptr, true, nullptr, nullptr);
    CMarkerRender render(context);
    short code = -1;
    render.drawPlaidStripes(&m.drawing(), m.fabric(1), &code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(stripesAt(scene.lines(), false),
              (std::vector<double>{2, 12, 22, 32, 42, 52, 62, 72, 82, 92, 107, 117, 127, 137, 147, 157, 167, 177}));
    // Each layer is clipped around its own pieces, moved along with the layer.
    for (RecordedCall const& call : scene.lines()) {
        double const x = call.lines()[0].x1();
        // In the second layer the middle of the piece moves with the layer, from x 12 to 12 + 105
        // = 117.
        EXPECT_FALSE(call.clip.contains(x < 100 ? QPointF(12, 21.5) : QPointF(117, 21.5))) << x;
        // At y 5 the stripe runs below the pieces, which start at y 20, so its own x must be
        // inside the clip.
        EXPECT_TRUE(call.clip.contains(QPointF(x, 5))) << x;
    }
}

// The three reasons for drawing nothing are not reported alike: only a mismatch between the layers
// of the document and those of the fabric gives an error code, while the cut view and a swatch
// that is off are ordinary cases and give 0.
TEST_F(StripesSettings, NothingIsDrawnWhenTheLayersDoNotAgreeOrInTheCutView)
{
    struct Row
    {
        char const* why;
        bool extraLayer;
        bool cutView;
        bool swatch;
        short code;
    };
    Row const rows[] = {
        {"a layer the fabric lacks", true, false, true, 3054},
        {"the cut view", false, true, true, 0},
        {"no repeat", false, false, false, 0},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.why);
        StripedLayer layer;
        LaybookTest::Stripes swatch;
        swatch.horizontal = {1};
        swatch.vertical = {2};
        LaybookTest::stripes(layer.m, 1, swatch);
        // Swatch_On is set after the swatch has been filled in, so in the last row the lines are
        // there and only this switch holds them back.
        layer.fabric()->Swatch_On = row.swatch;
        if (row.extraLayer)
            layer.m.drawing().Layers.append(new KivSystem::CDbLayerObject(QStringLiteral("Layer #2")));
        layer.m.drawing().Mode_Cut_View = row.cutView;
        StripesScene scene;
        DrawContext context(&scene.painter, scene.filter, nullptr, true, nullptr, nullptr);
        CMarkerRender render(context);
        short code = -1;
        render.drawPlaidStripes(&layer.m.drawing(), layer.fabric(), &code);
        EXPECT_EQ(code, row.code);
        // Looks at every recorded call, not just at lines, so no other mark may be left behind
        // either.
        EXPECT_TRUE(scene.device.calls().isEmpty());
    }
}

// Unlike an extra layer in the document itself, which gives 3054, an extra layer in the print
// table ends with code 0 and an empty drawing.
TEST_F(StripesSettings, APrintTableNamingALayerTheFabricLacksDrawsNothing)
{
    StripedLayer layer;
    LaybookTest::Stripes swatch;
    swatch.horizontal = {1};
    LaybookTest::stripes(layer.m, 1, swatch);
    KivSystem::CDbLayerObject idle(QStringLiteral("Layer #1"));
    KivSystem::CDbLayerObject extra(QStringLiteral("Layer #2"));
    idle.Rang_Stocke = 0;
    // The fabric has a single layer, so rank 0 has a match there and rank 1 does not.
    extra.Rang_Stocke = 1;
    KivSystem::CDbLayerObjectTable print;
    print.append(&idle);
    print.append(&extra);
    layer.m.drawing().setPrintLayerObjectTable(print);
    // Type 4 makes this a printer, which is what brings the print table into use.
    StripesScene scene(1, 4);
    DrawContext context(&scene.painter, scene.filter, nullptr, true, nullptr, nullptr);
    CMarkerRender render(context);
    short code = -1;
    EXPECT_NO_THROW(render.drawPlaidStripes(&layer.m.drawing(), layer.fabric(), &code));
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(scene.device.calls().isEmpty());
    KivSystem::CDbLayerObjectTable none;
    // The drawing outlives the two local layers the table points to, so it is given an empty table
    // before they are destroyed.
    layer.m.drawing().setPrintLayerObjectTable(none);
}

// Each axis is judged by itself: a repeat that cannot be used drops the stripes it spaces and
// leaves the other direction as it was, without an exception or an error code.
TEST_F(StripesSettings, ARepeatThatIsNoLengthDrawsNoStripesAlongItsAxis)
{
    double const nan = std::numeric_limits<double>::quiet_NaN();
    double const inf = std::numeric_limits<double>::infinity();
    struct Row
    {
        char const* why;
        double repeatX;
        // Spaces the horizontal stripes. On a fabric 30 wide a repeat of 0.0000601 would mean
        // about 499,000 of them.
        double repeatY;
        // True if horizontal stripes are still expected, which depends on repeatY; the next field
        // does the same for vertical stripes and repeatX. With a repeatX of 0 and a repeatY of 10
        // only the horizontal ones remain.
        bool across;
        bool along;
    };
    Row const rows[] = {
        {"a repeat of 0 along", 0, 10, true, false},
        {"a negative repeat across", 10, -10, false, true},
        {"a repeat that is no number", nan, 10, true, false},
        {"an infinite repeat", 10, inf, false, true},
        // 50 million lines over the 5000 cm walked: refused before any work.
        {"a repeat far too fine along", 0.0001, 10, true, false},
        {"a repeat far too fine across", 10, 0.0000601, false, true},
        {"both refused", 0, 0, false, false},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.why);
        StripedLayer layer;
        LaybookTest::Stripes swatch;
        swatch.repeatX = row.repeatX;
        swatch.repeatY = row.repeatY;
        swatch.horizontal = {1};
        swatch.vertical = {2};
        LaybookTest::stripes(layer.m, 1, swatch);
        LaybookTest::ScopedVisibleArea area(Rect_Reel(0, 30, 100, 0));
        StripesScene scene;
        DrawContext context(&scene.painter, scene.filter, nullptr, true, nullptr, nullptr);
        CMarkerRender render(context);
        short code = -1;
        // The time limit is part of the check: a repeat that is too fine has to be turned down
        // before the loop, as stepping through millions of lines would give the same empty result
        // far too late.
        QElapsedTimer timer;
        timer.start();
        EXPECT_NO_THROW(render.drawPlaidStripes(&layer.m.drawing(), layer.fabric(), &code));
        EXPECT_LT(timer.elapsed(), 2000);
        EXPECT_EQ(code, 0);
        EXPECT_EQ(!stripesAt(scene.lines(), true).empty(), row.across);
        EXPECT_EQ(!stripesAt(scene.lines(), false).empty(), row.along);
    }
}

// With the aligning engine each place where the stripes meet gets a small cross of two strokes
// instead of full lines. The arm of the cross is a fixed number of screen pixels, so it depends on
// the conversion entry picked by Index_Unite_Ecran.
TEST_F(StripesSettings, CrossingMarksStandInForTheLinesWithTheAligningEngine)
{
    struct Row
    {
        char const* why;
        char const* engine;
        unsigned char index;
        // The entry the index must lead to: 7 stays 7, 0 falls back to 7, and 200 is held at 15.
        int entry;
        bool marks;
    };
    // An index from the file below the table reads the default entry, one past it the last.
    Row const rows[] = {
        {"the aligning engine", "Morphwell", 7, 7, true},
        {"a conversion index of 0", "Morphwell", 0, 7, true},
        {"a conversion index past the table", "Morphwell", 200, 15, true},
        {"another engine", "Other", 7, 7, false},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.why);
        StripedLayer layer(25);
        LaybookTest::Stripes swatch;
        swatch.repeatX = 8;
        swatch.repeatY = 6;
        swatch.horizontal = {20};
        swatch.vertical = {10};
        LaybookTest::stripes(layer.m, 1, swatch);
        (*layer.fabric()->Lignes_Swatch_Verticales->Lignes.begin())->Label_Couleur = 3;
        (*layer.fabric()->Lignes_Swatch_Horizontales->Lignes.begin())->Label_Couleur = 5;
        // Set in every row, including the one with another engine, so there it is the engine's
        // name alone that brings the lines back.
        layer.fabric()->Alignement_Moteur = true;
        KivSystem::CDbMarkerShareGlobales::instance()->setAutomaticMarkerEngine(QString::fromLatin1(row.engine));
        layer.m.drawing().Index_Unite_Ecran = row.index;
        LaybookTest::ScopedVisibleArea area(Rect_Reel(0, 25, 100, 0));
        StripesScene scene;
        DrawContext context(&scene.painter, scene.filter, nullptr, true, nullptr, nullptr);
        CMarkerRender render(context);
        // The length is only 15 here, which keeps the number of repeats small enough to list by
        // hand.
        render.Dessine_Et_Propage_Echantillon(&layer.m.drawing(), layer.fabric(), 1, 1, 0, 15, false);
        QVector<RecordedCall> const lines = scene.lines();
        if (!row.marks) {
            // Plain lines start at their own position and are not carried back to 14 or 2. The
            // next ones up would be at 20 + 6 = 26, past the width of 25, and at 10 + 8 = 18, past
            // the length of 15.
            EXPECT_EQ(stripesAt(lines, true), std::vector<double>{20});
            EXPECT_EQ(stripesAt(lines, false), std::vector<double>{10});
            continue;
        }
        // Five screen pixels of the table entry, at 2 device pixels a centimetre.
        double const r = 5.0 / KivSystem::CDbMarkerShareGlobales::instance()->getMtcCM()[row.entry] / 2.0;
        ASSERT_GT(r, 0.0);
        ASSERT_LT(r, 6.0);
        // Two strokes a cross, the vertical line's colour first; the centre read back
        // from the first stroke, whose right end is never cut.
        ASSERT_EQ(lines.size() % 2, 0);
        std::vector<QPointF> centres;
        // Strokes are read two at a time, the first of each pair in the vertical stripe's colour
        // and the second in the horizontal one's.
        for (int i = 0; i < lines.size(); i += 2) {
            EXPECT_EQ(lines[i].pen.color(), stripesLabel(3));
            EXPECT_EQ(lines[i + 1].pen.color(), stripesLabel(5));
            QLineF const stroke = lines[i].lines()[0];
            // The stroke's x2 lies r to the right of the centre and its y1 lies r below it, so
            // taking r off one and adding it to the other gives the centre back.
            centres.emplace_back(stroke.x2() - r, stroke.y1() + r);
        }
        // The first cross is at (10, 20), where the two stripes meet. Four follow at half a repeat
        // from it, 4 across and 3 up or down, then a row along y 14 and a column along x 2 in
        // steps of 8 and 6. The point (2, 14) belongs to both the row and the column and is drawn
        // twice, so the list holds it twice.
        expectPoints(QVector<QPointF>(centres.begin(), centres.end()),
                     {{10, 20},
                      {6, 17}, {6, 23}, {14, 17}, {14, 23},
                      {2, 14}, {10, 14}, {18, 14},
                      {2, 14}, {2, 20}, {2, 26}},
                     row.why, 1e-9);
    }
}

// The swatch itself is complete and would draw in mode 1; with 0 or 2 neither the call for a
// single piece nor the one for the whole fabric may draw anything.
TEST_F(StripesSettings, TheSwatchInAPieceNeedsTheRepeatAndMode1)
{
    for (short mode : {0, 2}) {
        StripedLayer layer;
        LaybookTest::Stripes swatch;
        swatch.horizontal = {1};
        LaybookTest::stripes(layer.m, 1, swatch);
        KivSystem::CDbGrPolysObject* group = layer.m.layer(1, 1)->Groupes_Places;
        StripesScene scene;
        DrawContext context(&scene.painter, scene.filter, nullptr, true, nullptr, nullptr);
        CMarkerRender render(context);
        // The code must come back as 0 here too: a mode that draws nothing is not an error.
        short code = -1;
        render.Dessine_Echantillon_Dans_Poly(&layer.m.drawing(), mode, 1, group, 0, 40, layer.fabric(),
                                             group->Premier_Poly, &code);
        EXPECT_EQ(code, 0);
        EXPECT_TRUE(scene.device.calls().isEmpty());
        // Uses the same scene again, so the check after it covers both calls together.
        render.Dessine_Et_Propage_Echantillon(&layer.m.drawing(), layer.fabric(), mode, 1, 0, 40, false);
        EXPECT_TRUE(scene.device.calls().isEmpty());
    }
}

TEST_F(StripesSettings, TheClipAroundThePiecesIsTheVisibleAreaLessEveryOutline)
{
    // A five-pointed star drawn in one stroke: its centre lies inside the outline twice.
    std::vector<t_Point2D> star;
    // Each step turns by 144 degrees, so the corners are visited two apart around a circle of
    // radius 2 centred on (2, 2), starting from the top at (2, 4). Placed at (10, 20), the star
    // has its centre at (12, 22) and its top at (12, 24).
    for (int k = 0; k < 5; ++k) {
        double const a = M_PI / 2 + k * 4 * M_PI / 5;
        star.emplace_back(2 + 2 * std::cos(a), 2 + 2 * std::sin(a));
    }
    struct Row
    {
        char const* why;
        std::vector<QPointF> places;
        bool starred;
        // Points the clip must leave out because a piece covers them, or because they are past the
        // visible area; the next field holds points on bare fabric that it must keep.
        std::vector<QPointF> out;
        std::vector<QPointF> in;
    };
    // The points are picked where a clip that merely alternates between inside and outside would
    // go wrong. Pieces at x 10 and 12 both cover (13, 21.5), and the star winds twice around (12,
    // 22): crossed an even number of times, both would be given back to the stripes. Likewise
    // (101, 11) is inside the piece but past the area's edge at 100, and must not be added to the
    // clip.
    Row const rows[] = {
        {"pieces apart", {{10, 20}, {30, 20}}, false, {{12, 21.5}, {32, 21.5}}, {{20, 21.5}, {50, 5}}},
        {"overlapping pieces", {{10, 20}, {12, 20}}, false, {{11, 21.5}, {13, 21.5}, {15, 21.5}}, {{17, 21.5}}},
        {"pieces side by side", {{10, 20}, {14, 20}}, false, {{12, 21.5}, {16, 21.5}}, {{19, 21.5}}},
        {"a piece past the visible area", {{98, 10}}, false, {{99, 11}, {101, 11}}, {{97, 11}, {50, 5}}},
        {"an outline crossing itself", {{10, 20}}, true, {{12, 22}, {12, 23.5}}, {{10.2, 20.2}, {50, 5}}},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.why);
        MarkerFixture m;
        m.addStyle(QStringLiteral("S"), {{1, QStringLiteral("M"), {1}}});
        KivSystem::CDbPieceObject* piece = row.starred ? m.addOutlinePiece(1, 1, star) : m.addPiece(1, 1, 4, 3);
        for (QPointF const& at : row.places)
            m.place(1, 1, piece, 1, LaybookTest::placedAt(at.x(), at.y()));
        m.layer(1, 1)->Largeur = 30;
        // Longer than the visible area, so the piece at x 98, which ends at 102, still lies within
        // the layer.
        m.layer(1, 1)->Longueur_Occupee = 120;
        LaybookTest::Stripes swatch;
        swatch.vertical = {2};
        LaybookTest::stripes(m, 1, swatch);
        LaybookTest::ScopedVisibleArea area(Rect_Reel(0, 30, 100, 0));
        StripesScene scene;
        DrawContext context(&scene.painter, scene.filter, nullptr, true, nullptr, nullptr);
        CMarkerRender render(context);
        short code = -1;
        render.drawPlaidStripes(&m.drawing(), m.fabric(1), &code);
        EXPECT_EQ(code, 0);
        QVector<RecordedCall> const lines = scene.lines();
        ASSERT_FALSE(lines.isEmpty());
        // Read only after the check above, as there is no clip to look at unless at least one line
        // was drawn.
        QPainterPath const clip = lines[0].clip;
        for (QPointF const& p : row.out)
            EXPECT_FALSE(clip.contains(p)) << p.x() << ", " << p.y();
        for (QPointF const& p : row.in)
            EXPECT_TRUE(clip.contains(p)) << p.x() << ", " << p.y();
    }
}
