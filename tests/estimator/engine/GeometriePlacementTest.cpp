/*
 * Checks the strip frontier and the placement geometry: column indexing, covered points, position
 * validity, slide distances, compaction and contact area. Small scenes with hand-computed answers
 * come first. The last test then inserts the same random pieces into the real geometry and into a
 * simple multimap model, and demands exactly equal answers from both. Pieces come from a stock or
 * a local vector and are registered by address, so they have to outlive the queries made on the
 * geometry. A slide distance is zero or negative, since pieces move towards the origin.
 */
#include "estimator/engine/GeometriePlacement.h"

#include "estimator/engine/InfoPlacement.h"

#include "tests/estimator/engine/Formes.h"
#include "tests/estimator/engine/Morceaux.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <vector>

using namespace n_Placeur;

namespace {

using Frontiere = t_FrontiereBase<t_PolygoneTransforme>;
using Geometrie = t_GeometrieBase;

// Column keys in walking order; a key is the right limit of its column, so width 10 gives 10, 20,
// 30.
std::vector<double> clesColonnes(Geometrie const& g)
{
    std::vector<double> cles;
    for (auto const& c : g.avoirColonnes())
        cles.push_back(c.cle);
    return cles;
}

std::vector<t_PolygoneTransforme const*> polygonesColonne(Geometrie const& g, std::size_t k)
{
    std::vector<t_PolygoneTransforme const*> polygones;
    // at() makes a missing column throw instead of reading out of bounds.
    for (auto const& e : g.avoirColonnes().at(k).polygones)
        polygones.push_back(e.polygone);
    return polygones;
}

// The geometry written the plain way, on ordered multimaps and without any shortcut:
// the oracle for the indexes and walks of the real one.
class GeometrieSimple
{
public:
    using T = t_PolygoneTransforme;
    using Index = std::multimap<double, T const*, std::greater<double>>;

    GeometrieSimple(double largeur_, t_Point const& origine_) : largeur(largeur_), origine(origine_) {}

    void inserer(T const& t)
    {
        // Columns are created on demand until the last key reaches the right edge. With largeur 10
        // and a right edge at 25, the limits 10, 20 and 30 are added. The comparison is strict, so
        // a right edge exactly on the last key adds nothing. A largeur of zero or less would loop
        // forever here, so this model needs a positive one.
        t_Rect2D const& r = t.avoirRectangleEnglobant();
        double limite = static_cast<double>(colonnes.size()) * largeur;
        while (r.avoirDroite() > limite) {
            limite = limite + largeur;
            colonnes[limite];
        }
        // The piece goes into each column it spans, keyed by its bottom edge. emplace puts equal
        // keys after those already there, which keeps insertion order among ties.
        for (Index* c : couvertes(r.avoirGauche(), r.avoirDroite()))
            c->emplace(r.avoirBas(), &t);
        parGauche.emplace(r.avoirGauche(), &t);
    }

    bool estInclus(t_Point const& p) const
    {
        // Points above the strip or left of the origin count as covered. Points below origine.y
        // are not tested here, so they are covered only if a piece contains them.
        if (p.y > largeur || origine.x > p.x)
            return true;
        // lower_bound gives a point lying exactly on a key to the column ending there, whereas
        // couvertes uses upper_bound and gives a left edge on that key to the next column. A point
        // at x = 10 is therefore looked up in column 10, not in column 20.
        const auto c = colonnes.lower_bound(p.x);
        if (c == colonnes.end())
            return false;
        for (auto const& e : c->second)
            if (e.second->estInclus(p))
                return true;
        return false;
    }

    // Looks for an overlap with registered pieces only; leaving the strip does not make a position
    // invalid. A piece whose bottom is above the top of t is skipped before the costlier polygon
    // test.
    bool estPositionInsertionValide(T const& t) const
    {
        t_Rect2D const& r = t.avoirRectangleEnglobant();
        for (Index* c : couvertes(r.avoirGauche(), r.avoirDroite()))
            for (auto const& e : *c)
                if (!(e.first > r.avoirHaut()) && e.second->estSuperpose(t))
                    return false;
        return true;
    }

