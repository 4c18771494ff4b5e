// The blocking, fusion and linked-block state a placed group keeps: its fusion
// contours, the cut information of the fusion outline and the master/slave triple.

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/marker/contours/ContourObject.h"
#include "Laybook/marker/contours/Geometrie_Liste_Vect.h"
#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/objects/Polygone.h"

namespace KivSystem {

// ---- Fusion contours.

void CDbGrPolysObject::Nouveau_Blocking_Fusion()
{
    // The group owns this chain, so overwriting a live one would lose it; the assert refuses that.
    // Detruire_Blocking_Fusion leaves the pointer null and so prepares for this call.
    KIV_ASSERT(Contours_Fusion == nullptr);
    Contours_Fusion = new CDbContourObject();
}

void CDbGrPolysObject::Detruire_Blocking_Fusion()
{
    Detruire_Suite_De_Contours(&Contours_Fusion);
    // Null is what the rest of the class reads as "no fusion", so the pointer is cleared here
    // whatever the call above leaves in it.
    Contours_Fusion = nullptr;
}

bool CDbGrPolysObject::A_Plus_D_Un_Contour() const
{
    return Contours_Fusion != nullptr && Contours_Fusion->Contour_Suivant != nullptr;
}

// Walks the chain from the contour given, so null counts as 0 and a later contour counts only
// itself and those after it.
short Compte_Fusions_Groupe(CDbContourObject* first)
{
    short n = 0;
    for (CDbContourObject* c = first; c != nullptr; c = c->Contour_Suivant)
        ++n;
    return n;
}

CDbVecteursObjectTable* CDbGrPolysObject::Get_Premier_Contour_Blocking_Fusion() const
{
    return Premier_Fusion()->Liste_Vect_Contour[0];
}

CDbVecteursObjectTable* CDbGrPolysObject::Get_Dernier_Contour_Blocking_Fusion() const
{
    return Premier_Fusion()->Get_Liste_Dernier_Contour();
}

void CDbGrPolysObject::Remplace_Contour(short level, CDbVecteursObjectTable* list)
{
    Premier_Fusion()->Remplace_Contour(level, list);
}

// Only the head of this group's fusion chain has a type, and it borrows the first polygon's. Null,
// a later contour, another group's contour or a group without polygons gives -1.
short CDbGrPolysObject::Get_Type_Fusion(CDbContourObject* contour) const
{
    if (contour == nullptr || contour != Contours_Fusion || Premier_Poly == nullptr)
        return -1;
    return Premier_Poly->Get_Type_Poly();
}

// Stricter than Get_Type_Fusion: a contour that is not the head fails here instead of giving -1.
// For the head of a group without polygons the -1 simply compares as false.
bool CDbGrPolysObject::Est_Un_Fusing_De_Peau(CDbContourObject* contour) const
{
    if (Contours_Fusion == nullptr || contour != Contours_Fusion)
        KIV_FAIL("Unexpected error.");
    return Get_Type_Fusion(contour) == 1;
}

// Containment is judged on the four extreme points of each polygon's last contour, not on its
// whole outline. Different polygons may lie in different fusion contours. A group without fusion
// contours or without polygons passes.
bool CDbGrPolysObject::Polys_Tous_Dans_Fusion()
{
    if (Contours_Fusion == nullptr)
        return true;
    for (CDbPolygone* p = Premier_Poly; p != nullptr; p = p->Poly_Suivant) {
        CDbVecteursObjectTable* liste = p->Get_Liste_Dernier_Contour();
        // A polygon without a contour has no points to test, so it counts as outside.
        if (liste == nullptr)
            return false;
        CDbMarkPointObject extremes[4];
        Points_Extremes_Liste_Vect(t_Acces_Liste_Vecteurs(liste), &extremes[0], &extremes[1], &extremes[2],
                                   &extremes[3]);
        bool dansUn = false;
        for (CDbContourObject* c = Contours_Fusion; c != nullptr && !dansUn; c = c->Contour_Suivant) {
            CDbVecteursObjectTable* fusion = c->Liste_Vect_Contour[0];
            if (fusion == nullptr)
                continue;
            // Starts true and is narrowed point by point, so all four points must fall in this
            // same contour. Two points in one contour and two in the next fail both.
            dansUn = true;
            for (CDbMarkPointObject const& e : extremes)
                dansUn = dansUn && Est_Dans_Liste_Vect(t_Point2D(e.x, e.y), t_Acces_Liste_Vecteurs(fusion));
        }
        if (!dansUn)
            return false;
    }
    return true;
}

// ---- Cut information of the fusion outline.

void CDbGrPolysObject::Set_Index_Depart_Cut_Info_Fusing(short index)
{
    // Stores the index unchecked and leaves the Depart_Utilisateur flag as it was; a caller that
    // changes both must set both.
    Cut_Info_Fusion.Index_Depart = index;
}

short CDbGrPolysObject::Get_Index_Depart_Cut_Info_Fusing() const
{
    return Cut_Info_Fusion.Get_Index_Depart();
}

void CDbGrPolysObject::Set_Ind_Dep_Usager_Cut_Info_Fusing(bool user)
{
    Cut_Info_Fusion.Depart_Utilisateur = user;
}

bool CDbGrPolysObject::Get_Ind_Dep_Usager_Cut_Info_Fusing() const
{
    return Cut_Info_Fusion.Depart_Utilisateur;
}

bool CDbGrPolysObject::Valider_Nouveau_Depart_Cut_Info_Fusing(CDbVecteursObjectTable* list, short index, bool silent)
{
    return Cut_Info_Fusion.Valider_Nouveau_Depart(t_Acces_Liste_Vecteurs(list), index, silent);
}

void CDbGrPolysObject::Detruire_Cut_Info_Fusing()
{
    Cut_Info_Fusion.Destruction_Explicite();
}

// ---- Blocking and linked blocks.

bool CDbGrPolysObject::Un_Blocking_Poly_Existe() const
{
    return Premier()->Blocking.Un_Blocking_Existe();
}

// The relation chooses the record: 1 writes the group's own, 2 or 3 the first polygon's. Kind goes
// into Relation and relation into Code_Placement: kind 3, relation 2, index 7 gives the polygon
// Relation 3, Code_Placement 2, Index_Block 7. Other values, or a record without a blocking,
// change nothing and report nothing.
void CDbGrPolysObject::Set_Index_Et_Relation_Type_Blocking(short kind, short relation, short index)
{
    if (kind != 1 && kind != 3)
        return;
    if (relation == 1) {
        if (Blocking.Un_Blocking_Existe()) {
            Blocking.Relation = kind;
            Blocking.Index_Block = index;
            Blocking.Code_Placement = 1;
        }
    } else if (relation == 2 || relation == 3) {
        if (Premier_Poly != nullptr && Premier_Poly->Blocking.Un_Blocking_Existe()) {
            Premier_Poly->Blocking.Code_Placement = relation;
            Premier_Poly->Blocking.Relation = kind;
            Premier_Poly->Blocking.Index_Block = index;
        }
    }
}

void CDbGrPolysObject::Get_Index_Et_Relation_Type_Blocking(short* kind, short* relation, short* index) const
{
    KIV_ASSERT(kind != nullptr && relation != nullptr && index != nullptr);
    *kind = 0;
    *relation = 0;
    *index = 0;
    CDbBlockingObject const* source = nullptr;
    // The group's own blocking wins; the first polygon's is read only when the group has none.
    // With neither, the three zeros set above stand.
    if (Blocking.Un_Blocking_Existe())
        source = &Blocking;
    else if (Premier_Poly != nullptr && Premier_Poly->Blocking.Un_Blocking_Existe())
        source = &Premier_Poly->Blocking;
    if (source == nullptr)
        return;
    *kind = source->Relation;
    *relation = source->Code_Placement;
    *index = source->Index_Block;
}

// The relation is filled in even when the answer is false, and is 0 when no blocking exists. Kind
// 1 alone is a master; kind 3 can be stored too but is not one.
bool CDbGrPolysObject::Est_Blocking_Simulation_Maitre(short* relation)
{
    KIV_ASSERT(relation != nullptr);
    short sorte = 0;
    short numero = 0;
    Get_Index_Et_Relation_Type_Blocking(&sorte, relation, &numero);
    return sorte == 1;
}

} // namespace KivSystem
