// tallyrabench: the estimating program run as users run it, on strip-packing
// instances turned into markers (see bench/README.md). One CSV row per instance.
//
//     tallyrabench --type N --time S [--clock-step T] FILE|FOLDER...
//     tallyrabench --convert FILE --out FOLDER
#include "bench/tallyra/ConversionInstance.h"
#include "bench/tallyra/VerificationMarker.h"

#include "KivCore/app/KivApplication.h"
#include "Laybook/marker/document/Document.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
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

// The best known utilisation of the garment instances (bench/tallyra/README.md).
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
    std::cerr << "usage: tallyrabench --type N --time SECONDS FILE|FOLDER...\n"
                 "       tallyrabench --convert FILE --out FOLDER\n";
    return 2;
}

// The engine's type for a job's PlacementType.
int TypeMoteur(int type) { return type == 0 ? 3 : type == 1 ? 2 : 1; }

// One instance: convert, run, check; its row. False when the result fails a check.
bool Mesurer(QString const& fichier, t_OptionsTache const& options, std::string const& programme)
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
    const double garde = options.type == 2 ? 600.0 : 3.0 * options.temps + 60.0;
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
            longueur = verdict.longueur / conversion.echelle;
            if (!verdict.valide)
                verdictTexte = verdict.probleme;
            else if (verdict.nouveauxGroupes != conversion.pieces)
                verdictTexte = "placement: " + std::to_string(verdict.nouveauxGroupes) + " of "
                               + std::to_string(conversion.pieces) + " placed";
        }
    }
    const bool faisable = verdictTexte == "feasible";
    const double utilisation = longueur > 0.0 ? 100.0 * conversion.airePieces / (instance.largeur * longueur) : 0.0;
    const auto connu = k_meilleursConnus.find(instance.nom);
    const double limite = options.type == 2 ? 0.0 : options.temps;
    for (char& c : verdictTexte) {
        if (c == ',')
            c = ';';
    }
    std::printf("%s,%ld,%.6g,%.6g,%d,%d,%.6g,%.6f,%.4f,%s,%s,%s,%s,%.3f,%.3f,%.3f,%.1f,,\n", instance.nom.c_str(),
                conversion.pieces, conversion.largeur, conversion.echelle, options.type, TypeMoteur(options.type),
                options.temps, longueur, utilisation,
                connu != k_meilleursConnus.end() ? std::to_string(connu->second).c_str() : "",
                connu != k_meilleursConnus.end() ? std::to_string(utilisation / connu->second).c_str() : "",
                verdictTexte.c_str(), conversion.restreint ? "restricted" : "", execution.processeur,
                execution.murale, execution.processeur - limite, execution.memoireMo);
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
    QString convertir;
    QString sortie;
    std::vector<QString> chemins;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString a = arguments.at(i);
        const bool suivant = i + 1 < arguments.size();
        bool ok = true;
        if (a == QLatin1String("--type") && suivant)
            options.type = arguments.at(++i).toInt(&ok);
        else if (a == QLatin1String("--time") && suivant)
            options.temps = arguments.at(++i).toDouble(&ok);
        else if (a == QLatin1String("--convert") && suivant)
            convertir = arguments.at(++i);
        else if (a == QLatin1String("--out") && suivant)
            sortie = arguments.at(++i);
        else if (a.startsWith(QLatin1String("--")))
            return Usage();
        else
            chemins.push_back(a);
        if (!ok)
            return Usage();
    }

    try {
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
            tout = Mesurer(f, options, tallyra) && tout;
        return tout ? 0 : 1;
    } catch (t_ErreurLecture const& e) {
        std::cerr << e.texte << '\n';
        return 1;
    } catch (std::exception const& e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
}
