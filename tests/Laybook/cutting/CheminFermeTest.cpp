// The closed path through a group's selected links, on the diamond S (5, 0), L (0, 5),
// T (5, 10), R (10, 5) whose sides are links between free points of the group.

#include "Laybook/cutting/Chemin_Ferme.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/pattern/darts/Pince_Interne.h"
#include "Laybook/pattern/groups/Groupe_Liens.h"
#include "Laybook/pattern/groups/Groupe_Objet.h"
#include "Laybook/pattern/links/Lien_Objet.h"
#include "Laybook/pattern/links/Liens_Groupe.h"
#include "Laybook/pattern/outlines/Courbe_Calculs.h"
#include "Laybook/pattern/outlines/Courbe_Objet.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/points/Listes_Vecteurs.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "tests/Laybook/ChainedLinks.h"
#include "tests/Laybook/PatternFixtures.h"

#include <gtest/gtest.h>

#include <QString>

#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace LaybookTest;

namespace {

// A group of free points and links, owned by the group.
struct Graph
{
    Graph() : group(Nouveau_Groupe(false))
    {
        s = point(5, 0);
        l = point(0, 5);
        t = point(5, 10);
        r = point(10, 5);
    }

    t_Point_KIV* point(double x, double y)
    {
        t_Point_KIV* p = Nouveau_Vecteur_Objet();
        *p = t_Point2D(x, y);
        p->Type_Vecteur = 1;
        G_Ajouter_Un_Vecteur_Groupe(group.get(), p);
        return p;
    }

    Lien_Objet* link(t_Point_KIV* a, t_Point_KIV* b, bool selected = true,
                     std::optional<t_Point2D> controle = std::nullopt)
    {
        Lien_Objet* lien = Nouveau_Lien();
        L_Set_V1_V2(lien, a, b);
        if (controle) {
            auto* courbe = new Courbe_Objet(a, *controle, b);
            Calcule_Courbe(courbe);
            L_Set_Courbe_Lien(lien, courbe);
        }
        // A link is selected through its ends: an unselected one is left to an end
        // that nothing selected.
        if (selected)
            Set_Selection_Lien(lien, true);
        G_Ajouter_Un_Lien_Fin(group.get(), lien);
        return lien;
    }

    void diamond()
    {
        link(s, l);
        link(l, t);
        link(t, r);
        link(r, s);
    }

    // The contour's positions from S, "curve" for a curve's inner point.
    std::vector<std::string> contour() const
    {
        std::vector<std::string> positions;
        Gabarit_Objet const* g = group->Premier_Gabarit;
        if (g == nullptr)
            return positions;
        std::vector<t_Point_KIV*> anneau = PatternFixture::ring(g);
        auto const it = std::find(anneau.begin(), anneau.end(), s);
        if (it != anneau.end())
            std::rotate(anneau.begin(), it, anneau.end());
        for (t_Point_KIV const* v : anneau)
            positions.push_back(v->Type_Vecteur == 3 ? "curve" : at(*v));
        return positions;
    }

    std::unique_ptr<Groupe_Objet> group;
    t_Point_KIV* s = nullptr;
    t_Point_KIV* l = nullptr;
    t_Point_KIV* t = nullptr;
    t_Point_KIV* r = nullptr;
};

std::vector<std::string> const k_Diamond = {"(5, 0)", "(0, 5)", "(5, 10)", "(10, 5)"};

// The far ends of the sorted candidates.
std::vector<std::string> sorted(t_Point_KIV* dernier, t_Point_KIV* precedent, std::vector<Lien_Objet*> const& liens)
{
    t_NIntListe_Indicee<Lien_Objet*> candidats;
    for (Lien_Objet* lien : liens)
        candidats.Ajouter_Fin(lien);
    KivSystem::Trier_Liens_Prolongeant(dernier, precedent, &candidats);
    std::vector<std::string> fins;
    for (long i = 0; i < candidats.Get_Nb_Elements(); ++i)
        fins.push_back(at(*L_Autre_Vecteur_Lien(candidats[i], dernier)));
    return fins;
}

} // namespace

