// A whole marker through the file: styles, fabrics with pieces and cut-down halves,
// fabric layers with placed groups, a fusion contour, guide lines, texts and displays,
// style links, a swatch, an orientation table and a notch table; written, read and
// written again, in memory and through real files, byte for byte.

#include "KivCore/core/Exceptions.h"
#include "KivCore/core/Numeric.h"
#include "Laybook/marker/contours/ContourObject.h"
#include "Laybook/marker/fabrics/TissuStylesObjectTable.h"
#include "Laybook/marker/file/MarkerDirectReader.h"
#include "Laybook/marker/file/MarkerDirectWriter.h"
#include "Laybook/pattern/iterators/Iter_KIVSt.h"
#include "Laybook/pattern/links/Lien_Objet.h"
#include "Laybook/pattern/notches/Notch.h"
#include "tests/Laybook/FakeTextMetrics.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/Laybook/marker/file/MarkerFileFixtures.h"
#include "tests/Laybook/marker/links/LinkTestSupport.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

using namespace KivSystem;
using LaybookTest::MarkerFixture;
using MarkerFileTest::text;

namespace {

CDbVecteursObjectTable* ring(std::initializer_list<std::pair<double, double>> corners)
{
    auto* list = new CDbVecteursObjectTable();
    for (auto const& c : corners) {
        CDbMarkPointObject p;
        p.Type_Vecteur = 1;
        p.Caracteristique = 1;
        p.x = c.first;
        p.y = c.second;
        list->push_back(p);
    }
    return list;
}

// Where two byte strings first differ, or -1; a readable failure for long bodies.
int firstDifference(QByteArray const& a, QByteArray const& b)
{
    int const n = int(std::min(a.size(), b.size()));
    for (int i = 0; i < n; ++i) {
        if (a[i] != b[i])
            return i;
    }
    return a.size() == b.size() ? -1 : n;
}

Lien_Objet* firstLinkOf(CDbPieceObject const* piece, CDbID id)
{
    t_Iter_Lien iter(piece);
    Lien_Objet* link = nullptr;
    while (iter.Suivant(link)) {
        if (link->Get_Num_ID() == id)
            return link;
    }
    return nullptr;
}

class WholeMarker : public ::testing::Test
{
protected:
    WholeMarker() : marker({true, true}, 2)
    {
        MarkerFileTest::prepareProcess();
        marker.drawing().setVersions(5000, 5000);
        build();
    }
    ~WholeMarker() override { LaybookTest::forgetCompatCodec(); }

