#pragma once

// Results of the growing operations: lists owned by the test, and closed contours
// compared as rings, whichever corner they start at.

#include "ContourTestShapes.h"

#include "Laybook/marker/contours/VecteursObjectTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace ContourTest {

inline void destroyList(KivSystem::CDbVecteursObjectTable* list)
{
    KivSystem::Detruire_Liste_De_Vecteurs(&list);
}

using ListPtr = std::unique_ptr<KivSystem::CDbVecteursObjectTable, void (*)(KivSystem::CDbVecteursObjectTable*)>;

inline ListPtr owned(KivSystem::CDbVecteursObjectTable* list)
{
    return ListPtr(list, destroyList);
}

// A closed list holding the corners in this cyclic order, starting anywhere.
inline void expectRing(KivSystem::CDbVecteursObjectTable const* list, Corners const& corners, double tol = 1e-9)
{
    ASSERT_NE(list, nullptr);
    Corners const got = pointsOf(*list);
    ASSERT_EQ(got.size(), corners.size() + 1) << ::testing::PrintToString(got);
    EXPECT_EQ(got.front(), got.back());
    auto near = [tol](std::pair<double, double> const& a, std::pair<double, double> const& b) {
        return std::fabs(a.first - b.first) < tol && std::fabs(a.second - b.second) < tol;
    };
    std::size_t const n = corners.size();
    for (std::size_t start = 0; start < n; ++start) {
        bool same = true;
        for (std::size_t i = 0; i < n && same; ++i)
            same = near(got[(start + i) % n], corners[i]);
        if (same)
            return;
    }
    ADD_FAILURE() << "ring " << ::testing::PrintToString(got) << " is not " << ::testing::PrintToString(corners);
}

} // namespace ContourTest
