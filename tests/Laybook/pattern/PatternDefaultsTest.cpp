// Construction and destruction of the geometry, container and point classes, and the
// defaults whose slip would hurt the code built on them later.

#include "Laybook/containers/NIntListe.h"
#include "Laybook/containers/Trieur_Liste.h"
#include "Laybook/geo/Courbe_Polyg.h"
#include "Laybook/geo/Descr_SousCourbe.h"
#include "Laybook/geo/FctTransfert.h"
#include "Laybook/geo/MatriceR.h"
#include "Laybook/geo/Segment.h"
#include "Laybook/pattern/groups/Gestion_Vues.h"
#include "Laybook/pattern/iterators/Iter_KIVSt.h"
#include "Laybook/pattern/notches/Notch.h"
#include "Laybook/pattern/notches/UserNotch.h"
#include "Laybook/pattern/points/Gest_Pts_Internes.h"
#include "Laybook/pattern/points/Point_KIV.h"

#include <gtest/gtest.h>

namespace {

// Every element of a matrix, row by row.
std::vector<double> elements(t_MatriceR const& m)
{
    // Flattens the rows into one vector, so comparisons cover the number of values and their
    // order. The division into rows is not kept: six zeros stand for a 2 by 3 matrix.
    std::vector<double> values;
    for (QVector<double> const& row : m)
        values.insert(values.end(), row.begin(), row.end());
    return values;
}

} // namespace

TEST(PatternDefaults, ListsStartEmptyAndDieWithoutTouchingTheirValues)
{
    t_NIntListe<int> plain;
    EXPECT_EQ(plain.Get_Nb_Elements(), 0);
    EXPECT_EQ(plain.Get_Premier_Elem(), nullptr);
    EXPECT_EQ(plain.Get_Dernier_Elem(), nullptr);

    t_NIntListe_Indicee<bool> indexed(0);
    EXPECT_EQ(indexed.Get_Nb_Elements(), 0);
    // A negative size is accepted and gives an empty list, the same as size 0.
    t_NIntListe_Indicee<bool> negative(-3);
    EXPECT_EQ(negative.Get_Nb_Elements(), 0);

    t_Liste_Possedante<t_Point_KIV> owning;
    EXPECT_EQ(owning.Get_Nb_Elements(), 0);

    // A walker that has been built but not started has no current element and yet is not finished,
    // so Fini being false does not mean that Courant can be used. It is declared after the list it
    // points to and is therefore destroyed before it.
    t_IterNIntListe<int> walker(&plain);
    EXPECT_EQ(walker.Courant, nullptr);
    EXPECT_FALSE(walker.Fini);
    EXPECT_EQ(walker.Direction, 0);
}

TEST(PatternDefaults, GradedPointStartsPlainUngradedAndUnlinked)
{
    // Built first so that its identifier can be compared with the next one: identifiers grow with
    // each construction, and no fixed value is expected because other tests may have made points
    // before.
    t_Point_KIV first;
    t_Point_KIV point;
    EXPECT_GT(point.Get_Num_ID(), first.Get_Num_ID());
    EXPECT_EQ(point.x, 0.0);
    EXPECT_EQ(point.y, 0.0);
    EXPECT_EQ(point.Type_Vecteur, 0);
    EXPECT_EQ(point.Caracteristique, 1);
    EXPECT_EQ(point.Punch, nullptr);
    EXPECT_EQ(point.Etat_Match, 0);
    EXPECT_EQ(point.Bout_Symetrique, e_Bout_Sym_Aucun);
    EXPECT_FALSE(point.Inside_Notch.Actif);
    EXPECT_FALSE(point.Selection);
    EXPECT_EQ(point.Vecteur_Suivant, nullptr);
    EXPECT_EQ(point.Vecteur_Precedent, nullptr);
    // Every size's entry has to start at zero displacement, which is what an ungraded point means
    // here.
    for (t_Point2D const& evolution : point.Gradation.Evolutions)
        EXPECT_EQ(evolution, t_Point2D::Point2D_Nul);
    // No library reference, and the identity transform that goes with none.
    EXPECT_EQ(point.Index_Librairie, -1);
    EXPECT_EQ(point.Lib_m11, 1.0f);
    EXPECT_EQ(point.Lib_m12, 0.0f);
    EXPECT_EQ(point.Lib_m21, 0.0f);
    EXPECT_EQ(point.Lib_m22, 1.0f);
    EXPECT_EQ(point.Gradation_Irreguliere, nullptr);
    EXPECT_TRUE(point.Sections.isEmpty());
    EXPECT_EQ(t_Point_KIV::k_Precision, 0.03);
}

TEST(PatternDefaults, PunchRecordStartsWithTheIdentityMatrix)
{
    t_Punch_Carac punch;
    EXPECT_EQ(punch.Etendue_1 + punch.Etendue_2 + punch.Etendue_3 + punch.Etendue_4, 0.0f);
    EXPECT_EQ(punch.Taille_1 + punch.Taille_2 + punch.Taille_3 + punch.Taille_4 + punch.Taille_5 + punch.Taille_6,
              0.0f);
    // The identity matters because turning a punch multiplies this matrix by the rotation; a
    // matrix of zeros would stay zero whatever the turn.
    EXPECT_EQ(punch.m11, 1.0);
    EXPECT_EQ(punch.m12, 0.0);
    EXPECT_EQ(punch.m21, 0.0);
    EXPECT_EQ(punch.m22, 1.0);
}

