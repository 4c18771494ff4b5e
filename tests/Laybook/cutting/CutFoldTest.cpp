// Cutting a placed polygon in stretches: which points lie on the fold of a folded
// fabric, where the fold axis lies and which way the cut job offsets it, the stretch
// off the fold, the stretches between common-line sections, and the contour a cutter
// is given when blocking, cut-down and optimised copies stand above the outline.

#include "KivCore/core/Exceptions.h"
#include "Laybook/cutting/CutInfoObject.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "tests/Laybook/marker/contours/ContourTestPoints.h"
#include "tests/Laybook/marker/objects/PolygoneFixture.h"
#include "tests/support/Throws.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using namespace KivSystem;
using ContourTest::pointAt;

namespace {

struct Liste
{
    explicit Liste(CDbVecteursObjectTable* l) : table(l) {}
    ~Liste() { Detruire_Liste_De_Vecteurs(&table); }
    Liste(Liste const&) = delete;
    Liste& operator=(Liste const&) = delete;
    CDbVecteursObjectTable* table;
};

// One point a height, along x: only the heights matter to the fold.
CDbVecteursObjectTable* hauteurs(std::vector<double> const& ys)
{
    auto* l = new CDbVecteursObjectTable(static_cast<short>(ys.size()));
    for (short i = 0; i < static_cast<short>(ys.size()); ++i) {
        (*l)[i].x = i;
        (*l)[i].y = ys[size_t(i)];
    }
    return l;
}

// Sixteen distinct points on a circle, closed by a repeat of the first (n = 17), so
// that every 1-based position below 17 names one point.
CDbVecteursObjectTable* anneau()
{
    auto* l = new CDbVecteursObjectTable(17);
    for (short i = 0; i < 17; ++i) {
        double const a = 2.0 * M_PI * (i % 16) / 16.0;
        (*l)[i].x = 10.0 * std::cos(a);
        (*l)[i].y = 10.0 * std::sin(a);
    }
    return l;
}

Rect_Reel rectangle(double bas, double haut)
{
    Rect_Reel r;
    r.Gauche = 0.0;
    r.Droite = 10.0;
    r.Bas = bas;
    r.Haut = haut;
    r.Vide = false;
    return r;
}

class CutFold : public ::testing::Test
{
protected:
    CutFold()
    {
        CDbMarkerShareGlobales::Reset_Instance();
        CDbMarkerShareGlobales::instance();
    }
    ~CutFold() override { CDbMarkerShareGlobales::Reset_Instance(); }
};

} // namespace

TEST_F(CutFold, OnTheFoldWithinToleranceAndMargin)
{
    CDbCutInfoObject info;
    struct Row
    {
        double y;
        bool onFold;
    } const rows[] = {{5.0, true}, {5.006, true}, {4.994, true}, {5.0061, false}, {4.9939, false}};
    for (Row const& r : rows)
        EXPECT_EQ(info.Est_Sur_Pli(pointAt(1.0, r.y), 5.0), r.onFold) << r.y;
}

TEST_F(CutFold, AxisAndSignOfEachFoldMode)
{
    CDbCutInfoObject info;
    struct Row
    {
        short mode;
        double bas;
        double axe;
        double signe;
    } const rows[] = {
        {1, 3.0, 0.0, -1.0},
        {2, 3.0, 20.0 - 0.00006, 1.0},
        // Mode 3 takes the lower edge while the bottom lies on it...
        {3, 0.0, 0.0, -1.0},
        {3, 0.005, 0.0, -1.0},
        // ...the axis with the margin, the sign with the tolerance alone.
        {3, 0.0060005, 0.0, 1.0},
        {3, 0.0061, 20.0 - 0.00006, 1.0},
        {3, 3.0, 20.0 - 0.00006, 1.0},
    };
    for (Row const& r : rows) {
        Rect_Reel const rect = rectangle(r.bas, 20.0);
        EXPECT_DOUBLE_EQ(info.Avoir_Axe_Du_Pli(rect, r.mode), r.axe) << r.mode << " " << r.bas;
        EXPECT_EQ(info.Evalue_OffSet_Sur_Pli(rect, r.mode), r.signe) << r.mode << " " << r.bas;
    }
    for (short mode : {short(0), short(4), short(-1)}) {
        KivTest::expectThrow<FatalError>([&] { info.Avoir_Axe_Du_Pli(rectangle(0.0, 1.0), mode); },
                                         "Unexpected error.");
        KivTest::expectThrow<FatalError>([&] { info.Evalue_OffSet_Sur_Pli(rectangle(0.0, 1.0), mode); },
                                         "Unexpected error.");
    }
}

