/*
 * Checks the rulers' tick arithmetic, the scrolling of their cached image, the pixels drawn into
 * it and the cursor shown over them. The image is longer than the ruler by 500 pixels at either
 * end, so a scroll only moves an offset until that reserve is used up, and then the image is
 * redrawn. For the same reason the drawing tests add 500 when they turn a view position into an
 * image position. A ruler must have its size before createCache(), since the image is measured
 * from it.
 */
#include "tests/KivCore/view/ViewFakes.h"

#include "KivCore/view/DocRuler.h"
#include "KivCore/view/DocRuler_p.h"
#include "KivCore/view/KivCursor.h"

#include <gtest/gtest.h>

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QImage>
#include <QPixmap>

#include <cmath>

using namespace KivSystem;

namespace {

// Counts the redraws of its image.
class CountingHorzRuler : public DocHorzRuler
{
public:
    using DocHorzRuler::DocHorzRuler;
    void update(bool invalidate) override
    {
        // Counted before the base class draws, so redraws that a scroll sets off inside the ruler
        // are included as well as the direct calls.
        ++redraws;
        DocHorzRuler::update(invalidate);
    }
    using DocHorzRuler::update;
    int redraws = 0;
};

// Runs the test as another program of the family, by its name.
struct AppNameGuard
{
    // The old name is saved in the initialiser list, before the body replaces it. The destructor
    // puts it back even when an assertion leaves the test early.
    explicit AppNameGuard(QString const& name) : saved(QCoreApplication::applicationName())
    {
        QCoreApplication::setApplicationName(name);
    }
    ~AppNameGuard() { QCoreApplication::setApplicationName(saved); }
    QString saved;
};

} // namespace

TEST(RulerStep, ChoosesRoundStepAndFirstTick)
{
    struct Case
    {
        double start, smallest;
        bool upper;
        double step, first;
        int code;
    };
    // With `upper` the first tick lies after the start, without it before, even where the start is
    // itself a multiple: start 4 with step 1 gives 5, start 0 with step 0.002 gives -0.002. The
    // step is the smallest distance rounded up, 7 to 10 and 3 to 5, while 0.0004 already gives
    // 0.002. The code is 5 for the steps 0.5 and 5, and 2 for the others here.
    const Case cases[] = {
        {0.37, 0.37, true, 0.5, 0.5, 5},   {0.37, 0.37, false, 0.5, 0.0, 5}, {-1.3, 2.0, false, 2.0, -2.0, 2},
        {4.0, 1.0, true, 1.0, 5.0, 2},     {0.0, 0.0004, false, 0.002, -0.002, 2},
        {-7.5, 7.0, true, 10.0, 0.0, 2},   {13.0, 3.0, false, 5.0, 10.0, 5},
    };
    for (Case const& c : cases) {
        // Neither 99 nor the code 0 is an expected result, so an output left unwritten fails the
        // test.
        double first = 99;
        int code = 0;
        const double step = RulerDetail::calculStep(c.start, c.smallest, first, code, c.upper);
        EXPECT_NEAR(step, c.step, 1e-12) << c.start << " " << c.smallest;
        EXPECT_NEAR(first, c.first, 1e-12) << c.start << " " << c.smallest;
        EXPECT_EQ(code, c.code) << c.start << " " << c.smallest;
    }
}

TEST(RulerStep, LabelDecimals)
{
    // The decimals stop at three: 0.05 needs two and gets them, 0.0001 would need four and gets
    // three.
    const std::pair<double, int> cases[] = {{0.5, 1}, {2.0, 0}, {0.002, 3}, {0.0001, 3}, {100.0, 0}, {0.05, 2}};
    for (auto const& c : cases)
        EXPECT_EQ(RulerDetail::labelDecimals(c.first), c.second) << c.first;
}

