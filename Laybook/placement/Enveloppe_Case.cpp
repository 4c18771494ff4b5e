/*
 * Slides a contour around what already lies on a layer and keeps the best rectangle it passes
 * through. Trouver_Meilleure_Case_Placement sets the contour down past the occupied length, pushes
 * it left to its first contact, then loops over Retourne_Distance_Glissement and moves by the room
 * reported. After the push and after each accepted move it asks Juge, which reads the contour's
 * rectangle and writes best when the position wins. Juge compares right sides in one mode and
 * calls Position_Plus_Dense in the other, where its Reference must change together with best.
 */
#include "Laybook/placement/Enveloppe_Case.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/marker/contours/ContourObject.h"
#include "Laybook/marker/contours/ContourObjectsTable.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/placement/Enveloppe.h"
#include "Laybook/placement/Placement_p.h"

#include <algorithm>
#include <cmath>

namespace KivSystem {

namespace {

// The contour starts this far beyond the occupied length.
constexpr double kEcartDepart = 2.0;
constexpr double kMargeLimiteGauche = 0.00012;
constexpr double kTolRetour = 0.00001;
// The walk's mark is the position after this many accepted steps.
constexpr int kPasMarque = 3;
// Consecutive steps without room that the walk puts up with: one more ends it.
constexpr int kEchecsToleres = 4;
constexpr double kTolDensite = 0.03;
// What one unit of area density lost is worth in length density gained.
constexpr double kPoidsDensiteAire = 0.5;

double aire(Rect_Reel const& r)
{
    return (r.Droite - r.Gauche) * (r.Haut - r.Bas);
}

// The two densities of the placement with the moving contour where it stands: of the
// fabric's length it takes, and of the rectangle it fills.
struct Densites
{
    double longueur;
    double aire;
};

// Holds what stays fixed during the walk and the densities of the best position so far. depart
// must run before juger, which compares with what depart stored.
class Juge
{
public:
    // Leftmost when the drawing's flag is set, else by the densities.
    Juge(CDbMarkerDrawing* drawing, short layer, CDbContourObject* moving, CDbContourObjectsTable& obstacles,
         Rect_Reel const& placedArea)
        : Gauche(drawing->Exemption != 0), Moving(moving), Place(placedArea)
    {
        // The leftmost mode needs no current fabric. Largeur and SommePieces then stay 0, so
        // densites must not be called in that mode.
        if (Gauche)
            return;
        CDbTissusObject* const courant = drawing->Avoir_Tissu_Courant();
        KIV_ASSERT(courant != nullptr);
        Largeur = courant->Get_Largeur_Layer_Tissu(layer);
        for (short i = 0; i < obstacles.Get_Nb_Contours(); ++i)
            if (obstacles[i] != nullptr)
                SommePieces += aire(obstacles[i]->Rect_Englobant);
        // The moving contour counts too, so the sum describes the layer with the piece added. The
        // areas are those of bounding rectangles, not of outlines.
        SommePieces += aire(moving->Rect_Englobant);
    }

    bool gauche() const { return Gauche; }

    // The position after the first push is the reference.
    void depart(Rect_Reel* best)
    {
        *best = Moving->Rect_Englobant;
        if (!Gauche)
            Reference = densites();
    }

    void juger(Rect_Reel* best)
    {
        Rect_Reel const m = Moving->Rect_Englobant;
        if (Gauche) {
            // An equal right side keeps the earlier position.
            if (best->Droite > m.Droite)
                *best = m;
            return;
        }
        Densites const d = densites();
        bool const prendre = Position_Plus_Dense(d.longueur, d.aire, Reference.longueur, Reference.aire, *best, m);
        if (prendre) {
            *best = m;
            Reference = d;
        }
    }

private:
    Densites densites() const
    {
        Rect_Reel const& m = Moving->Rect_Englobant;
        double const largeurU = std::max(Place.Droite, m.Droite) - std::min(Place.Gauche, m.Gauche);
        double const hauteurU = std::max(Place.Haut, m.Haut) - std::min(Place.Bas, m.Bas);
        // With Largeur 100, SommePieces 6000 and a union 80 long, the length density is 6000 /
        // 8000 = 0.75. The second density has only the existing placement on top, so it falls as
        // the moving contour stretches the union: 3600 over 80 by 90 gives 0.5.
        return Densites{SommePieces / (Largeur * largeurU), aire(Place) / (largeurU * hauteurU)};
    }

