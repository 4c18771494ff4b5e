#pragma once

#include "estimator/engine/Matrice4x4.h"
#include "estimator/engine/Point.h"
#include "estimator/engine/Rect2D.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace n_Placeur {

class t_IndexAretes;

// Which piece of which size, and on which side, an outline stands for.
struct t_PieceInfo
{
    std::int32_t numeroPiece = 0;
    std::int32_t numeroTaille = 0;
    // -1, 0 or +1; only its sign enters the polygon's identifier.
    std::int16_t signeCote = 0;
};

// Axis of a collision distance: the motion runs toward decreasing x, or decreasing y.
enum e_Axe : std::int32_t { k_AxeX = 0, k_AxeY = 1 };

// One piece outline as the nesting engine sees it: a closed polygon, counter-clockwise
// and not closed explicitly (the last point joins the first), with its area,
// perimeter, bounding rectangle, the transform accumulated since it was built and
// the identity of its piece.
//
// Every move updates points, rectangle and matrix together, so the matrix always
// maps the outline as built onto the current one.
class t_PolygonePlacement
{
public:
    static constexpr std::int32_t s_id_invalide = -1;
    // Clearance that the collision distance keeps, and its parallel-edge tolerance.
    static constexpr double s_epsilon_polygone = 1e-4;

    t_PolygonePlacement() = default;
    // A clockwise outline is reversed, so that the area comes out positive.
    explicit t_PolygonePlacement(std::vector<t_Point> const& points);
    t_PolygonePlacement(t_PolygonePlacement const&) = default;
    t_PolygonePlacement& operator=(t_PolygonePlacement const&) = default;
    virtual ~t_PolygonePlacement() = default;

    // Signed area (positive counter-clockwise) and length of a closed outline.
    static double CalculerAire(std::vector<t_Point> const& points);
    static double CalculerPerimetre(std::vector<t_Point> const& points);

    // Bounding rectangles are apart when they overlap by 1e-5 or less along an axis.
    static bool SontSepares(t_Rect2D const& a, t_Rect2D const& b);

    virtual std::int32_t avoirID() const;
    virtual t_PieceInfo const& avoirPieceInfo() const;
    // Displacement (0 or negative) by which this polygon may move toward decreasing
    // x or y before it comes within s_epsilon_polygone of o; minus the largest
    // double when o is not in the way.
    virtual double avoirDistanceCollision(t_PolygonePlacement const& o, e_Axe axe) const;
    virtual void appliquerTranslation(t_Point const& t);
    virtual void appliquerTransformation(t_Matrice4x4 const& m);
    // Points on the bottom and left edges are inside, on the top and right edges outside.
    virtual bool estInclus(t_Point const& p) const;
    // Overlap of two simple polygons; edges that touch count as crossing.
    virtual bool estSuperpose(t_PolygonePlacement const& o) const;
    // A heap copy that the caller owns.
    virtual t_PolygonePlacement* copier() const;
    virtual void calculerRectangleEnglobant();

    // With index, an index of this polygon's edges as they stand, the same answer
    // found from the edges near r alone.
    bool estSuperpose(t_Rectangle const& r, t_IndexAretes const* index = nullptr) const;
    // estInclus(p) of this simple polygon, counting only the edges of index (an index
    // of its edges as they stand) across p's height.
    bool estInclusSelonIndex(t_Point const& p, t_IndexAretes const& index) const;
    // estSuperpose(o) of two simple polygons for a caller that has already found
    // their bounding rectangles not apart: the same answer without that test.
    bool estSuperposeRectanglesVus(t_PolygonePlacement const& o) const;

    // Stores the piece identity and derives the identifier from it.
    void fixerPieceInfo(t_PieceInfo const& info);
    // Turns the polygon about the centre of its bounding rectangle.
    void appliquerRotation(double angle);
    // Puts the polygon in the absolute transform m (the outline as built, moved by m);
    // std::bad_exception, polygon unchanged, when the accumulated matrix is singular.
    void initialiser(t_Matrice4x4 const& m);

    double avoirAire() const { return aire; }
    // The estimating program replaces the area by that of the piece's own contour.
    void fixerAire(double valeur) { aire = valeur; }
    double avoirPerimetre() const { return perimetre; }
    t_Rectangle const& avoirRectangleEnglobant() const { return rectangle; }
    t_Matrice4x4 const& avoirMatrice() const { return matrice; }
    std::vector<t_Point> const& avoirPoints() const { return points; }

protected:
    double aire = 0.0;
    double perimetre = 0.0;
    t_Rectangle rectangle;
    t_Matrice4x4 matrice;
    t_PieceInfo pieceInfo;
    std::int32_t id = s_id_invalide;
    std::vector<t_Point> points;
};

// Simple polygons that move together: a piece with its folded twin, or a group
// already placed. Its own point list stays empty; area and perimeter are the sums of
// its parts', its rectangle their union. The simple-polygon tests inherited for simple
// arguments are not meant for composites.
class t_PolygoneCompositePlacement : public t_PolygonePlacement
{
public:
    t_PolygoneCompositePlacement() = default;
    // Holds a copy of p; the copy keeps p's matrix, the composite's is the identity.
    explicit t_PolygoneCompositePlacement(t_PolygonePlacement const& p);
    t_PolygoneCompositePlacement(t_PolygoneCompositePlacement const& c);
    t_PolygoneCompositePlacement& operator=(t_PolygoneCompositePlacement const&) = delete;
    ~t_PolygoneCompositePlacement() override;

    // Takes ownership of p.
    void ajouterPolygone(t_PolygonePlacement* p);
    std::vector<std::unique_ptr<t_PolygonePlacement>> const& avoirPolygones() const { return polygones; }

    // The single part's identifier; s_id_invalide unless there is exactly one part.
    std::int32_t avoirID() const override;
    // The first part's; the composite must have a part.
    t_PieceInfo const& avoirPieceInfo() const override;
    void appliquerTranslation(t_Point const& t) override;
    void appliquerTransformation(t_Matrice4x4 const& m) override;
    bool estInclus(t_Point const& p) const override;
    t_PolygoneCompositePlacement* copier() const override;
    void calculerRectangleEnglobant() override;

    using t_PolygonePlacement::avoirDistanceCollision;
    using t_PolygonePlacement::estSuperpose;
    // The most constraining of the distances between every part of this composite and
    // every part of o; minus the largest double when no part is in the way.
    virtual double avoirDistanceCollision(t_PolygoneCompositePlacement const& o, e_Axe axe) const;
    virtual bool estSuperpose(t_PolygoneCompositePlacement const& o) const;
    // estSuperpose(o) for a caller that has already found the two bounding
    // rectangles not apart (the placement geometry, from the rectangles it keeps of
    // the polygons it holds): the same answer, the rectangles tested once.
    bool estSuperposeRectanglesVus(t_PolygoneCompositePlacement const& o) const;

private:
    std::vector<std::unique_ptr<t_PolygonePlacement>> polygones;
};

} // namespace n_Placeur
