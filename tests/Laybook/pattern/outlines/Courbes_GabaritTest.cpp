// The curves of an outline: the list and its indexes, lookups by end, inner point
// and control vector on one outline and in a group, and the contour edits that
// generate, replace and remove curves, each followed by the contour link check.

#include "Laybook/pattern/outlines/Courbes_Gabarit.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/LegacyExceptions.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/pattern/links/Lien_Objet.h"
#include "Laybook/pattern/outlines/Courbe_Objet.h"
#include "Laybook/pattern/outlines/Gabarit_Geometrie.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/points/Listes_Vecteurs.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "tests/Laybook/PatternFixtures.h"
#include "tests/Laybook/PatternStructures.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

#include <QVector>

#include <vector>

using KivSystem::AssertionError;
using KivSystem::FatalError;
using LaybookTest::PatternFixture;
using LaybookTest::StructureFixture;

namespace {

// Three curves A, B, C appended in that order along an outline of six vectors:
// A from v0 to v1, B from v1 to v2, C from v3 to v4 (all with the contour).
struct TroisCourbes
{
    // The curves are made in the order C, B, A because each new one goes to the front of the list.
    // The body then relinks them through the append call, so the tests rely on the order that call
    // gives.
    TroisCourbes()
    {
        g = f.outline({{0, 0}, {10, 0}, {20, 0}, {20, 10}, {10, 20}, {0, 10}});
        // Taken before any curve exists, so v[0] to v[5] are the six outline vectors. Each curve
        // puts 8 inner vectors between its ends, so a ring read after this constructor has 6 + 3 x
        // 8 = 30 entries and other indexes.
        v = PatternFixture::ring(g);
        c = f.curve(g, v[3], t_Point2D(18, 18), v[4]);
        b = f.curve(g, v[1], t_Point2D(15, -5), v[2]);
        a = f.curve(g, v[0], t_Point2D(5, -5), v[1]);
        // The fixture puts each curve first: relinked in the order A, B, C.
        g->Premiere_Courbe = nullptr;
        // The old link must be cleared before each append: A still points to B and B to C, and a
        // curve that arrives with a link of its own would bring the rest of the chain with it.
        for (Courbe_Objet* courbe : {a, b, c}) {
            courbe->Courbe_Suivante = nullptr;
            G_Ajouter_Une_Courbe_Fin(g, courbe);
        }
    }

    PatternFixture f;
    Gabarit_Objet* g = nullptr;
    std::vector<t_Point_KIV*> v;
    Courbe_Objet* a = nullptr;
    Courbe_Objet* b = nullptr;
    Courbe_Objet* c = nullptr;
};

// An outline of the test's own, copied from a fixture outline, taken apart by the
// elimination at the end.
struct Copie
{
    explicit Copie(Gabarit_Objet* source) : g(new Gabarit_Objet(source, nullptr, nullptr, false, 0)) {}
    // Runs also when an ASSERT leaves the test early, so the copy is taken apart on each way out.
    ~Copie()
    {
        if (g != nullptr)
            Eliminer_Un_Gabarit(nullptr, &g);
    }
    Gabarit_Objet* g;
};

} // namespace