TEST(CheminFerme, CandidatesComeSharpestLeftFirst)
{
    Graph g;
    Lien_Objet* sr = g.link(g.s, g.r);
    Lien_Objet* st = g.link(g.s, g.t);
    Lien_Objet* sl = g.link(g.s, g.l);
    // From S with nothing before it, as if coming from straight below: L (3/4 pi),
    // T (pi), R (5/4 pi).
    EXPECT_EQ(sorted(g.s, nullptr, {sr, st, sl}), (std::vector<std::string>{"(0, 5)", "(5, 10)", "(10, 5)"}));
    // At T coming from L: R (3/2 pi) before S (7/4 pi).
    Lien_Objet* tr = g.link(g.t, g.r);
    EXPECT_EQ(sorted(g.t, g.l, {st, tr}), (std::vector<std::string>{"(10, 5)", "(5, 0)"}));
    EXPECT_EQ(G_Nb_De_Vecteur_Groupe(g.group.get()), 4);
}

TEST(CheminFerme, LoopBecomesTheOutline)
{
    struct Row
    {
        char const* name;
        void (*extra)(Graph&);
        int links_left;
        int free_left;
    };
    Row const rows[] = {
        {"diamond", [](Graph&) {}, 0, 0},
        // At T the walk takes R before the diagonal back to S; the diagonal stays.
        {"diamond with a diagonal", [](Graph& g) { g.link(g.s, g.t); }, 1, 0},
        // The tail is pruned before the search; its link stays a link of the group.
        {"diamond with a tail", [](Graph& g) { g.link(g.s, g.point(5, -4)); }, 1, 1},
        // Removed before the search.
        {"diamond with a zero-length link", [](Graph& g) { g.link(g.l, g.point(0, 5)); }, 0, 1},
        {"diamond with an unselected link", [](Graph& g) { g.link(g.l, g.point(3, 5), false); }, 0, 1},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        Graph g;
        g.diamond();
        row.extra(g);
        ASSERT_TRUE(KivSystem::Calcul_Chemin_Critique(g.group.get()));
        EXPECT_EQ(g.contour(), k_Diamond);
        EXPECT_EQ(G_Nb_De_Gabarits_Du_Groupe(g.group.get()), 1);
        EXPECT_TRUE(PatternFixture::ringIsConsistent(g.group->Premier_Gabarit));
        EXPECT_EQ(Gr_Nb_De_Liens_Du_Groupe(g.group.get()), row.links_left);
        EXPECT_EQ(G_Nb_De_Vecteur_Groupe(g.group.get()), row.free_left);
    }
}

TEST(CheminFerme, InternalDartsOnThePathGo)
{
    Graph g;
    g.diamond();
    t_Pince_Interne* pince = PII_Nouvelle_Pince_Interne();
    pince->Extremite_1 = g.s;
    pince->Extremite_2 = g.point(5, 5);
    pince->Cote_2.Point_Cote = g.point(4, 2);
    pince->Cote_3.Point_Cote = g.point(6, 2);
    PII_Ajuster_V_Copie(pince);
    PII_Gr_Ajouter_Pince_Fin(g.group.get(), pince);
    ASSERT_TRUE(KivSystem::Calcul_Chemin_Critique(g.group.get()));
    EXPECT_EQ(PII_Gr_Avoir_Nombre_Pinces(g.group.get()), 0);
    EXPECT_EQ(g.contour(), k_Diamond);
}

