// The grading value types: break names and colours from the settings, sizes, the
// nest's medium size through building, inserting, removing and reading, the stream
// forms with short and hostile rows, and the conversions with the pattern nest.

#include "Laybook/pattern/grading/GradingTypes.h"

#include "KivCore/app/ModalHook.h"
#include "KivCore/core/Exceptions.h"
#include "KivCore/core/KivInit.h"
#include "Laybook/pattern/grading/Gradation.h"
#include "tests/Laybook/LaybookTestSupport.h"
#include "tests/Laybook/ModalNotes.h"
#include "tests/support/WarningCatcher.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QMetaType>
#include <QSettings>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace KivSystem;
using LaybookTest::fromHexText;
using LaybookTest::hexText;
using LaybookTest::nestOfBreaks;
using LaybookTest::Reading;
using LaybookTest::recordBytes;
using LaybookTest::thrownText;

namespace {

// The settings the tests below write. The fixture removes them around every test, because
// QSettings outlives a test and even the process.
const QStringList kKeys{QStringLiteral("grading/break_names"), QStringLiteral("grading/break_colors"),
                        QStringLiteral("grading/use_break_colors")};

// Builds a size without choosing a colour, so it takes the one its break has at that moment. Tests
// that need particular colours call setColors first.
GradingSize size(qint32 number, SizeBreak sizeBreak, QString const& name = QString())
{
    return GradingSize(SizeNumber(number), sizeBreak, name);
}

// The size numbers in the order the nest holds them, for comparison with a plain list.
std::vector<qint32> numbers(GradingNest const& nest)
{
    std::vector<qint32> out;
    for (SizeNumber n : nest.sizeNumberList())
        out.push_back(n.value());
    return out;
}

// Answers every box the code raises and keeps its text.
class GradingTypes : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The init object is shared by the whole process, so the stage is advanced only when no
        // earlier test has done so.
        if (KivInit::instance().currentStage() < KivInit::Stage0)
            KivInit::instance().nextStage();
        // Settings left behind by an interrupted run would otherwise replace the default names and
        // colours.
        removeKeys();
        // The hook keeps the address of boxes, so it may only stay installed while this fixture
        // lives.
        setModalHook(LaybookTest::noteAndAnswerOk(&boxes));
    }

    void TearDown() override
    {
        // Puts an empty hook back before boxes is destroyed; a box raised later would otherwise
        // write into a dead object.
        setModalHook(ModalHook());
        removeKeys();
    }

    static void removeKeys()
    {
        QSettings settings;
        for (QString const& key : kKeys)
            settings.remove(key);
    }

    // Texts of the boxes raised so far in the test. Many tests end by expecting it empty, which
    // means that no warning was shown.
    QStringList boxes;
};

} // namespace

TEST_F(GradingTypes, BreakNamesAndColoursByDefault)
{
    struct Case
    {
        qint8 code;
        char const* name;
        QColor color;
    };
    // Codes 0 to 4 are the breaks. A code outside them, on either side, gives an empty name and
    // black, while medium has a name but an invalid colour, so the two cases can be told apart.
    const Case cases[] = {
        {0, "X-Small", QColor(0xFF, 0x81, 0xBF)}, {1, "Small", QColor(0xFF, 0xA6, 0x4A)},
        {2, "Medium", QColor()},                  {3, "Large", QColor(0x00, 0xCC, 0x99)},
        {4, "X-Large", QColor(0x03, 0x6A, 0xCC)}, {7, "", QColor(Qt::black)},
        {-1, "", QColor(Qt::black)},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(SizeBreak(c.code).toString(), QString::fromLatin1(c.name)) << int(c.code);
        EXPECT_EQ(SizeBreak(c.code).color(), c.color) << int(c.code);
    }
    EXPECT_FALSE(SizeBreak::medium.color().isValid());

    // The name is looked up under the context SizeBreak at each call. Small was already asked for
    // above without a translator, so a name cached at first use would fail here.
    LaybookTest::OneTextTranslator translator("SizeBreak", "Small", QStringLiteral("t:Small"));
    QCoreApplication::installTranslator(&translator);
    EXPECT_EQ(SizeBreak::Small.toString(), QStringLiteral("t:Small"));
    // Later tests expect the untranslated names.
    QCoreApplication::removeTranslator(&translator);
}

TEST_F(GradingTypes, TheFiveBreaks)
{
    QList<SizeBreak> const& all = SizeBreak::all();
    ASSERT_EQ(all.size(), 5);
    const SizeBreak named[] = {SizeBreak::xsmall, SizeBreak::Small, SizeBreak::medium, SizeBreak::large,
                               SizeBreak::xlarge};
    for (int i = 0; i < 5; ++i) {
        // The code of a break is its position in the list.
        EXPECT_EQ(all.at(i).code(), i);
        EXPECT_EQ(named[i], all.at(i));
    }
    // Every call hands out the same list, so a reference to it can be kept.
    EXPECT_EQ(&SizeBreak::all(), &all);
    EXPECT_EQ(SizeBreak(), SizeBreak::medium);
}