// On an empty list the searches answer null, 0 or false, while removing a curve is refused with an
// assertion.
TEST(OutlineCurves, EmptyList)
{
    PatternFixture f;
    Gabarit_Objet* g = f.outline({{0, 0}, {10, 0}, {10, 10}});
    t_Point_KIV* v = g->Premier_Vecteur;
    Courbe_Objet autre;
    // A non-null starting value for the outputs: a null found afterwards was written by the failed
    // lookup and is not left over from the declaration.
    Courbe_Objet* const garde_fou = &autre;
    EXPECT_EQ(G_Premiere_Courbe(g), nullptr);
    EXPECT_EQ(G_Derniere_Courbe(g), nullptr);
    EXPECT_EQ(G_Nb_De_Courbes_Contour(g), 0);
    EXPECT_EQ(G_Avoir_Courbe_i_Aux(g, 1), nullptr);
    Courbe_Objet* sortie = garde_fou;
    EXPECT_FALSE(G_Est_Extremite_Dans_Courbe(g, v, &sortie));
    EXPECT_EQ(sortie, nullptr);
    sortie = garde_fou;
    EXPECT_FALSE(G_Est_Intermediaire_Dans_Courbe(g, v, &sortie));
    EXPECT_EQ(sortie, nullptr);
    sortie = garde_fou;
    EXPECT_FALSE(G_Est_Vecteur_Dans_Courbe(g, v, true, true, true, &sortie));
    EXPECT_EQ(sortie, nullptr);
    EXPECT_FALSE(G_Sont_Extremites_Dans_Courbe(g, v, v, &sortie));
    EXPECT_EQ(sortie, nullptr);
    // Unlike the lookups above, this one leaves its output alone when it finds nothing, so a
    // caller must look at the result before using the pointer.
    Courbe_Objet* garde = &autre;
    EXPECT_FALSE(G_Sont_Extremites_Dans_Autre_Courbe(g, v, v, &autre, &garde));
    EXPECT_EQ(garde, &autre);
    // With no curve in the list the refusal is an AssertionError. With other curves in the list,
    // an absent one gives a FatalError instead, as the next test shows.
    EXPECT_THROW(G_Retirer_Une_Courbe(g, &autre), AssertionError);
    EXPECT_THROW(G_Premiere_Courbe(nullptr), AssertionError);
}

TEST(OutlineCurves, IndexesAddingAndRemoving)
{
    TroisCourbes t;
    Gabarit_Objet* g = t.g;
    EXPECT_EQ(G_Nb_De_Courbes_Contour(g), 3);
    EXPECT_EQ(G_Derniere_Courbe(g), t.c);
    // Indexes count from 1: with A, B, C in the list, C is 3, and both 0 and 4 are out of range.
    EXPECT_EQ(G_Avoir_Index_Courbe(g, t.c), 3);
    EXPECT_EQ(G_Avoir_Courbe_i_Aux(g, 3), t.c);
    EXPECT_EQ(G_Avoir_Courbe_i_Aux(g, 4), nullptr);
    EXPECT_EQ(G_Avoir_Courbe_i_Aux(g, 0), nullptr);
    // The same index past the end has three outcomes: the Aux form returns null, this one asserts,
    // and the Lecture form throws the semantic input exception with code 0.
    EXPECT_THROW(G_Avoir_Courbe_i(g, 4), AssertionError);
    try {
        G_Avoir_Courbe_i_Lecture(g, 4);
        // Without this line the test would pass in silence if the call returned normally.
        ADD_FAILURE() << "nothing thrown";
    } catch (t_Exception_IO_Semantique const& e) {
        EXPECT_EQ(e.Code, 0);
    }
    EXPECT_TRUE(g->Contient_Courbe(t.b));

    // Listed twice, or still linked to a curve of its own, a curve would close the
    // list into a loop.
    EXPECT_THROW(G_Ajouter_Une_Courbe(g, t.b), AssertionError);
    EXPECT_THROW(G_Ajouter_Une_Courbe_Fin(g, t.a), AssertionError);

    // Removing B joins A to C and also clears B's own link. That second step matters: a curve that
    // is still linked could not be added again below.
    G_Retirer_Une_Courbe(g, t.b);
    EXPECT_EQ(t.a->Courbe_Suivante, t.c);
    EXPECT_EQ(t.b->Courbe_Suivante, nullptr);
    EXPECT_FALSE(g->Contient_Courbe(t.b));
    EXPECT_EQ(KivTest::thrownText<FatalError>([&] { G_Retirer_Une_Courbe(g, t.b); }), "Unexpected error.");
    // This call adds at the front, so the list becomes B, A, C: B gets index 1 and A moves from 1
    // to 2.
    G_Ajouter_Une_Courbe(g, t.b);
    EXPECT_EQ(G_Avoir_Index_Courbe(g, t.b), 1);
    EXPECT_EQ(G_Avoir_Index_Courbe(g, t.a), 2);
    EXPECT_EQ(G_Nb_De_Courbes_Contour(g), 3);
}

