// Piece thumbnails: the conversion that fits a shape into a rectangle, and the
// outline of a piece drawn through it.

#include "Laybook/marker/document/MarkerFilter.h"
#include "Laybook/render/CoordinateConversion.h"
#include "Laybook/render/DrawContext.h"
#include "Laybook/render/MarkerRender.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/Laybook/render/PointChecks.h"
#include "tests/Laybook/render/RecordingDevice.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using KivSystem::CCoordinateConversion;
using KivSystem::CMarkerRender;
using KivSystem::DrawContext;
using KivSystem::MarkerFilter;
using LaybookTest::MarkerFixture;
using LaybookTest::RecordedCall;
using LaybookTest::RecordingDevice;

namespace thumbnailsTest {

// The factor is the smaller of the two side ratios, so the whole source fits, and the spare room
// is split evenly. For the first row, 100 / 10 = 10 and 100 / 20 = 5 give 5; the source becomes 50
// wide and starts at (100 - 50) / 2 = 25.
TEST(MarkerRenderThumbnails, TheConversionFitsTheSourceAndCentresIt)
{
    struct Row
    {
        QRectF target;
        QRectF source;
        // Compared for usable rows alone, as is the corner; the values in the other rows are not
        // read.
        double factor;
        bool usable;
        // Where the top left corner of the source lands. Together with the centre it pins down
        // both the scale and the absence of mirroring.
        QPointF corner;
        char const* why;
    };
    double const nan = std::nan("");
    const Row rows[] = {
        {QRectF(0, 0, 100, 100), QRectF(0, 0, 10, 20), 5, true, QPointF(25, 0), "bound by the height"},
        {QRectF(0, 0, 100, 100), QRectF(0, 0, 20, 10), 5, true, QPointF(0, 25), "bound by the width"},
        {QRectF(10, 20, 60, 30), QRectF(-5, -5, 10, 10), 3, true, QPointF(25, 20), "moved target and source"},
        {QRectF(0, 0, 100, 100), QRectF(0, 0, 0, 20), 5, true, QPointF(50, 0), "a vertical line"},
        {QRectF(0, 0, 100, 100), QRectF(0, 0, 20, 0), 5, true, QPointF(0, 50), "a horizontal line"},
        {QRectF(0, 0, 100, 100), QRectF(3, 4, 0, 0), 0, false, QPointF(), "a single point"},
        {QRectF(0, 0, 0, 100), QRectF(0, 0, 10, 20), 0, false, QPointF(), "a target without width"},
        {QRectF(0, 0, 100, 0), QRectF(0, 0, 10, 20), 0, false, QPointF(), "a target without height"},
        {QRectF(0, 0, 100, 100), QRectF(nan, 0, 10, 20), 5, false, QPointF(), "a source that is not a number"},
    };
    for (Row const& row : rows) {
        CCoordinateConversion const conversion(row.target, row.source);
        EXPECT_EQ(conversion.isUsable(), row.usable) << row.why;
        // An unusable conversion has no meaningful result, so its points are not converted.
        if (!row.usable)
            continue;
        EXPECT_DOUBLE_EQ(conversion.factor, row.factor) << row.why;
        QPointF centre = row.source.center();
        // Converts the point in place, which is why the centre and the corner are copied from the
        // source first.
        conversion.Conversion(centre);
        EXPECT_NEAR(centre.x(), row.target.center().x(), 1e-9) << row.why;
        EXPECT_NEAR(centre.y(), row.target.center().y(), 1e-9) << row.why;
        QPointF corner = row.source.topLeft();
        conversion.Conversion(corner);
        EXPECT_NEAR(corner.x(), row.corner.x(), 1e-9) << row.why;
        EXPECT_NEAR(corner.y(), row.corner.y(), 1e-9) << row.why;
    }
}

namespace {

// A marker with one style and one piece of 4 x 3 cm, the shape behind the numbers in the tests
// below.
struct ThumbMarker
{
    ThumbMarker()
    {
        m.addStyle(QStringLiteral("S"), {{1, QStringLiteral("M"), {1}}});
        piece = m.addPiece(1, 1, 4, 3);
    }

    // The grading nest of the first style, handed to the draw context so that a size without an
    // outline can be graded.
    t_Gradation* nest() const { return m.drawing().Avoir_Style(0)->Gradation; }

