#pragma once

// The drawing's private scrap of one piece and the system clipboard: a piece copied
// in one marker, or by a pattern program of the family, is pasted into another, and
// the scrap survives the rebuilding of the refresh record. Clipboard data is outside
// input: a cut or damaged record leaves the scrap empty and raises t_Exception_Scrap.
// Every function requires the drawing's refresh record (AssertionError, nothing
// changed, without one).

#include <QString>

namespace KivSystem {

class CDbMarkerDrawing;
class CDbPieceObject;

// The clipboard formats: the first is written and preferred on reading, the second
// accepted on reading only.
QString patternPieceMimeType();
QString patternPieceMimeTypeOld();

// Private scrap to clipboard: nothing for a null drawing, one without refresh record
// or nest, or a scrap without piece.
void Refresh_Scrap_Dans_Desk_Scrap(CDbMarkerDrawing* drawing);
// Writes the scrap's piece to the clipboard; a marker piece that went through cutting
// or has a cut-down leaves the clipboard as it was. FatalError "Unexpected error!"
// unless exactly one piece is in the scrap.
void Remplit_Buffer(CDbMarkerDrawing* drawing);

// Clipboard to private scrap: the scrap is emptied, then filled from the clipboard.
void Desk_Scrap_Dans_Refresh_Scrap(CDbMarkerDrawing* drawing);
// 3001 for a null drawing. The marker keeps a marker piece; a pattern piece goes.
void Vider_Scrap_Privee(CDbMarkerDrawing* drawing, short* err);
// Data of a version below 5000 changes nothing; data that does not qualify (a newer
// version, an undefined or desized nest, a record not of one piece, sizes no style
// shares) leaves the scrap empty.
void Remplit_Refresh_Scrap(CDbMarkerDrawing* drawing);

// The marker piece written in place of a pattern piece, completed for the first style
// that matches its nest; the caller owns it.
CDbPieceObject* Conversion_Piece_KIV_En_Piece_Mk(CDbMarkerDrawing* drawing, CDbPieceObject* piece);

} // namespace KivSystem
