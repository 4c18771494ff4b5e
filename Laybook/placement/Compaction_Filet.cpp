#include "Laybook/placement/Compaction_Filet.h"

#include "KivCore/app/KivApplication.h"
#include "Laybook/editing/Chevauchement.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/groups/GroupeUtility.h"
#include "Laybook/placement/StCollapse.h"

#include <QCoreApplication>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace KivSystem {

namespace {

// The layer as it stood before the compaction: a copy of every group's contents, the
// layer's measures and the drawing's change counter, given back unless the compaction
// stands. A compaction moves groups and fuses some again; it neither adds nor removes
// one, so the chain's groups are the ones copied.
class Layer_Avant_Compaction
{
public:
    Layer_Avant_Compaction(CDbMarkerDrawing* drawing, CDbLayerTissuObject* record)
        : Dessin(drawing), Record(record), Compteur(drawing->Compteur_Modifications),
          Aire_Placee(record->Aire_Placee), Longueur_Occupee(record->Longueur_Occupee),
          Longueur_Stand_By(record->Longueur_Stand_By)
    {
        for (CDbGrPolysObject* g = record->Groupes_Places; g != nullptr; g = g->Suivant) {
            std::unique_ptr<CDbMarkerObject> copie(g->clone(true));
            // The clone leaves the cut view's pick aside; the exchange back must not.
            static_cast<CDbGrPolysObject*>(copie.get())->Selection_CD = g->Selection_CD;
            Copies.emplace_back(g, std::move(copie));
        }
    }
    // Gives back unless kept; never throws.
    ~Layer_Avant_Compaction()
    {
        if (Gardee)
            return;
        // Each group trades its contents with its copy, which then holds what the
        // compaction made and goes with it.
        for (auto& [groupe, copie] : Copies) {
            short err = 0;
            groupe->exchangeInfos(copie.get(), &err);
        }
        Record->Aire_Placee = Aire_Placee;
        Record->Longueur_Occupee = Longueur_Occupee;
        Record->Longueur_Stand_By = Longueur_Stand_By;
        Dessin->Compteur_Modifications = Compteur;
    }
    Layer_Avant_Compaction(Layer_Avant_Compaction const&) = delete;
    Layer_Avant_Compaction& operator=(Layer_Avant_Compaction const&) = delete;

    void Garder() { Gardee = true; }

private:
    CDbMarkerDrawing* Dessin;
    CDbLayerTissuObject* Record;
    std::vector<std::pair<CDbGrPolysObject*, std::unique_ptr<CDbMarkerObject>>> Copies;
    int Compteur;
    double Aire_Placee;
    double Longueur_Occupee;
    double Longueur_Stand_By;
    bool Gardee = false;
};

struct Chaine_Copiee
{
    ~Chaine_Copiee() { CDbGrPolysObject::Detruire_Suite_De_GrPolys(&head); }
    CDbGrPolysObject* head = nullptr;
};

// The compaction in place, or for a hybrid fabric on a copy of the chain whose
// positions the placed groups then take.
void Compacter(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer, CDbGrPolysObject* placed,
               t_Compaction_Layer const& compaction, short* err)
{
    if (!fabric->Est_Tissu_Hybride()) {
        compaction(placed, err);
        return;
    }
    Chaine_Copiee copies;
    copies.head = Copie_Liste_De_GrPolys(placed, false, true);
    Attribuer_Indexes_Polys_Hybrides(copies.head, err);
    if (*err == 0)
        compaction(copies.head, err);
    if (*err == 0)
        Asservir_GrPolys_Place_Au_GrPolys_Traite(placed, copies.head, err);
    if (*err == 0)
        drawing->Full_Check_Overlap_Layer(1, fabric, layer);
    if (*err == 0)
        fabric->Recalculer_Longueur_Du_Layer(layer, err);
}

} // namespace

bool Compacter_Layer_Sous_Filet(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer,
                                t_Compaction_Layer const& compaction, short* err)
{
    KIV_ASSERT(drawing != nullptr && fabric != nullptr && err != nullptr);
    *err = 0;
    CDbLayerTissuObject* const record = Layer_Tissu_Ou_Erreur(*fabric, layer, err);
    if (record == nullptr)
        return false;
    Layer_Avant_Compaction avant(drawing, record);
    std::vector<Paire_Chevauchement> const paires = Paires_En_Chevauchement(1, record->Groupes_Places);
    Compacter(drawing, fabric, layer, record->Groupes_Places, compaction, err);
    if (*err != 0)
        return false;
    std::vector<Paire_Chevauchement> const apres = Paires_En_Chevauchement(1, record->Groupes_Places);
    if (!std::includes(paires.begin(), paires.end(), apres.begin(), apres.end()))
        return false;
    avant.Garder();
    return true;
}

bool Compacter_Ou_Marquer_Layer(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer, bool compact,
                                short* err)
{
    KIV_ASSERT(drawing != nullptr && fabric != nullptr && err != nullptr);
    *err = 0;
    bool refusee = false;
    if (compact) {
        refusee = !Compacter_Layer_Sous_Filet(
            drawing, fabric, layer,
            [&](CDbGrPolysObject* groups, short* code) {
                DbStCollapse::Expand_And_Collapse_Par_Meilleure_Methode(drawing, fabric, layer, groups, false, 2,
                                                                       code);
            },
            err);
        if (*err != 0)
            return false;
    }
    // The groups given back carry the marks of before the change that called for the
    // compaction.
    if (!compact || refusee)
        drawing->Full_Check_Overlap_Layer(1, fabric, layer);
    return refusee;
}

void Avertir_Compaction_Refusee(char const* context)
{
    if (KivApplication const* application = qobject_cast<KivApplication*>(QCoreApplication::instance()))
        application->displayWarning(
            QCoreApplication::translate(
                context,
                "The compaction would leave pieces overlapping that were apart: the placement is left as it was."),
            QString(), nullptr);
}

} // namespace KivSystem
