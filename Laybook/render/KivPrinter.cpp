/*
 * Runs a print job on a QPrinter: it opens the painter, walks through the fabrics of a drawing,
 * and puts each one's information page and marker on paper. print decides page by page and hands
 * each marker to printTissu, which sets the transform and then either draws on one page or passes
 * the work to the tiling method. The counters and switches in d link these steps: pageCount is
 * tested against the printer's range, and pageOpen, drawOn and pagePrinted say whether to draw and
 * whether a new sheet is due. The PDF spool must be attached before the painter begins and
 * committed only after it has ended. Model error codes come back through error pointers and leave
 * print as t_Exception_Impression, while scope objects restore the painter and end the job.
 */
#include "Laybook/render/KivPrinter.h"

#include "KivCore/app/KivApplication.h"
#include "KivCore/core/InfoBox.h"
#include "KivCore/windows/MainWindow.h"
#include "KivCore/windows/MdiChild.h"
#include "Laybook/base/LegacyExceptions.h"
#include "Laybook/editing/MarkerSelection.h"
#include "Laybook/jobs/KivSvgGenerator.h"
#include "Laybook/marker/document/Document.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/document/MarkerFilter.h"
#include "Laybook/marker/fabrics/MarquesRepriseObject.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/settings/MarkerOptions.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "Laybook/marker/styles/StyleObject.h"
#include "Laybook/render/DrawContext.h"
#include "Laybook/render/MarkerRender.h"
#include "Laybook/render/PdfSpool.h"
#include "Laybook/support/LibStrings.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QSizeF>
#include <QTextOption>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>

namespace KivSystem {

namespace {

// A fabric whose occupied length does not exceed this gets no marker page.
constexpr double kPrinterLengthTolerance = 0.00006;

// Null when there is no application object or it is of another class, so each caller tests the
// result before showing anything.
KivApplication* printerApplication()
{
    return qobject_cast<KivApplication*>(QCoreApplication::instance());
}

InfoBox* printerInfoBox()
{
    KivApplication* const app = printerApplication();
    return app != nullptr ? app->infobox() : nullptr;
}

// Whatever way print leaves, the progress bar goes and the printer gets its page out;
// a job left open would hold the device for the next print. A job that did not end
// well leaves its PDF file as it was.
class PrinterJobEnd
{
public:
    // Neither pointer is owned; both belong to the job state and must outlive this object.
    PrinterJobEnd(QPainter* painter, PdfSpool* pdf) : mPainter(painter), mPdf(pdf) {}
    ~PrinterJobEnd()
    {
        if (InfoBox* const box = printerInfoBox())
            box->clearItems(InfoBox::ItemProgress);
        // The painter has to end before the spool is detached. After a normal endJob it is already
        // inactive, and only the detaching is left to do.
        if (mPainter->isActive())
            mPainter->end();
        mPdf->detach();
    }
    PrinterJobEnd(PrinterJobEnd const&) = delete;
    PrinterJobEnd& operator=(PrinterJobEnd const&) = delete;

private:
    QPainter* mPainter;
    PdfSpool* mPdf;
};

// The marker of one fabric: the copied group chain and the painter state saved for
// the marker transform are given back on every way out.
class PrinterTissuScope
{
public:
    explicit PrinterTissuScope(QPainter* painter) : mPainter(painter) {}
    ~PrinterTissuScope()
    {
        if (mSaved)
            mPainter->restore();
        CDbGrPolysObject::Detruire_Suite_De_GrPolys(&chain);
    }
    PrinterTissuScope(PrinterTissuScope const&) = delete;
    PrinterTissuScope& operator=(PrinterTissuScope const&) = delete;

    // Called before the marker transform is set, so that transform, window, viewport and clip can
    // all be undone by one restore.
    void save()
    {
        mPainter->save();
        mSaved = true;
    }
    // Clearing the flag keeps the destructor from restoring a second time, which would unbalance
    // the painter's state stack.
    void restore()
    {
        if (mSaved)
            mPainter->restore();
        mSaved = false;
    }