TEST(OutlineCurves, LookupsOnOneCurveAndOnTheOutline)
{
    TroisCourbes t;
    Gabarit_Objet* g = t.g;
    t_Point_KIV* joint = t.v[1]; // end 10 of A and end 1 of B
    // The vector comes first in this call, but the curve comes first in the inner point and
    // general lookups below.
    EXPECT_TRUE(G_Est_Extremite_Dans_Cette_Courbe(joint, t.a));
    EXPECT_FALSE(G_Est_Extremite_Dans_Cette_Courbe(t.a->Vecteurs[4], t.a));
    EXPECT_TRUE(G_Est_Intermediaire_Dans_Cette_Courbe(t.a, t.a->Vecteurs[4]));
    EXPECT_FALSE(G_Est_Intermediaire_Dans_Cette_Courbe(t.a, joint));
    // The last flag admits the control vector. With it alone the control is found and an end is
    // not; with only the other two set, the control is missed.
    EXPECT_TRUE(G_Est_Vecteur_Dans_Cette_Courbe(t.a, t.a->Vecteur_Ctl, false, false, true));
    EXPECT_FALSE(G_Est_Vecteur_Dans_Cette_Courbe(t.a, joint, false, false, true));
    EXPECT_FALSE(G_Est_Vecteur_Dans_Cette_Courbe(t.a, t.a->Vecteur_Ctl, true, true, false));
    // With all three flags off there is nothing to search for, which is refused instead of
    // answered with false. The outline-wide form further down refuses it too, but with a
    // FatalError.
    EXPECT_THROW(G_Est_Vecteur_Dans_Cette_Courbe(t.a, joint, false, false, false), AssertionError);
    EXPECT_EQ(G_Autre_Extremite_Courbe(t.a, joint), t.v[0]);
    EXPECT_EQ(G_Autre_Extremite_Courbe(t.a, t.v[0]), joint);
    // v[3] is an end of C, not of A, so A has no opposite end to give and the call throws instead
    // of returning null.
    EXPECT_EQ(KivTest::thrownText<FatalError>([&] { G_Autre_Extremite_Courbe(t.a, t.v[3]); }), "Unexpected error.");

    Courbe_Objet* sortie = nullptr;
    // The joint is an end of both A and B. The search follows the list order, so A is returned; a
    // caller that wants B has to exclude A, as in the next call.
    EXPECT_TRUE(G_Est_Extremite_Dans_Courbe(g, joint, &sortie));
    EXPECT_EQ(sortie, t.a);
    EXPECT_TRUE(G_Est_Dans_Autre_Courbe_Sauf(g, joint, t.a, &sortie));
    EXPECT_EQ(sortie, t.b);
    // A null curve to exclude does not mean "exclude none": the answer is false and the output is
    // cleared, although two curves end at the joint.
    EXPECT_FALSE(G_Est_Dans_Autre_Courbe_Sauf(g, joint, nullptr, &sortie));
    EXPECT_EQ(sortie, nullptr);
    // Ends are entries 0 and 9 of a curve's vectors, so entry 8 is the last inner point.
    EXPECT_TRUE(G_Est_Intermediaire_Dans_Courbe(g, t.c->Vecteurs[8], &sortie));
    EXPECT_EQ(sortie, t.c);
    EXPECT_TRUE(G_Est_Vecteur_Dans_Courbe(g, t.b->Vecteur_Ctl, false, false, true, &sortie));
    EXPECT_EQ(sortie, t.b);
    EXPECT_EQ(
        KivTest::thrownText<FatalError>([&] { G_Est_Vecteur_Dans_Courbe(g, joint, false, false, false, &sortie); }),
        "Unexpected error.");
    // C runs from v[3] to v[4]; the ends are given the other way round and still match.
    EXPECT_TRUE(G_Sont_Extremites_Dans_Courbe(g, t.v[4], t.v[3], &sortie));
    EXPECT_EQ(sortie, t.c);
    // C is the one curve with these ends, and it is excluded. The output keeps the value left by
    // the call before, as on the empty list.
    EXPECT_FALSE(G_Sont_Extremites_Dans_Autre_Courbe(g, t.v[4], t.v[3], t.c, &sortie));
    EXPECT_EQ(sortie, t.c);
    EXPECT_THROW(G_Sont_Extremites_Dans_Courbe(g, nullptr, nullptr, &sortie), AssertionError);
    EXPECT_EQ(Avoir_Courbe_Ayant_Extremites(g, t.v[2]->Get_Num_ID(), joint->Get_Num_ID()), t.b);
    EXPECT_EQ(Avoir_Courbe_Ayant_Extremites(g, joint->Get_Num_ID(), t.v[2]->Get_Num_ID()), t.b);
    // v[0] is an end of A and v[2] an end of B: both identifiers must belong to the same curve, so
    // nothing is found.
    EXPECT_EQ(Avoir_Courbe_Ayant_Extremites(g, t.v[0]->Get_Num_ID(), t.v[2]->Get_Num_ID()), nullptr);

    Courbe_Objet* arrivee = nullptr;
    Courbe_Objet* depart = nullptr;
    short bout_arrivee = -1;
    short bout_depart = -1;
    // At a joint the lookup tells the curve that arrives from the one that leaves. Ends are
    // numbered 1 and 10 here, for vector entries 0 and 9: A arrives by its end 10 and B leaves by
    // its end 1.
    EXPECT_TRUE(G_Est_Quelle_Extremite_Dans_Courbes(g, joint, &arrivee, &depart, &bout_arrivee, &bout_depart));
    EXPECT_EQ(arrivee, t.a);
    EXPECT_EQ(bout_arrivee, 10);
    EXPECT_EQ(depart, t.b);
    EXPECT_EQ(bout_depart, 1);
    // v[5] touches no curve. The outputs still hold A, B, 10 and 1 from the call above, so the
    // null and the 0 show that a failed lookup resets them.
    EXPECT_FALSE(G_Est_Quelle_Extremite_Dans_Courbes(g, t.v[5], &arrivee, &depart, &bout_arrivee, &bout_depart));
    EXPECT_EQ(arrivee, nullptr);
    EXPECT_EQ(bout_depart, 0);

    // A curve whose two ends are one vector.
    Courbe_Objet boucle;
    boucle.Vecteurs[0] = joint;
    boucle.Vecteurs[9] = joint;
    // Both ends match, so the opposite end is the vector itself and nothing is thrown.
    EXPECT_EQ(G_Autre_Extremite_Courbe(&boucle, joint), joint);
    // The joint belongs to the outline, so the local curve lets go of it before it is destroyed.
    boucle.Vecteurs[0] = nullptr;
    boucle.Vecteurs[9] = nullptr;
}

