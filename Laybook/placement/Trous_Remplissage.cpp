/*
 * Fills the free spaces of a marker layer with waiting pieces. A grid laid over a rectangle is
 * scanned point by point; a free candidate point is grown into a traced hole, pieces and sizes are
 * tried in it through working contours, and a polygon that fits is committed to the layer as a new
 * group. That contour then joins the obstacles, so the rest of the scan sees it, and the filled
 * hole is traced again for what is left. A separate entry point lays one given contour in the
 * largest hole found. The paths share the settings singleton, whose cancellation value is polled
 * between steps, and the spacing levels and waiting lists must be wound up after a fill however it
 * ends.
 */
#include "Laybook/placement/Trous_Remplissage.h"

#include "KivCore/core/Exceptions.h"
#include "KivCore/core/Logger.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/base/MarkerErrorCodes.h"
#include "Laybook/base/MarkerNumeric.h"
#include "Laybook/editing/Chevauchement.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/geo/Rect_Util_Marker.h"
#include "Laybook/marker/contours/ContourObject.h"
#include "Laybook/marker/contours/ContourObjectsTable.h"
#include "Laybook/marker/contours/Geometrie_Liste_Vect.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/groups/GroupeUtility.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/objects/PolygoneTable.h"
#include "Laybook/marker/objects/Polygone_Voisinage.h"
#include "Laybook/marker/pieces/PieceGrandeurObject.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "Laybook/marker/styles/LayerGrandeursObjectTable.h"
#include "Laybook/marker/text/TextObject.h"
#include "Laybook/placement/Placement_p.h"
#include "Laybook/placement/PolysAPlacer.h"
#include "Laybook/placement/Trous.h"
#include "Laybook/placement/Trous_Essais.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace KivSystem {

namespace {

// The cancellation value that asks for a clean stop, and the results of a stop.
constexpr short kValeurArretPropre = 2;
constexpr short kResultatArrete = 3;
constexpr short kResultatInterrompu = -1;
// Same value as an interrupted run, so a caller that reads -1 cannot tell a run that did nothing
// from one broken off by a cancellation other than 2.
constexpr short kResultatRien = -1;
constexpr short kResultatPlace = 0;
constexpr short kResultatSansGrille = 1;
constexpr short kResultatParcouru = 2;
// Polygons with fewer points are tried with their contour alone.
constexpr short kPointsMinCroix = 15;
// The square whose freedom lets a grid point be traced.
constexpr double kCarreLibre = 2.0;
// Around a point where no hole can be traced, the grid is cleared this many steps
// either way.
constexpr double kPasDesactives = 2.5;
// A fabric gap counts above this.
constexpr double kGapQuiCompte = 0.00012;
// Grid steps of the one-contour placement.
constexpr double kPasMinimal = 5.0;
constexpr double kExtentPetit = 10.0;
// The fine rotation a fill gives a polygon is bounded by these, whatever the user's.
constexpr double kRotFineMaxTrou = 40.0;
constexpr double kRotFinePasTrou = 10.0;
// The automatic rotation step that counts as a quarter turn.
constexpr short kPasRotation45 = 45;
constexpr short kPasRotation90 = 90;

// The settings are one shared instance: a value written through it, such as the digitising step or
// the cancellation, stays for whatever runs next until it is written again.
CDbMarkerShareGlobales* reglagesTrous()
{
    return CDbMarkerShareGlobales::instance();
}

// Read afresh at each call rather than kept in a local, so that a cancellation raised during a
// long step is seen at the next check. 0 means that none was asked for.
short valeurAnnulation()
{
    return reglagesTrous()->getMaCancellation();
}

// Maps 2 to 3 and other values to -1. That includes 0, which Placer_Piece_Dans_Trou_Si_Existant
// relies on when it found no hole without being cancelled.
short resultatAnnulation()
{
    return valeurAnnulation() == kValeurArretPropre ? kResultatArrete : kResultatInterrompu;
}

t_Point2D centreContour(CDbContourObject const* c)
{
    return t_Point2D(c->Centre.x, c->Centre.y);
}

// The first error code wins; later ones are dropped.
void garderPremiere(short* err, short code)
{
    if (*err == 0)
        *err = code;
}

// A contour whose level 0 is another's list: it goes without the list.
void libererPartage(CDbContourObject* c)
{
    if (c == nullptr)
        return;
    // The list belongs to a polygon, so level 0 is detached before the contour is destroyed;
    // otherwise the polygon would be left with freed points.
    c->Liste_Vect_Contour[0] = nullptr;
    Detruire_Contour(&c);
}

// The size breakdown of the piece's style in the current fabric, or null on a lookup error. Style
// numbers count from 1 and the lookup from 0, so style 3 is looked up as 2. Callers turn the null
// into their own error code.
CDbLayerGrandeursObjectTable* repartitionDe(CDbMarkerDrawing* drawing, CDbPieceObject* piece)
{
    short code = 0;
    CDbLayerGrandeursObjectTable* const r = drawing->Trouver_Liste_Grandeurs_Layer(
        static_cast<short>(piece->Get_No_Style_Piece() - 1), drawing->Get_Tissu_Courant(), &code);
    return code == 0 ? r : nullptr;
}

// Two conditions must hold: the breakdown asks for garments of this size on the layer, and the
// piece still has a count to place for at least one value of the side flag. A size whose two
// counts have run down to 0 is passed over even though the breakdown still lists it.
bool tailleAPlacer(CDbLayerGrandeursObjectTable* repartition, CDbTissusObject* fabric, short layer,
                   CDbPieceObject* piece, short size)
{
    return repartition->Quantite_Vetement_Par_Grandeur(fabric, layer, piece, size) > 0
        && (piece->Get_Qte_Piece_Grandeur_Layer(size, true, layer) > 0
            || piece->Get_Qte_Piece_Grandeur_Layer(size, false, layer) > 0);
}

// The working contour of a polygon: a copy of its current list, its rectangles and centre.
ContourPropre contourDeTravail(CDbPolygone* p)
{
    // The point list is duplicated, so turning and sliding this contour leaves the polygon's own
    // points where they are until a place has been found.
    auto* w = new CDbContourObject;
    CDbVecteursObjectTable* copie = nullptr;
    Dupliquer_Liste_Vect(p->Get_Liste_Dernier_Contour(), &copie);
    w->Remplace_Contour(0, copie);
    w->Rect_Englobant = p->Rect_Englobant;
    w->Rect_Inter = p->Rect_Inter;
    w->Centre = p->Centre;
    return ContourPropre(w);
}

// The polygon takes the orientation a working contour was given, about its centre.
void orienterPoly(CDbPolygone* p, short position)
{
    // The centre is read before the transformation because it is the fixed point of it. Codes must
    // match what Operer_Contour_Selon_Position_Requise did to the working contour, so that
    // afterwards a plain shift brings the polygon onto it; code 1 leaves the polygon as it is.
    t_Point2D const c = centreContour(p);
    switch (position) {
    case 2: p->Rot_Poly_90(c); break;
    case 3: p->Sym_X_Poly(c.y); break;
    case 4: p->Sym_Y_Poly(c.x); break;
    case 5: p->Rot_Poly_180(c); break;
    default: break;
    }
}

// The fine rotation of a fill is bounded by its own steps; the user's are back after.
void tournerFinement(CDbPolygone* p, double angle)
{
    // The user's bounds are saved when this object is built and written back by its destructor, so
    // they return even when the rotation throws.
    struct Bornes
    {
        double max = reglagesTrous()->getRotFineMax();
        double pas = reglagesTrous()->getRotFinePas();
        ~Bornes()
        {
            reglagesTrous()->setRotFineMax(max);
            reglagesTrous()->setRotFinePas(pas);
        }
    } bornes;
    reglagesTrous()->setRotFineMax(kRotFineMaxTrou);
    reglagesTrous()->setRotFinePas(kRotFinePasTrou);
    double fait = 0.0;
    p->Rotation_Fine_Poly(angle, centreContour(p), false, &fait);
}

// The commit of a polygon into a hole. Until it is done, whatever it changed is put
// back when it ends: a failing step (or one that throws) must not lose the polygon,
// which has left the waiting lists and taken its counters by then.
class Engagement
{
public:
    // Takes its snapshot before anything changes: the occupied length and the display indexes of
    // the polygon and of its cut-down partner, if it has one. The object must therefore be built
    // before engager is called, and defaire goes back to these values.
    Engagement(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer, CDbPolygoneTable* waiting,
               CDbPolygone* p, CDbPieceObject* piece)
        : Dessin(drawing), Tissu(fabric), Couche(layer), Attente(waiting), P(p), Piece(piece),
          Longueur(fabric->Get_Longueur_Occupee_Layer(layer)), Affichage(p->Index_Grandeur_Display),
          Suite(p->Poly_Cut_Down), AffichageSuite(Suite != nullptr ? Suite->Index_Grandeur_Display : short(0))
    {
    }
    Engagement(Engagement const&) = delete;
    Engagement& operator=(Engagement const&) = delete;
    ~Engagement()
    {
        if (!Fait) {
            // An exception that left a destructor would end the program, and this one may already
            // be running because of another exception, so a failure of the undo is swallowed.
            try {
                defaire();
            } catch (...) {
            }
        }
    }

