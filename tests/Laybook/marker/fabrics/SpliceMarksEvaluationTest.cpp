// Evaluating the splice marks of a fabric: which pieces meet which marks, over one or
// several layers, and what an evaluation that cannot run leaves in place.

#include "KivCore/core/Exceptions.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/marker/contours/ContourObject.h"
#include "Laybook/marker/fabrics/MarquesRepriseObject.h"
#include "Laybook/marker/settings/MarkerOptions.h"
#include "tests/Laybook/MarkerFixture.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace KivSystem;
using LaybookTest::MarkerFixture;
using LaybookTest::Placement;

namespace {

// One mark as the evaluation leaves it: the zone counted from the start (bottom, left)
// and the one counted from the end (top, right).
struct Mark
{
    double bottom;
    double left;
    double top;
    double right;
};

// A placed polygon's rectangle stands a hair outside its contour.
constexpr double kEdge = 0.001;

void expectMarks(CDbTissusObject const& fabric, std::vector<Mark> const& expected)
{
    ASSERT_NE(fabric.Marques_Reprise, nullptr);
    QVector<Rect_Reel> const& marks = fabric.Marques_Reprise->Marques;
    ASSERT_EQ(marks.size(), int(expected.size()));
    for (int i = 0; i < marks.size(); ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_NEAR(marks[i].Bas, expected[i].bottom, kEdge);
        EXPECT_NEAR(marks[i].Gauche, expected[i].left, kEdge);
        EXPECT_NEAR(marks[i].Haut, expected[i].top, kEdge);
        EXPECT_NEAR(marks[i].Droite, expected[i].right, kEdge);
    }
}

// The gap between layers is a process-wide plot option: put back after each test.
struct LayerGap
{
    explicit LayerGap(float gap) : saved(Current_Plotting_Options_Marker().Get_Espace_Entre_Layers())
    {
        Current_Plotting_Options_Marker().Set_Espace_Entre_Layers(gap);
    }
    ~LayerGap() { Current_Plotting_Options_Marker().Set_Espace_Entre_Layers(saved); }
    float saved;
};

// One layer 450 long, marks every 100: the start zones of unmet marks sit at 100, 200,
// 300, 400 and the end zones at 350, 250, 150, 50.
struct OneLayer
{
    MarkerFixture m;
    short style = 0;

    explicit OneLayer(short mode)
    {
        style = m.addStyle("S", {{1, "1", {1}}});
        m.layOut(1, {{450.0, 100.0}});
        m.fabric(1)->Mode_Marques_Reprise = mode;
        m.fabric(1)->Pas_Marques_Reprise = 100.0;
    }

    // A piece spanning left to right along the marker, in the section given.
    CDbGrPolysObject* piece(double left, double right, short section = 1)
    {
        CDbPieceObject* p = m.addPiece(1, style, right - left, 10.0);
        Placement at;
        at.x = left;
        at.section = section;
        return m.place(1, 1, p, 1, at);
    }

    void evaluate(bool stored = true)
    {
        short err = -1;
        Evaluer_marques_de_reprise(&m.drawing(), m.fabric(1), stored, &err);
        EXPECT_EQ(err, 0);
        EXPECT_TRUE(m.fabric(1)->Marques_Reprise_Valides);
    }
};

} // namespace