    MarkerFixture m;
    KivSystem::CDbPieceObject* piece = nullptr;
};

struct ThumbScene
{
    // The painter keeps its default transform, so recorded coordinates are device pixels and can
    // be compared with the target rectangle directly.
    ThumbScene() : device(64, 64), painter(&device) {}

    RecordingDevice device;
    QPainter painter;
};

// Needs at least one point, as the search starts from the first. Starting from zero instead would
// pull the origin into the box.
QRectF boundsOf(QVector<QPointF> const& points)
{
    double left = points.front().x(), right = left, top = points.front().y(), bottom = top;
    for (QPointF const& p : points) {
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
    }
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

// The contour's bounds are taken with the model's small margin: a few thousandths of
// a pixel here.
void expectRect(QRectF const& actual, QRectF const& expected, char const* why)
{
    double const tolerance = 0.01;
    EXPECT_NEAR(actual.left(), expected.left(), tolerance) << why;
    EXPECT_NEAR(actual.top(), expected.top(), tolerance) << why;
    EXPECT_NEAR(actual.right(), expected.right(), tolerance) << why;
    EXPECT_NEAR(actual.bottom(), expected.bottom(), tolerance) << why;
}

} // namespace

// Draws on a real image instead of the recorder, to see the pixels that are actually touched.
TEST(MarkerRenderThumbnails, APieceIsDrawnInsideItsTargetOnly)
{
    ThumbMarker marker;
    QImage image(64, 64, QImage::Format_ARGB32);
    // A new image holds undefined pixels, so it is cleared first; below, any pixel that is not
    // transparent counts as drawn.
    image.fill(Qt::transparent);
    {
        // The painter lives in its own block so that it has finished with the image before the
        // pixels are read.
        QPainter painter(&image);
        DrawContext context(&painter, MarkerFilter(1), marker.nest(), false, nullptr, nullptr);
        CMarkerRender render(context);
        render.createPieceShapeThumb(marker.piece, QColor(Qt::blue), QRectF(8, 8, 48, 48));
    }
    int inside = 0;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            if (qAlpha(image.pixel(x, y)) == 0)
                continue;
            // The target runs from 8 to 8 + 48 = 56. Both ends are allowed, since a line along the
            // right or bottom edge may colour pixel 56.
            EXPECT_TRUE(x >= 8 && x <= 56 && y >= 8 && y <= 56) << "pixel " << x << ", " << y;
            EXPECT_EQ(QColor(image.pixel(x, y)), QColor(Qt::blue));
            ++inside;
        }
    }
    // A 48 x 36 rectangle has a border of about 168 pixels. Asking for more than 100 proves that
    // an outline was drawn without depending on the exact count.
    EXPECT_GT(inside, 100) << "the outline is there";
}

TEST(MarkerRenderThumbnails, TheOutlineFillsTheTargetAlongItsLongerSide)
{
    ThumbMarker marker;
    ThumbScene scene;
    DrawContext context(&scene.painter, MarkerFilter(1), marker.nest(), false, nullptr, nullptr);
    CMarkerRender render(context);
    render.createPieceShapeThumb(marker.piece, QColor(Qt::red), QRectF(8, 8, 48, 48));
    QVector<RecordedCall> const lines = scene.device.engine().callsOf(RecordedCall::Polyline);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].pen.color(), QColor(Qt::red));
    // 4 x 3 at 12 pixels a centimetre, centred: 48 x 36 from (8, 14). Nothing mirrored.
    expectRect(boundsOf(lines[0].points), QRectF(8, 14, 48, 36), "fitted");
    // Both the piece's Y and the device's grow downwards here, unlike in the marker view, so a
    // flipped outline would put this point at 50.
    EXPECT_NEAR(lines[0].points[0].y(), 14, 0.01) << "the first point, at y = 0, stays at the top";
}

