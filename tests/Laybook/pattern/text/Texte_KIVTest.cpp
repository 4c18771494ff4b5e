// The text of a pattern group: its dimensions, its path of points and curves, its
// copies, its records (full, without text, the path) read back from whole, cut and
// hostile bytes, and its layout and rectangles. Measured with round numbers:
// character height 2, advance 1, lines at 0.8 of their pitch.

#include "Laybook/pattern/text/Texte_KIV.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/pattern/grading/Grad_Reguliere.h"
#include "Laybook/pattern/grading/Gradation.h"
#include "Laybook/pattern/outlines/Courbe_Objet.h"
#include "tests/Laybook/FakeTextMetrics.h"
#include "tests/Laybook/LaybookTestSupport.h"
#include "tests/Laybook/TextPathFixture.h"

#include <gtest/gtest.h>

#include <memory>

using KivSystem::AssertionError;
using KivSystem::FatalError;
using LaybookTest::CurvedPath;
using LaybookTest::fromHexText;
using LaybookTest::hexText;
using LaybookTest::pointAt;
using LaybookTest::PointPtr;
using LaybookTest::Reading;
using LaybookTest::recordBytes;
using LaybookTest::thrownText;

namespace {

// Gives null when the index is outside the path, since value() then returns a null pointer, and
// also when the element there is a point. Callers assert on the result before they follow it.
Courbe_Objet* curveAt(t_Texte_KIV const& text, int index)
{
    return dynamic_cast<Courbe_Objet*>(text.path().value(index));
}

// The full record, with dimensions and content. Tests of the record without text call
// writeWithoutText themselves.
QByteArray textBytes(t_Texte_KIV const& text, int version)
{
    return recordBytes([&](QDataStream& s) { text.write(s, version); });
}

// The centre opens a text record, so these bytes serve both as the expected prefix and, by their
// size, as the offset of what follows. That size depends on the version.
QByteArray centreBytes(t_Texte_KIV const& text, int version)
{
    return recordBytes([&](QDataStream& s) { text.center()->write(s, version); });
}

// The order is left, top, right, bottom with y growing upwards, so top is the larger number: a
// block 4 by 2.4 around (10, 20) is 8, 21.2, 12, 18.8. An empty rectangle fails at once, whatever
// its corners hold.
void expectRect(Rect_Reel const& r, double left, double top, double right, double bottom)
{
    EXPECT_FALSE(r.Vide);
    EXPECT_NEAR(r.Gauche, left, 1e-6);
    EXPECT_NEAR(r.Haut, top, 1e-6);
    EXPECT_NEAR(r.Droite, right, 1e-6);
    EXPECT_NEAR(r.Bas, bottom, 1e-6);
}

// Reading cut bytes leaves the stream failed.
template <class Read>
void expectFailedRead(QByteArray const& bytes, Read read)
{
    Reading r(bytes);
    read(r.stream);
    EXPECT_NE(r.stream.status(), QDataStream::Ok);
}

// Five dots at ten dots per centimetre make a character of 0.5, so a one-letter block measures
// below 1 both ways and brings out the lower limit.
class SmallFont final : public KivSystem::TextMetrics
{
public:
    double height(QString const&, double) const override { return 5.0; }
    double advance(QChar, QString const&, double) const override { return 5.0; }
    double lineAdvance(QString const& line, QString const&, double) const override { return 5.0 * line.size(); }
    double spacingFactor(QString const&, int) const override { return 0.8; }
    double dotsPerCentimetre() const override { return 10.0; }
};

} // namespace

TEST(Text, DimensionsFromTheContent)
{
    // The metrics hold for the scope of this object, so it must exist before the texts it is to
    // measure.
    LaybookTest::ScopedTextMetrics fake;
    struct Row
    {
        char const* name;
        QString content;
        double width;
        double height;
    };
    // Width is the longest line times the character size of 2, and at least 1: "ABC\nA" gives 3 *
    // 2 = 6. Height is 2.4 a line, the character height 2 plus the interline 2 / 5. A null or
    // empty content still counts as one line, and a closing line break opens a second one.
    const Row rows[] = {
        {"null", QString(), 1, 2.4},        {"empty", QString(""), 1, 2.4},     {"one line", "AB", 4, 2.4},
        {"longest line", "ABC\nA", 6, 4.8}, {"empty last line", "A\n", 2, 4.8},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        t_Texte_KIV text;
        text.setContent(row.content);
        const Rect_Reel r = text.boundingRect();
        EXPECT_NEAR(r.Droite - r.Gauche, row.width, 1e-9);
        EXPECT_NEAR(r.Haut - r.Bas, row.height, 1e-9);
    }

    // A block not greater than 1 is 1.
    LaybookTest::ScopedTextMetrics small(std::make_unique<SmallFont>());
    t_Texte_KIV text;
    text.setContent("A");
    const Rect_Reel r = text.boundingRect();
    EXPECT_DOUBLE_EQ(r.Droite - r.Gauche, 1.0);
    EXPECT_DOUBLE_EQ(r.Haut - r.Bas, 1.0);
}

