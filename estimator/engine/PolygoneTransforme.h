#pragma once

#include "estimator/engine/EtatDePlacement.h"
#include "estimator/engine/Matrice4x4.h"
#include "estimator/engine/Point.h"
#include "estimator/engine/PolygonePlacement.h"
#include "estimator/engine/Rect2D.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace n_Placeur {

// A point where another piece may be put, and which corner of that piece's bounding
// rectangle goes there.
class t_PositionInsertion
{
public:
    // Top means the larger y, right the larger x. Other values read as bottom left.
    enum e_Coin : std::int32_t { k_HautDroit = 0, k_BasDroit = 1, k_HautGauche = 2, k_BasGauche = 3 };

    t_PositionInsertion() = default;
    t_PositionInsertion(t_Point const& point_, e_Coin coin_) : point(point_), coin(coin_) {}

    // The diagonally opposite corner (0 and 3, 1 and 2); anything else gives 0.
    static e_Coin AvoirCoinOppose(e_Coin c);
    static t_Point AvoirPositionCoin(t_Rect2D const& r, e_Coin c);

    // The translation that brings corner coin of r onto point.
    t_Point avoirTranslationRequise(t_Rect2D const& r) const { return point - AvoirPositionCoin(r, coin); }
    // Moves point by t away from its corner, into the piece that will stand there.
    void translaterSelonDirection(t_Point const& t);

    t_Point point;
    e_Coin coin = k_BasGauche;
};

// Strict weak ordering by x, y, z and then corner, all exact; equivalent positions
// are the same point with the same corner.
//
// Positions less than 1e-7 apart used to be ordered by corner alone, which makes
// such a pair each "less" than the other when their coordinates and corners
// disagree; ordered sets of positions then break. Ordering them by their
// coordinates gives the same answer wherever the old comparison was consistent.
inline bool operator<(t_PositionInsertion const& a, t_PositionInsertion const& b)
{
    if (a.point.x != b.point.x)
        return a.point.x < b.point.x;
    if (a.point.y != b.point.y)
        return a.point.y < b.point.y;
    if (a.point.z != b.point.z)
        return a.point.z < b.point.z;
    return a.coin < b.coin;
}

// A copy of a piece turned into one placement state, with the insertion positions
// it offers: the corners of its bounding rectangle and the inner corners of the
// largest empty rectangles in the corner regions of each part, where smaller pieces
// may be tucked in. The positions are found once, when it is built, and kept
// relative to the bottom-left corner of its bounding rectangle, so moving it never
// recomputes them.
class t_PolygoneTransforme : public t_PolygoneCompositePlacement
{
public:
    // How the grid search for an empty rectangle grows.
    enum e_Direction_Progression : std::int32_t { k_ProgressionX = 1, k_ProgressionY = 2, k_ProgressionXY = 3 };

    // A copy of source moved by the matrix of etatEtMatrice; source must outlive it.
    t_PolygoneTransforme(t_PolygoneCompositePlacement const& source,
                         std::pair<t_EtatDePlacement, t_Matrice4x4> const& etatEtMatrice);
    t_PolygoneTransforme(t_PolygoneTransforme const&) = default;
    t_PolygoneTransforme& operator=(t_PolygoneTransforme const&) = delete;
    ~t_PolygoneTransforme() override;

    t_PolygoneCompositePlacement const* avoirSource() const { return source; }
    t_EtatDePlacement const& avoirEtat() const { return etat; }
    // The state it was built with and the matrix accumulated since.
    std::pair<t_EtatDePlacement, t_Matrice4x4> avoirEtatDeTransformation() const;

    void calculerPositionsInsertions();
    // The distinct vertex coordinates of a part, each decreasing: the grid that
    // ajouterPositionInsertion searches from the top-right corner, and reversed from
    // the others.
    static std::pair<std::vector<double>, std::vector<double>> AvoirGrille(t_PolygonePlacement const& partie);
    // Appends the inner corner of the largest empty rectangle found at one corner of
    // a part, if it is worth it. xs and ys hold the part's distinct vertex
    // coordinates, starting at that corner and moving inward.
    void ajouterPositionInsertion(t_PolygonePlacement const& partie, t_PositionInsertion::e_Coin coin,
                                  std::vector<double> const& xs, std::vector<double> const& ys);
    // Largest empty rectangle of the grid spanned from (xs[0], ys[0]) toward
    // (xs[ix], ys[iy]) and beyond; a flagged rectangle of zero coordinates when none.
    // index, when given, indexes the part's edges (t_PolygonePlacement::estSuperpose).
    t_Rectangle ChercherRectangleOptimal(t_PolygonePlacement const& partie, std::vector<double> const& xs,
                                         std::vector<double> const& ys, std::size_t ix, std::size_t iy,
                                         e_Direction_Progression progression,
                                         t_IndexAretes const* index = nullptr) const;

    // The stored positions, put back relative to the current bounding rectangle.
    std::vector<t_PositionInsertion> avoirPositionsInsertionsInternes() const;
    // Those, followed by every corner of the bounding rectangle paired with each
    // other corner of the piece to come.
    std::vector<t_PositionInsertion> avoirPositionsInsertions() const;
    // Moves the polygon so that corner p.coin of its bounding rectangle is on p.point.
    void placerAPositionInsertion(t_PositionInsertion const& p);

private:
    t_PolygoneCompositePlacement const* source;
    t_EtatDePlacement etat;
    std::vector<t_PositionInsertion> positionsInternes;
};

} // namespace n_Placeur
