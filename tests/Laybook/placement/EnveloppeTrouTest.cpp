// Outlines traced by an orbiting contour (free exterior, hole, union of contours), the
// clearing slide inside a hole, the quadrants of a point and the enclosing contour of
// a portion of an outline.

#include "Laybook/placement/Enveloppe_Trou.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/marker/contours/ContourObject.h"
#include "Laybook/marker/contours/ContourObjectsTable.h"
#include "Laybook/marker/contours/Geometrie_Liste_Vect.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "Laybook/placement/Enveloppe.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/Laybook/placement/EnveloppeFixture.h"
#include "tests/Laybook/placement/PlacementOracle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace KivSystem;

namespace enveloppeTrouTest {

class Contours : public ::testing::Test
{
protected:
    void SetUp() override { CDbMarkerShareGlobales::instance(); }
    void TearDown() override { CDbMarkerShareGlobales::Reset_Instance(); }
};

struct Contact
{
    CDbContourObject* sommet = nullptr;
    CDbContourObject* segment = nullptr;
    short iSommet = 0;
    short iSegment = 0;
};

// Pushes the contour along the direction against the table; the contact it ends on.
Contact pousser(CDbContourObject* c, CDbContourObjectsTable& t, t_Point2D const& dir, double max = 100.0)
{
    Contact k;
    double const d
        = Distance_Poly_A_Liste_Poly(c, t, max, dir, kTolerancePlacement, &k.sommet, &k.segment, &k.iSommet, &k.iSegment);
    c->Add_Vect_Contours((d - kJeuContact) * dir);
    return k;
}

// The walk round the table from where the mobile contour comes to rest when pushed
// left, from the start given or else from the contour's first point. The flags start
// at the values given, so that a test sees which ones the walk writes.
struct Orbite
{
    bool contact = false;
    QVector<t_Point2D> chemin;
    bool bord = false;
    bool echec = false;
};

Orbite orbiter(CDbMarkerDrawing* drawing, CDbContourObject* mobile, CDbContourObjectsTable& t, t_Point2D const* debut,
               bool bord, bool echec)
{
    Orbite o;
    o.bord = bord;
    o.echec = echec;
    Contact const k = pousser(mobile, t, t_Point2D(-1.0, 0.0), 20.0);
    o.contact = k.sommet != nullptr;
    if (!o.contact)
        return o;
    t_Point2D depart = debut != nullptr
        ? *debut
        : t_Point2D(mobile->Get_Point_Premier_Contour(0).x, mobile->Get_Point_Premier_Contour(0).y);
    Faire_Contour_Exterieur_Libre_CCW(drawing, 1, mobile, t, k.sommet, k.segment, k.iSommet, k.iSegment, &depart,
                                      &o.chemin, &o.bord, &o.echec);
    return o;
}

CDbMarkPointObject departCoin(CDbContourObject const& c)
{
    CDbMarkPointObject p = CDbMarkerShareGlobales::instance()->getOriginePoint();
    p.x = c.Get_Point_Premier_Contour(0).x;
    p.y = c.Get_Point_Premier_Contour(0).y;
    return p;
}

using Liste = std::unique_ptr<CDbVecteursObjectTable, void (*)(CDbVecteursObjectTable*)>;

Liste garder(CDbVecteursObjectTable* l)
{
    return Liste(l, [](CDbVecteursObjectTable* p) { Detruire_Liste_De_Vecteurs(&p); });
}

} // namespace enveloppeTrouTest

using namespace enveloppeTrouTest;

