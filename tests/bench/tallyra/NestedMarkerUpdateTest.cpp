// The marker update on the nested marker the main job saves (the trousers instance
// nested by Tallyra): an update that takes no file moves no piece, so an undo after it
// finds the nest as its step left it, with no two pieces overlapping and every
// overlapping pair marked on both pieces, as Boost.Geometry and the marks judge them.
// Groups of the nest taken to the stand-by area in turn lie side by side there, and
// the update then leaves the marker's bytes as they were.

#include "KivCore/app/ModalHook.h"
#include "Laybook/commands/StandbyCommand.h"
#include "Laybook/marker/document/Document.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/document/MarkerFilter.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/file/Data_File_Link.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/objects/Polygone_Groupes.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "Laybook/marker/styles/StyleObject.h"
#include "Laybook/update/LinkedFilesUpdate.h"
#include "tests/Laybook/FakeTextMetrics.h"
#include "tests/Laybook/MarkerRoundTrip.h"
#include "tests/Laybook/PatternFileFixture.h"
#include "tests/Laybook/placement/PlacementOracle.h"
#include "tests/bench/tallyra/MainJobRun.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QMessageBox>
#include <QPolygonF>
#include <QRectF>
#include <QStringList>
#include <QUndoStack>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

using namespace KivSystem;

namespace {

// The pairs of the layer's placed polygons that overlap, and those of them whose two
// pieces do not both carry the overlap mark.
struct Overlaps
{
    std::vector<std::pair<int, int>> pairs;
    std::vector<std::pair<int, int>> unmarked;
};

Overlaps overlaps(CDbTissusObject* fabric)
{
    std::vector<CDbPolygone*> const polygons = PlacementOracle::polygonesPlaces(fabric, 1);
    Overlaps found;
    found.pairs = PlacementOracle::examiner(polygons, fabric->Get_Largeur_Layer_Tissu(1)).chevauchements;
    for (std::pair<int, int> const& pair : found.pairs) {
        if (!Get_Marque_Intersect_Poly(polygons[pair.first]) || !Get_Marque_Intersect_Poly(polygons[pair.second]))
            found.unmarked.push_back(pair);
    }
    return found;
}

std::string text(std::vector<std::pair<int, int>> const& pairs)
{
    std::string out;
    for (std::pair<int, int> const& p : pairs)
        out += std::to_string(p.first) + "-" + std::to_string(p.second) + " ";
    return out;
}

// The trousers instance as the main job's script nests it in one second, in folder.
void nestTrousers(QTemporaryDir const& folder, QString* nested)
{
    ASSERT_TRUE(folder.isValid());
    QString const out = folder.filePath(QStringLiteral("out"));
    MainJob::ScriptRun const run
        = MainJob::runScript(folder, {QStringLiteral(KIV_BUILD_FOLDER), out}, QStringLiteral("1"));
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    *nested = out + QStringLiteral("/trousers.kmk");
}

// Empties the selection and picks the middle half of the group's first polygon's
// rectangle, as the pick tool does; in a nest the band may take neighbours too.
void pickAround(Document& document, CDbGrPolysObject* group)
{
    document.purgeSelection(false, false);
    Rect_Reel const r = group->Premier_Poly->Rect_Englobant;
    boost::shared_ptr<Selection> const picked = document.pick(
        QPolygonF(QRectF(QPointF(r.Gauche + 0.25 * (r.Droite - r.Gauche), r.Bas + 0.25 * (r.Haut - r.Bas)),
                         QPointF(r.Gauche + 0.75 * (r.Droite - r.Gauche), r.Bas + 0.75 * (r.Haut - r.Bas)))),
        MarkerFilter::defaultPlanView());
    ASSERT_TRUE(picked);
    picked->select(true);
}

} // namespace

// Each row takes one group of the nest to the stand-by area, an undoable step that
// leaves a hole in the nest. The link check then finds the marker's linked pattern
// file changed, and the update refuses it (three sizes for the marker's one, and no
// piece), with compaction asked after
// updates. Nothing was updated, so nothing moves: the step stays on the history and
// its undo lays the group back into its own hole.
TEST(NestedMarkerUpdate, AnUpdateThatTakesNoFileLeavesTheNestAndItsHistoryTrue)
{
    QTemporaryDir folder;
    QString nested;
    ASSERT_NO_FATAL_FAILURE(nestTrousers(folder, &nested));

    LaybookTest::ScopedTextMetrics metrics;
    QStringList shown;
    struct Hook
    {
        ~Hook() { setModalHook(ModalHook()); }
    } const hook;
    setModalHook([&shown](QDialog& dialog) {
        auto* box = qobject_cast<QMessageBox*>(&dialog);
        shown << (box != nullptr ? box->text() : QStringLiteral("<dialog>"));
        return int(QMessageBox::Ok);
    });
    LaybookTest::PatternFileBuilder files;
    LaybookTest::PatternFileSpec refused;
    QString const linked = files.write(QStringLiteral("trousers.kiv"), refused).path;

    for (int row : {4, 12, 20, 28, 36, 44, 52, 60}) {
        SCOPED_TRACE("the group at " + std::to_string(row) + " in the layer's chain");
        shown.clear();
        CDbMarkerShareGlobales::Reset_Instance();
        boost::shared_ptr<Document> const document = Document::load(nested, QString());
        ASSERT_TRUE(document);
        CDbMarkerDrawing* const drawing = document->drawing().get();
        CDbTissusObject* const fabric = drawing->Avoir_Tissu_Courant();
        ASSERT_TRUE(overlaps(fabric).pairs.empty()) << "the nest as saved";

        CDbGrPolysObject* group = fabric->Premier_GrPolys_Layer(1);
        for (int k = 0; k < row && group != nullptr; ++k)
            group = group->Suivant;
        ASSERT_NE(group, nullptr);
        pickAround(*document, group);
        auto* standby = new CStandbyCommand(document);
        ASSERT_TRUE(standby->Standby());
        document->undoStack()->push(standby);

        CDbStyleObject* const style = drawing->Avoir_Style(0);
        style->Set_FileLink_Info(linked);
        style->Active_Link_Info();
        style->Set_Date_Modif_Link_Info(0);
        ASSERT_NE(drawing->Links, nullptr);
        drawing->Links->Avec_Alerte = false;
        drawing->Links->Expand_Compact = true;
        EXPECT_TRUE(drawing->Update_Si_Linked_Document_Mk());
        EXPECT_EQ(shown.join(QLatin1Char('|')).toStdString(),
                  "Cannot link this file, because the number of sizes is different.\n\nFile:        trousers.kiv");
        Overlaps const updated = overlaps(fabric);
        EXPECT_TRUE(updated.pairs.empty()) << "after the update: " << text(updated.pairs);

        ASSERT_EQ(document->undoStack()->count(), 1);
        document->undoStack()->undo();
        Overlaps const undone = overlaps(fabric);
        EXPECT_TRUE(undone.pairs.empty()) << "after the undo: " << text(undone.pairs);
        EXPECT_TRUE(undone.unmarked.empty()) << "unmarked after the undo: " << text(undone.unmarked);
    }
}

