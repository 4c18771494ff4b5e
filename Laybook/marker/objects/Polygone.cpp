#include "Laybook/marker/objects/Polygone.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/links/LienObject.h"
#include "Laybook/marker/pieces/CutDownObject.h"
#include "Laybook/marker/text/TextObject.h"
#include "Laybook/marker/text/TextObjectIter.h"

#include <QDataStream>

namespace KivSystem {

CDbPolygone::CDbPolygone()
{
    Init_Polygone_Vide();
}

CDbPolygone::CDbPolygone(short nPoints, short nVectors, short nLinks, short nTexts)
{
    Init_Polygone_Vide();
    Liste_Vect_Contour[0] = Nouvelle_Liste_De_N_Vecteurs(nPoints);
    Liste_Vect_Internes = Nouvelle_Liste_De_N_Vecteurs(nVectors);
    Liens = Nouvelle_Liste_De_N_Liens(nLinks);
    Textes = Nouvelle_Liste_De_N_Textes(nTexts);
}

CDbPolygone::~CDbPolygone()
{
    for (CDbVecteursObjectTable*& niveau : Liste_Vect_Contour)
        Detruire_Liste_De_Vecteurs(&niveau);
    Detruire_Liste_De_Vecteurs(&Liste_Vect_Internes);
    delete Liens;
    Liens = nullptr;
    CDbTextObject::Detruire_Liste_De_Textes(&Textes);
    Detruire_Le_Cut_Down_Hdl(&Pos_Cut_Down);
    delete Poly_Cut_Down;
    Poly_Cut_Down = nullptr;
}

void CDbPolygone::Init_Polygone_Vide()
{
    Type_Poly = 0;
    Marque_Coupe = 0;
    Index_Piece = 0;
    Index_Grandeur = 0;
    Bundle_Lettre = 0;
    No_Grandeur = 0;
    Index_Grandeur_Display = 0;
    No_Bundle = 0;
    Cote = false;
    Partie_Coupee = -1;
    Marque_Invalide = false;
    Marque_Intersection = false;
    Sur_Pli = false;
    Paire = false;
    Sym_X = false;
    Sym_Y = false;
    Nb_Rotations_45 = 0;
    Angle_Fin = 0.0;
    Etat_Conversion_Notch = 0;
    Aire = 0.0;
    for (int& sorte : Sorte_liste_vect_poly)
        sorte = 0;
    Liste_Vect_Internes = nullptr;
    Liens = nullptr;
    Textes = nullptr;
    Textes_Groupe = nullptr;
    Scale = CDbScaleObject();
    Poly_Cut_Down = nullptr;
    Pos_Cut_Down = nullptr;
    Poids_Affichage = 0.0;
    Poly_Suivant = nullptr;
    ID_Txt.clear();
    Internal_Start_Point_Index = 0;

    Block_Sorte = 0;
    Block_Relation = 0;
    Block_Numero = 0;
    No_Section = 0;
    Centre.x = 0.0;
    Centre.y = 0.0;
    Rect_Englobant.Gauche = 0.0;
    Rect_Englobant.Haut = 0.0;
    Rect_Englobant.Droite = 0.0;
    Rect_Englobant.Bas = 0.0;
    Index_Transfo = 0;
    for (CDbVecteursObjectTable*& niveau : Liste_Vect_Contour)
        niveau = nullptr;

    // A placed piece keeps its notches on its blocking contour.
    Blocking = CDbBlockingObject();
    Blocking.Garder_Crans = true;
}

void CDbPolygone::Detruire_Suite_De_Polygones(CDbPolygone** head)
{
    KIV_ASSERT(head != nullptr);
    while (*head != nullptr) {
        CDbPolygone* polygone = *head;
        *head = polygone->Poly_Suivant;
        polygone->Poly_Suivant = nullptr;
        delete polygone;
    }
}

Rect_Reel CDbPolygone::boundingRealRect() const
{
    KIV_NOT_BUILT_YET();
}

void CDbPolygone::draw(CDbMarkerDrawing*, DrawContext const&, short, short)
{
    KIV_NOT_BUILT_YET();
}

void CDbPolygone::Transform(CDbMarkerDrawing*, CDbTissusObject*, short, CDbMarkPointObject&)
{
    KIV_NOT_BUILT_YET();
}

CDbMarkerObject* CDbPolygone::clone(bool)
{
    KIV_NOT_BUILT_YET();
}

void CDbPolygone::exchangeInfos(CDbMarkerObject*, short*)
{
    KIV_NOT_BUILT_YET();
}

short CDbPolygone::addObject(Document*, CDbTissusObject*, short)
{
    KIV_NOT_BUILT_YET();
}

short CDbPolygone::removeObject(Document*, CDbTissusObject*, short)
{
    KIV_NOT_BUILT_YET();
}

short CDbPolygone::replacePiece(Document*, CDbMarkerObject*, CDbTissusObject*, short)
{
    KIV_NOT_BUILT_YET();
}

short CDbPolygone::getWorkSection() const
{
    KIV_NOT_BUILT_YET();
}

void CDbPolygone::setWorkSection(short)
{
    KIV_NOT_BUILT_YET();
}

void CDbPolygone::Rotation_Fine(double*)
{
    KIV_NOT_BUILT_YET();
}

bool CDbPolygone::Est_Polygone_Hybride(short*)
{
    KIV_NOT_BUILT_YET();
}

bool CDbPolygone::A_Blocking_Poly(CDbPolygone const*)
{
    KIV_NOT_BUILT_YET();
}

CDbVecteursObjectTable* CDbPolygone::Contour_Transfo()
{
    KIV_NOT_BUILT_YET();
}

CDbVecteursObjectTable* CDbPolygone::Liste_Contour_Active_Du_Poly_A_Decouper()
{
    KIV_NOT_BUILT_YET();
}

CDbVecteursObjectTable* CDbPolygone::Liste_Contour_Active_Du_Poly_Pour_Selection()
{
    KIV_NOT_BUILT_YET();
}

void CDbPolygone::Calculer_Aire_Du_Poly(bool)
{
    KIV_NOT_BUILT_YET();
}

void CDbPolygone::Refaire_le_Blocking(short*)
{
    KIV_NOT_BUILT_YET();
}

CDbPolygone* CDbPolygone::Copie_Liste_Poly(CDbPolygone*, bool)
{
    KIV_NOT_BUILT_YET();
}

void CDbPolygone::Echanger_Polys_Infos(CDbPolygone*)
{
    KIV_NOT_BUILT_YET();
}

void CDbPolygone::write(QDataStream&, CDbMarkerDrawing const*, CDbTissusObject*, short)
{
    KIV_NOT_BUILT_YET();
}

void CDbPolygone::read(QDataStream&, short, CDbMarkerDrawing*, CDbTissusObject*, CDbTissuFileObject*, short, bool)
{
    KIV_NOT_BUILT_YET();
}

void CDbPolygone::Rot_Poly_90(t_Point2D const&)
{
    KIV_NOT_BUILT_YET();
}

void CDbPolygone::Rot_Poly_Moins_90(t_Point2D const&)
{
    KIV_NOT_BUILT_YET();
}

void CDbPolygone::Rot_Poly_180(t_Point2D const&)
{
    KIV_NOT_BUILT_YET();
}

void CDbPolygone::Rot_Poly_45(bool)
{
    KIV_NOT_BUILT_YET();
}

void CDbPolygone::Rot_Poly_45_Autour(bool, t_Point2D const&)
{
    KIV_NOT_BUILT_YET();
}

void CDbPolygone::Rot_Fine_Poly(double)
{
    KIV_NOT_BUILT_YET();
}

bool CDbPolygone::Rotation_Fine_Poly(double, t_Point2D const&, bool, double*)
{
    KIV_NOT_BUILT_YET();
}

void CDbPolygone::Applique_Rotation_Fine(t_Point2D, double)
{
    KIV_NOT_BUILT_YET();
}

void CDbPolygone::Sym_X_Poly(double)
{
    KIV_NOT_BUILT_YET();
}

void CDbPolygone::Sym_Y_Poly(double)
{
    KIV_NOT_BUILT_YET();
}

void CDbPolygone::Faire_Symetrie_En_X_Ou_En_Y_Du_Poly_Gauche(CDbTissusObject*, short*)
{
    KIV_NOT_BUILT_YET();
}

void CDbPolygone::Translate_Poly(t_Point2D const&)
{
    KIV_NOT_BUILT_YET();
}

bool CDbPolygone::Scale_Polygone(CDbMarkerDrawing*, CDbTissusObject*, CDbScaleObject const&, CDbMarkPointObject const&,
                                 short*)
{
    KIV_NOT_BUILT_YET();
}

void CDbPolygone::Remettre_Scale_Poly_A_Valeur_Originale(CDbMarkerDrawing*, CDbTissusObject*, short*)
{
    KIV_NOT_BUILT_YET();
}

bool CDbPolygone::Poly_Est_En_Scale()
{
    KIV_NOT_BUILT_YET();
}

void CDbPolygone::Eval_ID_Poly(CDbMarkerDrawing*, CDbTissusObject*, bool, short*)
{
    KIV_NOT_BUILT_YET();
}

RGBColor CDbPolygone::Get_Couleur_Poly(CDbMarkerDrawing const*, CDbTissusObject*, short, short, short*)
{
    KIV_NOT_BUILT_YET();
}

void CDbPolygone::Synchroniser_Cut_Info_Poly_Rang_Cut_Dans_GrPolys_Places(CDbGrPolysObject*, short*)
{
    KIV_NOT_BUILT_YET();
}

bool CDbPolygone::AvoirVecteurDeMatch(t_Point2D&)
{
    KIV_NOT_BUILT_YET();
}

void Refaire_le_Blocking_2(CDbPolygone*, short, short*)
{
    KIV_NOT_BUILT_YET();
}

void Nouveau_Polygone_Du_Contour(CDbContourObject*, CDbPolygone*, short*, CDbPolygone**)
{
    KIV_NOT_BUILT_YET();
}

CDbPolygone* Copie_Polygone(CDbPolygone*, bool, short*)
{
    KIV_NOT_BUILT_YET();
}

void Appliquer_Transformations_Poly_Sur_Un_Vecteur(CDbPolygone*, CDbMarkPointObject const&, CDbMarkPointObject const&,
                                                   CDbMarkPointObject*)
{
    KIV_NOT_BUILT_YET();
}

short Avoir_Sens_Poly(CDbTissusObject*, short, CDbPolygone*, short*)
{
    KIV_NOT_BUILT_YET();
}

void Operer_Selon_Sens_Poly(CDbTissusObject*, short, CDbPolygone*, short*)
{
    KIV_NOT_BUILT_YET();
}

void Get_A_Sym_X_Et_A_Sym_Y_Du_Poly(CDbTissusObject*, CDbPolygone*, short*, bool*, bool*)
{
    KIV_NOT_BUILT_YET();
}

bool Poly_A_Meme_Scale(CDbPolygone*, CDbScaleObject const&)
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
