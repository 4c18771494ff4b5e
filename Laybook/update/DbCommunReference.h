#pragma once

// The two entry points of the marker built by reference: pairing the slave styles with
// the master's layers, and laying the slave layers after the master's placement. Both
// report failure through a short code (0 success).

#include <QVector>

namespace KivSystem {

class CDbMarkerDrawing;
class CDbStyleObjectTable;
class CDbTissuFileObjectTable;
class CDbTissusObject;
class CDbTissusObjectTable;
class Style_Layer_Slave_Data;

class DbCommunReference
{
public:
    DbCommunReference() = delete;

    // One record per slave style of the current fabric that has quantities on the active
    // layer, paired with the master (the file table decides when both master forms are
    // given). Without a vector the pairing is only a test and keeps no record. *mode is
    // 0 as soon as a style does not pair, else the last style's mode.
    static void Jumelage_Des_Styles_A_Placer(CDbMarkerDrawing* slave, CDbStyleObjectTable* masterStyles,
                                             CDbTissusObjectTable* masterFabrics,
                                             CDbTissuFileObjectTable* masterFiles, short fabricIndex,
                                             QVector<Style_Layer_Slave_Data*>* records, short masterLayerCount,
                                             short* error, short* mode);

    // Assigns the sizes of every record, then fills each record's slave layer from the
    // master layers or size blocks it names. What is placed before an error stays.
    // pieceMap[k] is the master piece number of the slave fabric's k-th piece.
    static void Placement_Du_Layer_Slave_Relatif_A_Document_Master(CDbMarkerDrawing* master,
                                                                   CDbMarkerDrawing* slave,
                                                                   CDbTissusObject* masterFabric,
                                                                   CDbTissusObject* slaveFabric,
                                                                   QVector<int> const& pieceMap,
                                                                   QVector<Style_Layer_Slave_Data*>* records,
                                                                   short* error);
};

} // namespace KivSystem
