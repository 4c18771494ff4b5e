// The bounded walks along an outline's contour: the list of its vectors and the
// search that stops at the first vector passing a test, on sound rings, on a chain
// with a null link and on a ring that never comes back to its first vector.

#include "Laybook/pattern/outlines/Parcours_Contour.h"

#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "tests/Laybook/PatternFixtures.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

using LaybookTest::PatternFixture;
using Points = std::vector<t_Point_KIV*>;

namespace {

// The first vector found and how many vectors the test saw.
struct Recherche
{
    t_Point_KIV* trouve = nullptr;
    int vus = 0;
};

Recherche chercher(Gabarit_Objet const* g, t_Point_KIV const* cible)
{
    Recherche r;
    r.trouve = Premier_Vecteur_Contour_Tel_Que(g, [&](t_Point_KIV const* v) {
        ++r.vus;
        return v == cible;
    });
    return r;
}

} // namespace

TEST(ContourWalk, SearchStopsAtTheFirstVectorThatPasses)
{
    PatternFixture f;
    Gabarit_Objet* g = f.outline({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    Points const v = PatternFixture::ring(g);
    t_Point_KIV* etranger = f.loosePoint(5, 5);
    struct Row
    {
        char const* name;
        t_Point_KIV const* cible;
        t_Point_KIV* trouve;
        int vus;
    };
    Row const rows[] = {
        {"the first vector", v[0], v[0], 1},
        {"the third vector", v[2], v[2], 3},
        {"a vector on no contour", etranger, nullptr, 4},
    };
    for (Row const& r : rows) {
        Recherche const resultat = chercher(g, r.cible);
        EXPECT_EQ(resultat.trouve, r.trouve) << r.name;
        EXPECT_EQ(resultat.vus, r.vus) << r.name;
    }
    EXPECT_EQ(Vecteurs_Contour_En_Ordre(g), v);

    Gabarit_Objet* vide = f.outline({});
    EXPECT_EQ(chercher(vide, v[0]).vus, 0);
    EXPECT_TRUE(Vecteurs_Contour_En_Ordre(vide).empty());
}

TEST(ContourWalk, BrokenLinksEndTheWalk)
{
    PatternFixture f;
    Gabarit_Objet* chaine = f.outline({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    Points const c = PatternFixture::ring(chaine);
    c[2]->Vecteur_Suivant = nullptr;
    EXPECT_EQ(Vecteurs_Contour_En_Ordre(chaine), (Points{c[0], c[1], c[2]})) << "a null link";
    EXPECT_EQ(chercher(chaine, c[3]).vus, 3);

    // The last vector links back to the second: the walk would turn round c[1] to
    // c[2] for ever, and stops after as many vectors as a contour may hold.
    Gabarit_Objet* boucle = f.outline({{0, 0}, {10, 0}, {10, 10}});
    Points const b = PatternFixture::ring(boucle);
    b[2]->Vecteur_Suivant = b[1];
    EXPECT_EQ(Vecteurs_Contour_En_Ordre(boucle).size(), std::size_t(k_Max_Vecteurs_Contour));
    Recherche const r = chercher(boucle, f.loosePoint(5, 5));
    EXPECT_EQ(r.trouve, nullptr);
    EXPECT_EQ(r.vus, k_Max_Vecteurs_Contour);
}
