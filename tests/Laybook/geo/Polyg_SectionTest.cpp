// Polygons cut into monotone sections: the sections themselves, how far one polygon
// can travel towards another, and the crossings of two polygons.

#include "Laybook/geo/Polyg_Section.h"

#include "KivCore/core/Exceptions.h"
#include "tests/Laybook/LaybookTestSupport.h"
#include "tests/support/Numeric.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

using namespace KivSystem;
using LaybookTest::thrownText;

namespace {

using KivTest::kInfini;

// The points and the vector of pointers a sectioned polygon keeps the address of.
// Moving keeps the points where they are; copying would not, so it is not allowed.
struct Polygone
{
    Polygone(std::initializer_list<t_Point2D> points) : Points(points)
    {
        for (t_Point2D& p : Points)
            Pointeurs.append(&p);
    }
    Polygone(Polygone const&) = delete;
    Polygone(Polygone&&) = default;

    std::vector<t_Point2D> Points;
    QVector<t_Point2D*> Pointeurs;
};

// A closed axis-aligned square: four corners counter-clockwise from the lower left,
// the first repeated at the end.
Polygone carre(double x, double y, double cote)
{
    return Polygone{{x, y}, {x + cote, y}, {x + cote, y + cote}, {x, y + cote}, {x, y}};
}

struct Section
{
    short bas;
    short haut;
    short pas;
};

std::vector<Section> sections(t_Polyg_Section const& p)
{
    std::vector<Section> s;
    for (auto* c = p.Sections.Get_Premier_Elem(); c != nullptr; c = p.Sections.Get_Suivant(c))
        s.push_back({c->Valeur.Index_Bas, c->Valeur.Index_Haut, c->Valeur.Pas});
    return s;
}

std::string texte(std::vector<Section> const& s)
{
    std::string t;
    for (Section const& c : s)
        t += "(" + std::to_string(c.bas) + " " + std::to_string(c.haut) + " " + std::to_string(c.pas) + ")";
    return t;
}

// Owns the crossings a test collects, whatever the test's outcome.
struct Croisements
{
    ~Croisements()
    {
        for (auto* c = Liste.Get_Premier_Elem(); c != nullptr; c = Liste.Get_Suivant(c))
            delete c->Valeur;
    }

    std::vector<t_Pt_Intersection_Polyg*> enTableau() const
    {
        std::vector<t_Pt_Intersection_Polyg*> t;
        for (auto* c = Liste.Get_Premier_Elem(); c != nullptr; c = Liste.Get_Suivant(c))
            t.push_back(c->Valeur);
        return t;
    }

    t_Pt_Intersection_Polyg* ajouter(t_Point2D p, double index1, double index2)
    {
        auto* c = new t_Pt_Intersection_Polyg(p, index1, index2);
        Liste.Ajouter_Fin(c);
        return c;
    }

