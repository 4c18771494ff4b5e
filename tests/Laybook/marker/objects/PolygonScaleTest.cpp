// Scaling a placed polygon about its centre, taking the scale off again from its piece
// size, and the identification text built from its state and the display flags.

#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/pieces/PieceGrandeurObject.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "Laybook/marker/settings/PrefDisplayPrint.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/Laybook/marker/objects/PolygoneFixture.h"

#include <gtest/gtest.h>

#include <memory>

using namespace KivSystem;
using namespace PolygoneTest;
using LaybookTest::MarkerFixture;

namespace {

// Starts from a default scale, whose percentages are 100, and changes x alone. With 102.0f a
// polygon 10 wide becomes 10.2 wide and keeps its height of 4.
CDbScaleObject echelleX(float x)
{
    CDbScaleObject s;
    s.Pourcentage_X = x;
    return s;
}

CDbMarkPointObject point(double x, double y)
{
    CDbMarkPointObject p;
    p.x = x;
    p.y = y;
    return p;
}

// Its polygons come from polygone() and belong to no drawing or fabric, so Scale_Polygone gets
// null for both here.
class PolygonScale : public Fixture
{};

// Scaling x by 102 % about the centre adds 0.2 to a width of 10, shared between both sides: the
// outline from 10 to 20 becomes 9.9 to 20.1. The y values stay, as that percentage is still 100.
TEST_F(PolygonScale, StretchesAboutTheCentreAndKeepsTheMarkerOnItsOrigin)
{
    struct Row
    {
        double x, y;
        std::vector<XY> expected;
    };
    // Same value as kMarge in the fixture. The bounding rectangle reaches this far past the
    // outline, so an outline pushed back until its rectangle starts at 0 starts itself at 0.00006.
    double const m = 0.00006;
    // In the second row the left side would land on -0.1. The polygon is therefore shifted as a
    // whole by 0.1 + m in x and by m in y, which puts the right side at 10.1 + 0.1 + m = 10.2 + m.
    for (Row const& row : {Row{10.0, 10.0, {{9.9, 10.0}, {20.1, 10.0}, {20.1, 14.0}, {9.9, 14.0}, {9.9, 10.0}}},
                           // Stretched left of 0, then moved right and up onto the rectangle margin.
                           Row{0.0, 0.0, {{m, m}, {10.2 + m, m}, {10.2 + m, 4.0 + m}, {m, 4.0 + m}, {m, m}}}}) {
        std::unique_ptr<CDbPolygone> p(polygone(row.x, row.y, 10.0, 4.0));
        short err = -1;
        EXPECT_TRUE(p->Scale_Polygone(nullptr, nullptr, echelleX(102.0f), point(row.x + 5.0, row.y + 2.0), &err));
        EXPECT_EQ(err, 0);
        expectPoints(p->Liste_Vect_Contour[0], row.expected, 1e-5);
        EXPECT_FLOAT_EQ(p->Scale.Pourcentage_X, 102.0f);
        // The internal point follows the polygon.
        EXPECT_NEAR((*p->Liste_Vect_Internes)[0].x, row.expected[0].first + 5.1, 1e-5);
        // The centre stays at (15, 12) only where no shift back onto the marker was needed; in the
        // other row it moves with the outline.
        if (row.x == 10.0) {
            EXPECT_NEAR(p->Centre.x, 15.0, 1e-5);
            EXPECT_NEAR(p->Centre.y, 12.0, 1e-5);
        }
        EXPECT_NEAR(p->Aire, 10.2 * 4.0, 1e-4);
        // With neither drawing nor fabric at hand, the text comes out as the scale sign alone.
        EXPECT_EQ(p->ID_Txt, QStringLiteral("%"));
        EXPECT_TRUE(p->Poly_Est_En_Scale());
        EXPECT_TRUE(Poly_A_Meme_Scale(p.get(), echelleX(102.0f)));
        EXPECT_FALSE(Poly_A_Meme_Scale(p.get(), CDbScaleObject()));
    }
}

// A refusal is told by the returned false, while the code stays 0. A caller that looks at the code
// alone would take the polygon for scaled.
TEST_F(PolygonScale, RefusedScalesLeaveThePolygonAsItWas)
{
    struct Row
    {
        char const* name;
        CDbScaleObject old;
        CDbScaleObject asked;
        bool onePoint;
    };
    // A polygon already at 0 % cannot be brought to 102 % by any factor, so the current scale has
    // to be tested as well as the one asked for.
    CDbScaleObject zeroX = echelleX(0.0f);
    // Here the zero sits in Pourcentage, not in Pourcentage_X: a zero in either field is enough
    // for a refusal.
    CDbScaleObject zeroOverall;
    zeroOverall.Pourcentage = 0.0f;
    CDbScaleObject measured;
    measured.Mode = 3;
    measured.Mesure = 1.0f;
    for (Row const& row : {Row{"zero old percentage", zeroX, echelleX(102.0f), false},
                           Row{"zero new percentage", CDbScaleObject(), zeroOverall, false},
                           // A one-point outline has no edge to grow along.
                           Row{"failed measure", CDbScaleObject(), measured, true}}) {
        std::unique_ptr<CDbPolygone> p(polygone(10.0, 10.0, 10.0, 4.0));
        if (row.onePoint) {
            // The polygon owns its level through a plain pointer, so the old list is freed before
            // the slot gets the one-point list.
            Detruire_Liste_De_Vecteurs(&p->Liste_Vect_Contour[0]);
            p->Liste_Vect_Contour[0] = liste({{10, 10}});
        }
        // The scale is written straight into the field and leaves the outline alone, so the points
        // noted next are still those of the unscaled rectangle.
        p->Scale = row.old;
        std::vector<XY> const before = points(p->Liste_Vect_Contour[0]);
        double const internalX = (*p->Liste_Vect_Internes)[0].x;
        short err = -1;
        EXPECT_FALSE(p->Scale_Polygone(nullptr, nullptr, row.asked, point(0.0, 0.0), &err)) << row.name;
        EXPECT_EQ(err, 0) << row.name;
        // Compared without tolerance: a refusal must come before the first coordinate is written,
        // not be undone afterwards.
        EXPECT_EQ(points(p->Liste_Vect_Contour[0]), before) << row.name;
        EXPECT_EQ((*p->Liste_Vect_Internes)[0].x, internalX) << row.name;
        EXPECT_TRUE(p->Scale == row.old) << row.name;
    }
}

// A drawing with one piece of sizes 36, 38 ("M") and 40 on fabric 1.
class PolygonIdentity : public ::testing::Test
{
protected:
    // The order matters: the piece needs the style's number, and the placing needs the piece. The
    // 2 given to place() is the position in the style's size list counted from 1, so the polygon
    // is of size 38, "M".
    PolygonIdentity()
    {
        style = fixture.addStyle("S", {{36, "S", {1}}, {38, "M", {1}}, {40, "L", {1}}});
        piece = fixture.addPiece(1, style, 10.0, 4.0, {true, 1, 1.0});
        group = fixture.place(1, 1, piece, 2, {20.0, 30.0});
        polygon = group->Premier_Poly;
    }

