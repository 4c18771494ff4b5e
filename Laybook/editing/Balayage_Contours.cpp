#include "Laybook/editing/Balayage_Contours.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <set>
#include <utility>
#include <vector>

namespace KivSystem {

namespace {

// The layer is swept turned by this angle (radians): the edges of pieces run mostly
// along the axes or at 45 degrees, and none of them then lies along the sweep line.
// An outline with an edge that still does is set aside.
constexpr double kAngle = 0.3;
// No marker reaches this far (cm); an outline that does is set aside.
constexpr double kBorne = 1e8;
// Sweeps run before giving up, each without the outlines the previous one set aside.
constexpr int kTours = 6;
// Heights computed at the sweep line are trusted to this much of the layer's largest
// coordinate: edges nearer than that where they part are set aside.
constexpr double kArrondi = 1e-10;

// An edge as one sweep sees it: s along the sweep, t across it, s0 < s1.
struct Arete
{
    int contour;
    // Its first corner along the outline.
    int indice;
    double s0;
    double t0;
    double s1;
    double t1;
    double pente;
    // It runs from s0 to s1 along its outline.
    bool montante;
};

struct Sommet
{
    double s;
    double t;
    int contour;
    int indice;
};

double hauteur(Arete const& a, double s)
{
    if (s <= a.s0)
        return a.t0;
    if (s >= a.s1)
        return a.t1;
    return a.t0 + (s - a.s0) / (a.s1 - a.s0) * (a.t1 - a.t0);
}

// The edges the sweep line meets, by their height there; edges of equal height by
// the way they go on, then by number. A strict order at every position of the line
// (heights and slopes are numbers); it stays the same as the line moves as long as
// no two edges cross, which the sweep checks between neighbours.
struct Ordre
{
    using is_transparent = void;

    std::vector<Arete> const* aretes;
    double const* s;

    double y(int e) const { return hauteur((*aretes)[static_cast<std::size_t>(e)], *s); }
    bool operator()(int e, int f) const
    {
        double const ye = y(e);
        double const yf = y(f);
        if (ye != yf)
            return ye < yf;
        double const pe = (*aretes)[static_cast<std::size_t>(e)].pente;
        double const pf = (*aretes)[static_cast<std::size_t>(f)].pente;
        if (pe != pf)
            return pe < pf;
        return e < f;
    }
    bool operator()(int e, double t) const { return y(e) < t; }
    bool operator()(double t, int e) const { return t < y(e); }
};

// What the sweep along x learns of the outlines that hold one another: the outline
// directly holding each one's leftmost corner.
struct Inclusion
{
    std::vector<int> premiereArete;
    std::vector<double> sens;
    std::vector<int> parent;
    std::vector<char> vu;
};

struct Reglages
{
    // Edges nearer than this where they part are set aside.
    double tau;
    // Edges within this height of a corner are near it.
    double fenetre;
    // Near edges and corners looked at before the sweep gives up: an outline whose
    // edges are all shorter than the margin, or many outlines lying on one another.
    long long budget;
};

// One sweep. An outline set aside leaves the line at once, before any of its edges
// crosses another (the neighbours' check looks ahead to where one of them ends), so
// the edges left on the line stay in order.
class Balai
{
public:
    // plages: the edges of each outline, [first, end) in aretes.
    Balai(std::vector<Arete> const& aretes, std::vector<std::pair<int, int>> const& plages,
          std::vector<int> const& taille, Reglages const& r, long long* coups, std::vector<char>* aPart,
          std::vector<std::pair<int, int>>* paires)
        : mAretes(aretes)
        , mPlages(plages)
        , mTaille(taille)
        , mR(r)
        , mCoups(coups)
        , mAPart(aPart)
        , mPaires(paires)
        , mLigne(Ordre{&mAretes, &mS})
        , mPlaces(aretes.size())
        , mEtat(aretes.size(), 0)
    {
    }

