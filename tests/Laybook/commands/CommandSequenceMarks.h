#pragma once

// The overlap marks of a marker judged against its geometry, after every step of a
// command sequence: every pair of placed pieces that overlaps carries the mark on both
// pieces. The pieces and the pairs are those the marks' own rule compares
// (editing/Chevauchement.cpp): on each layer's fabric section, a plain group's
// polygons, a fused group's contours standing for the group and its members among
// themselves; outlines of one kind overlap when they share an area, a piece and a skin
// when their outlines cross (each has area on both sides of the other), other kinds
// never. Areas are measured with Boost.Geometry alone, a pair counting only past the
// sliver the placement oracle allows (PlacementOracle.h), so a pair that touches is no
// overlap. Marks on pieces that overlap nothing are no fault: a removal leaves its
// partners' marks until a later check.

#include <string>

namespace KivSystem {
class CDbMarkerDrawing;
}

namespace LaybookTest {
namespace Sequences {

// Empty when the marks agree with the geometry, else the first overlapping pair with a
// piece left unmarked, named by fabric, layer, group and polygon.
std::string overlapMarksProblem(KivSystem::CDbMarkerDrawing& drawing);

} // namespace Sequences
} // namespace LaybookTest
