// Pieces and groups drawn whole, through the contour, notch and punch operations of
// the renderer.

#include "KivCore/core/Exceptions.h"
#include "Laybook/editing/LinkDocument.h"
#include "Laybook/io/KivIO.h"
#include "Laybook/marker/document/MarkerFilter.h"
#include "Laybook/render/DrawContext.h"
#include "Laybook/render/MarkerRender.h"
#include "tests/Laybook/FakeTextMetrics.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/Laybook/render/RecordingDevice.h"
#include "tests/Laybook/render/VisibleArea.h"

#include <QImage>
#include <QPainter>
#include <QPrinter>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using KivSystem::CMarkerRender;
using KivSystem::DrawContext;
using KivSystem::MarkerFilter;
using LaybookTest::MarkerFixture;
using LaybookTest::placedAt;
using LaybookTest::RecordedCall;
using LaybookTest::RecordingDevice;

namespace {

// A 4 x 3 piece placed at (10, 20) on a one-layer marker, seen whole.
struct PieceMarker
{
    // The piece covers x from 10 to 14 and y from 20 to 23, so its middle is at (12, 21.5). The
    // pixel probes, grown rectangles and label positions in the tests are worked out from these
    // numbers and must change with them.
    PieceMarker() : area(Rect_Reel(0, 100, 100, 0))
    {
        // The text resolution is kept outside this object, so it is reset both before the marker
        // is built and after it is done with. Otherwise a value left by a test on one kind of
        // device could reach a test on another.
        KivSystem::resetTextDotsPerCentimetre();
        m.addStyle(QStringLiteral("S"), {{1, QStringLiteral("M"), {1}}});
        piece = m.addPiece(1, 1, 4, 3);
        group = m.place(1, 1, piece, 1, placedAt(10, 20));
        polygon = group->Premier_Poly;
        polygon->Set_ID_txt(QStringLiteral("P1"));
    }
    ~PieceMarker() { KivSystem::resetTextDotsPerCentimetre(); }

    // The visible area and the text metrics are declared before the fixture, so they are in place
    // while the marker is built and are given back only after it has been destroyed.
    LaybookTest::ScopedVisibleArea area;
    LaybookTest::ScopedTextMetrics metrics;
    MarkerFixture m;
    KivSystem::CDbPieceObject* piece = nullptr;
    KivSystem::CDbGrPolysObject* group = nullptr;
    KivSystem::CDbPolygone* polygon = nullptr;
};

// Marker centimetres to the device at 4 pixels per centimetre, Y up, with a cosmetic
// pen as a view sets it.
void setUpView(QPainter& painter, double height)
{
    // The height must be that of the device, so that marker y = 0 falls on its lower edge. With
    // 200, the piece's corner (10, 20) lands at (10 * 4, 200 - 20 * 4) = (40, 120).
    painter.translate(0, height);
    painter.scale(4, -4);
    QPen pen(Qt::black);
    pen.setCosmetic(true);
    painter.setPen(pen);
}

// A closed rectangle list (five points).
KivSystem::CDbVecteursObjectTable* rectangleList(double l, double b, double r, double t)
{
    KivSystem::CDbVecteursObjectTable* list = KivSystem::Nouvelle_Liste_De_N_Vecteurs(5);
    // Read in pairs, the arrays run (l, b), (r, b), (r, t), (l, t) and back to (l, b). The fifth
    // point repeats the first, which closes the outline.
    double const xs[] = {l, r, r, l, l};
    double const ys[] = {b, b, t, t, b};
    for (short i = 0; i < 5; ++i) {
        (*list)[i].x = xs[i];
        (*list)[i].y = ys[i];
    }
    return list;
}

// Repeats by hand the mapping that setUpView gives the painter, so the two must be kept in step.
// (10.1, 21.5) becomes (40.4, 114) and reads pixel (40, 114). There is no range check: the point
// must lie within 0 to 50 on both axes.
QRgb pixelAt(QImage const& image, double x, double y)
{
    // Marker (x, y) on the 4-pixels-per-centimetre view of an image 200 high.
    return image.pixel(int(std::floor(x * 4)), int(std::floor(200 - y * 4)));
}

// A real raster image for the tests that look at painted pixels, where the recording device only
// keeps the calls. The painter is declared after the image and so is destroyed before it.
struct ImageView
{
    ImageView() : image(200, 200, QImage::Format_ARGB32)
    {
        // 3780 dots per metre are 37.8 per centimetre, about 96 per inch, so sizes that depend on
        // the resolution do not vary with the machine's screen.
        image.setDotsPerMeterX(3780);
        image.setDotsPerMeterY(3780);
        // A new QImage has undefined contents. Filled with transparent, an alpha of 0 reliably
        // means that nothing was painted there.
        image.fill(Qt::transparent);
        painter.begin(&image);
        // Smoothed edges would mix the pen colour with the transparent ground, and the exact
        // colour comparisons would fail.
        painter.setRenderHint(QPainter::Antialiasing, false);
        setUpView(painter, 200);
    }

