// The size chart's operations: the area that compares two rings, the cut-down sizes
// that vanish from a fabric's layers, the refresh selection and the chart codes applied
// to a piece's pattern group.

#include "KivCore/core/Exceptions.h"
#include "Laybook/editing/views/Charte_Operations.h"
#include "Laybook/marker/settings/ScaleObject.h"
#include "Laybook/marker/styles/PieceRefreshObject.h"
#include "Laybook/pattern/groups/Groupe_Bornes.h"
#include "tests/Laybook/LaybookTestSupport.h"
#include "tests/Laybook/MarkerFixture.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

using namespace KivSystem;
using LaybookTest::Chosen;
using LaybookTest::Extent;
using LaybookTest::MarkerFixture;
using LaybookTest::patternExtent;
using LaybookTest::placedAt;
using LaybookTest::Placement;

namespace {

constexpr double kEps = 1e-6;

void expectExtent(Extent const& e, double left, double bottom, double right, double top, char const* what)
{
    EXPECT_NEAR(e.left, left, kEps) << what;
    EXPECT_NEAR(e.bottom, bottom, kEps) << what;
    EXPECT_NEAR(e.right, right, kEps) << what;
    EXPECT_NEAR(e.top, top, kEps) << what;
}

CDbScaleObject scaleOf(int mode, float r1, float r2 = 100.0f, float r3 = 100.0f, float r4 = 0.0f)
{
    CDbScaleObject s;
    s.Mode = mode;
    s.Pourcentage = r1;
    s.Pourcentage_X = r2;
    s.Pourcentage_Y = r3;
    s.Mesure = r4;
    return s;
}

std::vector<short> sizeIndexes(CDbGrPolysObject const* group)
{
    std::vector<short> indexes;
    for (CDbPolygone* p = group->Premier_Poly; p != nullptr; p = p->Poly_Suivant)
        indexes.push_back(p->Index_Grandeur);
    return indexes;
}

// Four sizes 1..4 ordered in two layers; a piece of style S and one of style T.
struct TwoStyles
{
    MarkerFixture m{{true, true}};
    short s = m.addStyle("S", {{1, "1", {1, 1}}, {2, "2", {1, 1}}, {3, "3", {1, 1}}, {4, "4", {1, 1}}});
    short t = m.addStyle("T", {{1, "1", {1, 1}}, {2, "2", {1, 1}}, {3, "3", {1, 1}}, {4, "4", {1, 1}}});
    CDbPieceObject* ofS = m.addPiece(1, s, 30.0, 10.0);
    CDbPieceObject* ofT = m.addPiece(1, t, 20.0, 10.0);

    // One group of the four sizes of a piece.
    CDbGrPolysObject* allSizes(short layer, CDbPieceObject* piece)
    {
        return m.placeGroup(1, layer,
                            {Chosen{piece, 1, {}}, Chosen{piece, 2, {}}, Chosen{piece, 3, {}}, Chosen{piece, 4, {}}});
    }
};

} // namespace

// Twice the enclosed area, whatever the winding; an open chain closes on its first point.
TEST(ChartOperations, ContourAreaOfARing)
{
    struct Row
    {
        char const* what;
        std::vector<t_Point2D> corners;
        double expected;
    };
    std::vector<Row> const rows = {
        {"unit square, counter-clockwise", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 2.0},
        {"unit square, clockwise", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, 2.0},
        {"3 x 2 rectangle away from the origin", {{5, 5}, {8, 5}, {8, 7}, {5, 7}}, 12.0},
        {"a single point", {{4, 4}}, 0.0},
    };
    for (Row const& row : rows) {
        std::vector<t_Point_KIV> points(row.corners.size());
        for (std::size_t i = 0; i < points.size(); ++i) {
            points[i] = row.corners[i];
            points[i].Vecteur_Suivant = &points[(i + 1) % points.size()];
        }
        EXPECT_DOUBLE_EQ(Aire_Contour(&points[0]), row.expected) << row.what;
        points.back().Vecteur_Suivant = nullptr;
        EXPECT_DOUBLE_EQ(Aire_Contour(&points[0]), row.expected) << row.what << ", open";
    }
    EXPECT_DOUBLE_EQ(Aire_Contour(nullptr), 0.0);
}

