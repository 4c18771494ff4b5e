// The checks of a mirror against its piece: the coherence walk, rule by rule, on a
// symmetric piece that passes them all; the uniqueness of the paired identifiers;
// the types and gradings of paired points; the objects of a piece a mirror reflects.

#include "Laybook/pattern/mirrors/Validateur_Miroir.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/pattern/darts/Pince_Interne.h"
#include "Laybook/pattern/mirrors/Miroir.h"
#include "Laybook/pattern/outlines/Courbe_Objet.h"
#include "Laybook/pattern/outlines/Courbes_Gabarit.h"
#include "Laybook/pattern/outlines/Droit_Fil.h"
#include "Laybook/pattern/outlines/Gabarit_Geometrie.h"
#include "Laybook/pattern/pleats/Shirring.h"
#include "Laybook/pattern/text/Texte_KIV.h"
#include "tests/Laybook/IrregularGrading.h"
#include "tests/Laybook/pattern/mirrors/MirrorTestSupport.h"
#include "tests/Laybook/pattern/mirrors/SymmetricPiece.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

using KivSystem::AssertionError;
using KivSystem::FatalError;
using KivTest::expectThrow;
using LaybookTest::makeIrregular;
using MirrorTest::addPairs;
using MirrorTest::mid;
using MirrorTest::newPoint;
using MirrorTest::SymmetricPiece;

namespace {

// Each test takes a fresh SymmetricPiece, disturbs it and asks t_Validateur_Miroir for its
// verdict. The coherence walk answers true or false, while the identifier check and the type and
// grading check stay silent on success and throw t_Validateur_Miroir::Exception on failure.
// Misuse, such as a null group or a mirror with neither axis vector, is a third outcome: an
// AssertionError carrying the text below. The last test leaves the validator and compares the
// children a mirror reflects with the full list of the group's objects.
char const* const k_InvalidValidation = "Invalid Operation";

// The mirror keeps its pairs as identifiers, so a test that pairs or unpairs an object goes
// through this conversion. An object that is its own reflection is paired with
// Get_Num_ID().Inverse() as second member.
t_Miro_ID miroIdOf(t_Objet_KIV const* objet)
{
    return t_Miro_ID(objet->Get_Num_ID());
}

// A contour vector put into the ring just after another.
t_Point_KIV* inserer(SymmetricPiece& p, t_Point_KIV* apres, double x, double y)
{
    // The vector is not entered in the piece's position map, so at(x, y) does not find it, and it
    // joins no pair; the rows on unpaired contour vectors rest on this.
    t_Point_KIV* v = newPoint(x, y);
    // apres->Vecteur_Suivant is read before the call changes the ring, so the new vector goes
    // between apres and its old successor: after (4, 0), the point (6, 0) lands before (8, 0).
    G_Ajouter_Un_Vecteur_Contour_Entre(p.outline, v, apres, apres->Vecteur_Suivant, nullptr);
    return v;
}

} // namespace

