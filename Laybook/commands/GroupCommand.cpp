/*
 * Joins the selected groups of the current layer into the first of them, or splits each selected
 * group into one group per polygon, and can reverse both. treatGroup or treatUnGroup must run
 * before the first redo, as they set the fabric, the layer and the groups to treat. Group and
 * UnGroup photograph the groups into Etats, then relink the same polygon objects without copying
 * them; Restaurer rebuilds the old chains, texts and values from those photographs. Group objects
 * taken out of the layer are kept for the next undo or redo, and Applique tells the destructor
 * which of them the command owns at that moment.
 */
#include "Laybook/commands/GroupCommand.h"

#include "KivCore/app/KivApplication.h"
#include "KivCore/core/Exceptions.h"
#include "Laybook/editing/Blocs_Lies.h"
#include "Laybook/editing/Chevauchement.h"
#include "Laybook/editing/MarkerSelection.h"
#include "Laybook/editing/Pieces_Coupees.h"
#include "Laybook/marker/document/Document.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GroupeUtility.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/text/TextObject.h"
#include "Laybook/marker/text/TextObjectIter.h"

#include <QCoreApplication>

#include <algorithm>

namespace KivSystem {

namespace {

// Copies the pointers into a vector, so callers can take texts out of the list while they loop
// over the result. A null list gives an empty vector.
QVector<CDbTextObject*> Groupage_Textes(t_Liste_VoidPtr* list)
{
    QVector<CDbTextObject*> texts;
    if (list == nullptr)
        return texts;
    CDbTexObjectVoidPtrIter iter(*list);
    CDbTextObject* text = nullptr;
    while (iter.Suivant(&text)) {
        if (text != nullptr)
            texts.append(text);
        text = nullptr;
    }
    return texts;
}

// The list comes by reference, so one created here is stored straight into the group's or layer's
// own field.
void Groupage_Ajouter_Texte(t_Liste_VoidPtr*& list, CDbTextObject* text)
{
    if (list == nullptr)
        list = Nouvelle_Liste_De_N_Textes(0);
    Mk_Ajouter_Texte_A_Liste_De_Texte(list, text, false);
}

// A fused group counts as blocked, and so does one whose blocking kind is 1 with an index above 0;
// kind 1 with index 0 does not.
bool Groupage_Bloque(CDbGrPolysObject const* group)
{
    if (group->Contours_Fusion != nullptr)
        return true;
    short kind = 0;
    short relation = 0;
    short index = 0;
    group->Get_Index_Et_Relation_Type_Blocking(&kind, &relation, &index);
    return kind == 1 && index > 0;
}

void Groupage_Selectionner(Document const& doc, CDbGrPolysObject* group)
{
    auto* selection = dynamic_cast<CMarkerSelection*>(doc.selection().get());
    if (selection != nullptr)
        selection->insertSelectedObject(group);
}

} // namespace

CGroupCommand::CGroupCommand(boost::shared_ptr<Document> document, bool group) : Doc(document), Grouper(group)
{
    setText(group ? tr("Group") : tr("UnGroup"));
}

CGroupCommand::~CGroupCommand()
{
    // Groups out of the layer are the command's; their polygons belong to the group
    // that carries them in the layer.
    QList<CDbGrPolysObject*> owned;
    // Only two of the four states leave groups outside the layer: a grouping that is applied holds
    // the absorbed ones, an ungrouping that is undone holds the ones it made. In the other two the
    // layer has them all and nothing is deleted.
    if (Grouper && Applique)
        owned = Groupes_Absorbes;
    if (!Grouper && !Applique) {
        for (auto const& table : Tables_Polys)
            for (auto const& entry : table)
                if (entry.second != nullptr)
                    owned.append(entry.second);
    }
    for (CDbGrPolysObject* group : owned) {
        // The link is cut first so that deleting the group cannot reach polygons that are still in
        // use.
        group->Premier_Poly = nullptr;
        delete group;
    }
    Groupes_Absorbes.clear();
    Tables_Polys.clear();
}

// This always throws, and callers count on it: the code after a failed test goes on to use the
// pointer that was tested.
void CGroupCommand::Refuser() const
{
    KIV_THROW(FatalError(Grouper
                             ? QCoreApplication::translate("KivSystem::CGroupCommand",
                                                           "Unexpected error: Cannot group the objects.")
                             : QCoreApplication::translate("KivSystem::CGroupCommand",
                                                           "Unexpected error: Cannot ungroup the objects.")));
}

void CGroupCommand::redo()
{
    // Applique turns true only when the run reports success, so an undo after a failed run has
    // nothing to restore.
    if (runGuarded([this] { GroupAndUnGroup(Grouper); }))
        Applique = true;
    CMarkerUndoRedoCommand::redo();
}

void CGroupCommand::undo()
{
    runGuarded([this] {
        if (!Applique)
            return;
        Applique = false;
        if (Grouper) {
            Restaurer(Etats, Textes_Layer, true);
        } else {
            // The split groups leave the layer before Restaurer joins the chains again; otherwise
            // a polygon would be carried by two groups of the layer at once.
            for (auto const& table : Tables_Polys)
                for (auto const& entry : table) {
                    // Pop takes the address of a pointer, so it gets a local copy and the table
                    // keeps its entry for the next redo.
                    CDbGrPolysObject* group = entry.second;
                    Tissu->Pop_Groupe_From_Layer(Layer, &group);
                }
            Restaurer(Etats, Textes_Layer, false);
        }
    });
    CMarkerUndoRedoCommand::undo();
}

short CGroupCommand::GroupAndUnGroup(bool group)
{
    return group ? Group() : UnGroup();
}

// Missing objects and errors throw, while a document that is not in single-layer mode is an
// ordinary refusal answered with 3050. Layer is set only when the answer is 0.
short CGroupCommand::Prendre_Tissu_Et_Layer()
{
    boost::shared_ptr<Document> const doc = document();
    if (doc == nullptr || doc->drawing() == nullptr)
        Refuser();
    CDbMarkerDrawing* const drawing = doc->drawing().get();
    Tissu = drawing->Avoir_Tissu_Courant();
    if (Tissu == nullptr)
        Refuser();
    short err = 0;
    short layer = 0;
    bool const single = drawing->Document_Est_En_Mode_Mono_Layer(&err, &layer);
    if (err != 0)
        Refuser();
    if (!single)
        return 3050;
    Layer = layer;
    return 0;
}

short CGroupCommand::treatGroup()
{
    if (short const code = Prendre_Tissu_Et_Layer(); code != 0)
        return code;
    short err = 0;
    CDbGrPolysObject* const first = Tissu->GrPolys_Selectionne_Layer(Layer);
    if (first == nullptr)
        return 3021;
    CDbTextObject* text = nullptr;
    bool onlyOne = false;
    bool const textSelected = Un_Texte_Selectionne_Dans_Layer(Tissu, Layer, &text, &onlyOne);
    // The walk stops at the first group that is not selected, so it relies on the selected groups
    // standing together at the head of the layer.
    for (CDbGrPolysObject* g = first; g != nullptr && g->Get_Selection(); g = g->Suivant) {
        // With a text selected, the last selected group is not tested for blocking. One fused
        // group plus a text therefore passes, since the text joins the group and no pieces are
        // merged.
        bool const last = g->Suivant == nullptr || !g->Suivant->Get_Selection();
        if (textSelected && last)
            break;
        if (Groupage_Bloque(g)) {
            KivApplication::instance()->displayWarning(tr("Selection is already blocked. "), QString());
            // Answers 0 with Groupes_A_Traiter still empty, so 0 alone does not mean there is
            // something to group.
            return 0;
        }
    }
    bool const second = first->Suivant != nullptr && first->Suivant->Get_Selection();
    // The check for split pieces is skipped only for a text with a single group, where no second
    // group is absorbed.
    if (!textSelected || second) {
        bool const invalid = Invalide_Split(Tissu, Layer, &err);
        if (err != 0)
            Refuser();
        if (invalid) {
            KivApplication::instance()->displayWarning(tr("Split parts of pieces, must be selected."), QString());
            return textSelected ? 3999 : 0;
        }
    }
    Groupes_A_Traiter.append(first);
    // Tables_Polys runs parallel to Groupes_A_Traiter: entry 0 lists the groups that the first one
    // will absorb, each with its first polygon.
    Tables_Polys.append(QVector<QPair<CDbPolygone*, CDbGrPolysObject*>>());
    // A group lies in one section, as its first polygon says: a selection that holds
    // groups of both (an undo gives a group back with the selection it had) groups
    // those of the first one's section only, so the placed area, which counts the
    // fabric's groups, stays true.
    short const section = first->Premier_Poly != nullptr ? first->getWorkSection() : short(0);
    for (CDbGrPolysObject* g = first->Suivant; g != nullptr && g->Get_Selection(); g = g->Suivant) {
        short const own = g->Premier_Poly != nullptr ? g->getWorkSection() : short(0);
        // For selected groups in sections 1, 1 and 2, the table receives only the second; the
        // third stays as it is. A group without polygons counts as section 0.
        if (own == section)
            Tables_Polys.last().append({g->Premier_Poly, g});
    }
    return 0;
}

short CGroupCommand::treatUnGroup()
{
    if (short const code = Prendre_Tissu_Et_Layer(); code != 0)
        return code;
    QList<CDbGrPolysObject*> selected;
    // One fused group refuses the whole selection, and because Groupes_A_Traiter is filled only
    // after the loop, nothing is left half prepared.
    for (CDbGrPolysObject* g = Tissu->Premier_GrPolys_Layer(Layer); g != nullptr && g->Get_Selection(); g = g->Suivant) {
        // Ungrouping would destroy the fusion, and a linked block's slave piece, for
        // good: no undo could bring them back.
        if (g->Contours_Fusion != nullptr)
            return 4315;
        selected.append(g);
    }
    Groupes_A_Traiter = selected;
    return 0;
}

// Keeps pointers to the polygons and texts in their order, not copies, so the photograph is good
// only while those objects live. It must be taken before the chain is relinked.
CGroupCommand::Etat_Groupe CGroupCommand::Photographier(CDbGrPolysObject* group) const
{
    Etat_Groupe state;
    state.Groupe = group;
    for (CDbPolygone* p = group->Premier_Poly; p != nullptr; p = p->Poly_Suivant) {
        state.Polys.append(p);
        // The second mark is false when the polygon has no Poly_Cut_Down; Restaurer computes it
        // the same way before comparing.
        state.Marques.append({p->Marque_Invalide, p->Poly_Cut_Down != nullptr && p->Poly_Cut_Down->Marque_Invalide});
    }
    state.Textes = Groupage_Textes(group->Textes);
    state.Aire = group->Aire;
    state.Plie = group->Plie;
    state.Invalide = group->Invalide;
    state.Selection = group->Get_Selection();
    state.Rect_Englobant = group->Rect_Englobant;
    state.Rect_Polys = group->Rect_Polys;
    return state;
}

void CGroupCommand::Restaurer(QVector<Etat_Groupe> const& states, QVector<CDbTextObject*> const& layerTexts,
                              bool grouping)
{
    boost::shared_ptr<Document> const doc = document();
    KIV_ASSERT(doc != nullptr && Tissu != nullptr);
    CDbMarkerDrawing* const drawing = doc->drawing().get();
    // Layers are numbered from 1 but stored from 0, so layer 1 is at index 0.
    CDbLayerTissuObject* const record = Tissu->Layers->at(Layer - 1);
    // Every text the run moved goes back where it was found.
    QVector<CDbTextObject*> recorded = layerTexts;
    for (Etat_Groupe const& state : states)
        recorded += state.Textes;
    // All recorded groups are emptied of texts before any is filled again. A text may sit in
    // another group than the one it came from, and adding it back first would leave it in two
    // lists.
    for (Etat_Groupe const& state : states)
        for (CDbTextObject* text : Groupage_Textes(state.Groupe->Textes))
            CDbTextObject::Extraire_Texte_De_Liste_Textes(text, state.Groupe->Textes);
    // Layer texts that no photograph names were not moved by the run and stay where they are.
    for (CDbTextObject* text : Groupage_Textes(record->Textes))
        if (recorded.contains(text))
            CDbTextObject::Extraire_Texte_De_Liste_Textes(text, record->Textes);
    for (Etat_Groupe const& state : states)
        for (CDbTextObject* text : state.Textes)
            Groupage_Ajouter_Texte(state.Groupe->Textes, text);
    for (CDbTextObject* text : layerTexts)
        Groupage_Ajouter_Texte(record->Textes, text);

    short err = 0;
    for (Etat_Groupe const& state : states) {
        CDbGrPolysObject* const g = state.Groupe;
        g->Premier_Poly = state.Polys.isEmpty() ? nullptr : state.Polys.first();
        // Rebuilds the chain from the recorded order and ends it at the last recorded polygon.
        // After joining 1 with 2 and 3, the carrier runs 1, 2, 3; its photograph holds only 1, so
        // the link from 1 becomes null.
        for (int i = 0; i < state.Polys.size(); ++i) {
            CDbPolygone* const p = state.Polys.at(i);
            p->Poly_Suivant = i + 1 < state.Polys.size() ? state.Polys.at(i + 1) : nullptr;
            bool const cutMark = p->Poly_Cut_Down != nullptr && p->Poly_Cut_Down->Marque_Invalide;
            // The polygon is evaluated again only when one of its two marks differs from the
            // photograph, as happens after a join with an invalid group.
            if (p->Marque_Invalide != state.Marques.at(i).first || cutMark != state.Marques.at(i).second) {
                p->Marque_Invalide = state.Marques.at(i).first;
                if (p->Poly_Cut_Down != nullptr)
                    p->Poly_Cut_Down->Marque_Invalide = state.Marques.at(i).second;
                p->Eval_ID_Poly(drawing, Tissu, g->Selection_CD, &err);
                if (err != 0)
                    Refuser();
            }
        }
        g->Aire = state.Aire;
        g->Plie = state.Plie;
        g->Invalide = state.Invalide;
        g->Set_Selection(state.Selection);
        g->Rect_Englobant = state.Rect_Englobant;
        g->Rect_Polys = state.Rect_Polys;
    }
    // The absorbed groups return only after every chain has been cut. Until then the group that
    // starts at polygon 2 would still run on into polygon 3 of the next one.
    if (grouping) {
        for (CDbGrPolysObject* absorbed : Groupes_Absorbes) {
            DbGroupeUtility::Inserer_GrPolys_Dans_Un_Layer_Du_Tissu(Tissu, Layer, absorbed, &err);
            if (err != 0)
                Refuser();
        }
        // The layer holds these groups again, so the command must forget them.
        Groupes_Absorbes.clear();
    }
    doc->purgeSelection(false, false);
    for (Etat_Groupe const& state : states)
        if (state.Selection)
            Groupage_Selectionner(*doc, state.Groupe);
}

short CGroupCommand::Group()
{
    boost::shared_ptr<Document> const doc = document();
    KIV_ASSERT(doc != nullptr && Tissu != nullptr);
    CDbMarkerDrawing* const drawing = doc->drawing().get();
    Etats.clear();
    // A later redo takes the layer texts the first run took, whatever is selected now:
    // the undo gave them back unselected.
    QVector<CDbTextObject*> const dejaPris = Textes_Layer;
    bool const encore = Textes_Layer_Notes;
    Textes_Layer.clear();
    short err = 0;
    for (int p = 0; p < Groupes_A_Traiter.size(); ++p) {
        CDbGrPolysObject* const g = Groupes_A_Traiter.at(p);
        // Every group is photographed before the joining loop starts, because that loop changes
        // the carrier's chain, area and fold flag.
        Etats.append(Photographier(g));
        auto const& table = Tables_Polys.value(p);
        for (auto const& entry : table)
            if (entry.second != nullptr)
                Etats.append(Photographier(entry.second));
        CDbLayerTissuObject* const record = Tissu->Layers->at(Layer - 1);
        for (CDbTextObject* text : Groupage_Textes(record->Textes)) {
            // On a repeat the selection of each layer text is set from the first run's list, so a
            // text selected since then is not drawn in.
            if (encore)
                text->Set_Selection(dejaPris.contains(text));
            if (text->Get_Selection())
                Textes_Layer.append(text);
        }

        // One invalid group is enough to make the joined group invalid.
        bool invalid = g->Invalide;
        for (auto const& entry : table) {
            CDbGrPolysObject* a = entry.second;
            if (a == nullptr)
                continue;
            if (!invalid)
                invalid = a->Invalide;
            // The absorbed chain goes behind the carrier's last polygon, so polygons follow the
            // table order: 1, 2 joined with 3 gives 1, 2, 3. A carrier without polygons takes the
            // chain as its own head.
            CDbPolygone* last = g->Premier_Poly;
            while (last != nullptr && last->Poly_Suivant != nullptr)
                last = last->Poly_Suivant;
            (last != nullptr ? last->Poly_Suivant : g->Premier_Poly) = a->Premier_Poly;
            g->Aire += a->Aire;
            Remettre_Texte_Groupes_Dans_Layer(Tissu, Layer, a, &err);
            if (err != 0)
                Refuser();
            if (a->Plie)
                g->Plie = true;
            Tissu->Pop_Groupe_From_Layer(Layer, &a);
            // From here until an undo the group is outside the layer, and the destructor deletes
            // it if the command goes first.
            Groupes_Absorbes.append(a);
        }
        // Done once the chain is complete, so that the polygons just joined are part of the group
        // being marked.
        if (invalid) {
            Invalide_GrPolys(drawing, Tissu, g, &err);
            if (err != 0)
                Refuser();
        }
        g->Eval_Rect(&err);
        if (err != 0)
            Refuser();
        // Gives the extraction a list to work with even when the carrier had no texts.
        if (g->Textes == nullptr)
            g->Textes = Nouvelle_Liste_De_N_Textes(0);
        // Texts of the layer that the absorbed groups gave back count as theirs.
        Extraire_Texte_Layers_Selectionnes_Et_Grouper(Tissu, Layer, g);
        doc->purgeSelection(false, false);
        Groupage_Selectionner(*doc, g);
        g->Set_Selection(true);
    }
    // Set at the very end, so a run that threw is not taken as the source of the text list.
    Textes_Layer_Notes = true;
    return 0;
}

short CGroupCommand::UnGroup()
{
    boost::shared_ptr<Document> const doc = document();
    KIV_ASSERT(doc != nullptr && Tissu != nullptr);
    CDbMarkerDrawing* const drawing = doc->drawing().get();
    Etats.clear();
    Textes_Layer.clear();
    short err = 0;
    for (int p = 0; p < Groupes_A_Traiter.size(); ++p) {
        CDbGrPolysObject* const g = Groupes_A_Traiter.at(p);
        Etats.append(Photographier(g));
        if (g->Contours_Fusion != nullptr) {
            DbCommun::Eliminer_Piece_Esclave_Si_Le_GrPolys_Est_Maitre(drawing, Tissu, g, false, true, true, &err);
            if (err != 0)
                Refuser();
            g->Fusion_GrPolys(false, 0, true, 0, 0, 0, 0, &err);
            if (err != 0)
                Refuser();
            // The area has to be measured without the fusion before the loop below subtracts
            // polygon areas from it.
            Tissu->Recalculer_Aire_GrPolys_Place(Layer, g);
        }
        // The texts go to the layer and not to one of the split groups; the photograph remembers
        // them for undo.
        if (!Groupage_Textes(g->Textes).isEmpty()) {
            Remettre_Texte_Groupes_Dans_Layer(Tissu, Layer, g, &err);
            if (err != 0)
                Refuser();
        }
        // The original group stays in the layer and keeps this first polygon; every further one
        // gets a group of its own.
        CDbPolygone* const first = g->Premier_Poly;
        if (first != nullptr) {
            g->Plie = first->Sur_Pli;
            g->Rect_Englobant = first->Rect_Englobant;
            g->Rect_Polys = first->Rect_Englobant;
        }
        // The first run adds the table, later runs find it already filled.
        while (Tables_Polys.size() <= p)
            Tables_Polys.append(QVector<QPair<CDbPolygone*, CDbGrPolysObject*>>());
        auto& table = Tables_Polys[p];
        CDbPolygone* before = first;
        for (CDbPolygone* q = first != nullptr ? first->Poly_Suivant : nullptr; q != nullptr;) {
            CDbPolygone* const next = q->Poly_Suivant;
            // The search goes by polygon, so a redo puts back the same group objects the first run
            // made and pointers to them stay good.
            auto found = std::find_if(table.begin(), table.end(), [q](auto const& e) { return e.first == q; });
            CDbGrPolysObject* alone = nullptr;
            if (found != table.end()) {
                alone = found->second;
            } else {
                alone = new CDbGrPolysObject();
                table.append({q, alone});
            }
            alone->Invalide = g->Invalide;
            alone->Set_Selection(g->Get_Selection());
            alone->Premier_Poly = q;
            alone->Plie = q->Sur_Pli;
            alone->Rect_Englobant = q->Rect_Englobant;
            alone->Rect_Polys = q->Rect_Englobant;
            alone->Aire = q->Aire;
            // What the new group gains the original loses: an area of 20 with further polygons of
            // 4 and 6 leaves 10 for the first, and the total stays 20.
            g->Aire -= q->Aire;
            DbGroupeUtility::Inserer_GrPolys_Dans_Un_Layer_Du_Tissu(Tissu, Layer, alone, &err);
            if (err != 0)
                Refuser();
            // Cuts the link behind the previous polygon, one step late: for 1, 2, 3 the first pass
            // cuts 1 from 2 and the second cuts 2 from 3. The walk goes on through next, read at
            // the top.
            before->Poly_Suivant = nullptr;
            before = q;
            q = next;
        }
    }
    return 0;
}

} // namespace KivSystem
