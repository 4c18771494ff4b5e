// Notch definitions and the notch conversion table: types at the tolerance edges,
// lookups by display name, the default names under a translation, and the table
// record in both string forms, with short, hostile and refused rows.

#include "Laybook/pattern/notches/Notch.h"

#include "KivCore/core/Exceptions.h"
#include "tests/Laybook/LaybookTestSupport.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <stdexcept>
#include <string>

using KivSystem::AssertionError;
using KivSystem::FatalError;
using LaybookTest::fromHexText;
using LaybookTest::hexText;
using LaybookTest::Reading;
using LaybookTest::recordBytes;
using LaybookTest::thrownText;

namespace {

// The measures go in the order depth, width, bottom width, spacing, as in the type cases. All are
// floats, so a swapped pair would still compile.
t_Notch notch(short numero, QString const& nom, float profondeur, float largeur, float fond, float ecart,
              bool double_ = false, bool direction = false)
{
    t_Notch n;
    n.Numero = numero;
    n.Nom = nom;
    n.Profondeur = profondeur;
    n.Largeur = largeur;
    n.Largeur_Fond = fond;
    n.Ecart = ecart;
    n.Est_Double = double_;
    n.Selon_Direction_Point = direction;
    return n;
}

// Slot 2 holds user notch 3 "V" (1, 2, 0, 0), along the point's direction.
t_Notch userNotchV()
{
    return notch(3, QStringLiteral("V"), 1.0f, 2.0f, 0.0f, 0.0f, false, true);
}

// The defaults come first because Set_Notch throws for a slot that does not exist yet. Filling
// also turns Conversion_Cran_Existe on, and write emits only a zero count while that flag is off.
t_Notch_Table_Conversion tableWithSlot2()
{
    t_Notch_Table_Conversion table;
    table.Remplis_Avec_5_Notches_Par_Defaut();
    table.Set_Notch(2, userNotchV());
    return table;
}

// A table nothing in these records looks like, to see that a failed read keeps it.
t_Notch_Table_Conversion markedTable()
{
    t_Notch_Table_Conversion table;
    table.Remplis_Avec_5_Notches_Par_Defaut();
    // The golden records leave slot 0 absent and slot 2 present, so a read that touched the table
    // before failing would reset this entry or add "V", and sameTable would notice.
    table.Set_Notch(0, notch(9, QStringLiteral("kept"), 4.0f, 0.0f, 0.0f, 0.0f));
    return table;
}

bool sameTable(t_Notch_Table_Conversion const& a, t_Notch_Table_Conversion const& b)
{
    return a.Notches == b.Notches && a.Conversion_Cran_Existe == b.Conversion_Cran_Existe;
}

// Both records hold the table that tableWithSlot2 builds. They differ only in how the name is
// stored, which moves the measures, so the offsets patched further down fit this record and not
// the one at 4999.
constexpr char kSlot2At5000[] = "00 05 00 00 00 00 00 01 00 03 00 00 00 02 00 56"
                                " 3F F0 00 00 00 00 00 00 40 00 00 00 00 00 00 00"
                                " 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
                                " 00 00 00 01 00 00 00 00";
constexpr char kSlot2At4999[] = "00 05 00 00 00 00 00 01 00 03 00 02 01 56"
                                " 3F F0 00 00 00 00 00 00 40 00 00 00 00 00 00 00"
                                " 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
                                " 00 00 00 01 00 00 00 00";

// Record tests run with the compat codec in place and drop it after each test. GoogleTest does not
// allow TEST and TEST_F in one suite, so the tests without the codec sit under
// NotchConversionTable.
class NotchTable : public ::testing::Test
{
protected:
    void SetUp() override { LaybookTest::useLatin1CompatCodec(); }
    void TearDown() override { LaybookTest::forgetCompatCodec(); }
};

} // namespace

