#pragma once

// The search of a marker like the open one among marker files. Each candidate is read
// into memory once and only in part: every value is fetched at a position its index
// table gives. The judge of one candidate is the search's own step, also used alone by
// the fuzz target and the benchmark.
//
// Candidate files come from outside: a candidate that is damaged anywhere the judge
// reads (a short or failed read, a position outside its bytes, a count its bytes cannot
// hold, a record its reader refuses) is skipped silently, with all that was built for
// it freed. Only faults of the open document stop the search.

#include <memory>

class QIODevice;

namespace KivSystem {

class CDbMarkerDrawing;
class CDbPiecesObjectTable;
class Criteres_File_Data;

// The candidate record of the body the device holds (opened for reading, positioned
// anywhere), with its fabric-files, best fabric-file and pairing result, at the
// candidate's position in the list; null when the candidate is skipped. pieces are the
// current fabric's pieces in decreasing order of area.
std::unique_ptr<Criteres_File_Data> Juger_Candidat_Ressemblance(CDbMarkerDrawing* drawing,
                                                                CDbPiecesObjectTable* pieces, QIODevice* body,
                                                                short position);

} // namespace KivSystem
