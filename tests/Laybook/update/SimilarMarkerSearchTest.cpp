// The search of a similar marker among marker files written by the marker writer into
// a temporary folder: which candidates are skipped, matched, retained and accepted, and
// damaged candidates (cut at every length, bytes flipped) skipped with nothing left
// behind.

#include "KivCore/core/Exceptions.h"
#include "Laybook/io/KivIO.h"
#include "Laybook/io/Table_Index.h"
#include "Laybook/marker/file/MarkerDirectWriter.h"
#include "Laybook/marker/styles/TissuFileObject.h"
#include "Laybook/update/Criteres_File_Data.h"
#include "Laybook/update/SimilarMarkerSearch.h"
#include "Laybook/update/SimilarMarkerSearch_p.h"
#include "tests/Laybook/update/SimilarCandidates.h"
#include "tests/support/Throws.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/types.h>

#include <limits>
#include <memory>
#include <stdexcept>

using namespace KivSystem;

namespace {

using Candidates = QList<QPair<QString, QString>>;

QByteArray searchFileBytes(QString const& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

void searchWriteBytes(QString const& path, QByteArray const& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray shortBytes(qint16 value)
{
    QByteArray bytes;
    bytes.append(char((value >> 8) & 0xff));
    bytes.append(char(value & 0xff));
    return bytes;
}

QByteArray floatBytes(float value)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    setupRecordStream(stream);
    stream << value;
    return bytes;
}

t_Table_Index indexOfBody(QByteArray const& body)
{
    QBuffer buffer;
    buffer.setData(body);
    buffer.open(QIODevice::ReadOnly);
    QDataStream stream(&buffer);
    setupRecordStream(stream);
    t_Table_Index table;
    table.read(stream);
    return table;
}

std::unique_ptr<Criteres_File_Data> judge(LaybookTest::MarkerFixture& document, QByteArray const& body,
                                          short position = 0)
{
    CDbPiecesObjectTable pieces = SimilarTest::piecesOf(document);
    QBuffer buffer;
    buffer.setData(body);
    buffer.open(QIODevice::ReadOnly);
    return Juger_Candidat_Ressemblance(&document.drawing(), &pieces, &buffer, position);
}

// The open marker (width 150, plain, as the default spec) and a temporary folder of
// candidates.
class SimilarMarkerSearch : public testing::Test
{
protected:
    SimilarMarkerSearch()
    {
        Fixe_Nb_Criteres_Alloues_A_Zero();
        useDocument(SimilarTest::Spec());
    }

    void useDocument(SimilarTest::Spec const& spec)
    {
        document.reset();
        document = SimilarTest::marker(spec);
    }

    // A candidate file of the spec, written by the writer; its path.
    QString candidate(QString const& name, SimilarTest::Spec const& spec = {}, QString const& password = {})
    {
        std::unique_ptr<LaybookTest::MarkerFixture> m = SimilarTest::marker(spec);
        QString const path = folder.filePath(name);
        EXPECT_TRUE(CMarkerDirectWriter(&m->drawing()).writeDiskFile(path, 0, password));
        return path;
    }

    QString patched(QString const& name, QByteArray const& bytes)
    {
        QString const path = folder.filePath(name);
        searchWriteBytes(path, bytes);
        return path;
    }

    QPair<QString, QString> search(Candidates const& files, Liste_De_Criteres_Fichiers_Data& retained)
    {
        CDbPiecesObjectTable pieces = SimilarTest::piecesOf(*document);
        bool found = true;
        QPair<QString, QString> const answer
            = document->drawing().Recherche_Ressemblance_Interieur_Fichiers(&pieces, &retained, files, &found);
        EXPECT_FALSE(found);
        return answer;
    }

    QTemporaryDir folder;
    std::unique_ptr<LaybookTest::MarkerFixture> document;
};

} // namespace

TEST_F(SimilarMarkerSearch, AnEmptyListFindsNothing)
{
    Liste_De_Criteres_Fichiers_Data retained(10);
    QPair<QString, QString> const answer = search({}, retained);
    EXPECT_TRUE(answer.first.isEmpty());
    EXPECT_TRUE(answer.second.isEmpty());
    EXPECT_EQ(retained.Get_Nombre_Fichiers_Retenus(), 0);
}

TEST_F(SimilarMarkerSearch, TheSameMarkerIsAcceptedPlainOrProtected)
{
    QString const plain = candidate(QStringLiteral("plain.mkr"));
    QString const locked = candidate(QStringLiteral("locked.mkr"), {}, QStringLiteral("secret"));
    {
        Liste_De_Criteres_Fichiers_Data retained(10);
        EXPECT_EQ(search({{plain, QString()}}, retained), qMakePair(plain, QString()));
        ASSERT_EQ(retained.Get_Nombre_Fichiers_Retenus(), 1);
        Criteres_File_Data const* record = retained[0];
        EXPECT_EQ(record->Position, 0);
        EXPECT_EQ(record->Version, 5000);
        EXPECT_EQ(record->Meilleur_Tissu_File, 1);
        EXPECT_DOUBLE_EQ(record->Coefficient_Moyen, 1.0);
        EXPECT_NE(record->Resultat_Jumelage, 0);
    }
    {
        // A wrong password skips the file; the right one opens it, and the answer is
        // the candidate being examined.
        Liste_De_Criteres_Fichiers_Data retained(10);
        Candidates const files = {{locked, QStringLiteral("wrong")}, {locked, QStringLiteral("secret")}};
        EXPECT_EQ(search(files, retained), qMakePair(locked, QStringLiteral("secret")));
        ASSERT_EQ(retained.Get_Nombre_Fichiers_Retenus(), 1);
        EXPECT_EQ(retained[0]->Position, 1);
    }
    EXPECT_EQ(Get_Nb_Criteres_Alloues(), 0);
}

TEST_F(SimilarMarkerSearch, CandidatesThatAreNotFilesOrTooOldAreSkipped)
{
    QString const good = candidate(QStringLiteral("good.mkr"));
    QByteArray const bytes = searchFileBytes(good);
    QString const fifo = folder.filePath(QStringLiteral("fifo.mkr"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QString const dir = folder.filePath(QStringLiteral("folder.mkr"));
    ASSERT_TRUE(QDir().mkpath(dir));

    QByteArray old = bytes;
    old.replace(0, 2, shortBytes(349));
    QByteArray noIndex = bytes;
    noIndex.replace(noIndex.size() - 4, 4, QByteArray(4, '\0'));
    QByteArray beyond = bytes;
    beyond.replace(beyond.size() - 4, 4, QByteArray::fromHex("7fffffff"));
    QByteArray atSize = bytes;
    atSize.replace(atSize.size() - 4, 4, shortBytes(0) + shortBytes(qint16(atSize.size())));
    ASSERT_LT(atSize.size(), 32768);

    Candidates const files = {
        {fifo, QString()},
        {dir, QString()},
        {folder.filePath(QStringLiteral("missing.mkr")), QString()},
        {patched(QStringLiteral("old.mkr"), old), QString()},
        {patched(QStringLiteral("noindex.mkr"), noIndex), QString()},
        {patched(QStringLiteral("beyond.mkr"), beyond), QString()},
        {patched(QStringLiteral("atsize.mkr"), atSize), QString()},
        {good, QString()},
    };
    Liste_De_Criteres_Fichiers_Data retained(10);
    EXPECT_EQ(search(files, retained).first, good);
    ASSERT_EQ(retained.Get_Nombre_Fichiers_Retenus(), 1);
    EXPECT_EQ(retained[0]->Position, 7);
    EXPECT_EQ(Get_Nb_Criteres_Alloues(), 1);

    // Version 349 is refused before the index table is read, 350 passes the test.
    QBuffer buffer;
    buffer.setData(old);
    buffer.open(QIODevice::ReadOnly);
    QDataStream stream(&buffer);
    setupRecordStream(stream);
    t_Table_Index table;
    short version = 0;
    EXPECT_FALSE(Ouvrir_Fichier_et_Remplir_Table_des_Index(stream, true, &table, &version));
    EXPECT_EQ(version, 349);
    EXPECT_TRUE(table.liste(6).isEmpty());
    QByteArray newer = bytes;
    newer.replace(0, 2, shortBytes(350));
    buffer.close();
    buffer.setData(newer);
    buffer.open(QIODevice::ReadOnly);
    EXPECT_TRUE(Ouvrir_Fichier_et_Remplir_Table_des_Index(stream, true, &table, &version));
    EXPECT_EQ(table.liste(6).size(), 1);
}

TEST_F(SimilarMarkerSearch, FabricWidthsAndFolds)
{
    struct Row
    {
        char const* name;
        double document;
        double candidate;
        signed char fold;
        bool matches;
    };
    std::vector<Row> const rows = {
        {"plain, 5 apart", 150, 155, 0, true},
        {"plain, 6 apart", 150, 156, 0, false},
        {"folded, 0.00005 apart", 150, 150.00005, 1, true},
        {"folded, 0.0002 apart", 150, 150.0002, 1, false},
        {"other fold", 150, 150, 2, false},
    };
    for (Row const& row : rows) {
        SimilarTest::Spec mine;
        mine.width = row.document;
        mine.fold = row.fold == 2 ? 1 : row.fold;
        useDocument(mine);
        SimilarTest::Spec theirs;
        theirs.width = row.candidate;
        theirs.fold = row.fold;
        std::unique_ptr<Criteres_File_Data> record = judge(*document, SimilarTest::body(theirs));
        EXPECT_EQ(record != nullptr, row.matches) << row.name;
    }
}

TEST_F(SimilarMarkerSearch, WidthsAreFloatsInTheFile)
{
    SimilarTest::Spec mine;
    mine.width = 100;
    useDocument(mine);
    struct Row
    {
        double width;
        bool accepted;
    };
    // 100.1 is stored as 100.0999985: not more than 0.1 wider.
    for (Row const& row : std::vector<Row>{{100.1, true}, {100.2, false}, {99, true}, {100, true}}) {
        SimilarTest::Spec theirs;
        theirs.width = row.width;
        QString const path = candidate(QStringLiteral("w%1.mkr").arg(row.width), theirs);
        Liste_De_Criteres_Fichiers_Data retained(10);
        EXPECT_EQ(search({{path, QString()}}, retained).first == path, row.accepted) << row.width;
        // Retained either way: only the acceptance looks at the width.
        EXPECT_EQ(retained.Get_Nombre_Fichiers_Retenus(), 1) << row.width;
    }
}

TEST_F(SimilarMarkerSearch, ALayerRecordOfLayerZeroSkipsTheCandidate)
{
    QByteArray const body = SimilarTest::body({});
    t_Table_Index const table = indexOfBody(body);
    ASSERT_EQ(table.liste(12).size(), 1);
    QByteArray damaged = body;
    damaged.replace(int(table.liste(12).at(0)) + 2, 2, shortBytes(0));
    EXPECT_NE(judge(*document, body), nullptr);
    EXPECT_EQ(judge(*document, damaged), nullptr);
    QByteArray beyond = body;
    beyond.replace(int(table.liste(12).at(0)) + 2, 2, shortBytes(2));
    EXPECT_EQ(judge(*document, beyond), nullptr);
    EXPECT_EQ(Get_Nb_Criteres_Alloues(), 0);
}

TEST_F(SimilarMarkerSearch, TenRetainedRecordsAndACandidateThatBeatsNone)
{
    QByteArray const body = SimilarTest::body({});
    // Ten candidates as good as the new one: equal counts make every advantage infinite.
    Liste_De_Criteres_Fichiers_Data retained(10);
    for (short i = 0; i < 10; ++i)
        retained[i] = judge(*document, body, short(100 + i)).release();
    std::vector<Criteres_File_Data*> const before(retained.begin(), retained.end());
    QString const path = patched(QStringLiteral("eleventh.mkr"), body);
    // The first slot passes: the answer is the candidate being examined.
    EXPECT_EQ(search({{path, QString()}}, retained).first, path);
    EXPECT_EQ(std::vector<Criteres_File_Data*>(retained.begin(), retained.end()), before);
    for (short i = 0; i < 10; ++i)
        EXPECT_EQ(retained[i]->Position, 100 + i);
    EXPECT_EQ(Get_Nb_Criteres_Alloues(), 10);

    // Slots without a best fabric-file have no advantage: the new one takes the first
    // slot's place, with no new sort.
    for (short i = 0; i < 10; ++i)
        retained[i]->Meilleur_Tissu_File = 0;
    search({{path, QString()}}, retained);
    EXPECT_EQ(retained[0]->Position, 0);
    EXPECT_EQ(retained[0]->Meilleur_Tissu_File, 1);
    EXPECT_EQ(retained[1]->Position, 101);
    EXPECT_EQ(Get_Nb_Criteres_Alloues(), 10);
}

TEST_F(SimilarMarkerSearch, AFullListWithoutRoomDropsTheCandidate)
{
    QString const path = candidate(QStringLiteral("c.mkr"));
    Liste_De_Criteres_Fichiers_Data retained(0);
    EXPECT_TRUE(search({{path, QString()}}, retained).first.isEmpty());
    EXPECT_EQ(Get_Nb_Criteres_Alloues(), 0);
}

TEST_F(SimilarMarkerSearch, TheStepsRefuseWhatTheDocumentLacks)
{
    QByteArray const body = SimilarTest::body({});
    // No active layer: the fabric search cannot say which width to compare.
    document->drawing().Layers.clearContents();
    KivTest::expectThrow<FatalError>([&] { judge(*document, body); }, "Unexpected error:invalid layers.");
    EXPECT_EQ(Get_Nb_Criteres_Alloues(), 0);
}

// Every cut of a candidate's body and every byte flipped: skipped or judged, never a
// crash or a leak (the sanitizers watch), and no record is left behind.
TEST_F(SimilarMarkerSearch, DamagedCandidatesAreSkipped)
{
    QByteArray const body = SimilarTest::body({});
    for (int length = 0; length < body.size(); ++length) {
        std::unique_ptr<Criteres_File_Data> record = judge(*document, body.left(length));
        EXPECT_EQ(record, nullptr) << "cut at " << length;
    }
    int judged = 0;
    for (int at = 0; at < body.size(); ++at) {
        QByteArray flipped = body;
        flipped[at] = char(flipped[at] ^ 0xff);
        if (judge(*document, flipped) != nullptr)
            ++judged;
    }
    // Most bytes are never read: those candidates are still judged whole.
    EXPECT_GT(judged, 0);
    EXPECT_EQ(Get_Nb_Criteres_Alloues(), 0);
}

TEST_F(SimilarMarkerSearch, StylesThatDoNotPairFallBackOnTheSizeBlocks)
{
    // Three garments against a candidate layer of two: no quantity pattern, total or
    // multiple fits, but the candidate's blocks (two copies without a bundle) divide 3.
    document->drawing().Avoir_Style(0)->Set_Qte_BreakDown_Grandeur_Layer(0, 0, 0, 3);
    SimilarTest::Spec two;
    two.garments = 2;
    std::unique_ptr<Criteres_File_Data> record = judge(*document, SimilarTest::body(two));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->Resultat_Jumelage, 6);
    CDbTissuFileObject* best = record->Tissus_File->Get_Tissu_File(0);
    ASSERT_NE(best, nullptr);
    CDbLayerTissu const& layer = best->Get_Layer_Tissu(0);
    EXPECT_NE(layer.Groupes_Places, nullptr);
    ASSERT_NE(layer.Blocs, nullptr);
    EXPECT_FALSE(layer.Blocs->empty());

    // Four garments: twice the candidate's, the styles pair and the groups are never read.
    document->drawing().Avoir_Style(0)->Set_Qte_BreakDown_Grandeur_Layer(0, 0, 0, 4);
    record = judge(*document, SimilarTest::body(two));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->Resultat_Jumelage, 3);
    EXPECT_EQ(record->Tissus_File->Get_Tissu_File(0)->Get_Layer_Tissu(0).Groupes_Places, nullptr);
}

TEST(SimilarMarkerFabricFiles, TheTableAnswersByPositionInRange)
{
    CDbTissuFileObjectTable table;
    auto* first = new CDbTissuFileObject();
    table.push_back(first);
    table.push_back(nullptr);
    EXPECT_EQ(table.Get_Tissu_File(0), first);
    EXPECT_EQ(table.Get_Tissu_File(1), nullptr);
    EXPECT_THROW(table.Get_Tissu_File(2), std::out_of_range);
    EXPECT_THROW(table.Get_Tissu_File(-1), std::out_of_range);
}

TEST_F(SimilarMarkerSearch, AFabricOfDifferentLayerWidthsIsComparedLayerByLayer)
{
    QByteArray const body = SimilarTest::body({});
    t_Table_Index const table = indexOfBody(body);
    // The widths-differ code: the fabric matches on its fold alone.
    QByteArray mixed = body;
    mixed.replace(int(table.liste(6).at(0)), 4, floatBytes(-1.0f));
    std::unique_ptr<Criteres_File_Data> record = judge(*document, mixed);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->Tissus_File->Get_Tissu_File(0)->Code_Largeur, -1.0);

