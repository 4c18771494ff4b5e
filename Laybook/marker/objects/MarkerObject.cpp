/*
 * Supplies the defaults a marker object keeps unless its class overrides them: valid, without
 * emblems, with a z-value hint and a clone source that are merely stored and returned.
 */
#include "Laybook/marker/objects/MarkerObject.h"

#include "Laybook/geo/Rect_Reel.h"

namespace KivSystem {

bool CDbMarkerObject::mAdjustOffset = true;

CDbMarkerObject::CDbMarkerObject() : QObject(nullptr)
{
}

CDbMarkerObject::~CDbMarkerObject() = default;

QPointF CDbMarkerObject::emblemsPos() const
{
    return QPointF(0.0, 0.0);
}

QSize CDbMarkerObject::emblemsSize() const
{
    return QSize(-1, -1);
}

void CDbMarkerObject::drawEmblems(DrawContext const&) const
{
}

int CDbMarkerObject::zvalueHint() const
{
    return Z_Value_Hint;
}

void CDbMarkerObject::setZvalueHint(int hint)
{
    Z_Value_Hint = hint;
}

bool CDbMarkerObject::isValid()
{
    return true;
}

CDbMarkerObject* CDbMarkerObject::cloned()
{
    return Cloned_From;
}

// The source's destruction does not reset this pointer, so it must not be followed afterwards.
void CDbMarkerObject::setCloned(CDbMarkerObject* source)
{
    Cloned_From = source;
}

} // namespace KivSystem