TEST(OutlineCurves, LinkCurvesAreSearchedBeforeContourCurves)
{
    StructureFixture s;
    PatternFixture& f = s.pattern();
    Gabarit_Objet* g = f.outline({{0, 0}, {10, 0}, {10, 10}});
    std::vector<t_Point_KIV*> const v = PatternFixture::ring(g);
    Courbe_Objet* courbe = f.curve(g, v[0], t_Point2D(5, -5), v[1]);
    t_Point2D const controle(5, 5);
    // v[0] is now an end of two curves, the contour curve and the link's curve, while v[2] is an
    // end of the link's curve only.
    Lien_Objet* lien = s.link(v[0], v[2], &controle);

    Gabarit_Objet* gabarit = nullptr;
    Lien_Objet* l = nullptr;
    Courbe_Objet* c = nullptr;
    // The first flag includes the curves of links. The link's curve wins over the contour curve at
    // the same vector, and the outline output is null because the curve was not found on an
    // outline.
    EXPECT_TRUE(Gr_Est_Vecteur_Dans_Courbe(f.group(), v[0], true, true, false, false, &gabarit, &l, &c));
    EXPECT_EQ(gabarit, nullptr);
    EXPECT_EQ(l, lien);
    EXPECT_EQ(c, lien->Courbe);
    // With links left out, the same vector gives the contour curve, its outline and a null link.
    // The link output held a value from the call before, so it was cleared.
    EXPECT_TRUE(Gr_Est_Vecteur_Dans_Courbe(f.group(), v[0], false, true, false, false, &gabarit, &l, &c));
    EXPECT_EQ(gabarit, g);
    EXPECT_EQ(l, nullptr);
    EXPECT_EQ(c, courbe);
    // v[2] is on the link's curve only, so without links it is not found even with the three kinds
    // of vector all asked for.
    EXPECT_FALSE(Gr_Est_Vecteur_Dans_Courbe(f.group(), v[2], false, true, true, true, &gabarit, &l, &c));
    EXPECT_EQ(c, nullptr);
    EXPECT_TRUE(Gr_Est_Vecteur_Dans_Une_Courbe(f.group(), v[2], true, true, false, false));
    // Asking for links does not count as a kind of vector: with the other three flags off the call
    // is refused.
    EXPECT_THROW(Gr_Est_Vecteur_Dans_Une_Courbe(f.group(), v[2], true, false, false, false), AssertionError);
}

