#include "Laybook/commands/SetCutViewCommand.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/editing/MarkerSelection.h"
#include "Laybook/editing/Sequencement.h"
#include "Laybook/marker/document/Document.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/objects/PoinconsLibres.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"

#include <QCoreApplication>

namespace KivSystem {

namespace {

[[noreturn]] void Refuser_Vue_Coupe()
{
    KIV_THROW(FatalError(QCoreApplication::translate("KivSystem::CSetCutViewCommand", "Unexpected error in Cut View.")));
}

void Verifier_Vue_Coupe(short err)
{
    if (err != 0)
        Refuser_Vue_Coupe();
}

// Every placed polygon of the drawing, cut-down parts included, with its group, and
// every layer's free punches, in one fixed order.
template <typename Polygon, typename Punches>
void Parcourir_Vue_Coupe(CDbMarkerDrawing* drawing, Polygon const& polygon, Punches const& punches)
{
    for (short f = 0; f < drawing->Get_Nb_Tissus(); ++f) {
        CDbTissusObject* const fabric = drawing->Avoir_Tissu(f);
        for (short l = 1; fabric != nullptr && l <= Nombre_Layers_Tissu(*fabric); ++l) {
            CDbLayerTissuObject& record = Layer_Tissu_Valide(*fabric, l);
            punches(record.Poincons_Libres);
            for (CDbGrPolysObject* g = record.Groupes_Places; g != nullptr; g = g->Suivant) {
                for (CDbPolygone* p = g->Premier_Poly; p != nullptr; p = p->Poly_Suivant) {
                    for (CDbPolygone* part = p; part != nullptr; part = part->Poly_Cut_Down)
                        polygon(g, part);
                }
            }
        }
    }
}

void Relever_Vue(CDbMarkerDrawing* drawing, CSetCutViewCommand::Releve_Vue* releve)
{
    *releve = CSetCutViewCommand::Releve_Vue();
    releve->Lu = true;
    releve->Utilisee = drawing->Cut_View_Utilisee;
    Parcourir_Vue_Coupe(
        drawing,
        [releve](CDbGrPolysObject* g, CDbPolygone* p) { releve->Rangs[g].push_back(p->Cut_Info.Rang_Cut); },
        [releve](CDbGestPoinconsLibres* punches) { releve->Poincons.push_back(CPunchesRecord::Relever(punches)); });
}

// A reading is given back only to the marker it was read on, the same groups holding
// as many polygons on the same layers: the steps above the switch are undone and
// those below it stand as they were redone.
bool Releve_Du_Dessin(CDbMarkerDrawing* drawing, CSetCutViewCommand::Releve_Vue const& releve)
{
    if (!releve.Lu)
        return false;
    std::unordered_map<CDbGrPolysObject const*, std::size_t> polygons;
    std::size_t layers = 0;
    Parcourir_Vue_Coupe(
        drawing, [&polygons](CDbGrPolysObject* g, CDbPolygone*) { ++polygons[g]; },
        [&layers](CDbGestPoinconsLibres*) { ++layers; });
    if (polygons.size() != releve.Rangs.size() || layers != releve.Poincons.size())
        return false;
    for (auto const& counted : polygons) {
        auto const read = releve.Rangs.find(counted.first);
        if (read == releve.Rangs.end() || read->second.size() != counted.second)
            return false;
    }
    return true;
}

void Rendre_Vue(CDbMarkerDrawing* drawing, CSetCutViewCommand::Releve_Vue const& releve)
{
    std::unordered_map<CDbGrPolysObject const*, std::size_t> next;
    auto punches = releve.Poincons.begin();
    Parcourir_Vue_Coupe(
        drawing,
        [&](CDbGrPolysObject* g, CDbPolygone* p) { p->Cut_Info.Rang_Cut = releve.Rangs.at(g).at(next[g]++); },
        [&punches](CDbGestPoinconsLibres* held) { (punches++)->Restaurer(held); });
    drawing->Cut_View_Utilisee = releve.Utilisee;
}

} // namespace

CSetCutViewCommand::CSetCutViewCommand(boost::shared_ptr<Document> document, bool cutView)
    : Doc(document), Cut_View(cutView)
{
    setText(tr("CutView"));
}

void CSetCutViewCommand::redo()
{
    runGuarded([this] {
        boost::shared_ptr<Document> const doc = document();
        CDbMarkerDrawing* const drawing = doc != nullptr ? doc->drawing().get() : nullptr;
        if (Cut_View && drawing != nullptr && !drawing->Mode_Cut_View && Releve_Du_Dessin(drawing, Fin_Visite)) {
            // Entering again would rank every group anew and open a history without the
            // clicks: the visit comes back as it was left.
            setCutView(false);
            Rendre_Vue(drawing, Fin_Visite);
            return;
        }
        if (Cut_View && !Avant_Vue.Lu && drawing != nullptr)
            Relever_Vue(drawing, &Avant_Vue);
        setCutView(Cut_View);
    });
    CMarkerUndoRedoCommand::redo();
}

void CSetCutViewCommand::undo()
{
    runGuarded([this] {
        boost::shared_ptr<Document> const doc = document();
        CDbMarkerDrawing* const drawing = doc != nullptr ? doc->drawing().get() : nullptr;
        if (Cut_View) {
            Fin_Visite = Releve_Vue();
            if (drawing != nullptr && !drawing->Mode_Cut_View)
                Relever_Vue(drawing, &Fin_Visite);
        }
        setCutView(!Cut_View);
        if (Cut_View && drawing != nullptr && Releve_Du_Dessin(drawing, Avant_Vue))
            Rendre_Vue(drawing, Avant_Vue);
    });
    CMarkerUndoRedoCommand::undo();
}

void CSetCutViewCommand::setCutView(bool cutView)
{
    short const mode = CDbMarkerShareGlobales::Retourne_Mode_Decoupe_Cutter_Courant();
    boost::shared_ptr<Document> const doc = document();
    if (doc == nullptr)
        return;
    doc->purgeSelection(false, false);
    CDbMarkerDrawing* const drawing = doc->drawing().get();
    if (drawing == nullptr)
        return;
    // The steps of the cut view's own history name groups of the cutting lists, which
    // either switch frees: that history goes first. The switches themselves run from
    // the marker's stack, or are being pushed on the cut view's, so none is deleted
    // while it runs.
    if (drawing->Undo_Stack_Cut_View)
        drawing->Undo_Stack_Cut_View->clear();
    drawing->Cut_View_Utilisee = true;
    drawing->Mode_Cut_View = cutView;
    short err = 0;
    if (!cutView) {
        Remettre_Les_Groupes_Courants_Dans_Les_Tissus(drawing, &err);
        Verifier_Vue_Coupe(err);
        emit changed(false);
        return;
    }
    drawing->Set_Doc_Section_Active(1, &err);
    Verifier_Vue_Coupe(err);
    for (short f = 0; f < drawing->Get_Nb_Tissus(); ++f) {
        CDbTissusObject* const fabric = drawing->Avoir_Tissu(f);
        short const layers = drawing->Nombre_De_Layers_Du_Document(&err);
        Verifier_Vue_Coupe(err);
        if (fabric == nullptr || layers != Nombre_Layers_Tissu(*fabric))
            Refuser_Vue_Coupe();
        for (short i = 1; i <= layers; ++i) {
            Annuler_Selection_Layer(drawing, fabric, i, false);
            Annuler_Selection_CD(drawing, fabric, i, &err);
            Verifier_Vue_Coupe(err);
            Sequencement_Par_Defaut_Dans_Layer_Place_Tissu(1, fabric, i, mode, false, &err);
            Verifier_Vue_Coupe(err);
            CDbLayerTissuObject& record = Layer_Tissu_Valide(*fabric, i);
            record.Groupes_Courants = record.Groupes_Cut_View;
        }
    }
    CDbGestPoinconsLibres::Supprimer_Poincons_Invalides(drawing);
    emit changed(true);
}

} // namespace KivSystem