// No fake metrics here: the real font differs between machines, so the test checks how the
// measures relate to one another and leaves their absolute values open.
TEST(Text, MeasuresOnTheRealFont)
{
    const double height = t_Texte_KIV::charHeight(18);
    EXPECT_GT(height, 0.0);
    EXPECT_EQ(t_Texte_KIV::charWidth(18), height);
    EXPECT_DOUBLE_EQ(t_Texte_KIV::interline(18), height / 5);
    EXPECT_GT(t_Texte_KIV::charHeight(36), height);
}

TEST(Text, SetPathCopiesPointsAndTurnsCurvesAlongThePath)
{
    CurvedPath source;
    t_Texte_KIV text;
    text.setPath(source.forwards());
    QList<t_Objet_KIV*> path = text.path();
    ASSERT_EQ(path.size(), 3);
    Courbe_Objet* copy = curveAt(text, 1);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, source.curve.get());
    // The ends are compared as pointers: the copied curve must hang on the copied neighbours in
    // the text's own path. Equal coordinates would not show a curve still tied to the source's
    // points.
    EXPECT_EQ(copy->Extremite(1), path[0]);
    EXPECT_EQ(copy->Extremite(2), path[2]);
    // Path copies keep the identifiers of their sources, unlike the centre, which has its own in
    // every new text.
    EXPECT_EQ(copy->Get_Num_ID(), source.curve->Get_Num_ID());
    EXPECT_EQ(path[0]->Get_Num_ID(), source.a->Get_Num_ID());
    EXPECT_EQ(*copy->Vecteurs[1], *source.curve->Vecteurs[1]);

    // Ten points: the first, the eight inner points, the last.
    const QList<t_Point_KIV*> points = text.pathPoints();
    // 1 + 8 + 1: the curve adds its inner points alone, because its two ends are the path points
    // beside it and would otherwise be listed twice.
    ASSERT_EQ(points.size(), 10);
    EXPECT_EQ(points[0], path[0]);
    EXPECT_EQ(points[1], copy->Vecteurs[1]);
    EXPECT_EQ(points[8], copy->Vecteurs[8]);
    EXPECT_EQ(points[9], path[2]);

    // Entered by its second end, the copy runs the other way.
    text.setPath(source.backwards());
    // The path and the curve must be fetched again: setPath replaced the objects, and the pointers
    // taken before it no longer point to live ones.
    path = text.path();
    copy = curveAt(text, 1);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Extremite(1), path[0]);
    EXPECT_EQ(*copy->Extremite(1), *source.b);
    // Inner points are numbered from 1 to 8, so the reversed copy matches k with 9 - k: point 1
    // with 8, point 4 with 5.
    for (int k = 1; k <= 8; ++k)
        EXPECT_EQ(*copy->Vecteurs[k], *source.curve->Vecteurs[9 - k]) << k;
}

