// The outline object: its place in the group's outline list, its destruction and
// elimination, its copy in the three identifier modes (curves found again with and
// against the contour, and vector by vector), its sub-objects and a curve built
// into its contour.

#include "Laybook/pattern/outlines/Gabarit_Objet.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/LegacyExceptions.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/pattern/groups/Groupe_Objet.h"
#include "Laybook/pattern/outlines/Courbe_Objet.h"
#include "Laybook/pattern/outlines/Courbes_Gabarit.h"
#include "Laybook/pattern/outlines/Gabarit_Geometrie.h"
#include "Laybook/pattern/points/Gest_Pts_Internes.h"
#include "Laybook/pattern/points/Listes_Vecteurs.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "tests/Laybook/LaybookTestSupport.h"
#include "tests/Laybook/PatternFixtures.h"
#include "tests/Laybook/PatternStructures.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

#include <vector>

using KivSystem::AssertionError;
using KivSystem::FatalError;
using LaybookTest::PatternFixture;
using LaybookTest::StructureFixture;

namespace {

// Takes a copy made by a test apart through the operation under test.
void eliminer(Gabarit_Objet*& gabarit)
{
    // The parameter is a reference to the caller's pointer, so the caller's own variable is null
    // after this call and the copy can no longer be reached through it. No group is passed: the
    // tests that come here never append their copy to a group's list.
    Eliminer_Un_Gabarit(nullptr, &gabarit);
    EXPECT_EQ(gabarit, nullptr);
}

} // namespace

// The group keeps a cursor, Gabarit_Courant, beside the head of its list. Appending moves the
// cursor to the new outline, and the first and next calls walk it along until it is null, which is
// what the end test reports.
TEST(OutlineList, AppendWalkCountAndRemove)
{
    PatternFixture f;
    Groupe_Objet* groupe = f.group();
    // Starting from -1 makes the 0 read below a value the call has written, not one left over.
    short code = -1;
    EXPECT_TRUE(Fin_Gabarit_Du_Groupe(groupe, &code));
    EXPECT_EQ(code, 0);
    // On an empty list index 1 gives null, whereas further down index 3 in a list of two is an
    // assertion failure. Callers cannot rely on null alone to learn that an index is too high.
    EXPECT_EQ(G_Avoir_Gabarit(groupe, 1), nullptr);
    EXPECT_EQ(Dernier_Gabarit_Du_Groupe(groupe), nullptr);

    Gabarit_Objet* a = Nouveau_Gabarit();
    Gabarit_Objet* b = Nouveau_Gabarit();
    Ajouter_Un_Gabarit_Au_Groupe(groupe, a);
    Ajouter_Un_Gabarit_Au_Groupe(groupe, b);
    EXPECT_EQ(groupe->Gabarit_Courant, b);
    EXPECT_EQ(Gabarits_Du_Groupe(groupe), a);
    EXPECT_EQ(G_Nb_De_Gabarits_Du_Groupe(groupe), 2);
    // Indices start at 1, and 0 is accepted as another way to ask for the first outline.
    EXPECT_EQ(G_Avoir_Gabarit(groupe, 0), a);
    EXPECT_EQ(G_Avoir_Gabarit(groupe, 1), a);
    EXPECT_EQ(G_Avoir_Gabarit(groupe, 2), b);
    EXPECT_THROW(G_Avoir_Gabarit(groupe, 3), AssertionError);
    EXPECT_EQ(G_Avoir_Index_Gabarit(groupe, b), 2);

    // The walk goes a, b, null. Once past the end, asking for the next outline again still gives
    // null and does not start over at a.
    EXPECT_EQ(Premier_Gabarit_Du_Groupe(groupe), a);
    EXPECT_FALSE(Fin_Gabarit_Du_Groupe(groupe, &code));
    EXPECT_EQ(Gabarit_Suivant_Du_Groupe(groupe), b);
    EXPECT_EQ(Gabarit_Suivant_Du_Groupe(groupe), nullptr);
    EXPECT_TRUE(Fin_Gabarit_Du_Groupe(groupe, &code));
    EXPECT_EQ(Gabarit_Suivant_Du_Groupe(groupe), nullptr);
    EXPECT_EQ(Dernier_Gabarit_Du_Groupe(groupe), b);

    // Appending an outline already listed, or one still linked to another, would
    // close the list into a loop.
    EXPECT_THROW(Ajouter_Un_Gabarit_Au_Groupe(groupe, a), AssertionError);
    // This outline is in no list, but its link already leads to a. Appended as it is, it would
    // make the list run b, c, a, b and so on without end.
    Gabarit_Objet* c = Nouveau_Gabarit();
    c->Gabarit_Suivant = a;
    EXPECT_THROW(Ajouter_Un_Gabarit_Au_Groupe(groupe, c), AssertionError);
    // The link has to be cleared here, because Detruire_Gabarit refuses an outline whose
    // Gabarit_Suivant is set and c is destroyed at the end of the test.
    c->Gabarit_Suivant = nullptr;
    EXPECT_EQ(G_Nb_De_Gabarits_Du_Groupe(groupe), 2);

    // Removing the head must do three things: make b the new head, clear the link of a so that it
    // can be appended or destroyed later, and leave the cursor null so that no walk goes on from a
    // removed outline.
    Retirer_Un_Gabarit_Du_Groupe(groupe, a);
    EXPECT_EQ(Gabarits_Du_Groupe(groupe), b);
    EXPECT_EQ(a->Gabarit_Suivant, nullptr);
    EXPECT_EQ(groupe->Gabarit_Courant, nullptr);
    // Since real indices start at 1, 0 is free to mean that the outline is not in the list.
    EXPECT_EQ(G_Avoir_Index_Gabarit(groupe, a), 0);
    EXPECT_EQ(KivTest::thrownText<FatalError>([&] { Retirer_Un_Gabarit_Du_Groupe(groupe, a); }), "Unexpected error.");
    EXPECT_EQ(Gabarits_Du_Groupe(groupe), b);
    // The earlier double removal searched a list that still held b. This one leaves the list
    // empty, so the second attempt covers the search with nothing to look at.
    Retirer_Un_Gabarit_Du_Groupe(groupe, b);
    EXPECT_EQ(KivTest::thrownText<FatalError>([&] { Retirer_Un_Gabarit_Du_Groupe(groupe, b); }), "Unexpected error.");
    // The address passed is that of the loop variable, so only g is set to null. The variables a,
    // b and c keep their old values and must not be used after this loop.
    for (Gabarit_Objet* g : {a, b, c})
        Detruire_Gabarit(&g);
}

