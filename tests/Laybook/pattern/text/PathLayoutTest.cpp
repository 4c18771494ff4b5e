// Text along a path: mid-line paths with their mitred corners, sampling along them,
// and lines of text placed by their alignment, measured with round numbers
// (character height 2, advance 1, lines at 0.8 of their pitch).

#include "Laybook/pattern/text/PathLayout.h"

#include "tests/Laybook/FakeTextMetrics.h"

#include <QPointF>

#include <gtest/gtest.h>

#include <cmath>

using KivSystem::MidLinePathPoint;
using KivSystem::Point2D;
using KivSystem::TextCharacter;

namespace {

constexpr double k_Tol = 1e-6;

QVector<Point2D> polyline(std::initializer_list<std::pair<double, double>> points)
{
    QVector<Point2D> result;
    for (auto const& p : points)
        result.append(Point2D(p.first, p.second));
    return result;
}

struct Expected
{
    char c;
    double x;
    double y;
    double angle;
};

void expectCharacters(QVector<TextCharacter> const& actual, std::initializer_list<Expected> expected)
{
    ASSERT_EQ(actual.size(), qsizetype(expected.size()));
    int i = 0;
    for (Expected const& e : expected) {
        SCOPED_TRACE(i);
        EXPECT_EQ(actual[i].character, QLatin1Char(e.c));
        EXPECT_NEAR(actual[i].x, e.x, k_Tol);
        EXPECT_NEAR(actual[i].y, e.y, k_Tol);
        EXPECT_NEAR(actual[i].angle, e.angle, k_Tol);
        ++i;
    }
}

} // namespace

TEST(MidLinePath, OffsetsAndMitredCorners)
{
    EXPECT_TRUE(KivSystem::createMidLinePath(polyline({{1, 1}}), 2).isEmpty());

    const QList<MidLinePathPoint> straight = KivSystem::createMidLinePath(polyline({{0, 0}, {10, 0}}), 2);
    ASSERT_EQ(straight.size(), 2);
    EXPECT_NEAR(straight[0].x, 0, k_Tol);
    EXPECT_NEAR(straight[0].y, 2, k_Tol);
    EXPECT_NEAR(straight[1].x, 10, k_Tol);
    EXPECT_NEAR(straight[1].y, 2, k_Tol);
    EXPECT_EQ(straight[0].distance, 0.0);
    EXPECT_NEAR(straight[1].distance, 10, k_Tol);
    EXPECT_NEAR(straight[1].segmentLength, 10, k_Tol);
    // The first vertex's segment is a convention: up normal, direction along x.
    EXPECT_EQ(straight[0].segmentNormalY, 1.0f);
    EXPECT_EQ(straight[0].directionX, 1.0f);

    // A right angle: the corner moves by the offset over cos 45 degrees.
    const QList<MidLinePathPoint> corner = KivSystem::createMidLinePath(polyline({{0, 0}, {10, 0}, {10, 10}}), 2);
    ASSERT_EQ(corner.size(), 3);
    EXPECT_NEAR(corner[1].x, 8, 1e-5);
    EXPECT_NEAR(corner[1].y, 2, 1e-5);
    EXPECT_NEAR(corner[2].x, 8, 1e-5);
    EXPECT_NEAR(corner[2].y, 10, 1e-5);
    EXPECT_NEAR(corner[2].distance, 8 + 8, 1e-5);
    EXPECT_NEAR(corner[1].segmentNormalY, 1, k_Tol);
    EXPECT_NEAR(corner[2].directionY, 1, k_Tol);

    // Turning almost straight back: the mitre factor stops at 0.1, so the corner
    // lies ten offsets away.
    const QList<MidLinePathPoint> sharp = KivSystem::createMidLinePath(polyline({{0, 0}, {10, 0}, {0, 0.01}}), 1);
    const double moved = std::hypot(sharp[1].x - 10.0, double(sharp[1].y));
    EXPECT_NEAR(moved, 10.0, 1e-3);

    // Turning exactly back: no normal at the corner, which stays on the path.
    const QList<MidLinePathPoint> back = KivSystem::createMidLinePath(polyline({{0, 0}, {10, 0}, {0, 0}}), 1);
    EXPECT_EQ(back[1].x, 10.0f);
    EXPECT_EQ(back[1].y, 0.0f);

    // A very short first segment still has a unit normal.
    const QList<MidLinePathPoint> tiny = KivSystem::createMidLinePath(polyline({{0, 0}, {5e-6, 0}}), 1);
    EXPECT_NEAR(tiny[0].y, 1.0, k_Tol);
    EXPECT_NEAR(tiny[0].normalY, 1.0, k_Tol);
}

