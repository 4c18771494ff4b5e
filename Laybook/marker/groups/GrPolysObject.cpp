#include "Laybook/marker/groups/GrPolysObject.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/marker/contours/ContourObject.h"
#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/text/TextObject.h"

#include <QDataStream>
#include <QList>
#include <QString>

namespace KivSystem {

QString const CDbGrPolysObject::mObjectName = QStringLiteral("CDbGrPolysObject");

CDbGrPolysObject::CDbGrPolysObject() : Textes(new t_Liste_VoidPtr()), Textes_CD(new t_Liste_VoidPtr())
{
    Set_Selection(true);
    setObjectName(mObjectName);
}

CDbGrPolysObject::~CDbGrPolysObject()
{
    CDbTextObject::Detruire_Liste_De_Textes(&Textes);
    delete Textes_CD;
    Textes_CD = nullptr;
    CDbPolygone::Detruire_Suite_De_Polygones(&Premier_Poly);
    Detruire_Suite_De_Contours(&Contours_Fusion);
}

void CDbGrPolysObject::Detruire_Suite_De_GrPolys(CDbGrPolysObject** head)
{
    KIV_ASSERT(head != nullptr);
    while (*head != nullptr) {
        CDbGrPolysObject* groupe = *head;
        *head = groupe->Suivant;
        if (*head != nullptr)
            (*head)->Precedent = nullptr;
        groupe->Suivant = nullptr;
        groupe->Precedent = nullptr;
        delete groupe;
    }
}

CDbGrPolysSauvegardeTable::~CDbGrPolysSauvegardeTable()
{
    CDbGrPolysObject::Detruire_Suite_De_GrPolys(&Copies);
}

CDbTextesGrPolysTableIter::CDbTextesGrPolysTableIter(CDbGrPolysObject const& group)
    : CDbTexObjectVoidPtrIter(group.Textes)
{
}

// Copying a chain is the copy operations' work.
CDbGrPolysSauvegardeTable::CDbGrPolysSauvegardeTable(CDbGrPolysObject*)
{
    KIV_NOT_BUILT_YET();
}

CDbGrPolysSauvegardeTable::CDbGrPolysSauvegardeTable(CDbGrPolysSauvegardeTable const&)
{
    KIV_NOT_BUILT_YET();
}

Rect_Reel CDbGrPolysObject::boundingRealRect() const
{
    KIV_NOT_BUILT_YET();
}

void CDbGrPolysObject::draw(CDbMarkerDrawing*, DrawContext const&, short, short)
{
    KIV_NOT_BUILT_YET();
}

void CDbGrPolysObject::Transform(CDbMarkerDrawing*, CDbTissusObject*, short, CDbMarkPointObject&)
{
    KIV_NOT_BUILT_YET();
}

CDbMarkerObject* CDbGrPolysObject::clone(bool)
{
    KIV_NOT_BUILT_YET();
}

void CDbGrPolysObject::exchangeInfos(CDbMarkerObject*, short*)
{
    KIV_NOT_BUILT_YET();
}

short CDbGrPolysObject::addObject(Document*, CDbTissusObject*, short)
{
    KIV_NOT_BUILT_YET();
}

short CDbGrPolysObject::removeObject(Document*, CDbTissusObject*, short)
{
    KIV_NOT_BUILT_YET();
}

short CDbGrPolysObject::replacePiece(Document*, CDbMarkerObject*, CDbTissusObject*, short)
{
    KIV_NOT_BUILT_YET();
}

short CDbGrPolysObject::getWorkSection() const
{
    KIV_NOT_BUILT_YET();
}

void CDbGrPolysObject::setWorkSection(short)
{
    KIV_NOT_BUILT_YET();
}

void CDbGrPolysObject::Inserer_Polygone_Dans_Groupe(CDbPolygone*, short*)
{
    KIV_NOT_BUILT_YET();
}

void CDbGrPolysObject::Calcul_Rect_Englobant_Groupe()
{
    KIV_NOT_BUILT_YET();
}

void CDbGrPolysObject::Eval_Rect(short*)
{
    KIV_NOT_BUILT_YET();
}

void CDbGrPolysObject::Eval_Rect_Et_Aire(short*)
{
    KIV_NOT_BUILT_YET();
}

Rect_Reel CDbGrPolysObject::Get_Rect_Englobant_Du_Polygone() const
{
    KIV_NOT_BUILT_YET();
}

Rect_Reel CDbGrPolysObject::Get_Rect_Englobant_Blocking_Fusion() const
{
    KIV_NOT_BUILT_YET();
}

Rect_Reel CDbGrPolysObject::Get_Rect_Englobant_Selon_Blocking() const
{
    KIV_NOT_BUILT_YET();
}

void CDbGrPolysObject::Set_Liste_Textes(t_Liste_VoidPtr*)
{
    KIV_NOT_BUILT_YET();
}

t_Liste_VoidPtr* CDbGrPolysObject::Get_CD_Liste_Textes()
{
    KIV_NOT_BUILT_YET();
}

short CDbGrPolysObject::Get_Nb_Textes() const
{
    KIV_NOT_BUILT_YET();
}

void CDbGrPolysObject::Set_Convert_Notch(CDbMarkerDrawing*, bool)
{
    KIV_NOT_BUILT_YET();
}

void CDbGrPolysObject::Set_Marque_Intersect_Polys(bool)
{
    KIV_NOT_BUILT_YET();
}

void CDbGrPolysObject::Set_Index_Bundle_Poly(short)
{
    KIV_NOT_BUILT_YET();
}

void CDbGrPolysObject::Set_Index_Bundle_Table_Poly(short)
{
    KIV_NOT_BUILT_YET();
}

bool CDbGrPolysObject::Avec_Sym_x() const
{
    KIV_NOT_BUILT_YET();
}

bool CDbGrPolysObject::Avec_Sym_y() const
{
    KIV_NOT_BUILT_YET();
}

bool CDbGrPolysObject::Poly_Est_A_Droite() const
{
    KIV_NOT_BUILT_YET();
}

bool CDbGrPolysObject::Poly_Est_Sur_Un_Pli() const
{
    KIV_NOT_BUILT_YET();
}

bool CDbGrPolysObject::Poly_Est_Dedouble() const
{
    KIV_NOT_BUILT_YET();
}

short CDbGrPolysObject::Get_Rang_Cut_Poly() const
{
    KIV_NOT_BUILT_YET();
}

void CDbGrPolysObject::Set_Rang_Cut_Poly(short)
{
    KIV_NOT_BUILT_YET();
}

CDbVecteursObjectTable* CDbGrPolysObject::Get_Dernier_Contour_Poly() const
{
    KIV_NOT_BUILT_YET();
}

void CDbGrPolysObject::Dupliquer_Le_Cut_Down_Polygone(CDbCutDownObject*)
{
    KIV_NOT_BUILT_YET();
}

short CDbGrPolysObject::Get_Nb_Polygones() const
{
    KIV_NOT_BUILT_YET();
}

bool CDbGrPolysObject::A_Plus_D_Un_Polygone() const
{
    KIV_NOT_BUILT_YET();
}

bool CDbGrPolysObject::Poly_Dans_List_Poly(CDbPolygone*) const
{
    KIV_NOT_BUILT_YET();
}

void CDbGrPolysObject::Set_Parametres_Rotation(short, double)
{
    KIV_NOT_BUILT_YET();
}

void CDbGrPolysObject::write(QDataStream&, CDbMarkerDrawing const*, t_Table_Index*, CDbTissusObject*, short)
{
    KIV_NOT_BUILT_YET();
}

void CDbGrPolysObject::read(QDataStream&, short, CDbMarkerDrawing*, CDbTissusObject*, CDbTissuFileObject*, short)
{
    KIV_NOT_BUILT_YET();
}

void CDbGrPolysObject::Applique_Sym(CDbMarkerDrawing*, bool, double)
{
    KIV_NOT_BUILT_YET();
}

void CDbGrPolysObject::Sym_GrPolys(CDbMarkerDrawing*, CDbTissusObject*, short, bool, bool, bool, short*)
{
    KIV_NOT_BUILT_YET();
}

void CDbGrPolysObject::Applique_Rotation_Fine(t_Point2D, double)
{
    KIV_NOT_BUILT_YET();
}

void CDbGrPolysObject::Rotation_Fine_GrPolys(CDbTissusObject*, short, bool, bool, short*)
{
    KIV_NOT_BUILT_YET();
}

void CDbGrPolysObject::Translate_GrPolys(CDbTissusObject*, short, t_Point2D const&)
{
    KIV_NOT_BUILT_YET();
}

bool CDbGrPolysObject::Symetrie_X_Permise(CDbTissusObject*, short)
{
    KIV_NOT_BUILT_YET();
}

bool CDbGrPolysObject::Symetrie_Y_Permise(CDbTissusObject*, short)
{
    KIV_NOT_BUILT_YET();
}

void CDbGrPolysObject::Detruire_Blocking_Fusion()
{
    KIV_NOT_BUILT_YET();
}

CDbVecteursObjectTable* CDbGrPolysObject::Get_Premier_Contour_Blocking_Fusion() const
{
    KIV_NOT_BUILT_YET();
}

CDbVecteursObjectTable* CDbGrPolysObject::Get_Dernier_Contour_Blocking_Fusion() const
{
    KIV_NOT_BUILT_YET();
}

void CDbGrPolysObject::Remplace_Contour(short, CDbVecteursObjectTable*)
{
    KIV_NOT_BUILT_YET();
}

short CDbGrPolysObject::Get_Type_Fusion(CDbContourObject*) const
{
    KIV_NOT_BUILT_YET();
}

bool CDbGrPolysObject::Est_Un_Fusing_De_Peau(CDbContourObject*) const
{
    KIV_NOT_BUILT_YET();
}

void CDbGrPolysObject::Set_Index_Depart_Cut_Info_Fusing(short)
{
    KIV_NOT_BUILT_YET();
}

short CDbGrPolysObject::Get_Index_Depart_Cut_Info_Fusing() const
{
    KIV_NOT_BUILT_YET();
}

void CDbGrPolysObject::Set_Ind_Dep_Usager_Cut_Info_Fusing(bool)
{
    KIV_NOT_BUILT_YET();
}

bool CDbGrPolysObject::Get_Ind_Dep_Usager_Cut_Info_Fusing() const
{
    KIV_NOT_BUILT_YET();
}

bool CDbGrPolysObject::Valider_Nouveau_Depart_Cut_Info_Fusing(CDbVecteursObjectTable*, short, bool)
{
    KIV_NOT_BUILT_YET();
}

void CDbGrPolysObject::Detruire_Cut_Info_Fusing()
{
    KIV_NOT_BUILT_YET();
}

bool CDbGrPolysObject::Un_Blocking_Poly_Existe() const
{
    KIV_NOT_BUILT_YET();
}

void CDbGrPolysObject::Set_Index_Et_Relation_Type_Blocking(short, short, short)
{
    KIV_NOT_BUILT_YET();
}

void CDbGrPolysObject::Get_Index_Et_Relation_Type_Blocking(short*, short*, short*) const
{
    KIV_NOT_BUILT_YET();
}

void CDbGrPolysObject::Get_Index_GrPolys_Maitre_Esclave_Ou_Autre_Et_Son_Type(CDbTissusObject*, short*, short*, short*,
                                                                             short*)
{
    KIV_NOT_BUILT_YET();
}

CDbLinkedBlockObject* CDbGrPolysObject::getLinkedBlockIfExist(CDbMarkerDrawing*)
{
    KIV_NOT_BUILT_YET();
}

CDbLinkedBlockObject* CDbGrPolysObject::duplicateLinkedBlockIfExist(CDbMarkerDrawing*, CDbLinkedBlockObject**)
{
    KIV_NOT_BUILT_YET();
}

bool CDbGrPolysObject::Valider_Blocking_Manuel(CDbMarkerDrawing*, CDbTissusObject*)
{
    KIV_NOT_BUILT_YET();
}

void CDbGrPolysObject::Blocking_GrPolys(CDbMarkerDrawing*, CDbTissusObject*, short, bool, short, bool, double, double,
                                        double, double, short*)
{
    KIV_NOT_BUILT_YET();
}

void CDbGrPolysObject::Fusion_GrPolys(bool, short, bool, double, double, double, double, short*)
{
    KIV_NOT_BUILT_YET();
}

void CDbGrPolysObject::Enlever_Id_Invalide_GrPolys(CDbMarkerDrawing*, CDbTissusObject*, short*)
{
    KIV_NOT_BUILT_YET();
}

void CDbGrPolysObject::Trier_GrPolys_Par_Grandeur_Bundle(short*)
{
    KIV_NOT_BUILT_YET();
}

bool CDbGrPolysObjectIter::Suivant(CDbGrPolysObject**)
{
    KIV_NOT_BUILT_YET();
}

void CDbGrPolysSauvegardeTable::Creer_Copie(CDbGrPolysObject*)
{
    KIV_NOT_BUILT_YET();
}

void CDbGrPolysSauvegardeTable::Restaurer_Originale(CDbGrPolysObject*)
{
    KIV_NOT_BUILT_YET();
}

void CDbGrPolysSauvegardeTable::restore_Original(CDbMarkerDrawing*, CDbTissusObject*, CDbGrPolysObject*)
{
    KIV_NOT_BUILT_YET();
}

void Pop_GrPolys_From_liste(CDbGrPolysObject**, CDbGrPolysObject**)
{
    KIV_NOT_BUILT_YET();
}

void Detruire_Suite_De_GrPolys_Sans_Detruire_Poly(CDbGrPolysObject**)
{
    KIV_NOT_BUILT_YET();
}

void Annuler_Reste_Selection(CDbGrPolysObject*, short*)
{
    KIV_NOT_BUILT_YET();
}

void Attribuer_Indexes_Polys_Hybrides(CDbGrPolysObject*, short*)
{
    KIV_NOT_BUILT_YET();
}

void Asservir_GrPolys_Place_Au_GrPolys_Traite(CDbGrPolysObject*, CDbGrPolysObject*, short*)
{
    KIV_NOT_BUILT_YET();
}

QList<CDbGrPolysObject*> Gather_Placement_Original(CDbMarkerDrawing*, CDbTissusObject*, CDbGrPolysObject*)
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
