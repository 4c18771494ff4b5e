/*
 * Walks a contour around others and turns the positions it takes into paths and outlines. The two
 * walks share Orbite, which makes one slide at a time and carries the contact from slide to slide:
 * Faire_Contour_Exterieur_Libre_CCW keeps a path that reaches an edge, Faire_Contour_Trou_CCW
 * closes its trace, cleans it and sweeps it by a spacing. Union_Liste_Contours sends a small
 * square round a set of contours through the second walk. Faire_Contour_Placement_Dans_Trou has
 * its own loop, which moves one contour along another until it is clear of a third.
 * Generer_Contour_Englobant_Portion stands apart: it cuts a run out of a point list and closes it
 * along a frame.
 */
#include "Laybook/placement/Enveloppe_Trou.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/MarkerNumeric.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/geo/Rect_Util_Marker.h"
#include "Laybook/marker/contours/Blocking_Liste_Vect.h"
#include "Laybook/marker/contours/ContourObject.h"
#include "Laybook/marker/contours/ContourObjectsTable.h"
#include "Laybook/marker/contours/Geometrie_Liste_Vect.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/placement/Enveloppe.h"
#include "Laybook/placement/Placement_p.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace KivSystem {

namespace {

// Positions within this of each other, per coordinate, are the same place.
constexpr double kMemePosition = 0.02;
// The exterior walk ends this close to the far edge of the layer.
constexpr double kMargeBordLoin = 3.0;
// Consecutive steps without room that end a walk: more than these fail it.
constexpr int kEchecsExterieur = 4;
// Tested with a strict comparison, so the tenth consecutive step without room fails the walk.
constexpr int kEchecsTrou = 9;
// Steps a hole walk may take beyond the points of its obstacles.
constexpr int kPasTrouDeBase = 10;
// The working square of a union, how far right of the contours it starts, how close
// to their centre its outline must be, and what the union is swept by.
constexpr double kCarreUnion[2] = {2.0, 4.0};
constexpr double kDepartUnion[2] = {4.0, 8.0};
// Indexed by the attempt, as are the two arrays above: the second attempt uses a square twice the
// size, starts it twice as far out and accepts an outline twice as far off centre.
constexpr double kCentrageUnion[2] = {2.0, 4.0};
constexpr double kBalayageUnion = 2.0;
constexpr double kCroissanceUnion = 0.00009;
// The frame around a portion reaches this beyond it.
constexpr double kMargeCadrePortion = 10.0;

// Both coordinates must agree. The tolerance is the one built into sont_presque_egaux_Auto.
bool memePosition(t_Point2D const& a, t_Point2D const& b)
{
    return sont_presque_egaux_Auto(a.x, b.x) && sont_presque_egaux_Auto(a.y, b.y);
}

// The contour a walk starts against: the one whose edge was touched, unless that is
// the moving contour itself.
CDbContourObject* contourDeDepart(CDbContourObject* moving, CDbContourObject* vertexContour,
                                  CDbContourObject* segmentContour)
{
    // A null segment contour differs from the moving one and is returned as it is, so callers test
    // the result for null.
    return segmentContour != moving ? segmentContour : vertexContour;
}

// One orbit step of the walks: forward along the contour in contact, never past the
// end of the edge followed. A walk with no obstacle table follows `suivi` alone.
struct Orbite
{
    CDbContourObject* mobile;
    // A reference: the table handed in must outlive the walk, even when it is the local empty one.
    CDbContourObjectsTable& obstacles;
    CDbContourObject* suivi;
    CDbContourObject* sommet;
    CDbContourObject* segment;
    short iSommet;
    short iSegment;
    // Where the walk stands on the followed contour and on the moving one. Both callers seed them
    // from the contact, iFixe with the segment index and iMobile with the vertex index.
    short iFixe;
    short iMobile;

