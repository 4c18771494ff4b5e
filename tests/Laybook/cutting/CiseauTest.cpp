// The pattern scissors on a 20 x 10 rectangle cut down the middle: the contour holds
// V2 (10, 0) and V1 (10, 10), the cut link runs from V1 to V2, and the left side is
// selected, so that the first copy's selected stretch runs V1, (0, 10), (0, 0), V2.

#include "Laybook/cutting/Ciseau.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/pattern/darts/Pince_Contour.h"
#include "Laybook/pattern/darts/Pince_Interne.h"
#include "Laybook/pattern/groups/Groupe_Liens.h"
#include "Laybook/pattern/groups/Groupe_Objet.h"
#include "Laybook/pattern/links/Lien_Objet.h"
#include "Laybook/pattern/outlines/Courbe_Calculs.h"
#include "Laybook/pattern/outlines/Courbe_Objet.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/pleats/Pli.h"
#include "Laybook/pattern/pleats/Shirring.h"
#include "Laybook/pattern/points/Listes_Vecteurs.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "Laybook/pattern/text/Texte_KIV.h"
#include "tests/Laybook/ChainedLinks.h"
#include "tests/Laybook/PatternFixtures.h"

#include <gtest/gtest.h>

#include <QString>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace LaybookTest;

namespace {

// The contour as positions, from a given vector.
std::vector<std::string> ringFrom(Gabarit_Objet const* gabarit, t_Point_KIV const* debut)
{
    std::vector<t_Point_KIV*> anneau = PatternFixture::ring(gabarit);
    auto const it = std::find(anneau.begin(), anneau.end(), debut);
    if (it == anneau.end())
        return {"start not on the contour"};
    std::rotate(anneau.begin(), it, anneau.end());
    std::vector<std::string> positions;
    for (t_Point_KIV const* v : anneau)
        positions.push_back(v->Type_Vecteur == 3 ? "curve" : at(*v));
    return positions;
}

std::vector<std::string> ringFromPositions(std::vector<std::string> anneau)
{
    return anneau;
}

int count(Gabarit_Objet const* gabarit, std::function<bool(t_Point_KIV const*)> const& test)
{
    std::vector<t_Point_KIV*> const anneau = PatternFixture::ring(gabarit);
    return int(std::count_if(anneau.begin(), anneau.end(), test));
}

// One copy of the piece: the group owns everything in it.
struct Copy
{
    std::unique_ptr<Groupe_Objet> group;
    Gabarit_Objet* outline = nullptr;
    std::vector<t_Point_KIV*> corners;
    t_Point_KIV* v1 = nullptr;
    t_Point_KIV* v2 = nullptr;
    Lien_Objet* cut = nullptr;

    t_Point_KIV* corner(double x, double y) const
    {
        for (t_Point_KIV* v : corners) {
            if (v->x == x && v->y == y)
                return v;
        }
        return nullptr;
    }

    t_Point_KIV* freePoint(double x, double y, bool selected)
    {
        t_Point_KIV* p = Nouveau_Vecteur_Objet();
        *p = t_Point2D(x, y);
        p->Type_Vecteur = 1;
        p->Selection = selected;
        G_Ajouter_Un_Vecteur_Groupe(group.get(), p);
        return p;
    }

    Lien_Objet* link(t_Point_KIV* a, t_Point_KIV* b, bool selected)
    {
        Lien_Objet* l = Nouveau_Lien();
        L_Set_V1_V2(l, a, b);
        // A link is selected through its ends: an unselected one is left to an end
        // that nothing selected.
        if (selected)
            Set_Selection_Lien(l, true);
        G_Ajouter_Un_Lien_Fin(group.get(), l);
        return l;
    }

    t_Pince_Interne* internalDart(t_Point2D const& e1, t_Point2D const& e2, t_Point2D const& s2, t_Point2D const& s3,
                                  bool selected)
    {
        t_Pince_Interne* pince = PII_Nouvelle_Pince_Interne();
        pince->Extremite_1 = freePoint(e1.x, e1.y, selected);
        pince->Extremite_2 = freePoint(e2.x, e2.y, selected);
        pince->Cote_2.Point_Cote = freePoint(s2.x, s2.y, selected);
        pince->Cote_3.Point_Cote = freePoint(s3.x, s3.y, selected);
        PII_Ajuster_V_Copie(pince);
        PII_Gr_Ajouter_Pince_Fin(group.get(), pince);
        return pince;
    }

