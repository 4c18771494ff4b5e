#pragma once

// Tightening a placed group against what is already on its layer: its working contour
// drops straight down onto the placed contours, then slides along them towards the
// start of the marker one unit of length at a time, and the group follows the
// contour. A result that breaks a limit or overlaps something puts the group back.
//
// The walks and the contact record are those of Enveloppe.h.

namespace KivSystem {

class CDbContourObject;
class CDbContourObjectsTable;
class CDbGrPolysObject;
class CDbTissusObject;

// Moves the contour and, when the tightening holds, the group. The contour's left side
// must stay above leftLimit and its top at or below topLimit; with no extra obstacle
// only the left limit is checked while sliding (the sliding distances already keep it
// off the placed contours).
void Serrer_GrPolys_Au_Placement_Existant(CDbTissusObject* fabric, short layer, CDbContourObjectsTable& extraObstacles,
                                          CDbContourObjectsTable& placed, CDbContourObject* contour,
                                          CDbGrPolysObject* group, double leftLimit, double topLimit);
// Slides the moving contour along the placed contours from the contact given, one unit
// step at a time, checking each position before it moves on: a blocked position costs
// one move back and ends the walk. Five slides in a row without room, or a walk that
// has not ended after kPasMaxMarcheContour slides (it orbits a contour), set stuck.
void Faire_Contour_Strip_CCW(bool forward, CDbContourObjectsTable& extraObstacles, CDbContourObject* moving,
                             CDbContourObject* fixed, CDbContourObjectsTable& placed, CDbContourObject* vertexContour,
                             CDbContourObject* segmentContour, short vertexIndex, short segmentIndex, double leftLimit,
                             double topLimit, bool* stuck);

} // namespace KivSystem
