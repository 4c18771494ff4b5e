#pragma once

// The default cutting order of the groups placed on a fabric layer, kept in the layer's
// cut-view list or its cutting list. Their groups are copies sharing the placed
// polygons; only polygons built from fusion contours belong to the list.

namespace KivSystem {

class CDbTissusObject;

// Fusion mode 1 a fused group's own polygons, 2 one polygon from its fusion contour,
// other values leave fused groups out.
void Sequencement_Par_Defaut_Dans_Layer_Place_Tissu(short section, CDbTissusObject* fabric, short layer,
                                                    short fusionMode, bool cuttingList, short* code);

} // namespace KivSystem
