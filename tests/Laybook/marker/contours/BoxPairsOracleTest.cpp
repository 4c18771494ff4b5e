// The edge search of a pair test against its oracle, every box of one list tried
// against every box of the other: the same pairs, each once, on lists laid the ways
// that make a search by areas go wrong or go slow (borders shared on a grid, every box
// through one point, long thin boxes across one another, the edges of interleaved
// combs, boxes smaller than the margin they are grown by), small ones tried pair by
// pair and large ones swept.

#include "Laybook/marker/contours/Paires_Boites.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <utility>
#include <vector>

using KivSystem::Boite_Arete;
using KivSystem::Chercher_Paires_De_Boites;

namespace BoxPairsOracle {

using Boites = std::vector<Boite_Arete>;
using Paires = std::vector<std::pair<int, int>>;

Paires chaquePaire(Boites const& a, Boites const& b)
{
    Paires paires;
    for (std::size_t i = 0; i < a.size(); ++i)
        for (std::size_t j = 0; j < b.size(); ++j)
            if (a[i].x0 <= b[j].x1 && b[j].x0 <= a[i].x1 && a[i].y0 <= b[j].y1 && b[j].y0 <= a[i].y1)
                paires.emplace_back(static_cast<int>(i), static_cast<int>(j));
    return paires;
}

Paires trouvees(Boites const& a, Boites const& b)
{
    Paires paires;
    bool const arret = Chercher_Paires_De_Boites(a, b, [&paires](int i, int j) {
        paires.emplace_back(i, j);
        return false;
    });
    EXPECT_FALSE(arret);
    return paires;
}

Boite_Arete boite(double xa, double ya, double xb, double yb, double marge = 0.0)
{
    return {std::min(xa, xb) - marge, std::min(ya, yb) - marge, std::max(xa, xb) + marge, std::max(ya, yb) + marge};
}

// Random boxes of random sizes, some flat or reduced to a point.
Boites auHasard(std::mt19937& g, int n, double etendue, double taille)
{
    std::uniform_real_distribution<double> ou(0.0, etendue);
    std::uniform_real_distribution<double> cote(0.0, taille);
    std::uniform_int_distribution<int> forme(0, 5);
    Boites b;
    for (int k = 0; k < n; ++k) {
        double const x = ou(g);
        double const y = ou(g);
        int const f = forme(g);
        b.push_back({x, y, x + (f == 0 || f == 2 ? 0.0 : cote(g)), y + (f == 1 || f == 2 ? 0.0 : cote(g))});
    }
    return b;
}

// Boxes with corners on a coarse grid: shared borders, shared corners, equal boxes.
Boites surUneGrille(std::mt19937& g, int n, int pas)
{
    std::uniform_int_distribution<int> ou(0, pas);
    std::uniform_int_distribution<int> cote(0, 3);
    Boites b;
    for (int k = 0; k < n; ++k) {
        double const x = ou(g);
        double const y = ou(g);
        b.push_back({x, y, x + cote(g), y + cote(g)});
    }
    return b;
}

// Edges all through one point (a fan, or a star's centre), some only ending on it.
Boites parUnPoint(std::mt19937& g, int n, double cx, double cy)
{
    std::uniform_real_distribution<double> angle(0.0, 6.283185307179586);
    std::uniform_real_distribution<double> longueur(0.0, 5.0);
    std::uniform_int_distribution<int> travers(0, 1);
    Boites b;
    for (int k = 0; k < n; ++k) {
        double const t = angle(g);
        double const l = longueur(g);
        double const depart = travers(g) == 1 ? -l : 0.0;
        b.push_back(
            boite(cx + depart * std::cos(t), cy + depart * std::sin(t), cx + l * std::cos(t), cy + l * std::sin(t)));
    }
    return b;
}

// Long thin boxes, along x in one list and along y in the other: nearly every pair
// crosses, and no box fits in a half of the area.
Boites longuesEtFines(std::mt19937& g, int n, bool enX)
{
    std::uniform_real_distribution<double> travers(0.0, 100.0);
    std::uniform_real_distribution<double> bout(0.0, 10.0);
    Boites b;
    for (int k = 0; k < n; ++k) {
        double const t = travers(g);
        double const debut = bout(g);
        double const fin = 100.0 - bout(g);
        b.push_back(enX ? Boite_Arete{debut, t, fin, t + 0.01} : Boite_Arete{t, debut, t + 0.01, fin});
    }
    return b;
}

// The edges' boxes, grown by a margin, of a comb whose teeth lean at 45 degrees; the
// other comb's teeth lie in its gaps, 0.2 apart.
Boites peigne(int dents, bool dessus, double marge)
{
    double const pas = 2.0 * (0.2 + 0.2 * std::sqrt(2.0));
    double const hauteur = 20.0;
    Boites b;
    for (int k = 0; k < dents; ++k) {
        double const x = k * pas + (dessus ? 0.2 + 0.2 * std::sqrt(2.0) + 0.2 : 0.0);
        double const y = dessus ? 0.2 : 0.0;
        b.push_back(boite(x, y, x + hauteur, y + hauteur, marge));
        b.push_back(boite(x + 0.2, y, x + 0.2 + hauteur, y + hauteur, marge));
        b.push_back(boite(x + hauteur, y + hauteur, x + 0.2 + hauteur, y + hauteur, marge));
        b.push_back(boite(x + 0.2, y, x + pas, y, marge));
    }
    return b;
}

// A round outline whose edges are far shorter than the margin its boxes are grown by.
Boites rondMinuscule(int points, double dx, double marge)
{
    double const pi = 3.14159265358979323846;
    double const rayon = points * marge / 16.0 / (2.0 * pi);
    Boites b;
    for (int k = 0; k < points; ++k) {
        double const t0 = 2.0 * pi * k / points;
        double const t1 = 2.0 * pi * (k + 1) / points;
        b.push_back(boite(10.0 + dx + rayon * std::cos(t0), 10.0 + rayon * std::sin(t0),
                          10.0 + dx + rayon * std::cos(t1), 10.0 + rayon * std::sin(t1), marge));
    }
    return b;
}

struct Cas
{
    char const* nom;
    std::function<std::pair<Boites, Boites>(std::mt19937&)> listes;
};

std::vector<Cas> const& cas()
{
    static std::vector<Cas> const tous{
        {"few random boxes",
         [](std::mt19937& g) { return std::make_pair(auHasard(g, 6, 10, 4), auHasard(g, 9, 10, 4)); }},
        {"one box against many",
         [](std::mt19937& g) { return std::make_pair(auHasard(g, 1, 10, 6), auHasard(g, 900, 10, 1)); }},
        {"many random boxes",
         [](std::mt19937& g) { return std::make_pair(auHasard(g, 700, 100, 6), auHasard(g, 500, 100, 6)); }},
        {"large boxes all meeting",
         [](std::mt19937& g) { return std::make_pair(auHasard(g, 300, 10, 20), auHasard(g, 300, 10, 20)); }},
        {"grid-aligned",
         [](std::mt19937& g) { return std::make_pair(surUneGrille(g, 600, 30), surUneGrille(g, 600, 30)); }},
        {"grid-aligned, crowded",
         [](std::mt19937& g) { return std::make_pair(surUneGrille(g, 500, 4), surUneGrille(g, 400, 4)); }},
        {"all through one point",
         [](std::mt19937& g) { return std::make_pair(parUnPoint(g, 400, 3, -2), parUnPoint(g, 400, 3, -2)); }},
        {"through one point, against a fan elsewhere",
         [](std::mt19937& g) { return std::make_pair(parUnPoint(g, 300, 0, 0), parUnPoint(g, 300, 4, 4)); }},
        {"long and thin, across",
         [](std::mt19937& g) { return std::make_pair(longuesEtFines(g, 300, true), longuesEtFines(g, 300, false)); }},
        {"long and thin, along",
         [](std::mt19937& g) { return std::make_pair(longuesEtFines(g, 300, true), longuesEtFines(g, 300, true)); }},
        {"interleaved combs",
         [](std::mt19937&) { return std::make_pair(peigne(120, false, 1e-5), peigne(120, true, 1e-5)); }},
        {"edges shorter than the margin",
         [](std::mt19937&) { return std::make_pair(rondMinuscule(400, 0.0, 1e-5), rondMinuscule(400, 3e-6, 1e-5)); }},
    };
    return tous;
}

} // namespace BoxPairsOracle

