// The cap calculation: the walk over the folded contour and what ends it, the
// symmetric cap it installs (straight and curved), the jump over another dart's cap,
// the cut, the flattening over a nest, and the contours that a sound walk must
// refuse without changing anything. Most caps stand on a small ring walked forward:
//
//   V_Autre (4, 0), cap vector (2, -1), V_Ferme (0, 0), then the contour the walk
//   folds across the axis x = 0 (through V_Ferme and (0, 10)),
//
// with the cap vector put on the base centre (2, 0), as a dart puts it; the bisector
// of the base is then x = 2.

#include "Laybook/pattern/darts/Capucin.h"

#include "Laybook/geo/Point2D.h"
#include "Laybook/pattern/darts/Pince_Contour.h"
#include "Laybook/pattern/grading/Gradation.h"
#include "Laybook/pattern/grading/Gradation_Vecteur.h"
#include "Laybook/pattern/outlines/Courbe_Objet.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/pleats/Pli.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "tests/Laybook/IrregularGrading.h"
#include "tests/Laybook/LaybookTestSupport.h"
#include "tests/Laybook/pattern/darts/ContourDartFixture.h"
#include "tests/Laybook/pattern/darts/DartFixture.h"
#include "tests/Laybook/pattern/darts/PlanePoints.h"
#include "tests/Laybook/pattern/darts/ReshapedOutline.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

using namespace LaybookTest;

namespace {

// A bare cap on a ring whose first three vectors are V_Autre, the cap vector and
// V_Ferme, walked forward; the axis point lies off the ring.
// An outline whose contour is a ring through new points of the fixture.
Gabarit_Objet* ringOutline(PatternFixture& pattern, std::vector<t_Point2D> const& positions)
{
    Gabarit_Objet* gabarit = pattern.outline({});
    std::vector<t_Point_KIV*> anneau;
    for (t_Point2D const& p : positions)
        anneau.push_back(pattern.loosePoint(p.x, p.y));
    std::size_t const n = anneau.size();
    for (std::size_t i = 0; i < n; ++i) {
        anneau[i]->Vecteur_Suivant = anneau[(i + 1) % n];
        anneau[i]->Vecteur_Precedent = anneau[(i + n - 1) % n];
    }
    gabarit->Premier_Vecteur = anneau.front();
    return gabarit;
}

struct CapRing
{
    explicit CapRing(std::vector<t_Point2D> const& positions, bool centred = true)
        : gabarit(ringOutline(pattern, positions)),
          ring(PatternFixture::ring(gabarit)),
          axis(pattern.loosePoint(0, 10)),
          books(pattern, gabarit)
    {
        cap.Gabarit = gabarit;
        cap.V_Autre = ring[0];
        cap.V_Capucin = ring[1];
        cap.V_Ferme = ring[2];
        cap.V_Axe = axis;
        if (centred)
            cap.Mettre_Capucin_Au_Centre();
    }

    // The vectors from V_Autre forward to V_Ferme, both included.
    std::vector<t_Point_KIV*> stretch() const
    {
        std::vector<t_Point_KIV*> v;
        for (t_Point_KIV* p = cap.V_Autre; p != nullptr && v.size() < 100; p = p->Vecteur_Suivant) {
            v.push_back(p);
            if (p == cap.V_Ferme)
                break;
        }
        return v;
    }

    std::vector<t_Point2D> stretchPositions() const { return positionsOf(stretch()); }

    // Runs the calculation and settles the books.
    bool calculate(t_Point_KIV** last = nullptr)
    {
        bool ok = false;
        t_Point_KIV* dernier = nullptr;
        cap.Calculer_Capucin(pattern.group(), false, &ok, &dernier);
        books.settle();
        if (last != nullptr)
            *last = dernier;
        return ok;
    }

    PatternFixture pattern;
    Gabarit_Objet* gabarit;
    std::vector<t_Point_KIV*> ring;
    t_Point_KIV* axis;
    t_Capucin cap;
    // A pleat for the cases that hang one on the outline.
    t_Pli pleat;
    ReshapedOutline books;
};

} // namespace

