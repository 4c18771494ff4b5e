#include "Laybook/marker/objects/Polygone_Groupes.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/pieces/PieceGrandeurObject.h"
#include "Laybook/marker/text/TextObject.h"

namespace KivSystem {

bool CDbPolygoneIter::Suivant(CDbPolygone**)
{
    KIV_NOT_BUILT_YET();
}

void Construire_Liens_Groupes_Textes_Poly(CDbMarkerDrawing*, CDbTissusObject*, CDbPolygone*, short, short*)
{
    KIV_NOT_BUILT_YET();
}

t_Liste_VoidPtr* Traiter_Plis_Internal_Poly(CDbPolygone*, bool, bool, short*)
{
    KIV_NOT_BUILT_YET();
}

CDbPolygone* Initialiser_Aire_Poly_Par_Piece_Grandeur(CDbPolygone* polygon, CDbPieceGrandeurObject* size, bool folded,
                                                      short* err)
{
    KIV_ASSERT(err != nullptr);
    *err = 0;
    if (polygon == nullptr || size == nullptr) {
        *err = 3023;
        return polygon;
    }
    polygon->Aire = folded ? 2.0 * size->Aire : size->Aire;
    return polygon;
}

short Get_Poly_Dans_Quelle_Section(CDbPolygone* polygon, short* err)
{
    KIV_ASSERT(err != nullptr);
    *err = 0;
    if (polygon == nullptr) {
        *err = 3023;
        return -1;
    }
    if (polygon->No_Section == 0)
        *err = 3073;
    return polygon->No_Section;
}

void Set_Poly_Dans_Section(CDbPolygone* polygon, short section, short* err)
{
    KIV_ASSERT(err != nullptr);
    *err = 0;
    if (polygon == nullptr) {
        *err = 3023;
        return;
    }
    auto poser = [section](CDbPolygone* p) {
        p->No_Section = section;
        if (p->Textes != nullptr) {
            CDbTexObjectVoidPtrIter iter(*p->Textes);
            CDbTextObject::Set_Section_Liste_Textes(&iter, section);
        }
    };
    poser(polygon);
    // The companion lies over the polygon and never stands in another section.
    if (polygon->Poly_Cut_Down != nullptr)
        poser(polygon->Poly_Cut_Down);
}

void Set_Marque_Intersect_Poly(CDbPolygone* polygon, bool mark)
{
    KIV_ASSERT(polygon != nullptr);
    polygon->Marque_Intersection = mark;
    if (polygon->Poly_Cut_Down != nullptr)
        polygon->Poly_Cut_Down->Marque_Intersection = mark;
}

bool Get_Marque_Intersect_Poly(CDbPolygone const* polygon)
{
    KIV_ASSERT(polygon != nullptr);
    return polygon->Marque_Intersection
        || (polygon->Poly_Cut_Down != nullptr && polygon->Poly_Cut_Down->Marque_Intersection);
}

void Get_Info_Block_GrPolys_Dans_Poly(CDbPolygone*, short*, short*, short*)
{
    KIV_NOT_BUILT_YET();
}

void Corriger_Index_Grandeur_Display_Dans_Poly_Place(CDbDisplayGrandeurObjectTable*, CDbTissusObject*, CDbPolygone*,
                                                     short*)
{
    KIV_NOT_BUILT_YET();
}

int Compte_Nb_De_Polys_Du_Tissus(CDbGrPolysObject*)
{
    KIV_NOT_BUILT_YET();
}

bool Poly_Est_Dans_Groupe(CDbPolygone*, CDbGrPolysObject*)
{
    KIV_NOT_BUILT_YET();
}

void Chercher_Autre_Poly_Coupe_Liste_Gr(CDbGrPolysObject*, CDbPolygone*, CDbPolygone**)
{
    KIV_NOT_BUILT_YET();
}

void Retourner_Autre_Partie_Coupee(CDbTissusObject*, short, CDbPolygone*, CDbPolygone**, CDbGrPolysObject**)
{
    KIV_NOT_BUILT_YET();
}

void Retourner_GrPolys_Fusing_Du_Poly_Fusion(CDbTissusObject*, short, CDbPolygone*, short*, CDbGrPolysObject**)
{
    KIV_NOT_BUILT_YET();
}

bool Jumeau_Deja_Place(CDbPolygone*, CDbGrPolysObject*, CDbPolygone**, CDbGrPolysObject**, bool*, short*, short*)
{
    KIV_NOT_BUILT_YET();
}

void Ajuster_Index_Piece_Poly(CDbGrPolysObject*, short, short)
{
    KIV_NOT_BUILT_YET();
}

void Detruire_Poly_Fusions_Dans_GrPolys_A_Decouper(CDbGrPolysObject*)
{
    KIV_NOT_BUILT_YET();
}

void Effectuer_Operations_Piece_Suivi_du_double(CDbTissusObject*, CDbGrPolysObject*, CDbPolygone*, short*)
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