TEST(Text, SetPathRefusesMalformedPathsAndKeepsTheCopiesBefore)
{
    CurvedPath source;
    Courbe_Objet* c = source.curve.get();
    t_Point_KIV* a = source.a.get();
    t_Point_KIV* b = source.b.get();
    struct Row
    {
        char const* name;
        QList<t_Objet_KIV*> path;
        // True when a FatalError is expected, false for an AssertionError; the two carry different
        // messages.
        bool fatal;
        // The number of elements copied before the bad one, which stay in the text after the
        // throw.
        int kept;
    };
    // A curve needs a point on both sides. "Curve last" copies the point, then finds nothing after
    // the curve, so 1 is kept. A null met as an element of its own is fatal, but a null behind a
    // curve is already refused while the curve looks for its second end, hence the other
    // exception.
    const Row rows[] = {
        {"curve first", {c, b}, false, 0},
        {"curve last", {a, c}, false, 1},
        {"curve before a curve", {a, c, c, b}, false, 1},
        {"null entry", {a, nullptr}, true, 1},
        {"null after a curve", {a, c, nullptr}, false, 1},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        t_Texte_KIV text;
        // Starting from a valid path of three makes the count after the throw telling: 0 or 1
        // shows that the old path was dropped before the new one was refused.
        text.setPath(source.forwards());
        if (row.fatal)
            EXPECT_EQ(thrownText<FatalError>([&] { text.setPath(row.path); }), "Unexpected Data");
        else
            EXPECT_EQ(thrownText<AssertionError>([&] { text.setPath(row.path); }), "Invalid Operation");
        // The old path objects are gone (the sanitizer sees any that is not).
        EXPECT_EQ(text.path().size(), row.kept);
    }
}

TEST(Text, CopiesAndAssignment)
{
    LaybookTest::ScopedTextMetrics fake;
    CurvedPath source;
    t_Texte_KIV original;
    original.setContent("AB");
    original.setAngle(30);
    original.setAlignment(Qt::AlignRight);
    original.setPath(source.forwards());
    original.setCenter(t_Point2D(3, 4));

    // A copy gets a centre with a new identifier at the same position, while its path objects are
    // new objects that keep their identifiers.
    t_Texte_KIV copy(original);
    EXPECT_NE(copy.center()->Get_Num_ID(), original.center()->Get_Num_ID());
    EXPECT_EQ(t_Point2D(*copy.center()), t_Point2D(3, 4));
    EXPECT_EQ(copy.content(), "AB");
    EXPECT_EQ(copy.angle(), 30);
    EXPECT_EQ(copy.alignment(), Qt::AlignRight);
    ASSERT_EQ(copy.path().size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NE(copy.path()[i], original.path()[i]);
        EXPECT_EQ(copy.path()[i]->Get_Num_ID(), original.path()[i]->Get_Num_ID());
    }
    // The copied curve must end on the copy's own point; an end left on the original's point would
    // dangle once the original is destroyed.
    EXPECT_EQ(curveAt(copy, 1)->Extremite(1), copy.path()[0]);

    t_Texte_KIV target;
    // Assignment moves the existing centre and leaves its identity alone, so the identifier noted
    // here must still be there afterwards.
    const CDbID kept = target.center()->Get_Num_ID();
    target = original;
    EXPECT_EQ(target.center()->Get_Num_ID(), kept);
    EXPECT_EQ(t_Point2D(*target.center()), t_Point2D(3, 4));
    EXPECT_EQ(target.path().size(), 3);
    EXPECT_EQ(target.boundingRect(), original.boundingRect());

    // Self-assignment: clearing the path before copying it would leave nothing to copy, so the
    // three elements must survive.
    t_Texte_KIV& same = target;
    target = same;
    EXPECT_EQ(target.path().size(), 3);
}

TEST(TextRecord, GoldenBytes)
{
    LaybookTest::ScopedTextMetrics fake;
    t_Texte_KIV text;
    text.setContent("AB");
    const QByteArray centre = centreBytes(text, 5000);
    ASSERT_EQ(centre.size(), 148);

    // From version 5000 the order is centre, height, width, alignment code, size code, alignment
    // flags, angle, path count, path, content. Here that reads 2.4 and 4 as 32-bit floats, codes 1
    // and 6, flags 0x44, a zero angle, no path, then four bytes of UTF-16 for "AB".
    const QByteArray full = textBytes(text, 5000);
    EXPECT_EQ(hexText(full.left(148)), hexText(centre));
    EXPECT_EQ(hexText(full.mid(148)),
              hexText(fromHexText("4019999A 40800000 0001 0006 00000044 0000000000000000 0000 00000004 00410042")));

    // This form drops the two dimensions and the content and keeps the rest in the same order, so
    // the codes follow the centre directly.
    const QByteArray without = recordBytes([&](QDataStream& s) { text.writeWithoutText(s, 5000); });
    EXPECT_EQ(hexText(without.mid(148)), hexText(fromHexText("0001 0006 00000044 0000000000000000 0000")));
    EXPECT_EQ(hexText(without.left(148)), hexText(centre));

    // Older files: the lines in the compatibility codec, no alignment, angle or path.
    struct Row
    {
        char const* name;
        QString content;
        char const* tail;
    };
    const Row rows[] = {
        {"two lines", "A\nB", "4099999A 40000000 0001 0006 0002 0002 01 41 0002 01 42"},
        {"empty", QString(""), "4019999A 3F800000 0001 0006 0001 0001 00"},
        {"null", QString(), "4019999A 3F800000 0001 0006 0001 0001 00"},
        {"carriage return kept", "A\r", "4019999A 40800000 0001 0006 0001 0003 02 410D"},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        t_Texte_KIV old;
        old.setContent(row.content);
        const QByteArray bytes = textBytes(old, 4999);
        EXPECT_EQ(hexText(bytes.mid(centreBytes(old, 4999).size())), hexText(fromHexText(row.tail)));
    }

    // A null content from version 5000 on.
    t_Texte_KIV null;
    EXPECT_EQ(hexText(textBytes(null, 5000).right(4)), "FF FF FF FF");
}