// The closed and the flat cap of a real dart: on ContourDartFixture's straight
// bottom edge with fold length 3, the axis is x = 20 and the bisector x = 22.
TEST(CapOfADart, ClosesOnOneVectorOrLiesFlat)
{
    struct Row
    {
        char const* name;
        t_Point2D second;
        bool closes;
        t_Point2D capVector;
    };
    for (Row const& row : {Row{"the folded edge crosses on the base centre: flat", {10, 0}, false, {22, 0}},
                           Row{"the first folded segment crosses at (22, -1)", {10, -5}, true, {22, -1}}}) {
        SCOPED_TRACE(row.name);
        ContourDartFixture c;
        ReshapedOutline books(c.pattern, c.outline);
        *c.contour(2) = row.second;
        t_Point_KIV* ancien = c.contour(4);
        CDbID const id = ancien->Get_Num_ID();
        PIC_Set_Longueur_Pli(c.dart, 3);

        c.dart->Calculer_Pince(c.group(), c.outline, nullptr, true);
        books.settle();

        t_Point_KIV* capucin = PIC_Get_Vecteur(c.dart, 13);
        std::vector<t_Point_KIV*> anneau = PatternFixture::ring(c.outline);
        ASSERT_EQ(anneau.size(), 10u);
        EXPECT_EQ(anneau[2], c.contour(3));
        EXPECT_EQ(anneau[3], capucin) << "V_Ferme, the cap vector, V_Autre";
        EXPECT_EQ(anneau[4], c.contour(5));
        EXPECT_TRUE(near(position(capucin), row.capVector));
        EXPECT_EQ(capucin->Get_Num_ID(), id) << "the new cap vector keeps the identifier";
        EXPECT_EQ(capucin != ancien, row.closes) << "a closed cap replaces its vector";
        EXPECT_TRUE(near(position(c.foldFerme), {20, 3}));
        EXPECT_TRUE(PatternFixture::ringIsConsistent(c.outline));
    }
}

TEST(CapCalculation, WhatEndsTheWalk)
{
    struct Row
    {
        char const* name;
        std::vector<t_Point2D> ring;
        bool centred;
        bool ok;
        int last;
        std::vector<t_Point2D> stretch;
    };
    std::vector<Row> const rows{
        {"the second folded segment crosses: one vector and its mirror",
         {{4, 0}, {2, -1}, {0, 0}, {-1, 1}, {-3, 3}, {-3, 12}, {8, 12}},
         true,
         true,
         4,
         {{4, 0}, {3, 1}, {2, 2}, {1, 1}, {0, 0}}},
        {"a folded point on the fold axis",
         {{4, 0}, {2, -1}, {0, 0}, {0, 5}, {-3, 12}, {8, 12}},
         true,
         false,
         3,
         {{4, 0}, {2, 0}, {0, 0}}},
        {"the folded contour reaches V_Autre",
         {{4, 0}, {2, -1}, {0, 0}, {-1, 5}, {5, 5}},
         true,
         false,
         0,
         {{4, 0}, {2, 0}, {0, 0}}},
        {"a crossing on the base centre is no depth",
         {{4, 0}, {2, -1}, {0, 0}, {-2, 0}, {-2, 12}, {8, 12}},
         true,
         false,
         3,
         {{4, 0}, {2, 0}, {0, 0}}},
        // Off the centre the crossing line runs through (2, -2) and the cap vector:
        // the crossing falls behind V_Ferme.
        {"a crossing behind V_Ferme fails the opening test",
         {{4, 0}, {-3, -2}, {0, 0}, {3, -4}, {3, 12}, {8, 12}},
         false,
         false,
         3,
         {{4, 0}, {-3, -2}, {0, 0}}},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        CapRing c(row.ring, row.centred);
        t_Point_KIV* const ancien = c.cap.V_Capucin;
        t_Point_KIV* last = nullptr;
        EXPECT_EQ(c.calculate(&last), row.ok);
        EXPECT_EQ(last, c.ring[std::size_t(row.last)]) << "the vector the walk stopped at";
        EXPECT_TRUE(samePositions(c.stretchPositions(), row.stretch));
        EXPECT_EQ(c.cap.V_Capucin != ancien, row.ok);
        EXPECT_TRUE(PatternFixture::ringIsConsistent(c.gabarit));
        if (row.ok) {
            EXPECT_EQ(c.cap.V_Capucin, c.stretch()[2]);
            EXPECT_EQ(Get_Type_Vecteur(c.cap.V_Capucin), 2);
        }
    }
}

