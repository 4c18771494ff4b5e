// The skippers of old record forms: one byte fixture per skipper with the bytes it
// consumes, the entries of every format set, the lists ended by "%", and streams
// cut or crafted so that a list or a tree would never end.

#include "Laybook/pattern/outlines/Skip_Frames.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/LegacyExceptions.h"
#include "Laybook/io/KivIO.h"
#include "tests/Laybook/LaybookTestSupport.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

using KivSystem::FatalError;
using KivSystem::t_Skip_Frames;
using LaybookTest::Reading;
using LaybookTest::thrownText;

namespace {

// Record bytes built field by field, as the old writers laid them out.
class Bytes
{
public:
    Bytes& i16(qint16 v) { return put([v](QDataStream& s) { s << v; }); }
    Bytes& i32(qint32 v) { return put([v](QDataStream& s) { s << v; }); }
    Bytes& i64(qint64 v) { return put([v](QDataStream& s) { s << v; }); }
    Bytes& floats(int n)
    {
        return put([n](QDataStream& s) {
            for (int i = 0; i < n; ++i)
                s << float(i + 0.5f);
        });
    }
    // Filler that no field of these layouts would read as a count.
    Bytes& raw(int n)
    {
        data.append(QByteArray(n, char(0x11)));
        return *this;
    }
    Bytes& text(QString const& t, int version)
    {
        return put([&t, version](QDataStream& s) { KivSystem::writeString(s, version, t); });
    }
    Bytes& byteString(QByteArray const& b)
    {
        return put([&b](QDataStream& s) { KivSystem::Detail::writePascalString(s, b); });
    }
    Bytes& qtString(QString const& t)
    {
        return put([&t](QDataStream& s) { s << t; });
    }
    Bytes& bytes(QByteArray const& b)
    {
        data.append(b);
        return *this;
    }
    int size() const { return int(data.size()); }

    QByteArray data;

private:
    Bytes& put(std::function<void(QDataStream&)> const& write)
    {
        data.append(LaybookTest::recordBytes(write));
        return *this;
    }
};

using Skipper = std::function<void(QDataStream&)>;

// Runs the skipper with a marker behind the fixture: it must stop right before it.
qint64 consumed(Bytes const& fixture, Skipper const& skip)
{
    Reading in(fixture.data + QByteArray("\xAB\xCD", 2));
    skip(in.stream);
    EXPECT_EQ(in.stream.status(), QDataStream::Ok);
    return in.position();
}

// Measures: n floats and an int16; by levels: n pairs of floats and an int16.
Bytes& mesures(Bytes& b, int n)
{
    return b.i16(qint16(n)).floats(n).i16(0);
}
Bytes& mesuresNiveaux(Bytes& b, int n)
{
    return b.i16(qint16(n)).floats(2 * n).i16(0);
}

Bytes setString(Formats_Sets format, QByteArray const& text)
{
    Bytes b;
    return format == Formats_Sets_104 ? b.qtString(QString::fromLatin1(text)) : b.byteString(text);
}

// One frame set holding one entry in each list and one formula.
Bytes frameSet(int version)
{
    const Formats_Sets format = Format_Sets_Selon_Num_Version_Patt(short(version));
    const QString end = QStringLiteral("%");
    Bytes b;
    b.text(QStringLiteral("set"), version);
    b.text(QStringLiteral("seg"), version).raw(10);
    mesures(b, 2).text(end, version);
    b.text(QStringLiteral("spec"), version);
    mesures(b, 1).text(end, version);
    b.text(QStringLiteral("centre"), version).i16(4).text(end, version);
    const bool newer = format == Formats_Sets_103 || format == Formats_Sets_104;
    b.text(QStringLiteral("link"), version);
    if (newer)
        mesuresNiveaux(b, 1).raw(2);
    else
        mesuresNiveaux(b.raw(4), 1);
    b.text(end, version);
    b.text(QStringLiteral("frame"), version).bytes(setString(format, "a").data).bytes(setString(format, "b").data);
    b.raw(4);
    mesuresNiveaux(b, 2);
    if (format == Formats_Sets_102)
        b.raw(10);
    else if (newer)
        b.raw(18);
    b.text(end, version);
    b.text(QStringLiteral("f1"), version).i16(3).i16(1).i64(42);
    b.text(end, version);
    return b;
}

class SkipFrames : public ::testing::Test
{
protected:
    void SetUp() override { LaybookTest::useLatin1CompatCodec(); }
    void TearDown() override { LaybookTest::forgetCompatCodec(); }
};

} // namespace

