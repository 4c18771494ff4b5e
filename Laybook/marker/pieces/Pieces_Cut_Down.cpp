/*
 * Handles the sizes and texts of cut-down pieces. A piece's size list holds the authentic sizes
 * first and the cut-down ones after them, and the functions here lean on that order: one trims the
 * tail, another compares only the leading part. A cut-down size is named by looking up its two
 * authentic sizes, No_Grandeur and Valeur_CD, in the style's size table. Lookup failures come back
 * in err.
 */
#include "Laybook/marker/pieces/Pieces_Cut_Down.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/MarkerErrorCodes.h"
#include "Laybook/marker/contours/ContourObject.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/links/LienObject.h"
#include "Laybook/marker/pieces/PieceGrandeurObject.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/styles/LayerGrandeursObjectTable.h"

#include <QString>

#include <array>

namespace KivSystem {

namespace {

// Points of the outline and of the internal list, links and texts of a size; a
// missing list counts 0.
std::array<int, 4> Comptes_Grandeur(CDbPieceGrandeurObject const& size)
{
    // A missing list and an empty one both give 0, so Piece_Passee_Par_Decoupe cannot tell them
    // apart.
    return {size.Contour != nullptr ? size.Contour->Get_Nb_Points() : 0,
            size.Internes != nullptr ? size.Internes->Get_Nb_Points() : 0,
            size.Liens != nullptr ? size.Liens->Get_Nb_Liens() : 0,
            size.Textes != nullptr ? static_cast<int>(size.Textes->Get_Nb_Elements()) : 0};
}

// The name of the authentic size numbered sizeNumber; 3002 when the size table has no
// entry at its position, other lookup codes as they come.
bool Nom_Grandeur_Authentique(CDbPieceObject& piece, CDbLayerGrandeursObjectTable& sizes, short sizeNumber,
                              QString* name, short* err)
{
    short const position
        = piece.Trouve_Piece_Index_Grandeur(sizeNumber, CDbPieceObject::Valeur_Initiale_Grandeur_CD(), err);
    if (*err != 0)
        return false;
    // Positions run from 1 in the piece but from 0 in the size table, so position 3 reads entry 2
    // below.
    if (position < 1 || position > sizes.Get_Nb_Grandeurs_Style()) {
        *err = kErreurHorsLimites;
        return false;
    }
    sizes.Get_Appellation_Grandeur(position - 1, *name);
    return true;
}

} // namespace

void Concatene_Infos(CDbPieceObject const& first, CDbPieceObject const& second, CDbPieceObject* target,
                     CDbPieceInfo::e_Piece_Info_String kind)
{
    KIV_ASSERT(target != nullptr);
    // Both read before the target changes: the target may be one of the two.
    QString const texte = first.Get_KIV_Piece_String(kind) + second.Get_KIV_Piece_String(kind);
    target->Set_KIV_Piece_String(kind, texte);
}

void Retirer_Les_Grandeurs_CD_Piece(CDbPieceObject* piece, short* err)
{
    KIV_ASSERT(piece != nullptr && err != nullptr);
    *err = 0;
    // Removes from the end so that the authentic sizes keep their positions: with 7 sizes of which
    // 5 are authentic, 7 goes first, then 6. The loop ends only if each call shortens the list or
    // sets err.
    while (piece->Get_Nombre_De_Grandeurs_Piece() > piece->Nombre_De_Grandeurs_Authentiques_Piece()) {
        piece->Get_Liste_De_Grandeurs_Piece().Retirer_Une_Piece_Grandeur_CD_De_Liste(
            piece->Get_Nombre_De_Grandeurs_Piece(), err);
        if (*err != 0)
            return;
    }
}

void Get_Appellation_Cut_Down(CDbPieceObject* piece, CDbLayerGrandeursObjectTable* sizes, short position, QString& name,
                              short* err)
{
    KIV_ASSERT(piece != nullptr && sizes != nullptr && err != nullptr);
    *err = 0;
    if (position < 1 || position > piece->Get_Nombre_De_Grandeurs_Piece()) {
        *err = kErreurHorsLimites;
        return;
    }
    CDbPieceGrandeurObject const* const record = piece->Get_Piece_Grandeur(position);
    KIV_ASSERT(record != nullptr);
    QString premier;
    QString second;
    // The second lookup is skipped when the first fails, so err keeps the first code and name is
    // left unchanged.
    if (!Nom_Grandeur_Authentique(*piece, *sizes, record->No_Grandeur, &premier, err)
        || !Nom_Grandeur_Authentique(*piece, *sizes, record->Valeur_CD, &second, err))
        return;
    // Sizes named M and L give "M L". Both names go in with one arg call, so a "%2" inside the
    // first name would not be replaced.
    name = QStringLiteral("%1 %2").arg(premier, second);
}

// Decides by counts alone: if the first size counts 40, 6, 2, 1 and the third 43, 6, 2, 1, the
// answer is true. Sizes that differ only in where their points lie give false.
bool Piece_Passee_Par_Decoupe(CDbPieceObject* piece)
{
    KIV_ASSERT(piece != nullptr);
    short const authentiques = piece->Nombre_De_Grandeurs_Authentiques_Piece();
    if (authentiques < 2)
        return false;
    CDbPieceGrandeurObject const* const premiere = piece->Get_Piece_Grandeur(1);
    KIV_ASSERT(premiere != nullptr);
    if (premiere->Contour == nullptr)
        return false;
    std::array<int, 4> const reference = Comptes_Grandeur(*premiere);
    for (short size = 2; size <= authentiques; ++size) {
        CDbPieceGrandeurObject const* const record = piece->Get_Piece_Grandeur(size);
        KIV_ASSERT(record != nullptr);
        if (Comptes_Grandeur(*record) != reference)
            return true;
    }
    return false;
}

void Faire_Symetrie_En_X_Ou_En_Y_Du_Contour_Gauche(CDbPieceObject* piece, CDbContourObject* contour)
{
    KIV_ASSERT(piece != nullptr && contour != nullptr);
    // The contour's own centre sets the axis, its y for the X symmetry and its x for the Y one, so
    // the outline turns over in place.
    CDbMarkPointObject const& centre = contour->Get_Centre();
    if (piece->Get_KIV_Double_Sym_X_On())
        Sym_X_Contour(contour, centre.y);
    else
        Sym_Y_Contour(contour, centre.x);
}

} // namespace KivSystem
