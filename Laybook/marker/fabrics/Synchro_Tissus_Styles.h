#pragma once

// Keeping the fabrics in step with the styles, sizes and layers of a drawing: the
// orientation tables of one-way fabrics, the garment totals, the cut-down display
// lists, the breakdown list a piece needs on its fabric, the insertion of pieces, and
// the names of the block styles and block fabrics.

#include <QString>

class t_1_Based;

namespace KivSystem {

class CDbMarkerDrawing;
class CDbPieceObject;
class CDbStyleObject;
class CDbStyleObjectTable;
class CDbTissusObject;

void Ajouter_Sens_Style_Sur_Sens_Styles_Du_Tissu(CDbStyleObjectTable* styles, CDbTissusObject* fabric);
void Inserer_Nouveau_Sens_Style_Sur_Sens_Styles_Du_Tissu(CDbTissusObject* fabric, t_1_Based position);
void Eliminer_Un_Sens_Style(CDbTissusObject* fabric, short styleNumber);
void Retirer_Un_Layer_Dans_Le_Sens_Tissu(CDbMarkerDrawing* drawing, short layer);
// The same for one fabric; nothing for a fabric that is not one-way.
void Retirer_Un_Layer_Du_Sens_Tissu(CDbTissusObject* fabric, short layer);
void Update_Tissus_Sens_Vetement(CDbMarkerDrawing* drawing, short* error);
void Nettoyer_Les_Display_CD_Layer_Tissu_Pour_Style_Disparu(CDbMarkerDrawing* drawing, CDbTissusObject* fabric,
                                                            short styleNumber, short* error);
// Every fabric loses the entries of the styles it does not involve; a style that no
// fabric involves is about to leave the style table, and the entries of the styles
// above it are lowered by one.
void Nettoyer_Listes_Display_CD_Layer_Pour_Styles_Disparus(CDbMarkerDrawing* drawing, short* error);
// The entries of one style leave the cut-down display lists of a fabric's layers, and a
// list left empty is destroyed; the other styles keep their numbers.
void Retirer_Style_Des_Listes_Display_CD_Tissu(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short styleNumber,
                                               short* error);
void Ajuster_BreakDown_Si_Piece_A_Change_Son_Tissu(CDbMarkerDrawing* drawing, CDbPieceObject* piece, QString fabricName,
                                                   short* error, short* fabricNumber);
void Ajoute_Une_Piece_Dans_Tissus_Et_Ajuster_Placement(CDbMarkerDrawing* drawing, CDbTissusObject* fabric,
                                                       CDbPieceObject* piece);
void Inserer_Piece_Dans_Tissu_Cree_Si_Non_Trouve(CDbMarkerDrawing* drawing, CDbPieceObject* piece, short* error);

// A block-style or block-fabric name in one of the program's languages: the key's
// translation, the key itself, or, for the keys kept as legacy code-page bytes, their
// decoded text. Exact comparison.
bool Est_Un_Nom_Style_Bloc(QString name);
bool Est_Un_Nom_Tissu_Block(QString name);
bool Est_Un_Tissu_Block(CDbTissusObject* fabric, short* error);
bool Style_Block_Existe_Dans_Document(CDbMarkerDrawing* drawing, short* error, short* styleNumber);
void Genere_Un_Style_Block_Fusion(CDbMarkerDrawing* drawing, short fabricNumber, QString name, short* error,
                                  CDbStyleObject** style);

} // namespace KivSystem