TEST(TextRecord, AlignmentAndLetterSizeCodes)
{
    struct Row
    {
        char const* name;
        Qt::Alignment alignment;
        short size;
        char const* codes;
    };
    // The alignment code follows the exact flag value, not the left or right bit: left alone is -2
    // and right alone -1, but left with bottom falls to 1, the code of centred text. A letter size
    // missing from the table is stored as 0.
    const Row rows[] = {
        {"left", Qt::AlignLeft, 18, "FFFE 0006"},
        {"right", Qt::AlignRight, 10, "FFFF 0003"},
        {"left and bottom", Qt::AlignLeft | Qt::AlignBottom, 36, "0001 000E"},
        {"size outside the table", Qt::AlignHCenter, 12, "0001 0000"},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        t_Texte_KIV text;
        text.setAlignment(row.alignment);
        text.setLetterSize(row.size);
        const QByteArray bytes = recordBytes([&](QDataStream& s) { text.writeWithoutText(s, 4999); });
        // The centre takes 146 bytes in version 4999 against 148 in version 5000. Comparing
        // everything from there to the end also shows that nothing follows the two codes.
        EXPECT_EQ(hexText(bytes.mid(146)), hexText(fromHexText(row.codes)));
    }

    // Before 5000 the code is all there is, and reading adds the bottom alignment; a
    // left-and-bottom text written again comes back centred.
    t_Texte_KIV left;
    left.setAlignment(Qt::AlignLeft);
    // Size 12 has no code, so it is written as 0 and comes back as letter size 0.
    left.setLetterSize(12);
    t_Texte_KIV once;
    Reading first(textBytes(left, 4999));
    once.read(first.stream, 4999);
    EXPECT_EQ(once.alignment(), Qt::AlignLeft | Qt::AlignBottom);
    EXPECT_EQ(once.letterSize(), 0);
    t_Texte_KIV twice;
    Reading second(textBytes(once, 4999));
    twice.read(second.stream, 4999);
    EXPECT_EQ(twice.alignment(), Qt::AlignHCenter | Qt::AlignBottom);

    // From 5000 the whole flag value follows the code and wins.
    t_Texte_KIV current;
    // The text in once is left and bottom, so its code says centred while the flags after it say
    // 0x41. Reading must take the flags.
    Reading third(textBytes(once, 5000));
    current.read(third.stream, 5000);
    EXPECT_EQ(current.alignment(), Qt::AlignLeft | Qt::AlignBottom);
}

