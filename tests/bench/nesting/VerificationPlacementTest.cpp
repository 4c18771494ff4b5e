/*
 * Feeds hand-written engine answers to VerifierPlacement and compares the verdict with what each
 * layout deserves. A small builder collects the given pieces, their matrices in the answer and the
 * contours already on the strip; its calls chain, and the last step hands everything to the
 * checker. One table holds layouts to refuse, each with the check that the message must name, and
 * the other holds layouts to accept, down to pieces that share an edge.
 */
#include "bench/nesting/VerificationPlacement.h"

#include "estimator/engine/EtatDePlacement.h"
#include "estimator/engine/Matrice4x4.h"
#include "estimator/engine/PolygonePlacement.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

using n_Banc::t_PieceAVerifier;
using n_Banc::t_PiecePlacee;
using n_Banc::VerifierPlacement;
using n_Placeur::t_EtatDePlacement;
using n_Placeur::t_Matrice4x4;
using n_Placeur::t_Point;
using n_Placeur::t_PolygonePlacement;

// The checker that judges every end-to-end run of the engine and every benchmark
// result: it must refuse what is wrong, naming the check, and accept what is right
// however closely the pieces lie.

namespace {

// The strip's width, measured along y from 0. Layouts may run on along x but not start before 0.
constexpr double k_largeur = 10.0;

std::vector<t_Point> rectangle(double w, double h)
{
    return {{0, 0}, {w, 0}, {w, h}, {0, h}};
}

// A square of side 10 whose top-right square of side 5 is cut away.
std::vector<t_Point> formeL()
{
    return {{0, 0}, {10, 0}, {10, 5}, {5, 5}, {5, 10}, {0, 10}};
}

t_Matrice4x4 translation(double x, double y)
{
    return t_Matrice4x4(t_Point(x, y, 0.0));
}

// Mirrored across the vertical line x = 0, then moved.
t_Matrice4x4 miroir(double x, double y)
{
    // The scale comes first and the move second: a 2 by 3 rectangle covers x from -2 to 0 once
    // mirrored, and a move by 2 brings it to 0 to 2.
    t_Matrice4x4 m;
    m.fixerScale(t_Point(-1.0, 1.0, 1.0));
    m.ajouterTranslation(t_Point(x, y, 0.0));
    return m;
}

// Pieces given to an engine and what it answered, written by hand.
class Cas
{
public:
    // A piece and, unless place is false, its matrix in the answer.
    Cas& piece(std::vector<t_Point> const& contour, t_Matrice4x4 const& m, bool miroirPermis = false)
    {
        polygones.emplace_back(contour);
        // The name uses the number of pieces given so far, so the first is piece 0, the same index
        // that encoreUneFois takes.
        pieces.push_back({&polygones.back(), contour, "piece " + std::to_string(pieces.size()), miroirPermis});
        placement.push_back({&polygones.back(), {t_EtatDePlacement(), m}});
        return *this;
    }
    // The piece is given to the checker but gets no entry in the answer, so it counts as missing.
    Cas& nonPlacee(std::vector<t_Point> const& contour)
    {
        polygones.emplace_back(contour);
        pieces.push_back({&polygones.back(), contour, "piece " + std::to_string(pieces.size()), false});
        return *this;
    }
    Cas& encoreUneFois(std::size_t i, t_Matrice4x4 const& m)
    {
        placement.push_back({pieces.at(i).polygone, {t_EtatDePlacement(), m}});
        return *this;
    }
    // The polygon goes into the answer only and not among the given pieces, which makes it unknown
    // to the checker.
    Cas& etrangere(t_Matrice4x4 const& m)
    {
        polygones.emplace_back(rectangle(1, 1));
        placement.push_back({&polygones.back(), {t_EtatDePlacement(), m}});
        return *this;
    }
    // The contour is given as it lies on the strip, since no matrix comes with it.
    Cas& fixe(std::vector<t_Point> const& contour)
    {
        fixes.push_back(contour);
        return *this;
    }

    n_Banc::t_Verdict verifier(std::int32_t code = 0) const
    {
        return VerifierPlacement(pieces, k_largeur, code, placement, fixes);
    }

private:
    std::deque<t_PolygonePlacement> polygones;
    std::vector<t_PieceAVerifier> pieces;
    std::vector<t_PiecePlacee> placement;
    std::vector<std::vector<t_Point>> fixes;
};

} // namespace

