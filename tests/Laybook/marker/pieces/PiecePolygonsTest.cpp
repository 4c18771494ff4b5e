// Polygons built from a piece size: the fill that reuses the polygon's lists, the
// identity, area, position, scale and left-hand mirror of a new polygon, and where the
// pattern's grain line and information text land on a placed polygon.

#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/pieces/PieceGrandeurObject.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/pieces/Polys_Piece_Grandeur.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "Laybook/pattern/groups/Groupe_Objet.h"
#include "Laybook/pattern/outlines/Droit_Fil.h"
#include "Laybook/pattern/text/Texte_KIV.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

#include <memory>

using namespace KivSystem;
using LaybookTest::MarkerFixture;

namespace {

// Copies the points out, so the result can be compared after the list itself has changed. A null
// list gives an empty vector, just like a list without points, so a test that cares about the
// difference must check the pointer itself.
std::vector<std::pair<double, double>> pointsOf(CDbVecteursObjectTable const* l)
{
    std::vector<std::pair<double, double>> out;
    for (short i = 0; l != nullptr && i < l->Get_Nb_Points(); ++i)
        out.emplace_back((*l)[i].x, (*l)[i].y);
    return out;
}

// The piece has three sizes, numbered 36, 38 and 40. The tests address them by index from 1, so
// size index 2 means number 38.
class PiecePolygons : public ::testing::Test
{
protected:
    PiecePolygons()
    {
        style = fixture.addStyle("S", {{36, "S", {1}}, {38, "M", {1}}, {40, "L", {1}}});
        piece = fixture.addPiece(1, style, 10.0, 4.0, {true, 1, 1.0});
    }

