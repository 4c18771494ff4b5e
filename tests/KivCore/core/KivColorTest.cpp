/*
 * Pins down the colour helpers and the clipboard's table format. The colour tests compare HSV
 * components after a shift, the sort order, and the lookup between colours and names; the
 * clipboard tests write through KivClipboard and read back through it or through Qt's own
 * clipboard. Two pieces of state outlive a test: the inverted flag, which the KivColorTest fixture
 * resets, and the system clipboard, which each clipboard test fills before reading.
 */
#include "KivCore/core/KivColor.h"

#include "KivCore/app/KivApplication.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QColor>
#include <QGuiApplication>
#include <QTranslator>

using KivSystem::KivClipboard;
using KivSystem::KivColor;

namespace {

using Table = QList<QList<QString>>;

// The components are kept apart so that a test can show which one moved and that the others did
// not.
struct Hsv {
    int h, s, v, a;
};

Hsv hsvOf(QColor const& color)
{
    Hsv c{};
    color.getHsv(&c.h, &c.s, &c.v, &c.a);
    return c;
}

// Resets the process-wide flag whatever a test leaves behind.
class KivColorTest : public ::testing::Test
{
protected:
    void TearDown() override { KivColor::setInverted(false); }
};

TEST(KivColorForeground, ReadableOnTheBackground)
{
    // The noted luminances fit weights of 0.299, 0.587 and 0.114: yellow gives 255 * 0.886 = 225.9
    // and blue 255 * 0.114 = 29.07, both truncated. The invalid colour is a case of its own: its
    // RGB parts are zero like those of black, yet it takes black text, not white.
    const struct {
        QColor background;
        Qt::GlobalColor expected;
    } cases[] = {
        {QColor(255, 255, 0), Qt::black}, // luminance 225
        {QColor(0, 0, 255), Qt::white},   // luminance 29
        {QColor(0, 0, 0), Qt::white},
        {QColor(255, 255, 255), Qt::black},
        {QColor(200, 200, 200), Qt::black},
        {QColor(100, 100, 100), Qt::white},
        {QColor(150, 150, 150), Qt::white}, // the last luminance that takes white
        {QColor(151, 151, 151), Qt::black},
        {QColor(), Qt::black},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.background.name().toStdString());
        EXPECT_EQ(KivColor::chooseForegroundColor(c.background), QColor(c.expected));
    }
}

TEST_F(KivColorTest, LighterMovesTheValueAndFollowsTheInvertedFlag)
{
    // The percentage's distance from 100 is the share of the way to go, and the step is truncated
    // before it is applied. 100 at 150 moves by half of 155, 77.5 cut to 77, giving 177; 101 at 50
    // loses 50 and gives 51. The inverted flag mirrors the percentage around 100, so 150 acts as
    // 50.
    const struct {
        int value;
        int percent;
        bool inverted;
        int expected;
    } cases[] = {
        {100, 150, false, 177}, // halfway to 255, truncated
        {101, 150, false, 178},
        {100, 50, false, 50},   // halfway to 0
        {101, 50, false, 51},   // 50.5 taken off is 50
        {100, 100, false, 100},
        {100, 200, false, 255},
        {100, 0, false, 0},
        {100, 150, true, 50},   // on a dark background lighter darkens
        {100, 50, true, 177},
        {100, 100, true, 100},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " " << c.percent << (c.inverted ? " inverted" : ""));
        KivColor::setInverted(c.inverted);
        const Hsv result = hsvOf(KivColor::lighter(QColor::fromHsv(200, 120, c.value, 90), c.percent));
        EXPECT_EQ(result.v, c.expected);
        // Hue and saturation must survive even at value 0. A result that went through RGB would be
        // plain black there and lose both.
        EXPECT_EQ(result.h, 200);
        EXPECT_EQ(result.s, 120);
        EXPECT_EQ(result.a, 90);
    }
}

