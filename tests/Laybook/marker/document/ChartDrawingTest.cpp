// What the piece chart reads from and does through the drawing: the pieces still to
// place on a layer, the quantities shown for a size, and the clicks and operations on
// the pieces of an open pattern refresh.

#include "KivCore/app/Beep.h"
#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/settings/ScaleObject.h"
#include "Laybook/marker/styles/PieceRefreshObject.h"
#include "Laybook/pattern/groups/Groupe_Bornes.h"
#include "Laybook/pattern/outlines/Gabarit_Geometrie.h"
#include "tests/Laybook/LaybookTestSupport.h"
#include "tests/Laybook/MarkerFixture.h"

#include <gtest/gtest.h>

#include <vector>

using namespace KivSystem;
using LaybookTest::Extent;
using LaybookTest::extentOf;
using LaybookTest::MarkerFixture;
using LaybookTest::patternExtent;
using LaybookTest::PieceOptions;
using LaybookTest::thrownText;

namespace {

constexpr double kNear = 1e-4;

PieceOptions paired()
{
    PieceOptions options;
    options.single = false;
    return options;
}

CDbScaleObject scaleOf(int mode, float r1, float r4 = 0.0f)
{
    CDbScaleObject s;
    s.Mode = mode;
    s.Pourcentage = r1;
    s.Mesure = r4;
    return s;
}

void expectExtent(Extent const& e, double left, double bottom, double right, double top, std::string const& what)
{
    EXPECT_NEAR(e.left, left, kNear) << what;
    EXPECT_NEAR(e.bottom, bottom, kNear) << what;
    EXPECT_NEAR(e.right, right, kNear) << what;
    EXPECT_NEAR(e.top, top, kNear) << what;
}

// Twice the signed area of a point list: positive counter-clockwise.
double signedArea(CDbVecteursObjectTable const* list)
{
    double sum = 0.0;
    short const n = list->Get_Nb_Points();
    for (short i = 0; i < n; ++i) {
        CDbMarkPointObject const& a = (*list)[i];
        CDbMarkPointObject const& b = (*list)[static_cast<short>((i + 1) % n)];
        sum += a.x * b.y - a.y * b.x;
    }
    return sum;
}

// An open refresh of fabric 1, which holds a 30 x 10 and a 20 x 10 piece (the
// larger first), each record standing for its piece unchanged; beeps counted.
struct Refresh
{
    MarkerFixture m;
    short style = m.addStyle("S", {{1, "1", {2}}});
    CDbPieceObject* big = m.addPiece(1, style, 30.0, 10.0);
    CDbPieceObject* small = m.addPiece(1, style, 20.0, 10.0);
    CDbPatternRefreshObject* refresh = nullptr;
    int beeps = 0;
    BeepHook previous;

    Refresh() : previous(setBeepHook([this] { ++beeps; }))
    {
        short err = 0;
        refresh = Nouveau_Pattern_Refresh_Hdl(&m.drawing(), &err);
        m.drawing().Pattern_Refresh = refresh;
        for (CDbPieceObject* piece : {big, small})
            Set_Min_Max_Groupe(piece, false);
    }
    ~Refresh() { setBeepHook(previous); }

    CDbTissusRefreshObject& entry() const { return *refresh->Tissus[0]; }
    CDbPieceRefreshObject* record(short position) const
    {
        return entry().Pieces->Trouve_Piece_Refresh_Selon_Index(position);
    }
    // The small piece's record selected.
    CDbPieceRefreshObject* selectSmall()
    {
        entry().Piece_Selectionnee = m.pieceIndex(1, small);
        return record(entry().Piece_Selectionnee);
    }
    short operate(short code, CDbScaleObject scale = {})
    {
        short err = -1;
        m.drawing().Operer_Piece_Charte_Refresh(code, scale, &err);
        return err;
    }
};

} // namespace

// Only a size with garments ordered in the layer counts, on either side; a quantity
// left on a size the layer orders none of is not something to place.
TEST(ChartDrawing, PiecesStillToPlaceOnALayer)
{
    struct Row
    {
        char const* what;
        short garments;
        short right;
        short left;
        bool expected;
    };
    Row const rows[] = {
        {"nothing left", 2, 0, 0, false},  {"right left over", 2, 1, 0, true},
        {"left left over", 2, 0, 1, true}, {"no garments in the layer", 0, 3, 3, false},
        {"overplaced", 2, -1, -1, false},
    };
    for (Row const& row : rows) {
        MarkerFixture m({true, true});
        short const style = m.addStyle("S", {{36, "36", {0, 5}}, {38, "38", {row.garments, 0}}});
        CDbPieceObject* piece = m.addPiece(1, style, 20.0, 10.0, paired());
        piece->Set_Qte_Piece_Grandeur_Layer(2, true, 1, row.right);
        piece->Set_Qte_Piece_Grandeur_Layer(2, false, 1, row.left);
        // The other layer's order and quantities are not this layer's.
        piece->Set_Qte_Piece_Grandeur_Layer(1, true, 2, 4);
        EXPECT_EQ(m.drawing().Reste_Des_Pieces_A_Placer(m.fabric(1), 1), row.expected) << row.what;
    }
}