    t_Texte_KIV* text(double x, double y, bool selected)
    {
        auto* texte = new t_Texte_KIV();
        *texte->center() = t_Point2D(x, y);
        texte->setSelected(selected);
        group->Textes.append(texte);
        return texte;
    }
};

// The rectangle with any further contour vectors (x, y) in contour order; every
// vector with x <= 10 is selected, the cut link runs from V1 (10, 10) to V2 (10, 0),
// curved through the control when one is given.
Copy rectangle(std::optional<t_Point2D> controle = std::nullopt,
               std::vector<t_Point2D> const& contour = {t_Point2D(0, 0), t_Point2D(10, 0), t_Point2D(20, 0),
                                                        t_Point2D(20, 10), t_Point2D(10, 10), t_Point2D(0, 10)})
{
    Copy c;
    c.group.reset(Nouveau_Groupe(true));
    c.outline = Nouveau_Gabarit();
    for (t_Point2D const& position : contour) {
        t_Point_KIV* v = Nouveau_Vecteur_Objet();
        *v = position;
        v->Type_Vecteur = 1;
        v->Selection = position.x <= 10;
        G_Ajouter_Un_Vecteur_Contour(c.outline, v, nullptr);
        c.corners.push_back(v);
    }
    Ajouter_Un_Gabarit_Au_Groupe(c.group.get(), c.outline);
    c.v1 = c.corner(10, 10);
    c.v2 = c.corner(10, 0);
    c.cut = Nouveau_Lien();
    L_Set_V1_V2(c.cut, c.v1, c.v2);
    if (controle) {
        auto* courbe = new Courbe_Objet(c.v1, *controle, c.v2);
        Calcule_Courbe(courbe);
        L_Set_Courbe_Lien(c.cut, courbe);
    }
    G_Ajouter_Un_Lien_Fin(c.group.get(), c.cut);
    return c;
}

// A contour dart on three contour vectors of the copy (base, cap, other base) with its
// apex, folds and punch made as free points, selected on the left of the cut.
t_Pince_Contour* contourDart(Copy& c, t_Point2D const& ferme, t_Point2D const& cap, t_Point2D const& autre,
                             t_Point2D const& sommet)
{
    auto libre = [&c](t_Point2D const& p) { return c.freePoint(p.x, p.y, p.x <= 10); };
    t_Pince_Contour* pince = PIC_Nouvelle_Pince_Contour();
    PIC_Set_Vecteur(pince, 1, libre(sommet));
    PIC_Set_Vecteur(pince, 2, c.corner(ferme.x, ferme.y));
    PIC_Set_Vecteur(pince, 3, c.corner(autre.x, autre.y));
    PIC_Set_Vecteur(pince, 4, libre(t_Point2D((ferme.x + sommet.x) / 2, (ferme.y + sommet.y) / 2)));
    PIC_Set_Vecteur(pince, 5, libre(t_Point2D((autre.x + sommet.x) / 2, (autre.y + sommet.y) / 2)));
    PIC_Set_Vecteur(pince, 6, libre(t_Point2D(sommet.x, sommet.y - 1)));
    PIC_Set_Vecteur(pince, 13, c.corner(cap.x, cap.y));
    PIC_Ajuster_Les_Vecteurs_Copie(pince);
    PIC_Gab_Ajouter_Pince_Fin(c.outline, pince);
    pince->Avoir_Capucin()->Gabarit = c.outline;
    return pince;
}

// A pleat on six contour vectors of the copy: points 1, 6 and 2 of each side.
t_Pli* pleat(Copy& c, std::vector<t_Point2D> const& points)
{
    short const positions[3] = {1, 6, 2};
    t_Pli* pli = PLI_Nouveau_Pli();
    for (short k = 0; k < 6; ++k)
        PLI_Set_Vecteur(pli, short(1 + k / 3), positions[k % 3], c.corner(points[k].x, points[k].y));
    PLI_Gab_Ajouter_Pli_Fin(c.outline, pli);
    return pli;
}

// The rectangle with a pleat on its left edge.
std::vector<t_Point2D> const k_Left_Pleat_Contour
    = {t_Point2D(0, 0), t_Point2D(10, 0), t_Point2D(20, 0), t_Point2D(20, 10), t_Point2D(10, 10), t_Point2D(0, 10),
       t_Point2D(0, 8), t_Point2D(-1, 7), t_Point2D(0, 6),  t_Point2D(0, 4),   t_Point2D(-1, 3),  t_Point2D(0, 2)};
std::vector<t_Point2D> const k_Left_Pleat
    = {t_Point2D(0, 8), t_Point2D(-1, 7), t_Point2D(0, 6), t_Point2D(0, 4), t_Point2D(-1, 3), t_Point2D(0, 2)};

struct Nest
{
    Nest()
    {
        for (short taille = 1; taille <= 3; ++taille)
            nest.Ajoute_Grandeur_Info(t_Grandeur_Info(taille, 1, QString(), true));
        nest.Index_Grandeur_Base = 2;
    }
    t_Gradation nest;
};

bool cut(Copy& a, Copy& b, t_Gradation const* nest, short* code)
{
    return KivSystem::Gere_Ciseau_Mk(a.group.get(), b.group.get(), nest, a.cut, b.cut, code);
}

bool allSelected(Gabarit_Objet const* gabarit, bool selection)
{
    return count(gabarit, [&](t_Point_KIV const* v) { return v->Type_Vecteur != 3 && v->Selection != selection; }) == 0;
}

} // namespace

