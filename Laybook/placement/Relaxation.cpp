/*
 * Clears overlaps between the polygons of a layout by pushing polygons up, or right, one slice at
 * a time. The layer function works on the spacing outlines: it cuts the list into slices, hands
 * straddling polygons back to the previous slice, sorts each slice, then builds one neighbour
 * record per polygon. The slice function walks those records, asks for a push vector for each
 * overlapping pair and applies it to everything beyond the polygon. Records and slice are matched
 * by index, so a slice must keep its order once its records exist. A non-zero error code from a
 * callee stops the work.
 */
#include "Laybook/placement/Relaxation.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/MarkerNumeric.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/geo/Rect_Util_Marker.h"
#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/objects/PolygoneTable.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "Laybook/placement/Compaction.h"
#include "Laybook/placement/Placement_p.h"
#include "Laybook/placement/Separation.h"
#include "Laybook/placement/Tranches.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace KivSystem {

namespace {

// Share of a polygon's width inside the previous slice beyond which it belongs there.
constexpr double kPartTranchePrecedente = 0.7;
// The step the settings promise: a smaller one would count for ever.
constexpr double kPasDegageMin = 0.1;
// Pushes for one polygon: a neighbour that cannot move (a piece on the fold cannot
// leave the fold line) would otherwise be pushed again and again.
constexpr long kPousseesMaxParPoly = 10000;

// Compares only the bottoms, or the left sides, and strictly: polygons level with each other are
// not beyond one another, so neither pushes the other.
bool auDela(CDbPolygone const* P, CDbPolygone const* Q, bool vertical)
{
    return vertical ? Q->Rect_Englobant.Bas > P->Rect_Englobant.Bas : Q->Rect_Englobant.Gauche > P->Rect_Englobant.Gauche;
}

// The records of a slice go with it, an exception included.
class Voisinages
{
public:
    Voisinages() = default;
    // A copy would hold the same pointers and delete each record a second time.
    Voisinages(Voisinages const&) = delete;
    Voisinages& operator=(Voisinages const&) = delete;
    ~Voisinages() { vider(); }
    void vider()
    {
        for (Voisin_Polygone_Data* r : Records)
            delete r;
        Records.clear();
    }
    QVector<Voisin_Polygone_Data*> Records;
};

// Lets a unique_ptr release the slices on every exit. The destroy function takes the address of a
// pointer, here that of the local parameter.
struct DetruireTranches
{
    void operator()(Liste_De_Tranches_Data* t) const { Detruire_Liste_De_Tranches(&t); }
};

} // namespace

// Both lists start empty and belong to the record, which frees them in its destructor.
Voisin_Polygone_Data::Voisin_Polygone_Data()
    : Dessus(Nouvelle_Liste_De_N_Polygones(0)), Droite(Nouvelle_Liste_De_N_Polygones(0))
{
}

Voisin_Polygone_Data::~Voisin_Polygone_Data()
{
    Detruire_Le_Handle_Liste_De_Polygones(&Dessus);
    Detruire_Le_Handle_Liste_De_Polygones(&Droite);
}

// Files watched under one side of watching at most, or nowhere if it is out of reach. A null list
// means the caller does not want that side.
void Calissifier_Poly_Regarde_Dans_Voisins_Du_Poly_Regardant(CDbPolygone* watching, CDbPolygone* watched,
                                                             CDbPolygoneTable* above, CDbPolygoneTable* right,
                                                             CDbPolygoneTable* below, CDbPolygoneTable* left,
                                                             short* err)
{
    KIV_ASSERT(watching != nullptr && watched != nullptr && err != nullptr);
    *err = 0;
    if (watched == watching)
        return;
    Rect_Reel r = watching->Rect_Englobant;
    // Stretching the right and top by 1 also catches neighbours that lie just short of touching
    // there.
    r.Droite += 1.0;
    r.Haut += 1.0;
    Rect_Reel const q = watched->Rect_Englobant;
    Rect_Reel const I = Intersection_Rectangle(&q, &r);
    if (I.Vide)
        return;
    CDbPolygoneTable* cible = nullptr;
    // r is at least 1 wide and high: the shares are finite.
    if ((I.Droite - I.Gauche) / (r.Droite - r.Gauche) > (I.Haut - I.Bas) / (r.Haut - r.Bas))
        cible = q.Haut > r.Haut ? above : below;
    else
        cible = q.Droite > r.Droite ? right : left;
    if (cible != nullptr)
        cible->Ajouter_Polygone_Liste_Polygones(watched);
}

// The depth of the overlap of the two bounding rectangles along the axis, 0 when they do not meet.
// The outlines may overlap less, hence the correction made by the next function.
double Distance_Max_A_Pousser_Pour_Degager(CDbPolygone* P, CDbPolygone* Q, bool vertical, short* err)
{
    KIV_ASSERT(P != nullptr && Q != nullptr && err != nullptr);
    *err = 0;
    Rect_Reel const I = Intersection_Rectangle(&P->Rect_Englobant, &Q->Rect_Englobant);
    if (I.Vide)
        return 0.0;
    return vertical ? I.Haut - I.Bas : I.Droite - I.Gauche;
}

