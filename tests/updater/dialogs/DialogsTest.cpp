/*
 * Checks the updater's check, progress and tip dialogs and the function that places a dialog
 * beside the tray icon. The tests find widgets by object name, so those names are part of what the
 * dialogs must keep. Signals are caught by lambdas that also note whether the dialog was still
 * visible at that moment, which pins the order of closing and signalling. Placement is computed
 * from plain points, sizes and rectangles, so a table of cases tests it without showing a window.
 */
#include "updater/dialogs/CheckDialog.h"
#include "updater/dialogs/DialogPlacement.h"
#include "updater/dialogs/ProgressDialog.h"
#include "updater/dialogs/TipDialog.h"

#include <gtest/gtest.h>

#include <QBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>

#include <ostream>

// Readable failures for positions.
void PrintTo(QPoint const& point, std::ostream* out)
{
    *out << "(" << point.x() << ", " << point.y() << ")";
}

namespace {

using namespace KivSystem;

// A missing widget is recorded as a failure under its name, but EXPECT does not end the test and
// null is still returned, hence the ASSERT that follows several of the lookups.
template <typename T>
T* child(QWidget& parent, char const* name)
{
    T* found = parent.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

TEST(CheckDialogTest, FormHoldsTheMessageAndItsTwoButtons)
{
    CheckDialog dialog(QStringLiteral("Updates are here"), nullptr, Qt::Tool);
    EXPECT_EQ(dialog.objectName(), QStringLiteral("CheckDialog"));
    EXPECT_EQ(dialog.size(), QSize(349, 160));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("KIV Check Updates"));
    EXPECT_EQ(dialog.font().pointSize(), 10);
    EXPECT_TRUE(dialog.isModal());
    EXPECT_TRUE(dialog.isSizeGripEnabled());
    EXPECT_EQ(dialog.sizePolicy().horizontalPolicy(), QSizePolicy::Preferred);
    EXPECT_EQ(dialog.sizePolicy().verticalPolicy(), QSizePolicy::Preferred);
    EXPECT_TRUE(dialog.windowFlags().testFlag(Qt::Tool));

    auto* label = child<QLabel>(dialog, "label");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("Updates are here"));
    EXPECT_TRUE(label->wordWrap());
    auto* download = child<QPushButton>(dialog, "button_download");
    auto* cancel = child<QPushButton>(dialog, "button_cancel");
    ASSERT_TRUE(download && cancel);
    EXPECT_EQ(download->text(), QStringLiteral("Download"));
    EXPECT_EQ(cancel->text(), QStringLiteral("Cancel"));
    // The Tab key must lead from Download straight to Cancel.
    EXPECT_EQ(download->nextInFocusChain(), cancel);
    EXPECT_NE(dialog.findChild<QVBoxLayout*>(QStringLiteral("verticalLayout")), nullptr);
    EXPECT_NE(dialog.findChild<QHBoxLayout*>(QStringLiteral("horizontalLayout")), nullptr);
}

TEST(CheckDialogTest, AnswersOnlyAfterClosingAndNeverOnAWindowClose)
{
    struct Row
    {
        char const* button;
        bool answer;
    };
    // Each row gets a new dialog and new lists, so an answer from one button cannot count for the
    // other.
    for (Row const& row : {Row{"button_download", true}, Row{"button_cancel", false}}) {
        SCOPED_TRACE(row.button);
        CheckDialog dialog(QStringLiteral("text"), nullptr, {});
        QList<bool> answers;
        QList<bool> visibleWhenAnswered;
        // Visibility has to be read inside the slot: after click() returns the dialog is hidden
        // either way, and the order of hiding and signalling could no longer be told.
        QObject::connect(&dialog, &CheckDialog::checkUpdate, [&](bool update) {
            answers << update;
            visibleWhenAnswered << dialog.isVisible();
        });

        // Closing the window by its own button only hides it.
        dialog.show();
        dialog.close();
        EXPECT_TRUE(answers.isEmpty());
        EXPECT_TRUE(dialog.isHidden());

        dialog.show();
        child<QPushButton>(dialog, row.button)->click();
        // Comparing the whole list also proves that the click answers exactly once.
        EXPECT_EQ(answers, QList<bool>{row.answer});
        EXPECT_EQ(visibleWhenAnswered, QList<bool>{false});
    }
}

