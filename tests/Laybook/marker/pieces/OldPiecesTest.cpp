// Pieces of old marker files, stored size by size, rebuilt as graded pattern pieces:
// the middle size's points with every size's offsets, the curve runs that survive the
// repair of incomplete ones, texts, and what stays untouched when the data is bad.

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/IndexTypes.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/pieces/Conversion_Vieilles_Pieces.h"
#include "Laybook/marker/pieces/PieceGrandeurObject.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "Laybook/marker/text/TextObject.h"
#include "Laybook/pattern/grading/Grad_Reguliere.h"
#include "Laybook/pattern/groups/Groupe_Objet.h"
#include "Laybook/pattern/outlines/Courbe_Objet.h"
#include "Laybook/pattern/outlines/Courbes_Gabarit.h"
#include "Laybook/pattern/outlines/Droit_Fil.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/points/Listes_Vecteurs.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "Laybook/pattern/text/Texte_KIV.h"
#include "tests/Laybook/IrregularGrading.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

using namespace KivSystem;
using KivTest::expectThrow;
using LaybookTest::MarkerFixture;
using LaybookTest::OldEntry;

namespace {

using PiecePtr = std::unique_ptr<CDbPieceObject>;

// Sizes 1 to 3 lie one step apart around the middle one.
std::vector<t_Point2D> const kThreeSizes = {{-1.0, -0.5}, {0.0, 0.0}, {1.0, 0.5}};

// Entries of the given vector types, on a parabola so that curve runs have a shape.
std::vector<OldEntry> entries(std::vector<short> const& types)
{
    std::vector<OldEntry> out;
    for (std::size_t i = 0; i < types.size(); ++i)
        out.push_back({double(i), 0.1 * double(i * i), types[i]});
    return out;
}

// A square with a curve run from its second corner to its third.
std::vector<OldEntry> squareWithCurve()
{
    std::vector<OldEntry> out = {{0.0, 0.0, 1}, {10.0, 0.0, 1}};
    for (int k = 1; k <= 8; ++k) {
        double const t = k / 9.0;
        // A quadratic Bezier from (10, 0) over (14, 5) to (10, 10).
        double const a = (1 - t) * (1 - t), b = 2 * t * (1 - t), c = t * t;
        out.push_back({a * 10.0 + b * 14.0 + c * 10.0, a * 0.0 + b * 5.0 + c * 10.0, 3});
    }
    out.push_back({10.0, 10.0, 1});
    out.push_back({0.0, 10.0, 1});
    return out;
}

std::vector<short> typesOf(CDbVecteursObjectTable const* list)
{
    std::vector<short> out;
    for (short i = 0; i < list->Get_Nb_Points(); ++i)
        out.push_back(list->operator[](i).Type_Vecteur);
    return out;
}

// Contour index (1-based) of each curve's first and last point.
std::vector<std::pair<short, short>> curveEnds(Gabarit_Objet* outline)
{
    std::vector<std::pair<short, short>> out;
    for (Courbe_Objet* c = G_Premiere_Courbe(outline); c != nullptr; c = c->Courbe_Suivante)
        out.emplace_back(G_Avoir_Index_Contour(outline, c->Vecteurs[0]),
                         G_Avoir_Index_Contour(outline, c->Vecteurs[9]));
    return out;
}

void addText(CDbPieceGrandeurObject* record, double x, double y, std::int32_t alignment, QStringList const& lines)
{
    auto* text = new CDbTextObject();
    text->Centre.x = x;
    text->Centre.y = y;
    text->Alignement = alignment;
    text->Taille_Lettre = 24;
    text->Set_Les_Lignes(lines);
    record->Textes->Ajouter_Fin(text);
}

void expectOffsets(t_Point_KIV const* p, std::vector<t_Point2D> const& expected)
{
    ASSERT_NE(p->Gradation_Irreguliere, nullptr);
    ASSERT_EQ(p->Gradation_Irreguliere->Get_Nb_Grandeurs(), short(expected.size()));
    for (short j = 0; j < short(expected.size()); ++j) {
        t_Point2D const got = p->Gradation_Irreguliere->Get_Gradation(t_0_Based(j));
        EXPECT_NEAR(got.x, expected[j].x, 1e-9) << "size " << j + 1;
        EXPECT_NEAR(got.y, expected[j].y, 1e-9) << "size " << j + 1;
    }
}

class OldPieces : public ::testing::Test
{
protected:
    void SetUp() override { CDbMarkerShareGlobales::instance(); }
};

TEST_F(OldPieces, AThreeSizeSquareBecomesAGradedPieceAroundItsMiddleSize)
{
    PiecePtr piece = MarkerFixture::oldPiece(squareWithCurve(), kThreeSizes, {{3.0, 4.0, 1}});
    // The middle size's lists decide the positions; the other sizes only the offsets.
    for (short size : {1, 3}) {
        CDbPieceGrandeurObject* record = piece->Get_Piece_Grandeur(size);
        (*record->Contour)[0].x += size == 1 ? -0.25 : 0.25;
        (*record->Contour)[12].x = (*record->Contour)[0].x;
    }
    // Every size stores the texts (a piece whose counts differ went through a cut).
    for (short size = 1; size <= 3; ++size) {
        CDbPieceGrandeurObject* record = piece->Get_Piece_Grandeur(size);
        double const d = size - 2;
        addText(record, 5.0 + d, 6.0, -2, {"AB", "C"});
        addText(record, 1.0 + d, 2.0, -1, {"R"});
        addText(record, 7.0 + d, 8.0, 1, {"M"});
    }
    int const textsBefore = piece->Textes.size();

    short err = -1;
    Convert_Vieille_Piece_Mk(piece.get(), &err);
    ASSERT_EQ(err, 0);

    Gabarit_Objet* outline = piece->Premier_Gabarit;
    // Thirteen stored entries, the last closing the contour: twelve points.
    ASSERT_EQ(G_Nb_De_Vecteurs_Contour(outline), 12);
    t_Point_KIV* first = G_Avoir_Vecteur_Contour(outline, 1);
    EXPECT_DOUBLE_EQ(first->x, 0.0);
    expectOffsets(first, {{-1.25, -0.5}, {0.0, 0.0}, {1.25, 0.5}});
    expectOffsets(G_Avoir_Vecteur_Contour(outline, 12), {{-1.0, -0.5}, {0.0, 0.0}, {1.0, 0.5}});

    ASSERT_NE(piece->Premier_Vecteur, nullptr);
    EXPECT_DOUBLE_EQ(piece->Premier_Vecteur->x, 3.0);
    expectOffsets(piece->Premier_Vecteur, kThreeSizes);

    ASSERT_EQ(curveEnds(outline), (std::vector<std::pair<short, short>>{{2, 11}}));
    Courbe_Objet* curve = G_Premiere_Courbe(outline);
    for (short k = 2; k <= 9; ++k)
        EXPECT_EQ(curve->Vecteurs[k - 1], G_Avoir_Vecteur_Contour(outline, short(k + 1))) << k;
    // Points on the Bezier give its control point back; all ten moving together move it as much.
    EXPECT_NEAR(curve->Vecteur_Ctl->x, 14.0, 1e-9);
    EXPECT_NEAR(curve->Vecteur_Ctl->y, 5.0, 1e-9);
    expectOffsets(curve->Vecteur_Ctl, kThreeSizes);

    bool start = false, end = false;
    double ratio = 0.0;
    Get_Caracs_Droit_Fil(piece.get(), &start, &end, &ratio);
    EXPECT_TRUE(start);
    EXPECT_TRUE(end);
    EXPECT_DOUBLE_EQ(ratio, 0.5);

    ASSERT_EQ(piece->Textes.size(), textsBefore + 3);
    struct Row
    {
        double x, y;
        Qt::Alignment alignment;
        QString content;
    };
    Row const rows[]
        = {{5.0, 6.0, Qt::AlignLeft, "AB\nC"}, {1.0, 2.0, Qt::AlignRight, "R"}, {7.0, 8.0, Qt::AlignHCenter, "M"}};
    for (int i = 0; i < 3; ++i) {
        t_Texte_KIV const* text = piece->Textes.at(textsBefore + i);
        EXPECT_DOUBLE_EQ(text->center()->x, rows[i].x) << i;
        EXPECT_DOUBLE_EQ(text->center()->y, rows[i].y) << i;
        EXPECT_EQ(text->alignment(), rows[i].alignment) << i;
        EXPECT_EQ(text->content(), rows[i].content) << i;
        EXPECT_EQ(text->letterSize(), 24) << i;
    }

    for (short size = 1; size <= 3; ++size) {
        CDbPieceGrandeurObject* record = piece->Get_Piece_Grandeur(size);
        EXPECT_EQ(record->Contour, nullptr);
        EXPECT_EQ(record->Internes, nullptr);
        EXPECT_EQ(record->Liens, nullptr);
        EXPECT_EQ(record->Textes, nullptr);
    }
}

TEST_F(OldPieces, CurveRunsAreRepairedInEverySizeAndOnlyCompleteOnesBecomeCurves)
{
    struct Row
    {
        char const* name;
        std::vector<short> types;
        // The types of the stored contour after the repair (closing entry included).
        std::vector<short> repaired;
        std::vector<std::pair<short, short>> curves;
    };
    std::vector<short> const run = {1, 3, 3, 3, 3, 3, 3, 3, 3, 2};
    std::vector<short> twoRuns = run;
    twoRuns.insert(twoRuns.end(), {3, 3, 3, 3, 3, 3, 3, 3, 1, 1});
    std::vector<short> onClosing = {1, 1};
    onClosing.insert(onClosing.end(), {2, 3, 3, 3, 3, 3, 3, 3, 3});
    Row const rows[] = {
        {"short run", {1, 1, 3, 3, 3, 1, 1}, {1, 1, 2, 2, 2, 1, 1, 1}, {}},
        // The closing entry repeats a curve point: the run starting at point 2 meets the
        // list's end before its tenth point.
        {"run cut by the list's end", {3, 1, 3}, {3, 1, 2, 2}, {}},
        {"two runs sharing an end",
         twoRuns,
         [&] {
             std::vector<short> t = twoRuns;
             t.push_back(1);
             return t;
         }(),
         {{1, 10}, {10, 19}}},
        // Eleven points: the run from point 3 ends on the closing entry, point 1.
        {"run on the closing entry",
         onClosing,
         [&] {
             std::vector<short> t = onClosing;
             t.push_back(1);
             return t;
         }(),
         {{3, 1}}},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        PiecePtr repaired = MarkerFixture::oldPiece(entries(row.types), kThreeSizes);
        Valider_Courbes_Piece(repaired.get());
        for (short size = 1; size <= 3; ++size)
            EXPECT_EQ(typesOf(repaired->Get_Piece_Grandeur(size)->Contour), row.repaired) << "size " << size;

        PiecePtr converted = MarkerFixture::oldPiece(entries(row.types), kThreeSizes);
        short err = -1;
        Convert_Vieille_Piece_Mk(converted.get(), &err);
        ASSERT_EQ(err, 0);
        EXPECT_EQ(G_Nb_De_Vecteurs_Contour(converted->Premier_Gabarit), short(row.types.size()));
        EXPECT_EQ(curveEnds(converted->Premier_Gabarit), row.curves);
    }
}

TEST_F(OldPieces, ACutPieceIsReturnedUnchanged)
{
    for (bool throughACut : {true, false}) {
        SCOPED_TRACE(throughACut ? "through a cut" : "both cut-down parts");
        PiecePtr piece = MarkerFixture::oldPiece(squareWithCurve(), kThreeSizes);
        PiecePtr partOne(new CDbPieceObject(false));
        PiecePtr partTwo(new CDbPieceObject(false));
        CDbVecteursObjectTable* const third = piece->Get_Piece_Grandeur(3)->Contour;
        if (throughACut) {
            CDbMarkPointObject extra;
            short add = 0;
            third->Ajoute_Un_Vect_Sur_Liste_De_Vecteurs(extra, &add);
        } else {
            piece->Set_Piece_CutDown_Un(partOne.get());
            piece->Set_Piece_CutDown_Deux(partTwo.get());
        }
        short err = -1;
        Convert_Vieille_Piece_Mk(piece.get(), &err);
        EXPECT_EQ(err, 0);
        EXPECT_EQ(piece->Premier_Gabarit->Premier_Vecteur, nullptr);
        EXPECT_EQ(piece->Get_Piece_Grandeur(3)->Contour, third);
        piece->Set_Piece_CutDown_Un(nullptr);
        piece->Set_Piece_CutDown_Deux(nullptr);
    }
}

TEST_F(OldPieces, BadDataIsRefusedBeforeAnythingChanges)
{
    short err = -1;
    Convert_Vieille_Piece_Mk(nullptr, &err);
    EXPECT_EQ(err, 3016);

    // No authentic size: there is no middle size to read.
    PiecePtr sizeless(new CDbPieceObject(true));
    err = -1;
    Convert_Vieille_Piece_Mk(sizeless.get(), &err);
    EXPECT_EQ(err, 2999);
    EXPECT_EQ(sizeless->Premier_Gabarit->Premier_Vecteur, nullptr);

    // One entry to a point: the point keeps what it had on every code.
    PiecePtr piece = MarkerFixture::oldPiece(squareWithCurve(), kThreeSizes, {{3.0, 4.0, 1}});
    CDbPieceGrandeurObjectsTable& sizes = piece->Get_Liste_De_Grandeurs_Piece();
    Detruire_Liste_De_Vecteurs(&piece->Get_Piece_Grandeur(3)->Internes);
    piece->Get_Piece_Grandeur(3)->Internes = Nouvelle_Liste_De_N_Vecteurs(0);
    struct Row
    {
        char const* name;
        short contour, internal;
        short code;
    };
    Row const rows[] = {{"both indexes 0", 0, 0, 2999},
                        {"past the middle size's contour", 14, 0, 2999},
                        {"past a shorter list of another size", 0, 1, 2999}};
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        t_Point_KIV point;
        point.x = 7.0;
        LaybookTest::makeIrregular(point, {{9.0, 9.0}});
        err = -1;
        Conversion_Vecteur_Mk_A_KIV(&point, sizes, row.contour, row.internal, 2, &err);
        EXPECT_EQ(err, row.code);
        EXPECT_DOUBLE_EQ(point.x, 7.0);
        expectOffsets(&point, {{9.0, 9.0}});
    }
    err = -1;
    Conversion_Vecteur_Mk_A_KIV(nullptr, sizes, 1, 0, 2, &err);
    EXPECT_EQ(err, 3000);

