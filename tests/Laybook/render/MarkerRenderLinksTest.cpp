// Matching links between placed pieces and guide lines on the marker renderer.

#include "KivCore/view/KivCursor.h"
#include "Laybook/editing/LiensPieces.h"
#include "Laybook/editing/LinkDocument.h"
#include "Laybook/io/KivIO.h"
#include "Laybook/marker/document/MarkerFilter.h"
#include "Laybook/marker/objects/LineObject.h"
#include "Laybook/render/DrawContext.h"
#include "Laybook/render/MarkerRender.h"
#include "Laybook/support/Librairie.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/Laybook/render/PointChecks.h"
#include "tests/Laybook/render/RecordingDevice.h"
#include "tests/Laybook/render/VisibleArea.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <functional>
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

// How far a vertical guide line is expected to run past both edges of the fabric, and how far left
// of 0 a horizontal one may start. It is slightly less than 2.54, so expected points must be built
// from this constant and not from the round figure.
constexpr double kLinksInch = 2.5396825396825;

// Marker coordinates with Y up at `scale` device pixels per centimetre, a cosmetic
// black pen.
struct LinksScene
{
    explicit LinksScene(double scale = 4, int type = 0, int mask = 1)
        : device(1000, 1000, type), painter(&device), filter(mask)
    {
        // The translation has to come before the scaling, so that it counts in device pixels. A
        // marker point (x, y) then lands at (x * scale, 1000 - y * scale): at scale 4, (50, 10)
        // goes to (200, 960). The expected points in the tests stay in marker centimetres.
        painter.translate(0, 1000);
        painter.scale(scale, -scale);
        QPen pen(Qt::black);
        pen.setCosmetic(true);
        painter.setPen(pen);
    }

    QVector<RecordedCall> lines() const { return device.engine().callsOf(RecordedCall::Lines); }

    // The device is declared before the painter because the painter is constructed on it. Members
    // are destroyed in reverse order, so the painter also ends before its device goes away.
    RecordingDevice device;
    QPainter painter;
    MarkerFilter filter;
};

// Sets the global cursor inversion for one scope and puts the former value back in the destructor.
// The value is restored even when a failing ASSERT leaves the test early, so later tests do not
// inherit it.
class InvertedCursors
{
public:
    // The former value is read in the initialiser list, which runs before the body overwrites it.
    explicit InvertedCursors(bool inverted) : mSaved(KivSystem::KivCursor::getInverted())
    {
        KivSystem::KivCursor::setInverted(inverted);
    }
    ~InvertedCursors() { KivSystem::KivCursor::setInverted(mSaved); }

private:
    bool mSaved;
};

// Takes the expected colour through the label lookup and the same conversion to QColor, so the
// tests hold no fixed RGB values for labels and follow the label table if it changes.
QColor linksLabelColour(short label)
{
    RGBColor colour;
    M2W_GetLabel(label, &colour);
    return KivSystem::classicConvert<QColor, RGBColor>(colour);
}

// The entry counts from 0, while display sizes count from 1: a piece of display size 3 is compared
// with entry 2. The entry is not range-checked here, so callers must pass one that exists in the
// table.
QColor linksTableColour(int entry)
{
    return KivSystem::classicConvert<QColor, RGBColor>(
        KivSystem::CDbMarkerShareGlobales::instance()->getColorTable()[entry]);
}

