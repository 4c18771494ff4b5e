/*
 * Moves the selected groups and texts of a fabric layer between work section 1, the fabric, and
 * section 2, the stand-by area, or takes them off the layer. On a hybrid fabric a removal becomes
 * a move to stand-by; on other fabrics the polygons go back to the piece tables, the groups are
 * unlinked and linked slave pieces are eliminated afterwards. A further function selects what
 * sticks out of a given width, splitting groups that lie on both sides of the limit. They all work
 * on the layer record, whose group chain, placed area and occupied lengths have to stay in step
 * when groups move or leave.
 */
#include "Laybook/editing/Stand_By.h"

#include "KivCore/core/Exceptions.h"
#include "KivCore/units/LengthUnit.h"
#include "Laybook/editing/Blocs_Lies.h"
#include "Laybook/editing/Chevauchement.h"
#include "Laybook/editing/Edition_p.h"
#include "Laybook/editing/MarkerSelection.h"
#include "Laybook/editing/Pieces_Coupees.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/marker/document/Document.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GroupeUtility.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/objects/LineObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/text/TextObject.h"
#include "Laybook/marker/text/TextObjectIter.h"

#include <QList>
#include <QUndoStack>
#include <QVector>

#include <algorithm>
#include <memory>

namespace KivSystem {

namespace {

// Below the lower fabric edge and beyond its width, a piece still counts as inside.
constexpr double kTolerance_Bord = kSystemInchCm;

void Englober(Rect_Reel& r, Rect_Reel const& other)
{
    r.Gauche = std::min(r.Gauche, other.Gauche);
    r.Bas = std::min(r.Bas, other.Bas);
    r.Haut = std::max(r.Haut, other.Haut);
    r.Droite = std::max(r.Droite, other.Droite);
}

// The selected texts of a layer's list, taken before any of them changes.
QVector<CDbTextObject*> Textes_Selectionnes(CDbLayerTissuObject const& record)
{
    QVector<CDbTextObject*> selected;
    for (CDbTextObject* text : Textes_Du_Layer(record)) {
        if (text->Get_Selection())
            selected.append(text);
    }
    return selected;
}

// A linked-block master whose slave the removal takes out of its fabric.
// Takes the group out of the layer's chain; no walk of the layer may name it after.
void Retirer_Du_Chainage(CDbTissusObject* fabric, CDbLayerTissuObject& record, short layer, CDbGrPolysObject* group)
{
    fabric->Pop_Groupe_From_Layer(layer, &group);
    // The group may be freed or handed to the caller after this, so the record's own pointers must
    // let go of it as well as the chain.
    if (record.Curseur == group)
        record.Curseur = nullptr;
    // The fallback is read after the pop, so it is the head of the chain as it stands without the
    // group.
    if (record.Groupes_Courants == group)
        record.Groupes_Courants = record.Groupes_Places;
}

} // namespace

// Returns the rectangle around all selected groups and texts of the layer. The section reported is
// that of the last selected group in the chain, even when the selection mixes sections. With
// nothing selected, or when the layer lookup fails, the section is left as the caller set it,
// which is why callers start it at 0.
Rect_Reel Limite_Gauche_Bas_Selection(CDbTissusObject* fabric, short layer, short* code, bool* groupsSelected,
                                      bool* textsSelected, short* section)
{
    KIV_ASSERT(fabric != nullptr && code != nullptr && groupsSelected != nullptr && textsSelected != nullptr
               && section != nullptr);
    *code = 0;
    *groupsSelected = false;
    *textsSelected = false;
    // The extremes start inverted, so the first selected rectangle replaces them. An empty
    // selection keeps them, and its height and width then come out negative, which callers can
    // test.
    Rect_Reel limits(5000.0, -5000.0, -5000.0, 5000.0);
    CDbLayerTissuObject* const record = Layer_Tissu_Ou_Erreur(*fabric, layer, code);
    if (record == nullptr)
        return limits;
    for (CDbGrPolysObject* group = record->Groupes_Places; group != nullptr; group = group->Suivant) {
        if (!group->Get_Selection())
            continue;
        Englober(limits, group->Get_Rect_Englobant_GrPolys());
        *groupsSelected = true;
        *section = group->getWorkSection();
    }
    for (CDbTextObject* text : Textes_Selectionnes(*record)) {
        Englober(limits, text->Mk_TEXT_Get_Rect_Englobant(e_Affichage_Rect_Bloc));
        *textsSelected = true;
        // A text decides the section only when no group is selected; among texts alone, the last
        // one wins.
        if (!*groupsSelected)
            *section = text->getWorkSection();
    }
    return limits;
}

// Sends the selection to the opposite section: 1 goes to 2, 2 goes to 1, and any other value
// becomes 0, for which nothing is translated. It acts on the drawing's current fabric and gives
// code 3015 when there is none. A refused or empty selection returns with code 0 and nothing
// moved.
void Deplacer_La_Selections_Du_Ou_Dans_Stand_By(CDbMarkerDrawing* drawing, short layer, short* code)
{
    KIV_ASSERT(drawing != nullptr && code != nullptr);
    *code = 0;
    CDbTissusObject* const fabric = drawing->Avoir_Tissu_Courant();
    if (fabric == nullptr) {
        *code = 3015;
        return;
    }
    bool groups = false;
    bool texts = false;
    short section = 0;
    Rect_Reel const limits = Limite_Gauche_Bas_Selection(fabric, layer, code, &groups, &texts, &section);
    if (*code != 0)
        return;
    CDbLayerTissuObject& record = Layer_Tissu_Valide(*fabric, layer);
    bool several = false;
    // The height test below treats a lone group of one polygon differently from a larger
    // selection, so this finds out whether more than one polygon is involved, in one group or over
    // several.
    if (record.Groupes_Places != nullptr) {
        short count = 0;
        for (CDbGrPolysObject* group = record.Groupes_Places; group != nullptr; group = group->Suivant) {
            if (!group->Get_Selection())
                continue;
            ++count;
            if (group->A_Plus_D_Un_Polygone())
                several = true;
        }
        several = several || count >= 2;
    }
    double const height = limits.Haut - limits.Bas;
    double const width = limits.Droite - limits.Gauche;
    // Bringing back from stand-by keeps the relative positions, so a selection taller than the
    // fabric could not fit. With a width of 150 and the tolerance of about 2.54, a height of 152
    // passes and 153 is refused. A single one-polygon group is let through whatever its height.
    if ((groups || texts) && section == 2 && (several || texts)
        && height > fabric->Get_Largeur_Layer_Tissu(layer) + kTolerance_Bord) {
        Avertir("Cannot bring group in fabric simulation because one piece would be outside.");
        return;
    }
    // Catches the empty selection through its negative extent, and also a selection flat in either
    // direction.
    if (!(height > k_Tol && width > k_Tol && (groups || texts)))
        return;
    short const target = section == 1 ? short(2) : section == 2 ? short(1) : short(0);
    // The selection is set down at the end of what the target section already holds. This is read
    // before any group moves, as the group move does for itself, so groups and texts get the same
    // horizontal shift.
    double const origin = target == 2   ? fabric->Get_Longueur_Occupee_Stand_By(layer)
                          : target == 1 ? fabric->Get_Longueur_Occupee_Layer(layer)
                                        : 0.0;
    if (groups) {
        Deplacer_GrPolys_Selection_Du_Ou_Dans_Stand_By(drawing, fabric, layer, target, limits, code);
        if (*code != 0)
            return;
    }
    if (texts) {
        // With 300 already occupied and a selection whose left is 120 and bottom 20, the move is
        // +180 and -20: the selection then starts at x 300 and rests on y 0.
        CDbMarkPointObject move;
        move.x = origin - limits.Gauche;
        move.y = -limits.Bas;
        for (CDbTextObject* text : Textes_Selectionnes(record)) {
            text->Set_Selection(false);
            text->setWorkSection(target);
            if (target != 0)
                text->Add_Vect_Texte(move);
        }
    }
    // Texts alone do not lead to a new measure of the layer's length.
    if (groups)
        Recalculer_Et_Redessiner_Longueur_Du_Layer(drawing, fabric, layer, code);
}

// Moves the selected groups so that the left edge of the given rectangle lands at the occupied end
// of the target section. The rectangle must be the one around the whole selection, taken before
// the move, or the groups would not keep their spacing to the texts. The layer's length is not
// measured here; callers do that afterwards.
void Deplacer_GrPolys_Selection_Du_Ou_Dans_Stand_By(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer,
                                                    short section, Rect_Reel selection, short* code)
{
    KIV_ASSERT(fabric != nullptr && code != nullptr);
    *code = 0;
    CDbLayerTissuObject& record = Layer_Tissu_Valide(*fabric, layer);
    // For a section other than 1 or 2 the groups are restamped but not translated, so this last
    // value has no effect.
    double const origin = section == 1   ? fabric->Get_Longueur_Occupee_Layer(layer)
                          : section == 2 ? fabric->Get_Longueur_Occupee_Stand_By(layer)
                                         : selection.Gauche;
    // Skips to the first selected group; the loop after it stops at the next unselected one.
    // Selected groups therefore have to stand next to each other in the chain, as one beyond a gap
    // is not moved.
    CDbGrPolysObject* group = record.Groupes_Places;
    while (group != nullptr && !group->Get_Selection())
        group = group->Suivant;
    for (; group != nullptr && group->Get_Selection(); group = group->Suivant) {
        // A selection may hold groups of both sections: one already in the target
        // section is neither added nor taken off again.
        bool const changes = group->Premier_Poly == nullptr || group->Premier_Poly->No_Section != section;
        // The placed area counts groups on the fabric only. With an area of 400, sending a group
        // of 25 to stand-by leaves 375, while a group already there changes nothing.
        if (section == 1) {
            group->Set_Marque_Intersect_Polys(true);
            if (changes)
                record.Aire_Placee += group->Aire;
        } else if (section == 2) {
            group->Set_Marque_Intersect_Polys(false);
            if (changes)
                record.Aire_Placee -= group->Aire;
        }
        // Must come after the test above, which reads the section still written on the first
        // polygon.
        group->setWorkSection(section);
        if (section == 1 || section == 2) {
            t_Point2D move;
            move.x = origin - selection.Gauche;
            // A folded group lies against the fold at the low edge, so it is shifted along the
            // length only and keeps its height.
            move.y = group->Plie ? 0.0 : -selection.Bas;
            group->Translate_GrPolys(fabric, layer, move);
        }
    }
    DbCommun::Tester_Placement_Modifie_Apres_Deplacement(drawing, fabric, layer);
}

// Takes the selected groups off the layer and frees them. A hybrid fabric keeps them instead:
// those on the fabric go to stand-by, and the layer used there is the displayed one, not the layer
// argument. As in the group move, the walk covers one unbroken run of selected groups.
void CDbTissusObject::Remonter_GrPolys_Selection(CDbMarkerDrawing* drawing, short displayedLayer, short layer,
                                                 bool redraw, bool cleanUp, short* err)
{
    KIV_ASSERT(drawing != nullptr && err != nullptr);
    *err = 0;
    if (Est_Tissu_Hybride()) {
        bool groups = false;
        bool texts = false;
        short section = 0;
        Rect_Reel const limits = Limite_Gauche_Bas_Selection(this, displayedLayer, err, &groups, &texts, &section);
        if (*err != 0 || !groups || section != 1)
            return;
        Deplacer_GrPolys_Selection_Du_Ou_Dans_Stand_By(drawing, this, displayedLayer, 2, limits, err);
        if (*err == 0)
            Recalculer_Et_Redessiner_Longueur_Du_Layer(drawing, this, displayedLayer, err);
        return;
    }
    if (Invalide_Split(this, layer, err)) {
        Avertir("Split parts of pieces, must be selected.");
        return;
    }
    if (*err != 0)
        return;
    CDbLayerTissuObject& record = Layer_Tissu_Valide(*this, layer);
    CDbGrPolysObject* group = record.Groupes_Places;
    while (group != nullptr && !group->Get_Selection())
        group = group->Suivant;
    // Nothing is selected, so tables, area and lengths stay as they are and only the overlap check
    // runs.
    if (group == nullptr) {
        DbCommun::Tester_Placement_Modifie_Apres_Deplacement(drawing, this, layer);
        return;
    }
    // These right edges decide at the end whether the layer is measured again, with a margin of 1.
    // For a length of 300, losing a group that ended at 299.5 triggers the measure (300 < 300.5),
    // while one that ended at 250 does not.
    double rightOnFabric = 0.0;
    // Starting at -1 makes the stand-by threshold 0 when no group of that section leaves, so a
    // length of 0 or more does not trigger a measure.
    double rightInStandBy = -1.0;
    // The groups taken out are freed at the end, once nothing names them.
    CDbGrPolysObject* takenOut = nullptr;
    // The tail of the list of removed groups, which keeps them in their chain order.
    CDbGrPolysObject* lastTaken = nullptr;
    QList<CDbMarkerObject*> forgotten;
    // The selections must forget the groups before these are destroyed, otherwise they would keep
    // pointers to freed memory. It runs on the normal path, after an error code and when an
    // exception passes through.
    auto const free = [&]() {
        Oublier_Objets_Des_Selections(forgotten);
        CDbGrPolysObject::Detruire_Suite_De_GrPolys(&takenOut);
    };
    try {
        while (group != nullptr && group->Get_Selection()) {
            // Read before the group is unlinked, because its Suivant is reset below to build the
            // list of removed groups.
            CDbGrPolysObject* const next = group->Suivant;
            Rect_Reel const rect = group->Get_Rect_Englobant_GrPolys();
            if (group->getWorkSection() == 1) {
                rightOnFabric = std::max(rightOnFabric, rect.Droite);
                // Clamped at 0 so that rounding in repeated additions and subtractions cannot
                // leave a negative area.
                record.Aire_Placee = std::max(0.0, record.Aire_Placee - group->Aire);
            } else if (group->getWorkSection() == 2) {
                rightInStandBy = std::max(rightInStandBy, rect.Droite);
            }
            for (CDbPolygone* polygon = group->Premier_Poly; polygon != nullptr && *err == 0;
                 polygon = polygon->Poly_Suivant) {
                // A delta of 1 gives the polygon back to the quantities still to place. The
                // display table follows only when a redraw is asked for and this layer is the one
                // shown.
                CDbPieceObject::Modifier_Poly_Dans_La_Table_Data(drawing, polygon, layer, this, 1, err, false);
                if (*err == 0 && redraw && displayedLayer == layer)
                    drawing->Modifier_Poly_Dans_La_Table_Affichage(layer, polygon, this, err);
            }
            // The group whose update failed stays in the chain and selected. Those before it are
            // already out and still go through the slave removal and the freeing below.
            if (*err != 0)
                break;
            Retirer_Du_Chainage(this, record, layer, group);
            group->Set_Selection(false);
            group->Precedent = lastTaken;
            group->Suivant = nullptr;
            (lastTaken != nullptr ? lastTaken->Suivant : takenOut) = group;
            lastTaken = group;
            forgotten.append(group);
            group = next;
        }
        // The slaves of the groups taken out leave once the walk is over, also when it
        // stopped: a block record may name this very fabric, and its slave piece then
        // takes its groups off this layer, the walk's next one among them, and
        // deselects it.
        short const walk = *err;
        for (CDbGrPolysObject* g = takenOut; g != nullptr; g = g->Suivant) {
            // The master is identified through the group's polygons, so a group without any is
            // passed over.
            if (g->Premier_Poly == nullptr)
                continue;
            short gone = 0;
            DbCommun::Eliminer_Piece_Esclave_Si_Le_GrPolys_Est_Maitre(drawing, this, g, false, cleanUp, false, &gone);
            // An error from the walk takes precedence over one met here, so the caller gets the
            // first cause.
            if (gone != 0) {
                *err = walk != 0 ? walk : gone;
                break;
            }
        }
    } catch (...) {
        free();
        throw;
    }
    // Has to wait until the slave removal is done, since that reads the groups taken out.
    free();
    if (*err != 0)
        return;
    // Either section's length may have ended at a group taken out; the layer's one
    // measure takes both.
    if (record.Longueur_Occupee < rightOnFabric + 1.0 || record.Longueur_Stand_By < rightInStandBy + 1.0)
        Recalculer_Longueur_Du_Layer(layer, err);
    DbCommun::Tester_Placement_Modifie_Apres_Deplacement(drawing, this, layer);
}

// Takes the selected groups, guide lines and texts off the layer without freeing them: each is
// appended to the removed list, and whoever holds that list has them from then on. Unlike the
// removal above, it walks the whole chain, so the selected groups need not be neighbours.
void Clic_Remonter_La_Selection_GrPolys_Lignes_Textes_Layer(boost::shared_ptr<Document> document,
                                                            CDbTissusObject* fabric, short layer,
                                                            QList<CDbMarkerObject*>& removed, short* code)
{
    KIV_ASSERT(document != nullptr && document->drawing() != nullptr && code != nullptr);
    *code = 0;
    CDbMarkerDrawing* const drawing = document->drawing().get();
    if (fabric == nullptr) {
        *code = 3015;
        return;
    }
    if (fabric->Est_Tissu_Hybride()) {
        bool groups = false;
        bool texts = false;
        short section = 0;
        Limite_Gauche_Bas_Selection(fabric, layer, code, &groups, &texts, &section);
        // Only a selection on the fabric is sent to stand-by; one already there stays. The move
        // works on the drawing's current fabric, so the fabric given here needs to be that one.
        if (*code == 0 && section == 1)
            Deplacer_La_Selections_Du_Ou_Dans_Stand_By(drawing, layer, code);
        return;
    }
    if (Invalide_Split(fabric, layer, code)) {
        Avertir("Split parts of pieces, must be selected.");
        return;
    }
    if (*code != 0)
        return;
    short const active = drawing->Get_Doc_Section_Active();
    CDbLayerTissuObject& record = Layer_Tissu_Valide(*fabric, layer);
    // A master's slave pieces go with their groups, which older commands may hold: the
    // stack goes before anything changes.
    for (CDbGrPolysObject* g = record.Groupes_Places; g != nullptr; g = g->Suivant) {
        // One selected master is enough to empty the stack, so the search ends at the first.
        if (g->Get_Selection() && DbCommun::Est_Maitre_De_Bloc_Lie(*g)) {
            if (QUndoStack* const stack = document->undoStack())
                stack->clear();
            break;
        }
    }
    double right = 0.0;
    // Negative means that no group of the fabric has been taken, which the last length test relies
    // on; 0 could be a real right edge.
    double rightOnFabric = -1.0;
    QList<CDbGrPolysObject*> taken;
    CDbGrPolysObject* group = record.Groupes_Places;
    while (group != nullptr) {
        CDbGrPolysObject* const next = group->Suivant;
        if (!group->Get_Selection()) {
            group = next;
            continue;
        }
        right = std::max(right, group->Get_Rect_Englobant_GrPolys().Droite);
        // The placed area counts the groups on the fabric, whichever view picked them.
        short const section = group->Premier_Poly != nullptr ? group->getWorkSection() : active;
        if (section == 1) {
            record.Aire_Placee = std::max(0.0, record.Aire_Placee - group->Aire);
            rightOnFabric = std::max(rightOnFabric, group->Get_Rect_Englobant_GrPolys().Droite);
        }
        // A group without polygons has nothing to give back, and the table update asserts a
        // non-null first polygon.
        if (group->Premier_Poly != nullptr) {
            Modifier_Poly_Dans_Les_Tables(group->Premier_Poly, drawing, layer, fabric, 1, code);
            if (*code != 0)
                break;
        }
        removed.append(group);
        // Kept apart from the caller's list, which holds objects of several kinds and may not have
        // been empty on entry.
        taken.append(group);
        Retirer_Du_Chainage(fabric, record, layer, group);
        group->Set_Selection(false);
        group = next;
    }
    // The slaves of the groups taken off leave once the walk is over, also when it
    // stopped: a block record may name this very fabric, and its slave piece then takes
    // its groups off this layer, the walk's next one among them, and deselects it.
    short const walk = *code;
    for (CDbGrPolysObject* g : taken) {
        short gone = 0;
        DbCommun::Eliminer_Piece_Esclave_Si_Le_GrPolys_Est_Maitre(drawing, fabric, g, false, true, false, &gone);
        if (gone != 0) {
            *code = walk != 0 ? walk : gone;
            return;
        }
    }
    // After a failed walk the guide lines and texts are left in place and selected, and no length
    // is measured.
    if (walk != 0)
        return;
    // Guide lines can be removed only where the user can pick them: in the fabric view, with
    // guides shown and not locked.
    if (active == 1 && drawing->getShowGuidesLine() && !drawing->getLockGuidesLine()) {
        for (CDbLineTableObject* table : {record.Lignes_Horizontales, record.Lignes_Verticales}) {
            if (table == nullptr)
                continue;
            // Collected first, because extracting a line changes the table that the loop is
            // reading.
            QVector<CDbLineObject*> selected;
            for (CDbLineObject* line : table->Lignes) {
                if (line != nullptr && line->Get_Selection())
                    selected.append(line);
            }
            for (CDbLineObject* line : selected) {
                removed.append(line);
                table->Extraire_Ligne_Guide(line);
                line->Set_Selection(false);
            }
        }
    }
    for (CDbTextObject* text : Textes_Selectionnes(record)) {
        removed.append(text);
        CDbTextObject::Extraire_Texte_De_Liste_Textes(text, record.Textes);
        text->Set_Selection(false);
    }
    // The active section is measured again when something taken off reached to within 1 of its
    // end. At a length of 200, a right edge of 199.5 does it (200 < 200.5) and one of 150 does
    // not.
    if (fabric->Get_Longueur_Occupee_Selon_Section(layer, active) < right + 1.0)
        drawing->Calcule_Dessine_Longueur_Occupee_Section(active, fabric, layer, code);
    // The selection may hold groups of the fabric whichever section the view shows: the
    // fabric's length follows the groups it lost, as a reader of the marker measures it.
    if (*code == 0 && active != 1 && rightOnFabric >= 0.0
        && fabric->Get_Longueur_Occupee_Selon_Section(layer, 1) < rightOnFabric + 1.0)
        drawing->Calcule_Dessine_Longueur_Occupee_Section(1, fabric, layer, code);
    DbCommun::Tester_Placement_Modifie_Apres_Deplacement(drawing, fabric, layer);
}

// Resets the selection of the whole layer: after it, groups outside the width are selected and the
// others are not, whatever was selected before. Horizontal guide lines beyond the width are
// deleted outright.
void Selection_Groupes_Sortis_Tissus(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer, double width,
                                     short* code)
{
    KIV_ASSERT(fabric != nullptr && code != nullptr);
    *code = 0;
    CDbLayerTissuObject& record = Layer_Tissu_Valide(*fabric, layer);
    if (record.Lignes_Horizontales != nullptr) {
        QVector<CDbLineObject*> beyond;
        for (CDbLineObject* line : record.Lignes_Horizontales->Lignes) {
            if (line != nullptr && line->Position > width)
                beyond.append(line);
        }
        for (CDbLineObject* line : beyond) {
            // The line leaves the table before it is deleted, so the table does not keep a
            // dangling pointer.
            record.Lignes_Horizontales->Extraire_Ligne_Guide(line);
            delete line;
        }
    }
    // The tolerance applies below the low edge only; the width is compared as given, so a margin
    // wanted there must already be in it. At a width of 150, a bottom of -2 is inside and -3
    // outside, while a top of 150.1 is outside. A folded piece is also outside once it has left
    // the fold at y 0.
    auto const outside = [width](Rect_Reel const& r, bool folded) {
        return r.Bas < -kTolerance_Bord || r.Haut > width || (folded && r.Bas > k_Tol);
    };
    // The slaves of the fused groups that lose polygons leave after the walk.
    QList<CDbGrPolysObject*> fused;
    CDbGrPolysObject* group = record.Groupes_Places;
    while (group != nullptr) {
        // Read now because a selected group is moved to the head of the chain further down, which
        // changes its Suivant.
        CDbGrPolysObject* const next = group->Suivant;
        bool const selected = outside(group->Get_Rect_Englobant_GrPolys(), group->Plie);
        group->Set_Selection(selected);
        bool lostPolygons = false;
        // A group of three polygons with one past the width counts as outside. That polygon stays
        // in the group, which is selected, and the two inside ones go to a new unselected group.
        if (group->A_Plus_D_Un_Polygone()) {
            // The polygons that do not share the group's side go, in order, to one new
            // group of the other side.
            std::unique_ptr<CDbGrPolysObject> made;
            CDbPolygone* madeLast = nullptr;
            CDbPolygone* before = nullptr;
            CDbPolygone* polygon = group->Premier_Poly;
            while (polygon != nullptr) {
                CDbPolygone* const following = polygon->Poly_Suivant;
                // A polygon on the group's own side stays, and becomes the link after which the
                // next one to leave is cut out.
                if (outside(polygon->Rect_Englobant, polygon->Sur_Pli) == selected) {
                    before = polygon;
                    polygon = following;
                    continue;
                }
                if (!made) {
                    made.reset(new CDbGrPolysObject());
                    made->Set_Selection(!selected);
                }
                (before != nullptr ? before->Poly_Suivant : group->Premier_Poly) = following;
                polygon->Poly_Suivant = nullptr;
                (madeLast != nullptr ? madeLast->Poly_Suivant : made->Premier_Poly) = polygon;
                madeLast = polygon;
                // The group is folded as soon as one of its polygons lies on the fold; the flag of
                // the old group is worked out again below, as its folded polygon may have left.
                made->Plie = made->Plie || polygon->Sur_Pli;
                polygon = following;
            }
            if (made) {
                lostPolygons = true;
                group->Plie = false;
                for (CDbPolygone* p = group->Premier_Poly; p != nullptr; p = p->Poly_Suivant)
                    group->Plie = group->Plie || p->Sur_Pli;
                made->setWorkSection(group->getWorkSection());
                // Both groups changed content, so their rectangles and areas are renewed before
                // the new one enters the layer.
                made->Eval_Rect_Et_Aire(code);
                if (*code == 0)
                    group->Eval_Rect_Et_Aire(code);
                if (*code == 0)
                    DbGroupeUtility::Inserer_GrPolys_Dans_Un_Layer_Du_Tissu(fabric, layer, made.get(), code);
                if (*code != 0)
                    return;
                // The layer's chain holds the group from here on; until the insertion succeeds the
                // smart pointer frees it on an early return.
                made.release();
            }
        }
        // Selected groups are gathered at the head, which suits the walks that expect them side by
        // side.
        if (selected)
            fabric->Mettre_Groupe_Premier_Du_Layer(layer, group);
        else if (lostPolygons && group->Contours_Fusion != nullptr)
            fused.append(group);
        group = next;
    }
    DbGroupeUtility::Eliminer_Esclaves_Apres_Selection(drawing, fabric, layer, fused, false, code);
    if (*code != 0)
        return;
    // Worked on through a local head because the split step may change which group comes first;
    // the record gets the result at the end. The selected groups are listed beforehand for the
    // same reason, as the chain may change under the loop.
    CDbGrPolysObject* chain = record.Groupes_Places;
    QVector<CDbGrPolysObject*> selectedGroups;
    for (CDbGrPolysObject* g = chain; g != nullptr; g = g->Suivant) {
        if (g->Get_Selection())
            selectedGroups.append(g);
    }
    for (CDbGrPolysObject* g : selectedGroups)
        Selection_Split(&chain, g);
    record.Groupes_Places = chain;
}

// Applies the delta to the data table and then to the display table, polygon by polygon. It stops
// at the first error without undoing the polygons already counted, so a failed call must not
// simply be repeated.
void Modifier_Poly_Dans_Les_Tables(CDbPolygone* first, CDbMarkerDrawing* drawing, short layer,
                                   CDbTissusObject* fabric, short delta, short* code)
{
    KIV_ASSERT(first != nullptr && drawing != nullptr && code != nullptr);
    *code = 0;
    for (CDbPolygone* polygon = first; polygon != nullptr; polygon = polygon->Poly_Suivant) {
        CDbPieceObject::Modifier_Poly_Dans_La_Table_Data(drawing, polygon, layer, fabric, delta, code, false);
        if (*code != 0)
            return;
        drawing->Modifier_Poly_Dans_La_Table_Affichage(layer, polygon, fabric, code);
        if (*code != 0)
            return;
    }
}

void Recalculer_Et_Redessiner_Longueur_Du_Layer(CDbMarkerDrawing*, CDbTissusObject* fabric, short layer, short* code)
{
    fabric->Recalculer_Longueur_Du_Layer(layer, code);
}

namespace DbCommun {

// Checks the whole layer, starting from its first group, so it must be called once the chain and
// the positions are final.
void Tester_Placement_Modifie_Apres_Deplacement(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer)
{
    KIV_ASSERT(drawing != nullptr && fabric != nullptr);
    QVector<Rect_Reel> changed;
    Full_Check_Overlap_Entre_Polys_Layer_Si(drawing, 1, fabric, layer, fabric->Premier_GrPolys_Layer(layer), true,
                                            &changed);
}

} // namespace DbCommun

} // namespace KivSystem
