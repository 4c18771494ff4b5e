#pragma once

// The net that every compaction of a fabric layer goes through: the compaction
// commands', the marker update's, the pattern refresh's and the slave placement's.
// A compaction may part pieces that crossed and move pieces anywhere, but may not end
// with two pieces crossing that did not cross before it (Paires_En_Chevauchement,
// compared before and after). When it would, the layer is given back as it was before
// the compaction: every group its own contents, the layer's placed area, occupied and
// stand-by lengths, and the drawing's change counter. A compaction that answers an
// error code or throws gives the layer back the same way.
//
// A hybrid fabric's polygons name no piece: its compaction works on a copy of the
// chain that the placed groups then follow, as the commands have always done.

#include <functional>

namespace KivSystem {

class CDbGrPolysObject;
class CDbMarkerDrawing;
class CDbTissusObject;

// Compacts the chain it is handed in place; codes go through err.
typedef std::function<void(CDbGrPolysObject* groups, short* err)> t_Compaction_Layer;

// True when the compaction stands. False when the net refused it (err 0) or the
// compaction failed (err its code); either way the layer is as it was. An exception
// of the compaction leaves after the layer was given back.
bool Compacter_Layer_Sous_Filet(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer,
                                t_Compaction_Layer const& compaction, short* err);

// The end of a change of pieces over a layer (the marker update, the pattern refresh,
// the slave placement): with compact, the best method over the whole layer, left then
// down, under the net; without it, or when the net refused, the layer's overlaps are
// marked. True when the net refused; err carries a code of the compaction, the layer
// then given back and not marked.
bool Compacter_Ou_Marquer_Layer(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer, bool compact,
                                short* err);

// What the user is told when the net refused a compaction they asked for (once per
// operation); context is the caller's translation context. A headless program has
// nobody to tell.
void Avertir_Compaction_Refusee(char const* context);

} // namespace KivSystem
