// Unfolding a half piece about its mirror line.

#include "Laybook/pattern/import/PieceMirror.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/pattern/mirrors/Miroir.h"
#include "tests/Laybook/pattern/darts/DartFixture.h"
#include "tests/Laybook/pattern/import/OwnedPiece.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

using ImportTest::OwnedPiece;
using KivSystem::PieceMirror;
using LaybookTest::failure;

namespace {

using Positions = std::vector<std::pair<double, double>>;

Positions positions(std::vector<t_Point_KIV*> const& points)
{
    Positions resultat;
    for (t_Point_KIV const* p : points)
        resultat.emplace_back(std::round(p->x * 1000) / 1000, std::round(p->y * 1000) / 1000);
    std::sort(resultat.begin(), resultat.end());
    return resultat;
}

t_Point_KIV* pointAt(OwnedPiece const& s, double x, double y)
{
    for (t_Point_KIV* p : s.ring()) {
        if (std::abs(p->x - x) < 1e-9 && std::abs(p->y - y) < 1e-9)
            return p;
    }
    return nullptr;
}

// The right half of a piece folded along the y axis: A (0, 0), P (6, 0), Q (6, 10),
// B (0, 10) along the next links, with the fold edge from B to A. With a stretch,
// X (-2, 5) sits between B and A on the far side of the fold and is discarded. P is
// graded in every size break.
struct HalfPiece
{
    explicit HalfPiece(bool piece, bool etendue = false)
        : s(etendue ? OwnedPiece({{0, 0}, {6, 0}, {6, 10}, {0, 10}, {-2, 5}}, piece)
                    : OwnedPiece({{0, 0}, {6, 0}, {6, 10}, {0, 10}}, piece))
    {
        for (int k = 0; k < 5; ++k)
            s.p[1]->Gradation.Evolutions[k] = t_Point2D(0.5 + k, 0.25 * k);
    }
    t_Point_KIV* A() const { return s.p[0]; }
    t_Point_KIV* B() const { return s.p[3]; }
    void unfold() { PieceMirror::create(s.group(), B(), A()); }

    OwnedPiece s;
};

Positions const k_Deplie{{-6, 0}, {-6, 10}, {0, 0}, {0, 10}, {6, 0}, {6, 10}};

} // namespace

TEST(PieceMirror, UnfoldsAHalfPieceWithItsGrading)
{
    for (bool piece : {true, false}) {
        for (bool etendue : {false, true}) {
            HalfPiece h(piece, etendue);
            t_Point_KIV* const a = h.A();
            t_Point_KIV* const b = h.B();
            h.unfold();
            std::vector<t_Point_KIV*> const anneau = h.s.ring();
            EXPECT_EQ(positions(anneau), k_Deplie) << piece << etendue;
            // The axis points stay themselves, and nothing is left of the mirror.
            EXPECT_NE(std::find(anneau.begin(), anneau.end(), a), anneau.end());
            EXPECT_NE(std::find(anneau.begin(), anneau.end(), b), anneau.end());
            EXPECT_EQ(h.s.group()->Miroir, nullptr);

            // The reflection of P mirrors each size of P.
            t_Point_KIV* const reflet = pointAt(h.s, -6, 0);
            ASSERT_NE(reflet, nullptr);
            for (int k = 0; k < 5; ++k) {
                EXPECT_NEAR(reflet->Gradation.Evolutions[k].x, -(0.5 + k), 1e-9) << k;
                EXPECT_NEAR(reflet->Gradation.Evolutions[k].y, 0.25 * k, 1e-9) << k;
            }
            EXPECT_NE(reflet->Get_Num_ID(), h.s.p[1]->Get_Num_ID());
        }
    }
}

// In a group that is not a piece, a point on the fold keeps to the fold in every size.
TEST(PieceMirror, AxisPointsOfAPlainGroupStayOnTheFold)
{
    HalfPiece h(false);
    for (int k = 0; k < 5; ++k)
        h.A()->Gradation.Evolutions[k] = t_Point2D(1.0 + k, 2.0);
    h.unfold();
    for (int k = 0; k < 5; ++k) {
        EXPECT_NEAR(h.A()->Gradation.Evolutions[k].x, 0.0, 1e-9) << k;
        EXPECT_DOUBLE_EQ(h.A()->Gradation.Evolutions[k].y, 2.0) << k;
    }
}

