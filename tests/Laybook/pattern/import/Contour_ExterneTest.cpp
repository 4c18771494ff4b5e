// The external contour: its ends, its three walks, its lists and the chaining of its
// points.

#include "Laybook/pattern/import/Contour_Externe.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/pattern/import/Couture_Patt.h"
#include "Laybook/pattern/links/Lien_Objet.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "tests/Laybook/PatternFixtures.h"
#include "tests/Laybook/pattern/darts/DartFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using LaybookTest::failure;

namespace {

// A triangle r0 r1 r2 with a curve from r0 to r1.
struct CurvedTriangle
{
    CurvedTriangle()
    {
        gabarit = f.outline({{0, 0}, {10, 0}, {10, 10}});
        // The corners are read before the curve goes in, so r holds three points. Read afterwards,
        // the ring would also hold the curve's eight intermediate vectors and r[1] would no longer
        // be the second corner.
        r = LaybookTest::PatternFixture::ring(gabarit);
        courbe = f.curve(gabarit, r[0], {5, -3}, r[1]);
    }
    LaybookTest::PatternFixture f;
    Gabarit_Objet* gabarit = nullptr;
    std::vector<t_Point_KIV*> r;
    Courbe_Objet* courbe = nullptr;
};

// Takes the iterator by value, so the caller's own walk does not advance. The tests rely on this
// to walk the same iterator again afterwards.
std::vector<t_Objet_KIV*> walked(t_Iter_CExt_Objets iter)
{
    std::vector<t_Objet_KIV*> objets;
    while (t_Objet_KIV* o = iter.next())
        objets.push_back(o);
    return objets;
}

// Collects up to the first null, which next() returns at the end of the contour and also at an
// object that is neither point nor curve.
std::vector<t_Point_KIV*> points(t_Contour_Externe const& contour)
{
    std::vector<t_Point_KIV*> resultat;
    t_Iter_CExt_Points iter(contour);
    while (t_Point_KIV* p = iter.next())
        resultat.push_back(p);
    return resultat;
}

} // namespace

// A curve at an end of the list gives its intermediate vector next to its
// neighbour point, whichever of its ends that point is.
TEST(ExternalContour, EndCurvesGiveTheirIntermediateVectorNextToTheNeighbour)
{
    CurvedTriangle t;
    struct Row
    {
        std::vector<t_Objet_KIV*> objets;
        bool premier;
        t_Point_KIV* attendu;
        char const* issue;
    };
    Courbe_Objet* c = t.courbe;
    // The curve runs from r[0] to r[1], so Vecteurs[1] lies beside r[0] and Vecteurs[8] beside
    // r[1]. With r[0] as the neighbour in the list the contour ends at the r[1] side, hence
    // Vecteurs[8]; with r[1] it is Vecteurs[1]. A point at the end is returned as it is. A
    // neighbour that is not an end of the curve, such as r[2] or the control point, gives
    // "Unexpected value", while a lone curve or an empty list asserts.
    std::vector<Row> const rows{
        {{c, t.r[0]}, true, c->Vecteurs[8], "none"},
        {{c, t.r[1]}, true, c->Vecteurs[1], "none"},
        {{t.r[0], c}, false, c->Vecteurs[8], "none"},
        {{t.r[1], c}, false, c->Vecteurs[1], "none"},
        {{t.r[2], c}, true, t.r[2], "none"},
        {{c, t.r[2]}, true, nullptr, "Unexpected value"},
        {{c, c->Vecteur_Ctl}, true, nullptr, "Unexpected value"},
        {{c}, true, nullptr, "assert"},
        {{}, false, nullptr, "assert"},
    };
    for (std::size_t k = 0; k < rows.size(); ++k) {
        t_Contour_Externe contour;
        contour.Objets = QList<t_Objet_KIV*>(rows[k].objets.begin(), rows[k].objets.end());
        // Stays null when the call fails, which is what the refused rows expect.
        t_Point_KIV* obtenu = nullptr;
        EXPECT_EQ(
            failure([&] { obtenu = rows[k].premier ? contour.Get_Premier_Point() : contour.Get_Dernier_Point(); }),
            rows[k].issue)
            << k;
        EXPECT_EQ(obtenu, rows[k].attendu) << k;
    }

    // A curve missing the vector that would be the answer.
    t_Contour_Externe contour;
    contour.Objets = {c, t.r[1]};
    // With r[1] as the neighbour the answer would be Vecteurs[1], so clearing that one entry is
    // enough to trigger the assertion. It is put back afterwards so that the curve is whole when
    // the fixture is destroyed.
    t_Point_KIV* const v2 = c->Vecteurs[1];
    c->Vecteurs[1] = nullptr;
    EXPECT_EQ(failure([&] { Avoir_Point_Terminal(contour, *c, true); }), "assert");
    c->Vecteurs[1] = v2;

    // An end object that is neither point nor curve.
    Lien_Objet lien;
    contour.Objets = {&lien, t.r[1]};
    EXPECT_EQ(failure([&] { contour.Get_Premier_Point(); }), "assert");
}

