#pragma once

// The distance search of Distance_Poly_Liste_Polys measuring every polygon of the
// sweep, none skipped as out of reach: what the search must answer, bit for bit, and
// the tests' reference for it.

#include "Laybook/geo/Rect_Reel.h"

namespace KivSystem {

class CDbMarkPointObject;
class CDbPolygone;
class CDbPolygoneTable;

void Distance_Poly_Liste_Polys_Sans_Elagage(CDbPolygoneTable* list, CDbPolygone* polygon, bool useRectangles,
                                            short direction, Rect_Reel bound, short* err, CDbMarkPointObject* vector,
                                            bool* blocked, short* nearest);

} // namespace KivSystem
