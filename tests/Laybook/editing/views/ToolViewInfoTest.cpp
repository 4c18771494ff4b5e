// What the tool view shows of one style on one fabric: a proxy per piece with its
// fresh polygons laid out in columns, the pairs and pieces behind those polygons,
// and the cutting attributes edited on them written back to the pieces.

#include "Laybook/editing/views/VueOutilsInfo.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/pattern/points/Listes_Vecteurs.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace KivSystem;
using LaybookTest::Extent;
using LaybookTest::extentOf;
using LaybookTest::MarkerFixture;
using LaybookTest::PieceOptions;
using LaybookTest::Placement;

namespace {

// Without the single option the piece comes in two hands, so its proxy holds a left polygon as
// well as a right one; a piece added with the default options leaves the left pointer null.
PieceOptions pairedPiece()
{
    PieceOptions options;
    options.single = false;
    return options;
}

// One document layer 60 wide (usable height 50 in the view), a style of sizes 1 and 2.
class ToolViewInfo : public ::testing::Test
{
protected:
    ToolViewInfo()
    {
        style = m.addStyle(QStringLiteral("S"), {{1, QStringLiteral("S"), {1}}, {2, QStringLiteral("M"), {1}}});
        // The width has to be set before a test builds its view, because the constructor of the
        // view already lays the polygons out and takes the column height from the layers: 60 less
        // 10 gives 50.
        m.layer(1, 1)->Largeur = 60.0;
    }

    // Measures the outline's own points and not the stored rectangle, so a test can check
    // separately that Rect_Englobant and Centre moved together with the contour.
    static Extent placedAt(CDbPolygone const* polygon) { return extentOf(polygon->Get_Liste_Dernier_Contour()); }

    // The fixture's rectangles keep a margin of the positional tolerance around the
    // outline; the layout rows are worked out on the outline's own rectangle.
    static CDbPieceObject* tight(CDbPieceObject* piece, double width, double height)
    {
        // The arguments run left, top, right, bottom. Only size 1 is replaced, since that is the
        // size the view draws; the whole rectangle is assigned, so any flag a test wants on it
        // must be set after this call.
        piece->Get_Piece_Grandeur(1)->Rect_Englobant = Rect_Reel(0.0, height, width, 0.0);
        return piece;
    }

    // One internal point per start order given, in every size record, and as many free
    // points in the pattern group.
    static void internalPoints(CDbPieceObject* piece, std::vector<short> const& startOrders)
    {
        short const n = static_cast<short>(startOrders.size());
        // Size records are numbered from 1, while the points inside a list are numbered from 0.
        for (short s = 1; s <= piece->Get_Nombre_De_Grandeurs_Piece(); ++s) {
            CDbPieceGrandeurObject* record = piece->Get_Piece_Grandeur(s);
            // The record's former list has to be freed before the pointer is overwritten, or it
            // would leak.
            Detruire_Liste_De_Vecteurs(&record->Internes);
            record->Internes = Nouvelle_Liste_De_N_Vecteurs(n);
            for (short i = 0; i < n; ++i) {
                (*record->Internes)[i].x = 1.0 + i;
                (*record->Internes)[i].y = 1.0;
                (*record->Internes)[i].Internal_Start_Point = startOrders[static_cast<std::size_t>(i)];
            }
        }
        // The group needs one free point for each internal point because edits are written back by
        // position: Internes[1] of a size goes to free point 2 of the group. The start orders are
        // put only in the size records, so the group's points begin without one.
        for (short i = 0; i < n; ++i)
            G_Ajouter_Un_Vecteur_Groupe(piece, Nouveau_Vecteur_Objet());
    }

    MarkerFixture m;
    short style = 0;
};

} // namespace

