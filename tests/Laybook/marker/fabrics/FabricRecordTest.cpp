// A fabric: its creation and destruction, its name, the fabric-wide permissions read
// from the marker settings, its notch conversion table, and its chain of pieces kept
// in decreasing area with the lookups over it, walked or read from an open index.

#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/fabrics/IndexPiecesTissu.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/MarquesRepriseObject.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/objects/LineObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/pieces/CutDownObject.h"
#include "Laybook/marker/pieces/PieceGrandeurObject.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "Laybook/marker/styles/StyleObject.h"
#include "Laybook/pattern/notches/Notch.h"
#include "tests/Laybook/LaybookTestSupport.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

using namespace KivSystem;
using LaybookTest::Reading;
using LaybookTest::recordBytes;

namespace {

// Routes the release through Detruire_Tissus, so each test that holds a RecordFabricPtr also
// exercises the real destruction. unique_ptr doesn't call its deleter on a null pointer, so a
// creation that returned null does not reach Detruire_Tissus, which raises an assertion on null.
struct RecordFabricDeleter
{
    void operator()(CDbTissusObject* fabric) const
    {
        short error = 0;
        // The error code is dropped because a deleter has no way to hand it back;
        // DestroyingFreesWhatItOwns checks it with a direct call.
        Detruire_Tissus(fabric, &error);
    }
};
using RecordFabricPtr = std::unique_ptr<CDbTissusObject, RecordFabricDeleter>;

// The error starts at -1, so the check for 0 also proves that the creation wrote it. The check is
// an EXPECT because a fatal ASSERT can't be used in a function that returns a value.
RecordFabricPtr newFabric(short layers = 2)
{
    short error = -1;
    RecordFabricPtr fabric(Nouveau_Tissus(layers, false, &error));
    EXPECT_EQ(error, 0);
    return fabric;
}

// A marker piece whose single size record has the given area; the style number tags it.
CDbPieceObject* pieceOfArea(double area, short style)
{
    // The caller gets a raw pointer and must either insert the piece into a fabric, which then
    // destroys it, or hold it in a unique_ptr as the tests do for pieces that stay outside a
    // chain.
    auto* piece = new CDbPieceObject(false);
    CDbPieceGrandeurObject* size = Nouveau_Piece_Grandeur(1);
    size->Aire = area;
    // Size number 1 matters to the cut-down test, which looks this record up next to a second size
    // numbered 3.
    size->No_Grandeur = 1;
    piece->Get_Liste_De_Grandeurs_Piece() << size;
    piece->Set_No_Style_Piece(style);
    return piece;
}

// Walks the real links from Premiere_Piece, so the result shows the order of the chain itself and
// not what an open index would answer.
std::vector<short> chainStyles(CDbTissusObject const& fabric)
{
    std::vector<short> styles;
    for (CDbPieceObject* piece = fabric.Premiere_Piece; piece != nullptr; piece = piece->Get_Piece_Suivante())
        styles.push_back(piece->Get_No_Style_Piece());
    return styles;
}

// Pieces added by area, one per (area, style) pair.
RecordFabricPtr fabricWithPieces(std::vector<std::pair<double, short>> const& pieces)
{
    RecordFabricPtr fabric = newFabric();
    // The order of the pairs matters only between equal areas, as the insertion sorts the rest.
    // The position is ignored here; InsertionKeepsDecreasingAreasWithEqualsAfterEquals checks it.
    for (auto const& [area, style] : pieces) {
        short position = 0;
        short error = -1;
        Ajoute_Une_Piece_Dans_Tissus_Selon_Aire(fabric.get(), pieceOfArea(area, style), &position, &error);
        EXPECT_EQ(error, 0);
    }
    return fabric;
}

// The marker settings are one shared instance, so a value set by one test would still be there for
// the next. Tests that change them use this fixture, whose TearDown resets the instance even after
// a failed assertion.
class FabricSettings : public ::testing::Test
{
protected:
    void TearDown() override { CDbMarkerShareGlobales::Reset_Instance(); }
};

} // namespace