TEST(MidLinePath, SamplingAndAngles)
{
    struct Row
    {
        char const* name;
        QVector<Point2D> points;
        double s;
        double x;
        double y;
        double angle;
    };
    const Row rows[] = {
        {"before the start", polyline({{0, 0}, {10, 0}}), -1, -1, 0, 0},
        {"inside", polyline({{0, 0}, {10, 0}}), 4, 4, 0, 0},
        {"beyond the end", polyline({{0, 0}, {10, 0}}), 12, 12, 0, 0},
        {"up", polyline({{0, 0}, {0, 10}}), 3, 0, 3, 90},
        {"down", polyline({{0, 0}, {0, -10}}), 3, 0, -3, -90},
        {"second segment", polyline({{0, 0}, {10, 0}, {10, 10}}), 12, 10, 2, 90},
        {"beyond a corner", polyline({{0, 0}, {10, 0}, {10, 10}}), 25, 10, 15, 90},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        QPointF position(-99, -99);
        double angle = -99;
        KivSystem::sampleMidLinePath(KivSystem::createMidLinePath(row.points, 0), row.s, &position, &angle);
        EXPECT_NEAR(position.x(), row.x, 1e-5);
        EXPECT_NEAR(position.y(), row.y, 1e-5);
        EXPECT_NEAR(angle, row.angle, 1e-5);
    }

    // Fewer than two vertices: nothing is written.
    QPointF position(7, 7);
    double angle = 7;
    KivSystem::sampleMidLinePath({}, 1, &position, &angle);
    EXPECT_EQ(position, QPointF(7, 7));
    EXPECT_EQ(angle, 7);

    // A single-precision normal a hair longer than 1 gives 0, not NaN.
    QList<MidLinePathPoint> path = KivSystem::createMidLinePath(polyline({{0, 0}, {10, 0}}), 0);
    path[0].normalY = 1.0000001f;
    KivSystem::sampleMidLinePath(path, -1, &position, &angle);
    EXPECT_EQ(angle, 0.0);
}

TEST(PathText, OneLineByAlignment)
{
    LaybookTest::ScopedTextMetrics fake;
    const QVector<Point2D> path = polyline({{0, 0}, {10, 0}});
    // One line at the offset (1 - 0.8) x 2 = 0.4.
    expectCharacters(KivSystem::breakPathTexts("AB", 18, {}, path), {{'A', 0, 0.4, 0}, {'B', 1, 0.4, 0}});
    expectCharacters(KivSystem::breakPathTexts("AB", 18, Qt::AlignHCenter | Qt::AlignBottom, path),
                     {{'A', 4, 0.4, 0}, {'B', 5, 0.4, 0}});
    expectCharacters(KivSystem::breakPathTexts("AB", 18, Qt::AlignRight | Qt::AlignBottom, path),
                     {{'A', 8, 0.4, 0}, {'B', 9, 0.4, 0}});
    // Left with the vertical centre is centred along the path as well.
    expectCharacters(KivSystem::breakPathTexts("AB", 18, Qt::AlignLeft | Qt::AlignVCenter, path),
                     {{'A', 4, -0.6, 0}, {'B', 5, -0.6, 0}});
    // Longer than the path and right-aligned: starts on the extension of the first segment.
    const QVector<TextCharacter> longLine = KivSystem::breakPathTexts("ABCDEFGHIJKL", 18, Qt::AlignRight, path);
    ASSERT_EQ(longLine.size(), 12);
    EXPECT_NEAR(longLine[0].x, -2, k_Tol);
    EXPECT_NEAR(longLine[11].x, 9, k_Tol);

    // Up and down the page.
    expectCharacters(KivSystem::breakPathTexts("AB", 18, {}, polyline({{0, 0}, {0, 10}})),
                     {{'A', -0.4, 0, 90}, {'B', -0.4, 1, 90}});
    expectCharacters(KivSystem::breakPathTexts("A", 18, {}, polyline({{0, 0}, {0, -10}})), {{'A', 0.4, 0, -90}});

    // A centred line of 8 on a path of 20 starts at 6.
    const QVector<TextCharacter> centred
        = KivSystem::breakPathTexts("ABCDEFGH", 18, Qt::AlignHCenter, polyline({{0, 0}, {20, 0}}));
    ASSERT_EQ(centred.size(), 8);
    EXPECT_NEAR(centred[0].x, 6, k_Tol);
}