// With its border A takes 30 x 40 and each B 20 x 25. In columns 50 high, A and B right would need
// 65, so B right opens a column at x 10 + 30 = 40; B left then ends at 25 + 25 = 50 and still
// fits, at y 10 + 25 = 35. At 90 high all three stack to exactly 40 + 25 + 25. At 20 high nothing
// fits, so each polygon gets a column, but no empty one is left before the first.
TEST_F(ToolViewInfo, ProxiesFollowTheChainAndLayTheirPolygonsOutInColumns)
{
    // A single 20 x 30 and B paired 10 x 15, both from the origin: each rectangle takes
    // a border of 5 in the columns, which are as high as the widest layer less 10.
    struct Row
    {
        char const* name;
        double widestLayer;
        t_Point2D a, bRight, bLeft;
    } const rows[] = {
        {"B right starts a column, B left fits exactly", 60.0, {10, 10}, {40, 10}, {40, 35}},
        {"one column, as wide as its widest polygon", 100.0, {10, 10}, {10, 50}, {10, 75}},
        {"each polygon taller than a column starts one, the first at 0", 30.0, {10, 10}, {40, 10}, {60, 10}},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        MarkerFixture f({true, true});
        short const s = f.addStyle(QStringLiteral("S"), {{1, QStringLiteral("S"), {1, 1}}});
        // The first layer is kept narrower than the second in each row, so a column height taken
        // from the first layer instead of the widest would give wrong corners.
        f.layer(1, 1)->Largeur = 20.0;
        f.layer(1, 2)->Largeur = row.widestLayer;
        // B is added before A, yet A is expected as the first proxy: the order comes from the
        // fabric's chain of pieces and not from the order of these calls.
        CDbPieceObject* b = tight(f.addPiece(1, s, 10.0, 15.0, pairedPiece()), 10.0, 15.0);
        CDbPieceObject* a = tight(f.addPiece(1, s, 20.0, 30.0), 20.0, 30.0);

        t_Vue_Outils_Info info(&f.drawing(), 1, s);

        ASSERT_EQ(info.Proxies.size(), 2u);
        EXPECT_EQ(info.Proxies[0]->Piece, a);
        EXPECT_EQ(info.Proxies[1]->Piece, b);
        EXPECT_EQ(info.Proxies[0]->Polygone_Gauche, nullptr);
        ASSERT_NE(info.Proxies[1]->Polygone_Gauche, nullptr);
        // Polygones is the flat list of the proxies' polygons, proxy by proxy, with the right one
        // before the left; a single piece contributes one entry. Other tests index into the list
        // relying on this order.
        std::vector<CDbPolygone*> const order
            = {info.Proxies[0]->Polygone_Droite, info.Proxies[1]->Polygone_Droite, info.Proxies[1]->Polygone_Gauche};
        ASSERT_EQ(info.Polygones, order);
        t_Point2D const corners[] = {row.a, row.bRight, row.bLeft};
        double const widths[] = {20.0, 10.0, 10.0};
        double const heights[] = {30.0, 15.0, 15.0};
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            Extent const e = placedAt(order[static_cast<std::size_t>(i)]);
            EXPECT_DOUBLE_EQ(e.left, corners[i].x);
            EXPECT_DOUBLE_EQ(e.bottom, corners[i].y);
            EXPECT_DOUBLE_EQ(e.width(), widths[i]);
            EXPECT_DOUBLE_EQ(e.height(), heights[i]);
            // The rectangle and the centre travel with the outline.
            Rect_Reel const& r = order[static_cast<std::size_t>(i)]->Rect_Englobant;
            EXPECT_DOUBLE_EQ(r.Gauche, corners[i].x);
            EXPECT_DOUBLE_EQ(r.Bas, corners[i].y);
            EXPECT_DOUBLE_EQ(order[static_cast<std::size_t>(i)]->Centre.x, corners[i].x + widths[i] / 2);
            EXPECT_DOUBLE_EQ(order[static_cast<std::size_t>(i)]->Centre.y, corners[i].y + heights[i] / 2);
        }
        EXPECT_EQ(info.Nb_Polygones_Selection(), 0);
    }
}

