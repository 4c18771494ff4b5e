#include "Laybook/marker/document/Document.h"

#include "KivCore/app/KivApplication.h"
#include "KivCore/core/Exceptions.h"
#include "KivCore/core/Logger.h"
#include "KivCore/core/SaveFile.h"
#include "KivCore/view/DocumentView.h"
#include "KivCore/windows/MainWindow.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/editing/Blocs_Lies.h"
#include "Laybook/editing/PrivateScrap.h"
#include "Laybook/editing/Stand_By.h"
#include "Laybook/exchange/Piece.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/objects/MarkerObject.h"
#include "KivCore/geometry/Rectangle.h"
#include "Laybook/editing/MarkerSelection.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/file/MarkerDirectReader.h"
#include "Laybook/marker/file/MarkerDirectWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QUndoGroup>
#include <QUndoStack>
#include <QVariant>

#include <algorithm>
#include <exception>
#include <memory>
#include <vector>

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
    // Made by load only: created documents count nothing.
    QMetaObject::Connection Autosave_Connection;
    // The file the document was loaded from, as named and with its links followed, and
    // what it holds as far as this document knows: what was read, then what each save
    // over it wrote. Only a save to that file is checked against it; created documents
    // have none.
    QString Fichier_Lu;
    QString Fichier_Lu_Reel;
    ContentStamp Contenu_Lu;

    // Whether a save to the path goes to the file the document was loaded from, named
    // the same way or through a link.
    bool Sauve_Sur_Fichier_Lu(QString const& path) const
    {
        if (Contenu_Lu.isNull())
            return false;
        QFileInfo const target(path);
        if (QDir::cleanPath(target.absoluteFilePath()) == Fichier_Lu)
            return true;
        QString const real = target.canonicalFilePath();
        return !real.isEmpty() && real == Fichier_Lu_Reel;
    }
};

namespace {

// Releases the legacy codec's relay baton at once: strings read or written after
// this use a freshly reset temporary codec.
void Reinitialiser_Codec_Compat()
{
    KivApplication::instance()->beginCompatSession();
}

// Only a missing path is reported to the user; a file the reader refuses is logged
// by the reader, and headless programs rely on nothing else appearing.
bool Fichier_Present(QString const& path)
{
    if (QFileInfo(path).exists())
        return true;
    KivApplication::instance()->displayWarning(
        QCoreApplication::translate("KivSystem::Document", "No such file or directory."), QString(), nullptr);
    return false;
}

void Journaliser(char const* what, QString const& detail) noexcept
{
    try {
        DefaultLogger(2) << QStringLiteral("Marker document: %1: %2").arg(QString::fromLatin1(what), detail);
    } catch (...) {
    }
}

// A folder an autosave can go to now.
bool Dossier_Autosave_Utilisable(QString const& folder)
{
    if (folder.isEmpty())
        return false;
    QFileInfo const info(folder);
    return info.exists() && info.isDir() && info.isReadable() && info.isWritable();
}

} // namespace

bool Document::msCheckOverlaps = true;

Document::Document() : d(new DocumentPrivate)
{
}

Document::~Document()
{
    try {
        if (d->Autosave_Connection)
            disconnect(d->Autosave_Connection);
    } catch (std::exception const& e) {
        Journaliser("destruction", QString::fromLocal8Bit(e.what()));
    } catch (...) {
        Journaliser("destruction", QStringLiteral("unknown exception"));
    }
    // Whatever document filled the scrap: its groups may come from this content.
    try {
        Private_Scrap_Data::instance().Vider_Private_Scrap();
    } catch (std::exception const& e) {
        Journaliser("destruction", QString::fromLocal8Bit(e.what()));
    } catch (...) {
        Journaliser("destruction", QStringLiteral("unknown exception"));
    }
}