TEST_F(GradingTypes, BreakPreferencesNeedExactlyFiveEntries)
{
    // Four names are dropped without an error: nothing is stored and the default names stay in
    // use.
    SizeBreak::setNames({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")});
    EXPECT_FALSE(QSettings().contains(QStringLiteral("grading/break_names")));
    EXPECT_EQ(SizeBreak::large.toString(), QStringLiteral("Large"));

    SizeBreak::setNames(
        {QStringLiteral("XS"), QStringLiteral("S"), QStringLiteral("M"), QStringLiteral("L"), QStringLiteral("XL")});
    // The name is read back from the settings, so a change shows at once in breaks that already
    // exist.
    EXPECT_EQ(SizeBreak::large.toString(), QStringLiteral("L"));
    // Stored names do not widen the range: code 5 still has none.
    EXPECT_EQ(SizeBreak(5).toString(), QString());

    const QList<QColor> five{Qt::red, Qt::green, Qt::blue, Qt::cyan, Qt::magenta};
    // The first four colours only, one short of the required count.
    SizeBreak::setColors(five.mid(0, 4));
    EXPECT_FALSE(QSettings().contains(QStringLiteral("grading/break_colors")));
    SizeBreak::setColors(five);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(SizeBreak(qint8(i)).color(), five.at(i)) << i;

    // Entries written by hand: text converts, anything else is the invalid colour;
    // a list of six is ignored.
    QSettings().setValue(QStringLiteral("grading/break_colors"),
                         QVariantList{QStringLiteral("#123456"), QStringLiteral("not a colour"), 17,
                                      QVariant::fromValue(QColor(Qt::yellow)), QVariant()});
    // Each stored entry is judged alone, so the bad ones at codes 1, 2 and 4 do not spoil the good
    // ones at 0 and 3. The number 17 and the empty variant become invalid colours, not black.
    EXPECT_EQ(SizeBreak::xsmall.color(), QColor(0x12, 0x34, 0x56));
    EXPECT_FALSE(SizeBreak::Small.color().isValid());
    EXPECT_FALSE(SizeBreak::medium.color().isValid());
    EXPECT_EQ(SizeBreak::large.color(), QColor(Qt::yellow));
    EXPECT_FALSE(SizeBreak::xlarge.color().isValid());
    QSettings().setValue(QStringLiteral("grading/break_names"),
                         QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                     QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6")});
    // Back to the default name: the six stored entries are ignored as a whole, not cut down to
    // five.
    EXPECT_EQ(SizeBreak::large.toString(), QStringLiteral("Large"));
}

TEST_F(GradingTypes, UseOfBreakColoursIsASetting)
{
    // Off as long as the setting is absent.
    EXPECT_FALSE(GradingNest::useBreakSizeColor());
    GradingNest::setUseBreakSizeColor(true);
    EXPECT_TRUE(QSettings().value(QStringLiteral("grading/use_break_colors")).toBool());
    EXPECT_TRUE(GradingNest::useBreakSizeColor());
}

TEST_F(GradingTypes, SizesTakeTheirBreaksColour)
{
    // Must come before the size is built, which takes its colour from its break: large has code 3,
    // so cyan.
    SizeBreak::setColors({Qt::red, Qt::green, Qt::blue, Qt::cyan, Qt::magenta});
    const GradingSize s = size(38, SizeBreak::large, QStringLiteral("M"));
    EXPECT_EQ(s.number(), SizeNumber(38));
    EXPECT_EQ(s.color(), QColor(Qt::cyan));
    EXPECT_TRUE(s.shown());
    // A default size is number 0 with the medium break and no name.
    EXPECT_TRUE(GradingSize() == size(0, SizeBreak::medium));

    GradingSize other = s;
    EXPECT_TRUE(other == s);
    other.setShown(false);
    EXPECT_FALSE(other == s);
    // Each change starts again from a copy of s, so only one property differs at a time.
    other = s;
    other.setColor(QColor(Qt::cyan).darker());
    EXPECT_FALSE(other == s);
    other = s;
    other.setSizeBreak(SizeBreak::xlarge);
    // Puts the colour back in case it followed the new break, so that the break is the only
    // difference left.
    other.setColor(s.color());
    EXPECT_FALSE(other == s);
}

TEST_F(GradingTypes, StreamFormsInGoldenBytes)
{
    // A size number is four bytes, high byte first, in two's complement. The value that stands for
    // no desizing is an ordinary negative number in the stream.
    EXPECT_EQ(hexText(recordBytes([](QDataStream& s) { s << SizeNumber(GradingNest::kNoDesizing); })),
              "FA 19 BB AA");
    // A break takes one signed byte. -1 is written as it is, so no range is applied when writing.
    EXPECT_EQ(hexText(recordBytes([](QDataStream& s) { s << SizeBreak(-1) << SizeBreak::xlarge; })), "FF 04");

    // Number, break, name, colour (Qt's form: spec, alpha, red, green, blue, pad),
    // shown. The default colour of break 1 is FFA64A.
    GradingSize s = size(38, SizeBreak::Small, QStringLiteral("M"));
    // The record has 23 bytes: 4 for the number (38 is 26 in hex), 1 for the break, 4 + 2 for the
    // name, 1 + 10 for the colour and 1 for the shown flag. Qt doubles each 8-bit colour channel
    // to 16 bits, so A6 becomes A6 A6.
    const QByteArray bytes = recordBytes([&s](QDataStream& out) { out << s; });
    EXPECT_EQ(hexText(bytes), "00 00 00 26 01 00 00 00 02 00 4D 01 FF FF FF FF A6 A6 4A 4A 00 00 01");
    Reading in(bytes);
    // Starts out with another number, break, name and colour, so the read has to replace them all.
    GradingSize back(SizeNumber(1), SizeBreak::xlarge, QStringLiteral("other"));
    in.stream >> back;
    EXPECT_EQ(in.stream.status(), QDataStream::Ok);
    EXPECT_TRUE(back == s);

    // A short record changes nothing.
    const GradingSize kept = size(99, SizeBreak::xsmall, QStringLiteral("kept"));
    // Cuts the record at each length from 0 to 22. Even with only the shown flag lacking the
    // target must stay as it was, so nothing may be assigned before the last field has been read.
    for (int length = 0; length < bytes.size(); ++length) {
        Reading shortIn(bytes.left(length));
        GradingSize target = kept;
        shortIn.stream >> target;
        EXPECT_NE(shortIn.stream.status(), QDataStream::Ok) << length;
        EXPECT_TRUE(target == kept) << length;
    }
}

TEST_F(GradingTypes, NestAroundOneMediumSize)
{
    const GradingNest nest(SizeNumber(40));
    EXPECT_EQ(numbers(nest), std::vector<qint32>{40});
    EXPECT_EQ(nest.mediumSize(), SizeNumber(40));
    // The same number as GradingNest::kNoDesizing, written out because it is stored in files and
    // must not change.
    EXPECT_EQ(nest.desizingSize().value(), -98976854);
    EXPECT_TRUE(nest.mediumLocked());
    EXPECT_TRUE(nest.name().isEmpty());
    EXPECT_TRUE(nest.getSize(SizeNumber(40)) == size(40, SizeBreak::medium));
    // Even a default nest has a size, number 0, which is also its medium. No nest starts empty.
    EXPECT_TRUE(GradingNest() == GradingNest(SizeNumber(0)));
    EXPECT_TRUE(boxes.isEmpty());
}

// Building sorts the sizes, drops repeated numbers and picks the medium from the breaks, with a
// warning box when the breaks do not settle it.
TEST_F(GradingTypes, NestBuiltFromSizes)
{
    const SizeBreak M = SizeBreak::medium;
    const SizeBreak S = SizeBreak::Small;
    const SizeBreak L = SizeBreak::large;
    struct Case
    {
        char const* label;
        std::vector<GradingSize> sizes;
        std::vector<qint32> numbers;
        qint32 medium;
        char const* warning;
    };
    // Without a medium break the size at position count / 2 of the sorted list is taken: index 2
    // of four sizes is 40, index 1 of three is 38. With several, the last one as given wins and
    // not the highest number: 36 comes after 40 in the input. An empty list or a single size
    // raises no box.
    const Case cases[] = {
        {"no sizes", {}, {0}, 0, nullptr},
        {"one size of any break", {size(44, L)}, {44}, 44, nullptr},
        {"one medium", {size(40, L), size(36, S), size(38, M)}, {36, 38, 40}, 38, nullptr},
        {"no medium", {size(42, L), size(36, S), size(38, S), size(40, L)}, {36, 38, 40, 42}, 40,
         "Size list without medium, use size 40 as medium"},
        {"no medium, odd count", {size(36, S), size(38, S), size(40, L)}, {36, 38, 40}, 38,
         "Size list without medium, use size 38 as medium"},
        {"two mediums: the last", {size(40, M), size(36, M), size(38, L)}, {36, 38, 40}, 36,
         "Size list with more than one medium sizes, use size 36 as medium"},
        {"a repeated number keeps the first", {size(38, S, "first"), size(36, M), size(38, L, "second")},
         {36, 38}, 36, nullptr},
    };
    for (Case const& c : cases) {
        // The fixture collects boxes over the whole test, so each case starts with none.
        boxes.clear();
        const GradingNest nest(c.sizes);
        EXPECT_EQ(numbers(nest), c.numbers) << c.label;
        EXPECT_EQ(nest.mediumSize().value(), c.medium) << c.label;
        EXPECT_EQ(boxes, c.warning ? QStringList{QString::fromLatin1(c.warning)} : QStringList()) << c.label;
        // Breaks are never changed.
        for (GradingSize const& s : c.sizes) {
            // The name is compared as well because of the repeated number: the second 38 was
            // dropped, and its break must not be expected of the first.
            if (nest.sizeExist(s.number()) && nest.getSize(s.number()).name() == s.name()) {
                EXPECT_EQ(nest.getSize(s.number()).sizeBreak(), s.sizeBreak()) << c.label;
            }
        }
    }
    const GradingNest repeated({size(38, S, "first"), size(36, M), size(38, L, "second")});
    EXPECT_EQ(repeated.getSize(SizeNumber(38)).name(), QStringLiteral("first"));
}

TEST_F(GradingTypes, InsertingAMediumSizeReplacesTheMedium)
{
    GradingNest nest({size(36, SizeBreak::Small), size(38, SizeBreak::medium), size(40, SizeBreak::large)});
    // A size with another break is added in order and leaves the medium alone.
    nest.insertSize(size(42, SizeBreak::xlarge));
    EXPECT_EQ(numbers(nest), (std::vector<qint32>{36, 38, 40, 42}));
    EXPECT_EQ(nest.mediumSize(), SizeNumber(38));

    // The old medium 38 leaves the nest when 39 comes in as medium, so a nest built with one
    // medium break still has one.
    nest.insertSize(size(39, SizeBreak::medium));
    EXPECT_EQ(numbers(nest), (std::vector<qint32>{36, 39, 40, 42}));
    EXPECT_EQ(nest.mediumSize(), SizeNumber(39));

    // A present number stays; the medium moves all the same.
    nest.insertSize(size(40, SizeBreak::medium, QStringLiteral("new")));
    EXPECT_EQ(numbers(nest), (std::vector<qint32>{36, 40, 42}));
    EXPECT_EQ(nest.mediumSize(), SizeNumber(40));
    EXPECT_EQ(nest.getSize(SizeNumber(40)).sizeBreak(), SizeBreak::large);
    // For a present number without the medium break nothing changes at all.
    nest.insertSize(size(36, SizeBreak::xlarge, QStringLiteral("dropped")));
    EXPECT_TRUE(nest.getSize(SizeNumber(36)).name().isEmpty());
}

TEST_F(GradingTypes, RemovingTheMediumMovesItTowardsTheMiddle)
{
    struct Case
    {
        std::vector<qint32> sizes;
        qint32 medium;
        qint32 removed;
        std::vector<qint32> left;
        qint32 newMedium;
    };
    // A medium in the lower half passes to the next size up, otherwise to the one below. Of four
    // sizes, 38 at index 1 gives 40 and 40 at index 2 gives 38; of three, 38 at index 1 gives 36.
    // Removing another size, or a number that is not there, leaves the medium where it was.
    const Case cases[] = {
        {{36, 38, 40}, 38, 38, {36, 40}, 36},
        {{36, 38, 40, 42}, 38, 38, {36, 40, 42}, 40},
        {{36, 38, 40, 42}, 40, 40, {36, 38, 42}, 38},
        {{36, 38}, 36, 36, {38}, 38},
        {{36, 38, 40}, 38, 40, {36, 38}, 38},
        {{36, 38, 40}, 38, 44, {36, 38, 40}, 38},
    };
    for (Case const& c : cases) {
        std::vector<GradingSize> sizes;
        // Exactly one size gets the medium break, so building the nest picks the intended medium
        // without a box.
        for (qint32 n : c.sizes)
            sizes.push_back(size(n, n == c.medium ? SizeBreak::medium : SizeBreak::large));
        GradingNest nest(sizes);
        nest.removeSize(SizeNumber(c.removed));
        EXPECT_EQ(numbers(nest), c.left) << c.removed;
        // The new medium is known by its number only. Its break stays large, so after the medium
        // is removed no size carries the medium break.
        EXPECT_EQ(nest.mediumSize().value(), c.newMedium) << c.removed;
        // Breaks stay as they were.
        for (GradingSize const& s : nest.sizeList())
            EXPECT_EQ(s.sizeBreak() == SizeBreak::medium, s.number().value() == c.medium) << c.removed;
    }
}

TEST_F(GradingTypes, TheLastMediumSizeStays)
{
    GradingNest nest(SizeNumber(40));
    // Has to exist before the removal, as it collects only the warnings logged while it lives.
    const KivTest::WarningCatcher catcher;
    nest.removeSize(SizeNumber(40));
    // The refusal is a logged warning and not an exception: the caller gets the same nest back.
    EXPECT_TRUE(nest == GradingNest(SizeNumber(40)));
    ASSERT_EQ(catcher.lines().size(), 1);
    EXPECT_TRUE(catcher.saw(QStringLiteral("Cannot remove, grading nest should have at least one medium size")));
}

TEST_F(GradingTypes, MissingSizes)
{
    const GradingNest nest({size(36, SizeBreak::Small), size(38, SizeBreak::medium)});
    EXPECT_TRUE(nest.sizeExist(SizeNumber(36)));
    EXPECT_FALSE(nest.sizeExist(SizeNumber(44)));
    // The text names the number asked for, so a missing size can be traced from the message alone.
    EXPECT_EQ(thrownText<IndexError>([&nest] { nest.getSize(SizeNumber(44)); }), "Size 44 doesn't exist");
    EXPECT_EQ(thrownText<IndexError>([&nest] { nest.getSize(SizeNumber(-7)); }), "Size -7 doesn't exist");
}

TEST_F(GradingTypes, NestEquality)
{
    const GradingNest a({size(36, SizeBreak::Small), size(38, SizeBreak::medium)});
    // A copy that is changed in one property and then reset from a, so each comparison fails for a
    // single reason.
    GradingNest b = a;
    EXPECT_TRUE(a == b);
    b.setName(QStringLiteral("n"));
    EXPECT_FALSE(a == b);
    b = a;
    // Sets the medium number without touching the breaks, so the two nests have the same sizes and
    // still differ.
    b.setMediumSize(SizeNumber(36));
    EXPECT_FALSE(a == b);
    b = a;
    b.setDesizingSize(SizeNumber(36));
    EXPECT_FALSE(a == b);
    b = a;
    b.setMediumLocked(false);
    EXPECT_FALSE(a == b);
    b = a;
    b.insertSize(size(40, SizeBreak::large));
    EXPECT_FALSE(a == b);
    // Same numbers and breaks; only the name of one size differs, so equality looks into the
    // sizes.
    const GradingNest c({size(36, SizeBreak::Small, QStringLiteral("x")), size(38, SizeBreak::medium)});
    EXPECT_FALSE(a == c);
}

TEST_F(GradingTypes, NestStreamRoundTrip)
{
    GradingNest nest({size(36, SizeBreak::Small, QStringLiteral("S")), size(38, SizeBreak::medium)});
    nest.setName(QStringLiteral("Nest"));
    nest.setDesizingSize(SizeNumber(36));
    nest.setMediumLocked(false);
    const QByteArray bytes = recordBytes([&nest](QDataStream& s) { s << nest; });
    // The bytes of the sizes are recorded apart, as their form has its own test. Only the head of
    // the nest is written out below.
    const std::string sizes = hexText(recordBytes([&nest](QDataStream& s) {
        for (GradingSize const& g : nest.sizeList())
            s << g;
    }));
    // In order: the name as 8 bytes of UTF-16, the medium 38 (26 in hex), the desizing size 36
    // (24), the locked flag 00, the count 2 in four bytes, then the sizes.
    EXPECT_EQ(hexText(bytes), "00 00 00 08 00 4E 00 65 00 73 00 74 00 00 00 26 00 00 00 24 00 00 00 00 02 " + sizes);

    Reading in(bytes);
    GradingNest back;
    in.stream >> back;
    EXPECT_EQ(in.stream.status(), QDataStream::Ok);
    // The reader must take exactly what the writer wrote, or whatever follows a nest in a stream
    // would be misread.
    EXPECT_TRUE(in.stream.atEnd());
    EXPECT_TRUE(back == nest);
    EXPECT_TRUE(boxes.isEmpty());

    // Into a QVariant and back through a stream of the current version.
    QByteArray variantBytes;
    {
        QDataStream out(&variantBytes, QIODevice::WriteOnly);
        // QVariant stores the type along with the value and uses the type's own stream operators
        // for it.
        out << QVariant::fromValue(nest);
    }
    QDataStream variantIn(variantBytes);
    QVariant variant;
    variantIn >> variant;
    EXPECT_TRUE(variant.value<GradingNest>() == nest);
}

TEST_F(GradingTypes, TheMediumReadFollowsTheBreaks)
{
    GradingNest stored({size(36, SizeBreak::Small), size(38, SizeBreak::medium), size(40, SizeBreak::large)});
    // Sets a medium that contradicts the breaks: 38 carries the medium break, the number stored is
    // 40. Reading chooses by the breaks, so 38 comes back and the stored number does not count.
    stored.setMediumSize(SizeNumber(40));
    Reading in(recordBytes([&stored](QDataStream& s) { s << stored; }));
    GradingNest back;
    in.stream >> back;
    EXPECT_EQ(in.stream.status(), QDataStream::Ok);
    EXPECT_EQ(back.mediumSize(), SizeNumber(38));
    EXPECT_TRUE(boxes.isEmpty());

    // A stored nest without a medium-break size warns as a built one does.
    const QByteArray none = recordBytes([](QDataStream& s) {
        // Written field by field in stream order: name, medium, desizing size, locked flag, count,
        // sizes. With no medium break among two sizes the one at index 1 is taken, 38, and the
        // stored medium 0 is passed over.
        s << QString() << SizeNumber(0) << SizeNumber(GradingNest::kNoDesizing) << true << qint32(2)
          << size(36, SizeBreak::Small) << size(38, SizeBreak::large);
    });
    Reading noneIn(none);
    noneIn.stream >> back;
    EXPECT_EQ(back.mediumSize(), SizeNumber(38));
    EXPECT_EQ(boxes, QStringList{QStringLiteral("Size list without medium, use size 38 as medium")});
}

TEST_F(GradingTypes, ShortAndHostileNestsChangeNothing)
{
    GradingNest nest({size(36, SizeBreak::Small, QStringLiteral("S")), size(38, SizeBreak::medium)});
    const QByteArray bytes = recordBytes([&nest](QDataStream& s) { s << nest; });
    const GradingNest kept(SizeNumber(99));
    // Every cut short of the full length, through the head as well as inside a size. A nest with
    // only its first size read must not reach the target.
    for (int length = 0; length < bytes.size(); ++length) {
        Reading in(bytes.left(length));
        GradingNest target = kept;
        in.stream >> target;
        EXPECT_NE(in.stream.status(), QDataStream::Ok) << length;
        EXPECT_TRUE(target == kept) << length;
    }

    // The count sits after the name (4 bytes), medium, desizing and the flag.
    for (char const* count : {"FF FF FF FF", "80 00 00 00", "00 00 80 00", "7F FF FF FF"}) {
        // The name is a null string here, which Qt writes as a length of four bytes alone, so the
        // count begins at 4 + 4 + 4 + 1 = 13.
        QByteArray hostile = bytes;
        hostile.replace(13, 4, fromHexText(count));
        Reading in(hostile);
        GradingNest target = kept;
        in.stream >> target;
        // Negative counts and those from 32768 up are refused as corrupt at the count itself,
        // before any size is read.
        EXPECT_EQ(in.stream.status(), QDataStream::ReadCorruptData) << count;
        EXPECT_TRUE(target == kept) << count;
    }
    // The largest count allowed, with two sizes behind it: stops at the third.
    QByteArray most = bytes;
    // 7F FF is 32767. The count passes the check, so the failure comes from the data running out,
    // hence another status than above.
    most.replace(13, 4, fromHexText("00 00 7F FF"));
    Reading in(most);
    GradingNest target = kept;
    in.stream >> target;
    EXPECT_EQ(in.stream.status(), QDataStream::ReadPastEnd);
    EXPECT_TRUE(target == kept);
    // A read that fails must not ask the user anything either.
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(GradingTypes, FromThePatternNest)
{
    // Five sizes numbered from 34, one of each break, with the third as base. Base index 3
    // therefore means size 36 and desizing index 5 means size 38.
    t_Gradation gradation = nestOfBreaks({1, 2, 3, 4, 5}, 3, 34);
    gradation.Nom = QStringLiteral("Jacket");
    gradation.Index_Desizing = 5;
    gradation.Medium_Verrouille = false;
    gradation.Grandeurs[1].Appellation = QStringLiteral("S");
    gradation.Grandeurs[1].Affichee = false;
    // The low bytes 0xFF and 0x80 show how 16 bits become 8: the low byte is dropped without
    // rounding, so 0x12FF gives 0x12. The 0.5 beside the colour does not become transparency; the
    // result is opaque.
    gradation.Grandeurs[0].Couleur = t_Couleur(RGBColor{0x12FF, 0x3480, 0xFFFF}, 0.5f);

    const GradingNest nest = GradingNest::convertFrom(&gradation);
    EXPECT_EQ(nest.name(), QStringLiteral("Jacket"));
    EXPECT_EQ(nest.mediumSize(), SizeNumber(36));
    EXPECT_EQ(nest.desizingSize(), SizeNumber(38));
    EXPECT_FALSE(nest.mediumLocked());
    ASSERT_EQ(numbers(nest), (std::vector<qint32>{34, 35, 36, 37, 38}));
    const QList<GradingSize> sizes = nest.sizeList();
    // Breaks 1 to 5 of the pattern nest become codes 0 to 4.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(sizes.at(i).sizeBreak().code(), i);
    EXPECT_EQ(sizes.at(1).name(), QStringLiteral("S"));
    EXPECT_FALSE(sizes.at(1).shown());
    EXPECT_TRUE(sizes.at(0).shown());
    EXPECT_EQ(sizes.at(0).color(), QColor(0x12, 0x34, 0xFF, 255));
    const RGBColor third = gradation.Grandeurs[2].Couleur;
    EXPECT_EQ(sizes.at(2).color(), QColor(third.red >> 8, third.green >> 8, third.blue >> 8));

    // Index 0 means no desizing and turns into the reserved number, not into a size.
    gradation.Index_Desizing = 0;
    EXPECT_EQ(GradingNest::convertFrom(&gradation).desizingSize().value(), GradingNest::kNoDesizing);
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(GradingTypes, FromThePatternNestRefusesWhatItCannotRead)
{
    EXPECT_EQ(thrownText<AssertionError>([] { GradingNest::convertFrom(nullptr); }), "Invalid Operation");
    struct Case
    {
        char const* label;
        short base;
        short desizing;
        short brokenBreak;
        char const* text;
    };
    // Breaks run from 1 to 5, so 0 and 6 fail as an invalid operation. In the index cases the
    // break is a valid 3, so the index is the only thing wrong. A base of 0 is refused, although a
    // desizing index of 0 is accepted.
    const Case cases[] = {
        {"break 0", 2, 0, 0, "Invalid Operation"},     {"break 6", 2, 0, 6, "Invalid Operation"},
        {"no base", 0, 0, 3, "Invalid index."},        {"base past the last", 4, 0, 3, "Invalid index."},
        {"desizing past the last", 2, 4, 3, "Invalid index."}, {"negative base", -1, 0, 3, "Invalid index."},
    };
    for (Case const& c : cases) {
        t_Gradation gradation = nestOfBreaks({2, 3, 4}, c.base);
        gradation.Index_Desizing = c.desizing;
        gradation.Grandeurs[2].Cassure = c.brokenBreak;
        std::string text;
        // Caught by hand because the cases expect two exception types, and both the type and the
        // text have to match.
        try {
            GradingNest::convertFrom(&gradation);
            // Reached only when nothing was thrown; the text then fails the comparison at the end.
            text = "<nothing thrown>";
        } catch (std::exception const& e) {
            text = e.what();
            EXPECT_EQ(dynamic_cast<AssertionError const*>(&e) != nullptr, std::string(c.text) == "Invalid Operation")
                << c.label;
            EXPECT_EQ(dynamic_cast<FatalError const*>(&e) != nullptr, std::string(c.text) == "Invalid index.")
                << c.label;
        }
        EXPECT_EQ(text, c.text) << c.label;
    }
}

TEST_F(GradingTypes, ToThePatternNest)
{
    // The pattern nest has no invalid colour: every break gets one.
    SizeBreak::setColors({Qt::red, Qt::green, Qt::blue, Qt::cyan, Qt::magenta});
    GradingNest nest({size(36, SizeBreak::xsmall, QStringLiteral("S")), size(38, SizeBreak::medium),
                      size(40, SizeBreak::xlarge, QStringLiteral("L"))});
    nest.setName(QStringLiteral("Coat"));
    nest.setDesizingSize(SizeNumber(40));
    nest.setMediumLocked(false);
    // A size in the nest is changed by taking it out, editing the copy and putting it back, since
    // inserting a number that is present would drop the new one. 36 is not the medium, so the
    // medium stays at 38.
    GradingSize hidden = nest.getSize(SizeNumber(36));
    nest.removeSize(SizeNumber(36));
    hidden.setShown(false);
    hidden.setColor(QColor(0x01, 0x80, 0xFF));
    nest.insertSize(hidden);

    // The target already has two other sizes, so the conversion has to replace its contents and
    // its count.
    t_Gradation gradation = nestOfBreaks({3, 3}, 2);
    nest.convertTo(gradation);
    EXPECT_EQ(gradation.Nom, QStringLiteral("Coat"));
    // Indexes count from 1: the medium 38 is the second size and the desizing size 40 the third.
    EXPECT_EQ(gradation.Index_Grandeur_Base, 2);
    EXPECT_EQ(gradation.Index_Desizing, 3);
    EXPECT_FALSE(gradation.Medium_Verrouille);
    ASSERT_EQ(gradation.Nid_Nb_Grandeurs(), 3);
    // The code of each break plus 1: 0, 2 and 4 become 1, 3 and 5.
    const short breaks[] = {1, 3, 5};
    const short sizeNumbers[] = {36, 38, 40};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(gradation.Grandeurs[i].Numero, sizeNumbers[i]);
        EXPECT_EQ(gradation.Grandeurs[i].Cassure, breaks[i]);
    }
    EXPECT_EQ(gradation.Grandeurs[0].Appellation, QStringLiteral("S"));
    EXPECT_FALSE(gradation.Grandeurs[0].Affichee);
    EXPECT_TRUE(gradation.Grandeurs[1].Affichee);

    // And back: every colour channel survives the 16-bit form.
    EXPECT_TRUE(GradingNest::convertFrom(&gradation) == nest);
    // Holds size 0 as its medium plus sizes 1 to 256, one for each value of a colour channel.
    GradingNest everyShade(SizeNumber(0));
    for (int c = 0; c < 256; ++c)
        everyShade.insertSize(GradingSize(SizeNumber(c + 1), SizeBreak::large, QString()));
    QList<GradingSize> shades = everyShade.sizeList();
    GradingNest painted = everyShade;
    for (int c = 0; c < 256; ++c) {
        // Index 0 is the medium size 0, so shade c belongs to the size at c + 1, which also has
        // the number c + 1.
        GradingSize s = shades.at(c + 1);
        painted.removeSize(s.number());
        // Red and green run through all 256 values in opposite directions, so exchanged channels
        // would show: c = 200 gives (200, 55, 100).
        s.setColor(QColor(c, 255 - c, c / 2));
        painted.insertSize(s);
    }
    t_Gradation wide;
    painted.convertTo(wide);
    EXPECT_TRUE(GradingNest::convertFrom(&wide) == painted);
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(GradingTypes, ToThePatternNestKeepsOrClearsIndexes)
{
    // A medium or desizing size that is not among the sizes leaves its index as it
    // was, unless the new sizes end before it.
    GradingNest nest({size(36, SizeBreak::Small), size(38, SizeBreak::medium)});
    // The medium may be set to a number that is not among the sizes, which leaves the conversion
    // without an index for it.
    nest.setMediumSize(SizeNumber(50));
    nest.setDesizingSize(SizeNumber(52));
    t_Gradation gradation = nestOfBreaks({3, 3, 3, 3}, 2);
    gradation.Index_Desizing = 1;
    nest.convertTo(gradation);
    // Two sizes are left after the conversion, and the old indexes 2 and 1 still fit.
    EXPECT_EQ(gradation.Index_Grandeur_Base, 2);
    EXPECT_EQ(gradation.Index_Desizing, 1);

    // Both indexes now lie past the two sizes, and they become 0 instead of pointing beyond the
    // list.
    gradation.Index_Grandeur_Base = 4;
    gradation.Index_Desizing = 3;
    nest.convertTo(gradation);
    EXPECT_EQ(gradation.Index_Grandeur_Base, 0);
    EXPECT_EQ(gradation.Index_Desizing, 0);

    // Having no desizing size is different from naming one that is not there: the index is cleared
    // although 2 would still fit.
    nest.setDesizingSize(SizeNumber(GradingNest::kNoDesizing));
    gradation.Index_Desizing = 2;
    nest.convertTo(gradation);
    EXPECT_EQ(gradation.Index_Desizing, 0);
}

TEST_F(GradingTypes, ToThePatternNestRefusesWhatItCannotHold)
{
    const t_Gradation before = nestOfBreaks({2, 3, 4}, 2);
    // The pattern nest holds size numbers as short: 32768 is one above its range and -32769,
    // below, one under it.
    const GradingNest wide({size(36, SizeBreak::Small), size(32768, SizeBreak::medium)});
    const GradingNest low({size(-32769, SizeBreak::Small), size(38, SizeBreak::medium)});
    // Codes 5 and -1 would become breaks 6 and 0, both outside 1 to 5.
    const GradingNest oddBreak({size(36, SizeBreak(5)), size(38, SizeBreak::medium)});
    const GradingNest negativeBreak({size(36, SizeBreak(-1)), size(38, SizeBreak::medium)});
    for (GradingNest const* nest : {&wide, &low, &oddBreak, &negativeBreak}) {
        t_Gradation gradation = before;
        EXPECT_THROW(nest->convertTo(gradation), AssertionError);
        // Everything has to be checked before the first field is written, as a refusal must leave
        // the target whole.
        EXPECT_TRUE(gradation == before);
        EXPECT_EQ(gradation.Medium_Verrouille, before.Medium_Verrouille);
    }
    // The two ends of the short range themselves still fit.
    const GradingNest edges({size(-32768, SizeBreak::xsmall), size(32767, SizeBreak::medium)});
    t_Gradation gradation;
    edges.convertTo(gradation);
    EXPECT_EQ(gradation.Grandeurs[0].Numero, -32768);
    EXPECT_EQ(gradation.Grandeurs[1].Numero, 32767);
}

TEST_F(GradingTypes, RegisteredAtTheFirstStage)
{
    // Looked up by name, which works only once the types are registered; the fixture has reached
    // the first stage by now.
    for (char const* name :
         {"KivSystem::GradingNest", "KivSystem::GradingSize", "KivSystem::SizeBreak", "KivSystem::SizeNumber"}) {
        const QMetaType type = QMetaType::fromName(name);
        ASSERT_TRUE(type.isValid()) << name;
        EXPECT_TRUE(type.hasRegisteredDataStreamOperators()) << name;
    }
    // The break and the size number must be distinct types and not two names for one integer type,
    // or they would share one registration.
    EXPECT_NE(QMetaType::fromName("KivSystem::SizeBreak"), QMetaType::fromName("KivSystem::SizeNumber"));
}
