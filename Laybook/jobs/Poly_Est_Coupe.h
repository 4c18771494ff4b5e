#pragma once

// The mark the plot and cut job generators set on a polygon while they treat it as
// cut. It lives only in memory.

namespace KivSystem {

class CDbPolygone;

// AssertionError for a null polygon.
bool Poly_Est_Coupe(CDbPolygone* polygon);
void Set_Poly_Est_Coupe(CDbPolygone* polygon, bool cut);

} // namespace KivSystem
