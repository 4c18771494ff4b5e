// Polygons built from the piece chart with their transformations, the chart's
// transformations of a group about to be dropped, and the small operations of the
// cut-down simulation.

#include "Laybook/placement/PolyCharte.h"

#include "KivCore/app/Beep.h"
#include "KivCore/core/Exceptions.h"
#include "Laybook/base/MarkerErrorCodes.h"
#include "Laybook/commands/NotchConvertCommand_p.h"
#include "Laybook/cutting/VueCoupeActive.h"
#include "Laybook/marker/contours/Geometrie_Liste_Vect.h"
#include "Laybook/marker/pieces/CutDownObject.h"
#include "Laybook/marker/styles/BundUtil.h"
#include "Laybook/placement/SimulationCutDown_p.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/Laybook/NotchTables.h"
#include "tests/Laybook/cutting/VueCoupeActiveGuard.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

using namespace KivSystem;
using LaybookTest::MarkerFixture;
using LaybookTest::Placement;

namespace chartTest {

using LaybookTest::Extent;
using LaybookTest::extentOf;

// One 10 x 5 rectangle piece of a one-size style, placed from a layer 3 cm long.
class ChartPolygon : public ::testing::Test
{
protected:
    ChartPolygon()
    {
        style = m.addStyle(QStringLiteral("S"), {{38, QStringLiteral("M"), {1}}});
        piece = m.addPiece(1, style, 10, 5);
        m.layer(1, 1)->Longueur_Occupee = 3.0;
    }

    std::unique_ptr<CDbPolygone> build(double spacing, double step, short* err)
    {
        CDbPolygone* out = nullptr;
        SemiAutomatic::Retourner_Un_Poly_Avec_Toutes_Transformations_Charte(&m.drawing(), 1, m.fabric(1), 1, piece, 1,
                                                                            1, true, spacing, step, err, &out);
        return std::unique_ptr<CDbPolygone>(out);
    }

    void setBlocking(short kind, bool uniform, double m1, double m2, double m3, double m4)
    {
        CDbBlockingObject* b = piece->Get_Valeur_Blocking_Piece();
        b->Sorte = kind;
        b->Uniforme = uniform;
        b->Marge_1 = m1;
        b->Marge_2 = m2;
        b->Marge_3 = m3;
        b->Marge_4 = m4;
    }

    CuttingTest::VueActive vue{e_Aucun_Document_Actif};
    MarkerFixture m;
    short style = 0;
    CDbPieceObject* piece = nullptr;
};

struct SpacingCase
{
    char const* name;
    double gapX;
    double gapY;
    double spacing;
    // The top level: -1 when nothing is pushed.
    int kind;
    double width;
    double height;
};

TEST_F(ChartPolygon, SpacingGrowsTheOutlineByHalfTheGaps)
{
    for (SpacingCase const& row : std::vector<SpacingCase>{
             {"Nothing", 0.0, 0.0, 0.0, -1, 10.0, 5.0},
             // One offset of spacing + half gap, passed as a float.
             {"EqualGaps", 0.4, 0.4, 0.1, 0, 10.600000023841858, 5.600000023841858},
             {"UnequalGapsMargins", 0.4, 0.2, 0.0, 0, 10.4, 5.2},
             // Halved, the gap counts as zero.
             {"TinyGap", 0.0001, 0.0, 0.0, -1, 10.0, 5.0},
         }) {
        SCOPED_TRACE(row.name);
        m.fabric(1)->Gap_X = row.gapX;
        m.fabric(1)->Gap_Y = row.gapY;
        short err = -1;
        std::unique_ptr<CDbPolygone> p = build(row.spacing, 0.0, &err);
        ASSERT_EQ(err, 0);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->Index_Transfo, row.kind < 0 ? 0 : 1);
        if (row.kind >= 0) {
            EXPECT_EQ(p->Sorte_liste_vect_poly[1], row.kind);
        }
        Extent const e = extentOf(p->Get_Liste_Dernier_Contour());
        EXPECT_NEAR(e.width(), row.width, 1e-9);
        EXPECT_NEAR(e.height(), row.height, 1e-9);
        // Laid on the layer's occupied length and on Y = 0.
        EXPECT_NEAR(p->Rect_Englobant.Gauche, 3.0, 1e-9);
        EXPECT_NEAR(p->Rect_Englobant.Bas, 0.0, 1e-9);
    }
}

