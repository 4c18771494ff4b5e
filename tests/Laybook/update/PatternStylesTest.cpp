// Marker styles, fabrics and pieces generated from pattern files: the link date, the
// orientation of pattern pieces, and whole generations over pattern files built in a
// temporary folder, with the errors that end one style's reading and not the next.

#include "Laybook/update/PatternStyles.h"

#include "KivCore/app/KivApplication.h"
#include "KivCore/app/ModalHook.h"
#include "Laybook/marker/fabrics/LayerObject.h"
#include "Laybook/marker/fabrics/NewTissusObject.h"
#include "Laybook/marker/styles/NewStyleObject.h"
#include "Laybook/pattern/outlines/Gabarit_Geometrie.h"
#include "Laybook/update/MarkerUpdate.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/Laybook/PatternFileFixture.h"
#include "tests/Laybook/PatternFixtures.h"

#include <QFile>
#include <QMessageBox>
#include <QSettings>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace KivSystem;
using LaybookTest::MarkerFixture;
using LaybookTest::PatternFile;
using LaybookTest::PatternFileBuilder;
using LaybookTest::PatternFileSpec;
using LaybookTest::PatternPiece;

namespace {

QDateTime utc(int y, int mo, int d, int h, int mi, int s)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), QTimeZone::utc());
}

// Follows the fabric's own chain from its first piece, so the vector keeps the chain's order,
// which the area check below relies on. It holds bare pointers, good only while the pieces exist.
// The fabric must not be null, as its first piece is read at once.
std::vector<CDbPieceObject*> chain(CDbTissusObject* fabric)
{
    std::vector<CDbPieceObject*> pieces;
    for (CDbPieceObject* p = fabric->Premiere_Piece; p != nullptr; p = p->Get_Piece_Suivante())
        pieces.push_back(p);
    return pieces;
}

// Notices raised while generating, by their text.
class PatternStyles : public ::testing::Test
{
protected:
    PatternStyles() : m({true}, 0)
    {
        // The tests read this 2 back through langForCompat().first after generate(), so a
        // generation that left another language behind would show.
        QSettings().setValue(QStringLiteral("compat/locale"), 2);
        // Answers each dialog with Ok, so that no test waits for a user, and keeps its text. A
        // dialog that is not a message box is kept as "<dialog>", so it too makes a test fail that
        // expects no notice.
        setModalHook([this](QDialog& dialog) {
            auto* box = qobject_cast<QMessageBox*>(&dialog);
            notices << (box != nullptr ? box->text() : QStringLiteral("<dialog>"));
            return int(QMessageBox::Ok);
        });
    }
    // The hook holds this fixture's address, so it must be taken out before the fixture goes. The
    // setting would outlive the test in the settings store and reach later ones.
    ~PatternStyles() override
    {
        setModalHook(ModalHook());
        QSettings().remove(QStringLiteral("compat/locale"));
    }

    // A description of a pattern file, its fabrics by name.
    void describe(PatternFile const& file, PatternFileSpec const& spec, QStringList const& fabricNames)
    {
        // The reader is told where the group count lies in the file and which version governs it.
        // Both come from the spec and the file as written, so a description must be made from the
        // same pair that files.write used.
        auto* description =
            new CDbNewStyleObject(file.path, -3, LaybookTest::governingVersion(spec), 0, long(file.groupCountOffset),
                                  new t_Gradation(&spec.nest), short(fabricNames.size()), 1);
        description->setTextCodecIndex(5);
        descriptions.push_back(description);
        auto* list = new CDbNewTissusObjectTable();
        for (QString const& name : fabricNames)
            list->append(new CDbNewTissusObject(1, name, QString()));
        // Each call adds one entry here and one to descriptions. The two tables are matched by
        // position, so they must grow together.
        fabrics.append(list);
    }
    void generate()
    {
        CDbLayerObjectTable layers;
        auto* layer = new CDbLayerObject(QStringLiteral("Layer #1"));
        layer->Rang_Stocke = 1;
        layers.append(layer);
        m.drawing().Generer_Doc_Data(layers, &descriptions, &fabrics, false);
        layers.clearContents();
    }
    // Styles are numbered from 1 in the tests and from 0 in Avoir_Style: style(1) asks for entry
    // 0.
    CDbStyleObject* style(short n) { return m.drawing().Avoir_Style(short(n - 1)); }
    QString linkOf(short n)
    {
        // Starts empty, so a style that was given no link reads as an empty path.
        QString path;
        style(n)->Avoir_LinkFile(&path);
        return path;
    }
    CDbTissusObject* fabricNamed(QString const& name)
    {
        short err = 0;
        return Trouve_Tissus_Par_Nom(m.drawing().getTissusTable(), name, &err);
    }

