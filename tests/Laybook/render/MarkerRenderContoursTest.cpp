// Contour lists, fills and point marks on the recording device.

#include "Laybook/editing/LinkDocument.h"
#include "Laybook/io/KivIO.h"
#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/document/MarkerFilter.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/render/DrawContext.h"
#include "Laybook/render/MarkerRender.h"
#include "tests/Laybook/FakeTextMetrics.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/Laybook/render/PointChecks.h"
#include "tests/Laybook/render/RecordingDevice.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

using KivSystem::CDbMarkPointObject;
using KivSystem::CDbVecteursObjectTable;
using KivSystem::CMarkerRender;
using KivSystem::DrawContext;
using KivSystem::MarkerFilter;
using LaybookTest::expectPoints;
using LaybookTest::RecordedCall;
using LaybookTest::RecordingDevice;

namespace {

// Members are built in the order they are declared, and that order carries the setup: device, then
// painter, then the view, and last the context and the renderer that read the painter. A test sets
// print scale, preview and colour flags on render before it draws, then reads what the device
// recorded.
struct ContourScene
{
    explicit ContourScene(double scale = 1.0, int type = 0)
        : device(2000, 2000, type), painter(&device), viewSet(setView(scale, type))
    {
    }
    // The text resolution is reset through a free function, so it outlives a scene. Resetting it
    // here as well as in setView keeps a value worked out under one view from reaching the next
    // scene.
    ~ContourScene() { KivSystem::resetTextDotsPerCentimetre(); }

    // Before the renderer is built: it takes its scale from the painter.
    bool setView(double scale, int type)
    {
        // The scale argument has no effect in this branch: window 500 over viewport 1000 fixes the
        // printer scale at 2.
        if (type == 4) {
            // Printer: the scale is the viewport over the window.
            painter.setWindow(0, 0, 500, 500);
            painter.setViewport(0, 0, 1000, 1000);
        } else {
            // Y runs upwards from device row 1000, as in marker coordinates. At scale 4 the corner
            // (4, 3) lands on device pixel (16, 988).
            painter.translate(0, 1000);
            painter.scale(scale, -scale);
        }
        QPen pen(Qt::black);
        // A cosmetic pen keeps its width in device pixels whatever the transform, so a test can
        // tell this pen, left as it was, from one whose width the renderer divided by the scale.
        pen.setCosmetic(true);
        painter.setPen(pen);
        KivSystem::resetTextDotsPerCentimetre();
        return true;
    }

    // Filtering by kind loses the order between different kinds. Tests that care about drawing
    // order read device.calls() instead.
    QVector<RecordedCall> of(RecordedCall::Kind kind) const { return device.engine().callsOf(kind); }

    RecordingDevice device;
    QPainter painter;
    // The value is not read by the tests here. The member exists so that setView runs at this
    // point of the construction; declared below render, it would leave the renderer built on a
    // painter without its transform.
    bool viewSet;
    LaybookTest::ScopedTextMetrics metrics;
    // The context holds the address of painter, so painter must be declared before it and thereby
    // also destroyed after it.
    DrawContext context{&painter, MarkerFilter(1), nullptr, true, nullptr, nullptr};
    CMarkerRender render{context};
};

// A list owned by the test; its points have no punch records.
struct PointList
{
    explicit PointList(std::vector<QPointF> const& points) : table(new CDbVecteursObjectTable())
    {
        // Only the position is set; every other property keeps the default of the point class
        // until a test changes it through operator[].
        for (QPointF const& p : points) {
            CDbMarkPointObject point;
            point.x = p.x();
            point.y = p.y();
            table->push_back(point);
        }
    }
    CDbMarkPointObject& operator[](short i) { return (*table)[i]; }