TEST_F(ChartPolygon, BlockingIsALevelOfKindOne)
{
    setBlocking(1, true, 0.5, 0.0, 0.0, 0.0);
    short err = -1;
    std::unique_ptr<CDbPolygone> p = build(0.0, 0.0, &err);
    ASSERT_EQ(err, 0);
    ASSERT_EQ(p->Index_Transfo, 1);
    EXPECT_EQ(p->Sorte_liste_vect_poly[1], kSorteNiveauBlocking);
    Extent const e = extentOf(p->Get_Liste_Dernier_Contour());
    // The blocking builder keeps its own tolerance (0.00006) on each side.
    EXPECT_NEAR(e.width(), 11.0, 2e-4);
    EXPECT_NEAR(e.height(), 6.0, 2e-4);
    EXPECT_NEAR(p->Rect_Englobant.Gauche, 3.0, 1e-9);
    EXPECT_NEAR(p->Rect_Englobant.Bas, 0.0, 1e-9);
}

// The two parts of a cut-down stand where the whole piece stood, their union on top.
TEST_F(ChartPolygon, CutDownPartsReplaceTheWholePiece)
{
    m.cutDown(piece, 6, 5, 4, 5);
    CDbPolygone* made = nullptr;
    short err = -1;
    SemiAutomatic::Placer_Une_Piece(&m.drawing(), 1, 1, piece, 1, 1, true, false, nullptr, &made, &err);
    std::unique_ptr<CDbPolygone> whole(made);
    ASSERT_EQ(err, 0);
    CDbMarkPointObject const before = whole->Centre;
    Simuler_Un_CutDown_Polys_Pour_Piece_CutDown(&m.drawing(), m.fabric(1), 1, whole.get(), piece, &err);
    ASSERT_EQ(err, 0);
    ASSERT_NE(whole->Poly_Cut_Down, nullptr);
    ASSERT_NE(whole->Pos_Cut_Down, nullptr);
    EXPECT_EQ(whole->Index_Transfo, 1);
    EXPECT_EQ(whole->Sorte_liste_vect_poly[1], kSorteNiveauCutDown);
    EXPECT_NEAR(extentOf(whole->Liste_Vect_Contour[0]).width(), 6.0, 1e-9);
    EXPECT_NEAR(extentOf(whole->Poly_Cut_Down->Liste_Vect_Contour[0]).width(), 4.0, 1e-9);
    Rect_Reel both = whole->Rect_Englobant;
    both.Englobe(whole->Poly_Cut_Down->Rect_Englobant);
    EXPECT_NEAR(0.5 * (both.Gauche + both.Droite), before.x, 1e-9);
    EXPECT_NEAR(0.5 * (both.Haut + both.Bas), before.y, 1e-9);

    // Through the chart builder, the pair is laid on the occupied length.
    std::unique_ptr<CDbPolygone> built = build(0.0, 0.0, &err);
    ASSERT_EQ(err, 0);
    ASSERT_NE(built->Poly_Cut_Down, nullptr);
    EXPECT_EQ(built->Sorte_liste_vect_poly[built->Index_Transfo], kSorteNiveauCutDown);
    EXPECT_NEAR(built->Rect_Englobant.Gauche, 3.0, 1e-9);
    EXPECT_NEAR(built->Rect_Englobant.Bas, 0.0, 1e-9);
}

