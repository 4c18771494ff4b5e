/*
 * Hands out the editors' cursors from resource images and swaps the cursor of a widget for the
 * life of a guard object. A process-wide flag decides between the normal and the inverted image of
 * a pair at each request. A pair is built once, at its first request, so a later change of the
 * flag only changes which of its two cursors is returned.
 */
#include "KivCore/view/KivCursor.h"

#include "KivCore/core/Exceptions.h"

#include <QPixmap>
#include <QWidget>

namespace KivSystem {

namespace {

bool& invertedFlag()
{
    static bool inverted = false;
    return inverted;
}

// Both variants of a pair are built together, at the first call.
struct CursorPair
{
    CursorPair(char const* name, int hotX, int hotY)
        : normal(QPixmap(QStringLiteral(":/images/cursor_%1.png").arg(QLatin1String(name))), hotX, hotY),
          inverted(QPixmap(QStringLiteral(":/images/cursor_%1_inv.png").arg(QLatin1String(name))), hotX, hotY)
    {
    }

    // The flag is read at each call, so a pointer fetched earlier still leads to the variant of
    // that time.
    QCursor const* current() const { return invertedFlag() ? &inverted : &normal; }

    QCursor normal;
    QCursor inverted;
};

} // namespace

void KivCursor::setInverted(bool inverted)
{
    invertedFlag() = inverted;
}

bool KivCursor::getInverted()
{
    return invertedFlag();
}

QCursor const* KivCursor::option()
{
    static const CursorPair pair("option", 10, 8);
    return pair.current();
}

QCursor const* KivCursor::target()
{
    static const CursorPair pair("target", 7, 7);
    return pair.current();
}

QCursor const* KivCursor::zoomminus()
{
    static const CursorPair pair("zoom_minus", 7, 7);
    return pair.current();
}

QCursor const* KivCursor::zoomplus()
{
    static const CursorPair pair("zoom_plus", 7, 7);
    return pair.current();
}

QCursor const* KivCursor::crossplus()
{
    static const CursorPair pair("cross_plus", 7, 7);
    return pair.current();
}

QCursor const* KivCursor::cross()
{
    static const CursorPair pair("cross", 7, 7);
    return pair.current();
}

QCursor const* KivCursor::ufoplus()
{
    static const CursorPair pair("ufo_plus", 0, 0);
    return pair.current();
}

QCursor const* KivCursor::ufo()
{
    static const CursorPair pair("ufo", 0, 0);
    return pair.current();
}

QCursor const* KivCursor::ufohot()
{
    static const QCursor cursor(QPixmap(QStringLiteral(":/images/cursor_ufo_hot.png")), 0, 0);
    return &cursor;
}

KivCursor::~KivCursor()
{
    // A guard that was never given a widget does nothing here; otherwise the widget must still
    // exist, since only its plain pointer is kept.
    if (mWidget)
        mWidget->setCursor(mSaved);
}

QCursor KivCursor::setCursor(QWidget* widget, QCursor const& cursor)
{
    KIV_ASSERT(widget != nullptr);
    mWidget = widget;
    // Read before the new cursor is set, otherwise the guard would put back the temporary one.
    mSaved = widget->cursor();
    widget->setCursor(cursor);
    return mSaved;
}

} // namespace KivSystem