TEST_F(CutFold, NextPointByFoldState)
{
    CDbCutInfoObject info;
    Liste l(hauteurs({0, 0, 3, 3, 0}));
    short r = -5;
    EXPECT_TRUE(info.Trouver_Prochain_Point_Contour(l.table, false, 0.0, 1, &r));
    EXPECT_EQ(r, 3);
    EXPECT_TRUE(info.Trouver_Prochain_Point_Contour(l.table, true, 0.0, 3, &r));
    EXPECT_EQ(r, 5);
    EXPECT_TRUE(info.Trouver_Prochain_Point_Contour(l.table, true, 0.0, 5, &r));
    EXPECT_EQ(r, 5);
    // Past the last point, or nothing left in the wanted state: 0.
    r = -5;
    EXPECT_FALSE(info.Trouver_Prochain_Point_Contour(l.table, true, 0.0, 6, &r));
    EXPECT_EQ(r, 0);
    r = -5;
    EXPECT_FALSE(info.Trouver_Prochain_Point_Contour(l.table, false, 0.0, 5, &r));
    EXPECT_EQ(r, 0);
    EXPECT_THROW(info.Trouver_Prochain_Point_Contour(l.table, true, 0.0, 1, nullptr), AssertionError);
    EXPECT_THROW(info.Trouver_Prochain_Point_Contour(nullptr, true, 0.0, 1, &r), AssertionError);
}

TEST_F(CutFold, StretchOffTheFold)
{
    // Heights: 0 on the fold (axis 0), 3 off it.
    struct Row
    {
        char const* name;
        std::vector<double> ys;
        bool horaire;
        bool trouve;
        short depart;
        short arret;
    } const rows[] = {
        {"leaves after 3, back at 9", {0, 0, 0, 3, 3, 3, 3, 3, 0, 0}, false, true, 3, 9},
        {"same, clockwise", {0, 0, 0, 3, 3, 3, 3, 3, 0, 0}, true, true, 9, 3},
        {"starts off, on at 4 to 6", {3, 3, 3, 0, 0, 0, 3, 3, 3, 3}, false, true, 6, 4},
        {"starts off, clockwise", {3, 3, 3, 0, 0, 0, 3, 3, 3, 3}, true, true, 4, 6},
        // Leaving right after point 1: clockwise the stretch ends at point 1 and
        // starts at the last real point.
        {"leaves after 1, clockwise", {0, 3, 3, 3, 3, 3, 3, 3, 0, 0}, true, true, 9, 1},
        {"leaves after 1", {0, 3, 3, 3, 3, 3, 3, 3, 0, 0}, false, true, 1, 9},
        {"all on the fold", {0, 0, 0, 0, 0}, false, false, 0, 0},
        {"never on the fold", {3, 3, 3, 3, 3}, true, false, 0, 0},
        {"leaves and never comes back", {0, 0, 3, 3, 3}, false, false, 0, 0},
    };
    for (Row const& r : rows) {
        CDbCutInfoObject info;
        info.Sens_Horaire = r.horaire;
        Liste l(hauteurs(r.ys));
        short depart = -1;
        short arret = -1;
        EXPECT_EQ(info.Evalue_Depart_Arrivee_Sur_Pli(l.table, 0.0, &depart, &arret), r.trouve) << r.name;
        EXPECT_EQ(depart, r.depart) << r.name;
        EXPECT_EQ(arret, r.arret) << r.name;
    }
    CDbCutInfoObject info;
    Liste l(hauteurs({0, 3, 0}));
    short s = 0;
    EXPECT_THROW(info.Evalue_Depart_Arrivee_Sur_Pli(l.table, 0.0, nullptr, &s), AssertionError);
    EXPECT_THROW(info.Evalue_Depart_Arrivee_Sur_Pli(l.table, 0.0, &s, nullptr), AssertionError);
}

