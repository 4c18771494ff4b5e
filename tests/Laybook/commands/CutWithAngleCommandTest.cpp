// Cutting a placed piece in two along a line through the undo stack, and the split of
// text lists on a horizontal line.

#include "Laybook/commands/CutWithAngleCommand.h"
#include "KivCore/core/Exceptions.h"
#include "KivCore/geometry/Point2D.h"
#include "Laybook/commands/CutDownCommand.h"
#include "Laybook/commands/StandbyCommand.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/editing/MarkerSelection.h"
#include "Laybook/marker/contours/ContourObject.h"
#include "tests/Laybook/CommandMarker.h"
#include "tests/Laybook/MarkerRoundTrip.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace KivSystem;
using LaybookTest::CommandMarker;
using LaybookTest::Extent;

namespace {

CDbTextObject* newText(double x, double y)
{
    auto* text = new CDbTextObject();
    text->Lignes = QStringList{QStringLiteral("T")};
    text->Centre.x = x;
    text->Centre.y = y;
    text->Largeur_Bloc = 1.0;
    text->Hauteur_Bloc = 1.0;
    text->setWorkSection(1);
    return text;
}

int countOf(t_Liste_VoidPtr const* list)
{
    return list == nullptr ? 0 : static_cast<int>(list->Get_Nb_Elements());
}

Extent newest(CDbGrPolysObject const* group)
{
    return LaybookTest::extentOf(group->Premier_Poly->Get_Liste_Dernier_Contour());
}

void expectExtent(Extent const& e, double left, double bottom, double right, double top, char const* what)
{
    EXPECT_NEAR(e.left, left, 1e-4) << what;
    EXPECT_NEAR(e.bottom, bottom, 1e-4) << what;
    EXPECT_NEAR(e.right, right, 1e-4) << what;
    EXPECT_NEAR(e.top, top, 1e-4) << what;
}

// A 10 x 20 piece placed at the origin, with an allowance of 1 on each side of the cut.
struct Tall
{
    explicit Tall(CommandMarker& c)
    {
        piece = c.m.addPiece(1, c.style, 10.0, 20.0);
        group = c.m.place(1, 1, piece, 1, LaybookTest::placedAt(0.0, 0.0));
    }
    CDbPieceObject* piece = nullptr;
    CDbGrPolysObject* group = nullptr;
};

} // namespace

// Direction 4 cuts at y 8: the group keeps the part above 7, a new group holds the part
// below 9. Direction 2 cuts at x 4, turned about (4, 10) and back: the part left of 5
// stays, the part right of 3 is new. An angle that adds up to less than 0.00006 cuts
// horizontally. The parts overlap by twice the allowance across the line.
TEST(CutWithAngleCommand, CutsThroughTheStack)
{
    struct Row
    {
        char const* name;
        short direction;
        double extraAngle;
        double position;
        Extent kept;
        Extent made;
        double overlap;
    };
    for (Row const& row : {Row{"horizontal", 4, 0.0, 8.0, {0.0, 7.0, 10.0, 20.0}, {0.0, 0.0, 10.0, 9.0}, 20.0},
                           Row{"nearly flat", 0, 0.00005, 8.0, {0.0, 7.0, 10.0, 20.0}, {0.0, 0.0, 10.0, 9.0}, 20.0},
                           Row{"45 less 45", 5, -45.0, 8.0, {0.0, 7.0, 10.0, 20.0}, {0.0, 0.0, 10.0, 9.0}, 20.0},
                           Row{"vertical", 2, 0.0, 4.0, {0.0, 0.0, 5.0, 20.0}, {3.0, 0.0, 10.0, 20.0}, 40.0}}) {
        CommandMarker c;
        Tall t(c);
        c.open();
        CCutWithAngleCommand* command = nullptr;
        LaybookTest::expectRoundTrip(c.m.drawing(), *c.stack, [&] {
            command = new CCutWithAngleCommand(c.document, c.fabric(), 1);
            EXPECT_EQ(command->text(), QStringLiteral("Cut with Angle"));
            // The point plays no part in a horizontal or vertical cut.
            ASSERT_TRUE(command->CutWithAngle(t.group, KivSystem::Point2D(-50.0, 70.0), 1.0, row.position,
                                              row.extraAngle, row.direction))
                << row.name;
            c.stack->push(command);
        });
        ASSERT_EQ(command->Nouveaux_Groupes.size(), 1) << row.name;
        CDbGrPolysObject* const made = command->Nouveaux_Groupes.first();
        expectExtent(newest(t.group), row.kept.left, row.kept.bottom, row.kept.right, row.kept.top, row.name);
        expectExtent(newest(made), row.made.left, row.made.bottom, row.made.right, row.made.top, row.name);
        EXPECT_EQ(t.group->Premier_Poly->Partie_Coupee, 1) << row.name;
        EXPECT_EQ(made->Premier_Poly->Partie_Coupee, 0) << row.name;
        EXPECT_EQ(t.group->Premier_Poly->Sorte_liste_vect_poly[t.group->Premier_Poly->Index_Transfo], 4);
        EXPECT_EQ(made->Premier_Poly->Sorte_liste_vect_poly[made->Premier_Poly->Index_Transfo], 4);
        EXPECT_NEAR(t.group->Aire + made->Aire, 200.0 + row.overlap, 1e-6) << row.name;
    }
}