    // Returns the furthest move towards the origin along one axis, starting from depart, the move
    // that reaches the strip's edge. Each obstacle can only raise the result towards zero. The
    // index must be keyed on the same axis: left edges for X, bottom edges for Y.
    double distance(T const& t, Index const& index, e_Axe axe, double depart) const
    {
        t_Rect2D const& r = t.avoirRectangleEnglobant();
        const double a = axe == k_AxeY ? r.avoirBas() : r.avoirGauche();
        const double h = axe == k_AxeY ? r.avoirHaut() : r.avoirDroite();
        double resultat = depart;
        // Keys decrease: the first entry after h is the first below it.
        for (auto e = index.upper_bound(h); e != index.end(); ++e) {
            // A piece already inserted must not block its own slide.
            if (e->second == &t)
                continue;
            t_Rect2D const& q = e->second->avoirRectangleEnglobant();
            // Move that would bring the near edge of t onto the far edge of q. If it is below the
            // current result, q lies beyond the stopping point and cannot shorten the slide. With
            // t at 30, q ending at 10 and depart -30, the gap is -20, so the exact polygon
            // distance is computed.
            const double ecart = (axe == k_AxeY ? q.avoirHaut() : q.avoirDroite()) - a;
            if (ecart >= resultat)
                resultat = std::max(resultat, t.avoirDistanceCollision(*e->second, axe));
        }
        return resultat;
    }

    double distanceX(T const& t) const
    {
        // The minimum with zero keeps a piece already left of the origin from being pushed back
        // right: it gets 0, not a positive move.
        return distance(t, parGauche, k_AxeX, std::min(0.0, origine.x - t.avoirRectangleEnglobant().avoirGauche()));
    }

    double distanceY(T const& t) const
    {
        t_Rect2D const& r = t.avoirRectangleEnglobant();
        double d = std::min(0.0, origine.y - r.avoirBas());
        // The best distance so far is handed to the next column as its starting point, so later
        // columns prune more. A piece spanning several columns may be met again, which is harmless
        // under a maximum.
        for (Index* c : couvertes(r.avoirGauche(), r.avoirDroite()))
            d = std::max(d, distance(t, *c, k_AxeY, d));
        return d;
    }

    double surfaceContact(t_Rectangle const& r) const
    {
        // The set removes repeats of a piece registered in several columns, which would otherwise
        // have its area added once per column.
        std::set<T const*> voisines;
        for (Index* c : couvertes(r.avoirGauche(), r.avoirDroite()))
            for (auto const& e : *c)
                if (!t_PolygonePlacement::SontSepares(e.second->avoirRectangleEnglobant(), r))
                    voisines.insert(e.second);
        // Summed in the order of the rectangles: left edge, bottom, right, top.
        std::vector<t_Rect2D> boites;
        for (T const* q : voisines)
            boites.push_back(q->avoirRectangleEnglobant());
        // The set iterates by address, and floating-point addition depends on order. Sorting by
        // coordinates makes the sum a function of the geometry alone; boxes equal in all four
        // values are interchangeable.
        std::sort(boites.begin(), boites.end(), [](t_Rect2D const& a, t_Rect2D const& b) {
            if (a.avoirGauche() != b.avoirGauche())
                return a.avoirGauche() < b.avoirGauche();
            if (a.avoirBas() != b.avoirBas())
                return a.avoirBas() < b.avoirBas();
            if (a.avoirDroite() != b.avoirDroite())
                return a.avoirDroite() < b.avoirDroite();
            return a.avoirHaut() < b.avoirHaut();
        });
        double somme = 0.0;
        for (t_Rect2D const& b : boites)
            somme += r.avoirIntersection(b).avoirSurface();
        return somme;
    }

private:
    // Columns met by the range from g to d, both ends included. With keys 10, 20, 30, the range 10
    // to 20 gives columns 20 and 30, because an edge on a key belongs to the next column. A range
    // starting at or after the last key gives nothing.
    std::vector<Index*> couvertes(double g, double d) const
    {
        std::vector<Index*> resultat;
        auto premiere = colonnes.upper_bound(g);
        if (premiere == colonnes.end())
            return resultat;
        // A right end at or past the last key is cut back to the last column. As d is not less
        // than g, derniere never comes before premiere, so the loop below always meets it and
        // stops.
        auto derniere = colonnes.upper_bound(d);
        if (derniere == colonnes.end())
            derniere = std::prev(colonnes.end());
        for (auto c = premiere;; ++c) {
            resultat.push_back(&c->second);
            if (c == derniere)
                break;
        }
        return resultat;
    }