TEST_F(Contours, HoleInABoxTracedCounterClockwise)
{
    // A box 10 by 8 inside, its walls overlapping at the corners.
    EnveloppeTest::Obstacles box;
    box.add(-10.0, -10.0, 0.0, 18.0);
    box.add(10.0, -10.0, 20.0, 18.0);
    box.add(-10.0, -10.0, 20.0, 0.0);
    box.add(-10.0, 8.0, 20.0, 18.0);
    auto carre = EnveloppeTest::contour(4.0, 3.0, 6.0, 5.0);
    Contact const k = pousser(carre.get(), box.table, t_Point2D(-1.0, 0.0));
    CDbMarkPointObject depart = departCoin(*carre);
    bool echec = true;
    CDbVecteursObjectTable* trou = nullptr;
    short err = 7;
    Faire_Contour_Trou_CCW(nullptr, true, false, 2.0, carre.get(), box.table, k.sommet, k.segment, k.iSommet,
                           k.iSegment, &depart, &echec, &trou, &err);
    Liste garde = garder(trou);
    EXPECT_EQ(err, 0);
    EXPECT_FALSE(echec);
    ASSERT_NE(trou, nullptr);
    EXPECT_GT(Aire_Liste_Vect(trou), 0.0);
    namespace po = PlacementOracle;
    po::BPolygon const forme = po::polygone(*trou);
    EXPECT_NEAR(po::aire(forme), 80.0, 0.8);
    EXPECT_LT(po::aireHors(po::rectangle(0.0, 0.0, 10.0, 8.0), forme), 0.01);
}

TEST_F(Contours, HoleWalksThatFail)
{
    // A slot exactly one square wide: the square can only go up and down.
    EnveloppeTest::Obstacles fente;
    fente.add(-10.0, -10.0, 0.0, 20.0);
    fente.add(2.00005, -10.0, 12.0, 20.0);
    fente.add(-10.0, -10.0, 12.0, 0.0);
    fente.add(-10.0, 10.0, 12.0, 20.0);
    auto carre = EnveloppeTest::contour(0.00003, 3.0, 2.00003, 5.0);
    Contact const k = pousser(carre.get(), fente.table, t_Point2D(0.0, -1.0));
    CDbMarkPointObject depart = departCoin(*carre);
    bool echec = false;
    CDbVecteursObjectTable* trou = nullptr;
    short err = 7;
    Faire_Contour_Trou_CCW(nullptr, true, false, 2.0, carre.get(), fente.table, k.sommet, k.segment, k.iSommet,
                           k.iSegment, &depart, &echec, &trou, &err);
    Liste garde = garder(trou);
    EXPECT_EQ(err, 0);
    // Straight back the way it came, or a path of no area: no usable hole either way.
    EXPECT_TRUE(echec);

    // Nothing in contact to follow.
    echec = false;
    CDbVecteursObjectTable* rien = nullptr;
    CDbContourObjectsTable vide;
    Faire_Contour_Trou_CCW(nullptr, true, false, 2.0, carre.get(), vide, nullptr, nullptr, 0, 0, &depart, &echec,
                           &rien, &err);
    EXPECT_TRUE(echec);
    EXPECT_EQ(rien, nullptr);
}

TEST_F(Contours, UnionOfContours)
{
    namespace po = PlacementOracle;
    {
        SCOPED_TRACE("one contour: a copy of its list, grown when asked");
        EnveloppeTest::Obstacles un;
        un.add(0.0, 0.0, 10.0, 5.0);
        for (bool grandir : {false, true}) {
            bool echec = true;
            CDbVecteursObjectTable* u = nullptr;
            short err = 7;
            Union_Liste_Contours(nullptr, un.table, grandir, &echec, &u, &err);
            Liste garde = garder(u);
            EXPECT_FALSE(echec);
            EXPECT_EQ(err, 0);
            ASSERT_NE(u, nullptr);
            EXPECT_NE(u, un.table[0]->Liste_Vect_Contour[0]);
            double const attendue = grandir ? (10.00018 * 5.00018) : 50.0;
            EXPECT_NEAR(po::aire(po::polygone(*u)), attendue, 1e-4);
        }
    }
    {
        SCOPED_TRACE("two touching squares: surrounded both");
        EnveloppeTest::Obstacles deux;
        deux.add(0.0, 0.0, 10.0, 10.0);
        deux.add(10.0, 2.0, 20.0, 12.0);
        bool echec = true;
        CDbVecteursObjectTable* u = nullptr;
        short err = 7;
        Union_Liste_Contours(nullptr, deux.table, false, &echec, &u, &err);
        Liste garde = garder(u);
        EXPECT_EQ(err, 0);
        EXPECT_FALSE(echec);
        ASSERT_NE(u, nullptr);
        po::BPolygon const forme = po::polygone(*u);
        EXPECT_LT(po::aireHors(po::polygone(*deux.table[0]), forme), 0.01);
        EXPECT_LT(po::aireHors(po::polygone(*deux.table[1]), forme), 0.01);
        EXPECT_LT(po::aire(forme), 200.0 * 1.1);
    }
    {
        SCOPED_TRACE("no contour: failed, whatever the flag held");
        CDbContourObjectsTable vide;
        bool echec = false;
        CDbVecteursObjectTable* u = nullptr;
        short err = 7;
        Union_Liste_Contours(nullptr, vide, true, &echec, &u, &err);
        EXPECT_TRUE(echec);
        EXPECT_EQ(u, nullptr);
        EXPECT_EQ(err, 0);
    }
}

