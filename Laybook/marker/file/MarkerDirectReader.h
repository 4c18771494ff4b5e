#pragma once

// Reads a marker file into a new marker content: the body after removing the file's
// enciphering, then the header, the document layers, the styles, fabrics, pieces and
// fabric layers with the record readers that are members here, the linked files, the
// summary, the print record and the content's sections. The counts read so far are
// kept for the records that follow.
//
// The password given to readDiskFile never reaches a log or an exception text.

#include "Laybook/marker/file/MarkerFileWrapper.h"

#include <QByteArray>
#include <QDataStream>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace KivSystem {

class CDbLayerTissuObjectsTable;
class ContentStamp;
class CDbLienDeuxPiecesObject;
class CDbLineTableObject;
class CDbMarkerDrawing;
class CDbPieceObject;
class CDbSensStylesDuTissuObject;
class CDbStyleObjectTable;
class CDbTissusObject;

// The highest file version a reader accepts; every reader's construction sets it to
// the marker program's current version.
extern short Number_Limit_Version;

class CMarkerDirectReader : public QObject
{
    Q_OBJECT

public:
    CMarkerDirectReader();
    ~CMarkerDirectReader() override;

    // A new content owned by the caller, or null (the reason is logged at level 2,
    // with the path only). Errors of the style, fabric, piece and fabric layer records,
    // of the repairs of older versions and of the linked files reach the caller as
    // FatalError, whatever their kind was (the readers' door); nothing half read
    // survives either way. `read`, when given, gets what the file held once the content
    // is read, for a later save over the file (KivCore/core/SaveFile.h).
    CDbMarkerDrawing* readDiskFile(QString const& path, QString const& password, ContentStamp* read = nullptr);
    // The same for a plain body already in memory; the path is the content's file path.
    std::unique_ptr<CDbMarkerDrawing> readBody(QByteArray const& body, QString const& path = QString());

    // The header: the file version, the program version, the reserved flag, the type
    // and the mode. False when the header is refused. Reads into Drawing from Flux.
    bool InitDrawing();
    // The document settings and layers: the reserved shorts, the data-window bottom,
    // the screen unit, the style count and the document layers.
    void readLayer();
    // The repairs of older versions that follow the fabrics, in their order.
    // FatalError "Unexpected error:Can not read disk file!" when one reports an error.
    static void repairAfterReading(CDbMarkerDrawing& drawing, short version);

    // Styles and fabrics. The content gets a new style table, empty for no style.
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
    // The content being read, until readBody hands it over.
    std::unique_ptr<CDbMarkerDrawing> Drawing;
    short Version = 0;
    short Nb_Styles = 0;
    short Nb_Layers = 0;
    short Nb_Tissus = 0;
    // The kind of record being read ("style", "fabric", "piece", "fabric layer",
    // "placed group"): the older record readers refuse damage with exceptions that
    // carry no text, and readBody names this record in the error they become.
    char const* Record_Lu = nullptr;
    // When set, why a file was refused goes there instead of the log: for a caller
    // that reports the failure itself, in one message.
    QString* Refus = nullptr;
    // When set, called before each piece record and each placed group record: a
    // caller whose stop requests come as events lets them in there (the estimating
    // program). What it throws is the caller's, which the reader's door lets through;
    // nothing half read survives it.
    std::function<void()> Ecoute;
    // The outline points the placed pieces read so far hold (from zero at each
    // readBody), and the most they may hold (kMarkerPlacedPointLimit; tests lower it).
    qint64 Points_Places = 0;
    qint64 Points_Places_Max = kMarkerPlacedPointLimit;
};

// Whether the link is one of the fabric's sewing links, on its first or second side.
bool Est_Link_Sur_Lien_Couture(CDbTissusObject* fabric, CDbLienDeuxPiecesObject* link, bool first);

} // namespace KivSystem
