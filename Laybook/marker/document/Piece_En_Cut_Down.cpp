// Building a cut-down piece from two pieces of one style: each size's outline is the
// union of both parts. It needs the drawing's layer count and the grading nest of the
// pieces' style, so it is written against the drawing.

#include "KivCore/core/Exceptions.h"

#include "Laybook/base/MarkerErrorCodes.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/marker/contours/Blocking_Liste_Vect.h"
#include "Laybook/marker/contours/Geometrie_Liste_Vect.h"
#include "Laybook/marker/contours/Nettoyage_Liste_Vect.h"
#include "Laybook/marker/contours/Union_Polygones.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/links/LienObject.h"
#include "Laybook/marker/pieces/BlockingObject.h"
#include "Laybook/marker/pieces/Conversion.h"
#include "Laybook/marker/pieces/CutDownObject.h"
#include "Laybook/marker/pieces/PieceGrandeurObject.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/pieces/Pieces_Cut_Down.h"
#include "Laybook/marker/styles/StyleObject.h"

#include <memory>
#include <optional>

namespace KivSystem {

namespace {

constexpr short kErreurPurge = 2064;
constexpr short kErreurUnion = 4314;
constexpr double kTolerancePurge = 0.0001;

struct Detruire_Vecteurs
{
    void operator()(CDbVecteursObjectTable* list) const { Detruire_Liste_De_Vecteurs(&list); }
};
// A list made for one step of the building, freed on every way out of it.
typedef std::unique_ptr<CDbVecteursObjectTable, Detruire_Vecteurs> t_Liste_Locale;

Rect_Reel Rectangle_De(CDbVecteursObjectTable* list)
{
    Rect_Reel rect;
    CDbMarkPointObject centre;
    Calcul_Rect_Englobant(&rect, &centre, false, list);
    return rect;
}

double Centre_X(Rect_Reel const& r)
{
    return (r.Gauche + r.Droite) / 2.0;
}

double Centre_Y(Rect_Reel const& r)
{
    return (r.Haut + r.Bas) / 2.0;
}

// The move that lays the second rectangle against the first.
t_Point2D Decalage_Cut_Down(Rect_Reel const& r1, Rect_Reel const& r2, short alignX, double offsetX, short alignY,
                            double offsetY)
{
    double dx = 0.0;
    if (alignX == 0)
        dx = r1.Gauche - r2.Gauche;
    else if (alignX == 1)
        dx = Centre_X(r1) - Centre_X(r2);
    else if (alignX == 2)
        dx = r1.Droite - r2.Droite;
    double dy = 0.0;
    if (alignY == 0)
        dy = r1.Haut - r2.Haut;
    else if (alignY == 1)
        dy = Centre_Y(r1) - Centre_Y(r2);
    else if (alignY == 2)
        dy = r1.Bas - r2.Bas;
    return t_Point2D(dx + offsetX, dy + offsetY);
}

// One part's outline of a size, as the union takes it: a copy of what the size
// stores (never the stored list itself, which the move would change) or the outline
// computed from the pattern, blocked when the piece is; with its rectangle. The size
// record's rectangle is refreshed on the way. Null with the blocking's code. sizes
// holds the counts of the part's sizes, made from its style's nest at the first size
// computed: the styles stay as they are while the parts are built.
t_Liste_Locale Contour_De_Partie(CDbMarkerDrawing& drawing, CDbPieceObject& piece, short size, Rect_Reel* rect,
                                 std::optional<t_Tailles_Du_Nid>& sizes, short* err)
{
    CDbPieceGrandeurObject* const record = piece.Get_Piece_Grandeur(size);
    KIV_ASSERT(record != nullptr);
    t_Liste_Locale contour;
    if (record->Contour != nullptr) {
        contour.reset(new CDbVecteursObjectTable(record->Contour));
    } else if (piece.Gabarit_Piece() != nullptr) {
        t_Gradation const* const nest
            = drawing.Avoir_Style(static_cast<short>(piece.Get_No_Style_Piece() - 1))->Get_Grading_Style();
        if (!sizes)
            sizes.emplace(nest);
        short code = 0;
        contour.reset(Contour_Piece_Grandeur_Du_Gabarit(piece.Gabarit_Piece(), *sizes, size, &code));
        if (code != 0)
            contour.reset();
    }
    if (contour == nullptr)
        KIV_FAIL("Unexpected error.");
    record->Rect_Englobant = Rectangle_De(contour.get());
    *rect = record->Rect_Englobant;
    if (!piece.A_Blocking_Piece())
        return contour;
    CDbVecteursObjectTable* bloque = nullptr;
    Faire_Le_Blocking_Sur_Liste_Vecteurs(*piece.Get_Valeur_Blocking_Piece(), contour.get(), err, &bloque);
    t_Liste_Locale blocke(bloque);
    if (*err != 0)
        return t_Liste_Locale();
    if (blocke == nullptr)
        KIV_FAIL("Unexpected error.");
    *rect = Rectangle_De(blocke.get());
    return blocke;
}

} // namespace

CDbPieceObject* Nouvelle_Piece_En_Cut_Down(CDbMarkerDrawing* drawing, CDbPieceObject* first, CDbPieceObject* second,
                                           short alignX, double offsetX, short alignY, double offsetY, short* err)
{
    KIV_ASSERT(drawing != nullptr && first != nullptr && second != nullptr && err != nullptr);
    *err = 0;
    short const nbLayers = drawing->Get_Nb_Layers();
    if (nbLayers < 1) {
        *err = kErreurHorsLimites;
        return nullptr;
    }
    // The new piece owns everything built below as soon as it is built: every way out
    // without a piece frees it all.
    std::unique_ptr<CDbPieceObject> piece(new CDbPieceObject(true));
    piece->Set_No_Style_Piece(first->Get_No_Style_Piece());
    piece->Set_KIV_Piece_Quantite(first->Get_KIV_Piece_Quantite());
    piece->Set_KIV_Rotation_Degre(first->Get_KIV_Rotation_Degre() == second->Get_KIV_Rotation_Degre()
                                      ? first->Get_KIV_Rotation_Degre()
                                      : static_cast<short>(180));
    for (CDbPieceInfo::e_Piece_Info_String kind :
         {CDbPieceInfo::e_Info_Nom, CDbPieceInfo::e_Info_Libre_0, CDbPieceInfo::e_Info_Description,
          CDbPieceInfo::e_Info_Libre_3, CDbPieceInfo::e_Info_Comparaison, CDbPieceInfo::e_Info_Identifiant})
        Concatene_Infos(*first, *second, piece.get(), kind);
    piece->Set_KIV_Piece_String(CDbPieceInfo::e_Info_Tissu, first->Get_KIV_Piece_String(CDbPieceInfo::e_Info_Tissu));
    piece->Set_KIV_Piece_Simple(first->Get_KIV_Piece_Simple());
    piece->Set_KIV_Piece_Rotation_On(first->Get_KIV_Piece_Rotation_On() && second->Get_KIV_Piece_Rotation_On());
    piece->Set_KIV_Piece_Sym_X_On(first->Get_KIV_Piece_Sym_X_On() && second->Get_KIV_Piece_Sym_X_On());
    piece->Set_KIV_Piece_Sym_Y_On(first->Get_KIV_Piece_Sym_Y_On() && second->Get_KIV_Piece_Sym_Y_On());
    piece->Set_KIV_Piece_Rot_Fine_On(first->Get_KIV_Piece_Rot_Fine_On() && second->Get_KIV_Piece_Rot_Fine_On());
    piece->Set_KIV_Suivi_Du_Double_On(first->Get_KIV_Suivi_Du_Double_On() && second->Get_KIV_Suivi_Du_Double_On());
    piece->Set_KIV_Double_Sym_X_On(first->Get_KIV_Double_Sym_X_On() && second->Get_KIV_Double_Sym_X_On());
    piece->Set_Piece_Suivante(nullptr);
    piece->Set_Valeur_Blocking_Piece(new CDbBlockingObject());
    piece->Get_Valeur_Blocking_Piece()->Garder_Crans = false;
    auto* position = new CDbCutDownObject();
    piece->Set_Cut_Down_Piece(position);
    position->Alignement_X = alignX;
    position->Offset_X = offsetX;
    position->Alignement_Y = alignY;
    position->Offset_Y = offsetY;

    short codeUnion = 0;
    short const nbGrandeurs = first->Get_Nombre_De_Grandeurs_Piece();
    std::optional<t_Tailles_Du_Nid> sizes1;
    std::optional<t_Tailles_Du_Nid> sizes2;
    for (short size = 1; size <= nbGrandeurs; ++size) {
        CDbPieceGrandeurObject* const record = Nouveau_Piece_Grandeur(nbLayers);
        piece->Get_Liste_De_Grandeurs_Piece().append(record);
        record->No_Grandeur = first->Get_Piece_Grandeur(size)->No_Grandeur;

        Rect_Reel r1;
        t_Liste_Locale contour1 = Contour_De_Partie(*drawing, *first, size, &r1, sizes1, err);
        if (*err != 0)
            return nullptr;
        Rect_Reel r2;
        t_Liste_Locale contour2 = Contour_De_Partie(*drawing, *second, size, &r2, sizes2, err);
        if (*err != 0)
            return nullptr;
        // The second part's outline is a copy in every case, so nothing has to be
        // moved back: a stored outline stays bit for bit as it was.
        contour2->Add_Vect_Liste_Vect(Decalage_Cut_Down(r1, r2, alignX, offsetX, alignY, offsetY));

        t_NIntListe<CDbMarkPointObject*> points1;
        t_NIntListe<CDbMarkPointObject*> points2;
        if (!Epurer_Contour_Polyg(contour1.get(), &points1, kTolerancePurge)
            || !Epurer_Contour_Polyg(contour2.get(), &points2, kTolerancePurge)) {
            *err = kErreurPurge;
            return nullptr;
        }
        bool valide = false;
        CDbVecteursObjectTable* const reunion = Union_Deux_Listes_Vecteurs_New(points1, points2, &valide);
        record->Contour = reunion;
        if (!valide)
            codeUnion = kErreurUnion;
        if (reunion != nullptr) {
            record->Rect_Englobant = Rectangle_De(reunion);
            record->Aire = Aire_Liste_Vect(reunion);
        }
        record->Internes = new CDbVecteursObjectTable();
        record->Liens = Nouvelle_Liste_De_Liens();
        record->Textes = new t_NIntListe_Indicee<void*>();
    }
    *err = codeUnion;
    return piece.release();
}

} // namespace KivSystem
