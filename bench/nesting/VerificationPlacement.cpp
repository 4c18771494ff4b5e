/*
 * Judges a placement with its own arithmetic, from the outlines given and the matrices returned,
 * and condenses placements into digests that can be compared between runs. The check stops at its
 * first failure and its stages build on one another: once each piece is known to be placed exactly
 * once, its outline is transformed and held against the strip, and the transformed outlines then
 * go through a sweep for shared area. A placement that passes yields the length used and the
 * summed area of the pieces.
 */
#include "bench/nesting/VerificationPlacement.h"

#include "bench/nesting/AireCommune.h"
#include "estimator/engine/EtatDePlacement.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <sstream>

namespace n_Banc {

namespace {

using n_Placeur::t_Point;
using t_Contour = std::vector<t_Point>;

// Bounding box along the axes. boite fills it by position, so the order of the fields matters.
struct t_Boite
{
    double gauche;
    double bas;
    double droite;
    double haut;
};

// Starts from the first point, so the outline must not be empty.
t_Boite boite(t_Contour const& c)
{
    t_Boite b{c.front().x, c.front().y, c.front().x, c.front().y};
    for (t_Point const& p : c) {
        b.gauche = std::min(b.gauche, p.x);
        b.droite = std::max(b.droite, p.x);
        b.bas = std::min(b.bas, p.y);
        b.haut = std::max(b.haut, p.y);
    }
    return b;
}

// Shoelace sum. Starting from the last point closes the open ring, and the absolute value makes
// the direction irrelevant. For (0,0), (2,0), (2,3), (0,3) the terms are 0, 0, 6 and 6, giving 12
// / 2 = 6.
double aire(t_Contour const& c)
{
    double somme = 0.0;
    t_Point const* precedent = &c.back();
    for (t_Point const& p : c) {
        somme += precedent->x * p.y - precedent->y * p.x;
        precedent = &p;
    }
    return std::fabs(somme) / 2.0;
}

// Includes the closing edge from the last point to the first. It sets the overlap allowance
// further down.
double perimetre(t_Contour const& c)
{
    double somme = 0.0;
    t_Point const* precedent = &c.back();
    for (t_Point const& p : c) {
        somme += std::hypot(p.x - precedent->x, p.y - precedent->y);
        precedent = &p;
    }
    return somme;
}

struct t_PiecePosee
{
    // Below pieces.size() a piece of the caller's list, from there on a fixed outline. Kept
    // because sorting loses the original position.
    std::size_t indice;
    t_Contour contour;
    t_Boite boite;
    double perimetre;
};

// Placed pieces first, then the fixed ones.
std::string nomPiece(std::vector<t_PieceAVerifier> const& pieces, std::size_t i)
{
    if (i >= pieces.size())
        return "fixed piece " + std::to_string(i - pieces.size());
    return pieces[i].nom.empty() ? "piece " + std::to_string(i) : pieces[i].nom;
}

t_Verdict echec(std::string const& probleme)
{
    t_Verdict v;
    v.valide = false;
    v.probleme = probleme;
    return v;
}

} // namespace

// Uses each piece's index, not its address, so that digests from separate runs can be compared.
// The order of the placement list counts, and so does the last bit of each matrix element.
std::uint64_t EmpreintePlacement(std::vector<t_PieceAVerifier> const& pieces,
                                 std::vector<t_PiecePlacee> const& placement)
{
    // FNV-1a, byte by byte.
    std::uint64_t h = 1469598103934665603ull;
    // Takes the bytes by shifting, lowest first, so the machine's byte order does not affect the
    // digest.
    const auto melanger = [&h](std::uint64_t v) {
        for (int octet = 0; octet < 8; ++octet)
            h = (h ^ ((v >> (8 * octet)) & 0xffu)) * 1099511628211ull;
    };
    for (t_PiecePlacee const& p : placement) {
        std::uint64_t indice = 0;
        // A polygon not in the list gets pieces.size() as its index and is hashed like the others.
        while (indice < pieces.size() && pieces[indice].polygone != p.first)
            ++indice;
        melanger(indice);
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) {
                const double v = p.second.second.avoirElement(i, j);
                std::uint64_t bits;
                // Copies the exact bit pattern, without rounding; 0.0 and -0.0 therefore give
                // different digests.
                std::memcpy(&bits, &v, sizeof bits);
                melanger(bits);
            }
    }
    return h;
}

// Points are row vectors, with the translation in row 3. For a quarter turn with m(0,1) = 1,
// m(1,0) = -1 and a translation of (5, 2), the point (3, 1) goes to (-1 + 5, 3 + 2) = (4, 5).
std::vector<n_Placeur::t_Point> Transformer(std::vector<n_Placeur::t_Point> const& contour,
                                            n_Placeur::t_Matrice4x4 const& m)
{
    std::vector<n_Placeur::t_Point> resultat;
    resultat.reserve(contour.size());
    for (n_Placeur::t_Point const& p : contour)
        resultat.emplace_back(p.x * m.avoirElement(0, 0) + p.y * m.avoirElement(1, 0) + m.avoirElement(3, 0),
                              p.x * m.avoirElement(0, 1) + p.y * m.avoirElement(1, 1) + m.avoirElement(3, 1), 0.0);
    return resultat;
}

