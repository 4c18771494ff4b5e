// Filling holes: one hole filled from the waiting polygons, the holes of a rectangle
// filled by the semi-assisted entry, the spacing levels taken off what a fill placed,
// and one contour laid into the largest hole of a rectangle. Every placement is
// judged by the oracle.

#include "Laybook/placement/Trous_Remplissage.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/cutting/VueCoupeActive.h"
#include "Laybook/marker/contours/Blocking_Liste_Vect.h"
#include "Laybook/marker/contours/ContourObject.h"
#include "Laybook/marker/contours/ContourObjectsTable.h"
#include "Laybook/marker/contours/Geometrie_Liste_Vect.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/objects/PolygoneTable.h"
#include "Laybook/marker/pieces/BlockingObject.h"
#include "Laybook/marker/settings/LinkedBlockObject.h"
#include "Laybook/placement/SimulationCutDown_p.h"
#include "Laybook/placement/Trous.h"
#include "tests/Laybook/cutting/VueCoupeActiveGuard.h"
#include "tests/Laybook/placement/PlacementOracle.h"
#include "tests/Laybook/placement/TrousFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <set>
#include <tuple>
#include <vector>

using namespace KivSystem;
using LaybookTest::extentOf;
using LaybookTest::placedAt;

namespace remplissageTest {

CDbMarkerShareGlobales* reglages()
{
    return CDbMarkerShareGlobales::instance();
}

// The placed contour a fill hands back shares its polygon's list: it goes without it.
struct VueLiberee
{
    void operator()(CDbContourObject* c) const
    {
        if (c == nullptr)
            return;
        c->Liste_Vect_Contour[0] = nullptr;
        Detruire_Contour(&c);
    }
};
using Vue = std::unique_ptr<CDbContourObject, VueLiberee>;

struct ContourLibere
{
    void operator()(CDbContourObject* c) const { Detruire_Contour(&c); }
};
using ContourPose = std::unique_ptr<CDbContourObject, ContourLibere>;

ContourPose contourPose(double x, double y, double w, double h)
{
    CDbContourObject* c = nullptr;
    Creer_Contour_Rect_De_Travail(t_Point2D(x, y), w, h, &c);
    return ContourPose(c);
}

// What one fill of a hole gave.
struct Remplissage
{
    short piece = -9;
    short taille = -9;
    bool succes = false;
    Vue place;
    CDbGrPolysObject* groupe = nullptr;
    short resultat = -9;
    short err = -9;
};

// Fills the first hole of the rectangle from the waiting list given.
Remplissage remplir(TrousTest::MarqueurFente& f, CDbPolygoneTable& attente, Rect_Reel rectangle, bool restart = true,
                    short reprisePiece = 0, short repriseTaille = 0)
{
    TrousTest::TrouTrace t(&f.m.drawing(), rectangle);
    Remplissage r;
    CDbContourObject* place = nullptr;
    Remplir_Un_Trou(&f.m.drawing(), 1, true, &attente, t.prendre(), t.rect, t.centre, t.cadre->Obstacles(), restart,
                    reprisePiece, repriseTaille, &r.piece, &r.taille, &r.succes, &place, &r.groupe, &r.resultat,
                    &r.err);
    r.place.reset(place);
    EXPECT_EQ(t.trou, nullptr) << "the hole is the fill's";
    return r;
}

short aPlacer(CDbPieceObject* piece, short size = 1)
{
    return piece->Get_Qte_Piece_Grandeur_Layer(size, true, 1);
}

std::vector<CDbGrPolysObject*> groupes(CDbTissusObject* fabric)
{
    std::vector<CDbGrPolysObject*> out;
    for (CDbGrPolysObject* g = fabric->Premier_GrPolys_Layer(1); g != nullptr; g = g->Suivant)
        out.push_back(g);
    return out;
}

bool dansGroupe(CDbGrPolysObject* g, CDbPolygone* p)
{
    for (CDbPolygone* q = g->Premier_Poly; q != nullptr; q = q->Poly_Suivant) {
        if (q == p)
            return true;
    }
    return false;
}

void attendPropre(CDbTissusObject* fabric)
{
    PlacementOracle::Constat const c = PlacementOracle::examinerLayer(fabric, 1);
    EXPECT_TRUE(c.propre()) << c.texte();
}

// The outline's upper-left corner.
void attendCoinHautGauche(CDbContourObject const* c, double x, double y)
{
    LaybookTest::Extent const e = extentOf(c->Get_Liste_Dernier_Contour());
    EXPECT_NEAR(e.left, x, 0.001);
    EXPECT_NEAR(e.top, y, 0.001);
}

// The gap marker with a lid over (15, 12)-(25, 20): its hole stops below the far
// selvedge, so the pre-scan of the hole-piece filter runs.
struct MarqueurCouvert : TrousTest::MarqueurFente
{
    MarqueurCouvert()
    {
        CDbPieceObject* couvercle = m.addPiece(1, style, 10.0, 8.0);
        m.place(1, 1, couvercle, 1, placedAt(15.0, 12.0));
    }
};

} // namespace remplissageTest

using namespace remplissageTest;

TEST(RemplirUnTrou, PlacesTheFirstWaitingPolygonThatFitsAsANewSelectedGroup)
{
    TrousTest::MarqueurFente f;
    // The larger first: a piece inserted ahead of another renumbers its polygons.
    CDbPieceObject* p2 = f.enAttente(30.0, 30.0);
    CDbPieceObject* p1 = f.enAttente(8.0, 18.0);
    CDbPolygone* poly1 = f.attente[1];
    CDbPolygoneTable attente = f.listeAttente();
    std::size_t const placesAvant = PlacementOracle::polygonesPlaces(f.m.fabric(1), 1).size();

    Remplissage r = remplir(f, attente, TrousTest::rectangleFente());
    ASSERT_EQ(r.err, 0);
    EXPECT_EQ(r.resultat, 0);
    ASSERT_TRUE(r.succes);
    ASSERT_NE(r.groupe, nullptr);
    EXPECT_TRUE(r.groupe->Get_Selection());
    EXPECT_EQ(r.groupe->Premier_Poly, poly1);
    EXPECT_EQ(f.m.fabric(1)->Layers->at(0)->Curseur, r.groupe) << "the new group is the walk cursor";
    std::vector<CDbGrPolysObject*> const chaine = groupes(f.m.fabric(1));
    EXPECT_EQ(std::count(chaine.begin(), chaine.end(), r.groupe), 1);
    // Chain: P2 (larger than the hole), the blocks' piece, P1.
    EXPECT_EQ(r.piece, 3);
    EXPECT_EQ(r.taille, 1);

    ASSERT_NE(r.place, nullptr);
    EXPECT_EQ(r.place->Liste_Vect_Contour[0], poly1->Get_Liste_Dernier_Contour());
    // The hole reaches the far selvedge: the piece is pushed up against it, from the left side.
    attendCoinHautGauche(poly1, 15.0, 20.0);
    EXPECT_GE(f.m.fabric(1)->Get_Longueur_Occupee_Layer(1), poly1->Rect_Englobant.Droite);

    EXPECT_EQ(aPlacer(p1), 0);
    EXPECT_EQ(aPlacer(p2), 1);
    EXPECT_EQ(attente.size(), 1);
    EXPECT_EQ(attente.front(), f.attente[0]);
    EXPECT_TRUE(p1->Get_Piece_Grandeur(1)->Polys_Droite->isEmpty());
    attendPropre(f.m.fabric(1));
    EXPECT_EQ(PlacementOracle::polygonesPlaces(f.m.fabric(1), 1).size() - placesAvant + attente.size(), 2u);
}