// Each piece is read through its style's breakdown for the fabric it is in, not the
// current fabric's; the first piece with something left answers.
TEST(ChartDrawing, PiecesStillToPlaceReadTheirOwnFabricsBreakdown)
{
    MarkerFixture m({true}, 2);
    short const style = m.addStyle("S", {{1, "1", {0}}}, {1, 2});
    m.drawing().Avoir_Style(0)->Set_Qte_BreakDown_Grandeur_Layer(1, 0, 0, 3);
    CDbPieceObject* big = m.addPiece(2, style, 30.0, 10.0);
    CDbPieceObject* small = m.addPiece(2, style, 10.0, 10.0);
    small->Set_Qte_Piece_Grandeur_Layer(1, true, 1, 2);
    EXPECT_TRUE(m.drawing().Reste_Des_Pieces_A_Placer(m.fabric(2), 1));
    small->Set_Qte_Piece_Grandeur_Layer(1, true, 1, 0);
    EXPECT_FALSE(m.drawing().Reste_Des_Pieces_A_Placer(m.fabric(2), 1));
    big->Set_Qte_Piece_Grandeur_Layer(1, true, 1, 1);
    EXPECT_TRUE(m.drawing().Reste_Des_Pieces_A_Placer(m.fabric(2), 1));
    // Fabric 1 holds no piece.
    EXPECT_FALSE(m.drawing().Reste_Des_Pieces_A_Placer(m.fabric(1), 1));
}

// A piece whose style has no breakdown for the fabric cannot be in a consistent
// document; an empty fabric has nothing to place.
TEST(ChartDrawing, PiecesStillToPlaceWithoutBreakdownIsFatal)
{
    MarkerFixture m({true}, 2);
    short const style = m.addStyle("S", {{1, "1", {2}}}, {1});
    EXPECT_FALSE(m.drawing().Reste_Des_Pieces_A_Placer(m.fabric(2), 1));
    m.addPiece(2, style, 10.0, 10.0);
    EXPECT_EQ(thrownText<FatalError>([&] { m.drawing().Reste_Des_Pieces_A_Placer(m.fabric(2), 1); }),
              "Unexpected error.");
}

// Summed over the active layers; the left side of a single piece stays 0.
TEST(ChartDrawing, QuantitiesShownForASize)
{
    MarkerFixture m({true, false, true});
    short const style = m.addStyle("S", {{1, "1", {1, 1, 1}}, {2, "2", {1, 1, 1}}});
    CDbPieceObject* piece = m.addPiece(1, style, 20.0, 10.0, paired());
    short const right[] = {3, 9, 2};
    short const left[] = {1, 9, 0};
    for (short layer = 1; layer <= 3; ++layer) {
        piece->Set_Qte_Piece_Grandeur_Layer(2, true, layer, right[layer - 1]);
        piece->Set_Qte_Piece_Grandeur_Layer(2, false, layer, left[layer - 1]);
    }
    piece->Set_Qte_Piece_Grandeur_Layer(1, true, 1, 7);
    short err = -1;
    short r = -1;
    short l = -1;
    m.drawing().Retourne_Nb_A_Placer_Droite_Et_Gauche_A_afficher(piece, 2, &err, &r, &l);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(r, 5);
    EXPECT_EQ(l, 1);
    piece->Set_KIV_Piece_Simple(true);
    m.drawing().Retourne_Nb_A_Placer_Droite_Et_Gauche_A_afficher(piece, 2, &err, &r, &l);
    EXPECT_EQ(r, 5);
    EXPECT_EQ(l, 0);

    // A document without layers.
    CDbLayerObjectTable const layers = m.drawing().Layers;
    m.drawing().Layers.clear();
    m.drawing().Retourne_Nb_A_Placer_Droite_Et_Gauche_A_afficher(piece, 2, &err, &r, &l);
    m.drawing().Layers = layers;
    EXPECT_EQ(err, 3054);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(l, 0);
}

