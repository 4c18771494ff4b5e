// The seam-state adjusters: which outlines they convert, the template rule, and
// the conversion back to the external state.

#include "Laybook/pattern/import/Ajusteur_Etat_Coutures.h"

#include "KivCore/core/Exceptions.h"
#include "tests/Laybook/pattern/darts/DartFixture.h"
#include "tests/Laybook/pattern/import/OwnedPiece.h"

#include <gtest/gtest.h>

#include <memory>

using ImportTest::OwnedPiece;
using LaybookTest::failure;

namespace {

// A square piece with one seam and a link whose end is a free point lying on
// contour point p[2]: converting to the external state hangs the link on p[2].
struct LinkedPiece
{
    explicit LinkedPiece(bool avec_couture = true) : s({{0, 0}, {10, 0}, {10, 10}, {0, 10}})
    {
        if (avec_couture)
            couture = s.seam(s.p[0], s.p[1], s.internalPoint(1, 1), s.internalPoint(9, 1));
        lien = s.link(s.freePoint(5, 5), s.freePoint(10, 10));
    }
    // Whether the link was hung on the contour point.
    bool attached() const { return L_Get_V2(lien) == s.p[2]; }

    OwnedPiece s;
    t_Couture_Patt* couture = nullptr;
    Lien_Objet* lien = nullptr;
};

int freePoints(Groupe_Objet const* groupe)
{
    int n = 0;
    for (t_Point_KIV const* p = groupe->Premier_Vecteur; p != nullptr; p = p->Vecteur_Suivant)
        ++n;
    return n;
}

} // namespace

TEST(SeamStateAdjuster, PiecesAtTheTargetOrWithoutSeamsAreLeftAlone)
{
    struct Row
    {
        bool couture;
        e_Etat_Coutures etat;
        e_Etat_Coutures cible;
        bool attache;
    };
    Row const rows[]{
        {false, e_Etat_Coutures_Externe, e_Etat_Coutures_Externe, false},
        {false, e_Etat_Coutures_Externe, e_Etat_Coutures_Interne, false},
        {true, e_Etat_Coutures_Externe, e_Etat_Coutures_Externe, false},
        {true, e_Etat_Coutures_Interne, e_Etat_Coutures_Interne, false},
        {true, e_Etat_Coutures_Interne, e_Etat_Coutures_Externe, true},
    };
    for (Row const& row : rows) {
        LinkedPiece piece(row.couture);
        if (piece.couture != nullptr)
            piece.couture->Etat = row.etat;
        std::vector<t_Point_KIV*> const anneau = piece.s.ring();
        COU_Gab_Construire_Etat_Coutures(piece.s.group(), nullptr, row.cible);
        EXPECT_EQ(piece.attached(), row.attache) << row.couture << row.etat << row.cible;
        EXPECT_EQ(piece.s.ring(), anneau);
        // The state is read, never written.
        if (piece.couture != nullptr) {
            EXPECT_EQ(piece.couture->Etat, row.etat);
        }
    }
}

// Converting to the external state hangs the link ends lying on contour points on
// them; a free point no link uses any more goes.
TEST(SeamStateAdjuster, ToExternalHangsLinksOnTheContour)
{
    LinkedPiece piece;
    piece.couture->Etat = e_Etat_Coutures_Interne;
    int const libres = freePoints(piece.s.group());
    COU_Gab_Construire_Etat_Coutures(piece.s.group(), nullptr, e_Etat_Coutures_Externe);
    EXPECT_TRUE(piece.attached());
    EXPECT_EQ(freePoints(piece.s.group()), libres - 1);
    EXPECT_EQ(piece.s.ring(), piece.s.p);
}

// Once the piece is converted, the template's piece outline is converted without
// looking at its own state; a piece left alone leaves its template alone.
TEST(SeamStateAdjuster, TheTemplateFollowsThePiece)
{
    for (bool convertie : {false, true}) {
        LinkedPiece piece;
        piece.couture->Etat = convertie ? e_Etat_Coutures_Interne : e_Etat_Coutures_Externe;
        auto modele = std::make_unique<LinkedPiece>();
        Groupe_Objet* const groupe_modele = modele->s.g.release();
        piece.s.group()->Set_Template(groupe_modele);
        COU_Gab_Construire_Etat_Coutures(piece.s.group(), nullptr, e_Etat_Coutures_Externe);
        EXPECT_EQ(modele->attached(), convertie);
        EXPECT_EQ(modele->couture->Etat, e_Etat_Coutures_Externe);
    }
}

// Seams left external are brought to the internal state through the conversion of
// the outline: a curved sewing segment hands its curve to the contour.
TEST(SeamStateAdjuster, ToInternalConvertsTheOutline)
{
    OwnedPiece s({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    t_Point2D const controle(5, -3);
    t_Couture_Patt* c = s.seam(s.p[0], s.p[1], s.p[0], s.p[1], &controle);
    COU_Gab_Construire_Etat_Coutures(s.group(), nullptr, e_Etat_Coutures_Interne);
    EXPECT_FALSE(COU_A_Courbe_Interne(c));
    EXPECT_EQ(s.ring().size(), 12u);
    EXPECT_EQ(c->Vecteur_Externe_1, s.p[0]);
}

TEST(SeamStateAdjuster, BadArgumentsAreRefused)
{
    LinkedPiece piece;
    EXPECT_EQ(failure([] { COU_Gab_Construire_Etat_Coutures(nullptr, nullptr, e_Etat_Coutures_Externe); }), "assert");
    EXPECT_EQ(
        failure([&] { t_Ajusteur_Coutures_Sans_Reconstruction(piece.s.group(), nullptr, e_Etat_Coutures_Aucune); }),
        "assert");
    t_Ajusteur_Coutures_Sans_Reconstruction ajusteur(piece.s.group(), nullptr, e_Etat_Coutures_Interne);
    EXPECT_EQ(failure([&] { ajusteur.Change_Etat_Coutures(nullptr); }), "assert");
    EXPECT_EQ(failure([&] { ajusteur.Change_Etat_Interne_A_Externe(nullptr); }), "assert");
    EXPECT_EQ(failure([&] { t_Cont_Ext_Util::Gabarit_Interne_A_Externe(piece.s.group(), nullptr); }), "assert");
}
