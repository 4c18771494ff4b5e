// Following linked pattern files: which links the check finds changed, missing or up
// to date, the question and its two answers, the update of a style from its file (nest,
// size names and numbers, pieces, date, the undo history dropped), the refusals, files
// protected by a password, the renumbering of placed sizes, the compaction that follows
// an update, and files that are cut, damaged or not regular files at all.

#include "Laybook/update/LinkedFilesUpdate.h"

#include "KivCore/app/ModalHook.h"
#include "Laybook/marker/document/Document.h"
#include "Laybook/marker/file/Data_File_Link.h"
#include "Laybook/marker/file/MarkerDirectWriter.h"
#include "Laybook/marker/objects/Polygone_Groupes.h"
#include "Laybook/marker/styles/StyleObject.h"
#include "Laybook/update/ProtectedFileOpenDialog.h"
#include "tests/Laybook/CrowdedLayer.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/Laybook/PatternFileFixture.h"
#include "tests/Laybook/placement/PlacementOracle.h"
#include "tests/support/Throws.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include <sys/stat.h>

using namespace KivSystem;
using LaybookTest::MarkerFixture;
using LaybookTest::PatternFileBuilder;
using LaybookTest::PatternFileSpec;
using LaybookTest::PatternPiece;

namespace {

QString const kLinkQuestion = QStringLiteral(
    "Some linked Pattern files were modified. Do you want to update the marker?\nWARNING: Notch conversion and "
    "links in plaid and stripes on the fabric\nsimulation area might be lost.");
QString const kMissingLinkedFiles =
    QStringLiteral("Some linked pattern files could not be located. The related links will be removed.");
qint64 const kLinkedFileTime = 1700000000;

PatternPiece linkedCotton(double width)
{
    return PatternPiece{width, 5.0, true, QStringLiteral("Cotton"), false, 1};
}

// The file's nest: sizes 11 to 13 named S, M and L.
t_Gradation linkedFileNest()
{
    t_Gradation nest;
    short number = 11;
    for (char const* name : {"S", "M", "L"})
        nest.Ajoute_Grandeur_Info(t_Grandeur_Info(number++, 1, QString::fromLatin1(name), true));
    nest.Index_Grandeur_Base = 2;
    return nest;
}

void setLinkedFileTime(QString const& path, qint64 seconds)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC), QFileDevice::FileModificationTime));
}

// A marker of one layer and the fabric "Cotton": style 1 ("coat", sizes 1 to 3) with
// a 10 x 5 piece placed once; more styles on demand. Message boxes are recorded and
// answered with the button named by `choice`; the password dialog types `typed`, or
// is cancelled without it.
class LinkedFiles : public ::testing::Test
{
protected:
    LinkedFiles() : LinkedFiles(1) {}
    explicit LinkedFiles(short fabrics) : m({true}, fabrics)
    {
        QSettings().setValue(QStringLiteral("compat/locale"), 1);
        setModalHook([this](QDialog& dialog) {
            if (auto* box = qobject_cast<QMessageBox*>(&dialog)) {
                shown << box->text();
                titles << box->windowTitle();
                QStringList names;
                for (QAbstractButton* b : box->buttons()) {
                    names << b->text();
                    if (b->text() == choice)
                        b->click();
                }
                buttons << names;
                return 0;
            }
            if (auto* password = qobject_cast<ProtectedFileOpenDialog*>(&dialog)) {
                ++passwordAsked;
                if (!typed)
                    return int(QDialog::Rejected);
                password->findChild<QLineEdit*>(QStringLiteral("editProtectedCode"))->setText(*typed);
                return int(QDialog::Accepted);
            }
            return int(QDialog::Rejected);
        });
        m.fabric(1)->setTissusName(QStringLiteral("Cotton"));
        addStyle();
        CDbPieceObject* piece = m.addPiece(1, 1, 10.0, 5.0);
        // A marker piece names its fabric as a piece read from a pattern file does.
        piece->Set_KIV_Piece_String(CDbPieceInfo::e_Info_Tissu, QStringLiteral("Cotton"));
        m.place(1, 1, piece, 2, LaybookTest::placedAt(0.0, 0.0));
    }
    ~LinkedFiles() override
    {
        document.reset();
        setModalHook(ModalHook());
        QSettings().remove(QStringLiteral("compat/locale"));
    }