    // The step accepted (translated), or a null vector when there was no room.
    bool pas(t_Point2D* v)
    {
        double libre = 0.0;
        t_Point2D sens;
        Retourne_Distance_Glissement(true, mobile, &suivi, obstacles, &sommet, &segment, &iSommet, &iSegment, &iFixe,
                                     &iMobile, &libre, &sens);
        // v is not written here, so callers read it only after a true result.
        if (libre <= kTolerancePlacement)
            return false;
        *v = (libre - kJeuContact) * sens;
        deplacer(mobile, *v);
        return true;
    }
};

// Removes each point from position `debut` (0-based) up to `fin` places before the
// end that the test gives up, with its predecessor and successor, testing the same
// place again after a removal. False on a removal error.
template <class Test>
bool retirerPoints(CDbVecteursObjectTable* l, short debut, short fin, short* error, Test retirer)
{
    // debut must be at least 1 because the predecessor is read. With 5 points, fin 0 tests indices
    // 1 to 4 and fin 1 tests 1 to 3, which protects the closing point. For the last point the
    // successor is clamped to the point itself.
    for (short i = debut; i + fin < l->Get_Nb_Points();) {
        short const suivant = std::min<short>(static_cast<short>(i + 1), static_cast<short>(l->Get_Nb_Points() - 1));
        if (retirer((*l)[static_cast<short>(i - 1)], (*l)[i], (*l)[suivant])) {
            // remove counts from 1 while the index operator counts from 0. i stays put afterwards,
            // so a run of repeated points shrinks onto its first one.
            l->remove(static_cast<short>(i + 1), error);
            if (*error != 0)
                return false;
        } else {
            ++i;
        }
    }
    return true;
}

} // namespace

// Follows the reference point start, which is read but not written, and adds each accepted move to
// it. There are three outcomes: an edge reached, with the path kept; a failure; or a closed loop,
// where both flags stay false and the path is empty.
void Faire_Contour_Exterieur_Libre_CCW(CDbMarkerDrawing* drawing, short layer, CDbContourObject* moving,
                                       CDbContourObjectsTable& obstacles, CDbContourObject* vertexContour,
                                       CDbContourObject* segmentContour, short vertexIndex, short segmentIndex,
                                       t_Point2D* start, QVector<t_Point2D>* path, bool* reachedEdge, bool* failed)
{
    KIV_ASSERT(drawing != nullptr && moving != nullptr && start != nullptr && path != nullptr);
    KIV_ASSERT(reachedEdge != nullptr && failed != nullptr);
    CDbTissusObject* const tissu = drawing->Avoir_Tissu_Courant();
    KIV_ASSERT(tissu != nullptr);
    double const largeur = tissu->Get_Largeur_Layer_Tissu(layer);
    *reachedEdge = false;
    *failed = false;
    path->clear();
    t_Point2D p = *start;
    path->append(p);

    CDbContourObject* const depart = contourDeDepart(moving, vertexContour, segmentContour);
    if (depart == nullptr) {
        *failed = true;
        path->clear();
        return;
    }
    // One obstacle or none: the walk keeps to the contour it starts against.
    CDbContourObjectsTable aucun;
    // Filled in declaration order, so the order of the members of Orbite matters here and in the
    // hole walk.
    Orbite orbite{moving,     obstacles.Get_Nb_Contours() <= 1 ? aucun : obstacles,
                  depart,     vertexContour,
                  segmentContour, vertexIndex,
                  segmentIndex, segmentIndex,
                  vertexIndex};

    int acceptes = 0;
    int echecs = 0;
    t_Point2D marque;
    enum class Fin { EnCours, Echec, Bord, Fermee } fin = Fin::EnCours;
    while (fin == Fin::EnCours) {
        t_Point2D v;
        if (orbite.pas(&v)) {
            ++acceptes;
            p += v;
            // The third position serves as the mark for closure; the start is not compared.
            if (acceptes == 3)
                marque = p;
            // A negligible move adds no point to the path, but p has already taken it in, so small
            // moves add up and show in the next point.
            if (std::fabs(v.x) > kTolerancePlacement || std::fabs(v.y) > kTolerancePlacement)
                path->append(p);
            echecs = 0;
        } else {
            ++echecs;
        }
        // The order decides when several tests hold: failure comes before an edge, an edge before
        // closure. On a layer 150 wide the far edge counts as reached from p.y = 147, the near end
        // when p.x is within 0.02 of 0.
        if (echecs > kEchecsExterieur)
            fin = Fin::Echec;
        else if (std::fabs(p.x) < kMemePosition || largeur - p.y <= kMargeBordLoin)
            fin = Fin::Bord;
        else if (acceptes > 3 && memePosition(p, marque))
            fin = Fin::Fermee;
        // An orbit that never comes back within 0.02 of its mark would run for ever.
        else if (acceptes >= kPasMaxMarcheContour)
            fin = Fin::Echec;
    }
    *failed = fin == Fin::Echec;
    *reachedEdge = fin == Fin::Bord;
    if (!*reachedEdge)
        path->clear();
}

