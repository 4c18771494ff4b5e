// The repairs a content read from an older file goes through: quantities gathered into
// the first layer, surplus layers removed, bundle numbers freed of their old layer code,
// orientation tables dropped, block indexes given out; and the clean-ups editing runs.

#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/document/Reparations.h"
#include "Laybook/marker/fabrics/LayerObject.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/Synchro_Tissus_Styles.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/file/MarkerDirectReader.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/pieces/PieceGrandeurObject.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/styles/MarkSensVetement.h"
#include "Laybook/marker/styles/StyleObject.h"
#include "Laybook/marker/styles/TableBundleLayerObject.h"
#include "tests/Laybook/LaybookTestSupport.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace KivSystem;
using namespace LaybookTest;

namespace {

short quantity(CDbMarkerDrawing& d, short style, short list, short size, short layer)
{
    return d.Avoir_Style(short(style - 1))->Get_Qte_BreakDown_Grandeur_Layer(list, size, short(layer - 1));
}

// The reader's repair step; what it threw, empty when nothing. At version 300 and
// below it stops, for now, at the fabric size update, which is not written yet.
std::string repairs(CDbMarkerDrawing& drawing, short version)
{
    try {
        CMarkerDirectReader::repairAfterReading(drawing, version);
    } catch (std::exception const& e) {
        return e.what();
    }
    return std::string();
}

char const kReadFailure[] = "Unexpected error:Can not read disk file!";

} // namespace

TEST(OldFileRepairs, QuantitiesOfEveryLayerAreGatheredIntoTheFirst)
{
    struct Row
    {
        char const* what;
        std::vector<short> perLayer;
        short first;
        bool multi;
    } const rows[] = {
        {"first layer only", {4, 0, 0}, 4, false},
        {"one on each layer", {1, 2, 3}, 6, true},
        {"the third layer alone", {0, 0, 2}, 2, true},
        {"nothing ordered", {0, 0, 0}, 0, false},
        // The sum is stored in a short: it stops at the largest one instead of wrapping
        // to a negative quantity.
        {"a sum past a short", {30000, 2000, 1000}, 32767, true},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.what);
        MarkerFixture m{true, true, true};
        m.addStyle("S", {{36, "S", row.perLayer}, {38, "M", {1, 0, 0}}});
        CDbPieceObject* piece = m.addPiece(1, 1, 10, 4);
        for (short layer = 1; layer <= 3; ++layer) {
            piece->Set_Qte_Piece_Grandeur_Layer(1, false, layer, row.perLayer[layer - 1]);
            piece->Set_Qte_Piece_Grandeur_Layer(1, true, layer, short(2 * layer));
        }
        short err = -1;
        bool multi = !row.multi;
        m.drawing().Accumulation_Des_Quantites_Dans_Premier_Layer(&err, &multi);
        EXPECT_EQ(err, 0);
        EXPECT_EQ(multi, row.multi);
        EXPECT_EQ(quantity(m.drawing(), 1, 0, 0, 1), row.first);
        EXPECT_EQ(quantity(m.drawing(), 1, 0, 1, 1), 1);
        EXPECT_EQ(piece->Get_Qte_Piece_Grandeur_Layer(1, false, 1), row.first);
        EXPECT_EQ(piece->Get_Qte_Piece_Grandeur_Layer(1, true, 1), 12);
        for (short layer = 2; layer <= 3; ++layer) {
            EXPECT_EQ(quantity(m.drawing(), 1, 0, 0, layer), 0) << layer;
            EXPECT_EQ(piece->Get_Qte_Piece_Grandeur_Layer(1, false, layer), 0) << layer;
            EXPECT_EQ(piece->Get_Qte_Piece_Grandeur_Layer(1, true, layer), 0) << layer;
        }
    }
}

TEST(OldFileRepairs, ADrawingWithoutLayersIsReported)
{
    MarkerFixture m{};
    m.drawing().Layers.clearContents();
    short err = 0;
    bool multi = true;
    m.drawing().Accumulation_Des_Quantites_Dans_Premier_Layer(&err, &multi);
    EXPECT_EQ(err, 3054);
    EXPECT_TRUE(multi);
}