TEST(ProgressDialogTest, FormHasOneBarForOneFile)
{
    ProgressDialog dialog(QStringLiteral("Foo is downloading..."), 1, Qt::Tool, nullptr);
    EXPECT_EQ(dialog.objectName(), QStringLiteral("ProgressDialog"));
    EXPECT_EQ(dialog.size(), QSize(325, 89));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Check Updates"));
    EXPECT_TRUE(dialog.isModal());
    EXPECT_TRUE(dialog.isSizeGripEnabled());
    EXPECT_EQ(child<QLabel>(dialog, "label")->text(), QStringLiteral("Foo is downloading..."));
    auto* bar = child<QProgressBar>(dialog, "progress_check");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(bar->format(), QStringLiteral("%p%"));
    EXPECT_TRUE(bar->isTextVisible());
    // With one file there is no second bar; the next test asks for three files and gets two bars.
    EXPECT_EQ(dialog.findChildren<QProgressBar*>().size(), 1);
    EXPECT_EQ(child<QPushButton>(dialog, "button_cancel")->text(), QStringLiteral("Cancel"));
}

TEST(ProgressDialogTest, SecondBarCountsFinishedTransfers)
{
    ProgressDialog dialog(QStringLiteral("three"), 3, {}, nullptr);
    const QList<QProgressBar*> bars = dialog.findChildren<QProgressBar*>();
    ASSERT_EQ(bars.size(), 2);
    // The bar that counts files is told apart by elimination, as the one not named progress_check,
    // so the test does not depend on the order in which findChildren() returns them.
    QProgressBar* fileBar = bars.at(0)->objectName() == QLatin1String("progress_check") ? bars.at(1) : bars.at(0);
    auto* layout = dialog.findChild<QVBoxLayout*>(QStringLiteral("verticalLayout"));
    ASSERT_NE(layout, nullptr);
    // Index 2 is the third place in the vertical layout, counted from 0.
    EXPECT_EQ(layout->indexOf(fileBar), 2);
    EXPECT_EQ(fileBar->format(), QStringLiteral("%v/%m"));
    EXPECT_EQ(fileBar->maximum(), 3);
    EXPECT_EQ(fileBar->value(), 0);

    auto* bar = child<QProgressBar>(dialog, "progress_check");
    // 10 of 100 is not the end of a transfer: the first bar takes over both numbers and the count
    // of files stays at 0.
    dialog.onDownloadProcess(10, 100);
    EXPECT_EQ(bar->maximum(), 100);
    EXPECT_EQ(bar->value(), 10);
    EXPECT_EQ(fileBar->value(), 0);

    // A transfer ends when the received bytes equal the total. The pair 0/0, an empty file, has to
    // count too, so the three pairs move the bar to 1, 2 and 3.
    const QList<QPair<qint64, qint64>> ends = {{100, 100}, {0, 0}, {7, 7}};
    int expected = 0;
    for (auto const& end : ends) {
        dialog.onDownloadProcess(end.first, end.second);
        EXPECT_EQ(fileBar->value(), ++expected) << end.first << "/" << end.second;
    }
    EXPECT_EQ(dialog.finishedFileCount(), 3);
}

TEST(ProgressDialogTest, CancelClosesBeforeItIsSignalled)
{
    ProgressDialog dialog(QStringLiteral("text"), 1, {}, nullptr);
    QList<bool> visibleWhenCancelled;
    // As with the check dialog, visibility is noted while the signal is delivered, to show that
    // the dialog closes first.
    QObject::connect(&dialog, &ProgressDialog::cancelUpdate, [&] { visibleWhenCancelled << dialog.isVisible(); });
    dialog.show();
    dialog.close();
    // Closing the window without the button must not cancel the update.
    EXPECT_TRUE(visibleWhenCancelled.isEmpty());
    dialog.show();
    child<QPushButton>(dialog, "button_cancel")->click();
    EXPECT_EQ(visibleWhenCancelled, QList<bool>{false});
}