// Column height is 50 and A uses 40 of it. C needs 3 + 10 = 13, and 53 is too much, so it goes to
// x 10 + 30 = 40. A bordered E would be 14 high and reach 54, taking that column for itself.
TEST_F(ToolViewInfo, AnEmptyRectangleTakesNoRoomInItsColumn)
{
    // Chain A (20 x 30), E (4 x 4, its rectangle marked empty), C (3 x 3). Without a
    // border E is 0 high, so C (13 high with its border) no longer fits under A and
    // starts the second column; a bordered E would have started it instead.
    tight(m.addPiece(1, style, 20.0, 30.0), 20.0, 30.0);
    CDbPieceObject* e = tight(m.addPiece(1, style, 4.0, 4.0), 4.0, 4.0);
    CDbPieceObject* c = tight(m.addPiece(1, style, 3.0, 3.0), 3.0, 3.0);
    // Must follow the call to tight, which assigns a whole new rectangle and would overwrite the
    // flag.
    e->Get_Piece_Grandeur(1)->Rect_Englobant.Vide = true;

    t_Vue_Outils_Info info(&m.drawing(), 1, style);

    ASSERT_EQ(info.Proxies.size(), 3u);
    ASSERT_EQ(info.Proxies[1]->Piece, e);
    ASSERT_EQ(info.Proxies[2]->Piece, c);
    // Only the column of E is checked: the second one places its polygons from x = 40, so a left
    // edge below 30 proves that E stayed in the first.
    EXPECT_LT(placedAt(info.Proxies[1]->Polygone_Droite).left, 30.0);
    Extent const placedC = placedAt(info.Proxies[2]->Polygone_Droite);
    EXPECT_DOUBLE_EQ(placedC.left, 40.0);
    EXPECT_DOUBLE_EQ(placedC.bottom, 10.0);
}

// A missing drawing, fabric or piece is not an error for the view: it keeps the indexes it was
// given and stays empty. Applying edits to such a view must also return quietly, even with a null
// drawing, since there is no proxy to write back.
TEST_F(ToolViewInfo, NothingToShowGivesAnEmptyView)
{
    short const other = m.addStyle(QStringLiteral("T"), {{1, QStringLiteral("S"), {1}}});
    m.addPiece(1, style, 10.0, 10.0);
    struct Row
    {
        char const* name;
        CDbMarkerDrawing* drawing;
        short fabric;
        short style;
    } const rows[] = {
        {"a style without pieces in the fabric", &m.drawing(), 1, other},
        {"a fabric the drawing does not have", &m.drawing(), 2, style},
        {"no fabric index", &m.drawing(), 0, style},
        {"no drawing", nullptr, 1, style},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        t_Vue_Outils_Info info(row.drawing, row.fabric, row.style);
        EXPECT_EQ(info.Tissu, row.fabric);
        EXPECT_EQ(info.Style, row.style);
        EXPECT_TRUE(info.Proxies.empty());
        EXPECT_TRUE(info.Polygones.empty());
        EXPECT_EQ(info.Avoir_Unique_Polygone_Selection(), nullptr);
        info.Appliquer_Edition(row.drawing);
    }
}

TEST_F(ToolViewInfo, BothPolygonsNameTheFirstSizeOfThePiece)
{
    short const other = m.addStyle(QStringLiteral("T"), {{1, QStringLiteral("S"), {1}}});
    // This larger piece of another style stands ahead in the fabric's chain, so the piece under
    // test has index 2. Index_Piece therefore counts all the pieces of the fabric, not just those
    // of the style shown.
    m.addPiece(1, other, 50.0, 50.0);
    CDbPieceObject* piece = m.addPiece(1, style, 10.0, 15.0, pairedPiece());
    // Five points, of which the second, fourth and fifth carry a non-zero start order: the
    // polygons must hold all 5 points but report 3 as the current start index.
    internalPoints(piece, {0, 2, 0, 1, 3});

    t_Vue_Outils_Info info(&m.drawing(), 1, style);

    ASSERT_EQ(info.Proxies.size(), 1u);
    t_Vue_Outils_Info::t_Piece_Proxy const& proxy = *info.Proxies[0];
    EXPECT_EQ(proxy.Tissu, 1);
    EXPECT_FALSE(proxy.Edite);
    CDbPolygone const* right = proxy.Polygone_Droite;
    CDbPolygone const* left = proxy.Polygone_Gauche;
    ASSERT_NE(left, nullptr);
    CDbPieceGrandeurObject const* size = piece->Get_Piece_Grandeur(1);
    for (CDbPolygone const* p : {right, left}) {
        EXPECT_EQ(p->Index_Piece, m.pieceIndex(1, piece));
        EXPECT_EQ(p->Index_Piece, 2);
        EXPECT_EQ(p->No_Grandeur, size->No_Grandeur);
        EXPECT_EQ(p->Index_Grandeur_Display, 0);
        EXPECT_EQ(p->No_Section, 1);
        EXPECT_DOUBLE_EQ(p->Aire, size->Aire);
        // Three internal points carry a start order: the count the editing continues from.
        EXPECT_EQ(p->Get_Internal_Start_Point_Index(), 3);
        ASSERT_NE(p->Liste_Vect_Internes, nullptr);
        EXPECT_EQ(p->Liste_Vect_Internes->Get_Nb_Points(), 5);
    }
    EXPECT_TRUE(right->Cote);
    EXPECT_FALSE(left->Cote);
}

