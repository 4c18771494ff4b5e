// The pleat calculation: each side squared to the axis or mirrored onto a neighbour
// already done, its punches and notches, the seams that hold a pleat on its copies,
// the cap formed or flattened for the base size and every size of the nest, the
// outward walk along a chain of pleats, and what a pass leaves behind when it stops.
//
// Most cases stand on PleatedPiece: a 60 x 40 piece whose contour runs anticlockwise
// with a dip at (10, -5), a pleat p whose side 1 lies on the bottom edge (bases
// (20, 0) and (30, 0), centre (25, 0)) and side 2 on the top edge (bases (20, 40) and
// (30, 40), centre (25, 40)), so the axis is x = 25 and both fold lines run along
// x = 20.

#include "Laybook/pattern/pleats/Pli.h"

#include "Laybook/geo/Point2D.h"
#include "Laybook/pattern/darts/Capucin.h"
#include "Laybook/pattern/grading/Gradation.h"
#include "Laybook/pattern/grading/Gradation_Vecteur.h"
#include "Laybook/pattern/links/Lien_Objet.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/points/Listes_Vecteurs.h"
#include "Laybook/pattern/points/Point_Caract.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "tests/Laybook/IrregularGrading.h"
#include "tests/Laybook/LaybookTestSupport.h"
#include "tests/Laybook/PatternStructures.h"
#include "tests/Laybook/pattern/darts/DartFixture.h"
#include "tests/Laybook/pattern/darts/PlanePoints.h"
#include "tests/Laybook/pattern/darts/ReshapedOutline.h"
#include "tests/Laybook/pattern/pleats/PleatFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

using namespace LaybookTest;

namespace {

double dot(t_Point2D const& u, t_Point2D const& v)
{
    return u.x * v.x + u.y * v.y;
}

class PleatedPiece
{
public:
    PleatedPiece()
        : outline(structure.pattern().outline(
            {{0, 0}, {10, -5}, {20, 0}, {25, 0}, {30, 0}, {60, 0}, {60, 40}, {30, 40}, {25, 40}, {20, 40}, {0, 40}})),
          ring(PatternFixture::ring(outline)),
          books(structure.pattern(), outline),
          p(pleat({3, 5, 4}, {10, 8, 9}))
    {
    }
    PleatedPiece(PleatedPiece const&) = delete;
    PleatedPiece& operator=(PleatedPiece const&) = delete;

    ~PleatedPiece()
    {
        books.settle();
        while (t_Pli* pli = outline->Premier_Pli) {
            outline->Premier_Pli = pli->Pli_Suivant;
            pli->Pli_Suivant = nullptr;
            PLI_Detruire_Pli(pli);
        }
        // Vectors the code under test put into the group.
        for (t_Point_KIV* point : PatternFixture::chain(group())) {
            if (std::find(made.begin(), made.end(), point) == made.end()) {
                G_Retirer_Un_Vecteur_Groupe(group(), point);
                Detruire_Vecteur_Objet(&point);
            }
        }
    }

    Groupe_Objet* group() const { return structure.group(); }
    // Contour vector i, 1-based, as the piece was built.
    t_Point_KIV* v(int i) const { return ring[std::size_t(i - 1)]; }

    // A pleat at the end of the outline's list; each side gives base 1, base 2 and
    // centre as contour indexes, 0 for none.
    t_Pli* pleat(std::vector<int> const& side_1, std::vector<int> const& side_2)
    {
        return PleatOutline::hangPleat(outline, ring, side_1, side_2);
    }

    // A free point of the group, as a punch is.
    t_Point_KIV* punch(t_Pli* pli, short cote, short position)
    {
        t_Point_KIV* point = structure.pattern().freePoint(0, 0);
        made.push_back(point);
        PLI_Set_Vecteur(pli, cote, position, point);
        return point;
    }

    // Base 1, base 2 and centre of a side of p at these places.
    void place(short cote, t_Point2D const& b1, t_Point2D const& b2)
    {
        *PLI_Get_Vecteur(p, cote, 1) = b1;
        *PLI_Get_Vecteur(p, cote, 2) = b2;
    }

    t_Point2D at(short cote, short position) const { return position_of(PLI_Get_Vecteur(p, cote, position)); }

    // The contour from base 2 of side 1 back to its base 1: the stretch of its cap.
    std::vector<t_Point2D> capStretch() const
    {
        std::vector<t_Point2D> positions;
        t_Point_KIV const* b1 = PLI_Get_Vecteur(p, 1, 1);
        for (t_Point_KIV const* w = PLI_Get_Vecteur(p, 1, 2); w != b1 && positions.size() < 100;
             w = w->Vecteur_Precedent)
            positions.push_back(position_of(w));
        positions.push_back(position_of(b1));
        return positions;
    }

    static t_Point2D position_of(t_Point_KIV const* w) { return LaybookTest::position(w); }

