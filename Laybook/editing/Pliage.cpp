// A symmetrical piece cut on a folded fabric: the piece is folded in half about the
// horizontal line through its centre and the half is laid with its fold line on the
// folded edge of the layer. All the geometry is worked out on a deep copy, so that a
// fold that cannot be done leaves the placed piece exactly as it was.

#include "Laybook/editing/Pliage.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/commands/NotchConvertCommand.h"
#include "Laybook/editing/Edition_p.h"
#include "Laybook/editing/Pieces_Coupees.h"
#include "Laybook/marker/contours/Geometrie_Liste_Vect.h"
#include "Laybook/marker/contours/Nettoyage_Liste_Vect.h"
#include "Laybook/marker/contours/Union_Polygones.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/groups/GroupeUtility.h"
#include "Laybook/marker/links/LienObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/objects/Polygone_Groupes.h"
#include "Laybook/marker/objects/Polygone_Scission.h"
#include "Laybook/marker/objects/Polygone_Voisinage.h"
#include "Laybook/marker/pieces/CutDownObject.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/pieces/Pieces_Cut_Down.h"
#include "Laybook/marker/text/TextObject.h"
#include "Laybook/marker/text/TextObjectIter.h"
#include "Laybook/pattern/notches/Notch.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

namespace KivSystem {

namespace {

constexpr int k_Sorte_Blocking = 1;
constexpr int k_Sorte_Cut_Down = 2;
constexpr int k_Sorte_Pli = 3;
constexpr int k_Sorte_Scission = 4;
constexpr short k_Dernier_Niveau = 3;
// A folded half ends this far beyond the fabric edge, so that its fold line is cut.
constexpr double k_Depassement_Pli = 0.00006;
constexpr double k_Tolerance_Epuration = 0.0001;

struct Liste_Liberee
{
    void operator()(CDbVecteursObjectTable* list) const { Detruire_Liste_De_Vecteurs(&list); }
};
using Liste_Ptr = std::unique_ptr<CDbVecteursObjectTable, Liste_Liberee>;

// The folding split, both halves checked; false (and no halves) when the fold line
// does not part the active level into two halves that fold onto each other.
bool Couper_En_Deux(CDbPolygone* polygon, double y, Liste_Ptr* first, Liste_Ptr* second)
{
    CDbVecteursObjectTable* a = nullptr;
    CDbVecteursObjectTable* b = nullptr;
    bool const coupe = Split_Polygone_y(polygon, &a, &b, y, true);
    first->reset(a);
    second->reset(b);
    if (coupe && a != nullptr && b != nullptr && Liste_Vect_Valide_y(t_Acces_Liste_Vecteurs(a), true, y)
        && Liste_Vect_Valide_y(t_Acces_Liste_Vecteurs(b), true, y))
        return true;
    first->reset();
    second->reset();
    return false;
}

// Pushes the first half as a new level of the kind and replaces it by its union with
// the second half; false, with the level dropped again, when the union fails.
bool Empiler_Union(CDbPolygone* polygon, Liste_Ptr first, Liste_Ptr second, int kind, short* error)
{
    KIV_ASSERT(polygon->Index_Transfo < k_Dernier_Niveau);
    short const niveau = static_cast<short>(polygon->Index_Transfo + 1);
    KIV_ASSERT(polygon->Liste_Vect_Contour[niveau] == nullptr);
    polygon->Index_Transfo = niveau;
    polygon->Liste_Vect_Contour[niveau] = first.release();
    polygon->Sorte_liste_vect_poly[niveau] = kind;

    CDbPolygone moitie;
    moitie.Liste_Vect_Contour[0] = second.release();
    moitie.Calc_Rect_Englobant_Selon_Premier_Contour(false);
    CDbVecteursObjectTable* uni = nullptr;
    Union_Deux_Polygones(polygon, &moitie, &uni, error);
    if (*error != 0) {
        Detruire_Liste_De_Vecteurs(&uni);
        polygon->Eliminer_Dernier_Contour();
        return false;
    }
    polygon->Remplace_Contour(niveau, uni);
    return true;
}

// The lowest and highest y of the points themselves: the bounding rectangle carries a
// margin, and the fold places the outline's own extreme point beyond the edge.
std::pair<double, double> Etendue_Y(CDbVecteursObjectTable const* list)
{
    double bas = std::numeric_limits<double>::infinity();
    double haut = -std::numeric_limits<double>::infinity();
    for (short i = 0; i < list->Get_Nb_Points(); ++i) {
        bas = std::min(bas, (*list)[i].y);
        haut = std::max(haut, (*list)[i].y);
    }
    return {bas, haut};
}

// Where the cut-down record lays the second part against the first.
void Refaire_Cut_Down(CDbTissusObject* fabric, short layer, CDbPolygone* polygon, CDbPolygone* second, short* error)
{
    CDbCutDownObject* record = nullptr;
    Get_Pos_Cut_Down_Poly(fabric, polygon, &record, error);
    if (*error != 0)
        return;
    KIV_ASSERT(record != nullptr);
    bool auDela = false;
    fabric->Cut_Down_Polys(layer, polygon, second, record->Alignement_X, record->Offset_X, record->Alignement_Y,
                           record->Offset_Y, &auDela, error, nullptr);
}

// The temporary group of a detached second part gives it back to nobody: the part is
// either attached again or freed by its owner.
struct Groupe_Temporaire
{
    ~Groupe_Temporaire()
    {
        if (group == nullptr)
            return;
        group->Premier_Poly = nullptr;
        delete group;
    }
    CDbGrPolysObject* group = nullptr;
};

} // namespace

namespace DbGroupeUtility {

void Plier_poly(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer, CDbGrPolysObject* group,
                CDbPolygone* polygon, bool farEdge, short* error)
{
    KIV_ASSERT(drawing != nullptr && fabric != nullptr && group != nullptr && polygon != nullptr && error != nullptr);
    *error = 0;
    // Without a blocking the fold pushes one level above the active one; a fourth
    // level has no slot, and this must be known before anything changes.
    if (!CDbPolygone::A_Blocking_Poly(polygon))
        KIV_ASSERT(polygon->Index_Transfo - (polygon->Poly_Cut_Down != nullptr ? 1 : 0) < k_Dernier_Niveau);
    std::unique_ptr<CDbPolygone> clone(static_cast<CDbPolygone*>(polygon->clone(true)));

    short cote = fabric->Mode_Pli == 3 ? short(farEdge ? 2 : 1) : short(fabric->Mode_Pli);
    if (clone->Sur_Pli)
        cote = 0;

    // The second part of a cut-down piece is folded on its own, in a group of its own.
    std::unique_ptr<CDbPolygone> second;
    Groupe_Temporaire temporaire;
    if (clone->Poly_Cut_Down != nullptr) {
        clone->Eliminer_Dernier_Contour();
        second.reset(clone->Poly_Cut_Down);
        clone->Poly_Cut_Down = nullptr;
        temporaire.group = new CDbGrPolysObject();
        temporaire.group->Inserer_Polygone_Dans_Groupe(second.get(), error);
        if (*error != 0)
            return;
        CDbPieceObject* const piece = fabric->Trouve_Piece_Selon_Index(second->Index_Piece, error);
        if (*error != 0)
            return;
        short kind = 0;
        short index = 0;
        piece->Get_Index_Block_Et_Relation_Piece(error, &kind, &index);
        if (*error != 0)
            return;
        if ((kind == 1 || kind == 3) && index > 0)
            temporaire.group->Set_Index_Et_Relation_Type_Blocking(kind, 3, index);
        Plier_poly(drawing, fabric, layer, temporaire.group, second.get(), farEdge, error);
        if (*error != 0)
            return;
        // The inner fold refused the part and already said so: a half-folded couple
        // would be worse than no fold.
        if (!second->Sur_Pli)
            return;
    }

    CDbMarkPointObject const centre = clone->Centre;
    Traiter_Plis_Internal_Poly(clone.get(), fabric->Garder_Internes, cote != 0, error);
    if (*error != 0)
        return;

    bool const bloque = CDbPolygone::A_Blocking_Poly(clone.get());
    Liste_Ptr b1;
    Liste_Ptr b2;
    if (bloque) {
        if (!Couper_En_Deux(clone.get(), centre.y, &b1, &b2))
            return;
        // The halves hold the blocking contour now; the copy's own list is not needed
        // again, and the next split works on the outline.
        for (short niveau = clone->Index_Transfo; niveau > 0; --niveau)
            clone->Detruis_Contour(niveau);
        clone->Index_Transfo = 0;
    }

    Liste_Ptr h1;
    Liste_Ptr h2;
    if (!Couper_En_Deux(clone.get(), centre.y, &h1, &h2)) {
        Avertir("Cannot fold this piece correctly. ");
        return;
    }

    if (group->Selection_CD) {
        group->Selection_CD = false;
        drawing->Aucune_Coupe_Symetrique_En_Cours = true;
    }

    if (!Empiler_Union(clone.get(), std::move(h1), std::move(h2), k_Sorte_Pli, error)) {
        Avertir("Cannot fold this piece correctly. ");
        return;
    }
    if (bloque && !Empiler_Union(clone.get(), std::move(b1), std::move(b2), k_Sorte_Blocking, error)) {
        clone->Eliminer_Dernier_Contour();
        Avertir("Cannot fold this piece correctly. ");
        return;
    }

    clone->Calc_Rect_Englobant_Selon_Dernier_Contour(true);
    short const pli = bloque ? short(clone->Index_Transfo - 1) : clone->Index_Transfo;
    t_Point2D deplacement(0.0, 0.0);
    if (cote == 1) {
        deplacement.y = -k_Depassement_Pli - Etendue_Y(clone->Liste_Vect_Contour[pli]).first;
    } else {
        double const axe = clone->Centre.y;
        CDbVecteursObjectTable* const haut = clone->Get_Liste_Dernier_Contour();
        haut->Sym_X_Liste_Vect(axe);
        haut->Inverser_Ordre_Sommets_Liste_Vect();
        if (clone->Liste_Vect_Internes != nullptr)
            clone->Liste_Vect_Internes->Sym_X_Liste_Vect(axe);
        if (clone->Textes != nullptr) {
            CDbTexObjectVoidPtrIter textes(*clone->Textes);
            CDbTextObject::Sym_X_Liste_Textes(&textes, axe);
        }
        if (clone->Liens != nullptr)
            clone->Liens->Inverser_Liste_Liens(t_Acces_Liste_Vecteurs(haut));
        if (bloque)
            clone->Liste_Vect_Contour[pli]->Sym_X_Liste_Vect(axe);
        deplacement.x = clone->Centre.x - centre.x;
        deplacement.y = fabric->Get_Largeur_Layer_Tissu(layer) + k_Depassement_Pli
            - Etendue_Y(clone->Liste_Vect_Contour[pli]).second;
        clone->Remplace_Contour(clone->Index_Transfo, Epurer_Contour_Polyg(haut, k_Tolerance_Epuration));
    }

    polygon->exchangeInfos(clone.get(), error);
    if (*error != 0)
        return;
    if (polygon->Paire) {
        Unpair_Poly(drawing, fabric, layer, polygon, true, error);
        if (*error != 0)
            return;
    }

    group->Translate_GrPolys(fabric, layer, deplacement);
    polygon->Sur_Pli = true;
    group->Plie = true;
    polygon->Cut_Info.Depart_Utilisateur = false;
    polygon->Cut_Info.Purger_Listes_PointsMK();
    polygon->Cut_Info.Initialise(polygon->Contour_Transfo(), true);

    if (second != nullptr) {
        temporaire.group->Premier_Poly = nullptr;
        Refaire_Cut_Down(fabric, layer, polygon, second.get(), error);
        if (*error != 0)
            return;
        second.release();
    }

    polygon->Eval_ID_Poly(drawing, fabric, false, error);
    if (*error != 0)
        return;
    group->Eval_Rect(error);
}

void Deplier_poly(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer, CDbGrPolysObject* group,
                  CDbPolygone* polygon, short* error)
{
    KIV_ASSERT(drawing != nullptr && fabric != nullptr && group != nullptr && polygon != nullptr && error != nullptr);
    *error = 0;
    std::unique_ptr<CDbPolygone> second(polygon->Poly_Cut_Down);
    polygon->Poly_Cut_Down = nullptr;
    // Whatever ends the unfold, the second part goes back to its polygon.
    struct Rattacher
    {
        ~Rattacher()
        {
            if (part != nullptr && *part != nullptr)
                polygon->Poly_Cut_Down = part->release();
        }
        CDbPolygone* polygon;
        std::unique_ptr<CDbPolygone>* part;
    } rattacher{polygon, &second};

    group->Plie = false;
    polygon->Sur_Pli = false;
    Rect_Reel const avant = polygon->Rect_Englobant;
    CDbScaleObject const echelle = polygon->Scale;

    Remplacer_Poly_Spacing_par_Poly_Original(drawing, fabric, polygon, error);
    if (*error != 0)
        return;
    if (second != nullptr) {
        Remplacer_Poly_Spacing_par_Poly_Original(drawing, fabric, second.get(), error);
        if (*error != 0)
            return;
    }
    polygon->Poly_Cut_Down = second.release();

    polygon->Scale = CDbScaleObject();
    short const retire = polygon->Index_Transfo;
    polygon->Eliminer_Dernier_Contour();
    if (echelle.Est_En_Scale()) {
        polygon->Scale_Polygone(drawing, fabric, echelle, polygon->Centre, error);
        if (*error != 0)
            return;
    }

    if (polygon->Index_Transfo == 1) {
        int const sorte = polygon->Sorte_liste_vect_poly[retire];
        if (sorte == k_Sorte_Blocking) {
            polygon->Eliminer_Dernier_Contour();
            polygon->Refaire_le_Blocking(error);
            if (*error != 0)
                return;
        } else if (sorte == k_Sorte_Cut_Down) {
            polygon->Eliminer_Dernier_Contour();
            std::unique_ptr<CDbPolygone> part(polygon->Poly_Cut_Down);
            polygon->Poly_Cut_Down = nullptr;
            if (part != nullptr) {
                part->Sur_Pli = false;
                part->Eliminer_Dernier_Contour();
                part->Calc_Rect_Englobant_Selon_Dernier_Contour(true);
            }
            polygon->Calc_Rect_Englobant_Selon_Dernier_Contour(true);
            if (part != nullptr) {
                Refaire_Cut_Down(fabric, layer, polygon, part.get(), error);
                if (polygon->Poly_Cut_Down == part.get())
                    part.release();
                else
                    polygon->Poly_Cut_Down = part.release();
                if (*error != 0)
                    return;
            }
        }
    }

    NotchConvertCommand::Convert_Notches_Groupe(drawing, fabric, layer, fabric->Avoir_Table_Conversion(), group,
                                                e_Conversion_Reconvertir, e_Appliquer_Selection);

    group->Eval_Rect(error);
    if (*error != 0)
        return;
    if (group->Textes != nullptr) {
        CDbTexObjectVoidPtrIter textes(*group->Textes);
        CDbTextObject::Add_Vect_Liste_Textes(
            &textes,
            t_Point2D(polygon->Rect_Englobant.Gauche - avant.Gauche, polygon->Rect_Englobant.Haut - avant.Haut));
    }
    polygon->Eval_ID_Poly(drawing, fabric, false, error);
}

void Traite_remonter_plis(CDbGrPolysObject** groups, short which, short* error)
{
    KIV_ASSERT(groups != nullptr && error != nullptr);
    *error = 0;
    // The walk keeps the order the list had: the groups taken and the split partners
    // brought with them go to the head, and following the links would lead the walk
    // back over groups already taken, taking them a second time.
    std::vector<CDbGrPolysObject*> walk;
    for (CDbGrPolysObject* g = *groups; g != nullptr; g = g->Suivant)
        walk.push_back(g);
    for (CDbGrPolysObject* group : walk) {
        if (group->Premier_Poly != nullptr && group->Poly_Est_Sur_Un_Pli()) {
            bool const presDuBord = group->Premier_Poly->Rect_Englobant.Bas <= k_Depassement_Pli;
            bool const pris = which == 0 || (which == 1 && !presDuBord) || (which == 2 && presDuBord);
            if (pris) {
                Pop_GrPolys_From_liste(&group, groups);
                group->Set_Selection(true);
                Selection_Split(groups, group);
                Inserer_GrPolys_Dans_Liste(group, groups, error);
                if (*error != 0)
                    return;
            }
        }
    }
}

} // namespace DbGroupeUtility

bool CDbTissusObject::Est_InValide_Selection_Fold(CDbGrPolysObject* group, short* error, CDbPolygone** first)
{
    KIV_ASSERT(group != nullptr && error != nullptr && first != nullptr);
    *error = 0;
    *first = group->Premier_Poly;
    if (*first == nullptr)
        return true;
    if ((*first)->Poly_Suivant != nullptr) {
        Avertir("Please ungroup selected items, before folding.");
        return true;
    }
    short kind = 0;
    short relation = 0;
    short index = 0;
    group->Get_Index_GrPolys_Maitre_Esclave_Ou_Autre_Et_Son_Type(this, error, &kind, &relation, &index);
    if (*error != 0)
        return true;
    if (index != 0 && (kind == 1 || kind == 2)) {
        Avertir("Number of transformations on this piece is at maximum.");
        return true;
    }
    CDbPolygone const* const polygon = *first;
    if (group->Plie) {
        if (polygon->Index_Transfo == 2 && polygon->Sorte_liste_vect_poly[2] == k_Sorte_Scission) {
            Avertir("Cannot unfold after split of a folded piece.");
            return true;
        }
        return false;
    }
    if (polygon->Index_Transfo == CDbPolygone::Max_Transfo_Poly_Marker()
        || (polygon->Poly_Cut_Down != nullptr && polygon->Poly_Cut_Down->Index_Transfo >= 1)) {
        Avertir("Number of transformations on this piece is at maximum.");
        return true;
    }
    return false;
}

} // namespace KivSystem
