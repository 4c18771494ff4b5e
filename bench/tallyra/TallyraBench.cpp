// tallyrabench: the estimating program run as users run it, on strip-packing
// instances turned into markers (see bench/README.md). One CSV row per instance.
//
//     tallyrabench --type N --time S [--clock-step T] FILE|FOLDER...
//     tallyrabench --convert FILE --out FOLDER
//     tallyrabench --fixed [--largest N] [--old-limit SECONDS]
//
// Beside the program's own run, the bench drives the program's bridge in process,
// stage by stage (job read, marker load, engine input, write-back, save: each
// timed on its thread's processor clock and the wall clock), and hands the very
// input the bridge built to a second engine running alone: a bridge that loses
// nothing gives the same length.
#include "bench/tallyra/ConversionInstance.h"
#include "bench/tallyra/VerificationMarker.h"

#include "KivCore/app/KivApplication.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/document/Document.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "bench/nesting/VerificationPlacement.h"
#include "estimator/engine/ParvexEngine.h"
#include "estimator/engine/PolygonePlacement.h"
#include "estimator/tallyra/PlacementAutomatique.h"
#include "tests/estimator/JobFile.h"
#include "tests/estimator/tallyra/TallyraMarker.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <cstring>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace n_Banc;

// The best known utilisation of the garment instances, from the README of the shared
// instances (../shared/bench/instances/README.md, see bench/README.md).
const std::map<std::string, double> k_meilleursConnus = {
    {"albano", 89.82}, {"dagli", 90.17}, {"mao", 86.87},     {"marques", 92.02},
    {"shirts", 90.92}, {"swim", 79.83},  {"trousers", 92.62},
};

struct t_Execution
{
    bool lancee = false;
    int statut = -1;
    double processeur = 0.0;
    double murale = 0.0;
    double memoireMo = 0.0;
};

// The program on the job, in a process of its own, the offscreen platform and a
// private home; its processor time and peak memory as the system counts them.
t_Execution Executer(std::string const& programme, QString const& tache, QString const& maison, double gardeSecondes)
{
    t_Execution execution;
    const std::string chemin = tache.toLocal8Bit().toStdString();
    const std::string home = maison.toLocal8Bit().toStdString();
    const auto debut = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid < 0)
        return execution;
    if (pid == 0) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
        setenv("LC_ALL", "C.UTF-8", 1);
        execl(programme.c_str(), programme.c_str(), chemin.c_str(), "en", static_cast<char*>(nullptr));
        _exit(127);
    }
    execution.lancee = true;
    int statut = 0;
    rusage usage{};
    for (;;) {
        const pid_t fini = wait4(pid, &statut, WNOHANG, &usage);
        if (fini == pid)
            break;
        const double ecoule = std::chrono::duration<double>(std::chrono::steady_clock::now() - debut).count();
        if (fini < 0 || ecoule > gardeSecondes) {
            kill(pid, SIGKILL);
            wait4(pid, &statut, 0, &usage);
            execution.statut = -1;
            return execution;
        }
        usleep(20000);
    }
    execution.murale = std::chrono::duration<double>(std::chrono::steady_clock::now() - debut).count();
    execution.statut = WIFEXITED(statut) ? WEXITSTATUS(statut) : -1;
    auto secondes = [](timeval const& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    execution.processeur = secondes(usage.ru_utime) + secondes(usage.ru_stime);
    execution.memoireMo = double(usage.ru_maxrss) / 1024.0;
    return execution;
}

// The bridge's engine: it records the input it is given before it takes it.
class t_MoteurEnregistre : public n_Placeur::ParvexEngine
{
public:
    using ParvexEngine::ParvexEngine;
    bool initialize(n_Placeur::t_ConfigurationDePlacement const& configuration, std::vector<t_Groupe> const& groupes,
                    std::vector<n_Placeur::t_PolygonePlacement*> const& fixes) override
    {
        recue.emplace(configuration);
        groupesRecus = groupes;
        fixesRecus = fixes;
        return ParvexEngine::initialize(configuration, groupes, fixes);
    }
    std::optional<n_Placeur::t_ConfigurationDePlacement> recue;
    std::vector<t_Groupe> groupesRecus;
    std::vector<n_Placeur::t_PolygonePlacement*> fixesRecus;
};

