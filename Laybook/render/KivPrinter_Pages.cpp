// A lay too long for one page, printed as consecutive strips, a page each. The
// group list is walked once per tile; a group's state (not yet, partly, wholly
// printed) decides whether it is drawn again and when the next page is due.
//
// The tiles are rectangles in window units. Every page advance moves the tile right by
// its width and translates the painter back by as much, so the translations pile up on
// the painter and every new page starts where the previous one stopped.
//
// At a scale where the lay's pieces reach beyond the page across its width, strips
// along the length alone would leave them off every page: the tiles then form a grid,
// a row of pages per band across the width, each page showing its own rectangle of
// the lay with the same header, framing and marks.

#include "Laybook/render/KivPrinter.h"

#include "Laybook/base/FailureText.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/document/MarkerFilter.h"
#include "Laybook/marker/fabrics/LayerObject.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/settings/MarkerOptions.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "Laybook/render/DrawContext.h"
#include "Laybook/render/MarkerRender.h"

#include <QPainter>
#include <QPrinter>
#include <QSizeF>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace KivSystem {

namespace {

enum PagesGroupState { PagesNotPrinted = 0, PagesPartlyPrinted = 1, PagesPrinted = 2 };

// The group's box in window units at the print scale.
QRectF pagesGroupBox(CDbGrPolysObject const* group, double scale)
{
    Rect_Reel const r = group->boundingRealRect();
    return QRectF(std::abs(r.Gauche * scale), std::abs(r.Bas * scale), std::max(r.Droite - r.Gauche, 0.0) * scale,
                  std::max(r.Haut - r.Bas, 0.0) * scale);
}

// Whether the first tile, as it lies on the page, shows every piece across the lay's
// width: the part of each group's box inside the frame (nothing outside it is ever
// drawn) must lie within the clip and within the page. Pieces lie shifted by the
// guide-line offsets in the clip's coordinates.
bool pagesFitAcross(QTransform const& toDevice, QRectF const& page, QRectF const& clip, QRectF const& frame,
                    QPointF const& guide, PrinterGroupList const& groups, double scale)
{
    QRectF const onPage = toDevice.inverted().mapRect(page);
    double const low = std::max(onPage.top(), clip.top());
    double const high = std::min(onPage.bottom(), clip.bottom());
    double const tolerance = 1e-6 * std::max(1.0, frame.height());
    for (auto const& entry : groups) {
        QRectF const box = pagesGroupBox(entry.first, scale).translated(guide);
        double const from = std::max(box.top(), frame.top());
        double const to = std::min(box.bottom(), frame.bottom());
        if (from > to)
            continue;
        if (from < low - tolerance || to > high + tolerance)
            return false;
    }
    return true;
}

// Closed intervals: a box that only touches the tile still meets it, so a piece on a
// tile's edge is drawn on both sides of it.
bool pagesMeet(QRectF const& a, QRectF const& b)
{
    return a.left() <= b.right() && b.left() <= a.right() && a.top() <= b.bottom() && b.top() <= a.bottom();
}

} // namespace