TEST(ContourExterieur, EndsAtTheStartEdgeOrWhenTheOrbitCloses)
{
    LaybookTest::MarkerFixture m;
    m.fabric(1)->Set_Largeur_Layer_Tissu(1, 100.0);
    {
        SCOPED_TRACE("started at the fabric start: the edge after the first step");
        EnveloppeTest::Obstacles t;
        t.add(0.0, 0.0, 10.0, 10.0);
        // Against the right side, so that the first step goes straight up.
        auto mobile = EnveloppeTest::contour(12.0, 4.0, 14.0, 6.0);
        t_Point2D const depart(0.01, 5.0);
        Orbite const o = orbiter(&m.drawing(), mobile.get(), t.table, &depart, false, true);
        ASSERT_TRUE(o.contact);
        EXPECT_TRUE(o.bord);
        EXPECT_FALSE(o.echec);
        ASSERT_EQ(o.chemin.size(), 2);
        EXPECT_EQ(o.chemin.front().x, 0.01);
        EXPECT_EQ(o.chemin.back().x, 0.01);
        EXPECT_GT(o.chemin.back().y, 5.0);
    }
    {
        SCOPED_TRACE("an orbit round a lone contour closes: nothing kept, nothing failed");
        EnveloppeTest::Obstacles t;
        t.add(30.0, 30.0, 40.0, 40.0);
        auto mobile = EnveloppeTest::contour(45.0, 33.0, 47.0, 35.0);
        Orbite const o = orbiter(&m.drawing(), mobile.get(), t.table, nullptr, true, true);
        ASSERT_TRUE(o.contact);
        EXPECT_FALSE(o.bord);
        EXPECT_FALSE(o.echec);
        EXPECT_TRUE(o.chemin.isEmpty());
    }
}

TEST(ContourExterieur, AnOrbitThatNeverClosesInTimeFails)
{
    LaybookTest::MarkerFixture m;
    m.fabric(1)->Set_Largeur_Layer_Tissu(1, 1000.0);
    // A round contour of more edges than the walk may take steps: one orbit takes one
    // step an edge at least, so it never comes back to its mark in time. Its edges are
    // long enough for no step to land within 0.02 of the mark by itself.
    int const cotes = 12000;
    std::vector<t_Point2D> rond;
    for (int i = 0; i <= cotes; ++i) {
        double const a = 2.0 * 3.14159265358979323846 * (i % cotes) / cotes;
        rond.emplace_back(300.0 + 200.0 * std::cos(a), 250.0 + 200.0 * std::sin(a));
    }
    EnveloppeTest::Obstacles t;
    t.add(rond);
    auto mobile = EnveloppeTest::contour(502.0, 249.5, 503.0, 250.5);
    Orbite const o = orbiter(&m.drawing(), mobile.get(), t.table, nullptr, true, false);
    ASSERT_TRUE(o.contact);
    EXPECT_TRUE(o.echec);
    EXPECT_FALSE(o.bord);
    EXPECT_TRUE(o.chemin.isEmpty());
}

