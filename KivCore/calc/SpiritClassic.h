#pragma once

// The Spirit Classic headers the calculators parse with, included in one place.
//
// g++ 12 at -O2 and above reports a use after free inside Spirit's grammar helper,
// which hands ownership of itself to a shared pointer in its constructor; the
// report follows the failure path of that constructor and is a false positive.
// It is silenced for these headers only.

#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ >= 12
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuse-after-free"
#endif

#include <boost/spirit/include/classic_as_parser.hpp>
#include <boost/spirit/include/classic_core.hpp>
#include <boost/spirit/include/classic_symbols.hpp>

#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ >= 12
#pragma GCC diagnostic pop
#endif