// Each part's polygon measures its own outline, 10 x 13 above and 10 x 9 below, also in
// a fused group, which counts its fusion contour (26 x 22) and keeps it in both parts:
// a polygon left with the whole piece's 200 is saved so and counted so as soon as the
// fusion goes.
TEST(CutWithAngleCommand, ThePartsMeasureTheirOwnOutlines)
{
    for (bool const fused : {false, true}) {
        CommandMarker c;
        CDbPieceObject* const piece = c.m.addPiece(1, c.style, 10.0, 20.0);
        CDbPieceObject* const small = c.m.addPiece(1, c.style, 4.0, 4.0);
        CDbGrPolysObject* const group
            = fused ? c.m.placeGroup(1, 1, {{piece, 1, LaybookTest::placedAt(0.0, 0.0)},
                                            {small, 1, LaybookTest::placedAt(20.0, 0.0)}})
                    : c.m.place(1, 1, piece, 1, LaybookTest::placedAt(0.0, 0.0));
        if (fused) {
            group->Contours_Fusion = new CDbContourObject();
            auto* ring = new CDbVecteursObjectTable();
            for (t_Point2D const& corner : {t_Point2D(-1.0, -1.0), t_Point2D(25.0, -1.0), t_Point2D(25.0, 21.0),
                                            t_Point2D(-1.0, 21.0), t_Point2D(-1.0, -1.0)}) {
                CDbMarkPointObject point;
                point.Type_Vecteur = 1;
                point.x = corner.x;
                point.y = corner.y;
                ring->push_back(point);
            }
            group->Contours_Fusion->Remplace_Contour(0, ring);
            group->Contours_Fusion->Calc_Rect_Englobant_Selon_Premier_Contour(false);
            c.m.layer(1, 1)->Aire_Placee = group->Aire = 572.0;
        }
        c.open();
        auto* command = new CCutWithAngleCommand(c.document, c.fabric(), 1);
        ASSERT_TRUE(command->CutWithAngle(group, KivSystem::Point2D(0.0, 0.0), 1.0, 8.0, 0.0, 4)) << fused;
        c.stack->push(command);
        CDbGrPolysObject* const made = command->Nouveaux_Groupes.first();
        EXPECT_NEAR(group->Premier_Poly->Aire, 130.0, 1e-6) << fused;
        EXPECT_NEAR(made->Premier_Poly->Aire, 90.0, 1e-6) << fused;
        EXPECT_NEAR(group->Aire, fused ? 572.0 : 130.0, 1e-6) << fused;
        EXPECT_NEAR(made->Aire, fused ? 572.0 : 90.0, 1e-6) << fused;
    }
}