// The contour beyond V_Ferme bends through a curve from (-1, 1) to (-3, 3): the folded
// curve crosses the bisector and is divided there; the cap takes its first part and
// that part's mirror image, and the selection the cap vector had.
TEST(CapCalculation, AFoldedCurveIsDividedAndMirrored)
{
    CapRing c({{4, 0}, {2, -1}, {0, 0}, {-1, 1}, {-3, 3}, {-3, 12}, {8, 12}});
    Courbe_Objet* source = c.pattern.curve(c.gabarit, c.ring[3], {-1, 3}, c.ring[4]);
    ReshapedOutline& books = c.books;
    books.recount();
    c.cap.V_Capucin->Selection = true;
    c.cap.V_Capucin->Caracteristique = 2;
    for (t_Point_KIV* base : {c.cap.V_Ferme, c.cap.V_Autre})
        base->Selection = false;
    CDbID const id = c.cap.V_Capucin->Get_Num_ID();

    ASSERT_TRUE(c.calculate());

    std::vector<t_Point_KIV*> const stretch = c.stretch();
    // V_Autre, E1', eight curve points, N, eight curve points, E1, V_Ferme.
    ASSERT_EQ(stretch.size(), 21u);
    t_Point_KIV* const n = c.cap.V_Capucin;
    EXPECT_EQ(stretch[10], n);
    EXPECT_EQ(n->Get_Num_ID(), id);
    EXPECT_EQ(n->Caracteristique, 2);
    EXPECT_NEAR(n->x, 2.0, 0.0001);
    EXPECT_GT(n->y, 2.7);
    EXPECT_LT(n->y, 2.9);
    EXPECT_TRUE(near(position(stretch[1]), {3, 1}));
    EXPECT_TRUE(near(position(stretch[19]), {1, 1}));
    EXPECT_TRUE(PatternFixture::ringIsConsistent(c.gabarit));

    std::vector<Courbe_Objet*> const courbes = books.curves();
    ASSERT_EQ(courbes.size(), 3u) << "the two halves of the cap and the folded source";
    EXPECT_EQ(courbes.back(), source);
    for (Courbe_Objet* courbe : {courbes[0], courbes[1]}) {
        // Each half runs between contour vectors of the cap, its inner points between them.
        EXPECT_TRUE(courbe->Vecteurs[0] == n || courbe->Vecteurs[9] == n);
        EXPECT_TRUE(courbe->Vecteurs[0] == stretch[1] || courbe->Vecteurs[0] == stretch[19]
                    || courbe->Vecteurs[9] == stretch[1] || courbe->Vecteurs[9] == stretch[19]);
        for (int k = 1; k <= 8; ++k)
            EXPECT_EQ(courbe->Vecteurs[k]->Type_Vecteur, 3);
        EXPECT_TRUE(Get_Selection_Vecteur(courbe->Vecteur_Ctl)) << "control vectors take the selection";
    }
    // The halves mirror each other across x = 2.
    EXPECT_NEAR(courbes[0]->Vecteur_Ctl->x + courbes[1]->Vecteur_Ctl->x, 4.0, 0.0001);
    EXPECT_NEAR(courbes[0]->Vecteur_Ctl->y, courbes[1]->Vecteur_Ctl->y, 0.0001);

    for (t_Point_KIV* hard : {stretch[1], n, stretch[19]})
        EXPECT_TRUE(Get_Selection_Vecteur(hard));
    EXPECT_FALSE(Get_Selection_Vecteur(c.cap.V_Ferme));
    EXPECT_FALSE(Get_Selection_Vecteur(c.cap.V_Autre));
}