// Two pieces of one style placed on the only layer, their first outline points
// (50, 10) and (83, 13) in a matching link, on a striped fabric that shows its links.
struct LinkedPieces
{
    // Each condition that a row of the tests later takes away is set up here: the same size for
    // both pieces, flagged points at both ends, a link that joins them, a striped fabric and the
    // drawing's option to show links. Leaving one out would make the rows that expect no line pass
    // for the wrong reason.
    LinkedPieces()
    {
        short const style = m.addStyle(QStringLiteral("S"), {{1, QStringLiteral("38"), {1}}});
        KivSystem::CDbPieceObject* a = m.addPiece(1, style, 10.0, 10.0);
        KivSystem::CDbPieceObject* b = m.addPiece(1, style, 8.0, 8.0);
        LaybookTest::Placement at;
        at.bundle = 'A';
        at.x = 50.0;
        at.y = 10.0;
        at.selected = true;
        group = m.place(1, 1, a, 1, at);
        own = group->Premier_Poly;
        at.x = 83.0;
        at.y = 13.0;
        // The same placement is reused for the second piece, so the selection has to be taken
        // back. Only the first piece's group is selected, and that is the group the tests draw.
        at.selected = false;
        other = m.place(1, 1, b, 1, at)->Premier_Poly;
        (*own->Liste_Vect_Contour[0])[0].Set_Match_Link_Vecteur_ON(true);
        (*other->Liste_Vect_Contour[0])[0].Set_Match_Link_Vecteur_ON(true);
        LaybookTest::Stripes swatch;
        swatch.vertical = {2.0};
        LaybookTest::stripes(m, 1, swatch);
        m.links(1, style, {MarkerFixture::link(own->Index_Piece, 1, other->Index_Piece, 1)});
        m.drawing().setShowLinkPieces(true);
        // Any display size would do for drawing. With 3 the link must take table entry 2, which
        // tells the colour apart from a renderer that uses the first entry or the size itself as
        // the index.
        own->Index_Grandeur_Display = 3;
    }

    MarkerFixture m;
    KivSystem::CDbGrPolysObject* group = nullptr;
    KivSystem::CDbPolygone* own = nullptr;
    KivSystem::CDbPolygone* other = nullptr;
};

} // namespace

// Starts from a pair whose link is drawn and lets each row change one condition. An empty expected
// line means that nothing may be drawn, while the returned code must still be 0: a link that is
// left out is not an error.
TEST(MarkerRenderLinks, AGroupDrawsTheMatchingLinksOfItsPieces)
{
    struct Row
    {
        char const* why;
        std::function<void(LinkedPieces&)> change;
        short section;
        double dx;
        int deviceType;
        bool printLinks;
        std::vector<QPointF> line;
    };
    // The offset moves only the far end: with 5, the other piece's point goes from 83 to 88 and
    // the group's own point stays at 50. The print option counts for device type 4 alone, since
    // the first row draws its link on device type 0 with the option off.
    Row const rows[] = {
        {"a link of the group", [](LinkedPieces&) {}, 1, 0, 0, false, {{50, 10}, {83, 13}}},
        {"the other piece moved along", [](LinkedPieces&) {}, 1, 5, 0, false, {{50, 10}, {88, 13}}},
        {"another section drawn", [](LinkedPieces&) {}, 2, 0, 0, false, {}},
        {"no repeat", [](LinkedPieces& l) { l.m.fabric(1)->Swatch_On = false; }, 1, 0, 0, false, {}},
        {"links hidden", [](LinkedPieces& l) { l.m.drawing().setShowLinkPieces(false); }, 1, 0, 0, false, {}},
        {"a part of a split piece", [](LinkedPieces& l) { l.own->Partie_Coupee = 1; }, 1, 0, 0, false, {}},
        {"a folded piece", [](LinkedPieces& l) { l.own->Sur_Pli = true; }, 1, 0, 0, false, {}},
        {"pieces of other sizes", [](LinkedPieces& l) { l.other->No_Grandeur += 1; }, 1, 0, 0, false, {}},
        {"a printer that prints no links", [](LinkedPieces&) {}, 1, 0, 4, false, {}},
        {"a printer that prints links", [](LinkedPieces&) {}, 1, 0, 4, true, {{50, 10}, {83, 13}}},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.why);
        // The pieces are built anew for each row, because the change is made on them directly and
        // would otherwise carry over to the rows that follow.
        LinkedPieces linked;
        row.change(linked);
        // This option is held by a shared instance and not by the marker, so it is written for
        // each row, also when it is false.
        KivSystem::CDbMarkerShareGlobales::instance()->setImprimeLiens(row.printLinks);
        LinksScene scene(4, row.deviceType);
        DrawContext context(&scene.painter, scene.filter, nullptr, true, nullptr, nullptr);
        CMarkerRender render(context);
        // Starting at -1 shows that the renderer really writes the code; with 0 a call that never
        // touched it would pass.
        short code = -1;
        render.drawLiensGroupe(&linked.m.drawing(), row.section, linked.m.fabric(1), 1, linked.group, row.dx, &code);
        EXPECT_EQ(code, 0);
        QVector<RecordedCall> const lines = scene.lines();
        if (row.line.empty()) {
            EXPECT_TRUE(lines.isEmpty());
            continue;
        }
        ASSERT_EQ(lines.size(), 1);
        expectPoints(lines[0].points, row.line, row.why);
        // Two device pixels wide, solid, in the colour of the display size (3 takes entry 2).
        EXPECT_DOUBLE_EQ(lines[0].pen.widthF(), row.deviceType == 4 ? 2.0 : 0.5);
        EXPECT_EQ(lines[0].pen.style(), Qt::SolidLine);
        EXPECT_EQ(lines[0].pen.color(), linksTableColour(2));
    }
}