    short addStyle() { return m.addStyle(QStringLiteral("coat"), {{1, "1", {1}}, {2, "2", {1}}, {3, "3", {1}}}); }

    // Settles the marker and hands it to a document, whose undo stack the update clears.
    void open()
    {
        LaybookTest::settleForSaving(m);
        document = m.handOver();
        drawing = &m.drawing();
    }

    CDbStyleObject* style(short n) const { return m.drawing().Avoir_Style(short(n - 1)); }
    QString path(short n) const
    {
        QString p;
        style(n)->Avoir_LinkFile(&p);
        return p;
    }
    void link(short n, QString const& file, unsigned long date = 0)
    {
        style(n)->Set_FileLink_Info(file);
        style(n)->Active_Link_Info();
        style(n)->Set_Date_Modif_Link_Info(date);
    }
    // A pattern file of the test's folder, dated.
    QString patternFile(QString const& name, PatternFileSpec const& spec, qint64 time = kLinkedFileTime)
    {
        QString const p = files.write(name, spec).path;
        setLinkedFileTime(p, time);
        return p;
    }
    static PatternFileSpec goodSpec()
    {
        PatternFileSpec spec;
        spec.nest = linkedFileNest();
        spec.pieces = {linkedCotton(30.0), linkedCotton(40.0)};
        return spec;
    }
    // The model as a file holds it; the links' bookkeeping goes with it.
    QByteArray modelBytes() { return CMarkerDirectWriter(drawing).writeBody(0); }
    std::vector<double> pieceWidths() const
    {
        std::vector<double> widths;
        for (CDbPieceObject* p = m.fabric(1)->Premiere_Piece; p != nullptr; p = p->Get_Piece_Suivante())
            widths.push_back(LaybookTest::patternExtent(p).width());
        std::sort(widths.begin(), widths.end());
        return widths;
    }

    MarkerFixture m;
    PatternFileBuilder files;
    boost::shared_ptr<Document> document;
    CDbMarkerDrawing* drawing = nullptr;
    QStringList shown;
    QStringList titles;
    QList<QStringList> buttons;
    QString choice = QStringLiteral("Update");
    std::optional<QString> typed;
    int passwordAsked = 0;
};

} // namespace

TEST_F(LinkedFiles, LinkQueriesAndDroppingEveryLink)
{
    open();
    short const second = addStyle();
    EXPECT_FALSE(drawing->Link_Existe_Dans_Document());
    // Linked with no path: not a link.
    link(second, QString());
    EXPECT_FALSE(drawing->Link_Existe_Dans_Document());
    link(1, files.pathOf(QStringLiteral("a.kiv")), 7);
    EXPECT_TRUE(drawing->Link_Existe_Dans_Document());
    drawing->Defaire_Links_Existant_Dans_Document();
    EXPECT_FALSE(drawing->Link_Existe_Dans_Document());
    EXPECT_FALSE(style(1)->Est_Linked());
    EXPECT_EQ(path(1), files.pathOf(QStringLiteral("a.kiv")));
    EXPECT_EQ(style(1)->Date_Modif_Link_Info(), 7u);
    // Only links with a path are dropped.
    EXPECT_TRUE(style(second)->Est_Linked());
}

