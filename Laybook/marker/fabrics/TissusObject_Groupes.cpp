// The chains of a fabric layer: its placed groups, the groups waiting to be placed,
// the cut view's groups, the walks over them and their selection, and the layer's
// guide lines.

#include "Laybook/marker/fabrics/TissusObject.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/base/IndexTypes.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/groups/GroupeUtility.h"
#include "Laybook/marker/objects/LineObject.h"
#include "Laybook/marker/objects/Polygone.h"

namespace KivSystem {

namespace {

constexpr short kErreurSansCurseur = 3021;

// Puts a popped group back after the group it followed (first when none).
void Relier_Groupe_Apres(CDbLayerTissuObject& record, CDbGrPolysObject* avant, CDbGrPolysObject* group)
{
    // Binding lien to the link itself, either the previous group's Suivant or the head of the
    // chain, lets one write at the end serve both cases. In A, B, C with B taken out, avant is A
    // and A's Suivant becomes B again; with A taken out, avant is null and Groupes_Places is
    // rewritten.
    CDbGrPolysObject*& lien = avant != nullptr ? avant->Suivant : record.Groupes_Places;
    group->Precedent = avant;
    // The following group has to be read through lien before lien is overwritten below, or the
    // group would point to itself and the rest of the chain would be lost.
    group->Suivant = lien;
    if (lien != nullptr)
        lien->Precedent = group;
    lien = group;
}

bool Table_A_Une_Ligne(CDbLineTableObject const* table)
{
    return table != nullptr && !table->Lignes.empty();
}

// The cursor moved one step along its chain; 3021 without a cursor.
CDbGrPolysObject* Pas_Suivant(CDbLayerTissuObject& record, short* error)
{
    // The cursor is only read here and the callers store the step, because they treat the end of
    // the chain differently. A null result with error untouched means the end; a null result with
    // 3021 means no walk was under way.
    if (record.Curseur == nullptr) {
        *error = kErreurSansCurseur;
        return nullptr;
    }
    return record.Curseur->Suivant;
}

} // namespace

void CDbTissusObject::Set_Liste_Groupes_A_Placer(t_1_Based layer, CDbGrPolysObject* first)
{
    // Only the head changes: the former chain is not released, and Curseur keeps its old value
    // until a walk is started again.
    Layer_Tissu_Valide(*this, layer).Groupes_Places = first;
}

CDbGrPolysObject* CDbTissusObject::Get_Liste_Groupes_A_Placer(t_1_Based layer)
{
    return Layer_Tissu_Valide(*this, layer).Groupes_Places;
}

CDbGrPolysObject* CDbTissusObject::Get_Groupes_A_Dessiner(short layer, bool cutView)
{
    CDbLayerTissuObject const& record = Layer_Tissu_Valide(*this, layer);
    return cutView ? record.Groupes_Cut_View : record.Groupes_Places;
}

CDbGrPolysObject* CDbTissusObject::Premier_GrPolys_Layer(short layer)
{
    CDbLayerTissuObject& record = Layer_Tissu_Valide(*this, layer);
    // A layer has one cursor for both its chains, so starting a cut view walk ends a walk over the
    // placed groups, and GrPolys_Suivant_Layer follows whichever chain was started last.
    record.Curseur = record.Groupes_Places;
    return record.Curseur;
}

CDbGrPolysObject* CDbTissusObject::Premier_GrPolys_Layer_En_Cut_View(short layer)
{
    CDbLayerTissuObject& record = Layer_Tissu_Valide(*this, layer);
    record.Curseur = record.Groupes_Cut_View;
    return record.Curseur;
}

// A walk has to be started first, as the step is taken from the layer's cursor. With the chain A,
// B started at A, the calls give B, then null with error 0, and null again however often the call
// is repeated.
CDbGrPolysObject* CDbTissusObject::GrPolys_Suivant_Layer(short layer, short* error)
{
    *error = 0;
    CDbLayerTissuObject* const record = Layer_Tissu_Ou_Erreur(*this, layer, error);
    if (record == nullptr)
        return nullptr;
    CDbGrPolysObject* const suivant = Pas_Suivant(*record, error);
    // At the end of the chain the cursor stays on the last group.
    if (suivant != nullptr)
        record->Curseur = suivant;
    return suivant;
}

// Tests the first placed group only and does not search on. The cursor is left on that group even
// when null is returned, so the walk can still go on from it.
CDbGrPolysObject* CDbTissusObject::GrPolys_Selectionne_Layer(short layer)
{
    CDbGrPolysObject* const premier = Premier_GrPolys_Layer(layer);
    return premier != nullptr && premier->Get_Selection() ? premier : nullptr;
}

// Moves exactly one group per call and returns null for an unselected one. With A and C selected
// in A, B, C, the walk gives A, null, C, null, then null with 3021, so a null with error 0 does
// not by itself mean the end.
CDbGrPolysObject* CDbTissusObject::GrPolys_Selectionne_Suivant_Layer(short layer, short* error)
{
    *error = 0;
    CDbLayerTissuObject* const record = Layer_Tissu_Ou_Erreur(*this, layer, error);
    if (record == nullptr)
        return nullptr;
    if (record->Curseur == nullptr) {
        *error = kErreurSansCurseur;
        return nullptr;
    }
    // Unlike the plain walk, the cursor follows the chain past its end: the step after
    // null reports 3021.
    record->Curseur = Pas_Suivant(*record, error);
    return record->Curseur != nullptr && record->Curseur->Get_Selection() ? record->Curseur : nullptr;
}

CDbGrPolysObject* CDbTissusObject::GrPolys_Selectionne_CD(short layer)
{
    CDbLayerTissuObject& record = Layer_Tissu_Valide(*this, layer);
    // The cursor itself is the loop variable: it stays on the group found, or ends null when none
    // has Selection_CD. Each call starts again from the head, so the same first match comes back
    // while the flags are unchanged.
    for (record.Curseur = record.Groupes_Places; record.Curseur != nullptr; record.Curseur = record.Curseur->Suivant) {
        if (record.Curseur->Selection_CD)
            return record.Curseur;
    }
    return nullptr;
}

void CDbTissusObject::Pop_Groupe_From_Layer(short layer, CDbGrPolysObject** group)
{
    CDbLayerTissuObject& record = Layer_Tissu_Valide(*this, layer);
    // With no placed groups the caller's pointer is left as it was, not set to null.
    if (record.Groupes_Places == nullptr)
        return;
    Pop_GrPolys_From_liste(group, &record.Groupes_Places);
}

void CDbTissusObject::Mettre_Groupe_Premier_Du_Layer(short layer, CDbGrPolysObject* group)
{
    // Only null is refused here; the group must already stand in this layer's placed chain, since
    // that is the chain it is popped from.
    KIV_ASSERT(group != nullptr);
    CDbLayerTissuObject& record = Layer_Tissu_Valide(*this, layer);
    // Read before the pop, because the old neighbour is what puts the group back in its place if
    // the insertion fails.
    CDbGrPolysObject* const avant = group->Precedent;
    Pop_Groupe_From_Layer(layer, &group);
    short erreur = 0;
    try {
        DbGroupeUtility::Inserer_GrPolys_Dans_Un_Layer_Du_Tissu(this, layer, group, &erreur);
    } catch (...) {
        Relier_Groupe_Apres(record, avant, group);
        throw;
    }
    if (erreur != 0) {
        // The group is linked back before the failure is raised, so it is not left outside the
        // chain when the caller gets the exception.
        Relier_Groupe_Apres(record, avant, group);
        KIV_FAIL("Unexpected error.");
    }
}

void CDbTissusObject::Set_Lignes_Verticales(t_1_Based layer, CDbLineTableObject* lines)
{
    // Replaces the pointer only; a table set earlier is not deleted here.
    Layer_Tissu_Valide(*this, layer).Lignes_Verticales = lines;
}

CDbLineTableObject* CDbTissusObject::Get_Lignes_Verticales(t_1_Based layer) const
{
    return Layer_Tissu_Valide(*this, layer).Lignes_Verticales;
}

void CDbTissusObject::Set_Lignes_Horizontales(t_1_Based layer, CDbLineTableObject* lines)
{
    Layer_Tissu_Valide(*this, layer).Lignes_Horizontales = lines;
}

CDbLineTableObject* CDbTissusObject::Get_Lignes_Horizontales(t_1_Based layer) const
{
    return Layer_Tissu_Valide(*this, layer).Lignes_Horizontales;
}

bool CDbTissusObject::Au_Moins_Une_Ligne_Verticale(short layer) const
{
    return Table_A_Une_Ligne(Layer_Tissu_Valide(*this, layer).Lignes_Verticales);
}

bool CDbTissusObject::Au_Moins_Une_Ligne_Horizontale(short layer) const
{
    return Table_A_Une_Ligne(Layer_Tissu_Valide(*this, layer).Lignes_Horizontales);
}

bool CDbTissusObject::Au_Moins_Une_Ligne(short layer) const
{
    return Au_Moins_Une_Ligne_Verticale(layer) || Au_Moins_Une_Ligne_Horizontale(layer);
}

bool CDbTissusObject::Un_Poly_Selectionne_En_Cut_View(short layer, CDbGrPolysObject** group, bool* exactlyOne)
{
    // Neither out pointer may be null. The return value repeats exactlyOne, and the walk uses its
    // own pointer, so the layer's cursor is not disturbed.
    KIV_ASSERT(group != nullptr && exactlyOne != nullptr);
    CDbLayerTissuObject const& record = Layer_Tissu_Valide(*this, layer);
    *group = nullptr;
    *exactlyOne = false;
    for (CDbGrPolysObject* g = record.Groupes_Cut_View; g != nullptr; g = g->Suivant) {
        if (!g->Get_Selection())
            continue;
        // A second selected group: the first stays in the out group, but not as the one.
        if (*group != nullptr)
            return false;
        *group = g;
    }
    *exactlyOne = *group != nullptr;
    return *exactlyOne;
}

bool CDbTissusObject::A_Une_Liste_Text_Layer(short position) const
{
    // The position counts from 0 and indexes Layers directly: with three layers, 0 to 2 are
    // accepted. A position outside the table, no table or an empty slot gives false instead of a
    // failure.
    if (Layers == nullptr || position < 0 || position >= Layers->size())
        return false;
    CDbLayerTissuObject const* const layer = (*Layers)[position];
    return layer != nullptr && layer->Textes != nullptr;
}

CDbGrPolysObject* CDbTissusObject::Retourner_GrPolys_Par_Rang_Cut_donne(short layer, short rank)
{
    CDbLayerTissuObject const& record = Layer_Tissu_Valide(*this, layer);
    for (CDbGrPolysObject* g = record.Groupes_Cut_View; g != nullptr; g = g->Suivant) {
        // A group is known by the rank of its first polygon alone, and a group without polygons is
        // passed over. If two groups carry the same rank, the earlier one in the chain is
        // returned.
        if (g->Premier_Poly != nullptr && g->Premier_Poly->Cut_Info.Rang_Cut == rank)
            return g;
    }
    return nullptr;
}

} // namespace KivSystem
