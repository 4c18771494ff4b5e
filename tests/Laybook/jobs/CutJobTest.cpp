// Cut job documents: the standard and optimised exports, the window and sequential
// orders with their frame advances, punches, cut attributes, mini cut files, and the
// rule that a job is handed over whole or not at all. Every document is read back
// from a file.

#include "tests/Laybook/jobs/JobDocumentSupport.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/jobs/CutSvgGenerator.h"
#include "Laybook/jobs/CutUtility.h"
#include "Laybook/jobs/Poly_Est_Coupe.h"
#include "Laybook/marker/objects/PoinconsLibres.h"
#include "Laybook/marker/objects/PolygoneTable.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/Laybook/marker/objects/PolygoneFixture.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <limits>
#include <memory>
#include <vector>

using namespace KivSystem;
using JobTest::canonical;

namespace {

// One settings object is shared by the generators, so a test has to change it before it writes,
// and a value set in one turn of a loop still holds in the next.
CDbMarkerShareGlobales& cutSettings()
{
    return *CDbMarkerShareGlobales::instance();
}

// Gives each test a marker with one fabric, 200 long and 150 wide, with one plot copy. Polygons
// come either from box(), owned by the fixture, or from placed(), which puts a real piece into the
// marker.
class CutJob : public JobTest::FreshJobState
{
protected:
    void SetUp() override
    {
        FreshJobState::SetUp();
        // The cutter's origin, window and frame size live in static state, so they are reset
        // before and after each test; otherwise one test's window would carry over into the next.
        CutUtility::Reinitialiser();
        marker.reset(new LaybookTest::MarkerFixture());
        marker->layOut(1, {{200.0, 150.0}});
        marker->fabric(1)->setPlotCopies(1);
    }
    void TearDown() override
    {
        // The table and the drawing's view list hold bare pointers to these polygons. A test that
        // lends them to the drawing has to empty that list before this point.
        owned.clear();
        marker.reset();
        CutUtility::Reinitialiser();
        FreshJobState::TearDown();
    }

    CDbMarkerDrawing* drawing() const { return &marker->drawing(); }
    CDbTissusObject* fabric() const { return marker->fabric(1); }

    // A hand-made polygon bound to no piece, from x0 to x1 and 0 to 10, its rectangle
    // exactly its extent.
    CDbPolygone* box(double x0, double x1)
    {
        owned.emplace_back(PolygoneTest::polygone(x0, 0.0, x1 - x0, 10.0));
        CDbPolygone* p = owned.back().get();
        // The order here is left, upper y, right, lower y, unlike the x, y, width and height taken
        // by the call above.
        p->Rect_Englobant = Rect_Reel(x0, 10.0, x1, 0.0);
        return p;
    }

    // A placed rectangle of a piece of the fabric, its piece named as given.
    CDbPolygone* placed(double x, double y, double w, double h, QString const& name = QStringLiteral("FRONT"))
    {
        // The style is made on the first call and shared by later ones in the same test; 0 means
        // that there is none yet.
        if (style == 0)
            style = marker->addStyle(QStringLiteral("S"), {{3, QStringLiteral("M"), {1}}});
        CDbPieceObject* piece = marker->addPiece(1, style, w, h);
        piece->Set_KIV_Piece_String(CDbPieceInfo::e_Info_Nom, name);
        LaybookTest::Placement at = LaybookTest::placedAt(x, y);
        // The bundle letter is what the labels end with, as in "2 FRONT  3 B".
        at.bundle = 'B';
        // The polygon belongs to the marker and must not be added to owned.
        return marker->place(1, 1, piece, 1, at)->Premier_Poly;
    }

    // The documents read back from their files, each held to the rules of job documents.
    static std::vector<QDomDocument> files(CDbKivSvgGenerator const& generator)
    {
        // Goes through the file and not the document in memory, so escaping and characters that
        // XML cannot hold are tested as well. The rules are checked even for jobs that ended
        // early.
        std::vector<QDomDocument> back;
        for (QDomDocument const& document : generator.domDocs()) {
            back.push_back(JobTest::readBack(document));
            JobTest::expectWellFormedCutJob(back.back());
        }
        return back;
    }
    static QDomElement object(QDomDocument const& document, int i)
    {
        // An index past the end gives a null element whose attributes read as empty, so a missing
        // object shows up as a failed comparison and not as a crash.
        return document.documentElement().elementsByTagName(QStringLiteral("object")).item(i).toElement();
    }
    static int objects(QDomDocument const& document)
    {
        return document.documentElement().elementsByTagName(QStringLiteral("object")).count();
    }
    // The label of each object, in document order.
    static QStringList labels(QDomDocument const& document)
    {
        QStringList all;
        // An object without a label adds an empty string, which keeps the list as long as the
        // number of objects.
        for (int i = 0; i < objects(document); ++i)
            all << object(document, i).attribute(QStringLiteral("label"));
        return all;
    }
    // The third path of each frame advance under the element.
    static QStringList frames(QDomElement const& parent)
    {
        QStringList all;
        // Searches all descendants: given the root it finds the advances of the whole job, given
        // an object only those inside it.
        QDomNodeList const list = parent.elementsByTagName(QStringLiteral("M69"));
        for (int i = 0; i < list.count(); ++i)
            all << list.item(i).toElement().elementsByTagName(QStringLiteral("path")).item(2).toElement().text();
        return all;
    }

