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
#include "Laybook/marker/pieces/BlockingObject.h"
#include "Laybook/marker/pieces/PieceGrandeurObject.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/settings/ScaleObject.h"
#include "Laybook/marker/settings/LinkedBlockObject.h"
#include "Laybook/marker/styles/MarkSensVetement.h"
#include "Laybook/marker/styles/StyleObject.h"
#include "Laybook/marker/styles/TableBundleLayerObject.h"
#include "tests/Laybook/LaybookTestSupport.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/Laybook/marker/file/MarkerFileFixtures.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

#include <QDataStream>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

using namespace KivSystem;
using namespace LaybookTest;

namespace {

// Style and layer count from 1 here, list and size from 0. quantity(d, 1, 0, 0, 1) reads style 0,
// list 0, size 0, layer 0 of the tables.
short quantity(CDbMarkerDrawing& d, short style, short list, short size, short layer)
{
    return d.Avoir_Style(short(style - 1))->Get_Qte_BreakDown_Grandeur_Layer(list, size, short(layer - 1));
}

// The reader's repair step; what it threw, empty when nothing.
std::string repairs(CDbMarkerDrawing& drawing, short version)
{
    // An empty result means the repairs ran to their end. Only exceptions derived from
    // std::exception are turned into text; others would leave the helper.
    try {
        CMarkerDirectReader::repairAfterReading(drawing, version);
    } catch (std::exception const& e) {
        return e.what();
    }
    return std::string();
}

// The text the reader throws when a repair reports an error code. The tests compare against it to
// tell a refused read from a finished one.
char const kReadFailure[] = "Unexpected error:Can not read disk file!";

} // namespace

TEST(OldFileRepairs, QuantitiesOfEveryLayerAreGatheredIntoTheFirst)
{
    // perLayer holds the quantities before the gathering, first their sum afterwards. multi is
    // expected as soon as a layer past the first holds something, so {0, 0, 2} gives true although
    // there is nothing to add up.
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
        // Size M is the control: it holds 1 on the first layer and must still read 1, so sums of
        // one size may not leak into the next.
        m.addStyle("S", {{36, "S", row.perLayer}, {38, "M", {1, 0, 0}}});
        CDbPieceObject* piece = m.addPiece(1, 1, 10, 4);
        for (short layer = 1; layer <= 3; ++layer) {
            piece->Set_Qte_Piece_Grandeur_Layer(1, false, layer, row.perLayer[layer - 1]);
            // The other side of the piece gets 2, 4 and 6 in each row, which explains the constant
            // 12 expected below, whatever the row orders.
            piece->Set_Qte_Piece_Grandeur_Layer(1, true, layer, short(2 * layer));
        }
        short err = -1;
        // Both outputs start with values that would fail the checks, so a method that leaves one
        // unwritten is noticed.
        bool multi = !row.multi;
        m.drawing().Accumulation_Des_Quantites_Dans_Premier_Layer(&err, &multi);
        EXPECT_EQ(err, 0);
        EXPECT_EQ(multi, row.multi);
        // In the last row 30000 + 2000 + 1000 is 33000, past the 32767 a short can hold; the style
        // and the piece must both stop at that limit.
        EXPECT_EQ(quantity(m.drawing(), 1, 0, 0, 1), row.first);
        EXPECT_EQ(quantity(m.drawing(), 1, 0, 1, 1), 1);
        EXPECT_EQ(piece->Get_Qte_Piece_Grandeur_Layer(1, false, 1), row.first);
        EXPECT_EQ(piece->Get_Qte_Piece_Grandeur_Layer(1, true, 1), 12);
        // Gathering empties the later layers but does not remove them: they can still be read and
        // give 0. Removing them is the work of Nettoyer_Layers_Excedants.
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
    // multi goes in as true and must come out true, so the error path may not report a drawing
    // without surplus quantities.
    bool multi = true;
    m.drawing().Accumulation_Des_Quantites_Dans_Premier_Layer(&err, &multi);
    EXPECT_EQ(err, 3054);
    EXPECT_TRUE(multi);
}