    // Serves twice: as the upper limit of the strip in y, and as the step between column keys in
    // x.
    double largeur;
    t_Point origine;
    Index parGauche;
    // Mutable because couvertes is const yet hands out pointers that inserer writes through. Map
    // nodes do not move, so those pointers stay valid when columns are added.
    mutable std::map<double, Index> colonnes;
};

} // namespace

TEST(FrontiereBase, HoldsTheStripAndItsOriginPosition)
{
    const Frontiere f(40, t_Point(2, 1));
    EXPECT_EQ(f.avoirLargeur(), 40.0);
    EXPECT_EQ(f.avoirOrigine().x, 2.0);
    ASSERT_EQ(f.avoirPositions().size(), 1u);
    EXPECT_EQ(f.avoirPositions()[0].point.x, 2.0);
    EXPECT_EQ(f.avoirPositions()[0].point.y, 1.0);
    EXPECT_EQ(f.avoirPositions()[0].coin, t_PositionInsertion::k_BasGauche);
}

TEST(FrontiereBase, EstSuperposeWhenAPieceLeavesTheStrip)
{
    const Frontiere f(10, t_Point(2, 1));
    pieces::Stock stock;
    struct Cas
    {
        char const* nom;
        double x, y, w, h;
        bool dehors;
    };
    // The edges themselves are allowed: from y = 1, a height of 9 ends at 10, equal to largeur,
    // while 2 + 8.5 = 10.5 is out. There is no limit to the right.
    for (Cas const& c : std::vector<Cas>{{"inside", 3, 2, 4, 4, false},
                                         {"on every edge", 2, 1, 20, 9, false},
                                         {"top above largeur", 3, 2, 4, 8.5, true},
                                         {"left of origine.x", 1.5, 2, 4, 4, true},
                                         {"below origine.y", 3, 0.5, 4, 4, true},
                                         {"far along the strip", 1e6, 2, 4, 4, false}})
        EXPECT_EQ(f.estSuperpose(stock.rectangle(c.x, c.y, c.w, c.h)), c.dehors) << c.nom;
}

TEST(GeometriePlacement, DistancesToTheStripEdgesWhenEmpty)
{
    const Geometrie g(Frontiere(100, t_Point(2, 0)));
    pieces::Stock stock;
    struct Cas
    {
        double x, y;
        double dx, dy;
    };
    // Expected moves are origin minus edge: for the piece at (12, 3), 2 - 12 = -10 and 0 - 3 = -3.
    // Both distances are read before compaction, which moves the piece.
    for (Cas const& c : std::vector<Cas>{{12, 3, -10, -3}, {2, 0, 0, 0}, {2, 7, 0, -7}, {30, 0, -28, 0}}) {
        t_PolygoneTransforme& t = stock.rectangle(c.x, c.y, 5, 5);
        EXPECT_EQ(g.avoirDistanceCollisionX(t), c.dx) << c.x << ", " << c.y;
        EXPECT_EQ(g.avoirDistanceCollisionY(t), c.dy) << c.x << ", " << c.y;
        // Compaction reaches the edges exactly.
        g.compacterPieceHorizontalement(t);
        g.compacterPieceVerticalement(t);
        EXPECT_EQ(t.avoirRectangleEnglobant().avoirGauche(), 2.0);
        EXPECT_EQ(t.avoirRectangleEnglobant().avoirBas(), 0.0);
    }
}

