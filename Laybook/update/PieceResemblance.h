#pragma once

// How closely a candidate marker file resembles the open marker, piece by piece: large
// and small pieces counted on both sides, every marker piece paired with the candidate
// piece nearest in shape, shape distances turned into similarities, the candidates
// weighed against each other, and the quantities of the current fabric's styles paired
// with the size blocks the candidate placed.
//
// Areas are those of the first size. Distances are the shape coefficient in the
// marker's length unit. Fabric-files and piece-files run from 1 where a number is
// stored, from 0 where a vector is indexed.

#include <QVector>

#include <vector>

namespace KivSystem {

class CDbMarkerDrawing;
class CDbPieceObject;
class CDbPiecesFileObjectTable;
class CDbPiecesObjectTable;
class CDbResemblancePieceObject;
class CDbTissuFileObject;
class CDbTissuFileObjectTable;
class CDbTissusObject;
class CDbTissusObjectTable;
class Criteres_File_Data;
class Style_Layer_Slave_Data;

// Counts the large and small pieces of the marker's table when it is given, else of
// the piece-files. A piece is large when its area is at least a tenth of the largest,
// or nearer the largest than the smallest in ratio. error 3007 for a piece without a
// first size.
void Filtre_Classifier_Pieces_Pour_Comparer(CDbPiecesObjectTable* markerPieces,
                                            CDbPiecesFileObjectTable* fileFabricPieces, short* error, short* large,
                                            short* small);

// Judges a candidate by its pieces: fabric-files whose large count is more than one
// away from the marker's lose their piece-files; every other one gets a resemblance
// list and a mean similarity, and the record its best fabric-file. ok when that best
// mean reaches 0.7. An empty marker table makes no candidate comparable.
void Traiter_Piece_Plus_Proche(CDbPiecesObjectTable* markerPieces, CDbMarkerDrawing* drawing,
                               Criteres_File_Data* record, CDbTissuFileObjectTable* table, bool* ok);

// The piece-file (from 1, 0 none) nearest in shape to the piece's first size, and its
// distance (1e20 with none); the later piece-file wins a tie.
void La_Piece_De_Forme_Le_Plus_Proche(CDbMarkerDrawing* drawing, CDbPieceObject* piece,
                                      CDbPiecesFileObjectTable* pieceFiles, short* error, short* index,
                                      double* distance);

// Replaces each entry's distance by its similarity (1 at distance 0, 0 from 11110 on)
// and gives their mean; 0 for an empty list.
void Calculer_Le_Coefficient_Moyen_Pieces_Tissu(std::vector<CDbResemblancePieceObject>* list, double* mean);

// How much a candidate's fabric-file has going for it: width, piece counts, placement
// efficiency and resemblance, averaged. 0 when the record, the fabric-file or the
// current fabric is missing.
void Avantages_Accumules_Tissu_File(CDbMarkerDrawing* drawing, CDbTissusObject* currentFabric,
                                    Criteres_File_Data* record, CDbTissuFileObject* fabricFile, short* error,
                                    double* advantage);

// Whether the quantities that the current fabric's styles cut in the active layer fit
// the size blocks placed in fabric-file fabricNumber (from 1): *result 6 when every
// style with quantities paired, 0 at the first that did not, unchanged when no style
// has quantities. The fabric table and the slave records are not used: nothing asks
// this pairing to keep records. 3047 for a style without a size list.
void Jumelage_Des_Styles_Blocs_A_Placer(CDbMarkerDrawing* drawing, CDbTissusObjectTable* fabrics,
                                        CDbTissuFileObjectTable* files, short fabricNumber,
                                        QVector<Style_Layer_Slave_Data*>* slaves, short layers, short* error,
                                        short* result);

} // namespace KivSystem
