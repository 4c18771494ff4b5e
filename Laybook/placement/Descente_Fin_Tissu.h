#pragma once

// Dropping many waiting pieces at once just after the end of a layer's placement,
// without searching slots: column after column, each filled upwards until the next
// piece would stick out of the fabric. The pieces end selected, recorded as one "Add"
// step of the document.
//
// Codes go through the last short* argument, set to 0 first; the first failing step's
// code is passed on. Pieces placed before a failure stay on the layer, selected and
// recorded as the step, so that an undo takes them off. No piece left, no garment entry or a layer without width is
// no error and changes nothing. Both run on the caller's thread.

namespace KivSystem {

class CDbPieceObject;
class CDbTissusObject;
class Document;

namespace SemiAutomatic {

// Every waiting piece of the style of display entry garment (1-based) in that entry's
// size, per-garment quantity at most per side, on the current fabric; stops adding
// once the column reaches x 5000. The document must be held by a shared pointer.
void Descendre_Un_Vetement(Document* document, short section, short layer, short garment, short* err);

// Every waiting piece of one piece (pieceIndex, 1-based in the fabric's chain) in all
// its sizes, the last size first.
void Descendre_Piece_Toutes_Grandeurs(Document* document, short section, CDbTissusObject* fabric, short layer,
                                      CDbPieceObject* piece, short pieceIndex, short* err);

} // namespace SemiAutomatic

} // namespace KivSystem