TEST(GeometriePlacement, InsertionAddsColumnsCountedFromZero)
{
    // The origin lies right of x = 0: the columns are counted from 0 all the same.
    Geometrie g(Frontiere(10, t_Point(3, 0)));
    pieces::Stock stock;
    t_PolygoneTransforme const& large = stock.rectangle(5, 0, 20, 4); // droite = 2.5 x largeur
    g.inserer(large);
    EXPECT_EQ(clesColonnes(g), (std::vector<double>{10, 20, 30}));
    for (std::size_t k = 0; k < 3; ++k)
        EXPECT_EQ(polygonesColonne(g, k), std::vector<t_PolygoneTransforme const*>{&large}) << k;

    // A left edge on a column key belongs to the next column; a right edge on a key
    // spans the next column too.
    t_PolygoneTransforme const& surCle = stock.rectangle(10, 5, 10, 2);
    g.inserer(surCle);
    EXPECT_EQ(polygonesColonne(g, 0), std::vector<t_PolygoneTransforme const*>{&large});
    // Bottom edges are walked in decreasing order, so surCle at 5 comes before large at 0 although
    // it was inserted later.
    EXPECT_EQ(polygonesColonne(g, 1), (std::vector<t_PolygoneTransforme const*>{&surCle, &large}));
    EXPECT_EQ(polygonesColonne(g, 2), (std::vector<t_PolygoneTransforme const*>{&surCle, &large}));

    // Equal keys keep insertion order; parGauche runs by decreasing gauche.
    t_PolygoneTransforme const& meme = stock.rectangle(10, 5, 3, 3);
    g.inserer(meme);
    std::vector<t_PolygoneTransforme const*> parGauche;
    for (auto const& e : g.avoirParGauche())
        parGauche.push_back(e.polygone);
    EXPECT_EQ(parGauche, (std::vector<t_PolygoneTransforme const*>{&surCle, &meme, &large}));
    EXPECT_EQ(polygonesColonne(g, 1), (std::vector<t_PolygoneTransforme const*>{&surCle, &meme, &large}));

    // A copy shares the polygons; emptying forgets polygons and columns alike.
    const Geometrie copie(g);
    // Emptying g must leave the copy's own columns and lists intact, and must keep the frontier of
    // g.
    g.vider();
    EXPECT_TRUE(g.avoirColonnes().empty());
    EXPECT_TRUE(g.avoirParGauche().empty());
    EXPECT_EQ(clesColonnes(copie), (std::vector<double>{10, 20, 30}));
    EXPECT_EQ(copie.avoirParGauche().size(), 3u);
    EXPECT_EQ(g.avoirFrontiere().avoirOrigine().x, 3.0);
}

TEST(GeometriePlacement, EstInclusOfPointsInAndOutOfTheStrip)
{
    Geometrie g(Frontiere(10, t_Point(2, 1)));
    pieces::Stock stock;
    struct Cas
    {
        char const* nom;
        double x, y;
        bool vide, garni;
    };
    // Each point has two answers, before and after the L is inserted. The L spans x from 2 to 12
    // and y from 0 to 10, its hollow starting at (7, 5). Its right edge at 12 creates columns 10
    // and 20, so x = 25 falls in no column.
    const std::vector<Cas> cas = {
        {"above largeur", 5, 10.5, true, true},         {"left of origine.x", 1.5, 5, true, true},
        {"below origine.y", 5, 0.5, false, true},       {"inside the L", 4, 4, false, true},
        {"in the hollow of the L", 9, 9, false, false}, {"on the L's right edge", 12, 2, false, false},
        {"right of every column", 25, 5, false, false},
    };
    for (Cas const& c : cas)
        EXPECT_EQ(g.estInclus(t_Point(c.x, c.y)), c.vide) << c.nom;

    // An L from (2, 0): it reaches below the strip, which the geometry does not check.
    g.inserer(stock.piece(formes::formeL(2, 0)));
    for (Cas const& c : cas)
        EXPECT_EQ(g.estInclus(t_Point(c.x, c.y)), c.garni) << c.nom;
}

