#pragma once

// The mark the plot and cut job generators set on a polygon while they treat it as
// cut. It lives only in memory.

#include <QVector>

#include <cstddef>
#include <vector>

namespace KivSystem {

class CDbPolygone;
class CDbPolygoneTable;

// AssertionError for a null polygon.
bool Poly_Est_Coupe(CDbPolygone* polygon);
void Set_Poly_Est_Coupe(CDbPolygone* polygon, bool cut);

// The polygons of a list not cut yet, as the window order of a cut job reads them
// window after window: those that end within the window, in list order, and the
// leftmost start. A polygon counts at the first place it holds in the list. The
// marks stay the polygons' own: they are read when the view is made and set through
// Couper, and the rectangles are read then too. AssertionError "Parameter is NULL."
// for a null slot.
class t_Polys_Non_Coupes
{
public:
    explicit t_Polys_Non_Coupes(QVector<CDbPolygone*> const& polygons);

    // The places whose polygon is not cut and ends at or before the limit, in list
    // order. Each place is handed out once: a window never takes back a place an
    // earlier one handed out.
    std::vector<int> Finissant_Avant(double limite);
    // Marks the polygon of the place cut.
    void Couper(int place);
    // At least one polygon is not cut.
    bool Reste() const { return Restants > 0; }
    // The smallest left edge of the polygons not cut (the first in list order among
    // equal ones), never above 5000: the cut window does not advance further.
    double Origine_Plus_A_Gauche();

private:
    QVector<CDbPolygone*> const& Polygones;
    // The first place of each polygon not cut, by right edge and by left edge; how
    // far the windows have taken the first and the leftmost polygon not cut yet.
    std::vector<int> ParDroite;
    std::vector<int> ParGauche;
    std::size_t Pris = 0;
    std::size_t Gauche = 0;
    std::vector<bool> Coupes;
    long Restants = 0;
};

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
