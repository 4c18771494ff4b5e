#pragma once

// An independent check of a nesting result, shared by the nesting benchmark and the
// engine's end-to-end tests. It works from the outlines as the caller read them,
// moved by the matrices the engine returns, and measures overlaps on its own:
// nothing of the engine's own geometry takes part.

#include "estimator/engine/Matrice4x4.h"
#include "estimator/engine/Point.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace n_Placeur {
class t_PolygonePlacement;
class t_EtatDePlacement;
} // namespace n_Placeur

namespace n_Banc {

// A vertex may lie this far outside the strip (rounding of the matrices).
constexpr double k_toleranceBande = 1e-5;
// Two pieces may share at most this many times the smaller one's perimeter in
// area: a sliver as wide as the engine's own bounding-box tolerance, which it may
// leave between pieces it takes as apart.
constexpr double k_facteurChevauchement = 1e-5;

// One piece handed to the engine: the polygon given to it, and the outline as read
// (open, counter-clockwise or not), with a name for the messages, and whether its
// constraints let it be mirrored (about either axis).
struct t_PieceAVerifier
{
    n_Placeur::t_PolygonePlacement const* polygone;
    std::vector<n_Placeur::t_Point> contour;
    std::string nom;
    bool miroirPermis = false;
};

// A placed piece as the engine gives it back: the polygon given to it, its final
// state and the matrix that moves the outline as read onto its place.
using t_PiecePlacee = std::pair<n_Placeur::t_PolygonePlacement const*,
                                std::pair<n_Placeur::t_EtatDePlacement, n_Placeur::t_Matrice4x4>>;

struct t_Verdict
{
    bool valide = true;
    // Which check failed and for which pieces.
    std::string probleme;
    // The largest x of every placed vertex, and the pieces' total area.
    double longueur = 0.0;
    double aire = 0.0;
};

// Checks, in this order: the engine's outcome code is 0; every piece is placed
// exactly once and nothing else is; no piece that may not be mirrored has a
// mirroring matrix; every vertex lies in 0 <= y <= largeur and x >= 0 (within
// k_toleranceBande); no two pieces overlap by more than k_facteurChevauchement
// times the smaller perimeter, nor overlap a piece that was already on the strip
// (fixes, outlines where they lie). The message of a failed check starts with the
// check's name: "outcome code", "placement", "mirror", "strip", "outline" or
// "overlap".
t_Verdict VerifierPlacement(std::vector<t_PieceAVerifier> const& pieces, double largeur, std::int32_t codeErreur,
                            std::vector<t_PiecePlacee> const& placement,
                            std::vector<std::vector<n_Placeur::t_Point>> const& fixes = {});

// A digest of a result: for every placed piece in the engine's order, its index
// among pieces and the bits of its matrix. Equal digests mean the same placements
// bit for bit; the nesting benchmark prints it so that two builds can be compared.
std::uint64_t EmpreintePlacement(std::vector<t_PieceAVerifier> const& pieces,
                                 std::vector<t_PiecePlacee> const& placement);

// The outline moved by a matrix of the engine (row vectors, translation in row 3).
std::vector<n_Placeur::t_Point> Transformer(std::vector<n_Placeur::t_Point> const& contour,
                                            n_Placeur::t_Matrice4x4 const& m);

} // namespace n_Banc
