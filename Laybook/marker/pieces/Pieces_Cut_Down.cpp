#include "Laybook/marker/pieces/Pieces_Cut_Down.h"

#include "KivCore/core/Exceptions.h"

#include <QString>

namespace KivSystem {

CDbPieceObject* Nouvelle_Piece_En_Cut_Down(CDbMarkerDrawing*, CDbPieceObject*, CDbPieceObject*, short, double, short,
                                           double, short*)
{
    KIV_NOT_BUILT_YET();
}

void Ajouter_Les_Pieces_Grandeurs_Cut_Down_Sur_Pieces_Tissu(short, CDbTissusObject*,
                                                            CDbGrandeurCutDownDisplayObject const&, short*)
{
    KIV_NOT_BUILT_YET();
}

void Retirer_Des_Pieces_Grandeurs_Cut_Down_Sur_Pieces_Tissu(CDbTissusObject*, CDbGrandeurCutDownDisplayObject const&,
                                                            short*)
{
    KIV_NOT_BUILT_YET();
}

void Retirer_Les_Grandeurs_CD_Piece(CDbPieceObject*, short*)
{
    KIV_NOT_BUILT_YET();
}

void Get_Appellation_Cut_Down(CDbPieceObject*, CDbLayerGrandeursObjectTable*, short, QString&, short*)
{
    KIV_NOT_BUILT_YET();
}

void Get_Pos_Cut_Down_Poly(CDbTissusObject*, CDbPolygone*, CDbCutDownObject**, short*)
{
    KIV_NOT_BUILT_YET();
}

bool Piece_Passee_Par_Decoupe(CDbPieceObject*)
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