    StructureFixture structure;
    Gabarit_Objet* outline;
    std::vector<t_Point_KIV*> ring;
    ReshapedOutline books;
    t_Pli* p;
    std::vector<t_Point_KIV*> made;
};

// Which of some pool vectors are still taken after a call. The pool hands out the
// slot freed last first: probes freed just before the call are the slots the call
// takes, and whatever the call frees lands on top of them. So after the call every
// free slot among the probes and the watched vectors lies in the first slots the
// pool hands out again; those it does not hand out are still held by someone.
class PoolProbe
{
public:
    explicit PoolProbe(std::vector<t_Point_KIV*> const& watched) : suivis(watched.begin(), watched.end())
    {
        std::vector<t_Point_KIV*> sondes;
        for (int i = 0; i < k_Probes; ++i)
            sondes.push_back(Nouveau_Vecteur_Objet());
        for (t_Point_KIV* s : sondes) {
            suivis.insert(s);
            Detruire_Vecteur_Objet(&s);
        }
    }

    std::set<t_Point_KIV*> stillTaken() const
    {
        std::vector<t_Point_KIV*> again;
        for (std::size_t i = 0; i < suivis.size() + k_Probes; ++i)
            again.push_back(Nouveau_Vecteur_Objet());
        std::set<t_Point_KIV*> taken = suivis;
        for (t_Point_KIV* w : again)
            taken.erase(w);
        for (auto it = again.rbegin(); it != again.rend(); ++it) {
            t_Point_KIV* w = *it;
            Detruire_Vecteur_Objet(&w);
        }
        return taken;
    }

    // The vectors of a list that the probe watches.
    std::set<t_Point_KIV*> watched(std::vector<t_Point_KIV*> const& held) const
    {
        std::set<t_Point_KIV*> dedans;
        for (t_Point_KIV* w : held) {
            if (suivis.count(w) != 0)
                dedans.insert(w);
        }
        return dedans;
    }

private:
    static constexpr int k_Probes = 200;
    std::set<t_Point_KIV*> suivis;
};

// The contour and the free points of the piece: what its outline and group hold.
std::vector<t_Point_KIV*> held(Gabarit_Objet const* gabarit, Groupe_Objet const* groupe)
{
    std::vector<t_Point_KIV*> tenus = PatternFixture::ring(gabarit);
    for (t_Point_KIV* w : PatternFixture::chain(groupe))
        tenus.push_back(w);
    return tenus;
}

void squareRows(std::string const& name, std::function<void(PleatedPiece&)> const& setUp, short cote,
                std::function<void(PleatedPiece&)> const& check)
{
    SCOPED_TRACE(name);
    PleatedPiece f;
    setUp(f);
    PLI_Calculer_Pli_Une_Grandeur_Un_Cote(f.p, f.group(), f.outline, false, nullptr, nullptr, cote, false);
    check(f);
}

// A second pleat q whose side 1 ends at the given vector, marked calculated: the
// vector is fixed by a neighbour for p.
t_Pli* calculatedNeighbour(PleatedPiece& f, int before, int shared)
{
    t_Pli* q = f.pleat({before, shared, 0}, {11, 1, 0});
    q->Est_Deja_Calcule = true;
    return q;
}

} // namespace

