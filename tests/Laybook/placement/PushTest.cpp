// Free moves of a working-list polygon along an axis, pushing along a path through
// the neighbour tables, unsticking a polygon sideways, the neighbourhood of a polygon
// that sticks out, and the processor-time limit that ends the pushing.

#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/objects/PolygoneTable.h"
#include "Laybook/placement/Compaction.h"
#include "Laybook/placement/Poussees.h"
#include "Laybook/placement/Tranches.h"
#include "Laybook/support/HorlogeProcesseur.h"
#include "tests/Laybook/marker/objects/PolygoneFixture.h"
#include "tests/Laybook/placement/PlacementOracle.h"
#include "tests/support/HorlogePasAPas.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace KivSystem;
using PolygoneTest::kMarge;
using PolygoneTest::polygone;

namespace {

struct BoitePoussee
{
    double x, y, w, h;
};

// A working list of counter-clockwise rectangles with both neighbour tables.
class Travail
{
public:
    explicit Travail(std::vector<BoitePoussee> const& boites)
    {
        for (BoitePoussee const& b : boites)
            liste.append(polygone(b.x, b.y, b.w, b.h));
        verticaux = voisins(true);
        lateraux = voisins(false);
    }
    ~Travail()
    {
        Detruire_Liste_De_Tranches(&verticaux);
        Detruire_Liste_De_Tranches(&lateraux);
        for (CDbPolygone* p : liste)
            delete p;
    }
    Travail(Travail const&) = delete;
    Travail& operator=(Travail const&) = delete;

    CDbPolygone* operator[](int i) const { return liste.at(i); }
    // The lowest Y of the outline itself; the rectangle carries a margin.
    double bas(int i) const
    {
        double y = 1e300;
        for (PolygoneTest::XY const& p : PolygoneTest::points(liste.at(i)->Get_Liste_Dernier_Contour()))
            y = std::min(y, p.second);
        return y;
    }
    double gauche(int i) const
    {
        double x = 1e300;
        for (PolygoneTest::XY const& p : PolygoneTest::points(liste.at(i)->Get_Liste_Dernier_Contour()))
            x = std::min(x, p.first);
        return x;
    }

