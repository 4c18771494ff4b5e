// The marker plot options and the display/print flags on the settings store's
// streams: byte order, corrections of read values, equality and the registered types.

#include "KivCore/core/KivInit.h"
#include "Laybook/marker/settings/MarkerOptions.h"
#include "Laybook/marker/settings/PrefDisplayPrint.h"
#include "tests/Laybook/LaybookTestSupport.h"

#include <QBuffer>
#include <QDataStream>
#include <QVariant>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace KivSystem;
using LaybookTest::fromHexText;
using LaybookTest::hexText;

namespace {

// The settings store's stream form.
template <class T>
QByteArray storeBytes(T const& value)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // The version is pinned because it sets the width of a float: up to Qt_4_5 it takes four
    // bytes, while from Qt_4_6 on the stream's default precision widens it to eight and the
    // 53-byte layout would no longer hold.
    out.setVersion(QDataStream::Qt_4_0);
    out << value;
    return bytes;
}

// Hands the status back instead of asserting on it, so the short-stream tests can demand a
// failure. The target may be filled beforehand to see which of its values a read replaces.
template <class T>
QDataStream::Status readStore(QByteArray const& bytes, T& into)
{
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_4_0);
    in >> into;
    return in.status();
}

// Layout: 41 flag bytes, then two big-endian shorts (reference mode 1, first pieces 1), a
// four-byte float (space 0), a short (side 0) and the last two flags. Tests compare it directly
// with hexText, so the spacing and the upper case matter.
constexpr char kDefaultOptions[] = "01 01 01 01 01 01 01 01 01 01 00 00 00 01 01 00 00 00 00 00 00 01 01 00 01 00 "
                                   "00 01 01 01 01 01 01 00 01 00 00 00 00 01 00 "
                                   "00 01 00 01 00 00 00 00 00 00 00 01";

// The default bytes with the tail after the 41 flag bytes replaced.
QByteArray optionsWithTail(char const* tail)
{
    // A tail must be exactly 12 bytes to complete the record: mode at 41, first pieces at 43,
    // space at 45, side at 49, then the flags at 51 and 52.
    return fromHexText(kDefaultOptions).left(41) + fromHexText(tail);
}

} // namespace

TEST(MarkerOptionsStream, DefaultsGiveTheFiftyThreeBytes)
{
    const QByteArray bytes = storeBytes(CDbMarkerOptions());
    EXPECT_EQ(bytes.size(), 53);
    EXPECT_EQ(hexText(bytes), kDefaultOptions);
}

// Seam lines (32) travel before the line types, 41 and 42 after the numbers.
TEST(MarkerOptionsStream, EachFlagTravelsAtItsPlace)
{
    struct Case
    {
        e_Option_Marker option;
        // Expected offset in the stream, which is not always the option's own number:
        // e_Ligne_Couture is 32 but sits at byte 26, so the six line types fill bytes 27 to 32 and
        // e_Message follows at 33.
        int byte;
    };
    const Case cases[]
        = {{e_Entete_Nom_Fichier, 0}, {e_Droit_Fil, 25},      {e_Ligne_Couture, 26},  {e_Ligne_Type_0, 27},
           {e_Ligne_Type_5, 32},      {e_Message, 33},        {e_Contour_Simple, 38}, {e_Lignes_Guide_Jointes, 40},
           {e_Placement_Divise, 51},  {e_Marques_Raccord, 52}};
    const QByteArray defaults = storeBytes(CDbMarkerOptions());
    for (Case const& c : cases) {
        SCOPED_TRACE(c.option);
        CDbMarkerOptions options;
        // Inverting the default, rather than setting a fixed value, guarantees a difference
        // whatever that default is.
        options.Set_Option(c.option, !options.Option(c.option));
        const QByteArray bytes = storeBytes(options);
        ASSERT_EQ(bytes.size(), 53);
        // Works in both directions: the expected byte has to change and the other 52 have to stay
        // as they were, so a flag written twice or in a neighbour's place fails too.
        for (int i = 0; i < bytes.size(); ++i)
            EXPECT_EQ(bytes[i] != defaults[i], i == c.byte) << i;
        CDbMarkerOptions back;
        ASSERT_EQ(readStore(bytes, back), QDataStream::Ok);
        EXPECT_TRUE(back == options);
    }
}