    // The polygon off the waiting lists into a new group of the layer; *group is that
    // group once it is in the layer.
    void engager(bool placement, CDbGrPolysObject** group, short* err)
    {
        // The occupied length can grow but not shrink: with 120 occupied, a polygon ending at 95
        // leaves 120, one ending at 130 makes it 130.
        Tissu->Set_Longueur_Occupee_Layer(Couche, std::max(Longueur, P->Rect_Englobant.Droite));
        Piece->Decrementer_Qte_Dans_La_Table_Data(P, Couche);
        // Raised only after the counters were taken, so defaire does not give back a quantity that
        // was not removed.
        Compte = true;
        Dessin->Modifier_Poly_Dans_La_Table_Affichage(Couche, P, Tissu, err);
        if (*err != 0)
            return;
        // The rank has to be read before the removal, after which the polygon can no longer be
        // found in the list. It is stored in the member only once the removal succeeded; defaire
        // takes a rank of 0 or more as proof that the polygon is out and would otherwise insert it
        // twice.
        int const rang = Attente->indexOf(P);
        Attente->Retirer_Poly_De_Liste_De_Polys(P, err);
        if (*err != 0)
            return;
        RangAttente = rang;
        // Same order as for the waiting list: rank first, removal next, member last. The rank
        // stays -1 when there is no per-size list, and defaire then leaves that list alone.
        CDbPolygoneTable* const parTaille = listeParTaille();
        int const rangTaille = parTaille != nullptr ? parTaille->indexOf(P) : -1;
        Tissu->Retirer_Poly_De_Liste_De_Polys_Piece_Grandeur(P, err);
        if (*err != 0)
            return;
        RangTaille = rangTaille;

        Groupe = new CDbGrPolysObject();
        // On a folded fabric the cut-down step comes before the polygon enters the group and
        // receives both the new group and the waiting list. It may join another polygon to this
        // one, which is why defaire compares the partner with the one noted at the start.
        if (Tissu->Mode_Pli != 0) {
            Faire_Le_Cut_Down_Poly_Dans_Tissu_Fold(Dessin, Tissu, Couche, Attente, P, Groupe, Piece, err);
            if (*err != 0)
                return;
        }
        Groupe->Inserer_Polygone_Dans_Groupe(P, err);
        if (*err != 0)
            return;
        short sorte = 0;
        short index = 0;
        Piece->Get_Index_Block_Et_Relation_Piece(err, &sorte, &index);
        if (*err != 0)
            return;
        // The group is tied to a block only for relation kind 1 with an index above 0; for other
        // values it keeps the state it was created with.
        if (sorte == 1 && index > 0)
            Groupe->Set_Index_Et_Relation_Type_Blocking(1, 3, index);
        DbGroupeUtility::Inserer_GrPolys_Dans_Un_Layer_Du_Tissu(Tissu, Couche, Groupe, err);
        if (*err != 0)
            return;
        // The point of no return: the layer holds the group now, and undoing would take apart
        // something the layer refers to. It is set before the cursor, selection and area steps, so
        // an exception in one of them leaves the polygon placed.
        Fait = true;
        // Layer numbers count from 1 and positions in Layers from 0, so layer 1 is at(0).
        if (placement)
            Tissu->Layers->at(Couche - 1)->Curseur = Groupe;
        Groupe->Set_Selection(true);
        Groupe->Calcul_Rect_Englobant_Groupe();
        Tissu->Recalculer_Aire_GrPolys_Place(Couche, Groupe);
        *group = Groupe;
    }

private:
    // The per-size list the polygon waits in, chosen by its side: Polys_Droite when Cote is set,
    // else Polys_Gauche. The list may be null, which both users check.
    CDbPolygoneTable* listeParTaille() const
    {
        CDbPieceGrandeurObject* const taille = Piece->Get_Piece_Grandeur(P->Index_Grandeur);
        return P->Cote ? taille->Polys_Droite : taille->Polys_Gauche;
    }

