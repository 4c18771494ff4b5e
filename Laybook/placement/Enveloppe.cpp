#include "Laybook/placement/Enveloppe.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/MarkerNumeric.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/marker/contours/ContourObject.h"
#include "Laybook/marker/contours/ContourObjectsTable.h"
#include "Laybook/marker/contours/Geometrie_Liste_Vect.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "Laybook/placement/Placement_p.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace KivSystem {

namespace {

// Nesting depth of the walks that pass on to the next contour met.
constexpr unsigned kProfondeurMax = 1000;
// Steps of one following walk started by Faire_Suivre.
constexpr short kPasParMarche = 500;
// Faire_Suivre measures the travel to the fabric edges as if the moving contour's left
// side stood this much further right.
constexpr double kMargeGaucheBord = 10.0;
// Pushes against the supports: how far beyond the contour's own side they reach and
// what they keep short of the contact.
constexpr double kPorteePoussee = 1.0;
constexpr double kJeuPoussee = 0.00018;
// A slide to the right counts as progress within this height.
constexpr double kToleranceVerticaleDroite = 1.0;

// Point k (counted from 1) of the contour's level-0 list.
t_Point2D pointNo(CDbContourObject const* c, short k)
{
    CDbMarkPointObject const& p = c->Get_Point_Premier_Contour(static_cast<short>(k - 1));
    return t_Point2D(p.x, p.y);
}

bool indexValide(short k, short n)
{
    return k >= 1 && k <= n;
}

// A walking index that sits at the end it steps away from starts again at the other.
short enBoucle(short index, short step, short n)
{
    if (step > 0 && index == n)
        return 1;
    if (step < 0 && index == 1)
        return n;
    return index;
}

// Obstacle tables hold copies of contours: two entries are the same obstacle when they
// share their level-0 list.
bool memeObstacle(CDbContourObject const* a, CDbContourObject const* b)
{
    if (a == b)
        return true;
    return a != nullptr && b != nullptr && a->Liste_Vect_Contour[0] != nullptr
        && a->Liste_Vect_Contour[0] == b->Liste_Vect_Contour[0];
}

CDbContourObject* premierObstacle(CDbContourObjectsTable& obstacles)
{
    return obstacles.Get_Nb_Contours() > 0 ? obstacles[0] : nullptr;
}

bool parmiLesPremiers(CDbContourObjectsTable& obstacles, CDbContourObject const* c, short count)
{
    short const n = std::min(count, obstacles.Get_Nb_Contours());
    for (short i = 0; i < n; ++i) {
        if (memeObstacle(obstacles[i], c))
            return true;
    }
    return false;
}

bool dansRectangle(Rect_Reel const& r, Rect_Reel const& cadre)
{
    return r.Gauche >= cadre.Gauche && r.Droite <= cadre.Droite && r.Bas >= cadre.Bas && r.Haut <= cadre.Haut;
}

} // namespace

// Contact and sliding.

