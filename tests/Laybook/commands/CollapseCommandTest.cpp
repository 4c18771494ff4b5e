// The compaction steps: the accordion along X and Y and the best method, recorded
// group by group so that undo restores the whole placement.

#include "Laybook/commands/CollapseCommand.h"
#include "Laybook/commands/LockinCommand.h"
#include "Laybook/marker/document/Document.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/file/MarkerDirectWriter.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "tests/Laybook/CommandMarker.h"
#include "tests/Laybook/MarkerRoundTrip.h"
#include "tests/Laybook/placement/PlacementOracle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace KivSystem;
using LaybookTest::CommandMarker;

namespace {

// Three groups at x 0-10, 30-40 and 60-70 (or at the xs given) from y, nothing
// selected. Each its own garment, or identical copies: the same piece in one bundle
// three times, as a bundle ordering it twice or a slave's copied bundle gives.
struct SpreadLayer
{
    explicit SpreadLayer(double y = 0.0, std::vector<double> const& xs = {0.0, 30.0, 60.0}, bool copies = false)
    {
        short bundle = 65;
        for (double x : xs) {
            LaybookTest::Placement at = LaybookTest::placedAt(x, y);
            at.bundle = copies ? short(65) : bundle++;
            at.bundleTable = 1;
            c.m.place(1, 1, c.piece, 1, at);
        }
        c.open();
        // Overlaps marked as any check of the program leaves them.
        c.document->findOverlaps();
    }
    CommandMarker c;
};

typedef std::function<bool(boost::shared_ptr<Document> const&, CSnapshotCommand*&)> Compaction;

bool collapse(boost::shared_ptr<Document> const& document, CSnapshotCommand*& made,
              CCollapseCommand::e_Collapse_Direction direction)
{
    auto* command = new CCollapseCommand(document);
    made = command;
    return command->Collapse(direction);
}

bool collapseX(boost::shared_ptr<Document> const& document, CSnapshotCommand*& made)
{
    return collapse(document, made, CCollapseCommand::e_Collapse_X);
}

bool collapseY(boost::shared_ptr<Document> const& document, CSnapshotCommand*& made)
{
    return collapse(document, made, CCollapseCommand::e_Collapse_Y);
}

bool bestMethod(boost::shared_ptr<Document> const& document, CSnapshotCommand*& made)
{
    auto* command = new CExpandCollapseCommand(document);
    made = command;
    return command->ExpandCollapse();
}

// The placed polygons of the layer's groups, shrunk by a hair so that touching is no
// overlap.
std::vector<Rect_Reel> placedRects(CommandMarker const& c)
{
    std::vector<Rect_Reel> rects;
    for (CDbGrPolysObject* g = c.layer()->Groupes_Places; g != nullptr; g = g->Suivant) {
        for (CDbPolygone* p = g->Premier_Poly; p != nullptr; p = p->Poly_Suivant)
            rects.push_back(p->Rect_Englobant.Outset_Rect_CM(-0.0001));
    }
    return rects;
}

void expectApart(std::vector<Rect_Reel> const& rects)
{
    for (size_t i = 0; i < rects.size(); ++i) {
        for (size_t j = i + 1; j < rects.size(); ++j)
            EXPECT_FALSE(rects[i].Gauche < rects[j].Droite && rects[j].Gauche < rects[i].Droite
                         && rects[i].Bas < rects[j].Haut && rects[j].Bas < rects[i].Haut)
                << "polygons " << i << " and " << j << " overlap";
    }
}

} // namespace

