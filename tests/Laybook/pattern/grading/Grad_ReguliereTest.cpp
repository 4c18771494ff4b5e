// The grading data a point carries: the five evolutions of a regular grading, the
// per-size offsets of an irregular one, their arithmetic and their records.

#include "Laybook/pattern/grading/Grad_Reguliere.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/LegacyExceptions.h"
#include "tests/Laybook/LaybookTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using KivSystem::AssertionError;
using KivSystem::FatalError;
using LaybookTest::fromHexText;
using LaybookTest::hexText;
using LaybookTest::recordBytes;
using LaybookTest::Reading;
using LaybookTest::thrownText;

namespace {

// Builds irregular data with one offset per list entry. The constructor fixes the count, so an
// empty list gives data for no sizes at all. Offsets go in by 0-based position, while the base
// index is 1-based and stands at 1 unless the caller says otherwise.
Irregul_Gradation_Data irregular(std::initializer_list<t_Point2D> offsets, short base = 1)
{
    Irregul_Gradation_Data data(short(offsets.size()));
    int i = 0;
    for (t_Point2D const& offset : offsets)
        data.Set_Gradation(t_0_Based(short(i++)), offset);
    data.Index_Grandeur_Base = t_1_Based(base);
    return data;
}

} // namespace

TEST(RegularGrading, RoundingToZeroIsStrictAndTouchesOneBreak)
{
    // The limit is compared with the magnitude and is strict: -0.000009 becomes 0, while 0.00001
    // itself stays. x and y are judged apart, so the second row keeps x and loses y.
    struct Row
    {
        char const* name;
        t_Point2D evolution;
        t_Point2D expected;
    };
    Row const rows[] = {
        {"both tiny", t_Point2D(0.000002, -0.000009), t_Point2D(0.0, 0.0)},
        {"x at the tolerance", t_Point2D(0.00001, 0.000001), t_Point2D(0.00001, 0.0)},
        {"nothing small", t_Point2D(1.5, -2.5), t_Point2D(1.5, -2.5)},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        t_Grad_Reguliere grading;
        grading.Evolutions[3] = row.evolution;
        // A neighbour small enough to be rounded, so that a call reaching beyond the break it was
        // given would show.
        grading.Evolutions[2] = t_Point2D(0.000001, 0.000001);
        // Breaks are numbered from 1 here, so break 4 is Evolutions[3].
        grading.Arrondir_Grad_A_Zero(t_1_Based(4));
        EXPECT_EQ(grading.Evolutions[3].x, row.expected.x);
        EXPECT_EQ(grading.Evolutions[3].y, row.expected.y);
        // Other breaks are left alone.
        EXPECT_EQ(grading.Evolutions[2].x, 0.000001);
    }
    // There are five evolutions, so 6 is the first 1-based index past them.
    t_Grad_Reguliere grading;
    EXPECT_EQ(thrownText<FatalError>([&] { grading.Arrondir_Grad_A_Zero(t_1_Based(6)); }), "Invalid index.");
}

TEST(RegularGrading, EqualityUsesThePointToleranceAndSumsGoBreakByBreak)
{
    t_Grad_Reguliere a;
    t_Grad_Reguliere b;
    // Differences from 0, so that they are exactly the values written.
    a.Evolutions[1] = t_Point2D(0.0, 2.0);
    // Half of 0.0001 still counts as equal and 0.0001 itself no longer does, which places the
    // limit between the two.
    b.Evolutions[1] = t_Point2D(0.00005, 2.0);
    EXPECT_TRUE(a == b);
    b.Evolutions[1] = t_Point2D(0.0001, 2.0);
    EXPECT_FALSE(a == b);

    // b still differs from a in x here, so the sum is 0 + 0.0001 in x and 2 + 2 in y. Break 1,
    // zero on both sides, stays zero.
    a += b;
    EXPECT_EQ(a.Evolutions[1].x, 0.0001);
    EXPECT_EQ(a.Evolutions[1].y, 4.0);
    EXPECT_EQ(a.Evolutions[0], t_Point2D(0.0, 0.0));
}

