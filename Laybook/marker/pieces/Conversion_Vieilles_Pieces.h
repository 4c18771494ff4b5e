#pragma once

// Old marker pieces stored size by size become graded pattern pieces: the middle size
// gives the points, the other sizes their irregular offsets. Codes: 2999 a bad index or
// curve run, 3000 a missing point or text, 3016 no piece.

class Courbe_Objet;
class t_Point_KIV;

namespace KivSystem {

class CDbPieceGrandeurObjectsTable;
class CDbPieceObject;

void Convert_Vieille_Piece_Mk(CDbPieceObject* piece, short* err);
// Exactly one of the two indices is above 0.
void Conversion_Vecteur_Mk_A_KIV(t_Point_KIV* out, CDbPieceGrandeurObjectsTable& sizes, short contourIndex,
                                 short internalIndex, short middleSize, short* err);
void Valider_Courbes_Piece(CDbPieceObject* piece);
void C_Recalcule_Controle_Et_Gradation(Courbe_Objet* curve);
// A scratch curve with ten points of its own.
Courbe_Objet* Nouvelle_Courbe_Special();
void Detruire_Courbe_Special(Courbe_Objet** curve);

} // namespace KivSystem
