#include "estimator/engine/Frontieres.h"

#include "tests/estimator/engine/Morceaux.h"

#include <gtest/gtest.h>

#include <vector>

using namespace n_Placeur;

namespace {

using T = t_PolygoneTransforme;
using Section = t_FrontiereSection<T>;
using Sections = std::vector<std::vector<Section::t_Placee>>;
using Coin = t_PositionInsertion::e_Coin;

struct PositionAttendue
{
    double x, y;
    int coin;
};

void expectPositions(std::vector<t_PositionInsertion> const& positions, std::vector<PositionAttendue> const& attendues)
{
    ASSERT_EQ(positions.size(), attendues.size());
    for (std::size_t i = 0; i < positions.size(); ++i) {
        EXPECT_EQ(positions[i].point.x, attendues[i].x) << i;
        EXPECT_EQ(positions[i].point.y, attendues[i].y) << i;
        EXPECT_EQ(positions[i].coin, attendues[i].coin) << i;
    }
}

std::vector<T const*> precedentes(Section const& f)
{
    std::vector<T const*> polygones;
    for (auto const& e : f.avoirPrecedentes().avoirParGauche())
        polygones.push_back(e.polygone);
    return polygones;
}

Section::t_Placee enPlace(T& t, double dx = 0, double dy = 0)
{
    return {&t, t_Matrice4x4(t_Point(dx, dy))};
}

} // namespace

TEST(FrontiereSection, WithoutEarlierPiecesItIsTheStrip)
{
    const Section f({}, 20, t_Point(3, 1));
    expectPositions(f.avoirPositionsSection(), {{3, 1, 3}});
    EXPECT_TRUE(precedentes(f).empty());

    const t_GeometrieSection gs(f);
    const t_GeometrieBase gb(t_FrontiereBase<T>(20, t_Point(3, 1)));
    pieces::Stock stock;
    for (auto const& [x, y] : std::vector<std::pair<double, double>>{{13, 4}, {3, 1}, {2, 0}, {8, 18}}) {
        T const& t = stock.rectangle(x, y, 4, 4);
        EXPECT_EQ(gs.avoirDistanceCollisionX(t), gb.avoirDistanceCollisionX(t));
        EXPECT_EQ(gs.avoirDistanceCollisionY(t), gb.avoirDistanceCollisionY(t));
        EXPECT_EQ(gs.estSuperposeAvecFrontiere(t), gb.avoirFrontiere().estSuperpose(t));
        EXPECT_EQ(estHorsFrontiere(gs, t), estHorsFrontiere(gb, t));
        EXPECT_EQ(gs.estInclus(t_Point(x, y)), gb.estInclus(t_Point(x, y)));
    }
    EXPECT_TRUE(gs.estInclus(t_Point(5, 21)));
    EXPECT_TRUE(gs.estInclus(t_Point(2, 5)));
}

TEST(FrontiereSection, EarlierPositionsAreFilteredByThePiecesBeforeThem)
{
    pieces::Stock stock;
    T& a = stock.rectangle(0, 0, 10, 10);
    T& b = stock.rectangle(0, 0, 10, 10);
    // b is moved beside a by its placement.
    const Section f({{enPlace(a)}, {enPlace(b, 10, 0)}}, 20, t_Point(0, 0));
    EXPECT_EQ(b.avoirRectangleEnglobant().avoirGauche(), 10.0);
    EXPECT_EQ(precedentes(f), (std::vector<T const*>{&b, &a}));

    // Each piece's corners, each with the three other corners of a piece to come,
    // less those its own bottom-left corner covers (a point on a bottom or left edge
    // is inside). a's positions at (10, 0) lie inside b, inserted after it: they stay.
    expectPositions(f.avoirPositionsSection(),
                    {
                        {10, 10, 1}, {10, 10, 2}, {10, 10, 3}, {10, 0, 0},  {10, 0, 2},
                        {10, 0, 3},  {0, 10, 0},  {0, 10, 1},  {0, 10, 3}, // a
                        {20, 10, 1}, {20, 10, 2}, {20, 10, 3}, {20, 0, 0},  {20, 0, 2},
                        {20, 0, 3},  {10, 10, 0}, {10, 10, 1}, {10, 10, 3}, // b
                        {0, 0, 3},                                          // the strip's origin
                    });
}

