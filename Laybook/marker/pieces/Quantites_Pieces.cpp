#include "Laybook/marker/pieces/Quantites_Pieces.h"

#include "KivCore/core/Exceptions.h"

namespace KivSystem {

void Ajuster_Qte_Piece(CDbMarkerDrawing*, short, CDbPieceObject*, short*)
{
    KIV_NOT_BUILT_YET();
}

void Ajouter_Un_Layer_Pour_Une_Piece(CDbPieceObject*, short*)
{
    KIV_NOT_BUILT_YET();
}

void Retirer_Un_Layer_Pour_Une_Piece(CDbPieceObject*, short, short*)
{
    KIV_NOT_BUILT_YET();
}

void Retirer_Dernier_Layer_Pour_Une_Piece(CDbPieceObject*, short*)
{
    KIV_NOT_BUILT_YET();
}

bool L_Grand_Layer_Existe(CDbMarkerDrawing*, short, CDbPieceObject*, short*)
{
    KIV_NOT_BUILT_YET();
}

void Ajouter_L_Grand_Layer_Si_Non_Trouve(CDbMarkerDrawing*, short, CDbStyleObject*, short*)
{
    KIV_NOT_BUILT_YET();
}

void Ajuster_Listes_BreakDown_Apres_Tissu_Detruit(CDbMarkerDrawing*, short)
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
