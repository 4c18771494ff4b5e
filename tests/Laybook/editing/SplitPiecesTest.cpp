// The parts of split and cut-down pieces: finding the other parts, sharing bundles,
// selecting and removing the parts together, and the checks run before a split, a
// cut-down or a pairing, each refusal with its warning.

#include "KivCore/app/ModalHook.h"
#include "KivCore/core/Exceptions.h"
#include "Laybook/editing/MarkerSelection.h"
#include "Laybook/editing/Pieces_Coupees.h"
#include "Laybook/marker/document/Document.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/Laybook/ModalNotes.h"

#include <gtest/gtest.h>

#include <QMessageBox>
#include <QStringList>
#include <QUndoCommand>
#include <QUndoStack>

#include <functional>

using namespace KivSystem;
using LaybookTest::MarkerFixture;
using LaybookTest::Placement;

namespace {

// Fixture for the tests of split and cut-down pieces. Message boxes are answered by a hook that
// notes their text in warnings, so a refusal can be checked by its wording without a user. The
// members are public because the set-up functions of the pairing table reach single and paired
// through a SplitPieces reference, which protected access would not allow.
class SplitPieces : public ::testing::Test
{
public:
    void SetUp() override
    {
        // The hook is given the address of this fixture's own list, so TearDown has to put an
        // empty hook back before the list is destroyed.
        setModalHook(LaybookTest::noteAndAnswerOk(&warnings));
    }
    void TearDown() override { setModalHook(ModalHook()); }

    // A style of one size ordering two garments in the one layer, and two pieces of it:
    // a single one and a paired one.
    void pieces(MarkerFixture& f)
    {
        short const style = f.addStyle(QStringLiteral("S"), {{38, "38", {2}}});
        // Both pointers name pieces of the marker passed in last. A test that builds a new
        // MarkerFixture must call pieces() on it again before placing anything, or it would place
        // pieces of an earlier marker.
        single = f.addPiece(1, style, 10.0, 4.0);
        LaybookTest::PieceOptions twin;
        twin.single = false;
        paired = f.addPiece(1, style, 12.0, 6.0, twin);
    }

    // With no warning noted this gives a null string, which compares equal to the empty
    // expectation of an accepted row. Earlier warnings of the same call go unnoticed, as the last
    // one alone is returned.
    QString lastWarning() const { return warnings.isEmpty() ? QString() : warnings.last(); }