// Beyond V_Ferme lies another dart, (-1, 1) to (-1, 5) with its cap vector (-2, 3).
// The walk jumps it, and what follows is folded moved by (0, -4), which closes that
// dart: (-4, 6) is folded from (-4, 2), and the crossing falls at y = 4/3, not 8/3.
TEST(CapCalculation, JumpsTheCapOfAnotherDart)
{
    CapRing c({{4, 0}, {2, -1}, {0, 0}, {-1, 1}, {-2, 3}, {-1, 5}, {-4, 6}, {-4, 12}, {8, 12}});
    t_Pince_Contour* autre = ContourDartFixture::hang(c.gabarit);
    autre->Capucin->V_Ferme = c.ring[5];
    autre->Capucin->V_Autre = c.ring[3];
    autre->Capucin->V_Capucin = c.ring[4];

    t_Point2D translation;
    EXPECT_EQ(c.cap.Calcul_Du_Vecteur_Voisin(c.ring[3], true, &translation), c.ring[6]);
    EXPECT_TRUE(near(translation, {0, -4}));
    EXPECT_EQ(c.cap.Calcul_Du_Vecteur_Voisin(c.ring[2], true, &translation), c.ring[3]);
    EXPECT_TRUE(near(translation, {0, 0})) << "no cap jumped";

    bool const ok = c.calculate();
    ContourDartFixture::releaseDarts(c.gabarit);
    ASSERT_TRUE(ok);
    EXPECT_TRUE(samePositions(c.stretchPositions(), {{4, 0}, {3, 1}, {2, 4.0 / 3.0}, {1, 1}, {0, 0}}));
}

// A pleat side lies beside V_Ferme: its cap is (-1, 1), between V_Ferme and (-2, 2).
// The walk starts where that pleat ends, and a pleat's own base vector is its own
// neighbour in the pleat.
TEST(CapCalculation, ThePleatBesideV_FermeIsFoldedAway)
{
    CapRing c({{4, 0}, {2, -1}, {0, 0}, {-1, 1}, {-2, 2}, {-3, 5}, {-6, 8}, {-7, 9}, {-8, 10}, {8, 12}});
    auto side = [&](short cote, int ferme, int autre, int centre) {
        t_Capucin* capucin = c.pleat.Get_Capucin(cote);
        capucin->V_Ferme = c.ring[std::size_t(ferme)];
        capucin->V_Autre = c.ring[std::size_t(autre)];
        capucin->V_Capucin = c.ring[std::size_t(centre)];
    };
    side(1, 4, 2, 3);
    side(2, 8, 6, 7);
    c.gabarit->Premier_Pli = &c.pleat;
    EXPECT_EQ(c.cap.Calcul_De_V_Reference(), c.ring[4]);
    EXPECT_EQ(c.cap.V_Voisin_Dans_Le_Pli(c.ring[3], &c.pleat, 1), c.ring[4]);
    EXPECT_EQ(c.cap.V_Voisin_Dans_Le_Pli(c.ring[2], &c.pleat, 1), c.ring[2]);
    c.gabarit->Premier_Pli = nullptr;
    EXPECT_EQ(c.cap.Calcul_De_V_Reference(), c.cap.V_Ferme) << "no pleat: V_Ferme itself";
}

TEST(CapCalculation, DepthAndOpeningTests)
{
    CapRing c({{4, 0}, {2, -1}, {0, 0}, {-1, 1}});
    t_Point2D const centre(2, 0);
    struct Depth
    {
        double distance;
        bool passes;
    };
    for (Depth const& d :
         {Depth{99.0, true}, Depth{99.01, false}, Depth{0.0, false}, Depth{0.000005, false}, Depth{2.0, true}})
        EXPECT_EQ(c.cap.Tester_Profondeur_Capucin(t_Point2D(2, -d.distance), centre), d.passes) << d.distance;

    struct Opening
    {
        t_Point2D point;
        bool passes;
    };
    for (Opening const& o : {Opening{{2, 2}, true}, Opening{{0.000001, 3}, true}, Opening{{0, 3}, false},
                             Opening{{-1, 3}, false}, Opening{{0.000005, 0}, false}})
        EXPECT_EQ(c.cap.Tester_Ouverture_Capucin(o.point), o.passes) << o.point.x << ", " << o.point.y;

    // A curve opens as its widest vector does; V_Ferme itself is left out.
    Courbe_Objet* courbe = c.pattern.curve(c.gabarit, c.ring[2], {1, 3}, c.ring[3]);
    c.books.recount();
    *c.ring[3] = t_Point2D(2, 2);
    Calcule_Courbe(courbe);
    EXPECT_TRUE(c.cap.Tester_Ouverture_Capucin(*courbe));
    *c.ring[3] = t_Point2D(-1, 2);
    Calcule_Courbe(courbe);
    EXPECT_FALSE(c.cap.Tester_Ouverture_Capucin(*courbe));
}

