// Link geometry: length and crossings, drawing at a scale and for a size, the
// contour stretch turned into links, and the classification of internal links.

#include "Laybook/containers/NIntListe.h"
#include "Laybook/pattern/grading/Gradation.h"
#include "Laybook/pattern/links/Lien_Objet.h"
#include "Laybook/pattern/links/Trait_Info.h"
#include "Laybook/pattern/outlines/Courbe_Objet.h"
#include "Laybook/pattern/points/Gest_Pts_Internes.h"
#include "tests/Laybook/ChainedLinks.h"
#include "tests/Laybook/LaybookTestSupport.h"
#include "tests/Laybook/PatternFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using LaybookTest::PatternFixture;

namespace {

// One pen stroke as the drawing code hands it over, kept with its direction so a test can tell a
// link drawn from V1 from the same link drawn from V2.
struct Stroke
{
    t_Point2D de;
    t_Point2D a;
};

// Takes the place of a drawing surface: strokes are stored in call order instead of painted, so
// the first entry is where the pen began and the last is where it stopped.
class Recorder : public t_Trait_Params
{
public:
    void Dessine_Trait_Simple(t_Point2D const& from, t_Point2D const& to) override { strokes.push_back({from, to}); }
    std::vector<Stroke> strokes;
};

// Each coordinate is compared on its own with a tolerance of 1e-9, which absorbs rounding from
// scaling but not a real shift.
bool at(t_Point2D const& p, double x, double y)
{
    return std::fabs(p.x - x) < 1e-9 && std::fabs(p.y - y) < 1e-9;
}

// Links hung on the group by hand, taken off and freed by hand.
struct Hung
{
    explicit Hung(Groupe_Objet* groupe) : g(groupe) {}
    // Clears the group's chain and cursor before freeing the links, so the group never points at a
    // deleted one. A test must declare this after its fixture, so that the group still exists when
    // this runs.
    ~Hung()
    {
        g->Premier_Lien = nullptr;
        g->Lien_Courant = nullptr;
        for (Lien_Objet* l : liens) {
            l->Lien_Suivant = nullptr;
            delete l;
        }
    }
    // Hangs the new link at the head, so the chain runs in the reverse order of the calls. Tests
    // that depend on the walking order have to count from the last call back.
    Lien_Objet* link(t_Point_KIV* a, t_Point_KIV* b, short type)
    {
        Lien_Objet* l = new Lien_Objet();
        L_Set_V1_V2(l, a, b);
        l->Type = type;
        l->Lien_Suivant = g->Premier_Lien;
        g->Premier_Lien = l;
        liens.push_back(l);
        return l;
    }
    Groupe_Objet* g;
    std::vector<Lien_Objet*> liens;
};

} // namespace

TEST(LinkGeometry, LengthAndCrossings)
{
    PatternFixture f;
    t_Point_KIV* a = f.loosePoint(0, 0);
    t_Point_KIV* b = f.loosePoint(10, 0);
    t_Point_KIV* c = f.loosePoint(5, -5);
    t_Point_KIV* d = f.loosePoint(5, 5);
    t_Point_KIV* e = f.loosePoint(10, 7);
    Lien_Objet ab, cd, be, ce;
    L_Set_V1_V2(&ab, a, b);
    L_Set_V1_V2(&cd, c, d);
    L_Set_V1_V2(&be, b, e);
    // Runs from c to b, so it meets ab through its V2, where be meets it through its V1. Both
    // sides of a shared end are covered that way.
    L_Set_V1_V2(&ce, c, b);
    EXPECT_DOUBLE_EQ(L_Get_Longueur_Lien(&ab), 10);

    // One crossing appended once, however often asked.
    t_Liste_Possedante<t_Point_KIV> points;
    L_Intersection_Liens(&ab, &cd, &points);
    L_Intersection_Liens(&cd, &ab, &points);
    ASSERT_EQ(points.Get_Nb_Elements(), 1);
    // ab lies on y = 0 and cd on x = 5 between y = -5 and 5, so they meet at (5, 0).
    EXPECT_TRUE(at(*points.Get_Premier_Elem()->Valeur, 5, 0));

    struct Row
    {
        char const* name;
        Lien_Objet* autre;
        bool croise;
    };
    // Lies inside ab without being one of its ends. A link that starts here counts as crossing,
    // while a link that shares an end vector with ab does not.
    t_Point_KIV* milieu = f.loosePoint(5, 0);
    Lien_Objet touche;
    L_Set_V1_V2(&touche, milieu, d);
    for (Row const& row : {Row{"cross", &cd, true}, Row{"shared end", &be, false},
                           Row{"shared end, other side", &ce, false}, Row{"touches the middle", &touche, true}}) {
        SCOPED_TRACE(row.name);
        t_NIntListe<Lien_Objet*> liste;
        liste.Ajouter_Fin(row.autre);
        Lien_Objet* trouve = nullptr;
        EXPECT_EQ(ab.Avoir_Intersection(&liste, &trouve), row.croise);
        // On a miss the output stays null; on a hit it is the link from the list, not the one that
        // was asked.
        EXPECT_EQ(trouve, row.croise ? row.autre : nullptr);
    }
}

