// Mirror and fusion of groups: the reflection of an outline and a group's free objects
// about a line, the fusion of a reflected half into the first along their common
// line, and the merges of superposed points. Every group here owns what it holds
// through the library's own adders, so its destruction frees it all: a point freed
// twice or left behind by an operation shows under the sanitizers.

#include "Laybook/pattern/groups/Groupe_Miroir_Fusion.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/pattern/darts/Capucin.h"
#include "Laybook/pattern/darts/Pince_Contour.h"
#include "Laybook/pattern/darts/Pince_Interne.h"
#include "Laybook/pattern/groups/Groupe_Liens.h"
#include "Laybook/pattern/groups/Groupe_Objet.h"
#include "Laybook/pattern/links/Lien_Objet.h"
#include "Laybook/pattern/outlines/Courbe_Objet.h"
#include "Laybook/pattern/outlines/Courbes_Gabarit.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/pleats/Pli.h"
#include "Laybook/pattern/pleats/Shirring.h"
#include "Laybook/pattern/points/Listes_Vecteurs.h"
#include "Laybook/pattern/points/Point_Caract.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "Laybook/pattern/seams/Coin_Couture.h"
#include "Laybook/pattern/seams/Couture.h"
#include "Laybook/pattern/text/Texte_KIV.h"
#include "tests/Laybook/LaybookTestSupport.h"
#include "tests/Laybook/PatternFixtures.h"
#include "tests/Laybook/pattern/groups/FullPiece.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

using KivSystem::AssertionError;
using KivTest::expectThrow;
using LaybookTest::PatternFixture;
using LaybookTest::pointAt;
using Points = std::vector<t_Point_KIV*>;

