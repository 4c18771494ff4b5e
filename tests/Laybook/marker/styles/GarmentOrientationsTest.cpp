// The garment orientations of a one-way fabric: the table's shape from the styles and
// their breakdowns in both layouts, comparing and copying tables, the file record and
// its two readers, and the lookup of one garment.

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/IndexTypes.h"
#include "Laybook/marker/file/MarkerDirectServices.h"
#include "Laybook/marker/styles/MarkSensVetement.h"
#include "tests/Laybook/LaybookTestSupport.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace KivSystem;
using namespace LaybookTest;
using KivTest::expectThrow;

namespace {

// Builds orientation tables from a marker's styles, then writes, reads, compares, copies and
// queries them. A table nests styles, sizes and layers, down to one value per garment. The file
// record holds only flags and values, without counts, so a reader must first rebuild the shape
// from the current styles and can go wrong if they have changed. Missing records inside a table
// raise an assertion, short streams and unequal shapes a fatal error, while the lookup of one
// garment mostly reports through an error code.
std::string const kInvalidOrientation = "Invalid Operation";
std::string const kUnexpected = "Unexpected error.";
std::string const kNoList = "Unexpected error:fail to find the size of the layer list.";

// The builders and readers hand out plain pointers that the caller must delete; wrapping them at
// once keeps that in one place.
typedef std::unique_ptr<CDbSensStylesDuTissuObject> TablePtr;

TablePtr build(MarkerFixture& f, e_Version version, short fabric = 1)
{
    return TablePtr(CDbSensStylesDuTissuObject::CreateSensTissuWithVersion(f.layerCount(), f.drawing().Get_Styles(),
                                                                           fabric, f.fabric(fabric), version));
}

std::string written(CDbSensStylesDuTissuObject& table)
{
    // The text shows flags and values but not the shape: tables that differ only in empty entries
    // give the same text, so shape needs its own check.
    return hexText(recordBytes([&](QDataStream& s) { table.writeSensTissu(s); }));
}

// Two layers; style 1 has no piece in the fabric; style 2 orders size 38 two garments
// in layer 1 and one in layer 2, size 40 none and three.
struct TwoStyles
{
    // Two layers, so each order list below has two numbers, one per layer.
    TwoStyles() : f({true, true})
    {
        f.addStyle(QStringLiteral("A"), {{38, "38", {1, 1}}});
        short const style = f.addStyle(QStringLiteral("B"), {{38, "38", {2, 1}}, {40, "40", {0, 3}}});
        piece = f.addPiece(1, style, 10.0, 4.0);
    }

    MarkerFixture f;
    CDbPieceObject* piece = nullptr;
};

// One style with a piece in the fabric: one layer, sizes 38 and 40 ordering 2 and 1.
struct OldFile
{
    // The parameter is the order of size 38. It decides how many values a record holds for that
    // size, so it must fit the record a test reads.
    explicit OldFile(short first = 2)
    {
        short const style = f.addStyle(QStringLiteral("S"), {{38, "38", {first}}, {40, "40", {1}}});
        piece = f.addPiece(1, style, 10.0, 4.0);
        // The fabric starts as one-way so that a reader clearing the flag can be seen.
        f.fabric(1)->Sens_Unique = true;
    }

    MarkerFixture f;
    CDbPieceObject* piece = nullptr;
};

} // namespace

