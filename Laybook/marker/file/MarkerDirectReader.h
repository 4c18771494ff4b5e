#pragma once

// Reads a marker file into a new marker content: the body after removing the file's
// enciphering, then the styles, fabrics, pieces and fabric layers with the record
// readers that are members here. The counts read so far are kept for the records that
// follow.
//
// The password given to readDiskFile never reaches a log or an exception text.

#include <QDataStream>
#include <QObject>
#include <QString>

namespace KivSystem {

class CDbLayerTissuObjectsTable;
class CDbLienDeuxPiecesObject;
class CDbLineTableObject;
class CDbMarkerDrawing;
class CDbPieceObject;
class CDbSensStylesDuTissuObject;
class CDbStyleObjectTable;
class CDbTissusObject;

class CMarkerDirectReader : public QObject
{
    Q_OBJECT

public:
    CMarkerDirectReader();
    ~CMarkerDirectReader() override;

    // A new content owned by the caller, or null.
    CDbMarkerDrawing* readDiskFile(QString const& path, QString const& password);

    // Styles and fabrics.
    void readStyleTable();
    void readTissusTable();
    void readTissusObjectSwatchInfo(CDbTissusObject* fabric);
    // Null for an empty table.
    CDbLineTableObject* readTissusObjectSwatchLineTable(bool horizontal);
    void readSensTissu(short layerCount, CDbSensStylesDuTissuObject** table, CDbStyleObjectTable* styles,
                       short fabricNumber, CDbTissusObject* fabric);
    void readSensTissuCorrigee(short layerCount, CDbStyleObjectTable* styles, short fabricNumber,
                               CDbTissusObject* fabric, CDbSensStylesDuTissuObject** table, bool* kept);
    void readTissuStylesLink(CDbTissusObject* fabric);

    // Fabric layers.
    void readLayersForTissu(CDbStyleObjectTable* styles, CDbTissusObject* fabric, short fabricNumber,
                            CDbLayerTissuObjectsTable* layers);

    // Pieces.
    void readPieceObject(CDbPieceObject* piece, short sizeCount, short realSizeCount, short layerCount);

    QDataStream Flux;
    // Owned until readDiskFile hands it over.
    CDbMarkerDrawing* Drawing = nullptr;
    short Version = 0;
    short Nb_Styles = 0;
    short Nb_Layers = 0;
    short Nb_Tissus = 0;
};

// Whether the link is one of the fabric's sewing links, on its first or second side.
bool Est_Link_Sur_Lien_Couture(CDbTissusObject* fabric, CDbLienDeuxPiecesObject* link, bool first);

} // namespace KivSystem