TEST(MirrorCoherence, EveryRuleOfTheWalk)
{
    struct Row
    {
        char const* name;
        // A std::function rather than a plain function pointer, because the row with the foreign
        // group captures a local.
        std::function<void(SymmetricPiece&)> change;
        bool valid;
    };
    // Declared ahead of the loop so that it outlives the piece whose mirror is pointed at it.
    std::unique_ptr<Groupe_Objet> autre(Nouveau_Groupe(true));
    // Rows that move a right-hand contour vector leave its left partner in place: (1, 0) goes to
    // (0.03, 0) while (-1, 0) stays, and the walk still passes, so paired positions need not be
    // exact reflections. Clearance from the axis does count, refused at 0.0205 and accepted at
    // 0.03. The two inserted vectors differ by place: (6, 0) is on a plain edge, (2.5, -0.5) lies
    // between a dart's closing vector and its cap point.
    Row const rows[] = {
        {"the symmetric piece", [](SymmetricPiece&) {}, true},
        {"the mirror names another group", [&](SymmetricPiece& p) { p.mirror->Groupe = autre.get(); }, false},
        {"a second outline", [](SymmetricPiece& p) { Ajouter_Un_Gabarit_Au_Groupe(p.group(), Nouveau_Gabarit()); },
         false},
        {"an axis vector missing", [](SymmetricPiece& p) { p.mirror->Axe_Fin = nullptr; }, false},
        {"an axis vector off the outline", [](SymmetricPiece& p) { p.mirror->Axe_Debut = p.at(5, 5); }, false},
        {"a contour vector in no pair", [](SymmetricPiece& p) { inserer(p, p.at(4, 0), 6, 0); }, false},
        {"a cap vector other than the cap point needs no pair",
         [](SymmetricPiece& p) { inserer(p, p.at(2, 0), 2.5, -0.5); }, true},
        {"a contour vector 0.0205 from the axis", [](SymmetricPiece& p) { *p.at(1, 0) = t_Point2D(0.0205, 0); }, false},
        {"a contour vector 0.03 from the axis", [](SymmetricPiece& p) { *p.at(1, 0) = t_Point2D(0.03, 0); }, true},
        {"the contour crosses the axis between two vectors",
         [](SymmetricPiece& p) { *p.at(8, 0) = t_Point2D(-0.5, 0); }, false},
        {"a free point in no pair", [](SymmetricPiece& p) { p.freePoint(5, 8); }, false},
        {"a link in no pair leaves the axis", [](SymmetricPiece& p) { p.link(p.A, p.at(5, 5)); }, true},
        {"a link in no pair between two free points", [](SymmetricPiece& p) { p.link(p.at(5, 5), p.at(6, 6)); }, false},
        {"a straight link across the axis",
         [](SymmetricPiece& p) {
             Lien_Objet* l = p.link(p.at(-5, 5), p.at(5, 5));
             // Paired with its own negation, so that the rule on unpaired links cannot be what
             // refuses the row; what remains is the crossing at (0, 5).
             p.mirror->Creer_Paire_Miroir(miroIdOf(l), t_Miro_ID(l->Get_Num_ID().Inverse()));
         },
         false},
        {"a curved link across the axis",
         [](SymmetricPiece& p) {
             // Both ends lie left of the axis, so looking at the ends alone would let this link
             // through.
             Lien_Objet* l = p.link(p.at(-5, 5), p.at(-6, 6));
             // The control point at x = 8 pulls the curve over the axis between ends at x = -5 and
             // x = -6.
             Courbe_Objet* courbe = new Courbe_Objet(p.at(-5, 5), t_Point2D(8, 5), p.at(-6, 6));
             Calcule_Courbe(courbe);
             L_Set_Courbe_Lien(l, courbe);
             p.mirror->Creer_Paire_Miroir(miroIdOf(l), t_Miro_ID(l->Get_Num_ID().Inverse()));
         },
         false},
        {"a shirring in no pair",
         [](SymmetricPiece& p) {
             // All four vectors are contour vectors of the right half that already have their
             // pairs, two on the bottom edge and two on the top, so the shirring itself is the one
             // object without a reflection.
             t_Shirring* s = SHR_Nouveau_Shirring();
             SHR_Set_Vecteur(s, 1, 1, p.at(4, 0));
             SHR_Set_Vecteur(s, 1, 2, p.at(8, 0));
             SHR_Set_Vecteur(s, 2, 1, p.at(8, 10));
             SHR_Set_Vecteur(s, 2, 2, p.at(6, 10));
             SHR_Gab_Ajouter_Shirring_Fin(p.outline, s);
         },
         false},
        {"an internal dart in no pair",
         [](SymmetricPiece& p) {
             // The dart borrows free points that are already paired, (5, 5) twice, (6, 6) and (3,
             // 5), so no unpaired point can hide the rule under test.
             t_Pince_Interne* pince = PII_Nouvelle_Pince_Interne();
             pince->Extremite_1 = p.at(5, 5);
             pince->Extremite_2 = p.at(6, 6);
             pince->Cote_2.Point_Cote = p.at(3, 5);
             pince->Cote_3.Point_Cote = p.at(5, 5);
             PII_Gr_Ajouter_Pince_Fin(p.group(), pince);
         },
         false},
        {"a contour dart in no pair",
         [](SymmetricPiece& p) { p.mirror->Retirer_Completement_Du_Miroir(miroIdOf(p.darts[0])); }, false},
        {"a pleat in no pair",
         [](SymmetricPiece& p) { p.mirror->Retirer_Completement_Du_Miroir(miroIdOf(p.pleats[1])); }, false},
        {"an identifier paired twice",
         [](SymmetricPiece& p) { p.mirror->Paires.Ajouter_Fin(t_Paire_Miroir(miroIdOf(p.at(5, 5)), mid(987654321))); },
         false},
        {"paired points of different types", [](SymmetricPiece& p) { p.at(5, 5)->Type_Vecteur = 2; }, false},
        {"a grading that is not mirrored",
         [](SymmetricPiece& p) { p.at(-5, 5)->Gradation.Evolutions[0] = t_Point2D(1, 2); }, false},
        {"the orientation flag against the contour",
         [](SymmetricPiece& p) {
             // The flag was derived from the outline when the piece was built, so negating it
             // contradicts the contour whichever way the ring runs.
             p.mirror->Infos_Miroir->Debut_Fin_Inverses = !p.mirror->Infos_Miroir->Debut_Fin_Inverses;
         },
         false},
        {"a value on a contour that crosses itself",
         [](SymmetricPiece& p) {
             *p.at(8, 10) = t_Point2D(8, -2);
             // With (8, 10) moved to (8, -2), the edge on to (6, 10) cuts the bottom edge near
             // (7.67, 0). The value is what makes this crossing matter: the next row has the same
             // contour, leaves the value as built, and passes.
             p.mirror->Infos_Miroir->Valeur = 2.5;
         },
         false},
        {"no value on a contour that crosses itself: the flag alone",
         [](SymmetricPiece& p) { *p.at(8, 10) = t_Point2D(8, -2); }, true},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        // A new piece for each row, since the changes are never undone and would otherwise add up.
        SymmetricPiece piece;
        row.change(piece);
        EXPECT_EQ(t_Validateur_Miroir::Valider_Coherence_Du_Miroir(piece.group()), row.valid);
    }
}