TEST_F(FabricSettings, NewFabricHasItsLayersEmptyTablesAndGapsOnlyWithSpacing)
{
    // Set before the fabrics are created, and to a value other than 0, so that the flag alone
    // decides the gap: 0.25 with spacing, 0 without. 0.25 is exact in both float and double, which
    // makes the exact comparisons below valid.
    CDbMarkerShareGlobales::instance()->setTissuSpacing(0.25f);
    for (bool withSpacing : {false, true}) {
        SCOPED_TRACE(withSpacing);
        short error = -1;
        RecordFabricPtr fabric(Nouveau_Tissus(3, withSpacing, &error));
        ASSERT_EQ(error, 0);
        ASSERT_NE(fabric, nullptr);
        ASSERT_NE(fabric->Layers, nullptr);
        ASSERT_EQ(fabric->Layers->size(), 3);
        for (CDbLayerTissuObject* layer : *fabric->Layers)
            EXPECT_NE(layer, nullptr);
        // Guards against one layer object being put in several slots, which the null checks above
        // would not notice.
        EXPECT_NE((*fabric->Layers)[0], (*fabric->Layers)[1]);
        ASSERT_NE(fabric->Table_Conversion_Notches, nullptr);
        // The table object exists from the start, so whether a fabric converts notches has to be
        // asked of its contents and not by testing the pointer.
        EXPECT_FALSE(fabric->Existe_Conversion_Notches());
        EXPECT_TRUE(fabric->Table_Conversion_Notches->Notches.empty());
        EXPECT_NE(fabric->Lignes_Swatch_Horizontales, nullptr);
        EXPECT_NE(fabric->Lignes_Swatch_Verticales, nullptr);
        EXPECT_EQ(fabric->Sens_Styles, nullptr);
        EXPECT_EQ(fabric->Styles_Tissu, nullptr);
        EXPECT_EQ(fabric->Marques_Reprise, nullptr);
        // A fabric without pieces answers true here. The answer turns false once the chain has
        // pieces and true again when the last one is deleted, as the piece tests check.
        EXPECT_TRUE(fabric->Est_Tissu_Hybride());
        EXPECT_EQ(fabric->Scale.Mode, 1);
        EXPECT_FALSE(fabric->Scale.Est_En_Scale());
        EXPECT_EQ(fabric->Mode_Pli, 0);
        EXPECT_TRUE(fabric->Get_Nom().isEmpty());
        EXPECT_EQ(fabric->Get_Gap_En_X_Dans_Tissu(), withSpacing ? 0.25 : 0.0);
        EXPECT_EQ(fabric->Get_Gap_En_Y_Dans_Tissu(), withSpacing ? 0.25 : 0.0);
    }
    // The limit lies between -1 and 0: a negative layer count gives no fabric and error 3002,
    // while 0 is accepted and gives a fabric whose layer table is empty but present. The error
    // starts at 0 here so that 3002 must have been written by the call.
    short error = 0;
    EXPECT_EQ(Nouveau_Tissus(-1, true, &error), nullptr);
    EXPECT_EQ(error, 3002);
    RecordFabricPtr none(Nouveau_Tissus(0, false, &error));
    EXPECT_EQ(error, 0);
    EXPECT_TRUE(none->Layers->isEmpty());
}

// The sanitised build reports anything freed twice or left behind.
TEST(Fabric, DestroyingFreesWhatItOwns)
{
    short error = -1;
    // A raw pointer is used because the test destroys the fabric itself to read the error code; a
    // RecordFabricPtr would destroy it a second time.
    CDbTissusObject* fabric = Nouveau_Tissus(2, false, &error);
    short position = 0;
    Ajoute_Une_Piece_Dans_Tissus_Selon_Aire(fabric, pieceOfArea(3.0, 1), &position, &error);
    Ajoute_Une_Piece_Dans_Tissus_Selon_Aire(fabric, pieceOfArea(2.0, 1), &position, &error);
    // Assigned directly and not deleted by the test: the fabric owns it from here, like its two
    // pieces and its notch table.
    fabric->Marques_Reprise = new CDbMarquesRepriseObject(10.0, 35.0);
    fabric->Table_Conversion_Notches->Remplis_Avec_5_Notches_Par_Defaut();
    error = -1;
    Detruire_Tissus(fabric, &error);
    EXPECT_EQ(error, 0);

    // A null fabric raises an assertion instead of filling the error code, unlike the insertion
    // and lookup functions, which report null through their error argument.
    KivTest::expectThrow<AssertionError>(
        [] {
            short e = 0;
            Detruire_Tissus(nullptr, &e);
        },
        "Invalid Operation");
}

TEST(Fabric, NamesLoseCharactersThatCannotBePrinted)
{
    RecordFabricPtr fabric = newFabric();
    // The tab, the line feed and the carriage return are dropped but the inner space stays, so the
    // result is "Denim 12" and not "Denim12".
    fabric->setTissusName(QStringLiteral("\tDenim\n 12\r"));
    EXPECT_EQ(fabric->Get_Nom(), QStringLiteral("Denim 12"));
    fabric->setTissusName(QStringLiteral("Toile"));
    EXPECT_EQ(fabric->Get_Nom(), QStringLiteral("Toile"));
    // The description is stored as given, leading tab included; only the name is filtered.
    fabric->setTissusDescription(QStringLiteral("\tas typed"));
    EXPECT_EQ(fabric->Get_Description(), QStringLiteral("\tas typed"));
}