TEST(CollapseCommand, EachCompactionRecordsEveryGroupAndLeavesNoOverlap)
{
    struct Row
    {
        char const* name;
        char const* text;
        // Where the groups start and the occupied length they end with; the best
        // method starts from two overlapping groups, which it must part.
        double y;
        std::vector<double> xs;
        double length;
        bool lowerEdge;
        Compaction run;
    };
    Row const rows[] = {
        {"along X", "Collapse", 0.0, {0.0, 30.0, 60.0}, 30.0, true, collapseX},
        {"along Y", "Collapse", 20.0, {0.0, 30.0, 60.0}, 70.0, true, collapseY},
        {"best method", "Expand", 0.0, {0.0, 5.0, 60.0}, 70.0, false, bestMethod},
    };
    for (bool copies : {false, true}) {
        for (Row const& row : rows) {
            SCOPED_TRACE(std::string(row.name) + (copies ? ", identical copies" : ", each its own garment"));
            SpreadLayer s(row.y, row.xs, copies);
            LaybookTest::expectRoundTrip(s.c.m.drawing(), *s.c.stack, [&] {
                CSnapshotCommand* command = nullptr;
                bool const done = row.run(s.c.document, command);
                EXPECT_EQ(command->text(), QString::fromLatin1(row.text));
                if (!done) {
                    delete command;
                    FAIL() << "the compaction refused";
                }
                EXPECT_EQ(command->Clones.size(), 3);
                EXPECT_EQ(command->Groupes_Modifies.size(), 3);
                s.c.stack->push(command);
            });
            EXPECT_TRUE(s.c.shown.isEmpty());
            // No group ends over another; the accordions leave every group on the lower
            // edge.
            std::vector<Rect_Reel> const rects = placedRects(s.c);
            ASSERT_EQ(rects.size(), 3u);
            if (row.lowerEdge) {
                for (size_t i = 0; i < rects.size(); ++i)
                    EXPECT_NEAR(rects[i].Bas, 0.0, 0.001) << "group " << i;
            }
            expectApart(rects);
            EXPECT_NEAR(s.c.layer()->Longueur_Occupee, row.length, 0.001);
        }
    }
}

// A group and a two-polygon group whose first polygon is a copy of the first group's
// polygon (same piece, size, bundle, hand and part), on the lower edge or above it:
// each polygon follows its own clone, so none lands on another and the marker gets no
// longer.
TEST(CollapseCommand, IdenticalCopiesInTwoGroupsEachFollowTheirOwnClone)
{
    struct Row
    {
        char const* name;
        Compaction run;
    };
    Row const rows[] = {{"along X", collapseX}, {"along Y", collapseY}, {"best method", bestMethod}};
    for (double y : {0.0, 20.0}) {
        for (Row const& row : rows) {
            SCOPED_TRACE(std::string(row.name) + (y > 0.0 ? ", above the edge" : ", on the edge"));
            CommandMarker c;
            CDbPieceObject* const other = c.m.addPiece(1, c.style, 6.0, 4.0);
            c.place(0.0, y);
            c.m.placeGroup(1, 1,
                           {{c.piece, 1, LaybookTest::placedAt(60.0, y)}, {other, 1, LaybookTest::placedAt(72.0, y)}});
            c.open();
            double const before = c.layer()->Longueur_Occupee;

            CSnapshotCommand* command = nullptr;
            bool const done = row.run(c.document, command);
            if (!done) {
                delete command;
                FAIL() << "the compaction refused";
            }
            c.stack->push(command);
            std::vector<Rect_Reel> const rects = placedRects(c);
            ASSERT_EQ(rects.size(), 3u);
            expectApart(rects);
            EXPECT_LE(c.layer()->Longueur_Occupee, before + 0.001);
        }
    }
}

TEST(CollapseCommand, TheCutViewAndAnUnknownDirectionAreRefused)
{
    {
        SpreadLayer s;
        s.c.m.drawing().Mode_Cut_View = true;
        CCollapseCommand command(s.c.document);
        EXPECT_FALSE(command.Collapse(CCollapseCommand::e_Collapse_X));
        EXPECT_TRUE(command.Clones.isEmpty());
        s.c.m.drawing().Mode_Cut_View = false;
    }
    {
        SpreadLayer s;
        CCollapseCommand command(s.c.document);
        EXPECT_FALSE(command.Collapse(static_cast<CCollapseCommand::e_Collapse_Direction>(2)));
        EXPECT_EQ(command.tissusObject(), s.c.fabric());
        EXPECT_EQ(command.indexLayer(), 1);
        EXPECT_TRUE(command.Clones.isEmpty());
    }
}

