// The record of a marker text at the current and older versions, the record of its
// path of pattern points and curves, and the readers of text lists: golden bytes,
// records read back, and truncated or hostile bytes refused without harm.

#include "Laybook/marker/text/TextRecords.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/LegacyExceptions.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "Laybook/marker/text/TextObject.h"
#include "Laybook/pattern/outlines/Courbe_Objet.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "tests/Laybook/FakeTextMetrics.h"
#include "tests/Laybook/LaybookTestSupport.h"
#include "tests/Laybook/TextPathFixture.h"

#include <gtest/gtest.h>

#include <memory>

using namespace KivSystem;
using LaybookTest::CurvedPath;
using LaybookTest::fromHexText;
using LaybookTest::hexText;
using LaybookTest::Reading;
using LaybookTest::recordBytes;
using LaybookTest::thrownText;

namespace {

using TextPointerList = t_NIntListe_Indicee<void*>;

// The text of the golden records: section 1, centre (10, 20), lines "AB" and "C",
// angle 45.9, the default alignment, size and path origin.
std::unique_ptr<CDbTextObject> goldenText()
{
    std::unique_ptr<CDbTextObject> text(new CDbTextObject());
    text->Work_Section = 1;
    text->Centre.x = 10;
    text->Centre.y = 20;
    // The fraction is there to be lost: a record at 5000 keeps the angle as a whole number, 45.
    text->Angle = 45.9;
    text->Set_Les_Lignes({QStringLiteral("AB"), QStringLiteral("C")});
    return text;
}

// Type 1, characteristic 1, flag, x 10, y 20; codes right and size 10; one line "C".
QByteArray record299()
{
    // 41200000 and 41A00000 are 10 and 20 as big-endian floats. In the line, 0002 counts the
    // length byte 01 and the one character 43, so 2 bytes.
    return fromHexText("0001 0001 0000 41200000 41A00000 FFFF 0003 0001 0002 01 43");
}

QByteArray textBytes(CDbTextObject const& text, short version)
{
    return recordBytes([&](QDataStream& s) { text.write(s, version); });
}

template <class Object>
QByteArray pointBytes(Object const& point, int version)
{
    return recordBytes([&](QDataStream& s) { point.write(s, version); });
}

// Everything a record sets, for comparing a text before and after a refused read.
struct Snapshot
{
    explicit Snapshot(CDbTextObject const& t)
        : section(t.Work_Section),
          x(t.Centre.x),
          y(t.Centre.y),
          originX(t.Origine_Chemin.x),
          alignment(t.Alignement),
          size(t.Taille_Lettre),
          lines(t.Lignes),
          angle(t.Angle),
          path(t.path()),
          width(t.Largeur_Bloc)
    {
    }
    // The path is compared by pointer, so a path freed and rebuilt with the same shape counts as a
    // change. Exact equality of the doubles is wanted, since an untouched field keeps its value to
    // the last bit.
    bool operator==(Snapshot const& o) const
    {
        return section == o.section && x == o.x && y == o.y && originX == o.originX && alignment == o.alignment
            && size == o.size && lines == o.lines && angle == o.angle && path == o.path && width == o.width;
    }

    short section;
    double x;
    double y;
    double originX;
    std::int32_t alignment;
    short size;
    QStringList lines;
    double angle;
    QList<t_Objet_KIV*> path;
    double width;
};

// The lists do not own their texts.
void freeTexts(TextPointerList& list)
{
    // The entries are void*, and deleting one as such would run no destructor, hence the cast.
    // Deleting a null entry, as a cut read leaves behind, does nothing.
    for (long i = 0; i < list.Get_Nb_Elements(); ++i)
        delete static_cast<CDbTextObject*>(list[i]);
}

// Neither a point nor a curve.
class Foreign final : public t_Objet_KIV
{
public:
    void Ajouter_Sous_Objets(t_NIntListe<t_Objet_KIV*>*) const override {}
};

class TextRecord : public ::testing::Test
{
protected:
    TextRecord() { CDbMarkerShareGlobales::instance(); }

