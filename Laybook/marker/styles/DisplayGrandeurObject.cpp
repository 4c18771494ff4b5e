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

void CDbGrandeurCutDownDisplayObject::write(QDataStream& stream) const
{
    stream << qint16(Premiere_Grandeur) << qint16(Seconde_Grandeur) << qint16(No_Style) << qint16(Quantite);
}

void CDbGrandeurCutDownDisplayObject::read(QDataStream& stream)
{
    qint16 first = 0;
    qint16 second = 0;
    qint16 style = 0;
    qint16 quantity = 0;
    stream >> first >> second >> style >> quantity;
    // A short record leaves the pair as it was.
    if (stream.status() != QDataStream::Ok)
        return;
    Premiere_Grandeur = first;
    Seconde_Grandeur = second;
    No_Style = style;
    Quantite = quantity;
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
