#include "Laybook/marker/fabrics/LayerTissuObject.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/objects/LineObject.h"
#include "Laybook/marker/objects/PoinconsLibres.h"
#include "Laybook/marker/styles/DisplayGrandeurObject.h"
#include "Laybook/marker/text/TextObject.h"

#include <QVector>

namespace KivSystem {

CDbLayerTissuObject::CDbLayerTissuObject()
    : Lignes_Horizontales(new CDbLineTableObject()), Lignes_Verticales(new CDbLineTableObject()),
      Poincons_Libres(new CDbGestPoinconsLibres(this))
{
}

CDbLayerTissuObject::~CDbLayerTissuObject()
{
    CDbGrPolysObject::Detruire_Suite_De_GrPolys(&Groupes_Places);
    delete Lignes_Horizontales;
    delete Lignes_Verticales;
    CDbTextObject::Detruire_Liste_De_Textes(&Textes);
    delete Display_Cut_Down;
    delete Poincons_Libres;
}

CDbLayerTissuObject* Nouveau_Layer_Tissu()
{
    return new CDbLayerTissuObject();
}

void Detruire_Un_Layer_Tissu(CDbLayerTissuObject* layer, short* error)
{
    KIV_ASSERT(layer != nullptr);
    *error = 0;
    // The cut-view groups share their polygons with the placed groups: only the groups
    // go. First, so that nothing is freed when that fails.
    if (layer->Groupes_Cut_View != nullptr)
        Detruire_Suite_De_GrPolys_Sans_Detruire_Poly(&layer->Groupes_Cut_View);
    // The record frees the placed groups with their polygons, the guide lines, the
    // texts, the cut-down display list and the punch manager, each when set.
    delete layer;
}

CTextLayerTableIter::CTextLayerTableIter(CDbTissusObject const& fabric, short position)
    : CDbTexObjectVoidPtrIter((*fabric.Layers)[position]->Textes)
{
}

short CDbLayerTissuObjectsTable::Ajoute_Sur_Liste_Layers_Tissu()
{
    KIV_NOT_BUILT_YET();
}

void CDbLayerTissuObjectsTable::Retirer_De_Liste_Layers_Tissu(short, short*)
{
    KIV_NOT_BUILT_YET();
}

void CDbLayerTissuObjectsTable::clearContents()
{
    // Each slot is cleared before its layer is destroyed: a failure part way leaves no
    // freed layer behind in the table.
    for (CDbLayerTissuObject*& slot : *this) {
        CDbLayerTissuObject* layer = slot;
        slot = nullptr;
        if (layer != nullptr) {
            short erreur = 0;
            Detruire_Un_Layer_Tissu(layer, &erreur);
        }
    }
    clear();
}

void Compte_pieces_A_Placer_Dans_Layer(CDbStyleObjectTable*, CDbTissusObject*, short, short, short*)
{
    KIV_NOT_BUILT_YET();
}

short Nombre_Pieces_En_Place_Dans_Layer(CDbTissusObject*, short, short*)
{
    KIV_NOT_BUILT_YET();
}

void Une_Ligne_Selectionne_Dans_Tissu(CDbTissusObject*, short, bool, CDbLineObject**, bool*)
{
    KIV_NOT_BUILT_YET();
}

void Deselectionne_Lignes_Guides_Du_Document(CDbMarkerDrawing*, short*)
{
    KIV_NOT_BUILT_YET();
}

short Tableau_Layers_Choisis_Non_Nuls(CDbTissusObject*, bool, QVector<short>*)
{
    KIV_NOT_BUILT_YET();
}

void Remettre_Les_Groupes_Courants_Dans_Les_Tissus(CDbMarkerDrawing*, short*)
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