TEST(Ciseau, StraightCutKeepsEachSideClosedByTheCutEdge)
{
    Nest n;
    Copy a = rectangle();
    Copy b = rectangle();
    a.text(15, 5, false);
    b.text(15, 5, false);
    short code = 99;
    ASSERT_TRUE(cut(a, b, &n.nest, &code));
    EXPECT_EQ(code, 0);

    EXPECT_EQ(ringFrom(a.outline, a.v1), ringFromPositions({"(10, 10)", "(0, 10)", "(0, 0)", "(10, 0)"}));
    EXPECT_EQ(ringFrom(b.outline, b.v2), ringFromPositions({"(10, 0)", "(20, 0)", "(20, 10)", "(10, 10)"}));
    EXPECT_TRUE(PatternFixture::ringIsConsistent(a.outline));
    EXPECT_TRUE(PatternFixture::ringIsConsistent(b.outline));
    // The cut ends are the vectors the copies held, nothing new.
    EXPECT_EQ(G_Avoir_Index_Contour(a.outline, a.v1) != 0 && G_Avoir_Index_Contour(a.outline, a.v2) != 0, true);
    EXPECT_EQ(G_Avoir_Index_Contour(b.outline, b.v1) != 0 && G_Avoir_Index_Contour(b.outline, b.v2) != 0, true);
    EXPECT_EQ(a.group->Premier_Lien, nullptr);
    EXPECT_EQ(b.group->Premier_Lien, nullptr);
    EXPECT_EQ(a.outline->Premiere_Courbe, nullptr);

    // The text on the right stays with the second copy only; the piece information in both.
    ASSERT_EQ(a.group->Textes.size(), 1);
    ASSERT_EQ(b.group->Textes.size(), 2);
    EXPECT_EQ(b.group->Textes[1]->center()->x, 15);

    EXPECT_TRUE(allSelected(a.outline, true));
    EXPECT_TRUE(allSelected(b.outline, false));
}

