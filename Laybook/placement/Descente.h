#pragma once

// Dropping a piece that is not placed yet onto a fabric layer: the group just added at
// the head of the layer, or one polygon that compaction left above the fabric. Both
// search the best slot near the end of the placement inside the visible area of the
// work section (Zone_Visible_Section) and run on the caller's thread.
//
// Codes go through the last short* argument, set to 0 first; the first failing step's
// code is passed on, the moves already made staying.

#include "Laybook/geo/Rect_Reel.h"

namespace KivSystem {

class CDbMarkerDrawing;
class CDbPolygone;
class CDbTissusObject;

// Drops the layer's first group, whose one polygon gets the piece chart's required
// transformations, a slot after the placement and the final slides towards X = 0 and
// Y = 0 (or, with plaids on the plan and lines, to the nearest match position) within
// the area, which is read as a copy. The slides move the layer's selected groups: the
// dropped group must be selected and the first of them. 3021 no group, 3025 a group of
// several polygons, both before anything moves. The polygon's rectangle and the
// fabric's move direction are as they were on every exit. AssertionError for a null
// drawing, fabric, area or code.
void Descendre_GrPolys_Marker(CDbMarkerDrawing* drawing, short section, CDbTissusObject* fabric, short layer,
                              Rect_Reel* area, short* err);

// Moves the polygon to the best slot after the placement within the area, or, on a
// layer that holds nothing yet, to the origin, and recomputes the layer length. 3021
// for a null polygon. AssertionError for a null drawing, fabric or code.
void Descendre_GrPolys_Marker_2(CDbMarkerDrawing* drawing, short section, CDbTissusObject* fabric, short layer,
                                CDbPolygone* polygon, Rect_Reel area, short* err);

} // namespace KivSystem