    // False when the near edges cost more than the budget.
    bool Balayer(std::vector<Sommet> const& sommets, Inclusion* inclusion)
    {
        struct Evenement
        {
            double s;
            // 0 an edge leaves, 1 an edge comes, 2 a corner.
            int genre;
            double t;
            int id;
        };
        std::vector<Evenement> evenements;
        evenements.reserve(2 * mAretes.size() + sommets.size());
        for (std::size_t i = 0; i < mAretes.size(); ++i) {
            evenements.push_back({mAretes[i].s1, 0, 0.0, static_cast<int>(i)});
            evenements.push_back({mAretes[i].s0, 1, 0.0, static_cast<int>(i)});
        }
        for (std::size_t i = 0; i < sommets.size(); ++i)
            evenements.push_back({sommets[i].s, 2, sommets[i].t, static_cast<int>(i)});
        // Corners at one position from the top down, so that an outline is first met
        // at the top of its leftmost corners.
        std::sort(evenements.begin(), evenements.end(), [](Evenement const& a, Evenement const& b) {
            if (a.s != b.s)
                return a.s < b.s;
            if (a.genre != b.genre)
                return a.genre < b.genre;
            if (a.t != b.t)
                return a.t > b.t;
            return a.id < b.id;
        });
        for (Evenement const& ev : evenements) {
            mS = ev.s;
            if (ev.genre == 0) {
                if (mEtat[static_cast<std::size_t>(ev.id)] == 1)
                    Oter(ev.id, true);
            } else if (ev.genre == 1) {
                if (Exclu(A(ev.id).contour))
                    continue;
                auto const place = mLigne.insert(ev.id).first;
                mPlaces[static_cast<std::size_t>(ev.id)] = place;
                mEtat[static_cast<std::size_t>(ev.id)] = 1;
                if (place != mLigne.begin())
                    Verifier(*std::prev(place), ev.id);
                if (std::next(place) != mLigne.end())
                    Verifier(ev.id, *std::next(place));
            } else {
                Sommet const& p = sommets[static_cast<std::size_t>(ev.id)];
                if (Exclu(p.contour))
                    continue;
                if (!Voisins(p))
                    return false;
                if (inclusion != nullptr && inclusion->vu[static_cast<std::size_t>(p.contour)] == 0)
                    Tenir(p, inclusion);
            }
            Vider();
        }
        return true;
    }

private:
    Arete const& A(int e) const { return mAretes[static_cast<std::size_t>(e)]; }

    bool Exclu(int contour) const { return (*mAPart)[static_cast<std::size_t>(contour)] != 0; }

    void Mettre_A_Part(int contour)
    {
        if (Exclu(contour))
            return;
        (*mAPart)[static_cast<std::size_t>(contour)] = 1;
        mAOter.push_back(contour);
    }

    // Takes the edge off the line; its two neighbours meet, and are checked now or,
    // while outlines leave, once they have all left.
    void Oter(int e, bool maintenant)
    {
        auto const suivante = mLigne.erase(mPlaces[static_cast<std::size_t>(e)]);
        mEtat[static_cast<std::size_t>(e)] = 2;
        if (suivante == mLigne.begin() || suivante == mLigne.end())
            return;
        if (maintenant)
            Verifier(*std::prev(suivante), *suivante);
        else
            mAVerifier.emplace_back(*std::prev(suivante), *suivante);
    }

    // The outlines set aside leave the line, and the edges that become neighbours are
    // checked, until no more leave.
    void Vider()
    {
        for (;;) {
            while (!mAOter.empty()) {
                std::pair<int, int> const plage = mPlages[static_cast<std::size_t>(mAOter.back())];
                mAOter.pop_back();
                for (int e = plage.first; e < plage.second; ++e)
                    if (mEtat[static_cast<std::size_t>(e)] == 1)
                        Oter(e, false);
            }
            if (mAVerifier.empty())
                return;
            std::pair<int, int> const v = mAVerifier.back();
            mAVerifier.pop_back();
            if (mEtat[static_cast<std::size_t>(v.first)] == 1 && mEtat[static_cast<std::size_t>(v.second)] == 1
                && std::next(mPlaces[static_cast<std::size_t>(v.first)]) == mPlaces[static_cast<std::size_t>(v.second)])
                Verifier(v.first, v.second);
        }
    }

    void Paire(int a, int b)
    {
        if (a != b)
            mPaires->emplace_back(std::min(a, b), std::max(a, b));
    }

