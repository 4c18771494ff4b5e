// Where a placed piece's label goes: the widest stretch inside the contour on the
// centre's column, then the widest along the row through its middle. The result
// lives in the centre point's direction pair and characteristic; its position stays.

#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/text/TextObject.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace KivSystem;

namespace {

struct Case
{
    char const* name;
    std::vector<std::pair<double, double>> contour;
    t_Point2D centre;
    Rect_Reel box;
    float labelX;
    float labelY;
    short share;
};

} // namespace

TEST(LabelPosition, WidestStretchesOfTheContour)
{
    Rect_Reel const box(0, 10, 10, 0);
    Case const cases[] = {
        {"square", {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, {5, 5}, box, 5, 5, 100},
        // The notch's tip lies on the centre's column: three crossings, so the scan
        // steps aside and finds four, still measured from the centre. The two
        // stretches are as wide, and the first wins.
        {"notch tip on the column",
         {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 6}, {5, 5}, {0, 4}, {0, 0}},
         {5, 5},
         box,
         5,
         2.5f,
         100},
        // A corner where the outline passes the column counts once.
        {"diamond", {{5, 0}, {10, 5}, {5, 10}, {0, 5}, {5, 0}}, {5, 5}, box, 5, 5, 100},
        // A slot splits the column into 0..3 and 4..10: the wider one is taken.
        {"slot",
         {{0, 0}, {10, 0}, {10, 3}, {2, 3}, {2, 4}, {10, 4}, {10, 10}, {0, 10}, {0, 0}},
         {5, 5},
         box,
         5,
         7,
         100},
        {"half the box", {{0, 0}, {5, 0}, {5, 10}, {0, 10}, {0, 0}}, {2.5, 5}, box, 2.5f, 5, 50},
        // No pair on either axis: the label stays at the centre and takes no width.
        {"single point", {{3, 3}}, {1, 2}, box, 1, 2, 0},
        // An open outline crosses the column an odd number of times wherever the
        // scan steps: after a bounded number of steps the axis gives up.
        {"open outline", {{0, 0}, {10, 0}, {10, 10}}, {5, 5}, box, 5, 5, 0},
        {"box without width", {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, {5, 5}, Rect_Reel(3, 10, 3, 0), 5, 5, 0},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        CDbVecteursObjectTable list;
        for (auto const& p : c.contour) {
            CDbMarkPointObject point;
            point.x = p.first;
            point.y = p.second;
            list.push_back(point);
        }
        CDbMarkPointObject centre;
        centre.x = c.centre.x;
        centre.y = c.centre.y;
        CDbTextObject::Calcul_Centre_Texte(&centre, &list, c.box);
        EXPECT_FLOAT_EQ(centre.Direction_Notch_X, c.labelX);
        EXPECT_FLOAT_EQ(centre.Direction_Notch_Y, c.labelY);
        EXPECT_EQ(centre.Caracteristique, c.share);
        EXPECT_EQ(centre.x, c.centre.x);
        EXPECT_EQ(centre.y, c.centre.y);
    }
}