TEST(OutlineList, NullArguments)
{
    short code = 0;
    // A null group is not an assertion failure for this one call: it answers true, so a loop
    // waiting for the end stops, and the problem shows only in the code. The calls below throw
    // instead.
    EXPECT_TRUE(Fin_Gabarit_Du_Groupe(nullptr, &code));
    EXPECT_EQ(code, 2030);
    EXPECT_THROW(Premier_Gabarit_Du_Groupe(nullptr), AssertionError);
    EXPECT_THROW(G_Nb_De_Gabarits_Du_Groupe(nullptr), AssertionError);
    PatternFixture f;
    EXPECT_THROW(Ajouter_Un_Gabarit_Au_Groupe(f.group(), nullptr), AssertionError);
    EXPECT_THROW(Retirer_Un_Gabarit_Du_Groupe(f.group(), nullptr), AssertionError);
    EXPECT_THROW(G_Avoir_Index_Gabarit(f.group(), nullptr), AssertionError);
    EXPECT_THROW(Detruire_Gabarit(nullptr), AssertionError);
    // Two levels of null are covered: above, the address of the pointer is itself null, while here
    // the address is valid and the outline it leads to is missing.
    Gabarit_Objet* aucun = nullptr;
    EXPECT_THROW(Eliminer_Un_Gabarit(f.group(), &aucun), AssertionError);
}