// A side calculated on its own: where neither base is held by a calculated
// neighbour the side turns about its centre until it stands square to the axis;
// where one is, the other becomes its reflection in the axis.
TEST(PleatSide, SquaredToTheAxisOrMirroredOntoTheNeighbour)
{
    auto horizontal = [](t_Point2D const& a, t_Point2D const& b) { return std::abs(a.y - b.y) < 0.0001; };

    squareRows(
        "side 1 tilted, neither base held: turned about its centre",
        [](PleatedPiece& f) {
            f.place(1, {20, 1}, {30, -1});
        },
        1,
        [&](PleatedPiece& f) {
            double const half = std::sqrt(26.0);
            EXPECT_TRUE(near(f.at(1, 1), {25 - half, 0}));
            EXPECT_TRUE(near(f.at(1, 2), {25 + half, 0}));
            EXPECT_TRUE(near(f.at(1, 6), {25, 0}));
        });
    squareRows(
        "kind 1, side 2 tilted: squared, the width stays that of side 1",
        [](PleatedPiece& f) {
            f.place(2, {21, 37}, {29, 43});
        },
        2,
        [&](PleatedPiece& f) {
            EXPECT_TRUE(near(f.at(2, 1), {20, 40}));
            EXPECT_TRUE(near(f.at(2, 2), {30, 40}));
        });
    squareRows(
        "kind 2, side 2 tilted and wider: squared at its own width",
        [](PleatedPiece& f) {
            f.place(2, {19, 38}, {31, 42});
        },
        2,
        [&](PleatedPiece& f) {
            double const half = std::sqrt(160.0) / 2;
            EXPECT_TRUE(near(f.at(2, 1), {25 - half, 40}));
            EXPECT_TRUE(near(f.at(2, 2), {25 + half, 40}));
        });
    squareRows(
        "a side lying along the axis (angle 0) is turned square",
        [](PleatedPiece& f) {
            f.place(1, {25, 5}, {25, -5});
        },
        1,
        [&](PleatedPiece& f) {
            EXPECT_TRUE(near(f.at(1, 1), {20, 0}));
            EXPECT_TRUE(near(f.at(1, 2), {30, 0}));
        });
    squareRows(
        "a side of zero width does not move",
        [](PleatedPiece& f) {
            f.place(1, {25, 3}, {25, 3});
        },
        1,
        [&](PleatedPiece& f) {
            EXPECT_TRUE(near(f.at(1, 1), {25, 3}));
            EXPECT_TRUE(near(f.at(1, 2), {25, 3}));
            EXPECT_TRUE(near(f.at(1, 6), {25, 3}));
        });
    squareRows(
        "base 1 held, kind 2: base 2 is its reflection; the centre stays where it was put",
        [](PleatedPiece& f) {
            calculatedNeighbour(f, 2, 3);
            f.place(1, {20, 0}, {30, 7});
        },
        1,
        [&](PleatedPiece& f) {
            EXPECT_TRUE(near(f.at(1, 1), {20, 0}));
            EXPECT_TRUE(near(f.at(1, 2), {30, 0}));
            EXPECT_TRUE(near(f.at(1, 6), {25, 3.5}));
        });
    squareRows(
        "base 1 of side 2 held, kind 1: base 2 square to the line to W at the width of side 1",
        [](PleatedPiece& f) {
            t_Pli* q = f.pleat({0, 0, 0}, {11, 10, 0});
            q->Est_Deja_Calcule = true;
            f.place(1, {21, 0}, {31, 0});
        },
        2,
        [&](PleatedPiece& f) {
            t_Point2D const b1 = f.at(2, 1);
            t_Point2D const b2 = f.at(2, 2);
            EXPECT_TRUE(near(b1, {20, 40}));
            EXPECT_NEAR(t_Point2D::Distance(b1, b2), 10.0, 0.0001);
            EXPECT_NEAR(dot(b2 - b1, f.at(1, 1) - b1), 0.0, 0.0001);
            EXPECT_GT(b2.x, b1.x);
        });
    squareRows(
        "both bases held: nothing moves",
        [](PleatedPiece& f) {
            calculatedNeighbour(f, 2, 3);
            t_Pli* r = f.pleat({5, 6, 0}, {7, 8, 0});
            r->Est_Deja_Calcule = true;
            f.place(1, {20, 1}, {30, -1});
        },
        1,
        [&](PleatedPiece& f) {
            EXPECT_TRUE(near(f.at(1, 1), {20, 1}));
            EXPECT_TRUE(near(f.at(1, 2), {30, -1}));
            EXPECT_FALSE(horizontal(f.at(1, 1), f.at(1, 2)));
        });
}

// The gradings of the bases turn with them, unless only positions are placed (the
// sizes of the per-size pass keep their own positions).
TEST(PleatSide, GradingsTurnWithTheBasesUnlessPositionsOnly)
{
    for (bool positions_seules : {false, true}) {
        SCOPED_TRACE(positions_seules ? "positions only" : "with gradings");
        PleatedPiece f;
        f.place(1, {25, 5}, {25, -5});
        makeIrregular(*PLI_Get_Vecteur(f.p, 1, 1), {{1, 0}});
        PLI_Calculer_Pli_Une_Grandeur_Un_Cote(f.p, f.group(), f.outline, positions_seules, nullptr, nullptr, 1, false);
        t_Point2D const offset = PLI_Get_Vecteur(f.p, 1, 1)->Gradation_Irreguliere->Get_Gradation(t_0_Based(0));
        EXPECT_TRUE(near(offset, positions_seules ? t_Point2D(1, 0) : t_Point2D(0, 1)));
    }
}

TEST(PleatSide, ASideWithoutCentreIsRefusedBeforeAnythingMoves)
{
    PleatedPiece f;
    PLI_Set_Vecteur(f.p, 1, 6, nullptr);
    f.place(1, {20, 1}, {30, -1});
    EXPECT_EQ(failure([&] {
                  PLI_Calculer_Pli_Une_Grandeur_Un_Cote(f.p, f.group(), f.outline, false, nullptr, nullptr, 1, false);
              }),
              "assert");
    EXPECT_TRUE(near(f.at(1, 1), {20, 1}));
    EXPECT_TRUE(near(f.at(1, 2), {30, -1}));
}