    MarkerFixture m;
    PatternFileBuilder files;
    CDbNewStyleObjectTable descriptions;
    CDbNewTissusObjectTableTable fabrics;
    QStringList notices;
};

} // namespace

TEST(PatternLinkDate, CountsFrom1903InUtc)
{
    // The count is 86400 at the start of 1904, one day in, so zero would fall on 31 December 1903.
    // The two rows earlier than 1904 still give 0xFFFFFFFF, as an invalid date does. At the top,
    // 6:28:14 gives 4294967294, and one second later the true count is itself 0xFFFFFFFF.
    struct Row
    {
        QDateTime date;
        quint32 seconds;
    } const rows[] = {
        {utc(1904, 1, 1, 0, 0, 0), 86400u},
        {utc(2040, 2, 5, 6, 28, 14), 4294967294u},
        {utc(2040, 2, 5, 6, 28, 15), 0xFFFFFFFFu},
        {utc(1903, 12, 31, 23, 59, 59), 0xFFFFFFFFu},
        {utc(1800, 6, 1, 12, 0, 0), 0xFFFFFFFFu},
        {QDateTime::fromSecsSinceEpoch(1600000000, QTimeZone::utc()), 3682931200u},
        // The same instant written at UTC+01:00.
        {QDateTime(QDate(1904, 1, 1), QTime(1, 0, 0), QTimeZone(3600)), 86400u},
        {QDateTime(), 0xFFFFFFFFu},
    };
    for (Row const& r : rows)
        EXPECT_EQ(DateToSeconds(r.date), r.seconds) << r.date.toString(Qt::ISODate).toStdString();
}

TEST(PatternPieceOrientation, ClockwiseOutlinesTurnOnceAndStay)
{
    // The counter-clockwise round shows that the first call leaves a good outline alone. The
    // clockwise round shows that it turns a wrong one.
    for (bool clockwise : {true, false}) {
        auto piece = LaybookTest::patternPiece(PatternPiece{10, 5, clockwise, QString(), false});
        Gabarit_Objet* outline = Premier_Gabarit_Du_Groupe(piece.get());
        EXPECT_EQ(Est_Sens_Horaire(outline), clockwise);
        piece->Inverser_KIV_Piece();
        EXPECT_FALSE(Est_Sens_Horaire(outline));
        // The free function is tried on an outline that is already turned. A plain reversal
        // without a look at the direction would make it clockwise again here.
        Inverser_KIV_Piece(piece.get());
        EXPECT_FALSE(Est_Sens_Horaire(outline));
    }
    // A group without outline has nothing to turn.
    std::unique_ptr<CDbPieceObject> empty(CDbPieceObject::Create_Piece_Vide());
    EXPECT_NO_THROW(empty->Inverser_KIV_Piece());
}