TEST(DocHorzRuler, ScrollUsesSpareColumnsThenRedraws)
{
    QGraphicsScene scene(0, 0, 2000, 2000);
    QGraphicsView view(&scene);
    CountingHorzRuler ruler(nullptr, &view);
    ruler.resize(300, 20);
    ruler.createCache();
    // 300 pixels of ruler and 500 spare columns on each side.
    ASSERT_EQ(ruler.image()->width(), 1300);
    ASSERT_EQ(ruler.image()->height(), 20);
    EXPECT_EQ(ruler.imageOffset(), 500);
    ruler.redraws = 0;

    // The offset moves against the distance, 500 + 100 = 600. The 77 belongs to the other axis and
    // must have no effect.
    ruler.scroll(-100, 77);
    EXPECT_EQ(ruler.imageOffset(), 600);
    EXPECT_EQ(ruler.redraws, 0);
    // 600 + 450 = 1050 would need columns up to 1350 of an image 1300 wide, so the ruler redraws
    // and starts again from the middle.
    ruler.scroll(-450, 0);
    EXPECT_EQ(ruler.imageOffset(), 500) << "past the spare columns";
    EXPECT_EQ(ruler.redraws, 1);

    // Offset 0 is still inside the image and costs no redraw; one pixel further would be -1.
    ruler.scroll(500, 0);
    EXPECT_EQ(ruler.imageOffset(), 0);
    EXPECT_EQ(ruler.redraws, 1);
    ruler.scroll(1, 0);
    EXPECT_EQ(ruler.imageOffset(), 500);
    EXPECT_EQ(ruler.redraws, 2);
    ruler.scroll(0, 0);
    EXPECT_EQ(ruler.redraws, 2);
}

TEST(DocVertRuler, ScrollFollowsTheSecondDistance)
{
    QGraphicsScene scene(0, 0, 200, 200);
    QGraphicsView view(&scene);
    DocVertRuler ruler(nullptr, &view);
    ruler.resize(20, 300);
    ruler.createCache();
    EXPECT_EQ(ruler.image()->height(), 1300);
    // Here the first distance is the one to be ignored: 500 + 100 = 600.
    ruler.scroll(-40, -100);
    EXPECT_EQ(ruler.imageOffset(), 600);
}

TEST(DocHorzRuler, DrawsMajorTicksAtRoundValues)
{
    // One centimetre per 10 pixels: the smallest step is 4 cm, so majors every 5 cm (50 pixels).
    QGraphicsScene scene(-100, -100, 200, 200);
    QGraphicsView view(&scene);
    view.resize(400, 300);
    view.setTransform(QTransform(10, 0, 0, -10, 0, 0));
    // At this scale the scene is 2000 pixels wide, far more than the view, so the view can really
    // be centred on 0.
    view.centerOn(0, 0);
    CountingHorzRuler ruler(nullptr, &view);
    ruler.setGeometry(view.x(), 0, 400, 20);
    ruler.createCache();
    ruler.update(false);
    const QImage image = ruler.image()->toImage();
    const QColor text = ruler.palette().color(QPalette::Text);
    // The image column of scene x = 0: its viewport position, shifted by the distance between the
    // left edges of view and ruler, plus the spare columns.
    const int zero = qRound(view.viewportTransform().map(QPointF(0, 0)).x()) + view.x() - ruler.x() + 500;
    for (int column : {zero, zero + 50, zero - 50, zero + 100}) {
        ASSERT_GE(column, 0);
        ASSERT_LT(column, image.width());
        EXPECT_EQ(image.pixelColor(column, 14), text) << "major tick at " << column;
        // The next column must be free, which shows that a tick is one pixel wide.
        EXPECT_NE(image.pixelColor(column + 1, 14), text);
    }
    // Fifth subdivisions: the minor tick at two tenths is 5 long, at one tenth 3.
    EXPECT_EQ(image.pixelColor(zero + 10, 4), text);
    // Rows count from 0, so a tick 5 long ends in row 4 and one 3 long in row 2.
    EXPECT_NE(image.pixelColor(zero + 5, 4), text);
    EXPECT_EQ(image.pixelColor(zero + 5, 2), text);
}

