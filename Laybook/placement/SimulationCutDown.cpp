/*
 * Builds a piece's cut-down, its two parts placed together, out of a polygon that stood for the
 * whole piece, and pushes derived outlines on a polygon's contour stack. Level 0 holds the part's
 * own outline; blocking and union go above it, with Index_Transfo naming the top. The caller's
 * polygon becomes the first part, while the second is built locally and attached only once the
 * union has succeeded. Both go through scaling, blocking, mirroring and turning in that order,
 * because each step works on the result of the one before.
 */
#include "Laybook/placement/SimulationCutDown_p.h"

#include "KivCore/app/Beep.h"
#include "KivCore/core/Exceptions.h"
#include "Laybook/base/MarkerErrorCodes.h"
#include "Laybook/marker/contours/Blocking_Liste_Vect.h"
#include "Laybook/marker/contours/Geometrie_Liste_Vect.h"
#include "Laybook/marker/contours/Ressemblance_Formes.h"
#include "Laybook/marker/contours/Union_Polygones.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/links/LienObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/objects/Polygone_Groupes.h"
#include "Laybook/marker/pieces/BlockingObject.h"
#include "Laybook/marker/pieces/CutDownObject.h"
#include "Laybook/marker/pieces/PieceGrandeurObject.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/pieces/Polys_Piece_Grandeur.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "Laybook/marker/settings/ScaleObject.h"
#include "Laybook/marker/text/TextObject.h"
#include "Laybook/marker/text/TextObjectIter.h"

#include <memory>