    LaybookTest::ScopedTextMetrics metrics;
};

} // namespace

TEST_F(TextRecord, GoldenBytesAtTheCurrentVersion)
{
    const auto text = goldenText();
    // The 66 bytes: section 2, centre 22, alignment and size 4, path origin 22, angle 2, path
    // count 2, text 12. The text is one QString, its lines joined by 000A: 8 bytes of UTF-16 after
    // a 4-byte length.
    const QByteArray bytes = textBytes(*text, 5000);
    EXPECT_EQ(hexText(bytes),
              hexText(fromHexText("0001"
                                  "0001 0001 0000 0000 0000 41200000 41A00000 0000 0000"
                                  "0044 0012"
                                  "0000 0001 0000 0000 0000 00000000 00000000 0000 0000"
                                  "002D 0000"
                                  "00000008 0041 0042 000A 0043")));
    EXPECT_EQ(bytes.size(), 66);

    CDbTextObject back;
    Reading r(bytes + "tail");
    back.read(r.stream, 5000);
    EXPECT_EQ(r.position(), 66);
    EXPECT_EQ(back.Work_Section, 1);
    EXPECT_EQ(back.Centre.x, 10.0);
    EXPECT_EQ(back.Centre.y, 20.0);
    EXPECT_EQ(back.Centre.Type_Vecteur, 1);
    EXPECT_EQ(back.Alignement, 0x44);
    EXPECT_EQ(back.Taille_Lettre, 18);
    EXPECT_EQ(back.Angle, 45.0);
    EXPECT_EQ(back.Lignes, QStringList({"AB", "C"}));
    EXPECT_TRUE(back.path().isEmpty());
    // The block is measured again from the lines: advance 2, height 2 + 0.4 per line.
    EXPECT_DOUBLE_EQ(back.Largeur_Bloc, 4.0);
    EXPECT_DOUBLE_EQ(back.Hauteur_Bloc, 4.8);
}

TEST_F(TextRecord, OlderVersionsLeaveThePathAngleAndOriginAlone)
{
    const auto text = goldenText();
    // At 4800 the centre is one word shorter, 20 bytes, alignment and size are stored as codes,
    // each line is a byte string of its own, and path, angle and path origin are not written: 2 +
    // 20 + 4 + 2 + 5 + 4 = 37.
    const QByteArray bytes = textBytes(*text, 4800);
    EXPECT_EQ(hexText(bytes),
              hexText(fromHexText("0001"
                                  "0001 0001 0000 0000 41200000 41A00000 0000 0000"
                                  "0001 0006 0002 0003 02 41 42 0002 01 43")));
    EXPECT_EQ(bytes.size(), 37);

    // back is given a path, an angle and an origin first, since only values differing from the
    // defaults can show that the read left them alone.
    CurvedPath source;
    CDbTextObject back;
    back.setPath(source.forwards());
    back.Angle = 12.5;
    back.Origine_Chemin.x = 3;
    const QList<t_Objet_KIV*> path = back.path();
    Reading r(bytes);
    back.read(r.stream, 4800);
    EXPECT_TRUE(r.stream.atEnd());
    EXPECT_EQ(back.Alignement, 0x44);
    EXPECT_EQ(back.Taille_Lettre, 18);
    EXPECT_EQ(back.Lignes, QStringList({"AB", "C"}));
    EXPECT_EQ(back.path(), path);
    EXPECT_EQ(back.Angle, 12.5);
    EXPECT_EQ(back.Origine_Chemin.x, 3.0);

    // Before 300 there is no work section: the centre comes first.
    CDbTextObject old;
    Reading o(record299());
    old.read(o.stream, 299);
    EXPECT_TRUE(o.stream.atEnd());
    // A new text has section 0, so this 1 is set by the read itself when the record has none.
    EXPECT_EQ(old.Work_Section, 1);
    EXPECT_EQ(old.Centre.x, 10.0);
    EXPECT_EQ(old.Centre.y, 20.0);
    EXPECT_EQ(old.Alignement, 0x42);
    EXPECT_EQ(old.Taille_Lettre, 10);
    EXPECT_EQ(old.Lignes, QStringList({"C"}));
}