TEST(ExternalContour, RangedWalksGoTowardsTheirEnd)
{
    LaybookTest::PatternFixture f;
    std::vector<t_Objet_KIV*> o;
    for (int k = 0; k < 5; ++k)
        o.push_back(f.loosePoint(k, 0));
    t_Point_KIV* const absent = f.loosePoint(9, 9);
    t_Contour_Externe contour;
    for (t_Objet_KIV* objet : o)
        contour.Ajoute_Au_Contour(objet);

    struct Row
    {
        t_Objet_KIV* de;
        t_Objet_KIV* a;
        std::vector<int> attendus;
    };
    // The direction comes from the positions of the two ends: from index 3 to index 1 the walk
    // runs backwards and yields 3, 2, 1, both ends included. An absent start stands for the first
    // object and an absent end for the last, so {absent, o[2]} yields 0, 1, 2.
    std::vector<Row> const rows{
        {o[1], o[3], {1, 2, 3}},       {o[3], o[1], {3, 2, 1}},   {o[2], o[2], {2}},
        {o[1], absent, {1, 2, 3, 4}},  {absent, o[2], {0, 1, 2}}, {absent, absent, {0, 1, 2, 3, 4}},
        {o[4], o[0], {4, 3, 2, 1, 0}},
    };
    for (std::size_t k = 0; k < rows.size(); ++k) {
        std::vector<t_Objet_KIV*> attendus;
        for (int i : rows[k].attendus)
            attendus.push_back(o[i]);
        t_Iter_CExt_Objets iter(contour, rows[k].de, rows[k].a);
        EXPECT_EQ(walked(iter), attendus) << k;
        // Walked to its end, then reset: the same walk again.
        while (iter.next() != nullptr) {
        }
        // Reset goes back to the start of the range, not of the list, and keeps the direction: the
        // row from o[3] to o[1] yields 3, 2, 1 again.
        iter.reset();
        EXPECT_EQ(walked(iter), attendus) << k << " after reset";
    }

    t_Iter_CExt_Objets tout(contour);
    // Changing the direction of a walk that has not started also changes the end it starts from:
    // o[4] in reverse, o[0] forwards. The walk is still unstarted at the second change because
    // walked() used up a copy.
    tout.setReverse(true);
    EXPECT_EQ(walked(tout), (std::vector<t_Objet_KIV*>{o[4], o[3], o[2], o[1], o[0]}));
    tout.setReverse(false);
    EXPECT_EQ(walked(tout), o);

    // A list that shrank under a walk ends it instead of reading past its end.
    t_Iter_CExt_Objets inverse(contour, o[4], o[0]);
    // The walk settled on index 4 when it was built. Only indexes 0 to 3 remain after the removal,
    // so next() must check the position against the current size, on a backward walk too.
    contour.Objets.removeLast();
    EXPECT_EQ(inverse.next(), nullptr);
}

TEST(ExternalContour, ListsHoldEachElementOnce)
{
    LaybookTest::PatternFixture f;
    t_Point_KIV* const p = f.loosePoint(0, 0);
    // The seams are locals, so neither Retire_Couture nor the destruction of the contour may
    // delete what the list points to.
    t_Couture_Patt a;
    t_Couture_Patt b;
    t_Contour_Externe contour;
    EXPECT_FALSE(contour.Possede_Contour());
    contour.Ajoute_Au_Contour(p);
    contour.Ajoute_Au_Contour(p);
    EXPECT_EQ(failure([&] { contour.Ajoute_Au_Contour(nullptr); }), "assert");
    EXPECT_EQ(contour.Objets, QList<t_Objet_KIV*>{p});

    contour.Ajoute_Couture(&a);
    contour.Ajoute_Couture(&b);
    // Adding a seam already listed leaves it in its place: the order stays a, b.
    contour.Ajoute_Couture(&a);
    // Removing null or a seam that is not listed does nothing, whereas adding a null object to the
    // contour asserts.
    contour.Retire_Couture(nullptr);
    EXPECT_EQ(contour.Coutures, (QList<t_Couture_Patt*>{&a, &b}));
    t_Iter_CExt_Coutures coutures(contour);
    EXPECT_EQ(coutures.next(), &a);
    EXPECT_EQ(coutures.next(), &b);
    EXPECT_EQ(coutures.next(), nullptr);
    coutures.reset();
    EXPECT_EQ(coutures.next(), &a);

    contour.Retire_Couture(&a);
    contour.Retire_Couture(&a);
    EXPECT_EQ(contour.Coutures, QList<t_Couture_Patt*>{&b});

    contour.Premier_Point = p;
    contour.Dernier_Point = p;
    // Only the object list is emptied. The seams and the two end points stay, and Possede_Contour
    // goes by the objects alone, so it is false even with both end points set.
    contour.Vider_Contour();
    EXPECT_FALSE(contour.Possede_Contour());
    EXPECT_EQ(contour.Coutures, QList<t_Couture_Patt*>{&b});
    EXPECT_EQ(contour.Premier_Point, p);
    EXPECT_EQ(contour.Dernier_Point, p);
    // The contour reports nothing of what it lists.
    contour.Ajoute_Au_Contour(p);
    t_NIntListe<t_Objet_KIV*> sous_objets;
    contour.Ajouter_Sous_Objets(&sous_objets);
    EXPECT_EQ(sous_objets.Get_Nb_Elements(), 0);
}