// Across the vertical axis the apex (2, 15) of the 10 wide triangle goes to (8, 15); across X it
// goes to (2, 0). Either the piece's own setting or a one-way fabric is enough to choose the
// mirror across X.
TEST_F(ToolViewInfo, TheLeftPolygonIsMirroredAsTheFabricRequires)
{
    struct Row
    {
        char const* name;
        bool doubleAcrossX;
        bool oneWay;
        bool acrossX;
    } const rows[] = {
        {"a two-way fabric mirrors across the vertical axis", false, false, false},
        {"the piece's pair mirrored across X", true, false, true},
        {"a one-way fabric mirrors across X", false, true, true},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        MarkerFixture f;
        short const s = f.addStyle(QStringLiteral("S"), {{1, QStringLiteral("S"), {1}}});
        f.layer(1, 1)->Largeur = 60.0;
        f.fabric(1)->Sens_Unique = row.oneWay;
        // Not symmetric either way, so the mirror shows: the apex leans to the left.
        CDbPieceObject* piece = f.addOutlinePiece(1, s, {{0, 0}, {10, 0}, {2, 15}}, pairedPiece());
        piece->Set_KIV_Double_Sym_X_On(row.doubleAcrossX);

        t_Vue_Outils_Info info(&f.drawing(), 1, s);

        ASSERT_EQ(info.Proxies.size(), 1u);
        CDbVecteursObjectTable const& r = *info.Proxies[0]->Polygone_Droite->Get_Liste_Dernier_Contour();
        CDbVecteursObjectTable const& l = *info.Proxies[0]->Polygone_Gauche->Get_Liste_Dernier_Contour();
        // Equal counts are required before the loop, because the index n - 1 - i into the left
        // contour is only in range when both have n points.
        ASSERT_EQ(r.Get_Nb_Points(), l.Get_Nb_Points());
        // The two polygons lie at different places in the layout, so each point is compared
        // relative to the extent of its own polygon.
        Extent const er = extentOf(&r);
        Extent const el = extentOf(&l);
        // The mirror also reverses the contour, to keep its sense.
        short const n = r.Get_Nb_Points();
        for (short i = 0; i < n; ++i) {
            SCOPED_TRACE(i);
            CDbMarkPointObject const& mirrored = l[static_cast<short>(n - 1 - i)];
            // Undoes the mirror along one axis only: across X the heights are measured down from
            // the top and x is left alone, otherwise x is measured back from the right edge. For
            // the apex of the two-way case, 10 - 8 gives the 2 of the right polygon.
            double const x = row.acrossX ? mirrored.x - el.left : el.right - mirrored.x;
            double const y = row.acrossX ? el.top - mirrored.y : mirrored.y - el.bottom;
            EXPECT_NEAR(r[i].x - er.left, x, 1e-9);
            EXPECT_NEAR(r[i].y - er.bottom, y, 1e-9);
        }
    }
}

TEST_F(ToolViewInfo, PolygonsLeadToTheirProxyPairAndPiece)
{
    CDbPieceObject* single = m.addPiece(1, style, 20.0, 30.0);
    CDbPieceObject* paired = m.addPiece(1, style, 10.0, 15.0, pairedPiece());
    t_Vue_Outils_Info info(&m.drawing(), 1, style);
    ASSERT_EQ(info.Proxies.size(), 2u);
    t_Vue_Outils_Info::t_Piece_Proxy* s = info.Proxies[0];
    t_Vue_Outils_Info::t_Piece_Proxy* p = info.Proxies[1];
    std::unique_ptr<CDbPolygone> foreign(new CDbPolygone());

    struct Row
    {
        char const* name;
        CDbPolygone const* polygon;
        t_Vue_Outils_Info::t_Piece_Proxy* proxy;
        CDbPolygone const* pair;
        CDbPieceObject* piece;
    } const rows[] = {
        {"a single piece's polygon has no pair", s->Polygone_Droite, s, nullptr, single},
        {"the right polygon pairs with the left", p->Polygone_Droite, p, p->Polygone_Gauche, paired},
        {"the left polygon pairs with the right", p->Polygone_Gauche, p, p->Polygone_Droite, paired},
        {"a polygon of no proxy", foreign.get(), nullptr, nullptr, nullptr},
        {"no polygon", nullptr, nullptr, nullptr, nullptr},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(info.Avoir_Piece_Proxy(row.polygon), row.proxy);
        EXPECT_EQ(info.Avoir_Polygone_Paire(row.polygon), row.pair);
        EXPECT_EQ(info.Avoir_Piece(row.polygon), row.piece);
    }

    // A polygon that belongs to no proxy, or none at all, marks nothing and raises nothing.
    info.Fixer_Polygone_Edite(foreign.get());
    info.Fixer_Polygone_Edite(nullptr);
    EXPECT_FALSE(s->Edite);
    EXPECT_FALSE(p->Edite);
    // The edited flag belongs to the proxy and so to the whole piece: naming either polygon of a
    // pair sets it.
    info.Fixer_Polygone_Edite(p->Polygone_Gauche);
    EXPECT_FALSE(s->Edite);
    EXPECT_TRUE(p->Edite);
}

