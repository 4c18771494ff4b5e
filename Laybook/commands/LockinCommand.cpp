/*
 * Repeats the groups of the current layer behind its occupied length after half a turn, and keeps
 * what undo and redo need. Lockin takes the copies through the private scrap, where they are
 * filtered and turned, then moves them one by one into the layer and slides them back together.
 * Each placed copy is noted in Groupes_Ajoutes, which applyChange returns. Undo makes the command
 * the owner of the copies and redo ends that, so the destructor frees only copies that are out of
 * the layer. Overlap marks changed on neighbours are noted after the slide and switched with undo
 * and redo.
 */
#include "Laybook/commands/LockinCommand.h"

#include "KivCore/app/KivApplication.h"
#include "KivCore/core/Exceptions.h"
#include "KivCore/units/LengthUnit.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/editing/Chevauchement.h"
#include "Laybook/editing/Deplacement_Groupes.h"
#include "Laybook/editing/MarkerSelection.h"
#include "Laybook/editing/Pieces_Coupees.h"
#include "Laybook/editing/Pliage.h"
#include "Laybook/editing/PrivateScrap.h"
#include "Laybook/editing/Rotation_Groupes.h"
#include "Laybook/editing/Stand_By.h"
#include "Laybook/editing/Zone_Visible.h"
#include "Laybook/marker/contours/ContourObject.h"
#include "Laybook/marker/document/Document.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GroupeUtility.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "Laybook/support/LibStrings.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <utility>

