// Pairing a layer's placed polygons with their placed twins, and unpairing them.

#include "Laybook/editing/Blocs_Lies.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/document/Document.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "tests/Laybook/MarkerFixture.h"

#include <QUndoCommand>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

using namespace KivSystem;
using LaybookTest::attachSecondPart;
using LaybookTest::Chosen;
using LaybookTest::MarkerFixture;
using LaybookTest::Placement;

namespace {

// The fixture's layers, fabrics and styles lent to the document's content for the
// operations that take the document; given back, and freed by the fixture, at the end.
class Lent
{
public:
    Lent(MarkerFixture& m, Document& document) : mine(m.drawing()), theirs(*document.drawing()) { exchange(); }
    ~Lent() { exchange(); }
    Lent(Lent const&) = delete;
    Lent& operator=(Lent const&) = delete;

private:
    void exchange()
    {
        mine.Tissus.swap(theirs.Tissus);
        mine.Layers.swap(theirs.Layers);
        std::swap(mine.Styles, theirs.Styles);
        std::swap(mine.Tissu_Courant, theirs.Tissu_Courant);
    }

    CDbMarkerDrawing& mine;
    CDbMarkerDrawing& theirs;
};

Placement at(bool hand, short bundle = 65, short table = 1)
{
    Placement p;
    p.hand = hand;
    p.bundle = bundle;
    p.bundleTable = table;
    return p;
}

std::vector<CDbGrPolysObject*> chain(CDbLayerTissuObject const* layer)
{
    std::vector<CDbGrPolysObject*> groups;
    for (CDbGrPolysObject* g = layer->Groupes_Places; g != nullptr; g = g->Suivant)
        groups.push_back(g);
    return groups;
}

// One layer; a double piece D, a double piece E (the attached parts) and a single piece
// S, each with sizes 36 and 38 and 5 still to place on both sides.
struct Layer
{
    MarkerFixture m;
    boost::shared_ptr<Document> document = Document::create(true);
    CDbPieceObject* d = nullptr;
    CDbPieceObject* e = nullptr;
    CDbPieceObject* s = nullptr;

    Layer()
    {
        short const style = m.addStyle("S", {{36, "36", {1}}, {38, "38", {1}}});
        d = m.addPiece(1, style, 30.0, 20.0, {false});
        e = m.addPiece(1, style, 20.0, 20.0, {false});
        s = m.addPiece(1, style, 10.0, 10.0, {true});
        for (CDbPieceObject* p : {d, e, s}) {
            for (short size : {1, 2}) {
                p->Set_Qte_Piece_Grandeur_Layer(size, true, 1, 5);
                p->Set_Qte_Piece_Grandeur_Layer(size, false, 1, 5);
            }
        }
    }

    CDbLayerTissuObject* layer() const { return m.layer(1, 1); }

    void pair(short* code)
    {
        CDbTissusObject* const fabric = m.fabric(1);
        Lent lent(m, *document);
        DbCommun::Traite_Pairer(document, fabric, 1, false, code);
    }
};

std::pair<short, short> toPlace(CDbPieceObject* piece, short size = 1)
{
    return {piece->Get_Qte_Piece_Grandeur_Layer(size, true, 1), piece->Get_Qte_Piece_Grandeur_Layer(size, false, 1)};
}

} // namespace

// A twin alone in its group: its group leaves the layer and the twin goes back to what
// is still to place, the placed area drops by its area, and the polygon stands for both
// sides. The walk goes on past the removed twin to the next pair.
TEST(Pairing, TwinsAloneArePairedAndTheirGroupsGo)
{
    Layer t;
    CDbGrPolysObject* h1 = t.m.place(1, 1, t.d, 1, at(true));
    CDbGrPolysObject* twin1 = t.m.place(1, 1, t.d, 1, at(false));
    CDbGrPolysObject* h2 = t.m.place(1, 1, t.d, 2, at(false, 66));
    t.m.place(1, 1, t.d, 2, at(true, 66));
    CDbGrPolysObject* single = t.m.place(1, 1, t.s, 1, at(true));
    double const twinArea = twin1->Aire;
    t.layer()->Aire_Placee = 10000.0;

    short code = -1;
    t.pair(&code);
    ASSERT_EQ(code, 0);
    EXPECT_EQ(chain(t.layer()), (std::vector<CDbGrPolysObject*>{h1, h2, single}));
    EXPECT_TRUE(h1->Premier_Poly->Paire);
    EXPECT_TRUE(h2->Premier_Poly->Paire);
    EXPECT_FALSE(single->Premier_Poly->Paire);
    // Twin given back (+1), the pair given back on its side (+1) and counted on both (-1).
    EXPECT_EQ(toPlace(t.d, 1), std::make_pair(short(5), short(5)));
    EXPECT_EQ(toPlace(t.d, 2), std::make_pair(short(5), short(5)));
    // Two twins' areas gone; each paired group's area recomputed into the layer's.
    double expected = 10000.0 - 2 * twinArea;
    EXPECT_NEAR(t.layer()->Aire_Placee, expected - 2 * twinArea + h1->Aire + h2->Aire, 1e-6);
}