TEST(MirrorCoherence, ACurveOfTheOutlineAcrossTheAxis)
{
    SymmetricPiece piece;
    // Hung on the outline without entering its ring.
    Courbe_Objet* courbe = new Courbe_Objet(piece.at(4, 0), t_Point2D(0, -3), piece.at(-4, 0));
    // The ends (4, 0) and (-4, 0) are each other's reflections and already paired, so the curve is
    // refused for its path across x = 0, not for its ends.
    Calcule_Courbe(courbe);
    G_Ajouter_Une_Courbe_Fin(piece.outline, courbe);
    EXPECT_FALSE(t_Validateur_Miroir::Valider_Coherence_Du_Miroir(piece.group()));
    // On one side only, it passes.
    *courbe->Vecteur_Ctl = t_Point2D(6, -3);
    // Slot 9 holds the curve's end. Replacing (-4, 0) by (8, 0) puts start, control and end at x =
    // 4, 6 and 8, all right of the axis.
    courbe->Vecteurs[9] = piece.at(8, 0);
    // Needed after moving the control and the end, so that the curve's shape follows them before
    // the walk looks at it again.
    Calcule_Courbe(courbe);
    EXPECT_TRUE(t_Validateur_Miroir::Valider_Coherence_Du_Miroir(piece.group()));
    // Off the outline before it is destroyed, or the outline would be left holding a dead pointer
    // when the piece is torn down.
    G_Retirer_Une_Courbe(piece.outline, courbe);
    Vider_Et_Detruire_Courbe(courbe);
}

