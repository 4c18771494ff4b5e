#pragma once

// Closed point lists and contour objects built from corner coordinates, for the
// contour object, contour list and clean-up tests.

#include "Laybook/marker/contours/ContourObject.h"
#include "Laybook/marker/contours/ContourObjectsTable.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace ContourTest {

// The marker settings exist before a contour point is copied from the origin point.
class MarkerSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override { KivSystem::CDbMarkerShareGlobales::instance(); }
};

using Corners = std::vector<std::pair<double, double>>;

// The corners in order, then the first one again.
inline KivSystem::CDbVecteursObjectTable* closedList(Corners const& corners)
{
    auto* list = new KivSystem::CDbVecteursObjectTable(static_cast<short>(corners.size() + 1));
    for (std::size_t i = 0; i <= corners.size(); ++i) {
        auto const& c = corners[i % corners.size()];
        (*list)[static_cast<short>(i)].x = c.first;
        (*list)[static_cast<short>(i)].y = c.second;
    }
    return list;
}

// The points as they stand, closing repeat included.
inline Corners pointsOf(KivSystem::CDbVecteursObjectTable const& list)
{
    Corners out;
    for (short i = 0; i < list.Get_Nb_Points(); ++i)
        out.emplace_back(list[i].x, list[i].y);
    return out;
}

// A contour whose level 0 holds the closed corners, with its rectangle and centre.
inline KivSystem::CDbContourObject* contourOf(Corners const& corners)
{
    auto* contour = new KivSystem::CDbContourObject;
    contour->Remplace_Contour(0, closedList(corners));
    contour->Calc_Rect_Englobant_Selon_Premier_Contour(false);
    return contour;
}

inline Corners square(double x, double y, double side)
{
    return {{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}};
}

// A table that deletes its entries when the test ends, and the level-0 lists of
// the contours handed over to it, which stay the caller's.
struct Table : KivSystem::CDbContourObjectsTable
{
    Table() = default;
    Table(Table const&) = delete;
    Table& operator=(Table const&) = delete;
    short handOver(KivSystem::CDbContourObject* c)
    {
        Lists.push_back(c->Liste_Vect_Contour[0]);
        return Mettre_Contour_dans_Liste(c);
    }
    ~Table()
    {
        clearContents();
        for (KivSystem::CDbVecteursObjectTable* list : Lists)
            KivSystem::Detruire_Liste_De_Vecteurs(&list);
    }
    std::vector<KivSystem::CDbVecteursObjectTable*> Lists;
};

} // namespace ContourTest
