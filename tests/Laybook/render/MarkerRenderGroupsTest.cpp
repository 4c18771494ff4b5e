/*
 * Checks what the marker renderer draws or leaves out for placed groups and pieces. Each test
 * places one 4 x 3 piece and gives the renderer a painter on a recording device through a draw
 * context. Painter, context and renderer are built in that order, as each takes the one before.
 * The visible area and the main window are not passed along: they are surrounding state, held by
 * scoped objects for the length of a test. Results are read from the returned outline path, from
 * an output string, or from the list of recorded calls, which must stay empty for whatever is
 * skipped.
 */
#include "Laybook/marker/document/MarkerFilter.h"
#include "Laybook/render/DrawContext.h"
#include "Laybook/render/MarkerRender.h"
#include "tests/KivCore/view/ViewFakes.h"
#include "tests/Laybook/FakeTextMetrics.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/Laybook/render/RecordingDevice.h"
#include "tests/Laybook/render/VisibleArea.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using KivSystem::CMarkerRender;
using KivSystem::DrawContext;
using KivSystem::MarkerFilter;
using LaybookTest::Chosen;
using LaybookTest::MarkerFixture;
using LaybookTest::placedAt;
using LaybookTest::RecordingDevice;

namespace {

// One fabric, one layer (so the marker is in mono-layer mode), a 4 x 3 piece placed at
// (10, 20).
struct OneGroupPiece
{
    // The calls build on each other: the piece belongs to the style added first, and the placement
    // needs the piece. The placed outline spans (10, 20) to (14, 23).
    OneGroupPiece()
    {
        m.addStyle(QStringLiteral("S"), {{1, QStringLiteral("M"), {1}}});
        piece = m.addPiece(1, 1, 4, 3);
        group = m.place(1, 1, piece, 1, placedAt(10, 20));
    }

    MarkerFixture m;
    KivSystem::CDbPieceObject* piece = nullptr;
    KivSystem::CDbGrPolysObject* group = nullptr;
};

// Device, painter and filter for one drawing. The type selects the kind of device, 4 being the
// printer in these tests, and the mask goes to the filter.
struct GroupScene
{
    explicit GroupScene(int type = 0, int mask = 1) : device(1000, 1000, type), painter(&device), filter(mask)
    {
        // Translating before scaling puts the origin at the bottom left with y upwards: (10, 20)
        // lands on pixel (40, 920).
        painter.translate(0, 1000);
        painter.scale(4, -4);
        QPen pen(Qt::black);
        pen.setCosmetic(true);
        painter.setPen(pen);
    }

    RecordingDevice device;
    // Must stay after the device, so that the painter is destroyed first.
    QPainter painter;
    MarkerFilter filter;
};

} // namespace

TEST(MarkerRenderGroups, TheOutlinePathHoldsThePlacedPiecesOfTheLayer)
{
    OneGroupPiece marker;
    LaybookTest::ScopedVisibleArea area(Rect_Reel(0, 100, 100, 0));
    GroupScene scene;
    DrawContext context(&scene.painter, scene.filter, nullptr, true, nullptr, nullptr);
    CMarkerRender render(context);
    render.setPrintScale(2);
    QPainterPath const path = render.Get_Liste_Groupes_A_Placer_Path(&marker.m.drawing(), 5, marker.m.fabric(1), 1);
    // With winding fill, overlapping pieces stay one filled area; the odd-even rule would leave
    // holes where two of them overlap.
    EXPECT_EQ(path.fillRule(), Qt::WindingFill);
    // (10, 20)-(14, 23) scaled by 2, then moved by 5 along X.
    EXPECT_EQ(path.boundingRect(), QRectF(25, 40, 8, 6));
}