// The entry is (size - 1) modulo 8, brought into 0 to 7: 9 gives 8 mod 8 = 0, 0 gives -1 and so 7,
// -1 gives -2 and so 6. The % operator of C++ keeps the sign of a negative value, so it needs a
// correction before it can serve as an index. The row with -32768, the lowest 16-bit value, holds
// the rule at the end of the range.
TEST(MarkerRenderLinks, TheLinkColourFollowsTheDisplaySizeWhateverItsValue)
{
    struct Row
    {
        short sizeIndex;
        int entry;
    };
    // 0 (not yet given) and below stay in the table instead of reading before it.
    Row const rows[] = {{1, 0}, {8, 7}, {9, 0}, {0, 7}, {-1, 6}, {-8, 7}, {-32768, 7}};
    for (Row const& row : rows) {
        SCOPED_TRACE(row.sizeIndex);
        LinkedPieces linked;
        linked.own->Index_Grandeur_Display = row.sizeIndex;
        LinksScene scene;
        DrawContext context(&scene.painter, scene.filter, nullptr, true, nullptr, nullptr);
        CMarkerRender render(context);
        short code = -1;
        render.drawLiensGroupe(&linked.m.drawing(), 1, linked.m.fabric(1), 1, linked.group, 0, &code);
        QVector<RecordedCall> const lines = scene.lines();
        ASSERT_EQ(lines.size(), 1);
        EXPECT_EQ(lines[0].pen.color(), linksTableColour(row.entry));
    }
}

TEST(MarkerRenderLinks, OneLinkPrintsGreyWithoutColourAndSkipsAPointThatIsNoNumber)
{
    LinkedPieces linked;
    KivSystem::CDbMarkerShareGlobales::instance()->setImprimeLiens(true);
    KivSystem::CDbMarkPointObject a;
    KivSystem::CDbMarkPointObject b;
    a.x = 1;
    a.y = 2;
    b.x = 3;
    b.y = 4;
    {
        LinksScene scene(1, 4);
        DrawContext context(&scene.painter, scene.filter, nullptr, true, nullptr, nullptr);
        CMarkerRender render(context);
        render.setPrintNoColor(true);
        // Both ends are multiplied by the print scale: (1, 2) becomes (2, 4) and (3, 4) becomes
        // (6, 8). The painter's own scale is 1 here, so the factor seen in the points comes from
        // the renderer.
        render.setPrintScale(2);
        render.Dessine_Segment_Deux_Vecteurs_Lien(&linked.m.drawing(), 1, a, b, RGBColor{65535, 0, 0});
        QVector<RecordedCall> const lines = scene.lines();
        ASSERT_EQ(lines.size(), 1);
        expectPoints(lines[0].points, {{2, 4}, {6, 8}}, "scaled by the print scale");
        // The red passed in is given up for a fixed grey once printing without colour is set.
        EXPECT_EQ(lines[0].pen.color(), QColor(100, 100, 100));
    }
    {
        LinksScene scene;
        DrawContext context(&scene.painter, scene.filter, nullptr, true, nullptr, nullptr);
        CMarkerRender render(context);
        // The end point is shared by both blocks, so it is spoiled only after the first one has
        // drawn. One coordinate that is not a number is enough to drop the whole link.
        b.y = std::numeric_limits<double>::quiet_NaN();
        render.Dessine_Segment_Deux_Vecteurs_Lien(&linked.m.drawing(), 1, a, b, RGBColor{65535, 0, 0});
        EXPECT_TRUE(scene.lines().isEmpty());
    }
}

