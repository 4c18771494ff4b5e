#pragma once

// How much two outlines look alike, and an outline grown by a measured distance.
// Outlines run counter-clockwise, so a positive distance grows them.

#include "Laybook/marker/contours/VecteursObjectTable.h"

class Rect_Reel;

namespace KivSystem {

// Shape B is moved in place: callers pass a copy.
void Coefficient_De_Ressemblance_Deux_Formes_Normalises(t_Acces_Liste_Vecteurs const& shapeA, Rect_Reel rectA,
                                                        CDbVecteursObjectTable* shapeB, Rect_Reel rectB, short rays,
                                                        double* coefficient);
// *grown belongs to the caller whatever the code: 3012 a zero-length edge, 3066 the
// grown contour is not a valid polygon.
void Scale_Mesure_Liste_Vect(CDbVecteursObjectTable* list, float distance, CDbVecteursObjectTable** grown,
                             short* code);

} // namespace KivSystem
