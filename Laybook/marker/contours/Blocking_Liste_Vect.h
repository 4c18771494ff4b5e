#pragma once

// Spacing contours grown around pieces: blocking by a blocking record, by four side
// margins or one margin all around, the positive and negative sweeps, the blocked
// copy of a contour chain and the outward digitising of curves.
//
// Results are new closed lists owned by the caller, whose points own their punch
// records; the source is never changed (Block_Liste_Vect_Negatif finishes its own
// source in place). Margins below 0.00006 count as zero; a degenerate edge gives 3012.

#include "Laybook/marker/contours/VecteursObjectTable.h"

class Rect_Reel;

namespace KivSystem {

class CDbBlockingObject;
class CDbContourObject;

// *out is null when the record asks for no blocking, or on error.
void Faire_Le_Blocking_Sur_Liste_Vecteurs(CDbBlockingObject const& blocking, t_Acces_Liste_Vecteurs const& src,
                                          short* err, CDbVecteursObjectTable** out);
// m1 towards larger x (all around when uniform), m2 larger y, m3 smaller x, m4 smaller y.
void Block_Liste_Vect(bool keepNotches, CDbVecteursObjectTable** out, t_Acces_Liste_Vecteurs const& src, bool uniform,
                      bool bevel, double m1, double m2, double m3, double m4, short* err);
void Aggrandir_Autour_Liste(bool keepNotches, double margin, bool bevel, t_Acces_Liste_Vecteurs const& src,
                            CDbVecteursObjectTable** out, short* err);
void Block_Liste_Vect_Positif(CDbVecteursObjectTable** out, t_Acces_Liste_Vecteurs const& src, double dx, double dy,
                              short* err);
void Block_Liste_Vect_Negatif(CDbVecteursObjectTable** out, CDbVecteursObjectTable* src, double dx, double dy,
                              short* err);
// A new contour whose level 0 is the list grown by one gap all around when the gaps
// are equal, else by gapX on the x sides and gapY on the y sides, cut back to rect
// grown by the gaps; zero gaps give a duplicate of the list. Null with the blocking's
// code on error.
CDbContourObject* Nouveau_Contour_Blocke_Autour(t_Acces_Liste_Vecteurs const& src, Rect_Reel const& rect, double gapX,
                                                double gapY, short* err);
// One grown contour per contour of the chain. Null for a null head or on error.
CDbContourObject* Nouvelle_Liste_Contours_Blockee_Autour(CDbContourObject* head, double gapX, double gapY, short* err);
void Digit_Liste_Vect_Out(double step, t_Acces_Liste_Vecteurs const& src, CDbVecteursObjectTable** out, short* err);

} // namespace KivSystem
