#pragma once

// The mark the plot and cut job generators set on a polygon while they treat it as
// cut. It lives only in memory.

#include <QVector>

namespace KivSystem {

class CDbPolygone;
class CDbPolygoneTable;

// AssertionError for a null polygon.
bool Poly_Est_Coupe(CDbPolygone* polygon);
void Set_Poly_Est_Coupe(CDbPolygone* polygon, bool cut);

// Over a list of polygons (a table is one too); AssertionError "Parameter is NULL."
// for a null table or slot.
// Every polygon not cut.
void Initialiser_Etat_Poly_Coupe(QVector<CDbPolygone*> const& polygons);
void Initialiser_Etat_Poly_Coupe(CDbPolygoneTable* polygons);
// At least one polygon is not cut.
bool Reste_Des_Polys_Non_Coupe_Dans_Liste(QVector<CDbPolygone*> const& polygons);
bool Reste_Des_Polys_Non_Coupe_Dans_Liste(CDbPolygoneTable* polygons);
// The smallest left edge of the polygons not cut, never above 5000: the cut window
// does not advance further.
double Origine_Poly_Non_Coupe_Plus_A_Gauche(QVector<CDbPolygone*> const& polygons);
double Origine_Poly_Non_Coupe_Plus_A_Gauche(CDbPolygoneTable* polygons);

} // namespace KivSystem