TEST_F(FabricSettings, PermissionsFollowTheSettingsAndTheOneWayFlag)
{
    // The fields up to oneWay are what the row sets; the last four are the answers expected from
    // the fabric.
    struct Row
    {
        char const* label;
        bool rotationOn;
        bool fineOn;
        double fineMax;
        double fineStep;
        bool symX;
        bool symY;
        bool oneWay;
        short rotation;
        double fine;
        bool allowX;
        bool allowY;
    };
    // The one-way flag cancels the rotation and both symmetries but leaves the fine rotation at
    // 5.0. The fine rotation needs its switch on and both its maximum and its step above 0,
    // otherwise it is 0. The step of 1e-9 shows that the comparison with 0 has no tolerance: the
    // full maximum of 3.0 is still allowed.
    const Row rows[] = {
        {"all on", true, true, 5.0, 0.5, true, true, false, 90, 5.0, true, true},
        {"one-way", true, true, 5.0, 0.5, true, true, true, 0, 5.0, false, false},
        {"all off", false, false, 5.0, 0.5, false, false, false, 0, 0.0, false, false},
        {"fine step 0", true, true, 5.0, 0.0, true, false, false, 90, 0.0, true, false},
        {"fine maximum 0", true, true, 0.0, 0.5, false, true, false, 90, 0.0, false, true},
        {"negative fine maximum", true, true, -2.0, 0.5, false, true, false, 90, 0.0, false, true},
        {"fine step just above 0", true, true, 3.0, 1e-9, false, false, false, 90, 3.0, false, false},
    };
    // One fabric serves all the rows, so the permissions must be worked out from the settings at
    // each call; values kept from creation or from an earlier row would fail.
    RecordFabricPtr fabric = newFabric();
    for (Row const& row : rows) {
        SCOPED_TRACE(row.label);
        CDbMarkerShareGlobales* settings = CDbMarkerShareGlobales::instance();
        settings->setGLMKRotationOn(row.rotationOn);
        settings->setGLMKRotationDegre(90);
        settings->setRotFineOn(row.fineOn);
        settings->setRotFineMax(row.fineMax);
        settings->setRotFinePas(row.fineStep);
        settings->setSymOnX(row.symX);
        settings->setSymOnY(row.symY);
        // The flag belongs to the fabric while the other inputs are global, and it is assigned in
        // each row so that the "one-way" row doesn't affect those after it.
        fabric->Sens_Unique = row.oneWay;
        EXPECT_EQ(fabric->Valeur_Rotation_Permise(), row.rotation);
        EXPECT_EQ(fabric->Valeur_Rotation_Fine_Permise(), row.fine);
        EXPECT_EQ(fabric->Symetrie_X_Permise(), row.allowX);
        EXPECT_EQ(fabric->Symetrie_Y_Permise(), row.allowY);
    }
}

TEST(Fabric, LeftCopyMirrorFollowsThePieceOrTheOneWayFlag)
{
    RecordFabricPtr fabric = fabricWithPieces({{4.0, 1}, {2.0, 1}});
    CDbPolygone polygon;
    // Index_Piece counts from 1 along the chain, so 2 is the piece of area 2.0, the one whose
    // Double_Sym_X is cleared below.
    polygon.Index_Piece = 2;
    short error = -1;
    EXPECT_TRUE(fabric->Le_Poly_Gauche_Symetrie_X(&polygon, &error));
    EXPECT_EQ(error, 0);
    fabric->Premiere_Piece->Get_Piece_Suivante()->Piece_Info->Double_Sym_X = false;
    EXPECT_FALSE(fabric->Le_Poly_Gauche_Symetrie_X(&polygon, &error));
    // The flag wins over the piece: the same polygon, whose piece still has Double_Sym_X cleared,
    // answers true again.
    fabric->Sens_Unique = true;
    EXPECT_TRUE(fabric->Le_Poly_Gauche_Symetrie_X(&polygon, &error));

    // The chain has two pieces, so 3 is just past its end. Sens_Unique is still set, which shows
    // that the flag does not hide a missing piece: the answer is false with 3007.
    polygon.Index_Piece = 3;
    EXPECT_FALSE(fabric->Le_Poly_Gauche_Symetrie_X(&polygon, &error));
    EXPECT_EQ(error, 3007);
    EXPECT_FALSE(fabric->Le_Poly_Gauche_Symetrie_X(nullptr, &error));
    EXPECT_EQ(error, 3023);
    EXPECT_FALSE(fabric->Poly_De_Grandeur_CutDown(nullptr, &error));
    EXPECT_EQ(error, 3023);
    EXPECT_FALSE(fabric->Poly_De_Grandeur_CutDown_Inseparable(nullptr, &error));
    EXPECT_EQ(error, 3023);
    // Without a cut-down partner the polygon is never inseparable.
    polygon.Index_Piece = 1;
    EXPECT_FALSE(fabric->Poly_De_Grandeur_CutDown_Inseparable(&polygon, &error));
    EXPECT_EQ(error, 0);
}

namespace {

// Starts from the five default notches and replaces the one at 3 with values that are easy to
// recognise, so the tests can tell a kept or copied entry from a default one. Five is also the
// count the reader accepts for a filled table.
t_Notch_Table_Conversion convertingTable()
{
    t_Notch_Table_Conversion table;
    table.Remplis_Avec_5_Notches_Par_Defaut();
    t_Notch notch;
    notch.Numero = 7;
    notch.Nom = QStringLiteral("V 3 mm");
    notch.Profondeur = 0.3f;
    notch.Largeur = 0.2f;
    notch.Est_Double = true;
    table.Set_Notch(3, notch);
    return table;
}

} // namespace