// Records each accepted position of the point start, then closes, orients and cleans that trace
// before sweeping it by spacing. The caller owns the list returned through result. error reports
// list failures and failed reports a walk or outline of no use, so both have to be read.
void Faire_Contour_Trou_CCW(CDbMarkerDrawing* /*drawing*/, bool /*ignoredFlag*/, bool negativeSide, double spacing,
                            CDbContourObject* moving, CDbContourObjectsTable& obstacles,
                            CDbContourObject* vertexContour, CDbContourObject* segmentContour, short vertexIndex,
                            short segmentIndex, CDbMarkPointObject* start, bool* failed,
                            CDbVecteursObjectTable** result, short* error)
{
    KIV_ASSERT(moving != nullptr && start != nullptr && failed != nullptr && result != nullptr && error != nullptr);
    *error = 0;
    *failed = false;
    t_Point2D p(start->x, start->y);
    // Obstacles of 12 and 8 points give 10 + 12 + 8 = 30 accepted steps; the 31st fails the walk,
    // which bounds an orbit that does not close.
    int budget = kPasTrouDeBase;
    for (short i = 0; i < obstacles.Get_Nb_Contours(); ++i) {
        if (obstacles[i] != nullptr)
            budget += obstacles[i]->Get_Nb_Points_Premier_Contour();
    }
    ListePropre trace(new CDbVecteursObjectTable());
    // A failed walk is not an error: error stays 0 and result is null.
    auto echouer = [&]() {
        trace.reset();
        *result = nullptr;
        *failed = true;
    };

    CDbContourObject* const depart = contourDeDepart(moving, vertexContour, segmentContour);
    if (depart == nullptr) {
        echouer();
        return;
    }
    // The obstacle table is passed as it is, even with a single contour in it, unlike in the
    // exterior walk.
    Orbite orbite{moving,        obstacles,    depart,       vertexContour, segmentContour,
                  vertexIndex,   segmentIndex, segmentIndex, vertexIndex};

    int acceptes = 0;
    int echecs = 0;
    bool rebond = false;
    bool precedent = false;
    t_Point2D vPrecedent;
    t_Point2D premier;
    t_Point2D marque;
    bool marquee = false;
    bool fermee = false;
    while (!fermee) {
        t_Point2D v;
        if (orbite.pas(&v)) {
            // Exactly mirrored in one axis: the walk went straight back.
            rebond = precedent
                && ((vPrecedent.x == -v.x && vPrecedent.y == v.y) || (vPrecedent.x == v.x && vPrecedent.y == -v.y));
            // The comparison above is exact: (3, 0) followed by (-3, 0) counts as going back, and
            // so does (3, 2) followed by (-3, 2).
            vPrecedent = v;
            precedent = true;
            p += v;
            ++acceptes;
            if (acceptes == 1)
                premier = p;
            Ajoute_Sur_Liste_De_Vecteurs(trace.get(), error);
            // result is not assigned on this path, so a caller has to check error first or start
            // with a null pointer.
            if (*error != 0) {
                trace.reset();
                return;
            }
            short const n = trace->Get_Nb_Points();
            (*trace)[static_cast<short>(n - 1)] = vecteur(p.x, p.y);
            // The start itself is not recorded, so n counts accepted positions and the mark is the
            // third of them.
            if (n == 3) {
                marque = p;
                marquee = true;
            }
            if (acceptes > budget)
                rebond = true;
            echecs = 0;
        } else {
            rebond = false;
            ++echecs;
        }
        short const n = trace->Get_Nb_Points();
        // At n = 3 the position is the mark itself, so the mark counts only from the fifth
        // position on. The first position can close the trace from the third.
        fermee = (acceptes >= 1 && n > 2 && memePosition(p, premier)) || (n > 4 && memePosition(p, marque));
        // Failure is tested after closure and wins over it: a step that closes the trace by going
        // straight back, or over budget, still fails.
        if (echecs > kEchecsTrou || rebond) {
            echouer();
            return;
        }
    }

    // Close the list: from the mark when the walk came back to it, else on its first point.
    short err = 0;
    // With seven positions and the seventh back on the third, the first two are a lead-in outside
    // the loop. Removing position 1 twice leaves the third to the seventh. At three points p
    // equals the mark trivially, so that case takes the other branch, which appends a slot for the
    // closing point.
    if (marquee && memePosition(p, marque) && trace->Get_Nb_Points() != 3) {
        for (int k = 0; k < 2 && err == 0; ++k)
            trace->remove(1, &err);
    } else {
        Ajoute_Sur_Liste_De_Vecteurs(trace.get(), &err);
    }
    if (err != 0) {
        *error = err;
        trace.reset();
        return;
    }
    // The walk only came back nearly to its start. Copying the coordinates makes the first and
    // last points exactly equal.
    short const dernier = static_cast<short>(trace->Get_Nb_Points() - 1);
    (*trace)[dernier].x = (*trace)[0].x;
    (*trace)[dernier].y = (*trace)[0].y;

    // A signed area below the tolerance means the wrong direction or almost no area. Reversing
    // cures the first case.
    if (Aire_Liste_Vect(trace.get()) < kTolerancePlacement)
        trace->Inverser_Ordre_Sommets_Liste_Vect();
    // Still too small after the reversal, so the outline is degenerate. It is handed over unswept
    // with failed set, and the caller has to free it.
    if (Aire_Liste_Vect(trace.get()) < kTolerancePlacement) {
        *failed = true;
        *result = trace.release();
        return;
    }

    // Repeated points, then aligned points on exact equality only: a vertical edge
    // keeps its middle point unless the arithmetic happens to land on it.
    bool const nettoyee = retirerPoints(trace.get(), 1, 0, error,
                                        [](CDbMarkPointObject const& a, CDbMarkPointObject const& p,
                                           CDbMarkPointObject const&) {
                                            // Runs up to the last point, so a closing point that
                                            // repeats its predecessor goes too.
                                            return std::fabs(p.x - a.x) < kTolerancePlacement
                                                && std::fabs(p.y - a.y) < kTolerancePlacement;
                                        })
        && retirerPoints(trace.get(), 1, 1, error,
                         [](CDbMarkPointObject const& a, CDbMarkPointObject const& p, CDbMarkPointObject const& b) {
                             // Equation_Droite takes pointers to t_Point2D, hence the copies.
                             // Between (0, 0) and (4, 4) the line has slope 1 and origin 0, so a
                             // point at (2, 2) is dropped.
                             t_Point2D pa = a;
                             t_Point2D pb = b;
                             double pente = 0.0;
                             double origine = 0.0;
                             Equation_Droite(&pa, &pb, &pente, &origine);
                             return p.y == pente * p.x + origine;
                         });
    if (!nettoyee) {
        trace.reset();
        return;
    }

    // The sweep builds a new list, and trace is freed on return. negativeSide only selects the
    // routine and the sign of the spacing.
    CDbVecteursObjectTable* balayee = nullptr;
    if (negativeSide)
        Block_Liste_Vect_Negatif(&balayee, trace.get(), -spacing, -spacing, error);
    else
        Block_Liste_Vect_Positif(&balayee, trace.get(), spacing, spacing, error);
    if (*error != 0) {
        Detruire_Liste_De_Vecteurs(&balayee);
        *result = nullptr;
        return;
    }
    *result = balayee;
}

