#include "Laybook/editing/LinkDocument.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/fabrics/TissuStylesObjectTable.h"

#include <QSettings>

namespace KivSystem {

CDbLinkDocumentObject::CDbLinkDocumentObject() : Undo_Stack(new QUndoStack())
{
    Undo_Stack->setUndoLimit(QSettings().value(QStringLiteral("undo_limit"), 100).toInt());
}

CDbLinkDocumentObject::~CDbLinkDocumentObject()
{
    for (CDbTissuStylesObjectTable* table : Tissus)
        delete table;
}

void CDbLinkDocumentObject::Get_Liste_Liens_Pieces_Courante_Document_Link(CDbLiensPiecesTableObject**)
{
    KIV_NOT_BUILT_YET();
}

void CDbLinkDocumentObject::Get_Liste_Polys_Courante_Document_Link(CDbPolygoneTable**)
{
    KIV_NOT_BUILT_YET();
}

CDbLinkDocumentObject* Nouveau_Link_Document_Hdl(CDbMarkerDrawing*, short*)
{
    KIV_NOT_BUILT_YET();
}

void Detruire_Link_Document_Hdl(short, CDbLinkDocumentObject**)
{
    KIV_NOT_BUILT_YET();
}

void Get_Liste_Liens_Pieces_Style_Tissu_Link(CDbLinkDocumentObject*, short, short, CDbLiensPiecesTableObject**)
{
    KIV_NOT_BUILT_YET();
}

void Set_Liste_Liens_Pieces_Style_Tissu_Link(CDbLinkDocumentObject*, short, short, CDbLiensPiecesTableObject*)
{
    KIV_NOT_BUILT_YET();
}

void Get_Liste_Polys_Style_Tissu_Link(CDbLinkDocumentObject*, short, short, CDbPolygoneTable**)
{
    KIV_NOT_BUILT_YET();
}

bool Liens_Pieces_Existent_Dans_Style_Tissu_Link(CDbLinkDocumentObject*, short)
{
    KIV_NOT_BUILT_YET();
}

void Retourner_Index_Poly_Liste_Polys(CDbPolygoneTable*, short, bool, short*)
{
    KIV_NOT_BUILT_YET();
}

void Mettre_Index_Pieces_Dans_Index_Pieces(CDbLiensPiecesTableObject*, CDbPolygoneTable*)
{
    KIV_NOT_BUILT_YET();
}

void Mettre_Points_Match_Link_Piece(CDbPieceObject*, CDbPolygone*)
{
    KIV_NOT_BUILT_YET();
}

bool Un_Poly_Selectionne_En_Link_View(CDbPolygoneTable*, short*, bool*)
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