    // Runs the steps below drawingToSvg by hand, so a test can choose the polygons and their
    // order. The result is false if the job is not whole, but the document begun stays in the
    // generator for inspection.
    bool writeTable(CDbCutSvgGenerator& generator, std::initializer_list<CDbPolygone*> pieces, bool frameMode)
    {
        // Emptied first because several tests call this in a loop, and pieces of an earlier turn
        // would be written again.
        table.clear();
        for (CDbPolygone* p : pieces)
            table.append(p);
        // The cut structure and the start and end values must be set up before the export, which
        // takes both. The width of 150 and the length of 200 repeat those of the fixture's marker.
        generator.Initialiser_Structure_Cut(150.0, &table);
        double start = 0.0;
        double end = 0.0;
        Init_Cut_Tissus(&start, &end);
        return generator.tissusToSvg(drawing(), fabric(), 0, frameMode, &table, 200.0, &start, &end);
    }

    std::unique_ptr<LaybookTest::MarkerFixture> marker;
    std::vector<std::unique_ptr<CDbPolygone>> owned;
    CDbPolygoneTable table;
    short style = 0;
};

SvgOptions exportType(int type)
{
    SvgOptions options;
    options.setExportType(type);
    return options;
}

} // namespace

TEST_F(CutJob, WindowOrderWritesPiecesAsTheyFitAndAdvancesTheFrame)
{
    cutSettings().setCutCmdM69(true);
    cutSettings().setCutSeuilAvance(100);
    // Without this setting the objects carry neither label nor centreX, and the test reads the
    // order of the pieces from these two.
    cutSettings().setCutLabelM31(true);
    CDbCutSvgGenerator generator{SvgOptions(), PlotterInfo()};
    CDbPolygone* a = box(0, 40);
    CDbPolygone* b = box(30, 120);
    CDbPolygone* c = box(150, 200);
    ASSERT_TRUE(writeTable(generator, {a, b, c}, true));
    // In frame mode the advance threshold becomes the frame size.
    EXPECT_EQ(CutUtility::Frame_Size(), 100);
    std::vector<QDomDocument> const back = files(generator);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(labels(back[0]), QStringList({"1", "2", "3"}));
    QStringList centres;
    for (int i = 0; i < 3; ++i)
        centres << object(back[0], i).attribute(QStringLiteral("centreX"));
    // Labels only count what was written; the centres tell which piece it was: (0 + 40) / 2 = 20,
    // (30 + 120) / 2 = 75 and (150 + 200) / 2 = 175.
    EXPECT_EQ(centres, QStringList({"20", "75", "175"}));
    // Piece b ends at 120 and does not fit a frame of 100 that starts at 0, so the frame has to
    // move before it; the first advance names 30, the left edge of b. The advances stand inside an
    // object already written, not in the one they make room for.
    EXPECT_EQ(frames(object(back[0], 0)), QStringList({"M 30 152.54", "M 220 152.54"}));
    EXPECT_TRUE(frames(object(back[0], 1)).isEmpty());
    // Writing marks the very polygons it was given, since writeTable passes no copies.
    EXPECT_TRUE(Poly_Est_Coupe(a) && Poly_Est_Coupe(b) && Poly_Est_Coupe(c));
}

TEST_F(CutJob, WindowOrderWithAThresholdBeyondEveryPieceWritesOnePass)
{
    cutSettings().setCutCmdM69(true);
    cutSettings().setCutSeuilAvance(1000);
    cutSettings().setCutLabelM31(true);
    CDbCutSvgGenerator generator{SvgOptions(), PlotterInfo()};
    // The piece further right comes first in the list. Both end well within 1000, so no advance is
    // needed for either.
    ASSERT_TRUE(writeTable(generator, {box(150, 200), box(0, 40)}, true));
    std::vector<QDomDocument> const back = files(generator);
    EXPECT_EQ(labels(back[0]), QStringList({"1", "2"}));
    EXPECT_TRUE(frames(back[0].documentElement()).isEmpty());
}