// Returns an outline around all the contours, owned by the caller. A single contour is simply
// copied; several are circled by a square that comes in from the right at mid-height and rolls
// around them.
void Union_Liste_Contours(CDbMarkerDrawing* drawing, CDbContourObjectsTable& contours, bool grow, bool* failed,
                          CDbVecteursObjectTable** result, short* error)
{
    KIV_ASSERT(failed != nullptr && result != nullptr && error != nullptr);
    *result = nullptr;
    *error = 0;
    short const n = contours.Get_Nb_Contours();
    // Nothing to unite is no union: the caller must not read its own flag as success.
    if (n == 0) {
        *failed = true;
        return;
    }
    for (short i = 0; i < n; ++i)
        KIV_ASSERT(contours[i] != nullptr && contours[i]->Liste_Vect_Contour[0] != nullptr);

    ListePropre liste;
    if (n == 1) {
        *failed = false;
        CDbVecteursObjectTable* copie = nullptr;
        Dupliquer_Liste_Vect(contours[0]->Liste_Vect_Contour[0], &copie);
        liste.reset(copie);
    } else {
        Rect_Reel r;
        Rect_Englobant_Liste_Contours(contours, &r);
        t_Point2D const c((r.Gauche + r.Droite) / 2.0, (r.Haut + r.Bas) / 2.0);
        // The second attempt runs only when the first outline is off centre. An error or a failed
        // walk returns at once.
        for (int essai = 0; essai < 2 && liste == nullptr; ++essai) {
            CDbContourObject* brut = nullptr;
            Creer_Contour_Carre_De_Travail(t_Point2D(r.Droite + kDepartUnion[essai], c.y), kCarreUnion[essai], &brut);
            ContourPropre carre(brut);
            CDbContourObject* sommet = nullptr;
            CDbContourObject* segment = nullptr;
            short iSommet = 0;
            short iSegment = 0;
            // The reach is the square's distance to x = 0 plus 1, so contours lying at the start
            // of the fabric are still found.
            double const libre
                = Distance_Poly_A_Liste_Poly(carre.get(), contours, carre->Rect_Englobant.Gauche + 1.0,
                                             t_Point2D(-1.0, 0.0), kTolerancePlacement, &sommet, &segment, &iSommet,
                                             &iSegment);
            deplacer(carre.get(), t_Point2D(kJeuContact - libre, 0.0));
            *failed = false;
            // The trace follows the square's first point, not its centre.
            CDbMarkPointObject depart = vecteur(carre->Get_Point_Premier_Contour(0).x,
                                                carre->Get_Point_Premier_Contour(0).y);
            CDbVecteursObjectTable* trace = nullptr;
            Faire_Contour_Trou_CCW(drawing, false, true, kBalayageUnion, carre.get(), contours, sommet, segment,
                                   iSommet, iSegment, &depart, failed, &trace, error);
            // Ownership is taken before the tests, so each early return and a rejected outline
            // free the list.
            ListePropre tracee(trace);
            if (*error != 0)
                return;
            // A degenerate outline is of no use here.
            if (*failed || tracee == nullptr) {
                *failed = true;
                return;
            }
            Rect_Reel rt;
            CDbMarkPointObject centre;
            Calcul_Rect_Englobant(&rt, &centre, false, tracee.get());
            // An outline around the whole set has its centre near that of the common rectangle.
            // For c at (50, 20), a centre at (51.5, 19) passes the first attempt, while (53, 20)
            // is rejected and leads to the second.
            if (std::fabs(centre.x - c.x) <= kCentrageUnion[essai] && std::fabs(centre.y - c.y) <= kCentrageUnion[essai])
                liste = std::move(tracee);
        }
        if (liste == nullptr) {
            *failed = true;
            return;
        }
    }

    if (grow && !*failed) {
        CDbVecteursObjectTable* grandie = nullptr;
        // A local code: when growing fails, the ungrown outline is returned and error stays 0.
        short err = 0;
        Aggrandir_Autour_Liste(false, kCroissanceUnion, false, liste.get(), &grandie, &err);
        if (err == 0) {
            *result = grandie;
            return;
        }
        Detruire_Liste_De_Vecteurs(&grandie);
    }
    *result = liste.release();
}

