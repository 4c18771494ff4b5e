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

// The caller keeps the previous table: the link view swaps tables in and out.
void CDbTissuStylesObjectTable::Set_L_Liens_Pieces(short p, CDbLiensPiecesTableObject* links)
{
    KIV_ASSERT(p >= 0 && p < Styles->size());
    (*Styles)[p].Liens_Pieces = links;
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

bool Liens_Pieces_Existent_Dans_Style_Tissu(CDbTissuStylesObjectTable* table)
{
    if (table == nullptr)
        return false;
    for (short p = 0; p < table->Get_Nb_Styles(); ++p) {
        CDbLiensPiecesTableObject const* const links = table->Get_L_Liens_Pieces(p);
        if (links != nullptr && links->Get_Nb_Liens_Pieces() > 0)
            return true;
    }
    return false;
}

} // namespace KivSystem
