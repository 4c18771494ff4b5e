// The group lists of a layer: the insertion order (selected groups at the head),
// counting, copies for the clipboard and for cutting, ungrouping, selecting the
// polygons of a piece, texts moved between a layer and a group, and the display
// indexes of a chain.

#include "Laybook/marker/groups/GroupeUtility.h"

#include "Laybook/marker/contours/ContourObject.h"
#include "Laybook/marker/contours/Geometrie_Liste_Vect.h"
#include "Laybook/marker/styles/DisplayGrandeurObject.h"
#include "tests/Laybook/LaybookTestSupport.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/Laybook/marker/groups/GroupFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace KivSystem;
using namespace GroupTest;
using LaybookTest::Chosen;
using LaybookTest::MarkerFixture;
using LaybookTest::Placement;
using LaybookTest::thrownText;

namespace {

// The refusals are compared with this text by equality, so rewording the message of the assertion
// fails these tests even when the refusal itself still works.
std::string const kInvalid = "Invalid Operation";

// A chain of empty groups with the given selected flags.
std::vector<CDbGrPolysObject*> groupesSelectionnes(std::vector<bool> const& selected)
{
    std::vector<CDbGrPolysObject*> groups;
    // The flags are set while the groups are still loose, so the chain keeps the order of the
    // flags whatever they are; no layer insertion sorts it here.
    for (bool s : selected) {
        auto* g = new CDbGrPolysObject();
        g->Set_Selection(s);
        groups.push_back(g);
    }
    // The head that chainer returns is dropped, as callers read it from the front of the vector.
    // An empty flag list gives an empty vector, so a caller that may pass one must test it before
    // calling front().
    chainer(groups);
    return groups;
}

// Every link of the chain agrees with its neighbour's.
void expectChaineCoherente(CDbGrPolysObject* head)
{
    // ASSERT_NE returns from this helper alone: on a null head the failure is recorded and the
    // calling test goes on with its next line.
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->Precedent, nullptr);
    // The walk stops at the group whose Suivant is null, which has no neighbour left to compare; a
    // chain of one group therefore passes on the head check alone.
    for (CDbGrPolysObject* g = head; g->Suivant != nullptr; g = g->Suivant)
        EXPECT_EQ(g->Suivant->Precedent, g);
}

// Gives the polygons by address, in chain order, and owns none of them. Tests take this list
// before an operation and compare it afterwards, which shows that polygons were moved or shared
// rather than copied. A group without polygons gives an empty list.
std::vector<CDbPolygone*> polygonesDe(CDbGrPolysObject const* g)
{
    std::vector<CDbPolygone*> out;
    for (CDbPolygone* p = g->Premier_Poly; p != nullptr; p = p->Poly_Suivant)
        out.push_back(p);
    return out;
}

} // namespace

// Each row builds a chain from its flags, inserts one more group and compares the addresses in the
// chain with the old order plus the new group at the expected index.
TEST(GroupLists, AnUnselectedGroupGoesAfterTheSelectedRunAndASelectedOneFirst)
{
    struct Row
    {
        char const* name;
        std::vector<bool> list;
        bool selected;
        size_t expected;
    };
    // With flags true, true, false an unselected group lands at index 2, between the selected run
    // and the unselected group. With false, false the run is empty, yet the index is 1 and not 0:
    // an unselected head keeps its place. With true, true the run reaches the end, so index 2 is
    // the tail.
    Row const rows[] = {
        {"after two selected", {true, true, false}, false, 2},
        {"second behind an unselected head", {false, false}, false, 1},
        {"last when every group is selected", {true, true}, false, 2},
        {"alone in an empty list", {}, false, 0},
        {"a selected group first", {false, true}, true, 0},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        Chaine chain;
        std::vector<CDbGrPolysObject*> before = groupesSelectionnes(row.list);
        // front() on an empty vector is undefined, so the row with no groups passes a null head
        // and the insertion has to set it.
        chain.head = before.empty() ? nullptr : before.front();
        auto* added = new CDbGrPolysObject();
        added->Set_Selection(row.selected);
        // The head goes in by address because the insertion may replace it. From here on the group
        // belongs to the chain, which destroys it with the others at the end of the row.
        Inserer_GrPolys_Dans_Un_Layer(added, &chain.head);
        std::vector<CDbGrPolysObject*> expected = before;
        // The expected order is worked out on the vector and not on the links, so a wrong link
        // cannot spoil both sides of the comparison.
        expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(row.expected), added);
        EXPECT_EQ(enOrdre(chain.head), expected);
        expectChaineCoherente(chain.head);
    }
}

// A group still in a chain, or already the head, would close the chain on itself:
// both insertions refuse it before changing anything.
TEST(GroupLists, InsertingALinkedGroupIsRefusedBeforeAnyChange)
{
    Chaine chain;
    // Three groups cover the three ways of being linked: the first has only a Suivant, the middle
    // one has both neighbours, and the last has only a Precedent. A test of one link alone would
    // let one of the ends through.
    std::vector<CDbGrPolysObject*> groups = groupesSelectionnes({true, false, false});
    chain.head = groups.front();
    for (CDbGrPolysObject* g : groups) {
        for (bool layerOrder : {false, true}) {
            SCOPED_TRACE(layerOrder ? "layer order" : "head");
            EXPECT_EQ(thrownText<AssertionError>([&] {
                          if (layerOrder) {
                              Inserer_GrPolys_Dans_Un_Layer(g, &chain.head);
                          } else {
                              short err = 0;
                              // err is not looked at here, since the refusal of a linked group
                              // comes as an exception and not as an error code.
                              DbGroupeUtility::Inserer_GrPolys_Dans_Liste(g, &chain.head, &err);
                          }
                      }),
                      kInvalid);
            // The same chain serves all six attempts, so a refusal that had changed a link would
            // show here and upset the attempts that follow.
            EXPECT_EQ(enOrdre(chain.head), groups);
            expectChaineCoherente(chain.head);
        }
    }
    // The sole group of a list has no neighbour, but is the head.
    Chaine alone;
    alone.head = new CDbGrPolysObject();
    // This group has neither Suivant nor Precedent, so its links cannot give it away; only
    // comparing it with the head can. Accepting it would make it its own neighbour, which the next
    // check rules out.
    EXPECT_EQ(thrownText<AssertionError>([&] { Inserer_GrPolys_Dans_Un_Layer(alone.head, &alone.head); }), kInvalid);
    EXPECT_EQ(alone.head->Suivant, nullptr);

    // err starts at a value the call is not expected to give, so a call that never writes it
    // cannot pass. The two insertions differ on a null group: this one reports 3018 through err,
    // while the layer order one throws.
    short err = -1;
    DbGroupeUtility::Inserer_GrPolys_Dans_Liste(nullptr, &chain.head, &err);
    EXPECT_EQ(err, 3018);
    EXPECT_EQ(thrownText<AssertionError>([&] { Inserer_GrPolys_Dans_Un_Layer(nullptr, &chain.head); }), kInvalid);
    // A group on the stack will do because the call must throw before linking it; a chain that
    // took it would later try to destroy it.
    CDbGrPolysObject loose;
    EXPECT_EQ(thrownText<AssertionError>([&] { Inserer_GrPolys_Dans_Un_Layer(&loose, nullptr); }), kInvalid);
}

