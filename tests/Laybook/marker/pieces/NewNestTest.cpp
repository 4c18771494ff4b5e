// A piece following a grading nest of other breaks: every graded point becomes an
// irregular grading based on the new nest's base size, and every size keeps its place.

#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/pieces/Conversion.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/pattern/grading/Grad_Reguliere.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "tests/Laybook/LaybookTestSupport.h"
#include "tests/Laybook/MarkerFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace KivSystem;
using LaybookTest::MarkerFixture;
using LaybookTest::nestOfBreaks;
using LaybookTest::thrownText;

namespace {

struct PointDeleter
{
    void operator()(t_Point_KIV* p) const
    {
        if (p != nullptr)
            Detruire_Vecteur_Objet(&p);
    }
};
using Point = std::unique_ptr<t_Point_KIV, PointDeleter>;

// A point at (x, y) graded irregularly with the offsets given, based on size 1.
Point irregular(double x, double y, std::vector<t_Point2D> const& offsets)
{
    Point p(Nouveau_Vecteur_Objet());
    *p = t_Point2D(x, y);
    p->Gradation_Irreguliere = Nouvelle_Gradation_Irregul(static_cast<short>(offsets.size()));
    for (short i = 0; i < short(offsets.size()); ++i)
        p->Gradation_Irreguliere->Set_Gradation(i, offsets[i]);
    return p;
}

void expectOffsets(t_Point_KIV const& p, std::vector<t_Point2D> const& offsets)
{
    ASSERT_NE(p.Gradation_Irreguliere, nullptr);
    ASSERT_EQ(p.Gradation_Irreguliere->Get_Nb_Grandeurs(), short(offsets.size()));
    for (short i = 0; i < short(offsets.size()); ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_DOUBLE_EQ(p.Gradation_Irreguliere->Get_Gradation(i).x, offsets[i].x);
        EXPECT_DOUBLE_EQ(p.Gradation_Irreguliere->Get_Gradation(i).y, offsets[i].y);
    }
}

// The corners of every size of the piece's outline in a nest.
std::vector<std::vector<t_Point2D>> corners(CDbPieceObject* piece, t_Gradation const* nest)
{
    std::vector<std::vector<t_Point2D>> sizes;
    for (short size = 1; size <= nest->Nid_Nb_Grandeurs(); ++size) {
        short err = 0;
        CDbVecteursObjectTable* contour = Contour_Piece_Grandeur_Du_Gabarit(piece->Premier_Gabarit, nest, size, &err);
        EXPECT_EQ(err, 0);
        std::vector<t_Point2D> points;
        for (short i = 0; contour != nullptr && i < contour->Get_Nb_Points(); ++i)
            points.emplace_back((*contour)[i].x, (*contour)[i].y);
        Detruire_Liste_De_Vecteurs(&contour);
        sizes.push_back(points);
    }
    return sizes;
}

} // namespace

// Rebased on size 3: the point moves to its size-3 place, the offsets follow, and a
// second adaptation finds nothing to move.
TEST(NewNest, AnIrregularPointIsRebasedOnTheNewBaseSize)
{
    t_Gradation const old = nestOfBreaks({3, 4, 4}, 1);
    t_Gradation fresh = nestOfBreaks({2, 2, 3}, 3);
    Point p = irregular(10.0, 10.0, {{0, 0}, {1, 2}, {3, 4}});
    for (int pass = 1; pass <= 2; ++pass) {
        SCOPED_TRACE(pass);
        Adapter_Vecteur_Au_Nouveau_Nid(p.get(), &old, &fresh);
        EXPECT_DOUBLE_EQ(p->x, 13.0);
        EXPECT_DOUBLE_EQ(p->y, 14.0);
        expectOffsets(*p, {{-3, -4}, {-2, -2}, {0, 0}});
        EXPECT_EQ(short(p->Gradation_Irreguliere->Index_Grandeur_Base), 3);
    }
    // Size 2 stays where it was.
    EXPECT_DOUBLE_EQ(p->x + p->Gradation_Irreguliere->Get_Gradation(1).x, 11.0);
    EXPECT_DOUBLE_EQ(p->y + p->Gradation_Irreguliere->Get_Gradation(1).y, 12.0);
}

// A regular point is first made irregular in the old nest; its evolutions are cleared.
TEST(NewNest, ARegularPointBecomesIrregular)
{
    t_Gradation const old = nestOfBreaks({3, 4, 4}, 1);
    t_Gradation fresh = nestOfBreaks({2, 2, 3}, 3);
    Point p(Nouveau_Vecteur_Objet());
    *p = t_Point2D(10.0, 10.0);
    p->Gradation.Evolutions[3] = t_Point2D(1.0, 2.0);
    Adapter_Vecteur_Au_Nouveau_Nid(p.get(), &old, &fresh);
    EXPECT_DOUBLE_EQ(p->x, 12.0);
    EXPECT_DOUBLE_EQ(p->y, 14.0);
    expectOffsets(*p, {{-2, -4}, {-1, -2}, {0, 0}});
    for (t_Point2D const& evolution : p->Gradation.Evolutions) {
        EXPECT_EQ(evolution.x, 0.0);
        EXPECT_EQ(evolution.y, 0.0);
    }
}