// The groups the pick takes around two groups of the nest go to the stand-by area, each
// time in a step of its own: the second lot lies after the first, not on it, the
// stand-by length is the right edge of what lies there, each step's undo gives the
// marker's bytes back, and the marker update, which measures both lengths again, then
// leaves the bytes as they were.
TEST(NestedMarkerUpdate, TwoStandByMovesInTurnLieSideBySideAndTheUpdateKeepsTheBytes)
{
    QTemporaryDir folder;
    QString nested;
    ASSERT_NO_FATAL_FAILURE(nestTrousers(folder, &nested));

    LaybookTest::ScopedTextMetrics metrics;
    CDbMarkerShareGlobales::Reset_Instance();
    boost::shared_ptr<Document> const document = Document::load(nested, QString());
    ASSERT_TRUE(document);
    CDbMarkerDrawing* const drawing = document->drawing().get();
    CDbTissusObject* const fabric = drawing->Avoir_Tissu_Courant();
    ASSERT_EQ(fabric->Get_Longueur_Occupee_Stand_By(1), 0.0) << "nothing in the stand-by area";

    // The left and right edges of what lies in the stand-by area.
    auto const standByEdges = [fabric] {
        std::pair<double, double> edges(1e9, 0.0);
        for (CDbGrPolysObject* g = fabric->Premier_GrPolys_Layer(1); g != nullptr; g = g->Suivant) {
            if (g->getWorkSection() != 2)
                continue;
            edges.first = std::min(edges.first, g->Get_Rect_Englobant_GrPolys().Gauche);
            edges.second = std::max(edges.second, g->Get_Rect_Englobant_GrPolys().Droite);
        }
        return edges;
    };
    for (int row : {4, 12}) {
        SCOPED_TRACE("around the group at " + std::to_string(row) + " in the layer's chain");
        CDbGrPolysObject* group = fabric->Premier_GrPolys_Layer(1);
        for (int k = 0; k < row && group != nullptr; ++k)
            group = group->Suivant;
        ASSERT_NE(group, nullptr);
        ASSERT_EQ(group->getWorkSection(), 1);
        double const endBefore = standByEdges().second;
        pickAround(*document, group);
        LaybookTest::expectRoundTrip(*drawing, *document->undoStack(), [&] {
            auto* standby = new CStandbyCommand(document);
            ASSERT_TRUE(standby->Standby());
            document->undoStack()->push(standby);
        });
        ASSERT_EQ(group->getWorkSection(), 2);
        // The lot that came lies from where the stand-by area ended before it.
        double left = 1e9;
        for (CDbGrPolysObject* g = fabric->Premier_GrPolys_Layer(1); g != nullptr; g = g->Suivant) {
            if (g->getWorkSection() == 2 && g->Get_Selection())
                left = std::min(left, g->Get_Rect_Englobant_GrPolys().Gauche);
        }
        EXPECT_NEAR(left, endBefore, 1e-9);
        EXPECT_EQ(fabric->Get_Longueur_Occupee_Stand_By(1), fabric->Recalculer_Longueur_Du_Layer_Stand_By(1));
    }
    EXPECT_NEAR(standByEdges().first, 0.0, 1e-9);
    std::vector<std::pair<int, int>> const standBy
        = PlacementOracle::examiner(PlacementOracle::polygonesPlaces(fabric, 1, 2), fabric->Get_Largeur_Layer_Tissu(1))
              .chevauchements;
    EXPECT_TRUE(standBy.empty()) << "in the stand-by area: " << text(standBy);

    document->purgeSelection(false, false);
    LaybookTest::MarkerState const before = LaybookTest::markerState(*drawing);
    Tester_Et_Enlever_Overlaps_Si_Requis(drawing, false);
    LaybookTest::expectSameState(before, LaybookTest::markerState(*drawing), "after the marker update");
}