TEST_F(TextRecord, OldAlignmentAndSizeCodes)
{
    struct Row
    {
        std::int32_t alignment;
        short size;
        char const* codes;
        std::int32_t alignmentBack;
        short sizeBack;
    };
    // The code goes by the whole alignment value, not by its bits: 0x01 gives FFFE and 0x02 gives
    // FFFF, read back as 0x41 and 0x42, while the other values here, 0x41 among them, give 0001
    // and come back as 0x44. Sizes 10, 18, 27 and 36 have codes; 12 and 20 have none, are stored
    // as 0 and come back as 0.
    const Row rows[] = {
        {0x41, 18, "0001 0006", 0x44, 18}, {0x01, 10, "FFFE 0003", 0x41, 10}, {0x02, 36, "FFFF 000E", 0x42, 36},
        {0x44, 20, "0001 0000", 0x44, 0},  {0x22, 12, "0001 0000", 0x44, 0},  {0x04, 27, "0001 000A", 0x44, 27},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.alignment);
        SCOPED_TRACE(row.size);
        CDbTextObject text;
        text.Alignement = row.alignment;
        text.Taille_Lettre = row.size;
        const QByteArray bytes = textBytes(text, 4800);
        EXPECT_EQ(hexText(bytes.mid(2 + 20, 4)), hexText(fromHexText(row.codes)));
        CDbTextObject back;
        Reading r(bytes);
        back.read(r.stream, 4800);
        EXPECT_EQ(back.Alignement, row.alignmentBack);
        EXPECT_EQ(back.Taille_Lettre, row.sizeBack);
    }

    // From 5000 the values themselves, the alignment sign-extended.
    CDbTextObject text;
    text.Alignement = 0x41;
    text.Taille_Lettre = 20;
    CDbTextObject back;
    Reading r(textBytes(text, 5000));
    back.read(r.stream, 5000);
    EXPECT_EQ(back.Alignement, 0x41);
    EXPECT_EQ(back.Taille_Lettre, 20);
    // Offset 24 is the alignment, after 2 bytes of section and 22 of centre. FFC1 is -63 as an
    // int16 and keeps its sign in the 32-bit field.
    Reading n(textBytes(text, 5000).replace(24, 2, fromHexText("FFC1")));
    back.read(n.stream, 5000);
    EXPECT_EQ(back.Alignement, -63);
}