TEST_F(CutFold, StretchesBetweenSections)
{
    Liste l(anneau());
    CDbCutInfoObject info;
    info.Sens_Horaire = false;
    info.Index_Depart = 2;
    info.Ajouter_Morceau((*l.table)[4], (*l.table)[7]);
    info.Ajouter_Morceau((*l.table)[11], (*l.table)[14]);
    Rect_Reel const rect = rectangle(-10.0, 10.0);

    struct Stretch
    {
        short depart;
        short arret;
        short retour;
    } const expected[] = {{2, 5, 0}, {8, 12, 1}, {15, 2, 2}};
    short i = -1;
    for (Stretch const& e : expected) {
        short depart = -1;
        short arret = -1;
        double signe = 7.0;
        i = info.Localiser_Points_Pour_Depart_Arret(l.table, false, 1, rect, i, depart, arret, signe);
        EXPECT_EQ(depart, e.depart);
        EXPECT_EQ(arret, e.arret);
        EXPECT_EQ(i, e.retour);
        EXPECT_EQ(signe, 7.0);
    }
    // Going on past the stretch back to the start would read a third section.
    short depart = 0;
    short arret = 0;
    double signe = 0.0;
    EXPECT_THROW(info.Localiser_Points_Pour_Depart_Arret(l.table, false, 1, rect, i, depart, arret, signe),
                 AssertionError);
    EXPECT_THROW(info.Localiser_Points_Pour_Depart_Arret(l.table, false, 1, rect, -2, depart, arret, signe),
                 AssertionError);
}

TEST_F(CutFold, WithoutSectionsTheWholeContourFromTheStoredStart)
{
    Liste l(anneau());
    Rect_Reel const rect = rectangle(-10.0, 10.0);
    // The start as stored: an unset one is not read as 1 here.
    for (short stored : {short(6), short(0)}) {
        CDbCutInfoObject info;
        info.Index_Depart = stored;
        short depart = -1;
        short arret = -1;
        double signe = 0.0;
        EXPECT_EQ(info.Localiser_Points_Pour_Depart_Arret(l.table, false, 1, rect, -1, depart, arret, signe), 0);
        EXPECT_EQ(depart, stored);
        EXPECT_EQ(arret, stored);
    }
}

TEST_F(CutFold, StretchOnTheFoldKeepsTheSectionIndex)
{
    Rect_Reel const bas = rectangle(0.0, 3.0);
    CDbCutInfoObject info;
    info.Sens_Horaire = false;
    info.Index_Depart = 4;
    {
        Liste l(hauteurs({0, 0, 0, 3, 3, 3, 3, 3, 0, 0}));
        short depart = 0;
        short arret = 0;
        double signe = 0.0;
        EXPECT_EQ(info.Localiser_Points_Pour_Depart_Arret(l.table, true, 1, bas, 5, depart, arret, signe), 5);
        EXPECT_EQ(depart, 3);
        EXPECT_EQ(arret, 9);
        EXPECT_EQ(signe, -1.0);
    }
    // A contour with no stretch off the fold is cut whole from its start rather than
    // from index 0, which names no point of a 1-based contour.
    for (auto const& ys : {std::vector<double>{0, 0, 0, 0}, std::vector<double>{3, 3, 3, 3}}) {
        Liste l(hauteurs(ys));
        short depart = 0;
        short arret = 0;
        double signe = 0.0;
        info.Localiser_Points_Pour_Depart_Arret(l.table, true, 1, bas, -1, depart, arret, signe);
        EXPECT_EQ(depart, 4);
        EXPECT_EQ(arret, 4);
        EXPECT_EQ(signe, -1.0);
    }
}

