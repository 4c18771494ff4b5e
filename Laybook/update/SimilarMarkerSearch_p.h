#pragma once

// The steps of the search of a similar marker, reached alone by its tests. Fabric-file
// numbers run from 1. A damaged candidate is refused with t_Exception_IO (code 0, or
// 4309 for an index table that cannot be found).

#include <QDataStream>

class t_Table_Index;

namespace KivSystem {

class CDbMarkerDrawing;
class CDbStyleObjectTable;
class CDbTissuFileObjectTable;

// The version must be above 349 (strict) or at least 270; false otherwise. Then the
// index table.
bool Ouvrir_Fichier_et_Remplir_Table_des_Index(QDataStream& stream, bool strict, t_Table_Index* table,
                                               short* version);
// The index table at the position the last four bytes give.
void Lire_Table_Des_Index(QDataStream& stream, t_Table_Index* table);
// One fabric-file per fabric record, handed out in *table (the caller's) even when no
// fabric matches the current one.
void Recherche_Avancee_Tissu_Similaire_Dans_File(CDbMarkerDrawing* drawing, t_Table_Index* index, QDataStream& stream,
                                                 CDbTissuFileObjectTable** table, bool* found, bool* singleWidth);
void Recherche_Avancee_Layer_Tissu_Similaire_Dans_File(CDbMarkerDrawing* drawing, bool singleWidth,
                                                       CDbTissuFileObjectTable* table, t_Table_Index* index,
                                                       QDataStream& stream, short version, bool* found);
void Lecture_Des_Pieces_Dans_File(CDbMarkerDrawing* drawing, CDbTissuFileObjectTable* table, t_Table_Index* index,
                                  QDataStream& stream, short version);
bool Le_Tissu_Est_Valide(CDbMarkerDrawing* drawing, short fabricNumber, CDbTissuFileObjectTable* table);
void Recherche_Avancee_Style_Similaire_Dans_File(CDbMarkerDrawing* drawing, CDbTissuFileObjectTable* table,
                                                 short fabricNumber, t_Table_Index* index, QDataStream& stream,
                                                 short version, short* result);
void Lecture_Des_Styles_File(QDataStream& stream, short version, t_Table_Index* index, short count, short layers,
                             CDbStyleObjectTable* styles);
void Recherche_Avancee_Groupes_Layer_Tissu_Similaire_Dans_File(CDbMarkerDrawing* drawing, short fabricNumber,
                                                               CDbTissuFileObjectTable* table, t_Table_Index* index,
                                                               QDataStream& stream, short version, short* result);

} // namespace KivSystem
