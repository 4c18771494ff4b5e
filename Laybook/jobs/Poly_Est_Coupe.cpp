/*
 * Keeps track of which polygons a job has already cut, using a mark stored on each polygon, and
 * finds what is left for a window moving along the fabric. The view sorts the uncut places once by
 * right edge and once by left edge, then walks both orders with positions that only move forward.
 * Cuts must go through the view, or its own flags and count fall out of step with the marks. The
 * free functions answer the same questions for a plain list or a table.
 */
#include "Laybook/jobs/Poly_Est_Coupe.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/objects/PolygoneTable.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace KivSystem {

namespace {

// Where the cut window stops advancing along the fabric (50 m).
constexpr double kOrigineCoupeMax = 5000.0;

CDbPolygone* polyCoupeValide(CDbPolygone* polygon)
{
    if (polygon == nullptr)
        KIV_PARAMETRE_NUL();
    return polygon;
}

// The table is returned as the list it derives from, without a copy, so both overloads share one
// implementation.
QVector<CDbPolygone*> const& tableCoupeValide(CDbPolygoneTable* polygons)
{
    if (polygons == nullptr)
        KIV_PARAMETRE_NUL();
    return *polygons;
}

} // namespace

bool Poly_Est_Coupe(CDbPolygone* polygon)
{
    KIV_ASSERT(polygon != nullptr);
    return polygon->Marque_Coupe != 0;
}

void Set_Poly_Est_Coupe(CDbPolygone* polygon, bool cut)
{
    KIV_ASSERT(polygon != nullptr);
    polygon->Marque_Coupe = cut ? 1 : 0;
}

void Initialiser_Etat_Poly_Coupe(QVector<CDbPolygone*> const& polygons)
{
    for (CDbPolygone* polygon : polygons)
        Set_Poly_Est_Coupe(polyCoupeValide(polygon), false);
}

void Initialiser_Etat_Poly_Coupe(CDbPolygoneTable* polygons)
{
    Initialiser_Etat_Poly_Coupe(tableCoupeValide(polygons));
}

// The view keeps a reference, so the list must outlive it. Places start out as cut and just the
// first place of an uncut polygon is opened: for A, B, A with B cut, only place 0 opens and one
// remains.
t_Polys_Non_Coupes::t_Polys_Non_Coupes(QVector<CDbPolygone*> const& polygons)
    : Polygones(polygons), Coupes(std::size_t(polygons.size()), true)
{
    std::unordered_set<CDbPolygone*> vus;
    for (int i = 0; i < polygons.size(); ++i) {
        CDbPolygone* polygon = polyCoupeValide(polygons.at(i));
        if (!vus.insert(polygon).second || Poly_Est_Coupe(polygon))
            continue;
        Coupes[std::size_t(i)] = false;
        ++Restants;
        Rect_Reel const rect = polygon->boundingRealRect();
        // An edge that is not a number neither ends within a window nor is the leftmost.
        if (!std::isnan(rect.Droite))
            ParDroite.push_back(i);
        if (!std::isnan(rect.Gauche))
            ParGauche.push_back(i);
    }
    auto bord = [&](double Rect_Reel::*cote) {
        return [this, cote](int a, int b) {
            return Polygones.at(a)->boundingRealRect().*cote < Polygones.at(b)->boundingRealRect().*cote;
        };
    };
    // Places were added in list order, so a stable sort keeps that order among equal edges.
    std::stable_sort(ParDroite.begin(), ParDroite.end(), bord(&Rect_Reel::Droite));
    std::stable_sort(ParGauche.begin(), ParGauche.end(), bord(&Rect_Reel::Gauche));
}

std::vector<int> t_Polys_Non_Coupes::Finissant_Avant(double limite)
{
    std::vector<int> places;
    // With right edges 10, 20 and 30, a limit of 20 takes two places; a later limit of 25 then
    // takes none.
    while (Pris < ParDroite.size() && Polygones.at(ParDroite[Pris])->boundingRealRect().Droite <= limite) {
        int const place = ParDroite[Pris++];
        if (!Coupes[std::size_t(place)])
            places.push_back(place);
    }
    // The places were taken by right edge; this puts them back in list order.
    std::sort(places.begin(), places.end());
    return places;
}

void t_Polys_Non_Coupes::Couper(int place)
{
    Set_Poly_Est_Coupe(Polygones.at(place), true);
    // Cutting the same place twice must not lower the count twice.
    if (!Coupes[std::size_t(place)]) {
        Coupes[std::size_t(place)] = true;
        --Restants;
    }
}

double t_Polys_Non_Coupes::Origine_Plus_A_Gauche()
{
    // Cut places can be skipped for good, since no place is ever reopened.
    while (Gauche < ParGauche.size() && Coupes[std::size_t(ParGauche[Gauche])])
        ++Gauche;
    if (Gauche == ParGauche.size())
        return kOrigineCoupeMax;
    return std::min(kOrigineCoupeMax, Polygones.at(ParGauche[Gauche])->boundingRealRect().Gauche);
}

bool Reste_Des_Polys_Non_Coupe_Dans_Liste(QVector<CDbPolygone*> const& polygons)
{
    // The search stops at the first uncut polygon, so a null slot after it is not noticed.
    return std::any_of(polygons.begin(), polygons.end(),
                       [](CDbPolygone* polygon) { return !Poly_Est_Coupe(polyCoupeValide(polygon)); });
}

bool Reste_Des_Polys_Non_Coupe_Dans_Liste(CDbPolygoneTable* polygons)
{
    return Reste_Des_Polys_Non_Coupe_Dans_Liste(tableCoupeValide(polygons));
}

double Origine_Poly_Non_Coupe_Plus_A_Gauche(QVector<CDbPolygone*> const& polygons)
{
    return t_Polys_Non_Coupes(polygons).Origine_Plus_A_Gauche();
}

double Origine_Poly_Non_Coupe_Plus_A_Gauche(CDbPolygoneTable* polygons)
{
    return Origine_Poly_Non_Coupe_Plus_A_Gauche(tableCoupeValide(polygons));
}

} // namespace KivSystem
