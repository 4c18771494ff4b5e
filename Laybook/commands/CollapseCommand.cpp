#include "Laybook/commands/CollapseCommand.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/document/Document.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/placement/Compaction_Filet.h"
#include "Laybook/placement/Compaction_Pilotes.h"
#include "Laybook/placement/StCollapse.h"

#include <QCoreApplication>

#include <functional>

namespace KivSystem {

namespace {

QString Refus_Compaction(char const* context)
{
    return QCoreApplication::translate(context, "Unexpected error during Expand/Compact.");
}

// The compaction in place of the chain it is handed.
typedef std::function<void(CDbGrPolysObject* groups, bool selection, short* err)> t_Compaction;

// Steps shared by the two commands once the command's fabric and layer are known:
// the view checks, the selection, every group recorded, then the compaction under the
// net of every compaction (placement/Compaction_Filet.h). A compaction that would end
// with two pieces crossing that did not cross before it is refused with a warning:
// the net gives the layer back, the drawing's active section comes back here and the
// caller's photographs are given back.
bool Compacter_Layer_Enregistre(CSnapshotCommand& command, CDbMarkerDrawing* drawing, char const* context,
                                t_Compaction const& compaction,
                                std::function<void(CDbGrPolysObject*)> const& record)
{
    CDbTissusObject* const fabric = command.Tissu;
    short const layer = command.Layer;
    KIV_ASSERT(fabric != nullptr);
    CDbGrPolysObject* const groups = fabric->Get_Liste_Groupes_A_Placer(layer);
    if (drawing->Mode_Cut_View || drawing->getLinkDoc() != nullptr || drawing->Pattern_Refresh != nullptr
        || groups == nullptr)
        return false;
    CDbGrPolysObject* const selected = fabric->GrPolys_Selectionne_Layer(layer);
    bool const selection = selected != nullptr;
    if (selection && selected->getWorkSection() != 1)
        return false;
    short const section = drawing->Get_Doc_Section_Active();
    short err = 0;
    drawing->Set_Doc_Section_Active(1, &err);
    if (err != 0)
        KIV_THROW(FatalError(Refus_Compaction(context)));
    for (CDbGrPolysObject* g : Gather_Placement_Original(drawing, fabric, groups))
        record(g);
    bool const done = Compacter_Layer_Sous_Filet(
        drawing, fabric, layer,
        [&](CDbGrPolysObject* chain, short* code) { compaction(chain, selection, code); }, &err);
    if (err != 0)
        KIV_THROW(FatalError(Refus_Compaction(context)));
    if (!done) {
        drawing->Set_Doc_Section_Active(section, &err);
        Avertir_Compaction_Refusee(context);
    }
    return done;
}

// The document's drawing, its current fabric and mono-layer layer become the
// command's; false outside mono-layer mode.
bool Preparer_Compaction(CSnapshotCommand& command, CDbMarkerDrawing*& drawing, char const* context)
{
    boost::shared_ptr<Document> const document = command.document();
    KIV_ASSERT(document != nullptr);
    drawing = document->drawing().get();
    KIV_ASSERT(drawing != nullptr);
    command.Tissu = drawing->Avoir_Tissu_Courant();
    short err = 0;
    short layer = 0;
    bool const mono = drawing->Document_Est_En_Mode_Mono_Layer(&err, &layer);
    if (err != 0)
        KIV_THROW(FatalError(Refus_Compaction(context)));
    command.Layer = layer;
    return mono && command.Tissu != nullptr;
}

} // namespace

CCollapseCommand::CCollapseCommand(boost::shared_ptr<Document> document) : CSnapshotCommand(document)
{
    setText(tr("Collapse"));
}

bool CCollapseCommand::Collapse(e_Collapse_Direction direction)
{
    CDbMarkerDrawing* drawing = nullptr;
    if (!Preparer_Compaction(*this, drawing, "KivSystem::CCollapseCommand"))
        return false;
    if (direction == e_Collapse_X)
        return CollapseX();
    if (direction == e_Collapse_Y)
        return CollapseY();
    return false;
}

bool CCollapseCommand::CollapseX()
{
    return Collapse_Selon(1);
}

bool CCollapseCommand::CollapseY()
{
    return Collapse_Selon(3);
}

bool CCollapseCommand::Collapse_Selon(short method)
{
    boost::shared_ptr<Document> const document = this->document();
    KIV_ASSERT(document != nullptr && document->drawing() != nullptr);
    CDbMarkerDrawing* const drawing = document->drawing().get();
    if (Tissu == nullptr)
        return false;
    short const layer = Layer;
    Prises_De_Vue prises(*this);
    return prises.Garder(Compacter_Layer_Enregistre(
        *this, drawing, "KivSystem::CCollapseCommand",
        [&](CDbGrPolysObject* groups, bool selection, short* err) {
            Appliquer_Accordeon_Sur_Placement(drawing, Tissu, layer, groups, selection, method, true, err);
        },
        [this](CDbGrPolysObject* g) { Photographier(g, false); }));
}

CExpandCollapseCommand::CExpandCollapseCommand(boost::shared_ptr<Document> document) : CSnapshotCommand(document)
{
    setText(tr("Expand"));
}

bool CExpandCollapseCommand::ExpandCollapse()
{
    CDbMarkerDrawing* drawing = nullptr;
    if (!Preparer_Compaction(*this, drawing, "QCoreApplication"))
        return false;
    short const layer = Layer;
    Prises_De_Vue prises(*this);
    return prises.Garder(Compacter_Layer_Enregistre(
        *this, drawing, "QCoreApplication",
        [&](CDbGrPolysObject* groups, bool selection, short* err) {
            DbStCollapse::Expand_And_Collapse_Par_Meilleure_Methode(drawing, Tissu, layer, groups, selection, 0, err);
        },
        [this](CDbGrPolysObject* g) { Photographier(g, false); }));
}

} // namespace KivSystem