TEST_F(CutJob, WindowOrderStopsAtFiftyMetresAndTheJobIsNotWhole)
{
    cutSettings().setCutCmdM69(true);
    cutSettings().setCutSeuilAvance(100);
    cutSettings().setCutLabelM31(true);
    struct Row
    {
        char const* what;
        double x0, x1;
    };
    // With a threshold of 100 the limit is 5000 + 100 = 5100. The first row ends at 5101, one too
    // far. The second is 170 - 60 = 110 long, so no frame of 100 can hold it wherever it stands.
    const Row rows[] = {
        {"ending beyond 5000 plus the threshold", 5050, 5101},
        {"longer than the threshold", 60, 170},
    };
    for (Row const& row : rows) {
        CDbCutSvgGenerator generator{SvgOptions(), PlotterInfo()};
        // The first piece is written before the other turns out to be impossible, so the document
        // exists with one object and only the return value tells that the job is incomplete.
        EXPECT_FALSE(writeTable(generator, {box(0, 40), box(row.x0, row.x1)}, true)) << row.what;
        std::vector<QDomDocument> const back = files(generator);
        ASSERT_EQ(back.size(), 1u);
        EXPECT_EQ(labels(back[0]), QStringList({"1"})) << row.what;
    }
    // Ending at 5000 plus the threshold is still written.
    CDbCutSvgGenerator generator{SvgOptions(), PlotterInfo()};
    EXPECT_TRUE(writeTable(generator, {box(0, 40), box(5050, 5100)}, true));
    EXPECT_EQ(labels(files(generator)[0]), QStringList({"1", "2"}));
}

TEST_F(CutJob, SequentialOrderWithFramesAdvancesUntilThePieceFits)
{
    cutSettings().setCutCmdM69(true);
    cutSettings().setCutSeuilAvance(100);
    cutSettings().setCutLabelM31(true);
    // Export type 4 selects the sequential order, which takes the pieces as listed even in frame
    // mode.
    CDbCutSvgGenerator generator(exportType(4), PlotterInfo());
    ASSERT_TRUE(writeTable(generator, {box(0, 50), box(350, 400)}, true));
    std::vector<QDomDocument> const back = files(generator);
    EXPECT_EQ(labels(back[0]), QStringList({"1", "2"}));
    // The frame moves by its own size until the second piece fits: after 100, 200 and 300 it
    // reaches from 300 to 400, and a piece ending exactly at 400 is in. All three advances go into
    // the object written before them.
    EXPECT_EQ(frames(object(back[0], 0)), QStringList({"M 100 152.54", "M 200 152.54", "M 300 152.54"}));
    EXPECT_TRUE(frames(object(back[0], 1)).isEmpty());
}

TEST_F(CutJob, SequentialOrderWithFramesRefusesAPieceNoFrameReaches)
{
    cutSettings().setCutCmdM69(true);
    cutSettings().setCutSeuilAvance(100);
    cutSettings().setCutLabelM31(true);
    CDbPolygone* far = box(0, 50);
    // No number of steps brings a frame to an infinite left edge, so the export has to give up
    // instead of advancing without end.
    far->Rect_Englobant.Gauche = std::numeric_limits<double>::infinity();
    CDbCutSvgGenerator generator{exportType(4), PlotterInfo()};
    EXPECT_FALSE(writeTable(generator, {box(0, 50), far}, true));
    EXPECT_EQ(labels(files(generator)[0]), QStringList({"1"}));
}

TEST_F(CutJob, SequentialOrderWithoutFramesWritesEveryPieceInListOrder)
{
    cutSettings().setCutLabelM31(true);
    CDbCutSvgGenerator generator{SvgOptions(), PlotterInfo()};
    // The further piece is listed first and still no advance is written: without frame mode the
    // positions do not matter.
    ASSERT_TRUE(writeTable(generator, {box(350, 400), box(0, 50)}, false));
    std::vector<QDomDocument> const back = files(generator);
    EXPECT_EQ(labels(back[0]), QStringList({"1", "2"}));
    EXPECT_TRUE(frames(back[0].documentElement()).isEmpty());
    QDomElement const job = back[0].documentElement();
    EXPECT_EQ(job.attribute(QStringLiteral("tissuL")), QStringLiteral("200"));
    EXPECT_EQ(job.attribute(QStringLiteral("tissuW")), QStringLiteral("150"));
}

TEST_F(CutJob, ObjectsHoldWhatTheBaseWritesThenTheCutAttributes)
{
    CDbPolygone* plain = box(0, 40);
    CDbPolygone* slow = box(50, 90);
    slow->Cut_Info.Velocite = 80;
    CDbPolygone* full = box(100, 140);
    full->Cut_Info.Velocite = 100;
    CDbCutSvgGenerator generator{SvgOptions(), PlotterInfo()};
    ASSERT_TRUE(writeTable(generator, {plain, slow, full}, false));
    std::vector<QDomDocument> const back = files(generator);
    ASSERT_EQ(objects(back[0]), 3);
    EXPECT_EQ(object(back[0], 1).attribute(QStringLiteral("velocity")), QStringLiteral("80"));
    // A velocity of 100 counts as full speed and is left out, while 80 is written. A reader of the
    // file has to take a missing attribute as full speed.
    EXPECT_FALSE(object(back[0], 2).hasAttribute(QStringLiteral("velocity")));
    EXPECT_FALSE(object(back[0], 0).hasAttribute(QStringLiteral("label")));

    // What the test generator writes for the same polygons.
    int i = 0;
    // Only the child nodes are compared. The attributes of the object element differ on purpose,
    // because the cut generator adds its own after the base has written the element.
    for (CDbPolygone* p : {plain, slow, full}) {
        // A new generator for each polygon, so the last object of its document is surely the one
        // just written.
        JobTest::TestGenerator plainGenerator;
        QDomElement parent = plainGenerator.createDomDocument(QStringLiteral("x"));
        plainGenerator.exportPolygone(parent, plainGenerator.options(), drawing(), fabric(), p, false, true, false,
                                      18, true, short(i + 1), false, false);
        QString expected;
        QString got;
        QDomElement const mine = parent.lastChildElement(QStringLiteral("object"));
        for (QDomNode n = mine.firstChild(); !n.isNull(); n = n.nextSibling())
            expected += canonical(n);
        for (QDomNode n = object(back[0], i).firstChild(); !n.isNull(); n = n.nextSibling())
            got += canonical(n);
        EXPECT_EQ(got, expected) << i;
        ++i;
    }
}

