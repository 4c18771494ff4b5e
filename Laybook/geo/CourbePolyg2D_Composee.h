#pragma once

// A curve made of several polylines one after the other. The total length is taken
// when the curve is built; later changes of the members are not seen.

#include "Laybook/geo/Courbe_Polyg.h"

#include <QVector>

class t_CourbePolyg2D_Composee : public t_Courbe2D
{
public:
    explicit t_CourbePolyg2D_Composee(QVector<t_Courbe_Polyg> const& courbes);
    t_CourbePolyg2D_Composee(t_CourbePolyg2D_Composee const&) = default;
    t_CourbePolyg2D_Composee& operator=(t_CourbePolyg2D_Composee const&) = default;

    // Stores the sum of the members' lengths and answers it.
    double Calc_Longueur() const;
    // The first member containing the point, -1 when none.
    short Cherche_Ind_Sous_Courbe(t_Point2D const& p, double const& distance) const;

    // Not supported: FatalError "Unexpected error.".
    t_Point2D X(double t) const override;
    t_Point2D L(double l) const override;
    t_Point2D U(double u) const override;
    double Longueur() const override;
    bool Contient_Point(t_Point2D const& p, double const& distance) const override;
    double Param_Unif_Point(t_Point2D const& p, double const& distance) const override;

    // Written by Calc_Longueur, which a constant curve may call.
    mutable double Longueur_Totale = 0.0;
    QVector<t_Courbe_Polyg> Courbes;
};