    void build()
    {
        MarkerFixture& m = marker;
        short const first = m.addStyle(QStringLiteral("shirt.pat"),
                                       {{36, QStringLiteral("S"), {1, 2}}, {38, QStringLiteral("M"), {2, 1}}}, {1, 2});
        short const second = m.addStyle(QStringLiteral("skirt.pat"), {{40, QStringLiteral("L"), {1, 1}}});
        m.drawing().Avoir_Style(0)->Set_FileLink_Info(QStringLiteral("/p/shirt.pat"));

        // Fabric 1: three pieces, one of them with cut-down halves.
        CDbPieceObject* front = m.addPiece(1, first, 10, 20);
        CDbPieceObject* back = m.addPiece(1, first, 12, 30);
        CDbPieceObject* skirt = m.addPiece(1, second, 20, 40);
        skirt->Set_Piece_CutDown_Un(new CDbPieceObject(skirt, false, 0));
        skirt->Set_Piece_CutDown_Deux(new CDbPieceObject(skirt, false, 0));
        CDbTissusObject* plain = m.fabric(1);
        plain->setTissusName(QStringLiteral("Cotton"));
        plain->setTissusDescription(QStringLiteral("blue"));
        for (short k = 1; k <= 2; ++k)
            plain->Set_Largeur_Layer_Tissu(k, 150);
        plain->Gap_X = 0.5;
        plain->Gap_Y = 0.25;
        LaybookTest::Stripes swatch;
        swatch.repeatX = 10;
        swatch.repeatY = 12;
        swatch.offsetX = 1;
        swatch.farMargin = 3;
        swatch.horizontal = {2.5, 5.0};
        swatch.vertical = {4.0};
        LaybookTest::stripes(m, 1, swatch);
        m.links(1, first, {MarkerFixture::link(1, 2, 2, 3)});
        m.orientations(1);

        // Layer 1: a single polygon, a group of two with a fusion contour and its
        // blocking header; guide lines, a text and a display.
        LaybookTest::Placement at;
        at.x = 5;
        at.y = 5;
        m.place(1, 1, front, 1, at);
        LaybookTest::Placement right;
        right.x = 40;
        CDbGrPolysObject* pair = m.placeGroup(1, 1, {{back, 2, right}, {front, 2, {}}});
        pair->Blocking.Sorte = 2;
        pair->Blocking.Marge_1 = 1;
        pair->Blocking.Garder_Crans = true;
        pair->Set_Index_Depart_Cut_Info_Fusing(1);
        pair->Contours_Fusion = new CDbContourObject();
        pair->Contours_Fusion->Remplace_Contour(0, ring({{-1, -1}, {60, -1}, {60, 35}, {-1, 35}, {-1, -1}}));
        pair->Contours_Fusion->Calc_Rect_Englobant_Selon_Premier_Contour(false);
        // The fused group reaches as far as its contour.
        short err = 0;
        pair->Eval_Rect(&err);
        ASSERT_EQ(err, 0);
        m.guideLine(1, 1, true, 5.0)->Label_Couleur = 1;
        m.guideLine(1, 1, true, 2.5);
        m.guideLine(1, 2, false, 3.0)->Set_Texte(QStringLiteral("cut here"));
        CDbLayerTissuObject* layer = m.layer(1, 1);
        CDbTextObject::Detruire_Liste_De_Textes(&layer->Textes);
        layer->Textes = Nouvelle_Liste_De_N_Textes(0);
        Mk_Ajouter_Texte_A_Liste_De_Texte(layer->Textes, text("Order 12", 3), false);
        m.cutDownPair(1, 1, 36, 38, first, 2);
        // Layer 2 of fabric 1: the skirt.
        m.place(1, 2, skirt, 1);

        // Fabric 2: folded, with a notch table and one piece placed on layer 2.
        CDbPieceObject* lining = m.addPiece(2, first, 8, 8);
        CDbTissusObject* folded = m.fabric(2);
        folded->setTissusName(QStringLiteral("Lining"));
        LaybookTest::foldedFabric(m, 2, 2, 120);
        folded->Second_Flag_Pli = true;
        t_Notch_Table_Conversion notches;
        notches.Remplis_Avec_5_Notches_Par_Defaut();
        t_Notch notch;
        notch.Numero = 7;
        notch.Nom = QStringLiteral("V 3 mm");
        notch.Profondeur = 0.3f;
        notch.Largeur = 0.2f;
        notches.Set_Notch(3, notch);
        folded->Set_Liste_Notches_Converties(notches);
        m.place(2, 2, lining, 1);

        LaybookTest::settleForSaving(m);
        // The display lists and the display index of each placed polygon follow from
        // the breakdowns; the program keeps them so, and the reader makes them again.
        CMarkerDirectReader::repairAfterReading(m.drawing(), 5000);
    }

    static QByteArray fileBytes(QString const& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    LaybookTest::ScopedTextMetrics metrics;
    MarkerFixture marker;
};

} // namespace

TEST_F(WholeMarker, WrittenReadAndWrittenAgainByteForByte)
{
    QByteArray const body = CMarkerDirectWriter(&marker.drawing()).writeBody(0);
    CMarkerDirectReader reader;
    std::unique_ptr<CDbMarkerDrawing> back = reader.readBody(body);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->Get_Nb_Tissus(), 2);
    EXPECT_EQ(back->Avoir_Tissu(0)->Get_Nom(), QStringLiteral("Cotton"));
    EXPECT_TRUE(back->Avoir_Tissu(0)->Premiere_Piece->Get_Piece_Suivante() != nullptr);
    EXPECT_NE(back->Avoir_Tissu(1)->Table_Conversion_Notches, nullptr);
    EXPECT_EQ(back->Avoir_Tissu(1)->Mode_Pli, 2);
    CDbTissusObject* const plain = back->Avoir_Tissu(0);
    EXPECT_TRUE(plain->Swatch_On);
    EXPECT_TRUE(plain->Sens_Unique);
    EXPECT_NE(plain->Sens_Styles, nullptr);
    ASSERT_NE(plain->Styles_Tissu, nullptr);
    EXPECT_NE(plain->Styles_Tissu->Get_L_Liens_Pieces(0), nullptr);
    EXPECT_EQ(plain->Layers->at(0)->Lignes_Horizontales->Lignes.size(), 2u);
    EXPECT_NE(plain->Layers->at(0)->Textes, nullptr);
    ASSERT_NE(back->Avoir_Tissu(0)->Layers->at(0)->Groupes_Places, nullptr);
    EXPECT_NE(back->Avoir_Tissu(0)->Layers->at(0)->Groupes_Places->Suivant->Contours_Fusion, nullptr);

