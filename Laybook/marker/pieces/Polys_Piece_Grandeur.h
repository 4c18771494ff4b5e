#pragma once

// Placed polygons built from a piece size: its lists, position and identity.

class t_Gradation;

namespace KivSystem {

class CDbMarkerDrawing;
class CDbMarkPointObject;
class CDbPieceObject;
class CDbPolygone;
class CDbTissusObject;

// Fills the polygon, or makes a new one when none is given.
void Generer_Listes_Dans_Polys_De_Piece_Grandeur(CDbMarkerDrawing* drawing, CDbPieceObject* piece, short sizeIndex,
                                                 CDbPolygone* polygon, short* err, CDbPolygone** out);
void Construire_Le_Poly_De_Piece_Grandeur(CDbMarkerDrawing const* drawing, bool applyScale, short section,
                                          CDbTissusObject* fabric, CDbPieceObject* piece, short pieceIndex,
                                          short sizeIndex, short displayIndex, bool rightHand, bool paired, short* err,
                                          CDbPolygone** out);

void Get_Centre_Droit_Fil_Piece_Grandeur_Du_Gabarit(CDbPieceObject* piece, t_Gradation const* nest,
                                                    CDbPolygone* polygon, CDbMarkPointObject* centre);
void Get_Deplacement_Centre_Texte_Info_Dans_Piece(CDbPieceObject* piece, t_Gradation const* nest, CDbPolygone* polygon,
                                                  CDbMarkPointObject* move);
void Get_Vecteur_Centre_Medium(CDbPieceObject* piece, CDbMarkPointObject* centre);

} // namespace KivSystem
