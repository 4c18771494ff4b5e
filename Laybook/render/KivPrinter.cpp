#include "Laybook/render/KivPrinter.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

namespace KivSystem {

CDbKivPrinter::CDbKivPrinterPrivate::~CDbKivPrinterPrivate()
{
    if (painter != nullptr) {
        if (painter->isActive())
            painter->end();
        delete painter;
    }
}

CDbKivPrinter::CDbKivPrinter(QPrinter* printer) : QObject(nullptr)
{
    initPrinter(printer);
}

CDbKivPrinter::CDbKivPrinter() : QObject(nullptr), ownPrinter(new QPrinter(QPrinter::ScreenResolution))
{
    initPrinter(ownPrinter);
}

CDbKivPrinter::~CDbKivPrinter()
{
    // The painter must finish with the printer before an owned printer goes.
    d.reset();
    delete ownPrinter;
}

void CDbKivPrinter::initPrinter(QPrinter* printer)
{
    // The old painter must let go of the device first: a printer takes one painter
    // at a time.
    d.reset();
    d.reset(new CDbKivPrinterPrivate);
    d->printer = printer;
    if (printer == nullptr)
        return;
    d->painter = new QPainter(printer);

    QRect const pr = pageRect();
    d->area = QRectF(0.0, 0.0, pr.width(), pr.top() + pr.height());
    QMarginsF const margins = printer->pageLayout().margins(QPageLayout::Millimeter);
    d->marginLeft = margins.left();
    d->marginTop = margins.top();
    d->marginRight = margins.right();
    d->marginBottom = margins.bottom();
    d->indent = pr.width() * 0.25;
    d->printPreview = false;
    d->pageCount = 0;
    d->pageOpen = true;
    d->drawOn = true;
}

QRect CDbKivPrinter::pageRect() const
{
    if (d->printer == nullptr)
        return QRect();
    QRectF const r = d->printer->pageRect(QPrinter::DevicePixel);
    return QRect(qRound(r.left()), qRound(r.top()), qRound(r.width()), qRound(r.height()));
}

Document* CDbKivPrinter::document() const
{
    return d->document;
}

QPrinter* CDbKivPrinter::printer() const
{
    return d->printer;
}

QPainter* CDbKivPrinter::painter() const
{
    return d->painter;
}

void CDbKivPrinter::isPrintPreview(bool preview)
{
    d->printPreview = preview;
}

bool CDbKivPrinter::fullPrint() const
{
    return d->printer == nullptr || d->printer->fromPage() == 0 || d->printer->toPage() == 0;
}

bool CDbKivPrinter::legalPageRange() const
{
    return fullPrint() || (d->printer->fromPage() <= d->pageCount && d->pageCount <= d->printer->toPage());
}

double CDbKivPrinter::getIntervalVerticalPrintHeight(QRectF const& r, bool flag) const
{
    if (fullPrint() || !legalPageRange() || flag)
        return 0.0;
    return -(r.top() + r.height());
}

} // namespace KivSystem