TEST(CapCut, AtTheCutDistance)
{
    struct Row
    {
        char const* name;
        double distance;
        std::vector<t_Point2D> stretch;
    };
    // The closed cap is 2.0 deep: V_Autre, (3, 1), (2, 2), (1, 1), V_Ferme.
    std::vector<Row> const rows{
        {"no cut distance", 0.0, {{4, 0}, {3, 1}, {2, 2}, {1, 1}, {0, 0}}},
        {"cut 0.5 from the base centre", 0.5, {{4, 0}, {3.5, 0.5}, {2, 0.5}, {0.5, 0.5}, {0, 0}}},
        {"a cut deeper than the cap", 3.0, {{4, 0}, {3, 1}, {2, 2}, {1, 1}, {0, 0}}},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        CapRing c({{4, 0}, {2, -1}, {0, 0}, {-1, 1}, {-3, 3}, {-3, 12}, {8, 12}});
        c.cap.Dist_Cut = row.distance;
        ASSERT_TRUE(c.calculate());
        EXPECT_TRUE(samePositions(c.stretchPositions(), row.stretch));
        EXPECT_EQ(c.cap.V_Capucin, c.stretch()[2]);
        for (t_Point_KIV* v : c.stretch())
            EXPECT_NE(v->Type_Vecteur, 3);
        EXPECT_TRUE(PatternFixture::ringIsConsistent(c.gabarit));
    }
}

TEST(CapCut, ExactlyOneCrossingBeforeTheCapVector)
{
    // A cap already in place: V_Autre (4, 0), (3, 1), cap vector (2, 2), (1, 1), V_Ferme (0, 0).
    CapRing c({{4, 0}, {3, 1}, {2, 2}, {1, 1}, {0, 0}, {0, -10}, {4, -10}}, false);
    c.cap.V_Capucin = c.ring[2];
    c.cap.V_Ferme = c.ring[4];
    struct Row
    {
        double y;
        bool once;
    };
    for (Row const& row : {Row{0.5, true}, Row{1.5, true}, Row{2.5, false}, Row{-0.5, false}}) {
        t_Point_KIV* k1 = c.pattern.loosePoint(101, row.y);
        t_Point_KIV* k2 = c.pattern.loosePoint(-97, row.y);
        EXPECT_EQ(c.cap.Tester_Si_Plus_De_Deux_Vecteurs_De_Coupe(k1, k2), row.once) << row.y;
    }
    t_Point_KIV* k1 = c.pattern.loosePoint(101, 0.5);
    // A cut line that meets the cap vector itself does not count it.
    EXPECT_FALSE(c.cap.Tester_Si_Plus_De_Deux_Vecteurs_De_Coupe(k1, c.pattern.loosePoint(2, 2)));
    c.cap.V_Capucin = c.cap.V_Autre;
    EXPECT_FALSE(c.cap.Tester_Si_Plus_De_Deux_Vecteurs_De_Coupe(k1, c.pattern.loosePoint(-97, 0.5)));
}