// Computes the push for Q without leaving it moved. False means no push: out is then zero, or
// untouched when P and Q are the same polygon.
bool Pousser_Le_Poly_Inter_Va_Degager(CDbPolygone* P, double d, CDbPolygone* Q, CDbPolygoneTable*, bool vertical,
                                      short* err, CDbMarkPointObject* out)
{
    KIV_ASSERT(P != nullptr && Q != nullptr && err != nullptr && out != nullptr);
    *err = 0;
    if (P == Q)
        return false;
    *out = vecteur(0.0, 0.0);
    if (!auDela(P, Q, vertical))
        return false;
    CDbMarkPointObject const v = vecteur(vertical ? 0.0 : d, vertical ? d : 0.0);
    // Q goes out by the full d, is measured back towards P (3 is down, 1 is left), then returns to
    // its place. The sum is the net push: d = 5 with a measured -2 gives 3.
    Add_Vect_Poly_Si(Q, v);
    CDbMarkPointObject sep = vecteur(0.0, 0.0);
    Distance_Poly_A_Poly_Ortho_Plus(P, Q, vertical ? 3 : 1, &sep);
    Add_Vect_Poly_Si(Q, -t_Point2D(v));
    *out = vecteur(sep.x + v.x, sep.y + v.y);
    return true;
}

void Relaxation_Optimum_En_Y_Tranche_Polys(CDbPolygoneTable* slice, QVector<Voisin_Polygone_Data*> const& records,
                                           bool vertical, short* err)
{
    KIV_ASSERT(slice != nullptr && err != nullptr && records.size() == slice->size());
    *err = 0;
    // The floor keeps the count below advancing even if the setting is zero or negative.
    double const pas = std::max(kPasDegageMin, CDbMarkerShareGlobales::instance()->getMoveStepDegage());
    for (int i = 0; i < slice->size(); ++i) {
        CDbPolygone* const P = (*slice)[static_cast<short>(i)];
        CDbPolygoneTable* const N = vertical ? records[i]->Dessus : records[i]->Droite;
        CDbPolygone* H = nullptr;
        if (!Intersect_Poly_Avec_Liste_Polygones(P, N, err, &H)) {
            if (*err != 0)
                return;
            continue;
        }
        double d = Distance_Max_A_Pousser_Pour_Degager(P, H, vertical, err);
        CDbMarkPointObject c = vecteur(0.0, 0.0);
        if (!Pousser_Le_Poly_Inter_Va_Degager(P, d, H, N, vertical, err, &c) || !(d > kZero))
            continue;
        double total = 0.0;
        // Pushes until P meets none of its neighbours. total grows by pas, not by the length of c,
        // so it limits the tries against one neighbour: with d = 0.5 and pas = 0.2, the third push
        // brings total to 0.6 and ends the loop.
        for (long n = 0; n < kPousseesMaxParPoly; ++n) {
            // Everything beyond P moves together: order and gaps beyond it are kept.
            for (CDbPolygone* Q : *slice) {
                if (Q != P && auDela(P, Q, vertical))
                    Add_Vect_Poly_Si(Q, c);
            }
            total += pas;
            CDbPolygone* H2 = nullptr;
            if (!Intersect_Poly_Avec_Liste_Polygones(P, N, err, &H2))
                break;
            if (H2 == H) {
                if (!(d >= total))
                    break;
                continue;
            }
            // Another neighbour is now in the way: it gets its own depth and vector, and its count
            // starts afresh. One that is not beyond P ends the pushing.
            d = Distance_Max_A_Pousser_Pour_Degager(P, H2, vertical, err);
            if (!Pousser_Le_Poly_Inter_Va_Degager(P, d, H2, N, vertical, err, &c))
                break;
            total = 0.0;
            if (!(d >= total))
                break;
        }
        // The overlap test also returns false on failure, so leaving the loop does not prove
        // success.
        if (*err != 0)
            return;
    }
}

