/*
 * Checks that a trace sink stores each simple stroke as two points scaled by its options, and that
 * a sink with a null element and no options gathers nothing.
 */
#include "Laybook/jobs/Trait_Params_Trace_MkPl.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/jobs/SvgOptions.h"

#include <gtest/gtest.h>

#include <QDomDocument>

using namespace KivSystem;

TEST(PlotLineSink, GathersScaledStrokesOnlyWithATarget)
{
    SvgOptions options;
    options.setScaleX(2);
    options.setScaleY(3);
    QDomDocument document;
    t_Trait_Params_Trace_MkPl sink(document.createElement(QStringLiteral("plotJob")), &options, nullptr);
    EXPECT_EQ(sink.Get_Preference_Output(), e_Preference_Trace);
    sink.Dessine_Trait_Simple(t_Point2D(1, 1), t_Point2D(2, 0.5));
    sink.Dessine_Trait_Simple(t_Point2D(2, 0.5), t_Point2D(0, 0));
    // Both ends of each stroke are stored, so the shared point (2, 0.5) appears twice as (4, 1.5).
    EXPECT_EQ(sink.points, (QList<QPointF>{{2, 3}, {4, 1.5}, {4, 1.5}, {0, 0}}));

    t_Trait_Params_Trace_MkPl idle(QDomElement(), nullptr, nullptr);
    idle.Dessine_Trait_Simple(t_Point2D(1, 1), t_Point2D(2, 2));
    EXPECT_TRUE(idle.points.isEmpty());
    EXPECT_EQ(idle.Get_Translation().x, 0.0);
}