    // Undoes engager in roughly the reverse order, step by step, using the members as a record of
    // how far it got: a null group, a rank of -1 or a Compte of false means that the step was not
    // reached. It can therefore run after a failure at any point before Fait is set.
    void defaire()
    {
        if (Groupe != nullptr) {
            // Never in the layer: it owns nothing but the polygon, which stays.
            if (Groupe->Premier_Poly == P) {
                Groupe->Premier_Poly = P->Poly_Suivant;
                P->Poly_Suivant = nullptr;
            }
            Detruire_GrPolys_Handle_Sans_Detruire_Poly(&Groupe);
        }
        if (RangTaille >= 0) {
            CDbPolygoneTable* const parTaille = listeParTaille();
            if (parTaille != nullptr)
                parTaille->insert(std::min<qsizetype>(RangTaille, parTaille->size()), P);
        }
        // The polygon goes back to its old rank, so the order of the list is kept. The rank is
        // capped by the current size because the fold step may have altered the list meanwhile:
        // rank 7 in a list now holding 5 becomes 5, the end.
        if (RangAttente >= 0)
            Attente->insert(std::min<qsizetype>(RangAttente, Attente->size()), P);
        if (Compte) {
            // A copy the fold joined to it meanwhile waits with it: its counters come
            // back with the polygon's.
            NewAutoPlacement::Ajuste_Compteur_Qte_Dans_La_Table_Data(P, Piece, Couche, 1, false);
        }
        P->Index_Grandeur_Display = Affichage;
        // The saved index belongs to the partner known at the start. A partner joined during the
        // fold has no saved value, so its index is not overwritten with this one.
        if (Suite != nullptr && P->Poly_Cut_Down == Suite)
            Suite->Index_Grandeur_Display = AffichageSuite;
        Tissu->Set_Longueur_Occupee_Layer(Couche, Longueur);
    }

    CDbMarkerDrawing* Dessin;
    CDbTissusObject* Tissu;
    short Couche;
    CDbPolygoneTable* Attente;
    CDbPolygone* P;
    CDbPieceObject* Piece;
    double Longueur;
    short Affichage;
    // Must stay declared ahead of AffichageSuite: members are initialised in declaration order and
    // that initialiser reads this one.
    CDbPolygone* Suite;
    short AffichageSuite;
    CDbGrPolysObject* Groupe = nullptr;
    // Old positions in the waiting list and in the per-size list; -1 as long as the polygon has
    // not been taken out of the list concerned.
    int RangAttente = -1;
    int RangTaille = -1;
    bool Compte = false;
    bool Fait = false;
};

} // namespace

// Both values come back as 0. Bouchage writes them into the shared settings, where the building of
// the waiting list reads them and the end of the fill tests them to decide whether spacing has to
// be taken off.
void Retourne_Param_Contour_Travail(double* spacing, double* step)
{
    KIV_ASSERT(spacing != nullptr && step != nullptr);
    *spacing = 0.0;
    *step = 0.0;
}

// Sets the result from the cancellation value and destroys the lists it is given. Either list
// argument may be null; the callers here pass no grid, since that one stays with the frame and is
// still in use there.
void Sortie_De_Cancellation(CDbVecteursObjectTable** grid, CDbVecteursObjectTable** hole, short* result)
{
    KIV_ASSERT(result != nullptr);
    *result = resultatAnnulation();
    for (CDbVecteursObjectTable** l : {grid, hole}) {
        if (l != nullptr)
            Detruire_Liste_De_Vecteurs(l);
    }
}