// Texts of the group and of its polygon within the allowance of the line go to both
// parts; the others to their side only.
TEST(CutWithAngleCommand, TextsNearTheLineGoToBothParts)
{
    CommandMarker c;
    Tall t(c);
    Mk_Ajouter_Texte_A_Liste_De_Texte(t.group->Textes, newText(5.0, 8.5), false);
    Mk_Ajouter_Texte_A_Liste_De_Texte(t.group->Textes, newText(5.0, 15.0), false);
    Mk_Ajouter_Texte_A_Liste_De_Texte(t.group->Textes, newText(5.0, 2.0), false);
    ASSERT_NE(t.group->Premier_Poly->Textes, nullptr);
    Mk_Ajouter_Texte_A_Liste_De_Texte(t.group->Premier_Poly->Textes, newText(5.0, 7.5), false);
    Mk_Ajouter_Texte_A_Liste_De_Texte(t.group->Premier_Poly->Textes, newText(5.0, 3.0), false);
    c.open();
    auto* command = new CCutWithAngleCommand(c.document, c.fabric(), 1);
    ASSERT_TRUE(command->CutWithAngle(t.group, KivSystem::Point2D(0.0, 0.0), 1.0, 8.0, 0.0, 4));
    c.stack->push(command);
    CDbGrPolysObject* const made = command->Nouveaux_Groupes.first();
    EXPECT_EQ(countOf(t.group->Textes), 2);
    EXPECT_EQ(countOf(made->Textes), 2);
    EXPECT_EQ(countOf(t.group->Premier_Poly->Textes), 1);
    EXPECT_EQ(countOf(made->Premier_Poly->Textes), 2);
    c.stack->undo();
    EXPECT_EQ(countOf(t.group->Textes), 3);
    EXPECT_EQ(countOf(t.group->Premier_Poly->Textes), 2);
}

// Refused cuts leave the group and the layer as they were: an oblique line that misses
// the piece, a piece whose top level is the last one (no level left for a part), and a
// cut-down block (each part would carry the whole companion, over an emptied union).
TEST(CutWithAngleCommand, RefusedCutsChangeNothing)
{
    for (int row : {0, 1, 2}) {
        CommandMarker c;
        Tall t(c);
        Mk_Ajouter_Texte_A_Liste_De_Texte(t.group->Textes, newText(5.0, 8.0), false);
        CDbPolygone* const p = t.group->Premier_Poly;
        if (row == 1)
            LaybookTest::takeEveryLevel(p);
        CDbGrPolysObject* part = nullptr;
        if (row == 2)
            part = c.m.place(1, 1, t.piece, 1, LaybookTest::placedAt(30.0, 0.0));
        c.open();
        if (row == 2) {
            CCutDowCommand::CutDownParam param;
            param.fabric = c.fabric();
            param.layer = 1;
            param.mainGroup = t.group;
            param.partGroup = part;
            param.alignX = 2;
            param.alignY = 0;
            param.offsetY = 4.0;
            auto* join = new CCutDowCommand(c.document, param);
            ASSERT_TRUE(join->CutDown());
            c.stack->push(join);
            ASSERT_NE(t.group->Premier_Poly->Poly_Cut_Down, nullptr);
        }
        LaybookTest::MarkerState const before = LaybookTest::markerState(c.m.drawing());
        CDbTexObjectVoidPtrIter texts(*t.group->Textes);
        // The join may have slid the block, and its texts with it, a little.
        double const textY = Textes_Du_Parcours(&texts).first()->Centre.y;
        CCutWithAngleCommand command(c.document, c.fabric(), 1);
        // Row 0: the line y = x - 100 passes far below the piece.
        EXPECT_FALSE(command.CutWithAngle(t.group, KivSystem::Point2D(100.0, 0.0), 1.0, textY, 0.0, row == 0 ? 1 : 4))
            << row;
        LaybookTest::expectSameState(before, LaybookTest::markerState(c.m.drawing()), "refused");
        CDbTexObjectVoidPtrIter after(*t.group->Textes);
        EXPECT_DOUBLE_EQ(Textes_Du_Parcours(&after).first()->Centre.y, textY);
        EXPECT_TRUE(command.Nouveaux_Groupes.isEmpty());
    }
}