// A clock of its own for an engine: TICKS microseconds at every reading.
void FixerHorlogeAPas(n_Placeur::ParvexEngine& moteur, long pas)
{
    if (pas <= 0)
        return;
    auto ticks = std::make_shared<std::clock_t>(0);
    moteur.fixerHorloge([ticks, pas]() { return *ticks += static_cast<std::clock_t>(pas); },
                        n_Placeur::ParvexEngine::e_LecturesHorloge::EntreLesCoups);
}

// The largest x of the placed outlines, moved by the engine's matrices.
double LongueurPlacement(std::vector<n_Placeur::ParvexEngine::t_PolygonePlace> const& placement)
{
    double longueur = 0.0;
    std::function<void(n_Placeur::t_PolygonePlacement const*, n_Placeur::t_Matrice4x4 const&)> mesurer
        = [&](n_Placeur::t_PolygonePlacement const* p, n_Placeur::t_Matrice4x4 const& m) {
              if (auto const* composite = dynamic_cast<n_Placeur::t_PolygoneCompositePlacement const*>(p)) {
                  for (auto const& simple : composite->avoirPolygones())
                      mesurer(simple.get(), m);
                  return;
              }
              for (n_Placeur::t_Point const& point : Transformer(p->avoirPoints(), m))
                  longueur = std::max(longueur, point.x);
          };
    for (auto const& place : placement)
        mesurer(place.first, place.second.second);
    return longueur;
}

struct t_Chrono
{
    double processeur = 0.0;
    double murale = 0.0;
};

// Times one stage on this thread's processor clock and the wall clock.
template <typename Etape>
bool Chronometrer(t_Chrono& chrono, Etape etape)
{
    timespec debutProcesseur{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &debutProcesseur);
    const auto debut = std::chrono::steady_clock::now();
    const bool reussie = etape();
    timespec finProcesseur{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &finProcesseur);
    chrono.murale = std::chrono::duration<double>(std::chrono::steady_clock::now() - debut).count();
    chrono.processeur = double(finProcesseur.tv_sec - debutProcesseur.tv_sec)
                        + double(finProcesseur.tv_nsec - debutProcesseur.tv_nsec) / 1e9;
    return reussie;
}

struct t_EnProcessus
{
    bool reussi = false;
    // Job read, marker load, engine input, write-back, save.
    t_Chrono etapes[5];
    // In centimetres, where the placement ends: the bridge's marker after the
    // write-back, the engine alone.
    double longueurPont = 0.0;
    double longueurSeul = 0.0;
};

// The largest x of the outlines on the marker area of the layer.
double EtendueLayer(KivSystem::CDbLayerTissuObject const* layer)
{
    double etendue = 0.0;
    for (KivSystem::CDbGrPolysObject* g = layer->Groupes_Places; g != nullptr; g = g->Suivant) {
        if (g->getWorkSection() != 1)
            continue;
        for (KivSystem::CDbPolygone* p = g->Premier_Poly; p != nullptr; p = p->Poly_Suivant) {
            KivSystem::CDbVecteursObjectTable const* contour = p->Liste_Vect_Contour[0];
            for (short i = 0; contour != nullptr && i < contour->Get_Nb_Points(); ++i)
                etendue = std::max(etendue, (*contour)[i].x);
        }
    }
    return etendue;
}

