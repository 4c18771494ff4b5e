#pragma once

// A printer that prints nothing: its print engine answers the page layout, the page
// and paper rectangles, the resolution and the metrics of a page chosen by the test,
// and counts new pages; its paint engine is the recording engine, so every call the
// painter makes is kept with the page it landed on.
//
// The page is given in device units at 72 dots per inch, where a point is one unit,
// so the page rectangle comes out in whole units: a page of 600 x 800 with margins
// 20, 30, 20, 30 has the page rectangle (20, 30, 560, 740).

#include "tests/Laybook/render/RecordingDevice.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintEngine>
#include <QPrinter>
#include <QVariant>

namespace LaybookTest {

class RecordingPrintEngine : public QPrintEngine
{
public:
    RecordingPrintEngine(RecordingEngine& paint, QPageLayout const& layout) : mPaint(paint), mLayout(layout) {}

    void setProperty(PrintEnginePropertyKey key, QVariant const& value) override
    {
        switch (key) {
        case PPK_ColorMode:
            mColorMode = QPrinter::ColorMode(value.toInt());
            break;
        case PPK_QPageLayout:
            mLayout = value.value<QPageLayout>();
            break;
        case PPK_QPageMargins:
            mLayout.setMargins(value.value<QMarginsF>());
            break;
        default:
            break;
        }
    }

    QVariant property(PrintEnginePropertyKey key) const override
    {
        switch (key) {
        case PPK_ColorMode:
            return int(mColorMode);
        case PPK_Resolution:
            return kDpi;
        case PPK_QPageLayout:
            return QVariant::fromValue(mLayout);
        case PPK_QPageSize:
            return QVariant::fromValue(mLayout.pageSize());
        case PPK_QPageMargins:
            return QVariant::fromValue(mLayout.margins());
        case PPK_Orientation:
            return int(mLayout.orientation());
        case PPK_PageRect:
            return mLayout.paintRectPixels(kDpi);
        case PPK_PaperRect:
            return mLayout.fullRectPixels(kDpi);
        case PPK_FullPage:
            return false;
        case PPK_CopyCount:
        case PPK_NumberOfCopies:
            return 1;
        default:
            return QVariant();
        }
    }

    bool newPage() override
    {
        ++newPages;
        ++mPaint.page;
        return true;
    }
    bool abort() override { return false; }

    int metric(QPaintDevice::PaintDeviceMetric metric) const override
    {
        QRect const page = mLayout.paintRectPixels(kDpi);
        switch (metric) {
        case QPaintDevice::PdmWidth:
            return page.width();
        case QPaintDevice::PdmHeight:
            return page.height();
        case QPaintDevice::PdmWidthMM:
            return qRound(page.width() * 25.4 / kDpi);
        case QPaintDevice::PdmHeightMM:
            return qRound(page.height() * 25.4 / kDpi);
        case QPaintDevice::PdmNumColors:
            return 0x7fffffff;
        case QPaintDevice::PdmDepth:
            return 32;
        case QPaintDevice::PdmDpiX:
        case QPaintDevice::PdmDpiY:
        case QPaintDevice::PdmPhysicalDpiX:
        case QPaintDevice::PdmPhysicalDpiY:
            return kDpi;
        case QPaintDevice::PdmDevicePixelRatio:
            return 1;
        case QPaintDevice::PdmDevicePixelRatioScaled:
            return int(QPaintDevice::devicePixelRatioFScale());
        default:
            return 0;
        }
    }

    QPrinter::PrinterState printerState() const override
    {
        return mPaint.isActive() ? QPrinter::Active : QPrinter::Idle;
    }

    static constexpr int kDpi = 72;
    int newPages = 0;

private:
    RecordingEngine& mPaint;
    QPageLayout mLayout;
    QPrinter::ColorMode mColorMode = QPrinter::Color;
};

// Holds the engines so that they outlive the printer part, whose destructor may still
// talk to them.
struct RecordingPrinterEngines
{
    RecordingPrinterEngines(QPageLayout const& layout) : print(paint, layout) {}

    RecordingEngine paint;
    RecordingPrintEngine print;
};

class RecordingPrinter : private RecordingPrinterEngines, public QPrinter
{
public:
    // A page of width x height device units with the margins in device units.
    RecordingPrinter(int width = 600, int height = 800, QMarginsF const& margins = QMarginsF(20, 30, 20, 30))
        : RecordingPrinterEngines(QPageLayout(QPageSize(QSizeF(width, height), QPageSize::Point), QPageLayout::Portrait,
                                              margins, QPageLayout::Point)),
          QPrinter(QPrinter::ScreenResolution)
    {
        setEngines(&print, &paint);
    }

    RecordingEngine& engine() { return paint; }
    QVector<RecordedCall> const& calls() const { return paint.calls; }
    // The calls of one kind on one page.
    QVector<RecordedCall> callsOn(int page, RecordedCall::Kind kind) const
    {
        QVector<RecordedCall> result;
        for (RecordedCall const& call : paint.calls)
            if (call.page == page && call.kind == kind)
                result.append(call);
        return result;
    }
    // The texts in order, all pages.
    QStringList texts() const
    {
        QStringList result;
        for (RecordedCall const& call : paint.calls)
            if (call.kind == RecordedCall::Text)
                result << call.text;
        return result;
    }
    int newPages() const { return print.newPages; }
    // Pages that received at least one call.
    int pagesDrawn() const
    {
        QSet<int> pages;
        for (RecordedCall const& call : paint.calls)
            pages.insert(call.page);
        return pages.size();
    }
};

} // namespace LaybookTest
