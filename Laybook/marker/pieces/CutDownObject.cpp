#include "Laybook/marker/pieces/CutDownObject.h"

#include "KivCore/core/Exceptions.h"

#include <utility>

namespace KivSystem {

void CDbCutDownObject::write(QDataStream&) const
{
    KIV_NOT_BUILT_YET();
}

void CDbCutDownObject::read(QDataStream&)
{
    KIV_NOT_BUILT_YET();
}

void Echanger_Pos_Cut_Down(CDbCutDownObject* a, CDbCutDownObject* b)
{
    if (a == nullptr || b == nullptr)
        return;
    std::swap(*a, *b);
}

void Dupliquer_Le_Cut_Down(CDbCutDownObject* source, CDbCutDownObject** out)
{
    KIV_ASSERT(source != nullptr);
    KIV_ASSERT(out != nullptr);
    *out = new CDbCutDownObject(*source);
}

void Detruire_Le_Cut_Down_Hdl(CDbCutDownObject** handle)
{
    KIV_ASSERT(handle != nullptr);
    delete *handle;
    *handle = nullptr;
}

} // namespace KivSystem
