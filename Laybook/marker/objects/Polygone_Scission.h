#pragma once

// Splitting a placed polygon's current level along a line, and recognising the two
// parts of one split piece. (Laying a cut-down companion is the fabric's
// Cut_Down_Polys.)

namespace KivSystem {

class CDbPolygone;
class CDbVecteursObjectTable;

// True with two new closed lists of some area, the part left of x first; otherwise
// false with both null. The polygon is not changed.
bool Split_Polygone_X(CDbPolygone* polygon, CDbVecteursObjectTable** first, CDbVecteursObjectTable** second, double x);
// The part above y first; with flag the part below is folded up onto it (folding
// passes true).
bool Split_Polygone_y(CDbPolygone* polygon, CDbVecteursObjectTable** first, CDbVecteursObjectTable** second, double y,
                      bool flag);
// The two parts of one split piece.
bool test_split(CDbPolygone* a, CDbPolygone* b);

} // namespace KivSystem