// Advances A along B one contact at a time. In each step it estimates the travel that frees A from
// C, goes that far, then spends the rest of the step in unit moves, testing the overlap after each
// move so that A stops soon after it is clear.
void Faire_Contour_Placement_Dans_Trou(CDbMarkerDrawing* /*drawing*/, bool /*ignoredFlag*/, bool forward,
                                       CDbContourObject* moving, CDbContourObject* followed,
                                       CDbContourObject* toClear, CDbContourObject* vertexContour,
                                       CDbContourObject* segmentContour, short vertexIndex, short segmentIndex,
                                       t_Point2D* /*start*/, t_Point2D* limit, bool* cleared)
{
    KIV_ASSERT(moving != nullptr && followed != nullptr && toClear != nullptr && limit != nullptr
               && cleared != nullptr);
    KIV_ASSERT(moving->Liste_Vect_Contour[0] != nullptr && toClear->Liste_Vect_Contour[0] != nullptr);
    CDbContourObject* const a = moving;
    CDbContourObject* const b = followed;
    CDbContourObject* const c = toClear;
    *cleared = false;
    // Starts true, so a walk that never moves reports cleared as false.
    bool chevauche = true;
    short iFixe = segmentIndex;
    short iMobile = vertexIndex;
    int const budget = 2 * b->Get_Nb_Points_Premier_Contour();
    double const limiteX = limit->x;

    auto toujoursDedans = [&]() {
        chevauche = Liste_Vect_Intersection(a->Liste_Vect_Contour[0], c->Liste_Vect_Contour[0], a->Rect_Englobant,
                                            c->Rect_Englobant);
        // Two reasons end the walk here. Passing the x limit leaves chevauche true unless the
        // overlap is gone as well, so cleared reflects the overlap alone.
        return chevauche && a->Rect_Englobant.Droite <= limiteX;
    };

    int acceptes = 0;
    int echecs = 0;
    bool fin = false;
    while (!fin && acceptes <= budget) {
        t_Point2D sens;
        Retourner_Direction_A_Suivre(forward, false, a, b, vertexContour, segmentContour, vertexIndex, segmentIndex,
                                     &iFixe, &iMobile, &sens);
        t_Point2D const pf = b->Get_Point_Premier_Contour(static_cast<short>(iFixe - 1));
        t_Point2D const pm = a->Get_Point_Premier_Contour(static_cast<short>(iMobile - 1));
        // The distance between the two contact vertices, plus the tolerance, caps the step. The
        // indices count from 1. The call below receives s by address and can shorten it.
        double s = t_Point2D::Distance(pf, pm) + kTolerancePlacement;
        t_Point2D const u = Calculer_Unitaire(sens);
        Distance_Poly_A_Poly_Selon_Direction(a, b, u, kTolerancePlacement, &s, &vertexContour, &segmentContour,
                                             &vertexIndex, &segmentIndex);
        if (s <= kTolerancePlacement) {
            if (++echecs >= kEchecsMax)
                fin = true;
            continue;
        }
        s -= kJeuContact;

        // How far the step must go to clear the part of C that A overlaps.
        double besoin = 0.0;
        Rect_Reel const inter = Intersection_Rectangle(&a->Rect_Englobant, &c->Rect_Englobant);
        if (!inter.Vide) {
            double const w = inter.Droite - inter.Gauche;
            double const h = inter.Haut - inter.Bas;
            // The length of the probes, derived from the overlap rectangle. For an overlap 1 wide
            // and 4 high, u = (1, 0) gives 1 and u = (0, 1) gives 4.
            double const e = w > std::fabs(h * u.x) ? h * std::sqrt(u.x * u.x + u.y * u.y)
                                                    : std::sqrt((w * u.x) * (w * u.x) + (w * u.x * u.y) * (w * u.x * u.y));
            CDbContourObject* v2 = nullptr;
            CDbContourObject* s2 = nullptr;
            short iv2 = 0;
            short is2 = 0;
            // Takes the points of one contour that lie in the overlap and inside the other, and
            // keeps the longest way out along dir. It stops once besoin exceeds s, because the
            // step is then known to be too short.
            auto sonder = [&](CDbContourObject* de, CDbContourObject* vers, t_Point2D const& dir) {
                for (short k = 0; k < de->Get_Nb_Points_Premier_Contour() && besoin <= s; ++k) {
                    t_Point2D const q = de->Get_Point_Premier_Contour(k);
                    if (!Point_Dans_Rectangle(&q, &inter) || !Est_Dans_Liste_Vect(q, vers->Liste_Vect_Contour[0]))
                        continue;
                    double const d = Distance_Pt_A_LVect(de, vers, static_cast<short>(k + 1), q, q + e * dir, e, dir,
                                                         kTolerancePlacement, &v2, &s2, &iv2, &is2);
                    besoin = std::max(besoin, d);
                }
            };
            // A moves along u, so the points of C leave A in the opposite direction, while the
            // points of A leave C along u.
            sonder(c, a, -u);
            if (besoin <= s)
                sonder(a, c, u);
        }
        besoin += kJeuContact;

        // The step cannot clear C, so it is used whole and the next contact is sought from there.
        if (besoin > s) {
            deplacer(a, s * u);
            if (!toujoursDedans())
                fin = true;
        } else {
            deplacer(a, besoin * u);
            if (toujoursDedans()) {
                // With s = 5.5 and besoin = 2.2, the remaining 3.3 becomes three unit moves and
                // one of 0.3, each followed by a test.
                double const reste = s - besoin;
                int const n = static_cast<int>(reste);
                for (int k = 0; k < n && !fin; ++k) {
                    deplacer(a, u);
                    fin = !toujoursDedans();
                }
                double const fraction = reste - n;
                if (!fin && fraction > 0.0) {
                    deplacer(a, fraction * u);
                    fin = !toujoursDedans();
                }
            } else {
                fin = true;
            }
        }
        if (!fin) {
            ++acceptes;
            echecs = 0;
        }
    }
    *cleared = !chevauche;
}

