// The abstract curve's own answers, the image of a parameter interval and the glued
// curve: which curve each call is forwarded to, with which parameter.

#include "Laybook/geo/Courbe2D.h"

#include "Laybook/geo/Courbe_Polyg.h"
#include "tests/Laybook/geo/CourbeTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using CourbeTest::isAt;

namespace {

// A curve that reports what it was asked: U(u) answers (Id, u), L(l) answers
// (Id, l), X(t) answers (t, Id), and each call is logged.
class Sonde : public t_Courbe2D
{
public:
    Sonde(double id, double longueur) : Id(id), Longueur_(longueur) {}

    t_Point2D X(double t) const override
    {
        Appels.push_back(t);
        return t_Point2D(t, Id);
    }
    t_Point2D L(double l) const override
    {
        Appels.push_back(l);
        return t_Point2D(Id, l);
    }
    t_Point2D U(double u) const override
    {
        Appels.push_back(u);
        return t_Point2D(Id, u);
    }
    double Longueur() const override { return Longueur_; }
    bool Contient_Point(t_Point2D const&, double const&) const override
    {
        ++Contient_Demandes;
        return Contient;
    }

    double Id;
    double Longueur_;
    bool Contient = false;
    mutable int Contient_Demandes = 0;
    mutable std::vector<double> Appels;
};

TEST(Courbe2D, BaseAnswersOfAKindWithoutItsOwn)
{
    // The probe leaves the tangent and the parameter of a point to the base.
    Sonde c(1, 5);
    double u = 0.3;
    EXPECT_TRUE(isAt(c.Vect_Tangent(u), t_Point2D(0, 0)));
    EXPECT_EQ(u, 0.3);
    EXPECT_EQ(c.Param_Unif_Point(t_Point2D(1, 0.3), 1.0), -1.0);

    // The polyline keeps the base X.
    t_Courbe_Polyg ligne(t_Point2D(1, 1), t_Point2D(4, 5));
    EXPECT_TRUE(isAt(ligne.X(0.5), t_Point2D(0, 0)));
}

TEST(Courbe2D, GluedCurveSplitsTheParameterAtTheFixedRatio)
{
    Sonde premiere(1, 1);
    Sonde seconde(2, 3);
    const t_Courbe2D_Colle colle(&premiere, &seconde);
    EXPECT_EQ(colle.Rapport, 0.25);

    struct Row
    {
        double u;
        t_Point2D attendu;
    };
    // The join belongs to the second curve, at its start.
    const Row rows[] = {{0.0, {1, 0}}, {0.1, {1, 0.4}}, {0.2499, {1, 0.9996}},
                        {0.25, {2, 0}}, {0.625, {2, 0.5}}, {1.0, {2, 1}}};
    const t_Courbe2D_Colle copie(colle);
    t_Courbe2D_Colle affectee(&seconde, &premiere);
    affectee = colle;
    for (Row const& r : rows) {
        SCOPED_TRACE(r.u);
        EXPECT_TRUE(isAt(colle.U(r.u), r.attendu, 1e-12));
        EXPECT_TRUE(isAt(copie.U(r.u), r.attendu, 1e-12));
        EXPECT_TRUE(isAt(affectee.U(r.u), r.attendu, 1e-12));
    }

    // The length is asked anew; the ratio is not.
    seconde.Longueur_ = 9;
    EXPECT_EQ(colle.Longueur(), 10.0);
    EXPECT_TRUE(isAt(colle.U(0.1), t_Point2D(1, 0.4)));

    EXPECT_TRUE(isAt(colle.X(0.5), t_Point2D(0, 0)));
    EXPECT_TRUE(isAt(colle.L(0.5), t_Point2D(0, 0)));
    EXPECT_EQ(colle.Param_Unif_Point(t_Point2D(1, 0.4), 1.0), -1.0);
}

TEST(Courbe2D, GluedContainmentAsksTheSecondOnlyWhenTheFirstSaysNo)
{
    Sonde premiere(1, 1);
    Sonde seconde(2, 1);
    const t_Courbe2D_Colle colle(&premiere, &seconde);

    premiere.Contient = true;
    EXPECT_TRUE(colle.Contient_Point(t_Point2D(0, 0), 0.1));
    EXPECT_EQ(seconde.Contient_Demandes, 0);

    premiere.Contient = false;
    seconde.Contient = true;
    EXPECT_TRUE(colle.Contient_Point(t_Point2D(0, 0), 0.1));
    seconde.Contient = false;
    EXPECT_FALSE(colle.Contient_Point(t_Point2D(0, 0), 0.1));
    EXPECT_EQ(seconde.Contient_Demandes, 2);
}

TEST(Courbe2D, GluedCurvesOfLengthZeroPassOnNoInvalidParameter)
{
    struct Row
    {
        char const* name;
        double l1;
        double l2;
        double u;
        double rapport;
        t_Point2D attendu;
    };
    const Row rows[] = {
        // 0 / 0: everything goes to the second curve.
        {"both empty, start", 0, 0, 0.0, 0.0, {2, 0}},
        {"both empty, middle", 0, 0, 0.3, 0.0, {2, 0.3}},
        {"both empty, end", 0, 0, 1.0, 0.0, {2, 1}},
        // Ratio 1: the second curve's share is empty; at u = 1 its start.
        {"second empty, middle", 2, 0, 0.5, 1.0, {1, 0.5}},
        {"second empty, end", 2, 0, 1.0, 1.0, {2, 0}},
        {"first empty", 0, 2, 0.5, 0.0, {2, 0.5}},
    };
    for (Row const& r : rows) {
        SCOPED_TRACE(r.name);
        Sonde premiere(1, r.l1);
        Sonde seconde(2, r.l2);
        const t_Courbe2D_Colle colle(&premiere, &seconde);
        EXPECT_EQ(colle.Rapport, r.rapport);
        EXPECT_TRUE(isAt(colle.U(r.u), r.attendu));
        for (double a : premiere.Appels)
            EXPECT_TRUE(std::isfinite(a));
        for (double a : seconde.Appels)
            EXPECT_TRUE(std::isfinite(a));
    }
}

TEST(Courbe2D, ImageMapsTheParameterAndKeepsTheWholeBaseCurve)
{
    Sonde base(7, 20);
    t_Courbe2D_Image image(&base, 0.5, 1.0);

    EXPECT_TRUE(isAt(image.U(0), t_Point2D(7, 0.5)));
    EXPECT_TRUE(isAt(image.U(0.5), t_Point2D(7, 0.75)));
    EXPECT_TRUE(isAt(image.U(1), t_Point2D(7, 1.0)));
    EXPECT_TRUE(isAt(image.X(0.5), t_Point2D(0.75, 7)));
    // The start bound is added to the length as it stands.
    EXPECT_TRUE(isAt(image.L(3), t_Point2D(7, 3.5)));
    EXPECT_EQ(image.Longueur(), 20.0);

    base.Contient = true;
    EXPECT_TRUE(image.Contient_Point(t_Point2D(0, 0), 0.1));
    base.Contient = false;
    EXPECT_FALSE(image.Contient_Point(t_Point2D(0, 0), 0.1));

    double u = 0.5;
    EXPECT_TRUE(isAt(image.Vect_Tangent(u), t_Point2D(0, 0)));
    EXPECT_EQ(image.Param_Unif_Point(t_Point2D(7, 0.75), 1.0), -1.0);

    // An image over a real polyline: the parameter interval, but the whole length
    // and containment.
    t_Courbe_Polyg ligne(t_Point2D(0, 0), t_Point2D(10, 0));
    const t_Courbe2D_Image moitie(&ligne, 0.5, 1.0);
    EXPECT_TRUE(isAt(moitie.U(0), t_Point2D(5, 0)));
    EXPECT_EQ(moitie.Longueur(), 10.0);
    EXPECT_TRUE(moitie.Contient_Point(t_Point2D(1, 0), 0.001));

    t_Courbe2D_Image copie(moitie);
    EXPECT_TRUE(isAt(copie.U(0.5), t_Point2D(7.5, 0)));
    t_Courbe2D_Image affectee(&base, 0, 0);
    affectee = moitie;
    EXPECT_EQ(affectee.Courbe, &ligne);
    EXPECT_EQ(affectee.Param_Debut, 0.5);
    EXPECT_EQ(affectee.Param_Fin, 1.0);
}

TEST(Courbe2D, EcartMaxComparesTwentyOneSamples)
{
    t_Courbe_Polyg a(t_Point2D(0, 0), t_Point2D(10, 0));
    t_Courbe_Polyg parallele(t_Point2D(0, 1), t_Point2D(10, 1));
    // Apart only at the end: the last sample is u = 1.
    t_Courbe_Polyg ouverte(t_Point2D(0, 0), t_Point2D(10, 2));
    EXPECT_EQ(a.Ecart_Max(a), 0.0);
    EXPECT_NEAR(a.Ecart_Max(parallele), 1.0, 1e-12);
    EXPECT_NEAR(a.Ecart_Max(ouverte), 2.0, 1e-12);
    EXPECT_NEAR(ouverte.Ecart_Max(a), 2.0, 1e-12);
}

} // namespace