    // Two neighbours on the line, l below u, keep their order up to where one of them
    // ends, clearly enough that the heights computed there cannot reverse it; two
    // edges of one outline that end at the corner between them only meet there.
    void Verifier(int l, int u)
    {
        Arete const& x = A(l);
        Arete const& y = A(u);
        double const fin = std::min(x.s1, y.s1);
        double const ecart = hauteur(y, fin) - hauteur(x, fin);
        if (ecart >= mR.tau)
            return;
        if (x.contour == y.contour && x.s1 == y.s1 && x.t1 == y.t1) {
            int const n = mTaille[static_cast<std::size_t>(x.contour)];
            if ((x.indice + 1) % n == y.indice || (y.indice + 1) % n == x.indice)
                return;
        }
        Mettre_A_Part(x.contour);
        Mettre_A_Part(y.contour);
    }

    // The edges of other outlines whose height at the corner's position lies within
    // the window around it.
    bool Voisins(Sommet const& p)
    {
        for (auto it = mLigne.lower_bound(p.t - mR.fenetre); it != mLigne.end(); ++it) {
            if (hauteur(A(*it), mS) > p.t + mR.fenetre)
                break;
            if (++*mCoups > mR.budget)
                return false;
            Paire(p.contour, A(*it).contour);
        }
        return true;
    }

    // The outline first met at p, its leftmost corner: the nearest edge of another
    // outline above its own edges from p tells which outline directly holds it. Below
    // an edge whose outline lies below it, p lies in that outline; below another, p
    // lies in what holds that outline. Where edges of two other outlines meet there,
    // which one is nearer cannot be told, and the outline is set aside.
    void Tenir(Sommet const& p, Inclusion* inclusion)
    {
        std::size_t const c = static_cast<std::size_t>(p.contour);
        inclusion->vu[c] = 1;
        int const n = mTaille[c];
        // Both edges at p start there: p lies at the outline's least s.
        int const e1 = inclusion->premiereArete[c] + p.indice;
        int const e2 = inclusion->premiereArete[c] + (p.indice + n - 1) % n;
        int const haut = mLigne.key_comp()(e1, e2) ? e2 : e1;
        auto it = std::next(mPlaces[static_cast<std::size_t>(haut)]);
        while (it != mLigne.end() && A(*it).contour == p.contour) {
            ++*mCoups;
            ++it;
        }
        if (it == mLigne.end()) {
            inclusion->parent[c] = -1;
            return;
        }
        Arete const& e = A(*it);
        std::size_t const b = static_cast<std::size_t>(e.contour);
        if (inclusion->vu[b] == 0) {
            Mettre_A_Part(p.contour);
            Mettre_A_Part(e.contour);
            return;
        }
        double const ye = hauteur(e, mS);
        for (auto j = std::next(it); j != mLigne.end() && hauteur(A(*j), mS) <= ye + mR.tau; ++j) {
            ++*mCoups;
            if (A(*j).contour != e.contour && A(*j).contour != p.contour) {
                Mettre_A_Part(p.contour);
                return;
            }
        }
        double const sens = inclusion->sens[b];
        bool const interieurDessous = (e.montante && sens < 0.0) || (!e.montante && sens > 0.0);
        inclusion->parent[c] = interieurDessous ? e.contour : inclusion->parent[b];
    }

