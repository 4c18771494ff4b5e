#pragma once

// The steps of the common-line pass, shared with its tests only.

#include "Laybook/containers/NIntListe.h"
#include "Laybook/containers/Trieur_Liste.h"
#include "Laybook/cutting/Lignes_Communes.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/geo/Segment.h"
#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"

#include <QVector>

class t_Courbe_Polyg;
class t_IterSegments_CourbePolyg;

namespace KivSystem {

class CDbPolygone;

typedef t_NIntListe_Indicee<CDbMarkPointObject> t_Liste_Face;

// Neighbours are looked for this far around a polygon's rectangle.
constexpr double k_Elargissement_Voisins = 1.3;

// Grown by the neighbour widening on every side, unless empty.
Rect_Reel Rect_Elargi(Rect_Reel const& rect);

// Appends the pairs the polygon at index forms with polygons not yet paired with it;
// AssertionError for a null queue.
void Trouver_Polys_Plus_Colles(QVector<CDbPolygone*> const& polygons, short index, t_NIntListe_Indicee_2D<bool>& matrix,
                               t_NIntListe_Indicee<Commun>* pairs);

// The position of the polygon that received sections, or -1.
short Traite_Commun(CDbPolygone* a, CDbPolygone* b, double distance, double angle, Commun const& pair);

// The points of the polygon's internal cut contour that face R, in order along the
// stretch. A contour of fewer than four points gives none.
bool Premier_A_Dernier_Points2(CDbPolygone* polygon, bool forward, short layout, Rect_Reel const& rect,
                               t_Liste_Face* list);

void Init_Parcours(short layout, bool forward, short n, Rect_Reel const& rect, short* first, short* end, short* step,
                   t_Segment* probe);

// The ends of the contour segment the probe crosses, each only when it is a point of
// the contour.
void Trouver_Plus_Proches(t_Acces_Liste_Vecteurs const& contour, t_Segment& probe, short first, short end, short step,
                          short nearest, short* i1, short* i2, t_Liste_Face* list);

void Courbe_DApres_Points_Mk(t_Liste_Face const* list, t_Courbe_Polyg* curve, bool open);

bool Verifient_Proprietes(t_Segment const& s1, t_Segment const& s2, double distance, double angle, bool first,
                          double* length, t_Point2D* start, t_Point2D* end, double* tB, double* tA);

int Ajouter_Ligne_Commune(CDbPolygone* polygon, e_Liste_Pts_Est_CCW kind, t_Segment const& first, double tStart,
                          double tEnd, t_Segment const& last);

bool Indice_Point_LC(t_Point2D const& a, t_Point2D const& b, double t, CDbMarkPointObject const& point,
                     CDbVecteursObjectTable* contour, short* index, bool* inserted);

// No wrap from the last point to the first: the last repeats the first.
bool Trouver_Indices(t_Acces_Liste_Vecteurs const& contour, t_Point2D const& a, t_Point2D const& b, short* ia,
                     short* ib);

// The walk of one pair over the two facing curves; the segment positions live only
// as long as the build.
class Constructeur_Ligne_Commune
{
public:
    short Construire_Ligne_Commune(CDbPolygone* b, t_Liste_Face* listB, CDbPolygone* a, t_Liste_Face* listA,
                                   Rect_Reel const& rect, short positionB, short positionA, double distance,
                                   double angle);
    bool Incrementer_Segments(t_Segment* s1, t_Segment* s2, t_IterSegments_CourbePolyg* walkerB,
                              t_IterSegments_CourbePolyg* walkerA);

    // The current segment in A's curve and in B's curve.
    short Index_A_Placer = 0;
    short Index_Place = 0;
};

} // namespace KivSystem
