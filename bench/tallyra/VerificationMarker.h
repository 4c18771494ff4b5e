#pragma once

// An independent check of a marker the estimating program saved, shared by the
// program's acceptance tests and its benchmark. It reads the marker model as any
// reader of the file would and judges it with its own geometry (Boost.Geometry, and
// the nesting checker's measure of shared area, bench/nesting/AireCommune.h): nothing
// of the bridge or the nesting engine takes part.
//
//     n_Banc::t_ReleveMarker avant = n_Banc::ReleverMarker(dessin);   // before the run
//     ... the run, the reload ...
//     n_Banc::t_VerdictMarker v = n_Banc::VerifierMarker(avant, dessinRelu);

#include "Laybook/geo/Point2D.h"

#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace KivSystem {
class CDbMarkerDrawing;
}

namespace n_Banc {

// Overlaps below this area are rounding.
constexpr double k_aireChevauchementMarker = 1e-6;
// A vertex may lie this far outside the strip, and a turned outline this far from
// its piece's.
constexpr double k_toleranceMarker = 1e-4;
constexpr double k_toleranceContour = 1e-6;
constexpr double k_toleranceEcart = 1e-3;

// One placed polygon as the checks compare it: where it comes from and its levels.
struct t_PolygoneReleve
{
    short piece = 0;
    short grandeur = 0;
    bool cote = false;
    // A paired polygon, or one lying on a fold, stands for both hands.
    bool deuxMains = false;
    short niveauHaut = 0;
    std::vector<int> sortes;
    // Whether its notches were converted, and its cut record as the file holds it.
    int etatCrans = 0;
    std::string coupe;
    // Level 0, closing repeat included.
    std::vector<t_Point2D> contour;
    // The top level, what the engine keeps apart (a blocking contour, say); empty
    // when it is level 0.
    std::vector<t_Point2D> enveloppe;
};

struct t_GroupeReleve
{
    short section = 0;
    std::vector<t_PolygoneReleve> polygones;
    // The top level of each fusion contour: when there is one, the group is kept
    // apart by these instead of its polygons.
    std::vector<std::vector<t_Point2D>> fusions;
};

// What a run may change, read from the current fabric's first layer.
struct t_ReleveMarker
{
    double largeur = 0.0;
    std::vector<t_GroupeReleve> groupes;
    // Copies left to place, by (piece, size index, right hand).
    std::map<std::tuple<short, short, bool>, short> quantites;
};

t_ReleveMarker ReleverMarker(KivSystem::CDbMarkerDrawing* dessin);

struct t_OptionsVerification
{
    // The levels a polygon of the piece holds (1-based index in the fabric's chain):
    // kinds from level 0 up. A piece not named holds level 0 alone, plain.
    std::map<short, std::vector<int>> niveaux;
    // With pieces in stand-by, the stand-by length is 0 after the run.
    bool standByVide = false;
    // The fabric's full gaps: any two outlines of the marker keep at least ecartX
    // apart along x or ecartY along y (grown by half the gaps each, they do not
    // overlap), within k_toleranceEcart.
    double ecartX = 0.0;
    double ecartY = 0.0;
    // The distance every outline keeps from the start of the marker (x) and from
    // both edges of the strip (y).
    double bordX = 0.0;
    double bordY = 0.0;
    // The fabric's repeats the match constraints hold (0: the axis is free). Two
    // polygons of the marker whose pieces the style's links join have their match
    // points a whole number of repeats apart on each repeated axis, within
    // k_toleranceMatch.
    double repetitionX = 0.0;
    double repetitionY = 0.0;
    // The points each notch point of a piece (characteristic 2, 3, 4 or 10) becomes
    // when the fabric's table converts every notch the pieces carry (3 for a V; 0:
    // no table). Each new polygon then holds that many points for each notch of its
    // piece, its piece's other points where they belong, and conversion state 2.
    int pointsParCran = 0;
};

struct t_VerdictMarker
{
    bool valide = true;
    // The check that failed, first word its name: "quantity", "group", "kept",
    // "strip", "overlap", "gap", "outline", "levels", "length", "area", "standby",
    // "match", "notch".
    std::string probleme;
    int nouveauxGroupes = 0;
    // Pairs of linked polygons whose match points were compared.
    int pointsLies = 0;
    // The layer's occupied length and placed area as the marker states them (its
    // rectangles hold a margin of the model's tolerance beyond the outlines).
    double longueur = 0.0;
    double aire = 0.0;
    // The largest x of the marker's outlines: where the placement ends.
    double etendue = 0.0;
};

// Checks the marker after the run against the one before: quantities lowered by the
// copies placed and never negative; one polygon per new group; the groups that were
// there before still there unchanged, but stand-by ones that moved to the marker;
// every level-0 outline of the marker inside the strip, the edge distances kept;
// no two overlap, nor come closer than the gaps; no group's fusion or blocking
// contours overlap another group's contours, nor leave the strip; each new
// outline its piece's turned by its 45-degree code and mirrored by its marks, then
// moved, its notches converted as the options say (a kept polygon keeps its
// conversion state and its cut record byte for byte); the levels as the options
// say; the occupied length the largest right
// edge of the marker's groups' blocking rectangles and the placed area their areas.
t_VerdictMarker VerifierMarker(t_ReleveMarker const& avant, KivSystem::CDbMarkerDrawing* apres,
                               t_OptionsVerification const& options = {});

} // namespace n_Banc
