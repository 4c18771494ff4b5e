/*
 * Turns pairing on or off for the polygons of a layer's first selected group and takes the placed
 * mates that a pairing makes needless out of the layer. The first redo makes the change through
 * pairAndUnpair. Later undos and redos replay it: the mates move through Rendre_Jumeaux or
 * Reprendre_Jumeaux, then the base runs, then the layer's placed area is written back. Applique
 * tells which side is shown, and so who owns the mates.
 */
#include "Laybook/commands/PairAndUnPairCommand.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/IndexTypes.h"
#include "Laybook/editing/MarkerSelection.h"
#include "Laybook/editing/Pieces_Coupees.h"
#include "Laybook/editing/Stand_By.h"
#include "Laybook/marker/document/Document.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GroupeUtility.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/objects/Polygone_Groupes.h"
#include "Laybook/marker/objects/Polygone_Voisinage.h"
#include "Laybook/marker/pieces/PieceObject.h"

#include <algorithm>

namespace KivSystem {

namespace {

// One polygon, not the chain that follows it: +1 gives it back to the quantities
// still to place, -1 counts it as placed.
void Compter_Poly_Paire(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer, CDbPolygone* polygon,
                        short delta, short* err)
{
    CDbPieceObject::Modifier_Poly_Dans_La_Table_Data(drawing, polygon, layer, fabric, delta, err);
    if (*err == 0)
        drawing->Modifier_Poly_Dans_La_Table_Affichage(layer, polygon, fabric, err);
}

// The mate of the polygon, alone in its group among the layer's groups; null when
// there is none.
CDbGrPolysObject* Groupe_Du_Jumeau(CDbTissusObject* fabric, short layer, CDbPolygone* polygon, CDbPolygone** mate,
                                   short* err)
{
    CDbGrPolysObject* group = nullptr;
    bool tied = false;
    short reason = 0;
    *mate = nullptr;
    bool const alone = Jumeau_Deja_Place(polygon, fabric->Get_Liste_Groupes_A_Placer(t_1_Based(layer)), mate, &group,
                                         &tied, &reason, err);
    // A tie counts as no mate. The mate is cleared along with the null group, so no caller gets a
    // mate without its group from this path.
    if (*err != 0 || !alone || tied) {
        *mate = nullptr;
        return nullptr;
    }
    return group;
}

} // namespace

// Nothing changes until the first redo. Layer counts from 1, so layer 1 is Layers->at(0). The
// document is held weakly: the command does not keep it alive, and each use locks it first.
CPairAndUnPairCommand::CPairAndUnPairCommand(boost::shared_ptr<Document> document, CDbTissusObject* fabric,
                                             short layer)
    : Doc(document)
{
    Tissu = fabric;
    Layer = layer;
}

CPairAndUnPairCommand::~CPairAndUnPairCommand()
{
    // The copy never stands in the layer; the mates stand out of it while the change
    // is shown.
    qDeleteAll(Anciens);
    if (Applique)
        qDeleteAll(Jumeaux);
    Anciens.clear();
    Changes.clear();
    Jumeaux.clear();
    Avant.clear();
    Apres.clear();
}

std::pair<QList<CDbMarkerObject*>, QList<CDbMarkerObject*>> CPairAndUnPairCommand::applyChange()
{
    // The lists match by position, Changes[0] with Anciens[0]; pairAndUnpair fills both with one
    // entry or leaves both empty.
    return {Changes, Anciens};
}

void CPairAndUnPairCommand::redo()
{
    if (!Fait) {
        // Set before the work, so a change that was refused or stopped halfway is not attempted
        // again by a later redo.
        Fait = true;
        runGuarded([this] { pairAndUnpair(); });
        Applique = true;
        CMarkerUndoRedoCommand::redo();
        return;
    }
    if (!document() || Tissu == nullptr || Tissu->Layers == nullptr || Applique)
        return;
    // The mates leave before the base measures the layer.
    runGuarded([this] { Reprendre_Jumeaux(); });
    Applique = true;
    CMarkerUndoRedoCommand::redo();
    // A refused change leaves Changes empty and Aire_Apres at 0.0; without this test that zero
    // would replace the layer's placed area.
    if (!Changes.isEmpty())
        Tissu->Layers->at(Layer - 1)->Aire_Placee = Aire_Apres;
}

void CPairAndUnPairCommand::undo()
{
    if (!document() || Tissu == nullptr || Tissu->Layers == nullptr || !Applique)
        return;
    // The mates go back before the base runs, as they left before it in redo, so the base works on
    // a layer that already holds them.
    runGuarded([this] { Rendre_Jumeaux(); });
    Applique = false;
    CMarkerUndoRedoCommand::undo();
    if (!Changes.isEmpty())
        Tissu->Layers->at(Layer - 1)->Aire_Placee = Aire_Avant;
}

void CPairAndUnPairCommand::Rendre_Jumeaux()
{
    CDbMarkerDrawing* const drawing = document()->drawing().get();
    for (CDbGrPolysObject* mate : Jumeaux) {
        short err = 0;
        // Delta -1 counts the mate as placed, the reverse of the +1 in Reprendre_Jumeaux. err is
        // fresh for each mate, so a failed insertion skips the count of that mate alone.
        DbGroupeUtility::Inserer_GrPolys_Dans_Un_Layer_Du_Tissu(Tissu, Layer, mate, &err);
        if (err == 0 && mate->Premier_Poly != nullptr)
            Modifier_Poly_Dans_Les_Tables(mate->Premier_Poly, drawing, Layer, Tissu, -1, &err);
    }
}

void CPairAndUnPairCommand::Reprendre_Jumeaux()
{
    CDbMarkerDrawing* const drawing = document()->drawing().get();
    for (CDbGrPolysObject* mate : Jumeaux) {
        // The pop gets the address of a local, so whatever it writes there changes neither mate
        // nor the list that undo reads.
        CDbGrPolysObject* out = mate;
        Tissu->Pop_Groupe_From_Layer(Layer, &out);
        short err = 0;
        if (mate->Premier_Poly != nullptr)
            Modifier_Poly_Dans_Les_Tables(mate->Premier_Poly, drawing, Layer, Tissu, 1, &err);
    }
    Oublier_Objets_Des_Selections(QList<CDbMarkerObject*>(Jumeaux.cbegin(), Jumeaux.cend()));
}

void CPairAndUnPairCommand::pairAndUnpair()
{
    boost::shared_ptr<Document> const doc = document();
    // With three layers, Layer 3 reads at(2), while 0 and 4 are turned away. The returns from here
    // through the check below leave the lists empty and the undo text unset.
    if (!doc || doc->drawing() == nullptr || Tissu == nullptr || Tissu->Layers == nullptr || Layer < 1
        || Layer > Tissu->Layers->size())
        return;
    CDbMarkerDrawing* const drawing = doc->drawing().get();
    CDbLayerTissuObject* const record = Tissu->Layers->at(Layer - 1);
    CDbGrPolysObject* const group = Tissu->GrPolys_Selectionne_Layer(Layer);
    if (group == nullptr)
        return;
    short const section = group->getWorkSection();
    short err = 0;
    drawing->Set_Doc_Section_Active(section, &err);
    if (err != 0)
        return;
    bool const refused = Est_Invalide_Pair_Unpair(Tissu, group, Layer, &err);
    if (refused || err != 0)
        return;

    Aire_Avant = record->Aire_Placee;
    auto* copy = qobject_cast<CDbGrPolysObject*>(group->clone(false));
    KIV_ASSERT(copy != nullptr);
    // The group object keeps its place in the layer and goes on with the cloned content, while its
    // former content moves into the copy.
    group->exchangeInfos(copy, &err);
    Anciens.append(copy);
    // From here on the group is recorded whatever happens, so that undo and redo
    // exchange the two contents as a pair.
    Changes.append(group);
    if (err != 0) {
        // Changes is filled by now, so redo will write Aire_Apres and this exit has to set it too.
        Aire_Apres = record->Aire_Placee;
        return;
    }
    // Read before the loop flips the flags. The text follows the first polygon, while the loop
    // decides for each polygon by its own flag.
    bool const doubled = group->Premier_Poly != nullptr && group->Premier_Poly->Paire;
    setText(doubled ? tr("Unpair") : tr("Pair"));

    // The exits from here on pass through this, errors included, so redo restores the area reached
    // at the stop. The placed area is read last, after the recalculation.
    auto finish = [&] {
        Tissu->Recalculer_Aire_GrPolys_Place(Layer, group);
        short rectErr = 0;
        group->Eval_Rect(&rectErr);
        Aire_Apres = record->Aire_Placee;
    };
    for (CDbPolygone* p = group->Premier_Poly; p != nullptr; p = p->Poly_Suivant) {
        bool const cutDownSize = Tissu->Poly_De_Grandeur_CutDown(p, &err);
        if (err != 0)
            return finish();
        if (cutDownSize)
            continue;
        if (p->Paire) {
            Unpair_Poly(drawing, Tissu, Layer, p, true, &err);
            if (err != 0)
                return finish();
        } else {
            bool const hybrid = p->Est_Polygone_Hybride(&err);
            if (err != 0)
                return finish();
            CDbPieceObject* const piece = Tissu->Trouve_Piece_Selon_Index(p->Index_Piece, &err);
            if (err != 0)
                return finish();
            if (!hybrid && piece != nullptr && !piece->Get_KIV_Piece_Simple()) {
                // Counted back while the flag is unset and counted out below once it is set, so
                // the tables meet the polygon first in its old state, then in its new one. With
                // one mate the deltas are +1 for the polygon, +1 for the mate, -1 for the polygon.
                Compter_Poly_Paire(drawing, Tissu, Layer, p, 1, &err);
                if (err != 0)
                    return finish();
                CDbPolygone* mate = nullptr;
                CDbPolygone* twinMate = nullptr;
                CDbGrPolysObject* const mateGroup = Groupe_Du_Jumeau(Tissu, Layer, p, &mate, &err);
                if (err != 0)
                    return finish();
                if (mateGroup != nullptr) {
                    CDbGrPolysObject* out = mateGroup;
                    Tissu->Pop_Groupe_From_Layer(Layer, &out);
                    Jumeaux.append(mateGroup);
                    Oublier_Objets_Des_Selections({mateGroup});
                }
                CDbGrPolysObject* twinGroup = nullptr;
                if (p->Poly_Cut_Down != nullptr) {
                    twinGroup = Groupe_Du_Jumeau(Tissu, Layer, p->Poly_Cut_Down, &twinMate, &err);
                    if (err != 0)
                        return finish();
                    // A group found through both polygons must be counted back and taken off the
                    // area once.
                    if (twinGroup == mateGroup)
                        twinGroup = nullptr;
                }
                // The first group has already left the layer, so the twin's alone is popped here.
                // The area stops at zero: 5.0 placed less a mate of 8.0 gives 0.0.
                for (auto const& found : {std::make_pair(mate, mateGroup), std::make_pair(twinMate, twinGroup)}) {
                    if (found.first == nullptr || found.second == nullptr)
                        continue;
                    Compter_Poly_Paire(drawing, Tissu, Layer, found.first, 1, &err);
                    if (err != 0)
                        return finish();
                    // The mate may stand in the other section than the group it joins.
                    if (found.second->getWorkSection() == 1)
                        record->Aire_Placee = std::max(0.0, record->Aire_Placee - found.second->Aire);
                    if (found.second == twinGroup) {
                        CDbGrPolysObject* out = twinGroup;
                        Tissu->Pop_Groupe_From_Layer(Layer, &out);
                        Jumeaux.append(twinGroup);
                        Oublier_Objets_Des_Selections({twinGroup});
                    }
                }
                p->Paire = true;
                if (p->Poly_Cut_Down != nullptr)
                    p->Poly_Cut_Down->Paire = true;
                Compter_Poly_Paire(drawing, Tissu, Layer, p, -1, &err);
                if (err != 0)
                    return finish();
            }
        }
        // Polygons left unpaired as hybrid or of a simple piece get here too; those of a cut-down
        // size do not.
        p->Eval_ID_Poly(drawing, Tissu, group->Selection_CD, &err);
        if (err != 0)
            return finish();
    }
    finish();
}

} // namespace KivSystem