// A fabric without a conversion table leaves the piece's notch as it was drawn; with
// one, the notch takes its shape and the polygon counts as converted.
TEST_F(ChartPolygon, NotchesConvertOnlyByTheFabricsTable)
{
    CDbMarkPointObject notch;
    notch.x = 5;
    notch.y = 0;
    notch.Caracteristique = 2;
    notch.Direction_Notch_Y = 1.0f;
    ASSERT_TRUE(Inserer_Vecteur_Sur_Contour(piece->Get_Piece_Grandeur(1)->Contour, nullptr, notch, 0));
    auto const notchesOn = [](CDbPolygone const* p) {
        int n = 0;
        for (short i = 0; i < p->Liste_Vect_Contour[0]->Get_Nb_Points(); ++i)
            n += (*p->Liste_Vect_Contour[0])[i].Caracteristique == 2 ? 1 : 0;
        return n;
    };
    short err = -1;
    std::unique_ptr<CDbPolygone> plain = build(0.0, 0.0, &err);
    ASSERT_EQ(err, 0);
    EXPECT_EQ(notchesOn(plain.get()), 1);
    EXPECT_EQ(plain->Liste_Vect_Contour[0]->Get_Nb_Points(), 6);
    EXPECT_EQ(plain->Etat_Conversion_Notch, 0);

    m.fabric(1)->Set_Liste_Notches_Converties(LaybookTest::notchTableOf(LaybookTest::userNotch(1, 0.5f, 0.4f)));
    std::unique_ptr<CDbPolygone> shaped = build(0.0, 0.0, &err);
    ASSERT_EQ(err, 0);
    EXPECT_EQ(notchesOn(shaped.get()), 0);
    // The V's two opening points and its apex stand where the notch point stood.
    EXPECT_EQ(shaped->Liste_Vect_Contour[0]->Get_Nb_Points(), 8);
    EXPECT_EQ(shaped->Etat_Conversion_Notch, 2);
}

// Slits and T notches (characteristic 10) of a list; with convertedOnly, those converted.
int slitsOn(CDbVecteursObjectTable const* list, bool convertedOnly = false)
{
    int n = 0;
    for (short i = 0; list != nullptr && i < list->Get_Nb_Points(); ++i) {
        CDbMarkPointObject const& p = (*list)[i];
        n += p.Caracteristique == 10 && (!convertedOnly || p.Get_Conversion_Notch() == e_Conversion_Notch_Convertie)
            ? 1
            : 0;
    }
    return n;
}

struct SlitTableCase
{
    char const* name;
    t_Notch fourth;
    t_Notch fifth;
};

// The second part of a cut-down carries a slit, and the fabric's table turns a slit
// into a double slit. Whichever way the chart builds the pair, the second part is
// converted once: a second pass finds the two halves too close to convert and marks
// them not convertible, or, where the table converts the halves again (a double T
// notch whose halves a narrow double slit replaces), splits each of them.
TEST(ChartPiece, SecondPartOfACutDownIsConvertedOnce)
{
    using LaybookTest::userNotch;
    CuttingTest::VueActive vue(e_Aucun_Document_Actif);
    t_Notch const none = LaybookTest::defaultNotchTable().Get_Notch(4);
    for (SlitTableCase const& row : std::vector<SlitTableCase>{
             {"DoubleSlit", userNotch(1, 0.5f, 0.0f, 0.0f, 1.0f, true), none},
             {"DoubleTNotchHalvesConvertible", userNotch(1, 0.5f, 0.0f, 0.3f, 1.0f, true),
              userNotch(2, 0.5f, 0.0f, 0.0f, 0.2f, true)},
         }) {
        SCOPED_TRACE(row.name);
        MarkerFixture m;
        short const style = m.addStyle(QStringLiteral("S"), {{38, QStringLiteral("M"), {1}}});
        CDbPieceObject* const piece = m.addPiece(1, style, 10, 5);
        m.cutDown(piece, 6, 5, 4, 5);
        CDbMarkPointObject slit;
        slit.x = 2;
        slit.y = 0;
        slit.Caracteristique = 10;
        slit.Direction_Notch_Y = 1.0f;
        ASSERT_TRUE(Inserer_Vecteur_Sur_Contour(piece->Get_Piece_CutDown_Deux()->Get_Piece_Grandeur(1)->Contour,
                                                nullptr, slit, 0));
        t_Notch_Table_Conversion table = LaybookTest::defaultNotchTable();
        table.Set_Notch(3, row.fourth);
        table.Set_Notch(4, row.fifth);
        m.fabric(1)->Set_Liste_Notches_Converties(table);

        auto const expectTwoSlits = [](CDbPolygone const* p) {
            ASSERT_NE(p, nullptr);
            ASSERT_NE(p->Poly_Cut_Down, nullptr);
            EXPECT_EQ(slitsOn(p->Liste_Vect_Contour[0]), 0);
            EXPECT_EQ(slitsOn(p->Poly_Cut_Down->Liste_Vect_Contour[0]), 2);
            EXPECT_EQ(slitsOn(p->Poly_Cut_Down->Liste_Vect_Contour[0], true), 2);
            EXPECT_EQ(slitsOn(p->Poly_Cut_Down->Get_Liste_Dernier_Contour(), true), 2);
            EXPECT_EQ(p->Poly_Cut_Down->Etat_Conversion_Notch, 2);
        };
        {
            SCOPED_TRACE("built from the chart");
            CDbPolygone* out = nullptr;
            short err = -1;
            SemiAutomatic::Retourner_Un_Poly_Avec_Toutes_Transformations_Charte(&m.drawing(), 1, m.fabric(1), 1, piece,
                                                                                1, 1, true, 0.0, 0.0, &err, &out);
            std::unique_ptr<CDbPolygone> p(out);
            ASSERT_EQ(err, 0);
            expectTwoSlits(p.get());
        }
        {
            SCOPED_TRACE("a placed group given the chart's transformations");
            Placement at;
            at.x = 30.0;
            CDbGrPolysObject* group = m.place(1, 1, piece, 1, at);
            short err = -1;
            SemiAutomatic::Appliquer_Les_Transformations_Requises_Par_Piece_Charte(&m.drawing(), m.fabric(1), 1, group,
                                                                                   &err);
            ASSERT_EQ(err, 0);
            expectTwoSlits(group->Premier_Poly);
        }
    }
}

