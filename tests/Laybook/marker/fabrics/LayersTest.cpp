// Fabric layers and document layers: the two layer tables, the per-layer accessors of
// a fabric and their walks, guide lines, the counts of placed pieces, the rank tables,
// the keep-internal rework up to its callees, and the cut view freed with its layer.

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/IndexTypes.h"
#include "Laybook/marker/fabrics/LayerObject.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/objects/LineObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "tests/Laybook/marker/groups/GroupFixture.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using namespace KivSystem;
using namespace GroupTest;
using KivTest::expectThrow;
using KivTest::thrownText;

namespace {

// Shared by the accessor refusals below, so the expected wording is kept in one place.
std::string const kInvalidLayer = "Invalid layer.";

// Fabrics made by Nouveau_Tissus are given back through Detruire_Tissus. A deleter has no way to
// return the error code, so it is dropped here; the last test of the file checks it.
struct LayerFabricDeleter
{
    void operator()(CDbTissusObject* fabric) const
    {
        short error = 0;
        Detruire_Tissus(fabric, &error);
    }
};
typedef std::unique_ptr<CDbTissusObject, LayerFabricDeleter> LayerFabricPtr;

// Builds a fabric with the given number of layers. EXPECT is used because the ASSERT macros return
// without a value and cannot stand in a function that returns one.
LayerFabricPtr fabric(short layers)
{
    short err = -1;
    LayerFabricPtr f(Nouveau_Tissus(layers, false, &err));
    EXPECT_EQ(err, 0);
    return f;
}

// Layer numbers start at 1 and table slots at 0, so layer 1 is slot 0. The number is not checked
// here; callers pass one that exists. The subtraction yields an int, hence the cast back to short.
CDbLayerTissuObject* layerOf(CDbTissusObject& f, short number)
{
    return (*f.Layers)[static_cast<short>(number - 1)];
}

// A document layer table owning its layers, with the given stored and processing ranks.
struct Layers
{
    // The list of processing ranks may be shorter than the stored one; the layers it does not
    // reach get rank 0. Layers({1, 2}) therefore makes two layers whose processing ranks are both
    // 0.
    Layers(std::vector<short> stored, std::vector<short> processing = {})
    {
        for (size_t i = 0; i < stored.size(); ++i) {
            auto* layer = new CDbLayerObject(QStringLiteral("Layer #%1").arg(i + 1));
            layer->Rang_Stocke = stored[i];
            layer->Rang_Traitement = i < processing.size() ? processing[i] : 0;
            table.append(layer);
        }
    }
    // The layers are released explicitly, because a copied table shares its layers with the
    // original and the two must not both free them.
    ~Layers() { table.clearContents(); }

    CDbLayerObjectTable table;
};

// The table takes the line over; the returned pointer is borrowed, for comparison with what a walk
// finds.
CDbLineObject* addLine(CDbLineTableObject* table, bool horizontal, double position, bool selected)
{
    auto* line = new CDbLineObject(horizontal, position);
    line->Set_Selection(selected);
    table->Inserer(line);
    return line;
}

class LayersFixture : public PolygoneTest::Fixture
{};

} // namespace

TEST(DocumentLayers, RemovingALayerChecksItsPosition)
{
    Layers layers({1, 2, 3});
    // Kept to show that the layers behind the removed one move up in order.
    CDbLayerObject* third = layers.table.at(2);
    // Positions count from 0 here, so with three layers 3 is the first position past the end.
    for (short position : {short(-1), short(3)}) {
        short err = -1;
        layers.table.remove(position, &err);
        EXPECT_EQ(err, 3048) << position;
        EXPECT_EQ(layers.table.size(), 3);
    }
    short err = -1;
    // Removing position 0 shifts the third layer from position 2 to position 1.
    layers.table.remove(0, &err);
    EXPECT_EQ(err, 0);
    ASSERT_EQ(layers.table.size(), 2);
    EXPECT_EQ(layers.table.at(1), third);
}