TEST(FabricNotches, TableIsReplacedByACopyAndEmptied)
{
    RecordFabricPtr fabric = newFabric();
    // The argument is a temporary that is gone at the end of this statement, so the reads below
    // only work if the fabric holds its own copy.
    fabric->Set_Liste_Notches_Converties(convertingTable());
    EXPECT_TRUE(fabric->Existe_Conversion_Notches());
    EXPECT_EQ(fabric->Table_Conversion_Notches->Get_Notch(3).Numero, 7);

    // Its own table given back.
    fabric->Set_Liste_Notches_Converties(*fabric->Table_Conversion_Notches);
    // Emptying the destination before copying would destroy the source here, as both are the same
    // table. The name is checked as well as the presence of a conversion.
    EXPECT_TRUE(fabric->Existe_Conversion_Notches());
    EXPECT_EQ(fabric->Table_Conversion_Notches->Get_Notch(3).Nom, QStringLiteral("V 3 mm"));

    fabric->Annule_Notches_Converties();
    EXPECT_FALSE(fabric->Existe_Conversion_Notches());
}

TEST(FabricNotches, WrittenReadIntoAnotherFabricAndSkipped)
{
    RecordFabricPtr written = newFabric();
    written->Set_Liste_Notches_Converties(convertingTable());
    // Writer and reader take the same version, so each pass checks that the two agree on the
    // layout for that version.
    for (short version : {short(4200), short(5000)}) {
        SCOPED_TRACE(version);
        const QByteArray bytes = recordBytes([&](QDataStream& s) {
            written->writeTableNotch(s, version);
            // A known value right after the table. If the reader takes a byte too many or too few,
            // the value read back below is no longer 0x1234.
            s << qint16(0x1234);
        });
        // The record opens with the number of notches as two bytes, high byte first: 00 05 for the
        // five entries.
        EXPECT_EQ(bytes.left(2), LaybookTest::fromHexText("00 05"));

        // A new fabric for each version, so nothing read in the previous pass can satisfy the
        // checks.
        RecordFabricPtr read = newFabric();
        Reading in(bytes);
        read->readTableNotch(in.stream, version);
        ASSERT_EQ(in.stream.status(), QDataStream::Ok);
        EXPECT_TRUE(read->Existe_Conversion_Notches());
        ASSERT_EQ(read->Table_Conversion_Notches->Notches.size(), 5u);
        t_Notch const& notch = read->Table_Conversion_Notches->Get_Notch(3);
        EXPECT_EQ(notch.Numero, 7);
        EXPECT_EQ(notch.Nom, QStringLiteral("V 3 mm"));
        EXPECT_TRUE(notch.equal(written->Table_Conversion_Notches->Get_Notch(3)));
        qint16 tail = 0;
        in.stream >> tail;
        EXPECT_EQ(tail, 0x1234);

        // Skipping must move the stream exactly as far as reading does, without a fabric to fill.
        // It has to stop two bytes before the end, where the trailing 0x1234 starts.
        Reading skipped(bytes);
        CDbTissusObject::skipTableNotch(skipped.stream, version);
        EXPECT_EQ(skipped.position(), bytes.size() - 2);
    }
}

TEST(FabricNotches, EmptyTableWritesNoNotchAndReadingRefusesOtherCounts)
{
    RecordFabricPtr fabric = newFabric();
    // The table of a new fabric holds no notches, so the whole record is its count of 0, two
    // bytes.
    EXPECT_EQ(LaybookTest::hexText(recordBytes([&](QDataStream& s) { fabric->writeTableNotch(s, 5000); })), "00 00");

    fabric->Set_Liste_Notches_Converties(convertingTable());
    // A count of 0 is valid and leaves the current table as it was: the conversions set just above
    // are still there after the read. A caller who wants them gone has to call
    // Annule_Notches_Converties.
    Reading none(LaybookTest::fromHexText("00 00"));
    fabric->readTableNotch(none.stream, 5000);
    EXPECT_TRUE(fabric->Existe_Conversion_Notches());

    // Counts other than 0 and 5 are refused, including FF FF, which is -1 as a signed 16-bit
    // value. The streams hold nothing after the count, and the notch at 3 must survive the
    // exception, so a refused read does not damage the table.
    for (char const* count : {"00 03", "00 01", "FF FF"}) {
        Reading in(LaybookTest::fromHexText(count));
        KivTest::expectThrow<FatalError>([&] { fabric->readTableNotch(in.stream, 5000); },
                                         "Initialize conversion table fail.");
        EXPECT_EQ(fabric->Table_Conversion_Notches->Get_Notch(3).Numero, 7);
    }
}