TEST(RegularGrading, RecordIsFortyBytesOfSinglePrecision)
{
    t_Grad_Reguliere grading;
    grading.Evolutions[0] = t_Point2D(0.1, -1.0);
    grading.Evolutions[4] = t_Point2D(2.0, 0.5);
    // Five evolutions of two 4-byte floats make 40 bytes. x and y alternate: 0.1 is 3DCCCCCD and
    // -1.0 is BF800000, then three empty evolutions, then 2.0 and 0.5.
    const QByteArray bytes = recordBytes([&](QDataStream& s) { grading.write(s); });
    EXPECT_EQ(hexText(bytes), hexText(fromHexText("3DCCCCCD BF800000 00000000 00000000 00000000 00000000"
                                                  " 00000000 00000000 40000000 3F000000")));

    Reading r(bytes);
    t_Grad_Reguliere back;
    back.read(r.stream);
    EXPECT_EQ(r.position(), 40);
    // 0.1 comes back as the nearest single-precision value.
    EXPECT_EQ(back.Evolutions[0].x, double(0.1f));
    EXPECT_EQ(back.Evolutions[4].y, 0.5);

    // Cut short, the grading keeps what it had.
    Reading cut(bytes.left(39));
    // With 39 bytes the last y is one byte short, although the four evolutions before it could be
    // read in full.
    t_Grad_Reguliere kept;
    kept.Evolutions[2] = t_Point2D(7.0, 7.0);
    kept.read(cut.stream);
    EXPECT_NE(cut.stream.status(), QDataStream::Ok);
    EXPECT_EQ(kept.Evolutions[2], t_Point2D(7.0, 7.0));
    // The record starts with 0.1 and -1.0, so a zero here shows that no evolution is stored until
    // the whole table has been read.
    EXPECT_EQ(kept.Evolutions[0], t_Point2D(0.0, 0.0));

    // The extra byte tells a skip of exactly one table from one that runs to the end of the
    // stream.
    Reading skipped(bytes + QByteArray("\x01", 1));
    t_Grad_Reguliere::skip(skipped.stream);
    EXPECT_EQ(skipped.position(), 40);
    Reading table(bytes);
    Skip_Table_Gradation(table.stream);
    EXPECT_EQ(table.position(), 40);
}

TEST(IrregularGrading, RecordHoldsEveryXThenEveryY)
{
    // With no sizes the record is just its header: a 16-bit count of 0 and the 16-bit base index
    // 1.
    const Irregul_Gradation_Data none = irregular({}, 1);
    EXPECT_EQ(hexText(recordBytes([&](QDataStream& s) { none.write(s); })), hexText(fromHexText("0000 0001")));

    // The header takes 4 bytes, then come three x values and three y values of 4 bytes: 4 + 12 +
    // 12 = 28. A regular grading, by contrast, stores its points as x, y pairs.
    const Irregul_Gradation_Data three = irregular({t_Point2D(1, -1), t_Point2D(0.5, 2), t_Point2D(0, 0)}, 2);
    const QByteArray bytes = recordBytes([&](QDataStream& s) { three.write(s); });
    EXPECT_EQ(hexText(bytes), hexText(fromHexText("0003 0002 3F800000 3F000000 00000000"
                                                  " BF800000 40000000 00000000")));
    EXPECT_EQ(bytes.size(), 28);

    Reading r(bytes);
    // Reading starts from data for no sizes, so the read has to take its count from the record.
    Irregul_Gradation_Data back(0);
    back.Retour_Au_Regulier = true;
    back.read(r.stream);
    EXPECT_EQ(r.position(), 28);
    EXPECT_TRUE(back == three);
    // What the record does not hold stays as it was.
    EXPECT_TRUE(back.Retour_Au_Regulier);
}

TEST(IrregularGrading, HostileAndTruncatedRecordsLeaveTheObjectAsItWas)
{
    struct Row
    {
        char const* name;
        QByteArray bytes;
        // "io" stands for the reading exception, other text for the message of a FatalError, and
        // an empty text for a read that returns quietly and leaves the stream in error.
        char const* error;
    };
    // As signed 16-bit counts, FFFF is -1 and 8000 is -32768. 7FFF asks for 32767 offsets, or
    // 262136 bytes, where 4 are present. A base index of 0 fails because that index is 1-based.
    Row const rows[] = {
        {"negative count", fromHexText("FFFF 0001"), "io"},
        {"most negative count", fromHexText("8000 0001 00000000"), "io"},
        {"base index 0", fromHexText("0001 0000 3F800000 3F800000"), "Invalid index."},
        {"cut in the header", fromHexText("0002"), ""},
        {"cut in the y values", fromHexText("0002 0001 3F800000 3F800000 3F800000"), ""},
        {"count far beyond the bytes", fromHexText("7FFF 0001 3F800000"), ""},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        // One recognisable offset, which no row contains, serves as the state that must survive.
        Irregul_Gradation_Data data = irregular({t_Point2D(4, 4)}, 1);
        Reading r(row.bytes);
        const std::string error = row.error;
        if (error == "io") {
            EXPECT_THROW(data.read(r.stream), t_Exception_IO_Semantique);
        } else if (!error.empty()) {
            EXPECT_EQ(thrownText<FatalError>([&] { data.read(r.stream); }), error);
        } else {
            data.read(r.stream);
            EXPECT_NE(r.stream.status(), QDataStream::Ok);
        }
        // This holds for the rows that throw and for those that merely run short.
        EXPECT_EQ(data.Get_Nb_Grandeurs(), 1);
        EXPECT_EQ(data.Get_Gradation(t_0_Based(0)), t_Point2D(4, 4));
    }

    // EXPECT_THROW checks the type alone. Catching by hand also gives access to the code, here for
    // FFFE, a count of -2.
    try {
        Irregul_Gradation_Data data(0);
        Reading r(fromHexText("FFFE 0001"));
        data.read(r.stream);
        ADD_FAILURE() << "a negative count was read";
    } catch (t_Exception_IO_Semantique const& e) {
        EXPECT_EQ(e.Code, 0);
    }

    // The skip passes the count, two bytes and one table of evolutions.
    Reading skipped(QByteArray(50, '\0'));
    // That is 2 + 2 + 40 = 44 bytes. The six left over show that the skip stops there.
    Skip_Gradation_Irreg(skipped.stream);
    EXPECT_EQ(skipped.position(), 44);
}

