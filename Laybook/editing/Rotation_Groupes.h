#pragma once

// Rotation, mirror and fine rotation checks and the rotation of placed groups. Reasons
// of a refusal: 39 the group lies on a fold, 41 an orientation rule of the fabric, 42 a
// piece of the group, 43 a group of several polygons would not fit the width turned,
// 102 a master or a slave of a blocking or linked block. Force skips the piece
// permissions and orientation rules, never the fold and blocking rules.

namespace KivSystem {

class CDbGrPolysObject;
class CDbMarkerDrawing;
class CDbTissusObject;

bool Est_Invalide_Rotation(CDbTissusObject* fabric, CDbGrPolysObject* group, short layer, bool force, bool* only180,
                           bool* steps45, short* reason, short* error);
bool Est_Invalide_Rotation_Fine(CDbTissusObject* fabric, CDbGrPolysObject* group, short layer, bool force,
                                short* reason, short* error);
bool Invalide_Sym(CDbTissusObject* fabric, CDbGrPolysObject* group, short layer, bool aboutX, bool force,
                  short* reason, short* error);
// True when the group was turned.
bool Rotation_GrPolys(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, CDbGrPolysObject* group, short layer,
                      bool force, bool backward, short* error);

} // namespace KivSystem
