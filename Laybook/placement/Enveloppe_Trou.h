#pragma once

// Outlines traced by making a moving contour orbit forward around contours that stay
// put while one reference point of it is recorded: the free exterior of a placement,
// the hole around a working square, the outline of a union of contours. And the two
// tools of hole filling that work on one contour against another: clearing a contour
// inside a hole by sliding along its wall, and closing a portion of an outline into a
// contour through a frame around it.
//
// The contact, the walking indices, the tolerance 0.00006 and the clearance 0.00003
// are those of the walks of Enveloppe.h. Lists handed out are new and the caller's.

#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"

#include <QVector>

class t_Point2D;

namespace KivSystem {

class CDbContourObject;
class CDbContourObjectsTable;
class CDbMarkerDrawing;
class CDbMarkPointObject;

// The path of *start around the placement until the moving contour reaches the start
// edge of the fabric (X within 0.02 of 0) or comes within 3 of the width of the
// current fabric's layer: *reachedEdge set and the path kept. An orbit that closes on
// itself, more than 4 failed steps in a row or kPasMaxMarcheContour steps empty the
// path (*failed set for the last two). With at most one obstacle the walk follows the
// contour it starts against alone.
void Faire_Contour_Exterieur_Libre_CCW(CDbMarkerDrawing* drawing, short layer, CDbContourObject* moving,
                                       CDbContourObjectsTable& obstacles, CDbContourObject* vertexContour,
                                       CDbContourObject* segmentContour, short vertexIndex, short segmentIndex,
                                       t_Point2D* start, QVector<t_Point2D>* path, bool* reachedEdge, bool* failed);

// The closed counter-clockwise path of *start while the moving contour orbits inside
// (or around) the obstacles, cleaned of repeated and aligned points and swept by the
// spacing (towards negative coordinates with negativeSide). A walk that does not
// close within its step budget, bounces straight back or fails 10 times in a row sets
// *failed and leaves *result null. A closed path of no area comes back in *result
// with *failed set: read *failed first. *error: the list operations' code. The first
// flag is not read.
void Faire_Contour_Trou_CCW(CDbMarkerDrawing* drawing, bool ignoredFlag, bool negativeSide, double spacing,
                            CDbContourObject* moving, CDbContourObjectsTable& obstacles,
                            CDbContourObject* vertexContour, CDbContourObject* segmentContour, short vertexIndex,
                            short segmentIndex, CDbMarkPointObject* start, bool* failed,
                            CDbVecteursObjectTable** result, short* error);

// The outline of the union of the contours, traced by a small square orbiting them and
// kept only when it is centred on them (a square of side 2, then of side 4); grown by
// 0.00009 with grow. One contour gives a copy of its list. No contour, or no outline
// centred on them: *failed set and *result null.
void Union_Liste_Contours(CDbMarkerDrawing* drawing, CDbContourObjectsTable& contours, bool grow, bool* failed,
                          CDbVecteursObjectTable** result, short* error);

// Slides the moving contour along the followed one, each step just far enough to clear
// what it overlaps of toClear, until it is clear or its right side passes limit->x.
// *cleared: it ends clear. The contact is updated as the walk goes; the first flag
// and *start are not read.
void Faire_Contour_Placement_Dans_Trou(CDbMarkerDrawing* drawing, bool ignoredFlag, bool forward,
                                       CDbContourObject* moving, CDbContourObject* followed,
                                       CDbContourObject* toClear, CDbContourObject* vertexContour,
                                       CDbContourObject* segmentContour, short vertexIndex, short segmentIndex,
                                       t_Point2D* start, t_Point2D* limit, bool* cleared);

// 1 upper right, 2 upper left, 3 lower left, 4 lower right of the rectangle split at
// its centre, borders included and the lowest number winning; -1 outside.
void Quadrant_Du_Point(Rect_Reel rectangle, CDbMarkPointObject point, short* quadrant);

// A new contour (*result) of the run of the closed list that lies in the portion,
// closed through the frame grown by 10 when its two ends lie in the same quarter of
// it or in neighbouring ones (counter-clockwise), open otherwise. No point of the list
// in the portion: *result null.
void Generer_Contour_Englobant_Portion(CDbAccesseurTableHandle<CDbVecteursObjectTable, CDbMarkPointObject> const& list,
                                       Rect_Reel frame, Rect_Reel portion, CDbContourObject** result);

} // namespace KivSystem