    // The repair writes at the first size's indexes in every size.
    PiecePtr uneven = MarkerFixture::oldPiece(entries({1, 1, 3, 3, 1}), kThreeSizes);
    CDbMarkPointObject extra;
    short add = 0;
    uneven->Get_Piece_Grandeur(2)->Contour->Ajoute_Un_Vect_Sur_Liste_De_Vecteurs(extra, &add);
    expectThrow<AssertionError>([&] { Valider_Courbes_Piece(uneven.get()); }, "Invalid Operation");
    EXPECT_EQ(typesOf(uneven->Get_Piece_Grandeur(1)->Contour), (std::vector<short>{1, 1, 3, 3, 1, 1}));
}

TEST_F(OldPieces, AControlPointIsGradedOnlyFromCompleteIrregularData)
{
    for (bool firstHasNone : {true, false}) {
        SCOPED_TRACE(firstHasNone ? "first point without data" : "a point with fewer offsets");
        std::unique_ptr<Courbe_Objet, void (*)(Courbe_Objet*)> curve(
            Nouvelle_Courbe_Special(), [](Courbe_Objet* c) { Detruire_Courbe_Special(&c); });
        for (int k = 0; k < 10; ++k) {
            curve->Vecteurs[k]->x = k;
            LaybookTest::makeIrregular(*curve->Vecteurs[k], {{1.0, 0.0}, {2.0, 0.0}});
        }
        if (firstHasNone)
            Detruire_Gradation_Irregul(&curve->Vecteurs[0]->Gradation_Irreguliere);
        else {
            Detruire_Gradation_Irregul(&curve->Vecteurs[6]->Gradation_Irreguliere);
            LaybookTest::makeIrregular(*curve->Vecteurs[6], {{1.0, 0.0}});
        }
        curve->Vecteur_Ctl->x = 42.0;
        expectThrow<AssertionError>([&] { C_Recalcule_Controle_Et_Gradation(curve.get()); }, "Invalid Operation");
        EXPECT_DOUBLE_EQ(curve->Vecteur_Ctl->x, 42.0);
        EXPECT_EQ(curve->Vecteur_Ctl->Gradation_Irreguliere, nullptr);
    }
}

