/*
 * Collects strokes as scaled end points, two consecutive list entries for each stroke, so the list
 * has to be read in pairs.
 */
#include "Laybook/jobs/Trait_Params_Trace_MkPl.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/jobs/SvgOptions.h"

namespace KivSystem {

t_Trait_Params_Trace_MkPl::t_Trait_Params_Trace_MkPl(QDomElement const& target, SvgOptions const* options,
                                                     CDbKivSvgGenerator* generator)
    : target(target), options(options), generator(generator)
{
}

t_Trait_Params_Trace_MkPl::~t_Trait_Params_Trace_MkPl() = default;

e_Type_Preference t_Trait_Params_Trace_MkPl::Get_Preference_Output() const
{
    return e_Preference_Trace;
}

void t_Trait_Params_Trace_MkPl::Dessine_Trait_Simple(t_Point2D const& from, t_Point2D const& to)
{
    if (target.isNull())
        return;
    // Options may be null as long as there is no target, hence the check after the early return.
    KIV_ASSERT(options != nullptr);
    // With both scales at 100, (1, 2) is stored as (100, 200).
    points << QPointF(from.x * options->scaleX(), from.y * options->scaleY())
           << QPointF(to.x * options->scaleX(), to.y * options->scaleY());
}

} // namespace KivSystem
