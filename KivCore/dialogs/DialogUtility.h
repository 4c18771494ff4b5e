#pragma once

// Small helpers of the system's dialogs: groups of mutually exclusive check boxes,
// and colour-swatch buttons that carry their colour in their object name
// ("cv" + one-character identifier + rrggbb in lower-case hex).

#include <QList>
#include <Qt>

class QCheckBox;
class QColor;
class QGroupBox;
class QPushButton;
class QString;

namespace KivSystem {

namespace DialogUtility {

// Sets the state without emitting signals; with adjustTristate the box becomes
// tristate exactly when the state is partially checked.
void setState(QCheckBox* box, Qt::CheckState state, bool adjustTristate);

// Called with the state the user has just given a box of the group: a box that is
// not tristate cannot be unchecked, and the other boxes give way. No signals.
void handleExclusiveCheck(QCheckBox* box, int state, QList<QCheckBox*> const& others);
void handleExclusiveCheck(QCheckBox* box, int state, QCheckBox* other);

// Paints, checks and names the button after the colour.
void setUserColor(QPushButton* button, QColor const& color, QString const& identifier);
// Checks the first swatch of the group that has the colour; false when none has.
bool checkGroupColorButtons(QGroupBox* group, QColor const& color);
// The colour of the first checked swatch of the group; invalid when none is checked.
QColor getSelectedColor(QGroupBox* group);

} // namespace DialogUtility

} // namespace KivSystem