// Both insertions get the same fabric and layer number, so the two groups tell the lists apart:
// each must become the head of its own list and leave the other alone.
TEST(GroupLists, LayerInsertionsFillThePlacedAndTheCutViewLists)
{
    MarkerFixture f;
    CDbLayerTissuObject* layer = f.layer(1, 1);
    auto* placed = new CDbGrPolysObject();
    auto* cut = new CDbGrPolysObject();
    short err = -1;
    DbGroupeUtility::Inserer_GrPolys_Dans_Un_Layer_Du_Tissu(f.fabric(1), 1, placed, &err);
    EXPECT_EQ(err, 0);
    DbGroupeUtility::Inserer_GrPolys_Dans_Un_Layer_A_Decouper_Du_Tissu(f.fabric(1), 1, cut, &err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(layer->Groupes_Places, placed);
    // The cut view's groups name polygons they do not own.
    EXPECT_EQ(layer->Groupes_Cut_View, cut);

    // Without a fabric there is no layer to insert into, so this stack group must come out of both
    // calls unlinked.
    CDbGrPolysObject orphan;
    for (auto insert : {&DbGroupeUtility::Inserer_GrPolys_Dans_Un_Layer_Du_Tissu,
                        &DbGroupeUtility::Inserer_GrPolys_Dans_Un_Layer_A_Decouper_Du_Tissu}) {
        // Reset for each function, or the 3015 left by the first would hide a second one that
        // reports nothing.
        err = -1;
        insert(nullptr, 1, &orphan, &err);
        EXPECT_EQ(err, 3015);
    }
    EXPECT_EQ(orphan.Suivant, nullptr);
}

TEST(GroupLists, CountingAndCopyingAChain)
{
    EXPECT_EQ(DbGroupeUtility::Compte_Nb_De_GrPolys_Du_Layer_Pour_Sauver_Doc(nullptr), 0);
    Chaine chain;
    // Two polygons in the first group and one in each of the others, so that the count of groups,
    // 3, differs from the count of polygons, 4.
    CDbGrPolysObject* a = groupe({{0, 0, 10, 4}, {20, 0, 5, 5}});
    CDbGrPolysObject* b = groupe({{40, 0, 10, 4}});
    CDbGrPolysObject* c = groupe({{60, 0, 10, 4}});
    // Only b is unselected by hand; the kept copies of a and c are expected to be selected, so a
    // group from groupe starts out selected. With both states in the chain, keeping the selection
    // can be told from setting it on every copy.
    b->Set_Selection(false);
    chain.head = chainer({a, b, c});
    EXPECT_EQ(DbGroupeUtility::Compte_Nb_De_GrPolys_Du_Layer_Pour_Sauver_Doc(a), 3);
    // The count runs from the group given to the end of the chain and does not go back to the
    // head: from b it takes b and c.
    EXPECT_EQ(DbGroupeUtility::Compte_Nb_De_GrPolys_Du_Layer_Pour_Sauver_Doc(b), 2);

    for (bool keepSelection : {true, false}) {
        SCOPED_TRACE(keepSelection ? "selection kept" : "selection dropped");
        Chaine copies;
        // The copies go into a chain of their own and are destroyed at the end of each pass. That
        // requires polygons of their own too, which the comparison of the first polygons below
        // checks.
        copies.head = Copie_Liste_De_GrPolys(a, true, keepSelection);
        std::vector<CDbGrPolysObject*> const made = enOrdre(copies.head);
        ASSERT_EQ(made.size(), 3u);
        expectChaineCoherente(copies.head);
        EXPECT_EQ(made[0]->Get_Nb_Polygones(), 2);
        EXPECT_NE(made[0]->Premier_Poly, a->Premier_Poly);
        EXPECT_EQ(made[0]->Get_Selection(), keepSelection);
        EXPECT_FALSE(made[1]->Get_Selection());
        EXPECT_EQ(made[2]->Get_Selection(), keepSelection);
    }
    EXPECT_EQ(Copie_Liste_De_GrPolys(nullptr, true, true), nullptr);
}

// One call meets three kinds of group: one that is split, a fused one that stays whole and one
// without polygons. The old groups keep their order behind the new ones.
TEST(GroupLists, UngroupingHandsEachFurtherPolygonToANewGroupAtTheHead)
{
    Chaine chain;
    CDbGrPolysObject* g = groupe({{0, 0, 10, 4}, {20, 0, 5, 2}, {40, 0, 2, 3}});
    std::vector<CDbPolygone*> const polygons = polygonesDe(g);
    // The area of the whole group is the sum of 10 x 4, 5 x 2 and 2 x 3. After the split each
    // group must hold its own term, so the old group's 56 has to drop to 40.
    g->Aire = 40 + 10 + 6;
    g->Invalide = true;
    // Set on the last polygon only: the new group that takes it must get Plie and the other new
    // group must not, so the flag is taken per polygon. Invalide, set on the old group, passes to
    // the new one instead.
    polygons[2]->Sur_Pli = true;
    CDbGrPolysObject* fused = groupe({{60, 0, 10, 4}, {80, 0, 10, 4}});
    // The fusion contour is what keeps this group together; it still holds both polygons after the
    // call.
    fused->Contours_Fusion = contour(60, 0, 30, 4);
    // A group that lost its polygons is passed over, not read.
    auto* empty = new CDbGrPolysObject();
    chain.head = chainer({g, fused, empty});

    short err = -1;
    Degrouper_Liste_De_GrPolys(&chain.head, false, false, &err);
    EXPECT_EQ(err, 0);
    std::vector<CDbGrPolysObject*> const order = enOrdre(chain.head);
    ASSERT_EQ(order.size(), 5u);
    expectChaineCoherente(chain.head);
    EXPECT_EQ((std::vector<CDbGrPolysObject*>(order.begin() + 2, order.end())),
              (std::vector<CDbGrPolysObject*>{g, fused, empty}));
    // Each new group goes to the head, so the polygons come out in reverse: the third stands at
    // index 0, the second at 1, and the old group with the first polygon at 2.
    CDbGrPolysObject* third = order[0];
    CDbGrPolysObject* second = order[1];
    EXPECT_EQ(polygonesDe(g), std::vector<CDbPolygone*>{polygons[0]});
    EXPECT_EQ(polygonesDe(second), std::vector<CDbPolygone*>{polygons[1]});
    EXPECT_EQ(polygonesDe(third), std::vector<CDbPolygone*>{polygons[2]});
    EXPECT_DOUBLE_EQ(g->Aire, 40.0);
    EXPECT_DOUBLE_EQ(second->Aire, 10.0);
    EXPECT_DOUBLE_EQ(third->Aire, 6.0);
    // Haut is the larger y: the polygon 10 wide and 4 high at the origin has its top at 4 and its
    // bottom at 0.
    expectRect(g->Rect_Englobant, 0, 4, 10, 0);
    expectRect(second->Rect_Polys, 20, 2, 25, 0);
    EXPECT_TRUE(third->Plie);
    EXPECT_FALSE(second->Plie);
    EXPECT_TRUE(second->Invalide);
    EXPECT_TRUE(third->Get_Selection());
    EXPECT_EQ(fused->Get_Nb_Polygones(), 2);
}

// Kept chains: each new group starts at its polygon and runs to the end of the old
// chain, so the groups share polygons and only the first owner may free them.
TEST(GroupLists, UngroupingWithKeptChainsSharesThePolygons)
{
    Chaine owner;
    owner.head = groupe({{0, 0, 10, 4}, {20, 0, 5, 2}, {40, 0, 2, 3}});
    std::vector<CDbPolygone*> const polygons = polygonesDe(owner.head);
    // Two pointers to the same group on purpose: the ungrouping moves list to the new head, while
    // owner.head stays on the old group and lets it be taken out of the list afterwards.
    CDbGrPolysObject* list = owner.head;
    short err = -1;
    Degrouper_Liste_De_GrPolys(&list, true, false, &err);
    EXPECT_EQ(err, 0);
    std::vector<CDbGrPolysObject*> const order = enOrdre(list);
    ASSERT_EQ(order.size(), 3u);
    // No link between polygons is cut, so each group sees the rest of the chain from where it
    // starts: three polygons, then two, then one.
    EXPECT_EQ(polygonesDe(order[2]), polygons);
    EXPECT_EQ(polygonesDe(order[1]), (std::vector<CDbPolygone*>{polygons[1], polygons[2]}));
    EXPECT_EQ(polygonesDe(order[0]), std::vector<CDbPolygone*>{polygons[2]});
    // The two new groups go without their polygons, the old one with all three.
    Pop_GrPolys_From_liste(&owner.head, &list);
    // Has to come after the pop. With the old group still in the list it would be destroyed here,
    // and owner would destroy it a second time at the end of the scope.
    Detruire_Suite_De_GrPolys_Sans_Detruire_Poly(&list);
}

// The cut view ungroups a copy of the placed list whose groups share the placed
// polygons: a grouping of locked-in pieces, each in a block of its own, hands the
// group's number to the new groups only, and every polygon keeps its own block.
TEST(GroupLists, UngroupingWithKeptChainsLeavesEachPolygonItsBlock)
{
    Chaine owner;
    owner.head = groupe({{0, 0, 10, 4}, {20, 0, 5, 2}, {40, 0, 2, 3}});
    std::vector<CDbPolygone*> const polygons = polygonesDe(owner.head);
    struct Block
    {
        short index, relation, code;
    };
    // Index, relation and code differ between the first two polygons, so a block copied from one
    // to the other would show. The row of zeros stands for the third polygon, which the loop below
    // leaves as it was built.
    std::vector<Block> const blocks = {{3, 3, 2}, {2, 3, 3}, {0, 0, 0}};
    for (std::size_t i = 0; i < 2; ++i) {
        CDbBlockingObject& b = polygons[i]->Blocking;
        b.Marge_1 = 1.0;
        b.Index_Block = blocks[i].index;
        b.Relation = blocks[i].relation;
        b.Code_Placement = blocks[i].code;
    }
    // What the copy for the cut view gives the group: its first polygon's number.
    owner.head->Blocking.Index_Block = 3;
    CDbGrPolysObject* list = owner.head;
    short err = -1;
    Degrouper_Liste_De_GrPolys(&list, true, false, &err);
    EXPECT_EQ(err, 0);
    std::vector<CDbGrPolysObject*> const order = enOrdre(list);
    ASSERT_EQ(order.size(), 3u);
    for (std::size_t i = 0; i < polygons.size(); ++i) {
        CDbBlockingObject const& b = polygons[i]->Blocking;
        EXPECT_EQ(b.Index_Block, blocks[i].index) << "polygon " << i;
        EXPECT_EQ(b.Relation, blocks[i].relation) << "polygon " << i;
        EXPECT_EQ(b.Code_Placement, blocks[i].code) << "polygon " << i;
    }
    // The new groups take the number from the old group and not from their own polygon: the second
    // polygon still says 2 and the third 0, while their groups say 3.
    for (CDbGrPolysObject* g : order)
        EXPECT_EQ(g->Blocking.Index_Block, 3);
    Pop_GrPolys_From_liste(&owner.head, &list);
    Detruire_Suite_De_GrPolys_Sans_Detruire_Poly(&list);
}

// The copy has one polygon of its own, but the area and the blocking are taken from the group as a
// whole, except for the block number.
TEST(GroupLists, AGroupCopiedToCutTakesItsFirstPolygonAlone)
{
    Chaine chain;
    CDbGrPolysObject* g = groupe({{0, 0, 10, 4}, {20, 0, 5, 2}});
    CDbPolygone* const second = g->Premier_Poly->Poly_Suivant;
    g->Contours_Fusion = contour(0, 0, 25, 4);
    g->Blocking.Sorte = 3;
    g->Blocking.Uniforme = false;
    g->Blocking.Marge_4 = 1.5;
    // Not zero, so that the 0 expected in the copy means the number was dropped, while Sorte,
    // Uniforme and Marge_4 must come across.
    g->Blocking.Index_Block = 7;
    g->Aire = 50;
    chain.head = g;

    short err = -1;
    Chaine copy;
    copy.head = Copie_GrPolys_A_Decouper(g, true, &err);
    EXPECT_EQ(err, 0);
    ASSERT_NE(copy.head, nullptr);
    EXPECT_EQ(copy.head->Get_Nb_Polygones(), 1);
    EXPECT_NE(copy.head->Premier_Poly, g->Premier_Poly);
    // The source must keep its second polygon: taking the first one alone must not be done by
    // cutting the chain of the original.
    EXPECT_EQ(g->Premier_Poly->Poly_Suivant, second);
    EXPECT_FALSE(copy.head->Get_Selection());
    // The copy keeps the 50 of the whole group, 40 and 10, though its only polygon covers 40;
    // nothing is measured again.
    EXPECT_DOUBLE_EQ(copy.head->Aire, 50.0);
    EXPECT_EQ(copy.head->Blocking.Sorte, 3);
    EXPECT_FALSE(copy.head->Blocking.Uniforme);
    EXPECT_DOUBLE_EQ(copy.head->Blocking.Marge_4, 1.5);
    EXPECT_EQ(copy.head->Blocking.Index_Block, 0);
    ASSERT_NE(copy.head->Contours_Fusion, nullptr);
    // The contour must be a second object, since the copy and the original are destroyed by
    // separate chains.
    EXPECT_NE(copy.head->Contours_Fusion, g->Contours_Fusion);

    // Copying no group counts as nothing to do: the result is null and err is 0, unlike the
    // insertion of a null group.
    EXPECT_EQ(Copie_GrPolys_A_Decouper(nullptr, true, &err), nullptr);
    EXPECT_EQ(err, 0);
}

TEST(GroupLists, CopiesWithoutNewPolygonsShareTheChainsOfTheSection)
{
    Chaine chain;
    CDbGrPolysObject* plain = groupe({{0, 0, 10, 4}, {20, 0, 5, 2}});
    // Stands in section 2 between the two others, so copying section 1 has to step over it and
    // carry on, not stop there.
    CDbGrPolysObject* standBy = groupe({{0, 40, 10, 4}}, 2);
    CDbGrPolysObject* fused = groupe({{60, 0, 10, 4}});
    fused->Contours_Fusion = contour(59, -1, 12, 6);
    fused->Set_Index_Depart_Cut_Info_Fusing(3);
    chain.head = chainer({plain, standBy, fused});

    struct Row
    {
        char const* name;
        short fusionMode;
        std::vector<CDbPolygone*> firsts;
    };
    // The start is plain in both rows. Mode 0 gives a single copy, as the fused group is left out;
    // mode 1 gives two, whose first polygons are the very ones of the originals.
    for (Row const& row : {Row{"fusions passed over", 0, {plain->Premier_Poly}},
                           Row{"fusions sharing their polygons", 1, {plain->Premier_Poly, fused->Premier_Poly}}}) {
        SCOPED_TRACE(row.name);
        short err = -1;
        CDbGrPolysObject* copies = Copie_Liste_De_GrPolys_Sans_Nouveaux_Polys(plain, 1, row.fusionMode, false, &err);
        EXPECT_EQ(err, 0);
        std::vector<CDbPolygone*> firsts;
        for (CDbGrPolysObject* c : enOrdre(copies)) {
            firsts.push_back(c->Premier_Poly);
            EXPECT_FALSE(c->Get_Selection());
        }
        EXPECT_EQ(firsts, row.firsts);
        EXPECT_EQ(copies->Get_Nb_Polygones(), 2);
        // The polygons still belong to chain, so only the groups are destroyed; freeing the
        // polygons here would break the next row and the end of the test.
        Detruire_Suite_De_GrPolys_Sans_Detruire_Poly(&copies);
    }

    // Mode 2 builds the fused group's polygon from its fusion contour, starting where
    // the fusion's cut starts.
    short err = -1;
    // Starts at fused, the last of the chain, so the result is one group and its polygon can be
    // followed by itself.
    CDbGrPolysObject* copies = Copie_Liste_De_GrPolys_Sans_Nouveaux_Polys(fused, 1, 2, false, &err);
    EXPECT_EQ(err, 0);
    ASSERT_NE(copies, nullptr);
    ASSERT_NE(copies->Premier_Poly, nullptr);
    EXPECT_NE(copies->Premier_Poly, fused->Premier_Poly);
    EXPECT_TRUE(copies->Premier_Poly->Cut_Info.Depart_Utilisateur);
    EXPECT_EQ(copies->Premier_Poly->Cut_Info.Index_Depart, 3);
    // Mode 2 makes a polygon that no group of chain holds. The next call destroys the copy without
    // it, so its address is kept here and it is freed on its own afterwards.
    CDbPolygone* made = copies->Premier_Poly;
    Detruire_Suite_De_GrPolys_Sans_Detruire_Poly(&copies);
    CDbPolygone::Detruire_Suite_De_Polygones(&made);
}

TEST(GroupLists, CopiesWithoutNewPolygonsCarryTheLinkedBlockIndexAsAsked)
{
    Chaine chain;
    CDbGrPolysObject* g = groupe({{0, 0, 10, 4}});
    CDbBlockingObject& b = g->Premier_Poly->Blocking;
    b.Marge_1 = 1.0;
    b.Relation = 1;
    b.Code_Placement = 2;
    b.Index_Block = 9;
    chain.head = g;
    struct Row
    {
        bool keepIndex;
        short groupIndex;
    };
    // When keepIndex is false, the copy's own blocking takes the 9 of its first polygon; when it
    // is true, the group's number stays 0.
    for (Row const& row : {Row{false, 9}, Row{true, 0}}) {
        SCOPED_TRACE(row.keepIndex);
        short err = -1;
        CDbGrPolysObject* copy = Copie_Liste_De_GrPolys_Sans_Nouveaux_Polys(g, 1, 0, row.keepIndex, &err);
        ASSERT_NE(copy, nullptr);
        short kind = 0;
        short relation = 0;
        short index = 0;
        copy->Get_Index_Et_Relation_Type_Blocking(&kind, &relation, &index);
        // The outputs match the polygon's Relation, Code_Placement and Index_Block in that order,
        // and 1, 2 and 9 differ so that a swap would show. In the second row the group itself
        // holds 0, so the 9 can only come from the polygon.
        EXPECT_EQ((std::vector<short>{kind, relation, index}), (std::vector<short>{1, 2, 9}));
        EXPECT_EQ(copy->Blocking.Index_Block, row.groupIndex);
        Detruire_Suite_De_GrPolys_Sans_Detruire_Poly(&copy);
    }
}

// A marker with two styles and three pieces, built afresh for each test. Sizes are chosen by
// position in the style: 1 is size 36 and 2 is size 38.
class PieceSelection : public ::testing::Test
{
protected:
    PieceSelection()
    {
        style = f.addStyle(QStringLiteral("Shirt"), {{36, QStringLiteral("S"), {1}}, {38, QStringLiteral("M"), {1}}});
        other = f.addStyle(QStringLiteral("Coat"), {{36, QStringLiteral("S"), {1}}});
        // The areas are 80 for front, 40 for sleeve and 20 for coat, which gives the piece indexes
        // 1, 2 and 3 that the tests write as plain numbers. Changing a dimension here can renumber
        // the pieces.
        front = f.addPiece(1, style, 20, 4);
        LaybookTest::PieceOptions paired;
        // Makes sleeve the piece that is not single; the mode for single pieces must refuse it,
        // and its cut-down companion is treated as separable.
        paired.single = false;
        sleeve = f.addPiece(1, style, 10, 4, paired);
        coat = f.addPiece(1, other, 5, 4);
    }

    // The caller owns the polygon returned: release() gives up the smart pointer, so the result
    // goes either into a new owner or into a field of another polygon.
    CDbPolygone* polygon(CDbPieceObject* piece, short size, Placement const& at = {})
    {
        return f.polygonOf(1, Chosen{piece, size, at}).release();
    }

    MarkerFixture f;
    // The Shirt is added first, and the rows of the criterion test rely on that by naming its
    // style with the number 1.
    short style = 0;
    short other = 0;
    // Piece indexes 1, 2 and 3 by area.
    CDbPieceObject* front = nullptr;
    CDbPieceObject* sleeve = nullptr;
    CDbPieceObject* coat = nullptr;
};

TEST_F(PieceSelection, TheCriterionOfEachMode)
{
    Placement right;
    Placement left;
    left.hand = false;
    Placement paired;
    paired.paired = true;
    Placement bundle5;
    bundle5.bundleTable = 5;
    Placement unbundled;
    struct Row
    {
        char const* name;
        CDbPieceObject* piece;
        short size;
        Placement at;
        short pieceIndex;
        short sizeIndex;
        short styleNumber;
        remonter_piece_enum mode;
        short limit;
        bool expected;
    };
    // Zeros in the index columns belong to values the mode is not meant to compare. For bundles
    // the comparison is strict: bundle 5 passes a limit of 4 but not a limit of 5, and a polygon
    // with no bundle passes. A mode outside the known ones matches nothing and is not an error.
    Row const rows[] = {
        {"every polygon of the piece", front, 1, right, 1, 0, 0, remonter_piece_tous, 0, true},
        {"another piece", sleeve, 1, right, 1, 0, 0, remonter_piece_tous, 0, false},
        {"left hand", sleeve, 1, left, 2, 0, 0, remonter_piece_gauche_ou_paire, 0, true},
        {"paired right hand", sleeve, 1, paired, 2, 0, 0, remonter_piece_gauche_ou_paire, 0, true},
        {"unpaired right hand", sleeve, 1, right, 2, 0, 0, remonter_piece_gauche_ou_paire, 0, false},
        {"bundle past the limit", front, 1, bundle5, 1, 0, 0, remonter_piece_selon_limite, 4, true},
        {"bundle within the limit", front, 1, bundle5, 1, 0, 0, remonter_piece_selon_limite, 5, false},
        {"no bundle yet", front, 1, unbundled, 1, 0, 0, remonter_piece_selon_limite, 5, true},
        {"size of the style", sleeve, 2, right, 0, 2, 1, remonter_piece_grandeur_style, 0, true},
        {"size of another style", coat, 1, right, 0, 1, 1, remonter_piece_grandeur_style, 0, false},
        {"another size", sleeve, 1, right, 0, 2, 1, remonter_piece_grandeur_style, 0, false},
        {"single piece of the size", front, 2, right, 0, 2, 1, remonter_piece_grandeur_style_simple, 0, true},
        {"paired piece of the size", sleeve, 2, right, 0, 2, 1, remonter_piece_grandeur_style_simple, 0, false},
        {"size of the piece", sleeve, 2, right, 2, 2, 1, remonter_piece_grandeur_piece, 0, true},
        {"size of another piece", front, 2, right, 2, 2, 1, remonter_piece_grandeur_piece, 0, false},
        {"unknown mode", front, 1, right, 1, 0, 0, remonter_piece_enum(6), 0, false},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        // The polygon stands in no group, so the test owns it and frees it at the end of the row.
        std::unique_ptr<CDbPolygone> p(polygon(row.piece, row.size, row.at));
        short err = -1;
        EXPECT_EQ(Critere_Selection(f.fabric(1), p.get(), row.pieceIndex, row.sizeIndex, row.styleNumber, row.mode,
                                    row.limit, &err),
                  row.expected);
        EXPECT_EQ(err, 0);
    }
    short err = -1;
    // No polygon is simply no match: the answer is false with err at 0.
    EXPECT_FALSE(Critere_Selection(f.fabric(1), nullptr, 1, 1, 1, remonter_piece_tous, 0, &err));
    EXPECT_EQ(err, 0);
}

// A polygon that fails hands the test to its companion; the companion of an
// inseparable cut-down size counts as having no bundle and is left with none.
TEST_F(PieceSelection, TheCompanionOfACutDownIsTestedInstead)
{
    struct Row
    {
        char const* name;
        CDbPieceObject* piece;
        short pieceIndex;
        bool expected;
        short bundleAfter;
    };
    // The limit is 7. The polygon has bundle 5 and fails, so its companion with bundle 9 decides.
    // For sleeve 9 is past 7, giving true, and the 9 stays. For front the companion's bundle is
    // cleared to 0 and the answer is false.
    for (Row const& row : {Row{"inseparable", front, 1, false, 0}, Row{"separable", sleeve, 2, true, 9}}) {
        SCOPED_TRACE(row.name);
        Placement at;
        at.bundleTable = 5;
        std::unique_ptr<CDbPolygone> p(polygon(row.piece, 1, at));
        // Size 36 standing in another size record: a cut-down size of a single piece.
        p->Index_Grandeur = 2;
        // Changed after the first polygon was made, so that one carries 5 and only the companion
        // gets 9.
        at.bundleTable = 9;
        p->Poly_Cut_Down = polygon(row.piece, 1, at);
        short err = -1;
        EXPECT_EQ(Critere_Selection(f.fabric(1), p.get(), row.pieceIndex, 0, 0, remonter_piece_selon_limite, 7, &err),
                  row.expected);
        EXPECT_EQ(err, 0);
        EXPECT_EQ(p->Poly_Cut_Down->No_Bundle, row.bundleAfter);
    }
}

// Two matching groups once made the walk swap them for ever; each group is now
// looked at once, in the order the layer held them.
TEST_F(PieceSelection, SelectingThePolygonsOfAPieceMovesTheMatchingGroupsFirst)
{
    CDbGrPolysObject* a = f.place(1, 1, front, 1);
    CDbGrPolysObject* b = f.place(1, 1, sleeve, 1);
    CDbGrPolysObject* c = f.place(1, 1, front, 2);
    // The flags start as the opposite of what is expected: a has to gain the selection and b has
    // to lose it, which shows that the call replaces the old selection and does not add to it.
    a->Set_Selection(false);
    b->Set_Selection(true);
    short err = -1;
    DbGroupeUtility::Selection_Polys_Piece(&f.drawing(), f.fabric(1), 1, 1, 0, 0, remonter_piece_tous, 0, false, &err);
    EXPECT_EQ(err, 0);
    // Each matching group moves to the head as it is met. a is met before c, so c ends in front of
    // it, and b, which does not match, falls behind both.
    EXPECT_EQ(enOrdre(f.layer(1, 1)->Groupes_Places), (std::vector<CDbGrPolysObject*>{c, a, b}));
    expectChaineCoherente(f.layer(1, 1)->Groupes_Places);
    EXPECT_TRUE(a->Get_Selection());
    EXPECT_FALSE(b->Get_Selection());
    EXPECT_TRUE(c->Get_Selection());

    err = -1;
    DbGroupeUtility::Selection_Polys_Piece(&f.drawing(), nullptr, 1, 1, 0, 0, remonter_piece_tous, 0, false, &err);
    EXPECT_EQ(err, 3015);
}

TEST_F(PieceSelection, PolygonsThatDifferFromTheirGroupLeaveInOneNewGroup)
{
    Placement apart;
    // The sleeves stand at x = 30, beyond the fronts, so the rectangles of the two groups show
    // whether each was measured again on its own polygons.
    apart.x = 30;
    // Matching and other polygons alternate, so the split has to unlink from the middle and from
    // the end of the chain. Both groups must keep the relative order, and the two sleeves must
    // share one new group, not get one each.
    CDbGrPolysObject* g = f.placeGroup(
        1, 1, {Chosen{front, 1, {}}, Chosen{sleeve, 1, apart}, Chosen{front, 2, {}}, Chosen{sleeve, 2, apart}});
    std::vector<CDbPolygone*> const polygons = polygonesDe(g);
    CDbGrPolysObject* rest = f.place(1, 1, coat, 1);
    rest->Set_Selection(true);
    short err = -1;
    DbGroupeUtility::Selection_Polys_Piece(&f.drawing(), f.fabric(1), 1, 1, 0, 0, remonter_piece_tous, 0, false, &err);
    EXPECT_EQ(err, 0);
    // The new group came in unselected behind the selected head run (g, rest); g then
    // went first again and rest, of another piece, lost its selection.
    std::vector<CDbGrPolysObject*> const order = enOrdre(f.layer(1, 1)->Groupes_Places);
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[0], g);
    EXPECT_EQ(order[1], rest);
    CDbGrPolysObject* split = order[2];
    EXPECT_FALSE(rest->Get_Selection());
    EXPECT_TRUE(g->Get_Selection());
    EXPECT_FALSE(split->Get_Selection());
    EXPECT_EQ(polygonesDe(g), (std::vector<CDbPolygone*>{polygons[0], polygons[2]}));
    EXPECT_EQ(polygonesDe(split), (std::vector<CDbPolygone*>{polygons[1], polygons[3]}));
    // The areas are added up again on both sides of the split; the old group must not keep the
    // total of its four polygons.
    EXPECT_NEAR(g->Aire, polygons[0]->Aire + polygons[2]->Aire, 1e-9);
    EXPECT_NEAR(split->Aire, polygons[1]->Aire + polygons[3]->Aire, 1e-9);
    EXPECT_NEAR(split->Rect_Englobant.Gauche, 30.0, 1e-3);
    EXPECT_LT(g->Rect_Englobant.Droite, 30.0);
}