    QImage image;
    QPainter painter;
};

} // namespace

TEST(MarkerRenderPieces, APieceDrawnAloneIsOutlinedInTheFirstTableColour)
{
    PieceMarker marker;
    ImageView view;
    DrawContext context(&view.painter, MarkerFilter(1), nullptr, true, nullptr, nullptr);
    CMarkerRender render(context);
    render.drawPolygonObject(&marker.m.drawing(), marker.polygon, marker.polygon->Index_Piece);
    // The painter is ended before the image is read, so that all drawing has reached the pixels.
    view.painter.end();
    QColor const first = KivSystem::classicConvert<QColor, RGBColor>(
        KivSystem::CDbMarkerShareGlobales::instance()->getColorTable()[0]);
    // The left edge at x = 10, halfway up; the middle stays empty.
    EXPECT_EQ(QColor(pixelAt(view.image, 10.1, 21.5)).rgb(), first.rgb());
    EXPECT_EQ(qAlpha(pixelAt(view.image, 12, 21.5)), 0);
}

// The piece is filled when exactly one of the fill flag and the intersection mark is set; with
// both set it is outlined only. Selection does not decide whether it is filled, only how: with
// dots instead of a solid area.
TEST(MarkerRenderPieces, APieceInAGroupIsOutlinedInItsColourAndFilledWhenAsked)
{
    struct Row
    {
        bool fillFlag;
        bool intersecting;
        bool selected;
        bool filled;
        char const* why;
    };
    const Row rows[] = {
        {false, false, false, false, "outlined only"},
        {false, true, false, true, "an intersecting piece is filled"},
        {true, false, false, true, "the fill flag fills every piece"},
        {true, true, false, false, "both: not filled"},
        {false, true, true, true, "a selected group fills with dots"},
    };
    for (Row const& row : rows) {
        PieceMarker marker;
        KivSystem::CDbMarkerShareGlobales::instance()->getDisplayPrint().Set_Flag(13, row.fillFlag);
        marker.polygon->Marque_Intersection = row.intersecting;
        marker.group->Set_Selection(row.selected);
        // No label: pixel probes stay clear of text.
        marker.polygon->Set_ID_txt(QString());
        // The display flags sit in a shared instance that outlives the marker, so they are written
        // for each row before drawing.
        KivSystem::CDbMarkerShareGlobales::instance()->getDisplayPrint().Set_Flag(3, false);
        short err = 0;
        // Asked for after the intersection and selection marks are set, so the expected colour
        // belongs to the same state that is drawn.
        QColor const colour = KivSystem::classicConvert<QColor, RGBColor>(
            marker.polygon->Get_Couleur_Poly(&marker.m.drawing(), marker.m.fabric(1), 1, 1, &err));
        ImageView view;
        DrawContext context(&view.painter, MarkerFilter(1), nullptr, true, nullptr, nullptr);
        CMarkerRender render(context);
        render.drawGrPolysObject(&marker.m.drawing(), marker.m.fabric(1), 1, marker.group, 1, false);
        view.painter.end();
        if (!row.filled) {
            EXPECT_EQ(QColor(pixelAt(view.image, 10.1, 21.5)).rgb(), colour.rgb()) << row.why;
        }
        int painted = 0;
        int probes = 0;
        // Steps of 0.25 cm are one pixel at 4 pixels per centimetre, so this visits 8 by 4 = 32
        // neighbouring pixels well inside the outline. Wider steps could fall into the rhythm of
        // the dot pattern and see only dots or only gaps.
        for (double x = 11; x < 13; x += 0.25) {
            for (double y = 21; y < 22; y += 0.25) {
                ++probes;
                QRgb const p = pixelAt(view.image, x, y);
                if (qAlpha(p) != 0) {
                    ++painted;
                    EXPECT_EQ(QColor(p).rgb(), colour.rgb()) << row.why;
                }
            }
        }
        if (!row.filled) {
            EXPECT_EQ(painted, 0) << row.why;
        } else if (row.selected) {
            EXPECT_TRUE(painted > 0 && painted < probes) << row.why << ": dots with gaps";
        } else {
            EXPECT_EQ(painted, probes) << row.why;
        }
    }
}