    // The renderer is handed table.get(), so ownership stays here and the list must outlive the
    // draw call.
    std::unique_ptr<CDbVecteursObjectTable> table;
};

// A rectangle 4 wide and 3 high, closed by repeating its first corner: five points for four
// corners, with index 4 on the same spot as index 0. Expected counts and points in the tests below
// rest on this.
PointList square()
{
    return PointList({{0, 0}, {4, 0}, {4, 3}, {0, 3}, {0, 0}});
}

// Characteristic 2 is the simple notch, one stroke from the point to the point plus its vector. On
// (4, 0) the vector (0, 1) gives a stroke to (4, 1).
void makeNotch(CDbMarkPointObject& point)
{
    point.Caracteristique = 2;
    point.Direction_Notch_X = 0;
    point.Direction_Notch_Y = 1;
}

// Gathers the arguments of Dessine_Liste_Vect that the tests vary and fixes the rest, such as an
// empty rectangle and a default cut info that lives only for this call. The drawing may be left
// null.
void drawList(ContourScene& scene, PointList& list, double dx, bool notches, bool matches, short side, bool plain,
              RGBColor const* colour = nullptr, KivSystem::CDbMarkerDrawing const* drawing = nullptr)
{
    KivSystem::CDbCutInfoObject cutInfo;
    scene.render.Dessine_Liste_Vect(drawing, 1, dx, list.table.get(), notches, matches, side, cutInfo, false,
                                    Rect_Reel(), plain, colour, false);
}

} // namespace

TEST(MarkerRenderContours, AListIsAnOpenPolylineMovedByTheOffsetAndScaled)
{
    ContourScene scene;
    PointList list = square();
    scene.render.setPrintScale(2);
    drawList(scene, list, 1, true, true, 1, false);
    // The count is asserted rather than expected because the next lines index the first call,
    // which must exist.
    ASSERT_EQ(scene.device.calls().size(), 1);
    EXPECT_EQ(scene.device.calls()[0].kind, RecordedCall::Polyline);
    // The offset is added before the print scale is applied: x = 4 becomes (4 + 1) * 2 = 10, where
    // scaling first would give 9. Y takes the scale alone, 3 * 2 = 6.
    expectPoints(scene.device.calls()[0].points, {{2, 0}, {10, 0}, {10, 6}, {2, 6}, {2, 0}}, "(p(x + dx), py)");
}

TEST(MarkerRenderContours, MarksStandOnEveryPointButTheFirst)
{
    struct Row
    {
        bool notches;
        bool matches;
        short side;
        int notchCalls;
        int matchSquares;
        char const* why;
    };
    // Notches on points 0 and 4 (the closing repeat), a match flag on point 2, a
    // match link on the "true" side on point 3.
    const Row rows[] = {
        {true, true, 1, 1, 2, "the closing point carries the first point's notch"},
        {true, true, 2, 1, 1, "side 2 does not see the link of side 1"},
        {false, true, 1, 0, 2, "no notches asked"},
        {true, false, 1, 1, 0, "no matches asked"},
    };
    // Each row gets a scene of its own, since the device keeps adding to its recording and the
    // counts would otherwise run together.
    for (Row const& row : rows) {
        ContourScene scene;
        PointList list = square();
        makeNotch(list[0]);
        // Both ends of the closed list carry a notch on the same spot, yet one Lines call is
        // expected. Point 0 is skipped and its closing repeat stands in for it, so the corner is
        // not marked twice.
        makeNotch(list[4]);
        list[2].Flag = true;
        // The link belongs to one side, while the flag on point 2 counts for both. Side 1
        // therefore sees squares on points 2 and 3, and side 2 only the one on point 2.
        list[3].Set_Match_Link_Vecteur_ON(true);
        drawList(scene, list, 0, row.notches, row.matches, row.side, false);
        EXPECT_EQ(scene.of(RecordedCall::Lines).size(), row.notchCalls) << row.why;
        EXPECT_EQ(scene.of(RecordedCall::Rects).size(), row.matchSquares) << row.why;
        // The outline comes last.
        ASSERT_FALSE(scene.device.calls().isEmpty());
        EXPECT_EQ(scene.device.calls().last().kind, RecordedCall::Polyline) << row.why;
    }
}