TEST(SkipFormats, SetOfAPatternVersion)
{
    const std::pair<short, Formats_Sets> cases[] = {
        {-5, Formats_Sets_0},     {309, Formats_Sets_0},      {310, Formats_Sets_101},
        {4100, Formats_Sets_101}, {4101, Formats_Sets_102},   {4102, Formats_Sets_103},
        {4999, Formats_Sets_103}, {5000, Formats_Sets_104},   {32767, Formats_Sets_104},
    };
    for (auto const& c : cases)
        EXPECT_EQ(Format_Sets_Selon_Num_Version_Patt(c.first), c.second) << c.first;
}

TEST_F(SkipFrames, GroupSkeleton)
{
    const Skipper skip = [](QDataStream& s) { Skip_Squelette(s); };
    EXPECT_EQ(consumed(Bytes().i16(0), skip), 2);

    Bytes full;
    full.i16(1).raw(4).byteString("bone").raw(12).i16(2);
    // A sub-block with both optional strings, then one without.
    full.byteString("a").raw(20).i16(1).byteString("opt").raw(6).i16(-1).byteString("").raw(10);
    full.byteString("").raw(20).i16(0).raw(6).i16(0).raw(10);
    full.raw(2).i16(2).raw(28);
    EXPECT_EQ(consumed(full, skip), full.size());

    // Negative counts skip nothing.
    Bytes negative;
    negative.i16(5).raw(4).byteString("x").raw(12).i16(-3).raw(2).i16(-1);
    EXPECT_EQ(consumed(negative, skip), negative.size());
}

TEST_F(SkipFrames, OutlineControlSkeleton)
{
    const auto skipAt = [](short version) {
        return Skipper([version](QDataStream& s) { t_Skip_Ctl::CTL_Skip_Squelette(s, version); });
    };
    EXPECT_EQ(consumed(Bytes().i16(0).i16(0).i16(0), skipAt(4500)), 6);

    for (int version : {4100, 4101, 4999, 5000}) {
        Bytes b;
        // Centre: base and two texts; its two more bytes only above 4100.
        b.i16(1).raw(6).text(QStringLiteral("c"), version).text(QStringLiteral("second"), version);
        if (version > 4100)
            b.raw(2);
        // Two frames: the first text empty (no second), then both texts.
        b.i16(2).raw(6).text(QString(), version).raw(2);
        b.raw(6).text(QStringLiteral("f"), version).text(QStringLiteral("g"), version).raw(2);
        // One segment.
        b.i16(1).raw(6).text(QStringLiteral("s"), version).text(QString(), version);
        EXPECT_EQ(consumed(b, skipAt(short(version))), b.size()) << version;
    }
}

TEST_F(SkipFrames, ObsoleteControlBlock)
{
    const std::pair<short, int> cases[] = {{0, 0},  {1, 50}, {2, 50}, {3, 64}, {4, 64}, {5, 48},
                                           {6, 60}, {7, 60}, {8, 0},  {-1, 0}};
    for (auto const& c : cases) {
        Bytes b;
        b.i16(c.first).raw(c.second);
        EXPECT_EQ(consumed(b, [](QDataStream& s) { Skip_Gabarit_Ancien_Controle(s, 150); }), b.size()) << c.first;
    }
    // Only records below 200 carry it.
    Bytes b;
    b.i16(1).raw(50);
    EXPECT_EQ(consumed(b, [](QDataStream& s) { Skip_Gabarit_Ancien_Controle(s, 199); }), b.size());
    for (short version : {200, 5000})
        EXPECT_EQ(consumed(b, [version](QDataStream& s) { Skip_Gabarit_Ancien_Controle(s, version); }), 0) << version;
}