TEST(OldFileRepairs, SurplusLayersLeaveEveryTable)
{
    MarkerFixture m{true, true, true};
    m.addStyle("S", {{36, "S", {1, 2, 3}}});
    CDbPieceObject* piece = m.addPiece(1, 1, 10, 4);
    piece->Set_Qte_Piece_Grandeur_Layer(1, true, 1, 5);
    for (short layer = 1; layer <= 3; ++layer)
        orientations(m, 1, 1, 0, layer, std::vector<short>(size_t(layer), short(layer)));

    short err = -1;
    m.drawing().Nettoyer_Layers_Excedants(&err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(m.drawing().Get_Nb_Layers(), 1);
    EXPECT_EQ(m.drawing().Layers.at(0)->Nom, QStringLiteral("Layer #1"));
    EXPECT_EQ(m.fabric(1)->Layers->size(), 1);
    EXPECT_EQ(m.drawing().Avoir_Style(0)->Get_Nb_Layers_L_BreakDowns(0, 0), 1);
    EXPECT_EQ(quantity(m.drawing(), 1, 0, 0, 1), 1);
    EXPECT_EQ(piece->Get_Piece_Grandeur(1)->Quantites_Droite->size(), 1);
    EXPECT_EQ(piece->Get_Qte_Piece_Grandeur_Layer(1, true, 1), 5);
    QVector<CDbSensVetementObject*> const& kept = m.fabric(1)->Sens_Styles->Styles.at(0)->Grandeurs.at(0)->Layers;
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(kept.at(0)->Valeurs, QVector<short>({1}));

    // One layer left: nothing to do.
    m.drawing().Nettoyer_Layers_Excedants(&err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(m.drawing().Get_Nb_Layers(), 1);
}

TEST(OldFileRepairs, ALayerLeavesTheOrientationTables)
{
    MarkerFixture m{true, true, true};
    m.addStyle("S", {{36, "S", {1, 1, 1}}, {38, "M", {1, 1, 1}}});
    for (short size : {0, 1})
        for (short layer = 1; layer <= 3; ++layer)
            orientations(m, 1, 1, size, layer, {short(10 * size + layer)});

    Retirer_Un_Layer_Dans_Le_Sens_Tissu(&m.drawing(), 2);
    for (short size : {0, 1}) {
        QVector<CDbSensVetementObject*> const& left
            = m.fabric(1)->Sens_Styles->Styles.at(0)->Grandeurs.at(size)->Layers;
        ASSERT_EQ(left.size(), 2);
        // The entries behind the removed one move up.
        EXPECT_EQ(left.at(0)->Valeurs, QVector<short>({short(10 * size + 1)}));
        EXPECT_EQ(left.at(1)->Valeurs, QVector<short>({short(10 * size + 3)}));
    }
    KivTest::expectThrow<FatalError>([&] { Retirer_Un_Layer_Dans_Le_Sens_Tissu(&m.drawing(), 0); }, "Invalid index.");

    // A fabric that is not one-way is left alone, whatever its table holds.
    m.fabric(1)->Sens_Unique = false;
    Retirer_Un_Layer_Dans_Le_Sens_Tissu(&m.drawing(), 0);
    Retirer_Un_Layer_Dans_Le_Sens_Tissu(&m.drawing(), 1);
    EXPECT_EQ(m.fabric(1)->Sens_Styles->Styles.at(0)->Grandeurs.at(0)->Layers.size(), 2);
}

TEST(OldFileRepairs, OrientationTablesAreDropped)
{
    MarkerFixture m{true, true};
    m.addStyle("S", {{36, "S", {1, 1}}});
    orientations(m, 1, 1, 0, 1, {1});
    m.drawing().Eliminer_Les_Sens_Tissus_Du_Document();
    EXPECT_EQ(m.fabric(1)->Sens_Styles, nullptr);
    EXPECT_FALSE(m.fabric(1)->Sens_Unique);
}

// A file below version 250 with quantities on three layers; the reader's repairs. At
// version 300 and below they stop at the fabric size update for now: what ran before it
// is checked.
TEST(OldFileRepairs, TheReaderRepairsFilesBelow250)
{
    struct Row
    {
        char const* what;
        short version;
        std::vector<short> perLayer;
        short layers;
        short first;
        bool tablesKept;
    } const rows[] = {
        {"240, quantities on the first layer only", 240, {3, 0, 0}, 1, 3, true},
        {"240, a quantity on the third layer", 240, {1, 0, 2}, 1, 3, false},
        {"199", 199, {1, 2, 3}, 1, 6, false},
        {"250 is not repaired", 250, {1, 2, 3}, 3, 1, true},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.what);
        MarkerFixture m{true, true, true};
        m.addStyle("S", {{36, "S", row.perLayer}});
        CDbPieceObject* piece = m.addPiece(1, 1, 10, 4);
        for (short layer = 1; layer <= 3; ++layer)
            piece->Set_Qte_Piece_Grandeur_Layer(1, true, layer, row.perLayer[layer - 1]);
        orientations(m, 1, 1, 0, 1, {1});
        EXPECT_NE(repairs(m.drawing(), row.version), kReadFailure);
        EXPECT_EQ(m.drawing().Get_Nb_Layers(), row.layers);
        EXPECT_EQ(m.fabric(1)->Layers->size(), row.layers);
        EXPECT_EQ(m.drawing().Avoir_Style(0)->Get_Nb_Layers_L_BreakDowns(0, 0), row.layers);
        EXPECT_EQ(quantity(m.drawing(), 1, 0, 0, 1), row.first);
        EXPECT_EQ(piece->Get_Qte_Piece_Grandeur_Layer(1, true, 1), row.first);
        EXPECT_EQ(m.fabric(1)->Sens_Styles != nullptr, row.tablesKept);
    }
}

TEST(OldFileRepairs, BelowVersion200TheBreakdownListsAreAssignedTheirFabrics)
{
    for (short version : {short(199), short(200)}) {
        MarkerFixture m{};
        m.addStyle("S", {{36, "S", {1}}});
        m.addPiece(1, 1, 10, 4);
        m.drawing().Avoir_Style(0)->Set_Index_Tissu_L_BreakDowns(0, 7);
        EXPECT_NE(repairs(m.drawing(), version), kReadFailure);
        EXPECT_EQ(m.drawing().Avoir_Style(0)->Get_Index_Tissu_L_BreakDowns(0), version < 200 ? 1 : 7) << version;
    }
}

namespace {

// One layer, one piece per garment of quantity 1; polygons placed alone, each with its
// letter and number.
struct OldBundles
{
    OldBundles()
    {
        m.addStyle("S", {{36, "S", {3}}, {38, "M", {3}}});
        piece = m.addPiece(1, 1, 10, 4);
        other = m.addPiece(1, 1, 5, 4);
    }
    CDbPolygone* place(CDbPieceObject* p, short size, char letter, short number, bool hand = true, short split = -1)
    {
        Placement at;
        at.bundle = letter;
        at.bundleTable = number;
        at.hand = hand;
        at.splitPart = split;
        return m.place(1, 1, p, size, at)->Premier_Poly;
    }
    short correct()
    {
        short err = -1;
        m.drawing().Corriger_Bundle_Des_GrPolys_Places(&err);
        return err;
    }
    MarkerFixture m;
    CDbPieceObject* piece = nullptr;
    CDbPieceObject* other = nullptr;
};

std::pair<char, short> bundle(CDbPolygone const* p)
{
    return {char(p->Bundle_Lettre), p->No_Bundle};
}

} // namespace

TEST(OldFileRepairs, BundleNumbersLoseTheirLayerCode)
{
    OldBundles b;
    CDbPolygone* c2003 = b.place(b.piece, 1, 'C', 2003);
    CDbPolygone* c999 = b.place(b.piece, 1, 'C', 999);
    CDbPolygone* c7003 = b.place(b.piece, 1, 'C', 7003);
    CDbPolygone* c6003 = b.place(b.piece, 1, 'C', 6003);
    // Band 1 comes before band 2, on another size: its own first free bundle.
    CDbPolygone* d1500 = b.place(b.piece, 2, 'D', 1500);
    // Same size and old letter as the 2003, band 2: corrected with it, even though it
    // belongs to another piece.
    CDbPolygone* c2001 = b.place(b.other, 1, 'C', 2001);
    // Same size, other letter: waits for its own letter.
    CDbPolygone* e2002 = b.place(b.piece, 1, 'E', 2002);
    CDbPolygone* f5003 = b.place(b.piece, 2, 'F', 5003);
    CDbPolygone* attached = attachSecondPart(b.m, 1, c999, b.piece, 1, Placement{});
    attached->Bundle_Lettre = 'C';
    attached->No_Bundle = 3001;
    c2003->ID_Txt = QStringLiteral("stale");

    EXPECT_EQ(b.correct(), 0);
    EXPECT_EQ(bundle(d1500), std::make_pair('A', short(1)));
    EXPECT_EQ(bundle(c2003), std::make_pair('A', short(1)));
    EXPECT_EQ(bundle(c2001), std::make_pair('A', short(1)));
    EXPECT_EQ(bundle(e2002), std::make_pair('B', short(1)));
    EXPECT_EQ(bundle(attached), std::make_pair('C', short(1)));
    EXPECT_EQ(bundle(f5003), std::make_pair('B', short(1)));
    EXPECT_EQ(bundle(c999), std::make_pair('C', short(999)));
    EXPECT_EQ(bundle(c7003), std::make_pair('C', short(7003)));
    EXPECT_EQ(bundle(c6003), std::make_pair('C', short(6003)));
    EXPECT_NE(c2003->ID_Txt, QStringLiteral("stale"));
    EXPECT_TRUE(c2003->ID_Txt.contains(QLatin1Char('A'))) << c2003->ID_Txt.toStdString();

    // Nothing of the old code is left: a second run changes nothing.
    EXPECT_EQ(b.correct(), 0);
    EXPECT_EQ(bundle(c2003), std::make_pair('A', short(1)));
    EXPECT_EQ(bundle(e2002), std::make_pair('B', short(1)));
}

TEST(OldFileRepairs, TheOtherPartOfACutPieceFollows)
{
    OldBundles b;
    // Bundle A 1 of the first size is taken: the parts get B 1, a fresh bundle elsewhere A 1.
    short taken = 0;
    b.piece->Reserver_Index_Bundle_Table_Si_Disponible(1, 1, true, false, 'A', &taken);
    ASSERT_EQ(taken, 1);
    CDbPolygone* first = b.place(b.piece, 1, 'C', 2003, true, 1);
    // Another piece's part, the other side, the same part: none of them is its other part.
    CDbPolygone* otherPiece = b.place(b.other, 2, 'C', 2003, true, 0);
    CDbPolygone* otherSide = b.place(b.piece, 2, 'C', 2003, false, 0);
    CDbPolygone* samePart = b.place(b.piece, 2, 'C', 2003, true, 1);
    CDbPolygone* second = b.place(b.piece, 1, 'C', 2003, true, 0);
    // Matching, but after the part found.
    CDbPolygone* later = b.place(b.piece, 1, 'C', 2003, true, 0);
    ASSERT_EQ(b.correct(), 0);
    EXPECT_EQ(bundle(first), std::make_pair('B', short(1)));
    EXPECT_EQ(bundle(second), bundle(first));
    // The later one is corrected in its own right: size and letter of the first.
    EXPECT_EQ(bundle(later), std::make_pair('C', short(1)));
    for (CDbPolygone* p : {otherPiece, otherSide, samePart})
        EXPECT_EQ(bundle(p), std::make_pair('A', short(1)));
}

TEST(OldFileRepairs, ABundleOfAPieceThatIsNotThereStopsTheCorrection)
{
    OldBundles b;
    CDbPolygone* lost = b.place(b.piece, 1, 'C', 2003);
    lost->Index_Piece = 9;
    EXPECT_NE(b.correct(), 0);
}

TEST(OldFileRepairs, BreakdownListsOfFabricsWithoutTheStyleAreDropped)
{
    MarkerFixture m({true}, 2);
    short const s1 = m.addStyle("S1", {{36, "S", {1}}}, {1, 2});
    short const s2 = m.addStyle("S2", {{36, "S", {1}}}, {1, 2});
    m.addPiece(1, s1, 10, 4);
    m.addPiece(1, s2, 10, 4);
    m.addPiece(2, s2, 10, 4);
    Eliminer_Listes_Grandeurs_Layer_Inutiles(&m.drawing());
    CDbStyleObject* first = m.drawing().Avoir_Style(0);
    CDbStyleObject* second = m.drawing().Avoir_Style(1);
    ASSERT_EQ(first->Get_Nb_LGL(), 1);
    EXPECT_EQ(first->Get_Index_Tissu_L_BreakDowns(0), 1);
    ASSERT_EQ(second->Get_Nb_LGL(), 2);
    EXPECT_EQ(second->Get_Index_Tissu_L_BreakDowns(1), 2);
}

TEST(OldFileRepairs, IdentificationTextsAreRebuilt)
{
    MarkerFixture m{true, true};
    m.addStyle("S", {{36, "S", {1, 1}}});
    CDbPieceObject* piece = m.addPiece(1, 1, 10, 4);
    Placement at;
    at.bundle = 'B';
    CDbPolygone* placed = m.place(1, 2, piece, 1, at)->Premier_Poly;
    placed->ID_Txt = QStringLiteral("stale");
    m.drawing().Ajuster_Speciaux_Polys_Dans_Document();
    QString const rebuilt = placed->ID_Txt;
    EXPECT_NE(rebuilt, QStringLiteral("stale"));
    short err = 0;
    placed->Eval_ID_Poly(&m.drawing(), m.fabric(1), false, &err);
    EXPECT_EQ(placed->ID_Txt, rebuilt);

    // A fabric short of a layer is refused before any text changes.
    placed->ID_Txt = QStringLiteral("stale");
    m.fabric(1)->Layers->Retirer_De_Liste_Layers_Tissu(1, &err);
    ASSERT_EQ(err, 0);
    KivTest::expectThrow<FatalError>([&] { m.drawing().Ajuster_Speciaux_Polys_Dans_Document(); }, "Unexpected error.");
    EXPECT_EQ(placed->ID_Txt, QStringLiteral("stale"));

    MarkerFixture empty{};
    empty.drawing().Layers.clearContents();
    KivTest::expectThrow<FatalError>([&] { empty.drawing().Ajuster_Speciaux_Polys_Dans_Document(); },
                                     "Unexpected error.");
}
