#pragma once

// Quantities still to place by size, taking pieces out of their fabric, and removing
// styles and fabrics that nothing uses any more. Codes: 3002 no piece index, 3007 no
// such piece or size, 3047 no breakdown list of the style for the fabric, 3054 a layer
// count that differs from the document's.

namespace KivSystem {

class CDbChemin2IndicesObjectTable;
class CDbGrandeurCutDownDisplayObject;
class CDbMarkerDrawing;
class CDbPieceObject;
class CDbTissusObject;

// Adds count times the quantity per garment to the entry's size in every piece of its style.
void Compteur_Des_Qte_Pieces_De_La_Grandeur_CD(CDbTissusObject* fabric, short layer,
                                               CDbGrandeurCutDownDisplayObject const& entry, short count);
void Compteur_Des_Qte_Pieces_Des_Deux_Grandeurs_Originales(CDbTissusObject* fabric, short layer, short style,
                                                           short sizeA, short sizeB, short count, short* code);
// One garment of the layer's cut-down pair at the 0-based position goes back to its two
// sizes: their quantities go up, the combined size's go down and the pair's count drops
// by one. A pair that reaches 0 leaves the list (an emptied list is deleted) and the
// placed polygons of its combined size on the layer go back to the pieces waiting to
// be placed (displayedLayer is passed on to that removal). 3002 for a position outside
// the list or a layer without one.
void Defaire_Un_Vetement_Cut_Down(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short displayedLayer,
                                  short layer, short position, short* code);
// Cutting a piece single or double, and changing its quantity per garment: placed
// polygons that no longer count leave their layers (the layer on screen is passed on to
// those removals), and the quantities are set again from the target fabric's breakdown
// lists.
void Traitement_Changer_Simple_Double(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short displayedLayer,
                                      short piece, short targetFabric, bool single, CDbPieceObject* object,
                                      short* code);
void Traitement_Changer_Quantite(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short displayedLayer, short piece,
                                 short targetFabric, short quantity, CDbPieceObject* object, short* code);
// Takes the piece off every layer and out of its fabric, and destroys it.
void Traiter_Sortir_Piece_Tissus(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short fabricNumber, short piece,
                                 bool cleanUp, short* code);
// Unlinks the piece from the fabric's chain and renumbers what refers to later pieces.
void Sortir_Piece_Tissus(CDbMarkerDrawing* drawing, short layerCount, CDbTissusObject* fabric, short piece,
                         bool cleanUp, short* code);
void Eliminer_Styles_Inutiles(CDbMarkerDrawing* drawing, CDbChemin2IndicesObjectTable* styles);
// Destroys every fabric without pieces, then cleans up.
void Traitemnt_Pour_Detruire_Tissu_Vide(CDbMarkerDrawing* drawing, short* code);

} // namespace KivSystem
