#include "Laybook/marker/pieces/PieceGrandeurObject.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/links/LienObject.h"
#include "Laybook/marker/pieces/CutDownObject.h"
#include "Laybook/marker/styles/TableBundleLayerObject.h"
#include "Laybook/marker/text/TextObject.h"

#include <memory>

namespace KivSystem {

CDbPieceGrandeurObject::~CDbPieceGrandeurObject()
{
    delete Quantites_Gauche;
    delete Quantites_Droite;
    delete Bundles;
    delete Pos_Cut_Down;
    Detruire_Liste_De_Vecteurs(&Contour);
    Detruire_Liste_De_Vecteurs(&Internes);
    delete Liens;
    Liens = nullptr;
    CDbTextObject::Detruire_Liste_De_Textes(&Textes);
}

void CDbPieceGrandeurObjectsTable::clearContents()
{
    for (CDbPieceGrandeurObject* record : *this)
        delete record;
    clear();
}

CDbTextPieceGrandeurTableIter::CDbTextPieceGrandeurTableIter(CDbPieceGrandeurObject const& size)
    : CDbTexObjectVoidPtrIter(size.Textes)
{
}

bool CDbPieceGrandeurObject::Est_Une_Grandeur_CD() const
{
    KIV_NOT_BUILT_YET();
}

void CDbPieceGrandeurObject::Ajuster_Qte_Bundle(short, short, short, bool)
{
    KIV_NOT_BUILT_YET();
}

void CDbPieceGrandeurObjectsTable::Creer_Et_Ajouter_Une_Piece_Grandeur_CD_Si_Pas_Trouve(
    short, CDbGrandeurCutDownDisplayObject const&, short*)
{
    KIV_NOT_BUILT_YET();
}

void CDbPieceGrandeurObjectsTable::Ajoute_Des_Grandeurs_Cut_Down(short, CDbPieceObject*, short*)
{
    KIV_NOT_BUILT_YET();
}

CDbPieceGrandeurObject* Nouveau_Piece_Grandeur(short layerCount)
{
    // The bundle table refuses a negative count before anything is made.
    std::unique_ptr<CDbBundleLayerObjectTable> bundles(Nouvelle_Table_Bundle_Layer(layerCount));
    auto* record = new CDbPieceGrandeurObject();
    record->Quantites_Gauche = new CDbTableQuantiteLayerObject(layerCount);
    record->Quantites_Droite = new CDbTableQuantiteLayerObject(layerCount);
    record->Bundles = bundles.release();
    return record;
}

CDbPieceGrandeurObject* Nouveau_Piece_Grandeur(CDbPieceGrandeurObject*, bool)
{
    KIV_NOT_BUILT_YET();
}

short Nombre_De_Grandeurs_Authentiques_Liste(CDbPieceGrandeurObjectsTable&)
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
