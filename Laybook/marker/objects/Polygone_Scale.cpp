// The shrinkage of a placed polygon and its identification text. Taking a scale off
// rebuilds the polygon from its piece size, which is why this unit reads the fabric's
// pieces and the drawing's size lists.

#include "KivCore/core/Exceptions.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/marker/contours/Geometrie_Liste_Vect.h"
#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/marker/contours/Ressemblance_Formes.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/links/LienObject.h"
#include "Laybook/marker/objects/Copies_Grandeur.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/objects/Polygone_p.h"
#include "Laybook/marker/pieces/PieceGrandeurObject.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/settings/LinkedBlockObject.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "Laybook/marker/settings/PrefDisplayPrint.h"
#include "Laybook/marker/styles/LayerGrandeursObjectTable.h"
#include "Laybook/marker/text/TextObject.h"
#include "Laybook/marker/text/TextObjectIter.h"

#include <QChar>
#include <QString>

#include <utility>

namespace KivSystem {

namespace {

// The value of CDbScaleObject::Mode for which Scale_Polygone_Simple also applies the change in
// Mesure, on top of the percentages.
constexpr int k_Mode_Mesure = 3;
constexpr short k_Err_Pas_De_Contour = 3023;
constexpr short k_Err_Liste_Grandeurs = 3047;

// Moves contour levels 0 to Index_Transfo inclusive, so level 0 moves even when Index_Transfo is
// 0; null levels are skipped. The internal points and texts stay put: a caller must pass the same
// total vector to deplacerInternesEtTextes, or they drift away from the contour.
void deplacerNiveaux(CDbPolygone* p, t_Point2D const& v)
{
    for (short niveau = 0; niveau <= p->Index_Transfo; ++niveau) {
        if (p->Liste_Vect_Contour[niveau] != nullptr)
            p->Liste_Vect_Contour[niveau]->Add_Vect_Liste_Vect(v);
    }
}

// Kept apart from the contour move so that Scale_Polygone_Simple can first settle where the
// contour ends up, then move these lists once by the summed vector.
void deplacerInternesEtTextes(CDbPolygone* p, t_Point2D const& v)
{
    if (p->Liste_Vect_Internes != nullptr)
        p->Liste_Vect_Internes->Add_Vect_Liste_Vect(v);
    pourTextes(p, [&v](CDbTextObjectIter* it) { CDbTextObject::Add_Vect_Liste_Textes(it, v); });
}

// Level 0, the internal points and the texts turned about the centre; the rectangle
// and centre follow level 0.
void tournerListes(CDbPolygone* p, double radians)
{
    // The matrix is built about the current Centre, so Centre must already match level 0 when this
    // is called.
    double m[6];
    Eval_Mat_Rot_Fine(m, t_Point2D(p->Centre.x, p->Centre.y), radians);
    p->Liste_Vect_Contour[0]->Rotation_Fine_Liste_Vect(m);
    if (p->Liste_Vect_Internes != nullptr)
        p->Liste_Vect_Internes->Rotation_Fine_Liste_Vect(m);
    // The lambda holds its own copy of the matrix; without mutable that copy would be const inside
    // it.
    pourTextes(p, [m](CDbTextObjectIter* it) mutable { CDbTextObject::Rotation_Fine_Liste_Textes(it, m); });
    p->Calc_Rect_Englobant_Selon_Premier_Contour(true);
}

// About the horizontal line through the centre (enX) or the vertical one; the flags
// are not touched: the lists only catch up with them.
void symetriserListes(CDbPolygone* p, bool enX)
{
    double const v = enX ? p->Centre.y : p->Centre.x;
    auto miroir = [enX, v](CDbVecteursObjectTable* l) {
        if (enX)
            l->Sym_X_Liste_Vect(v);
        else
            l->Sym_Y_Liste_Vect(v);
    };
    miroir(p->Liste_Vect_Contour[0]);
    // A mirror reverses the sense in which the contour runs, counter-clockwise becoming clockwise,
    // so the vertex order is reversed to restore it. The internal points are mirrored but keep
    // their order.
    p->Liste_Vect_Contour[0]->Inverser_Ordre_Sommets_Liste_Vect();
    if (p->Liste_Vect_Internes != nullptr)
        miroir(p->Liste_Vect_Internes);
    pourTextes(p, [enX, v](CDbTextObjectIter* it) {
        if (enX)
            CDbTextObject::Sym_X_Liste_Textes(it, v);
        else
            CDbTextObject::Sym_Y_Liste_Textes(it, v);
    });
    // The links are reversed against the contour as it now stands, so this has to follow both the
    // mirror and the reversal of the vertices.
    if (p->Liens != nullptr)
        p->Liens->Inverser_Liste_Liens(p->Liste_Vect_Contour[0]);
    // The rectangle is mirrored directly, not recalculated. The centre lies on the axis and keeps
    // its coordinates; its notch direction does not. With v = 10, a Direction_Notch_Y of 13
    // becomes 2 * 10 - 13 = 7.
    Rect_Reel& r = p->Rect_Englobant;
    if (enX) {
        Sym_Rect(&r.Bas, &r.Haut, v);
        p->Centre.Direction_Notch_Y = static_cast<float>(2.0 * v - p->Centre.Direction_Notch_Y);
    } else {
        Sym_Rect(&r.Gauche, &r.Droite, v);
        p->Centre.Direction_Notch_X = static_cast<float>(2.0 * v - p->Centre.Direction_Notch_X);
    }
}

} // namespace

// Goes from the current scale to s by the ratio between the two, then brings the centre onto the
// anchor. It can return false with *err still 0, when percentages are not valid or the measure
// step fails, so callers must test the result as well as the code.
bool CDbPolygone::Scale_Polygone_Simple(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, CDbScaleObject const& s,
                                        CDbMarkPointObject const& anchor, short* err)
{
    KIV_ASSERT(err != nullptr && Liste_Vect_Contour[0] != nullptr);
    *err = 0;
    // With an equal scale the geometry is left alone and the polygon is not moved to the anchor;
    // the identification text is still rebuilt.
    if (!(Scale == s)) {
        CDbScaleObject const o = Scale;
        if (!o.Pourcentages_Valides() || !s.Pourcentages_Valides())
            return false;
        // The lists already carry the old scale, so the factors are relative. From 110 to 99
        // percent f is 0.9; if Pourcentage_X also goes from 100 to 50, fx is 0.9 * 50 / 100 =
        // 0.45. The validity test above comes first because the old percentages are divisors.
        float const f = s.Pourcentage / o.Pourcentage;
        float const fx = f * s.Pourcentage_X / o.Pourcentage_X;
        float const fy = f * s.Pourcentage_Y / o.Pourcentage_Y;
        // A copy, because Centre is recalculated along the way while the contour, internal points
        // and texts must be scaled about one and the same point.
        CDbMarkPointObject const centre = Centre;

        // Level 0 is scaled on a copy, so that a failed measure leaves the polygon as
        // it was, under its old scale.
        CDbVecteursObjectTable* niveau0 = nullptr;
        Dupliquer_Liste_Vect(Liste_Vect_Contour[0], &niveau0);
        Scale_X_Y_Liste_Vecteurs(niveau0, centre, fx, fy);
        if (s.Mode == k_Mode_Mesure) {
            CDbVecteursObjectTable* mesure = nullptr;
            short code = 0;
            // The measure is relative too: from 2 to 5, the contour is changed by 3. The result is
            // a new list, so the scaled copy is destroyed whether or not the step succeeds.
            Scale_Mesure_Liste_Vect(niveau0, s.Mesure - o.Mesure, &mesure, &code);
            Detruire_Liste_De_Vecteurs(&niveau0);
            if (code != 0) {
                Detruire_Liste_De_Vecteurs(&mesure);
                return false;
            }
            niveau0 = mesure;
        }
        // From here on the polygon itself changes; the early returns that leave it untouched are
        // behind.
        Scale = s;
        Remplace_Contour(0, niveau0);
        if (Liste_Vect_Internes != nullptr)
            Scale_X_Y_Liste_Vecteurs(Liste_Vect_Internes, centre, fx, fy);
        pourTextes(this, [&centre, fx, fy](CDbTextObjectIter* it) {
            CDbTextObject::Scale_X_Y_Liste_Textes(it, centre, fx, fy);
        });

        // Measured again on the new contour, since after a measure step the area is no longer the
        // old one times fx * fy.
        Aire = Aire_Liste_Vect(Liste_Vect_Contour[0]);
        Calc_Rect_Englobant_Selon_Premier_Contour(false);
        t_Point2D v(anchor.x - Centre.x, anchor.y - Centre.y);
        deplacerNiveaux(this, v);
        Calc_Rect_Englobant_Selon_Premier_Contour(true);
        // The contour may not end up left of or below zero. With Gauche at -3 and Bas at 2, w is
        // (3, 0) and the centre finishes 3 to the right of the anchor. Adding w to v lets the
        // internal points and texts follow in a single move.
        if (Rect_Englobant.Gauche < 0.0 || Rect_Englobant.Bas < 0.0) {
            t_Point2D const w(Rect_Englobant.Gauche < 0.0 ? -Rect_Englobant.Gauche : 0.0,
                              Rect_Englobant.Bas < 0.0 ? -Rect_Englobant.Bas : 0.0);
            deplacerNiveaux(this, w);
            Calc_Rect_Englobant_Selon_Premier_Contour(true);
            v += w;
        }
        deplacerInternesEtTextes(this, v);
        Calc_Rect_Englobant_Selon_Premier_Contour(true);
    }
    // Comes after the scale is set, because the text shows a "%" for a scaled polygon.
    Eval_ID_Poly(drawing, fabric, false, err);
    return *err == 0;
}

// Scales the polygon and its cut-down companion about the same anchor. The companion is tried even
// if the polygon returned false without a code; the result is true when both succeeded. A failure
// on the companion does not undo the polygon.
bool CDbPolygone::Scale_Polygone(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, CDbScaleObject const& s,
                                 CDbMarkPointObject const& anchor, short* err)
{
    KIV_ASSERT(err != nullptr);
    *err = 0;
    bool const fait = Scale_Polygone_Simple(drawing, fabric, s, anchor, err);
    if (*err != 0)
        return false;
    if (Poly_Cut_Down == nullptr)
        return fait;
    bool const compagnon = Poly_Cut_Down->Scale_Polygone_Simple(drawing, fabric, s, anchor, err);
    return compagnon && *err == 0 && fait;
}

// Does not divide the scale back out: it takes fresh copies of the piece size's lists, replays the
// polygon's symmetries and rotations on them, and puts the result back on the old centre.
void CDbPolygone::Remettre_Scale_Poly_A_Valeur_Originale_Simple(CDbMarkerDrawing* drawing, CDbTissusObject* fabric,
                                                                short* err)
{
    KIV_ASSERT(drawing != nullptr && fabric != nullptr && err != nullptr);
    *err = 0;
    if (!Scale.Est_En_Scale()) {
        Eval_ID_Poly(drawing, fabric, false, err);
        return;
    }
    CDbMarkPointObject const ancienCentre = Centre;
    CDbPieceObject* piece = fabric->Trouve_Piece_Selon_Index(Index_Piece, err);
    if (*err != 0)
        return;
    KIV_ASSERT(piece != nullptr);
    short grandeur = Index_Grandeur;
    // For a cut-down piece the polygon holding a companion is rebuilt from the first part, and one
    // without a companion from the second. Otherwise, if the size itself is cut down, its index is
    // looked up again from No_Grandeur.
    if (piece->A_CutDown_Piece()) {
        piece = Poly_Cut_Down != nullptr ? piece->Get_Piece_CutDown_Un() : piece->Get_Piece_CutDown_Deux();
    } else if (piece->Piece_Grandeur_En_Cut_Down(grandeur)) {
        grandeur = piece->Trouve_Piece_Index_Grandeur(No_Grandeur, CDbPieceObject::Valeur_Initiale_Grandeur_CD(), err);
        if (*err != 0)
            return;
    }

    // The polygon keeps its lists until every copy is there.
    t_Copies_Grandeur copies;
    drawing->Get_Copies_Listes_Piece_Grandeur(piece, grandeur, err, &copies.Contour, &copies.Internes, &copies.Liens,
                                              &copies.Textes);
    if (*err != 0)
        return;
    if (copies.Contour == nullptr) {
        *err = k_Err_Pas_De_Contour;
        return;
    }
    Remplace_Contour(0, copies.Contour);
    // The polygon now holds this list, so copies must let go of it. The swaps below do the reverse
    // for the other lists: copies receives the polygon's old ones.
    copies.Contour = nullptr;
    std::swap(Liste_Vect_Internes, copies.Internes);
    std::swap(Liens, copies.Liens);
    std::swap(Textes, copies.Textes);

    CDbPieceGrandeurObject const* const record = piece->Get_Piece_Grandeur(grandeur);
    Rect_Englobant = record->Rect_Englobant;
    // Set before the symmetries and rotations, which take their axis or pivot from Centre.
    Centre.x = (Rect_Englobant.Gauche + Rect_Englobant.Droite) / 2.0;
    Centre.y = (Rect_Englobant.Haut + Rect_Englobant.Bas) / 2.0;

    // Symmetries come before rotations, and the order matters: a mirror applied after a 45 degree
    // turn would give the piece turned 45 degrees the other way.
    if (Sym_X)
        symetriserListes(this, true);
    if (Sym_Y)
        symetriserListes(this, false);
    // Adding 8 brings small negative counts into range: -1 gives 7 turns, 3 gives 3, and 8 gives
    // none.
    for (int tour = 0; tour < (Nb_Rotations_45 + 8) % 8; ++tour)
        tournerListes(this, k_45_Degres);
    if (Angle_Fin != 0.0)
        tournerListes(this, Angle_Fin * k_Degres_En_Radians);

    // The recorded area can be taken as it is, since mirrors and rotations do not change an area.
    Aire = record->Aire;
    t_Point2D const retour(ancienCentre.x - Centre.x, ancienCentre.y - Centre.y);
    deplacerNiveaux(this, retour);
    deplacerInternesEtTextes(this, retour);
    Calc_Rect_Englobant_Selon_Premier_Contour(true);
    // Reset before the text is rebuilt, or the "%" mark would remain.
    Scale = CDbScaleObject();
    Eval_ID_Poly(drawing, fabric, false, err);
}

// The polygon goes first; if it fails, the companion keeps its scale. Each part returns to its own
// former centre.
void CDbPolygone::Remettre_Scale_Poly_A_Valeur_Originale(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short* err)
{
    KIV_ASSERT(err != nullptr);
    *err = 0;
    Remettre_Scale_Poly_A_Valeur_Originale_Simple(drawing, fabric, err);
    if (*err != 0 || Poly_Cut_Down == nullptr)
        return;
    Poly_Cut_Down->Remettre_Scale_Poly_A_Valeur_Originale_Simple(drawing, fabric, err);
}

// True as soon as one of the two parts is scaled, whereas Poly_A_Meme_Scale needs both parts to
// match.
bool CDbPolygone::Poly_Est_En_Scale()
{
    return Scale.Est_En_Scale() || (Poly_Cut_Down != nullptr && Poly_Cut_Down->Scale.Est_En_Scale());
}

bool Poly_A_Meme_Scale(CDbPolygone* polygon, CDbScaleObject const& s)
{
    KIV_ASSERT(polygon != nullptr);
    return polygon->Scale == s && (polygon->Poly_Cut_Down == nullptr || polygon->Poly_Cut_Down->Scale == s);
}

// Builds the text in t and stores it at the very end, so an error leaves the previous ID_Txt in
// place. Marks are prepended one after another, so the last one added stands first: number 12,
// invalid, scaled, with blocking, letter A, size name M and paired gives "#%x12A M/A".
void CDbPolygone::Eval_ID_Poly(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, bool star, short* err)
{
    KIV_ASSERT(err != nullptr);
    *err = 0;
    bool const hybride = Est_Polygone_Hybride(err);
    if (*err != 0)
        return;
    CDbPrefDisplayPrint const& affichage = CDbMarkerShareGlobales::instance()->getDisplayPrint();

    // Pieces are joined by concatenation: a size text may itself hold a "%".
    QString t;
    if (affichage.Id_Numero && !hybride) {
        KIV_ASSERT(fabric != nullptr);
        CDbPieceObject* piece = fabric->Trouve_Piece_Selon_Index(Index_Piece, err);
        if (*err != 0)
            return;
        KIV_ASSERT(piece != nullptr);
        // A linked block of kind 2 shows its sizes and kind 3 the size number, both after "#";
        // another kind shows no number.
        if (CDbLinkedBlockObject const* block = piece->Get_Linked_Block_Piece()) {
            if (block->Sorte_Block == 2) {
                QString tailles;
                block->Get_Sizes_Block(tailles);
                t = QStringLiteral("#") + tailles;
            } else if (block->Sorte_Block == 3) {
                t = QStringLiteral("#") + QString::number(No_Grandeur);
            }
        } else {
            t = QString::number(No_Grandeur);
        }
    }
    // The star takes precedence over the invalid mark; the two do not appear together.
    if (star)
        t.prepend(QLatin1Char('*'));
    else if (Marque_Invalide)
        t.prepend(QLatin1Char('x'));
    if (Scale.Est_En_Scale())
        t.prepend(QLatin1Char('%'));
    if (Blocking.Un_Blocking_Existe())
        t.prepend(QLatin1Char('#'));
    QString lettre;
    if (affichage.Id_Lettre && Bundle_Lettre != 0) {
        lettre = QString(QChar(static_cast<ushort>(Bundle_Lettre)));
        t += lettre;
    }
    if (affichage.Id_Nom_Taille && !hybride) {
        KIV_ASSERT(drawing != nullptr && fabric != nullptr);
        CDbPieceObject* piece = fabric->Trouve_Piece_Selon_Index(Index_Piece, err);
        if (*err != 0)
            return;
        KIV_ASSERT(piece != nullptr);
        short const noTissu = drawing->Tissus.Trouve_Index_Tissus_Par_Tissu_Hdl(fabric);
        short code = 0;
        // The style number counts from 1 and the list lookup from 0. A null list is treated like a
        // failed lookup, and both give 3047.
        CDbLayerGrandeursObjectTable const* liste = drawing->Trouver_Liste_Grandeurs_Layer(
            static_cast<short>(piece->Get_No_Style_Piece() - 1), noTissu, &code);
        if (code != 0 || liste == nullptr) {
            *err = k_Err_Liste_Grandeurs;
            return;
        }
        // Index_Grandeur is used when it falls within the style's list, counted from 1; otherwise
        // the position is found from No_Grandeur. In a list of 5, index 5 is kept and read as
        // entry 4, while 7 is looked up.
        short position = Index_Grandeur;
        if (position < 1 || position > liste->Get_Nb_Grandeurs_Style()) {
            position
                = piece->Trouve_Piece_Index_Grandeur(No_Grandeur, CDbPieceObject::Valeur_Initiale_Grandeur_CD(), err);
            if (*err != 0)
                return;
        }
        QString nom;
        liste->Get_Appellation_Grandeur(position - 1, nom);
        if (!nom.isEmpty())
            t += QLatin1Char(' ') + nom;
    }
    // A bundle letter that is a space suppresses the pair mark; when no letter is shown, the slash
    // stands alone.
    if (Paire && lettre != QLatin1String(" "))
        t += QLatin1Char('/') + lettre;
    if (Poly_Cut_Down != nullptr) {
        // The companion's text is refreshed even when it is not appended; joining needs both texts
        // to be non-empty, which avoids a stray slash.
        Poly_Cut_Down->Eval_ID_Poly(drawing, fabric, false, err);
        if (*err != 0)
            return;
        if (!t.isEmpty() && !Poly_Cut_Down->ID_Txt.isEmpty())
            t += QLatin1Char('/') + Poly_Cut_Down->ID_Txt;
    }
    ID_Txt = t;
}

} // namespace KivSystem