void Relaxation_Du_Placement_Layer_Selon_Parcours(CDbPolygoneTable* list, double gapX, double gapY, bool vertical,
                                                  short* err)
{
    KIV_ASSERT(list != nullptr && err != nullptr);
    *err = 0;
    Remplacer_Polys_Originaux_Par_Polys_Spacing(list, gapX, gapY, err);
    if (*err != 0)
        return;

    for (CDbPolygone* p : *list) {
        Rect_Reel const& r = p->Rect_Englobant;
        // Each polygon is shifted on its own, and only on the axis where it is negative: left at
        // -3 and bottom at 2 gives a move of (3, 0).
        Add_Vect_Poly_Si(p, t_Point2D(r.Gauche < 0.0 ? -r.Gauche : 0.0, r.Bas < 0.0 ? -r.Bas : 0.0));
    }

    std::unique_ptr<Liste_De_Tranches_Data, DetruireTranches> tranches(Nouvelle_Liste_De_N_Tranches(0));
    Decouper_Liste_Polys_En_Tranches(list, tranches.get(), 0.0, vertical, err);
    if (*err != 0)
        return;
    long const n = tranches->Get_Nb_Tranches();
    std::vector<Rect_Reel> rects;
    for (long k = 0; k < n; ++k)
        rects.push_back(Rect_Englobant_Liste_Polys(tranches->Get_Tranche(k)));

    // Always on X, in both orientations: a polygon standing mostly in the previous
    // slice goes back to it.
    for (long k = 1; k < n; ++k) {
        // Read once per pair of slices: a polygon handed back may widen the previous slice, but
        // that does not draw further polygons after it.
        double const droitePrec = rects[static_cast<std::size_t>(k - 1)].Droite;
        if (!(droitePrec > rects[static_cast<std::size_t>(k)].Gauche))
            continue;
        CDbPolygoneTable* const precedente = tranches->Get_Tranche(k - 1);
        CDbPolygoneTable* const courante = tranches->Get_Tranche(k);
        // The loop removes polygons from courante, so it walks a copy.
        CDbPolygoneTable const copie = *courante;
        for (CDbPolygone* P : copie) {
            Rect_Reel const& r = P->Rect_Englobant;
            if (!(r.Gauche < droitePrec))
                continue;
            // With droitePrec at 100, a polygon from 92 to 102 has 0.8 of its width inside and
            // moves; one from 95 to 105 has 0.5 and stays. The division is reached only when the
            // right side is at or past droitePrec and the left side before it, so the width is
            // positive.
            if (!(r.Droite < droitePrec) && !((droitePrec - r.Gauche) / (r.Droite - r.Gauche) > kPartTranchePrecedente))
                continue;
            courante->Retirer_Poly_De_Liste_De_Polys(P, err);
            if (*err != 0)
                return;
            precedente->Ajouter_Polygone_Liste_Polygones(P);
            rects[static_cast<std::size_t>(k - 1)] = Rect_Englobant_Liste_Polys(precedente);
            // The next turn reads this rectangle as that of its previous slice.
            rects[static_cast<std::size_t>(k)] = Rect_Englobant_Liste_Polys(courante);
        }
    }

    // Sorting must wait until the slices have their final members, and must precede the records,
    // which are matched by position.
    for (long k = 0; k < n; ++k) {
        ShellSort_Cutter_Selon_Parametre(tranches->Get_Tranche(k), Triage_X_Min_Croissant);
        ShellSort_Cutter_Selon_Parametre(tranches->Get_Tranche(k), Triage_Y_Min_Croissant);
    }

    for (long k = 0; k < n; ++k) {
        CDbPolygoneTable* const tranche = tranches->Get_Tranche(k);
        Voisinages voisins;
        for (CDbPolygone* W : *tranche) {
            auto* record = new Voisin_Polygone_Data();
            // Appended before it is filled, so that an error return below still frees it.
            voisins.Records.append(record);
            for (CDbPolygone* Q : *tranche) {
                // Only the lists above and to the right are wanted, since pushes go only those
                // ways.
                Calissifier_Poly_Regarde_Dans_Voisins_Du_Poly_Regardant(W, Q, record->Dessus, record->Droite, nullptr,
                                                                        nullptr, err);
                if (*err != 0)
                    return;
            }
        }
        Relaxation_Optimum_En_Y_Tranche_Polys(tranche, voisins.Records, vertical, err);
        if (*err != 0)
            return;
        if (vertical) {
            // Only the first polygon below 0 lifts the slice, with its lower
            // neighbours on the right.
            for (int i = 0; i < tranche->size(); ++i) {
                CDbPolygone* const P = (*tranche)[static_cast<short>(i)];
                if (!(P->Rect_Englobant.Bas < 0.0))
                    continue;
                // With P's bottom at -2 and a right neighbour's at -3, the lift is 3. The whole
                // slice takes it, which keeps the gaps just made.
                double leve = -P->Rect_Englobant.Bas;
                for (CDbPolygone* Q : *voisins.Records[i]->Droite) {
                    if (Q->Rect_Englobant.Bas < P->Rect_Englobant.Bas)
                        leve = std::max(leve, -Q->Rect_Englobant.Bas);
                }
                if (!Egal_Zero(leve, kZero)) {
                    for (CDbPolygone* Q : *tranche)
                        Add_Vect_Poly_Si(Q, t_Point2D(0.0, leve));
                }
                break;
            }
        }
        rects[static_cast<std::size_t>(k)] = Rect_Englobant_Liste_Polys(tranche);
    }
    tranches.reset();
    Remplacer_Polys_Spacing_Par_Polys_Originaux(list, gapX, gapY);
}

} // namespace KivSystem