TEST(LinkDrawing, StraightLinkDirectionAndScale)
{
    PatternFixture f;
    t_Point_KIV* a = f.loosePoint(1, 2);
    t_Point_KIV* b = f.loosePoint(4, 6);
    Lien_Objet lien;
    L_Set_V1_V2(&lien, a, b);
    lien.Trait->Sens = 1;
    // A plain line with the direction flag: at a scale it still runs V1 to V2, for a
    // size from V2 to V1.
    Recorder echelle;
    Dessine_Trait(lien, &echelle, 2.0);
    ASSERT_EQ(echelle.strokes.size(), 1u);
    // Every coordinate is multiplied by the scale: (1, 2) becomes (2, 4) and (4, 6) becomes (8,
    // 12).
    EXPECT_TRUE(at(echelle.strokes[0].de, 2, 4));
    EXPECT_TRUE(at(echelle.strokes[0].a, 8, 12));
    Recorder taille;
    Dessine_Trait_Gradation(lien, &taille, t_Nb_Break_Pour_Index());
    ASSERT_EQ(taille.strokes.size(), 1u);
    EXPECT_TRUE(at(taille.strokes[0].de, 4, 6));
    EXPECT_TRUE(at(taille.strokes[0].a, 1, 2));
    // A dashed line with the flag runs from V2 at a scale too.
    lien.Trait->Set_Propriete_Graphique(e_Trait_Discontinu, 1, 0, 1);
    Recorder tirets;
    Dessine_Trait(lien, &tirets, 1.0);
    // The number of dashes is left open. Only the start of the first one matters, and it has to
    // exist before it is read.
    ASSERT_FALSE(tirets.strokes.empty());
    EXPECT_TRUE(at(tirets.strokes[0].de, 4, 6));
}

TEST(LinkDrawing, CurvedLinkNineStretchesEitherWay)
{
    PatternFixture f;
    t_Point_KIV* a = f.loosePoint(0, 0);
    t_Point_KIV* b = f.loosePoint(9, 0);
    Lien_Objet lien;
    L_Set_V1_V2(&lien, a, b);
    lien.Courbe = new Courbe_Objet(a, t_Point2D(4.5, 9), b);
    // The expected strokes are read from Vecteurs after this call, so the test checks how the
    // curve is walked and not how its points are computed.
    Calcule_Courbe(lien.Courbe);
    for (int sens : {0, 1}) {
        SCOPED_TRACE(sens);
        lien.Trait->Sens = sens;
        Recorder r;
        Dessine_Trait(lien, &r, 2.0);
        ASSERT_EQ(r.strokes.size(), 9u);
        // Ten points give nine chords. With the flag at 0 the pen goes from index 0 to 1 first,
        // with the flag at 1 from index 9 to 8.
        t_Point_KIV const* premier = lien.Courbe->Vecteurs[sens == 0 ? 0 : 9];
        t_Point_KIV const* second = lien.Courbe->Vecteurs[sens == 0 ? 1 : 8];
        EXPECT_TRUE(at(r.strokes[0].de, 2 * premier->x, 2 * premier->y));
        EXPECT_TRUE(at(r.strokes[0].a, 2 * second->x, 2 * second->y));
        // The last stroke ends at the opposite end: x = 9 times the scale 2 gives 18 when walking
        // forward, and 0 when walking back.
        EXPECT_TRUE(at(r.strokes[8].a, sens == 0 ? 18 : 0, 0));
        Recorder g;
        // On a curve the flag turns the walk round for a size and at a scale alike, unlike the
        // plain straight link, which turns only for a size. No scale applies here.
        Dessine_Trait_Gradation(lien, &g, t_Nb_Break_Pour_Index());
        ASSERT_EQ(g.strokes.size(), 9u);
        EXPECT_TRUE(at(g.strokes[0].de, premier->x, premier->y));
    }
    Retire_Et_Detruit_Courbe_De_Lien(&lien);
}