// Two things can put a ring round a notch: being selected for conversion, or being marked
// impossible to convert. The plain flag suppresses both and leaves the notch itself in place.
TEST(MarkerRenderContours, NotchesToConvertAreCircledOrSquaredUnlessPlain)
{
    struct Row
    {
        bool toConvert;
        KivSystem::e_Conversion_Notch state;
        bool plain;
        int rings;
        char const* why;
    };
    const Row rows[] = {
        {true, KivSystem::e_Conversion_Notch_Non_Decidee, false, 1, "selected for conversion: circled"},
        {false, KivSystem::e_Conversion_Notch_Impossible, false, 1, "not convertible: squared"},
        {false, KivSystem::e_Conversion_Notch_Convertie, false, 0, "converted: the notch only"},
        {true, KivSystem::e_Conversion_Notch_Non_Decidee, true, 0, "plain: never circled"},
        {false, KivSystem::e_Conversion_Notch_Impossible, true, 0, "plain: never squared"},
    };
    for (Row const& row : rows) {
        ContourScene scene(4);
        PointList list = square();
        makeNotch(list[1]);
        list[1].Notch_A_Convertir = row.toConvert;
        list[1].Conversion_Notch = row.state;
        drawList(scene, list, 0, true, false, 1, row.plain);
        QVector<RecordedCall> const lines = scene.of(RecordedCall::Lines);
        // The notch is one Lines call and a ring is one more, so the total is 1 or 2. It is
        // asserted because last() and lines[0] below need the calls to be there.
        ASSERT_EQ(lines.size(), 1 + row.rings) << row.why;
        // The notch itself comes after its ring: (4, 0) to (4, 1).
        expectPoints(lines.last().points, {{4, 0}, {4, 1}}, row.why);
        if (row.rings == 1) {
            // Circle and square both consist of four strokes in a single call, so this count does
            // not tell them apart. Their exact points are checked in the test of the rings below.
            EXPECT_EQ(lines[0].lines().size(), 4) << row.why;
            EXPECT_DOUBLE_EQ(lines[0].pen.widthF(), 0.5) << row.why << ": two device pixels at s = 4";
        }
    }
}

// Calls the two ring methods directly. The offset of 1 moves the centre from x = 10 to 11, and the
// points are listed in pairs, one pair for each stroke.
TEST(MarkerRenderContours, RingsAroundAPointFollowTheirShapes)
{
    ContourScene scene(2);
    CDbMarkPointObject point;
    point.x = 10;
    point.y = 20;
    scene.render.Dessine_Carre_Autour_Vecteur_Objet(nullptr, 1, 1, point);
    scene.render.Dessine_Cercle_Autour_Vecteur_Objet(nullptr, 1, 1, point);
    ASSERT_EQ(scene.device.calls().size(), 2);
    // (X, Y) = (11, 20); square h = 2; ring a = 1, b = 2.
    expectPoints(scene.device.calls()[0].points,
                 {{9, 22}, {13, 22}, {13, 22}, {13, 18}, {13, 18}, {9, 18}, {9, 18}, {9, 22}}, "closed square");
    // The strokes run along the top, right, bottom and left and do not meet: the top one ends at
    // (12, 22) and the right one starts at (13, 21). That gap at each corner is what makes the
    // square read as a circle.
    expectPoints(scene.device.calls()[1].points,
                 {{10, 22}, {12, 22}, {13, 21}, {13, 19}, {12, 18}, {10, 18}, {9, 19}, {9, 21}}, "open-cornered ring");
    EXPECT_EQ(scene.device.calls()[1].pen.style(), Qt::SolidLine);
    // The pen comes back.
    EXPECT_TRUE(scene.painter.pen().isCosmetic());
    // Width and cosmetic flag are both compared with what setView installed, because the ring
    // methods draw with a pen of their own and have to put the caller's back.
    EXPECT_EQ(scene.painter.pen().widthF(), 1.0);
}