TEST(GeometriePlacement, ValidityLooksAtTheSpannedColumnsOnly)
{
    Geometrie g(Frontiere(10, t_Point(0, 0)));
    pieces::Stock stock;
    g.inserer(stock.rectangle(0, 0, 8, 4));
    g.inserer(stock.rectangle(12, 0, 5, 5)); // columns up to 20

    struct Cas
    {
        char const* nom;
        double x, y, w, h;
        bool valide;
    };
    // The keys are 10 and 20. A piece starting at 20 spans no column and is accepted without any
    // polygon test, and the one at (-5, -5) is accepted because validity ignores the strip's
    // limits.
    for (Cas const& c : std::vector<Cas>{
             {"overlapping", 6, 3, 4, 4, false},
             {"sharing an edge", 8, 0, 4, 4, true},
             {"above, boxes 1e-5 apart", 0, 4 + 1e-6, 5, 5, true},
             {"nested in the second", 13, 1, 1, 1, false},
             {"right of every column", 20, 0, 5, 5, true},
             {"far right of every column", 40, 0, 5, 5, true},
             {"leaving the strip", -5, -5, 4, 4, true},
         })
        EXPECT_EQ(g.estPositionInsertionValide(stock.rectangle(c.x, c.y, c.w, c.h)), c.valide) << c.nom;
}

TEST(GeometriePlacement, DistancesStopClearOfPlacedPieces)
{
    Geometrie g(Frontiere(100, t_Point(0, 0)));
    pieces::Stock stock;
    g.inserer(stock.rectangle(0, 0, 10, 10));

    // Right of it: stops 1e-4 short; already 1e-4 away: no further motion.
    EXPECT_DOUBLE_EQ(g.avoirDistanceCollisionX(stock.rectangle(30, 2, 5, 5)), -(20 - 1e-4));
    // The clearance kept by slides is already there, so the piece must stay put; otherwise
    // repeated compaction would creep.
    EXPECT_EQ(g.avoirDistanceCollisionX(stock.rectangle(10 + 1e-4, 2, 5, 5)), 0.0);
    // Above it: the same downward; beside it, the floor.
    EXPECT_DOUBLE_EQ(g.avoirDistanceCollisionY(stock.rectangle(2, 30, 5, 5)), -(20 - 1e-4));
    EXPECT_EQ(g.avoirDistanceCollisionY(stock.rectangle(20, 30, 5, 5)), -30.0);
    // A piece is never its own obstacle.
    t_PolygoneTransforme& place = stock.rectangle(20, 30, 5, 5);
    g.inserer(place);
    EXPECT_EQ(g.avoirDistanceCollisionY(place), -30.0);
    // At height 30 it passes above the first piece, which ends at 10, and reaches the strip's
    // edge.
    EXPECT_EQ(g.avoirDistanceCollisionX(place), -20.0);

    // Down to the floor, then left against the first piece.
    t_PolygoneTransforme& petit = stock.rectangle(50, 50, 3, 3);
    // The order matters: moved left first at height 50, the piece would pass over both others to x
    // = 0 and then come down on top of the first one.
    g.compacterPieceVerticalement(petit);
    g.compacterPieceHorizontalement(petit);
    EXPECT_EQ(petit.avoirRectangleEnglobant().avoirBas(), 0.0);
    EXPECT_DOUBLE_EQ(petit.avoirRectangleEnglobant().avoirGauche(), 10 + 1e-4);
}

