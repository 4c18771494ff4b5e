// The quantities still to place when pieces change: moving garments to and from
// cut-down sizes, filtering groups down to what the quantities allow, a piece made
// single or double, its quantity per garment or its fabric changed, a piece taken out
// of its fabric, and the styles and fabrics that nothing uses any more.

#include "Laybook/editing/Pieces_Tissus.h"

#include "KivCore/app/ModalHook.h"
#include "KivCore/core/Exceptions.h"
#include "Laybook/editing/LiensPieces.h"
#include "Laybook/editing/Stand_By.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/pieces/Pieces_Cut_Down.h"
#include "Laybook/marker/styles/BundUtil.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/support/Throws.h"

#include <QDialog>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <stdexcept>
#include <vector>

using namespace KivSystem;
using namespace LaybookTest;

namespace {

PieceOptions doubled(short perGarment = 1)
{
    PieceOptions options;
    options.single = false;
    options.perGarment = perGarment;
    return options;
}

// Placed and counted as placed, as a placement leaves it. A cut-down size has no
// contour of its own: its polygon is the first size's, relabelled.
CDbGrPolysObject* placeCounted(MarkerFixture& m, short fabric, short layer, CDbPieceObject* piece, short size,
                               Placement const& at)
{
    CDbGrPolysObject* g = m.place(fabric, layer, piece, piece->Piece_Grandeur_En_Cut_Down(size) ? short(1) : size, at);
    g->Premier_Poly->Index_Grandeur = size;
    g->Premier_Poly->No_Grandeur = piece->Get_Piece_Grandeur(size)->No_Grandeur;
    short err = 0;
    CDbPieceObject::Modifier_Poly_Dans_La_Table_Data(&m.drawing(), g->Premier_Poly, layer, m.fabric(fabric), -1, &err);
    if (err != 0)
        throw std::runtime_error("test: not counted");
    return g;
}

Placement bundleAt(double x, short bundleTable, bool hand = true, bool paired = false)
{
    Placement at = placedAt(x, 0.0);
    at.bundleTable = bundleTable;
    at.hand = hand;
    at.paired = paired;
    return at;
}

std::vector<CDbPolygone*> polygonsOf(MarkerFixture& m, short fabric, short layer)
{
    std::vector<CDbPolygone*> all;
    for (CDbGrPolysObject* g = m.layer(fabric, layer)->Groupes_Places; g != nullptr; g = g->Suivant)
        for (CDbPolygone* p = g->Premier_Poly; p != nullptr; p = p->Poly_Suivant)
            all.push_back(p);
    return all;
}

std::vector<CDbPieceObject*> piecesOf(CDbTissusObject* fabric)
{
    std::vector<CDbPieceObject*> all;
    for (CDbPieceObject* p = fabric->Premiere_Piece; p != nullptr; p = p->Get_Piece_Suivante())
        all.push_back(p);
    return all;
}

// The quantities of a size on a layer, side 1 then side 0.
std::pair<short, short> left(CDbPieceObject* piece, short size, short layer)
{
    return {piece->Get_Qte_Piece_Grandeur_Layer(size, true, layer), piece->Get_Qte_Piece_Grandeur_Layer(size, false, layer)};
}

void setLeft(CDbPieceObject* piece, short size, short layer, short right, short leftSide)
{
    piece->Set_Qte_Piece_Grandeur_Layer(size, true, layer, right);
    piece->Set_Qte_Piece_Grandeur_Layer(size, false, layer, leftSide);
}

CDbGrandeurCutDownDisplayObject pairOf(short first, short second, short style, short quantity = 1)
{
    CDbGrandeurCutDownDisplayObject entry;
    entry.Premiere_Grandeur = first;
    entry.Seconde_Grandeur = second;
    entry.No_Style = style;
    entry.Quantite = quantity;
    return entry;
}

void addCutDownSize(MarkerFixture& m, CDbPieceObject* piece, CDbGrandeurCutDownDisplayObject const& entry)
{
    short err = -1;
    piece->Get_Liste_De_Grandeurs_Piece().Creer_Et_Ajouter_Une_Piece_Grandeur_CD_Si_Pas_Trouve(m.layerCount(), entry,
                                                                                              &err);
    if (err != 0)
        throw std::runtime_error("test: no cut-down size");
}

class PiecesInFabrics : public ::testing::Test
{
protected:
    PiecesInFabrics() { setModalHook([](QDialog&) { return 0; }); }
    ~PiecesInFabrics() override { setModalHook(ModalHook()); }
};

} // namespace