// The expected width is a number of device pixels divided by the scale: 2 / 4 = 0.5 on the screen
// and 10 / 2 = 5 on the printer. In preview, and on a screen without colour printing, the pen of
// the view keeps its width of 1.
TEST(MarkerRenderContours, PenColourAndWidthFollowPrinterAndPreview)
{
    struct Row
    {
        int type;
        bool preview;
        bool noColor;
        bool withColour;
        QColor colour;
        double width;
        char const* why;
    };
    // Screen at s = 4; printer at a viewport twice the window: s = 2. The cosmetic pen
    // of the view has width 1.
    const Row rows[] = {
        {0, true, false, true, QColor(234, 0, 0), 1.0, "preview: the width stays"},
        {0, true, false, false, QColor(Qt::black), 1.0, "no colour given: black"},
        {0, false, false, true, QColor(234, 0, 0), 0.5, "screen without preview: 2 pixels"},
        {0, false, true, true, QColor(234, 0, 0), 1.0, "screen, no colour printing: width stays"},
        {4, false, false, true, QColor(234, 0, 0), 5.0, "printer without preview: 10 pixels"},
        {4, false, true, true, QColor(100, 100, 100), 5.0, "printer in grey: 10 pixels"},
        {4, true, true, true, QColor(100, 100, 100), 1.0, "printer preview in grey"},
    };
    // Colour channels have 16 bits and are reduced by 256, not 257: 60000 / 256 = 234.4 gives the
    // 234 of the table, while 60000 / 257 would give 233.
    RGBColor const red = {60000, 0, 0};
    for (Row const& row : rows) {
        // The 4 counts for the screen rows only. With type 4 the scene takes its scale of 2 from
        // window and viewport, which is why the printer width is 5 and not 2.5.
        ContourScene scene(4, row.type);
        scene.render.setPrintPreview(row.preview);
        scene.render.setPrintNoColor(row.noColor);
        PointList list = square();
        // A null colour pointer stands for "no colour given" and must end in black.
        drawList(scene, list, 0, true, true, 1, false, row.withColour ? &red : nullptr);
        // Notches and matches are both asked for, but no point of the plain square carries either,
        // so the outline is the one call whose pen has to be examined.
        ASSERT_EQ(scene.device.calls().size(), 1) << row.why;
        EXPECT_EQ(scene.device.calls()[0].pen.color(), row.colour) << row.why;
        EXPECT_DOUBLE_EQ(scene.device.calls()[0].pen.widthF(), row.width) << row.why;
    }
}

// A contour has to be shown and must not be a reference; the three rows fail neither condition,
// then the first, then the second.
TEST(MarkerRenderContours, APieceContourIsDrawnOnlyWhenShownAndNotAReference)
{
    struct Row
    {
        bool shown;
        bool reference;
        bool drawn;
    };
    for (Row const row : {Row{true, false, true}, Row{false, false, false}, Row{true, true, false}}) {
        ContourScene scene;
        KivSystem::CDbPolygone polygon;
        PointList level = square();
        RGBColor const green = {0, 65535, 0};
        // The polygon is left as constructed, so the points can only come from the level passed
        // beside it. The 2 is the offset that takes the first corner from (0, 0) to (2, 0).
        scene.render.Dessiner_Un_Contour(nullptr, &polygon, level.table.get(), 1, 2, false, row.shown, row.reference,
                                         &green);
        EXPECT_EQ(scene.device.calls().size(), row.drawn ? 1 : 0);
        if (row.drawn) {
            // The level given is the one drawn, moved by dx.
            EXPECT_EQ(scene.device.calls()[0].points.first(), QPointF(2, 0));
            EXPECT_EQ(scene.device.calls()[0].pen.color(), QColor(0, 255, 0));
        }
    }
}

