/*
 * Checks the check-box and colour-button helpers of DialogUtility on real widgets that are never
 * shown. The first two tests set states on check boxes and watch some of them with QSignalSpy,
 * since the helpers have to change a box without emitting stateChanged. The third stores colours
 * in buttons through setUserColor and finds them again with getSelectedColor and
 * checkGroupColorButtons, the colour being carried in the button's object name. A QApplication
 * must exist before the widgets are built.
 */
#include "KivCore/dialogs/DialogUtility.h"

#include <QCheckBox>
#include <QColor>
#include <QGroupBox>
#include <QPushButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

using namespace KivSystem;

// With adjust set, the box ends tristate exactly when the new state is partial, whatever it was
// before. With adjust clear the old setting stays, so a tristate box given Checked is still
// tristate.
TEST(DialogUtility, SetStateEmitsNothingAndAdjustsTristate)
{
    struct Row
    {
        Qt::CheckState state;
        bool adjust;
        bool tristateBefore;
        bool tristateAfter;
    };
    const Row rows[] = {
        {Qt::Checked, true, true, false},
        {Qt::Unchecked, true, true, false},
        {Qt::PartiallyChecked, true, false, true},
        {Qt::Checked, false, true, true},
        {Qt::Unchecked, false, false, false},
        // Qt makes a box tristate when it is given the partial state.
        {Qt::PartiallyChecked, false, false, true},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(testing::Message() << row.state << " adjust " << row.adjust);
        QCheckBox box;
        box.setTristate(row.tristateBefore);
        // The spy is attached after setTristate, so it records just what setState emits.
        QSignalSpy spy(&box, &QCheckBox::stateChanged);
        DialogUtility::setState(&box, row.state, row.adjust);
        EXPECT_EQ(box.checkState(), row.state);
        EXPECT_EQ(box.isTristate(), row.tristateAfter);
        EXPECT_EQ(spy.count(), 0);
        EXPECT_FALSE(box.signalsBlocked());
    }

    // Signals end unblocked even when they were blocked before.
    QCheckBox blocked;
    blocked.blockSignals(true);
    DialogUtility::setState(&blocked, Qt::Checked, false);
    EXPECT_FALSE(blocked.signalsBlocked());
}

// The helper gets the changed box, its new state and the group. The group contains the changed box
// too, so the helper has to leave that one out when it clears the rest.
TEST(DialogUtility, ExclusiveCheckBoxes)
{
    QCheckBox a, b, c;
    const QList<QCheckBox*> group{&a, &b, &c};
    QSignalSpy spyA(&a, &QCheckBox::stateChanged);
    QSignalSpy spyB(&b, &QCheckBox::stateChanged);

    // Checking one unchecks the others.
    b.setChecked(true);
    c.setChecked(true);
    a.setChecked(true);
    // The set-up calls emitted signals of their own, so the spies are emptied before the call
    // under test.
    spyA.clear();
    spyB.clear();
    DialogUtility::handleExclusiveCheck(&a, Qt::Checked, group);
    EXPECT_TRUE(a.isChecked());
    EXPECT_FALSE(b.isChecked());
    EXPECT_FALSE(c.isChecked());
    EXPECT_EQ(spyB.count(), 0);

    // A box that is not tristate cannot be unchecked; the others stay as they are.
    a.setChecked(false);
    b.setChecked(true);
    spyA.clear();
    // The box was unchecked above and is set back to Checked without a signal. b keeps its check
    // as well, so two boxes of the group are checked at once here.
    DialogUtility::handleExclusiveCheck(&a, Qt::Unchecked, group);
    EXPECT_EQ(a.checkState(), Qt::Checked);
    EXPECT_TRUE(b.isChecked());
    EXPECT_EQ(spyA.count(), 0);

    // A tristate box becomes partial; tristate others become partial, the rest unchecked.
    a.setTristate(true);
    b.setTristate(true);
    a.setCheckState(Qt::Unchecked);
    b.setChecked(true);
    c.setChecked(true);
    DialogUtility::handleExclusiveCheck(&a, Qt::Unchecked, group);
    EXPECT_EQ(a.checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(b.checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(c.checkState(), Qt::Unchecked);

    // The one-box form, given a partial state.
    c.setChecked(true);
    // Here b is the changed box and c the single other one; c is not tristate, so it ends
    // unchecked rather than partial.
    DialogUtility::handleExclusiveCheck(&b, Qt::PartiallyChecked, &c);
    EXPECT_EQ(c.checkState(), Qt::Unchecked);
}

TEST(DialogUtility, ColorSwatchNameRoundTrip)
{
    QGroupBox group;
    // The group box on the stack owns the buttons and deletes them.
    auto* first = new QPushButton(&group);
    auto* second = new QPushButton(&group);
    auto* other = new QPushButton(&group);
    // Checked but without a colour name, so getSelectedColor has to pass over it.
    other->setObjectName(QStringLiteral("ok"));
    other->setCheckable(true);
    other->setChecked(true);
    for (QPushButton* button : {first, second})
        button->setCheckable(true);

    EXPECT_FALSE(DialogUtility::getSelectedColor(&group).isValid());

    DialogUtility::setUserColor(first, QColor(255, 128, 0), QStringLiteral("1"));
    // The name is "cv", the identifier "1" and two hex digits per channel: 255, 128 and 0 give ff,
    // 80 and 00.
    EXPECT_EQ(first->objectName(), QStringLiteral("cv1ff8000"));
    EXPECT_TRUE(first->isChecked());
    EXPECT_EQ(first->styleSheet(),
              QStringLiteral("QPushButton {background-color: rgb(255, 128, 0);border-color: gray; border-style: "
                             "solid; border-width: 1px;} QPushButton:checked {border-width: 2px; border-style: "
                             "groove;}"));
    DialogUtility::setUserColor(second, QColor(1, 2, 3), QStringLiteral("2"));
    EXPECT_EQ(second->objectName(), QStringLiteral("cv2010203"));

    // setUserColor checks its button, so both are checked by now. With first cleared, second is
    // the one checked button that has a colour.
    first->setChecked(false);
    EXPECT_EQ(DialogUtility::getSelectedColor(&group), QColor(1, 2, 3));
    second->setChecked(false);
    // The lookup goes by colour, checks the matching button and returns true. Black belongs to no
    // button, so the last call returns false.
    EXPECT_TRUE(DialogUtility::checkGroupColorButtons(&group, QColor(255, 128, 0)));
    EXPECT_TRUE(first->isChecked());
    EXPECT_EQ(DialogUtility::getSelectedColor(&group), QColor(255, 128, 0));
    EXPECT_FALSE(DialogUtility::checkGroupColorButtons(&group, QColor(0, 0, 0)));

    // A longer identifier leaves no readable colour.
    QGroupBox longGroup;
    auto* longNamed = new QPushButton(&longGroup);
    longNamed->setCheckable(true);
    DialogUtility::setUserColor(longNamed, QColor(255, 128, 0), QStringLiteral("12"));
    EXPECT_FALSE(DialogUtility::checkGroupColorButtons(&longGroup, QColor(255, 128, 0)));
    EXPECT_FALSE(DialogUtility::getSelectedColor(&longGroup).isValid());
}
