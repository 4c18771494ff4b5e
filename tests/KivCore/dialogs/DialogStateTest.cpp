/*
 * Checks that DialogState saves the fields of one dialog and puts them back into another with the
 * same object name. Passing false to saveState keeps the values in memory for this run, passing
 * true writes them to QSettings under panels/, the dialog's name and the widget's name; restoring
 * asks the memory first. DialogState is a singleton whose memory outlives a test, while the
 * fixture clears only the settings, so each test uses a panel name of its own.
 */
#include "KivCore/dialogs/DialogState.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>

#include <gtest/gtest.h>

using namespace KivSystem;

namespace {

// One panel with a field of every kind the state knows, and a few it ignores.
struct Panel
{
    // Widgets are children of the dialog, which deletes them, so the raw pointers are valid only
    // as long as the panel lives.
    explicit Panel(QString const& name)
    {
        dialog.setObjectName(name);
        name_ = named<QLineEdit>("name");
        unnamed = new QLineEdit(&dialog);
        count = named<QSpinBox>("count");
        // The default maximum of 99 would clamp the 345 that fill puts into copies; the double
        // spin box below needs its range for 152.5 likewise.
        count->setRange(0, 1000);
        copies = named<QSpinBox>("copies");
        copies->setRange(0, 1000);
        width = named<QDoubleSpinBox>("width");
        width->setRange(0.0, 1000.0);
        flag = named<QCheckBox>("flag");
        // Iterating by reference lets the element's address give its index, so the buttons are
        // named r1 to r3 and radios[1] is r2.
        for (QRadioButton*& radio : radios)
            radio = named<QRadioButton>(QStringLiteral("r%1").arg(&radio - radios + 1));
        solo = named<QRadioButton>("solo");
        // Radio buttons with the same parent exclude each other by default. Without this, checking
        // solo would uncheck r2.
        solo->setAutoExclusive(false);
        toggle = named<QPushButton>("toggle");
        toggle->setCheckable(true);
        push = named<QPushButton>("push");
        combo = named<QComboBox>("combo");
        combo->addItems({QStringLiteral("a"), QStringLiteral("b")});
    }

    template <typename W>
    W* named(QString const& objectName)
    {
        auto* widget = new W(&dialog);
        widget->setObjectName(objectName);
        return widget;
    }

    QDialog dialog;
    QLineEdit* name_;
    QLineEdit* unnamed;
    QSpinBox* count;
    QSpinBox* copies;
    QDoubleSpinBox* width;
    QCheckBox* flag;
    QRadioButton* radios[3];
    QRadioButton* solo;
    QPushButton* toggle;
    QPushButton* push;
    QComboBox* combo;
};

// Also changes the unnamed line edit and the combo box, whose values must not come back.
void fill(Panel& panel)
{
    panel.name_->setText(QStringLiteral("Marker 1"));
    panel.unnamed->setText(QStringLiteral("not kept"));
    panel.count->setValue(12);
    panel.copies->setValue(345);
    panel.width->setValue(152.5);
    panel.flag->setChecked(true);
    panel.radios[1]->setChecked(true);
    panel.solo->setChecked(true);
    panel.toggle->setChecked(true);
    panel.combo->setCurrentIndex(1);
}

// Expects a panel that was new before the restore: the unnamed edit is still empty, and the combo
// box is at index 0, which Qt selects when the first item is added.
void expectFilled(Panel const& panel)
{
    EXPECT_EQ(panel.name_->text(), QStringLiteral("Marker 1"));
    EXPECT_EQ(panel.unnamed->text(), QString());
    // Two spin boxes with different values catch any sharing of their inner parts.
    EXPECT_EQ(panel.count->value(), 12);
    EXPECT_EQ(panel.copies->value(), 345);
    EXPECT_EQ(panel.width->value(), 152.5);
    // What the user sees matches the values.
    EXPECT_EQ(panel.count->text(), QStringLiteral("12"));
    EXPECT_EQ(panel.copies->text(), QStringLiteral("345"));
    // Two decimals are the spin box's default, so 152.5 is shown with a trailing zero.
    EXPECT_EQ(panel.width->text(), QStringLiteral("152.50"));
    EXPECT_TRUE(panel.flag->isChecked());
    EXPECT_FALSE(panel.radios[0]->isChecked());
    EXPECT_TRUE(panel.radios[1]->isChecked());
    EXPECT_FALSE(panel.radios[2]->isChecked());
    EXPECT_TRUE(panel.solo->isChecked());
    EXPECT_TRUE(panel.toggle->isChecked());
    EXPECT_EQ(panel.combo->currentIndex(), 0);
}

class DialogStateTest : public ::testing::Test
{
protected:
    // Clearing before each test removes what an aborted run may have left, and clearing afterwards
    // leaves nothing behind. This empties the whole default store of the test application.
    void SetUp() override { QSettings().clear(); }
    void TearDown() override { QSettings().clear(); }
};

} // namespace