    QByteArray const again = CMarkerDirectWriter(back.get()).writeBody(0);
    EXPECT_EQ(again.size(), body.size());
    EXPECT_EQ(firstDifference(again, body), -1);
}

TEST_F(WholeMarker, ThroughRealFiles)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QString const first = folder.filePath(QStringLiteral("first.mkr"));
    QString const second = folder.filePath(QStringLiteral("second.mkr"));
    ASSERT_TRUE(CMarkerDirectWriter(&marker.drawing()).writeDiskFile(first, 0, QString()));

    CMarkerDirectReader reader;
    std::unique_ptr<CDbMarkerDrawing> back(reader.readDiskFile(first, QString()));
    ASSERT_NE(back, nullptr);
    ASSERT_TRUE(CMarkerDirectWriter(back.get()).writeDiskFile(second, 0, QString()));
    QByteArray const written = fileBytes(first);
    ASSERT_FALSE(written.isEmpty());
    EXPECT_EQ(firstDifference(fileBytes(second), written), -1);
}

// A placed polygon's centre far beyond any marker is refused with its record's error,
// whether the area computed from it would overflow (1e160) or only its digits be lost
// (1e30); and such a centre is never saved: the save fails and the old file stays.
TEST_F(WholeMarker, APolygonCentreFarOutIsNeitherReadNorSaved)
{
    CDbPolygone* first = marker.layer(1, 1)->Groupes_Places->Premier_Poly;
    ASSERT_NE(first, nullptr);
    double const marked = 123.4567890123;
    first->Centre.x = marked;
    QByteArray const body = CMarkerDirectWriter(&marker.drawing()).writeBody(0);
    auto bytesOf = [](double value) { return LaybookTest::recordBytes([value](QDataStream& s) { s << value; }); };
    int const at = int(body.indexOf(bytesOf(marked)));
    ASSERT_GE(at, 0);
    ASSERT_EQ(body.count(bytesOf(marked)), 1);
    for (double far : {1e160, 1e30, -1e30}) {
        SCOPED_TRACE(far);
        QByteArray damaged = body;
        damaged.replace(at, 8, bytesOf(far));
        CMarkerDirectReader reader;
        EXPECT_EQ(KivTest::thrownText<FatalError>([&] { reader.readBody(damaged); }), "Read error.");
    }

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QString const path = folder.filePath(QStringLiteral("kept.mkr"));
    ASSERT_TRUE(CMarkerDirectWriter(&marker.drawing()).writeDiskFile(path, 0, QString()));
    QByteArray const kept = fileBytes(path);
    first->Centre.x = 1e30;
    EXPECT_EQ(KivTest::thrownText<FatalError>(
                  [&] { CMarkerDirectWriter(&marker.drawing()).writeDiskFile(path, 0, QString()); }),
              QStringLiteral("Unexpected error:can not write this file! A piece placed at (1e+30, %1) lies beyond "
                             "the bound of 1000000 cm from the origin.")
                  .arg(first->Centre.y)
                  .toStdString());
    EXPECT_EQ(fileBytes(path), kept);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("kept.mkr")});
}