TEST(GarmentOrientations, TheRecordHoldsTheFlagsAndTheValuesOfTheCurrentShape)
{
    TwoStyles s;
    TablePtr table = build(s.f, e_Version_Courante);
    ASSERT_EQ(table->Styles.size(), 2);
    EXPECT_EQ(table->Styles[0]->Actif, 0);
    EXPECT_TRUE(table->Styles[0]->Grandeurs.isEmpty());
    EXPECT_TRUE(table->Styles[1]->Est_Style_actif_Dans_Sens_Du_Style());
    // New entries hold 1. Changing one to 0 lets the reading below prove that values come from the
    // stream and not from the rebuilt table.
    table->Styles[1]->Grandeurs[0]->Layers[0]->Valeurs[1] = 0;
    QByteArray const bytes = recordBytes([&](QDataStream& st) { table->writeSensTissu(st); });
    // Eight 16-bit values: flag 0 for style 1, flag 1 for style 2, then size 38 with 1 and 0 in
    // layer 1 and 1 in layer 2, then size 40 with nothing in layer 1 and three times 1 in layer 2.
    EXPECT_EQ(hexText(bytes), "00 00 00 01 00 01 00 00 00 01 00 01 00 01 00 01");

    Reading r(bytes);
    CDbSensStylesDuTissuObject* read = nullptr;
    Lecture_Sens_Tissu(r.stream, s.f.layerCount(), &read, s.f.drawing().Get_Styles(), 1, s.f.fabric(1));
    TablePtr back(read);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(r.position(), 16);
    EXPECT_EQ(written(*back), hexText(bytes));
    EXPECT_EQ(back->Styles[1]->Grandeurs[0]->Layers[0]->Valeurs, (QVector<short>{1, 0}));

    // A stored flag is kept as read; only 1 is active.
    QByteArray flagTwo = bytes;
    // Byte 3 is the low byte of the second style's flag, as each flag takes two bytes.
    flagTwo[3] = 2;
    Reading r2(flagTwo);
    Lecture_Sens_Tissu(r2.stream, s.f.layerCount(), &read, s.f.drawing().Get_Styles(), 1, s.f.fabric(1));
    TablePtr two(read);
    EXPECT_EQ(two->Styles[1]->Actif, 2);
    EXPECT_FALSE(two->Styles[1]->Est_Style_actif_Dans_Sens_Du_Style());

    // At most 26 garments per entry.
    MarkerFixture one;
    // An order of 30 is cut to 26 values, matching the letters 65 to 90 by which a garment is
    // looked up.
    short const style = one.addStyle(QStringLiteral("S"), {{38, "38", {30}}});
    one.addPiece(1, style, 10.0, 4.0);
    TablePtr many = build(one, e_Version_Courante);
    std::string expected = "00 01";
    for (int i = 0; i < 26; ++i)
        expected += " 00 01";
    EXPECT_EQ(written(*many), expected);

    // A layer without entry has no garment to write.
    Detruire_Sens_Vetement_Hdl(&table->Styles[1]->Grandeurs[1]->Layers[1]);
    // The three values of size 40 in layer 2 are gone and nothing marks the gap, so the record
    // shrinks from 16 to 10 bytes.
    EXPECT_EQ(written(*table), "00 00 00 01 00 01 00 00 00 01");
}

TEST(GarmentOrientations, AShortStreamLeavesNoTable)
{
    TwoStyles s;
    TablePtr table = build(s.f, e_Version_Courante);
    QByteArray const bytes = recordBytes([&](QDataStream& st) { table->writeSensTissu(st); });
    for (int length = 0; length < bytes.size(); ++length) {
        Reading r(bytes.left(length));
        // The handle starts on a live table, so null afterwards shows that the reader cleared it.
        // That table still belongs to its own pointer and must not be deleted by the reader.
        CDbSensStylesDuTissuObject* read = table.get();
        expectThrow<FatalError>(
            [&] {
                Lecture_Sens_Tissu(r.stream, s.f.layerCount(), &read, s.f.drawing().Get_Styles(), 1, s.f.fabric(1));
            },
            kUnexpected);
        EXPECT_EQ(read, nullptr) << length;
    }

    OldFile old;
    // Six bytes are a full record for version 180, with one value per size, but version 200 needs
    // eight here. Each cut is therefore too short for both.
    QByteArray const record = fromHexText("0001 0000 0001");
    for (short version : {short(180), short(200)}) {
        for (int length = 0; length < record.size(); ++length) {
            Reading r(record.left(length));
            CDbSensStylesDuTissuObject* read = nullptr;
            // Set to true first, so that false can only come from the call.
            bool agreed = true;
            expectThrow<FatalError>(
                [&] {
                    Lecture_Sens_Tissu_Corrigee(r.stream, version, old.f.layerCount(), old.f.drawing().Get_Styles(), 1,
                                                old.f.fabric(1), &read, &agreed);
                },
                kUnexpected);
            EXPECT_EQ(read, nullptr);
            EXPECT_FALSE(agreed);
        }
    }
}