// The bridge stage by stage on the job, its engine run on this thread; then the same
// input, as the bridge handed it over, to an engine alone.
t_EnProcessus MesurerEnProcessus(QString const& tache, long pasHorloge)
{
    t_EnProcessus mesure;
    KivSystem::CDbMarkerShareGlobales::Reset_Instance();
    t_MoteurEnregistre moteur(tache);
    FixerHorlogeAPas(moteur, pasHorloge);
    n_Placeur::t_PlacementAutomatique pont(&moteur, n_Placeur::t_PlacementAutomatique::t_ParEtapes{});
    if (!Chronometrer(mesure.etapes[0], [&] { return pont.lireTache(); })
        || !Chronometrer(mesure.etapes[1], [&] { return pont.chargerMarker(); })
        || !Chronometrer(mesure.etapes[2], [&] { return pont.construireEntree(); }) || !moteur.recue)
        return mesure;

    // The search's generators are the process's: each search starts them afresh, so
    // that the second one draws what the first drew.
    n_Placeur::ParvexEngine seul(tache);
    FixerHorlogeAPas(seul, pasHorloge);
    n_Placeur::ParvexEngine::ReinitialiserGenerateursAleatoires();
    if (seul.initialize(*moteur.recue, moteur.groupesRecus, moteur.fixesRecus) && seul.start()
        && seul.avoirCodeErreur() == 0)
        mesure.longueurSeul = LongueurPlacement(seul.avoirPlacement());

    n_Placeur::ParvexEngine::ReinitialiserGenerateursAleatoires();
    moteur.start();
    if (!Chronometrer(mesure.etapes[3], [&] { return pont.ecrireResultat(); })
        || !Chronometrer(mesure.etapes[4], [&] { return pont.sauvegarder(); }))
        return mesure;
    KivSystem::CDbLayerTissuObject* layer = pont.tissu()->Layers->at(pont.layer() - 1);
    mesure.longueurPont = EtendueLayer(layer);
    mesure.reussi = true;
    return mesure;
}

// --- timed searches on markers crowded with fixed pieces

// A strip 0.5 wide and `hauteur` high whose long sides hold `points` points in all,
// each a little off the line so that none is dropped as collinear.
std::vector<t_Point2D> Bande(int points, double hauteur)
{
    std::vector<t_Point2D> coins;
    const int cote = std::max(2, points / 2);
    for (int k = 0; k < cote; ++k)
        coins.emplace_back(0.5 - (k % 2) * 0.01, hauteur * k / (cote - 1));
    for (int k = 0; k < cote; ++k)
        coins.emplace_back((k % 2) * 0.01, hauteur * (cote - 1 - k) / (cote - 1));
    return coins;
}

std::vector<t_Point2D> Rectangle(double l, double h) { return {{0, 0}, {l, 0}, {l, h}, {0, h}}; }

// A band of four points leaning at 45 degrees, `cote` along each axis and `epaisseur`
// high.
std::vector<t_Point2D> BandePenchee(double cote, double epaisseur)
{
    return {{0, 0}, {cote, cote}, {cote, cote + epaisseur}, {0, epaisseur}};
}

struct t_MarkerFixe
{
    // Fixed strips of that many points (4: plain rectangles), that high on a fabric
    // 150 wide, one every centimetre along x.
    int bandes = 0;
    int pointsBande = 4;
    double hauteurBande = 100.0;
    // Fixed 6 x 4 rectangles above the strips, and 5 x 3 rectangles waiting.
    int rectanglesFixes = 0;
    int attente = 1;
    // The strips leaning at 45 degrees in a square of side 100 instead, 40 / bandes
    // apart along x and half that high: every rectangle meets every other and no two
    // outlines come near.
    bool penchees = false;
    // 1 the timed search; 2 the single pass, where the limit ends nothing.
    int typePlacement = 1;
};

