#pragma once

// Common cut lines: a stretch along which two neighbouring cut contours face each
// other is cut once, by one of the two polygons; the other one leaves it out as a
// common-line section of its cut information. The pass itself is
// CDbPolygone::Optimise_Polygones.

namespace KivSystem {

// One pair of neighbouring polygons, positions 0-based in the list of the pass.
struct Commun
{
    // The polygon on the left or below.
    short Index_Voisin = 0;
    // The polygon examined, on the right or above.
    short Index_Piece = 0;
    // 1 side by side (the shared stretch runs up and down), 3 one above the other.
    short Disposition = 0;
    double Reserve = 0.0;
};

// The lists that hold the pairs look values up by equality.
inline bool operator==(Commun const& a, Commun const& b)
{
    return a.Index_Voisin == b.Index_Voisin && a.Index_Piece == b.Index_Piece && a.Disposition == b.Disposition
        && a.Reserve == b.Reserve;
}

// The list a section's segments come from: the examined polygon's points are collected
// forward, its neighbour's backward.
enum e_Liste_Pts_Est_CCW : int { e_Liste_Polygone_Examine = 0, e_Liste_Polygone_Voisin = 1 };

} // namespace KivSystem