// Tries the pieces of the current fabric in their order, and for each the sizes from the highest
// down, until one is placed. A cheap cross test and a contour test on the piece come first, then
// an exhaustive search for each size. *pieceIndex and *sizeIndex keep the last size that passed
// the area and extent checks, from which a later call can resume. On success level 0 of *placed is
// the polygon's own list, so the contour must not be destroyed together with it.
void Remplir_Un_Trou(CDbMarkerDrawing* drawing, short layer, bool placement, CDbPolygoneTable* waiting,
                     CDbVecteursObjectTable** hole, Rect_Reel R, t_Point2D const& reference,
                     CDbContourObjectsTable& obstacles, bool restart, short resumePiece, short resumeSize,
                     short* pieceIndex, short* sizeIndex, bool* success, CDbContourObject** placed,
                     CDbGrPolysObject** group, short* result, short* err)
{
    KIV_ASSERT(hole != nullptr);
    // The hole is this call's whatever happens next.
    ListePropre trou(*hole);
    *hole = nullptr;
    KIV_ASSERT(drawing != nullptr && waiting != nullptr && trou != nullptr);
    KIV_ASSERT(pieceIndex != nullptr && sizeIndex != nullptr && success != nullptr && placed != nullptr);
    KIV_ASSERT(group != nullptr && result != nullptr && err != nullptr);
    CDbTissusObject* const tissu = drawing->Avoir_Tissu_Courant();
    KIV_ASSERT(tissu != nullptr);
    *err = 0;
    *success = false;
    *placed = nullptr;
    *group = nullptr;
    // These four outlive a single test on purpose: the tests write the orientation, the fine angle
    // and where the cross was laid, and the exhaustive search of each size reads them.
    short position = 0;
    double angle = 0.0;
    bool suivre = false;
    Rect_Reel precedent;

    double const A = Aire_Liste_Vect(trou.get());
    double const longueurTrou = R.Droite - R.Gauche;
    double const hauteurTrou = R.Haut - R.Bas;
    short const filtre = reglagesTrous()->getFiltrePiecesTrous();

    // The leading pieces under the filter are passed over unless one of them could go in. With a
    // filter of 5, a third piece that fits gives 2 and the search starts at the third; when none
    // fits it stays 5 and starts at the sixth. It also stays 5 when the hole rises above the layer
    // width or the reference point lies outside the hole.
    short sautes = filtre;
    if (R.Haut <= tissu->Get_Largeur_Layer_Tissu(layer) && Est_Dans_Liste_Vect(reference, trou.get())) {
        short rang = 0;
        bool trouve = false;
        for (CDbPieceObject* piece = tissu->Premiere_Piece; piece != nullptr && rang < filtre && !trouve;
             piece = piece->Get_Piece_Suivante()) {
            ++rang;
            CDbLayerGrandeursObjectTable* const repartition = repartitionDe(drawing, piece);
            if (repartition == nullptr) {
                *err = kErreurPasDeListeDeGrandeurs;
                break;
            }
            for (short s = 1; s <= piece->Get_Nombre_De_Grandeurs_Piece() && !trouve; ++s) {
                if (!tailleAPlacer(repartition, tissu, layer, piece, s))
                    continue;
                CDbPieceGrandeurObject const* taille = piece->Get_Piece_Grandeur(s);
                Rect_Reel const& r = taille->Rect_Englobant;
                double const l = r.Droite - r.Gauche;
                double const h = r.Haut - r.Bas;
                // Compares area and extents only, as a quick estimate. In a hole 30 long and 10
                // high, a size 8 long and 25 high fails as it lies, since 10 is less than 25, but
                // passes by a quarter turn, since 30 covers 25 and 10 covers 8, provided the piece
                // may turn by 90 degrees.
                trouve = A >= taille->Aire
                    && ((longueurTrou >= l && hauteurTrou >= h)
                        || (piece->Get_Auto_Piece_Rot_90() && A >= taille->Aire && longueurTrou >= h
                            && hauteurTrou >= l));
            }
            if (trouve)
                sautes = static_cast<short>(rang - 1);
        }
    }
    // 0 stands for no resume point: j counts from 1, so it is neither below nor equal to it and no
    // piece is cut short.
    short const depart = restart ? short(0) : resumePiece;

    ContourPropre plafond;
    ContourPropre plancher;
    short j = 0;
    for (CDbPieceObject* piece = tissu->Premiere_Piece; piece != nullptr && valeurAnnulation() == 0 && !*success;
         piece = piece->Get_Piece_Suivante()) {
        ++j;
        if (j <= sautes || j < depart)
            continue;
        CDbLayerGrandeursObjectTable* const repartition = repartitionDe(drawing, piece);
        if (repartition == nullptr) {
            *err = kErreurPasDeListeDeGrandeurs;
            return;
        }
        // The resume piece starts again at the size noted last, that size included; later pieces
        // start at their highest. Resuming at piece 3, size 2 passes over pieces 1 and 2, tries
        // sizes 2 and 1 of piece 3, then piece 4 in full.
        short const S = !restart && j == depart ? resumeSize : piece->Get_Nombre_De_Grandeurs_Piece();

        CDbPolygone* const premier = Le_Poly_Piece_Grandeur_Droite_Sinon_Gauche(piece, S);
        CDbVecteursObjectTable const* const courante
            = premier != nullptr ? premier->Get_Liste_Dernier_Contour() : nullptr;
        // The cross is meant to save the cost of a full contour. With fewer than 15 points, or
        // with no polygon to count them on, the contour test is used directly.
        bool const sansCroix = courante == nullptr || courante->Get_Nb_Points() < kPointsMinCroix;
        bool croixReussie = false;
        bool elimine = false;
        if (!sansCroix) {
            Test_Avant_De_Remplir_Un_Trou(drawing, layer, placement, true, &suivre, &precedent, trou.get(), R,
                                          obstacles, piece, &position, &angle, &croixReussie, &elimine, result, err);
            if (*err != 0)
                return;
        }
        // Only a cross that was really tried and did not fit rules the piece out here. An
        // eliminated one says nothing about the fit, so the contour test still decides.
        if (!(sansCroix || croixReussie || elimine))
            continue;
        bool contourReussi = false;
        bool elimineContour = false;
        // This second test overwrites position and angle, and its values are the ones the sizes
        // below are tried with. It also reads suivre and precedent, so it has to follow the cross
        // test.
        Test_Avant_De_Remplir_Un_Trou(drawing, layer, placement, false, &suivre, &precedent, trou.get(), R, obstacles,
                                      piece, &position, &angle, &contourReussi, &elimineContour, result, err);
        if (*err != 0)
            return;
        if (!contourReussi)
            continue;
        *result = 1;

        // Three switches must agree: fine rotation when filling holes, fine rotation in general,
        // and the piece's own permission.
        bool const fine = reglagesTrous()->getRotFineFillHoleOn() && reglagesTrous()->getRotFineOn()
            && piece->Get_KIV_Piece_Rot_Fine_On();
        for (short I = S; I >= 1 && valeurAnnulation() == 0 && !*success; --I) {
            if (!tailleAPlacer(repartition, tissu, layer, piece, I))
                continue;
            *result = 2;
            CDbPolygone* const P = Le_Poly_Piece_Grandeur_Droite_Sinon_Gauche(piece, I);
            if (P == nullptr)
                continue;
            Rect_Reel const& rp = P->Rect_Englobant;
            double const longueurP = rp.Droite - rp.Gauche;
            double const hauteurP = rp.Haut - rp.Bas;
            // The extents may fit as they lie or swapped. This is a coarse filter made before the
            // polygon is moved or copied; whether the orientation found is really admitted for
            // this size is decided by Teste_Admis_Selon_Contraintes further down.
            bool const tient = (longueurTrou >= longueurP && hauteurTrou >= hauteurP)
                || (longueurTrou >= hauteurP && longueurP <= hauteurTrou);
            if (std::fabs(A) < P->Aire || !tient)
                continue;
            *pieceIndex = j;
            *sizeIndex = I;
            // The polygon stays where it was brought when it does not fit.
            P->Translate_Poly(reference - centreContour(P));
            ContourPropre W = contourDeTravail(P);
            // The hole is split into ceiling and floor once, when the first size gets this far,
            // and the halves serve the later sizes and pieces. Holes that no size reaches are not
            // split at all.
            if (plafond == nullptr) {
                CDbContourObject* haut = nullptr;
                CDbContourObject* bas = nullptr;
                Diviser_Contour_Trou(trou.get(), &haut, &bas, err);
                plafond.reset(haut);
                plancher.reset(bas);
                if (*err != 0)
                    return;
            }
            // The loop conditions see a cancellation only between two sizes. This check catches
            // one raised during the copy and the split, before the long search starts.
            if (valeurAnnulation() != 0) {
                *result = resultatAnnulation();
                return;
            }
            bool admis = false;
            // The orientation was found with the polygon of one size of the piece. This size has
            // other extents, so the code is checked again against them.
            Teste_Admis_Selon_Contraintes(piece, longueurTrou, longueurP, hauteurTrou, hauteurP, position, &admis);
            if (!admis)
                continue;
            CDbContourObject* brut = nullptr;
            Dupliquer_Contour(W.get(), &brut);
            ContourPropre sauve(brut);
            Operer_Contour_Selon_Position_Requise(W.get(), position, false);
            bool const tourne = fine && !Egal_Zero(angle, kZero);
            // Turned after the orientation code was applied. The polygon later goes through the
            // same two steps in the same order; a mirror and a rotation do not commute, so
            // swapping them on one side would give a different shape.
            if (tourne)
                W->Rot_Fine_Contour_Autour(angle, centreContour(W.get()));
            bool reussi = false;
            Recherche_Exhaustive_Dans_Trou(drawing, layer, placement, suivre, precedent, W.get(), trou.get(), R,
                                           plafond.get(), plancher.get(), &reussi, err);
            if (*err != 0)
                return;
            if (!reussi) {
                Remettre_Contour_Etat_Initial(*sauve, W.get());
                continue;
            }
            // The search moved the working contour, not the polygon. The polygon now repeats the
            // orientation and the fine rotation about its own centre, which leaves only a shift
            // between the two.
            orienterPoly(P, position);
            if (tourne)
                tournerFinement(P, angle);

            // The remaining shift is the difference of the centres: contour centre (52, 31) and
            // polygon centre (40, 30) move the polygon by (12, 1).
            P->Translate_Poly(centreContour(W.get()) - centreContour(P));
            // Done after the last move, because it works from the final points and rectangle.
            CDbTextObject::Calcul_Centre_Texte(&P->Centre, P->Get_Liste_Dernier_Contour(), P->Rect_Englobant);
            // From here W is a view on the polygon's current list.
            W->Remplace_Contour(0, nullptr);
            // Assigned directly, after the contour's own copy was dropped, because the contour
            // borrows this list and does not take it over.
            W->Liste_Vect_Contour[0] = P->Get_Liste_Dernier_Contour();
            W->Rect_Englobant = P->Rect_Englobant;
            W->Rect_Inter = P->Rect_Inter;
            W->Centre = P->Centre;
            // Taken out of its owning pointer, whose destruction would also reach the borrowed
            // list. Until it is handed to the caller, a failure has to go through libererPartage.
            CDbContourObject* const vue = W.release();
            // Lives until the end of this pass, beyond the error test, so that its destructor
            // returns the polygon to the waiting lists on both the error return and the rethrow.
            Engagement engagement(drawing, tissu, layer, waiting, P, piece);
            try {
                engagement.engager(placement, group, err);
            } catch (...) {
                libererPartage(vue);
                throw;
            }
            if (*err != 0) {
                libererPartage(vue);
                return;
            }
            *placed = vue;
            *result = kResultatPlace;
            *success = true;
        }
    }
}

