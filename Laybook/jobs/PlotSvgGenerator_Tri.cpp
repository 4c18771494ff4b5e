// The order in which the plotter draws the pieces (sortByRect, declared with the
// plotter).
//
// The order is what an exchange sort makes of one rule: a piece goes before another
// whose left edge lies 3 or more to its right, and, when the two left edges lie
// closer, before one whose bottom is higher. Pieces staggered by less than 3 make the
// rule go round in circles (A before B before C before A), so no sort by a key gives
// the same order: the exchanges themselves decide it. The sort takes each place in
// turn, compares its piece with every later piece and exchanges the two when the
// later one goes first; every plot ever made was drawn in that order.
//
// Most of those comparisons exchange nothing. The sort here makes the same exchanges
// in the same turn, but finds the next piece that goes before the one in hand with a
// tree over the places, which tells for a stretch of places whether any piece in it
// goes first: one to the left by 3 or more (the least rank by left edge), or one
// within 3 whose bottom is lower (per stretch, a table by rank of the bottoms). Each
// exchange and each place then costs a few steps of the tree's height. Only when the
// exchanges themselves come to far more than the places (a marker whose order by
// centres runs against its order by left edges) does the sort go on comparing every
// pair, as it always did, from where it stands.

#include "Laybook/jobs/PlotSvgGenerator.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/objects/PolygoneTable.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <utility>
#include <vector>

namespace KivSystem {

namespace {

// The later piece b goes before the earlier piece a.
bool Tri_Rect_Avant(Rect_Reel const& a, Rect_Reel const& b)
{
    return std::fabs(a.Gauche - b.Gauche) < 3.0 ? a.Bas > b.Bas : a.Gauche > b.Gauche;
}

Rect_Reel const& Tri_Rect_De(CDbPolygone const* polygon)
{
    return polygon->Get_Rectangle_Englobant();
}

// The exchange sort itself, from place i compared with place j on.
void Tri_Rect_Echanger_Depuis(std::vector<CDbPolygone*>& pieces, int i, int j)
{
    int const n = int(pieces.size());
    for (; i + 1 < n; ++i, j = i + 1) {
        for (; j < n; ++j) {
            if (Tri_Rect_Avant(Tri_Rect_De(pieces[i]), Tri_Rect_De(pieces[j])))
                std::swap(pieces[i], pieces[j]);
        }
    }
}

// The bottoms of the pieces standing in a stretch of places, by the rank of their
// left edge: a treap whose nodes also hold the least bottom and the extreme ranks
// below them. Ranks are unique, a piece standing at one place at a time.
class Tri_Rect_Treap
{
public:
    static constexpr int kAucun = -1;

    int Inserer(int racine, int rang, double bas)
    {
        int const n = Nouveau(rang, bas);
        auto const [gauche, droite] = Couper(racine, rang);
        return Joindre(Joindre(gauche, n), droite);
    }

    int Retirer(int racine, int rang)
    {
        auto const [gauche, reste] = Couper(racine, rang);
        auto const [seul, droite] = Couper(reste, rang + 1);
        if (seul != kAucun)
            Libres.push_back(seul);
        return Joindre(gauche, droite);
    }

    // The least bottom among ranks lo to hi; +inf when none.
    double Min(int t, int lo, int hi) const
    {
        if (t == kAucun || Noeuds[t].RangMax < lo || Noeuds[t].RangMin > hi)
            return std::numeric_limits<double>::infinity();
        Noeud const& e = Noeuds[t];
        if (lo <= e.RangMin && e.RangMax <= hi)
            return e.BasMin;
        double m = std::min(Min(e.Gauche, lo, hi), Min(e.Droite, lo, hi));
        if (lo <= e.Rang && e.Rang <= hi)
            m = std::min(m, e.Bas);
        return m;
    }

private:
    struct Noeud
    {
        int Rang;
        double Bas;
        std::uint32_t Priorite;
        int Gauche = kAucun;
        int Droite = kAucun;
        int RangMin;
        int RangMax;
        double BasMin;
    };

    int Nouveau(int rang, double bas)
    {
        // A fixed sequence of priorities: the shape, never the answer, depends on it.
        Graine = Graine * 1664525u + 1013904223u;
        Noeud const e{rang, bas, Graine, kAucun, kAucun, rang, rang, bas};
        if (!Libres.empty()) {
            int const n = Libres.back();
            Libres.pop_back();
            Noeuds[n] = e;
            return n;
        }
        Noeuds.push_back(e);
        return int(Noeuds.size()) - 1;
    }