TEST(MirrorCoherence, WhatIsNoRuleOfTheWalk)
{
    // A group without a mirror is coherent: there is nothing to check, and that is no error.
    std::unique_ptr<Groupe_Objet> sans(Nouveau_Groupe(true));
    EXPECT_TRUE(t_Validateur_Miroir::Valider_Coherence_Du_Miroir(sans.get()));
    expectThrow<AssertionError>([] { t_Validateur_Miroir::Valider_Coherence_Du_Miroir(nullptr); }, k_InvalidValidation);

    SymmetricPiece piece;
    t_Miroir& m = *piece.mirror;
    // Both axis vectors missing is misuse and asserts, unlike the table's row with one missing,
    // where the walk returns false.
    m.Axe_Debut = nullptr;
    m.Axe_Fin = nullptr;
    expectThrow<AssertionError>([&] { t_Validateur_Miroir::Valider_Coherence_Du_Miroir(piece.group()); },
                                k_InvalidValidation);
    // The axis is put back so that the broken rings below are the only thing wrong with the piece.
    m.Axe_Debut = piece.A;
    m.Axe_Fin = piece.B;

    // A ring that does not close, or closes on itself past its first vector, ends
    // the walk instead of holding it.
    t_Point_KIV* v = piece.at(-4, 0);
    // Kept to mend the ring afterwards; the successor of (-4, 0) is the cap point (-3, -1).
    t_Point_KIV* suivant = v->Vecteur_Suivant;
    // Null leaves the ring open. (-8, 0) is the predecessor of (-4, 0), so the walk would go round
    // those two for good and never come back to A. The cast gives both elements of the list the
    // same type.
    for (t_Point_KIV* casse : {static_cast<t_Point_KIV*>(nullptr), piece.at(-8, 0)}) {
        v->Vecteur_Suivant = casse;
        expectThrow<FatalError>([&] { t_Validateur_Miroir::Valider_Coherence_Du_Miroir(piece.group()); },
                                "Unexpected error.");
    }
    v->Vecteur_Suivant = suivant;
    // Passing again shows that the walks which threw left the piece as it was.
    EXPECT_TRUE(t_Validateur_Miroir::Valider_Coherence_Du_Miroir(piece.group()));
}

