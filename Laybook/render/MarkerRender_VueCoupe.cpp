// The cut view of a piece, its cut-view text and start query, and the previews of the
// optimised cut view: the path the cutter takes around a piece.
//
// Contour indices are 1-based as in the cut information. The previews trust no index:
// a start or stop read from a file, or a section point that is no longer on the
// contour, is brought into 1 to n, and every walk around a contour stops after n
// steps, so that a bad index never makes a walk that does not end.

#include "Laybook/render/MarkerRender.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/cutting/CutInfoObject.h"
#include "Laybook/io/KivIO.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "Laybook/render/DrawContext.h"

#include <QColor>
#include <QPainter>
#include <QPen>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace KivSystem {

namespace {

// Display-and-print flags of the cut-view text: the size number, the bundle letter.
constexpr int k_VueCoupe_Drapeau_Taille = 0;
constexpr int k_VueCoupe_Drapeau_Bundle = 1;

// Two positions of a preview closer than this are one dot, not a line.
constexpr double k_VueCoupe_Meme_Position = 1e-12;

bool VueCoupe_Meme_Position(QPointF const& a, QPointF const& b)
{
    return std::fabs(a.x() - b.x()) <= k_VueCoupe_Meme_Position && std::fabs(a.y() - b.y()) <= k_VueCoupe_Meme_Position;
}

// Null for a missing or empty list, or one holding a point that is not a number.
CDbVecteursObjectTable* VueCoupe_Liste_Finie(CDbVecteursObjectTable* list)
{
    if (list == nullptr || list->Get_Nb_Points() < 1)
        return nullptr;
    for (CDbMarkPointObject const& point : list->getPointObjectTable()) {
        if (!std::isfinite(point.x) || !std::isfinite(point.y))
            return nullptr;
    }
    return list;
}

short VueCoupe_Borne(short index, short n)
{
    return std::clamp<short>(index, 1, n);
}

bool VueCoupe_Point_De_Courbe(CDbMarkPointObject const& point)
{
    return point.Type_Vecteur == t_Point_Caract::k_Type_Point_De_Courbe;
}

// The colour of a piece in the optimised cut view: blue when the cutter lifts over
// part of it, red when it cuts all the way round.
QColor VueCoupe_Couleur(CDbCutInfoObject const& cutInfo)
{
    return classicConvert<QColor, RGBColor>(cutInfo.Morceaux.Get_Nb_Morceaux() > 0 ? CMarkerRender::kRGB_Bleu
                                                                                   : CMarkerRender::kRGB_Rouge);
}

// The cutting symbols that stand on a point wherever the walk is: rise and fall,
// the ends of a symmetric portion.
void VueCoupe_Symboles(CMarkerRender const& render, CDbMarkerDrawing const* drawing, CDbMarkPointObject const& point,
                       t_Point2D const& at)
{
    if (point.Monte_Descend)
        render.Dessiner_Monte_Descend(drawing, 1, at);
    if (point.Bout_Symetrique == e_Bout_Sym_1)
        render.Dessiner_Debut_Symetrique(drawing, 1, at);
    else if (point.Bout_Symetrique == e_Bout_Sym_2)
        render.Dessiner_Fin_Symetrique(drawing, 1, at);
}

void VueCoupe_Depart_Interne(CMarkerRender const& render, CDbMarkerDrawing const* drawing,
                             CDbMarkPointObject const& point, t_Point2D const& at)
{
    if (point.Internal_Start_Point > 0)
        render.Dessiner_Internal_Start_Point(drawing, 1, at, point.Internal_Start_Point);
}

// One step of a preview's outline: a dot where the cutter does not move, else a line.
void VueCoupe_Trait(QPainter* painter, QPointF const& from, QPointF const& to)
{
    if (VueCoupe_Meme_Position(from, to))
        painter->drawPoint(to);
    else
        painter->drawLine(from, to);
}

} // namespace

void Get_String_Poly_Cut_View(CDbPolygone* polygon, QString& out)
{
    if (polygon == nullptr) {
        out.clear();
        return;
    }
    CDbCutInfoObject const& cutInfo = polygon->Cut_Info;
    out = QString::number(cutInfo.Rang_Cut) + QLatin1Char(' ') + szMarqueSTR()[cutInfo.Sens_Horaire ? 4 : 3];
    short err = 0;
    if (polygon->Est_Polygone_Hybride(&err))
        return;
    CDbPrefDisplayPrint const& flags = CDbMarkerShareGlobales::instance()->getDisplayPrint();
    bool const size = flags.Flag(k_VueCoupe_Drapeau_Taille);
    bool const bundle = flags.Flag(k_VueCoupe_Drapeau_Bundle);
    if (!size && !bundle)
        return;
    out += QStringLiteral(" (");
    if (size)
        out += QString::number(polygon->No_Grandeur);
    // A piece outside every bundle has code 0: a NUL character would end the label
    // early on some devices, so it gets no letter.
    unsigned char const letter = static_cast<unsigned char>(polygon->Bundle_Lettre & 0xFF);
    if (bundle && letter != 0)
        out += QChar(letter);
    out += QLatin1Char(')');
}