    // Its layer 5 cm wider still serves; 6 cm wider is emptied, and no layer is left.
    for (float width : {155.0f, 156.0f}) {
        QByteArray wider = mixed;
        wider.replace(int(table.liste(13).at(0)), 4, floatBytes(width));
        EXPECT_EQ(judge(*document, wider) != nullptr, width < 156.0f) << width;
    }
    // A width that is not a number is damage.
    QByteArray broken = body;
    broken.replace(int(table.liste(6).at(0)), 4, floatBytes(std::numeric_limits<float>::quiet_NaN()));
    EXPECT_EQ(judge(*document, broken), nullptr);
    EXPECT_EQ(Get_Nb_Criteres_Alloues(), 1);
}

TEST_F(SimilarMarkerSearch, AFullListWithAnEmptySlotAmongTheFirstTenCannotCompare)
{
    QByteArray const body = SimilarTest::body({});
    // Ten records, but the tenth slot is empty and the eleventh holds one.
    Liste_De_Criteres_Fichiers_Data retained(11);
    for (short i = 0; i < 11; ++i) {
        if (i != 9)
            retained[i] = judge(*document, body, i).release();
    }
    QString const path = patched(QStringLiteral("c.mkr"), body);
    CDbPiecesObjectTable pieces = SimilarTest::piecesOf(*document);
    bool found = false;
    KivTest::expectThrow<FatalError>(
        [&] {
            document->drawing().Recherche_Ressemblance_Interieur_Fichiers(&pieces, &retained, {{path, QString()}},
                                                                          &found);
        },
        "Unexpected error:fail to compare to other documents.");
    // What was retained stays, and the candidate's record went.
    EXPECT_EQ(retained.Get_Nombre_Fichiers_Retenus(), 10);
    EXPECT_EQ(Get_Nb_Criteres_Alloues(), 10);
}

