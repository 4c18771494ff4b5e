/*
 * Builds the polygon for one size of a piece, gives it the cut-down, blocking and notch conversion
 * that its piece and fabric call for, and sets it down just after the occupied length of a fabric
 * layer. A polygon carries its outlines as a stack of levels with Index_Transfo at the top, and
 * blocking is built on whatever level is on top, so the cut-down has to come first.
 * Placer_Une_Piece_En_Mode makes the bare polygon, and both chart builders reach it through
 * Construire_Poly_Charte. Appliquer_Les_Transformations_Requises_Par_Piece_Charte runs the same
 * three steps on a polygon that already sits in a group.
 */
#include "Laybook/placement/PolyCharte.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/base/IndexTypes.h"
#include "Laybook/base/MarkerErrorCodes.h"
#include "Laybook/base/MarkerNumeric.h"
#include "Laybook/commands/NotchConvertCommand.h"
#include "Laybook/marker/contours/Blocking_Liste_Vect.h"
#include "Laybook/marker/contours/ContourObject.h"
#include "Laybook/marker/contours/Ressemblance_Formes.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/pieces/BlockingObject.h"
#include "Laybook/marker/pieces/CutDownObject.h"
#include "Laybook/marker/pieces/PieceGrandeurObject.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/pieces/Polys_Piece_Grandeur.h"
#include "Laybook/marker/styles/BundUtil.h"
#include "Laybook/marker/styles/MarkSensVetement.h"
#include "Laybook/pattern/notches/Notch.h"
#include "Laybook/placement/Placement_p.h"
#include "Laybook/placement/RestaurerPoly.h"
#include "Laybook/placement/SimulationCutDown_p.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>

