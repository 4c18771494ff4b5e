#include "Laybook/marker/groups/GroupeUtility.h"

#include "KivCore/core/Exceptions.h"

namespace KivSystem {

void DbGroupeUtility::Inserer_GrPolys_Dans_Un_Layer_Du_Tissu(CDbTissusObject*, short, CDbGrPolysObject*, short*)
{
    KIV_NOT_BUILT_YET();
}

void DbGroupeUtility::Inserer_GrPolys_Dans_Un_Layer_A_Decouper_Du_Tissu(CDbTissusObject*, short, CDbGrPolysObject*,
                                                                        short*)
{
    KIV_NOT_BUILT_YET();
}

void DbGroupeUtility::Selection_Polys_Piece(CDbMarkerDrawing*, CDbTissusObject*, short, short, short, short,
                                            remonter_piece_enum, short, bool, short*)
{
    KIV_NOT_BUILT_YET();
}

void Inserer_GrPolys_Dans_Un_Layer(CDbGrPolysObject*, CDbGrPolysObject**)
{
    KIV_NOT_BUILT_YET();
}

CDbGrPolysObject* Copie_Liste_De_GrPolys(CDbGrPolysObject*, bool, bool)
{
    KIV_NOT_BUILT_YET();
}

CDbGrPolysObject* Copie_GrPolys_A_Decouper(CDbGrPolysObject*, bool, short*)
{
    KIV_NOT_BUILT_YET();
}

CDbGrPolysObject* Copie_Liste_De_GrPolys_Sans_Nouveaux_Polys(CDbGrPolysObject*, short, short, bool, short*)
{
    KIV_NOT_BUILT_YET();
}

void Extraire_Texte_Layers_Selectionnes_Et_Grouper(CDbTissusObject*, short, CDbGrPolysObject*)
{
    KIV_NOT_BUILT_YET();
}

void Remettre_Texte_Groupes_Dans_Layer(CDbTissusObject*, short, CDbGrPolysObject*, short*)
{
    KIV_NOT_BUILT_YET();
}

void Corriger_Index_Grandeur_Display_Dans_GrPolys_Places(CDbDisplayGrandeurObjectTable*, CDbTissusObject*,
                                                         CDbGrPolysObject*, short*)
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