TEST_F(CutJob, LabelsFollowTheSettingAndExportTypeFive)
{
    struct Row
    {
        char const* what;
        bool m31;
        int type;
        QStringList labels;
    };
    // Type 5 gives labels even with the setting off. The absent labels of the first row read as
    // empty strings.
    const Row rows[] = {
        {"labels off", false, 0, {"", ""}},
        {"labels on", true, 0, {"1", "2"}},
        {"export type 5 labels every piece", false, 5, {"1", "2"}},
    };
    for (Row const& row : rows) {
        cutSettings().setCutLabelM31(row.m31);
        CDbCutSvgGenerator generator(exportType(row.type), PlotterInfo());
        ASSERT_TRUE(writeTable(generator, {box(0, 40), box(50, 90)}, false));
        std::vector<QDomDocument> const back = files(generator);
        EXPECT_EQ(labels(back[0]), row.labels) << row.what;
        // The centre goes with the label: either both are written or neither is.
        EXPECT_EQ(object(back[0], 0).hasAttribute(QStringLiteral("centreX")), !row.labels.first().isEmpty());
    }
}

TEST_F(CutJob, RangeCheckReplacesOnlyAPathsFirstPointOutside)
{
    // Sets the window from 0 to 100 in x and 0 to 150 in y, which both generators share; only the
    // option decides whether it is applied.
    CutUtility::Set_Coord_Origine_Coupeur(0, 0, 100, 150);
    SvgOptions on;
    on.setCheckRange(true);
    CDbCutSvgGenerator checked(on, PlotterInfo());
    CDbCutSvgGenerator unchecked{SvgOptions(), PlotterInfo()};
    QVector<QPointF> path{{120, 10}, {130, 10}};
    EXPECT_TRUE(checked.checkPathValid(path));
    // Just the first point is judged and replaced by (-1, -1). The second one, at 130, is outside
    // too and stays, as it does in the path that starts inside.
    EXPECT_EQ(path, QVector<QPointF>({{-1, -1}, {130, 10}}));
    QVector<QPointF> inside{{50, 10}, {130, 10}};
    EXPECT_TRUE(checked.checkPathValid(inside));
    EXPECT_EQ(inside.first(), QPointF(50, 10));
    QVector<QPointF> one{{120, 10}};
    // A path of a single point outside is refused, and then the point is left as it was, so a
    // caller must look at the result and not at the coordinates.
    EXPECT_FALSE(checked.checkPathValid(one));
    EXPECT_EQ(one.first(), QPointF(120, 10));
    QVector<QPointF> free{{120, 10}, {130, 10}};
    EXPECT_TRUE(unchecked.checkPathValid(free));
    EXPECT_EQ(free.first(), QPointF(120, 10));

    double x = 120;
    double y = 10;
    // A single position is not refused like a path of one point: it becomes (-1, -1) and still
    // counts as valid.
    EXPECT_TRUE(checked.checkDataValid(x, y));
    EXPECT_EQ(x, -1);
    EXPECT_EQ(y, -1);
    x = 120;
    EXPECT_TRUE(unchecked.checkDataValid(x, y));
    EXPECT_EQ(x, 120);
    EXPECT_EQ(checked.tool(), QStringLiteral("yes"));
}