TEST(CapFlattening, TheCapVectorOnTheBaseCentreInEverySize)
{
    struct Row
    {
        char const* name;
        bool nest;
    };
    for (Row const& row : {Row{"five sizes", true}, Row{"no nest: the base size only", false}}) {
        SCOPED_TRACE(row.name);
        CapRing c({{4, 0}, {3, 1}, {2, 2}, {1, 1}, {0, 0}, {0, -10}, {4, -10}}, false);
        c.cap.V_Capucin = c.ring[2];
        c.cap.V_Ferme = c.ring[4];
        c.pattern.curve(c.gabarit, c.ring[0], {4, 1}, c.ring[1]);
        c.books.recount();
        t_Gradation nest = nestOfBreaks({1, 1, 1, 1, 1}, 3);
        makeIrregular(*c.cap.V_Ferme, {{0, -2}, {0, -1}, {0, 0}, {0, 1}, {0, 2}}, 3);
        makeIrregular(*c.cap.V_Autre, {{-2, 0}, {-1, 0}, {0, 0}, {1, 0}, {2, 0}}, 3);
        t_Point_KIV* capucin = c.cap.V_Capucin;

        c.cap.Aplatir_Capucin(c.pattern.group(), row.nest ? &nest : nullptr);
        c.books.settle();

        EXPECT_EQ(c.stretch(), (std::vector<t_Point_KIV*>{c.cap.V_Autre, capucin, c.cap.V_Ferme}));
        EXPECT_TRUE(c.books.curves().empty()) << "the stretch's curve went with it";
        EXPECT_TRUE(near(position(capucin), {2, 0}));
        if (!row.nest) {
            EXPECT_EQ(capucin->Gradation_Irreguliere, nullptr) << "the gradings are left alone";
            continue;
        }
        for (short i = 1; i <= 5; ++i) {
            t_Point2D const ferme = Get_Vecteur_x_y_Index(c.cap.V_Ferme, &nest, i);
            t_Point2D const autre = Get_Vecteur_x_y_Index(c.cap.V_Autre, &nest, i);
            EXPECT_TRUE(near(Get_Vecteur_x_y_Index(capucin, &nest, i),
                             t_Point2D((ferme.x + autre.x) / 2, (ferme.y + autre.y) / 2)))
                << "size " << i;
        }
    }
}

// Walks that a sound contour never asks for end with an error and leave the outline
// as it was; whatever the walk had built is freed.
TEST(CapFaults, BrokenContoursChangeNothing)
{
    using Break = std::function<void(CapRing&)>;
    struct Row
    {
        char const* name;
        std::vector<t_Point2D> ring;
        Break damage;
        std::function<void(CapRing&)> call;
        std::string expected;
    };
    auto calculate = [](CapRing& c) { c.calculate(); };
    std::vector<Row> const rows{
        {"a curve point no curve holds in the walk",
         {{4, 0}, {2, -1}, {0, 0}, {-1, 1}, {-2, 2}, {-3, 3}, {-3, 12}, {8, 12}},
         [](CapRing& c) { c.ring[4]->Type_Vecteur = 3; },
         calculate,
         "Unexpected error."},
        {"V_Autre off the walked ring",
         {{4, 0}, {2, -1}, {0, 0}, {-1, 5}, {5, 5}},
         [](CapRing& c) { c.cap.V_Autre = c.pattern.loosePoint(4, 0); },
         calculate,
         "Unexpected error."},
        {"the stretch's last vector off the ring",
         {{4, 0}, {2, -1}, {0, 0}, {-1, 5}, {5, 5}},
         [](CapRing&) {},
         [](CapRing& c) {
             c.cap.Retirer_Vecteurs_Internes_Du_Capucin(c.pattern.group(), c.cap.V_Autre, c.pattern.loosePoint(0, 0));
         },
         "Unexpected error."},
        {"another dart whose base vectors are off the ring",
         {{4, 0}, {2, -1}, {0, 0}, {-1, 1}, {-2, 2}, {8, 12}},
         [](CapRing& c) {
             t_Pince_Contour* autre = ContourDartFixture::hang(c.gabarit);
             autre->Capucin->V_Autre = c.pattern.loosePoint(-1, 1);
             autre->Capucin->V_Ferme = c.pattern.loosePoint(-2, 2);
         },
         [](CapRing& c) { c.cap.V_Voisin_Dans_La_Pince(c.ring[3], c.gabarit->Premiere_Pince); },
         "Unexpected error."},
        {"a pleat side whose base vectors are off the ring",
         {{4, 0}, {2, -1}, {0, 0}, {-1, 1}, {-2, 2}, {8, 12}},
         [](CapRing& c) {
             c.pleat.Cote_1.Capucin->V_Ferme = c.pattern.loosePoint(-1, 1);
             c.pleat.Cote_1.Capucin->V_Autre = c.pattern.loosePoint(-2, 2);
         },
         [](CapRing& c) { c.cap.V_Voisin_Dans_Le_Pli(c.ring[3], &c.pleat, 1); },
         "Unexpected error."},
        {"a walk handed back and forth by another dart's cap",
         {{4, 0}, {2, -1}, {0, 0}, {-1, 1}, {-2, 2}, {-2, 3}, {-1, 5}, {8, 12}},
         [](CapRing& c) {
             t_Pince_Contour* autre = ContourDartFixture::hang(c.gabarit);
             autre->Capucin->V_Autre = c.ring[3];
             autre->Capucin->V_Capucin = c.ring[4];
             autre->Capucin->V_Ferme = c.ring[6];
         },
         [](CapRing& c) {
             t_Point2D translation;
             c.cap.Calcul_Du_Vecteur_Voisin(c.ring[5], false, &translation);
         },
         "Unexpected error."},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        CapRing c(row.ring);
        row.damage(c);
        std::vector<t_Point_KIV*> const avant = PatternFixture::ring(c.gabarit);
        std::vector<t_Point2D> const positions = positionsOf(avant);
        t_Point_KIV* const capucin = c.cap.V_Capucin;
        EXPECT_EQ(failure([&] { row.call(c); }), row.expected);
        c.books.settle();
        EXPECT_EQ(PatternFixture::ring(c.gabarit), avant);
        EXPECT_TRUE(samePositions(positionsOf(avant), positions));
        EXPECT_EQ(c.cap.V_Capucin, capucin);
        ContourDartFixture::releaseDarts(c.gabarit);
    }
}