// A paired piece on a fold with a cut-down size: both sides built and cut down together.
TEST(ChartPiece, FoldedPairWithCutDownSizeIsOnePolygon)
{
    CuttingTest::VueActive vue(e_Aucun_Document_Actif);
    MarkerFixture m;
    short const style = m.addStyle(QStringLiteral("S"), {{38, QStringLiteral("M"), {1}},
                                                         {40, QStringLiteral("L"), {1}},
                                                         {42, QStringLiteral("XL"), {1}}});
    CDbPieceObject* piece = m.addPiece(1, style, 10, 5, LaybookTest::PieceOptions{false, 1, 1.0});
    m.fabric(1)->Mode_Pli = 1;
    CDbPieceGrandeurObject* cd = piece->Get_Piece_Grandeur(3);
    cd->No_Grandeur = 38;
    cd->Valeur_CD = 40;
    CDbPolygone* made = nullptr;
    short err = -1;
    // Without the size's cut-down record the pair cannot be joined: the first polygon
    // is the caller's, the second is freed (the leak checker watches).
    SemiAutomatic::Placer_Une_Piece(&m.drawing(), 1, 1, piece, 3, 1, true, false, nullptr, &made, &err);
    EXPECT_EQ(err, 3063);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Poly_Cut_Down, nullptr);
    delete made;

    cd->Pos_Cut_Down = new CDbCutDownObject;
    SemiAutomatic::Placer_Une_Piece(&m.drawing(), 1, 1, piece, 3, 1, true, false, nullptr, &made, &err);
    std::unique_ptr<CDbPolygone> p(made);
    ASSERT_EQ(err, 0);
    ASSERT_NE(p, nullptr);
    ASSERT_NE(p->Poly_Cut_Down, nullptr);
    EXPECT_FALSE(p->Cote);
    EXPECT_TRUE(p->Poly_Cut_Down->Cote);
    EXPECT_FALSE(p->Paire);
    EXPECT_EQ(p->Index_Grandeur, 3);
    EXPECT_EQ(p->Poly_Cut_Down->Index_Grandeur, 3);
    EXPECT_NE(p->Pos_Cut_Down, nullptr);
}

