#pragma once

// Writes a marker content to a marker file: the whole body in memory, with its index
// table last, then the file, plain or, with a password, enciphered. The record writers
// of styles, fabrics, pieces and fabric layers are members; the list writers shared by
// other records are static members.
//
// The file is replaced only once the whole body exists, through a temporary file
// beside it: a save that fails for any reason leaves the previous file as it was.
//
// The password given to writeDiskFile never reaches a log or an exception text.

#include "Laybook/containers/NIntListe.h"

#include <QByteArray>
#include <QDataStream>
#include <QString>

class t_Gradation;
class t_Table_Index;

namespace KivSystem {

class CDbLayerTissuObjectsTable;
class CDbLiensObjectTable;
class CDbLineTableObject;
class CDbMarkerDrawing;
class CDbPieceObject;
class CDbTissusObject;
class CDbVecteursObjectTable;
class ContentStamp;

class CMarkerDirectWriter
{
public:
    // The content is not owned.
    explicit CMarkerDirectWriter(CDbMarkerDrawing* drawing);
    CMarkerDirectWriter(CMarkerDirectWriter const&) = delete;
    CMarkerDirectWriter& operator=(CMarkerDirectWriter const&) = delete;
    ~CMarkerDirectWriter();

    // Version 0 writes the current version, 5000; an explicit version (5000 or 4800,
    // AssertionError for any other before anything is opened) also notes the save of a
    // copy in the summary's comments. A file that cannot be opened is reported through
    // the application's error notice, with the reason and, when there is one, that the
    // old file was kept; it, and a write or a rename that fails, answer false. Why a
    // write or a rename failed is logged, or handed to a caller that gives `failure`
    // and reports it itself. The notice and the log quote the path cut
    // (KivSystem::cite). Errors of the records reach the caller as exceptions whose
    // text says what could not be written. Either way the old file stays.
    // `read`, for a save over a file read earlier, is what the file held then: the save
    // replaces it only while it still holds that, and fails with fileChangedReason()
    // otherwise; a save that goes through makes it what was written
    // (SaveFile::requireUnchanged).
    bool writeDiskFile(QString const& path, short version, QString const& password, QString* failure = nullptr,
                       ContentStamp* read = nullptr);
    // The body writeDiskFile writes for a version, before any enciphering.
    QByteArray writeBody(short version);

    // Styles and fabrics.
    bool writeStyles(t_Table_Index* index, short version);
    bool writeTissus(t_Table_Index* index, short version);
    void writeTissusObjectSwatchInfo(CDbTissusObject* fabric, short version);
    void writeLignesSwatchTable(CDbLineTableObject* lines);
    void writeStylesTissuLink(CDbTissusObject* fabric, short version);

    // Pieces.
    bool writePieces(CDbPieceObject* piece, short sizeCount, short realSizeCount, short layerCount,
                     t_Table_Index* index, short fabricNumber, short version);
    void writePieceComplement(t_Gradation* grading, CDbPieceObject* piece, short sizeCount, short realSizeCount,
                              short layerCount, t_Table_Index* index, short fabricNumber, short version);

    // Fabric layers.
    void writeTissuLayers(CDbTissusObject* fabric, short fabricNumber, t_Table_Index* index,
                          CDbLayerTissuObjectsTable* layers, short version);

    // Lists shared by several records.
    // FatalError "Unexpected error:can not write this file!" followed by the point and
    // what is wrong with it, before the first byte, for a list holding a point its
    // reader would refuse.
    static void writeVectTable(QDataStream& stream, bool flag, CDbVecteursObjectTable* list, short version);
    // The same refusal alone, for records that settle everything before writing.
    static void requireWritablePoints(CDbVecteursObjectTable const* list);
    // AssertionError for a null table.
    static void writeLiensTable(QDataStream& stream, CDbMarkerDrawing const* drawing, CDbLiensObjectTable* links,
                                short version);
    static void writeTextesTable(QDataStream& stream, t_NIntListe_Indicee<void*>* texts, short version);
    static void writePosCutDownflag(QDataStream& stream, bool flag);
    static void writeLinkedBlockflag(QDataStream& stream, bool flag);

    QString Chemin;
    QDataStream Flux;
    // Not owned.
    CDbMarkerDrawing* Drawing;
};

} // namespace KivSystem