void Retourner_Direction_A_Suivre(bool forward, bool reverse, CDbContourObject* moving, CDbContourObject* fixed,
                                  CDbContourObject* vertexContour, CDbContourObject* segmentContour, short vertexIndex,
                                  short segmentIndex, short* fixedIndex, short* movingIndex, t_Point2D* direction)
{
    KIV_ASSERT(moving != nullptr && fixed != nullptr);
    KIV_ASSERT(fixedIndex != nullptr && movingIndex != nullptr && direction != nullptr);
    short const nF = fixed->Get_Nb_Points_Premier_Contour();
    short const nM = moving->Get_Nb_Points_Premier_Contour();
    KIV_ASSERT(nF >= 2 && nM >= 2);

    if (vertexContour == moving) {
        // A moving point rests on edge s of the fixed contour: slide along that edge.
        short const s = segmentIndex;
        KIV_ASSERT(indexValide(s, nF - 1) && indexValide(vertexIndex, nM));
        *movingIndex = vertexIndex;
        if (forward) {
            *fixedIndex = static_cast<short>(s + 1);
            *direction = pointNo(fixed, static_cast<short>(s + 1)) - pointNo(fixed, s);
        } else {
            *fixedIndex = s;
            *direction = pointNo(fixed, s) - pointNo(fixed, static_cast<short>(s + 1));
        }
        return;
    }

    if (segmentContour == moving) {
        // A fixed point rests on edge s of the moving contour: slide that edge along it.
        short const s = segmentIndex;
        KIV_ASSERT(indexValide(s, nM - 1) && indexValide(vertexIndex, nF));
        *fixedIndex = vertexIndex;
        if (forward == reverse) {
            *movingIndex = s;
            *direction = pointNo(moving, static_cast<short>(s + 1)) - pointNo(moving, s);
        } else {
            *movingIndex = static_cast<short>(s + 1);
            *direction = pointNo(moving, s) - pointNo(moving, static_cast<short>(s + 1));
        }
        return;
    }

    // From point to point: take whichever of the two edges leaving the current points
    // keeps the contours apart.
    KIV_ASSERT(indexValide(*fixedIndex, nF) && indexValide(*movingIndex, nM));
    short const m = forward ? 1 : -1;
    short const f = forward != reverse ? 1 : -1;
    short mi = enBoucle(*movingIndex, m, nM);
    short fi = enBoucle(*fixedIndex, f, nF);
    t_Point2D const eF = pointNo(fixed, static_cast<short>(fi + f)) - pointNo(fixed, fi);
    t_Point2D const eM = pointNo(moving, mi) - pointNo(moving, static_cast<short>(mi + m));
    t_Point2D suite = eM;
    double const d = Determinant(eM, eF);
    if (Egal_Zero(d, kTolerancePlacement)) {
        mi = static_cast<short>(mi + m);
        fi = static_cast<short>(fi + f);
    } else {
        bool const cle = forward ? !reverse : reverse;
        if (cle == (d < 0.0)) {
            suite = eF;
            fi = static_cast<short>(fi + f);
        } else {
            mi = static_cast<short>(mi + m);
        }
    }
    *fixedIndex = fi;
    *movingIndex = mi;
    *direction = suite;
}

double* Distance_Poly_A_Poly_Selon_Direction(CDbContourObject* moving, CDbContourObject* fixed,
                                             t_Point2D const& direction, double tolerance, double* distance,
                                             CDbContourObject** vertexContour, CDbContourObject** segmentContour,
                                             short* vertexIndex, short* segmentIndex)
{
    KIV_ASSERT(moving != nullptr && fixed != nullptr && distance != nullptr);
    KIV_ASSERT(vertexContour != nullptr && segmentContour != nullptr && vertexIndex != nullptr
               && segmentIndex != nullptr);
    *vertexContour = nullptr;
    *segmentContour = nullptr;
    *vertexIndex = 0;
    *segmentIndex = 0;

    bool const xPositif = direction.x >= 0.0;
    bool const yPositif = direction.y >= 0.0;
    // The area the moving contour sweeps, for the distance routine's point filter.
    Rect_Reel& balayage = moving->Rect_Inter;
    balayage = moving->Rect_Englobant;
    if (xPositif)
        balayage.Droite += *distance * direction.x;
    else
        balayage.Gauche += *distance * direction.x;
    if (yPositif)
        balayage.Haut += *distance * direction.y;
    else
        balayage.Bas += *distance * direction.y;

    *distance = Distance_Poly_A_Poly(moving, fixed, *distance, direction, tolerance, vertexContour, segmentContour,
                                     vertexIndex, segmentIndex, xPositif, yPositif);
    return distance;
}