TEST(Ciseau, CurvedCutGivesEachPieceANewCurveBetweenItsCutEnds)
{
    WorkCurve travail;
    Nest n;
    Copy a = rectangle(t_Point2D(12, 5));
    Copy b = rectangle(t_Point2D(12, 5));
    Courbe_Objet* const courbe_lien = L_Get_Courbe_Lien(a.cut);
    short code = 7;
    ASSERT_TRUE(cut(a, b, &n.nest, &code));
    EXPECT_EQ(code, 0);

    for (Copy* c : {&a, &b}) {
        SCOPED_TRACE(c == &a ? "first" : "second");
        Gabarit_Objet* g = c->outline;
        EXPECT_EQ(G_Nb_De_Vecteurs_Contour(g), 12);
        EXPECT_EQ(count(g, [](t_Point_KIV const* v) { return v->Type_Vecteur == 3; }), 8);
        EXPECT_TRUE(PatternFixture::ringIsConsistent(g));
        Courbe_Objet* courbe = g->Premiere_Courbe;
        ASSERT_NE(courbe, nullptr);
        EXPECT_EQ(courbe->Courbe_Suivante, nullptr);
        EXPECT_NE(courbe, courbe_lien);
        std::vector<t_Point_KIV*> ends = {courbe->Vecteurs[0], courbe->Vecteurs[9]};
        EXPECT_NE(std::find(ends.begin(), ends.end(), c->v1), ends.end());
        EXPECT_NE(std::find(ends.begin(), ends.end(), c->v2), ends.end());
        EXPECT_EQ(at(*courbe->Vecteur_Ctl), "(12, 5)");
        // The inner points follow each other along the ring from point 1 to point 10,
        // on the bulge of the cut.
        t_Point_KIV* p = courbe->Vecteurs[0];
        for (int k = 1; k <= 9; ++k) {
            ASSERT_EQ(G_Vecteur_Voisin_Contour(p, true), courbe->Vecteurs[k]) << k;
            p = courbe->Vecteurs[k];
            if (k < 9) {
                EXPECT_EQ(p->Type_Vecteur, 3);
                EXPECT_GT(p->x, 10.0);
                EXPECT_GT(p->y, 0.0);
                EXPECT_LT(p->y, 10.0);
            }
        }
        EXPECT_EQ(c->group->Premier_Lien, nullptr);
    }
    EXPECT_EQ(ringFrom(a.outline, a.v2)[9], "(10, 10)");
    EXPECT_EQ(ringFrom(b.outline, b.v1)[9], "(10, 0)");
}

TEST(Ciseau, FeaturesGoWithTheirSide)
{
    Nest n;
    Copy a = rectangle();
    Copy b = rectangle();
    // Left: an internal dart and a free point on a link; right: a link between free points.
    for (Copy* c : {&a, &b}) {
        c->internalDart(t_Point2D(3, 3), t_Point2D(3, 7), t_Point2D(2, 5), t_Point2D(4, 5), true);
        c->link(c->freePoint(6, 2, true), c->freePoint(6, 8, true), true);
        c->link(c->freePoint(14, 2, false), c->freePoint(16, 8, false), false);
        c->freePoint(2, 9, true);
        c->freePoint(18, 9, false);
    }
    short code = 1;
    ASSERT_TRUE(cut(a, b, &n.nest, &code));

    auto freePositions = [](Groupe_Objet const* g) {
        std::vector<std::string> positions;
        for (t_Point_KIV* p : PatternFixture::chain(g))
            positions.push_back(at(*p));
        std::sort(positions.begin(), positions.end());
        return positions;
    };
    EXPECT_EQ(PII_Gr_Avoir_Nombre_Pinces(a.group.get()), 1);
    EXPECT_EQ(PII_Gr_Avoir_Nombre_Pinces(b.group.get()), 0);
    ASSERT_EQ(Gr_Nb_De_Liens_Du_Groupe(a.group.get()), 1);
    ASSERT_EQ(Gr_Nb_De_Liens_Du_Groupe(b.group.get()), 1);
    EXPECT_EQ(at(*a.group->Premier_Lien->V1), "(6, 2)");
    EXPECT_EQ(at(*b.group->Premier_Lien->V1), "(14, 2)");
    // The free point alone on the left survives on the left only (it is selected there),
    // the one on the right on the right only.
    EXPECT_EQ(freePositions(a.group.get()),
              (std::vector<std::string>{"(2, 5)", "(2, 9)", "(3, 3)", "(3, 7)", "(4, 5)", "(6, 2)", "(6, 8)"}));
    EXPECT_EQ(freePositions(b.group.get()), (std::vector<std::string>{"(14, 2)", "(16, 8)", "(18, 9)"}));
}

TEST(Ciseau, AKeptInternalDartKeepsThePointsOfLinksThatGo)
{
    // A link from the dart's end to the other side is unselected in the first copy and
    // goes; the end it leaves is still a point of the dart the first copy keeps.
    Nest n;
    Copy a = rectangle();
    Copy b = rectangle();
    t_Pince_Interne* pince = a.internalDart(t_Point2D(3, 3), t_Point2D(3, 7), t_Point2D(2, 5), t_Point2D(4, 5), true);
    a.link(pince->Extremite_2, a.freePoint(15, 7, false), false);
    short code = 1;
    ASSERT_TRUE(cut(a, b, &n.nest, &code));
    ASSERT_EQ(PII_Gr_Avoir_Premiere_Pince(a.group.get()), pince);
    EXPECT_TRUE(G_Est_Vecteur_Groupe(a.group.get(), pince->Extremite_2));
    EXPECT_EQ(at(*pince->Extremite_2), "(3, 7)");
    EXPECT_EQ(a.group->Premier_Lien, nullptr);
    EXPECT_EQ(G_Nb_De_Vecteur_Groupe(a.group.get()), 4);
}