// Both parts picked: the undo takes the new part out of the layer and out of every
// selection, so that a removal of the picks pushed next neither lists it nor frees it
// after the dropped cut did.
TEST(CutWithAngleCommand, TheUndoneNewPartLeavesTheSelection)
{
    CommandMarker c;
    Tall t(c);
    c.open();
    auto* command = new CCutWithAngleCommand(c.document, c.fabric(), 1);
    ASSERT_TRUE(command->CutWithAngle(t.group, KivSystem::Point2D(0.0, 0.0), 1.0, 8.0, 0.0, 4));
    c.stack->push(command);
    CDbGrPolysObject* const made = command->Nouveaux_Groupes.first();
    auto selection = boost::static_pointer_cast<CMarkerSelection>(c.document->selection());
    for (CDbGrPolysObject* g : {t.group, made}) {
        g->Set_Selection(true);
        selection->insertSelectedObject(g);
    }
    c.stack->undo();
    QList<CDbMarkerObject*> picked;
    selection->pickedPiece(picked);
    EXPECT_FALSE(picked.contains(made));
}

// Destroyed applied, undone, or dropped by a push after an undo (ASan and LSan).
TEST(CutWithAngleCommand, DestroyedInEveryState)
{
    for (int undos : {0, 1, 2}) {
        CommandMarker c;
        Tall t(c);
        c.open();
        auto* command = new CCutWithAngleCommand(c.document, c.fabric(), 1);
        ASSERT_TRUE(command->CutWithAngle(t.group, KivSystem::Point2D(0.0, 8.0), 0.5, 8.0, 30.0, 0));
        c.stack->push(command);
        c.stack->undo();
        c.stack->redo();
        if (undos > 0)
            c.stack->undo();
        if (undos == 2)
            c.stack->push(new CStandbyCommand(c.document));
    }
    // Never pushed: the command still owns both parts.
    CommandMarker c;
    Tall t(c);
    c.open();
    CCutWithAngleCommand command(c.document, c.fabric(), 1);
    EXPECT_TRUE(command.CutWithAngle(t.group, KivSystem::Point2D(0.0, 0.0), 1.0, 8.0, 0.0, 4));
}

TEST(SplitTextsOnY, AnchorsOnTheLineGoToBothLists)
{
    t_Liste_VoidPtr source;
    std::vector<std::unique_ptr<CDbTextObject>> owned;
    for (double y : {3.000005, 3.5, 2.5}) {
        owned.emplace_back(newText(1.0, y));
        source.Ajouter_Fin(owned.back().get());
    }
    CDbTexObjectVoidPtrIter it(source);
    t_Liste_VoidPtr* upper = nullptr;
    t_Liste_VoidPtr* lower = nullptr;
    ASSERT_TRUE(Split_L_Textes_y(&it, &upper, &lower, 3.0));
    auto ys = [](t_Liste_VoidPtr* list) {
        std::vector<double> values;
        CDbTexObjectVoidPtrIter i(*list);
        for (CDbTextObject* t : Textes_Du_Parcours(&i))
            values.push_back(t->Centre.y);
        return values;
    };
    EXPECT_EQ(ys(upper), (std::vector<double>{3.000005, 3.5}));
    EXPECT_EQ(ys(lower), (std::vector<double>{3.000005, 2.5}));
    // Copies: the lists own texts of their own.
    CDbTexObjectVoidPtrIter check(*upper);
    EXPECT_NE(Textes_Du_Parcours(&check).first(), owned[0].get());
    CDbTextObject::Detruire_Liste_De_Textes(&upper);
    CDbTextObject::Detruire_Liste_De_Textes(&lower);
}

TEST(SplitTextsOnY, NullArgumentsAreAssertions)
{
    t_Liste_VoidPtr source;
    CDbTexObjectVoidPtrIter it(source);
    t_Liste_VoidPtr* upper = nullptr;
    t_Liste_VoidPtr* lower = nullptr;
    EXPECT_THROW(Split_L_Textes_y(nullptr, &upper, &lower, 0.0), AssertionError);
    EXPECT_THROW(Split_L_Textes_y(&it, nullptr, &lower, 0.0), AssertionError);
    EXPECT_THROW(Split_L_Textes_y(&it, &upper, nullptr, 0.0), AssertionError);
}