// The first three rows share a group out of view: it is left out on the screen, but a filter bit
// or a printer brings it back. The last two keep it in view, so solid lines or the work section
// alone empty the path.
TEST(MarkerRenderGroups, TheOutlinePathLeavesOutWhatIsNotToBeLined)
{
    struct Row
    {
        bool visible;
        int mask;
        int deviceType;
        bool solidLines;
        short section;
        bool empty;
        char const* why;
    };
    const Row rows[] = {
        {false, 1, 0, false, 1, true, "out of view in mono-layer mode"},
        {false, 0x80001, 0, false, 1, false, "out of view, but the filter shows everything"},
        {false, 1, 4, false, 1, false, "out of view, on a printer"},
        {true, 1, 0, true, 1, true, "solid lines keep only the pieces in match"},
        {true, 1, 0, false, 2, true, "a group of the stand-by area"},
    };
    for (Row const& row : rows) {
        OneGroupPiece marker;
        marker.m.fabric(1)->Lignes_Pleines = row.solidLines;
        // Called for a different section alone, so the other rows keep the group as the fixture
        // placed it.
        if (row.section != 1)
            marker.group->setWorkSection(row.section);
        // The second rectangle begins at x = 200, well past the piece, which ends at 14.
        LaybookTest::ScopedVisibleArea area(row.visible ? Rect_Reel(0, 100, 100, 0) : Rect_Reel(200, 100, 300, 0));
        GroupScene scene(row.deviceType, row.mask);
        DrawContext context(&scene.painter, scene.filter, nullptr, true, nullptr, nullptr);
        CMarkerRender render(context);
        QPainterPath const path = render.Get_Liste_Groupes_A_Placer_Path(&marker.m.drawing(), 0, marker.m.fabric(1), 1);
        EXPECT_EQ(path.isEmpty(), row.empty) << row.why;
    }
}

// Display flag 3 and a non-empty identifier are both needed. "ABC" then gives 'AB' and the single
// letter "A" gives 'A'; in the other cases the output string is left as it was.
TEST(MarkerRenderGroups, TheDisplayablePieceIdentifierIsItsFirstTwoLettersQuoted)
{
    struct Row
    {
        QString id;
        bool flag;
        QString out;
    };
    const Row rows[] = {
        {QStringLiteral("ABC"), true, QStringLiteral("'AB'")},
        {QStringLiteral("A"), true, QStringLiteral("'A'")},
        {QString(), true, QStringLiteral("kept")},
        {QStringLiteral("ABC"), false, QStringLiteral("kept")},
    };
    for (Row const& row : rows) {
        OneGroupPiece marker;
        // Set in each row, also to false, because the settings object is shared and not part of
        // the marker.
        KivSystem::CDbMarkerShareGlobales::instance()->getDisplayPrint().Set_Flag(3, row.flag);
        marker.piece->Set_KIV_Piece_String(CDbPieceInfo::e_Info_Identifiant, row.id);
        GroupScene scene;
        DrawContext context(&scene.painter, scene.filter, nullptr, true, nullptr, nullptr);
        CMarkerRender render(context);
        // A recognisable start value separates "left alone" from "set to empty".
        QString out = QStringLiteral("kept");
        render.Get_ID_Piece_Affichable(marker.piece, out);
        EXPECT_EQ(out, row.out) << row.id.toStdString() << " " << row.flag;
    }
}

// Covers three kinds of bad input: null arguments, a painter that is not active, and a painter
// whose window or viewport has no size.
TEST(MarkerRenderGroups, BadInputDrawsNothing)
{
    OneGroupPiece marker;
    {
        GroupScene scene;
        DrawContext context(&scene.painter, scene.filter, nullptr, true, nullptr, nullptr);
        CMarkerRender render(context);
        short err = 0;
        render.Dessine_Un_Polygone(&marker.m.drawing(), marker.m.fabric(1), 0, 1, nullptr, false, 1, nullptr,
                                   marker.group, true, false, false, &err);
        // This call reports through its last argument, hence the start value of 0. The group and
        // polygon calls after it return nothing, so the empty device is their check.
        EXPECT_EQ(err, 3023);
        render.drawGrPolysObject(&marker.m.drawing(), nullptr, 1, marker.group, 1, false);
        render.drawGrPolysObject(&marker.m.drawing(), marker.m.fabric(1), 1, nullptr, 1, false);
        render.drawGrPolysObject(nullptr, marker.m.fabric(1), 1, marker.group, 1, false);
        render.drawPolygonObject(&marker.m.drawing(), nullptr, 1);
        render.drawPolygonObject(nullptr, marker.group->Premier_Poly, 1);
        EXPECT_TRUE(scene.device.calls().isEmpty());
    }
    {
        // A painter that is not active: the renderer must not read its missing device.
        QImage empty;
        // A painter cannot begin on a null image, so it stays inactive and has no device. Nothing
        // is recorded here; the block passes if both calls return.
        QPainter idle(&empty);
        DrawContext context(&idle, MarkerFilter(1), nullptr, true, nullptr, nullptr);
        CMarkerRender render(context);
        render.drawGrPolysObject(&marker.m.drawing(), marker.m.fabric(1), 1, marker.group, 1, false);
        render.drawPolygonObject(&marker.m.drawing(), marker.group->Premier_Poly, 1);
    }
    struct Row
    {
        QRect window;
        QRect viewport;
        char const* why;
    };
    const Row rows[] = {
        {QRect(0, 0, 0, 0), QRect(0, 0, 400, 100), "zero-size window"},
        {QRect(0, 0, 100, 50), QRect(0, 0, 0, 0), "zero-size viewport"},
    };
    // Qt maps by viewport size over window size. A window of zero width means 400 / 0, and a
    // viewport of zero size scales the whole drawing down to nothing, so neither gives a usable
    // scale.
    for (Row const& row : rows) {
        GroupScene scene(4);
        scene.painter.setWindow(row.window);
        scene.painter.setViewport(row.viewport);
        DrawContext context(&scene.painter, scene.filter, nullptr, true, nullptr, nullptr);
        CMarkerRender render(context);
        render.drawGrPolysObject(&marker.m.drawing(), marker.m.fabric(1), 1, marker.group, 1, false);
        render.drawPolygonObject(&marker.m.drawing(), marker.group->Premier_Poly, 1);
        render.drawText(QStringLiteral("A"), marker.group->Premier_Poly->Get_Centre(), 0);
        EXPECT_TRUE(scene.device.calls().isEmpty()) << row.why;
    }
}

