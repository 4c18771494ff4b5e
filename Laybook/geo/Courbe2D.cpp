#include "Laybook/geo/Courbe2D.h"

namespace {

// Ecart_Max compares the curves at u = 0, 0.05, ..., 1.
constexpr int kNombreEchantillons = 21;
constexpr double kPasEchantillon = 0.05;

} // namespace

t_Point2D t_Courbe2D::X(double) const
{
    return t_Point2D::Point2D_Nul;
}

t_Point2D t_Courbe2D::Vect_Tangent(double&)
{
    return t_Point2D::Point2D_Nul;
}

double t_Courbe2D::Param_Unif_Point(t_Point2D const&, double const&) const
{
    return -1.0;
}

double t_Courbe2D::Ecart_Max(t_Courbe2D& autre)
{
    // Only the samples are compared: the curves may run farther apart between them.
    double ecart = 0.0;
    for (int i = 0; i < kNombreEchantillons; ++i) {
        const double u = i * kPasEchantillon;
        const double d = (U(u) - autre.U(u)).Module();
        if (d >= ecart)
            ecart = d;
    }
    return ecart;
}

t_Point2D t_Courbe2D_Image::X(double t) const
{
    return Courbe->X(Param_Debut + (Param_Fin - Param_Debut) * t);
}

t_Point2D t_Courbe2D_Image::L(double l) const
{
    // The start bound is a parameter, yet it is added to the length as it is, not
    // scaled: the offset the image has always answered with.
    return Courbe->L(l + Param_Debut);
}

t_Point2D t_Courbe2D_Image::U(double u) const
{
    return Courbe->U(Param_Debut + (Param_Fin - Param_Debut) * u);
}

double t_Courbe2D_Image::Longueur() const
{
    return Courbe->Longueur();
}

bool t_Courbe2D_Image::Contient_Point(t_Point2D const& p, double const& distance) const
{
    return Courbe->Contient_Point(p, distance);
}

t_Courbe2D_Colle::t_Courbe2D_Colle(t_Courbe2D* premiere, t_Courbe2D* seconde)
    : Rapport(0.0), Premiere(premiere), Seconde(seconde)
{
    const double l1 = Premiere->Longueur();
    const double total = l1 + Seconde->Longueur();
    // Two curves of length 0 would make the ratio 0/0; the whole parameter range
    // then goes to the second curve.
    if (total != 0.0)
        Rapport = l1 / total;
}

t_Point2D t_Courbe2D_Colle::X(double) const
{
    return t_Point2D::Point2D_Nul;
}

t_Point2D t_Courbe2D_Colle::L(double) const
{
    return t_Point2D::Point2D_Nul;
}

t_Point2D t_Courbe2D_Colle::U(double u) const
{
    if (Rapport > u)
        return Premiere->U(u / Rapport);
    // A second curve of length 0 has nothing to share out: its start, never 0/0.
    if (Rapport == 1.0)
        return Seconde->U(0.0);
    return Seconde->U((u - Rapport) / (1.0 - Rapport));
}

double t_Courbe2D_Colle::Longueur() const
{
    return Premiere->Longueur() + Seconde->Longueur();
}

bool t_Courbe2D_Colle::Contient_Point(t_Point2D const& p, double const& distance) const
{
    return Premiere->Contient_Point(p, distance) || Seconde->Contient_Point(p, distance);
}
