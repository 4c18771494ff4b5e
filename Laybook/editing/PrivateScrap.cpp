/*
 * Keeps one process-wide scrap of copied groups, vertical lines and texts, and fills it from a
 * layer of a drawing's current fabric. Edit_Copy first decides whether there is anything to take,
 * and only then empties the scrap, records the source and clones groups, lines and texts in that
 * order, widening the horizontal extent as it goes. The scrap owns its clones but merely points at
 * the source drawing, so Oublier_Dessin_Source has to run before that drawing is destroyed.
 */
#include "Laybook/editing/PrivateScrap.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/editing/Edition_p.h"
#include "Laybook/editing/MarkerSelection.h"
#include "Laybook/editing/Pieces_Coupees.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GroupeUtility.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/objects/LineObject.h"
#include "Laybook/marker/text/TextObject.h"
#include "Laybook/marker/text/TextObjectIter.h"

#include <algorithm>

#include <memory>

namespace KivSystem {

namespace {

// Handing out the owning pointer itself lets callers test whether a scrap exists without creating
// one, which instance() would do.
std::unique_ptr<Private_Scrap_Data>& Proprietaire()
{
    static std::unique_ptr<Private_Scrap_Data> proprietaire;
    return proprietaire;
}

} // namespace

Private_Scrap_Data& Private_Scrap_Data::instance()
{
    std::unique_ptr<Private_Scrap_Data>& proprietaire = Proprietaire();
    if (!proprietaire)
        proprietaire.reset(new Private_Scrap_Data());
    return *proprietaire;
}

// References obtained earlier from instance() dangle after this; the next call to instance()
// builds a new scrap.
void Private_Scrap_Data::Reset_Instance()
{
    Proprietaire().reset();
}

// The line table exists from construction and is later emptied, not deleted, so Edit_Copy can
// insert into it without a null test.
Private_Scrap_Data::Private_Scrap_Data() : Lignes(new CDbLineTableObject())
{
}

Private_Scrap_Data::~Private_Scrap_Data()
{
    CDbGrPolysObject::Detruire_Suite_De_GrPolys(&Groupes);
    CDbTextObject::Detruire_Liste_De_Textes(&Textes);
    delete Lignes;
}

void Private_Scrap_Data::Vider_Private_Scrap()
{
    Dessin_Source = nullptr;
    Tissu_Source = 0;
    CDbGrPolysObject::Detruire_Suite_De_GrPolys(&Groupes);
    CDbTextObject::Detruire_Liste_De_Textes(&Textes);
    Lignes->Vider();
}

void Private_Scrap_Data::Oublier_Dessin_Source(CDbMarkerDrawing const* drawing) noexcept
{
    std::unique_ptr<Private_Scrap_Data>& proprietaire = Proprietaire();
    // Only the address is compared and the drawing is never read, so this may be called while it
    // is being destroyed.
    if (drawing == nullptr || !proprietaire || proprietaire->Dessin_Source != drawing)
        return;
    try {
        proprietaire->Vider_Private_Scrap();
    } catch (...) {
        // Nothing may name the drawing afterwards, even a scrap that failed to empty.
        proprietaire->Dessin_Source = nullptr;
        proprietaire->Tissu_Source = 0;
    }
}

void Edit_Copy(CDbMarkerDrawing* drawing, short layer, bool wholeSection, bool groupsOnly, bool* result)
{
    KIV_ASSERT(result != nullptr);
    // Callers read the flag as "failed": it stays false.
    *result = false;
    KIV_ASSERT(drawing != nullptr);
    CDbTissusObject* const fabric = drawing->Avoir_Tissu_Courant();
    KIV_ASSERT(fabric != nullptr);
    short err = 0;
    bool const incomplete = Invalide_Split(fabric, layer, &err);
    if (err != 0)
        KIV_FAIL("Unexpected error: Cannot Edit");
    CDbLayerTissuObject& record = Layer_Tissu_Valide(*fabric, layer);
    bool groups = false;
    if (!wholeSection) {
        // A selection holding only some parts of a split piece is refused here, before the scrap
        // is touched, so the previous copy survives. With wholeSection the same state is accepted.
        if (incomplete) {
            Avertir("Split parts of pieces, must be selected.");
            return;
        }
        groups = record.Groupes_Places != nullptr && record.Groupes_Places->Get_Selection();
    } else {
        groups = record.Groupes_Places != nullptr;
    }
    // Groups count only if the layer's occupied length exceeds the tolerance.
    groups = groups && fabric->Get_Longueur_Occupee_Layer(layer) > k_Tol;
    if (groupsOnly && !groups)
        return;
    bool const hasTexts = record.Textes != nullptr && record.Textes->Get_Nb_Elements() > 0;
    // One vertical line or text is enough to continue, selected or not, so a copy can end with a
    // source recorded and nothing in it.
    if (!groupsOnly && !groups && !fabric->Au_Moins_Une_Ligne_Verticale(layer) && !hasTexts)
        return;

    Private_Scrap_Data& scrap = Private_Scrap_Data::instance();
    scrap.Vider_Private_Scrap();
    if (!drawing->Aucune_Coupe_Symetrique_En_Cours) {
        Annuler_Selection_CD(drawing, fabric, layer, &err);
        if (err != 0)
            KIV_FAIL("Unexpected error: Cannot Edit");
    }
    // The source is recorded before any cloning, so if a later step throws, Oublier_Dessin_Source
    // can still find and empty the partial copy.
    scrap.Dessin_Source = drawing;
    scrap.Tissu_Source = drawing->Get_Tissu_Courant();
    scrap.Layer_Source = layer;

    bool copiedGroups = false;
    if (groups) {
        Rect_Reel const first = record.Groupes_Places->Get_Rect_Englobant_GrPolys();
        scrap.X_Min = first.Gauche;
        scrap.X_Max = first.Droite;
        for (CDbGrPolysObject* group = record.Groupes_Places; group != nullptr; group = group->Suivant) {
            // Selection is tested again for each group. With wholeSection it is ignored and work
            // section 1 decides.
            bool const take = wholeSection ? group->getWorkSection() == 1 : group->Get_Selection();
            if (!take)
                continue;
            std::unique_ptr<CDbGrPolysObject> copy(dynamic_cast<CDbGrPolysObject*>(group->clone(false)));
            if (!copy)
                KIV_FAIL("Unexpected error: Cannot Edit");
            copy->Set_Selection(false);
            short kind = 0;
            short relation = 0;
            short index = 0;
            group->Get_Index_Et_Relation_Type_Blocking(&kind, &relation, &index);
            // Only a nonzero index of kind 3 with relation 1 or 3 is written to the copy: kind 3,
            // relation 2 is not.
            if (index != 0 && kind == 3 && (relation == 1 || relation == 3))
                copy->Set_Index_Et_Relation_Type_Blocking(3, relation, index);
            Rect_Reel const r = copy->Get_Rect_Englobant_GrPolys();
            scrap.X_Min = std::min(scrap.X_Min, r.Gauche);
            scrap.X_Max = std::max(scrap.X_Max, r.Droite);
            // The smart pointer keeps the copy until insertion reports no error, so a failure
            // still frees it.
            DbGroupeUtility::Inserer_GrPolys_Dans_Liste(copy.get(), &scrap.Groupes, &err);
            if (err != 0)
                KIV_FAIL("Unexpected error: Cannot Edit");
            copy.release();
            copiedGroups = true;
        }
    }
    if (groupsOnly)
        return;

    CDbLineTableObject* const vertical = fabric->Get_Lignes_Verticales(layer);
    if (vertical != nullptr && !vertical->Lignes.empty()) {
        // Emptying the scrap leaves the old extent in place, so without copied groups it restarts
        // around the first line. With selected lines at 10 and 25 it becomes 10 - k_Tol to 25 +
        // k_Tol.
        if (!copiedGroups) {
            double const position = (*vertical->Lignes.begin())->Position;
            scrap.X_Min = position - k_Tol;
            scrap.X_Max = position + k_Tol;
        }
        for (CDbLineObject* line : vertical->Lignes) {
            // Lines go by their own selection even when wholeSection is set.
            if (line == nullptr || !line->Get_Selection())
                continue;
            std::unique_ptr<CDbLineObject> copy(new CDbLineObject(*line));
            scrap.X_Min = std::min(scrap.X_Min, line->Position - k_Tol);
            scrap.X_Max = std::max(scrap.X_Max, line->Position + k_Tol);
            scrap.Lignes->Inserer(copy.release());
        }
    }
    if (hasTexts) {
        if (scrap.Textes == nullptr)
            scrap.Textes = Nouvelle_Liste_De_N_Textes(0);
        CDbTexObjectVoidPtrIter iter(*record.Textes);
        CDbTextObject* text = nullptr;
        while (iter.Suivant(&text)) {
            if (text == nullptr || !text->Get_Selection())
                continue;
            std::unique_ptr<CDbTextObject> copy(dynamic_cast<CDbTextObject*>(text->clone(false)));
            // A text that yields no clone is skipped, whereas a group that yields none aborts the
            // copy.
            if (!copy)
                continue;
            Rect_Reel const r = copy->Mk_TEXT_Get_Rect_Englobant(e_Affichage_Rect_Selection);
            scrap.X_Min = std::min(scrap.X_Min, r.Gauche);
            scrap.X_Max = std::max(scrap.X_Max, r.Droite);
            Mk_Ajouter_Texte_A_Liste_De_Texte(scrap.Textes, copy.release(), false);
        }
    }
}

} // namespace KivSystem