TEST(MarkerOptionsStream, ReadValuesAreCorrected)
{
    struct Case
    {
        char const* label;
        // The raw 12 bytes after the flags; the four fields below are what the getters must return
        // once the reader has corrected them.
        char const* tail;
        short mode;
        short firstPieces;
        float space;
        short side;
    };
    // A mode outside 0 to 2 becomes 1, so 3 and FF FF both give 1. First pieces of FF FB (-5)
    // become 1. A space of BF000000 (-0.5) or NaN becomes 0, yet infinity passes. The side has
    // only a lower bound: FF FD (-3) gives 0, but 9 stays.
    const Case cases[] = {
        {"as written", "00 02 00 07 3F 00 00 00 00 02 00 01", 2, 7, 0.5f, 2},
        {"mode 0 kept", "00 00 00 00 00 00 00 00 00 00 00 01", 0, 0, 0.0f, 0},
        {"mode 3", "00 03 00 01 00 00 00 00 00 00 00 01", 1, 1, 0.0f, 0},
        {"mode -1 as unsigned", "FF FF 00 01 00 00 00 00 00 00 00 01", 1, 1, 0.0f, 0},
        {"negative first pieces", "00 01 FF FB 00 00 00 00 00 00 00 01", 1, 1, 0.0f, 0},
        {"negative space", "00 01 00 01 BF 00 00 00 00 00 00 01", 1, 1, 0.0f, 0},
        {"NaN space", "00 01 00 01 7F C0 00 00 00 00 00 01", 1, 1, 0.0f, 0},
        {"infinite space kept", "00 01 00 01 7F 80 00 00 00 00 00 01", 1, 1, std::numeric_limits<float>::infinity(), 0},
        {"negative side", "00 01 00 01 00 00 00 00 FF FD 00 01", 1, 1, 0.0f, 0},
        {"side above 2 kept", "00 01 00 01 00 00 00 00 00 09 00 01", 1, 1, 0.0f, 9},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.label);
        CDbMarkerOptions back;
        // The constructed space is already 0, so a reader that merely skipped a bad value would
        // pass unnoticed. Starting from 3 shows that the 0 was really assigned.
        back.Set_Espace_Entre_Layers(3.0f);
        // A corrected value is not a stream error: the status stays Ok.
        ASSERT_EQ(readStore(optionsWithTail(c.tail), back), QDataStream::Ok);
        EXPECT_EQ(back.Get_Mode_Reference_Fusion(), c.mode);
        EXPECT_EQ(back.Get_Nb_Premieres_Pieces(), c.firstPieces);
        EXPECT_EQ(back.Get_Espace_Entre_Layers(), c.space);
        EXPECT_EQ(back.Get_Cote_Entete(), c.side);
    }
}

TEST(MarkerOptionsStream, ShortStreamsLeaveTheOptionsAsTheyWere)
{
    // Chosen to differ from the default bytes being read. With 28 bytes, for example, the stream
    // already holds the 1 for e_Ligne_Type_0 at byte 27, so a reader that stored values as it went
    // would turn the false back to true.
    CDbMarkerOptions marked;
    marked.Set_Option(e_Cadre, false);
    marked.Set_Option(e_Ligne_Type_0, false);
    marked.Set_Cote_Entete(2);
    const QByteArray whole = fromHexText(kDefaultOptions);
    // Stops at 52 bytes, since the full 53 would read successfully.
    for (int length = 0; length < whole.size(); ++length) {
        CDbMarkerOptions back = marked;
        EXPECT_NE(readStore(whole.left(length), back), QDataStream::Ok) << length;
        EXPECT_TRUE(back == marked) << length;
    }
}

TEST(MarkerOptions, EqualityCoversEveryFieldAndComparesRealsAsFloats)
{
    EXPECT_TRUE(CDbMarkerOptions() == CDbMarkerOptions());
    for (int flag = 0; flag < e_Nb_Options_Marker; ++flag) {
        CDbMarkerOptions changed;
        const auto option = static_cast<e_Option_Marker>(flag);
        changed.Set_Option(option, !changed.Option(option));
        EXPECT_FALSE(changed == CDbMarkerOptions()) << flag;
    }
    CDbMarkerOptions other;
    other.Set_Mode_Reference_Fusion(2);
    EXPECT_FALSE(other == CDbMarkerOptions());
    // Starting again from defaults keeps each comparison down to a single differing field.
    other = CDbMarkerOptions();
    other.Set_Nb_Premieres_Pieces(3);
    EXPECT_FALSE(other == CDbMarkerOptions());
    other = CDbMarkerOptions();
    other.Set_Cote_Entete(1);
    EXPECT_FALSE(other == CDbMarkerOptions());
    other = CDbMarkerOptions();
    // Tiny but not zero: a comparison with a tolerance would call it equal to the default 0.
    other.Set_Espace_Entre_Layers(1e-7f);
    EXPECT_FALSE(other == CDbMarkerOptions());

    CDbMarkerOptions nan;
    nan.Set_Espace_Entre_Layers(std::nanf(""));
    // NaN is unequal to itself, so an object holding one differs even from itself; a bytewise
    // comparison would report equality.
    EXPECT_FALSE(nan == nan);
}

