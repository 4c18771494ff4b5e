// Engine polygons from marker contours: collinear points dropped, the area of the
// piece's own level, and outlines that leave too little.
#include "estimator/tallyra/PlacementAutomatique.h"

#include "Laybook/base/LegacyExceptions.h"
#include "Laybook/marker/contours/ContourObject.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "estimator/engine/PolygonePlacement.h"

#include <QVector>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using n_Placeur::t_PlacementAutomatique;
using n_Placeur::t_PolygonePlacement;

namespace {

// A contour whose levels are the closed rings given (the first point repeated at
// the end), the last one on top.
class Contour
{
public:
    explicit Contour(std::vector<std::vector<t_Point2D>> const& levels)
    {
        for (std::size_t i = 0; i < levels.size(); ++i) {
            QVector<t_Point2D> ring(levels[i].begin(), levels[i].end());
            ring.append(levels[i].front());
            KivSystem::Conversion_Liste(ring, &mContour.Liste_Vect_Contour[i]);
        }
        mContour.Index_Transfo = short(levels.size() - 1);
    }
    ~Contour()
    {
        // The object frees level 0 itself.
        for (int i = 1; i < 4; ++i)
            KivSystem::Detruire_Liste_De_Vecteurs(&mContour.Liste_Vect_Contour[i]);
    }
    KivSystem::CDbContourObject* get() { return &mContour; }

private:
    KivSystem::CDbContourObject mContour;
};

std::vector<std::pair<double, double>> corners(t_PolygonePlacement const& p)
{
    std::vector<std::pair<double, double>> out;
    for (auto const& point : p.avoirPoints())
        out.emplace_back(point.x, point.y);
    return out;
}

TEST(ContourPolygon, CollinearPointsAreDropped)
{
    // A 10 x 5 rectangle with extra points along three sides, one of them the
    // first point of the ring: only the corners stay.
    Contour contour({{{5, 0}, {10, 0}, {10, 2.5}, {10, 5}, {0, 5}, {0, 0}}});
    std::unique_ptr<t_PolygonePlacement> p(t_PlacementAutomatique::CreerPolygoneSelonContour(false, false,
                                                                                              contour.get()));
    const std::vector<std::pair<double, double>> expected = {{10, 0}, {10, 5}, {0, 5}, {0, 0}};
    EXPECT_EQ(corners(*p), expected);
    EXPECT_DOUBLE_EQ(p->avoirAire(), 50.0);

    // All collinear but three: a triangle.
    Contour triangle({{{0, 0}, {2, 0}, {4, 0}, {6, 0}, {3, 3}, {1.5, 1.5}}});
    std::unique_ptr<t_PolygonePlacement> t(t_PlacementAutomatique::CreerPolygoneSelonContour(false, false,
                                                                                              triangle.get()));
    EXPECT_EQ(t->avoirPoints().size(), 3u);
    EXPECT_DOUBLE_EQ(t->avoirAire(), 9.0);
}

TEST(ContourPolygon, AreaOfThePiecesOwnLevelDoubledWhenDoubled)
{
    // Level 0 the piece (10 x 5), level 1 its spacing contour (12 x 7).
    Contour contour({{{0, 0}, {10, 0}, {10, 5}, {0, 5}}, {{-1, -1}, {11, -1}, {11, 6}, {-1, 6}}});
    const struct
    {
        bool doubled, spaced;
        double area;
    } rows[] = {
        {false, false, 84.0},
        {false, true, 50.0},
        {true, true, 100.0},
        {true, false, 168.0},
    };
    for (auto const& row : rows) {
        SCOPED_TRACE(testing::Message() << row.doubled << row.spaced);
        std::unique_ptr<t_PolygonePlacement> p(
            t_PlacementAutomatique::CreerPolygoneSelonContour(row.doubled, row.spaced, contour.get()));
        // The outline is always the top level's.
        EXPECT_EQ(corners(*p).front(), std::make_pair(-1.0, -1.0));
        EXPECT_DOUBLE_EQ(p->avoirAire(), row.area);
    }

    // A spaced flag on a contour with a single level reads that level, never below it.
    Contour single({{{0, 0}, {10, 0}, {10, 5}, {0, 5}}});
    std::unique_ptr<t_PolygonePlacement> p(t_PlacementAutomatique::CreerPolygoneSelonContour(false, true,
                                                                                              single.get()));
    EXPECT_DOUBLE_EQ(p->avoirAire(), 50.0);
}

TEST(ContourPolygon, FewerThanThreeCornersAreRefused)
{
    const std::vector<std::vector<t_Point2D>> rings[] = {
        {{{0, 0}, {5, 0}, {10, 0}}},
        {{{0, 0}, {10, 0}}},
        {{{3, 3}}},
    };
    for (auto const& ring : rings) {
        Contour contour(ring);
        EXPECT_THROW(delete t_PlacementAutomatique::CreerPolygoneSelonContour(false, false, contour.get()),
                     t_Exception_Oper_Invalide);
    }
    EXPECT_THROW(delete t_PlacementAutomatique::CreerPolygoneSelonContour(false, false, nullptr),
                 t_Exception_Oper_Invalide);
}

TEST(ContourPolygon, CollinearWithinOneHundredThousandth)
{
    // The cross product of (a - b) and (c - b): twice the height here.
    EXPECT_TRUE(n_Placeur::colineaire({0, 0}, {1, 0.000004}, {2, 0}));
    EXPECT_FALSE(n_Placeur::colineaire({0, 0}, {1, 0.000006}, {2, 0}));
    EXPECT_TRUE(n_Placeur::colineaire({0, 0}, {0, 0}, {2, 7}));
}

} // namespace