// Punches 3 and 5 stand at the side inset from base 1 and base 2 and go towards the
// other side's base at the side's punch depth; punch 4 stands at the middle and goes
// towards the other side's centre.
TEST(PleatPunches, PlacedAlongTheSideThenTowardsTheOtherSide)
{
    struct Row
    {
        double depth;
        t_Point2D p3;
        t_Point2D p4;
        t_Point2D p5;
    };
    for (Row const& row : {Row{0, {22, 0}, {25, 0}, {28, 0}}, Row{3, {22, 3}, {25, 3}, {28, 3}},
                           Row{-1, {22, -1}, {25, -1}, {28, -1}}}) {
        SCOPED_TRACE(row.depth);
        PleatedPiece f;
        PLI_Set_Dist_Poincon_Cote(f.p, 2);
        PLI_Set_Dist_Poincon(f.p, 1, row.depth);
        t_Point_KIV* p3 = f.punch(f.p, 1, 3);
        t_Point_KIV* p4 = f.punch(f.p, 1, 4);
        t_Point_KIV* p5 = f.punch(f.p, 1, 5);
        PLI_Calculer_Poincons(f.p, 1);
        EXPECT_TRUE(near(position(p3), row.p3));
        EXPECT_TRUE(near(position(p4), row.p4));
        EXPECT_TRUE(near(position(p5), row.p5));
    }
    // A position without punch, or outside 3 to 5, is left alone.
    PleatedPiece f;
    PLI_Calculer_Poincon(f.p, 1, 4);
    PLI_Calculer_Poincon(f.p, 1, 6);
    EXPECT_TRUE(near(f.at(1, 6), {25, 0}));
}

// In a seam allowance the punches go OFF and are deselected, their links left on a
// copy; outside one they take the links that end on their place and come ON.
TEST(PleatPunches, TypeAndLinksFollowTheSeam)
{
    PleatedPiece f;
    t_Point_KIV* punch = f.punch(f.p, 2, 4);
    *punch = t_Point2D(25, 35);
    Set_Selection_Vecteur(punch, true);
    t_Point_KIV* end = f.structure.pattern().freePoint(0, 20);
    f.made.push_back(end);
    Lien_Objet* lien = f.structure.link(punch, end);

    PLI_Cou_Ajuster_Type_Poincons(f.group(), f.p, true);
    EXPECT_TRUE(Vecteur_Est_Type_OFF(punch));
    EXPECT_FALSE(Get_Selection_Vecteur(punch));
    ASSERT_NE(L_Get_V1(lien), punch) << "the link moved onto a copy";
    EXPECT_TRUE(near(position(L_Get_V1(lien)), {25, 35}));

    PLI_Cou_Ajuster_Type_Poincons(f.group(), f.p, false);
    EXPECT_FALSE(Vecteur_Est_Type_OFF(punch));
    EXPECT_EQ(L_Get_V1(lien), punch) << "back on the punch";
}

TEST(PleatPunches, GradingFormsOfASidesPunches)
{
    PleatedPiece f;
    t_Gradation nest = nestOfBreaks({1, 1, 1}, 2);
    t_Point_KIV* p3 = f.punch(f.p, 1, 3);
    t_Point_KIV* p5 = f.punch(f.p, 1, 5);
    t_Point_KIV* other = f.punch(f.p, 2, 4);
    *p3 = t_Point2D(22, 0);
    PLI_Mettre_Poincons_En_Irregulier(f.p, &nest, 1);
    EXPECT_NE(p3->Gradation_Irreguliere, nullptr);
    EXPECT_NE(p5->Gradation_Irreguliere, nullptr);
    EXPECT_EQ(other->Gradation_Irreguliere, nullptr) << "the other side's punches are left";
    // The size comes before the side.
    PLI_Intervertir_Evolutions_Medium_Des_Poincons(f.p, 3, 1);
    *p3 += t_Point2D(1, 2);
    PLI_Recalculer_Evolution_Des_Poincons(f.p, 3, 1);
    EXPECT_TRUE(near(position(p3), {22, 0}));
    EXPECT_TRUE(near(Get_Vecteur_x_y_Index(p3, &nest, 3), {23, 2}));
    PLI_Transformer_Gradation_Poincons_En_Regulier(f.p, &nest, 1);
    EXPECT_EQ(p5->Gradation_Irreguliere, nullptr) << "an unmoved punch is regular again";
    EXPECT_TRUE(near(Get_Vecteur_x_y_Index(p3, &nest, 3), {23, 2}));
    EXPECT_EQ(failure([&] { PLI_Mettre_Poincons_En_Irregulier(f.p, nullptr, 1); }), "assert");
    EXPECT_EQ(failure([&] { PLI_Transformer_Gradation_Poincons_En_Regulier(f.p, nullptr, 1); }), "assert");
}