TEST_F(Contours, QuadrantsOfAPoint)
{
    struct Row
    {
        double x;
        double y;
        short quadrant;
    } const rows[] = {{5, 5, 1}, {2, 5, 2}, {5, 2, 3}, {8, 2, 4}, {11, 5, -1}, {8, 8, 1}, {2, 8, 2}, {2, 2, 3}};
    for (Row const& r : rows) {
        CDbMarkPointObject p;
        p.x = r.x;
        p.y = r.y;
        short q = 0;
        Quadrant_Du_Point(Rect_Reel(0.0, 10.0, 10.0, 0.0), p, &q);
        EXPECT_EQ(q, r.quadrant) << r.x << ", " << r.y;
    }
}

TEST_F(Contours, PortionRunWrapsOverTheClosingPoint)
{
    // Ten distinct points, point 11 closing; 1, 2, 3, 9 and 10 lie in the portion.
    std::vector<t_Point2D> const pts = {{1, 1}, {2, 1}, {3, 1}, {20, 1}, {30, 1}, {30, 9}, {20, 9},
                                        {10, 9}, {0.5, 6}, {0.5, 3}, {1, 1}};
    std::unique_ptr<CDbVecteursObjectTable> l(new CDbVecteursObjectTable(static_cast<short>(pts.size())));
    for (short i = 0; i < l->Get_Nb_Points(); ++i) {
        (*l)[i].x = pts[static_cast<std::size_t>(i)].x;
        (*l)[i].y = pts[static_cast<std::size_t>(i)].y;
        (*l)[i].Type_Vecteur = static_cast<short>(i + 1);
    }
    CDbContourObject* c = nullptr;
    Generer_Contour_Englobant_Portion(l.get(), Rect_Reel(0.0, 10.0, 40.0, 0.0), Rect_Reel(0.0, 8.0, 5.0, 0.0), &c);
    ASSERT_NE(c, nullptr);
    CDbVecteursObjectTable const& run = *c->Liste_Vect_Contour[0];
    // The run starts in the upper-left quarter of the frame and ends in the lower-left
    // one: closed along the frame's left side and reversed, so it reads backwards
    // after the copy of its first point and the two frame points.
    std::vector<short> types;
    for (short i = 0; i < run.Get_Nb_Points(); ++i)
        types.push_back(run[i].Type_Vecteur);
    EXPECT_EQ(types, (std::vector<short>{9, 0, 0, 3, 2, 11, 10, 9}));
    EXPECT_NEAR(run[1].x, -10.0, 1e-9);
    EXPECT_NEAR(run[2].x, -10.0, 1e-9);
    EXPECT_GT(Aire_Liste_Vect(c->Liste_Vect_Contour[0]), 0.0);
    Detruire_Contour(&c);

    // No point in the portion: nothing made.
    Generer_Contour_Englobant_Portion(l.get(), Rect_Reel(0.0, 10.0, 40.0, 0.0), Rect_Reel(50.0, 60.0, 55.0, 55.0),
                                      &c);
    EXPECT_EQ(c, nullptr);
}

TEST_F(Contours, ClearingSlideStopsOnceClear)
{
    EnveloppeTest::Obstacles t;
    CDbContourObject* mur = t.add(0.0, -10.0, 40.0, 0.0);
    CDbContourObject* aEviter = t.add(30.0, 0.0, 40.0, 10.0);
    auto mobile = EnveloppeTest::contour(5.0, 2.0, 9.0, 6.0);
    CDbContourObjectsTable seul;
    seul.Inserer_Contour_Liste(mur);
    Contact const k = pousser(mobile.get(), seul, t_Point2D(0.0, -1.0), 5.0);
    seul.clearContents();
    t_Point2D depart(mobile->Get_Point_Premier_Contour(0).x, mobile->Get_Point_Premier_Contour(0).y);
    t_Point2D limite(100.0, 0.0);
    double const avant = mobile->Rect_Englobant.Gauche;
    bool libre = false;
    Faire_Contour_Placement_Dans_Trou(nullptr, true, false, mobile.get(), mur, aEviter, k.sommet, k.segment, k.iSommet,
                                      k.iSegment, &depart, &limite, &libre);
    EXPECT_TRUE(libre);
    // One step of the clearance only.
    EXPECT_NEAR(std::fabs(mobile->Rect_Englobant.Gauche - avant), 0.00003, 1e-6);
}
