/*
 * Keeps check boxes mutually exclusive and lets push buttons serve as colour swatches. Nothing is
 * stored here: the state lives in the widgets, and a swatch's colour is in its object name, which
 * setUserColor writes and the two group lookups decode through swatchColor.
 */
#include "KivCore/dialogs/DialogUtility.h"

#include "KivCore/core/Exceptions.h"

#include <QCheckBox>
#include <QColor>
#include <QGroupBox>
#include <QPushButton>

namespace KivSystem {

namespace DialogUtility {

namespace {

bool isSwatch(QPushButton const* button)
{
    return button->objectName().startsWith(QLatin1String("cv"));
}

// The name holds the identifier at index 2, so the colour starts at the fourth
// character; a longer identifier leaves no readable colour.
QColor swatchColor(QPushButton const* button)
{
    // Identifier "a" with the colour 255, 128, 0 gives the name "cvaff8000", which reads back as
    // "#ff8000".
    return QColor::fromString(QLatin1Char('#') + button->objectName().mid(3));
}

} // namespace

void setState(QCheckBox* box, Qt::CheckState state, bool adjustTristate)
{
    KIV_ASSERT(box);
    // Blocked so that a slot connected to the box's state signals is not entered again while
    // handleExclusiveCheck is still changing the group.
    box->blockSignals(true);
    box->setCheckState(state);
    if (adjustTristate)
        box->setTristate(state == Qt::PartiallyChecked);
    box->blockSignals(false);
}

void handleExclusiveCheck(QCheckBox* box, int state, QList<QCheckBox*> const& others)
{
    KIV_ASSERT(box);
    for (QCheckBox const* other : others)
        KIV_ASSERT(other);

    if (state == Qt::Unchecked) {
        // A two-state box is simply checked again and the others stay as they are. A tristate box
        // falls back to partially checked instead, and the others are then adjusted to that state.
        if (!box->isTristate()) {
            setState(box, Qt::Checked, false);
            return;
        }
        setState(box, Qt::PartiallyChecked, false);
        state = Qt::PartiallyChecked;
    }
    for (QCheckBox* other : others) {
        if (other == box)
            continue;
        // A checked box unchecks all the others; a partially checked one takes the other tristate
        // boxes along and unchecks the two-state ones.
        if (state != Qt::Checked && other->isTristate())
            setState(other, Qt::PartiallyChecked, false);
        else
            setState(other, Qt::Unchecked, false);
    }
}

void handleExclusiveCheck(QCheckBox* box, int state, QCheckBox* other)
{
    handleExclusiveCheck(box, state, QList<QCheckBox*>{other});
}

void setUserColor(QPushButton* button, QColor const& color, QString const& identifier)
{
    KIV_ASSERT(button);
    button->setStyleSheet(QStringLiteral("QPushButton {background-color: rgb(%1, %2, %3);border-color: gray; "
                                         "border-style: solid; border-width: 1px;} QPushButton:checked "
                                         "{border-width: 2px; border-style: groove;}")
                              .arg(color.red())
                              .arg(color.green())
                              .arg(color.blue()));
    button->setChecked(true);
    // Two padded digits per component keep the colour at six characters, so 5 is written "05".
    // Alpha is not recorded.
    button->setObjectName(QStringLiteral("cv") + identifier
                          + QStringLiteral("%1%2%3")
                                .arg(color.red(), 2, 16, QLatin1Char('0'))
                                .arg(color.green(), 2, 16, QLatin1Char('0'))
                                .arg(color.blue(), 2, 16, QLatin1Char('0')));
}

bool checkGroupColorButtons(QGroupBox* group, QColor const& color)
{
    KIV_ASSERT(group);
    const QList<QPushButton*> buttons = group->findChildren<QPushButton*>();
    for (QPushButton* button : buttons) {
        // The prefix is tested first, so that other buttons' names are not read as colours.
        // QColor's comparison includes alpha and colour model, so a translucent or HSV colour
        // matches no swatch.
        if (isSwatch(button) && swatchColor(button) == color) {
            button->setChecked(true);
            return true;
        }
    }
    return false;
}

QColor getSelectedColor(QGroupBox* group)
{
    KIV_ASSERT(group);
    const QList<QPushButton*> buttons = group->findChildren<QPushButton*>();
    for (QPushButton const* button : buttons) {
        if (button->isChecked() && isSwatch(button))
            return swatchColor(button);
    }
    return QColor();
}

} // namespace DialogUtility

} // namespace KivSystem