namespace {

typedef std::vector<t_Point2D> Outline;

// Pieces given by their outlines where they lie, each its own piece placed as a group
// of its own, on a layer of the width given.
struct OutlineLayer
{
    OutlineLayer(double width, std::vector<Outline> const& outlines)
    {
        c.m.fabric(1)->Set_Largeur_Layer_Tissu(1, width);
        short bundle = 0;
        for (Outline outline : outlines) {
            double x0 = outline.front().x;
            double y0 = outline.front().y;
            for (t_Point2D const& p : outline) {
                x0 = std::min(x0, p.x);
                y0 = std::min(y0, p.y);
            }
            for (t_Point2D& p : outline)
                p = t_Point2D(p.x - x0, p.y - y0);
            LaybookTest::Placement at = LaybookTest::placedAt(x0, y0);
            at.bundle = 65;
            at.bundleTable = ++bundle;
            c.m.place(1, 1, c.m.addOutlinePiece(1, c.style, outline), 1, at);
        }
        c.open();
        c.document->findOverlaps();
    }
    CommandMarker c;
};

// The pairs of placed polygons, by their place in the layer's chain, that share an area
// as Boost.Geometry measures them.
std::set<std::pair<int, int>> overlappingPairs(CommandMarker const& c)
{
    PlacementOracle::Constat const found = PlacementOracle::examinerLayer(c.fabric(), 1);
    return std::set<std::pair<int, int>>(found.chevauchements.begin(), found.chevauchements.end());
}

} // namespace

