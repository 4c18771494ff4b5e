#pragma once

#include <QCursor>

class QWidget;

namespace KivSystem {

// The mouse cursors of the editors, in a normal set for light document
// backgrounds and an inverted set for dark ones. An instance is a guard that
// gives a widget a temporary cursor and puts the previous one back when the
// guard goes.
class KivCursor
{
public:
    // Cursors drawn for a dark document background. Cursors already set on
    // widgets keep their look.
    static void setInverted(bool inverted);
    static bool getInverted();

    // Shared objects that live until the process ends; callers copy them.
    static QCursor const* option();
    static QCursor const* target();
    static QCursor const* zoomminus();
    static QCursor const* zoomplus();
    static QCursor const* crossplus();
    static QCursor const* cross();
    static QCursor const* ufoplus();
    static QCursor const* ufo();
    // One cursor in both sets.
    static QCursor const* ufohot();

    KivCursor() = default;
    KivCursor(KivCursor const&) = delete;
    KivCursor& operator=(KivCursor const&) = delete;
    ~KivCursor();

    // widget must not be null. Returns the cursor it had before.
    QCursor setCursor(QWidget* widget, QCursor const& cursor);

private:
    QCursor mSaved;
    QWidget* mWidget = nullptr;
};

} // namespace KivSystem
