/*
 * Checks how status items end up as label text, a style sheet or the progress bar of an
 * InfoStatus, and how large an InfoTextBoxItem makes itself. The InfoStatus tests build their own
 * widget, feed it through showItem, clearItem or setMousePos, and read the outcome back from its
 * child widgets by label number. Number formatting also depends on process-wide state, the default
 * QLocale and the KivLocale record, so that test changes them only under a LocaleGuard. The
 * language test installs a translator in the application and takes it out again before it ends.
 */
#include "KivCore/geometry/Point2D.h"
#include "KivCore/units/KivLocale.h"
#include "KivCore/units/LengthUnit.h"
#include "KivCore/view/InfoStatus.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QTranslator>

using namespace KivSystem;

namespace {

// The label is dereferenced unchecked, so number must lie in 0 to 9; label(10) is null.
QString labelText(InfoStatus const& status, int number)
{
    return status.label(number)->text();
}

// Centimetres, a point as decimal sign, and the precision the test asks for;
// the shared locale record goes back as it was.
struct LocaleGuard
{
    // The initialiser list reads all three old values before the body overwrites them.
    explicit LocaleGuard(int precision)
        : savedDefault(QLocale()), savedUnit(KivLocale().lengthUnit()), savedPrecision(KivLocale().precision())
    {
        QLocale::setDefault(QLocale::c());
        KivLocale().setLengthUnit(LengthUnit::centimeter);
        KivLocale().setPrecision(precision);
    }
    ~LocaleGuard()
    {
        KivLocale().setLengthUnit(savedUnit);
        KivLocale().setPrecision(savedPrecision);
        QLocale::setDefault(savedDefault);
    }
    QLocale savedDefault;
    LengthUnit savedUnit;
    int savedPrecision;
};

} // namespace

TEST(InfoStatus, LayoutOfLabelsAndProgressBar)
{
    InfoStatus status;
    const int widths[10] = {70, 70, 12, 70, 70, 80, 80, 100, 100, 100};
    for (int number = 0; number < 10; ++number) {
        // An assertion that ends the test, because the next line dereferences the label.
        ASSERT_NE(status.label(number), nullptr);
        EXPECT_EQ(status.label(number)->minimumWidth(), widths[number]) << number;
    }
    EXPECT_EQ(status.label(10), nullptr);
    EXPECT_EQ(status.progressBar()->minimumWidth(), 160);
    EXPECT_EQ(status.progressBar()->maximumWidth(), 160);
    // isHidden() reports an explicit hide. isVisible() would be no use here: it is false for all
    // children as long as the status widget itself is not shown.
    EXPECT_TRUE(status.progressBar()->isHidden());
}

TEST(InfoStatus, HigherItemKeepsSharedLabel)
{
    // The dX, length and angle items share label 7, and the active item with the highest bit owns
    // its text. A lower item may be shown or cleared meanwhile without touching the label.
    InfoStatus status;
    status.showItem(InfoBox::ItemDX, 3);
    EXPECT_EQ(labelText(status, 7), "dX: 3");
    status.showItem(InfoBox::ItemLength, 5);
    EXPECT_EQ(labelText(status, 7), "Length: 5");
    status.showItem(InfoBox::ItemDX, 4);
    EXPECT_EQ(labelText(status, 7), "Length: 5") << "the length item has the higher bit";

    // Clearing the lower item while the higher one shows leaves the label alone.
    status.clearItem(InfoBox::ItemDX);
    EXPECT_EQ(labelText(status, 7), "Length: 5");
    status.clearItem(InfoBox::ItemLength);
    EXPECT_EQ(labelText(status, 7), QString());
}