    std::vector<Arete> const& mAretes;
    std::vector<std::pair<int, int>> const& mPlages;
    std::vector<int> const& mTaille;
    Reglages mR;
    long long* mCoups;
    std::vector<char>* mAPart;
    std::vector<std::pair<int, int>>* mPaires;
    double mS = 0.0;
    std::set<int, Ordre> mLigne;
    std::vector<std::set<int, Ordre>::iterator> mPlaces;
    // 0 not yet on the line, 1 on it, 2 gone.
    std::vector<char> mEtat;
    std::vector<int> mAOter;
    std::vector<std::pair<int, int>> mAVerifier;
};

Arete arete(int contour, int indice, double sa, double ta, double sb, double tb)
{
    bool const montante = sa < sb;
    Arete a{contour, indice, sa, ta, sb, tb, 0.0, montante};
    if (!montante) {
        std::swap(a.s0, a.s1);
        std::swap(a.t0, a.t1);
    }
    a.pente = (a.t1 - a.t0) / (a.s1 - a.s0);
    return a;
}

} // namespace

Balayage_Contours::Balayage_Contours(double marge)
    : mMarge(marge)
{
}

int Balayage_Contours::Ajouter(std::vector<Coin> coins)
{
    Contour contour;
    double const cs = std::cos(kAngle);
    double const sn = std::sin(kAngle);
    for (Coin const& c : coins) {
        if (!(std::fabs(c.x) <= kBorne && std::fabs(c.y) <= kBorne)) {
            contour.aPart = true;
            break;
        }
        Point const p{c.x * cs + c.y * sn, c.y * cs - c.x * sn};
        if (contour.coins.empty() || p.u != contour.coins.back().u || p.v != contour.coins.back().v)
            contour.coins.push_back(p);
    }
    while (contour.coins.size() > 1 && contour.coins.back().u == contour.coins.front().u
           && contour.coins.back().v == contour.coins.front().v)
        contour.coins.pop_back();
    std::size_t const n = contour.coins.size();
    if (n < 3)
        contour.aPart = true;
    double aire = 0.0;
    for (std::size_t k = 0; !contour.aPart && k < n; ++k) {
        Point const& a = contour.coins[k];
        Point const& b = contour.coins[(k + 1) % n];
        if (a.u == b.u)
            contour.aPart = true;
        aire += a.u * b.v - a.v * b.u;
    }
    contour.sens = aire > 0.0 ? 1.0 : aire < 0.0 ? -1.0 : 0.0;
    if (contour.aPart)
        contour.coins.clear();
    mContours.push_back(std::move(contour));
    return static_cast<int>(mContours.size()) - 1;
}

bool Balayage_Contours::Chercher()
{
    mPaires.clear();
    std::size_t const total = mContours.size();
    for (int tour = 0; tour < kTours; ++tour) {
        std::vector<char> exclus(total, 0);
        for (std::size_t c = 0; c < total; ++c)
            exclus[c] = mContours[c].aPart ? 1 : 0;
        std::vector<std::pair<int, int>> paires;
        if (!Balayer(&exclus, &paires))
            return false;
        bool nouveaux = false;
        std::size_t aPart = 0;
        for (std::size_t c = 0; c < total; ++c) {
            nouveaux = nouveaux || (exclus[c] != 0 && !mContours[c].aPart);
            mContours[c].aPart = exclus[c] != 0;
            aPart += exclus[c] != 0 ? 1 : 0;
        }
        // Past half the outlines set aside, trying every pair costs about as much.
        if (2 * aPart > total)
            return false;
        // What holds an outline was read from the edges of outlines that may since
        // have been set aside: the sweep runs again without them.
        if (nouveaux)
            continue;
        std::sort(paires.begin(), paires.end());
        paires.erase(std::unique(paires.begin(), paires.end()), paires.end());
        mPaires = std::move(paires);
        return true;
    }
    return false;
}

bool Balayage_Contours::Balayer(std::vector<char>* exclus, std::vector<std::pair<int, int>>* paires)
{
    std::size_t const total = mContours.size();
    double plusGrand = 1.0;
    std::size_t coins = 0;
    for (std::size_t c = 0; c < total; ++c) {
        if ((*exclus)[c] != 0)
            continue;
        coins += mContours[c].coins.size();
        for (Point const& p : mContours[c].coins)
            plusGrand = std::max(plusGrand, std::max(std::fabs(p.u), std::fabs(p.v)));
    }
    Reglages r;
    r.tau = kArrondi * plusGrand;
    // A corner within the margin of an edge lies within twice the margin of it across
    // a sweep line along which the edge rises no more than it advances.
    r.fenetre = 2.0 * mMarge + 2.0 * r.tau;
    r.budget = 64 * static_cast<long long>(coins) + 4096;
    long long coups = 0;

    std::vector<int> taille(total, 0);
    Inclusion inclusion;
    inclusion.premiereArete.assign(total, -1);
    inclusion.sens.assign(total, 0.0);
    inclusion.parent.assign(total, -1);
    inclusion.vu.assign(total, 0);
    // Along u every edge (none lies along the line), along v the steep ones: an edge
    // near a corner is within the window of the sweep along which it is the flatter.
    std::vector<Arete> selonU;
    std::vector<Arete> selonV;
    std::vector<std::pair<int, int>> plagesU(total, {0, 0});
    std::vector<std::pair<int, int>> plagesV(total, {0, 0});
    std::vector<Sommet> sommetsU;
    std::vector<Sommet> sommetsV;
    for (std::size_t c = 0; c < total; ++c) {
        Contour const& contour = mContours[c];
        if ((*exclus)[c] != 0)
            continue;
        int const n = static_cast<int>(contour.coins.size());
        int const ci = static_cast<int>(c);
        taille[c] = n;
        inclusion.premiereArete[c] = static_cast<int>(selonU.size());
        inclusion.sens[c] = contour.sens;
        plagesU[c].first = static_cast<int>(selonU.size());
        plagesV[c].first = static_cast<int>(selonV.size());
        for (int k = 0; k < n; ++k) {
            Point const& a = contour.coins[static_cast<std::size_t>(k)];
            Point const& b = contour.coins[static_cast<std::size_t>((k + 1) % n)];
            selonU.push_back(arete(ci, k, a.u, a.v, b.u, b.v));
            if (std::fabs(b.v - a.v) > std::fabs(b.u - a.u))
                selonV.push_back(arete(ci, k, a.v, a.u, b.v, b.u));
            sommetsU.push_back({a.u, a.v, ci, k});
            sommetsV.push_back({a.v, a.u, ci, k});
        }
        plagesU[c].second = static_cast<int>(selonU.size());
        plagesV[c].second = static_cast<int>(selonV.size());
    }
    {
        Balai balai(selonU, plagesU, taille, r, &coups, exclus, paires);
        if (!balai.Balayer(sommetsU, &inclusion))
            return false;
    }
    {
        Balai balai(selonV, plagesV, taille, r, &coups, exclus, paires);
        if (!balai.Balayer(sommetsV, nullptr))
            return false;
    }

    // Near corners: an edge that ends just before the sweep line reaches a corner has
    // its end within about two and a half margins of it.
    double const rayon = 3.0 * mMarge + 2.0 * r.tau;
    struct Case
    {
        std::int64_t i;
        std::int64_t j;
        std::size_t sommet;
    };
    std::vector<Case> cases;
    cases.reserve(sommetsU.size());
    for (std::size_t k = 0; k < sommetsU.size(); ++k)
        if ((*exclus)[static_cast<std::size_t>(sommetsU[k].contour)] == 0)
            cases.push_back({static_cast<std::int64_t>(std::floor(sommetsU[k].s / rayon)),
                             static_cast<std::int64_t>(std::floor(sommetsU[k].t / rayon)), k});
    auto const avant = [](Case const& a, Case const& b) { return a.i != b.i ? a.i < b.i : a.j < b.j; };
    std::sort(cases.begin(), cases.end(), [&avant](Case const& a, Case const& b) {
        return avant(a, b) || (!avant(b, a) && a.sommet < b.sommet);
    });
    for (Case const& ca : cases) {
        Sommet const& p = sommetsU[ca.sommet];
        for (std::int64_t di = -1; di <= 1; ++di)
            for (std::int64_t dj = -1; dj <= 1; ++dj) {
                auto const plage = std::equal_range(cases.begin(), cases.end(), Case{ca.i + di, ca.j + dj, 0}, avant);
                for (auto it = plage.first; it != plage.second; ++it) {
                    Sommet const& q = sommetsU[it->sommet];
                    if (q.contour == p.contour)
                        continue;
                    if (++coups > r.budget)
                        return false;
                    double const du = q.s - p.s;
                    double const dv = q.t - p.t;
                    if (du * du + dv * dv <= rayon * rayon)
                        paires->emplace_back(std::min(p.contour, q.contour), std::max(p.contour, q.contour));
                }
            }
    }

    // Each outline with every outline holding it.
    for (std::size_t c = 0; c < total; ++c) {
        if ((*exclus)[c] != 0)
            continue;
        for (int h = inclusion.parent[c]; h >= 0; h = inclusion.parent[static_cast<std::size_t>(h)])
            paires->emplace_back(std::min(static_cast<int>(c), h), std::max(static_cast<int>(c), h));
    }
    // Only pairs of outlines left: those set aside are tried against every outline.
    paires->erase(std::remove_if(paires->begin(), paires->end(),
                                 [exclus](std::pair<int, int> const& p) {
                                     return (*exclus)[static_cast<std::size_t>(p.first)] != 0
                                         || (*exclus)[static_cast<std::size_t>(p.second)] != 0;
                                 }),
                  paires->end());
    return true;
}

} // namespace KivSystem