TEST(PieceMirror, AnOldMirrorIsReplacedAndNoneIsLeft)
{
    HalfPiece h(true);
    h.s.group()->Set_Miroir(new t_Miroir(t_Info_Miroir(*h.s.gabarit), h.A(), h.B(), h.s.group(), e_Cote_Miroir_Un));
    h.unfold();
    EXPECT_EQ(h.s.group()->Miroir, nullptr);
    EXPECT_EQ(positions(h.s.ring()), k_Deplie);
}

TEST(PieceMirror, FreePointsOnTheAxisBecomeOrdinary)
{
    HalfPiece h(true);
    t_Point_KIV* const sur_axe = h.s.freePoint(0.015, 5);
    t_Point_KIV* const loin = h.s.freePoint(3, 5);
    sur_axe->Type_Vecteur = 2;
    loin->Type_Vecteur = 2;
    h.unfold();
    for (t_Point_KIV const* p = h.s.group()->Premier_Vecteur; p != nullptr; p = p->Vecteur_Suivant) {
        bool const pres_de_l_axe = std::abs(p->x) < 0.02;
        EXPECT_EQ(p->Type_Vecteur, pres_de_l_axe ? 1 : 2) << p->x << ", " << p->y;
    }
}

// A seam sewn from a discarded point keeps a copy of it, owned by the outline, and
// is secured with b.
TEST(PieceMirror, SeamsReachingIntoTheDiscardedStretchAreSecured)
{
    HalfPiece h(true, true);
    t_Point_KIV* const x = h.s.p[4];
    CDbID const id_x = x->Get_Num_ID();
    t_Couture_Patt* couture = h.s.seam(x, h.A(), x, h.s.internalPoint(1, 1));
    h.unfold();
    EXPECT_EQ(couture->Vecteur_Frontiere_1, h.A());
    t_Point_KIV* const debut = COU_Get_Vecteur(couture, e_Cote_Couture_Depart, e_Position_Couture_Interne);
    EXPECT_EQ(debut->Get_Num_ID(), id_x);
    EXPECT_EQ(debut->x, -2.0);
    EXPECT_GT(h.s.gabarit->Avoir_Index_Vecteur_Interne(debut), 0);
}

TEST(PieceMirror, RefusalsLeaveThePieceAsItWas)
{
    struct Row
    {
        char const* nom;
        int a;
        int b;
        char const* issue;
    };
    // Indexes into the contour points; -1 a null point, 9 a point off the ring.
    Row const rows[]{
        {"null a", -1, 0, "assert"},
        {"null b", 3, -1, "assert"},
        {"equal axis points", 3, 3, "Unexpected error."},
        {"a off the ring", 9, 0, "assert"},
        {"b off the ring", 3, 9, "assert"},
    };
    for (Row const& row : rows) {
        HalfPiece h(true, true);
        t_Point_KIV* const ailleurs = h.s.internalPoint(3, 3);
        auto const point = [&](int i) { return i < 0 ? nullptr : i == 9 ? ailleurs : h.s.p[i]; };
        std::vector<t_Point_KIV*> const avant = h.s.ring();
        EXPECT_EQ(failure([&] { PieceMirror::create(h.s.group(), point(row.a), point(row.b)); }), row.issue) << row.nom;
        EXPECT_EQ(h.s.ring(), avant) << row.nom;
        EXPECT_EQ(h.s.gabarit->Get_Nb_Points_Internes(), 1) << row.nom;
    }

    EXPECT_EQ(failure([] { PieceMirror::create(nullptr, nullptr, nullptr); }), "assert");
    std::unique_ptr<Groupe_Objet> sans_gabarit(Nouveau_Groupe(true));
    HalfPiece h(true);
    EXPECT_EQ(failure([&] { PieceMirror::create(sans_gabarit.get(), h.A(), h.B()); }), "assert");
}

// A contour point just off the fold is not merged with its reflection, yet lies
// closer to the axis than a contour point may: the mirror is incoherent and stays
// on the group. A point clearly off the fold unfolds.
TEST(PieceMirror, AnIncoherentMirrorIsReportedAndKept)
{
    for (double ecart : {0.0205, 0.5}) {
        OwnedPiece s({{0, 0}, {6, 0}, {ecart, 5}, {6, 10}, {0, 10}}, false);
        bool const incoherent = ecart < 0.021;
        EXPECT_EQ(failure([&] { PieceMirror::create(s.group(), s.p[4], s.p[0]); }),
                  incoherent ? "Unexpected error." : "none");
        EXPECT_EQ(s.group()->Miroir != nullptr, incoherent) << ecart;
    }
}