// Draws the same red link with inverted cursors on, first without and then with a link document on
// the drawing. The link document is what makes the difference: without it the link stays red, with
// it the link turns white.
TEST(MarkerRenderLinks, InvertedCursorsTurnALinkWhiteOnlyInTheLinkView)
{
    KivSystem::CDbMarkPointObject a;
    KivSystem::CDbMarkPointObject b;
    b.x = 3;
    for (bool linkView : {false, true}) {
        SCOPED_TRACE(linkView);
        LinkedPieces linked;
        if (linkView) {
            short err = -1;
            linked.m.drawing().setLinkDoc(KivSystem::Nouveau_Link_Document_Hdl(&linked.m.drawing(), &err));
            ASSERT_EQ(err, 0);
        }
        InvertedCursors cursors(true);
        LinksScene scene;
        DrawContext context(&scene.painter, scene.filter, nullptr, true, nullptr, nullptr);
        CMarkerRender render(context);
        render.Dessine_Segment_Deux_Vecteurs_Lien(&linked.m.drawing(), 1, a, b, RGBColor{65535, 0, 0});
        QVector<RecordedCall> const lines = scene.lines();
        ASSERT_EQ(lines.size(), 1);
        EXPECT_EQ(lines[0].pen.color(), linkView ? QColor(255, 255, 255) : QColor(255, 0, 0));
    }
}

// Goes through the drawing of a whole group, where the link is one of possibly several recorded
// lines. It is therefore looked up by its two end points and must be found exactly once.
TEST(MarkerRenderLinks, ASelectedGroupOnAStripedFabricDrawsItsLinks)
{
    LinkedPieces linked;
    // Spans 0 to 200 across and 0 to 100 up, so both linked pieces, at x = 50 and x = 83, lie in
    // view.
    LaybookTest::ScopedVisibleArea area(Rect_Reel(0, 100, 200, 0));
    LinksScene scene;
    DrawContext context(&scene.painter, scene.filter, nullptr, true, nullptr, nullptr);
    CMarkerRender render(context);
    render.drawGrPolysObject(&linked.m.drawing(), linked.m.fabric(1), 1, linked.group, 1, false);
    int found = 0;
    for (RecordedCall const& call : scene.lines()) {
        if (call.points == QVector<QPointF>{QPointF(50, 10), QPointF(83, 13)}) {
            ++found;
            EXPECT_DOUBLE_EQ(call.pen.widthF(), 0.5);
        }
    }
    EXPECT_EQ(found, 1);

    // Plain drawing leaves the links out.
    scene.device.clear();
    render.drawGrPolysObject(&linked.m.drawing(), linked.m.fabric(1), 1, linked.group, 1, true);
    for (RecordedCall const& call : scene.lines())
        EXPECT_NE(call.points, (QVector<QPointF>{QPointF(50, 10), QPointF(83, 13)}));
}

