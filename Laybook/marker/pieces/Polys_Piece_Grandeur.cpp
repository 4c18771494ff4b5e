/*
 * Turns one size of a piece into a polygon of the marker and locates a few reference points of
 * that size. The outline, internals, links and texts are copied from the size into the polygon,
 * which is then numbered, placed in its section, scaled and mirrored, in that order. The point
 * functions work in the size's own coordinates first, then apply the polygon's transformations
 * around the centre of the size's enclosing rectangle. Errors come back in err, and a polygon
 * already created stays in out.
 */
#include "Laybook/marker/pieces/Polys_Piece_Grandeur.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/marker/contours/Geometrie_Liste_Vect.h"
#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/links/LienObject.h"
#include "Laybook/marker/objects/Copies_Grandeur.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/objects/Polygone_Groupes.h"
#include "Laybook/marker/pieces/Conversion.h"
#include "Laybook/marker/pieces/PieceGrandeurObject.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "Laybook/marker/text/TextObject.h"
#include "Laybook/marker/text/TextObjectIter.h"
#include "Laybook/pattern/outlines/Droit_Fil.h"
#include "Laybook/pattern/text/Texte_KIV.h"

#include <cmath>
#include <memory>

namespace KivSystem {

namespace {

constexpr short k_Err_Liste_Manquante = 3008;

t_Point2D Centre_Rect(Rect_Reel const& r)
{
    // The middle of the rectangle: Gauche 10 and Droite 30 give x 20.
    return t_Point2D((r.Gauche + r.Droite) * 0.5, (r.Bas + r.Haut) * 0.5);
}

CDbMarkPointObject Point_Au(t_Point2D const& p)
{
    // Starts from the shared origin point so that the fields other than x and y also have defined
    // values.
    CDbMarkPointObject point = CDbMarkerShareGlobales::instance()->getOriginePoint();
    point.x = p.x;
    point.y = p.y;
    return point;
}

short Nombre_Points(CDbVecteursObjectTable const* l)
{
    return l != nullptr ? l->Get_Nb_Points() : short(0);
}

short Nombre_Liens(CDbLiensObjectTable const* l)
{
    return l != nullptr ? l->Get_Nb_Liens() : short(0);
}

short Nombre_Textes(t_NIntListe_Indicee<void*> const* l)
{
    return l != nullptr ? static_cast<short>(l->Get_Nb_Elements()) : short(0);
}

// The texts an entry held are the list's own: they go before the copies take
// their place.
void Vider_Textes(t_NIntListe_Indicee<void*>* l)
{
    // The cells stay, so the list keeps the length the caller has just checked. Nulling each value
    // leaves no pointer to a deleted text if the copy that follows fails.
    for (t_Elem<void*>* cellule = l->Get_Premier_Elem(); cellule != nullptr; cellule = cellule->Suivant) {
        delete static_cast<CDbTextObject*>(cellule->Valeur);
        cellule->Valeur = nullptr;
    }
}

// A point of the pattern converted for size s of the nest.
CDbMarkPointObject Point_Converti(t_Point_KIV* point, t_Gradation const* nest, short s)
{
    short k1 = 0, k2 = 0, k4 = 0, k5 = 0, sizeCount = 0;
    Obtient_Nb_Tailles(nest, s, &k1, &k2, &k4, &k5, &sizeCount);
    CDbMarkPointObject out = CDbMarkerShareGlobales::instance()->getOriginePoint();
    Convert_Vecteur_KIV_A_Vecteur_Mk(point, &out, sizeCount, s, k1, k2, k4, k5);
    return out;
}

} // namespace

// Refills the given polygon, or creates one in *out when polygon is null; with a polygon given,
// out is not written. A new polygon is stored in *out before the copies are made, so the caller
// has to deal with it even when err is set. If the size's lists cannot be read, *out keeps the
// value it had.
void Generer_Listes_Dans_Polys_De_Piece_Grandeur(CDbMarkerDrawing* drawing, CDbPieceObject* piece, short sizeIndex,
                                                 CDbPolygone* polygon, short* err, CDbPolygone** out)
{
    KIV_ASSERT(drawing != nullptr && piece != nullptr && err != nullptr);
    KIV_ASSERT(polygon != nullptr || out != nullptr);
    *err = 0;
    // Only lists computed for this fill are ours; a complete size lends its own.
    t_Copies_Grandeur listes;
    listes.A_Liberer = false;
    Get_Listes_Piece_Grandeur(drawing, piece, sizeIndex, err, &listes.Contour, &listes.Internes, &listes.Liens,
                              &listes.Textes, &listes.A_Liberer);
    if (*err != 0)
        return;
    // A missing list counts 0, so the polygon gets an empty list for it instead of a null one.
    short const nContour = Nombre_Points(listes.Contour);
    short const nInternes = Nombre_Points(listes.Internes);
    short const nLiens = Nombre_Liens(listes.Liens);
    short const nTextes = Nombre_Textes(listes.Textes);

    CDbPolygone* p = polygon;
    if (p != nullptr) {
        // A list is reused only when its length already matches. With 4 links wanted, a list of 4
        // is kept and overwritten below, while a list of 5 is deleted and replaced.
        if (p->Liens == nullptr || p->Liens->Get_Nb_Liens() != nLiens) {
            delete p->Liens;
            p->Liens = Nouvelle_Liste_De_N_Liens(nLiens);
        }
        if (p->Liste_Vect_Internes == nullptr || p->Liste_Vect_Internes->Get_Nb_Points() != nInternes) {
            Detruire_Liste_De_Vecteurs(&p->Liste_Vect_Internes);
            p->Liste_Vect_Internes = Nouvelle_Liste_De_N_Vecteurs(nInternes);
        }
        if (p->Liste_Vect_Contour[0] == nullptr || p->Liste_Vect_Contour[0]->Get_Nb_Points() != nContour)
            p->Remplace_Contour(0, Nouvelle_Liste_De_N_Vecteurs(nContour));
        if (p->Textes == nullptr || p->Textes->Get_Nb_Elements() != nTextes) {
            CDbTextObject::Detruire_Liste_De_Textes(&p->Textes);
            p->Textes = Nouvelle_Liste_De_N_Textes(nTextes);
        } else {
            Vider_Textes(p->Textes);
        }
    } else {
        p = new CDbPolygone(nContour, nInternes, nLiens, nTextes);
        *out = p;
    }
    p->Set_Type_Poly(Get_Type_Piece(piece, drawing));

    // The copies stop at the first failure, so an error can leave the polygon with some lists
    // filled and others not.
    Copie_Liste_Vect(listes.Contour, p->Liste_Vect_Contour[0], err);
    if (*err != 0)
        return;
    Copie_Liste_Vect(listes.Internes, p->Liste_Vect_Internes, err);
    if (*err != 0)
        return;
    Copie_Liste_De_Liens(listes.Liens, p->Liens, err);
    if (*err != 0)
        return;
    // The text list is passed by reference, so a null one has to be caught before it is
    // dereferenced.
    if (listes.Textes == nullptr) {
        *err = k_Err_Liste_Manquante;
        return;
    }
    Copie_Liste_De_Textes(*listes.Textes, p->Textes, err);
}

// Builds a new polygon for one size and runs it through each step, stopping at the first error.
// Once the lists have been read, *out holds the polygon even if a later step fails.
void Construire_Le_Poly_De_Piece_Grandeur(CDbMarkerDrawing const* drawing, bool applyScale, short section,
                                          CDbTissusObject* fabric, CDbPieceObject* piece, short pieceIndex,
                                          short sizeIndex, short displayIndex, bool rightHand, bool paired, short* err,
                                          CDbPolygone** out)
{
    KIV_ASSERT(drawing != nullptr && fabric != nullptr && piece != nullptr && err != nullptr && out != nullptr);
    *err = 0;
    // The size lists and the scale are read and built from the drawing, never changed in it.
    auto* const dessin = const_cast<CDbMarkerDrawing*>(drawing);
    CDbPieceGrandeurObject* const record = piece->Get_Piece_Grandeur(sizeIndex);
    Generer_Listes_Dans_Polys_De_Piece_Grandeur(dessin, piece, sizeIndex, nullptr, err, out);
    if (*err != 0)
        return;
    CDbPolygone* const p = *out;
    p->Index_Grandeur_Display = displayIndex;
    p->Index_Piece = pieceIndex;
    p->Index_Grandeur = sizeIndex;
    p->No_Grandeur = record->No_Grandeur;
    p->Paire = paired;
    p->Cote = rightHand;
    Initialiser_Aire_Poly_Par_Piece_Grandeur(p, record, paired, err);
    if (*err != 0)
        return;
    p->Rect_Englobant = record->Rect_Englobant;
    t_Point2D const centre = Centre_Rect(record->Rect_Englobant);
    p->Centre.x = centre.x;
    p->Centre.y = centre.y;
    Set_Poly_Dans_Section(p, section, err);
    if (*err != 0)
        return;
    // Scaling needs three things: the caller asks for it, the fabric has a scale, and the polygon
    // does not already match it. A polygon under another scale goes back to its original size
    // first, so that the two scales do not multiply.
    if (applyScale && fabric->Scale.Est_En_Scale() && !Poly_A_Meme_Scale(p, fabric->Scale)) {
        if (p->Poly_Est_En_Scale()) {
            p->Remettre_Scale_Poly_A_Valeur_Originale(dessin, fabric, err);
            if (*err != 0)
                return;
        }
        // A copy, so the anchor stays fixed while Scale_Polygone works on the polygon that owns
        // Centre.
        CDbMarkPointObject const ancre = p->Centre;
        p->Scale_Polygone(dessin, fabric, fabric->Scale, ancre, err);
        if (*err != 0)
            return;
    }
    if (!rightHand) {
        p->Faire_Symetrie_En_X_Ou_En_Y_Du_Poly_Gauche(fabric, err);
        if (*err != 0)
            return;
    }
    // Read after scaling and mirroring, so that Cut_Info is set up from the final outline. With no
    // outline, or one that contains origin points, the polygon is still returned with err at 0,
    // but Cut_Info is not initialised.
    CDbVecteursObjectTable* const contour = p->Contour_Transfo();
    if (contour == nullptr || Liste_Contient_Des_Points_Origines(contour))
        return;
    p->Cut_Info.Initialise(contour, true, !rightHand);
}

// Finds where the centre of the piece's droit fil falls in the placed polygon. The pattern point
// is converted for the polygon's original size, then carried through the polygon's
// transformations. A piece without a droit fil gives the origin point.
void Get_Centre_Droit_Fil_Piece_Grandeur_Du_Gabarit(CDbPieceObject* piece, t_Gradation const* nest,
                                                    CDbPolygone* polygon, CDbMarkPointObject* centre)
{
    KIV_ASSERT(piece != nullptr && polygon != nullptr && centre != nullptr);
    *centre = CDbMarkerShareGlobales::instance()->getOriginePoint();
    if (!G_Avec_Droit_Fil(piece))
        return;
    short s = 0;
    piece->Get_Index_Grandeur_Originale_Poly(polygon, &s);
    CDbMarkPointObject const fil = Point_Converti(Get_Centre_Droit_Fil(piece), nest, s);
    CDbMarkPointObject const reference = Point_Au(Centre_Rect(piece->Get_Piece_Grandeur(s)->Rect_Englobant));
    Appliquer_Transformations_Poly_Sur_Un_Vecteur(polygon, reference, fil, centre);
}

// Gives a displacement, not a position: the transformed centre of the piece's first text minus the
// centre of the size's enclosing rectangle.
void Get_Deplacement_Centre_Texte_Info_Dans_Piece(CDbPieceObject* piece, t_Gradation const* nest, CDbPolygone* polygon,
                                                  CDbMarkPointObject* move)
{
    KIV_ASSERT(piece != nullptr && polygon != nullptr && move != nullptr);
    CDbMarkPointObject const origine = CDbMarkerShareGlobales::instance()->getOriginePoint();
    *move = origine;
    short s = 0;
    piece->Get_Index_Grandeur_Originale_Poly(polygon, &s);
    // Without a first text the origin stands in for its centre and goes through the same
    // transformations, so the result is not necessarily zero.
    CDbMarkPointObject texte = origine;
    if (!piece->Textes.isEmpty() && piece->Textes.at(0) != nullptr)
        texte = Point_Converti(piece->Textes.at(0)->center(), nest, s);
    t_Point2D const r = Centre_Rect(piece->Get_Piece_Grandeur(s)->Rect_Englobant);
    CDbMarkPointObject transforme;
    Appliquer_Transformations_Poly_Sur_Un_Vecteur(polygon, Point_Au(r), texte, &transforme);
    // With the rectangle centred on (50, 20) and the text landing at (58, 17), the move is (8,
    // -3). Only x and y are set; the other fields stay those of the origin point.
    move->x = transforme.x - r.x;
    move->y = transforme.y - r.y;
}

void Get_Vecteur_Centre_Medium(CDbPieceObject* piece, CDbMarkPointObject* centre)
{
    KIV_ASSERT(piece != nullptr && centre != nullptr);
    // Counts authentic sizes only, so cut-down sizes do not shift the middle. The piece needs at
    // least one, since a count of 0 would ask for size 0 and sizes are numbered from 1.
    short const n = piece->Nombre_De_Grandeurs_Authentiques_Piece();
    // Halves away from zero: 1 of 1, 1 of 2, 2 of 3, 2 of 4, 3 of 5.
    short const m = static_cast<short>(std::lround(n * 0.5));
    *centre = Point_Au(Centre_Rect(piece->Get_Piece_Grandeur(m)->Rect_Englobant));
    centre->Type_Vecteur = 1;
    centre->Caracteristique = 1;
}

} // namespace KivSystem