    MarkerFixture fixture;
    short style = 0;
    CDbPieceObject* piece = nullptr;
};

TEST_F(PiecePolygons, AFillKeepsListsOfTheRightSizeAndNeverFreesStoredOnes)
{
    CDbPieceGrandeurObject* record = piece->Get_Piece_Grandeur(2);
    CDbVecteursObjectTable* const stored = record->Contour;
    // Built with the point count of the stored outline, so that its first contour list already
    // fits and can be kept.
    std::unique_ptr<CDbPolygone> p(new CDbPolygone(record->Contour->Get_Nb_Points(), 0, 0, 0));
    CDbVecteursObjectTable* const level0 = p->Liste_Vect_Contour[0];
    CDbVecteursObjectTable* const internal = p->Liste_Vect_Internes;
    // Starting from -1 shows that the call itself writes 0 on success.
    short err = -1;
    Generer_Listes_Dans_Polys_De_Piece_Grandeur(&fixture.drawing(), piece, 2, p.get(), &err, nullptr);
    EXPECT_EQ(err, 0);
    // These compare addresses, not contents: the polygon must still hold the very lists it had
    // before the fill. The points are compared separately below.
    EXPECT_EQ(p->Liste_Vect_Contour[0], level0);
    EXPECT_EQ(p->Liste_Vect_Internes, internal);
    EXPECT_EQ(pointsOf(p->Liste_Vect_Contour[0]), pointsOf(stored));
    EXPECT_EQ(record->Contour, stored);

    // A size of another outline: the level is replaced; then computed lists, freed
    // after the fill (the leak checker sees them).
    MarkerFixture::emptySize(piece, 3);
    CDbPolygone* made = nullptr;
    // With no polygon to fill, the call makes one and hands it out through the last argument; the
    // caller then owns it.
    Generer_Listes_Dans_Polys_De_Piece_Grandeur(&fixture.drawing(), piece, 3, nullptr, &err, &made);
    std::unique_ptr<CDbPolygone> owned(made);
    EXPECT_EQ(err, 0);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(pointsOf(made->Liste_Vect_Contour[0]).size(), 5u);
    EXPECT_EQ(made->Liste_Vect_Contour[0]->Get_Nb_Points(), 5);
    // This fill may replace the first contour list, so level0 must not be used from here on.
    Generer_Listes_Dans_Polys_De_Piece_Grandeur(&fixture.drawing(), piece, 3, p.get(), &err, nullptr);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(pointsOf(p->Liste_Vect_Contour[0]), pointsOf(made->Liste_Vect_Contour[0]));
}

TEST_F(PiecePolygons, ASizeWithoutListsCannotFillAPolygon)
{
    // The record stores an outline only: nothing is handed out, the copy finds no list.
    CDbPieceGrandeurObject* record = piece->Get_Piece_Grandeur(1);
    // The pointer is cleared after the delete so that the record does not keep the address of a
    // freed list. The outline stays, which leaves the missing Liens as the only reason for the
    // failure.
    delete record->Liens;
    record->Liens = nullptr;
    CDbPolygone* made = nullptr;
    short err = 0;
    Construire_Le_Poly_De_Piece_Grandeur(&fixture.drawing(), false, 1, fixture.fabric(1), piece, 1, 1, 1, true, false,
                                         &err, &made);
    // The polygon handed out stays the caller's.
    std::unique_ptr<CDbPolygone> owned(made);
    // The code started at 0, so 3008 was written by the call.
    EXPECT_EQ(err, 3008);
    EXPECT_NE(made, nullptr);
}

TEST_F(PiecePolygons, BuildingSetsIdentityAreaPlaceScaleAndHand)
{
    struct Row
    {
        bool rightHand;
        bool paired;
        bool scaled;
    };
    CDbPieceGrandeurObject* record = piece->Get_Piece_Grandeur(2);
    // The first row is the plain case and each of the others changes one thing: a pair, the left
    // hand, a stretched fabric.
    for (Row const& row :
         {Row{true, false, false}, Row{true, true, false}, Row{false, false, false}, Row{true, false, true}}) {
        // A new scale on each pass puts the fabric back to its default before the row's stretch is
        // applied.
        CDbScaleObject fabricScale;
        if (row.scaled)
            fabricScale.Pourcentage_X = 102.0f;
        fixture.fabric(1)->Scale = fabricScale;
        CDbPolygone* made = nullptr;
        short err = -1;
        Construire_Le_Poly_De_Piece_Grandeur(&fixture.drawing(), true, 2, fixture.fabric(1), piece, 1, 2, 5,
                                             row.rightHand, row.paired, &err, &made);
        // Ownership is taken before the ASSERT, which returns from the test on failure and would
        // otherwise leak the polygon.
        std::unique_ptr<CDbPolygone> p(made);
        ASSERT_EQ(err, 0);
        EXPECT_EQ(p->Index_Piece, 1);
        EXPECT_EQ(p->Index_Grandeur, 2);
        // The display index is passed as 5, unlike the size index 2, so the two cannot be mixed up
        // unnoticed.
        EXPECT_EQ(p->Index_Grandeur_Display, 5);
        EXPECT_EQ(p->No_Grandeur, 38);
        EXPECT_EQ(p->Cote, row.rightHand);
        EXPECT_EQ(p->Paire, row.paired);
        EXPECT_EQ(p->No_Section, 2);
        EXPECT_TRUE(p->Scale == fabricScale);
        // Only x is stretched, so the area grows by 1.02 and not by its square: 40 would become
        // 40.8. A pair counts both hands, which would make it 80.
        double const area = row.scaled ? record->Aire * 1.02 : record->Aire * (row.paired ? 2.0 : 1.0);
        EXPECT_NEAR(p->Aire, area, 1e-4);
        // Stretched past the fabric's left edge, the scaled polygon is moved back onto it.
        double const middle = (record->Rect_Englobant.Gauche + record->Rect_Englobant.Droite) * 0.5;
        // At 102 percent a width of 10 becomes 10.2, 0.1 more on each side, and the centre moves
        // right by that 0.1. The further 0.00006 is larger than the tolerance of 1e-5, so it is
        // checked too.
        EXPECT_NEAR(p->Centre.x, row.scaled ? middle + 0.1 + 0.00006 : middle, 1e-5);
        // The left hand is the mirror of the right about the centre line.
        EXPECT_EQ(p->Sym_X || p->Sym_Y, !row.rightHand);
        EXPECT_TRUE(p->Cut_Info.Initialise_Fait);
    }
}

TEST_F(PiecePolygons, GrainLineAndInformationTextFollowThePolygon)
{
    CDbPieceGrandeurObject* record = piece->Get_Piece_Grandeur(2);
    // The centre of the size's rectangle, about which the polygon's mirror is taken.
    double const rx = (record->Rect_Englobant.Gauche + record->Rect_Englobant.Droite) * 0.5;
    double const ry = (record->Rect_Englobant.Bas + record->Rect_Englobant.Haut) * 0.5;
    CDbPolygone* p = fixture.place(1, 1, piece, 2, {20.0, 30.0})->Premier_Poly;
    // Sym_X keeps x and turns y into 2 * ry - y. The place (20, 30) appears in none of the
    // expected values, so the results are in the size's own coordinates.
    p->Sym_X = true;
    // Style numbers count from 1, while Avoir_Style takes an index from 0.
    t_Gradation const* nest = fixture.drawing().Avoir_Style(short(style - 1))->Get_Grading_Style();

    // Neither grain line nor text: the origin, and the origin carried by the mirror.
    piece->Est_Piece = false;
    CDbMarkPointObject out;
    // A value other than 0 shows that the call really writes the origin.
    out.x = 9.0;
    Get_Centre_Droit_Fil_Piece_Grandeur_Du_Gabarit(piece, nest, p, &out);
    EXPECT_EQ(out.x, 0.0);
    EXPECT_EQ(out.y, 0.0);
    // The texts are deleted before the list is cleared; clearing alone would only drop the
    // pointers.
    qDeleteAll(piece->Textes);
    piece->Textes.clear();
    Get_Deplacement_Centre_Texte_Info_Dans_Piece(piece, nest, p, &out);
    // The text result is an offset from the centre: the origin mirrors to (0, 2 * ry), and taking
    // away (rx, ry) leaves (-rx, ry).
    EXPECT_NEAR(out.x, -rx, 1e-9);
    EXPECT_NEAR(out.y, 2.0 * ry - ry, 1e-9);

    // Both, mirrored about the centre of the size's rectangle.
    piece->Est_Piece = true;
    *Get_Centre_Droit_Fil(piece) = t_Point2D(3.0, 1.0);
    auto* text = new t_Texte_KIV();
    *text->center() = t_Point2D(4.0, 1.0);
    piece->Textes.append(text);
    Get_Centre_Droit_Fil_Piece_Grandeur_Du_Gabarit(piece, nest, p, &out);
    // The grain line result is a position and not an offset, so the centre is not taken away: (3,
    // 1) becomes (3, 2 * ry - 1).
    EXPECT_NEAR(out.x, 3.0, 1e-9);
    EXPECT_NEAR(out.y, 2.0 * ry - 1.0, 1e-9);
    Get_Deplacement_Centre_Texte_Info_Dans_Piece(piece, nest, p, &out);
    // With a centre of (5, 2), the text at (4, 1) would mirror to (4, 3) and give the offset (-1,
    // 1).
    EXPECT_NEAR(out.x, 4.0 - rx, 1e-9);
    EXPECT_NEAR(out.y, ry - 1.0, 1e-9);

    KivTest::expectThrow<AssertionError>([&] { Get_Deplacement_Centre_Texte_Info_Dans_Piece(piece, nest, p, nullptr); },
                                         "Invalid Operation");
}

// The middle is size (n + 1) / 2 rounded down, so an even count takes the lower of its two middle
// sizes: four sizes give the second.
TEST(PieceMiddleSize, TheMiddleOfTheAuthenticSizes)
{
    for (short n = 1; n <= 6; ++n) {
        // A new drawing for each count, so that the piece has exactly n sizes.
        MarkerFixture fixture;
        std::vector<LaybookTest::SizeRow> sizes;
        for (short i = 0; i < n; ++i)
            sizes.push_back({short(30 + 2 * i), QString(), {1}});
        short const style = fixture.addStyle("S", sizes);
        CDbPieceObject* piece = fixture.addPiece(1, style, 10.0, 4.0, {true, 1, 1.0});
        // One entry for each count from 1 to 6; a longer loop needs a longer table.
        short const expected[] = {1, 1, 2, 2, 3, 3};
        CDbPieceGrandeurObject* middle = piece->Get_Piece_Grandeur(expected[n - 1]);
        CDbMarkPointObject centre;
        Get_Vecteur_Centre_Medium(piece, &centre);
        EXPECT_NEAR(centre.x, (middle->Rect_Englobant.Gauche + middle->Rect_Englobant.Droite) * 0.5, 1e-9) << n;
        // The call fills in the point's type fields as well as its coordinates.
        EXPECT_EQ(centre.Type_Vecteur, 1);
        EXPECT_EQ(centre.Caracteristique, 1);
    }
    KivTest::expectThrow<AssertionError>(
        [] {
            CDbMarkPointObject c;
            Get_Vecteur_Centre_Medium(nullptr, &c);
        },
        "Invalid Operation");
}

} // namespace