// The points of a curve come from the end that precedes it; the point before the
// first object is the first point, or for a closed contour an end object.
TEST(ExternalContour, PointsWalkCurvesFromThePrecedingEnd)
{
    CurvedTriangle t;
    Courbe_Objet* c = t.courbe;
    // The half-open range takes entries 1 to 8, the intermediate vectors, and leaves out the
    // entries at either end of the array.
    std::vector<t_Point_KIV*> interieur_direct(c->Vecteurs + 1, c->Vecteurs + 9);
    std::vector<t_Point_KIV*> interieur_inverse(interieur_direct.rbegin(), interieur_direct.rend());

    t_Contour_Externe ferme;
    // No first or last point is set, so the contour is closed and the object before the curve is
    // the last one, r[0]. The curve is therefore walked from its r[0] end, Vecteurs[1] to
    // Vecteurs[8].
    ferme.Objets = {c, t.r[1], t.r[2], t.r[0]};
    std::vector<t_Point_KIV*> attendus = interieur_direct;
    attendus.insert(attendus.end(), {t.r[1], t.r[2], t.r[0]});
    EXPECT_EQ(points(ferme), attendus);

    t_Contour_Externe ouvert;
    // The first point is r[1], so the same curve is walked from its other end, Vecteurs[8] down to
    // Vecteurs[1]. The first and last points only bound an open contour and are not yielded
    // themselves.
    ouvert.Premier_Point = t.r[1];
    ouvert.Dernier_Point = t.r[2];
    ouvert.Objets = {c, t.r[0]};
    attendus = interieur_inverse;
    attendus.push_back(t.r[0]);
    EXPECT_EQ(points(ouvert), attendus);

    // The walk stops at an object that is neither point nor curve.
    Lien_Objet lien;
    t_Contour_Externe coupe;
    coupe.Objets = {t.r[0], &lien, t.r[2]};
    t_Iter_CExt_Points iter(coupe);
    EXPECT_EQ(iter.next(), t.r[0]);
    EXPECT_EQ(iter.next(), nullptr);
    iter.reset();
    EXPECT_EQ(iter.next(), t.r[0]);

    struct Row
    {
        t_Point_KIV* premier;
        t_Point_KIV* dernier;
        std::vector<t_Objet_KIV*> objets;
        t_Point_KIV* attendu;
    };
    // A first point that is set wins, even if it is no end of the curve that follows. With neither
    // set, a point at either end of the list serves. A lone curve, an empty list, or a last point
    // set without a first one leaves no answer and asserts.
    std::vector<Row> const rows{
        {t.r[2], t.r[0], {c}, t.r[2]},           {nullptr, nullptr, {t.r[1], c}, t.r[1]},
        {nullptr, nullptr, {c, t.r[0]}, t.r[0]}, {nullptr, nullptr, {c}, nullptr},
        {nullptr, t.r[0], {t.r[1]}, nullptr},    {nullptr, nullptr, {}, nullptr},
    };
    for (std::size_t k = 0; k < rows.size(); ++k) {
        t_Contour_Externe contour;
        contour.Premier_Point = rows[k].premier;
        contour.Dernier_Point = rows[k].dernier;
        contour.Objets = QList<t_Objet_KIV*>(rows[k].objets.begin(), rows[k].objets.end());
        t_Point_KIV* obtenu = nullptr;
        EXPECT_EQ(failure([&] { obtenu = t_Iter_CExt_Points(contour).getFirstPoint(); }),
                  rows[k].attendu != nullptr ? "none" : "assert")
            << k;
        EXPECT_EQ(obtenu, rows[k].attendu) << k;
    }
}

