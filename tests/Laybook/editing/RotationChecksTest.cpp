// Whether a placed group may be turned, mirrored or finely turned: fold, blocking
// membership, the pieces' own permissions and steps, the garments' orientations and
// the layer's width, with force skipping only the pieces' and the orientations'; and
// what the settings then let the user do.

#include "KivCore/app/Beep.h"
#include "KivCore/core/Exceptions.h"
#include "Laybook/editing/Rotation_Groupes.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/Laybook/marker/objects/PolygoneFixture.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace KivSystem;
using LaybookTest::MarkerFixture;

namespace {

// The defaults describe a group that nothing prevents from turning. The rows below fill the fields
// by position, so their order must not change.
struct GroupState
{
    bool folded = false;
    bool master = false;
    bool pieceAllows = true;
    bool hybrid = false;
};

class RotationChecks : public ::testing::Test
{
protected:
    // Lays one 10 by 4 piece on a layer 150 wide and then applies the state. The piece's three
    // permissions are set together, so a row cannot forbid the fine turn while allowing a mirror.
    CDbGrPolysObject* make(MarkerFixture& f, GroupState const& s)
    {
        f.layer(1, 1)->Largeur = 150.0;
        short const style = f.addStyle(QStringLiteral("S"), {{38, "38", {1}}});
        CDbPieceObject* piece = f.addPiece(1, style, 10.0, 4.0);
        piece->Set_KIV_Piece_Rot_Fine_On(s.pieceAllows);
        piece->Set_KIV_Piece_Sym_X_On(s.pieceAllows);
        piece->Set_KIV_Piece_Sym_Y_On(s.pieceAllows);
        CDbGrPolysObject* g = f.place(1, 1, piece, 1);
        g->Plie = s.folded;
        if (s.master) {
            // Makes the group a member of a block. The rows expect this to stop the fine turn with
            // 102 and to leave both mirrors free.
            g->Blocking.Marge_1 = 1.0;
            g->Blocking.Relation = 1;
            g->Blocking.Code_Placement = 1;
            g->Blocking.Index_Block = 4;
        }
        if (s.hybrid) {
            // Clearing the piece and size references leaves the polygon bound to no piece, so
            // there is no piece permission left to consult; that is why the hybrid row expects its
            // mirrors to pass although the piece forbids them.
            CDbPolygone* p = g->Premier_Poly;
            p->Index_Piece = 0;
            p->Index_Grandeur = 0;
            p->No_Grandeur = 0;
        }
        return g;
    }
};

TEST_F(RotationChecks, FineRotationAndMirrorReasons)
{
    struct Row
    {
        char const* name;
        GroupState setup;
        bool force;
        short fine;
        short mirrorX;
        short mirrorY;
    };
    // A fold blocks the fine turn and the mirror about X but not the one about Y, and force does
    // not lift it. A forbidding piece blocks all three with 42, and force lifts that.
    Row const rows[] = {
        {"free", {}, false, 0, 0, 0},
        {"folded", {true, false, true, false}, false, 39, 39, 0},
        {"folded with force", {true, false, true, false}, true, 39, 39, 0},
        {"blocking master", {false, true, true, false}, false, 102, 0, 0},
        {"piece forbids", {false, false, false, false}, false, 42, 42, 42},
        {"piece forbids, force", {false, false, false, false}, true, 0, 0, 0},
        // The fine check asks the polygon's blocking membership first, which a hybrid
        // polygon on a fabric of chart pieces cannot answer: mirrors only.
        {"piece forbids, hybrid polygon", {false, false, false, true}, false, -1, 0, 0},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        MarkerFixture f;
        CDbGrPolysObject* g = make(f, row.setup);
        // Both outputs start at -1, a value no check is expected to give, so a 0 read afterwards
        // must have been written by the call.
        short reason = -1;
        short error = -1;
        // A negative expected reason marks a row whose fine check is not to be called at all.
        if (row.fine >= 0) {
            EXPECT_EQ(Est_Invalide_Rotation_Fine(f.fabric(1), g, 1, row.force, &reason, &error), row.fine != 0);
            EXPECT_EQ(reason, row.fine);
            EXPECT_EQ(error, 0);
        }
        // The boolean after the polygon's layer number picks the axis: true asks for the mirror
        // about X, false for the one about Y.
        EXPECT_EQ(Invalide_Sym(f.fabric(1), g, 1, true, row.force, &reason, &error), row.mirrorX != 0);
        EXPECT_EQ(reason, row.mirrorX);
        EXPECT_EQ(Invalide_Sym(f.fabric(1), g, 1, false, row.force, &reason, &error), row.mirrorY != 0);
        EXPECT_EQ(reason, row.mirrorY);
        EXPECT_EQ(error, 0);
    }
}

TEST_F(RotationChecks, RefusedGroupOperationsBeepAndLeaveTheGroup)
{
    int beeps = 0;
    // The hook counts into a local variable, so the previous hook has to be put back before the
    // function ends.
    BeepHook const previous = setBeepHook([&] { ++beeps; });
    MarkerFixture f;
    GroupState folded;
    folded.folded = true;
    CDbGrPolysObject* g = make(f, folded);
    Rect_Reel const before = g->Get_Rect_Englobant_GrPolys();
    short error = -1;
    // A refusal by the fold is not an error: the operation returns with error 0, beeps once and
    // changes nothing. The two operations therefore add up to two beeps, and the bounding
    // rectangle is compared to show that the group did not move.
    EXPECT_FALSE(g->Rotation_Fine_GrPolys(f.fabric(1), 1, true, false, &error));
    EXPECT_EQ(error, 0);
    g->Sym_GrPolys(&f.drawing(), f.fabric(1), 1, true, true, false, &error);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(beeps, 2);
    EXPECT_TRUE(g->Get_Rect_Englobant_GrPolys() == before);
    setBeepHook(previous);
}

TEST_F(RotationChecks, PermissionsCombineSettingsChecksAndOrientation)
{
    struct Row
    {
        char const* name;
        GroupState state;
        bool settingsOn;
        bool perGarment;
        double fineStep;
        bool mirrorX;
        bool mirrorY;
        double fine;
    };
    // An allowed fine turn returns the settings' maximum, here 5.0, not the step. A step of 0
    // gives 0.0 although the maximum is still 5.0, and a fold takes away the mirror about X and
    // the fine turn but leaves the mirror about Y.
    Row const rows[] = {
        {"all allowed", {}, true, false, 1.0, true, true, 5.0},
        {"settings off", {}, false, false, 1.0, false, false, 0.0},
        {"folded", {true, false, true, false}, true, false, 1.0, false, true, 0.0},
        {"fine step 0", {}, true, false, 0.0, true, true, 0.0},
        // Nothing recorded for the garment: the checks pass, the fabric still forbids.
        {"orientation per garment", {}, true, true, 1.0, false, false, 5.0},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        MarkerFixture f;
        CDbGrPolysObject* g = make(f, row.state);
        // The settings are one shared object that outlives the row's fixture, so every value this
        // test depends on is written again for each row.
        CDbMarkerShareGlobales* settings = CDbMarkerShareGlobales::instance();
        settings->setSymOnX(row.settingsOn);
        settings->setSymOnY(row.settingsOn);
        settings->setRotFineOn(row.settingsOn);
        settings->setRotFineMax(5.0);
        settings->setRotFinePas(row.fineStep);
        if (row.perGarment)
            f.orientations(1);
        EXPECT_EQ(g->Symetrie_X_Permise(f.fabric(1), 1), row.mirrorX);
        EXPECT_EQ(g->Symetrie_Y_Permise(f.fabric(1), 1), row.mirrorY);
        EXPECT_EQ(g->Valeur_Rotation_Fine_Permise(f.fabric(1), 1), row.fine);
    }
}

TEST_F(RotationChecks, AMirrorCheckErrorIsFatal)
{
    MarkerFixture f;
    // A plain group passes the folding, blocking and piece checks, so the only thing left to fail
    // is the orientation lookup on the one-way fabric. The permission methods turn that error into
    // an exception instead of answering false.
    CDbGrPolysObject* g = make(f, GroupState());
    // Orientation per garment without any orientation recorded for the piece.
    f.fabric(1)->Sens_Unique = true;
    KivTest::expectThrow<FatalError>([&] { g->Symetrie_X_Permise(f.fabric(1), 1); },
                                     "Unexpected error:invalid symmetry of the X coordinate.");
    KivTest::expectThrow<FatalError>([&] { g->Symetrie_Y_Permise(f.fabric(1), 1); },
                                     "Unexpected error:invalid symmetry of the Y coordinate.");
    KivTest::expectThrow<AssertionError>([&] { g->Symetrie_X_Permise(nullptr, 1); }, "Invalid Operation");
}

// Polygons of a 150 wide layer, each bound to a piece of its own with the rotation step
// given (0: a hybrid polygon, bound to none), side by side from x = 0 and 2 apart.
struct Stepped
{
    // NothingRecorded sets up the fabric's orientations but leaves the polygons without a bundle
    // letter, and Recorded adds the letter. NoTable marks the fabric one-way without setting
    // orientations up, which makes the lookup itself fail.
    enum Orientation { NotOneWay, NothingRecorded, Recorded, NoTable };

