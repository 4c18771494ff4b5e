// The mirror object: construction, copies, equality, the queries on identifiers and
// on the axis, and the editing of its pairs.

#include "Laybook/pattern/mirrors/Miroir.h"
#include "tests/Laybook/LaybookTestSupport.h"
#include "tests/Laybook/PatternFixtures.h"
#include "tests/Laybook/pattern/mirrors/MirrorTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

using KivTest::expectThrow;
using LaybookTest::PatternFixture;
using MirrorTest::addPairs;
using MirrorTest::idOf;
using MirrorTest::mid;
using MirrorTest::onAxisOf;
using MirrorTest::Pairs;
using MirrorTest::pairsOf;

namespace {

// A piece whose axis runs up the y axis, from the first to the last contour vector
// of a square outline; the mirror is not hung on the group.
struct MirrorPiece
{
    // The axis goes from contour[0] at (0, 0) to contour[3] at (0, 10). The mirror is made in the
    // body because its vectors exist only once the outline has been added to the fixture.
    explicit MirrorPiece(e_Cote_Miroir cote = e_Cote_Miroir_Un)
    {
        contour = PatternFixture::ring(fixture.outline({{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
        infos.Copier_Infos(e_Miroir_Avec_Valeur, 0.5, true, false, false);
        miroir.reset(new t_Miroir(infos, contour[0], contour[3], fixture.group(), cote));
    }

    PatternFixture fixture;
    std::vector<t_Point_KIV*> contour;
    t_Info_Miroir infos;
    // Declared last and so destroyed first, while the fixture that its axis and group pointers
    // lead into is still alive.
    std::unique_ptr<t_Miroir> miroir;
};

// In these tests this text comes with AssertionError and the next one with FatalError; expectThrow
// is given both the type and the text.
char const* const k_InvalidMirror = "Invalid Operation";
char const* const k_Unexpected = "Unexpected error.";

} // namespace

TEST(Mirror, ConstructionRefusesWhatCannotBeAMirror)
{
    MirrorPiece piece;
    t_Miroir& m = *piece.miroir;
    EXPECT_EQ(m.Axe_Debut, piece.contour[0]);
    EXPECT_EQ(m.Axe_Fin, piece.contour[3]);
    EXPECT_EQ(m.Groupe, piece.fixture.group());
    EXPECT_TRUE(m.Infos() == piece.infos);
    // The mirror holds its own copy of the information, so later changes to the caller's object do
    // not reach it.
    EXPECT_NE(m.Infos_Miroir, &piece.infos);

    t_Point_KIV* a = piece.contour[0];
    t_Point_KIV* b = piece.contour[1];
    Groupe_Objet* g = piece.fixture.group();
    // Builds a temporary that is destroyed at once; only the refusal matters. Each call below
    // spoils a single argument of an otherwise valid set.
    auto construire = [&](t_Info_Miroir const& i, t_Point_KIV* d, t_Point_KIV* f, Groupe_Objet* gr) {
        t_Miroir(i, d, f, gr, e_Cote_Miroir_Un);
    };
    expectThrow<KivSystem::FatalError>([&] { construire(piece.infos, a, b, nullptr); }, k_Unexpected);
    expectThrow<KivSystem::FatalError>([&] { construire(piece.infos, nullptr, b, g); }, k_Unexpected);
    expectThrow<KivSystem::FatalError>([&] { construire(piece.infos, a, nullptr, g); }, k_Unexpected);
    // Twice the same vector defines no line.
    expectThrow<KivSystem::FatalError>([&] { construire(piece.infos, a, a, g); }, k_Unexpected);
    // Here the axis and the group are valid, and Type_Seul alone causes the refusal.
    t_Info_Miroir seul;
    seul.Type_Seul = true;
    // The information copied before the refusal is freed (the sanitizer build sees a leak).
    expectThrow<KivSystem::FatalError>([&] { construire(seul, a, b, g); }, k_Unexpected);
}

TEST(Mirror, AxisAccess)
{
    MirrorPiece piece;
    t_Miroir& m = *piece.miroir;
    t_Point_KIV* d = nullptr;
    t_Point_KIV* f = nullptr;
    m.Axe_De_Symetrie(&d, &f);
    EXPECT_EQ(d, piece.contour[0]);
    EXPECT_EQ(f, piece.contour[3]);
    // Both output pointers are required, even from a caller that wants one end only.
    expectThrow<KivSystem::AssertionError>([&] { m.Axe_De_Symetrie(&d, nullptr); }, k_InvalidMirror);

    m.Set_Axe_De_Symetrie(piece.contour[1], piece.contour[2]);
    EXPECT_EQ(m.Axe_Debut, piece.contour[1]);
    EXPECT_EQ(m.Axe_Fin, piece.contour[2]);
    expectThrow<KivSystem::AssertionError>([&] { m.Set_Axe_De_Symetrie(piece.contour[1], piece.contour[1]); },
                                           k_InvalidMirror);
    expectThrow<KivSystem::AssertionError>([&] { m.Set_Axe_De_Symetrie(nullptr, piece.contour[1]); }, k_InvalidMirror);

    t_Miroir vide;
    // The getter refuses only when both ends are missing. Once Axe_Fin is set it answers, and
    // hands back null for the start.
    expectThrow<KivSystem::AssertionError>([&] { vide.Axe_De_Symetrie(&d, &f); }, k_InvalidMirror);
    vide.Axe_Fin = piece.contour[2];
    vide.Axe_De_Symetrie(&d, &f);
    // d still held contour[0] from the first call, so null shows that the getter wrote to it.
    EXPECT_EQ(d, nullptr);
    EXPECT_EQ(f, piece.contour[2]);
}

TEST(Mirror, ChangingGroupNeedsTheGroupToHoldIt)
{
    PatternFixture autre;
    MirrorPiece piece;
    // The unique_ptr lets go because the mirror is about to be hung on the other group.
    t_Miroir* m = piece.miroir.release();
    autre.group()->Set_Miroir(m);
    // The target must already hold the mirror. The piece's group does not, so the call is refused
    // although m->Groupe names that very group; hanging the mirror on the other group did not
    // update the field.
    expectThrow<KivSystem::FatalError>([&] { m->Changer_Groupe(piece.fixture.group()); }, k_Unexpected);
    EXPECT_EQ(m->Groupe, piece.fixture.group());
    expectThrow<KivSystem::AssertionError>([&] { m->Changer_Groupe(nullptr); }, k_InvalidMirror);
    m->Changer_Groupe(autre.group());
    EXPECT_EQ(m->Groupe, autre.group());
}

TEST(Mirror, QueriesOnIdentifiers)
{
    MirrorPiece piece;
    t_Miroir& m = *piece.miroir;
    // The fixture chose these identifiers, so they are read back rather than assumed.
    const qint32 debut = MirrorTest::valueOf(piece.contour[0]->Get_Num_ID());
    const qint32 fin = MirrorTest::valueOf(piece.contour[3]->Get_Num_ID());
    addPairs(m, {{7, 12}, {20, -20}, {debut, 30}});

    // 12 is the second member of the first pair: the search looks at both sides and returns the
    // pair stored in the list, not a copy.
    EXPECT_EQ(m.Chercher_Elem_Ayant_ID(mid(12)), &m.Paires.Get_Premier_Elem()->Valeur);
    EXPECT_EQ(m.Chercher_Elem_Ayant_ID(mid(99)), nullptr);
    EXPECT_EQ(m.Chercher_Elem_Ayant_ID(t_Miro_ID()), nullptr);

    struct Row
    {
        qint32 id;
        e_Cote_Miroir cote;
        qint32 reflet;
        bool sur_axe;
    };
    // The side is the member's place in its pair. On the axis are both halves of 20/-20 and an
    // axis end that is the first member of its pair; 30, the reflection of such an end, is not. A
    // reflet of 0 means that there is no reflection.
    const Row rows[] = {
        {7, e_Cote_Miroir_Un, 12, false},     {12, e_Cote_Miroir_Deux, 7, false},
        {20, e_Cote_Miroir_Un, -20, true},    {-20, e_Cote_Miroir_Deux, 20, true},
        {debut, e_Cote_Miroir_Un, 30, true},  {30, e_Cote_Miroir_Deux, debut, false},
        {fin, e_Cote_Miroir_Aucun, 0, false}, // an axis end in no pair
        {99, e_Cote_Miroir_Aucun, 0, false},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.id);
        EXPECT_EQ(m.Avoir_Cote_De(mid(row.id)), row.cote);
        EXPECT_EQ(m.Avoir_Miroir_De(mid(row.id)), mid(row.reflet));
        EXPECT_EQ(m.Est_Sur_LAxe(mid(row.id)), row.sur_axe);
    }
    EXPECT_EQ(m.Avoir_Cote_De(*piece.contour[0]), e_Cote_Miroir_Un);
    EXPECT_EQ(m.Avoir_Cote_De(t_Miro_ID()), e_Cote_Miroir_Aucun);
    EXPECT_EQ(m.Avoir_Miroir_De(t_Miro_ID()), t_Miro_ID());

    EXPECT_TRUE(m.Est_Extremite_Axe(mid(debut)));
    EXPECT_TRUE(m.Est_Extremite_Axe(mid(fin)));
    EXPECT_FALSE(m.Est_Extremite_Axe(mid(7)));
    // Unlike the side and reflection queries, which accept a null identifier, this one throws on
    // it.
    expectThrow<KivSystem::FatalError>([&] { m.Est_Extremite_Axe(t_Miro_ID()); }, k_Unexpected);
    // Both ends are needed for an answer: with one missing, even the vector still set as the start
    // is no longer reported as an end.
    m.Axe_Fin = nullptr;
    EXPECT_FALSE(m.Est_Extremite_Axe(mid(debut)));
}

TEST(Mirror, GeometricallyOnTheAxisLine)
{
    MirrorPiece piece; // the axis runs from (0, 0) to (0, 10)
    t_Miroir& m = *piece.miroir;
    struct Row
    {
        double x, y;
        bool sur_axe;
    };
    // The axis is the line x = 0, so the distance is simply the absolute value of x, and it must
    // be less than 0.02.
    const Row rows[] = {
        {0.0, 5.0, true},   {0.019, 5.0, true},   {-0.019, 5.0, true}, {0.02, 5.0, false}, // strictly below
        {0.01, 80.0, true}, {0.01, -500.0, true}, {1.0, 5.0, false},                       // the line, not the segment
    };
    for (Row const& row : rows)
        EXPECT_EQ(m.Est_Geometriquement_Sur_LAxe(t_Point2D(row.x, row.y)), row.sur_axe) << row.x << ", " << row.y;
    t_Miroir sans_axe;
    expectThrow<KivSystem::AssertionError>([&] { sans_axe.Est_Geometriquement_Sur_LAxe(t_Point2D(0, 0)); },
                                           k_InvalidMirror);
}

TEST(Mirror, CreatingPairs)
{
    // Neither a group nor an axis is needed to create pairs directly.
    t_Miroir m;
    EXPECT_TRUE(m.Creer_Paire_Miroir(mid(1), mid(5)));
    EXPECT_TRUE(m.Creer_Paire_Miroir(mid(7), mid(-7)));
    // One member already in use is enough to refuse: 5 belongs to 1/5, although 4 is free.
    EXPECT_FALSE(m.Creer_Paire_Miroir(mid(4), mid(5)));
    EXPECT_FALSE(m.Creer_Paire_Miroir(mid(1), mid(9)));
    // The same pair turned round is a duplicate as well, since both members are looked for on both
    // sides.
    EXPECT_FALSE(m.Creer_Paire_Miroir(mid(-7), mid(7)));
    expectThrow<KivSystem::FatalError>([&] { m.Creer_Paire_Miroir(t_Miro_ID(), mid(9)); }, k_Unexpected);
    expectThrow<KivSystem::FatalError>([&] { m.Creer_Paire_Miroir(mid(9), t_Miro_ID()); }, k_Unexpected);
    // -8 could only be paired with 8. This is an exception and not false, unlike a member that is
    // already taken.
    expectThrow<KivSystem::FatalError>([&] { m.Creer_Paire_Miroir(mid(-8), mid(9)); },
                                       "Development of ID must be inverse.");
    EXPECT_EQ(pairsOf(m), (Pairs{{1, 5}, {7, -7}}));
}

TEST(Mirror, ReplacingAnIdentifier)
{
    t_Miroir m;
    addPairs(m, {{1, 5}, {7, -7}});
    // 7 is listed twice on purpose, to show how far a replacement goes in this list.
    m.IDs_Sur_Axe.Ajouter_Fin(mid(3));
    m.IDs_Sur_Axe.Ajouter_Fin(mid(7));
    m.IDs_Sur_Axe.Ajouter_Fin(mid(7));

    // In 7/-7 both members change together and give 9/-9, which keeps them opposite. The same call
    // also renames in the axis list, turning 3, 7, 7 into 3, 9, 7.
    m.Remplacer(mid(7), mid(9));
    m.Remplacer(mid(5), mid(6));
    EXPECT_EQ(pairsOf(m), (Pairs{{1, 6}, {9, -9}}));
    EXPECT_EQ(onAxisOf(m), (std::vector<qint32>{3, 9, 7})) << "the first occurrence only";

    expectThrow<KivSystem::FatalError>([&] { m.Remplacer(t_Miro_ID(), mid(2)); }, "Replacement ID Merge fail.");
    expectThrow<KivSystem::FatalError>([&] { m.Remplacer(mid(1), t_Miro_ID()); }, "Replacement ID Merge fail.");
    // 3 is in the axis list but in no pair, and a replacement needs a pair to work on.
    expectThrow<KivSystem::AssertionError>([&] { m.Remplacer(mid(3), mid(2)); }, k_InvalidMirror);
    // 9 is already paired, so giving it to 1 would put one identifier in two pairs.
    expectThrow<KivSystem::AssertionError>([&] { m.Remplacer(mid(1), mid(9)); }, k_InvalidMirror);
    // 1 is paired with 6, so a negative identifier in its place would not face its opposite.
    expectThrow<KivSystem::FatalError>([&] { m.Remplacer(mid(1), mid(-4)); }, "Replacement ID Merge fail.");
    // The refusals come before any change: both lists are as they were.
    EXPECT_EQ(pairsOf(m), (Pairs{{1, 6}, {9, -9}}));
    EXPECT_EQ(onAxisOf(m), (std::vector<qint32>{3, 9, 7}));
}

TEST(Mirror, PairingAnObjectWithItsReflection)
{
    MirrorPiece piece;
    const qint32 debut = MirrorTest::valueOf(piece.contour[0]->Get_Num_ID());
    // At x = 0.01 the point is within the 0.02 tolerance of the axis, while the next one, at x =
    // 3, is well off it.
    t_Point_KIV* sur_axe = piece.fixture.freePoint(0.01, 4);
    t_Point_KIV* ailleurs = piece.fixture.freePoint(3, 4);
    const qint32 sur = MirrorTest::valueOf(sur_axe->Get_Num_ID());
    const qint32 hors = MirrorTest::valueOf(ailleurs->Get_Num_ID());

    struct Row
    {
        e_Cote_Miroir cote;
        qint32 objet, reflet;
        Pairs attendu;
    };
    // With side one kept, the object comes first. With side two kept, it comes second, so 40 and
    // 41 give 41/40. If either of them is on the axis the object comes first again: with side two,
    // 40 and sur give 40/sur.
    const Row rows[] = {
        {e_Cote_Miroir_Un, 40, 41, {{40, 41}}},       {e_Cote_Miroir_Deux, 40, 41, {{41, 40}}},
        {e_Cote_Miroir_Deux, hors, 41, {{41, hors}}}, {e_Cote_Miroir_Deux, debut, 41, {{debut, 41}}}, // an axis end
        {e_Cote_Miroir_Deux, sur, 41, {{sur, 41}}}, // a free point on the axis
        {e_Cote_Miroir_Deux, 40, sur, {{40, sur}}}, // found by the reflection
        {e_Cote_Miroir_Deux, 40, hors, {{hors, 40}}},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(std::to_string(row.objet) + " " + std::to_string(row.reflet));
        // Emptied for each row, or 40 would be found already paired and renamed instead of being
        // paired afresh.
        piece.miroir->Paires.Vider();
        piece.miroir->Cote_Conserve = row.cote;
        piece.miroir->Remplacer_Ou_Creer(mid(row.objet), mid(row.reflet));
        EXPECT_EQ(pairsOf(*piece.miroir), row.attendu);
    }

    t_Miroir& m = *piece.miroir;
    m.Paires.Vider();
    m.Cote_Conserve = e_Cote_Miroir_Deux;
    m.Remplacer_Ou_Creer(mid(40), mid(41));
    EXPECT_EQ(m.Avoir_Cote_De(mid(41)), e_Cote_Miroir_Un);
    // The pair is 41/40. The object 40 gives up its place to 42, and its partner 41 stays where it
    // was.
    m.Remplacer_Ou_Creer(mid(40), mid(42)); // already paired: renamed
    EXPECT_EQ(pairsOf(m), (Pairs{{41, 42}}));
    // 50 is in no pair, so a new one would be needed, but 41 is already taken.
    expectThrow<KivSystem::AssertionError>([&] { m.Remplacer_Ou_Creer(mid(50), mid(41)); }, k_InvalidMirror);
    expectThrow<KivSystem::AssertionError>([&] { m.Remplacer_Ou_Creer(t_Miro_ID(), mid(51)); }, k_InvalidMirror);
    expectThrow<KivSystem::AssertionError>([&] { m.Remplacer_Ou_Creer(mid(50), t_Miro_ID()); }, k_InvalidMirror);
    // Two good identifiers are not enough: a mirror without a group refuses the call.
    t_Miroir sans_groupe;
    expectThrow<KivSystem::AssertionError>([&] { sans_groupe.Remplacer_Ou_Creer(mid(50), mid(51)); }, k_InvalidMirror);
    EXPECT_EQ(pairsOf(m), (Pairs{{41, 42}}));
}

TEST(Mirror, MergingAndRemoving)
{
    t_Miroir m;
    addPairs(m, {{7, 12}, {3, 4}});
    m.IDs_Sur_Axe.Ajouter_Fin(mid(3));
    // The partner of 12 becomes its opposite: 7/12 turns into -12/12 and 12 keeps its side. An
    // identifier in no pair, like 99 below, changes nothing.
    m.Fusionner_Le_Reflet_De(mid(12));
    m.Fusionner_Le_Reflet_De(mid(99));
    EXPECT_EQ(pairsOf(m), (Pairs{{-12, 12}, {3, 4}}));
    EXPECT_EQ(m.Avoir_Cote_De(mid(12)), e_Cote_Miroir_Deux);
    // -12 is in a pair, but the call does not accept a negative identifier.
    expectThrow<KivSystem::AssertionError>([&] { m.Fusionner_Le_Reflet_De(mid(-12)); }, k_InvalidMirror);
    expectThrow<KivSystem::AssertionError>([&] { m.Fusionner_Le_Reflet_De(t_Miro_ID()); }, k_InvalidMirror);

    // Naming either member removes the whole pair. The axis list is not touched, so 3 stays there
    // after 3/4 is gone.
    m.Retirer_Completement_Du_Miroir(mid(4));
    m.Retirer_Completement_Du_Miroir(mid(99));
    EXPECT_EQ(pairsOf(m), (Pairs{{-12, 12}}));
    EXPECT_EQ(onAxisOf(m), (std::vector<qint32>{3}));
    // Here a negative identifier is accepted and finds its pair.
    m.Retirer_Completement_Du_Miroir(mid(-12));
    EXPECT_TRUE(pairsOf(m).empty());
    expectThrow<KivSystem::AssertionError>([&] { m.Retirer_Completement_Du_Miroir(t_Miro_ID()); }, k_InvalidMirror);
}

TEST(Mirror, PlainCopyAndAssignment)
{
    MirrorPiece piece(e_Cote_Miroir_Deux);
    t_Miroir& m = *piece.miroir;
    addPairs(m, {{7, 12}, {3, -3}});
    m.IDs_Sur_Axe.Ajouter_Fin(mid(3));

    // The copy gets a new identifier and its own information, but shares the axis vectors and the
    // group with the source.
    t_Miroir copie(m);
    EXPECT_NE(copie.Get_Num_ID(), m.Get_Num_ID());
    EXPECT_NE(copie.Infos_Miroir, m.Infos_Miroir);
    EXPECT_EQ(copie.Axe_Debut, m.Axe_Debut);
    EXPECT_EQ(copie.Groupe, m.Groupe);
    EXPECT_EQ(copie.Cote_Conserve, e_Cote_Miroir_Deux);
    EXPECT_EQ(pairsOf(copie), pairsOf(m));
    EXPECT_EQ(onAxisOf(copie), onAxisOf(m));
    EXPECT_TRUE(copie == m);

    t_Miroir cible;
    const CDbID id = cible.Get_Num_ID();
    // A pair of its own for the target, which the assignment must replace and not add to.
    addPairs(cible, {{50, 51}});
    cible = m;
    // Assignment keeps the target's identifier; everything else compared here comes from the
    // source.
    EXPECT_EQ(cible.Get_Num_ID(), id);
    EXPECT_EQ(pairsOf(cible), pairsOf(m));
    EXPECT_EQ(onAxisOf(cible), (std::vector<qint32>{3}));
    EXPECT_EQ(cible.Axe_Fin, m.Axe_Fin);
    EXPECT_EQ(cible.Cote_Conserve, e_Cote_Miroir_Deux);
    EXPECT_NE(cible.Infos_Miroir, m.Infos_Miroir);
    // Assigned to itself through a reference. An assignment that emptied its list before copying
    // would leave no pairs here.
    t_Miroir& meme = cible;
    cible = meme;
    EXPECT_EQ(pairsOf(cible), pairsOf(m));
}

TEST(Mirror, CopyIntoAnotherGroup)
{
    MirrorPiece piece(e_Cote_Miroir_Deux);
    t_Miroir& m = *piece.miroir;
    addPairs(m, {{7, 12}, {3, -3}});
    m.IDs_Sur_Axe.Ajouter_Fin(mid(3));
    PatternFixture autre;

    // Mode 0 gives the copy a new identifier and mode 1 keeps that of the source. The rest is the
    // same in both modes.
    for (CDbCopie mode : {0, 1}) {
        t_Miroir copie(m, mode, autre.group());
        EXPECT_EQ(copie.Get_Num_ID() == m.Get_Num_ID(), mode == 1);
        EXPECT_EQ(copie.Groupe, autre.group());
        // The source keeps side two and has 3 in its axis list. Neither is carried over, unlike in
        // the plain copy.
        EXPECT_EQ(copie.Cote_Conserve, e_Cote_Miroir_Un);
        EXPECT_TRUE(onAxisOf(copie).empty());
        EXPECT_EQ(pairsOf(copie), pairsOf(m));
        EXPECT_TRUE(copie.Infos() == m.Infos());
        ASSERT_NE(copie.Axe_Debut, nullptr);
        // The axis ends are new vectors with new identifiers, even in mode 1, but at the same
        // positions.
        EXPECT_NE(copie.Axe_Debut, m.Axe_Debut);
        EXPECT_NE(copie.Axe_Debut->Get_Num_ID(), m.Axe_Debut->Get_Num_ID());
        EXPECT_EQ(copie.Axe_Fin->y, 10.0);
    }
    expectThrow<KivSystem::AssertionError>([&] { t_Miroir(m, 0, nullptr); }, k_InvalidMirror);
}

// The two axis copies come from the point pool, which hands the last freed slot out
// first: a slot given back shows as the next point's address.
TEST(Mirror, AxisCopiesAreFreedOnceReplacedOrWithTheMirror)
{
    MirrorPiece piece;
    PatternFixture autre;
    {
        auto copie = std::make_unique<t_Miroir>(*piece.miroir, 0, autre.group());
        t_Point_KIV* const debut = copie->Axe_Debut;
        t_Point_KIV* const fin = copie->Axe_Fin;
        copie.reset();
        t_Point_KIV* a = new t_Point_KIV();
        t_Point_KIV* b = new t_Point_KIV();
        // The slot freed last comes out first, so getting fin and then debut means that the mirror
        // freed its start before its end.
        EXPECT_EQ(a, fin);
        EXPECT_EQ(b, debut);
        // Freed in the mirror's own order, start and then end, which leaves the pool as it was
        // found.
        delete b;
        delete a;
    }
    {
        t_Miroir copie(*piece.miroir, 0, autre.group());
        t_Point_KIV* const fin = copie.Axe_Fin;
        // Keeping one copy frees the other only.
        copie.Set_Axe_De_Symetrie(piece.contour[1], fin);
        t_Point_KIV* a = new t_Point_KIV();
        // The end copy is still in use, so its slot cannot be handed out yet.
        EXPECT_NE(a, fin);
        delete a;
        // Vectors given to the setter are never freed by the mirror.
        copie.Set_Axe_De_Symetrie(piece.contour[1], piece.contour[2]);
        t_Point_KIV* b = new t_Point_KIV();
        // The second call replaced the end copy, so its slot is now the last one freed.
        EXPECT_EQ(b, fin);
        delete b;
    }
    // The piece's vectors were the axis when the copy was destroyed, and the outline still has all
    // four.
    EXPECT_EQ(PatternFixture::ring(piece.fixture.group()->Premier_Gabarit).size(), 4u);
}

TEST(Mirror, Equality)
{
    MirrorPiece piece;
    t_Miroir& m = *piece.miroir;
    addPairs(m, {{7, 12}, {3, -3}});
    m.IDs_Sur_Axe.Ajouter_Fin(mid(3));

    t_Miroir autre(m);
    autre.Paires.Vider();
    // The same pairs in the opposite order, to show that their place in the list does not count.
    addPairs(autre, {{3, -3}, {7, 12}});
    PatternFixture ailleurs;
    autre.Groupe = ailleurs.group();
    EXPECT_TRUE(autre == m) << "pairs in any order, identifier and group not compared";

    // The same identifier on another vector is the same axis end.
    t_Point_KIV* jumeau = piece.fixture.loosePoint(1, 1);
    jumeau->Set_Num_ID(m.Axe_Debut->Get_Num_ID());
    t_Miroir meme_axe(m);
    meme_axe.Axe_Debut = jumeau;
    EXPECT_TRUE(meme_axe == m);

    // Applies one change to a fresh copy and asks for a difference from both sides, so that a
    // comparison that looks only at what the left mirror holds would be caught.
    auto differe = [&](auto changer) {
        t_Miroir c(m);
        changer(c);
        return c != m && m != c;
    };
    EXPECT_TRUE(differe([&](t_Miroir& c) { c.Infos_Miroir->Option_Avec_Valeur = false; }));
    EXPECT_TRUE(differe([&](t_Miroir& c) { c.Axe_Debut = piece.contour[1]; }));
    // A missing end must compare as different from a present one without being dereferenced.
    EXPECT_TRUE(differe([&](t_Miroir& c) { c.Axe_Fin = nullptr; }));
    // Turns 7/12 into 12/7: the order of the pairs is free, but the side of each member counts.
    EXPECT_TRUE(differe([&](t_Miroir& c) { c.Paires.Get_Premier_Elem()->Valeur.Inverser_Cote(); }));
    EXPECT_TRUE(differe([&](t_Miroir& c) { addPairs(c, {{20, 21}}); }));
    EXPECT_TRUE(differe([&](t_Miroir& c) { c.IDs_Sur_Axe.Ajouter_Fin(mid(7)); }));
    EXPECT_TRUE(differe([&](t_Miroir& c) { c.IDs_Sur_Axe.Vider(); }));
    EXPECT_TRUE(differe([&](t_Miroir& c) { c.Cote_Conserve = e_Cote_Miroir_Deux; }));
}

TEST(Mirror, ListsNoSubObjects)
{
    t_Miroir m;
    t_NIntListe<t_Objet_KIV*> liste;
    m.Ajouter_Sous_Objets(&liste);
    EXPECT_EQ(liste.Get_Nb_Elements(), 0);
    const CDbID avant = m.Get_Num_ID();
    // Gives the mirror itself a new identifier, although it lists no sub-objects.
    m.Tout_Changer_Identificateurs();
    EXPECT_NE(m.Get_Num_ID(), avant);
}
