#include "Laybook/marker/styles/PieceRefreshObject.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/styles/StyleObject.h"
#include "Laybook/pattern/grading/Gradation.h"

namespace KivSystem {

CDbPieceRefreshObject::CDbPieceRefreshObject(bool changed, CDbPieceObject* oldPiece, CDbPieceObject* newPiece,
                                             CDbPieceRefreshObject* next)
    : Change(changed), Ancienne_Piece(oldPiece), Nouvelle_Piece(newPiece), Suivant(next)
{
}

CDbPieceRefreshObject::~CDbPieceRefreshObject()
{
    delete Liens;
}

CDbPatternRefreshObject::~CDbPatternRefreshObject()
{
    delete Style_Genere;
    Pieces_Ouvertes.clearContents();
    delete Nid_Scrap;
    delete Piece_Scrap;
    if (Pieces_Originales != nullptr) {
        for (CDbPieceOriginaleObject& originale : *Pieces_Originales)
            delete originale.Piece;
        delete Pieces_Originales;
    }
    delete Nid_Ouvert;
    for (boost::shared_ptr<CDbTissusRefreshObject> const& tissu : Tissus) {
        CDbPieceRefreshObject* record = tissu ? tissu->Pieces : nullptr;
        while (record != nullptr) {
            CDbPieceRefreshObject* suivant = record->Suivant;
            delete record;
            record = suivant;
        }
        if (tissu)
            tissu->Pieces = nullptr;
    }
}

CDbPieceRefreshObject* CDbPieceRefreshObject::Trouve_Piece_Refresh_Selon_Index(short)
{
    KIV_NOT_BUILT_YET();
}

void CDbPatternRefreshObject::Set_Nid_Du_Patron_Ouvert(t_Gradation*)
{
    KIV_NOT_BUILT_YET();
}

CDbPatternRefreshObject* Nouveau_Pattern_Refresh_Hdl(CDbMarkerDrawing*, short*)
{
    KIV_NOT_BUILT_YET();
}

void Detruire_Pattern_Refresh_Hdl(CDbPatternRefreshObject**, short*)
{
    KIV_NOT_BUILT_YET();
}

CDbPieceRefreshObject* Nouvelle_Liste_Piece_refresh(CDbPieceObject*)
{
    KIV_NOT_BUILT_YET();
}

void La_Piece_Dans_Liste_Piece_Originales(CDbPieceOriginaleObjectTable*, short, short, short*, CDbPieceObject**)
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
