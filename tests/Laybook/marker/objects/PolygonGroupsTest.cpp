// Placed polygons among their groups: walking and counting, the searches for the same
// occurrence, the other part of a split piece and the twin, following the twin, the
// display colour, and the internal items rebuilt or dropped on a folded fabric.

#include "Laybook/cutting/CutInfoObject.h"
#include "Laybook/marker/contours/ContourObject.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/links/LienObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/objects/Polygone_Groupes.h"
#include "Laybook/marker/pieces/PieceGrandeurObject.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "Laybook/marker/styles/DisplayGrandeurObject.h"
#include "Laybook/marker/text/TextObject.h"
#include "Laybook/marker/text/TextObjectIter.h"
#include "tests/Laybook/MarkerFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <memory>

using namespace KivSystem;
using LaybookTest::Chosen;
using LaybookTest::MarkerFixture;
using LaybookTest::Placement;

namespace {

// Shared setup: one style with three sizes and one 10 by 4 piece on fabric 1. Sizes are named by
// their 1-based place in the style, so the default 2 in placed() is size 38. Tests build their
// chain with placed(), reach its groups through chain(), then change polygon fields directly to
// create the case they need.
class PolygonGroups : public ::testing::Test
{
protected:
    PolygonGroups()
    {
        style = fixture.addStyle("S", {{36, "S", {1}}, {38, "M", {1}}, {40, "L", {1}}});
        piece = fixture.addPiece(1, style, 10.0, 4.0, {false, 1, 1.0});
    }

    // Every call makes a new group at the end of layer 1's chain, so the first call's polygon is
    // in chain() and the second's in chain()->Suivant. The pointer is borrowed: no test deletes
    // it.
    CDbPolygone* placed(Placement const& at = {}, short size = 2)
    {
        return fixture.place(1, 1, piece, size, at)->Premier_Poly;
    }

    // A companion with the polygon's identity on the other side, owned by it.
    static CDbPolygone* companion(CDbPolygone* p)
    {
        // The former Poly_Cut_Down is overwritten without being freed, so call this at most once
        // for a polygon. The section, the cut part and the contours keep their constructed values;
        // a test that needs others sets them afterwards.
        auto* c = new CDbPolygone();
        c->Index_Piece = p->Index_Piece;
        c->Index_Grandeur = p->Index_Grandeur;
        c->Cote = !p->Cote;
        p->Poly_Cut_Down = c;
        return c;
    }

    // Read anew on each call, because the layer has no head until the first group is placed.
    CDbGrPolysObject* chain() { return fixture.layer(1, 1)->Groupes_Places; }

