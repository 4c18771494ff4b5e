#pragma once

// The empty corner rectangles of a polygon's parts as they were found before the
// parts' edges were indexed: every rectangle tried walks the whole outline. Kept
// only to check the indexed search against, in the tests and the preparation
// benchmark. Gives the positions t_PolygoneTransforme keeps, in its order.

#include "estimator/engine/IndexAretes.h"
#include "estimator/engine/PolygonePlacement.h"
#include "estimator/engine/PolygoneTransforme.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <tuple>
#include <vector>

namespace CornerSearchOracle {

// The grid search from (xs[0], ys[0]) as it recursed: each rectangle tried walks the
// whole outline.
inline n_Placeur::t_Rectangle grid(n_Placeur::t_PolygonePlacement const& part, std::vector<double> const& xs,
                                   std::vector<double> const& ys, std::size_t ix, std::size_t iy, int progression)
{
    using namespace n_Placeur;
    if (ix >= xs.size() || iy >= ys.size()) {
        t_Rectangle none(0.0, 0.0, 0.0, 0.0);
        none.mettreANeant();
        return none;
    }
    t_Rectangle r(t_Rect2D(t_Point(xs[0], ys[0]), t_Point(xs[ix], ys[iy])));
    r.agrandir(-0.01 * r.avoirLargeur(), -0.01 * r.avoirHauteur());
    if (part.estSuperpose(r)) {
        t_Rectangle none(0.0, 0.0, 0.0, 0.0);
        none.mettreANeant();
        return none;
    }
    t_Rectangle best = r;
    auto keep = [&best](t_Rectangle const& candidate) {
        if (candidate.avoirSurface() > best.avoirSurface())
            best = candidate;
    };
    constexpr int x = t_PolygoneTransforme::k_ProgressionX;
    constexpr int y = t_PolygoneTransforme::k_ProgressionY;
    constexpr int xy = t_PolygoneTransforme::k_ProgressionXY;
    if (progression == xy)
        keep(grid(part, xs, ys, ix + 1, iy + 1, xy));
    if (progression == x || progression == xy)
        keep(grid(part, xs, ys, ix + 1, iy, x));
    if (progression == y || progression == xy)
        keep(grid(part, xs, ys, ix, iy + 1, y));
    return best;
}

// The same search walked cell by cell in the recursion's order, every rectangle of
// every run judged by estSuperpose (through index when given): the recursion's
// answer at one judgement a cell, so that it can check the search on outlines of
// thousands of points. *cells, when given, receives the number of cells judged.
inline n_Placeur::t_Rectangle walk(n_Placeur::t_PolygonePlacement const& part, std::vector<double> const& xs,
                                   std::vector<double> const& ys, int progression,
                                   n_Placeur::t_IndexAretes const* index, std::size_t* cells = nullptr)
{
    using namespace n_Placeur;
    std::size_t judged = 0;
    auto none = [] {
        t_Rectangle r(0.0, 0.0, 0.0, 0.0);
        r.mettreANeant();
        return r;
    };
    // The free cells from (jx, jy) by (dx, dy), up to the first that meets the part.
    auto run = [&](std::size_t jx, std::size_t jy, std::size_t dx, std::size_t dy) {
        std::vector<t_Rectangle> free;
        for (; jx < xs.size() && jy < ys.size(); jx += dx, jy += dy) {
            t_Rectangle r(t_Rect2D(t_Point(xs[0], ys[0]), t_Point(xs[jx], ys[jy])));
            r.agrandir(-0.01 * r.avoirLargeur(), -0.01 * r.avoirHauteur());
            ++judged;
            if (part.estSuperpose(r, index))
                break;
            free.push_back(r);
        }
        return free;
    };
    // The recursion along one axis keeps a later cell only when strictly larger.
    auto bestOf = [&](std::vector<t_Rectangle> const& free) {
        if (free.empty())
            return none();
        t_Rectangle best = free.front();
        for (t_Rectangle const& r : free)
            if (r.avoirSurface() > best.avoirSurface())
                best = r;
        return best;
    };
    if (progression == t_PolygoneTransforme::k_ProgressionX || progression == t_PolygoneTransforme::k_ProgressionY) {
        bool const alongX = progression == t_PolygoneTransforme::k_ProgressionX;
        t_Rectangle const best = bestOf(run(1, 1, alongX ? 1 : 0, alongX ? 0 : 1));
        if (cells != nullptr)
            *cells = judged;
        return best;
    }
    std::vector<t_Rectangle> const diagonal = run(1, 1, 1, 1);
    // Diagonal cell k keeps its own rectangle unless the best beyond it on the
    // diagonal, then its run along x, then its run along y is strictly larger.
    t_Rectangle beyond = none();
    for (std::size_t k = diagonal.size(); k-- > 0;) {
        t_Rectangle best = diagonal[k];
        for (t_Rectangle const& candidate : {beyond, bestOf(run(k + 2, k + 1, 1, 0)), bestOf(run(k + 1, k + 2, 0, 1))})
            if (candidate.avoirSurface() > best.avoirSurface())
                best = candidate;
        beyond = best;
    }
    if (cells != nullptr)
        *cells = judged;
    return diagonal.empty() ? none() : beyond;
}

inline std::vector<n_Placeur::t_PositionInsertion> positions(n_Placeur::t_PolygoneTransforme const& t)
{
    using namespace n_Placeur;
    constexpr double k_minimumShare = 0.01;
    constexpr double k_shrink = 0.01;
    auto shrink = [](t_Rect2D& r) { r.agrandir(-k_shrink * r.avoirLargeur(), -k_shrink * r.avoirHauteur()); };
    auto none = [] {
        t_Rectangle r(0.0, 0.0, 0.0, 0.0);
        r.mettreANeant();
        return r;
    };
    std::vector<t_PositionInsertion> out;
    for (auto const& part : t.avoirPolygones()) {
        // The grid is the product's: what the oracle stands for is the search over it.
        std::vector<double> xs;
        std::vector<double> ys;
        std::tie(xs, ys) = t_PolygoneTransforme::AvoirGrille(*part);
        auto corner = [&](t_PositionInsertion::e_Coin coin) {
            t_Point const k = t_PositionInsertion::AvoirPositionCoin(part->avoirRectangleEnglobant(), coin);
            double const threshold = k_minimumShare * part->avoirAire();
            t_Rectangle best = none();
            auto attempt = [&](t_Point const& q) {
                t_Rectangle r(t_Rect2D(k, q));
                double const area = r.avoirSurface();
                if (area > best.avoirSurface() && area > threshold) {
                    shrink(r);
                    if (!part->estSuperpose(r))
                        best = r;
                }
            };
            std::vector<t_Point> const& points = part->avoirPoints();
            if (!points.empty()) {
                t_Point const* q0 = &points.back();
                for (t_Point const& q1 : points) {
                    attempt(q1);
                    double const s = -((q0->y - k.y) / (q1.y - q0->y) + (q0->x - k.x) / (q1.x - q0->x)) / 2.0;
                    if (0.0 <= s && s <= 1.0)
                        attempt(*q0 + s * (q1 - *q0));
                    q0 = &q1;
                }
            }
            t_Rectangle const g = grid(*part, xs, ys, 1, 1, t_PolygoneTransforme::k_ProgressionXY);
            if (g.avoirSurface() > best.avoirSurface())
                best = g;
            if (best.avoirSurface() > threshold) {
                auto const opposite = t_PositionInsertion::AvoirCoinOppose(coin);
                out.emplace_back(t_PositionInsertion::AvoirPositionCoin(best, opposite)
                                     - t.avoirRectangleEnglobant().avoirPointBasGauche(),
                                 opposite);
            }
        };
        corner(t_PositionInsertion::k_HautDroit);
        std::reverse(ys.begin(), ys.end());
        corner(t_PositionInsertion::k_BasDroit);
        std::reverse(xs.begin(), xs.end());
        corner(t_PositionInsertion::k_BasGauche);
        std::reverse(ys.begin(), ys.end());
        corner(t_PositionInsertion::k_HautGauche);
    }
    // Back relative to the current rectangle, as avoirPositionsInsertionsInternes gives them.
    for (t_PositionInsertion& p : out)
        p.point = p.point + t.avoirRectangleEnglobant().avoirPointBasGauche();
    return out;
}

} // namespace CornerSearchOracle
