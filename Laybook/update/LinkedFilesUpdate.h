#pragma once

// Following the pattern files that a marker's styles are linked to. The drawing's link
// check (CDbMarkerDrawing::Update_Si_Linked_Document_Mk) finds the files that changed or
// vanished, asks, and updates the changed styles (CDbMarkerDrawing::Update_Link_File) or
// unlinks them; the paste and the pattern refresh drop every link of the marker they
// change (Link_Existe_Dans_Document, Defaire_Links_Existant_Dans_Document). Those four
// members are bodied in LinkedFilesUpdate.cpp; the two steps below are the update's own.
//
// Dates are seconds since 1970 (UTC) of the file's last modification, as unsigned 32-bit
// values; 0 means no date, which always counts as changed.

namespace KivSystem {

class CDbMarkerDrawing;

// The 1-based style s has just taken its file's nest: the size numbers of its placed
// polygons, then of its pieces, become the numbers the nest gives their positions. The
// polygons go first so that their positions are found among the pieces' old numbers. A
// polygon whose number its piece lacks, or whose position is beyond the nest's sizes,
// keeps its number; so do size records beyond the nest's sizes. FatalError "Unexpected
// error:invalid layers." without document layers and "Unexpected error:invalid index
// according to the search." for a polygon naming no piece.
void Asservir_Tailles_Pieces_Marker(CDbMarkerDrawing* drawing, short s);

// Every layer of every fabric measured again, its selection cleared, then its overlaps
// marked (expandCompact false) or its groups expanded and compacted (true) under the
// net of every compaction (placement/Compaction_Filet.h): a layer whose compaction
// would leave two pieces crossing that did not cross before is given back and marked,
// and the user is told once. A compaction empties the undo history first: no step
// records it. FatalError, with the text of the failing step, when the layers cannot be
// counted, a length cannot be measured or the compaction fails.
void Tester_Et_Enlever_Overlaps_Si_Requis(CDbMarkerDrawing* drawing, bool expandCompact);

} // namespace KivSystem