// Numbers the quarters from the top right counterclockwise: 1 top right, 2 top left, 3 bottom
// left, 4 bottom right. In a rectangle from 0 to 10 both ways, (7, 8) gives 1 and (2, 3) gives 3.
// The first match wins, and a point in none of them gives -1.
void Quadrant_Du_Point(Rect_Reel rectangle, CDbMarkPointObject point, short* quadrant)
{
    KIV_ASSERT(quadrant != nullptr);
    double const cx = (rectangle.Gauche + rectangle.Droite) / 2.0;
    double const cy = (rectangle.Haut + rectangle.Bas) / 2.0;
    Rect_Reel const quarts[4] = {
        Rect_Reel(cx, rectangle.Haut, rectangle.Droite, cy),
        Rect_Reel(rectangle.Gauche, rectangle.Haut, cx, cy),
        Rect_Reel(rectangle.Gauche, cy, cx, rectangle.Bas),
        Rect_Reel(cx, cy, rectangle.Droite, rectangle.Bas),
    };
    t_Point2D const p(point.x, point.y);
    *quadrant = -1;
    for (short q = 0; q < 4; ++q) {
        if (Point_Dans_Rectangle(&p, &quarts[q])) {
            *quadrant = static_cast<short>(q + 1);
            return;
        }
    }
}