TEST(TextRecord, PathElementsAndReadingBack)
{
    LaybookTest::ScopedTextMetrics fake;
    CurvedPath source;
    t_Texte_KIV text;
    text.setContent("AB\nC");
    text.setAngle(12.5);
    text.setAlignment(Qt::AlignTop);
    text.setPath(source.forwards());
    // Inner points are not stored: moved ones come back where the curve puts them.
    curveAt(text, 1)->Vecteurs[4]->x = 99;

    const QByteArray bytes = textBytes(text, 5000);
    // centre 148, height, width, two codes, alignment, angle: the path count at 172,
    // then kind, point, kind, identifier, control vector, kind, point (148 each).
    EXPECT_EQ(hexText(bytes.mid(172, 4)), "00 03 00 00");
    // Count at 172, first kind at 174 and its point from 176 to 324. The curve's kind is then at
    // 324, its identifier at 326, its control vector from 330 to 478, and the last kind at 478.
    EXPECT_EQ(hexText(bytes.mid(324, 2)), "00 01");
    EXPECT_EQ(hexText(bytes.mid(478, 2)), "00 00");
    // The last point ends at 480 + 148 = 628. The content adds its 4-byte length and two bytes for
    // each of the four characters of "AB\nC", the line break included.
    EXPECT_EQ(bytes.size(), 628 + 4 + 8);

    t_Texte_KIV back;
    // The reader already has a path, so a read that appended instead of replacing would end with
    // six elements.
    back.setPath(source.forwards());
    Reading r(bytes);
    back.read(r.stream, 5000);
    EXPECT_EQ(r.stream.status(), QDataStream::Ok);
    EXPECT_TRUE(r.stream.atEnd());
    EXPECT_EQ(back.content(), "AB\nC");
    EXPECT_EQ(back.angle(), 12.5);
    // Top comes back without the bottom flag that reading adds to older records.
    EXPECT_EQ(back.alignment(), Qt::AlignTop);
    ASSERT_EQ(back.path().size(), 3);
    Courbe_Objet* curve = curveAt(back, 1);
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(curve->Get_Num_ID(), source.curve->Get_Num_ID());
    EXPECT_EQ(curve->Extremite(1), back.path()[0]);
    EXPECT_EQ(curve->Extremite(2), back.path()[2]);
    // Compared with the source curve, because the written text had its inner point 4 moved to x =
    // 99.
    for (int k = 1; k <= 8; ++k)
        EXPECT_EQ(*curve->Vecteurs[k], *source.curve->Vecteurs[k]) << k;

    // Reading keeps the stored dimensions, it does not measure again.
    QByteArray wide = bytes;
    // The height comes first in the record: these bytes are 10, then 20 for the width.
    wide.replace(148, 8, fromHexText("41200000 41A00000"));
    Reading w(wide);
    back.read(w.stream, 5000);
    // Without a path and at angle 0 the bounding rectangle is the plain block, so its sides show
    // the stored dimensions directly.
    back.setPath({});
    back.setAngle(0);
    const Rect_Reel block = back.boundingRect();
    EXPECT_NEAR(block.Droite - block.Gauche, 20, 1e-6);
    EXPECT_NEAR(block.Haut - block.Bas, 10, 1e-6);

    // Without text: the dimensions and content stay as they were.
    t_Texte_KIV kept;
    kept.setContent("XYZ");
    Reading n(recordBytes([&](QDataStream& s) { text.writeWithoutText(s, 5000); }));
    kept.readWithoutText(n.stream, 5000);
    EXPECT_TRUE(n.stream.atEnd());
    EXPECT_EQ(kept.content(), "XYZ");
    EXPECT_EQ(kept.path().size(), 3);
    EXPECT_EQ(kept.alignment(), Qt::AlignTop);

    // Old lines come back joined, empty content as an empty string.
    for (QString const& content : {QString("A\nB"), QString("")}) {
        t_Texte_KIV old;
        old.setContent(content);
        t_Texte_KIV read;
        Reading o(textBytes(old, 4999));
        read.read(o.stream, 4999);
        EXPECT_TRUE(o.stream.atEnd());
        EXPECT_EQ(read.content(), content);
        // An older record cannot tell null from empty, and the reader settles on empty; a
        // comparison of contents alone would let a null string pass as equal.
        EXPECT_FALSE(read.content().isNull());
    }
}

TEST(TextRecord, SkipsPassOverWhatReadsRead)
{
    LaybookTest::ScopedTextMetrics fake;
    CurvedPath source;
    t_Texte_KIV plain;
    t_Texte_KIV full;
    full.setContent("AB\nC");
    full.setPath(source.forwards());
    // One text has null content and no path, the other two lines and a curve, so the variable
    // parts are skipped both empty and filled.
    for (t_Texte_KIV const* text : {&plain, &full}) {
        for (int version : {4999, 5000}) {
            SCOPED_TRACE(version);
            const QByteArray whole = textBytes(*text, version);
            // The extra bytes show a skip that goes too far: it must stop exactly at the end of
            // the record, where whatever follows in a file begins.
            Reading r(whole + "tail");
            t_Texte_KIV::skip(r.stream, version);
            EXPECT_EQ(r.position(), whole.size());

            const QByteArray without = recordBytes([&](QDataStream& s) { text->writeWithoutText(s, version); });
            Reading w(without + "tail");
            t_Texte_KIV::skipWithoutText(w.stream, version);
            EXPECT_EQ(w.position(), without.size());
        }
    }
}