namespace KivSystem {

namespace {

[[noreturn]] void Echec_Lockin()
{
    KIV_THROW(FatalError(appText(errLockinString.toUtf8().constData())));
}

// Called right after each step that reports a code, before the next step can overwrite the shared
// err variable.
void Verifier_Lockin(short code)
{
    if (code != 0)
        Echec_Lockin();
}

} // namespace

CLockinCommand::CLockinCommand(boost::shared_ptr<Document> document) : Doc(document)
{
    setText(tr("Lockin"));
}

CLockinCommand::~CLockinCommand()
{
    // Groupes_Possedes is filled by undo and emptied by redo, so a command destroyed while its
    // copies are placed deletes nothing here. Groupes_Ajoutes holds the same pointers without
    // owning them and is only cleared.
    qDeleteAll(Groupes_Possedes);
    Groupes_Possedes.clear();
    Groupes_Ajoutes.clear();
}

std::pair<QList<CDbMarkerObject*>, QList<CDbMarkerObject*>> CLockinCommand::applyChange()
{
    // The second list stays empty because the command takes no existing group away.
    return {Groupes_Ajoutes, {}};
}

void CLockinCommand::undo()
{
    // Ownership is noted before the base class runs its undo; the marks follow last, so the noted
    // values are the ones that stand.
    Groupes_Possedes = Apres;
    CMarkerUndoRedoCommand::undo();
    Remettre_Marques(true);
}

void CLockinCommand::redo()
{
    // Ownership must end before the copies go back into the layer, or the destructor would delete
    // groups the layer still holds.
    Groupes_Possedes.clear();
    CMarkerUndoRedoCommand::redo();
    Remettre_Marques(false);
}

void CLockinCommand::Remettre_Marques(bool before)
{
    // The noted polygons are the layer's only while the document holds it.
    if (!document() || Tissu == nullptr || Tissu->Layers == nullptr)
        return;
    // Only marks that the check flipped are noted, so the value after the check is the negation of
    // Avant. A mark that went from false to true gets false on undo and true on redo.
    for (Marque_Changee const& m : std::as_const(Marques_Changees))
        m.Poly->Marque_Intersection = before ? m.Avant : !m.Avant;
}

// Copies turned about a centre and slid against the placement can cross a neighbour,
// or one another, by the last place of the turn. Left unmarked, the first later step
// whose exchange checks its group again would mark them behind that step.
void CLockinCommand::Verifier_Copies(Document& document)
{
    CDbLayerTissuObject const& record = Layer_Tissu_Valide(*Tissu, Layer);
    QList<CDbGrPolysObject*> copies;
    // The cast relies on Lockin, which appends nothing but CDbGrPolysObject pointers to this list.
    for (CDbMarkerObject* object : std::as_const(Groupes_Ajoutes))
        copies.append(static_cast<CDbGrPolysObject*>(object));
    QVector<Marque_Changee> notees;
    for (CDbGrPolysObject* g = record.Groupes_Places; g != nullptr; g = g->Suivant) {
        // The copies leave the layer with an undo, so their own marks need no record.
        if (copies.contains(g))
            continue;
        for (CDbPolygone* p = g->Premier_Poly; p != nullptr; p = p->Poly_Suivant) {
            notees.append({p, p->Marque_Intersection});
            // A cut-down polygon carries a mark of its own, apart from that of its parent.
            if (p->Poly_Cut_Down != nullptr)
                notees.append({p->Poly_Cut_Down, p->Poly_Cut_Down->Marque_Intersection});
        }
    }
    // The recheck may write marks on the neighbours as well, so it has to run after the values
    // above were taken.
    document.recheckOverlaps(Tissu, Layer, copies);
    Marques_Changees.clear();
    for (Marque_Changee const& m : std::as_const(notees))
        if (m.Poly->Marque_Intersection != m.Avant)
            Marques_Changees.append(m);
}

bool CLockinCommand::Lockin()
{
    boost::shared_ptr<Document> const doc = document();
    KIV_ASSERT(doc != nullptr && doc->drawing() != nullptr);
    CDbMarkerDrawing* const drawing = doc->drawing().get();
    CDbMarkerShareGlobales& settings = *CDbMarkerShareGlobales::instance();
    CDbMarkPointObject centre = settings.getOriginePoint();
    CDbMarkPointObject shift = settings.getOriginePoint();
    short err = 0;
    short layer = 0;
    bool const single = drawing->Document_Est_En_Mode_Mono_Layer(&err, &layer);
    Verifier_Lockin(err);
    if (!single)
        return false;
    Layer = layer;
    Tissu = drawing->Avoir_Tissu_Courant();
    if (Tissu == nullptr)
        Echec_Lockin();
    bool const hybrid = Tissu->Est_Tissu_Hybride();
    // Fold modes 1 and 2 are swapped into treatments 2 and 1. Any other mode gives 0, which skips
    // the fold step further down.
    short const foldMode = static_cast<short>(Tissu->Mode_Pli);
    short const treatment = foldMode == 1 ? 2 : foldMode == 2 ? 1 : 0;

    // A selection that lies outside section 1 counts as no selection, and then the whole layer is
    // copied.
    CDbGrPolysObject* selected = Tissu->GrPolys_Selectionne_Layer(Layer);
    if (selected != nullptr && selected->getWorkSection() != 1)
        selected = nullptr;
    if (selected != nullptr) {
        bool const split = Invalide_Split(Tissu, Layer, &err);
        Verifier_Lockin(err);
        if (split) {
            KivApplication::instance()->displayWarning(QCoreApplication::translate("KivSystem::CLockinCommand",
                                                                                   "Split parts of pieces, must be selected."),
                                                       QString());
            return false;
        }
    }
    CDbLayerTissuObject* const record = Tissu->Layers->at(Layer - 1);
    // With nothing to copy the scrap keeps what it held, perhaps groups of another
    // marker: none of them may be turned and placed here.
    bool anything = false;
    // One group in section 1 is enough, so the walk stops at the first.
    for (CDbGrPolysObject* g = record->Groupes_Places; g != nullptr && !anything; g = g->Suivant)
        anything = g->getWorkSection() == 1;
    if (!anything || record->Longueur_Occupee <= 0.00006)
        return false;
    bool copied = false;
    Edit_Copy(drawing, Layer, selected == nullptr, true, &copied);
    Private_Scrap_Data& scrap = Private_Scrap_Data::instance();
    drawing->Set_Doc_Section_Active(1, &err);
    Verifier_Lockin(err);
    // The visible zone is taken before anything is placed and later bounds the slide.
    Rect_Reel const window = Zone_Visible_Section(1, record->Largeur);
    // The former selection is dropped first, since each copy is selected on insertion and the
    // originals should not stay selected beside them.
    Annuler_Selection_Layer(drawing, Tissu, Layer, false);
    // The filter works on local limits, which go back to the scrap only after the error check. The
    // width and centre below therefore use the filtered range.
    if (settings.getNonNegative() && !hybrid) {
        double xMin = scrap.X_Min;
        double xMax = scrap.X_Max;
        DbCommun::Filtrer_Entrees_Negatives(drawing, Tissu, Layer, false, &err, &scrap.Groupes, &xMin, &xMax);
        Verifier_Lockin(err);
        scrap.X_Min = xMin;
        scrap.X_Max = xMax;
    }
    // Turning about the middle maps the range onto itself, so X_Min stays the left edge. With
    // X_Min 10 and X_Max 30, w is 20 and the centre lies at 20, and a point at 12 lands on 28.
    // Half the fabric width as y keeps the copies inside the fabric in the same way.
    double const w = scrap.X_Max - scrap.X_Min;
    centre.x = scrap.X_Min + w * 0.5;
    centre.y = record->Largeur * 0.5;
    if (treatment != 0) {
        DbGroupeUtility::Traite_remonter_plis(&scrap.Groupes, treatment, &err);
        Verifier_Lockin(err);
    }
    // Only selected groups at the head of the list are dropped; the loop ends at the first
    // unselected one. Each is unlinked on both sides before its deletion, so the remaining list
    // holds no pointer to it.
    while (scrap.Groupes != nullptr && scrap.Groupes->Get_Selection()) {
        CDbGrPolysObject* const dropped = scrap.Groupes;
        scrap.Groupes = dropped->Suivant;
        if (scrap.Groupes != nullptr)
            scrap.Groupes->Precedent = nullptr;
        dropped->Suivant = nullptr;
        delete dropped;
    }
    // The filter may leave nothing: nothing is placed then.
    if (scrap.Groupes == nullptr)
        return false;
    t_Point2D const c(centre.x, centre.y);
    for (CDbGrPolysObject* g = scrap.Groupes; g != nullptr; g = g->Suivant) {
        bool only180 = false;
        bool steps45 = false;
        short reason = 0;
        bool const refused = Est_Invalide_Rotation(Tissu, g, Layer, false, &only180, &steps45, &reason, &err);
        Verifier_Lockin(err);
        // A refusal does not stop the turn: the group is passed to Invalide_GrPolys and then
        // turned like the others.
        if (refused) {
            Invalide_GrPolys(drawing, Tissu, g, &err);
            Verifier_Lockin(err);
        }
        // Contours, both rectangles and all polygons turn about the same centre, or the group's
        // parts would no longer agree with each other.
        for (CDbContourObject* f = g->Contours_Fusion; f != nullptr; f = f->Contour_Suivant)
            f->Rot_Contour_180(c);
        g->Rect_Englobant.Rotation_180(c);
        g->Rect_Polys.Rotation_180(c);
        for (CDbPolygone* p = g->Premier_Poly; p != nullptr; p = p->Poly_Suivant) {
            p->Rot_Poly_180(c);
            if (!hybrid) {
                // The half turn changes the sign, so 3 becomes -3 and 0 stays 0. The cut-down
                // polygon has its own value and must follow.
                p->Bundle_Lettre = static_cast<short>(-p->Bundle_Lettre);
                if (p->Poly_Cut_Down != nullptr)
                    p->Poly_Cut_Down->Bundle_Lettre = static_cast<short>(-p->Poly_Cut_Down->Bundle_Lettre);
            }
        }
    }
    // One shift serves all copies, so they keep their distances to each other. With an occupied
    // length of 100, a gap of 0.5 and X_Min 10 it is 90.5, which brings the left edge from 10 to
    // 100.5.
    shift.x = record->Longueur_Occupee + Tissu->Get_Gap_En_X_Dans_Tissu() - scrap.X_Min;
    shift.y = 0.0;
    if (!hybrid) {
        // This step needs the copies still linked as one list, so it comes before the loop that
        // takes them apart.
        Refaire_Bundles_Liste_Groupes_Par_Grandeurs(drawing, Tissu, Layer, scrap.Groupes, &err);
        Verifier_Lockin(err);
    }
    while (scrap.Groupes != nullptr) {
        // The head is unlinked before insertion, so the scrap no longer reaches a group that the
        // layer takes over.
        CDbGrPolysObject* const g = scrap.Groupes;
        scrap.Groupes = g->Suivant;
        if (scrap.Groupes != nullptr)
            scrap.Groupes->Precedent = nullptr;
        g->Suivant = nullptr;
        g->Precedent = nullptr;
        // A pick of the stand-by area is copied with the others and stays in that
        // section, where the placed area does not count it.
        if (g->getWorkSection() == 1)
            record->Aire_Placee += g->Aire;
        g->Set_Selection(true);
        Groupes_Ajoutes.append(g);
        DbGroupeUtility::Inserer_GrPolys_Dans_Un_Layer_Du_Tissu(Tissu, Layer, g, &err);
        Verifier_Lockin(err);
        g->Calcul_Rect_Englobant_Groupe();
        short kind = 0;
        short relation = 0;
        short index = 0;
        g->Get_Index_Et_Relation_Type_Blocking(&kind, &relation, &index);
        // A copy that already reports an index with relation 3 and kind 1 or 3 keeps its blocking.
        // For the others the group's own blocking is used if there is a fused contour, otherwise
        // that of the first polygon, and it receives a free index of the document.
        if (!(index != 0 && relation == 3 && (kind == 1 || kind == 3))) {
            CDbBlockingObject* target = nullptr;
            short newRelation = 0;
            if (g->Blocking.Un_Blocking_Existe() && g->Contours_Fusion != nullptr) {
                target = &g->Blocking;
                newRelation = 1;
            } else if (g->Premier_Poly != nullptr && g->Premier_Poly->Blocking.Un_Blocking_Existe()) {
                target = &g->Premier_Poly->Blocking;
                newRelation = 2;
            }
            if (target != nullptr) {
                short free = 0;
                drawing->Retourne_Index_Block_Document_Disponible(&err, &free);
                Verifier_Lockin(err);
                // Membership type 3 (an index of its own) and where the blocking sits;
                // the shape of the blocking contour stays as it is.
                target->Relation = 3;
                target->Code_Placement = newRelation;
                target->Index_Block = free;
            }
        }
        if (!hybrid) {
            Modifier_Poly_Dans_Les_Tables(g->Premier_Poly, drawing, Layer, Tissu, -1, &err);
            Verifier_Lockin(err);
        }
        g->Translate_GrPolys(Tissu, Layer, t_Point2D(shift.x, shift.y));
        auto* selection = dynamic_cast<CMarkerSelection*>(doc->selection().get());
        if (selection != nullptr)
            selection->insertSelectedObject(g);
    }
    // The list is already empty here, so clearing the scrap cannot touch the placed copies.
    scrap.Vider_Private_Scrap();
    double const length = record->Longueur_Occupee + Tissu->Get_Gap_En_X_Dans_Tissu();
    Rect_Reel limit = window;
    limit.Bas = std::max(window.Bas, -kSystemInchCm);
    // The limits reach one copy width to each side of the starting edge. With a starting edge of
    // 100.5 and w 20 they are 80.5 and 120.5. Vertically they go at most kSystemInchCm past the
    // fabric and never past the visible zone.
    limit.Gauche = length - w;
    limit.Droite = length + w;
    limit.Haut = std::min(window.Haut, record->Largeur + kSystemInchCm);
    Tissu->GrPolys_Selectionne_Layer(Layer);
    Tissu->Direction_Deplacement_Fin = 1;
    Translation_GrPolys_Tissus(drawing, 1, Tissu, Layer, &limit, nullptr, false, true, &err);
    Verifier_Lockin(err);
    Tissu->Offset_Deplacement_Fin = 0.0;
    // The length depends on where the copies came to rest, so it is recalculated after the slide.
    Recalculer_Et_Redessiner_Longueur_Du_Layer(drawing, Tissu, Layer, &err);
    Verifier_Lockin(err);
    // The overlap check comes last because it needs the final positions.
    Verifier_Copies(*doc);
    return true;
}

} // namespace KivSystem