    bool const Gauche;
    CDbContourObject* const Moving;
    Rect_Reel const Place;
    double Largeur = 0.0;
    double SommePieces = 0.0;
    Densites Reference{0.0, 0.0};
};

} // namespace

bool Position_Plus_Dense(double r1, double r2, double R1, double R2, Rect_Reel const& best, Rect_Reel const& position)
{
    double const gain = r1 - R1;
    // 0.80 against 0.78 is a gain of 0.02, inside the tolerance, so the smaller Gauche + Bas
    // decides and an equal sum keeps the earlier position.
    if (std::fabs(gain) <= kTolDensite)
        return best.Gauche + best.Bas > position.Gauche + position.Bas;
    if (gain < 0.0)
        return false;
    // A gain of 0.05 pays for an area density loss of 0.08 (0.08 * 0.5 = 0.04) but not for one of
    // 0.12 (0.06).
    return r2 > R2 || (r2 < R2 && gain > (R2 - r2) * kPoidsDensiteAire);
}

void Trouver_Meilleure_Case_Placement(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer,
                                      CDbContourObject* moving, CDbContourObjectsTable& obstacles, double leftLimit,
                                      Rect_Reel* placedArea, Rect_Reel band, Rect_Reel* best)
{
    KIV_ASSERT(drawing != nullptr && fabric != nullptr && moving != nullptr && placedArea != nullptr
               && best != nullptr);
    Juge juge(drawing, layer, moving, obstacles, *placedArea);
    *best = moving->Rect_Englobant;

    Rect_Reel const& m = moving->Rect_Englobant;
    deplacer(moving, t_Point2D(fabric->Get_Longueur_Occupee_Layer(layer) + kEcartDepart - m.Gauche, -m.Bas));
    CDbContourObject* sommet = nullptr;
    CDbContourObject* segment = nullptr;
    short noSommet = 0;
    short noSegment = 0;
    double const libre
        = Distance_Poly_A_Liste_Poly(moving, obstacles, m.Gauche + kTolerancePlacement, t_Point2D(-1.0, 0.0),
                                     kTolerancePlacement, &sommet, &segment, &noSommet, &noSegment);
    deplacer(moving, t_Point2D(kJeuContact - libre, 0.0));
    // With nothing met there is no outline to follow. The density mode still records the pushed
    // position through depart before it returns.
    bool const rienRencontre = sommet == nullptr && segment == nullptr;
    if (juge.gauche() && rienRencontre)
        return;
    juge.depart(best);
    if (rienRencontre)
        return;

    short noFixe = noSegment;
    short noMobile = noSommet;
    t_Point2D coin(m.Gauche, m.Haut);
    double const h = m.Haut - m.Bas;
    t_Point2D marque(0.0, 0.0);
    // With one obstacle the walk keeps to it; with more, it follows whatever it touches.
    bool const unSeul = obstacles.Get_Nb_Contours() <= 1;
    CDbContourObjectsTable aucun;
    CDbContourObjectsTable& suivis = unSeul ? aucun : obstacles;
    // When the edge touched belongs to the moving contour, the contour to follow is the one that
    // gave the vertex.
    CDbContourObject* fixe = segment == moving ? sommet : segment;

    int acceptes = 0;
    int echecs = 0;
    for (int pas = 0; pas < kPasMaxMarcheContour; ++pas) {
        double libreLe = 0.0;
        t_Point2D sens;
        Retourne_Distance_Glissement(true, moving, &fixe, suivis, &sommet, &segment, &noSommet, &noSegment, &noFixe,
                                     &noMobile, &libreLe, &sens);
        double bord = 0.0;
        Retourner_Distance_Max_Bord_Tissu(sens, moving, band, &bord);
        if (libreLe > kTolerancePlacement) {
            // The fabric edge cuts the slide to bord; otherwise the contour stops kJeuContact
            // short of the contact, which keeps the two from touching.
            t_Point2D const v = libreLe > bord ? bord * sens : (libreLe - kJeuContact) * sens;
            deplacer(moving, v);
            juge.juger(best);
            coin += v;
            if (++acceptes == kPasMarque)
                marque = coin;
            echecs = 0;
        } else {
            ++echecs;
        }
        // coin is the top left corner, so coin.y - h is the bottom. The contour starts with its
        // bottom at 0, so a pass that does not lift it ends the walk.
        if (coin.x <= leftLimit + kMargeLimiteGauche || coin.y > band.Haut - kTolerancePlacement
            || coin.y - h <= kTolerancePlacement || echecs > kEchecsToleres)
            break;
        // marque is set only at the third accepted step, and the corner equals it at that moment,
        // hence the test from the fourth on.
        if (acceptes > kPasMarque && std::fabs(coin.x - marque.x) <= kTolRetour
            && std::fabs(coin.y - marque.y) <= kTolRetour)
            break;
    }
}

} // namespace KivSystem