// Takes the last contour level, the one with the spacing, off the polygons of the groups, and
// shifts what remains by half the gap. It stops at the first error: groups already handled keep
// their new state and the following ones are untouched.
void Remplacer_GrPolys_Spacing_par_GrPolys_Original_Trous(CDbTissusObject* fabric, short layer,
                                                          QVector<CDbGrPolysObject*> const& groups, short* err)
{
    KIV_ASSERT(fabric != nullptr && err != nullptr);
    *err = 0;
    double const demiX = 0.5 * fabric->Get_Gap_En_X_Dans_Tissu();
    double const demiY = 0.5 * fabric->Get_Gap_En_Y_Dans_Tissu();
    // The sign depends on Gap_Sur_Bord. With gaps of 0.5 in X and 0.25 in Y the shift is (0.25,
    // 0.125) when it is set and (-0.25, -0.125) when it is not.
    t_Point2D const decalage = fabric->Gap_Sur_Bord ? t_Point2D(demiX, demiY) : t_Point2D(-demiX, -demiY);
    auto retirer = [&](CDbPolygone* p) {
        // The centre is noted before the level goes, because recomputing the rectangle from the
        // level beneath may move it. Subtracting the new centre cancels that move: a polygon
        // centred at (10, 10) ends at (10, 10) plus the shift.
        t_Point2D const avant = centreContour(p);
        p->Eliminer_Dernier_Contour();
        p->Calc_Rect_Englobant_Selon_Dernier_Contour(true);
        p->Translate_Poly(avant - centreContour(p) + decalage);
    };
    for (CDbGrPolysObject* g : groups) {
        KIV_ASSERT(g != nullptr);
        for (CDbPolygone* p = g->Premier_Poly; p != nullptr; p = p->Poly_Suivant) {
            retirer(p);
            if (p->Poly_Cut_Down == nullptr)
                continue;
            // The joined polygon is not in this group's chain walk as such, so it is handled here,
            // and only when neither the piece nor the size test claims it as a cut-down of its
            // own.
            bool const charte = fabric->Poly_De_Piece_CutDown_Charte(p, err);
            if (*err != 0)
                return;
            bool const deTaille = fabric->Poly_De_Grandeur_CutDown(p, err);
            if (*err != 0)
                return;
            if (!charte && !deTaille)
                retirer(p->Poly_Cut_Down);
        }
        // Only after the polygons of the group have been moved, since the rectangle and the area
        // are taken from them.
        g->Calcul_Rect_Englobant_Groupe();
        fabric->Recalculer_Aire_GrPolys_Place(layer, g);
    }
}

namespace {

// The semi-assisted fill of one rectangle: the waiting list and the per-size lists
// are this object's from the moment they exist, and go however the fill ends.
class Bouchage
{
public:
    // The frame is held by reference and the result, error and group pointers are the caller's;
    // they must outlive this object, whose destructor may still use the frame's fabric.
    Bouchage(CDbMarkerDrawing* drawing, short section, short layer, Cadre_Trous& cadre,
             CDbContourObjectsTable* placed, CDbGrPolysObject** group, short* result, short* err)
        : Dessin(drawing), Section(section), Couche(layer), Cadre(cadre), Tissu(cadre.Tissu()), Places(placed),
          Groupe(group), Resultat(result), Erreur(err)
    {
    }
    Bouchage(Bouchage const&) = delete;
    Bouchage& operator=(Bouchage const&) = delete;
    ~Bouchage()
    {
        // Only an exception leaves the fill without its end; its own errors go unsaid.
        if (!Termine) {
            short code = 0;
            try {
                terminer(&code);
            } catch (...) {
            }
        }
    }

    // Runs the fill in an order that matters: the per-size lists must exist and the settings be
    // written before the waiting list is built, and the pieces need their rectangles and
    // symmetries before a hole is tried. It may return early with an error; the caller then still
    // calls terminer.
    void remplir()
    {
        Tissu->Allocation_Listes_De_Polys_Pieces_Grandeurs();
        // Tells terminer that the per-size lists exist, so that they are released once and not
        // when the allocation itself threw.
        Alloue = true;
        double espacement = 0.0;
        double pas = 0.0;
        Retourne_Param_Contour_Travail(&espacement, &pas);
        reglagesTrous()->setStepDigitalCourbe(pas);
        reglagesTrous()->setEspaceNoOverlap(espacement);
        SemiAutomatic::Construire_Liste_De_Polys_A_Placer(Dessin, Section, Tissu, Couche,
                                                          reglagesTrous()->getEspaceNoOverlap(),
                                                          reglagesTrous()->getStepDigitalCourbe(), Erreur, &Attente);
        if (*Erreur != 0)
            return;
        preparerPieces();
        if (*Erreur != 0)
            return;
        *Resultat = kResultatParcouru;
        // Cleared together with PolysPlaces: entry i of one belongs to entry i of the other, and
        // terminer pairs them by position.
        Places->clearContents();
        PolysPlaces.clear();
        balayer();
    }