// A blocking outline that cannot be built is dropped, and the build goes on.
TEST_F(ChartPolygon, UnbuildableBlockingIsDropped)
{
    setBlocking(1, false, std::numeric_limits<double>::infinity(), 1.0, 1.0, 1.0);
    short err = -1;
    std::unique_ptr<CDbPolygone> p = build(0.0, 0.0, &err);
    ASSERT_EQ(err, 0);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Index_Transfo, 0);
    EXPECT_EQ(p->Blocking.Sorte, 0);
    EXPECT_TRUE(p->Blocking.Uniforme);
    EXPECT_EQ(p->Blocking.Marge_1, 0.0);
    EXPECT_EQ(p->Blocking.Marge_4, 0.0);
    EXPECT_NEAR(p->Rect_Englobant.Gauche, 3.0, 1e-9);
}

// The first part of a left-hand piece is mirrored again, yet its flags keep telling
// how the whole piece lies.
TEST_F(ChartPolygon, LeftHandCutDownKeepsItsMirrorFlags)
{
    m.cutDown(piece, 6, 5, 4, 5);
    CDbPolygone* made = nullptr;
    short err = -1;
    SemiAutomatic::Placer_Une_Piece(&m.drawing(), 1, 1, piece, 1, 1, false, false, nullptr, &made, &err);
    std::unique_ptr<CDbPolygone> whole(made);
    ASSERT_EQ(err, 0);
    whole->Sym_X = true;
    whole->Sym_Y = false;
    Simuler_Un_CutDown_Polys_Pour_Piece_CutDown(&m.drawing(), m.fabric(1), 1, whole.get(), piece, &err);
    ASSERT_EQ(err, 0);
    EXPECT_TRUE(whole->Sym_X);
    EXPECT_FALSE(whole->Sym_Y);
    ASSERT_NE(whole->Poly_Cut_Down, nullptr);
    EXPECT_FALSE(whole->Poly_Cut_Down->Cote);
}

// A garment laid the other way up on a one-way fabric turns both parts.
TEST_F(ChartPolygon, CutDownOnAOneWayFabricTurnsBothParts)
{
    m.cutDown(piece, 6, 5, 4, 5);
    CDbPolygone* made = nullptr;
    short err = -1;
    SemiAutomatic::Placer_Une_Piece(&m.drawing(), 1, 1, piece, 1, 1, true, false, nullptr, &made, &err);
    std::unique_ptr<CDbPolygone> whole(made);
    ASSERT_EQ(err, 0);
    ASSERT_EQ(whole->Nb_Rotations_45 % 8, 0);
    LaybookTest::orientations(m, 1, style, 0, 1, {0, 0, 0});
    Simuler_Un_CutDown_Polys_Pour_Piece_CutDown(&m.drawing(), m.fabric(1), 1, whole.get(), piece, &err);
    ASSERT_EQ(err, 0);
    ASSERT_NE(whole->Poly_Cut_Down, nullptr);
    EXPECT_EQ((whole->Nb_Rotations_45 % 8 + 8) % 8, 4);
    EXPECT_EQ((whole->Poly_Cut_Down->Nb_Rotations_45 % 8 + 8) % 8, 4);
}

// A single piece on a one-way fabric takes a garment to read its orientation; when the
// cut-down's second size then cannot be found, that garment is given back.
TEST(ChartPiece, FailedCutDownGivesBackTheGarmentItTook)
{
    CuttingTest::VueActive vue(e_Aucun_Document_Actif);
    MarkerFixture m;
    short const style
        = m.addStyle(QStringLiteral("S"), {{38, QStringLiteral("M"), {1}}, {40, QStringLiteral("L"), {1}}});
    CDbPieceObject* piece = m.addPiece(1, style, 10, 5);
    CDbPieceGrandeurObject* cd = piece->Get_Piece_Grandeur(2);
    cd->No_Grandeur = 38;
    cd->Valeur_CD = 44;
    cd->Pos_Cut_Down = new CDbCutDownObject;
    piece->Set_Qte_Piece_Grandeur_Layer(2, false, 1, 1);
    piece->Set_Qte_Piece_Grandeur_Layer(2, true, 1, 2);
    LaybookTest::orientations(m, 1, style, 0, 1, {0, 0});

    CDbPolygone* made = nullptr;
    short err = -1;
    SemiAutomatic::Placer_Une_Piece(&m.drawing(), 1, 1, piece, 2, 1, true, false, nullptr, &made, &err);
    std::unique_ptr<CDbPolygone> first(made);
    EXPECT_EQ(err, kErreurIntrouvable);

    // The first free garment of the hand is still A: nothing stays taken.
    short code = 0;
    short index = 0;
    Trouve_Premier_Bundle_Libre(piece, 2, 1, true, false, &code, &index);
    EXPECT_EQ(code, 'A');
    EXPECT_EQ(index, 1);
}

