/*
 * Finds the group a snapshot command starts from and rolls its photographs back when a change does
 * not go through. Premier_Groupe_Selectionne fills the command's fabric and layer, so it must run
 * before a Prises_De_Vue is built, whose constructor looks the layer record up through them. The
 * guard remembers how long the command's lists were, and its destructor undoes what was added past
 * those marks unless Garder received true.
 */
#include "Laybook/commands/SnapshotCommand.h"

#include "Laybook/editing/MarkerSelection.h"
#include "Laybook/marker/document/Document.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/TissusObject.h"

namespace KivSystem {

// The list sizes act as marks, so photographs from an earlier change of the same command survive a
// roll-back: with 2 already taken, only those from index 2 on are traded back.
CSnapshotCommand::Prises_De_Vue::Prises_De_Vue(CSnapshotCommand& command)
    : Commande(command), Photos_Avant(command.Photos.size()), Groupes_Avant(command.Groupes_Modifies.size())
{
    short err = 0;
    if (command.Tissu != nullptr)
        Record = Layer_Tissu_Ou_Erreur(*command.Tissu, command.Layer, &err);
    if (Record != nullptr) {
        Aire_Placee = Record->Aire_Placee;
        Longueur_Occupee = Record->Longueur_Occupee;
        Longueur_Stand_By = Record->Longueur_Stand_By;
    }
}

CSnapshotCommand::Prises_De_Vue::~Prises_De_Vue()
{
    if (Gardees)
        return;
    // Last taken, first given back: a group photographed twice ends with the
    // contents it had before the first.
    QVector<Photo>& photos = Commande.Photos;
    for (int i = photos.size() - 1; i >= Photos_Avant; --i) {
        Photo const photo = photos.at(i);
        short err = 0;
        photo.Groupe->exchangeInfos(photo.Clone, &err);
        // Unlisted before it is deleted, because the command's destructor deletes every clone
        // still in Clones and would free this one twice.
        Commande.Clones.removeOne(photo.Clone);
        delete photo.Clone;
    }
    photos.resize(Photos_Avant);
    while (Commande.Groupes_Modifies.size() > Groupes_Avant)
        Commande.Groupes_Modifies.removeLast();
    if (Record != nullptr) {
        Record->Aire_Placee = Aire_Placee;
        Record->Longueur_Occupee = Longueur_Occupee;
        Record->Longueur_Stand_By = Longueur_Stand_By;
    }
}

bool CSnapshotCommand::Prises_De_Vue::Garder(bool wentAhead)
{
    Gardees = wentAhead;
    return wentAhead;
}

CDbGrPolysObject* CSnapshotCommand::Premier_Groupe_Selectionne(boost::shared_ptr<Document>& document,
                                                               CDbMarkerDrawing*& drawing)
{
    document = this->document();
    KIV_ASSERT(document != nullptr);
    drawing = document->drawing().get();
    KIV_ASSERT(drawing != nullptr);
    short err = 0;
    getCurrentTissusAndLayer(drawing, Tissu, Layer, &err);
    if (err != 0 || Tissu == nullptr)
        return nullptr;
    return Tissu->GrPolys_Selectionne_Layer(Layer);
}

} // namespace KivSystem
