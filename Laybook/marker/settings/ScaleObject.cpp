#include "Laybook/marker/settings/ScaleObject.h"

#include "KivCore/core/Exceptions.h"

#include <QDataStream>

namespace KivSystem {

bool CDbScaleObject::Est_En_Scale() const
{
    KIV_NOT_BUILT_YET();
}

void CDbScaleObject::write(QDataStream&, short) const
{
    KIV_NOT_BUILT_YET();
}

void CDbScaleObject::read(QDataStream&)
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