TEST(MarkerRenderPieces, TheLevelsDrawnFollowTheKindsOfTheTopLevels)
{
    // Level i is the piece's rectangle grown by i / 4 on every side, so a drawn
    // polyline names its level by its width.
    struct Row
    {
        short top;
        std::vector<int> kinds;
        bool baseLevel;
        std::vector<int> levels;
        char const* why;
    };
    // The order of the expected levels counts, since the lists are compared as they were drawn. A
    // cut-down level on top is passed over and the drawing goes on with what lies under it: {0, 1,
    // 2} gives the same result as {0, 1}. A fold on top is drawn itself, after the blocking level.
    // With the base level asked for, a single outline remains.
    const Row rows[] = {
        {0, {0}, false, {0}, "a plain piece"},
        {1, {0, 1}, false, {1, 0}, "blocking: the blocking level, then the piece"},
        {1, {0, 2}, false, {0}, "cut-down: the level under it"},
        {2, {0, 1, 2}, false, {1, 0}, "cut-down over blocking"},
        {2, {0, 1, 3}, false, {1, 2}, "fold over blocking: the blocking level, then the fold"},
        {1, {0, 4}, true, {1}, "base level of a piece rebuilt by an angled cut"},
        {1, {0, 1}, true, {0}, "base level"},
        {0, {2}, false, {}, "a cut-down flag on level 0 draws no outline"},
    };
    for (Row const& row : rows) {
        PieceMarker marker;
        KivSystem::CDbPolygone* p = marker.polygon;
        // Starts at 1 because level 0 is the contour the piece received when it was placed, 4
        // wide. The contour, its kind and the index of the top level have to agree, as the
        // renderer chooses by all three.
        for (short level = 1; level <= row.top; ++level) {
            double const g = level / 4.0;
            p->Liste_Vect_Contour[level] = rectangleList(10 - g, 20 - g, 14 + g, 23 + g);
        }
        p->Index_Transfo = row.top;
        for (std::size_t i = 0; i < row.kinds.size(); ++i)
            p->Sorte_liste_vect_poly[i] = row.kinds[i];
        RecordingDevice device(400, 200);
        QPainter painter(&device);
        setUpView(painter, 200);
        DrawContext context(&painter, MarkerFilter(1), nullptr, true, nullptr, nullptr);
        CMarkerRender render(context);
        short err = 0;
        Rect_Reel const visible(0, 100, 100, 0);
        // Called directly and not through the group, because the base-level choice is an argument
        // of this operation.
        render.Dessine_Un_Polygone(&marker.m.drawing(), marker.m.fabric(1), 0, 1, p, false, 1, &visible, marker.group,
                                   false, true, row.baseLevel, &err);
        EXPECT_EQ(err, 0) << row.why;
        std::vector<int> levels;
        for (RecordedCall const& call : device.engine().callsOf(RecordedCall::Polyline)) {
            double const width = QPolygonF(call.points).boundingRect().width();
            // Undoes the growth: level 2 is 0.5 larger on each side, so its width is 5 and (5 - 4)
            // * 2 = 2. Rounding keeps a small floating-point error from turning a level into the
            // one below.
            levels.push_back(int(std::lround((width - 4) * 2)));
        }
        EXPECT_EQ(levels, row.levels) << row.why;
    }
}