TEST(MarkerRenderContours, ASelectedPieceIsFilledWithDotsOfDeviceSize)
{
    for (bool selected : {false, true}) {
        ContourScene scene(4);
        PointList list = square();
        // Set to a value that would show: if the fill applied it, the bounding rectangle below
        // would be (3, 0, 12, 9) instead of (1, 0, 4, 3).
        scene.render.setPrintScale(3);
        scene.render.Fill_Contour_Liste_Vect(1, list.table.get(), QColor(1, 2, 3), selected);
        QVector<RecordedCall> const paths = scene.of(RecordedCall::Path);
        ASSERT_EQ(paths.size(), 1);
        // No print scale in the fill.
        EXPECT_EQ(paths[0].path.boundingRect(), QRectF(1, 0, 4, 3));
        EXPECT_EQ(paths[0].brush.color(), QColor(1, 2, 3));
        EXPECT_EQ(paths[0].brush.style(), selected ? Qt::Dense5Pattern : Qt::SolidPattern);
        if (selected) {
            // A pattern brush is scaled along with the painter. The inverse scale, 1 / 4 at s = 4,
            // cancels that, so a dot of the pattern stays one device pixel however far the view is
            // zoomed.
            EXPECT_EQ(paths[0].brush.transform(), QTransform::fromScale(0.25, 0.25));
        }
    }
}

// Paints for real on an image, because a recorded brush says nothing about whether the pattern
// really leaves gaps once it is drawn.
TEST(MarkerRenderContours, ASelectedFillShowsGapsOnAnImage)
{
    QImage image(100, 100, QImage::Format_ARGB32);
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    // Starting from full transparency makes a non-zero alpha mean "painted" in the count below.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // Without antialiasing a pixel is either untouched or fully blue, which the exact colour
    // comparison depends on.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.translate(0, 100);
    painter.scale(4, -4);
    // Built after translate and scale, because the renderer takes its scale from the painter when
    // it is constructed.
    DrawContext context(&painter, MarkerFilter(1), nullptr, true, nullptr, nullptr);
    CMarkerRender render(context);
    // At scale 4 this square of 20 units covers 80 by 80 pixels: columns 0 to 80 and rows 20 to
    // 100.
    PointList list = PointList({{0, 0}, {20, 0}, {20, 20}, {0, 20}, {0, 0}});
    render.Fill_Contour_Liste_Vect(0, list.table.get(), QColor(0, 0, 255), true);
    painter.end();
    int painted = 0;
    // The sampled window of 40 by 40, 1600 pixels, lies well inside the filled area, so its edges
    // cannot affect the count.
    for (int x = 20; x < 60; ++x) {
        for (int y = 40; y < 80; ++y) {
            if (qAlpha(image.pixel(x, y)) != 0) {
                ++painted;
                EXPECT_EQ(QColor(image.pixel(x, y)), QColor(0, 0, 255));
            }
        }
    }
    // Dense5 covers about a third, with gaps.
    EXPECT_GT(painted, 1600 / 8);
    // A solid fill would count 1600 and fail here, while a fill that paints nothing fails the
    // lower bound of 200.
    EXPECT_LT(painted, 1600 / 2);
}

