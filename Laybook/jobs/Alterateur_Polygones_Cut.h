#pragma once

// Preparing the contours of a cut job for the machine, in place: point reduction,
// extra points for older cutters and double notches turned into two simple ones. Each
// works on the contour that is cut (in the optimised export, the contour copy of the
// polygon's cut information), keeps the polygon's links on the same points and finds
// the cut start again from the start point the contour had before.
//
// Error codes come back through the out parameter (0 = success) and stop the current
// polygon; the polygons already treated keep their changes. Null pointers raise
// AssertionError "Parameter is NULL.".

#include "Laybook/jobs/ExportCutFile.h"

#include <QVector>

class t_Point2D;

namespace KivSystem {

class CDbMarkPointObject;
class CDbPolygone;
class CDbPolygoneTable;
class CDbVecteursObjectTable;

class t_Alterateur_Polygones_Cut
{
public:
    // Optimised: the polygons carry optimised contour copies in their cut information,
    // and points on common cut lines survive the reduction. Null entries are left out;
    // the polygons are not owned.
    t_Alterateur_Polygones_Cut(bool optimised, CDbPolygoneTable* polygons);
    t_Alterateur_Polygones_Cut(bool optimised, QVector<CDbPolygone*> const& polygons);

    // Contours of more than 3 points lose the points lying within the tolerance of the
    // line through their neighbours; false as soon as one polygon fails.
    bool Reduire_Nb_Points_Des_Polygones(double tolerance, e_Export_Cut_File kind);
    // The closing point never goes, nor a point the cutter needs (notch, match point,
    // symmetric end, matched or linked point, start point, link end when asked, start
    // or stop of a common cut line in the optimised form).
    bool Reduire_Nb_Points_Du_Polygone(CDbPolygone* polygon, CDbVecteursObjectTable* list, double tolerance,
                                       bool keepLinkEnds);
    bool Est_Vecteur_De_Lien(CDbMarkPointObject const& point, CDbPolygone* polygon,
                             CDbVecteursObjectTable* list) const;
    bool Est_Vecteur_Sur_Ligne_Commune(CDbMarkPointObject const& point, CDbPolygone* polygon) const;

private:
    bool Optimise;
    QVector<CDbPolygone*> Polygones;
};

// Extra points for older cutters on each polygon's contour to cut, step
// getCutInterPointsFreq(); the first error stops.
void Cut_Ajouter_Points_Polys_Vieux_Cutter(short foldMode, CDbPolygoneTable* polygons, short* error);
// Straight stretches longer than the step get points every step from their start (the
// closing stretch is left as it is; on a folded polygon a stretch whose first new point
// falls on the fold line too); internal lines become chains of links, when the
// internal lines are cut. A step of no length adds nothing.
void Ajouter_Pts_Poly_Cutter(CDbVecteursObjectTable* list, CDbPolygone* polygon, short foldMode, double step,
                             short* error);
// Each double notch becomes an ordinary point between two simple notches half a
// centimetre away along the contour, the points between removed. The list is closed
// again on every exit.
void Cut_Transforme_Double_Notch_En_Simple_Notch(CDbPolygoneTable* polygons, short foldMode, short* error);
void Cut_Transforme_Double_Notch_En_Simple_Notch(QVector<CDbPolygone*> const& polygons, short foldMode,
                                                 short* error);
void Transforme_Notches(CDbVecteursObjectTable* list, CDbPolygone* polygon, short foldMode, short* error);
void Ajuste_Index_Depart_Poly(CDbVecteursObjectTable* list, t_Point2D const& oldStart, CDbPolygone* polygon);

} // namespace KivSystem