TEST_F(SkipFrames, FormulaTreeElements)
{
    const Skipper element = [](QDataStream& s) { KivSystem::Skip_Element(s, 5000); };
    EXPECT_EQ(consumed(Bytes().i16(1).i64(-7), element), 10);
    EXPECT_EQ(consumed(Bytes().i16(5).i16(1).i64(1).i16(1).i64(2), element), 22);
    EXPECT_EQ(consumed(Bytes().i16(4).i16(2).text(QStringLiteral("x1"), 5000), element), 12);
    for (short kind : {6, 7, 8}) {
        Bytes b;
        b.i16(kind).i16(3).text(QStringLiteral("a"), 5000).i16(4).i16(1).i64(0);
        EXPECT_EQ(consumed(b, element), b.size()) << kind;
    }
    Bytes old;
    old.i16(2).text(QStringLiteral("abc"), 4999);
    EXPECT_EQ(consumed(old, [](QDataStream& s) { KivSystem::Skip_Arbre(s, 4999); }), 8);

    Bytes formula;
    formula.i16(9).i16(4).i16(1).i64(3);
    EXPECT_EQ(consumed(formula, [](QDataStream& s) { t_Skip_Frames::Sauter_Formule(s, 5000); }), 14);

    for (short kind : {0, 9, -1}) {
        Reading in(Bytes().i16(kind).i64(0).data);
        EXPECT_EQ(thrownText<FatalError>([&in] { KivSystem::Skip_Element(in.stream, 5000); }), "Skip element fail.")
            << kind;
        EXPECT_EQ(in.position(), 2) << kind;
    }
}

TEST_F(SkipFrames, FormulaTreesNestAtMost256Levels)
{
    for (int wrappers : {255, 256, 100000}) {
        Bytes b;
        for (int i = 0; i < std::min(wrappers, 300); ++i)
            b.i16(4);
        b.i16(1).i64(0);
        Reading in(b.data);
        if (wrappers < 256) {
            KivSystem::Skip_Element(in.stream, 5000);
            EXPECT_EQ(in.position(), b.size());
        } else {
            EXPECT_EQ(thrownText<FatalError>([&in] { KivSystem::Skip_Element(in.stream, 5000); }),
                      "Skip element fail.");
        }
    }
}

TEST_F(SkipFrames, EntriesByFormatSet)
{
    struct Case
    {
        char const* entry;
        void (*skip)(QDataStream&, Formats_Sets);
        Formats_Sets format;
        Bytes bytes;
        char const* error;
    };
    const auto levels = [](int n, int before, int after) {
        Bytes b;
        b.raw(before);
        mesuresNiveaux(b, n).raw(after);
        return b;
    };
    const auto plain = [](int n, int before) {
        Bytes b;
        b.raw(before);
        return mesures(b, n);
    };
    const auto frame = [](Formats_Sets format, int between, int after) {
        Bytes b = setString(format, "one");
        b.bytes(setString(format, "").data).raw(between);
        mesuresNiveaux(b, 3).raw(after);
        return b;
    };
    const Case cases[] = {
        {"segment", t_Skip_Frames::Sauter_Segment, Formats_Sets_100, levels(2, 10, 0), nullptr},
        {"segment", t_Skip_Frames::Sauter_Segment, Formats_Sets_101, plain(3, 10), nullptr},
        {"segment", t_Skip_Frames::Sauter_Segment, Formats_Sets_102, plain(0, 10), nullptr},
        {"segment", t_Skip_Frames::Sauter_Segment, Formats_Sets_103, plain(1, 10), nullptr},
        {"segment", t_Skip_Frames::Sauter_Segment, Formats_Sets_104, plain(1, 10), nullptr},
        {"segment", t_Skip_Frames::Sauter_Segment, Formats_Sets_0, Bytes(), "Skip framework error."},
        {"prescription", t_Skip_Frames::Sauter_Prescription, Formats_Sets_100, levels(1, 0, 0), nullptr},
        {"prescription", t_Skip_Frames::Sauter_Prescription, Formats_Sets_102, plain(2, 0), nullptr},
        {"prescription", t_Skip_Frames::Sauter_Prescription, Formats_Sets_104, plain(2, 0), nullptr},
        {"prescription", t_Skip_Frames::Sauter_Prescription, Formats_Sets_0, Bytes(), "Skip frame fail."},
        {"centre", t_Skip_Frames::Sauter_Centre, Formats_Sets_0, Bytes().i16(-9), nullptr},
        {"centre", t_Skip_Frames::Sauter_Centre, Formats_Sets_104, Bytes().i16(9), nullptr},
        {"link", t_Skip_Frames::Sauter_Lien, Formats_Sets_100, levels(1, 4, 0), nullptr},
        {"link", t_Skip_Frames::Sauter_Lien, Formats_Sets_101, levels(2, 4, 0), nullptr},
        {"link", t_Skip_Frames::Sauter_Lien, Formats_Sets_103, levels(2, 0, 2), nullptr},
        {"link", t_Skip_Frames::Sauter_Lien, Formats_Sets_104, levels(0, 0, 2), nullptr},
        {"link", t_Skip_Frames::Sauter_Lien, Formats_Sets_0, Bytes(), "Skip frame fail."},
        {"frame", t_Skip_Frames::Sauter_Frame, Formats_Sets_100, frame(Formats_Sets_100, 2, 0), nullptr},
        {"frame", t_Skip_Frames::Sauter_Frame, Formats_Sets_101, frame(Formats_Sets_101, 4, 0), nullptr},
        {"frame", t_Skip_Frames::Sauter_Frame, Formats_Sets_102, frame(Formats_Sets_102, 4, 10), nullptr},
        {"frame", t_Skip_Frames::Sauter_Frame, Formats_Sets_103, frame(Formats_Sets_103, 4, 18), nullptr},
        {"frame", t_Skip_Frames::Sauter_Frame, Formats_Sets_104, frame(Formats_Sets_104, 4, 18), nullptr},
        {"frame", t_Skip_Frames::Sauter_Frame, Formats_Sets_0, Bytes(), "Skip rack error."},
    };
    for (Case const& c : cases) {
        const Skipper skip = [&c](QDataStream& s) { c.skip(s, c.format); };
        if (c.error) {
            Reading in(Bytes().i16(1).data);
            EXPECT_EQ(thrownText<FatalError>([&] { skip(in.stream); }), c.error) << c.entry;
            EXPECT_EQ(in.position(), 0) << c.entry;
        } else {
            EXPECT_EQ(consumed(c.bytes, skip), c.bytes.size()) << c.entry << " " << int(c.format);
        }
    }
}

