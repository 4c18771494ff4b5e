#pragma once

// Trying a piece in a traced hole. Orientation codes, turned or mirrored about the
// contour's centre: 1 unchanged, 2 a quarter turn (when the piece may turn by 90
// degrees), 3 mirrored about the horizontal line, 4 about the vertical line, 5 a half
// turn (each when the piece's automatic code for it is 3); lengths run along X and
// heights along Y, and an extent fits when it is not larger than the hole's.
//
// Trials move working contours only, never a placed polygon: the exhaustive search
// lays a working contour into the hole against its floor (or against its ceiling when
// the hole reaches the far selvedge), and the preliminary test tries a cheap test
// contour of a piece at the hole's centre first.
//
// Result codes of the test: 0 the piece fits, 1 no size with a quantity or no polygon
// waiting for it, 2 tried and not fitted (or larger than the hole), 3 stopped by a
// cancellation of value 2, -1 by any other cancellation or a test contour that cannot
// be built (the piece is eliminated).

#include "Laybook/geo/Rect_Reel.h"

class t_Point2D;

namespace KivSystem {

class CDbContourObject;
class CDbContourObjectsTable;
class CDbMarkerDrawing;
class CDbPieceObject;
class CDbPolygone;
class CDbVecteursObjectTable;

// Whether the orientation code is admitted for the piece in the hole.
void Teste_Admis_Selon_Contraintes(CDbPieceObject* piece, double holeLength, double pieceLength, double holeHeight,
                                   double pieceHeight, short code, bool* admitted);
// Turns or mirrors the contour by the code about its centre; with alsoHalfTurn, code 2
// adds a half turn. Other codes change nothing.
void Operer_Contour_Selon_Position_Requise(CDbContourObject* contour, short code, bool alsoHalfTurn);

// Dupliquer_Contour is declared with the semi-automatic placement (SemiAutomatic.h).

// Puts a working contour back as the saved copy holds it: its level-0 points, its
// rectangles and its centre. AssertionError for a null target, for missing level-0
// lists or for a target list shorter than the saved one, before any point is copied.
void Remettre_Contour_Etat_Initial(CDbContourObject const& saved, CDbContourObject* target);

// The polygon that stands for a size of the piece: the first of its right-hand waiting
// list, else of its left-hand one, else null.
CDbPolygone* Le_Poly_Piece_Grandeur_Droite_Sinon_Gauche(CDbPieceObject* piece, short size);

// Lays a copy of the piece contour, grown by 0.00012, into the hole: from the hole's
// left side (or the previous rectangle's with followPrevious) down onto the floor, or
// up against the ceiling when the hole rectangle's top is the layer width within
// 0.02, then along that boundary until it clears the other one. *success: the copy
// found a place, its rectangle lies within the hole rectangle grown by 0.5 and the
// piece contour, moved onto it whatever that decided, does not cross the hole. The
// piece contour has not moved when no place was found. *err: the growth's code (the
// search then runs on an ungrown copy). The placement flag is not read.
void Recherche_Exhaustive_Dans_Trou(CDbMarkerDrawing* drawing, short layer, bool placement, bool followPrevious,
                                    Rect_Reel previous, CDbContourObject* contour, CDbVecteursObjectTable* hole,
                                    Rect_Reel holeRectangle, CDbContourObject* ceiling, CDbContourObject* floor,
                                    bool* success, short* err);

// Whether the piece can go into the hole and in which orientation and fine angle,
// tried with a test contour of the polygon of its first size with a quantity: a thin
// cross through its extreme points (or its outward digitised contour when no cross
// can be made) with cross, a copy of its contour otherwise. The cross test records in
// *followPrevious and *previous where it laid the contour, for the contour test that
// follows. *err: 3047 for a style without a breakdown for the current fabric, or the
// code of the digitising, split or search. The placement flag is not read.
void Test_Avant_De_Remplir_Un_Trou(CDbMarkerDrawing* drawing, short layer, bool placement, bool cross,
                                   bool* followPrevious, Rect_Reel* previous, CDbVecteursObjectTable* hole,
                                   Rect_Reel holeRectangle, CDbContourObjectsTable& obstacles, CDbPieceObject* piece,
                                   short* position, double* angle, bool* success, bool* eliminated, short* result,
                                   short* err);

// Tries one orientation of the contour where it stands, then with fine rotations of
// 10 to 40 degrees either way when allowed; the first position free of every obstacle
// wins (*angle in degrees). Failing, the contour is as it came, *position 1 and
// *angle 0.
void Tester_Position_Si_Reussie_Sans_Intersection(CDbContourObject* contour, bool fineAllowed,
                                                  CDbContourObjectsTable& obstacles, short* position, double* angle,
                                                  bool* success);

// The polygon's outward digitised contour at step 2, moved by the offset (*contour,
// the caller's). Not built when it keeps less than three quarters of the polygon's
// area. AssertionError for a null polygon, contour pointer or flag.
void Creer_et_Dessiner_Une_Piece_Digitalisee(CDbPolygone* polygon, t_Point2D const& offset,
                                             CDbContourObject** contour, bool* built, short* err);

// Ends a test on a cancellation: *result 3 for the value 2, else -1; the contours that
// exist are destroyed and cleared.
void Sortie_Cancel_Test_Eliminatoire_Ou_Preliminaire(CDbContourObject** contour, CDbContourObject** ceiling,
                                                     CDbContourObject** floor, short* result);

} // namespace KivSystem
