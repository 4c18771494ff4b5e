/*
 * Draws the program's name and build number over a picture and closes itself after a delay. Both
 * constructors finish through adopt(); drawContents() places the two lines with splashFont() and
 * lineRect() and reads their texts from the KivApplication instance, which has to exist before the
 * splash is painted.
 */
#include "KivCore/windows/KivSplashScreen.h"

#include "KivCore/app/KivApplication.h"

#include <QPainter>
#include <QTimer>

namespace KivSystem {

namespace {

// QSplashScreen lost its parent argument in Qt 6; the parent is set afterwards,
// keeping the splash a window of its own.
void adopt(QSplashScreen& splash, QWidget* parent)
{
    if (parent)
        splash.setParent(parent, splash.windowFlags());
    splash.setWindowOpacity(0.9);
}

} // namespace

KivSplashScreen::KivSplashScreen(QWidget* parent)
    : QSplashScreen(QPixmap(QStringLiteral(":/images/splashscreen.png")), Qt::WindowStaysOnTopHint)
{
    adopt(*this, parent);
}

KivSplashScreen::KivSplashScreen(QWidget* parent, QPixmap const& pixmap, Qt::WindowFlags flags)
    : QSplashScreen(pixmap, flags)
{
    adopt(*this, parent);
}

KivSplashScreen::~KivSplashScreen() = default;

QFont KivSplashScreen::splashFont()
{
    QFont font = QApplication::font();
    font.setWeight(QFont::Bold);
    font.setPointSizeF(font.pointSizeF() + 1.5);
    font.setFamily(QStringLiteral("CENTURY GOTHIC"));
    return font;
}

QRect KivSplashScreen::lineRect(int line, int f, int width)
{
    const int top = (line - 1) * (f + 5) + f + 25;
    return QRect(QPoint(150, top), QPoint(width, top + f + 5));
}

void KivSplashScreen::show()
{
    // QWidget::show() is not virtual, so a call through a QWidget pointer starts no timer. As a
    // child of the splash, the timer goes with it if it is deleted early.
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setInterval(5000);
    connect(timer, &QTimer::timeout, this, &QWidget::close);
    timer->start();
    QSplashScreen::show();
    showMessage(QString(), Qt::AlignLeft, Qt::black); // repaints
}

// The splash message itself is not drawn.
void KivSplashScreen::drawContents(QPainter* painter)
{
    const QFont font = splashFont();
    const int f = font.pointSize();
    KivApplication const* app = KivApplication::instance();
    painter->setFont(font);
    painter->setOpacity(0.8);
    painter->drawText(lineRect(1, f, width()), Qt::AlignLeft | Qt::AlignVCenter, app->fullName());
    painter->drawText(lineRect(2, f, width()), Qt::AlignLeft | Qt::AlignVCenter,
                      tr("build %1").arg(app->buildNumber()));
}

} // namespace KivSystem