TEST_F(PatternStyles, StylesFabricsAndPiecesLinkedAndDated)
{
    // The areas as drawn are 50 and 200 for the two cotton pieces and 600 for the lining. The file
    // has the smaller cotton piece first, so the order expected in the chain cannot come from the
    // file's order.
    PatternFileSpec coat;
    coat.pieces = {{10, 5, true, QStringLiteral("Cotton")}, {30, 20, false, QStringLiteral("Lining")},
                   {20, 10, true, QStringLiteral("Cotton")}};
    PatternFileSpec skirt;
    skirt.pieces = {{8, 4, false, QStringLiteral("Cotton")}};
    PatternFile const coatFile = files.write(QStringLiteral("coat.kiv"), coat);
    PatternFile const skirtFile = files.write(QStringLiteral("skirt.kiv"), skirt);
    // The second path is read; the link names the first one.
    PatternFile const skirtCopy = files.write(QStringLiteral("skirt-copy.kiv"), skirt);
    // A fixed time makes the expected date a known number: 1600000000 gives 3682931200, as in the
    // link date test. Only the copy carries it.
    QDateTime const copyTime = QDateTime::fromSecsSinceEpoch(1600000000, QTimeZone::utc());
    {
        QFile f(skirtCopy.path);
        // Qt sets a file's time only while the file is open. The enclosing block closes it again
        // before the generation reads it.
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(copyTime, QFileDevice::FileModificationTime));
    }
    describe(coatFile, coat, {QStringLiteral("Cotton"), QStringLiteral("Lining")});
    describe(skirtFile, skirt, {QStringLiteral("Cotton")});
    descriptions.back()->Chemin_Alternatif = skirtCopy.path;
    // With the first path gone, the skirt's piece can only come from the copy.
    QFile::remove(skirtFile.path);

    generate();

    EXPECT_TRUE(notices.isEmpty()) << notices.join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(m.drawing().Styles->size(), 2);
    // Three fabric names were described, but Cotton is named by both styles and must become one
    // fabric.
    ASSERT_EQ(m.drawing().Get_Nb_Tissus(), 2);
    // The breakdown index counts from 0 within the style, and the fabric number it gives counts
    // from 1 in the marker. The coat's entries 0 and 1 give 1 and 2, and the skirt's entry 0 gives
    // the shared 1.
    EXPECT_EQ(style(1)->Get_Index_Tissu_L_BreakDowns(0), 1);
    EXPECT_EQ(style(1)->Get_Index_Tissu_L_BreakDowns(1), 2);
    EXPECT_EQ(style(2)->Get_Index_Tissu_L_BreakDowns(0), 1);
    std::vector<CDbPieceObject*> const cotton = chain(fabricNamed(QStringLiteral("Cotton")));
    std::vector<CDbPieceObject*> const lining = chain(fabricNamed(QStringLiteral("Lining")));
    ASSERT_EQ(cotton.size(), 3u);
    ASSERT_EQ(lining.size(), 1u);
    // Pieces stand in the chain by falling area of their first size, whichever style they came
    // from.
    for (std::size_t i = 1; i < cotton.size(); ++i)
        EXPECT_GE(cotton[i - 1]->Get_Piece_Grandeur(1)->Aire, cotton[i]->Get_Piece_Grandeur(1)->Aire);
    // Two of these four were written clockwise, so this shows that the generation itself turns
    // outlines.
    for (CDbPieceObject* p : {cotton[0], cotton[1], cotton[2], lining[0]}) {
        EXPECT_FALSE(Est_Sens_Horaire(Premier_Gabarit_Du_Groupe(p)));
        EXPECT_EQ(p->Get_Nombre_De_Grandeurs_Piece(), 3);
    }
    EXPECT_EQ(cotton[0]->Get_No_Style_Piece(), 1);
    EXPECT_EQ(lining[0]->Get_No_Style_Piece(), 1);
    // The skirt brings one of the three cotton pieces, and the coat brings the other two.
    EXPECT_EQ(std::count_if(cotton.begin(), cotton.end(), [](CDbPieceObject* p) { return p->Get_No_Style_Piece() == 2; }),
              1);
    // Size 2 keeps the outline as drawn: 30 by 20 gives 600.
    EXPECT_NEAR(lining[0]->Get_Piece_Grandeur(2)->Aire, 600.0, 1e-6);

    EXPECT_EQ(linkOf(1), coatFile.path);
    // The coat has no second path, so its date is that of the linked file itself.
    EXPECT_EQ(style(1)->Date_Modif_Link_Info(),
              DateToSeconds(QFileInfo(coatFile.path).fileTime(QFileDevice::FileModificationTime)));
    EXPECT_EQ(linkOf(2), skirtFile.path);
    // The link names the first path, yet the date is the copy's, the file that was really read.
    EXPECT_EQ(style(2)->Date_Modif_Link_Info(), 3682931200u);
    EXPECT_EQ(KivApplication::instance()->langForCompat().first, 2);
}