void Retourne_Distance_Glissement(bool forward, CDbContourObject* moving, CDbContourObject** fixed,
                                  CDbContourObjectsTable& obstacles, CDbContourObject** vertexContour,
                                  CDbContourObject** segmentContour, short* vertexIndex, short* segmentIndex,
                                  short* fixedIndex, short* movingIndex, double* distance, t_Point2D* direction)
{
    KIV_ASSERT(moving != nullptr && fixed != nullptr && distance != nullptr && direction != nullptr);
    KIV_ASSERT(vertexContour != nullptr && segmentContour != nullptr && vertexIndex != nullptr
               && segmentIndex != nullptr);

    // The contour in contact is the one of the last contact that is not the moving one.
    CDbContourObject* suivi = *fixed;
    if (obstacles.Get_Nb_Contours() > 0) {
        if (*segmentContour == moving)
            suivi = *vertexContour;
        else if (*vertexContour == moving)
            suivi = *segmentContour;
    }

    t_Point2D sens;
    Retourner_Direction_A_Suivre(forward, false, moving, suivi, *vertexContour, *segmentContour, *vertexIndex,
                                 *segmentIndex, fixedIndex, movingIndex, &sens);
    *fixed = suivi;

    // The step never goes past the end of the edge followed.
    double libre
        = t_Point2D::Distance(pointNo(suivi, *fixedIndex), pointNo(moving, *movingIndex)) + kTolerancePlacement;
    sens = Calculer_Unitaire(sens);
    if (obstacles.Get_Nb_Contours() == 0)
        Distance_Poly_A_Poly_Selon_Direction(moving, suivi, sens, kTolerancePlacement, &libre, vertexContour,
                                             segmentContour, vertexIndex, segmentIndex);
    else
        libre = Distance_Poly_A_Liste_Poly(moving, obstacles, libre, sens, kTolerancePlacement, vertexContour,
                                           segmentContour, vertexIndex, segmentIndex);
    *distance = libre;
    *direction = sens;
}

void Retourner_Distance_Max_Bord_Tissu(t_Point2D const& direction, CDbContourObject* moving, Rect_Reel const& band,
                                       double* distance)
{
    KIV_ASSERT(moving != nullptr && distance != nullptr);
    Rect_Reel const& r = moving->Rect_Englobant;

    double selonX = kLongueurMaxTissu;
    if (direction.x > kTolerancePlacement)
        selonX = (kLongueurMaxTissu - r.Droite) / direction.x;
    else if (direction.x < -kTolerancePlacement)
        selonX = -r.Gauche / direction.x;

    double resultat = selonX;
    if (direction.y > kTolerancePlacement)
        resultat = std::min(resultat, (band.Haut - r.Haut) / direction.y);
    else if (direction.y < -kTolerancePlacement)
        resultat = std::min(resultat, (band.Bas - r.Bas) / direction.y);
    *distance = resultat;
}

// Following contours.