TEST(OutlineLifecycle, DestroyingRefusesAnOutlineThatStillHoldsSomething)
{
    // Each field left set must keep the outline alive: deleting it would leak or
    // leave dangling what it holds.
    struct Cas
    {
        char const* nom;
        // Lambdas without captures convert to plain function pointers. That is why the marker
        // comes in as an argument and is not captured.
        void (*remplir)(Gabarit_Objet*, void*);
        void (*vider)(Gabarit_Objet*);
    };
    // The address of this int stands in for a vector, a curve, a seam and so on. It is good only
    // for being non-null: the refusal has to rest on the pointer's value, as following it would
    // read an int as another type.
    int sentinelle = 0;
    void* marque = &sentinelle;
    Cas const cas[] = {
        {"contour", [](Gabarit_Objet* g, void* m) { g->Premier_Vecteur = static_cast<t_Point_KIV*>(m); },
         [](Gabarit_Objet* g) { g->Premier_Vecteur = nullptr; }},
        {"curves", [](Gabarit_Objet* g, void* m) { g->Premiere_Courbe = static_cast<Courbe_Objet*>(m); },
         [](Gabarit_Objet* g) { g->Premiere_Courbe = nullptr; }},
        {"seams", [](Gabarit_Objet* g, void* m) { g->Premiere_Couture = static_cast<t_Couture*>(m); },
         [](Gabarit_Objet* g) { g->Premiere_Couture = nullptr; }},
        {"corners", [](Gabarit_Objet* g, void* m) { g->Premier_Coin = static_cast<t_Coin_Couture*>(m); },
         [](Gabarit_Objet* g) { g->Premier_Coin = nullptr; }},
        {"darts", [](Gabarit_Objet* g, void* m) { g->Premiere_Pince = static_cast<t_Pince_Contour*>(m); },
         [](Gabarit_Objet* g) { g->Premiere_Pince = nullptr; }},
        {"pleats", [](Gabarit_Objet* g, void* m) { g->Premier_Pli = static_cast<t_Pli*>(m); },
         [](Gabarit_Objet* g) { g->Premier_Pli = nullptr; }},
        {"shirrings", [](Gabarit_Objet* g, void* m) { g->Premier_Shirring = static_cast<t_Shirring*>(m); },
         [](Gabarit_Objet* g) { g->Premier_Shirring = nullptr; }},
        {"next outline", [](Gabarit_Objet* g, void* m) { g->Gabarit_Suivant = static_cast<Gabarit_Objet*>(m); },
         [](Gabarit_Objet* g) { g->Gabarit_Suivant = nullptr; }},
    };
    for (Cas const& c : cas) {
        SCOPED_TRACE(c.nom);
        // A new outline for each case has just one field set, so a refusal can be put down to that
        // field alone.
        Gabarit_Objet* gabarit = Nouveau_Gabarit();
        c.remplir(gabarit, marque);
        EXPECT_EQ(KivTest::thrownText<FatalError>([&] { Detruire_Gabarit(&gabarit); }), "Unexpected error.");
        // The refused call must leave the pointer in place, and the test stops here if it does
        // not, since the next step writes through it.
        ASSERT_NE(gabarit, nullptr);
        // Once the field is empty the same outline is destroyed without complaint, which shows
        // that nothing else was holding it back.
        c.vider(gabarit);
        Detruire_Gabarit(&gabarit);
        EXPECT_EQ(gabarit, nullptr);
    }
}

TEST(OutlineLifecycle, EliminatingRefusesAnOutlineTheGroupStillLists)
{
    PatternFixture f;
    Gabarit_Objet* gabarit = f.outline({{0, 0}, {1, 0}, {1, 1}});
    // The call may set the pointer it is given to null, so it gets a second one. The first stays
    // usable to check that the outline is still listed.
    Gabarit_Objet* tenu = gabarit;
    EXPECT_THROW(Eliminer_Un_Gabarit(f.group(), &tenu), AssertionError);
    EXPECT_EQ(tenu, gabarit);
    EXPECT_EQ(Gabarits_Du_Groupe(f.group()), gabarit);
    // The three vectors are still there, so the refusal comes before any part of the outline is
    // taken apart.
    EXPECT_EQ(G_Nb_De_Vecteurs_Contour(gabarit), 3);
}

// The parameter is the identifier mode. With 0 the copy and its parts get new identifiers, and
// with 1 or 2 they keep those of the source.
class OutlineCopy : public ::testing::TestWithParam<CDbCopie>
{};