TEST_F(CutFold, SingleStretchOfAPolygon)
{
    std::unique_ptr<CDbPolygone> p(PolygoneTest::polygone(0.0, 0.0, 10.0, 4.0));
    // Level 0: (0,0) (10,0) (10,4) (0,4) (0,0), n = 5.
    t_Acces_Liste_Vecteurs const contour(p->Liste_Vect_Contour[0]);
    struct Row
    {
        char const* name;
        bool horaire;
        short stocke;
        short attendu;
    } const rows[] = {
        {"counter-clockwise from 3", false, 3, 3},
        {"clockwise from 1 starts at n", true, 1, 5},
        {"counter-clockwise from n starts at 1", false, 5, 1},
        {"unset reads as 1", false, 0, 1},
        {"unset clockwise", true, 0, 5},
    };
    for (Row const& r : rows) {
        p->Cut_Info.Sens_Horaire = r.horaire;
        p->Cut_Info.Index_Depart = r.stocke;
        short depart = -1;
        short arret = -1;
        double signe = 7.0;
        EXPECT_FALSE(p->Cut_Info.Old_Localiser_Points_Pour_Depart_Arret(contour, p.get(), 1, depart, arret, signe))
            << r.name;
        EXPECT_EQ(depart, r.attendu) << r.name;
        EXPECT_EQ(arret, r.attendu) << r.name;
    }

    // A symmetrical portion gives its two ends and the only true answer.
    p->Cut_Info.Index_Depart = 1;
    (*p->Liste_Vect_Contour[0])[1].Bout_Symetrique = e_Bout_Sym_1;
    (*p->Liste_Vect_Contour[0])[3].Bout_Symetrique = e_Bout_Sym_2;
    short depart = -1;
    short arret = -1;
    double signe = 7.0;
    EXPECT_TRUE(p->Cut_Info.Old_Localiser_Points_Pour_Depart_Arret(contour, p.get(), 1, depart, arret, signe));
    EXPECT_EQ(depart, 2);
    EXPECT_EQ(arret, 4);

    // On a fold the fold rules win over the symmetrical portion, and the rectangle is
    // the polygon's own: its bottom lies on the lower edge, so mode 3 folds there.
    p->Sur_Pli = true;
    p->Cut_Info.Sens_Horaire = false;
    EXPECT_FALSE(p->Cut_Info.Old_Localiser_Points_Pour_Depart_Arret(contour, p.get(), 3, depart, arret, signe));
    EXPECT_EQ(depart, 2);
    EXPECT_EQ(arret, 5);
    EXPECT_EQ(signe, -1.0);

    EXPECT_THROW(p->Cut_Info.Old_Localiser_Points_Pour_Depart_Arret(contour, nullptr, 1, depart, arret, signe),
                 AssertionError);
}

namespace {

// A polygon whose levels 0 to top hold rectangles of distinct widths, so that the
// level handed out is known by its list; level kinds as given.
std::unique_ptr<CDbPolygone> polygoneEtage(std::vector<int> const& sortes)
{
    std::unique_ptr<CDbPolygone> p(PolygoneTest::polygone(0.0, 0.0, 10.0, 4.0));
    for (size_t niveau = 1; niveau < sortes.size(); ++niveau)
        p->Liste_Vect_Contour[niveau] = PolygoneTest::rectangle(0.0, 0.0, 10.0 + double(niveau), 4.0);
    for (size_t niveau = 0; niveau < sortes.size(); ++niveau)
        p->Sorte_liste_vect_poly[niveau] = sortes[niveau];
    p->Index_Transfo = static_cast<short>(sortes.size() - 1);
    return p;
}

int niveauDe(CDbPolygone const& p, CDbVecteursObjectTable const* l)
{
    for (int niveau = 0; niveau < 4; ++niveau) {
        if (p.Liste_Vect_Contour[niveau] == l)
            return niveau;
    }
    return -1;
}

} // namespace

TEST_F(CutFold, ContourToCutOverLevelKindsExportKindsAndBlockingSettings)
{
    struct Row
    {
        char const* name;
        std::vector<int> sortes;
        e_Export_Cut_File kind;
        bool coupe;
        bool coupeEst;
        int niveau;
        bool blocking;
        bool separement;
    } const rows[] = {
        {"plain top", {0, 0}, e_Export_Cut_Type_1, false, false, 1, false, true},
        {"plain top, second family", {0, 0}, e_Export_Cut_Type_2, false, false, 1, false, true},
        {"blocking cut", {0, 1}, e_Export_Cut_Type_1, true, false, 1, true, true},
        {"blocking not cut", {0, 1}, e_Export_Cut_Type_1, false, true, 0, false, true},
        // The second family reads its own setting and cuts the blocking contour with
        // the piece it holds.
        {"blocking, second family, cut", {0, 1}, e_Export_Cut_Type_2, false, true, 1, true, false},
        {"blocking, second family, not cut", {0, 1}, e_Export_Cut_Type_2, true, false, 0, false, true},
        {"blocking cut, optimised view", {0, 1}, e_Export_Cut_Type_3, true, false, 1, true, true},
        {"cut-down top", {0, 2}, e_Export_Cut_Type_1, true, true, 0, false, true},
        {"cut-down top, second family", {0, 2}, e_Export_Cut_Type_2, false, false, 0, false, true},
        // Under a cut-down contour the blocking one below decides as if on top.
        {"cut-down over blocking, cut", {0, 1, 2}, e_Export_Cut_Type_1, true, false, 1, true, true},
        {"cut-down over blocking, not cut", {0, 1, 2}, e_Export_Cut_Type_1, false, true, 0, false, true},
        {"cut-down over blocking, second family", {0, 1, 2}, e_Export_Cut_Type_2, false, true, 1, true, false},
        // Two blocking levels: the one below the uncut top is a blocking contour too.
        {"blocking over blocking, not cut", {0, 1, 1}, e_Export_Cut_Type_1, false, false, 1, true, true},
    };
    CDbMarkerShareGlobales* globales = CDbMarkerShareGlobales::instance();
    for (Row const& r : rows) {
        globales->setCutBlocking(r.coupe);
        globales->setEastCutBlocking(r.coupeEst);
        std::unique_ptr<CDbPolygone> p = polygoneEtage(r.sortes);
        CDbVecteursObjectTable* l = nullptr;
        bool blocking = !r.blocking;
        bool separement = !r.separement;
        p->Le_Contour_Actif_Pour_Decouper(r.kind, false, &l, &blocking, &separement);
        EXPECT_EQ(niveauDe(*p, l), r.niveau) << r.name;
        EXPECT_EQ(blocking, r.blocking) << r.name;
        EXPECT_EQ(separement, r.separement) << r.name;
    }
}

