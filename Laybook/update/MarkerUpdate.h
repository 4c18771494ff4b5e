#pragma once

// What the marker layer calls of the marker update from patterns and references: the
// clipboard test and the orientation of pattern pieces. The bodies sit in this folder:
// the clipboard test in PatternPieceScrap.cpp, the orientation (with
// CDbPieceObject::Inverser_KIV_Piece) in PatternStyles.cpp. The rebuild of a piece's
// placed polygons on every layer is in PieceReplacement.h.

class Groupe_Objet;

namespace KivSystem {

// The system clipboard holds marker pieces in the current or the old format.
bool validDataPresent();
// Every reader of pattern pieces turns a piece so that its first outline runs
// counter-clockwise; a piece already so, or without outline, stays as it is.
void Inverser_KIV_Piece(Groupe_Objet* group);

} // namespace KivSystem