TEST(FrontiereSection, PiecesThatCannotMeetTheStripAreLeftOut)
{
    // A strip from x = 5 up to y = 10.
    pieces::Stock stock;
    T& chevauche = stock.rectangle(0, 0, 4, 8); // put at y 6..14 across the upper edge
    T& gauche = stock.rectangle(0, 0, 4, 4);    // wholly left of the origin
    T& dessus = stock.rectangle(30, 10, 4, 4);  // bas on the upper edge
    T& origine = stock.rectangle(3, 0, 4, 4);   // across the origin's abscissa
    const Section f({{enPlace(chevauche, 20, 6), enPlace(gauche), enPlace(dessus), enPlace(origine)}}, 10,
                    t_Point(5, 0));

    EXPECT_EQ(precedentes(f), (std::vector<T const*>{&chevauche, &origine}));
    // The straddling piece offers its bottom corners only: its top lies above the
    // strip. (Its own bottom-left corner is not seen as covered: the point lies on
    // the edge of the column before the first one the piece is registered in.)
    // Left of the origin nothing is offered.
    expectPositions(f.avoirPositionsSection(),
                    {{24, 6, 0},
                     {24, 6, 2},
                     {24, 6, 3},
                     {20, 6, 0},
                     {20, 6, 1},
                     {20, 6, 2},
                     {7, 4, 1},
                     {7, 4, 2},
                     {7, 4, 3},
                     {7, 0, 0},
                     {7, 0, 2},
                     {7, 0, 3},
                     {5, 0, 3}});

    // The straddling piece still blocks its part of the strip.
    const t_GeometrieSection g(f);
    struct Cas
    {
        char const* nom;
        double x, y;
        bool hors;
    };
    for (Cas const& c : std::vector<Cas>{{"over the straddling piece", 21, 7, true},
                                         {"beside it", 26, 7, false},
                                         {"over the piece across the origin", 5.5, 1, true}}) {
        T const& t = stock.rectangle(c.x, c.y, 2, 2);
        EXPECT_EQ(g.estSuperposeAvecFrontiere(t), c.hors) << c.nom;
        EXPECT_TRUE(g.estPositionInsertionValide(t)) << c.nom;
    }
    EXPECT_DOUBLE_EQ(g.avoirDistanceCollisionX(stock.rectangle(40, 7, 2, 2)), -(16 - 1e-4));
}

TEST(FrontiereSection, TheGeometryAnswersForBothKindsOfPieces)
{
    pieces::Stock stock;
    T& ancienne = stock.rectangle(0, 0, 10, 10);
    t_GeometrieSection g(Section({{enPlace(ancienne)}}, 50, t_Point(0, 0)));
    T& propre = stock.rectangle(12, 0, 4, 4);
    g.inserer(propre);

    // Slides stop 1e-4 short of either.
    EXPECT_DOUBLE_EQ(g.avoirDistanceCollisionY(stock.rectangle(2, 30, 5, 5)), -(20 - 1e-4));
    EXPECT_DOUBLE_EQ(g.avoirDistanceCollisionX(stock.rectangle(30, 12, 5, 5)), -30.0);
    EXPECT_DOUBLE_EQ(g.avoirDistanceCollisionX(stock.rectangle(30, 5, 5, 2)), -(20 - 1e-4));
    EXPECT_DOUBLE_EQ(g.avoirDistanceCollisionX(stock.rectangle(30, 1, 5, 2)), -(14 - 1e-4));
    T& glisse = stock.rectangle(13, 30, 2, 2);
    g.compacterPieceVerticalement(glisse);
    EXPECT_DOUBLE_EQ(glisse.avoirRectangleEnglobant().avoirBas(), 4 + 1e-4);

    // Covered points: by earlier pieces, own pieces and the strip.
    struct Point
    {
        double x, y;
        bool couvert;
    };
    for (Point const& p :
         std::vector<Point>{{5, 5, true}, {13, 1, true}, {20, 20, false}, {20, 51, true}, {-1, 5, true}})
        EXPECT_EQ(g.estInclus(t_Point(p.x, p.y)), p.couvert) << p.x << ", " << p.y;

    // An earlier piece is no obstacle to the validity test: only the frontier test
    // keeps new pieces off it.
    struct Cas
    {
        char const* nom;
        double x, y;
        bool valide, hors;
    };
    for (Cas const& c : std::vector<Cas>{{"over the earlier piece", 8, 8, true, true},
                                         {"over an own piece", 14, 2, false, false},
                                         {"free", 20, 20, true, false},
                                         {"leaving the strip", 20, 49, true, true}}) {
        T const& t = stock.rectangle(c.x, c.y, 3, 3);
        EXPECT_EQ(g.estPositionInsertionValide(t), c.valide) << c.nom;
        EXPECT_EQ(g.estSuperposeAvecFrontiere(t), c.hors) << c.nom;
        EXPECT_EQ(estHorsFrontiere(g, t), c.hors) << c.nom;
    }

    // Contact with both kinds; neighbours of the own columns only.
    const t_Rectangle r(5, 20, 14, 2);
    EXPECT_EQ(g.avoirSurfaceContact(r), 5.0 * 8.0 + 2.0 * 2.0);
    EXPECT_EQ(g.avoirVoisinesSuperposees(r), std::set<T const*>{&propre});
}

