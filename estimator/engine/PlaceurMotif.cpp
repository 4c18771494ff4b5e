#include "estimator/engine/PlaceurMotif.h"

#include "estimator/engine/InfoPlacement.h"
#include "Laybook/editing/Echantillon.h"

#include <cmath>
#include <iterator>

namespace n_Placeur {

namespace {

// Extensions of the x lines that one placing may ask for.
constexpr unsigned k_extensionsMax = 9;

// The grid makes one line per repeat over the span: a repeat too fine for any real
// fabric (or no length at all while the engine still sees one) would take one step
// and one stored line per repeat, tens of millions of them. Such a pattern cannot be
// placed on (code 2, as for a repeat of nothing).
void exigerLignesBornees(double repetition, double etendue)
{
    if (repetition > 0.0 && !KivSystem::Repetition_Utilisable(repetition))
        throw t_ExceptionPlacement(2);
    try {
        KivSystem::Nombre_Lignes_Repetition(repetition, etendue);
    } catch (KivSystem::NonFatalError const&) {
        throw t_ExceptionPlacement(2);
    }
}

// The allowed slides of a piece in phase, as the placing modes of the walk: 2 down,
// 1 left, 3 both ways, 0 none.
int glissementsPermis(std::int32_t masque, bool libre)
{
    switch (masque) {
    case 2:
        // The pattern fixes x: down only, and an edge piece not even that.
        return libre ? 2 : 0;
    case 3:
        return 0;
    case 1:
        return 1;
    default:
        return libre ? 3 : 1;
    }
}

} // namespace

template <class G>
t_PlaceurMotif<G>::t_PlaceurMotif(G& geometrie_, t_Contraintes const& contraintes, t_Point const& tolerance_,
                                  std::uint32_t nombreCandidatsMax_)
    : t_PlaceurStandard<G>(geometrie_, tolerance_, nombreCandidatsMax_),
      marges(geometrie_.avoirFrontiere().avoirOrigine().y + contraintes.marge2,
             geometrie_.avoirFrontiere().avoirLargeur() - contraintes.marge1),
      contraintesMotif(&contraintes),
      region(geometrie_, marges)
{
    ajouterPositionsInsertionsRegionMotif();
    curseurX = valeursX.begin();
    curseurY = valeursY.begin();
}

template <class G>
t_PlaceurMotif<G>::~t_PlaceurMotif() = default;

template <class G>
t_Point t_PlaceurMotif<G>::avoirPointReference() const
{
    t_Point const& origine = this->avoirOrigine();
    return t_Point(origine.x, origine.y + marges.avoirBas(), origine.z);
}

template <class G>
void t_PlaceurMotif<G>::ajouterPositionsInsertionsRegionMotif()
{
    const t_Point p = avoirPointReference();
    const std::int32_t m = masque();

    valeursY.insert(marges.avoirBas());
    if ((m & 1) != 0) {
        // The pattern's lines across the band. A repeat of nothing would ask for
        // lines without end.
        const double lambdaY = contraintesMotif->repetition.y;
        const double n = std::floor((marges.avoirHaut() - marges.avoirBas()) / lambdaY);
        if (!(lambdaY > 0.0) || std::isinf(n))
            throw t_ExceptionPlacement(2);
        exigerLignesBornees(lambdaY, marges.avoirHaut() - marges.avoirBas());
        for (double k = 1.0; k <= n; k = k + 1.0)
            valeursY.insert(p.y + k * lambdaY);
    }

    valeursX.insert(p.x);
    if ((m & 2) == 0)
        valeursX.insert(this->s_position_infinie);

    // Without a repeat along an axis, the grid along it is made of the frontier's
    // positions, and later of the edges of the placed pieces.
    for (t_PositionInsertion const& q : avoirPositionsFrontiere(*this->geometrie)) {
        if (q.point.y < marges.avoirBas() || q.point.y > marges.avoirHaut())
            continue;
        if ((m & 2) == 0)
            valeursX.insert(q.point.x);
        if ((m & 1) == 0)
            valeursY.insert(q.point.y);
    }

    this->ajouterPositionInsertion(t_PositionInsertion(p, t_PositionInsertion::k_BasGauche));
}

template <class G>
void t_PlaceurMotif<G>::ajouterMultipleLambdaX(double x)
{
    if (valeursX.empty())
        throw t_ExceptionPlacement(1);
    double v = *valeursX.rbegin();
    if (x <= v)
        return;
    const double lambdaX = contraintesMotif->repetition.x;
    // A repeat that does not move v on, or an edge without end, would add lines
    // for ever.
    if (!(lambdaX > 0.0) || !std::isfinite(x) || !(v + lambdaX > v))
        throw t_ExceptionPlacement(2);
    exigerLignesBornees(lambdaX, x - v);
    do {
        v = v + lambdaX;
        valeursX.insert(v);
    } while (v < x);
    valeursX.insert(v + lambdaX);
}

template <class G>
void t_PlaceurMotif<G>::initialiser()
{
    piecesPlacees.clear();
    valeursY.clear();
    valeursX.clear();
    t_PlaceurStandard<G>::initialiser();
    ajouterPositionsInsertionsRegionMotif();
    curseurX = valeursX.begin();
    curseurY = valeursY.begin();
}

template <class G>
void t_PlaceurMotif<G>::ajouterPiece(T const& t)
{
    piecesPlacees.insert(&t);
    t_Rect2D const& r = t.avoirRectangleEnglobant();
    switch (masque()) {
    case 2:
        ajouterMultipleLambdaX(r.avoirDroite());
        if (marges.avoirBas() <= r.avoirHaut() && r.avoirHaut() <= marges.avoirHaut())
            valeursY.insert(r.avoirHaut() + this->s_point_epsilon.y);
        break;
    case 3:
        ajouterMultipleLambdaX(r.avoirDroite());
        break;
    case 1:
        valeursX.insert(r.avoirDroite() + this->s_point_epsilon.x);
        break;
    default:
        throw t_ExceptionPlacement(2);
    }
    t_PlaceurStandard<G>::ajouterPiece(t);
}

template <class G>
int t_PlaceurMotif<G>::initialiserIterateursMotif(T const& t, t_Point& phase)
{
    curseurX = valeursX.begin();
    curseurY = valeursY.begin();
    if (!contraintesMotif->avoirDifferenceDePhase(avoirPointReference(), t, piecesPlacees, phase))
        return contraintesMotif->aUneContrainte(t) ? k_Bande : k_SansContrainte;
    const std::int32_t modeBord = t.avoirEtat().modeBord;
    if (modeBord == 1)
        return k_Grille;
    if ((masque() & 1) != 0 || (modeBord == 2 && contraintesMotif->marge1 > 1e-5)
        || (modeBord == 3 && contraintesMotif->marge2 > 1e-5))
        return k_Impossible;
    return k_Grille;
}

template <class G>
bool t_PlaceurMotif<G>::avoirPointSuivantMotif(T const& t, t_Point const& phase, unsigned& extensions, t_Point& point)
{
    const std::int32_t m = masque();
    t_Rect2D const& r = t.avoirRectangleEnglobant();
    if (curseurX == valeursX.end()) {
        if ((m & 2) == 0 || extensions > k_extensionsMax)
            return false;
        const double v = *valeursX.rbegin();
        ajouterMultipleLambdaX(v + r.avoirLargeur() + contraintesMotif->repetition.x);
        ++extensions;
        curseurX = valeursX.upper_bound(v);
        curseurY = valeursY.begin();
        if (curseurX == valeursX.end())
            return false;
    }

    const double decalageX = (m & 2) != 0 ? phase.x : 0.0;
    const std::int32_t modeBord = t.avoirEtat().modeBord;
    if (modeBord == 1) {
        point.x = *curseurX + decalageX;
        point.y = *curseurY + ((m & 1) != 0 ? phase.y : 0.0);
        if (++curseurY == valeursY.end()) {
            curseurY = valeursY.begin();
            ++curseurX;
        }
    } else {
        point.x = *curseurX + decalageX;
        ++curseurX;
        point.y = modeBord == 2 ? this->avoirLargeur() - r.avoirHauteur() : 0.0;
    }
    return true;
}

template <class G>
void t_PlaceurMotif<G>::placerSurGrille(T& t, t_Point const& phase, t_Candidats& candidats)
{
    const std::size_t debut = candidats.size();
    const int glissements = glissementsPermis(masque(), t.avoirEtat().modeBord == 1);
    const double largeur = this->avoirLargeur();
    unsigned extensions = 0;
    t_Point point;
    for (;;) {
        if (!avoirPointSuivantMotif(t, phase, extensions, point))
            break;
        if (candidats.size() >= debut + this->nombreCandidatsMax)
            break;
        const t_PositionInsertion position(point, t_PositionInsertion::k_BasGauche);
        t.placerAPositionInsertion(position);
        if (this->estHorsEssai(region, t) && t.avoirRectangleEnglobant().avoirHaut() <= largeur)
            continue;
        if (!this->geometrie->estPositionInsertionValide(t))
            continue;
        if (glissements == 3) {
            region.compacterPieceHorizontalement(t);
            region.compacterPieceVerticalement(t);
            this->AjouterPositionCandidateSiValide(region, t, candidats);
            t.placerAPositionInsertion(position);
        }
        if ((glissements & 2) != 0)
            region.compacterPieceVerticalement(t);
        if ((glissements & 1) != 0)
            region.compacterPieceHorizontalement(t);
        this->AjouterPositionCandidateSiValide(region, t, candidats);
    }
}

template <class G>
void t_PlaceurMotif<G>::placerPiece(T& t, t_Candidats& candidats)
{
    t_Point phase(0.0, 0.0, 0.0);
    switch (initialiserIterateursMotif(t, phase)) {
    case k_SansContrainte:
        this->placerPieceStandard(*this->geometrie, t, candidats);
        break;
    case k_Grille:
        placerSurGrille(t, phase, candidats);
        break;
    case k_Bande:
        this->placerPieceStandard(region, t, candidats);
        break;
    default:
        // No place can satisfy the pattern.
        break;
    }
}

template class t_PlaceurMotif<t_GeometrieBase>;
template class t_PlaceurMotif<t_GeometrieSection>;

} // namespace n_Placeur
