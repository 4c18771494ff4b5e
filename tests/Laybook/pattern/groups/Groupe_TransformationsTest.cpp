// Whole-group transforms: the lock and the views of a translation, the template's
// share in each transform, the lengths a uniform scale carries, the grain line at the
// centre of a piece, and the change of a point's grading kind.

#include "Laybook/pattern/groups/Groupe_Transformations.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/geo/FctTransfert.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/pattern/darts/Pince_Contour.h"
#include "Laybook/pattern/grading/Gradation.h"
#include "Laybook/pattern/groups/CDbPlan.h"
#include "Laybook/pattern/groups/Gestion_Vues.h"
#include "Laybook/pattern/groups/Groupe_Objet.h"
#include "Laybook/pattern/iterators/Iter_KIVSt.h"
#include "Laybook/pattern/outlines/Droit_Fil.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/pleats/Pli.h"
#include "Laybook/pattern/points/Listes_Vecteurs.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "Laybook/pattern/points/Rotateur.h"
#include "Laybook/pattern/seams/Couture.h"
#include "Laybook/pattern/text/Texte_KIV.h"
#include "tests/Laybook/LaybookTestSupport.h"
#include "tests/Laybook/pattern/groups/FullPiece.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

using KivSystem::AssertionError;
using KivTest::expectThrow;
using LaybookTest::fillFullPiece;
using LaybookTest::FullPiece;
using LaybookTest::nestOfBreaks;
using LaybookTest::pointAt;

namespace {

// Message expected with every AssertionError in these tests; scaling without a nest is the
// exception, with a FatalError and a text of its own.
char const* const k_InvalidTransformation = "Invalid Operation";

// A plain group with one free point at (1, 2) and a template with one at (5, 5).
struct WithTemplate
{
    // The two points have different positions, so a test can tell whether a transform reached the
    // group, the template or both. The template receives its point before it is attached.
    WithTemplate() : g(Nouveau_Groupe(false))
    {
        point = pointAt(1, 2);
        G_Ajouter_Un_Vecteur_Groupe(g.get(), point);
        Groupe_Objet* modele = Nouveau_Groupe(false);
        modelePoint = pointAt(5, 5);
        G_Ajouter_Un_Vecteur_Groupe(modele, modelePoint);
        g->Set_Template(modele);
    }

    std::unique_ptr<Groupe_Objet> g;
    t_Point_KIV* point = nullptr;
    t_Point_KIV* modelePoint = nullptr;
};

// Returns a copy of the position, which keeps its value when the point moves later.
t_Point2D ou(t_Point_KIV const* p)
{
    return t_Point2D(p->x, p->y);
}

// Applique changes the point through its pointer. Since p is passed by value, only this local copy
// is altered and the caller's point stays as it was.
t_Point2D image(t_FctTransfert const& f, t_Point2D p)
{
    f.Applique(&p);
    return p;
}

} // namespace

TEST(GroupTranslation, MovesTheGroupAndItsTemplateUnlessTheLockHoldsIt)
{
    // Crosses the four lock values with both override values, which makes eight cases, each on a
    // new group so that no movement carries over.
    for (int lock = 0; lock <= 3; ++lock) {
        for (e_Etat_Deplacement_Verouille forcer : {e_Deplacement_Selon_Lock, e_Deplacement_Force}) {
            SCOPED_TRACE(testing::Message() << "lock " << lock << " override " << forcer);
            WithTemplate w;
            w.g->Set_Lock(static_cast<e_Lock>(lock));
            t_Point2D const v(3, -1);
            Gr_Translation_Totale(w.g.get(), &v, true, forcer);
            // Locks 1 and 3 let the translation through, 0 and 2 hold it back, and the forced
            // value moves the group whatever the lock.
            bool const bouge = lock == 1 || lock == 3 || forcer == e_Deplacement_Force;
            // With v = (3, -1), the point goes from (1, 2) to (4, 1) and the template's point from
            // (5, 5) to (8, 4). A held group keeps both.
            EXPECT_EQ(ou(w.point), bouge ? t_Point2D(4, 1) : t_Point2D(1, 2));
            EXPECT_EQ(ou(w.modelePoint), bouge ? t_Point2D(8, 4) : t_Point2D(5, 5));
            // The image of the origin shows the accumulated translation directly: v after a move,
            // (0, 0) when the lock held.
            EXPECT_EQ(image(*w.g->Fct_Transfert, t_Point2D(0, 0)), bouge ? v : t_Point2D(0, 0));
            // The template moves, its own placement does not.
            EXPECT_EQ(image(*w.g->Template->Fct_Transfert, t_Point2D(0, 0)), t_Point2D(0, 0));
        }
    }
}