// The copy carries names and both ranks; a target that shares this table's layers (a
// copy of the table) must not lose them before they are copied.
TEST(DocumentLayers, GenerationMakesADeepCopyEvenOfATableSharingTheLayers)
{
    Layers layers({0, 2}, {5, 1});
    for (bool shared : {false, true}) {
        SCOPED_TRACE(shared ? "shared" : "separate");
        CDbLayerObjectTable target;
        if (shared)
            target = layers.table;
        else
            target.append(new CDbLayerObject(QStringLiteral("old")));
        // In the shared pass the target holds the very pointers of the source, so the copies must
        // be made before the target's old layers are released.
        layers.table.Generation_Layers(target);
        ASSERT_EQ(target.size(), 2);
        for (short i = 0; i < 2; ++i) {
            // Different addresses with equal contents are what make the copy deep.
            EXPECT_NE(target.at(i), layers.table.at(i));
            EXPECT_EQ(target.at(i)->Nom, layers.table.at(i)->Nom);
            EXPECT_EQ(target.at(i)->Rang_Stocke, layers.table.at(i)->Rang_Stocke);
            EXPECT_EQ(target.at(i)->Rang_Traitement, layers.table.at(i)->Rang_Traitement);
        }
        // Frees the copies and leaves the source intact for the next pass and for its own
        // destructor; a layer still shared at this point would be freed twice.
        target.clearContents();
    }
}

TEST(DocumentLayers, RankLookups)
{
    Layers layers({0, 2, 1}, {3, 3, 0});
    // The flag selects the stored ranks when true and the processing ranks when false. The answer
    // is a layer number from 1: stored rank 1 sits in the third layer, processing rank 3 first in
    // layer 1, and a rank nobody has gives 0.
    EXPECT_EQ(layers.table.Retourne_Index_Layer_Pour_Rang_Donne(1, true), 3);
    EXPECT_EQ(layers.table.Retourne_Index_Layer_Pour_Rang_Donne(3, false), 1);
    EXPECT_EQ(layers.table.Retourne_Index_Layer_Pour_Rang_Donne(4, true), 0);
    EXPECT_EQ(layers.table.Index_Dernier_Layer_Rang_Defini(true), 2);
    // Equal largest ranks: the first of them.
    EXPECT_EQ(layers.table.Index_Dernier_Layer_Rang_Defini(false), 1);
    // Rank 0 stands for undefined, so a table of zeros has no last ranked layer and the answer is
    // 0.
    Layers none({0, 0, 0});
    EXPECT_EQ(none.table.Index_Dernier_Layer_Rang_Defini(true), 0);

    // Resets the processing ranks from the stored ones, turning {3, 3, 0} into {0, 2, 1}.
    layers.table.Initialiser_Rang_Traitement_Layers();
    EXPECT_EQ(layers.table.at(0)->Rang_Traitement, 0);
    EXPECT_EQ(layers.table.at(1)->Rang_Traitement, 2);
    EXPECT_EQ(layers.table.at(2)->Rang_Traitement, 1);
}

TEST(DocumentLayers, SingleProcessingLayer)
{
    struct Row
    {
        char const* name;
        std::vector<short> processing;
        bool single;
        short layer;
    };
    // A layer counts when its processing rank is not 0, whatever that rank is: {0, 4, 0} gives
    // layer 2. The stored ranks are 1 throughout and must not influence the answer.
    Row const rows[] = {
        {"none", {0, 0, 0}, false, 0},
        {"one", {0, 4, 0}, true, 2},
        {"two", {1, 0, 2}, false, 0},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        Layers layers({1, 1, 1}, row.processing);
        // The layer number has to be written as 0 when the answer is false, which the starting
        // value of -1 brings out.
        short layer = -1;
        EXPECT_EQ(Document_Est_En_Mode_Mono_Layer_En_Mode_Traitement(layers.table, &layer), row.single);
        EXPECT_EQ(layer, row.layer);
    }
}

TEST(DocumentLayers, OccupiedLayersInRankOrder)
{
    struct Row
    {
        char const* name;
        std::vector<short> processing;
        std::vector<double> lengths;
        std::vector<short> written;
    };
    // Ranks are taken upwards from 1 and the walk ends at the first rank that no layer has. In the
    // first row rank 1 belongs to an empty layer, which is passed over, and rank 2 gives layer 3.
    // In the third row rank 2 is missing, so layer 3 with rank 3 is not reached although it is
    // occupied. In the last row 0.00006 still counts as empty and 0.00007 as occupied.
    Row const rows[] = {
        {"empty first layer", {1, 0, 2}, {0.0, 5.0, 7.0}, {3}},
        {"rank order", {2, 3, 1}, {4.0, 5.0, 7.0}, {3, 1, 2}},
        {"no layer of rank 2", {1, 0, 3}, {4.0, 5.0, 7.0}, {1}},
        {"lengths at the tolerance", {1, 2, 3}, {0.00006, 0.00007, 0.0}, {2}},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        // The stored ranks stay 0, so a result can come only from the processing ranks that the
        // false flag below asks for.
        Layers layers({0, 0, 0}, row.processing);
        LayerFabricPtr f = fabric(3);
        for (short i = 1; i <= 3; ++i)
            layerOf(*f, i)->Longueur_Occupee = row.lengths[static_cast<size_t>(i - 1)];
        // The vector is long enough beforehand; the returned count, not its size, tells how many
        // entries are meaningful.
        QVector<short> written(3, 0);
        short const count = layers.table.Tableau_Layers_Choisis_Non_Nuls(f.get(), false, &written);
        // The loop below indexes the expected list by this count, so a mismatch has to end the
        // test.
        ASSERT_EQ(count, static_cast<short>(row.written.size()));
        for (short i = 0; i < count; ++i)
            EXPECT_EQ(written[i], row.written[static_cast<size_t>(i)]);
    }
}

