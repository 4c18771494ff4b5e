// Cut-down pieces and sizes on the piece side: which sizes are cut-down sizes and
// their removal, the check before two chart pieces are joined, joined texts, whether a
// piece went through a cut and the mirrored contour of a pair's second side.

#include "KivCore/app/ModalHook.h"
#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/contours/ContourObject.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/links/LienObject.h"
#include "Laybook/marker/pieces/CutDownObject.h"
#include "Laybook/marker/pieces/PieceGrandeurObject.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/pieces/Pieces_Cut_Down.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "tests/Laybook/ModalNotes.h"
#include "tests/Laybook/marker/objects/PolygoneFixture.h"
#include "tests/support/Throws.h"

#include <QMessageBox>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

using namespace KivSystem;
using KivTest::expectThrow;

namespace {

// A piece read from nothing: sizes numbered 1 up, the given ones made cut-down sizes
// joining their number with the next one.
std::unique_ptr<CDbPieceObject> piece(short authentic, short cutDown = 0)
{
    // Starts at -1 so that the check for 0 proves the call wrote the code itself; the tests below
    // reset err for the same reason.
    short err = -1;
    std::unique_ptr<CDbPieceObject> p(
        Nouvelle_Piece_Pour_Lecture(2, static_cast<short>(authentic + cutDown), true, &err));
    EXPECT_EQ(err, 0);
    // Record positions run on, but the numbers restart at the cut-down sizes: piece(5, 2) has
    // seven records, and records 6 and 7 are numbered 1 and 2.
    for (short i = 1; i <= p->Get_Nombre_De_Grandeurs_Piece(); ++i)
        p->Get_Piece_Grandeur(i)->No_Grandeur = i <= authentic ? i : static_cast<short>(i - authentic);
    for (short i = 1; i <= cutDown; ++i) {
        CDbPieceGrandeurObject* record = p->Get_Piece_Grandeur(static_cast<short>(authentic + i));
        // The second size of the join: with piece(5, 2), record 6 joins sizes 1 and 2, and record
        // 7 joins sizes 2 and 3.
        record->Valeur_CD = static_cast<short>(i + 1);
        record->Pos_Cut_Down = new CDbCutDownObject();
    }
    return p;
}

// Catches the message boxes the checks raise, so a test runs without a user and can compare the
// texts afterwards.
class CutDownPieces : public PolygoneTest::Fixture
{
protected:
    void SetUp() override
    {
        setModalHook(LaybookTest::noteAndAnswerOk(&warnings));
    }
    // The hook was given the address of warnings, so it is replaced by an empty one before the
    // fixture and its list go away.
    void TearDown() override { setModalHook(ModalHook()); }

    QStringList warnings;
};

} // namespace