TEST(MirrorIdentifiers, AnIdentifierMayBePairedOnce)
{
    struct Row
    {
        char const* name;
        MirrorTest::Pairs pairs;
        bool valid;
    };
    // Uniqueness runs over both members together: in {3, 4}, {4, 5} the identifier 4 closes one
    // pair and opens the next, which is refused. A negated identifier is not a repeat, so {3, -3}
    // passes.
    for (Row const& r :
         {Row{"second member, then first", {{3, 4}, {4, 5}}, false}, Row{"first member twice", {{3, 4}, {3, 6}}, false},
          Row{"second member twice", {{5, 4}, {3, 4}}, false}, Row{"one pair listed twice", {{3, 4}, {3, 4}}, false},
          Row{"an object on the axis and another pair", {{3, -3}, {4, 5}}, true},
          Row{"distinct pairs", {{3, 4}, {5, 6}, {7, -7}}, true}}) {
        SCOPED_TRACE(r.name);
        SymmetricPiece piece;
        // Drops the piece's own pairs so that the row's list alone is judged.
        piece.mirror->Paires.Vider();
        addPairs(*piece.mirror, r.pairs);
        if (r.valid)
            EXPECT_NO_THROW(t_Validateur_Miroir::Valider_IDs_Liason_Miroir(piece.group()));
        else
            EXPECT_THROW(t_Validateur_Miroir::Valider_IDs_Liason_Miroir(piece.group()), t_Validateur_Miroir::Exception);
    }

    SymmetricPiece piece;
    // An identifier paired with itself, {3, 3}, is refused, whereas {3, -3} in the table is the
    // accepted form for an object on the axis.
    t_Paire_Miroir meme;
    meme.ID_Cote_Un = mid(3);
    meme.ID_Cote_Deux = mid(3);
    piece.mirror->Paires.Ajouter_Fin(meme);
    EXPECT_THROW(t_Validateur_Miroir::Valider_IDs_Liason_Miroir(piece.group()), t_Validateur_Miroir::Exception);

    std::unique_ptr<Groupe_Objet> sans(Nouveau_Groupe(true));
    // Without a mirror there are no pairs, so neither check has anything to refuse.
    EXPECT_NO_THROW(t_Validateur_Miroir::Valider_IDs_Liason_Miroir(sans.get()));
    EXPECT_NO_THROW(t_Validateur_Miroir::Valider_Type_Et_Gradation_Vecteurs_Miroir(sans.get()));
    expectThrow<AssertionError>([] { t_Validateur_Miroir::Valider_IDs_Liason_Miroir(nullptr); }, k_InvalidValidation);
    expectThrow<AssertionError>([] { t_Validateur_Miroir::Valider_Type_Et_Gradation_Vecteurs_Miroir(nullptr); },
                                k_InvalidValidation);
    // A mirror naming another group is misuse for these two checks, while the coherence walk
    // answers false to it.
    piece.mirror->Groupe = sans.get();
    expectThrow<AssertionError>([&] { t_Validateur_Miroir::Valider_IDs_Liason_Miroir(piece.group()); },
                                k_InvalidValidation);
    expectThrow<AssertionError>([&] { t_Validateur_Miroir::Valider_Type_Et_Gradation_Vecteurs_Miroir(piece.group()); },
                                k_InvalidValidation);
}