// The marker and its job (TimeLimit 1, the waiting pieces only) in the folder; the
// job's path.
QString EcrireMarkerFixe(t_MarkerFixe const& m, QString const& dossier)
{
    TallyraTest::SavedMarker marker(dossier, 150.0);
    // Every piece is in the chain before anything is placed: placed polygons name
    // their pieces by rank in the chain.
    const double pas = 40.0 / std::max(1, m.bandes);
    KivSystem::CDbPieceObject* bande = marker.addOutline(
        m.penchees ? BandePenchee(100.0, pas / 2.0) : Bande(m.pointsBande, m.hauteurBande), 0);
    KivSystem::CDbPieceObject* fixe = marker.addOutline(Rectangle(6.0, 4.0), 0);
    marker.addOutline(Rectangle(5.0, 3.0), static_cast<short>(m.attente));
    for (int k = 0; k < m.bandes; ++k)
        marker.fixture().place(1, 1, bande, 1, LaybookTest::placedAt(m.penchees ? pas * k : 1.0 * k, 0.0));
    // Rows of rectangles between y = 104 and 144, over the strips.
    for (int k = 0; k < m.rectanglesFixes; ++k)
        marker.fixture().place(1, 1, fixe, 1, LaybookTest::placedAt(7.0 * (k / 8), 104.0 + 5.0 * (k % 8)));
    const QString chemin = marker.save(QStringLiteral("fixed.kmk"));
    if (chemin.isEmpty())
        throw t_ErreurLecture("the marker of fixed pieces could not be saved in " + dossier.toStdString());
    TallyraTest::JobFile job;
    job.preference(QStringLiteral("TimeLimit"), QStringLiteral("1"));
    job.preference(QStringLiteral("PlacementType"), QString::number(m.typePlacement));
    job.preference(QStringLiteral("MarkerPiecesInCharte"), QStringLiteral("1"));
    job.preference(QStringLiteral("MarkerPiecesInStandby"), QStringLiteral("0"));
    job.preference(QStringLiteral("StepDigitalCourbe"), QStringLiteral("0"));
    job.preference(QStringLiteral("EspaceNoOverlap"), QStringLiteral("0"));
    job.markerPath(QFileInfo(chemin).absoluteFilePath());
    return QFileInfo(job.write(dossier, QStringLiteral("fixed.xml"))).absoluteFilePath();
}

struct t_Recherche
{
    bool faite = false;
    // The preparation (job read, marker load, engine input), then the search.
    t_Chrono preparation;
    t_Chrono recherche;
    std::size_t posees = 0;
};

// The bridge up to the engine's input, then the engine's run on this thread, timed.
// entreLesCoups: the passes do not read the clock (a stop is still heard), as the
// search was before it looked at the time inside a pass.
t_Recherche RechercherSurMarkerFixe(QString const& tache, bool entreLesCoups)
{
    t_Recherche r;
    KivSystem::CDbMarkerShareGlobales::Reset_Instance();
    n_Placeur::ParvexEngine moteur(tache);
    if (entreLesCoups)
        moteur.fixerHorloge({}, n_Placeur::ParvexEngine::e_LecturesHorloge::EntreLesCoups);
    n_Placeur::t_PlacementAutomatique pont(&moteur, n_Placeur::t_PlacementAutomatique::t_ParEtapes{});
    if (!Chronometrer(r.preparation,
                      [&] { return pont.lireTache() && pont.chargerMarker() && pont.construireEntree(); }))
        return r;
    n_Placeur::ParvexEngine::ReinitialiserGenerateursAleatoires();
    r.faite = Chronometrer(r.recherche, [&] { return moteur.start(); }) && moteur.avoirCodeErreur() == 0;
    r.posees = moteur.avoirPlacement().size();
    return r;
}