TEST(GroupTranslation, RecordsTheViewOnlyWithAPlanAndRefusesAPlanNumberWithoutView)
{
    struct Row
    {
        bool sansVues;
        bool avecPlan;
        short numero;
        bool refuse;
        bool enregistre;
    };
    // The view is recorded in the first row only: views wanted, a plan present, number 1. Numbers
    // 2 and -1 are refused while views are wanted, yet 7 passes when they are switched off,
    // because the number then plays no part.
    for (Row const& row :
         {Row{false, true, 1, false, true}, Row{true, true, 1, false, false}, Row{false, false, 1, false, false},
          Row{false, true, 2, true, false}, Row{false, true, -1, true, false}, Row{true, true, 7, false, false}}) {
        SCOPED_TRACE(testing::Message() << row.sansVues << row.avecPlan << row.numero);
        WithTemplate w;
        CDbPlan plan;
        plan.Numero = row.numero;
        if (row.avecPlan)
            w.g->Plan = &plan;
        t_Point2D const v(2, 3);
        auto const translater = [&] { Gr_Translation_Totale(w.g.get(), &v, row.sansVues, e_Deplacement_Force); };
        if (row.refuse) {
            expectThrow<AssertionError>(translater, k_InvalidTransformation);
            // A refusal must come before any change: neither the point nor the placement may have
            // moved, although the move was forced.
            EXPECT_EQ(ou(w.point), t_Point2D(1, 2));
            EXPECT_EQ(image(*w.g->Fct_Transfert, t_Point2D(0, 0)), t_Point2D(0, 0));
        } else {
            translater();
            // (1, 2) moved by (2, 3) gives (3, 5), whether or not the view was recorded.
            EXPECT_EQ(ou(w.point), t_Point2D(3, 5));
        }
        // Plan number 1 writes to view 1, and view 0 keeps its zero vector in every row.
        EXPECT_EQ(w.g->Vues->Get_Vect_Vue(1), row.enregistre ? v : t_Point2D(0, 0));
        EXPECT_EQ(w.g->Vues->Get_Vect_Vue(0), t_Point2D(0, 0));
        // The plan is declared after w and is therefore destroyed first. Detaching it keeps the
        // group from holding a dangling pointer while it is destroyed itself.
        w.g->Plan = nullptr;
    }
}

TEST(GroupRotation, TurnsTheTemplateAndAccumulatesInBothPlacements)
{
    WithTemplate w;
    // Lock 0 holds back an unforced translation, but the rotation below is expected to go through
    // all the same.
    w.g->Set_Lock(e_Lock_0);
    t_Point2D const pivot(1, 1);
    // Reference points outside any group, turned by the rotator directly. The exact comparison
    // below then needs no hand-computed coordinates.
    t_Point_KIV* attendu = pointAt(1, 2);
    t_Point_KIV* attenduModele = pointAt(5, 5);
    t_Rotateur_Pivot const rotateur(90, pivot);
    rotateur.Rotationne_Point(attendu);
    rotateur.Rotationne_Point(attenduModele);

    Gr_Rotation_Totale(w.g.get(), 90, &pivot);
    EXPECT_EQ(ou(w.point), ou(attendu));
    EXPECT_EQ(ou(w.modelePoint), ou(attenduModele));
    // In contrast to a translation, a rotation is accumulated in the template's placement as well
    // as in the group's.
    for (t_FctTransfert const* f : {w.g->Fct_Transfert, w.g->Template->Fct_Transfert}) {
        t_FctTransfert seul;
        seul.Acc_Rotation(90, pivot);
        // The test point (3, 7) lies away from the pivot (1, 1), which every rotation about it
        // would leave in place.
        EXPECT_EQ(image(*f, t_Point2D(3, 7)), image(seul, t_Point2D(3, 7)));
    }
    // No group holds these two points, so the test has to destroy them itself.
    Detruire_Vecteur_Objet(&attendu);
    Detruire_Vecteur_Objet(&attenduModele);
}