TEST(Ciseau, ContourDartsGoFromBothPieces)
{
    Nest n;
    auto withDart = [] {
        // A dart on the right of the lower edge: base (14, 0) and (16, 0), cap (15, -1).
        Copy c = rectangle(std::nullopt,
                           {t_Point2D(0, 0), t_Point2D(10, 0), t_Point2D(14, 0), t_Point2D(15, -1), t_Point2D(16, 0),
                            t_Point2D(20, 0), t_Point2D(20, 10), t_Point2D(10, 10), t_Point2D(0, 10)});
        contourDart(c, t_Point2D(14, 0), t_Point2D(15, -1), t_Point2D(16, 0), t_Point2D(15, 4));
        return c;
    };
    Copy a = withDart();
    Copy b = withDart();
    short code = 1;
    ASSERT_TRUE(cut(a, b, &n.nest, &code));
    EXPECT_EQ(PIC_Gab_Avoir_Premiere_Pince(a.outline), nullptr);
    EXPECT_EQ(PIC_Gab_Avoir_Premiere_Pince(b.outline), nullptr);
    EXPECT_EQ(G_Nb_De_Vecteurs_Contour(b.outline), 7);
    // Its points off the contour are plain free points of the side they lie on.
    EXPECT_EQ(G_Nb_De_Vecteur_Groupe(a.group.get()), 0);
    EXPECT_EQ(G_Nb_De_Vecteur_Groupe(b.group.get()), 4);
}

TEST(Ciseau, PleatsStayOnlyWhollyOnTheirSide)
{
    Nest n;
    auto withPleats = [] {
        // One pleat on the left edge, one across the cut on the lower edge.
        Copy c = rectangle(std::nullopt,
                           {t_Point2D(0, 0), t_Point2D(8, 0), t_Point2D(9, -1), t_Point2D(9.5, 0), t_Point2D(10, 0),
                            t_Point2D(10.5, 0), t_Point2D(11, -1), t_Point2D(12, 0), t_Point2D(20, 0),
                            t_Point2D(20, 10), t_Point2D(10, 10), t_Point2D(0, 10), t_Point2D(0, 8), t_Point2D(-1, 7),
                            t_Point2D(0, 6), t_Point2D(0, 4), t_Point2D(-1, 3), t_Point2D(0, 2)});
        pleat(c,
              {t_Point2D(0, 8), t_Point2D(-1, 7), t_Point2D(0, 6), t_Point2D(0, 4), t_Point2D(-1, 3), t_Point2D(0, 2)});
        pleat(c,
              {t_Point2D(8, 0), t_Point2D(9, -1), t_Point2D(9.5, 0), t_Point2D(10.5, 0), t_Point2D(11, -1),
               t_Point2D(12, 0)});
        return c;
    };
    Copy a = withPleats();
    Copy b = withPleats();
    short code = 1;
    ASSERT_TRUE(cut(a, b, &n.nest, &code));
    ASSERT_EQ(PLI_Gab_Avoir_Nombre_Plis(a.outline), 1);
    EXPECT_NE(G_Avoir_Index_Contour(a.outline, PLI_Get_Vecteur(PLI_Gab_Avoir_Premier_Pli(a.outline), 1, 2)), 0);
    EXPECT_EQ(PLI_Gab_Avoir_Nombre_Plis(b.outline), 0);
    // The straddling pleat's points stay as plain contour points of their side.
    EXPECT_EQ(
        ringFrom(b.outline, b.v2),
        (std::vector<std::string>{"(10, 0)", "(10.5, 0)", "(11, -1)", "(12, 0)", "(20, 0)", "(20, 10)", "(10, 10)"}));
}