TEST_F(CutJob, ExternalPunchesAndTheirTool)
{
    CDbConteneurPoinconsLibres punches;
    // The window set below ends at 100, so the punch at 500 is the one outside it.
    for (t_Point2D const& at : {t_Point2D(10, 10), t_Point2D(500, 10), t_Point2D(20, 30)})
        punches.Ajouter_Poincon(CDbPoinconsLibres(at));
    CutUtility::Set_Coord_Origine_Coupeur(0, 0, 100, 150);
    struct Row
    {
        short tool;
        char const* expected;
    };
    // Tool 0 gives M43 and tool 1 gives M44; with 2 the attribute is left out. The punch at 500
    // has no circle in any row, although the returned number includes it.
    const Row rows[] = {
        {0, "<external outil=\"M43\"><circle cx=\"10\" cy=\"10\"></circle><circle cx=\"20\" cy=\"30\"></circle></external>"},
        {1, "<external outil=\"M44\"><circle cx=\"10\" cy=\"10\"></circle><circle cx=\"20\" cy=\"30\"></circle></external>"},
        {2, "<external><circle cx=\"10\" cy=\"10\"></circle><circle cx=\"20\" cy=\"30\"></circle></external>"},
    };
    for (Row const& row : rows) {
        cutSettings().setCutExternalPunchHoleTool(row.tool);
        CDbCutSvgGenerator generator{SvgOptions(), PlotterInfo()};
        QDomElement job = generator.createDomDocument(QStringLiteral("x"));
        // Every punch counts, also one outside the window.
        EXPECT_EQ(generator.Decouper_Les_Poincons_Libres_Sans_Frame(job, punches), 3);
        QDomDocument const back = JobTest::readBack(generator.curDomDoc());
        JobTest::expectWellFormedCutJob(back);
        EXPECT_EQ(canonical(back.documentElement().lastChildElement()), QLatin1String(row.expected));
    }
    CDbCutSvgGenerator generator{SvgOptions(), PlotterInfo()};
    QDomElement job = generator.createDomDocument(QStringLiteral("x"));
    // Without punches not even an empty external element is added.
    EXPECT_EQ(generator.Decouper_Les_Poincons_Libres_Sans_Frame(job, CDbConteneurPoinconsLibres()), 0);
    EXPECT_TRUE(job.lastChildElement(QStringLiteral("external")).isNull());
}

TEST_F(CutJob, MiniCutFilesOnePerBlockEachAtTheOrigin)
{
    CDbPolygone* a = box(100, 140);
    CDbPolygone* b = box(300, 320);
    CDbPolygone* c = box(160, 180);
    CDbPolygone* d = box(400, 450);
    // Blocks alternate through the list: a and c form block 3, b and d block 5. The export has to
    // collect each block from pieces that are not neighbours.
    short const blocks[4] = {3, 5, 3, 5};
    CDbPolygoneTable list;
    int i = 0;
    for (CDbPolygone* p : {a, b, c, d}) {
        Set_Info_Block_GrPolys_Dans_Poly(p, 1, 0, blocks[i++]);
        list.append(p);
    }
    cutSettings().setCutLabelM31(true);
    CDbCutSvgGenerator generator{SvgOptions(), PlotterInfo()};
    EXPECT_TRUE(generator.Mini_Cut_File_Export(drawing(), list, fabric(), 200));
    // Each block's pieces leave the list as its file is begun, so an empty list means that no
    // block was left over.
    EXPECT_TRUE(list.isEmpty());
    std::vector<QDomDocument> const back = files(generator);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].documentElement().attribute(QStringLiteral("block_index")), QStringLiteral("3"));
    EXPECT_EQ(back[1].documentElement().attribute(QStringLiteral("block_index")), QStringLiteral("5"));
    EXPECT_EQ(labels(back[0]), QStringList({"1", "2"}));
    // The polygons themselves are moved, not copies. Each block shifts as one by its own left
    // edge: block 3 by 100, so c goes from 160 to 60, and block 5 by 300, so d goes from 400 to
    // 100.
    PolygoneTest::expectRect(a->Rect_Englobant, 0, 0, 40, 10);
    PolygoneTest::expectRect(c->Rect_Englobant, 60, 0, 80, 10);
    PolygoneTest::expectRect(b->Rect_Englobant, 0, 0, 20, 10);
    PolygoneTest::expectRect(d->Rect_Englobant, 100, 0, 150, 10);

    short error = 0;
    Rect_Reel placedBox;
    CDbPolygoneTable empty;
    // An empty list has no extent to move, which is reported through the error argument.
    generator.Ramener_Placement_A_Origine(empty, &error, &placedBox);
    EXPECT_EQ(error, 8006);
}

TEST_F(CutJob, MiniCutFileThatCannotBeWrittenTakesNoIndexOfAnother)
{
    cutSettings().setCutCmdM69(true);
    // With frames on, a threshold of 0 leaves the frame unable to advance, so the very first block
    // fails before it has a document.
    cutSettings().setCutSeuilAvance(0);
    CDbPolygone* a = box(100, 140);
    CDbPolygone* b = box(200, 240);
    CDbPolygone* c = box(300, 340);
    CDbPolygone* d = box(400, 440);
    short const blocks[4] = {4, 6, 4, 7};
    CDbPolygoneTable list;
    int i = 0;
    for (CDbPolygone* p : {a, b, c, d}) {
        Set_Info_Block_GrPolys_Dans_Poly(p, 1, 0, blocks[i++]);
        list.append(p);
    }
    CDbCutSvgGenerator generator{SvgOptions(), PlotterInfo()};
    // This document is the last one in the generator when the block fails. If the export set
    // block_index on the last document without checking, the index of block 4 would land here.
    generator.createDomDocument(QStringLiteral("earlier"));
    EXPECT_FALSE(generator.Mini_Cut_File_Export(drawing(), list, fabric(), 200));
    ASSERT_EQ(generator.domDocs().size(), 1);
    // Pieces a and c are gone from the list because block 4 was begun. The failure ends the export
    // there, so blocks 6 and 7 keep theirs.
    EXPECT_FALSE(generator.domDocs().first().documentElement().hasAttribute(QStringLiteral("block_index")));
    // The list keeps the pieces of the blocks not begun, in their order.
    EXPECT_EQ(list, (CDbPolygoneTable() << b << d));
}