TEST(OutlineCurves, ReplacingAnEndWithinPrecision)
{
    TroisCourbes t;
    t_Point_KIV* proche = t.f.loosePoint(20.02, 10.02);
    // Ends are compared by position, not by pointer. This vector has the right x but is 0.05 off
    // in y, too far to match v[3] at (20, 10), so C keeps its end.
    t_Point_KIV* loin = t.f.loosePoint(20.0, 10.05);
    Remplacer_Vecteur_Dans_Courbes_Contour(t.g, loin, t.v[0]);
    EXPECT_EQ(t.c->Vecteurs[0], t.v[3]);
    // Vector 1 of C lies 0.02 away in both coordinates: replaced; nothing else is.
    t_Point_KIV* nouveau = t.f.loosePoint(50, 50);
    Remplacer_Vecteur_Dans_Courbes_Contour(t.g, proche, nouveau);
    EXPECT_EQ(t.c->Vecteurs[0], nouveau);
    EXPECT_EQ(t.c->Vecteurs[9], t.v[4]);
    EXPECT_EQ(t.b->Vecteurs[9], t.v[2]);
    // C gets its own end back, so it no longer refers to the loose vector when the fixture is torn
    // down.
    t.c->Vecteurs[0] = t.v[3];
}

TEST(OutlineCurves, GeneratingACurveBetweenTwoVectors)
{
    PatternFixture f;
    Copie copie(f.outline({{0, 0}, {10, 0}, {12, -3}, {20, 0}, {20, 10}}));
    Gabarit_Objet* g = copie.g;
    std::vector<t_Point_KIV*> const v = PatternFixture::ring(g);

    // Refused with nothing changed: ends that will not be neighbours.
    t_Point_KIV* controle = v[4];
    Courbe_Objet* courbe = nullptr;
    EXPECT_EQ(KivTest::thrownText<FatalError>([&] { Genere_Courbe_Entre(nullptr, g, v[0], v[2], &controle, &courbe); }),
              "Insert points fail.");
    EXPECT_EQ(controle, v[4]);
    EXPECT_EQ(courbe, nullptr);
    EXPECT_EQ(G_Nb_De_Courbes_Contour(g), 0);
    EXPECT_EQ(G_Nb_De_Vecteurs_Contour(g), 5);

    // v[2], at (12, -3), is the single vector between v[1] and v[3]. Once it leaves the contour
    // the two are neighbours and the curve can go in between.
    controle = v[2];
    Genere_Courbe_Entre(nullptr, g, v[1], v[3], &controle, &courbe);
    // The control vector is used up by the call and the caller's pointer is cleared; its position
    // lives on in the curve's own control vector, now of type 0.
    EXPECT_EQ(controle, nullptr);
    ASSERT_NE(courbe, nullptr);
    EXPECT_EQ(G_Premiere_Courbe(g), courbe);
    EXPECT_EQ(courbe->Vecteur_Ctl->x, 12.0);
    EXPECT_EQ(Get_Type_Vecteur(courbe->Vecteur_Ctl), 0);
    std::vector<t_Point_KIV*> const apres = PatternFixture::ring(g);
    // Five vectors, less the control, plus 8 inner points: 5 - 1 + 8 = 12.
    ASSERT_EQ(apres.size(), 12u);
    // The ten curve vectors fill ring positions 1 to 10, with the old v[1] and v[3] as the ends.
    // Position 0 and position 11 are the untouched outline vectors.
    for (int k = 0; k < 10; ++k)
        EXPECT_EQ(apres[std::size_t(1 + k)], courbe->Vecteurs[k]) << k;
    EXPECT_NO_THROW(Valide_Contour_Gabarit(g));

    // Taken out for a while: one temporary vector at the control position, with its
    // identifier, between the curve's ends.
    CDbID const id = courbe->Vecteur_Ctl->Get_Num_ID();
    // v[0] is not an end of this curve. The refusal comes before any change to the list: the curve
    // is still first in it.
    EXPECT_EQ(KivTest::thrownText<FatalError>([&] { Retire_Temporairement_Courbe(nullptr, g, &courbe, v[0], v[3]); }),
              "Add vector margin fail.");
    EXPECT_EQ(G_Premiere_Courbe(g), courbe);
    Retire_Temporairement_Courbe(nullptr, g, &courbe, v[1], v[3]);
    EXPECT_EQ(courbe, nullptr);
    EXPECT_EQ(G_Nb_De_Courbes_Contour(g), 0);
    std::vector<t_Point_KIV*> const temporaire = PatternFixture::ring(g);
    // The 8 inner points go and one temporary vector comes in: 12 - 8 + 1 = 5. It sits at position
    // 2, between the old ends, and its type 5 tells it from an ordinary vector.
    ASSERT_EQ(temporaire.size(), 5u);
    EXPECT_EQ(Get_Type_Vecteur(temporaire[2]), 5);
    EXPECT_EQ(temporaire[2]->Get_Num_ID(), id);
    EXPECT_EQ(temporaire[2]->x, 12.0);
    EXPECT_NO_THROW(Valide_Contour_Gabarit(g));
}