// Counts and numbers a candidate cannot hold, each at a position its index table gives;
// the candidate is one whose styles do not pair, so that its placed groups are read.
TEST_F(SimilarMarkerSearch, CountsBeyondTheBytesSkipTheCandidate)
{
    document->drawing().Avoir_Style(0)->Set_Qte_BreakDown_Grandeur_Layer(0, 0, 0, 3);
    SimilarTest::Spec two;
    two.garments = 2;
    QByteArray const body = SimilarTest::body(two);
    t_Table_Index const table = indexOfBody(body);
    ASSERT_NE(judge(*document, body), nullptr);
    struct Row
    {
        char const* name;
        long position;
        qint16 value;
    };
    std::vector<Row> const rows = {
        {"groups", table.liste(15).at(0), 32767},
        {"negative groups", table.liste(15).at(0), -1},
        {"contour points", table.liste(30).at(0), 32767},
        {"negative contour points", table.liste(30).at(0), -1},
        {"fabric of a layer record", table.liste(12).at(0), 99},
        {"fabric of a piece", table.liste(17).at(0), 0},
        {"document layers", table.Position_Nombre_Layers, 0},
        {"document layers beyond the layer records", table.Position_Nombre_Layers, 30000},
    };
    for (Row const& row : rows) {
        QByteArray damaged = body;
        damaged.replace(int(row.position), 2, shortBytes(row.value));
        EXPECT_EQ(judge(*document, damaged), nullptr) << row.name;
    }
    EXPECT_EQ(Get_Nb_Criteres_Alloues(), 0);
}