TEST(InfoStatus, ClearingFallsBackToLowerItemThenEmpties)
{
    InfoStatus status;
    status.showItem(InfoBox::ItemDX, QStringLiteral("a"));
    status.showItem(InfoBox::ItemAngle, QStringLiteral("b"));
    EXPECT_EQ(labelText(status, 7), "Angle: b");
    // The label gets "a" back although "b" had replaced it, so the text of a covered item has to
    // be kept while the item is active.
    status.clearItem(InfoBox::ItemAngle);
    EXPECT_EQ(labelText(status, 7), "dX: a");
    status.clearItem(InfoBox::ItemDX);
    EXPECT_EQ(labelText(status, 7), QString());
    // An emptied label is not hidden.
    EXPECT_FALSE(status.label(7)->isHidden());
    EXPECT_EQ(status.activeItems(), InfoBox::ItemFlags());

    // An item that is not active changes nothing.
    status.showItem(InfoBox::ItemDX, QStringLiteral("c"));
    status.clearItem(InfoBox::ItemRadius);
    EXPECT_EQ(labelText(status, 7), "dX: c");

    status.showItem(InfoBox::ItemUnit, QStringLiteral("cm"));
    status.showItem(InfoBox::ItemHeight, QStringLiteral("9"));
    // One call clears items of three different labels: 0, 7 and 8.
    status.clearItems(InfoBox::ItemUnit | InfoBox::ItemDX | InfoBox::ItemHeight);
    EXPECT_EQ(labelText(status, 0), QString());
    EXPECT_EQ(labelText(status, 8), QString());
    EXPECT_EQ(status.activeItems(), InfoBox::ItemFlags());
}

TEST(InfoStatus, UnknownBitsAreIgnored)
{
    InfoStatus status;
    // 0x100000 is bit 20 and 0x80000000 is bit 31, the sign bit of an int. The clear call below
    // sets all bits at once, so it meets bits without an item as well as items that are not
    // active.
    status.showItem(static_cast<InfoBox::ItemFlag>(0x100000), QStringLiteral("x"));
    status.showItem(static_cast<InfoBox::ItemFlag>(0x80000000u), 3);
    status.clearItems(InfoBox::ItemFlags::fromInt(-1));
    EXPECT_EQ(status.activeItems(), InfoBox::ItemFlags());
}

TEST(InfoStatus, LockItem)
{
    InfoStatus status;
    status.showItem(InfoBox::ItemLock, 1);
    EXPECT_EQ(status.label(2)->styleSheet(),
              "background: url(:/images/actions/lock_filled.png) center no-repeat;");
    // Zero removes the icon but leaves the item active; only clearing it drops the flag.
    status.showItem(InfoBox::ItemLock, 0);
    EXPECT_TRUE(status.label(2)->styleSheet().isEmpty());
    EXPECT_TRUE(status.activeItems().testFlag(InfoBox::ItemLock)) << "active even without the icon";
    status.showItem(InfoBox::ItemLock, 1);
    status.clearItem(InfoBox::ItemLock);
    EXPECT_TRUE(status.label(2)->styleSheet().isEmpty());
    EXPECT_FALSE(status.activeItems().testFlag(InfoBox::ItemLock));
}

TEST(InfoStatus, ProgressItem)
{
    InfoStatus status;
    // A number sets the value and reveals the bar, while a string replaces only the format, in
    // which QProgressBar fills in %p itself. The item never shows up in activeItems, so clearing
    // it must hide the bar without relying on that flag.
    status.showItem(InfoBox::ItemProgress, 40);
    EXPECT_FALSE(status.progressBar()->isHidden());
    EXPECT_EQ(status.progressBar()->value(), 40);
    status.showItem(InfoBox::ItemProgress, QStringLiteral("Saving %p%"));
    EXPECT_EQ(status.progressBar()->format(), "Saving %p%");
    EXPECT_FALSE(status.activeItems().testFlag(InfoBox::ItemProgress));
    status.clearItems(InfoBox::ItemProgress);
    EXPECT_TRUE(status.progressBar()->isHidden());
}

TEST(InfoStatus, ValueFormattingFollowsPrecision)
{
    struct Case
    {
        int precision;
        double value;
        char const* expected;
    };
    // The expected texts fit precision + 3 significant digits with no trailing zeros: precision 2
    // gives five digits, 12.346, and precision 0 gives three, 12.3. With precision 5 eight digits
    // are allowed, but 12.3456 has only six.
    const Case cases[] = {{2, 12.3456, "X: 12.346"}, {5, 12.3456, "X: 12.3456"}, {3, 1.23456789, "X: 1.23457"},
                          {0, 12.3456, "X: 12.3"}};
    for (Case const& c : cases) {
        // Made before the widget and destroyed after it, so the widget lives wholly under the
        // test's locale.
        LocaleGuard guard(c.precision);
        InfoStatus status;
        status.setMousePos(Point2D(c.value, -2));
        EXPECT_EQ(labelText(status, 5), c.expected) << c.precision;
        EXPECT_EQ(labelText(status, 6), "Y: -2");
    }
    LocaleGuard guard(2);
    // The guard has saved the earlier unit already, so it restores that one and not the
    // millimetres set here.
    KivLocale().setLengthUnit(LengthUnit::millimeter);
    InfoStatus status;
    // With true the value counts as centimetres and is converted to the current unit, so 1.5
    // becomes 15 mm; with false it is printed as it stands.
    status.showItem(InfoBox::ItemDistance, 1.5, true);
    EXPECT_EQ(labelText(status, 9), "Dist.: 15");
    status.showItem(InfoBox::ItemDistance, 1.5, false);
    EXPECT_EQ(labelText(status, 9), "Dist.: 1.5");
}