// The same rule as for the outline path, here on the drawing itself: one layer, a screen device
// and a visible area beginning at x = 200.
TEST(MarkerRenderGroups, AGroupOutOfViewIsSkippedInMonoLayerMode)
{
    OneGroupPiece marker;
    LaybookTest::ScopedVisibleArea area(Rect_Reel(200, 100, 300, 0));
    GroupScene scene;
    DrawContext context(&scene.painter, scene.filter, nullptr, true, nullptr, nullptr);
    CMarkerRender render(context);
    render.drawGrPolysObject(&marker.m.drawing(), marker.m.fabric(1), 1, marker.group, 1, false);
    EXPECT_TRUE(scene.device.calls().isEmpty());
}

TEST(MarkerRenderGroups, AMainWindowWithoutADocumentWindowDrawsNoGroup)
{
    OneGroupPiece marker;
    // It is handed to no one: its existence during the drawing is what the renderer reacts to.
    KivTest::FakeMainWindow window;
    GroupScene scene;
    DrawContext context(&scene.painter, scene.filter, nullptr, true, nullptr, nullptr);
    CMarkerRender render(context);
    render.drawGrPolysObject(&marker.m.drawing(), marker.m.fabric(1), 1, marker.group, 1, false);
    EXPECT_TRUE(scene.device.calls().isEmpty());
}

// The contours are spoilt after placement, so the group is still found and the path has to reject
// the points. A single point spans no edge, and one bad coordinate drops the whole contour.
TEST(MarkerRenderGroups, TheOutlinePathLeavesOutContoursItCannotDraw)
{
    struct Row
    {
        std::function<void(KivSystem::CDbVecteursObjectTable&)> spoil;
        char const* why;
    };
    const Row rows[] = {
        {[](KivSystem::CDbVecteursObjectTable& l) { l.getPointObjectTable().resize(1); }, "one point"},
        {[](KivSystem::CDbVecteursObjectTable& l) { l[1].x = std::nan(""); }, "a coordinate that is not a number"},
        {[](KivSystem::CDbVecteursObjectTable& l) { l[2].y = INFINITY; }, "an infinite coordinate"},
    };
    for (Row const& row : rows) {
        OneGroupPiece marker;
        KivSystem::CDbPolygone* polygon = marker.group->Premier_Poly;
        // Index_Transfo selects the contour in use; spoiling another one would not show in the
        // path.
        row.spoil(*polygon->Liste_Vect_Contour[polygon->Index_Transfo]);
        // The piece is in view, so an empty path comes from the contour.
        LaybookTest::ScopedVisibleArea area(Rect_Reel(0, 100, 100, 0));
        GroupScene scene;
        DrawContext context(&scene.painter, scene.filter, nullptr, true, nullptr, nullptr);
        CMarkerRender render(context);
        QPainterPath const path = render.Get_Liste_Groupes_A_Placer_Path(&marker.m.drawing(), 0, marker.m.fabric(1), 1);
        EXPECT_TRUE(path.isEmpty()) << row.why;
    }
}