// Type 1 means that no measure exceeds about 0.00006 in size, whatever the number. Types 2, 3 and
// 4 need number 0 and the shapes (1, 0, 0, 0), (1, 0, 0, 1) and (1, 1, 0, 0); around type 2 the
// rows place the tolerance between 0.000009 and 0.000011. The remaining rows give 5.
TEST(Notch, TypesAtTheToleranceEdges)
{
    struct Case
    {
        short numero;
        float p, l, f, e;
        short type;
    };
    const Case cases[] = {
        {0, 0.0f, 0.0f, 0.0f, 0.0f, 1},
        {3, 0.00005f, 0.0f, 0.0f, 0.0f, 1},
        {0, 0.0000599f, -0.0000599f, 0.0000599f, -0.0000599f, 1},
        {0, 0.0000601f, 0.0f, 0.0f, 0.0f, 5},
        {0, 0.0f, 0.0f, 0.0f, -0.0000601f, 5},
        {0, 0.0001f, 0.0f, 0.0f, 0.0f, 5},
        {0, 1.0f, 0.0f, 0.0f, 0.0f, 2},
        {3, 1.0f, 0.0f, 0.0f, 0.0f, 5},
        {-1, 1.0f, 0.0f, 0.0f, 0.0f, 5},
        {0, 1.000005f, 0.0f, 0.0f, 0.0f, 2},
        {0, 1.0f, 0.000009f, 0.0f, 0.0f, 2},
        {0, 1.0f, 0.000011f, 0.0f, 0.0f, 5},
        {0, 1.0f, 0.0f, 0.0f, 1.0f, 3},
        {0, 1.0f, 1.0f, 0.0f, 0.0f, 4},
        {0, 1.0f, 1.0f, 0.0f, 1.0f, 5},
        {0, -1.0f, 0.0f, 0.0f, 0.0f, 5},
        {0, 1.0f, 0.0f, 0.5f, 0.0f, 5},
    };
    for (Case const& c : cases) {
        const t_Notch n = notch(c.numero, QString(), c.p, c.l, c.f, c.e);
        EXPECT_EQ(n.type(), c.type) << c.numero << " (" << c.p << ", " << c.l << ", " << c.f << ", " << c.e << ")";
    }
}

TEST(Notch, EqualComparesMeasuresAndEqualityEverything)
{
    const t_Notch a = userNotchV();
    // Number, name, both flags and a depth 0.000009 off differ from a, yet equal accepts them: it
    // weighs the four measures with a tolerance. The spacing of 0.00002 set next is past it.
    t_Notch b = notch(7, QStringLiteral("other"), 1.000009f, 2.0f, 0.0f, 0.0f, true, false);
    EXPECT_TRUE(a.equal(b));
    b.Ecart = 0.00002f;
    EXPECT_FALSE(a.equal(b));

    EXPECT_TRUE(a == userNotchV());
    // Starts from a fresh userNotchV each time, so every entry differs from a in exactly one
    // field, and a comparison that forgot that field would fail on its own entry.
    const auto changed = [](auto change) {
        t_Notch n = userNotchV();
        change(n);
        return n;
    };
    // The changes to the measures stay inside the tolerance of equal, down to the next float after
    // 1.0, so the operator has to compare exactly.
    const t_Notch differing[] = {
        changed([](t_Notch& n) { n.Numero = 4; }),
        changed([](t_Notch& n) { n.Nom = QStringLiteral("v"); }),
        changed([](t_Notch& n) { n.Profondeur = std::nextafter(1.0f, 2.0f); }),
        changed([](t_Notch& n) { n.Largeur = 2.000001f; }),
        changed([](t_Notch& n) { n.Largeur_Fond = 0.000001f; }),
        changed([](t_Notch& n) { n.Ecart = -0.000001f; }),
        changed([](t_Notch& n) { n.Est_Double = true; }),
        changed([](t_Notch& n) { n.Selon_Direction_Point = false; }),
    };
    for (t_Notch const& d : differing)
        EXPECT_FALSE(a == d) << d.Numero << " " << d.Nom.toStdString();
}

TEST(Notch, FullNameJoinsNumberAndName)
{
    EXPECT_EQ(userNotchV().Get_Nom_Complet(), QStringLiteral("3 - V"));
    // The name is taken as it is, markers included.
    EXPECT_EQ(notch(-12, QStringLiteral("%1 %2"), 0, 0, 0, 0).Get_Nom_Complet(), QStringLiteral("-12 - %1 %2"));
    EXPECT_EQ(t_Notch().Get_Nom_Complet(), QStringLiteral("0 - "));
}

TEST(NotchConversionTable, SlotsOutsideTheTableAreOutOfRange)
{
    t_Notch_Table_Conversion table;
    EXPECT_THROW(table.Get_Notch(short(0)), std::out_of_range);
    table.Remplis_Avec_5_Notches_Par_Defaut();
    // One below the first slot, one past the last, and the lowest short: a negative index must not
    // wrap round to a valid position.
    for (short index : {short(-1), short(5), std::numeric_limits<short>::min()}) {
        EXPECT_THROW(table.Get_Notch(index), std::out_of_range) << index;
        EXPECT_THROW(table.Set_Notch(index, userNotchV()), std::out_of_range) << index;
    }
    table.Set_Notch(4, userNotchV());
    EXPECT_TRUE(table.Get_Notch(short(4)) == userNotchV());
}

