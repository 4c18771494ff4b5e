#pragma once

#include "estimator/engine/Frontieres.h"
#include "estimator/engine/Matrice4x4.h"
#include "estimator/engine/Point.h"
#include "estimator/engine/PolygoneTransforme.h"
#include "estimator/engine/Rect2D.h"

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace n_Placeur {

// A candidate place of one polygon in one orientation: its bounding rectangle and
// the accumulated matrix it had there. The polygon goes on moving while candidates
// are gathered; only these two record where each candidate was.
using t_Candidat = std::pair<t_Rectangle, std::pair<t_PolygoneTransforme*, t_Matrice4x4>>;
using t_Candidats = std::vector<t_Candidat>;

// The standard placer: proposes candidate places for a piece in one orientation by
// putting it at each open insertion position, left to right and bottom to top, and
// sliding it left and down from there.
//
// G is the placement geometry, t_GeometrieBase or t_GeometrieSection; both are
// built in PlaceurStandard.cpp. The frontier test and the frontier positions are
// those of Frontieres.h (estHorsFrontiere, avoirPositionsFrontiere). The geometry is
// the candidate placement's and must outlive the placer.
template <class G>
class t_PlaceurStandard
{
public:
    using T = t_PolygoneTransforme;
    using t_Region = t_FrontiereRegion<G, t_FrontiereMarges<T>>;
    // Ordered left to right, then bottom to top (t_PositionInsertion's order), each
    // position once: an ordered set kept in one block, which the placers walk far
    // more often than they add to it.
    using t_Positions = std::vector<t_PositionInsertion>;

    // How far a position is moved away from its corner, into the piece that will
    // stand there, so that it is not on the outline of the piece that offered it.
    static constexpr t_Point s_point_epsilon{0.05, 0.05, 0.0};
    // Along the strip, far beyond any marker.
    static constexpr double s_position_infinie = 10000000.0;

    // Two candidates of the same polygon whose rectangles are equal within
    // t_Rect2D::kEpsilon are one place.
    class f_EstMemePositionTransforme
    {
    public:
        explicit f_EstMemePositionTransforme(t_Candidat const& c) : polygone(c.second.first), rectangle(c.first) {}
        f_EstMemePositionTransforme(t_PolygoneTransforme const* polygone_, t_Rect2D const& rectangle_)
            : polygone(polygone_), rectangle(rectangle_)
        {
        }
        bool operator()(t_Candidat const& autre) const
        {
            return autre.second.first == polygone && autre.first == rectangle;
        }

    private:
        // Of the candidate, only what the comparison reads: its matrix is left behind.
        t_PolygoneTransforme const* polygone;
        t_Rect2D rectangle;
    };

    // tolerance: half the smallest width and height of every orientation of every
    // piece of the placement.
    t_PlaceurStandard(G& geometrie, t_Point const& tolerance, std::uint32_t nombreCandidatsMax);
    t_PlaceurStandard(t_PlaceurStandard const&) = delete;
    t_PlaceurStandard& operator=(t_PlaceurStandard const&) = delete;
    virtual ~t_PlaceurStandard();

    // Appends the candidates of t in its current orientation to candidats; t is left
    // at the last position tried. Candidates already in the vector are kept and count
    // toward nothing but the duplicate test. The candidate placement gathers every
    // orientation of a piece into one vector that it reuses from piece to piece.
    virtual void placerPiece(T& t, t_Candidats& candidats);
    // The same, as a new vector.
    t_Candidats placerPiece(T& t);
    // t has its final place: its positions join the open ones and those it covers
    // leave.
    virtual void ajouterPiece(T const& t);
    // Back to the frontier's positions only, for a rebuild.
    virtual void initialiser();
    // Whether the work must end (or none): once it says so, the walk over the open
    // positions ends at the next one, with the candidates gathered so far.
    void fixerArret(std::function<bool()> arret_) { arret = std::move(arret_); }

    void ajouterPositionsInsertionsRegion();
    // A copy of p moved away from its corner by s_point_epsilon, unless an equivalent
    // position is already open.
    void ajouterPositionInsertion(t_PositionInsertion const& p);
    // A place against the upper edge and one against the lower edge, just right of x,
    // exactly on the edges (no shift): the only positions edge pieces take.
    void ajouterValeursInsertions(double x);
    void ajouterPositionsInsertions(T const& t);
    void retirerPointsInsertionsInaccessibles(T const& t);

    // The next open position t may take, from curseur on: any for a free piece, one
    // exactly on its edge for an edge piece.
    bool avoirPointSuivantStandard(T const& t, t_PositionInsertion& p);
    // The walk over the open positions, slides and candidate test done through x,
    // the placer's geometry or a band of it (t_Region). Appends to candidats, at most
    // nombreCandidatsMax (plus one) of its own.
    template <class X>
    void placerPieceStandard(X const& x, T& t, t_Candidats& candidats);
    // Appends t's present place unless it is already there or fails x's frontier
    // test.
    template <class X>
    void AjouterPositionCandidateSiValide(X const& x, T& t, t_Candidats& candidats) const;

    // The tolerance turned with t: swapped for a quarter turn, the smaller component
    // twice for an eighth of a turn.
    t_Point AvoirTolerance(T const& t) const;

    t_Positions const& avoirPositionsInsertion() const { return positionsInsertion; }
    t_Point const& avoirTolerance() const { return tolerance; }
    std::uint32_t avoirNombreCandidatsMax() const { return nombreCandidatsMax; }
    G const& avoirGeometrie() const { return *geometrie; }

protected:
    double avoirLargeur() const { return geometrie->avoirFrontiere().avoirLargeur(); }
    t_Point const& avoirOrigine() const { return geometrie->avoirFrontiere().avoirOrigine(); }

    // Whether a position is passed over before any slide: for the geometry, its
    // frontier test; for a band, leaving the band or the strip (earlier sections'
    // pieces are left to the validity and candidate tests).
    bool estHorsEssai(G const& g, T const& t) const;
    bool estHorsEssai(t_Region const& r, T const& t) const;
    // The frontier test that a candidate must pass.
    bool estHorsCandidat(G const& g, T const& t) const;
    bool estHorsCandidat(t_Region const& r, T const& t) const;

    // Adds p in its place unless an equivalent position is already there; while a
    // batch is gathered (enLot), appends it to the batch.
    void insererPosition(t_PositionInsertion const& p);
    // Adds the batch gathered, as inserting its positions one by one in order would.
    void insererLot();

    G* geometrie;
    std::uint32_t nombreCandidatsMax;
    t_Positions positionsInsertion;
    // The next position of the walk, an index into positionsInsertion.
    std::size_t curseur = 0;
    t_Point tolerance;
    std::function<bool()> arret;
    bool enLot = false;
    std::vector<t_PositionInsertion> lot;
};

// Chooses the best of the candidates gathered for a piece: the one whose
// surroundings are most occupied, relative to how far right it lies.
template <class G>
class t_Evaluateur
{
public:
    explicit t_Evaluateur(G const& geometrie);

    // Throws t_ExceptionPlacement (code 1) when there is no candidate. Pieces that
    // must touch an edge score double; ties go to the bottom-left corner.
    t_Candidat const& operator()(t_Candidats const& candidats) const;
    // The placed pieces' area within r widened by 15 % on every side, plus half of
    // its area outside the strip (the fabric's edges and the marker's start).
    double calculerRatioContact(t_Rectangle const& r) const;

    t_Rectangle const& avoirBande() const { return bande; }

private:
    G const* geometrie;
    t_Rectangle bande;
};

extern template class t_PlaceurStandard<t_GeometrieBase>;
extern template class t_PlaceurStandard<t_GeometrieSection>;
extern template class t_Evaluateur<t_GeometrieBase>;
extern template class t_Evaluateur<t_GeometrieSection>;

} // namespace n_Placeur