TEST(GroupTransfer, AppliesToTheGroupAloneAndKeepsItsPlacement)
{
    WithTemplate w;
    t_FctTransfert f;
    f.Acc_Translation(t_Point2D(10, 0));
    w.g->Appliquer_Transformation(f);
    // (1, 2) shifted by (10, 0) gives (11, 2). The template and the accumulated placement take no
    // part in this call.
    EXPECT_EQ(ou(w.point), t_Point2D(11, 2));
    EXPECT_EQ(ou(w.modelePoint), t_Point2D(5, 5));
    EXPECT_EQ(image(*w.g->Fct_Transfert, t_Point2D(0, 0)), t_Point2D(0, 0));
}

TEST(GroupScale, UniformScaleCarriesSeamDartAndPleatLengthsAndKeepsZero)
{
    struct Row
    {
        double sx;
        double sy;
        bool coutures;
        double couture;
        double poincon;
        double pli1;
        double pli2;
    };
    // Scaling by 2 doubles every length: seam 1 to 2, dart 3 to 6, pleat 1.5 to 3 and 4 to 8.
    // Scaling by (2, 1) is not uniform and changes none of them. In the last row 0.5 halves the
    // dart and pleat lengths, while the seam stays 1 because seams are switched off.
    for (Row const& row :
         {Row{2, 2, true, 2, 6, 3, 8}, Row{2, 1, true, 1, 3, 1.5, 4}, Row{0.5, 0.5, false, 1, 1.5, 0.75, 2}}) {
        SCOPED_TRACE(testing::Message() << row.sx << "," << row.sy << " seams " << row.coutures);
        std::unique_ptr<Groupe_Objet> g(Nouveau_Groupe(true));
        FullPiece p = fillFullPiece(g.get());
        // All seams of the outline start from the same width, so one expected value per row serves
        // for each of them.
        for (t_Couture* c = COU_Avoir_Premiere_Couture(p.outline); c != nullptr; c = COU_Avoir_Couture_Suivante(c))
            c->Valeur_De_Couture_1 = 1;
        PIC_Set_Dist_Poincon(p.dart, 3);
        PIC_Set_Longueur_Finie(p.dart, 0);
        PLI_Set_Dist_Poincon(p.pleat, 1, 1.5);
        PLI_Set_Dist_Poincon(p.pleat, 2, 4);
        G_Scale(p.outline, row.sx, row.sy, row.coutures);
        for (t_Couture* c = COU_Avoir_Premiere_Couture(p.outline); c != nullptr; c = COU_Avoir_Couture_Suivante(c))
            EXPECT_DOUBLE_EQ(c->Valeur_De_Couture_1, row.couture);
        EXPECT_DOUBLE_EQ(PIC_Get_Dist_Poincon(p.dart), row.poincon);
        // A zero length stays zero.
        EXPECT_DOUBLE_EQ(PIC_Get_Longueur_Finie(p.dart), 0);
        EXPECT_DOUBLE_EQ(PLI_Get_Dist_Poincon(p.pleat, 1), row.pli1);
        EXPECT_DOUBLE_EQ(PLI_Get_Dist_Poincon(p.pleat, 2), row.pli2);
    }
}

TEST(GroupScale, AccumulatedFactors)
{
    std::unique_ptr<Groupe_Objet> g(Nouveau_Groupe(false));
    g->Accumuler_Scale_Sur_Gradation(2, 0.5);
    g->Accumuler_Scale_Sur_Gradation(3, 1);
    // Factors multiply axis by axis: 2 * 3 = 6 in x and 0.5 * 1 = 0.5 in y.
    EXPECT_DOUBLE_EQ(g->Echelle_X, 6);
    EXPECT_DOUBLE_EQ(g->Echelle_Y, 0.5);
    // A zero on one axis is accepted and makes that factor 0. Only the pair of zeros is refused,
    // and it leaves Echelle_Y at 0.5.
    g->Accumuler_Scale_Sur_Gradation(0, 1);
    EXPECT_DOUBLE_EQ(g->Echelle_X, 0);
    expectThrow<AssertionError>([&] { g->Accumuler_Scale_Sur_Gradation(0, 0); }, k_InvalidTransformation);
    EXPECT_DOUBLE_EQ(g->Echelle_Y, 0.5);
}

