// Bounds of a group: stored, at one size, without control points or texts, of an
// outline's contour; the box centre and the inner centre of a piece; the offset to a
// segment and the float sort the centre uses.

#include "Laybook/pattern/groups/Groupe_Bornes.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/pattern/grading/Gradation.h"
#include "Laybook/pattern/groups/Groupe_Objet.h"
#include "Laybook/pattern/links/Lien_Objet.h"
#include "Laybook/pattern/outlines/Courbe_Objet.h"
#include "Laybook/pattern/outlines/Droit_Fil.h"
#include "Laybook/pattern/outlines/Gabarit_Geometrie.h"
#include "Laybook/pattern/points/Point_Caract.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "Laybook/pattern/text/Texte_KIV.h"
#include "tests/Laybook/FakeTextMetrics.h"
#include "tests/Laybook/LaybookTestSupport.h"
#include "tests/Laybook/PatternFixtures.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

using LaybookTest::PatternFixture;

namespace {

void expectRect(Rect_Reel const& r, double gauche, double haut, double droite, double bas)
{
    EXPECT_FALSE(r.Vide);
    EXPECT_NEAR(r.Gauche, gauche, 1e-9);
    EXPECT_NEAR(r.Haut, haut, 1e-9);
    EXPECT_NEAR(r.Droite, droite, 1e-9);
    EXPECT_NEAR(r.Bas, bas, 1e-9);
}

std::string invalid()
{
    return KivSystem::invalidOperationText().toStdString();
}

// A link hung on the group by hand, taken off and freed with its curve.
struct HungLink
{
    HungLink(Groupe_Objet* groupe, t_Point_KIV* a, t_Point_KIV* b) : g(groupe)
    {
        L_Set_V1_V2(&lien, a, b);
        lien.Lien_Suivant = g->Premier_Lien;
        g->Premier_Lien = &lien;
    }
    ~HungLink()
    {
        g->Premier_Lien = nullptr;
        g->Lien_Courant = nullptr;
        lien.Lien_Suivant = nullptr;
        if (lien.Courbe != nullptr)
            Retire_Et_Detruit_Courbe_De_Lien(&lien);
    }
    void curve(t_Point2D const& controle)
    {
        lien.Courbe = new Courbe_Objet(lien.V1, controle, lien.V2);
        Calcule_Courbe(lien.Courbe);
    }
    Groupe_Objet* g;
    Lien_Objet lien;
};

// A template group lent to a group for one test; the group does not free it.
struct LentTemplate
{
    LentTemplate(Groupe_Objet* groupe, Groupe_Objet* modele) : g(groupe) { g->Template = modele; }
    ~LentTemplate() { g->Template = nullptr; }
    Groupe_Objet* g;
};

t_Texte_KIV* addText(Groupe_Objet* groupe, t_Point2D const& centre)
{
    auto* texte = new t_Texte_KIV();
    texte->setContent("AB");
    texte->setCenter(centre);
    groupe->Textes.append(texte);
    return texte;
}

} // namespace

TEST(GroupBounds, StoredBoundsOfPointsWithMarginAndPunches)
{
    PatternFixture f;
    Groupe_Objet* g = f.group();
    g->Bornes_Calculees = false;
    Set_Min_Max_Groupe(g, false);
    // Nothing at all: empty, stored by assignment, no margin.
    EXPECT_TRUE(g->Rect_Englobant.Vide);
    EXPECT_EQ(g->Rect_Englobant.Gauche, -1);
    EXPECT_EQ(g->Rect_Englobant.Haut, -1);
    EXPECT_TRUE(g->Bornes_Calculees);

    t_Point_KIV* p = f.freePoint(10, 20);
    Set_Min_Max_Groupe(g, false);
    expectRect(g->Rect_Englobant, 8.7, 21.3, 11.3, 18.7);

    p->Caracteristique = 6;
    p->Punch = LIB_Nouveau_Punch_Carac();
    // Widest shape 0.5 across (kind 1) and 0.25 up and down (kind 2).
    p->Punch->Etendue_1 = 0.25f;
    p->Punch->Etendue_2 = 0.25f;
    p->Punch->Etendue_3 = 0.125f;
    p->Punch->Etendue_4 = 0.125f;
    Set_Min_Max_Groupe(g, false);
    expectRect(g->Rect_Englobant, 8.2, 21.55, 11.8, 18.45);
    // Only a user punch widens.
    p->Caracteristique = 5;
    Set_Min_Max_Groupe(g, false);
    expectRect(g->Rect_Englobant, 8.7, 21.3, 11.3, 18.7);

    // Reading gives the stored rectangle and recomputes nothing.
    g->Rect_Englobant = Rect_Reel(1, 2, 3, 0);
    expectRect(Get_Groupe_Rect_Englobant(g, true), 1, 2, 3, 0);
    t_Point2D centre;
    Gr_Centre_Gravite(g, &centre);
    EXPECT_EQ(centre, t_Point2D(2, 1));
}

