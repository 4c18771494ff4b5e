#pragma once

// The slot a group dropped onto a marker takes against what is already placed on the
// layer: its working contour starts beyond the occupied length on the fabric's bottom
// edge, is pushed left against the placement and walks forward around its outline; the
// best position seen is the answer. The drawing's exemption flag chooses the judge:
// set, the position whose right side is smallest; clear, the densest placement.

#include "Laybook/geo/Rect_Reel.h"

namespace KivSystem {

class CDbContourObject;
class CDbContourObjectsTable;
class CDbMarkerDrawing;
class CDbTissusObject;

// Fills best with the moving contour's bounding rectangle at the best position; the
// contour itself stays where the walk ended. The walk stops once the contour's top
// left corner comes back to the left limit (within 0.00012), reaches the band's top
// or brings its bottom back to the fabric edge, and after a bounded number of steps
// (a contour orbiting a floating obstacle may never come back exactly where it was). placedArea: the bounding rectangle
// of the existing placement (read only); band: its top limits the walk. AssertionError for a null drawing, fabric,
// contour, rectangle or output, or, in the scored mode, a drawing without a current fabric.
void Trouver_Meilleure_Case_Placement(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer,
                                      CDbContourObject* moving, CDbContourObjectsTable& obstacles, double leftLimit,
                                      Rect_Reel* placedArea, Rect_Reel band, Rect_Reel* best);

// The scored judge: whether a position whose length and area densities are r1 and r2
// replaces the best one kept, whose densities are the reference (R1, R2). Within 0.03
// of the reference length density the lower left position wins; beyond it a denser
// length wins unless it costs more area density than twice its gain.
bool Position_Plus_Dense(double r1, double r2, double R1, double R2, Rect_Reel const& best, Rect_Reel const& position);

} // namespace KivSystem