TEST(DocumentLayers, OccupiedLayersGrowAShortVectorAndRefuseNulls)
{
    Layers layers({1, 2, 3}, {1, 2, 3});
    LayerFabricPtr f = fabric(3);
    for (short i = 1; i <= 3; ++i)
        layerOf(*f, i)->Longueur_Occupee = 10.0;
    // The vector starts empty, so the call must enlarge it before writing three layer numbers.
    QVector<short> written;
    EXPECT_EQ(layers.table.Tableau_Layers_Choisis_Non_Nuls(f.get(), true, &written), 3);
    EXPECT_EQ(written, (QVector<short>{1, 2, 3}));
    // A null fabric or a null vector is a caller's mistake and raises AssertionError, not the
    // FatalError used for a bad layer number.
    expectThrow<AssertionError>([&] { layers.table.Tableau_Layers_Choisis_Non_Nuls(nullptr, true, &written); },
                                "Invalid Operation");
    expectThrow<AssertionError>([&] { layers.table.Tableau_Layers_Choisis_Non_Nuls(f.get(), true, nullptr); },
                                "Invalid Operation");
}

TEST(DocumentLayers, APlacementExistsWhenALayerIsOccupied)
{
    Layers layers({1, 2});
    LayerFabricPtr f = fabric(2);
    short err = -1;
    // The layers of a new fabric have an occupied length of 0, so no placement exists and that is
    // no error.
    EXPECT_FALSE(layers.table.Un_Placement_Existe_Dans_Le_Tissu(f.get(), &err));
    EXPECT_EQ(err, 0);
    layerOf(*f, 2)->Longueur_Occupee = 0.5;
    EXPECT_TRUE(layers.table.Un_Placement_Existe_Dans_Le_Tissu(f.get(), &err));
    EXPECT_EQ(err, 0);
    // Two document layers against three fabric layers do not match. The answer is false as for an
    // empty fabric, so a caller has to read the code, 3054, to tell the two cases apart.
    LayerFabricPtr other = fabric(3);
    EXPECT_FALSE(layers.table.Un_Placement_Existe_Dans_Le_Tissu(other.get(), &err));
    EXPECT_EQ(err, 3054);
}

TEST_F(LayersFixture, FabricLayerTableAddsAndRemovesLayers)
{
    LayerFabricPtr f = fabric(2);
    CDbLayerTissuObject* second = layerOf(*f, 2);
    // The answer 2 is the slot of the new layer counted from 0, while its layer number is 3, as
    // the check through layerOf shows.
    EXPECT_EQ(f->Layers->Ajoute_Sur_Liste_Layers_Tissu(), 2);
    ASSERT_EQ(f->Layers->size(), 3);
    EXPECT_NE(layerOf(*f, 3), nullptr);
    // Removal here takes a layer number from 1, unlike the document table's position from 0, so 0
    // is refused and so is 4 with three layers.
    for (short layer : {short(0), short(4)}) {
        short err = -1;
        f->Layers->Retirer_De_Liste_Layers_Tissu(layer, &err);
        EXPECT_EQ(err, 3048) << layer;
    }
    // The layer goes with what it holds.
    layerOf(*f, 1)->Groupes_Places = groupe({{0, 0, 10, 4}});
    short err = -1;
    f->Layers->Retirer_De_Liste_Layers_Tissu(1, &err);
    EXPECT_EQ(err, 0);
    ASSERT_EQ(f->Layers->size(), 2);
    // Removing a layer renumbers those behind it: the former layer 2 now answers to number 1.
    EXPECT_EQ(layerOf(*f, 1), second);
}