TEST(GroupBounds, CurvedLinksAndOutlinesAddTheirOwnRectanglesWithoutMargin)
{
    PatternFixture f;
    Groupe_Objet* g = f.group();
    t_Point_KIV* a = f.loosePoint(30, 0);
    t_Point_KIV* b = f.loosePoint(39, 0);
    HungLink lien(g, a, b);
    // A straight link adds nothing.
    Set_Min_Max_Groupe(g, false);
    EXPECT_TRUE(g->Rect_Englobant.Vide);

    lien.curve(t_Point2D(34.5, 9));
    Gabarit_Objet* gabarit = f.outline({{0, 0}, {10, 0}, {10, 4}, {0, 4}});
    gabarit->Rect_Min_Max = Rect_Reel(-50, 50, 50, -50);
    Set_Min_Max_Groupe(g, false);
    // The outline's rectangle was refreshed first.
    Rect_Reel const contour = Get_Gabarit_Rect_Englobant(gabarit);
    EXPECT_LT(contour.Droite, 50);
    Rect_Reel attendu = Get_Lien_Rect_Englobant(&lien.lien);
    EXPECT_GT(attendu.Haut, 0);
    attendu.Englobe(contour);
    EXPECT_EQ(g->Rect_Englobant, attendu);
    EXPECT_EQ(g->Rect_Englobant.Gauche, contour.Gauche);
}

TEST(GroupBounds, UnplacedPieceInformationTextIsLeftOut)
{
    LaybookTest::ScopedTextMetrics metriques;
    struct Row
    {
        char const* name;
        bool piece;
        t_Point2D premier;
        bool second;
        bool premierCompte;
    };
    Row const rows[] = {
        {"piece, first text unplaced", true, {0, 0}, false, false},
        {"piece, first text placed", true, {0.5, 0}, false, true},
        {"piece, second text at the origin", true, {0, 0}, true, false},
        {"plain group, first text at the origin", false, {0, 0}, false, true},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        PatternFixture f(row.piece);
        Groupe_Objet* g = f.group();
        f.freePoint(10, 20);
        t_Texte_KIV* premier = row.piece ? g->Textes.first() : addText(g, row.premier);
        premier->setContent("AB");
        premier->setCenter(row.premier);
        t_Texte_KIV* second = row.second ? addText(g, t_Point2D(0, 0)) : nullptr;
        Set_Min_Max_Groupe(g, false);

        Rect_Reel attendu(8.7, 21.3, 11.3, 18.7);
        if (row.premierCompte)
            attendu.Englobe(premier->boundingRect());
        if (second != nullptr)
            attendu.Englobe(second->boundingRect());
        EXPECT_EQ(g->Rect_Englobant, attendu);
        EXPECT_EQ(g->Rect_Englobant.Bas < 18, row.premierCompte || row.second);
    }
}

TEST(GroupBounds, TemplateRefreshedOneLevelDownAndReadOnRequest)
{
    PatternFixture f;
    PatternFixture modele;
    PatternFixture petitModele;
    LentTemplate pret(f.group(), modele.group());
    LentTemplate pret2(modele.group(), petitModele.group());
    f.freePoint(10, 20);
    modele.freePoint(40, 50);
    petitModele.freePoint(90, 90);

    Set_Min_Max_Groupe(f.group(), true);
    expectRect(f.group()->Rect_Englobant, 8.7, 21.3, 11.3, 18.7);
    expectRect(modele.group()->Rect_Englobant, 38.7, 51.3, 41.3, 48.7);
    // One level only.
    EXPECT_TRUE(petitModele.group()->Rect_Englobant.Vide);

    expectRect(Get_Groupe_Rect_Englobant(f.group(), false), 8.7, 21.3, 11.3, 18.7);
    expectRect(Get_Groupe_Rect_Englobant(f.group(), true), 8.7, 51.3, 41.3, 18.7);

    // Without the flag the template keeps what it had.
    modele.freePoint(0, 0);
    Set_Min_Max_Groupe(f.group(), false);
    expectRect(modele.group()->Rect_Englobant, 38.7, 51.3, 41.3, 48.7);
}