TEST(RemplirUnTrou, NothingFitsLeavesEverythingWaiting)
{
    TrousTest::MarqueurFente f;
    CDbPieceObject* p2 = f.enAttente(30.0, 30.0);
    CDbPolygoneTable attente = f.listeAttente();
    Rect_Reel const avant = f.attente[0]->Rect_Englobant;
    Remplissage r = remplir(f, attente, TrousTest::rectangleFente());
    EXPECT_EQ(r.err, 0);
    EXPECT_FALSE(r.succes);
    EXPECT_EQ(r.groupe, nullptr);
    EXPECT_EQ(r.place, nullptr);
    // The test of the last piece walked, the blocks' piece, finds nothing to place.
    EXPECT_EQ(r.resultat, 1);
    EXPECT_EQ(aPlacer(p2), 1);
    EXPECT_EQ(attente.size(), 1);
    EXPECT_TRUE(f.attente[0]->Rect_Englobant == avant);
    EXPECT_EQ(groupes(f.m.fabric(1)).size(), 2u);
}

// The hole-piece filter: how many pieces at the head of the chain the pre-scan looks
// at; without a piece that fits among them the walk skips them all, with one it starts
// at it. The chain: the two blocks without quantity (ranks 1 and 2), X1 and X2.
TEST(RemplirUnTrou, HolePieceFilterDecidesWhereTheWalkStarts)
{
    struct Row
    {
        char const* name;
        short filtre;
        bool x1TropGrandSurFiche;
        short piece;
    } const rows[] = {
        {"filter 0: the walk starts at the first piece", 0, true, 3},
        {"filter 3, the first three too large by their size records: the fourth", 3, true, 4},
        {"filter 3, the third fits: the walk starts at it", 3, false, 3},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        MarqueurCouvert f;
        CDbPieceObject* x1 = f.enAttente(8.0, 9.5);
        CDbPieceObject* x2 = f.enAttente(7.0, 9.0);
        if (row.x1TropGrandSurFiche)
            x1->Get_Piece_Grandeur(1)->Rect_Englobant = Rect_Reel(0.0, 30.0, 30.0, 0.0);
        reglages()->setFiltrePiecesTrous(row.filtre);
        CDbPolygoneTable attente = f.listeAttente();
        Remplissage r = remplir(f, attente, TrousTest::rectangleFente());
        ASSERT_EQ(r.err, 0);
        ASSERT_TRUE(r.succes);
        EXPECT_EQ(r.piece, row.piece);
        EXPECT_EQ(aPlacer(x1), row.piece == 3 ? 0 : 1);
        EXPECT_EQ(aPlacer(x2), row.piece == 4 ? 0 : 1);
        attendPropre(f.m.fabric(1));
    }
}

// Without restart the walk resumes at the piece and size given; later pieces start
// at their largest size. Chain: the block (rank 1), R2 to R5 of a three-size style.
TEST(RemplirUnTrou, ResumeAtThePieceAndSizeLastTried)
{
    struct Row
    {
        char const* name;
        bool restart;
        std::vector<short> taillesR4;
        short piece;
        short taille;
    } const rows[] = {
        {"resume piece 4 size 2", false, {1, 2, 3}, 4, 2},
        {"piece 4 has nothing from size 2 down: piece 5 from its largest size", false, {3}, 5, 3},
        {"with restart the walk starts at the first piece", true, {1, 2, 3}, 2, 3},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        TrousTest::MarqueurFente f;
        short const trois = f.m.addStyle(QStringLiteral("T"), {{38, QStringLiteral("S"), {1}},
                                                                {40, QStringLiteral("M"), {1}},
                                                                {42, QStringLiteral("L"), {1}}});
        CDbPieceObject* r2 = f.m.addPiece(1, trois, 9.0, 19.0);
        CDbPieceObject* r3 = f.m.addPiece(1, trois, 8.0, 18.0);
        CDbPieceObject* r4 = f.m.addPiece(1, trois, 7.0, 17.0);
        CDbPieceObject* r5 = f.m.addPiece(1, trois, 6.0, 16.0);
        f.attendre(r2, 3);
        f.attendre(r3, 3);
        for (short s : row.taillesR4)
            f.attendre(r4, s);
        f.attendre(r5, 3);
        CDbPolygoneTable attente = f.listeAttente();
        Remplissage r = remplir(f, attente, TrousTest::rectangleFente(), row.restart, 4, 2);
        ASSERT_EQ(r.err, 0);
        ASSERT_TRUE(r.succes);
        EXPECT_EQ(r.piece, row.piece);
        EXPECT_EQ(r.taille, row.taille);
        CDbPolygone* const p = r.groupe->Premier_Poly;
        EXPECT_EQ(p->Index_Piece, row.piece);
        EXPECT_EQ(p->Index_Grandeur, row.taille);
        EXPECT_EQ(attente.size(), f.attente.size() - 1);
        attendPropre(f.m.fabric(1));
    }
}

TEST(RemplirUnTrou, OnAFoldedFabricThePlacedPolygonIsPairedWithAWaitingCopy)
{
    TrousTest::MarqueurFente f;
    LaybookTest::foldedFabric(f.m, 1, 1, 20.0);
    CDbPieceObject* p1 = f.enAttente(8.0, 18.0);
    f.attendre(p1, 1);
    CDbPolygone* premier = f.attente[0];
    CDbPolygone* copie = f.attente[1];
    CDbPolygoneTable attente = f.listeAttente();
    Remplissage r = remplir(f, attente, TrousTest::rectangleFente());
    ASSERT_EQ(r.err, 0);
    ASSERT_TRUE(r.succes);
    EXPECT_EQ(r.groupe->Premier_Poly, premier);
    EXPECT_EQ(premier->Poly_Cut_Down, copie);
    EXPECT_TRUE(attente.isEmpty());
    EXPECT_TRUE(p1->Get_Piece_Grandeur(1)->Polys_Droite->isEmpty());
    EXPECT_EQ(aPlacer(p1), 0);
}

