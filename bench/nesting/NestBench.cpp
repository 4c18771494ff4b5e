// Efficiency and processor time of the nesting engine on strip-packing instances.
//
// Usage: nestbench --type 0|1|2|3 --time SECONDS FILE|FOLDER...
//
// Each instance becomes one group of pieces on a strip as wide as the instance's
// strip height; the result is checked independently (VerificationPlacement) before
// its figures are printed. Exit status: 0 when every instance was placed and
// passed the checks, 1 when a check failed, 2 for a usage or input error.

#include "bench/nesting/VerificationPlacement.h"

#include "estimator/engine/ConfigurationDePlacement.h"
#include "estimator/engine/ContraintesDeMotif.h"
#include "estimator/engine/EtatDePlacement.h"
#include "estimator/engine/ParvexEngine.h"
#include "estimator/engine/PolygonePlacement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace n_Placeur;

namespace {

// Bounds on what an instance file may ask for.
constexpr long k_piecesMax = 100000;
constexpr qsizetype k_sommetsMax = 100000;

const char* const k_usage = "usage: nestbench --type 0|1|2|3 --time SECONDS FILE|FOLDER...\n"
                            "  --type     placement type: 0 best single pass, 1 worst single pass,\n"
                            "             2 timed search, 3 pass then search on its own estimates\n"
                            "  --time     processor-time limit of the job in seconds (type 2)\n"
                            "  FILE       a strip-packing instance in JSON (name, strip_height, items)\n"
                            "  FOLDER     every *.json file in it, by name\n";

struct Article
{
    std::vector<t_Point> contour;
    long demande;
    float pasRotation;
};

struct Instance
{
    std::string fichier;
    std::string nom;
    double largeur;
    std::vector<Article> articles;
};

// Reading stops at the first fault with a message naming the file and the key.
class ErreurLecture
{
public:
    explicit ErreurLecture(std::string texte_) : texte(std::move(texte_)) {}
    std::string texte;
};

[[noreturn]] void refuser(const Instance& instance, const std::string& cle, const std::string& raison)
{
    throw ErreurLecture(instance.fichier + ": key \"" + cle + "\" " + raison);
}

QJsonValue cle(const Instance& instance, const QJsonObject& objet, const char* nom, const std::string& chemin)
{
    const QJsonValue v = objet.value(QLatin1String(nom));
    if (v.isUndefined())
        refuser(instance, chemin, "is missing");
    return v;
}

double nombre(const Instance& instance, const QJsonValue& v, const std::string& chemin)
{
    if (!v.isDouble() || !std::isfinite(v.toDouble()))
        refuser(instance, chemin, "is not a finite number");
    return v.toDouble();
}

// The rotation step for a set of orientations in degrees.
float pasPourOrientations(const Instance& instance, const QJsonArray& orientations, const std::string& chemin)
{
    std::set<double> ensemble;
    for (qsizetype k = 0; k < orientations.size(); ++k)
        ensemble.insert(nombre(instance, orientations[k], chemin + "[" + std::to_string(k) + "]"));
    if (ensemble == std::set<double>{0.0})
        return 0.0f;
    if (ensemble == std::set<double>{0.0, 180.0})
        return 180.0f;
    if (ensemble == std::set<double>{0.0, 90.0, 180.0, 270.0})
        return 90.0f;
    refuser(instance, chemin, "holds an orientation set other than [0], [0, 180] or [0, 90, 180, 270]");
}

std::vector<t_Point> lireContour(const Instance& instance, const QJsonValue& v, const std::string& chemin)
{
    if (!v.isArray())
        refuser(instance, chemin, "is not an array of [x, y] points");
    const QJsonArray points = v.toArray();
    if (points.size() > k_sommetsMax)
        refuser(instance, chemin, "has more than " + std::to_string(k_sommetsMax) + " points");
    std::vector<t_Point> contour;
    for (qsizetype k = 0; k < points.size(); ++k) {
        const std::string ici = chemin + "[" + std::to_string(k) + "]";
        if (!points[k].isArray() || points[k].toArray().size() != 2)
            refuser(instance, ici, "is not an [x, y] point");
        const QJsonArray xy = points[k].toArray();
        contour.emplace_back(nombre(instance, xy[0], ici + "[0]"), nombre(instance, xy[1], ici + "[1]"), 0.0);
    }
    // The engine's outlines are open: a closing point repeating the first would
    // add an edge of no length, which the overlap test takes as crossing.
    if (contour.size() >= 2 && contour.back().x == contour.front().x && contour.back().y == contour.front().y)
        contour.pop_back();
    if (contour.size() < 3)
        refuser(instance, chemin, "has fewer than three distinct points");
    if (!(std::fabs(t_PolygonePlacement::CalculerAire(contour)) > 0.0))
        refuser(instance, chemin, "encloses no area");
    return contour;
}

Instance lireInstance(const QString& chemin)
{
    Instance instance;
    instance.fichier = chemin.toStdString();
    QFile fichier(chemin);
    if (!fichier.open(QIODevice::ReadOnly))
        throw ErreurLecture(instance.fichier + ": cannot be read (" + fichier.errorString().toStdString() + ")");
    QJsonParseError erreur;
    const QJsonDocument document = QJsonDocument::fromJson(fichier.readAll(), &erreur);
    if (erreur.error != QJsonParseError::NoError)
        throw ErreurLecture(instance.fichier + ": not valid JSON at offset " + std::to_string(erreur.offset) + " ("
            + erreur.errorString().toStdString() + ")");
    if (!document.isObject())
        throw ErreurLecture(instance.fichier + ": the top level is not an object");
    const QJsonObject racine = document.object();

    const QJsonValue nom = cle(instance, racine, "name", "name");
    if (!nom.isString())
        refuser(instance, "name", "is not a string");
    instance.nom = nom.toString().simplified().replace(QLatin1Char(' '), QLatin1Char('_')).toStdString();
    instance.largeur = nombre(instance, cle(instance, racine, "strip_height", "strip_height"), "strip_height");
    if (!(instance.largeur > 0.0))
        refuser(instance, "strip_height", "is not positive");

    const QJsonValue articles = cle(instance, racine, "items", "items");
    if (!articles.isArray())
        refuser(instance, "items", "is not an array");
    long total = 0;
    const QJsonArray liste = articles.toArray();
    for (qsizetype i = 0; i < liste.size(); ++i) {
        const std::string ici = "items[" + std::to_string(i) + "]";
        if (!liste[i].isObject())
            refuser(instance, ici, "is not an object");
        const QJsonObject article = liste[i].toObject();

        const double demande = nombre(instance, cle(instance, article, "demand", ici + ".demand"), ici + ".demand");
        if (demande < 0.0 || demande != std::floor(demande) || total + demande > k_piecesMax)
            refuser(instance, ici + ".demand",
                "is not a whole number of copies within the limit of " + std::to_string(k_piecesMax) + " pieces");
        total += static_cast<long>(demande);

        const QJsonValue orientations
            = cle(instance, article, "allowed_orientations", ici + ".allowed_orientations");
        if (!orientations.isArray())
            refuser(instance, ici + ".allowed_orientations", "is not an array");
        const float pas = pasPourOrientations(instance, orientations.toArray(), ici + ".allowed_orientations");

        const QJsonValue forme = cle(instance, article, "shape", ici + ".shape");
        if (!forme.isObject())
            refuser(instance, ici + ".shape", "is not an object");
        const QJsonValue donnees = cle(instance, forme.toObject(), "data", ici + ".shape.data");
        instance.articles.push_back({lireContour(instance, donnees, ici + ".shape.data"),
            static_cast<long>(demande), pas});
    }
    return instance;
}

QStringList fichiersDe(const QString& chemin)
{
    const QFileInfo info(chemin);
    if (!info.isDir())
        return {chemin};
    QStringList fichiers;
    const QDir dossier(chemin);
    for (const QString& nom : dossier.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name))
        fichiers << dossier.filePath(nom);
    return fichiers;
}