// A notch points from its vector to the vector at the same place on the other side;
// a slit or T notch keeps the length of its direction.
TEST(PleatNotches, PointAtTheOtherSide)
{
    PleatedPiece f;
    t_Point_KIV* b1 = f.v(3);
    t_Point_KIV* centre = f.v(4);
    t_Point_KIV* b2 = f.v(5);
    b1->Caracteristique = 2;
    Set_Vecteur_Direction_Notch(b1, 5.0f, 5.0f);
    centre->Caracteristique = 10;
    Set_Vecteur_Direction_Notch(centre, 3.0f, 0.0f);
    b2->Caracteristique = 10;
    *f.v(8) = t_Point2D(33, 4);
    PLI_Calcule_Orientation_Notch(f.p);
    EXPECT_TRUE(near({b1->Direction_Notch_X, b1->Direction_Notch_Y}, {0, 1}));
    EXPECT_TRUE(near({centre->Direction_Notch_X, centre->Direction_Notch_Y}, {0, 3}));
    EXPECT_TRUE(near({b2->Direction_Notch_X, b2->Direction_Notch_Y}, {0.6, 0.8})) << "no length yet: unit";
    // Side 2's plain vectors are not touched.
    EXPECT_EQ(f.v(10)->Direction_Notch_X, 0.0f);

    // One notch by its place in the cap of a side.
    centre->Caracteristique = 2;
    f.p->Calcule_Orientation_Cran_Du_Capucin(centre, 1);
    EXPECT_TRUE(near({centre->Direction_Notch_X, centre->Direction_Notch_Y}, {0, 1}));
    EXPECT_EQ(failure([&] { f.p->Calcule_Orientation_Cran_Du_Capucin(f.v(1), 1); }), "Unexpected error.");
    EXPECT_EQ(failure([&] { f.p->Calcule_Orientation_Cran_Du_Capucin(centre, 3); }), "Unexpected error.");
    EXPECT_EQ(failure([&] { f.p->Calcule_Orientation_Cran_Du_Capucin(nullptr, 1); }), "assert");
}

// A notched centre whose other side has no centre has nothing to point at: refused
// before any notch of the pleat turns.
TEST(PleatFaults, ANotchWithoutTargetIsRefused)
{
    PleatedPiece f;
    f.v(3)->Caracteristique = 2;
    f.v(4)->Caracteristique = 2;
    PLI_Set_Vecteur(f.p, 2, 6, nullptr);
    EXPECT_EQ(failure([&] { PLI_Calcule_Orientation_Notch_Sur_Vecteur(f.p, 1, 6); }), "assert");
    EXPECT_EQ(failure([&] { PLI_Calcule_Orientation_Notch(f.p); }), "assert");
    EXPECT_EQ(f.v(3)->Direction_Notch_X, 0.0f);
    EXPECT_EQ(f.v(3)->Direction_Notch_Y, 0.0f);
    // A plain centre needs no target.
    f.v(4)->Caracteristique = 1;
    PLI_Calcule_Orientation_Notch(f.p);
    EXPECT_TRUE(near({f.v(3)->Direction_Notch_X, f.v(3)->Direction_Notch_Y}, {0, 1}));
}

// The copies of the base vectors: made when missing, refreshed and deselected, and
// the place a pleat in a seam goes back to.
TEST(PleatCopies, MadeRefreshedAndRestored)
{
    PleatedPiece f;
    PLI_Initialiser_Vecteurs_Copie(f.p);
    t_Point_KIV* copie = f.p->Cote_1.Copie_Base_1;
    ASSERT_NE(copie, nullptr);
    EXPECT_TRUE(near(position(copie), {20, 0}));
    PLI_Initialiser_Vecteurs_Copie(f.p);
    EXPECT_EQ(f.p->Cote_1.Copie_Base_1, copie) << "a copy there is kept";

    *f.v(3) = t_Point2D(19, 1);
    f.v(3)->Selectionner(true);
    PLI_Ajuster_Vecteurs_Copie(f.p);
    EXPECT_TRUE(near(position(copie), {19, 1}));
    EXPECT_FALSE(Get_Selection_Vecteur(copie));
    for (t_Point_KIV* c : {f.p->Cote_1.Copie_Base_2, f.p->Cote_2.Copie_Base_1, f.p->Cote_2.Copie_Base_2})
        EXPECT_FALSE(Get_Selection_Vecteur(c));

    *f.v(3) = t_Point2D(0, 0);
    *f.v(8) = t_Point2D(0, 0);
    PLI_Calculer_Pli_Dans_Couture(f.p);
    EXPECT_TRUE(near(position(f.v(3)), {19, 1}));
    EXPECT_TRUE(near(position(f.v(8)), {30, 40}));

    // The refresh makes the copies a pleat lacks.
    PleatedPiece g;
    PLI_Ajuster_Vecteurs_Copie(g.p);
    EXPECT_NE(g.p->Cote_2.Copie_Base_2, nullptr);
    EXPECT_EQ(failure([&] { PLI_Calculer_Pli_Dans_Couture(PleatedPiece().p); }), "assert") << "no copies to go back to";
}