TEST(OldFileRepairs, SurplusLayersLeaveEveryTable)
{
    MarkerFixture m{true, true, true};
    // The quantities are not gathered first here. The style must end with 1 on its first layer,
    // not 1 + 2 + 3 = 6: the clean-up discards what the surplus layers hold, so in a repair the
    // gathering has to run before it.
    m.addStyle("S", {{36, "S", {1, 2, 3}}});
    CDbPieceObject* piece = m.addPiece(1, 1, 10, 4);
    piece->Set_Qte_Piece_Grandeur_Layer(1, true, 1, 5);
    // Layer n gets n values equal to n: {1}, {2, 2}, {3, 3, 3}. Finding {1} at the end proves that
    // the first entry survived, not merely that one entry is left.
    for (short layer = 1; layer <= 3; ++layer)
        orientations(m, 1, 1, 0, layer, std::vector<short>(size_t(layer), short(layer)));

    short err = -1;
    // One call has to shorten the drawing's layers, the fabric's layers, the style's breakdowns,
    // the piece's quantities and the orientation entries alike; a table left longer would no
    // longer match the layer count.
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
    // Each value tells where it came from: 10 * size + layer gives 1, 2, 3 for the first size and
    // 11, 12, 13 for the second.
    for (short size : {0, 1})
        for (short layer = 1; layer <= 3; ++layer)
            orientations(m, 1, 1, size, layer, {short(10 * size + layer)});

    // The layer number counts from 1, so 2 removes the middle entry of each size. The first size
    // keeps 1 and 3, the second 11 and 13.
    Retirer_Un_Layer_Dans_Le_Sens_Tissu(&m.drawing(), 2);
    for (short size : {0, 1}) {
        QVector<CDbSensVetementObject*> const& left
            = m.fabric(1)->Sens_Styles->Styles.at(0)->Grandeurs.at(size)->Layers;
        ASSERT_EQ(left.size(), 2);
        // The entries behind the removed one move up.
        EXPECT_EQ(left.at(0)->Valeurs, QVector<short>({short(10 * size + 1)}));
        EXPECT_EQ(left.at(1)->Valeurs, QVector<short>({short(10 * size + 3)}));
    }
    // As layers count from 1, 0 is out of range and must raise an error instead of removing an
    // entry.
    KivTest::expectThrow<FatalError>([&] { Retirer_Un_Layer_Dans_Le_Sens_Tissu(&m.drawing(), 0); }, "Invalid index.");

    // A fabric that is not one-way is left alone, whatever its table holds.
    m.fabric(1)->Sens_Unique = false;
    // The same 0 that was refused above now passes without an error: the index is not looked at
    // for such a fabric. The valid 1 that follows removes nothing either, so two entries remain.
    Retirer_Un_Layer_Dans_Le_Sens_Tissu(&m.drawing(), 0);
    Retirer_Un_Layer_Dans_Le_Sens_Tissu(&m.drawing(), 1);
    EXPECT_EQ(m.fabric(1)->Sens_Styles->Styles.at(0)->Grandeurs.at(0)->Layers.size(), 2);
}

TEST(OldFileRepairs, OrientationTablesAreDropped)
{
    MarkerFixture m{true, true};
    m.addStyle("S", {{36, "S", {1, 1}}});
    orientations(m, 1, 1, 0, 1, {1});
    // The table and the one-way flag have to go together, since a fabric still marked one-way
    // would have no orientations to answer with.
    m.drawing().Eliminer_Les_Sens_Tissus_Du_Document();
    EXPECT_EQ(m.fabric(1)->Sens_Styles, nullptr);
    EXPECT_FALSE(m.fabric(1)->Sens_Unique);
}

