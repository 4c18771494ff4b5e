#pragma once

#include "estimator/engine/EtatDePlacement.h"
#include "estimator/engine/Matrice4x4.h"
#include "estimator/engine/PolygoneTransforme.h"
#include "estimator/engine/Rect2D.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace n_Placeur {

class t_ConfigurationDePlacement;
class t_PolygonePlacement;

// One piece waiting for a place, with every orientation it may be laid in computed
// once and for all, and the current choice among them. The search only ever
// switches between these orientations; it never computes one again.
//
// Owns its transformed polygons; the input polygons they were made from are the
// caller's and must outlive them.
class t_PolygoneDeTraitement
{
public:
    // One alternative form of the piece: its outline, which must be a composite,
    // with its starting state and what it permits.
    using t_Forme = std::pair<t_PolygonePlacement*, std::pair<t_EtatDePlacement, t_ContraintesDePlacement>>;
    using t_EtatEtMatrice = std::pair<t_EtatDePlacement, t_Matrice4x4>;

    // Every orientation of every form, in order; free forms only when they are
    // strictly lower than hauteurMax. Throws std::invalid_argument when elements is
    // empty or one of its outlines is not a composite.
    t_PolygoneDeTraitement(std::vector<t_Forme> const& elements, double hauteurMax);
    // Deep copies: the copy owns copies of the transformed polygons.
    t_PolygoneDeTraitement(t_PolygoneDeTraitement const& autre);
    t_PolygoneDeTraitement& operator=(t_PolygoneDeTraitement const& autre);
    ~t_PolygoneDeTraitement();

    // The states a form may take with rotation steps of at least a quarter turn,
    // ordered by rotation, then mirror about x, then mirror about y; each with the
    // move from the input outline to that state.
    static std::vector<t_EtatEtMatrice>
    GenererEtatsDePlacement(std::pair<t_EtatDePlacement, t_ContraintesDePlacement> const& etatEtContraintes);

    // Draws another orientation (up to twice as many draws as there are
    // orientations; the first that differs from the current one wins) and returns
    // the current one. t_ExceptionPlacement with code 1 when there is none.
    t_PolygoneTransforme* pigerTransformation();
    // Makes t current when it is one of these orientations; otherwise nothing.
    void fixerPolygoneTransformation(t_PolygoneTransforme const* t);
    // The bounding rectangle of the first orientation, whatever the current one.
    // t_ExceptionPlacement with code 1 when there is none.
    t_Rectangle avoirRectangleEnglobant() const;
    // Destroys every orientation; the list is left empty.
    void detruirePolygones();

    std::int32_t avoirIndiceCourant() const { return indiceCourant; }
    // t_ExceptionPlacement with code 1 when there is no orientation.
    t_PolygoneTransforme* avoirPolygoneCourant() const;
    std::vector<std::unique_ptr<t_PolygoneTransforme>> const& avoirPolygonesTransformes() const
    {
        return polygonesTransformes;
    }
    // Area and perimeter of the first form's outline.
    double avoirAire() const { return aire; }
    double avoirPerimetre() const { return perimetre; }

    // Test hook: puts the generator the orientation draws come from back to its
    // start (the default seed). The engine never calls it.
    static void ReinitialiserGenerateurAleatoire();

private:
    std::int32_t indiceCourant = 0;
    std::vector<std::unique_ptr<t_PolygoneTransforme>> polygonesTransformes;
    double aire = 0.0;
    double perimetre = 0.0;
};

// The treatment polygons of the engine's input, one generator per group of pieces.
class t_ConteneurGenerateurPolygonesDeTraitements
{
public:
    using t_Forme = t_PolygoneDeTraitement::t_Forme;
    // The alternative forms of one piece.
    using t_Piece = std::vector<t_Forme>;
    using t_Groupe = std::vector<t_Piece>;
    // A placed transformed polygon and the matrix of its placement.
    using t_Placee = std::pair<t_PolygoneTransforme*, t_Matrice4x4>;
    // The input polygon a placed one was made from, with its state and matrix.
    using t_PolygonePlace = std::pair<t_PolygonePlacement const*, std::pair<t_EtatDePlacement, t_Matrice4x4>>;

    // The treatment polygons of one group, in input order.
    class t_GenerateurPolygonesDeTraitements
    {
    public:
        // One treatment polygon per piece, no higher than the strip is wide.
        // parPiece, when given, is called before each piece and may throw to end the
        // building (t_Interruption for a stop request).
        t_GenerateurPolygonesDeTraitements(t_ConfigurationDePlacement const& configuration,
                                           std::vector<t_Piece> const& pieces,
                                           std::function<void()> const& parPiece = {});
        // One treatment polygon per polygon already placed: the polygon as it lies,
        // whatever its height, since it is an obstacle and never a candidate.
        t_GenerateurPolygonesDeTraitements(t_ConfigurationDePlacement const& configuration,
                                           std::vector<t_PolygonePlacement*> const& polygones,
                                           std::function<void()> const& parPiece = {});
        t_GenerateurPolygonesDeTraitements(t_GenerateurPolygonesDeTraitements const&) = delete;
        t_GenerateurPolygonesDeTraitements& operator=(t_GenerateurPolygonesDeTraitements const&) = delete;
        ~t_GenerateurPolygonesDeTraitements();

        std::vector<t_PolygoneDeTraitement*> avoirPolygonesDeTraitements() const;
        // For each placed polygon, in order: its input polygon, its state, the matrix.
        std::vector<t_PolygonePlace> avoirPolygonesPlaces(std::vector<t_Placee> const& places) const;

    private:
        std::vector<std::unique_ptr<t_PolygoneDeTraitement>> polygones;
    };

    // Empty: no group yet.
    t_ConteneurGenerateurPolygonesDeTraitements() = default;
    t_ConteneurGenerateurPolygonesDeTraitements(t_ConfigurationDePlacement const& configuration,
                                                std::vector<t_Groupe> const& groupes);
    t_ConteneurGenerateurPolygonesDeTraitements(t_ConfigurationDePlacement const& configuration,
                                                std::vector<t_PolygonePlacement*> const& polygones);
    t_ConteneurGenerateurPolygonesDeTraitements(t_ConteneurGenerateurPolygonesDeTraitements const&) = delete;
    t_ConteneurGenerateurPolygonesDeTraitements& operator=(t_ConteneurGenerateurPolygonesDeTraitements const&) = delete;
    ~t_ConteneurGenerateurPolygonesDeTraitements();

    // Appends one generator per group, in order; parPiece as the generators take it.
    void initialize(t_ConfigurationDePlacement const& configuration, std::vector<t_Groupe> const& groupes,
                    std::function<void()> const& parPiece = {});
    // Appends one generator for the polygons already placed.
    void initialize(t_ConfigurationDePlacement const& configuration,
                    std::vector<t_PolygonePlacement*> const& polygones, std::function<void()> const& parPiece = {});

    // Per generator, its treatment polygons; they stay the generators'.
    std::vector<std::vector<t_PolygoneDeTraitement*>> avoirPolygonesDeTraitements() const;
    // Section i handed to generator i, the answers one after the other. Throws
    // std::invalid_argument when there are more sections than generators.
    std::vector<t_PolygonePlace> avoirPolygonesPlaces(std::vector<std::vector<t_Placee>> const& sections) const;

private:
    std::vector<std::unique_ptr<t_GenerateurPolygonesDeTraitements>> generateurs;
};

} // namespace n_Placeur