TEST(RemplirUnTrou, ABlockedPieceGivesItsGroupTheBlockTriple)
{
    TrousTest::MarqueurFente f;
    CDbPieceObject* p1 = f.enAttente(8.0, 18.0);
    LaybookTest::blockedPiece(p1, 1, 5);
    // As the chart gives it its piece's blocking.
    LaybookTest::blocked(f.attente[0]->Blocking, 1, 0, 5);
    CDbPolygoneTable attente = f.listeAttente();
    Remplissage r = remplir(f, attente, TrousTest::rectangleFente());
    ASSERT_EQ(r.err, 0);
    ASSERT_TRUE(r.succes);
    EXPECT_EQ(LaybookTest::blockTriple(r.groupe), std::make_tuple(short(1), short(3), short(5)));
}

// A commit step that fails, or throws, after the polygon left the waiting lists puts
// it back: its counters, its display entry, its place in both lists, the layer's
// length; no group is left behind.
TEST(RemplirUnTrou, AFailedCommitPutsThePolygonBack)
{
    struct Row
    {
        char const* name;
        bool horsListe;
        bool lienContradictoire;
        short err;
    } const rows[] = {
        {"not in the waiting list given", true, false, -3018},
        {"a piece both blocked and linked throws while the group is made", false, true, 0},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        TrousTest::MarqueurFente f;
        CDbPieceObject* p1 = f.enAttente(8.0, 18.0);
        CDbPolygone* poly1 = f.attente[0];
        poly1->Index_Grandeur_Display = 7;
        if (row.lienContradictoire) {
            LaybookTest::blockedPiece(p1, 1, 5);
            p1->Set_Linked_Block_Piece(new CDbLinkedBlockObject());
        }
        CDbPolygoneTable attente = row.horsListe ? CDbPolygoneTable() : f.listeAttente();
        double const longueur = f.m.fabric(1)->Get_Longueur_Occupee_Layer(1);
        if (row.lienContradictoire) {
            EXPECT_THROW(remplir(f, attente, TrousTest::rectangleFente()), FatalError);
        } else {
            Remplissage r = remplir(f, attente, TrousTest::rectangleFente());
            EXPECT_EQ(r.err, row.err);
            EXPECT_FALSE(r.succes);
            EXPECT_EQ(r.groupe, nullptr);
            EXPECT_EQ(r.place, nullptr);
        }
        EXPECT_EQ(aPlacer(p1), 1);
        EXPECT_EQ(poly1->Index_Grandeur_Display, 7);
        EXPECT_EQ(attente.size(), row.horsListe ? 0 : 1);
        ASSERT_EQ(p1->Get_Piece_Grandeur(1)->Polys_Droite->size(), 1);
        EXPECT_EQ(p1->Get_Piece_Grandeur(1)->Polys_Droite->front(), poly1);
        EXPECT_EQ(poly1->Poly_Suivant, nullptr);
        EXPECT_EQ(groupes(f.m.fabric(1)).size(), 2u);
        EXPECT_EQ(f.m.fabric(1)->Get_Longueur_Occupee_Layer(1), longueur);
    }
}

// The walk polls the cancellation before each piece: set before the call, it never
// starts; the hole goes anyway.
TEST(RemplirUnTrou, ACancellationBeforeTheWalkPlacesNothing)
{
    for (short valeur : {short(1), short(2)}) {
        SCOPED_TRACE(valeur);
        TrousTest::MarqueurFente f;
        CDbPieceObject* p1 = f.enAttente(8.0, 18.0);
        CDbPolygoneTable attente = f.listeAttente();
        TrousTest::TrouTrace t(&f.m.drawing(), TrousTest::rectangleFente());
        Remplissage r;
        CDbContourObject* place = nullptr;
        reglages()->setMaCancellation(valeur);
        Remplir_Un_Trou(&f.m.drawing(), 1, true, &attente, t.prendre(), t.rect, t.centre, t.cadre->Obstacles(), true,
                        0, 0, &r.piece, &r.taille, &r.succes, &place, &r.groupe, &r.resultat, &r.err);
        EXPECT_EQ(t.trou, nullptr);
        EXPECT_EQ(place, nullptr);
        EXPECT_FALSE(r.succes);
        EXPECT_EQ(aPlacer(p1), 1);
    }
}

TEST(RemplacerSpacing, OnlyTheGroupsGivenLoseTheirTopLevel)
{
    TrousTest::MarqueurFente f;
    CDbTissusObject* tissu = f.m.fabric(1);
    tissu->Gap_X = 1.0;
    tissu->Gap_Y = 0.5;
    f.a->Set_Selection(true);
    CDbPieceObject* piece = f.m.addPiece(1, f.style, 4.0, 4.0);
    CDbGrPolysObject* nouveau = f.m.place(1, 1, piece, 1, placedAt(16.0, 2.0, true));
    CDbPolygone* p = nouveau->Premier_Poly;
    CDbVecteursObjectTable* espace = nullptr;
    short err = -1;
    Aggrandir_Autour_Liste(false, 0.5, false, p->Liste_Vect_Contour[0], &espace, &err);
    ASSERT_EQ(err, 0);
    Empiler_Niveau_Poly(p, espace, 0, &err);
    ASSERT_EQ(err, 0);
    p->Calc_Rect_Englobant_Selon_Dernier_Contour(true);

    for (bool surBord : {false, true}) {
        SCOPED_TRACE(surBord);
        if (surBord) {
            CDbVecteursObjectTable* encore = nullptr;
            Aggrandir_Autour_Liste(false, 0.5, false, p->Liste_Vect_Contour[0], &encore, &err);
            Empiler_Niveau_Poly(p, encore, 0, &err);
            p->Calc_Rect_Englobant_Selon_Dernier_Contour(true);
        }
        t_Point2D const avant(p->Centre.x, p->Centre.y);
        tissu->Gap_Sur_Bord = surBord;
        Remplacer_GrPolys_Spacing_par_GrPolys_Original_Trous(tissu, 1, {nouveau}, &err);
        ASSERT_EQ(err, 0);
        EXPECT_EQ(p->Index_Transfo, 0);
        double const sens = surBord ? 1.0 : -1.0;
        EXPECT_NEAR(p->Centre.x, avant.x + sens * 0.5, 1e-6);
        EXPECT_NEAR(p->Centre.y, avant.y + sens * 0.25, 1e-6);
        // The user's selected group, with its outline alone, is not the fill's.
        EXPECT_EQ(f.a->Premier_Poly->Index_Transfo, 0);
        EXPECT_NEAR(nouveau->Rect_Englobant.Gauche, p->Rect_Englobant.Gauche, 1e-6);
    }
}

