#include "Laybook/editing/LiensPieces.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/IndexTypes.h"
#include "Laybook/marker/contours/MarkPointObject.h"

#include <QDataStream>
#include <QVector>

namespace KivSystem {

CDbLiensPiecesTableObject::CDbLiensPiecesTableObject(short n)
    : Liens(new QVector<CDbLienDeuxPiecesObject>(n > 0 ? n : 0))
{
}

CDbLiensPiecesTableObject::~CDbLiensPiecesTableObject()
{
    delete Liens;
}

void CDbLienDeuxPiecesObject::write(QDataStream&, short) const
{
    KIV_NOT_BUILT_YET();
}

void CDbLienDeuxPiecesObject::read(QDataStream&, short)
{
    KIV_NOT_BUILT_YET();
}

CDbLienDeuxPiecesObject CDbLiensPiecesTableObject::Get_Lien_Deux_Pieces(t_0_Based) const
{
    KIV_NOT_BUILT_YET();
}

void CDbLiensPiecesTableObject::Get_Les_Vecteurs_Lien_Deux_Polys(CDbTissusObject*, short, CDbPolygone*, CDbPolygone*,
                                                                 short*, CDbMarkPointObject*, CDbMarkPointObject*,
                                                                 bool*)
{
    KIV_NOT_BUILT_YET();
}

void CDbLiensPiecesTableObject::Get_Les_Vecteurs_Lien_Deux_Pieces(CDbPolygoneTable*, short, CDbMarkPointObject*,
                                                                  CDbMarkPointObject*, CDbPolygone**, CDbPolygone**)
{
    KIV_NOT_BUILT_YET();
}

CDbLiensPiecesTableObject* Nouvelle_Liste_De_N_Liens_Pieces(short, short*)
{
    KIV_NOT_BUILT_YET();
}

void Ajouter_Lien_Liste_Liens_Pieces(CDbLiensPiecesTableObject*, CDbLienDeuxPiecesObject const&, short*)
{
    KIV_NOT_BUILT_YET();
}

void Retirer_De_Liste_Liens_Pieces(CDbLiensPiecesTableObject*, short, short*)
{
    KIV_NOT_BUILT_YET();
}

void Get_Lien_Pieces_Si_Existant(CDbLiensPiecesTableObject*, short, short, bool, short*)
{
    KIV_NOT_BUILT_YET();
}

void Valider_Le_Lien_Propose(CDbLienDeuxPiecesObject const&, CDbLiensPiecesTableObject*, bool*)
{
    KIV_NOT_BUILT_YET();
}

void Ajuster_Index_Piece_Dans_Liens_Styles_Tissu(CDbTissusObject*, short, short, short*)
{
    KIV_NOT_BUILT_YET();
}

void Eliminer_Lien_Piece_Dans_Liens_Style_Tissu(CDbTissusObject*, short, bool, bool, short*)
{
    KIV_NOT_BUILT_YET();
}

void Ajuster_Index_Styles_Dans_Les_Styles_Tissu(CDbMarkerDrawing*, CDbChemin2IndicesObjectTable const&, short*)
{
    KIV_NOT_BUILT_YET();
}

void Set_Liste_Liens_Pieces_Style_Tissu(CDbMarkerDrawing*, short, short, CDbLiensPiecesTableObject*)
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