TEST_F(TextRecord, AnglesAndLines)
{
    for (double angle : {45.9, -45.9, 0.4}) {
        CDbTextObject text;
        text.Angle = angle;
        CDbTextObject back;
        Reading r(textBytes(text, 5000));
        back.read(r.stream, 5000);
        // The angle loses its fraction towards zero: 45.9 reads back as 45, -45.9 as -45 and 0.4
        // as 0.
        EXPECT_EQ(back.Angle, double(int(angle))) << angle;
    }

    // The 4800 rows store characters as single bytes, U+00E9 as E9, so they depend on the codec.
    // It is dropped again at the end of the test, which has no ASSERT that could leave early.
    LaybookTest::useLatin1CompatCodec();
    struct Row
    {
        QStringList lines;
        short version;
        char const* stored;
        QStringList back;
    };
    // At 5000 no lines and one empty line are both stored as QDataStream's null string, FFFFFFFF,
    // so either comes back as one empty line; at 4800 the line count keeps them apart, 0000
    // against 0001. A line feed separates lines, while a carriage return stays inside its line.
    const Row rows[] = {
        {{}, 5000, "FFFFFFFF", {""}},
        {{""}, 5000, "FFFFFFFF", {""}},
        {{"A", "", "B"}, 5000, "00000008 0041 000A 000A 0042", {"A", "", "B"}},
        {{"x\ry"}, 5000, "00000006 0078 000D 0079", {"x\ry"}},
        {{}, 4800, "0000", {}},
        {{""}, 4800, "0001 0001 00", {""}},
        {{"A", "", "B"}, 4800, "0003 0002 01 41 0001 00 0002 01 42", {"A", "", "B"}},
        {{QStringLiteral("\u00e9t\u00e9")}, 4800, "0001 0004 03 E9 74 E9", {QStringLiteral("\u00e9t\u00e9")}},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.stored);
        CDbTextObject text;
        text.Set_Les_Lignes(row.lines);
        const QByteArray bytes = textBytes(text, row.version);
        // What precedes the lines: section, centre, alignment and size, then from 5000 also path
        // origin, angle and the count of an empty path. That gives 54 bytes against 26.
        const int fixed = row.version >= 5000 ? 2 + 22 + 4 + 22 + 2 + 2 : 2 + 20 + 4;
        EXPECT_EQ(hexText(bytes.mid(fixed)), hexText(fromHexText(row.stored)));
        CDbTextObject back;
        Reading r(bytes);
        back.read(r.stream, row.version);
        EXPECT_TRUE(r.stream.atEnd());
        EXPECT_EQ(back.Lignes, row.back);
    }
    LaybookTest::forgetCompatCodec();
}

TEST_F(TextRecord, PathOfPointCurvePoint)
{
    CurvedPath source;
    const QByteArray bytes = recordBytes([&](QDataStream& s) { writePath(s, 5000, source.forwards()); });

    // After the count 3, each element is a kind word, 0 for a point or 1 for a curve, and its
    // data. A curve holds its number, its control point and its inner points 2 to 9. Its end
    // points are not repeated, as they are the path elements on either side.
    QByteArray expected = fromHexText("0003 0000") + pointBytes(*source.a, 5000) + fromHexText("0001")
        + recordBytes([&](QDataStream& s) { source.curve->Get_Num_ID().write(s); })
        + pointBytes(*source.curve->Vecteur_Ctl, 5000);
    for (int k = 2; k <= 9; ++k)
        expected += pointBytes(*Get_Courbe_Vecteur_i(source.curve.get(), short(k)), 5000);
    expected += fromHexText("0000") + pointBytes(*source.b, 5000);
    EXPECT_EQ(hexText(bytes), hexText(expected));

    Reading r(bytes + "tail");
    QList<t_Objet_KIV*> path = readPath(r.stream, 5000);
    EXPECT_EQ(r.position(), bytes.size());
    ASSERT_EQ(path.size(), 3);
    auto* a = dynamic_cast<t_Point_KIV*>(path[0]);
    auto* curve = dynamic_cast<Courbe_Objet*>(path[1]);
    auto* b = dynamic_cast<t_Point_KIV*>(path[2]);
    ASSERT_TRUE(a && curve && b);
    EXPECT_NE(a, source.a.get());
    // The ends are not in the curve's own bytes: readPath must tie the curve to the very points it
    // read before and after it.
    EXPECT_EQ(curve->Extremite(1), a);
    EXPECT_EQ(curve->Extremite(2), b);
    EXPECT_EQ(curve->Get_Num_ID(), source.curve->Get_Num_ID());
    EXPECT_EQ(b->x, 10.0);
    EXPECT_EQ(curve->Vecteur_Ctl->y, 5.0);
    for (int k = 2; k <= 9; ++k) {
        // Points are stored in single precision.
        EXPECT_EQ(Get_Courbe_Vecteur_i(curve, short(k))->x,
                  double(float(Get_Courbe_Vecteur_i(source.curve.get(), short(k))->x)));
        EXPECT_EQ(Get_Courbe_Vecteur_i(curve, short(k))->y,
                  double(float(Get_Courbe_Vecteur_i(source.curve.get(), short(k))->y)));
    }
    // readPath hands its objects to the caller, who frees them here.
    destroyTextPath(path);

    // skipPath must end on the same byte as readPath, or whatever follows the path would be read
    // from the wrong place.
    Reading s(bytes + "tail");
    skipPath(s.stream, 5000);
    EXPECT_EQ(s.position(), bytes.size());

    // Inside a text: the path read replaces the old one, which is freed.
    CDbTextObject text;
    text.setPath(source.forwards());
    text.Origine_Chemin.x = 7;
    CDbTextObject back;
    back.setPath(source.backwards());
    Reading t(textBytes(text, 5000));
    back.read(t.stream, 5000);
    EXPECT_TRUE(t.stream.atEnd());
    ASSERT_EQ(back.path().size(), 3);
    EXPECT_EQ(dynamic_cast<t_Point_KIV*>(back.path()[2])->x, 10.0);
    EXPECT_EQ(back.Origine_Chemin.x, 7.0);
}