// Outside 1 to the layer count: the accessors raise "Invalid layer.", the operations
// with an error code answer 3048, the text test answers false.
TEST_F(LayersFixture, ALayerOutsideTheFabricIsRefused)
{
    LayerFabricPtr f = fabric(2);
    CDbLineObject* line = nullptr;
    bool only = true;
    CDbGrPolysObject* group = nullptr;
    // Each accessor is wrapped to take just the layer number, so one loop can try the same bad
    // numbers on them all. The variables above only receive results and are not examined.
    std::vector<std::pair<char const*, std::function<void(short)>>> const accessors = {
        {"groups to draw", [&](short l) { f->Get_Groupes_A_Dessiner(l, false); }},
        {"first group", [&](short l) { f->Premier_GrPolys_Layer(l); }},
        {"first cut-view group", [&](short l) { f->Premier_GrPolys_Layer_En_Cut_View(l); }},
        {"first selected group", [&](short l) { f->GrPolys_Selectionne_Layer(l); }},
        {"cut-down selection", [&](short l) { f->GrPolys_Selectionne_CD(l); }},
        {"pop", [&](short l) { f->Pop_Groupe_From_Layer(l, &group); }},
        {"any line", [&](short l) { f->Au_Moins_Une_Ligne(l); }},
        {"selected line", [&](short l) { Une_Ligne_Selectionne_Dans_Tissu(f.get(), l, true, &line, &only); }},
    };
    for (auto const& accessor : accessors) {
        // With two layers these are the number just below the range, the one just above it, and a
        // negative one.
        for (short layer : {short(0), short(3), short(-1)}) {
            SCOPED_TRACE(accessor.first);
            expectThrow<FatalError>([&] { accessor.second(layer); }, kInvalidLayer);
        }
    }
    // The layer number types refuse 0 themselves; past the count is the fabric's refusal.
    expectThrow<FatalError>([&] { f->Get_Liste_Groupes_A_Placer(3); }, kInvalidLayer);
    expectThrow<FatalError>([&] { f->Set_Lignes_Verticales(3, nullptr); }, kInvalidLayer);
    expectThrow<FatalError>([&] { f->Get_Lignes_Horizontales(3); }, kInvalidLayer);

    std::vector<std::pair<char const*, std::function<void(short, short*)>>> const coded = {
        {"next group", [&](short l, short* e) { f->GrPolys_Suivant_Layer(l, e); }},
        {"next selected group", [&](short l, short* e) { f->GrPolys_Selectionne_Suivant_Layer(l, e); }},
        {"placed pieces", [&](short l, short* e) { Nombre_Pieces_En_Place_Dans_Layer(f.get(), l, e); }},
        {"keep internal", [&](short l, short* e) { f->Traiter_Keep_Internal_Modifie_Layer(nullptr, l, e); }},
    };
    for (auto const& operation : coded) {
        for (short layer : {short(0), short(3)}) {
            SCOPED_TRACE(operation.first);
            // Reset for each call, so that a 3048 left by the previous operation cannot pass for
            // this one's.
            short err = -1;
            operation.second(layer, &err);
            EXPECT_EQ(err, 3048);
        }
    }
    EXPECT_FALSE(f->A_Une_Liste_Text_Layer(-1));
    EXPECT_FALSE(f->A_Une_Liste_Text_Layer(2));
}

