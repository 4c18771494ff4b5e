#pragma once

// The drawing's private scrap of one piece and the system clipboard: a piece copied
// in one marker, or by a pattern program of the family, is pasted into another, and
// the scrap survives the rebuilding of the refresh record. Clipboard data is outside
// input: a cut or damaged record leaves the scrap empty and raises t_Exception_Scrap.

#include <QString>

namespace KivSystem {

class CDbMarkerDrawing;
class CDbPieceObject;

// The clipboard formats: the first is written and preferred on reading, the second
// accepted on reading only.
QString patternPieceMimeType();
QString patternPieceMimeTypeOld();

} // namespace KivSystem