// A side is in a seam allowance when its centre is an internal point of the outline.
// Whatever was calculated, all four bases go back to their copies.
TEST(PleatSeams, APleatInASeamReturnsToItsCopies)
{
    struct Row
    {
        char const* name;
        bool side1;
        bool side2;
    };
    for (Row const& row : {Row{"both sides in seams", true, true}, Row{"only side 1", true, false}}) {
        SCOPED_TRACE(row.name);
        PleatedPiece f;
        PLI_Initialiser_Vecteurs_Copie(f.p);
        t_Point_KIV* punch = f.punch(f.p, 2, 4);
        Set_Selection_Vecteur(punch, true);
        if (row.side1)
            PLI_Set_Vecteur(f.p, 1, 6, f.structure.internalPoint(f.outline, 25, 1));
        if (row.side2)
            PLI_Set_Vecteur(f.p, 2, 6, f.structure.internalPoint(f.outline, 25, 39));
        f.place(1, {20, 1}, {30, -1});
        f.place(2, {21, 37}, {29, 43});
        *f.p->Cote_2.Copie_Base_1 = t_Point2D(19, 40);
        *f.p->Cote_2.Copie_Base_2 = t_Point2D(31, 40);

        PLI_Calculer_Pli(f.p, f.group(), f.outline, nullptr, false);

        EXPECT_TRUE(near(f.at(1, 1), {20, 0}));
        EXPECT_TRUE(near(f.at(1, 2), {30, 0}));
        EXPECT_TRUE(near(f.at(2, 1), {19, 40}));
        EXPECT_TRUE(near(f.at(2, 2), {31, 40}));
        EXPECT_TRUE(Vecteur_Est_Type_OFF(punch));
        EXPECT_FALSE(Get_Selection_Vecteur(punch));
        if (!row.side2) {
            // Side 2 was calculated on its tilted bases before they went back.
            EXPECT_TRUE(near(f.at(2, 6), {25, 40}));
            EXPECT_TRUE(near(position(punch), {25, 40}));
        } else {
            EXPECT_TRUE(near(f.at(2, 6), {25, 39})) << "untouched";
        }
    }
}

// The whole pass: each pleat in list order with its neighbours outward; a pleat that
// shares a base with one already done keeps that base and mirrors the other.
TEST(PleatPass, AChainGoesOutwardFromItsFirstPleat)
{
    PleatedPiece f;
    // q: side 1 from (30, 0) to (40, 0) with its centre at (35, 0), side 2 likewise
    // on the top edge; it shares (30, 0) with p and is listed first.
    *f.v(6) = t_Point2D(40, 0);
    f.outline->Premier_Pli = nullptr;
    t_Point_KIV* c1 = Nouveau_Vecteur_Objet();
    *c1 = t_Point2D(35, 0);
    c1->Type_Vecteur = 2;
    G_Ajouter_Un_Vecteur_Contour_Entre(f.outline, c1, f.v(5), f.v(6), nullptr);
    t_Point_KIV* top = Nouveau_Vecteur_Objet();
    *top = t_Point2D(40, 40);
    G_Ajouter_Un_Vecteur_Contour_Entre(f.outline, top, f.v(7), f.v(8), nullptr);
    t_Point_KIV* c2 = Nouveau_Vecteur_Objet();
    *c2 = t_Point2D(35, 40);
    G_Ajouter_Un_Vecteur_Contour_Entre(f.outline, c2, top, f.v(8), nullptr);
    t_Pli* q = PLI_Nouveau_Pli();
    PLI_Set_Vecteur(q, 1, 1, f.v(5));
    PLI_Set_Vecteur(q, 1, 2, f.v(6));
    PLI_Set_Vecteur(q, 1, 6, c1);
    PLI_Set_Vecteur(q, 2, 1, f.v(8));
    PLI_Set_Vecteur(q, 2, 2, top);
    PLI_Set_Vecteur(q, 2, 6, c2);
    PLI_Gab_Ajouter_Pli_Fin(f.outline, q);
    PLI_Gab_Ajouter_Pli_Fin(f.outline, f.p);
    // q is tilted about (35, 0); p's other base sits off its place.
    *f.v(5) = t_Point2D(30, -1);
    *f.v(6) = t_Point2D(40, 1);
    *f.v(3) = t_Point2D(21, 3);

    PLI_Gab_Calculer_Tous_Les_Plis(f.group(), f.outline, nullptr, false);

    EXPECT_TRUE(near(position(f.v(5)), {35 - std::sqrt(26.0), 0})) << "q squared freely";
    EXPECT_TRUE(near(position(f.v(6)), {35 + std::sqrt(26.0), 0}));
    // p keeps the shared base; its base 1 is the reflection in p's axis, through the
    // centre of its side as it stood ((25.45, 1.5)) and the centre of side 2.
    t_Point2D const shared = position(f.v(5));
    t_Point2D const axe_bas(0.5 * (21 + shared.x), 1.5);
    t_Point2D const axe_haut(25, 40);
    t_Point2D const b1 = position(f.v(3));
    EXPECT_NEAR(dot(b1 - shared, axe_haut - axe_bas), 0.0, 0.0001) << "square to the axis";
    t_Point2D const milieu = 0.5 * (b1 + shared);
    EXPECT_NEAR((milieu.x - axe_bas.x) * (axe_haut.y - axe_bas.y) - (milieu.y - axe_bas.y) * (axe_haut.x - axe_bas.x),
                0.0, 0.0001)
        << "the midpoint lies on the axis";
    EXPECT_FALSE(q->Est_Deja_Calcule);
    EXPECT_FALSE(f.p->Est_Deja_Calcule);
}

