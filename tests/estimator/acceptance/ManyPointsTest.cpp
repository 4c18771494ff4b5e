// A digitised piece of a few hundred points, the only one waiting: the program places
// it and saves, and the saved marker reads back and saves again to the same bytes.
#include "tests/estimator/acceptance/Acceptance.h"

#include <cmath>
#include <vector>

using namespace TallyraTest;

namespace {

// n corners on a circle of radius 10 round (10, 10), counter-clockwise.
std::vector<t_Point2D> circleOf(int n)
{
    std::vector<t_Point2D> corners;
    for (int i = 0; i < n; ++i) {
        const double a = 2.0 * M_PI * i / n;
        corners.emplace_back(10.0 + 10.0 * std::cos(a), 10.0 + 10.0 * std::sin(a));
    }
    return corners;
}

class ManyPoints : public Acceptance, public ::testing::WithParamInterface<int>
{};

} // namespace

// A plain placed polygon stores none of the points its record counts; as the last
// group of the saved marker, a piece of 231 points or more once made it unreadable.
TEST_P(ManyPoints, APlacedPieceOfManyPointsIsReadBackAndSavedTheSame)
{
    SavedMarker m(folder(), 60.0);
    m.addOutline(circleOf(GetParam()), 1);
    const QString marker = m.save();
    const TallyraChild::Run r = run(job(marker).write(folder()));
    EXPECT_FALSE(r.hung);
    EXPECT_EQ(r.code, 0);
    EXPECT_TRUE(r.errorLines.isEmpty()) << r.errorLines.join('|').toStdString();

    const SavedMarker::Reloaded placed = SavedMarker::reload(marker);
    ASSERT_TRUE(placed.document) << "the saved marker cannot be read";
    ASSERT_EQ(placed.groups, 1);
    const QString again = folder() + QStringLiteral("/again.kmk");
    ASSERT_TRUE(placed.document->save(again, 0));
    EXPECT_TRUE(SavedMarker::bytes(again) == SavedMarker::bytes(marker));
}

INSTANTIATE_TEST_SUITE_P(Corners, ManyPoints, ::testing::Values(100, 231, 400, 1200));