TEST(GarmentOrientations, OldFilesKeepTheirOrientationsOnlyWhenTheShapesAgree)
{
    struct Row
    {
        char const* what;
        short version;
        char const* record;
        bool involved;
        int consumed;
        bool agreed;
        char const* table;
    };
    // Version 180 stores one value per size: 0 spreads over both garments of size 38, and 1 goes
    // to size 40. Version 200 stores one per garment, but the three zeros are read and dropped,
    // leaving the new table's 1s. In the last row the shapes differ, yet all six bytes are
    // consumed so that the stream stands after the record.
    Row const rows[] = {
        {"180 turns a whole size", 180, "0001 0000 0001", true, 6, true, "00 01 00 00 00 00 00 01"},
        {"200 keeps no value", 200, "0001 0000 0000 0000", true, 8, true, "00 01 00 01 00 01 00 01"},
        {"a style that left the fabric", 200, "0000 0001 0001", false, 6, false, nullptr},
    };
    for (Row const& row : rows) {
        // The last record carries two values after its flag, which fits an order of one garment in
        // each size.
        OldFile old(row.involved ? 2 : 1);
        // Taking the piece away from the style leaves the style's orders in place but no longer
        // involves it in the fabric.
        if (!row.involved)
            old.piece->Set_No_Style_Piece(0);
        Reading r(fromHexText(row.record));
        CDbSensStylesDuTissuObject* read = nullptr;
        // Starts as the opposite of the expected answer, so a flag the reader leaves unwritten
        // fails the check.
        bool agreed = !row.agreed;
        Lecture_Sens_Tissu_Corrigee(r.stream, row.version, old.f.layerCount(), old.f.drawing().Get_Styles(), 1,
                                    old.f.fabric(1), &read, &agreed);
        TablePtr table(read);
        EXPECT_EQ(r.position(), row.consumed) << row.what;
        EXPECT_EQ(agreed, row.agreed) << row.what;
        // The fabric stays one-way only if the shapes agreed; otherwise it has no table to follow
        // and the reader turns the flag off.
        EXPECT_EQ(old.f.fabric(1)->Sens_Unique, row.agreed) << row.what;
        if (row.table != nullptr) {
            ASSERT_NE(table, nullptr) << row.what;
            EXPECT_EQ(written(*table), row.table) << row.what;
        } else {
            EXPECT_EQ(table, nullptr) << row.what;
        }
    }
}

TEST(GarmentOrientations, TheOldLayoutSizesEveryStyleFromItsFirstList)
{
    MarkerFixture f({true, true}, 2);
    // The last argument ties the orders to a fabric number: style A has its list for fabric 2
    // only, style B for fabric 1.
    f.addStyle(QStringLiteral("A"), {{38, "38", {2, 1}}, {40, "40", {1, 0}}}, {2});
    short const second = f.addStyle(QStringLiteral("B"), {{38, "38", {1, 1}}}, {1});
    f.addPiece(1, second, 10.0, 4.0);
    TablePtr table = build(f, e_Version_Ancienne);
    // Style A has no list for fabric 1 and no piece: two sizes of empty entries.
    EXPECT_EQ(written(*table), "00 00 00 01 00 01 00 01");
    // The sizes and layers exist but hold no values, so they add nothing to the bytes written.
    ASSERT_EQ(table->Styles[0]->Grandeurs.size(), 2);
    EXPECT_TRUE(table->Styles[0]->Grandeurs[1]->Layers[1]->Valeurs.isEmpty());

    // An uninvolved style has no sizes in the current layout.
    TablePtr current = build(f, e_Version_Courante);
    EXPECT_EQ(written(*current), "00 00 00 01 00 01 00 01");
    EXPECT_TRUE(current->Styles[0]->Grandeurs.isEmpty());
    // Both tables write the same bytes, but one has two sizes for style A and the other none; the
    // count check still tells them apart.
    EXPECT_FALSE(current->Verification_Des_Nb_Elements_Des_Listes(*table));

    // Builder failures.
    CDbStyleObject* b = f.drawing().Avoir_Style(1);
    // Fabric number 0 has no order list, which both builders report with their own message. Asking
    // for three layers when the style has orders for two fails with the general one.
    expectThrow<FatalError>([&] { Nouveau_Sens_Du_Style(2, b, 2, 0, f.fabric(1)); }, kNoList);
    expectThrow<FatalError>([&] { Nouveau_Sens_Du_Style_Vieilles_Versions(2, b, 2, 0, f.fabric(1)); }, kNoList);
    expectThrow<FatalError>([&] { Nouveau_Sens_Du_Style(3, b, 2, 1, f.fabric(1)); }, kUnexpected);
    std::unique_ptr<CDbSensStyleObject> viaServices(
        CDbMarkerDirectServices::Nouveau_Sens_Du_Style(2, b, 2, 1, f.fabric(1)));
    EXPECT_TRUE(viaServices->Est_Style_actif_Dans_Sens_Du_Style());
    EXPECT_TRUE(CDbMarkerDirectServices::Tissu_Implique_par_Style(f.fabric(1), 2));
    EXPECT_FALSE(CDbMarkerDirectServices::Tissu_Implique_par_Style(f.fabric(1), 1));
}