TEST_F(ToolViewInfo, OnlyALoneSelectedPolygonIsTheUniqueSelection)
{
    m.addPiece(1, style, 10.0, 15.0, pairedPiece());
    t_Vue_Outils_Info info(&m.drawing(), 1, style);
    ASSERT_EQ(info.Polygones.size(), 2u);
    CDbPolygone* right = info.Polygones[0];
    CDbPolygone* left = info.Polygones[1];

    EXPECT_EQ(info.Avoir_Unique_Polygone_Selection(), nullptr);
    info.Selectionner_Polygone(left);
    // Selecting the same polygon twice must count once, otherwise the unique selection below would
    // be lost.
    info.Selectionner_Polygone(left);
    EXPECT_EQ(info.Nb_Polygones_Selection(), 1);
    EXPECT_EQ(info.Avoir_Unique_Polygone_Selection(), left);
    info.Selectionner_Polygone(right);
    // With two polygons selected the answer is null rather than the first or latest of them, so
    // callers have to handle null both for no selection and for several.
    EXPECT_EQ(info.Avoir_Unique_Polygone_Selection(), nullptr);
    info.Deselectionner_Polygone(left);
    EXPECT_EQ(info.Avoir_Unique_Polygone_Selection(), right);
}

TEST_F(ToolViewInfo, ShowingAgainRebuildsAndDropsSelectionAndEdits)
{
    m.addPiece(1, style, 20.0, 30.0);
    m.addPiece(1, style, 10.0, 15.0, pairedPiece());
    t_Vue_Outils_Info info(&m.drawing(), 1, style);
    ASSERT_EQ(info.Polygones.size(), 3u);
    // Extents are kept by value because the rebuild replaces the polygons; pointers taken before
    // it must not be used afterwards, which is why the checks read info.Polygones again.
    std::vector<Extent> before;
    for (CDbPolygone const* p : info.Polygones)
        before.push_back(placedAt(p));
    info.Selectionner_Polygone(info.Polygones[2]);
    info.Fixer_Polygone_Edite(info.Polygones[2]);
    (*info.Polygones[0]->Get_Liste_Dernier_Contour())[0].Monte_Descend = true;

    info.update_Pieces_Proxy(&m.drawing());

    EXPECT_EQ(info.Nb_Polygones_Selection(), 0);
    ASSERT_EQ(info.Proxies.size(), 2u);
    ASSERT_EQ(info.Polygones.size(), 3u);
    EXPECT_EQ(info.Polygones[0], info.Proxies[0]->Polygone_Droite);
    EXPECT_EQ(info.Polygones[2], info.Proxies[1]->Polygone_Gauche);
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(placedAt(info.Polygones[i]).left, before[i].left);
        EXPECT_DOUBLE_EQ(placedAt(info.Polygones[i]).bottom, before[i].bottom);
    }
    EXPECT_FALSE(info.Proxies[0]->Edite);
    EXPECT_FALSE(info.Proxies[1]->Edite);
    // The mark was set only on the old polygon and never applied, so the new one, built from the
    // piece, does not have it. Edits must be applied before the view is shown again if they are to
    // survive.
    EXPECT_FALSE((*info.Polygones[0]->Get_Liste_Dernier_Contour())[0].Monte_Descend);

    info.Detruire_Pieces_Proxy();
    EXPECT_TRUE(info.Proxies.empty());
    EXPECT_TRUE(info.Polygones.empty());
}

