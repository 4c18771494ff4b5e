/*
 * Turns the quantities still open on a layer into polygons and keeps the counters right when a
 * polygon is placed, exchanged or paired. The per-size lists must be allocated before the build,
 * which enters each polygon both in the caller's list and in the list of its size and hand. The
 * pairing on a folded fabric later searches the right-hand lists and takes the copy it uses out of
 * both. The build lowers the shared counters only to steer its own loops and puts them back;
 * lasting changes go through the counter adjustment.
 */
#include "Laybook/placement/PolysAPlacer.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/base/MarkerErrorCodes.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/objects/PolygoneTable.h"
#include "Laybook/marker/pieces/PieceGrandeurObject.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/styles/BundUtil.h"
#include "Laybook/marker/styles/LayerGrandeursObjectTable.h"
#include "Laybook/placement/PolyCharte.h"

namespace KivSystem {

namespace {

// Calls the function for every size record of every piece of the fabric's chain, from
// the last size to the first.
template <class F>
void pourChaqueTaille(CDbTissusObject* fabric, F&& f)
{
    for (CDbPieceObject* piece = fabric->Premiere_Piece; piece != nullptr; piece = piece->Get_Piece_Suivante()) {
        for (short s = piece->Get_Nombre_De_Grandeurs_Piece(); s >= 1; --s)
            f(piece->Get_Piece_Grandeur(s));
    }
}

// Whether the piece has a size still to place on the layer: one hand is enough,
// except for a paired piece on a folded fabric, which needs both.
bool pieceAPlacer(CDbPieceObject* piece, bool deuxMains, short layer)
{
    for (short s = piece->Get_Nombre_De_Grandeurs_Piece(); s >= 1; --s) {
        // The flag passed to the quantity calls is the hand: false for left, true for right.
        short const gauche = piece->Get_Qte_Piece_Grandeur_Layer(s, false, layer);
        short const droite = piece->Get_Qte_Piece_Grandeur_Layer(s, true, layer);
        // The conditional binds last, so each branch is a whole test: left 2 and right 0 is enough
        // for a single piece, but not for a paired one on a folded fabric.
        if (deuxMains ? gauche > 0 && droite > 0 : gauche > 0 || droite > 0)
            return true;
    }
    return false;
}

// Puts a size's quantities back as they were when it was remembered, whichever way
// its treatment ends: a waiting polygon takes its counters only once it is placed,
// and a save would otherwise write the lowered counts.
class QuantitesRetablies
{
public:
    // Reads both counters at construction, so the object must exist before the first decrement of
    // the size.
    QuantitesRetablies(CDbPieceObject* piece, short size, short layer)
        : mPiece(piece), mTaille(size), mLayer(layer),
          mGauche(piece->Get_Qte_Piece_Grandeur_Layer(size, false, layer)),
          mDroite(piece->Get_Qte_Piece_Grandeur_Layer(size, true, layer))
    {
    }
    // A copy would write the old quantities a second time, perhaps over newer ones.
    QuantitesRetablies(QuantitesRetablies const&) = delete;
    QuantitesRetablies& operator=(QuantitesRetablies const&) = delete;
    ~QuantitesRetablies()
    {
        // Writes the remembered values outright instead of adding back a difference, so it does
        // not matter how many polygons were built in between.
        mPiece->Set_Qte_Piece_Grandeur_Layer(mTaille, false, mLayer, mGauche);
        mPiece->Set_Qte_Piece_Grandeur_Layer(mTaille, true, mLayer, mDroite);
    }

