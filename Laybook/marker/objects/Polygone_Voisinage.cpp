/*
 * Answers questions about a placed polygon and its surroundings, and edits a polygon that stops
 * being a pair or gives up its spacing shape. Both match functions take their candidate lists from
 * one helper, so the yes/no test and the distance search look at the same points. The replacement
 * function fetches fresh copies of the piece's lists, swaps them in, then reapplies mirroring,
 * rotation and position in that order. The rectangle tests reduce each rectangle to an interval on
 * one axis, and the last functions test points and outlines against a table of contours. Functions
 * that take err report failure through it.
 */
#include "Laybook/marker/objects/Polygone_Voisinage.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/MarkerNumeric.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/marker/contours/Blocking_Liste_Vect.h"
#include "Laybook/marker/contours/ContourObject.h"
#include "Laybook/marker/contours/ContourObjectsTable.h"
#include "Laybook/marker/contours/Geometrie_Liste_Vect.h"
#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/marker/contours/Nettoyage_Liste_Vect.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/links/LienObject.h"
#include "Laybook/marker/objects/Copies_Grandeur.h"
#include "Laybook/marker/objects/LineObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/objects/Polygone_p.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "Laybook/marker/text/TextObject.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>

namespace KivSystem {

namespace {

// Start value of the minimum search for one line. A line still holding it after all the points
// have been tried has no point that could travel to it.
constexpr double k_Distance_Aucune = 1e30;
// Negative so that it cannot be mistaken for a travel: distanceALigne accepts only travels above
// k_Tol.
constexpr double k_Ligne_Hors_Portee = -1.0;
// Share of the slice's length that a rectangle crossing one edge must cover to belong to the
// slice.
constexpr double k_Part_Tranche = 0.6;
// Share of the shorter interval that must overlap the longer one for two rectangles to face each
// other.
constexpr double k_Part_Vis_A_Vis = 0.5;
// Display flag of the internal lines, the first line-type flag.
constexpr int k_Flag_Lignes_Internes = 7;

// Read from the shared settings at each call, so switching the display flag also changes which
// points take part in matching.
bool lignesInternesComptent()
{
    return CDbMarkerShareGlobales::instance()->getDisplayPrint().Flag(k_Flag_Lignes_Internes);
}

// A point flagged by hand counts for matching whatever its match state.
bool pointDeMatch(CDbMarkPointObject const& p, bool side)
{
    return p.Flag || p.Etat_Match_Link_Vecteur_ON(side);
}

bool A_Match_Point_Liste_Vect(CDbVecteursObjectTable* list, bool side)
{
    // A null list simply has no match point, which lets listesDeMatch pass its entries on
    // unfiltered.
    if (list == nullptr)
        return false;
    for (CDbMarkPointObject const& p : static_cast<CDbVecteursObjectTable const*>(list)->getPointObjectTable()) {
        if (pointDeMatch(p, side))
            return true;
    }
    return false;
}

// Level 0 of the contour, then the internal points of the polygon and of its
// companion where internal lines count and that polygon lies unfolded.
QVector<CDbVecteursObjectTable*> listesDeMatch(CDbPolygone const& p, CDbContourObject const& c)
{
    // Entries may be null, since nothing is filtered here; whoever walks the result has to test
    // each list.
    QVector<CDbVecteursObjectTable*> listes{c.Liste_Vect_Contour[0]};
    if (!lignesInternesComptent())
        return listes;
    if (!p.Sur_Pli)
        listes.append(p.Liste_Vect_Internes);
    if (p.Poly_Cut_Down != nullptr && !p.Poly_Cut_Down->Sur_Pli)
        listes.append(p.Poly_Cut_Down->Liste_Vect_Internes);
    return listes;
}

// Where the lines a move in the direction can bring a match point onto begin and end.
bool ligneAPortee(short direction, double l, Rect_Reel const& b, Rect_Reel const& i)
{
    // With a bounding rectangle from x = 0 to 100 and an inner one starting at x = 20, direction 1
    // accepts a line at 50. It refuses one at 10, not beyond the inner left side, and one at 100,
    // not short of the outer right side by more than the tolerance. The other directions apply the
    // same pair of tests to their own sides.
    switch (direction) {
    case 1:
        return b.Droite > l + k_Tol && l > i.Gauche;
    case 2:
        return l - k_Tol > b.Gauche && l < i.Droite;
    case 3:
        return b.Haut > l + k_Tol && l > i.Bas;
    case 4:
        return l - k_Tol > b.Bas && l < i.Haut;
    default:
        return false;
    }
}

// The travel that brings the point onto the line, when the move goes towards it.
bool distanceALigne(short direction, t_Point2D const& p, double l, double* d)
{
    // The travel is written before the test, so *d has a meaning only when the result is true. In
    // direction 1 a point at x = 30 reaches a line at 25 with a travel of 5, while a line at 35
    // lies behind it. The tolerance keeps a point already on the line from giving a travel of
    // almost zero.
    switch (direction) {
    case 1:
        *d = p.x - l;
        return l < p.x - k_Tol;
    case 2:
        *d = l - p.x;
        return l > p.x + k_Tol;
    case 3:
        *d = p.y - l;
        return l < p.y - k_Tol;
    case 4:
        *d = l - p.y;
        return l > p.y + k_Tol;
    default:
        return false;
    }
}

// One axis of a rectangle, with both bounds included. Bas must not exceed Haut, otherwise the
// length turns negative and the share tests below lose their sense.
struct t_Intervalle
{
    double Bas;
    double Haut;