// An error part way through a pass leaves no pleat marked calculated: the next pass
// must not skip the pleats this one had done.
TEST(PleatFaults, AFailedPassLeavesNoPleatMarked)
{
    PleatedPiece f;
    t_Pli* centreless = f.pleat({1, 2, 0}, {11, 1, 0});
    ASSERT_EQ(failure([&] { PLI_Gab_Calculer_Tous_Les_Plis(f.group(), f.outline, nullptr, false); }), "assert");
    EXPECT_FALSE(f.p->Est_Deja_Calcule);
    EXPECT_FALSE(centreless->Est_Deja_Calcule);

    // Once the pleat is whole, the next pass calculates both again.
    PLI_Gab_Retirer_Pli(f.outline, centreless);
    PLI_Detruire_Pli(centreless);
    f.place(1, {20, 1}, {30, -1});
    PLI_Gab_Calculer_Tous_Les_Plis(f.group(), f.outline, nullptr, false);
    EXPECT_TRUE(near(f.at(1, 1), {25 - std::sqrt(26.0), 0}));
    EXPECT_FALSE(f.p->Est_Deja_Calcule);
}

// With the cap asked for, the fold of (10, -5) about x = 20 crosses the bisector
// x = 25 at (25, -2.5); the straight top edge gives side 2 no cap, which is flattened.
TEST(PleatCaps, TheCapFormsOnTheBaseSize)
{
    PleatedPiece f;
    CDbID const id = f.v(4)->Get_Num_ID();
    f.v(9)->Caracteristique = 2;
    PLI_Calculer_Pli(f.p, f.group(), f.outline, nullptr, true);
    f.books.settle();
    t_Point_KIV* cap = PLI_Get_Vecteur(f.p, 1, 6);
    EXPECT_EQ(cap->Get_Num_ID(), id);
    EXPECT_TRUE(samePositions(f.capStretch(), {{30, 0}, {25, -2.5}, {20, 0}}));
    EXPECT_TRUE(near(f.at(2, 6), {25, 40}));
    EXPECT_TRUE(near({f.v(9)->Direction_Notch_X, f.v(9)->Direction_Notch_Y}, {0, -1}))
        << "the notch of side 2 points at side 1's centre";
    EXPECT_TRUE(near(position(f.p->Cote_1.Copie_Base_1), {20, 0}));
}

// Over three sizes whose dip moves from -6 to -4, the cap vector takes each size's
// crossing; when the dip flattens in size 1 the cap cannot form there and the side
// is flattened in every size; without caps asked for, a graded side is flattened and
// an ungraded one keeps its cap stretch.
TEST(PleatCaps, EverySizeOrFlat)
{
    struct Row
    {
        char const* name;
        std::vector<t_Point2D> dip;
        bool sizes;
        bool caps;
        std::vector<t_Point2D> stretch;
        std::vector<double> perSize;
    };
    std::vector<Row> const rows{
        {"a cap in every size", {{0, -1}, {0, 0}, {0, 1}}, true, true, {{30, 0}, {25, -2.5}, {20, 0}}, {-3, -2.5, -2}},
        {"the cap fails in size 1", {{0, 5}, {0, 0}, {0, 0}}, true, true, {{30, 0}, {25, 0}, {20, 0}}, {0, 0, 0}},
        {"no caps asked, with sizes", {{0, -1}, {0, 0}, {0, 1}}, true, false, {{30, 0}, {25, 0}, {20, 0}}, {0, 0, 0}},
        {"no caps asked, no sizes", {{0, -1}, {0, 0}, {0, 1}}, false, false, {{30, 0}, {27, -1}, {25, 0}, {20, 0}}, {}},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        PleatedPiece f;
        // A vector of an earlier cap between the centre and base 2.
        t_Point_KIV* earlier = Nouveau_Vecteur_Objet();
        *earlier = t_Point2D(27, -1);
        earlier->Type_Vecteur = 2;
        G_Ajouter_Un_Vecteur_Contour_Entre(f.outline, earlier, f.v(4), f.v(5), nullptr);
        makeIrregular(*f.v(2), row.dip, 2);
        t_Gradation nest = row.sizes ? nestOfBreaks({1, 1, 1}, 2) : nestOfBreaks({}, 0);

        PLI_Gab_Calculer_Tous_Les_Plis(f.group(), f.outline, &nest, row.caps);
        f.books.settle();

        EXPECT_TRUE(samePositions(f.capStretch(), row.stretch));
        t_Point_KIV* cap = PLI_Get_Vecteur(f.p, 1, 6);
        for (short k = 1; k <= short(row.perSize.size()); ++k)
            EXPECT_TRUE(near(Get_Vecteur_x_y_Index(cap, &nest, k), {25, row.perSize[std::size_t(k - 1)]})) << k;
        if (row.sizes) {
            EXPECT_TRUE(near(Get_Vecteur_x_y_Index(f.v(2), &nest, 1), {10, -5 + row.dip[0].y}))
                << "the dip keeps its sizes";
        }
    }
}