TEST_F(KivColorTest, MoreGrayMovesTheSaturationWhateverTheFlag)
{
    // Above 100 the saturation falls towards 0, below 100 it rises towards 255, again with a
    // truncated step: 200 at 50 gains half of 55, 27.5 cut to 27, giving 227, and 201 at 150 loses
    // 100, giving 101.
    const struct {
        int saturation;
        int percent;
        int expected;
    } cases[] = {
        {200, 200, 0}, {200, 0, 255}, {200, 150, 100}, {200, 50, 227}, {201, 150, 101}, {200, 100, 200},
    };
    for (bool inverted : {false, true}) {
        KivColor::setInverted(inverted);
        for (auto const& c : cases) {
            SCOPED_TRACE(testing::Message() << c.saturation << " " << c.percent << (inverted ? " inverted" : ""));
            const Hsv result = hsvOf(KivColor::moreGray(QColor::fromHsv(30, c.saturation, 180, 255), c.percent));
            EXPECT_EQ(result.s, c.expected);
            EXPECT_EQ(result.h, 30);
            EXPECT_EQ(result.v, 180);
        }
    }
}

TEST(KivColorOrder, SaturationThenValueThenHueThenAlpha)
{
    // The second pair gives its first colour the higher hue, so it passes only if value is
    // compared before hue. In the last pair the second colour has the default alpha of 255.
    const struct {
        QColor first;
        QColor second;
    } ordered[] = {
        {QColor::fromHsv(10, 200, 200), QColor::fromHsv(10, 100, 200)},  // more saturated first
        {QColor::fromHsv(10, 100, 50), QColor::fromHsv(0, 100, 200)},    // then darker first
        {QColor::fromHsv(10, 100, 50), QColor::fromHsv(20, 100, 50)},    // then lower hue
        {QColor::fromHsv(10, 100, 50, 10), QColor::fromHsv(10, 100, 50)}, // then lower alpha
    };
    for (auto const& c : ordered) {
        SCOPED_TRACE(c.first.name().toStdString() + " " + c.second.name().toStdString());
        EXPECT_TRUE(c.first < c.second);
        EXPECT_FALSE(c.second < c.first);
    }
    const QColor red(255, 0, 0);
    // A colour must not sort before itself: sorted containers and std::sort rely on a strict
    // order.
    EXPECT_FALSE(red < red);
}

TEST(KivColorNames, NamedUnnamedAndDefault)
{
    EXPECT_EQ(KivColor::colorName(QColor(QStringLiteral("red"))), QStringLiteral("red"));
    EXPECT_EQ(KivColor::colorName(QColor()), QStringLiteral("<Default>"));
    // Null, not merely empty, marks a colour without a name, whereas the invalid colour above does
    // get a text.
    EXPECT_TRUE(KivColor::colorName(QColor(1, 2, 3)).isNull());
    // Two names for one colour: the later one in Qt's list wins.
    EXPECT_EQ(KivColor::colorName(QColor(0, 255, 255)), QStringLiteral("cyan"));
    EXPECT_EQ(KivColor::colorName(QColor(128, 128, 128)), QStringLiteral("grey"));
    // A difference that HSV does not show still finds the name.
    EXPECT_EQ(KivColor::colorName(QColor::fromRgbF(1.0f, 0.0001f, 0.0f)), QStringLiteral("red"));
}

TEST(KivColorNames, OneNamePerColourInTableOrder)
{
    const QStringList names = KivColor::colorNames();
    // Stops here on a short list, because the loop below would pass without checking anything if
    // the list were empty.
    ASSERT_GT(names.size(), 100);
    EXPECT_TRUE(names.contains(QStringLiteral("cyan")));
    EXPECT_FALSE(names.contains(QStringLiteral("aqua")));
    for (qsizetype i = 1; i < names.size(); ++i) {
        const QColor previous(names.at(i - 1));
        const QColor current(names.at(i));
        // Strictly rising neighbours also rule out two names for one colour, since equal colours
        // would fail the comparison.
        EXPECT_TRUE(previous < current) << names.at(i - 1).toStdString() << " " << names.at(i).toStdString();
        EXPECT_EQ(KivColor::colorName(current), names.at(i));
    }
}