TEST(GroupBounds, BoundsAtOneSize)
{
    t_Gradation const nest = LaybookTest::nestOfBreaks({3, 4}, 1);
    PatternFixture f(true);
    Groupe_Objet* g = f.group();
    t_Point_KIV* p = f.freePoint(10, 20);
    p->Gradation.Evolutions[3] = t_Point2D(1, 2);
    p->Caracteristique = 6;
    p->Punch = LIB_Nouveau_Punch_Carac();
    p->Punch->Etendue_1 = 5;
    Gabarit_Objet* gabarit = f.outline({{0, 0}, {20, 0}, {20, 10}, {0, 10}});
    Set_Caracs_Droit_Fil(g, false, false, 0.5);
    *Get_Centre_Droit_Fil(g) = t_Point2D(10, 5);
    // Texts never count at a size, placed or not.
    addText(g, t_Point2D(100, 100));

    t_Point2D const position = Get_Vecteur_x_y_Index(p, &nest, 2);
    ASSERT_NE(position, t_Point2D(*p));
    // The point with its margin but no punch widening.
    Rect_Reel attendu = Rect_Reel(position).Outset_Rect_CM(1.3);
    attendu.Englobe(Get_Gabarit_Rect_Englobant_Selon_Une_Taille(gabarit, &nest, 2));
    attendu.Englobe(G_Avoir_Rect_Englobant_Droit_Fil(g, true, &nest, 2));
    for (bool premierTexte : {true, false}) {
        EXPECT_EQ(Get_Groupe_Rect_Englobant_Selon_Une_Taille_Avec_Ou_Sans_Premier_Texte(g, &nest, 2, premierTexte),
                  attendu);
    }
    EXPECT_EQ(Get_Groupe_Rect_Englobant_Selon_Une_Taille(g, &nest, 2), attendu);
    // Nothing stored.
    EXPECT_TRUE(g->Rect_Englobant.Vide);

    // Without control points or texts: no margin, and only what is selected when asked.
    Rect_Reel tout(position);
    tout.Englobe(G_Avoir_Rectangle_Englobant(gabarit, &nest, 2, false));
    EXPECT_EQ(Gr_Avoir_Rectangle_Englobant_Sans_Points_Controle_Ni_Texte(g, &nest, 2, false), tout);
    EXPECT_TRUE(Gr_Avoir_Rectangle_Englobant_Sans_Points_Controle_Ni_Texte(g, &nest, 2, true).Vide);
    Set_Selection_Vecteur(p, true);
    EXPECT_EQ(Gr_Avoir_Rectangle_Englobant_Sans_Points_Controle_Ni_Texte(g, &nest, 2, true), Rect_Reel(position));
}

TEST(GroupBounds, ContourRectangleOfAnOutline)
{
    PatternFixture f;
    Gabarit_Objet* gabarit = f.outline({{3, 1}, {7, -2}, {5, 6}});
    expectRect(Avoir_Rect_Englobant_Gabarit_Marker(gabarit), 3, 6, 7, -2);
    Gabarit_Objet* vide = f.outline({});
    EXPECT_TRUE(Avoir_Rect_Englobant_Gabarit_Marker(vide).Vide);
}

TEST(GroupBounds, RefusedCalls)
{
    PatternFixture f;
    Groupe_Objet* g = f.group();
    t_Gradation const nest = LaybookTest::nestOfBreaks({3, 4}, 1);
    t_Point2D centre;
    std::vector<std::function<void()>> const calls = {
        [&] { Set_Min_Max_Groupe(nullptr, true); },
        [&] { Get_Groupe_Rect_Englobant(nullptr, false); },
        [&] { Get_Groupe_Rect_Englobant_Selon_Une_Taille(nullptr, &nest, 1); },
        [&] { Get_Groupe_Rect_Englobant_Selon_Une_Taille(g, nullptr, 1); },
        [&] { Get_Groupe_Rect_Englobant_Selon_Une_Taille_Avec_Ou_Sans_Premier_Texte(g, nullptr, 1, false); },
        [&] { Gr_Avoir_Rectangle_Englobant_Sans_Points_Controle_Ni_Texte(nullptr, &nest, 1, false); },
        [&] { Gr_Avoir_Rectangle_Englobant_Sans_Points_Controle_Ni_Texte(g, nullptr, 1, false); },
        [&] { Avoir_Rect_Englobant_Gabarit_Marker(nullptr); },
        [&] { Gr_Centre_Gravite(nullptr, &centre); },
        [&] { Gr_Centre_Gravite(g, nullptr); },
    };
    for (std::size_t i = 0; i < calls.size(); ++i) {
        SCOPED_TRACE(i);
        KivTest::expectThrow<KivSystem::AssertionError>(calls[i], invalid());
    }
}