TEST_F(CutFold, ContourToCutFusionAndOptimisedCopy)
{
    CDbMarkerShareGlobales::instance()->setCutBlocking(false);
    std::unique_ptr<CDbPolygone> p = polygoneEtage({0, 1});
    p->Scale.Mode = -10;
    CDbVecteursObjectTable* l = nullptr;
    bool blocking = false;
    bool separement = false;
    p->Le_Contour_Actif_Pour_Decouper(e_Export_Cut_Type_1, false, &l, &blocking, &separement);
    EXPECT_EQ(l, p->Liste_Vect_Contour[0]);
    EXPECT_TRUE(blocking);

    // The optimised copy replaces the level's list; the flags still come from the levels.
    KivTest::expectThrow<AssertionError>(
        [&] { p->Le_Contour_Actif_Pour_Decouper(e_Export_Cut_Type_1, true, &l, &blocking, &separement); },
        "Invalid Operation");
    p->Scale.Mode = 0;
    p->Cut_Info.Contour_Interne = new CDbVecteursObjectTable(p->Liste_Vect_Contour[1]);
    p->Le_Contour_Actif_Pour_Decouper(e_Export_Cut_Type_3, true, &l, &blocking, &separement);
    EXPECT_EQ(l, p->Cut_Info.Contour_Interne);
    EXPECT_FALSE(blocking);
    EXPECT_TRUE(separement);
    EXPECT_THROW(p->Le_Contour_Actif_Pour_Decouper(e_Export_Cut_Type_3, false, &l, &blocking, &separement),
                 AssertionError);
}

TEST_F(CutFold, ContourToCutRefusesLevelsThatAreNotThere)
{
    CDbMarkerShareGlobales::instance()->setCutBlocking(false);
    struct Row
    {
        char const* name;
        std::vector<int> sortes;
        bool vider;
    } const rows[] = {
        {"blocking at level 0, not cut", {1}, false},
        {"cut-down at level 0", {2}, false},
        {"cut-down over blocking at 0", {1, 2}, false},
        {"level list missing", {0, 0}, true},
    };
    for (Row const& r : rows) {
        std::unique_ptr<CDbPolygone> p = polygoneEtage(r.sortes);
        if (r.vider)
            Detruire_Liste_De_Vecteurs(&p->Liste_Vect_Contour[1]);
        CDbVecteursObjectTable* l = nullptr;
        bool blocking = true;
        bool separement = false;
        EXPECT_THROW(p->Le_Contour_Actif_Pour_Decouper(e_Export_Cut_Type_1, false, &l, &blocking, &separement),
                     AssertionError)
            << r.name;
        // Nothing handed out.
        EXPECT_EQ(l, nullptr) << r.name;
        EXPECT_TRUE(blocking) << r.name;
        EXPECT_FALSE(separement) << r.name;
    }
    std::unique_ptr<CDbPolygone> p = polygoneEtage({0});
    bool b = false;
    CDbVecteursObjectTable* l = nullptr;
    EXPECT_THROW(p->Le_Contour_Actif_Pour_Decouper(e_Export_Cut_Type_1, false, nullptr, &b, &b), AssertionError);
    EXPECT_THROW(p->Le_Contour_Actif_Pour_Decouper(e_Export_Cut_Type_1, false, &l, nullptr, &b), AssertionError);
    EXPECT_THROW(p->Le_Contour_Actif_Pour_Decouper(e_Export_Cut_Type_1, false, &l, &b, nullptr), AssertionError);
}