TEST_F(TextRecord, WritingRefusesWhatTheRecordCannotHold)
{
    CurvedPath source;
    Foreign foreign;
    std::unique_ptr<Courbe_Objet> bare(new Courbe_Objet());
    struct Row
    {
        char const* name;
        QList<t_Objet_KIV*> path;
        int before; // bytes of the elements before the bad one
    };
    // One good point costs its kind word and its own bytes. The rows all expect just that, so a
    // refused element must not leave even its kind word behind.
    const int point = 2 + pointBytes(*source.a, 5000).size();
    const Row rows[] = {
        {"null", {source.a.get(), nullptr}, point},
        {"neither point nor curve", {source.a.get(), &foreign}, point},
        {"curve without inner points", {source.a.get(), bare.get(), source.b.get()}, point},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        QByteArray bytes;
        QDataStream stream(&bytes, QIODevice::WriteOnly);
        // Written to a stream held here, not through recordBytes, so that the bytes left by the
        // throw can be counted: 2 for the path count plus the elements before the bad one.
        setupRecordStream(stream);
        EXPECT_EQ(thrownText<FatalError>([&] { writePath(stream, 5000, row.path); }), "Unexpected Data");
        EXPECT_EQ(bytes.size(), 2 + row.before);
    }
    // The inner points alone are not enough: a curve missing its control point is refused too. The
    // pointer is cleared after the delete so that nothing reaches the freed point.
    bare->Allouer_Points_Internes();
    delete bare->Vecteur_Ctl;
    bare->Vecteur_Ctl = nullptr;
    EXPECT_EQ(thrownText<FatalError>([&] { recordBytes([&](QDataStream& s) { writePath(s, 5000, {bare.get()}); }); }),
              "Unexpected Data");

    // Counts the int16 cannot hold, refused before any byte.
    CDbTextObject text;
    // 32768 is one past the largest int16. At 4800 the number of lines is stored, so the write
    // throws; at 5000 the same lines go out as one string and pass.
    text.Set_Les_Lignes(QStringList(32768, QStringLiteral("x")));
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    setupRecordStream(stream);
    EXPECT_EQ(thrownText<FatalError>([&] { text.write(stream, 4800); }), "Unexpected error.");
    EXPECT_TRUE(bytes.isEmpty());
    EXPECT_NO_THROW(text.write(stream, 5000));
    // Chemin is filled directly with one borrowed point, 32768 times over. It must be cleared
    // before the text is destroyed, since a text frees its path and the point belongs to source.
    text.Chemin = QList<t_Objet_KIV*>(32768, source.a.get());
    EXPECT_EQ(thrownText<FatalError>([&] { recordBytes([&](QDataStream& s) { text.write(s, 5000); }); }),
              "Unexpected error.");
    text.Chemin.clear();
}