TEST(FabricPieces, InsertionKeepsDecreasingAreasWithEqualsAfterEquals)
{
    struct Row
    {
        double area;
        // Positions count from 1, and the same number is expected from the out parameter and from
        // the return value.
        short expectedPosition;
    };
    // Style numbers tag the pieces in insertion order.
    const Row rows[] = {{5.0, 1}, {3.0, 2}, {5.0, 2}, {7.0, 1}, {3.0, 5}, {1.0, 6}, {5.0, 4}};
    RecordFabricPtr fabric = newFabric();
    short tag = 1;
    for (Row const& row : rows) {
        short position = -1;
        short error = -1;
        const short returned
            = Ajoute_Une_Piece_Dans_Tissus_Selon_Aire(fabric.get(), pieceOfArea(row.area, tag), &position, &error);
        EXPECT_EQ(error, 0) << tag;
        EXPECT_EQ(position, row.expectedPosition) << tag;
        EXPECT_EQ(returned, row.expectedPosition) << tag;
        ++tag;
    }
    // Traced by area, the chain grows as 5; 5 3; 5 5 3; 7 5 5 3; 7 5 5 3 3; 7 5 5 3 3 1; 7 5 5 5 3
    // 3 1. The three pieces of area 5 have tags 1, 3 and 7 in that order, because a new piece goes
    // after those of equal area.
    EXPECT_EQ(chainStyles(*fabric), (std::vector<short>{4, 1, 3, 7, 2, 5, 6}));
    EXPECT_EQ(fabric->Compte_Nb_De_Pieces_Du_Tissus(), 7);
    EXPECT_FALSE(fabric->Est_Tissu_Hybride());

    // Held by a unique_ptr because a refused insertion doesn't take the piece; the test must still
    // free it.
    std::unique_ptr<CDbPieceObject> spare(pieceOfArea(1.0, 9));
    short position = -1;
    short error = 0;
    Ajoute_Une_Piece_Dans_Tissus_Selon_Aire(nullptr, spare.get(), &position, &error);
    EXPECT_EQ(error, 3015);
    // Position was -1 before the call, so a failed insertion writes 0, a value that is no valid
    // position.
    EXPECT_EQ(position, 0);
    Ajoute_Une_Piece_Dans_Tissus_Selon_Aire(fabric.get(), nullptr, &position, &error);
    EXPECT_EQ(error, 3016);
    EXPECT_EQ(position, 0);
    EXPECT_EQ(fabric->Compte_Nb_De_Pieces_Du_Tissus(), 7);
}

TEST(FabricPieces, DeletingUnlinksAndDestroysOnlyAPieceOfTheChain)
{
    RecordFabricPtr fabric = fabricWithPieces({{3.0, 1}, {2.0, 2}, {1.0, 3}});
    // The three addresses are taken first because the links can't be followed through a piece once
    // it has been destroyed.
    CDbPieceObject* first = fabric->Premiere_Piece;
    CDbPieceObject* second = first->Get_Piece_Suivante();
    CDbPieceObject* third = second->Get_Piece_Suivante();

    // It has the same area as the second piece but is not in the chain, so a match on contents
    // instead of on address would wrongly delete something. The refused calls must leave all three
    // pieces linked.
    std::unique_ptr<CDbPieceObject> stranger(pieceOfArea(2.0, 9));
    EXPECT_FALSE(DeletePieceDansTissu(fabric.get(), stranger.get()));
    EXPECT_FALSE(DeletePieceDansTissu(fabric.get(), nullptr));
    EXPECT_FALSE(DeletePieceDansTissu(nullptr, first));
    EXPECT_EQ(chainStyles(*fabric), (std::vector<short>{1, 2, 3}));

    // The three deletions cover the head, where Premiere_Piece must move on, then the tail, where
    // the piece before must end the chain, then the sole remaining piece, which leaves the chain
    // empty.
    EXPECT_TRUE(DeletePieceDansTissu(fabric.get(), first));
    EXPECT_EQ(fabric->Premiere_Piece, second);
    EXPECT_TRUE(DeletePieceDansTissu(fabric.get(), third));
    EXPECT_EQ(second->Get_Piece_Suivante(), nullptr);
    EXPECT_TRUE(DeletePieceDansTissu(fabric.get(), second));
    EXPECT_EQ(fabric->Premiere_Piece, nullptr);
    EXPECT_TRUE(fabric->Est_Tissu_Hybride());
}