TEST_F(ToolViewInfo, EditsGoBackFromTheRightPolygonToThePatternAndThePlainSizes)
{
    // P paired 10 x 4 with two free points; its size 2 stands for a cut-down size.
    // Q single, edited on its polygons but never marked.
    CDbPieceObject* p = m.addPiece(1, style, 10.0, 4.0, pairedPiece());
    CDbPieceObject* q = m.addPiece(1, style, 6.0, 3.0);
    internalPoints(p, {0, 0});
    // A non-zero Valeur_CD makes the write-back pass over this size, so its contour and internal
    // points must keep their former attributes.
    p->Get_Piece_Grandeur(2)->Valeur_CD = 1;
    CDbPolygone* placed = m.place(1, 1, p, 1, Placement{50.0, 10.0})->Premier_Poly;

    t_Vue_Outils_Info info(&m.drawing(), 1, style);
    ASSERT_EQ(info.Proxies.size(), 2u);
    ASSERT_EQ(info.Proxies[0]->Piece, p);
    CDbPolygone* right = info.Proxies[0]->Polygone_Droite;
    CDbPolygone* left = info.Proxies[0]->Polygone_Gauche;
    CDbVecteursObjectTable& contour = *right->Get_Liste_Dernier_Contour();
    // The size's contour repeats its first point; the pattern's ring does not.
    ASSERT_EQ(contour.Get_Nb_Points(), 5);
    Gabarit_Objet* outline = Premier_Gabarit_Du_Groupe(p);
    // The closing fifth point of the size's contour has no counterpart in the ring. Contour index
    // 1 goes to ring vector 2, and the mark set on index 4 reaches the size's contour but not ring
    // vector 1, although both lie on the same corner.
    ASSERT_EQ(G_Nb_De_Vecteurs_Contour(outline), 4);

    contour[1].Monte_Descend = true;
    contour[1].Bout_Symetrique = e_Bout_Sym_1;
    contour[4].Bout_Symetrique = e_Bout_Sym_2;
    (*right->Liste_Vect_Internes)[1].Internal_Start_Point = 1;
    (*right->Liste_Vect_Internes)[1].Monte_Descend = true;
    (*right->Liste_Vect_Internes)[1].Bout_Symetrique = e_Bout_Sym_2;
    (*left->Get_Liste_Dernier_Contour())[2].Monte_Descend = true;
    (*info.Proxies[1]->Polygone_Droite->Get_Liste_Dernier_Contour())[0].Monte_Descend = true;
    // The left polygon names the proxy, but the values are read from the right one: the lift set
    // above on point 2 of the left contour must appear nowhere.
    info.Fixer_Polygone_Edite(left);

    info.Appliquer_Edition(&m.drawing());

    struct Expected
    {
        bool lift;
        e_Bout_Symetrique mark;
    };
    // Indexed like the size's contour, from 0 to the closing point 4. The ring counts from 1 and
    // stops at 4, so it is compared with entries 0 to 3 only.
    Expected const points[] = {{false, e_Bout_Sym_Aucun},
                               {true, e_Bout_Sym_1},
                               {false, e_Bout_Sym_Aucun},
                               {false, e_Bout_Sym_Aucun},
                               {false, e_Bout_Sym_2}};
    for (short i = 1; i <= 4; ++i) {
        SCOPED_TRACE(i);
        t_Point_KIV const* point = G_Avoir_Vecteur_Contour(outline, i);
        EXPECT_EQ(point->Monte_Descend, points[i - 1].lift);
        EXPECT_EQ(point->Bout_Symetrique, points[i - 1].mark);
    }
    CDbVecteursObjectTable const& plain = *p->Get_Piece_Grandeur(1)->Contour;
    CDbVecteursObjectTable const& cutDown = *p->Get_Piece_Grandeur(2)->Contour;
    for (short i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(plain[i].Monte_Descend, points[i].lift);
        EXPECT_EQ(plain[i].Bout_Symetrique, points[i].mark);
        EXPECT_FALSE(cutDown[i].Monte_Descend);
        EXPECT_EQ(cutDown[i].Bout_Symetrique, e_Bout_Sym_Aucun);
    }

    // Internal points take the start order too, on the pattern group's free points.
    t_Point_KIV const* free2 = G_Avoir_Vecteur_Groupe(p, 2);
    EXPECT_EQ(free2->Internal_Start_Point, 1);
    EXPECT_TRUE(free2->Monte_Descend);
    EXPECT_EQ(free2->Bout_Symetrique, e_Bout_Sym_2);
    EXPECT_EQ(G_Avoir_Vecteur_Groupe(p, 1)->Internal_Start_Point, 0);
    CDbMarkPointObject const& plainInternal = (*p->Get_Piece_Grandeur(1)->Internes)[1];
    EXPECT_EQ(plainInternal.Internal_Start_Point, 1);
    EXPECT_TRUE(plainInternal.Monte_Descend);
    EXPECT_EQ(plainInternal.Bout_Symetrique, e_Bout_Sym_2);
    EXPECT_EQ((*p->Get_Piece_Grandeur(2)->Internes)[1].Internal_Start_Point, 0);

    // The unmarked proxy wrote nothing.
    EXPECT_FALSE(G_Avoir_Vecteur_Contour(Premier_Gabarit_Du_Groupe(q), 1)->Monte_Descend);
    EXPECT_FALSE((*q->Get_Piece_Grandeur(1)->Contour)[0].Monte_Descend);

    // The placed polygon was rebuilt from the size where it lies.
    CDbVecteursObjectTable const& onLayer = *placed->Get_Liste_Dernier_Contour();
    EXPECT_TRUE(onLayer[1].Monte_Descend);
    EXPECT_EQ(onLayer[1].Bout_Symetrique, e_Bout_Sym_1);
    EXPECT_EQ((*placed->Liste_Vect_Internes)[1].Internal_Start_Point, 1);
    // Rebuilding refreshes the attributes but must not move the polygon: its lower left corner is
    // still at the (50, 10) it was placed at.
    EXPECT_DOUBLE_EQ(extentOf(&onLayer).left, 50.0);
    EXPECT_DOUBLE_EQ(extentOf(&onLayer).bottom, 10.0);
}