// The same list is drawn with and without a link document in the drawing; its presence selects
// link marks instead of tool marks. Both rows add up to three point marks besides the diamond: the
// curve point gets none, and the corner listed twice, as points 0 and 4, counts once.
TEST(MarkerRenderContours, AnOutlineWithToolOrLinkMarks)
{
    struct Row
    {
        bool linkDocument;
        int diamonds;
        int squares;
        int boldMarks;
        char const* why;
    };
    // Point 1 rises and falls, point 2 is linked on the "true" side, point 3 a
    // curve point; the outline itself is unscaled and not offset.
    const Row rows[] = {
        {false, 1, 3, 0, "tool marks: the rise/fall diamond and a match square on every non-curve point"},
        {true, 0, 2, 1, "link marks: the linked point gets the bold point mark"},
    };
    for (Row const& row : rows) {
        LaybookTest::MarkerFixture m;
        if (row.linkDocument)
            m.drawing().getLinkDoc() = new KivSystem::CDbLinkDocumentObject();
        ContourScene scene(2);
        // A print scale that must have no effect: applied, it would turn the corner (4, 3) into
        // (20, 15).
        scene.render.setPrintScale(5);
        PointList list = square();
        list[1].Monte_Descend = true;
        list[2].Set_Match_Link_Vecteur_ON(true);
        list[3].Type_Vecteur = 3;
        // The curve point is also made to rise and fall, so the single diamond expected shows that
        // being a curve point overrules the property.
        list[3].Monte_Descend = true;
        scene.render.Dessiner_Les_Vecteurs_Contour(&m.drawing(), true, list.table.get());
        QVector<RecordedCall> const polylines = scene.of(RecordedCall::Polyline);
        ASSERT_EQ(polylines.size(), 1 + row.diamonds) << row.why;
        // Diamonds are polylines too, so only the order tells them from the outline, which is
        // drawn after the marks.
        expectPoints(polylines.last().points, {{0, 0}, {4, 0}, {4, 3}, {0, 3}, {0, 0}}, row.why);
        EXPECT_EQ(scene.device.calls().last().kind, RecordedCall::Polyline) << row.why;
        EXPECT_EQ(scene.of(RecordedCall::Rects).size(), row.squares) << row.why;
        EXPECT_EQ(scene.of(RecordedCall::Lines).size(), row.boldMarks) << row.why;
    }
}

// Checks the sequence of calls for one point. Either end of a symmetric portion adds an octagon
// and a cross, an internal start adds a hexagon and its number, and the match square closes the
// sequence in each row.
TEST(MarkerRenderContours, ToolMarksOfTheCuttingOrder)
{
    struct Row
    {
        bool riseFall;
        e_Bout_Symetrique end;
        short start;
        std::vector<RecordedCall::Kind> calls;
        char const* why;
    };
    using K = RecordedCall;
    const Row rows[] = {
        {false, e_Bout_Sym_Aucun, 0, {K::Rects}, "a plain point: the match square only"},
        {true, e_Bout_Sym_1, 0, {K::Polyline, K::Polyline, K::Lines, K::Rects}, "diamond, start, square"},
        {false, e_Bout_Sym_2, 0, {K::Polyline, K::Lines, K::Rects}, "end of a symmetric portion"},
        {false, e_Bout_Sym_Aucun, 4, {K::Polyline, K::Text, K::Rects}, "internal start and its number"},
    };
    for (Row const& row : rows) {
        ContourScene scene(2);
        CDbMarkPointObject point;
        point.x = 1;
        point.y = 1;
        point.Monte_Descend = row.riseFall;
        point.Bout_Symetrique = row.end;
        point.Internal_Start_Point = row.start;
        scene.render.Dessiner_Vecteur_Tool(nullptr, false, point);
        std::vector<RecordedCall::Kind> kinds;
        for (RecordedCall const& call : scene.device.calls())
            kinds.push_back(call.kind);
        EXPECT_EQ(kinds, row.calls) << row.why;
        // The same point is used again with its marks still set. Only the type changes, so an
        // empty recording shows that the type alone holds them back.
        point.Type_Vecteur = 3;
        // The calls of the first drawing must go, or they would fail the check that nothing is
        // recorded.
        scene.device.clear();
        scene.render.Dessiner_Vecteur_Tool(nullptr, false, point);
        scene.render.Dessiner_Vecteur_Link(nullptr, false, point);
        EXPECT_TRUE(scene.device.calls().isEmpty()) << row.why << ": a curve point has no marks";
    }
}