TEST(ExternalContour, LinkingChainsTheContourPointsOnly)
{
    LaybookTest::PatternFixture f;
    t_Point_KIV* const p1 = f.loosePoint(0, 0);
    t_Point_KIV* const p2 = f.loosePoint(1, 0);
    t_Point_KIV* const p3 = f.loosePoint(2, 0);
    t_Point_KIV* const avant = f.loosePoint(-1, 0);
    t_Point_KIV* const apres = f.loosePoint(3, 0);

    for (bool sens : {true, false}) {
        t_Contour_Externe ferme;
        ferme.Objets = {p1, p2, p3};
        // With true, Vecteur_Suivant follows the order of the list; with false, Vecteur_Precedent
        // does. For p1 and p2 that means p1->Vecteur_Suivant is p2 in the first case and
        // p2->Vecteur_Suivant is p1 in the second.
        ferme.Ajuste_Pointeurs_Suivant_Precedent(sens);
        std::vector<t_Point_KIV*> const anneau{p1, p2, p3};
        for (int k = 0; k < 3; ++k) {
            t_Point_KIV* const p = anneau[k];
            // The modulo wraps from p3 to p1, because a closed contour must also be linked across
            // the end of its list.
            t_Point_KIV* const q = anneau[(k + 1) % 3];
            EXPECT_EQ(sens ? p->Vecteur_Suivant : q->Vecteur_Suivant, sens ? q : p) << sens << k;
            EXPECT_EQ(sens ? q->Vecteur_Precedent : p->Vecteur_Precedent, sens ? p : q) << sens << k;
        }
        EXPECT_EQ(ferme.Get_Sens_Suivant(), sens);

        // An open contour keeps the outer links of its first and last point.
        t_Contour_Externe ouvert;
        ouvert.Premier_Point = avant;
        ouvert.Dernier_Point = apres;
        ouvert.Objets = {p1, p2, p3};
        // Which link is the outer one depends on the direction, so both start out pointing
        // outwards. Linking overwrites the one that faces p2 and must leave the other alone.
        p1->Vecteur_Precedent = p1->Vecteur_Suivant = avant;
        p3->Vecteur_Suivant = p3->Vecteur_Precedent = apres;
        avant->Vecteur_Suivant = avant->Vecteur_Precedent = nullptr;
        apres->Vecteur_Suivant = apres->Vecteur_Precedent = nullptr;
        ouvert.Ajuste_Pointeurs_Suivant_Precedent(sens);
        EXPECT_EQ(sens ? p1->Vecteur_Precedent : p1->Vecteur_Suivant, avant) << sens;
        EXPECT_EQ(sens ? p3->Vecteur_Suivant : p3->Vecteur_Precedent, apres) << sens;
        // The outer points are read, not relinked: with true, this is the link that would lead
        // from avant into the contour.
        EXPECT_EQ(avant->Vecteur_Suivant, nullptr);
        EXPECT_EQ(apres->Vecteur_Precedent, nullptr);
        EXPECT_EQ(ouvert.Get_Sens_Suivant(), sens);
    }

    t_Contour_Externe un;
    // A single object has no neighbour to compare with, so the direction defaults to true,
    // although the last pass of the loop linked p1 the other way.
    un.Objets = {p1};
    EXPECT_TRUE(un.Get_Sens_Suivant());

    t_Contour_Externe incoherent;
    // The loop left p1 and p3 each linked to p2 and to an outer point. Neither refers to the
    // other, so no direction can be read from the pair.
    incoherent.Objets = {p1, p3};
    EXPECT_EQ(failure([&] { incoherent.Get_Sens_Suivant(); }), "Unexpected value");
}

// A curve in the contour chains its intermediate vectors between its ends.
TEST(ExternalContour, LinkingThreadsCurvesThroughTheirIntermediateVectors)
{
    CurvedTriangle t;
    // The range expression is evaluated once, so the ring is already collected before the loop
    // clears the links it was read from.
    for (t_Point_KIV* p : LaybookTest::PatternFixture::ring(t.gabarit))
        p->Vecteur_Suivant = p->Vecteur_Precedent = nullptr;
    t_Contour_Externe contour;
    contour.Objets = {t.r[0], t.courbe, t.r[1], t.r[2]};
    contour.Ajuste_Pointeurs_Suivant_Precedent(false);
    EXPECT_FALSE(contour.Get_Sens_Suivant());
    t_Point_KIV* p = t.r[0];
    // Three corners and eight intermediate vectors make eleven steps for one full turn.
    for (int k = 0; k < 11; ++k)
        p = p->Vecteur_Precedent;
    EXPECT_EQ(p, t.r[0]);
    EXPECT_EQ(t.r[0]->Vecteur_Precedent, t.courbe->Vecteurs[1]);
    EXPECT_EQ(t.r[1]->Vecteur_Suivant, t.courbe->Vecteurs[8]);
}