// Every size of every point keeps its place; nests of the same breaks change nothing.
TEST(NewNest, APieceKeepsEverySizeInPlace)
{
    MarkerFixture m;
    short const style = m.addStyle("S", {{1, "S", {1}}, {2, "M", {1}}, {3, "L", {1}}});
    CDbPieceObject* piece = m.addPiece(1, style, 10.0, 4.0, {true, 1, 1.5});
    t_Gradation* const old = m.drawing().Avoir_Style(0)->Gradation;
    ASSERT_EQ(old->Nid_Nb_Grandeurs(), 3);
    std::vector<std::vector<t_Point2D>> const before = corners(piece, old);

    t_Gradation same(old);
    piece->Adapter_Piece_Au_Nouveau_Nid(old, &same);
    EXPECT_EQ(piece->Premier_Gabarit->Premier_Vecteur->Gradation_Irreguliere, nullptr);

    t_Gradation fresh = nestOfBreaks({2, 2, 3}, 3);
    piece->Adapter_Piece_Au_Nouveau_Nid(old, &fresh);
    std::vector<std::vector<t_Point2D>> const after = corners(piece, &fresh);
    ASSERT_EQ(after.size(), before.size());
    for (size_t size = 0; size < before.size(); ++size) {
        SCOPED_TRACE(size + 1);
        ASSERT_EQ(after[size].size(), before[size].size());
        for (size_t i = 0; i < before[size].size(); ++i) {
            EXPECT_NEAR(after[size][i].x, before[size][i].x, 1e-9);
            EXPECT_NEAR(after[size][i].y, before[size][i].y, 1e-9);
        }
    }
    t_Point_KIV const* first = piece->Premier_Gabarit->Premier_Vecteur;
    ASSERT_NE(first->Gradation_Irreguliere, nullptr);
    EXPECT_EQ(short(first->Gradation_Irreguliere->Index_Grandeur_Base), 3);
}

// What cannot be adapted is refused before any point changes: a base size below 1, a
// regular point between nests of different size counts, offsets fewer than the old
// nest's sizes or than the new base size.
TEST(NewNest, RefusalsChangeNoPoint)
{
    t_Gradation const old = nestOfBreaks({3, 4, 4}, 1);
    struct Row
    {
        char const* what;
        std::vector<short> breaks;
        short base;
        std::vector<t_Point2D> offsets;
        char const* text;
    } const rows[] = {
        {"base size 0", {2, 2, 3}, 0, {{0, 0}, {1, 2}, {3, 4}}, "Invalid index."},
        {"a regular point, two sizes against three", {3, 4}, 1, {}, "Invalid size."},
        {"fewer offsets than the old nest's sizes", {2, 2, 3}, 2, {{0, 0}, {1, 2}}, "Invalid size."},
        {"fewer offsets than the new base size", {2, 3, 4, 4}, 4, {{0, 0}, {1, 2}, {3, 4}}, "Invalid size."},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.what);
        t_Gradation fresh = nestOfBreaks(std::initializer_list<short>(), 1);
        for (short i = 0; i < short(row.breaks.size()); ++i)
            fresh.Ajoute_Grandeur_Info(t_Grandeur_Info(short(i + 1), row.breaks[i], QString(), true));
        fresh.Index_Grandeur_Base = row.base;
        Point p = row.offsets.empty() ? Point(Nouveau_Vecteur_Objet()) : irregular(10.0, 10.0, row.offsets);
        *p = t_Point2D(10.0, 10.0);
        EXPECT_EQ(thrownText<FatalError>([&] { Adapter_Vecteur_Au_Nouveau_Nid(p.get(), &old, &fresh); }), row.text);
        EXPECT_EQ(p->x, 10.0);
        EXPECT_EQ(p->y, 10.0);
        if (!row.offsets.empty())
            expectOffsets(*p, row.offsets);
        else
            EXPECT_EQ(p->Gradation_Irreguliere, nullptr);
    }
    t_Gradation fresh = nestOfBreaks({2, 2, 3}, 3);
    EXPECT_THROW(Adapter_Vecteur_Au_Nouveau_Nid(nullptr, &old, &fresh), AssertionError);
    Point p(Nouveau_Vecteur_Objet());
    EXPECT_THROW(Adapter_Vecteur_Au_Nouveau_Nid(p.get(), nullptr, &fresh), AssertionError);
    EXPECT_THROW(Adapter_Vecteur_Au_Nouveau_Nid(p.get(), &old, nullptr), AssertionError);
}

// A piece whose last point cannot follow keeps every point as it was.
TEST(NewNest, APieceIsAdaptedWholeOrNotAtAll)
{
    MarkerFixture m;
    short const style = m.addStyle("S", {{1, "S", {1}}, {2, "M", {1}}, {3, "L", {1}}});
    CDbPieceObject* piece = m.addPiece(1, style, 10.0, 4.0, {true, 1, 1.5});
    t_Gradation* const old = m.drawing().Avoir_Style(0)->Gradation;
    t_Point_KIV* last = piece->Premier_Gabarit->Premier_Vecteur->Vecteur_Precedent;
    last->Gradation_Irreguliere = Nouvelle_Gradation_Irregul(2);

    t_Gradation fresh = nestOfBreaks({2, 2, 3}, 3);
    EXPECT_EQ(thrownText<FatalError>([&] { piece->Adapter_Piece_Au_Nouveau_Nid(old, &fresh); }), "Invalid size.");
    EXPECT_EQ(piece->Premier_Gabarit->Premier_Vecteur->Gradation_Irreguliere, nullptr);
    EXPECT_DOUBLE_EQ(piece->Premier_Gabarit->Premier_Vecteur->Vecteur_Suivant->x, 10.0);
    EXPECT_THROW(piece->Adapter_Piece_Au_Nouveau_Nid(nullptr, &fresh), AssertionError);
    EXPECT_THROW(piece->Adapter_Piece_Au_Nouveau_Nid(old, nullptr), AssertionError);
}