// Moving garments to a cut-down size adds count x quantity per garment to the first
// size that carries the entry's two numbers, on side 0 too unless single; the source
// sizes take the same, 3007 when a piece lacks one of them.
TEST(PieceQuantities, CutDownCountersMoveGarmentsPerPiece)
{
    MarkerFixture m({true, true});
    short const style = m.addStyle("S", {{36, "36", {0, 0}}, {38, "38", {0, 0}}});
    short const other = m.addStyle("T", {{36, "36", {0, 0}}});
    CDbPieceObject* dbl = m.addPiece(1, style, 20, 10, doubled(2));
    CDbPieceObject* single = m.addPiece(1, style, 10, 10);
    CDbPieceObject* foreign = m.addPiece(1, other, 5, 5);
    for (CDbPieceObject* p : {dbl, single}) {
        // Both sizes carry the pair: only the first counts.
        for (short s : {1, 2}) {
            p->Get_Piece_Grandeur(s)->No_Grandeur = 36;
            p->Get_Piece_Grandeur(s)->Valeur_CD = 38;
        }
    }
    Compteur_Des_Qte_Pieces_De_La_Grandeur_CD(m.fabric(1), 2, pairOf(36, 38, style), 3);
    EXPECT_EQ(left(dbl, 1, 2), std::make_pair(short(6), short(6)));
    EXPECT_EQ(left(dbl, 2, 2), std::make_pair(short(0), short(0)));
    EXPECT_EQ(left(dbl, 1, 1), std::make_pair(short(0), short(0)));
    EXPECT_EQ(left(single, 1, 2), std::make_pair(short(3), short(0)));
    EXPECT_EQ(left(foreign, 1, 2), std::make_pair(short(0), short(0)));
    Compteur_Des_Qte_Pieces_De_La_Grandeur_CD(m.fabric(1), 2, pairOf(36, 38, style), -1);
    EXPECT_EQ(left(dbl, 1, 2), std::make_pair(short(4), short(4)));
    EXPECT_EQ(left(single, 1, 2), std::make_pair(short(2), short(2 - 2)));

    MarkerFixture n;
    short const s2 = n.addStyle("S", {{36, "36", {0}}, {38, "38", {0}}});
    CDbPieceObject* a = n.addPiece(1, s2, 20, 10, doubled(2));
    CDbPieceObject* b = n.addPiece(1, s2, 10, 10);
    short code = -1;
    Compteur_Des_Qte_Pieces_Des_Deux_Grandeurs_Originales(n.fabric(1), 1, s2, 36, 38, -2, &code);
    EXPECT_EQ(code, 0);
    for (short s : {1, 2}) {
        EXPECT_EQ(left(a, s, 1), std::make_pair(short(-4), short(-4)));
        EXPECT_EQ(left(b, s, 1), std::make_pair(short(-2), short(0)));
    }
    Compteur_Des_Qte_Pieces_Des_Deux_Grandeurs_Originales(n.fabric(1), 1, s2, 36, 40, 1, &code);
    EXPECT_EQ(code, 3007);
}