// Expand may move anything and part what overlapped, but never ends with two pieces
// overlapping that were apart: where its steps would, the command is refused with a
// warning and the marker stays byte for byte as it was, with nothing pushed.
TEST(CollapseCommand, ExpandEndsWithNoNewOverlapOrIsRefused)
{
    struct Row
    {
        char const* name;
        double width;
        std::vector<Outline> outlines;
        bool lockin;
        bool refused;
    };
    // A corner of a nested marker: a small piece on a column of three large ones.
    // Locked in, a turned copy sticks out above the fabric resting on two columns, and
    // used to come down into one of them with the other.
    std::vector<Outline> const nested = {
        {{239.24071284790011, 60.759694781494268},
         {239.24071284790011, 68.354631629181029},
         {212.65843364257785, 68.354631629181043},
         {212.65843364257785, 62.658428993415967}},
        {{324.68374797363282, 66.455897536468626},
         {324.68374797363282, 75.949568476867796},
         {320.88627954978944, 75.949568476867796},
         {317.08881112594605, 81.645770755005003},
         {317.08881112594605, 91.139442172241331},
         {212.65843364257813, 91.139442172241388},
         {212.65843364257813, 70.253365245056301},
         {262.02552196044923, 68.354631629181057},
         {279.1141259338379, 66.455897536468655},
         {298.10146876831055, 60.759694781494268},
         {301.89893695373536, 64.557163205337673}},
        {{324.68374797363253, 36.076050145721496},
         {324.68374797363253, 45.569721086120666},
         {320.88627954978915, 45.569721086120651},
         {317.08881112594577, 51.265923364257873},
         {317.08881112594577, 60.759594781494201},
         {212.65843364257785, 60.759594781494243},
         {212.65843364257785, 39.873517854309171},
         {262.02552196044894, 37.974784238433919},
         {279.11412593383761, 36.076050145721524},
         {298.10146876831027, 30.37984739074713},
         {301.89893695373507, 34.177315814590528}},
        {{324.68374797363282, 5.6962027549743599},
         {324.68374797363282, 15.18987369537353},
         {320.88627954978944, 15.189873695373516},
         {317.08881112594605, 20.886075973510735},
         {317.08881112594605, 30.379747390747063},
         {212.65843364257813, 30.379747390747106},
         {212.65843364257813, 9.4936704635620348},
         {262.02552196044923, 7.5949368476867836},
         {279.1141259338379, 5.6962027549743883},
         {298.10146876831055, -5.3290705182007514e-15},
         {301.89893695373536, 3.7974684238433927}},
    };
    std::vector<Row> const rows = {
        {"a nested corner locked in", 150.0, nested, true, false},
        // Neither comes down into the full layer; both are dropped after it, the second
        // beside the first rather than on it.
        {"two pieces above a full layer",
         10.0,
         {{{0, 0}, {30, 0}, {30, 10}, {0, 10}},
          {{0, 10.01}, {5, 10.01}, {5, 15.01}, {0, 15.01}},
          {{10, 10.01}, {15, 10.01}, {15, 15.01}, {10, 15.01}}},
         false,
         false},
        // Three overlapping pieces and one above them: parted and compressed, two end
        // with edges that meet exactly. Touching is no overlap: the compaction stands.
        {"overlapping pieces parted until two edges meet",
         10.0,
         {{{18, 5}, {29, 5}, {29, 11}, {18, 11}},
          {{19, 0}, {30, 0}, {30, 6}, {19, 6}},
          {{15, 13}, {27, 13}, {22.2, 17}, {15, 17}},
          {{28, 5}, {32, 5}, {29.2, 14}, {28, 9.5}}},
         false,
         false},
        // Six pieces crossing on a narrow layer: the best method would leave the sixth
        // overlapping the first and the third, which were apart from it.
        {"crossing pieces compacted into new overlaps",
         10.0,
         {{{14.5, 1.5}, {20, 1.5}, {20, 6.5}, {14.5, 6.5}},
          {{30.5, 1.5}, {34.5, 1.5}, {34.5, 5.5}, {30.5, 5.5}},
          {{11, 4}, {13.5, 4}, {13.5, 8}, {11, 8}},
          {{10.5, 4}, {15.5, 4}, {12.5, 10.5}, {10.5, 8.55}},
          {{30, 5}, {34.5, 5}, {34.5, 7}, {30, 7}},
          {{30.5, 2}, {35, 2}, {32.3, 8.5}, {30.5, 6.55}}},
         false,
         true},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        OutlineLayer s(row.width, row.outlines);
        if (row.lockin) {
            auto* lockin = new CLockinCommand(s.c.document);
            ASSERT_TRUE(lockin->Lockin());
            s.c.stack->push(lockin);
        }
        std::set<std::pair<int, int>> const before = overlappingPairs(s.c);
        QByteArray const bytes = CMarkerDirectWriter(&s.c.m.drawing()).writeBody(0);
        int const steps = s.c.stack->count();
        // The stand-by area in view: the command works in the marker area all the same.
        short err = 0;
        s.c.m.drawing().Set_Doc_Section_Active(2, &err);

        auto* command = new CExpandCollapseCommand(s.c.document);
        bool const done = command->ExpandCollapse();
        EXPECT_EQ(done, !row.refused);
        if (!done) {
            EXPECT_TRUE(command->Clones.isEmpty());
            delete command;
            EXPECT_EQ(CMarkerDirectWriter(&s.c.m.drawing()).writeBody(0), bytes);
            EXPECT_EQ(s.c.stack->count(), steps);
            EXPECT_EQ(s.c.m.drawing().Get_Doc_Section_Active(), 2);
            EXPECT_EQ(s.c.shown.size(), 1);
            continue;
        }
        s.c.stack->push(command);
        EXPECT_TRUE(s.c.shown.isEmpty());
        std::set<std::pair<int, int>> const after = overlappingPairs(s.c);
        for (std::pair<int, int> const& pair : after)
            EXPECT_EQ(before.count(pair), 1u) << "polygons " << pair.first << " and " << pair.second << " now overlap";
        EXPECT_EQ(PlacementOracle::examinerLayer(s.c.fabric(), 1).dehors.size(), 0u);
    }
}
