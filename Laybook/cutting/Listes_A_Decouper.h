#pragma once

// The per-layer lists a cutter job, an export or the optimised cut view start from:
// every layer gets a fresh cutting sequence whose ranks run on from the layer before
// it in the document's processing order, and every polygon of those lists learns the
// layer it is cut in. CDbMarkerDrawing::Copier_Liste_Groupes_Et_Liste_Polys builds the
// flat lists from them.

class t_1_Based;

namespace KivSystem {

class CDbGrPolysObject;
class CDbMarkerDrawing;
class CDbTissusObject;

// With blocks, each layer's block list is rebuilt, else its cut-view list. 3015 for no
// fabric, 3054 when the fabric's layer count is not the document's; the codes of the
// called operations are passed on. The current group list of every layer sequenced
// becomes the cut-view list in the cut view, the placed groups otherwise.
void Sequencement_Des_Layers_A_Decouper(CDbMarkerDrawing* drawing, short section, CDbTissusObject* fabric, short fusing,
                                        bool blocks, short* error);

// AssertionError for a null chain.
void Fixer_Index_Layer_Des_Polys_A_Decouper(CDbGrPolysObject* chain, t_1_Based const& layer);

// The groups holding fusion contours leave the chain and are destroyed with what they own.
void Extraire_GrPolys_Fusion_de_liste_Gr(CDbGrPolysObject** chain);

// Unlinks the group, which must belong to the chain; AssertionError for a null head
// with a null group.
void Extraire_GrPolys_de_liste(CDbGrPolysObject** group, CDbGrPolysObject** chain);

} // namespace KivSystem