TEST(FabricPieces, IndexesAndStyleLookups)
{
    // Style 2 is at both ends with style 3 between them, so a search by style has to return the
    // first match and a count has to go on past a different style.
    RecordFabricPtr fabric = fabricWithPieces({{5.0, 2}, {4.0, 3}, {3.0, 2}});
    CDbPieceObject* second = fabric->Premiere_Piece->Get_Piece_Suivante();
    short error = -1;

    struct IndexRow
    {
        short index;
        short error;
    };
    // An index below 1 is refused as invalid with 3002, while 4, one past the three pieces, is a
    // valid number that isn't found and gives 3007.
    for (IndexRow const row :
         {IndexRow{1, 0}, IndexRow{3, 0}, IndexRow{0, 3002}, IndexRow{-4, 3002}, IndexRow{4, 3007}}) {
        CDbPieceObject* piece = fabric->Trouve_Piece_Selon_Index(row.index, &error);
        EXPECT_EQ(error, row.error) << row.index;
        EXPECT_EQ(piece == nullptr, row.error != 0) << row.index;
        if (piece != nullptr) {
            // The two lookups must be inverses: the piece found at an index gives back that same
            // index.
            EXPECT_EQ(fabric->Retourne_Index_Piece_Dans_Tissu(piece, &error), row.index);
        }
    }
    std::unique_ptr<CDbPieceObject> stranger(pieceOfArea(2.0, 2));
    // 0 stands for "not in the chain", which is unambiguous since indexes start at 1. The stranger
    // has style 2 like two of the pieces, yet is not taken for one of them.
    EXPECT_EQ(fabric->Retourne_Index_Piece_Dans_Tissu(stranger.get(), &error), 0);
    EXPECT_EQ(error, 3007);
    EXPECT_EQ(fabric->Retourne_Index_Piece_Dans_Tissu(nullptr, &error), 0);
    EXPECT_EQ(error, 3016);

    EXPECT_EQ(fabric->Premiere_Piece_Style_Tissu(3, &error), second);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(fabric->Premiere_Piece_Style_Tissu(2, &error), fabric->Premiere_Piece);
    // Style 0 means no style and is an argument error, 3015; style 8 is a possible style that no
    // piece here has, hence 3007.
    EXPECT_EQ(fabric->Premiere_Piece_Style_Tissu(0, &error), nullptr);
    EXPECT_EQ(error, 3015);
    EXPECT_EQ(fabric->Premiere_Piece_Style_Tissu(8, &error), nullptr);
    EXPECT_EQ(error, 3007);

    EXPECT_EQ(Compte_Nb_De_Pieces_Du_Tissu_Style_Link(fabric.get(), 2, &error), 2);
    EXPECT_EQ(Compte_Nb_De_Pieces_Du_Tissu_Style_Link(fabric.get(), 8, &error), 0);
    EXPECT_EQ(Compte_Nb_De_Pieces_Du_Tissu_Style_Link(nullptr, 2, &error), 0);
    EXPECT_EQ(error, 3015);
    EXPECT_TRUE(fabric->Tissu_Implique_par_Style(3));
    EXPECT_FALSE(fabric->Tissu_Implique_par_Style(8));

    // The answer is true when the style stays after the piece leaves.
    EXPECT_FALSE(Style_Disparait_Du_Tissu_Si_Piece_Enlevee(fabric.get(), second));
    // Style 3 has one piece, so removing it above gives false. Style 2 also has the piece of area
    // 3.0, so the answer here is true. The stranger, of style 2 but outside the chain, also gives
    // true, and on an empty fabric it gives false.
    EXPECT_TRUE(Style_Disparait_Du_Tissu_Si_Piece_Enlevee(fabric.get(), fabric->Premiere_Piece));
    EXPECT_TRUE(Style_Disparait_Du_Tissu_Si_Piece_Enlevee(fabric.get(), stranger.get()));
    EXPECT_FALSE(Style_Disparait_Du_Tissu_Si_Piece_Enlevee(newFabric().get(), stranger.get()));
}

TEST(FabricPieces, OneStyleOnlyOnEmptyOrUniformChains)
{
    struct Row
    {
        char const* label;
        std::vector<std::pair<double, short>> pieces;
        bool one;
        short style;
    };
    // An empty chain counts as having one style and reports 0. With several styles the answer is
    // false, but the style written is still that of the first piece, 4, so a caller must look at
    // the answer before using it.
    const Row rows[] = {
        {"empty", {}, true, 0},
        {"one piece", {{2.0, 4}}, true, 4},
        {"same style", {{2.0, 4}, {1.0, 4}}, true, 4},
        {"two styles", {{2.0, 4}, {1.0, 5}, {0.5, 4}}, false, 4},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.label);
        RecordFabricPtr fabric = fabricWithPieces(row.pieces);
        short error = -1;
        short style = -1;
        EXPECT_EQ(Un_Seul_Style_Dans_Tissu(fabric.get(), &error, &style), row.one);
        EXPECT_EQ(error, 0);
        EXPECT_EQ(style, row.style);
    }
    short error = 0;
    short style = -1;
    EXPECT_FALSE(Un_Seul_Style_Dans_Tissu(nullptr, &error, &style));
    EXPECT_EQ(error, 3015);
}

namespace {

// What the lookups by index and by style and the one-style question answer, errors
// included.
struct ChainAnswers
{
    // Index asked, piece returned and error code.
    std::vector<std::tuple<short, CDbPieceObject*, short>> byIndex;
    // Style, its first piece and the error, whether the fabric holds the style.
    std::vector<std::tuple<short, CDbPieceObject*, short, bool>> byStyle;
    bool oneStyle = false;
    short oneStyleError = -1;
    short style = -1;

    // Pieces are compared by address, so two sets of answers can only be equal if both were taken
    // from the same fabric and its pieces were not replaced in between.
    bool operator==(ChainAnswers const& other) const
    {
        return byIndex == other.byIndex && byStyle == other.byStyle && oneStyle == other.oneStyle
            && oneStyleError == other.oneStyleError && style == other.style;
    }
};

ChainAnswers answersOf(CDbTissusObject& fabric)
{
    ChainAnswers answers;
    short const count = fabric.Compte_Nb_De_Pieces_Du_Tissus();
    // The extremes of short are added to the indexes around the chain to catch an index that
    // overflows or wraps when it is turned into a table position. With 3 pieces the loop adds -2
    // to 5, so both ends are crossed.
    std::vector<short> indexes{std::numeric_limits<short>::min(), std::numeric_limits<short>::max()};
    for (short index = -2; index <= count + 2; ++index)
        indexes.push_back(index);
    for (short index : indexes) {
        // Reset for each call, so a lookup that leaves the error unwritten is recorded as -1
        // instead of repeating the previous code.
        short error = -1;
        CDbPieceObject* piece = fabric.Trouve_Piece_Selon_Index(index, &error);
        answers.byIndex.emplace_back(index, piece, error);
    }
    // The styles of the rows, 0 (no style) and styles no piece has.
    for (short style = -1; style <= 7; ++style) {
        short error = -1;
        CDbPieceObject* piece = fabric.Premiere_Piece_Style_Tissu(style, &error);
        answers.byStyle.emplace_back(style, piece, error, fabric.Tissu_Implique_par_Style(style));
    }
    answers.oneStyle = Un_Seul_Style_Dans_Tissu(&fabric, &answers.oneStyleError, &answers.style);
    return answers;
}

} // namespace