TEST(SpliceMarkEvaluation, PiecesSetTheZonesOfTheMarksTheyCross)
{
    struct Row
    {
        char const* what;
        short mode;
        std::vector<std::pair<double, double>> spans;
        std::vector<Mark> marks;
    } const rows[] = {
        {"no piece", 3, {}, {{100, 100, 350, 350}, {200, 200, 250, 250}, {300, 300, 150, 150}, {400, 400, 50, 50}}},
        {"one piece across 200, from the start",
         2,
         {{180, 260}},
         {{100, 100, 350, 350}, {180, 260, 250, 250}, {300, 300, 150, 150}, {400, 400, 50, 50}}},
        {"the smallest edges win from the start",
         2,
         {{150, 230}, {190, 280}},
         {{100, 100, 350, 350}, {150, 230, 250, 250}, {300, 300, 150, 150}, {400, 400, 50, 50}}},
        {"the largest edges win from the end",
         1,
         {{200, 270}, {230, 300}},
         {{100, 100, 350, 350}, {200, 200, 230, 300}, {300, 300, 150, 150}, {400, 400, 50, 50}}},
        {"both ways",
         3,
         {{180, 260}},
         {{100, 100, 350, 350}, {180, 260, 180, 260}, {300, 300, 150, 150}, {400, 400, 50, 50}}},
        {"a zone that repeats the next mark's is cleared",
         2,
         {{120, 340}},
         {{100, 100, 350, 350}, {0, 0, 250, 250}, {120, 340, 150, 150}, {400, 400, 50, 50}}},
        {"a piece ending on a mark meets it",
         2,
         {{150, 200}},
         {{100, 100, 350, 350}, {150, 200, 250, 250}, {300, 300, 150, 150}, {400, 400, 50, 50}}},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.what);
        OneLayer t(row.mode);
        for (auto const& span : row.spans)
            t.piece(span.first, span.second);
        t.evaluate();
        expectMarks(*t.m.fabric(1), row.marks);
    }
}

// Stand-by groups are off the marker; a fused group lies by its fusion contours.
TEST(SpliceMarkEvaluation, StandByGroupsAndFusedGroups)
{
    std::vector<Mark> const unmet
        = {{100, 100, 350, 350}, {200, 200, 250, 250}, {300, 300, 150, 150}, {400, 400, 50, 50}};
    {
        OneLayer t(3);
        t.piece(180, 260, 2);
        t.evaluate();
        expectMarks(*t.m.fabric(1), unmet);
    }
    {
        OneLayer t(2);
        CDbGrPolysObject* fused = t.piece(180, 240);
        auto* contour = new CDbContourObject();
        contour->Rect_Englobant = Rect_Reel(150.0, 0.0, 250.0, 10.0);
        fused->Contours_Fusion = contour;
        t.evaluate();
        expectMarks(*t.m.fabric(1),
                    {{100, 100, 350, 350}, {150, 250, 250, 250}, {300, 300, 150, 150}, {400, 400, 50, 50}});
    }
}

// Two used layers 250 and 200 long with a gap of 10: the marker is 460 long and the
// second layer's pieces lie 260 further on.
TEST(SpliceMarkEvaluation, LayersFollowEachOtherInRankOrder)
{
    LayerGap gap(10.0f);
    struct Row
    {
        char const* what;
        short firstRankStored;
        bool stored;
        std::vector<Mark> marks;
    } const rows[] = {
        {"stored ranks, layer 1 first",
         1,
         true,
         {{100, 100, 360, 360}, {180, 240, 260, 260}, {290, 350, 160, 160}, {400, 400, 60, 60}}},
        {"stored ranks with layer 2 first; processing ranks keep layer 1 first",
         2,
         false,
         {{100, 100, 360, 360}, {180, 240, 260, 260}, {290, 350, 160, 160}, {400, 400, 60, 60}}},
        {"stored ranks with layer 2 first",
         2,
         true,
         {{100, 100, 360, 360}, {200, 200, 260, 260}, {300, 300, 160, 160}, {390, 450, 60, 60}}},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.what);
        MarkerFixture m({true, true});
        short const style = m.addStyle("S", {{1, "1", {1, 1}}});
        m.layOut(1, {{250.0, 100.0}, {200.0, 100.0}});
        m.fabric(1)->Mode_Marques_Reprise = 2;
        m.fabric(1)->Pas_Marques_Reprise = 100.0;
        Placement at;
        at.x = 180.0;
        m.place(1, 1, m.addPiece(1, style, 60.0, 10.0), 1, at);
        at.x = 30.0;
        m.place(1, 2, m.addPiece(1, style, 60.0, 10.0), 1, at);
        // Processing ranks stay 1, 2 from the lay-out; only the stored ones change.
        m.drawing().getLayerObjectTable().at(0)->Rang_Stocke = row.firstRankStored;
        m.drawing().getLayerObjectTable().at(1)->Rang_Stocke = short(3 - row.firstRankStored);
        short err = -1;
        Evaluer_marques_de_reprise(&m.drawing(), m.fabric(1), row.stored, &err);
        EXPECT_EQ(err, 0);
        expectMarks(*m.fabric(1), row.marks);
    }
}