TEST_F(SkipFrames, FrameSetsOfEachVersion)
{
    for (int version : {310, 4100, 4101, 4102, 4999, 5000}) {
        const Bytes set = frameSet(version);
        EXPECT_EQ(consumed(set, [version](QDataStream& s) { t_Skip_Frames::Skip_Frame_Set(s, short(version)); }),
                  set.size())
            << version;

        Bytes list;
        list.i16(2).bytes(set.data).bytes(set.data);
        EXPECT_EQ(consumed(list,
                           [version](QDataStream& s) {
                               t_Skip_Frames::Sauter_Sets(Formats_Sets_0, s, short(version));
                           }),
                  list.size())
            << version;
    }

    // An old set with empty lists passes; its first segment does not.
    Bytes empty;
    empty.text(QStringLiteral("old"), 309);
    for (int i = 0; i < 6; ++i)
        empty.text(QStringLiteral("%"), 309);
    EXPECT_EQ(consumed(empty, [](QDataStream& s) { t_Skip_Frames::Skip_Frame_Set(s, 309); }), empty.size());
    Reading old(frameSet(309).data);
    EXPECT_EQ(thrownText<FatalError>([&old] { t_Skip_Frames::Skip_Frame_Set(old.stream, 309); }),
              "Skip framework error.");
}

TEST_F(SkipFrames, NoSetsWrittenAndSkipped)
{
    const QByteArray bytes = LaybookTest::recordBytes([](QDataStream& s) { t_Skip_Frames::Ecrire_Aucun_Set(s); });
    EXPECT_EQ(LaybookTest::hexText(bytes), "00 00");
    EXPECT_EQ(consumed(Bytes().bytes(bytes), [](QDataStream& s) { t_Skip_Frames::Sauter_Sets(Formats_Sets_104, s, 5000); }),
              2);
    EXPECT_EQ(consumed(Bytes().i16(-2), [](QDataStream& s) { t_Skip_Frames::Sauter_Sets(Formats_Sets_104, s, 5000); }),
              2);
}

TEST_F(SkipFrames, ListsEndAtTheTranslatedEndMark)
{
    LaybookTest::OneTextTranslator translator("QCoreApplication", "%", QStringLiteral("fin"));
    QCoreApplication::installTranslator(&translator);
    Bytes set;
    set.text(QStringLiteral("t"), 5000);
    // "%" is now a centre entry's text.
    set.text(QStringLiteral("fin"), 5000).text(QStringLiteral("fin"), 5000);
    set.text(QStringLiteral("%"), 5000).i16(1).text(QStringLiteral("fin"), 5000);
    for (int i = 0; i < 3; ++i)
        set.text(QStringLiteral("fin"), 5000);
    const qint64 used = consumed(set, [](QDataStream& s) { t_Skip_Frames::Skip_Frame_Set(s, 5000); });
    QCoreApplication::removeTranslator(&translator);
    EXPECT_EQ(used, set.size());
}