TEST_F(CutJob, StandardExportOfAMarker)
{
    // The job name is the file name without folder and extension, plus "_Marker". The characters
    // with a meaning in XML must come back unchanged from the file, here and in the piece name.
    drawing()->setFilePath(QStringLiteral("/tmp/A<&\"B.mrk"));
    cutSettings().setCutLabelM31(true);
    CDbPolygone* first = placed(0, 0, 40, 20, QStringLiteral("FRONT<"));
    placed(50, 0, 30, 20);
    CDbCutSvgGenerator generator{SvgOptions(), PlotterInfo()};
    ASSERT_TRUE(generator.drawingToSvg(drawing(), 1));
    std::vector<QDomDocument> const back = files(generator);
    ASSERT_EQ(back.size(), 1u);
    QDomElement const header = back[0].documentElement().firstChildElement(QStringLiteral("jobHeader"));
    EXPECT_EQ(header.attribute(QStringLiteral("name")), QStringLiteral("A<&\"B_Marker"));
    EXPECT_EQ(labels(back[0]), QStringList({"1 FRONT<  3 B", "2 FRONT  3 B"}));
    EXPECT_EQ(object(back[0], 0).attribute(QStringLiteral("centreX")), QString::number(first->Get_Centre().x, 'g', 16));
    // The export worked on copies.
    EXPECT_EQ(Poly_Est_Coupe(first), false);
}

TEST_F(CutJob, NothingToCutGivesNoDocument)
{
    struct Row
    {
        char const* what;
        unsigned long copies;
        double length;
        short fabric;
    };
    // The standard export writes a fabric only with exactly one plot copy. A length of 0.00006
    // already counts as none. These cases are not failures: the call returns true, and a caller
    // has to look at the documents to see whether there is a job.
    const Row rows[] = {
        {"plot copies 2", 2, 200, 1},
        {"plot copies 0", 0, 200, 1},
        {"no occupied length", 1, 0.00006, 1},
        {"no such fabric", 1, 200, 2},
        {"fabric 0", 1, 200, 0},
    };
    for (Row const& row : rows) {
        // A piece is placed in each turn, so the missing document is due to the row's values and
        // not to an empty marker.
        placed(0, 0, 40, 20);
        fabric()->setPlotCopies(row.copies);
        marker->layOut(1, {{row.length, 150.0}});
        CDbCutSvgGenerator generator{SvgOptions(), PlotterInfo()};
        EXPECT_TRUE(generator.drawingToSvg(drawing(), row.fabric)) << row.what;
        EXPECT_TRUE(generator.domDocs().isEmpty()) << row.what;
    }
    CDbCutSvgGenerator generator{SvgOptions(), PlotterInfo()};
    EXPECT_TRUE(generator.drawingToSvg(nullptr, 1));
}

TEST_F(CutJob, AnEmptyMarkerGivesNoDocument)
{
    marker->layOut(1, {{0.0, 150.0}});
    CDbCutSvgGenerator empty{SvgOptions(), PlotterInfo()};
    EXPECT_TRUE(empty.drawingToSvg(drawing(), 1));
    EXPECT_TRUE(empty.domDocs().isEmpty());

    // A length but no piece: a job without objects.
    marker->layOut(1, {{200.0, 150.0}});
    // Here the length decides and not the pieces: a fabric with a length gets its document even
    // with nothing on it.
    CDbCutSvgGenerator generator{SvgOptions(), PlotterInfo()};
    EXPECT_TRUE(generator.drawingToSvg(drawing(), 1));
    std::vector<QDomDocument> const back = files(generator);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(objects(back[0]), 0);
}

TEST_F(CutJob, AFrameThatCannotAdvanceGivesNoDocument)
{
    placed(0, 0, 40, 20);
    struct Row
    {
        char const* what;
        double table, scale, threshold;
    };
    // Each row spoils one value and keeps the others usable. In the last one the piece is 40 wide
    // and the cutter table only 30 long. Unlike a job with nothing to cut, these return false.
    const Row rows[] = {
        {"cutter table of 0", 0, 100, 100},
        {"X scale of 0", 5000, 0, 100},
        {"threshold of 0", 5000, 100, 0},
        {"table shorter than the widest piece", 30, 100, 100},
    };
    for (Row const& row : rows) {
        cutSettings().setCutCmdM69(true);
        cutSettings().setCutLongueur(row.table);
        cutSettings().setCutEchelleX(row.scale);
        cutSettings().setCutSeuilAvance(row.threshold);
        CDbCutSvgGenerator generator{SvgOptions(), PlotterInfo()};
        EXPECT_FALSE(generator.drawingToSvg(drawing(), 1)) << row.what;
        EXPECT_TRUE(generator.domDocs().isEmpty()) << row.what;
    }
}