// An unselected fused group that lost polygons loses its fusion and its blocking.
TEST_F(PieceSelection, AFusedGroupThatLosesPolygonsIsUnfused)
{
    // The sleeve comes first and is not the piece asked for, so the group stays unselected and it
    // is the matching front that leaves. In the previous test it was the other way round.
    CDbGrPolysObject* g = f.placeGroup(1, 1, {Chosen{sleeve, 1, {}}, Chosen{front, 1, {}}});
    g->Contours_Fusion = contour(-1, -1, 25, 6);
    // These are given values other than the ones expected after the call, so that the reset can be
    // seen field by field.
    g->Blocking.Sorte = 3;
    g->Blocking.Uniforme = false;
    g->Blocking.Marge_1 = 1.0;
    g->Blocking.Marge_3 = 2.0;
    short err = -1;
    DbGroupeUtility::Selection_Polys_Piece(&f.drawing(), f.fabric(1), 1, 1, 0, 0, remonter_piece_tous, 0, false, &err);
    EXPECT_EQ(err, 0);
    EXPECT_FALSE(g->Get_Selection());
    EXPECT_EQ(g->Contours_Fusion, nullptr);
    EXPECT_EQ(g->Blocking.Sorte, 0);
    EXPECT_TRUE(g->Blocking.Uniforme);
    EXPECT_EQ(g->Blocking.Marge_1, 0.0);
    EXPECT_EQ(g->Blocking.Marge_3, 0.0);
    EXPECT_EQ(g->Get_Nb_Polygones(), 1);
    // The front that left is now in a group of its own, which goes to the head because it is
    // selected.
    CDbGrPolysObject* head = f.layer(1, 1)->Groupes_Places;
    EXPECT_TRUE(head->Get_Selection());
    EXPECT_EQ(head->Premier_Poly->Index_Piece, 1);
    // The rectangle is that of the sleeve alone, 10 by 4, and no longer that of the fusion, which
    // ran from -1 to 24 across and from -1 to 5 in height.
    expectRect(g->Rect_Englobant, 0, 4, 10, 0);
}

