// The cut-down polygons of a fabric: which polygons stand for a cut-down size or
// piece, where their position record lies, cutting two polygons down into one, and
// taking a polygon out of the lists waiting to be placed.

#include "Laybook/marker/fabrics/TissusObject.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/MarkerErrorCodes.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/marker/contours/Geometrie_Liste_Vect.h"
#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/marker/contours/Union_Polygones.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/TissusObject_p.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/objects/PolygoneTable.h"
#include "Laybook/marker/pieces/CutDownObject.h"
#include "Laybook/marker/pieces/PieceGrandeurObject.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"

namespace KivSystem {

namespace {

constexpr int k_Sorte_Cut_Down = 2;

// The move along one axis for an alignment mode: 0 the low edges on x or the top
// edges on y, 1 the centres, 2 the other edges; any other mode keeps the start.
double Ecart_Alignement(short mode, double premier, double centres, double second, double depart)
{
    switch (mode) {
    case 0:
        return premier;
    case 1:
        return centres;
    case 2:
        return second;
    default:
        return depart;
    }
}

} // namespace

bool CDbTissusObject::Poly_De_Grandeur_CutDown(CDbPolygone* polygon, short* error)
{
    CDbPieceObject* piece = Piece_Du_Polygone(*this, polygon, error);
    if (piece == nullptr)
        return false;
    return polygon->Index_Grandeur > piece->Nombre_De_Grandeurs_Authentiques_Piece();
}

bool CDbTissusObject::Poly_De_Grandeur_CutDown_Inseparable(CDbPolygone* polygon, short* error)
{
    *error = 0;
    if (polygon != nullptr && polygon->Poly_Cut_Down == nullptr)
        return false;
    CDbPieceObject* piece = Piece_Du_Polygone(*this, polygon, error);
    if (piece == nullptr || !piece->Get_KIV_Piece_Simple())
        return false;
    const short index = piece->Trouve_Piece_Index_Grandeur(polygon->No_Grandeur,
                                                           CDbPieceObject::Valeur_Initiale_Grandeur_CD(), error);
    if (*error != 0)
        return false;
    if (index == polygon->Index_Grandeur)
        return piece->Piece_Grandeur_En_Cut_Down(index);
    return true;
}

bool CDbTissusObject::Poly_De_Piece_CutDown_Charte(CDbPolygone* polygon, short* error)
{
    *error = 0;
    if (polygon == nullptr) {
        *error = k_Err_Pas_De_Polygone;
        return false;
    }
    if (polygon->Poly_Cut_Down == nullptr)
        return false;
    // A piece that cannot be found is no cut-down piece; the lookup's code stays.
    CDbPieceObject* const piece = Trouve_Piece_Selon_Index(polygon->Index_Piece, error);
    return piece != nullptr && piece->A_CutDown_Piece();
}

void CDbTissusObject::Pos_Cut_Down_Poly_De_Grandeur_Ou_Piece(CDbPolygone* polygon, short* error, bool* ofSize,
                                                             bool* ofPiece, CDbCutDownObject** record)
{
    KIV_ASSERT(error != nullptr && ofSize != nullptr && ofPiece != nullptr && record != nullptr);
    *error = 0;
    *ofSize = false;
    *ofPiece = false;
    *record = nullptr;
    if (polygon == nullptr) {
        *error = k_Err_Pas_De_Polygone;
        return;
    }
    if (polygon->Poly_Cut_Down == nullptr)
        return;
    CDbPieceObject* const piece = Trouve_Piece_Selon_Index(polygon->Index_Piece, error);
    if (*error != 0)
        return;
    if (piece->A_CutDown_Piece()) {
        *ofPiece = true;
        *record = piece->Get_Cut_Down_Piece();
        if (*record == nullptr)
            *error = kErreurSansPositionCutDown;
        return;
    }
    if (polygon->Index_Grandeur < 1 || polygon->Index_Grandeur > piece->Get_Nombre_De_Grandeurs_Piece()
        || piece->Get_Piece_Grandeur(polygon->Index_Grandeur) == nullptr) {
        *error = kErreurSansPiece;
        return;
    }
    // The sizes of a paired piece are never reported here.
    if (!piece->Get_KIV_Piece_Simple())
        return;
    CDbPieceGrandeurObject* const grandeur = piece->Get_Piece_Grandeur(polygon->Index_Grandeur);
    *ofSize = grandeur->Valeur_CD != CDbPieceObject::Valeur_Initiale_Grandeur_CD();
    if (!*ofSize)
        return;
    *record = grandeur->Pos_Cut_Down;
    if (*record == nullptr)
        *error = kErreurSansPositionCutDown;
}

void CDbTissusObject::Cut_Down_Polys(short layer, CDbPolygone* first, CDbPolygone* second, short modeX, double offsetX,
                                     short modeY, double offsetY, bool* beyond, short* err, CDbMarkPointObject* move)
{
    CDbLayerTissuObject const& couche = Layer_Tissu_Valide(*this, layer);
    KIV_ASSERT(first != nullptr && second != nullptr && first != second);
    KIV_ASSERT(beyond != nullptr && err != nullptr);
    // The union goes on a new level above the top one, and second becomes the
    // companion: a fourth derived level has no slot, and another companion would be
    // lost. Re-cutting a couple with its own companion is allowed.
    KIV_ASSERT(first->Index_Transfo >= 0 && first->Index_Transfo < CDbPolygone::Max_Transfo_Poly_Marker_Auto());
    KIV_ASSERT(first->Poly_Cut_Down == nullptr || first->Poly_Cut_Down == second);
    *err = 0;

    CDbMarkPointObject deplacement = CDbMarkerShareGlobales::instance()->getOriginePoint();
    first->Calc_Rect_Englobant_Selon_Dernier_Contour(true);
    second->Calc_Rect_Englobant_Selon_Dernier_Contour(true);
    Rect_Reel const& r1 = first->Rect_Englobant;
    Rect_Reel const& r2 = second->Rect_Englobant;
    deplacement.x = Ecart_Alignement(modeX, r1.Gauche - r2.Gauche, first->Centre.x - second->Centre.x,
                                     r1.Droite - r2.Droite, deplacement.x);
    deplacement.y = Ecart_Alignement(modeY, r1.Haut - r2.Haut, first->Centre.y - second->Centre.y, r1.Bas - r2.Bas,
                                     deplacement.y);
    deplacement.x += offsetX;
    deplacement.y += offsetY;
    // A piece on the fold stays against it.
    if (first->Sur_Pli)
        deplacement.y = 0.0;

    second->Translate_Poly(deplacement);
    *beyond = *beyond || second->Rect_Englobant.Droite + 1.0 > couche.Longueur_Occupee;

    t_Point2D const retour(-deplacement.x, -deplacement.y);
    CDbVecteursObjectTable* reunion = nullptr;
    try {
        Union_Deux_Polygones(second, first, &reunion, err);
    } catch (...) {
        second->Translate_Poly(retour);
        throw;
    }
    if (*err != 0) {
        Detruire_Liste_De_Vecteurs(&reunion);
        second->Translate_Poly(retour);
        return;
    }

    if (move != nullptr)
        *move = deplacement;
    for (CDbMarkPointObject& point : reunion->getPointObjectTable())
        point.Set_Notch_A_Convertir(false);
    short const niveau = static_cast<short>(first->Index_Transfo + 1);
    first->Remplace_Contour(niveau, reunion);
    first->Index_Transfo = niveau;
    first->Sorte_liste_vect_poly[niveau] = k_Sorte_Cut_Down;
    first->Calc_Rect_Englobant_Selon_Dernier_Contour(true);
    first->Poly_Cut_Down = second;
    second->Calc_Rect_Englobant_Selon_Dernier_Contour(true);
    first->Aire = Aire_Liste_Vect(reunion);
    if (Mode_Pli != 0)
        first->Aire *= 2.0;
    if (first->Pos_Cut_Down == nullptr)
        first->Pos_Cut_Down = new CDbCutDownObject;
    first->Pos_Cut_Down->Alignement_X = modeX;
    first->Pos_Cut_Down->Offset_X = offsetX;
    first->Pos_Cut_Down->Alignement_Y = modeY;
    first->Pos_Cut_Down->Offset_Y = offsetY;
}

void CDbTissusObject::Retirer_Poly_De_Liste_De_Polys_Piece_Grandeur(CDbPolygone* polygon, short* err)
{
    KIV_ASSERT(err != nullptr);
    *err = 0;
    if (polygon == nullptr) {
        *err = 3023;
        return;
    }
    CDbPieceObject* piece = Trouve_Piece_Selon_Index(polygon->Index_Piece, err);
    if (*err != 0)
        return;
    KIV_ASSERT(piece != nullptr);
    CDbPieceGrandeurObject* taille = piece->Get_Piece_Grandeur(polygon->Index_Grandeur);
    KIV_ASSERT(taille != nullptr);
    // A right-hand polygon (side flag set) waits in the right-hand list, a left-hand
    // one in the left-hand list, as the waiting list was built.
    CDbPolygoneTable* attente = polygon->Cote ? taille->Polys_Droite : taille->Polys_Gauche;
    if (attente == nullptr) {
        // The lists exist only during a placement pass; the list cannot report its own absence.
        *err = 8006;
        return;
    }
    attente->Retirer_Poly_De_Liste_De_Polys(polygon, err);
}

} // namespace KivSystem