// The copies and lists of a per-size pass, and the temporary centre of the other
// side, are given back when the pass stops on an error.
TEST(PleatFaults, AStoppedPassKeepsNoVector)
{
    PleatedPiece f;
    makeIrregular(*f.v(2), {{0, -1}, {0, 0}, {0, 1}}, 2);
    t_Gradation nest = nestOfBreaks({1, 1, 1}, 2);
    // Side 1's punch 3 is the dip itself, placed where it stands: its second swap in
    // size 1 raises.
    PLI_Set_Dist_Poincon_Cote(f.p, -10);
    PLI_Set_Dist_Poincon(f.p, 1, -5);
    PLI_Set_Vecteur(f.p, 1, 3, f.v(2));
    {
        PoolProbe probe(held(f.outline, f.group()));
        EXPECT_EQ(failure([&] { PLI_Calculer_Un_Cote_Du_Pli(f.p, f.group(), f.outline, &nest, 1, true); }),
                  "Unexpected error.");
        f.books.settle();
        // What the call took and kept is what the piece now holds: the new cap vector
        // in the place of the old one.
        EXPECT_EQ(probe.stillTaken(), probe.watched(held(f.outline, f.group())));
    }
    PLI_Set_Vecteur(f.p, 1, 3, nullptr);

    // An axis of no length stops the mirroring after the other side's centre was made.
    PleatedPiece g;
    calculatedNeighbour(g, 2, 3);
    g.place(2, {20, 0}, {30, 0});
    PoolProbe probe(held(g.outline, g.group()));
    EXPECT_EQ(failure([&] {
                  PLI_Calculer_Pli_Une_Grandeur_Un_Cote(g.p, g.group(), g.outline, false, nullptr, nullptr, 1, false);
              }),
              "Unexpected error.");
    EXPECT_EQ(probe.stillTaken(), probe.watched(held(g.outline, g.group())));
}

TEST(PleatFaults, NullArguments)
{
    PleatedPiece f;
    Groupe_Objet* g = f.group();
    Gabarit_Objet* o = f.outline;
    t_Gradation nest;
    std::vector<std::function<void()>> const calls{
        [&] { PLI_Gab_Calculer_Tous_Les_Plis(nullptr, o, &nest, true); },
        [&] { PLI_Gab_Calculer_Tous_Les_Plis(g, nullptr, &nest, true); },
        [&] { PLI_Calculer_Pli_Et_Ses_Voisins(nullptr, g, o, &nest, true); },
        [&] { PLI_Calculer_Pli_Et_Ses_Voisins(f.p, g, nullptr, &nest, true); },
        [&] { PLI_Calculer_Pli(f.p, nullptr, o, &nest, true); },
        [&] { PLI_Calculer_Pli(f.p, g, nullptr, &nest, true); },
        [&] { PLI_Calculer_Un_Cote_Du_Pli(f.p, g, nullptr, &nest, 1, true); },
        [&] { PLI_Calculer_Un_Cote_Du_Pli(nullptr, g, o, &nest, 1, true); },
        [&] { Aplatir_Capucin_Un_Cote_Du_Pli(nullptr, o, f.p, &nest, 1); },
        [&] { Aplatir_Capucin_Un_Cote_Du_Pli(g, nullptr, f.p, &nest, 1); },
        [&] { Aplatir_Capucin_Un_Cote_Du_Pli(g, o, nullptr, &nest, 1); },
        [&] { PLI_Cou_Ajuster_Type_Poincons(nullptr, f.p, true); },
        [&] { PLI_Cou_Ajuster_Type_Poincons(g, nullptr, true); },
        [&] { PLI_Calculer_Poincons(nullptr, 1); },
        [&] { PLI_Calcule_Orientation_Notch(nullptr); },
        [&] { PLI_Initialiser_Vecteurs_Copie(nullptr); },
        [&] { PLI_Ajuster_Vecteurs_Copie(nullptr); },
        [&] { PLI_Ajuster_Segments_Internes_Coutures(nullptr, 1); },
    };
    f.place(1, {20, 1}, {30, -1});
    for (std::size_t i = 0; i < calls.size(); ++i)
        EXPECT_EQ(failure(calls[i]), "assert") << i;
    EXPECT_TRUE(near(f.at(1, 1), {20, 1}));
}