TEST(PathText, LinesStackedByAlignment)
{
    LaybookTest::ScopedTextMetrics fake;
    const QVector<Point2D> path = polyline({{0, 0}, {10, 0}});
    struct Row
    {
        char const* name;
        Qt::Alignment alignment;
        double y0, y1, y2;
    };
    const Row rows[] = {
        {"bottom: first line farthest on the left", Qt::AlignBottom, 4.4, 2.4, 0.4},
        {"top: first line nearest on the right", Qt::AlignTop, -1.6, -3.6, -5.6},
        {"vertical centre", Qt::AlignVCenter, 1.4, -0.6, -2.6},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        const QVector<TextCharacter> chars = KivSystem::breakPathTexts("A\nB\nC", 18, row.alignment, path);
        ASSERT_EQ(chars.size(), 3);
        EXPECT_NEAR(chars[0].y, row.y0, k_Tol);
        EXPECT_NEAR(chars[1].y, row.y1, k_Tol);
        EXPECT_NEAR(chars[2].y, row.y2, k_Tol);
    }
}

TEST(PathText, WhatGivesNoCharacters)
{
    LaybookTest::ScopedTextMetrics fake;
    const QVector<Point2D> path = polyline({{0, 0}, {10, 0}});
    EXPECT_TRUE(KivSystem::breakPathTexts(QString(), 18, {}, path).isEmpty());
    EXPECT_TRUE(KivSystem::breakPathTexts("AB", 18, {}, polyline({{0, 0}})).isEmpty());
    // Carriage returns go; an empty line still takes its place in the stack.
    expectCharacters(KivSystem::breakPathTexts("A\r\n\nB", 18, {}, path), {{'A', 0, 4.4, 0}, {'B', 0, 0.4, 0}});
}

TEST(Polyline, LengthAndPlacesAlongIt)
{
    EXPECT_EQ(KivSystem::pathLength(polyline({{0, 0}, {3, 4}, {3, 10}})), 11.0);
    EXPECT_EQ(KivSystem::pathLength(polyline({{2, 2}})), 0.0);
    EXPECT_EQ(KivSystem::pathLength({}), 0.0);

    struct Row
    {
        char const* name;
        QVector<Point2D> points;
        double s;
        Point2D position;
        Point2D direction;
        int index;
        double remainder;
    };
    const QVector<Point2D> corner = polyline({{0, 0}, {10, 0}, {10, 10}});
    const QVector<Point2D> straight = polyline({{0, 0}, {10, 0}});
    const Row rows[] = {
        // On a vertex the place looks ahead to the next one.
        {"on the corner", corner, 10, {10, 0}, {0, 1}, 2, 10},
        {"within the first segment", corner, 5, {5, 0}, {1, 0}, 0, 5},
        {"within the second segment", corner, 12.5, {10, 2.5}, {0, 1}, 1, 7.5},
        {"on the last point", corner, 20, {10, 10}, {0, 1}, 2, 0},
        {"beyond the end", corner, 25, {10, 10}, {0, 1}, 2, 0},
        {"before the start", corner, -2, {-2, 0}, {1, 0}, 0, 12},
        // Within 1e-12 of a vertex counts as on it.
        {"a hair short of the corner", corner, 10 - 1e-13, {10, 0}, {0, 1}, 2, 10},
        {"two points, beyond the end", straight, 15, {10, 0}, {1, 0}, 1, 0},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        Point2D position(-99, -99);
        Point2D direction(-99, -99);
        int index = -99;
        double remainder = -99;
        KivSystem::positionAt(row.points, row.s, position, direction, index, remainder);
        EXPECT_NEAR(position.x(), row.position.x(), k_Tol);
        EXPECT_NEAR(position.y(), row.position.y(), k_Tol);
        EXPECT_NEAR(direction.x(), row.direction.x(), k_Tol);
        EXPECT_NEAR(direction.y(), row.direction.y(), k_Tol);
        EXPECT_EQ(index, row.index);
        EXPECT_NEAR(remainder, row.remainder, k_Tol);
    }
}

TEST(Polyline, TooFewPointsSetOnlyWhatTheyCan)
{
    Point2D position(-99, -99);
    Point2D direction(-99, -99);
    int index = -99;
    double remainder = -99;
    KivSystem::positionAt(polyline({{3, 4}}), 5, position, direction, index, remainder);
    EXPECT_EQ(position, Point2D(3, 4));
    EXPECT_EQ(direction, Point2D(-99, -99));
    EXPECT_EQ(index, -99);
    EXPECT_EQ(remainder, -99);

    position = Point2D(-99, -99);
    KivSystem::positionAt({}, 5, position, direction, index, remainder);
    EXPECT_EQ(position, Point2D(-99, -99));
}
