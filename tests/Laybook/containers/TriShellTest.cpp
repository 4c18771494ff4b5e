// The shared Shell sort: its passes by chains, and the shorter way to the same order
// for relations by a key, held to the interleaved loop it always was.

#include "Laybook/containers/Tri_Shell.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

// An entry: its key and where it stood, so that the order of equal keys shows.
using Entree = std::pair<double, int>;
using Relation = std::function<bool(Entree const&, Entree const&)>;

// The loop as it was first written: every pass, every entry moved back by steps of
// the gap while it is out of order.
void triShellEntrelace(std::vector<Entree>& table, Relation const& enOrdre)
{
    int const n = static_cast<int>(table.size());
    for (int ecart = n / 2; ecart > 0; ecart /= 2) {
        for (int i = 1; i + ecart <= n; ++i) {
            for (int j = i; j > 0; j -= ecart) {
                if (enOrdre(table[j - 1], table[j + ecart - 1]))
                    break;
                std::swap(table[j - 1], table[j + ecart - 1]);
            }
        }
    }
}

std::vector<Entree> table(std::vector<double> const& cles)
{
    std::vector<Entree> t;
    for (double cle : cles)
        t.emplace_back(cle, int(t.size()));
    return t;
}

TEST(TriShell, EveryWayGivesTheOrderOfTheInterleavedLoop)
{
    struct Sorte
    {
        char const* nom;
        Relation enOrdre;
    };
    std::vector<Sorte> const sortes = {
        {"a <= b", [](Entree const& a, Entree const& b) { return a.first <= b.first; }},
        {"a < b", [](Entree const& a, Entree const& b) { return a.first < b.first; }},
        {"a >= b", [](Entree const& a, Entree const& b) { return a.first >= b.first; }},
        {"a > b", [](Entree const& a, Entree const& b) { return a.first > b.first; }},
        {"!(b < a)", [](Entree const& a, Entree const& b) { return !(b.first < a.first); }},
    };
    // Orders at random, sorted, reversed, with few keys (equal ones by the hundred),
    // and the two halves interleaved, the small keys at the odd places: no pass but
    // the last moves anything there, and the loop's last pass then costs n² / 8.
    for (unsigned tour = 0; tour < 300; ++tour) {
        std::mt19937 gen(tour);
        auto tirer = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(gen); };
        int const n = tour % 50 == 0 ? 2048 : tirer(300);
        int const distinctes = 1 + tirer(tour % 3 == 0 ? 4 : 1000);
        std::vector<double> cles;
        for (int i = 0; i < n; ++i)
            cles.push_back(double(tirer(distinctes)));
        switch (tour % 5) {
        case 1:
            std::sort(cles.begin(), cles.end());
            break;
        case 2:
            std::sort(cles.rbegin(), cles.rend());
            break;
        case 3:
            for (int i = 0; i < n; ++i)
                cles[std::size_t(i)] = i % 2 == 0 ? double(n + i) : double(i);
            break;
        default:
            break;
        }
        for (Sorte const& sorte : sortes) {
            SCOPED_TRACE(std::string(sorte.nom) + ", round " + std::to_string(tour));
            std::vector<Entree> attendu = table(cles);
            triShellEntrelace(attendu, sorte.enOrdre);
            std::vector<Entree> parChaines = table(cles);
            Tri_Shell(parChaines, sorte.enOrdre);
            EXPECT_EQ(parChaines, attendu);
            std::vector<Entree> coherent = table(cles);
            Tri_Shell_Coherent(coherent, sorte.enOrdre);
            EXPECT_EQ(coherent, attendu);
        }
    }
}

TEST(TriShell, KeysThatAreNotNumbersKeepTheLoopsOrder)
{
    // "a <= b" refuses every pair with such a key, so it moves as the loop moves it:
    // only the plain sort holds to that.
    std::vector<double> const cles = {3, std::nan(""), 1, 2, std::nan(""), 0, 5, 4};
    Relation const enOrdre = [](Entree const& a, Entree const& b) { return a.first <= b.first; };
    std::vector<Entree> attendu = table(cles);
    triShellEntrelace(attendu, enOrdre);
    std::vector<Entree> obtenu = table(cles);
    Tri_Shell(obtenu, enOrdre);
    ASSERT_EQ(obtenu.size(), attendu.size());
    for (std::size_t i = 0; i < obtenu.size(); ++i)
        EXPECT_EQ(obtenu[i].second, attendu[i].second) << i;
}

} // namespace