TEST(TextRecord, CutRecordsFailWithoutHarm)
{
    LaybookTest::ScopedTextMetrics fake;
    CurvedPath source;
    t_Texte_KIV text;
    text.setContent("AB\nC");
    text.setPath(source.forwards());
    for (int version : {4999, 5000}) {
        const QByteArray whole = textBytes(text, version);
        const QByteArray without = recordBytes([&](QDataStream& s) { text.writeWithoutText(s, version); });
        // Each proper prefix is tried, from no bytes to one byte short, so the cut falls inside
        // every field in turn.
        for (int length = 0; length < whole.size(); ++length) {
            SCOPED_TRACE(::testing::Message() << version << " cut at " << length);
            t_Texte_KIV back;
            // The path set here gives the failing read old objects to release, besides those it
            // has built before the bytes run out.
            back.setPath(source.forwards());
            expectFailedRead(whole.left(length), [&](QDataStream& s) { back.read(s, version); });
            expectFailedRead(whole.left(length), [&](QDataStream& s) { t_Texte_KIV::skip(s, version); });
            // The record without text is the shorter one. From its full length on, left() would
            // return it complete and the read would rightly succeed.
            if (length < without.size()) {
                t_Texte_KIV partial;
                expectFailedRead(without.left(length), [&](QDataStream& s) { partial.readWithoutText(s, version); });
                expectFailedRead(without.left(length),
                                 [&](QDataStream& s) { t_Texte_KIV::skipWithoutText(s, version); });
            }
        }
    }
}

TEST(TextRecord, HostilePathsAreRefused)
{
    CurvedPath source;
    t_Texte_KIV text;
    text.setPath(source.forwards());
    const QByteArray whole = recordBytes([&](QDataStream& s) { text.writeWithoutText(s, 5000); });
    // Fixed part (centre, codes, alignment, angle) up to the count at 164.
    const QByteArray head = whole.left(164);
    // The count at 164 and the first kind take two bytes each, so the first point starts at 168
    // and ends at 316. The curve's kind comes next, its identifier at 318 and its control vector
    // at 322.
    const QByteArray point = whole.mid(168, 148);
    const QByteArray id = whole.mid(318, 4);
    const QByteArray control = whole.mid(322, 148);
    ASSERT_EQ(hexText(whole.mid(164, 4)), "00 03 00 00");

    struct Row
    {
        char const* name;
        QByteArray path;
        qint64 stopsAt; // -1: anywhere
    };
    const QByteArray curve = fromHexText("0001") + id + control;
    // The first row promises two elements, so the curve at index 1 has no place for its second end
    // and reading stops at 318, right after its kind. In the second row the curve is the one
    // promised element and reading stops at 168. In the third the curve is followed by another
    // curve where a point is needed.
    const Row rows[] = {
        // A curve element whose end would lie beyond the count: nothing after its kind is read.
        {"curve as the last element", fromHexText("0002 0000") + point + curve + fromHexText("0000") + point,
         164 + 2 + 2 + 148 + 2},
        {"curve first", fromHexText("0001") + curve + fromHexText("0000") + point, 164 + 2 + 2},
        {"curve followed by a curve", fromHexText("0004 0000") + point + curve + curve + point, -1},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        t_Texte_KIV victim;
        // The path held before must go as well: after the refusal the text has neither its old
        // elements nor those read so far.
        victim.setPath(source.forwards());
        Reading r(head + row.path);
        EXPECT_EQ(thrownText<AssertionError>([&] { victim.readWithoutText(r.stream, 5000); }), "Invalid Operation");
        EXPECT_TRUE(victim.path().isEmpty());
        if (row.stopsAt >= 0) {
            EXPECT_EQ(r.position(), row.stopsAt);
        }
    }

    // A huge count on a short stream ends at the bytes there are.
    t_Texte_KIV victim;
    // The count promises 32767 elements and the bytes hold one point. The read must stop on the
    // failed stream, and the point it did read is not kept.
    Reading r(head + fromHexText("7FFF 0000") + point);
    victim.readWithoutText(r.stream, 5000);
    EXPECT_NE(r.stream.status(), QDataStream::Ok);
    EXPECT_TRUE(victim.path().isEmpty());
    Reading s(head + fromHexText("7FFF 0000") + point);
    t_Texte_KIV::skipWithoutText(s.stream, 5000);
    EXPECT_NE(s.stream.status(), QDataStream::Ok);
}

