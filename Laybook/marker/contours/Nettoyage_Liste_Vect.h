#pragma once

// Clean-up of closed contours (point n - 1 repeats point 0): doubled and straight
// points, self-crossing loops, notches, and the validity test of a polygon. A valid
// polygon runs counter-clockwise.
//
// Validity codes of Est_Un_Polygone_KIV: 0 valid; 1 three points or fewer or a
// repeated first point; 2 two segments share an end; 3 two segments overlap; 4 two
// segments cross; 5 clockwise or no area.

#include "Laybook/marker/contours/VecteursObjectTable.h"

template <class T>
class t_NIntListe;

namespace KivSystem {

// Doubled, backtracking and straight axis-aligned points removed in place.
void Finir_Liste_Vect(CDbVecteursObjectTable* list, short* error);
// Restarts at the outermost point and cuts out the loops of a self-crossing contour.
void Nettoyer_Liste_Vect(CDbVecteursObjectTable* list);
// Replaces *list by its purged copy and destroys the old list.
void Epurer_Liste_Vecteur(CDbVecteursObjectTable** list, double tolerance);
// Pointers into the list, consecutive points closer than tol merged, closed by the
// same point first and last. False for 3 points or fewer, before or after.
bool Epurer_Contour_Polyg(CDbVecteursObjectTable* list, t_NIntListe<CDbMarkPointObject*>* out, double tol);
// The same as a new list whose points share their punch records with the source.
CDbVecteursObjectTable* Epurer_Contour_Polyg(CDbVecteursObjectTable* list, double tol);
// Keeps the first count points and closes them.
void Garantit_Premier_Et_Dernier_Vecteurs_Identiques(CDbVecteursObjectTable* list, short count);
bool Identifie_Coche(t_Acces_Liste_Vecteurs const& list, double maxWidth, short index, short* first, short* last);
// A new list without the notches; the caller owns it.
CDbVecteursObjectTable* Enleve_Coche(t_Acces_Liste_Vecteurs const& list, double maxWidth);
bool Est_Un_Polygone_KIV(t_Acces_Liste_Vecteurs const& list, short* code);

} // namespace KivSystem