// Rows of searches (TimeLimit 1) on markers of many fixed pieces: the search's processor and wall seconds and its overrun of the limit, with
// the passes looking at the clock at every piece and, up to a row that took more than
// limiteAncien, with the clock read between moves only, beside.
int MesurerMarkersFixes(int plusGrand, double limiteAncien)
{
    struct t_Serie
    {
        const char* nom;
        std::function<t_MarkerFixe(int)> marker;
        int premier;
        int dernier;
        // Beside it, the search with the clock read between moves only.
        bool ancien;
    };
    // The names are the rows' first column: no commas in them.
    const t_Serie series[] = {
        // Too high for the waiting piece to pass over them or between them: it is
        // laid after the last one.
        {"strips of 4 points and one waiting",
         [](int n) {
             t_MarkerFixe m;
             m.bandes = n;
             m.hauteurBande = 148.0;
             return m;
         },
         250, plusGrand, true},
        {"strips of 250 points with 4n rectangles fixed and 5n+1 waiting",
         [](int n) {
             t_MarkerFixe m;
             m.bandes = n;
             m.pointsBande = 250;
             m.rectanglesFixes = 4 * n;
             m.attente = 5 * n + 1;
             return m;
         },
         6, std::max(6, plusGrand / 20), true},
        // The single pass reads no clock: the old column would repeat this one. The
        // pass measures the waiting rectangle against the strips at every position
        // it tries.
        {"strips leaning at 45 degrees in a square and one waiting in a single pass",
         [](int n) {
             t_MarkerFixe m;
             m.bandes = n;
             m.penchees = true;
             m.typePlacement = 2;
             return m;
         },
         500, 2 * plusGrand, false},
    };
    std::printf("marker,n,fixed,waiting,prep_cpu_s,cpu_s,wall_s,overrun_s,log2,laid,"
                "old_cpu_s,old_wall_s,old_overrun_s,old_log2,old_laid\n");
    for (t_Serie const& serie : series) {
        double precedent = 0.0;
        double precedentAncien = 0.0;
        bool ancien = serie.ancien;
        for (int n = serie.premier; n <= serie.dernier; n *= 2) {
            QTemporaryDir dossier;
            if (!dossier.isValid())
                throw t_ErreurLecture("no temporary folder");
            const t_MarkerFixe m = serie.marker(n);
            // The bridge saves its result over the marker: each run has a copy of its own.
            QDir(dossier.path()).mkdir(QStringLiteral("old"));
            const t_Recherche nouveau = RechercherSurMarkerFixe(EcrireMarkerFixe(m, dossier.path()), false);
            if (!nouveau.faite)
                throw t_ErreurLecture(std::string(serie.nom) + ": the search failed at n = " + std::to_string(n));
            const double cpu = nouveau.recherche.processeur;
            std::printf("%s,%d,%d,%d,%.3f,%.3f,%.3f,%.3f,", serie.nom, n, m.bandes + m.rectanglesFixes, m.attente,
                        nouveau.preparation.processeur, cpu, nouveau.recherche.murale, cpu - 1.0);
            if (precedent > 0.0)
                std::printf("%.2f", std::log2(cpu / precedent));
            std::printf(",%zu,", nouveau.posees);
            precedent = cpu;
            if (ancien) {
                const t_Recherche vieux
                    = RechercherSurMarkerFixe(EcrireMarkerFixe(m, dossier.filePath(QStringLiteral("old"))), true);
                const double cpuAncien = vieux.recherche.processeur;
                std::printf("%.3f,%.3f,%.3f,", cpuAncien, vieux.recherche.murale, cpuAncien - 1.0);
                if (precedentAncien > 0.0)
                    std::printf("%.2f", std::log2(cpuAncien / precedentAncien));
                std::printf(",%zu", vieux.posees);
                precedentAncien = cpuAncien;
                ancien = cpuAncien <= limiteAncien;
            } else {
                std::printf(",,,,");
            }
            std::printf("\n");
            std::fflush(stdout);
        }
    }
    return 0;
}

std::vector<QString> Fichiers(std::vector<QString> const& arguments)
{
    std::vector<QString> fichiers;
    for (QString const& a : arguments) {
        const QFileInfo info(a);
        if (info.isDir()) {
            for (QFileInfo const& f :
                 QDir(a).entryInfoList({QStringLiteral("*.json")}, QDir::Files, QDir::Name))
                fichiers.push_back(f.absoluteFilePath());
        } else {
            fichiers.push_back(info.absoluteFilePath());
        }
    }
    return fichiers;
}

int Usage()
{
    std::cerr << "usage: tallyrabench --type N --time SECONDS [--clock-step TICKS] FILE|FOLDER...\n"
                 "       tallyrabench --convert FILE --out FOLDER\n"
                 "       tallyrabench --fixed [--largest N] [--old-limit SECONDS]\n";
    return 2;
}

// The engine's type for a job's PlacementType.
int TypeMoteur(int type) { return type == 0 ? 3 : type == 1 ? 2 : 1; }