int Faire_Suivre(bool reverse, CDbContourObject* moving, CDbContourObjectsTable& obstacles, short mode, Rect_Reel band,
                 short leading)
{
    KIV_ASSERT(moving != nullptr);
    // The push aims at the corner of the first two obstacles.
    KIV_ASSERT(obstacles.Get_Nb_Contours() >= 2 && obstacles[0] != nullptr && obstacles[1] != nullptr);
    CDbContourObject const* premier = obstacles[0];
    CDbContourObject const* second = obstacles[1];

    Rect_Reel const r = moving->Rect_Englobant;
    double const h = r.Haut - r.Bas;
    double const w = r.Droite - r.Gauche;
    // The walk may take the contour its own size beyond the band.
    Rect_Reel elargie = band;
    elargie.Haut += h;
    elargie.Bas -= h;
    elargie.Gauche -= w;

    double const dx = std::min(w, premier->Rect_Englobant.Droite - r.Gauche);
    t_Point2D sens;
    if (Egal_Zero(dx, kTolerancePlacement)) {
        sens = t_Point2D(-1.0, mode == 2 ? 1.0 : -1.0);
    } else {
        sens.x = -dx;
        sens.y = mode == 2 ? std::min(h, r.Haut - second->Rect_Englobant.Bas)
                           : std::max(-h, r.Bas - second->Rect_Englobant.Haut);
    }
    sens = Calculer_Unitaire(sens);

    // Measured as if the contour's left side stood further right; the rectangle is
    // the contour's own again right after.
    double limite = 0.0;
    moving->Rect_Englobant.Gauche += kMargeGaucheBord;
    Retourner_Distance_Max_Bord_Tissu(sens, moving, elargie, &limite);
    moving->Rect_Englobant = r;

    CDbContourObject* sommet = nullptr;
    CDbContourObject* segment = nullptr;
    short iSommet = 0;
    short iSegment = 0;
    double const libre = Distance_Poly_A_Liste_Poly(moving, obstacles, limite, sens, kTolerancePlacement, &sommet,
                                                    &segment, &iSommet, &iSegment)
        - kJeuContact;
    moving->Add_Vect_Contours(libre * sens);

    CDbContourObject* contact = nullptr;
    if (sommet == moving)
        contact = segment;
    else if (segment == moving)
        contact = sommet;
    if (contact == nullptr)
        return 0;

    bool cote = true;
    if (mode == 2)
        cote = memeObstacle(contact, premier);
    else if (mode == 3)
        cote = memeObstacle(contact, second) || !memeObstacle(contact, premier);
    return Faire_Suivre_Gauche_Ou_Droite(!cote, reverse, moving, contact, obstacles, elargie, sommet, segment, iSommet,
                                         iSegment, kPasParMarche, leading, 0);
}

namespace {

// What the nested walks of one following walk share. Each level may take its own
// maxSteps and each step may open a new level, so the levels alone bound nothing: a
// contour caught between two obstacles would pass from one to the other for ever.
// The whole walk therefore draws its steps from one budget, and a contour already
// followed by an enclosing level is followed in place rather than opened again.
struct MarcheSuivie
{
    int budget = 0;
    int pasFaits = 0;
    // The contour each open level was opened for and the one it follows now.
    std::vector<std::pair<CDbContourObject const*, CDbContourObject const*>> niveaux;

    bool epuisee() const { return pasFaits >= budget; }

    bool dejaSuivi(CDbContourObject const* c) const
    {
        return std::any_of(niveaux.begin(), niveaux.end(),
                           [c](auto const& n) { return memeObstacle(n.first, c) || memeObstacle(n.second, c); });
    }
};

void suivreGaucheOuDroite(MarcheSuivie& marche, bool forward, bool reverse, CDbContourObject* moving,
                          CDbContourObject* fixed, CDbContourObjectsTable& obstacles, Rect_Reel const& band,
                          CDbContourObject* vertexContour, CDbContourObject* segmentContour, short vertexIndex,
                          short segmentIndex, short maxSteps, short leading, unsigned depth)
{
    if (depth + 1 > kProfondeurMax)
        return;

    // A restricted walk keeps to the leading obstacles and ends at any other contour.
    bool const restreinte = leading == obstacles.Get_Nb_Contours() || parmiLesPremiers(obstacles, fixed, leading);
    CDbContourObject* sommet = vertexContour;
    CDbContourObject* segment = segmentContour;
    short iSommet = vertexIndex;
    short iSegment = segmentIndex;
    short iFixe = 1;
    short iMobile = 1;

    marche.niveaux.emplace_back(fixed, fixed);
    std::size_t const niveau = marche.niveaux.size() - 1;
    struct Fermeture
    {
        MarcheSuivie& m;
        ~Fermeture() { m.niveaux.pop_back(); }
    } const fermeture{marche};

    // maxSteps below 1 still takes the one step.
    for (int pas = 1;; ++pas) {
        // Out of steps, the walk ends where it stands, at every level.
        if (marche.epuisee())
            return;
        bool const nouveauSommet = segment == moving && !memeObstacle(sommet, fixed);
        bool const nouveauSegment = sommet == moving && !memeObstacle(segment, fixed);
        CDbContourObject* suivi = sommet == moving ? segment : fixed;
        if (restreinte) {
            if (nouveauSommet || nouveauSegment)
                return;
        } else if (nouveauSommet || nouveauSegment) {
            CDbContourObject* rencontre = nouveauSommet ? sommet : segment;
            if (memeObstacle(rencontre, premierObstacle(obstacles)))
                return;
            if (!marche.dejaSuivi(rencontre)) {
                suivreGaucheOuDroite(marche, forward, reverse, moving, rencontre, obstacles, band, sommet, segment,
                                     iSommet, iSegment, maxSteps, leading, depth + 1);
                if (marche.epuisee())
                    return;
            }
            suivi = rencontre;
        }
        marche.niveaux[niveau].second = suivi;
        ++marche.pasFaits;

        t_Point2D sens;
        Retourner_Direction_A_Suivre(forward, reverse, moving, suivi, sommet, segment, iSommet, iSegment, &iFixe,
                                     &iMobile, &sens);
        double const arete = t_Point2D::Distance(pointNo(suivi, iFixe), pointNo(moving, iMobile)) + kTolerancePlacement;
        sens = Calculer_Unitaire(sens);
        double bord = 0.0;
        Retourner_Distance_Max_Bord_Tissu(sens, moving, band, &bord);
        double const libre
            = Distance_Poly_A_Liste_Poly(moving, obstacles, arete, sens, 0.0, &sommet, &segment, &iSommet, &iSegment);
        if (libre > kTolerancePlacement) {
            if (libre > bord) {
                moving->Add_Vect_Contours(bord * sens);
                return;
            }
            moving->Add_Vect_Contours((libre - kJeuContact) * sens);
        }
        if (pas >= maxSteps)
            return;
        fixed = suivi;
    }
}

} // namespace

