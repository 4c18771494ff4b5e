#pragma once

// The Shell sort that the marker's ordered tables share (polygon lists, size display
// tables). Which of two equal entries ends first is decided by the exact exchange
// order, and stored markers depend on it, so every table sorts through this one loop.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

namespace Tri_Shell_Detail {

// One pass of the given gap: every chain of entries `ecart` apart, sorted by
// insertion (see Tri_Shell). Chains never meet, so each is sorted alone, in the order
// of its entries, with the very comparisons and exchanges of the interleaved loop.
//
// With `coherent`, a chain whose insertions move its entries too often is sorted
// instead by a comparison sort that gives the same order: the relation then orders by
// a key that every entry has, any two keys comparing, and it lets an entry stay
// before an equal one either always ("a <= b": equal entries keep their order) or
// never ("a < b": an entry goes before the equal ones already sorted, so equal
// entries end in the reverse of their order). Insertion costs as many moves as the
// chain has entries out of order, up to the square of its length; the comparison
// sort, its length times its logarithm.
template <class Table, class EnOrdre>
void Passe(Table& table, EnOrdre& enOrdre, int ecart, bool coherent)
{
    using Entree = std::decay_t<decltype(table[0])>;
    int const n = static_cast<int>(table.size());
    std::vector<std::pair<Entree, int>> chaine;
    for (int debut = 0; debut < ecart && debut + ecart < n; ++debut) {
        chaine.clear();
        for (int k = debut; k < n; k += ecart)
            chaine.emplace_back(table[k], int(chaine.size()));
        int const longueur = int(chaine.size());
        long long const permis = coherent ? 4LL * longueur * (1 + static_cast<long long>(std::log2(longueur))) : -1;
        long long mouvements = 0;
        int trie = 1;
        for (; trie < longueur && (permis < 0 || mouvements <= permis); ++trie) {
            for (int j = trie; j > 0; --j) {
                if (enOrdre(chaine[j - 1].first, chaine[j].first))
                    break;
                std::swap(chaine[j - 1], chaine[j]);
                ++mouvements;
            }
        }
        if (trie < longueur) {
            // Each pair keeps the place it had in the chain: equal entries take their
            // order from it, as insertion would have given it them.
            std::sort(chaine.begin(), chaine.end(), [&](auto const& a, auto const& b) {
                bool const ab = enOrdre(a.first, b.first);
                bool const ba = enOrdre(b.first, a.first);
                if (ab != ba)
                    return ab;
                return ab ? a.second < b.second : a.second > b.second;
            });
        }
        int k = debut;
        for (auto& entree : chaine) {
            table[k] = std::move(entree.first);
            k += ecart;
        }
    }
}

} // namespace Tri_Shell_Detail

// Gaps n / 2, n / 4, ..., 1; in each pass, for each 1-based i from 1 to n - gap, the
// entry at i is compared with the one at i + gap and moved back by steps of gap while
// the two are out of order. enOrdre(a, b) answers true when a may stay before b; only
// entries it refuses are exchanged. Fewer than two entries are left as they are.
template <class Table, class EnOrdre>
void Tri_Shell(Table& table, EnOrdre enOrdre)
{
    int const n = static_cast<int>(table.size());
    for (int ecart = n / 2; ecart > 0; ecart /= 2)
        Tri_Shell_Detail::Passe(table, enOrdre, ecart, false);
}

// The same order as Tri_Shell for a relation that orders entries by a key, every
// entry having one and any two comparing, as "a <= b" or "a < b" do (or their
// reverses, "a >= b" and "a > b"); not for keys that may be not a number. Its cost is
// then at most about n log² n, where the loop's reaches n² on some orders.
template <class Table, class EnOrdre>
void Tri_Shell_Coherent(Table& table, EnOrdre enOrdre)
{
    int const n = static_cast<int>(table.size());
    for (int ecart = n / 2; ecart > 0; ecart /= 2)
        Tri_Shell_Detail::Passe(table, enOrdre, ecart, true);
}