    short settings = 90;
    // One entry per polygon, one to three in all, since makeStepped builds its groups from at most
    // three polygons.
    std::vector<short> steps = {90};
    double width = 10.0;
    bool pieceAllows = true;
    bool folded = false;
    // Matters only together with folded: with 3 a group centred on the width may still make a half
    // turn, with 0 the fold refuses it wherever it lies.
    signed char foldMode = 0;
    // 73 to 77 sits across the middle of the width.
    double y = 10.0;
    Orientation orientation = NotOneWay;
};

// Builds the layer in a fixed order: polygons and pieces first, then the bindings between them,
// then the group, and last the fold and orientation that the checks read from the group and the
// fabric.
CDbGrPolysObject* makeStepped(MarkerFixture& f, Stepped const& s)
{
    f.layer(1, 1)->Largeur = 150.0;
    CDbMarkerShareGlobales::instance()->setGLMKRotationDegre(s.settings);
    short const style = f.addStyle(QStringLiteral("S"), {{38, "38", {1}}});
    std::vector<CDbPolygone*> polygons;
    std::vector<CDbPieceObject*> pieces;
    for (size_t i = 0; i < s.steps.size(); ++i) {
        // With the default width of 10 the polygons start at 0, 12 and 24.
        polygons.push_back(PolygoneTest::polygone((s.width + 2.0) * double(i), s.y, s.width, 4.0));
        CDbPieceObject* piece = nullptr;
        if (s.steps[i] != 0) {
            piece = f.addPiece(1, style, s.width, 4.0);
            piece->Set_KIV_Rotation_Degre(s.steps[i]);
            piece->Set_KIV_Piece_Rotation_On(s.pieceAllows);
        }
        pieces.push_back(piece);
    }
    // Pieces are kept by area: their places are known once all are in.
    for (size_t i = 0; i < polygons.size(); ++i) {
        if (pieces[i] == nullptr)
            continue;
        CDbPolygone* p = polygons[i];
        // Piece indexes count from 1 along the fabric's list. The search compares addresses
        // because a piece's place in the list need not match the order in which it was added.
        short index = 1;
        for (CDbPieceObject* q = f.fabric(1)->Premiere_Piece; q != pieces[i]; q = q->Get_Piece_Suivante())
            ++index;
        p->Index_Piece = index;
        p->Index_Grandeur = 1;
        p->No_Grandeur = 38;
        // Without this letter the polygon has no garment whose orientation could be found, which
        // is what separates Recorded from NothingRecorded.
        if (s.orientation == Stepped::Recorded)
            p->Bundle_Lettre = 65;
    }
    CDbGrPolysObject* g = nullptr;
    // The fixture takes the polygons as a braced list, so each group size has to be written out.
    switch (polygons.size()) {
    case 1:
        g = f.group(1, 1, {polygons[0]});
        break;
    case 2:
        g = f.group(1, 1, {polygons[0], polygons[1]});
        break;
    default:
        g = f.group(1, 1, {polygons[0], polygons[1], polygons[2]});
        break;
    }
    g->Plie = s.folded;
    f.fabric(1)->Mode_Pli = s.foldMode;
    if (s.orientation == Stepped::NoTable)
        f.fabric(1)->Sens_Unique = true;
    else if (s.orientation != Stepped::NotOneWay)
        f.orientations(1);
    return g;
}

TEST(SteppedRotationCheck, ReasonsAndTheStepsLeft)
{
    struct Row
    {
        char const* name;
        Stepped setup;
        bool force;
        short reason;
        bool only180;
        bool steps45;
    };
    // Starts from the default Stepped and applies the change, so each row names only what differs
    // from a free quarter turn.
    auto with = [](std::function<void(Stepped&)> change) {
        Stepped s;
        change(s);
        return s;
    };
    // Three polygons of 52 with two gaps of 2 span 3 * 52 + 2 * 2 = 160, more than the layer's
    // 150. A quarter turn is refused with 43, while half turns and eighth turns pass.
    auto const wide = [](Stepped& s) {
        s.steps = {90, 90, 90};
        s.width = 52.0;
    };
    // The coarsest step among the settings and the bound pieces decides the flags: 45 with pieces
    // at 45 and 90 leaves quarter turns and clears both, 90 with a piece at 180 leaves only half
    // turns. A flag can be set along with a refusal, as in the centred fold whose piece forbids
    // turning. When several reasons apply, the piece's 42 comes before the orientation's 41.
    std::vector<Row> const rows = {
        {"quarter turn", {}, false, 0, false, false},
        {"eighth turns", with([](Stepped& s) {
             s.settings = 45, s.steps = {45, 45};
         }),
         false, 0, false, true},
        {"settings 45, one piece at 90", with([](Stepped& s) {
             s.settings = 45, s.steps = {45, 90};
         }),
         false, 0, false, false},
        {"settings 90, one piece at 180", with([](Stepped& s) {
             s.steps = {90, 180};
         }),
         false, 0, true, false},
        {"settings 180", with([](Stepped& s) { s.settings = 180; }), false, 0, true, false},
        {"a hybrid polygon counts the settings only", with([](Stepped& s) {
             s.settings = 45, s.steps = {0, 45};
         }),
         false, 0, false, true},
        {"a hybrid polygon has no piece to forbid", with([](Stepped& s) { s.steps = {0}, s.pieceAllows = false; }),
         false, 0, false, false},
        {"folded on one edge", with([](Stepped& s) { s.folded = true, s.y = 73.0; }), false, 39, false, false},
        {"folded on one edge, force", with([](Stepped& s) { s.folded = true, s.y = 73.0; }), true, 39, false, false},
        {"folded on both edges, centred",
         with([](Stepped& s) { s.folded = true, s.foldMode = 3, s.y = 73.0, s.settings = 45, s.steps = {45}; }), false,
         0, true, false},
        {"folded on both edges, off centre", with([](Stepped& s) { s.folded = true, s.foldMode = 3; }), false, 39,
         false, false},
        {"folded on both edges, centred, piece forbids",
         with([](Stepped& s) { s.folded = true, s.foldMode = 3, s.y = 73.0, s.pieceAllows = false; }), false, 42, true,
         false},
        {"piece forbids", with([](Stepped& s) { s.pieceAllows = false; }), false, 42, false, false},
        {"piece forbids, force", with([](Stepped& s) { s.pieceAllows = false; }), true, 0, false, false},
        {"garment orientation recorded", with([](Stepped& s) { s.orientation = Stepped::Recorded; }), false, 41, false,
         false},
        {"garment orientation recorded, force", with([](Stepped& s) { s.orientation = Stepped::Recorded; }), true, 0,
         false, false},
        {"one-way, nothing recorded for the garment",
         with([](Stepped& s) { s.orientation = Stepped::NothingRecorded; }), false, 0, false, false},
        {"piece forbids before the orientation",
         with([](Stepped& s) { s.orientation = Stepped::Recorded, s.pieceAllows = false; }), false, 42, false, false},
        {"three polygons wider than the layer", with(wide), false, 43, false, false},
        {"three polygons wider than the layer, half turns", with([&](Stepped& s) { wide(s), s.settings = 180; }), false,
         0, true, false},
        {"three polygons wider than the layer, eighth turns", with([&](Stepped& s) {
             wide(s), s.settings = 45, s.steps = {45, 45, 45};
         }),
         false, 0, false, true},
        {"one polygon wider than the layer", with([](Stepped& s) { s.width = 160.0; }), false, 0, false, false},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        MarkerFixture f;
        CDbGrPolysObject* g = makeStepped(f, row.setup);
        // Both flags start as true, so the rows that expect false show that the check clears them
        // itself.
        bool only180 = true;
        bool steps45 = true;
        short reason = -1;
        short error = -1;
        EXPECT_EQ(Est_Invalide_Rotation(f.fabric(1), g, 1, row.force, &only180, &steps45, &reason, &error),
                  row.reason != 0);
        EXPECT_EQ(reason, row.reason);
        EXPECT_EQ(error, 0);
        EXPECT_EQ(only180, row.only180);
        EXPECT_EQ(steps45, row.steps45);
    }
}

TEST(SteppedRotationCheck, AnOrientationLookupErrorRefuses)
{
    MarkerFixture f;
    Stepped s;
    s.orientation = Stepped::NoTable;
    CDbGrPolysObject* g = makeStepped(f, s);
    bool only180 = false;
    bool steps45 = false;
    short reason = -1;
    short error = 0;
    EXPECT_TRUE(Est_Invalide_Rotation(f.fabric(1), g, 1, false, &only180, &steps45, &reason, &error));
    // The refusal comes with reason 0, so a caller must read the error as well: the reason alone
    // would look like a group that is free to turn.
    EXPECT_EQ(error, 3034);
    EXPECT_EQ(reason, 0);
    // Force skips the orientation, and with it the missing table.
    EXPECT_FALSE(Est_Invalide_Rotation(f.fabric(1), g, 1, true, &only180, &steps45, &reason, &error));
    EXPECT_EQ(error, 0);
}

TEST(RotationPermission, SettingsStepAndTheCheckDecide)
{
    struct Row
    {
        char const* name;
        Stepped setup;
        bool rotationOn;
        short expected;
    };
    auto with = [](std::function<void(Stepped&)> change) {
        Stepped s;
        change(s);
        return s;
    };
    // A height of 4 from y = 73 puts the centre at 75, the middle of the 150 wide layer, which is
    // what a fold on both edges needs for a half turn.
    auto const centred = [](Stepped& s) { s.folded = true, s.foldMode = 3, s.y = 73.0; };
    // The result is a step in degrees, or 0 for no rotation. A check that leaves only half turns
    // raises 45 or 90 to 180, and a settings step of 30 gives 0 even though the piece has the same
    // step. The row with orientation per garment gives 0 although the check itself passes that
    // setup.
    std::vector<Row> const rows = {
        {"45, every piece at 45", with([](Stepped& s) { s.settings = 45, s.steps = {45}; }), true, 45},
        // The turn itself would be a quarter: the permission stays as the settings put it.
        {"45, a piece at 90", with([](Stepped& s) { s.settings = 45, s.steps = {90}; }), true, 0},
        {"45, folded and centred", with([&](Stepped& s) { centred(s), s.settings = 45, s.steps = {45}; }), true, 180},
        {"90", {}, true, 90},
        {"90, folded and centred", with(centred), true, 180},
        {"90, a piece at 180", with([](Stepped& s) { s.steps = {180}; }), true, 180},
        {"180", with([](Stepped& s) { s.settings = 180; }), true, 180},
        {"rotation off", {}, false, 0},
        {"refused by the piece", with([](Stepped& s) { s.pieceAllows = false; }), true, 0},
        {"refused by the fold", with([](Stepped& s) { s.folded = true; }), true, 0},
        {"orientation per garment", with([](Stepped& s) { s.orientation = Stepped::NothingRecorded; }), true, 0},
        {"an odd settings step", with([](Stepped& s) { s.settings = 30, s.steps = {30}; }), true, 0},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        MarkerFixture f;
        CDbGrPolysObject* g = makeStepped(f, row.setup);
        // Set after makeStepped, which writes the rotation step but not this switch; the settings
        // are shared, so each row states it.
        CDbMarkerShareGlobales::instance()->setGLMKRotationOn(row.rotationOn);
        EXPECT_EQ(g->Valeur_De_Rotation_Permise(f.fabric(1), 1), row.expected);
    }
}

TEST(RotationPermission, ACheckErrorIsFatal)
{
    MarkerFixture f;
    Stepped s;
    s.orientation = Stepped::NoTable;
    CDbGrPolysObject* g = makeStepped(f, s);
    // The lookup error that Est_Invalide_Rotation only reports through its output becomes fatal
    // here, because the returned step has no value to express it.
    KivTest::expectThrow<FatalError>([&] { g->Valeur_De_Rotation_Permise(f.fabric(1), 1); },
                                     "Unexpected error:invalid rotation.");
    KivTest::expectThrow<AssertionError>([&] { g->Valeur_De_Rotation_Permise(nullptr, 1); }, "Invalid Operation");
}

TEST(SteppedRotationCheck, TheGarmentOrientationBindsMirrorsButNotTheFineTurn)
{
    struct Row
    {
        char const* name;
        Stepped::Orientation orientation;
        bool force;
        short mirror;
    };
    Row const rows[] = {
        {"recorded", Stepped::Recorded, false, 41},
        {"recorded, force", Stepped::Recorded, true, 0},
        {"nothing recorded", Stepped::NothingRecorded, false, 0},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        MarkerFixture f;
        Stepped s;
        s.orientation = row.orientation;
        CDbGrPolysObject* g = makeStepped(f, s);
        short reason = -1;
        short error = -1;
        // The orientation binds both mirrors alike, so each row has a single expected reason for
        // the two axes.
        for (bool aboutX : {true, false}) {
            EXPECT_EQ(Invalide_Sym(f.fabric(1), g, 1, aboutX, row.force, &reason, &error), row.mirror != 0);
            EXPECT_EQ(reason, row.mirror);
            EXPECT_EQ(error, 0);
        }
        // Expected to pass in every row, including the one where the recorded orientation has just
        // refused both mirrors without force.
        EXPECT_FALSE(Est_Invalide_Rotation_Fine(f.fabric(1), g, 1, row.force, &reason, &error));
        EXPECT_EQ(error, 0);
    }
}

} // namespace