TEST(IrregularGrading, ArithmeticAndCopies)
{
    Irregul_Gradation_Data four = irregular({t_Point2D(1, 1), t_Point2D(2, 2), t_Point2D(3, 3), t_Point2D(4, 4)});
    const Irregul_Gradation_Data five(5);
    // Data for four and for five sizes cannot be added. The refusal comes before any offset
    // changes, as the last one shows.
    EXPECT_EQ(thrownText<FatalError>([&] { four += five; }), "Invalid data.");
    EXPECT_EQ(four.Get_Gradation(t_0_Based(3)), t_Point2D(4, 4));
    // Adding an object to itself must double it, even though source and target are the same
    // offsets.
    four += four;
    EXPECT_EQ(four.Get_Gradation(t_0_Based(3)), t_Point2D(8, 8));

    // Doubling has made the first offset (2, 2). The factors 3 and -1 apply to x and y separately
    // and give (6, -2).
    four.Scale_Grad(t_0_Based(0), 3.0, -1.0);
    EXPECT_EQ(four.Get_Gradation(t_0_Based(0)), t_Point2D(6, -2));

    // Equality reads the base index and the count as well as the offsets.
    Irregul_Gradation_Data other = irregular({t_Point2D(1, 1)}, 1);
    // 1.00005 is not 1, but the difference lies within the point tolerance, so the offsets count
    // as equal.
    Irregul_Gradation_Data same = irregular({t_Point2D(1.00005, 1)}, 1);
    EXPECT_TRUE(other == same);
    same.Index_Grandeur_Base = t_1_Based(2);
    EXPECT_FALSE(other == same);
    EXPECT_FALSE(other == irregular({t_Point2D(1, 1), t_Point2D(0, 0)}, 1));

    // Three offsets into five: the first three and the base index change.
    const Irregul_Gradation_Data three = irregular({t_Point2D(9, 9), t_Point2D(8, 8), t_Point2D(7, 7)}, 3);
    Irregul_Gradation_Data target = irregular({t_Point2D(1, 1), t_Point2D(2, 2), t_Point2D(3, 3), t_Point2D(4, 4),
                                               t_Point2D(5, 5)});
    // Set to a value of its own beforehand, to show that the copy does not carry this field over.
    target.Index_Grandeur_Intervertie = 4;
    Copie_Gradation_Irregul(three, &target);
    EXPECT_EQ(target.Get_Gradation(t_0_Based(2)), t_Point2D(7, 7));
    EXPECT_EQ(target.Get_Gradation(t_0_Based(3)), t_Point2D(4, 4));
    EXPECT_EQ(target.Get_Gradation(t_0_Based(4)), t_Point2D(5, 5));
    EXPECT_EQ(short(target.Index_Grandeur_Base), 3);
    EXPECT_EQ(target.Index_Grandeur_Intervertie, 4);

    // Five into three would write past the target.
    Irregul_Gradation_Data small = irregular({t_Point2D(1, 1)});
    EXPECT_EQ(thrownText<AssertionError>([&] { Copie_Gradation_Irregul(target, &small); }), "Invalid Operation");
    EXPECT_EQ(small.Get_Gradation(t_0_Based(0)), t_Point2D(1, 1));
    EXPECT_EQ(thrownText<AssertionError>([&] { Copie_Gradation_Irregul(three, nullptr); }), "Invalid Operation");
    // Copying data onto itself is accepted and must not trip the checks that refuse the two calls
    // above.
    Copie_Gradation_Irregul(small, &small);

    // The duplicate belongs to the caller, hence the unique_ptr. Clearing it leaves the source's
    // (9, 9) alone, so the two share no offsets.
    std::unique_ptr<Irregul_Gradation_Data> copy(Duplique_Gradation_Irregul(three));
    EXPECT_TRUE(*copy == three);
    copy->Annule_Grad_Irreguliere();
    EXPECT_EQ(copy->Get_Gradation(t_0_Based(0)), t_Point2D(0, 0));
    EXPECT_EQ(three.Get_Gradation(t_0_Based(0)), t_Point2D(9, 9));

    Irregul_Gradation_Data* owned = Nouvelle_Gradation_Irregul(2);
    EXPECT_EQ(owned->Get_Nb_Grandeurs(), 2);
    // Takes the address of the pointer so that it can set it to null. That makes a second call on
    // the same pointer harmless, whereas a null address is refused.
    Detruire_Gradation_Irregul(&owned);
    EXPECT_EQ(owned, nullptr);
    Detruire_Gradation_Irregul(&owned);
    EXPECT_EQ(owned, nullptr);
    EXPECT_EQ(thrownText<AssertionError>([] { Detruire_Gradation_Irregul(nullptr); }), "Invalid Operation");
    EXPECT_EQ(thrownText<AssertionError>([] { t_Param_Taille(nullptr, 1); }), "Invalid Operation");
}
