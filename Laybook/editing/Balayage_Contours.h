#pragma once

// Which outlines of a layer may share area, found without trying every pair whose
// rectangles meet: how the layer's overlap check chooses the pairs it tests.

#include <cstddef>
#include <utility>
#include <vector>

namespace KivSystem {

// Two outlines can share area only where an edge of one comes near an edge of the
// other, or where one holds the other. Both are found by sweeping the layer: the
// edges that a line across the layer meets, kept in their order along it, give at
// each corner the edges near it and the edge directly above it, and that edge tells
// which outlines hold the corner's outline. The order holds only while no edges
// cross: where two edges would cross, or part too narrowly for their order to be
// trusted, their outlines leave the line before they do, and the sweep runs again
// without them so that what holds the others is read without them too. The caller
// tries the outlines set aside against every outline as it would without the sweep.
//
// The sweep costs about the corners times the logarithm of their number, plus the
// pairs of near edges and of outlines that hold one another.
class Balayage_Contours
{
public:
    struct Coin
    {
        double x;
        double y;
    };

    // Edges nearer than the margin make their outlines a pair.
    explicit Balayage_Contours(double marge);

    // The outline's corners in order, closed implicitly (a last corner equal to the
    // first is the same corner); its number, from 0. An outline with a corner that is
    // not a number or lies beyond any marker, or with fewer than three distinct
    // corners, is set aside.
    int Ajouter(std::vector<Coin> coins);

    // False when the sweep gives up (outlines crossing one another everywhere, or
    // more near edges than it is worth): the caller then tries every pair itself.
    bool Chercher();

    // The pairs (i < j, sorted, once each) of outlines not set aside whose edges come
    // within the margin of each other or one of which holds the other: every such
    // pair that shares area is among them.
    std::vector<std::pair<int, int>> const& Paires() const { return mPaires; }
    bool A_Part(int contour) const { return mContours[static_cast<std::size_t>(contour)].aPart; }

private:
    struct Point
    {
        double u;
        double v;
    };
    struct Contour
    {
        std::vector<Point> coins;
        bool aPart = false;
        // The side its interior lies on: +1 counter-clockwise, -1 clockwise, 0 none.
        double sens = 0.0;
    };

    bool Balayer(std::vector<char>* exclus, std::vector<std::pair<int, int>>* paires);

    double mMarge;
    std::vector<Contour> mContours;
    std::vector<std::pair<int, int>> mPaires;
};

} // namespace KivSystem
