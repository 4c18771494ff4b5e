#pragma once

// One bundle of one size of one style that the job places in a section of its own
// (the stand-by areas of the marker), with the section's rank.

#include <QString>

#include <tuple>
#include <vector>

namespace KivSystem {
class CDbMarkerDrawing;
}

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

// The order that ranks a list: lexicographic on the chosen keys, taken in the
// fixed order style name (text order), size number, bundle number; by rank when
// no key is chosen.
class SectionComparer
{
public:
    SectionComparer(bool parGrandeur, bool parBundle, bool parNom)
        : parGrandeur(parGrandeur), parBundle(parBundle), parNom(parNom)
    {
    }

    bool operator()(SectionReference const& a, SectionReference const& b) const;

private:
    bool parGrandeur;
    bool parBundle;
    bool parNom;
};

// Appends one reference per bundle of every size of every style for the fabric
// (1-based number): as many bundles as the size's largest quantity over the
// layers, each ranked by its place in the list. A style without a breakdown for
// the fabric adds nothing.
void createSectionList(KivSystem::CDbMarkerDrawing* dessin, short tissu, std::vector<SectionReference>& liste);
// Appends one reference per garment of every size in the drawing's size display
// table, leaving out cut-down entries and those with no garment.
void createSectionList(KivSystem::CDbMarkerDrawing* dessin, std::vector<SectionReference>& liste);
// Sorts the list by the chosen keys and numbers its runs of equal references
// from 1.
void generateRangNumber(std::vector<SectionReference>& liste, bool parGrandeur, bool parBundle, bool parNom);

} // namespace n_Placeur