TEST(OutlineCurves, RemovingEverythingBetweenTwoVectors)
{
    PatternFixture f;
    Gabarit_Objet* source = f.outline({{0, 0}, {10, 0}, {20, 0}, {30, 0}, {30, 10}, {0, 10}});
    std::vector<t_Point_KIV*> const vs = PatternFixture::ring(source);
    f.curve(source, vs[1], t_Point2D(15, -5), vs[2]);
    Copie copie(source);
    Gabarit_Objet* g = copie.g;
    std::vector<t_Point_KIV*> const v = PatternFixture::ring(g);
    // The copy carries the curve too: 6 outline vectors plus 8 inner points. The curve starts at
    // position 1 and ends at position 10, which puts (30, 0) at 11.
    ASSERT_EQ(v.size(), 14u);
    t_Point_KIV* de = v[0];
    t_Point_KIV* a = v[11]; // (30, 0)

    // The curve lies wholly inside the range, so it leaves the list along with its vectors. The
    // two limits stay: positions 1 to 10 go, and 14 - 10 = 4 vectors remain.
    G_Tout_Retirer_Contour_Entre(nullptr, g, de, a);
    EXPECT_EQ(G_Nb_De_Courbes_Contour(g), 0);
    EXPECT_TRUE(G_Sont_Consecutifs(de, a));
    EXPECT_EQ(G_Nb_De_Vecteurs_Contour(g), 4);
    EXPECT_NO_THROW(Valide_Contour_Gabarit(g));
}