TEST(GroupGrainLine, CentredOnAnLShapedPieceWithItsInformationText)
{
    std::unique_ptr<Groupe_Objet> g(Nouveau_Groupe(true));
    Gabarit_Objet* gabarit = Nouveau_Gabarit();
    for (t_Point2D const& p :
         {t_Point2D(0, 0), t_Point2D(20, 0), t_Point2D(20, 10), t_Point2D(10, 10), t_Point2D(10, 30), t_Point2D(0, 30)})
        G_Ajouter_Un_Vecteur_Contour(gabarit, pointAt(p.x, p.y), nullptr);
    Ajouter_Un_Gabarit_Au_Groupe(g.get(), gabarit);
    double x = 0;
    double y = 0;
    // The expected centre comes from the group itself, so the test checks that grain line and text
    // both land on the point Calculer_Centre gives, not how that point is found.
    g->Calculer_Centre(&x, &y);
    g->Centrer_Droit_Fil_Et_Text_Piece_Info();
    EXPECT_EQ(ou(Get_Centre_Droit_Fil(g.get())), t_Point2D(x, y));
    EXPECT_EQ(ou(g->Textes.first()->center()), t_Point2D(x, y));

    std::unique_ptr<Groupe_Objet> plain(Nouveau_Groupe(false));
    // For a group created with false, centring does nothing and raises no error, whereas setting
    // the grain line's position explicitly is refused.
    EXPECT_NO_THROW(plain->Centrer_Droit_Fil_Et_Text_Piece_Info());
    expectThrow<AssertionError>([&] { plain->Positionner_Droit_Fil(1, 2); }, k_InvalidTransformation);
}

TEST(GroupGrading, IrregularOnceAndNeverWithoutANest)
{
    t_Gradation const nid = nestOfBreaks({1, 3, 4}, 2);
    t_Point_KIV* point = pointAt(1, 1);
    // A nonzero evolution makes both outcomes visible: it must survive the refused call and be
    // cleared by the successful one.
    point->Gradation.Evolutions[3] = t_Point2D(2, 0);
    // Without a nest nothing can size the data: refused, the point as it was.
    expectThrow<AssertionError>([&] { V_Change_Type_Gradation(point, nullptr, true); }, k_InvalidTransformation);
    EXPECT_EQ(point->Gradation_Irreguliere, nullptr);
    EXPECT_EQ(point->Gradation.Evolutions[3], t_Point2D(2, 0));

    V_Change_Type_Gradation(point, &nid, true);
    ASSERT_NE(point->Gradation_Irreguliere, nullptr);
    // The address is kept to show that the repeated calls neither replace nor remove the irregular
    // data.
    Irregul_Gradation_Data const* donnees = point->Gradation_Irreguliere;
    // Once the point is irregular, its regular evolutions are all reset to zero, including the (2,
    // 0) set above.
    for (t_Point2D const& e : point->Gradation.Evolutions)
        EXPECT_EQ(e, t_Point2D(0, 0));
    // Already irregular: nothing, even without a nest.
    V_Change_Type_Gradation(point, &nid, true);
    V_Change_Type_Gradation(point, nullptr, true);
    EXPECT_EQ(point->Gradation_Irreguliere, donnees);
    Detruire_Vecteur_Objet(&point);
}

TEST(GroupTransforms, NullArgumentsAreRefused)
{
    std::unique_ptr<Groupe_Objet> g(Nouveau_Groupe(false));
    // A valid vector, so that the translation and rotation calls below can each be given a single
    // null argument at a time.
    t_Point2D const v(1, 1);
    std::vector<std::function<void()>> const appels{
        [&] { Gr_Translation_Totale(nullptr, &v, true, e_Deplacement_Force); },
        [&] { Gr_Translation_Totale(g.get(), nullptr, true, e_Deplacement_Force); },
        [&] { Gr_Rotation_Totale(nullptr, 1, &v); },
        [&] { Gr_Rotation_Totale(g.get(), 1, nullptr); },
        [&] { Gr_Rotation_Totale_Parametree(nullptr, t_Rotateur_Pivot(1, v)); },
        [&] { Scale_Groupe(nullptr, 1, 1, false, nullptr, v, t_FctTransfert()); },
        [] { G_Scale(nullptr, 1, 1, true); },
        [] { V_Change_Type_Gradation(nullptr, nullptr, false); },
        [] { Gr_Change_Type_Gradation(nullptr, nullptr, false); },
    };
    for (std::size_t i = 0; i < appels.size(); ++i) {
        SCOPED_TRACE(i);
        expectThrow<AssertionError>(appels[i], k_InvalidTransformation);
    }
}

