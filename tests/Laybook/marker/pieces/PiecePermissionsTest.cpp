// How far a piece may be turned or mirrored on a fabric: the marker-wide settings, the
// fabric and the piece's own flags together, the angle a copy is laid at, and the
// codes automatic placement reads.

#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/styles/MarkSensVetement.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

#include <string>

using namespace KivSystem;
using namespace LaybookTest;
using KivTest::expectThrow;

namespace {

std::string const kInvalid = "Invalid Operation";

// Each test gets its own drawing with one style, its single size 38 and one piece made from it.
// The marker-wide settings are the exception: they come from instance() and not from the drawing,
// so a value written in one row stays until it is written again.
class PiecePermissions : public ::testing::Test
{
protected:
    PiecePermissions()
    {
        // The style comes first because addPiece needs the number that addStyle returns.
        style = f.addStyle(QStringLiteral("S"), {{38, QStringLiteral("38"), {2}}});
        piece = f.addPiece(1, style, 10.0, 4.0);
    }

    CDbMarkerShareGlobales& settings() { return *CDbMarkerShareGlobales::instance(); }
    CDbTissusObject* fabric() { return f.fabric(1); }

    MarkerFixture f;
    short style = 0;
    CDbPieceObject* piece = nullptr;
};

// The permitted step is the larger of the marker's and the piece's, and 0 stands for no rotation
// at all.
TEST_F(PiecePermissions, TheCoarserRotationStepWins)
{
    struct Row
    {
        bool globalOn;
        short global;
        bool pieceOn;
        short own;
        bool oneWay;
        short expected;
    };
    // Marker 90 with piece 45 and the reverse both give 90, so neither side simply overrides the
    // other. A step of 30 gives 0 even when both sides agree on it. The last three rows give 0 for
    // one reason each: the marker switch off, the piece switch off, a one-way fabric.
    Row const rows[] = {
        {true, 90, true, 45, false, 90},   {true, 45, true, 90, false, 90},   {true, 45, true, 45, false, 45},
        {true, 90, true, 180, false, 180}, {true, 45, true, 180, false, 180}, {true, 180, true, 45, false, 180},
        {true, 30, true, 30, false, 0},    {false, 90, true, 90, false, 0},   {true, 90, false, 90, false, 0},
        {true, 90, true, 90, true, 0},
    };
    for (Row const& row : rows) {
        // All five inputs are written again for each row, since settings, piece and fabric live
        // through the whole loop.
        settings().setGLMKRotationOn(row.globalOn);
        settings().setGLMKRotationDegre(row.global);
        piece->Set_KIV_Piece_Rotation_On(row.pieceOn);
        piece->Set_KIV_Rotation_Degre(row.own);
        fabric()->Sens_Unique = row.oneWay;
        EXPECT_EQ(piece->Valeur_Rotation_Permise(fabric()), row.expected)
            << row.globalOn << ' ' << row.global << ' ' << row.pieceOn << ' ' << row.own << ' ' << row.oneWay;
    }
    // These three queries must have a fabric to read its direction from; a null one raises an
    // assertion instead of counting as a two-way fabric.
    expectThrow<AssertionError>([&] { piece->Valeur_Rotation_Permise(nullptr); }, kInvalid);
    expectThrow<AssertionError>([&] { piece->Symetrie_X_Permise(nullptr); }, kInvalid);
    expectThrow<AssertionError>([&] { piece->Symetrie_Y_Permise(nullptr); }, kInvalid);
}

TEST_F(PiecePermissions, FlipsNeedBothSwitchesOnATwoWayFabricAndFineRotationIgnoresTheFabric)
{
    struct Row
    {
        bool globalOn;
        bool pieceOn;
        bool oneWay;
        bool expected;
    };
    // Only the first row meets all three conditions. Each of the others breaks exactly one, so
    // every condition is shown to be enough to refuse the flip.
    Row const rows[] = {
        {true, true, false, true}, {false, true, false, false}, {true, false, false, false}, {true, true, true, false}};
    for (Row const& row : rows) {
        fabric()->Sens_Unique = row.oneWay;
        // Each axis alone, the other one set the opposite way, so that a swapped axis shows.
        settings().setSymOnX(row.globalOn);
        settings().setSymOnY(!row.globalOn);
        piece->Set_KIV_Piece_Sym_X_On(row.pieceOn);
        piece->Set_KIV_Piece_Sym_Y_On(!row.pieceOn);
        EXPECT_EQ(piece->Symetrie_X_Permise(fabric()), row.expected);
        // Y holds the opposite of both X switches, so it would be allowed only where globalOn and
        // pieceOn are both false. No row has that pair; adding one on a two-way fabric would need
        // its own expected value here.
        EXPECT_FALSE(piece->Symetrie_Y_Permise(fabric()));
        // Y now takes the row's own switches and must give the answer X gave.
        settings().setSymOnY(row.globalOn);
        piece->Set_KIV_Piece_Sym_Y_On(row.pieceOn);
        EXPECT_EQ(piece->Symetrie_Y_Permise(fabric()), row.expected);
    }

    struct Fine
    {
        bool globalOn;
        bool pieceOn;
        double maximum;
        double step;
        double expected;
    };
    // The result is the maximum, not the step: 10.0 with a step of 0.5 gives 10.0. A zero maximum
    // or a zero step gives 0, as does either switch being off.
    Fine const fines[] = {{true, true, 10.0, 0.5, 10.0},
                          {true, true, 10.0, 0.0, 0.0},
                          {true, true, 0.0, 0.5, 0.0},
                          {false, true, 10.0, 0.5, 0.0},
                          {true, false, 10.0, 0.5, 0.0}};
    // The fabric is one-way for every fine row, yet the first still gets its 10 degrees; the query
    // takes no fabric.
    fabric()->Sens_Unique = true;
    for (Fine const& row : fines) {
        settings().setRotFineOn(row.globalOn);
        settings().setRotFineMax(row.maximum);
        settings().setRotFinePas(row.step);
        piece->Set_KIV_Piece_Rot_Fine_On(row.pieceOn);
        EXPECT_EQ(piece->Valeur_Rotation_Fine_Permise(), row.expected);
    }
}

TEST_F(PiecePermissions, LayingAngleFollowsTheGarmentOnAOneWayFabricAndTheDoubleOtherwise)
{
    for (bool upright : {false, true}) {
        for (bool doubleX : {false, true}) {
            piece->Set_KIV_Double_Sym_X_On(doubleX);
            // The condition groups as (upright || doubleX), so 180 is expected only when both are
            // false.
            EXPECT_EQ(piece->Get_Rotation_Selon_Sens(fabric(), 1, upright, 1, 65), upright || doubleX ? 0.0 : 180.0);
            EXPECT_EQ(Le_Cote_Gauche_Symetrie_X(piece), doubleX);
        }
    }

    fabric()->Sens_Unique = true;
    fabric()->Sens_Styles = CDbSensStylesDuTissuObject::CreateSensTissuWithVersion(
        f.layerCount(), f.drawing().Get_Styles(), 1, fabric(), e_Version_Courante);
    // Only entry 1 is changed. With it at 0, code 66 lays the copy at 180 while code 65 still gets
    // 0.
    fabric()->Sens_Styles->Styles[0]->Grandeurs[0]->Layers[0]->Valeurs[1] = 0;
    // Whatever the piece's own flags say.
    piece->Set_KIV_Double_Sym_X_On(false);
    // Upright is true here, which gave 0 in the loop above; on the one-way fabric it no longer
    // decides the angle.
    EXPECT_EQ(piece->Get_Rotation_Selon_Sens(fabric(), 1, true, 1, 66), 180.0);
    piece->Set_KIV_Double_Sym_X_On(true);
    EXPECT_EQ(piece->Get_Rotation_Selon_Sens(fabric(), 1, false, 1, 65), 0.0);
    // A lookup that answers 2 without error lays the copy as digitised.
    EXPECT_EQ(piece->Get_Rotation_Selon_Sens(fabric(), 1, false, 1, 0), 0.0);
    fabric()->Sens_Styles->Styles[0]->Actif = 2;
    // Code 66 gave 180 a moment ago with the same entry, so the 0 comes from the style's Actif
    // value alone.
    EXPECT_EQ(piece->Get_Rotation_Selon_Sens(fabric(), 1, false, 1, 66), 0.0);
    // Only an error reported by the lookup is a failure.
    fabric()->Sens_Styles->Styles[0]->Actif = 1;
    Detruire_Sens_Vetement_Hdl(&fabric()->Sens_Styles->Styles[0]->Grandeurs[0]->Layers[0]);
    expectThrow<FatalError>([&] { piece->Get_Rotation_Selon_Sens(fabric(), 1, false, 1, 65); },
                            "Unexpected error:no sense piece.");
}

// The three codes behave as two bits: 2 when the move may be tried, 1 when it would change the
// outline. So 3 is allowed and visible, 2 allowed but without effect on a symmetric piece, 1
// refused but visible, 0 neither. The quarter turn is a plain yes or no.
TEST_F(PiecePermissions, AutomaticCodesSayWhatMayBeTriedAndWhatChangesTheOutline)
{
    struct Row
    {
        char const* what;
        bool rotationOn, flipXOn, flipYOn;
        short step;
        bool symX, symY, follows, oneWay;
        double gapY;
        bool rot90;
        short rot180, autoX, autoY;
    };
    // In "switches off" the piece is symmetric about y only: the half turn and the x flip keep
    // their outline bit and give 1, while the y flip has neither bit and gives 0. The last two
    // rows lose the quarter turn alone, through the job's step or the gap, and their codes stay at
    // 3.
    Row const rows[] = {
        {"all allowed, no symmetry", true, true, true, 90, false, false, false, false, 0.0, true, 3, 3, 3},
        {"symmetric both ways", true, true, true, 90, true, true, false, false, 0.0, true, 2, 2, 2},
        {"symmetric about x only", true, true, true, 90, true, false, false, false, 0.0, true, 3, 2, 3},
        {"switches off", false, false, false, 90, false, true, false, false, 0.0, false, 1, 1, 0},
        {"follows its double", true, true, true, 90, false, true, true, false, 0.0, false, 1, 1, 0},
        {"one-way fabric", true, true, true, 90, true, true, false, true, 0.0, false, 0, 0, 0},
        {"job step 45", true, true, true, 45, false, false, false, false, 0.0, false, 3, 3, 3},
        {"gaps differ", true, true, true, 90, false, false, false, false, 0.5, false, 3, 3, 3},
    };
    // The marker's rotation switch stays off throughout, yet the first row gets its quarter turn:
    // here the job's switches are the ones passed to Info_Piece_Auto.
    settings().setGLMKRotationOn(false);
    for (Row const& row : rows) {
        piece->Set_KIV_Piece_Rotation_On(true);
        // A piece step of 45 still lets a job step of 90 make quarter turns, so the refusal in
        // "job step 45" comes from the job.
        piece->Set_KIV_Rotation_Degre(45);
        piece->Set_KIV_Piece_Sym_X_On(true);
        piece->Set_KIV_Piece_Sym_Y_On(true);
        piece->Set_KIV_Suivi_Du_Double_On(row.follows);
        piece->Set_Est_Symetrique_X(row.symX);
        piece->Set_Est_Symetrique_Y(row.symY);
        fabric()->Sens_Unique = row.oneWay;
        fabric()->Gap_Y = row.gapY;
        // This has to run after the piece and fabric are set up, because the getters below receive
        // neither the fabric nor the job's switches.
        fabric()->Info_Piece_Auto(row.rotationOn, row.flipXOn, row.flipYOn, row.step);
        EXPECT_EQ(piece->Get_Auto_Piece_Rot_90(), row.rot90) << row.what;
        EXPECT_EQ(piece->Get_Auto_Piece_Rot_180(), row.rot180) << row.what;
        EXPECT_EQ(piece->Get_Auto_Piece_Sym_X(), row.autoX) << row.what;
        EXPECT_EQ(piece->Get_Auto_Piece_Sym_Y(), row.autoY) << row.what;
    }

    // The piece's own flags: a step of 180, or no rotation, no quarter turn; a flip the
    // piece refuses is only described.
    fabric()->Sens_Unique = false;
    // The last row left a gap of 0.5, which refuses the quarter turn by itself and would hide the
    // effect of the piece's own flags.
    fabric()->Gap_Y = 0.0;
    piece->Set_KIV_Suivi_Du_Double_On(false);
    piece->Set_Est_Symetrique_X(false);
    piece->Set_Est_Symetrique_Y(false);
    piece->Set_KIV_Rotation_Degre(180);
    piece->Set_KIV_Piece_Sym_X_On(false);
    fabric()->Info_Piece_Auto(true, true, true, 90);
    EXPECT_FALSE(piece->Get_Auto_Piece_Rot_90());
    EXPECT_EQ(piece->Get_Auto_Piece_Rot_180(), 3);
    EXPECT_EQ(piece->Get_Auto_Piece_Sym_X(), 1);
    // The step goes back to 90 so that the refusal below can come only from the rotation switch.
    piece->Set_KIV_Rotation_Degre(90);
    piece->Set_KIV_Piece_Rotation_On(false);
    fabric()->Info_Piece_Auto(true, true, true, 90);
    EXPECT_FALSE(piece->Get_Auto_Piece_Rot_90());
    // The half turn loses its "may be tried" bit and keeps the outline bit, so 3 becomes 1.
    EXPECT_EQ(piece->Get_Auto_Piece_Rot_180(), 1);
}

} // namespace
