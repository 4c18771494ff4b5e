#include "estimator/engine/ContraintesDeMotif.h"

#include "estimator/engine/Calcul.h"
#include "estimator/engine/PolygonePlacement.h"
#include "estimator/engine/PolygoneTransforme.h"
#include "estimator/engine/Rect2D.h"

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
bool identiques(const M& a, const M& b)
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
bool t_ContraintesDeMotif<T>::SontMemes(const t_PointDeMatch& a, const t_PointDeMatch& b)
{
    return a.polygone == b.polygone && t_Calcul::estPointsEgaux(a.point, b.point, t_Point::kEpsilon_pt);
}

template <class T>
bool t_ContraintesDeMotif<T>::EstValide(const t_PointDeMatch& m)
{
    return !SontMemes(m, s_match_invalide);
}

template <class T>
void t_ContraintesDeMotif<T>::ajouterContrainte(const t_PointDeMatch& a, const t_PointDeMatch& b)
{
    if (a.polygone == b.polygone)
        return;
    contraintes.emplace(a, b);
    contraintes.emplace(b, a);
}

template <class T>
std::pair<typename t_ContraintesDeMotif<T>::t_PointDeMatch, typename t_ContraintesDeMotif<T>::t_PointDeMatch>
t_ContraintesDeMotif<T>::avoirContrainte(const T& p, const T& q) const
{
    const auto liens = contraintes.equal_range(&p);
    for (auto lien = liens.first; lien != liens.second; ++lien)
        if (lien->second.polygone == &q)
            return *lien;
    return {s_match_invalide, s_match_invalide};
}

template <class T>
bool t_ContraintesDeMotif<T>::aUneContrainte(const T& p) const
{
    return contraintes.find(&p) != contraintes.end();
}

template <class T>
typename t_ContraintesDeMotif<T>::t_PointDeMatch t_ContraintesDeMotif<T>::calculerPointDeMatchCumulatif(
    const t_PointDeMatch& de, const t_PointDeMatch& vers, const t_Places& places, const t_Point& decalage) const
{
    t_Chemin chemin;
    return parcourir(de, vers, places, decalage, chemin);
}

template <class T>
typename t_ContraintesDeMotif<T>::t_PointDeMatch t_ContraintesDeMotif<T>::parcourir(const t_PointDeMatch& de,
    const t_PointDeMatch& vers, const t_Places& places, const t_Point& decalage, t_Chemin& chemin) const
{
    if (places.count(vers.polygone) != 0)
        return t_PointDeMatch(vers.polygone, decalage);

    // Where the links run in a cycle among pieces none of which is placed, the walk
    // would go round for ever. What a call does depends on (de, vers) alone (the
    // offset shifts the point it returns, never the way it goes), so a call with
    // the pair of a call still open on the path could only repeat that call without
    // end: it gives up. Every call after the first takes its pair from a stored
    // link, so the pairs are finite and the walk ends; a walk that passes one piece
    // twice by different links and then ends is not cut.
    for (const auto& ouvert : chemin)
        if (identiques(ouvert.first, de) && identiques(ouvert.second, vers))
            return s_match_invalide;

    chemin.emplace_back(de, vers);
    t_PointDeMatch trouve = s_match_invalide;
    const auto liens = contraintes.equal_range(vers.polygone);
    for (auto lien = liens.first; lien != liens.second; ++lien) {
        const t_PointDeMatch& k = lien->first;
        const t_PointDeMatch& v = lien->second;
        // Not straight back where the walk came from, nor away from the very point
        // it arrived at.
        if (SontMemes(v, de) || t_Calcul::estPointsEgaux(k.point, vers.point, t_Point::kEpsilon_pt))
            continue;
        const t_PointDeMatch r = parcourir(k, v, places, k.point + decalage - v.point, chemin);
        if (EstValide(r)) {
            trouve = r;
            break;
        }
    }
    chemin.pop_back();
    return trouve;
}

template <class T>
bool t_ContraintesDeMotif<T>::avoirDifferenceDePhase(
    const t_Point& p, const T& t, const t_Places& places, t_Point& resultat) const
{
    if (masque == 0 || (contraintes.empty() && pointsDeMatch.empty()))
        return false;

    const t_Rect2D& rectangle = t.avoirRectangleEnglobant();
    const t_Point b = rectangle.avoirPointBasGauche();
    const t_Point c = rectangle.avoirCentre();

    const t_PointDeMatch r = calculerPointDeMatchCumulatif(
        s_match_invalide, t_PointDeMatch(&t, t_Point(0.0, 0.0, 0.0)), places, t_Point(0.0, 0.0, 0.0));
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
        const t_Point& e = propre->point;
        resultat = t_Point((b.x - c.x) - e.x + origine.x - p.x, (b.y - c.y) - e.y + origine.y - marge2 - p.y,
            (b.z - c.z) - e.z + origine.z - p.z);
        return true;
    }
    return false;
}

template class t_ContraintesDeMotif<t_PolygonePlacement>;
template class t_ContraintesDeMotif<t_PolygoneTransforme>;

} // namespace n_Placeur
