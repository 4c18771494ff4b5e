#pragma once

// Saved markers and an engine that records its input, for the bridge's tests:
//
//     TallyraTest::SavedMarker marker(folder.path());   // one style, one 10 x 5 piece
//     marker.waiting(3);                                // three copies wait
//     QString path = marker.save();
//     TallyraTest::RecordingEngine engine(job.write(folder.path()));

#include "Laybook/marker/document/Document.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "estimator/engine/Matrice4x4.h"
#include "estimator/engine/ParvexEngine.h"
#include "estimator/engine/PolygonePlacement.h"

#include "tests/Laybook/MarkerFixture.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <sys/stat.h>

#include <functional>
#include <optional>
#include <vector>

namespace TallyraTest {

// Records initialize, never searches, and answers the placement it is given.
class RecordingEngine : public n_Placeur::ParvexEngine
{
public:
    explicit RecordingEngine(QString const& job) : ParvexEngine(job) {}

    bool initialize(n_Placeur::t_ConfigurationDePlacement const& configuration,
                    std::vector<t_Groupe> const& groupes,
                    std::vector<n_Placeur::t_PolygonePlacement*> const& fixes) override
    {
        ++initialisations;
        recue.emplace(configuration);
        groupesRecus = groupes;
        fixesRecus = fixes;
        return true;
    }
    bool start() override { return true; }
    std::vector<t_PolygonePlace> avoirPlacement() const override
    {
        ++lectures;
        return placement;
    }

    // Answers every group of the first section as it came, its first candidate
    // laid in a row along x from x0, 10 apart, at y = 2.5; but those skipped.
    void placeInARow(double x0, std::function<bool(n_Placeur::t_PolygonePlacement const*)> const& skip = {})
    {
        double x = x0;
        for (auto const& group : groupesRecus.at(0)) {
            if (skip && skip(group[0].first))
                continue;
            n_Placeur::t_Matrice4x4 m;
            m.fixerTranslation(n_Placeur::t_Point(x, 2.5, 0.0));
            placement.emplace_back(group[0].first, std::make_pair(group[0].second.first, m));
            x += 10.0;
        }
    }

    int initialisations = 0;
    mutable int lectures = 0;
    std::optional<n_Placeur::t_ConfigurationDePlacement> recue;
    std::vector<t_Groupe> groupesRecus;
    std::vector<n_Placeur::t_PolygonePlacement*> fixesRecus;
    std::vector<t_PolygonePlace> placement;
};

// One style "Shirt" with size 36, one 10 x 5 piece, on a fabric whose layers are
// 100 wide; copies wait to be placed or lie on the marker.
class SavedMarker
{
public:
    explicit SavedMarker(QString const& folder, std::initializer_list<bool> layers = {true})
        : SavedMarker(folder, 100.0, layers)
    {
        piece = m.addPiece(1, style, 10.0, 5.0);
        piece->Set_KIV_Piece_Rotation_On(true);
        piece->Set_KIV_Rotation_Degre(90);
    }

    // The style alone, on layers of the width given; pieces come from addOutline.
    SavedMarker(QString const& folder, double width, std::initializer_list<bool> layers = {true})
        : mFolder(folder), m(layers)
    {
        style = m.addStyle(QStringLiteral("Shirt"), {{36, QStringLiteral("36"), {3}}});
        for (short n = 1; n <= m.layerCount(); ++n) {
            m.layer(1, n)->Longueur_Occupee = 0.0;
            m.layer(1, n)->Largeur = width;
        }
    }

    // Another style like the first, under its own name; its number.
    short addStyle(QString const& name) { return m.addStyle(name, {{36, QStringLiteral("36"), {3}}}); }

    // A single piece of the outline given (counter-clockwise, not closed, grain along
    // x) of the style (the first by default), with that many left-hand copies waiting
    // on layer 1.
    KivSystem::CDbPieceObject* addOutline(std::vector<t_Point2D> const& corners, short waiting, short ofStyle = 0)
    {
        KivSystem::CDbPieceObject* made = m.addOutlinePiece(1, ofStyle != 0 ? ofStyle : style, corners);
        made->Set_Qte_Piece_Grandeur_Layer(1, false, 1, waiting);
        return made;
    }

    LaybookTest::MarkerFixture& fixture() { return m; }

    // Left-hand copies waiting on layer 1.
    void waiting(short count) { piece->Set_Qte_Piece_Grandeur_Layer(1, false, 1, count); }

    // Four copies each of a rectangle, an L-shape and a triangle: on a narrow strip
    // no layout reaches the bound that ends a timed search early, so a long limit
    // keeps it busy until it is stopped.
    void waitingShapesForALongSearch()
    {
        addOutline({{0, 0}, {17, 0}, {17, 9}, {0, 9}}, 4);
        addOutline({{0, 0}, {12, 0}, {12, 5}, {5, 5}, {5, 14}, {0, 14}}, 4);
        addOutline({{0, 0}, {15, 0}, {0, 11}}, 4);
    }

    // Settles and saves the marker at the file version (0 the current one); its path.
    QString save(QString const& name = QStringLiteral("marker.kmk"), int version = 0)
    {
        LaybookTest::settleForSaving(m);
        const QString path = mFolder + QLatin1Char('/') + name;
        if (!m.handOver()->save(path, version))
            return QString();
        return path;
    }

    // The marker read back from its file (fresh settings), with the groups of the
    // current fabric's first layer counted; no document when it cannot be read.
    struct Reloaded
    {
        boost::shared_ptr<KivSystem::Document> document;
        KivSystem::CDbTissusObject* fabric = nullptr;
        int groups = 0;
    };
    static Reloaded reload(QString const& path)
    {
        KivSystem::CDbMarkerShareGlobales::Reset_Instance();
        Reloaded r;
        r.document = KivSystem::Document::load(path, QStringLiteral(""));
        if (!r.document)
            return r;
        r.fabric = r.document->drawing()->Avoir_Tissu_Courant();
        for (KivSystem::CDbGrPolysObject* g = r.fabric->Premier_GrPolys_Layer(1); g; g = g->Suivant)
            ++r.groups;
        return r;
    }

    static QByteArray bytes(QString const& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Which file the path names (0 for none). Every save puts a new file in the old
    // one's place, so the same answer before and after says that nothing was saved;
    // taking the marker away would not, since a save no longer replaces a marker that
    // changed since it was read.
    static ino_t file(QString const& path)
    {
        struct stat status{};
        return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_ino : 0;
    }

    short style = 0;
    KivSystem::CDbPieceObject* piece = nullptr;

private:
    QString mFolder;
    LaybookTest::MarkerFixture m;
};

} // namespace TallyraTest
