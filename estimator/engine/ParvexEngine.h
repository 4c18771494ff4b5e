#pragma once

#include "estimator/engine/ConfigurationDePlacement.h"
#include "estimator/engine/ContraintesDeMotif.h"
#include "estimator/engine/EtatDePlacement.h"
#include "estimator/engine/InfoPlacement.h"
#include "estimator/engine/Point.h"
#include "estimator/engine/PolygoneDeTraitement.h"

#include <QObject>
#include <QString>

#include <boost/random/mersenne_twister.hpp>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <utility>
#include <vector>

namespace n_Placeur {

class t_PolygonePlacement;
class t_PolygoneTransforme;
template <class T>
class t_FrontiereSection;
template <class F>
class t_Placement;

// The search's own generator (the acceptance draws of its second phase): default
// seed, never reseeded by the engine, shared with nothing else.
extern boost::random::mt19937 g_generateur_nombres_aleatoires;
// Draws of the search are uniform in [0, k_entier_maximal].
constexpr std::int32_t k_entier_maximal = 2147483646;
// A width, a time or an area at or below this is nothing.
constexpr double k_presqueRien = 1e-5;
// Processor seconds the passes go on laying pieces after a stop request.
constexpr double k_secondesApresArret = 1.0;

// The nesting engine as the estimating program sees it. Given the groups of pieces
// still to place (each piece with its alternative forms, their starting states and
// constraints) and the pieces already on the fabric, it places the groups one after
// the other along a strip of the configured width: for each group it builds four
// placing orders and their candidate placements, and either keeps the best at once
// (types 0 and 1) or improves them by a local search within the group's time limit
// (type 2; type 3 is a type-0 pass that estimates the limits, then a search).
//
// Threads: start() and all the work run on one worker thread; construction,
// initialize, stop, avoirPlacement and destruction on the GUI thread, which also
// reads the running flag, the displayed efficiency and the time limits once a
// second while the work runs. Those three are atomic. The result, the outcome code
// and the containers are read only after the worker has finished.
//
// Times are processor seconds of the whole process from the clock (std::clock by
// default, replaceable for tests), never wall-clock time. A group's time limit counts
// from the start of its group, its candidates' first passes included, and is looked
// at before every piece a timed pass lays; a stop request at every position a piece
// tries, in every pass. Either ends the work within one piece.
//
// The input polygons stay the caller's and must outlive the engine's use of them.
//
// The class is spread over three sources: ParvexEngine.cpp (the interface, the
// clock and the time limits), ParvexEngineSequences.cpp (the placing orders of a
// group) and ParvexEngineRecherche.cpp (the work group by group, the timed search,
// the pattern record).
class ParvexEngine : public QObject
{
    Q_OBJECT

public:
    using t_Sequence = std::vector<t_PolygoneDeTraitement*>;
    using t_Groupe = t_ConteneurGenerateurPolygonesDeTraitements::t_Groupe;
    using t_PolygonePlace = t_ConteneurGenerateurPolygonesDeTraitements::t_PolygonePlace;
    using t_PlacementSection = t_Placement<t_FrontiereSection<t_PolygoneTransforme>>;
    // Processor ticks of the process, CLOCKS_PER_SEC = 1,000,000.
    using t_Horloge = std::function<std::clock_t()>;

    // Placing order by decreasing measure: 0 area, 1 width, 2 height, 3 perimeter
    // (any other value: area). Width and height are those of the first orientation.
    class f_OrdonnerPieceSelonMetrique
    {
    public:
        explicit f_OrdonnerPieceSelonMetrique(int metrique_) : metrique(metrique_) {}
        bool operator()(t_PolygoneDeTraitement const* a, t_PolygoneDeTraitement const* b) const;
        static double Mesure(t_PolygoneDeTraitement const& g, int metrique);

    private:
        int metrique;
    };

    // Placing order of the copies of one paired piece, by size number (unsigned)
    // then side sign (signed), or side first when coteDAbord; both decreasing.
    class f_OrdonnerPieceSelonParite
    {
    public:
        explicit f_OrdonnerPieceSelonParite(bool coteDAbord_) : coteDAbord(coteDAbord_) {}
        bool operator()(t_PolygoneDeTraitement const* a, t_PolygoneDeTraitement const* b) const;