TEST(BoucherTrous, ACancellationPendingWhenTheGridIsReadyEndsWithThree)
{
    for (short valeur : {short(1), short(2)}) {
        SCOPED_TRACE(valeur);
        TrousTest::MarqueurFente f;
        CDbPieceObject* p1 = f.m.addPiece(1, f.style, 8.0, 18.0);
        p1->Set_Qte_Piece_Grandeur_Layer(1, true, 1, 1);
        reglages()->setMaCancellation(valeur);
        CDbContourObjectsTable places;
        CDbGrPolysObject* groupe = nullptr;
        short resultat = -9;
        short err = -9;
        Boucher_Trous_Dans_Rectangle(&f.m.drawing(), 1, 1, TrousTest::rectangleFente(), &groupe, &resultat, &places,
                                     &err);
        EXPECT_EQ(err, 0);
        EXPECT_EQ(resultat, 3);
        EXPECT_EQ(groupe, nullptr);
        EXPECT_EQ(places.Get_Nb_Contours(), 0);
        EXPECT_EQ(aPlacer(p1), 1);
        EXPECT_EQ(groupes(f.m.fabric(1)).size(), 2u);
    }
}

TEST(BoucherTrous, NothingToPlaceGivesOne)
{
    TrousTest::MarqueurFente f;
    CuttingTest::VueActive vue{e_Aucun_Document_Actif};
    short err = -9;
    CDbGrPolysObject* groupe = nullptr;
    short resultat = -9;
    Rect_Reel r = TrousTest::rectangleFente();
    MA_Remplir_Semi_Assistee(&f.m.drawing(), 1, 1, &r, &err, &groupe, &resultat);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(resultat, 1);
    EXPECT_EQ(groupe, nullptr);
    EXPECT_EQ(groupes(f.m.fabric(1)).size(), 2u);
}

// --- One contour laid into the largest hole.

namespace remplissageTest {

// A layer 20 wide with rectangle pieces placed over (x0, y0)-(x1, y1).
struct MarqueurBlocs
{
    explicit MarqueurBlocs(std::vector<Rect_Reel> const& blocs)
    {
        style = m.addStyle(QStringLiteral("S"), {{38, QStringLiteral("M"), {1}}});
        for (Rect_Reel const& b : blocs) {
            CDbPieceObject* piece = m.addPiece(1, style, b.Droite - b.Gauche, b.Haut - b.Bas);
            m.place(1, 1, piece, 1, placedAt(b.Gauche, b.Bas));
        }
        m.fabric(1)->Set_Largeur_Layer_Tissu(1, 20.0);
    }

    LaybookTest::MarkerFixture m;
    short style = 0;
};

struct Pose
{
    short resultat = -9;
    short err = -9;
};

Pose poser(MarqueurBlocs& f, CDbContourObject* c)
{
    Pose p;
    Placer_Piece_Dans_Trou_Si_Existant(&f.m.drawing(), 1, 1, Rect_Reel(0.0, 20.0, 40.0, 0.0), c, &p.resultat, &p.err);
    return p;
}

// Where the contour's outline lies now.
LaybookTest::Extent etendue(CDbContourObject const* c)
{
    return extentOf(c->Liste_Vect_Contour[0]);
}

} // namespace remplissageTest

TEST(PlacerDansTrou, TheLargestHoleTakesTheContourPushedUp)
{
    MarqueurBlocs f({Rect_Reel(0, 20, 10, 0), Rect_Reel(14, 20, 20, 0), Rect_Reel(30, 20, 40, 0)});
    ContourPose c = contourPose(100.0, 0.0, 6.0, 6.0);
    Pose const p = poser(f, c.get());
    EXPECT_EQ(p.err, 0);
    EXPECT_EQ(p.resultat, 2);
    LaybookTest::Extent const e = etendue(c.get());
    EXPECT_GE(e.left, 20.0 - 1e-4);
    EXPECT_LE(e.right, 30.0 + 1e-4);
    EXPECT_NEAR(e.left, 20.0, 0.001);
    EXPECT_NEAR(e.top, 20.0, 0.001);
    PlacementOracle::BPolygon const pose = PlacementOracle::polygone(*c);
    EXPECT_NEAR(PlacementOracle::aireHors(pose, PlacementOracle::rectangle(20, 0, 30, 20)), 0.0, 1e-6);
    for (CDbPolygone* q : PlacementOracle::polygonesPlaces(f.m.fabric(1), 1))
        EXPECT_NEAR(PlacementOracle::aireCommune(pose, PlacementOracle::polygone(*q->Liste_Vect_Contour[0])), 0.0,
                    1e-4);
    EXPECT_EQ(reglages()->getMaCancellation(), 0);
}

TEST(PlacerDansTrou, OfTwoEqualHolesTheFirstTracedIsKept)
{
    MarqueurBlocs f({Rect_Reel(0, 20, 10, 0), Rect_Reel(15, 20, 25, 0), Rect_Reel(30, 20, 40, 0)});
    ContourPose c = contourPose(100.0, 0.0, 4.0, 4.0);
    Pose const p = poser(f, c.get());
    EXPECT_EQ(p.err, 0);
    EXPECT_EQ(p.resultat, 2);
    LaybookTest::Extent const e = etendue(c.get());
    EXPECT_NEAR(e.left, 10.0, 0.001);
    EXPECT_NEAR(e.top, 20.0, 0.001);
}

