#include "estimator/engine/PlaceurStandard.h"

#include "estimator/engine/Calcul.h"
#include "estimator/engine/InfoPlacement.h"

#include <algorithm>
#include <cmath>

namespace n_Placeur {

namespace {

// Windows around a quarter and an eighth of a turn, in which a piece's tolerance is
// taken as turned with it. They are one-sided on purpose: the remainder of a turn
// of -90 degrees is -pi/2, which falls outside and keeps the tolerance as it is.
constexpr double k_quartDeTourBas = 1.5707863267948965;
constexpr double k_quartDeTourHaut = 1.5708063267948966;
constexpr double k_huitiemeDeTourBas = 0.7853881633974483;
constexpr double k_huitiemeDeTourHaut = 0.7854081633974482;
// The strip runs to the right as far as a float reaches.
constexpr double k_droiteBande = 3.4028234663852886e38;
// The evaluator looks this share of a candidate's width and height around it.
constexpr double k_voisinage = 0.15;

// Bottom-left corner of a strictly before that of b: smaller x, then y, then z.
bool estAvantBasGauche(t_Rect2D const& a, t_Rect2D const& b)
{
    const t_Point pa = a.avoirPointBasGauche();
    const t_Point pb = b.avoirPointBasGauche();
    if (pa.x != pb.x)
        return pa.x < pb.x;
    if (pa.y != pb.y)
        return pa.y < pb.y;
    return pa.z < pb.z;
}

} // namespace

// ---------------------------------------------------------------------------
// t_PlaceurStandard

template <class G>
t_PlaceurStandard<G>::t_PlaceurStandard(G& geometrie_, t_Point const& tolerance_, std::uint32_t nombreCandidatsMax_)
    : geometrie(&geometrie_), nombreCandidatsMax(nombreCandidatsMax_), tolerance(tolerance_)
{
    ajouterPositionsInsertionsRegion();
    curseur = 0;
}

template <class G>
t_PlaceurStandard<G>::~t_PlaceurStandard() = default;

template <class G>
void t_PlaceurStandard<G>::insererPosition(t_PositionInsertion const& p)
{
    if (enLot) {
        lot.push_back(p);
        return;
    }
    const auto place = std::lower_bound(positionsInsertion.begin(), positionsInsertion.end(), p);
    if (place == positionsInsertion.end() || p < *place)
        positionsInsertion.insert(place, p);
}

template <class G>
void t_PlaceurStandard<G>::insererLot()
{
    const auto nombres = [](t_PositionInsertion const& p) {
        return !std::isnan(p.point.x) && !std::isnan(p.point.y) && !std::isnan(p.point.z);
    };
    // A coordinate that is not a number leaves the order without a strict weak
    // ordering: the positions then go in one by one, as they always did.
    if (!positionsInsertion.empty() || !std::all_of(lot.begin(), lot.end(), nombres)) {
        std::vector<t_PositionInsertion> attente;
        attente.swap(lot);
        for (t_PositionInsertion const& p : attente)
            insererPosition(p);
        return;
    }
    // Sorted stably, the first of each run of equivalent positions is the one that
    // went in first, which is the one inserting them one by one keeps.
    std::stable_sort(lot.begin(), lot.end());
    lot.erase(std::unique(lot.begin(), lot.end(),
                          [](t_PositionInsertion const& a, t_PositionInsertion const& b) { return !(a < b || b < a); }),
              lot.end());
    positionsInsertion.swap(lot);
    lot.clear();
}

template <class G>
void t_PlaceurStandard<G>::ajouterPositionsInsertionsRegion()
{
    // The frontier's positions go in as one batch: inserted one by one into the
    // ordered block, each would move those after it, the square of their number on
    // a marker of many fixed pieces, and that again at every rebuild.
    struct t_Lot
    {
        bool& enLot;
        std::vector<t_PositionInsertion>& lot;
        ~t_Lot()
        {
            enLot = false;
            lot.clear();
        }
    } const garde{enLot, lot};
    lot.clear();
    enLot = true;
    for (t_PositionInsertion const& p : avoirPositionsFrontiere(*geometrie)) {
        ajouterPositionInsertion(p);
        ajouterValeursInsertions(p.point.x);
    }
    // Far along the strip and just above it: the slides bring a piece put there down
    // onto what lies below, or back along the lower edge.
    ajouterPositionInsertion(
        t_PositionInsertion(t_Point(s_position_infinie, avoirLargeur(), 0.0), t_PositionInsertion::k_BasGauche));
    enLot = false;
    insererLot();
}

template <class G>
void t_PlaceurStandard<G>::ajouterPositionInsertion(t_PositionInsertion const& p)
{
    t_PositionInsertion q(p);
    q.translaterSelonDirection(s_point_epsilon);
    insererPosition(q);
}

template <class G>
void t_PlaceurStandard<G>::ajouterValeursInsertions(double x)
{
    const double decale = x + s_point_epsilon.x;
    insererPosition(t_PositionInsertion(t_Point(decale, avoirLargeur(), 0.0), t_PositionInsertion::k_HautGauche));
    insererPosition(t_PositionInsertion(t_Point(decale, 0.0, 0.0), t_PositionInsertion::k_BasGauche));
}

template <class G>
void t_PlaceurStandard<G>::initialiser()
{
    positionsInsertion.clear();
    ajouterPositionsInsertionsRegion();
    curseur = 0;
}

template <class G>
void t_PlaceurStandard<G>::ajouterPositionsInsertions(T const& t)
{
    ajouterValeursInsertions(t.avoirRectangleEnglobant().avoirDroite());
    for (t_PositionInsertion const& q : t.avoirPositionsInsertions())
        ajouterPositionInsertion(q);
}

template <class G>
void t_PlaceurStandard<G>::ajouterPiece(T const& t)
{
    ajouterPositionsInsertions(t);
    retirerPointsInsertionsInaccessibles(t);
}

template <class G>
void t_PlaceurStandard<G>::retirerPointsInsertionsInaccessibles(T const& t)
{
    t_Rect2D r(t.avoirRectangleEnglobant());
    r.agrandir(2.0 * tolerance.x, 2.0 * tolerance.y);
    const t_PositionInsertion bas(r.avoirPointBasGauche(), t_PositionInsertion::k_BasGauche);
    const t_PositionInsertion haut(r.avoirPointHautDroit(), t_PositionInsertion::k_BasGauche);
    const t_Point d = AvoirTolerance(t);

    const auto debut = std::upper_bound(positionsInsertion.begin(), positionsInsertion.end(), bas);
    const auto fin = std::upper_bound(debut, positionsInsertion.end(), haut);
    // The positions kept close up in place, in their order.
    const auto reste = std::remove_if(debut, fin, [&](t_PositionInsertion const& q) {
        if (!(r.avoirBas() < q.point.y && q.point.y < r.avoirHaut()))
            return false;
        // A position inside the new piece, or whose piece would reach into it within
        // the tolerance, can no longer be used.
        t_PositionInsertion decale(q);
        decale.translaterSelonDirection(d);
        return geometrie->estInclus(q.point) || geometrie->estInclus(decale.point);
    });
    positionsInsertion.erase(reste, fin);
}

template <class G>
bool t_PlaceurStandard<G>::avoirPointSuivantStandard(T const& t, t_PositionInsertion& p)
{
    const std::size_t fin = positionsInsertion.size();
    if (curseur >= fin)
        return false;
    const std::int32_t mode = t.avoirEtat().modeBord;
    if (mode != 1) {
        // Edge pieces take only the places that ajouterValeursInsertions puts exactly
        // on the lines y = 0 and y = largeur, whatever the strip's origin.
        const double cible = mode == 3 ? 0.0 : avoirLargeur();
        while (curseur < fin && positionsInsertion[curseur].point.y != cible)
            ++curseur;
        if (curseur == fin)
            return false;
    }
    p = positionsInsertion[curseur];
    ++curseur;
    return true;
}

template <class G>
bool t_PlaceurStandard<G>::estHorsEssai(G const& g, T const& t) const
{
    return estHorsFrontiere(g, t);
}

template <class G>
bool t_PlaceurStandard<G>::estHorsEssai(t_Region const& r, T const& t) const
{
    t_Rect2D const& rect = t.avoirRectangleEnglobant();
    return rect.avoirHaut() > r.avoirHaut() || rect.avoirBas() < r.avoirBas()
        || geometrie->avoirFrontiere().t_FrontiereBase<T>::estSuperpose(t);
}

template <class G>
bool t_PlaceurStandard<G>::estHorsCandidat(G const& g, T const& t) const
{
    return estHorsFrontiere(g, t);
}

template <class G>
bool t_PlaceurStandard<G>::estHorsCandidat(t_Region const& r, T const& t) const
{
    return r.estSuperposeAvecFrontiere(t);
}

template <class G>
template <class X>
void t_PlaceurStandard<G>::AjouterPositionCandidateSiValide(X const& x, T& t, t_Candidats& candidats) const
{
    t_Rect2D const& r = t.avoirRectangleEnglobant();
    if (std::any_of(candidats.begin(), candidats.end(), f_EstMemePositionTransforme(&t, r)))
        return;
    if (estHorsCandidat(x, t))
        return;
    candidats.emplace_back(t_Rectangle(r), std::make_pair(&t, t.avoirMatrice()));
}

template <class G>
template <class X>
void t_PlaceurStandard<G>::placerPieceStandard(X const& x, T& t, t_Candidats& candidats)
{
    const std::size_t debut = candidats.size();
    // 3: slide left then down, and down then left; 1: left only (an edge piece
    // must stay on its edge).
    const int mode = t.avoirEtat().modeBord == 1 ? 3 : 1;
    const double largeur = avoirLargeur();
    curseur = 0;
    t_PositionInsertion p(t_Point(0.0, 0.0, 0.0), t_PositionInsertion::k_BasGauche);
    for (;;) {
        if (arret && arret())
            break;
        if (!avoirPointSuivantStandard(t, p))
            break;
        // Tested before the position is used: a position may add two candidates, so
        // one more than the cap can come out.
        if (candidats.size() >= debut + nombreCandidatsMax)
            break;
        t.placerAPositionInsertion(p);
        // A piece that only reaches above the strip is kept: sliding down may bring
        // it in.
        if (estHorsEssai(x, t) && t.avoirRectangleEnglobant().avoirHaut() <= largeur)
            continue;
        if (!geometrie->estPositionInsertionValide(t))
            continue;
        if (mode == 3) {
            x.compacterPieceHorizontalement(t);
            x.compacterPieceVerticalement(t);
            AjouterPositionCandidateSiValide(x, t, candidats);
            t.placerAPositionInsertion(p);
        }
        if ((mode & 2) != 0)
            x.compacterPieceVerticalement(t);
        if ((mode & 1) != 0)
            x.compacterPieceHorizontalement(t);
        AjouterPositionCandidateSiValide(x, t, candidats);
    }
}

template <class G>
void t_PlaceurStandard<G>::placerPiece(T& t, t_Candidats& candidats)
{
    placerPieceStandard(*geometrie, t, candidats);
}

template <class G>
t_Candidats t_PlaceurStandard<G>::placerPiece(T& t)
{
    t_Candidats candidats;
    placerPiece(t, candidats);
    return candidats;
}

template <class G>
t_Point t_PlaceurStandard<G>::AvoirTolerance(T const& t) const
{
    const double a = std::fmod(t.avoirEtat().avoirRotation(), k_pi);
    if (k_quartDeTourBas < a && a < k_quartDeTourHaut)
        return t_Point(tolerance.y, tolerance.x, 0.0);
    if (k_huitiemeDeTourBas < a && a < k_huitiemeDeTourHaut) {
        const double m = std::min(tolerance.x, tolerance.y);
        return t_Point(m, m, 0.0);
    }
    return tolerance;
}

// ---------------------------------------------------------------------------
// t_Evaluateur

template <class G>
t_Evaluateur<G>::t_Evaluateur(G const& geometrie_)
    : geometrie(&geometrie_),
      bande(geometrie_.avoirFrontiere().avoirOrigine().x, geometrie_.avoirFrontiere().avoirLargeur(), k_droiteBande,
            geometrie_.avoirFrontiere().avoirOrigine().y)
{
}

template <class G>
t_Candidat const& t_Evaluateur<G>::operator()(t_Candidats const& candidats) const
{
    if (candidats.empty())
        throw t_ExceptionPlacement(1);
    if (candidats.size() == 1)
        return candidats.front();

    t_Candidat const* meilleurCandidat = &candidats.front();
    double meilleur = -1.0;
    for (t_Candidat const& c : candidats) {
        const double ratio = calculerRatioContact(c.first);
        const double droite = c.first.avoirDroite();
        const double score = c.second.first->avoirEtat().modeBord == 1 ? ratio / droite : 2.0 * ratio / droite;
        if (score > meilleur || (score == meilleur && estAvantBasGauche(c.first, meilleurCandidat->first))) {
            meilleurCandidat = &c;
            meilleur = score;
        }
    }
    return *meilleurCandidat;
}

template <class G>
double t_Evaluateur<G>::calculerRatioContact(t_Rectangle const& r) const
{
    t_Rectangle voisinage(r);
    voisinage.agrandir(k_voisinage * r.avoirLargeur(), k_voisinage * r.avoirHauteur());
    const double contact = geometrie->avoirSurfaceContact(voisinage);
    const double dehors = voisinage.avoirSurface() - voisinage.avoirIntersection(bande).avoirSurface();
    return dehors * 0.5 + contact;
}

template class t_PlaceurStandard<t_GeometrieBase>;
template class t_PlaceurStandard<t_GeometrieSection>;
template class t_Evaluateur<t_GeometrieBase>;
template class t_Evaluateur<t_GeometrieSection>;

// The walk and the candidate test over the geometry itself and over a band of it
// (the pattern-matching placer's).
#define TALLYRA_PLACEUR_AVEC(G, X)                                                                                     \
    template void t_PlaceurStandard<G>::placerPieceStandard<X>(X const&, T&, t_Candidats&);                            \
    template void t_PlaceurStandard<G>::AjouterPositionCandidateSiValide<X>(X const&, T&, t_Candidats&) const;
TALLYRA_PLACEUR_AVEC(t_GeometrieBase, t_GeometrieBase)
TALLYRA_PLACEUR_AVEC(t_GeometrieBase, t_PlaceurStandard<t_GeometrieBase>::t_Region)
TALLYRA_PLACEUR_AVEC(t_GeometrieSection, t_GeometrieSection)
TALLYRA_PLACEUR_AVEC(t_GeometrieSection, t_PlaceurStandard<t_GeometrieSection>::t_Region)
#undef TALLYRA_PLACEUR_AVEC

} // namespace n_Placeur
