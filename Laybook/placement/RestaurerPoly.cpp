#include "Laybook/placement/RestaurerPoly.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/base/MarkerErrorCodes.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/marker/contours/Symetrie_Liste_Vect.h"
#include "Laybook/marker/contours/Union_Polygones.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/objects/Polygone_Groupes.h"
#include "Laybook/marker/pieces/CutDownObject.h"
#include "Laybook/marker/pieces/PieceGrandeurObject.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/pieces/Pieces_Cut_Down.h"
#include "Laybook/marker/pieces/Polys_Piece_Grandeur.h"
#include "Laybook/marker/settings/ScaleObject.h"
#include "Laybook/marker/styles/BundUtil.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <utility>

namespace KivSystem {

namespace {

constexpr int kSorteBlocking = 1;
constexpr int kSorteCutDown = 2;

int sorteDuHaut(CDbPolygone const& p)
{
    return p.Sorte_liste_vect_poly[p.Index_Transfo];
}

// The full stack with a blocking over the union of a cut-down: the blocking stands on
// the union, so the couple is cut again before the blocking is built over it.
bool blockingSurCutDown(CDbPolygone const& p)
{
    short const haut = CDbPolygone::Max_Transfo_Poly_Marker();
    return p.Index_Transfo == haut && p.Sorte_liste_vect_poly[haut] == kSorteBlocking
        && p.Sorte_liste_vect_poly[haut - 1] == kSorteCutDown;
}

// The couple cut down again as the polygon's record lays it; the union goes above the
// top level.
void recouper(CDbTissusObject* fabric, short layer, CDbPolygone* polygon, CDbPolygone* partner, short* error)
{
    *error = 0;
    CDbCutDownObject* record = nullptr;
    Get_Pos_Cut_Down_Poly(fabric, polygon, &record, error);
    if (*error != 0)
        return;
    KIV_ASSERT(record != nullptr);
    // The cut writes its arguments back into the polygon's record: take the values first.
    CDbCutDownObject const position = *record;
    bool audela = false;
    try {
        fabric->Cut_Down_Polys(layer, polygon, partner, position.Alignement_X, position.Offset_X,
                               position.Alignement_Y, position.Offset_Y, &audela, error, nullptr);
    } catch (CDbUnionPolygonesException const&) {
        // The union walk's own exception is no standard one and would pass every guard
        // of the callers: outlines it cannot walk fail the rebuild like any failure here.
        KIV_FAIL("Unexpected error.");
    }
}

// The pieces still to place that a rebuilt polygon counts against: one of its side,
// and one of the other side too when it is doubled.
class t_Quantites_Prises
{
public:
    t_Quantites_Prises(CDbPieceObject* piece, short size, short layer, bool rightHand, bool doubled)
        : Piece(piece), Grandeur(size), Layer(layer), Droite(rightHand), Double(doubled)
    {
    }

    void Prendre() { Changer(-1); }
    void Rendre() { Changer(1); }

private:
    void Changer(short delta)
    {
        Ajouter(Droite, delta);
        if (Double)
            Ajouter(!Droite, delta);
    }
    void Ajouter(bool side, short delta)
    {
        short const q = Piece->Get_Qte_Piece_Grandeur_Layer(Grandeur, side, Layer);
        Piece->Set_Qte_Piece_Grandeur_Layer(Grandeur, side, Layer, static_cast<short>(q + delta));
    }

