#pragma once

#include "estimator/engine/Matrice4x4.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace n_Placeur {

class t_PolygoneTransforme;

// The engine's exception, thrown by value: 1 when a placement cannot be built, 2 on
// a case the engine does not handle.
class t_ExceptionPlacement
{
public:
    explicit t_ExceptionPlacement(std::int32_t code_) : code(code_) {}

    std::int32_t code;
};

// Thrown by a step that heard a stop request between two pieces: the work ends
// there, and what it was building is dropped.
class t_Interruption
{
};

// A placement result: the placed polygons section by section, each with the matrix
// its placement gave it, and running totals of the length used and the area placed.
// The polygons belong to their treatment polygons; a result never owns them.
class t_InfoPlacement
{
public:
    using t_Placee = std::pair<t_PolygoneTransforme*, t_Matrice4x4>;
    using t_Section = std::vector<t_Placee>;

    t_InfoPlacement() = default;

    // No section, no length, no area; the polygons themselves are untouched.
    t_InfoPlacement& initialiser();
    // Appends copies of autre's sections after these; the length is the larger of
    // the two, the areas add up.
    void ajouterSection(t_InfoPlacement const& autre);
    // Appends p to the last section (opened when there is none). The length takes
    // in the right edge the polygon has now.
    void ajouterPolygonePlace(t_Placee const& p);
    // Appends a section that holds nothing: a group cut short before its first
    // piece still has its section, so that each later section stays its group's.
    void ajouterSectionVide() { sections.emplace_back(); }

    std::vector<t_Section> const& avoirSections() const { return sections; }
    // The greatest right edge of every polygon or section added; 0 when empty.
    double avoirLongueur() const { return longueur; }
    // The sum of the areas of every polygon or section added; 0 when empty.
    double avoirSurface() const { return surface; }

private:
    std::vector<t_Section> sections;
    double longueur = 0.0;
    double surface = 0.0;
};

} // namespace n_Placeur
