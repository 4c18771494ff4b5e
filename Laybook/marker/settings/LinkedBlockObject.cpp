#include "Laybook/marker/settings/LinkedBlockObject.h"

#include "KivCore/core/Exceptions.h"

#include <QDataStream>

namespace KivSystem {

void CDbLinkedBlockObject::Dupliquer_Le_Linked_Block(CDbLinkedBlockObject**) const
{
    KIV_NOT_BUILT_YET();
}

void CDbLinkedBlockObject::write(QDataStream&, short) const
{
    KIV_NOT_BUILT_YET();
}

void CDbLinkedBlockObject::read(QDataStream&, short)
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