void CMarkerRender::Retourner_Point_Depart_Poly_Cut_View(CDbMarkerDrawing const* drawing, CDbPolygone* polygon,
                                                         t_Acces_Liste_Vecteurs const& list, short* out) const
{
    if (out == nullptr || polygon == nullptr)
        return;
    CDbCutInfoObject const& cutInfo = polygon->Cut_Info;
    *out = cutInfo.Get_Index_Depart();
    if (drawing == nullptr || !drawing->Mode_Cut_View || !polygon->Sur_Pli)
        return;
    CDbTissusObject const* const fabric = drawing->Avoir_Tissu_Courant();
    CDbVecteursObjectTable* const points = VueCoupe_Liste_Finie(list.Get_Table());
    if (fabric == nullptr || points == nullptr)
        return;
    // An unknown fold kind is the caller's to hear about.
    double const axis = cutInfo.Avoir_Axe_Du_Pli(polygon->Get_Rectangle_Englobant(), fabric->Mode_Pli);
    short start = 0;
    short stop = 0;
    // A contour that never leaves the fold keeps its own start: the evaluation's 0
    // names no point.
    if (cutInfo.Evalue_Depart_Arrivee_Sur_Pli(points, axis, &start, &stop) && start >= 1)
        *out = start;
}

void CMarkerRender::Dessine_Poly_En_Cut_View(CDbMarkerDrawing const* drawing, double dx,
                                             t_Acces_Liste_Vecteurs const& list, bool, CDbCutInfoObject const& cutInfo,
                                             Rect_Reel, bool) const
{
    if (!Peut_Dessiner() || !std::isfinite(dx))
        return;
    CDbVecteursObjectTable const* const points = VueCoupe_Liste_Finie(list.Get_Table());
    if (points == nullptr)
        return;
    short const n = points->Get_Nb_Points();
    short const s = static_cast<short>(cutInfo.Get_Index_Depart() - 1);
    QPolygonF polyline;
    polyline.reserve(n);
    // Unlike the plain outline, every point is marked, the first one included: the
    // cutter's start may be any of them.
    for (short i = 0; i < n; ++i) {
        CDbMarkPointObject const& point = (*points)[i];
        t_Point2D const at(point.x + dx, point.y);
        polyline.append(QPointF(at.x, at.y));
        if (point.Est_Une_Notch_Orientee())
            Dessiner_Une_Notche(drawing, 1, dx, point);
        // A closed contour repeats its first point last: both stand for a start at 1.
        bool const isStart = i == s || (i == n - 1 && s == 0);
        if (isStart || !VueCoupe_Point_De_Courbe(point))
            Dessine_Le_Vecteur_Objet_Point(drawing, 1, isStart, dx, point);
        VueCoupe_Symboles(*this, drawing, point, at);
        VueCoupe_Depart_Interne(*this, drawing, point, at);
    }
    context->painter->drawPolyline(polyline);
}

void CMarkerRender::Dessine_Poly_Sur_Pli_En_Preview(CDbMarkerDrawing const* drawing, CDbTissusObject* fabric, double dx,
                                                    CDbPolygone const& polygon)
{
    if (!Peut_Dessiner() || fabric == nullptr || !std::isfinite(dx))
        return;
    CDbCutInfoObject const& cutInfo = polygon.Cut_Info;
    CDbVecteursObjectTable* const points = VueCoupe_Liste_Finie(cutInfo.Contour_Interne);
    if (points == nullptr)
        return;
    CDbVecteursObjectTable const& L = *points;
    short const n = L.Get_Nb_Points();
    double const axis = cutInfo.Avoir_Axe_Du_Pli(polygon.Get_Rectangle_Englobant(), fabric->Mode_Pli);
    short start = 0;
    short stop = 0;
    if (!cutInfo.Evalue_Depart_Arrivee_Sur_Pli(points, axis, &start, &stop) || start < 1 || stop < 1)
        start = stop = cutInfo.Get_Index_Depart();
    start = VueCoupe_Borne(start, n);
    stop = VueCoupe_Borne(stop, n);

    RelayBaton const baton = context->savePainterState();
    context->setPen(VueCoupe_Couleur(cutInfo), 100);
    QPolygonF polyline;
    polyline.reserve(n + 1);
    CDbMarkPointObject const& first = L[static_cast<short>(start - 1)];
    polyline.append(QPointF(first.x, first.y));
    Dessine_Le_Vecteur_Objet_Point(drawing, 1, true, dx, first);
    // From the start around to the stop; a start equal to its stop goes round once.
    short index = start;
    for (short step = 0; step < n; ++step) {
        index = Incremente_Index(index, cutInfo.Sens_Horaire, n);
        CDbMarkPointObject const& point = L[static_cast<short>(index - 1)];
        polyline.append(QPointF(point.x, point.y));
        if (point.Est_Une_Notch_Orientee())
            Dessiner_Une_Notche(drawing, 1, dx, point);
        if (index != start && !VueCoupe_Point_De_Courbe(point))
            Dessine_Le_Vecteur_Objet_Point(drawing, 1, false, dx, point);
        if (index == stop)
            break;
    }
    context->painter->drawPolyline(polyline);
}