TEST(TipDialogTest, FixedSizeNote)
{
    TipDialog dialog(QStringLiteral("A tip that is rather long for so small a window"), Qt::Tool, nullptr);
    EXPECT_EQ(dialog.objectName(), QStringLiteral("TipDialog"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Tip"));
    auto* label = child<QLabel>(dialog, "label");
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->wordWrap());
    EXPECT_EQ(label->text(), QStringLiteral("A tip that is rather long for so small a window"));
    // Equal minimum and maximum sizes fix the window, so a long text has to wrap and cannot widen
    // it.
    EXPECT_EQ(dialog.minimumSize(), QSize(223, 30));
    EXPECT_EQ(dialog.maximumSize(), QSize(223, 30));
    dialog.show();
    EXPECT_EQ(dialog.size(), QSize(223, 30));
}

TEST(DialogPlacementTest, BesideTheTrayIcon)
{
    struct Row
    {
        char const* name;
        QPoint tray;
        QRect screen;
        QSize dialog;
        QPoint expected;
    };
    // QRect::right() is left + width - 1, hence 1023 for a width of 1024. The expected heights use
    // 159 for the same reason: a dialog 160 high that starts at y ends at y + 159.
    const QRect screen(0, 0, 1024, 768); // right edge 1023
    const QSize size(349, 160);
    // At the bottom, x stays at the icon while x + width is below the right edge. From 673, 673 +
    // 349 = 1022 and x is kept; from 674 the sum is 1023, which already touches the edge, so x
    // falls back to 1023 - 5 - 349 = 669. For an icon at y 744 the top is 744 - 159 - 11 = 574.
    // The halves are 512 and 384, so 513, 385 is the first point past both. On the small screen
    // the right edge is 458, which gives x = 230.
    const Row rows[] = {
        // No tray position: top right, the right edge 6 pixels inside the screen's.
        {"no position", QPoint(0, 0), screen, size, QPoint(1023 - 5 - 349, 35)},
        {"x unknown", QPoint(0, 700), screen, size, QPoint(1023 - 5 - 349, 35)},
        {"y negative", QPoint(900, -3), screen, size, QPoint(1023 - 5 - 349, 35)},
        // Tray at the bottom right: left-aligned with the icon unless it would leave
        // the screen, ending 11 pixels above the icon.
        {"bottom right, clipped", QPoint(1000, 744), screen, size, QPoint(1023 - 5 - 349, 744 - 159 - 11)},
        {"bottom, room to the right", QPoint(600, 744), screen, size, QPoint(600, 744 - 159 - 11)},
        {"touching the right edge", QPoint(1023 - 349, 744), screen, size, QPoint(1023 - 5 - 349, 574)},
        {"one short of the edge", QPoint(1022 - 349, 744), screen, size, QPoint(1022 - 349, 574)},
        // Top left: 10 pixels right of and below the icon.
        {"top left", QPoint(20, 4), screen, size, QPoint(30, 14)},
        // Exactly half is not more than half.
        {"at the middle", QPoint(512, 384), screen, size, QPoint(522, 394)},
        {"past the middle", QPoint(513, 385), screen, size, QPoint(513, 385 - 159 - 11)},
        // The edge case of the tip window on a small screen.
        {"small screen", QPoint(0, 0), QRect(0, 0, 2 * 223 + 13, 50), QSize(223, 30), QPoint(458 - 5 - 223, 35)},
    };
    for (Row const& row : rows)
        EXPECT_EQ(dialogPositionBesideTray(row.tray, row.screen, row.dialog), row.expected) << row.name;
}

} // namespace
