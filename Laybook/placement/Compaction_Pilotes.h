#pragma once

// The compaction drivers: each clones the groups placed on a fabric layer, works on a
// flat working list of the clone, chains relaxation, compression and overlap removal,
// copies the result back onto the placed groups after every step, and ends with the
// fabric's checks: spacing width restored, overlap marks, layer length and the
// drawing's change counter.
//
// Arguments common to all: the drawing, the fabric, the layer (from 1), the chain of
// the groups placed on it and selectionOnly (pushing along a path only acts on the
// selected groups' rectangle). Codes go through the last short* argument, set to 0
// first; a step's code ends the driver and is passed on, the steps already copied back
// staying. The clone, the list and its fusion polygons go and the fabric's spacing
// width is put back on every exit, an error or exception included; after an error the
// overlap check and the length are skipped. Cancellation (the settings' MaCancellation,
// also set by the 60-second processor-time limit) is no error. A layer whose width is
// not above 0.00006 is not compacted: nothing moves, the end steps run and the code is
// 0. DbStCollapse::Expand_And_Collapse_Par_Meilleure_Methode is declared in
// StCollapse.h.

namespace KivSystem {

class CDbGrPolysObject;
class CDbMarkerDrawing;
class CDbTissusObject;

// One step chosen by mode: 1 compression along a path to the left; 2 relaxation with
// horizontal slices; 3 compression along a path down (down set) or inside the fabric;
// 4 relaxation with vertical slices; 6 removal of the remaining overlaps; any other
// mode no step.
void Appliquer_Accordeon_Sur_Placement(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer,
                                       CDbGrPolysObject* groups, bool selectionOnly, short mode, bool down, short* err);

// Two relaxations when relax is set (horizontal slices first when xFirst), the removal
// of the remaining overlaps, and the compression inside the fabric.
void Appliquer_Des_Forces_Sur_Placement(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer,
                                        CDbGrPolysObject* groups, bool selectionOnly, bool relax, bool xFirst,
                                        short* err);

// Relaxation with horizontal then vertical slices (xFirst), or the other way round.
void Expand_En_Y_Et_En_X(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer, CDbGrPolysObject* groups,
                         bool selectionOnly, bool xFirst, short* err);

// Removal of the remaining overlaps; when the groups still overlap, the attempt is
// dropped for two relaxations and a removal from the unchanged placement.
void Eliminer_Overlaps_Par_Meilleure_Methode(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer,
                                             CDbGrPolysObject* groups, bool selectionOnly, short* err);

// Separates the overlapping members of fused groups (only the selected ones with
// selectionOnly) and fuses each such group again with its stored settings; a group
// that had no block index gets the document's first free one (kind 3, relation 1).
// Groups whose members do not overlap are left alone. Recomputes the layer length.
void Eliminer_Overlaps_Fusings_Et_Refaire_Groupes_Fuse(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer,
                                                       CDbGrPolysObject* groups, bool selectionOnly, short* err);

} // namespace KivSystem
