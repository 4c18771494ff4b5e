/*
 * Draws measuring rulers along the edges of a graphics view, with ticks and labels in the user's
 * length unit, and the corner piece between them. Each axis ruler keeps an off-screen image longer
 * than itself: update() draws the ticks into it from the view's transform, and paintEvent() copies
 * the part that starts at the current offset. Scrolling and moving mostly just shift that offset,
 * and the image is redrawn when its spare pixels run out. A redraw reads the view's transform at
 * that moment, so the view must have scrolled before its ruler is told to. Scene coordinates are
 * centimetres.
 */
#include "KivCore/view/DocRuler.h"

#include "KivCore/app/KivApplication.h"
#include "KivCore/units/KivLocale.h"
#include "KivCore/units/LengthUnit.h"
#include "KivCore/view/DocRuler_p.h"
#include "KivCore/view/KeyboardMonitor.h"
#include "KivCore/view/KivCursor.h"

#include <QEvent>
#include <QFontMetrics>
#include <QGraphicsView>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

#include <boost/numeric/conversion/cast.hpp>

#include <algorithm>
#include <cmath>

namespace KivSystem {

namespace RulerDetail {

// Rounds the smallest allowed step up to 1, 2, 5 or 10 times a power of ten. For 0.3, n is 1 and m
// is 3, so the step is 0.5; for 30, n is -1, m is again 3 and the step is 50. The code tells
// minorTickLength() which of the nine minor ticks to lengthen.
double calculStep(double start, double smallestStep, double& first, int& code, bool upper)
{
    // The floor keeps the logarithm finite when the smallest step is zero.
    const double floored = smallestStep > 0.001 ? smallestStep : 0.001;
    const int n = boost::numeric_cast<int>(std::ceil(-std::log10(floored)));
    const double m = smallestStep * std::pow(10.0, n);
    double mantissa;
    if (m == 1.0) {
        mantissa = 1;
        code = 2;
    } else if (m <= 2) {
        mantissa = 2;
        code = 2;
    } else if (m <= 5) {
        mantissa = 5;
        code = 5;
    } else {
        mantissa = 10;
        code = 2;
    }
    const double step = mantissa * std::pow(10.0, -n);
    // fmod() cuts towards zero, so only a positive start needs the extra step to get past it. With
    // step 5, a start of 12.3 gives f = 15 and -12.3 gives -10; without "upper" the results are 10
    // and -15, at or below the start.
    double f = start - std::fmod(start, step);
    if (start > 0)
        f += step;
    first = upper ? f : f - step;
    return step;
}

int labelDecimals(double step)
{
    // A step of 0.5 gives 1 decimal and 0.02 gives 2; a step of 50 gives -1, which is raised to 0.
    return std::max(0, static_cast<int>(std::ceil(-std::log10(std::max(step, 0.001)))));
}

} // namespace RulerDetail

namespace {

// Spare pixels at each end of the image, so a ruler 800 pixels long has an image of 1800.
constexpr int kSpare = 500;
constexpr int kTickLength = 15;

bool markerMaking()
{
    return KivApplication::getCurrentApp() == KivApplication::APP_MARKER;
}

int minorTickLength(int code, int k)
{
    // A step of 5 splits into ten halves, so the even ticks fall on whole units and are longer.
    // Other steps stress only their middle.
    if (code == 5)
        return k % 2 == 0 ? 5 : 3;
    return k == 5 ? 7 : 3;
}

// Moves the shown part of the image along the ruler's axis when the spare
// pixels allow it; otherwise recentres the offset and returns false, and the
// caller redraws the image around the new position.
bool shiftOffset(int& offset, int distance, int imageLength, int rulerLength)
{
    // With a ruler of 800, an image of 1800 and an offset of 500, distances from -500 to 500 fit;
    // one pixel more asks for a redraw.
    if ((distance < 0 && imageLength >= rulerLength + offset - distance) || (distance > 0 && offset - distance >= 0)) {
        offset -= distance;
        return true;
    }
    offset = kSpare;
    return false;
}

QFont labelFont()
{
    QFont font;
    font.setPixelSize(9);
    return font;
}

} // namespace

DocRuler::DocRuler(QWidget* parent) : QWidget(parent)
{
    if (markerMaking())
        connect(KeyboardMonitor::instance(), &KeyMonitorBase::keyChanged, this, &DocRuler::updateCursor);
}

void DocRuler::scroll(int, int) {}

void DocRuler::update(bool) {}

void DocRuler::setView(QGraphicsView*) {}

void DocRuler::updateCursor(bool allPress)
{
    KeyboardMonitor* monitor = KeyboardMonitor::instance();
    // A direct call has no sender and so always ends with the arrow.
    if (allPress && sender() == monitor && monitor->pressedKeys().count(Qt::Key_Alt) != 0)
        setCursor(*KivCursor::option());
    else
        setCursor(Qt::ArrowCursor);
}

bool DocRuler::event(QEvent* event)
{
    // The image holds the old colours, so it must be redrawn before the widget repaints.
    if (event->type() == QEvent::PaletteChange)
        update(false);
    return QWidget::event(event);
}

// --- one axis

DocAxisRuler::DocAxisRuler(Qt::Orientation axis, QWidget* parent, QGraphicsView* view)
    : DocRuler(parent), mAxis(axis), mView(view)
{
    createCache();
}

DocAxisRuler::~DocAxisRuler() = default;

void DocAxisRuler::setView(QGraphicsView* view)
{
    mView = view;
}

// The new image has no defined content, so the resize handlers call update() straight afterwards.
void DocAxisRuler::createCache()
{
    mImage = horizontal() ? std::make_unique<QPixmap>(width() + 2 * kSpare, height())
                          : std::make_unique<QPixmap>(width(), height() + 2 * kSpare);
    mOffset = kSpare;
}

void DocAxisRuler::update(bool invalidate)
{
    if (!mView)
        return;
    const bool alongX = horizontal();
    // A distance along the ruler's axis as a point, and a point's coordinate on it.
    auto onAxis = [alongX](double d) { return alongX ? QPointF(d, 0) : QPointF(0, d); };
    auto coordinate = [alongX](QPointF const& p) { return alongX ? p.x() : p.y(); };

    const KivLocale locale;
    const LengthUnit unit = markerMaking() ? (alongX ? locale.lengthUnitX() : locale.lengthUnitY()) : locale.lengthUnit();
    const QTransform toView = mView->viewportTransform();
    const QTransform toScene = toView.inverted();
    // Subtracting the mapped origin removes the scroll position, leaving the pure length of
    // kMinPixelDist pixels.
    const double smallest = unit.fromCentimeter(
        std::abs(coordinate(toScene.map(onAxis(kMinPixelDist))) - coordinate(toScene.map(QPointF(0, 0)))));
    // Added to a view pixel, this gives the image pixel. The start below is therefore the value at
    // the image's first pixel, in the spare part.
    const int shift = (alongX ? mView->x() - x() : mView->y() - y()) + mOffset;
    const double start = unit.fromCentimeter(coordinate(toScene.map(onAxis(-shift))));
    double value = 0;
    int code = 2;
    // The vertical ruler counts down from its first tick, which lies above the start.
    const double step = RulerDetail::calculStep(start, smallest, value, code, !alongX);
    auto position = [&](double v) { return coordinate(toView.map(onAxis(unit.toCentimeter(v)))) + shift; };
    const double stepPx = std::abs(position(step) - position(0));
    const int imageLength = alongX ? mImage->width() : mImage->height();

    QPainter painter(mImage.get());
    mImage->fill(palette().color(QPalette::Base));
    painter.setPen(palette().color(QPalette::Text));
    painter.setFont(labelFont());
    const QFontMetrics metrics(painter.font());
    const int decimals = RulerDetail::labelDecimals(step);
    // Ticks hang from the top edge of the horizontal ruler and reach out from the
    // right edge of the vertical one.
    const int bottom = height() - 1;
    const int right = width() - 1;
    auto tick = [&](double at, int length) {
        if (alongX)
            painter.drawLine(QPointF(at, 0), QPointF(at, length));
        else
            painter.drawLine(QPointF(right - length, at), QPointF(right, at));
    };
    // A step under a pixel (a degenerate transform) would never reach the end.
    if (std::isfinite(stepPx) && stepPx >= 1) {
        double pos = position(value);
        // Goes one step past the end, because labels stand before their tick. On the vertical
        // ruler the minor ticks do too, as they have larger values, so the last stretch gets them
        // from a tick outside the image.
        while (pos < imageLength + stepPx) {
            tick(pos, kTickLength);
            for (int k = 1; k <= 9; ++k)
                tick(position(value + k * step / 10), minorTickLength(code, k));
            const QString text = QStringLiteral("%L1").arg(value, 0, 'f', decimals);
            if (alongX)
                painter.drawText(QPointF(pos - metrics.boundingRect(text).width() - 1, bottom), text);
            else
                painter.drawText(QPointF(right - metrics.horizontalAdvance(text) - 5, pos - 1), text);
            // The position must grow with each pass for the loop to end: scene values have to rise
            // to the right and fall down the view.
            value += alongX ? step : -step;
            pos = position(value);
        }
    }
    if (alongX)
        painter.drawLine(0, 0, mImage->width(), 0);
    else
        painter.drawLine(right, 0, right, mImage->height());
    // The qualified call schedules a repaint; a plain update() would name the ruler's own redraw.
    if (invalidate)
        QWidget::update();
}

void DocAxisRuler::scroll(int dx, int dy)
{
    scrollBy(horizontal() ? dx : dy);
}

void DocAxisRuler::scrollBy(int distance)
{
    if (distance == 0)
        return;
    if (horizontal()) {
        if (!shiftOffset(mOffset, distance, mImage->width(), width()))
            update(false);
        // Moves the pixels already on screen, so only the uncovered strip is painted from the
        // image.
        QWidget::scroll(distance, 0);
    } else {
        if (!shiftOffset(mOffset, distance, mImage->height(), height()))
            update(false);
        QWidget::scroll(0, distance);
    }
}

void DocAxisRuler::paintEvent(QPaintEvent* event)
{
    // The red mark is painted over the copy and never into the image, so following the mouse needs
    // no redraw of the ticks.
    QPainter painter(this);
    if (horizontal()) {
        painter.drawPixmap(event->rect(), *mImage, event->rect().translated(mOffset, 0));
        // Sized per ruler, so rulers of different thickness each get a full line.
        painter.fillRect(QRect(mMark, 1, 1, height() - 1), Qt::red);
    } else {
        painter.drawPixmap(event->rect(), *mImage, event->rect().translated(0, mOffset));
        painter.fillRect(QRect(0, mMark, width() - 1, 1), Qt::red);
    }
}

void DocAxisRuler::mouseMoveEvent(QMouseEvent* event)
{
    if (horizontal()) {
        // The old place must be invalidated before mMark changes, or the old line would stay on
        // screen.
        QWidget::update(QRect(mMark, 0, 1, height()));
        mMark = static_cast<int>(event->position().x());
        QWidget::update(QRect(mMark, 0, 1, height()));
    } else {
        QWidget::update(QRect(0, mMark, width(), 1));
        mMark = static_cast<int>(event->position().y());
        QWidget::update(QRect(0, mMark, width(), 1));
    }
}

void DocAxisRuler::leaveEvent(QEvent*)
{
    QWidget::update(horizontal() ? QRect(mMark, 0, 1, height()) : QRect(0, mMark, width(), 1));
    // One pixel outside the widget, so no mark shows.
    mMark = -1;
}

void DocAxisRuler::moveEvent(QMoveEvent* event)
{
    // The scale must stay in line with the view while the ruler moves. Going from x = 10 to 30
    // gives -20, which raises the offset by 20 and leaves the shift in update() the same.
    const QPoint moved = event->oldPos() - event->pos();
    scrollBy(horizontal() ? moved.x() : moved.y());
}

// --- horizontal

DocHorzRuler::DocHorzRuler(QWidget* parent, QGraphicsView* view) : DocAxisRuler(Qt::Horizontal, parent, view) {}

QPoint DocHorzRuler::sceneOrigin() const
{
    return view() ? view()->mapFromScene(QPointF(0, 0)) : QPoint();
}

void DocHorzRuler::moveEvent(QMoveEvent* event)
{
    DocAxisRuler::moveEvent(event);
    mOrigin = sceneOrigin();
}

void DocHorzRuler::resizeEvent(QResizeEvent* event)
{
    const QPoint origin = sceneOrigin();
    const bool heightChanged = event->oldSize().height() != event->size().height();
    if (event->oldSize().width() != event->size().width()) {
        createCache();
        update(heightChanged);
    } else {
        // How far the scene's origin has moved in the view since the last move or resize.
        const int d = origin.x() - mOrigin.x();
        if (imageOffset() < d || d - imageOffset() + image()->height() < event->size().height()) {
            createCache();
            update(heightChanged);
        } else {
            scrollBy(d);
        }
    }
    mOrigin = origin;
}

// --- vertical

DocVertRuler::DocVertRuler(QWidget* parent, QGraphicsView* view) : DocAxisRuler(Qt::Vertical, parent, view) {}

void DocVertRuler::resizeEvent(QResizeEvent* event)
{
    // An image made for a height of 600 has 1600 rows; at offset 500 it serves up to a height of
    // 1100.
    if (event->oldSize().width() == event->size().width()
        && image()->height() >= event->size().height() + imageOffset())
        return;
    createCache();
    // Ticks are anchored to the right edge, so a new width displaces them all and needs a full
    // repaint.
    update(event->oldSize().width() != event->size().width());
}

// --- corner

DocRulerCorner::DocRulerCorner(QWidget* parent) : QWidget(parent) {}

void DocRulerCorner::paintEvent(QPaintEvent*)
{
    // One picture for every corner, redrawn when the colours change.
    static QPixmap picture;
    static QColor background;
    static QColor foreground;
    const QColor base = palette().color(QPalette::Base);
    const QColor text = palette().color(QPalette::Text);
    // Comparing colours at each paint spares the corner any handling of palette events.
    if (picture.isNull() || base != background || text != foreground) {
        background = base;
        foreground = text;
        picture = QPixmap(size());
        picture.fill(base);
        QPainter painter(&picture);
        painter.setPen(text);
        // These lines carry on the top edge of the horizontal ruler and the right edge of the
        // vertical one.
        painter.drawLine(0, 0, picture.width(), 0);
        painter.drawLine(picture.width() - 1, 0, picture.width() - 1, picture.height());
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, picture);
}

} // namespace KivSystem
