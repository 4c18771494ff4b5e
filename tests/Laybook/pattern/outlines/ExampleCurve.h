#pragma once

// A free-standing curve for the curve computations. The example runs from (0, 0) to
// (9, 0) with its control point at (4.5, 9): vector k + 1 lies at (k, 2k(9 - k)/9), on
// the arc y = 2x(9 - x)/9, so vector 4 is (3, 4) and chord 5 runs level from
// (4, 40/9) to (5, 40/9).

#include "Laybook/geo/Point2D.h"
#include "Laybook/pattern/outlines/Courbe_Calculs.h"
#include "Laybook/pattern/outlines/Courbe_Objet.h"
#include "Laybook/pattern/points/Point_KIV.h"

#include <memory>

namespace LaybookTest {

using PointPtr = std::unique_ptr<t_Point_KIV>;

inline PointPtr pointAt(double x, double y)
{
    PointPtr p(Nouveau_Vecteur_Objet());
    *p = t_Point2D(x, y);
    return p;
}

// A curve with its two ends; the ends are the test's, the rest the curve's.
struct Curve
{
    Curve(t_Point2D a, t_Point2D control, t_Point2D b)
        : start(pointAt(a.x, a.y)),
          finish(pointAt(b.x, b.y)),
          curve(new Courbe_Objet(start.get(), control, finish.get()))
    {
        Calcule_Courbe(curve.get());
    }
    Courbe_Objet* operator->() const { return curve.get(); }
    Courbe_Objet* get() const { return curve.get(); }
    // Vectors are numbered 1 to 10 along the curve.
    t_Point_KIV* vector(int k) const { return curve->Vecteurs[k - 1]; }

    PointPtr start;
    PointPtr finish;
    std::unique_ptr<Courbe_Objet> curve;
};

inline Curve exampleCurve()
{
    return Curve(t_Point2D(0, 0), t_Point2D(4.5, 9), t_Point2D(9, 0));
}

} // namespace LaybookTest