TEST(FabricPieces, AnOpenIndexAnswersEveryLookupAsTheWalk)
{
    struct Row
    {
        char const* label;
        std::vector<std::pair<double, short>> pieces;
    };
    const Row rows[] = {
        {"no piece", {}},
        {"one piece", {{2.0, 4}}},
        {"one style", {{3.0, 4}, {2.0, 4}, {1.0, 4}}},
        {"the last piece of another style", {{3.0, 4}, {2.0, 4}, {1.0, 5}}},
        {"the first piece of another style", {{3.0, 5}, {2.0, 4}, {1.0, 4}}},
        {"styles in turn, the last without a style", {{5.0, 4}, {4.0, 5}, {3.0, 4}, {2.0, 5}, {1.0, 0}}},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.label);
        RecordFabricPtr fabric = fabricWithPieces(row.pieces);
        // Taken before any index is open, so these answers come from walking the chain and serve
        // as the reference.
        ChainAnswers const walked = answersOf(*fabric);
        {
            CDbIndexPiecesTissu const index(*fabric);
            // Without this check, an index that failed to open would let the comparison pass by
            // setting one walk against another. It also requires a table for the row with no
            // piece.
            ASSERT_NE(fabric->Table_Pieces(), nullptr);
            EXPECT_TRUE(answersOf(*fabric) == walked);
        }
        // The table lasts only as long as the index that opened it; once the scope ends the fabric
        // goes back to walking its chain.
        EXPECT_EQ(fabric->Table_Pieces(), nullptr);
    }
}

// The fabric's own insertion and removal close the table under them, and an index
// closed so leaves alone a table opened after it.
TEST(FabricPieces, AChainChangedUnderAnOpenIndexIsWalkedAgain)
{
    RecordFabricPtr fabric = fabricWithPieces({{5.0, 1}, {4.0, 2}, {3.0, 3}});
    // An optional lets the test end the index at a chosen moment, before the end of the scope.
    std::optional<CDbIndexPiecesTissu> before(std::in_place, *fabric);
    short position = 0;
    short error = -1;
    CDbPieceObject* largest = pieceOfArea(6.0, 4);
    // An area of 6.0 goes ahead of 5.0, so every older piece moves up by one index. A table kept
    // from before would answer 1 with the piece of area 5.0 and find nothing at 4.
    Ajoute_Une_Piece_Dans_Tissus_Selon_Aire(fabric.get(), largest, &position, &error);
    ASSERT_EQ(position, 1);
    EXPECT_EQ(fabric->Table_Pieces(), nullptr);
    EXPECT_EQ(fabric->Trouve_Piece_Selon_Index(1, &error), largest);
    EXPECT_EQ(fabric->Trouve_Piece_Selon_Index(4, &error)->Get_No_Style_Piece(), 3);

    std::optional<CDbIndexPiecesTissu> after(std::in_place, *fabric);
    CDbTablePiecesTissu const* const table = fabric->Table_Pieces();
    ASSERT_NE(table, nullptr);
    // This index lost its table at the insertion. Ending it must not close the table that the
    // later index opened on the same fabric.
    before.reset();
    EXPECT_EQ(fabric->Table_Pieces(), table);
    // Taken while the second table is open and compared after it is closed, so the new table must
    // reflect the chain with the inserted piece.
    ChainAnswers const fromTable = answersOf(*fabric);
    after.reset();
    EXPECT_TRUE(fromTable == answersOf(*fabric));

    CDbIndexPiecesTissu const removal(*fabric);
    ASSERT_TRUE(DeletePieceDansTissu(fabric.get(), largest));
    EXPECT_EQ(fabric->Table_Pieces(), nullptr);
    // Three pieces are left, of areas 5, 4 and 3, so index 1 is style 1 again and index 4 is past
    // the end.
    EXPECT_EQ(fabric->Trouve_Piece_Selon_Index(1, &error)->Get_No_Style_Piece(), 1);
    EXPECT_EQ(fabric->Trouve_Piece_Selon_Index(4, &error), nullptr);
    EXPECT_EQ(error, 3007);
}