TEST_F(CutJob, APieceThatCannotBeFoundEndsTheJob)
{
    cutSettings().setCutLabelM31(true);
    CDbPolygone* lost = box(50, 90);
    // A polygon from box() is bound to no piece and can be written as it is; with an index that
    // matches no piece, the lookup fails.
    lost->Index_Piece = 99;
    CDbCutSvgGenerator generator{SvgOptions(), PlotterInfo()};
    EXPECT_FALSE(writeTable(generator, {box(0, 40), lost, box(100, 140)}, false));
    std::vector<QDomDocument> const back = files(generator);
    // The third piece could be written but is not: the job ends at the first failure instead of
    // leaving a gap.
    EXPECT_EQ(labels(back[0]), QStringList({"1"}));
}

TEST_F(CutJob, APieceTheBaseDropsTakesNothingFromTheOneBefore)
{
    cutSettings().setCutLabelM31(true);
    // A fabric with pieces is not hybrid: a polygon bound to no piece but with a twin
    // makes the base look the piece up and drop it.
    placed(300, 0, 10, 10);
    CDbPolygone* dropped = box(50, 90);
    dropped->Poly_Cut_Down = PolygoneTest::polygone(50, 0, 40, 10);
    dropped->Poly_Cut_Down->Index_Piece = 1;
    // The velocity and label are set on an object after the base has written it. As the base
    // writes none for this polygon, they must not go to the last object present, which belongs to
    // the first piece.
    dropped->Cut_Info.Velocite = 70;
    CDbCutSvgGenerator generator{SvgOptions(), PlotterInfo()};
    EXPECT_FALSE(writeTable(generator, {box(0, 40), dropped}, false));
    std::vector<QDomDocument> const back = files(generator);
    ASSERT_EQ(objects(back[0]), 1);
    EXPECT_EQ(object(back[0], 0).attribute(QStringLiteral("label")), QStringLiteral("1"));
    EXPECT_FALSE(object(back[0], 0).hasAttribute(QStringLiteral("velocity")));
}

TEST_F(CutJob, CharactersXmlCannotHoldAreDropped)
{
    drawing()->setFilePath(QStringLiteral("/tmp/A") + QChar(0x1) + QStringLiteral("B") + QChar(0xFFFF) + QStringLiteral(".mrk"));
    cutSettings().setCutLabelM31(true);
    // The control character 0x1F and the lone surrogate 0xD800 are not allowed in XML and vanish;
    // the tab is allowed and stays in the label.
    placed(0, 0, 40, 20, QStringLiteral("F") + QChar(0x1F) + QStringLiteral("\tX") + QChar(0xD800));
    CDbCutSvgGenerator generator{SvgOptions(), PlotterInfo()};
    ASSERT_TRUE(generator.drawingToSvg(drawing(), 1));
    std::vector<QDomDocument> const back = files(generator);
    EXPECT_EQ(back[0].documentElement().firstChildElement().attribute(QStringLiteral("name")),
              QStringLiteral("AB_Marker"));
    EXPECT_EQ(labels(back[0]), QStringList({"1 F\tX  3 B"}));
}

TEST_F(CutJob, OptimisedExportOfTheCutOrderView)
{
    cutSettings().setCutLabelM31(true);
    CDbPolygone* a = box(0, 40);
    CDbPolygone* b = box(50, 90);
    // The optimised export works on the inner contour, so each polygon gets one as a copy of its
    // outer contour first.
    for (CDbPolygone* p : {a, b})
        p->Cut_Info.Duplique_Liste_Dans_Interne(p->Liste_Vect_Contour[0]);
    (*b->Cut_Info.Contour_Interne)[1].Caracteristique = 3;
    drawing()->Polys_Cut = new QVector<CDbPolygone*>{a, b};
    drawing()->Polys_Cut_Construits = true;
    SvgOptions options;
    options.setCaller(SvgOptions::CallerCutSections);
    // Two copies are accepted here, whereas the standard export writes nothing unless there is
    // exactly one.
    fabric()->setPlotCopies(2);
    CDbCutSvgGenerator generator(options, PlotterInfo());
    bool const ok = generator.ParvexDrawingToSvg(drawing(), 1);
    // The drawing gives its view list back before the polygons go.
    drawing()->Polys_Cut->clear();
    EXPECT_TRUE(ok);
    EXPECT_TRUE(drawing()->Cut_Exporte);
    std::vector<QDomDocument> const back = files(generator);
    ASSERT_EQ(back.size(), 1u);
    // This export numbers from 0, the standard one from 1.
    EXPECT_EQ(labels(back[0]), QStringList({"0", "1"}));
    // The double notch of the copy was made simple; the contour itself is untouched.
    EXPECT_EQ(b->Cut_Info.Contour_Interne->Get_Nb_Points(), 7);
    // The inner contour was copied from this one and has seven points after the export, so the
    // change was made to the copy alone.
    EXPECT_EQ(b->Liste_Vect_Contour[0]->Get_Nb_Points(), 5);

    // A missing fabric, a null drawing and zero copies throw here, while drawingToSvg returns true
    // for the same three.
    EXPECT_THROW(CDbCutSvgGenerator(options, PlotterInfo()).ParvexDrawingToSvg(drawing(), 2), AssertionError);
    EXPECT_THROW(CDbCutSvgGenerator(options, PlotterInfo()).ParvexDrawingToSvg(nullptr, 1), AssertionError);
    fabric()->setPlotCopies(0);
    EXPECT_THROW(CDbCutSvgGenerator(options, PlotterInfo()).ParvexDrawingToSvg(drawing(), 1), AssertionError);
    fabric()->setPlotCopies(1);
    marker->layOut(1, {{0.0, 150.0}});
    CDbCutSvgGenerator empty(options, PlotterInfo());
    // No occupied length is a plain false and not an exception, and again differs from
    // drawingToSvg, which returns true.
    EXPECT_FALSE(empty.ParvexDrawingToSvg(drawing(), 1));
    EXPECT_TRUE(empty.domDocs().isEmpty());
}

