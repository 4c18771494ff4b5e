#include "Laybook/geo/Courbe2D.h"

#include "KivCore/core/Exceptions.h"

t_Point2D t_Courbe2D::X(double) const
{
    KIV_NOT_BUILT_YET();
}

t_Point2D t_Courbe2D::Vect_Tangent(double&)
{
    KIV_NOT_BUILT_YET();
}

double t_Courbe2D::Param_Unif_Point(t_Point2D const&, double const&) const
{
    KIV_NOT_BUILT_YET();
}

t_Point2D t_Courbe2D_Image::X(double) const
{
    KIV_NOT_BUILT_YET();
}

t_Point2D t_Courbe2D_Image::L(double) const
{
    KIV_NOT_BUILT_YET();
}

t_Point2D t_Courbe2D_Image::U(double) const
{
    KIV_NOT_BUILT_YET();
}

double t_Courbe2D_Image::Longueur() const
{
    KIV_NOT_BUILT_YET();
}

bool t_Courbe2D_Image::Contient_Point(t_Point2D const&, double const&) const
{
    KIV_NOT_BUILT_YET();
}