// Inside a fusion a polygon's own rectangle is never measured, and a marker read back
// leaves it as the file keeps it, in floats; the reader measures a group without a
// fusion on its polygons' outlines, so a group that loses its fusion is measured on
// them too, or its length would not be the one the marker reads back with.
TEST_F(PieceSelection, AGroupLeftWithoutFusionIsMeasuredOnItsPolygonsOutlines)
{
    struct Row
    {
        char const* name;
        // The piece selected; the polygon of the other piece stays behind, unselected.
        short pieceIndex;
        bool keptFirst;
    } const rows[] = {
        {"the fused group keeps its first polygon", 1, true},
        {"the polygon split off the fused group", 2, false},
    };
    // Piece 1 is the wide one and piece 2 the narrow one, which stands first in the group.
    // Selecting 1 leaves the narrow polygon in the old group; selecting 2 keeps the old group
    // selected and sends the wide one to a new group. Both ways of ending without a fusion are
    // covered.
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        // A marker for each row, because the call splits the group and removes its fusion.
        MarkerFixture m;
        short const s = m.addStyle(QStringLiteral("Shirt"), {{36, QStringLiteral("S"), {1}}});
        CDbPieceObject* wide = m.addPiece(1, s, 20, 4);
        CDbPieceObject* narrow = m.addPiece(1, s, 10, 4);
        Placement far;
        // Decimals that a float cannot hold exactly, so an edge kept in floats differs from the
        // one measured on the outline.
        far.x = 32.00006;
        far.y = 0.00003;
        CDbGrPolysObject* g = m.placeGroup(1, 1, {Chosen{narrow, 1, far}, Chosen{wide, 1, {}}});
        g->Contours_Fusion = contour(-1, -1, 43, 6);
        CDbPolygone* kept = row.keptFirst ? g->Premier_Poly : g->Premier_Poly->Poly_Suivant;
        Rect_Reel outline;
        CDbMarkPointObject centre;
        // The reference is measured on the polygon's last contour before the call, with the
        // function that computes enclosing rectangles, and not read from the stored rectangle that
        // is changed next.
        Calcul_Rect_Englobant(&outline, &centre, false, kept->Get_Liste_Dernier_Contour());
        // Passes each stored edge through a float, which leaves the polygon as it is after a
        // marker has been read back.
        for (double* edge : {&kept->Rect_Englobant.Gauche, &kept->Rect_Englobant.Droite, &kept->Rect_Englobant.Bas,
                             &kept->Rect_Englobant.Haut})
            *edge = static_cast<float>(*edge);
        // Guards the test itself: if the rounding changed nothing, the stored rectangle and the
        // measured one would agree and the checks below would prove nothing.
        ASSERT_NE(kept->Rect_Englobant.Droite, outline.Droite);
        short err = -1;
        DbGroupeUtility::Selection_Polys_Piece(&m.drawing(), m.fabric(1), 1, row.pieceIndex, 0, 0, remonter_piece_tous,
                                               0, false, &err);
        EXPECT_EQ(err, 0);
        // The kept polygon may be in the old group or in the new one, and the order in the layer
        // changes with the row, so its group is looked up by its first polygon.
        CDbGrPolysObject* holder = m.layer(1, 1)->Groupes_Places;
        while (holder != nullptr && holder->Premier_Poly != kept)
            holder = holder->Suivant;
        ASSERT_NE(holder, nullptr);
        EXPECT_FALSE(holder->Get_Selection());
        EXPECT_EQ(holder->Contours_Fusion, nullptr);
        EXPECT_EQ(kept->Poly_Suivant, nullptr);
        // Both rectangles of the group are compared almost to the last bit; the 1e-4 allowed by
        // expectRect would let the float rounding through.
        for (Rect_Reel const& r : {holder->Rect_Englobant, holder->Rect_Polys}) {
            EXPECT_DOUBLE_EQ(r.Gauche, outline.Gauche);
            EXPECT_DOUBLE_EQ(r.Droite, outline.Droite);
            EXPECT_DOUBLE_EQ(r.Bas, outline.Bas);
            EXPECT_DOUBLE_EQ(r.Haut, outline.Haut);
        }
    }
}