TEST_F(TextRecord, HostilePathsAreRefusedAndFreed)
{
    CurvedPath source;
    const QByteArray whole = recordBytes([&](QDataStream& s) { writePath(s, 5000, source.forwards()); });
    // With p bytes to a point, the whole is count 2, point 2 + p, curve 2 + 4 + 9 * p (kind,
    // number, control and eight inner points), point 2 + p. The pieces cut here are put together
    // again in wrong orders below.
    const int p = pointBytes(*source.a, 5000).size();
    const QByteArray point = whole.mid(2, 2 + p);
    const QByteArray curve = whole.mid(4 + p, 2 + 4 + 9 * p);
    // Guards the offsets: if the record's layout changes, the test stops before it builds
    // misleading bytes.
    ASSERT_EQ(point + curve + whole.right(2 + p), whole.mid(2));

    struct Row
    {
        char const* name;
        QByteArray bytes;
        qint64 stopsAt; // -1: anywhere
    };
    // A curve needs the point before it as its start, so as first element it is refused once the
    // count and kind are read, at 4. In the last row the count of 2 ends on the curve, though a
    // point follows in the bytes: the stop is after the count 2, the point 2 + p and the kind 2.
    const Row rows[] = {
        {"curve first", fromHexText("0002") + curve + point, 4},
        {"curve followed by a curve", fromHexText("0004") + point + curve + curve + point, -1},
        // Its end would lie beyond the count: nothing after the kind is read.
        {"curve as the last counted element", fromHexText("0002") + point + curve + point, 2 + p + 2 + 2},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        Reading r(row.bytes);
        EXPECT_EQ(thrownText<AssertionError>([&] { readPath(r.stream, 5000); }), "Invalid Operation");
        if (row.stopsAt >= 0) {
            EXPECT_EQ(r.position(), row.stopsAt);
        }
    }

    // Cut anywhere, the path read is empty and the stream failed; nothing leaks.
    for (int n = 0; n < whole.size(); ++n) {
        // A cut is not an exception: it shows in the stream's status, and what was read so far is
        // freed instead of returned.
        Reading r(whole.left(n));
        EXPECT_TRUE(readPath(r.stream, 5000).isEmpty()) << n;
        EXPECT_NE(r.stream.status(), QDataStream::Ok) << n;
    }
    // A count of 32767 with one point behind it must end as a short read.
    Reading huge(fromHexText("7FFF") + point);
    EXPECT_TRUE(readPath(huge.stream, 5000).isEmpty());
    Reading skipped(fromHexText("7FFF") + point);
    skipPath(skipped.stream, 5000);
    EXPECT_NE(skipped.stream.status(), QDataStream::Ok);

    // A text that meets a bad path keeps its own.
    CDbTextObject text;
    text.setPath(source.forwards());
    const QByteArray record = textBytes(text, 5000);
    const int head = 2 + 22 + 4 + 22 + 2;
    CDbTextObject victim;
    victim.setPath(source.backwards());
    const Snapshot before(victim);
    // The bad path is followed by a valid empty string, so the path alone is at fault. The
    // section, centre and angle before it were read without trouble, yet must not reach victim:
    // values may be stored only once the whole record has been read.
    Reading bad(record.left(head) + fromHexText("0002") + curve + point + fromHexText("FFFFFFFF"));
    EXPECT_EQ(thrownText<AssertionError>([&] { victim.read(bad.stream, 5000); }), "Invalid Operation");
    EXPECT_TRUE(Snapshot(victim) == before);
}