// Changing a polygon's points is not enough to have them applied. Only Fixer_Polygone_Edite marks
// the proxy, and without a marked proxy neither the pattern, nor the sizes, nor the polygons
// already on the layers are touched.
TEST_F(ToolViewInfo, WithoutAnEditedProxyNothingIsWrittenOrRebuilt)
{
    CDbPieceObject* p = m.addPiece(1, style, 10.0, 4.0);
    CDbPolygone* placed = m.place(1, 1, p, 1, Placement{50.0, 10.0})->Premier_Poly;
    // A mark only the placed polygon has: a rebuild from the piece would clear it.
    (*placed->Get_Liste_Dernier_Contour())[0].Monte_Descend = true;

    t_Vue_Outils_Info info(&m.drawing(), 1, style);
    (*info.Polygones[0]->Get_Liste_Dernier_Contour())[1].Monte_Descend = true;
    info.Appliquer_Edition(&m.drawing());

    EXPECT_FALSE(G_Avoir_Vecteur_Contour(Premier_Gabarit_Du_Groupe(p), 2)->Monte_Descend);
    EXPECT_FALSE((*p->Get_Piece_Grandeur(1)->Contour)[1].Monte_Descend);
    EXPECT_TRUE((*placed->Get_Liste_Dernier_Contour())[0].Monte_Descend);
}

TEST_F(ToolViewInfo, FailuresRaiseTheirUnexpectedErrors)
{
    // This piece is never linked into a fabric, so it has no index there and no polygon can name
    // it. The third case gives the same error for a piece that is in a fabric, but not in the one
    // asked for.
    std::unique_ptr<CDbPieceObject> loose = m.newPiece(style, 5.0, 5.0);
    CDbPieceObject* placedPiece = m.addPiece(1, style, 8.0, 8.0);
    std::string const site = "Laybook/editing/views";

    KivTest::expectThrow<FatalError>([&] { Creer_Polygone_Droite(loose.get(), &m.drawing(), 1); },
                                     "Unexpected error:invalid index.", site);
    KivTest::expectThrow<FatalError>([&] { t_Vue_Outils_Info::t_Piece_Proxy(loose.get(), &m.drawing(), 1); },
                                     "Unexpected error:invalid index.", site);
    KivTest::expectThrow<FatalError>([&] { t_Vue_Outils_Info::t_Piece_Proxy(placedPiece, &m.drawing(), 2); },
                                     "Unexpected error:invalid index.", site);

    // A size that stores some of its lists but not all cannot be drawn.
    std::unique_ptr<CDbPieceObject> partial = m.newPiece(style, 5.0, 5.0);
    delete partial->Get_Piece_Grandeur(1)->Liens;
    // Cleared after the delete so that the piece's destructor does not free the list a second
    // time.
    partial->Get_Piece_Grandeur(1)->Liens = nullptr;
    CDbTissusObject* fabric = m.fabric(1);
    // The old head is linked behind the new piece before the head is replaced, or the rest of the
    // chain would be lost. The release hands the piece over to the fabric's chain.
    partial->Set_Piece_Suivante(fabric->Premiere_Piece);
    fabric->Premiere_Piece = partial.release();
    KivTest::expectThrow<FatalError>([&] { Creer_Polygone_Droite(fabric->Premiere_Piece, &m.drawing(), 1); },
                                     "Unexpected error:invalid generate list.", site);
}

