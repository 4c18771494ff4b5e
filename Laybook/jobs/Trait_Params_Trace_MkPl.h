#pragma once

// The line-style sink of job documents: the strokes a line style breaks a link into
// are gathered, scaled, as points; the link drawer turns them into "path" elements
// of the target. It draws nothing while it has no target.

#include "Laybook/pattern/links/Trait_Info.h"

#include <QDomElement>
#include <QList>
#include <QPointF>

namespace KivSystem {

class CDbKivSvgGenerator;
class SvgOptions;

class t_Trait_Params_Trace_MkPl : public t_Trait_Params
{
public:
    t_Trait_Params_Trace_MkPl(QDomElement const& target, SvgOptions const* options, CDbKivSvgGenerator* generator);
    ~t_Trait_Params_Trace_MkPl() override;

    // The plot options of the marker decide which links are drawn.
    e_Type_Preference Get_Preference_Output() const override;
    void Dessine_Trait_Simple(t_Point2D const& from, t_Point2D const& to) override;

    QDomElement target;
    SvgOptions const* options;
    CDbKivSvgGenerator* generator;
    QList<QPointF> points;
};

} // namespace KivSystem
