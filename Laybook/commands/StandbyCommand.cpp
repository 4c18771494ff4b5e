#include "Laybook/commands/StandbyCommand.h"

#include "Laybook/editing/MarkerSelection.h"
#include "Laybook/editing/Stand_By.h"
#include "Laybook/marker/document/Document.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/text/TextObject.h"

#include <memory>
#include <utility>
#include <vector>

namespace KivSystem {

CStandbyCommand::CStandbyCommand(boost::shared_ptr<Document> document) : CSnapshotCommand(document)
{
    setText(tr("Standby"));
}

bool CStandbyCommand::Standby()
{
    boost::shared_ptr<Document> doc;
    CDbMarkerDrawing* drawing = nullptr;
    CDbGrPolysObject* group = Premier_Groupe_Selectionne(doc, drawing);
    if (group == nullptr)
        return false;
    short err = 0;
    Prises_De_Vue prises(*this);
    // Each group is listed with its clone, so the two lists keep one length.
    while (group != nullptr) {
        Photographier(group, false);
        group = Tissu->GrPolys_Selectionne_Suivant_Layer(Layer, &err);
        if (err != 0)
            return false;
    }
    // The layer's selected texts go with the groups: each is noted as it stands, and
    // undo and redo trade it with its note as a group trades with its clone.
    std::vector<std::pair<CDbTextObject*, std::unique_ptr<CDbMarkerObject>>> textes;
    for (CDbTextObject* text : Textes_Du_Layer(Layer_Tissu_Valide(*Tissu, Layer))) {
        if (text->Get_Selection())
            textes.emplace_back(text, std::unique_ptr<CDbMarkerObject>(text->clone(true)));
    }
    Deplacer_La_Selections_Du_Ou_Dans_Stand_By(drawing, Layer, &err);
    if (err != 0 || Tissu->GrPolys_Selectionne_Layer(Layer) == nullptr) {
        for (auto& text : textes) {
            short ignored = 0;
            text.first->exchangeInfos(text.second.get(), &ignored);
        }
        return false;
    }
    doc->findOverlaps();
    doc->emitModified();
    for (auto& text : textes) {
        Groupes_Modifies.append(text.first);
        Clones.append(text.second.release());
    }
    return prises.Garder(true);
}

} // namespace KivSystem
