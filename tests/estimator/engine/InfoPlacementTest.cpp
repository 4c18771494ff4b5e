/*
 * Checks how a placement result gathers placed polygons into sections with a running length and
 * surface, and how a placement configuration is built and copied. The result tests add rectangles
 * from a local stock, then compare section sizes, rightmost extent and summed area with values
 * worked out by hand. A result keeps pointers to the polygons, so the stock is declared first and
 * outlives it. The configuration test passes match constraints from a motif to the caller's
 * configuration and on to the engine's, changes the first two and expects the third to stay as it
 * was.
 */
#include "estimator/engine/InfoPlacement.h"
#include "estimator/engine/ConfigurationDePlacement.h"
#include "estimator/engine/PolygonePlacement.h"

#include "tests/estimator/engine/Formes.h"
#include "tests/estimator/engine/Morceaux.h"

#include <gtest/gtest.h>

#include <type_traits>
#include <vector>

using namespace n_Placeur;

namespace {

using Config = t_ConfigurationDePlacement;
using MotifPlacement = t_ContraintesDeMotif<t_PolygonePlacement>;

// Lists the number of polygons in each section, in order, so that one comparison checks both how
// many sections there are and how they are filled.
std::vector<std::size_t> taillesSections(t_InfoPlacement const& info)
{
    std::vector<std::size_t> tailles;
    for (auto const& s : info.avoirSections())
        tailles.push_back(s.size());
    return tailles;
}

} // namespace

static_assert(!std::is_default_constructible_v<Config>, "the engine builds its configuration from explicit zeros");
// Pinned as numbers, so that renumbering the types stops the build.
static_assert(Config::MeilleurePasse == 0 && Config::PirePasse == 1 && Config::RechercheTemporisee == 2
                  && Config::PasseEtRecherche == 3,
              "placement type codes");

TEST(InfoPlacement, PolygonsGoToTheLastSection)
{
    pieces::Stock stock;
    t_PolygoneTransforme& a = stock.rectangle(0, 0, 4, 2);
    // a is still used after this second call, so the stock must keep earlier rectangles in place
    // as it grows.
    t_PolygoneTransforme& b = stock.rectangle(6, 0, 1, 3);

    t_InfoPlacement info;
    // A new result has no section at all, rather than one empty section; the first polygon added
    // opens one.
    EXPECT_TRUE(info.avoirSections().empty());
    EXPECT_EQ(info.avoirLongueur(), 0.0);
    EXPECT_EQ(info.avoirSurface(), 0.0);

    const t_Matrice4x4 m(t_Point(1, 2));
    info.ajouterPolygonePlace({&a, m});
    // The braces make a list holding the single value 1, not a vector of one zero.
    EXPECT_EQ(taillesSections(info), std::vector<std::size_t>{1});
    info.ajouterPolygonePlace({&b, t_Matrice4x4()});
    EXPECT_EQ(taillesSections(info), std::vector<std::size_t>{2});
    EXPECT_EQ(info.avoirSections()[0][0].first, &a);
    EXPECT_EQ(info.avoirSections()[0][0].second.avoirTranslation().y, 2.0);
    // The length is the farthest right edge, 6 + 1 = 7; the surface is the sum of the areas, 4 x 2
    // + 1 x 3 = 11.
    EXPECT_EQ(info.avoirLongueur(), 7.0);
    EXPECT_EQ(info.avoirSurface(), 11.0);

    // The length was taken when the polygon was added; moving it later changes nothing.
    b.appliquerTranslation(t_Point(100, 0));
    EXPECT_EQ(info.avoirLongueur(), 7.0);
    // A polygon left of the length does not shorten it.
    info.ajouterPolygonePlace({&a, m});
    EXPECT_EQ(info.avoirLongueur(), 7.0);
    // The same polygon added again counts again: 11 + 8 = 19.
    EXPECT_EQ(info.avoirSurface(), 19.0);

    const t_InfoPlacement copie(info);
    EXPECT_EQ(&info.initialiser(), &info);
    EXPECT_TRUE(info.avoirSections().empty());
    EXPECT_EQ(info.avoirLongueur(), 0.0);
    EXPECT_EQ(info.avoirSurface(), 0.0);
    EXPECT_EQ(taillesSections(copie), std::vector<std::size_t>{3});
    // a was stored with a translation of (1, 2) but not moved by it: its right edge is still at 4.
    EXPECT_EQ(a.avoirRectangleEnglobant().avoirDroite(), 4.0);
}

