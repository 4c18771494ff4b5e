#pragma once

// Blocked pieces, the pieces of block fabrics, and skin pieces (pieces of a style of
// kind 1).

#include <QVector>

class Rect_Reel;
class t_Gradation;

namespace KivSystem {

class CDbBlockingObject;
class CDbMarkerDrawing;
class CDbPieceObject;
class CDbTissusObject;
class CDbVecteursObjectTable;
template <class Table, class Element>
class CDbAccesseurTableHandle;
class CDbMarkPointObject;

CDbPieceObject* Nouvelle_Piece_Blockee(CDbMarkerDrawing* drawing, CDbPieceObject* piece, CDbBlockingObject* blocking,
                                       t_Gradation* nest, short* err);
CDbPieceObject* Nouvelle_Piece_Block_Fusion(short layerCount, bool keepNotches, CDbVecteursObjectTable* contour,
                                            short* err);
// pieceIndexes: the enclosed pieces' positions in the fabric's chain.
void Mettre_Info_Dans_Piece_Fusion(CDbTissusObject* fabric, CDbPieceObject* piece, QVector<short> const& pieceIndexes,
                                   short* err);
bool Est_Une_Piece_De_Peau(CDbPieceObject* piece, CDbMarkerDrawing* drawing);
bool Est_Un_Tissu_De_Peau(CDbTissusObject* fabric, CDbMarkerDrawing* drawing);
bool Piece_En_Intersection_Avec_Peau(CDbAccesseurTableHandle<CDbVecteursObjectTable, CDbMarkPointObject> const& a,
                                     CDbAccesseurTableHandle<CDbVecteursObjectTable, CDbMarkPointObject> const& b,
                                     Rect_Reel const& ra, Rect_Reel const& rb);
// Block-fusion styles have one size, number 1.
short Nombre_De_Grandeurs_Piece_Fusion_Style_Block();
short La_Grandeur_Piece_Fusion_Style_Block();

} // namespace KivSystem