    private:
        bool coteDAbord;
    };

    explicit ParvexEngine(QString const& cheminTache);
    ~ParvexEngine() override;

    // The best placement found: every placed piece as the input polygon it was made
    // from, with the state it was given and the matrix to apply. Read once the run
    // has ended.
    virtual std::vector<t_PolygonePlace> avoirPlacement() const;
    // Copies the configuration and builds the engine's input: per group, per piece,
    // the alternative forms; and the pieces already on the fabric. Meant to be
    // called once: a second call adds to the groups and the fixed pieces. It runs on
    // the caller's thread and listens at every piece (arretEntendu): false when a
    // stop ended it, and the engine is then not to be started.
    virtual bool initialize(t_ConfigurationDePlacement const& configuration, std::vector<t_Groupe> const& groupes,
                            std::vector<t_PolygonePlacement*> const& fixes);

public Q_SLOTS:
    // Runs the whole work on the calling thread. Refuses (outcome code 3, false) a
    // strip of no width, and a type-2 run without a time limit. Otherwise true,
    // also when the work recorded a failure in the outcome code.
    virtual bool start();
    // Asks the work to end at its next poll; safe from any thread, before a run as
    // well as during one. Does not wait. The search ends at once; the building of
    // the input and the passes go on laying the pieces that have no place yet for
    // k_secondesApresArret from the moment the request is first heard, so that a
    // small job still comes back whole, and then end within a piece: a group cut
    // short keeps its best whole candidate, or what its first candidate laid.
    virtual void stop();

public:
    // The efficiency of the whole job when info holds every section placed so far:
    // with the fixed pieces, over the configured width.
    double avoirEfficacite(t_InfoPlacement const& info) const;
    // The time limit of a group of n pieces when building one candidate took x
    // processor seconds: the smallest multiple of 60 s above 15 n x (at least 1 s).
    static double EstimerTempsLimite(double secondesParPlacement, unsigned int n);
    // The job's limit shared over the groups in proportion to their squared sizes;
    // 0 for an empty group, and for every group when all are empty.
    static std::vector<double> AvoirTempsLimites(std::vector<std::vector<t_PolygoneDeTraitement*>> const& groupes,
                                                 double tempsLimite);
    // The fixed pieces in their current orientation, each with the identity: the
    // first section of every group's frontier.
    std::vector<t_InfoPlacement::t_Placee> avoirPolygoneTransformesPlacesInitialement() const;

    // The work for one placement type (0, 1 or 2); every exception ends it and goes
    // into the outcome code.
    void creerPlacementSelonType(t_ConfigurationDePlacement::e_TypePlacement type);
    // Four placing orders of a group, for the measures 0 to 3, with the copies of a
    // paired piece kept together where that lays them better.
    std::vector<t_Sequence> avoirSequences(t_Sequence const& groupe);
    // Whether the copies of one paired piece are better placed side first; leaves
    // them in side-first order. Inverted for placement type 1.
    bool estMetriqueAvecPariteOptimale(t_Sequence& paire);
    // The timed search of one group over its candidates (the caller's, built with a
    // veille that ends their builds at the time limit counted from debut, the
    // group's start); the best result found.
    t_InfoPlacement rechercherPlacementOptimal(double tempsLimite, std::vector<t_PlacementSection*> const& candidats,
                                               std::clock_t debut);
    // An input match point as it lies on t: turned and mirrored with it; for an edge
    // piece measured from the middle of its height toward its edge.
    static t_Point AvoirPointDeMatchTransforme(t_Point const& point, t_PolygoneTransforme const& t);
    // The working pattern record of a group: the input's links and match points
    // carried into every orientation of every piece.
    static t_ContraintesDeMotif<t_PolygoneTransforme>
    CreerContraintesDeMotif(t_Sequence const& groupe, t_ContraintesDeMotif<t_PolygonePlacement> const& entree);

    // Placed area over used length; 0 for a length of (almost) nothing.
    static double AvoirRatio(t_InfoPlacement const& info);
    // The index of the result with the greatest ratio, or the smallest when
    // leMoindre; ties keep the earlier. The results must not be empty.
    static std::size_t ChoisirParRatio(std::vector<t_InfoPlacement const*> const& resultats, bool leMoindre);
    // How many rounds of the search's first phase go by between two drops of the
    // poorest candidate.
    static std::uint32_t AvoirCadenceAbandon(double tempsLimite, std::size_t nombreCandidats);
    // How many worse moves in a row the second phase refuses before it may accept
    // one: a quarter of m (m - 1), m the pieces of the last section.
    static std::uint32_t AvoirPatience(t_InfoPlacement const& info);