TEST(Ciseau, RefusalsChangeNothingAndKeepTheCode)
{
    struct Row
    {
        char const* name;
        std::function<void(Copy&, Copy&)> prepare;
        // The first copy's contour, the plain rectangle when empty.
        std::vector<t_Point2D> contour = {};
    };
    std::vector<Row> const rows = {
        {"cut end on a pleat's point 6",
         [](Copy& a, Copy&) {
             pleat(a, k_Left_Pleat);
             L_Set_V1(a.cut, a.corner(-1, 7));
         },
         k_Left_Pleat_Contour},
        {"cut end on a contour dart's cap",
         [](Copy& a, Copy&) { contourDart(a, t_Point2D(8, 0), t_Point2D(10, 0), t_Point2D(12, 0), t_Point2D(10, 3)); },
         {t_Point2D(0, 0), t_Point2D(8, 0), t_Point2D(10, 0), t_Point2D(12, 0), t_Point2D(20, 0), t_Point2D(20, 10),
          t_Point2D(10, 10), t_Point2D(0, 10)}},
        {"cut end inside a contour dart",
         [](Copy& a, Copy&) { contourDart(a, t_Point2D(8, 0), t_Point2D(11, -1), t_Point2D(12, 0), t_Point2D(10, 3)); },
         {t_Point2D(0, 0), t_Point2D(8, 0), t_Point2D(10, 0), t_Point2D(11, -1), t_Point2D(12, 0), t_Point2D(20, 0),
          t_Point2D(20, 10), t_Point2D(10, 10), t_Point2D(0, 10)}},
        {"straight cut across a contour dart",
         [](Copy& a, Copy&) { contourDart(a, t_Point2D(7, 0), t_Point2D(8, -1), t_Point2D(9, 0), t_Point2D(11, 3)); },
         {t_Point2D(0, 0), t_Point2D(7, 0), t_Point2D(8, -1), t_Point2D(9, 0), t_Point2D(10, 0), t_Point2D(20, 0),
          t_Point2D(20, 10), t_Point2D(10, 10), t_Point2D(0, 10)}},
        {"first group with two outlines",
         [](Copy& a, Copy&) {
             Gabarit_Objet* autre = Nouveau_Gabarit();
             t_Point_KIV* v = Nouveau_Vecteur_Objet();
             G_Ajouter_Un_Vecteur_Contour(autre, v, nullptr);
             Ajouter_Un_Gabarit_Au_Groupe(a.group.get(), autre);
         }},
        {"selection in two stretches", [](Copy& a, Copy&) { a.corner(0, 0)->Selection = false; }},
        {"cut link of another type", [](Copy& a, Copy&) { L_Set_Type(a.cut, 20); }},
        {"cut end on an internal dart",
         [](Copy& a, Copy&) {
             t_Pince_Interne* pince
                 = a.internalDart(t_Point2D(3, 3), t_Point2D(3, 7), t_Point2D(2, 5), t_Point2D(4, 5), true);
             pince->Extremite_1 = a.v1;
         }},
        {"straight cut across an internal dart",
         [](Copy& a, Copy&) {
             a.internalDart(t_Point2D(8, 5), t_Point2D(12, 5), t_Point2D(10, 4), t_Point2D(10, 6), true);
         }},
        {"cut end inside a shirring",
         [](Copy& a, Copy&) {
             t_Shirring* s = SHR_Nouveau_Shirring();
             SHR_Set_Vecteur(s, 1, 1, a.corner(0, 0));
             SHR_Set_Vecteur(s, 1, 2, a.corner(20, 0));
             SHR_Set_Vecteur(s, 2, 1, a.corner(20, 10));
             SHR_Set_Vecteur(s, 2, 2, a.corner(0, 10));
             SHR_Gab_Ajouter_Shirring_Fin(a.outline, s);
         }},
        // The second cut may lie apart from the first: the same tests hold for it.
        {"second cut end on an internal dart of the second group",
         [](Copy&, Copy& b) {
             t_Pince_Interne* pince
                 = b.internalDart(t_Point2D(13, 3), t_Point2D(13, 7), t_Point2D(12, 5), t_Point2D(14, 5), false);
             pince->Extremite_2 = b.v2;
         }},
        {"second cut across an internal dart of the second group",
         [](Copy&, Copy& b) {
             b.internalDart(t_Point2D(8, 5), t_Point2D(12, 5), t_Point2D(10, 4), t_Point2D(10, 6), false);
         }},
    };
    Nest n;
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        Copy a = row.contour.empty() ? rectangle() : rectangle(std::nullopt, row.contour);
        Copy b = rectangle();
        row.prepare(a, b);
        std::vector<std::string> const avant_a = ringFrom(a.outline, a.v1);
        std::vector<std::string> const avant_b = ringFrom(b.outline, b.v1);
        short code = 42;
        EXPECT_FALSE(cut(a, b, &n.nest, &code));
        EXPECT_EQ(code, 42);
        EXPECT_EQ(ringFrom(a.outline, a.v1), avant_a);
        EXPECT_EQ(ringFrom(b.outline, b.v1), avant_b);
        EXPECT_EQ(Gr_Nb_De_Liens_Du_Groupe(a.group.get()), 1);
        EXPECT_EQ(Gr_Nb_De_Liens_Du_Groupe(b.group.get()), 1);
    }
}

