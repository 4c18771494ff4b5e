#pragma once

// A placed polygon made as the marker's reader makes it from its record.

namespace KivSystem {

class CDbMarkerDrawing;
class CDbPolygone;
class CDbTissusObject;

// A placed polygon that its writer saves plain (its piece, flags, fine angle and
// centre, without its lists) made again as its reader makes it: the outline of its
// piece size, turned as its flags say and moved to its centre by the reader's own
// steps, so that its centre, rectangle, area and cut are those a reading gives and a
// marker saved after it reads back and saves again to the same bytes. A polygon
// saved with its lists, cut apart, with a companion, a fold or margins is left as it
// is (false).
bool Refaire_Comme_A_La_Lecture(CDbPolygone& polygone, CDbMarkerDrawing* drawing, CDbTissusObject* fabric);

} // namespace KivSystem