namespace KivSystem {

namespace {

// Starts from the origin point, so whatever the point holds besides x and y comes from there. A
// rectangle from 10 to 30 in X gives x = 20.
CDbMarkPointObject centreDuRect(Rect_Reel const& r)
{
    CDbMarkPointObject c = CDbMarkerShareGlobales::instance()->getOriginePoint();
    c.x = 0.5 * (r.Gauche + r.Droite);
    c.y = 0.5 * (r.Haut + r.Bas);
    return c;
}

// The blocking record of a part, when it holds a blocking.
CDbBlockingObject const* blockingDePartie(CDbPieceObject const* part)
{
    CDbBlockingObject const* b = part->Get_Valeur_Blocking_Piece();
    return b != nullptr && b->Un_Blocking_Existe() ? b : nullptr;
}

} // namespace

void Empiler_Niveau_Poly(CDbPolygone* polygon, CDbVecteursObjectTable* list, int kind, short* err)
{
    KIV_ASSERT(polygon != nullptr && err != nullptr);
    *err = 0;
    short const haut = polygon->Index_Transfo;
    // A negative index is refused like a full stack, before anything is written. The list is
    // destroyed here, so the caller must not use it after the call, whatever the outcome.
    if (haut < 0 || haut >= CDbPolygone::Max_Transfo_Poly_Marker_Auto()) {
        // A fifth level has no slot: a cut-down with blocking on its part and on
        // itself, and spacing, would need one.
        Detruire_Liste_De_Vecteurs(&list);
        *err = kErreurHorsLimites;
        return;
    }
    short const niveau = static_cast<short>(haut + 1);
    // The slot is filled before Index_Transfo names it. With haut at 0, the list goes to level 1
    // and its kind to entry 1.
    polygon->Remplace_Contour(niveau, list);
    polygon->Index_Transfo = niveau;
    polygon->Sorte_liste_vect_poly[niveau] = kind;
}

void Scale_Listes_Vecteurs_Polygone(CDbScaleObject scale, CDbPolygone* polygon, CDbMarkPointObject centre, short* err)
{
    KIV_ASSERT(polygon != nullptr && err != nullptr);
    // Kept for the mode 3 failure, the one case that puts the old record back. A mode other than
    // 1, 2 or 3 stores the record and changes no list.
    CDbScaleObject const ancien = polygon->Scale;
    polygon->Scale = scale;
    *err = 0;
    if (scale.Mode == 1 || scale.Mode == 2) {
        // Percentages become factors: 150 gives 1.5. Mode 1 uses one percentage for both axes,
        // mode 2 one for each.
        float const sx = (scale.Mode == 1 ? scale.Pourcentage : scale.Pourcentage_X) / 100.0f;
        float const sy = (scale.Mode == 1 ? scale.Pourcentage : scale.Pourcentage_Y) / 100.0f;
        // Only level 0 is scaled, so levels derived from it must be built afterwards.
        if (polygon->Liste_Vect_Contour[0] != nullptr)
            Scale_X_Y_Liste_Vecteurs(polygon->Liste_Vect_Contour[0], centre, sx, sy);
        if (polygon->Liste_Vect_Internes != nullptr)
            Scale_X_Y_Liste_Vecteurs(polygon->Liste_Vect_Internes, centre, sx, sy);
        if (polygon->Textes != nullptr) {
            CDbTextPolyTableIter textes(*polygon);
            CDbTextObject::Scale_X_Y_Liste_Textes(&textes, centre, sx, sy);
        }
    } else if (scale.Mode == 3) {
        CDbVecteursObjectTable* agrandi = nullptr;
        Scale_Mesure_Liste_Vect(polygon->Liste_Vect_Contour[0], scale.Mesure, &agrandi, err);
        // A missing list counts as a failure even when the code is 0. On success only the outline
        // changes; inner points and texts keep their size.
        if (*err == 0 && agrandi != nullptr) {
            polygon->Remplace_Contour(0, agrandi);
            return;
        }
        // The piece keeps its outline and its scale; the user only hears it.
        Detruire_Liste_De_Vecteurs(&agrandi);
        beep();
        *err = 0;
        // The outline was not changed, so the record must go back to the scale it really has.
        polygon->Scale = ancien;
    }
}

void Traitement_Poly_Si_Blocking_Existe(CDbPolygone* polygon, CDbBlockingObject const& blocking, short* err)
{
    KIV_ASSERT(polygon != nullptr && err != nullptr);
    *err = 0;
    polygon->Blocking.Sorte = blocking.Sorte;
    polygon->Blocking.Uniforme = blocking.Uniforme;
    polygon->Blocking.Marge_1 = blocking.Marge_1;
    polygon->Blocking.Marge_2 = blocking.Marge_2;
    polygon->Blocking.Marge_3 = blocking.Marge_3;
    polygon->Blocking.Marge_4 = blocking.Marge_4;
    short const haut = polygon->Index_Transfo;
    // Checked here as well as in Empiler_Niveau_Poly, because the slot at haut + 1 is cleared
    // before that call.
    if (haut < 0 || haut >= CDbPolygone::Max_Transfo_Poly_Marker_Auto()) {
        *err = kErreurHorsLimites;
        return;
    }
    polygon->Detruis_Contour(static_cast<short>(haut + 1));
    // Always from the piece outline, whatever stands above it.
    CDbVecteursObjectTable* resultat = nullptr;
    Faire_Le_Blocking_Sur_Liste_Vecteurs(blocking, t_Acces_Liste_Vecteurs(polygon->Liste_Vect_Contour[0]), err,
                                         &resultat);
    if (*err != 0) {
        Detruire_Liste_De_Vecteurs(&resultat);
        return;
    }
    // With no list and no error, Index_Transfo stays put and the polygon simply gets no blocking
    // level.
    if (resultat != nullptr)
        Empiler_Niveau_Poly(polygon, resultat, kSorteNiveauBlocking, err);
}

void Simuler_Un_CutDown_Polys_Pour_Piece_CutDown(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer,
                                                 CDbPolygone* polygon, CDbPieceObject* piece, short* err)
{
    KIV_ASSERT(drawing != nullptr && fabric != nullptr && polygon != nullptr && piece != nullptr && err != nullptr);
    *err = 0;
    // Read before any step moves the polygon: the finished pair is centred on this point at the
    // end.
    CDbMarkPointObject const c0 = polygon->Centre;
    CDbPieceObject* const partie1 = piece->Get_Piece_CutDown_Un();
    CDbPieceObject* const partie2 = piece->Get_Piece_CutDown_Deux();
    KIV_ASSERT(partie1 != nullptr && partie2 != nullptr);
    short const s = polygon->Index_Grandeur;
    CDbPieceGrandeurObject* const taille1 = partie1->Get_Piece_Grandeur(s);
    CDbPieceGrandeurObject* const taille2 = partie2->Get_Piece_Grandeur(s);
    CDbCutDownObject const* const position = piece->Get_Cut_Down_Piece();
    // Tested before the lists are destroyed, so a piece without a position leaves the polygon
    // untouched.
    if (position == nullptr) {
        *err = kErreurSansPositionCutDown;
        return;
    }

    polygon->Detruis_Contour(0);
    Detruire_Liste_De_Vecteurs(&polygon->Liste_Vect_Internes);
    delete polygon->Liens;
    // Cleared because the copy below receives this pointer's address as an output.
    polygon->Liens = nullptr;
    CDbTextObject::Detruire_Liste_De_Textes(&polygon->Textes);

    CDbVecteursObjectTable* contour = nullptr;
    drawing->Get_Copies_Listes_Piece_Grandeur(partie1, s, err, &contour, &polygon->Liste_Vect_Internes,
                                              &polygon->Liens, &polygon->Textes);
    // Stored before the code is tested, so an outline delivered along with an error still belongs
    // to the polygon.
    polygon->Liste_Vect_Contour[0] = contour;
    if (*err != 0)
        return;

    bool const enScale = fabric->Scale.Est_En_Scale();
    if (enScale) {
        // Scaling precedes blocking, which is computed from the scaled outline with the record's
        // margins passed unscaled.
        Scale_Listes_Vecteurs_Polygone(fabric->Scale, polygon, centreDuRect(taille1->Rect_Englobant), err);
        if (*err != 0)
            return;
    }
    if (CDbBlockingObject const* b = blockingDePartie(partie1)) {
        Traitement_Poly_Si_Blocking_Existe(polygon, *b, err);
        if (*err != 0)
            return;
    }
    // The outline has changed, and the cut-down position below is worked out from this rectangle.
    polygon->Calc_Rect_Englobant_Selon_Dernier_Contour(false);
    if (!polygon->Cote) {
        // The lists are mirrored; the flags still describe the whole piece.
        bool const symX = polygon->Sym_X;
        bool const symY = polygon->Sym_Y;
        polygon->Faire_Symetrie_En_X_Ou_En_Y_Du_Poly_Gauche(fabric, err);
        // Put back before the code is tested, so a failed mirroring leaves the flags right too.
        polygon->Sym_X = symX;
        polygon->Sym_Y = symY;
        if (*err != 0)
            return;
    }
    // 1 means no turn and 0 a half turn. The direction is asked for the first part only and reused
    // for the second, so that both turn alike.
    short sens = 1;
    if (fabric->Sens_Unique) {
        sens = Avoir_Sens_Poly(fabric, layer, polygon, err);
        if (*err != 0)
            return;
        if (sens == 0)
            polygon->Rot_Poly_180(polygon->Centre);
    }

    CDbPolygone* construit = nullptr;
    Generer_Listes_Dans_Polys_De_Piece_Grandeur(drawing, partie2, s, nullptr, err, &construit);
    // Owned before the code is tested, so every early return below destroys the second part.
    std::unique_ptr<CDbPolygone> second(construit);
    if (*err != 0)
        return;
    short const section = Get_Poly_Dans_Quelle_Section(polygon, err);
    if (*err != 0)
        return;
    Set_Poly_Dans_Section(second.get(), section, err);
    if (*err != 0)
        return;
    // The second part takes its size, piece, side and pair from the first, since it stands for the
    // same piece. Cote must be set before the mirroring test below, and Paire before the area is
    // initialised.
    second->Index_Grandeur = polygon->Index_Grandeur;
    second->Index_Grandeur_Display = polygon->Index_Grandeur_Display;
    second->Index_Piece = polygon->Index_Piece;
    second->No_Grandeur = polygon->No_Grandeur;
    second->Cote = polygon->Cote;
    second->Paire = polygon->Paire;
    Initialiser_Aire_Poly_Par_Piece_Grandeur(second.get(), taille2, second->Paire, err);
    if (*err != 0)
        return;
    second->Rect_Englobant = taille2->Rect_Englobant;
    // Set now because the scaling below is done about this centre.
    second->Centre = centreDuRect(taille2->Rect_Englobant);

    if (enScale) {
        Scale_Listes_Vecteurs_Polygone(fabric->Scale, second.get(), second->Centre, err);
        if (*err != 0)
            return;
    }
    if (CDbBlockingObject const* b = blockingDePartie(partie2)) {
        Traitement_Poly_Si_Blocking_Existe(second.get(), *b, err);
        if (*err != 0)
            return;
    }
    second->Calc_Rect_Englobant_Selon_Dernier_Contour(false);
    if (!second->Cote) {
        second->Faire_Symetrie_En_X_Ou_En_Y_Du_Poly_Gauche(fabric, err);
        if (*err != 0)
            return;
    }
    if (fabric->Sens_Unique && sens == 0)
        second->Rot_Poly_180(second->Centre);

    // Needs both rectangles in their final shape, after blocking, mirroring and turning. Only the
    // second part moves to take up the position.
    CDbMarkPointObject const decalage
        = Retourne_Translation_Position_Cut_Down(polygon->Rect_Englobant, second->Rect_Englobant, position->Alignement_X,
                                                 position->Offset_X, position->Alignement_Y, position->Offset_Y);
    second->Translate_Poly(decalage);

    Rect_Reel ensemble = polygon->Rect_Englobant;
    ensemble.Englobe(second->Rect_Englobant);
    CDbMarkPointObject const centre = centreDuRect(ensemble);
    // Both parts get the same move, which keeps their relative position. If the pair spans 0 to 80
    // in X and c0.x is 100, each moves by 100 - 40 = 60.
    t_Point2D const retour(c0.x - centre.x, c0.y - centre.y);
    polygon->Translate_Poly(retour);
    second->Translate_Poly(retour);

    CDbVecteursObjectTable* reunion = nullptr;
    // Comes after the last move, so the union is built where the parts finally lie.
    Union_Deux_Polygones(polygon, second.get(), &reunion, err);
    if (*err != 0) {
        Detruire_Liste_De_Vecteurs(&reunion);
        return;
    }
    if (reunion != nullptr) {
        Empiler_Niveau_Poly(polygon, reunion, kSorteNiveauCutDown, err);
        if (*err != 0)
            return;
    }
    delete polygon->Poly_Cut_Down;
    // Ownership passes to the polygon only here, after the last step that can fail; until then an
    // earlier attached part stays in place.
    polygon->Poly_Cut_Down = second.release();
    if (polygon->Pos_Cut_Down == nullptr)
        polygon->Pos_Cut_Down = new CDbCutDownObject;
    *polygon->Pos_Cut_Down = *position;
}

} // namespace KivSystem