TEST_F(PieceSelection, SelectedTextsMoveIntoAGroupAndBack)
{
    CDbGrPolysObject* g = f.place(1, 1, sleeve, 1);
    CDbLayerTissuObject* layer = f.layer(1, 1);
    ASSERT_EQ(layer->Textes, nullptr);
    layer->Textes = Nouvelle_Liste_De_N_Textes(0);
    CDbTextObject* kept = texte(5, 5, 2, 2);
    CDbTextObject* first = texte(50, 2, 4, 2);
    CDbTextObject* second = texte(5, 30, 2, 4);
    // kept stays unselected, so the extraction has to leave it in the layer's list while it takes
    // the other two.
    first->Set_Selection(true);
    second->Set_Selection(true);
    for (CDbTextObject* t : {kept, first, second})
        Mk_Ajouter_Texte_A_Liste_De_Texte(layer->Textes, t, false);

    Extraire_Texte_Layers_Selectionnes_Et_Grouper(f.fabric(1), 1, g);
    EXPECT_EQ(g->Get_Nb_Textes(), 2);
    EXPECT_EQ(layer->Textes->Get_Nb_Elements(), 1);
    // Built from the polygons' rectangle and the texts' own rectangles, so the test does not
    // depend on how a text measures itself. One text stands far to the right and the other high
    // above, so leaving either out changes a different edge.
    Rect_Reel expected = g->Rect_Polys;
    expected.Englobe(first->Mk_TEXT_Get_Rect_Englobant(e_Affichage_Rect_Bloc));
    expected.Englobe(second->Mk_TEXT_Get_Rect_Englobant(e_Affichage_Rect_Bloc));
    expectRect(g->Rect_Englobant, expected.Gauche, expected.Haut, expected.Droite, expected.Bas);

    // Back into a layer that has no text list yet.
    CDbLayerTissuObject* empty = f.layer(1, 1);
    // empty is the same layer as before under another name. Its list goes together with the one
    // text left in it, so the two texts counted afterwards can only come from the group.
    CDbTextObject::Detruire_Liste_De_Textes(&empty->Textes);
    short err = -1;
    Remettre_Texte_Groupes_Dans_Layer(f.fabric(1), 1, g, &err);
    EXPECT_EQ(err, 0);
    ASSERT_NE(empty->Textes, nullptr);
    EXPECT_EQ(empty->Textes->Get_Nb_Elements(), 2);
    EXPECT_EQ(g->Get_Nb_Textes(), 0);
    // With the texts gone the group shrinks back to its sleeve, 10 by 4.
    expectRect(g->Rect_Englobant, 0, 4, 10, 0);

    err = -1;
    Remettre_Texte_Groupes_Dans_Layer(nullptr, 1, g, &err);
    EXPECT_EQ(err, 3015);
    // The fabric is valid this time and the layer number is not, which has an error code of its
    // own, 3048.
    Remettre_Texte_Groupes_Dans_Layer(f.fabric(1), 9, g, &err);
    EXPECT_EQ(err, 3048);
}