t_Verdict VerifierPlacement(std::vector<t_PieceAVerifier> const& pieces, double largeur, std::int32_t codeErreur,
                            std::vector<t_PiecePlacee> const& placement,
                            std::vector<std::vector<n_Placeur::t_Point>> const& fixes)
{
    if (codeErreur != 0)
        return echec("outcome code: " + std::to_string(codeErreur) + " (not 0)");

    std::map<n_Placeur::t_PolygonePlacement const*, std::size_t> indices;
    // Were a polygon listed twice, emplace would keep the first index, and the second entry would
    // fail below as placed 0 times.
    for (std::size_t i = 0; i < pieces.size(); ++i)
        indices.emplace(pieces[i].polygone, i);

    // Every piece once, and nothing the caller did not give.
    std::vector<std::size_t> fois(pieces.size(), 0);
    std::vector<t_PiecePlacee const*> placees(pieces.size(), nullptr);
    for (t_PiecePlacee const& p : placement) {
        const auto i = indices.find(p.first);
        if (i == indices.end())
            return echec("placement: a placed polygon is none of the pieces given");
        ++fois[i->second];
        placees[i->second] = &p;
    }
    // After this loop no entry of placees is null, which the dereference in the next loop needs.
    for (std::size_t i = 0; i < pieces.size(); ++i)
        if (fois[i] != 1)
            return echec("placement: " + nomPiece(pieces, i) + " placed " + std::to_string(fois[i]) + " times");

    t_Verdict verdict;
    std::vector<t_PiecePosee> posees;
    posees.reserve(pieces.size());
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        n_Placeur::t_Matrice4x4 const& m = placees[i]->second.second;
        // A mirror turns the plane over: the linear part's determinant goes negative.
        if (!pieces[i].miroirPermis
            && m.avoirElement(0, 0) * m.avoirElement(1, 1) - m.avoirElement(0, 1) * m.avoirElement(1, 0) < 0.0)
            return echec("mirror: " + nomPiece(pieces, i) + " is mirrored, which it does not permit");
        const std::vector<n_Placeur::t_Point> contour = Transformer(pieces[i].contour, m);
        for (n_Placeur::t_Point const& q : contour) {
            // There is no bound to the right, since the length used is what is being measured.
            if (q.y < -k_toleranceBande || q.y > largeur + k_toleranceBande || q.x < -k_toleranceBande) {
                std::ostringstream texte;
                // Seventeen digits tell any two doubles apart, so a vertex barely past the
                // tolerance shows as such.
                texte.precision(17);
                texte << "strip: " << nomPiece(pieces, i) << " has a vertex at (" << q.x << ", " << q.y
                      << "), outside 0 <= y <= " << largeur << ", x >= 0";
                return echec(texte.str());
            }
            verdict.longueur = std::max(verdict.longueur, q.x);
        }
        // Must precede aire and boite, which read the first or last point; an empty outline goes
        // through the vertex loop unnoticed.
        if (contour.size() < 3)
            return echec("outline: " + nomPiece(pieces, i) + " has fewer than three points");
        verdict.aire += aire(contour);
        const t_Boite b = boite(contour);
        const double p = perimetre(contour);
        posees.push_back(t_PiecePosee{i, contour, b, p});
    }
    // Fixed outlines are taken as they stand: no transform, no strip check, and no share in the
    // length or the area. Those under three points are skipped, but the others keep the caller's
    // numbering.
    for (std::size_t f = 0; f < fixes.size(); ++f)
        if (fixes[f].size() >= 3)
            posees.push_back(t_PiecePosee{pieces.size() + f, fixes[f], boite(fixes[f]), perimetre(fixes[f])});

    // Pairs whose boxes meet, in order of left edge so that the sweep can stop early.
    std::sort(posees.begin(), posees.end(),
              [](t_PiecePosee const& a, t_PiecePosee const& b) { return a.boite.gauche < b.boite.gauche; });
    for (std::size_t a = 0; a < posees.size(); ++a)
        for (std::size_t b = a + 1; b < posees.size(); ++b) {
            t_PiecePosee const& pa = posees[a];
            t_PiecePosee const& pb = posees[b];
            // The sort means that later pieces start at least as far right. For a piece spanning 0
            // to 10 and left edges 4, 10, 12, only the first is compared; boxes that merely touch
            // share no area.
            if (pb.boite.gauche >= pa.boite.droite)
                break;
            // Overlap between two fixed outlines is not held against the placement.
            if (pa.indice >= pieces.size() && pb.indice >= pieces.size())
                continue;
            if (pb.boite.bas >= pa.boite.haut || pa.boite.bas >= pb.boite.haut)
                continue;
            const double commune = AireCommune(pa.contour, pb.contour);
            // The allowance is a thin band along the shorter outline: with perimeters 40 and 100
            // it is 40 times the factor, so a large neighbour does not widen what a small piece
            // may overlap.
            const double permise = k_facteurChevauchement * std::min(pa.perimetre, pb.perimetre);
            if (commune > permise) {
                std::ostringstream texte;
                texte << "overlap: " << nomPiece(pieces, pa.indice) << " and " << nomPiece(pieces, pb.indice)
                      << " share an area of " << commune << " (at most " << permise << " allowed)";
                return echec(texte.str());
            }
        }
    return verdict;
}

} // namespace n_Banc
