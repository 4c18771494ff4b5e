#pragma once

// A text path of pattern objects for the texts of pieces and markers alike: a point
// at (0, 0), a curve through the control point (5, 5), a point at (10, 0). The
// fixture owns the three objects.

#include "Laybook/pattern/outlines/Courbe_Objet.h"
#include "Laybook/pattern/points/Point_KIV.h"

#include <QList>

#include <memory>

namespace LaybookTest {

using PointPtr = std::unique_ptr<t_Point_KIV>;

// A pool point of vector type 1 at (x, y).
inline PointPtr pointAt(double x, double y)
{
    PointPtr p(Nouveau_Vecteur_Objet());
    *p = t_Point2D(x, y);
    p->Type_Vecteur = 1;
    return p;
}

struct CurvedPath
{
    CurvedPath() : a(pointAt(0, 0)), b(pointAt(10, 0)), curve(new Courbe_Objet(a.get(), t_Point2D(5, 5), b.get()))
    {
        Calcule_Courbe(curve.get());
    }
    QList<t_Objet_KIV*> forwards() const { return {a.get(), curve.get(), b.get()}; }
    // Entered by the curve's last end.
    QList<t_Objet_KIV*> backwards() const { return {b.get(), curve.get(), a.get()}; }

    PointPtr a;
    PointPtr b;
    std::unique_ptr<Courbe_Objet> curve;
};

} // namespace LaybookTest
