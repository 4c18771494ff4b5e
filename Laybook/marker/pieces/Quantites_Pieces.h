#pragma once

// The quantities of a piece's sizes per layer from the breakdowns, the layers of the
// size records, and the breakdown lists of styles on fabrics. Layers are 1-based;
// errors: 3016 no piece, 3047 no breakdown list, 3051 no bundle table, 3054 layer
// counts differ.

namespace KivSystem {

class CDbMarkerDrawing;
class CDbPieceGrandeurObject;
class CDbPieceObject;
class CDbStyleObject;

void Ajuster_Qte_Piece(CDbMarkerDrawing* drawing, short fabricNumber, CDbPieceObject* piece, short* error);
void Ajouter_Un_Layer_Pour_Une_Piece(CDbPieceObject* piece, short* error);
void Retire_Infos_Layer(CDbPieceGrandeurObject* record, short layer, short* error);
void Retirer_Un_Layer_Pour_Une_Piece(CDbPieceObject* piece, short layer, short* error);
void Retirer_Dernier_Layer_Pour_Une_Piece(CDbPieceObject* piece, short* error);
void Retirer_Un_Layer_Dans_Les_Piece_Grandeur(CDbMarkerDrawing* drawing, short layer, short* error);
bool L_Grand_Layer_Existe(CDbMarkerDrawing* drawing, short fabricNumber, CDbPieceObject* piece, short* error);
void Ajouter_L_Grand_Layer_Si_Non_Trouve(CDbMarkerDrawing* drawing, short fabricNumber, CDbStyleObject* style,
                                         short* error);
bool Contrainte_Sur_BreakDowns_Respectee(CDbMarkerDrawing* drawing);
void Ajuster_Listes_BreakDown_Apres_Tissu_Detruit(CDbMarkerDrawing* drawing, short fabricNumber);

} // namespace KivSystem
