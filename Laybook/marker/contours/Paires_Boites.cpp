#include "Laybook/marker/contours/Paires_Boites.h"

#include <algorithm>
#include <cstddef>
#include <limits>

namespace KivSystem {

namespace {

// A half is tried box against box once the pairs it could hold are this few.
constexpr std::size_t k_Paires_Essayees_Ensemble = 64;
// Each halving halves one side; past this many the boxes left all reach the middle
// (many edges through one point), and trying them together is what remains.
constexpr int k_Profondeur_Max = 64;

double bas(Boite_Arete const& b, int axe)
{
    return axe == 0 ? b.x0 : b.y0;
}

double haut(Boite_Arete const& b, int axe)
{
    return axe == 0 ? b.x1 : b.y1;
}

bool seRencontrent(Boite_Arete const& p, Boite_Arete const& q)
{
    return p.x0 <= q.x1 && q.x0 <= p.x1 && p.y0 <= q.y1 && q.y0 <= p.y1;
}

// A half: the part of the plane it splits (lo, hi) and the part it answers for,
// open below and closed above on each axis, so that the halves of one split share
// no point.
struct Moitie
{
    double lo[2];
    double hi[2];
    double deLo[2];
    double aHi[2];
};

class Recherche
{
public:
    Recherche(std::vector<Boite_Arete> const& a, std::vector<Boite_Arete> const& b,
              std::function<bool(int, int)> const& visit)
        : mA(a), mB(b), mVisit(visit)
    {
    }

    bool chercher(std::vector<int> const& ia, std::vector<int> const& ib, Moitie const& m, int profondeur)
    {
        if (ia.empty() || ib.empty())
            return false;
        if (ia.size() * ib.size() <= k_Paires_Essayees_Ensemble || profondeur >= k_Profondeur_Max)
            return essayerEnsemble(ia, ib, m);
        int const premier = m.hi[0] - m.lo[0] >= m.hi[1] - m.lo[1] ? 0 : 1;
        for (int axe : {premier, 1 - premier}) {
            double const milieu = m.lo[axe] + (m.hi[axe] - m.lo[axe]) / 2.0;
            // A side too short to halve in doubles (or not a number) is left whole.
            if (!(milieu > m.lo[axe] && milieu < m.hi[axe]))
                continue;
            std::vector<int> aBas, aHaut, bBas, bHaut;
            partager(mA, ia, axe, milieu, &aBas, &aHaut);
            partager(mB, ib, axe, milieu, &bBas, &bHaut);
            // Every box across the middle: halving this side separates nothing.
            if (aBas.size() == ia.size() && aHaut.size() == ia.size() && bBas.size() == ib.size()
                && bHaut.size() == ib.size())
                continue;
            Moitie dessous = m;
            dessous.hi[axe] = milieu;
            dessous.aHi[axe] = milieu;
            Moitie dessus = m;
            dessus.lo[axe] = milieu;
            dessus.deLo[axe] = milieu;
            return chercher(aBas, bBas, dessous, profondeur + 1) || chercher(aHaut, bHaut, dessus, profondeur + 1);
        }
        return essayerEnsemble(ia, ib, m);
    }

private:
    // A box goes below the middle when it starts at or before it, above when it ends
    // past it: the lower left corner of what two boxes share then lies in a half that
    // both reach.
    static void partager(std::vector<Boite_Arete> const& boites, std::vector<int> const& indices, int axe,
                         double milieu, std::vector<int>* dessous, std::vector<int>* dessus)
    {
        for (int i : indices) {
            if (bas(boites[static_cast<std::size_t>(i)], axe) <= milieu)
                dessous->push_back(i);
            if (haut(boites[static_cast<std::size_t>(i)], axe) > milieu)
                dessus->push_back(i);
        }
    }

    bool essayerEnsemble(std::vector<int> const& ia, std::vector<int> const& ib, Moitie const& m)
    {
        for (int i : ia) {
            Boite_Arete const& p = mA[static_cast<std::size_t>(i)];
            for (int j : ib) {
                Boite_Arete const& q = mB[static_cast<std::size_t>(j)];
                if (!seRencontrent(p, q))
                    continue;
                double const x = std::max(p.x0, q.x0);
                double const y = std::max(p.y0, q.y0);
                if (!(m.deLo[0] < x && x <= m.aHi[0] && m.deLo[1] < y && y <= m.aHi[1]))
                    continue;
                if (mVisit(i, j))
                    return true;
            }
        }
        return false;
    }

    std::vector<Boite_Arete> const& mA;
    std::vector<Boite_Arete> const& mB;
    std::function<bool(int, int)> const& mVisit;
};

// The extent of a list: lows and highs of its boxes.
void etendue(std::vector<Boite_Arete> const& boites, double lo[2], double hi[2])
{
    lo[0] = lo[1] = std::numeric_limits<double>::infinity();
    hi[0] = hi[1] = -std::numeric_limits<double>::infinity();
    for (Boite_Arete const& b : boites) {
        for (int axe : {0, 1}) {
            lo[axe] = std::min(lo[axe], bas(b, axe));
            hi[axe] = std::max(hi[axe], haut(b, axe));
        }
    }
}

} // namespace

bool Chercher_Paires_De_Boites(std::vector<Boite_Arete> const& a, std::vector<Boite_Arete> const& b,
                               std::function<bool(int, int)> const& visit)
{
    if (a.empty() || b.empty())
        return false;
    double loA[2], hiA[2], loB[2], hiB[2];
    etendue(a, loA, hiA);
    etendue(b, loB, hiB);
    // Halving splits what both lists cover; every pair that meets lies there. The
    // first halves answer for the whole plane, so no pair falls outside them.
    double const infini = std::numeric_limits<double>::infinity();
    Moitie m{};
    for (int axe : {0, 1}) {
        m.lo[axe] = std::max(loA[axe], loB[axe]);
        m.hi[axe] = std::min(hiA[axe], hiB[axe]);
        if (m.lo[axe] > m.hi[axe])
            return false;
        m.deLo[axe] = -infini;
        m.aHi[axe] = infini;
    }
    std::vector<int> ia(a.size());
    std::vector<int> ib(b.size());
    for (std::size_t i = 0; i < a.size(); ++i)
        ia[i] = static_cast<int>(i);
    for (std::size_t j = 0; j < b.size(); ++j)
        ib[j] = static_cast<int>(j);
    return Recherche(a, b, visit).chercher(ia, ib, m, 0);
}

} // namespace KivSystem
