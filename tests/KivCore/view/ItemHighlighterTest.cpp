/*
 * Checks that the numbers ItemHighlighter puts beside points keep their place on screen when a
 * DocumentView is zoomed. The fixture sets up the tools and the main window before the view, and
 * the tests measure gaps in view pixels, not scene units. Numbers on the right carry their point
 * with them and are placed anew on a zoom, while numbers on the left stay where they were put.
 * Items gather in the highlighter over several calls until stopHighlight removes them.
 */
#include "tests/KivCore/view/ViewFakes.h"

#include "KivCore/core/Utility.h"
#include "KivCore/geometry/Point2D.h"
#include "KivCore/view/ItemHighlighter.h"

#include <gtest/gtest.h>

#include <QGraphicsSimpleTextItem>
#include <QSignalSpy>

#include <memory>

using namespace KivSystem;

namespace {

class ItemHighlighterTest : public ::testing::Test
{
protected:
    ItemHighlighterTest() : window(&tools)
    {
        view = std::make_unique<DocumentView>();
        view->resize(400, 300);
        view->scene()->setSceneRect(-1000, -1000, 2000, 2000);
    }

    QGraphicsSimpleTextItem* number(int index) const
    {
        // The cast is unchecked: index must name an existing entry of items(), and that entry must
        // be a simple text item.
        return static_cast<QGraphicsSimpleTextItem*>(highlighter.items().at(index));
    }

    // Pixels from the point to the number's left edge, and from the number's bottom edge to the point.
    QPointF screenGap(int index, Point2D const& point) const
    {
        const QPointF at = view->mapFromScene(QPointF(point.x(), point.y()));
        const QPointF pos = view->mapFromScene(number(index)->pos());
        // The height is added to view pixels unscaled, which is right only for a text that keeps
        // its size at any zoom. mapFromScene rounds to whole pixels, hence the tolerance of 1 in
        // the tests.
        return QPointF(pos.x() - at.x(), at.y() - (pos.y() + number(index)->boundingRect().height()));
    }

    // The order matters: window takes a pointer to tools, so tools comes first, and destruction in
    // reverse order ends the highlighter before the view and the view before the window.
    KivTest::FakeSceneFactory factory;
    ToolManager tools;
    KivTest::FakeMainWindow window;
    std::unique_ptr<DocumentView> view;
    ItemHighlighter highlighter;
};

} // namespace

TEST(ItemHighlighterKey, IsTheChecksumOfItsName)
{
    EXPECT_EQ(ItemHighlighter::kKeyPosition, static_cast<int>(Utility::crc32("point_pos")));
}

TEST_F(ItemHighlighterTest, NumbersStayFivePixelsRightAfterZoom)
{
    const QList<Point2D> points{Point2D(0, 0), Point2D(10, 5), Point2D(-3, 8)};
    highlighter.numberPoints(view.get(), points, false);
    ASSERT_EQ(highlighter.items().size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(number(i)->text(), QString::number(i + 1));
        EXPECT_EQ(number(i)->scene(), view->scene());
        EXPECT_EQ(number(i)->font().pixelSize(), 10);
        EXPECT_EQ(number(i)->zValue(), DocumentScene::kTopMostZValue);
        EXPECT_EQ(number(i)->data(ItemHighlighter::kKeyPosition).toPointF(), QPointF(points[i].x(), points[i].y()));
    }

    // A gap fixed in scene units would grow with the zoom, so 5 pixels here means the positions
    // were worked out again from the stored points.
    view->setZoomLevel(3.0);
    for (int i = 0; i < 3; ++i) {
        const QPointF gap = screenGap(i, points[i]);
        EXPECT_NEAR(gap.x(), 5, 1) << i;
        EXPECT_NEAR(gap.y(), 0, 1) << i;
    }

    highlighter.stopHighlight();
    EXPECT_TRUE(highlighter.items().empty());
    EXPECT_EQ(view->scene()->items().size(), 2) << "only the view's own overlay items are left";
}

TEST_F(ItemHighlighterTest, NumbersOnTheLeftEndAtThePointAndStay)
{
    view->setZoomLevel(2.0);
    highlighter.numberPoints(view.get(), QList<std::pair<Point2D, int>>{{Point2D(4, 4), 12}}, true);
    ASSERT_EQ(highlighter.items().size(), 1);
    EXPECT_EQ(number(0)->text(), "12");
    // Without a stored point there is nothing to place the number by after a zoom, so its scene
    // position stays.
    EXPECT_FALSE(number(0)->data(ItemHighlighter::kKeyPosition).isValid());
    const QPointF before = number(0)->pos();
    const QPointF gap = screenGap(0, Point2D(4, 4));
    // The left edge lies one text width left of the point, so the text ends at the point.
    EXPECT_NEAR(gap.x(), -number(0)->boundingRect().width(), 1);
    view->setZoomLevel(4.0);
    EXPECT_EQ(number(0)->pos(), before);
}

TEST_F(ItemHighlighterTest, NullViewDoesNothingAndCallsAccumulate)
{
    highlighter.numberPoints(nullptr, QList<Point2D>{Point2D(1, 1)}, false);
    EXPECT_TRUE(highlighter.items().empty());
    highlighter.numberPoints(view.get(), QList<Point2D>{Point2D(1, 1)}, false);
    highlighter.numberPoints(view.get(), QList<Point2D>{Point2D(2, 2), Point2D(3, 3)}, false);
    ASSERT_EQ(highlighter.items().size(), 3);
    // Numbering restarts with each call: index 2 is the second point of the second call.
    EXPECT_EQ(number(2)->text(), "2");
    // One connection per view, however many calls.
    highlighter.stopHighlight();
    // The zoom handler finds no items and drops its connection; disconnect then returns false,
    // having nothing left to cut.
    view->setZoomLevel(2.0);
    EXPECT_FALSE(QObject::disconnect(view.get(), &DocumentView::zoomChanged, &highlighter, nullptr))
        << "a zoom with no numbers left disconnects the view";
}
