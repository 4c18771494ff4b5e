// Whether two outlines overlap, as the overlap marks count it: their interiors share
// area. Crossing edges are the plain case; outlines that lie on one another, in one
// another or against one another have boundaries that meet without crossing, and
// there what decides is on which side of the other boundary each one's interior lies.

#include "Laybook/marker/contours/Geometrie_Liste_Vect.h"

#include "Laybook/base/MarkerNumeric.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/geo/Rect_Util_Marker.h"
#include "Laybook/marker/contours/Geometrie_Liste_Vect_p.h"
#include "Laybook/marker/contours/Paires_Boites.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

namespace KivSystem {

using namespace GeometrieListeVect;

namespace {

// Boundaries nearer than this touch: the measure of touching, which the steps that
// lay pieces side by side keep. Outlines that only touch, or lie in each other no
// deeper, share no area for the marks unless the sliver between them is long.
constexpr double k_Marge = kDistanceContact;
// Boundaries that run along each other, within the margin and with both interiors
// on the same side, overlap once they do so for this long; at a corner where two
// pieces meet side by side they do so for about the margin. Where one of the two is
// itself thinner than twice the margin (a tip, a flat sliver), its boundary comes back
// along the other's edge and its interior lies between: that stretch is no common run.
constexpr double k_Longueur_Commune = 4.0 * k_Marge;
// A sliver no deeper than the margin overlaps when it holds more area than a band
// this wide along the smaller perimeter (the placement oracle's measure): two strips
// overlapping by 3e-5 along 43 cm do, a piece turned 2e-5 into its neighbour's side
// does not.
constexpr double k_Largeur_Tranche = kToleranceKIV;
// An outline enclosing less than this has no interior.
constexpr double k_Aire_Min = k_Marge * k_Marge;
// Consecutive corners nearer than this are one corner: an edge needs a direction.
constexpr double k_Arete_Min = 1e-12;

struct Pt
{
    double x;
    double y;
};

Pt operator-(Pt a, Pt b)
{
    return {a.x - b.x, a.y - b.y};
}

double vectoriel(Pt u, Pt v)
{
    return u.x * v.y - u.y * v.x;
}

double scalaire(Pt u, Pt v)
{
    return u.x * v.x + u.y * v.y;
}

double longueur(Pt u)
{
    return std::sqrt(scalaire(u, u));
}

// An outline as a ring of distinct consecutive corners, the closing edge implied, and
// the side its interior lies on: +1 to the left of its edges (counter-clockwise), -1
// to the right.
struct Anneau
{
    std::vector<Pt> coins;
    double sens = 1.0;

