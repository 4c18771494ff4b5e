// Taking a placed polygon off the waiting list of its piece size, the side choosing
// the list.

#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/objects/PolygoneTable.h"
#include "Laybook/marker/pieces/PieceGrandeurObject.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/Laybook/marker/objects/PolygoneFixture.h"

#include <gtest/gtest.h>

#include <memory>

using namespace KivSystem;
using namespace LaybookTest;

TEST(WaitingList, RemovalTakesTheListOfThePolygonsSide)
{
    MarkerFixture m;
    short const style
        = m.addStyle(QStringLiteral("S"), {{38, QStringLiteral("M"), {2}}, {40, QStringLiteral("L"), {1}}});
    CDbPieceObject* piece = m.addPiece(1, style, 10, 4, PieceOptions{false, 1, 1.0});
    CDbPieceGrandeurObject* taille = piece->Get_Piece_Grandeur(2);
    CDbPolygoneTable droite;
    CDbPolygoneTable gauche;
    taille->Polys_Droite = &droite;
    taille->Polys_Gauche = &gauche;

    std::unique_ptr<CDbPolygone> premier(PolygoneTest::polygone());
    std::unique_ptr<CDbPolygone> second(PolygoneTest::polygone());
    for (CDbPolygone* p : {premier.get(), second.get()}) {
        // The fabric's only piece.
        p->Index_Piece = 1;
        p->Index_Grandeur = 2;
    }
    // The right-hand polygon waits in the right-hand list, the other in the left-hand one.
    second->Cote = true;
    gauche.Ajouter_Polygone_Liste_Polygones(premier.get());
    gauche.Ajouter_Polygone_Liste_Polygones(second.get());
    droite.Ajouter_Polygone_Liste_Polygones(second.get());

    short err = -1;
    m.fabric(1)->Retirer_Poly_De_Liste_De_Polys_Piece_Grandeur(second.get(), &err);
    EXPECT_EQ(err, 0);
    EXPECT_TRUE(droite.isEmpty());
    EXPECT_EQ(gauche.size(), 2);

    m.fabric(1)->Retirer_Poly_De_Liste_De_Polys_Piece_Grandeur(premier.get(), &err);
    EXPECT_EQ(err, 0);
    ASSERT_EQ(gauche.size(), 1);
    EXPECT_EQ(gauche[0], second.get());

    // Already taken off: the list says so and stays as it is.
    m.fabric(1)->Retirer_Poly_De_Liste_De_Polys_Piece_Grandeur(premier.get(), &err);
    EXPECT_EQ(err, -3018);
    EXPECT_EQ(gauche.size(), 1);

    m.fabric(1)->Retirer_Poly_De_Liste_De_Polys_Piece_Grandeur(nullptr, &err);
    EXPECT_EQ(err, 3023);

    // Outside a placement pass the size has no waiting lists.
    taille->Polys_Droite = nullptr;
    m.fabric(1)->Retirer_Poly_De_Liste_De_Polys_Piece_Grandeur(second.get(), &err);
    EXPECT_EQ(err, 8006);

    premier->Index_Piece = 9;
    m.fabric(1)->Retirer_Poly_De_Liste_De_Polys_Piece_Grandeur(premier.get(), &err);
    EXPECT_EQ(err, 3007);

    premier->Index_Piece = second->Index_Piece;
    premier->Index_Grandeur = 7;
    EXPECT_THROW(m.fabric(1)->Retirer_Poly_De_Liste_De_Polys_Piece_Grandeur(premier.get(), &err), FatalError);
    // A size slot without its record is refused, not read.
    premier->Index_Grandeur = 2;
    piece->Grandeurs[1] = nullptr;
    EXPECT_THROW(m.fabric(1)->Retirer_Poly_De_Liste_De_Polys_Piece_Grandeur(premier.get(), &err), AssertionError);
    piece->Grandeurs[1] = taille;
    EXPECT_EQ(gauche.size(), 1);

    taille->Polys_Gauche = nullptr;
}
