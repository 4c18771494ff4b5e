#include "Laybook/marker/styles/TableBundleLayerObject.h"

#include "KivCore/core/Exceptions.h"

namespace KivSystem {

CDbBundleLayerObjectTable::CDbBundleLayerObjectTableImpl::CDbBundleLayerObjectTableImpl(short layerCount)
    : Gauche(layerCount > 0 ? layerCount : 0), Droite(layerCount > 0 ? layerCount : 0)
{
}

CDbBundleLayerObjectTable::CDbBundleLayerObjectTableImpl::~CDbBundleLayerObjectTableImpl()
{
    for (t_Bundle& bundle : Gauche)
        releaseBundle(bundle);
    for (t_Bundle& bundle : Droite)
        releaseBundle(bundle);
}

void CDbBundleLayerObjectTable::CDbBundleLayerObjectTableImpl::releaseBundle(t_Bundle& bundle)
{
    for (t_Ensemble ensemble : bundle)
        delete[] ensemble;
    bundle.clear();
}

CDbBundleLayerObjectTable::CDbBundleLayerObjectTable(short layerCount)
    : Impl(new CDbBundleLayerObjectTableImpl(layerCount))
{
}

CDbBundleLayerObjectTable::~CDbBundleLayerObjectTable() = default;

short CDbBundleLayerObjectTable::Get_Nb_Layers() const
{
    return static_cast<short>(Impl->Gauche.size());
}

void CDbBundleLayerObjectTable::Ajuster_Qte_Bundle(short, short, short, bool)
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