TEST_F(CutJob, FreePunchesShiftTheLabelNumbers)
{
    cutSettings().setCutLabelM31(true);
    cutSettings().setCutExternalPunchHoles(true);
    for (t_Point2D const& at : {t_Point2D(100, 100), t_Point2D(110, 100), t_Point2D(120, 100)})
        marker->layer(1, 1)->Poincons_Libres->Ajouter_Poincon(CDbPoinconsLibres(at));
    placed(0, 0, 40, 20);
    CDbCutSvgGenerator standard{SvgOptions(), PlotterInfo()};
    ASSERT_TRUE(standard.drawingToSvg(drawing(), 1));
    std::vector<QDomDocument> back = files(standard);
    // Only the number in front of the first space is compared. The three free punches are counted
    // first, so the first piece gets 3 + 1 = 4.
    EXPECT_EQ(labels(back[0]).first().section(QLatin1Char(' '), 0, 0), QStringLiteral("4"));
    EXPECT_EQ(back[0].documentElement().elementsByTagName(QStringLiteral("circle")).count(), 3);

    CDbPolygone* a = box(0, 40);
    a->Cut_Info.Duplique_Liste_Dans_Interne(a->Liste_Vect_Contour[0]);
    drawing()->Polys_Cut = new QVector<CDbPolygone*>{a};
    SvgOptions options;
    options.setCaller(SvgOptions::CallerCutSections);
    CDbCutSvgGenerator optimised(options, PlotterInfo());
    bool const ok = optimised.ParvexDrawingToSvg(drawing(), 1);
    // The view list must let go of the polygon before the fixture deletes it; clearing comes
    // before the assertion, so it happens even if the export failed.
    drawing()->Polys_Cut->clear();
    ASSERT_TRUE(ok);
    back = files(optimised);
    // The same shift on a numbering that starts at 0: 3 + 0 = 3.
    EXPECT_EQ(labels(back[0]), QStringList({"3"}));
}

TEST_F(CutJob, RemnantCutsCloseTheJobOfExportTypeOne)
{
    cutSettings().setCutFabricEdge(true);
    cutSettings().setCutFabricEdgeSpacing(20);
    cutSettings().setCutFabricEdgeLength(5);
    struct Row
    {
        char const* what;
        int type;
        bool frames;
        int scraps;
    };
    // Remnant cuts need export type 1 as well as the setting: the last row has the setting on and
    // still gets none. Frame mode changes only how far they reach.
    const Row rows[] = {
        {"export type 1", 1, false, 1},
        {"export type 1, window order", 1, true, 1},
        {"export type 0", 0, false, 0},
    };
    for (Row const& row : rows) {
        cutSettings().setCutCmdM69(row.frames);
        CDbCutSvgGenerator generator{exportType(row.type), PlotterInfo()};
        ASSERT_TRUE(writeTable(generator, {box(0, 50)}, row.frames)) << row.what;
        std::vector<QDomDocument> const back = files(generator);
        // Taken as the last child on purpose: the remnant cuts must come after the pieces, since
        // they close the job.
        QDomElement const last = back[0].documentElement().lastChildElement();
        EXPECT_EQ(back[0].documentElement().elementsByTagName(QStringLiteral("scrap")).count(), row.scraps)
            << row.what;
        if (row.scraps == 0)
            continue;
        EXPECT_EQ(last.tagName(), QStringLiteral("scrap")) << row.what;
        // Cuts at 20 and 40 over the piece's height of 10 on a fabric of 150, clipped
        // to the window in frame mode only.
        EXPECT_EQ(last.elementsByTagName(QStringLiteral("s")).count(), 4) << row.what;
        // With a spacing of 20 and a piece 50 long, cuts fall at 20 and 40, as 60 would lie beyond
        // it. Each starts at the piece's upper edge of 10 and, without frames, runs over the
        // fabric by the set length: 150 + 5 = 155.
        EXPECT_EQ(last.firstChildElement().text(),
                  row.frames ? QStringLiteral("M 20 10L 20 152.54") : QStringLiteral("M 20 10L 20 155"))
            << row.what;
    }
}