using namespace BoxPairsOracle;

TEST(BoxPairsOracleTest, EveryMeetingPairOnceAsEveryPairFindsThem)
{
    std::mt19937 g(20261218u);
    for (Cas const& c : cas()) {
        SCOPED_TRACE(c.nom);
        for (int tirage = 0; tirage < 3; ++tirage) {
            auto const [a, b] = c.listes(g);
            Paires attendues = chaquePaire(a, b);
            Paires vues = trouvees(a, b);
            // The same order again for the same boxes.
            EXPECT_EQ(trouvees(a, b), vues);
            std::sort(vues.begin(), vues.end());
            EXPECT_EQ(vues, attendues);
            // And from the other side.
            Paires inverses = trouvees(b, a);
            for (auto& p : inverses)
                std::swap(p.first, p.second);
            std::sort(inverses.begin(), inverses.end());
            EXPECT_EQ(inverses, attendues);
        }
    }
}

TEST(BoxPairsOracleTest, StopsAtTheVisitThatAsksIt)
{
    std::mt19937 g(7u);
    for (Cas const& c : cas()) {
        SCOPED_TRACE(c.nom);
        auto const [a, b] = c.listes(g);
        std::size_t const toutes = chaquePaire(a, b).size();
        if (toutes == 0)
            continue;
        for (std::size_t arret : {std::size_t{1}, toutes / 2 + 1, toutes}) {
            std::size_t vues = 0;
            EXPECT_TRUE(Chercher_Paires_De_Boites(a, b, [&](int, int) { return ++vues == arret; }));
            EXPECT_EQ(vues, arret);
        }
    }
}