// Clicking an opened piece selects it and clears the fabric entry's selection; an
// index outside the opened pieces selects none.
TEST(ChartDrawing, ClickingAnOpenedPiece)
{
    Refresh r;
    auto* first = new CDbPieceObject(false);
    auto* second = new CDbPieceObject(false);
    r.entry().Piece_Selectionnee = 2;
    r.m.drawing().Clic_Piece_Refresh_KIV(0);
    EXPECT_EQ(r.entry().Piece_Selectionnee, 0);
    EXPECT_EQ(r.refresh->Piece_Ouverte_Selectionnee, nullptr);

    r.refresh->Pieces_Ouvertes.append(first);
    r.refresh->Pieces_Ouvertes.append(second);
    r.entry().Piece_Selectionnee = 2;
    r.m.drawing().Clic_Piece_Refresh_KIV(1);
    EXPECT_EQ(r.refresh->Piece_Ouverte_Selectionnee, second);
    EXPECT_EQ(r.entry().Piece_Selectionnee, 0);
    r.m.drawing().Clic_Piece_Refresh_KIV(0);
    EXPECT_EQ(r.refresh->Piece_Ouverte_Selectionnee, first);
    for (short outside : {short(2), short(-1)}) {
        r.refresh->Piece_Ouverte_Selectionnee = first;
        r.m.drawing().Clic_Piece_Refresh_KIV(outside);
        EXPECT_EQ(r.refresh->Piece_Ouverte_Selectionnee, nullptr) << outside;
    }

    // Without a refresh there is nothing to click.
    MarkerFixture plain;
    plain.drawing().Clic_Piece_Refresh_KIV(0);
    EXPECT_EQ(plain.drawing().Pattern_Refresh, nullptr);
}