TEST_F(TextRecord, ShortRecordsLeaveTheTextUnchanged)
{
    CurvedPath source;
    const auto text = goldenText();
    text->setPath(source.forwards());
    for (short version : {short(5000), short(4800), short(299)}) {
        const QByteArray bytes = version == 299 ? record299() : textBytes(*text, version);
        for (int n = 0; n < bytes.size(); ++n) {
            CDbTextObject victim;
            // Each cut gets a fresh victim whose path, lines, angle and section differ from the
            // record's, so that a field stored too early shows in the snapshot.
            victim.setPath(source.backwards());
            victim.Set_Les_Lignes({QStringLiteral("keep")});
            victim.Angle = 3;
            victim.Work_Section = 4;
            const Snapshot before(victim);
            Reading r(bytes.left(n));
            victim.read(r.stream, version);
            EXPECT_NE(r.stream.status(), QDataStream::Ok);
            EXPECT_TRUE(Snapshot(victim) == before) << version << " cut at " << n;
        }
    }
}

TEST_F(TextRecord, ReadingTextListsIntoAGivenList)
{
    const auto text = goldenText();
    const QByteArray record = textBytes(*text, 5000);
    const QByteArray two = fromHexText("0002") + record + record;

    TextPointerList list(3);
    Reading r(two + "tail");
    readTextList(r.stream, 5000, &list);
    EXPECT_EQ(r.position(), two.size());
    ASSERT_NE(list[0], nullptr);
    ASSERT_NE(list[1], nullptr);
    EXPECT_NE(list[0], list[1]);
    EXPECT_EQ(static_cast<CDbTextObject*>(list[1])->Lignes, QStringList({"AB", "C"}));
    EXPECT_EQ(list[2], nullptr);

    // Nothing more is read for a count below 1, and the values stay.
    for (char const* count : {"0000", "FFFF"}) {
        // The count is signed, so FFFF is -1. The record behind it stays unread, with the position
        // at 2.
        Reading z(fromHexText(count) + record);
        readTextList(z.stream, 5000, &list);
        EXPECT_EQ(z.position(), 2);
    }
    EXPECT_EQ(static_cast<CDbTextObject*>(list[0])->Work_Section, 1);

    // More texts than entries: refused before any text is read.
    TextPointerList small(1);
    Reading big(two);
    try {
        readTextList(big.stream, 5000, &small);
        ADD_FAILURE() << "nothing thrown";
    } catch (t_Exception_IO const& e) {
        EXPECT_EQ(e.Code, 0);
    }
    EXPECT_EQ(big.position(), 2);
    EXPECT_EQ(small[0], nullptr);

    // A cut second text: the first is kept, the second is not stored.
    TextPointerList cut(2);
    // One byte is missing at the end of the second record, so that text is incomplete and its
    // entry stays null.
    Reading c(two.left(two.size() - 1));
    readTextList(c.stream, 5000, &cut);
    EXPECT_NE(cut[0], nullptr);
    EXPECT_EQ(cut[1], nullptr);

    freeTexts(cut);
    freeTexts(list);
}

TEST_F(TextRecord, ReadingAndCreatingTextLists)
{
    const auto text = goldenText();
    const QByteArray record = textBytes(*text, 4800);
    // kept lives on the stack and list points to it at first, so the checks can tell whether the
    // reader put another list in its place. The reader must not delete the old list when it does.
    TextPointerList kept;
    TextPointerList* list = &kept;

    // A count of -1 creates no list, while 0 further down creates an empty one.
    Reading negative(fromHexText("FFFF") + record);
    readAndCreateTextList(negative.stream, 4800, &list);
    EXPECT_EQ(list, &kept);
    EXPECT_EQ(negative.position(), 2);

    // Unlike readTextList, which keeps the first text of a cut pair, this reader gives all or
    // nothing: the caller's pointer stays as it was.
    Reading cut(fromHexText("0002") + record + record.left(10));
    readAndCreateTextList(cut.stream, 4800, &list);
    EXPECT_EQ(list, &kept);

    Reading empty(fromHexText("0000"));
    readAndCreateTextList(empty.stream, 4800, &list);
    ASSERT_NE(list, &kept);
    EXPECT_EQ(list->Get_Nb_Elements(), 0);
    delete list;

    list = nullptr;
    Reading two(fromHexText("0002") + record + record);
    readAndCreateTextList(two.stream, 4800, &list);
    EXPECT_TRUE(two.stream.atEnd());
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->Get_Nb_Elements(), 2);
    EXPECT_EQ(static_cast<CDbTextObject*>((*list)[1])->Alignement, 0x44);
    // This list holds two texts that it does not own, so they have to be freed along with it; for
    // the empty list above a plain delete was enough.
    CDbTextObject::Detruire_Liste_De_Textes(&list);
}