    void Refaire(int t)
    {
        Noeud& e = Noeuds[t];
        e.RangMin = e.Gauche != kAucun ? Noeuds[e.Gauche].RangMin : e.Rang;
        e.RangMax = e.Droite != kAucun ? Noeuds[e.Droite].RangMax : e.Rang;
        e.BasMin = e.Bas;
        if (e.Gauche != kAucun)
            e.BasMin = std::min(e.BasMin, Noeuds[e.Gauche].BasMin);
        if (e.Droite != kAucun)
            e.BasMin = std::min(e.BasMin, Noeuds[e.Droite].BasMin);
    }

    // The ranks below `rang`, then the others.
    std::pair<int, int> Couper(int t, int rang)
    {
        if (t == kAucun)
            return {kAucun, kAucun};
        if (Noeuds[t].Rang < rang) {
            auto const [gauche, droite] = Couper(Noeuds[t].Droite, rang);
            Noeuds[t].Droite = gauche;
            Refaire(t);
            return {t, droite};
        }
        auto const [gauche, droite] = Couper(Noeuds[t].Gauche, rang);
        Noeuds[t].Gauche = droite;
        Refaire(t);
        return {gauche, t};
    }

    int Joindre(int a, int b)
    {
        if (a == kAucun)
            return b;
        if (b == kAucun)
            return a;
        if (Noeuds[a].Priorite > Noeuds[b].Priorite) {
            Noeuds[a].Droite = Joindre(Noeuds[a].Droite, b);
            Refaire(a);
            return a;
        }
        Noeuds[b].Gauche = Joindre(a, Noeuds[b].Gauche);
        Refaire(b);
        return b;
    }

    std::vector<Noeud> Noeuds;
    std::vector<int> Libres;
    std::uint32_t Graine = 12345u;
};

// The exchange sort of pieces with ordered rectangles (no edge that is not a number).
class Tri_Rect_Par_Arbre
{
public:
    // Pieces are named by their first place: Piece[k] is the piece that stood at k.
    explicit Tri_Rect_Par_Arbre(std::vector<CDbPolygone*>& pieces)
        : Pieces(pieces), Piece(pieces), N(int(pieces.size()))
    {
        std::vector<int> parGauche(N);
        std::iota(parGauche.begin(), parGauche.end(), 0);
        std::stable_sort(parGauche.begin(), parGauche.end(), [&](int a, int b) {
            return Tri_Rect_De(Piece[a]).Gauche < Tri_Rect_De(Piece[b]).Gauche;
        });
        Rangs.resize(N);
        Gauches.resize(N);
        for (int r = 0; r < N; ++r) {
            Rangs[parGauche[r]] = r;
            Gauches[r] = Tri_Rect_De(Piece[parGauche[r]]).Gauche;
        }
        Racines.assign(4 * std::max(N, 1), Tri_Rect_Treap::kAucun);
        RangsMin.assign(4 * std::max(N, 1), kPersonne);
        for (int p = 0; p < N; ++p)
            Changer(1, 0, N - 1, p, kPersonne, p);
    }

    // Writes the sorted order back into the pieces.
    void Trier()
    {
        // An exchange through the tree costs about what 1500 comparisons of a pair do
        // (release build, 16000 pieces): once the exchanges would cost a quarter of
        // comparing every pair, the sort goes on pair by pair, so that it never costs
        // much more than it always did.
        double const permis = std::max(double(N), double(N) * (N - 1) / 2.0 / (4.0 * kComparaisonsParEchange));
        double echanges = 0.0;
        // Which piece stands at each place.
        std::vector<int> place(N);
        std::iota(place.begin(), place.end(), 0);
        for (int i = 0; i + 1 < N; ++i) {
            int roi = place[i];
            Changer(1, 0, N - 1, i, roi, kPersonne);
            int p = i;
            for (;;) {
                int const j = Premier_Avant(roi, p + 1);
                if (j < 0)
                    break;
                int const suivant = place[j];
                place[j] = roi;
                Changer(1, 0, N - 1, j, suivant, roi);
                roi = suivant;
                p = j;
                if (++echanges > permis) {
                    place[i] = roi;
                    Ecrire(place);
                    Tri_Rect_Echanger_Depuis(Pieces, i, j + 1);
                    return;
                }
            }
            place[i] = roi;
        }
        Ecrire(place);
    }

private:
    static constexpr int kPersonne = std::numeric_limits<int>::max();
    static constexpr double kComparaisonsParEchange = 1500.0;