    CDbPieceObject* Piece;
    short Grandeur;
    short Layer;
    bool Droite;
    bool Double;
};

// The fresh polygon is given the placed one's blocking, mirrors, turns and scale and
// laid on its centre. False with the code on error.
bool Transformer_Comme_Le_Poly_Place(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, CDbPolygone* fresh,
                                     CDbPolygone const& placed, CDbPieceGrandeurObject const& size, bool redoBlocking,
                                     short* error)
{
    fresh->Blocking = placed.Blocking;
    fresh->Rect_Englobant = size.Rect_Englobant;
    fresh->Centre.x = (size.Rect_Englobant.Gauche + size.Rect_Englobant.Droite) / 2.0;
    fresh->Centre.y = (size.Rect_Englobant.Haut + size.Rect_Englobant.Bas) / 2.0;

    if (!fresh->Cote) {
        fresh->Faire_Symetrie_En_X_Ou_En_Y_Du_Poly_Gauche(fabric, error);
        if (*error != 0)
            return false;
    }
    if (fresh->Sym_X != placed.Sym_X)
        fresh->Sym_X_Poly(placed.Centre.y);
    if (fresh->Sym_Y != placed.Sym_Y)
        fresh->Sym_Y_Poly(placed.Centre.x);
    for (int tour = 0; tour < std::abs(static_cast<int>(placed.Nb_Rotations_45)); ++tour)
        fresh->Rot_Poly_45(placed.Nb_Rotations_45 > 0);
    if (placed.Angle_Fin != 0.0)
        fresh->Rot_Fine_Poly(placed.Angle_Fin);

    CDbScaleObject const& echelle = fabric->Scale;
    if (echelle.Est_En_Scale() && !Poly_A_Meme_Scale(fresh, echelle)) {
        if (fresh->Poly_Est_En_Scale()) {
            fresh->Remettre_Scale_Poly_A_Valeur_Originale(drawing, fabric, error);
            if (*error != 0)
                return false;
        }
        CDbMarkPointObject const ancre = fresh->Centre;
        fresh->Scale_Polygone(drawing, fabric, echelle, ancre, error);
        if (*error != 0)
            return false;
    }

    if (redoBlocking) {
        fresh->Refaire_le_Blocking(error);
        if (*error != 0)
            return false;
    }
    fresh->Translate_Poly(t_Point2D(placed.Centre.x - fresh->Centre.x, placed.Centre.y - fresh->Centre.y));
    return true;
}

// The contents the placed polygon takes from the fresh one, levels 0 to the fresh
// top with their kinds. An exchange: done twice, it puts everything back.
void Echanger_Contenu(CDbPolygone* placed, CDbPolygone* fresh)
{
    for (short n = 0; n <= fresh->Index_Transfo; ++n) {
        std::swap(placed->Liste_Vect_Contour[n], fresh->Liste_Vect_Contour[n]);
        std::swap(placed->Sorte_liste_vect_poly[n], fresh->Sorte_liste_vect_poly[n]);
    }
    std::swap(placed->Scale, fresh->Scale);
    std::swap(placed->Liste_Vect_Internes, fresh->Liste_Vect_Internes);
    std::swap(placed->Liens, fresh->Liens);
    std::swap(placed->Textes, fresh->Textes);
}

// Rebuilds the placed polygon from the piece; the polygon object stays where it is.
// False, nothing changed and *error 0, when the piece cannot stand for it. False with
// the code when a step fails: before the quantities are given back, the piece index
// and the quantities taken are put back and the contents exchanged back.
bool Remplacer_Poly_par_Piece(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer, CDbGrPolysObject* group,
                              CDbPolygone* polygon, CDbPieceObject* piece, short newPieceIndex, bool redoBlocking,
                              short* error)
{
    KIV_ASSERT(polygon != nullptr);
    KIV_ASSERT(drawing != nullptr && fabric != nullptr && group != nullptr && piece != nullptr && error != nullptr);
    *error = 0;

    if (piece->A_CutDown_Piece() || polygon->Sur_Pli || polygon->Partie_Coupee != -1)
        return false;
    bool const simple = piece->Get_KIV_Piece_Simple();
    if (simple && (polygon->Paire || !polygon->Cote))
        return false;
    // A piece without the polygon's size cannot stand for it, as for a fold: a piece
    // substituted by one of fewer sizes leaves those polygons to go back to the pieces
    // waiting to be placed, instead of failing the whole substitution.
    if (polygon->Index_Grandeur > piece->Get_Nombre_De_Grandeurs_Piece())
        return false;
    bool const tailleCutDown = piece->Piece_Grandeur_En_Cut_Down(polygon->Index_Grandeur);
    if (tailleCutDown) {
        CDbPieceObject* actuelle = fabric->Trouve_Piece_Selon_Index(polygon->Index_Piece, error);
        if (*error != 0)
            return false;
        KIV_ASSERT(actuelle != nullptr);
        if (actuelle->Get_KIV_Piece_Simple() != simple)
            return false;
    }
    short const grandeur = piece->Trouve_Piece_Index_Grandeur(polygon->No_Grandeur,
                                                              CDbPieceObject::Valeur_Initiale_Grandeur_CD(), error);
    // Its size table may be as long and still lack the size number.
    if (*error == kErreurIntrouvable) {
        *error = 0;
        return false;
    }
    if (*error != 0)
        return false;

    CDbPolygone* fait = nullptr;
    Generer_Listes_Dans_Polys_De_Piece_Grandeur(drawing, piece, grandeur, nullptr, error, &fait);
    std::unique_ptr<CDbPolygone> fresh(fait);
    if (*error != 0)
        return false;
    KIV_ASSERT(fresh != nullptr);
    short const section = Get_Poly_Dans_Quelle_Section(polygon, error);
    if (*error != 0)
        return false;
    Set_Poly_Dans_Section(fresh.get(), section, error);
    if (*error != 0)
        return false;

    fresh->Index_Grandeur = polygon->Index_Grandeur;
    fresh->No_Grandeur = polygon->No_Grandeur;
    fresh->Index_Grandeur_Display = polygon->Index_Grandeur_Display;
    fresh->Bundle_Lettre = polygon->Bundle_Lettre;
    fresh->No_Bundle = polygon->No_Bundle;
    fresh->Index_Piece = polygon->Index_Piece;
    short const ancienIndex = polygon->Index_Piece;
    polygon->Index_Piece = newPieceIndex;

    fresh->Cote = polygon->Cote;
    fresh->Paire = polygon->Paire;
    // A single piece's cut-down size without its partner is not counted on its own.
    bool const compte = !(tailleCutDown && polygon->Poly_Cut_Down == nullptr && simple);
    t_Quantites_Prises prises(piece, fresh->Index_Grandeur, layer, fresh->Cote, fresh->Paire);
    if (compte)
        prises.Prendre();
    // Until the quantities are given back below, a failure leaves the bookkeeping as
    // it found it.
    auto remettre = [&] {
        if (compte)
            prises.Rendre();
        polygon->Index_Piece = ancienIndex;
    };

    short const niveauxAvant = polygon->Index_Transfo;
    bool echange = false;
    auto defaire = [&] {
        if (echange) {
            Echanger_Contenu(polygon, fresh.get());
            polygon->Index_Transfo = niveauxAvant;
        }
        remettre();
    };
    try {
        CDbPieceGrandeurObject const* taille = piece->Get_Piece_Grandeur(grandeur);
        KIV_ASSERT(taille != nullptr);
        if (!Transformer_Comme_Le_Poly_Place(drawing, fabric, fresh.get(), *polygon, *taille, redoBlocking, error)) {
            remettre();
            return false;
        }
        Echanger_Contenu(polygon, fresh.get());
        echange = true;
        // Levels above the fresh top (a cut-down union) stay for the caller to cut again.
        polygon->Index_Transfo = std::max(polygon->Index_Transfo, fresh->Index_Transfo);
        // The fresh polygon now holds the old contents and gives the old piece its
        // count back.
        CDbPieceObject::Modifier_Poly_Dans_La_Table_Data(drawing, fresh.get(), layer, fabric, compte ? 1 : 0, error,
                                                         false);
    } catch (...) {
        defaire();
        throw;
    }
    if (*error != 0) {
        defaire();
        return false;
    }
    polygon->Rect_Englobant = fresh->Rect_Englobant;
    fresh.reset();

    polygon->Marque_Invalide = true;
    group->Invalide = true;

    Indexer_Block_Lie_Groupe(drawing, piece, group, polygon, error);
    if (*error != 0)
        return false;

    if (compte)
        Evalue_Bundle(polygon, piece, layer);

    polygon->Cut_Info.Initialise(polygon->Contour_Transfo(), false);
    short debut = 0;
    short fin = 0;
    if (Est_Portion_Contour_Symetrique(polygon->Contour_Transfo(), &debut, &fin))
        polygon->Cut_Info.Index_Depart = debut;

    polygon->Eval_ID_Poly(drawing, fabric, false, error);
    return *error == 0;
}

} // namespace

void Restaurer_Poly_Avec_Sa_Piece_Dans_Charte(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer,
                                              CDbPolygone* polygon, CDbGrPolysObject* group, CDbPieceObject* piece,
                                              short pieceIndex, short newPieceIndex)
{
    KIV_ASSERT(drawing != nullptr && fabric != nullptr && group != nullptr && polygon != nullptr && piece != nullptr);
    // A blocking over a cut-down stands on the union: it is built again once the
    // couple is cut, not on the fresh outline alone.
    bool const reBlocker = !blockingSurCutDown(*polygon);
    short err = 0;
    bool remplace = false;
    if (polygon->Index_Piece == pieceIndex) {
        remplace
            = Remplacer_Poly_par_Piece(drawing, fabric, layer, group, polygon, piece, newPieceIndex, reBlocker, &err);
        if (err != 0)
            KIV_FAIL("Unexpected error.");
    }
    CDbPolygone* const partner = polygon->Poly_Cut_Down;
    if (partner != nullptr && partner->Index_Piece == pieceIndex) {
        if (Remplacer_Poly_par_Piece(drawing, fabric, layer, group, partner, piece, newPieceIndex, reBlocker, &err))
            remplace = true;
        if (err != 0)
            KIV_FAIL("Unexpected error:fail to replace a poly.");
    }
    if (partner == nullptr || !remplace)
        return;

    t_Point2D const centre(polygon->Centre.x, polygon->Centre.y);
    if (!reBlocker && polygon->Index_Transfo > 0 && sorteDuHaut(*polygon) == kSorteBlocking)
        polygon->Eliminer_Dernier_Contour();
    if (polygon->Index_Transfo > 0 && sorteDuHaut(*polygon) == kSorteCutDown)
        polygon->Eliminer_Dernier_Contour();
    recouper(fabric, layer, polygon, partner, &err);
    if (err != 0)
        KIV_FAIL("Unexpected error:fail to get the pos of the cut down poly.");
    if (!reBlocker) {
        polygon->Refaire_le_Blocking(&err);
        if (err != 0)
            KIV_FAIL("Unexpected error:repeat block.");
    }
    t_Point2D const maintenant(polygon->Centre.x, polygon->Centre.y);
    if (maintenant != centre)
        polygon->Translate_Poly(centre - maintenant);
    polygon->Eval_ID_Poly(drawing, fabric, false, &err);
    if (err != 0)
        KIV_FAIL("Unexpected error:invalid trial version id.");
}

void Indexer_Block_Lie_Groupe(CDbMarkerDrawing* drawing, CDbPieceObject* piece, CDbGrPolysObject* group,
                              CDbPolygone* polygon, short* error)
{
    KIV_ASSERT(drawing != nullptr && piece != nullptr && group != nullptr && error != nullptr);
    short relation = 0;
    short block = 0;
    piece->Get_Index_Block_Et_Relation_Piece(error, &relation, &block);
    if (*error != 0)
        return;
    if ((relation == 1 || relation == 3) && block > 0)
        group->Set_Index_Et_Relation_Type_Blocking(relation, 3, block);
    short sorte = 0;
    short lien = 0;
    short index = 0;
    group->Get_Index_Et_Relation_Type_Blocking(&sorte, &lien, &index);
    if (sorte == 0 && lien == 0 && index == 0 && CDbPolygone::A_Blocking_Poly(polygon)) {
        short libre = 0;
        drawing->Retourne_Index_Block_Document_Disponible(error, &libre);
        if (*error != 0)
            return;
        group->Set_Index_Et_Relation_Type_Blocking(3, 2, libre);
    }
}

void Refaire_Transformations_Par_Ordre_Sur_Poly(CDbTissusObject* fabric, short layer, CDbPolygone* polygon,
                                                short* error)
{
    KIV_ASSERT(fabric != nullptr && polygon != nullptr && error != nullptr);
    *error = 0;
    CDbPolygone* const partner = polygon->Poly_Cut_Down;

    if (blockingSurCutDown(*polygon)) {
        // Checked before a level goes: without its partner the union cannot be made again.
        KIV_ASSERT(partner != nullptr);
        polygon->Eliminer_Dernier_Contour();
        if (sorteDuHaut(*polygon) == kSorteCutDown)
            polygon->Eliminer_Dernier_Contour();
        recouper(fabric, layer, polygon, partner, error);
        if (*error != 0)
            return;
        polygon->Refaire_le_Blocking(error);
        return;
    }

    // The partner's blocking first: the union of the couple is made of the partner's
    // top level.
    if (partner != nullptr) {
        for (short i = 1; i <= partner->Index_Transfo; ++i) {
            if (partner->Sorte_liste_vect_poly[i] != kSorteBlocking || !CDbPolygone::A_Blocking_Poly(partner))
                continue;
            --partner->Index_Transfo;
            partner->Detruis_Contour(i);
            partner->Refaire_le_Blocking(error);
            if (*error != 0)
                return;
        }
    }

    // The top index is read again at each turn: a cut puts its union above the top.
    for (short i = 1; i <= polygon->Index_Transfo; ++i) {
        if (polygon->Sorte_liste_vect_poly[i] == kSorteCutDown && partner != nullptr) {
            polygon->Detruis_Contour(i);
            --polygon->Index_Transfo;
            recouper(fabric, layer, polygon, partner, error);
            if (*error != 0)
                return;
        }
        if (polygon->Sorte_liste_vect_poly[i] == kSorteBlocking && CDbPolygone::A_Blocking_Poly(polygon)) {
            polygon->Detruis_Contour(i);
            Refaire_le_Blocking_2(polygon, i, error);
            if (*error != 0)
                return;
        }
    }
}

} // namespace KivSystem