    // The spacing levels off the groups placed, the per-size lists and the polygons left
    // waiting freed: on every way out. The first code is kept.
    void terminer(short* err)
    {
        // Set before the work, so that an exception in here does not make the destructor start the
        // same release a second time.
        Termine = true;
        double const seuil = kZero;
        // The spacing comes off when half the largest gap, the digitising step or the no-overlap
        // spacing differs from zero. With all three at zero there is none to take off, and the
        // groups stay as they are.
        if (!Egal_Zero(Tissu->Get_Gap_Max_Dans_Tissu() * 0.5, seuil)
            || !Egal_Zero(reglagesTrous()->getStepDigitalCourbe(), seuil)
            || !Egal_Zero(reglagesTrous()->getEspaceNoOverlap(), seuil)) {
            // Kept in a local so that a failure here does not stop the releases that follow;
            // garderPremiere passes it on only when no earlier code is set.
            short code = 0;
            Remplacer_GrPolys_Spacing_par_GrPolys_Original_Trous(Tissu, Couche, GroupesPlaces, &code);
            garderPremiere(err, code);
        }
        // The placed contours follow their polygons' current lists, which the step
        // above may have just freed.
        for (int i = 0; i < PolysPlaces.size(); ++i) {
            CDbContourObject* c = (*Places)[static_cast<short>(i)];
            CDbPolygone* const p = PolysPlaces[i];
            c->Liste_Vect_Contour[0] = p->Get_Liste_Dernier_Contour();
            c->Rect_Englobant = p->Rect_Englobant;
            c->Rect_Inter = p->Rect_Inter;
            c->Centre = p->Centre;
        }
        if (Alloue) {
            Tissu->Desallocation_Listes_De_Polys_Pieces_Grandeurs();
            Alloue = false;
        }
        // Null when the list was not built. Bundles are released while the list still holds its
        // polygons, which are destroyed right after.
        if (Attente != nullptr) {
            short code = 0;
            Attente->Liberer_Bundles_Polys_Non_Descendus(Tissu, Couche, &code);
            garderPremiere(err, code);
            CDbPolygoneTable::Detruire_Liste_De_Polygones(&Attente);
        }
        // The search keeps a piece inside the traced hole, which is the path of a square
        // walking the free space and not the neighbours' own outlines: a piece laid in
        // it may cross one. What the fill placed is checked as any placed group, once
        // the spacing levels came off and the groups lie where they stay.
        if (!GroupesPlaces.isEmpty())
            Reverifier_Groupes_Changes(Dessin, Tissu, Couche, GroupesPlaces);
    }

private:
    // The size rectangles and symmetries of the pieces, and their automatic transformations.
    void preparerPieces()
    {
        // A step of 45 is handed on as 90; other values pass unchanged.
        short const rotation = reglagesTrous()->getGLMKRotationDegre() == kPasRotation45
            ? kPasRotation90
            : reglagesTrous()->getGLMKRotationDegre();
        short const nombre = Tissu->Compte_Nb_De_Pieces_Du_Tissus();
        short k = 0;
        for (CDbPieceObject* piece = Tissu->Premiere_Piece; piece != nullptr && k < nombre;
             piece = piece->Get_Piece_Suivante(), ++k) {
            CDbLayerGrandeursObjectTable* const repartition = repartitionDe(Dessin, piece);
            if (repartition == nullptr) {
                *Erreur = kErreurPasDeListeDeGrandeurs;
                return;
            }
            // Walks the sizes from the highest down and stops after the first that has a count
            // left and is not a cut-down size. So one size per piece gets its rectangle here, and
            // the piece's symmetries are judged on that size alone.
            for (short s = repartition->Get_Nb_Grandeurs_Style(); s >= 1; --s) {
                CDbPieceGrandeurObject* const taille = piece->Get_Piece_Grandeur(s);
                if (taille->Est_Une_Grandeur_CD()
                    || (piece->Get_Qte_Piece_Grandeur_Layer(s, true, Couche) <= 0
                        && piece->Get_Qte_Piece_Grandeur_Layer(s, false, Couche) <= 0))
                    continue;
                CDbVecteursObjectTable* contour = nullptr;
                bool calcule = false;
                Dessin->Get_Liste_Contour_Piece_Grandeur(piece, s, Erreur, &contour, &calcule);
                if (*Erreur != 0)
                    return;
                if (contour != nullptr) {
                    CDbMarkPointObject centre;
                    Calcul_Rect_Englobant(&taille->Rect_Englobant, &centre, false, contour);
                    // Symmetry is tested about the centre computed just before, so the two steps
                    // cannot be swapped.
                    piece->Set_Est_Symetrique_X(contour->Est_Symetrique_liste_vect(centre, false));
                    piece->Set_Est_Symetrique_Y(contour->Est_Symetrique_liste_vect(centre, true));
                    // The flag says whether the list was built for this call. If so it is freed
                    // here; otherwise it is held elsewhere and must be left alone.
                    if (calcule)
                        Detruire_Liste_De_Vecteurs(&contour);
                }
                break;
            }
        }
        Tissu->Info_Piece_Auto(reglagesTrous()->getGLMKRotationOn(), reglagesTrous()->getSymOnX(), reglagesTrous()->getSymOnY(),
                               rotation);
    }

    CDbVecteursObjectTable* grille() const { return Cadre.Grille(); }
    short nbPoints() const { return grille() != nullptr ? grille()->Get_Nb_Points() : short(0); }
    bool restePieces() { return Dessin->Reste_Des_Pieces_A_Placer(Tissu, Couche); }

    // The cheap mark is read first and the obstacles are searched only for a candidate. The answer
    // can change during the fill, because placed contours join the obstacles and treated
    // rectangles lose their marks.
    bool pointLibre(CDbMarkPointObject const& p)
    {
        return p.Caracteristique == kPointCandidat && Voisinage_Point_Libre(p, kCarreLibre, Cadre.Obstacles());
    }

    // Where no hole can be traced, the grid around the point is given up.
    void abandonnerAutour(CDbMarkPointObject const& p)
    {
        // With grid steps of 4 and 6 the rectangle reaches 10 to the left and right and 15 above
        // and below the point. Its bounds are given as left, top, right, bottom, with Y growing
        // upwards.
        double const dx = kPasDesactives * Cadre.Pas().x;
        double const dy = kPasDesactives * Cadre.Pas().y;
        Desactiver_Points_Trouves_Dans_Rectangle(grille(), Rect_Reel(p.x - dx, p.y + dy, p.x + dx, p.y - dy));
    }

    // Arreter means that the reason is already recorded, as an error code or as a cancellation
    // result, so callers simply return. Continuer does not say that a hole was treated; that is
    // told apart by the traite flag.
    enum class Etape { Continuer, Arreter };

    // Traces at grid point i (0-based); *traite whether a hole was treated.
    Etape tracer(int i, bool principal, Rect_Reel* rectTrou, bool* traite)
    {
        *traite = false;
        CDbMarkPointObject& p = (*grille())[static_cast<short>(i)];
        bool echec = true;
        CDbVecteursObjectTable* brut = nullptr;
        Tracer_Trou_Au_Point(Cadre, &p, 0.0, &echec, &brut, Erreur);
        ListePropre trou(brut);
        if (*Erreur != 0)
            return Etape::Arreter;
        // A cancellation of 1 ends the main sweep right after the trace. Other values, and
        // cancellations during a retrace, are caught in traiterTrou before a fill begins.
        if (principal && valeurAnnulation() == 1) {
            CDbVecteursObjectTable* h = trou.release();
            Sortie_De_Cancellation(nullptr, &h, Resultat);
            return Etape::Arreter;
        }
        if (echec) {
            if (trou == nullptr)
                abandonnerAutour(p);
            return Etape::Continuer;
        }
        *traite = true;
        return traiterTrou(std::move(trou), principal, rectTrou);
    }

