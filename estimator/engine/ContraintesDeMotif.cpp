#include "estimator/engine/ContraintesDeMotif.h"

#include "estimator/engine/Calcul.h"
#include "estimator/engine/PolygonePlacement.h"
#include "estimator/engine/PolygoneTransforme.h"
#include "estimator/engine/Rect2D.h"

#include <algorithm>
#include <cmath>

namespace n_Placeur {

namespace {

// A repeat shorter than this is no repeat.
constexpr double k_repetitionMinimale = 1e-5;

// Exactly the same value, a NaN standing for itself.
bool memeValeur(double a, double b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

template <class M>
bool identiques(M const& a, M const& b)
{
    return a.polygone == b.polygone && memeValeur(a.point.x, b.point.x) && memeValeur(a.point.y, b.point.y)
        && memeValeur(a.point.z, b.point.z);
}

// The phase along one axis of a chain of links, brought into [0, repetition).
double reduire(double v, double repetition)
{
    if (!(repetition > k_repetitionMinimale))
        return 0.0;
    v = std::fmod(v, repetition);
    if (v < 0.0)
        v = v + repetition;
    return v;
}

} // namespace

template <class T>
bool t_ContraintesDeMotif<T>::SontMemes(t_PointDeMatch const& a, t_PointDeMatch const& b)
{
    return a.polygone == b.polygone && t_Calcul::estPointsEgaux(a.point, b.point, t_Point::kEpsilon_pt);
}

template <class T>
bool t_ContraintesDeMotif<T>::EstValide(t_PointDeMatch const& m)
{
    return !SontMemes(m, s_match_invalide);
}

template <class T>
void t_ContraintesDeMotif<T>::ajouterContrainte(t_PointDeMatch const& a, t_PointDeMatch const& b)
{
    if (a.polygone == b.polygone)
        return;
    contraintes.emplace(a, b);
    contraintes.emplace(b, a);
}

template <class T>
std::pair<typename t_ContraintesDeMotif<T>::t_PointDeMatch, typename t_ContraintesDeMotif<T>::t_PointDeMatch>
t_ContraintesDeMotif<T>::avoirContrainte(T const& p, T const& q) const
{
    const auto liens = contraintes.equal_range(&p);
    for (auto lien = liens.first; lien != liens.second; ++lien)
        if (lien->second.polygone == &q)
            return *lien;
    return {s_match_invalide, s_match_invalide};
}

template <class T>
bool t_ContraintesDeMotif<T>::aUneContrainte(T const& p) const
{
    return contraintes.find(&p) != contraintes.end();
}

// Where links run in a cycle among pieces none of which is placed, a walk that only
// refused to go straight back would go round for ever. What a call does depends on (de, vers) alone
// (the offset shifts the point it returns, never the way it goes), so a call with the
// pair of a call still open on the path could only repeat that call without end: it
// gives up. Every call after the first takes its pair from a stored link, so the
// pairs are finite and the walk ends; a walk that passes one piece twice by
// different links and then ends is not cut.
//
// Ending is not enough: among the orientations of a few pieces joined by two links
// each, the paths that avoid their own pairs are countless, and a walk that finds no
// placed piece tries them all. Such a walk is noticed by its number of calls and
// done again on the graph of its steps, entering only the steps from which a placed
// polygon can still be reached without a pair already on the path: exactly the
// calls that would have come back empty are left out, so it finds what the plain
// walk finds, without the search.

namespace {

// Calls a plain walk may make beyond twice the number of stored links.
constexpr std::size_t k_appelsEnPlus = 16;
constexpr std::size_t k_aucunPas = static_cast<std::size_t>(-1);

} // namespace

template <class T>
struct t_ContraintesDeMotif<T>::t_Parcours
{
    t_Places const& places;
    std::vector<std::pair<t_PointDeMatch, t_PointDeMatch>> chemin;
    // The plain walk: calls left, and whether they ran out.
    std::size_t appelsRestants;
    bool epuise;
    // The pruned walk: its graph.
    t_GrapheDesPas* graphe;
};

// A step is a stored link k -> v taken as the call (de = k, vers = v); it leads to the
// links that call follows. Steps of equal values are one pair on the path: a class.
template <class T>
class t_ContraintesDeMotif<T>::t_GrapheDesPas
{
public:
    using t_Lien = typename t_Liens::value_type;