    CDbGrPolysObject* chain = nullptr;
    PrinterGroupList groups;

private:
    QPainter* mPainter;
    bool mSaved = false;
};

QString printerLabel(int index)
{
    return LIB_Avoir_Texte(strImprimeStrings, index);
}

} // namespace

CDbKivPrinter::CDbKivPrinterPrivate::~CDbKivPrinterPrivate()
{
    if (painter != nullptr) {
        if (painter->isActive())
            painter->end();
        delete painter;
    }
    // Only now, with the painting ended, may the printer get its file name back.
    pdf.reset();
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
    // Without a printer there is neither painter nor spool; print then refuses the job with a
    // warning.
    if (printer == nullptr)
        return;
    d->pdf = std::make_unique<PdfSpool>(printer);
    d->painter = new QPainter();
    // A PDF file that cannot be written leaves the painter idle: print says so.
    if (d->pdf->attach())
        d->painter->begin(printer);

    QRect const pr = pageRect();
    // The area starts at 0, not at the page rectangle's corner. A rectangle with top 20 and height
    // 1000 gives a height of 1020.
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

// The empty rectangle returned without a printer has width and height 0, which print takes as a
// page with no room.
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

// Testing fullPrint first also keeps a null printer from being read. With a range of 2 to 3,
// counts 2 and 3 pass while 1 and 4 do not.
bool CDbKivPrinter::legalPageRange() const
{
    return fullPrint() || (d->printer->fromPage() <= d->pageCount && d->pageCount <= d->printer->toPage());
}

// Zero without a range, outside it or when flag is set. Otherwise the bottom of r is returned as a
// negative distance: a box with top 0 and height 120 gives -120.
double CDbKivPrinter::getIntervalVerticalPrintHeight(QRectF const& r, bool flag) const
{
    if (fullPrint() || !legalPageRange() || flag)
        return 0.0;
    return -(r.top() + r.height());
}

bool CDbKivPrinter::print(Document* document, double scale, bool fit, bool rotate)
{
    QPainter* const painter = d->painter;
    // The job cannot start on a painter that is not painting, on a page with no room
    // or with a scale that would give no tile or a tile without end: say so and draw
    // nothing, rather than report a print that never happened.
    if (painter != nullptr && !painter->isActive() && d->pdf->attach())
        painter->begin(d->printer);
    QRect const pr = pageRect();
    // With fit the scale is never used, so even a zero or non-finite value is accepted then.
    bool const scaleUsable = fit || (std::isfinite(scale) && scale > 0.0);
    if (painter == nullptr || !painter->isActive() || pr.width() <= 0 || pr.height() <= 0 || !scaleUsable) {
        // A PDF file that cannot be saved is no printer fault: the line says why.
        QString text = tr("Unable to start print job.");
        if (d->pdf != nullptr && !d->pdf->errorString().isEmpty())
            text += QLatin1Char(' ')
                + tr("The PDF file %1 cannot be written: %2").arg(d->printer->outputFileName(), d->pdf->errorString());
        if (KivApplication* const app = printerApplication())
            app->displayWarning(text, QString(), nullptr);
        return false;
    }
    // From here on, each return and each exception passes through this object, so it must come
    // before the first step that can throw.
    PrinterJobEnd const jobEnd(painter, d->pdf.get());

    d->document = document;
    d->pageOpen = true;
    // A previous print must not leave its count or an out-of-range switch behind.
    d->pageCount = 0;
    d->drawOn = true;
    CDbMarkerDrawing* const drawing = document != nullptr ? document->drawing().get() : nullptr;
    // With nothing to draw, the job is still closed in the normal way, and the result is that of
    // endJob.
    if (drawing == nullptr)
        return endJob();
    short const fabricCount = drawing->Get_Nb_Tissus();

    // The layer state is asked for only when none of these conditions rules it out. An error code
    // from it ends the whole job, not just one fabric.
    if (!drawing->Mode_Cut_View && drawing->Pattern_Refresh == nullptr && drawing->getLinkDoc() == nullptr
        && !drawing->Est_Document_Hybride()) {
        short err = 0;
        short layer = 0;
        bool const mono = drawing->Document_Est_En_Mode_Mono_Layer(&err, &layer, drawing->getPrintLayerObjectTable());
        if (err != 0)
            throw t_Exception_Impression(err);
        CDbTissusObject* const current = drawing->Avoir_Tissu_Courant();
        if (mono && Document_Est_En_Manuel_Fuse_Modifie(drawing) && current != nullptr) {
            Annuler_Selection_Layer(drawing, current, layer, false);
            Set_Etat_Manuel_Fuse_Document(drawing, 0);
        }
    }

    QString const docName = document->name();
    QString const title = printerLabel(19);

    // Texts take the font of the active document window; without one (a program with
    // no windows) the application's.
    KivApplication* const app = printerApplication();
    MainWindow* const mainWindow = app != nullptr ? app->mainWindow() : nullptr;
    MdiChild* const child = mainWindow != nullptr ? mainWindow->activeMdiChild() : nullptr;
    QFont font = child != nullptr ? QApplication::font(child) : QApplication::font();
    font.setPointSize(CDbMarkerShareGlobales::instance()->getSmallFontPts());
    painter->setFont(font);
    QFontMetrics const metrics = painter->fontMetrics();
    // One text row in device units, used as the row height for all text of the job. It has to be
    // measured after setFont: an ascent of 12, a descent of 3 and a leading of 1 give 16.
    short const h = static_cast<short>(metrics.ascent() + metrics.descent() + metrics.leading());
    short pageNumber = 0;
    d->pagePrinted = false;

    for (short z = 1; z <= fabricCount; ++z) {
        // z counts from 1, so the first of four fabrics shows 25 percent and the last 100;
        // Avoir_Tissu counts from 0.
        if (InfoBox* const box = printerInfoBox())
            box->showItem(InfoBox::ItemProgress, int(double(z) / fabricCount * 100.0));
        CDbTissusObject* const fabric = drawing->Avoir_Tissu(z - 1);
        if (fabric == nullptr)
            continue;
        double const width = Get_Max_Largeur_MultiLayer_Tissu(drawing, false);
        QRectF const textBox(d->area.left() + 1.0, d->area.top(), d->area.width() - 1.0, d->area.height());

        // Options_Impression is a set of bits: 1 asks for the information page, 2 for the marker
        // and 4, read in printTissu, for the splice marks. A value of 3 gives the page and the
        // marker without the marks.
        if (fabric->Options_Impression & 1) {
            if (fullPrint()) {
                // No new sheet is started while the current one is untouched. If the first fabric
                // asks for neither page nor marker, both flags are false and the second fabric
                // uses the first sheet.
                if (z > 1 && (d->pagePrinted || d->pageOpen))
                    d->printer->newPage();
                d->pageOpen = true;
            } else {
                // The page is counted whether or not it will be drawn, since the range refers to
                // the pages of the full print. With a range of 3 to 4, counts 1 and 2 only close
                // pageOpen, and a count of 5 ends the loop.
                ++d->pageCount;
                if (legalPageRange()) {
                    if (z > 1 && d->pagePrinted)
                        d->printer->newPage();
                    d->pageOpen = true;
                } else {
                    d->pageOpen = false;
                    if (d->pageCount > d->printer->toPage())
                        break;
                }
            }
            CDbStyleObjectTable const* const styles = drawing->Get_Styles();
            std::unique_ptr<CDbStylesAttributsObjectTable> const table(
                new CDbStylesAttributsObjectTable(static_cast<short>(styles != nullptr ? styles->size() : 0)));
            bool special = false;
            // Runs even for a page outside the range, so a failure in the statistics ends the job
            // there too.
            gatherStatistics(drawing, fabric, z, table.get(), &special);
            if (d->pageOpen) {
                if (!printInformationPage(drawing, fabric, z, textBox, docName, h, &pageNumber, table.get(), special))
                    return false;
                d->pagePrinted = true;
            }
        } else {
            d->pageOpen = false;
        }

        // Past the range nothing more can be printed. At its last page the loop also stops, before
        // this fabric's marker, unless the range is a single page: 2 to 4 stops at a count of 4,
        // while 4 to 4 goes on until the count has passed 4.
        if (!fullPrint()) {
            int const to = d->printer->toPage();
            if (d->pageCount > to || (d->pageCount == to && d->printer->fromPage() != to))
                break;
        }

        if (fabric->Options_Impression & 2) {
            short error = 0;
            printTissu(drawing, fabric, width, title, docName, scale, fit, rotate, h, &pageNumber, z, &error);
            if (error != 0)
                throw t_Exception_Impression(error);
        }
    }
    return endJob();
}

// The painter's end completes the output, so it must come before commit; an empty string from
// commit means success.
bool CDbKivPrinter::endJob()
{
    d->painter->end();
    QString const failure = d->pdf->commit();
    if (failure.isEmpty())
        return true;
    if (KivApplication* const app = printerApplication())
        app->displayWarning(tr("The PDF file %1 was not written: %2").arg(d->printer->outputFileName(), failure),
                            QString(), nullptr);
    return false;
}

// Lays one fabric's marker out: page decision, group copies, header, transform, then one page or
// tiles. An early return with *error set needs no cleanup of its own, because the scope object
// frees the chain and restores the painter.
void CDbKivPrinter::printTissu(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, double width, QString title,
                               QString docName, double scale, bool fit, bool rotate, short lineHeight,
                               short* pageNumber, short fabricNumber, short* error)
{
    *error = 0;
    short y = 0;
    short const h = lineHeight;
    double length = 0.0;
    drawing->Calculer_La_Longueur_Occupee_Des_Layers(fabric, false, &length);
    // Written as a negation so that a length that is not a number also returns here. It comes
    // before any newPage or count, so an empty fabric uses up no page.
    if (!(length > kPrinterLengthTolerance))
        return;

    // The marker goes on a page of its own when the page already holds something.
    bool const pageHoldsOutput = (fabric->Options_Impression & 1) || (fabricNumber > 1 && d->pagePrinted);
    if (fullPrint()) {
        if (pageHoldsOutput)
            d->printer->newPage();
        else
            ++d->pageCount;
    } else {
        // Counted before the range is tested, because this is the marker's own page. drawOn then
        // carries the answer to the header, the surroundings and the groups.
        ++d->pageCount;
        if (legalPageRange()) {
            if (pageHoldsOutput)
                d->printer->newPage();
            d->drawOn = true;
        } else {
            d->drawOn = false;
        }
    }

    QPainter* const painter = d->painter;
    PrinterTissuScope scope(painter);
    scope.chain = Copie_Liste_De_GrPolys_Places_Des_Layers(drawing, 1, fabric, false, &scope.groups, error);
    if (*error != 0)
        return;

    bool const joinMarks = (fabric->Options_Impression & 4) != 0;
    // Done before the header is drawn, so that a failure here leaves no half-finished page text
    // behind.
    if (joinMarks && fabric->Mode_Marques_Reprise != 0) {
        Evaluer_marques_de_reprise(drawing, fabric, false, error);
        if (*error != 0)
            return;
    }

    if (d->drawOn) {
        printHeaderInfo(title, docName, d->area, &y, pageNumber, error);
        if (*error != 0)
            return;
        printFabricLine(fabric, y, h);
    }
    // The row of the fabric line is added even when nothing is drawn. The fabric's details follow
    // only if it has no information page of its own to carry them.
    y = static_cast<short>(y + h);
    if (!(fabric->Options_Impression & 1) && legalPageRange()) {
        printTissuInfo(drawing, fabric, &d->area, h, error, &y, fabricNumber);
        if (*error != 0)
            return;
    }
    // The marker starts two rows below the text: with y at 56 and h at 16, v is 88.
    double const v = y + 2 * h;

    scope.save();
    double const s = fit ? 1.0 : scale;
    // Turns marker Y upward and shifts it back onto the page: (x, y) goes to (x, width * s - y),
    // so with a width of 150 and s = 1 the lower edge lands at 150 and the upper at 0.
    QTransform transform(1, 0, 0, -1, 0, 0);
    transform.translate(0, -width * s);
    double extentX = length;
    double extentY = width;
    if (rotate) {
        // The quarter turn follows the flip and cancels its shift, so (x, y) ends at (y, x): the
        // length runs down the page and the width across it. The two extents are exchanged to
        // match.
        QTransform turn;
        turn.rotate(90, Qt::ZAxis);
        turn.translate(0, -width * s);
        transform = transform * turn;
        extentX = width;
        extentY = length;
    }
    painter->setTransform(transform, true);

    QRect const vp = painter->viewport();
    bool onePage = false;
    if (fit) {
        // f is the marker length per device unit when the marker is expanded to cover the space
        // left, and x the page's extent along the marker in those units. The one-page drawing is
        // chosen when header, margins and length together exceed x: a header of 2 cm, two margins
        // of 10 mm and a length of 200 give 204 to compare. Without fit, onePage stays false and
        // the marker is tiled.
        QSizeF size(extentX, extentY);
        size.scale(vp.width(), vp.height() - (v - vp.top()) - v, Qt::KeepAspectRatioByExpanding);
        double const f = std::min(extentY / size.height(), extentX / size.width());
        QTransform const m = painter->transform() * QTransform::fromScale(f, f);
        QRect const pr = pageRect();
        double const x = m.mapRect(QRectF(0, 0, pr.width(), pr.height())).width();
        double const dpcm = printerDotsPerCentimetre();
        onePage = v / dpcm + (d->marginTop + d->marginBottom) / 10.0 + length - x > 0.0;
    }

    if (onePage) {
        if (joinMarks)
            extentX += 2.0 * Demi_Hauteur();
        QSizeF size(extentX, extentY);
        // Window and viewport do the scaling here, on top of the transform. An extent of 200 by
        // 150 in a space of 800 by 1000 becomes 800 by 600, so a marker unit takes 4 device units.
        size.scale(vp.width(), vp.height() - (v - vp.top()), Qt::KeepAspectRatio);
        painter->setViewport(vp.left(), int(v), int(size.width()), int(size.height()));
        painter->setWindow(0, 0, int(extentX), int(extentY));
        // Set after the window because the clip is given in marker coordinates; the half unit
        // around it keeps lines drawn on the edge from being cut.
        painter->setClipRect(QRectF(-0.5, -0.5, length + 1.0, 2.0 * Demi_Hauteur() + width + 1.0), Qt::ReplaceClip);
        printTissuInOnePager(drawing, fabric, scope.groups, joinMarks, length, rotate, s, error);
    } else {
        printTissuInMultilPager(drawing, fabric, scope.groups, joinMarks, length, rotate, v, s, title, docName,
                                pageNumber, h, error);
    }
    if (*error != 0)
        return;
    // Takes back the transform, viewport, window and clip, so that the next fabric's text is again
    // placed in page units.
    scope.restore();
    // Remembered for the next fabric, which starts a new sheet only if this one was used. With a
    // range of 3 to 5, a count of 2 leaves it false and a count of 3 makes it true.
    d->pagePrinted = fullPrint() || d->pageCount >= d->printer->fromPage();
}

// Draws the surroundings first and the groups over them, relying on the transform, window and clip
// that printTissu has set.
void CDbKivPrinter::printTissuInOnePager(CDbMarkerDrawing* drawing, CDbTissusObject* fabric,
                                         PrinterGroupList const& groups, bool joinMarks, double length, bool rotate,
                                         double scale, short* error)
{
    Q_UNUSED(length);
    *error = 0;
    QColor const grey(100, 100, 100);
    QColor const colour = d->printer->colorMode() == QPrinter::Color ? QColor(255, 0, 0) : grey;

    MarkerFilter const filter(1);
    // The painter's vertical axis points upward under the marker transform, hence true for
    // invertY. There is no item or scene, since the output is a printer.
    DrawContext const context(d->painter, filter, nullptr, true, nullptr, nullptr);
    context.setPen(colour, 100);
    CMarkerRender render(context);
    render.setPrintNoColor(noColor);
    render.setPrintingInOnePage(true);
    // The labels turn with the page. The nonzero angle also makes Placer_Etiquette search with
    // exchanged axes.
    if (rotate)
        render.setTextRotateDegree(-90);

    if (d->drawOn) {
        context.setPen(grey, 100);
        printSurroundings(drawing, fabric, render, joinMarks, scale, error);
        if (*error != 0)
            return;
    }

    bool const links = CDbMarkerShareGlobales::instance()->getImprimeLiens();
    short lastLayer = 0;
    double offset = 0.0;
    for (auto const& [group, layer] : groups) {
        // An exception costs only the group that raised it: it is shown and the loop goes on. An
        // error code from the links, by contrast, ends the fabric at once.
        try {
            render.setPrintPreview(d->printPreview);
            // Kept up to date even when nothing is drawn, because each offset builds on the one
            // before it.
            offset = linkOffset(fabric, layer, &lastLayer, offset);
            if (d->drawOn) {
                render.drawGrPolysObject(drawing, fabric, layer, group, layer, false);
                if (links) {
                    render.drawLiensGroupe(drawing, 1, fabric, layer, group, offset, error);
                    if (*error != 0)
                        return;
                }
            }
        } catch (std::exception const& e) {
            if (KivApplication* const app = printerApplication())
                app->displayError(QString::fromLocal8Bit(e.what()), QString(), nullptr);
        } catch (...) {
            if (KivApplication* const app = printerApplication())
                app->displayError(QCoreApplication::translate("KivSystem::KivApplication", "Unexpected Error"),
                                  QString(), nullptr);
        }
    }
}

// Each step that reports an error leaves out the ones after it. The stripes need both the fabric's
// own switch and the shared print setting.
void CDbKivPrinter::printSurroundings(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, CMarkerRender& render,
                                      bool joinMarks, double scale, short* error)
{
    printCadrageMultilayers(drawing, fabric, scale);
    if (fabric->Swatch_On && CDbMarkerShareGlobales::instance()->getImprimePlaid()) {
        render.drawPlaidStripes(drawing, fabric, error);
        if (*error != 0)
            return;
    }
    printLignesGuides(drawing, fabric, error);
    if (*error != 0)
        return;
    if (joinMarks)
        printMarquesReprise(drawing, fabric, 0.0, d->area.width(), scale, error);
}

// Label and name share one row: the name starts at the indent and its box is narrowed by as much,
// so the right edge stays. A width of 800 and an indent of 200 leave it 600.
void CDbKivPrinter::printFabricLine(CDbTissusObject* fabric, short y, short h)
{
    d->painter->drawText(QRectF(d->area.left(), y, d->area.width(), h), printerLabel(3), QTextOption(Qt::AlignLeft));
    d->painter->drawText(QRectF(d->area.left() + d->indent, y, d->area.width() - d->indent, h), fabric->Get_Nom(),
                         QTextOption(Qt::AlignLeft));
}

// Adds the previous layer's length and one gap when the layer changes. For groups on layers 1, 1
// and 2, with layer 1 occupying 300 and a gap of 5, the offsets are 0, 0 and 305. The groups must
// come in layer order, as returning to an earlier layer would add its predecessor again.
double CDbKivPrinter::linkOffset(CDbTissusObject* fabric, short layer, short* lastLayer, double offset)
{
    if (*lastLayer != 0 && layer != *lastLayer)
        offset += fabric->Get_Longueur_Occupee_Layer(*lastLayer) + Pref_Plot_Options_Marker().Get_Espace_Entre_Layers();
    *lastLayer = layer;
    return offset;
}

} // namespace KivSystem