    // The quantities at the start, not what is left at the moment.
    short gauche() const { return mGauche; }
    short droite() const { return mDroite; }

private:
    // Not owned; the piece must outlive this object.
    CDbPieceObject* mPiece;
    short mTaille;
    short mLayer;
    short mGauche;
    short mDroite;
};

} // namespace

void CDbTissusObject::Allocation_Listes_De_Polys_Pieces_Grandeurs()
{
    pourChaqueTaille(this, [](CDbPieceGrandeurObject* taille) {
        // Lists left by a run that was not closed hold no polygon of their own.
        Detruire_Le_Handle_Liste_De_Polygones(&taille->Polys_Droite);
        Detruire_Le_Handle_Liste_De_Polygones(&taille->Polys_Gauche);
        // The build appends through these pointers without testing them, so every size gets both
        // tables, even one with nothing to place.
        taille->Polys_Droite = new CDbPolygoneTable;
        taille->Polys_Gauche = new CDbPolygoneTable;
    });
}

void CDbTissusObject::Desallocation_Listes_De_Polys_Pieces_Grandeurs()
{
    pourChaqueTaille(this, [](CDbPieceGrandeurObject* taille) {
        Detruire_Le_Handle_Liste_De_Polygones(&taille->Polys_Droite);
        Detruire_Le_Handle_Liste_De_Polygones(&taille->Polys_Gauche);
    });
}

namespace SemiAutomatic {

void Construire_Liste_De_Polys_A_Placer(CDbMarkerDrawing* drawing, short section, CDbTissusObject* fabric,
                                        short layer, double spacing, double step, short* err, CDbPolygoneTable** list,
                                        std::function<void()> const& parPolygone)
{
    KIV_ASSERT(drawing != nullptr && fabric != nullptr && err != nullptr && list != nullptr);
    *err = 0;
    *list = new CDbPolygoneTable;
    bool const plie = fabric->Mode_Pli != 0;
    short indexPiece = 0;
    for (CDbPieceObject* piece = fabric->Premiere_Piece; piece != nullptr; piece = piece->Get_Piece_Suivante()) {
        // Counted before the skip below, so the index stays the position in the chain: with the
        // second of three pieces already used up, the third is still built with index 3.
        ++indexPiece;
        bool const deuxMains = plie && !piece->Get_KIV_Piece_Simple();
        if (piece->Get_Nombre_De_Grandeurs_Piece() == 0 || !pieceAPlacer(piece, deuxMains, layer))
            continue;
        for (short s = piece->Get_Nombre_De_Grandeurs_Piece(); s >= 1; --s) {
            CDbPieceGrandeurObject* const taille = piece->Get_Piece_Grandeur(s);
            // Lives for one turn of the size loop. Normal end, error return and an exception from
            // parPolygone all pass through its destructor.
            QuantitesRetablies const retablies(piece, s, layer);
            // Builds one polygon, lists it twice and lowers the counters. False means *err is set
            // and the whole build must stop.
            auto const attendre = [&](bool droite) {
                // Called while no polygon is in hand, so an exception thrown here loses none.
                if (parPolygone)
                    parPolygone();
                CDbPolygone* p = nullptr;
                Retourner_Un_Poly_Avec_Toutes_Transformations_Charte(drawing, section, fabric, layer, piece, s,
                                                                     indexPiece, droite, spacing, step, err, &p);
                if (*err != 0) {
                    // Not listed: the caller would never see it.
                    delete p;
                    return false;
                }
                (*list)->Ajouter_Polygone_Liste_Polygones(p);
                (p->Cote ? taille->Polys_Droite : taille->Polys_Gauche)->Ajouter_Polygone_Liste_Polygones(p);
                // The loops below read the live counters, so this decrement is what brings them to
                // an end.
                piece->Decrementer_Qte_Dans_La_Table_Data(p, layer);
                return true;
            };
            auto const reste = [&](bool droite) { return piece->Get_Qte_Piece_Grandeur_Layer(s, droite, layer); };
            if (!deuxMains) {
                // Left copies first, then right ones: left 2 and right 1 give three polygons.
                while (reste(false) > 0) {
                    if (!attendre(false))
                        return;
                }
                if (retablies.droite() > 0) {
                    while (reste(true) > 0) {
                        if (!attendre(true))
                            return;
                    }
                }
            } else if (retablies.gauche() > 0 && retablies.droite() > 0) {
                // Each polygon uses up one copy of both hands, so the shorter side decides: left 3
                // and right 2 give two polygons, and the third left copy gets none.
                while (reste(false) > 0 && reste(true) > 0) {
                    if (!attendre(true))
                        return;
                }
            }
        }
    }
}

} // namespace SemiAutomatic

namespace NewAutoPlacement {

void Ajuste_Compteur_Qte_Dans_La_Table_Data(CDbPolygone* polygon, CDbPieceObject* piece, short layer, short delta,
                                            bool ownSideOnly)
{
    KIV_ASSERT(polygon != nullptr && piece != nullptr);
    short const s = polygon->Index_Grandeur;
    // The attached polygon is counted under its own size, which may differ: with delta -1, a size
    // 5 carrying a size 3 lowers size 3 first, then size 5. It is passed over when the attachment
    // is only the other part of a cut-down piece or size, which counts as one.
    if (polygon->Poly_Cut_Down != nullptr && !piece->A_CutDown_Piece()
        && !(piece->Get_KIV_Piece_Simple() && piece->Piece_Grandeur_En_Cut_Down(s)))
        Ajuste_Compteur_Qte_Dans_La_Table_Data(polygon->Poly_Cut_Down, piece, layer, delta, false);
    auto const ajouter = [&](bool droite) {
        // The addition is done in int, hence the cast back to short. Delta is signed: -1 takes a
        // copy off.
        piece->Set_Qte_Piece_Grandeur_Layer(
            s, droite, layer, static_cast<short>(piece->Get_Qte_Piece_Grandeur_Layer(s, droite, layer) + delta));
    };
    bool const lesDeux = !ownSideOnly && polygon->Paire;
    // A right-hand polygon alone changes the right counter and returns, a left-hand one alone
    // falls through to the left counter, and one standing for both hands changes both, whatever
    // its own hand.
    if (polygon->Cote || lesDeux) {
        ajouter(true);
        if (polygon->Cote && !lesDeux)
            return;
    }
    ajouter(false);
}

} // namespace NewAutoPlacement

void Retourner_Un_Poly_Initialise(CDbMarkerDrawing* drawing, short section, CDbTissusObject* fabric, short layer,
                                  double spacing, double step, CDbPolygone* polygon, CDbPolygone** out)
{
    KIV_ASSERT(drawing != nullptr && fabric != nullptr && polygon != nullptr && out != nullptr);
    *out = nullptr;
    short err = 0;
    CDbPieceObject* const piece = fabric->Trouve_Piece_Selon_Index(polygon->Index_Piece, &err);
    if (err != 0 || piece == nullptr)
        KIV_FAIL("Unexpected error:invalid index according to the search.");
    // Done before the build, so the old bundle is already free while the new polygon is made. The
    // old polygon is not deleted here and stays with its owner.
    Liberer_Index_Bundle(fabric, layer, piece, polygon->Index_Grandeur, polygon->Cote, polygon->Bundle_Lettre,
                         polygon->No_Bundle);
    SemiAutomatic::Retourner_Un_Poly_Avec_Toutes_Transformations_Charte(drawing, section, fabric, layer, piece,
                                                                        polygon->Index_Grandeur, polygon->Index_Piece,
                                                                        polygon->Cote, spacing, step, &err, out);
    if (err != 0) {
        // The builder may leave a partial polygon on failure; it is freed and the pointer cleared
        // before the error is raised, so the caller has nothing to release.
        delete *out;
        *out = nullptr;
        KIV_FAIL("Unexpected error.");
    }
}

void Faire_Le_Cut_Down_Poly_Dans_Tissu_Fold(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer,
                                            CDbPolygoneTable* waiting, CDbPolygone* polygon, CDbGrPolysObject* group,
                                            CDbPieceObject* piece, short* err)
{
    KIV_ASSERT(drawing != nullptr && fabric != nullptr && waiting != nullptr && polygon != nullptr);
    KIV_ASSERT(group != nullptr && piece != nullptr && err != nullptr);
    *err = 0;
    short const s = polygon->Index_Grandeur;
    if (!piece->Get_KIV_Piece_Simple() || piece->A_CutDown_Piece() || piece->Piece_Grandeur_En_Cut_Down(s))
        return;
    // A polygon lying on the fold needs no second copy; marking the group as folded is enough.
    if (polygon->Sur_Pli) {
        group->Plie = true;
        return;
    }
    CDbLayerGrandeursObjectTable* const repartition
        = drawing->Trouver_Liste_Grandeurs_Layer(static_cast<short>(piece->Get_No_Style_Piece() - 1),
                                                 drawing->Get_Tissu_Courant(), err);
    // A failed lookup and a missing list are reported alike, so the lookup's own code is replaced.
    if (*err != 0 || repartition == nullptr) {
        *err = kErreurPasDeListeDeGrandeurs;
        return;
    }
    CDbPolygone* partenaire = nullptr;
    // For a polygon of size 4 the order is 4, 3, 2, 1. The first size with a fitting copy wins:
    // the break below leaves only the inner loop, and the null test here ends the outer one.
    for (short d = s; d >= 1 && partenaire == nullptr; --d) {
        // The range test comes first, so the quantity is asked only for sizes the style's
        // breakdown holds.
        if (d > repartition->Get_Nb_Grandeurs_Style()
            || repartition->Quantite_Vetement_Par_Grandeur(fabric, layer, piece, d) < 1)
            continue;
        CDbPolygoneTable const* const droite = piece->Get_Piece_Grandeur(d)->Polys_Droite;
        if (droite == nullptr)
            continue;
        for (CDbPolygone* candidat : *droite) {
            // On a one-way fabric the copy must already have the polygon's mirrors and turn, as it
            // may not be turned to fit. Otherwise the first copy in the list will do.
            if (!fabric->Sens_Unique
                || (candidat->Sym_X == polygon->Sym_X && candidat->Sym_Y == polygon->Sym_Y
                    && candidat->Nb_Rotations_45 == polygon->Nb_Rotations_45)) {
                partenaire = candidat;
                break;
            }
        }
    }
    if (partenaire == nullptr)
        return;

    // From here on the copy is changed. Mirrors are made about its own centre and come before the
    // turns. On a one-way fabric neither this nor the rotation does anything, since the search
    // asked for equal values.
    if (partenaire->Sym_X != polygon->Sym_X)
        partenaire->Sym_X_Poly(partenaire->Centre.y);
    if (partenaire->Sym_Y != polygon->Sym_Y)
        partenaire->Sym_Y_Poly(partenaire->Centre.x);
    // Rotation codes are signed and not reduced.
    int const tours = ((polygon->Nb_Rotations_45 - partenaire->Nb_Rotations_45) % 8 + 8) % 8;
    // With the polygon at code -2 and the copy at 3, the difference -5 becomes 3 steps of 45
    // degrees; the added 8 keeps the remainder from being negative.
    for (int i = 0; i < tours; ++i)
        partenaire->Rot_Poly_45(true);

    // The copy counts as placed from here, with both hands lowered if it stands for both.
    NewAutoPlacement::Ajuste_Compteur_Qte_Dans_La_Table_Data(partenaire, piece, layer, -1, false);
    drawing->Modifier_Poly_Dans_La_Table_Affichage(layer, partenaire, fabric, err);
    if (*err != 0)
        return;
    // Left in the waiting list, the copy could be placed a second time on its own.
    waiting->Retirer_Poly_De_Liste_De_Polys(partenaire, err);
    if (*err != 0)
        return;
    // The search above reads this per-size list, so a copy left in it could be chosen again for
    // another polygon.
    fabric->Retirer_Poly_De_Liste_De_Polys_Piece_Grandeur(partenaire, err);
    if (*err != 0)
        return;
    bool auDela = false;
    fabric->Cut_Down_Polys(layer, polygon, partenaire, 1, 0.0, 1, 0.0, &auDela, err, nullptr);
    if (*err != 0) {
        // Out of every list and not attached: nobody else would free it.
        delete partenaire;
        return;
    }
    // Evaluated last, once the copy has been cut down onto the polygon.
    polygon->Eval_ID_Poly(drawing, fabric, false, err);
}

} // namespace KivSystem