// Covers how a guide line is cut to what can be seen. A vertical line is either drawn over the
// full width of the fabric or left out; a horizontal one is shortened at its ends. Each row sets
// its own visible area, scale and filter mask, and an empty expected line means that nothing is
// drawn.
TEST(MarkerRenderLinks, GuideLinesRunOverTheVisibleArea)
{
    double const nan = std::numeric_limits<double>::quiet_NaN();
    struct Row
    {
        char const* why;
        bool horizontal;
        double position;
        bool mono;
        double scale;
        Rect_Reel visible;
        double xMin;
        double xMax;
        int mask;
        std::vector<QPointF> line;
    };
    // The upper end of each vertical line: the fabric width of 150 handed to drawLineObject, plus
    // the overrun. The lower end is the overrun below 0.
    double const top = 150 + kLinksInch;
    // Without the mono-layer flag a vertical position counts from xMin: 12 + 5 = 17 lies within
    // xMax = 50, while 60 + 5 = 65 does not and is dropped. With the flag a horizontal line ends
    // at the right edge of the view, multiplied by the scale when that is above 1: 60 * 4 = 240 at
    // scale 4, but 60 and not 30 at scale 0.5.
    Row const rows[] = {
        {"vertical in view", false, 12, true, 4, Rect_Reel(0, 150, 100, 0), 0, 0, 1, {{12, -kLinksInch}, {12, top}}},
        {"vertical past the view", false, 150, true, 4, Rect_Reel(0, 150, 100, 0), 0, 0, 1, {}},
        {"vertical before the view", false, 12, true, 4, Rect_Reel(20, 150, 100, 0), 0, 0, 1, {}},
        {"vertical from xMin, within xMax", false, 12, false, 4, Rect_Reel(0, 150, 100, 0), 5, 50, 1,
         {{17, -kLinksInch}, {17, top}}},
        {"vertical past xMax", false, 60, false, 4, Rect_Reel(0, 150, 100, 0), 5, 50, 1, {}},
        // Its own draw gives xMin = xMax = 0: only x <= 0 shows without the mono-layer flag.
        {"vertical at 0 as its draw gives it", false, 0, false, 4, Rect_Reel(0, 150, 100, 0), 0, 0, 1,
         {{0, -kLinksInch}, {0, top}}},
        {"horizontal at a zoom above 1", true, 30, true, 4, Rect_Reel(10, 150, 60, 0), 0, 0, 1, {{10, 30}, {240, 30}}},
        {"horizontal at a zoom below 1", true, 30, true, 0.5, Rect_Reel(10, 150, 60, 0), 0, 0, 1,
         {{10, 30}, {60, 30}}},
        {"horizontal from before the fabric", true, 30, true, 1, Rect_Reel(-10, 150, 60, 0), 0, 0, 1,
         {{-kLinksInch, 30}, {60, 30}}},
        {"horizontal without the mono-layer flag", true, 30, false, 1, Rect_Reel(-10, 150, 60, 0), 5, 40, 1,
         {{5, 30}, {40, 30}}},
        {"horizontal as its draw gives it", true, 30, false, 1, Rect_Reel(10, 150, 60, 0), 0, 0, 1,
         {{10, 30}, {0, 30}}},
        {"everything shown", false, 12, true, 4, Rect_Reel(0, 150, 100, 0), 0, 0, 0x80001, {}},
        {"a vertical position that is no number", false, nan, true, 4, Rect_Reel(0, 150, 100, 0), 0, 0, 1, {}},
        {"a horizontal position that is no number", true, nan, true, 4, Rect_Reel(0, 150, 100, 0), 0, 0, 1, {}},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.why);
        MarkerFixture m;
        LaybookTest::ScopedVisibleArea area(row.visible);
        KivSystem::CDbLineObject line(row.horizontal, row.position);
        LinksScene scene(row.scale, 0, row.mask);
        DrawContext context(&scene.painter, scene.filter, nullptr, true, nullptr, nullptr);
        CMarkerRender render(context);
        render.drawLineObject(&m.drawing(), 1, 150, &line, row.mono, row.xMin, row.xMax);
        QVector<RecordedCall> const lines = scene.lines();
        if (row.line.empty()) {
            EXPECT_TRUE(lines.isEmpty());
            continue;
        }
        ASSERT_EQ(lines.size(), 1);
        expectPoints(lines[0].points, row.line, row.why);
        EXPECT_TRUE(scene.device.engine().callsOf(RecordedCall::Rects).isEmpty()) << "no text, no tab";
    }
}