TEST(GarmentOrientations, ComparingCopiesAsFarAsTheTablesAgreeAndCopyingNeedsOneShape)
{
    TwoStyles s;
    TablePtr mine = build(s.f, e_Version_Courante);
    TablePtr theirs = build(s.f, e_Version_Courante);
    // The two changes lie in the first entry and in the last value of the last one, so the
    // comparison has to walk the whole table to copy both.
    theirs->Styles[1]->Grandeurs[0]->Layers[0]->Valeurs[0] = 0;
    theirs->Styles[1]->Grandeurs[1]->Layers[1]->Valeurs[2] = 0;
    EXPECT_TRUE(mine->Verification_Des_Nb_Elements_Des_Listes(*theirs));
    // Comparing is not a pure question: while the tables agree, it takes over the other table's
    // values.
    EXPECT_TRUE(mine->Comparer_Sens_Tissus_Deux_Versions(*theirs));
    EXPECT_EQ(written(*mine), written(*theirs));

    // The second size disagrees: what was copied before stays.
    TablePtr fresh = build(s.f, e_Version_Courante);
    // Four values against three in the second size, while the first size still agrees and carries
    // a 0 to copy.
    theirs->Styles[1]->Grandeurs[1]->Layers[1]->Valeurs.append(1);
    EXPECT_FALSE(fresh->Comparer_Sens_Tissus_Deux_Versions(*theirs));
    EXPECT_EQ(fresh->Styles[1]->Grandeurs[0]->Layers[0]->Valeurs[0], 0);
    EXPECT_EQ(fresh->Styles[1]->Grandeurs[1]->Layers[1]->Valeurs, (QVector<short>{1, 1, 1}));
    std::string const before = written(*fresh);
    // Unlike the comparison, the copy checks the whole shape before it writes, so a refusal leaves
    // the table as it was.
    expectThrow<FatalError>([&] { fresh->Copie_Sens_Tissu(*theirs); }, kUnexpected);
    EXPECT_EQ(written(*fresh), before);

    // Flags are compared, never copied, by the comparison; the copy takes them.
    TablePtr other = build(s.f, e_Version_Courante);
    other->Styles[0]->Actif = 1;
    // The count check ignores flags, so it accepts the pair of tables that the comparison rejects
    // on the next line.
    EXPECT_TRUE(mine->Verification_Des_Nb_Elements_Des_Listes(*other));
    EXPECT_FALSE(mine->Comparer_Sens_Tissus_Deux_Versions(*other));
    EXPECT_EQ(mine->Styles[0]->Actif, 0);
    mine->Copie_Sens_Tissu(*other);
    EXPECT_EQ(written(*mine), written(*other));

    // A missing record is never read through.
    Detruire_Sens_Vetement_Hdl(&other->Styles[1]->Grandeurs[0]->Layers[1]);
    for (auto call : std::vector<std::function<void()>>{[&] { mine->Verification_Des_Nb_Elements_Des_Listes(*other); },
                                                        [&] { mine->Comparer_Sens_Tissus_Deux_Versions(*other); },
                                                        [&] { mine->Copie_Sens_Tissu(*other); }})
        expectThrow<AssertionError>(call, kInvalidOrientation);
    Detruire_Sens_Du_Style_Hdl(&other->Styles[1]);
    expectThrow<AssertionError>([&] { other->writeSensTissu(*std::make_unique<QDataStream>()); }, kInvalidOrientation);

    // Two empty tables count as having the same shape.
    EXPECT_TRUE(CDbSensStylesDuTissuObject().Verification_Des_Nb_Elements_Des_Listes(CDbSensStylesDuTissuObject()));
    expectThrow<AssertionError>([] { Detruire_Sens_Du_Style_Hdl(nullptr); }, kInvalidOrientation);
    expectThrow<AssertionError>([] { Detruire_Sens_Grandeur_Layer(nullptr); }, kInvalidOrientation);
    expectThrow<AssertionError>([] { Detruire_Sens_Vetement_Hdl(nullptr); }, kInvalidOrientation);
    CDbSensGrandeurObject* size = mine->Styles[1]->Grandeurs[0];
    // The result is the position of the new entry counted from 0: two layers existed, so the third
    // gets 2. It starts without values.
    EXPECT_EQ(size->Ajoute_Sur_Liste_Sens_Grandeur_Par_Layer(), 2);
    EXPECT_TRUE(size->Layers[2]->Valeurs.isEmpty());
    Detruire_Sens_Grandeur_Layer(&mine->Styles[1]->Grandeurs[0]);
    // The slot stays in the list and becomes null, so positions of other sizes do not shift. The
    // pointer size is dangling from here on.
    EXPECT_EQ(mine->Styles[1]->Grandeurs[0], nullptr);
}