TEST_F(LinkedFiles, CheckStandsAsideWhenLinksAreSwitchedOffOrThereIsNoStyle)
{
    open();
    link(1, patternFile(QStringLiteral("a.kiv"), goodSpec()));
    drawing->Links_Desactives = true;
    EXPECT_FALSE(drawing->Update_Si_Linked_Document_Mk());
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_TRUE(style(1)->Est_Linked());

    // No style table: a hybrid marker.
    CDbMarkerDrawing hybrid;
    EXPECT_FALSE(hybrid.Update_Si_Linked_Document_Mk());
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(LinkedFiles, UpToDateLinkIsLeftAlone)
{
    open();
    link(1, patternFile(QStringLiteral("a.kiv"), goodSpec()), kLinkedFileTime);
    QByteArray const before = modelBytes();
    EXPECT_FALSE(drawing->Update_Si_Linked_Document_Mk());
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_TRUE(style(1)->Est_Linked());
    EXPECT_TRUE(modelBytes() == before);
}

TEST_F(LinkedFiles, DecliningUnlinksEveryChangedLinkAndReadsNoFile)
{
    open();
    short const second = addStyle();
    // Files that cannot be read: reading either would say so.
    for (char const* name : {"a.kiv", "b.kiv"})
        ASSERT_EQ(::mkfifo(QFile::encodeName(files.pathOf(QString::fromLatin1(name))).constData(), 0600), 0);
    link(1, files.pathOf(QStringLiteral("a.kiv")), 0);
    link(second, files.pathOf(QStringLiteral("b.kiv")), 12345);
    int const counter = drawing->Compteur_Modifications;
    choice = QStringLiteral("No, Unlink");
    EXPECT_FALSE(drawing->Update_Si_Linked_Document_Mk());
    ASSERT_EQ(shown, QStringList{kLinkQuestion});
    EXPECT_EQ(titles, QStringList{QStringLiteral("Links")});
    EXPECT_EQ(buttons.front(), (QStringList{QStringLiteral("Update"), QStringLiteral("No, Unlink")}));
    for (short s : {short(1), second}) {
        EXPECT_FALSE(style(s)->Est_Linked());
        EXPECT_TRUE(path(s).isEmpty());
    }
    EXPECT_EQ(drawing->Compteur_Modifications, counter + 2);
}

TEST_F(LinkedFiles, MissingFilesAreReportedOnceAndUnlinked)
{
    open();
    short const second = addStyle();
    short const third = addStyle();
    link(1, files.pathOf(QStringLiteral("gone.kiv")));
    link(second, files.pathOf(QStringLiteral("gone too.kiv")), 99);
    link(third, QString());
    EXPECT_FALSE(drawing->Update_Si_Linked_Document_Mk());
    EXPECT_EQ(shown, QStringList{kMissingLinkedFiles});
    for (short s : {short(1), second, third}) {
        EXPECT_FALSE(style(s)->Est_Linked()) << s;
        EXPECT_TRUE(path(s).isEmpty()) << s;
    }
}

TEST_F(LinkedFiles, AcceptedUpdateFollowsTheFile)
{
    open();
    document->undoStack()->push(new QUndoCommand(QStringLiteral("earlier")));
    QString const file = patternFile(QStringLiteral("a.kiv"), goodSpec());
    link(1, file, 0);
    EXPECT_TRUE(drawing->Update_Si_Linked_Document_Mk());
    EXPECT_EQ(shown, QStringList{kLinkQuestion});
    CDbStyleObject* const s = style(1);
    EXPECT_TRUE(s->Est_Linked());
    EXPECT_EQ(path(1), file);
    EXPECT_EQ(s->Date_Modif_Link_Info(), static_cast<unsigned long>(kLinkedFileTime));
    ASSERT_NE(s->Get_Grading_Style(), nullptr);
    ASSERT_EQ(s->Get_Grading_Style()->Nid_Nb_Grandeurs(), 3);
    for (short j = 0; j < 3; ++j) {
        QString name;
        s->Get_Appellation_Grandeur_L_BreakDowns(0, j, name);
        EXPECT_EQ(name, QStringList({"S", "M", "L"}).at(j));
        EXPECT_EQ(s->Get_Numero_Grandeur_L_BreakDowns(0, j), 11 + j);
        EXPECT_EQ(s->Get_Grading_Style()->Get_Numero_Grandeur(j), 11 + j);
    }
    EXPECT_EQ(pieceWidths(), (std::vector<double>{30.0, 40.0}));
    // The groups and pieces the history held are gone with the old model.
    EXPECT_EQ(document->undoStack()->count(), 0);

    // Now up to date: nothing more happens.
    shown.clear();
    EXPECT_FALSE(drawing->Update_Si_Linked_Document_Mk());
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(LinkedFiles, WithoutTheQuestionTheUpdateRunsAtOnce)
{
    open();
    drawing->Links->Avec_Alerte = false;
    link(1, patternFile(QStringLiteral("a.kiv"), goodSpec()), 1);
    EXPECT_TRUE(drawing->Update_Si_Linked_Document_Mk());
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_EQ(pieceWidths(), (std::vector<double>{30.0, 40.0}));
}

TEST_F(LinkedFiles, ARefusedSecondFileKeepsEveryLink)
{
    open();
    short const second = addStyle();
    link(1, patternFile(QStringLiteral("a.kiv"), goodSpec()));
    PatternFileSpec empty = goodSpec();
    empty.pieces.clear();
    QString const refused = patternFile(QStringLiteral("b.kiv"), empty);
    link(second, refused, 5);
    EXPECT_TRUE(drawing->Update_Si_Linked_Document_Mk());
    EXPECT_EQ(shown, (QStringList{kLinkQuestion, QStringLiteral("Cannot link this file, because there is no piece.\n\n"
                                                            "File:        b.kiv")}));
    EXPECT_TRUE(style(1)->Est_Linked());
    EXPECT_EQ(style(1)->Date_Modif_Link_Info(), static_cast<unsigned long>(kLinkedFileTime));
    EXPECT_TRUE(style(second)->Est_Linked());
    EXPECT_EQ(path(second), refused);
    EXPECT_EQ(style(second)->Date_Modif_Link_Info(), 5u);
}

TEST_F(LinkedFiles, RefusalsInTheirOrder)
{
    open();
    struct Row
    {
        char const* name;
        std::function<void(PatternFileSpec&)> change;
        char const* text;
    } const rows[] = {
        {"desizing and no piece",
         [](PatternFileSpec& s) {
             s.nest.Index_Desizing = 1;
             s.pieces.clear();
         },
         "Cannot link this file, because it contains a temporary desizing."},
        {"no piece", [](PatternFileSpec& s) { s.pieces.clear(); }, "Cannot link this file, because there is no piece."},
        {"nest not defined", [](PatternFileSpec& s) { s.nest.Index_Grandeur_Base = 0; },
         "Cannot link this file, because the grading nest is not defined."},
        {"size count", [](PatternFileSpec& s) { s.nest = LaybookTest::nestOfBreaks({1, 1}, 1); },
         "Cannot link this file, because the number of sizes is different."},
        {"no common fabric", [](PatternFileSpec& s) { s.pieces = {PatternPiece{10, 5, true, "Silk", false, 1}}; },
         "Cannot link this file, because it has no common fabric."},
        {"old version", [](PatternFileSpec& s) { s.outerVersion = 398; },
         "Can only link with Pattern files from version 4.0 to the current version."},
    };
    // The measures an update pass recomputes, settled first.
    ASSERT_TRUE(drawing->Update_Link_File(false));
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        PatternFileSpec spec = goodSpec();
        row.change(spec);
        link(1, patternFile(QStringLiteral("r.kiv"), spec), 0);
        QByteArray const before = modelBytes();
        t_Gradation const* const nest = style(1)->Get_Grading_Style();
        shown.clear();
        // Tried and refused: no update was applied.
        EXPECT_FALSE(drawing->Update_Link_File(false));
        EXPECT_EQ(shown, QStringList{QString::fromLatin1(row.text) + QStringLiteral("\n\nFile:        r.kiv")});
        EXPECT_EQ(style(1)->Get_Grading_Style(), nest);
        EXPECT_TRUE(modelBytes() == before);
    }
}

TEST_F(LinkedFiles, AnEmptyPathIsSkippedByTheUpdate)
{
    open();
    link(1, QString());
    EXPECT_TRUE(drawing->Update_Link_File(false));
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_TRUE(style(1)->Est_Linked());
}

TEST_F(LinkedFiles, ProtectedFiles)
{
    open();
    PatternFileSpec spec = goodSpec();
    spec.password = QStringLiteral("secret");
    QString const file = patternFile(QStringLiteral("p.kiv"), spec);
    struct Row
    {
        char const* name;
        QString stored;
        std::optional<QString> typed;
        bool result;
        int asked;
        QString kept;
    } const rows[] = {
        {"cancelled", QString(), std::nullopt, false, 1, QString()},
        {"stored", QStringLiteral("secret"), std::nullopt, true, 0, QStringLiteral("secret")},
        {"typed", QStringLiteral("wrong"), QStringLiteral("secret"), true, 1, QStringLiteral("secret")},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        link(1, file, 0);
        style(1)->setLinkedFilePassword(row.stored);
        typed = row.typed;
        passwordAsked = 0;
        shown.clear();
        EXPECT_EQ(drawing->Update_Link_File(false), row.result);
        EXPECT_EQ(passwordAsked, row.asked);
        EXPECT_TRUE(shown.isEmpty()) << shown.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(style(1)->getLinkedFilePassword(), row.kept);
        EXPECT_EQ(style(1)->Date_Modif_Link_Info(), row.result ? static_cast<unsigned long>(kLinkedFileTime) : 0UL);
    }
}

// The mend: a polygon whose number the piece lacks, or whose position is beyond the
// new nest, keeps its number instead of reading the nest outside its sizes.
TEST_F(LinkedFiles, SizeRenumberingPolygonsBeforePieces)
{
    CDbPieceObject* piece = m.fabric(1)->Premiere_Piece;
    CDbPolygone* second = m.place(1, 1, piece, 2, LaybookTest::placedAt(20, 0))->Premier_Poly;
    CDbPolygone* third = m.place(1, 1, piece, 3, LaybookTest::placedAt(40, 0))->Premier_Poly;
    CDbPolygone* stray = m.place(1, 1, piece, 1, LaybookTest::placedAt(60, 0))->Premier_Poly;
    stray->No_Grandeur = 9;
    short const other = addStyle();
    CDbPieceObject* foreign = m.addPiece(1, other, 8.0, 4.0);
    CDbPolygone* untouched = m.place(1, 1, foreign, 2, LaybookTest::placedAt(80, 0))->Premier_Poly;
    open();
    // Two sizes, 21 and 22: the old numbers 1 and 2 are their positions.
    style(1)->Set_Grading_Style(new t_Gradation(LaybookTest::nestOfBreaks({1, 1}, 1, 21)));
    Asservir_Tailles_Pieces_Marker(drawing, 1);
    EXPECT_EQ(second->No_Grandeur, 22);
    EXPECT_EQ(third->No_Grandeur, 3);
    EXPECT_EQ(stray->No_Grandeur, 9);
    EXPECT_EQ(untouched->No_Grandeur, 2);
    EXPECT_EQ(piece->Get_Piece_Grandeur(1)->No_Grandeur, 21);
    EXPECT_EQ(piece->Get_Piece_Grandeur(2)->No_Grandeur, 22);
    EXPECT_EQ(piece->Get_Piece_Grandeur(3)->No_Grandeur, 3);
    EXPECT_EQ(foreign->Get_Piece_Grandeur(2)->No_Grandeur, 2);
}

TEST_F(LinkedFiles, OverlapHandlingMeasuresEveryLayer)
{
    open();
    KivTest::expectThrow<FatalError>(
        [] {
            CDbMarkerDrawing none;
            Tester_Et_Enlever_Overlaps_Si_Requis(&none, false);
        },
        "Unexpected error:invalid layers.");
    CDbGrPolysObject* group = m.fabric(1)->Get_Liste_Groupes_A_Placer(1);
    ASSERT_NE(group, nullptr);
    group->Set_Selection(true);
    m.layer(1, 1)->Longueur_Occupee = 0.0;
    Tester_Et_Enlever_Overlaps_Si_Requis(drawing, false);
    EXPECT_GT(m.layer(1, 1)->Longueur_Occupee, 0.0);
    EXPECT_FALSE(group->Get_Selection());
}

namespace {

// Beside the linked style's fabric, a fabric "Silk" whose layer is the crowded layer,
// of an unlinked style.
class LinkedFilesBesideACrowdedLayer : public LinkedFiles
{
protected:
    LinkedFilesBesideACrowdedLayer() : LinkedFiles(2)
    {
        m.fabric(2)->setTissusName(QStringLiteral("Silk"));
        LaybookTest::layCrowdedLayer(m, 2, 1, m.addStyle(QStringLiteral("skirt"), {{1, "1", {1}}}, {2}));
    }

    // The crowded layer's pairs of polygons, by their place in its chain.
    std::set<std::pair<int, int>> crowdedPairs() const
    {
        PlacementOracle::Constat const found = PlacementOracle::examinerLayer(m.fabric(2), 1);
        return std::set<std::pair<int, int>>(found.chevauchements.begin(), found.chevauchements.end());
    }
};

} // namespace

// The update compacts a layer, when asked, only after a style took its file, and then
// through the net of every compaction: the crowded layer, which the best method would
// leave with a new overlapping pair, is left as it stood and the user told once. A pass
// that took no file moves nothing and keeps the history; a compaction empties it first,
// since no step records the compaction and an older step would lay its groups back over
// pieces it moved.
TEST_F(LinkedFilesBesideACrowdedLayer, CompactionAfterTheUpdateAddsNoOverlapAndKeepsNoStaleHistory)
{
    QString const kRefusedCompaction = QStringLiteral(
        "The compaction would leave pieces overlapping that were apart: the placement is left as it was.");
    open();
    // The measures and marks an update pass sets, settled first.
    ASSERT_TRUE(drawing->Update_Link_File(false));
    std::set<std::pair<int, int>> const crowded = crowdedPairs();
    ASSERT_EQ(crowded.size(), 3u);
    auto noNewPair = [&] {
        for (std::pair<int, int> const& pair : crowdedPairs())
            EXPECT_EQ(crowded.count(pair), 1u) << "polygons " << pair.first << " and " << pair.second << " now overlap";
    };
    PatternFileSpec empty = goodSpec();
    empty.pieces.clear();

    {
        SCOPED_TRACE("a file refused");
        link(1, patternFile(QStringLiteral("refused.kiv"), empty), 0);
        document->undoStack()->push(new QUndoCommand(QStringLiteral("earlier")));
        QByteArray const before = modelBytes();
        shown.clear();
        EXPECT_FALSE(drawing->Update_Link_File(true));
        EXPECT_EQ(shown, QStringList{QStringLiteral("Cannot link this file, because there is no piece.\n\n"
                                                    "File:        refused.kiv")});
        EXPECT_TRUE(modelBytes() == before);
        noNewPair();
        EXPECT_EQ(document->undoStack()->count(), 1);
    }
    {
        SCOPED_TRACE("the overlap handling alone");
        shown.clear();
        Tester_Et_Enlever_Overlaps_Si_Requis(drawing, true);
        noNewPair();
        EXPECT_EQ(document->undoStack()->count(), 0);
        EXPECT_EQ(shown, QStringList{kRefusedCompaction});
    }
    {
        SCOPED_TRACE("a file taken");
        link(1, patternFile(QStringLiteral("taken.kiv"), goodSpec()), 0);
        document->undoStack()->push(new QUndoCommand(QStringLiteral("earlier")));
        shown.clear();
        EXPECT_TRUE(drawing->Update_Link_File(true));
        EXPECT_EQ(pieceWidths(), (std::vector<double>{30.0, 40.0}));
        noNewPair();
        EXPECT_EQ(document->undoStack()->count(), 0);
        EXPECT_EQ(shown, QStringList{kRefusedCompaction});
        // The layer given back is marked as the pass without compaction marks it.
        std::vector<CDbPolygone*> const polygons = PlacementOracle::polygonesPlaces(m.fabric(2), 1);
        for (std::pair<int, int> const& pair : crowdedPairs()) {
            EXPECT_TRUE(Get_Marque_Intersect_Poly(polygons[pair.first])) << pair.first;
            EXPECT_TRUE(Get_Marque_Intersect_Poly(polygons[pair.second])) << pair.second;
        }
    }
}

// Hostile linked files: every cut length of a good file, every flipped byte of it, and
// a FIFO in a file's place. Each gives one message and leaves the marker as it was, or
// (a flip that still reads) updates the style with no message at all and leaves a
// marker that can still be saved.
TEST_F(LinkedFiles, HostileFiles)
{
    open();
    PatternFileSpec spec = goodSpec();
    spec.pieces = {linkedCotton(30.0)};
    QByteArray const good = LaybookTest::patternFileBody(spec);
    // The measures an update pass recomputes, settled once, so that a pass that
    // changes nothing leaves the same bytes.
    ASSERT_TRUE(drawing->Update_Link_File(false));
    QString const file = files.pathOf(QStringLiteral("h.kiv"));
    auto attempt = [&](QByteArray const& bytes, char const* what, int n) {
        PatternFileBuilder::writeBytes(file, bytes);
        setLinkedFileTime(file, kLinkedFileTime);
        link(1, file, 0);
        QByteArray const before = modelBytes();
        shown.clear();
        bool const result = drawing->Update_Link_File(false);
        bool const applied = style(1)->Date_Modif_Link_Info() != 0;
        if (applied) {
            EXPECT_TRUE(result) << what << ' ' << n;
            EXPECT_TRUE(shown.isEmpty()) << what << ' ' << n;
            EXPECT_NO_THROW(modelBytes()) << what << ' ' << n;
        } else {
            EXPECT_EQ(shown.size(), 1) << what << ' ' << n << ": " << shown.join(QLatin1Char('|')).toStdString();
            EXPECT_TRUE(modelBytes() == before) << what << ' ' << n;
        }
    };
    for (int cut = 1; cut <= good.size(); ++cut)
        attempt(good.left(good.size() - cut), "cut", cut);
    for (int i = 0; i < good.size(); ++i) {
        QByteArray flipped = good;
        flipped[i] = char(flipped[i] ^ 0xFF);
        attempt(flipped, "flipped", i);
    }

    // A FIFO: the check sees a file, the update cannot read it and says so once.
    QString const fifo = files.pathOf(QStringLiteral("fifo.kiv"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    link(1, fifo, 0);
    drawing->Links->Avec_Alerte = false;
    QByteArray const before = modelBytes();
    shown.clear();
    EXPECT_TRUE(drawing->Update_Si_Linked_Document_Mk());
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.front().contains(QStringLiteral("fifo.kiv")));
    EXPECT_FALSE(style(1)->Est_Linked());
    // Only the link's bookkeeping changed.
    link(1, fifo, 0);
    EXPECT_TRUE(modelBytes() == before);
}