    CDbPolygoneTable liste;
    Liste_De_Tranches_Data* verticaux = nullptr;
    Liste_De_Tranches_Data* lateraux = nullptr;

private:
    Liste_De_Tranches_Data* voisins(bool inX)
    {
        Liste_De_Tranches_Data* t = Nouvelle_Liste_De_N_Tranches(0);
        for (CDbPolygone* p : liste) {
            auto* l = new CDbPolygoneTable();
            short err = 0;
            Detection_Voisins_Poly(&liste, p, inX, l, &err);
            t->Ajoute_Tranche(l);
        }
        return t;
    }
};

Rect_Reel const kRegion(-10, 1000, 5000, -1000);

class Push : public PolygoneTest::Fixture
{
protected:
    Push()
    {
        CDbMarkerShareGlobales::instance()->setMaCancellation(0);
        Redemarrer_kTimerTimeout();
    }
};

TEST_F(Push, NeighboursMeetInXOrInYAndComeSorted)
{
    Travail t({{0, 20, 10, 5}, {0, 0, 10, 5}, {10, 8, 10, 5}, {30, 0, 10, 5}});
    // Vertical neighbours of the first: X intervals touching count, sorted by bottom.
    EXPECT_EQ(*t.verticaux->Get_Tranche(0), (QVector<CDbPolygone*>{t[1], t[2]}));
    // Lateral neighbours of the second: the one at Y 0 only.
    EXPECT_EQ(*t.lateraux->Get_Tranche(1), (QVector<CDbPolygone*>{t[3]}));
    CDbPolygoneTable gauche;
    CDbPolygoneTable droite;
    short err = -1;
    Les_Voisins_Gauche_Poly(&t.liste, t[2], &gauche, &err);
    Les_Voisins_Droite_Poly(&t.liste, t[2], &droite, &err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(gauche, (QVector<CDbPolygone*>{t[0], t[1]}));
    EXPECT_EQ(droite, (QVector<CDbPolygone*>{t[3]}));
}

TEST_F(Push, FreeMoveTowardsABound)
{
    struct Row
    {
        char const* nom;
        std::vector<BoitePoussee> boites; // the first moves
        short direction;
        bool rectangles;
        double attenduX, attenduY;
        bool bloque;
        short proche;
    };
    std::vector<Row> const rows = {
        {"on the lower edge", {{0, 0, 10, 5}}, 3, false, 0, 0, true, 0},
        {"10 above another", {{0, 15, 10, 5}, {0, 0, 10, 5}}, 3, false, 0, -(10 - kMarge), false, 2},
        {"the closer of two obstacles",
         {{0, 30, 10, 5}, {0, 0, 10, 5}, {5, 20, 10, 5}},
         3,
         false,
         0,
         -(5 - kMarge),
         false,
         3},
        {"down to the bound", {{0, 15, 10, 5}, {20, 0, 10, 5}}, 3, false, 0, -(15 - kMarge), false, 0},
        {"rectangles", {{0, 15, 10, 5}, {0, 0, 10, 5}}, 3, true, 0, -(10 - 2 * kMarge - kMarge), false, 2},
        {"overlapping an obstacle in the sweep",
         {{0, 15, 10, 5}, {5, 18, 10, 5}, {0, 0, 10, 5}},
         3,
         false,
         0,
         0,
         true,
         0},
        {"left", {{30, 0, 10, 5}, {5, 2, 10, 5}}, 1, false, -(15 - kMarge), 0, false, 2},
        {"up to the bound", {{0, 0, 10, 5}}, 4, false, 0, 0, true, 0},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.nom);
        Travail t(row.boites);
        Rect_Reel bound = t[0]->Rect_Englobant;
        bound.Bas = -kMarge;
        bound.Gauche = -kMarge;
        CDbMarkPointObject v;
        bool bloque = !row.bloque;
        short proche = -1;
        short err = -1;
        Distance_Poly_Liste_Polys(&t.liste, t[0], row.rectangles, row.direction, bound, &err, &v, &bloque, &proche);
        EXPECT_EQ(err, 0);
        EXPECT_NEAR(v.x, row.attenduX, 1e-9);
        EXPECT_NEAR(v.y, row.attenduY, 1e-9);
        EXPECT_EQ(bloque, row.bloque);
        EXPECT_EQ(proche, row.proche);
    }
}

TEST_F(Push, AColumnPushedDownFollowsAlongThePath)
{
    Travail t({{0, 0, 10, 5}, {0, 8, 10, 5}, {0, 20, 10, 5}});
    CDbPolygoneTable bouges;
    short err = -1;
    Pousser_Polys_Et_Voisins_Selon_Parcours(kRegion, &t.liste, &t.liste, t.verticaux, 3, 5000, nullptr, 150, 100,
                                            &bouges, &err);
    EXPECT_EQ(err, 0);
    EXPECT_NEAR(t.bas(0), 0, 1e-12);
    EXPECT_NEAR(t.bas(1), 5.00006, 1e-9);
    EXPECT_NEAR(t.bas(2), 10.00012, 1e-9);
    EXPECT_EQ(bouges.size(), 2);
}

TEST_F(Push, ARowPushedLeftAndOutsideTheRegionStays)
{
    Travail t({{20, 0, 10, 5}, {40, 2, 10, 5}, {70, 0, 10, 5}});
    CDbPolygoneTable bouges;
    short err = -1;
    Rect_Reel const region(-10, 1000, 60, -1000);
    Pousser_Polys_Et_Voisins_Selon_Parcours(region, &t.liste, &t.liste, t.lateraux, 1, 5000, nullptr, 150, 100, &bouges,
                                            &err);
    EXPECT_EQ(err, 0);
    EXPECT_NEAR(t.gauche(0), kMarge, 1e-9);
    EXPECT_NEAR(t.gauche(1), 10.00012, 1e-9);
    EXPECT_NEAR(t.gauche(2), 70, 1e-12);
}

TEST_F(Push, APolygonOutsideTheWorkingListIsRefused)
{
    Travail t({{0, 10, 10, 5}});
    std::unique_ptr<CDbPolygone> dehors(polygone(20, 10, 10, 5));
    CDbPolygoneTable aPousser;
    aPousser.append(dehors.get());
    CDbPolygoneTable bouges;
    short err = 0;
    KivTest::expectThrow<AssertionError>(
        [&] {
            Pousser_Polys_Et_Voisins_Selon_Parcours(kRegion, &t.liste, &aPousser, t.verticaux, 3, 5000, nullptr, 150,
                                                    100, &bouges, &err);
        },
        "Invalid Operation");
}

TEST_F(Push, TheTimeLimitSkipsTheRemainingPolygons)
{
    std::vector<std::clock_t> lectures{0, 60000000, 61000000};
    size_t k = 0;
    t_Horloge_Processeur precedente
        = Fixer_Horloge_Processeur([&] { return lectures.at(std::min(k++, lectures.size() - 1)); });
    Redemarrer_kTimerTimeout();
    Travail t({{0, 10, 10, 5}, {20, 10, 10, 5}, {40, 10, 10, 5}});
    CDbPolygoneTable bouges;
    short err = -1;
    Pousser_Polys_Et_Voisins_Selon_Parcours(kRegion, &t.liste, &t.liste, t.verticaux, 3, 5000, nullptr, 150, 100,
                                            &bouges, &err);
    Fixer_Horloge_Processeur(precedente);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(CDbMarkerShareGlobales::instance()->getMaCancellation(), 1);
    EXPECT_NEAR(t.bas(0), kMarge, 1e-9);
    EXPECT_NEAR(t.bas(1), 10, 1e-12);
    EXPECT_NEAR(t.bas(2), 10, 1e-12);
    EXPECT_EQ(bouges.size(), 1);
}

TEST_F(Push, UnstickingSlidesToTheBestColumnOrPutsThePolygonBack)
{
    struct Row
    {
        char const* nom;
        std::vector<BoitePoussee> boites; // the first is unstuck
        double gauche, bas;
        bool bouge;
    };
    // Contours that touch count as overlapping and block every move, so the polygon
    // rests just above its obstacle. Runs beyond 100 are capped at 12 here, so ten
    // steps of 1.2: the ninth clears the obstacle's right side and the tenth drops no
    // further.
    std::vector<Row> const rows = {
        {"drops beside the obstacle", {{0, 10.00005, 10, 10}, {0, 0, 10, 10}}, 10.8, kMarge, true},
        {"no column lets it drop", {{0, 10.00005, 10, 10}, {0, 0, 40, 10}}, 0, 10.00005, false},
        {"drops where it stands", {{0, 15, 10, 10}, {0, 0, 10, 10}}, 0, 10 + kMarge, true},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.nom);
        CDbMarkerShareGlobales::instance()->setMoveMaxCoupDroite(12);
        Travail t(row.boites);
        CDbPolygoneTable bouges;
        short err = -1;
        bool bouge = false;
        Decoller_Et_Pousser_Poly_Et_Voisins(kRegion, &t.liste, t[0], t.verticaux, t.verticaux->Get_Tranche(0), &bouges,
                                            nullptr, 150, 100, &err, &bouge);
        EXPECT_EQ(err, 0);
        EXPECT_NEAR(t.gauche(0), row.gauche, 1e-6);
        EXPECT_NEAR(t.bas(0), row.bas, 1e-6);
        EXPECT_EQ(bouge, row.bouge);
    }
}