    t_GrapheDesPas(t_Liens const& liens, t_Places const& places, t_PointDeMatch const& de, t_PointDeMatch const& vers)
    {
        for (t_Lien const& lien : liens)
            pas.push_back(&lien);
        const std::size_t n = pas.size();
        for (std::size_t i = 0; i < n; ++i)
            parAdresse.emplace_back(pas[i], i);
        std::sort(parAdresse.begin(), parAdresse.end());

        classe.assign(n, k_aucunPas);
        std::size_t classes = 0;
        for (std::size_t i = 0; i < n; ++i) {
            if (classe[i] != k_aucunPas)
                continue;
            classe[i] = classes;
            for (std::size_t j = i + 1; j < n; ++j)
                if (classe[j] == k_aucunPas && identiques(pas[i]->first, pas[j]->first)
                    && identiques(pas[i]->second, pas[j]->second))
                    classe[j] = classes;
            ++classes;
        }
        classeDepart = classes;
        for (std::size_t i = 0; i < n; ++i)
            if (identiques(pas[i]->first, de) && identiques(pas[i]->second, vers)) {
                classeDepart = classe[i];
                break;
            }
        surChemin.assign(classes + 1, 0);

        cible.assign(n, false);
        suivants.resize(n);
        for (std::size_t i = 0; i < n; ++i) {
            t_PointDeMatch const& k = pas[i]->first;
            t_PointDeMatch const& v = pas[i]->second;
            cible[i] = places.count(v.polygone) != 0;
            const auto suite = liens.equal_range(v.polygone);
            for (auto lien = suite.first; lien != suite.second; ++lien)
                if (estSuivi(k, v, *lien))
                    suivants[i].push_back(indice(&*lien));
        }
        marque.assign(n, 0);
    }

    std::size_t indice(t_Lien const* lien) const
    {
        return std::lower_bound(parAdresse.begin(), parAdresse.end(), std::make_pair(lien, std::size_t(0)))->second;
    }

    void entrer(std::size_t i) { ++surChemin[classeDe(i)]; }
    void sortir(std::size_t i) { --surChemin[classeDe(i)]; }

    // A placed polygon can be reached from step i by steps none of which is on the
    // path (i itself included).
    bool atteint(std::size_t i)
    {
        if (surChemin[classe[i]] != 0)
            return false;
        ++generation;
        file.assign(1, i);
        marque[i] = generation;
        for (std::size_t lu = 0; lu < file.size(); ++lu) {
            const std::size_t p = file[lu];
            if (cible[p])
                return true;
            for (const std::size_t s : suivants[p])
                if (marque[s] != generation && surChemin[classe[s]] == 0) {
                    marque[s] = generation;
                    file.push_back(s);
                }
        }
        return false;
    }

private:
    std::size_t classeDe(std::size_t i) const { return i == k_aucunPas ? classeDepart : classe[i]; }

