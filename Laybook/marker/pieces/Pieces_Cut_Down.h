#pragma once

// Cut-down pieces and sizes: two pieces, or two sizes of one style, joined into one
// unit that is placed and cut together, the second part laid on the first by its
// cut-down record.

#include "Laybook/pattern/groups/Groupe_Objet.h"

#include <QString>

namespace KivSystem {

class CDbContourObject;
class CDbCutDownObject;
class CDbGrandeurCutDownDisplayObject;
class CDbLayerGrandeursObjectTable;
class CDbMarkerDrawing;
class CDbPieceObject;
class CDbPolygone;
class CDbTissusObject;

// Null with a code on failure; the caller sets the parts and takes them out of the fabrics.
CDbPieceObject* Nouvelle_Piece_En_Cut_Down(CDbMarkerDrawing* drawing, CDbPieceObject* first, CDbPieceObject* second,
                                           short alignX, double offsetX, short alignY, double offsetY, short* err);
// The first piece's text of that kind followed directly by the second's.
void Concatene_Infos(CDbPieceObject const& first, CDbPieceObject const& second, CDbPieceObject* target,
                     CDbPieceInfo::e_Piece_Info_String kind);
// The pieces of the entry's style in the fabric gain, or lose, the cut-down size; 3015
// for a null fabric.
void Ajouter_Les_Pieces_Grandeurs_Cut_Down_Sur_Pieces_Tissu(short layerCount, CDbTissusObject* fabric,
                                                            CDbGrandeurCutDownDisplayObject const& entry, short* err);
void Retirer_Des_Pieces_Grandeurs_Cut_Down_Sur_Pieces_Tissu(CDbTissusObject* fabric,
                                                            CDbGrandeurCutDownDisplayObject const& entry, short* err);
void Retirer_Les_Grandeurs_CD_Piece(CDbPieceObject* piece, short* err);
void Get_Appellation_Cut_Down(CDbPieceObject* piece, CDbLayerGrandeursObjectTable* sizes, short position, QString& name,
                              short* err);
// The polygon's own record first.
void Get_Pos_Cut_Down_Poly(CDbTissusObject* fabric, CDbPolygone* polygon, CDbCutDownObject** record, short* err);
bool Piece_Passee_Par_Decoupe(CDbPieceObject* piece);
// In place, for the second side of a paired piece.
void Faire_Symetrie_En_X_Ou_En_Y_Du_Contour_Gauche(CDbPieceObject* piece, CDbContourObject* contour);

} // namespace KivSystem