// Nothing placed on the other side: the polygon is still paired, which counts it on the
// side it did not stand for; the placed area never goes below 0.
TEST(Pairing, WithoutATwinThePolygonCountsOnBothSides)
{
    Layer t;
    CDbGrPolysObject* h = t.m.place(1, 1, t.d, 1, at(true));
    CDbGrPolysObject* twin = t.m.place(1, 1, t.d, 1, at(false));
    t.layer()->Aire_Placee = 0.0;
    short code = -1;
    t.pair(&code);
    ASSERT_EQ(code, 0);
    EXPECT_EQ(chain(t.layer()), std::vector<CDbGrPolysObject*>{h});
    EXPECT_GE(t.layer()->Aire_Placee, 0.0);
    (void)twin;

    Layer alone;
    CDbGrPolysObject* g = alone.m.place(1, 1, alone.d, 1, at(true));
    alone.pair(&code);
    ASSERT_EQ(code, 0);
    EXPECT_TRUE(g->Premier_Poly->Paire);
    EXPECT_EQ(toPlace(alone.d), std::make_pair(short(5), short(4)));
}

// Groups that are not paired, and twins that block the pairing: every group stays where
// it was and no polygon is paired.
TEST(Pairing, SkippedAndBlockedGroupsStayAsTheyWere)
{
    struct Row
    {
        char const* name;
        std::function<void(Layer&)> build;
    };
    std::vector<Row> const rows = {
        {"single piece",
         [](Layer& t) {
             t.m.place(1, 1, t.s, 1, at(true));
             t.m.place(1, 1, t.s, 1, at(false));
         }},
        {"attached polygon of a single piece",
         [](Layer& t) {
             CDbGrPolysObject* h = t.m.place(1, 1, t.d, 1, at(true));
             attachSecondPart(t.m, 1, h->Premier_Poly, t.s, 1, at(true, 67));
             t.m.place(1, 1, t.d, 1, at(false));
         }},
        {"twin shares its group",
         [](Layer& t) {
             t.m.place(1, 1, t.d, 1, at(true));
             t.m.placeGroup(1, 1, {Chosen{t.s, 1, at(true, 70)}, Chosen{t.d, 1, at(false)}});
         }},
        {"twin in a cut-down couple",
         [](Layer& t) {
             t.m.place(1, 1, t.d, 1, at(true));
             CDbGrPolysObject* twin = t.m.place(1, 1, t.d, 1, at(false));
             attachSecondPart(t.m, 1, twin->Premier_Poly, t.s, 2, at(true, 70));
         }},
        {"attached polygon's twin blocked",
         [](Layer& t) {
             CDbGrPolysObject* h = t.m.place(1, 1, t.d, 1, at(true));
             attachSecondPart(t.m, 1, h->Premier_Poly, t.e, 1, at(true, 67));
             t.m.place(1, 1, t.d, 1, at(false));
             t.m.placeGroup(1, 1, {Chosen{t.s, 1, at(true, 70)}, Chosen{t.e, 1, at(false, 67)}});
         }},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        Layer t;
        row.build(t);
        std::vector<CDbGrPolysObject*> const before = chain(t.layer());
        short code = -1;
        t.pair(&code);
        ASSERT_EQ(code, 0);
        std::vector<CDbGrPolysObject*> after = chain(t.layer());
        // A twin group put back may come back elsewhere in the chain.
        std::vector<CDbGrPolysObject*> sortedBefore = before;
        std::sort(sortedBefore.begin(), sortedBefore.end());
        std::sort(after.begin(), after.end());
        EXPECT_EQ(after, sortedBefore);
        for (CDbGrPolysObject* g : before) {
            for (CDbPolygone* p = g->Premier_Poly; p != nullptr; p = p->Poly_Suivant)
                EXPECT_FALSE(p->Paire);
        }
        EXPECT_EQ(toPlace(t.d), std::make_pair(short(5), short(5)));
    }
}