TEST_F(OldPieces, CurvesMadeBeforeALaterFailureAreFreed)
{
    // The first size holds two complete runs, so the repair keeps them; the middle
    // size breaks the second one, which fails after the first curve was made.
    std::vector<short> types = {1, 3, 3, 3, 3, 3, 3, 3, 3, 1, 1, 3, 3, 3, 3, 3, 3, 3, 3, 1};
    PiecePtr piece = MarkerFixture::oldPiece(entries(types), kThreeSizes);
    (*piece->Get_Piece_Grandeur(2)->Contour)[14].Type_Vecteur = 1;
    short err = -1;
    Convert_Vieille_Piece_Mk(piece.get(), &err);
    EXPECT_EQ(err, 2999);
    EXPECT_EQ(G_Premiere_Courbe(piece->Premier_Gabarit), nullptr);
    // The stored lists stay for the caller; the leak checker sees the freed curve.
    EXPECT_NE(piece->Get_Piece_Grandeur(2)->Contour, nullptr);

    // A closing entry that does not repeat the first: the run ending there would end
    // on a curve point of the outline.
    PiecePtr unclosed = MarkerFixture::oldPiece(entries({3, 1, 2, 3, 3, 3, 3, 3, 3, 3, 3}), kThreeSizes);
    for (short size = 1; size <= 3; ++size)
        (*unclosed->Get_Piece_Grandeur(size)->Contour)[11].Type_Vecteur = 1;
    err = -1;
    Convert_Vieille_Piece_Mk(unclosed.get(), &err);
    EXPECT_EQ(err, 2999);
    EXPECT_EQ(G_Premiere_Courbe(unclosed->Premier_Gabarit), nullptr);

    // A missing text ends the conversion after the curves went to the outline.
    PiecePtr textless = MarkerFixture::oldPiece(squareWithCurve(), kThreeSizes);
    for (short size = 1; size <= 3; ++size)
        textless->Get_Piece_Grandeur(size)->Textes->Ajouter_Fin(nullptr);
    err = -1;
    Convert_Vieille_Piece_Mk(textless.get(), &err);
    EXPECT_EQ(err, 3000);
    EXPECT_EQ(G_Nb_De_Courbes_Contour(textless->Premier_Gabarit), 1);
}

TEST_F(OldPieces, AScratchCurveStillChainedIsNotDestroyed)
{
    Courbe_Objet* curve = Nouvelle_Courbe_Special();
    Courbe_Objet* next = Nouvelle_Courbe_Special();
    curve->Courbe_Suivante = next;
    expectThrow<FatalError>([&] { Detruire_Courbe_Special(&curve); }, "Unexpected error.");
    ASSERT_NE(curve, nullptr);
    curve->Courbe_Suivante = nullptr;
    Detruire_Courbe_Special(&curve);
    Detruire_Courbe_Special(&next);
    EXPECT_EQ(curve, nullptr);
    expectThrow<AssertionError>([&] { Detruire_Courbe_Special(&curve); }, "Invalid Operation");
}

} // namespace
