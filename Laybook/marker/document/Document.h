#pragma once

// The marker document: a Qt object around its content (the marker drawing), its file
// reader and its selection, with an autosave countdown. It is created, loaded from and
// saved to the marker file, and every edit goes through its add, remove and replace
// operations and its undo stack. Documents are held by shared pointers; commands keep
// weak ones.
//
// The document's "write_password" property holds the password a save enciphers with;
// it never reaches a log or an exception text.

#include "KivCore/view/DocumentScene.h"

#include <QList>
#include <QObject>
#include <QPolygonF>
#include <QString>

#include <boost/enable_shared_from_this.hpp>
#include <boost/scoped_ptr.hpp>
#include <boost/shared_ptr.hpp>

#include <functional>
#include <utility>

class QByteArray;
class QDomDocument;
class QUndoStack;
class t_Gradation;

namespace KivSystem {

class CDbGrPolysObject;
class CDbLineObject;
class CDbMarkerDrawing;
class CDbMarkerObject;
class CDbPieceObject;
class CDbPolygone;
class CDbTextObject;
class CDbTissusObject;
class CMarkerUndoRedoCommand;
class DocumentView;
class MarkerFilter;
class Piece;
class PlotDeviceWidget;
class PlotterInfo;
class Point2D;
class Rectangle;
class Selection;
class SvgOptions;

class Document : public QObject, public boost::enable_shared_from_this<Document>
{
    Q_OBJECT

public:
    class DocumentPrivate;

    Document(Document const&) = delete;
    Document& operator=(Document const&) = delete;
    ~Document() override;

    // With content: a new empty marker drawing.
    static boost::shared_ptr<Document> create(bool withContent);
    // Null when the file is missing, unreadable or refused. Why the reader refused it
    // is logged, or handed to a caller that reports the failure itself. ecoute, when
    // given, is called before each piece and placed group record read, and may throw
    // to end the load (the estimating program's stop request): null then too.
    static boost::shared_ptr<Document> load(QString const& path, QString const& password,
                                            QString* refusal = nullptr, std::function<void()> const& ecoute = {});
    // The plain body of a pattern file (a regular file of at most 64 MiB, in any of the
    // wrapper's forms); data is left alone on failure, which is logged, not shown.
    static bool getDecryptedFileData(QByteArray& data, QString const& path, QString const& password);
    // A new content attached to no document; the caller owns it.
    static CDbMarkerDrawing* buildDrawing(QString const& path);
    // Version 0 writes the current version. A file that cannot be opened is shown in
    // the error notice (the writer's), which quotes its path cut; why any other save
    // failed is logged, or handed to a caller that gives `failure` and reports it itself.
    //
    // A save to the file the document was loaded from (named the same way, or the
    // file a link names) replaces it only while it still holds what the load read, or
    // what the last save over it wrote: when another program changed, replaced or
    // removed it meanwhile, nothing is saved over it and `failure` is
    // KivSystem::fileChangedReason() (KivCore/core/SaveFile.h). A save to any other
    // path checks nothing.
    bool save(QString const& path, int version, QString* failure = nullptr) const;
    // The autosave folder and interval from the settings.
    static std::pair<QString, int> autoSave();
    void setAutoSave(QString const& folder, int interval);
    // The document takes the content.
    void resetDrawing(CDbMarkerDrawing* drawing);

    // Access.
    boost::shared_ptr<CDbMarkerDrawing> drawing() const;
    QString filePath() const;
    void setFilePath(QString const& path);
    QString name() const;
    short version() const;
    short createVersion() const;
    QUndoStack* undoStack() const;
    double getRightValue();
    bool getModifyPolysTable();
    void setModifyPolysTable(bool modify);
    boost::shared_ptr<Piece> createPiece(QString const& name);
    void emitRotModified(double rot, double fineRot);

    // Selection.
    virtual bool hasSelection() const;
    virtual boost::shared_ptr<Selection> selection() const;
    virtual Rectangle selectionBound() const;
    virtual boost::shared_ptr<Selection> pick(Point2D const& point, double tolerance, MarkerFilter const& filter) const;
    virtual boost::shared_ptr<Selection> pick(QPolygonF const& polygon, MarkerFilter const& filter) const;
    virtual bool purgeSelection(bool a, bool b) const;

