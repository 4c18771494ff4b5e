#pragma once

// Putting a piece's link list in drawing order: links whose ends touch (0.00006) are
// chained, reversing links where needed, so that a line is drawn without lifting.
// Codes: 3000 a list is missing, 3041 the chains do not account for every link.

#include "Laybook/marker/contours/VecteursObjectTable.h"

namespace KivSystem {

class CDbLiensObjectTable;

// In place; the count does not change.
void Optimiser_Liste_De_Liens(CDbVecteursObjectTable* contour, CDbVecteursObjectTable* internal,
                              CDbLiensObjectTable* links, short* code);
// True when new internal points and links were made in which no end lies on the
// contour; the caller owns both.
bool Pretraite_Liens(t_Acces_Liste_Vecteurs const& contour, CDbVecteursObjectTable* internal,
                     CDbLiensObjectTable* links, short* code, CDbVecteursObjectTable** newInternal,
                     CDbLiensObjectTable** newLinks);
// Removes every seam line (kind 1), the last first. FatalError "Unexpected error:fail
// to remove the link from the list." when a removal is refused.
void Eliminer_Liens_Coutures_Dans_Liste_Liens(CDbLiensObjectTable* links);

} // namespace KivSystem
