#include "Laybook/jobs/Poly_Est_Coupe.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/objects/PolygoneTable.h"


#include <algorithm>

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

bool Reste_Des_Polys_Non_Coupe_Dans_Liste(QVector<CDbPolygone*> const& polygons)
{
    return std::any_of(polygons.begin(), polygons.end(),
                       [](CDbPolygone* polygon) { return !Poly_Est_Coupe(polyCoupeValide(polygon)); });
}

bool Reste_Des_Polys_Non_Coupe_Dans_Liste(CDbPolygoneTable* polygons)
{
    return Reste_Des_Polys_Non_Coupe_Dans_Liste(tableCoupeValide(polygons));
}

double Origine_Poly_Non_Coupe_Plus_A_Gauche(QVector<CDbPolygone*> const& polygons)
{
    double gauche = kOrigineCoupeMax;
    for (CDbPolygone* polygon : polygons) {
        if (!Poly_Est_Coupe(polyCoupeValide(polygon)))
            gauche = std::min(gauche, polygon->boundingRealRect().Gauche);
    }
    return gauche;
}

double Origine_Poly_Non_Coupe_Plus_A_Gauche(CDbPolygoneTable* polygons)
{
    return Origine_Poly_Non_Coupe_Plus_A_Gauche(tableCoupeValide(polygons));
}

} // namespace KivSystem