TEST(MarkerRenderPieces, LabelsStandAtThePieceCentre)
{
    struct Row
    {
        QString id;
        bool slave;
        QStringList lines;
        char const* why;
    };
    // The %1 row guards against building labels with QString::arg, which would take a marker
    // inside the user's text for a place to fill. In the slave row the piece's own text comes
    // first and the block label second.
    const Row rows[] = {
        {QStringLiteral("P1"), false, {QStringLiteral("P1")}, "the identification text"},
        {QStringLiteral("%1"), false, {QStringLiteral("%1")}, "a label holding %1 comes out as written"},
        {QStringLiteral("P1"), true, {QStringLiteral("P1"), QStringLiteral("##Block 3")}, "a slave's block label"},
    };
    for (Row const& row : rows) {
        PieceMarker marker;
        // Switched off so that the recorded texts are just the labels under test; the list is
        // compared as a whole, and one more text would fail it.
        KivSystem::CDbMarkerShareGlobales::instance()->getDisplayPrint().Set_Flag(3, false);
        KivSystem::CDbMarkerShareGlobales::instance()->setInternalBlockOn(false);
        marker.polygon->Set_ID_txt(row.id);
        if (row.slave)
            LaybookTest::slavePiece(marker.piece, 3);
        RecordingDevice device(400, 200);
        QPainter painter(&device);
        setUpView(painter, 200);
        DrawContext context(&painter, MarkerFilter(1), nullptr, true, nullptr, nullptr);
        CMarkerRender render(context);
        render.drawGrPolysObject(&marker.m.drawing(), marker.m.fabric(1), 1, marker.group, 1, false);
        QStringList texts;
        for (RecordedCall const& call : device.engine().callsOf(RecordedCall::Text))
            texts << call.text;
        EXPECT_EQ(texts, row.lines) << row.why;
        if (!row.slave) {
            QVector<RecordedCall> const calls = device.engine().callsOf(RecordedCall::Text);
            ASSERT_EQ(calls.size(), 1);
            KivSystem::CDbMarkPointObject const& c = marker.polygon->Get_Centre();
            QPointF const anchor(c.Direction_Notch_X, c.Direction_Notch_Y);
            // The renderer may change the painter's transform to write text, so the transform
            // recorded with the call is compared only by where it takes the anchor. That must be
            // the same device point as under the plain view, (4x, 200 - 4y).
            QPointF const onDevice = calls[0].transform.map(anchor);
            QPointF const expected = QTransform(4, 0, 0, -4, 0, 200).map(anchor);
            EXPECT_NEAR(onDevice.x(), expected.x(), 1e-6) << row.why;
            EXPECT_NEAR(onDevice.y(), expected.y(), 1e-6) << row.why;
        }
    }
}

TEST(MarkerRenderPieces, ALinkDocumentNamingNoFabricOutlinesThePieceOnly)
{
    PieceMarker marker;
    auto* linkDoc = new KivSystem::CDbLinkDocumentObject();
    // The marker has one layer, on fabric 1, so 7 matches no fabric. The renderer then has to do
    // without one: it still draws the outline but writes no label.
    linkDoc->Tissu_Courant = 7;
    marker.m.drawing().getLinkDoc() = linkDoc;
    RecordingDevice device(400, 200);
    QPainter painter(&device);
    setUpView(painter, 200);
    DrawContext context(&painter, MarkerFilter(1), nullptr, true, nullptr, nullptr);
    CMarkerRender render(context);
    render.drawPolygonObject(&marker.m.drawing(), marker.polygon, marker.polygon->Index_Piece);
    EXPECT_FALSE(device.engine().callsOf(RecordedCall::Polyline).isEmpty());
    EXPECT_TRUE(device.engine().callsOf(RecordedCall::Text).isEmpty());
    EXPECT_EQ(painter.transform(), QTransform(4, 0, 0, -4, 0, 200)) << "the painter is given back";
}

// Enters through the draw operations of the objects themselves, which build their own call to the
// renderer from the drawing and the context. A group brings its labels along; a single polygon is
// checked for its outline colour and pen style.
TEST(MarkerRenderPieces, TheObjectsDrawOperationsDrawThroughTheRenderer)
{
    {
        // A group on a one-layer drawing draws on the current fabric, with its labels.
        PieceMarker marker;
        RecordingDevice device(400, 200);
        QPainter painter(&device);
        setUpView(painter, 200);
        DrawContext context(&painter, MarkerFilter(1), nullptr, true, nullptr, nullptr);
        marker.group->draw(&marker.m.drawing(), context, 1, 0);
        EXPECT_FALSE(device.engine().callsOf(RecordedCall::Polyline).isEmpty());
        QStringList texts;
        for (RecordedCall const& call : device.engine().callsOf(RecordedCall::Text))
            texts << call.text;
        // Looks for the label among the texts instead of comparing the whole list, because display
        // flag 3 is not switched off here as it is in the label test.
        EXPECT_TRUE(texts.contains(QStringLiteral("P1")));
    }
    for (bool selected : {false, true}) {
        // A polygon outlines in colour-table entry 0, dashed when selected.
        PieceMarker marker;
        marker.polygon->Set_Selection(selected);
        RecordingDevice device(400, 200);
        QPainter painter(&device);
        setUpView(painter, 200);
        DrawContext context(&painter, MarkerFilter(1), nullptr, true, nullptr, nullptr);
        marker.polygon->draw(&marker.m.drawing(), context, 1, 1);
        QVector<RecordedCall> const lines = device.engine().callsOf(RecordedCall::Polyline);
        ASSERT_FALSE(lines.isEmpty());
        QColor const first = KivSystem::classicConvert<QColor, RGBColor>(
            KivSystem::CDbMarkerShareGlobales::instance()->getColorTable()[0]);
        EXPECT_EQ(lines.front().pen.color(), first);
        EXPECT_EQ(lines.front().pen.style(), selected ? Qt::DashLine : Qt::SolidLine);
    }
}

