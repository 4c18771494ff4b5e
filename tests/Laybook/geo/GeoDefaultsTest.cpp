// Construction of the matrices, transfer functions, polyline curves and segments,
// and the defaults whose slip would hurt the code built on them later.

#include "Laybook/geo/Courbe_Polyg.h"
#include "Laybook/geo/Descr_SousCourbe.h"
#include "Laybook/geo/FctTransfert.h"
#include "Laybook/geo/MatriceR.h"
#include "Laybook/geo/Segment.h"
#include "tests/Laybook/geo/MatriceTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using MatriceTest::elements;

TEST(GeoDefaults, MatricesStartAtZeroButTransferFunctionsAtTheIdentity)
{
    // Without arguments the general matrix has one row and one column, not none.
    EXPECT_EQ(elements(t_MatriceR()), std::vector<double>{0.0});
    EXPECT_EQ(elements(t_MatriceR(2, 3)), std::vector<double>(6, 0.0));
    EXPECT_EQ(elements(t_MatriceR2x2()), std::vector<double>(4, 0.0));
    // A fresh homogeneous transform is not the identity.
    EXPECT_EQ(elements(t_MatriceTR3x3()), std::vector<double>(9, 0.0));

    t_FctTransfert transfer;
    EXPECT_EQ(elements(transfer.Accumule), (std::vector<double>{1, 0, 0, 0, 1, 0, 0, 0, 1}));
    // The cache starts as zeros and not as the inverse of the identity, so it means nothing until
    // the flag is raised: used as it is, it would flatten the plane.
    EXPECT_EQ(elements(transfer.Inverse_Cache), std::vector<double>(9, 0.0));
    EXPECT_FALSE(transfer.Inverse_Valide);
}

TEST(GeoDefaults, CurvesAndSegments)
{
    t_Courbe_Polyg empty;
    EXPECT_EQ(empty.Nombre_Points, 0);
    // An open curve has one segment fewer than points, and the empty curve follows the same
    // formula down to -1. Code that uses this count has to expect a negative value.
    EXPECT_EQ(empty.Nombre_Segments, -1);
    EXPECT_TRUE(empty.Ouverte);
    EXPECT_TRUE(empty.Longueur_Perimee);
    EXPECT_TRUE(empty.Rect_Perime);
    EXPECT_TRUE(empty.Rect_Memo.Vide);

    struct Case
    {
        char const* name;
        t_Courbe_Polyg curve;
        short points;
        short segments;
        bool open;
    };
    // Closing a curve adds the segment back to the start: three points give 2 segments when open
    // and 3 when closed. The vector constructor takes the open flag as a plain bool, so false
    // means closed.
    Case const cases[] = {
        {"three open", t_Courbe_Polyg(3, Courbe_Ouverte), 3, 2, true},
        {"three closed", t_Courbe_Polyg(3, Courbe_Fermee), 3, 3, false},
        {"two points", t_Courbe_Polyg(t_Point2D(0, 0), t_Point2D(1, 0)), 2, 1, true},
        {"one point", t_Courbe_Polyg(t_Point2D(2, 2)), 1, 0, true},
        {"closed vector", t_Courbe_Polyg(QVector<t_Point2D>(4), false), 4, 4, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.curve.Points.size(), c.points);
        EXPECT_EQ(c.curve.Nombre_Points, c.points);
        EXPECT_EQ(c.curve.Nombre_Segments, c.segments);
        EXPECT_EQ(c.curve.Ouverte, c.open);
    }

    t_Segment segment;
    EXPECT_EQ(segment.P1, t_Point2D::Point2D_Nul);
    EXPECT_EQ(segment.P2, t_Point2D::Point2D_Nul);
    t_Triangle triangle;
    EXPECT_EQ(triangle.C, t_Point2D::Point2D_Nul);

    // On the empty curve both iterators start with nothing left. The segment iterator gives 0
    // although Nombre_Segments is -1, so a loop on the remaining count ends at once.
    t_IterPoints_CourbePolyg points(&empty);
    EXPECT_EQ(points.Restants, 0);
    t_IterSegments_CourbePolyg segments(&empty);
    EXPECT_EQ(segments.Restants, 0);
}