TEST_F(CutDownPieces, CutDownSizesFollowTheAuthenticOnesAndAreRemovedFromTheEnd)
{
    auto p = piece(5, 2);
    short err = -1;
    EXPECT_TRUE(p->CutDown_Grandeurs_Existe_Dans_Piece(&err));
    EXPECT_EQ(err, 0);
    // Sizes 5 and 6 are the two sides of the border: the last authentic one and the first cut-down
    // one.
    EXPECT_FALSE(p->Piece_Grandeur_En_Cut_Down(5));
    EXPECT_TRUE(p->Piece_Grandeur_En_Cut_Down(6));
    // Positions are 1-based and the piece holds seven records, so 8 is one past the end and 0 one
    // before the start.
    expectThrow<FatalError>([&] { p->Piece_Grandeur_En_Cut_Down(8); }, "Unexpected error.");
    expectThrow<FatalError>([&] { p->Piece_Grandeur_En_Cut_Down(0); }, "Unexpected error.");

    err = -1;
    Retirer_Les_Grandeurs_CD_Piece(p.get(), &err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(p->Get_Nombre_De_Grandeurs_Piece(), 5);
    EXPECT_FALSE(p->CutDown_Grandeurs_Existe_Dans_Piece(&err));
    // A second removal finds no cut-down size left and must leave the five authentic ones alone.
    Retirer_Les_Grandeurs_CD_Piece(p.get(), &err);
    EXPECT_EQ(p->Get_Nombre_De_Grandeurs_Piece(), 5);

    // A piece without any size simply has no cut-down sizes; that is an answer, not an error.
    std::unique_ptr<CDbPieceObject> empty(new CDbPieceObject(false));
    err = -1;
    EXPECT_FALSE(empty->CutDown_Grandeurs_Existe_Dans_Piece(&err));
    EXPECT_EQ(err, 0);
    // With a null entry, position 1 is within range but has no record, which raises an
    // AssertionError instead of the FatalError of a bad position.
    empty->Get_Liste_De_Grandeurs_Piece().append(nullptr);
    expectThrow<AssertionError>([&] { empty->Piece_Grandeur_En_Cut_Down(1); }, "Invalid Operation");
    expectThrow<AssertionError>([&] { Retirer_Les_Grandeurs_CD_Piece(nullptr, &err); }, "Invalid Operation");
}

TEST_F(CutDownPieces, JoiningNeedsTheSameQuantitySingleFlagAndStyle)
{
    struct Row
    {
        char const* name;
        short quantity;
        bool single;
        short style;
        bool valid;
        // Null when the pieces may be joined and no message is expected.
        char const* warning;
    };
    // Each row differs from the first piece in the named property. The last row differs in two and
    // expects only the style message, so style takes precedence over quantity. A different single
    // flag shares the quantity message.
    Row const rows[] = {
        {"alike", 2, true, 1, true, nullptr},
        {"other quantity", 3, true, 1, false, "Cannot cut down pieces with different quantities."},
        // One single and one paired piece of one style and quantity.
        {"other single flag", 2, false, 1, false, "Cannot cut down pieces with different quantities."},
        {"other style", 2, true, 2, false, "Cannot cut down pieces with different styles."},
        {"other style and quantity", 3, true, 2, false, "Cannot cut down pieces with different styles."},
    };
    auto first = piece(1);
    first->Set_KIV_Piece_Quantite(2);
    first->Set_No_Style_Piece(1);
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        // The hook adds to the list, so a message from the previous row would otherwise fail this
        // one.
        warnings.clear();
        auto other = piece(1);
        other->Set_KIV_Piece_Quantite(row.quantity);
        other->Set_KIV_Piece_Simple(row.single);
        other->Set_No_Style_Piece(row.style);
        short err = -1;
        EXPECT_EQ(first->Cut_Down_Valide_Pieces_Charte(other.get(), &err), row.valid);
        // A refusal is reported by the return value and the message; the error code stays 0 either
        // way.
        EXPECT_EQ(err, 0);
        EXPECT_EQ(warnings, row.warning ? QStringList{QString::fromLatin1(row.warning)} : QStringList());
    }
}

TEST_F(CutDownPieces, JoinedTextsFollowEachOtherWithoutSeparator)
{
    auto first = piece(1);
    auto second = piece(1);
    first->Set_KIV_Piece_String(CDbPieceInfo::e_Info_Nom, QStringLiteral("Front"));
    // The %1 must come through as plain text and not be taken for a placeholder when the texts are
    // joined.
    second->Set_KIV_Piece_String(CDbPieceInfo::e_Info_Nom, QStringLiteral("Yoke %1"));
    auto target = piece(1);
    Concatene_Infos(*first, *second, target.get(), CDbPieceInfo::e_Info_Nom);
    EXPECT_EQ(target->Get_KIV_Piece_String(CDbPieceInfo::e_Info_Nom), QStringLiteral("FrontYoke %1"));
    // The target may be the first piece itself.
    Concatene_Infos(*first, *second, first.get(), CDbPieceInfo::e_Info_Nom);
    // The first text has to be read before the target is written, or "Front" would be lost here.
    EXPECT_EQ(first->Get_KIV_Piece_String(CDbPieceInfo::e_Info_Nom), QStringLiteral("FrontYoke %1"));
    expectThrow<AssertionError>([&] { Concatene_Infos(*first, *second, nullptr, CDbPieceInfo::e_Info_Nom); },
                                "Invalid Operation");
}