TEST(MarkerRenderPieces, ASelectedGroupIsDashedOnScreenAndSolidOnAPrinter)
{
    for (int type : {0, 4}) {
        PieceMarker marker;
        marker.group->Set_Selection(true);
        // Type 4 makes the recording device pass for a printer, so both outcomes can be checked
        // without one.
        RecordingDevice device(400, 200, type);
        QPainter painter(&device);
        setUpView(painter, 200);
        DrawContext context(&painter, MarkerFilter(1), nullptr, true, nullptr, nullptr);
        CMarkerRender render(context);
        render.drawGrPolysObject(&marker.m.drawing(), marker.m.fabric(1), 1, marker.group, 1, false);
        QVector<RecordedCall> const lines = device.engine().callsOf(RecordedCall::Polyline);
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_EQ(lines.front().pen.style(), type == 4 ? Qt::SolidLine : Qt::DashLine) << type;
        // On a printer no group text is drawn, the piece labels are.
        EXPECT_FALSE(device.engine().callsOf(RecordedCall::Text).isEmpty()) << type;
    }
}

// The piece's own label is emptied, so the block label is the one text recorded. It keeps its
// place one label height under the centre even though nothing is written above it.
TEST(MarkerRenderPieces, BlockLabelsOfGroupsStandUnderTheirPieceOnScreenAndOnAPrinter)
{
    struct Row
    {
        short role;
        int deviceType;
        QString label;
        char const* why;
    };
    // The place of the ## signs tells the roles apart: a master block has them after the number, a
    // slave piece in the label test has them in front, and the group with role 3 has none.
    const Row rows[] = {
        {1, 0, QStringLiteral("Block 3##"), "a master block"},
        {3, 0, QStringLiteral("Block 3"), "a group of the other role"},
        {1, 4, QStringLiteral("Block 3##"), "a master block on a printer"},
    };
    for (Row const& row : rows) {
        PieceMarker marker;
        marker.polygon->Set_ID_txt(QString());
        KivSystem::CDbMarkerShareGlobales::instance()->getDisplayPrint().Set_Flag(3, false);
        LaybookTest::blocked(marker.group->Blocking, row.role, 1, 3);
        RecordingDevice device(400, 200, row.deviceType);
        QPainter painter(&device);
        setUpView(painter, 200);
        DrawContext context(&painter, MarkerFilter(1), nullptr, true, nullptr, nullptr);
        CMarkerRender render(context);
        render.drawGrPolysObject(&marker.m.drawing(), marker.m.fabric(1), 1, marker.group, 1, false);
        QVector<RecordedCall> const texts = device.engine().callsOf(RecordedCall::Text);
        ASSERT_EQ(texts.size(), 1) << row.why;
        EXPECT_EQ(texts[0].text, row.label) << row.why;
        // One label height under the piece's label, a height measured at 70 pixels
        // (20 with the test metrics) over the dots per centimetre of the device, or of
        // a printer built at screen resolution.
        double const d = row.deviceType == 4 ? QPrinter(QPrinter::ScreenResolution).resolution() / 2.54 : 96 / 2.54;
        KivSystem::CDbMarkPointObject const& c = marker.polygon->Get_Centre();
        // x = 12 is the middle between 10 and 14. On the screen device 96 / 2.54 is about 37.8
        // dots per centimetre, so the label height of 20 pixels is about 0.53 cm, or 2.1 device
        // pixels at this view's scale. The printer's figure is asked from Qt at run time, since
        // its screen resolution can differ between machines.
        QPointF const anchor(12, c.Direction_Notch_Y - 20 / d);
        QPointF const onDevice = texts[0].transform.map(anchor);
        QPointF const expected = QTransform(4, 0, 0, -4, 0, 200).map(anchor);
        EXPECT_NEAR(onDevice.x(), expected.x(), 1e-3) << row.why;
        EXPECT_NEAR(onDevice.y(), expected.y(), 1e-3) << row.why;
    }
}