TEST_F(Push, TheNeighbourhoodOfAPolygonStickingOutComesDownWithIt)
{
    struct Row
    {
        double largeur;
        double basMilieu, basHaut;
    };
    // The top one rides down once with the one pushed under it, not twice; at a
    // width it no longer sticks out above, nothing moves.
    for (Row const& row : std::vector<Row>{{25, 5.00006, 10.00012}, {28, 10, 18}}) {
        SCOPED_TRACE(row.largeur);
        Travail t({{0, 0, 10, 5}, {0, 10, 10, 5}, {0, 18, 10, 10}});
        short err = -1;
        Pousser_Polys_Et_Voisins_En_Bas(kRegion, &t.liste, t.verticaux, t.lateraux, t[2], row.largeur, 100, &err);
        EXPECT_EQ(err, 0);
        EXPECT_NEAR(t.bas(0), 0, 1e-9);
        EXPECT_NEAR(t.bas(1), row.basMilieu, 1e-9);
        EXPECT_NEAR(t.bas(2), row.basHaut, 1e-9);
    }
}

// A polygon sticking out above a width of 10 rests on a column of two with room
// under it, and on a full column or on nothing more: the two below it come down,
// it comes with them only as far as nothing else holds it up, and no pair ends
// overlapping.
TEST_F(Push, APolygonStickingOutComesDownOnlyAsFarAsItIsFree)
{
    struct Row
    {
        char const* nom;
        BoitePoussee auDessus;
        std::vector<BoitePoussee> autres;
        double basAuDessus;
    };
    BoitePoussee const colonne[] = {{0, 2, 4, 2}, {0, 4.001, 4, 1.999}};
    std::vector<Row> const rows = {
        {"over the column alone", {0, 6.001, 4, 6}, {}, 2 + 1.999 + 3 * kMarge},
        {"over the column and a full one beside it", {0, 6.001, 10, 6}, {{6, 0, 4, 6}}, 6 + kMarge},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.nom);
        std::vector<BoitePoussee> boites(std::begin(colonne), std::end(colonne));
        boites.insert(boites.end(), row.autres.begin(), row.autres.end());
        boites.push_back(row.auDessus);
        Travail t(boites);
        std::vector<CDbPolygone*> const polys(t.liste.begin(), t.liste.end());
        int const haut = t.liste.size() - 1;
        short err = -1;
        Pousser_Polys_Et_Voisins_En_Bas(kRegion, &t.liste, t.verticaux, t.lateraux, t[haut], 10, 100, &err);
        EXPECT_EQ(err, 0);
        EXPECT_NEAR(t.bas(0), kMarge, 1e-9);
        EXPECT_NEAR(t.bas(1), 2 + 2 * kMarge, 1e-9);
        EXPECT_NEAR(t.bas(haut), row.basAuDessus, 1e-9);
        PlacementOracle::Constat const constat = PlacementOracle::examiner(polys, 1000);
        EXPECT_TRUE(constat.chevauchements.empty()) << constat.texte();
    }
}