TEST_F(ToolViewInfo, AFailedBuildLeavesNothingBehind)
{
    // The paired piece comes first and is built whole before the broken one fails:
    // the leak checker sees its polygons freed.
    m.addPiece(1, style, 10.0, 15.0, pairedPiece());
    CDbPieceObject* broken = m.addPiece(1, style, 2.0, 2.0);
    CDbTextObject::Detruire_Liste_De_Textes(&broken->Get_Piece_Grandeur(1)->Textes);

    // C++ runs no destructor for an object whose constructor throws, so the constructor itself has
    // to free the proxies it had already built.
    KivTest::expectThrow<FatalError>([&] { t_Vue_Outils_Info(&m.drawing(), 1, style); },
                                     "Unexpected error:invalid generate list.");

    // No piece has style + 1, so this view is built empty without failing. Changing Style
    // afterwards lets the failure happen in update_Pieces_Proxy on a living object, which must
    // then be left with both lists empty rather than half filled.
    t_Vue_Outils_Info info(&m.drawing(), 1, style + 1);
    info.Style = style;
    KivTest::expectThrow<FatalError>([&] { info.update_Pieces_Proxy(&m.drawing()); },
                                     "Unexpected error:invalid generate list.");
    EXPECT_TRUE(info.Proxies.empty());
    EXPECT_TRUE(info.Polygones.empty());
}

TEST_F(ToolViewInfo, AnEditThatCannotBeAppliedChangesNothing)
{
    CDbPieceObject* p = m.addPiece(1, style, 10.0, 4.0);
    t_Vue_Outils_Info info(&m.drawing(), 1, style);
    ASSERT_EQ(info.Proxies.size(), 1u);
    (*info.Polygones[0]->Get_Liste_Dernier_Contour())[1].Monte_Descend = true;
    info.Fixer_Polygone_Edite(info.Polygones[0]);

    // The piece left the fabric the proxy names.
    info.Proxies[0]->Tissu = 2;
    KivTest::expectThrow<FatalError>([&] { info.Appliquer_Edition(&m.drawing()); }, "Unexpected error:invalid index.",
                                     "Laybook/editing/views");
    info.Proxies[0]->Tissu = 1;

    // A document without layers: the piece keeps its attributes.
    CDbLayerObjectTable const layers = m.drawing().Layers;
    m.drawing().Layers.clear();
    KivTest::expectThrow<FatalError>([&] { info.Appliquer_Edition(&m.drawing()); },
                                     "Unexpected error:cannot get the layers of the material.");
    m.drawing().Layers = layers;
    // Nothing may be written before both the piece's index and the layers have been found, so the
    // two failed calls leave the pattern and the size as they were.
    EXPECT_FALSE(G_Avoir_Vecteur_Contour(Premier_Gabarit_Du_Groupe(p), 2)->Monte_Descend);
    EXPECT_FALSE((*p->Get_Piece_Grandeur(1)->Contour)[1].Monte_Descend);

    // The failures also kept the proxy marked and its polygon edited, so the same edit goes
    // through once the fabric index and the layers are back. Contour index 1 arrives at ring
    // vector 2.
    info.Appliquer_Edition(&m.drawing());
    EXPECT_TRUE(G_Avoir_Vecteur_Contour(Premier_Gabarit_Du_Groupe(p), 2)->Monte_Descend);
}