    // Takes over the traced hole, fills it unless it encloses an obstacle, then switches off grid
    // points so that the same ground is not traced again. *rectTrou is set in either case, because
    // the caller uses it to bound the retrace.
    Etape traiterTrou(ListePropre H, bool principal, Rect_Reel* rectTrou)
    {
        Rect_Reel B;
        CDbMarkPointObject centre;
        Calcul_Rect_Englobant(&B, &centre, false, H.get());
        *rectTrou = B;
        CDbContourObjectsTable& obstacles = Cadre.Obstacles();
        bool entoure = false;
        // A hole that runs around a placed piece is not filled. The centre test comes first and
        // spares the fuller detection for obstacles that lie elsewhere.
        for (short k = 0; k < obstacles.Get_Nb_Contours() && !entoure; ++k) {
            CDbContourObject* o = obstacles[k];
            entoure = o != nullptr && Est_Dans_Liste_Vect(centreContour(o), H.get())
                && Piece_Detectee_Dans_Trou(o->Liste_Vect_Contour[0], H.get());
        }
        RectPrecedent = RectCourant;
        RectCourant = B;
        Rect_Reel desactiver = B;
        if (!entoure) {
            if (valeurAnnulation() != 0) {
                CDbVecteursObjectTable* h = H.release();
                Sortie_De_Cancellation(nullptr, &h, Resultat);
                return Etape::Arreter;
            }
            *Groupe = nullptr;
            // The main sweep starts over at the first piece. A retrace does so only when its
            // hole's rectangle does not meet the previous one; otherwise it resumes at the last
            // piece and size tried, since the hole is taken as what remains of the one before.
            bool const recommencer = principal || !Intersection_Deux_Rect_Trou(&RectPrecedent, &RectCourant);
            // Handed over as a raw pointer because Remplir_Un_Trou takes the hole and clears the
            // variable, whether it succeeds or not.
            CDbVecteursObjectTable* h = H.release();
            CDbContourObject* C = nullptr;
            CDbGrPolysObject* g = nullptr;
            // The resume values go in by copy and come back through the pointers to the same
            // fields, so writing the new ones does not disturb the ones in use.
            Remplir_Un_Trou(Dessin, Couche, true, Attente, &h, B, t_Point2D(centre.x, centre.y), obstacles,
                            recommencer, ReprisePiece, RepriseTaille, &ReprisePiece, &RepriseTaille, &DernierSucces,
                            &C, &g, Resultat, Erreur);
            *Groupe = g;
            if (*Erreur != 0)
                return Etape::Arreter;
            if (DernierSucces && C != nullptr) {
                // The contour goes into both tables: Places hands it to the caller, while the
                // obstacles keep later points and pieces off it. The three lists of placed items
                // must grow together, since terminer walks them in step.
                Places->Mettre_Contour_dans_Liste(C);
                PolysPlaces.append(g->Premier_Poly);
                GroupesPlaces.append(g);
                obstacles.Inserer_Contour_Liste(C);
                // After a success only the rectangle of the placed piece is switched off, so the
                // points of the hole around it remain candidates for the retrace. After a failure
                // the rectangle of the whole hole goes.
                desactiver = C->Rect_Englobant;
            }
            // Left set by a main sweep that attempted a fill; balayer reads it together with
            // DernierSucces to choose whether to retrace.
            if (principal)
                Reparcours = true;
        }
        Desactiver_Points_Trouves_Dans_Rectangle(grille(), desactiver);
        return Etape::Continuer;
    }

    // The grid points of a filled hole's rectangle are traced again for the holes the
    // fill left, restarting after each.
    Etape reparcourir(Rect_Reel const& B)
    {
        short const n = nbPoints();
        int k = 1;
        bool pieces = true;
        while ((pieces = restePieces()) && k < n) {
            CDbMarkPointObject const& p = (*grille())[static_cast<short>(k - 1)];
            t_Point2D const q(p.x, p.y);
            // The rectangle test comes first because it costs less than searching the obstacles
            // around the point.
            if (!Point_Dans_Rectangle(&q, &B) || !pointLibre(p)) {
                ++k;
                continue;
            }
            bool traite = false;
            Rect_Reel rect;
            if (tracer(k - 1, false, &rect, &traite) == Etape::Arreter)
                return Etape::Arreter;
            // Back to the first point, because the fill changed the obstacles and the marks, and
            // points already passed may now start a different hole.
            if (traite)
                k = 1;
        }
        // pieces holds the last answer of the loop condition, so the flag drops when the retrace
        // ended because nothing was left to place.
        Reparcours = pieces && n >= 1;
        return Etape::Continuer;
    }

    void balayer()
    {
        if (nbPoints() < 1)
            return;
        int i = 1;
        while (restePieces()) {
            if (i > nbPoints())
                break;
            CDbMarkPointObject const& p = (*grille())[static_cast<short>(i - 1)];
            // The index moves on only when the point no longer counts as free. After its hole was
            // treated the point is thus tested again, and passed once its mark is gone or a placed
            // piece covers its square.
            if (!pointLibre(p)) {
                ++i;
                continue;
            }
            bool traite = false;
            Rect_Reel B;
            if (tracer(i - 1, true, &B, &traite) == Etape::Arreter)
                return;
            // A failed fill sets Reparcours and leaves DernierSucces false, so its hole is not
            // retraced; a successful one is, for the room left around the piece.
            if (traite && (DernierSucces || !Reparcours) && reparcourir(B) == Etape::Arreter)
                return;
        }
    }

    CDbMarkerDrawing* Dessin;
    short Section;
    short Couche;
    Cadre_Trous& Cadre;
    CDbTissusObject* Tissu;
    CDbContourObjectsTable* Places;
    CDbGrPolysObject** Groupe;
    short* Resultat;
    short* Erreur;
    // Built by remplir and owned here; terminer destroys it with the polygons still waiting in it.
    CDbPolygoneTable* Attente = nullptr;
    bool Alloue = false;
    bool Termine = false;
    QVector<CDbGrPolysObject*> GroupesPlaces;
    // Entry i is the polygon whose list contour i of Places borrows. It is kept so that terminer
    // can refresh the contour once the polygon's last level has been removed.
    QVector<CDbPolygone*> PolysPlaces;
    Rect_Reel RectCourant = Rect_Reel(0.0, 0.0, 0.0, 0.0);
    Rect_Reel RectPrecedent = Rect_Reel(0.0, 0.0, 0.0, 0.0);
    bool Reparcours = false;
    bool DernierSucces = true;
    // Piece and size where the last fill stopped, counted from 1; 0 means that no size has been
    // tried yet.
    short ReprisePiece = 0;
    short RepriseTaille = 0;
};

} // namespace

// *result is 1 when the rectangle yields no grid, 3 when a cancellation came before the fill, and
// otherwise what the fill left there. *group ends as the group of the last hole tried, so it can
// be null although earlier holes were filled; the placed table holds the whole yield.
void Boucher_Trous_Dans_Rectangle(CDbMarkerDrawing* drawing, short section, short layer, Rect_Reel rectangle,
                                  CDbGrPolysObject** group, short* result, CDbContourObjectsTable* placed, short* err)
{
    KIV_ASSERT(drawing != nullptr && group != nullptr && result != nullptr && placed != nullptr && err != nullptr);
    *err = 0;
    *group = nullptr;
    *result = kResultatRien;
    try {
        CDbMarkPointObject const pas = Frequence_Grille_Trous(drawing, layer);
        Cadre_Trous cadre(drawing, section, layer, rectangle, pas, err);
        if (*err != 0)
            return;
        placed->clearContents();
        if (cadre.Grille() == nullptr) {
            *result = kResultatSansGrille;
            return;
        }
        // A cancellation raised while the frame was built reads as 3 whatever its value, unlike
        // the later checks, which tell 2 from the rest.
        if (valeurAnnulation() != 0) {
            *result = kResultatArrete;
            return;
        }
        // Declared after the frame it refers to, so it is destroyed before it, also when an
        // exception unwinds both.
        Bouchage bouchage(drawing, section, layer, cadre, placed, group, result, err);
        bouchage.remplir();
        // Called even when remplir stopped on an error: the lists still have to be released and
        // groups already placed finished. The earlier code is kept.
        bouchage.terminer(err);
    } catch (...) {
        // The frame and the fill have ended by now: the groups placed before stay, with
        // their spacing off and checked, and the polygon being committed waits again.
        // The fill stops on a code, as on a failing step; the reason goes to the log.
        *group = nullptr;
        *err = kErreurIntrouvable;
        DefaultLogger(2) << QStringLiteral("Hole filling stopped: %1").arg(caughtExceptionText());
    }
}