// Groups A (selected), B (selected), C (unselected).
TEST_F(LayersFixture, WalksOverTheGroupsOfALayer)
{
    LayerFabricPtr f = fabric(1);
    CDbGrPolysObject* a = groupe({{0, 0, 10, 4}});
    CDbGrPolysObject* b = groupe({{20, 0, 10, 4}});
    CDbGrPolysObject* c = groupe({{40, 0, 10, 4}});
    c->Set_Selection(false);
    // The chained groups belong to the layer from here on and are freed with the fabric, except
    // for the one popped at the end.
    f->Set_Liste_Groupes_A_Placer(1, chainer({a, b, c}));
    EXPECT_EQ(f->Get_Liste_Groupes_A_Placer(1), a);
    EXPECT_EQ(f->Get_Groupes_A_Dessiner(1, false), a);
    CDbLayerTissuObject* layer = layerOf(*f, 1);

    // No walk has been started, so there is no cursor to advance: the result is null with code
    // 3021, which differs from the plain end of a walk with code 0.
    short err = -1;
    EXPECT_EQ(f->GrPolys_Suivant_Layer(1, &err), nullptr);
    EXPECT_EQ(err, 3021);

    // The Premier and Selectionne calls place the layer's cursor, and the Suivant calls advance
    // it, so a walk must begin with one of the former.
    EXPECT_EQ(f->Premier_GrPolys_Layer(1), a);
    EXPECT_EQ(f->GrPolys_Suivant_Layer(1, &err), b);
    EXPECT_EQ(f->GrPolys_Suivant_Layer(1, &err), c);
    // The plain walk keeps its cursor on the last group.
    EXPECT_EQ(f->GrPolys_Suivant_Layer(1, &err), nullptr);
    EXPECT_EQ(err, 0);
    // Because the cursor stays on C, asking again at the end gives null with code 0 once more.
    EXPECT_EQ(layer->Curseur, c);

    // Starts afresh from the head. The selected walk ends at the first unselected group it meets,
    // which relies on selected groups standing at the front of the list.
    EXPECT_EQ(f->GrPolys_Selectionne_Layer(1), a);
    EXPECT_EQ(f->GrPolys_Selectionne_Suivant_Layer(1, &err), b);
    EXPECT_EQ(f->GrPolys_Selectionne_Suivant_Layer(1, &err), nullptr);
    EXPECT_EQ(err, 0);
    // The selected walk moved onto C and then past the end.
    EXPECT_EQ(layer->Curseur, c);
    // This step takes the cursor from C to null without an error; the call after it finds no
    // cursor and reports 3021.
    EXPECT_EQ(f->GrPolys_Selectionne_Suivant_Layer(1, &err), nullptr);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(layer->Curseur, nullptr);
    EXPECT_EQ(f->GrPolys_Selectionne_Suivant_Layer(1, &err), nullptr);
    EXPECT_EQ(err, 3021);

    // B is still selected, yet the answer is null: only the head of the list is looked at, and the
    // cursor is left on it.
    a->Set_Selection(false);
    EXPECT_EQ(f->GrPolys_Selectionne_Layer(1), nullptr);
    EXPECT_EQ(layer->Curseur, a);

    // The cut-down search, in contrast, runs through the whole list. It leaves the cursor null
    // when nothing matches and stops at B, the first match, once B and C are marked.
    EXPECT_EQ(f->GrPolys_Selectionne_CD(1), nullptr);
    EXPECT_EQ(layer->Curseur, nullptr);
    b->Selection_CD = true;
    c->Selection_CD = true;
    EXPECT_EQ(f->GrPolys_Selectionne_CD(1), b);
    EXPECT_EQ(layer->Curseur, b);

    CDbGrPolysObject* popped = a;
    f->Pop_Groupe_From_Layer(1, &popped);
    EXPECT_EQ(enOrdre(f->Get_Liste_Groupes_A_Placer(1)), (std::vector<CDbGrPolysObject*>{b, c}));
    // The popped group is cut off from its old neighbours and belongs to the caller again, hence
    // the delete.
    EXPECT_EQ(a->Suivant, nullptr);
    delete a;
}

TEST_F(LayersFixture, PoppingFromAnEmptyLayerDoesNothingAndTheCutViewIsWalkedToo)
{
    LayerFabricPtr f = fabric(1);
    CDbGrPolysObject* alone = groupe({{0, 0, 1, 1}});
    // The group is not in the layer, whose list is empty, so it stays with the caller.
    f->Pop_Groupe_From_Layer(1, &alone);
    EXPECT_EQ(f->Get_Liste_Groupes_A_Placer(1), nullptr);
    delete alone;

    CDbGrPolysObject* placed = groupe({{0, 0, 10, 4}});
    f->Set_Liste_Groupes_A_Placer(1, placed);
    auto* view = new CDbGrPolysObject();
    // The view group borrows the polygon of the placed group; the polygon still has one owner.
    view->Premier_Poly = placed->Premier_Poly;
    layerOf(*f, 1)->Groupes_Cut_View = view;
    EXPECT_EQ(f->Get_Groupes_A_Dessiner(1, true), view);
    EXPECT_EQ(f->Premier_GrPolys_Layer_En_Cut_View(1), view);
    short err = -1;
    // Both lists use the same cursor. The cut-view call placed it on the only view group, so this
    // is the normal end of a walk with code 0 and not 3021.
    EXPECT_EQ(f->GrPolys_Suivant_Layer(1, &err), nullptr);
    EXPECT_EQ(err, 0);
}

