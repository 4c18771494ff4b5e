#include "Laybook/marker/styles/DisplayGrandeurObject.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/IndexTypes.h"

#include <QDataStream>

namespace KivSystem {

CDbDisplayGrandeurObjectTable::~CDbDisplayGrandeurObjectTable()
{
    qDeleteAll(*this);
}

CDbDisplayOptionObjectTable::~CDbDisplayOptionObjectTable()
{
    qDeleteAll(*this);
}

bool CDbDisplayGrandeurObject::Message_Negatif_Justifie(CDbMarkerDrawing*, CDbTissusObject*, short, short)
{
    KIV_NOT_BUILT_YET();
}

void CDbDisplayGrandeurObjectTable::Trie_Liste_Grandeur_Display()
{
    KIV_NOT_BUILT_YET();
}

void CDbGrandeurCutDownDisplayObject::write(QDataStream&) const
{
    KIV_NOT_BUILT_YET();
}

void CDbGrandeurCutDownDisplayObject::read(QDataStream&)
{
    KIV_NOT_BUILT_YET();
}

short CDbDisplayGrandCutDownLayerObjectTable::Retourne_Ind_Grand_CD_Display_Si_Existe(short first, short second,
                                                                                      short style) const
{
    for (int position = 0; position < size(); ++position) {
        CDbGrandeurCutDownDisplayObject const& entry = at(position);
        if (entry.Premiere_Grandeur == first && entry.Seconde_Grandeur == second && entry.No_Style == style)
            return static_cast<short>(position + 1);
    }
    return 0;
}

void CDbDisplayGrandCutDownLayerObjectTable::Retirer_Une_Grandeur_CutDown_Display(t_0_Based)
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