void MA_Remplir_Semi_Assistee(CDbMarkerDrawing* drawing, short section, short layer, Rect_Reel* rectangle,
                              short* error, CDbGrPolysObject** group, short* result)
{
    KIV_ASSERT(rectangle != nullptr && error != nullptr && group != nullptr && result != nullptr);
    *error = 0;
    *group = nullptr;
    *result = kResultatRien;
    // With a filter of 0 Remplir_Un_Trou passes over no leading piece, so the full piece order is
    // tried.
    reglagesTrous()->setFiltrePiecesTrous(0);
    reglagesTrous()->setFiltrePiecesStrips(reglagesTrous()->getFiltrePiecesStripsGardee());
    // Cleared so that a cancellation left from an earlier command does not stop this one at its
    // first check.
    reglagesTrous()->setMaCancellation(0);
    // The contours go with the list; the polygons keep their point lists.
    struct Places
    {
        CDbContourObjectsTable table;
        ~Places() { table.clearContents(); }
    } places;
    Boucher_Trous_Dans_Rectangle(drawing, section, layer, *rectangle, group, result, &places.table, error);
}

// Lays the caller's contour in the largest hole of the rectangle. It works on that contour itself,
// not on a copy, and commits no polygon or group. *result stays 2 once the search has run, whether
// or not a place was found, so success shows only in the contour's position.
void Placer_Piece_Dans_Trou_Si_Existant(CDbMarkerDrawing* drawing, short section, short layer, Rect_Reel rectangle,
                                        CDbContourObject* contour, short* result, short* error)
{
    KIV_ASSERT(drawing != nullptr && contour != nullptr && result != nullptr && error != nullptr);
    *error = 0;
    reglagesTrous()->setMaCancellation(0);
    *result = kResultatRien;
    Rect_Reel const& rc = contour->Rect_Englobant;
    // The grid step follows the piece, in X and Y separately: half its extent, but not under 5. An
    // extent of 8 gives 5, one of 30 gives 15.
    auto pasSelon = [](double extent) { return extent <= kExtentPetit ? kPasMinimal : extent / 2.0; };
    CDbMarkPointObject const pas = vecteur(pasSelon(rc.Droite - rc.Gauche), pasSelon(rc.Haut - rc.Bas));
    Cadre_Trous cadre(drawing, section, layer, rectangle, pas, error);
    if (*error != 0)
        return;
    CDbVecteursObjectTable* const grille = cadre.Grille();
    if (grille == nullptr) {
        *result = kResultatSansGrille;
        return;
    }
    if (valeurAnnulation() != 0) {
        *result = kResultatArrete;
        return;
    }
    CDbTissusObject* const tissu = cadre.Tissu();
    double const gapMax = tissu->Get_Gap_Max_Dans_Tissu();
    // The largest gap is passed to the tracing only when it exceeds 0.00012 and is not laid on the
    // edge. A gap of 0.5 gives 0.5 with Gap_Sur_Bord unset and 0 with it set.
    double const portee = gapMax > kGapQuiCompte && !tissu->Gap_Sur_Bord ? gapMax : 0.0;
    CDbContourObjectsTable& obstacles = cadre.Obstacles();

    *result = kResultatParcouru;
    ListePropre meilleur;
    double aireMeilleure = 0.0;
    for (short i = 1; i <= grille->Get_Nb_Points(); ++i) {
        CDbMarkPointObject& p = (*grille)[static_cast<short>(i - 1)];
        if (p.Caracteristique != kPointCandidat || !Voisinage_Point_Libre(p, kCarreLibre, obstacles))
            continue;
        bool echec = true;
        CDbVecteursObjectTable* brut = nullptr;
        Tracer_Trou_Au_Point(cadre, &p, portee, &echec, &brut, error);
        ListePropre trou(brut);
        if (*error != 0)
            return;
        // The first point where no hole can be traced ends the search, nothing placed.
        if (echec && trou == nullptr)
            return;
        Rect_Reel B;
        CDbMarkPointObject centre;
        Calcul_Rect_Englobant(&B, &centre, false, trou.get());
        bool entoure = false;
        for (short k = 0; k < obstacles.Get_Nb_Contours() && !entoure; ++k) {
            CDbContourObject* o = obstacles[k];
            entoure = o != nullptr && Est_Dans_Liste_Vect(centreContour(o), trou.get())
                && Piece_Detectee_Dans_Trou(o->Liste_Vect_Contour[0], trou.get());
        }
        // A hole around a placed piece counts as area 0, so it cannot become the best one, yet its
        // points are still switched off below.
        double const aire = entoure ? 0.0 : Aire_Liste_Vect(trou.get());
        // Traced twice, one hole's area differs in its last digits: only a larger one
        // beyond the marker's tolerance takes the place of the first.
        if (aire > aireMeilleure && !Sont_Egaux(aire, aireMeilleure)) {
            // The list moves to the new best and the former best is freed. The rectangle was
            // computed beforehand, so the switching off that follows does not need the list.
            meilleur = std::move(trou);
            aireMeilleure = aire;
        }
        Desactiver_Points_Trouves_Dans_Rectangle(grille, B);
    }
    // Covers two cases: a cancellation gives 3 or -1 by its value, and a search that found no
    // usable hole gives -1, because the value is then 0.
    if (valeurAnnulation() != 0 || meilleur == nullptr) {
        *result = resultatAnnulation();
        return;
    }
    Rect_Reel B;
    CDbMarkPointObject centre;
    Calcul_Rect_Englobant(&B, &centre, false, meilleur.get());
    CDbContourObject* haut = nullptr;
    CDbContourObject* bas = nullptr;
    Diviser_Contour_Trou(meilleur.get(), &haut, &bas, error);
    // Both halves get an owner before the error is tested, so a split that failed part way still
    // has its pieces freed.
    ContourPropre plafond(haut);
    ContourPropre plancher(bas);
    if (*error != 0)
        return;
    bool reussi = false;
    // No cross test came before, so there is no previous rectangle to follow: the flag is false
    // and an empty rectangle is passed.
    Recherche_Exhaustive_Dans_Trou(drawing, layer, true, false, Rect_Reel(0.0, 0.0, 0.0, 0.0), contour, meilleur.get(),
                                   B, plafond.get(), plancher.get(), &reussi, error);
    if (*error == 0 && reussi)
        obstacles.Inserer_Contour_Liste(contour);
}

} // namespace KivSystem