namespace KivSystem {

namespace {

// Gives the polygon a blocking built on its top level. A blocking outline that
// cannot be built is dropped: the polygon keeps no blocking and *err is 0. 3002 when
// the stack has no level left for it.
void Faire_Blocking_Poly(CDbPolygone* polygon, short kind, bool uniform, double margin1, double margin2,
                         double margin3, double margin4, short* err)
{
    KIV_ASSERT(polygon != nullptr && err != nullptr);
    // The settings go straight into the polygon's own record because the build below reads them
    // from there. Both early returns must therefore undo them through sansBlocking, or the record
    // would announce a blocking that has no level.
    CDbBlockingObject& record = polygon->Blocking;
    record.Sorte = kind;
    record.Uniforme = uniform;
    record.Marge_1 = margin1;
    record.Marge_2 = margin2;
    record.Marge_3 = margin3;
    record.Marge_4 = margin4;
    *err = 0;
    auto const sansBlocking = [&record] {
        record.Sorte = 0;
        record.Uniforme = true;
        record.Marge_1 = record.Marge_2 = record.Marge_3 = record.Marge_4 = 0.0;
    };
    short const haut = polygon->Index_Transfo;
    // The new outline goes one level above the top, so the limit is the highest index a level may
    // take: a top at limit - 1 still passes, a top at the limit is refused. A negative index would
    // read before the start of the level array.
    if (haut < 0 || haut >= CDbPolygone::Max_Transfo_Poly_Marker_Auto()) {
        sansBlocking();
        *err = kErreurHorsLimites;
        return;
    }
    // Empties the slot just above the current top, so that no earlier outline remains where the
    // new level is about to go.
    polygon->Detruis_Contour(static_cast<short>(haut + 1));
    CDbVecteursObjectTable* resultat = nullptr;
    Faire_Le_Blocking_Sur_Liste_Vecteurs(record, t_Acces_Liste_Vecteurs(polygon->Liste_Vect_Contour[haut]), err,
                                         &resultat);
    // A failed build may have left part of a list behind, which is freed here. The code is then
    // cleared on purpose: the caller carries on with the outline it had before.
    if (*err != 0) {
        Detruire_Liste_De_Vecteurs(&resultat);
        sansBlocking();
        *err = 0;
        return;
    }
    if (resultat != nullptr)
        Empiler_Niveau_Poly(polygon, resultat, kSorteNiveauBlocking, err);
}

// Converts the polygon's notches by the fabric's table before the drop, then builds
// its derived levels again where they depend on the notches. The attached polygon is
// converted with its polygon: for it alone, convert is false, since a second pass
// would reset the point states and split a double slit again.
void Convertir_Notches_Poly_Avant_Descendre(CDbTissusObject* fabric, short layer, CDbPolygone* polygon,
                                            bool convert = true)
{
    KIV_ASSERT(fabric != nullptr && polygon != nullptr);
    if (!fabric->Existe_Conversion_Notches())
        return;
    if (convert) {
        t_Notch_Table_Conversion const table = fabric->Avoir_Table_Conversion();
        NotchConvertCommand::Convert_Notches_Polygone(polygon, e_Crans_Tous, table);
        if (polygon->Poly_Cut_Down != nullptr)
            NotchConvertCommand::Convert_Notches_Polygone(polygon->Poly_Cut_Down, e_Crans_Tous, table);
    }
    // Derived levels are built again in two cases: a blocking that does not keep the notches, or
    // no blocking but an attached cut-down. A blocking that keeps its notches is left as it is,
    // even with a cut-down attached.
    bool const blocking = CDbPolygone::A_Blocking_Poly(polygon);
    if ((blocking && !polygon->Blocking.Garder_Crans) || (!blocking && polygon->Poly_Cut_Down != nullptr)) {
        // This method has no error output, so a rebuild that fails ends in KIV_FAIL instead of a
        // code the caller could test.
        short err = 0;
        Refaire_Transformations_Par_Ordre_Sur_Poly(fabric, layer, polygon, &err);
        if (err != 0)
            KIV_FAIL("Unexpected error.");
    }
}

// The first call converts the notches of both polygons but rebuilds only the levels of the main
// one. The second call passes false, so it skips the conversion and only rebuilds the levels of
// the attached polygon where they need it. The order matters: the attached polygon's levels must
// be rebuilt from notches that are already converted.
void Convertir_Notches_Poly_Et_Attache(CDbTissusObject* fabric, short layer, CDbPolygone* polygon)
{
    Convertir_Notches_Poly_Avant_Descendre(fabric, layer, polygon);
    if (polygon->Poly_Cut_Down != nullptr)
        Convertir_Notches_Poly_Avant_Descendre(fabric, layer, polygon->Poly_Cut_Down, false);
}

// Steps shared by both chart builders: the polygon of the size, its cut-down, its
// blocking and its notches.
void Construire_Poly_Charte(CDbMarkerDrawing* drawing, short section, CDbTissusObject* fabric, short layer,
                            CDbPieceObject* piece, short size, short pieceIndex, bool right, short* err,
                            CDbPolygone** out)
{
    // No contour is asked for, hence the null pointer. The polygon is in *out as soon as this call
    // has built it, so when a later step fails *out still holds it, with only the steps done so
    // far.
    SemiAutomatic::Placer_Une_Piece(drawing, section, layer, piece, size, pieceIndex, right, false, nullptr, out, err);
    if (*err != 0)
        return;
    CDbPolygone* const p = *out;
    if (piece->A_CutDown_Piece()) {
        Simuler_Un_CutDown_Polys_Pour_Piece_CutDown(drawing, fabric, layer, p, piece, err);
        if (*err != 0)
            return;
    }
    if (piece->A_Blocking_Piece()) {
        CDbBlockingObject const& b = *piece->Get_Valeur_Blocking_Piece();
        Faire_Blocking_Poly(p, b.Sorte, b.Uniforme, b.Marge_1, b.Marge_2, b.Marge_3, b.Marge_4, err);
        if (*err != 0)
            return;
    }
    Convertir_Notches_Poly_Et_Attache(fabric, layer, p);
}

// Left edge on the layer's occupied length, lowest point on Y = 0.
void Poser_Apres_Longueur_Occupee(CDbTissusObject* fabric, short layer, CDbPolygone* p)
{
    // The move is relative to the current bounding rectangle, which must be up to date. With an
    // occupied length of 120, Gauche 5 and Bas -2, the polygon moves by (115, 2). No gap is added
    // here, unlike the placement at the end of Placer_Une_Piece_En_Mode.
    double const longueur = fabric->Get_Longueur_Occupee_Layer(layer);
    p->Translate_Poly(vecteur(longueur - p->Rect_Englobant.Gauche, -p->Rect_Englobant.Bas));
}

// The attached cut-down holds an area of its own, so it is computed as well, with the same fold
// flag as the main polygon.
void Calculer_Aires(CDbTissusObject* fabric, CDbPolygone* p)
{
    bool const plie = fabric->Mode_Pli != 0;
    p->Calculer_Aire_Du_Poly(plie);
    if (p->Poly_Cut_Down != nullptr)
        p->Poly_Cut_Down->Calculer_Aire_Du_Poly(plie);
}

// The digitised copy of the top level, or null without a step. A digitising that
// fails or gives nothing leaves a copy of the top level when it built a part of one.
CDbVecteursObjectTable* Liste_Digitalisee(CDbVecteursObjectTable* haut, double step)
{
    if (Egal_Zero(step, kZero))
        return nullptr;
    CDbVecteursObjectTable* d = nullptr;
    short err = 0;
    Digit_Liste_Vect_Out(step, t_Acces_Liste_Vecteurs(haut), &d, &err);
    // An error with no list at all falls through and returns null, which callers read as no
    // digitising. Only a partly built list is replaced by a whole copy. Either way the list passed
    // in stays untouched and a non-null result is the caller's to free.
    if (err != 0 && d != nullptr) {
        Detruire_Liste_De_Vecteurs(&d);
        Dupliquer_Liste_Vect(haut, &d);
    }
    return d;
}

// The source grown by spacing plus half of each gap, or null when all three count as
// zero; a growth that cannot be built leaves a copy of the source.
CDbVecteursObjectTable* Liste_Espacee(CDbTissusObject* fabric, CDbVecteursObjectTable* source, double spacing)
{
    double const gapX = fabric->Get_Gap_En_X_Dans_Tissu();
    double const gapY = fabric->Get_Gap_En_Y_Dans_Tissu();
    double const hx = 0.5 * gapX;
    double const hy = 0.5 * gapY;
    // Null tells the caller that no growth was needed, which differs from a growth that failed:
    // that one gives a copy further down.
    if (Egal_Zero(hx, kZero) && Egal_Zero(hy, kZero) && Egal_Zero(spacing, kZero))
        return nullptr;
    CDbVecteursObjectTable* n = nullptr;
    short err = 0;
    // Equal gaps need a single distance all round: gaps of 0.5 and a spacing of 0.1 give 0.35.
    // Unequal gaps need one distance per axis, passed as two X and Y pairs: gaps of 0.4 and 0.2
    // with the same spacing give 0.3 in X and 0.2 in Y.
    if (Sont_Egaux(gapX, gapY))
        Scale_Mesure_Liste_Vect(source, static_cast<float>(spacing + hx), &n, &err);
    else
        Block_Liste_Vect(false, &n, t_Acces_Liste_Vecteurs(source), false, false, spacing + hx, spacing + hy,
                         spacing + hx, spacing + hy, &err);
    if (err != 0 || n == nullptr) {
        Detruire_Liste_De_Vecteurs(&n);
        Dupliquer_Liste_Vect(source, &n);
    }
    return n;
}

// The 180-degree turn, and the kind maps of the side, of a blocking to apply to a
// polygon built from the chart.
void Adapter_Blocking(CDbTissusObject* fabric, CDbPolygone* p, CDbBlockingObject const& b, short* kind, double m[4],
                      short* err)
{
    *kind = b.Sorte;
    // Works on copies of the margins, so the piece's own blocking record stays as it was for the
    // next polygon.
    m[0] = b.Marge_1;
    m[1] = b.Marge_2;
    m[2] = b.Marge_3;
    m[3] = b.Marge_4;
    // Four equal margins of kind 1 come out the same after a turn or a mirror, since kind 1
    // appears in none of the maps below.
    if (b.Uniforme && b.Sorte == 1)
        return;
    // Stops at the first match. The maps hold pairs that go both ways, such as 2 to 5 and 5 to 2,
    // so carrying on would turn the kind straight back. A kind that is not in the map stays
    // unchanged.
    auto const remplacer = [kind](std::initializer_list<std::pair<short, short>> table) {
        for (auto const& entree : table) {
            if (*kind == entree.first) {
                *kind = entree.second;
                return;
            }
        }
    };
    // Codes are signed and not reduced: a turn of -4 steps is a half turn too.
    if (((p->Nb_Rotations_45 % 8) + 8) % 8 == 4) {
        // A half turn exchanges opposite margins: 1, 2, 3, 4 become 3, 4, 1, 2. Uniform margins
        // need no exchange, but the kind must still be mapped.
        if (!b.Uniforme) {
            std::swap(m[0], m[2]);
            std::swap(m[1], m[3]);
        }
        remplacer({{2, 5}, {5, 2}, {3, 4}, {4, 3}});
    }
    // Only a polygon with Cote false is mirrored, and the mirror is applied on top of the half
    // turn above, not in its place.
    if (p->Cote)
        return;
    bool const symX = fabric->Le_Poly_Gauche_Symetrie_X(p, err);
    if (*err != 0)
        return;
    // The mirror exchanges one pair of margins, and the axis decides which. After a half turn,
    // margins 3, 4, 1, 2 become 1, 4, 3, 2 here, and an original kind 2, already turned into 5,
    // ends as 3.
    if (!symX) {
        if (!b.Uniforme)
            std::swap(m[0], m[2]);
        remplacer({{2, 4}, {3, 5}, {4, 2}, {5, 3}});
    } else {
        if (!b.Uniforme)
            std::swap(m[1], m[3]);
        remplacer({{2, 3}, {3, 2}, {4, 5}, {5, 4}});
    }
}

} // namespace

namespace SemiAutomatic {

// Builds the complete chart polygon, then adds at most one more level on top: the outline
// digitised by step, grown by the spacing and half gaps, or both. The bounding rectangle,
// identity, areas and position follow in that order because the new level can change the extent of
// the polygon.
void Retourner_Un_Poly_Avec_Toutes_Transformations_Charte(CDbMarkerDrawing* drawing, short section,
                                                          CDbTissusObject* fabric, short layer, CDbPieceObject* piece,
                                                          short size, short pieceIndex, bool right, double spacing,
                                                          double step, short* err, CDbPolygone** out)
{
    KIV_ASSERT(drawing != nullptr && fabric != nullptr && piece != nullptr && err != nullptr && out != nullptr);
    *err = 0;
    *out = nullptr;
    Construire_Poly_Charte(drawing, section, fabric, layer, piece, size, pieceIndex, right, err, out);
    if (*err != 0)
        return;
    CDbPolygone* const p = *out;

    // This list belongs to the polygon and must not be freed here. The digitised and grown lists
    // are separate copies.
    CDbVecteursObjectTable* const haut = p->Get_Liste_Dernier_Contour();
    CDbVecteursObjectTable* digitalisee = Liste_Digitalisee(haut, step);
    CDbVecteursObjectTable* nouvelle = Liste_Espacee(fabric, digitalisee != nullptr ? digitalisee : haut, spacing);
    // When a grown list exists, the digitised one was only its source and is freed. Otherwise the
    // digitised list itself becomes the new level, or nothing is stacked if there was no step
    // either.
    if (nouvelle != nullptr)
        Detruire_Liste_De_Vecteurs(&digitalisee);
    else
        nouvelle = digitalisee;
    if (nouvelle != nullptr) {
        Empiler_Niveau_Poly(p, nouvelle, 0, err);
        if (*err != 0)
            return;
    }

    p->Calc_Rect_Englobant_Selon_Dernier_Contour(true);
    p->Eval_ID_Poly(drawing, fabric, false, err);
    if (*err != 0)
        return;
    Calculer_Aires(fabric, p);
    // Placer_Une_Piece had already put the polygon one X gap beyond the occupied length. This
    // replaces that position, using the rectangle of the final top level.
    Poser_Apres_Longueur_Occupee(fabric, layer, p);
}

// The plain variant: section 1, and no digitised or spaced level on top. The rectangle is still
// recomputed from the last outline, because cut-down, blocking and notches may have changed it
// since the first placement.
void Create_Polygon_From_Charter(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer,
                                 CDbPieceObject* piece, short size, short pieceIndex, bool right, CDbPolygone** out)
{
    KIV_ASSERT(drawing != nullptr && fabric != nullptr && piece != nullptr && out != nullptr);
    *out = nullptr;
    short err = 0;
    Construire_Poly_Charte(drawing, 1, fabric, layer, piece, size, pieceIndex, right, &err, out);
    if (err != 0)
        return;
    CDbPolygone* const p = *out;
    p->Calc_Rect_Englobant_Selon_Dernier_Contour(true);
    p->Eval_ID_Poly(drawing, fabric, false, &err);
    Calculer_Aires(fabric, p);
    Poser_Apres_Longueur_Occupee(fabric, layer, p);
}

// Chooses the paired mode for the caller: only a fabric with a fold mode and a piece that is not
// simple give a pair. A missing fabric is let through as unpaired, so that
// Placer_Une_Piece_En_Mode reports it with its own error code.
void Placer_Une_Piece(CDbMarkerDrawing* drawing, short section, short layer, CDbPieceObject* piece, short size,
                      short pieceIndex, bool right, bool withContour, CDbContourObject** contour,
                      CDbPolygone** polygon, short* err)
{
    KIV_ASSERT(drawing != nullptr && piece != nullptr && polygon != nullptr && err != nullptr);
    CDbTissusObject* const fabric = drawing->Avoir_Tissu_Courant();
    bool const paired = fabric != nullptr && !piece->Get_KIV_Piece_Simple() && fabric->Mode_Pli != 0;
    Placer_Une_Piece_En_Mode(drawing, section, layer, piece, size, pieceIndex, 0, right, paired, withContour, contour,
                             polygon, err);
}

// Without a cut-down size, one polygon is built from No_Grandeur. With one, a paired piece gets
// two polygons joined by the cut-down, a simple piece gets its second polygon after the loop, and
// an unpaired piece that is not simple gets one polygon, from Valeur_CD on the right and from
// No_Grandeur on the left. On an error *polygon may already hold the first polygon, while *contour
// stays null.
void Placer_Une_Piece_En_Mode(CDbMarkerDrawing* drawing, short section, short layer, CDbPieceObject* piece, short size,
                              short pieceIndex, short displayIndex, bool right, bool paired, bool withContour,
                              CDbContourObject** contour, CDbPolygone** polygon, short* err)
{
    KIV_ASSERT(drawing != nullptr && piece != nullptr && polygon != nullptr && err != nullptr);
    KIV_ASSERT(!withContour || contour != nullptr);
    *err = 0;
    *polygon = nullptr;
    if (contour != nullptr)
        *contour = nullptr;
    CDbTissusObject* const fabric = drawing->Avoir_Tissu_Courant();
    if (fabric == nullptr) {
        *err = kErreurPasDeTissu;
        return;
    }
    bool const simple = piece->Get_KIV_Piece_Simple();
    bool const cd = piece->Piece_Grandeur_En_Cut_Down(size);
    bool const pairePliee = paired;
    CDbPieceGrandeurObject* const record = piece->Get_Piece_Grandeur(size);

    // A bundle reserved to read an orientation is released on every way out.
    bool reserve = false;
    // These variables are captured by reference and must be declared before the guard: locals are
    // destroyed in reverse order, so they still exist when its destructor reads them.
    bool reserveCote = false;
    short reserveCode = 0;
    short reserveIndex = 0;
    struct Liberation
    {
        std::function<void()> f;
        ~Liberation() { f(); }
    } const liberation{[&] {
        if (reserve)
            Liberer_Index_Bundle(fabric, layer, piece, size, reserveCote, reserveCode, reserveIndex);
    }};

    // An orientation of 0 asks for the half turn; other values leave the polygon as built.
    auto const retourner180 = [](CDbPolygone* p, short sens) {
        if (sens == 0)
            p->Rot_Poly_180(p->Centre);
    };

    // Owns the second polygon until the cut-down has joined it to the first, so that an early
    // return frees it.
    std::unique_ptr<CDbPolygone> second;
    int const nombre = pairePliee && cd ? 2 : 1;
    for (int i = 1; i <= nombre; ++i) {
        short numero = record->No_Grandeur;
        bool direct = false;
        bool cote = right;
        if (pairePliee && !cd) {
            direct = true;
        } else if (pairePliee) {
            // In a pair the first pass makes the Cote false half from No_Grandeur, and the second
            // makes the Cote true half from Valeur_CD. The right argument plays no part in this
            // case.
            cote = i == 2;
            if (i == 2)
                numero = record->Valeur_CD;
        } else if (!cd) {
            direct = true;
        } else if (!simple && right) {
            numero = record->Valeur_CD;
        }
        short const index = piece->Trouve_Piece_Index_Grandeur(numero, CDbPieceObject::Valeur_Initiale_Grandeur_CD(), err);
        if (*err != 0)
            return;
        CDbPolygone* construit = nullptr;
        // Both halves of a pair are built with the flag true, whatever their side; Cote is set to
        // the real side just after.
        bool const drapeau = pairePliee && cd ? true : right;
        Construire_Le_Poly_De_Piece_Grandeur(drawing, true, section, fabric, piece, pieceIndex, index, displayIndex,
                                             drapeau, pairePliee, err, &construit);
        // The pointer is stored before the error test, so that a polygon built by a failing call
        // still has an owner.
        if (i == 1)
            *polygon = construit;
        else
            second.reset(construit);
        if (*err != 0)
            return;
        CDbPolygone* const p = construit;
        p->Index_Grandeur = size;
        if (pairePliee && cd) {
            p->Cote = cote;
            p->Paire = false;
        }
        // A simple piece with a cut-down has its bundle evaluated only at the end, once its two
        // halves are joined.
        if (!(simple && cd))
            Evalue_Bundle(p, piece, layer);
        if (fabric->Sens_Unique) {
            short sens = 1;
            if (direct) {
                sens = Avoir_Sens_Poly(fabric, layer, p, err);
            } else {
                // A simple piece gets here only with a cut-down, so its bundle has not been
                // evaluated yet. One is reserved for as long as it takes to read an orientation,
                // and the flag is raised at once so that the guard gives it back on any return.
                short code = p->Bundle_Lettre;
                if (simple) {
                    Reserver_Index_Bundle(fabric, layer, piece, size, p->Cote, &reserveCode, &reserveIndex);
                    reserve = true;
                    reserveCote = p->Cote;
                    code = reserveCode;
                }
                sens = Avoir_Sens_Piece(fabric, layer, piece, index, code, err);
            }
            if (*err != 0)
                return;
            retourner180(p, sens);
        }
    }

    CDbPolygone* const premier = *polygon;
    // The second polygon joins the first by the size's cut-down record and belongs to
    // it from then on.
    auto const couper = [&] {
        CDbCutDownObject const* const position = record->Pos_Cut_Down;
        if (position == nullptr) {
            *err = kErreurSansPositionCutDown;
            return false;
        }
        bool auDela = false;
        fabric->Cut_Down_Polys(layer, premier, second.get(), position->Alignement_X, position->Offset_X,
                               position->Alignement_Y, position->Offset_Y, &auDela, err, nullptr);
        if (*err != 0)
            return false;
        // Ownership is given up only after a join without error; before that, a failure leaves the
        // second polygon to be freed here.
        second.release();
        return true;
    };
    if (pairePliee && cd) {
        if (!couper())
            return;
    }

    if (simple && cd) {
        short const index
            = piece->Trouve_Piece_Index_Grandeur(record->Valeur_CD, CDbPieceObject::Valeur_Initiale_Grandeur_CD(), err);
        if (*err != 0)
            return;
        CDbPolygone* construit = nullptr;
        Construire_Le_Poly_De_Piece_Grandeur(drawing, true, section, fabric, piece, pieceIndex, index, displayIndex,
                                             right, pairePliee, err, &construit);
        second.reset(construit);
        if (*err != 0)
            return;
        second->Index_Grandeur = size;
        if (fabric->Sens_Unique) {
            // Uses the code reserved for the first half, so both halves read their orientation
            // under the same bundle.
            short const sens = Avoir_Sens_Piece(fabric, layer, piece, index, reserveCode, err);
            if (*err != 0)
                return;
            retourner180(second.get(), sens);
        }
        // The reservation is given back before Evalue_Bundle runs on the joined polygon. The flag
        // is lowered first, so that the guard does not release it a second time.
        if (reserve) {
            reserve = false;
            Liberer_Index_Bundle(fabric, layer, piece, size, reserveCote, reserveCode, reserveIndex);
        }
        if (!couper())
            return;
        Evalue_Bundle(premier, piece, layer);
    }

    // The X gap is always left after the occupied length, the Y gap only when Gap_Sur_Bord is set.
    // With a length of 100, gaps of 0.5, Gauche 2 and Bas 1, the move is (98.5, -0.5), or (98.5,
    // -1) without the gap on the edge.
    double const dy = fabric->Gap_Sur_Bord ? fabric->Get_Gap_En_Y_Dans_Tissu() : 0.0;
    premier->Translate_Poly(vecteur(fabric->Get_Longueur_Occupee_Layer(layer) + fabric->Get_Gap_En_X_Dans_Tissu()
                                        - premier->Rect_Englobant.Gauche,
                                    dy - premier->Rect_Englobant.Bas));
    premier->Eval_ID_Poly(drawing, fabric, false, err);
    if (*err != 0 || !withContour)
        return;
    // The contour is a new object for the caller, with its own copy of the outline. It is filled
    // after the translation, so that its points, rectangles and centre match the polygon's final
    // position.
    auto* travail = new CDbContourObject;
    Dupliquer_Liste_Vect(premier->Get_Liste_Dernier_Contour(), &travail->Liste_Vect_Contour[0]);
    travail->Rect_Englobant = premier->Rect_Englobant;
    travail->Rect_Inter = premier->Rect_Inter;
    travail->Centre = premier->Centre;
    *contour = travail;
}

// Works only on a group of exactly one polygon; no group, no polygon or several polygons each have
// their own error code. The piece is found through the polygon's own Index_Piece. The group's area
// is recomputed after the cut-down and again after the blocking, since both can change the
// outline.
void Appliquer_Les_Transformations_Requises_Par_Piece_Charte(CDbMarkerDrawing* drawing, CDbTissusObject* fabric,
                                                             short layer, CDbGrPolysObject* group, short* err)
{
    KIV_ASSERT(drawing != nullptr && fabric != nullptr && err != nullptr);
    *err = 0;
    if (group == nullptr) {
        *err = 3018;
        return;
    }
    CDbPolygone* const p = group->Premier_Poly;
    if (p == nullptr) {
        *err = k_Err_Pas_De_Polygone;
        return;
    }
    if (group->A_Plus_D_Un_Polygone()) {
        *err = 3025;
        return;
    }
    CDbPieceObject* const piece = fabric->Trouve_Piece_Selon_Index(p->Index_Piece, err);
    if (*err != 0)
        return;

    if (piece->A_CutDown_Piece()) {
        Simuler_Un_CutDown_Polys_Pour_Piece_CutDown(drawing, fabric, layer, p, piece, err);
        if (*err != 0)
            return;
        p->Eval_ID_Poly(drawing, fabric, false, err);
        if (*err != 0)
            return;
        fabric->Recalculer_Aire_GrPolys_Place(layer, group);
    }

    if (piece->A_Blocking_Piece()) {
        CDbBlockingObject const& b = *piece->Get_Valeur_Blocking_Piece();
        short sorte = 0;
        double m[4];
        // The polygon in the group may be turned or mirrored, so the piece's margins and kind are
        // first brought to its present position.
        Adapter_Blocking(fabric, p, b, &sorte, m, err);
        if (*err != 0)
            return;
        // The group's blocking replaces an old blocking level, else it needs a free one.
        bool const ancien = CDbPolygone::A_Blocking_Poly(p) && p->Index_Transfo > 0;
        // An old blocking level is replaced, so it is not counted: a polygon whose top is at the
        // limit passes if that top is a blocking, and is refused if not. Level 0 is the base
        // outline and never counts as one to replace.
        if (p->Index_Transfo - (ancien ? 1 : 0) >= CDbPolygone::Max_Transfo_Poly_Marker_Auto()) {
            *err = kErreurHorsLimites;
            return;
        }
        group->Blocking_GrPolys(drawing, fabric, layer, b.Garder_Crans, sorte, b.Uniforme, m[0], m[1], m[2], m[3],
                                err);
        if (*err != 0)
            return;
        fabric->Recalculer_Aire_GrPolys_Place(layer, group);
    }

    Convertir_Notches_Poly_Et_Attache(fabric, layer, p);

    Indexer_Block_Lie_Groupe(drawing, piece, group, group->Premier_Poly, err);
}

} // namespace SemiAutomatic

} // namespace KivSystem
