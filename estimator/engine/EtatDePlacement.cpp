/*
 * Composes and compares piece orientations, and merges the placement constraints of several pieces
 * into one set. Both operations copy one operand and then overwrite selected fields, so whatever
 * is not overwritten comes from that operand and argument order matters. Equality is exact, with
 * no tolerance.
 */
#include "estimator/engine/EtatDePlacement.h"

#include <cmath>

namespace n_Placeur {

double t_EtatDePlacement::avoirRotation() const
{
    return std::fmod(angle, 6.283185307179586);
}

bool operator==(t_EtatDePlacement const& a, t_EtatDePlacement const& b)
{
    // Angles are compared unreduced: 0 and a full turn count as different states.
    return a.angle == b.angle && a.modeBord == b.modeBord && a.estSymetriqueX == b.estSymetriqueX
        && a.estSymetriqueY == b.estSymetriqueY;
}

t_EtatDePlacement operator*(t_EtatDePlacement const& a, t_EtatDePlacement const& b)
{
    t_EtatDePlacement produit(a);
    // Only b's angle is reduced, so the sum can pass a full turn: 6.0 combined with 7.0 gives
    // about 6.717.
    produit.angle = a.angle + b.avoirRotation();
    if (b.estSymetriqueX)
        produit.estSymetriqueX = !produit.estSymetriqueX;
    if (b.estSymetriqueY)
        produit.estSymetriqueY = !produit.estSymetriqueY;
    return produit;
}

t_ContraintesDePlacement t_ContraintesDePlacement::Cumuler(t_ContraintesDePlacement const& a,
                                                           t_ContraintesDePlacement const& b)
{
    t_ContraintesDePlacement resultat(b);
    resultat.symetrieXPermise = a.symetrieXPermise && b.symetrieXPermise;
    resultat.symetrieYPermise = a.symetrieYPermise && b.symetrieYPermise;
    // Zero is tested first because the maximum below would lose it: 0 with 90 must give 0, while
    // 45 with 90 gives 90.
    if (a.pasRotation == 0.0f || b.pasRotation == 0.0f)
        resultat.pasRotation = 0.0f;
    else
        resultat.pasRotation = a.pasRotation < b.pasRotation ? b.pasRotation : a.pasRotation;
    // Any nonzero value counts as set, and the result is normalised to 1.
    resultat.indicateurCumule = a.indicateurCumule != 0 && b.indicateurCumule != 0 ? 1 : 0;
    return resultat;
}

// Not a neutral start for Cumuler: its zero step and false mirror permissions carry into any
// result.
t_ContraintesDePlacement const& t_ContraintesDePlacement::AvoirProprieteDefaut()
{
    // A function-local static is built once even when two threads ask first together.
    static const t_ContraintesDePlacement defaut;
    return defaut;
}

void t_ContraintesDePlacement::ConcatenerProprietesGraphiques(t_ContraintesDePlacement const&, t_ProprietesGraphiques&)
{
}

bool operator==(t_ContraintesDePlacement const& a, t_ContraintesDePlacement const& b)
{
    return a.valeurTransportee1 == b.valeurTransportee1 && a.optionTransportee2 == b.optionTransportee2
        && a.valeurTransportee3 == b.valeurTransportee3 && a.optionTransportee4 == b.optionTransportee4
        && a.symetrieXPermise == b.symetrieXPermise && a.symetrieYPermise == b.symetrieYPermise
        && a.optionTransportee7 == b.optionTransportee7 && a.pasRotation == b.pasRotation
        && a.indicateurCumule == b.indicateurCumule;
}

bool operator!=(t_ContraintesDePlacement const& a, t_ContraintesDePlacement const& b)
{
    return !(a == b);
}

} // namespace n_Placeur