TEST(Ciseau, MissingArgumentsAreRefusedBeforeAnyChange)
{
    Nest n;
    Copy a = rectangle();
    Copy b = rectangle();
    short code = 5;
    // Without a nest the recalculation would only refuse once the second copy was cut.
    EXPECT_THROW(KivSystem::Gere_Ciseau_Mk(a.group.get(), b.group.get(), nullptr, a.cut, b.cut, &code),
                 KivSystem::AssertionError);
    EXPECT_THROW(KivSystem::Gere_Ciseau_Mk(a.group.get(), b.group.get(), &n.nest, a.cut, nullptr, &code),
                 KivSystem::AssertionError);
    EXPECT_THROW(KivSystem::Gere_Ciseau_Mk(nullptr, b.group.get(), &n.nest, a.cut, b.cut, &code),
                 KivSystem::AssertionError);
    try {
        KivSystem::Gere_Ciseau_Mk(a.group.get(), b.group.get(), &n.nest, a.cut, b.cut, nullptr);
        ADD_FAILURE() << "no exception";
    } catch (KivSystem::AssertionError const& e) {
        EXPECT_STREQ(e.what(), "Invalid Operation");
    }
    EXPECT_EQ(code, 5);
    EXPECT_EQ(G_Nb_De_Vecteurs_Contour(b.outline), 6);
    EXPECT_EQ(Gr_Nb_De_Liens_Du_Groupe(b.group.get()), 1);
}

TEST(Ciseau, TrimOfABrokenRingIsRefusedBeforeAnyChange)
{
    Copy a = rectangle();
    t_Point_KIV* dernier = a.corner(0, 10);
    t_Point_KIV* premier = dernier->Vecteur_Suivant;
    dernier->Vecteur_Suivant = nullptr;
    try {
        KivSystem::Retirer_V_Contour_Non_Selec_En_Sauvant_Liens(a.group.get(), a.outline);
        ADD_FAILURE() << "no exception";
    } catch (KivSystem::FatalError const& e) {
        EXPECT_STREQ(e.what(), "Unexpected error.");
    }
    dernier->Vecteur_Suivant = premier;
    EXPECT_EQ(G_Nb_De_Vecteurs_Contour(a.outline), 6);
}

TEST(Ciseau, TrimKeepsLinkedVectorsAsFreePoints)
{
    Copy a = rectangle();
    t_Point_KIV* droit_haut = a.corner(20, 10);
    Lien_Objet* lien = a.link(droit_haut, a.freePoint(15, 5, false), false);
    droit_haut->Type_Vecteur = 2;
    KivSystem::Retirer_V_Contour_Non_Selec_En_Sauvant_Liens(a.group.get(), a.outline);
    EXPECT_EQ(ringFrom(a.outline, a.v1), ringFromPositions({"(10, 10)", "(0, 10)", "(0, 0)", "(10, 0)"}));
    EXPECT_TRUE(G_Est_Vecteur_Groupe(a.group.get(), droit_haut));
    EXPECT_EQ(droit_haut->Type_Vecteur, 1);
    EXPECT_EQ(lien->V1, droit_haut);
}

TEST(Ciseau, LinksAtTheNewContourEndOnItsVectors)
{
    // A link ending, on a free point of its own, at the place of a contour vector
    // between the two given ends moves onto that vector; the free point goes. Places
    // outside the stretch are left alone.
    Copy a = rectangle();
    t_Point_KIV* double_bas = a.freePoint(20, 0, false);
    t_Point_KIV* double_gauche = a.freePoint(0, 0, false);
    t_Point_KIV* milieu = a.freePoint(15, 5, false);
    Lien_Objet* dedans = a.link(milieu, double_bas, false);
    Lien_Objet* dehors = a.link(double_gauche, milieu, false);
    KivSystem::Ajustement_Liens_Sur_Lien_De_Coupe(a.group.get(), a.v2, a.corner(20, 10));
    EXPECT_EQ(dedans->V2, a.corner(20, 0));
    EXPECT_EQ(dehors->V1, double_gauche);
    EXPECT_FALSE(G_Est_Vecteur_Groupe(a.group.get(), a.corner(20, 0)));
    EXPECT_EQ(G_Nb_De_Vecteur_Groupe(a.group.get()), 2);
}