TEST(GroupScale, ScalesTheGroupWithoutItsTemplateAndRebuildsIt)
{
    t_Gradation const nid = nestOfBreaks({1, 3, 4}, 2);
    WithTemplate w;
    Gabarit_Objet* gabarit = Nouveau_Gabarit();
    for (t_Point2D const& p : {t_Point2D(0, 0), t_Point2D(4, 0), t_Point2D(4, 2), t_Point2D(0, 2)})
        G_Ajouter_Un_Vecteur_Contour(gabarit, pointAt(p.x, p.y), nullptr);
    Ajouter_Un_Gabarit_Au_Groupe(w.g.get(), gabarit);
    // Two steps after the first contour point (0, 0) is the corner (4, 2), opposite the origin.
    t_Point_KIV* const coin = G_Premier_Vecteur_Contour(gabarit)->Vecteur_Suivant->Vecteur_Suivant;
    // Taken by value, since the group's own placement could otherwise change along with the
    // reference.
    t_FctTransfert const placement = *w.g->Fct_Transfert;

    Scale_Groupe(w.g.get(), 2, 3, false, &nid, t_Point2D(1, 0), t_FctTransfert());
    // Scaling is about the centre (1, 0). The point (1, 2) keeps x = 1 and gets y = 2 * 3 = 6; the
    // corner (4, 2) gets x = 1 + (4 - 1) * 2 = 7 and y = 6.
    EXPECT_EQ(ou(w.point), t_Point2D(1, 6));
    EXPECT_EQ(ou(coin), t_Point2D(7, 6));
    EXPECT_EQ(ou(w.modelePoint), t_Point2D(5, 5));
    // Scaling the geometry does not enter the accumulated factor, which only
    // Accumuler_Scale_Sur_Gradation changes in these tests.
    EXPECT_DOUBLE_EQ(w.g->Echelle_X, 1);
    EXPECT_EQ(image(*w.g->Fct_Transfert, t_Point2D(3, 4)), image(placement, t_Point2D(3, 4)));
    // The rebuild refreshes the stored bounds (a point's margin around the far corner).
    EXPECT_NEAR(w.g->Rect_Englobant.Droite, 7 + t_Point_KIV::Agrandissement, 1e-9);

    // The rebuild needs the nest: refused, and the copy taken before goes too.
    expectThrow<KivSystem::FatalError>(
        [&] { Scale_Groupe(w.g.get(), 1, 1, false, nullptr, t_Point2D(0, 0), t_FctTransfert()); }, "Unexpected error.");
}

TEST(GroupGrading, TheWholeGroupWithItsTemplate)
{
    t_Gradation const nid = nestOfBreaks({1, 3, 4}, 2);
    WithTemplate w;
    // The group version reaches the template's points too, in both directions: the data exists on
    // both points after true and is gone from both after false.
    Gr_Change_Type_Gradation(w.g.get(), &nid, true);
    EXPECT_NE(w.point->Gradation_Irreguliere, nullptr);
    EXPECT_NE(w.modelePoint->Gradation_Irreguliere, nullptr);
    Gr_Change_Type_Gradation(w.g.get(), &nid, false);
    EXPECT_EQ(w.point->Gradation_Irreguliere, nullptr);
    EXPECT_EQ(w.modelePoint->Gradation_Irreguliere, nullptr);
}

TEST(GroupTranslation, EveryPointOfAFullPieceMovesOnce)
{
    std::unique_ptr<Groupe_Objet> g(Nouveau_Groupe(true));
    fillFullPiece(g.get());
    // Pairs each point the group iterator yields with a copy of its position, so the pointer later
    // gives the new place and the pair still holds the old one.
    auto const positions = [&] {
        std::vector<std::pair<t_Point_KIV*, t_Point2D>> tous;
        t_Iter_Vecteur_Groupe points;
        points.Debut(g.get());
        t_Point_KIV* point = nullptr;
        while (points.Suivant(point))
            tous.emplace_back(point, ou(point));
        return tous;
    };
    auto const avant = positions();
    // Guards against an iteration that finds few or no points, in which case the loop below would
    // pass without testing much.
    ASSERT_GT(avant.size(), 30u);
    t_Point2D const v(0.5, -2);
    Gr_Translation_Totale(g.get(), &v, true, e_Deplacement_Selon_Lock);
    // A point reached by two paths and moved twice would be off by (1, -4) instead of (0.5, -2)
    // and fail here.
    for (auto const& [point, position] : avant)
        EXPECT_EQ(ou(point), t_Point2D(position.x + v.x, position.y + v.y)) << position.x << "," << position.y;
}
