#pragma once

#include "estimator/engine/ContraintesDeMotif.h"
#include "estimator/engine/Frontieres.h"
#include "estimator/engine/PlaceurStandard.h"

#include <cmath>
#include <cstdint>
#include <set>

namespace n_Placeur {

// The placer for striped or checked fabric. Pieces stay inside the band between the
// pattern margins; a piece that must be in phase with the pattern (or with a linked
// piece already placed) is put only on the points of a grid made of the pattern's
// lines and of the edges of the pieces already placed, shifted by its phase, and
// slides only where the pattern leaves it free. Pieces that nothing constrains are
// placed as by the standard placer.
//
// The mask of the constraints says which repeats there are: 2 along x (repeat
// repetition.x), 1 along y (repetition.y). The constraints are the candidate
// placement's and must outlive the placer, like its geometry.
template <class G>
class t_PlaceurMotif : public t_PlaceurStandard<G>
{
public:
    using T = t_PolygoneTransforme;
    using t_Region = typename t_PlaceurStandard<G>::t_Region;
    using t_Contraintes = t_ContraintesDeMotif<T>;

    // Values closer than e are one value.
    class f_OrdonnerValeurEpsilon
    {
    public:
        explicit f_OrdonnerValeurEpsilon(double e_ = 1e-5) : e(e_) {}
        bool operator()(double a, double b) const { return a < b && std::fabs(b - a) >= e; }

    private:
        double e;
    };
    using t_Valeurs = std::set<double, f_OrdonnerValeurEpsilon>;

    // How a piece is placed (initialiserIterateursMotif).
    enum e_Mode : int {
        // Nothing of the pattern applies to it.
        k_SansContrainte = 0,
        // It cannot be placed: its edge is out of the band's reach, or the pattern
        // fixes its height.
        k_Impossible = 1,
        // On the grid, in phase.
        k_Grille = 2,
        // Linked to pieces none of which is placed yet: anywhere in the band.
        k_Bande = 3
    };

    // Throws t_ExceptionPlacement (code 2) for stripes across the strip whose repeat
    // is not positive.
    t_PlaceurMotif(G& geometrie, t_Contraintes const& contraintes, t_Point const& tolerance,
                   std::uint32_t nombreCandidatsMax);
    ~t_PlaceurMotif() override;

    using t_PlaceurStandard<G>::placerPiece;
    void placerPiece(T& t, t_Candidats& candidats) override;
    void ajouterPiece(T const& t) override;
    void initialiser() override;

    void ajouterPositionsInsertionsRegionMotif();
    // Extends the x lines of a repeat along x to the right of x. Throws
    // t_ExceptionPlacement: code 1 when there is no x line at all, code 2 for a
    // repeat or a value that would add lines without end.
    void ajouterMultipleLambdaX(double x);
    // The placing mode of t, and in phase the shift that brings it into phase; sets
    // both cursors to the start of the grid.
    int initialiserIterateursMotif(T const& t, t_Point& phase);
    // The next grid point for t, column by column from the left and bottom to top
    // (along the x lines on its edge for an edge piece); extends the x lines up to
    // ten times when they run out. False when the grid is done.
    bool avoirPointSuivantMotif(T const& t, t_Point const& phase, unsigned& extensions, t_Point& point);

    t_FrontiereMarges<T> const& avoirMarges() const { return marges; }
    t_Region const& avoirRegion() const { return region; }
    t_Valeurs const& avoirValeursX() const { return valeursX; }
    t_Valeurs const& avoirValeursY() const { return valeursY; }
    std::set<T const*> const& avoirPiecesPlacees() const { return piecesPlacees; }

private:
    std::int32_t masque() const { return contraintesMotif->masque; }
    // The lower-left corner of the band from which phases are measured.
    t_Point avoirPointReference() const;
    // The grid walk of a piece in phase.
    void placerSurGrille(T& t, t_Point const& phase, t_Candidats& candidats);

    t_FrontiereMarges<T> marges;
    t_Contraintes const* contraintesMotif;
    t_Region region;
    std::set<T const*> piecesPlacees;
    t_Valeurs valeursX;
    typename t_Valeurs::iterator curseurX;
    t_Valeurs valeursY;
    typename t_Valeurs::iterator curseurY;
};

extern template class t_PlaceurMotif<t_GeometrieBase>;
extern template class t_PlaceurMotif<t_GeometrieSection>;

} // namespace n_Placeur
