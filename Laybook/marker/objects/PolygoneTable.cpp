#include "Laybook/marker/objects/PolygoneTable.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/containers/Tri_Shell.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/marker/contours/ContourObjectsTable.h"
#include "Laybook/marker/contours/Geometrie_Liste_Vect.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/objects/Polygone_Groupes.h"
#include "Laybook/marker/styles/BundUtil.h"

#include <utility>

#include <QCoreApplication>

namespace KivSystem {

namespace {

// Lists made with n slots keep their null slots until filled: reading one as a polygon
// would crash, so the operations that read every slot refuse such a list whole.
void exigerSlotsRemplis(CDbPolygoneTable const& list)
{
    for (CDbPolygone const* polygone : list)
        KIV_ASSERT(polygone != nullptr);
}

// Counts are 16-bit: a list of more slots could not be walked.
bool nombreDeSlotsValide(long n)
{
    return n >= 0 && n <= 32767;
}

// The lists never grow: a chain holding more polygons than the slots the caller
// counted would be written past the end.
long nombreDePolygones(CDbGrPolysObject* first)
{
    long total = 0;
    CDbGrPolysObjectIter groupes(first);
    CDbGrPolysObject* groupe = nullptr;
    while (groupes.Suivant(&groupe)) {
        CDbPolygoneIter polygones(groupe->Premier_Poly);
        CDbPolygone* polygone = nullptr;
        while (polygones.Suivant(&polygone))
            ++total;
    }
    return total;
}

} // namespace

void CDbPolygoneTable::Detruire_Liste_De_Polygones(CDbPolygoneTable** list)
{
    KIV_ASSERT(list != nullptr);
    CDbPolygoneTable* liste = *list;
    if (liste == nullptr)
        return;
    for (CDbPolygone*& polygone : *liste) {
        delete polygone;
        polygone = nullptr;
    }
    delete liste;
    *list = nullptr;
}

CDbPolygoneTable* Nouvelle_Liste_De_N_Polygones(short n)
{
    if (n < 0)
        KIV_FAIL("Unexpected error.");
    return new CDbPolygoneTable(n);
}

void Detruire_Le_Handle_Liste_De_Polygones(CDbPolygoneTable** list)
{
    if (list == nullptr)
        return;
    delete *list;
    *list = nullptr;
}

void CDbPolygoneTable::Retirer_Poly_De_Liste_De_Polys(CDbPolygone* polygon, short* err)
{
    KIV_ASSERT(err != nullptr);
    *err = 0;
    if (polygon == nullptr) {
        *err = 3023;
        return;
    }
    int const position = indexOf(polygon);
    if (position < 0) {
        *err = static_cast<short>(0xF436);
        return;
    }
    remove(position);
}

void CDbPolygoneTable::Liberer_Bundles_Polys_Non_Descendus(CDbTissusObject* fabric, short layer, short* err)
{
    KIV_ASSERT(err != nullptr);
    *err = 0;
    for (CDbPolygone const* polygone : *this) {
        Liberer_Bundle(polygone, fabric, layer, err);
        if (*err != 0)
            return;
    }
}

bool Poly_Est_Dans_Liste_Polys(CDbPolygone* polygon, CDbPolygoneTable* list)
{
    return list != nullptr && list->contains(polygon);
}

bool Intersect_Poly_Avec_Liste_Polygones(CDbPolygone* polygon, CDbPolygoneTable* list, short* err, CDbPolygone** hit)
{
    KIV_ASSERT(err != nullptr && hit != nullptr);
    *err = 0;
    *hit = nullptr;
    if (polygon == nullptr || list == nullptr) {
        *err = 8006;
        return false;
    }
    exigerSlotsRemplis(*list);
    CDbVecteursObjectTable* const actif = polygon->Get_Liste_Dernier_Contour();
    KIV_ASSERT(actif != nullptr);
    for (CDbPolygone* autre : *list) {
        if (autre == polygon)
            continue;
        CDbVecteursObjectTable* const liste = autre->Get_Liste_Dernier_Contour();
        KIV_ASSERT(liste != nullptr);
        if (Liste_Vect_Intersection(t_Acces_Liste_Vecteurs(actif), t_Acces_Liste_Vecteurs(liste),
                                    polygon->Get_Rectangle_Englobant(), autre->Get_Rectangle_Englobant())) {
            *hit = autre;
            return true;
        }
    }
    return false;
}

Rect_Reel Rect_Englobant_Liste_Polys(CDbPolygoneTable* list)
{
    KIV_ASSERT(list != nullptr);
    exigerSlotsRemplis(*list);
    Rect_Reel rect;
    for (CDbPolygone const* polygone : *list)
        rect.Englobe(polygone->Get_Rectangle_Englobant());
    return rect;
}

void Union_Rectangles_Liste_Polys(CDbPolygoneTable* list, Rect_Reel* out)
{
    KIV_ASSERT(list != nullptr && out != nullptr);
    exigerSlotsRemplis(*list);
    Rect_Reel rect(0.0, 0.0, 0.0, 0.0);
    rect.Vide = false;
    for (int i = 0; i < list->size(); ++i) {
        Rect_Reel const& suivant = list->at(i)->Get_Rectangle_Englobant();
        if (i == 0)
            rect = suivant;
        else
            rect.Union_Des_Rect(rect, suivant);
    }
    *out = rect;
}

short Retourne_Index_Premier_Tracer(CDbPolygoneTable* list, short* err)
{
    KIV_ASSERT(err != nullptr);
    *err = 0;
    if (list == nullptr) {
        *err = 8006;
        return 0;
    }
    exigerSlotsRemplis(*list);
    for (int i = 0; i < list->size(); ++i) {
        short const section = Get_Poly_Dans_Quelle_Section(list->at(i), err);
        if (*err != 0)
            return 0;
        if (section == 1)
            return static_cast<short>(i + 1);
    }
    return 0;
}

void ShellSort_Cutter_Selon_Parametre(CDbPolygoneTable* list, Mode_Triage_Enum mode)
{
    KIV_ASSERT(list != nullptr);
    exigerSlotsRemplis(*list);
    auto cle = [mode](CDbPolygone const* p) -> double {
        Rect_Reel const& r = p->Get_Rectangle_Englobant();
        switch (mode) {
        case Triage_Rang_Cut:
            return p->Cut_Info.Rang_Cut;
        case Triage_Y_Min_Croissant:
        case Triage_Y_Max_Decroissant:
            return mode == Triage_Y_Min_Croissant ? r.Bas : r.Haut;
        case Triage_X_Min_Croissant:
            return r.Gauche;
        case Triage_X_Max_Decroissant:
            return r.Droite;
        case Triage_Distance_Origine:
            return p->Centre.x * p->Centre.x + p->Centre.y * p->Centre.y;
        }
        KIV_FAIL("Unexpected error.");
    };
    // Which of two equal keys goes first is what cutting ranks and compaction read:
    // modes 2, 4 and 5 exchange them, the others keep them.
    auto enOrdre = [mode](double a, double b) {
        switch (mode) {
        case Triage_Y_Max_Decroissant:
        case Triage_X_Max_Decroissant:
            return a > b;
        case Triage_Distance_Origine:
            return a < b;
        default:
            return a <= b;
        }
    };
    Tri_Shell(*list, [&](CDbPolygone const* premier, CDbPolygone const* second) {
        return enOrdre(cle(premier), cle(second));
    });
}

CDbPolygoneTable* Nouvelle_Liste_De_Polygones_De_GrPolys_Places(CDbGrPolysObject* first, long n, short* err)
{
    KIV_ASSERT(err != nullptr);
    *err = 0;
    if (!nombreDeSlotsValide(n)) {
        *err = 3002;
        return nullptr;
    }
    KIV_ASSERT(nombreDePolygones(first) <= n);
    auto* list = new CDbPolygoneTable(static_cast<int>(n));
    short slot = 0;
    CDbGrPolysObjectIter groupes(first);
    CDbGrPolysObject* groupe = nullptr;
    while (groupes.Suivant(&groupe)) {
        if (groupe->Premier_Poly != nullptr)
            groupe->Premier_Poly->Textes_Groupe = groupe->Textes;
        CDbPolygoneIter polygones(groupe->Premier_Poly);
        CDbPolygone* polygone = nullptr;
        while (polygones.Suivant(&polygone))
            (*list)[slot++] = polygone;
    }
    return list;
}

CDbPolygoneTable* Nouvelle_Liste_De_Polygones_De_GrPolys_Places_Indexes(CDbTissusObject*, CDbGrPolysObject*, long, bool,
                                                                        short*)
{
    KIV_NOT_BUILT_YET();
}

CDbPolygoneTable* Nouvelle_Liste_De_N_Polygones_Groupes_Cut_View(CDbGrPolysObject* first, long n, short* err)
{
    KIV_ASSERT(err != nullptr);
    *err = 0;
    if (!nombreDeSlotsValide(n)) {
        *err = 3002;
        return nullptr;
    }
    long groupesCompte = 0;
    CDbGrPolysObjectIter compte(first);
    CDbGrPolysObject* groupe = nullptr;
    while (compte.Suivant(&groupe))
        ++groupesCompte;
    KIV_ASSERT(groupesCompte <= n);
    auto* list = new CDbPolygoneTable(static_cast<int>(n));
    short slot = 0;
    CDbGrPolysObjectIter groupes(first);
    while (groupes.Suivant(&groupe))
        (*list)[slot++] = groupe->Premier_Poly;
    return list;
}

void Synchroniser_Cut_Info_Poly_Rang_Cut_Dans_GrPolys_Places_Liste(CDbPolygoneTable*, CDbGrPolysObject*, short*)
{
    KIV_NOT_BUILT_YET();
}

void Retourne_Liste_Contours_De_Liste_Polys(CDbPolygoneTable* list, bool duplicate, short* err,
                                            CDbContourObjectsTable*& contours)
{
    KIV_ASSERT(list != nullptr && err != nullptr && contours != nullptr);
    exigerSlotsRemplis(*list);
    for (CDbPolygone const* polygone : *list)
        KIV_ASSERT(polygone->Get_Liste_Dernier_Contour() != nullptr);
    *err = 0;
    // The table's entries are its own; their level-0 lists are not, the table leaves them.
    contours->clearContents();
    for (CDbPolygone const* polygone : *list) {
        CDbVecteursObjectTable* actif = polygone->Get_Liste_Dernier_Contour();
        auto* contour = new CDbContourObject;
        if (duplicate)
            Dupliquer_Liste_Vect(actif, &contour->Liste_Vect_Contour[0]);
        else
            contour->Liste_Vect_Contour[0] = actif;
        contour->Rect_Englobant = polygone->Rect_Englobant;
        contour->Rect_Inter = polygone->Rect_Englobant;
        contour->Centre = polygone->Centre;
        contours->Mettre_Contour_dans_Liste(contour);
    }
}

void treatGrPolysFusionReferencePiece(CDbMarkerDrawing const*, CDbTissusObject*, CDbPolygone*, short, short,
                                      CDbPolygoneTable**, short*, short*)
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