// Quantity 1 to 2 with 3 garments: 3 more on both sides of a double piece, and the
// polygons whose bundle table index is above 2 or 0 leave the layer; back to 1: 3 less,
// and those above 1 leave. The bundle tables follow.
TEST_F(PiecesInFabrics, QuantityPerGarmentChanges)
{
    MarkerFixture m;
    short const style = m.addStyle("S", {{36, "36", {3}}});
    CDbPieceObject* piece = m.addPiece(1, style, 10, 4, doubled());
    setLeft(piece, 1, 1, 3, 3);
    for (short b : {1, 2, 3})
        placeCounted(m, 1, 1, piece, 1, bundleAt(12.0 * b, b));
    placeCounted(m, 1, 1, piece, 1, bundleAt(60.0, 0, false));
    ASSERT_EQ(left(piece, 1, 1), std::make_pair(short(0), short(2)));

    auto bundles = [&] {
        std::multiset<short> found;
        for (CDbPolygone* p : polygonsOf(m, 1, 1))
            found.insert(p->No_Bundle);
        return found;
    };
    short code = -1;
    Traitement_Changer_Quantite(&m.drawing(), m.fabric(1), 0, 1, 1, 2, piece, &code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(piece->Get_KIV_Piece_Quantite(), 2);
    EXPECT_EQ(bundles(), (std::multiset<short>{1, 2}));
    // +3 each side, then the polygons of tables 3 (right) and 0 (left) given back.
    EXPECT_EQ(left(piece, 1, 1), std::make_pair(short(4), short(6)));

    Traitement_Changer_Quantite(&m.drawing(), m.fabric(1), 0, 1, 1, 1, piece, &code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(piece->Get_KIV_Piece_Quantite(), 1);
    EXPECT_EQ(bundles(), (std::multiset<short>{1}));
    EXPECT_EQ(left(piece, 1, 1), std::make_pair(short(2), short(3)));

    // Unchanged: nothing happens; a fabric the style has no breakdown for: 3047 and the
    // quantity stays.
    Traitement_Changer_Quantite(&m.drawing(), m.fabric(1), 0, 1, 1, 1, piece, &code);
    EXPECT_EQ(code, 0);
    Traitement_Changer_Quantite(&m.drawing(), m.fabric(1), 0, 1, 2, 4, piece, &code);
    EXPECT_EQ(code, 3047);
    EXPECT_EQ(piece->Get_KIV_Piece_Quantite(), 1);
    EXPECT_EQ(left(piece, 1, 1), std::make_pair(short(2), short(3)));
}

// Double to single with two cut-down sizes: their polygons leave every layer, then the
// polygons that count on side 0 (paired or left-hand); side-0 quantities become 0 and the
// piece's left-side links go. Single to double sets side 0 from the breakdown again.
TEST_F(PiecesInFabrics, SingleAndDoubleChanges)
{
    MarkerFixture m({true, true});
    short const style = m.addStyle("S", {{36, "36", {2, 4}}, {38, "38", {1, 1}}});
    CDbPieceObject* piece = m.addPiece(1, style, 10, 4, doubled());
    CDbPieceObject* other = m.addPiece(1, style, 5, 4, doubled());
    addCutDownSize(m, piece, pairOf(36, 38, style));
    addCutDownSize(m, piece, pairOf(38, 38, style));
    ASSERT_EQ(piece->Get_Nombre_De_Grandeurs_Piece(), 4);
    for (short layer : {1, 2}) {
        for (short size = 1; size <= 4; ++size)
            setLeft(piece, size, layer, 5, 5);
        placeCounted(m, 1, layer, piece, 3, bundleAt(0, 1));
        placeCounted(m, 1, layer, piece, 4, bundleAt(15, 1));
        placeCounted(m, 1, layer, piece, 1, bundleAt(30, 1, true, true));
        placeCounted(m, 1, layer, piece, 1, bundleAt(45, 1, false));
        placeCounted(m, 1, layer, piece, 1, bundleAt(60, 2, true));
        placeCounted(m, 1, layer, other, 1, bundleAt(75, 1, false));
    }
    m.links(1, style, {MarkerFixture::link(1, 1, 2, 1, true, false, true), MarkerFixture::link(1, 2, 2, 2)});

    short code = -1;
    Traitement_Changer_Simple_Double(&m.drawing(), m.fabric(1), 0, 1, 1, true, piece, &code);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(piece->Get_KIV_Piece_Simple());
    for (short layer : {1, 2}) {
        SCOPED_TRACE(layer);
        std::vector<CDbPolygone*> const kept = polygonsOf(m, 1, layer);
        ASSERT_EQ(kept.size(), 2u);
        for (CDbPolygone* p : kept) {
            EXPECT_TRUE(p->Index_Piece == 2 || (p->Cote && !p->Paire && p->Index_Grandeur == 1));
        }
        for (short size = 1; size <= 4; ++size)
            EXPECT_EQ(left(piece, size, layer).second, 0) << size;
    }
    // Side 1 got back the cut-down polygons and the paired one.
    EXPECT_EQ(left(piece, 3, 1).first, 5);
    EXPECT_EQ(left(piece, 1, 1).first, 4);
    CDbLiensPiecesTableObject* table = m.fabric(1)->Styles_Tissu->Get_L_Liens_Pieces(style - 1);
    ASSERT_EQ(table->Liens->size(), 1);
    EXPECT_EQ(table->Liens->at(0).Point_1, 2);

    Traitement_Changer_Simple_Double(&m.drawing(), m.fabric(1), 0, 1, 1, false, piece, &code);
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(piece->Get_KIV_Piece_Simple());
    EXPECT_EQ(left(piece, 1, 1).second, 2);
    EXPECT_EQ(left(piece, 1, 2).second, 4);
    EXPECT_EQ(left(piece, 2, 2).second, 1);
}

// Filtering: a size number of -32000 is dropped; two right-hand polygons of a size with
// 1 left both stay when the tables are not updated, the second goes when they are; a
// polygon and its attached polygon of one size on one side need 2; the extent is that
// of what stays, or 5000 and -10 when nothing does.
TEST(PieceQuantities, FilteringGroupsDownToTheQuantities)
{
    struct Row
    {
        char const* name;
        bool update;
        bool attached;
        short quantity;
        short kept;
    };
    for (Row const& row : {Row{"counted nowhere", false, false, 1, 2}, Row{"counted", true, false, 1, 1},
                           Row{"attached, one left", false, true, 1, 1}, Row{"attached, two left", false, true, 2, 2},
                           Row{"none left", false, false, 0, 0}}) {
        SCOPED_TRACE(row.name);
        MarkerFixture m;
        short const style = m.addStyle("S", {{36, "36", {1}}});
        CDbPieceObject* piece = m.addPiece(1, style, 10, 4, doubled());
        setLeft(piece, 1, 1, row.quantity, row.quantity);
        CDbGrPolysObject* first = m.place(1, 1, piece, 1, placedAt(10, 0));
        m.place(1, 1, piece, 1, placedAt(40, 0));
        CDbGrPolysObject* nameless = m.place(1, 1, piece, 1, placedAt(80, 0));
        nameless->Premier_Poly->No_Grandeur = -32000;
        if (row.attached)
            attachSecondPart(m, 1, first->Premier_Poly, piece, 1, placedAt(10, 20));
        m.layer(1, 1)->Aire_Placee = 100.0;
        double const area = first->Premier_Poly->Aire;

        CDbGrPolysObject* chain = m.layer(1, 1)->Groupes_Places;
        short code = -1;
        double xMin = 0.0;
        double xMax = 0.0;
        DbCommun::Filtrer_Entrees_Negatives(&m.drawing(), m.fabric(1), 1, row.update, &code, &chain, &xMin, &xMax);
        m.layer(1, 1)->Groupes_Places = chain;
        EXPECT_EQ(code, 0);
        std::vector<CDbPolygone*> const kept = polygonsOf(m, 1, 1);
        ASSERT_EQ(kept.size(), std::size_t(row.kept));
        if (row.kept == 0) {
            EXPECT_EQ(chain, nullptr);
            EXPECT_EQ(xMin, 5000.0);
            EXPECT_EQ(xMax, -10.0);
            continue;
        }
        double low = 1e9;
        double high = -1e9;
        for (CDbPolygone* p : kept) {
            low = std::min(low, p->Rect_Englobant.Gauche);
            high = std::max(high, p->Rect_Englobant.Droite);
        }
        EXPECT_DOUBLE_EQ(xMin, low);
        EXPECT_DOUBLE_EQ(xMax, high);
        if (row.update) {
            EXPECT_EQ(left(piece, 1, 1).first, 0);
            // The dropped polygon of the second group and the nameless one.
            EXPECT_NEAR(m.layer(1, 1)->Aire_Placee, 100.0 - 2 * area, 1e-9);
        } else {
            EXPECT_EQ(left(piece, 1, 1).first, row.quantity);
            EXPECT_DOUBLE_EQ(m.layer(1, 1)->Aire_Placee, 100.0);
        }
    }
}

// Taking piece 1 out: piece 2 becomes the first, the polygons and links of later pieces
// are numbered one lower on every layer. Position 0 is refused with 3002, one beyond the
// chain with 3007, a layer count other than the fabric's with 3054 before the piece
// leaves the chain.
TEST_F(PiecesInFabrics, TakingAPieceOutRenumbersWhatFollows)
{
    MarkerFixture m({true, true});
    short const style = m.addStyle("S", {{36, "36", {1, 1}}});
    CDbPieceObject* big = m.addPiece(1, style, 30, 10);
    CDbPieceObject* middle = m.addPiece(1, style, 20, 10);
    CDbPieceObject* small = m.addPiece(1, style, 10, 10);
    ASSERT_EQ(piecesOf(m.fabric(1)), (std::vector<CDbPieceObject*>{big, middle, small}));
    for (short layer : {1, 2}) {
        m.place(1, layer, big, 1, placedAt(0, 0));
        m.place(1, layer, middle, 1, placedAt(40, 0));
        m.place(1, layer, small, 1, placedAt(70, 0));
    }
    m.links(1, style, {MarkerFixture::link(2, 1, 3, 1)});

    short code = -1;
    for (short wrong : {0, -1, 4}) {
        Traiter_Sortir_Piece_Tissus(&m.drawing(), m.fabric(1), 1, wrong, true, &code);
        EXPECT_EQ(code, wrong <= 0 ? 3002 : 3007);
        Sortir_Piece_Tissus(&m.drawing(), 2, m.fabric(1), wrong, true, &code);
        EXPECT_EQ(code, wrong <= 0 ? 3002 : 3007);
    }
    Sortir_Piece_Tissus(&m.drawing(), 3, m.fabric(1), 2, true, &code);
    EXPECT_EQ(code, 3054);
    EXPECT_EQ(piecesOf(m.fabric(1)), (std::vector<CDbPieceObject*>{big, middle, small}));

    Traiter_Sortir_Piece_Tissus(&m.drawing(), m.fabric(1), 1, 1, true, &code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(piecesOf(m.fabric(1)), (std::vector<CDbPieceObject*>{middle, small}));
    for (short layer : {1, 2}) {
        std::vector<CDbPolygone*> const kept = polygonsOf(m, 1, layer);
        ASSERT_EQ(kept.size(), 2u);
        std::set<short> indexes;
        for (CDbPolygone* p : kept)
            indexes.insert(p->Index_Piece);
        EXPECT_EQ(indexes, (std::set<short>{1, 2}));
    }
    CDbLiensPiecesTableObject* table = m.fabric(1)->Styles_Tissu->Get_L_Liens_Pieces(style - 1);
    ASSERT_EQ(table->Liens->size(), 1);
    EXPECT_EQ(table->Liens->at(0).Piece_1, 1);
    EXPECT_EQ(table->Liens->at(0).Piece_2, 2);
}

// The last piece of a fabric taken out: with clean-up the fabric and the style that no
// fabric uses any more go; without, both stay.
TEST_F(PiecesInFabrics, CleanUpDecidesWhetherTheEmptiedFabricAndItsStyleStay)
{
    for (bool cleanUp : {false, true}) {
        SCOPED_TRACE(cleanUp);
        MarkerFixture m({true}, 2);
        short const kept = m.addStyle("K", {{36, "36", {1}}}, {1});
        short const gone = m.addStyle("G", {{36, "36", {1}}}, {2});
        CDbPieceObject* stays = m.addPiece(1, kept, 10, 10);
        m.addPiece(2, gone, 10, 10);
        short code = -1;
        Traiter_Sortir_Piece_Tissus(&m.drawing(), m.fabric(2), 2, 1, cleanUp, &code);
        EXPECT_EQ(code, 0);
        EXPECT_EQ(m.drawing().Get_Nb_Tissus(), cleanUp ? 1 : 2);
        EXPECT_EQ(m.drawing().Get_Styles()->size(), cleanUp ? 1 : 2);
        EXPECT_EQ(m.fabric(1)->Premiere_Piece, stays);
        EXPECT_EQ(stays->Get_No_Style_Piece(), kept);
    }
}

// A linked-block master taken out takes its slave out of the slave's fabric; the
// groups of the master's fabric that carried the block with relation 1 carry it with
// relation 3.
TEST_F(PiecesInFabrics, TakingAMasterOutTakesItsSlave)
{
    MarkerFixture m({true}, 2);
    short const style = m.addStyle("S", {{36, "36", {1}}}, {1, 2});
    CDbPieceObject* master = m.addPiece(1, style, 30, 10);
    CDbPieceObject* keep = m.addPiece(1, style, 10, 10);
    CDbPieceObject* slave = m.addPiece(2, style, 20, 10);
    blockedPiece(master, 1, 4);
    slavePiece(slave, 4);
    CDbGrPolysObject* carried = m.place(1, 1, keep, 1, placedAt(50, 0));
    blocked(carried->Blocking, 1, 1, 4);
    short code = -1;
    Traiter_Sortir_Piece_Tissus(&m.drawing(), m.fabric(1), 1, 1, true, &code);
    EXPECT_EQ(code, 0);
    ASSERT_EQ(m.drawing().Get_Nb_Tissus(), 1);
    EXPECT_EQ(piecesOf(m.fabric(1)), (std::vector<CDbPieceObject*>{keep}));
    EXPECT_EQ(blockTriple(carried), std::make_tuple(short(3), short(1), short(4)));
    EXPECT_EQ(carried->Premier_Poly->Index_Piece, 1);
}

// The slave's fabric comes before the master's: taking the slave out with clean-up
// destroys it, and the master's emptied fabric, now one number lower and the current
// one, is destroyed by its handle, not by the number it had at the start.
TEST_F(PiecesInFabrics, TheMastersFabricIsFoundAgainAfterTheSlavesFabricWent)
{
    MarkerFixture m({true}, 3);
    short const style = m.addStyle("S", {{36, "36", {1}}}, {1, 2, 3});
    CDbPieceObject* slave = m.addPiece(1, style, 20, 10);
    CDbPieceObject* master = m.addPiece(2, style, 30, 10);
    CDbPieceObject* other = m.addPiece(3, style, 10, 10);
    m.fabric(3)->Nom = QStringLiteral("Other");
    blockedPiece(master, 1, 4);
    slavePiece(slave, 4);
    m.drawing().Set_Tissu_Courant(2);
    short code = -1;
    Traiter_Sortir_Piece_Tissus(&m.drawing(), m.fabric(2), 2, 1, true, &code);
    EXPECT_EQ(code, 0);
    ASSERT_EQ(m.drawing().Get_Nb_Tissus(), 1);
    EXPECT_EQ(m.fabric(1)->Get_Nom(), QStringLiteral("Other"));
    EXPECT_EQ(m.fabric(1)->Premiere_Piece, other);
    EXPECT_EQ(m.drawing().Get_Tissu_Courant(), 1);
    CDbStyleObject* s = m.drawing().Avoir_Style(0);
    short lists = 0;
    for (short p = 0; p < s->Get_Nb_LGL(); ++p) {
        if (s->A_Une_Liste_Grandeurs_Layer_Data(p)) {
            ++lists;
            EXPECT_EQ(s->Get_Index_Tissu_L_BreakDowns(p), 1);
        }
    }
    EXPECT_EQ(lists, 1);
}

// Styles 2 and 4 of 5 used by no fabric: 1, 3 and 5 become 1, 2 and 3 in the pieces and
// the table gives 2 and 4 the new index 0. A table shorter than the styles is refused
// before anything changes.
TEST(PieceQuantities, UnusedStylesGo)
{
    MarkerFixture m;
    std::vector<short> styles;
    for (char const* name : {"A", "B", "C", "D", "E"})
        styles.push_back(m.addStyle(name, {{36, "36", {1}}}));
    CDbPieceObject* a = m.addPiece(1, styles[0], 30, 10);
    CDbPieceObject* c = m.addPiece(1, styles[2], 20, 10);
    CDbPieceObject* e = m.addPiece(1, styles[4], 10, 10);

    CDbChemin2IndicesObjectTable shorter(4);
    KivTest::expectThrow<AssertionError>([&] { Eliminer_Styles_Inutiles(&m.drawing(), &shorter); },
                                         "Invalid Operation");
    EXPECT_EQ(m.drawing().Get_Styles()->size(), 5);
    EXPECT_EQ(e->Get_No_Style_Piece(), 5);

    CDbChemin2IndicesObjectTable* made = nullptr;
    CDbChemin2IndicesObjectTable::Creation_Liste_Index_Styles(5, &made);
    std::unique_ptr<CDbChemin2IndicesObjectTable> table(made);
    Eliminer_Styles_Inutiles(&m.drawing(), table.get());
    EXPECT_EQ(m.drawing().Get_Styles()->size(), 3);
    EXPECT_EQ(a->Get_No_Style_Piece(), 1);
    EXPECT_EQ(c->Get_No_Style_Piece(), 2);
    EXPECT_EQ(e->Get_No_Style_Piece(), 3);
    EXPECT_EQ(m.drawing().Avoir_Style(1)->Nom_Fichier_Original_Link_Info(), QStringLiteral("C"));
    std::vector<short> after;
    for (CDbDeuxIndicesObject const& pair : *table)
        after.push_back(pair.Apres);
    EXPECT_EQ(after, (std::vector<short>{1, 0, 3, 0, 5}));
}

// Every fabric without pieces goes, the current one too, from the last down.
TEST(PieceQuantities, EmptyFabricsAreDestroyed)
{
    MarkerFixture m({true}, 4);
    short const style = m.addStyle("S", {{36, "36", {1}}}, {1, 3});
    CDbPieceObject* first = m.addPiece(1, style, 10, 10);
    CDbPieceObject* third = m.addPiece(3, style, 10, 10);
    m.drawing().Set_Tissu_Courant(4);
    short code = -1;
    Traitemnt_Pour_Detruire_Tissu_Vide(&m.drawing(), &code);
    EXPECT_EQ(code, 0);
    ASSERT_EQ(m.drawing().Get_Nb_Tissus(), 2);
    EXPECT_EQ(m.fabric(1)->Premiere_Piece, first);
    EXPECT_EQ(m.fabric(2)->Premiere_Piece, third);
    EXPECT_GE(m.drawing().Get_Tissu_Courant(), 1);
    EXPECT_LE(m.drawing().Get_Tissu_Courant(), 2);
    EXPECT_EQ(m.drawing().Get_Styles()->size(), 1);
}

namespace {

// Two layers; "Cotton" (fabric 1) and "Lining" (fabric 2); a style ordering 3 and 1
// garments of its size on Cotton and 5 and 2 on Lining; a double piece in Cotton with a
// polygon on each layer and its own cut-down size, a larger piece of the style in
// Lining with a cut-down size of another pair.
struct Fabrics
{
    MarkerFixture m{{true, true}, 2};
    short style = 0;
    CDbPieceObject* piece = nullptr;
    CDbPieceObject* lining = nullptr;

    Fabrics()
    {
        setModalHook([](QDialog&) { return 0; });
        m.fabric(1)->Nom = QStringLiteral("Cotton");
        m.fabric(2)->Nom = QStringLiteral("Lining");
        style = m.addStyle("S", {{36, "36", {3, 1}}, {38, "38", {0, 0}}}, {1, 2});
        CDbStyleObject* s = m.drawing().Avoir_Style(style - 1);
        s->Set_Qte_BreakDown_Grandeur_Layer(1, 0, 0, 5);
        s->Set_Qte_BreakDown_Grandeur_Layer(1, 0, 1, 2);
        piece = m.addPiece(1, style, 10, 4, doubled());
        lining = m.addPiece(2, style, 30, 10, doubled());
        addCutDownSize(m, piece, pairOf(36, 36, style));
        addCutDownSize(m, lining, pairOf(36, 38, style));
        for (short layer : {1, 2})
            placeCounted(m, 1, layer, piece, 1, bundleAt(0, 1, true, true));
    }
    ~Fabrics() { setModalHook(ModalHook()); }

    short change(QString const& name, short quantity = 1, bool single = false)
    {
        short code = -1;
        piece->Traitement_Piece_Info_Modifie(&m.drawing(), m.fabric(1), 1, 0, 1, name, quantity, single, &code);
        return code;
    }
};

} // namespace

// Nothing changed, or the name in other case: the piece stays where it is with its
// quantities and polygons.
TEST(PieceInformation, TheSameFabricInAnyCaseIsNoFabricChange)
{
    for (char const* name : {"Cotton", "COTTON", "cotton"}) {
        SCOPED_TRACE(name);
        Fabrics t;
        short err = -1;
        EXPECT_TRUE(t.piece->Est_Valide_Piece_Change_Tissu(&t.m.drawing(), t.m.fabric(1), name, &err));
        EXPECT_EQ(err, 0);
        EXPECT_EQ(t.change(name), 0);
        ASSERT_EQ(t.m.drawing().Get_Nb_Tissus(), 2);
        EXPECT_EQ(piecesOf(t.m.fabric(1)), (std::vector<CDbPieceObject*>{t.piece}));
        EXPECT_EQ(t.piece->Get_Nombre_De_Grandeurs_Piece(), 3);
        EXPECT_EQ(polygonsOf(t.m, 1, 1).size(), 1u);
        EXPECT_EQ(left(t.piece, 1, 1), std::make_pair(short(-1), short(-1)));
    }
}

// A real fabric change: every polygon of the piece leaves the layers, the quantities
// are those of Lining's breakdown, the piece takes the cut-down sizes of the style's
// first piece there, the emptied Cotton goes and the piece joins Lining by area. The
// single flag and the quantity change first.
TEST(PieceInformation, ChangingTheFabricMovesThePiece)
{
    struct Row
    {
        char const* name;
        short quantity;
        bool single;
    };
    for (Row const& row : {Row{"as it was", 1, false}, Row{"two per garment", 2, false}, Row{"single", 1, true}}) {
        SCOPED_TRACE(row.name);
        Fabrics t;
        EXPECT_EQ(t.change("Lining", row.quantity, row.single), 0);
        ASSERT_EQ(t.m.drawing().Get_Nb_Tissus(), 1);
        EXPECT_EQ(t.m.fabric(1)->Get_Nom(), QStringLiteral("Lining"));
        EXPECT_EQ(piecesOf(t.m.fabric(1)), (std::vector<CDbPieceObject*>{t.lining, t.piece}));
        EXPECT_EQ(t.piece->Get_KIV_Piece_String(CDbPieceInfo::e_Info_Tissu), QStringLiteral("Lining"));
        EXPECT_EQ(t.piece->Get_KIV_Piece_Quantite(), row.quantity);
        EXPECT_EQ(t.piece->Get_KIV_Piece_Simple(), row.single);
        ASSERT_EQ(t.piece->Get_Nombre_De_Grandeurs_Piece(), 3);
        EXPECT_EQ(t.piece->Get_Piece_Grandeur(3)->No_Grandeur, 36);
        EXPECT_EQ(t.piece->Get_Piece_Grandeur(3)->Valeur_CD, 38);
        short const five = static_cast<short>(5 * row.quantity);
        short const two = static_cast<short>(2 * row.quantity);
        EXPECT_EQ(left(t.piece, 1, 1).first, five);
        EXPECT_EQ(left(t.piece, 1, 2).first, two);
        EXPECT_EQ(left(t.piece, 1, 1).second, row.single ? 0 : five);
        EXPECT_EQ(left(t.piece, 1, 2).second, row.single ? 0 : two);
    }
}

// A name no fabric has makes that fabric; Cotton keeps its other piece. An empty name
// is refused before anything changes, or the piece would leave Cotton for no fabric.
TEST(PieceInformation, ANewFabricNameMakesTheFabric)
{
    Fabrics t;
    CDbPieceObject* other = t.m.addPiece(1, t.style, 5, 4, doubled());
    EXPECT_EQ(t.change(QString()), 3014);
    EXPECT_EQ(piecesOf(t.m.fabric(1)), (std::vector<CDbPieceObject*>{t.piece, other}));
    EXPECT_EQ(polygonsOf(t.m, 1, 1).size(), 1u);

    short err = -1;
    EXPECT_TRUE(t.piece->Est_Valide_Piece_Change_Tissu(&t.m.drawing(), t.m.fabric(1), "Silk", &err));
    EXPECT_EQ(t.change("Silk"), 0);
    ASSERT_EQ(t.m.drawing().Get_Nb_Tissus(), 3);
    EXPECT_EQ(piecesOf(t.m.fabric(1)), (std::vector<CDbPieceObject*>{other}));
    EXPECT_EQ(t.m.fabric(3)->Get_Nom(), QStringLiteral("Silk"));
    EXPECT_EQ(piecesOf(t.m.fabric(3)), (std::vector<CDbPieceObject*>{t.piece}));
    // No piece of the style there: the cut-down sizes go.
    EXPECT_EQ(t.piece->Get_Nombre_De_Grandeurs_Piece(), 2);
    EXPECT_TRUE(polygonsOf(t.m, 1, 1).empty());
    EXPECT_TRUE(polygonsOf(t.m, 1, 2).empty());
}

// A piece with a cut-down may go to a fabric whose first piece of its style has no
// cut-down sizes, not to one whose first piece has some.
TEST(PieceInformation, ACutDownPieceGoesOnlyWhereTheStyleHasNoCutDownSizes)
{
    Fabrics t;
    short err = -1;
    EXPECT_TRUE(t.piece->Est_Valide_Piece_Change_Tissu(&t.m.drawing(), t.m.fabric(1), "Lining", &err));
    t.m.cutDown(t.piece, 5, 4, 5, 4);
    EXPECT_FALSE(t.piece->Est_Valide_Piece_Change_Tissu(&t.m.drawing(), t.m.fabric(1), "Lining", &err));
    EXPECT_EQ(err, 0);
    short code = -1;
    Retirer_Les_Grandeurs_CD_Piece(t.lining, &code);
    ASSERT_EQ(code, 0);
    EXPECT_TRUE(t.piece->Est_Valide_Piece_Change_Tissu(&t.m.drawing(), t.m.fabric(1), "Lining", &err));
    EXPECT_TRUE(t.piece->Est_Valide_Piece_Change_Tissu(&t.m.drawing(), t.m.fabric(1), "Silk", &err));
}

// The moved piece was its style's last in Cotton: that style's cut-down display entries
// leave Cotton's layers, the lists left empty go, and the entries of a higher style
// keep its number, since no style leaves the style table.
TEST(PieceInformation, TheMovedStylesCutDownEntriesLeaveTheOldFabric)
{
    Fabrics t;
    short const higher = t.m.addStyle("T", {{36, "36", {1, 1}}}, {1});
    t.m.addPiece(1, higher, 5, 4);
    t.m.cutDownPair(1, 1, 36, 36, t.style, 1);
    t.m.cutDownPair(1, 1, 36, 36, higher, 1);
    t.m.cutDownPair(1, 2, 36, 36, t.style, 1);
    EXPECT_EQ(t.change("Lining"), 0);
    ASSERT_EQ(t.m.drawing().Get_Nb_Tissus(), 2);
    ASSERT_NE(t.m.layer(1, 1)->Display_Cut_Down, nullptr);
    ASSERT_EQ(t.m.layer(1, 1)->Display_Cut_Down->size(), 1);
    EXPECT_EQ(t.m.layer(1, 1)->Display_Cut_Down->at(0).No_Style, higher);
    EXPECT_EQ(t.m.layer(1, 2)->Display_Cut_Down, nullptr);
}