    CDbPieceObject* single = nullptr;
    CDbPieceObject* paired = nullptr;
    QStringList warnings;
};

// Describes where a piece stands in a split: -1 for a piece that is not split, 0 and 1 for its two
// parts. The defaults give the same bundle and table, so part(0) and part(1) of one piece are
// partners, while part(0, 66) belongs to another bundle.
Placement part(short split, short bundle = 65, bool selected = false, short table = 1)
{
    Placement at;
    at.splitPart = split;
    at.bundle = bundle;
    at.bundleTable = table;
    at.selected = selected;
    return at;
}

TEST_F(SplitPieces, SplitCheckRefusesWithItsWarning)
{
    struct Row
    {
        char const* name;
        // Runs after the group is placed and brings it into the state under test, starting from a
        // plain piece that the check accepts.
        std::function<void(CDbGrPolysObject*)> setup;
        bool horizontal;
        // Null means that the check accepts the group and shows nothing; the expected return value
        // is derived from this too.
        char const* warning;
    };
    Row const rows[] = {
        {"plain piece", [](CDbGrPolysObject*) {}, true, nullptr},
        {"folded, vertical split", [](CDbGrPolysObject* g) { g->Plie = true; }, false, nullptr},
        {"blocking master",
         [](CDbGrPolysObject* g) {
             // Relation and Code_Placement are both 1 for the master of a block; the slave in the
             // cut-down table has 2 in both. Here the record sits on the group, while the "blocked
             // polygon" row sets it on the polygon, and both must be refused with the same text.
             g->Blocking.Marge_1 = 1.0;
             g->Blocking.Relation = 1;
             g->Blocking.Code_Placement = 1;
             g->Blocking.Index_Block = 4;
         },
         false, "Selection is already blocked. "},
        {"folded, horizontal split", [](CDbGrPolysObject* g) { g->Plie = true; }, true,
         "A folded piece can only be split vertically."},
        {"already split", [](CDbGrPolysObject* g) { g->Premier_Poly->Partie_Coupee = 1; }, false,
         "Selection is already split."},
        {"cut down", [](CDbGrPolysObject* g) { g->Premier_Poly->Poly_Cut_Down = new CDbPolygone(); }, false,
         "Selection is already cut down."},
        {"blocked polygon", [](CDbGrPolysObject* g) { g->Premier_Poly->Blocking.Marge_1 = 1.0; }, false,
         "Selection is already blocked. "},
        {"no bundle", [](CDbGrPolysObject* g) { g->Premier_Poly->Bundle_Lettre = 0; }, false,
         "This function is not implemented for pieces without bundle."},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        // A new marker for each row, since the set-up changes the placed group and nothing of it
        // may reach the next row.
        MarkerFixture f;
        pieces(f);
        CDbGrPolysObject* g = f.place(1, 1, single, 1, part(-1));
        row.setup(g);
        warnings.clear();
        // Starting from -1 shows that the check itself writes 0: a refusal is an answer with a
        // warning, not an error code.
        short err = -1;
        EXPECT_EQ(f.fabric(1)->Est_Valide_Selection_Decoupe(g, row.horizontal, &err), row.warning == nullptr);
        EXPECT_EQ(err, 0);
        EXPECT_EQ(lastWarning(), row.warning ? QString::fromUtf8(row.warning) : QString());
    }

    MarkerFixture f;
    pieces(f);
    // Two polygons in one group cannot be split at once. This case stands outside the table
    // because the rows place a group of a single piece.
    CDbGrPolysObject* g = f.placeGroup(1, 1, {{single, 1, part(-1)}, {paired, 1, part(-1)}});
    short err = 0;
    EXPECT_FALSE(f.fabric(1)->Est_Valide_Selection_Decoupe(g, false, &err));
    EXPECT_EQ(lastWarning(), QStringLiteral("Please ungroup selected items, before splitting."));
}

TEST_F(SplitPieces, CutDownCheckRefusesWithItsWarning)
{
    // Chooses the group handed over as the second one: none at all (null), the selected group
    // itself, or the other group on the layer.
    enum Other { None, Self, Another };
    struct Row
    {
        char const* name;
        // Here s is the selected group and o the unselected one; both are placed before the set-up
        // runs.
        std::function<void(MarkerFixture&, CDbGrPolysObject* s, CDbGrPolysObject* o)> setup;
        Other other;
        // Texts are compared exactly, trailing spaces included. With nothing selected the request
        // for a single group ends in a space; with a second group selected it does not.
        char const* warning;
    };
    // Captures this rather than the pointer, because the table is built before pieces() has run:
    // paired is still null here and is read when the row is set up.
    auto secondPart = [this](MarkerFixture& f, CDbGrPolysObject* s) {
        LaybookTest::attachSecondPart(f, 1, s->Premier_Poly, paired, 1);
    };
    Row const rows[] = {
        {"nothing selected", [](MarkerFixture&, CDbGrPolysObject* s, CDbGrPolysObject*) { s->Set_Selection(false); },
         None, "Please select a single group or piece, before a cut down. "},
        {"over itself", [](MarkerFixture&, CDbGrPolysObject*, CDbGrPolysObject*) {}, Self,
         "Cannot cut down over same piece. "},
        {"other is a blocking slave",
         [](MarkerFixture&, CDbGrPolysObject*, CDbGrPolysObject* o) {
             // The record is put on the other group, not on the selected one, and the refusal is
             // the one about the number of transformations rather than one about blocking.
             o->Blocking.Marge_1 = 1.0;
             o->Blocking.Relation = 2;
             o->Blocking.Code_Placement = 2;
             o->Blocking.Index_Block = 3;
         },
         Another, "Number of transformations on this piece is at maximum."},
        {"already cut down, with another",
         [=](MarkerFixture& f, CDbGrPolysObject* s, CDbGrPolysObject*) { secondPart(f, s); }, Another,
         "Selection is already cut down. "},
        {"cut down and blocked",
         [=](MarkerFixture& f, CDbGrPolysObject* s, CDbGrPolysObject*) {
             secondPart(f, s);
             // This row and the next differ only in entry 2 of the list, with Index_Transfo at 2
             // in both: an entry of 1 is refused as already blocked, an entry of 3 is accepted
             // when no other group is given.
             s->Premier_Poly->Index_Transfo = 2;
             s->Premier_Poly->Sorte_liste_vect_poly[2] = 1;
         },
         None, "Cut Down pieces are already blocked."},
        {"cut down, alone, at the maximum",
         [=](MarkerFixture& f, CDbGrPolysObject* s, CDbGrPolysObject*) {
             secondPart(f, s);
             s->Premier_Poly->Index_Transfo = 2;
             s->Premier_Poly->Sorte_liste_vect_poly[2] = 3;
         },
         None, nullptr},
        {"two levels already",
         [](MarkerFixture&, CDbGrPolysObject* s, CDbGrPolysObject*) { s->Premier_Poly->Index_Transfo = 2; }, Another,
         "Number of transformations on this piece is at maximum."},
        {"one paired", [](MarkerFixture&, CDbGrPolysObject*, CDbGrPolysObject* o) { o->Premier_Poly->Paire = true; },
         Another, "Both pieces must be folded/unfolded, before a cut down."},
        {"one folded", [](MarkerFixture&, CDbGrPolysObject* s, CDbGrPolysObject*) { s->Premier_Poly->Sur_Pli = true; },
         Another, "Both pieces must be folded/unfolded, before a cut down."},
        {"folded on both edges",
         [](MarkerFixture&, CDbGrPolysObject* s, CDbGrPolysObject* o) {
             // A fold may be marked on the polygon (Sur_Pli) or on the group (Plie), and the check
             // must take either as folded. Both pieces count as folded here, so the refusal comes
             // from their lower edges, 0 and 96, lying on different folds.
             s->Premier_Poly->Sur_Pli = true;
             o->Plie = true;
             s->Premier_Poly->Rect_Englobant.Bas = 0.0;
             o->Premier_Poly->Rect_Englobant.Bas = 96.0;
         },
         Another, "Both pieces must be on the same fold."},
        {"folded on one edge",
         [](MarkerFixture&, CDbGrPolysObject* s, CDbGrPolysObject* o) {
             s->Premier_Poly->Sur_Pli = true;
             o->Plie = true;
             // The lower edges are 0 and -0.00003: so small a difference must still count as the
             // same fold, so the comparison needs a tolerance.
             s->Premier_Poly->Rect_Englobant.Bas = 0.0;
             o->Premier_Poly->Rect_Englobant.Bas = -0.00003;
         },
         Another, nullptr},
        {"a second selected group",
         [](MarkerFixture&, CDbGrPolysObject*, CDbGrPolysObject* o) { o->Set_Selection(true); }, None,
         "Please select a single group or piece, before a cut down."},
        {"plain pair", [](MarkerFixture&, CDbGrPolysObject*, CDbGrPolysObject*) {}, Another, nullptr},
        {"plain alone", [](MarkerFixture&, CDbGrPolysObject*, CDbGrPolysObject*) {}, None, nullptr},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        MarkerFixture f;
        pieces(f);
        // Both groups hold the same piece in the same size and differ in bundle, 65 and 66, and in
        // selection. Left as they are, they make a valid cut down, so a refusal comes from the
        // row's set-up or its choice of other group.
        CDbGrPolysObject* s = f.place(1, 1, single, 1, part(-1, 65, true));
        CDbGrPolysObject* o = f.place(1, 1, single, 1, part(-1, 66));
        row.setup(f, s, o);
        warnings.clear();
        short err = -1;
        CDbGrPolysObject* other = row.other == None ? nullptr : row.other == Self ? s : o;
        EXPECT_EQ(f.fabric(1)->Est_Valide_Cut_Down(1, other, &err), row.warning == nullptr);
        EXPECT_EQ(err, 0);
        EXPECT_EQ(lastWarning(), row.warning ? QString::fromUtf8(row.warning) : QString());
    }

    MarkerFixture f;
    pieces(f);
    // A single group is selected, but it holds two polygons, so the check asks for ungrouping even
    // without a second group.
    f.placeGroup(1, 1, {{single, 1, part(-1, 65, true)}, {paired, 1, part(-1)}});
    short err = 0;
    EXPECT_FALSE(f.fabric(1)->Est_Valide_Cut_Down(1, nullptr, &err));
    EXPECT_EQ(lastWarning(), QStringLiteral("Please ungroup selected items, before a cut down."));
}

TEST_F(SplitPieces, PairingCheckRefusesWithItsWarning)
{
    struct Row
    {
        char const* name;
        // The group under test is the last one placed.
        std::function<CDbGrPolysObject*(MarkerFixture&, SplitPieces&)> setup;
        bool refused;
        char const* warning;
    };
    // By default an unsplit placement of one hand. Passing false for hand gives the opposite hand,
    // which the rows below use for the twin of the tested piece.
    auto at = [](bool paired, short split = -1, bool hand = true) {
        Placement p = part(split);
        p.paired = paired;
        p.hand = hand;
        return p;
    };
    Row const rows[] = {
        {"pairable piece", [=](MarkerFixture& f, SplitPieces& t) { return f.place(1, 1, t.paired, 1, at(false)); },
         false, nullptr},
        {"paired piece may be unpaired",
         [=](MarkerFixture& f, SplitPieces& t) { return f.place(1, 1, t.paired, 1, at(true)); }, false, nullptr},
        {"single piece", [=](MarkerFixture& f, SplitPieces& t) { return f.place(1, 1, t.single, 1, at(false)); }, false,
         nullptr},
        {"paired split part", [=](MarkerFixture& f, SplitPieces& t) { return f.place(1, 1, t.paired, 1, at(true, 1)); },
         true, "Cannot Pair/Unpair. Selection is already split."},
        {"unpaired split part",
         [=](MarkerFixture& f, SplitPieces& t) { return f.place(1, 1, t.paired, 1, at(false, 0)); }, true,
         "Cannot Pair/Unpair. Selection is already split."},
        {"folded",
         [=](MarkerFixture& f, SplitPieces& t) {
             CDbGrPolysObject* g = f.place(1, 1, t.paired, 1, at(false));
             g->Premier_Poly->Sur_Pli = true;
             return g;
         },
         true, "Cannot Pair/Unpair a folded piece."},
        {"single with a paired second part",
         [=](MarkerFixture& f, SplitPieces& t) {
             // The pairable piece lies in the second part, so looking at the group's own polygon
             // alone would miss the mix. The next row has the two the other way round.
             CDbGrPolysObject* g = f.place(1, 1, t.single, 1, at(false));
             LaybookTest::attachSecondPart(f, 1, g->Premier_Poly, t.paired, 1);
             return g;
         },
         true, "Cannot Pair/Unpair cut down pieces single and paired."},
        {"paired with a single second part",
         [=](MarkerFixture& f, SplitPieces& t) {
             CDbGrPolysObject* g = f.place(1, 1, t.paired, 1, at(false));
             LaybookTest::attachSecondPart(f, 1, g->Premier_Poly, t.single, 1);
             return g;
         },
         true, "Cannot Pair/Unpair cut down pieces single and paired."},
        {"paired and pairable together",
         [=](MarkerFixture& f, SplitPieces& t) {
             // Both hands of the piece in one group, one already paired and the other not: a
             // single pair or unpair action could not treat them alike.
             return f.placeGroup(1, 1, {{t.paired, 1, at(true)}, {t.paired, 1, at(false, -1, false)}});
         },
         true, "All pieces of a group must be either paired or unpaired."},
        {"single and pairable in a fusion",
         [=](MarkerFixture& f, SplitPieces& t) {
             CDbGrPolysObject* g = f.placeGroup(1, 1, {{t.single, 1, at(false)}, {t.paired, 1, at(false)}});
             // The fusion is what makes this mix refused; the next row places the same two pieces
             // without it and is accepted.
             g->Nouveau_Blocking_Fusion();
             return g;
         },
         true, "Please ungroup selected items, before blocking."},
        {"single and pairable, no fusion",
         [=](MarkerFixture& f, SplitPieces& t) {
             return f.placeGroup(1, 1, {{t.single, 1, at(false)}, {t.paired, 1, at(false)}});
         },
         false, nullptr},
        {"twin inside a group",
         [=](MarkerFixture& f, SplitPieces& t) {
             // The twin is placed first, in a group with another piece, and the tested group comes
             // last. The refusal therefore depends on a group other than the one passed in.
             f.placeGroup(1, 1, {{t.paired, 1, at(false, -1, false)}, {t.single, 1, at(false)}});
             return f.place(1, 1, t.paired, 1, at(false));
         },
         true, "Please ungroup both bundle elements before pairing."},
        {"twin cut down",
         [=](MarkerFixture& f, SplitPieces& t) {
             CDbGrPolysObject* twin = f.place(1, 1, t.paired, 1, at(false, -1, false));
             LaybookTest::attachSecondPart(f, 1, twin->Premier_Poly, t.paired, 1, at(false, -1, false));
             return f.place(1, 1, t.paired, 1, at(false));
         },
         true, "Selection is already cut down. "},
        {"twin alone in its group",
         [=](MarkerFixture& f, SplitPieces& t) {
             // The counterpart of the two rows above: a twin that is neither grouped with others
             // nor cut down does not stand in the way.
             f.place(1, 1, t.paired, 1, at(false, -1, false));
             return f.place(1, 1, t.paired, 1, at(false));
         },
         false, nullptr},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        MarkerFixture f;
        pieces(f);
        CDbGrPolysObject* g = row.setup(f, *this);
        warnings.clear();
        short err = -1;
        // This function answers true when pairing is refused, the opposite sense of the Est_Valide
        // checks, so its result is compared with refused directly.
        EXPECT_EQ(Est_Invalide_Pair_Unpair(f.fabric(1), g, 1, &err), row.refused);
        EXPECT_EQ(err, 0);
        EXPECT_EQ(lastWarning(), row.warning ? QString::fromUtf8(row.warning) : QString());
    }
}

TEST_F(SplitPieces, OtherPartsAreFoundAmongPolygonsAndSecondParts)
{
    MarkerFixture f;
    pieces(f);
    CDbGrPolysObject* a = f.place(1, 1, paired, 1, part(1));
    // Same piece, another bundle: not a part of a.
    f.place(1, 1, paired, 1, part(0, 66));
    CDbGrPolysObject* b = f.place(1, 1, paired, 1, part(0));
    CDbGrPolysObject* c = f.place(1, 1, single, 1, part(-1));
    // The third place a part can be: the second part of a cut-down piece. The polygon carrying it
    // is not split itself, so this part is reached only through c's polygon.
    CDbPolygone* cut = LaybookTest::attachSecondPart(f, 1, c->Premier_Poly, paired, 1, part(0));

    CDbPolygone* other = nullptr;
    // Looks among the groups' own polygons and must pass over the part of bundle 66, which was
    // placed before b. The _CD search that follows looks among second parts instead and finds cut.
    Chercher_Autre_Poly_Coupe(a, a->Premier_Poly, &other);
    EXPECT_EQ(other, b->Premier_Poly);
    EXPECT_TRUE(Chercher_Autre_Poly_Coupe_CD(a, a->Premier_Poly, &other));
    EXPECT_EQ(other, cut);
    EXPECT_TRUE(Poly_Est_Dans_GrPolys_CD(cut, a));
    EXPECT_FALSE(Poly_Est_Dans_GrPolys_CD(b->Premier_Poly, a));

    // A non-null start value that is never dereferenced: it shows that the search writes null
    // itself when it finds no partner.
    CDbPolygone* ofPolygon = reinterpret_cast<CDbPolygone*>(1);
    CDbPolygone* ofSecond = reinterpret_cast<CDbPolygone*>(1);
    // The first result is the partner of the polygon, the second that of its second part. With
    // false the partners are sought among the groups' own polygons: c's polygon is unsplit and has
    // none, while cut, part 0, finds a, part 1. With true they are sought among second parts, so a
    // finds cut.
    Chercher_Autre_Poly_Coupe_Liste_Gr_Locale(a, c->Premier_Poly, false, &ofPolygon, &ofSecond);
    EXPECT_EQ(ofPolygon, nullptr);
    EXPECT_EQ(ofSecond, a->Premier_Poly);
    Chercher_Autre_Poly_Coupe_Liste_Gr_Locale(a, a->Premier_Poly, true, &ofPolygon, &ofSecond);
    EXPECT_EQ(ofPolygon, cut);
    EXPECT_EQ(ofSecond, nullptr);
    EXPECT_THROW(Chercher_Autre_Poly_Coupe_Liste_Gr_Locale(a, nullptr, false, &ofPolygon, &ofSecond), AssertionError);
}

TEST_F(SplitPieces, ImposedBundleReachesTheFirstQualifyingPartOnly)
{
    MarkerFixture f;
    pieces(f);
    CDbGrPolysObject* p = f.place(1, 1, paired, 1, part(1, 67, false, 2));
    Placement otherHand = part(0);
    otherHand.hand = false;
    // The other hand does not qualify unless one of them is paired.
    CDbGrPolysObject* hand = f.place(1, 1, paired, 1, otherHand);
    CDbGrPolysObject* q = f.place(1, 1, paired, 1, part(0));
    CDbGrPolysObject* later = f.place(1, 1, paired, 1, part(0));

    // The arguments 65 and 1 are the bundle and table the other part still has; the new ones, 67
    // and 2, are read from p. So p must have its new bundle before the call.
    Imposer_Bundle_Autre_Partie_Coupee(65, 1, p->Premier_Poly, f.layer(1, 1)->Groupes_Places);
    EXPECT_EQ(hand->Premier_Poly->Bundle_Lettre, 65);
    EXPECT_EQ(q->Premier_Poly->Bundle_Lettre, 67);
    EXPECT_EQ(q->Premier_Poly->No_Bundle, 2);
    EXPECT_EQ(later->Premier_Poly->Bundle_Lettre, 65);

    p->Premier_Poly->Paire = true;
    // Now that p is paired, the other hand qualifies and comes first in the list. It still has 65
    // and takes 67; the search stops there, so later keeps 65.
    Imposer_Bundle_Autre_Partie_Coupee(65, 1, p->Premier_Poly, f.layer(1, 1)->Groupes_Places);
    EXPECT_EQ(hand->Premier_Poly->Bundle_Lettre, 67);
    EXPECT_EQ(later->Premier_Poly->Bundle_Lettre, 65);
}

TEST_F(SplitPieces, BundlesToAssignAgainGetFreeBundles)
{
    MarkerFixture f;
    pieces(f);
    // A negative bundle asks for a new one. Both groups start with the same value, so distinct
    // results show that the second assignment takes account of the first, and 70 shows that a
    // valid bundle is left alone.
    CDbGrPolysObject* a = f.place(1, 1, single, 1, part(-1, -66));
    CDbGrPolysObject* b = f.place(1, 1, single, 1, part(-1, -66));
    CDbGrPolysObject* kept = f.place(1, 1, paired, 1, part(-1, 70));
    short err = -1;
    Refaire_Bundles_Liste_Groupes_Par_Grandeurs(&f.drawing(), f.fabric(1), 1, f.layer(1, 1)->Groupes_Places, &err);
    ASSERT_EQ(err, 0);
    EXPECT_GE(a->Premier_Poly->Bundle_Lettre, 65);
    EXPECT_GE(b->Premier_Poly->Bundle_Lettre, 65);
    EXPECT_NE(a->Premier_Poly->Bundle_Lettre, b->Premier_Poly->Bundle_Lettre);
    EXPECT_EQ(kept->Premier_Poly->Bundle_Lettre, 70);
}

TEST_F(SplitPieces, PartlySelectedSplitPiecesAndTheirSelection)
{
    MarkerFixture f;
    pieces(f);
    CDbGrPolysObject* a = f.place(1, 1, paired, 1, part(1, 65, true));
    f.place(1, 1, single, 1, part(-1));
    CDbGrPolysObject* b = f.place(1, 1, paired, 1, part(0));
    short err = -1;
    // True means that one part is selected without the other. The unsplit, unselected piece
    // between them does not count, and err stays 0 because this is no failure.
    EXPECT_TRUE(Invalide_Split(f.fabric(1), 1, &err));
    EXPECT_EQ(err, 0);

    // Selects the partner of a and moves it to the head of the list, which is why the address of
    // the list head is passed. Code that keeps an earlier head must read it again.
    Selection_Split(&f.layer(1, 1)->Groupes_Places, a);
    EXPECT_TRUE(b->Get_Selection());
    EXPECT_EQ(f.layer(1, 1)->Groupes_Places, b);
    EXPECT_FALSE(Invalide_Split(f.fabric(1), 1, &err));
    EXPECT_EQ(err, 0);
}

// A command without effect, pushed so that count() tells whether the history was emptied.
struct UndoMark : QUndoCommand
{
    void undo() override {}
    void redo() override {}
};

TEST_F(SplitPieces, RemovingAGroupOfAPartTakesItOffTheLayer)
{
    MarkerFixture f;
    pieces(f);
    CDbGrPolysObject* a = f.place(1, 1, paired, 1, part(1));
    CDbGrPolysObject* b = f.place(1, 1, paired, 1, part(0));
    CDbLayerTissuObject* layer = f.layer(1, 1);
    // Set to the exact sum of both areas, so that after the removal of b the area of a must
    // remain.
    layer->Aire_Placee = a->Aire + b->Aire;
    f.drawing().undoStack()->push(new UndoMark());
    short err = -1;
    // A polygon of the current group stays.
    EXPECT_FALSE(Chercher_Et_Extraire_Poly_De_Liste(&f.drawing(), f.fabric(1), a->Premier_Poly, a,
                                                    &layer->Groupes_Places, 1, false, false, &err));
    // Nothing was removed, so the history must survive; it is given up only when a group really
    // goes.
    EXPECT_EQ(f.drawing().undoStack()->count(), 1);
    EXPECT_TRUE(Chercher_Et_Extraire_Poly_De_Liste(&f.drawing(), f.fabric(1), b->Premier_Poly, a,
                                                   &layer->Groupes_Places, 1, false, false, &err));
    EXPECT_EQ(err, 0);
    EXPECT_EQ(layer->Groupes_Places, a);
    EXPECT_EQ(a->Suivant, nullptr);
    EXPECT_DOUBLE_EQ(layer->Aire_Placee, a->Aire);
    EXPECT_EQ(f.drawing().undoStack()->count(), 0);
}

TEST_F(SplitPieces, RemovingASplitGroupRemovesItsPartnerRightAfterIt)
{
    MarkerFixture f;
    pieces(f);
    CDbGrPolysObject* a = f.place(1, 1, paired, 1, part(1, 65, true));
    f.place(1, 1, paired, 1, part(0));
    CDbGrPolysObject* kept = f.place(1, 1, single, 1, part(-1));
    boost::shared_ptr<Document> document = f.handOver();
    CDbLayerTissuObject* layer = f.layer(1, 1);
    layer->Aire_Placee = 100.0;
    // Read before the call, which frees a. Both parts come from the same piece and size, so twice
    // one area covers the pair, including the partner that was not selected.
    double const removed = 2 * a->Aire;
    // Something picked before, and a command that might hold the groups.
    auto selection = boost::static_pointer_cast<CMarkerSelection>(document->selection());
    selection->insertSelectedObject(kept);
    document->undoStack()->push(new QUndoCommand(QStringLiteral("older")));
    short err = -1;
    EXPECT_TRUE(Extraire_Gr_poly_Coupe(document.get(), f.fabric(1), 1, true, false, &layer->Groupes_Places, &err));
    EXPECT_EQ(err, 0);
    EXPECT_EQ(layer->Groupes_Places, kept);
    EXPECT_EQ(kept->Suivant, nullptr);
    EXPECT_DOUBLE_EQ(layer->Aire_Placee, 100.0 - removed);
    // The selection is emptied as a whole, even though the group it named, kept, is still on the
    // layer.
    EXPECT_EQ(selection->objectCode(), 0);
    EXPECT_EQ(document->undoStack()->count(), 0);
}

// The removal of a split piece's groups frees what older steps may hold, so the history
// goes first, while the marker is whole: whoever listens to the stack then (the
// autosave, a view reading its pick) meets both parts in the layer and no freed group
// in a pick. Afterwards no pick names a removed group. Removing the partner of a group
// alone, and the whole removal of the selected split groups, alike.
TEST_F(SplitPieces, TheHistoryGoesBeforeAnySplitGroupIsFreed)
{
    for (bool whole : {false, true}) {
        SCOPED_TRACE(whole ? "the selected split groups" : "the partner of a group");
        MarkerFixture f;
        pieces(f);
        CDbGrPolysObject* a = f.place(1, 1, paired, 1, part(1, 65, true));
        CDbGrPolysObject* b = f.place(1, 1, paired, 1, part(0, 65, true));
        CDbGrPolysObject* kept = f.place(1, 1, single, 1, part(-1));
        boost::shared_ptr<Document> document = f.handOver();
        CDbLayerTissuObject* layer = f.layer(1, 1);
        // A view's own pick of both parts.
        CMarkerSelection viewPick;
        viewPick.insertSelectedObject(a);
        viewPick.insertSelectedObject(b);
        QUndoStack* const stack = document->undoStack();
        // Pushed before the connection is made, so the index change caused by the push itself is
        // not heard.
        stack->push(new UndoMark());
        int heard = 0;
        // Runs in the middle of the removal, when the history is emptied. All three groups must
        // still be linked in the layer and both parts still picked, so a listener may read them at
        // that moment.
        QObject::connect(stack, &QUndoStack::indexChanged, [&] {
            ++heard;
            int inLayer = 0;
            for (CDbGrPolysObject* g = layer->Groupes_Places; g != nullptr; g = g->Suivant)
                ++inLayer;
            EXPECT_EQ(inLayer, 3);
            QList<CDbMarkerObject*> picked;
            viewPick.pickedPiece(picked);
            EXPECT_EQ(picked.size(), 2);
        });
        short err = -1;
        if (whole) {
            EXPECT_TRUE(
                Extraire_Gr_poly_Coupe(document.get(), f.fabric(1), 1, true, false, &layer->Groupes_Places, &err));
        } else {
            // Names the polygon of b with a as the current group, so b alone is taken off although
            // both parts are selected.
            EXPECT_TRUE(Chercher_Et_Extraire_Poly_De_Liste(&f.drawing(), f.fabric(1), b->Premier_Poly, a,
                                                           &layer->Groupes_Places, 1, false, false, &err));
        }
        EXPECT_EQ(err, 0);
        // Without this the expectations inside the listener could pass by never having run.
        EXPECT_GE(heard, 1);
        EXPECT_EQ(stack->count(), 0);
        EXPECT_EQ(layer->Groupes_Places, whole ? kept : a);
        // The listener holds locals of this pass by reference, and they are destroyed before the
        // document is. Left connected, a late signal from the stack would reach dead variables.
        QObject::disconnect(stack, &QUndoStack::indexChanged, nullptr, nullptr);
        QList<CDbMarkerObject*> picked;
        viewPick.pickedPiece(picked);
        // The pick must lose exactly the freed groups: both parts when the whole selection went,
        // but only b when the partner alone was removed.
        EXPECT_EQ(picked, whole ? QList<CDbMarkerObject*>() : QList<CDbMarkerObject*>{a});
    }
}

} // namespace