TEST(TextLayout, AlongThePathAndTheCentre)
{
    LaybookTest::ScopedTextMetrics fake;
    PointPtr p = pointAt(0, 0);
    // A separate object at the same place as p: the layout judges repetition by position, not by
    // identity.
    PointPtr same = pointAt(0, 0);
    PointPtr q = pointAt(10, 0);
    t_Texte_KIV text;
    text.setContent("AB");
    text.setAlignment({});
    text.setCenter(t_Point2D(7, 7));

    // Fewer than two objects: no layout, the centre stays.
    text.setPath({p.get()});
    EXPECT_TRUE(text.breakUp().isEmpty());
    text.updateCenter();
    EXPECT_EQ(t_Point2D(*text.center()), t_Point2D(7, 7));

    // A repeated point is left out of the layout.
    text.setPath({p.get(), same.get(), q.get()});
    const QList<t_Texte_KIV::Character> chars = text.breakUp();
    ASSERT_EQ(chars.size(), 2);
    // The anchors are (0, 0.4) and (1, 0.4), one advance of 1 apart. Growing them by the character
    // height of 2 gives the rectangle checked further down: x from -2 to 3, y from -1.6 to 2.4.
    EXPECT_NEAR(chars[0].x, 0, 1e-6);
    EXPECT_NEAR(chars[0].y, 0.4, 1e-6);
    EXPECT_NEAR(chars[1].x, 1, 1e-6);
    EXPECT_EQ(chars[1].angle, 0);

    text.updateCenter();
    // With no alignment flags the centre lands on the anchor of the first character, away from the
    // (7, 7) it was given.
    EXPECT_NEAR(text.center()->x, 0, 1e-6);
    EXPECT_NEAR(text.center()->y, 0.4, 1e-6);

    // The anchors grown by a character height.
    expectRect(text.boundingRect(), -2, 2.4, 3, -1.6);

    // No character, no rectangle.
    text.setContent(QString());
    EXPECT_TRUE(text.boundingRect().Vide);
    // Without characters there is nothing to take a position from, so the centre keeps the one it
    // had.
    text.updateCenter();
    EXPECT_NEAR(text.center()->y, 0.4, 1e-6);
}

TEST(TextLayout, BlockRectangles)
{
    LaybookTest::ScopedTextMetrics fake;
    t_Texte_KIV text;
    text.setContent("AB"); // 4 by 2.4
    text.setCenter(t_Point2D(10, 20));
    expectRect(text.boundingRect(), 8, 21.2, 12, 18.8);
    // A quarter turn swaps the half sides 2 and 1.2 around (10, 20): x from 8.8 to 11.2, y from 18
    // to 22.
    text.setAngle(90);
    expectRect(text.boundingRect(), 8.8, 22, 11.2, 18);

    // One size: around the centre's position in that size.
    const t_Gradation nest = LaybookTest::nestOfBreaks({2, 3, 4}, 2);
    text.center()->Gradation_Irreguliere = Nouvelle_Gradation_Irregul(3);
    // The gradation counts sizes from 0 and boundingRect from 1, so index 2 here is size 3 below.
    // The shift of 10 takes the centre to (20, 20), and the angle of 90 still applies.
    text.center()->Gradation_Irreguliere->Set_Gradation(t_0_Based(short(2)), t_Point2D(10, 0));
    expectRect(text.boundingRect(nest, 3), 18.8, 22, 21.2, 18);

    // All sizes: the centre's rectangle over the sizes, grown by half the block and
    // 1.3, turned about its own middle.
    text.setAngle(0);
    // The centre runs from x = 10 to x = 20, and its own rectangle reaches 1.3 further. Half the
    // block plus 1.3 adds 2 + 1.3 = 3.3 across and 1.2 + 1.3 = 2.5 up and down, giving 5.4 to 24.6
    // by 16.2 to 23.8.
    expectRect(text.boundingRect(nest), 10 - 1.3 - 3.3, 20 + 1.3 + 2.5, 20 + 1.3 + 3.3, 20 - 1.3 - 2.5);
    text.setAngle(90);
    // That rectangle has its middle at (15, 20) and half sides of 9.6 and 3.8, which the quarter
    // turn swaps.
    expectRect(text.boundingRect(nest), 15 - 3.8, 20 + 9.6, 15 + 3.8, 20 - 9.6);
}