    double Longueur() const { return Haut - Bas; }
    bool Contient(double v) const { return Bas <= v && v <= Haut; }
};

// Lets the slice and facing tests be written once for both axes.
t_Intervalle intervalle(Rect_Reel const& r, bool alongX)
{
    return alongX ? t_Intervalle{r.Gauche, r.Droite} : t_Intervalle{r.Bas, r.Haut};
}

bool Est_Dans_Un_Des_Contours(CDbContourObjectsTable& t, CDbMarkPointObject const& p)
{
    for (short i = 0; i < t.Get_Nb_Contours(); ++i) {
        // The table may hold empty slots, so each one is tested before it is dereferenced.
        if (t[i] != nullptr && Est_Dans_Contour(p, *t[i]))
            return true;
    }
    return false;
}

} // namespace

// The refusals come first: either flag, or a blocking polygon on either side of the pair, ends the
// test before any point is read. After that a single match point in any of the lists is enough.
bool Traitement_Match_Possible(CDbPolygone* polygon, CDbContourObject* contour, bool a, bool b)
{
    KIV_ASSERT(polygon != nullptr && contour != nullptr);
    if (a || b)
        return false;
    CDbPolygone* const compagnon = polygon->Poly_Cut_Down;
    if (CDbPolygone::A_Blocking_Poly(polygon) || CDbPolygone::A_Blocking_Poly(compagnon))
        return false;
    // The side is the main polygon's own, also for the points of its companion.
    for (CDbVecteursObjectTable* liste : listesDeMatch(*polygon, *contour)) {
        if (A_Match_Point_Liste_Vect(liste, polygon->Cote))
            return true;
    }
    return false;
}

// Finds the shortest travel in the given direction that brings some match point onto some line in
// reach. With points at x = 30 and 42, direction 1 and lines at 25 and 40, the lines give 5 and 2,
// so *dist becomes 2. A false result leaves *dist at 0 and means that no line can be reached, or
// that the polygon or contour was null.
bool Faire_Traitement_Pour_Vieux_Point_Match(CDbPolygone* polygon, CDbLineTableObject& lines, CDbContourObject* contour,
                                             short direction, short* err, double* dist)
{
    KIV_ASSERT(err != nullptr && dist != nullptr);
    *err = 0;
    *dist = 0.0;
    if (polygon == nullptr || contour == nullptr)
        return false;
    QVector<CDbVecteursObjectTable*> const listes = listesDeMatch(*polygon, *contour);
    Rect_Reel const& englobant = contour->Get_Rectangle_Englobant();
    Rect_Reel const& interieur = contour->Get_Rect_Inter_Contour();

    bool trouve = false;
    CDbLineTableObjectIter lignes(&lines);
    CDbLineObject* ligne = nullptr;
    while (lignes.Suivant(&ligne)) {
        double const l = ligne->Position;
        if (!ligneAPortee(direction, l, englobant, interieur))
            continue;
        // Reset for each line, so that a short travel to one line cannot hide that the next has no
        // candidate.
        double valeur = k_Distance_Aucune;
        for (CDbVecteursObjectTable* liste : listes) {
            if (liste == nullptr)
                continue;
            for (CDbMarkPointObject const& p :
                 static_cast<CDbVecteursObjectTable const*>(liste)->getPointObjectTable()) {
                double d = 0.0;
                if (pointDeMatch(p, polygon->Cote) && distanceALigne(direction, p, l, &d) && d < valeur)
                    valeur = d;
            }
        }
        // Exact comparison is correct here: the start value is still there bit for bit when no
        // point has replaced it.
        if (valeur == k_Distance_Aucune)
            valeur = k_Ligne_Hors_Portee;
        if (Egal_Zero(valeur - k_Ligne_Hors_Portee, k_Tol))
            continue;
        // The flag is needed because *dist starts at 0, and no accepted travel would ever be
        // smaller than that.
        if (!trouve || valeur < *dist) {
            *dist = valeur;
            trouve = true;
        }
    }
    return trouve;
}

// Updates the tables around the change: the first data call, with 1, sees the polygon still
// paired, and the second, with -1, sees it single. The display table, when asked for, follows each
// data call. A failure in the first half returns before Paire is touched; one in the second half
// leaves it cleared. The drawing may be null only when display is false.
void Unpair_Poly(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer, CDbPolygone* polygon, bool display,
                 short* err)
{
    KIV_ASSERT(polygon != nullptr && err != nullptr && (drawing != nullptr || !display));
    *err = 0;
    CDbPieceObject::Modifier_Poly_Dans_La_Table_Data(drawing, polygon, layer, fabric, 1, err, false);
    if (*err != 0)
        return;
    if (display) {
        drawing->Modifier_Poly_Dans_La_Table_Affichage(layer, polygon, fabric, err);
        if (*err != 0)
            return;
    }
    // The companion carries a flag of its own, so both change together between the two table
    // updates.
    polygon->Paire = false;
    if (polygon->Poly_Cut_Down != nullptr)
        polygon->Poly_Cut_Down->Paire = false;
    CDbPieceObject::Modifier_Poly_Dans_La_Table_Data(drawing, polygon, layer, fabric, -1, err, false);
    if (*err != 0)
        return;
    if (display)
        drawing->Modifier_Poly_Dans_La_Table_Affichage(layer, polygon, fabric, err);
}

CDbContourObject* Nouvelle_Liste_Contour_Poly_Blockee_Autour(CDbPolygone* polygon, double marginX, double marginY,
                                                             short* err)
{
    KIV_ASSERT(err != nullptr);
    *err = 0;
    // Notch removal takes a single distance, so the larger margin serves both axes.
    double const m = std::max(marginX, marginY);
    CDbContourObject* tete = nullptr;
    // Points at the link to fill next, first the head and then each new contour's Contour_Suivant,
    // so the chain keeps the order of the polygons without a special case for the first.
    CDbContourObject** suite = &tete;
    for (CDbPolygone* p = polygon; p != nullptr; p = p->Poly_Suivant) {
        // Declared outside the try block so that the handler can free whatever had been built when
        // the exception came.
        CDbVecteursObjectTable* travail = nullptr;
        CDbContourObject* grandi = nullptr;
        try {
            travail = Enleve_Coche(p->Get_Liste_Dernier_Contour(), m);
            // The list without notches copies the polygon's points whole: freeing it
            // with their records would free the polygon's.
            Duplique_Poincons_Dans_Liste(travail);
            grandi = Nouveau_Contour_Blocke_Autour(travail, p->Rect_Englobant, marginX, marginY, err);
        } catch (...) {
            Detruire_Liste_De_Vecteurs(&travail);
            Detruire_Suite_De_Contours(&tete);
            throw;
        }
        Detruire_Liste_De_Vecteurs(&travail);
        // The chain is all or nothing: one polygon that cannot be grown discards the contours
        // already made. A null polygon also returns null, with *err at 0.
        if (grandi == nullptr) {
            Detruire_Suite_De_Contours(&tete);
            return nullptr;
        }
        *suite = grandi;
        suite = &grandi->Contour_Suivant;
    }
    return tete;
}

// Finds the polygon's piece and the size index to read its lists with. The function does not reset
// *err itself, so the caller clears it beforehand, and *size counts only when *err is still 0
// afterwards.
CDbPieceObject* Piece_Et_Grandeur_Du_Poly(CDbTissusObject& fabric, CDbPolygone const& polygon, short* size, short* err)
{
    *size = 0;
    CDbPieceObject* piece = fabric.Trouve_Piece_Selon_Index(polygon.Index_Piece, err);
    if (*err != 0)
        return nullptr;
    KIV_ASSERT(piece != nullptr);
    *size = polygon.Index_Grandeur;
    // For a cut-down size the polygon's stored index is not used: the index is looked up again
    // from its size number and the initial cut-down value.
    if (piece->Piece_Grandeur_En_Cut_Down(*size)) {
        *size = piece->Trouve_Piece_Index_Grandeur(polygon.No_Grandeur, CDbPieceObject::Valeur_Initiale_Grandeur_CD(),
                                                   err);
        if (*err != 0)
            return nullptr;
    }
    return piece;
}

// Gives the polygon the piece's own lists for its size again while keeping its orientation and its
// place, apart from half a gap. Errors up to the fetching of the copies leave the polygon
// unchanged.
void Remplacer_Poly_Spacing_par_Poly_Original(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, CDbPolygone* polygon,
                                              short* err)
{
    KIV_ASSERT(drawing != nullptr && fabric != nullptr && polygon != nullptr && err != nullptr);
    *err = 0;
    short grandeur = 0;
    CDbPieceObject* piece = Piece_Et_Grandeur_Du_Poly(*fabric, *polygon, &grandeur, err);
    if (*err != 0)
        return;
    // Saved by value, because the displacement near the end leads from the rebuilt polygon's
    // centre back to this one.
    t_Point2D const centre(polygon->Centre.x, polygon->Centre.y);

    // The polygon keeps its lists until the copies are all there.
    t_Copies_Grandeur copies;
    drawing->Get_Copies_Listes_Piece_Grandeur(piece, grandeur, err, &copies.Contour, &copies.Internes, &copies.Liens,
                                              &copies.Textes);
    if (*err != 0)
        return;
    // Neither the area nor the new centre can be taken from an empty contour.
    KIV_ASSERT(copies.Contour != nullptr && copies.Contour->Get_Nb_Points() > 0);

    // Swapping rather than assigning leaves the former lists in the local copies object, so no
    // list is lost or held twice.
    std::swap(polygon->Liste_Vect_Contour[0], copies.Contour);
    std::swap(polygon->Liste_Vect_Internes, copies.Internes);
    std::swap(polygon->Liens, copies.Liens);
    std::swap(polygon->Textes, copies.Textes);

    polygon->Aire = Aire_Liste_Vect(polygon->Liste_Vect_Contour[0]);
    // The contour describes one half of a pair: an area of 120 is stored as 240 when the polygon
    // is paired.
    if (polygon->Paire)
        polygon->Aire *= 2.0;

    // The copy stands in the piece's own frame: the orientation is applied again.
    bool const symX = polygon->Sym_X;
    bool const symY = polygon->Sym_Y;
    int const tours = polygon->Nb_Rotations_45;
    // The flags must describe the fresh, unturned copy before the calls below build the
    // orientation up again.
    polygon->Sym_X = false;
    polygon->Sym_Y = false;
    polygon->Nb_Rotations_45 = 0;
    if (!polygon->Cote) {
        polygon->Faire_Symetrie_En_X_Ou_En_Y_Du_Poly_Gauche(fabric, err);
        if (*err != 0)
            return;
    }
    // Compared with the current flag, not just tested: if the mirror for the left side has already
    // brought Sym_X to the saved value, a second mirror would undo it.
    if (symX != polygon->Sym_X)
        polygon->Sym_X_Poly(polygon->Centre.y);
    if (symY)
        polygon->Sym_Y_Poly(polygon->Centre.x);
    // The sign gives the sense and the magnitude the number of steps: -3 makes three calls with
    // false.
    for (int i = 0; i < std::abs(tours); ++i)
        polygon->Rot_Poly_45(tours >= 0);

    // The rectangle still dates from the old lists, so it is recomputed before the displacement is
    // worked out.
    polygon->Calc_Rect_Englobant_Selon_Premier_Contour(false);
    t_Point2D deplacement(centre.x - polygon->Centre.x, centre.y - polygon->Centre.y);
    t_Point2D const demiGaps(fabric->Get_Gap_En_X_Dans_Tissu() / 2.0, fabric->Get_Gap_En_Y_Dans_Tissu() / 2.0);
    // Half a gap per axis separates the two placements. With a saved centre of (100, 50), a
    // rebuilt one of (10, 5) and gaps of 4 and 6, the move is (92, 48) when the gap lies on the
    // edge and (88, 42) otherwise.
    if (fabric->Gap_Sur_Bord)
        deplacement += demiGaps;
    else
        deplacement -= demiGaps;
    polygon->Translate_Poly(deplacement);
    // Done after the translation, because the text centre is taken from the contour in its final
    // place.
    CDbTextObject::Calcul_Centre_Texte(&polygon->Centre, polygon->Get_Liste_Dernier_Contour(), polygon->Rect_Englobant);
}

bool Rectangle_Peut_Etre_Inclus_Dans_Tranche(Rect_Reel r, Rect_Reel slice, bool alongX)
{
    t_Intervalle const ri = intervalle(r, alongX);
    t_Intervalle const s = intervalle(slice, alongX);
    bool const tientBas = ri.Contient(s.Bas);
    bool const tientHaut = ri.Contient(s.Haut);
    // Covering the whole slice and lying wholly inside it both count, whatever the lengths.
    if ((tientBas && tientHaut) || (ri.Bas >= s.Bas && ri.Haut <= s.Haut))
        return true;
    // A rectangle across one edge belongs to the slice when most of the slice lies
    // under it.
    if (tientBas)
        return ri.Haut - s.Bas >= k_Part_Tranche * s.Longueur();
    if (tientHaut)
        return s.Haut - ri.Bas >= k_Part_Tranche * s.Longueur();
    return false;
}

// Compares the shorter interval with the longer one, whichever rectangle it comes from. With a
// base from 0 to 20, a rectangle from 14 to 24 overlaps by 6 of its 10 and is seen, while one from
// 17 to 27 overlaps by 3 and is not.
bool Rectangle_Vu_Par_Rectangle_Base(Rect_Reel r, Rect_Reel base, bool alongX)
{
    t_Intervalle const ri = intervalle(r, alongX);
    t_Intervalle const bi = intervalle(base, alongX);
    bool const rPlusLong = ri.Longueur() >= bi.Longueur();
    t_Intervalle const& grand = rPlusLong ? ri : bi;
    t_Intervalle const& petit = rPlusLong ? bi : ri;
    double const f = petit.Longueur();
    if ((petit.Bas >= grand.Bas && petit.Haut <= grand.Haut) || (petit.Bas <= grand.Bas && petit.Haut >= grand.Haut))
        return true;
    bool const basDedans = grand.Contient(petit.Bas);
    bool const hautDedans = grand.Contient(petit.Haut);
    if (basDedans && !hautDedans)
        return grand.Haut - petit.Bas >= k_Part_Vis_A_Vis * f;
    if (hautDedans && !basDedans)
        return petit.Haut - grand.Bas >= k_Part_Vis_A_Vis * f;
    // Containment has been settled above, so here the two intervals do not meet.
    return false;
}

// Tells whether the square that has p as its lowest corner and the given side is clear of the
// contours. For p at (10, 10) and a side of 5 the corners are (10, 10), (15, 10), (15, 15) and
// (10, 15). The corners are tested first because a square lying wholly inside a contour crosses
// none of its edges.
bool Voisinage_Point_Libre(CDbMarkPointObject const& p, double side, CDbContourObjectsTable& table)
{
    for (t_Point2D const& decalage :
         {t_Point2D(0.0, 0.0), t_Point2D(side, 0.0), t_Point2D(side, side), t_Point2D(0.0, side)}) {
        CDbMarkPointObject coin(p);
        coin.x += decalage.x;
        coin.y += decalage.y;
        if (Est_Dans_Un_Des_Contours(table, coin))
            return false;
    }
    CDbContourObject* carre = nullptr;
    Creer_Contour_Carre_De_Travail(p, side, &carre);
    bool libre = false;
    try {
        libre = !Intersect_Contour_Avec_Liste_Contours(carre, table);
    } catch (...) {
        // The work square belongs to this function and has to be freed on the exception path as
        // well.
        Detruire_Contour(&carre);
        throw;
    }
    Detruire_Contour(&carre);
    return libre;
}

// Sets the polygon's last contour level against level 0 of each contour in the table, and stops at
// the first crossing.
bool Intersect_Poly_Avec_Liste_Contours(CDbPolygone* polygon, CDbContourObjectsTable& table)
{
    KIV_ASSERT(polygon != nullptr);
    CDbVecteursObjectTable* const niveau = polygon->Get_Liste_Dernier_Contour();
    for (short i = 0; i < table.Get_Nb_Contours(); ++i) {
        CDbContourObject const* c = table[i];
        if (c != nullptr
            && Liste_Vect_Intersection(niveau, c->Liste_Vect_Contour[0], polygon->Rect_Englobant, c->Rect_Englobant))
            return true;
    }
    return false;
}

} // namespace KivSystem
