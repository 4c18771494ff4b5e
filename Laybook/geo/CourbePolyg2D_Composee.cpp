/*
 * Treats several polylines as one curve, giving a point's place on the whole as a fraction of the
 * total length. Containment and parameter queries both go through the same search for the first
 * member that holds the point. The total is stored, while members' lengths are read live, so
 * Calc_Longueur must run again after Courbes changes.
 */
#include "Laybook/geo/CourbePolyg2D_Composee.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"

#include <QCoreApplication>

t_CourbePolyg2D_Composee::t_CourbePolyg2D_Composee(QVector<t_Courbe_Polyg> const& courbes) : Courbes(courbes)
{
    Calc_Longueur();
}

double t_CourbePolyg2D_Composee::Calc_Longueur() const
{
    double somme = 0.0;
    for (t_Courbe_Polyg const& courbe : Courbes)
        somme += courbe.Longueur();
    Longueur_Totale = somme;
    return somme;
}

short t_CourbePolyg2D_Composee::Cherche_Ind_Sous_Courbe(t_Point2D const& p, double const& distance) const
{
    for (int k = 0; k < Courbes.size(); ++k) {
        // At a joint shared by two members, the earlier one wins.
        if (Courbes[k].Contient_Point(p, distance))
            return short(k);
    }
    return -1;
}

t_Point2D t_CourbePolyg2D_Composee::X(double) const
{
    KIV_FAIL("Unexpected error.");
}

t_Point2D t_CourbePolyg2D_Composee::L(double) const
{
    KIV_FAIL("Unexpected error.");
}

t_Point2D t_CourbePolyg2D_Composee::U(double) const
{
    KIV_FAIL("Unexpected error.");
}

double t_CourbePolyg2D_Composee::Longueur() const
{
    // As stored: later changes of the members are not seen.
    return Longueur_Totale;
}

bool t_CourbePolyg2D_Composee::Contient_Point(t_Point2D const& p, double const& distance) const
{
    return Cherche_Ind_Sous_Courbe(p, distance) != -1;
}

double t_CourbePolyg2D_Composee::Param_Unif_Point(t_Point2D const& p, double const& distance) const
{
    const short k = Cherche_Ind_Sous_Courbe(p, distance);
    if (k == -1)
        return -1.0;
    // A curve of length 0 has every point at its start.
    if (!(Longueur_Totale > 0.0))
        return 0.0;
    double avant = 0.0;
    for (short i = 0; i < k; ++i)
        avant += Courbes[i].Longueur();
    t_Courbe_Polyg const& membre = Courbes[k];
    // The member's own fraction is turned back into a length before scaling: with members of
    // lengths 2 and 6, a point halfway along the second gives (2 + 6 * 0.5) / 8 = 0.625.
    return (avant + membre.Longueur() * membre.Param_Unif_Point(p, distance)) / Longueur_Totale;
}