TEST(TextLayout, GradedPathRectangles)
{
    LaybookTest::ScopedTextMetrics fake;
    const t_Gradation nest = LaybookTest::nestOfBreaks({2, 3, 4}, 2);
    PointPtr p = pointAt(0, 0);
    PointPtr q = pointAt(10, 0);
    t_Texte_KIV text;
    text.setContent("AB");
    text.setAlignment({});
    text.setPath({p.get(), q.get()});
    // All the path points move up by 10 in the third size, so the whole line of text moves with
    // them and keeps its shape.
    for (t_Point_KIV* point : text.pathPoints()) {
        point->Gradation_Irreguliere = Nouvelle_Gradation_Irregul(3);
        point->Gradation_Irreguliere->Set_Gradation(t_0_Based(short(2)), t_Point2D(0, 10));
    }
    expectRect(text.boundingRect(nest, 1), -2, 2.4, 3, -1.6);
    expectRect(text.boundingRect(nest, 3), -2, 12.4, 3, 8.4);
    // Over all sizes the result joins the rectangles of the single sizes: bottom -1.6 from the
    // first, top 12.4 from the third.
    expectRect(text.boundingRect(nest), -2, 12.4, 3, -1.6);

    // A repeated point is kept here: its zero direction bends the line.
    PointPtr same = pointAt(0, 0);
    text.setPath({p.get(), same.get(), q.get()});
    // setPath made new points, so the gradations given to the earlier ones are gone and must be
    // set again.
    for (t_Point_KIV* point : text.pathPoints())
        point->Gradation_Irreguliere = Nouvelle_Gradation_Irregul(3);
    // Taking off the character height of 2 leaves anchors at x = 0 with y from 0 to 4, no longer a
    // row along x. The call without a gradation, next, leaves the repeated point out and gives the
    // straight line's rectangle.
    expectRect(text.boundingRect(nest, 1), -2, 6, 2, -2);
    expectRect(text.boundingRect(), -2, 2.4, 3, -1.6);
}

TEST(TextLayout, ScalingThePath)
{
    CurvedPath source;
    t_Texte_KIV text;
    text.setPath(source.forwards());
    text.setCenter(t_Point2D(1, 1));
    // Control and inner point are copied by value here, since scaling changes the curve's points
    // in place.
    const t_Point2D control = *curveAt(text, 1)->Vecteur_Ctl;
    const t_Point2D inner = *curveAt(text, 1)->Vecteurs[3];

    text.scaleCurveText(t_Point2D(2, 0), 1, 1);
    EXPECT_EQ(*curveAt(text, 1)->Vecteurs[3], inner);

    text.scaleCurveText(t_Point2D(2, 0), 2, 0.5);
    // Distances from the fixed point (2, 0) are multiplied by 2 in x and 0.5 in y: the end at x =
    // 10 goes to (10 - 2) * 2 + 2 = 18, and the start at 0 to -2.
    EXPECT_EQ(t_Point2D(*text.pathPoints()[9]), t_Point2D(18, 0));
    EXPECT_EQ(t_Point2D(*text.pathPoints()[0]), t_Point2D(-2, 0));
    EXPECT_EQ(*curveAt(text, 1)->Vecteurs[3], t_Point2D((inner.x - 2) * 2 + 2, inner.y * 0.5));
    // Scaling moves the path points and the curve's inner points but leaves the control vector and
    // the text's centre where they were.
    EXPECT_EQ(*curveAt(text, 1)->Vecteur_Ctl, control);
    EXPECT_EQ(t_Point2D(*text.center()), t_Point2D(1, 1));

    // One object: nothing moves.
    text.setPath({source.a.get()});
    // Scaled like the others, the point (0, 0) would go to (0 - 5) * 3 + 5 = -10 on both axes, so
    // staying at the origin shows that a path of one object is left alone.
    text.scaleCurveText(t_Point2D(5, 5), 3, 3);
    EXPECT_EQ(t_Point2D(*text.pathPoints()[0]), t_Point2D(0, 0));
}