namespace {

char const* const k_InvalidFusion = "Invalid Operation";

// An outline of the group through new points at the positions, in ring order. With a
// control position, a curve closes the ring from the last point to the first.
Gabarit_Objet* outlineOf(Groupe_Objet* g, std::initializer_list<t_Point2D> positions,
                         t_Point2D const* controle = nullptr)
{
    Gabarit_Objet* o = Nouveau_Gabarit();
    for (t_Point2D const& p : positions)
        G_Ajouter_Un_Vecteur_Contour(o, pointAt(p.x, p.y), nullptr);
    Ajouter_Un_Gabarit_Au_Groupe(g, o);
    if (controle != nullptr) {
        t_Point_KIV* const dernier = o->Premier_Vecteur->Vecteur_Precedent;
        t_Point_KIV* ctl = pointAt(controle->x, controle->y);
        G_Ajouter_Un_Vecteur_Contour(o, ctl, nullptr);
        Courbe_Objet* courbe = nullptr;
        Genere_Courbe_Entre(g, o, dernier, o->Premier_Vecteur, &ctl, &courbe);
        Calcule_Courbe(courbe);
    }
    return o;
}

t_Point_KIV* freePointOf(Groupe_Objet* g, double x, double y)
{
    t_Point_KIV* p = pointAt(x, y);
    G_Ajouter_Un_Vecteur_Groupe(g, p);
    return p;
}

Lien_Objet* linkOf(Groupe_Objet* g, t_Point_KIV* a, t_Point_KIV* b)
{
    Lien_Objet* lien = Nouveau_Lien();
    L_Set_V1_V2(lien, a, b);
    G_Ajouter_Un_Lien_Fin(g, lien);
    return lien;
}

// The contour point at a position, null when none.
t_Point_KIV* at(Gabarit_Objet const* o, t_Point2D const& position)
{
    for (t_Point_KIV* p : PatternFixture::ring(o)) {
        if (t_Point2D(p->x, p->y) == position)
            return p;
    }
    return nullptr;
}

t_Point2D ouFusion(t_Point_KIV const* p)
{
    return t_Point2D(p->x, p->y);
}

// The ring from a point, curve points left out.
std::vector<t_Point2D> hardRingFrom(t_Point_KIV const* debut)
{
    std::vector<t_Point2D> anneau;
    t_Point_KIV const* p = debut;
    do {
        if (p->Type_Vecteur != 3)
            anneau.push_back(ouFusion(p));
        p = p->Vecteur_Suivant;
    } while (p != nullptr && p != debut && anneau.size() < 1000);
    return anneau;
}

std::vector<Lien_Objet*> linksOf(Groupe_Objet const* g)
{
    std::vector<Lien_Objet*> liens;
    for (Lien_Objet* l = g->Premier_Lien; l != nullptr && liens.size() < 100; l = l->Lien_Suivant)
        liens.push_back(l);
    return liens;
}

bool joins(Lien_Objet const* lien, t_Point_KIV const* a, t_Point_KIV const* b)
{
    return (lien->V1 == a && lien->V2 == b) || (lien->V1 == b && lien->V2 == a);
}

// A point just destroyed is the next one the pool hands out.
bool wasDestroyedLast(t_Point_KIV const* point)
{
    t_Point_KIV* suivant = Nouveau_Vecteur_Objet();
    bool const meme = suivant == point;
    Detruire_Vecteur_Objet(&suivant);
    return meme;
}

// Reflection about the line through a with unit direction u, written out.
t_Point2D reflected(t_Point2D const& p, t_Point2D const& a, t_Point2D const& u)
{
    t_Point2D const d = p - a;
    double const k = d.x * u.x + d.y * u.y;
    return t_Point2D(a.x + 2 * k * u.x - d.x, a.y + 2 * k * u.y - d.y);
}

t_Point2D turned(t_Point2D const& v, t_Point2D const& u)
{
    return reflected(v, t_Point2D(0, 0), u);
}

void expectNear(t_Point2D const& actual, t_Point2D const& expected, double tolerance = 1e-9)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

// A plain group: a square outline with a notch, a graded point and a punch, an
// internal point, a seam with its corner; a second outline; free points with a
// curved link and a text.
struct MirrorScene
{
    MirrorScene() : g(Nouveau_Groupe(false))
    {
        o = outlineOf(g.get(), {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
        c = PatternFixture::ring(o);
        autre = outlineOf(g.get(), {{50, 50}, {60, 50}, {60, 60}});
        c[0]->Caracteristique = 2;
        c[0]->Direction_Notch_X = 1.0f;
        c[0]->Direction_Notch_Y = 0.5f;
        c[0]->Gradation.Evolutions[0] = t_Point2D(1, 2);
        c[0]->Gradation.Evolutions[3] = t_Point2D(0.5, -1);
        Set_Carac_Punch(6, c[3]);
        interne = pointAt(9, 1);
        o->Ajoute_Point_Interne(interne);
        interne2 = pointAt(1, 1);
        o->Ajoute_Point_Interne(interne2);
        couture = new t_Couture_Std(c[0], c[1]);
        L_Set_V1_V2(couture->Segment_Interne, interne2, interne);
        couture->Valeur_De_Couture_1 = 1;
        couture->Valeur_De_Couture_2 = 2;
        COU_Ajouter_Couture_Fin(o, couture);
        coin = COIN_Nouveau_Coin();
        coin->Couture_Entrante = couture;
        COIN_Ajouter_Coin_Fin(o, coin);
        libre = freePointOf(g.get(), 12, 5);
        t_Point_KIV* f2 = freePointOf(g.get(), 14, 5);
        lien = linkOf(g.get(), libre, f2);
        Courbe_Objet* courbe = new Courbe_Objet(libre, t_Point2D(13, 8), f2);
        Calcule_Courbe(courbe);
        L_Set_Courbe_Lien(lien, courbe);
        g->Textes.append(new t_Texte_KIV());
        *g->Textes[0]->center() = t_Point2D(3, 4);
    }

    std::unique_ptr<Groupe_Objet> g;
    Gabarit_Objet* o = nullptr;
    Gabarit_Objet* autre = nullptr;
    Points c;
    t_Point_KIV* interne = nullptr;
    t_Point_KIV* interne2 = nullptr;
    t_Couture* couture = nullptr;
    t_Coin_Couture* coin = nullptr;
    t_Point_KIV* libre = nullptr;
    Lien_Objet* lien = nullptr;
};

} // namespace

// Everything the reflection reaches lands at its image about the line, marks and
// gradings turned with it, whichever way the line is given, whether its points
// belong to the group or not, and on a group whose lock would hold a translation.
TEST(GroupMirror, ReflectsTheOutlineAndTheFreeObjectsAboutTheLine)
{
    struct Row
    {
        char const* name;
        // The line's points: contour points of the square by index, or loose points.
        int ia;
        int ib;
        t_Point2D la;
        t_Point2D lb;
        e_Lock lock;
        // The square's image, from its first point.
        std::vector<t_Point2D> ring;
    };
    std::vector<t_Point2D> const sur_x10{{20, 0}, {10, 0}, {10, 10}, {20, 10}};
    std::vector<t_Point2D> const sur_diagonale{{0, 0}, {0, 10}, {10, 10}, {10, 0}};
    std::vector<Row> const rows{
        {"through two of its points", 1, 2, {}, {}, e_Lock_3, sur_x10},
        {"the same points the other way", 2, 1, {}, {}, e_Lock_3, sur_x10},
        {"through points of no group", -1, -1, {10, -5}, {10, 30}, e_Lock_3, sur_x10},
        {"a locked group", 1, 2, {}, {}, e_Lock_0, sur_x10},
        {"a diagonal", 0, 2, {}, {}, e_Lock_2, sur_diagonale},
        {"a diagonal from points of no group", -1, -1, {3, 3}, {-1, -1}, e_Lock_3, sur_diagonale},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        MirrorScene m;
        m.g->Set_Lock(row.lock);
        std::unique_ptr<t_Point_KIV, void (*)(t_Point_KIV*)> la(pointAt(row.la.x, row.la.y),
                                                                [](t_Point_KIV* p) { Detruire_Vecteur_Objet(&p); });
        std::unique_ptr<t_Point_KIV, void (*)(t_Point_KIV*)> lb(pointAt(row.lb.x, row.lb.y),
                                                                [](t_Point_KIV* p) { Detruire_Vecteur_Objet(&p); });
        t_Point_KIV* a = row.ia >= 0 ? m.c[row.ia] : la.get();
        t_Point_KIV* b = row.ib >= 0 ? m.c[row.ib] : lb.get();
        t_Point2D const origine = ouFusion(a);
        t_Point2D u = ouFusion(b) - origine;
        u = (1.0 / std::sqrt(u.x * u.x + u.y * u.y)) * u;

        std::vector<t_Point_KIV*> const suivis{m.c[0],
                                               m.c[1],
                                               m.c[2],
                                               m.c[3],
                                               m.interne,
                                               m.libre,
                                               Get_Courbe_Vecteur_Ctl(L_Get_Courbe_Lien(m.lien)),
                                               m.g->Textes[0]->center()};
        std::vector<t_Point2D> avant;
        for (t_Point_KIV* p : suivis)
            avant.push_back(ouFusion(p));
        std::vector<t_Point2D> const autre_avant = hardRingFrom(m.autre->Premier_Vecteur);

        Gr_Miroir_Selon_a_b(m.g.get(), m.o, a, b);

        for (std::size_t k = 0; k < suivis.size(); ++k)
            expectNear(ouFusion(suivis[k]), reflected(avant[k], origine, u));
        EXPECT_EQ(hardRingFrom(m.autre->Premier_Vecteur), autre_avant) << "another outline is not touched";
        EXPECT_EQ(ouFusion(a), origine) << "the line stays where it was";
        EXPECT_EQ(hardRingFrom(m.c[0]), row.ring);

        t_Point2D const notch(m.c[0]->Direction_Notch_X, m.c[0]->Direction_Notch_Y);
        expectNear(notch, turned(t_Point2D(1, 0.5), u), 1e-6);
        expectNear(m.c[0]->Gradation.Evolutions[0], turned(t_Point2D(1, 2), u));
        expectNear(m.c[0]->Gradation.Evolutions[3], turned(t_Point2D(0.5, -1), u));
        // The punch frame is reflected about the line's direction.
        t_Punch_Carac const& punch = *m.c[3]->Punch;
        EXPECT_NEAR(punch.m11, 2 * u.x * u.x - 1, 1e-9);
        EXPECT_NEAR(punch.m12, 2 * u.x * u.y, 1e-9);
        EXPECT_NEAR(punch.m21, 2 * u.x * u.y, 1e-9);
        EXPECT_NEAR(punch.m22, 2 * u.y * u.y - 1, 1e-9);

        // A reflection turns a seam round: its sides swap, and so do its corner's seams.
        EXPECT_EQ(m.couture->Vecteur_Frontiere_1, m.c[1]);
        EXPECT_EQ(m.couture->Vecteur_Frontiere_2, m.c[0]);
        EXPECT_EQ(m.couture->Valeur_De_Couture_1, 2);
        EXPECT_EQ(m.couture->Valeur_De_Couture_2, 1);
        EXPECT_EQ(m.coin->Couture_Entrante, nullptr);
        EXPECT_EQ(m.coin->Couture_Sortante, m.couture);
        EXPECT_EQ(m.g->Lock, row.lock);
    }
}

TEST(GroupMirror, RequiredArgumentsAreCheckedBeforeAnythingMoves)
{
    MirrorScene m;
    std::vector<std::function<void()>> const calls{
        [&] { Gr_Miroir_Selon_a_b(m.g.get(), m.o, nullptr, m.c[2]); },
        [&] { Gr_Miroir_Selon_a_b(nullptr, m.o, m.c[1], m.c[2]); },
        [&] { Gr_Miroir_Selon_a_b(m.g.get(), nullptr, m.c[1], m.c[2]); },
        [&] { Gr_Miroir_Selon_a_b(m.g.get(), m.o, m.c[1], nullptr); },
    };
    for (auto const& call : calls) {
        expectThrow<AssertionError>(call, k_InvalidFusion);
        EXPECT_EQ(hardRingFrom(m.c[0]), (std::vector<t_Point2D>{{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
        EXPECT_EQ(ouFusion(m.libre), t_Point2D(12, 5));
    }
}

namespace {

// The first half is the square (0, 0)-(10, 10) of g1; the second, in g2, is its
// reflection about x = 10 with a curve along x = 20, in the order a reflection gives
// or the other way round. The line points a1 (10, 0) and a2 (10, 10) are o1's, b1
// and b2 o2's; o2 carries an internal point, a contour dart, a pleat, a shirring, a
// seam and two corners (one ending on the line), g2 free points (one with the
// identifier of a free point of g1) with a link, an internal dart and two texts.
struct FusionScene
{
    FusionScene(bool reverse, bool piece) : g1(Nouveau_Groupe(false)), g2(Nouveau_Groupe(piece))
    {
        o1 = outlineOf(g1.get(), {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
        a1 = at(o1, {10, 0});
        a2 = at(o1, {10, 10});
        couture1 = new t_Couture_Std(at(o1, {0, 0}), a1);
        COU_Ajouter_Couture_Fin(o1, couture1);
        t_Point2D const controle(25, 5);
        o2 = reverse ? outlineOf(g2.get(), {{20, 10}, {10, 10}, {10, 0}, {20, 0}}, &controle)
                     : outlineOf(g2.get(), {{20, 0}, {10, 0}, {10, 10}, {20, 10}}, &controle);
        sur_a1 = at(o2, {10, 0});
        sur_a2 = at(o2, {10, 10});
        courbe = o2->Premiere_Courbe;

        interne = pointAt(15, 5);
        o2->Ajoute_Point_Interne(interne);
        t_Point_KIV* interne2 = pointAt(11, 1);
        o2->Ajoute_Point_Interne(interne2);

        g1_libre = freePointOf(g1.get(), 5, 15);
        g1->Textes.append(new t_Texte_KIV());
        g1->Textes[0]->setContent(QStringLiteral("g1"));

        apex = freePointOf(g2.get(), 15, 15);
        doublon = freePointOf(g2.get(), 5.5, 15);
        doublon->Set_Num_ID(g1_libre->Get_Num_ID());
        lien = linkOf(g2.get(), apex, doublon);
        pince_interne = PII_Nouvelle_Pince_Interne();
        PII_Gr_Ajouter_Pince_Fin(g2.get(), pince_interne);

        pince = PIC_Nouvelle_Pince_Contour();
        PIC_Set_Vecteur(pince, 1, apex);
        PIC_Set_Vecteur(pince, 2, sur_a1);
        PIC_Set_Vecteur(pince, 3, at(o2, {20, 0}));
        PIC_Set_Vecteur(pince, 4, doublon);
        PIC_Gab_Ajouter_Pince_Fin(o2, pince);
        pli = PLI_Nouveau_Pli();
        PLI_Set_Vecteur(pli, 1, 1, sur_a2);
        PLI_Gab_Ajouter_Pli_Fin(o2, pli);
        shirring = SHR_Nouveau_Shirring();
        SHR_Set_Vecteur(shirring, 1, 1, at(o2, {20, 0}));
        SHR_Gab_Ajouter_Shirring_Fin(o2, shirring);

        couture2 = new t_Couture_Std(at(o2, {20, 0}), sur_a1);
        L_Set_V1_V2(couture2->Segment_Interne, interne, interne2);
        COU_Ajouter_Couture_Fin(o2, couture2);
        // Ends on the line at a1's place: it closes on a1 and goes.
        sur_ligne = COIN_Nouveau_Coin();
        sur_ligne->Couture_Entrante = couture2;
        COIN_Ajouter_Coin_Fin(o2, sur_ligne);
        ailleurs = COIN_Nouveau_Coin();
        ailleurs->Couture_Sortante = couture2;
        COIN_Ajouter_Coin_Fin(o2, ailleurs);

        for (char const* texte : {"t1", "t2"}) {
            g2->Textes.append(new t_Texte_KIV());
            g2->Textes.back()->setContent(QString::fromLatin1(texte));
        }
    }

    std::unique_ptr<Groupe_Objet> g1;
    std::unique_ptr<Groupe_Objet> g2;
    Gabarit_Objet* o1 = nullptr;
    Gabarit_Objet* o2 = nullptr;
    t_Point_KIV* a1 = nullptr;
    t_Point_KIV* a2 = nullptr;
    t_Point_KIV* sur_a1 = nullptr;
    t_Point_KIV* sur_a2 = nullptr;
    Courbe_Objet* courbe = nullptr;
    t_Point_KIV* interne = nullptr;
    t_Point_KIV* g1_libre = nullptr;
    t_Point_KIV* apex = nullptr;
    t_Point_KIV* doublon = nullptr;
    Lien_Objet* lien = nullptr;
    t_Pince_Interne* pince_interne = nullptr;
    t_Pince_Contour* pince = nullptr;
    t_Pli* pli = nullptr;
    t_Shirring* shirring = nullptr;
    t_Couture* couture1 = nullptr;
    t_Couture* couture2 = nullptr;
    t_Coin_Couture* sur_ligne = nullptr;
    t_Coin_Couture* ailleurs = nullptr;
};

QStringList contents(Groupe_Objet const* g)
{
    QStringList textes;
    for (t_Texte_KIV const* t : g->Textes)
        textes << t->content();
    return textes;
}

} // namespace

// o1 takes o2's points met between the line points, in walk order, and everything
// o2 and g2 hold; what named o2's line points names o1's; a free point g1 already
// holds by identifier is not duplicated, and the duplicate does not stay behind.
TEST(GroupFusion, JoinsTheSecondHalfAlongTheLine)
{
    struct Row
    {
        char const* name;
        bool reverse;
        bool b1OnA1;
        bool axe;
        bool piece;
        QStringList g1Texts;
        QStringList g2Texts;
    };
    std::vector<Row> const rows{
        {"b1 on a1, the texts of a piece move but its first", false, true, false, true, QStringList{"g1", "t1", "t2"},
         QStringList{QString()}},
        {"b1 on a2, every text of a plain group moves", true, false, false, false, QStringList{"g1", "t1", "t2"},
         QStringList{}},
        {"along an axis the texts stay", false, true, true, true, QStringList{"g1"},
         QStringList{QString(), "t1", "t2"}},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        FusionScene f(row.reverse, row.piece);
        f.a1->Gradation.Evolutions[0] = t_Point2D(1, 1);
        t_Point_KIV* const b1 = row.b1OnA1 ? f.sur_a1 : f.sur_a2;
        t_Point_KIV* const b2 = row.b1OnA1 ? f.sur_a2 : f.sur_a1;
        t_Point_KIV* const doublon = f.doublon;

        G_Fusion_Groupe(f.g1.get(), f.g2.get(), f.o1, f.o2, f.a1, f.a2, b1, b2, row.axe);
        EXPECT_TRUE(wasDestroyedLast(doublon)) << "the duplicate free point is destroyed";

        EXPECT_EQ(hardRingFrom(f.o1->Premier_Vecteur),
                  (std::vector<t_Point2D>{{0, 0}, {10, 0}, {20, 0}, {20, 10}, {10, 10}, {0, 10}}));
        EXPECT_EQ(G_Nb_De_Vecteurs_Contour(f.o1), 14) << "the curve's points came along";
        EXPECT_TRUE(PatternFixture::ringIsConsistent(f.o1));
        EXPECT_EQ(PatternFixture::ring(f.o2).size(), 2u);
        EXPECT_EQ(G_Premiere_Courbe(f.o1), f.courbe);
        EXPECT_EQ(G_Premiere_Courbe(f.o2), nullptr);
        EXPECT_TRUE(f.o1->Est_Vecteur_Interne(f.interne));
        EXPECT_EQ(f.o2->Get_Nb_Points_Internes(), 0);

        EXPECT_EQ(f.o1->Premiere_Pince, f.pince);
        EXPECT_EQ(f.pince->Avoir_Capucin()->Gabarit, f.o1);
        EXPECT_EQ(PIC_Get_Vecteur(f.pince, 2), f.a1) << "o2's line point became a1";
        EXPECT_EQ(PIC_Get_Vecteur(f.pince, 4), f.g1_libre) << "a moved dart names g1's point";
        EXPECT_EQ(PLI_Get_Vecteur(f.pli, 1, 1), f.a2);
        EXPECT_EQ(f.o1->Premier_Pli, f.pli);
        EXPECT_EQ(f.o1->Premier_Shirring, f.shirring);
        EXPECT_EQ(COU_Avoir_Premiere_Couture(f.o1), f.couture1);
        EXPECT_EQ(COU_Avoir_Couture_Suivante(f.couture1), f.couture2) << "seams are appended";
        EXPECT_EQ(f.o2->Premiere_Couture, nullptr);
        EXPECT_EQ(f.o1->Premier_Coin, f.ailleurs) << "the corner on the line is gone";
        EXPECT_EQ(f.o2->Premier_Coin, nullptr);
        EXPECT_EQ(f.couture2->Vecteur_Frontiere_2, f.a1);
        EXPECT_EQ(f.couture2->Segment_Interne->V2, f.a1);

        EXPECT_EQ(PatternFixture::chain(f.g1.get()), (Points{f.g1_libre, f.apex}));
        EXPECT_EQ(f.g2->Premier_Vecteur, nullptr);
        EXPECT_EQ(linksOf(f.g1.get()), std::vector<Lien_Objet*>{f.lien});
        EXPECT_TRUE(joins(f.lien, f.apex, f.g1_libre));
        EXPECT_EQ(PII_Gr_Avoir_Premiere_Pince(f.g1.get()), f.pince_interne);
        EXPECT_EQ(PII_Gr_Avoir_Premiere_Pince(f.g2.get()), nullptr);

        EXPECT_EQ(contents(f.g1.get()), row.g1Texts);
        EXPECT_EQ(contents(f.g2.get()), row.g2Texts);
        // Along an axis the line points' grading comes onto the line x = 10.
        EXPECT_EQ(f.a1->Gradation.Evolutions[0], row.axe ? t_Point2D(0, 1) : t_Point2D(1, 1));
    }
}

// When the walk from one line point of o2 cannot meet the other, or the line points
// given for o1 are not on its contour, nothing moves: a walk that never met the other
// point would carry all of o2, its line points included, into o1. A group or outline
// given as both halves is refused the same way.
TEST(GroupFusion, ALineThatDoesNotHoldIsRefusedBeforeAnythingMoves)
{
    FusionScene f(false, true);
    t_Point_KIV* ailleurs = pointAt(10, 10);
    std::vector<std::function<void()>> const calls{
        [&] { G_Fusion_Groupe(f.g1.get(), f.g2.get(), f.o1, f.o2, f.a1, f.a2, f.sur_a1, f.a2, false); },
        [&] { G_Fusion_Groupe(f.g1.get(), f.g2.get(), f.o1, f.o2, f.a1, f.a2, f.sur_a1, ailleurs, true); },
        [&] { G_Fusion_Groupe(f.g1.get(), f.g2.get(), f.o1, f.o2, f.a1, f.a2, f.a1, f.sur_a2, false); },
        [&] { G_Fusion_Groupe(f.g1.get(), f.g2.get(), f.o1, f.o2, f.g1_libre, f.a2, f.sur_a1, f.sur_a2, false); },
        [&] { G_Fusion_Groupe(f.g1.get(), f.g2.get(), f.o1, f.o2, f.a1, f.sur_a2, f.sur_a1, f.sur_a2, false); },
        [&] { G_Fusion_Groupe(nullptr, f.g2.get(), f.o1, f.o2, f.a1, f.a2, f.sur_a1, f.sur_a2, false); },
        [&] { G_Fusion_Groupe(f.g1.get(), nullptr, f.o1, f.o2, f.a1, f.a2, f.sur_a1, f.sur_a2, false); },
        [&] { G_Fusion_Groupe(f.g1.get(), f.g2.get(), nullptr, f.o2, f.a1, f.a2, f.sur_a1, f.sur_a2, false); },
        [&] { G_Fusion_Groupe(f.g1.get(), f.g2.get(), f.o1, nullptr, f.a1, f.a2, f.sur_a1, f.sur_a2, false); },
        [&] { G_Fusion_Groupe(f.g1.get(), f.g2.get(), f.o1, f.o2, f.a1, f.a2, f.sur_a1, nullptr, false); },
        // Into itself the move would never end.
        [&] { G_Fusion_Groupe(f.g2.get(), f.g2.get(), f.o1, f.o2, f.a1, f.a2, f.sur_a1, f.sur_a2, false); },
        [&] { G_Fusion_Groupe(f.g1.get(), f.g2.get(), f.o2, f.o2, f.sur_a1, f.sur_a2, f.sur_a1, f.sur_a2, false); },
    };
    Points const o1_avant = PatternFixture::ring(f.o1);
    Points const o2_avant = PatternFixture::ring(f.o2);
    for (std::size_t k = 0; k < calls.size(); ++k) {
        SCOPED_TRACE(k);
        expectThrow<AssertionError>(calls[k], k_InvalidFusion);
        EXPECT_EQ(PatternFixture::ring(f.o1), o1_avant);
        EXPECT_EQ(PatternFixture::ring(f.o2), o2_avant);
        EXPECT_EQ(PatternFixture::chain(f.g2.get()), (Points{f.apex, f.doublon}));
        EXPECT_EQ(f.o2->Premiere_Couture, f.couture2);
        EXPECT_EQ(f.g2->Textes.size(), 3);
    }
    Detruire_Vecteur_Objet(&ailleurs);
}

namespace {

// Free points p (5, 5) and q on it, r (20, 0), a link p-q, and a square outline.
struct MergeScene
{
    MergeScene() : g(Nouveau_Groupe(false))
    {
        o = outlineOf(g.get(), {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
        c = PatternFixture::ring(o);
        p = freePointOf(g.get(), 5, 5);
        q = freePointOf(g.get(), 5, 5);
        r = freePointOf(g.get(), 20, 0);
    }

    std::unique_ptr<Groupe_Objet> g;
    Gabarit_Objet* o = nullptr;
    Points c;
    t_Point_KIV* p = nullptr;
    t_Point_KIV* q = nullptr;
    t_Point_KIV* r = nullptr;
};

} // namespace

// The kept point takes the flag and, having no mark of its own, the mark of the
// point that goes; a punch without its record leaves the kept point a record of its
// own, so the point can still be written.
TEST(PointMerge, TheKeptPointTakesOverTheMark)
{
    struct Row
    {
        char const* name;
        short keptCode;
        short goneCode;
        bool goneRecord;
        bool goneFlag;
        short code;
        t_Point2D direction;
    };
    std::vector<Row> const rows{
        {"a notch into an unmarked point", 1, 2, false, false, 2, {0, 1}},
        {"a notch into a point of code 0", 0, 3, false, true, 3, {0, 1}},
        {"into a point with a mark of its own", 4, 2, false, false, 4, {1, 0}},
        {"a punch with its record", 1, 6, true, false, 6, {1, 0}},
        {"a punch without a record", 1, 5, false, false, 5, {1, 0}},
        {"a punch into a marked point", 2, 6, true, true, 2, {1, 0}},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        MergeScene m;
        m.p->Caracteristique = row.keptCode;
        m.p->Direction_Notch_X = 1;
        m.q->Caracteristique = row.goneCode;
        m.q->Direction_Notch_Y = 1;
        m.q->Flag = row.goneFlag;
        if (row.goneRecord) {
            m.q->Punch = LIB_Nouveau_Punch_Carac();
            m.q->Punch->Taille_1 = 2.5f;
        }
        t_Point_KIV* const part = m.q;

        Fusionner_Vecteurs(m.p, m.q, m.p, m.g.get(), nullptr, nullptr);
        EXPECT_TRUE(wasDestroyedLast(part));

        EXPECT_EQ(m.p->Caracteristique, row.code);
        EXPECT_EQ(m.p->Flag, row.goneFlag);
        if (Caract_Est_Punch(row.code)) {
            ASSERT_NE(m.p->Punch, nullptr) << "a punch keeps a record";
            EXPECT_EQ(m.p->Punch->Taille_1, row.goneRecord ? 2.5f : 0.0f);
            EXPECT_NO_THROW(LaybookTest::recordBytes([&](QDataStream& s) { m.p->write(s, 5000); }));
        } else {
            EXPECT_EQ(t_Point2D(m.p->Direction_Notch_X, m.p->Direction_Notch_Y), row.direction);
        }
        EXPECT_EQ(PatternFixture::chain(m.g.get()), (Points{m.p, m.r}));
    }
}

// The link between the two goes, the others follow the kept point and a link that
// became a copy of another goes; a contour point leaves its ring and both curves that
// end at it end at the kept point, recomputed.
TEST(PointMerge, LinksAndCurvesFollowTheKeptPoint)
{
    {
        MergeScene m;
        linkOf(m.g.get(), m.p, m.q);
        linkOf(m.g.get(), m.q, m.r);
        linkOf(m.g.get(), m.p, m.r);
        Fusionner_Vecteurs(m.q, m.p, m.p, m.g.get(), nullptr, nullptr);
        std::vector<Lien_Objet*> const liens = linksOf(m.g.get());
        ASSERT_EQ(liens.size(), 1u);
        EXPECT_TRUE(joins(liens[0], m.p, m.r));
        EXPECT_EQ(PatternFixture::chain(m.g.get()), (Points{m.p, m.r}));
    }

    // A ring (0, 0), P (10, 0), (20, 0), (20, 10), (0, 10) with a curve on each side
    // of P; P merges into a point at (10, 2).
    std::unique_ptr<Groupe_Objet> g(Nouveau_Groupe(false));
    Gabarit_Objet* o = outlineOf(g.get(), {{0, 0}, {5, -3}, {10, 0}, {15, -3}, {20, 0}, {20, 10}, {0, 10}});
    Points const c = PatternFixture::ring(o);
    t_Point_KIV* ctl1 = c[1];
    t_Point_KIV* ctl2 = c[3];
    Courbe_Objet* avant = nullptr;
    Courbe_Objet* apres = nullptr;
    Genere_Courbe_Entre(g.get(), o, c[0], c[2], &ctl1, &avant);
    Genere_Courbe_Entre(g.get(), o, c[2], c[4], &ctl2, &apres);
    t_Point_KIV* const garde = freePointOf(g.get(), 10, 2);
    t_Point_KIV* const part = c[2];

    Fusionner_Vecteurs(garde, part, garde, g.get(), nullptr, o);
    EXPECT_TRUE(wasDestroyedLast(part));

    EXPECT_EQ(Get_Courbe_Vecteur_i(avant, 10), garde);
    EXPECT_EQ(Get_Courbe_Vecteur_i(apres, 1), garde) << "the second curve no longer holds the destroyed point";
    // Quadratic through the ends and the control point, at t = i / 9.
    auto bezier = [](t_Point2D a, t_Point2D k, t_Point2D b, double t) {
        return (1 - t) * (1 - t) * a + 2 * t * (1 - t) * k + t * t * b;
    };
    expectNear(ouFusion(Get_Courbe_Vecteur_i(avant, 9)),
               bezier({0, 0}, ouFusion(Get_Courbe_Vecteur_Ctl(avant)), {10, 2}, 8.0 / 9), 1e-6);
    expectNear(ouFusion(Get_Courbe_Vecteur_i(apres, 2)),
               bezier({10, 2}, ouFusion(Get_Courbe_Vecteur_Ctl(apres)), {20, 0}, 1.0 / 9), 1e-6);
    EXPECT_EQ(G_Nb_De_Vecteurs_Contour(o), 20);
    EXPECT_TRUE(PatternFixture::ringIsConsistent(o));
}

// An unfolding ends a reflected curve on the fold's end when its own end lies a hair
// from it, and that end stays on the ring between the curve's new end and its inner
// points. A merge of the curve's end still finds the curve by the end itself, not by
// its neighbours on the ring. (Once a find of the piece-import fuzz target, where the
// curve kept the point merged away and was computed again from freed memory.)
TEST(PointMerge, ACurveWhoseEndIsNotNextToItsInnerPointsFollowsTheKeptPoint)
{
    struct Row
    {
        char const* name;
        bool curveLeavesTheEnd;
    };
    Row const rows[] = {
        {"the curve's start end", true},
        {"the curve's finishing end", false},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        // A ring (0, 0), P (10, 0), Q (10, 0.01), (20, 0), (20, 10), (0, 10), a curve
        // between Q and (20, 0) ended on P as the unfolding ends it.
        std::unique_ptr<Groupe_Objet> g(Nouveau_Groupe(false));
        Gabarit_Objet* o = outlineOf(g.get(), {{0, 0}, {10, 0}, {10, 0.01}, {15, -3}, {20, 0}, {20, 10}, {0, 10}});
        Points const c = PatternFixture::ring(o);
        t_Point_KIV* ctl = c[3];
        Courbe_Objet* courbe = nullptr;
        if (row.curveLeavesTheEnd)
            Genere_Courbe_Entre(g.get(), o, c[2], c[4], &ctl, &courbe);
        else
            Genere_Courbe_Entre(g.get(), o, c[4], c[2], &ctl, &courbe);
        short const bout = row.curveLeavesTheEnd ? 1 : 10;
        ASSERT_EQ(Get_Courbe_Vecteur_i(courbe, bout), c[2]);
        t_Point_KIV* pli = pointAt(10, 0);
        Remplacer_Vecteur_Dans_Courbes_Contour(o, pli, c[1]);
        Detruire_Vecteur_Objet(&pli);
        ASSERT_EQ(Get_Courbe_Vecteur_i(courbe, bout), c[1]);
        t_Point_KIV* const garde = freePointOf(g.get(), 10, 2);
        t_Point_KIV* const part = c[1];

        Fusionner_Vecteurs(garde, part, garde, g.get(), nullptr, o);
        EXPECT_TRUE(wasDestroyedLast(part));

        ASSERT_EQ(Get_Courbe_Vecteur_i(courbe, bout), garde) << "the curve no longer holds the destroyed point";
        EXPECT_EQ(Get_Courbe_Vecteur_i(courbe, bout == 1 ? 10 : 1), c[4]);
        EXPECT_TRUE(PatternFixture::ringIsConsistent(o));
    }
}

TEST(PointMerge, RequiredArgumentsAreChecked)
{
    MergeScene m;
    std::vector<std::function<void()>> const calls{
        [&] { Fusionner_Vecteurs(m.p, m.q, m.p, nullptr, nullptr, nullptr); },
        [&] { Fusionner_Vecteurs(nullptr, m.q, m.q, m.g.get(), nullptr, nullptr); },
        [&] { Fusionner_Vecteurs(m.p, nullptr, m.p, m.g.get(), nullptr, nullptr); },
        [&] { Fusionner_Vecteurs(m.p, m.q, m.r, m.g.get(), nullptr, nullptr); },
        [&] { Fusionner_Vecteurs(m.p, m.q, nullptr, m.g.get(), nullptr, nullptr); },
        [&] { Fusionner_Vecteurs(m.p, m.p, m.p, m.g.get(), nullptr, nullptr); },
    };
    for (auto const& call : calls) {
        expectThrow<AssertionError>(call, k_InvalidFusion);
        EXPECT_EQ(PatternFixture::chain(m.g.get()), (Points{m.p, m.q, m.r}));
    }
}

// Superposed points of the outlines and at the ends of links merge within the
// tolerance and not beyond it; a contour point outlives a free one.
TEST(GroupMergeSweep, MergesOutlinesAndLinkEndsWithinTheTolerance)
{
    struct Row
    {
        char const* name;
        double tolerance;
        bool merges;
    };
    for (Row const& row : {Row{"0.0005 apart at 0.0001", 0.0001, false}, Row{"0.0005 apart at 0.001", 0.001, true}}) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<Groupe_Objet> g(Nouveau_Groupe(false));
        Gabarit_Objet* o = outlineOf(g.get(), {{0, 0}, {0.0005, 0}, {10, 0}, {10, 10}, {0, 10}});
        Points const c = PatternFixture::ring(o);
        // Every free point ends two links, so none is held by its link.
        t_Point_KIV* p = freePointOf(g.get(), 30, 30);
        t_Point_KIV* q = freePointOf(g.get(), 30.0005, 30);
        t_Point_KIV* r = freePointOf(g.get(), 40, 30);
        t_Point_KIV* s = freePointOf(g.get(), 40, 40);
        t_Point_KIV* libre = freePointOf(g.get(), 10.0005, 10);
        linkOf(g.get(), p, q);
        linkOf(g.get(), p, r);
        linkOf(g.get(), q, s);
        linkOf(g.get(), c[3], libre);
        linkOf(g.get(), libre, s);

        EXPECT_EQ(Fusionner_Vecteurs_Superposes_Groupe(g.get(), row.tolerance), row.merges);
        if (!row.merges) {
            EXPECT_EQ(PatternFixture::ring(o), c);
            EXPECT_EQ(PatternFixture::chain(g.get()), (Points{p, q, r, s, libre}));
            EXPECT_EQ(linksOf(g.get()).size(), 5u);
            continue;
        }
        EXPECT_EQ(PatternFixture::ring(o), (Points{c[0], c[2], c[3], c[4]}));
        EXPECT_EQ(PatternFixture::chain(g.get()), (Points{p, r, s}));
        std::vector<Lien_Objet*> const liens = linksOf(g.get());
        ASSERT_EQ(liens.size(), 3u);
        EXPECT_TRUE(joins(liens[0], p, r));
        EXPECT_TRUE(joins(liens[1], p, s));
        EXPECT_TRUE(joins(liens[2], c[3], s)) << "the contour point stays";
    }
    expectThrow<AssertionError>([] { Fusionner_Vecteurs_Superposes_Groupe(nullptr, 0.1); }, k_InvalidFusion);
}

// The last free point on p's place goes, its objects taking p; p itself, though a
// free point of the group, is never the one found.
TEST(SuperposedFreePoint, TheLastFreePointOnThePlaceGivesWayToP)
{
    enum Who { F1, F2, Loose };
    struct Row
    {
        char const* name;
        Who p;
        // Index in {f1, f2, f3} of the point that goes, -1 for none.
        int gone;
    };
    std::vector<Row> const rows{
        {"a point of no list", Loose, 1},
        {"the first of two free points", F1, 1},
        {"the last of two free points", F2, 0},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<Groupe_Objet> g(Nouveau_Groupe(false));
        Points const f{freePointOf(g.get(), 5, 5), freePointOf(g.get(), 5, 5), freePointOf(g.get(), 1, 1)};
        Lien_Objet* a = linkOf(g.get(), f[0], f[2]);
        Lien_Objet* b = linkOf(g.get(), f[1], f[2]);
        t_Point_KIV* loose = row.p == Loose ? pointAt(5, 5) : nullptr;
        t_Point_KIV* p = row.p == Loose ? loose : f[row.p == F1 ? 0 : 1];

        Retirer_Vecteur_Groupe_Superpose_A(g.get(), p);
        EXPECT_TRUE(wasDestroyedLast(f[row.gone]));

        EXPECT_EQ(PatternFixture::chain(g.get()), (Points{f[1 - row.gone], f[2]}));
        EXPECT_TRUE(joins(row.gone == 0 ? a : b, p, f[2]));
        // The links are freed with the group, before the point they now name.
        g.reset();
        if (loose != nullptr)
            Detruire_Vecteur_Objet(&loose);
    }

    std::unique_ptr<Groupe_Objet> g(Nouveau_Groupe(false));
    t_Point_KIV* seul = freePointOf(g.get(), 5, 5);
    t_Point_KIV* loin = freePointOf(g.get(), 5.001, 5);
    Retirer_Vecteur_Groupe_Superpose_A(g.get(), seul);
    EXPECT_EQ(PatternFixture::chain(g.get()), (Points{seul, loin})) << "alone on its place";
    expectThrow<AssertionError>([&] { Retirer_Vecteur_Groupe_Superpose_A(nullptr, seul); }, k_InvalidFusion);
    expectThrow<AssertionError>([&] { Retirer_Vecteur_Groupe_Superpose_A(g.get(), nullptr); }, k_InvalidFusion);
}

namespace {

// A group with one outline holding a contour dart whose two cap base vectors are
// internal points of the outline, both at (5, 5), where two free points lie, each
// ending a link to a third free point.
struct DartCapScene
{
    explicit DartCapScene(bool piece) : g(Nouveau_Groupe(piece))
    {
        o = outlineOf(g.get(), {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
        ferme = pointAt(5, 5);
        autre = pointAt(5, 5);
        o->Ajoute_Point_Interne(ferme);
        o->Ajoute_Point_Interne(autre);
        pince = PIC_Nouvelle_Pince_Contour();
        PIC_Set_Vecteur(pince, 2, ferme);
        PIC_Set_Vecteur(pince, 3, autre);
        PIC_Gab_Ajouter_Pince_Fin(o, pince);
        f = {freePointOf(g.get(), 5, 5), freePointOf(g.get(), 5, 5), freePointOf(g.get(), 1, 1)};
        premier = linkOf(g.get(), f[0], f[2]);
        dernier = linkOf(g.get(), f[1], f[2]);
    }

    std::unique_ptr<Groupe_Objet> g;
    Gabarit_Objet* o = nullptr;
    t_Point_KIV* ferme = nullptr;
    t_Point_KIV* autre = nullptr;
    t_Pince_Contour* pince = nullptr;
    Points f;
    Lien_Objet* premier = nullptr;
    Lien_Objet* dernier = nullptr;
};

} // namespace

// The cap's second vector takes the last free point on its place, then its first
// vector the one before; a plain group, or a cap on the contour, is left alone.
TEST(DartCapMerge, FreePointsOnTheCapGiveWaySecondVectorFirst)
{
    DartCapScene piece(true);
    Fusionner_Vecteurs_Groupes_De_Pinces(piece.g.get());
    EXPECT_EQ(PatternFixture::chain(piece.g.get()), (Points{piece.f[2]}));
    EXPECT_TRUE(joins(piece.dernier, piece.autre, piece.f[2]));
    EXPECT_TRUE(joins(piece.premier, piece.ferme, piece.f[2]));

    DartCapScene plain(false);
    Fusionner_Vecteurs_Groupes_De_Pinces(plain.g.get());
    EXPECT_EQ(PatternFixture::chain(plain.g.get()), plain.f);

    // The same cap on contour points: nothing is taken.
    DartCapScene contour(true);
    PIC_Set_Vecteur(contour.pince, 2, contour.o->Premier_Vecteur);
    PIC_Set_Vecteur(contour.pince, 3, contour.o->Premier_Vecteur->Vecteur_Suivant);
    contour.f[0]->x = contour.f[1]->x = 0;
    contour.f[0]->y = contour.f[1]->y = 0;
    Fusionner_Vecteurs_Groupes_De_Pinces(contour.g.get());
    EXPECT_EQ(PatternFixture::chain(contour.g.get()), contour.f);

    std::unique_ptr<Groupe_Objet> sans(Nouveau_Groupe(true));
    freePointOf(sans.get(), 5, 5);
    EXPECT_NO_THROW(Fusionner_Vecteurs_Groupes_De_Pinces(sans.get())) << "a piece without outline";
    expectThrow<AssertionError>([] { Fusionner_Vecteurs_Groupes_De_Pinces(nullptr); }, k_InvalidFusion);
}

// A segment crosses the darts when it crosses one of them; the walk stops at the
// first crossing, so a later dart is not asked.
TEST(DartCrossings, ContourAndInternalDartsInOrder)
{
    std::unique_ptr<Groupe_Objet> g(Nouveau_Groupe(true));
    LaybookTest::FullPiece p = LaybookTest::fillFullPiece(g.get());
    struct Row
    {
        char const* name;
        t_Point2D a;
        t_Point2D b;
        bool contour;
        bool interne;
    };
    Row const rows[] = {
        {"across the contour dart's fold leg", {19, 5}, {25, 5}, true, false},
        {"across the internal dart's leg", {7, 12}, {11, 12}, false, true},
        {"far from both", {0, 40}, {40, 40}, false, false},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        t_Point2D a = row.a;
        t_Point2D b = row.b;
        EXPECT_EQ(Inter_Pince_Contour(*p.outline, a, b), row.contour);
        EXPECT_EQ(Inter_Pince_Interne(g.get(), &a, &b), row.interne);
    }

    // A second dart of each kind without its shape: asked only when the first misses.
    t_Pince_Contour* sans_pivot = PIC_Nouvelle_Pince_Contour();
    PIC_Gab_Ajouter_Pince_Fin(p.outline, sans_pivot);
    t_Pince_Interne* sans_bouts = PII_Nouvelle_Pince_Interne();
    PII_Gr_Ajouter_Pince_Fin(g.get(), sans_bouts);
    t_Point2D a(19, 5);
    t_Point2D b(25, 5);
    EXPECT_TRUE(Inter_Pince_Contour(*p.outline, a, b));
    t_Point2D c(7, 12);
    t_Point2D d(11, 12);
    EXPECT_TRUE(Inter_Pince_Interne(g.get(), &c, &d));
    t_Point2D e(0, 40);
    t_Point2D f(40, 40);
    expectThrow<AssertionError>([&] { Inter_Pince_Contour(*p.outline, e, f); }, k_InvalidFusion);
    expectThrow<AssertionError>([&] { Inter_Pince_Interne(g.get(), &e, &f); }, k_InvalidFusion);

    std::unique_ptr<Groupe_Objet> vide(Nouveau_Groupe(false));
    Gabarit_Objet* o = outlineOf(vide.get(), {{0, 0}, {10, 0}, {10, 10}});
    EXPECT_FALSE(Inter_Pince_Contour(*o, a, b));
    EXPECT_FALSE(Inter_Pince_Interne(vide.get(), &a, &b));
}