int Faire_Suivre_Gauche_Ou_Droite(bool forward, bool reverse, CDbContourObject* moving, CDbContourObject* fixed,
                                  CDbContourObjectsTable& obstacles, Rect_Reel band, CDbContourObject* vertexContour,
                                  CDbContourObject* segmentContour, short vertexIndex, short segmentIndex,
                                  short maxSteps, short leading, unsigned depth)
{
    KIV_ASSERT(moving != nullptr && fixed != nullptr);
    MarcheSuivie marche;
    marche.budget = std::max<int>(maxSteps, 1) * std::max<int>(obstacles.Get_Nb_Contours(), 1);
    suivreGaucheOuDroite(marche, forward, reverse, moving, fixed, obstacles, band, vertexContour, segmentContour,
                         vertexIndex, segmentIndex, maxSteps, leading, depth);
    return marche.pasFaits;
}

void Faire_Suivre_Contour_Selon_Direction(bool upward, CDbContourObject* moving, CDbContourObjectsTable& obstacles,
                                          bool allowRightward, Rect_Reel band, CDbContourObjectsTable& supports)
{
    KIV_ASSERT(moving != nullptr);
    if (!dansRectangle(moving->Rect_Englobant, band))
        return;

    Rect_Reel const copie = moving->Rect_Englobant;
    moving->Rect_Inter = copie.Outset_Rect_CM_X_Y(0.0, kPorteePoussee);

    CDbContourObject* sommet = nullptr;
    CDbContourObject* segment = nullptr;
    short iSommet = 0;
    short iSegment = 0;
    // A distance the pushes do not measure keeps the origin point's coordinate.
    CDbMarkPointObject const origine = CDbMarkerShareGlobales::instance()->getOriginePoint();
    double seconde = origine.y;

    t_Point2D sens(-1.0, 0.0);
    double const premiere
        = Distance_Poly_A_Liste_Poly(moving, supports, moving->Rect_Englobant.Gauche + kPorteePoussee, sens,
                                     kTolerancePlacement, &sommet, &segment, &iSommet, &iSegment);
    if (sommet == nullptr && segment == nullptr) {
        moving->Rect_Englobant = copie;
        moving->Rect_Inter = copie.Outset_Rect_CM_X_Y(kPorteePoussee, 0.0);
        // The upward reach is the top less 1, not plus: kept as the walk has always pushed.
        double portee = 0.0;
        if (upward) {
            sens = t_Point2D(0.0, 1.0);
            portee = moving->Rect_Englobant.Haut - kPorteePoussee;
        } else {
            sens = t_Point2D(0.0, -1.0);
            portee = moving->Rect_Englobant.Bas + kPorteePoussee;
        }
        seconde = Distance_Poly_A_Liste_Poly(moving, supports, portee, sens, kTolerancePlacement, &sommet, &segment,
                                             &iSommet, &iSegment);
        if (sommet == nullptr && segment == nullptr)
            return;
    }

    t_Point2D const poussee(sens.x * (premiere - kJeuPoussee), sens.y * (seconde - kJeuPoussee));
    bool const sansDistance = Egal_Zero(premiere, kTolerancePlacement) && Egal_Zero(seconde, kTolerancePlacement);
    bool const sansPoussee = Egal_Zero(poussee.x, kTolerancePlacement) && Egal_Zero(poussee.y, kTolerancePlacement);
    if (!sansDistance && !sansPoussee) {
        moving->Add_Vect_Contours(poussee);
        moving->Rect_Inter = Add_Vect_Rect(poussee, moving->Rect_Inter);
    }

    Rect_Reel const bandeLarge = band.Outset_Rect_CM(kTolerancePlacement);
    if (!dansRectangle(moving->Rect_Englobant, bandeLarge))
        return;

    t_Point2D const c0(moving->Centre.x, moving->Centre.y);
    int budget = 0;
    for (short i = 0; i < obstacles.Get_Nb_Contours(); ++i) {
        if (obstacles[i] != nullptr)
            budget += obstacles[i]->Get_Nb_Points_Premier_Contour();
    }

    // A step that leaves the band or cuts an obstacle is undone and ends the slide.
    auto essayer = [&](t_Point2D const& v) {
        moving->Add_Vect_Contours(v);
        if (dansRectangle(moving->Rect_Englobant, bandeLarge)
            && !Intersect_Contour_Avec_Liste_Contours(moving, obstacles))
            return true;
        moving->Add_Vect_Contours(-v);
        return false;
    };

    bool bloque = false;
    if (moving->Rect_Englobant.Gauche > kTolerancePlacement) {
        CDbContourObject* fixe = segment;
        short iFixe = iSegment;
        short iMobile = iSommet;
        int echecs = 0;
        int pas = 0;
        bool fin = false;
        while (!fin) {
            double libre = 0.0;
            t_Point2D unite;
            Retourne_Distance_Glissement(upward, moving, &fixe, obstacles, &sommet, &segment, &iSommet, &iSegment,
                                         &iFixe, &iMobile, &libre, &unite);
            if (libre <= kTolerancePlacement) {
                if (++echecs >= kEchecsMax) {
                    bloque = true;
                    fin = true;
                }
                continue;
            }
            ++pas;
            echecs = 0;
            double const d = libre - kJeuContact;
            int const n = static_cast<int>(d);
            double const reste = d - n;
            for (int k = 0; k < n && !fin; ++k)
                fin = !essayer(unite);
            if (!fin && reste > kJeuContact)
                fin = !essayer(reste * unite);
            if (pas >= budget)
                fin = true;
        }
    }

    bool const valide = !bloque && dansRectangle(moving->Rect_Englobant, bandeLarge)
        && !Intersect_Contour_Avec_Liste_Contours(moving, obstacles);
    t_Point2D const c1(moving->Centre.x, moving->Centre.y);
    bool progres = upward ? c1.y > c0.y : c1.y < c0.y;
    if (allowRightward && c1.x > c0.x && std::fabs(c1.y - c0.y) <= kToleranceVerticaleDroite)
        progres = true;
    if (!valide || !progres)
        moving->Add_Vect_Contours(c0 - c1);
}

} // namespace KivSystem