TEST(GroupCentre, MiddleOfTheLongestInsideStretches)
{
    struct Row
    {
        char const* name;
        std::initializer_list<t_Point2D> contour;
        t_Point2D centre;
    };
    Row const rows[] = {
        {"rectangle", {{0, 0}, {10, 0}, {10, 4}, {0, 4}}, {5, 2}},
        // The box centre (5, 5) lies outside: down to the foot, then across it.
        {"L", {{0, 0}, {10, 0}, {10, 2}, {2, 2}, {2, 10}, {0, 10}}, {5, 1}},
        // Two arms the vertical line crosses: the longer one wins...
        {"longer upper arm", {{0, 0}, {10, 0}, {10, 3}, {3, 3}, {3, 6}, {10, 6}, {10, 10}, {0, 10}}, {5, 8}},
        // ... and of two equal ones the first.
        {"equal arms", {{0, 0}, {10, 0}, {10, 3}, {3, 3}, {3, 7}, {10, 7}, {10, 10}, {0, 10}}, {5, 1.5}},
        // The vertical line only touches the notch's tip: three crossings, none
        // counted, the box centre's ordinate kept; the horizontal pass still moves.
        {"odd crossings", {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 6}, {5, 5}, {0, 4}}, {7.5, 5}},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        PatternFixture f(true);
        f.outline(row.contour);
        double x = -1;
        double y = -1;
        f.group()->Calculer_Centre(&x, &y);
        EXPECT_NEAR(x, row.centre.x, 1e-6);
        EXPECT_NEAR(y, row.centre.y, 1e-6);
    }
}

TEST(GroupCentre, RefusedWithoutContourAndBoundedOnBrokenRing)
{
    double x = 7;
    double y = 8;
    PatternFixture sans(true);
    KivTest::expectThrow<KivSystem::AssertionError>([&] { sans.group()->Calculer_Centre(&x, &y); }, invalid());
    PatternFixture vide(true);
    vide.outline({});
    KivTest::expectThrow<KivSystem::AssertionError>([&] { vide.group()->Calculer_Centre(&x, &y); }, invalid());
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 8);

    PatternFixture f(true);
    Gabarit_Objet* gabarit = f.outline({{0, 0}, {10, 0}, {10, 4}, {0, 4}});
    KivTest::expectThrow<KivSystem::AssertionError>([&] { f.group()->Calculer_Centre(nullptr, &y); }, invalid());
    KivTest::expectThrow<KivSystem::AssertionError>([&] { f.group()->Calculer_Centre(&x, nullptr); }, invalid());

    // A ring that loops back to its second point instead of its first: the walk ends.
    std::vector<t_Point_KIV*> const anneau = PatternFixture::ring(gabarit);
    anneau.back()->Vecteur_Suivant = anneau[1];
    EXPECT_NO_THROW(f.group()->Calculer_Centre(&x, &y));
    anneau.back()->Vecteur_Suivant = anneau[0];
}

TEST(GroupCentre, OffsetToASegmentAlongTheFirstCoordinate)
{
    struct Row
    {
        double arguments[6];
        double offset;
    };
    Row const rows[] = {
        {{0, 0, 5, -1, 5, 1}, 5},
        // Level with the point: the nearer end, the second on a tie.
        {{0, 0, 2, 3, -1, 3}, -1},
        {{0, 0, 2, 3, -2, 3}, -2},
        {{0, 0, 0, -2, 4, 2}, 2},
        {{1, 4, 0, 0, 10, 10}, 3},
    };
    for (Row const& row : rows) {
        double const* a = row.arguments;
        EXPECT_DOUBLE_EQ(Distance_Point_Segment(a[0], a[1], a[2], a[3], a[4], a[5]), row.offset)
            << a[2] << "," << a[3] << " " << a[4] << "," << a[5];
    }
}

TEST(GroupCentre, ShellSortAscendingWithoutExchangingEquals)
{
    std::vector<float> t{3, 1, 2};
    ShellSort_Real(t.data(), 3);
    EXPECT_EQ(t, (std::vector<float>{1, 2, 3}));

    t = {5, -1, 3, 3, 0, -7, 2, 9, -1};
    ShellSort_Real(t.data(), short(t.size()));
    EXPECT_EQ(t, (std::vector<float>{-7, -1, -1, 0, 2, 3, 3, 5, 9}));

    // Zero and minus zero are equal: they stay as they were.
    t = {0.0f, -0.0f};
    ShellSort_Real(t.data(), 2);
    EXPECT_FALSE(std::signbit(t[0]));
    EXPECT_TRUE(std::signbit(t[1]));

    // Only the first n are sorted; below 2 nothing moves.
    t = {4, 3, 2, 1};
    ShellSort_Real(t.data(), 2);
    EXPECT_EQ(t, (std::vector<float>{3, 4, 2, 1}));
    ShellSort_Real(t.data(), 1);
    ShellSort_Real(nullptr, 0);
    EXPECT_EQ(t, (std::vector<float>{3, 4, 2, 1}));
}