// One instance: convert, run, check; its row. False when the result fails a check.
// Equal within a relative 1e-9.
bool Egales(double a, double b) { return std::fabs(a - b) <= 1e-9 * std::max({1.0, std::fabs(a), std::fabs(b)}); }

bool Mesurer(QString const& fichier, t_OptionsTache const& options, long pasHorloge, std::string const& programme)
{
    const t_Instance instance = LireInstance(fichier, true);
    QTemporaryDir dossier;
    if (!dossier.isValid())
        throw t_ErreurLecture("no temporary folder");
    const t_Conversion conversion = ConvertirInstance(instance, dossier.path(), options);

    t_ReleveMarker avant;
    {
        KivSystem::CDbMarkerShareGlobales::Reset_Instance();
        auto document = KivSystem::Document::load(conversion.marker, QStringLiteral(""));
        if (!document)
            throw t_ErreurLecture(fichier.toStdString() + ": the converted marker cannot be read");
        avant = ReleverMarker(document->drawing().get());
    }
    const QString maison = dossier.filePath(QStringLiteral("home"));
    QDir().mkpath(maison + QStringLiteral("/.config"));
    // A single pass (type 2) and the estimated search (type 0, at least a minute per
    // group whatever the limit) take their own time: only the timed search is held to
    // a multiple of SECONDS.
    const double garde = options.type == 2 ? 600.0 : options.type == 0 ? 3600.0 : 3.0 * options.temps + 60.0;
    const t_Execution execution = Executer(programme, conversion.tache, maison, garde);

    std::string verdictTexte = "feasible";
    double longueur = 0.0;
    {
        KivSystem::CDbMarkerShareGlobales::Reset_Instance();
        auto document = KivSystem::Document::load(conversion.marker, QStringLiteral(""));
        if (!execution.lancee || execution.statut != 0) {
            verdictTexte = "run: exit " + std::to_string(execution.statut);
        } else if (!document) {
            verdictTexte = "saved marker unreadable";
        } else {
            const t_VerdictMarker verdict = VerifierMarker(avant, document->drawing().get());
            longueur = verdict.etendue / conversion.echelle;
            if (!verdict.valide)
                verdictTexte = verdict.probleme;
            else if (verdict.nouveauxGroupes != conversion.pieces)
                verdictTexte = "placement: " + std::to_string(verdict.nouveauxGroupes) + " of "
                               + std::to_string(conversion.pieces) + " placed";
        }
    }
    // The bridge in process, on a marker and job of its own.
    const QString ici = dossier.filePath(QStringLiteral("inprocess"));
    QDir().mkpath(ici);
    const t_EnProcessus enProcessus
        = MesurerEnProcessus(ConvertirInstance(instance, ici, options).tache, pasHorloge);
    // The single pass is deterministic: the program's own run must match the engine
    // alone. Timed searches match only on the same step clock, in process.
    std::string egal;
    if (enProcessus.reussi && enProcessus.longueurSeul > 0.0) {
        if (options.type == 2)
            egal = Egales(longueur * conversion.echelle, enProcessus.longueurSeul)
                           && Egales(enProcessus.longueurPont, enProcessus.longueurSeul)
                       ? "yes"
                       : "no";
        else if (pasHorloge > 0)
            egal = Egales(enProcessus.longueurPont, enProcessus.longueurSeul) ? "yes" : "no";
    } else {
        egal = "no";
    }
    std::fprintf(stderr, "%s lengths: program %.9f, bridge in process %.9f, engine alone %.9f cm\n", instance.nom.c_str(), longueur * conversion.echelle, enProcessus.longueurPont, enProcessus.longueurSeul);
    char const* const noms[] = {"job read", "marker load", "engine input", "write-back", "save"};
    std::fprintf(stderr, "%s in process:", instance.nom.c_str());
    for (int e = 0; e < 5; ++e)
        std::fprintf(stderr, " %s %.3f s (wall %.3f s)%s", noms[e], enProcessus.etapes[e].processeur,
                     enProcessus.etapes[e].murale, e < 4 ? "," : "\n");

    const bool faisable = verdictTexte == "feasible" && egal != "no";
    const double utilisation = longueur > 0.0 ? 100.0 * conversion.airePieces / (instance.largeur * longueur) : 0.0;
    const auto connu = k_meilleursConnus.find(instance.nom);
    const double limite = options.type == 2 ? 0.0 : options.temps;
    for (char& c : verdictTexte) {
        if (c == ',')
            c = ';';
    }
    std::printf("%s,%ld,%.6g,%.6g,%d,%d,%.6g,%.6f,%.4f,%s,%s,%s,%s,%.3f,%.3f,%.3f,%.1f,%.6f,%s\n", instance.nom.c_str(),
                conversion.pieces, conversion.largeur, conversion.echelle, options.type, TypeMoteur(options.type),
                options.temps, longueur, utilisation,
                connu != k_meilleursConnus.end() ? std::to_string(connu->second).c_str() : "",
                connu != k_meilleursConnus.end() ? std::to_string(utilisation / connu->second).c_str() : "",
                verdictTexte.c_str(), conversion.restreint ? "restricted" : "", execution.processeur,
                execution.murale, execution.processeur - limite, execution.memoireMo,
                enProcessus.longueurSeul / conversion.echelle, egal.c_str());
    std::fflush(stdout);
    return faisable;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    KivSystem::KivApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();

    t_OptionsTache options;
    long pasHorloge = 0;
    QString convertir;
    QString sortie;
    bool fixes = false;
    int plusGrand = 2000;
    double limiteAncien = 30.0;
    std::vector<QString> chemins;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString a = arguments.at(i);
        const bool suivant = i + 1 < arguments.size();
        bool ok = true;
        if (a == QLatin1String("--type") && suivant)
            options.type = arguments.at(++i).toInt(&ok);
        else if (a == QLatin1String("--time") && suivant)
            options.temps = arguments.at(++i).toDouble(&ok);
        else if (a == QLatin1String("--clock-step") && suivant)
            pasHorloge = arguments.at(++i).toLong(&ok);
        else if (a == QLatin1String("--convert") && suivant)
            convertir = arguments.at(++i);
        else if (a == QLatin1String("--out") && suivant)
            sortie = arguments.at(++i);
        else if (a == QLatin1String("--fixed"))
            fixes = true;
        else if (a == QLatin1String("--largest") && suivant)
            plusGrand = arguments.at(++i).toInt(&ok);
        else if (a == QLatin1String("--old-limit") && suivant)
            limiteAncien = arguments.at(++i).toDouble(&ok);
        else if (a.startsWith(QLatin1String("--")))
            return Usage();
        else
            chemins.push_back(a);
        if (!ok)
            return Usage();
    }

    try {
        if (fixes)
            return MesurerMarkersFixes(plusGrand, limiteAncien);
        if (!convertir.isEmpty()) {
            if (sortie.isEmpty() || !QDir().mkpath(sortie))
                return Usage();
            const t_Conversion c = ConvertirInstance(LireInstance(convertir, true), sortie, options);
            std::cout << c.marker.toStdString() << '\n' << c.tache.toStdString() << '\n';
            return 0;
        }
        if (chemins.empty())
            return Usage();
        const char* programme = std::getenv("TALLYRA");
        const std::string tallyra = programme && *programme ? programme : KIV_TALLYRA_PROGRAM;
        std::printf("instance,pieces,width_cm,scale,job_type,engine_type,limit_s,length,utilisation_pct,"
                    "best_known_pct,ratio,feasible,restricted,cpu_s,wall_s,overhead_s,peak_mb,engine_length,"
                    "equal\n");
        bool tout = true;
        for (QString const& f : Fichiers(chemins))
            tout = Mesurer(f, options, pasHorloge, tallyra) && tout;
        return tout ? 0 : 1;
    } catch (t_ErreurLecture const& e) {
        std::cerr << e.texte << '\n';
        return 1;
    } catch (std::exception const& e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
}