// A piece went through a cut when one of its authentic sizes holds other counts of
// outline points, internal points, links or texts than its first size.
TEST_F(CutDownPieces, APieceWentThroughACutWhenItsSizesDiffer)
{
    struct Row
    {
        char const* name;
        short authentic;
        short cutDown;
        bool firstOutline;
        // Outline points of size 2 only; the other authentic sizes that get an outline have 5.
        short secondPoints;
        bool secondInternal;
        bool cut;
    };
    // A difference in size 2 is enough, even when size 3 matches size 1 again. A missing internal
    // list counts as different from one of two points, but without an outline in the first size
    // the answer is false, although size 2 has 6 points.
    Row const rows[] = {
        {"one size", 1, 0, true, 5, true, false},
        {"same counts", 3, 0, true, 5, true, false},
        {"other outline count", 3, 0, true, 6, true, true},
        {"internal list missing", 2, 0, true, 5, false, true},
        {"no outline in the first size", 2, 0, false, 6, true, false},
        // Cut-down sizes hold no list and are not compared.
        {"cut-down sizes after", 2, 1, true, 5, true, false},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        auto p = piece(row.authentic, row.cutDown);
        // Stops at the authentic sizes, so the cut-down record of the last row keeps no lists and
        // would differ if it were compared.
        for (short i = 1; i <= row.authentic; ++i) {
            CDbPieceGrandeurObject* record = p->Get_Piece_Grandeur(i);
            bool const second = i == 2;
            if (i > 1 || row.firstOutline)
                record->Contour = Nouvelle_Liste_De_N_Vecteurs(second ? row.secondPoints : 5);
            if (!second || row.secondInternal)
                record->Internes = Nouvelle_Liste_De_N_Vecteurs(2);
            // Every authentic size gets a new link list, so links never cause the difference in
            // these rows.
            record->Liens = Nouvelle_Liste_De_Liens();
        }
        EXPECT_EQ(Piece_Passee_Par_Decoupe(p.get()), row.cut);
    }
    expectThrow<AssertionError>([] { Piece_Passee_Par_Decoupe(nullptr); }, "Invalid Operation");
}

TEST_F(CutDownPieces, TheSecondSideIsMirroredAboutItsCentre)
{
    struct Row
    {
        char const* name;
        bool doubleSymX;
        std::vector<PolygoneTest::XY> points;
    };
    // With the centre at (5, 2), the horizontal line turns y into 4 - y and the vertical one x
    // into 10 - x. The points also come back in reverse order, which keeps the turning direction
    // that a mirror alone would flip: (0,0), (10,0), (0,4) becomes (0,4), (10,4), (0,0) and is
    // then read from the end.
    Row const rows[] = {
        {"across the horizontal line", true, {{0, 4}, {0, 0}, {10, 4}, {0, 4}}},
        {"across the vertical line", false, {{10, 0}, {10, 4}, {0, 0}, {10, 0}}},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        auto p = piece(1);
        p->Set_KIV_Double_Sym_X_On(row.doubleSymX);
        CDbContourObject contour;
        contour.Liste_Vect_Contour[0] = PolygoneTest::liste({{0, 0}, {10, 0}, {0, 4}, {0, 0}});
        // Sets the bounding rectangle, 10 by 4 for this triangle, before the mirroring that relies
        // on its centre.
        contour.Calc_Rect_Englobant_Selon_Premier_Contour(false);
        Faire_Symetrie_En_X_Ou_En_Y_Du_Contour_Gauche(p.get(), &contour);
        PolygoneTest::expectPoints(contour.Liste_Vect_Contour[0], row.points, 1e-9);
        // Mirroring about its own centre must leave the contour in the same place.
        EXPECT_NEAR(contour.Get_Centre().x, 5.0, 1e-9);
        EXPECT_NEAR(contour.Get_Centre().y, 2.0, 1e-9);
    }
    auto p = piece(1);
    CDbContourObject contour;
    expectThrow<AssertionError>([&] { Faire_Symetrie_En_X_Ou_En_Y_Du_Contour_Gauche(nullptr, &contour); },
                                "Invalid Operation");
    expectThrow<AssertionError>([&] { Faire_Symetrie_En_X_Ou_En_Y_Du_Contour_Gauche(p.get(), nullptr); },
                                "Invalid Operation");
}
