#include "Laybook/marker/document/MarkerDrawing.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/IndexTypes.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/editing/LinkDocument.h"
#include "Laybook/editing/views/VueOutilsCharte.h"
#include "Laybook/io/Gest_Num_Vers.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/file/Data_File_Link.h"
#include "Laybook/marker/objects/PoinconsLibres.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "Laybook/marker/styles/DisplayGrandeurObject.h"
#include "Laybook/marker/styles/PieceRefreshObject.h"
#include "Laybook/marker/styles/StyleObject.h"

#include <QSettings>
#include <QString>
#include <QUndoStack>

namespace KivSystem {

CDbMarkerDrawing::CDbMarkerDrawing() : CDbDocument(true)
{
    Initialise_Document_Mk();
}

CDbMarkerDrawing::CDbMarkerDrawing(QString, bool, bool construction) : CDbDocument(construction)
{
    Initialise_Document_Mk();
    Ajouter_Dans_Liste();
}

// Frees directly what the content owns: the checks of the destroying functions
// belong to them, and a destructor never throws.
CDbMarkerDrawing::~CDbMarkerDrawing()
{
    delete Display_Grandeurs;
    Display_Grandeurs = nullptr;
    qDeleteAll(Layers);
    Layers.clear();
    qDeleteAll(Tissus);
    Tissus.clear();
    delete Styles;
    Styles = nullptr;
    delete Pattern_Refresh;
    Pattern_Refresh = nullptr;
    if (Polys_Cut) {
        qDeleteAll(*Polys_Cut);
        delete Polys_Cut;
        Polys_Cut = nullptr;
    }
    delete Poincons_Libres_Parvex;
    Poincons_Libres_Parvex = nullptr;
    delete Links;
    Links = nullptr;
    delete Link_Doc;
    Link_Doc = nullptr;
    delete Vue_Outils;
    Vue_Outils = nullptr;
}

void CDbMarkerDrawing::Initialise_Document_Mk()
{
    CDbMarkerShareGlobales const* settings = CDbMarkerShareGlobales::instance();
    setVersions(t_Gest_Num_Vers::Get_Numero_Version(e_App_Placement), 0);
    Fixer_Nouveau_Document(false);
    Compteur_Modifications = 0;
    Section_Active = 1;
    Bloquer_Lignes_Guides = false;
    Montrer_Lignes_Guides = true;
    Montrer_Liens_Pieces = true;
    Index_Unite_Ecran = 7;
    Etat_Manuel_Fuse = 0;
    Aucune_Coupe_Symetrique_En_Cours = true;
    Mode_Cut_View = false;
    Cut_View_Utilisee = false;
    Polys_Cut_Construits = false;
    Cut_Exporte = false;
    Polys_Cut_Prets = true;
    Tissu_Courant = 0;
    delete Display_Grandeurs;
    Display_Grandeurs = new CDbDisplayGrandeurObjectTable;
    Bas_Data_Window_Initial = Get_Par_Defaut_Coord_Bas_Data_Window();
    Bas_Data_Window_Courant = Bas_Data_Window_Initial;
    Echelle_X = settings->getEchelleX();
    Echelle_Y = settings->getEchelleY();
    qDeleteAll(Layers);
    Layers.clear();
    qDeleteAll(Tissus);
    Tissus.clear();
    Styles = nullptr;
    Pattern_Refresh = nullptr;
    Link_Doc = nullptr;
    delete Links;
    Links = new CDbMarkGestLinks;
    Links->Expand_Compact = settings->getExpandCompactLink();
    Links->Avec_Alerte = settings->getLinkAvecAlerte();
    Links_Desactives = false;
    Undo_Stack.reset(new QUndoStack);
    Undo_Stack_Cut_View.reset(new QUndoStack);
    int const limit = QSettings().value(QStringLiteral("undo_limit"), 100).toInt();
    Undo_Stack->setUndoLimit(limit);
    Undo_Stack_Cut_View->setUndoLimit(limit);
}

std::string CDbMarkerDrawing::Avoir_Nom_Document() const
{
    return std::string();
}

void CDbMarkerDrawing::set_Tissu(short position, CDbTissusObject* fabric)
{
    if (position >= 0 && position < Tissus.size())
        Tissus[position] = fabric;
}

CDbTissusObject* CDbMarkerDrawing::Avoir_Tissu(short position) const
{
    if (position < 0 || position >= Tissus.size())
        return nullptr;
    return Tissus.at(position);
}

CDbTissusObject* CDbMarkerDrawing::Avoir_Tissu_Courant() const
{
    return Avoir_Tissu(static_cast<short>(Tissu_Courant - 1));
}

bool CDbMarkerDrawing::Est_Document_Hybride() const
{
    return Styles == nullptr || Styles->isEmpty();
}

void CDbMarkerDrawing::Detruire_Poincons_Libres_Parvex()
{
    delete Poincons_Libres_Parvex;
    Poincons_Libres_Parvex = nullptr;
}

bool Document_Est_En_Manuel_Fuse_Modifie(CDbMarkerDrawing* drawing)
{
    return drawing != nullptr && drawing->Etat_Manuel_Fuse == 2;
}

short Get_Par_Defaut_Coord_Bas_Data_Window()
{
    return static_cast<short>(CDbMarkerShareGlobales::instance()->getFontHeight() + 147);
}

void CDbMarkerDrawing::setLinkDoc(CDbLinkDocumentObject*)
{
    KIV_NOT_BUILT_YET();
}

void CDbMarkerDrawing::Set_Doc_Section_Active(short, short*)
{
    KIV_NOT_BUILT_YET();
}

void CDbMarkerDrawing::setLockGuidesLine(bool)
{
    KIV_NOT_BUILT_YET();
}

void CDbMarkerDrawing::Set_Etat_Manuel_Fuse_Document(short)
{
    KIV_NOT_BUILT_YET();
}

void CDbMarkerDrawing::Ouvrir_Tool_View()
{
    KIV_NOT_BUILT_YET();
}

void CDbMarkerDrawing::Fermer_Tool_View()
{
    KIV_NOT_BUILT_YET();
}

QUndoStack* CDbMarkerDrawing::undoStack() const
{
    KIV_NOT_BUILT_YET();
}

void CDbMarkerDrawing::Fixer_Index_Style_Courant(short)
{
    KIV_NOT_BUILT_YET();
}

short CDbMarkerDrawing::Avoir_Index_Style_Courant() const
{
    KIV_NOT_BUILT_YET();
}

CDbStyleObject* CDbMarkerDrawing::Avoir_Style(short) const
{
    KIV_NOT_BUILT_YET();
}

CDbLayerGrandeursObjectTable* CDbMarkerDrawing::Trouver_Liste_Grandeurs_Layer(short, short, short*)
{
    KIV_NOT_BUILT_YET();
}

QString CDbMarkerDrawing::Avoir_Nom_Tissu_Selon_Doc_Style_Index(t_1_Based, t_1_Based)
{
    KIV_NOT_BUILT_YET();
}

short CDbMarkerDrawing::Nombre_De_Layers_Du_Document(short*) const
{
    KIV_NOT_BUILT_YET();
}

bool CDbMarkerDrawing::Document_Est_En_Mode_Mono_Layer(short*, short*) const
{
    KIV_NOT_BUILT_YET();
}

bool CDbMarkerDrawing::Document_Est_En_Mode_Mono_Layer(short*, short*, CDbLayerObjectTable) const
{
    KIV_NOT_BUILT_YET();
}

void CDbMarkerDrawing::Mettre_Premier_Layer_Comme_Layer_Courant(short*)
{
    KIV_NOT_BUILT_YET();
}

void CDbMarkerDrawing::Invalider_Marques_Reprises_Tissus_Doc_Modifie()
{
    KIV_NOT_BUILT_YET();
}

CDbTissusObject* CDbMarkerDrawing::Trouver_Tissu_Selectionne() const
{
    KIV_NOT_BUILT_YET();
}

void CDbMarkerDrawing::Get_Liste_Liens_Pieces_Style_Tissu(short, short, CDbLiensPiecesTableObject**)
{
    KIV_NOT_BUILT_YET();
}

void CDbMarkerDrawing::Options_Cutter_Changees()
{
    KIV_NOT_BUILT_YET();
}

double CDbMarkerDrawing::Pixel_A_CM_En_X(double) const
{
    KIV_NOT_BUILT_YET();
}

void CDbMarkerDrawing::Get_Largeur_Tissu_Si_Commune(CDbTissusObject*, bool, bool*, double*) const
{
    KIV_NOT_BUILT_YET();
}

void CDbMarkerDrawing::Calculer_La_Longueur_Occupee_Des_Layers(CDbTissusObject*, bool, double*) const
{
    KIV_NOT_BUILT_YET();
}

void CDbMarkerDrawing::Calculer_Les_Valeurs_A_Afficher_Des_Layers(CDbTissusObject*, bool, short*, short*, short*,
                                                                  short*, double*, double*) const
{
    KIV_NOT_BUILT_YET();
}

void CDbMarkerDrawing::Calcule_Dessine_Longueur_Occupee_Section(short, CDbTissusObject*, short, short*)
{
    KIV_NOT_BUILT_YET();
}

void CDbMarkerDrawing::Update_Tissus_Nb_Grandeurs(short*)
{
    KIV_NOT_BUILT_YET();
}

bool CDbMarkerDrawing::Reste_Des_Pieces_A_Placer(CDbTissusObject*, short)
{
    KIV_NOT_BUILT_YET();
}

void CDbMarkerDrawing::Retourne_Nb_A_Placer_Droite_Et_Gauche_A_afficher(CDbPieceObject*, short, short*, short*, short*)
{
    KIV_NOT_BUILT_YET();
}

void CDbMarkerDrawing::Filtre_Classifier_Pieces(short*, short*)
{
    KIV_NOT_BUILT_YET();
}

void CDbMarkerDrawing::Ajuster_Speciaux_Polys_Dans_Document()
{
    KIV_NOT_BUILT_YET();
}

void CDbMarkerDrawing::Regenerer_Liste_Display(short, short*)
{
    KIV_NOT_BUILT_YET();
}

void CDbMarkerDrawing::Regenerer_Liste_De_Display_En_Multi_Layers(short*)
{
    KIV_NOT_BUILT_YET();
}

void CDbMarkerDrawing::Refaire_La_Table_En_Mono_Layer(short, short*)
{
    KIV_NOT_BUILT_YET();
}

void CDbMarkerDrawing::Ajuster_Index_Grandeur_Display_Tissus_Groupes(short, short*)
{
    KIV_NOT_BUILT_YET();
}

void CDbMarkerDrawing::Modifier_Poly_Dans_La_Table_Affichage(short, CDbPolygone*, CDbTissusObject*, short*)
{
    KIV_NOT_BUILT_YET();
}

void CDbMarkerDrawing::Get_Liste_Contour_Piece_Grandeur(CDbPieceObject*, short, short*, CDbVecteursObjectTable**, bool*)
{
    KIV_NOT_BUILT_YET();
}

void CDbMarkerDrawing::Get_Copies_Listes_Piece_Grandeur(CDbPieceObject*, short, short*, CDbVecteursObjectTable**,
                                                        CDbVecteursObjectTable**, CDbLiensObjectTable**,
                                                        t_NIntListe_Indicee<void*>**)
{
    KIV_NOT_BUILT_YET();
}

bool CDbMarkerDrawing::Full_Check_Overlap_Layer(short, CDbTissusObject*, short)
{
    KIV_NOT_BUILT_YET();
}

void CDbMarkerDrawing::Retourne_Index_Block_Document_Disponible(short*, short*)
{
    KIV_NOT_BUILT_YET();
}

void CDbMarkerDrawing::Clic_Piece_Refresh(short, short*)
{
    KIV_NOT_BUILT_YET();
}

void CDbMarkerDrawing::Operer_Piece_Charte_Refresh(short, CDbScaleObject, short*)
{
    KIV_NOT_BUILT_YET();
}

void CDbMarkerDrawing::Generer_Doc_Data(CDbLayerObjectTable&, CDbNewStyleObjectTable*, CDbNewTissusObjectTableTable*,
                                        bool)
{
    KIV_NOT_BUILT_YET();
}

void CDbMarkerDrawing::Generer_des_Listes_New_Tissus_Et_New_Styles_Info(CDbNewTissusObjectTableTable**,
                                                                        CDbNewStyleObjectTable**, short*)
{
    KIV_NOT_BUILT_YET();
}

bool CDbMarkerDrawing::Link_Existe_Dans_Document()
{
    KIV_NOT_BUILT_YET();
}

void CDbMarkerDrawing::Defaire_Links_Existant_Dans_Document()
{
    KIV_NOT_BUILT_YET();
}

bool CDbMarkerDrawing::Update_Si_Linked_Document_Mk()
{
    KIV_NOT_BUILT_YET();
}

void CDbMarkerDrawing::Update_Link_File(bool)
{
    KIV_NOT_BUILT_YET();
}

void CDbMarkerDrawing::Construire_Liste_Polygones(short)
{
    KIV_NOT_BUILT_YET();
}

void Set_Etat_Manuel_Fuse_Document(CDbMarkerDrawing*, short)
{
    KIV_NOT_BUILT_YET();
}

void Retourne_Estimation_Placement(double, short, double*)
{
    KIV_NOT_BUILT_YET();
}

void Eliminer_Listes_Grandeurs_Layer_Inutiles(CDbMarkerDrawing*)
{
    KIV_NOT_BUILT_YET();
}

void Regenerer_Liste_Display(CDbMarkerDrawing*, short, short*)
{
    KIV_NOT_BUILT_YET();
}

void Ajuster_Index_Grandeur_Display_Tissus_Groupes(CDbMarkerDrawing*, short, short*)
{
    KIV_NOT_BUILT_YET();
}

short Trouver_Index_Grandeur_Display(CDbMarkerDrawing*, short, CDbPolygone*, short, short*)
{
    KIV_NOT_BUILT_YET();
}

void Get_Listes_Piece_Grandeur(CDbMarkerDrawing*, CDbPieceObject*, short, short*, CDbVecteursObjectTable**,
                               CDbVecteursObjectTable**, CDbLiensObjectTable**, t_NIntListe_Indicee<void*>**, bool*)
{
    KIV_NOT_BUILT_YET();
}

void Get_Copie_Liste_Contour_Piece_Grandeur(CDbMarkerDrawing*, t_Gradation*, CDbPieceObject*, short, short*,
                                            CDbVecteursObjectTable**)
{
    KIV_NOT_BUILT_YET();
}

CDbGrPolysObject* Copie_Liste_De_GrPolys_Places_Des_Layers(CDbMarkerDrawing const*, short, CDbTissusObject*, bool,
                                                           std::list<std::pair<CDbGrPolysObject*, short>>*, short*)
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
