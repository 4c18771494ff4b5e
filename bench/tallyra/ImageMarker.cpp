#include "bench/tallyra/ImageMarker.h"

#include "KivCore/plugins/PlotManager.h"
#include "Laybook/jobs/PlotSvgGenerator.h"
#include "Laybook/jobs/SvgOptions.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "bench/nesting/Instance.h"

#include <QDomDocument>
#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextStream>
#include <QVector>

#include <algorithm>

namespace n_Banc {

namespace {

// The picture fits in this many pixels each way, whatever the marker's proportions:
// a long marker keeps the whole width, a short one on a wide fabric the whole height,
// and no picture takes more than some 23 MB.
constexpr int k_largeurImage = 2400;
constexpr int k_hauteurImage = 2400;
constexpr double k_marge = 2.0;

// The pen lines of a plot document: "path" elements hold "M x y L x y ..." as text,
// "polyline" elements "x,y x,y ..." in their "points".
QVector<QPolygonF> Traits(QDomDocument const& document)
{
    QVector<QPolygonF> traits;
    const QRegularExpression separateurs(QStringLiteral("[\\s,]+"));
    const QDomNodeList chemins = document.elementsByTagName(QStringLiteral("path"));
    for (int i = 0; i < chemins.count(); ++i) {
        const QStringList mots = chemins.item(i).toElement().text().split(separateurs, Qt::SkipEmptyParts);
        QPolygonF trait;
        for (int m = 0; m + 2 < mots.size(); m += 3) {
            if (mots.at(m) == QLatin1String("M") && !trait.isEmpty()) {
                traits << trait;
                trait.clear();
            }
            trait << QPointF(mots.at(m + 1).toDouble(), mots.at(m + 2).toDouble());
        }
        if (trait.size() > 1)
            traits << trait;
    }
    const QDomNodeList lignes = document.elementsByTagName(QStringLiteral("polyline"));
    for (int i = 0; i < lignes.count(); ++i) {
        const QStringList mots
            = lignes.item(i).toElement().attribute(QStringLiteral("points")).split(separateurs, Qt::SkipEmptyParts);
        QPolygonF trait;
        for (int m = 0; m + 1 < mots.size(); m += 2)
            trait << QPointF(mots.at(m).toDouble(), mots.at(m + 1).toDouble());
        if (trait.size() > 1)
            traits << trait;
    }
    return traits;
}

QRectF Cadre(QVector<QPolygonF> const& traits)
{
    QRectF cadre;
    for (QPolygonF const& trait : traits)
        cadre = cadre.isNull() ? trait.boundingRect() : cadre.united(trait.boundingRect());
    return cadre.adjusted(-k_marge, -k_marge, k_marge, k_marge);
}

void Ecrire(QString const& chemin, QByteArray const& octets)
{
    QSaveFile fichier(chemin);
    if (!fichier.open(QIODevice::WriteOnly) || fichier.write(octets) != octets.size() || !fichier.commit())
        throw t_ErreurLecture(chemin.toStdString() + ": cannot be written");
}

// The plot's y runs across the fabric upwards; pictures run downwards.
QByteArray Svg(QVector<QPolygonF> const& traits, QRectF const& cadre)
{
    QByteArray octets;
    QTextStream flux(&octets);
    flux << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         << "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"" << cadre.left() << ' ' << -cadre.bottom() << ' '
         << cadre.width() << ' ' << cadre.height() << "\" width=\"" << cadre.width() << "cm\" height=\""
         << cadre.height() << "cm\">\n"
         << "<g transform=\"scale(1,-1)\" fill=\"none\" stroke=\"black\" stroke-width=\"0.1\">\n";
    for (QPolygonF const& trait : traits) {
        flux << "<polyline points=\"";
        for (QPointF const& p : trait)
            flux << p.x() << ',' << p.y() << ' ';
        flux << "\"/>\n";
    }
    flux << "</g>\n</svg>\n";
    flux.flush();
    return octets;
}

QImage Png(QVector<QPolygonF> const& traits, QRectF const& cadre)
{
    const double echelle = std::min(k_largeurImage / cadre.width(), k_hauteurImage / cadre.height());
    QImage image(std::clamp(int(cadre.width() * echelle + 0.5), 1, k_largeurImage),
                 std::clamp(int(cadre.height() * echelle + 0.5), 1, k_hauteurImage), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter peintre(&image);
    peintre.setRenderHint(QPainter::Antialiasing);
    peintre.translate(-cadre.left() * echelle, cadre.bottom() * echelle);
    peintre.scale(echelle, -echelle);
    QPen plume(Qt::black);
    plume.setCosmetic(true);
    peintre.setPen(plume);
    for (QPolygonF const& trait : traits)
        peintre.drawPolyline(trait);
    return image;
}

} // namespace

t_ImageMarker DessinerMarker(KivSystem::CDbMarkerDrawing* dessin, QString const& base)
{
    // A marker that was never sent to the plotter asks for no copy: the picture wants one.
    for (short f = 0; f < dessin->Get_Nb_Tissus(); ++f) {
        KivSystem::CDbTissusObject* tissu = dessin->Avoir_Tissu(f);
        if (tissu != nullptr && tissu->Copies_Trace == 0)
            tissu->setPlotCopies(1);
    }
    // The plot walks the layers in their working order, which a plot starts from the stored one.
    dessin->getLayerObjectTable().Initialiser_Rang_Traitement_Layers();
    const KivSystem::PlotterInfo traceur;
    KivSystem::CDbPlotSvgGenerator generateur(KivSystem::SvgOptions(), traceur);
    if (!generateur.drawingToSvg(dessin, traceur, nullptr) || generateur.domDocs().isEmpty())
        throw t_ErreurLecture(base.toStdString() + ": the plot job of the marker is empty");
    const QVector<QPolygonF> traits = Traits(generateur.domDocs().front());
    if (traits.isEmpty())
        throw t_ErreurLecture(base.toStdString() + ": the plot job of the marker draws nothing");
    const QRectF cadre = Cadre(traits);

    t_ImageMarker image{base + QStringLiteral(".svg"), base + QStringLiteral(".png")};
    Ecrire(image.svg, Svg(traits, cadre));
    QSaveFile png(image.png);
    if (!png.open(QIODevice::WriteOnly) || !Png(traits, cadre).save(&png, "PNG") || !png.commit())
        throw t_ErreurLecture(image.png.toStdString() + ": cannot be written");
    return image;
}

} // namespace n_Banc
