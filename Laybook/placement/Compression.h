#pragma once

// Compression of a compaction working list: along a path, the whole placement slides
// down (or left) column by column as far as the other polygons allow; inside the
// fabric, every polygon sticking out above the fabric's top edge is brought back by
// pushing the polygons under it down, unsticking them sideways, freeing obstacles and,
// without spacing gaps, a temporary 2 % widening; and the clean-up of the overlaps
// that remain.
//
// Each step pushes the spacing working contours (gapX, gapY) on entry and pops them on
// success, so between steps the list holds the plain outlines. Codes go through the
// last short* argument, set to 0 first; a callee's first non-zero code ends the step at
// once, what moved staying moved. Cancellation (the settings' MaCancellation, also set
// by the processor-time limit) is no error: the step ends with the positions reached.
// An exception frees the step's neighbour tables and moved list and takes off the
// temporary widening.

#include "Laybook/geo/Rect_Reel.h"

namespace KivSystem {

class CDbPolygoneTable;
class Liste_De_Tranches_Data;

// Down when vertical, left otherwise; only polygons whose left lies in the region's
// X range are pushed, down to the lower edge or to X = 0 at most. Restarts the
// processor-time limit and clears the cancellation.
void Compression_Placement_Selon_Parcours(Rect_Reel region, CDbPolygoneTable* list, double gapX, double gapY,
                                          bool vertical, short* err);

// Brings back the polygons above width + 0.000066; the widening is used only when
// both gaps count as zero. Restarts the processor-time limit and clears the
// cancellation.
void Compression_Placement_Interieur_Tissu(Rect_Reel region, CDbPolygoneTable* list, double gapX, double gapY,
                                           double width, double length, short* err);

// The polygons above width + 0.000066, in list order: pushed down with their
// neighbourhood while that gains at least 0.0001, then their obstacles freed once; and,
// unless noScale, widened with their vertical neighbours to 102 % in X while the
// overlaps of the list are removed, and pushed again. A polygon whose contour stack is
// already full is not widened (it is pushed on its own outline). Slot i of each table
// belongs to the polygon at list position i + 1.
void Rentrer_Polys_Depassant_Haut_Tissu(Rect_Reel region, double width, double length, bool noScale,
                                        CDbPolygoneTable* list, Liste_De_Tranches_Data* verticalTable,
                                        Liste_De_Tranches_Data* lateralTable, short* err);

// Sorts the list by bottom and then by left, and removes its overlaps.
void Eliminer_Overlaps_Restant_Placement(CDbPolygoneTable* list, double gapX, double gapY, short* err);

// The neighbour table of the list in its current order: slot i the polygons whose X
// (inX) or Y interval meets that of the polygon at position i + 1. The caller
// destroys it.
Liste_De_Tranches_Data* Construire_Table_Voisins(CDbPolygoneTable* list, bool inX, short* err);

// Sorts the list by bottom (mode 1) or left (mode 3) with the marker's Shell sort, the
// slots of each table following their polygons. Null tables are left out.
void Trier_Liste_Et_Tables(CDbPolygoneTable* list, int mode, Liste_De_Tranches_Data* first,
                           Liste_De_Tranches_Data* second);

} // namespace KivSystem