    bool estEnCours() const { return enCours.load(); }
    double avoirEfficaciteCourante() const { return efficaciteCourante.load(); }
    std::vector<double> avoirTempsLimites() const;
    std::int32_t avoirCodeErreur() const { return codeErreur; }
    QString const& avoirCheminTache() const { return cheminTache; }
    t_ConfigurationDePlacement const& avoirConfiguration() const { return configuration; }
    t_InfoPlacement const& avoirMeilleurPlacement() const { return meilleurPlacement; }
    t_InfoPlacement const& avoirPlacementInitial() const { return placementInitial; }
    t_ConteneurGenerateurPolygonesDeTraitements const& avoirGenerateurs() const { return generateurs; }

    // Where a timed search reads its clock: before every piece of its passes and
    // between its moves, or between its moves alone, as it did before the passes
    // looked at the time.
    enum class e_LecturesHorloge
    {
        AChaquePiece,
        EntreLesCoups
    };
    // Test hooks; production keeps std::clock, read at every piece, and the
    // generators' default seeds. An injected clock must advance on every call: the
    // timed loops end on it. A step clock that stands for the work by counting the
    // search's readings between moves (the benchmarks' and the pinned layouts') is
    // read there alone: a pass then takes none of its time, and its searches take the
    // steps they took before the passes read the clock. A stop is heard in the passes
    // either way.
    void fixerHorloge(t_Horloge horloge, e_LecturesHorloge lectures = e_LecturesHorloge::AChaquePiece);

    // Called before the stop flag is read by the work done on the caller's thread
    // (initialize, and the caller's own preparation through arretEntendu), so that a
    // caller whose stop requests come as events lets them in. None by default.
    void fixerEcoute(std::function<void()> ecoute_);
    // The caller's requests let in (fixerEcoute), whether the work must end for a
    // stop (arretApresDelai). The caller's thread, before the run starts.
    bool arretEntendu();
    // Puts all three generators of the engine back to their start: the search's,
    // the moves' and the orientation draws'.
    static void ReinitialiserGenerateursAleatoires();

private:
    // The work goes on: running, and no stop asked for.
    bool continuer() const { return enCours.load() && !arretDemande.load(); }
    // Whether the work must end for a stop: once it has been heard for
    // k_secondesApresArret. Reads the clock only after a stop. The building on the
    // caller's thread, then the run on the worker, never both at once.
    bool arretApresDelai();
    // Processor seconds since debut.
    double secondesDepuis(std::clock_t debut) const;
    void fixerTempsLimite(std::size_t groupe, double valeur);
    // avoirEfficacite of a result of that length and area.
    double avoirEfficacite(double longueur, double surface) const;
    // Raises the displayed efficiency to that of the job with this group's result
    // appended, when it is higher.
    void releverEfficacite(t_InfoPlacement const& resultatGroupe);

    t_ConfigurationDePlacement configuration;
    t_ConteneurGenerateurPolygonesDeTraitements generateurs;
    t_ConteneurGenerateurPolygonesDeTraitements generateursFixes;
    t_InfoPlacement meilleurPlacement;
    t_InfoPlacement placementInitial;
    std::atomic<double> efficaciteCourante{0.0};
    // Sized by initialize only, never while a run goes on.
    std::vector<std::atomic<double>> tempsLimites;
    std::atomic<bool> enCours{false};
    // Set by stop and cleared when start returns: a stop that comes before the work
    // sets the running flag, or between the two passes of type 3, is not lost.
    std::atomic<bool> arretDemande{false};
    // The clock when the stop request was first heard (arretApresDelai); cleared
    // with the request when start returns.
    bool arretVu = false;
    std::clock_t arretVuA = 0;
    std::int32_t codeErreur = 0;
    QString cheminTache;
    t_Horloge horloge;
    e_LecturesHorloge lecturesHorloge = e_LecturesHorloge::AChaquePiece;
    std::function<void()> ecoute;
};

} // namespace n_Placeur