// The first flag chooses the bold form. Offset 1 puts both marks around (11, 20): the bold one has
// four strokes with open corners, the other three level strokes at y = 21, 20 and 19.
TEST(MarkerRenderContours, TheBoldPointMarkIsASquareWithOpenCorners)
{
    ContourScene scene(1);
    CDbMarkPointObject point;
    point.x = 10;
    point.y = 20;
    scene.render.Dessine_Le_Vecteur_Objet_Point(nullptr, 1, true, 1, point);
    scene.render.Dessine_Le_Vecteur_Objet_Point(nullptr, 1, false, 1, point);
    ASSERT_EQ(scene.device.calls().size(), 2);
    expectPoints(scene.device.calls()[0].points,
                 {{10, 22}, {12, 22}, {13, 21}, {13, 19}, {12, 18}, {10, 18}, {9, 19}, {9, 21}},
                 "bold, around (11, 20)");
    expectPoints(scene.device.calls()[1].points, {{10, 21}, {12, 21}, {10, 20}, {12, 20}, {10, 19}, {12, 19}},
                 "three strokes");
}

// A list of one point still gets its mark here, unlike the contour lists drawn by
// Dessine_Liste_Vect. From two points on, the marks start after the first point, so four points
// give three marks and one polyline.
TEST(MarkerRenderContours, AManuallyFusedContourMarksItsPoints)
{
    struct Row
    {
        std::vector<QPointF> points;
        bool firstIsCurve;
        int marks;
        int polylines;
        char const* why;
    };
    const Row rows[] = {
        {{{1, 1}}, false, 1, 0, "one point: its mark only"},
        {{{1, 1}}, true, 0, 0, "one curve point: nothing"},
        {{{0, 0}, {4, 0}, {4, 3}, {0, 0}}, false, 3, 1, "every point after the first"},
        {{}, false, 0, 0, "an empty list"},
    };
    for (Row const& row : rows) {
        ContourScene scene;
        // The dashed pen differs from the solid one the outline needs, so the test can see both
        // the change while drawing and the return to the caller's pen.
        scene.painter.setPen(Qt::DashLine);
        PointList list(row.points);
        // Only a row that has a point may set this flag, since it writes to element 0 of the list.
        if (row.firstIsCurve)
            list[0].Type_Vecteur = 3;
        scene.render.Dessine_Liste_Contour_Manuel_Fusion(nullptr, 1, list.table.get(), true, 2);
        EXPECT_EQ(scene.of(RecordedCall::Lines).size(), row.marks) << row.why;
        QVector<RecordedCall> const polylines = scene.of(RecordedCall::Polyline);
        ASSERT_EQ(polylines.size(), row.polylines) << row.why;
        if (row.polylines == 1) {
            // The last argument of the call is the offset: 0 + 2 = 2.
            EXPECT_EQ(polylines[0].points.first(), QPointF(2, 0)) << row.why;
            EXPECT_EQ(polylines[0].pen.style(), Qt::SolidLine) << row.why;
        }
        EXPECT_EQ(scene.painter.pen().style(), Qt::DashLine) << row.why << ": the pen comes back";
    }
}