TEST_F(PatternStyles, PieceOfNoFabricEndsItsStyleOnly)
{
    PatternFileSpec first;
    // Silk is not among the fabrics described for this style. Reading stops at that second piece,
    // so the third one is not added although its fabric is known.
    first.pieces = {{10, 5, false, QStringLiteral("Cotton")}, {12, 5, false, QStringLiteral("Silk")},
                    {14, 5, false, QStringLiteral("Cotton")}};
    PatternFileSpec second;
    second.pieces = {{9, 5, false, QString()}};
    PatternFile const a = files.write(QStringLiteral("a.kiv"), first);
    PatternFile const b = files.write(QStringLiteral("b.kiv"), second);
    describe(a, first, {QStringLiteral("Cotton")});
    // An empty fabric text is "Nameless", and so is this fabric.
    describe(b, second, {QStringLiteral("Nameless")});

    generate();

    // One notice for the whole run: the second style adds none.
    EXPECT_EQ(notices, QStringList({QStringLiteral("Invalid Operation")}));
    EXPECT_EQ(chain(fabricNamed(QStringLiteral("Cotton"))).size(), 1u);
    EXPECT_EQ(chain(fabricNamed(QStringLiteral("Nameless"))).size(), 1u);
    // The style keeps its link although its reading ended early. Only the pieces after the failure
    // are lost.
    EXPECT_EQ(linkOf(1), a.path);
    EXPECT_EQ(linkOf(2), b.path);
    EXPECT_EQ(KivApplication::instance()->langForCompat().first, 2);
}

TEST_F(PatternStyles, UnreadableFileGivesNoPieceAndNoLink)
{
    PatternFileSpec spec;
    spec.pieces = {{10, 5, false, QStringLiteral("Cotton")}};
    spec.password = QStringLiteral("secret");
    PatternFile const file = files.write(QStringLiteral("locked.kiv"), spec);
    describe(file, spec, {QStringLiteral("Cotton")});
    generate();
    // A file that needs a password is passed over without a notice. The style and its fabric still
    // exist, which the lines below depend on.
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_TRUE(chain(fabricNamed(QStringLiteral("Cotton"))).empty());
    EXPECT_TRUE(linkOf(1).isEmpty());
    // The date stays 0, not the 0xFFFFFFFF that DateToSeconds gives for a date it cannot count.
    EXPECT_EQ(style(1)->Date_Modif_Link_Info(), 0u);

    // With its password the same file reads.
    descriptions.front()->Mot_De_Passe = QStringLiteral("secret");
    // Reads this one description into the style already generated. Calling generate() again would
    // run the whole generation and not show that the reading alone fills in the piece and the
    // link.
    Creation_Pieces_Style_Marker_A_Partir_Style_KIV(&m.drawing(), *descriptions.front(), 1);
    EXPECT_EQ(chain(fabricNamed(QStringLiteral("Cotton"))).size(), 1u);
    EXPECT_EQ(linkOf(1), file.path);
}

// User notches are built from pattern files of version 4800 on.
TEST_F(PatternStyles, UserNotchesFromVersion4800)
{
    // The version goes into the file name and the fabric name, so both files pass through one
    // generation and each piece can be found again by its fabric.
    for (short version : {short(4799), short(4800)}) {
        PatternFileSpec spec;
        spec.outerVersion = version;
        spec.pieces = {{10, 5, false, QStringLiteral("F%1").arg(version), true}};
        describe(files.write(QStringLiteral("n%1.kiv").arg(version), spec), spec, {QStringLiteral("F%1").arg(version)});
    }
    generate();
    for (short version : {short(4799), short(4800)}) {
        std::vector<CDbPieceObject*> const pieces = chain(fabricNamed(QStringLiteral("F%1").arg(version)));
        // The piece itself is read from both versions. Only its notch depends on the version.
        ASSERT_EQ(pieces.size(), 1u) << version;
        bool built = false;
        // One point that satisfies both conditions is enough. A point with the right kind but an
        // inactive notch does not count as built.
        for (t_Point_KIV* p : LaybookTest::PatternFixture::ring(Premier_Gabarit_Du_Groupe(pieces[0])))
            built = built || (p->Caracteristique == 10 && p->Inside_Notch.Actif);
        EXPECT_EQ(built, version >= 4800) << version;
    }
}