// A dashed line needs three things at once: the line selected, the guides not locked and the
// mono-layer flag set. White needs two: inverted cursors and a black label colour, so label 3
// keeps its colour under the same cursors.
TEST(MarkerRenderLinks, AGuideLineWithATextHasATabInItsLabelColour)
{
    struct Row
    {
        char const* why;
        short label;
        bool inverted;
        bool selected;
        bool locked;
        bool mono;
        QColor line;
        Qt::PenStyle style;
    };
    QColor const white(255, 255, 255);
    Row const rows[] = {
        {"a coloured label", 3, false, false, false, true, linksLabelColour(3), Qt::SolidLine},
        {"black with the inverted cursors", 0, true, false, false, true, white, Qt::SolidLine},
        {"a colour with the inverted cursors", 3, true, false, false, true, linksLabelColour(3), Qt::SolidLine},
        {"selected", 3, false, true, false, true, linksLabelColour(3), Qt::DashLine},
        {"selected but locked", 3, false, true, true, true, linksLabelColour(3), Qt::SolidLine},
        {"selected without the mono-layer flag", 3, false, true, false, false, linksLabelColour(3), Qt::SolidLine},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.why);
        MarkerFixture m;
        InvertedCursors cursors(row.inverted);
        LaybookTest::ScopedVisibleArea area(Rect_Reel(0, 150, 100, 0));
        // The lock belongs to the drawing and not to the single line, so it overrides the
        // selection without clearing it.
        m.drawing().setLockGuidesLine(row.locked);
        KivSystem::CDbLineObject line(false, 12);
        line.Label_Couleur = row.label;
        line.Set_Texte(QStringLiteral("cut here"));
        line.Set_Selection(row.selected);
        LinksScene scene(4);
        DrawContext context(&scene.painter, scene.filter, nullptr, true, nullptr, nullptr);
        CMarkerRender render(context);
        // The limit of 100 matters for the row without the mono-layer flag: there a vertical line
        // past xMax is left out, and with 0 the line at 12 would not be drawn at all.
        render.drawLineObject(&m.drawing(), 1, 150, &line, row.mono, 0, 100);
        QVector<RecordedCall> const lines = scene.lines();
        ASSERT_EQ(lines.size(), 1);
        EXPECT_EQ(lines[0].pen.color(), row.line);
        EXPECT_EQ(lines[0].pen.style(), row.style);
        QVector<RecordedCall> const tabs = scene.device.engine().callsOf(RecordedCall::Rects);
        // The tab comes with the text: the lines of the test above have none and record no
        // rectangle.
        ASSERT_EQ(tabs.size(), 1);
        // 6 by 3 device pixels, 2 below the fabric, at 4 pixels a centimetre.
        expectPoints(tabs[0].points, {{12 - 0.75, -1.25}, {12 + 0.75, -0.5}}, row.why);
        EXPECT_EQ(tabs[0].brush.color(), linksLabelColour(row.label)) << "the tab is never turned white";
    }
}

// Starts from the line's own draw operation instead of calling the renderer directly, so it also
// covers the arguments that operation passes on. The two masks differ in one bit, 0x10000, and the
// line appears only when it is set.
TEST(MarkerRenderLinks, AGuideLineDrawsItselfOnlyWhenGuideLinesAreShown)
{
    for (int mask : {1, 0x10001}) {
        SCOPED_TRACE(mask);
        MarkerFixture m;
        // The width is set on the layer because draw takes no width argument; the expected upper
        // end of 150 plus the overrun shows that it was read from there.
        m.layer(1, 1)->Largeur = 150;
        KivSystem::CDbLineObject* line = m.guideLine(1, 1, false, 12);
        LaybookTest::ScopedVisibleArea area(Rect_Reel(0, 150, 100, 0));
        LinksScene scene(4, 0, mask);
        DrawContext context(&scene.painter, scene.filter, nullptr, true, nullptr, nullptr);
        line->draw(&m.drawing(), context, 0, 1);
        QVector<RecordedCall> const lines = scene.lines();
        if (mask == 1) {
            EXPECT_TRUE(lines.isEmpty());
            continue;
        }
        // The mono layer's width, with the mono-layer flag: no xMax clips it.
        ASSERT_EQ(lines.size(), 1);
        expectPoints(lines[0].points, {{12, -kLinksInch}, {12, 150 + kLinksInch}}, "the layer's width");
    }
}
