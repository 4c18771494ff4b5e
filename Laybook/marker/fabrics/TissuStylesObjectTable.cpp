#include "Laybook/marker/fabrics/TissuStylesObjectTable.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/editing/LiensPieces.h"
#include "Laybook/marker/objects/PolygoneTable.h"

#include <QVector>

namespace KivSystem {

CDbTissuStylesObjectTable::CDbTissuStylesObjectTable(short n) : Styles(new QVector<CDbTissuStyleObject>(n > 0 ? n : 0))
{
}

CDbTissuStylesObjectTable::~CDbTissuStylesObjectTable()
{
    for (CDbTissuStyleObject& entry : *Styles) {
        CDbPolygoneTable::Detruire_Liste_De_Polygones(&entry.Polys);
        delete entry.Liens_Pieces;
        entry.Liens_Pieces = nullptr;
    }
    delete Styles;
}

CDbLiensPiecesTableObject* CDbTissuStylesObjectTable::Get_L_Liens_Pieces(short p)
{
    KIV_ASSERT(p >= 0 && p < Styles->size());
    return Styles->at(p).Liens_Pieces;
}

void CDbTissuStylesObjectTable::Set_L_Liens_Pieces(short, CDbLiensPiecesTableObject*)
{
    KIV_NOT_BUILT_YET();
}

bool CDbTissuStylesObjectTable::Lien_Pieces_Existe_Dans_Style_Tissu(short) const
{
    KIV_NOT_BUILT_YET();
}

CDbPolygoneTable* CDbTissuStylesObjectTable::Get_L_Polys_Style(short)
{
    KIV_NOT_BUILT_YET();
}

CDbPolygoneTable* CDbTissuStylesObjectTable::Creer_Nouvelle_L_Polys_Style(short)
{
    KIV_NOT_BUILT_YET();
}

void CDbTissuStylesObjectTable::Traite_Index_Styles(t_NIntListe<std::pair<short, short>> const&)
{
    KIV_NOT_BUILT_YET();
}

CDbTissuStylesObjectTable* Nouvelle_Liste_De_N_Styles_Tissu(CDbStyleObjectTable*, short*)
{
    KIV_NOT_BUILT_YET();
}

void Detruire_Liste_Styles_Tissu(CDbTissuStylesObjectTable**)
{
    KIV_NOT_BUILT_YET();
}

bool Liens_Pieces_Existent_Dans_Style_Tissu(CDbTissuStylesObjectTable*)
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