TEST(MirrorGradings, PairedPointsMoveAsMirrorImages)
{
    // Across the vertical axis A-B: a point's offset reflected must be its pair's.
    struct Row
    {
        char const* name;
        std::function<void(t_Point_KIV&, t_Point_KIV&)> grade;
        // Chooses the first point: axis vector A when true, the free point (-5, 5) otherwise. The
        // second is (5, 5) in both cases.
        bool axeA;
        bool valid;
    };
    // A row with one regular offset set leaves the partner's other offsets as built, so the
    // comparison turns on the index it names.
    Row const rows[] = {
        {"mirrored regular offsets",
         [](t_Point_KIV& a, t_Point_KIV& b) {
             a.Gradation.Evolutions[2] = t_Point2D(1, 2);
             b.Gradation.Evolutions[2] = t_Point2D(-1, 2);
         },
         false, true},
        {"within 0.02",
         [](t_Point_KIV& a, t_Point_KIV& b) {
             // Each coordinate is 0.019 away from the exact image (-1, 2). The distance is about
             // 0.027 and the row still passes, so the 0.02 bounds each coordinate, not the
             // distance.
             a.Gradation.Evolutions[2] = t_Point2D(1, 2);
             b.Gradation.Evolutions[2] = t_Point2D(-1.019, 2.019);
         },
         false, true},
        {"the same offset on both sides",
         [](t_Point_KIV& a, t_Point_KIV& b) {
             // The image of (1, 2) is (-1, 2), so an equal offset is 2 off in x.
             a.Gradation.Evolutions[4] = t_Point2D(1, 2);
             b.Gradation.Evolutions[4] = t_Point2D(1, 2);
         },
         false, false},
        {"a zero offset is never compared",
         [](t_Point_KIV&, t_Point_KIV& b) { b.Gradation.Evolutions[0] = t_Point2D(5, 5); }, false, true},
        {"different vector types", [](t_Point_KIV& a, t_Point_KIV&) { a.Type_Vecteur = 2; }, false, false},
        {"an axis vector leaving the axis",
         [](t_Point_KIV& a, t_Point_KIV& b) {
             // The two offsets are exact images of each other; the row fails because A would move
             // to x = 0.5, off the axis.
             a.Gradation.Evolutions[1] = t_Point2D(0.5, 1);
             b.Gradation.Evolutions[1] = t_Point2D(-0.5, 1);
         },
         true, false},
        {"an axis vector along the axis",
         [](t_Point_KIV& a, t_Point_KIV& b) {
             // (0, 1) is its own image and keeps A on the axis.
             a.Gradation.Evolutions[1] = t_Point2D(0, 1);
             b.Gradation.Evolutions[1] = t_Point2D(0, 1);
         },
         true, true},
        {"irregular offsets mirrored size by size, a zero one never compared",
         [](t_Point_KIV& a, t_Point_KIV& b) {
             // Sizes one and three mirror exactly; in size two the zero offset of the first point
             // excuses the (5, 5) of the other.
             makeIrregular(a, {{1, 0}, {0, 0}, {2, 3}});
             makeIrregular(b, {{-1, 0}, {5, 5}, {-2, 3}});
         },
         false, true},
        {"irregular offsets not mirrored in one size",
         [](t_Point_KIV& a, t_Point_KIV& b) {
             // Size one mirrors, but size two would need (-2, 3), and one bad size is enough to
             // refuse the pair.
             makeIrregular(a, {{1, 0}, {2, 3}});
             makeIrregular(b, {{-1, 0}, {2, 3}});
         },
         false, false},
        {"five sizes against four",
         [](t_Point_KIV& a, t_Point_KIV& b) {
             // With zero offsets throughout there is nothing to compare, so the differing number
             // of sizes alone is refused.
             makeIrregular(a, {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}});
             makeIrregular(b, {{0, 0}, {0, 0}, {0, 0}, {0, 0}});
         },
         false, false},
        {"irregular against regular",
         [](t_Point_KIV& a, t_Point_KIV&) {
             // The irregular offset is zero, so the difference in kind of grading decides; the
             // next row shows the same with the sides exchanged.
             makeIrregular(a, {{0, 0}});
         },
         false, false},
        {"regular against irregular",
         [](t_Point_KIV&, t_Point_KIV& b) {
             makeIrregular(b, {{0, 0}});
         },
         false, false},
    };
    for (Row const& r : rows) {
        SCOPED_TRACE(r.name);
        SymmetricPiece piece;
        t_Miroir& m = *piece.mirror;
        // Clears the piece's pairs, A's pair with its own negation included, so that the row's two
        // points form the single pair checked.
        m.Paires.Vider();
        t_Point_KIV* a = r.axeA ? piece.A : piece.at(-5, 5);
        t_Point_KIV* b = piece.at(5, 5);
        piece.pair(a, b);
        r.grade(*a, *b);
        if (r.valid)
            EXPECT_NO_THROW(t_Validateur_Miroir::Valider_Type_Et_Gradation_Vecteurs_Miroir(piece.group()));
        else
            EXPECT_THROW(t_Validateur_Miroir::Valider_Type_Et_Gradation_Vecteurs_Miroir(piece.group()),
                         t_Validateur_Miroir::Exception);
    }

    // Pairs that name no point, or a point on the axis with its negation, are passed over.
    SymmetricPiece piece;
    // (3, 0) points straight off the axis and would be refused if A were paired with another
    // point, as the table shows.
    piece.A->Gradation.Evolutions[0] = t_Point2D(3, 0);
    EXPECT_NO_THROW(t_Validateur_Miroir::Valider_Type_Et_Gradation_Vecteurs_Miroir(piece.group()));

    // The axis is needed: one vector missing fails, both missing is a misuse.
    piece.mirror->Axe_Fin = nullptr;
    EXPECT_THROW(t_Validateur_Miroir::Valider_Type_Et_Gradation_Vecteurs_Miroir(piece.group()),
                 t_Validateur_Miroir::Exception);
    piece.mirror->Axe_Debut = nullptr;
    expectThrow<AssertionError>([&] { t_Validateur_Miroir::Valider_Type_Et_Gradation_Vecteurs_Miroir(piece.group()); },
                                k_InvalidValidation);
    // Gives the mirror its axis back before the piece is torn down.
    piece.mirror->Axe_Debut = piece.A;
    piece.mirror->Axe_Fin = piece.B;
}

