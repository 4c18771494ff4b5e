#pragma once

// The flavour of a cut job, as the plot options' export type gives it. It decides
// which contour of a polygon is cut and how the cutter job is written.

#include <cstdint>

namespace KivSystem {

enum e_Export_Cut_File : std::int32_t {
    e_Export_Cut_Type_0 = 0,
    // Allows the remnant cuts; the flavour of the plain cut exports.
    e_Export_Cut_Type_1 = 1,
    // The second cutter family: its own settings, no point reduction nor extra points.
    e_Export_Cut_Type_2 = 2,
    // The optimised cut-order view.
    e_Export_Cut_Type_3 = 3,
    // Keeps the sequential order with frame advances.
    e_Export_Cut_Type_4 = 4,
    // Every label with a tab separator; the document takes the plain cut export.
    e_Export_Cut_Type_5 = 5
};

} // namespace KivSystem
