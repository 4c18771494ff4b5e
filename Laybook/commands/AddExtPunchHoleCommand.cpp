/*
 * Undoable adding or removing of free punch holes on one fabric layer. The first redo hands
 * Changement a way to record the layer's punches together with the edit itself; once Fait is set,
 * undo restores Avant and redo restores Apres. testPunchHole answers for a given point without
 * changing the layer.
 */
#include "Laybook/commands/AddExtPunchHoleCommand.h"

#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/objects/PoinconsLibres.h"

namespace KivSystem {

CAddPunchHoleCommand::CAddPunchHoleCommand(boost::shared_ptr<Document> document, CDbTissusObject* fabric, short layer,
                                           CDbMarkPointObject const& point, bool add)
    : Doc(document), Point(point), Ajout(add)
{
    Tissu = fabric;
    Layer = layer;
    setText(tr("Add External Punch Hole"));
}

// Finds the punches again through the fabric and layer number on each call, so the command stores
// no pointer to them. Null when there is no fabric.
CDbGestPoinconsLibres* CAddPunchHoleCommand::Poincons() const
{
    if (Tissu == nullptr)
        return nullptr;
    return Layer_Tissu_Valide(*Tissu, Layer).Poincons_Libres;
}

void CAddPunchHoleCommand::redo()
{
    runGuarded([this] {
        if (Changement.Fait)
            Changement.Apres.Restaurer(Poincons());
        else
            Changement.Premier([this] { return CPunchesRecord::Relever(Poincons()); }, [this] { AddPunchHole(Ajout); });
    });
    CMarkerUndoRedoCommand::redo();
}

void CAddPunchHoleCommand::undo()
{
    runGuarded([this] {
        if (Changement.Fait)
            Changement.Avant.Restaurer(Poincons());
    });
    CMarkerUndoRedoCommand::undo();
}

void CAddPunchHoleCommand::AddPunchHole(bool add)
{
    CDbGestPoinconsLibres* const punches = Poincons();
    if (punches == nullptr)
        return;
    if (!add) {
        punches->Supprimer_Poincons_Clics(Point);
        return;
    }
    CDbPoinconsLibres const punch(Point);
    // A punch the layer does not accept is dropped without a message.
    if (punches->Est_Poincon_Valide(punch))
        punches->Ajouter_Poincon(punch);
}

bool CAddPunchHoleCommand::testPunchHole(CDbMarkPointObject const& point, bool add)
{
    CDbGestPoinconsLibres* const punches = Poincons();
    if (punches == nullptr)
        return false;
    if (add)
        return punches->Est_Poincon_Valide(CDbPoinconsLibres(point));
    // Punch numbers start at 1, which t_1_Based enforces. The point only has to lie in one punch's
    // enclosing rectangle.
    for (int i = 1; i <= punches->Get_Nb_Poincons(); ++i) {
        if (punches->Avoir_Poincon(t_1_Based(i)).Calculer_Rectangle_Englobant(false).Inclut_Point(point))
            return true;
    }
    return false;
}

} // namespace KivSystem
