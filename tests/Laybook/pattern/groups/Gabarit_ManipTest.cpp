// Detaching a contour vector, the first one too, and splicing a curve's inner
// points into the contour and out of it again.

#include "Laybook/pattern/groups/Gabarit_Manip.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/pattern/groups/Courbe_Manip.h"
#include "Laybook/pattern/outlines/Courbe_Objet.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "tests/Laybook/PatternFixtures.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <vector>

using KivSystem::AssertionError;
using KivSystem::FatalError;
using LaybookTest::PatternFixture;
using Points = std::vector<t_Point_KIV*>;

namespace {

// A curve on no contour yet: it owns its inner points, never its ends.
struct CurveDeleter
{
    void operator()(Courbe_Objet* courbe) const
    {
        // Both end slots are emptied before the delete, so that the curve's destruction can reach
        // only the inner points in slots 1 to 8. The ends stay with the outline or the fixture,
        // which still use them after the curve is gone.
        courbe->Vecteurs[0] = nullptr;
        courbe->Vecteurs[9] = nullptr;
        delete courbe;
    }
};

} // namespace

TEST(Gabarit_Manip, DetachingAContourVector)
{
    PatternFixture f;
    Gabarit_Objet* g = f.outline({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    Points const v = PatternFixture::ring(g);
    // The current vector is set to the one about to leave, so the detach has to clear it as well;
    // otherwise the outline would go on pointing at a vector outside its ring.
    g->Vecteur_Courant = v[2];
    t_Gabarit_Manip::Detacher_Vecteur_Contour(g, v[2]);
    EXPECT_EQ(PatternFixture::ring(g), (Points{v[0], v[1], v[3]}));
    EXPECT_TRUE(PatternFixture::ringIsConsistent(g));
    EXPECT_EQ(g->Premier_Vecteur, v[0]);
    EXPECT_EQ(g->Vecteur_Courant, nullptr);
    // The vector leaves with both links cleared. Detaching it a second time raises a FatalError,
    // whereas a null outline or vector raises an AssertionError.
    EXPECT_EQ(v[2]->Vecteur_Suivant, nullptr);
    EXPECT_EQ(v[2]->Vecteur_Precedent, nullptr);
    EXPECT_EQ(KivTest::thrownText<FatalError>([&] { t_Gabarit_Manip::Detacher_Vecteur_Contour(g, v[2]); }),
              "Not a vector contour.");
    EXPECT_THROW(t_Gabarit_Manip::Detacher_Vecteur_Contour(nullptr, v[1]), AssertionError);
    EXPECT_THROW(t_Gabarit_Manip::Detacher_Vecteur_Contour(g, nullptr), AssertionError);
}

// The first vector detached: the contour starts again at the first plain vector
// (type 1 or 2) after it, else at its next one, else nowhere.
TEST(Gabarit_Manip, DetachingTheFirstVectorMovesTheStart)
{
    struct Row
    {
        char const* name;
        std::vector<short> types;
        int debut; // index of the new first vector, -1 for none
    };
    // In the second row, indices 1 and 2 have type 3 and are passed over, so the start moves to
    // index 3, of type 2. In the third, the only plain vector is the one detached, so the start
    // falls back to its next one, index 1.
    Row const rows[] = {
        {"a plain vector next", {1, 1, 1, 1}, 1},
        {"curve points, then a plain vector", {1, 3, 3, 2}, 3},
        {"curve points only", {2, 3, 3}, 1},
        {"the only vector", {1}, -1},
    };
    for (Row const& r : rows) {
        SCOPED_TRACE(r.name);
        PatternFixture f;
        // The outline starts empty and the ring is linked by hand below, because each row needs
        // its own vector types.
        Gabarit_Objet* g = f.outline({});
        Points v;
        for (short type : r.types)
            v.push_back(f.loosePoint(double(v.size()), 0, type));
        // The modulo closes the ring: with four vectors, index 0 gets (0 + 4 - 1) % 4 = 3 as its
        // predecessor. Adding the size before taking 1 away keeps the unsigned index from wrapping
        // below zero. A single vector is linked to itself.
        for (std::size_t i = 0; i < v.size(); ++i) {
            v[i]->Vecteur_Suivant = v[(i + 1) % v.size()];
            v[i]->Vecteur_Precedent = v[(i + v.size() - 1) % v.size()];
        }
        g->Premier_Vecteur = v[0];

        t_Gabarit_Manip::Detacher_Vecteur_Contour(g, v[0]);

        // A start of -1 is turned into a null pointer before the cast to size_t, which would make
        // a huge index of it.
        EXPECT_EQ(g->Premier_Vecteur, r.debut < 0 ? nullptr : v[std::size_t(r.debut)]);
        EXPECT_TRUE(PatternFixture::ringIsConsistent(g));
    }
}

TEST(Courbe_Manip, InnerPointsGoInBetweenTheEndsAndOutAgain)
{
    PatternFixture f;
    Gabarit_Objet* g = f.outline({{0, 0}, {10, 0}, {10, 10}});
    Points const v = PatternFixture::ring(g);
    // Declared after the fixture, the curve is destroyed before it, while its two ends are still
    // alive. Its inner points must be out of the ring by then, since the deleter frees them.
    std::unique_ptr<Courbe_Objet, CurveDeleter> courbe(new Courbe_Objet(v[1], t_Point2D(15, 5), v[2]));

    t_Courbe_Manip::Insere_Points_Interieurs(courbe.get(), g);
    Points attendu = {v[0], v[1]};
    // The range is half open, so slots 1 to 8 are copied and the end in slot 9 is left out. The
    // ring grows from 3 to 11 vectors, with the curve's points between v[1] and v[2].
    attendu.insert(attendu.end(), courbe->Vecteurs + 1, courbe->Vecteurs + 9);
    attendu.push_back(v[2]);
    EXPECT_EQ(PatternFixture::ring(g), attendu);
    EXPECT_TRUE(PatternFixture::ringIsConsistent(g));

    t_Courbe_Manip::Detache_Points_Interieurs(courbe.get(), g);
    EXPECT_EQ(PatternFixture::ring(g), v);
    EXPECT_TRUE(PatternFixture::ringIsConsistent(g));
    for (int k = 1; k <= 8; ++k)
        EXPECT_EQ(courbe->Vecteurs[k]->Vecteur_Suivant, nullptr) << k;

    // Ends that are no neighbours: nothing is inserted.
    Courbe_Objet* ecart = new Courbe_Objet(v[0], t_Point2D(5, 5), v[1]);
    std::unique_ptr<Courbe_Objet, CurveDeleter> garde(ecart);
    // The last end is replaced by a point outside the contour, so slot 9 no longer holds the
    // neighbour of v[0]. The replaced v[1] is still held by the ring, and the deleter empties slot
    // 9, so neither point is freed with the curve.
    ecart->Vecteurs[9] = f.loosePoint(20, 20);
    EXPECT_EQ(KivTest::thrownText<FatalError>([&] { t_Courbe_Manip::Insere_Points_Interieurs(ecart, g); }),
              "Insert points fail.");
    EXPECT_EQ(PatternFixture::ring(g), v);
    EXPECT_THROW(t_Courbe_Manip::Insere_Points_Interieurs(nullptr, g), AssertionError);
    EXPECT_THROW(t_Courbe_Manip::Detache_Points_Interieurs(ecart, nullptr), AssertionError);
}

// A curve is attached between two neighbours, in either order, at the head of the
// curve list, and detached again by joining its ends; every refusal leaves the
// contour and the list as they were.
TEST(Gabarit_Manip, AttachingAndDetachingACurve)
{
    for (bool inverse : {false, true}) {
        SCOPED_TRACE(inverse ? "ends against the contour" : "ends along the contour");
        PatternFixture f;
        Gabarit_Objet* g = f.outline({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
        Points const v = PatternFixture::ring(g);
        // A curve already in the list shows where the new one goes: it must become the head, with
        // this one as its successor.
        Courbe_Objet* deja = f.curve(g, v[3], t_Point2D(-5, 5), v[0]);
        // The ring is recorded with the first curve in place, so that the detach below is compared
        // with exactly what the attach started from.
        Points const avant = PatternFixture::ring(g);
        std::unique_ptr<Courbe_Objet, CurveDeleter> courbe(inverse ? new Courbe_Objet(v[2], t_Point2D(15, 5), v[1])
                                                                   : new Courbe_Objet(v[1], t_Point2D(15, 5), v[2]));

        t_Gabarit_Manip::Attacher_Courbe(g, courbe.get());
        EXPECT_EQ(g->Premiere_Courbe, courbe.get());
        EXPECT_EQ(courbe->Courbe_Suivante, deja);
        EXPECT_TRUE(PatternFixture::ringIsConsistent(g));
        EXPECT_EQ(PatternFixture::ring(g).size(), avant.size() + 8);
        // Along the contour, slot 1 follows slot 0 and slot 8 precedes slot 9. With the ends
        // inverted the ring runs from slot 9 down to slot 0, so slot 1 is preceded by slot 2 and
        // both comparisons must be false.
        EXPECT_EQ(courbe->Vecteurs[1]->Vecteur_Precedent == courbe->Vecteurs[0], !inverse);
        EXPECT_EQ(courbe->Vecteurs[8]->Vecteur_Suivant == courbe->Vecteurs[9], !inverse);

        // This is the inner point next to v[1] on the ring: slot 1 when the curve starts at v[1],
        // slot 8 when it starts at v[2].
        t_Point_KIV* const interne = courbe->Vecteurs[inverse ? 8 : 1];
        // Until this call both the outline's list and the unique_ptr refer to the curve, so it has
        // to leave the list before the scope ends and deletes it. The inner points are not
        // unlinked: the one by v[1] still points back to it, unlike after
        // Detache_Points_Interieurs, which clears their next links.
        t_Gabarit_Manip::Detacher_Courbe(g, *courbe);
        EXPECT_EQ(PatternFixture::ring(g), avant);
        EXPECT_TRUE(PatternFixture::ringIsConsistent(g));
        EXPECT_EQ(g->Premiere_Courbe, deja);
        EXPECT_EQ(deja->Courbe_Suivante, nullptr);
        EXPECT_EQ(interne->Vecteur_Precedent, v[1]) << "the inner points keep their own links";
    }
}

TEST(Gabarit_Manip, RefusedCurves)
{
    PatternFixture f;
    Gabarit_Objet* g = f.outline({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    Points const v = PatternFixture::ring(g);
    Courbe_Objet* deja = f.curve(g, v[3], t_Point2D(-5, 5), v[0]);
    Points const avant = PatternFixture::ring(g);
    struct Row
    {
        char const* name;
        t_Point_KIV* debut;
        t_Point_KIV* fin;
    };
    t_Point_KIV* const ailleurs = f.loosePoint(50, 50);
    // In the third row, slot 8 is the inner point beside the end v[0], so the refusal comes from
    // its being inside a curve, not from distance. In the last row, v[1] lies between the two
    // ends.
    for (Row const& row :
         {Row{"first end off the contour", ailleurs, v[1]}, Row{"second end off the contour", v[1], ailleurs},
          Row{"an end inside another curve", deja->Vecteurs[8], v[0]},
          Row{"ends that are no neighbours", v[0], v[2]}}) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<Courbe_Objet, CurveDeleter> courbe(new Courbe_Objet(row.debut, t_Point2D(5, 5), row.fin));
        // All four causes raise the same text, so the row name in the trace is what tells them
        // apart.
        EXPECT_EQ(KivTest::thrownText<FatalError>([&] { t_Gabarit_Manip::Attacher_Courbe(g, courbe.get()); }),
                  "Additional curve error.");
        EXPECT_EQ(PatternFixture::ring(g), avant);
        EXPECT_EQ(g->Premiere_Courbe, deja);
        EXPECT_EQ(deja->Courbe_Suivante, nullptr);
    }
    EXPECT_EQ(KivTest::thrownText<FatalError>([&] { t_Gabarit_Manip::Attacher_Courbe(g, deja); }),
              "Additional curve error.")
        << "a curve already held";
    EXPECT_EQ(PatternFixture::ring(g), avant);

    // The ends of this curve are neighbours on the contour, yet the detach is refused because the
    // curve was never put in the list.
    std::unique_ptr<Courbe_Objet, CurveDeleter> absente(new Courbe_Objet(v[1], t_Point2D(15, 5), v[2]));
    EXPECT_EQ(KivTest::thrownText<FatalError>([&] { t_Gabarit_Manip::Detacher_Courbe(g, *absente); }),
              "Curve is not in the list.");
    EXPECT_EQ(PatternFixture::ring(g), avant);
    EXPECT_THROW(t_Gabarit_Manip::Attacher_Courbe(nullptr, absente.get()), AssertionError);
    EXPECT_THROW(t_Gabarit_Manip::Attacher_Courbe(g, nullptr), AssertionError);
    // The detach takes its curve by reference, so the outline is the only argument that can be
    // null here.
    EXPECT_THROW(t_Gabarit_Manip::Detacher_Courbe(nullptr, *absente), AssertionError);
}