// Two states of a placed polygon that its reader refuses are never saved either: a
// link of stored lists that ends on an internal point the polygon does not hold, and a
// plain polygon's cut-down part without the cut-down position it is cut again by. The
// save fails with the reason, the old file stays, and once mended the marker saves.
TEST_F(WholeMarker, APolygonItsReaderWouldRefuseIsNotSaved)
{
    CDbPolygone* const placed = marker.layer(1, 1)->Groupes_Places->Premier_Poly;
    ASSERT_NE(placed, nullptr);
    struct Row
    {
        char const* name;
        std::function<void(CDbPolygone&)> spoil;
        std::function<void(CDbPolygone&)> mend;
        char const* reason;
    } const rows[] = {
        {"a stored link to an internal point not there",
         [](CDbPolygone& p) {
             p.Etat_Conversion_Notch = 1;
             CDbLienObject link;
             link.V1_Sur_Contour = true;
             link.Index_V1 = 1;
             link.V2_Sur_Contour = false;
             link.Index_V2 = short(p.Liste_Vect_Internes->Get_Nb_Points() + 1);
             p.Liens->getLienObjectTable().append(link);
         },
         [](CDbPolygone& p) {
             p.Liens->getLienObjectTable().clear();
             p.Etat_Conversion_Notch = 0;
         },
         "has a link whose end names a point it does not hold."},
        {"a cut-down part without its position",
         [this](CDbPolygone& p) {
             CDbPieceObject* const piece = marker.fabric(1)->Premiere_Piece;
             p.Poly_Cut_Down = marker.polygonOf(1, LaybookTest::Chosen{piece, 1, {}}).release();
             Detruire_Le_Cut_Down_Hdl(&p.Pos_Cut_Down);
         },
         [](CDbPolygone& p) {
             delete p.Poly_Cut_Down;
             p.Poly_Cut_Down = nullptr;
         },
         "has a cut-down part but no cut-down position."},
    };
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QString const path = folder.filePath(QStringLiteral("kept.mkr"));
    ASSERT_TRUE(CMarkerDirectWriter(&marker.drawing()).writeDiskFile(path, 0, QString()));
    QByteArray const kept = fileBytes(path);
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        row.spoil(*placed);
        std::string const line = QStringLiteral("Unexpected error:can not write this file! The piece placed at "
                                                "(%1, %2) %3")
                                     .arg(numberInFull(placed->Centre.x), numberInFull(placed->Centre.y),
                                          QString::fromLatin1(row.reason))
                                     .toStdString();
        for (short version : {short(0), short(4800)}) {
            EXPECT_EQ(KivTest::thrownText<FatalError>(
                          [&] { CMarkerDirectWriter(&marker.drawing()).writeDiskFile(path, version, QString()); }),
                      line)
                << version;
        }
        EXPECT_EQ(fileBytes(path), kept);
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("kept.mkr")});
        row.mend(*placed);
        ASSERT_TRUE(CMarkerDirectWriter(&marker.drawing()).writeDiskFile(path, 0, QString()));
        EXPECT_EQ(fileBytes(path), kept);
    }
}

// Cuts of the whole marker, and 16-bit fields of it set to -1, end in no content or
// in the system's FatalError: the refusals of the older record readers, which carry
// no text, and every other kind the records raise come out naming the record they
// were in.
TEST_F(WholeMarker, DamageEndsInNothingOrAnErrorThatNamesTheRecord)
{
    QByteArray const body = CMarkerDirectWriter(&marker.drawing()).writeBody(0);
    QSet<QString> texts;
    QSet<QString> otherKinds;
    int foreign = 0;
    auto attempt = [&](QByteArray const& damaged) {
        CMarkerDirectReader reader;
        try {
            reader.readBody(damaged);
        } catch (FatalError const& e) {
            texts << QString::fromUtf8(e.what());
        } catch (std::exception const& e) {
            otherKinds << QString::fromUtf8(e.what());
        } catch (...) {
            ++foreign;
        }
    };
    // Every other cut and every other aligned short keep the sweep short; the records'
    // own tests cut them at every byte.
    for (int n = 0; n < body.size(); n += 2)
        attempt(body.left(n));
    for (int i = 0; i + 1 < body.size(); i += 4) {
        QByteArray damaged = body;
        damaged[i] = char(0xFF);
        damaged[i + 1] = char(0xFF);
        attempt(damaged);
    }
    EXPECT_EQ(foreign, 0);
    EXPECT_TRUE(otherKinds.isEmpty()) << QStringList(otherKinds.values()).join(QStringLiteral(" | ")).toStdString();
    for (char const* kind : {"piece", "fabric layer", "placed group"}) {
        EXPECT_TRUE(
            texts.contains(QStringLiteral("Cannot read the file: a %1 record is damaged or cut short.").arg(kind)))
            << kind;
    }
}

