#pragma once

// One bundle of one size of one style that the job places in a section of its own
// (the stand-by areas of the marker), with the section's rank.

#include <QString>

#include <tuple>

namespace n_Placeur {

struct SectionReference
{
    QString nomStyle;
    short numeroGrandeur = 0;
    // 0 for bundle A.
    short numeroBundle = 0;
    int rang = 1;
};

// The set order of a job's references: style name (text order), size, bundle. The
// rank takes no part, so a second reference to the same bundle is dropped.
inline bool operator<(SectionReference const& a, SectionReference const& b)
{
    return std::tie(a.nomStyle, a.numeroGrandeur, a.numeroBundle)
        < std::tie(b.nomStyle, b.numeroGrandeur, b.numeroBundle);
}

} // namespace n_Placeur
