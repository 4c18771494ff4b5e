// Whether a placed group may be mirrored or finely turned: fold, blocking membership
// and the pieces' own permissions, with force skipping only the pieces'.

#include "KivCore/app/Beep.h"
#include "KivCore/core/Exceptions.h"
#include "Laybook/editing/Rotation_Groupes.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

using namespace KivSystem;
using LaybookTest::MarkerFixture;

namespace {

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
            g->Blocking.Marge_1 = 1.0;
            g->Blocking.Relation = 1;
            g->Blocking.Code_Placement = 1;
            g->Blocking.Index_Block = 4;
        }
        if (s.hybrid) {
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
        short reason = -1;
        short error = -1;
        if (row.fine >= 0) {
            EXPECT_EQ(Est_Invalide_Rotation_Fine(f.fabric(1), g, 1, row.force, &reason, &error), row.fine != 0);
            EXPECT_EQ(reason, row.fine);
            EXPECT_EQ(error, 0);
        }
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
    BeepHook const previous = setBeepHook([&] { ++beeps; });
    MarkerFixture f;
    GroupState folded;
    folded.folded = true;
    CDbGrPolysObject* g = make(f, folded);
    Rect_Reel const before = g->Get_Rect_Englobant_GrPolys();
    short error = -1;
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
    Row const rows[] = {
        {"all allowed", {}, true, false, 1.0, true, true, 5.0},
        {"settings off", {}, false, false, 1.0, false, false, 0.0},
        {"folded", {true, false, true, false}, true, false, 1.0, false, true, 0.0},
        {"fine step 0", {}, true, false, 0.0, true, true, 0.0},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        MarkerFixture f;
        CDbGrPolysObject* g = make(f, row.state);
        CDbMarkerShareGlobales* settings = CDbMarkerShareGlobales::instance();
        settings->setSymOnX(row.settingsOn);
        settings->setSymOnY(row.settingsOn);
        settings->setRotFineOn(row.settingsOn);
        settings->setRotFineMax(5.0);
        settings->setRotFinePas(row.fineStep);
        f.fabric(1)->Sens_Unique = row.perGarment;
        EXPECT_EQ(g->Symetrie_X_Permise(f.fabric(1), 1), row.mirrorX);
        EXPECT_EQ(g->Symetrie_Y_Permise(f.fabric(1), 1), row.mirrorY);
        EXPECT_EQ(g->Valeur_Rotation_Fine_Permise(f.fabric(1), 1), row.fine);
    }
}

TEST_F(RotationChecks, AMirrorCheckErrorIsFatal)
{
    MarkerFixture f;
    CDbGrPolysObject* g = make(f, GroupState());
    // Orientation per garment without any orientation recorded for the piece.
    f.fabric(1)->Sens_Unique = true;
    KivTest::expectThrow<FatalError>([&] { g->Symetrie_X_Permise(f.fabric(1), 1); },
                                     "Unexpected error:invalid symmetry of the X coordinate.");
    KivTest::expectThrow<FatalError>([&] { g->Symetrie_Y_Permise(f.fabric(1), 1); },
                                     "Unexpected error:invalid symmetry of the Y coordinate.");
    KivTest::expectThrow<AssertionError>([&] { g->Symetrie_X_Permise(nullptr, 1); }, "Invalid Operation");
}

} // namespace
