// The grain line belongs to pieces only: its centre is read from the piece
// information, and a plain group has none to give.

#include "Laybook/pattern/outlines/Droit_Fil.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/pattern/groups/Groupe_Objet.h"
#include "tests/Laybook/LaybookTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

using KivSystem::AssertionError;
using KivSystem::FatalError;
using LaybookTest::thrownText;

TEST(GrainLine, PiecesOnly)
{
    std::unique_ptr<Groupe_Objet> piece(Nouveau_Groupe(true));
    std::unique_ptr<Groupe_Objet> plain(Nouveau_Groupe(false));
    EXPECT_TRUE(G_Avec_Droit_Fil(piece.get()));
    EXPECT_FALSE(G_Avec_Droit_Fil(plain.get()));
    EXPECT_EQ(Get_Centre_Droit_Fil(piece.get()), piece->Piece_Info->Vecteur_Centre_Droit_Fil);
    EXPECT_NE(Get_Centre_Droit_Fil(piece.get()), nullptr);
    // A plain group holds piece information too, but no grain line to hand out.
    EXPECT_EQ(thrownText<FatalError>([&] { Get_Centre_Droit_Fil(plain.get()); }), "The group is not a piece.");

    std::string const invalid = KivSystem::invalidOperationText().toStdString();
    EXPECT_EQ(thrownText<AssertionError>([] { G_Avec_Droit_Fil(nullptr); }), invalid);
    EXPECT_EQ(thrownText<AssertionError>([] { Get_Centre_Droit_Fil(nullptr); }), invalid);
}