// A centre or path origin of characteristic 6 or 5 comes with a punch record of its
// own when read. The text never freed them, nor did a read that met a refused path:
// under LeakSanitizer each block below once leaked two records.
TEST_F(TextRecord, ThePunchRecordsOfTheTextsPointsGoWithTheText)
{
    const auto source = goldenText();
    source->Centre.Caracteristique = 6;
    // source owns both punch records and frees them with itself. 2.5 is exact in a float, so it
    // can be compared for equality after the round trip.
    source->Centre.Punch = LIB_Nouveau_Punch_Carac();
    source->Centre.Punch->Etendue_1 = 2.5f;
    source->Origine_Chemin.Caracteristique = 5;
    source->Origine_Chemin.Punch = LIB_Nouveau_Punch_Carac();
    const QByteArray record = textBytes(*source, 5000);
    {
        auto back = std::make_unique<CDbTextObject>();
        Reading r(record);
        back->read(r.stream, 5000);
        ASSERT_EQ(r.stream.status(), QDataStream::Ok);
        ASSERT_NE(back->Centre.Punch, nullptr);
        ASSERT_NE(back->Origine_Chemin.Punch, nullptr);
        EXPECT_EQ(back->Centre.Punch->Etendue_1, 2.5f);
        // Read again, the records of the first read go.
        Reading again(record);
        back->read(again.stream, 5000);
        std::unique_ptr<CDbMarkerObject> copy(back->clone(false));
        auto const* texte = static_cast<CDbTextObject const*>(copy.get());
        ASSERT_NE(texte->Centre.Punch, nullptr);
        // The clone needs punch records of its own: sharing them would free each one twice when
        // both texts go.
        EXPECT_NE(texte->Centre.Punch, back->Centre.Punch);
        EXPECT_EQ(texte->Centre.Punch->Etendue_1, 2.5f);
        EXPECT_NE(texte->Origine_Chemin.Punch, back->Origine_Chemin.Punch);
        EXPECT_EQ(hexText(textBytes(*texte, 5000)), hexText(record));
    }
    {
        // The path of one curve and nothing before it is refused by an assertion.
        const int avantChemin
            = record.size() - 2 - recordBytes([](QDataStream& s) { s << QStringLiteral("AB\nC"); }).size();
        // The path count, 2 bytes, and the joined lines are the end of the record; cut before
        // them, it still holds both points and the angle. 0001 0001 then announces one element of
        // kind curve.
        CDbTextObject victim;
        Reading bad(record.left(avantChemin) + fromHexText("0001 0001"));
        EXPECT_EQ(thrownText<AssertionError>([&] { victim.read(bad.stream, 5000); }), "Invalid Operation");
        // The punch record read for the centre must not have been handed to victim; the read has
        // to free it itself.
        EXPECT_EQ(victim.Centre.Punch, nullptr);
    }
    {
        TextPointerList* list = nullptr;
        Reading cut(fromHexText("0002") + record + record.left(record.size() - 1));
        // The first text is complete, with its two punch records, when the second runs short. list
        // stays null, so the caller has nothing to free and the reader must free that text.
        readAndCreateTextList(cut.stream, 5000, &list);
        EXPECT_EQ(list, nullptr);
    }
}