TEST(DocVertRuler, DrawsMajorTicksAtRoundValuesFromTheRightEdge)
{
    // The same scale as above, along y: majors every 5 cm (50 pixels), values
    // growing upward, ticks reaching out from the right edge.
    QGraphicsScene scene(-100, -100, 200, 200);
    QGraphicsView view(&scene);
    view.resize(400, 300);
    view.setTransform(QTransform(10, 0, 0, -10, 0, 0));
    view.centerOn(0, 0);
    DocVertRuler ruler(nullptr, &view);
    ruler.setGeometry(0, view.y(), 20, 300);
    ruler.createCache();
    ruler.update(false);
    const QImage image = ruler.image()->toImage();
    const QColor text = ruler.palette().color(QPalette::Text);
    // Ticks are measured leftwards from the last column, 19, so a probe 14 pixels in reads column
    // 5.
    const int right = ruler.width() - 1;
    const int zero = qRound(view.viewportTransform().map(QPointF(0, 0)).y()) + view.y() - ruler.y() + 500;
    // Rows grow downwards and values upwards: zero - 50 is the value 5, zero - 100 is 10 and zero
    // + 50 is -5.
    for (int row : {zero, zero + 50, zero - 50, zero - 100}) {
        ASSERT_GE(row, 0);
        ASSERT_LT(row, image.height());
        EXPECT_EQ(image.pixelColor(right - 14, row), text) << "major tick at " << row;
        EXPECT_NE(image.pixelColor(right - 14, row + 1), text);
    }
    // Fifth subdivisions above the zero tick: two tenths up is 5 long, one tenth 3.
    EXPECT_EQ(image.pixelColor(right - 4, zero - 10), text);
    EXPECT_NE(image.pixelColor(right - 4, zero - 5), text);
    EXPECT_EQ(image.pixelColor(right - 2, zero - 5), text);
    // The edge line along the view.
    EXPECT_EQ(image.pixelColor(right, 3), text);
}

TEST(DocRuler, NoViewNoDrawing)
{
    // There is nothing to expect here: the test passes if each call returns normally without a
    // view.
    CountingHorzRuler ruler(nullptr, nullptr);
    ruler.update(true);
    DocVertRuler vertical(nullptr, nullptr);
    vertical.update(true);
    DocRuler base;
    base.scroll(3, 4);
    base.update(true);
    base.setView(nullptr);
}

TEST(DocRuler, AltShowsTheOptionCursorInMarkerMakingOnly)
{
    KivTest::KeyTablesGuard tables;
    KeyboardMonitor* monitor = KeyboardMonitor::instance();
    std::set<unsigned int> mask = monitor->mask();
    // Alt joins the keys already in the mask instead of replacing them.
    mask.insert(Qt::Key_Alt);
    monitor->setMask(mask);

    struct Case
    {
        char const* appName;
        bool optionExpected;
    };
    for (Case c : {Case{"Marker Maker", true}, Case{"Pattern Maker", false}, Case{"Other", false}}) {
        AppNameGuard name(QString::fromLatin1(c.appName));
        DocRuler ruler;
        ruler.setCursor(Qt::IBeamCursor);
        monitor->setKeyState(Qt::Key_Alt, true);
        QCoreApplication::processEvents();
        if (c.optionExpected) {
            // Any cursor made from a picture has the shape BitmapCursor, so the hot spot is
            // compared as well.
            EXPECT_EQ(ruler.cursor().hotSpot(), KivCursor::option()->hotSpot()) << c.appName;
            EXPECT_EQ(ruler.cursor().shape(), Qt::BitmapCursor);
        } else {
            EXPECT_EQ(ruler.cursor().shape(), Qt::IBeamCursor) << c.appName;
        }
        monitor->setKeyState(Qt::Key_Alt, false);
        QCoreApplication::processEvents();
        // Releasing Alt gives the arrow, not the beam the ruler had before. Where Alt had no
        // effect, the beam is still there.
        EXPECT_EQ(ruler.cursor().shape(), c.optionExpected ? Qt::ArrowCursor : Qt::IBeamCursor) << c.appName;
        // A call that did not come from the monitor never shows the option cursor.
        ruler.updateCursor(true);
        EXPECT_EQ(ruler.cursor().shape(), Qt::ArrowCursor);
    }
}
