// Matching links between placed pieces, contour links inside a piece and guide lines.

#include "Laybook/render/MarkerRender.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/links/LienObject.h"
#include "Laybook/render/DrawContext.h"

#include <QLineF>
#include <QPainter>
#include <QVector>

#include <cmath>
#include <limits>

namespace KivSystem {

void CMarkerRender::Dessine_Segment_Deux_Vecteurs_Lien(CDbMarkerDrawing const*, short, CDbMarkPointObject const&,
                                                       CDbMarkPointObject const&, RGBColor) const
{
    KIV_NOT_BUILT_YET();
}

void CMarkerRender::Dessine_Les_Liens_Poly_Tissu(CDbMarkerDrawing const*, CDbTissusObject*, short, CDbPolygone*,
                                                 QList<int> const&, CDbPolygone**, double, short*) const
{
    KIV_NOT_BUILT_YET();
}

void CMarkerRender::drawLiensGroupe(CDbMarkerDrawing const*, short, CDbTissusObject*, short, CDbGrPolysObject const*,
                                    double, short*) const
{
    KIV_NOT_BUILT_YET();
}

void CMarkerRender::Dessine_Liste_Liens(CDbMarkerDrawing const*, short, double dx0, CDbLiensObjectTable* links,
                                        t_Acces_Liste_Vecteurs const& outline, t_Acces_Liste_Vecteurs const& vectors,
                                        e_Type_Lien_Data kind) const
{
    if (!Peut_Dessiner())
        return;
    QVector<QLineF> lines;
    double const p = printScale;
    for (short i = 0; links != nullptr && i < links->Get_Nb_Liens(); ++i) {
        CDbLienObject const& link = (*links)[i];
        if (static_cast<short>(link.Sorte) != static_cast<short>(kind))
            continue;
        // An end the lists do not hold is left as it was: a link that misses one is
        // not drawn, nor one whose end is not a number.
        CDbMarkPointObject v1;
        CDbMarkPointObject v2;
        v1.x = std::numeric_limits<double>::quiet_NaN();
        v2.x = v1.x;
        link.Get_Vecteurs_Du_Lien(outline, vectors, &v1, &v2);
        QLineF const line(p * (dx0 + v1.x), p * v1.y, p * (dx0 + v2.x), p * v2.y);
        if (!std::isfinite(line.x1()) || !std::isfinite(line.y1()) || !std::isfinite(line.x2())
            || !std::isfinite(line.y2()))
            continue;
        lines.append(line);
    }
    context->painter->drawLines(lines);
}

void CMarkerRender::Dessine_Liste_De_Liens_Coutures(CDbMarkerDrawing const* drawing, short section, double dx0,
                                                    CDbLiensObjectTable* links, t_Acces_Liste_Vecteurs const& outline,
                                                    t_Acces_Liste_Vecteurs const& vectors) const
{
    Dessine_Liste_Liens(drawing, section, dx0, links, outline, vectors, e_Lien_Data_Couture);
}

void CMarkerRender::drawLineObject(CDbMarkerDrawing const*, short, double, CDbLineObject*, bool, double, double) const
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
