/*
 * Turns one click in the cut view into an undoable exchange of cut ranks. changeSequence does the
 * list work at once and pairs each affected document group in Avant with a clone in Apres that
 * carries the rank to come. No document rank changes until redo swaps the ranks pair by pair, so
 * changeSequence has to run before the command is pushed.
 */
#include "Laybook/commands/SequenceCommand.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/MarkerErrorCodes.h"
#include "Laybook/marker/document/Document.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GroupeUtility.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/objects/Polygone.h"

namespace KivSystem {

namespace {

// Works index by index, so both lists must be filled in step. Swapping is its own inverse: a
// second call restores the first state.
void swapRangCut(QList<CDbMarkerObject*>& a, QList<CDbMarkerObject*>& b)
{
    KIV_ASSERT(a.size() == b.size());
    for (int i = 0; i < a.size(); ++i) {
        auto* first = dynamic_cast<CDbGrPolysObject*>(a.at(i));
        auto* second = dynamic_cast<CDbGrPolysObject*>(b.at(i));
        if (first == nullptr || second == nullptr)
            continue;
        short const rank = first->Get_Rang_Cut_Poly();
        first->Set_Rang_Cut_Poly(second->Get_Rang_Cut_Poly());
        second->Set_Rang_Cut_Poly(rank);
    }
}

// A fusion polygon carries its rank into the fusing group among the placed ones.
bool Synchroniser_Rang_Fusion(CDbGrPolysObject* group, CDbTissusObject* fabric, short layer)
{
    CDbPolygone* const first = group->Premier_Poly;
    // An empty group, or one whose first polygon is no fusion, has nothing to carry over and
    // counts as success.
    if (first == nullptr || !first->Est_Poly_Fusion())
        return true;
    short err = 0;
    first->Synchroniser_Cut_Info_Poly_Rang_Cut_Dans_GrPolys_Places(fabric->Get_Liste_Groupes_A_Placer(layer), &err);
    return err == 0;
}

} // namespace

CSequenceCommand::CSequenceCommand(boost::shared_ptr<Document> document, CDbTissusObject* fabric, short layer)
    : Doc(document)
{
    Tissu = fabric;
    Layer = layer;
    setText(tr("Sequence"));
}

CSequenceCommand::~CSequenceCommand()
{
    // Only ranks change hands, never pointers, so Apres holds the clones whether the command is
    // done or undone. The groups in Avant are the document's and are not deleted here.
    for (CDbMarkerObject* clone : Apres)
        delete clone;
    Apres.clear();
}

void CSequenceCommand::redo()
{
    runGuarded([this] {
        swapRangCut(Avant, Apres);
        if (boost::shared_ptr<Document> const doc = document())
            doc->emitModified();
    });
}

void CSequenceCommand::undo()
{
    // The clones hold the former ranks after a redo, so the same swap brings them back.
    redo();
}

void CSequenceCommand::Selectionner_Le_GrPolys_Du_Cut_View(CDbMarkerDrawing*, CDbTissusObject* fabric, short layer,
                                                          CDbGrPolysObject* group, short* error)
{
    KIV_ASSERT(error != nullptr && group != nullptr);
    *error = 0;
    group->Set_Selection(true);
    if (fabric == nullptr) {
        *error = kErreurPasDeTissu;
        return;
    }
    CDbLayerTissuObject& record = Layer_Tissu_Valide(*fabric, layer);
    // The pop gets the address of a local copy, which leaves group intact for the insertion below.
    CDbGrPolysObject* moved = group;
    Pop_GrPolys_From_liste(&moved, &record.Groupes_Cut_View);
    DbGroupeUtility::Inserer_GrPolys_Dans_Un_Layer_A_Decouper_Du_Tissu(fabric, layer, group, error);
    if (*error == 0)
        record.Groupes_Courants = group;
}

bool CSequenceCommand::changeSequence(CDbGrPolysObject* group)
{
    if (group == nullptr || Tissu == nullptr)
        return false;
    CDbLayerTissuObject& record = Layer_Tissu_Valide(*Tissu, Layer);
    // Read before the selection below, which makes the clicked group the new head. Without a
    // current list the rank counts as 0, so the click gives rank 1.
    short const headRank = record.Groupes_Courants != nullptr ? record.Groupes_Courants->Get_Rang_Cut_Poly() : short(0);
    short err = 0;
    boost::shared_ptr<Document> const doc = document();
    Selectionner_Le_GrPolys_Du_Cut_View(doc != nullptr ? doc->drawing().get() : nullptr, Tissu, Layer, group, &err);
    if (err != 0)
        return false;
    CDbGrPolysObject* const clicked = record.Groupes_Courants;
    short const clickedRank = clicked->Get_Rang_Cut_Poly();
    short const next = static_cast<short>(headRank + 1);
    // With the head at 3 and the clicked group at 7, next is 4: the holder of 4 is paired with a
    // clone ranked 7, the clicked group with one ranked 4. When no group holds next, only the
    // clicked group's pair is recorded.
    if (CDbGrPolysObject* const holder = Tissu->Retourner_GrPolys_Par_Rang_Cut_donne(Layer, next)) {
        auto* clone = static_cast<CDbGrPolysObject*>(holder->clone(true));
        clone->Set_Rang_Cut_Poly(clickedRank);
        Apres.append(clone);
        Avant.append(holder);
        if (!Synchroniser_Rang_Fusion(holder, Tissu, Layer))
            return false;
    }
    auto* clone = static_cast<CDbGrPolysObject*>(clicked->clone(true));
    clone->Set_Rang_Cut_Poly(next);
    Apres.append(clone);
    Avant.append(clicked);
    return Synchroniser_Rang_Fusion(clicked, Tissu, Layer);
}

} // namespace KivSystem
