/*
 * Turns a strip-packing instance into a saved marker and a job file that points to it. The strip
 * width fixes one scale factor, and that factor is applied to each contour before it becomes an
 * outline in the marker. Checks on size and demand run item by item in instance units, and throw
 * before anything is saved. The marker is saved first because the job needs its final path, and
 * the totals gathered on the way are returned with both paths.
 */
#include "bench/tallyra/ConversionInstance.h"

#include "estimator/engine/PolygonePlacement.h"
#include "tests/estimator/JobFile.h"
#include "tests/estimator/tallyra/TallyraMarker.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace n_Banc {

namespace {

constexpr double k_largeurMin = 100.0;
constexpr double k_largeurMax = 200.0;

struct t_Etendue
{
    double x = 0.0;
    double y = 0.0;
};

// Width and height of the bounding box, in the contour's own units. The contour must hold at least
// one point, because the extreme iterators are dereferenced.
t_Etendue Etendue(std::vector<n_Placeur::t_Point> const& contour)
{
    auto [xMin, xMax] = std::minmax_element(contour.begin(), contour.end(),
                                            [](auto const& a, auto const& b) { return a.x < b.x; });
    auto [yMin, yMax] = std::minmax_element(contour.begin(), contour.end(),
                                            [](auto const& a, auto const& b) { return a.y < b.y; });
    return {xMax->x - xMin->x, yMax->y - yMin->y};
}

// Counter-clockwise, scaled, from the origin of its bounding box.
std::vector<t_Point2D> Coins(std::vector<n_Placeur::t_Point> const& contour, double echelle)
{
    double xMin = contour.front().x;
    double yMin = contour.front().y;
    for (auto const& p : contour) {
        xMin = std::min(xMin, p.x);
        yMin = std::min(yMin, p.y);
    }
    std::vector<t_Point2D> coins;
    for (auto const& p : contour)
        coins.emplace_back((p.x - xMin) * echelle, (p.y - yMin) * echelle);
    // Shifting and scaling by a positive factor keep the direction of travel, so the sign of the
    // unscaled area tells whether the corners must be reversed.
    if (n_Placeur::t_PolygonePlacement::CalculerAire(contour) < 0.0)
        std::reverse(coins.begin(), coins.end());
    return coins;
}

} // namespace

double EchelleInstance(double largeur)
{
    if (largeur >= k_largeurMin && largeur <= k_largeurMax)
        return 1.0;
    // Aims at the middle of the range: a width of 15 gives 150 / 15 = 10, hence a 150 cm fabric,
    // while a width of 120 is kept with factor 1.
    return (k_largeurMin + k_largeurMax) / 2.0 / largeur;
}

t_Conversion ConvertirInstance(t_Instance const& instance, QString const& dossier, t_OptionsTache const& options)
{
    t_Conversion conversion;
    conversion.echelle = EchelleInstance(instance.largeur);
    conversion.largeur = instance.largeur * conversion.echelle;

    TallyraTest::SavedMarker marker(dossier, conversion.largeur);
    bool tourne = false;
    for (std::size_t a = 0; a < instance.articles.size(); ++a) {
        t_Article const& article = instance.articles[a];
        const t_Etendue e = Etendue(article.contour);
        const bool quart = article.pasRotation == 90.0f;
        // Both sides are in instance units. On a strip of 100, an item 30 long and 120 high passes
        // only with a rotation step of 90, which lays its 30 across the strip.
        if (e.y > instance.largeur && !(quart && e.x <= instance.largeur))
            throw t_ErreurLecture(instance.fichier + ": item " + std::to_string(a)
                                  + " is wider than the strip in every orientation it allows");
        // The demand is narrowed to a short below, whose largest value is 32767.
        if (article.demande > 32767)
            throw t_ErreurLecture(instance.fichier + ": item " + std::to_string(a) + " is demanded too many times");
        KivSystem::CDbPieceObject* piece
            = marker.addOutline(Coins(article.contour, conversion.echelle), static_cast<short>(article.demande));
        if (article.pasRotation != 0.0f) {
            piece->Set_KIV_Piece_Rotation_On(true);
            piece->Set_KIV_Rotation_Degre(static_cast<short>(article.pasRotation));
            tourne = true;
        }
        conversion.pieces += article.demande;
        // The absolute value makes clockwise contours count positively; multiply the total by the
        // square of the scale to get square centimetres.
        conversion.airePieces
            += std::fabs(n_Placeur::t_PolygonePlacement::CalculerAire(article.contour)) * double(article.demande);
        conversion.restreint = conversion.restreint || article.restreint;
    }
    const QString nom = QString::fromStdString(instance.nom);
    conversion.marker = marker.save(nom + QStringLiteral(".kmk"));
    if (conversion.marker.isEmpty())
        throw t_ErreurLecture(instance.fichier + ": the marker could not be saved in " + dossier.toStdString());
    conversion.marker = QFileInfo(conversion.marker).absoluteFilePath();

    TallyraTest::JobFile job;
    // Seventeen significant digits let a double survive the trip through text unchanged.
    job.preference(QStringLiteral("TimeLimit"), QString::number(options.temps, 'g', 17));
    job.preference(QStringLiteral("PlacementType"), QString::number(options.type));
    job.preference(QStringLiteral("MarkerPiecesInCharte"), QStringLiteral("1"));
    job.preference(QStringLiteral("MarkerPiecesInStandby"), QStringLiteral("0"));
    // One rotating item is enough to switch rotation on for the whole job.
    job.preference(QStringLiteral("GLMKRotationOn"), tourne ? QStringLiteral("1") : QStringLiteral("0"));
    job.preference(QStringLiteral("GLMKRotationDegree"), QStringLiteral("90"));
    job.preference(QStringLiteral("StepDigitalCourbe"), QStringLiteral("0"));
    job.preference(QStringLiteral("EspaceNoOverlap"), QStringLiteral("0"));
    job.markerPath(conversion.marker);
    conversion.tache = QFileInfo(job.write(dossier, nom + QStringLiteral(".xml"))).absoluteFilePath();
    return conversion;
}

} // namespace n_Banc