// A file below version 250 with quantities on three layers; the reader's repairs run
// to their end, the fabric size update at version 300 and below included.
TEST(OldFileRepairs, TheReaderRepairsFilesBelow250)
{
    // layers is the layer count expected after the repairs, first the quantity and garment total
    // of the first layer, tablesKept whether the orientation table is still there.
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
        {"300 is not repaired either", 300, {1, 2, 3}, 3, 1, true},
    };
    // Among the rows below 250 the orientation table is lost where a later layer held a quantity:
    // {1, 0, 2} becomes 3 and drops it, {3, 0, 0} stays 3 and keeps it. From 250 on, the first
    // layer keeps its own 1 and all three layers remain.
    for (Row const& row : rows) {
        SCOPED_TRACE(row.what);
        MarkerFixture m{true, true, true};
        m.addStyle("S", {{36, "S", row.perLayer}});
        CDbPieceObject* piece = m.addPiece(1, 1, 10, 4);
        // The piece gets the same quantities per layer as the style, so one expected value serves
        // for both.
        for (short layer = 1; layer <= 3; ++layer)
            piece->Set_Qte_Piece_Grandeur_Layer(1, true, layer, row.perLayer[layer - 1]);
        orientations(m, 1, 1, 0, 1, {1});
        EXPECT_EQ(repairs(m.drawing(), row.version), "");
        EXPECT_EQ(m.drawing().Get_Nb_Layers(), row.layers);
        // The fabric's garment total must agree with the gathered quantity: 1 + 2 + 3 gives 6 at
        // version 199, while an unrepaired file shows the 1 of its first layer.
        EXPECT_EQ(m.layer(1, 1)->Total_Vetements, row.first);
        EXPECT_EQ(m.fabric(1)->Layers->size(), row.layers);
        EXPECT_EQ(m.drawing().Avoir_Style(0)->Get_Nb_Layers_L_BreakDowns(0, 0), row.layers);
        EXPECT_EQ(quantity(m.drawing(), 1, 0, 0, 1), row.first);
        EXPECT_EQ(piece->Get_Qte_Piece_Grandeur_Layer(1, true, 1), row.first);
        EXPECT_EQ(m.fabric(1)->Sens_Styles != nullptr, row.tablesKept);
    }
}

TEST(OldFileRepairs, BelowVersion200TheBreakdownListsAreAssignedTheirFabrics)
{
    // The two versions lie on either side of the limit: 199 must have its list assigned, 200 must
    // be left as it was read.
    for (short version : {short(199), short(200)}) {
        MarkerFixture m{};
        m.addStyle("S", {{36, "S", {1}}});
        m.addPiece(1, 1, 10, 4);
        // 7 is a marker value: it turns into 1 if the assignment ran and is still 7 if it did not.
        m.drawing().Avoir_Style(0)->Set_Index_Tissu_L_BreakDowns(0, 7);
        // Only the read failure is ruled out. Another message would be accepted, as the unassigned
        // 7 is left in place for version 200 on purpose.
        EXPECT_NE(repairs(m.drawing(), version), kReadFailure);
        EXPECT_EQ(m.drawing().Avoir_Style(0)->Get_Index_Tissu_L_BreakDowns(0), version < 200 ? 1 : 7) << version;
    }
}

namespace {

// One layer, one piece per garment of quantity 1; polygons placed alone, each with its
// letter and number.
struct OldBundles
{
    // Two sizes and two pieces let the tests vary one at a time, as bundles are given out per size
    // and the place of a polygon depends on its piece. Three garments per size leave room for
    // bundles A, B and C.
    OldBundles()
    {
        m.addStyle("S", {{36, "S", {3}}, {38, "M", {3}}});
        piece = m.addPiece(1, 1, 10, 4);
        other = m.addPiece(1, 1, 5, 4);
    }
    // The number goes in as given, old layer code included. Pass split 0 or 1 for the two parts of
    // a cut piece; -1 is for a polygon that is not such a part. The order of the calls matters to
    // tests that look for the first match.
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
        // Starting from -1 makes a correction that never reports count as a failure.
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
    // The thousands of a number are its old layer band: 2003 is in band 2, 1500 in band 1. 999
    // lies below the bands, 6003 and 7003 above them, so these three must keep letter and number.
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
    // This part hangs on the polygon numbered 999, which is not corrected itself. The correction
    // must therefore look at attached polygons in their own right and not stop at the first of a
    // group.
    CDbPolygone* attached = attachSecondPart(b.m, 1, c999, b.piece, 1, Placement{});
    attached->Bundle_Lettre = 'C';
    attached->No_Bundle = 3001;
    // A text that cannot be a real result shows whether the identification is rebuilt along with
    // the bundle, since it would otherwise still name the old one.
    c2003->ID_Txt = QStringLiteral("stale");

