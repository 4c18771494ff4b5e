#pragma once

// The abstract plane curve: walked by arc length or by a uniform parameter from 0 at
// its start to 1 at its end, measured, asked for its tangent and whether and where it
// passes through a point. Two light wrappers show a sub-interval of another curve and
// glue two curves end to end; neither owns the curves it wraps.

#include "Laybook/geo/Point2D.h"

class t_Courbe2D
{
public:
    virtual ~t_Courbe2D() = default;

    // A natural parameter; no kind gives it a meaning of its own: (0, 0).
    virtual t_Point2D X(double t) const;
    // The point at that arc length from the start.
    virtual t_Point2D L(double l) const = 0;
    // The point at the uniform parameter (fraction of the length).
    virtual t_Point2D U(double u) const = 0;
    virtual double Longueur() const = 0;
    // Unit tangent at the uniform parameter, which is read and not changed; (0, 0)
    // for kinds without one.
    virtual t_Point2D Vect_Tangent(double& u);
    virtual bool Contient_Point(t_Point2D const& p, double const& distance) const = 0;
    // -1 for a point off the curve, and for kinds without one.
    virtual double Param_Unif_Point(t_Point2D const& p, double const& distance) const;

    // The largest distance between the two curves at 21 equally spaced parameters.
    double Ecart_Max(t_Courbe2D& autre);

protected:
    t_Courbe2D() = default;
    t_Courbe2D(t_Courbe2D const&) = default;
    t_Courbe2D& operator=(t_Courbe2D const&) = default;
};

// The base curve seen through [Param_Debut, Param_Fin] of its parameter. Length and
// containment are the whole base curve's.
class t_Courbe2D_Image : public t_Courbe2D
{
public:
    t_Courbe2D_Image(t_Courbe2D* courbe, double debut, double fin)
        : Courbe(courbe), Param_Debut(debut), Param_Fin(fin)
    {
    }
    t_Courbe2D_Image(t_Courbe2D_Image const&) = default;
    t_Courbe2D_Image& operator=(t_Courbe2D_Image const&) = default;

    t_Point2D X(double t) const override;
    // The start bound is added to the length as an offset.
    t_Point2D L(double l) const override;
    t_Point2D U(double u) const override;
    double Longueur() const override;
    bool Contient_Point(t_Point2D const& p, double const& distance) const override;

    t_Courbe2D* Courbe;
    double Param_Debut;
    double Param_Fin;
};

// Two curves end to end. The split ratio is the first curve's share of the total
// length, taken once at construction.
class t_Courbe2D_Colle : public t_Courbe2D
{
public:
    t_Courbe2D_Colle(t_Courbe2D* premiere, t_Courbe2D* seconde);
    t_Courbe2D_Colle(t_Courbe2D_Colle const&) = default;
    t_Courbe2D_Colle& operator=(t_Courbe2D_Colle const&) = default;

    // Not supported: (0, 0).
    t_Point2D X(double t) const override;
    t_Point2D L(double l) const override;
    // The join belongs to the second curve.
    t_Point2D U(double u) const override;
    double Longueur() const override;
    bool Contient_Point(t_Point2D const& p, double const& distance) const override;

    double Rapport;
    t_Courbe2D* Premiere;
    t_Courbe2D* Seconde;
};