// Collects the points of a closed list that lie in portion, joins them into one run and closes the
// run along the widened frame. The caller owns the contour returned; it is null when no point lies
// inside.
void Generer_Contour_Englobant_Portion(CDbAccesseurTableHandle<CDbVecteursObjectTable, CDbMarkPointObject> const& list,
                                       Rect_Reel frame, Rect_Reel portion, CDbContourObject** result)
{
    KIV_ASSERT(result != nullptr && list.Get_Table() != nullptr);
    *result = nullptr;
    CDbVecteursObjectTable const& source = *list.Get_Table();
    Rect_Reel const cadre(frame.Gauche - kMargeCadrePortion, frame.Haut + kMargeCadrePortion,
                          frame.Droite + kMargeCadrePortion, frame.Bas - kMargeCadrePortion);
    short const n = source.Get_Nb_Points();

    // The closing point repeats the first and is not collected.
    std::vector<short> pris;
    for (short k = 1; k < n; ++k) {
        t_Point2D const p = source[static_cast<short>(k - 1)];
        if (Point_Dans_Rectangle(&p, &portion))
            pris.push_back(k);
    }
    if (pris.empty())
        return;
    short debut = pris.front();
    short fin = pris.back();
    // A gap in the positions means the run passes through the list's closing point. With n = 11
    // and positions 1, 2, 3, 8, 9, 10 inside, the run goes from 8 to 3. Only the first gap is
    // used, so with more gaps the points between them are taken along.
    for (std::size_t j = 0; j + 1 < pris.size(); ++j) {
        if (pris[j + 1] - pris[j] >= 2) {
            debut = pris[j + 1];
            fin = pris[j];
            break;
        }
    }

    ListePropre liste(new CDbVecteursObjectTable());
    // The run wraps from the closing point to point 2, so the first point is taken once.
    short k = debut;
    liste->push_back(source[static_cast<short>(k - 1)]);
    // In that example k goes 8, 9, 10, 11, 2, 3. pas bounds the loop to n turns.
    for (short pas = 0; k != fin && pas < n; ++pas) {
        k = k >= n ? short(2) : static_cast<short>(k + 1);
        liste->push_back(source[static_cast<short>(k - 1)]);
    }

    short q1 = -1;
    short q2 = -1;
    // Copies, since the list grows below and both ends are still needed then.
    CDbMarkPointObject const p1 = (*liste)[0];
    CDbMarkPointObject const p2 = (*liste)[static_cast<short>(liste->Get_Nb_Points() - 1)];
    Quadrant_Du_Point(cadre, p1, &q1);
    Quadrant_Du_Point(cadre, p2, &q2);
    auto coin = [](double x, double y) {
        CDbMarkPointObject p;
        p.x = x;
        p.y = y;
        return p;
    };
    double const g = cadre.Gauche;
    double const h = cadre.Haut;
    double const d = cadre.Droite;
    double const b = cadre.Bas;
    std::vector<CDbMarkPointObject> ajout;
    // Both ends lie in one quarter, so the closing path goes out to the frame and round its
    // corner. In a frame from 0 to 100, p1 = (90, 70) and p2 = (60, 95) add (60, 100), (100, 100),
    // (100, 70) and p1 again.
    if (q1 >= 1 && q1 == q2) {
        switch (q1) {
        case 1: ajout = {coin(p2.x, h), coin(d, h), coin(d, p1.y)}; break;
        case 2: ajout = {coin(g, p2.y), coin(g, h), coin(p1.x, h)}; break;
        case 3: ajout = {coin(p2.x, b), coin(g, b), coin(g, p1.y)}; break;
        default: ajout = {coin(d, p2.y), coin(d, b), coin(p1.x, b)}; break;
        }
        // Repeating the first point closes the list.
        ajout.push_back(p1);
    } else if (q1 >= 1 && q2 == q1 % 4 + 1) {
        // The end lies in the quarter that follows the start's, with 4 followed by 1, so one side
        // of the frame joins them without a corner.
        switch (q1) {
        case 1: ajout = {coin(p2.x, h), coin(p1.x, h)}; break;
        case 2: ajout = {coin(g, p2.y), coin(g, p1.y)}; break;
        case 3: ajout = {coin(p2.x, b), coin(p1.x, b)}; break;
        default: ajout = {coin(d, p2.y), coin(d, p1.y)}; break;
        }
        ajout.push_back(p1);
    }
    for (CDbMarkPointObject const& p : ajout)
        liste->push_back(p);
    // Only a run closed along the frame is reversed; for other pairs of quarters nothing was added
    // and the order stays.
    if (!ajout.empty())
        liste->Inverser_Ordre_Sommets_Liste_Vect();
    // The copies share the source's punch records until each gets its own.
    Duplique_Poincons_Dans_Liste(liste.get());

    auto* contour = new CDbContourObject;
    contour->Remplace_Contour(0, liste.release());
    // Must follow Remplace_Contour, because the rectangle and centre are computed from the outline
    // just installed.
    Calcul_Rect_Englobant(&contour->Rect_Englobant, &contour->Centre, false, contour->Liste_Vect_Contour[0]);
    contour->Rect_Inter = contour->Rect_Englobant;
    *result = contour;
}

} // namespace KivSystem
