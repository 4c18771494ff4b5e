#include "Laybook/editing/Pieces_Tissus.h"

#include "KivCore/core/Exceptions.h"

namespace KivSystem {

void Compteur_Des_Qte_Pieces_De_La_Grandeur_CD(CDbTissusObject*, short, CDbGrandeurCutDownDisplayObject const&, short)
{
    KIV_NOT_BUILT_YET();
}

void Compteur_Des_Qte_Pieces_Des_Deux_Grandeurs_Originales(CDbTissusObject*, short, short, short, short, short, short*)
{
    KIV_NOT_BUILT_YET();
}

void Traitement_Changer_Simple_Double(CDbMarkerDrawing*, CDbTissusObject*, short, short, short, bool, CDbPieceObject*,
                                      short*)
{
    KIV_NOT_BUILT_YET();
}

void Traitement_Changer_Quantite(CDbMarkerDrawing*, CDbTissusObject*, short, short, short, short, CDbPieceObject*,
                                 short*)
{
    KIV_NOT_BUILT_YET();
}

void Traiter_Sortir_Piece_Tissus(CDbMarkerDrawing*, CDbTissusObject*, short, short, bool, short*)
{
    KIV_NOT_BUILT_YET();
}

void Sortir_Piece_Tissus(CDbMarkerDrawing*, short, CDbTissusObject*, short, bool, short*)
{
    KIV_NOT_BUILT_YET();
}

void Eliminer_Styles_Inutiles(CDbMarkerDrawing*, CDbChemin2IndicesObjectTable*)
{
    KIV_NOT_BUILT_YET();
}

void Traitemnt_Pour_Detruire_Tissu_Vide(CDbMarkerDrawing*, short*)
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
