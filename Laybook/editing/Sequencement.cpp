#include "Laybook/editing/Sequencement.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/MarkerErrorCodes.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/groups/GroupeUtility.h"
#include "Laybook/marker/objects/PolygoneTable.h"
#include "Laybook/marker/objects/Polygone_Groupes.h"
#include "Laybook/placement/SemiAutomatic.h"

namespace KivSystem {

namespace {

bool Dans_La_Chaine(CDbGrPolysObject const* group, CDbGrPolysObject const* chain)
{
    for (CDbGrPolysObject const* g = chain; g != nullptr; g = g->Suivant) {
        if (g == group)
            return true;
    }
    return false;
}

// The list's groups go without the polygons they share with the placed groups; the
// polygons built from fusion contours are the list's own and go first.
void Detruire_Liste_A_Decouper(CDbGrPolysObject** list)
{
    Detruire_Poly_Fusions_Dans_GrPolys_A_Decouper(*list);
    Detruire_Suite_De_GrPolys_Sans_Detruire_Poly(list);
}

// The table only names polygons of the list: it goes on every way out, the polygons stay.
struct Table_Temporaire
{
    Table_Temporaire() = default;
    Table_Temporaire(Table_Temporaire const&) = delete;
    Table_Temporaire& operator=(Table_Temporaire const&) = delete;
    ~Table_Temporaire() { Detruire_Le_Handle_Liste_De_Polygones(&table); }
    CDbPolygoneTable* table = nullptr;
};

} // namespace

void Sequencement_Par_Defaut_Dans_Layer_Place_Tissu(short section, CDbTissusObject* fabric, short layer,
                                                    short fusionMode, bool cuttingList, short* code)
{
    KIV_ASSERT(code != nullptr);
    *code = 0;
    if (fabric == nullptr) {
        *code = kErreurPasDeTissu;
        return;
    }
    KIV_ASSERT(fabric->Layers != nullptr && layer >= 1 && layer <= fabric->Layers->size()
               && (*fabric->Layers)[layer - 1] != nullptr);
    CDbLayerTissuObject& record = *(*fabric->Layers)[layer - 1];

    if (record.Groupes_Cut_View != nullptr) {
        // In the cut view the current list points into the list about to go; until the
        // caller points it again it must name groups that still exist.
        if (Dans_La_Chaine(record.Groupes_Courants, record.Groupes_Cut_View))
            record.Groupes_Courants = record.Groupes_Places;
        Detruire_Liste_A_Decouper(&record.Groupes_Cut_View);
    }

    CDbGrPolysObject** list = nullptr;
    if (cuttingList) {
        // The previous cutting list is nobody else's: replacing it without freeing it
        // would lose it.
        Detruire_Liste_A_Decouper(&record.Groupes_Blocs);
        list = &record.Groupes_Blocs;
        *list = Copie_Liste_De_GrPolys_Sans_Nouveaux_Polys(record.Groupes_Places, section, 1, true, code);
        if (*code != 0)
            return;
        Degrouper_Liste_De_GrPolys(list, true, true, code);
    } else {
        list = &record.Groupes_Cut_View;
        *list = Copie_Liste_De_GrPolys_Sans_Nouveaux_Polys(record.Groupes_Places, section, fusionMode, false, code);
        if (*code != 0)
            return;
        Degrouper_Liste_De_GrPolys(list, true, false, code);
    }
    if (*code != 0)
        return;

    short const count = *list != nullptr ? (*list)->Compte_Nb_De_Polys_A_Decouper_Du_Layer() : short(0);
    Table_Temporaire firsts;
    firsts.table = Nouvelle_Liste_De_N_Polygones_Groupes_Cut_View(*list, count, code);
    if (*code != 0)
        return;
    Trier_Et_Indexer_Polys_De_Gauche_Et_Par_En_Bas(firsts.table, section, code);
    if (*code != 0)
        return;
    Synchroniser_Cut_Info_Poly_Rang_Cut_Dans_GrPolys_Places_Liste(firsts.table, record.Groupes_Places, code);
}

} // namespace KivSystem
