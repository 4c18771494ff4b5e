#pragma once

// Placing slave polygons after master polygons: for each placed master polygon whose
// piece has a counterpart in the slave marker, a polygon of that counterpart in the
// right size is made, turned, mirrored and scaled as the master, laid where the master
// lies, and the master's cut-down unions, blockings and centre folds are replayed on
// it. The similar-marker command and the marker built by reference
// (DbCommunReference) drive it.
//
// Codes (short, 0 success): 3047 a master style or fabric, or a slave size list,
// missing; 3054 layer counts that differ; 3063 a cut-down union replayed on a slave
// polygon without a cut-down record. Codes of the lookups pass through. The drivers
// stop at the first code and leave what they placed.

#include <QVector>

namespace KivSystem {

class CDbGrPolysObject;
class CDbMarkerDrawing;
class CDbPieceObject;
class CDbPolygone;
class CDbTissusObject;
class CDbChemin2IndicesObjectTable;
class Liste_Data_Fusion_Styles_Data;
class Style_Layer_Slave_Data;
struct Deux_Pieces;

// Every layer of the master fabric on the same layer of the slave fabric; then the
// compaction under the net of every compaction (compact) or the overlap check.
void Chercher_Polys_M_Et_Placer_Polys_S(CDbMarkerDrawing* master, CDbMarkerDrawing* slave,
                                        CDbTissusObject* masterFabric, CDbTissusObject* slaveFabric,
                                        QVector<Deux_Pieces> const& pairs, Liste_Data_Fusion_Styles_Data* fusion,
                                        bool compact, short* error);

// One master layer (modes 1 to 4) or size block (mode 6) onto the record's slave layer,
// moved by xOffset.
void Chercher_Polys_M_Et_Placer_Polys_S_Reference(CDbMarkerDrawing* slave, CDbTissusObject* masterFabric,
                                                  CDbTissusObject* slaveFabric, QVector<int> const& pieceMap,
                                                  Style_Layer_Slave_Data* record, short masterLayer,
                                                  double xOffset, short* error);

// partKind: 0 the whole master piece, 1 its first cut-down piece, 2 its second.
bool Piece_S_Correspond_Poly_M_Existe(CDbMarkerDrawing* master, CDbMarkerDrawing* slave,
                                      CDbTissusObject* masterFabric, CDbTissusObject* slaveFabric, short layer,
                                      QVector<Deux_Pieces> const& pairs, Liste_Data_Fusion_Styles_Data* fusion,
                                      CDbPolygone* polygon, short partKind, short* error, CDbPieceObject** slavePiece,
                                      short* slavePosition, short* slaveSizeIndex);
// AssertionError "Invalid Operation" for a missing pointer argument.
bool Piece_S_Correspond_Poly_M_Existe_Ref(CDbTissusObject* masterFabric, CDbTissusObject* slaveFabric, short layer,
                                          Style_Layer_Slave_Data* record, QVector<int> const& pieceMap,
                                          CDbPolygone* polygon, short* error, CDbPieceObject** slavePiece,
                                          short* slavePosition, short* slaveSizeIndex);
// Bundle code c (65 for A) is entry c - 65 of the master size's entries; 0 when there is
// none. std::out_of_range for a code below 65 or a master size outside the distribution.
void Retourner_Ind_Grand_Slave_Pour_Ind_Grand_Master_Par_Bundle(
    QVector<CDbChemin2IndicesObjectTable*> const& distribution, short masterSizeIndex, short bundleCode,
    short* error, short* slaveSizeIndex);

// plain: the master's fold flag and blocking are not copied.
void Creer_Et_Placer_Un_Poly_Slave(CDbMarkerDrawing* slave, CDbTissusObject* slaveFabric, short layer, bool plain,
                                   CDbPolygone* master, CDbPieceObject* slavePiece, short slaveSizeIndex,
                                   short slavePieceNumber, double xOffset, CDbGrPolysObject** group, short* error);
// Replays the master's derived levels on the slave groups; a cut-down union leaves the
// second group deleted and *second null.
void Faire_Transformations_Par_Ordre(CDbMarkerDrawing* slave, CDbTissusObject* slaveFabric, short layer,
                                     CDbPolygone* first, CDbPolygone* partner, CDbGrPolysObject** firstGroup,
                                     CDbGrPolysObject** secondGroup, short* error);
void Faire_Blocking_Analogique(CDbMarkerDrawing* slave, CDbTissusObject* slaveFabric, short layer,
                               CDbGrPolysObject* group, short* error);
void Faire_Center_Fold_Analogique(CDbMarkerDrawing* slave, CDbTissusObject* slaveFabric, short layer,
                                  CDbGrPolysObject* group, bool offEdge, short* error);

} // namespace KivSystem
