/*
 * Checks where a label goes in a rectangle that also holds the centres of other pieces, and two
 * small conversions and text tables of the renderer. Each placement row hands a rectangle, a label
 * size, a margin and a list of centres to testCenterPoint and compares the returned point with a
 * worked one. A second test goes through calculateCenterPoint, which can search with the two axes
 * exchanged. The last test uses no geometry: it compares converted colours and constant text
 * lists.
 */
#include "Laybook/io/KivIO.h"
#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/render/MarkerRender.h"

#include <QColor>
#include <QVector>

#include <gtest/gtest.h>


using KivSystem::calculateCenterPoint;
using KivSystem::CDbMarkPointObject;
using KivSystem::testCenterPoint;

namespace {

// A centre as the pieces carry it: the label position in the notch-vector pair.
CDbMarkPointObject centre(double x, double y)
{
    CDbMarkPointObject c;
    c.Direction_Notch_X = float(x);
    c.Direction_Notch_Y = float(y);
    return c;
}

// left, top, right, bottom
Rect_Reel rect(double l, double t, double r, double b)
{
    return Rect_Reel(l, t, r, b);
}

} // namespace

TEST(LabelPlacement, LabelsGoClearOfTheCentresOfOtherPieces)
{
    struct Row
    {
        Rect_Reel area;
        double width, height, margin;
        QVector<CDbMarkPointObject> centres;
        double x, y;
        char const* why;
    };
    // With a height of 1, a centre at (5, 5) puts the label at 5 - 1 = 4. From (5, 0.5) the same
    // step gives -0.5, under the bottom edge at 0, so the label goes to 0.5 + 1 = 1.5 instead.
    const Row rows[] = {
        {rect(0, 10, 10, 0), 2, 1, 2, {}, 5, 5, "no centre: the centre of the rectangle"},
        {rect(0, 10, 10, 0), 2, 1, 2, {centre(5, 5)}, 5, 4, "one centre: one height below it"},
        {rect(0, 10, 10, 0), 2, 1, 2, {centre(5, 0.5)}, 5, 1.5, "below leaves the rectangle: above it"},
        {rect(0, 10, 10, 0), 2, 1, 2, {centre(5, 5), centre(5, 7)}, 7.01, 6.01, "moved off the first obstacle"},
        {rect(0, 10, 10, 0), 2, 1, 2, {centre(1, 1), centre(9, 9)}, 5, 5, "no obstacle at the centre"},
        {rect(0, 10, 3, 0), 4, 1, 2, {centre(1, 1), centre(2, 2)}, 1.5, 5, "the box does not fit: no search"},
        {rect(0, 10, 6, 0), 2, 1, 2, {centre(3, 5), centre(1, 1)}, 3, 5,
         "the move leaves the rectangle: its centre"},
    };
    for (Row const& row : rows) {
        CDbMarkPointObject const at = testCenterPoint(row.area, row.width, row.centres, row.margin, row.height);
        EXPECT_NEAR(at.Direction_Notch_X, row.x, 1e-5) << row.why;
        EXPECT_NEAR(at.Direction_Notch_Y, row.y, 1e-5) << row.why;
    }
}

TEST(LabelPlacement, ARotatedLabelIsSearchedInTheTransposedRectangle)
{
    // 10 wide and 40 high, searched as 40 wide and 10 high.
    QVector<CDbMarkPointObject> one{centre(5, 20)};
    CDbMarkPointObject const turned = calculateCenterPoint(rect(0, 40, 10, 0), 2, one, 2, 1, true);
    // Transposed, the centre stands at (20, 5) and the label one height under it at
    // (20, 4); exchanged back: (4, 20).
    EXPECT_NEAR(turned.Direction_Notch_X, 4, 1e-5);
    EXPECT_NEAR(turned.Direction_Notch_Y, 20, 1e-5);
    CDbMarkPointObject const straight = calculateCenterPoint(rect(0, 40, 10, 0), 2, one, 2, 1, false);
    EXPECT_NEAR(straight.Direction_Notch_X, 5, 1e-5);
    EXPECT_NEAR(straight.Direction_Notch_Y, 19, 1e-5);
}

TEST(MarkerRenderTables, ClassicColoursAndTheConstantTexts)
{
    struct Row
    {
        RGBColor in;
        QColor out;
    };
    // The high byte of each 16-bit channel is kept: 60000 / 256 = 234.375 gives 234, where a
    // division by 257 would give 233. For the same reason 255 becomes 0.
    const Row rows[] = {
        {{65535, 32768, 255}, QColor(255, 128, 0)},
        {{60000, 0, 0}, QColor(234, 0, 0)},
        {{0, 0, 49152}, QColor(0, 0, 192)},
        {{0, 0, 0}, QColor(0, 0, 0)},
    };
    for (Row const& row : rows) {
        QColor const c = KivSystem::classicConvert<QColor, RGBColor>(row.in);
        EXPECT_EQ(c, row.out);
        EXPECT_EQ(c.alpha(), 255);
    }
    // The lists are compared whole and in order, so the empty leading entries count: dropping one
    // would shift the index of each text after it.
    EXPECT_EQ(KivSystem::CTissuFusionStr(),
              (std::vector<QString>{QString(), "Block", "Block Fabric", "Block Style"}));
    EXPECT_EQ(KivSystem::szMarqueSTR(),
              (std::vector<QString>{QString(), QString(), QString(), "<", ">", "<>", "%", "?", "x"}));
}
