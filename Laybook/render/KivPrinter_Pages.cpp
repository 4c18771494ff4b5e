// A lay too long for one page, printed as consecutive strips, a page each. The
// group list is walked once per tile; a group's state (not yet, partly, wholly
// printed) decides whether it is drawn again and when the next page is due.
//
// The tiles are rectangles in window units. Every page advance moves the tile right by
// its width and translates the painter back by as much, so the translations pile up on
// the painter and every new page starts where the previous one stopped.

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
    painter->translate(guide.x(), guide.y());

    if (d->drawOn) {
        printSurroundings(drawing, fabric, render, joinMarks, scale, error);
        if (*error != 0)
            return;
    }

    bool const ranged = !fullPrint();
    bool const links = CDbMarkerShareGlobales::instance()->getImprimeLiens();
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

        // Next page.
        if (!ranged) {
            d->printer->newPage();
        } else {
            ++d->pageCount;
            if (legalPageRange()) {
                if (d->drawOn)
                    d->printer->newPage();
                d->drawOn = true;
            } else if (d->pageCount >= d->printer->fromPage()) {
                return;
            } else {
                d->drawOn = false;
            }
        }

        QRectF headerBox;
        if (d->drawOn) {
            QTransform const kept = painter->transform();
            painter->restore();
            printHeaderInfo(title, docName, d->area, &y, pageNumber, error);
            if (*error == 0)
                printFabricLine(fabric, y, h);
            headerBox = QRectF(d->area.left() + d->indent, y, d->area.width() - d->indent, h);
            painter->save();
            painter->setTransform(kept);
            if (ranged && !rangeOpenAtStart && legalPageRange() && !rotate)
                viewport.moveTop(int(headerBox.top() + headerBox.height()));
            painter->setViewport(viewport);
            painter->setWindow(window);
            if (*error != 0)
                return;
        }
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