// The group leaves its place and comes back by the layer's order: a selected group
// first, an unselected one behind the selected groups at the head.
TEST_F(LayersFixture, PuttingAGroupFirstFollowsTheLayerOrder)
{
    LayerFabricPtr f = fabric(1);
    CDbGrPolysObject* a = groupe({{0, 0, 10, 4}});
    CDbGrPolysObject* b = groupe({{20, 0, 10, 4}});
    CDbGrPolysObject* c = groupe({{40, 0, 10, 4}});
    f->Set_Liste_Groupes_A_Placer(1, chainer({a, b, c}));
    struct Row
    {
        CDbGrPolysObject* group;
        bool selected;
        std::vector<CDbGrPolysObject*> expected;
    };
    // Each row starts from the order the previous one left. Selected groups go to the head: c a b,
    // then b c a, then a b c. Unselecting a puts it behind b and c; unselecting b puts it behind
    // c, the one group still selected, but before a, giving c b a.
    for (Row const& row : {Row{c, true, {c, a, b}}, Row{b, true, {b, c, a}}, Row{a, true, {a, b, c}},
                           Row{a, false, {b, c, a}}, Row{b, false, {c, b, a}}}) {
        row.group->Set_Selection(row.selected);
        f->Mettre_Groupe_Premier_Du_Layer(1, row.group);
        EXPECT_EQ(enOrdre(f->Get_Liste_Groupes_A_Placer(1)), row.expected);
        CDbGrPolysObject* head = f->Get_Liste_Groupes_A_Placer(1);
        // Both link directions are checked, since relinking could give the right order forwards
        // and leave a stale Precedent behind.
        EXPECT_EQ(head->Precedent, nullptr);
        for (CDbGrPolysObject* g = head; g->Suivant != nullptr; g = g->Suivant)
            EXPECT_EQ(g->Suivant->Precedent, g);
    }
}

// The cut view's queries: whether exactly one group is selected there, and the group
// whose first polygon has a cut rank.
TEST_F(LayersFixture, CutViewQueries)
{
    LayerFabricPtr f = fabric(1);
    CDbGrPolysObject* placed = chainer({groupe({{0, 0, 10, 4}}), groupe({{20, 0, 10, 4}}), groupe({{40, 0, 10, 4}})});
    f->Set_Liste_Groupes_A_Placer(1, placed);
    std::vector<CDbGrPolysObject*> views;
    // The cut ranks run 4, 3, 2 along the list, so a rank cannot be confused with a position.
    short rank = 4;
    for (CDbGrPolysObject* g : enOrdre(placed)) {
        // The rank is stored on the polygon, which both groups share, so setting it through the
        // placed group makes it visible from the view.
        g->Premier_Poly->Cut_Info.Rang_Cut = rank--;
        auto* view = new CDbGrPolysObject();
        view->Premier_Poly = g->Premier_Poly;
        view->Set_Selection(false);
        views.push_back(view);
    }
    layerOf(*f, 1)->Groupes_Cut_View = chainer(views);

    // The result is the view group and not the placed group with the same polygon: rank 3 is the
    // second view.
    EXPECT_EQ(f->Retourner_GrPolys_Par_Rang_Cut_donne(1, 3), views[1]);
    EXPECT_EQ(f->Retourner_GrPolys_Par_Rang_Cut_donne(1, 2), views[2]);
    EXPECT_EQ(f->Retourner_GrPolys_Par_Rang_Cut_donne(1, 9), nullptr);

    struct Row
    {
        char const* name;
        std::vector<bool> selected;
        CDbGrPolysObject* group;
        bool one;
    };
    for (Row const& row :
         {Row{"none", {false, false, false}, nullptr, false}, Row{"one", {false, true, false}, views[1], true},
          Row{"two: the first, but not as the one", {false, true, true}, views[1], false}}) {
        SCOPED_TRACE(row.name);
        for (size_t i = 0; i < views.size(); ++i)
            views[i]->Set_Selection(row.selected[i]);
        // A marker address that is never dereferenced; the call has to replace it, with null when
        // nothing is selected.
        CDbGrPolysObject* group = reinterpret_cast<CDbGrPolysObject*>(1);
        // Starts as the opposite of the expected value, so an unwritten flag fails the test.
        bool one = !row.one;
        EXPECT_EQ(f->Un_Poly_Selectionne_En_Cut_View(1, &group, &one), row.one);
        EXPECT_EQ(group, row.group);
        EXPECT_EQ(one, row.one);
    }
    EXPECT_EQ(f->Retourner_GrPolys_Par_Rang_Cut_donne(1, 4), views[0]);
    // The views are detached from the layer before they are destroyed, or the layer would free
    // them again. The call then spares the polygons, which belong to the placed groups.
    layerOf(*f, 1)->Groupes_Cut_View = nullptr;
    Detruire_Suite_De_GrPolys_Sans_Detruire_Poly(&views[0]);
    CDbGrPolysObject* none = nullptr;
    bool one = true;
    // With no cut view at all the answer is false, and the flag is still written.
    EXPECT_FALSE(f->Un_Poly_Selectionne_En_Cut_View(1, &none, &one));
    EXPECT_FALSE(one);
}