TEST(KivColorNames, DefaultIsTranslatedInItsContext)
{
    class Translator : public QTranslator
    {
    public:
        QString translate(char const* context, char const* source, char const*, int) const override
        {
            if (QByteArray(context) == "KivColor" && QByteArray(source) == "<Default>")
                return QStringLiteral("<Standard>");
            // A null string tells Qt that this translator has no entry, so other texts keep their
            // normal lookup.
            return QString();
        }
        // A QTranslator with nothing loaded counts as empty; this one answers from code, so it has
        // to say otherwise.
        bool isEmpty() const override { return false; }
    } translator;

    QCoreApplication::installTranslator(&translator);
    const QString name = KivColor::colorName(QColor());
    // Removed before the check, so that the translator, a local object, is uninstalled before it
    // is destroyed and later tests see the untranslated name.
    QCoreApplication::removeTranslator(&translator);
    EXPECT_EQ(name, QStringLiteral("<Standard>"));
}

// ---------------------------------------------------------------- KivClipboard

class KivClipboardTest : public ::testing::Test
{
protected:
    // Bound when the fixture is built, so the KivApplication must already exist by then.
    KivClipboard& clipboard = *KivSystem::KivApplication::instance()->clipboard();
};

TEST_F(KivClipboardTest, ApplicationHasOneClipboardOverTheSystemOne)
{
    EXPECT_EQ(KivSystem::KivApplication::instance()->clipboard(), &clipboard);
    // Checked in both directions: text set here must reach Qt's clipboard, and text set there must
    // show up here, which a private copy would miss.
    clipboard.setText(QStringLiteral("pasted"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(QClipboard::Clipboard), QStringLiteral("pasted"));
    QGuiApplication::clipboard()->setText(QStringLiteral("copied"), QClipboard::Clipboard);
    EXPECT_EQ(clipboard.text(), QStringLiteral("copied"));
}

TEST_F(KivClipboardTest, RaggedTableIsWrittenSquareAndReadBack)
{
    clipboard.setStringMatrix(Table{{"a", "b", "c"}, {"d"}});
    // The short row is filled with empty cells up to the widest row. No line break follows the
    // last row, since reading would take it for another row of one cell and reject the table.
    EXPECT_EQ(clipboard.text(), QStringLiteral("a\tb\tc\nd\t\t"));
    EXPECT_EQ(clipboard.getStringMatrix(), (Table{{"a", "b", "c"}, {"d", "", ""}}));
}

TEST_F(KivClipboardTest, EmptyTableLeavesTheClipboardAlone)
{
    clipboard.setText(QStringLiteral("keep me"));
    clipboard.setStringMatrix(Table());
    EXPECT_EQ(clipboard.text(), QStringLiteral("keep me"));
}

TEST_F(KivClipboardTest, ReadingSplitsAtAnyLineBreakAndRejectsUnevenRows)
{
    // A \r\n pair counts as one break, while \n\n encloses a row with one empty cell. Rows of
    // unequal length give an empty table, not a padded one: "a\tb\nc" has rows of two cells and
    // one.
    const struct {
        char const* text;
        Table expected;
    } cases[] = {
        {"a\tb\r\nc\td", Table{{"a", "b"}, {"c", "d"}}},
        {"a\tb\rc\td\ne\tf", Table{{"a", "b"}, {"c", "d"}, {"e", "f"}}},
        {"a\t\t", Table{{"a", "", ""}}},
        {"x\n\ny", Table{{"x"}, {""}, {"y"}}},
        {"a\tb\n", Table()}, // the final line break adds a row of one cell
        {"a\tb\nc", Table()},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        clipboard.setText(QString::fromLatin1(c.text));
        EXPECT_EQ(clipboard.getStringMatrix(), c.expected);
    }
}

} // namespace