TEST(InfoTextBoxItem, GeometryOfMultiLineText)
{
    const QFontMetrics metrics(QGuiApplication::font());
    InfoTextBoxItem item(QStringLiteral("a\n\nbc"), Qt::AlignLeft);
    const QRectF rect = item.rect();
    // The empty middle line counts as a full line, and the widest line sets the width.
    EXPECT_EQ(rect.height(), 3 * metrics.lineSpacing());
    EXPECT_EQ(rect.width(), std::max(metrics.horizontalAdvance("a"), metrics.horizontalAdvance("bc")));
    EXPECT_TRUE(item.flags().testFlag(QGraphicsItem::ItemIgnoresTransformations));
    EXPECT_EQ(item.zValue(), 10.0);

    item.setOffset(QPointF(20, 30));
    const QRectF box = item.boundingRect();
    // For a text of width w and height h, the box reaches from 4 left of the centred text to 3
    // right of it. Its bottom edge is 30 - h - 11 + h + 3 = 22, which is 8 above the offset point.
    EXPECT_DOUBLE_EQ(box.x(), 20 - rect.width() / 2 - 4);
    EXPECT_DOUBLE_EQ(box.y(), 30 - rect.height() - 11);
    EXPECT_DOUBLE_EQ(box.width(), rect.width() + 7);
    EXPECT_DOUBLE_EQ(box.height(), rect.height() + 3);

    item.setText(QStringLiteral("one line"));
    EXPECT_EQ(item.rect().height(), metrics.lineSpacing());
}

namespace {

// Marks every text of one context, to show which texts are translated where.
class MarkingTranslator : public QTranslator
{
public:
    explicit MarkingTranslator(char const* context) : mContext(context) {}
    // A QTranslator without loaded data counts as empty, and installing an empty one sends no
    // LanguageChange event.
    bool isEmpty() const override { return false; }
    QString translate(char const* context, char const* sourceText, char const*, int) const override
    {
        // The null string means "no translation here", so texts of other contexts keep their
        // source form.
        return mContext == context ? QStringLiteral("<%1>").arg(QLatin1String(sourceText)) : QString();
    }

private:
    QByteArray mContext;
};

void changeLanguage(QWidget& widget)
{
    // sendEvent delivers before it returns, so the widget has handled the change without a turn of
    // the event loop.
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(&widget, &change);
}

} // namespace

TEST(InfoStatus, LanguageChangeRebuildsTheLabelTexts)
{
    InfoStatus status;
    status.showItem(InfoBox::ItemX, QStringLiteral("1"));
    MarkingTranslator translator("KivSystem::InfoStatus");
    QCoreApplication::installTranslator(&translator);
    changeLanguage(status);
    EXPECT_EQ(labelText(status, 5), "X: 1") << "filled labels keep their text";
    status.showItem(InfoBox::ItemX, QStringLiteral("2"));
    // The marks enclose the value too, so the value goes into a translated pattern and is not
    // appended to a translated prefix.
    EXPECT_EQ(labelText(status, 5), "<X: 2>");
    status.showItem(InfoBox::ItemLock, QStringLiteral("3"));
    EXPECT_EQ(labelText(status, 2), "") << "the lock item has no text to translate";
    QCoreApplication::removeTranslator(&translator);
    // With the translator gone, a second change event makes the widget fetch its texts again, now
    // unmarked.
    changeLanguage(status);
    status.showItem(InfoBox::ItemX, QStringLiteral("4"));
    EXPECT_EQ(labelText(status, 5), "X: 4");
}
