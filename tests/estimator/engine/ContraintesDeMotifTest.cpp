#include "estimator/engine/ContraintesDeMotif.h"

#include "estimator/engine/PolygonePlacement.h"
#include "estimator/engine/PolygoneTransforme.h"

#include "tests/estimator/engine/Formes.h"
#include "tests/estimator/engine/Pieces.h"

#include <gtest/gtest.h>

#include <vector>

using namespace n_Placeur;

namespace {

using Entree = t_ContraintesDeMotif<t_PolygonePlacement>;
using Travail = t_ContraintesDeMotif<t_PolygoneTransforme>;
using PM = Travail::t_PointDeMatch;

static_assert(Entree::s_match_invalide.polygone == nullptr, "constant-initialised");
static_assert(Travail::s_match_invalide.point.x == 0.0, "constant-initialised");

void expectPoint(const t_Point& p, double x, double y, double z = 0.0)
{
    EXPECT_EQ(p.x, x);
    EXPECT_EQ(p.y, y);
    EXPECT_EQ(p.z, z);
}

} // namespace

TEST(ContraintesDeMotif, MatchPointsOrderByPolygonAndCompareBySameness)
{
    const t_PolygonePlacement deux[2] = {t_PolygonePlacement(formes::carre(0, 0, 1)),
        t_PolygonePlacement(formes::carre(0, 0, 1))};
    using P = Entree::t_PointDeMatch;
    const P bas(&deux[0], t_Point(9, 9, 9));
    const P haut(&deux[1], t_Point(0, 0, 0));
    EXPECT_TRUE(bas < haut);
    EXPECT_FALSE(haut < bas);
    EXPECT_FALSE(P(&deux[0], t_Point(1, 0)) < P(&deux[0], t_Point(2, 0)));
    EXPECT_FALSE(P(&deux[0], t_Point(2, 0)) < P(&deux[0], t_Point(1, 0)));

    EXPECT_TRUE(Entree::SontMemes(P(&deux[0], t_Point(1, 2, 3)), P(&deux[0], t_Point(1 + 9e-8, 2 - 9e-8, 3))));
    EXPECT_FALSE(Entree::SontMemes(P(&deux[0], t_Point(1, 2, 3)), P(&deux[0], t_Point(1, 2, 3 + 2e-7))));
    EXPECT_FALSE(Entree::SontMemes(P(&deux[0], t_Point(1, 2, 3)), P(&deux[1], t_Point(1, 2, 3))));

    EXPECT_FALSE(Entree::EstValide(Entree::s_match_invalide));
    EXPECT_FALSE(Entree::EstValide(P(nullptr, t_Point(5e-8, 0, 0))));
    EXPECT_TRUE(Entree::EstValide(P(nullptr, t_Point(1e-6, 0, 0))));
    EXPECT_TRUE(Entree::EstValide(P(&deux[0], t_Point(0, 0, 0))));
}

TEST(ContraintesDeMotif, LinksAreStoredFromBothEnds)
{
    const t_PolygonePlacement p(formes::carre(0, 0, 1));
    const t_PolygonePlacement q(formes::carre(0, 0, 1));
    const t_PolygonePlacement r(formes::carre(0, 0, 1));
    using P = Entree::t_PointDeMatch;
    Entree c;

    c.ajouterContrainte(P(&p, t_Point(1, 0)), P(&p, t_Point(2, 0)));
    EXPECT_TRUE(c.avoirContraintes().empty());
    EXPECT_FALSE(c.aUneContrainte(p));

    c.ajouterContrainte(P(&p, t_Point(1, 0)), P(&q, t_Point(2, 0)));
    EXPECT_EQ(c.avoirContraintes().size(), 2u);
    EXPECT_TRUE(c.aUneContrainte(p));
    EXPECT_TRUE(c.aUneContrainte(q));
    EXPECT_FALSE(c.aUneContrainte(r));

    c.ajouterContrainte(P(&p, t_Point(3, 0)), P(&r, t_Point(4, 0)));
    c.ajouterContrainte(P(&p, t_Point(5, 0)), P(&q, t_Point(6, 0)));
    EXPECT_EQ(c.avoirContraintes().size(), 6u);

    struct Cas
    {
        const t_PolygonePlacement* de;
        const t_PolygonePlacement* vers;
        double x1, x2;
    };
    for (const Cas& cas : std::vector<Cas>{{&p, &q, 1, 2}, {&q, &p, 2, 1}, {&p, &r, 3, 4}, {&r, &p, 4, 3}}) {
        const auto lien = c.avoirContrainte(*cas.de, *cas.vers);
        EXPECT_EQ(lien.first.polygone, cas.de);
        EXPECT_EQ(lien.first.point.x, cas.x1);
        EXPECT_EQ(lien.second.polygone, cas.vers);
        EXPECT_EQ(lien.second.point.x, cas.x2);
    }
    const auto aucun = c.avoirContrainte(r, q);
    EXPECT_FALSE(Entree::EstValide(aucun.first));
    EXPECT_FALSE(Entree::EstValide(aucun.second));

    // One match point per polygon: the first one stays.
    EXPECT_TRUE(c.ajouterPointDeMatch(P(&p, t_Point(7, 0))));
    EXPECT_FALSE(c.ajouterPointDeMatch(P(&p, t_Point(8, 0))));
    ASSERT_EQ(c.avoirPointsDeMatch().size(), 1u);
    EXPECT_EQ(c.avoirPointsDeMatch().begin()->point.x, 7.0);

    // Copies are deep.
    Entree copie(c);
    copie.ajouterContrainte(P(&q, t_Point(1, 1)), P(&r, t_Point(1, 1)));
    EXPECT_EQ(c.avoirContraintes().size(), 6u);
    EXPECT_EQ(copie.avoirContraintes().size(), 8u);
}