// A full contour stack takes no fifth level: the push is refused before it happens.
TEST(ContourStack, NoPushBeyondLevelThree)
{
    CDbPolygone polygon(4, 0, 0, 0);
    for (short level = 1; level <= 3; ++level) {
        short err = -1;
        Empiler_Niveau_Poly(&polygon, Nouvelle_Liste_De_N_Vecteurs(4), level, &err);
        ASSERT_EQ(err, 0);
        EXPECT_EQ(polygon.Index_Transfo, level);
        EXPECT_EQ(polygon.Sorte_liste_vect_poly[level], level);
    }
    short err = 0;
    Empiler_Niveau_Poly(&polygon, Nouvelle_Liste_De_N_Vecteurs(4), 1, &err);
    EXPECT_EQ(err, 3002);
    EXPECT_EQ(polygon.Index_Transfo, 3);
    EXPECT_EQ(polygon.Sorte_liste_vect_poly[3], 3);
}

TEST_F(ChartPolygon, GroupsRefusedBeforeAnyChange)
{
    short err = -1;
    SemiAutomatic::Appliquer_Les_Transformations_Requises_Par_Piece_Charte(&m.drawing(), m.fabric(1), 1, nullptr,
                                                                           &err);
    EXPECT_EQ(err, 3018);
    CDbGrPolysObject empty;
    SemiAutomatic::Appliquer_Les_Transformations_Requises_Par_Piece_Charte(&m.drawing(), m.fabric(1), 1, &empty, &err);
    EXPECT_EQ(err, 3023);
    setBlocking(1, true, 0.5, 0.0, 0.0, 0.0);
    CDbGrPolysObject* two
        = m.placeGroup(1, 1, {LaybookTest::Chosen{piece, 1, {}}, LaybookTest::Chosen{piece, 1, {20.0, 0.0}}});
    SemiAutomatic::Appliquer_Les_Transformations_Requises_Par_Piece_Charte(&m.drawing(), m.fabric(1), 1, two, &err);
    EXPECT_EQ(err, 3025);
    for (CDbPolygone* p = two->Premier_Poly; p != nullptr; p = p->Poly_Suivant) {
        EXPECT_EQ(p->Index_Transfo, 0);
        EXPECT_FALSE(CDbPolygone::A_Blocking_Poly(p));
    }
}

struct BlockingCase
{
    char const* name;
    short kind;
    bool uniform;
    signed char turns;
    bool right;
    bool symmetryX;
    short expectedKind;
    double margins[4];
};

// Margins (1, 2, 3, 4) adapted to the polygon's half turn and hand, worked out by hand.
TEST_F(ChartPolygon, BlockingFollowsTheTurnAndTheHand)
{
    for (BlockingCase const& row : std::vector<BlockingCase>{
             {"HalfTurnLeftHand", 2, false, 4, false, false, 3, {1, 4, 3, 2}},
             {"NegativeHalfTurn", 2, false, -4, false, false, 3, {1, 4, 3, 2}},
             {"LeftHandSymmetryX", 3, false, 0, false, true, 2, {1, 4, 3, 2}},
             {"RightHandUnchanged", 3, false, 0, true, false, 3, {1, 2, 3, 4}},
             {"UniformKindOneUnchanged", 1, true, 4, false, false, 1, {1, 2, 3, 4}},
         }) {
        SCOPED_TRACE(row.name);
        setBlocking(row.kind, row.uniform, 1, 2, 3, 4);
        piece->Set_KIV_Double_Sym_X_On(row.symmetryX);
        Placement at;
        at.x = 30.0;
        at.hand = row.right;
        CDbGrPolysObject* group = m.place(1, 1, piece, 1, at);
        group->Premier_Poly->Nb_Rotations_45 = row.turns;
        short err = -1;
        SemiAutomatic::Appliquer_Les_Transformations_Requises_Par_Piece_Charte(&m.drawing(), m.fabric(1), 1, group,
                                                                               &err);
        ASSERT_EQ(err, 0);
        CDbBlockingObject const& b = group->Premier_Poly->Blocking;
        EXPECT_EQ(b.Sorte, row.expectedKind);
        EXPECT_EQ(b.Marge_1, row.margins[0]);
        EXPECT_EQ(b.Marge_2, row.margins[1]);
        EXPECT_EQ(b.Marge_3, row.margins[2]);
        EXPECT_EQ(b.Marge_4, row.margins[3]);
    }
}