TEST(MirrorChildren, TheGroupsObjectsLessWhatNeedsNoReflectionOfItsOwn)
{
    SymmetricPiece piece;
    Groupe_Objet* g = piece.group();
    // The fixture adds no text of its own; this one comes with the group the library built.
    t_Objet_KIV* const texte = g->Textes.first()->center();
    auto const enVecteur = [](t_NIntListe<t_Objet_KIV*> const& liste) {
        std::vector<t_Objet_KIV*> objets;
        for (t_Elem<t_Objet_KIV*>* e = liste.Get_Premier_Elem(); e != nullptr; e = e->Suivant)
            objets.push_back(e->Valeur);
        return objets;
    };
    t_NIntListe<t_Objet_KIV*> tous;
    // The reference list, against which the reflected children are checked object by object.
    g->Ajouter_Sous_Objets_Avec_Ou_Sans_Template(&tous, e_Sans_Template);
    std::vector<t_Objet_KIV*> const complet = enVecteur(tous);
    std::vector<t_Objet_KIV*> const enfants = enVecteur(Avoir_Enfants_Reflexibles_De(*g));

    auto const contient = [](std::vector<t_Objet_KIV*> const& v, t_Objet_KIV const* o) {
        return std::find(v.begin(), v.end(), o) != v.end();
    };
    for (t_Objet_KIV const* retire :
         {static_cast<t_Objet_KIV const*>(piece.mirror), static_cast<t_Objet_KIV const*>(piece.outline),
          static_cast<t_Objet_KIV const*>(texte)})
        EXPECT_FALSE(contient(enfants, retire));
    // A cap's inner vectors follow their dart or pleat.
    auto const vecteurDeCapucin = [&](t_Objet_KIV* o) {
        // The list mixes all kinds of objects, and one that is not a point cannot belong to a cap.
        t_Point_KIV* point = dynamic_cast<t_Point_KIV*>(o);
        if (point == nullptr)
            return false;
        t_Pince_Contour* pince = nullptr;
        t_Pli* pli = nullptr;
        short cote = 0;
        // The && matters: pince, pli and cote are filled by the query on its left and read only
        // once it has answered true. The cap points themselves, slot 13 of a dart and slot 6 of
        // each pleat side, such as (3, -1) and (5, 11), are not dropped.
        return (PIC_Gab_Est_Vecteur_Du_Capucin(piece.outline, point, &pince) && point != PIC_Get_Vecteur(pince, 13))
            || (PLI_Gab_Est_Vecteur_Du_Capucin(piece.outline, point, &pli, &cote)
                && point != PLI_Get_Vecteur(pli, cote, 6));
    };
    // Checks both directions: what should be left out is absent, and every other object of the
    // group is still there.
    for (t_Objet_KIV* o : complet) {
        bool const retire = o == piece.mirror || o == piece.outline || o == texte || vecteurDeCapucin(o);
        EXPECT_EQ(contient(enfants, o), !retire);
    }
    // The axis vectors stay among the children although each is its own reflection, and so does
    // the centre of the grain line.
    EXPECT_TRUE(contient(enfants, piece.A));
    EXPECT_TRUE(contient(enfants, piece.B));
    EXPECT_TRUE(contient(enfants, Get_Centre_Droit_Fil(g)));
    // Guards the loop above, which would pass on an empty reference list.
    EXPECT_LT(enfants.size(), complet.size());
}
