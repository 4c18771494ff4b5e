// Efficiency and processor time of the nesting engine on strip-packing instances.
//
// Usage: nestbench --type 0|1|2|3 --time SECONDS [--clock-step TICKS] FILE|FOLDER...
//
// Each instance becomes one group of pieces on a strip as wide as the instance's
// strip height; the result is checked independently (VerificationPlacement) before
// its figures are printed. Exit status: 0 when every instance was placed and
// passed the checks, 1 when a check failed, 2 for a usage or input error.

#include "bench/nesting/Instance.h"
#include "bench/nesting/VerificationPlacement.h"

#include "estimator/engine/ConfigurationDePlacement.h"
#include "estimator/engine/ContraintesDeMotif.h"
#include "estimator/engine/ParvexEngine.h"
#include "estimator/engine/PolygonePlacement.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

using namespace n_Placeur;

namespace {

char const* const k_usage = "usage: nestbench --type 0|1|2|3 --time SECONDS [--clock-step TICKS] FILE|FOLDER...\n"
                            "  --type        placement type: 0 best single pass, 1 worst single pass,\n"
                            "                2 timed search, 3 pass then search on its own estimates\n"
                            "  --time        processor-time limit of the job in seconds (type 2)\n"
                            "  --clock-step  the engine reads a clock that moves on by TICKS microseconds\n"
                            "                at every reading instead of the processor clock, so that a\n"
                            "                search does the same steps on every machine and every build\n"
                            "  FILE          a strip-packing instance in JSON (name, strip_height, items)\n"
                            "  FOLDER        every *.json file in it, by name\n";

QStringList fichiersDe(QString const& chemin)
{
    const QFileInfo info(chemin);
    if (!info.isDir())
        return {chemin};
    QStringList fichiers;
    const QDir dossier(chemin);
    for (QString const& nom : dossier.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name))
        fichiers << dossier.filePath(nom);
    return fichiers;
}

// Runs one instance; false when the engine's result fails a check. pas: the ticks
// of the injected clock, 0 for the processor clock.
bool executer(n_Banc::t_Instance const& instance, t_ConfigurationDePlacement::e_TypePlacement type, double tempsLimite,
              long pas)
{
    const n_Banc::t_EntreeInstance entree(instance);
    // The searches' generators start afresh for every instance: its result does not
    // depend on which instances ran before it in the same process.
    ParvexEngine::ReinitialiserGenerateursAleatoires();
    ParvexEngine moteur(QString::fromStdString(instance.fichier));
    if (pas > 0) {
        auto ticks = std::make_shared<std::clock_t>(0);
        moteur.fixerHorloge([ticks, pas]() { return *ticks += static_cast<std::clock_t>(pas); },
                            ParvexEngine::e_LecturesHorloge::EntreLesCoups);
    }
    // The engine alone: reading the instance and checking the result stay outside.
    const std::clock_t debut = std::clock();
    moteur.initialize(t_ConfigurationDePlacement(type, instance.largeur, tempsLimite, false, 0.0,
                                                 t_ContraintesDeMotif<t_PolygonePlacement>(), t_Point(0.0, 0.0, 0.0)),
                      {entree.avoirGroupe()}, {});
    moteur.start();
    const double secondes = static_cast<double>(std::clock() - debut) / CLOCKS_PER_SEC;

    const std::vector<ParvexEngine::t_PolygonePlace> placement = moteur.avoirPlacement();
    const n_Banc::t_Verdict verdict
        = n_Banc::VerifierPlacement(entree.avoirPieces(), instance.largeur, moteur.avoirCodeErreur(), placement);
    if (!verdict.valide) {
        std::fprintf(stderr, "%s: check failed: %s\n", instance.nom.c_str(), verdict.probleme.c_str());
        return false;
    }
    const double utilisation
        = verdict.longueur > 0.0 ? verdict.aire / (verdict.longueur * instance.largeur) * 100.0 : 0.0;
    std::printf("%-12s %6zu %12.4f %12.4f %8.2f %10.2f %016llx\n", instance.nom.c_str(), entree.avoirPieces().size(),
                instance.largeur, verdict.longueur, utilisation, secondes,
                static_cast<unsigned long long>(n_Banc::EmpreintePlacement(entree.avoirPieces(), placement)));
    std::fflush(stdout);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    int type = -1;
    double tempsLimite = -1.0;
    long pas = 0;
    QStringList chemins;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            std::printf("%s", k_usage);
            return 0;
        }
        if (argument == "--type" || argument == "--time" || argument == "--clock-step") {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "%s needs a value\n%s", argument.c_str(), k_usage);
                return 2;
            }
            const QString valeur = QString::fromLocal8Bit(argv[++i]);
            bool ok = false;
            if (argument == "--type") {
                type = valeur.toInt(&ok);
                ok = ok && type >= 0 && type <= 3;
            } else if (argument == "--time") {
                tempsLimite = valeur.toDouble(&ok);
                ok = ok && std::isfinite(tempsLimite) && tempsLimite >= 0.0;
            } else {
                // A second of the engine's clock at least every million readings.
                pas = valeur.toLong(&ok);
                ok = ok && pas >= 1 && pas <= 1000000000L;
            }
            if (!ok) {
                std::fprintf(stderr, "%s: bad value \"%s\"\n%s", argument.c_str(), argv[i], k_usage);
                return 2;
            }
            continue;
        }
        if (argument.rfind("--", 0) == 0) {
            std::fprintf(stderr, "unknown option %s\n%s", argument.c_str(), k_usage);
            return 2;
        }
        chemins << QString::fromLocal8Bit(argv[i]);
    }
    if (type < 0 || tempsLimite < 0.0 || chemins.isEmpty()) {
        std::fprintf(stderr, "%s", k_usage);
        return 2;
    }

    std::vector<n_Banc::t_Instance> instances;
    try {
        for (QString const& chemin : chemins)
            for (QString const& fichier : fichiersDe(chemin))
                instances.push_back(n_Banc::LireInstance(fichier));
    } catch (n_Banc::t_ErreurLecture const& e) {
        std::fprintf(stderr, "%s\n", e.texte.c_str());
        return 2;
    }
    if (instances.empty()) {
        std::fprintf(stderr, "no instance found\n");
        return 2;
    }

    std::printf("%-12s %6s %12s %12s %8s %10s %16s\n", "instance", "pieces", "width", "length", "util%", "cpu_s",
                "digest");
    bool valide = true;
    for (n_Banc::t_Instance const& instance : instances)
        valide = executer(instance, static_cast<t_ConfigurationDePlacement::e_TypePlacement>(type), tempsLimite, pas)
            && valide;
    return valide ? 0 : 1;
}
