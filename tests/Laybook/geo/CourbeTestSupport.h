#pragma once

// Helpers shared by the curve and polyline tests: the figures the cases are drawn
// on, points compared within a stated error, the values of a list in order, and the
// texts of the errors.

#include "Laybook/containers/NIntListe.h"
#include "Laybook/geo/Courbe_Polyg.h"
#include "Laybook/geo/Point2D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace CourbeTest {

// The texts of the errors the curves raise.
inline const std::string kInvalide = "Invalid Operation";
inline const std::string kInattendue = "Unexpected error.";

// Both coordinates within tol, not the tolerant operator== of the points.
inline ::testing::AssertionResult isAt(t_Point2D const& p, double x, double y, double tol = 1e-12)
{
    if (std::fabs(p.x - x) <= tol && std::fabs(p.y - y) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << p.x << ", " << p.y << ") is not (" << x << ", " << y << ")";
}

inline ::testing::AssertionResult isAt(t_Point2D const& p, t_Point2D const& expected, double tol = 1e-12)
{
    if (std::fabs(p.x - expected.x) <= tol && std::fabs(p.y - expected.y) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << p.x << ", " << p.y << ") is not (" << expected.x << ", "
                                         << expected.y << ")";
}

inline ::testing::AssertionResult sameVertices(std::vector<t_Point2D> const& actual,
                                               std::vector<t_Point2D> const& expected, double tol = 1e-12)
{
    if (actual.size() != expected.size())
        return ::testing::AssertionFailure() << actual.size() << " vertices instead of " << expected.size();
    for (std::size_t i = 0; i < actual.size(); ++i) {
        ::testing::AssertionResult r = isAt(actual[i], expected[i], tol);
        if (!r)
            return r << " at " << i;
    }
    return ::testing::AssertionSuccess();
}

inline std::vector<t_Point2D> vertices(t_Courbe_Polyg const& c)
{
    return std::vector<t_Point2D>(c.Points.begin(), c.Points.end());
}

template <class T>
std::vector<T> values(t_NIntListe<T> const& liste)
{
    std::vector<T> out;
    for (t_Elem<T>* cell = liste.Get_Premier_Elem(); cell; cell = cell->Suivant)
        out.push_back(cell->Valeur);
    return out;
}

// The 3-4-5 right triangle: open, two segments of 3 and 4 (length 7); closed, the
// hypotenuse back to the start as well (length 12).
inline t_Courbe_Polyg triangle345(bool ouverte)
{
    return t_Courbe_Polyg(QVector<t_Point2D>{{0, 0}, {3, 0}, {3, 4}}, ouverte);
}

// The 10 x 10 square from the origin, counter-clockwise (Y points up).
inline t_Courbe_Polyg square()
{
    return t_Courbe_Polyg(QVector<t_Point2D>{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, false);
}

// A U: the square with a notch 2 wide cut down from the top edge to y = 4.
inline t_Courbe_Polyg notchedSquare()
{
    return t_Courbe_Polyg(QVector<t_Point2D>{{0, 0}, {10, 0}, {10, 10}, {6, 10}, {6, 4}, {4, 4}, {4, 10}, {0, 10}},
                          false);
}

} // namespace CourbeTest