// In mono-layer mode the stored evaluation takes the one used layer from the start.
TEST(SpliceMarkEvaluation, MonoLayerModeTakesTheUsedLayerAlone)
{
    LayerGap gap(10.0f);
    MarkerFixture m({false, true});
    short const style = m.addStyle("S", {{1, "1", {1, 1}}});
    m.layOut(1, {{0.0, 100.0}, {450.0, 100.0}});
    m.fabric(1)->Mode_Marques_Reprise = 2;
    m.fabric(1)->Pas_Marques_Reprise = 100.0;
    Placement at;
    at.x = 180.0;
    m.place(1, 2, m.addPiece(1, style, 80.0, 10.0), 1, at);
    short err = -1;
    Evaluer_marques_de_reprise(&m.drawing(), m.fabric(1), true, &err);
    EXPECT_EQ(err, 0);
    expectMarks(*m.fabric(1), {{100, 100, 350, 350}, {180, 260, 250, 250}, {300, 300, 150, 150}, {400, 400, 50, 50}});
}

// Mode 0, or a step that counts as zero (the default step of a new fabric), asks for no
// marks: the old ones go and the flag is cleared, without error.
TEST(SpliceMarkEvaluation, NoModeOrNoStepMeansNoMarks)
{
    struct Row
    {
        char const* what;
        short mode;
        double step;
    } const rows[] = {
        {"mode 0", 0, 100.0},
        {"mode 2 with the default step", 2, 0.0},
        {"mode 3 with a step below the tolerance", 3, 0.00005},
        {"mode 1 with a negative step", 1, -100.0},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.what);
        OneLayer t(row.mode);
        t.piece(180, 260);
        CDbTissusObject* fabric = t.m.fabric(1);
        fabric->Pas_Marques_Reprise = row.step;
        fabric->Marques_Reprise = new CDbMarquesRepriseObject(10.0, 35.0);
        fabric->Marques_Reprise_Valides = true;
        short err = -1;
        EXPECT_NO_THROW(Evaluer_marques_de_reprise(&t.m.drawing(), fabric, false, &err));
        EXPECT_EQ(err, 0);
        EXPECT_EQ(fabric->Marques_Reprise, nullptr);
        EXPECT_FALSE(fabric->Marques_Reprise_Valides);
    }
}

// A fabric of another layer count is refused with 3054 before anything is measured or
// destroyed: the marks in place and their flag stay.
TEST(SpliceMarkEvaluation, AFabricOfAnotherLayerCountKeepsItsMarks)
{
    for (bool stored : {true, false}) {
        SCOPED_TRACE(stored);
        OneLayer t(2);
        CDbTissusObject* fabric = t.m.fabric(1);
        fabric->Layers->Ajoute_Sur_Liste_Layers_Tissu();
        auto* old = new CDbMarquesRepriseObject(10.0, 35.0);
        fabric->Marques_Reprise = old;
        fabric->Marques_Reprise_Valides = true;
        short err = 0;
        EXPECT_NO_THROW(Evaluer_marques_de_reprise(&t.m.drawing(), fabric, stored, &err));
        EXPECT_EQ(err, 3054);
        EXPECT_EQ(fabric->Marques_Reprise, old);
        EXPECT_TRUE(fabric->Marques_Reprise_Valides);
    }
}

// A drawing without layers reports its own error and changes nothing.
TEST(SpliceMarkEvaluation, ADrawingWithoutLayersChangesNothing)
{
    MarkerFixture m({}, 1);
    CDbTissusObject* fabric = m.fabric(1);
    fabric->Mode_Marques_Reprise = 2;
    fabric->Pas_Marques_Reprise = 100.0;
    auto* old = new CDbMarquesRepriseObject(10.0, 35.0);
    fabric->Marques_Reprise = old;
    short err = 0;
    Evaluer_marques_de_reprise(&m.drawing(), fabric, true, &err);
    EXPECT_EQ(err, 3054);
    EXPECT_EQ(fabric->Marques_Reprise, old);
}
