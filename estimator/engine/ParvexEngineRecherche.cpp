#include "estimator/engine/ParvexEngine.h"

#include "estimator/engine/Frontieres.h"
#include "estimator/engine/Perturbation.h"
#include "estimator/engine/Placement.h"
#include "estimator/engine/PolygonePlacement.h"
#include "estimator/engine/PolygoneTransforme.h"

#include <boost/random/uniform_int_distribution.hpp>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <memory>

// The engine's work, group by group, and the timed search of one group.

namespace n_Placeur {

boost::random::mt19937 g_generateur_nombres_aleatoires;

namespace {

// Gap left between a group and the length the groups before it used.
constexpr double k_jeuEntreGroupes = 0.0001;
// Phase 1 spreads at most this many seconds per round over the active candidates.
constexpr double k_trancheMax = 60.0;
// Phase 1 only keeps moves that raise a candidate's efficiency by more than this.
constexpr double k_gainMinimal = 1e-5;

using t_Frontiere = t_FrontiereSection<t_PolygoneTransforme>;

} // namespace

double ParvexEngine::AvoirRatio(t_InfoPlacement const& info)
{
    return info.avoirLongueur() > k_presqueRien ? info.avoirSurface() / info.avoirLongueur() : 0.0;
}

std::size_t ParvexEngine::ChoisirParRatio(std::vector<t_InfoPlacement const*> const& resultats, bool leMoindre)
{
    std::size_t choisi = 0;
    double ratioChoisi = AvoirRatio(*resultats.front());
    for (std::size_t k = 1; k < resultats.size(); ++k) {
        const double ratio = AvoirRatio(*resultats[k]);
        if (leMoindre ? ratio < ratioChoisi : ratio > ratioChoisi) {
            choisi = k;
            ratioChoisi = ratio;
        }
    }
    return choisi;
}

std::uint32_t ParvexEngine::AvoirCadenceAbandon(double tempsLimite, std::size_t nombreCandidats)
{
    const double k = (tempsLimite / 60.0) / static_cast<double>(2 * nombreCandidats);
    // A limit without end, or no number, must not reach the conversion.
    if (!(k > 0.0))
        return 0;
    if (k >= static_cast<double>(std::numeric_limits<std::uint32_t>::max()))
        return std::numeric_limits<std::uint32_t>::max();
    return static_cast<std::uint32_t>(k);
}

std::uint32_t ParvexEngine::AvoirPatience(t_InfoPlacement const& info)
{
    if (info.avoirSections().empty())
        return 0;
    const std::uint32_t m = static_cast<std::uint32_t>(info.avoirSections().back().size());
    return (m * (m - 1u)) >> 2;
}

t_Point ParvexEngine::AvoirPointDeMatchTransforme(t_Point const& point, t_PolygoneTransforme const& t)
{
    // Only the turn and the mirrors of the piece: its translation row goes.
    t_Matrice4x4 m(t.avoirMatrice());
    m.fixerElement(3, 0, 0.0).fixerElement(3, 1, 0.0).fixerElement(3, 2, 0.0);
    t_Point q = point * m;
    const std::int32_t modeBord = t.avoirEtat().modeBord;
    if (modeBord == 1)
        return q;
    // An edge piece measures from the middle of its height toward its edge.
    q.y = std::fabs(q.y) - t.avoirRectangleEnglobant().avoirHauteur() / 2.0;
    if (modeBord == 2)
        q.y = -q.y;
    return q;
}

t_ContraintesDeMotif<t_PolygoneTransforme>
ParvexEngine::CreerContraintesDeMotif(t_Sequence const& groupe, t_ContraintesDeMotif<t_PolygonePlacement> const& entree)
{
    using t_Travail = t_ContraintesDeMotif<t_PolygoneTransforme>;
    using t_Entree = t_ContraintesDeMotif<t_PolygonePlacement>;

    t_Travail resultat;
    resultat.repetition = entree.repetition;
    resultat.origine = entree.origine;
    // The working record keeps marge1 under the upper edge and marge2 over the
    // lower one: the other way round from the input.
    resultat.marge1 = entree.marge2;
    resultat.marge2 = entree.marge1;
    resultat.masque = (entree.repetition.x > k_presqueRien ? 2 : 0) + (entree.repetition.y > k_presqueRien ? 1 : 0);

    std::vector<t_PolygonePlacement const*> sources;
    sources.reserve(groupe.size());
    for (t_PolygoneDeTraitement const* g : groupe) {
        if (g->avoirPolygonesTransformes().empty())
            throw t_ExceptionPlacement(1);
        sources.push_back(g->avoirPolygonesTransformes().front()->avoirSource());
    }

    // Every orientation of one piece is linked to every orientation of the other.
    if (!entree.avoirContraintes().empty())
        for (std::size_t i = 0; i < groupe.size(); ++i)
            for (std::size_t j = i + 1; j < groupe.size(); ++j) {
                const auto lien = entree.avoirContrainte(*sources[i], *sources[j]);
                if (!t_Entree::EstValide(lien.first))
                    continue;
                for (auto const& a : groupe[i]->avoirPolygonesTransformes())
                    for (auto const& b : groupe[j]->avoirPolygonesTransformes())
                        resultat.ajouterContrainte(
                            t_Travail::t_PointDeMatch(a.get(), AvoirPointDeMatchTransforme(lien.first.point, *a)),
                            t_Travail::t_PointDeMatch(b.get(), AvoirPointDeMatchTransforme(lien.second.point, *b)));
            }

    for (std::size_t i = 0; i < groupe.size(); ++i) {
        const auto propre = entree.avoirPointsDeMatch().find(sources[i]);
        if (propre == entree.avoirPointsDeMatch().end() || !t_Entree::EstValide(*propre))
            continue;
        for (auto const& a : groupe[i]->avoirPolygonesTransformes())
            resultat.ajouterPointDeMatch(
                t_Travail::t_PointDeMatch(a.get(), AvoirPointDeMatchTransforme(propre->point, *a)));
    }
    return resultat;
}

void ParvexEngine::releverEfficacite(t_InfoPlacement const& resultatGroupe)
{
    // The job's result with the group's appended, as ajouterSection would make it,
    // without copying the job's result.
    const double longueurJob = resultatGroupe.avoirLongueur() > meilleurPlacement.avoirLongueur()
        ? resultatGroupe.avoirLongueur()
        : meilleurPlacement.avoirLongueur();
    const double surfaceJob = meilleurPlacement.avoirSurface() + resultatGroupe.avoirSurface();
    const double efficacite = avoirEfficacite(longueurJob, surfaceJob);
    if (efficacite > efficaciteCourante.load())
        efficaciteCourante.store(efficacite);
}

void ParvexEngine::creerPlacementSelonType(t_ConfigurationDePlacement::e_TypePlacement type)
{
    try {
        const std::vector<std::vector<t_PolygoneDeTraitement*>> groupes = generateurs.avoirPolygonesDeTraitements();
        meilleurPlacement.initialiser();
        const t_Point o = configuration.pointEcart;
        const double haut = o.y + configuration.largeur;
        const t_InfoPlacement::t_Section initiale = avoirPolygoneTransformesPlacesInitialement();

        for (std::size_t i = 0; i < groupes.size(); ++i) {
            efficaciteCourante.store(0.0);
            // A piece without any orientation (higher than the strip however it
            // turns) cannot be placed: said before anything reads its orientations.
            for (t_PolygoneDeTraitement const* p : groupes[i])
                if (p->avoirPolygonesTransformes().empty())
                    throw t_ExceptionPlacement(1);

            std::vector<t_InfoPlacement::t_Section> sections;
            sections.reserve(1 + meilleurPlacement.avoirSections().size());
            sections.push_back(initiale);
            sections.insert(sections.end(), meilleurPlacement.avoirSections().begin(),
                            meilleurPlacement.avoirSections().end());

            // The group starts just after the length used so far, less the spacing.
            const double longueur = meilleurPlacement.avoirLongueur();
            const double d = longueur > 0.0 ? longueur - configuration.decalage : longueur;
            double x0;
            if (d <= 0.0)
                x0 = 0.0;
            else if (d <= k_presqueRien)
                x0 = d;
            else
                x0 = d + k_jeuEntreGroupes;
            const t_Frontiere frontiere(sections, haut, t_Point(x0 - o.x, -o.y, -o.z));

            const t_Sequence g = groupes[i];
            const t_ContraintesDeMotif<t_PolygoneTransforme> motif
                = CreerContraintesDeMotif(g, configuration.contraintesMotif);
            const std::clock_t t0 = horloge();
            const bool temporise = type == t_ConfigurationDePlacement::RechercheTemporisee;
            const double limite = temporise && i < tempsLimites.size() ? tempsLimites[i].load() : 0.0;
            // The group's time runs from its start: its first passes take from it.
            t_Veille veille;
            veille.arret = [this]() { return arretApresDelai(); };
            if (temporise && lecturesHorloge == e_LecturesHorloge::AChaquePiece) {
                const double T = std::isnan(limite) ? 0.0 : limite;
                veille.echue = [this, t0, T]() { return !(secondesDepuis(t0) <= T); };
            }
            const std::vector<t_Sequence> ordres = avoirSequences(g);
            std::vector<std::unique_ptr<t_PlacementSection>> candidats;
            std::vector<t_PlacementSection*> pointeurs;
            for (t_Sequence const& ordre : ordres) {
                candidats.push_back(std::make_unique<t_PlacementSection>(frontiere, motif, ordre, veille));
                if (candidats.back()->estInterrompue())
                    break;
                pointeurs.push_back(candidats.back().get());
            }

            // Cut short in its first passes: the best whole candidate (the worst for
            // the worst pass) or, when none is whole, what the first one laid.
            const bool coupe = !candidats.empty() && candidats.back()->estInterrompue();
            t_InfoPlacement resultat;
            if (coupe && pointeurs.empty()) {
                resultat = candidats.front()->avoirPlacementEssai();
                if (resultat.avoirSections().empty())
                    resultat.ajouterSectionVide();
            } else if (temporise && !coupe) {
                resultat = rechercherPlacementOptimal(limite, pointeurs, t0);
            } else {
                if (!coupe) {
                    // Processor seconds per candidate, the placing orders included.
                    const double x = secondesDepuis(t0) / static_cast<double>(candidats.size());
                    fixerTempsLimite(i, EstimerTempsLimite(x, static_cast<unsigned int>(g.size())));
                }
                std::vector<t_InfoPlacement const*> resultats;
                for (t_PlacementSection const* c : pointeurs)
                    resultats.push_back(&c->avoirPlacementEssai());
                const std::size_t choisi = ChoisirParRatio(resultats, type == t_ConfigurationDePlacement::PirePasse);
                resultat = *resultats[choisi];
            }
            meilleurPlacement.ajouterSection(resultat);
            // Past the time a stop leaves the passes, the groups after this one
            // would lay nothing.
            if (coupe && arretDemande.load())
                break;
        }
    } catch (t_ExceptionPlacement const& e) {
        codeErreur = e.code;
    } catch (...) {
        // A singular matrix, the thrown text of a matrix that is not a rigid
        // transform, memory: another failure.
        if (codeErreur == 0)
            codeErreur = 2;
    }
}

t_InfoPlacement ParvexEngine::rechercherPlacementOptimal(double tempsLimite,
                                                         std::vector<t_PlacementSection*> const& candidats,
                                                         std::clock_t debut)
{
    if (candidats.empty())
        return t_InfoPlacement();
    // A limit that is no number would make every time comparison false.
    const double T = std::isnan(tempsLimite) ? 0.0 : tempsLimite;
    const auto resultats = [](std::vector<t_PlacementSection*> const& liste) {
        std::vector<t_InfoPlacement const*> r;
        r.reserve(liste.size());
        for (t_PlacementSection const* c : liste)
            r.push_back(&c->avoirPlacementEssai());
        return r;
    };

    t_PlacementSection const& b0 = *candidats[ChoisirParRatio(resultats(candidats), false)];
    efficaciteCourante.store(avoirEfficacite(b0.avoirPlacementEssai()));
    const std::uint32_t k = AvoirCadenceAbandon(T, candidats.size());
    const std::clock_t t0 = debut;
    std::vector<t_PlacementSection*> actifs = candidats;
    std::uint32_t compteur = 1;
    bool fini = false;
    // A rebuild ended by the limit or a stop: the search ends with what it had.
    bool interrompue = false;

    // Phase 1: every candidate in turn, as long as it is in its systematic stage,
    // keeps only the moves that improve it; the poorest is dropped every k rounds.
    for (;;) {
        if (!continuer() || fini)
            break;
        const double tranche = std::min(T - secondesDepuis(t0), k_trancheMax);
        const std::size_t n = actifs.size();
        const double part = tranche / static_cast<double>(n);
        fini = true;
        for (t_PlacementSection* p : actifs) {
            if (p->estPerturbationAleatoire())
                continue;
            fini = false;
            double courant = p->avoirEfficacite();
            double meilleur = courant;
            const std::clock_t ts = horloge();
            while (continuer() && !p->estPerturbationAleatoire()) {
                double nouveau;
                if (p->avoirPlacementEssai().avoirSections().empty() || !p->perturber()) {
                    p->undoPerturbation();
                    if (p->estInterrompue()) {
                        interrompue = true;
                        break;
                    }
                    nouveau = courant;
                } else {
                    nouveau = p->avoirEfficacite();
                    if (nouveau - courant <= k_gainMinimal) {
                        p->undoPerturbation();
                        nouveau = courant;
                    } else {
                        if (nouveau > meilleur) {
                            releverEfficacite(p->avoirPlacementEssai());
                            meilleur = nouveau;
                        }
                        p->accepterPerturbation();
                    }
                }
                if (secondesDepuis(ts) > part)
                    break;
                courant = nouveau;
            }
            if (interrompue)
                break;
        }
        if (interrompue)
            break;
        if (n > 1) {
            if (compteur < k) {
                ++compteur;
            } else {
                actifs.erase(actifs.begin() + static_cast<std::ptrdiff_t>(ChoisirParRatio(resultats(actifs), true)));
                compteur = 1;
            }
        }
        if (!(secondesDepuis(t0) <= T))
            break;
    }

    // Phase 2: the best candidate alone, in its random stage, accepting a worse move
    // now and then once K worse ones in a row were refused.
    const double reste = T - secondesDepuis(t0);
    t_PlacementSection& b = *actifs[ChoisirParRatio(resultats(actifs), false)];
    double courant = b.avoirEfficacite();
    const std::uint32_t patience = AvoirPatience(b.avoirPlacementEssai());
    t_InfoPlacement meilleurResultat = b.avoirPlacementEssai();
    double q = -DBL_MAX;
    std::uint32_t refus = 0;
    const std::clock_t t2 = horloge();
    double meilleur = courant;
    boost::random::uniform_int_distribution<std::int32_t> tirage(0, k_entier_maximal);
    while (!interrompue && continuer() && b.estPerturbationAleatoire()) {
        double nouveau;
        if (b.avoirPlacementEssai().avoirSections().empty() || !b.perturber()) {
            b.undoPerturbation();
            if (b.estInterrompue())
                break;
            nouveau = courant;
        } else {
            nouveau = b.avoirEfficacite();
            const double d = nouveau - courant;
            bool accepte;
            if (d < 0.0 && refus < patience) {
                q = std::max(q, d);
                ++refus;
                accepte = false;
            } else if (d < 0.0) {
                const double p = std::exp(-(d - q) / q);
                const std::int32_t u = tirage(g_generateur_nombres_aleatoires);
                accepte = p > static_cast<double>(u) / static_cast<double>(k_entier_maximal);
            } else {
                accepte = true;
            }
            if (accepte) {
                q = -DBL_MAX;
                refus = 0;
                if (nouveau > meilleur) {
                    releverEfficacite(b.avoirPlacementEssai());
                    meilleurResultat = b.avoirPlacementEssai();
                    meilleur = nouveau;
                }
                b.accepterPerturbation();
            } else {
                b.undoPerturbation();
                nouveau = courant;
            }
        }
        if (secondesDepuis(t2) > reste)
            break;
        courant = nouveau;
    }
    return meilleurResultat;
}

} // namespace n_Placeur