TEST(NotchConversionTable, DefaultsAndEmptying)
{
    t_Notch_Table_Conversion table;
    EXPECT_TRUE(table.Notches.empty());
    EXPECT_FALSE(table.Conversion_Cran_Existe);

    table.Remplis_Avec_5_Notches_Par_Defaut();
    ASSERT_EQ(table.Notches.size(), 5u);
    for (t_Notch const& n : table.Notches) {
        EXPECT_EQ(n.Nom, QStringLiteral("None"));
        EXPECT_EQ(n.type(), 1);
    }
    // The fill turns the flag on although all five slots are empty, so the flag alone does not say
    // that there is something to convert; Au_Moins_Une_Notch_Non_Vide does.
    EXPECT_TRUE(table.Conversion_Cran_Existe);
    EXPECT_FALSE(table.Au_Moins_Une_Notch_Non_Vide());
    table.Set_Notch(3, notch(0, QString(), 1.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_TRUE(table.Au_Moins_Une_Notch_Non_Vide());

    t_Notch_Table_Conversion copy(table);
    EXPECT_TRUE(sameTable(copy, table));
    t_Notch_Table_Conversion const& same = copy;
    // Self-assignment through a reference: the slots must not be emptied before they are copied.
    copy = same;
    EXPECT_TRUE(sameTable(copy, table));

    EXPECT_EQ(&table.Vide_Notches(), &table);
    EXPECT_TRUE(table.Notches.empty());
    EXPECT_FALSE(table.Conversion_Cran_Existe);
    EXPECT_EQ(copy.Notches.size(), 5u);
}

TEST(NotchConversionTable, LookupByDisplayName)
{
    t_Notch_Table_Conversion table = tableWithSlot2();
    t_Notch found;
    QString text = QStringLiteral("3 - V");
    ASSERT_TRUE(table.Get_Notch(text, &found));
    EXPECT_TRUE(found == userNotchV());

    // A numbered slot answers only to its full name, a system slot to its bare name.
    text = QStringLiteral("V");
    EXPECT_FALSE(table.Get_Notch(text, &found));
    text = QStringLiteral("None");
    ASSERT_TRUE(table.Get_Notch(text, &found));
    EXPECT_TRUE(found == table.Get_Notch(short(0)));
    text = QStringLiteral("0 - None");
    EXPECT_FALSE(table.Get_Notch(text, &found));

    // The first match wins.
    table.Set_Notch(4, notch(3, QStringLiteral("V"), 5.0f, 0.0f, 0.0f, 0.0f));
    text = QStringLiteral("3 - V");
    ASSERT_TRUE(table.Get_Notch(text, &found));
    // Slots 2 and 4 now share the full name "3 - V" and differ in their measures. Depth 1 and not
    // 5 means that slot 2 answered.
    EXPECT_TRUE(found == userNotchV());

    t_Notch_Table_Conversion empty;
    // By name, a table without slots answers false, where the lookup by index throws. A null
    // output pointer raises AssertionError even though the name would match.
    EXPECT_FALSE(empty.Get_Notch(text, &found));
    EXPECT_THROW(table.Get_Notch(text, nullptr), AssertionError);
}

TEST(NotchConversionTable, ConversionExistsWhenANameIsNotTheUntranslatedNone)
{
    t_Notch_Table_Conversion table;
    table.Conversion_Cran_Existe = true;
    table.Ajuste_Conversion_Cran_Existe();
    EXPECT_FALSE(table.Conversion_Cran_Existe);

    table.Remplis_Avec_5_Notches_Par_Defaut();
    table.Ajuste_Conversion_Cran_Existe();
    EXPECT_FALSE(table.Conversion_Cran_Existe);
    // Only the name changes and the measures stay zero, so the flag is recomputed from names; one
    // differing slot, here the last, is enough.
    table.Notches[4].Nom = QStringLiteral("Slit");
    table.Ajuste_Conversion_Cran_Existe();
    EXPECT_TRUE(table.Conversion_Cran_Existe);

    // The defaults carry the translated word, the check the untranslated one: under
    // a translation a table of defaults counts as holding a conversion.
    LaybookTest::OneTextTranslator translator("QCoreApplication", "None", QStringLiteral("Aucune"));
    ASSERT_TRUE(QCoreApplication::installTranslator(&translator));
    t_Notch_Table_Conversion translated;
    translated.Remplis_Avec_5_Notches_Par_Defaut();
    // The name is stored when the table is filled, so the slots keep "Aucune" after the translator
    // is gone. Removing it here also keeps the translation out of later tests.
    QCoreApplication::removeTranslator(&translator);
    EXPECT_EQ(translated.Notches[0].Nom, QStringLiteral("Aucune"));
    translated.Ajuste_Conversion_Cran_Existe();
    EXPECT_TRUE(translated.Conversion_Cran_Existe);
}

TEST_F(NotchTable, RecordInGoldenBytes)
{
    const t_Notch_Table_Conversion table = tableWithSlot2();
    struct Case
    {
        short version;
        char const* bytes;
    };
    for (Case const& c : {Case{5000, kSlot2At5000}, Case{4999, kSlot2At4999}}) {
        const QByteArray bytes = recordBytes([&](QDataStream& s) { table.write(s, c.version); });
        EXPECT_EQ(hexText(bytes), hexText(fromHexText(c.bytes))) << c.version;

        Reading in(bytes);
        t_Notch_Table_Conversion back;
        back.read(in.stream, c.version);
        EXPECT_EQ(in.stream.status(), QDataStream::Ok);
        EXPECT_TRUE(in.stream.atEnd()) << c.version;
        EXPECT_TRUE(sameTable(back, table)) << c.version;
        EXPECT_EQ(recordBytes([&](QDataStream& s) { back.write(s, c.version); }), bytes) << c.version;

        Reading skipped(bytes);
        t_Notch_Table_Conversion::skip(skipped.stream, c.version);
        // skip has to stop exactly where read does; data following the table in a larger record
        // would otherwise be read from the wrong place.
        EXPECT_EQ(skipped.position(), bytes.size()) << c.version;
    }
}

TEST_F(NotchTable, NothingToWriteIsTheCountZero)
{
    // Four states lead to the zero count: five empty slots with the flag on, a filled slot with
    // the flag off, the same with only four slots, and no slots at all. With the flag off a wrong
    // number of slots is no error, unlike in FiveSlotsOrNothingIsWritten.
    t_Notch_Table_Conversion defaults;
    defaults.Remplis_Avec_5_Notches_Par_Defaut();
    t_Notch_Table_Conversion flagOff = tableWithSlot2();
    flagOff.Conversion_Cran_Existe = false;
    t_Notch_Table_Conversion fourSlotsOff = tableWithSlot2();
    fourSlotsOff.Notches.pop_back();
    fourSlotsOff.Conversion_Cran_Existe = false;
    const t_Notch_Table_Conversion none;
    for (t_Notch_Table_Conversion const* table :
         std::initializer_list<t_Notch_Table_Conversion const*>{&defaults, &flagOff, &fourSlotsOff, &none})
        EXPECT_EQ(hexText(recordBytes([table](QDataStream& s) { table->write(s, 5000); })), "00 00");

    // Count 0 leaves the table being read as it was: a new one stays empty.
    const QByteArray zero = fromHexText("00 00");
    Reading in(zero);
    t_Notch_Table_Conversion fresh;
    fresh.read(in.stream, 5000);
    EXPECT_TRUE(fresh.Notches.empty());
    EXPECT_FALSE(fresh.Conversion_Cran_Existe);
    Reading again(zero);
    t_Notch_Table_Conversion kept = markedTable();
    kept.read(again.stream, 5000);
    EXPECT_TRUE(sameTable(kept, markedTable()));
}

TEST_F(NotchTable, FiveSlotsOrNothingIsWritten)
{
    t_Notch_Table_Conversion four = tableWithSlot2();
    four.Notches.pop_back();
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // The stream is set up here instead of through recordBytes so that the buffer can be looked at
    // after the throw. It is still empty: the number of slots is checked before the count is
    // written.
    KivSystem::setupRecordStream(out);
    EXPECT_EQ(thrownText<FatalError>([&] { four.write(out, 5000); }), "Writing error.");
    EXPECT_TRUE(bytes.isEmpty());
}

TEST_F(NotchTable, CountsOtherThanZeroOrFiveAreRefused)
{
    for (char const* bytes : {"00 03", "00 06", "FF FB", "80 00"}) {
        // Only the two count bytes are replaced and the rest of a valid record follows, so the
        // refusal comes from the count and not from missing data.
        const QByteArray record = fromHexText(bytes) + fromHexText(kSlot2At5000).mid(2);
        Reading in(record);
        t_Notch_Table_Conversion table = markedTable();
        EXPECT_EQ(thrownText<FatalError>([&] { table.read(in.stream, 5000); }), "Initialize conversion table fail.")
            << bytes;
        EXPECT_EQ(in.position(), 2) << bytes;
        EXPECT_TRUE(sameTable(table, markedTable())) << bytes;

        Reading skipped(record);
        EXPECT_THROW(t_Notch_Table_Conversion::skip(skipped.stream, 5000), FatalError) << bytes;
    }
}

TEST_F(NotchTable, AbsentSlotsKeepTheirDefaultsAndAnyMarkIsPresent)
{
    // Every slot but 2 absent; slot 2 marked 7.
    QByteArray record = fromHexText(kSlot2At5000);
    // The low byte of slot 2's mark, after the two-byte count and the two-byte marks of slots 0
    // and 1.
    record[7] = 7;
    Reading in(record);
    t_Notch_Table_Conversion table;
    table.read(in.stream, 5000);
    EXPECT_TRUE(sameTable(table, tableWithSlot2()));
}

TEST_F(NotchTable, AShortRecordChangesNothing)
{
    for (QByteArray const& full : {fromHexText(kSlot2At5000), fromHexText(kSlot2At4999)}) {
        const short version = full == fromHexText(kSlot2At5000) ? 5000 : 4999;
        // A cut is reported through the stream status, not by an exception. One byte short of the
        // full record at 5000, slot 2 has been read whole and only the last slot's mark is
        // incomplete, yet the table must keep its old contents: read may change it only once
        // everything is in.
        for (int length = 0; length < full.size(); ++length) {
            Reading in(full.left(length));
            t_Notch_Table_Conversion table = markedTable();
            table.read(in.stream, version);
            EXPECT_NE(in.stream.status(), QDataStream::Ok) << version << " cut at " << length;
            EXPECT_TRUE(sameTable(table, markedTable())) << version << " cut at " << length;

            Reading skipped(full.left(length));
            t_Notch_Table_Conversion::skip(skipped.stream, version);
            EXPECT_NE(skipped.stream.status(), QDataStream::Ok) << version << " cut at " << length;
        }
    }
}

TEST_F(NotchTable, HostileMeasuresAndNamesAreNotKept)
{
    struct Case
    {
        char const* label;
        int offset;
        char const* bytes;
    };
    // Offsets into the record at 5000: the name's length at 10, the depth at 16.
    const Case cases[] = {
        {"depth NaN", 16, "7F F8 00 00 00 00 00 00"},
        {"depth infinite", 16, "FF F0 00 00 00 00 00 00"},
        {"depth past single precision", 16, "7E 00 00 00 00 00 00 00"},
        {"name longer than the record", 10, "7F FF FF FE"},
        {"name of odd length", 10, "00 00 00 03"},
    };
    for (Case const& c : cases) {
        QByteArray record = fromHexText(kSlot2At5000);
        const QByteArray patch = fromHexText(c.bytes);
        // The patch replaces as many bytes as it brings, so the record keeps its length and the
        // failure comes from the value. Measures are stored as doubles and kept as floats, so a
        // finite double can still be too large. An odd name length cannot be right at 5000, where
        // each character takes two bytes.
        record.replace(c.offset, patch.size(), patch);
        Reading in(record);
        t_Notch_Table_Conversion table = markedTable();
        table.read(in.stream, 5000);
        EXPECT_NE(in.stream.status(), QDataStream::Ok) << c.label;
        EXPECT_TRUE(sameTable(table, markedTable())) << c.label;
    }

    // The largest single-precision value is still a measure.
    QByteArray record = fromHexText(kSlot2At5000);
    record.replace(16, 8, fromHexText("47 EF FF FF E0 00 00 00"));
    Reading in(record);
    t_Notch_Table_Conversion table;
    table.read(in.stream, 5000);
    EXPECT_EQ(in.stream.status(), QDataStream::Ok);
    EXPECT_EQ(table.Get_Notch(short(2)).Profondeur, std::numeric_limits<float>::max());
}

TEST(NotchConversionTable, TheReaderNeedsATable)
{
    // The constructor checks its pointer, before there is any stream to read.
    EXPECT_THROW(t_Auxil_Lecteur_Notch_Table_Lire(nullptr), AssertionError);
}