TEST_F(LayersFixture, GuideLinesOfALayer)
{
    LayerFabricPtr f = fabric(1);
    EXPECT_FALSE(f->Au_Moins_Une_Ligne(1));
    CDbLineTableObject* horizontal = f->Get_Lignes_Horizontales(1);
    addLine(horizontal, true, 2.0, false);
    EXPECT_TRUE(f->Au_Moins_Une_Ligne_Horizontale(1));
    EXPECT_FALSE(f->Au_Moins_Une_Ligne_Verticale(1));
    EXPECT_TRUE(f->Au_Moins_Une_Ligne(1));

    // Setting a table keeps the previous one, which the caller still owns.
    std::unique_ptr<CDbLineTableObject> previous(f->Get_Lignes_Verticales(1));
    auto* replacement = new CDbLineTableObject();
    f->Set_Lignes_Verticales(1, replacement);
    EXPECT_EQ(f->Get_Lignes_Verticales(1), replacement);
    // A layer may have no table in a direction: null counts as no line, and the vertical
    // replacement is empty, so the answer is false.
    f->Set_Lignes_Horizontales(1, nullptr);
    EXPECT_FALSE(f->Au_Moins_Une_Ligne(1));
    // Puts the original table back so that it is freed with the layer.
    f->Set_Lignes_Horizontales(1, horizontal);
}

TEST_F(LayersFixture, TheSelectedLineWalkStopsAtTheSecondSelectedLine)
{
    struct Row
    {
        char const* name;
        std::vector<bool> selected;
        int first;
        bool only;
    };
    // The walk reports the first selected line by index, and the flag is true only when no second
    // one follows. In the last row index 1 is reported and index 2 already settles the flag.
    Row const rows[] = {
        {"none", {false, false}, -1, false},
        {"one", {false, true, false}, 1, true},
        {"two", {true, false, true}, 0, false},
        {"three", {false, true, true, true}, 1, false},
    };
    // Both directions run the same rows, with a fresh fabric each time so that no lines carry
    // over.
    for (bool horizontal : {true, false}) {
        for (Row const& row : rows) {
            SCOPED_TRACE(std::string(row.name) + (horizontal ? " horizontal" : " vertical"));
            LayerFabricPtr f = fabric(1);
            CDbLayerTissuObject* layer = layerOf(*f, 1);
            std::vector<CDbLineObject*> lines;
            for (size_t i = 0; i < row.selected.size(); ++i)
                lines.push_back(addLine(horizontal ? layer->Lignes_Horizontales : layer->Lignes_Verticales, horizontal,
                                        static_cast<double>(i), row.selected[i]));
            // A selected line of the other direction is not looked at.
            addLine(horizontal ? layer->Lignes_Verticales : layer->Lignes_Horizontales, !horizontal, 9.0, true);
            // Neither starting value is a valid answer for the row: the address must be replaced,
            // by null if no line is selected, and the flag must be flipped.
            CDbLineObject* line = reinterpret_cast<CDbLineObject*>(1);
            bool only = !row.only;
            Une_Ligne_Selectionne_Dans_Tissu(f.get(), 1, horizontal, &line, &only);
            EXPECT_EQ(line, row.first < 0 ? nullptr : lines[static_cast<size_t>(row.first)]);
            EXPECT_EQ(only, row.only);
        }
    }
}

// A hybrid fabric (no pieces): whole pieces count 1, paired ones 2, the second part of
// a piece cut with an angle (part 1) nothing, its first part (0) 1, an attached second
// part by the same rule; groups in the stand-by area are not counted.
TEST_F(LayersFixture, PlacedPiecesOfAHybridFabric)
{
    LayerFabricPtr f = fabric(1);
    // One whole piece and one paired piece, so this group contributes 1 + 2.
    CDbGrPolysObject* whole = groupe({{0, 0, 10, 4}, {20, 0, 10, 4}});
    whole->Premier_Poly->Poly_Suivant->Paire = true;
    CDbGrPolysObject* cut = groupe({{40, 0, 10, 4}, {60, 0, 10, 4}});
    cut->Premier_Poly->Partie_Coupee = 1;
    cut->Premier_Poly->Poly_Suivant->Partie_Coupee = 0;
    CDbGrPolysObject* couple = groupe({{80, 0, 10, 4}});
    // The attached part is paired and counts 2 on top of the 1 for the polygon that carries it.
    couple->Premier_Poly->Poly_Cut_Down = PolygoneTest::polygone(90, 0, 4, 4);
    couple->Premier_Poly->Poly_Cut_Down->Paire = true;
    CDbGrPolysObject* standBy = groupe({{0, 10, 10, 4}}, 2);
    f->Set_Liste_Groupes_A_Placer(1, chainer({whole, cut, couple, new CDbGrPolysObject(), standBy}));
    short err = -1;
    // The terms follow the list: 1 and 2 for the first group, 0 and 1 for the cut one, 1 and 2 for
    // the couple, 7 in all. The group without polygons and the stand-by group add nothing.
    EXPECT_EQ(Nombre_Pieces_En_Place_Dans_Layer(f.get(), 1, &err), 1 + 2 + 0 + 1 + 1 + 2);
    EXPECT_EQ(err, 0);
}

