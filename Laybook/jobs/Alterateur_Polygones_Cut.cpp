/*
 * Prepares polygon contours for cutting: it drops points that lie within a tolerance of their
 * neighbours' segment, divides stretches longer than a step, and turns each double notch into
 * simple ones. A contour is a closed list whose last point repeats the first. Each point inserted
 * into or removed from a contour is reported to the polygon's links, which refer to points by
 * index. Each pass notes the cut start point before its first change and, when it succeeds, finds
 * the start index again from that point at the end. Forms taking a table work on the active
 * contour, those taking a vector on the optimised export's copy.
 */
#include "Laybook/jobs/Alterateur_Polygones_Cut.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/base/MarkerErrorCodes.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/jobs/CutSvgGenerator.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/links/LienObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/objects/PolygoneTable.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "Laybook/pattern/points/Geom_Vecteurs.h"


#include <cmath>
#include <limits>

namespace KivSystem {

namespace {

// Notch characteristics the preparation reads.
constexpr short kCaracPoint = 1;
constexpr short kCaracCranSimple = 2;
constexpr short kCaracCranDouble = 3;
// A step at or below this has no length: dividing by it would never end.
constexpr double kPasNul = 0.00006;
// How near the fold line a new point may not come.
constexpr double kTolerancePli = 0.00012;
// Half of kTolerancePli, so a point exactly on the rectangle's top edge still counts as near the
// fold line.
constexpr double kRetraitPli = 0.00006;
// How far from a double notch its two simple notches go along the contour.
constexpr double kEcartCranDouble = 0.5;

// The point at the cut start, the first for a start beyond the list.
t_Point2D pointDepartAlterateur(CDbVecteursObjectTable const& list, CDbPolygone const& polygon)
{
    short const n = list.Get_Nb_Points();
    if (n == 0)
        return t_Point2D();
    short index = polygon.Cut_Info.Get_Index_Depart();
    if (index > n)
        index = 1;
    // The stored start counts from 1, the list's subscript from 0.
    CDbMarkPointObject const& point = list[short(index - 1)];
    return t_Point2D(point.x, point.y);
}

// The index counts from 1, as in the list's own insert and remove. Call this once for each contour
// point added or taken away, right after the change; a missed call leaves the links naming
// neighbouring points.
void decalerLiensAlterateur(CDbPolygone* polygon, short index, bool inserted)
{
    if (polygon->Liens != nullptr)
        polygon->Liens->Ajuster_Liens_Sur_Contour(index, inserted);
}

// An ordinary point at distance step from a towards b, d being their distance.
CDbMarkPointObject Retourner_Vecteur_A_Inserer(CDbMarkPointObject const& a, CDbMarkPointObject const& b, double d,
                                              double step)
{
    CDbMarkPointObject point;
    // The distance d must not be zero; both callers ensure it by testing d > step with a positive
    // step. From x = 0 to x = 10 with a step of 4, the new point has x = 4.
    point.x = a.x + step * (b.x - a.x) / d;
    point.y = a.y + step * (b.y - a.y) / d;
    point.Type_Vecteur = 1;
    point.Caracteristique = 0;
    return point;
}

// Walks the closed list from start and answers the index where the walked length
// first reaches x: the next index forward, the current one backward; 0 when it never
// does.
short Determiner_Index_Insertion(CDbVecteursObjectTable const& list, short start, double x, bool forward)
{
    short const n = list.Get_Nb_Points();
    if (n == 0)
        return 0;
    double somme = 0.0;
    short courant = start;
    for (short k = 0; k < n; ++k) {
        short const suivant
            = forward ? short(courant + 1 == n ? 0 : courant + 1) : short(courant == 0 ? n - 1 : courant - 1);
        somme += t_Point2D::Distance(list[courant], list[suivant]);
        // Either way the answer is the point that follows the sought place in list order. With x =
        // 0.5 and points at 0.3 and 0.7 from the start, forward gives the one at 0.7, backward the
        // one at 0.3.
        if (somme >= x)
            return forward ? suivant : courant;
        courant = suivant;
    }
    // The value 0 is also the index of the first point, so a caller cannot tell the two answers
    // apart.
    return 0;
}

// A simple notch at distance from the double notch's position towards the point of
// the index, carrying the double notch's direction.
CDbMarkPointObject Convertir_Cran_Double_En_Un_Cran_Simple(CDbVecteursObjectTable const& list,
                                                          CDbMarkPointObject const& characteristics, short index,
                                                          double distance)
{
    short const n = list.Get_Nb_Points();
    // The double remainder brings a negative index back into the list: with 10 points, -1 gives 9.
    CDbMarkPointObject const& vers = list[short(((index % n) + n) % n)];
    t_Point2D const unite = t_Point2D(vers.x - characteristics.x, vers.y - characteristics.y).Normalise();
    CDbMarkPointObject point;
    point.x = characteristics.x + distance * unite.x;
    point.y = characteristics.y + distance * unite.y;
    point.Type_Vecteur = 1;
    characteristics.Copie_Carac_Notch(&point);
    // Set after the copy, so the result is a simple notch whatever characteristic the copy brought
    // over.
    point.Caracteristique = kCaracCranSimple;
    return point;
}

bool Peut_Ajouter_Vecteur_Cran_Simple(CDbPolygone* polygon, short foldMode, CDbMarkPointObject const& point)
{
    // Only a polygon on the fold can refuse a point, namely one that lies on the fold axis.
    if (!polygon->Sur_Pli)
        return true;
    CDbCutInfoObject const& cut = polygon->Cut_Info;
    return !cut.Est_Sur_Pli(point, cut.Avoir_Axe_Du_Pli(polygon->Rect_Englobant, foldMode));
}

// Removes the points with 1-based indices b - 1 down to a + 1, each with the common
// cut line section at it; the number removed (0 on error).
short Retirer_Les_Points_Entre_Deux_Index(CDbPolygone* polygon, CDbVecteursObjectTable* list, short a, short b,
                                          short* error)
{
    short retires = 0;
    // Goes downwards so that a removal does not shift the indices still to come. With a = 4 and b
    // = 8 the points 7, 6 and 5 go, in that order.
    for (short index = short(b - 1); index > a; --index) {
        // Must precede the removal, since the section is looked up from the point itself.
        polygon->Cut_Info.Retirer_Morceau_Selon_Point((*list)[short(index - 1)]);
        list->remove(index, error);
        // The 0 does not mean that nothing changed: points removed before the error stay removed,
        // so callers test the error first.
        if (*error != 0)
            return 0;
        decalerLiensAlterateur(polygon, index, false);
        ++retires;
    }
    return retires;
}

// The point after the 0-based index: appended at the end, 3056 beyond it.
void Ajoute_Vecteur_Notch(CDbVecteursObjectTable* list, CDbPolygone* polygon, CDbMarkPointObject const& point,
                          short index, short* error)
{
    short const n = list->Get_Nb_Points();
    // The index equals the number of points that stay before the new one. In a list of 10, index 4
    // makes it the fifth point, 10 appends it and 11 is an error.
    if (index > n || index < 0) {
        *error = kErreurIndexInsertion;
        return;
    }
    if (index == n) {
        list->Ajoute_Un_Vect_Sur_Liste_De_Vecteurs(point, error);
        if (*error != 0)
            return;
    } else {
        list->insert(short(index + 1), point);
    }
    decalerLiensAlterateur(polygon, short(index + 1), true);
}

// The contour the table forms prepare.
CDbVecteursObjectTable* contourACouper(CDbPolygone* polygon)
{
    return polygon->Liste_Contour_Active_Du_Poly_A_Decouper();
}

// The optimised export's contour copy; AssertionError without one.
CDbVecteursObjectTable* contourOptimise(CDbPolygone* polygon)
{
    KIV_ASSERT(polygon->Cut_Info.Contour_Interne != nullptr);
    return polygon->Cut_Info.Contour_Interne;
}

// A copy of the first point appended, with its own punch record.
void refermerContourAlterateur(CDbVecteursObjectTable* list)
{
    if (list->Get_Nb_Points() == 0)
        return;
    CDbMarkPointObject premier;
    premier.Deep_Copy((*list)[0]);
    list->push_back(premier);
}

} // namespace

t_Alterateur_Polygones_Cut::t_Alterateur_Polygones_Cut(bool optimised, CDbPolygoneTable* polygons)
    : Optimise(optimised)
{
    if (polygons == nullptr)
        KIV_PARAMETRE_NUL();
    // Null entries are dropped here, so the later loops use the pointers without a test. Only the
    // pointers are kept: the polygons must outlive the use of this object.
    for (CDbPolygone* polygon : *polygons) {
        if (polygon != nullptr)
            Polygones.append(polygon);
    }
}

t_Alterateur_Polygones_Cut::t_Alterateur_Polygones_Cut(bool optimised, QVector<CDbPolygone*> const& polygons)
    : Optimise(optimised)
{
    for (CDbPolygone* polygon : polygons) {
        if (polygon != nullptr)
            Polygones.append(polygon);
    }
}

bool t_Alterateur_Polygones_Cut::Reduire_Nb_Points_Des_Polygones(double tolerance, e_Export_Cut_File kind)
{
    CDbMarkerShareGlobales const* globales = CDbMarkerShareGlobales::instance();
    // Link ends matter only when the internal cutting order is in use, and export type 2 has its
    // own setting for that.
    bool const garderLiens
        = (kind == e_Export_Cut_Type_2 ? globales->getEastCutOrdreInternal() : globales->getCutOrdreInternal()) != 0;
    for (CDbPolygone* polygon : Polygones) {
        CDbVecteursObjectTable* contour = nullptr;
        bool blocking = false;
        bool separement = false;
        polygon->Le_Contour_Actif_Pour_Decouper(kind, Optimise, &contour, &blocking, &separement);
        // With the closing point counted, a list of three has only two distinct points, so there
        // is no area to simplify.
        if (contour == nullptr || contour->Get_Nb_Points() <= 3)
            continue;
        // The first failure ends the run; polygons already reduced stay so.
        if (!Reduire_Nb_Points_Du_Polygone(polygon, contour, tolerance, garderLiens))
            return false;
    }
    return true;
}

// Goes once through the contour and removes points in place, so each point is measured against the
// neighbours that earlier removals have left, not against the original contour.
bool t_Alterateur_Polygones_Cut::Reduire_Nb_Points_Du_Polygone(CDbPolygone* polygon, CDbVecteursObjectTable* list,
                                                              double tolerance, bool keepLinkEnds)
{
    if (polygon == nullptr || list == nullptr)
        KIV_PARAMETRE_NUL();
    t_Point2D const depart = pointDepartAlterateur(*list, *polygon);
    short n = list->Get_Nb_Points();
    short i = 0;
    while (i < n - 1) {
        CDbMarkPointObject const point = (*list)[i];
        // Points that other data refers to stay, however flat the contour is there: notches, match
        // and link ends, and ends of common lines. The start point must stay too, since it is
        // searched for at the end.
        bool const garder = point.Est_Une_Notch_Orientee() || point.Flag
            || point.Bout_Symetrique == e_Bout_Sym_1 || point.Bout_Symetrique == e_Bout_Sym_2
            || point.Etat_Match_Link_Vecteur_ON(polygon->Cote) || point == depart
            || (keepLinkEnds && Est_Vecteur_De_Lien(point, polygon, list))
            || (Optimise && Est_Vecteur_Sur_Ligne_Commune(point, polygon));
        if (garder) {
            ++i;
            continue;
        }
        // The last entry repeats the first, so the neighbour before index 0 is n - 2: in a list of
        // 5 entries, index 3.
        CDbMarkPointObject const& precedent = (*list)[i == 0 ? short(n - 2) : short(i - 1)];
        CDbMarkPointObject const& suivant = (*list)[short(i + 1)];
        // With a tolerance of 0.01 and neighbours at (0, 0) and (10, 0), a point at (5, 0.02)
        // stays and one at (5, 0.005) goes.
        if (Distance_Vecteur_Segment(&point, &precedent, &suivant) > tolerance) {
            ++i;
            continue;
        }
        short erreur = 0;
        list->remove(short(i + 1), &erreur);
        if (erreur != 0)
            return false;
        decalerLiensAlterateur(polygon, short(i + 1), false);
        // The next point has moved into index i: it is tested there.
        n = list->Get_Nb_Points();
    }
    Ajuste_Index_Depart_Poly(list, depart, polygon);
    return true;
}

bool t_Alterateur_Polygones_Cut::Est_Vecteur_De_Lien(CDbMarkPointObject const& point, CDbPolygone* polygon,
                                                     CDbVecteursObjectTable* list) const
{
    if (polygon == nullptr)
        KIV_PARAMETRE_NUL();
    if (polygon->Liens == nullptr || polygon->Liste_Vect_Internes == nullptr || polygon->Liens->Get_Nb_Liens() == 0)
        return false;
    for (short i = 0; i < polygon->Liens->Get_Nb_Liens(); ++i) {
        // An end whose index names no point stays unset and equals nothing.
        CDbMarkPointObject premier;
        CDbMarkPointObject second;
        // Equality with NaN is false, whereas default coordinates might coincide with a real point
        // and keep it for no reason.
        premier.x = premier.y = std::numeric_limits<double>::quiet_NaN();
        second.x = second.y = std::numeric_limits<double>::quiet_NaN();
        (*polygon->Liens)[i].Get_Vecteurs_Du_Lien(list, polygon->Liste_Vect_Internes, &premier, &second);
        if (point == premier || point == second)
            return true;
    }
    return false;
}

bool t_Alterateur_Polygones_Cut::Est_Vecteur_Sur_Ligne_Commune(CDbMarkPointObject const& point,
                                                               CDbPolygone* polygon) const
{
    if (polygon == nullptr)
        KIV_PARAMETRE_NUL();
    CDbCutInfoObject const& cut = polygon->Cut_Info;
    for (short i = 0; i < cut.Morceaux.Get_Nb_Morceaux(); ++i) {
        CDbMarkPointObject const* depart = cut.Point_Depart(i);
        CDbMarkPointObject const* arret = cut.Point_Arret(i);
        // A section counts only when both its ends are found; matching either one is enough.
        if (depart != nullptr && arret != nullptr && (point == *depart || point == *arret))
            return true;
    }
    return false;
}

void Cut_Ajouter_Points_Polys_Vieux_Cutter(short foldMode, CDbPolygoneTable* polygons, short* error)
{
    if (polygons == nullptr || error == nullptr)
        KIV_PARAMETRE_NUL();
    *error = 0;
    double const pas = CDbMarkerShareGlobales::instance()->getCutInterPointsFreq();
    for (CDbPolygone* polygon : *polygons) {
        if (polygon == nullptr)
            KIV_PARAMETRE_NUL();
        Ajouter_Pts_Poly_Cutter(contourACouper(polygon), polygon, foldMode, pas, error);
        // Stops at the first error, with the polygons before it already changed.
        if (*error != 0)
            return;
    }
}

void CDbCutSvgGenerator::Cut_Ajouter_Points_Polys_Vieux_Cutter_Parvex(short foldMode,
                                                                      QVector<CDbPolygone*> const& pieces,
                                                                      short* error)
{
    if (error == nullptr)
        Parametre_Nul();
    *error = 0;
    double const pas = CDbMarkerShareGlobales::instance()->getCutInterPointsFreq();
    for (CDbPolygone* polygon : pieces) {
        if (polygon == nullptr)
            Parametre_Nul();
        // Same treatment as the table form, but on the contour copy, which must exist for each
        // piece.
        Ajouter_Pts_Poly_Cutter(contourOptimise(polygon), polygon, foldMode, pas, error);
        if (*error != 0)
            return;
    }
}

// Divides long stretches from their first point on, so the remainder falls at the end: a stretch
// of 10 with a step of 4 gets points at 4 and 8 and keeps a last part of 2. Links longer than the
// step are divided in the same way when the internal cutting order is on.
void Ajouter_Pts_Poly_Cutter(CDbVecteursObjectTable* list, CDbPolygone* polygon, short foldMode, double step,
                             short* error)
{
    if (list == nullptr || polygon == nullptr || error == nullptr)
        KIV_PARAMETRE_NUL();
    *error = 0;
    // A step of no length would divide a stretch without end.
    if (!(step > kPasNul) || !std::isfinite(step))
        return;
    t_Point2D const depart = pointDepartAlterateur(*list, *polygon);

    Rect_Reel const& rect = polygon->Rect_Englobant;
    // Fold mode 2, or 3 when the rectangle's bottom is at least 0.00006, puts the line just under
    // the top edge; otherwise it lies at 0. A top of 60 gives 59.99994, which bars new points with
    // y strictly between 59.99982 and 60.00006.
    double const pli = foldMode == 2 || (foldMode == 3 && rect.Bas >= kRetraitPli) ? rect.Haut - kRetraitPli : 0.0;
    for (short q = 0; q + 2 < list->Get_Nb_Points(); ++q) {
        CDbMarkPointObject const a = (*list)[q];
        CDbMarkPointObject const b = (*list)[short(q + 1)];
        double const d = t_Point2D::Distance(a, b);
        // Written as a negation so that a NaN distance is passed over too.
        if (!(d > step))
            continue;
        CDbMarkPointObject const point = Retourner_Vecteur_A_Inserer(a, b, d, step);
        // The whole stretch is then left as it is, because the loop moves on to the next point.
        if (polygon->Sur_Pli && std::fabs(point.y - pli) < kTolerancePli)
            continue;
        // Place q + 2, counted from 1, lies between the two points. The next turn starts from the
        // new point and divides what remains.
        list->insert(short(q + 2), point);
        decalerLiensAlterateur(polygon, short(q + 2), true);
    }

    if (CDbMarkerShareGlobales::instance()->getCutOrdreInternal() > 0 && polygon->Liens != nullptr) {
        // The dividing points of links are stored as internal points, so the list must exist even
        // for a polygon that had none.
        if (polygon->Liste_Vect_Internes == nullptr)
            polygon->Liste_Vect_Internes = Nouvelle_Liste_De_N_Vecteurs(0);
        CDbVecteursObjectTable* internes = polygon->Liste_Vect_Internes;
        CDbLiensObjectTable& liens = *polygon->Liens;
        for (short i = 0; i < liens.Get_Nb_Liens(); ++i) {
            CDbMarkPointObject premier;
            CDbMarkPointObject second;
            liens[i].Get_Vecteurs_Du_Lien(list, internes, &premier, &second);
            double const d = t_Point2D::Distance(premier, second);
            if (!(d > step))
                continue;
            internes->Ajoute_Un_Vect_Sur_Liste_De_Vecteurs(Retourner_Vecteur_A_Inserer(premier, second, d, step),
                                                          error);
            if (*error != 0)
                return;
            // The point was appended, so the count is its index counted from 1.
            short const indexNouveau = internes->Get_Nb_Points();
            // Copied before the link's second end changes, so the copy keeps the original far end.
            // A link from A to B becomes A to P here and P to B in the copy.
            CDbLienObject suite = liens[i];
            suite.V1_Sur_Contour = false;
            suite.Index_V1 = indexNouveau;
            liens[i].V2_Sur_Contour = false;
            liens[i].Index_V2 = indexNouveau;
            // Puts the second half right after link i, so the next turn tests it and divides it
            // again if it is still longer than the step.
            liens.Inserer_Dans_Liste_De_Liens(short(i + 2), suite, error);
            if (*error != 0)
                return;
        }
    }
    Ajuste_Index_Depart_Poly(list, depart, polygon);
}

void Cut_Transforme_Double_Notch_En_Simple_Notch(CDbPolygoneTable* polygons, short foldMode, short* error)
{
    if (polygons == nullptr || error == nullptr)
        KIV_PARAMETRE_NUL();
    *error = 0;
    for (CDbPolygone* polygon : *polygons) {
        if (polygon == nullptr)
            KIV_PARAMETRE_NUL();
        Transforme_Notches(contourACouper(polygon), polygon, foldMode, error);
        if (*error != 0)
            return;
    }
}

void Cut_Transforme_Double_Notch_En_Simple_Notch(QVector<CDbPolygone*> const& polygons, short foldMode, short* error)
{
    if (error == nullptr)
        KIV_PARAMETRE_NUL();
    *error = 0;
    for (CDbPolygone* polygon : polygons) {
        if (polygon == nullptr)
            KIV_PARAMETRE_NUL();
        Transforme_Notches(contourOptimise(polygon), polygon, foldMode, error);
        if (*error != 0)
            return;
    }
}

void Transforme_Notches(CDbVecteursObjectTable* list, CDbPolygone* polygon, short foldMode, short* error)
{
    if (list == nullptr || polygon == nullptr || error == nullptr)
        KIV_PARAMETRE_NUL();
    *error = 0;
    // Must be read while the contour is still untouched, since the stored index loses its meaning
    // as points come and go.
    t_Point2D const depart = pointDepartAlterateur(*list, *polygon);
    // Without the closing copy each point occurs once, and the walks along the contour can wrap
    // between the last index and 0.
    list->remove(list->Get_Nb_Points(), error);
    if (*error != 0)
        return;
    // The closing point comes back on every way out, exceptions included: the
    // optimised export changes the content's own contour copies.
    struct Refermeture
    {
        CDbVecteursObjectTable* liste;
        ~Refermeture()
        {
            // A null list means that the closing has already been done by hand.
            if (liste != nullptr)
                refermerContourAlterateur(liste);
        }
    } refermeture{list};

    for (short d = 0; d < list->Get_Nb_Points(); ++d) {
        if ((*list)[d].Caracteristique != kCaracCranDouble)
            continue;
        // Both simple notches need the original position and direction, which are wiped from the
        // point just below. The reference is used only before the list changes, as an insertion
        // may move its elements.
        CDbMarkPointObject const copie = (*list)[d];
        CDbMarkPointObject& cran = (*list)[d];
        cran.Caracteristique = kCaracPoint;
        cran.Direction_Notch_X = 0.0f;
        cran.Direction_Notch_Y = 0.0f;

        // Take a notch at d = 5 with point 4 at 0.3 and point 3 at 0.7 from it. The walk gives m =
        // 4, the new notch is placed towards point 3, point 4 is removed and the new notch takes
        // its index.
        short m = Determiner_Index_Insertion(*list, d, kEcartCranDouble, false);
        if (m <= 0)
            m = list->Get_Nb_Points();
        CDbMarkPointObject const avant = Convertir_Cran_Double_En_Un_Cran_Simple(*list, copie, short(m - 1),
                                                                                 kEcartCranDouble);
        if (Peut_Ajouter_Vecteur_Cran_Simple(polygon, foldMode, avant)) {
            short const retires = Retirer_Les_Points_Entre_Deux_Index(polygon, list, m, short(d + 1), error);
            if (*error != 0)
                return;
            Ajoute_Vecteur_Notch(list, polygon, avant, short(d - retires), error);
            if (*error != 0)
                return;
            // Follows the double notch's own point to its new index: one removal and one insertion
            // leave it at 5 - 1 + 1 = 5.
            d = short(d - retires + 1);
        }

        // Searched only now, because the changes before the notch have shifted the indices after
        // it.
        short const o = Determiner_Index_Insertion(*list, d, kEcartCranDouble, true);
        CDbMarkPointObject const apres = Convertir_Cran_Double_En_Un_Cran_Simple(*list, copie, o, kEcartCranDouble);
        if (Peut_Ajouter_Vecteur_Cran_Simple(polygon, foldMode, apres)) {
            // With d = 5 and points 6 and 7 at 0.3 and 0.7, o is 7: only point 6 is removed, and
            // the new notch takes index 6.
            Retirer_Les_Points_Entre_Deux_Index(polygon, list, short(d + 1), short(o + 1), error);
            if (*error != 0)
                return;
            Ajoute_Vecteur_Notch(list, polygon, apres, short(d + 1), error);
            if (*error != 0)
                return;
            // Steps onto the notch just added, so the loop goes on with the point after it.
            d = short(d + 1);
        }
    }
    // Closed by hand because the start index below must be fitted to the complete list, while the
    // destructor would run only after that. Clearing the pointer prevents a second closing point.
    refermeture.liste = nullptr;
    refermerContourAlterateur(list);
    Ajuste_Index_Depart_Poly(list, depart, polygon);
}

void Ajuste_Index_Depart_Poly(CDbVecteursObjectTable* list, t_Point2D const& oldStart, CDbPolygone* polygon)
{
    if (list == nullptr || polygon == nullptr)
        KIV_PARAMETRE_NUL();
    // The old index is first brought within the new point count, then replaced by a search for the
    // old start point. An empty list has nothing to search, so only the first step is done.
    polygon->Cut_Info.Borner_Index_Depart(list->Get_Nb_Points());
    if (list->Get_Nb_Points() > 0)
        polygon->Cut_Info.Set_Index_Depart_Selon_Vieux_Depart(list, oldStart);
}

} // namespace KivSystem