// A cut line that crosses the cap once only, on V_Autre's side: the V_Ferme side
// runs out to x = -200, past the end of the cut line. Both crossings are looked for
// before anything is inserted.
TEST(CapFaults, ACutWithOneCrossingChangesNothing)
{
    struct Row
    {
        char const* name;
        std::vector<t_Point2D> ring;
        bool curvePoint;
        std::string expected;
    };
    std::vector<Row> const rows{
        {"one crossing", {{4, 0}, {3, 1}, {2, 2}, {-200, 2}, {-200, 0}, {0, 0}, {0, -10}, {4, -10}}, false, "assert"},
        {"a curve point no curve holds",
         {{4, 0}, {3, 1}, {2, 2}, {1, 1}, {0, 0}, {0, -10}, {4, -10}},
         true,
         "Unexpected error."},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        CapRing c(row.ring, false);
        c.cap.V_Capucin = c.ring[2];
        c.cap.V_Ferme = c.ring[5];
        if (row.curvePoint) {
            c.cap.V_Ferme = c.ring[4];
            c.ring[3]->Type_Vecteur = 3;
        }
        c.cap.Dist_Cut = 0.5;
        std::vector<t_Point_KIV*> const avant = PatternFixture::ring(c.gabarit);
        std::vector<t_Point2D> const positions = positionsOf(avant);
        EXPECT_EQ(failure([&] { c.cap.Couper_Le_Capucin(c.pattern.group()); }), row.expected);
        c.books.settle();
        EXPECT_EQ(PatternFixture::ring(c.gabarit), avant);
        EXPECT_TRUE(samePositions(positionsOf(avant), positions));
    }
}