// The parts are fitted separately, so they are not to the same scale and overlap in the target.
TEST(MarkerRenderThumbnails, ACutDownPieceShowsBothPartsEachFittedIntoTheWholeTarget)
{
    ThumbMarker marker;
    marker.m.cutDown(marker.piece, 2, 3, 4, 1);
    ThumbScene scene;
    DrawContext context(&scene.painter, MarkerFilter(1), marker.nest(), false, nullptr, nullptr);
    CMarkerRender render(context);
    render.createPieceShapeThumb(marker.piece, QColor(Qt::red), QRectF(8, 8, 48, 48));
    QVector<RecordedCall> const lines = scene.device.engine().callsOf(RecordedCall::Polyline);
    ASSERT_EQ(lines.size(), 2);
    // 2 x 3 at 16: 32 x 48; 4 x 1 at 12: 48 x 12.
    expectRect(boundsOf(lines[0].points), QRectF(16, 8, 32, 48), "first part");
    // Centring gives the offsets: the first part starts at x = 8 + (48 - 32) / 2 = 16, the second
    // at y = 8 + (48 - 12) / 2 = 26.
    expectRect(boundsOf(lines[1].points), QRectF(8, 26, 48, 12), "second part");
}

TEST(MarkerRenderThumbnails, AGradedOutlineLivesOnlyForTheThumbnail)
{
    ThumbMarker marker;
    // Takes the outline away from size 1, so the thumbnail has to be graded from the nest in the
    // context.
    MarkerFixture::emptySize(marker.piece, 1);
    ThumbScene scene;
    DrawContext context(&scene.painter, MarkerFilter(1), marker.nest(), false, nullptr, nullptr);
    CMarkerRender render(context);
    render.createPieceShapeThumb(marker.piece, QColor(Qt::red), QRectF(0, 0, 40, 40));
    QVector<RecordedCall> const lines = scene.device.engine().callsOf(RecordedCall::Polyline);
    ASSERT_EQ(lines.size(), 1);
    // 4 x 3 into 40 x 40 gives 10 pixels a centimetre: 40 x 30, with (40 - 30) / 2 = 5 left free
    // above.
    expectRect(boundsOf(lines[0].points), QRectF(0, 5, 40, 30), "graded for the thumbnail");
    EXPECT_EQ(marker.piece->Get_Piece_Grandeur(1)->Contour, nullptr) << "the size record is as it was";
}

// A null piece, a target without width and an empty target are passed over quietly, and so is a
// null list of points.
TEST(MarkerRenderThumbnails, NothingToShowDrawsNothing)
{
    ThumbMarker marker;
    ThumbScene scene;
    DrawContext context(&scene.painter, MarkerFilter(1), marker.nest(), false, nullptr, nullptr);
    CMarkerRender render(context);
    render.createPieceShapeThumb(nullptr, QColor(Qt::red), QRectF(0, 0, 40, 40));
    render.createPieceShapeThumb(marker.piece, QColor(Qt::red), QRectF(0, 0, 0, 40));
    render.createPieceShapeThumb(marker.piece, QColor(Qt::red), QRectF());
    // A list holding a point that is not a number.
    KivSystem::CDbVecteursObjectTable* list = KivSystem::Nouvelle_Liste_De_N_Vecteurs(2);
    (*list)[1].x = std::nan("");
    // A single bad point drops the whole line, not just that point.
    render.drawPolyline(list, QColor(Qt::red), nullptr);
    render.drawPolyline(nullptr, QColor(Qt::red), nullptr);
    // One check covers all the calls above, as the device has not been cleared between them.
    EXPECT_TRUE(scene.device.calls().isEmpty());

    // Without a conversion the points are drawn as they are.
    (*list)[1].x = 3;
    (*list)[1].y = 4;
    render.drawPolyline(list, QColor(Qt::red), nullptr);
    ASSERT_EQ(scene.device.calls().size(), 1);
    LaybookTest::expectPoints(scene.device.calls()[0].points, {{0, 0}, {3, 4}}, "raw points");
    KivSystem::Detruire_Liste_De_Vecteurs(&list);

    // Without a grading nest the outline may be drawn or not; the size record never
    // keeps the list built for it.
    MarkerFixture::emptySize(marker.piece, 1);
    scene.device.clear();
    // Same painter, but a context without a nest, so there is nothing to grade the emptied size
    // from.
    DrawContext ungraded(&scene.painter, MarkerFilter(1), nullptr, false, nullptr, nullptr);
    CMarkerRender other(ungraded);
    other.createPieceShapeThumb(marker.piece, QColor(Qt::red), QRectF(0, 0, 40, 40));
    // The one thing required in this case, and it holds whether or not an outline was drawn.
    EXPECT_EQ(marker.piece->Get_Piece_Grandeur(1)->Contour, nullptr);
}

} // namespace thumbnailsTest
