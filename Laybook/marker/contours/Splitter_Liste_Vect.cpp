#include "Laybook/marker/contours/Splitter_Liste_Vect.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/MarkerNumeric.h"
#include "Laybook/marker/contours/Geometrie_Liste_Vect.h"
#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/marker/contours/Nettoyage_Liste_Vect.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"

#include <algorithm>
#include <memory>

namespace KivSystem {

namespace {

// A crossing this close to the point before it is that point.
constexpr double k_Tol_Croisement = 0.00006;

enum class CoteLigne { Sur_Ligne, Dessus, Dessous };

// A side's list is sized for the usual case; a contour that crosses the line more
// often than that makes it grow, up to the list's own limit.
void Assurer_Place(CDbVecteursObjectTable* list, short count)
{
    if (count >= list->Get_Nb_Points())
        list->push_back(Point_Vierge());
}

void Ecrire_Point(CDbVecteursObjectTable* list, short* count, CDbMarkPointObject const& p)
{
    Assurer_Place(list, *count);
    (*list)[*count] = p;
    ++*count;
}

void Ajouter_Croisement(CDbVecteursObjectTable* list, short* count, CDbMarkPointObject const& p)
{
    Assurer_Place(list, *count);
    Ajoute_Point_Inter_A_Liste(list, p, count);
}

// Until the punch records are copied the sides share them with the source: a side
// dropped half made goes without them.
using Liste_Partagee = std::unique_ptr<CDbVecteursObjectTable>;

// Both axes count their points from 1; the list itself from 0.
CDbMarkPointObject const& Point_Rang(CDbVecteursObjectTable* liste, short index)
{
    t_1_Based const k(index);
    return liste->Get_Point_Mk(t_0_Based(static_cast<short>(k - 1)));
}

} // namespace

void Rendre_Point_Simple(CDbMarkPointObject* p, bool keepCharacteristic)
{
    KIV_ASSERT(p != nullptr);
    if (!keepCharacteristic)
        p->Caracteristique = 1;
    p->Punch = nullptr;
    p->Flag = false;
    p->Etat_Match = 0;
    p->Bout_Symetrique = e_Bout_Sym_Aucun;
    p->Monte_Descend = false;
}

t_Splitter_Liste_Vect::t_Splitter_Liste_Vect(CDbVecteursObjectTable* list, double coordinate, bool fold)
    : Liste(list), Coord_Split(coordinate), Fold(fold)
{
    KIV_ASSERT(list != nullptr);
}

bool t_Splitter_Liste_Vect::Coord_Superieure_A_Split(short index) const
{
    return Get_Coord(index) > Coord_Split;
}

bool t_Splitter_Liste_Vect::Coord_Inferieure_A_Split(short index) const
{
    return Coord_Split > Get_Coord(index);
}

bool t_Splitter_Liste_Vect::Coord_Egale_Split(short index) const
{
    return Sont_Egaux(Get_Coord(index), Coord_Split);
}

double t_Splitter_Liste_Vect::Calc_Facteur(short index) const
{
    t_1_Based const k(index);
    t_1_Based const avant(static_cast<short>(k - 1));
    double const coord = Get_Coord(k);
    return (coord - Coord_Split) / (coord - Get_Coord(avant));
}

void t_Splitter_Liste_Vect::Split_Listes(CDbVecteursObjectTable** lowerSide, CDbVecteursObjectTable** upperSide)
{
    KIV_ASSERT(lowerSide != nullptr && upperSide != nullptr);
    short const n = Liste->Get_Nb_Points();
    // Reckoned in int: half as much again of a list of more than 21,845 points would
    // wrap round as a short and refuse a contour the sides can hold.
    short const place = static_cast<short>(std::min(n + n / 2, k_Points_Max_Liste));
    Liste_Partagee dessus(Nouvelle_Liste_De_N_Vecteurs(place));
    Liste_Partagee dessous(Nouvelle_Liste_De_N_Vecteurs(place));
    short nbDessus = 0;
    short nbDessous = 0;

    // A point within the tolerance of the line is on it, whichever side it leans to.
    auto const cote = [this](int k) {
        if (Coord_Egale_Split(static_cast<short>(k)))
            return CoteLigne::Sur_Ligne;
        return Coord_Superieure_A_Split(static_cast<short>(k)) ? CoteLigne::Dessus : CoteLigne::Dessous;
    };

    // Counted in int: a short would wrap round past the last point of a full list.
    int k = 1;
    while (k <= n) {
        CoteLigne const courant = cote(k);
        if (courant == CoteLigne::Sur_Ligne) {
            for (; k <= n && cote(k) == CoteLigne::Sur_Ligne; ++k) {
                Ecrire_Point(dessus.get(), &nbDessus, (*Liste)[static_cast<short>(k - 1)]);
                Ecrire_Point(dessous.get(), &nbDessous, (*Liste)[static_cast<short>(k - 1)]);
            }
            continue;
        }
        CDbVecteursObjectTable* const cible = courant == CoteLigne::Dessus ? dessus.get() : dessous.get();
        short* const nbCible = courant == CoteLigne::Dessus ? &nbDessus : &nbDessous;
        for (; k <= n && cote(k) == courant; ++k)
            Ecrire_Point(cible, nbCible, (*Liste)[static_cast<short>(k - 1)]);
        if (k <= n && cote(k) != CoteLigne::Sur_Ligne) {
            CDbMarkPointObject croisement;
            Calc_Pt_Inter(static_cast<short>(k), &croisement);
            Ajouter_Croisement(dessus.get(), &nbDessus, croisement);
            Ajouter_Croisement(dessous.get(), &nbDessous, croisement);
        }
    }

    Garantit_Premier_Et_Dernier_Vecteurs_Identiques(dessus.get(), nbDessus);
    Garantit_Premier_Et_Dernier_Vecteurs_Identiques(dessous.get(), nbDessous);
    Effectue_Fold(dessous.get());
    Duplique_Poincons_Dans_Liste(dessus.get());
    Duplique_Poincons_Dans_Liste(dessous.get());
    *lowerSide = dessous.release();
    *upperSide = dessus.release();
}

namespace {

// The crossing between points g - 1 and g of the contour; surX when the line is x = c.
void Croisement(CDbVecteursObjectTable const& list, short g, double autreG, double autreAvant, double facteur,
                bool surX, double c, CDbMarkPointObject* out)
{
    t_1_Based const k(g);
    *out = list[static_cast<short>(k - 1)];
    Rendre_Point_Simple(out, false);
    double const autre = autreG - (autreG - autreAvant) * facteur;
    (surX ? out->x : out->y) = c;
    (surX ? out->y : out->x) = autre;
    if (k > 1) {
        CDbMarkPointObject const& avant = list[static_cast<short>(k - 2)];
        if (avant.equal(*out, k_Tol_Croisement)) {
            *out = avant;
            Rendre_Point_Simple(out, true);
        }
    }
}

} // namespace

double t_Splitter_Liste_Vect_X::Get_Coord(short index) const
{
    return Point_Rang(Liste, index).x;
}

double t_Splitter_Liste_Vect_X::Get_Autre_Coord(short index) const
{
    return Point_Rang(Liste, index).y;
}

void t_Splitter_Liste_Vect_X::Calc_Pt_Inter(short index, CDbMarkPointObject* out) const
{
    KIV_ASSERT(out != nullptr);
    t_1_Based const g(index);
    Croisement(*Liste, g, Get_Autre_Coord(g), Get_Autre_Coord(static_cast<short>(g - 1)), Calc_Facteur(g), true,
               Coord_Split, out);
}

void t_Splitter_Liste_Vect_X::Effectue_Fold(CDbVecteursObjectTable* list) const
{
    KIV_ASSERT(list != nullptr);
}

double t_Splitter_Liste_Vect_Y::Get_Coord(short index) const
{
    return Point_Rang(Liste, index).y;
}

double t_Splitter_Liste_Vect_Y::Get_Autre_Coord(short index) const
{
    return Point_Rang(Liste, index).x;
}

void t_Splitter_Liste_Vect_Y::Calc_Pt_Inter(short index, CDbMarkPointObject* out) const
{
    KIV_ASSERT(out != nullptr);
    t_1_Based const g(index);
    Croisement(*Liste, g, Get_Autre_Coord(g), Get_Autre_Coord(static_cast<short>(g - 1)), Calc_Facteur(g), false,
               Coord_Split, out);
}

// The lower half laid over the upper one, as a piece cut on a fold; reversed so that
// it runs counter-clockwise again.
void t_Splitter_Liste_Vect_Y::Effectue_Fold(CDbVecteursObjectTable* list) const
{
    KIV_ASSERT(list != nullptr);
    if (!Fold)
        return;
    list->Sym_X_Liste_Vect(Coord_Split);
    list->Inverser_Ordre_Sommets_Liste_Vect();
}

void Split_L_Vect_x(CDbVecteursObjectTable* list, CDbVecteursObjectTable** left, CDbVecteursObjectTable** right,
                    double x)
{
    KIV_ASSERT(list != nullptr && left != nullptr && right != nullptr);
    t_Splitter_Liste_Vect_X splitter(list, x);
    splitter.Split_Listes(left, right);
}

void Split_L_Vect_y(CDbVecteursObjectTable* list, CDbVecteursObjectTable** upper, CDbVecteursObjectTable** lower,
                    double y, bool fold)
{
    KIV_ASSERT(list != nullptr && upper != nullptr && lower != nullptr);
    t_Splitter_Liste_Vect_Y splitter(list, y, fold);
    splitter.Split_Listes(lower, upper);
}

} // namespace KivSystem