void CMarkerRender::Dessine_Poly_En_Preview(CDbMarkerDrawing const* drawing, CDbTissusObject* fabric, double dx,
                                            CDbPolygone const* polygon)
{
    if (drawing == nullptr || polygon == nullptr || !drawing->Polys_Cut_Prets || !Peut_Dessiner()
        || !std::isfinite(dx))
        return;
    // The section lookup is asked on a copy: the piece's own cut information is the
    // cutter's and stays as it is.
    CDbCutInfoObject const cutInfo(polygon->Cut_Info);
    CDbVecteursObjectTable* const points = VueCoupe_Liste_Finie(cutInfo.Contour_Interne);
    if (points == nullptr)
        return;
    // Only a piece on a fold reads the fold kind; without a fabric it cannot be drawn.
    if (polygon->Sur_Pli && fabric == nullptr)
        return;
    short const foldKind = fabric != nullptr ? fabric->Mode_Pli : short(0);
    short const n = points->Get_Nb_Points();
    short const sections = cutInfo.Morceaux.Get_Nb_Morceaux();
    short const depart = VueCoupe_Borne(cutInfo.Get_Index_Depart(), n);
    bool const backwards = cutInfo.Sens_Horaire;
    Rect_Reel const rect = polygon->Get_Rectangle_Englobant();
    QPainter* const painter = context->painter;
    CDbVecteursObjectTable const& L = *points;
    auto at = [&L](short index) -> CDbMarkPointObject const& { return L[static_cast<short>(index - 1)]; };
    auto position = [dx](CDbMarkPointObject const& point) { return QPointF(point.x + dx, point.y); };

    RelayBaton const baton = context->savePainterState();
    context->setPen(VueCoupe_Couleur(cutInfo), 100);
    short k = -1;
    short previousStop = -1;
    QPointF firstStart(-100, -100);
    QPointF previous(0, 0);
    // Each pass cuts the free stretch up to the next section; there is one pass more
    // than there are sections.
    for (int pass = 0; pass <= sections; ++pass) {
        short start = 0;
        short stop = 0;
        double sign = 0.0;
        k = cutInfo.Localiser_Points_Pour_Depart_Arret(points, polygon->Sur_Pli, foldKind, rect, k, start, stop, sign);
        start = VueCoupe_Borne(start, n);
        stop = VueCoupe_Borne(stop, n);

        // The section the cutter has just lifted over, from its start to its stop.
        if (sections > 0 && previousStop != -1) {
            RelayBaton const wide = context->savePainterState();
            QPen pen = painter->pen();
            pen.setWidthF(3.0 / deviceScale);
            painter->setPen(pen);
            short index = previousStop;
            for (short step = 0; step < n; ++step) {
                CDbMarkPointObject const& point = at(index);
                QPointF const P = position(point);
                if (!VueCoupe_Meme_Position(P, previous) || !VueCoupe_Meme_Position(P, firstStart))
                    VueCoupe_Trait(painter, previous, P);
                previous = P;
                VueCoupe_Symboles(*this, drawing, point, t_Point2D(P.x(), P.y()));
                VueCoupe_Depart_Interne(*this, drawing, point, t_Point2D(P.x(), P.y()));
                if (point.Est_Une_Notch_Orientee()) {
                    RelayBaton const thin = context->savePainterState();
                    QPen notchPen = painter->pen();
                    notchPen.setWidthF(1.0 / deviceScale);
                    painter->setPen(notchPen);
                    Dessiner_Une_Notche(drawing, 1, dx, point);
                }
                if (index == start)
                    break;
                index = Incremente_Index(index, backwards, n);
            }
        }

        previous = position(at(start));
        if (previousStop == -1) {
            Dessine_Le_Vecteur_Objet_Point(drawing, 1, true, dx, at(start));
            firstStart = previous;
        }

        // The free stretch, from the start up to the stop.
        short index = start;
        for (short step = 0; step < n; ++step) {
            index = Incremente_Index(index, backwards, n);
            CDbMarkPointObject const& point = at(index);
            QPointF const P = position(point);
            VueCoupe_Trait(painter, previous, P);
            previous = P;
            t_Point2D const here(P.x(), P.y());
            VueCoupe_Symboles(*this, drawing, point, here);
            if (point.Est_Une_Notch_Orientee())
                Dessiner_Une_Notche(drawing, 1, dx, point);
            if (!VueCoupe_Point_De_Courbe(point) && index != depart && !VueCoupe_Meme_Position(P, firstStart))
                Dessine_Le_Vecteur_Objet_Point(drawing, 1, false, dx, point);
            VueCoupe_Depart_Interne(*this, drawing, point, here);
            if (index == stop)
                break;
        }

        if (stop == depart || polygon->Sur_Pli || k >= sections)
            break;
        previousStop = stop;
    }
}

} // namespace KivSystem