    // The reference leads into the shared settings instance, so a flag set through it changes the
    // text of the next evaluate().
    CDbPrefDisplayPrint& flags() { return CDbMarkerShareGlobales::instance()->getDisplayPrint(); }

    // Without a code pointer the call must succeed and the check is made here; with one, the
    // caller receives the code and judges it. Starting err at -1 reveals a call that never writes
    // it.
    QString evaluate(bool star = false, short* code = nullptr)
    {
        short err = -1;
        polygon->Eval_ID_Poly(&fixture.drawing(), fixture.fabric(1), star, &err);
        if (code != nullptr)
            *code = err;
        else
            EXPECT_EQ(err, 0);
        return polygon->ID_Txt;
    }

    MarkerFixture fixture;
    short style = 0;
    CDbPieceObject* piece = nullptr;
    CDbGrPolysObject* group = nullptr;
    CDbPolygone* polygon = nullptr;
};

// The parts come in a fixed order: validity mark, "#" for blocking, "%" for scale, size number,
// bundle letter, size name, then "/" for a pair. Bundle 66 is the character code of "B", so a
// paired 38 with that bundle reads "38B/B". With the three flags off, a pair still shows its "/".
TEST_F(PolygonIdentity, TheIdTextTable)
{
    struct Row
    {
        char const* expected;
        bool number, letter, name;
        short size;
        short bundle;
        bool blocking, scaled, paired, star, invalid;
    };
    for (Row const& row : {
             // The scale sign stands right before the size number, so size 1 in the next row
             // yields "%1", the very mark that QString::arg() replaces. Building the text with
             // chained arg() calls would damage it.
             Row{"#%38B", true, true, false, 38, 66, true, true, false, false, false},
             // A size number that reads like a placeholder stays as it is.
             Row{"%1B", true, true, false, 1, 66, false, true, false, false, false},
             Row{"", false, false, false, 38, 66, false, false, false, false, false},
             Row{"/", false, false, false, 38, 66, false, false, true, false, false},
             Row{"*38", true, false, false, 38, 0, false, false, false, true, true},
             Row{"x38", true, false, false, 38, 0, false, false, false, false, true},
             Row{"38 M", true, false, true, 38, 0, false, false, false, false, false},
             Row{"38B/B", true, true, false, 38, 66, false, false, true, false, false},
         }) {
        // One polygon serves the whole table, so each row writes every flag and field, the
        // switched-off ones too; otherwise a mark would carry over into the next row.
        flags().Id_Numero = row.number;
        flags().Id_Lettre = row.letter;
        flags().Id_Nom_Taille = row.name;
        polygon->No_Grandeur = row.size;
        polygon->Bundle_Lettre = row.bundle;
        polygon->Blocking.Marge_1 = row.blocking ? 0.5 : 0.0;
        polygon->Scale = row.scaled ? echelleX(98.0f) : CDbScaleObject();
        polygon->Paire = row.paired;
        polygon->Marque_Invalide = row.invalid;
        EXPECT_EQ(evaluate(row.star), QString::fromLatin1(row.expected)) << row.expected;
    }
}

// The companion's own text is built in the same call and appended after a slash. It has neither
// letter, blocking nor scale, so "36" follows "#%38B" and gives "#%38B/36".
TEST_F(PolygonIdentity, TheCompanionIsNamedAfterThePolygon)
{
    flags().Id_Nom_Taille = false;
    polygon->Bundle_Lettre = 66;
    polygon->Blocking.Marge_1 = 0.5;
    polygon->Scale = echelleX(98.0f);
    auto* companion = new CDbPolygone();
    companion->Index_Piece = polygon->Index_Piece;
    companion->Index_Grandeur = 1;
    companion->No_Grandeur = 36;
    // The companion hangs on the polygon from here on and is freed with it.
    polygon->Poly_Cut_Down = companion;
    EXPECT_EQ(evaluate(), QStringLiteral("#%38B/36"));
    EXPECT_EQ(companion->ID_Txt, QStringLiteral("36"));
    EXPECT_TRUE(polygon->Poly_Est_En_Scale());
    // The scale now sits on the companion alone. The polygon still counts as scaled, and it no
    // longer matches the default scale although its own Scale equals it.
    polygon->Scale = CDbScaleObject();
    companion->Scale = echelleX(98.0f);
    EXPECT_TRUE(polygon->Poly_Est_En_Scale());
    EXPECT_FALSE(Poly_A_Meme_Scale(polygon, CDbScaleObject()));
}

// The text may be replaced only once the lookups have succeeded, so a failing call leaves the
// former text readable.
TEST_F(PolygonIdentity, ACodeKeepsTheTextItHad)
{
    polygon->ID_Txt = QStringLiteral("kept");
    short code = 0;
    // No piece at that place in the fabric's chain.
    polygon->Index_Piece = 9;
    evaluate(false, &code);
    EXPECT_NE(code, 0);
    EXPECT_EQ(polygon->ID_Txt, QStringLiteral("kept"));

    // The style has no size list for a second fabric.
    MarkerFixture two({true}, 2);
    short const s = two.addStyle("S", {{38, "M", {1}}});
    CDbPieceObject* other = two.addPiece(2, s, 10.0, 4.0);
    CDbPolygone* p = two.place(2, 1, other, 1)->Premier_Poly;
    p->ID_Txt = QStringLiteral("kept");
    // Reset so that the 3047 below can come from this call only.
    code = 0;
    p->Eval_ID_Poly(&two.drawing(), two.fabric(2), false, &code);
    EXPECT_EQ(code, 3047);
    EXPECT_EQ(p->ID_Txt, QStringLiteral("kept"));
}

// The unscaled outline is taken afresh from the piece's size record, then the polygon's mirror,
// eighth turns and centre are applied to it again. Dividing by the old percentage would not do
// that.
TEST_F(PolygonIdentity, TakingTheScaleOffRebuildsFromThePieceSize)
{
    flags().Id_Numero = false;
    flags().Id_Lettre = false;
    flags().Id_Nom_Taille = false;
    short err = -1;
    // Mirrored, then turned by 45 degrees.
    polygon->Sym_X_Poly(polygon->Centre.y);
    // Mirror and turn are both in play because their order matters: applying them the other way
    // round gives a different outline.
    polygon->Rot_Poly_45(true);
    std::vector<XY> const oriented = points(polygon->Liste_Vect_Contour[0]);
    double const cx = polygon->Centre.x;
    double const cy = polygon->Centre.y;
    ASSERT_TRUE(polygon->Scale_Polygone(&fixture.drawing(), fixture.fabric(1), echelleX(110.0f), point(cx, cy), &err));
    // Makes sure the scaling really changed the outline; otherwise the comparison after the
    // take-off would prove nothing.
    ASSERT_NE(points(polygon->Liste_Vect_Contour[0]), oriented);

    polygon->Remettre_Scale_Poly_A_Valeur_Originale(&fixture.drawing(), fixture.fabric(1), &err);
    EXPECT_EQ(err, 0);
    std::vector<XY> expected = oriented;
    expectPoints(polygon->Liste_Vect_Contour[0], expected, 1e-6);
    EXPECT_NEAR(polygon->Centre.x, cx, 1e-6);
    EXPECT_NEAR(polygon->Centre.y, cy, 1e-6);
    EXPECT_TRUE(polygon->Sym_X);
    EXPECT_EQ(polygon->Nb_Rotations_45, 1);
    EXPECT_TRUE(polygon->Scale == CDbScaleObject());
    EXPECT_EQ(polygon->Scale.Mode, 1);
    EXPECT_DOUBLE_EQ(polygon->Aire, piece->Get_Piece_Grandeur(2)->Aire);
    // The three flags are off, so the "%" was the whole text while scaled, and nothing is left
    // once the scale is gone.
    EXPECT_EQ(polygon->ID_Txt, QString());
}

// When the size record cannot hand out its lists, the polygon must stay wholly scaled: outline,
// internal points and percentage still belong together.
TEST_F(PolygonIdentity, ATakeOffWithoutCopiesKeepsThePolygon)
{
    short err = -1;
    ASSERT_TRUE(polygon->Scale_Polygone(&fixture.drawing(), fixture.fabric(1), echelleX(110.0f),
                                        point(polygon->Centre.x, polygon->Centre.y), &err));
    std::vector<XY> const scaled = points(polygon->Liste_Vect_Contour[0]);
    CDbVecteursObjectTable* const internal = polygon->Liste_Vect_Internes;
    // The size record stores its outline but no links: nothing is handed out.
    CDbPieceGrandeurObject* record = piece->Get_Piece_Grandeur(2);
    delete record->Liens;
    // Set to null after the delete, so that the record does not point at freed memory.
    record->Liens = nullptr;

    polygon->Remettre_Scale_Poly_A_Valeur_Originale(&fixture.drawing(), fixture.fabric(1), &err);
    EXPECT_EQ(err, 3023);
    EXPECT_EQ(points(polygon->Liste_Vect_Contour[0]), scaled);
    // The same pointer, not just equal points: the old list must not be freed before its
    // replacement exists.
    EXPECT_EQ(polygon->Liste_Vect_Internes, internal);
    EXPECT_FLOAT_EQ(polygon->Scale.Pourcentage_X, 110.0f);
}

} // namespace
