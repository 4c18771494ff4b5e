/*
 * Separates a joined block into two groups on the same layer and replays that separation both
 * ways. unCutDown does the work once: it exchanges the group's contents with a copy, detaches the
 * second polygon into a new group, settles the blocking relation and slides the result. From then
 * on redo and undo move the part group between Sur_Layer and Hors_Layer, around the base class's
 * own step. The part's texts wait in Textes_Partie until the first redo hands them to the part
 * group, so a successful unCutDown has to be followed by a redo.
 */
#include "Laybook/commands/UnCutDownCommand.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/commands/CutDownCommand.h"
#include "Laybook/commands/FineRotateCommand.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/editing/MarkerSelection.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/marker/document/Document.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/groups/GroupeUtility.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/pieces/CutDownObject.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/text/TextObject.h"
#include "Laybook/marker/text/TextObjectIter.h"

#include <algorithm>
#include <memory>

namespace KivSystem {

namespace {

// The list insertion is given only the list, not the group, so the group's bounding rectangle is
// widened here by the text's block rectangle.
void Ajouter_Texte_Au_Groupe(CDbGrPolysObject* group, CDbTextObject* text)
{
    Mk_Ajouter_Texte_A_Liste_De_Texte(group->Textes, text, false);
    group->Rect_Englobant.Englobe(text->Mk_TEXT_Get_Rect_Englobant(e_Affichage_Rect_Bloc));
}

} // namespace

CUnCutDownCommand::CUnCutDownCommand(boost::shared_ptr<Document> document) : Doc(document)
{
    setText(tr("Cut Down"));
}

CUnCutDownCommand::~CUnCutDownCommand()
{
    // Sur_Layer and Liste_Apres are left alone: their groups stand on the layer and are not this
    // command's to free.
    qDeleteAll(Hors_Layer);
    Hors_Layer.clear();
    qDeleteAll(Liste_Avant);
    Liste_Avant.clear();
}

CDbGrPolysObject* CUnCutDownCommand::Groupe_Bloc() const
{
    // Null until unCutDown has recorded the block; redo and undo then return before they touch any
    // text.
    return Liste_Apres.isEmpty() ? nullptr : qobject_cast<CDbGrPolysObject*>(Liste_Apres.first());
}

bool CUnCutDownCommand::unCutDown(short section, CDbTissusObject* fabric, short layer, CDbGrPolysObject* group,
                                  CDbPolygone*)
{
    boost::shared_ptr<Document> const doc = document();
    KIV_ASSERT(doc && doc->drawing() && fabric != nullptr && group != nullptr);
    KIV_ASSERT(group->Premier_Poly != nullptr && group->Premier_Poly->Poly_Cut_Down != nullptr);
    CDbMarkerDrawing* const drawing = doc->drawing().get();
    Tissu = fabric;
    Layer = layer;
    Erreur = 0;
    // A piece joined in the chart has no piece of its own for its second part: alone on
    // the layer, that part would be read back as the first one and counted as the
    // joined piece. Only the chart separates such a piece.
    bool const charte = fabric->Poly_De_Piece_CutDown_Charte(group->Premier_Poly, &Erreur);
    if (charte || Erreur != 0)
        return false;
    // Both measures are taken before anything moves; the test at the end compares the new edges
    // with them.
    double const longueur = fabric->Get_Longueur_Occupee_Selon_Section(layer, section);
    double const droiteAvant = group->Get_Rect_Englobant_GrPolys().Droite;

    t_Liste_VoidPtr* const cd = group->Get_CD_Liste_Textes();
    {
        CDbTexObjectVoidPtrIter textes(*cd);
        for (CDbTextObject* texte : Textes_Du_Parcours(&textes)) {
            // The texts leave the group before it is cloned, so neither the group nor its copy
            // holds them in Textes.
            CDbTextObject::Extraire_Texte_De_Liste_Textes(texte, group->Textes);
            Textes_Partie.append(texte);
        }
    }
    // A refused separation keeps the part's texts on the group: none is lost.
    auto const echec = [&](short code) {
        Erreur = code;
        for (CDbTextObject* texte : Textes_Partie)
            Mk_Ajouter_Texte_A_Liste_De_Texte(group->Textes, texte, false);
        Textes_Partie.clear();
        return false;
    };

    std::unique_ptr<CDbMarkerObject> copie(group->clone(true));
    short err = 0;
    // Until the exchange has succeeded the copy belongs to the unique_ptr, which frees it on a
    // failure; afterwards Liste_Avant owns it.
    group->exchangeInfos(copie.get(), &err);
    if (err != 0)
        return echec(err);
    Liste_Avant.append(copie.release());
    Liste_Apres.append(group);

    // Read after the exchange, because the group's contents have just been swapped with the
    // copy's.
    CDbPolygone* const m = group->Premier_Poly;
    CDbPolygone* const partie = m->Poly_Cut_Down;
    // From here until it is inserted in the new group, the part belongs to no one else, so a
    // failing step has to delete it.
    m->Poly_Cut_Down = nullptr;
    m->Eliminer_Dernier_Contour();
    Detruire_Le_Cut_Down_Hdl(&m->Pos_Cut_Down);
    m->Eval_ID_Poly(drawing, fabric, false, &err);
    if (err != 0) {
        delete partie;
        return echec(err);
    }
    fabric->Recalculer_Aire_GrPolys_Place(layer, group);

    auto* nouveau = new CDbGrPolysObject();
    nouveau->Set_Selection(false);
    nouveau->Inserer_Polygone_Dans_Groupe(partie, &err);
    if (err != 0) {
        delete partie;
        delete nouveau;
        return echec(err);
    }
    DbGroupeUtility::Inserer_GrPolys_Dans_Un_Layer_Du_Tissu(fabric, layer, nouveau, &err);
    if (err != 0) {
        // The group already owns the part but is kept off the layer: in Hors_Layer the destructor
        // frees both.
        Hors_Layer.append(nouveau);
        return echec(err);
    }
    // Recorded as soon as it is on the layer, so a later failure leaves the part group there and
    // the destructor does not free it.
    Sur_Layer.append(nouveau);

    CDbPieceObject* const piece = fabric->Trouve_Piece_Selon_Index(partie->Index_Piece, &err);
    // A lookup that reports no error but finds no piece is turned into 3007, so that Erreur is
    // never 0 on this refusal.
    if (err != 0 || piece == nullptr)
        return echec(err != 0 ? err : short(3007));
    short sorte = 0;
    short index = 0;
    piece->Get_Index_Block_Et_Relation_Piece(&err, &sorte, &index);
    if (err != 0)
        return echec(err);
    // A piece with a usable relation passes its own index on: sorte 1 with index 4 sets (1, 3, 4).
    // With sorte 3 and index 0 this test fails, and a part with a blocking polygon makes the group
    // take a free document index instead, for instance 7, set as (3, 2, 7).
    if ((sorte == 1 || sorte == 3) && index > 0) {
        group->Set_Index_Et_Relation_Type_Blocking(sorte, 3, index);
    } else if (CDbPolygone::A_Blocking_Poly(partie)) {
        short libre = 0;
        drawing->Retourne_Index_Block_Document_Disponible(&err, &libre);
        if (err != 0)
            return echec(err);
        group->Set_Index_Et_Relation_Type_Blocking(3, 2, libre);
    }

    fabric->Recalculer_Aire_GrPolys_Place(layer, nouveau);
    Layer_Tissu_Valide(*fabric, layer).Curseur = group;
    // The same slide as after a fine turn: a free place in the visible plan.
    Terminer_Rotation_Fine(drawing, fabric, layer, group, section, &err);
    if (err != 0)
        return echec(err);
    // The offset that CTransFineCommand hands to its slide starts again from zero after the
    // separation.
    fabric->Offset_Deplacement_Fin = 0.0;
    // The occupied length is computed again only when the old block or one of the two groups
    // reaches within 1.0 of the old end, or past it. With a length of 500, an edge at 499.5 gives
    // 500.5 and triggers it; one at 499 gives exactly 500 and does not. The old edge counts too,
    // since a block that stood at the end may leave the section shorter.
    if (droiteAvant + 1.0 > longueur || group->Get_Rect_Englobant_GrPolys().Droite + 1.0 > longueur
        || nouveau->Get_Rect_Englobant_GrPolys().Droite + 1.0 > longueur) {
        drawing->Calcule_Dessine_Longueur_Occupee_Section(section, fabric, layer, &err);
        if (err != 0)
            return echec(err);
    }
    emit changed();
    return true;
}

void CUnCutDownCommand::redo()
{
    runGuarded([this] {
        boost::shared_ptr<Document> const doc = document();
        if (!doc || Tissu == nullptr || Tissu->Layers == nullptr)
            return;
        {
            Table_Polys_Suspendue sansTable(*doc);
            // Empty on the first redo, as unCutDown has already put the part on the layer; it is
            // filled by an undo.
            for (CDbMarkerObject* objet : Hors_Layer) {
                auto* partie = qobject_cast<CDbGrPolysObject*>(objet);
                short err = 0;
                DbGroupeUtility::Inserer_GrPolys_Dans_Un_Layer_Du_Tissu(Tissu, Layer, partie, &err);
                Compter_Aire_Groupe_Layer(Tissu, Layer, partie, true);
                Sur_Layer.append(partie);
            }
            Hors_Layer.clear();
            CMarkerUndoRedoCommand::redo();
        }
        CDbGrPolysObject* const bloc = Groupe_Bloc();
        if (bloc == nullptr)
            return;
        // The part group keeps its texts while it is off the layer: they are given to
        // it once. The separated main piece carries no part's texts.
        if (!Premier_Redo_Fait && !Sur_Layer.isEmpty()) {
            auto* partie = qobject_cast<CDbGrPolysObject*>(Sur_Layer.first());
            for (CDbTextObject* texte : Textes_Partie)
                Ajouter_Texte_Au_Groupe(partie, texte);
            Premier_Redo_Fait = true;
        }
        bloc->Get_CD_Liste_Textes()->Vider();
    });
}

void CUnCutDownCommand::undo()
{
    runGuarded([this] {
        boost::shared_ptr<Document> const doc = document();
        if (!doc || Tissu == nullptr || Tissu->Layers == nullptr)
            return;
        {
            Table_Polys_Suspendue sansTable(*doc);
            for (CDbMarkerObject* objet : Sur_Layer) {
                auto* partie = qobject_cast<CDbGrPolysObject*>(objet);
                // The area is taken off while the group is still on the layer, the mirror of redo,
                // which inserts first and counts afterwards.
                Compter_Aire_Groupe_Layer(Tissu, Layer, partie, false);
                Tissu->Pop_Groupe_From_Layer(Layer, &partie);
                // The pop receives the address of partie and may change it, so the untouched objet
                // is what is kept.
                Hors_Layer.append(objet);
            }
            // Out of the layer, the parts are this step's alone, and it frees them once
            // a later push drops it: a selection that kept them would name freed groups.
            Oublier_Objets_Des_Selections(Sur_Layer);
            // Cleared only now, because the selections are purged from this same list.
            Sur_Layer.clear();
            CMarkerUndoRedoCommand::undo();
        }
        CDbGrPolysObject* const bloc = Groupe_Bloc();
        if (bloc == nullptr)
            return;
        // The block's copies are made once; the exchanges carry them afterwards.
        if (Copies_Bloc.isEmpty()) {
            for (CDbTextObject* texte : Textes_Partie) {
                auto* copie = static_cast<CDbTextObject*>(texte->clone(false));
                Copies_Bloc.append(copie);
                Ajouter_Texte_Au_Groupe(bloc, copie);
            }
        }
        t_Liste_VoidPtr* const cd = bloc->Get_CD_Liste_Textes();
        // The restored list may still name the part's own texts, which belong to the part group
        // since the first redo. It is refilled with the block's copies, so the two groups share no
        // text.
        cd->Vider();
        for (CDbTextObject* copie : Copies_Bloc)
            Mk_Ajouter_Texte_A_Liste_De_Texte(cd, copie, false);
    });
}

} // namespace KivSystem
