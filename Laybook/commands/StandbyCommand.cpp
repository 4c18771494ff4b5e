#include "Laybook/commands/StandbyCommand.h"

#include "Laybook/editing/Stand_By.h"
#include "Laybook/marker/document/Document.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/TissusObject.h"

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
    Deplacer_La_Selections_Du_Ou_Dans_Stand_By(drawing, Layer, &err);
    if (err != 0 || Tissu->GrPolys_Selectionne_Layer(Layer) == nullptr)
        return false;
    doc->findOverlaps();
    doc->emitModified();
    return prises.Garder(true);
}

} // namespace KivSystem