// No hole kept: -1 and the contour where it was.
TEST(PlacerDansTrou, NoHoleToKeepLeavesTheContour)
{
    struct Row
    {
        char const* name;
        std::vector<Rect_Reel> blocs;
        double w;
        double h;
        short resultat;
    } const rows[] = {
        {"every grid point covered",
         {Rect_Reel(0, 20, 15, 0), Rect_Reel(15, 20, 25, 0), Rect_Reel(25, 20, 40, 0)},
         4,
         4,
         -1},
        {"a hole around a placed piece counts no area",
         {Rect_Reel(0, 20, 10, 0), Rect_Reel(18, 12, 22, 8), Rect_Reel(30, 20, 40, 0)},
         4,
         4,
         -1},
        // Steps 5 and 15: the rows at y 1 and 16 both miss the pocket between y 3 and 14.
        {"a contour 8 long and 30 high lays its grid rows 15 apart",
         {Rect_Reel(0, 20, 15, 0), Rect_Reel(15, 3, 25, 0), Rect_Reel(15, 20, 25, 14), Rect_Reel(25, 20, 40, 0)},
         8,
         30,
         -1},
        {"an 8 by 8 contour finds the pocket with rows 5 apart",
         {Rect_Reel(0, 20, 15, 0), Rect_Reel(15, 3, 25, 0), Rect_Reel(15, 20, 25, 14), Rect_Reel(25, 20, 40, 0)},
         8,
         8,
         2},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        MarqueurBlocs f(row.blocs);
        ContourPose c = contourPose(100.0, 0.0, row.w, row.h);
        Pose const p = poser(f, c.get());
        EXPECT_EQ(p.err, 0);
        EXPECT_EQ(p.resultat, row.resultat);
        LaybookTest::Extent const e = etendue(c.get());
        if (row.resultat == -1) {
            EXPECT_EQ(e.left, 100.0);
            EXPECT_EQ(e.bottom, 0.0);
        } else {
            EXPECT_GE(e.left, 15.0 - 1e-4);
            EXPECT_LE(e.right, 25.0 + 1e-4);
            EXPECT_GE(e.bottom, 3.0 - 1e-4);
            EXPECT_LE(e.top, 14.0 + 1e-4);
        }
    }
}

TEST(PlacerDansTrou, APendingCancellationIsCleared)
{
    MarqueurBlocs f({Rect_Reel(0, 20, 10, 0), Rect_Reel(30, 20, 40, 0)});
    reglages()->setMaCancellation(2);
    ContourPose c = contourPose(100.0, 0.0, 6.0, 6.0);
    Pose const p = poser(f, c.get());
    EXPECT_EQ(p.resultat, 2);
    EXPECT_NEAR(etendue(c.get()).left, 10.0, 0.001);
}

// A rectangle 6,000 long on a layer 150 wide, searched for a contour under 10 either
// way (grid steps of 5): 1,200 columns of 30 points, more than one list holds. The
// search stops on the code, nothing leaves the call and the contour stays put.
TEST(PlacerDansTrou, AGridBeyondWhatAListHoldsStopsOnTheCode)
{
    MarqueurBlocs f({Rect_Reel(0, 20, 10, 0)});
    f.m.fabric(1)->Set_Largeur_Layer_Tissu(1, 150.0);
    ContourPose c = contourPose(100.0, 0.0, 6.0, 6.0);
    Pose p;
    EXPECT_NO_THROW(Placer_Piece_Dans_Trou_Si_Existant(&f.m.drawing(), 1, 1, Rect_Reel(0.0, 150.0, 6000.0, 0.0),
                                                       c.get(), &p.resultat, &p.err));
    EXPECT_EQ(p.err, 3007);
    EXPECT_EQ(p.resultat, -1);
    LaybookTest::Extent const e = etendue(c.get());
    EXPECT_EQ(e.left, 100.0);
    EXPECT_EQ(e.bottom, 0.0);
}

// --- The semi-assisted fill of a rectangle, with the waiting list built from the chart.

namespace remplissageTest {

// A piece of the fixture's style with one right-hand copy to place on layer 1.
CDbPieceObject* aPlacerSurLayer(LaybookTest::MarkerFixture& m, short style, double w, double h)
{
    CDbPieceObject* piece = m.addPiece(1, style, w, h);
    piece->Set_Qte_Piece_Grandeur_Layer(1, true, 1, 1);
    return piece;
}

struct Fill
{
    short err = -9;
    short resultat = -9;
    CDbGrPolysObject* groupe = nullptr;
};

Fill remplirRectangle(LaybookTest::MarkerFixture& m, Rect_Reel r = TrousTest::rectangleFente())
{
    Fill f;
    MA_Remplir_Semi_Assistee(&m.drawing(), 1, 1, &r, &f.err, &f.groupe, &f.resultat);
    return f;
}

// The new groups of the layer, those that were not there before.
std::vector<CDbGrPolysObject*> nouveaux(CDbTissusObject* fabric, std::vector<CDbGrPolysObject*> const& avant)
{
    std::vector<CDbGrPolysObject*> out;
    for (CDbGrPolysObject* g : groupes(fabric)) {
        if (std::find(avant.begin(), avant.end(), g) == avant.end())
            out.push_back(g);
    }
    return out;
}

// The per-size lists exist only while a fill runs.
void attendListesLiberees(CDbTissusObject* fabric)
{
    for (CDbPieceObject* p = fabric->Premiere_Piece; p != nullptr; p = p->Get_Piece_Suivante()) {
        for (short s = 1; s <= p->Get_Nombre_De_Grandeurs_Piece(); ++s) {
            EXPECT_EQ(p->Get_Piece_Grandeur(s)->Polys_Droite, nullptr);
            EXPECT_EQ(p->Get_Piece_Grandeur(s)->Polys_Gauche, nullptr);
        }
    }
}

// Nothing placed and nothing lost: each piece still to place once, the gap marker's
// two groups alone on the layer, the per-size lists freed.
void attendRienPlace(TrousTest::MarqueurFente& f, std::initializer_list<CDbPieceObject*> pieces)
{
    for (CDbPieceObject* p : pieces)
        EXPECT_EQ(aPlacer(p), 1);
    EXPECT_EQ(groupes(f.m.fabric(1)).size(), 2u);
    attendListesLiberees(f.m.fabric(1));
}

// The polygons of the layer that the independent judge finds in an overlapping pair;
// each polygon carries the overlap mark exactly when it is one of them.
std::set<CDbPolygone*> attendMarquesDuJuge(CDbTissusObject* fabric)
{
    std::vector<CDbPolygone*> const polys = PlacementOracle::polygonesPlaces(fabric, 1);
    PlacementOracle::Constat const c = PlacementOracle::examinerLayer(fabric, 1);
    std::set<CDbPolygone*> juges;
    for (auto const& paire : c.chevauchements) {
        juges.insert(polys[static_cast<std::size_t>(paire.first)]);
        juges.insert(polys[static_cast<std::size_t>(paire.second)]);
    }
    for (std::size_t i = 0; i < polys.size(); ++i)
        EXPECT_EQ(Get_Marque_Intersect_Poly(polys[i]), juges.count(polys[i]) == 1) << i << ": " << c.texte();
    return juges;
}

} // namespace remplissageTest

