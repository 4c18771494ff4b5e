// The texts of several pieces of a fabric merged into one piece, and the cut-down
// sizes of the polygons placed from a fabric's pieces.

#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/pieces/PieceGrandeurObject.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

#include <memory>

using namespace KivSystem;

namespace {

// A fabric whose chain holds one piece per name, in order.
std::unique_ptr<CDbTissusObject> fabricOfNames(std::initializer_list<char const*> names)
{
    short error = 0;
    std::unique_ptr<CDbTissusObject> fabric(Nouveau_Tissus(1, false, &error));
    CDbPieceObject* last = nullptr;
    for (char const* name : names) {
        auto* piece = new CDbPieceObject(false);
        piece->Set_KIV_Piece_String(CDbPieceInfo::e_Info_Libre_3, QString::fromUtf8(name));
        // The first piece hangs on the fabric itself and each later one on the piece before it, so
        // a piece's position in the list of names, counted from 1, is the index the tests use for
        // it.
        if (last == nullptr)
            fabric->Premiere_Piece = piece;
        else
            last->Set_Piece_Suivante(piece);
        last = piece;
    }
    return fabric;
}

} // namespace

TEST(PieceTexts, EachTextNotYetContainedIsAppended)
{
    auto fabric = fabricOfNames({"A", "AB", "A", "", "b"});
    struct Row
    {
        QVector<short> indexes;
        char const* expected;
    };
    // Containment is case-sensitive; an empty text is always contained.
    for (Row const& row : {Row{{1, 2, 3}, "AAB"}, Row{{2, 1}, "AB"}, Row{{4, 5, 2}, "bAB"}, Row{{}, ""}}) {
        // A fresh target for each row starts with "old", so the row without indexes, which expects
        // an empty text, proves that the merge replaces the target's text instead of adding to it.
        CDbPieceObject target(false);
        target.Set_KIV_Piece_String(CDbPieceInfo::e_Info_Libre_3, QStringLiteral("old"));
        // For {1, 2, 3}, "A" comes first, "AB" is not contained in "A" and gives "AAB", and the
        // second "A" is already there. In {2, 1} the order matters: "AB" already contains "A".
        Met_Info_Dans_String(&target, fabric.get(), row.indexes, CDbPieceInfo::e_Info_Libre_3);
        EXPECT_EQ(target.Get_KIV_Piece_String(CDbPieceInfo::e_Info_Libre_3), QString::fromUtf8(row.expected));
    }
}

TEST(PieceTexts, AFailedSearchLeavesTheTargetsText)
{
    auto fabric = fabricOfNames({"A", "B"});
    CDbPieceObject target(false);
    target.Set_KIV_Piece_String(CDbPieceInfo::e_Info_Libre_3, QStringLiteral("old"));
    // With two pieces, 3 is just past the end of the chain and 0 just before its start.
    for (short index : {short(3), short(0)}) {
        KivTest::expectThrow<FatalError>(
            [&] {
                // Index 1 is valid and comes first, so the search fails when one text has already
                // been found; the target must not have received it.
                Met_Info_Dans_String(&target, fabric.get(), {1, index}, CDbPieceInfo::e_Info_Libre_3);
            },
            "Unexpected error:invalid index according to the search.");
    }
    EXPECT_EQ(target.Get_KIV_Piece_String(CDbPieceInfo::e_Info_Libre_3), QStringLiteral("old"));
    KivTest::expectThrow<AssertionError>(
        [&] { Met_Info_Dans_String(nullptr, fabric.get(), {1}, CDbPieceInfo::e_Info_Libre_3); }, "Invalid Operation");
    KivTest::expectThrow<AssertionError>(
        [&] { Met_Info_Dans_String(&target, nullptr, {1}, CDbPieceInfo::e_Info_Libre_3); }, "Invalid Operation");
}

TEST(PieceTexts, APolygonBeyondThePiecesAuthenticSizesIsOfACutDownSize)
{
    auto fabric = fabricOfNames({"A"});
    CDbPieceGrandeurObjectsTable& sizes = fabric->Premiere_Piece->Get_Liste_De_Grandeurs_Piece();
    for (int i = 0; i < 3; ++i)
        sizes << Nouveau_Piece_Grandeur(1);
    // Appended after the three plain sizes, the cut-down ones take size indexes 4 and 5, which are
    // slots 3 and 4 of the list.
    sizes << Nouveau_Piece_Grandeur_CD(1) << Nouveau_Piece_Grandeur_CD(1);
    sizes[3]->Valeur_CD = 40;
    sizes[4]->Valeur_CD = 38;
    CDbPolygone polygon;
    polygon.Index_Piece = 1;
    for (short index = 1; index <= 5; ++index) {
        polygon.Index_Grandeur = index;
        // Starting from -1 shows that the call itself sets the error to 0, for plain and cut-down
        // sizes alike.
        short error = -1;
        EXPECT_EQ(fabric->Poly_De_Grandeur_CutDown(&polygon, &error), index > 3) << index;
        EXPECT_EQ(error, 0);
    }
}
