#pragma once

// The spacing working contour: placement grows each polygon by half the gap on every
// side and then only tests the grown outlines for overlap, so two grown outlines that
// touch leave the full gap between the pieces.

namespace KivSystem {

class CDbGrPolysObject;
class CDbMarkerDrawing;
class CDbPolygone;
class CDbTissusObject;

namespace DbStCollapse {

// Pushes the top level grown by half of each full gap as a new top level, at most one
// level; gaps that both count as zero push nothing. When the growth cannot be built
// the pushed level is a copy of the previous top, so the caller's later
// Eliminer_Dernier_Contour still restores the stack. Callers compare the top index
// before and after and remove only what was pushed. The rectangles and the level kind
// are left as they are. *err is 0 on return. AssertionError, nothing pushed, for a null
// polygon or code, a polygon whose top index is already 3 or outside the stack, or a
// missing top list.
void Faire_Contour_Travail_Sur_Poly_A_Placer(CDbPolygone* polygon, double spaceX, double spaceY, short* err);

// Full compaction of the layer's placement (a driver, Compaction_Pilotes.h): the fused
// groups' members separated, the remaining overlaps removed (or the placement relaxed
// and cleaned when that leaves overlaps), the compression inside the fabric, then the
// compressions along a path (pathMode 1 down then left, 2 left then down, else none),
// and the polygons still far above the fabric dropped to a free place.
void Expand_And_Collapse_Par_Meilleure_Methode(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer,
                                               CDbGrPolysObject* groups, bool selectionOnly, short pathMode,
                                               short* err);

} // namespace DbStCollapse
} // namespace KivSystem