TEST(RemplirSemiAssiste, TheGapTakesTheFirstPieceThatFitsPushedUp)
{
    TrousTest::MarqueurFente f;
    CuttingTest::VueActive vue{e_Aucun_Document_Actif};
    CDbPieceObject* p2 = aPlacerSurLayer(f.m, f.style, 30.0, 30.0);
    CDbPieceObject* p1 = aPlacerSurLayer(f.m, f.style, 8.0, 18.0);
    reglages()->setStepDigitalCourbe(0.5);
    reglages()->setEspaceNoOverlap(0.3);
    reglages()->setFiltrePiecesTrous(3);
    reglages()->setFiltrePiecesStripsGardee(4);
    reglages()->setFiltrePiecesStrips(9);
    reglages()->setMaCancellation(1);
    std::vector<CDbGrPolysObject*> const avant = groupes(f.m.fabric(1));

    Fill const r = remplirRectangle(f.m);
    ASSERT_EQ(r.err, 0);
    EXPECT_EQ(r.resultat, 0);
    std::vector<CDbGrPolysObject*> const faits = nouveaux(f.m.fabric(1), avant);
    ASSERT_EQ(faits.size(), 1u);
    EXPECT_EQ(r.groupe, faits[0]);
    EXPECT_TRUE(faits[0]->Get_Selection());
    CDbPolygone* const p = faits[0]->Premier_Poly;
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Index_Piece, f.m.pieceIndex(1, p1));
    attendCoinHautGauche(p, 15.0, 20.0);
    // The group's rectangle is computed again after the length was taken.
    EXPECT_GE(f.m.fabric(1)->Get_Longueur_Occupee_Layer(1), p->Rect_Englobant.Droite - 1e-9);
    EXPECT_EQ(aPlacer(p1), 0);
    EXPECT_EQ(aPlacer(p2), 1);
    attendPropre(f.m.fabric(1));
    attendListesLiberees(f.m.fabric(1));

    EXPECT_EQ(reglages()->getStepDigitalCourbe(), 0.0);
    EXPECT_EQ(reglages()->getEspaceNoOverlap(), 0.0);
    EXPECT_EQ(reglages()->getFiltrePiecesTrous(), 0);
    EXPECT_EQ(reglages()->getFiltrePiecesStrips(), 4);
    EXPECT_EQ(reglages()->getMaCancellation(), 0);
}

// Nothing fits: nothing moves and nothing is lost. The result is the last fill's,
// whose last test is of the chain's last piece.
TEST(RemplirSemiAssiste, APieceLargerThanTheHoleStaysToPlace)
{
    struct Row
    {
        char const* name;
        double w;
        double h;
        short resultat;
    } const rows[] = {
        {"behind the blocks' piece: tried and not fitted", 12.0, 24.0, 2},
        {"ahead of it: the blocks' piece is tried last and has nothing to place", 30.0, 30.0, 1},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        TrousTest::MarqueurFente f;
        CuttingTest::VueActive vue{e_Aucun_Document_Actif};
        CDbPieceObject* p2 = aPlacerSurLayer(f.m, f.style, row.w, row.h);
        Fill const r = remplirRectangle(f.m);
        EXPECT_EQ(r.err, 0);
        EXPECT_EQ(r.resultat, row.resultat);
        EXPECT_EQ(r.groupe, nullptr);
        attendRienPlace(f, {p2});
    }
}

TEST(RemplirSemiAssiste, BadLayers)
{
    {
        SCOPED_TRACE("an empty layer is one hole over the whole rectangle");
        LaybookTest::MarkerFixture m;
        CuttingTest::VueActive vue{e_Aucun_Document_Actif};
        short const style = m.addStyle(QStringLiteral("S"), {{38, QStringLiteral("M"), {1}}});
        m.fabric(1)->Set_Largeur_Layer_Tissu(1, 20.0);
        CDbPieceObject* p1 = aPlacerSurLayer(m, style, 8.0, 18.0);
        Fill const r = remplirRectangle(m);
        ASSERT_EQ(r.err, 0);
        EXPECT_EQ(r.resultat, 0);
        ASSERT_NE(r.groupe, nullptr);
        attendCoinHautGauche(r.groupe->Premier_Poly, 0.0, 20.0);
        EXPECT_EQ(aPlacer(p1), 0);
        attendPropre(m.fabric(1));
    }
    {
        SCOPED_TRACE("a layer of no width lays no grid point");
        TrousTest::MarqueurFente f;
        CuttingTest::VueActive vue{e_Aucun_Document_Actif};
        f.m.fabric(1)->Set_Largeur_Layer_Tissu(1, 0.0);
        CDbPieceObject* p1 = aPlacerSurLayer(f.m, f.style, 8.0, 18.0);
        Fill const r = remplirRectangle(f.m);
        EXPECT_EQ(r.err, 0);
        EXPECT_EQ(r.resultat, 2);
        attendRienPlace(f, {p1});
    }
}

// A cut-down piece blocked on its part and on itself, on a fabric with a gap, would
// need a fifth contour level: the waiting list cannot be built.
TEST(RemplirSemiAssiste, AWaitingListThatCannotBeBuiltPlacesNothing)
{
    TrousTest::MarqueurFente f;
    CuttingTest::VueActive vue{e_Aucun_Document_Actif};
    CDbPieceObject* p1 = aPlacerSurLayer(f.m, f.style, 8.0, 18.0);
    CDbPieceObject* coupee = aPlacerSurLayer(f.m, f.style, 6.0, 10.0);
    f.m.cutDown(coupee, 4, 10, 2, 10);
    for (CDbPieceObject* p : {coupee, coupee->Get_Piece_CutDown_Un()}) {
        CDbBlockingObject* b = p->Get_Valeur_Blocking_Piece();
        b->Sorte = 1;
        b->Uniforme = true;
        b->Marge_1 = 0.5;
    }
    f.m.fabric(1)->Gap_X = 1.0;
    f.m.fabric(1)->Gap_Y = 1.0;
    Fill const r = remplirRectangle(f.m);
    EXPECT_EQ(r.err, 3002);
    EXPECT_EQ(r.groupe, nullptr);
    attendRienPlace(f, {p1, coupee});
}

