#pragma once

// Bringing a drawing in line with its edited marker information: the styles in their
// new order, the new number of layers in every per-layer list, the new quantities per
// size and layer, the fabrics' new names, descriptions and widths, and every placed
// group that no longer fits its quantity or its fabric width selected and returned to
// the pieces waiting to be placed. The marker-information command calls these in a
// fixed order and turns every code into a failure of the whole command; nothing here
// is rolled back (the command keeps the previous information, built by
// CDbMarkerDrawing::Generer_des_Listes_New_Tissus_Et_New_Styles_Info, to undo).
//
// Index pairs (old number, new number) are 1-based: (0, n) adds item n, (o, 0) removes
// old item o. In a layer table the first entries describe the existing layers in order
// and the entries after them the added ones. Codes: 3015 no fabric, 3047 a style
// without a size list for a fabric it uses, 3054 a size list, piece or fabric without
// the document's number of layers, -3030 an orientation table without one entry per
// style; the services report their own codes the same way. A pair, style or size
// outside its table raises std::out_of_range.
//
// The layer functions are in MarkerInfoLayers.cpp.

namespace KivSystem {

class CDbChemin2IndicesObjectTable;
class CDbMarkerDrawing;
class CDbNewStyleObject;
class CDbNewStyleObjectTable;
class CDbNewTissusObjectTableTable;
class CDbStyleObjectTable;
class CDbTissusObject;
class CDbTissusObjectTable;

// Entry stylePosition (0-based) of the new fabric table: one description per size list
// of the style (of newStyle when given), or, in hybrid mode, one per fabric of the
// drawing. A fabric already described under its name in the table is shared.
void Generer_Listes(CDbNewTissusObjectTableTable* fabrics, CDbMarkerDrawing* drawing, short layerCount,
                    CDbNewStyleObject* newStyle, short stylePosition, bool hybrid);

// Styles added from their new descriptions (appended) and removed, in pair order.
void Ajuster_La_Liste_Styles_Document(CDbMarkerDrawing* drawing, CDbNewStyleObjectTable* newStyles,
                                      CDbChemin2IndicesObjectTable const& styles, short* error);
// The orientation tables of one-way fabrics follow the style pairs.
void Nettoyer_Tissus_Sens_Styles_Elimines(CDbMarkerDrawing* drawing, CDbChemin2IndicesObjectTable const& styles,
                                          short* error);
// The pieces of each added style read from its pattern file; FatalError "Unexpected
// error." when the piece positions cannot be fixed.
void Ajouter_Les_Pieces_New_Styles(CDbMarkerDrawing* drawing, CDbNewStyleObjectTable* newStyles,
                                   CDbChemin2IndicesObjectTable const& styles);
// Every stored piece position at or above a piece of the style moves up by one, in the
// placed groups (attached parts too) and the style links of its fabric.
void Gestion_Ajout_Pieces_New_Styles(CDbMarkerDrawing* drawing, short style, short* error);

// The fabric leaves the table at its number and is destroyed; a current fabric number
// past the fabrics left becomes their count (1 when none). 3015 for a null fabric.
// AssertionError when the number does not name the fabric.
void Retirer_Et_Detruire_T(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short fabricNumber, short* error);

// The removed layers leave, from the last down, and the added ones are appended.
void Ajuster_Layers_Dans_Les_Styles(short oldLayerCount, CDbChemin2IndicesObjectTable const& layers,
                                    CDbStyleObjectTable* styles);
void Ajuster_Layers_Dans_Les_Layers_Tissus(short oldLayerCount, CDbChemin2IndicesObjectTable const& layers,
                                           CDbTissusObjectTable& fabrics, short* error);
// Every piece, and both parts of a piece with a cut-down.
void Ajuster_Layers_Dans_Les_Piece_Grandeur(short oldLayerCount, CDbChemin2IndicesObjectTable const& layers,
                                            CDbTissusObjectTable& fabrics, short* error);
void Ajuster_Layers_Dans_Le_Sens_Tissu(short oldLayerCount, CDbChemin2IndicesObjectTable const& layers,
                                       CDbTissusObjectTable& fabrics, short* error);

// The styles take the new size lists, names and quantities; the pieces' quantities
// still to place follow, and the placed groups a lowered quantity makes invalid are
// returned (activeLayer is passed on to that removal). *decreased tells that a
// quantity went down. The new style table must cover every style.
void Ajuster_Les_Nouvelles_Listes_Grandeurs_Layer(CDbMarkerDrawing* drawing, short activeLayer,
                                                  CDbNewStyleObjectTable* newStyles, short* error, bool* decreased);
// Selects the polygons of the piece position and size number that have no bundle or a
// bundle past the new quantity, splitting the groups that mix them with others.
// AssertionError for a null fabric.
void Selection_Groupes_Invalides(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer, short piecePosition,
                                 short sizeNumber, short newQuantity, short* error);
// While a size's garment count is negative on a layer, one garment of the first cut-down
// pair that takes it goes back to its two sizes; 3007 when none is left to undo.
void Eliminer_Les_Grandeurs_Cut_Down_Negatif(CDbMarkerDrawing* drawing, short* error);
// Fabric names, descriptions and widths from the new fabric table; the groups outside a
// narrowed layer are returned. The current fabric is restored on success.
void Ajuster_Pieces_Places_Dans_Les_Tissus(CDbMarkerDrawing* drawing, short activeLayer,
                                           CDbNewTissusObjectTableTable* fabrics, short* error);

} // namespace KivSystem