    EXPECT_EQ(b.correct(), 0);
    // Bands are handled in rising order and each size hands out its own letters. In size 1, band 2
    // takes A for old letter C and B for old letter E, and band 3 then finds C free for the
    // attached part. In size 2, band 1 takes A and band 5 gets B.
    EXPECT_EQ(bundle(d1500), std::make_pair('A', short(1)));
    EXPECT_EQ(bundle(c2003), std::make_pair('A', short(1)));
    EXPECT_EQ(bundle(c2001), std::make_pair('A', short(1)));
    EXPECT_EQ(bundle(e2002), std::make_pair('B', short(1)));
    EXPECT_EQ(bundle(attached), std::make_pair('C', short(1)));
    EXPECT_EQ(bundle(f5003), std::make_pair('B', short(1)));
    EXPECT_EQ(bundle(c999), std::make_pair('C', short(999)));
    EXPECT_EQ(bundle(c7003), std::make_pair('C', short(7003)));
    EXPECT_EQ(bundle(c6003), std::make_pair('C', short(6003)));
    // The rebuilt text must carry the new letter, so it has to be made after the bundle is
    // changed.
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
    // The letters expected below rest on A being taken; without the reservation the first part
    // would get A 1 and the test would prove nothing about skipping it.
    ASSERT_EQ(taken, 1);
    // This is the part the search starts from. Its other part must match in piece, size, side and
    // old bundle but carry the other part number, 0 against 1.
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
    // Both parts are one garment piece, so they must share the new bundle; correcting the second
    // by itself would give it the next free letter.
    EXPECT_EQ(bundle(second), bundle(first));
    // The later one is corrected in its own right: size and letter of the first.
    EXPECT_EQ(bundle(later), std::make_pair('C', short(1)));
    // These three are of the second size, where nothing is reserved, so they start at A. They
    // differ from one another in piece or side and can share that bundle.
    for (CDbPolygone* p : {otherPiece, otherSide, samePart})
        EXPECT_EQ(bundle(p), std::make_pair('A', short(1)));
}

TEST(OldFileRepairs, ABundleOfAPieceThatIsNotThereStopsTheCorrection)
{
    OldBundles b;
    CDbPolygone* lost = b.place(b.piece, 1, 'C', 2003);
    // Only two pieces exist, so index 9 finds none. The correction must report it; the code itself
    // is not pinned down, just that it is not 0.
    lost->Index_Piece = 9;
    EXPECT_NE(b.correct(), 0);
}

TEST(OldFileRepairs, BreakdownListsOfFabricsWithoutTheStyleAreDropped)
{
    MarkerFixture m({true}, 2);
    // Both styles start with one breakdown list for fabric 1 and one for fabric 2. The pieces
    // added next decide which lists are still needed.
    short const s1 = m.addStyle("S1", {{36, "S", {1}}}, {1, 2});
    short const s2 = m.addStyle("S2", {{36, "S", {1}}}, {1, 2});
    m.addPiece(1, s1, 10, 4);
    m.addPiece(1, s2, 10, 4);
    m.addPiece(2, s2, 10, 4);
    // S1 has no piece on fabric 2, so its second list goes and one remains. S2 has pieces on both
    // fabrics and keeps two, in their old order.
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
    // The text is not spelled out here: it is kept and compared with what Eval_ID_Poly gives for
    // the same polygon, so the test holds even if the format of the text changes.
    QString const rebuilt = placed->ID_Txt;
    EXPECT_NE(rebuilt, QStringLiteral("stale"));
    short err = 0;
    placed->Eval_ID_Poly(&m.drawing(), m.fabric(1), false, &err);
    EXPECT_EQ(placed->ID_Txt, rebuilt);

    // A fabric short of a layer is refused before any text changes.
    placed->ID_Txt = QStringLiteral("stale");
    // The drawing still has two layers while the fabric is down to one. The rebuild relies on both
    // counts being equal and must raise an error when they are not.
    m.fabric(1)->Layers->Retirer_De_Liste_Layers_Tissu(1, &err);
    ASSERT_EQ(err, 0);
    KivTest::expectThrow<FatalError>([&] { m.drawing().Ajuster_Speciaux_Polys_Dans_Document(); }, "Unexpected error.");
    EXPECT_EQ(placed->ID_Txt, QStringLiteral("stale"));

    // A drawing without layers is refused with the same error as a fabric that does not match.
    MarkerFixture empty{};
    empty.drawing().Layers.clearContents();
    KivTest::expectThrow<FatalError>([&] { empty.drawing().Ajuster_Speciaux_Polys_Dans_Document(); },
                                     "Unexpected error.");
}

namespace {

// The three values the indexer writes into a blocking, put together so that one comparison checks
// them all and a failure prints them all.
struct Triple
{
    short index;
    short kind;
    short placement;
    bool operator==(Triple const& o) const { return index == o.index && kind == o.kind && placement == o.placement; }
};

std::ostream& operator<<(std::ostream& out, Triple const& t)
{
    return out << "(" << t.index << ", " << t.kind << ", " << t.placement << ")";
}

Triple triple(CDbBlockingObject const& b)
{
    return {b.Index_Block, b.Relation, b.Code_Placement};
}

// Only the first margin is set, the other three stay 0. The default of 1.0 is the same as for the
// polygon overload below, so a piece and a polygon blocked by default have matching margins.
void block(CDbPieceObject* piece, double margin = 1.0)
{
    piece->Mettre_Piece_En_Blocking(false, 0, true, margin, 0.0, 0.0, 0.0);
}

// Fills the fields directly and leaves index, relation and placement code alone; these must come
// from the indexer.
void block(CDbPolygone* polygon, double margin = 1.0)
{
    polygon->Blocking.Uniforme = true;
    polygon->Blocking.Marge_1 = margin;
}

short indexDrawing(CDbMarkerDrawing& drawing)
{
    short err = -1;
    drawing.Indexer_Les_Blocking_Des_Pieces_Groupes_Polys(&err);
    return err;
}

// The index a fresh search over the whole drawing hands out next.
short nextFree(CDbMarkerDrawing& drawing)
{
    // The search reports through both outputs, so both start at -1. The code is checked here, and
    // callers compare the index alone.
    short code = -1;
    short index = -1;
    drawing.Retourne_Index_Block_Document_Disponible(&code, &index);
    EXPECT_EQ(code, 0);
    return index;
}

// Follows the chain from its first group to the null end, in chain order; a null start gives an
// empty list.
std::vector<CDbGrPolysObject*> chain(CDbGrPolysObject* first)
{
    std::vector<CDbGrPolysObject*> groups;
    for (CDbGrPolysObject* g = first; g != nullptr; g = g->Suivant)
        groups.push_back(g);
    return groups;
}

} // namespace

TEST(OldFileRepairs, BlockedPiecesGetIndexesPastTheHeldOnes)
{
    MarkerFixture m{};
    m.addStyle("S", {{36, "S", {1}}});
    // Chain order is by decreasing area.
    CDbPieceObject* a = m.addPiece(1, 1, 40, 4);
    CDbPieceObject* linked = m.addPiece(1, 1, 30, 4);
    CDbPieceObject* b = m.addPiece(1, 1, 20, 4);
    CDbPieceObject* loose = m.addPiece(1, 1, 15, 4);
    CDbPieceObject* c = m.addPiece(1, 1, 10, 4);
    // Only these three are blocked. The linked piece is not, yet it holds a block number through
    // its record, and the loose piece has neither.
    for (CDbPieceObject* p : {a, b, c})
        block(p);
    auto* record = new CDbLinkedBlockObject();
    // Block 2 is held by a piece that sits between a and b. Numbers already held must be skipped
    // wherever they are found, even though the indexer numbers other pieces.
    record->No_Block = 2;
    linked->Set_Linked_Block_Piece(record);

    EXPECT_EQ(indexDrawing(m.drawing()), 0);
    std::vector<std::pair<short, short>> got;
    for (CDbPieceObject* p : {a, b, c, loose}) {
        short err = 0;
        short relation = 0;
        short index = 0;
        p->Get_Index_Block_Et_Relation_Piece(&err, &relation, &index);
        got.emplace_back(index, relation);
    }
    // Pairs are index, then relation. a gets 1, b skips the held 2 and gets 3, c gets 4, and the
    // unblocked piece stays at 0, 0. The next free index is therefore 5.
    std::vector<std::pair<short, short>> const wanted = {{1, 3}, {3, 3}, {4, 3}, {0, 0}};
    EXPECT_EQ(got, wanted);
    EXPECT_EQ(nextFree(m.drawing()), 5);
}

TEST(OldFileRepairs, ABlockedGroupOfThreePolygonsBecomesThreeGroups)
{
    MarkerFixture m{};
    m.addStyle("S", {{36, "S", {3}}});
    CDbPieceObject* piece = m.addPiece(1, 1, 10, 4);
    Placement first;
    // Only the first polygon is marked selected, and the group is marked for plotting just below.
    // Both states must reach the groups split off later, or the user's selection would lose two
    // polygons.
    first.selected = true;
    Placement second;
    second.x = 20;
    Placement third;
    third.x = 40;
    CDbGrPolysObject* group
        = m.placeGroup(1, 1, {Chosen{piece, 1, first}, Chosen{piece, 1, second}, Chosen{piece, 1, third}});
    group->Ploting = true;
    std::vector<CDbPolygone*> polygons;
    for (CDbPolygone* p = group->Premier_Poly; p != nullptr; p = p->Poly_Suivant) {
        block(p);
        polygons.push_back(p);
    }
    // The fold is set on the third polygon alone, so after the split only its own group may be
    // marked folded.
    polygons[2]->Sur_Pli = true;
    // 5 is too short for a polygon placed at 40. The value must be brought up to date when the new
    // groups are put on the layer.
    m.layer(1, 1)->Longueur_Occupee = 5.0;

    EXPECT_EQ(indexDrawing(m.drawing()), 0);
    std::vector<CDbGrPolysObject*> const groups = chain(m.layer(1, 1)->Groupes_Places);
    ASSERT_EQ(groups.size(), 3u);
    // The old group is kept for the first polygon and two groups are added. Its area and rectangle
    // must shrink to that polygon, as they covered all three before.
    EXPECT_EQ(group->Premier_Poly, polygons[0]);
    EXPECT_EQ(polygons[0]->Poly_Suivant, nullptr);
    EXPECT_NEAR(group->Aire, polygons[0]->Aire, 1e-9);
    EXPECT_EQ(group->Rect_Englobant, polygons[0]->Rect_Englobant);
    for (int i : {1, 2}) {
        SCOPED_TRACE(i);
        // Groups are looked up by their polygon because their position in the chain is not part of
        // what is tested.
        auto found = std::find_if(groups.begin(), groups.end(),
                                  [&](CDbGrPolysObject* g) { return g->Premier_Poly == polygons[i]; });
        ASSERT_NE(found, groups.end());
        CDbGrPolysObject* alone = *found;
        EXPECT_EQ(polygons[i]->Poly_Suivant, nullptr);
        EXPECT_DOUBLE_EQ(alone->Aire, polygons[i]->Aire);
        EXPECT_EQ(alone->Rect_Englobant, polygons[i]->Rect_Englobant);
        // With one polygon left, the rectangle of the polygons and the enclosing one are the same
        // and both must follow that polygon.
        EXPECT_EQ(alone->Rect_Polys, polygons[i]->Rect_Englobant);
        EXPECT_TRUE(alone->Ploting);
        EXPECT_TRUE(alone->Get_Selection());
        EXPECT_EQ(alone->getWorkSection(), 1);
        EXPECT_EQ(alone->Plie, i == 2);
    }
    // The layer reaches the last new group again.
    EXPECT_GE(m.layer(1, 1)->Longueur_Occupee, polygons[2]->Rect_Englobant.Droite);

    // Each polygon is a block of its own.
    std::vector<short> indexes;
    // The piece itself is not blocked, so there is no block to share: each polygon gets placement
    // code 2 and an index of its own.
    for (CDbPolygone* p : polygons) {
        EXPECT_EQ(p->Blocking.Relation, 3);
        EXPECT_EQ(p->Blocking.Code_Placement, 2);
        indexes.push_back(p->Blocking.Index_Block);
    }
    // Sorted first, since the order in which the polygons are numbered is left open. What counts
    // is that 1, 2 and 3 are each used once.
    std::sort(indexes.begin(), indexes.end());
    EXPECT_EQ(indexes, std::vector<short>({1, 2, 3}));
}

TEST(OldFileRepairs, FusedGroupsAndBlockedPolygonsAreIndexed)
{
    MarkerFixture m{};
    m.addStyle("S", {{36, "S", {4}}});
    CDbPieceObject* blocked = m.addPiece(1, 1, 20, 4);
    CDbPieceObject* plain = m.addPiece(1, 1, 10, 4);
    block(blocked);
    // A fused group without a blocking of its own takes no index.
    CDbGrPolysObject* fusedBare = m.place(1, 1, plain, 1);
    fusedBare->Nouveau_Blocking_Fusion();
    CDbGrPolysObject* fused = m.place(1, 1, plain, 1);
    fused->Nouveau_Blocking_Fusion();
    // The margin is what sets this group apart from the bare one above: with it the fused group
    // has a blocking and takes an index.
    fused->Blocking.Marge_1 = 1.0;
    CDbPolygone* sameAsPiece = m.place(1, 1, blocked, 1)->Premier_Poly;
    block(sameAsPiece);
    // Same piece as the one before but a margin of 2.0 against the piece's 1.0, so it cannot share
    // the piece's block.
    CDbPolygone* otherMargin = m.place(1, 1, blocked, 1)->Premier_Poly;
    block(otherMargin, 2.0);
    CDbPolygone* ofPlainPiece = m.place(1, 1, plain, 1)->Premier_Poly;
    block(ofPlainPiece);
    // Its piece is blocked, but it carries no blocking of its own and must stay at zero: a blocked
    // piece does not block its polygons here.
    CDbPolygone* unblocked = m.place(1, 1, blocked, 1)->Premier_Poly;

    EXPECT_EQ(indexDrawing(m.drawing()), 0);
    // Pieces are numbered first and take 1, the fused group follows with 2, then come the
    // polygons. The one that matches its piece reuses 1 with placement code 3; the two that do not
    // match get 3 and 4 with code 2.
    EXPECT_EQ(triple(*blocked->Get_Valeur_Blocking_Piece()).index, 1);
    EXPECT_EQ(triple(fusedBare->Blocking), (Triple{0, 0, 0}));
    EXPECT_EQ(triple(fused->Blocking), (Triple{2, 3, 1}));
    EXPECT_EQ(triple(sameAsPiece->Blocking), (Triple{1, 3, 3}));
    EXPECT_EQ(triple(otherMargin->Blocking), (Triple{3, 3, 2}));
    EXPECT_EQ(triple(ofPlainPiece->Blocking), (Triple{4, 3, 2}));
    EXPECT_EQ(triple(unblocked->Blocking), (Triple{0, 0, 0}));
    // Sharing index 1 uses up no number, so four indexes are held and 5 comes next.
    EXPECT_EQ(nextFree(m.drawing()), 5);
}

TEST(OldFileRepairs, IndexingNeedsLayersAndThePiecesOfItsPolygons)
{
    MarkerFixture empty{};
    // A drawing without layers gives the same error code as the gathering of quantities does.
    empty.drawing().Layers.clearContents();
    EXPECT_EQ(indexDrawing(empty.drawing()), 3054);

    MarkerFixture m{};
    m.addStyle("S", {{36, "S", {1}}});
    CDbPieceObject* piece = m.addPiece(1, 1, 10, 4);
    CDbPolygone* lost = m.place(1, 1, piece, 1)->Premier_Poly;
    // The polygon has to be blocked for this: its margins are compared with those of its piece,
    // and index 7 leads to no piece.
    block(lost);
    lost->Index_Piece = 7;
    EXPECT_NE(indexDrawing(m.drawing()), 0);
}

// The reader indexes blocks up to version 350, and an error of the indexer fails the read.
TEST(OldFileRepairs, TheReaderIndexesBlocksUpTo350)
{
    // 350 and 351 stand on either side of the limit. Above it the block of the piece must keep
    // index and relation 0, as it was before the repairs.
    struct Row
    {
        short version;
        bool indexed;
    } const rows[] = {{301, true}, {320, true}, {350, true}, {351, false}, {5000, false}};
    for (Row const& row : rows) {
        SCOPED_TRACE(row.version);
        MarkerFixture m{};
        m.addStyle("S", {{36, "S", {1}}});
        CDbPieceObject* piece = m.addPiece(1, 1, 10, 4);
        block(piece);
        EXPECT_EQ(repairs(m.drawing(), row.version), "");
        EXPECT_EQ(piece->Get_Valeur_Blocking_Piece()->Index_Block, row.indexed ? 1 : 0);
        EXPECT_EQ(piece->Get_Valeur_Blocking_Piece()->Relation, row.indexed ? 3 : 0);

        // The second run uses the same drawing with a polygon whose piece cannot be found. Up to
        // 350 the indexer's error becomes the read failure; above that the indexer does not run,
        // so the same drawing passes.
        CDbPolygone* lost = m.place(1, 1, piece, 1)->Premier_Poly;
        block(lost);
        lost->Index_Piece = 7;
        EXPECT_EQ(repairs(m.drawing(), row.version), row.indexed ? kReadFailure : "");
    }
}

TEST(OldFileRepairs, EmptyFilesFrom301To350AreReadWhole)
{
    // The codec is set before anything is read and dropped again at the end, so that later tests
    // do not run with it.
    useLatin1CompatCodec();
    // The versions stand at both ends of the range and on either side of 309 and 350, where a
    // wrong step in the layout would shift the rest of the body.
    for (short version : {short(301), short(309), short(310), short(350), short(351)}) {
        SCOPED_TRACE(version);
        CMarkerDirectReader reader;
        std::unique_ptr<CDbMarkerDrawing> drawing;
        // The reader hands the drawing over to the caller. A null result means the body could not
        // be read, which is why it is checked before anything else.
        ASSERT_NO_THROW(drawing = reader.readBody(MarkerFileTest::oldFileBody(version)));
        ASSERT_NE(drawing, nullptr);
        EXPECT_EQ(drawing->getVersionDocument(), version);
        ASSERT_EQ(drawing->Get_Nb_Layers(), 1);
        EXPECT_EQ(drawing->Layers.at(0)->Nom, QStringLiteral("L1"));
        EXPECT_EQ(drawing->Get_Nb_Tissus(), 0);
    }
    forgetCompatCodec();
}

// Whole files of 300 and 199 holding one style of one size and one fabric are read to
// their end, and the repairs leave the fabric's layer with the garments the style
// orders for it. At 199 the five layers of the time are gathered into the first, and
// the style's one list serves fabric 1 only when that fabric holds a piece of the style:
// beside a fabric without pieces the list goes and nothing is ordered.
TEST(OldFileRepairs, OldFilesWithAStyleAndAFabricAreReadWhole)
{
    useLatin1CompatCodec();
    // lists is the number of breakdown lists left to the style, garments the total on the fabric's
    // one layer. Version 300 keeps its list without a piece, since lists are not cleaned there. At
    // 199 the piece decides: with it 1 + 2 gives 3, without it both values are 0.
    struct Row
    {
        short version;
        std::vector<short> perLayer;
        bool piece;
        short lists;
        short garments;
    } const rows[] = {
        {300, {3}, false, 1, 3},
        {199, {1, 2, 0, 0, 0}, true, 1, 3},
        {199, {1, 2, 0, 0, 0}, false, 0, 0},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(std::to_string(row.version) + (row.piece ? " with a piece" : ""));
        CDbScaleObject scale;
        scale.Mode = 0;
        MarkerFileTest::OldFabric fabric{row.version};
        if (row.piece) {
            // One size, and before 270 three shorts the reader passes over; the piece
            // holds quantities for every layer of the time.
            fabric.pieceCount = 1;
            fabric.pieces = fromHexText("0001 0000 0000 0000") + MarkerFileTest::oldPieceRecord(
                row.version, fromHexText("43480000"), short(row.perLayer.size()));
        }
        QByteArray const body = MarkerFileTest::oldFileBody(
            row.version, MarkerFileTest::oldStyleRecord(row.version, row.perLayer), 1, fabric.bytes(scale), 1);
        CMarkerDirectReader reader;
        std::unique_ptr<CDbMarkerDrawing> drawing;
        ASSERT_NO_THROW(drawing = reader.readBody(body));
        ASSERT_NE(drawing, nullptr);
        ASSERT_EQ(drawing->Get_Nb_Layers(), 1);
        ASSERT_EQ(drawing->Get_Nb_Tissus(), 1);
        ASSERT_EQ(drawing->Get_Styles()->size(), 1);
        EXPECT_EQ(drawing->Avoir_Tissu(0)->Get_Nom(), QStringLiteral("F1"));
        EXPECT_EQ(drawing->Avoir_Tissu(0)->Premiere_Piece != nullptr, row.piece);
        CDbStyleObject* const style = drawing->Avoir_Style(0);
        ASSERT_EQ(style->Get_Nb_LGL(), row.lists);
        // Without a list there is no entry 0 to read, so the details are checked only where one is
        // expected.
        if (row.lists > 0) {
            EXPECT_EQ(style->Get_Index_Tissu_L_BreakDowns(0), 1);
            // All indexes count from 0 here: first list, first size, first layer. The 3 is read
            // directly at version 300 and gathered from 1 + 2 at 199.
            EXPECT_EQ(style->Get_Qte_BreakDown_Grandeur_Layer(0, 0, 0), 3);
        }
        ASSERT_EQ(drawing->Avoir_Tissu(0)->Layers->size(), 1);
        EXPECT_EQ(drawing->Avoir_Tissu(0)->Layers->at(0)->Total_Vetements, row.garments);
        // The last byte belongs to the file: without it the print record is cut short.
        EXPECT_EQ(reader.readBody(body.left(body.size() - 1)), nullptr);
    }
    forgetCompatCodec();
}