TEST(GeometriePlacement, ContactCountsANeighbourInTwoColumnsOnce)
{
    Geometrie g(Frontiere(10, t_Point(0, 0)));
    pieces::Stock stock;
    t_PolygoneTransforme const& deuxColonnes = stock.rectangle(5, 0, 10, 4);
    t_PolygoneTransforme const& loin = stock.rectangle(40, 0, 2, 2);
    g.inserer(deuxColonnes);
    g.inserer(loin);

    // Arguments run left, top, right, bottom. The neighbour covers 10 by 4 inside this rectangle,
    // giving 40; counting it in both of its columns would give 80.
    const t_Rectangle r(0, 10, 20, 0);
    EXPECT_EQ(g.avoirVoisinesSuperposees(r), std::set<t_PolygoneTransforme const*>{&deuxColonnes});
    EXPECT_EQ(g.avoirSurfaceContact(r), 40.0);
    // Boxes that only touch are apart.
    EXPECT_TRUE(g.avoirVoisinesSuperposees(t_Rectangle(0, 10, 5, 4)).empty());
    // This rectangle starts at 15, exactly where the neighbour ends, and stops at 30, before the
    // piece at 40.
    EXPECT_EQ(g.avoirSurfaceContact(t_Rectangle(15, 10, 30, 0)), 0.0);
}

TEST(GeometriePlacement, ContactDoesNotDependOnWhereThePiecesLieInMemory)
{
    // A large overlap and two slivers of about 1.2e-10: added first, the slivers
    // vanish in the large area one by one; added together first, they move its
    // last bit. The same pieces at other addresses must give the same sum.
    const auto contact = [](bool ordreInverse) {
        const std::vector<std::vector<t_Point>> contours{formes::rectangle(0, 0, 2048, 1024),
                                                         formes::rectangle(2048 - 1.1e-5, 1024 - 1.1e-5, 60, 60),
                                                         formes::rectangle(-5, -5, 5 + 1.1e-5, 5 + 1.1e-5)};
        std::vector<t_PolygoneCompositePlacement> sources;
        std::vector<t_PolygoneTransforme> pieces;
        // Room is reserved up front so that adding elements never reallocates: parContour keeps
        // pointers into pieces, and those must stay valid.
        sources.reserve(3);
        pieces.reserve(3);
        std::vector<t_PolygoneTransforme const*> parContour(3);
        for (int k = 0; k < 3; ++k) {
            // Reversing the construction order reverses the addresses within the vector, while the
            // insertion below follows the contour order in both runs. Only the memory layout
            // differs.
            const int i = ordreInverse ? 2 - k : k;
            sources.emplace_back(t_PolygonePlacement(contours[static_cast<std::size_t>(i)]));
            pieces.emplace_back(sources.back(), std::make_pair(t_EtatDePlacement(), t_Matrice4x4()));
            parContour[static_cast<std::size_t>(i)] = &pieces.back();
        }
        Geometrie g(Frontiere(5000, t_Point(0, 0)));
        for (t_PolygoneTransforme const* p : parContour)
            g.inserer(*p);
        return g.avoirSurfaceContact(t_Rectangle(0, 1024, 2048, 0));
    };
    const double a = contact(false);
    const double b = contact(true);
    EXPECT_EQ(a, b);
    // The large area is 2^21, where neighbouring doubles are about 4.7e-10 apart. One sliver is
    // below half that step and is rounded away, while two together, about 2.4e-10, exceed it. The
    // exact comparison above therefore detects a change of order, and this one only checks the
    // magnitude.
    EXPECT_NEAR(a, 2048.0 * 1024.0, 1e-6);
}

TEST(GeometriePlacement, InsertionRefusesColumnsThatNeverEnd)
{
    pieces::Stock stock;
    // With a step of zero or less the column limit would never reach the right edge at 1. The
    // refusal must also come before anything is registered, hence the checks that both indexes are
    // still empty.
    for (double largeur : {0.0, -5.0}) {
        Geometrie g(Frontiere(largeur, t_Point(0, 0)));
        try {
            g.inserer(stock.rectangle(0, 0, 1, 1));
            FAIL() << largeur;
        } catch (t_ExceptionPlacement const& e) {
            EXPECT_EQ(e.code, 2);
        }
        EXPECT_TRUE(g.avoirColonnes().empty());
        EXPECT_TRUE(g.avoirParGauche().empty());
    }
    // Nothing to add, nothing refused.
    Geometrie g(Frontiere(0.0, t_Point(0, 0)));
    // The right edge is at -2, already under the limit of 0 for no columns, so the unusable width
    // is never stepped.
    EXPECT_NO_THROW(g.inserer(stock.rectangle(-3, 0, 1, 1)));
}