    // Edits by object: each catches and shows what its object throws. clear() takes the
    // picks off the layer through the "Remove" step, which lists only what left the
    // layer, or, when a pick is a linked block's master whose slave piece would leave
    // with it, for good: the undo stack is emptied first and no step is pushed.
    void clear(DocumentView const* view, bool a, bool b);
    void addPiece(CDbMarkerObject* object, CDbTissusObject* fabric, short layer);
    void removePiece(CDbMarkerObject* object, CDbTissusObject* fabric, short layer);
    void replacePiece(CDbMarkerObject* oldObject, CDbMarkerObject* newObject, CDbTissusObject* fabric, short layer);
    // Edits by kind: 0, or 4203 for a missing pointer, or the code of what they call.
    short addGrPolysObject(CDbGrPolysObject* group, CDbTissusObject* fabric, short layer);
    short removeGrPolysObject(CDbGrPolysObject* group, CDbTissusObject* fabric, short layer);
    short replaceGrPolysObject(CDbGrPolysObject* first, CDbGrPolysObject* second, CDbTissusObject* fabric, short layer);
    short addLineObject(CDbLineObject* line, CDbTissusObject* fabric, short layer);
    short removeLineObject(CDbLineObject* line, CDbTissusObject* fabric, short layer);
    short replaceLineObject(CDbLineObject* oldLine, CDbLineObject* newLine, CDbTissusObject* fabric, short layer);
    short addTextObject(CDbTextObject* text, CDbTissusObject* fabric, short layer);
    short removeTextObject(CDbTextObject* text, CDbTissusObject* fabric, short layer);
    short replaceTextObject(CDbTextObject* oldText, CDbTextObject* newText, CDbTissusObject* fabric, short layer);
    short replacePolygonObject(CDbPolygone* oldPolygon, CDbPolygone* newPolygon, CDbTissusObject* fabric, short layer);

    // Undoable commands; the document must be held by a shared pointer.
    CMarkerUndoRedoCommand* pushAddCmdUndo(QList<CDbMarkerObject*> const& objects, CDbTissusObject* fabric,
                                           short layer, QString const& text);
    CMarkerUndoRedoCommand* pushRemoveCmdUndo(QList<CDbMarkerObject*> const& objects, CDbTissusObject* fabric,
                                              short layer, QString const& text);
    CMarkerUndoRedoCommand* pushReplaceCmdUndo(QList<CDbMarkerObject*> const& after,
                                               QList<CDbMarkerObject*> const& before, CDbTissusObject* fabric,
                                               short layer, QString const& text);
    // What a removal that no step can undo (it took a linked block's slave out) does
    // instead of pushing: frees the objects it took off the layer, once no selection
    // names them. One the layer still holds (a guide line while lines are locked) stays.
    void dropRemoved(QList<CDbMarkerObject*> const& objects, CDbTissusObject* fabric, short layer);

    // Clipboard and others.
    void copy();
    void cut();
    void paste(short section, short layer, short* error);
    bool canPaste();
    void findOverlaps();
    void changeBreakMark(double position, bool a, bool b);
    void addPiece(boost::shared_ptr<Piece> piece);
    t_Gradation* getPieceGradingNest(CDbPieceObject const* piece) const;
    QList<QDomDocument> toSVG(SvgOptions const& options, short layer) const;
    QList<QDomDocument> toSVG(SvgOptions const& options, PlotterInfo const& plotter,
                              PlotDeviceWidget const* widget) const;

    // Marks the groups that lie on the fabric as moved and runs the layer's overlap
    // check, as a replaced group's entry does; nothing when msCheckOverlaps is off. A
    // command that changes groups in place calls it so that its redo, which replaces
    // them, finds the marks its first run left.
    void recheckOverlaps(CDbTissusObject* fabric, short layer, QList<CDbGrPolysObject*> const& groups);

    // Replacing a placed group runs the layer's overlap check afterwards.
    static bool msCheckOverlaps;

public slots:
    void emitModified();
    void emitPieceRemoved(KivSystem::CDbMarkerObject* pObject);

signals:
    void modified(bool);
    void pieceAdded(KivSystem::CDbMarkerObject*);
    void pieceRemoved(KivSystem::CDbMarkerObject*);
    void changed(KivSystem::DocumentStateChange change);
    void autoSaveRequested(QString dir);
    void openStandby();
    void rotModified(double rot, double fineRot);

private slots:
    void commandStackIndexChanged(int index);

private:
    Document();

    // Which of the objects a removal really took off the layer: one the layer still
    // holds (a guide line while the lines are locked or hidden) did not leave. False,
    // after showing why, when the walk failed.
    bool takenOffLayer(QList<CDbMarkerObject*> const& objects, CDbTissusObject* fabric, short layer,
                       QList<CDbMarkerObject*>& gone) const;

    boost::scoped_ptr<DocumentPrivate> d;
};

} // namespace KivSystem