TEST(BoxPairsOracleTest, BoxesThatAreNotNumbersMeetNothing)
{
    double const nan = std::numeric_limits<double>::quiet_NaN();
    double const inf = std::numeric_limits<double>::infinity();
    std::mt19937 g(3u);
    for (int n : {3, 400}) {
        SCOPED_TRACE(n);
        Boites a = auHasard(g, n, 10, 4);
        Boites b = auHasard(g, n, 10, 4);
        Paires attendues = chaquePaire(a, b);
        // A box reaching to infinity meets every box of the other list.
        a.push_back({-inf, -inf, inf, inf});
        for (std::size_t j = 0; j < b.size(); ++j)
            attendues.emplace_back(static_cast<int>(a.size() - 1), static_cast<int>(j));
        a.push_back({nan, 0.0, 1.0, 1.0});
        a.push_back({0.0, 0.0, 1.0, nan});
        b.push_back({nan, nan, nan, nan});
        b.push_back({0.0, nan, 5.0, 5.0});
        std::sort(attendues.begin(), attendues.end());
        Paires vues = trouvees(a, b);
        std::sort(vues.begin(), vues.end());
        EXPECT_EQ(vues, attendues);
    }
    EXPECT_FALSE(Chercher_Paires_De_Boites({}, {{0, 0, 1, 1}}, [](int, int) { return true; }));
    EXPECT_FALSE(Chercher_Paires_De_Boites({{0, 0, 1, 1}}, {}, [](int, int) { return true; }));
}