TEST_F(DialogStateTest, MemoryRoundTrip)
{
    {
        // The scope destroys the saved panel, so the restore can't lean on live widgets.
        Panel panel(QStringLiteral("memoryPanel"));
        fill(panel);
        DialogState::instance().saveState(panel.dialog, false);
    }
    EXPECT_TRUE(QSettings().allKeys().isEmpty());

    Panel restored(QStringLiteral("memoryPanel"));
    // Starts from the wrong button, so the restore has to move the check from r1 to r2 and not
    // merely leave a default alone.
    restored.radios[0]->setChecked(true);
    DialogState::instance().restorePreviousState(restored.dialog);
    expectFilled(restored);
}

TEST_F(DialogStateTest, SettingsRoundTripAndKeys)
{
    {
        Panel panel(QStringLiteral("settingsPanel"));
        fill(panel);
        DialogState::instance().saveState(panel.dialog, true);
    }
    QSettings settings;
    settings.beginGroup(QStringLiteral("panels/settingsPanel"));
    QStringList keys = settings.childKeys();
    // childKeys promises no order of use here, so the list is sorted before the comparison.
    keys.sort();
    // Only the checked button of an auto-exclusive group has a key; unnamed
    // widgets, plain buttons, combo boxes and Qt's inner widgets have none.
    EXPECT_EQ(keys, (QStringList{"copies", "count", "flag", "name", "r2", "solo", "toggle", "width"}));
    EXPECT_EQ(settings.value("name").toString(), QStringLiteral("Marker 1"));
    EXPECT_EQ(settings.value("r2").toBool(), true);
    settings.endGroup();

    Panel restored(QStringLiteral("settingsPanel"));
    restored.radios[2]->setChecked(true);
    DialogState::instance().restorePreviousState(restored.dialog);
    expectFilled(restored);
}

TEST_F(DialogStateTest, UncheckedExclusiveRadioLosesItsKey)
{
    Panel panel(QStringLiteral("radioPanel"));
    panel.radios[0]->setChecked(true);
    DialogState::instance().saveState(panel.dialog, true);
    // Checking r3 unchecks r1, and the second save must also delete r1's key. Otherwise two
    // buttons of one group would be stored as checked, and the restored one would depend on the
    // order of reading.
    panel.radios[2]->setChecked(true);
    DialogState::instance().saveState(panel.dialog, true);

    const QSettings settings;
    EXPECT_FALSE(settings.contains(QStringLiteral("panels/radioPanel/r1")));
    EXPECT_TRUE(settings.contains(QStringLiteral("panels/radioPanel/r3")));
    // A stored false never unchecks an exclusive button.
    QSettings().setValue(QStringLiteral("panels/radioPanel/r1"), false);
    Panel restored(QStringLiteral("radioPanel"));
    restored.radios[0]->setChecked(true);
    // Leaves the false for r1 as the panel's only radio entry. That r1 stays checked also shows
    // that saving to the settings left no r3 in memory to bring back.
    QSettings().remove(QStringLiteral("panels/radioPanel/r3"));
    DialogState::instance().restorePreviousState(restored.dialog);
    EXPECT_TRUE(restored.radios[0]->isChecked());
}

TEST_F(DialogStateTest, MemoryIsConsultedBeforeSettings)
{
    Panel panel(QStringLiteral("layeredPanel"));
    panel.name_->setText(QStringLiteral("stored"));
    panel.count->setValue(7);
    // Puts name, count and a width of 0 into the settings, the layer that the next save must hide.
    DialogState::instance().saveState(panel.dialog, true);
    panel.name_->setText(QStringLiteral("this run"));
    // Keys the memory lacks come from the settings.
    delete panel.width;
    // The width box is deleted before this save, so the memory receives no entry for it.
    // panel.width dangles from here on and must not be used.
    DialogState::instance().saveState(panel.dialog, false);
    // Replaces the 0 of the first save with a value that differs from a new spin box, so it can
    // only have come from the settings.
    QSettings().setValue(QStringLiteral("panels/layeredPanel/width"), 3.25);

    Panel restored(QStringLiteral("layeredPanel"));
    DialogState::instance().restorePreviousState(restored.dialog);
    // The settings still hold "stored" under this key, so this line proves the order of the two
    // layers. The count is 7 in both and proves only that it was restored.
    EXPECT_EQ(restored.name_->text(), QStringLiteral("this run"));
    EXPECT_EQ(restored.count->value(), 7);
    EXPECT_EQ(restored.width->value(), 3.25);
}

TEST_F(DialogStateTest, WrongTypesConvertAsQtDoes)
{
    {
        QSettings settings;
        settings.setValue(QStringLiteral("panels/typedPanel/count"), QStringLiteral("many"));
        settings.setValue(QStringLiteral("panels/typedPanel/width"), QStringLiteral("2.5"));
        settings.setValue(QStringLiteral("panels/typedPanel/name"), 42);
    }
    Panel restored(QStringLiteral("typedPanel"));
    // Text that is no number converts to 0. Starting from 9 shows that this 0 is written into the
    // field and the entry isn't skipped.
    restored.count->setValue(9);
    DialogState::instance().restorePreviousState(restored.dialog);
    EXPECT_EQ(restored.count->value(), 0);
    EXPECT_EQ(restored.width->value(), 2.5);
    EXPECT_EQ(restored.name_->text(), QStringLiteral("42"));
}