TEST_F(PieceSelection, DisplayIndexesOfAChainFollowTheTable)
{
    CDbGrPolysObject* g = f.placeGroup(1, 1, {Chosen{front, 1, {}}, Chosen{sleeve, 2, {}}});
    // A cut-down companion hangs on its polygon and not on the chain of the group, so the walk has
    // to visit it separately.
    g->Premier_Poly->Poly_Cut_Down = polygon(sleeve, 1);
    CDbGrPolysObject* next = f.place(1, 1, coat, 1);
    CDbDisplayGrandeurObjectTable table;
    // The index is the position in the table counted from 1, and the size and the style must both
    // match: 36 of the Shirt gives 1, 38 of the Shirt gives 2 and 36 of the Coat gives 3.
    for (std::pair<short, short> entry :
         {std::make_pair(short(36), style), std::make_pair(short(38), style), std::make_pair(short(36), other)}) {
        auto* made = new CDbDisplayGrandeurObject();
        made->No_Grandeur = entry.first;
        made->No_Style = entry.second;
        table.append(made);
    }
    short err = -1;
    Corriger_Index_Grandeur_Display_Dans_GrPolys_Places(&table, f.fabric(1), g, &err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(g->Premier_Poly->Index_Grandeur_Display, 1);
    EXPECT_EQ(g->Premier_Poly->Poly_Cut_Down->Index_Grandeur_Display, 1);
    EXPECT_EQ(g->Premier_Poly->Poly_Suivant->Index_Grandeur_Display, 2);
    // The call is given g alone and must reach this group through Suivant.
    EXPECT_EQ(next->Premier_Poly->Index_Grandeur_Display, 3);

    // A polygon of no piece stops the walk there.
    for (CDbPolygone* p : {g->Premier_Poly, next->Premier_Poly})
        p->Index_Grandeur_Display = 0;
    // There are three pieces, so 9 names none. The indexes were put back to 0 first: the 3 left by
    // the earlier call would otherwise look as if the walk had gone on to the next group.
    g->Premier_Poly->Index_Piece = 9;
    Corriger_Index_Grandeur_Display_Dans_GrPolys_Places(&table, f.fabric(1), g, &err);
    EXPECT_NE(err, 0);
    EXPECT_EQ(next->Premier_Poly->Index_Grandeur_Display, 0);
}