boost::shared_ptr<Document> Document::create(bool withContent)
{
    boost::shared_ptr<Document> document(new Document);
    if (withContent) {
        document->d->Drawing.reset(new CDbMarkerDrawing);
        document->d->Selection->Contenu_Document = document->d->Drawing.get();
    }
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


boost::shared_ptr<Document> Document::load(QString const& path, QString const& password, QString* refusal,
                                           std::function<void()> const& ecoute)
{
    auto refuse = [refusal](QString const& reason) {
        if (refusal != nullptr)
            *refusal = reason;
        else
            Journaliser("load", reason);
    };
    try {
        Reinitialiser_Codec_Compat();
        if (!Fichier_Present(path))
            return boost::shared_ptr<Document>();
        boost::shared_ptr<Document> document = create(false);
        document->d->Reader->Refus = refusal;
        document->d->Reader->Ecoute = ecoute;
        document->d->Drawing.reset(document->d->Reader->readDiskFile(path, password, &document->d->Contenu_Lu));
        document->d->Selection->Contenu_Document = document->d->Drawing.get();
        document->d->Reader->Refus = nullptr;
        document->d->Reader->Ecoute = nullptr;
        if (!document->d->Drawing)
            return boost::shared_ptr<Document>();
        QFileInfo const read(path);
        document->d->Fichier_Lu = QDir::cleanPath(read.absoluteFilePath());
        document->d->Fichier_Lu_Reel = read.canonicalFilePath();
        document->d->Autosave_Connection
            = connect(document->d->Drawing->undoStack(), &QUndoStack::indexChanged, document.get(),
                      &Document::commandStackIndexChanged);
        return document;
    } catch (std::exception const& e) {
        refuse(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        refuse(QStringLiteral("unknown exception"));
    }
    return boost::shared_ptr<Document>();
}

CDbMarkerDrawing* Document::buildDrawing(QString const& path)
{
    try {
        Reinitialiser_Codec_Compat();
        if (!Fichier_Present(path))
            return nullptr;
        boost::shared_ptr<Document> temporary = create(false);
        return temporary->d->Reader->readDiskFile(path, QString());
    } catch (std::exception const& e) {
        Journaliser("buildDrawing", QString::fromLocal8Bit(e.what()));
    } catch (...) {
        Journaliser("buildDrawing", QStringLiteral("unknown exception"));
    }
    return nullptr;
}

bool Document::save(QString const& path, int version, QString* failure) const
{
    auto fail = [failure](QString const& why, bool logged) {
        if (failure != nullptr)
            *failure = why;
        else if (logged)
            Journaliser("save", why);
        return false;
    };
    // The writer knows these versions only; any other is refused, unlogged, before a
    // file is touched.
    if (version != 0 && version != 5000 && version != 4800)
        return fail(QStringLiteral("version %1 is not one the writer knows").arg(version), false);
    if (!d->Drawing)
        return fail(QStringLiteral("the document has no content"), false);
    try {
        Reinitialiser_Codec_Compat();
        CMarkerDirectWriter writer(d->Drawing.get());
        QString const password = property("write_password").toString();
        // Another program may have saved the file since it was read: only the file
        // that was read is replaced. A save elsewhere checks nothing and leaves what
        // the document knows of its file alone.
        ContentStamp* const read = d->Sauve_Sur_Fichier_Lu(path) ? &d->Contenu_Lu : nullptr;
        return writer.writeDiskFile(path, static_cast<short>(version), password, failure, read);
    } catch (std::exception const& e) {
        return fail(QString::fromLocal8Bit(e.what()), true);
    } catch (...) {
        return fail(QStringLiteral("unknown exception"), true);
    }
}

std::pair<QString, int> Document::autoSave()
{
    QSettings settings;
    return std::make_pair(settings.value(QStringLiteral("autosave_path")).toString(),
                          settings.value(QStringLiteral("autosave_interval"), 25).toInt());
}

void Document::setAutoSave(QString const& folder, int interval)
{
    QString const usable = Dossier_Autosave_Utilisable(folder) ? folder : QString();
    for (DocumentPtr const& document : KivApplication::instance()->documents()) {
        if (document)
            document->d->Countdown = std::min(document->d->Countdown, interval);
    }
    QSettings settings;
    settings.setValue(QStringLiteral("autosave_path"), usable.isEmpty() ? QVariant() : QVariant(usable));
    settings.setValue(QStringLiteral("autosave_interval"), interval);
}

void Document::resetDrawing(CDbMarkerDrawing* drawing)
{
    boost::shared_ptr<CDbMarkerDrawing> replacement(drawing);
    MainWindow* const window = KivApplication::instance()->mainWindow();
    QUndoGroup* const group = window != nullptr ? window->undoGroup() : nullptr;
    if (group != nullptr && d->Drawing && d->Drawing->undoStack() != nullptr)
        group->removeStack(d->Drawing->undoStack());
    d->Drawing.swap(replacement);
    d->Selection->Contenu_Document = d->Drawing.get();
    if (group != nullptr && d->Drawing && d->Drawing->undoStack() != nullptr)
        group->addStack(d->Drawing->undoStack());
}

QString Document::filePath() const
{
    return d->Drawing ? d->Drawing->getFilePath() : QString();
}

void Document::setFilePath(QString const& path)
{
    if (d->Drawing)
        d->Drawing->setFilePath(path);
}

QString Document::name() const
{
    return d->Drawing ? d->Drawing->name() : QString();
}

short Document::version() const
{
    return d->Drawing ? d->Drawing->getVersionDocument() : short(0);
}

short Document::createVersion() const
{
    return d->Drawing ? d->Drawing->getVersionCreateur() : short(0);
}

QUndoStack* Document::undoStack() const
{
    return d->Drawing ? d->Drawing->undoStack() : nullptr;
}

double Document::getRightValue()
{
    if (!d->Drawing)
        return 0.0;
    short err = 0;
    short layer = 0;
    if (!d->Drawing->Document_Est_En_Mode_Mono_Layer(&err, &layer))
        return 0.0;
    CDbTissusObject* const fabric = d->Drawing->Avoir_Tissu_Courant();
    return fabric != nullptr ? fabric->Get_Longueur_Occupee_Layer(layer) : 0.0;
}

boost::shared_ptr<Piece> Document::createPiece(QString const& name)
{
    return Piece::create(*this, name, false);
}

bool Document::hasSelection() const
{
    return !d->Selection->isEmpty();
}

boost::shared_ptr<Selection> Document::selection() const
{
    return d->Selection;
}

Rectangle Document::selectionBound() const
{
    return d->Selection->boundingRect();
}

boost::shared_ptr<Selection> Document::pick(Point2D const& point, double tolerance, MarkerFilter const& filter) const
{
    d->Selection->pick(*this, filter, point, tolerance);
    return d->Selection;
}

boost::shared_ptr<Selection> Document::pick(QPolygonF const& polygon, MarkerFilter const& filter) const
{
    d->Selection->pick(*this, filter, polygon);
    return d->Selection;
}

bool Document::purgeSelection(bool a, bool b) const
{
    return d->Selection->purgeSelection(*this, a, b);
}

void Document::clear(DocumentView const* view, bool a, bool b)
{
    if (view == nullptr || !d->Drawing)
        return;
    CDbMarkerDrawing* const drawing = d->Drawing.get();
    if (drawing->Mode_Cut_View || drawing->getLinkDoc() != nullptr || drawing->Vue_Outils != nullptr)
        return;
    CDbTissusObject* const fabric = drawing->Avoir_Tissu_Courant();
    if (fabric == nullptr)
        return;
    short err = 0;
    short layer = 0;
    bool const single = drawing->Document_Est_En_Mode_Mono_Layer(&err, &layer);
    QList<CDbMarkerObject*> picked;
    d->Selection->pickedPiece(picked);
    if (picked.isEmpty())
        return;
    // The selection keeps its picks while the current layer changes. Without a current
    // layer nothing is removed; otherwise only the picks that layer holds are: another
    // layer's group, listed by the step without leaving its layer, would be freed by
    // both, and taking it off this layer would change this layer's measures.
    if (!single || err != 0) {
        FatalError const refusal(appText("Invalid layer."));
        showEditFailure(&refusal);
        return;
    }
    QList<CDbMarkerObject*> elsewhere;
    if (!takenOffLayer(picked, fabric, layer, elsewhere))
        return;
    for (CDbMarkerObject* object : elsewhere)
        picked.removeAll(object);
    if (picked.isEmpty())
        return;
    if (fabric->Est_Tissu_Hybride()) {
        short code = 0;
        bool groups = false;
        bool texts = false;
        short section = 0;
        Limite_Gauche_Bas_Selection(fabric, layer, &code, &groups, &texts, &section);
        ViewFilter const* const filter = view->filter();
        if (filter != nullptr && section > 0 && filter->isVisible(static_cast<unsigned int>(section))) {
            // The clones keep the state before the move; they are ours until the
            // command holds them.
            std::vector<std::unique_ptr<CDbMarkerObject>> clones;
            QList<CDbMarkerObject*> before;
            for (CDbMarkerObject* object : picked) {
                clones.emplace_back(object->clone(true));
                before.append(clones.back().get());
            }
            code = 0;
            Deplacer_La_Selections_Du_Ou_Dans_Stand_By(drawing, layer, &code);
            if (code != 0)
                return;
            pushReplaceCmdUndo(picked, before, fabric, layer, tr("clear"));
            for (std::unique_ptr<CDbMarkerObject>& clone : clones)
                clone.release();
        }
        if (!a || b)
            emit modified(true);
        else
            emit openStandby();
        return;
    }
    // Taking a linked block's master off takes its slave piece out with the slave's
    // groups, and the slave's fabric when that empties it. Older steps may name them
    // and no step can give them back: the history goes before anything changes, and
    // the removal is final.
    bool const forGood = DbCommun::Un_Maitre_Sortirait_Son_Esclave(drawing, picked);
    if (forGood) {
        if (QUndoStack* const stack = undoStack())
            stack->clear();
    }
    // A block record may name the master's own fabric: its slave piece then leaves this
    // layer with its groups while the master is taken off, and a pick among them is
    // gone before its turn.
    QList<QPointer<CDbMarkerObject>> const held(picked.cbegin(), picked.cend());
    for (QPointer<CDbMarkerObject> const& object : held) {
        if (object)
            removePiece(object, fabric, layer);
    }
    picked.clear();
    for (QPointer<CDbMarkerObject> const& object : held) {
        if (object)
            picked.append(object);
    }
    if (forGood) {
        dropRemoved(picked, fabric, layer);
        // No step is pushed whose redo would measure the layer they left.
        if (layer >= 1 && layer <= Nombre_Layers_Tissu(*fabric)) {
            err = 0;
            fabric->Recalculer_Longueur_Du_Layer(layer, &err);
        }
        emitModified();
    } else {
        // A picked guide line stays while the lines are locked or hidden. Listed, the
        // step's undo would put it in a second time, and the step dropped applied would
        // free a line the layer holds.
        QList<CDbMarkerObject*> removed;
        if (takenOffLayer(picked, fabric, layer, removed) && !removed.isEmpty())
            pushRemoveCmdUndo(removed, fabric, layer, tr("Remove"));
    }
    purgeSelection(false, false);
    if (DocumentScene* const scene = view->scene())
        scene->emitSelectionChanged();
}

void Document::commandStackIndexChanged(int index)
{
    try {
        QUndoStack* const stack = undoStack();
        // An undo, or a redo below the top, is no new change.
        if (stack == nullptr || index != stack->count())
            return;
        if (--d->Countdown > 0)
            return;
        std::pair<QString, int> const settings = autoSave();
        if (Dossier_Autosave_Utilisable(settings.first)) {
            emit autoSaveRequested(settings.first);
            d->Countdown = settings.second;
        }
    } catch (std::exception const& e) {
        Journaliser("autosave", QString::fromLocal8Bit(e.what()));
    } catch (...) {
        Journaliser("autosave", QStringLiteral("unknown exception"));
    }
}

} // namespace KivSystem