// Without a fold mode or without groups nothing is reworked; polygons off the fold
// are skipped.
TEST_F(LayersFixture, TheKeepInternalReworkSkipsWhatIsNotOnAFold)
{
    for (bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "keep" : "drop");
        LayerFabricPtr f = fabric(1);
        f->Garder_Internes = keep;
        short err = -1;
        // Here the fold mode is set but the layer is empty; below, groups exist but the mode is 0;
        // after that the mode is set but no polygon lies on the fold. Each pass meets a different
        // reason to do nothing.
        f->Mode_Pli = 1;
        // The first argument can be null because these paths do not reach the work that needs it.
        f->Traiter_Keep_Internal_Modifie_Layer(nullptr, 1, &err);
        EXPECT_EQ(err, 0);
        CDbGrPolysObject* group = groupe({{0, 0, 10, 4}, {20, 0, 10, 4}});
        f->Set_Liste_Groupes_A_Placer(1, group);
        f->Mode_Pli = 0;
        group->Premier_Poly->Sur_Pli = true;
        err = -1;
        f->Traiter_Keep_Internal_Modifie_Layer(nullptr, 1, &err);
        EXPECT_EQ(err, 0);
        f->Mode_Pli = 3;
        group->Premier_Poly->Sur_Pli = false;
        err = -1;
        f->Traiter_Keep_Internal_Modifie_Layer(nullptr, 1, &err);
        EXPECT_EQ(err, 0);
        // A folded polygon whose items are dropped needs no drawing; rebuilding them
        // from the piece size does (the polygon tests cover it).
        if (!keep) {
            // The second polygon is the folded one, so the rework must pass over the first and go
            // on along the list.
            CDbPolygone* folded = group->Premier_Poly->Poly_Suivant;
            folded->Sur_Pli = true;
            f->Traiter_Keep_Internal_Modifie_Layer(nullptr, 1, &err);
            EXPECT_EQ(err, 0);
            // The internal items are emptied but their list object must remain, since its point
            // count is read next.
            ASSERT_NE(folded->Liste_Vect_Internes, nullptr);
            EXPECT_EQ(folded->Liste_Vect_Internes->Get_Nb_Points(), 0);
        }
    }
}

// The cut-view groups share their polygons with the placed groups: a layer frees them
// however it ends, each polygon once (the sanitizer reports a leak or a double free).
TEST_F(LayersFixture, TheCutViewIsFreedWithItsLayerHoweverTheFabricEnds)
{
    // Builds the same fabric anew for each way of ending it, because every ending consumes its
    // fabric.
    auto withCutView = [] {
        short err = -1;
        CDbTissusObject* f = Nouveau_Tissus(2, false, &err);
        for (short number = 1; number <= 2; ++number) {
            CDbGrPolysObject* a = groupe({{0, 0, 10, 4}, {20, 0, 10, 4}});
            CDbGrPolysObject* b = groupe({{40, 0, 10, 4}});
            layerOf(*f, number)->Groupes_Places = chainer({a, b});
            auto* viewA = new CDbGrPolysObject();
            auto* viewB = new CDbGrPolysObject();
            viewA->Premier_Poly = a->Premier_Poly;
            viewB->Premier_Poly = b->Premier_Poly;
            // A text owned by the view group itself, so that freeing the view has to release more
            // than the group while still sparing the shared polygon.
            viewB->Textes->Ajouter_Fin(texte(1, 1, 1, 1));
            layerOf(*f, number)->Groupes_Cut_View = chainer({viewA, viewB});
        }
        return f;
    };
    CDbTissusObject* destroyed = withCutView();
    short err = -1;
    Detruire_Tissus(destroyed, &err);
    EXPECT_EQ(err, 0);
    // The second ending: a plain delete must free the same things as Detruire_Tissus.
    delete withCutView();
    // The third ending: a layer that was never part of a fabric is deleted by itself, so the
    // cleanup has to lie in the layer and not in the fabric.
    CDbLayerTissuObject* layer = Nouveau_Layer_Tissu();
    CDbGrPolysObject* placed = groupe({{0, 0, 10, 4}});
    layer->Groupes_Places = placed;
    layer->Groupes_Cut_View = new CDbGrPolysObject();
    layer->Groupes_Cut_View->Premier_Poly = placed->Premier_Poly;
    delete layer;
}
