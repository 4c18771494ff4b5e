#pragma once

// Applies a shrinkage scale to the selected groups of a layer, or to a whole fabric
// with all its layers, as one undo step. Each polygon is scaled about its own centre,
// its notches converted again, and the group's fusion, slaves, blocking numbers and
// area brought up to date. A result that is no longer a polygon refuses the whole
// scale: every polygon it would reach is tried on a copy first, so a refused scale
// changes nothing, takes nothing out and keeps the undo stack.
//
// Folded groups and split parts of pieces are taken out before scaling; that cannot
// be undone, so the undo stack is emptied there. A scale that takes a linked-block
// master's slave piece out empties the stack before it changes anything and is no
// step: the push drops it (an obsolete command). Every group to be scaled is then
// snapshotted (cloned, contents exchanged) with its own layer: undo and later redos
// exchange those pairs and put the fabric's scale record back, without scaling again.
// A scale that still fails, or throws, once its groups are snapshotted gives them
// and the record back before it answers. The command owns the clones.

#include "Laybook/commands/SnapshotCommand.h"
#include "Laybook/marker/settings/ScaleObject.h"

#include <QPair>
#include <QPointer>
#include <QVector>

namespace KivSystem {

class CDbMarkerDrawing;
class CDbTissusObject;

class CScaleCommand : public CSnapshotCommand
{
    Q_OBJECT

public:
    // Undo text "Scale". A null scale stands for no scale. selection: the selected
    // groups of the layer, else the whole fabric.
    CScaleCommand(boost::shared_ptr<Document> document, CDbTissusObject* fabric, short layer,
                  CDbScaleObject* scale, bool selection);
    ~CScaleCommand() override;

    // The first redo, run by the push, records nothing more; later ones exchange the
    // pairs again and set the new scale record.
    void redo() override;
    // Exchanges the pairs back and, for a fabric scale, puts the old record back.
    void undo() override;

    // Runs the selection or the fabric scale, then, when it went ahead, measures the
    // command's layer (no redo does for an obsolete scale), then the overlap search
    // and the modified signal. Whatever is thrown is shown and answers false.
    bool doScale();
    // Scales what is selected on the layer (the first argument is kept for the
    // callers' sake and not read). FatalError "Unexpected error: Cannot scale." when the split
    // parts cannot be taken out, "Scale Error" when the folded groups cannot.
    bool scaleSelection(CDbScaleObject& unused, CDbTissusObject* fabric, short layer);
    // Every layer of the fabric; the fabric's previous record goes to the old scale.
    // FatalError "Scale Error" on any error, 3054 a layer count that is not the
    // document's.
    bool scaleTissus(CDbScaleObject& scale, CDbTissusObject* fabric, short layer);
    // The run of groups from the given one: the selected groups in a row, or the whole
    // chain. False when a polygon was refused (the group's fusion, slaves, blocking and
    // area are still brought up to date) or on an error code.
    static bool Scale_Groupe(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer,
                             CDbScaleObject const& scale, bool selectionOnly, CDbGrPolysObject* first, short* error);

    bool Selection = false;
    CDbScaleObject Nouveau_Scale;
    CDbScaleObject Ancien_Scale;

signals:
    void changed();

private:
    struct Paire
    {
        // Null once freed: a slave lying on the master's own layer leaves with its
        // groups during the scale of the master.
        QPointer<CDbGrPolysObject> Groupe;
        // Owned: the group's state before the scale, or after it while undone.
        CDbGrPolysObject* Copie = nullptr;
        short Layer = 0;
    };

    // A linked-block master among the groups to scale takes its slave piece out with
    // its placed groups, and a new slave is made from the scaled master: no undo can
    // give the slave back, and older steps may hold what leaves. Then the undo stack
    // is emptied before anything changes and the command made obsolete, so that the
    // push adds no step.
    void Sans_Retour_Si_Un_Esclave_Sort(CDbMarkerDrawing* drawing, QList<CDbMarkerObject*> const& groups);
    // The document's overlap search passes by the layers the document does not use,
    // but every redo's exchange checks the layer of each group it gives back, marked
    // like any moved group: the scale checks its layers the same way, or a redo would
    // mark overlaps the scale left unmarked.
    void Verifier_Chevauchements();
    // Clones the run about to be scaled.
    void Photographier_Run(CDbMarkerDrawing* drawing, short layer, CDbGrPolysObject* first, bool selectionOnly);
    // Gives back what the scale took since its first photograph, whether it was
    // refused, failed or threw: each group its state from before (the clones are
    // freed) and the fabric its scale record. What left before the photographs (the
    // folded groups, the split parts, a master's slave) cannot come back.
    void Rendre_Tout(Document& document);
    void Echanger_Paires(bool backwards);

    QVector<Paire> Paires;
    // Every layer's occupied and stand-by lengths before a scale of the fabric.
    QVector<QPair<double, double>> Longueurs_Avant;
    bool Tissu_Mis_A_L_Echelle = false;
    bool Premier_Redo = true;
};

} // namespace KivSystem
