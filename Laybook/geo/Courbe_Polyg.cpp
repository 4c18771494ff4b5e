#include "Laybook/geo/Courbe_Polyg.h"

#include "KivCore/core/Exceptions.h"

t_Point2D t_Courbe_Polyg::L(double) const
{
    KIV_NOT_BUILT_YET();
}

t_Point2D t_Courbe_Polyg::U(double) const
{
    KIV_NOT_BUILT_YET();
}

double t_Courbe_Polyg::Longueur() const
{
    KIV_NOT_BUILT_YET();
}

t_Point2D t_Courbe_Polyg::Vect_Tangent(double&)
{
    KIV_NOT_BUILT_YET();
}

bool t_Courbe_Polyg::Contient_Point(t_Point2D const&, double const&) const
{
    KIV_NOT_BUILT_YET();
}

double t_Courbe_Polyg::Param_Unif_Point(t_Point2D const&, double const&) const
{
    KIV_NOT_BUILT_YET();
}