    MarkerFixture fixture;
    short style = 0;
    CDbPieceObject* piece = nullptr;
};

TEST_F(PolygonGroups, WalkingCountingAndRenumbering)
{
    CDbPolygone* a = placed();
    CDbPolygone* b = placed();
    // A second polygon in b's group.
    std::unique_ptr<CDbPolygone> extra(new CDbPolygone());
    short err = 0;
    // The extra polygon stays in the unique_ptr until the insertion is known to have succeeded;
    // only then is it released to the group. A failed ASSERT would otherwise leave it without an
    // owner.
    chain()->Suivant->Inserer_Polygone_Dans_Groupe(extra.get(), &err);
    ASSERT_EQ(err, 0);
    CDbPolygone* c = extra.release();
    // One polygon in a's group and two in b's. No companion exists yet, so this count says nothing
    // about how companions are counted.
    EXPECT_EQ(Compte_Nb_De_Polys_Du_Tissus(chain()), 3);
    EXPECT_EQ(Compte_Nb_De_Polys_Du_Tissus(nullptr), 0);
    EXPECT_TRUE(Poly_Est_Dans_Groupe(c, chain()));
    CDbPolygone outside;
    EXPECT_FALSE(Poly_Est_Dans_Groupe(&outside, chain()));

    CDbPolygoneIter iter(chain()->Suivant->Premier_Poly);
    CDbPolygone* got = nullptr;
    int n = 0;
    // The walk stays inside the group: two polygons, without a's. The call that returns false must
    // leave the last polygon in got, which the check after the loop relies on.
    while (iter.Suivant(&got))
        ++n;
    EXPECT_EQ(n, 2);
    EXPECT_NE(got, nullptr);

    a->Index_Piece = 2;
    b->Index_Piece = 3;
    c->Index_Piece = 5;
    companion(a)->Index_Piece = 4;
    // Indices from 3 upwards move by -1, the bound included: b goes from 3 to 2, c from 5 to 4 and
    // a's companion from 4 to 3, while a stays at 2. The companion shows that the shift reaches
    // Poly_Cut_Down, and c that it goes past the head of a group.
    Ajuster_Index_Piece_Poly(chain(), 3, -1);
    EXPECT_EQ(a->Index_Piece, 2);
    EXPECT_EQ(a->Poly_Cut_Down->Index_Piece, 3);
    EXPECT_EQ(b->Index_Piece, 2);
    EXPECT_EQ(c->Index_Piece, 4);

    short kind = 0, relation = 0, number = 0;
    Set_Info_Block_GrPolys_Dans_Poly(a, 2, 1, 7);
    Get_Info_Block_GrPolys_Dans_Poly(a, &kind, &relation, &number);
    EXPECT_EQ(kind, 2);
    EXPECT_EQ(relation, 1);
    EXPECT_EQ(number, 7);
}

// first and second differ in the cut part only, 1 against 0, and the probe asks for part 0. The
// reference search must therefore give second, and the searches for the other part must give
// first.
TEST_F(PolygonGroups, SearchesFollowTheIdentityTable)
{
    CDbPolygone* first = placed({0, 0, true, false, 1});
    CDbPolygone* second = placed({20, 0, true, false, 0});
    CDbPolygone* other = placed({40, 0, false, false, -1});
    CDbPolygone probe;
    probe.Index_Piece = first->Index_Piece;
    probe.Index_Grandeur = 2;
    probe.Cote = true;
    probe.Partie_Coupee = 0;

    short err = -1;
    // Both outputs start on the wrong answer, so a search that wrote nothing would fail the
    // checks.
    CDbPolygone* ref = first;
    CDbGrPolysObject* group = chain();
    Retourne_Poly_Reference_Dans_Groupe(&probe, chain(), &err, &ref, &group);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(ref, second);
    EXPECT_EQ(group, chain()->Suivant);
    // A null polygon gives code 3023 and also clears the reference, so callers cannot go on with
    // the one found before.
    Retourne_Poly_Reference_Dans_Groupe(nullptr, chain(), &err, &ref, &group);
    EXPECT_EQ(err, 3023);
    EXPECT_EQ(ref, nullptr);

    CDbPolygone* found = nullptr;
    Chercher_Autre_Poly_Coupe_Liste_Gr(chain(), &probe, &found);
    EXPECT_EQ(found, first);
    Retourner_Autre_Partie_Coupee(fixture.fabric(1), 1, second, &found, &group);
    EXPECT_EQ(found, first);
    EXPECT_EQ(group, chain());
    // The other part found as a companion.
    CDbPolygone* part = companion(other);
    part->Partie_Coupee = 1;
    part->Cote = true;
    part->Index_Grandeur = 2;
    probe.Partie_Coupee = 0;
    found = nullptr;
    // Changing the size of first takes it out of the match; otherwise it would be found before the
    // companion, as it stands earlier in the chain.
    first->Index_Grandeur = 1;
    Retourner_Autre_Partie_Coupee(fixture.fabric(1), 1, &probe, &found, &group);
    EXPECT_EQ(found, part);
    // Nothing found leaves the pointers alone.
    probe.Index_Piece = 9;
    Retourner_Autre_Partie_Coupee(fixture.fabric(1), 1, &probe, &found, &group);
    EXPECT_EQ(found, part);

    // The group of a fusion polygon: same identity and section, with fusion contours.
    chain()->Suivant->Contours_Fusion = new CDbContourObject();
    CDbPolygone fusion;
    fusion.Index_Piece = second->Index_Piece;
    fusion.Index_Grandeur = 2;
    fusion.Cote = true;
    fusion.Partie_Coupee = 0;
    fusion.No_Section = 1;
    Retourner_GrPolys_Fusing_Du_Poly_Fusion(fixture.fabric(1), 1, &fusion, &err, &group);
    EXPECT_EQ(group, chain()->Suivant);
    // Section 2 matches no group, and here the group pointer is cleared, unlike the search for the
    // other cut part above, which leaves its result as it was.
    fusion.No_Section = 2;
    Retourner_GrPolys_Fusing_Du_Poly_Fusion(fixture.fabric(1), 1, &fusion, &err, &group);
    EXPECT_EQ(group, nullptr);

    // The cut rank goes to the reference heading a fused group.
    fusion.No_Section = 1;
    fusion.Cut_Info.Rang_Cut = 6;
    // The rank travels from the fusion polygon to second, which has the same identity and is the
    // first polygon of a group with fusion contours.
    fusion.Synchroniser_Cut_Info_Poly_Rang_Cut_Dans_GrPolys_Places(chain(), &err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(second->Cut_Info.Rang_Cut, 6);
}

// The references found once must name, for every identity, the polygon the walk stops
// at: the first in the chain's order, a polygon after the head of its group included,
// and the cut rank must reach it only when it heads a fused group.
TEST_F(PolygonGroups, TheReferencesFoundOnceAreTheWalksFirstMatch)
{
    struct Identity
    {
        short piece;
        short size;
        short letter;
        short number;
        bool side;
        short part;
    };
    // Overwrites all six fields that make up an identity, so nothing set by the placement can
    // decide a match.
    auto const identify = [](CDbPolygone* p, Identity const& id) {
        p->Index_Piece = id.piece;
        p->Index_Grandeur = id.size;
        p->Bundle_Lettre = id.letter;
        p->No_Bundle = id.number;
        p->Cote = id.side;
        p->Partie_Coupee = id.part;
    };
    // Takes one or two identities only: the placed group has at most two polygons, and a third
    // would run past the end of its list.
    auto const group = [&](std::initializer_list<Identity> ids, bool fused) {
        Chosen const one{piece, 2, {}};
        CDbGrPolysObject* const g
            = ids.size() == 1 ? fixture.placeGroup(1, 1, {one}) : fixture.placeGroup(1, 1, {one, one});
        CDbPolygone* p = g->Premier_Poly;
        for (Identity const& id : ids) {
            identify(p, id);
            p = p->Poly_Suivant;
        }
        if (fused)
            g->Contours_Fusion = new CDbContourObject();
        return g;
    };
    // a and b differ in side only, a and c in size only.
    Identity const a{1, 2, 65, 1, true, -1};
    Identity const b{1, 2, 65, 1, false, -1};
    Identity const c{1, 3, 65, 1, true, -1};
    // The groups are created in the order in which the chain must hold them, since the expected
    // matches depend on it; the two ASSERTs below check part of that order and the end of the
    // chain.
    CDbGrPolysObject* const g0 = group({a}, false);
    CDbGrPolysObject* const g1 = group({b, c}, true);
    // c again heading a fused group, and a again: a later match must not win.
    CDbGrPolysObject* const g2 = group({c}, true);
    CDbGrPolysObject* const g3 = group({a}, true);
    CDbGrPolysObject* const g4 = group({{1, 2, 66, 1, true, -1}, {1, 2, 65, 2, true, -1}}, true);
    CDbGrPolysObject* const g5 = group({{2, 2, 65, 1, true, -1}, {1, 2, 65, 1, true, 0}}, true);
    CDbGrPolysObject* const g6 = group({{1, 2, 65, 1, true, 1}}, true);
    ASSERT_EQ(g2->Suivant, g3);
    ASSERT_EQ(g6->Suivant, nullptr);

    struct Row
    {
        char const* what;
        Identity asked;
        CDbGrPolysObject* group;
        // Within the group, from its head; -1 for none.
        int slot;
        bool rankCopied;
    };
    Row const rows[] = {
        {"the first of two alike, its group not fused", a, g0, 0, false},
        {"the head of a fused group", b, g1, 0, true},
        {"after the head, before a fused head like it", c, g1, 1, false},
        {"another bundle letter", {1, 2, 66, 1, true, -1}, g4, 0, true},
        {"another bundle number", {1, 2, 65, 2, true, -1}, g4, 1, false},
        {"another piece", {2, 2, 65, 1, true, -1}, g5, 0, true},
        {"the second part of a split", {1, 2, 65, 1, true, 0}, g5, 1, false},
        {"the first part of a split", {1, 2, 65, 1, true, 1}, g6, 0, true},
        {"no such size", {1, 4, 65, 1, true, -1}, nullptr, -1, false},
        {"a split part on the other side", {1, 2, 65, 1, false, 1}, nullptr, -1, false},
    };
    // Built after every identity is set. The rows below change cut ranks but no identity, so one
    // table serves them all.
    t_References_Dans_Groupes const references(chain());
    for (Row const& row : rows) {
        SCOPED_TRACE(row.what);
        CDbPolygone fusion;
        identify(&fusion, row.asked);
        CDbPolygone* expected = row.group == nullptr ? nullptr : row.group->Premier_Poly;
        // Slot 1 means one step from the head. For c that is the second polygon of g1, which must
        // win over the head of g2 although g2 would accept the rank.
        for (int i = 0; i < row.slot; ++i)
            expected = expected->Poly_Suivant;
        // No row expects the head of g3, so a lookup that leaves the reference untouched is caught
        // in every row, including those where the result must be null.
        CDbPolygone* reference = g3->Premier_Poly;
        CDbGrPolysObject* holder = g0;
        references.Trouver(fusion, &reference, &holder);
        EXPECT_EQ(reference, expected);
        EXPECT_EQ(holder, row.group);
        short err = -1;
        Retourne_Poly_Reference_Dans_Groupe(&fusion, chain(), &err, &reference, &holder);
        EXPECT_EQ(err, 0);
        EXPECT_EQ(reference, expected);
        EXPECT_EQ(holder, row.group);

        // Through the table and through the walk, the rank lands on the same polygon.
        for (bool once : {true, false}) {
            // Ranks are cleared before each of the two ways, so the second cannot pass on what the
            // first one wrote.
            for (CDbGrPolysObject* g = chain(); g != nullptr; g = g->Suivant) {
                for (CDbPolygone* p = g->Premier_Poly; p != nullptr; p = p->Poly_Suivant)
                    p->Cut_Info.Rang_Cut = 0;
            }
            fusion.Cut_Info.Rang_Cut = 7;
            err = -1;
            if (once)
                fusion.Synchroniser_Cut_Info_Poly_Rang_Cut_Dans_GrPolys_Places(references, &err);
            else
                fusion.Synchroniser_Cut_Info_Poly_Rang_Cut_Dans_GrPolys_Places(chain(), &err);
            EXPECT_EQ(err, 0);
            for (CDbGrPolysObject* g = chain(); g != nullptr; g = g->Suivant) {
                // Every polygon in the chain is checked, not just the expected one, so a rank
                // written to a later look-alike shows up too. Where rankCopied is false, all of
                // them must still be 0.
                for (CDbPolygone* p = g->Premier_Poly; p != nullptr; p = p->Poly_Suivant)
                    EXPECT_EQ(p->Cut_Info.Rang_Cut, row.rankCopied && p == expected ? 7 : 0) << once;
            }
        }
    }
}

// The polygon asked about is on side true, so its twin must be on side false. Return value, found
// flag and code vary separately: a twin alone in its group gives true with found false, and the
// group is still reported.
TEST_F(PolygonGroups, TheTwinTable)
{
    struct Row
    {
        char const* name;
        int setting;
        bool result;
        bool found;
        short code;
    };
    for (Row const& row : {Row{"alone", 0, true, false, 0}, Row{"in a group of several", 1, true, true, 31},
                           Row{"in a cut-down couple", 2, false, true, 59}, Row{"none", 3, false, false, 0}}) {
        MarkerFixture f;
        short const s = f.addStyle("S", {{38, "M", {1}}});
        CDbPieceObject* pc = f.addPiece(1, s, 10.0, 4.0, {false});
        // Setting 3 places the polygon on side true, the same side as the one asking, so it is no
        // twin.
        CDbGrPolysObject* g = f.place(1, 1, pc, 1, {0, 0, row.setting == 3});
        CDbPolygone* twin = g->Premier_Poly;
        if (row.setting == 1) {
            short err = 0;
            g->Inserer_Polygone_Dans_Groupe(new CDbPolygone(), &err);
        }
        if (row.setting == 2) {
            // The placed polygon moves to side true and its companion takes side false, so the
            // twin is the companion and not the polygon in the chain.
            twin->Cote = true;
            companion(twin);
        }
        CDbPolygone p;
        p.Index_Piece = twin->Index_Piece;
        p.Index_Grandeur = 1;
        p.Cote = true;
        CDbPolygone* t = nullptr;
        CDbGrPolysObject* group = nullptr;
        // Starts as the opposite of the expected value, so the call has to write it.
        bool found = !row.found;
        short code = -1, err = -1;
        EXPECT_EQ(Jumeau_Deja_Place(&p, f.layer(1, 1)->Groupes_Places, &t, &group, &found, &code, &err), row.result)
            << row.name;
        EXPECT_EQ(found, row.found) << row.name;
        EXPECT_EQ(code, row.code) << row.name;
        EXPECT_EQ(err, 0) << row.name;
        EXPECT_EQ(group, row.setting == 3 ? nullptr : g) << row.name;
    }
}

// t is the twin, placed first and on the other side; p is the polygon that must follow it. The
// three calls share the same pair, so each step starts from the state the one before left.
TEST_F(PolygonGroups, FollowingTheTwinTurnsAndMirrorsLikeIt)
{
    piece->Set_KIV_Suivi_Du_Double_On(true);
    CDbPolygone* t = placed({0, 0, false});
    t->Nb_Rotations_45 = 2;
    t->Sym_X = true;
    CDbPolygone* p = placed({30, 0, true});
    p->Nb_Rotations_45 = -7;
    short err = -1;
    // (2 + 7 + 8) rem 8 = 1: one turn, and no mirror while T's X mirror differs from its side.
    Effectuer_Operations_Piece_Suivi_du_double(fixture.fabric(1), chain(), p, &err);
    EXPECT_EQ(err, 0);
    EXPECT_FALSE(p->Sym_X);
    EXPECT_EQ(p->Nb_Rotations_45, -6);

    // Now equal: p is mirrored about its horizontal centre line.
    t->Sym_X = false;
    t->Angle_Fin = 1.5;
    bool const symX = p->Sym_X;
    bool const symY = p->Sym_Y;
    Effectuer_Operations_Piece_Suivi_du_double(fixture.fabric(1), chain(), p, &err);
    EXPECT_EQ(err, 0);
    // A mirror on a turned polygon shows on one flag or the other.
    EXPECT_NE(p->Sym_X != symX, p->Sym_Y != symY);
    EXPECT_DOUBLE_EQ(p->Angle_Fin, 1.5);

    // A single piece does not follow.
    piece->Set_KIV_Piece_Simple(true);
    signed char const before = p->Nb_Rotations_45;
    t->Nb_Rotations_45 = 5;
    Effectuer_Operations_Piece_Suivi_du_double(fixture.fabric(1), chain(), p, &err);
    EXPECT_EQ(p->Nb_Rotations_45, before);
}

// Red is 100 plus the entry's position, so the returned red tells which entry was chosen. The
// three ways of choosing are tried in turn: display index, bundle letter, weight.
TEST_F(PolygonGroups, TheColourTable)
{
    RGBColor* table = CDbMarkerShareGlobales::instance()->getColorTable();
    for (unsigned short i = 0; i < 8; ++i)
        table[i] = RGBColor{static_cast<unsigned short>(100 + i), 0, 0};
    CDbPolygone* p = placed();
    short err = -1;
    // Three sizes: the display index chooses, modulo the eight entries.
    for (short index : {short(1), short(9)}) {
        p->Index_Grandeur_Display = index;
        EXPECT_EQ(p->Get_Couleur_Poly(&fixture.drawing(), fixture.fabric(1), 1, 1, &err).red, 100) << index;
    }
    p->Index_Grandeur_Display = 3;
    EXPECT_EQ(p->Get_Couleur_Poly(&fixture.drawing(), fixture.fabric(1), 1, 1, &err).red, 102);

    // One size and one style: the bundle letter chooses; none takes the first entry.
    MarkerFixture f;
    short const s = f.addStyle("S", {{38, "M", {1}}});
    CDbPieceObject* pc = f.addPiece(1, s, 10.0, 4.0);
    CDbPolygone* q = f.place(1, 1, pc, 1)->Premier_Poly;
    // The table is fetched and filled again after the second fixture is built, so the checks do
    // not depend on what that setup does to the shared table.
    table = CDbMarkerShareGlobales::instance()->getColorTable();
    for (unsigned short i = 0; i < 8; ++i)
        table[i] = RGBColor{static_cast<unsigned short>(100 + i), 0, 0};
    struct Letter
    {
        short letter;
        unsigned short red;
    };
    // Letters count from 65: 66 gives entry 1, and 73 is 8 further on and wraps to entry 0. Letter
    // 0 must not go through that subtraction.
    for (Letter l : {Letter{65, 100}, Letter{66, 101}, Letter{73, 100}, Letter{0, 100}}) {
        q->Bundle_Lettre = l.letter;
        EXPECT_EQ(q->Get_Couleur_Poly(&f.drawing(), f.fabric(1), 1, 1, &err).red, l.red) << l.letter;
        EXPECT_EQ(err, 0);
    }

    // By weight: clamped, and no weight at all is blue.
    f.drawing().Couleur_Selon_Poids = 1;
    struct Weight
    {
        double weight;
        unsigned short red, blue;
    };
    // Red is the weight times 65535, cut down to a whole number: 0.5 gives 32767.5, hence 32767. A
    // weight of 2.0 stops at 65535. NaN must take the same path as a negative weight, since it
    // cannot be converted to a colour value.
    for (Weight w : {Weight{0.5, 32767, 17990}, Weight{2.0, 65535, 17990}, Weight{-1.0, 0, 65535},
                     Weight{std::numeric_limits<double>::quiet_NaN(), 0, 65535}}) {
        q->Poids_Affichage = w.weight;
        RGBColor const c = q->Get_Couleur_Poly(&f.drawing(), f.fabric(1), 1, 1, &err);
        EXPECT_EQ(c.red, w.red) << w.weight;
        EXPECT_EQ(c.blue, w.blue) << w.weight;
    }
}

// Several sizes and no index yet: the colour follows the entry the drawing's list shows
// for the polygon's size, and the polygon keeps that index.
TEST_F(PolygonGroups, AColourWithoutDisplayIndexLooksTheSizeUp)
{
    RGBColor* table = CDbMarkerShareGlobales::instance()->getColorTable();
    for (unsigned short i = 0; i < 8; ++i)
        table[i] = RGBColor{static_cast<unsigned short>(100 + i), 0, 0};
    // Added out of size order on purpose: 38 is second in the style but third in this list, so the
    // expected index 3 can only come from the list.
    for (short number : {short(40), short(36), short(38)})
        Ajouter_Une_Grandeur_Display(fixture.drawing().Display_Grandeurs, number, QString::number(number), 1, style, 1);
    CDbPolygone* p = placed();
    // The size is looked up only while the index is 0, so this must hold for the call below to
    // test the lookup.
    ASSERT_EQ(p->Index_Grandeur_Display, 0);
    short err = -1;
    EXPECT_EQ(p->Get_Couleur_Poly(&fixture.drawing(), fixture.fabric(1), 1, 1, &err).red, 102);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(p->Index_Grandeur_Display, 3);
    // A size the list does not show keeps index 0 and takes the first colour.
    CDbPolygone* q = placed({}, 1);
    // With the list emptied, no entry matches. Index 0 has no place in the 1-based choice, so the
    // first colour is taken and nothing is stored in the polygon.
    fixture.drawing().Display_Grandeurs->Vider_Liste_Display_Grandeurs();
    EXPECT_EQ(q->Get_Couleur_Poly(&fixture.drawing(), fixture.fabric(1), 1, 1, &err).red, 100);
    EXPECT_EQ(q->Index_Grandeur_Display, 0);
}

// The polygon is of size 38, the second entry, and the index stored is 1-based: 2.
TEST_F(PolygonGroups, TheDisplayIndexFollowsTheTable)
{
    CDbPolygone* p = placed();
    CDbDisplayGrandeurObjectTable table;
    for (short number : {short(36), short(38)}) {
        auto* entry = new CDbDisplayGrandeurObject();
        entry->No_Grandeur = number;
        entry->No_Style = style;
        table.append(entry);
    }
    short err = -1;
    Corriger_Index_Grandeur_Display_Dans_Poly_Place(&table, fixture.fabric(1), p, &err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(p->Index_Grandeur_Display, 2);
    // An entry must match in style as well as in number. With no match left, the index must stay
    // as it was; 7 is neither the earlier answer nor 0, so any write would show.
    table[1]->No_Style = short(style + 1);
    p->Index_Grandeur_Display = 7;
    Corriger_Index_Grandeur_Display_Dans_Poly_Place(&table, fixture.fabric(1), p, &err);
    EXPECT_EQ(p->Index_Grandeur_Display, 7);
}

TEST_F(PolygonGroups, FusionPolygonsOfACuttingChainAreDeleted)
{
    placed();
    placed();
    // Mode -10 marks the polygon as a fusion polygon. Its group stays in the chain with no
    // polygon, so code that walks the chain afterwards must accept a null Premier_Poly.
    chain()->Premier_Poly->Scale.Mode = -10;
    CDbPolygone* kept = chain()->Suivant->Premier_Poly;
    Detruire_Poly_Fusions_Dans_GrPolys_A_Decouper(chain());
    EXPECT_EQ(chain()->Premier_Poly, nullptr);
    EXPECT_EQ(chain()->Suivant->Premier_Poly, kept);
}

// Size 2 stores one internal point at (2, 3) and one text at (2, 3) beside the
// information text at (5, 2).
class FoldedItems : public PolygonGroups
{
protected:
    FoldedItems()
    {
        CDbPieceGrandeurObject* record = piece->Get_Piece_Grandeur(2);
        // The old list is freed before the pointer is replaced, as nothing else here would free
        // it. This must come before any placement, because the tests rebuild their polygons from
        // this record.
        Detruire_Liste_De_Vecteurs(&record->Internes);
        record->Internes = Nouvelle_Liste_De_N_Vecteurs(1);
        (*record->Internes)[0].x = 2.0;
        (*record->Internes)[0].y = 3.0;
        for (t_Point2D at : {t_Point2D(5.0, 2.0), t_Point2D(2.0, 3.0)}) {
            auto* text = new CDbTextObject();
            text->Centre.x = at.x;
            text->Centre.y = at.y;
            Mk_Ajouter_Texte_A_Liste_De_Texte(record->Textes, text, false);
        }
    }
};

// The piece's centre line is at y = 2 and the internal point at y = 3, above it. Mode 1 keeps the
// point and moves it down; mode 2 drops it, so the dy of that row is never used.
TEST_F(FoldedItems, RebuildingKeepsOneSideAndMovesItToTheFold)
{
    struct Row
    {
        short mode;
        signed char turns;
        short internal;
        double dy;
    };
    // The polygon lies at the size's own place: its centre is the copy's centre.
    for (Row const& row : {Row{1, 0, 1, -2.0}, Row{2, 0, 0, 2.0}, Row{1, -3, 1, -2.0}}) {
        CDbPolygone* p = placed({}, 2);
        // Only the turn count is set; the outline itself is not turned, so the height read from
        // the rectangle below stays that of the unturned polygon.
        p->Nb_Rotations_45 = row.turns;
        short err = -1;
        Construire_Liens_Groupes_Textes_Poly(&fixture.drawing(), fixture.fabric(1), p, row.mode, &err);
        EXPECT_EQ(err, 0);
        ASSERT_NE(p->Liste_Vect_Internes, nullptr);
        ASSERT_NE(p->Liens, nullptr);
        ASSERT_NE(p->Textes, nullptr);
        EXPECT_EQ(p->Liste_Vect_Internes->Get_Nb_Points(), row.internal) << row.mode;
        if (row.internal == 1) {
            // Turned about the centre, then moved half the height away from the fold.
            double const cx = p->Centre.x;
            double const cy = p->Centre.y;
            // Read from the rectangle instead of written as 2, because the rectangle lies slightly
            // outside the outline and the check allows only 1e-9.
            double const half = (p->Rect_Englobant.Haut - p->Rect_Englobant.Bas) * 0.5;
            double const a = row.turns * 0.7853981633974483;
            // For -3 turns the angle is -135 degrees: from the centre (5, 2), the point (2, 3)
            // goes to about (7.83, 3.41), and the move of half the height then brings y to about
            // 1.41.
            double const x = cx + (2.0 - cx) * std::cos(a) - (3.0 - cy) * std::sin(a);
            double const y = cy + (2.0 - cx) * std::sin(a) + (3.0 - cy) * std::cos(a);
            EXPECT_NEAR((*p->Liste_Vect_Internes)[0].x, x, 1e-9);
            EXPECT_NEAR((*p->Liste_Vect_Internes)[0].y, y + row.dy * half / 2.0, 1e-9);
        }
    }
}

// Without the size's links the rebuild reports 3023 before it touches the polygon: the internal
// list must be the very same object, not an equal one.
TEST_F(FoldedItems, ASizeWithoutCopiesLeavesTheItems)
{
    CDbPolygone* p = placed({}, 2);
    CDbVecteursObjectTable* const internal = p->Liste_Vect_Internes;
    CDbPieceGrandeurObject* record = piece->Get_Piece_Grandeur(2);
    delete record->Liens;
    // Cleared after the delete so that the record is left without a dangling pointer.
    record->Liens = nullptr;
    short err = 0;
    Construire_Liens_Groupes_Textes_Poly(&fixture.drawing(), fixture.fabric(1), p, 1, &err);
    EXPECT_EQ(err, 3023);
    EXPECT_EQ(p->Liste_Vect_Internes, internal);
}

// The switch decides whether folded polygons get their internal items back. Off, the lists must be
// empty but never null; on, the polygon has its one point and both texts. The companion's points
// are checked as well.
TEST_F(FoldedItems, TheKeepInternalSwitchOfAFoldedFabric)
{
    CDbTissusObject* fabric = fixture.fabric(1);
    fabric->Mode_Pli = 3;
    // With a width of 10, the 4 high polygon placed at y = 0 lies against the bottom edge and well
    // clear of the top one.
    fixture.layer(1, 1)->Largeur = 10.0;
    // Against the bottom edge: fold mode 1 keeps what lies above the centre line.
    for (bool keep : {false, true}) {
        CDbPolygone* p = placed({}, 2);
        p->Sur_Pli = true;
        CDbPolygone* c = companion(p);
        c->Liste_Vect_Contour[0] = Nouvelle_Liste_De_N_Vecteurs(0);
        c->Sur_Pli = true;
        fabric->Garder_Internes = keep;
        short err = -1;
        fabric->Traiter_Keep_Internal_Modifie_Layer(&fixture.drawing(), 1, &err);
        EXPECT_EQ(err, 0);
        for (CDbPolygone* part : {p, c}) {
            ASSERT_NE(part->Liste_Vect_Internes, nullptr);
            ASSERT_NE(part->Liens, nullptr);
            ASSERT_NE(part->Textes, nullptr);
        }
        EXPECT_EQ(c->Liste_Vect_Internes->Get_Nb_Points(), keep ? 1 : 0);
        EXPECT_EQ(p->Liste_Vect_Internes->Get_Nb_Points(), keep ? 1 : 0) << keep;
        EXPECT_EQ(p->Textes->Get_Nb_Elements(), keep ? 2 : 0) << keep;
        // The head of the chain is the polygon from the first pass; it is taken off the fold
        // before the second pass places its own.
        fixture.layer(1, 1)->Groupes_Places->Premier_Poly->Sur_Pli = false;
    }
}

// The fold pass runs first because the other one empties the points and texts. Both must leave no
// links and return the polygon's own text list, which the caller must not free as if it were a
// copy.
TEST_F(FoldedItems, DroppingTheItemsLeavesEmptyLists)
{
    CDbPolygone* p = placed({}, 2);
    short err = -1;
    Construire_Liens_Groupes_Textes_Poly(&fixture.drawing(), fixture.fabric(1), p, 2, &err);
    for (bool fold : {true, false}) {
        t_Liste_VoidPtr* texts = Traiter_Plis_Internal_Poly(p, fold, fold, &err);
        EXPECT_EQ(err, 0);
        EXPECT_EQ(texts, p->Textes);
        ASSERT_NE(p->Liste_Vect_Internes, nullptr);
        ASSERT_NE(p->Liens, nullptr);
        ASSERT_NE(p->Textes, nullptr);
        EXPECT_EQ(p->Liens->Get_Nb_Liens(), 0);
        // Only the pass without a fold promises empty points and texts; the fold pass is checked
        // for its links alone.
        if (!fold) {
            EXPECT_EQ(p->Liste_Vect_Internes->Get_Nb_Points(), 0);
            EXPECT_EQ(p->Textes->Get_Nb_Elements(), 0);
        }
    }
}

} // namespace