TEST(PatternDefaults, MatricesStartAtZeroButTransferFunctionsAtTheIdentity)
{
    // The braces make a vector with one element of value 0, so a default matrix has a single zero
    // entry and is not empty. The parentheses in the lines below give a count and a value instead:
    // six, four and nine zeros.
    EXPECT_EQ(elements(t_MatriceR()), std::vector<double>{0.0});
    EXPECT_EQ(elements(t_MatriceR(2, 3)), std::vector<double>(6, 0.0));
    EXPECT_EQ(elements(t_MatriceR2x2()), std::vector<double>(4, 0.0));
    // A fresh homogeneous transform is not the identity.
    EXPECT_EQ(elements(t_MatriceTR3x3()), std::vector<double>(9, 0.0));

    t_FctTransfert transfer;
    // The accumulated transform starts at the identity so that the first one combined with it
    // keeps its effect. The cached inverse is still all zeros, and the flag checked below says it
    // must not be used yet.
    EXPECT_EQ(elements(transfer.Accumule), (std::vector<double>{1, 0, 0, 0, 1, 0, 0, 0, 1}));
    EXPECT_EQ(elements(transfer.Inverse_Cache), std::vector<double>(9, 0.0));
    EXPECT_FALSE(transfer.Inverse_Valide);
}

TEST(PatternDefaults, CurvesAndSegments)
{
    t_Courbe_Polyg empty;
    EXPECT_EQ(empty.Nombre_Points, 0);
    // An open curve has one segment fewer than points, and that is not clamped for an empty one: 0
    // - 1 = -1. Code that takes this count as a size has to allow for it.
    EXPECT_EQ(empty.Nombre_Segments, -1);
    EXPECT_TRUE(empty.Ouverte);
    EXPECT_TRUE(empty.Longueur_Perimee);
    EXPECT_TRUE(empty.Rect_Perime);
    EXPECT_TRUE(empty.Rect_Memo.Vide);

    struct Case
    {
        char const* name;
        t_Courbe_Polyg curve;
        short points;
        short segments;
        bool open;
    };
    // Open curves have points - 1 segments, closed ones as many as points, because the last point
    // joins the first: 3 points give 2 or 3. In the vector row the flag means open, so false makes
    // a closed curve with 4 segments.
    Case const cases[] = {
        {"three open", t_Courbe_Polyg(3, Courbe_Ouverte), 3, 2, true},
        {"three closed", t_Courbe_Polyg(3, Courbe_Fermee), 3, 3, false},
        {"two points", t_Courbe_Polyg(t_Point2D(0, 0), t_Point2D(1, 0)), 2, 1, true},
        {"one point", t_Courbe_Polyg(t_Point2D(2, 2)), 1, 0, true},
        {"closed vector", t_Courbe_Polyg(QVector<t_Point2D>(4), false), 4, 4, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // The stored count repeats the size of the point vector, so both are checked; a
        // constructor that set only one would leave them out of step.
        EXPECT_EQ(c.curve.Points.size(), c.points);
        EXPECT_EQ(c.curve.Nombre_Points, c.points);
        EXPECT_EQ(c.curve.Nombre_Segments, c.segments);
        EXPECT_EQ(c.curve.Ouverte, c.open);
    }

    t_Segment segment;
    EXPECT_EQ(segment.P1, t_Point2D::Point2D_Nul);
    EXPECT_EQ(segment.P2, t_Point2D::Point2D_Nul);
    t_Triangle triangle;
    EXPECT_EQ(triangle.C, t_Point2D::Point2D_Nul);

    t_IterPoints_CourbePolyg points(&empty);
    EXPECT_EQ(points.Restants, 0);
    // Nothing remains to be walked on an empty curve even though its segment count is -1, so the
    // iterator must not take that count over as it stands.
    t_IterSegments_CourbePolyg segments(&empty);
    EXPECT_EQ(segments.Restants, 0);
}

TEST(PatternDefaults, NotchesAndTables)
{
    t_Notch notch;
    // A notch that has been given no name counts as a system notch.
    EXPECT_TRUE(notch.isSystemNotch());
    EXPECT_TRUE(notch.Nom.isEmpty());
    EXPECT_EQ(notch.Profondeur + notch.Largeur + notch.Largeur_Fond + notch.Ecart, 0.0f);
    EXPECT_FALSE(notch.Est_Double);
    EXPECT_FALSE(notch.Selon_Direction_Point);

    t_Notch_Table_Conversion table;
    EXPECT_TRUE(table.Notches.empty());
    EXPECT_FALSE(table.Conversion_Cran_Existe);

    KivSystem::UserNotch user;
    EXPECT_TRUE(user.name.isEmpty());
    EXPECT_EQ(user.depth + user.width + user.bottomWidth + user.spacing, 0.0);
    EXPECT_FALSE(user.isDouble);
    EXPECT_FALSE(user.followsPointDirection);
}

TEST(PatternDefaults, CompositeWalkersAndHoldersStartEmpty)
{
    t_Iter_Vecteur_Gabarit outline_walk;
    // These composite walkers start finished, unlike the plain list walker, which starts with Fini
    // false. Their inner walkers do the same.
    EXPECT_TRUE(outline_walk.Fini);
    EXPECT_EQ(outline_walk.Courant, nullptr);
    EXPECT_EQ(outline_walk.Phase, 0);
    EXPECT_EQ(outline_walk.Iter_Points_Internes, nullptr);
    EXPECT_TRUE(outline_walk.Iter_Contour.Fini);
    EXPECT_EQ(outline_walk.Index, -1);

    t_Iter_Vecteur_Groupe group_walk;
    EXPECT_TRUE(group_walk.Fini);
    EXPECT_EQ(group_walk.Type_Iter, t_Iter_Vecteur_G::e_Tous_Les_Vecteurs);
    EXPECT_TRUE(group_walk.Iter_Vecteurs_Gabarit.Fini);

    // The holder and its walker own heap parts of their own.
    t_Gest_Pts_Internes holder;
    t_Iter_Points_Internes internal_walk(holder);
    t_Gestion_Vues views;
}
