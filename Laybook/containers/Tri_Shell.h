#pragma once

// The Shell sort that the marker's ordered tables share (polygon lists, size display
// tables). Which of two equal entries ends first is decided by the exact exchange
// order, and stored markers depend on it, so every table sorts through this one loop.

#include <utility>

// Gaps n / 2, n / 4, ..., 1; in each pass, for each 1-based i from 1 to n - gap, the
// entry at i is compared with the one at i + gap and moved back by steps of gap while
// the two are out of order. enOrdre(a, b) answers true when a may stay before b; only
// entries it refuses are exchanged. Fewer than two entries are left as they are.
template <class Table, class EnOrdre>
void Tri_Shell(Table& table, EnOrdre enOrdre)
{
    int const n = static_cast<int>(table.size());
    for (int ecart = n / 2; ecart > 0; ecart /= 2) {
        for (int i = 1; i + ecart <= n; ++i) {
            for (int j = i; j > 0; j -= ecart) {
                auto& premier = table[j - 1];
                auto& second = table[j + ecart - 1];
                if (enOrdre(premier, second))
                    break;
                std::swap(premier, second);
            }
        }
    }
}