// A curve on the folded contour whose first end is no contour vector: its folded
// first part ends nowhere the new cap has a vector. The cap would close; it is
// refused before the stretch is emptied.
TEST(CapFaults, ACurveEndingNowhereIsRefusedBeforeTheStretchEmpties)
{
    CapRing c({{4, 0}, {2, -1}, {0, 0}, {-1, 1}, {-3, 3}, {-3, 12}, {8, 12}});
    t_Point_KIV* nowhere = c.pattern.loosePoint(-0.5, 5);
    Courbe_Objet* courbe = c.pattern.curve(c.gabarit, c.ring[3], {-1, 4}, c.ring[4]);
    courbe->Vecteurs[0] = nowhere;
    Calcule_Courbe(courbe);
    c.books.recount();
    std::vector<t_Point_KIV*> const avant = PatternFixture::ring(c.gabarit);
    std::vector<t_Point2D> const positions = positionsOf(avant);
    t_Point_KIV* const capucin = c.cap.V_Capucin;

    EXPECT_EQ(failure([&] { c.calculate(); }), "assert");
    c.books.settle();
    EXPECT_EQ(PatternFixture::ring(c.gabarit), avant);
    EXPECT_TRUE(samePositions(positionsOf(avant), positions));
    EXPECT_EQ(c.cap.V_Capucin, capucin);
    EXPECT_EQ(c.books.curves(), std::vector<Courbe_Objet*>{courbe});
    courbe->Vecteurs[0] = c.ring[3];
}

TEST(CapFaults, NullArguments)
{
    CapRing c({{4, 0}, {2, -1}, {0, 0}, {-1, 1}, {-3, 3}});
    Groupe_Objet* g = c.pattern.group();
    t_Point_KIV* v = c.ring[3];
    Courbe_Objet* courbe = c.pattern.curve(c.gabarit, c.ring[3], {-2, 2}, c.ring[4]);
    c.books.recount();
    t_Point2D p;
    t_NIntListe<t_Point_KIV*> vecteurs;
    t_NIntListe_Indicee<Courbe_Objet*> courbes;
    std::vector<std::function<void()>> const calls{
        [&] { c.cap.Calculer_Capucin(nullptr, false, nullptr, nullptr); },
        [&] { c.cap.Couper_Le_Capucin(nullptr); },
        [&] { c.cap.Aplatir_Capucin(nullptr, nullptr); },
        [&] { c.cap.V_Voisin_Dans_La_Pince(nullptr, nullptr); },
        [&] { c.cap.V_Voisin_Dans_Le_Pli(v, nullptr, 1); },
        [&] { c.cap.Diviser_Courbe_Selon_Sens_Contour(courbe, v, v, nullptr); },
        [&] { c.cap.Ajuster_Extremite_Courbe_Sur_V_Capucin(nullptr); },
        [&] { c.cap.Ajuster_Extremite_Courbes(nullptr); },
        [&] { c.cap.Calcul_Des_Courbes_Symetriques(nullptr); },
        [&] { c.cap.Calculer_Une_Courbe_Symetrique(nullptr); },
        [&] { c.cap.Calculer_Extermite_Courbe(courbe, nullptr, &p, &p); },
        [&] { c.cap.Calculer_Extermite_Courbe(nullptr, courbe, &p, &p); },
        [&] { c.cap.Calculer_Extermite_Courbe(courbe, courbe, nullptr, &p); },
        [&] { c.cap.Calculer_Extermite_Courbe(courbe, courbe, &p, nullptr); },
        [&] { c.cap.Reconstruire_Le_Nouveau_Capucin(vecteurs, courbes, nullptr); },
        [&] { c.cap.Inserer_Vecteurs_Durs_Dans_Capucin(vecteurs, nullptr); },
        [&] { c.cap.Inserer_Vecteurs_Courbes_Dans_Capucin(courbes, nullptr); },
        [&] { c.cap.Retirer_Vecteurs_Internes_Du_Capucin(g, nullptr, v); },
        [&] { c.cap.Tester_Si_Plus_De_Deux_Vecteurs_De_Coupe(v, nullptr); },
        [&] { c.cap.Ajuster_Le_Gabarit_Apres_Retrait_Courbe(g, nullptr); },
        [&] { c.cap.Ajouter_Vecteur_De_La_Courbe_Au_Gabarit_Entre(g, v, v, nullptr); },
        [&] { c.cap.Calculer_Une_Courbe_Ferme(nullptr, p); },
    };
    std::vector<t_Point_KIV*> const avant = PatternFixture::ring(c.gabarit);
    for (std::size_t i = 0; i < calls.size(); ++i)
        EXPECT_EQ(failure(calls[i]), "assert") << i;
    EXPECT_EQ(PatternFixture::ring(c.gabarit), avant);
}