// The constructor's clearing of flag 38 and the line types Initialisations leaves alone.
TEST(MarkerOptions, ConstructionEndsWithTheSimpleOutlineFlagCleared)
{
    CDbMarkerOptions options;
    EXPECT_FALSE(options.Option(e_Contour_Simple));
    options.Set_Option(e_Contour_Simple, true);
    options.Set_Option(e_Ligne_Type_5, false);
    // Both flags were set against their constructed values. The outline goes back to false, but
    // the line type, true after construction, keeps its false, so this call does not fully restore
    // a new object.
    options.Initialisations();
    EXPECT_FALSE(options.Option(e_Contour_Simple));
    EXPECT_FALSE(options.Option(e_Ligne_Type_5));
}

TEST(DisplayPrintStream, FillTravelsEighthAndReadsBack)
{
    EXPECT_EQ(hexText(storeBytes(CDbPrefDisplayPrint())), "01 01 01 01 01 01 01 00 01 01 01 01 01 01");

    for (int flag = 0; flag <= 13; ++flag) {
        SCOPED_TRACE(flag);
        CDbPrefDisplayPrint flags;
        flags.Set_Flag(flag, !flags.Flag(flag));
        const QByteArray bytes = storeBytes(flags);
        // Flags 0 to 6 keep their number, flag 13 takes byte 7, and 7 to 12 move up by one: 7 goes
        // to byte 8 and 12 to byte 13.
        const int at = flag <= 6 ? flag : flag == 13 ? 7 : flag + 1;
        EXPECT_NE(bytes[at], storeBytes(CDbPrefDisplayPrint())[at]);
        CDbPrefDisplayPrint back;
        ASSERT_EQ(readStore(bytes, back), QDataStream::Ok);
        for (int other = 0; other <= 13; ++other)
            EXPECT_EQ(back.Flag(other), flags.Flag(other)) << other;
    }
}

TEST(DisplayPrintStream, ShortStreamsLeaveTheFlagsAsTheyWere)
{
    // The exact inverse of the defaults, so even one flag stored before the stream ran out would
    // show below.
    const QByteArray whole = fromHexText("00 00 00 00 00 00 00 01 00 00 00 00 00 00");
    for (int length = 0; length < whole.size(); ++length) {
        CDbPrefDisplayPrint back;
        EXPECT_NE(readStore(whole.left(length), back), QDataStream::Ok) << length;
        for (int flag = 0; flag <= 13; ++flag)
            EXPECT_EQ(back.Flag(flag), flag != 13) << length << " " << flag;
    }
}

// Registered at the first stage, so the settings store keeps them in variants.
TEST(MarkerOptionTypes, RegisteredAndKeptInVariants)
{
    // The KivInit instance is shared by the whole process, so the stage is advanced only if it has
    // not been reached yet.
    if (KivInit::instance().currentStage() < KivInit::Stage0)
        KivInit::instance().nextStage();
    for (char const* name : {"KivSystem::CDbMarkerOptions", "KivSystem::CDbPrefDisplayPrint"}) {
        const QMetaType type = QMetaType::fromName(name);
        ASSERT_TRUE(type.isValid()) << name;
        EXPECT_TRUE(type.hasRegisteredDataStreamOperators()) << name;
    }
    // A variant stream carries a custom type by name, so the name must resolve to the same type
    // that value() asks for.
    EXPECT_EQ(QMetaType::fromName("KivSystem::CDbMarkerOptions"), QMetaType::fromType<CDbMarkerOptions>());
    EXPECT_EQ(QMetaType::fromName("KivSystem::CDbPrefDisplayPrint"), QMetaType::fromType<CDbPrefDisplayPrint>());

    CDbMarkerOptions options;
    options.Set_Option(e_Marque_Match, true);
    options.Set_Option(e_Ligne_Type_0, false);
    options.Set_Espace_Entre_Layers(2.5f);
    options.Set_Cote_Entete(2);
    CDbPrefDisplayPrint flags;
    flags.Set_Flag(13, true);
    flags.Set_Flag(8, false);

    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_4_0);
        out << QVariant::fromValue(options) << QVariant::fromValue(flags);
        ASSERT_EQ(out.status(), QDataStream::Ok);
    }
    QVariant optionsBack;
    QVariant flagsBack;
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_4_0);
    in >> optionsBack >> flagsBack;
    ASSERT_EQ(in.status(), QDataStream::Ok);
    // The first variant must consume exactly its own bytes, or the second would start at the wrong
    // place; nothing may be left over either.
    EXPECT_TRUE(in.atEnd());
    // Checked before value(), which returns a default-constructed object on a type mismatch and
    // would blur the cause of a failure.
    ASSERT_EQ(optionsBack.metaType(), QMetaType::fromType<CDbMarkerOptions>());
    EXPECT_TRUE(optionsBack.value<CDbMarkerOptions>() == options);
    ASSERT_EQ(flagsBack.metaType(), QMetaType::fromType<CDbPrefDisplayPrint>());
    const CDbPrefDisplayPrint flagsRead = flagsBack.value<CDbPrefDisplayPrint>();
    for (int flag = 0; flag <= 13; ++flag)
        EXPECT_EQ(flagsRead.Flag(flag), flags.Flag(flag)) << flag;
}
