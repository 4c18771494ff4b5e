/*
 * Finds where to cut across the fabric left above and below the polygons, at equal steps along its
 * length, and writes those cuts into an XML document. At each step the active contours are crossed
 * with a vertical line; the highest and lowest crossings become the inner ends of two cuts that
 * run out past the fabric's edges. The polygons are gathered first, the cuts are computed from
 * them on request, and the export turns each cut into two strokes.
 */
#include "Laybook/jobs/Retailleur_Tissu.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/geo/Intersection.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/jobs/CutUtility.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/objects/PolygoneTable.h"

#include <QDomDocument>
#include <QDomElement>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

namespace KivSystem {

namespace {

// A spacing at or below this has no length: stepping by it would never end.
constexpr double kEspacementNul = 0.00006;
// The vertical line a stretch is crossed with reaches far beyond any fabric.
constexpr double kDemiHauteurAxe = 50000.0;

} // namespace

// The arguments go inner then outer for the upper cut, and again for the lower one. All four have
// the same type, so a swapped pair would compile without a word.
t_Retaille_Tissu::t_Retaille_Tissu(t_Point2D const& innerUpper, t_Point2D const& outerUpper,
                                   t_Point2D const& innerLower, t_Point2D const& outerLower)
    : Haut_Exterieur(outerUpper), Haut_Interieur(innerUpper), Bas_Interieur(innerLower), Bas_Exterieur(outerLower)
{
}

// The pointers are stored unchecked; a null drawing or fabric is refused when the cuts are
// computed.
t_Retailleur_Tissu::t_Retailleur_Tissu(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, double spacing,
                                       double overhang)
    : Dessin(drawing), Tissu(fabric), Espacement(spacing), Debordement(overhang)
{
}

t_Retailleur_Tissu::~t_Retailleur_Tissu() = default;

t_Coupeur_Retaille_Tissu::t_Coupeur_Retaille_Tissu(CDbMarkerDrawing* drawing, CDbTissusObject* fabric,
                                                   double spacing, double overhang, e_Export_Cut_File kind,
                                                   bool optimised, QVector<CDbPolygone*> const& polygons)
    : t_Retailleur_Tissu(drawing, fabric, spacing, overhang), Sorte(kind), Optimise(optimised)
{
    Ajouter_Polygones_A_Decouper(polygons);
}

t_Coupeur_Retaille_Tissu::t_Coupeur_Retaille_Tissu(CDbMarkerDrawing* drawing, CDbTissusObject* fabric,
                                                   double spacing, double overhang, e_Export_Cut_File kind,
                                                   bool optimised, CDbPolygoneTable* polygons)
    : t_Retailleur_Tissu(drawing, fabric, spacing, overhang), Sorte(kind), Optimise(optimised)
{
    Ajouter_Polygones_A_Decouper(polygons);
}

t_Coupeur_Retaille_Tissu::~t_Coupeur_Retaille_Tissu() = default;

// Polygons are added to those already held. Null slots are kept too and skipped by the methods
// that walk the list.
void t_Coupeur_Retaille_Tissu::Ajouter_Polygones_A_Decouper(QVector<CDbPolygone*> const& polygons)
{
    for (CDbPolygone* polygon : polygons)
        Polygones.append(polygon);
}

void t_Coupeur_Retaille_Tissu::Ajouter_Polygones_A_Decouper(CDbPolygoneTable* polygons)
{
    if (polygons != nullptr)
        Ajouter_Polygones_A_Decouper(static_cast<QVector<CDbPolygone*> const&>(*polygons));
}

// The length starts at 0, so an empty list or polygons lying wholly left of the origin give 0. A
// right edge that is not a number fails the comparison inside std::max and is passed over.
double t_Coupeur_Retaille_Tissu::Calculer_Longueur_Occupee() const
{
    double longueur = 0.0;
    for (CDbPolygone const* polygon : Polygones) {
        if (polygon != nullptr)
            longueur = std::max(longueur, polygon->boundingRealRect().Droite);
    }
    return longueur;
}

// Adds the points where the polygon's active contour meets the vertical line at x. The points are
// appended, so that one list can gather the crossings of several polygons.
void t_Coupeur_Retaille_Tissu::Ajouter_Intersections_Axe(double x, CDbPolygone* polygon,
                                                         QVector<t_Point2D>* crossings) const
{
    if (polygon == nullptr || crossings == nullptr)
        KIV_PARAMETRE_NUL();
    CDbVecteursObjectTable* contour = nullptr;
    bool blocking = false;
    bool separement = false;
    polygon->Le_Contour_Actif_Pour_Decouper(Sorte, Optimise, &contour, &blocking, &separement);
    if (contour == nullptr)
        return;
    short const n = contour->Get_Nb_Points();
    t_Point2D const bas(x, -kDemiHauteurAxe);
    t_Point2D const haut(x, kDemiHauteurAxe);
    // Segments join consecutive points. The one from the last point back to the first is not
    // tested, so a contour is closed here only if it repeats its first point.
    for (short i = 1; i < n; ++i) {
        CDbMarkPointObject const& a = (*contour)[short(i - 1)];
        CDbMarkPointObject const& b = (*contour)[i];
        // A segment lying on the line meets it along a whole stretch, not in one point, so both
        // its ends count: for x 120, (120,10) to (120,40) adds 10 and 40.
        if (a.x == x && b.x == x) {
            crossings->append(t_Point2D(a.x, a.y));
            crossings->append(t_Point2D(b.x, b.y));
        } else if (std::min(a.x, b.x) <= x && x <= std::max(a.x, b.x)) {
            // A corner on the line can be found by both segments that share it. The double does no
            // harm, as the extremes alone are used.
            t_Point2D croisement;
            if (Intersection_Segment(a, b, bas, haut, &croisement) == Intersection_Point)
                crossings->append(croisement);
        }
    }
}

namespace {

// The highest and lowest of the crossings at top.x, taken in the order given; true
// when there are some and they lie between bottom.y and top.y.
bool Bornes_Des_Croisements(QVector<t_Point2D> const& croisements, t_Point2D const& top, t_Point2D const& bottom,
                            t_Point2D* upper, t_Point2D* lower)
{
    // With no crossing the two results are left untouched.
    if (croisements.isEmpty())
        return false;
    double plusHaut = croisements.first().y;
    double plusBas = plusHaut;
    for (t_Point2D const& point : croisements) {
        plusHaut = std::max(plusHaut, point.y);
        plusBas = std::min(plusBas, point.y);
    }
    *upper = t_Point2D(top.x, plusHaut);
    *lower = t_Point2D(bottom.x, plusBas);
    // For a fabric from 0 to 150, crossings at 20, 90 and 130 give 130 and 20 and are accepted. A
    // lowest crossing of -2 refuses the position, although both results have been written.
    return plusBas >= bottom.y && plusHaut <= top.y;
}

} // namespace

// Answers for a single position by going through the whole list. The comparisons are strict: a
// polygon from 40 to 100 is not crossed at 40 or at 100.
bool t_Coupeur_Retaille_Tissu::Trouver_Intersections_Haut_Et_Bas(t_Point2D const& top, t_Point2D const& bottom,
                                                                 t_Point2D* upper, t_Point2D* lower) const
{
    if (upper == nullptr || lower == nullptr)
        KIV_PARAMETRE_NUL();
    QVector<t_Point2D> croisements;
    for (CDbPolygone* polygon : Polygones) {
        if (polygon == nullptr)
            continue;
        Rect_Reel const rect = polygon->boundingRealRect();
        if (rect.Gauche < top.x && top.x < rect.Droite)
            Ajouter_Intersections_Axe(top.x, polygon, &croisements);
    }
    return Bornes_Des_Croisements(croisements, top, bottom, upper, lower);
}

// Appends one entry for each position that has crossings within the width; what the list held
// before stays. A fabric whose Mode_Pli is not 0 gets no cuts.
void t_Coupeur_Retaille_Tissu::Avoir_Retailles_Tissu(QVector<t_Retaille_Tissu>* cuts) const
{
    if (cuts == nullptr || Tissu == nullptr || Dessin == nullptr)
        KIV_PARAMETRE_NUL();
    if (Tissu->Mode_Pli != 0)
        return;
    double const largeur = Get_Max_Largeur_MultiLayer_Tissu(Dessin, false);
    double const longueur = Calculer_Longueur_Occupee();
    // A spacing of no length would never reach the end of the fabric.
    if (!(Espacement > kEspacementNul) || !std::isfinite(Espacement))
        return;
    // The first cut lies one spacing in, not at 0. The length is tested here because the loop
    // below runs its body before its own test.
    double x = Espacement;
    if (!(x < longueur))
        return;
    // The cuts go along the fabric: each finds the polygons strictly around it among
    // those it has reached by their left edge and not passed by their right one, in
    // list order, as Trouver_Intersections_Haut_Et_Bas finds them in the whole list.
    std::vector<int> parGauche;
    std::vector<int> parDroite;
    for (int i = 0; i < Polygones.size(); ++i) {
        CDbPolygone const* polygon = Polygones.at(i);
        // An edge that is not a number is never around a cut.
        if (polygon != nullptr && !std::isnan(polygon->boundingRealRect().Gauche)
            && !std::isnan(polygon->boundingRealRect().Droite)) {
            parGauche.push_back(i);
            parDroite.push_back(i);
        }
    }
    auto bord = [this](double Rect_Reel::*cote) {
        return [this, cote](int a, int b) {
            return Polygones.at(a)->boundingRealRect().*cote < Polygones.at(b)->boundingRealRect().*cote;
        };
    };
    // Leaving out edges that are not numbers also gives both sorts a consistent order, which
    // std::sort requires.
    std::sort(parGauche.begin(), parGauche.end(), bord(&Rect_Reel::Gauche));
    std::sort(parDroite.begin(), parDroite.end(), bord(&Rect_Reel::Droite));
    std::vector<bool> passes(std::size_t(Polygones.size()), false);
    // The set holds list positions in ascending order, which is what keeps the crossings in list
    // order.
    std::set<int> autour;
    std::size_t atteints = 0;
    std::size_t depasses = 0;
    do {
        for (; atteints < parGauche.size() && Polygones.at(parGauche[atteints])->boundingRealRect().Gauche < x;
             ++atteints) {
            // A polygon of no width standing exactly on an earlier cut is passed there before it
            // counts as reached. Without this test it would enter the set afterwards and stay.
            if (!passes[std::size_t(parGauche[atteints])])
                autour.insert(parGauche[atteints]);
        }
        // The negated comparison matches the strict test: a polygon ending exactly at x is passed.
        // One that begins and ends between two cuts is inserted just above and removed here in the
        // same turn.
        for (; depasses < parDroite.size() && !(x < Polygones.at(parDroite[depasses])->boundingRealRect().Droite);
             ++depasses) {
            passes[std::size_t(parDroite[depasses])] = true;
            autour.erase(parDroite[depasses]);
        }
        QVector<t_Point2D> croisements;
        for (int i : autour)
            Ajouter_Intersections_Axe(x, Polygones.at(i), &croisements);
        t_Point2D const top(x, largeur);
        t_Point2D const bottom(x, 0.0);
        t_Point2D haut;
        t_Point2D bas;
        // With width 150, overhang 2 and crossings at 130 and 20, the upper cut runs from 130 to
        // 152 and the lower one from 20 to -2.
        if (Bornes_Des_Croisements(croisements, top, bottom, &haut, &bas))
            cuts->append(t_Retaille_Tissu(haut, t_Point2D(x, largeur + Debordement), bas, t_Point2D(x, -Debordement)));
        // A length of 250 with spacing 100 gives positions 100 and 200; a length of 200 gives 100
        // alone.
        x += Espacement;
    } while (x < longueur);
}

// Each cut is written as two strokes, upper then lower, both starting at the polygon side and
// running outwards. Without cuts the document is left unchanged, with no empty element.
void Decouper_Les_Retailles_Du_Tissu(QDomDocument& document, t_Coupeur_Retaille_Tissu const& cutter, bool clip)
{
    QVector<t_Retaille_Tissu> coupes;
    cutter.Avoir_Retailles_Tissu(&coupes);
    if (coupes.isEmpty())
        return;
    QDomElement scrap = document.createElement(QStringLiteral("scrap"));
    for (t_Retaille_Tissu const& coupe : coupes) {
        QDomElement dessus = document.createElement(QStringLiteral("s"));
        CutUtility::Pen_To(document, dessus, coupe.Haut_Interieur.x, coupe.Haut_Interieur.y, 1);
        CutUtility::Cut_To(document, dessus, coupe.Haut_Interieur, coupe.Haut_Exterieur, 100, clip, 1);
        scrap.appendChild(dessus);
        QDomElement dessous = document.createElement(QStringLiteral("s"));
        CutUtility::Pen_To(document, dessous, coupe.Bas_Interieur.x, coupe.Bas_Interieur.y, 1);
        CutUtility::Cut_To(document, dessous, coupe.Bas_Interieur, coupe.Bas_Exterieur, 100, clip, 1);
        scrap.appendChild(dessous);
    }
    // The filled element goes after whatever the root already holds, so the root must exist before
    // this call.
    document.documentElement().appendChild(scrap);
}

} // namespace KivSystem