TEST_P(OutlineCopy, ContourCurvesAndInternalPointsFollowTheMode)
{
    CDbCopie const mode = GetParam();
    StructureFixture s;
    PatternFixture& f = s.pattern();
    Gabarit_Objet* source = f.outline({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    std::vector<t_Point_KIV*> v = PatternFixture::ring(source);
    // One curve with the contour (vector 2 follows vector 1) and one against it.
    Courbe_Objet* avec = f.curve(source, v[0], t_Point2D(5, -3), v[1]);
    // The curve is built along the contour, from the third corner to the fourth, and only then
    // turned round. Its vectors therefore enter the contour in the usual order while the curve
    // itself reads them the other way.
    Courbe_Objet* contre = f.curve(source, v[2], t_Point2D(5, 13), v[3]);
    contre->Inverser();
    s.internalPoint(source, 3, 3);
    s.internalPoint(source, 4, 4);
    source->Set_Min_Max_Gabarit();
    // These three are given values other than the empty ones so that the copy shows what it
    // carries over. The display flag follows, but the contour direction goes back to 0 and the
    // sections stay empty.
    source->Sens_Contour = 2;
    source->SetAffichageLigneCOUGrad(true);
    source->Sections.insert(7u, QByteArray("x"));

    Gabarit_Objet* copie = new Gabarit_Objet(source, f.group(), f.group(), false, mode);
    bool const memes_ids = mode != 0;
    EXPECT_EQ(copie->Get_Num_ID() == source->Get_Num_ID(), memes_ids);
    EXPECT_EQ(copie->Rect_Min_Max, source->Rect_Min_Max);
    EXPECT_EQ(copie->Sens_Contour, 0);
    EXPECT_TRUE(copie->Sections.isEmpty());
    EXPECT_TRUE(copie->GetAffichageLigneCOUGrad());
    EXPECT_EQ(copie->Gabarit_Suivant, nullptr);

    std::vector<t_Point_KIV*> const vs = PatternFixture::ring(source);
    std::vector<t_Point_KIV*> const vc = PatternFixture::ring(copie);
    // The loop below uses one index for both rings, so a difference in size has to stop the test
    // here.
    ASSERT_EQ(vc.size(), vs.size());
    EXPECT_TRUE(PatternFixture::ringIsConsistent(copie));
    for (std::size_t i = 0; i < vs.size(); ++i) {
        EXPECT_NE(vc[i], vs[i]);
        EXPECT_EQ(vc[i]->x, vs[i]->x);
        EXPECT_EQ(vc[i]->y, vs[i]->y);
        EXPECT_EQ(vc[i]->Get_Num_ID() == vs[i]->Get_Num_ID(), memes_ids) << i;
    }

    ASSERT_EQ(G_Nb_De_Courbes_Contour(copie), 2);
    for (short n = 1; n <= 2; ++n) {
        SCOPED_TRACE(n);
        Courbe_Objet const* cs = G_Avoir_Courbe_i(source, n);
        Courbe_Objet const* cc = G_Avoir_Courbe_i(copie, n);
        EXPECT_EQ(cc->Get_Num_ID() == cs->Get_Num_ID(), memes_ids);
        ASSERT_NE(cc->Vecteur_Ctl, nullptr);
        EXPECT_NE(cc->Vecteur_Ctl, cs->Vecteur_Ctl);
        // A curve has ten vectors: slots 0 and 9 are its ends, slots 1 to 8 its inner points. The
        // control vector is held apart from them.
        for (int k = 0; k < 10; ++k) {
            ASSERT_NE(cc->Vecteurs[k], nullptr) << k;
            EXPECT_TRUE(G_Est_Vecteur_Contour(copie, cc->Vecteurs[k])) << k;
            // Vector k of the copied curve must have the rank in the copy's contour that vector k
            // has in the source. This checks order as well as membership, and so would catch a
            // turned curve that came back in contour order.
            EXPECT_EQ(G_Avoir_Index_Contour(copie, cc->Vecteurs[k]), G_Avoir_Index_Contour(source, cs->Vecteurs[k]))
                << k;
        }
    }
    // The fixture puts each new curve first.
    EXPECT_EQ(G_Avoir_Courbe_i(source, 2), avec);

    ASSERT_EQ(copie->Get_Nb_Points_Internes(), 2);
    for (short n = 1; n <= 2; ++n) {
        t_Point_KIV const* ps = source->Avoir_Vecteur_Interne_Selon_Index(n, false);
        t_Point_KIV const* pc = copie->Avoir_Vecteur_Interne_Selon_Index(n, false);
        EXPECT_NE(pc, ps);
        EXPECT_EQ(pc->x, ps->x);
        EXPECT_EQ(pc->Get_Num_ID() == ps->Get_Num_ID(), memes_ids);
    }
    eliminer(copie);
}

TEST_P(OutlineCopy, ACurveWhoseFirstVectorHasNoEquivalentIsFilledOneByOne)
{
    CDbCopie const mode = GetParam();
    PatternFixture f;
    Gabarit_Objet* source = f.outline({{0, 0}, {10, 0}, {10, 10}});
    t_Point_KIV* ailleurs = f.loosePoint(-5, -5);
    t_Point_KIV* fin = PatternFixture::ring(source)[1];
    // Its first end and its inner points lie on no contour: only vector 10 is found.
    Courbe_Objet* courbe = new Courbe_Objet(ailleurs, t_Point2D(3, -6), fin);
    // This only lists the curve on the outline. The contour keeps its three vectors, so the inner
    // points of the curve have no counterpart in the copy.
    G_Ajouter_Une_Courbe(source, courbe);

    Gabarit_Objet* copie = new Gabarit_Objet(source, f.group(), f.group(), false, mode);
    Courbe_Objet const* cc = G_Premiere_Courbe(copie);
    ASSERT_NE(cc, nullptr);
    // A vector without equivalent leaves its slot null and raises no error. Code that reads a
    // copied curve has to allow for such gaps.
    for (int k = 0; k < 9; ++k)
        EXPECT_EQ(cc->Vecteurs[k], nullptr) << k;
    // The last slot is filled although the nine before it are empty, so the search goes on after a
    // miss.
    EXPECT_EQ(cc->Vecteurs[9], PatternFixture::ring(copie)[1]);
    eliminer(copie);

    // The curve leaves the source's list before it is destroyed, otherwise the outline would keep
    // a pointer to a deleted curve.
    G_Retirer_Une_Courbe(source, courbe);
    Vider_Et_Detruire_Courbe(courbe);
}

INSTANTIATE_TEST_SUITE_P(Modes, OutlineCopy, ::testing::Values(0, 1, 2));

TEST(OutlineSubObjects, CurveInnerPointsOnlyThroughTheirCurve)
{
    StructureFixture s;
    PatternFixture& f = s.pattern();
    Gabarit_Objet* gabarit = f.outline({{0, 0}, {10, 0}, {10, 10}});
    // The ring is read before the curve is added, so v holds the three corners and none of the
    // curve's inner points.
    std::vector<t_Point_KIV*> const v = PatternFixture::ring(gabarit);
    Courbe_Objet* courbe = f.curve(gabarit, v[0], t_Point2D(5, -3), v[1]);
    t_Point_KIV* interne = s.internalPoint(gabarit, 4, 4);

    t_NIntListe<t_Objet_KIV*> liste;
    gabarit->Ajouter_Sous_Objets(&liste);
    // The order counts, as the two vectors are compared element by element: contour corners,
    // internal points, then the curve, its control vector and its inner points. That makes 3 + 1 +
    // 1 + 1 + 8 = 14 objects.
    std::vector<t_Objet_KIV*> attendu = {v[0], v[1], v[2], interne, courbe, courbe->Vecteur_Ctl};
    // Slots 0 and 9 are left out because they are v[0] and v[1], already listed with the contour.
    // Each object must appear once.
    for (int k = 1; k <= 8; ++k)
        attendu.push_back(courbe->Vecteurs[k]);
    std::vector<t_Objet_KIV*> obtenu;
    for (t_Elem<t_Objet_KIV*>* e = liste.Get_Premier_Elem(); e != nullptr; e = liste.Get_Suivant(e))
        obtenu.push_back(e->Valeur);
    EXPECT_EQ(obtenu, attendu);
    EXPECT_THROW(gabarit->Ajouter_Sous_Objets(nullptr), AssertionError);
}

TEST(OutlineCurveBuilding, CopyOfACurveBetweenTwoNeighbours)
{
    PatternFixture f;
    Gabarit_Objet* source = f.outline({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    std::vector<t_Point_KIV*> const vs = PatternFixture::ring(source);
    Courbe_Objet* modele = f.curve(source, vs[0], t_Point2D(5, -3), vs[1]);
    Gabarit_Objet* cible = new Gabarit_Objet(source, f.group(), f.group(), false, 0);
    Courbe_Objet* copiee = G_Premiere_Courbe(cible);
    // The copy arrives with its own curve. Taking it out also takes its eight inner points off the
    // contour, which brings the ring back to the four corners needed below.
    Retire_Et_Detruit_Courbe_Contour(nullptr, cible, &copiee);
    std::vector<t_Point_KIV*> const vc = PatternFixture::ring(cible);
    ASSERT_EQ(vc.size(), 4u);

    // The ends must follow each other on the contour, as vc[2] and vc[3] do here. The eight inner
    // points go in between, giving 4 + 8 = 12 vectors, with the curve at positions 2 to 11. With 1
    // as last argument the new curve bears the model's identifier.
    Courbe_Objet* nouvelle = cible->Construis_Et_Insere_Courbe(*modele, vc[2], vc[3], 1);
    EXPECT_EQ(G_Premiere_Courbe(cible), nouvelle);
    EXPECT_EQ(nouvelle->Get_Num_ID(), modele->Get_Num_ID());
    std::vector<t_Point_KIV*> const apres = PatternFixture::ring(cible);
    ASSERT_EQ(apres.size(), 12u);
    EXPECT_EQ(apres[2], vc[2]);
    EXPECT_EQ(apres[11], vc[3]);
    for (int k = 0; k < 10; ++k)
        EXPECT_EQ(nouvelle->Vecteurs[k], apres[std::size_t(2 + k)]) << k;
    // The inner points keep the x of the model and are not fitted to the new ends: the model goes
    // from x = 0 to x = 10, while vc[2] and vc[3] go from 10 to 0.
    for (int k = 1; k <= 8; ++k)
        EXPECT_EQ(nouvelle->Vecteurs[k]->x, modele->Vecteurs[k]->x);
    EXPECT_NO_THROW(Valide_Contour_Gabarit(cible));

    // Ends that are no neighbours: refused with nothing inserted.
    EXPECT_EQ(KivTest::thrownText<FatalError>([&] { cible->Construis_Et_Insere_Courbe(*modele, vc[0], vc[2], 0); }),
              "Add vector margin fail.");
    // The counts are those from before the refused call, so the neighbour check comes before any
    // change that would last.
    EXPECT_EQ(G_Nb_De_Vecteurs_Contour(cible), 12);
    EXPECT_EQ(G_Nb_De_Courbes_Contour(cible), 1);
    EXPECT_THROW(cible->Construis_Et_Insere_Courbe(*modele, nullptr, vc[1], 0), AssertionError);
    eliminer(cible);
}

TEST(OutlineInternalPoints, LookupsByIndexAndPosition)
{
    StructureFixture s;
    Gabarit_Objet* gabarit = s.pattern().outline({{0, 0}, {10, 0}, {10, 10}});
    t_Point_KIV* hors = s.pattern().loosePoint(1, 1);
    EXPECT_EQ(gabarit->Get_Nb_Points_Internes(), 0);
    EXPECT_EQ(gabarit->Avoir_Index_Vecteur_Interne(hors), 0);
    // The last argument chooses the kind of failure: true gives the input exception, false the
    // fatal error. The exception is caught by hand here because its Code is read, and the explicit
    // failure keeps a call that throws nothing from passing unnoticed.
    try {
        gabarit->Avoir_Vecteur_Interne_Selon_Index(1, true);
        ADD_FAILURE() << "nothing thrown";
    } catch (t_Exception_IO_Semantique const& e) {
        EXPECT_EQ(e.Code, 0);
    }
    EXPECT_EQ(KivTest::thrownText<FatalError>([&] { gabarit->Avoir_Vecteur_Interne_Selon_Index(1, false); }),
              "Reading error.");

    t_Point_KIV* premier = s.internalPoint(gabarit, 4, 4);
    // Both points have the same coordinates on purpose. The index lookup still answers 2 for the
    // second, so it compares the objects and not their positions.
    t_Point_KIV* second = s.internalPoint(gabarit, 4, 4);
    EXPECT_EQ(gabarit->Avoir_Index_Vecteur_Interne(second), 2);
    EXPECT_TRUE(gabarit->Est_Vecteur_Interne(premier));
    EXPECT_FALSE(gabarit->Est_Vecteur_Interne(hors));
    EXPECT_EQ(gabarit->Avoir_Vecteur_Interne_Selon_Index(2, false), second);
    // Negative indices are refused for internal points, although the contour lookup by place
    // accepts some of them.
    for (short index : {short(0), short(-1), short(3)})
        EXPECT_THROW(gabarit->Avoir_Vecteur_Interne_Selon_Index(index, true), t_Exception_IO_Semantique) << index;
    // The one added first wins; the tolerance is that of Egal_Vecteur.
    EXPECT_EQ(gabarit->Get_Point_Interne_Selon_Coords(t_Point2D(4.000001, 4)), premier);
    // With a point at x = 4, an offset of 0.000001 is still a match and one of 0.0001 is not.
    EXPECT_EQ(gabarit->Get_Point_Interne_Selon_Coords(t_Point2D(4.0001, 4)), nullptr);
}

TEST(OutlineInternalPoints, InternalPointAtAContourVectorIsMadeOnce)
{
    StructureFixture s;
    Gabarit_Objet* gabarit = s.pattern().outline({{0, 0}, {10, 0}, {10, 10}});
    t_Point_KIV* sommet = PatternFixture::ring(gabarit)[1];
    t_Point_KIV* fait = gabarit->Get_Vecteur_Interne(*sommet);
    ASSERT_NE(fait, nullptr);
    EXPECT_NE(fait, sommet);
    EXPECT_FALSE(fait->Get_Num_ID() == sommet->Get_Num_ID());
    EXPECT_EQ(fait->x, 10.0);
    // A second request gives back the point made by the first, so repeated calls do not pile up
    // points at the same corner.
    EXPECT_EQ(gabarit->Get_Vecteur_Interne(*sommet), fait);
    EXPECT_EQ(gabarit->Get_Nb_Points_Internes(), 1);

    // This point has the coordinates of the corner, and an internal point already exists there,
    // yet it is refused. What counts is that the vector belongs to the outline, not where it lies.
    t_Point_KIV* hors = s.pattern().loosePoint(10, 0);
    EXPECT_EQ(KivTest::thrownText<FatalError>([&] { gabarit->Get_Vecteur_Interne(*hors); }), "Unexpected error.");
    EXPECT_EQ(gabarit->Get_Nb_Points_Internes(), 1);
}

TEST(OutlineInternalPoints, ByPlaceAndIndex)
{
    StructureFixture s;
    Gabarit_Objet* gabarit = s.pattern().outline({{0, 0}, {10, 0}, {10, 10}});
    std::vector<t_Point_KIV*> const v = PatternFixture::ring(gabarit);
    s.internalPoint(gabarit, 1, 1);
    t_Point_KIV* interne = s.internalPoint(gabarit, 2, 1);
    struct Cas
    {
        e_Lieu_Point lieu;
        short index;
        t_Point_KIV* attendu;
    };
    // A null expected vector means that the call must fail. A negative contour index counts back
    // from the end: with three vectors, -2 gives the same one as 1, since -2 + 3 = 1. Index 0 is
    // refused, and so are the places that do not belong to an outline.
    Cas const cas[] = {
        {e_Lieu_Contour, 1, v[0]},    {e_Lieu_Contour, 3, v[2]},    {e_Lieu_Contour, -2, v[0]},
        {e_Lieu_Contour, 0, nullptr}, {e_Lieu_Contour, 4, nullptr}, {e_Lieu_Interne, 2, interne},
        {e_Lieu_Interne, 3, nullptr}, {e_Lieu_Groupe, 1, nullptr},  {e_Lieu_Aucun, 1, nullptr},
    };
    for (Cas const& c : cas) {
        SCOPED_TRACE(testing::Message() << "place " << int(c.lieu) << " index " << c.index);
        if (c.attendu != nullptr) {
            // The flag matters only when the lookup fails, so both values must find the same
            // vector.
            EXPECT_EQ(G_Avoir_Vecteur_Selon_Index(gabarit, c.lieu, c.index, false), c.attendu);
            EXPECT_EQ(G_Avoir_Vecteur_Selon_Index(gabarit, c.lieu, c.index, true), c.attendu);
            continue;
        }
        EXPECT_EQ(
            KivTest::thrownText<FatalError>([&] { G_Avoir_Vecteur_Selon_Index(gabarit, c.lieu, c.index, false); }),
            "Reading error.");
        EXPECT_THROW(G_Avoir_Vecteur_Selon_Index(gabarit, c.lieu, c.index, true), t_Exception_IO_Semantique);
    }
    EXPECT_THROW(G_Avoir_Vecteur_Selon_Index(nullptr, e_Lieu_Contour, 1, false), AssertionError);
}

TEST(OutlineInternalPoints, PointsMoveToTheContourAndToTheGroup)
{
    PatternFixture f;
    // The outline is made bare and not through the fixture, because the first move needs one with
    // no contour at all.
    Gabarit_Objet* gabarit = Nouveau_Gabarit();
    t_Point_KIV* a = Nouveau_Vecteur_Objet();
    t_Point_KIV* b = Nouveau_Vecteur_Objet();
    t_Point_KIV* c = Nouveau_Vecteur_Objet();
    for (t_Point_KIV* p : {a, b, c})
        gabarit->Ajoute_Point_Interne(p);

    // Without a contour, the point becomes its only vector; a reference is then needed.
    gabarit->Point_Interne_Devient_Contour(a, true, nullptr);
    EXPECT_EQ(PatternFixture::ring(gabarit), (std::vector<t_Point_KIV*>{a}));
    EXPECT_THROW(gabarit->Point_Interne_Devient_Contour(b, true, nullptr), AssertionError);
    // The refused call must not have taken b out of the internal points, or it would be in neither
    // list.
    EXPECT_TRUE(gabarit->Est_Vecteur_Interne(b));
    // With a alone in the ring, before and after it are the same place, so the false has no
    // visible effect on the order. The true given for c puts it right after a, ahead of b, hence
    // a, c, b.
    gabarit->Point_Interne_Devient_Contour(b, false, a);
    gabarit->Point_Interne_Devient_Contour(c, true, a);
    EXPECT_EQ(PatternFixture::ring(gabarit), (std::vector<t_Point_KIV*>{a, c, b}));
    EXPECT_EQ(gabarit->Get_Nb_Points_Internes(), 0);
    EXPECT_TRUE(PatternFixture::ringIsConsistent(gabarit));
    // By now c is on the contour and no longer an internal point, so it cannot be moved again. The
    // expected text has two U+00A1 characters between its words, and the comparison is exact.
    EXPECT_EQ(KivTest::thrownText<FatalError>([&] { gabarit->Point_Interne_Devient_Contour(c, true, a); }),
              "Revoke\u00a1\u00a1fail");

    t_Point_KIV* d = f.loosePoint(3, 3, 2);
    // This test destroys d itself further down, so the fixture must have let go of it by then.
    f.released(d);
    gabarit->Ajoute_Point_Interne(d);
    gabarit->Point_Interne_Devient_Groupe(d, f.group());
    EXPECT_EQ(Get_Type_Vecteur(d), 1);
    EXPECT_EQ(PatternFixture::chain(f.group()), (std::vector<t_Point_KIV*>{d}));
    EXPECT_EQ(gabarit->Get_Nb_Points_Internes(), 0);
    // The vector leaves the group's chain before it is destroyed, otherwise the chain would lead
    // to a deleted object.
    G_Retirer_Un_Vecteur_Groupe(f.group(), d);
    Detruire_Vecteur_Objet(&d);
    // The contour still holds a, c and b, so Detruire_Gabarit would refuse this outline.
    // Eliminer_Un_Gabarit takes the contents apart first.
    Eliminer_Un_Gabarit(nullptr, &gabarit);
}

TEST(OutlineCopy, CurveVectorsThatCannotBeLocatedWithFreshIdentifiers)
{
    PatternFixture f;
    Gabarit_Objet* source = f.outline({{0, 0}, {10, 0}, {10, 10}});
    Gabarit_Objet* copie = f.outline({{0, 0}, {10, 0}, {10, 10}});
    std::vector<t_Point_KIV*> const s = PatternFixture::ring(source);
    std::vector<t_Point_KIV*> const c = PatternFixture::ring(copie);
    // The curve is neither listed on the source nor built into its contour: it shares the two
    // ends, and its inner points belong to it alone.
    Courbe_Objet* courbe = new Courbe_Objet(s[0], t_Point2D(5, -5), s[1]);
    // The slot is overwritten below, so the curve's own inner vector is kept here to be put back
    // before the curve is deleted.
    t_Point_KIV* interne = courbe->Vecteurs[1];
    QVector<t_Point_KIV*> liste;

    // Vector 2 is on no contour of the source.
    EXPECT_EQ(
        KivTest::thrownText<FatalError>([&] { Obtiens_Vecteurs_Courbe_Equivalents(courbe, source, copie, 0, &liste); }),
        "Unexpected error.");
    // Vector 2 is the third vector; the copy's first vector has no previous vector
    // it holds.
    courbe->Vecteurs[1] = s[2];
    // In a ring of three, s[2] comes just before s[0], so the curve counts as running backwards
    // and the copy is followed through its previous links. The first of these now leads to a
    // vector outside the copy's contour.
    c[0]->Vecteur_Precedent = f.loosePoint(7, 7);
    EXPECT_EQ(
        KivTest::thrownText<FatalError>([&] { Obtiens_Vecteurs_Courbe_Equivalents(courbe, source, copie, 0, &liste); }),
        "Send vector index error.");
    c[0]->Vecteur_Precedent = c[2];
    // With the links sound the curve runs against the copy's contour.
    Obtiens_Vecteurs_Courbe_Equivalents(courbe, source, copie, 0, &liste);
    // The first two vectors settle the direction, and the rest follows by stepping back along the
    // copy: c[0], c[2], c[1]. The third entry is found although the curve's own third vector is on
    // no contour. The list also served the two failed calls, and ten entries show that nothing of
    // them remains.
    ASSERT_EQ(liste.size(), 10);
    EXPECT_EQ(liste[0], c[0]);
    EXPECT_EQ(liste[1], c[2]);
    EXPECT_EQ(liste[2], c[1]);
    EXPECT_THROW(Obtiens_Vecteurs_Courbe_Equivalents(courbe, source, nullptr, 0, &liste), AssertionError);
    EXPECT_THROW(Obtiens_Vecteurs_Equivalents_Ancienne_Methode(courbe, source, copie, 0, nullptr), AssertionError);

    // The slot gets back the curve's own vector in place of s[2], and both ends are cleared, so
    // none of the source's contour vectors is left in the curve when it is deleted.
    courbe->Vecteurs[1] = interne;
    courbe->Vecteurs[0] = nullptr;
    courbe->Vecteurs[9] = nullptr;
    delete courbe;
}
