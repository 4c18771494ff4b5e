#pragma once

// The snapshot pattern of the commands that change placed groups in place: before a
// group changes, it is cloned and trades contents with its clone, so the group stays
// chained in its layer and the clone, in no layer, holds the state from before. The
// live groups and their clones sit at the same index of two lists, which applyChange
// hands to the base as (after, before); undo and redo then trade the contents back
// and forth and no group ever changes identity. The command owns its clones.
//
// A change may still be refused, or throw, once its groups are photographed. Each
// change therefore photographs inside a Prises_De_Vue and keeps them only once it
// went ahead: otherwise every group photographed meanwhile trades back with its clone,
// the clone goes with what the change made, and the layer's measures come back, so a
// refused command changes nothing and deleting it frees nothing that the document or
// an older step names.

#include "Laybook/base/FailureText.h"
#include "Laybook/commands/MarkerUndoRedoCommand.h"
#include "Laybook/marker/groups/GrPolysObject.h"

#include <QVector>

#include <boost/weak_ptr.hpp>

#include <memory>

namespace KivSystem {

class CDbLayerTissuObject;
class CDbMarkerDrawing;

class CSnapshotCommand : public CMarkerUndoRedoCommand
{
public:
    explicit CSnapshotCommand(boost::shared_ptr<Document> const& document) : Doc(document) {}
    ~CSnapshotCommand() override
    {
        qDeleteAll(Clones);
        Clones.clear();
    }

    boost::shared_ptr<Document> document() const override { return Doc.lock(); }
    std::pair<QList<CDbMarkerObject*>, QList<CDbMarkerObject*>> applyChange() override
    {
        return {Groupes_Modifies, Clones};
    }

    QList<CDbMarkerObject*> Clones;
    QList<CDbMarkerObject*> Groupes_Modifies;

protected:
    // The photographs a change takes while it lives, given back when it ends without
    // Garder: a refusal (a false return) or an exception. Made once the command's
    // fabric and layer are known, whose measures it notes.
    class Prises_De_Vue
    {
    public:
        explicit Prises_De_Vue(CSnapshotCommand& command);
        // Gives back unless kept; never throws.
        ~Prises_De_Vue();
        Prises_De_Vue(Prises_De_Vue const&) = delete;
        Prises_De_Vue& operator=(Prises_De_Vue const&) = delete;

        // Keeps the photographs when the change went ahead; answers it.
        bool Garder(bool wentAhead);

    private:
        CSnapshotCommand& Commande;
        int Photos_Avant;
        int Groupes_Avant;
        // The command's layer record when it had one, and its measures then.
        CDbLayerTissuObject* Record = nullptr;
        double Aire_Placee = 0.0;
        double Longueur_Occupee = 0.0;
        double Longueur_Stand_By = 0.0;
        bool Gardees = false;
    };

    // The current fabric and layer become the command's; the first selected group of
    // that layer, or null when there is none or no current layer. AssertionError once
    // the document or its content is gone.
    CDbGrPolysObject* Premier_Groupe_Selectionne(boost::shared_ptr<Document>& document, CDbMarkerDrawing*& drawing);

    // The clone is listed before anything else can fail, so it is never lost; a
    // refused exchange leaves the group as it was and lists nothing of it.
    void Photographier(CDbGrPolysObject* group, bool keepCutInfo, bool listGroup = true)
    {
        KIV_ASSERT(group != nullptr);
        std::unique_ptr<CDbMarkerObject> clone(group->clone(keepCutInfo));
        KIV_ASSERT(qobject_cast<CDbGrPolysObject*>(clone.get()) != nullptr);
        // Nothing allocates once the contents are traded.
        Photos.reserve(Photos.size() + 1);
        Clones.reserve(Clones.size() + 1);
        Groupes_Modifies.reserve(Groupes_Modifies.size() + 1);
        short err = 0;
        group->exchangeInfos(clone.get(), &err);
        if (err != 0)
            KIV_FAIL("Unexpected error.");
        Photos.append({group, clone.get()});
        Clones.append(clone.release());
        if (listGroup)
            Groupes_Modifies.append(group);
    }

    boost::weak_ptr<Document> Doc;

private:
    // Each photographed group with its clone, in the order taken.
    struct Photo
    {
        CDbGrPolysObject* Groupe;
        CDbMarkerObject* Clone;
    };
    QVector<Photo> Photos;
};

} // namespace KivSystem