// A step of the fill that throws stops the fill: nothing leaves the call but the code
// 3007, the lists are freed, the polygon it was placing waits again, and a piece
// placed before stays where it was laid, checked. A piece both blocked and linked
// throws as its group is made; its blocking grows it by 1 on every side.
TEST(RemplirSemiAssiste, AStepThatThrowsLeavesNothingBehind)
{
    struct Row
    {
        char const* name;
        // The layer goes on to 60 past the second block, where the throwing piece
        // (then too wide for the gap) fits after a piece that fits the gap.
        bool apresUnePiecePlacee;
    } const rows[] = {
        {"the first piece throws", false},
        {"a piece throws after one was placed", true},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        TrousTest::MarqueurFente f;
        CuttingTest::VueActive vue{e_Aucun_Document_Actif};
        CDbPieceObject* const p1 = row.apresUnePiecePlacee ? aPlacerSurLayer(f.m, f.style, 12.0, 16.0)
                                                           : aPlacerSurLayer(f.m, f.style, 6.0, 16.0);
        CDbPieceObject* const avant = row.apresUnePiecePlacee ? aPlacerSurLayer(f.m, f.style, 8.0, 18.0) : nullptr;
        LaybookTest::blockedPiece(p1, 1, 5);
        p1->Set_Linked_Block_Piece(new CDbLinkedBlockObject());
        Fill r;
        EXPECT_NO_THROW(r = remplirRectangle(f.m, Rect_Reel(0.0, 20.0, row.apresUnePiecePlacee ? 60.0 : 40.0, 0.0)));
        EXPECT_EQ(r.err, 3007);
        EXPECT_EQ(r.groupe, nullptr);
        if (!row.apresUnePiecePlacee) {
            attendRienPlace(f, {p1});
            continue;
        }
        EXPECT_EQ(aPlacer(p1), 1);
        EXPECT_EQ(aPlacer(avant), 0);
        std::vector<CDbGrPolysObject*> const chaine = groupes(f.m.fabric(1));
        ASSERT_EQ(chaine.size(), 3u);
        CDbPolygone* const place = chaine.front()->Premier_Poly;
        EXPECT_EQ(place->Index_Piece, f.m.pieceIndex(1, avant));
        attendCoinHautGauche(place, 15.0, 20.0);
        EXPECT_EQ(place->Index_Transfo, 0);
        EXPECT_FALSE(Get_Marque_Intersect_Poly(place));
        attendPropre(f.m.fabric(1));
        attendListesLiberees(f.m.fabric(1));
    }
}

// The fill of the same long rectangle, for a waiting piece under 10 either way, stops
// on the same code before anything waits.
TEST(RemplirSemiAssiste, AGridBeyondWhatAListHoldsPlacesNothing)
{
    TrousTest::MarqueurFente f;
    CuttingTest::VueActive vue{e_Aucun_Document_Actif};
    f.m.fabric(1)->Set_Largeur_Layer_Tissu(1, 150.0);
    CDbPieceObject* p1 = aPlacerSurLayer(f.m, f.style, 6.0, 6.0);
    Fill r;
    EXPECT_NO_THROW(r = remplirRectangle(f.m, Rect_Reel(0.0, 150.0, 6000.0, 0.0)));
    EXPECT_EQ(r.err, 3007);
    EXPECT_EQ(r.resultat, -1);
    attendRienPlace(f, {p1});
}

// Found by random fills: a layer 77.5 wide with an L-shaped block and a triangle, four
// pieces waiting, fine turns allowed. The contour walk of one trial meets a contact it
// cannot follow and refuses ("Invalid Operation"). The fill stops on the code: nothing
// leaves the call, every piece is placed or still counted to place, the trials' working
// contours are freed (the leak checker sees them) and what was placed is checked.
TEST(RemplirSemiAssiste, AWalkThatRefusesAStepStopsTheFill)
{
    CDbMarkerShareGlobales::Reset_Instance();
    reglages()->setRotFineOn(true);
    reglages()->setRotFineFillHoleOn(true);
    LaybookTest::MarkerFixture m;
    CuttingTest::VueActive vue{e_Aucun_Document_Actif};
    short const style = m.addStyle(QStringLiteral("S"), {{38, QStringLiteral("M"), {3}}});
    m.fabric(1)->Set_Largeur_Layer_Tissu(1, 77.5);
    CDbPieceObject* const l = m.addOutlinePiece(1, style, {{0, 0}, {20, 0}, {20, 11}, {13, 11}, {13, 16}, {0, 16}});
    CDbPieceObject* const triangle = m.addOutlinePiece(1, style, {{0, 0}, {23.4, 0}, {22.8, 14}});
    struct Attente
    {
        std::vector<t_Point2D> contour;
        bool tourne;
        short droite;
        short gauche;
    } const attentes[] = {
        {{{0, 0}, {3, 0}, {3, 15}, {2, 15}, {2, 30}, {0, 30}}, false, 1, 0},
        {{{0, 0}, {28, 0}, {28, 24}, {0, 24}}, false, 2, 0},
        {{{0, 0}, {13, 0}, {9, 26}}, true, 2, 0},
        {{{20, 12}, {19, 17}, {16, 21}, {11, 23}, {5, 22}, {3, 16}, {2, 12}, {0, 6}, {6, 4}, {11, 0}, {17, 0}, {21, 6}},
         false, 0, 1},
    };
    std::vector<CDbPieceObject*> pieces;
    for (Attente const& a : attentes) {
        pieces.push_back(m.addOutlinePiece(1, style, a.contour));
        pieces.back()->Set_Auto_Piece_Rot_90(a.tourne);
        pieces.back()->Set_Qte_Piece_Grandeur_Layer(1, true, 1, a.droite);
        pieces.back()->Set_Qte_Piece_Grandeur_Layer(1, false, 1, a.gauche);
    }
    for (CDbPieceObject* p = m.fabric(1)->Premiere_Piece; p != nullptr; p = p->Get_Piece_Suivante())
        p->Set_KIV_Piece_Rot_Fine_On(true);
    m.place(1, 1, l, 1, placedAt(0.0, 10.0));
    m.place(1, 1, triangle, 1, placedAt(20.3, 0.0));

    Fill r;
    EXPECT_NO_THROW(r = remplirRectangle(m, Rect_Reel(16.5, 77.5, 65.0, 0.0)));
    EXPECT_EQ(r.err, 3007);
    EXPECT_EQ(r.groupe, nullptr);
    std::vector<CDbPolygone*> const polys = PlacementOracle::polygonesPlaces(m.fabric(1), 1);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        short const index = m.pieceIndex(1, pieces[i]);
        long const places = std::count_if(polys.begin(), polys.end(),
                                          [index](CDbPolygone* p) { return p->Index_Piece == index; });
        EXPECT_EQ(places + pieces[i]->Get_Qte_Piece_Grandeur_Layer(1, true, 1)
                      + pieces[i]->Get_Qte_Piece_Grandeur_Layer(1, false, 1),
                  attentes[i].droite + attentes[i].gauche)
            << i;
    }
    attendMarquesDuJuge(m.fabric(1));
    attendListesLiberees(m.fabric(1));
    CDbMarkerShareGlobales::Reset_Instance();
}