TEST(OutlineCurves, RemovingCurvesAlongAWalk)
{
    TroisCourbes t;
    Copie copie(t.g);
    Gabarit_Objet* g = copie.g;
    std::vector<t_Point_KIV*> const v = PatternFixture::ring(g);
    ASSERT_EQ(v.size(), 30u);
    // v[0] is the first end of A, v[9] its second (and B's first), v[18] B's second.
    G_Retirer_Et_Detruire_Courbes_Entre(g, v[0], v[18], true);
    EXPECT_EQ(G_Nb_De_Courbes_Contour(g), 1);
    EXPECT_EQ(G_Nb_De_Vecteurs_Contour(g), 14);
    EXPECT_NO_THROW(Valide_Contour_Gabarit(g));

    // A target the walk never meets, or a curve point of no curve: refused first.
    std::vector<t_Point_KIV*> const w = PatternFixture::ring(g);
    t_Point_KIV* etranger = t.f.loosePoint(0, 0);
    EXPECT_EQ(KivTest::thrownText<FatalError>([&] { G_Retirer_Et_Detruire_Courbes_Entre(g, w[0], etranger, true); }),
              "Unexpected error.");
    // Type 3 makes w[1] look like a point inside a curve although no listed curve holds it, so the
    // walk from w[0] to w[3] has no curve to remove there.
    Set_Type_Vecteur(w[1], 3);
    EXPECT_EQ(KivTest::thrownText<FatalError>([&] { G_Retirer_Et_Detruire_Courbes_Entre(g, w[0], w[3], true); }),
              "Unexpected error.");
    Set_Type_Vecteur(w[1], 1);
    // The counts are the same as before the two refusals, so neither call had started to remove
    // anything.
    EXPECT_EQ(G_Nb_De_Courbes_Contour(g), 1);
    EXPECT_EQ(G_Nb_De_Vecteurs_Contour(g), 14);

    Courbe_Objet* restante = G_Premiere_Courbe(g);
    // Takes C out of the list and the contour and clears the caller's pointer. Its 8 inner points
    // go and its ends stay: 14 - 8 = 6, the outline without curves.
    Retire_Et_Detruit_Courbe_Contour(nullptr, g, &restante);
    EXPECT_EQ(restante, nullptr);
    EXPECT_EQ(G_Nb_De_Vecteurs_Contour(g), 6);
    EXPECT_NO_THROW(Valide_Contour_Gabarit(g));
}

TEST(OutlineCurves, StartOfTheNearestSegment)
{
    PatternFixture f;
    t_Point_KIV* p = f.loosePoint(3, 1);
    // With fewer than two vectors there is no segment to measure, and the answer is 0. An empty
    // list gives 0 too, so the result is not proof that an entry exists.
    EXPECT_EQ(Indice_Vecteur_Debut(p, {}), 0);
    EXPECT_EQ(Indice_Vecteur_Debut(p, {f.loosePoint(0, 0)}), 0);
    QVector<t_Point_KIV*> const ligne
        = {f.loosePoint(0, 20), f.loosePoint(0, 10), f.loosePoint(9, 10), f.loosePoint(5, 0), f.loosePoint(1, 0)};
    // Nearest to the segment from (5, 0) to (1, 0): the end with the smaller x.
    EXPECT_EQ(Indice_Vecteur_Debut(p, ligne), 4);
    // The same segment in the other direction: the smaller x now comes first, so the index is 0.
    // The choice depends on x, not on the order in the list.
    QVector<t_Point_KIV*> const montante = {f.loosePoint(1, 0), f.loosePoint(5, 0)};
    EXPECT_EQ(Indice_Vecteur_Debut(p, montante), 0);
    // Both ends have x = 3, so x cannot decide, and the second end is taken.
    QVector<t_Point_KIV*> const verticale = {f.loosePoint(3, 0), f.loosePoint(3, 5)};
    EXPECT_EQ(Indice_Vecteur_Debut(p, verticale), 1);
}