TEST(GarmentOrientations, LookupOfOneGarment)
{
    TwoStyles s;
    CDbTissusObject* fabric = s.f.fabric(1);
    short err = -1;
    // The answer 2 means that no orientation was decided; the code tells why. It is 3015 without a
    // fabric, 3023 without a piece and 3034 when the fabric has no table.
    EXPECT_EQ(Avoir_Sens_Piece(nullptr, 1, s.piece, 1, 65, &err), 2);
    EXPECT_EQ(err, 3015);
    EXPECT_EQ(Avoir_Sens_Piece(fabric, 1, nullptr, 1, 65, &err), 2);
    EXPECT_EQ(err, 3023);
    EXPECT_EQ(Avoir_Sens_Piece(fabric, 1, s.piece, 1, 65, &err), 2);
    EXPECT_EQ(err, 3034);

    // The fabric takes over the table, so the pointer has to let go of it.
    fabric->Sens_Styles = build(s.f, e_Version_Courante).release();
    CDbSensStyleObject* style = fabric->Sens_Styles->Styles[1];
    // A reference into the live table: the assignments below change what the lookup reads.
    QVector<short>& values = style->Grandeurs[0]->Layers[0]->Valeurs;
    // The entry has only two garments. Filling it up to 26 lets letter 90 be looked up, at index
    // 90 - 65 = 25.
    values = QVector<short>(26, 1);
    values[0] = 0;
    values[25] = 5;
    struct Row
    {
        char const* what;
        short layer, size, code, expected, error;
    };
    // The index is the letter minus 65. Layer 2 has one value, so 66 gives index 1, past its end,
    // and the answer is 2 without error. A size past the records is quiet as well, but a layer
    // past the entries gives 3036.
    Row const rows[] = {
        {"A", 1, 1, 65, 0, 0},
        {"Z", 1, 1, 90, 5, 0},
        {"no bundle", 1, 1, 0, 2, 0},
        {"a garment past the values", 2, 1, 66, 2, 0},
        {"a size past the records", 1, 3, 65, 2, 0},
        {"a layer past the entries", 3, 1, 65, 2, 3036},
    };
    for (Row const& row : rows) {
        EXPECT_EQ(Avoir_Sens_Piece(fabric, row.layer, s.piece, row.size, row.code, &err), row.expected) << row.what;
        EXPECT_EQ(err, row.error) << row.what;
    }
    // Code 0 means no bundle and is accepted, but other codes below 65 are not letters and throw;
    // 64 would give index -1.
    for (short code : {short(1), short(64), short(-3)})
        expectThrow<FatalError>([&] { Avoir_Sens_Piece(fabric, 1, s.piece, 1, code, &err); }, "Invalid index.");

    // Records that decide nothing.
    std::vector<std::function<void()>> const changes = {
        [&] { s.piece->Set_No_Style_Piece(0); },
        [&] { s.piece->Set_No_Style_Piece(3); },
        [&] { style->Actif = 2; },
    };
    // Piece and flag are reset before each change so that only one cause is in force at a time.
    for (auto const& change : changes) {
        s.piece->Set_No_Style_Piece(2);
        style->Actif = 1;
        change();
        EXPECT_EQ(Avoir_Sens_Piece(fabric, 1, s.piece, 1, 65, &err), 2);
        EXPECT_EQ(err, 0);
    }
    // The flag must be active again, or the lookup would stop there with code 0 and not reach the
    // missing records. From here the table is taken apart from the inside out.
    s.piece->Set_No_Style_Piece(2);
    style->Actif = 1;
    Detruire_Sens_Vetement_Hdl(&style->Grandeurs[1]->Layers[0]);
    EXPECT_EQ(Avoir_Sens_Piece(fabric, 1, s.piece, 2, 65, &err), 2);
    EXPECT_EQ(err, 3036);
    Detruire_Sens_Grandeur_Layer(&style->Grandeurs[1]);
    // A size whose slot is null is an error, while a size number past the end of the list is not.
    EXPECT_EQ(Avoir_Sens_Piece(fabric, 1, s.piece, 2, 65, &err), 2);
    EXPECT_EQ(err, 3036);
    Detruire_Sens_Du_Style_Hdl(&fabric->Sens_Styles->Styles[1]);
    EXPECT_EQ(Avoir_Sens_Piece(fabric, 1, s.piece, 1, 65, &err), 2);
    // A missing style record has its own code, 3035, apart from the 3036 of a missing size or
    // layer.
    EXPECT_EQ(err, 3035);
}
