/*
 * Checks how links between match points on polygons are stored, and how a walk along them to a
 * placed polygon sums an offset that then becomes a pattern phase. The tests add links with
 * ajouterContrainte, then compare calculerPointDeMatchCumulatif and avoirDifferenceDePhase with
 * values worked out by hand or with MarcheLitterale, a plain recursive walk. Links and places hold
 * addresses of polygons, so the polygons are created first and must outlive them. The order of
 * adding links matters, because the walk keeps the first route that reaches a placed polygon.
 */
#include "estimator/engine/ContraintesDeMotif.h"

#include "estimator/engine/PolygonePlacement.h"
#include "estimator/engine/PolygoneTransforme.h"

#include "tests/estimator/engine/Formes.h"
#include "tests/estimator/engine/Morceaux.h"

#include "estimator/engine/Calcul.h"

#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <vector>

using namespace n_Placeur;

namespace {

using ContraintesPlacement = t_ContraintesDeMotif<t_PolygonePlacement>;
using Travail = t_ContraintesDeMotif<t_PolygoneTransforme>;
using PM = Travail::t_PointDeMatch;

// These compile only if s_match_invalide is a constant expression, so its value cannot depend on
// the order in which static objects are initialised at run time.
static_assert(ContraintesPlacement::s_match_invalide.polygone == nullptr, "constant-initialised");
static_assert(Travail::s_match_invalide.point.x == 0.0, "constant-initialised");

// The plain recursive walk, cut by the pair rule and by nothing else: the oracle for
// small link graphs.
struct MarcheLitterale
{
    using P = ContraintesPlacement::t_PointDeMatch;

    // Goes depth first: de is the end just left, vers the end just reached, decalage the offset
    // summed so far. The result is the first placed polygon met, with the offset on arrival, or
    // s_match_invalide when no route from here leads to one.
    P marcher(P const& de, P const& vers, t_Point const& decalage)
    {
        // Tested before the count and the pair rule: a placed polygon ends the walk even if it has
        // further links, and appels leaves such arrivals out.
        if (places.count(vers.polygone) != 0)
            return P(vers.polygone, decalage);
        ++appels;
        // A pair of ends still open on the current route may not be opened again, which bounds the
        // depth by the number of distinct pairs and so ends cycles. A pair already popped may be
        // tried again on another route, so one dead end can be explored many times.
        for (auto const& ouvert : chemin)
            if (ouvert.first.polygone == de.polygone && ouvert.second.polygone == vers.polygone
                && ouvert.first.point.x == de.point.x && ouvert.first.point.y == de.point.y
                && ouvert.second.point.x == vers.point.x && ouvert.second.point.y == vers.point.y)
                return ContraintesPlacement::s_match_invalide;
        chemin.emplace_back(de, vers);
        P trouve = ContraintesPlacement::s_match_invalide;
        const auto suite = liens.equal_range(vers.polygone);
        for (auto lien = suite.first; lien != suite.second; ++lien) {
            P const& k = lien->first;
            P const& v = lien->second;
            // Skips the link straight back to de and the links that leave from the point of
            // arrival, within 1e-7. The tests start at the origin of the first polygon, so links
            // attached to that origin cannot be used for the first step.
            if (ContraintesPlacement::SontMemes(v, de) || t_Calcul::estPointsEgaux(k.point, vers.point, 1e-7))
                continue;
            // Arriving with offset (1, -1), leaving at (2, 0) and landing at (0, 0.5) gives (3,
            // -1.5).
            const P r = marcher(k, v, k.point + decalage - v.point);
            if (ContraintesPlacement::EstValide(r)) {
                trouve = r;
                break;
            }
        }
        // Runs after a success as well as a failure, so the caller finds chemin as it left it.
        chemin.pop_back();
        return trouve;
    }

    // Links and places are held by reference, so both must outlive the walker.
    ContraintesPlacement::t_Liens const& liens;
    ContraintesPlacement::t_Places const& places;
    std::vector<std::pair<P, P>> chemin;
    // Includes the calls refused by the pair rule and is not reset by marcher, so a separate count
    // needs a new object.
    std::size_t appels = 0;
};

// Compares exactly, without a tolerance, so the expected values must be representable sums such as
// halves and quarters.
void expectPoint(t_Point const& p, double x, double y, double z = 0.0)
{
    EXPECT_EQ(p.x, x);
    EXPECT_EQ(p.y, y);
    EXPECT_EQ(p.z, z);
}

} // namespace