TEST(CheminFerme, CurvedLinkGivesACurveTravelledFromItsFirstVertex)
{
    Graph g;
    // The curve runs from L to S; the path enters it at S.
    Lien_Objet* courbe_lien = g.link(g.l, g.s, true, t_Point2D(0, 0));
    Courbe_Objet* courbe = L_Get_Courbe_Lien(courbe_lien);
    g.link(g.l, g.t);
    g.link(g.t, g.r);
    g.link(g.r, g.s);
    t_NIntListe<t_Point_KIV*> bouts;
    KivSystem::t_Chemin_Gr_Ferme chemin;
    ASSERT_TRUE(KivSystem::Trouver_Chemin_Ferme_Maximal(g.group.get(), &chemin));
    EXPECT_EQ(chemin.Vecteur_Depart, g.s);
    ASSERT_EQ(chemin.Liens[0], courbe_lien);
    ASSERT_TRUE(KivSystem::Creer_Contour_A_Partir_Du_Chemin_(g.group.get(), &chemin, &bouts));

    std::vector<std::string> const contour = g.contour();
    ASSERT_EQ(contour.size(), 12u);
    EXPECT_EQ(std::vector<std::string>(contour.begin() + 9, contour.end()),
              (std::vector<std::string>{"(0, 5)", "(5, 10)", "(10, 5)"}));
    Gabarit_Objet* gabarit = g.group->Premier_Gabarit;
    EXPECT_EQ(gabarit->Premiere_Courbe, courbe);
    // Inner points 9 down to 2 follow S along the ring.
    t_Point_KIV* v = g.s;
    for (short k = 9; k >= 2; --k) {
        v = v->Vecteur_Suivant;
        EXPECT_EQ(v, courbe->Vecteurs[k - 1]) << k;
        EXPECT_EQ(v->Type_Vecteur, 3);
    }
    EXPECT_EQ(v->Vecteur_Suivant, g.l);
    // The far end of the curved link was a free point.
    ASSERT_EQ(bouts.Get_Nb_Elements(), 1);
    EXPECT_EQ(bouts.Get_Premier(), g.l);
    EXPECT_EQ(g.group->Premier_Lien, nullptr);
}

TEST(CheminFerme, WithoutALoopTheGroupKeepsItsLinks)
{
    Graph g;
    g.link(g.s, g.l);
    g.link(g.s, g.r);
    g.link(g.l, g.t, false);
    EXPECT_FALSE(KivSystem::Calcul_Chemin_Critique(g.group.get()));
    EXPECT_EQ(g.group->Premier_Gabarit, nullptr);
    EXPECT_EQ(Gr_Nb_De_Liens_Du_Groupe(g.group.get()), 2);
    EXPECT_EQ(G_Nb_De_Vecteur_Groupe(g.group.get()), 4);
}

TEST(CheminFerme, AnOutlineWithoutSelectedLinksIsLeftAsLinksGone)
{
    // The outline is turned into links, which are unselected and go: no path, and
    // the group keeps an empty outline and the former contour vectors as free points.
    BuiltPiece p = squarePiece();
    EXPECT_FALSE(KivSystem::Calcul_Chemin_Critique(p.group.get()));
    EXPECT_EQ(G_Nb_De_Vecteurs_Contour(p.outline), 0);
    EXPECT_EQ(p.group->Premier_Lien, nullptr);
    EXPECT_EQ(G_Nb_De_Vecteur_Groupe(p.group.get()), 4);
}

TEST(CheminFerme, ErrorsOfTheRebuild)
{
    EXPECT_THROW(KivSystem::Calcul_Chemin_Critique(nullptr), KivSystem::AssertionError);
    BuiltPiece p = squarePiece();
    Gabarit_Objet* autre = Nouveau_Gabarit();
    Ajouter_Un_Gabarit_Au_Groupe(p.group.get(), autre);
    KivSystem::t_Chemin_Gr_Ferme chemin;
    try {
        KivSystem::Creer_Contour_A_Partir_Du_Chemin(p.group.get(), &chemin);
        ADD_FAILURE() << "no exception";
    } catch (KivSystem::FatalError const& e) {
        EXPECT_STREQ(e.what(), "The group must not have more than one template.");
    }
    EXPECT_EQ(G_Nb_De_Gabarits_Du_Groupe(p.group.get()), 2);
    EXPECT_EQ(G_Nb_De_Vecteurs_Contour(p.outline), 4);
}

TEST(CheminFerme, ALoopThatCrossesItselfIsNoPath)
{
    // S, L, T and P (1, 1): the link T-P crosses S-L, so every way round the four
    // links crosses the path already laid.
    Graph g;
    t_Point_KIV* p = g.point(1, 1);
    g.link(g.s, g.l);
    g.link(g.l, g.t);
    g.link(g.t, p);
    g.link(p, g.s);
    KivSystem::t_Chemin_Gr_Ferme chemin;
    EXPECT_FALSE(KivSystem::Trouver_Chemin_Ferme_Maximal(g.group.get(), &chemin));
    EXPECT_EQ(chemin.Liens.Get_Nb_Elements(), 0);
    EXPECT_EQ(Gr_Nb_De_Liens_Du_Groupe(g.group.get()), 4);
}
