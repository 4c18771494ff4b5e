#pragma once

// Locating holes in a rectangle of a fabric layer before pieces are tried in them: the
// search frame (what already occupies the rectangle, four walls that close it and a
// grid of candidate points in free space), the hole traced from a free grid point as
// a closed counter-clockwise contour, and the split of a hole (or of a skin outline)
// at its leftmost and rightmost points into a ceiling and a floor that pieces are
// pushed against.
//
// Grid points are copies of the settings' origin point whose characteristic code is
// their state: 1 a candidate, 0 deactivated. They are numbered from 1 in the order
// laid (rows from the bottom up, each from left to right). A grid step is a point
// whose X is the step along X and whose Y the step along Y.

#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/marker/contours/ContourObjectsTable.h"
#include "Laybook/marker/contours/MarkPointObject.h"

#include <QVector>

namespace KivSystem {

class CDbContourObject;
class CDbMarkerDrawing;
class CDbTissusObject;
class CDbVecteursObjectTable;

// Grid point states.
constexpr short kPointCandidat = 1;
constexpr short kPointDesactive = 0;

// The grid step from the pieces still to place on the layer of the current fabric:
// half the smallest length and height of their sizes with a quantity (5 when that is
// 10 or less; a piece that may turn counts its smaller extent for both), or (0, 0)
// when no size counts. AssertionError when a piece's style has no breakdown for the
// current fabric.
CDbMarkPointObject Frequence_Grille_Trous(CDbMarkerDrawing* drawing, short layer);

// A new grid (*grid) of the points of the rectangle shrunk by 1 that no obstacle
// contains, or none when a step is zero. An append error ends it with that code, the
// points laid so far returned. More free points than one list holds end it with 3007
// and no grid.
void Localiser_Trous_Dans_Rectangle(CDbContourObjectsTable& obstacles, Rect_Reel rectangle,
                                    CDbMarkPointObject const& step, CDbVecteursObjectTable** grid, short* err);

// Every grid point in the rectangle, borders included, becomes state 0.
void Desactiver_Points_Trouves_Dans_Rectangle(CDbVecteursObjectTable* grid, Rect_Reel const& rectangle);

// Appends to the obstacle list what the placed groups of the layer in the work
// section put in the rectangle: their polygons, and their fusing contours; a skin
// polygon or skin fusing is split into ceiling and floor and only the halves that
// meet the rectangle go in, as shallow copies of contours appended to *halves, each
// owning its list, which the caller frees after the list.
void Liste_Contours_Selon_Rectangle_Tissu(short section, CDbTissusObject* fabric, short layer, Rect_Reel rectangle,
                                          CDbContourObjectsTable& obstacles, QVector<CDbContourObject*>* halves,
                                          short* err);

// Splits a closed counter-clockwise list at its rightmost and leftmost points: the
// floor is the region below its lower chain, the ceiling the region above its upper
// chain, each reaching 5 beyond it on the three outer sides. New contours owned by the
// caller. 8002 and no contours for a list without two distinct extremes along X (all
// its points on one vertical line) or whose chains do not reach them within one round.
void Diviser_Contour_Trou(CDbVecteursObjectTable* list, CDbContourObject** ceiling, CDbContourObject** floor,
                          short* err);

// The search area of a rectangle of a layer of the current fabric: the rectangle
// reaching the fabric's edges (with the gap in Y beyond them when the gaps do not
// apply at the edges), the obstacles that occupy it, the grid of free points and the
// four walls that close it, appended last (right, top, bottom, left). The frame owns
// the walls, the halves of skin outlines and the grid and frees them, the obstacle
// list's entries with them, however it ends; what is appended to the list later is
// freed with the list's entries (clearContents), never its level-0 list.
class Cadre_Trous
{
public:
    // *err: the first failing step's code (3007 for a grid beyond what one list
    // holds); the frame is then as far as it got.
    // AssertionError for a null drawing or error pointer, or no current fabric.
    Cadre_Trous(CDbMarkerDrawing* drawing, short section, short layer, Rect_Reel rectangle,
                CDbMarkPointObject const& step, short* err);
    Cadre_Trous(Cadre_Trous const&) = delete;
    Cadre_Trous& operator=(Cadre_Trous const&) = delete;
    ~Cadre_Trous();

    CDbMarkerDrawing* Dessin() const { return Dessin_; }
    CDbTissusObject* Tissu() const { return Tissu_; }
    // The rectangle brought to the fabric's edges.
    Rect_Reel const& Rectangle() const { return Rectangle_; }
    CDbMarkPointObject const& Pas() const { return Pas_; }
    CDbContourObjectsTable& Obstacles() { return Obstacles_; }
    // Null when no grid was laid.
    CDbVecteursObjectTable* Grille() const { return Grille_; }
    // The walls in the order right, top, bottom, left; null before they are made.
    CDbContourObject* Mur(short i) const { return Murs_[i]; }

private:
    void liberer();

    CDbMarkerDrawing* Dessin_ = nullptr;
    CDbTissusObject* Tissu_ = nullptr;
    Rect_Reel Rectangle_;
    CDbMarkPointObject Pas_;
    CDbContourObjectsTable Obstacles_;
    QVector<CDbContourObject*> Moities_;
    CDbContourObject* Murs_[4] = {nullptr, nullptr, nullptr, nullptr};
    CDbVecteursObjectTable* Grille_ = nullptr;
};

// Traces the hole around the grid point p of the frame: nothing when the square of side
// 2 at p is not free (*failed set, *hole null); otherwise p is deactivated and the
// path of a working square's lower-left corner around the free region, pushed left
// against the obstacles first (up to 3 further plus extraReach), closed and swept by
// 2: *hole, the caller's. *failed with a list: the hole has no area. *err: the list
// operations' code.
void Tracer_Trou_Au_Point(Cadre_Trous& cadre, CDbMarkPointObject* p, double extraReach, bool* failed,
                          CDbVecteursObjectTable** hole, short* err);

} // namespace KivSystem