TEST(ContraintesDeMotif, MatchPointsOrderByPolygonAndCompareBySameness)
{
    // Being in one array fixes the order of the addresses: deux[0] comes before deux[1], so bas <
    // haut holds although bas has the larger coordinates.
    const t_PolygonePlacement deux[2]
        = {t_PolygonePlacement(formes::carre(0, 0, 1)), t_PolygonePlacement(formes::carre(0, 0, 1))};
    using P = ContraintesPlacement::t_PointDeMatch;
    const P bas(&deux[0], t_Point(9, 9, 9));
    const P haut(&deux[1], t_Point(0, 0, 0));
    EXPECT_TRUE(bas < haut);
    EXPECT_FALSE(haut < bas);
    // Neither point is less than the other, so points on one polygon are equivalent as keys,
    // whatever their coordinates. This is what lets a lookup by polygon gather the links that
    // leave it.
    EXPECT_FALSE(P(&deux[0], t_Point(1, 0)) < P(&deux[0], t_Point(2, 0)));
    EXPECT_FALSE(P(&deux[0], t_Point(2, 0)) < P(&deux[0], t_Point(1, 0)));

    // The tolerance applies to each coordinate: 9e-8 off in x and y still counts as the same
    // point, 2e-7 off in z does not.
    EXPECT_TRUE(
        ContraintesPlacement::SontMemes(P(&deux[0], t_Point(1, 2, 3)), P(&deux[0], t_Point(1 + 9e-8, 2 - 9e-8, 3))));
    EXPECT_FALSE(ContraintesPlacement::SontMemes(P(&deux[0], t_Point(1, 2, 3)), P(&deux[0], t_Point(1, 2, 3 + 2e-7))));
    EXPECT_FALSE(ContraintesPlacement::SontMemes(P(&deux[0], t_Point(1, 2, 3)), P(&deux[1], t_Point(1, 2, 3))));

    EXPECT_FALSE(ContraintesPlacement::EstValide(ContraintesPlacement::s_match_invalide));
    // A null polygon alone does not make a match point invalid; its point must also be at the
    // origin within the tolerance. Hence 5e-8 is invalid and 1e-6 is valid.
    EXPECT_FALSE(ContraintesPlacement::EstValide(P(nullptr, t_Point(5e-8, 0, 0))));
    EXPECT_TRUE(ContraintesPlacement::EstValide(P(nullptr, t_Point(1e-6, 0, 0))));
    EXPECT_TRUE(ContraintesPlacement::EstValide(P(&deux[0], t_Point(0, 0, 0))));
}

TEST(ContraintesDeMotif, LinksAreStoredFromBothEnds)
{
    const t_PolygonePlacement p(formes::carre(0, 0, 1));
    const t_PolygonePlacement q(formes::carre(0, 0, 1));
    const t_PolygonePlacement r(formes::carre(0, 0, 1));
    using P = ContraintesPlacement::t_PointDeMatch;
    ContraintesPlacement c;

    // A link with both ends on the same polygon is dropped, whatever the points.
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
    // Three accepted links at two entries each, one per end; the link from p to itself adds
    // nothing.
    EXPECT_EQ(c.avoirContraintes().size(), 6u);

    struct Cas
    {
        t_PolygonePlacement const* de;
        t_PolygonePlacement const* vers;
        double x1, x2;
    };
    // p and q are joined twice, at 1-2 and at 5-6. The lookup returns the link added first, with
    // its ends in the order asked for, so q to p gives 2 then 1.
    for (Cas const& cas : std::vector<Cas>{{&p, &q, 1, 2}, {&q, &p, 2, 1}, {&p, &r, 3, 4}, {&r, &p, 4, 3}}) {
        const auto lien = c.avoirContrainte(*cas.de, *cas.vers);
        EXPECT_EQ(lien.first.polygone, cas.de);
        EXPECT_EQ(lien.first.point.x, cas.x1);
        EXPECT_EQ(lien.second.polygone, cas.vers);
        EXPECT_EQ(lien.second.point.x, cas.x2);
    }
    // r and q are both linked to p but not to each other: the lookup finds direct links and does
    // not go through a third polygon.
    const auto aucun = c.avoirContrainte(r, q);
    EXPECT_FALSE(ContraintesPlacement::EstValide(aucun.first));
    EXPECT_FALSE(ContraintesPlacement::EstValide(aucun.second));

    // One match point per polygon: the first one stays.
    EXPECT_TRUE(c.ajouterPointDeMatch(P(&p, t_Point(7, 0))));
    EXPECT_FALSE(c.ajouterPointDeMatch(P(&p, t_Point(8, 0))));
    ASSERT_EQ(c.avoirPointsDeMatch().size(), 1u);
    EXPECT_EQ(c.avoirPointsDeMatch().begin()->point.x, 7.0);

    // Copies are deep.
    ContraintesPlacement copie(c);
    copie.ajouterContrainte(P(&q, t_Point(1, 1)), P(&r, t_Point(1, 1)));
    EXPECT_EQ(c.avoirContraintes().size(), 6u);
    EXPECT_EQ(copie.avoirContraintes().size(), 8u);
}