TEST(ContraintesDeMotif, PhaseThroughAChainOfLinks)
{
    pieces::Stock stock;
    const t_PolygoneTransforme& t = stock.rectangle(0, 0, 4, 2); // b - c = (-2, -1)
    const t_PolygoneTransforme& placee = stock.rectangle(10, 0, 4, 2); // centre (12, 1)
    const Travail::t_Places places{&placee};

    Travail c;
    c.masque = 3;
    c.ajouterContrainte(PM(&t, t_Point(1, 0.5)), PM(&placee, t_Point(-1, 0)));
    const PM r = c.calculerPointDeMatchCumulatif(Travail::s_match_invalide, PM(&t, t_Point()), places, t_Point());
    EXPECT_EQ(r.polygone, &placee);
    expectPoint(r.point, 2, 0.5);
    // A walk that starts on a placed polygon ends there, with the offset it was given.
    const PM ici = c.calculerPointDeMatchCumulatif(Travail::s_match_invalide, PM(&placee, t_Point(1, 1)), places,
        t_Point(3, 4));
    EXPECT_EQ(ici.polygone, &placee);
    expectPoint(ici.point, 3, 4);

    // x: -2 + (12 - 2) - p.x, y: -1 + (1 - 0.5) - p.y, each brought into one repeat.
    struct Cas
    {
        const char* nom;
        double px, py, rx, ry;
        double x, y;
    };
    for (const Cas& cas : std::vector<Cas>{
             {"both repeats", 0, 0, 5, 2, 3, 1.5},
             {"a multiple of the repeat", 3, 0, 5, 2, 0, 1.5},
             {"negative", 20, 0, 5, 2, 3, 1.5},
             {"no repeat along x", 0, 0, 0, 2, 0, 1.5},
             {"no repeat along y", 0, 0.5, 5, 1e-6, 3, 0},
         }) {
        c.repetition = t_Point(cas.rx, cas.ry);
        t_Point resultat(-7, -7, -7);
        EXPECT_TRUE(c.avoirDifferenceDePhase(t_Point(cas.px, cas.py), t, places, resultat)) << cas.nom;
        EXPECT_EQ(resultat.x, cas.x) << cas.nom;
        EXPECT_EQ(resultat.y, cas.y) << cas.nom;
        EXPECT_EQ(resultat.z, 0.0) << cas.nom;
    }
}

TEST(ContraintesDeMotif, PhaseFromAPiecesOwnMatchPoint)
{
    pieces::Stock stock;
    const t_PolygoneTransforme& t = stock.rectangle(0, 0, 4, 2); // b - c = (-2, -1)
    const t_PolygoneTransforme& autre = stock.rectangle(10, 0, 4, 2);
    const t_PolygoneTransforme& placee = stock.rectangle(20, 0, 4, 2);
    const Travail::t_Places places{&placee};

    Travail c;
    c.masque = 2;
    c.repetition = t_Point(1, 1);
    c.origine = t_Point(1, 3);
    c.marge1 = 100;
    c.marge2 = 0.75;
    t_Point resultat(-7, -7, -7);
    // Nothing constrains anything yet.
    EXPECT_FALSE(c.avoirDifferenceDePhase(t_Point(), t, places, resultat));
    expectPoint(resultat, -7, -7, -7);

    c.ajouterPointDeMatch(PM(&t, t_Point(0.5, 0.25)));
    // Unreduced: (-2 - 0.5 + 1 - 0.5, -1 - 0.25 + 3 - 0.75 - 0.25, 0).
    EXPECT_TRUE(c.avoirDifferenceDePhase(t_Point(0.5, 0.25), t, places, resultat));
    expectPoint(resultat, -2, 0.75);

    Travail sansMotif(c);
    sansMotif.masque = 0;
    resultat = t_Point(-7, -7, -7);
    EXPECT_FALSE(sansMotif.avoirDifferenceDePhase(t_Point(), t, places, resultat));

    // A link from t's centre is never followed, and a link that leads nowhere yet
    // hides t's own match point.
    Travail centre(c);
    centre.ajouterContrainte(PM(&t, t_Point(0, 0)), PM(&placee, t_Point(1, 1)));
    EXPECT_FALSE(centre.avoirDifferenceDePhase(t_Point(), t, places, resultat));
    Travail nulle(c);
    nulle.ajouterContrainte(PM(&t, t_Point(1, 0)), PM(&autre, t_Point(1, 1)));
    EXPECT_FALSE(nulle.avoirDifferenceDePhase(t_Point(), t, places, resultat));
    expectPoint(resultat, -7, -7, -7);
}

