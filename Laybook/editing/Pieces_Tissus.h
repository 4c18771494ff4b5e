#pragma once

// Bookkeeping of the pieces a fabric still has to place, and the clean-up when pieces
// leave a fabric. Error codes: 3002 bad piece index, 3007 unknown piece or size, 3047
// style without a breakdown for the fabric, 3054 layer count out of step with the
// document.

namespace KivSystem {

class CDbChemin2IndicesObjectTable;
class CDbGrandeurCutDownDisplayObject;
class CDbMarkerDrawing;
class CDbPieceObject;
class CDbTissusObject;

// Adds to the piece's count of the size on the 1-based layer, in both hands for a
// double piece; 16-bit arithmetic.
void Ajouter_Qte(CDbPieceObject* piece, short sizeIndex, short layer, short added);
// Signed and in garments: a cut-down garment gained or given back changes each piece of
// its style by that piece's own quantity per garment.
void Compteur_Des_Qte_Pieces_De_La_Grandeur_CD(CDbTissusObject* fabric, short layer,
                                               CDbGrandeurCutDownDisplayObject const& entry, short count);
void Compteur_Des_Qte_Pieces_Des_Deux_Grandeurs_Originales(CDbTissusObject* fabric, short layer, short style,
                                                           short sizeA, short sizeB, short count, short* code);
// Undoes the cut-down of a single garment (position is 0-based in the layer's list),
// so that a caller can back off one garment at a time until its counts are sound.
// When no garment of the pair is left, its placed polygons are not destroyed: they
// return to the pieces waiting, since the two plain sizes still need cutting.
// displayedLayer only tells the removal which layer is on screen. 3002 when the layer
// has no such pair.
void Defaire_Un_Vetement_Cut_Down(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short displayedLayer,
                                  short layer, short position, short* code);
// After a piece turns single or double, or its quantity per garment changes, the
// copies already placed may be more than the garments call for: those go back, and the
// counts are rebuilt from the target fabric's breakdowns rather than patched.
// displayedLayer only tells the removals which layer is on screen.
void Traitement_Changer_Simple_Double(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short displayedLayer,
                                      short piece, short targetFabric, bool single, CDbPieceObject* object,
                                      short* code);
void Traitement_Changer_Quantite(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short displayedLayer, short piece,
                                 short targetFabric, short quantity, CDbPieceObject* object, short* code);
// Removes the piece for good, placed copies included, so nothing is left pointing at it.
void Traiter_Sortir_Piece_Tissus(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short fabricNumber, short piece,
                                 bool cleanUp, short* code);
// Pieces are referred to by position in the chain, so everything that names a later
// piece is shifted down once this one is unlinked.
void Sortir_Piece_Tissus(CDbMarkerDrawing* drawing, short layerCount, CDbTissusObject* fabric, short piece,
                         bool cleanUp, short* code);
// For a piece its caller has already unlinked. A linked block's slave cannot outlive
// its master, so it goes first; the piece is freed whatever that reports.
void Detruire_Piece_Sortie(CDbMarkerDrawing* drawing, CDbPieceObject* piece, short* code);
void Eliminer_Styles_Inutiles(CDbMarkerDrawing* drawing, CDbChemin2IndicesObjectTable* styles);
// Run after removals: an empty fabric would still be shown and saved with the marker,
// and the styles only it used would linger with it.
void Traitemnt_Pour_Detruire_Tissu_Vide(CDbMarkerDrawing* drawing, short* code);

} // namespace KivSystem
