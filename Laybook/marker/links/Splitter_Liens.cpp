/*
 * Cuts a list of internal links along a vertical or horizontal line and keeps one side. Fais_Split
 * does the work for both directions; the X and Y splitters only supply the cutting line's ends and
 * the test that tells whether a point lies on the kept side. Kept points are renumbered, links
 * with both ends on the other side are dropped, and a link that crosses gets a new point on the
 * line in place of its lost end. The results are new lists that reach the caller only once they
 * are complete.
 */
#include "Laybook/marker/contours/Splitter_Liste_Vect.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/contours/Geometrie_Liste_Vect.h"
#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/links/LienObject.h"
#include "Laybook/marker/links/Liens_Continus.h"

#include <QVector>

#include <memory>

// The link splitters divide link lists along a line, as the contour splitters divide
// contours.

namespace KivSystem {

namespace {

// A link point this far below the line still counts as on it, so on the upper side.
constexpr double k_Tol_Cote_Lien = 0.00006;

// The split line's ends.
constexpr double k_Bas_Ligne_X = -100.0;
// The suffix names the splitter, not the axis: the X pair are the y ends of a vertical line, the Y
// pair the x ends of a horizontal one.
constexpr double k_Haut_Ligne_X = 200.0;
constexpr double k_Gauche_Ligne_Y = 0.0;
constexpr double k_Droite_Ligne_Y = 5000.0;

// A list whose points own their punch records.
struct Detruire_Liste
{
    void operator()(CDbVecteursObjectTable* list) const { Detruire_Liste_De_Vecteurs(&list); }
};
using Liste_Propre = std::unique_ptr<CDbVecteursObjectTable, Detruire_Liste>;

} // namespace

// Goes over the links twice: the first pass counts so that the new lists get their exact size, the
// second fills them. Both passes must drop and cut the same links, or the positions run past the
// lists or leave gaps.
bool t_Splitter_Liens::Fais_Split(CDbVecteursObjectTable* points, CDbLiensObjectTable* links,
                                  CDbVecteursObjectTable** keptPoints, CDbLiensObjectTable** keptLinks, short* code)
{
    KIV_ASSERT(points != nullptr && keptPoints != nullptr && keptLinks != nullptr && code != nullptr);
    CDbMarkPointObject debutLigne;
    CDbMarkPointObject finLigne;
    *code = 0;
    *keptPoints = nullptr;
    *keptLinks = nullptr;
    Initialise_Int(&debutLigne, &finLigne);

    CDbLiensObjectTable* copieBrute = nullptr;
    // A true answer here means failure; both results are still null at this point.
    if (Dupliquer_Liste_De_Liens(links, &copieBrute, code))
        return false;
    std::unique_ptr<CDbLiensObjectTable> copie(copieBrute);
    // Seam links leave the copy before the range check, so their ends are not held to the internal
    // points, and the caller's list keeps them.
    Eliminer_Liens_Coutures_Dans_Liste_Liens(copie.get());

    // Link ends come from files: every one must name an internal point before any
    // of them is followed.
    short const n = points->Get_Nb_Points();
    for (CDbLienObject const& lien : copie->getLienObjectTable())
        KIV_ASSERT(lien.Index_V1 >= 1 && lien.Index_V1 <= n && lien.Index_V2 >= 1 && lien.Index_V2 <= n);

    // The new 1-based number of each old point, 0 for a dropped one: with points 1, 3 and 4 of
    // four kept, it holds 1, 0, 2, 3.
    QVector<short> numeros(n, 0);
    short nbGardes = 0;
    for (short k = 1; k <= n; ++k) {
        if (Teste_Lien(points, k))
            numeros[k - 1] = ++nbGardes;
    }

    short nbLiens = 0;
    short nbNouveaux = 0;
    for (CDbLienObject const& lien : copie->getLienObjectTable()) {
        short const n1 = numeros[lien.Index_V1 - 1];
        short const n2 = numeros[lien.Index_V2 - 1];
        if (n1 == 0 && n2 == 0)
            continue;
        ++nbLiens;
        // Each crossing link brings a point of its own, even when two links share the lost end.
        if (n1 == 0 || n2 == 0)
            ++nbNouveaux;
    }

    Liste_Propre nouveauxPoints(Nouvelle_Liste_De_N_Vecteurs(static_cast<short>(nbGardes + nbNouveaux)));
    std::unique_ptr<CDbLiensObjectTable> nouveauxLiens(Nouvelle_Liste_De_N_Liens(nbLiens));
    for (short k = 1; k <= n; ++k) {
        short const numero = numeros[k - 1];
        if (numero == 0)
            continue;
        CDbMarkPointObject& cible = (*nouveauxPoints)[static_cast<short>(numero - 1)];
        cible = (*points)[static_cast<short>(k - 1)];
        // The points of both lists own their punch records, so the kept point needs its own copy;
        // a shared one would be released twice.
        if (cible.Punch != nullptr)
            cible.Punch = Retourne_Copie_Nouveau_User_Punch_Hole(cible.Punch);
    }

    short position = 0;
    // Crossing points are numbered after the kept ones: with 3 kept points and 2 crossing links
    // they become 4 and 5.
    short prochain = nbGardes;
    for (CDbLienObject const& lien : copie->getLienObjectTable()) {
        short const n1 = numeros[lien.Index_V1 - 1];
        short const n2 = numeros[lien.Index_V2 - 1];
        if (n1 == 0 && n2 == 0)
            continue;
        CDbLienObject nouveau;
        // Both ends now name points of the new internal list, not the contour.
        nouveau.V1_Sur_Contour = false;
        nouveau.V2_Sur_Contour = false;
        nouveau.Trait_Info = lien.Trait_Info;
        nouveau.Index_V1 = n1;
        nouveau.Index_V2 = n2;
        if (n1 == 0 || n2 == 0) {
            // Exactly one end is 0 here, since links with two dropped ends were skipped; that end
            // takes the new number.
            ++prochain;
            (n1 == 0 ? nouveau.Index_V1 : nouveau.Index_V2) = prochain;
            CDbMarkPointObject croisement;
            // The crossing is worked out from the old points, as the lost end has no entry in the
            // new list.
            Inter_Ligne((*points)[static_cast<short>(lien.Index_V1 - 1)],
                        (*points)[static_cast<short>(lien.Index_V2 - 1)], debutLigne, finLigne, &croisement);
            Rendre_Point_Simple(&croisement, false);
            (*nouveauxPoints)[static_cast<short>(prochain - 1)] = croisement;
        }
        (*nouveauxLiens)[position++] = nouveau;
    }

    *keptPoints = nouveauxPoints.release();
    *keptLinks = nouveauxLiens.release();
    return true;
}

void t_Splitter_Liens_X::Initialise_Int(CDbMarkPointObject* a, CDbMarkPointObject* b)
{
    KIV_ASSERT(a != nullptr && b != nullptr);
    a->x = Coord_Split;
    a->y = k_Bas_Ligne_X;
    b->x = Coord_Split;
    b->y = k_Haut_Ligne_X;
}

// Being on the upper side is compared with the side wanted, so splits for the two sides at one
// coordinate share no point. With the line at 50, x = 49.99995 is 0.00005 short and counts as
// upper; 49.9 is 0.1 short and counts as lower.
bool t_Splitter_Liens_X::Teste_Lien(CDbVecteursObjectTable* points, short index)
{
    KIV_ASSERT(points != nullptr);
    t_1_Based const k(index);
    double const x = points->Get_Point_Mk(t_0_Based(static_cast<short>(k - 1))).x;
    return (Coord_Split - x < k_Tol_Cote_Lien) == Garder_Cote_Superieur;
}

void t_Splitter_Liens_Y::Initialise_Int(CDbMarkPointObject* a, CDbMarkPointObject* b)
{
    KIV_ASSERT(a != nullptr && b != nullptr);
    a->x = k_Gauche_Ligne_Y;
    a->y = Coord_Split;
    b->x = k_Droite_Ligne_Y;
    b->y = Coord_Split;
}

bool t_Splitter_Liens_Y::Teste_Lien(CDbVecteursObjectTable* points, short index)
{
    KIV_ASSERT(points != nullptr);
    t_1_Based const k(index);
    double const y = points->Get_Point_Mk(t_0_Based(static_cast<short>(k - 1))).y;
    return (Coord_Split - y < k_Tol_Cote_Lien) == Garder_Cote_Superieur;
}

// Succeeds only when the split answers true and the code is 0 as well.
bool Split_Liens_Y(CDbVecteursObjectTable* points, CDbLiensObjectTable* links, CDbVecteursObjectTable** keptPoints,
                   CDbLiensObjectTable** keptLinks, bool keepUpper, double y, short* code)
{
    t_Splitter_Liens_Y splitter(keepUpper, y);
    return splitter.Fais_Split(points, links, keptPoints, keptLinks, code) && *code == 0;
}

bool Split_Liens_X(CDbVecteursObjectTable* points, CDbLiensObjectTable* links, CDbVecteursObjectTable** keptPoints,
                   CDbLiensObjectTable** keptLinks, bool keepUpper, double x, short* code)
{
    t_Splitter_Liens_X splitter(keepUpper, x);
    return splitter.Fais_Split(points, links, keptPoints, keptLinks, code) && *code == 0;
}

} // namespace KivSystem