TEST(FrontiereRegion, KeepsPiecesInsideTheBand)
{
    pieces::Stock stock;
    t_GeometrieBase g(t_FrontiereBase<T>(100, t_Point(0, 0)));
    g.inserer(stock.rectangle(0, 0, 10, 7));
    const t_FrontiereMarges<T> marges(5, 50, {t_PositionInsertion(t_Point(1, 2), t_PositionInsertion::k_HautDroit)});
    const t_FrontiereRegion<t_GeometrieBase> region(g, marges);

    EXPECT_EQ(region.avoirBas(), 5.0);
    EXPECT_EQ(region.avoirHaut(), 50.0);
    expectPositions(region.avoirPositionsMarges(), {{1, 2, 0}});
    expectPositions(region.avoirPositions(), {{1, 2, 0}, {0, 0, 3}});

    // The band's floor under a piece with nothing below it; a piece below the band
    // is not lifted; a piece over another stops on it.
    struct Cas
    {
        char const* nom;
        double x, y;
        double bas;
    };
    for (Cas const& c : std::vector<Cas>{
             {"nothing below", 20, 8, 5}, {"below the band", 20, 3, 3}, {"over a piece", 2, 20, 7 + 1e-4}}) {
        T& t = stock.rectangle(c.x, c.y, 4, 4);
        region.compacterPieceVerticalement(t);
        EXPECT_DOUBLE_EQ(t.avoirRectangleEnglobant().avoirBas(), c.bas) << c.nom;
    }
    T& t = stock.rectangle(30, 6, 4, 4);
    region.compacterPieceHorizontalement(t);
    EXPECT_DOUBLE_EQ(t.avoirRectangleEnglobant().avoirGauche(), 10 + 1e-4);

    struct Hors
    {
        char const* nom;
        double x, y, h;
        bool hors;
    };
    for (Hors const& c : std::vector<Hors>{{"inside", 20, 10, 4, false},
                                           {"above the band", 20, 47, 4, true},
                                           {"below the band", 20, 4, 4, true},
                                           {"left of the strip", -1, 10, 4, true},
                                           {"on both margins", 20, 5, 45, false}})
        EXPECT_EQ(region.estSuperposeAvecFrontiere(stock.rectangle(c.x, c.y, 4, c.h)), c.hors) << c.nom;
}

TEST(FrontiereRegion, OverASectionGeometryItSeesTheEarlierPieces)
{
    pieces::Stock stock;
    T& ancienne = stock.rectangle(20, 0, 10, 10);
    const t_GeometrieSection g(Section({{enPlace(ancienne)}}, 100, t_Point(0, 0)));
    const t_FrontiereRegion<t_GeometrieSection> region(g, t_FrontiereMarges<T>(2, 60));

    // No band positions: the region offers the section's.
    std::vector<PositionAttendue> section;
    for (t_PositionInsertion const& p : g.avoirFrontiere().avoirPositionsSection())
        section.push_back({p.point.x, p.point.y, p.coin});
    EXPECT_EQ(section.size(), 10u);
    expectPositions(region.avoirPositions(), section);
    EXPECT_TRUE(region.avoirPositionsMarges().empty());

    EXPECT_TRUE(region.estSuperposeAvecFrontiere(stock.rectangle(25, 5, 3, 3)));
    EXPECT_FALSE(region.estSuperposeAvecFrontiere(stock.rectangle(35, 5, 3, 3)));

    // The earlier piece stops a slide along the band.
    T& t = stock.rectangle(50, 4, 3, 3);
    region.compacterPieceHorizontalement(t);
    EXPECT_DOUBLE_EQ(t.avoirRectangleEnglobant().avoirGauche(), 30 + 1e-4);
    T& u = stock.rectangle(22, 30, 3, 3);
    region.compacterPieceVerticalement(u);
    EXPECT_DOUBLE_EQ(u.avoirRectangleEnglobant().avoirBas(), 10 + 1e-4);
}