TEST(ContraintesDeMotif, WalksEndOnLinksThatRunInCycles)
{
    pieces::Stock stock;
    const t_PolygoneTransforme& t = stock.rectangle(0, 0, 2, 2);
    const t_PolygoneTransforme& b = stock.rectangle(5, 0, 2, 2);
    const t_PolygoneTransforme& c = stock.rectangle(10, 0, 2, 2);
    const t_PolygoneTransforme& a = stock.rectangle(15, 0, 2, 2);
    const PM depart(&t, t_Point());

    // Two pieces joined by two links at different points, neither placed.
    Travail deuxLiens;
    deuxLiens.masque = 3;
    deuxLiens.repetition = t_Point(5, 5);
    deuxLiens.ajouterContrainte(PM(&t, t_Point(1, 0)), PM(&b, t_Point(0, 1)));
    deuxLiens.ajouterContrainte(PM(&t, t_Point(2, 0)), PM(&b, t_Point(0, 2)));
    EXPECT_FALSE(Travail::EstValide(deuxLiens.calculerPointDeMatchCumulatif(
        Travail::s_match_invalide, depart, {}, t_Point())));
    t_Point resultat;
    EXPECT_FALSE(deuxLiens.avoirDifferenceDePhase(t_Point(), t, {}, resultat));

    // A cycle t - b - c - t, then a placed piece linked to c.
    Travail cycle;
    cycle.ajouterContrainte(PM(&t, t_Point(1, 0)), PM(&b, t_Point(0, 1)));
    cycle.ajouterContrainte(PM(&b, t_Point(2, 0)), PM(&c, t_Point(0, 0.5)));
    cycle.ajouterContrainte(PM(&c, t_Point(1, 1)), PM(&t, t_Point(0, 2)));
    EXPECT_FALSE(Travail::EstValide(cycle.calculerPointDeMatchCumulatif(
        Travail::s_match_invalide, depart, {&a}, t_Point())));
    cycle.ajouterContrainte(PM(&c, t_Point(3, 0)), PM(&a, t_Point(0.5, 0.5)));
    // t -> b -> c (round to t and given up there) -> a:
    // (3, 0) + ((2, 0) + ((1, 0) - (0, 1)) - (0, 0.5)) - (0.5, 0.5).
    const PM r = cycle.calculerPointDeMatchCumulatif(Travail::s_match_invalide, depart, {&a}, t_Point());
    EXPECT_EQ(r.polygone, &a);
    expectPoint(r.point, 5.5, -2);
}

TEST(ContraintesDeMotif, AWalkThroughOnePieceTwiceKeepsItsOffset)
{
    pieces::Stock stock;
    const t_PolygoneTransforme& t = stock.rectangle(0, 0, 2, 2);
    const t_PolygoneTransforme& b = stock.rectangle(5, 0, 2, 2);
    const t_PolygoneTransforme& c = stock.rectangle(10, 0, 2, 2);
    const t_PolygoneTransforme& d = stock.rectangle(15, 0, 2, 2);
    const t_PolygoneTransforme& a = stock.rectangle(20, 0, 2, 2);

    // t -> b (at b1) -> c -> d -> b (at b2, where no link leaves again) -> a.
    Travail liens;
    liens.ajouterContrainte(PM(&t, t_Point(1, 0)), PM(&b, t_Point(0, 0.5)));
    liens.ajouterContrainte(PM(&b, t_Point(2, 1)), PM(&c, t_Point(0, 0.5)));
    liens.ajouterContrainte(PM(&c, t_Point(1, 0)), PM(&d, t_Point(0, 1)));
    liens.ajouterContrainte(PM(&d, t_Point(0.5, 0.5)), PM(&b, t_Point(2, 1)));
    liens.ajouterContrainte(PM(&b, t_Point(3, 0)), PM(&a, t_Point(0.25, 0.25)));

    const PM r = liens.calculerPointDeMatchCumulatif(Travail::s_match_invalide, PM(&t, t_Point()), {&a}, t_Point());
    EXPECT_EQ(r.polygone, &a);
    // Through c and d, not straight from b to a, which would give (3.75, -0.75).
    expectPoint(r.point, 5.25, -1.75);
}