void CDbKivPrinter::printTissuInMultilPager(CDbMarkerDrawing* drawing, CDbTissusObject* fabric,
                                            PrinterGroupList const& groups, bool joinMarks, double length,
                                            bool rotate, double headerHeight, double scale, QString title,
                                            QString docName, short* pageNumber, short lineHeight, short* error)
{
    *error = 0;
    short y = 0;
    if (groups.empty())
        return;
    QPainter* const painter = d->painter;
    double const v = headerHeight;
    short const h = lineHeight;

    bool common = false;
    double width = 0.0;
    drawing->Get_Largeur_Tissu_Si_Commune(fabric, false, &common, &width);
    CDbLayerObjectTable layers = drawing->getLayerObjectTable();
    if (!common) {
        short code = 0;
        short const count = drawing->Nombre_De_Layers_Du_Document(&code);
        if (code != 0)
            KIV_FAIL("Unexpected error.");
        if (count != Nombre_Layers_Tissu(*fabric))
            KIV_FAIL("Unexpected error:print fail.");
        short monoLayer = 0;
        if (!Document_Est_En_Mode_Mono_Layer_En_Mode_Traitement(layers, &monoLayer)) {
            QVector<short> chosen(count, short(0));
            short const n = layers.Tableau_Layers_Choisis_Non_Nuls(fabric, false, &chosen);
            for (short i = 0; i < n; ++i)
                width = std::max(width, fabric->Get_Largeur_Layer_Tissu(chosen[i]));
        }
    }

    // A layer count that differs only matters to the framing, which reports it itself.
    short guideCode = 0;
    QPointF const guide = getGuidelineOffset(drawing, fabric, &guideCode);
    double const markRoom = guide.x() != 0.0 || guide.y() != 0.0 ? 3.0 : 0.0;
    double const breakOffset = joinMarks ? getBreakOffset(fabric) : 0.0;

    double const alongLength = length + 0.6666666666666666 + v;
    double const acrossWidth = width + 1.0 + breakOffset + 3.0 * guide.y();
    double const extentX = rotate ? acrossWidth : alongLength;
    double const extentY = rotate ? alongLength : acrossWidth;

    QRect const vp = painter->viewport();
    bool const rangeOpenAtStart = legalPageRange();
    int const top = rangeOpenAtStart ? int(v) : vp.top();
    double const height = rangeOpenAtStart ? vp.height() - (v - vp.top()) - v : vp.height();
    QSizeF size(extentX, extentY);
    size.scale(vp.width(), height, Qt::KeepAspectRatioByExpanding);
    QRect viewport(vp.left(), top, int(size.width()), int(size.height()));
    QRect const window(0, 0, int(extentX), int(extentY));
    painter->setViewport(viewport);
    painter->setWindow(window);

    double const f = std::min(extentY / size.height(), extentX / size.width());
    QTransform m = QTransform::fromScale(f, f);
    if (rotate)
        m = painter->transform() * m;

    QVector<short> chosen(Nombre_Layers_Tissu(*fabric), short(0));
    short const layerCount = layers.Tableau_Layers_Choisis_Non_Nuls(fabric, false, &chosen);
    QRectF const frame = getFrame(drawing, fabric, joinMarks, length, layerCount, width, scale);
    QRectF const pr(pageRect());
    QRectF const pm = m.mapRect(pr);

    // The marker transform alone, before the tiles move the lay under the page.
    QTransform const markerTransform = painter->transform();

    QRectF tile;
    bool headerAtFirstAdvance = false;
    if (d->drawOn) {
        tile = m.mapRect(QRectF(0, 0, pr.width(), pr.height() - v));
        tile.setHeight(tile.height() + markRoom);
        if (joinMarks && !Pref_Plot_Options_Marker().Option(e_Marques_Raccord)) {
            tile.setTop(tile.top() - breakOffset);
            painter->translate(0, breakOffset);
        }
    } else if (rotate) {
        tile = m.mapRect(pr);
        headerAtFirstAdvance = true;
    } else {
        tile = m.mapRect(QRectF(0, 0, pr.width(), pr.height() - v));
    }
    painter->setClipRect(tile & frame, Qt::ReplaceClip);

    MarkerFilter const filter(1);
    DrawContext const context(painter, filter, nullptr, true, nullptr, nullptr);
    CMarkerRender render(context);
    render.setPrintScale(scale);
    render.setPrintNoColor(noColor);
    if (rotate)
        render.setTextRotateDegree(-90);

    bool const ranged = !fullPrint();
    bool const links = CDbMarkerShareGlobales::instance()->getImprimeLiens();

    // Starts the next page with its header and fabric line; false when the tiling ends
    // there (past the page range, or an error code). Without keepViewport a range that
    // opens late moves the lay down below the header of its first drawn page.
    auto turnPage = [&](bool keepViewport, QRectF* headerBox) {
        if (!ranged) {
            d->printer->newPage();
        } else {
            ++d->pageCount;
            if (legalPageRange()) {
                if (d->drawOn)
                    d->printer->newPage();
                d->drawOn = true;
            } else if (d->pageCount >= d->printer->fromPage()) {
                return false;
            } else {
                d->drawOn = false;
            }
        }

        *headerBox = QRectF();
        if (d->drawOn) {
            QTransform const kept = painter->transform();
            painter->restore();
            printHeaderInfo(title, docName, d->area, &y, pageNumber, error);
            if (*error == 0)
                printFabricLine(fabric, y, h);
            *headerBox = QRectF(d->area.left() + d->indent, y, d->area.width() - d->indent, h);
            painter->save();
            painter->setTransform(kept);
            if (!keepViewport && ranged && !rangeOpenAtStart && legalPageRange() && !rotate)
                viewport.moveTop(int(headerBox->top() + headerBox->height()));
            painter->setViewport(viewport);
            painter->setWindow(window);
            if (*error != 0)
                return false;
        }
        return true;
    };

    // Up to scale 1 the pages stay as they have always been laid out. The first
    // tile's clip only counts where that page is drawn: a range that opens later lays
    // its pages out afresh.
    if (scale > 1.0
        && !pagesFitAcross(painter->combinedTransform(), QRectF(vp), d->drawOn ? tile & frame : frame, frame, guide,
                           groups, scale)) {
        // A grid of cells, each the extent of the lay that a page shows below its
        // header: rows across the width from the side the page starts with, and in
        // every row as many pages along the length as the groups reach, page by page
        // in that order.
        painter->setTransform(markerTransform);
        QTransform const toDevice = painter->combinedTransform();
        double alongEnd = frame.left();
        for (auto const& entry : groups)
            alongEnd
                = std::max(alongEnd, std::min(pagesGroupBox(entry.first, scale).right() + guide.x(), frame.right()));
        struct Grid
        {
            QRectF shown;
            bool fromHigh = false;
            double columns = 1.0;
            double rows = 1.0;
        };
        auto layGrid = [&](double contentTop) {
            Grid grid;
            grid.shown = toDevice.inverted().mapRect(
                QRectF(vp.left(), contentTop, vp.width(), vp.top() + vp.height() - contentTop));
            QPointF const low = toDevice.map(QPointF(grid.shown.center().x(), grid.shown.top()));
            QPointF const high = toDevice.map(QPointF(grid.shown.center().x(), grid.shown.bottom()));
            grid.fromHigh = high.x() + high.y() < low.x() + low.y();
            grid.columns = std::max(1.0, std::ceil((alongEnd - frame.left()) / grid.shown.width()));
            grid.rows = std::max(1.0, std::ceil(frame.height() / grid.shown.height()));
            return grid;
        };
        // The header of a page printTissu did not draw (a range that opens later) is
        // only known once a page is drawn: the cells are laid out again below it.
        Grid grid = layGrid(v);
        bool settled = rangeOpenAtStart;
        for (double index = 0.0;; ++index) {
            if (!(grid.shown.width() > 0.0 && grid.shown.height() > 0.0) || index >= grid.columns * grid.rows)
                return;
            double const row = std::floor(index / grid.columns);
            double const column = index - row * grid.columns;
            double const across = grid.fromHigh ? frame.bottom() - (row + 1.0) * grid.shown.height()
                                                : frame.top() + row * grid.shown.height();
            QRectF const cell(frame.left() + column * grid.shown.width(), across, grid.shown.width(),
                              grid.shown.height());
            // The cell's corner goes where the page shows the lay's; pieces lie
            // shifted by the guide-line offsets within the clip.
            painter->setTransform(markerTransform);
            painter->translate(grid.shown.left() - cell.left(), grid.shown.top() - cell.top());
            painter->setClipRect(cell & frame, Qt::ReplaceClip);
            painter->translate(guide.x(), guide.y());
            if (d->drawOn) {
                printSurroundings(drawing, fabric, render, joinMarks, scale, error);
                if (*error != 0)
                    return;
                short lastLayer = 0;
                double offset = 0.0;
                for (auto const& [group, layer] : groups) {
                    offset = linkOffset(fabric, layer, &lastLayer, offset);
                    if (links) {
                        render.drawLiensGroupe(drawing, 1, fabric, layer, group, offset, error);
                        if (*error != 0)
                            return;
                    }
                    if (!pagesMeet(pagesGroupBox(group, scale).translated(guide), cell))
                        continue;
                    render.setPrintPreview(d->printPreview);
                    render.drawGrPolysObject(drawing, fabric, layer, group, layer, false);
                }
            }
            if (index + 1.0 >= grid.columns * grid.rows)
                return;
            QRectF headerBox;
            if (!turnPage(true, &headerBox))
                return;
            if (d->drawOn && !settled) {
                settled = true;
                if (headerBox.bottom() > v)
                    grid = layGrid(headerBox.bottom());
            }
        }
    }

    painter->translate(guide.x(), guide.y());

    if (d->drawOn) {
        printSurroundings(drawing, fabric, render, joinMarks, scale, error);
        if (*error != 0)
            return;
    }
    std::vector<int> states(groups.size(), PagesNotPrinted);
    // With a page range a second record of the states is kept: a group put back on
    // hold there stays partly printed in its own state.
    std::map<int, int> recorded;
    auto recordedState = [&recorded](int p) {
        auto const found = recorded.find(p);
        return found != recorded.end() ? found->second : -1;
    };
    bool continuation = false;
    bool firstAdvance = true;

    for (;;) {
        bool anotherPass = false;
        bool moreToTheRight = false;
        bool drawingAllowed = true;
        short lastLayer = 0;
        double offset = 0.0;
        int p = 0;
        for (auto const& [group, layer] : groups) {
            int const position = p++;
            offset = linkOffset(fabric, layer, &lastLayer, offset);
            int& state = states[position];
            if (state == PagesPrinted || recordedState(position) == PagesPrinted)
                continue;
            QRectF const box = pagesGroupBox(group, scale);
            if (legalPageRange() && links) {
                render.drawLiensGroupe(drawing, 1, fabric, layer, group, offset, error);
                if (*error != 0)
                    return;
            }
            if (!box.intersects(tile)) {
                if (box.right() > tile.left()) {
                    anotherPass = true;
                    moreToTheRight = true;
                }
                continue;
            }
            if (tile.contains(box) || (continuation && state == PagesPartlyPrinted && box.right() <= tile.right())) {
                state = PagesPrinted;
                if (ranged)
                    recorded[position] = PagesPrinted;
            } else if (state == PagesNotPrinted || (continuation && state == PagesPartlyPrinted)
                       || recordedState(position) == PagesPartlyPrinted) {
                state = PagesPartlyPrinted;
                if (ranged)
                    recorded[position] = PagesPartlyPrinted;
                moreToTheRight = true;
            } else {
                if (ranged)
                    recorded[position] = PagesNotPrinted;
                anotherPass = true;
                drawingAllowed = false;
                continue;
            }
            if (drawingAllowed && d->drawOn) {
                render.setPrintPreview(d->printPreview);
                render.drawGrPolysObject(drawing, fabric, layer, group, layer, false);
            }
            anotherPass = true;
        }

        if (!anotherPass)
            return;
        if (!moreToTheRight) {
            continuation = false;
            continue;
        }

        QRectF headerBox;
        if (!turnPage(false, &headerBox))
            return;
        QRectF const headerImage = m.mapRect(headerBox);

        tile.moveLeft(tile.left() + tile.width()
                      + (firstAdvance && headerAtFirstAdvance ? headerImage.width() : 0.0));
        if (rotate) {
            tile.setWidth(pm.width() - headerImage.width() - headerImage.left());
            tile.setHeight(pm.height());
            painter->translate(-tile.width(), 0);
        } else if (legalPageRange()) {
            double const reach = getIntervalVerticalPrintHeight(headerImage, false);
            if (firstAdvance) {
                tile.setHeight(tile.height() + reach);
                painter->translate(-pm.width(), -reach);
            } else {
                tile.setWidth(pm.width());
                tile.setHeight(pm.height() + reach);
                painter->translate(-pm.width(), 0);
            }
        } else {
            painter->translate(-pm.width(), 0);
        }
        firstAdvance = false;
        // A tile without width would never reach the groups to its right: pages
        // without end.
        if (!(tile.width() > 0.0))
            return;

        if (d->drawOn) {
            painter->setClipRect(tile & frame, Qt::ReplaceClip);
            printSurroundings(drawing, fabric, render, joinMarks, scale, error);
            if (*error != 0)
                return;
        }
        continuation = true;
    }
}

} // namespace KivSystem