// Runs one instance; false when the engine's result fails a check.
bool executer(const Instance& instance, t_ConfigurationDePlacement::e_TypePlacement type, double tempsLimite)
{
    // One form per copy: a composite holding the outline, which carries the
    // article's index as its piece number so that copies share one identity.
    std::vector<std::unique_ptr<t_PolygoneCompositePlacement>> composites;
    std::vector<n_Banc::t_PieceAVerifier> pieces;
    ParvexEngine::t_Groupe groupe;
    for (std::size_t a = 0; a < instance.articles.size(); ++a) {
        const Article& article = instance.articles[a];
        t_ContraintesDePlacement contraintes;
        contraintes.pasRotation = article.pasRotation;
        for (long copie = 0; copie < article.demande; ++copie) {
            auto simple = std::make_unique<t_PolygonePlacement>(article.contour);
            t_PieceInfo info;
            info.numeroPiece = static_cast<std::int32_t>(a);
            simple->fixerPieceInfo(info);
            auto composite = std::make_unique<t_PolygoneCompositePlacement>();
            composite->ajouterPolygone(simple.release());
            groupe.push_back({{composite.get(), {t_EtatDePlacement(), contraintes}}});
            pieces.push_back({composite.get(), article.contour,
                "item " + std::to_string(a) + " copy " + std::to_string(copie + 1)});
            composites.push_back(std::move(composite));
        }
    }

    ParvexEngine moteur(QString::fromStdString(instance.fichier));
    moteur.initialize(t_ConfigurationDePlacement(type, instance.largeur, tempsLimite, false, 0.0,
                          t_ContraintesDeMotif<t_PolygonePlacement>(), t_Point(0.0, 0.0, 0.0)),
        {groupe}, {});
    const std::clock_t debut = std::clock();
    moteur.start();
    const double secondes = static_cast<double>(std::clock() - debut) / CLOCKS_PER_SEC;

    const n_Banc::t_Verdict verdict
        = n_Banc::VerifierPlacement(pieces, instance.largeur, moteur.avoirCodeErreur(), moteur.avoirPlacement());
    if (!verdict.valide) {
        std::fprintf(stderr, "%s: check failed: %s\n", instance.nom.c_str(), verdict.probleme.c_str());
        return false;
    }
    const double utilisation
        = verdict.longueur > 0.0 ? verdict.aire / (verdict.longueur * instance.largeur) * 100.0 : 0.0;
    std::printf("%-12s %6zu %12.4f %12.4f %8.2f %10.2f\n", instance.nom.c_str(), pieces.size(), instance.largeur,
        verdict.longueur, utilisation, secondes);
    std::fflush(stdout);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    int type = -1;
    double tempsLimite = -1.0;
    QStringList chemins;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            std::printf("%s", k_usage);
            return 0;
        }
        if (argument == "--type" || argument == "--time") {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "%s needs a value\n%s", argument.c_str(), k_usage);
                return 2;
            }
            const QString valeur = QString::fromLocal8Bit(argv[++i]);
            bool ok = false;
            if (argument == "--type") {
                type = valeur.toInt(&ok);
                ok = ok && type >= 0 && type <= 3;
            } else {
                tempsLimite = valeur.toDouble(&ok);
                ok = ok && std::isfinite(tempsLimite) && tempsLimite >= 0.0;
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

    std::vector<Instance> instances;
    try {
        for (const QString& chemin : chemins)
            for (const QString& fichier : fichiersDe(chemin))
                instances.push_back(lireInstance(fichier));
    } catch (const ErreurLecture& e) {
        std::fprintf(stderr, "%s\n", e.texte.c_str());
        return 2;
    }
    if (instances.empty()) {
        std::fprintf(stderr, "no instance found\n");
        return 2;
    }

    std::printf("%-12s %6s %12s %12s %8s %10s\n", "instance", "pieces", "width", "length", "util%", "cpu_s");
    bool valide = true;
    for (const Instance& instance : instances)
        valide = executer(instance, static_cast<t_ConfigurationDePlacement::e_TypePlacement>(type), tempsLimite)
            && valide;
    return valide ? 0 : 1;
}
