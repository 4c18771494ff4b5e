#pragma once

// Unfolds a half pattern piece about its mirror line: the stretch of outline from
// one axis point to the other along the next links is discarded, the rest of the
// group is reflected about the line through the two points with its grading, and
// the reflection is joined to the kept half at those points. The mirror built on
// the way is gone afterwards: the result is an ordinary piece.

class Groupe_Objet;
class t_Point_KIV;

namespace KivSystem {

class PieceMirror
{
public:
    // The axis points are contour points of the group's piece outline. A null or
    // missing argument, an axis point off the outline's ring and an unfolding the
    // pattern model refuses are AssertionError, two equal axis points FatalError
    // "Unexpected error.", all before the piece changes; an incoherent mirror of a
    // group that is not a piece is FatalError "Unexpected error." with the mirror
    // left on the group.
    static void create(Groupe_Objet* group, t_Point_KIV* a, t_Point_KIV* b);
};

} // namespace KivSystem