    int aretes() const { return static_cast<int>(coins.size()); }
    double perimetre() const
    {
        double l = 0.0;
        for (int i = 0; i < aretes(); ++i)
            l += longueur(fin(i) - debut(i));
        return l;
    }
    Pt debut(int i) const { return coins[static_cast<std::size_t>(i)]; }
    Pt fin(int i) const { return coins[static_cast<std::size_t>((i + 1) % aretes())]; }
    Pt point(int i, double t) const
    {
        Pt const a = debut(i);
        if (t <= 0.0)
            return a;
        Pt const b = fin(i);
        if (t >= 1.0)
            return b;
        return {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
    }
};

// False for an outline without interior.
bool anneauDe(CDbVecteursObjectTable const& table, Anneau* anneau)
{
    anneau->coins.reserve(static_cast<std::size_t>(std::max<short>(table.Get_Nb_Points(), 0)));
    for (short i = 0; i < table.Get_Nb_Points(); ++i) {
        Pt const p{table[i].x, table[i].y};
        if (anneau->coins.empty() || longueur(p - anneau->coins.back()) > k_Arete_Min)
            anneau->coins.push_back(p);
    }
    while (anneau->coins.size() > 1 && longueur(anneau->coins.back() - anneau->coins.front()) <= k_Arete_Min)
        anneau->coins.pop_back();
    if (anneau->coins.size() < 3)
        return false;
    double aire = 0.0;
    for (int i = 0; i < anneau->aretes(); ++i)
        aire += vectoriel(anneau->debut(i), anneau->fin(i));
    aire /= 2.0;
    if (!(std::fabs(aire) > k_Aire_Min))
        return false;
    anneau->sens = aire > 0.0 ? 1.0 : -1.0;
    return true;
}

// The edges' boxes grown by the margin, so that edges within twice the margin of each
// other (on each axis) pair up; only those reaching the rectangle two outlines share.
std::vector<Boite_Arete> boites(Anneau const& anneau, Rect_Reel const& commun, std::vector<int>* indices)
{
    std::vector<Boite_Arete> b;
    b.reserve(anneau.coins.size());
    indices->reserve(anneau.coins.size());
    for (int i = 0; i < anneau.aretes(); ++i) {
        Pt const p = anneau.debut(i);
        Pt const q = anneau.fin(i);
        Boite_Arete const boite{std::min(p.x, q.x) - k_Marge, std::min(p.y, q.y) - k_Marge,
                                std::max(p.x, q.x) + k_Marge, std::max(p.y, q.y) + k_Marge};
        if (boite.x1 < commun.Gauche - k_Marge || boite.x0 > commun.Droite + k_Marge || boite.y1 < commun.Bas - k_Marge
            || boite.y0 > commun.Haut + k_Marge)
            continue;
        b.push_back(boite);
        indices->push_back(i);
    }
    return b;
}

// Narrows [t0, t1] to where v0 + t (v1 - v0) lies in [lo, hi]; false when nothing is
// left. The ends of the edge are judged by their own values, so two edges that share
// a corner agree about it.
bool restreindre(double v0, double v1, double lo, double hi, double* t0, double* t1)
{
    double const dv = v1 - v0;
    if (dv == 0.0)
        return lo <= v0 && v0 <= hi;
    double ta = (lo - v0) / dv;
    double tb = (hi - v0) / dv;
    if (ta > tb)
        std::swap(ta, tb);
    *t0 = std::max(*t0, ta);
    *t1 = std::min(*t1, tb);
    return *t0 <= *t1;
}

// The stretch of edge pq (parameters from 0 at p to 1 at q) within the margin of edge
// ab: inside the rectangle around ab that reaches the margin to each side and past
// each end. h0, h1 are the signed distances of p and q from the line ab.
bool contact(Pt p, Pt q, Pt a, Pt b, double h0, double h1, double* t0, double* t1)
{
    Pt const d = b - a;
    double const l = longueur(d);
    *t0 = 0.0;
    *t1 = 1.0;
    return restreindre(h0, h1, -k_Marge, k_Marge, t0, t1)
        && restreindre(scalaire(d, p - a) / l, scalaire(d, q - a) / l, -k_Marge, l + k_Marge, t0, t1);
}

// The area by which edge pq lies inside the other outline across its edge ab, no
// deeper than the margin: the depth of pq's points on ab's interior side (h0, h1 the
// signed distances of p and q from ab's line, sens the side of ab's interior),
// integrated over the part of pq that lies over ab, not past its ends, so that a
// sliver along a chain of edges counts about once.
double tranche(Pt p, Pt q, Pt a, Pt b, double h0, double h1, double sens)
{
    Pt const d = b - a;
    double const l = longueur(d);
    double const e0 = sens * h0;
    double const e1 = sens * h1;
    double t0 = 0.0;
    double t1 = 1.0;
    if (!restreindre(e0, e1, 0.0, k_Marge, &t0, &t1)
        || !restreindre(scalaire(d, p - a) / l, scalaire(d, q - a) / l, 0.0, l, &t0, &t1))
        return 0.0;
    return (e0 + (e1 - e0) * 0.5 * (t0 + t1)) * (t1 - t0) * longueur(q - p);
}

bool deChaqueCote(double h0, double h1)
{
    return (h0 > k_Marge && h1 < -k_Marge) || (h0 < -k_Marge && h1 > k_Marge);
}

struct Troncon
{
    int arete;
    double t0;
    double t1;
};

bool avant(Troncon const& u, Troncon const& v)
{
    return u.arete != v.arete ? u.arete < v.arete : u.t0 < v.t0;
}

// Sorted and merged, edge by edge.
std::vector<Troncon> fusionnes(std::vector<Troncon> troncons)
{
    std::sort(troncons.begin(), troncons.end(), avant);
    std::vector<Troncon> out;
    for (Troncon const& t : troncons) {
        if (!out.empty() && out.back().arete == t.arete && t.t0 <= out.back().t1)
            out.back().t1 = std::max(out.back().t1, t.t1);
        else
            out.push_back(t);
    }
    return out;
}

// The parameters on edge oe of the points of edge pq from t0 to t1, in order.
std::pair<double, double> projete(Pt p, Pt q, double t0, double t1, Pt o, Pt e)
{
    Pt const de = e - o;
    double const l2 = scalaire(de, de);
    auto s = [&](double t) { return scalaire(Pt{p.x + t * (q.x - p.x), p.y + t * (q.y - p.y)} - o, de) / l2; };
    double const a = s(t0);
    double const b = s(t1);
    return a <= b ? std::make_pair(a, b) : std::make_pair(b, a);
}

// What is left of [t0, t1] once the intervals are taken out: all of it when there are
// none.
std::vector<std::pair<double, double>> reste(double t0, double t1, std::vector<std::pair<double, double>> retires)
{
    std::vector<std::pair<double, double>> out;
    if (retires.empty()) {
        out.emplace_back(t0, t1);
        return out;
    }
    std::sort(retires.begin(), retires.end());
    double debut = t0;
    for (auto const& r : retires) {
        if (r.second < debut)
            continue;
        if (r.first > t1)
            break;
        if (r.first > debut)
            out.emplace_back(debut, r.first);
        debut = std::max(debut, r.second);
    }
    if (debut < t1)
        out.emplace_back(debut, t1);
    return out;
}

// The intervals of merged stretches (sorted edge by edge, disjoint) on one edge that
// reach [lo, hi].
template <typename F>
void pourChaqueTroncon(std::vector<Troncon> const& t, int arete, double lo, double hi, F f)
{
    auto it = std::lower_bound(t.begin(), t.end(), Troncon{arete, 0.0, lo},
                               [](Troncon const& u, Troncon const& v) {
                                   return u.arete != v.arete ? u.arete < v.arete : u.t1 < v.t1;
                               });
    for (; it != t.end() && it->arete == arete && it->t0 <= hi; ++it)
        f(*it);
}

// An edge pair within the margin whose interiors lie to the same side: the stretch of
// each edge near the other.
struct PaireMemeSens
{
    int i;
    int j;
    bool surA;
    double ta, tb;
    bool surB;
    double sa, sb;
};

// The stretch [t0, t1] of edge i of one outline near edge j of the other, both
// interiors to one side, less where either outline is thin there: where this
// outline's edge i has an edge of the other running the opposite way near it
// (`finesIci`, stretches on this outline's edges), or the other's edge j has one of
// this outline's (`finesLa`, on the other's edges).
void communSansFinesses(Anneau const& ici, int i, double t0, double t1, std::vector<Troncon> const& finesIci,
                        Anneau const& la, int j, std::vector<Troncon> const& finesLa, std::vector<Troncon>* out)
{
    std::vector<std::pair<double, double>> retires;
    pourChaqueTroncon(finesIci, i, t0, t1, [&](Troncon const& u) { retires.emplace_back(u.t0, u.t1); });
    std::pair<double, double> const s = projete(ici.debut(i), ici.fin(i), t0, t1, la.debut(j), la.fin(j));
    pourChaqueTroncon(finesLa, j, s.first, s.second, [&](Troncon const& u) {
        retires.push_back(projete(la.debut(j), la.fin(j), u.t0, u.t1, ici.debut(i), ici.fin(i)));
    });
    for (auto const& r : reste(t0, t1, std::move(retires)))
        out->push_back({i, r.first, r.second});
}

// What the pairs of near edges found on one outline against the other.
struct Rencontres
{
    // Stretches within the margin of the other boundary.
    std::vector<Troncon> contacts;
    // Those where the other boundary runs the same way round its interior.
    std::vector<Troncon> memeSens;
    // For each near pair, the edge of this outline and the other's edge.
    std::vector<std::pair<int, int>> voisins;
};

// The longest stretch, across corners, where the outline runs along the other the
// same way: the stretches merged edge by edge, then joined where one reaches its
// edge's end and the next starts the following edge, round the ring.
double plusLongueCommune(Anneau const& anneau, std::vector<Troncon> const& memeSens)
{
    std::vector<Troncon> const t = fusionnes(memeSens);
    if (t.empty())
        return 0.0;
    int const n = anneau.aretes();
    auto longueurDe = [&anneau](Troncon const& u) {
        Pt const d = anneau.fin(u.arete) - anneau.debut(u.arete);
        return (u.t1 - u.t0) * longueur(d);
    };
    auto suit = [n](Troncon const& u, Troncon const& v) {
        return u.t1 >= 1.0 && v.t0 <= 0.0 && v.arete == (u.arete + 1) % n;
    };
    std::vector<double> suites;
    double courante = 0.0;
    for (std::size_t k = 0; k < t.size(); ++k) {
        if (k > 0 && !suit(t[k - 1], t[k])) {
            suites.push_back(courante);
            courante = 0.0;
        }
        courante += longueurDe(t[k]);
    }
    // The last stretch goes on into the first round the ring (when it is the first,
    // the whole ring runs along the other and its length is the answer).
    if (!suites.empty() && suit(t.back(), t.front()))
        suites.front() += courante;
    else
        suites.push_back(courante);
    return *std::max_element(suites.begin(), suites.end());
}

// Ray casting; the point lies well off the ring's edges, so no edge of the ring
// passes through it.
bool dansAnneau(Pt p, Anneau const& anneau)
{
    bool dedans = false;
    for (int i = 0; i < anneau.aretes(); ++i) {
        Pt const a = anneau.debut(i);
        Pt const b = anneau.fin(i);
        if ((a.y > p.y) != (b.y > p.y)) {
            double const x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
            if (p.x < x)
                dedans = !dedans;
        }
    }
    return dedans;
}

// p lies at least the margin from every edge of the ring, and the ring's nearest
// edge is among the candidates: then the nearest point of the ring says on which side
// p lies. Nearest within an edge, the edge's side; nearest at a corner, the angle
// the interior makes there.
bool dansSelonLePlusProche(Pt p, Anneau const& anneau, std::vector<int> const& candidates)
{
    int meilleure = -1;
    double meilleurCarre = 0.0;
    double meilleurT = 0.0;
    for (int j : candidates) {
        Pt const a = anneau.debut(j);
        Pt const d = anneau.fin(j) - a;
        double t = scalaire(p - a, d) / scalaire(d, d);
        t = std::min(1.0, std::max(0.0, t));
        Pt const proche{a.x + t * d.x, a.y + t * d.y};
        double const carre = scalaire(p - proche, p - proche);
        if (meilleure < 0 || carre < meilleurCarre) {
            meilleure = j;
            meilleurCarre = carre;
            meilleurT = t;
        }
    }
    if (meilleure < 0)
        return dansAnneau(p, anneau);
    int const n = anneau.aretes();
    auto aGauche
        = [&anneau](Pt origine, Pt direction, Pt q) { return anneau.sens * vectoriel(direction, q - origine) > 0.0; };
    if (meilleurT > 0.0 && meilleurT < 1.0)
        return aGauche(anneau.debut(meilleure), anneau.fin(meilleure) - anneau.debut(meilleure), p);
    // The corner, the edge arriving at it and the edge leaving it.
    int const arrivee = meilleurT <= 0.0 ? (meilleure + n - 1) % n : meilleure;
    int const depart = (arrivee + 1) % n;
    Pt const coin = anneau.fin(arrivee);
    Pt const entrant = coin - anneau.debut(arrivee);
    Pt const sortant = anneau.fin(depart) - coin;
    bool const saillant = anneau.sens * vectoriel(entrant, sortant) > 0.0;
    bool const gaucheEntrant = aGauche(coin, entrant, p);
    bool const gaucheSortant = aGauche(coin, sortant, p);
    return saillant ? gaucheEntrant && gaucheSortant : gaucheEntrant || gaucheSortant;
}

// Whether the boundary of one outline passes inside the other away from the other's
// boundary. Between the stretches where it comes within the margin of the other
// boundary it cannot cross it, so each free stretch is wholly inside or wholly
// outside; one point per free stretch decides, taken where the stretch leaves the
// margin, so that the other's nearest edge is among the near pairs.
bool bordEntreDans(Anneau const& anneau, Rencontres const& r, Anneau const& autre)
{
    if (r.contacts.empty())
        return dansAnneau(anneau.debut(0), autre);
    std::vector<Troncon> const t = fusionnes(r.contacts);
    std::vector<std::pair<int, int>> voisins = r.voisins;
    std::sort(voisins.begin(), voisins.end());
    auto candidatesDe = [&voisins](int arete) {
        std::vector<int> c;
        auto it = std::lower_bound(voisins.begin(), voisins.end(), std::make_pair(arete, -1));
        for (; it != voisins.end() && it->first == arete; ++it)
            c.push_back(it->second);
        return c;
    };
    int const n = anneau.aretes();
    for (std::size_t k = 0; k < t.size(); ++k) {
        Troncon const& u = t[k];
        Troncon const& v = t[(k + 1) % t.size()];
        int arete = u.arete;
        double depart = u.t1;
        if (depart >= 1.0) {
            // The stretch reaches the corner: the free part, if any, starts the next edge.
            arete = (u.arete + 1) % n;
            depart = 0.0;
            if (v.arete == arete && v.t0 <= 0.0)
                continue;
        }
        if (dansSelonLePlusProche(anneau.point(arete, depart), autre, candidatesDe(arete)))
            return true;
    }
    return false;
}

} // namespace

bool Liste_Vect_Chevauchement(t_Acces_Liste_Vecteurs const& l1, t_Acces_Liste_Vecteurs const& l2, Rect_Reel const& r1,
                              Rect_Reel const& r2)
{
    Rect_Reel const commun = Intersection_Rectangle(&r1, &r2);
    if (commun.Vide)
        return false;
    Anneau a;
    Anneau b;
    if (!anneauDe(tableDe(l1), &a) || !anneauDe(tableDe(l2), &b))
        return false;
    std::vector<int> indicesA;
    std::vector<int> indicesB;
    std::vector<Boite_Arete> const boitesA = boites(a, commun, &indicesA);
    std::vector<Boite_Arete> const boitesB = boites(b, commun, &indicesB);
    Rencontres ra;
    Rencontres rb;
    std::vector<PaireMemeSens> memes;
    // Stretches near an edge of the other outline that runs the opposite way, on each
    // outline's edges.
    std::vector<Troncon> inversesA;
    std::vector<Troncon> inversesB;
    double trancheA = 0.0;
    double trancheB = 0.0;
    bool const croisement = Chercher_Paires_De_Boites(boitesA, boitesB, [&](int ia, int ib) {
        int const i = indicesA[static_cast<std::size_t>(ia)];
        int const j = indicesB[static_cast<std::size_t>(ib)];
        Pt const p = a.debut(i);
        Pt const q = a.fin(i);
        Pt const c = b.debut(j);
        Pt const d = b.fin(j);
        Pt const dp = q - p;
        Pt const dc = d - c;
        double const lp = longueur(dp);
        double const lc = longueur(dc);
        // Signed distances of each edge's ends from the other's line.
        double const hp = vectoriel(dc, p - c) / lc;
        double const hq = vectoriel(dc, q - c) / lc;
        double const hc = vectoriel(dp, c - p) / lp;
        double const hd = vectoriel(dp, d - p) / lp;
        // Each edge's ends clearly on both sides of the other: the edges cross, and
        // near the crossing each interior holds part of the other.
        if (deChaqueCote(hp, hq) && deChaqueCote(hc, hd))
            return true;
        ra.voisins.emplace_back(i, j);
        rb.voisins.emplace_back(j, i);
        double ta = 0.0, tb = 0.0, sa = 0.0, sb = 0.0;
        bool const surA = contact(p, q, c, d, hp, hq, &ta, &tb);
        bool const surB = contact(c, d, p, q, hc, hd, &sa, &sb);
        if (surA)
            ra.contacts.push_back({i, ta, tb});
        if (surB)
            rb.contacts.push_back({j, sa, sb});
        // Each interior to the same side of its edge: where the edges run along each
        // other, the interiors lie on one another.
        double const sens = a.sens * b.sens * scalaire(dp, dc);
        if (sens > 0.0) {
            memes.push_back({i, j, surA, ta, tb, surB, sa, sb});
        } else if (sens < 0.0) {
            // Edges that face each other: a sliver lies between them where each lies
            // in the other.
            trancheA += tranche(p, q, c, d, hp, hq, b.sens);
            trancheB += tranche(c, d, p, q, hc, hd, a.sens);
            if (surA)
                inversesA.push_back({i, ta, tb});
            if (surB)
                inversesB.push_back({j, sa, sb});
        }
        return false;
    });
    if (croisement)
        return true;
    inversesA = fusionnes(std::move(inversesA));
    inversesB = fusionnes(std::move(inversesB));
    for (PaireMemeSens const& m : memes) {
        if (m.surA)
            communSansFinesses(a, m.i, m.ta, m.tb, inversesA, b, m.j, inversesB, &ra.memeSens);
        if (m.surB)
            communSansFinesses(b, m.j, m.sa, m.sb, inversesB, a, m.i, inversesA, &rb.memeSens);
    }
    if (plusLongueCommune(a, ra.memeSens) > k_Longueur_Commune
        || plusLongueCommune(b, rb.memeSens) > k_Longueur_Commune)
        return true;
    if (std::max(trancheA, trancheB) > k_Largeur_Tranche * std::min(a.perimetre(), b.perimetre()))
        return true;
    return bordEntreDans(a, ra, b) || bordEntreDans(b, rb, a);
}

} // namespace KivSystem