TEST(CutDownScale, ModeTwoScalesOutlineInnerPointsAndTexts)
{
    CDbMarkerShareGlobales::Reset_Instance();
    CDbPolygone polygon(4, 1, 0, 0);
    double const corners[4][2] = {{0, 0}, {10, 0}, {10, 5}, {0, 5}};
    for (short i = 0; i < 4; ++i) {
        (*polygon.Liste_Vect_Contour[0])[i].x = corners[i][0];
        (*polygon.Liste_Vect_Contour[0])[i].y = corners[i][1];
    }
    (*polygon.Liste_Vect_Internes)[0].x = 4.0;
    (*polygon.Liste_Vect_Internes)[0].y = 3.0;
    CDbScaleObject scale;
    scale.Mode = 2;
    scale.Pourcentage_X = 98.0f;
    scale.Pourcentage_Y = 101.0f;
    CDbMarkPointObject centre = CDbMarkerShareGlobales::instance()->getOriginePoint();
    centre.x = 5.0;
    centre.y = 2.5;
    short err = -1;
    Scale_Listes_Vecteurs_Polygone(scale, &polygon, centre, &err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(polygon.Scale.Mode, 2);
    CDbMarkPointObject const& corner = (*polygon.Liste_Vect_Contour[0])[2];
    EXPECT_NEAR(corner.x, 5.0 + 5.0 * 0.98, 1e-5);
    EXPECT_NEAR(corner.y, 2.5 + 2.5 * 1.01, 1e-5);
    CDbMarkPointObject const& inner = (*polygon.Liste_Vect_Internes)[0];
    EXPECT_NEAR(inner.x, 5.0 - 1.0 * 0.98, 1e-5);
    EXPECT_NEAR(inner.y, 2.5 + 0.5 * 1.01, 1e-5);
    CDbMarkerShareGlobales::Reset_Instance();
}

// An outline that cannot be grown keeps its lists and its record; the user hears it.
TEST(CutDownScale, FailedMeasureBeepsAndRestoresTheRecord)
{
    CDbMarkerShareGlobales::Reset_Instance();
    int beeps = 0;
    BeepHook const previous = setBeepHook([&beeps] { ++beeps; });
    // Two coinciding points: a zero-length edge.
    CDbPolygone polygon(3, 0, 0, 0);
    (*polygon.Liste_Vect_Contour[0])[2].x = 1.0;
    CDbVecteursObjectTable* before = polygon.Liste_Vect_Contour[0];
    polygon.Scale.Mode = 1;
    polygon.Scale.Pourcentage = 97.0f;
    CDbScaleObject scale;
    scale.Mode = 3;
    scale.Mesure = 0.5f;
    CDbMarkPointObject const centre = CDbMarkerShareGlobales::instance()->getOriginePoint();
    short err = -1;
    Scale_Listes_Vecteurs_Polygone(scale, &polygon, centre, &err);
    setBeepHook(previous);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(polygon.Scale.Mode, 1);
    EXPECT_EQ(polygon.Scale.Pourcentage, 97.0f);
    EXPECT_EQ(polygon.Liste_Vect_Contour[0], before);
    CDbMarkerShareGlobales::Reset_Instance();
}

} // namespace chartTest