TEST(ContraintesDeMotif, PhaseThroughAChainOfLinks)
{
    pieces::Stock stock;
    t_PolygoneTransforme const& t = stock.rectangle(0, 0, 4, 2);       // b - c = (-2, -1)
    t_PolygoneTransforme const& placee = stock.rectangle(10, 0, 4, 2); // centre (12, 1)
    const Travail::t_Places places{&placee};

    Travail c;
    c.masque = 3;
    c.ajouterContrainte(PM(&t, t_Point(1, 0.5)), PM(&placee, t_Point(-1, 0)));
    // The start offset is zero, so one step gives (1, 0.5) - (-1, 0) = (2, 0.5), which the phase
    // below subtracts from the centre of placee.
    const PM r = c.calculerPointDeMatchCumulatif(Travail::s_match_invalide, PM(&t, t_Point()), places, t_Point());
    EXPECT_EQ(r.polygone, &placee);
    expectPoint(r.point, 2, 0.5);
    // A walk that starts on a placed polygon ends there, with the offset it was given.
    const PM ici
        = c.calculerPointDeMatchCumulatif(Travail::s_match_invalide, PM(&placee, t_Point(1, 1)), places, t_Point(3, 4));
    EXPECT_EQ(ici.polygone, &placee);
    expectPoint(ici.point, 3, 4);

    // x: -2 + (12 - 2) - p.x, y: -1 + (1 - 0.5) - p.y, each brought into one repeat.
    struct Cas
    {
        char const* nom;
        double px, py, rx, ry;
        double x, y;
    };
    // Before reduction the first row is (8, -0.5): 8 modulo 5 is 3, and -0.5 is raised by 2 to
    // 1.5. In the third row 8 - 20 = -12 also comes to 3, so results stay non-negative. A repeat
    // of 0 or 1e-6 counts as no repeat and gives 0 on that axis.
    for (Cas const& cas : std::vector<Cas>{
             {"both repeats", 0, 0, 5, 2, 3, 1.5},
             {"a multiple of the repeat", 3, 0, 5, 2, 0, 1.5},
             {"negative", 20, 0, 5, 2, 3, 1.5},
             {"no repeat along x", 0, 0, 0, 2, 0, 1.5},
             {"no repeat along y", 0, 0.5, 5, 1e-6, 3, 0},
         }) {
        c.repetition = t_Point(cas.rx, cas.ry);
        // No row expects -7, so a coordinate left unwritten would show, z included.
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
    t_PolygoneTransforme const& t = stock.rectangle(0, 0, 4, 2); // b - c = (-2, -1)
    t_PolygoneTransforme const& autre = stock.rectangle(10, 0, 4, 2);
    t_PolygoneTransforme const& placee = stock.rectangle(20, 0, 4, 2);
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
    // A call that returns false leaves resultat as it was.
    expectPoint(resultat, -7, -7, -7);

    c.ajouterPointDeMatch(PM(&t, t_Point(0.5, 0.25)));
    // Unreduced: (-2 - 0.5 + 1 - 0.5, -1 - 0.25 + 3 - 0.75 - 0.25, 0).
    EXPECT_TRUE(c.avoirDifferenceDePhase(t_Point(0.5, 0.25), t, places, resultat));
    // x stays at -2 although its repeat is 1, since masque is 2 here and not 3 as in the test
    // above. Of the two margins marge2 enters the y sum, while the 100 in marge1 leaves no trace.
    expectPoint(resultat, -2, 0.75);

    // The match point of t is copied along, so the zero masque is what makes this call fail.
    Travail sansMotif(c);
    sansMotif.masque = 0;
    resultat = t_Point(-7, -7, -7);
    EXPECT_FALSE(sansMotif.avoirDifferenceDePhase(t_Point(), t, places, resultat));

    // A link from t's centre is never followed, and a link that leads nowhere yet
    // hides t's own match point.
    Travail centre(c);
    // The walk starts at the centre of t, the point (0, 0), and may not leave from its point of
    // arrival. The link still counts as a constraint on t, so there is no fallback to the match
    // point.
    centre.ajouterContrainte(PM(&t, t_Point(0, 0)), PM(&placee, t_Point(1, 1)));
    EXPECT_FALSE(centre.avoirDifferenceDePhase(t_Point(), t, places, resultat));
    Travail nulle(c);
    // autre is neither placed nor linked any further, so the walk ends there without an answer.
    nulle.ajouterContrainte(PM(&t, t_Point(1, 0)), PM(&autre, t_Point(1, 1)));
    EXPECT_FALSE(nulle.avoirDifferenceDePhase(t_Point(), t, places, resultat));
    expectPoint(resultat, -7, -7, -7);
}

TEST(ContraintesDeMotif, WalksEndOnLinksThatRunInCycles)
{
    pieces::Stock stock;
    t_PolygoneTransforme const& t = stock.rectangle(0, 0, 2, 2);
    t_PolygoneTransforme const& b = stock.rectangle(5, 0, 2, 2);
    t_PolygoneTransforme const& c = stock.rectangle(10, 0, 2, 2);
    t_PolygoneTransforme const& a = stock.rectangle(15, 0, 2, 2);
    const PM depart(&t, t_Point());

    // Two pieces joined by two links at different points, neither placed.
    Travail deuxLiens;
    // With a masque and a repeat set, the false result further down comes from the walk and not
    // from a missing pattern.
    deuxLiens.masque = 3;
    deuxLiens.repetition = t_Point(5, 5);
    // The walk goes from t at (1, 0) to b, back by the second link to t at (2, 0), and then meets
    // the first pair still open, which stops it.
    deuxLiens.ajouterContrainte(PM(&t, t_Point(1, 0)), PM(&b, t_Point(0, 1)));
    deuxLiens.ajouterContrainte(PM(&t, t_Point(2, 0)), PM(&b, t_Point(0, 2)));
    EXPECT_FALSE(
        Travail::EstValide(deuxLiens.calculerPointDeMatchCumulatif(Travail::s_match_invalide, depart, {}, t_Point())));
    t_Point resultat;
    EXPECT_FALSE(deuxLiens.avoirDifferenceDePhase(t_Point(), t, {}, resultat));

    // A cycle t - b - c - t, then a placed piece linked to c.
    Travail cycle;
    cycle.ajouterContrainte(PM(&t, t_Point(1, 0)), PM(&b, t_Point(0, 1)));
    cycle.ajouterContrainte(PM(&b, t_Point(2, 0)), PM(&c, t_Point(0, 0.5)));
    cycle.ajouterContrainte(PM(&c, t_Point(1, 1)), PM(&t, t_Point(0, 2)));
    EXPECT_FALSE(
        Travail::EstValide(cycle.calculerPointDeMatchCumulatif(Travail::s_match_invalide, depart, {&a}, t_Point())));
    // t also has a direct link to c, through the entry stored for its other end, and that route
    // would give (1.5, 0.5). The link to b was added first and wins, so reordering these calls
    // changes the expected point.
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
    t_PolygoneTransforme const& t = stock.rectangle(0, 0, 2, 2);
    t_PolygoneTransforme const& b = stock.rectangle(5, 0, 2, 2);
    t_PolygoneTransforme const& c = stock.rectangle(10, 0, 2, 2);
    t_PolygoneTransforme const& d = stock.rectangle(15, 0, 2, 2);
    t_PolygoneTransforme const& a = stock.rectangle(20, 0, 2, 2);

    // t -> b (at b1) -> c -> d -> b (at b2, where no link leaves again) -> a.
    Travail liens;
    liens.ajouterContrainte(PM(&t, t_Point(1, 0)), PM(&b, t_Point(0, 0.5)));
    liens.ajouterContrainte(PM(&b, t_Point(2, 1)), PM(&c, t_Point(0, 0.5)));
    liens.ajouterContrainte(PM(&c, t_Point(1, 0)), PM(&d, t_Point(0, 1)));
    liens.ajouterContrainte(PM(&d, t_Point(0.5, 0.5)), PM(&b, t_Point(2, 1)));
    liens.ajouterContrainte(PM(&b, t_Point(3, 0)), PM(&a, t_Point(0.25, 0.25)));

    // The offset is (1, -0.5) at b, (3, 0) at c, (4, -1) at d and (2.5, -1.5) back at b; then (3,
    // 0) - (0.25, 0.25) is added. Marking polygons as visited would forbid the second arrival at b
    // and lose this route.
    const PM r = liens.calculerPointDeMatchCumulatif(Travail::s_match_invalide, PM(&t, t_Point()), {&a}, t_Point());
    EXPECT_EQ(r.polygone, &a);
    // Through c and d, not straight from b to a, which would give (3.75, -0.75).
    expectPoint(r.point, 5.25, -1.75);
}

// Walks that go round long enough are done again on the graph of their steps; on
// small random link graphs both give what the plain walk gives, to the last bit.
TEST(ContraintesDeMotif, PrunedWalksFindWhatThePlainWalkFinds)
{
    // The seed is fixed, so a failing case, named by its number in the assertions, comes up again
    // on the next run.
    std::mt19937 alea(7);
    // With five points shared by all the links, several links often leave a polygon from the same
    // point. (0, 0) is included so that some links of the start piece are skipped at the first
    // step.
    const std::vector<t_Point> points = {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {2, 0.5}};
    using P = ContraintesPlacement::t_PointDeMatch;
    int longues = 0;
    int trouvees = 0;
    for (int cas = 0; cas < 3000; ++cas) {
        std::deque<t_PolygonePlacement> polygones;
        const int n = 2 + static_cast<int>(alea() % 4);
        for (int i = 0; i < n; ++i)
            polygones.emplace_back(formes::carre(0, 0, 1));
        // Links among the pieces first; every other case then one more link, the
        // last in every order, to a placed piece, so that the walk meets the cycles
        // before it.
        ContraintesPlacement c;
        ContraintesPlacement::t_Places places;
        const bool versPlacee = cas % 2 == 0;
        // In even cases the last polygon is kept out of the random links. With n = 2 this leaves
        // one free polygon, whose links to itself are dropped, so the link to the placed piece is
        // the only one stored.
        const int libres = versPlacee ? n - 1 : n;
        const auto point = [&alea, &points] { return points[alea() % points.size()]; };
        const int liens = 2 + static_cast<int>(alea() % 6);
        for (int l = 0; l < liens; ++l) {
            const auto i = alea() % static_cast<unsigned>(libres);
            const auto j = alea() % static_cast<unsigned>(libres);
            c.ajouterContrainte(P(&polygones[i], point()), P(&polygones[j], point()));
        }
        if (versPlacee) {
            c.ajouterContrainte(P(&polygones[alea() % static_cast<unsigned>(libres)], point()),
                                P(&polygones[static_cast<std::size_t>(n - 1)], point()));
            places.insert(&polygones[static_cast<std::size_t>(n - 1)]);
        } else {
            // Starts at 1 because the walk departs from polygones[0]; if that were placed, the
            // walk would end at once.
            for (int i = 1; i < n; ++i)
                if (alea() % 4 == 0)
                    places.insert(&polygones[static_cast<std::size_t>(i)]);
        }

        const P depart(&polygones[0], t_Point());
        // A new walker for each case, so that appels counts this walk alone.
        MarcheLitterale oracle{c.avoirContraintes(), places, {}};
        const P attendu = oracle.marcher(ContraintesPlacement::s_match_invalide, depart, t_Point());
        const P obtenu
            = c.calculerPointDeMatchCumulatif(ContraintesPlacement::s_match_invalide, depart, places, t_Point());
        ASSERT_EQ(obtenu.polygone, attendu.polygone) << cas;
        ASSERT_EQ(obtenu.point.x, attendu.point.x) << cas;
        ASSERT_EQ(obtenu.point.y, attendu.point.y) << cas;
        ASSERT_EQ(obtenu.point.z, attendu.point.z) << cas;
        // The links are counted from both ends: 6 links make 12 entries, and the walk is long from
        // 41 calls on.
        longues += oracle.appels > 2 * c.avoirContraintes().size() + 16 ? 1 : 0;
        trouvees += ContraintesPlacement::EstValide(attendu) ? 1 : 0;
    }

    // Enough of both kinds of walk, and of both answers, to tell them apart.
    EXPECT_GT(longues, 50);
    // Of 3000 walks, more than 300 must reach a placed piece and, by the next check, more than 300
    // must fail.
    EXPECT_GT(trouvees, 300);
    EXPECT_LT(trouvees, 2700);
}

TEST(ContraintesDeMotif, ALongWalkBeforeThePlacedPieceFindsWhatThePlainWalkFinds)
{
    // The start piece s is linked at one point to a knot of pieces joined twice in
    // all their orientations, and at the same point to a placed piece. A walk back
    // from the knot arrives at s on that point and may not leave by it: the knot
    // leads nowhere, and the plain walk tries all of it before the placed piece.
    std::deque<t_PolygonePlacement> polygones;
    for (int i = 0; i < 8; ++i)
        polygones.emplace_back(formes::carre(0, 0, 1));
    t_PolygonePlacement const* s = &polygones[0];
    t_PolygonePlacement const* placee = &polygones[7];
    using P = ContraintesPlacement::t_PointDeMatch;
    ContraintesPlacement c;
    c.ajouterContrainte(P(s, t_Point(1, 1)), P(&polygones[1], t_Point(3, 3)));
    for (std::size_t i = 1; i <= 3; ++i)
        for (std::size_t j = 4; j <= 6; ++j)
            for (double k : {1.0, 2.0}) {
                // The links of a piece for one k share one point, so a walk that arrives on k = 1
                // must leave on k = 2, and the reverse. Each arrival still leaves three pieces to
                // choose from, which makes the plain walk long.
                c.ajouterContrainte(P(&polygones[i], t_Point(k, 0.5 * static_cast<double>(i))),
                                    P(&polygones[j], t_Point(k, 0.25 * static_cast<double>(j))));
            }
    // Added last, so that the walk from s goes into the knot first; placed before the knot, this
    // link would end the walk in one step.
    c.ajouterContrainte(P(s, t_Point(1, 1)), P(placee, t_Point(0.5, 0.25)));

    const ContraintesPlacement::t_Places places{placee};
    MarcheLitterale oracle{c.avoirContraintes(), places, {}};
    const P attendu = oracle.marcher(ContraintesPlacement::s_match_invalide, P(s, t_Point()), t_Point());
    // There are 20 links, so 40 entries and a bound of 96 calls. Without this check a smaller knot
    // could pass without a long walk being tested.
    ASSERT_GT(oracle.appels, 2 * c.avoirContraintes().size() + 16);
    EXPECT_EQ(attendu.polygone, placee);
    // (1, 1) - (0.5, 0.25): the failed tour of the knot leaves nothing behind in the offset.
    expectPoint(attendu.point, 0.5, 0.75);

    const P r
        = c.calculerPointDeMatchCumulatif(ContraintesPlacement::s_match_invalide, P(s, t_Point()), places, t_Point());
    EXPECT_EQ(r.polygone, placee);
    expectPoint(r.point, 0.5, 0.75);
}

TEST(ContraintesDeMotif, TwoPiecesJoinedTwiceInManyOrientationsAnswerAtOnce)
{
    // Every orientation of one piece linked to every orientation of the other at two
    // points, as the working record of two pieces joined by two links holds them.
    std::deque<t_PolygonePlacement> a;
    std::deque<t_PolygonePlacement> b;
    for (int i = 0; i < 8; ++i) {
        a.emplace_back(formes::carre(0, 0, 1));
        b.emplace_back(formes::carre(0, 0, 1));
    }
    using P = ContraintesPlacement::t_PointDeMatch;
    ContraintesPlacement c;
    // Makes 128 links, or 256 entries. Each arrival leaves eight pieces to go on to, so trying
    // every route as MarcheLitterale does would be far too slow, and the oracle is not run here.
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j) {
            c.ajouterContrainte(P(&a[i], t_Point(1, i)), P(&b[j], t_Point(1, j)));
            c.ajouterContrainte(P(&a[i], t_Point(2, i)), P(&b[j], t_Point(2, j)));
        }
    // With nothing placed no route can succeed, so the search has to be exhausted before it
    // answers.
    EXPECT_FALSE(ContraintesPlacement::EstValide(
        c.calculerPointDeMatchCumulatif(ContraintesPlacement::s_match_invalide, P(&a[0], t_Point()), {}, t_Point())));
    const P r = c.calculerPointDeMatchCumulatif(ContraintesPlacement::s_match_invalide, P(&a[0], t_Point()), {&b[7]},
                                                t_Point());
    // The polygon alone is checked; the offset would depend on which of the many routes comes
    // first.
    EXPECT_EQ(r.polygone, &b[7]);
}