// The walks of the geometry against the plain ones, on crowds of pieces
// with many equal edges (their order among equal keys decides the pruning): a dense
// one, and a sparse one whose pieces span several narrow columns.
TEST(GeometriePlacement, WalksAgreeWithThePlainIndexes)
{
    struct Scene
    {
        double largeur;
        int places;
        int etendue;
    };
    for (Scene const& scene : std::vector<Scene>{{10, 40, 120}, {3, 12, 120}, {2.5, 25, 60}}) {
        std::mt19937 alea(20240611);
        // Multiples of 0.5 from 0 up to (n - 1) / 2, so grille(120) stops at 59.5. The coarse grid
        // is what produces many equal edges.
        const auto grille = [&alea](int n) { return 0.5 * static_cast<double>(alea() % static_cast<unsigned>(n)); };
        pieces::Stock stock;
        const t_Point origine(1, 0.5);
        Geometrie g(Frontiere(scene.largeur, origine));
        GeometrieSimple l(scene.largeur, origine);

        const auto forme = [&](double x, double y) -> t_PolygoneTransforme& {
            if (alea() % 3 == 0)
                return stock.piece(formes::formeL(x, y));
            return stock.rectangle(x, y, 0.5 + grille(16), 0.5 + grille(10));
        };
        // A wide probe asked about after every insertion: what the geometry keeps of
        // the columns its range spans must follow the columns added meanwhile.
        t_PolygoneTransforme const& sonde = stock.rectangle(0.5, 0.5, 0.5 * scene.etendue + 10.0, 2.0);
        std::vector<t_PolygoneTransforme*> places;
        for (int i = 0; i < scene.places; ++i) {
            t_PolygoneTransforme& t = forme(grille(scene.etendue), grille(20));
            g.inserer(t);
            l.inserer(t);
            places.push_back(&t);
            EXPECT_EQ(g.estPositionInsertionValide(sonde), l.estPositionInsertionValide(sonde)) << i;
            EXPECT_EQ(g.avoirDistanceCollisionY(sonde), l.distanceY(sonde)) << i;
        }

        int invalides = 0;
        for (int i = 0; i < 1500; ++i) {
            // One probe in ten is a piece already placed, which exercises the rule that a piece
            // does not block its own slide. The others range 15 units further right than the
            // placed ones, so some can start past the last column.
            t_PolygoneTransforme const& t
                = i % 10 == 0 ? *places[alea() % places.size()] : forme(grille(scene.etendue + 30), grille(24));
            const bool valide = g.estPositionInsertionValide(t);
            invalides += valide ? 0 : 1;
            EXPECT_EQ(valide, l.estPositionInsertionValide(t)) << scene.largeur << " " << i;
            EXPECT_EQ(g.avoirDistanceCollisionX(t), l.distanceX(t)) << scene.largeur << " " << i;
            EXPECT_EQ(g.avoirDistanceCollisionY(t), l.distanceY(t)) << scene.largeur << " " << i;
            t_Rectangle r(t.avoirRectangleEnglobant());
            // The box is enlarged so that it also catches neighbours that are close without
            // overlapping the piece.
            r.agrandir(0.15 * r.avoirLargeur(), 0.15 * r.avoirHauteur());
            EXPECT_EQ(g.avoirSurfaceContact(r), l.surfaceContact(r)) << scene.largeur << " " << i;
            // The shifts by 2 and 1 let points fall left of and below the origin, as well as
            // inside the crowd.
            const t_Point p(grille(scene.etendue + 30) - 2, grille(24) - 1);
            EXPECT_EQ(g.estInclus(p), l.estInclus(p)) << scene.largeur << " " << i;
        }
        // Both answers occur often enough to tell the walks apart.
        EXPECT_GT(invalides, 150) << scene.largeur;
        EXPECT_LT(invalides, 1350) << scene.largeur;
    }
}