TEST(MarkerRenderContours, ShortListsAndBadInputDrawNothing)
{
    double const nan = std::numeric_limits<double>::quiet_NaN();
    double const inf = std::numeric_limits<double>::infinity();
    {
        ContourScene scene;
        PointList one(std::vector<QPointF>{{1, 1}});
        // The lone point carries a notch, so the silence shows that the list is refused for its
        // length and not for want of something to draw.
        makeNotch(one[0]);
        drawList(scene, one, 0, true, true, 1, false);
        scene.render.Dessiner_Les_Vecteurs_Contour(nullptr, true, one.table.get());
        PointList empty(std::vector<QPointF>{});
        drawList(scene, empty, 0, true, true, 1, false);
        scene.render.Fill_Contour_Liste_Vect(0, empty.table.get(), Qt::red, false);
        scene.render.Dessiner_Les_Vecteurs_Contour(nullptr, true, nullptr);
        scene.render.Fill_Contour_Liste_Vect(0, nullptr, Qt::red, false);
        drawList(scene, empty, 0, true, true, 1, false);
        EXPECT_TRUE(scene.device.calls().isEmpty()) << "lists under two points";
    }
    for (double bad : {nan, inf, -inf}) {
        ContourScene scene;
        PointList list = square();
        makeNotch(list[2]);
        // One bad coordinate is enough to drop the whole list. The valid notch on point 2 comes
        // earlier in the list and must stay undrawn too, so the coordinates have to be checked
        // before the first mark goes out.
        list[3].x = bad;
        drawList(scene, list, 0, true, true, 1, false);
        scene.render.Fill_Contour_Liste_Vect(0, list.table.get(), Qt::red, false);
        scene.render.Dessiner_Les_Vecteurs_Contour(nullptr, true, list.table.get());
        scene.render.Dessine_Liste_Contour_Manuel_Fusion(nullptr, 1, list.table.get(), true, 0);
        scene.render.Dessine_Le_Vecteur_Objet_Point(nullptr, 1, true, 0, list[3]);
        scene.render.Dessine_Carre_Autour_Vecteur_Objet(nullptr, 1, 0, list[3]);
        scene.render.Dessine_Cercle_Autour_Vecteur_Objet(nullptr, 1, 0, list[3]);
        PointList fine = square();
        // Here the points are good and the offset is bad, which spoils every x once it is added.
        drawList(scene, fine, bad, true, true, 1, false);
        EXPECT_TRUE(scene.device.calls().isEmpty()) << bad;
    }
    {
        // Scale 0 collapses the view, and sizes given in device pixels would be divided by it.
        ContourScene flat(0);
        PointList list = square();
        drawList(flat, list, 0, true, true, 1, false);
        flat.render.Fill_Contour_Liste_Vect(0, list.table.get(), Qt::red, true);
        flat.render.Dessine_Liste_Contour_Manuel_Fusion(nullptr, 1, list.table.get(), true, 0);
        EXPECT_TRUE(flat.device.calls().isEmpty()) << "zero device scale";
    }
    {
        QImage empty;
        // A null image cannot be painted on, so the painter does not become active. With no
        // recording device to inspect, this part shows that the calls return and leave the painter
        // as it was.
        QPainter painter(&empty);
        DrawContext context(&painter, MarkerFilter(1), nullptr, true, nullptr, nullptr);
        CMarkerRender render(context);
        PointList list = square();
        KivSystem::CDbCutInfoObject cutInfo;
        // Called directly because drawList needs a ContourScene, whose painter is active.
        render.Dessine_Liste_Vect(nullptr, 1, 0, list.table.get(), true, true, 1, cutInfo, false, Rect_Reel(), false,
                                  nullptr, false);
        render.Fill_Contour_Liste_Vect(0, list.table.get(), Qt::red, true);
        render.Dessiner_Les_Vecteurs_Contour(nullptr, true, list.table.get());
        EXPECT_FALSE(painter.isActive());
    }
    {
        // Internal links need the drawing and a link table.
        ContourScene scene;
        LaybookTest::MarkerFixture m;
        PointList list = square();
        // The first call has a drawing but no link table; the next one lacks the drawing as well.
        scene.render.Dessine_Liste_De_Liens_Internes(&m.drawing(), 1, nullptr, 0, nullptr, list.table.get(),
                                                     list.table.get());
        scene.render.Dessine_Liste_De_Liens_Internes(nullptr, 1, nullptr, 0, nullptr, list.table.get(),
                                                     list.table.get());
        EXPECT_TRUE(scene.device.calls().isEmpty());
    }
}
