#include "Laybook/marker/contours/Paires_Boites.h"

#include <algorithm>
#include <cstddef>

namespace KivSystem {

namespace {

bool seRencontrent(Boite_Arete const& p, Boite_Arete const& q)
{
    return p.x0 <= q.x1 && q.x0 <= p.x1 && p.y0 <= q.y1 && q.y0 <= p.y1;
}

// A side that is not a number, or runs backwards, meets nothing: such a box is left
// out of both searches alike.
bool valide(Boite_Arete const& b)
{
    return b.x0 <= b.x1 && b.y0 <= b.y1;
}

// Whether the pairs are few beside the boxes times their logarithm: trying every pair
// then costs no more than sorting and sweeping would.
bool peuDePaires(std::size_t n, std::size_t m)
{
    std::size_t const total = n + m;
    std::size_t log2 = 1;
    while ((std::size_t{1} << log2) < total && log2 < 63)
        ++log2;
    return n * m <= 8 * total * log2;
}

bool essayerChaquePaire(std::vector<Boite_Arete> const& a, std::vector<Boite_Arete> const& b,
                        std::function<bool(int, int)> const& visit)
{
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!valide(a[i]))
            continue;
        for (std::size_t j = 0; j < b.size(); ++j)
            if (valide(b[j]) && seRencontrent(a[i], b[j]) && visit(static_cast<int>(i), static_cast<int>(j)))
                return true;
    }
    return false;
}

// A sweep from left to right: the boxes enter in the order of their left sides, and
// each entering box meets the boxes of the other list that entered before it and
// still reach its left side, where their heights overlap. The heights are kept in two
// trees over the ranks of every low and high side: a box is hung on the nodes that
// cover its height (found by the low side of a box entering later, walking up from
// its leaf), and on every node above the leaf of its low side (found by the nodes
// that cover the part of an entering box above its own low side). The two ways are exclusive, so a
// pair is handed on once, when its second box enters. A box that ends left of the
// sweep is unhooked when a walk passes it, once; so the sweep costs the boxes times
// the trees' depth, plus the pairs that meet.
class Balayage
{
public:
    Balayage(std::vector<Boite_Arete> const& a, std::vector<Boite_Arete> const& b,
             std::function<bool(int, int)> const& visit)
        : mBoites{&a, &b}, mVisit(visit)
    {
    }

    bool balayer()
    {
        std::vector<Entree> entrees;
        entrees.reserve(mBoites[0]->size() + mBoites[1]->size());
        for (int liste : {0, 1}) {
            std::vector<Boite_Arete> const& boites = *mBoites[liste];
            for (std::size_t i = 0; i < boites.size(); ++i) {
                if (!valide(boites[i]))
                    continue;
                entrees.push_back({boites[i].x0, liste, static_cast<int>(i)});
                mHauteurs.push_back(boites[i].y0);
                mHauteurs.push_back(boites[i].y1);
            }
        }
        std::sort(entrees.begin(), entrees.end(), [](Entree const& u, Entree const& v) {
            if (u.x0 != v.x0)
                return u.x0 < v.x0;
            return u.liste != v.liste ? u.liste < v.liste : u.indice < v.indice;
        });
        std::sort(mHauteurs.begin(), mHauteurs.end());
        mHauteurs.erase(std::unique(mHauteurs.begin(), mHauteurs.end()), mHauteurs.end());
        mFeuilles = 1;
        while (mFeuilles < mHauteurs.size())
            mFeuilles *= 2;
        for (int liste : {0, 1}) {
            mCouvre[liste].assign(2 * mFeuilles, -1);
            mAuDessus[liste].assign(2 * mFeuilles, -1);
        }
        for (Entree const& e : entrees) {
            Boite_Arete const& q = (*mBoites[e.liste])[static_cast<std::size_t>(e.indice)];
            std::size_t const r0 = rang(q.y0);
            std::size_t const r1 = rang(q.y1);
            int const autre = 1 - e.liste;
            // The boxes of the other list whose height holds this box's low side.
            for (std::size_t noeud = mFeuilles + r0; noeud >= 1; noeud /= 2)
                if (parcourir(&mCouvre[autre][noeud], autre, e, q.x0))
                    return true;
            // Those whose low side lies above this box's low side, within its height.
            bool arret = false;
            pourLesNoeudsCouvrant(r0 + 1, r1, [&](std::size_t noeud) {
                arret = arret || parcourir(&mAuDessus[autre][noeud], autre, e, q.x0);
            });
            if (arret)
                return true;
            pourLesNoeudsCouvrant(r0, r1, [&](std::size_t noeud) { accrocher(&mCouvre[e.liste][noeud], e.indice); });
            for (std::size_t noeud = mFeuilles + r0; noeud >= 1; noeud /= 2)
                accrocher(&mAuDessus[e.liste][noeud], e.indice);
        }
        return false;
    }

private:
    struct Entree
    {
        double x0;
        int liste;
        int indice;
    };

    struct Maillon
    {
        int boite;
        int suivant;
    };

    std::size_t rang(double y) const
    {
        return static_cast<std::size_t>(std::lower_bound(mHauteurs.begin(), mHauteurs.end(), y) - mHauteurs.begin());
    }

    // The nodes whose leaves make up the ranks lo to hi, both included.
    template <typename F>
    void pourLesNoeudsCouvrant(std::size_t lo, std::size_t hi, F const& f) const
    {
        if (lo > hi)
            return;
        std::size_t l = lo + mFeuilles;
        std::size_t r = hi + mFeuilles + 1;
        while (l < r) {
            if (l & 1)
                f(l++);
            if (r & 1)
                f(--r);
            l /= 2;
            r /= 2;
        }
    }

    void accrocher(int* tete, int boite)
    {
        mMaillons.push_back({boite, *tete});
        *tete = static_cast<int>(mMaillons.size() - 1);
    }

    // Hands on every box of the chain still reaching x, each with the entering box,
    // unhooking the others; true when the visit asks to stop.
    bool parcourir(int* tete, int liste, Entree const& e, double x)
    {
        std::vector<Boite_Arete> const& boites = *mBoites[liste];
        int* lien = tete;
        while (*lien >= 0) {
            Maillon const& maillon = mMaillons[static_cast<std::size_t>(*lien)];
            if (boites[static_cast<std::size_t>(maillon.boite)].x1 < x) {
                *lien = maillon.suivant;
                continue;
            }
            int const i = liste == 0 ? maillon.boite : e.indice;
            int const j = liste == 0 ? e.indice : maillon.boite;
            if (mVisit(i, j))
                return true;
            lien = &mMaillons[static_cast<std::size_t>(*lien)].suivant;
        }
        return false;
    }

    std::vector<Boite_Arete> const* mBoites[2];
    std::function<bool(int, int)> const& mVisit;
    std::vector<double> mHauteurs;
    std::size_t mFeuilles = 1;
    // Per list, the head of each node's chain (-1: none), in the two trees.
    std::vector<int> mCouvre[2];
    std::vector<int> mAuDessus[2];
    std::vector<Maillon> mMaillons;
};

} // namespace

bool Chercher_Paires_De_Boites(std::vector<Boite_Arete> const& a, std::vector<Boite_Arete> const& b,
                               std::function<bool(int, int)> const& visit)
{
    if (a.empty() || b.empty())
        return false;
    if (peuDePaires(a.size(), b.size()))
        return essayerChaquePaire(a, b, visit);
    return Balayage(a, b, visit).balayer();
}

} // namespace KivSystem
