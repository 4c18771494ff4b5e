/*
 * Checks the splash screen from four sides: the font and line rectangles it computes, its picture,
 * flags and opacity, its self-closing timer, and the pixels it paints. The static helpers
 * splashFont() and lineRect() are called without a window, and the drawing test reuses them to
 * find where text may appear. The application font is shared by the whole process, so a guard
 * object puts it back after the test that changes it.
 */
#include "KivCore/windows/KivSplashScreen.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTimer>

#include <gtest/gtest.h>

using namespace KivSystem;

namespace {

// Sets the application font for one test.
class ApplicationFont
{
public:
    // mSaved is initialised before the body runs, so it holds the font from before the change.
    explicit ApplicationFont(QFont const& font) : mSaved(QApplication::font()) { QApplication::setFont(font); }
    ~ApplicationFont() { QApplication::setFont(mSaved); }

private:
    QFont mSaved;
};

} // namespace

TEST(KivSplashScreen, FontAndLayoutForANinePointApplicationFont)
{
    QFont nine = QApplication::font();
    nine.setPointSize(9);
    const ApplicationFont guard(nine);

    const QFont font = KivSplashScreen::splashFont();
    EXPECT_DOUBLE_EQ(font.pointSizeF(), 10.5);
    // pointSize() rounds the fractional 10.5 up to 11, the size passed to lineRect() below.
    EXPECT_EQ(font.pointSize(), 11);
    EXPECT_EQ(font.weight(), QFont::Bold);
    EXPECT_EQ(font.family(), QStringLiteral("CENTURY GOTHIC"));

    EXPECT_EQ(KivSplashScreen::lineRect(1, 11, 480), QRect(QPoint(150, 36), QPoint(480, 52)));
    EXPECT_EQ(KivSplashScreen::lineRect(2, 11, 480), QRect(QPoint(150, 52), QPoint(480, 68)));
}

TEST(KivSplashScreen, PictureFlagsAndOpacity)
{
    const KivSplashScreen splash;
    const QPixmap picture(QStringLiteral(":/images/splashscreen.png"));
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(splash.pixmap().size(), picture.size());
    EXPECT_TRUE(splash.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // Qt keeps the opacity in eight bits: 0.9 comes back as 229/255, about 0.898, hence the
    // tolerance of one step.
    EXPECT_NEAR(splash.windowOpacity(), 0.9, 1.0 / 255);

    QWidget parent;
    QPixmap plain(200, 100);
    plain.fill(Qt::white);
    const KivSplashScreen given(&parent, plain, Qt::FramelessWindowHint);
    EXPECT_EQ(given.parentWidget(), &parent);
    EXPECT_TRUE(given.isWindow());
    EXPECT_TRUE(given.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_FALSE(given.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_NEAR(given.windowOpacity(), 0.9, 1.0 / 255);
}

TEST(KivSplashScreen, ClosesItselfOnlyOnceShown)
{
    QPixmap plain(200, 100);
    plain.fill(Qt::white);
    KivSplashScreen splash(nullptr, plain, Qt::WindowFlags());
    EXPECT_TRUE(splash.findChildren<QTimer*>().isEmpty());

    splash.show();
    EXPECT_TRUE(splash.isVisible());
    const QList<QTimer*> timers = splash.findChildren<QTimer*>();
    ASSERT_EQ(timers.size(), 1);
    EXPECT_TRUE(timers.at(0)->isSingleShot());
    EXPECT_TRUE(timers.at(0)->isActive());
    EXPECT_EQ(timers.at(0)->interval(), 5000);

    // Emits the timer's signal by name, which spares the test the five-second wait.
    QMetaObject::invokeMethod(timers.at(0), "timeout");
    EXPECT_FALSE(splash.isVisible());
}

// Both lines are drawn inside their rectangles, right of x = 150, at opacity 0.8:
// black text on white is no darker than 255 * 0.2.
TEST(KivSplashScreen, DrawsNameAndBuildTranslucently)
{
    QPixmap white(480, 160);
    white.fill(Qt::white);
    KivSplashScreen splash(nullptr, white, Qt::WindowFlags());
    QImage image(white.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    splash.render(&image);

    const int f = KivSplashScreen::splashFont().pointSize();
    const QRect area = KivSplashScreen::lineRect(1, f, image.width()) | KivSplashScreen::lineRect(2, f, image.width());
    int darkest = 255;
    int outside = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const int grey = qGray(image.pixel(x, y));
            if (grey == 255)
                continue;
            if (!area.contains(x, y))
                ++outside;
            darkest = qMin(darkest, grey);
        }
    }
    EXPECT_EQ(outside, 0);
    // The lower bound of 48 checks the translucency, the upper bound of 54 that text was drawn at
    // all.
    EXPECT_NEAR(darkest, 51, 3);
}