    t_NIntListe<t_Pt_Intersection_Polyg*> Liste;
};

// The crossing of a list at a place, or null.
t_Pt_Intersection_Polyg* en(std::vector<t_Pt_Intersection_Polyg*> const& tous, double x, double y)
{
    for (auto* c : tous) {
        if (std::fabs(c->x - x) < 1e-9 && std::fabs(c->y - y) < 1e-9)
            return c;
    }
    return nullptr;
}

TEST(Polyg_Section, SectionsRunFromTheLastToTheFirst)
{
    Polygone c = carre(0, 0, 1);
    // A level pair counts as shrinking.
    EXPECT_EQ(texte(sections(t_Polyg_Section(c.Pointeurs, e_Priorite_Y))), "(4 2 -1)(1 2 1)(1 0 -1)");
    EXPECT_EQ(texte(sections(t_Polyg_Section(c.Pointeurs, e_Priorite_X))), "(4 1 -1)(0 1 1)");
    Polygone zigzag{{0, 0}, {1, 1}, {2, 0}, {3, 1}};
    EXPECT_EQ(texte(sections(t_Polyg_Section(zigzag.Pointeurs, e_Priorite_X))), "(0 3 1)");
    EXPECT_EQ(texte(sections(t_Polyg_Section(zigzag.Pointeurs, e_Priorite_Y))), "(2 3 1)(2 1 -1)(0 1 1)");

    Polygone vide{};
    Polygone seul{{1, 1}};
    for (Polygone* petit : {&vide, &seul}) {
        const t_Polyg_Section p(petit->Pointeurs, e_Priorite_Y);
        EXPECT_EQ(p.Sections.Get_Nb_Elements(), 0);
        const t_Polyg_Section autre(c.Pointeurs, e_Priorite_Y);
        EXPECT_EQ(p.Distance_A_Polyg(autre, 2, e_Compte_Negatifs), kInfini);
        EXPECT_EQ(autre.Distance_A_Polyg(p, 2, e_Compte_Negatifs), kInfini);
    }
}

TEST(Polyg_Section, RefusesWhatItCannotSection)
{
    Polygone c = carre(0, 0, 1);
    EXPECT_EQ(thrownText<FatalError>([&] { t_Polyg_Section(c.Pointeurs, static_cast<e_Priorite_Coords>(2)); }),
              "Coordinate error!");
    const t_Polyg_Section p(c.Pointeurs, e_Priorite_Y);
    for (short direction : {0, 5, -1})
        EXPECT_EQ(thrownText<FatalError>([&] { p.Distance_A_Polyg(p, direction, e_Compte_Negatifs); }),
                  "Coordinate error!")
            << direction;
    t_Section_Polyg const& s = p.Sections.Get_Premier();
    EXPECT_EQ(thrownText<FatalError>([&] { s.Distance_Inter_Section(s, 7, e_Compte_Negatifs); }),
              "Coordinate error!");

    // Indexes are 16-bit: a larger polygon would wrap them and read other points.
    std::vector<t_Point2D> points(32768);
    for (size_t k = 0; k < points.size(); ++k)
        points[k] = t_Point2D(double(k), double(k % 2));
    QVector<t_Point2D*> pointeurs;
    for (t_Point2D& q : points)
        pointeurs.append(&q);
    EXPECT_THROW(t_Polyg_Section(pointeurs, e_Priorite_X), AssertionError);
    pointeurs.removeLast();
    const t_Polyg_Section plein(pointeurs, e_Priorite_Y);
    EXPECT_EQ(plein.Sections.Get_Nb_Elements(), 32766);
    EXPECT_EQ(plein.Sections.Get_Premier().Index_Haut, 32765);

    // A section whose polygon has lost points since it was cut is not walked.
    Polygone court = carre(5, 0, 1);
    const t_Polyg_Section coupe(court.Pointeurs, e_Priorite_Y);
    court.Pointeurs.resize(2);
    EXPECT_THROW(coupe.Distance_A_Polyg(p, 1, e_Compte_Negatifs), AssertionError);
}

TEST(Polyg_Section, DistanceAlongEachAxis)
{
    struct Row
    {
        char const* name;
        Polygone mobile;
        Polygone obstacle;
        e_Priorite_Coords priorite;
        short direction;
        e_Ignore_Negatif ignore;
        double distance;
    };
    const Row rows[] = {
        {"towards increasing X", carre(0, 0, 1), carre(3, 0, 1), e_Priorite_Y, 2, e_Compte_Negatifs, 2.0},
        {"towards decreasing X", carre(3, 0, 1), carre(0, 0, 1), e_Priorite_Y, 1, e_Compte_Negatifs, 2.0},
        {"towards increasing Y", carre(0, 0, 1), carre(0.5, 3, 1), e_Priorite_X, 4, e_Compte_Negatifs, 2.0},
        {"towards decreasing Y", carre(0.5, 3, 1), carre(0, 0, 1), e_Priorite_X, 3, e_Compte_Negatifs, 2.0},
        {"extents apart along the sweep", carre(0, 0, 1), carre(3, 5, 1), e_Priorite_Y, 2, e_Compte_Negatifs,
         999999.0},
        {"overlapping, negatives count", Polygone{{0, 0}, {2, 0}, {2, 1}, {0, 1}, {0, 0}},
         Polygone{{1, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 0}}, e_Priorite_Y, 2, e_Compte_Negatifs, -1.0},
        {"overlapping, negatives passed over", Polygone{{0, 0}, {2, 0}, {2, 1}, {0, 1}, {0, 0}},
         Polygone{{1, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 0}}, e_Priorite_Y, 2, e_Ignore_Negatifs, 1.0},
        {"0.00005 counts as contact", carre(0, 0, 1), carre(1.00005, 0, 1), e_Priorite_Y, 2, e_Compte_Negatifs,
         0.0},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        const t_Polyg_Section mobile(row.mobile.Pointeurs, row.priorite);
        const t_Polyg_Section obstacle(row.obstacle.Pointeurs, row.priorite);
        EXPECT_DOUBLE_EQ(mobile.Distance_A_Polyg(obstacle, row.direction, row.ignore), row.distance);
    }
}

TEST(Polyg_Section, ASweepStopsAtTheFirstContact)
{
    // The chain of points moves right towards a slanted edge. Its first point meets
    // the edge within the contact tolerance; further along it has passed through the
    // edge, which a sweep that went on would report as -0.5.
    struct Row
    {
        char const* name;
        double ecart;
        double distance;
    };
    const Row rows[] = {
        {"0.00005 away: contact, the sweep stops", 0.00005, 0.0},
        {"0.0001 away: the sweep goes on", 0.0001, -0.5},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        Polygone chaine{{1, 0}, {1, 2}, {1, 3}};
        Polygone bord{{0.5, 2}, {1 + row.ecart, 0}};
        const t_Polyg_Section mobile(chaine.Pointeurs, e_Priorite_Y);
        const t_Polyg_Section obstacle(bord.Pointeurs, e_Priorite_Y);
        EXPECT_DOUBLE_EQ(mobile.Sections.Get_Premier().Distance_Inter_Section(obstacle.Sections.Get_Premier(), 2,
                                                                              e_Compte_Negatifs),
                         row.distance);
        EXPECT_DOUBLE_EQ(mobile.Distance_A_Polyg(obstacle, 2, e_Compte_Negatifs), row.distance);
    }
}

TEST(Polyg_Section, DirectionalDistanceOfAPointToASegment)
{
    struct Row
    {
        char const* name;
        double (*f)(t_Point2D const&, t_Point2D const&, t_Point2D const&);
        t_Point2D p, a, b;
        double distance;
    };
    const Row rows[] = {
        {"-X, level", Distance_Point_Segment_X_Negatif, {5, 1}, {1, 0}, {2, 0.000005}, 3},
        {"-X, slanted", Distance_Point_Segment_X_Negatif, {5, 1}, {1, 0}, {3, 2}, 3},
        {"-X, line behind", Distance_Point_Segment_X_Negatif, {0, 1}, {1, 0}, {3, 2}, -2},
        {"+X, level", Distance_Point_Segment_X_Positif, {0, 0}, {3, 0}, {2, 0}, 2},
        {"+X, slanted", Distance_Point_Segment_X_Positif, {0, 1}, {1, 0}, {3, 2}, 2},
        {"-Y, upright", Distance_Point_Segment_Y_Negatif, {1, 5}, {0, 1}, {0.000005, 2}, 3},
        {"-Y, slanted", Distance_Point_Segment_Y_Negatif, {1, 5}, {0, 0}, {2, 2}, 4},
        {"+Y, upright", Distance_Point_Segment_Y_Positif, {0, -1}, {0, 2}, {0, 1}, 2},
        {"+Y, slanted", Distance_Point_Segment_Y_Positif, {1, -1}, {0, 0}, {2, 2}, 2},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_DOUBLE_EQ(row.f(row.p, row.a, row.b), row.distance);
    }
}

struct Croisement
{
    double x, y;
    double index1, index2;
};

struct CrossingRow
{
    char const* name;
    Polygone premier;
    Polygone second;
    // In the order of the first polygon.
    std::vector<Croisement> attendus;
    // The same crossings, by position above, in the order of the second polygon.
    std::vector<int> ordre2;
};

TEST(Polyg_Section, CrossingsArePurgedAndLinkedInTheOrderOfEach)
{
    const CrossingRow rows[] = {
        // Top edge of the first (points 2 to 3) across the left edge of the second (3
        // to 4), right edge (1 to 2) across bottom edge (0 to 1).
        {"a square and the same moved by (1, 1)", carre(0, 0, 2), carre(1, 1, 2),
         {{2, 1, 1.5, 0.5}, {1, 2, 2.5, 3.5}}, {0, 1}},
        // The vertex (2, 4) of the line lies on the top edge: the two segments meeting
        // there both report it with the same indexes, and one of the two stays.
        {"a shared vertex among other crossings", carre(0, 0, 4), Polygone{{1, 3}, {2, 4}, {3, 5}, {5, 1}},
         {{4, 3, 1.75, 2.5}, {3.5, 4, 2.125, 2.25}, {2, 4, 2.5, 1}}, {2, 1, 0}},
        {"the only two crossings share one index: both go", carre(0, 0, 4), Polygone{{1, 3}, {2, 4}, {3, 5}}, {},
         {}},
        {"a single crossing is linked to itself", carre(0, 0, 4), Polygone{{1, 3}, {2, 5}}, {{1.5, 4, 2.625, 0.5}},
         {0}},
    };
    for (CrossingRow const& row : rows) {
        SCOPED_TRACE(row.name);
        const t_Polyg_Section premier(row.premier.Pointeurs, e_Priorite_X);
        const t_Polyg_Section second(row.second.Pointeurs, e_Priorite_X);
        Croisements croisements;
        premier.Intersections(second, &croisements.Liste);

        const auto tous = croisements.enTableau();
        ASSERT_EQ(tous.size(), row.attendus.size());
        std::vector<t_Pt_Intersection_Polyg*> trouves;
        for (Croisement const& c : row.attendus) {
            t_Pt_Intersection_Polyg* p = en(tous, c.x, c.y);
            ASSERT_NE(p, nullptr) << "(" << c.x << ", " << c.y << ")";
            EXPECT_DOUBLE_EQ(p->Index_1, c.index1);
            EXPECT_DOUBLE_EQ(p->Index_2, c.index2);
            trouves.push_back(p);
        }
        const size_t n = trouves.size();
        for (size_t k = 0; k < n; ++k) {
            EXPECT_EQ(trouves[k]->Suivant_1, trouves[(k + 1) % n]) << "along the first, " << k;
            EXPECT_EQ(trouves[row.ordre2[k]]->Suivant_2, trouves[row.ordre2[(k + 1) % n]]) << "along the second, " << k;
        }
        // The list keeps the order of the last purge, by the second index.
        if (n > 0) {
            EXPECT_EQ(tous.front(), trouves[row.ordre2.front()]);
        }
    }

    Polygone a = carre(0, 0, 2);
    const t_Polyg_Section pa(a.Pointeurs, e_Priorite_X);
    EXPECT_THROW(pa.Intersections(pa, nullptr), AssertionError);
}

TEST(Polyg_Section, ACrossingAtTheClosingPointHasIndexZero)
{
    // The last point of a closed polygon repeats its first.
    Polygone carre4 = carre(0, 0, 4);
    Polygone diagonale{{-1, -1}, {1, 1}};
    const t_Polyg_Section pa(carre4.Pointeurs, e_Priorite_X);
    const t_Polyg_Section pb(diagonale.Pointeurs, e_Priorite_X);
    // The first section of the list runs from the closing point (4) up the left edge.
    t_Section_Polyg const& gauche = pa.Sections.Get_Premier();
    ASSERT_EQ(gauche.Index_Bas, 4);
    Croisements croisements;
    gauche.Intersections(pb.Sections.Get_Premier(), &croisements.Liste);
    const auto tous = croisements.enTableau();
    ASSERT_EQ(tous.size(), 1u);
    EXPECT_EQ(tous[0]->Index_1, 0.0);
    EXPECT_DOUBLE_EQ(tous[0]->Index_2, 0.5);
    EXPECT_THROW(gauche.Intersections(pb.Sections.Get_Premier(), nullptr), AssertionError);
}

TEST(Polyg_Section, PurgersKeepTheLastOfARunAndDropPointsRepeatedInsideSegments)
{
    struct Row
    {
        char const* name;
        std::vector<double> index;
        std::vector<t_Point2D> points;
        std::vector<double> restent;
    };
    const Row rows[] = {
        {"one crossing", {2.5}, {{0, 0}}, {2.5}},
        {"a run of equal indexes", {1.5, 1.5, 1.5, 2.5}, {{0, 0}, {0, 0}, {0, 0}, {5, 5}}, {1.5, 2.5}},
        {"all on one index", {1.5, 1.5}, {{0, 0}, {0, 0}}, {}},
        {"indexes 5e-11 apart", {1.5, 1.5 + 5e-11, 3}, {{0, 0}, {1, 1}, {2, 2}}, {1.5 + 5e-11, 3}},
        // A crossing inside a segment at the place of a vertex crossing goes; the
        // vertex crossing (whole index) is kept whatever its neighbours.
        {"repeated inside a segment", {2.0, 2.3, 3.5}, {{0, 0}, {0, 0}, {9, 9}}, {2.0, 3.5}},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        for (int purgeur = 1; purgeur <= 2; ++purgeur) {
            Croisements croisements;
            // Given in reverse: the purge sorts.
            for (size_t k = row.index.size(); k-- > 0;) {
                const double i = row.index[k];
                croisements.ajouter(row.points[k], purgeur == 1 ? i : -7, purgeur == 2 ? i : -7);
            }
            if (purgeur == 1)
                t_Epurateur_Index_1().Enleve_Intersections_Redondantes(&croisements.Liste);
            else
                t_Epurateur_Index_2().Enleve_Intersections_Redondantes(&croisements.Liste);
            std::vector<double> restent;
            for (auto* c : croisements.enTableau())
                restent.push_back(purgeur == 1 ? c->Index_1 : c->Index_2);
            EXPECT_EQ(restent, row.restent) << "purger " << purgeur;
        }
    }
    EXPECT_THROW(t_Epurateur_Index_1().Enleve_Intersections_Redondantes(nullptr), AssertionError);
    EXPECT_THROW(t_Epurateur_Index_2().Trie_Tableau(nullptr), AssertionError);
}

TEST(Polyg_Section, IndexesThatAreNotNumbersSortLast)
{
    // Points read from a file may be anything; the sort must still be a sort.
    QVector<t_Pt_Intersection_Polyg*> tableau;
    const double nan = std::nan("");
    const double index[] = {3, nan, 1, nan, 2, 0.5, nan, 4, 1.5, nan, 0, 2.5, nan, 3.5, 5, nan, 6, 7};
    for (double i : index)
        tableau.append(new t_Pt_Intersection_Polyg(t_Point2D(), i, i));
    t_Epurateur_Index_1().Trie_Tableau(&tableau);
    for (int k = 0; k + 1 < tableau.size(); ++k) {
        if (!std::isnan(tableau[k + 1]->Index_1)) {
            EXPECT_LT(tableau[k]->Index_1, tableau[k + 1]->Index_1) << k;
        }
    }
    EXPECT_TRUE(std::isnan(tableau.last()->Index_1));
    qDeleteAll(tableau);
}

} // namespace
