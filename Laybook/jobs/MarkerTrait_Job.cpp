// The job half of drawing a piece's links: the strokes the plot sink gathers become
// "path" elements of the generator's current document.

#include "Laybook/marker/links/MarkerTrait.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/jobs/KivSvgGenerator.h"
#include "Laybook/jobs/Trait_Params_Trace_MkPl.h"
#include "Laybook/marker/links/LienObject.h"
#include "Laybook/pattern/links/Lien_Objet.h"

#include <QDomDocument>
#include <QDomElement>
#include <QPointF>
#include <QString>

#include <algorithm>
#include <memory>
#include <vector>

namespace KivSystem {

namespace {

// Six significant digits: 1234.5678 becomes "1234.57". The decimal sign is a point whatever the
// locale, as path data needs.
QString number(double value)
{
    return QString::number(value, 'g', 6);
}

// A filter of -1 lets every link through, even one with no pattern link; any other filter refuses
// such a link.
bool matchesFilter(CDbLienObject const& link, e_Type_Trait filter)
{
    if (filter == -1)
        return true;
    Lien_Objet const* pattern = link.Trait_Info.Lien_KIV;
    return pattern != nullptr && pattern->Avoir_Type_Trait() == filter;
}

} // namespace

QString formatStartPoint(CDbKivSvgGenerator* generator, QPointF const& point)
{
    KIV_ASSERT(generator != nullptr);
    double x = point.x();
    double y = point.y();
    generator->checkDataValid(x, y);
    return QStringLiteral("M %1 %2").arg(number(x), number(y));
}

void drawPath(CDbKivSvgGenerator* generator, t_Trait_Params* sink)
{
    KIV_ASSERT(generator != nullptr);
    // A null sink or one of another kind gives null here and fails the assertion, since the points
    // and the target element belong to this type alone.
    auto* plot = dynamic_cast<t_Trait_Params_Trace_MkPl*>(sink);
    KIV_ASSERT(plot != nullptr);
    // QDomDocument is a handle on a shared tree, so elements made through this copy belong to the
    // generator's document.
    QDomDocument document = generator->curDomDoc();
    QString const colour = generator->mColour.name();
    QString const tool = generator->tool();

    auto write = [&](QString const& data) {
        QDomElement path = document.createElement(QStringLiteral("path"));
        path.setAttribute(QStringLiteral("tool"), tool);
        path.setAttribute(QStringLiteral("color"), colour);
        path.setAttribute(QStringLiteral("t"), QStringLiteral("internal"));
        path.appendChild(document.createTextNode(data));
        plot->target.appendChild(path);
    };

    // Each segment is two points; a segment that starts exactly where the one before
    // ended goes on in the same path.
    QList<QPointF> const points = plot->points;
    // Gathers the current path. The points (0,0), (5,0), (5,0), (5,3) give the single path "M 0 0L
    // 5 0L 5 3"; had the third point been (6,0), the first path would be written there and a new
    // one begun.
    QString data;
    for (int i = 0; i < points.size(); ++i) {
        QPointF const& point = points.at(i);
        int const n = i + 1;
        if (n == 1) {
            data = formatStartPoint(generator, point);
        } else if (n % 2 == 0) {
            data += QStringLiteral("L %1 %2").arg(number(point.x()), number(point.y()));
        } else {
            QPointF const& previous = points.at(i - 1);
            // The comparison is exact, so even a tiny difference starts a new path.
            if (point.x() == previous.x() && point.y() == previous.y())
                continue;
            write(data);
            data = formatStartPoint(generator, point);
        }
    }
    // The loop writes a path only when the next one begins, so the last is still waiting here.
    // With no points there is nothing to write.
    if (!data.isEmpty())
        write(data);
}

void Dessine_Les_Traits_Mk(CDbKivSvgGenerator* generator, CDbPieceObject const* piece, t_Trait_Params* sink,
                           CDbLiensObjectTable* links, t_Acces_Liste_Vecteurs const& contour,
                           t_Acces_Liste_Vecteurs const& internal, e_Type_Trait filter)
{
    // The records share their drawing links; these own them on every exit.
    std::vector<std::unique_ptr<Lien_Objet>> drawingLinks;
    // Both lists hold plain pointers into drawingLinks. Growth of that vector moves its owners but
    // not the links themselves, so the pointers stay good.
    std::vector<LinkToDraw> marked;
    std::vector<LinkToDraw> unmarked;
    Parcourir_Liens_Affiches(piece, sink, links, contour, internal, [&](CDbLienObject const& link) {
        if (!matchesFilter(link, filter))
            return;
        CDbMarkPointObject v1;
        CDbMarkPointObject v2;
        link.Get_Vecteurs_Du_Lien(contour, internal, &v1, &v2);
        // A stretch starts at its lower internal start mark; an unmarked end never
        // starts before a marked one.
        short const m1 = v1.Internal_Start_Point;
        short const m2 = v2.Internal_Start_Point;
        // Marks 5 and 2 start from the second end, and so do 0 and 3; marks 4 and 0, or two
        // unmarked ends, start from the first.
        bool const fromSecond = (m1 != 0 && m2 != 0 && m1 > m2) || (m1 == 0 && m2 > 0);
        drawingLinks.push_back(Nouveau_Lien_De_Dessin(link));
        LinkToDraw const stretch = fromSecond ? LinkToDraw(drawingLinks.back().get(), v2, v1)
                                              : LinkToDraw(drawingLinks.back().get(), v1, v2);
        (m1 != 0 || m2 != 0 ? marked : unmarked).push_back(stretch);
    });
    // Order matters to the result: drawPath joins a stretch only to the one drawn just before it.
    // Marked stretches go first, sorted by cmpLinkToDraw, then the unmarked ones as reOrderLinks
    // leaves them.
    reOrderLinks(unmarked);
    std::sort(marked.begin(), marked.end(), cmpLinkToDraw);
    for (LinkToDraw const& stretch : marked)
        Dessiner_Troncon(stretch, sink, 1.0);
    for (LinkToDraw const& stretch : unmarked)
        Dessiner_Troncon(stretch, sink, 1.0);
    // Runs once, after the last stretch, because it turns all the points held by the sink into
    // paths in one go.
    drawPath(generator, sink);
}

} // namespace KivSystem
