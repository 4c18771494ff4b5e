#include "Laybook/commands/SnapshotCommand.h"

#include "Laybook/editing/MarkerSelection.h"
#include "Laybook/marker/document/Document.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/TissusObject.h"

namespace KivSystem {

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