    void Ecrire(std::vector<int> const& place)
    {
        for (int p = 0; p < N; ++p)
            Pieces[p] = Piece[place[p]];
    }

    // Ranks whose left edge lies 3 or more to the left of the piece's go before it;
    // from `fenetreBas` to `fenetreHaut` they lie within 3 and the bottoms decide.
    void Fenetre(int piece, int& fenetreBas, int& fenetreHaut) const
    {
        double const g = Tri_Rect_De(Piece[piece]).Gauche;
        auto const loin = [g](double autre) { return !(std::fabs(g - autre) < 3.0); };
        fenetreBas = int(std::partition_point(Gauches.begin(), Gauches.end(),
                                              [&](double autre) { return loin(autre) && g > autre; })
                         - Gauches.begin());
        fenetreHaut = int(std::partition_point(Gauches.begin() + fenetreBas, Gauches.end(),
                                               [&](double autre) { return !loin(autre); })
                          - Gauches.begin())
                      - 1;
    }

    // The first place from `debut` on whose piece goes before the piece in hand; -1 when none.
    int Premier_Avant(int roi, int debut) const
    {
        int bas = 0;
        int haut = 0;
        Fenetre(roi, bas, haut);
        return Chercher(1, 0, N - 1, debut, bas, haut, Tri_Rect_De(Piece[roi]).Bas);
    }

    int Chercher(int noeud, int g, int d, int debut, int fenetreBas, int fenetreHaut, double basRoi) const
    {
        if (d < debut || RangsMin[noeud] == kPersonne)
            return -1;
        if (g >= debut) {
            bool const avant
                = RangsMin[noeud] < fenetreBas
                  || (fenetreBas <= fenetreHaut && Treap.Min(Racines[noeud], fenetreBas, fenetreHaut) < basRoi);
            if (!avant)
                return -1;
            if (g == d)
                return g;
        }
        int const m = (g + d) / 2;
        int const trouve = Chercher(2 * noeud, g, m, debut, fenetreBas, fenetreHaut, basRoi);
        return trouve >= 0 ? trouve : Chercher(2 * noeud + 1, m + 1, d, debut, fenetreBas, fenetreHaut, basRoi);
    }

    // Place p held `avant` and now holds `apres` (kPersonne: nobody).
    void Changer(int noeud, int g, int d, int p, int avant, int apres)
    {
        if (avant != kPersonne)
            Racines[noeud] = Treap.Retirer(Racines[noeud], Rangs[avant]);
        if (apres != kPersonne)
            Racines[noeud] = Treap.Inserer(Racines[noeud], Rangs[apres], Tri_Rect_De(Piece[apres]).Bas);
        if (g == d) {
            RangsMin[noeud] = apres != kPersonne ? Rangs[apres] : kPersonne;
            return;
        }
        int const m = (g + d) / 2;
        if (p <= m)
            Changer(2 * noeud, g, m, p, avant, apres);
        else
            Changer(2 * noeud + 1, m + 1, d, p, avant, apres);
        RangsMin[noeud] = std::min(RangsMin[2 * noeud], RangsMin[2 * noeud + 1]);
    }

    std::vector<CDbPolygone*>& Pieces;
    std::vector<CDbPolygone*> Piece;
    int const N;
    // The rank of each piece by left edge, and the left edges by rank.
    std::vector<int> Rangs;
    std::vector<double> Gauches;
    std::vector<int> Racines;
    std::vector<int> RangsMin;
    Tri_Rect_Treap Treap;
};

} // namespace

void sortByRect(CDbPolygoneTable* polygons)
{
    KIV_ASSERT(polygons != nullptr);
    // Empty places keep their place and take no part.
    std::vector<int> places;
    std::vector<CDbPolygone*> pieces;
    for (int i = 0; i < polygons->size(); ++i) {
        if (CDbPolygone* polygon = polygons->at(i)) {
            places.push_back(i);
            pieces.push_back(polygon);
        }
    }
    bool const nombres = std::all_of(pieces.begin(), pieces.end(), [](CDbPolygone const* polygon) {
        Rect_Reel const& r = Tri_Rect_De(polygon);
        return !std::isnan(r.Gauche) && !std::isnan(r.Bas);
    });
    if (nombres)
        Tri_Rect_Par_Arbre(pieces).Trier();
    else
        Tri_Rect_Echanger_Depuis(pieces, 0, 1);
    for (std::size_t k = 0; k < places.size(); ++k)
        (*polygons)[short(places[k])] = pieces[k];
}

} // namespace KivSystem