TEST(VerificationPlacement, RefusesBadLayoutsNamingTheCheck)
{
    struct Refus
    {
        std::string nom;
        Cas cas;
        std::int32_t code;
        // The message starts with the check's name.
        std::string verification;
    };
    std::vector<Refus> refus;
    // The layout itself is good, so only the outcome code 1 can cause the refusal.
    refus.push_back({"engine reported a failure", Cas().piece(rectangle(2, 2), translation(0, 0)), 1, "outcome code"});
    refus.push_back({"two pieces overlapping",
                     Cas().piece(rectangle(4, 4), translation(0, 0)).piece(rectangle(4, 4), translation(3, 1)), 0,
                     "overlap"});
    // The square lies in the hollow of the L, pushed 0.5 into its arm: the boxes
    // overlap either way, only the area tells.
    refus.push_back({"a piece pushed into another's notch",
                     Cas().piece(formeL(), translation(0, 0)).piece(rectangle(3, 3), translation(4.5, 5.5)), 0,
                     "overlap"});
    refus.push_back({"a piece on one already on the strip",
                     Cas().fixe({{0, 0}, {3, 0}, {3, 3}, {0, 3}}).piece(rectangle(2, 2), translation(2, 2)), 0,
                     "overlap"});
    // Covers y from 7 to 11, one beyond the strip's width of 10.
    refus.push_back({"a piece partly above the strip", Cas().piece(rectangle(2, 4), translation(0, 7)), 0, "strip"});
    refus.push_back({"a piece partly below the strip", Cas().piece(rectangle(2, 4), translation(1, -0.5)), 0, "strip"});
    refus.push_back(
        {"a piece partly before the strip's start", Cas().piece(rectangle(2, 4), translation(-1, 0)), 0, "strip"});
    // Both places are free and inside the strip, so the only thing wrong is that the second piece,
    // index 1, appears twice.
    refus.push_back({"a piece placed twice",
                     Cas()
                         .piece(rectangle(2, 2), translation(0, 0))
                         .piece(rectangle(1, 1), translation(5, 0))
                         .encoreUneFois(1, translation(7, 0)),
                     0, "placement"});
    refus.push_back({"a piece missing", Cas().piece(rectangle(2, 2), translation(0, 0)).nonPlacee(rectangle(1, 1)), 0,
                     "placement"});
    refus.push_back({"a piece that was never given",
                     Cas().piece(rectangle(2, 2), translation(0, 0)).etrangere(translation(5, 5)), 0, "placement"});
    // After the move the piece stands at x from 0 to 2, inside the strip, so only the mirroring
    // can be refused.
    refus.push_back({"a mirrored matrix where mirroring is not allowed",
                     Cas().piece(rectangle(2, 3), miroir(2, 0), false), 0, "mirror"});

    for (Refus const& r : refus) {
        const n_Banc::t_Verdict verdict = r.cas.verifier(r.code);
        EXPECT_FALSE(verdict.valide) << r.nom;
        // Searching backwards from position 0 can match only at the very start, which makes this a
        // prefix test. The colon keeps a longer name with the same beginning from passing.
        EXPECT_EQ(verdict.probleme.rfind(r.verification + ":", 0), 0u) << r.nom << ": " << verdict.probleme;
    }
}

TEST(VerificationPlacement, AcceptsGoodLayoutsHoweverClose)
{
    struct Accord
    {
        std::string nom;
        Cas cas;
    };
    std::vector<Accord> accords;
    accords.push_back({"pieces sharing an edge",
                       Cas()
                           .piece(rectangle(4, 4), translation(0, 0))
                           .piece(rectangle(4, 4), translation(4, 0))
                           .piece(rectangle(8, 2), translation(0, 4))});
    // A height of 10 fills the whole width, so both edges are touched at once and neither is
    // crossed.
    accords.push_back({"pieces on the strip's edges", Cas().piece(rectangle(2, 10), translation(0, 0))});
    accords.push_back({"a piece on the upper edge and one on the lower",
                       Cas().piece(rectangle(3, 2), translation(5, 8)).piece(rectangle(3, 2), translation(5, 0))});
    accords.push_back({"a square in the notch of an L, touching it",
                       Cas().piece(formeL(), translation(0, 0)).piece(rectangle(5, 5), translation(5, 5))});
    // The engine may leave pieces a rounding error into one another.
    accords.push_back(
        {"squares a rounding error into each other",
         Cas().piece(rectangle(4, 4), translation(0, 0)).piece(rectangle(4, 4), translation(4 - 1e-9, 0))});
    accords.push_back({"a mirrored piece that may be mirrored", Cas().piece(rectangle(2, 3), miroir(2, 0), true)});
    accords.push_back({"a piece beside one already on the strip",
                       Cas().fixe({{0, 0}, {3, 0}, {3, 3}, {0, 3}}).piece(rectangle(2, 2), translation(3, 0))});

    for (Accord const& a : accords) {
        const n_Banc::t_Verdict verdict = a.cas.verifier();
        EXPECT_TRUE(verdict.valide) << a.nom << ": " << verdict.probleme;
    }
    // Index 3 is the L with the square in its notch, so a case added before it would shift this
    // check. The L has area 75 and the square 25, and both end at x = 10.
    const n_Banc::t_Verdict l = accords[3].cas.verifier();
    EXPECT_DOUBLE_EQ(l.aire, 100.0);
    EXPECT_DOUBLE_EQ(l.longueur, 10.0);
}
