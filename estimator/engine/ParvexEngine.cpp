#include "estimator/engine/ParvexEngine.h"

#include "estimator/engine/Perturbation.h"
#include "estimator/engine/PolygonePlacement.h"
#include "estimator/engine/PolygoneTransforme.h"

#include <cmath>

// The engine's interface and time limits. The placing orders are in
// ParvexEngineSequences.cpp, the work and the search in ParvexEngineRecherche.cpp.

namespace n_Placeur {

namespace {

// The clock's ticks per second, as the estimates and the search count them.
constexpr double k_ticksParSeconde = 1000000.0;

// Clears the stop request, and the moment it was heard, when start returns, however
// it returns.
class t_EffaceurArret
{
public:
    t_EffaceurArret(std::atomic<bool>& arret_, bool& entendu_) : arret(arret_), entendu(entendu_) {}
    t_EffaceurArret(t_EffaceurArret const&) = delete;
    t_EffaceurArret& operator=(t_EffaceurArret const&) = delete;
    ~t_EffaceurArret()
    {
        entendu = false;
        arret.store(false);
    }

private:
    std::atomic<bool>& arret;
    bool& entendu;
};

std::size_t nombrePieces(t_InfoPlacement const& info)
{
    std::size_t n = 0;
    for (t_InfoPlacement::t_Section const& section : info.avoirSections())
        n += section.size();
    return n;
}

} // namespace

ParvexEngine::ParvexEngine(QString const& cheminTache_)
    : QObject(nullptr),
      configuration(t_ConfigurationDePlacement::MeilleurePasse, 0.0, 0.0, false, 0.0,
                    t_ContraintesDeMotif<t_PolygonePlacement>(), t_Point(0.0, 0.0, 0.0)),
      cheminTache(cheminTache_),
      horloge(&std::clock)
{
}

ParvexEngine::~ParvexEngine() = default;

bool ParvexEngine::initialize(t_ConfigurationDePlacement const& configuration_, std::vector<t_Groupe> const& groupes,
                              std::vector<t_PolygonePlacement*> const& fixes)
{
    configuration = configuration_;
    const auto parPiece = [this]() {
        if (arretEntendu())
            throw t_Interruption();
    };
    try {
        generateurs.initialize(configuration, groupes, parPiece);
        generateursFixes.initialize(configuration, fixes, parPiece);
    } catch (t_Interruption const&) {
        return false;
    }

    const std::vector<double> limites
        = AvoirTempsLimites(generateurs.avoirPolygonesDeTraitements(), configuration.tempsLimite);
    std::vector<std::atomic<double>> nouvelles(limites.size());
    for (std::size_t i = 0; i < limites.size(); ++i)
        nouvelles[i].store(limites[i]);
    tempsLimites.swap(nouvelles);

    for (std::vector<t_PolygoneDeTraitement*> const& fixesDuGenerateur : generateursFixes.avoirPolygonesDeTraitements())
        for (t_PolygoneDeTraitement* p : fixesDuGenerateur)
            placementInitial.ajouterPolygonePlace(
                t_InfoPlacement::t_Placee(p->avoirPolygonesTransformes().front().get(), t_Matrice4x4()));
    return true;
}

bool ParvexEngine::start()
{
    const t_EffaceurArret effaceur(arretDemande, arretVu);
    if (!(configuration.largeur > k_presqueRien)) {
        codeErreur = 3;
        return false;
    }
    if (configuration.type == t_ConfigurationDePlacement::RechercheTemporisee
        && !(configuration.tempsLimite > k_presqueRien)) {
        codeErreur = 3;
        return false;
    }
    enCours.store(false);
    codeErreur = 0;

    // The running flag is raised only when no stop was asked for; a stop that comes
    // between the test and the raise clears it again through the second test.
    const auto demarrer = [this]() {
        if (!arretDemande.load()) {
            enCours.store(true);
            if (arretDemande.load())
                enCours.store(false);
        }
    };
    if (configuration.type == t_ConfigurationDePlacement::PasseEtRecherche) {
        creerPlacementSelonType(t_ConfigurationDePlacement::MeilleurePasse);
        // A stop during the pass keeps what the pass laid: the search starts again
        // from nothing. One that comes as the search starts may leave it less than
        // the pass laid, and the pass's result stands then.
        if (!arretDemande.load()) {
            const t_InfoPlacement passe = meilleurPlacement;
            demarrer();
            creerPlacementSelonType(t_ConfigurationDePlacement::RechercheTemporisee);
            if (arretDemande.load() && codeErreur == 0 && nombrePieces(meilleurPlacement) < nombrePieces(passe))
                meilleurPlacement = passe;
        }
    } else {
        demarrer();
        creerPlacementSelonType(configuration.type);
    }
    return true;
}

void ParvexEngine::stop()
{
    arretDemande.store(true);
    enCours.store(false);
}

std::vector<ParvexEngine::t_PolygonePlace> ParvexEngine::avoirPlacement() const
{
    return generateurs.avoirPolygonesPlaces(meilleurPlacement.avoirSections());
}

double ParvexEngine::avoirEfficacite(t_InfoPlacement const& info) const
{
    return avoirEfficacite(info.avoirLongueur(), info.avoirSurface());
}

double ParvexEngine::avoirEfficacite(double longueurInfo, double surfaceInfo) const
{
    const double longueurInitiale = placementInitial.avoirLongueur();
    const double longueur = longueurInitiale > longueurInfo ? longueurInitiale : longueurInfo;
    const double aire = longueur * configuration.largeur;
    if (aire > k_presqueRien)
        return (surfaceInfo + placementInitial.avoirSurface()) / aire;
    return 0.0;
}

double ParvexEngine::EstimerTempsLimite(double secondesParPlacement, unsigned int n)
{
    // 15 n wraps as the unsigned 32-bit product it always was.
    const std::uint32_t quinzeN = 15u * static_cast<std::uint32_t>(n);
    double b = static_cast<double>(quinzeN) * secondesParPlacement;
    // Also where the time came out as no number: a limit must always be one.
    if (!(b >= 1.0))
        b = 1.0;
    return b + 60.0 - std::fmod(b, 60.0);
}

std::vector<double> ParvexEngine::AvoirTempsLimites(std::vector<std::vector<t_PolygoneDeTraitement*>> const& groupes,
                                                    double tempsLimite)
{
    std::vector<double> poids;
    poids.reserve(groupes.size());
    double somme = 0.0;
    for (std::vector<t_PolygoneDeTraitement*> const& groupe : groupes) {
        const double n = static_cast<double>(groupe.size());
        poids.push_back(n * n);
        somme += poids.back();
    }
    std::vector<double> limites(groupes.size(), 0.0);
    // Every group empty: no share to make (the quotient would be no number), every
    // limit 0. An empty group gets 0 even from a limit without end.
    if (!(somme > 0.0))
        return limites;
    const double q = tempsLimite / somme;
    for (std::size_t i = 0; i < poids.size(); ++i)
        limites[i] = poids[i] == 0.0 ? 0.0 : q * poids[i];
    return limites;
}

std::vector<t_InfoPlacement::t_Placee> ParvexEngine::avoirPolygoneTransformesPlacesInitialement() const
{
    std::vector<t_InfoPlacement::t_Placee> places;
    for (std::vector<t_PolygoneDeTraitement*> const& fixesDuGenerateur : generateursFixes.avoirPolygonesDeTraitements())
        for (t_PolygoneDeTraitement* p : fixesDuGenerateur)
            places.emplace_back(p->avoirPolygoneCourant(), t_Matrice4x4());
    return places;
}

std::vector<double> ParvexEngine::avoirTempsLimites() const
{
    std::vector<double> limites;
    limites.reserve(tempsLimites.size());
    for (std::atomic<double> const& limite : tempsLimites)
        limites.push_back(limite.load());
    return limites;
}

void ParvexEngine::fixerTempsLimite(std::size_t groupe, double valeur)
{
    if (groupe < tempsLimites.size())
        tempsLimites[groupe].store(valeur);
}

double ParvexEngine::secondesDepuis(std::clock_t debut) const
{
    return static_cast<double>(horloge() - debut) / k_ticksParSeconde;
}

void ParvexEngine::fixerHorloge(t_Horloge horloge_, e_LecturesHorloge lectures)
{
    horloge = horloge_ ? std::move(horloge_) : t_Horloge(&std::clock);
    lecturesHorloge = lectures;
}

void ParvexEngine::fixerEcoute(std::function<void()> ecoute_)
{
    ecoute = std::move(ecoute_);
}

bool ParvexEngine::arretApresDelai()
{
    if (!arretDemande.load())
        return false;
    const std::clock_t maintenant = horloge();
    if (!arretVu) {
        arretVu = true;
        arretVuA = maintenant;
        return false;
    }
    return !(static_cast<double>(maintenant - arretVuA) / k_ticksParSeconde <= k_secondesApresArret);
}

bool ParvexEngine::arretEntendu()
{
    if (ecoute)
        ecoute();
    return arretApresDelai();
}

void ParvexEngine::ReinitialiserGenerateursAleatoires()
{
    g_generateur_nombres_aleatoires.seed();
    t_PerturbationPermutation::ReinitialiserGenerateurAleatoire();
    t_PolygoneDeTraitement::ReinitialiserGenerateurAleatoire();
}

} // namespace n_Placeur