// The single front on layer 1 names the last piece of its fabric's chain. Read and
// written with the fabric's index open, a number past the chain's end or 0 is refused
// with the errors the polygon record gives without it.
TEST_F(WholeMarker, APieceNumberOutsideItsFabricsChainIsRefusedByTheReaderAndTheWriter)
{
    CDbPolygone* front = marker.layer(1, 1)->Groupes_Places->Premier_Poly;
    ASSERT_EQ(front->Index_Piece, 3);
    ASSERT_EQ(marker.fabric(1)->Compte_Nb_De_Pieces_Du_Tissus(), 3);
    QByteArray const body = CMarkerDirectWriter(&marker.drawing()).writeBody(0);
    // The piece number, the bundle code and the size number of the front in size 36.
    QByteArray const named
        = LaybookTest::recordBytes([](QDataStream& s) { s << qint16(3) << qint16(0) << qint16(36); });
    int const at = int(body.indexOf(named));
    ASSERT_GE(at, 0);
    ASSERT_EQ(body.count(named), 1);

    struct Row
    {
        qint16 piece;
        char const* read;
    };
    for (Row const row : {Row{4, "Unexpected error:invalid index according to the index."}, Row{0, "Read error."}}) {
        SCOPED_TRACE(row.piece);
        QByteArray damaged = body;
        damaged.replace(at, 2, LaybookTest::recordBytes([&](QDataStream& s) { s << row.piece; }));
        CMarkerDirectReader reader;
        EXPECT_EQ(KivTest::thrownText<FatalError>([&] { reader.readBody(damaged); }), row.read);

        front->Index_Piece = row.piece;
        EXPECT_EQ(KivTest::thrownText<FatalError>([&] { CMarkerDirectWriter(&marker.drawing()).writeBody(0); }),
                  QStringLiteral("Unexpected error:can not write this file! The piece placed at (%1, %2) does not "
                                 "match a piece and size of its fabric.")
                      .arg(front->Centre.x)
                      .arg(front->Centre.y)
                      .toStdString());
        front->Index_Piece = 3;
    }
}

// A line info names its line by the identifiers of the line and of its holder and by
// the holder's style. Here the pieces of both fabrics share an identifier and each has
// a line of one identifier, and every record names the second fabric's line: a record
// read before the second fabric finds the line among the pieces read so far, the first
// fabric's, as the search through the chains always did, and one read after it finds
// the second's.
TEST(WholeMarkerLinks, ARecordFindsItsLineAmongThePiecesReadBeforeIt)
{
    MarkerFileTest::prepareProcess();
    LaybookTest::ScopedTextMetrics metrics;
    MarkerFixture m({true}, 2);
    m.drawing().setVersions(5000, 5000);
    short const shirt = m.addStyle(QStringLiteral("shirt.pat"), {{38, QStringLiteral("M"), {1}}}, {1, 2});
    short const skirt = m.addStyle(QStringLiteral("skirt.pat"), {{38, QStringLiteral("M"), {1}}}, {1, 2});
    CDbPieceObject* const first = m.addPiece(1, shirt, 10, 20);
    CDbPieceObject* const second = m.addPiece(2, skirt, 10, 20);
    second->Set_Num_ID(first->Get_Num_ID());
    CDbID const lineId = LinkTest::patternLine(first)->Get_Num_ID();
    Lien_Objet* const named = LinkTest::patternLine(second);
    named->Set_Num_ID(lineId);
    for (short f = 1; f <= 2; ++f) {
        CDbPieceObject* const piece = f == 1 ? first : second;
        piece->Get_Piece_Grandeur(1)->Liens->getLienObjectTable().append(LinkTest::drawnAs(named));
        // Stored with its lists.
        CDbPolygone* const polygon = m.place(f, 1, piece, 1)->Premier_Poly;
        polygon->Etat_Conversion_Notch = 1;
        polygon->Liens->getLienObjectTable().append(LinkTest::drawnAs(named));
    }
    LaybookTest::settleForSaving(m);
    CMarkerDirectReader::repairAfterReading(m.drawing(), 5000);

    QByteArray const body = CMarkerDirectWriter(&m.drawing()).writeBody(0);
    CMarkerDirectReader reader;
    std::unique_ptr<CDbMarkerDrawing> back = reader.readBody(body);
    ASSERT_NE(back, nullptr);
    for (short f = 0; f < 2; ++f) {
        SCOPED_TRACE(f);
        CDbTissusObject const* const fabric = back->Avoir_Tissu(f);
        CDbPieceObject* const piece = fabric->Premiere_Piece;
        Lien_Objet const* const line = firstLinkOf(piece, lineId);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(piece->Get_Piece_Grandeur(1)->Liens->getLienObjectTable().at(0).Trait_Info.Lien_KIV, line);
        CDbPolygone const* const polygon = fabric->Layers->at(0)->Groupes_Places->Premier_Poly;
        EXPECT_EQ(polygon->Liens->getLienObjectTable().at(0).Trait_Info.Lien_KIV, line);
    }
}
