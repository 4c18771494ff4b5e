#pragma once

// How a contour link is drawn: the pattern link whose line style applies, which piece
// of that pattern link it is, and the running state of the line pattern (direction
// and distance at its start) that the line-pattern tree walk sets before drawing.
// The screen line sink draws the styled strokes with a painter.

#include "Laybook/geo/Point2D.h"
#include "Laybook/pattern/links/Trait_Info.h"

class CDbID;
class Groupe_Objet;
class Lien_Objet;
class QDataStream;
class QPainter;

namespace KivSystem {

class CDbMarkerDrawing;

class CDbTraitInfo
{
public:
    // Rank -1 and the reversed flag from the pattern link's line style.
    explicit CDbTraitInfo(Lien_Objet* link = nullptr);

    // The line info record; whether it is present is the link record's business.
    void write(CDbMarkerDrawing const& drawing, QDataStream& stream) const;
    void read(CDbMarkerDrawing const& drawing, QDataStream& stream);

    // Not owned: it belongs to the marker piece's pattern group.
    Lien_Objet* Lien_KIV = nullptr;
    t_Point2D Direction = t_Point2D::Point2D_Nul;
    double Distance = 0.0;
    // 0 a straight pattern link; 1 to 9 the segments of a curved one; -1 not yet numbered.
    short Rang_Segment = -1;
    // The last piece of a pattern link that ends its line.
    bool Est_Fin = false;
    // The line style runs from the second end to the first.
    bool Inverse = false;
};

// The screen sink: straight strokes drawn with the painter's current pen.
class CDbTraitParamsEcran : public t_Trait_Params_Ecran
{
public:
    // AssertionError for a null drawing.
    CDbTraitParamsEcran(CDbMarkerDrawing const* drawing, short layer, t_Point2D const& translation,
                        QPainter* painter);
    ~CDbTraitParamsEcran() override;

    t_Point2D Get_Translation() const override;
    void Dessine_Trait_Simple(t_Point2D const& from, t_Point2D const& to) override;

    // Not owned; may be null.
    QPainter* Painter;
    // Not owned.
    CDbMarkerDrawing const* Drawing;
    short Layer;
    double Translation_X;
    double Translation_Y;
};

} // namespace KivSystem
