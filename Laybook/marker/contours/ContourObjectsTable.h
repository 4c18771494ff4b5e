#pragma once

// A list of obstacle contours for overlap tests and sliding distances. Its entries
// are contour objects it deletes: shallow copies sharing another contour's levels,
// contours handed over by the caller, and views on a placed polygon's current level.
// It never frees a level-0 list nor follows a chain link: before deleting an entry it
// clears both.
//
// Direction codes: 1 towards smaller x, 2 towards larger x, 3 towards smaller y,
// 4 towards larger y. Axis distances are signed along the axis.

#include <QVector>

class Rect_Reel;
class t_Point2D;

namespace KivSystem {

class CDbContourObject;
class CDbPolygone;

class CDbContourObjectsTable
{
public:
    CDbContourObjectsTable() = default;
    CDbContourObjectsTable(CDbContourObjectsTable const&) = delete;
    CDbContourObjectsTable& operator=(CDbContourObjectsTable const&) = delete;
    // Frees the vector only: clearContents deletes the entries.
    ~CDbContourObjectsTable() = default;

    CDbContourObject*& operator[](short i) { return Contours[i]; }
    short Get_Nb_Contours() const { return static_cast<short>(Contours.size()); }

    void Inserer_Contour_Liste(CDbContourObject const* c);
    // Ownership passes to the table; the 0-based index comes back.
    short Mettre_Contour_dans_Liste(CDbContourObject* c);
    void Inserer_Polygone_Liste(CDbPolygone* p);
    // 1-based; 8005 past the count.
    void Retirer_De_Liste_De_Contours(short position, short* err);
    void clearContents();

private:
    QVector<CDbContourObject*> Contours;
};

bool Poly_Est_Dans_Liste_Poly_Inter(CDbContourObject* c, CDbContourObjectsTable& t);
void Add_Vect_Liste_Contours(CDbContourObjectsTable& t, t_Point2D const& v);
bool Intersect_Contour_Avec_Liste_Contours(CDbContourObject* c, CDbContourObjectsTable& t);
void Rect_Englobant_Liste_Contours(CDbContourObjectsTable& t, Rect_Reel* r);
// dst is emptied without deleting what it held.
void Diminuer_Liste_a_Traiter(CDbContourObjectsTable& src, double x, CDbContourObjectsTable* dst, short* err);
void Liste_a_Traiter_Fenetre(CDbContourObjectsTable& src, Rect_Reel const& window, CDbContourObjectsTable*& dst,
                             short* err);

double Distance_Poly_A_Liste_Poly(CDbContourObject* a, CDbContourObjectsTable& t, double d, t_Point2D const& dir,
                                  double dmin, CDbContourObject** pointContour, CDbContourObject** edgeContour,
                                  short* pointIndex, short* edgeIndex);
double Distance_Poly_A_Poly(CDbContourObject* a, CDbContourObject* b, double d, t_Point2D const& dir, double dmin,
                            CDbContourObject** pointContour, CDbContourObject** edgeContour, short* pointIndex,
                            short* edgeIndex, bool xNonNegative, bool yNonNegative);
// How far a travels along the direction before its rectangle meets b's (negative when
// they already share that extent); 0 for a code outside 1 to 4. As both outlines lie
// in their rectangles, the axis distance of the two finds no less, but for rounding
// and a touch closer than 0.00006, which counts as 0.
double Ecart_Rectangles_Selon_Direction(Rect_Reel const& a, Rect_Reel const& b, short direction);
double Distance_Poly_A_Liste_Poly_Ortho(CDbContourObject* a, CDbContourObjectsTable& t, double d, short direction);
// From a start d: d itself, unless a meets b nearer than |d| along the direction;
// then that nearer distance, which does not depend on d as long as |d| is 0.00006 or
// more (a touch closer than that counts as 0 and ends the search). The compaction's
// pruned distance search relies on this.
double Distance_Poly_A_Poly_Ortho(CDbContourObject const& a, CDbContourObject const& b, double d, short direction);
void Ajuster_Rect_Contour_Selon_Direction(Rect_Reel window, short direction, double dist, CDbContourObject* c);

} // namespace KivSystem