TEST(LinkDrawing, ACurvedZigzagStaysWithinItsLink)
{
    // A straight curve of nine chords of 0.59, shorter than the zigzag's vertex step
    // of 1.05: the second chord once started its pen a unit before the link.
    PatternFixture f;
    t_Point_KIV* a = f.loosePoint(0, 0);
    t_Point_KIV* b = f.loosePoint(5.31, 0);
    Lien_Objet lien;
    L_Set_V1_V2(&lien, a, b);
    // The control point sits on the line between the ends, at half of 5.31, which keeps the curve
    // flat so any height in the strokes comes from the zigzag alone.
    lien.Courbe = new Courbe_Objet(a, t_Point2D(2.655, 0), b);
    Calcule_Courbe(lien.Courbe);
    lien.Trait->Set_Propriete_Graphique(e_Trait_Zigzag, 2.1, 2, 0);
    lien.Trait->Est_Fin = true;
    Recorder r;
    Dessine_Trait(lien, &r, 1.0);
    ASSERT_FALSE(r.strokes.empty());
    for (Stroke const& s : r.strokes) {
        for (t_Point2D const& p : {s.de, s.a}) {
            // Both ends of every stroke must lie between the link's ends and at most 1 to either
            // side of it, half of the 2 given as the style's second measure. The 1e-9 only allows
            // for rounding.
            EXPECT_TRUE(p.x >= -1e-9 && p.x <= 5.31 + 1e-9 && std::fabs(p.y) <= 1 + 1e-9)
                << "(" << p.x << ", " << p.y << ")";
        }
    }
    // The pen starts level with V1 but already one unit off the line, at a vertex of the zigzag.
    EXPECT_TRUE(at(r.strokes.front().de, 0, -1));
    Retire_Et_Detruit_Courbe_De_Lien(&lien);
}

