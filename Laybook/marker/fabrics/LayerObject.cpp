#include "Laybook/marker/fabrics/LayerObject.h"

#include "KivCore/core/Exceptions.h"

namespace KivSystem {

CDbLayerObject*& CDbLayerObjectTable::operator[](short position)
{
    KIV_ASSERT(position >= 0 && position < size());
    return QVector<CDbLayerObject*>::operator[](position);
}

void CDbLayerObjectTable::clearContents()
{
    qDeleteAll(*this);
    clear();
}

void CDbLayerObjectTable::remove(short, short*)
{
    KIV_NOT_BUILT_YET();
}

void CDbLayerObjectTable::Generation_Layers(CDbLayerObjectTable&)
{
    KIV_NOT_BUILT_YET();
}

short CDbLayerObjectTable::Retourne_Index_Layer_Pour_Rang_Donne(short, bool)
{
    KIV_NOT_BUILT_YET();
}

short CDbLayerObjectTable::Index_Dernier_Layer_Rang_Defini(bool)
{
    KIV_NOT_BUILT_YET();
}

bool Document_Est_En_Mode_Mono_Layer_En_Mode_Traitement(CDbLayerObjectTable&, short*)
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