    std::vector<t_Lien const*> pas;
    std::vector<std::pair<t_Lien const*, std::size_t>> parAdresse;
    std::vector<std::size_t> classe;
    std::size_t classeDepart = 0;
    std::vector<int> surChemin;
    std::vector<bool> cible;
    std::vector<std::vector<std::size_t>> suivants;
    std::vector<unsigned> marque;
    unsigned generation = 0;
    std::vector<std::size_t> file;
};

template <class T>
bool t_ContraintesDeMotif<T>::estSuivi(t_PointDeMatch const& de, t_PointDeMatch const& vers,
                                       typename t_Liens::value_type const& lien)
{
    // Not straight back where the walk came from, nor away from the very point it
    // arrived at.
    return !SontMemes(lien.second, de) && !t_Calcul::estPointsEgaux(lien.first.point, vers.point, t_Point::kEpsilon_pt);
}

template <class T>
typename t_ContraintesDeMotif<T>::t_PointDeMatch
t_ContraintesDeMotif<T>::calculerPointDeMatchCumulatif(t_PointDeMatch const& de, t_PointDeMatch const& vers,
                                                       t_Places const& places, t_Point const& decalage) const
{
    t_Parcours simple{places, {}, 2 * contraintes.size() + k_appelsEnPlus, false, nullptr};
    const t_PointDeMatch r = parcourir(de, vers, decalage, simple, k_aucunPas);
    if (!simple.epuise)
        return r;
    t_GrapheDesPas graphe(contraintes, places, de, vers);
    t_Parcours elague{places, {}, 0, false, &graphe};
    return parcourir(de, vers, decalage, elague, k_aucunPas);
}

template <class T>
typename t_ContraintesDeMotif<T>::t_PointDeMatch
t_ContraintesDeMotif<T>::parcourir(t_PointDeMatch const& de, t_PointDeMatch const& vers, t_Point const& decalage,
                                   t_Parcours& parcours, std::size_t pas) const
{
    if (parcours.places.count(vers.polygone) != 0)
        return t_PointDeMatch(vers.polygone, decalage);
    if (parcours.graphe == nullptr) {
        if (parcours.appelsRestants == 0) {
            parcours.epuise = true;
            return s_match_invalide;
        }
        --parcours.appelsRestants;
    }
    for (auto const& ouvert : parcours.chemin)
        if (identiques(ouvert.first, de) && identiques(ouvert.second, vers))
            return s_match_invalide;

    parcours.chemin.emplace_back(de, vers);
    if (parcours.graphe != nullptr)
        parcours.graphe->entrer(pas);
    t_PointDeMatch trouve = s_match_invalide;
    const auto liens = contraintes.equal_range(vers.polygone);
    for (auto lien = liens.first; lien != liens.second; ++lien) {
        if (!estSuivi(de, vers, *lien))
            continue;
        std::size_t suivant = k_aucunPas;
        if (parcours.graphe != nullptr) {
            suivant = parcours.graphe->indice(&*lien);
            if (!parcours.graphe->atteint(suivant))
                continue;
        }
        t_PointDeMatch const& k = lien->first;
        t_PointDeMatch const& v = lien->second;
        const t_PointDeMatch r = parcourir(k, v, k.point + decalage - v.point, parcours, suivant);
        if (parcours.epuise)
            break;
        if (EstValide(r)) {
            trouve = r;
            break;
        }
    }
    if (parcours.graphe != nullptr)
        parcours.graphe->sortir(pas);
    parcours.chemin.pop_back();
    return trouve;
}

template <class T>
bool t_ContraintesDeMotif<T>::avoirDifferenceDePhase(t_Point const& p, T const& t, t_Places const& places,
                                                     t_Point& resultat) const
{
    if (masque == 0 || (contraintes.empty() && pointsDeMatch.empty()))
        return false;

    t_Rect2D const& rectangle = t.avoirRectangleEnglobant();
    const t_Point b = rectangle.avoirPointBasGauche();
    const t_Point c = rectangle.avoirCentre();

    const t_PointDeMatch r = calculerPointDeMatchCumulatif(s_match_invalide, t_PointDeMatch(&t, t_Point(0.0, 0.0, 0.0)),
                                                           places, t_Point(0.0, 0.0, 0.0));
    if (EstValide(r)) {
        // Linked through a chain to a placed polygon: in phase with it, within one
        // repeat of the pattern.
        const t_Point cr = r.polygone->avoirRectangleEnglobant().avoirCentre();
        resultat = t_Point(reduire((b.x - c.x) + (cr.x - r.point.x) - p.x, repetition.x),
                           reduire((b.y - c.y) + (cr.y - r.point.y) - p.y, repetition.y), 0.0);
        return true;
    }

    const auto propre = pointsDeMatch.find(&t);
    if (propre != pointsDeMatch.end() && !aUneContrainte(t)) {
        // On the pattern's own reference lines, unreduced.
        t_Point const& e = propre->point;
        resultat = t_Point((b.x - c.x) - e.x + origine.x - p.x, (b.y - c.y) - e.y + origine.y - marge2 - p.y,
                           (b.z - c.z) - e.z + origine.z - p.z);
        return true;
    }
    return false;
}

template class t_ContraintesDeMotif<t_PolygonePlacement>;
template class t_ContraintesDeMotif<t_PolygoneTransforme>;

} // namespace n_Placeur