// The fill lays a piece where its search finds room in the traced hole, and the hole's
// outline is the path of a square walking the free space, not the neighbours' own
// edges: the piece can cross a neighbour, by the search's clearance or across an edge
// the walk cut short. It stays where the search put it and carries the overlap mark,
// as its neighbour does; a piece apart from its neighbours carries none. The marks
// are those of an independent judge of the layer.
TEST(RemplirSemiAssiste, APiecePlacedOverANeighbourCarriesTheOverlapMark)
{
    struct Bloc
    {
        std::vector<t_Point2D> contour;
        double x;
        double y;
    };
    auto rectangle = [](double w, double h) { return std::vector<t_Point2D>{{0, 0}, {w, 0}, {w, h}, {0, h}}; };
    struct Row
    {
        char const* name;
        double largeur;
        double longueur;
        std::vector<Bloc> places;
        double w;
        double h;
        bool tourne;
        bool chevauche;
    } const rows[] = {
        {"in the gap between two blocks, apart from both", 20.0, 40.0,
         {{rectangle(15, 20), 0, 0}, {rectangle(15, 20), 25, 0}}, 8.0, 18.0, false, false},
        {"laid against a block, which it crosses by the search's clearance", 12.5, 28.0,
         {{rectangle(1.5, 4), 7.5, 8.5}}, 7.5, 9.5, false, true},
        {"under a triangle hanging from the far selvedge, whose lower edges the walk cut short", 13.0, 18.0,
         {{{{0, 0}, {6.5, 0}, {0, 4}}, 3, 9}}, 4.5, 8.0, true, true},
        {"above a triangle standing on the near selvedge, under a block", 12.0, 19.0,
         {{rectangle(3.5, 5.5), 1.5, 6.5}, {{{0, 0}, {8.5, 0}, {1, 5.5}}, 4, 0}}, 6.0, 7.0, false, true},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        CDbMarkerShareGlobales::Reset_Instance();
        LaybookTest::MarkerFixture m;
        CuttingTest::VueActive vue{e_Aucun_Document_Actif};
        short const style = m.addStyle(QStringLiteral("S"), {{38, QStringLiteral("M"), {1}}});
        m.fabric(1)->Set_Largeur_Layer_Tissu(1, row.largeur);
        std::vector<CDbPieceObject*> blocs;
        for (Bloc const& b : row.places)
            blocs.push_back(m.addOutlinePiece(1, style, b.contour));
        CDbPieceObject* const piece = aPlacerSurLayer(m, style, row.w, row.h);
        piece->Set_Auto_Piece_Rot_90(row.tourne);
        for (std::size_t i = 0; i < blocs.size(); ++i)
            m.place(1, 1, blocs[i], 1, placedAt(row.places[i].x, row.places[i].y));

        Fill const r = remplirRectangle(m, Rect_Reel(0.0, row.largeur, row.longueur, 0.0));
        ASSERT_EQ(r.err, 0);
        EXPECT_EQ(r.resultat, 0);
        ASSERT_NE(r.groupe, nullptr);
        EXPECT_EQ(aPlacer(piece), 0);
        EXPECT_EQ(Get_Marque_Intersect_Poly(r.groupe->Premier_Poly), row.chevauche);
        std::set<CDbPolygone*> const juges = attendMarquesDuJuge(m.fabric(1));
        EXPECT_EQ(juges.count(r.groupe->Premier_Poly) == 1, row.chevauche);
    }
    CDbMarkerShareGlobales::Reset_Instance();
}

// The driver called directly: one placed contour per fill, on its polygon's current
// list; the spacing levels come off the groups placed when the fabric has a gap, and
// off nothing else.
TEST(BoucherTrous, PlacedContoursAndSpacingLevels)
{
    for (double gap : {0.0, 0.5}) {
        SCOPED_TRACE(gap);
        MarqueurBlocs f({Rect_Reel(0, 20, 10, 0), Rect_Reel(14, 20, 20, 0), Rect_Reel(30, 20, 40, 0)});
        CuttingTest::VueActive vue{e_Aucun_Document_Actif};
        CDbTissusObject* tissu = f.m.fabric(1);
        tissu->Gap_X = gap;
        tissu->Gap_Y = gap;
        std::vector<CDbGrPolysObject*> const avant = groupes(tissu);
        // The user's selection, first in the chain, with its outline alone.
        avant.front()->Set_Selection(true);
        CDbPieceObject* large = aPlacerSurLayer(f.m, f.style, 7.0, 17.0);
        CDbPieceObject* etroit = aPlacerSurLayer(f.m, f.style, 2.5, 16.0);
        // A cut-down's union is a level no fill pushed: it stays when nothing is taken off.
        CDbPieceObject* coupee = aPlacerSurLayer(f.m, f.style, 2.0, 2.0);
        f.m.cutDown(coupee, 1, 2, 1, 2);

        CDbContourObjectsTable places;
        CDbGrPolysObject* groupe = nullptr;
        short resultat = -9;
        short err = -9;
        Boucher_Trous_Dans_Rectangle(&f.m.drawing(), 1, 1, Rect_Reel(0, 20, 40, 0), &groupe, &resultat, &places,
                                     &err);
        ASSERT_EQ(err, 0);
        EXPECT_EQ(aPlacer(large), 0);
        EXPECT_EQ(aPlacer(etroit), 0);
        std::vector<CDbGrPolysObject*> const faits = nouveaux(tissu, avant);
        ASSERT_EQ(static_cast<std::size_t>(places.Get_Nb_Contours()), faits.size());
        ASSERT_GE(faits.size(), 2u);
        for (short i = 0; i < places.Get_Nb_Contours(); ++i) {
            bool trouve = false;
            for (CDbGrPolysObject* g : faits)
                trouve = trouve || places[i]->Liste_Vect_Contour[0] == g->Premier_Poly->Get_Liste_Dernier_Contour();
            EXPECT_TRUE(trouve) << i;
        }
        for (CDbGrPolysObject* g : faits) {
            CDbPolygone* p = g->Premier_Poly;
            EXPECT_EQ(p->Index_Transfo, p->Poly_Cut_Down != nullptr ? 1 : 0);
        }
        for (CDbGrPolysObject* g : avant)
            EXPECT_EQ(g->Premier_Poly->Index_Transfo, 0);
        if (gap == 0.0)
            attendPropre(tissu);
        attendListesLiberees(tissu);
        places.clearContents();
    }
}