TEST(Ciseau, CutEndsOffTheContourEnterAsCopies)
{
    // The trimmed contour F (0, 10), Y, X, T (0, -10) closes from T to F along two cut
    // links: T-M straight and M-F curved, M (0, 0) a free point. M enters as a copy that
    // starts the new curve; M itself stays where it was.
    WorkCurve travail;
    Nest n;
    BuiltPiece p = builtPiece({t_Point2D(0, 10), t_Point2D(-10, 10), t_Point2D(-10, -10), t_Point2D(0, -10)});
    t_Point_KIV* f = p.corners[0];
    t_Point_KIV* t = p.corners[3];
    t_Point_KIV* m = Nouveau_Vecteur_Objet();
    m->Type_Vecteur = 1;
    G_Ajouter_Un_Vecteur_Groupe(p.group.get(), m);
    Lien_Objet* courbe_lien = Nouveau_Lien();
    L_Set_V1_V2(courbe_lien, f, m);
    auto* courbe = new Courbe_Objet(f, t_Point2D(3, 5), m);
    Calcule_Courbe(courbe);
    L_Set_Courbe_Lien(courbe_lien, courbe);
    G_Ajouter_Un_Lien_Fin(p.group.get(), courbe_lien);
    Lien_Objet* droit = Nouveau_Lien();
    L_Set_V1_V2(droit, m, t);
    G_Ajouter_Un_Lien_Fin(p.group.get(), droit);

    f->Selection = true;
    // Listed from the far end: the list is turned round to start at F.
    KivSystem::t_Liste_Liens_Coupe coupes;
    coupes.Ajouter_Fin(droit);
    coupes.Ajouter_Fin(courbe_lien);
    KivSystem::Reconstruire_Contour_Avec_Liens_De_Coupe(p.group.get(), p.outline, f, t, &coupes, &n.nest);

    std::vector<std::string> const anneau = ringFrom(p.outline, t);
    ASSERT_EQ(anneau.size(), 13u);
    EXPECT_EQ(anneau[1], "(0, 0)");
    EXPECT_EQ(std::count(anneau.begin(), anneau.end(), "curve"), 8);
    EXPECT_EQ(anneau[10], "(0, 10)");
    Courbe_Objet* nouvelle = p.outline->Premiere_Courbe;
    ASSERT_NE(nouvelle, nullptr);
    t_Point_KIV* copie = nouvelle->Vecteurs[0];
    EXPECT_NE(copie, m);
    EXPECT_EQ(G_Vecteur_Voisin_Contour(t, true), copie);
    EXPECT_EQ(copie->Type_Vecteur, 1);
    EXPECT_EQ(nouvelle->Vecteurs[9], f);
    EXPECT_TRUE(G_Est_Vecteur_Groupe(p.group.get(), m));
    EXPECT_FALSE(f->Selection);
}

TEST(Ciseau, FirstPieceLinksOnTheCutEndOnItsContour)
{
    // A free point of the first copy at V1's place, linked inside the kept side: the
    // link ends on V1 after the cut. The free point is only taken out of the group,
    // not destroyed; whoever keeps it frees it.
    Nest n;
    Copy a = rectangle();
    Copy b = rectangle();
    t_Point_KIV* double_v1 = a.freePoint(10, 10, true);
    Lien_Objet* lien = a.link(double_v1, a.freePoint(5, 5, true), true);
    short code = 1;
    ASSERT_TRUE(cut(a, b, &n.nest, &code));
    EXPECT_EQ(lien->V1, a.v1);
    EXPECT_FALSE(G_Est_Vecteur_Groupe(a.group.get(), double_v1));
    EXPECT_EQ(G_Nb_De_Vecteur_Groupe(a.group.get()), 1);
    EXPECT_EQ(double_v1->Vecteur_Suivant, nullptr);
    Detruire_Vecteur_Objet(&double_v1);
}