// The polygon and its attached part both have their twins placed alone: both twins'
// groups go, and the polygon and its part are paired.
TEST(Pairing, AttachedPartPairsWithItsOwnTwin)
{
    Layer t;
    CDbGrPolysObject* h = t.m.place(1, 1, t.d, 1, at(true));
    CDbPolygone* a = attachSecondPart(t.m, 1, h->Premier_Poly, t.e, 1, at(true, 67));
    t.m.place(1, 1, t.e, 1, at(false, 67));
    t.m.place(1, 1, t.d, 1, at(false));
    short code = -1;
    t.pair(&code);
    ASSERT_EQ(code, 0);
    EXPECT_EQ(chain(t.layer()), std::vector<CDbGrPolysObject*>{h});
    EXPECT_TRUE(h->Premier_Poly->Paire);
    EXPECT_TRUE(a->Paire);
}

// The whole layer is paired on a hybrid fabric's polygons too: they belong to no piece
// and are left alone.
TEST(Pairing, HybridFabricIsSkipped)
{
    MarkerFixture m({true}, 1);
    boost::shared_ptr<Document> document = Document::create(true);
    auto* p = new CDbPolygone(2, 0, 0, 0);
    auto* q = new CDbPolygone(2, 0, 0, 0);
    q->Cote = true;
    CDbGrPolysObject* first = m.group(1, 1, {p});
    CDbGrPolysObject* second = m.group(1, 1, {q});
    CDbTissusObject* fabric = m.fabric(1);
    short code = -1;
    {
        Lent lent(m, *document);
        DbCommun::Traite_Pairer(document, fabric, 1, false, &code);
    }
    EXPECT_EQ(code, 0);
    EXPECT_EQ(chain(m.layer(1, 1)), (std::vector<CDbGrPolysObject*>{first, second}));
    EXPECT_FALSE(p->Paire);
}

// Unpairing walks the layer until the first group that does not hold exactly one
// polygon: later groups keep their flags.
TEST(Pairing, UnpairingStopsAtTheFirstGroupOfSeveral)
{
    Layer t;
    Placement paired = at(true);
    paired.paired = true;
    CDbGrPolysObject* first = t.m.place(1, 1, t.d, 1, paired);
    CDbGrPolysObject* several = t.m.placeGroup(1, 1, {Chosen{t.d, 2, paired}, Chosen{t.s, 1, at(true, 70)}});
    CDbGrPolysObject* last = t.m.place(1, 1, t.d, 2, paired);
    short code = -1;
    DbCommun::Traite_Depairer(&t.m.drawing(), t.m.fabric(1), 1, false, &code);
    ASSERT_EQ(code, 0);
    EXPECT_FALSE(first->Premier_Poly->Paire);
    // Given back on both sides, counted again on its own.
    EXPECT_EQ(toPlace(t.d, 1), std::make_pair(short(5), short(6)));
    EXPECT_TRUE(several->Premier_Poly->Paire);
    EXPECT_TRUE(last->Premier_Poly->Paire);
    EXPECT_EQ(toPlace(t.d, 2), std::make_pair(short(5), short(5)));
}

// A layer holding a split piece has its split groups removed first (the removal
// purges the document's selection and empties its undo stack); pairing goes on with
// what is left.
TEST(Pairing, SplitGroupsAreRemovedFirst)
{
    Layer t;
    Placement first = at(true);
    first.splitPart = 1;
    first.selected = true;
    t.m.place(1, 1, t.d, 1, first);
    Placement second = at(true);
    second.splitPart = 0;
    t.m.place(1, 1, t.d, 1, second);
    CDbGrPolysObject* kept = t.m.place(1, 1, t.s, 1, at(true, 70));
    t.document->undoStack()->push(new QUndoCommand(QStringLiteral("older")));
    short code = -1;
    EXPECT_NO_THROW(t.pair(&code));
    EXPECT_EQ(code, 0);
    EXPECT_EQ(chain(t.layer()), std::vector<CDbGrPolysObject*>({kept}));
    EXPECT_EQ(t.document->undoStack()->count(), 0);
}