TEST_F(SkipFrames, AStreamCutAnywhereInASetStops)
{
    for (int version : {4101, 5000}) {
        const Bytes set = frameSet(version);
        for (int length = 0; length < set.size(); ++length) {
            Reading in(set.data.left(length));
            bool semantic = false;
            try {
                t_Skip_Frames::Skip_Frame_Set(in.stream, short(version));
            } catch (t_Exception_IO_Semantique const& e) {
                semantic = e.Code == 0;
            }
            EXPECT_TRUE(semantic) << version << " cut at " << length;
        }
    }
}

TEST_F(SkipFrames, CraftedCountsStopAtTheEndOfTheStream)
{
    // Each announces 32767 items and holds one or two.
    struct Case
    {
        char const* label;
        Bytes bytes;
        Skipper skip;
    };
    const Case cases[] = {
        {"sets", Bytes().i16(32767).qtString(QStringLiteral("s")),
         [](QDataStream& s) { t_Skip_Frames::Sauter_Sets(Formats_Sets_104, s, 5000); }},
        {"skeleton blocks", Bytes().i16(1).raw(4).byteString("").raw(12).i16(32767).raw(30),
         [](QDataStream& s) { Skip_Squelette(s); }},
        {"skeleton tail", Bytes().i16(1).raw(4).byteString("").raw(12).i16(0).raw(2).i16(32767).raw(20),
         [](QDataStream& s) { Skip_Squelette(s); }},
        {"control frames", Bytes().i16(0).i16(32767).raw(6).qtString(QString()).raw(2),
         [](QDataStream& s) { t_Skip_Ctl::CTL_Skip_Squelette(s, 5000); }},
        {"measures", Bytes().i16(32767).floats(2),
         [](QDataStream& s) { t_Skip_Frames::Sauter_Prescription(s, Formats_Sets_104); }},
        {"measures by levels", Bytes().i16(32767).floats(3),
         [](QDataStream& s) { t_Skip_Frames::Sauter_Lien(s, Formats_Sets_104); }},
    };
    for (Case const& c : cases) {
        Reading in(c.bytes.data);
        EXPECT_THROW(c.skip(in.stream), t_Exception_IO_Semantique) << c.label;
    }
    Bytes header;
    header.raw(60).i16(0).raw(2).i32(0x7FFFFFFF).byteString("x");
    Reading in(header.data);
    EXPECT_THROW(CPlnt_Util_Base::skipHeader(in.stream, 5000), t_Exception_IO_Semantique);
}

TEST_F(SkipFrames, OldPatternFileHeader)
{
    struct Case
    {
        int version;
        int leading;
        short w;
        bool extra;
    };
    const Case cases[] = {{4799, 58, 398, false}, {4800, 60, 399, true}, {100, 58, 400, true}, {5000, 60, -1, false}};
    for (Case const& c : cases) {
        Bytes b;
        b.raw(c.leading).i16(2).raw(4).raw(2).i32(2);
        b.byteString("piece").byteString("").raw(22).byteString("").byteString("info").raw(22);
        b.raw(12).byteString("a").byteString("b").i16(c.w).raw(2);
        if (c.extra)
            b.i16(7);
        short w = 0;
        EXPECT_EQ(consumed(b, [&](QDataStream& s) { w = CPlnt_Util_Base::skipHeader(s, c.version); }), b.size())
            << c.version;
        EXPECT_EQ(w, c.w) << c.version;
    }
    Bytes none;
    none.raw(60).i16(-4).raw(2).i32(-1).raw(12).byteString("").byteString("").i16(0).raw(2);
    EXPECT_EQ(consumed(none, [](QDataStream& s) { CPlnt_Util_Base::skipHeader(s, 4800); }), none.size());
}

TEST_F(SkipFrames, OldDisplayBlock)
{
    const std::pair<int, int> cases[] = {{181, 10}, {0, 10}, {182, 6}, {402, 6}, {403, 28}, {5000, 28}};
    for (auto const& c : cases) {
        EXPECT_EQ(consumed(Bytes().raw(c.second),
                           [&c](QDataStream& s) { CPlnt_Util_Base::skipDisplayInfo(s, c.first); }),
                  c.second)
            << c.first;
    }
}
