#pragma once

// A paint device that draws nothing and records every call its engine receives, with
// the points as the caller gave them (before the painter's transform) and the pen,
// brush, transform and clip in force. Drawing code is then checked against positions
// worked out by hand.
//
// The device reports type 0, or 4 (printer) for printer rows; never 1 to 3, which
// QPainter::begin casts to a widget, pixmap or image. It is a fixed size at 96 dots
// per inch. The engine is a class of its own, so that it can stand behind another
// device (a printer) as well.

#include <QFont>
#include <QLineF>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <QTextItem>
#include <QTransform>
#include <QVector>

namespace LaybookTest {

struct RecordedCall
{
    enum Kind { Lines, Polyline, Polygon, Path, Rects, Points, Ellipse, Text, Pixmap, Image };

    Kind kind = Lines;
    // Lines: two points per line. Polyline and polygon: their points. Rects and
    // ellipse: top-left and bottom-right of each. Points: the points. Text: the
    // baseline start.
    QVector<QPointF> points;
    QPainterPath path;
    QString text;
    QFont font;
    QPen pen;
    QBrush brush;
    QTransform transform;
    bool clipped = false;
    QPainterPath clip;
    // The page the call landed on, counting from 0; only a printer moves it on.
    int page = 0;

    QVector<QLineF> lines() const
    {
        QVector<QLineF> result;
        for (int i = 0; i + 1 < points.size(); i += 2)
            result.append(QLineF(points[i], points[i + 1]));
        return result;
    }
    // Where the points land on the device.
    QVector<QPointF> devicePoints() const
    {
        QVector<QPointF> result;
        for (QPointF const& p : points)
            result.append(transform.map(p));
        return result;
    }
};

class RecordingEngine : public QPaintEngine
{
public:
    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }

    void updateState(QPaintEngineState const& state) override
    {
        QPaintEngine::DirtyFlags const flags = state.state();
        if (flags & DirtyPen)
            mPen = state.pen();
        if (flags & DirtyBrush)
            mBrush = state.brush();
        if (flags & DirtyTransform)
            mTransform = state.transform();
    }

    void drawLines(QLineF const* lines, int count) override
    {
        RecordedCall& call = add(RecordedCall::Lines);
        for (int i = 0; i < count; ++i)
            call.points << lines[i].p1() << lines[i].p2();
    }
    void drawLines(QLine const* lines, int count) override
    {
        RecordedCall& call = add(RecordedCall::Lines);
        for (int i = 0; i < count; ++i)
            call.points << QPointF(lines[i].p1()) << QPointF(lines[i].p2());
    }
    void drawPolygon(QPointF const* points, int count, PolygonDrawMode mode) override
    {
        RecordedCall& call = add(mode == PolylineMode ? RecordedCall::Polyline : RecordedCall::Polygon);
        for (int i = 0; i < count; ++i)
            call.points << points[i];
    }
    void drawPolygon(QPoint const* points, int count, PolygonDrawMode mode) override
    {
        RecordedCall& call = add(mode == PolylineMode ? RecordedCall::Polyline : RecordedCall::Polygon);
        for (int i = 0; i < count; ++i)
            call.points << QPointF(points[i]);
    }
    void drawPath(QPainterPath const& path) override { add(RecordedCall::Path).path = path; }
    void drawRects(QRectF const* rects, int count) override
    {
        RecordedCall& call = add(RecordedCall::Rects);
        for (int i = 0; i < count; ++i)
            call.points << rects[i].topLeft() << rects[i].bottomRight();
    }
    void drawRects(QRect const* rects, int count) override
    {
        RecordedCall& call = add(RecordedCall::Rects);
        for (int i = 0; i < count; ++i)
            call.points << QRectF(rects[i]).topLeft() << QRectF(rects[i]).bottomRight();
    }
    void drawPoints(QPointF const* points, int count) override
    {
        RecordedCall& call = add(RecordedCall::Points);
        for (int i = 0; i < count; ++i)
            call.points << points[i];
    }
    void drawPoints(QPoint const* points, int count) override
    {
        RecordedCall& call = add(RecordedCall::Points);
        for (int i = 0; i < count; ++i)
            call.points << QPointF(points[i]);
    }
    void drawEllipse(QRectF const& rect) override { add(RecordedCall::Ellipse).points << rect.topLeft() << rect.bottomRight(); }
    void drawEllipse(QRect const& rect) override { drawEllipse(QRectF(rect)); }
    void drawTextItem(QPointF const& p, QTextItem const& item) override
    {
        RecordedCall& call = add(RecordedCall::Text);
        call.points << p;
        call.text = item.text();
        call.font = item.font();
    }
    void drawPixmap(QRectF const& r, QPixmap const&, QRectF const&) override
    {
        add(RecordedCall::Pixmap).points << r.topLeft() << r.bottomRight();
    }
    void drawImage(QRectF const& r, QImage const&, QRectF const&, Qt::ImageConversionFlags) override
    {
        add(RecordedCall::Image).points << r.topLeft() << r.bottomRight();
    }

    QVector<RecordedCall> calls;
    // Raised by the printer that stands in front of the engine at each new page.
    int page = 0;

    // The calls of one kind, in order.
    QVector<RecordedCall> callsOf(RecordedCall::Kind kind) const
    {
        QVector<RecordedCall> result;
        for (RecordedCall const& call : calls)
            if (call.kind == kind)
                result.append(call);
        return result;
    }

private:
    RecordedCall& add(RecordedCall::Kind kind)
    {
        RecordedCall call;
        call.kind = kind;
        call.pen = mPen;
        call.brush = mBrush;
        call.transform = mTransform;
        call.page = page;
        if (QPainter* const p = painter()) {
            call.clipped = p->hasClipping();
            if (call.clipped)
                call.clip = p->clipPath();
        }
        calls.append(call);
        return calls.last();
    }

    QPen mPen;
    QBrush mBrush;
    QTransform mTransform;
};

class RecordingDevice : public QPaintDevice
{
public:
    // type: 0, or 4 to stand for a printer.
    explicit RecordingDevice(int width = 1000, int height = 1000, int type = 0)
        : mWidth(width), mHeight(height), mType(type)
    {
    }
    ~RecordingDevice() override = default;

    QPaintEngine* paintEngine() const override { return &mEngine; }
    int devType() const override { return mType; }

    RecordingEngine& engine() const { return mEngine; }
    QVector<RecordedCall> const& calls() const { return mEngine.calls; }
    void clear() { mEngine.calls.clear(); }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return mWidth;
        case PdmHeight:
            return mHeight;
        case PdmWidthMM:
            return qRound(mWidth * 25.4 / 96.0);
        case PdmHeightMM:
            return qRound(mHeight * 25.4 / 96.0);
        case PdmNumColors:
            return 0x7fffffff;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(QPaintDevice::devicePixelRatioFScale());
        default:
            return 0;
        }
    }

private:
    int mWidth;
    int mHeight;
    int mType;
    mutable RecordingEngine mEngine;
};

} // namespace LaybookTest
