#pragma once

// Steps of the piece resemblance that its tests reach alone.

#include <vector>

namespace KivSystem {

class CDbPiecesFileObjectTable;
class CDbResemblancePieceObject;
class Criteres_File_Data;

// Entry s (0-based) of a fabric-file's resemblance list takes piece-file index (from 1)
// at distance D, unless an earlier entry holds it and keeps it: the later piece takes
// it only when it is more than twice as near, and the earlier entry then counts as a
// perfect match that lost its piece (distance 0), not as one that never had one.
void Ressemblance_Associer_Piece(std::vector<CDbResemblancePieceObject>& list, short s, short index, double distance,
                                 CDbPiecesFileObjectTable const& pieceFiles);

// Picks the record's best fabric-file; true when its mean reaches 0.7.
bool Ressemblance_Candidat_Comparable(Criteres_File_Data& record);

} // namespace KivSystem