TEST_F(Push, FollowingTheObstaclesStopsAfterTwoIdenticalStepsThatMoveNothing)
{
    // One second of processor time per reading: a loop that never stalled would run
    // until the limit cancels it, some sixty readings later.
    KivTest::Horloge horloge(1000000);
    t_Horloge_Processeur precedente = Fixer_Horloge_Processeur(horloge);
    Redemarrer_kTimerTimeout();
    long const avant = horloge.appels();
    // Sticking out above a width of 20, over the corner of an obstacle, with no
    // lateral neighbour to push aside.
    Travail t({{10, 15, 10, 10}, {0, 0, 12, 10}});
    short err = -1;
    Liberer_Obstacles_Et_Pousser_En_Bas(kRegion, &t.liste, t.verticaux, t.lateraux, t[0], 20, 100, &err);
    long const lectures = horloge.appels() - avant;
    Fixer_Horloge_Processeur(precedente);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(lectures, 2);
    EXPECT_EQ(CDbMarkerShareGlobales::instance()->getMaCancellation(), 0);
    EXPECT_NEAR(t.bas(0), 15, 1e-12);
    EXPECT_NEAR(t.gauche(0), 10, 1e-12);
    EXPECT_NEAR(t.bas(1), 0, 1e-12);
}

} // namespace
