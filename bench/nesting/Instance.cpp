/*
 * Turns a strip-packing instance in JSON into checked values, and those into the engine's pieces.
 * Reading works down the document from the top level; each key is fetched and tested on the way,
 * with its path carried along as text so that a refusal can name it, and an instance is returned
 * only once the whole file has passed. Building the input then expands each article into one
 * composite per copy. The entry object owns these composites while its group and its piece list
 * hold plain pointers to them, so it must outlive whatever uses either.
 */
#include "bench/nesting/Instance.h"

#include "estimator/engine/ContraintesDeMotif.h"
#include "estimator/engine/EtatDePlacement.h"
#include "estimator/engine/PolygonePlacement.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>

#include <algorithm>
#include <cmath>
#include <set>

namespace n_Banc {

namespace {

using n_Placeur::t_Point;

// Bounds on what an instance file may ask for.
constexpr long k_piecesMax = 100000;
constexpr qsizetype k_sommetsMax = 100000;

// Callers count on this not returning: the statements after a refusal use the very value that was
// refused. The message starts with instance.fichier, which must therefore be set before any check
// runs.
[[noreturn]] void refuser(t_Instance const& instance, std::string const& cle, std::string const& raison)
{
    throw t_ErreurLecture(instance.fichier + ": key \"" + cle + "\" " + raison);
}

// Only nom is looked up; chemin serves the message, as in "items[2].demand". A JSON null is
// present, so it passes here and is left to the caller's type test.
QJsonValue cle(t_Instance const& instance, QJsonObject const& objet, char const* nom, std::string const& chemin)
{
    const QJsonValue v = objet.value(QLatin1String(nom));
    if (v.isUndefined())
        refuser(instance, chemin, "is missing");
    return v;
}

double nombre(t_Instance const& instance, QJsonValue const& v, std::string const& chemin)
{
    if (!v.isDouble() || !std::isfinite(v.toDouble()))
        refuser(instance, chemin, "is not a finite number");
    return v.toDouble();
}

// The rotation step for a set of orientations in degrees; with restreindre, the
// step of the largest representable set it holds, *restreint telling whether
// anything was left out.
float pasPourOrientations(t_Instance const& instance, QJsonArray const& orientations, std::string const& chemin,
                          bool restreindre, bool* restreint)
{
    // A set makes order and repeats irrelevant: [180, 0, 0] compares equal to {0, 180}. The angles
    // are compared exactly and not reduced, so 360 does not count as 0.
    std::set<double> ensemble;
    for (qsizetype k = 0; k < orientations.size(); ++k)
        ensemble.insert(nombre(instance, orientations[k], chemin + "[" + std::to_string(k) + "]"));
    *restreint = false;
    if (ensemble == std::set<double>{0.0})
        return 0.0f;
    if (ensemble == std::set<double>{0.0, 180.0})
        return 180.0f;
    if (ensemble == std::set<double>{0.0, 90.0, 180.0, 270.0})
        return 90.0f;
    // An empty array ends here too. Zero is required even when restricting, since each of the
    // three representable sets contains it.
    if (!restreindre || ensemble.count(0.0) == 0)
        refuser(instance, chemin, "holds an orientation set other than [0], [0, 180] or [0, 90, 180, 270]");
    *restreint = true;
    auto tient = [&ensemble](std::initializer_list<double> angles) {
        return std::all_of(angles.begin(), angles.end(), [&ensemble](double a) { return ensemble.count(a) != 0; });
    };
    // Tried from the largest set down, 0 being known to be present: {0, 45, 90, 180, 270} gives
    // 90, {0, 90, 180} lacks 270 and gives 180, {0, 90} gives 0.
    if (tient({90.0, 180.0, 270.0}))
        return 90.0f;
    return tient({180.0}) ? 180.0f : 0.0f;
}

// Returns an open ring of at least three points with a nonzero area, or throws. The later stages
// index and measure the outline without testing it again.
std::vector<t_Point> lireContour(t_Instance const& instance, QJsonValue const& v, std::string const& chemin)
{
    if (!v.isArray())
        refuser(instance, chemin, "is not an array of [x, y] points");
    const QJsonArray points = v.toArray();
    // Tested before the loop, so an oversized array is refused without converting its points.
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
    // Counted after the closing point is gone: A, B, C, A leaves three points and passes, A, B, A
    // leaves two and is refused.
    if (contour.size() < 3)
        refuser(instance, chemin, "has fewer than three distinct points");
    // The absolute value accepts outlines drawn either way round. The comparison is negated so
    // that a NaN area, which huge coordinates could produce, is refused as well.
    if (!(std::fabs(n_Placeur::t_PolygonePlacement::CalculerAire(contour)) > 0.0))
        refuser(instance, chemin, "encloses no area");
    return contour;
}

} // namespace

t_Instance LireInstance(QString const& chemin, bool restreindre)
{
    t_Instance instance;
    // Set before anything can fail, since each message begins with it.
    instance.fichier = chemin.toStdString();
    QFile fichier(chemin);
    if (!fichier.open(QIODevice::ReadOnly))
        throw t_ErreurLecture(instance.fichier + ": cannot be read (" + fichier.errorString().toStdString() + ")");
    QJsonParseError erreur;
    const QJsonDocument document = QJsonDocument::fromJson(fichier.readAll(), &erreur);
    if (erreur.error != QJsonParseError::NoError)
        throw t_ErreurLecture(instance.fichier + ": not valid JSON at offset " + std::to_string(erreur.offset) + " ("
                              + erreur.errorString().toStdString() + ")");
    if (!document.isObject())
        throw t_ErreurLecture(instance.fichier + ": the top level is not an object");
    const QJsonObject racine = document.object();

    const QJsonValue nom = cle(instance, racine, "name", "name");
    if (!nom.isString())
        refuser(instance, "name", "is not a string");
    // simplified trims the ends and reduces each run of white space to one blank, so "  two  words
    // " becomes "two_words".
    instance.nom = nom.toString().simplified().replace(QLatin1Char(' '), QLatin1Char('_')).toStdString();
    // The file's strip height is the strip's width here: the extent across it, which bounds y in
    // the checks.
    instance.largeur = nombre(instance, cle(instance, racine, "strip_height", "strip_height"), "strip_height");
    if (!(instance.largeur > 0.0))
        refuser(instance, "strip_height", "is not positive");

    const QJsonValue articles = cle(instance, racine, "items", "items");
    if (!articles.isArray())
        refuser(instance, "items", "is not an array");
    // Runs over all the articles, so the limit holds for the instance as a whole and not for each
    // article.
    long total = 0;
    const QJsonArray liste = articles.toArray();
    for (qsizetype i = 0; i < liste.size(); ++i) {
        const std::string ici = "items[" + std::to_string(i) + "]";
        if (!liste[i].isObject())
            refuser(instance, ici, "is not an object");
        const QJsonObject article = liste[i].toObject();

        const double demande = nombre(instance, cle(instance, article, "demand", ici + ".demand"), ici + ".demand");
        // The demand is still a double here, so the limit is applied before the cast to long. With
        // 60000 copies already counted, a demand of 50000 is refused. A demand of 0 passes: the
        // article stays in the list without pieces, and the indices keep matching the file.
        if (demande < 0.0 || demande != std::floor(demande) || total + demande > k_piecesMax)
            refuser(instance, ici + ".demand",
                    "is not a whole number of copies within the limit of " + std::to_string(k_piecesMax) + " pieces");
        total += static_cast<long>(demande);

        const QJsonValue orientations = cle(instance, article, "allowed_orientations", ici + ".allowed_orientations");
        if (!orientations.isArray())
            refuser(instance, ici + ".allowed_orientations", "is not an array");
        bool restreint = false;
        const float pas = pasPourOrientations(instance, orientations.toArray(), ici + ".allowed_orientations",
                                              restreindre, &restreint);

        const QJsonValue forme = cle(instance, article, "shape", ici + ".shape");
        if (!forme.isObject())
            refuser(instance, ici + ".shape", "is not an object");
        const QJsonValue donnees = cle(instance, forme.toObject(), "data", ici + ".shape.data");
        // The values follow the order of t_Article's fields: contour, demande, pasRotation,
        // restreint.
        instance.articles.push_back(
            {lireContour(instance, donnees, ici + ".shape.data"), static_cast<long>(demande), pas, restreint});
    }
    return instance;
}

t_EntreeInstance::t_EntreeInstance(t_Instance const& instance)
{
    using namespace n_Placeur;
    for (std::size_t a = 0; a < instance.articles.size(); ++a) {
        t_Article const& article = instance.articles[a];
        t_ContraintesDePlacement contraintes;
        contraintes.pasRotation = article.pasRotation;
        for (long copie = 0; copie < article.demande; ++copie) {
            auto simple = std::make_unique<t_PolygonePlacement>(article.contour);
            t_PieceInfo info;
            info.numeroPiece = static_cast<std::int32_t>(a);
            simple->fixerPieceInfo(info);
            auto composite = std::make_unique<t_PolygoneCompositePlacement>();
            // release gives up ownership here; from this call on the outline is the composite's
            // concern.
            composite->ajouterPolygone(simple.release());
            groupe.push_back({{composite.get(), {t_EtatDePlacement(), contraintes}}});
            // Pushed in step with groupe, which keeps both lists in the same order. Articles are
            // numbered from 0 and copies from 1, so the first label is "item 0 copy 1".
            pieces.push_back(
                {composite.get(), article.contour, "item " + std::to_string(a) + " copy " + std::to_string(copie + 1)});
            // Comes last because the two lines above still read the pointer. Moving the unique_ptr
            // leaves the composite at its address, so the stored pointers stay valid.
            composites.push_back(std::move(composite));
        }
    }
}

// Defined here because the header only declares the composite's type, and unique_ptr needs the
// complete type to delete it.
t_EntreeInstance::~t_EntreeInstance() = default;

} // namespace n_Banc