TEST(InfoPlacement, SectionsAreAppendedInOrder)
{
    pieces::Stock stock;
    t_InfoPlacement un;
    un.ajouterPolygonePlace({&stock.rectangle(0, 0, 5, 1), t_Matrice4x4()});

    t_InfoPlacement partA;
    partA.ajouterPolygonePlace({&stock.rectangle(0, 0, 3, 2), t_Matrice4x4()});
    t_InfoPlacement partB;
    partB.ajouterPolygonePlace({&stock.rectangle(0, 0, 9, 1), t_Matrice4x4()});
    partB.ajouterPolygonePlace({&stock.rectangle(0, 0, 1, 1), t_Matrice4x4()});
    t_InfoPlacement deux;
    deux.ajouterSection(partA);
    deux.ajouterSection(partB);
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(taillesSections(deux), (std::vector<std::size_t>{1, 2}));

    un.ajouterSection(deux);
    // The appended sections stay separate: the first 1 is un's own, the 1 and 2 come from deux.
    // The length becomes the larger of 5 and 9, not their sum.
    EXPECT_EQ(taillesSections(un), (std::vector<std::size_t>{1, 1, 2}));
    EXPECT_EQ(un.avoirLongueur(), 9.0);
    EXPECT_EQ(un.avoirSurface(), 5.0 + 6.0 + 9.0 + 1.0);

    // An empty result adds nothing.
    un.ajouterSection(t_InfoPlacement());
    EXPECT_EQ(taillesSections(un), (std::vector<std::size_t>{1, 1, 2}));
    EXPECT_EQ(un.avoirLongueur(), 9.0);
    EXPECT_EQ(un.avoirSurface(), 21.0);

    // A result appended to itself doubles.
    deux.ajouterSection(deux);
    // The sections read are those of the list being extended, so the append must neither run on
    // into what it adds nor read through references that the growth has invalidated.
    EXPECT_EQ(taillesSections(deux), (std::vector<std::size_t>{1, 2, 1, 2}));
    EXPECT_EQ(deux.avoirSurface(), 32.0);
    EXPECT_EQ(deux.avoirLongueur(), 9.0);

    // A later polygon joins the last section.
    deux.ajouterPolygonePlace({&stock.rectangle(0, 0, 1, 1), t_Matrice4x4()});
    EXPECT_EQ(taillesSections(deux), (std::vector<std::size_t>{1, 2, 1, 3}));
}

TEST(ExceptionPlacement, CarriesItsCode)
{
    try {
        throw t_ExceptionPlacement(2);
    } catch (t_ExceptionPlacement const& e) {
        EXPECT_EQ(e.code, 2);
    }
}

TEST(ConfigurationDePlacement, CopiesAreDeepAndSelfAssignmentIsHarmless)
{
    const t_PolygonePlacement p(formes::carre(0, 0, 1));
    // Same shape as p but another object, so the constraint links two distinct polygons.
    const t_PolygonePlacement q(formes::carre(0, 0, 1));
    MotifPlacement motif;
    motif.repetition = t_Point(5, 0);
    motif.origine = t_Point(1, 0);
    motif.marge1 = 0.5;
    motif.marge2 = 0.25;
    motif.masque = 2;
    motif.ajouterContrainte(MotifPlacement::t_PointDeMatch(&p, t_Point(1, 0)),
                            MotifPlacement::t_PointDeMatch(&q, t_Point(2, 0)));
    motif.ajouterPointDeMatch(MotifPlacement::t_PointDeMatch(&p, t_Point(3, 0)));

    Config config(Config::RechercheTemporisee, 150, 60, true, -1.5, motif, t_Point(2, 3));
    EXPECT_EQ(config.type, Config::RechercheTemporisee);
    EXPECT_EQ(config.largeur, 150.0);
    EXPECT_EQ(config.tempsLimite, 60.0);
    EXPECT_TRUE(config.sectionsSeparees);
    EXPECT_EQ(config.decalage, -1.5);
    EXPECT_EQ(config.pointEcart.y, 3.0);
    // A single call to ajouterContrainte gives two entries.
    EXPECT_EQ(config.contraintesMotif.avoirContraintes().size(), 2u);

    // The engine's own starts from zeros and takes the caller's by assignment.
    Config moteur(Config::MeilleurePasse, 0, 0, false, 0, MotifPlacement(), t_Point());
    moteur = config;
    motif.ajouterContrainte(MotifPlacement::t_PointDeMatch(&q, t_Point(5, 0)),
                            MotifPlacement::t_PointDeMatch(&p, t_Point(6, 0)));
    // Both sources have now changed since the assignment; if moteur shared storage with either,
    // its counts of 2 constraints and 1 match point would move.
    config.contraintesMotif.ajouterPointDeMatch(MotifPlacement::t_PointDeMatch(&q, t_Point(4, 0)));
    EXPECT_EQ(moteur.type, Config::RechercheTemporisee);
    EXPECT_EQ(moteur.largeur, 150.0);
    EXPECT_EQ(moteur.contraintesMotif.masque, 2);
    EXPECT_EQ(moteur.contraintesMotif.marge1, 0.5);
    EXPECT_EQ(moteur.contraintesMotif.marge2, 0.25);
    EXPECT_EQ(moteur.contraintesMotif.repetition.x, 5.0);
    EXPECT_EQ(moteur.contraintesMotif.avoirContraintes().size(), 2u);
    EXPECT_EQ(moteur.contraintesMotif.avoirPointsDeMatch().size(), 1u);

    // An assignment that released its own contents before copying would lose the constraints here.
    // The reference keeps the self-assignment out of sight of compilers that warn about it.
    Config& meme = moteur;
    moteur = meme;
    EXPECT_EQ(moteur.contraintesMotif.avoirContraintes().size(), 2u);
    EXPECT_EQ(moteur.contraintesMotif.avoirPointsDeMatch().size(), 1u);
    // 2.0 is the abscissa given with q, the second of the pair.
    EXPECT_EQ(moteur.contraintesMotif.avoirContrainte(p, q).second.point.x, 2.0);
    EXPECT_EQ(moteur.decalage, -1.5);
}