// An index opened inside another keeps the outer table; an index over a drawing's
// fabrics passes over an empty slot, and one whose fabric is destroyed first touches
// nothing when it ends (the sanitizer would see it).
TEST(FabricPieces, IndexesNestAndOutliveTheirFabrics)
{
    RecordFabricPtr kept = fabricWithPieces({{2.0, 1}, {1.0, 2}});
    RecordFabricPtr destroyed = fabricWithPieces({{2.0, 1}});
    CDbTissusObjectTable fabrics;
    // The empty slot sits between the two fabrics, so stopping at it instead of passing over it
    // would leave the second one without a table. The unique_ptrs remain the owners of both
    // fabrics.
    fabrics << kept.get() << nullptr << destroyed.get();
    CDbIndexPiecesTissu const outer(fabrics);
    CDbTablePiecesTissu const* const table = kept->Table_Pieces();
    ASSERT_NE(table, nullptr);
    ASSERT_NE(destroyed->Table_Pieces(), nullptr);
    {
        CDbIndexPiecesTissu const inner(*kept);
        // The same address means the inner index reuses the open table instead of replacing it.
        // After the scope it must still be there, since the outer index relies on it.
        EXPECT_EQ(kept->Table_Pieces(), table);
    }
    EXPECT_EQ(kept->Table_Pieces(), table);
    short error = -1;
    EXPECT_EQ(kept->Trouve_Piece_Selon_Index(2, &error)->Get_No_Style_Piece(), 2);
    // The outer index is still open and ends at the close of the test, before the kept fabric is
    // released. By then one of its fabrics is gone and the other still has a table to close.
    destroyed.reset();
}

TEST(FabricPieces, CutDownRecordOfASizeOfTheStylesFirstPiece)
{
    RecordFabricPtr fabric = fabricWithPieces({{5.0, 2}, {4.0, 2}});
    CDbPieceObject* first = fabric->Premiere_Piece;
    CDbPieceGrandeurObject* cutDownSize = Nouveau_Piece_Grandeur(2);
    // The lookup goes by No_Grandeur, so this record is found as size 3.
    cutDownSize->No_Grandeur = 3;
    cutDownSize->Valeur_CD = 4;
    cutDownSize->Pos_Cut_Down = new CDbCutDownObject();
    first->Get_Liste_De_Grandeurs_Piece() << cutDownSize;

    struct Row
    {
        short style;
        short size;
        short cutDown;
        bool found;
        short error;
    };
    // A match needs both the size and its cut-down value: size 3 is found with 4 but not with 5,
    // and that miss is no error. Size 1, which was given no cut-down record, is found with -32000
    // and a null record, so true does not guarantee a record. Style 0 and a style missing from the
    // fabric fail with 3015 and 3007.
    const Row rows[] = {
        {2, 3, 4, true, 0},     {2, 1, -32000, true, 0}, {2, 3, 5, false, 0},
        {0, 3, 4, false, 3015}, {7, 3, 4, false, 3007},
    };
    for (Row const& row : rows) {
        short error = -1;
        // Starts at an address that is not null and is never read through, so a null afterwards
        // proves that the call wrote it, including in the rows that fail.
        CDbCutDownObject* record = reinterpret_cast<CDbCutDownObject*>(&error);
        EXPECT_EQ(fabric->Pos_Cut_Down_Grandeur_Existe(row.style, row.size, row.cutDown, &error, &record), row.found);
        EXPECT_EQ(error, row.error);
        EXPECT_EQ(record, row.found && row.cutDown == 4 ? cutDownSize->Pos_Cut_Down : nullptr);
    }

    short error = -1;
    // Having a size with a cut-down record is not enough: the answer stays false, without error,
    // until the piece has its partner pieces.
    EXPECT_FALSE(fabric->A_CutDown_Piece_Existe_Dans_Style_Tissu(2, &error));
    EXPECT_EQ(error, 0);
    // Both partners are set on the first piece of style 2, and the test doesn't delete them: they
    // are released along with the piece that holds them.
    first->Piece_CutDown_Un = new CDbPieceObject(false);
    first->Piece_CutDown_Deux = new CDbPieceObject(false);
    EXPECT_TRUE(fabric->A_CutDown_Piece_Existe_Dans_Style_Tissu(2, &error));
    EXPECT_FALSE(fabric->A_CutDown_Piece_Existe_Dans_Style_Tissu(5, &error));
    EXPECT_FALSE(fabric->A_CutDown_Piece_Existe_Dans_Style_Tissu(0, &error));
    EXPECT_EQ(error, 3015);
}

TEST(FabricNest, NoStyleGivesNoNest)
{
    short error = 0;
    // A null first argument is reported through the error code and a null result, not by an
    // assertion.
    EXPECT_EQ(Generer_Nid_Gradation_KIV(nullptr, 1, &error), nullptr);
    EXPECT_EQ(error, 3033);
}

// The sanitised build reports a layer freed twice or left behind.
TEST(FabricLayers, ClearingTheTableDestroysEveryLayerAndSkipsEmptySlots)
{
    CDbLayerTissuObjectsTable table(3);
    // Slots 0 and 2 are filled and slot 1 stays empty, so clearing has to step over a null and
    // still reach the layer behind it.
    table[0] = Nouveau_Layer_Tissu();
    table[2] = Nouveau_Layer_Tissu();
    // The line is handed to the layer, so clearing the table must release it too; a layer
    // destroyed without its lines would show up as a leak.
    table[2]->Lignes_Verticales->Inserer(new CDbLineObject());
    table.clearContents();
    EXPECT_TRUE(table.isEmpty());

    short error = -1;
    // Destroying a single layer outside a table reports 0, while a null layer raises the same
    // assertion as a null fabric does.
    Detruire_Un_Layer_Tissu(Nouveau_Layer_Tissu(), &error);
    EXPECT_EQ(error, 0);
    KivTest::expectThrow<AssertionError>([&] { Detruire_Un_Layer_Tissu(nullptr, &error); }, "Invalid Operation");
}