// The style's first piece in the fabric answers; a size or style it lacks is 3007.
TEST(ChartOperations, CutDownSizeIndexOfAStyle)
{
    TwoStyles f;
    short const cutDown = f.m.cutDownSize(f.ofS, 2, 3);
    ASSERT_EQ(cutDown, 5);
    short err = -1;
    short index = -1;
    EXPECT_TRUE(Index_Grand_CD_Existe(f.m.fabric(1), f.s, 2, 3, &err, &index));
    EXPECT_EQ(err, 0);
    EXPECT_EQ(index, 5);
    EXPECT_TRUE(Index_Grand_CD_Existe(f.m.fabric(1), f.s, 3, -32000, &err, &index));
    EXPECT_EQ(index, 3);
    EXPECT_FALSE(Index_Grand_CD_Existe(f.m.fabric(1), f.t, 2, 3, &err, &index));
    EXPECT_EQ(err, 3007);
    EXPECT_EQ(index, 0);
    EXPECT_FALSE(Index_Grand_CD_Existe(f.m.fabric(1), 3, 2, 3, &err, &index));
    EXPECT_EQ(err, 3007);
    EXPECT_EQ(index, 0);
}

// Indexes above the removed one come down by one, on the polygons of the style only,
// and on a second part whose own piece has the style.
TEST(ChartOperations, SizeIndexesShiftDownAboveTheRemovedOne)
{
    TwoStyles f;
    CDbGrPolysObject* ofS = f.allSizes(1, f.ofS);
    CDbGrPolysObject* ofT = f.allSizes(1, f.ofT);
    CDbPolygone* second = LaybookTest::attachSecondPart(f.m, 1, ofT->Premier_Poly->Poly_Suivant, f.ofS, 4);
    short err = -1;
    Ajuster_Index_Grandeur_Liste_Polygones(ofS->Premier_Poly, f.m.fabric(1), f.s, 2, &err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(sizeIndexes(ofS), (std::vector<short>{1, 2, 2, 3}));
    Ajuster_Index_Grandeur_Liste_Polygones(ofT->Premier_Poly, f.m.fabric(1), f.s, 2, &err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(sizeIndexes(ofT), (std::vector<short>{1, 2, 3, 4}));
    EXPECT_EQ(second->Index_Grandeur, 3);

    // A polygon naming no piece of the fabric ends the walk.
    ofS->Premier_Poly->Poly_Suivant->Index_Piece = 9;
    Ajuster_Index_Grandeur_Liste_Polygones(ofS->Premier_Poly, f.m.fabric(1), f.s, 1, &err);
    EXPECT_EQ(err, 3007);
    EXPECT_EQ(sizeIndexes(ofS), (std::vector<short>{1, 2, 2, 3}));
}

// Every layer of the fabric follows the cut-down size that disappeared; a fabric
// without pieces has nothing to follow, a style without piece in the fabric is 3007.
TEST(ChartOperations, SizeIndexesOfEveryLayerFollowAVanishedCutDownSize)
{
    TwoStyles f;
    f.m.cutDownSize(f.ofS, 1, 2);
    ASSERT_EQ(f.m.cutDownSize(f.ofS, 2, 3), 6);
    CDbGrPolysObject* first = f.allSizes(1, f.ofS);
    CDbGrPolysObject* second = f.allSizes(2, f.ofS);
    // Polygons of the two cut-down sizes.
    first->Premier_Poly->Index_Grandeur = 5;
    second->Premier_Poly->Index_Grandeur = 6;
    short err = -1;
    Ajuster_Index_Grandeur_Polys(2, f.m.fabric(1), MarkerFixture::cutDownEntry(1, 2, f.s), &err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(sizeIndexes(first), (std::vector<short>{5, 2, 3, 4}));
    EXPECT_EQ(sizeIndexes(second), (std::vector<short>{5, 2, 3, 4}));
    // Only the layers asked for.
    Ajuster_Index_Grandeur_Polys(1, f.m.fabric(1), MarkerFixture::cutDownEntry(2, 3, f.s), &err);
    EXPECT_EQ(sizeIndexes(first), (std::vector<short>{5, 2, 3, 4}));
    Ajuster_Index_Grandeur_Polys(1, f.m.fabric(1), MarkerFixture::cutDownEntry(1, -32000, f.s), &err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(sizeIndexes(first), (std::vector<short>{4, 1, 2, 3}));
    EXPECT_EQ(sizeIndexes(second), (std::vector<short>{5, 2, 3, 4}));

    Ajuster_Index_Grandeur_Polys(2, f.m.fabric(1), MarkerFixture::cutDownEntry(2, 3, short(3)), &err);
    EXPECT_EQ(err, 3007);
    MarkerFixture empty({true}, 2);
    empty.addStyle("S", {{1, "1", {1}}});
    err = -1;
    Ajuster_Index_Grandeur_Polys(1, empty.fabric(2), MarkerFixture::cutDownEntry(1, 2, 1), &err);
    EXPECT_EQ(err, 0);
}

// The polygons of the vanished size leave the layer and go back to the quantities to
// place; the layer's other polygons of the style follow the shift; the layer's
// earlier selection is cleared first and no other layer is touched.
TEST(ChartOperations, PolygonsOfAVanishedCutDownSizeLeaveTheLayer)
{
    TwoStyles f;
    short const r = f.m.cutDownSize(f.ofS, 1, 2);
    CDbGrPolysObject* cut = f.m.place(1, 1, f.ofS, 1, placedAt(0.0, 0.0));
    cut->Premier_Poly->Index_Grandeur = r;
    CDbGrPolysObject* above = f.m.place(1, 1, f.ofS, 1, placedAt(0.0, 20.0, true));
    f.m.cutDownSize(f.ofS, 3, 4);
    above->Premier_Poly->Index_Grandeur = 6;
    CDbGrPolysObject* other = f.m.place(1, 1, f.ofT, 4, placedAt(40.0, 0.0));
    CDbGrPolysObject* elsewhere = f.m.place(1, 2, f.ofS, 1, placedAt(0.0, 0.0));
    elsewhere->Premier_Poly->Index_Grandeur = r;
    short const before = f.ofS->Get_Qte_Piece_Grandeur_Layer(r, true, 1);

    short err = -1;
    bool hadSelection = false;
    Detruire_Les_Polys_Cut_Down_Grandeur_Disparue(&f.m.drawing(), f.m.fabric(1), 1,
                                                  MarkerFixture::cutDownEntry(1, 2, f.s), &err, &hadSelection);
    EXPECT_EQ(err, 0);
    EXPECT_TRUE(hadSelection);
    std::vector<CDbGrPolysObject*> left;
    for (CDbGrPolysObject* g = f.m.layer(1, 1)->Groupes_Places; g != nullptr; g = g->Suivant)
        left.push_back(g);
    EXPECT_EQ(left, (std::vector<CDbGrPolysObject*>{above, other}));
    EXPECT_FALSE(above->Get_Selection());
    EXPECT_EQ(above->Premier_Poly->Index_Grandeur, 5);
    EXPECT_EQ(other->Premier_Poly->Index_Grandeur, 4);
    EXPECT_EQ(f.ofS->Get_Qte_Piece_Grandeur_Layer(r, true, 1), before + 1);
    EXPECT_EQ(elsewhere->Premier_Poly->Index_Grandeur, r);

    // No polygon of the size on the layer: nothing selected, nothing taken off.
    Detruire_Les_Polys_Cut_Down_Grandeur_Disparue(&f.m.drawing(), f.m.fabric(1), 1,
                                                  MarkerFixture::cutDownEntry(3, 4, f.s), &err, &hadSelection);
    EXPECT_EQ(err, 0);
    EXPECT_FALSE(hadSelection);
    EXPECT_EQ(f.m.layer(1, 1)->Groupes_Places, above);
    hadSelection = true;
    Detruire_Les_Polys_Cut_Down_Grandeur_Disparue(&f.m.drawing(), f.m.fabric(1), 2,
                                                  MarkerFixture::cutDownEntry(7, 8, f.s), &err, &hadSelection);
    EXPECT_EQ(err, 3007);
    EXPECT_FALSE(hadSelection);
}

// Switched off means no layer asked for holds the pair with a quantity.
TEST(ChartOperations, CutDownSizeSwitchedOffInEveryLayer)
{
    MarkerFixture m({true, true, true});
    short const style = m.addStyle("S", {{1, "1", {1, 1, 1}}, {2, "2", {1, 1, 1}}});
    m.cutDownPair(1, 1, 1, 2, style, 0);
    m.cutDownPair(1, 2, 1, 2, 2, 4);
    m.cutDownPair(1, 3, 1, 2, style, 3);
    CDbGrandeurCutDownDisplayObject const entry = MarkerFixture::cutDownEntry(1, 2, style, 9);
    EXPECT_TRUE(La_Grandeur_CD_Est_Desactive_Dans_Layers_Tissu(0, m.fabric(1), entry));
    EXPECT_TRUE(La_Grandeur_CD_Est_Desactive_Dans_Layers_Tissu(-1, m.fabric(1), entry));
    EXPECT_TRUE(La_Grandeur_CD_Est_Desactive_Dans_Layers_Tissu(2, m.fabric(1), entry));
    EXPECT_FALSE(La_Grandeur_CD_Est_Desactive_Dans_Layers_Tissu(3, m.fabric(1), entry));
    EXPECT_TRUE(
        La_Grandeur_CD_Est_Desactive_Dans_Layers_Tissu(3, m.fabric(1), MarkerFixture::cutDownEntry(2, 1, style)));
}

// The current fabric entry takes the selection; a piece of it and an opened piece
// are never selected together.
TEST(ChartOperations, RefreshSelection)
{
    MarkerFixture m({true}, 2);
    short const style = m.addStyle("S", {{1, "1", {1}}}, {1, 2});
    m.addPiece(2, style, 10.0, 10.0);
    Set_Selection_Tissus_Refresh(&m.drawing(), 1);
    short err = -1;
    m.drawing().Set_Tissu_Courant(2);
    m.drawing().Pattern_Refresh = Nouveau_Pattern_Refresh_Hdl(&m.drawing(), &err);
    CDbPatternRefreshObject& refresh = *m.drawing().Pattern_Refresh;
    auto* opened = new CDbPieceObject(false);
    refresh.Pieces_Ouvertes.append(opened);

    refresh.Piece_Ouverte_Selectionnee = opened;
    Set_Selection_Tissus_Refresh(&m.drawing(), 0);
    EXPECT_EQ(refresh.Piece_Ouverte_Selectionnee, opened);
    Set_Selection_Tissus_Refresh(&m.drawing(), 1);
    EXPECT_EQ(refresh.Tissus[1]->Piece_Selectionnee, 1);
    EXPECT_EQ(refresh.Tissus[0]->Piece_Selectionnee, 0);
    EXPECT_EQ(refresh.Piece_Ouverte_Selectionnee, nullptr);
    // The same value again changes nothing.
    refresh.Piece_Ouverte_Selectionnee = opened;
    Set_Selection_Tissus_Refresh(&m.drawing(), 1);
    EXPECT_EQ(refresh.Piece_Ouverte_Selectionnee, opened);
    Set_Selection_Tissus_Refresh(&m.drawing(), 0);
    EXPECT_EQ(refresh.Tissus[1]->Piece_Selectionnee, 0);
    EXPECT_EQ(refresh.Piece_Ouverte_Selectionnee, opened);

    // No current entry: nothing changes.
    refresh.Tissu_Courant = 3;
    Set_Selection_Tissus_Refresh(&m.drawing(), 1);
    refresh.Tissu_Courant = 0;
    Set_Selection_Tissus_Refresh(&m.drawing(), 1);
    EXPECT_EQ(refresh.Tissus[0]->Piece_Selectionnee, 0);
    EXPECT_EQ(refresh.Tissus[1]->Piece_Selectionnee, 0);
    EXPECT_EQ(refresh.Piece_Ouverte_Selectionnee, opened);
}

// The chart's turns and mirrors about the medium size's centre (10, 5) of a 20 x 10
// rectangle at the origin, followed on its corner at the origin; codes 0 and 7 do
// nothing.
TEST(ChartOperations, TurnsAndMirrorsOfAPatternGroup)
{
    struct Row
    {
        short code;
        double step;
        t_Point2D corner;
        double left, bottom, right, top;
    };
    Row const rows[] = {
        {0, 1.0, {0, 0}, 0, 0, 20, 10},     {1, 1.0, {0, 10}, 0, 0, 20, 10},    {2, 1.0, {15, -5}, 5, -5, 15, 15},
        {3, 1.0, {20, 0}, 0, 0, 20, 10},    {4, 90.0, {15, -5}, 5, -5, 15, 15}, {5, 90.0, {5, 15}, 5, -5, 15, 15},
        {4, 180.0, {20, 10}, 0, 0, 20, 10}, {7, 1.0, {0, 0}, 0, 0, 20, 10},
    };
    for (Row const& row : rows) {
        MarkerFixture m;
        short const style = m.addStyle("S", {{1, "1", {1}}});
        CDbPieceObject* piece = m.addPiece(1, style, 20.0, 10.0);
        CDbMarkerShareGlobales::instance()->setRotFinePas(row.step);
        t_Point_KIV* corner = piece->Premier_Gabarit->Premier_Vecteur;
        short err = -1;
        Operer_Piece_KIV(&m.drawing(), piece, row.code, CDbScaleObject(), err);
        EXPECT_EQ(err, 0) << row.code;
        EXPECT_NEAR(corner->x, row.corner.x, kEps) << row.code << " step " << row.step;
        EXPECT_NEAR(corner->y, row.corner.y, kEps) << row.code << " step " << row.step;
        expectExtent(patternExtent(piece), row.left, row.bottom, row.right, row.top, "extent");
    }
}

// Scales about the group's centre of gravity; another mode grows the outline by the
// measure. A scale that leaves no valid polygon gives the piece back and answers 61
// (the copy kept for it goes on every path: the leak checker watches).
TEST(ChartOperations, ScalesOfAPatternGroup)
{
    struct Row
    {
        char const* what;
        CDbScaleObject scale;
        short err;
        double left, bottom, right, top;
    };
    Row const rows[] = {
        {"uniform 200 %", scaleOf(1, 200.0f), 0, -10, -5, 30, 15},
        {"200 % along X, 50 % along Y", scaleOf(2, 100.0f, 200.0f, 50.0f), 0, -10, 2.5, 30, 7.5},
        {"measure 1 by mode 3", scaleOf(3, 100.0f, 100.0f, 100.0f, 1.0f), 0, -1, -1, 21, 11},
        {"measure 1 by mode 4", scaleOf(4, 100.0f, 100.0f, 100.0f, 1.0f), 0, -1, -1, 21, 11},
        {"uniform 0 %", scaleOf(1, 0.0f), 61, 0, 0, 20, 10},
        {"0 % along Y", scaleOf(2, 100.0f, 100.0f, 0.0f), 61, 0, 0, 20, 10},
    };
    for (Row const& row : rows) {
        MarkerFixture m;
        short const style = m.addStyle("S", {{1, "1", {1}}});
        CDbPieceObject* piece = m.addPiece(1, style, 20.0, 10.0);
        // The group's stored bounds, which give its centre of gravity.
        Set_Min_Max_Groupe(piece, false);
        short err = -1;
        Operer_Piece_KIV(&m.drawing(), piece, 6, row.scale, err);
        EXPECT_EQ(err, row.err) << row.what;
        expectExtent(patternExtent(piece), row.left, row.bottom, row.right, row.top, row.what);
        EXPECT_TRUE(piece->Est_Piece) << row.what;
    }
}
