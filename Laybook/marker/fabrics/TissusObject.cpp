#include "Laybook/marker/fabrics/TissusObject.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/IndexTypes.h"
#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/MarquesRepriseObject.h"
#include "Laybook/marker/fabrics/TissuStylesObjectTable.h"
#include "Laybook/marker/objects/LineObject.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/styles/MarkSensVetement.h"
#include "Laybook/pattern/notches/Notch.h"

#include <QDataStream>
#include <QList>
#include <QString>

namespace KivSystem {

CDbTissusObject::~CDbTissusObject()
{
    Detruire_Liste_Pieces(&Premiere_Piece);
    if (Layers != nullptr) {
        for (CDbLayerTissuObject* layer : *Layers)
            delete layer;
        delete Layers;
        Layers = nullptr;
    }
    delete Sens_Styles;
    delete Lignes_Swatch_Horizontales;
    delete Lignes_Swatch_Verticales;
    delete Marques_Reprise;
    delete Table_Conversion_Notches;
    delete Styles_Tissu;
}

CDbTissusObjectTable::CDbTissusObjectTable(int)
{
}

void CDbTissusObject::setTissusName(QString)
{
    KIV_NOT_BUILT_YET();
}

short CDbTissusObject::Valeur_Rotation_Permise()
{
    KIV_NOT_BUILT_YET();
}

bool CDbTissusObject::Symetrie_X_Permise()
{
    KIV_NOT_BUILT_YET();
}

bool CDbTissusObject::Symetrie_Y_Permise()
{
    KIV_NOT_BUILT_YET();
}

bool CDbTissusObject::Le_Poly_Gauche_Symetrie_X(CDbPolygone*, short*)
{
    KIV_NOT_BUILT_YET();
}

void CDbTissusObject::Info_Piece_Auto(bool, bool, bool, short)
{
    KIV_NOT_BUILT_YET();
}

bool CDbTissusObject::Existe_Conversion_Notches() const
{
    KIV_NOT_BUILT_YET();
}

t_Notch_Table_Conversion CDbTissusObject::Avoir_Table_Conversion() const
{
    KIV_NOT_BUILT_YET();
}

void CDbTissusObject::writeTableNotch(QDataStream&, short) const
{
    KIV_NOT_BUILT_YET();
}

void CDbTissusObject::readTableNotch(QDataStream&, short)
{
    KIV_NOT_BUILT_YET();
}

short CDbTissusObject::Compte_Nb_De_Pieces_Du_Tissus() const
{
    KIV_NOT_BUILT_YET();
}

short CDbTissusObject::Retourne_Index_Piece_Dans_Tissu(CDbPieceObject*, short*)
{
    KIV_NOT_BUILT_YET();
}

CDbPieceObject* CDbTissusObject::Trouve_Piece_Selon_Index(short, short*)
{
    KIV_NOT_BUILT_YET();
}

CDbPieceObject* CDbTissusObject::Premiere_Piece_Style_Tissu(short, short*)
{
    KIV_NOT_BUILT_YET();
}

bool CDbTissusObject::Tissu_Implique_par_Style(short)
{
    KIV_NOT_BUILT_YET();
}

bool CDbTissusObject::Poly_De_Grandeur_CutDown(CDbPolygone*, short*)
{
    KIV_NOT_BUILT_YET();
}

bool CDbTissusObject::Poly_De_Grandeur_CutDown_Inseparable(CDbPolygone*, short*)
{
    KIV_NOT_BUILT_YET();
}

bool CDbTissusObject::Poly_De_Piece_CutDown_Charte(CDbPolygone*, short*)
{
    KIV_NOT_BUILT_YET();
}

void CDbTissusObject::Pos_Cut_Down_Poly_De_Grandeur_Ou_Piece(CDbPolygone*, short*, bool*, bool*, CDbCutDownObject**)
{
    KIV_NOT_BUILT_YET();
}

void CDbTissusObject::Cut_Down_Polys(short, CDbPolygone*, CDbPolygone*, short, double, short, double, bool*, short*,
                                     CDbMarkPointObject*)
{
    KIV_NOT_BUILT_YET();
}

void CDbTissusObject::Retirer_Poly_De_Liste_De_Polys_Piece_Grandeur(CDbPolygone*, short*)
{
    KIV_NOT_BUILT_YET();
}

void CDbTissusObject::Set_Liste_Groupes_A_Placer(t_1_Based, CDbGrPolysObject*)
{
    KIV_NOT_BUILT_YET();
}

CDbGrPolysObject* CDbTissusObject::Get_Liste_Groupes_A_Placer(t_1_Based)
{
    KIV_NOT_BUILT_YET();
}

CDbGrPolysObject* CDbTissusObject::Get_Groupes_A_Dessiner(short, bool)
{
    KIV_NOT_BUILT_YET();
}

CDbGrPolysObject* CDbTissusObject::Premier_GrPolys_Layer(short)
{
    KIV_NOT_BUILT_YET();
}

CDbGrPolysObject* CDbTissusObject::Premier_GrPolys_Layer_En_Cut_View(short)
{
    KIV_NOT_BUILT_YET();
}

CDbGrPolysObject* CDbTissusObject::GrPolys_Suivant_Layer(short, short*)
{
    KIV_NOT_BUILT_YET();
}

CDbGrPolysObject* CDbTissusObject::GrPolys_Selectionne_Layer(short)
{
    KIV_NOT_BUILT_YET();
}

CDbGrPolysObject* CDbTissusObject::GrPolys_Selectionne_Suivant_Layer(short, short*)
{
    KIV_NOT_BUILT_YET();
}

void CDbTissusObject::Pop_Groupe_From_Layer(short, CDbGrPolysObject**)
{
    KIV_NOT_BUILT_YET();
}

void CDbTissusObject::Mettre_Groupe_Premier_Du_Layer(short, CDbGrPolysObject*)
{
    KIV_NOT_BUILT_YET();
}

void CDbTissusObject::Set_Lignes_Verticales(t_1_Based, CDbLineTableObject*)
{
    KIV_NOT_BUILT_YET();
}

CDbLineTableObject* CDbTissusObject::Get_Lignes_Verticales(t_1_Based) const
{
    KIV_NOT_BUILT_YET();
}

void CDbTissusObject::Set_Lignes_Horizontales(t_1_Based, CDbLineTableObject*)
{
    KIV_NOT_BUILT_YET();
}

CDbLineTableObject* CDbTissusObject::Get_Lignes_Horizontales(t_1_Based) const
{
    KIV_NOT_BUILT_YET();
}

bool CDbTissusObject::Au_Moins_Une_Ligne(short) const
{
    KIV_NOT_BUILT_YET();
}

bool CDbTissusObject::A_Une_Liste_Text_Layer(short) const
{
    KIV_NOT_BUILT_YET();
}

void CDbTissusObject::Traiter_Keep_Internal_Modifie_Layer(CDbMarkerDrawing*, short, short*)
{
    KIV_NOT_BUILT_YET();
}

double CDbTissusObject::Get_Largeur_Layer_Tissu(short)
{
    KIV_NOT_BUILT_YET();
}

void CDbTissusObject::Set_Largeur_Layer_Tissu(short, double)
{
    KIV_NOT_BUILT_YET();
}

double CDbTissusObject::Get_Min_Largeur_Layer_Tissu()
{
    KIV_NOT_BUILT_YET();
}

double CDbTissusObject::Get_Max_Largeur_Layer_Tissu()
{
    KIV_NOT_BUILT_YET();
}

double CDbTissusObject::Get_Longueur_Occupee_Layer(short)
{
    KIV_NOT_BUILT_YET();
}

void CDbTissusObject::Set_Longueur_Occupee_Stand_By(short, double)
{
    KIV_NOT_BUILT_YET();
}

double CDbTissusObject::Get_Longueur_Occupee_Stand_By(short)
{
    KIV_NOT_BUILT_YET();
}

double CDbTissusObject::Get_Longueur_Occupee_Selon_Section(short, short)
{
    KIV_NOT_BUILT_YET();
}

void CDbTissusObject::Recalculer_Longueur_Du_Layer(short, short*)
{
    KIV_NOT_BUILT_YET();
}

double CDbTissusObject::Recalculer_Longueur_Du_Layer_Stand_By(short)
{
    KIV_NOT_BUILT_YET();
}

void CDbTissusObject::Recalculer_Aire_GrPolys_Place(short, CDbGrPolysObject*)
{
    KIV_NOT_BUILT_YET();
}

void CDbTissusObject::Calculer_Aire_Place_Dans_Layer(short)
{
    KIV_NOT_BUILT_YET();
}

double CDbTissusObject::Retourne_Facteur_Efficacite_Placement(double, double, double)
{
    KIV_NOT_BUILT_YET();
}

double CDbTissusObject::Get_Gap_Max_Dans_Tissu()
{
    KIV_NOT_BUILT_YET();
}

double CDbTissusObject::Get_Gap_X_Sur_Le_Bord_Du_Tissu()
{
    KIV_NOT_BUILT_YET();
}

double CDbTissusObject::Get_Gap_Y_Sur_Le_Bord_Du_Tissu()
{
    KIV_NOT_BUILT_YET();
}

bool CDbTissusObject::Un_Gap_Existe_Dans_Tissu()
{
    KIV_NOT_BUILT_YET();
}

bool CDbTissusObject::Est_Valide_Cut_Down(short, CDbGrPolysObject*, short*)
{
    KIV_NOT_BUILT_YET();
}

CDbGrPolysObject* CDbTissusObject::Retourner_GrPolys_Par_Rang_Cut_donne(short, short)
{
    KIV_NOT_BUILT_YET();
}

void CDbTissusObject::Remonter_GrPolys_Selection(CDbMarkerDrawing*, short, short, bool, bool, short*)
{
    KIV_NOT_BUILT_YET();
}

bool CDbTissusObject::Est_Link_Existe_Entre_Polygones(CDbPolygone*, CDbPolygone*, CDbLiensPiecesTableObject*,
                                                      CDbMarkPointObject*, CDbMarkPointObject*,
                                                      CDbLienDeuxPiecesObject*)
{
    KIV_NOT_BUILT_YET();
}

void CDbTissusObject::Get_Les_Liens_Poly_Dans_Tissu(CDbMarkerDrawing*, short, short, CDbPolygone*, QList<int>&,
                                                    CDbPolygoneTable*, short*)
{
    KIV_NOT_BUILT_YET();
}

void CDbTissusObjectTable::clearContents()
{
    KIV_NOT_BUILT_YET();
}

void CDbTissusObjectTable::remove(int)
{
    KIV_NOT_BUILT_YET();
}

short CDbTissusObjectTable::Trouve_Index_Tissus_Par_Nom(QString, short*)
{
    KIV_NOT_BUILT_YET();
}

short CDbTissusObjectTable::Trouve_Index_Tissus_Par_Tissu_Hdl(CDbTissusObject*)
{
    KIV_NOT_BUILT_YET();
}

CDbTissusObject* Nouveau_Tissus(short, bool, short*)
{
    KIV_NOT_BUILT_YET();
}

void Detruire_Tissus(CDbTissusObject*, short*)
{
    KIV_NOT_BUILT_YET();
}

short Ajoute_Une_Piece_Dans_Tissus_Selon_Aire(CDbTissusObject*, CDbPieceObject*, short*, short*)
{
    KIV_NOT_BUILT_YET();
}

bool DeletePieceDansTissu(CDbTissusObject*, CDbPieceObject*)
{
    KIV_NOT_BUILT_YET();
}

bool Un_Seul_Style_Dans_Tissu(CDbTissusObject*, short*, short*)
{
    KIV_NOT_BUILT_YET();
}

bool Style_Disparait_Du_Tissu_Si_Piece_Enlevee(CDbTissusObject*, CDbPieceObject*)
{
    KIV_NOT_BUILT_YET();
}

CDbTissusObject* Trouve_Tissus_Par_Nom(CDbTissusObjectTable&, QString, short*)
{
    KIV_NOT_BUILT_YET();
}

void Index_Et_Nom_Du_Tissu_Block_Si_Existe(CDbTissusObjectTable&, short*, short*, QString&)
{
    KIV_NOT_BUILT_YET();
}

void Retirer_Et_Detruire_Un_Tissu(CDbMarkerDrawing*, short, short*)
{
    KIV_NOT_BUILT_YET();
}

void Retirer_Et_Detruire_T_Courant(CDbMarkerDrawing*, short*)
{
    KIV_NOT_BUILT_YET();
}

t_Gradation* Generer_Nid_Gradation_KIV(CDbStyleObject*, short, short*)
{
    KIV_NOT_BUILT_YET();
}

bool Largeur_Tissu_Est_Unique(CDbTissusObject*)
{
    KIV_NOT_BUILT_YET();
}

bool Set_Largeur_Tissu_Code_Non_Unique(CDbTissusObject*)
{
    KIV_NOT_BUILT_YET();
}

double Get_Max_Largeur_MultiLayer_Tissu(CDbMarkerDrawing const*, bool)
{
    KIV_NOT_BUILT_YET();
}

void Copier_Largeurs_Layer_Tissu_Ref(CDbTissusObject*, CDbTissusObject*)
{
    KIV_NOT_BUILT_YET();
}

void Faire_Pretraitement_Pour_Tissu_Spacing(CDbTissusObject*, short)
{
    KIV_NOT_BUILT_YET();
}

void Remettre_Tissu_Spacing_Etat_Initial(CDbTissusObject*, short)
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