// A fabric piece click selects a record of the current entry, none past the last; an
// entry without records cannot be clicked in.
TEST(ChartDrawing, ClickingAFabricPiece)
{
    Refresh r;
    r.m.addPiece(1, r.style, 10.0, 10.0);
    Detruire_Liste_Piece_refresh(r.entry().Pieces);
    r.entry().Pieces = Nouvelle_Liste_Piece_refresh(r.m.fabric(1)->Premiere_Piece);
    auto* opened = new CDbPieceObject(false);
    r.refresh->Pieces_Ouvertes.append(opened);
    r.refresh->Piece_Ouverte_Selectionnee = opened;

    short err = -1;
    r.m.drawing().Clic_Piece_Refresh(2, &err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(r.entry().Piece_Selectionnee, 2);
    EXPECT_EQ(r.refresh->Piece_Ouverte_Selectionnee, nullptr);
    r.m.drawing().Clic_Piece_Refresh(3, &err);
    EXPECT_EQ(r.entry().Piece_Selectionnee, 3);
    r.m.drawing().Clic_Piece_Refresh(5, &err);
    EXPECT_EQ(r.entry().Piece_Selectionnee, 0);

    r.refresh->Tissu_Courant = 0;
    r.m.drawing().Clic_Piece_Refresh(1, &err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(r.entry().Piece_Selectionnee, 0);
    r.refresh->Tissu_Courant = 1;
    Detruire_Liste_Piece_refresh(r.entry().Pieces);
    r.entry().Pieces = nullptr;
    EXPECT_EQ(thrownText<AssertionError>([&] { r.m.drawing().Clic_Piece_Refresh(1, &err); }), "Invalid Operation");
}

// The first change of a fabric's piece keeps a copy of it as it was, found again by
// fabric and position, with the quantities its sizes had (a piece copy starts without
// them and giving the refresh up puts the copy back); a second change adds nothing.
// The piece's sizes follow its turned pattern and the record is marked.
TEST(ChartDrawing, ChartOperationOnAPieceOfTheFabric)
{
    Refresh r;
    r.small->Set_Qte_Piece_Grandeur_Layer(1, true, 1, 2);
    r.small->Set_Qte_Piece_Grandeur_Layer(1, false, 1, 1);
    CDbPieceRefreshObject* record = r.selectSmall();
    short const position = r.m.pieceIndex(1, r.small);
    ASSERT_EQ(r.refresh->Pieces_Originales, nullptr);
    EXPECT_EQ(r.operate(2), 0);
    EXPECT_TRUE(record->Change);
    expectExtent(patternExtent(r.small), 5, -5, 15, 15, "turned");
    expectExtent(extentOf(r.small->Get_Piece_Grandeur(1)->Contour), 5, -5, 15, 15, "size turned");
    EXPECT_NEAR(r.small->Get_Piece_Grandeur(1)->Rect_Englobant.Droite, 15, kNear);
    EXPECT_EQ(r.operate(1), 0);
    // A mirror turns the outline's sense: the piece is turned back counter-clockwise.
    EXPECT_FALSE(Est_Sens_Horaire(r.small->Premier_Gabarit));
    ASSERT_NE(r.refresh->Pieces_Originales, nullptr);
    ASSERT_EQ(r.refresh->Pieces_Originales->size(), 1);
    CDbPieceOriginaleObject const& saved = r.refresh->Pieces_Originales->at(0);
    EXPECT_EQ(saved.Index_Tissu, 1);
    EXPECT_EQ(saved.Position_Piece, position);
    ASSERT_NE(saved.Piece, nullptr);
    EXPECT_NE(saved.Piece, r.small);
    expectExtent(patternExtent(saved.Piece), 0, 0, 20, 10, "saved");
    expectExtent(extentOf(saved.Piece->Get_Piece_Grandeur(1)->Contour), 0, 0, 20, 10, "saved size");
    EXPECT_EQ(saved.Piece->Get_Qte_Piece_Grandeur_Layer(1, true, 1), 2);
    EXPECT_EQ(saved.Piece->Get_Qte_Piece_Grandeur_Layer(1, false, 1), 1);

    // The other piece gets its own entry.
    r.entry().Piece_Selectionnee = r.m.pieceIndex(1, r.big);
    EXPECT_EQ(r.operate(3), 0);
    EXPECT_EQ(r.refresh->Pieces_Originales->size(), 2);
    EXPECT_EQ(r.beeps, 0);
}

// Code 7 (or 0) marks the record and changes nothing of the piece; a piece of a
// linked block beeps and is left alone; a record without pattern piece beeps twice.
TEST(ChartDrawing, ChartOperationsThatChangeNothing)
{
    {
        Refresh r;
        CDbPieceRefreshObject* record = r.selectSmall();
        for (short code : {short(7), short(0)}) {
            record->Change = false;
            EXPECT_EQ(r.operate(code), 0);
            EXPECT_TRUE(record->Change) << code;
            expectExtent(patternExtent(r.small), 0, 0, 20, 10, "code " + std::to_string(code));
        }
        EXPECT_EQ(r.beeps, 0);
    }
    {
        Refresh r;
        CDbPieceRefreshObject* record = r.selectSmall();
        LaybookTest::blockedPiece(r.small, 1, 3);
        EXPECT_EQ(r.operate(2), 0);
        EXPECT_EQ(r.beeps, 1);
        EXPECT_FALSE(record->Change);
        EXPECT_EQ(r.refresh->Pieces_Originales, nullptr);
        expectExtent(patternExtent(r.small), 0, 0, 20, 10, "blocked");
    }
    {
        Refresh r;
        CDbPieceRefreshObject* record = r.selectSmall();
        record->Ancienne_Piece = nullptr;
        EXPECT_EQ(r.operate(2), 0);
        EXPECT_EQ(r.beeps, 2);
        EXPECT_TRUE(record->Change);
        expectExtent(patternExtent(r.small), 0, 0, 20, 10, "no pattern piece");
    }
}

// No selection does nothing; a selected record that is not there, or without its
// marker piece, is refused.
TEST(ChartDrawing, ChartOperationWithoutPiece)
{
    Refresh r;
    EXPECT_EQ(r.operate(2), 0);
    EXPECT_EQ(r.refresh->Pieces_Originales, nullptr);
    r.entry().Piece_Selectionnee = 3;
    EXPECT_EQ(thrownText<AssertionError>([&] { r.operate(2); }), "Invalid Operation");
    CDbPieceRefreshObject* record = r.selectSmall();
    record->Nouvelle_Piece = nullptr;
    EXPECT_EQ(r.operate(2), 3016);
    EXPECT_FALSE(record->Change);
    expectExtent(patternExtent(r.small), 0, 0, 20, 10, "untouched");

    // A piece the refresh adds is in no fabric: nothing to keep.
    auto* opened = new CDbPieceObject(false);
    r.refresh->Pieces_Ouvertes.append(opened);
    record->Nouvelle_Piece = opened;
    record->Ancienne_Piece = nullptr;
    EXPECT_EQ(r.operate(7), 0);
    EXPECT_TRUE(record->Change);
    EXPECT_EQ(r.refresh->Pieces_Originales, nullptr);
}

// A scale that leaves the pattern outline no valid polygon gives the piece back: 61.
TEST(ChartDrawing, ChartScaleThatBreaksThePiece)
{
    Refresh r;
    CDbPieceRefreshObject* record = r.selectSmall();
    EXPECT_EQ(r.operate(6, scaleOf(1, 0.0f)), 61);
    EXPECT_TRUE(record->Change);
    expectExtent(patternExtent(r.small), 0, 0, 20, 10, "given back");
    expectExtent(extentOf(r.small->Get_Piece_Grandeur(1)->Contour), 0, 0, 20, 10, "size");
    EXPECT_EQ(r.operate(6, scaleOf(1, 50.0f)), 0);
    expectExtent(patternExtent(r.small), 5, 2.5, 15, 7.5, "halved");
}

// A piece with a cut-down is changed in its stored sizes, about the centre (10, 5)
// of the size's rectangle; its pattern stays as it was.
TEST(ChartDrawing, ChartCodesOnACutDownPiece)
{
    struct Row
    {
        short code;
        CDbScaleObject scale;
        double left, bottom, right, top;
        double area;
    };
    std::vector<Row> const rows = {
        {2, {}, 5, -5, 15, 15, 200},
        {4, {}, 5, -5, 15, 15, 200},
        {5, {}, 5, -5, 15, 15, 200},
        {6, scaleOf(1, 200.0f), -10, -5, 30, 15, 800},
        {6, scaleOf(3, 100.0f, 1.0f), -1, -1, 21, 11, 264},
        {6, scaleOf(4, 200.0f, 1.0f), 0, 0, 20, 10, 200},
        {7, {}, 0, 0, 20, 10, 200},
    };
    for (Row const& row : rows) {
        Refresh r;
        CDbMarkerShareGlobales::instance()->setRotFinePas(90.0);
        r.m.cutDown(r.small, 10.0, 10.0, 10.0, 10.0);
        r.selectSmall();
        std::string const what = "code " + std::to_string(row.code) + " mode " + std::to_string(row.scale.Mode);
        EXPECT_EQ(r.operate(row.code, row.scale), 0) << what;
        CDbPieceGrandeurObject const* size = r.small->Get_Piece_Grandeur(1);
        expectExtent(extentOf(size->Contour), row.left, row.bottom, row.right, row.top, what);
        EXPECT_NEAR(size->Rect_Englobant.Gauche, row.left, 1e-3) << what;
        EXPECT_NEAR(size->Rect_Englobant.Haut, row.top, 1e-3) << what;
        EXPECT_NEAR(size->Aire, row.area, 1e-3) << what;
        expectExtent(patternExtent(r.small), 0, 0, 20, 10, what + ", pattern");
    }
}

// Mirrors of a cut-down piece's size: the outline's corner at (20, 0) of a right
// triangle goes to (20, 10) in X and to (0, 0) in Y; the outline keeps its sense.
TEST(ChartDrawing, ChartMirrorsOnACutDownPiece)
{
    for (short code : {short(1), short(3)}) {
        Refresh r;
        CDbPieceObject* triangle = r.m.addOutlinePiece(1, r.style, {{0.0, 0.0}, {20.0, 0.0}, {0.0, 10.0}});
        r.m.cutDown(triangle, 10.0, 10.0, 10.0, 10.0);
        r.entry().Piece_Selectionnee = r.m.pieceIndex(1, triangle);
        Detruire_Liste_Piece_refresh(r.entry().Pieces);
        r.entry().Pieces = Nouvelle_Liste_Piece_refresh(r.m.fabric(1)->Premiere_Piece);
        CDbVecteursObjectTable const* contour = triangle->Get_Piece_Grandeur(1)->Contour;
        double const sense = signedArea(contour);
        ASSERT_GT(sense, 0.0);
        EXPECT_EQ(r.operate(code), 0);
        contour = triangle->Get_Piece_Grandeur(1)->Contour;
        EXPECT_NEAR(signedArea(contour), sense, 1e-6) << code;
        bool found = false;
        for (short i = 0; i < contour->Get_Nb_Points(); ++i) {
            CDbMarkPointObject const& p = (*contour)[i];
            if (code == 1)
                found = found || (std::abs(p.x - 20.0) < kNear && std::abs(p.y - 10.0) < kNear);
            else
                found = found || (std::abs(p.x) < kNear && std::abs(p.y) < kNear && i > 0);
        }
        EXPECT_TRUE(found) << code;
        expectExtent(extentOf(contour), 0, 0, 20, 10, "mirrored");
        EXPECT_NEAR(triangle->Get_Piece_Grandeur(1)->Rect_Englobant.Droite, 20.0, 1e-3);
    }
}
