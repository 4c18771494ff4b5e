#pragma once

// Filling the holes that placed groups leave in a rectangle of a fabric layer: the
// semi-assisted fill drops the pieces still waiting for a place into the free holes,
// at most one per hole, each as a new selected group; the one-contour placement lays
// a contour the caller holds into the largest hole of the rectangle.
//
// Result codes of the fills: -1 nothing ran (or a cancellation of a value other than
// 2 stopped it), 0 a polygon was placed, 1 no grid could be laid (nothing to place,
// or nothing free), 2 the grid was scanned and nothing changed that, 3 stopped by a
// cancellation of value 2. The cancellation setting is cleared by the exported entries
// only, and read between the steps.

#include "Laybook/geo/Rect_Reel.h"

#include <QVector>

class t_Point2D;

namespace KivSystem {

class CDbContourObject;
class CDbContourObjectsTable;
class CDbGrPolysObject;
class CDbMarkerDrawing;
class CDbPolygoneTable;
class CDbTissusObject;
class CDbVecteursObjectTable;

// The no-overlap spacing and digitising step the waiting polygons of a fill are built
// with: none.
void Retourne_Param_Contour_Travail(double* spacing, double* step);

// Fills the holes of the rectangle of the layer of the current fabric with the pieces
// still to place, after clearing a pending cancellation and the hole-piece filter and
// restoring the strip filter from its kept value. *group: the group the last fill
// made, null when that fill placed nothing. *error: 0, 3047 or the first failing
// step's code; 3007 when a step threw (no exception leaves the call).
void MA_Remplir_Semi_Assistee(CDbMarkerDrawing* drawing, short section, short layer, Rect_Reel* rectangle,
                              short* error, CDbGrPolysObject** group, short* result);

// Lays the contour, as it is turned, into the largest hole of the rectangle of the
// layer of the current fabric; no group is made and no quantity changes. *result 2
// once the search ran, whether the contour ended inside the hole or not: the caller
// reads where the contour went. *error: the first failing step's code; 3007, before
// anything moved, when the rectangle would lay more grid points than one list holds
// (a long rectangle for a small contour).
void Placer_Piece_Dans_Trou_Si_Existant(CDbMarkerDrawing* drawing, short section, short layer, Rect_Reel rectangle,
                                        CDbContourObject* contour, short* result, short* error);

// The driver of the semi-assisted fill. *placed is emptied and receives a contour per
// polygon placed, sharing the polygon's current point list (the list keeps the
// contour objects, never the point lists). The groups placed are checked for overlaps
// with the layer's, however the fill ends. A step that throws stops the fill with
// 3007: the groups placed before stay, the polygon being placed waits again. The
// settings it changes stay changed: the digitising step and the no-overlap spacing of
// the waiting polygons.
void Boucher_Trous_Dans_Rectangle(CDbMarkerDrawing* drawing, short section, short layer, Rect_Reel rectangle,
                                  CDbGrPolysObject** group, short* result, CDbContourObjectsTable* placed, short* err);

// Puts at most one waiting polygon into the hole, which this call takes over and
// frees on every way out. R is the hole's rectangle and reference the point the
// polygons are brought to before they are tried. Without restart the walk resumes at
// the piece and size given; *pieceIndex and *sizeIndex receive the last ones tried.
// On success the polygon has left the waiting lists and its counters, sits in a new
// selected group of the layer (*group) and *placed is a new contour sharing its
// current point list, the caller's to free without that list. A commit that fails
// puts everything back: the polygon waits again, no group is left.
void Remplir_Un_Trou(CDbMarkerDrawing* drawing, short layer, bool placement, CDbPolygoneTable* waiting,
                     CDbVecteursObjectTable** hole, Rect_Reel R, t_Point2D const& reference,
                     CDbContourObjectsTable& obstacles, bool restart, short resumePiece, short resumeSize,
                     short* pieceIndex, short* sizeIndex, bool* success, CDbContourObject** placed,
                     CDbGrPolysObject** group, short* result, short* err);

// Ends a scan on a cancellation: *result 3 for the value 2, else -1; the lists given
// are freed and cleared.
void Sortie_De_Cancellation(CDbVecteursObjectTable** grid, CDbVecteursObjectTable** hole, short* result);

// Takes the spacing level the waiting list pushed off the polygons of the groups a
// fill placed (and off a second part that is a piece of its own), each polygon kept
// on its centre, then moved by half the fabric's gaps: forward when the gaps apply at
// the fabric's edges, back otherwise. The groups' areas and rectangles are recomputed.
void Remplacer_GrPolys_Spacing_par_GrPolys_Original_Trous(CDbTissusObject* fabric, short layer,
                                                          QVector<CDbGrPolysObject*> const& groups, short* err);

} // namespace KivSystem
