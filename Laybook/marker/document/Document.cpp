#include "Laybook/marker/document/Document.h"

#include "KivCore/core/Exceptions.h"
#include "KivCore/geometry/Rectangle.h"
#include "Laybook/editing/MarkerSelection.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/file/MarkerDirectReader.h"

#include <QList>
#include <QSettings>
#include <QString>

namespace KivSystem {

class Document::DocumentPrivate
{
public:
    DocumentPrivate()
        : Reader(new CMarkerDirectReader), Selection(new CMarkerSelection),
          Countdown(QSettings().value(QStringLiteral("autosave_interval"), 25).toInt())
    {
    }

    boost::shared_ptr<CMarkerDirectReader> Reader;
    boost::shared_ptr<CDbMarkerDrawing> Drawing;
    boost::shared_ptr<CMarkerSelection> Selection;
    bool Modify_Tables = true;
    int Countdown;
};

bool Document::msCheckOverlaps = true;

Document::Document() : d(new DocumentPrivate)
{
}

Document::~Document() = default;

boost::shared_ptr<Document> Document::create(bool withContent)
{
    boost::shared_ptr<Document> document(new Document);
    if (withContent)
        document->d->Drawing.reset(new CDbMarkerDrawing);
    return document;
}

boost::shared_ptr<CDbMarkerDrawing> Document::drawing() const
{
    return d->Drawing;
}

bool Document::getModifyPolysTable()
{
    return d->Modify_Tables;
}

void Document::setModifyPolysTable(bool modify)
{
    d->Modify_Tables = modify;
}

void Document::emitRotModified(double rot, double fineRot)
{
    emit rotModified(rot, fineRot);
}

void Document::emitModified()
{
    emit modified(true);
}

void Document::emitPieceRemoved(KivSystem::CDbMarkerObject* pObject)
{
    emit pieceRemoved(pObject);
}

boost::shared_ptr<Document> Document::load(QString const&, QString const&)
{
    KIV_NOT_BUILT_YET();
}

CDbMarkerDrawing* Document::buildDrawing(QString const&)
{
    KIV_NOT_BUILT_YET();
}

bool Document::save(QString const&, int) const
{
    KIV_NOT_BUILT_YET();
}

std::pair<QString, int> Document::autoSave()
{
    KIV_NOT_BUILT_YET();
}

void Document::setAutoSave(QString const&, int)
{
    KIV_NOT_BUILT_YET();
}

void Document::resetDrawing(CDbMarkerDrawing*)
{
    KIV_NOT_BUILT_YET();
}

QString Document::filePath() const
{
    KIV_NOT_BUILT_YET();
}

void Document::setFilePath(QString const&)
{
    KIV_NOT_BUILT_YET();
}

QString Document::name() const
{
    KIV_NOT_BUILT_YET();
}

short Document::version() const
{
    KIV_NOT_BUILT_YET();
}

short Document::createVersion() const
{
    KIV_NOT_BUILT_YET();
}

QUndoStack* Document::undoStack() const
{
    KIV_NOT_BUILT_YET();
}

double Document::getRightValue()
{
    KIV_NOT_BUILT_YET();
}

boost::shared_ptr<Piece> Document::createPiece(QString const&)
{
    KIV_NOT_BUILT_YET();
}

bool Document::hasSelection() const
{
    KIV_NOT_BUILT_YET();
}

boost::shared_ptr<Selection> Document::selection() const
{
    KIV_NOT_BUILT_YET();
}

Rectangle Document::selectionBound() const
{
    KIV_NOT_BUILT_YET();
}

boost::shared_ptr<Selection> Document::pick(Point2D const&, double, MarkerFilter const&) const
{
    KIV_NOT_BUILT_YET();
}

boost::shared_ptr<Selection> Document::pick(QPolygonF const&, MarkerFilter const&) const
{
    KIV_NOT_BUILT_YET();
}

bool Document::purgeSelection(bool, bool) const
{
    KIV_NOT_BUILT_YET();
}

void Document::clear(DocumentView const*, bool, bool)
{
    KIV_NOT_BUILT_YET();
}

void Document::addPiece(CDbMarkerObject*, CDbTissusObject*, short)
{
    KIV_NOT_BUILT_YET();
}

void Document::removePiece(CDbMarkerObject*, CDbTissusObject*, short)
{
    KIV_NOT_BUILT_YET();
}

void Document::replacePiece(CDbMarkerObject*, CDbMarkerObject*, CDbTissusObject*, short)
{
    KIV_NOT_BUILT_YET();
}

short Document::addGrPolysObject(CDbGrPolysObject*, CDbTissusObject*, short)
{
    KIV_NOT_BUILT_YET();
}

short Document::removeGrPolysObject(CDbGrPolysObject*, CDbTissusObject*, short)
{
    KIV_NOT_BUILT_YET();
}

short Document::replaceGrPolysObject(CDbGrPolysObject*, CDbGrPolysObject*, CDbTissusObject*, short)
{
    KIV_NOT_BUILT_YET();
}

short Document::addLineObject(CDbLineObject*, CDbTissusObject*, short)
{
    KIV_NOT_BUILT_YET();
}

short Document::removeLineObject(CDbLineObject*, CDbTissusObject*, short)
{
    KIV_NOT_BUILT_YET();
}

short Document::replaceLineObject(CDbLineObject*, CDbLineObject*, CDbTissusObject*, short)
{
    KIV_NOT_BUILT_YET();
}

short Document::addTextObject(CDbTextObject*, CDbTissusObject*, short)
{
    KIV_NOT_BUILT_YET();
}

short Document::removeTextObject(CDbTextObject*, CDbTissusObject*, short)
{
    KIV_NOT_BUILT_YET();
}

short Document::replaceTextObject(CDbTextObject*, CDbTextObject*, CDbTissusObject*, short)
{
    KIV_NOT_BUILT_YET();
}

short Document::replacePolygonObject(CDbPolygone*, CDbPolygone*, CDbTissusObject*, short)
{
    KIV_NOT_BUILT_YET();
}

CMarkerUndoRedoCommand* Document::pushAddCmdUndo(QList<CDbMarkerObject*> const&, CDbTissusObject*, short,
                                                 QString const&)
{
    KIV_NOT_BUILT_YET();
}

CMarkerUndoRedoCommand* Document::pushRemoveCmdUndo(QList<CDbMarkerObject*> const&, CDbTissusObject*, short,
                                                    QString const&)
{
    KIV_NOT_BUILT_YET();
}

CMarkerUndoRedoCommand* Document::pushReplaceCmdUndo(QList<CDbMarkerObject*> const&, QList<CDbMarkerObject*> const&,
                                                     CDbTissusObject*, short, QString const&)
{
    KIV_NOT_BUILT_YET();
}

void Document::copy()
{
    KIV_NOT_BUILT_YET();
}

void Document::cut()
{
    KIV_NOT_BUILT_YET();
}

void Document::paste(short, short, short*)
{
    KIV_NOT_BUILT_YET();
}

bool Document::canPaste()
{
    KIV_NOT_BUILT_YET();
}

void Document::findOverlaps()
{
    KIV_NOT_BUILT_YET();
}

void Document::changeBreakMark(double, bool, bool)
{
    KIV_NOT_BUILT_YET();
}

void Document::addPiece(boost::shared_ptr<Piece>)
{
    KIV_NOT_BUILT_YET();
}

t_Gradation* Document::getPieceGradingNest(CDbPieceObject const*) const
{
    KIV_NOT_BUILT_YET();
}

QList<QDomDocument> Document::toSVG(SvgOptions const&, short) const
{
    KIV_NOT_BUILT_YET();
}

QList<QDomDocument> Document::toSVG(SvgOptions const&, PlotterInfo const&, PlotDeviceWidget const*) const
{
    KIV_NOT_BUILT_YET();
}

void Document::commandStackIndexChanged(int)
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