TEST(LinkGroupOperations, ContourStretchRefusedWhenEndDoesNotFollow)
{
    PatternFixture f;
    Gabarit_Objet* gabarit = f.outline({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    std::vector<t_Point_KIV*> anneau = PatternFixture::ring(gabarit);
    // A free vector that is not on the contour, so a walk along the ring from any corner cannot
    // arrive at it.
    t_Point_KIV* ailleurs = f.freePoint(50, 50);
    // The same vector as start and end is an empty stretch: no link is made and no error is
    // raised.
    CTR_Remplacer_Contour_Par_Liens(f.group(), gabarit, anneau[1], anneau[1]);
    EXPECT_EQ(f.group()->Premier_Lien, nullptr);
    // Not reached: an error, and the contour and the links as they were.
    EXPECT_EQ(LaybookTest::thrownText<KivSystem::FatalError>(
                  [&] { CTR_Remplacer_Contour_Par_Liens(f.group(), gabarit, anneau[0], ailleurs); }),
              "Unexpected error.");
    EXPECT_EQ(f.group()->Premier_Lien, nullptr);
    EXPECT_EQ(PatternFixture::ring(gabarit), anneau);
}

TEST(LinkGroupOperations, InternalLinksSpreadFromInternalPoints)
{
    PatternFixture f(true);
    // The adjustment works only on a group marked as a piece, as the end of this test shows.
    f.group()->Est_Piece = true;
    Gabarit_Objet* gabarit = f.outline({{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    std::vector<t_Point_KIV*> anneau = PatternFixture::ring(gabarit);
    t_Point_KIV* interne = Nouveau_Vecteur_Objet();
    *interne = t_Point2D(50, 50);
    gabarit->Points_Internes->Ajoute_Point_Interne(interne);
    t_Point_KIV* x = f.freePoint(60, 50);
    t_Point_KIV* y = f.freePoint(70, 50);
    t_Point_KIV* z = f.freePoint(80, 50);
    t_Point_KIV* seul1 = f.freePoint(10, 10);
    t_Point_KIV* seul2 = f.freePoint(20, 10);
    Hung h(f.group());
    // Hung at the front: the chain runs from the far end of the chain back to the
    // internal point, so each pass reaches one more link.
    Lien_Objet* ix = h.link(interne, x, 0);
    Lien_Objet* xy = h.link(x, y, 10);
    // Hung from z to y, against the direction of the spread, so the connection has to be followed
    // from either end of a link.
    Lien_Objet* yz = h.link(z, y, 0);
    Lien_Objet* yc = h.link(y, anneau[1], 20);
    // The chain now reads perdu, yc, yz, xy, ix. One pass from the head can join only ix; the next
    // reaches xy through x, and a third reaches yz and yc through y. Stopping early would leave yz
    // at 0.
    Lien_Objet* perdu = h.link(seul1, seul2, 20);
    Set_Type_Vecteur_ON_OFF(seul1, false);
    Ajuste_Type_Liens_Internes(f.group());
    // Type 0 links joined to an internal point become 20, and a joined 10 or 20 keeps its type. A
    // 20 with no path to an internal point falls back to 0.
    EXPECT_EQ(ix->Type, 20);
    EXPECT_EQ(xy->Type, 10);
    EXPECT_EQ(yz->Type, 20);
    EXPECT_EQ(yc->Type, 20);
    EXPECT_EQ(perdu->Type, 0);
    // The free vector at the end of a joined link is switched off, but the contour vector and the
    // internal point that the joined links touch are not.
    EXPECT_TRUE(z->Est_Type_OFF());
    EXPECT_FALSE(anneau[1]->Est_Type_OFF());
    EXPECT_FALSE(interne->Est_Type_OFF());
    EXPECT_FALSE(seul1->Est_Type_OFF());

    // An unknown type joined to the internal points is refused.
    h.link(interne, seul2, 5);
    EXPECT_EQ(LaybookTest::thrownText<KivSystem::FatalError>([&] { Ajuste_Type_Liens_Internes(f.group()); }),
              "Type is unrecognized. Error.");

    // A group that is no piece is left alone.
    f.group()->Est_Piece = false;
    // Set back to 0 so that a run which did any work would show. The type 5 link still hangs in
    // the chain as well and would be refused.
    ix->Type = 0;
    Ajuste_Type_Liens_Internes(f.group());
    EXPECT_EQ(ix->Type, 0);
}

TEST(LinkGroupOperations, ContourStretchBecomesContourLinks)
{
    LaybookTest::ChainedLinks e;
    Gabarit_Objet* gabarit = e.fixture.outline({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    std::vector<t_Point_KIV*> const coins = PatternFixture::ring(gabarit);
    Courbe_Objet* courbe = e.fixture.curve(gabarit, coins[1], t_Point2D(15, 5), coins[2]);
    // The curve passes to its link.
    e.fixture.released(courbe);
    // The stretch covers two sides, coins[0] to coins[1] and coins[1] to coins[2], and each
    // becomes one link. Only the second has a curve, and its link takes over that same object.
    CTR_Remplacer_Contour_Par_Liens(e.g, gabarit, coins[0], coins[2]);
    std::vector<Lien_Objet*> const liens = LaybookTest::chainOf(e.g);
    ASSERT_EQ(liens.size(), 2u);
    EXPECT_EQ(liens[0]->V1, coins[1]);
    EXPECT_EQ(liens[0]->V2, coins[2]);
    EXPECT_EQ(liens[0]->Courbe, courbe);
    EXPECT_EQ(liens[1]->V1, coins[0]);
    EXPECT_EQ(liens[1]->V2, coins[1]);
    EXPECT_EQ(liens[1]->Courbe, nullptr);
    for (Lien_Objet* l : liens)
        EXPECT_EQ(l->Type, 10);
    EXPECT_EQ(gabarit->Premiere_Courbe, nullptr);
    // The corner inside the stretch leaves the ring, which now closes directly from coins[0] to
    // coins[2]. That corner becomes a free vector of the group, because both new links end on it.
    EXPECT_EQ(PatternFixture::ring(gabarit), (std::vector<t_Point_KIV*>{coins[0], coins[2], coins[3]}));
    EXPECT_TRUE(PatternFixture::ringIsConsistent(gabarit));
    EXPECT_EQ(PatternFixture::chain(e.g), std::vector<t_Point_KIV*>{coins[1]});
    // The operation made these links itself instead of going through hang, so their names are
    // entered by hand before the trees are checked.
    e.names[liens[0]] = "bc";
    e.names[liens[1]] = "ab";
    e.checkTrees();
}
