// The group record: the current form against golden bytes, whole pieces written,
// read back and written again at the versions the writer serves, the skipper against
// the reader, and the refusals of short, hostile and nested records.

#include "Laybook/pattern/groups/Groupe_Objet.h"

#include "Laybook/base/CDbID.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/geo/FctTransfert.h"
#include "Laybook/io/KivIO.h"
#include "Laybook/io/Table_Index.h"
#include "Laybook/pattern/darts/Pince_Contour.h"
#include "Laybook/pattern/darts/Pince_Interne.h"
#include "Laybook/pattern/groups/Gestion_Vues.h"
#include "Laybook/pattern/links/Lien_Objet.h"
#include "Laybook/pattern/mirrors/Miroir.h"
#include "Laybook/pattern/outlines/Droit_Fil.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/points/Listes_Vecteurs.h"
#include "Laybook/pattern/points/Point_Caract.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "Laybook/pattern/seams/Couture.h"
#include "Laybook/pattern/text/Texte_KIV.h"
#include "tests/Laybook/LaybookTestSupport.h"
#include "tests/Laybook/PatternFixtures.h"
#include "tests/Laybook/TricklingDevice.h"
#include "tests/Laybook/pattern/darts/DartFixture.h"
#include "tests/Laybook/pattern/groups/FullPiece.h"
#include "tests/Laybook/pattern/mirrors/MirrorTestSupport.h"
#include "tests/Laybook/pattern/seams/SeamFixture.h"
#include "tests/Laybook/pattern/seams/SeamRecordFixture.h"
#include "tests/Laybook/pattern/groups/GroupRecordSupport.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QColor>

#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace LaybookTest;
// The same helper as the seam records' one, under the name the other sources of
// this folder take, so that they compile as one unit.
using MirrorTest::idOf;
using SeamRecordTest::valueOf;
using namespace GroupRecordTest;

TEST(GroupRecord, PlainGroupGoldenBytesAndIndexKeys)
{
    GroupPtr g = plainGroup();
    QByteArray const at5000 = plainAt5000();
    ASSERT_EQ(at5000.size(), 223);
    t_Table_Index table;
    EXPECT_EQ(hexText(written(g.get(), 5000, &table)), hexText(at5000));
    std::vector<long> const attendues{100, 104, 108, 112, 116, 124, 128, 130};
    for (short cle = 18; cle <= 25; ++cle)
        EXPECT_EQ(table.liste(cle), QList<long>{attendues[std::size_t(cle - 18)]}) << cle;
    EXPECT_EQ(table.liste(26), QList<long>{-1});

    useLatin1CompatCodec();
    QByteArray const at4499 = hexBytes("00000064 0000 00000008 00000000 00000000") + identity()
        + hexBytes("3F800000 3F800000 0003") + repeated("000100", 7)
        + hexBytes("0001 0001 0000 0000 0000 0000 0000 0000 0000") + hexBytes("0002") + QByteArray(32, 0)
        + repeated("0000", 5) + hexBytes("0000") + hexBytes("00000000 00000000 00000000") + hexBytes("0000 0000")
        + k_Delimiteur;
    ASSERT_EQ(at4499.size(), 205);
    EXPECT_EQ(hexText(written(g.get(), 4499)), hexText(at4499));

    for (auto const& [version, bytes] : {std::pair<int, QByteArray>{5000, at5000}, {4499, at4499}}) {
        SCOPED_TRACE(version);
        GroupPtr lu(Nouveau_Groupe(true));
        Outcome const o = readInto(lu.get(), bytes, version);
        EXPECT_EQ(o.failure, "none");
        EXPECT_EQ(o.consumed, bytes.size());
        EXPECT_EQ(valueOf(lu->Get_Num_ID()), 100);
        EXPECT_FALSE(lu->Est_Piece) << "the record's piece flag holds";
        EXPECT_TRUE(lu->Textes.isEmpty());
        EXPECT_EQ(skipFresh(bytes, version).consumed, bytes.size());
        expectEveryCutRefused(bytes, version);
    }
    forgetCompatCodec();
}

// Clones, master, scales, lock, name, placement permissions, view and colour in
// their fields; clones and lock do not survive a file older than 4500.
TEST(GroupRecord, CloneAndPieceInformationGoldenBytes)
{
    GroupPtr g = plainGroup();
    g->Ajouter_Clone(idOf(5), PosInsertion_Fin);
    g->Ajouter_Clone(idOf(7), PosInsertion_Fin);
    g->Maitre = idOf(9);
    g->Echelle_X = 2;
    g->Echelle_Y = 0.5;
    g->Set_Lock(e_Lock_1);
    CDbPieceInfo& info = *g->Piece_Info;
    info.Strings[CDbPieceInfo::e_Info_Nom] = QStringLiteral("AB");
    info.Quantite = 2;
    info.Unique = false;
    info.Rotation_Permise = true;
    info.Pas_Rotation = 90;
    info.Symetrie_X_Permise = true;
    g->Vues->Set_Deplacement(1, t_Point2D(1.5, 0));
    g->Set_Couleur_Groupe(RGBColor{0xFFFF, 0x8000, 0x0000});

    QByteArray const vues = hexBytes("0002") + QByteArray(16, 0) + hexBytes("3FF8000000000000") + QByteArray(8, 0);
    QByteArray const drapeaux = hexBytes("0002 0000 0001 005A 0001 0000 0000 0000 0000");
    QByteArray const at5000 = hexBytes("00000064 0000 00000010 00000002 00000005 00000007 00000009") + identity()
        + hexBytes("40000000 3F000000 0001") + hexBytes("FFFFFFFF 00000004 00410042") + repeated("FFFFFFFF", 5)
        + drapeaux + vues + repeated("0000", 6) + hexBytes("01 FFFF FFFF 8080 0000 0000") + hexBytes("0000 0000")
        + k_Sections_Fin + k_Delimiteur;
    ASSERT_EQ(at5000.size(), 235);
    EXPECT_EQ(hexText(written(g.get(), 5000)), hexText(at5000));

    useLatin1CompatCodec();
    QByteArray const at4499 = hexBytes("00000064 0000 00000008 00000000 00000000") + identity()
        + hexBytes("40000000 3F000000 0003") + hexBytes("000100 0003024142") + repeated("000100", 5) + drapeaux + vues
        + repeated("0000", 6) + hexBytes("0000FFFF 00008000 00000000") + hexBytes("0000 0000") + k_Delimiteur;
    ASSERT_EQ(at4499.size(), 207);
    EXPECT_EQ(hexText(written(g.get(), 4499)), hexText(at4499));

    struct Row
    {
        int version;
        QByteArray bytes;
        RGBColor couleur;
    };
    for (Row const& row : {Row{5000, at5000, {0xFF00, 0x8000, 0}}, Row{4499, at4499, {0xFFFF, 0x8000, 0}}}) {
        SCOPED_TRACE(row.version);
        GroupPtr lu(Nouveau_Groupe(false));
        lu->Set_Lock(e_Lock_0);
        Outcome const o = readInto(lu.get(), row.bytes, row.version);
        ASSERT_EQ(o.failure, "none");
        EXPECT_EQ(o.consumed, row.bytes.size());
        EXPECT_FALSE(lu->Est_Clone());
        EXPECT_FALSE(lu->Est_Maitre());
        EXPECT_EQ(lu->Lock, e_Lock_0) << "the group keeps the lock it has";
        EXPECT_EQ(lu->Echelle_X, 2.0);
        EXPECT_EQ(lu->Echelle_Y, 0.5);
        EXPECT_TRUE(sameColour(lu->Get_Couleur_Groupe(), row.couleur.red, row.couleur.green, row.couleur.blue));
        CDbPieceInfo const& l = *lu->Piece_Info;
        EXPECT_EQ(l.Strings[CDbPieceInfo::e_Info_Nom], QStringLiteral("AB"));
        EXPECT_EQ(l.Quantite, 2);
        EXPECT_FALSE(l.Unique);
        EXPECT_TRUE(l.Rotation_Permise);
        EXPECT_EQ(l.Pas_Rotation, 90);
        EXPECT_TRUE(l.Symetrie_X_Permise);
        EXPECT_EQ(lu->Vues->Get_Vect_Vue(1).x, 1.5);

        GroupPtr saute(Nouveau_Groupe(false));
        Skipped const s = skipInto(saute.get(), row.bytes, row.version, false);
        EXPECT_EQ(s.outcome.consumed, row.bytes.size());
        EXPECT_EQ(s.name, QStringLiteral("AB"));
        expectEveryCutRefused(row.bytes, row.version);
    }
    forgetCompatCodec();
}

TEST(GroupRecord, FreePointsAndLinkGoldenBytes)
{
    PatternFixture f;
    GroupPtr g = plainGroup();
    t_Point_KIV* a = pointAt(1.5, -2);
    t_Point_KIV* b = pointAt(3, -2);
    a->Set_Num_ID(idOf(42));
    b->Set_Num_ID(idOf(43));
    G_Ajouter_Un_Vecteur_Groupe(g.get(), a);
    G_Ajouter_Un_Vecteur_Groupe(g.get(), b);
    Lien_Objet* lien = Nouveau_Lien();
    lien->Set_Num_ID(idOf(7));
    L_Set_V1_V2(lien, a, b);
    G_Ajouter_Un_Lien_Fin(g.get(), lien);

    auto point = [](char const* x, char const* id) {
        return hexBytes(std::string("0001 0001 0000 0000 0000 ") + x + " C0000000 0000") + QByteArray(68, 0)
            + hexBytes(std::string("FFFF ") + id + " 0000 0000 5F866503 0000001A 00000026") + QByteArray(26, 0)
            + k_Sections_Fin;
    };
    QByteArray const p42 = point("3FC00000", "0000002A");
    ASSERT_EQ(p42.size(), 148);
    QByteArray const plain = plainAt5000();
    QByteArray const attendu = plain.left(180) + hexBytes("0002") + p42 + point("40400000", "0000002B")
        + hexBytes("0000 0001") + hexBytes("00000007 0001 0000 0001 0000 0002 0000 0001 0000 0000 0000")
        + QByteArray(26, 0) + plain.mid(186);
    ASSERT_EQ(attendu.size(), 569);
    EXPECT_EQ(hexText(written(g.get(), 5000)), hexText(attendu));

    GroupPtr lu(Nouveau_Groupe(false));
    Outcome const o = readInto(lu.get(), attendu, 5000);
    ASSERT_EQ(o.failure, "none");
    EXPECT_EQ(o.consumed, attendu.size());
    std::vector<t_Point_KIV*> const points = PatternFixture::chain(lu.get());
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(valueOf(points[1]->Get_Num_ID()), 43);
    ASSERT_EQ(countLinks(lu.get()), 1);
    EXPECT_EQ(lu->Premier_Lien->V1, points[0]);
    EXPECT_EQ(lu->Premier_Lien->V2, points[1]);
    EXPECT_EQ(skipFresh(attendu, 5000).consumed, attendu.size());
    expectEveryCutRefused(attendu, 5000);
}

// Many free points, each joined to the next and to the first: each link's ends are
// written at the places the single lookup gives, in the group's link order, and read
// back onto the same points; the group read writes the same bytes.
TEST(GroupRecord, ManyLinksWriteTheirEndsAtTheirPlacesAndComeBack)
{
    PatternFixture f;
    GroupPtr g = plainGroup();
    int const n = 300;
    std::vector<t_Point_KIV*> points;
    for (int i = 0; i < n; ++i) {
        points.push_back(pointAt(0.5 * i, i % 3));
        G_Ajouter_Un_Vecteur_Groupe(g.get(), points.back());
    }
    std::vector<std::pair<int, int>> ends;
    for (int i = 1; i < n; ++i) {
        ends.emplace_back(i - 1, i);
        if (i % 7 == 0)
            ends.emplace_back(i, 0);
    }
    for (auto const& [from, to] : ends) {
        Lien_Objet* lien = Nouveau_Lien();
        L_Set_V1_V2(lien, points[std::size_t(from)], points[std::size_t(to)]);
        G_Ajouter_Un_Lien_Fin(g.get(), lien);
    }
    QByteArray const bytes = written(g.get(), 5000);
    QByteArray const links = recordBytes([&](QDataStream& s) {
        s << qint16(ends.size());
        for (Lien_Objet* lien = g->Premier_Lien; lien != nullptr; lien = lien->Lien_Suivant) {
            lien->Write_ID(s);
            writePointIndex(s, g.get(), lien->V1);
            writePointIndex(s, g.get(), lien->V2);
            s << qint16(0) << qint16(lien->Type);
            lien->Trait->write(s);
        }
    });
    EXPECT_TRUE(bytes.contains(links));

    GroupPtr lu(Nouveau_Groupe(false));
    Outcome const o = readInto(lu.get(), bytes, 5000);
    ASSERT_EQ(o.failure, "none");
    EXPECT_EQ(o.consumed, bytes.size());
    std::vector<t_Point_KIV*> const read = PatternFixture::chain(lu.get());
    ASSERT_EQ(read.size(), points.size());
    std::size_t k = 0;
    for (Lien_Objet const* lien = lu->Premier_Lien; lien != nullptr; lien = lien->Lien_Suivant, ++k) {
        ASSERT_LT(k, ends.size());
        EXPECT_EQ(lien->V1, read[std::size_t(ends[k].first)]) << k;
        EXPECT_EQ(lien->V2, read[std::size_t(ends[k].second)]) << k;
    }
    EXPECT_EQ(k, ends.size());
    EXPECT_EQ(hexText(written(lu.get(), 5000)), hexText(bytes));
}

namespace {

// A whole piece with everything its record holds, no template and no mirror (which
// reading drops), an unknown section and a fabric name.
struct RoundTripPiece
{
    RoundTripPiece() : groupe(Nouveau_Groupe(true)), piece(fillFullPiece(groupe.get()))
    {
        groupe->Purge_Template();
        groupe->Set_Miroir(nullptr);
        groupe->Sections.insert(0x12345678u, QByteArray("kept", 4));
        groupe->Piece_Info->Set_Piece_Info_String(CDbPieceInfo::e_Info_Tissu, QStringLiteral("Denim"));
        groupe->Textes[1]->setContent(QStringLiteral("second"));
        // A second internal dart: reading keeps the stored order.
        t_Pince_Interne* pince = PII_Nouvelle_Pince_Interne();
        pince->Extremite_1 = pointAt(14, 10);
        pince->Extremite_2 = pointAt(14, 20);
        pince->Cote_2.Point_Cote = pointAt(13, 15);
        pince->Cote_3.Point_Cote = pointAt(15, 15);
        for (t_Point_KIV* p :
             {pince->Extremite_1, pince->Extremite_2, pince->Cote_2.Point_Cote, pince->Cote_3.Point_Cote})
            G_Ajouter_Un_Vecteur_Groupe(groupe.get(), p);
        PII_Ajuster_V_Copie(pince);
        PII_Gr_Ajouter_Pince_Fin(groupe.get(), pince);
    }

    SeamTest::ScopedCreator createur{&g_Createur_Coutures_Std};
    GroupPtr groupe;
    FullPiece piece;
};

} // namespace

// Written, read into a new group and written again, a whole piece gives the same
// bytes at each version the writer serves; the skipper takes exactly the same bytes
// and hands out the piece and fabric names. Internal darts come back in their order.
TEST(GroupRecord, WholePieceRoundTrip)
{
    useLatin1CompatCodec();
    RoundTripPiece p;
    for (int version : {5000, 4591, 4590, 4500, 4499}) {
        SCOPED_TRACE(version);
        QByteArray const octets = written(p.groupe.get(), version);
        GroupPtr lu(Nouveau_Groupe(true));
        Outcome const o = readInto(lu.get(), octets, version);
        ASSERT_EQ(o.failure, "none");
        EXPECT_EQ(o.consumed, octets.size());
        EXPECT_EQ(hexText(written(lu.get(), version)), hexText(octets));
        EXPECT_EQ(lu->Textes.size(), 3);
        EXPECT_EQ(lu->Sections.size(), version > 4590 ? 1 : 0);
        EXPECT_EQ(PII_Gr_Avoir_Premiere_Pince(lu.get()) != nullptr, true);

        GroupPtr saute(Nouveau_Groupe(false));
        Skipped const s = skipInto(saute.get(), octets, version, false);
        EXPECT_EQ(s.outcome.failure, "none");
        EXPECT_EQ(s.outcome.consumed, octets.size());
        EXPECT_EQ(s.name, QStringLiteral("Front"));
        EXPECT_EQ(s.fabric, QStringLiteral("Denim"));
        EXPECT_TRUE(saute->Est_Piece);
        EXPECT_EQ(countLinks(saute.get()), 0) << "links are passed over";
        ASSERT_NE(PII_Gr_Avoir_Premiere_Pince(saute.get()), nullptr) << "one empty internal dart per record";
        EXPECT_EQ(PII_Gr_Avoir_Premiere_Pince(saute.get())->Extremite_1, nullptr);
        EXPECT_EQ(saute->Textes.size(), 3);
    }

    // Read from a pipe, which cannot tell how many bytes are left.
    QByteArray const octets = written(p.groupe.get(), 5000);
    TricklingDevice pipe(octets, 4096);
    QDataStream flux(&pipe);
    KivSystem::setupRecordStream(flux);
    GroupPtr lu(Nouveau_Groupe(true));
    EXPECT_EQ(failure([&] { lu->Read(&nest(), QString(), flux, 5000, nullptr, nullptr, nullptr, true, nullptr); }),
              "none");
    EXPECT_EQ(hexText(written(lu.get(), 5000)), hexText(octets));
    forgetCompatCodec();
}

TEST(GroupRecord, WholePieceCutAnywhereIsRefused)
{
    RoundTripPiece p;
    QByteArray const octets = written(p.groupe.get(), 5000);
    expectEveryCutRefused(octets, 5000, true);
}

// A record of a clone with a template and a mirror reads back as a group that is
// neither clone nor master, with the identity transfer function, no template and no
// mirror, the stream just after the delimiter.
TEST(GroupRecord, CloneTemplateAndMirrorAreNotTaken)
{
    SeamTest::ScopedCreator createur(&g_Createur_Coutures_Std);
    GroupPtr g(Nouveau_Groupe(true));
    fillFullPiece(g.get());
    g->Ajouter_Clone(idOf(5), PosInsertion_Fin);
    g->Maitre = idOf(9);
    g->Fct_Transfert->Acc_Rotation(0.5);
    ASSERT_NE(g->Template, nullptr);
    ASSERT_NE(g->Miroir, nullptr);
    QByteArray const octets = written(g.get(), 5000);
    QByteArray const suite = hexBytes("01020304");

    GroupPtr lu(Nouveau_Groupe(true));
    Outcome const o = readInto(lu.get(), octets + suite, 5000);
    ASSERT_EQ(o.failure, "none");
    EXPECT_EQ(o.consumed, octets.size());
    EXPECT_FALSE(lu->Est_Clone());
    EXPECT_FALSE(lu->Est_Maitre());
    EXPECT_TRUE(*lu->Fct_Transfert == t_FctTransfert());
    EXPECT_EQ(lu->Template, nullptr);
    EXPECT_EQ(lu->Miroir, nullptr);

    GroupPtr saute(Nouveau_Groupe(false));
    Skipped const s = skipInto(saute.get(), octets + suite, 5000, false);
    EXPECT_EQ(s.outcome.failure, "none");
    EXPECT_EQ(s.outcome.consumed, octets.size());
}

// With false, the fabric name goes to the caller's string and the piece keeps its
// own; without a string to put it in, nothing is read.
TEST(GroupRecord, FabricNameForTheCaller)
{
    GroupPtr g = plainGroup();
    g->Piece_Info->Set_Piece_Info_String(CDbPieceInfo::e_Info_Tissu, QStringLiteral("Denim"));
    QByteArray const octets = written(g.get(), 5000);

    GroupPtr lu(Nouveau_Groupe(false));
    QString tissu;
    EXPECT_EQ(readInto(lu.get(), octets, 5000, &tissu).failure, "none");
    EXPECT_EQ(tissu, QStringLiteral("Denim"));
    EXPECT_TRUE(lu->Piece_Info->Strings[CDbPieceInfo::e_Info_Tissu].isEmpty());

    GroupPtr sans(Nouveau_Groupe(false));
    Reading r(octets);
    EXPECT_EQ(
        failure([&] { sans->Read(&nest(), QString(), r.stream, 5000, nullptr, nullptr, nullptr, false, nullptr); }),
        "assert");
    EXPECT_EQ(r.position(), 0);
}

// A piece string the record holds empty is the piece's, and is written back empty; a
// null one stays null. A fabric name of control characters only reads as empty: it
// once came back null from its second reading, so the record read and written twice
// differed in four bytes (kept as finds/fuzz_pattern_records/
// fabric-name-of-control-characters-only).
TEST(GroupRecord, EmptyPieceStringsStayEmpty)
{
    struct Row
    {
        char const* name;
        int field;
        char const* stored;
        char const* written;
    };
    Row const rows[] = {
        {"empty fabric", CDbPieceInfo::e_Info_Tissu, "00000000", "00000000"},
        {"fabric of a control character", CDbPieceInfo::e_Info_Tissu, "00000002 0001", "00000000"},
        {"null fabric", CDbPieceInfo::e_Info_Tissu, "FFFFFFFF", "FFFFFFFF"},
        {"empty name", CDbPieceInfo::e_Info_Nom, "00000000", "00000000"},
        {"empty first free string", CDbPieceInfo::e_Info_Libre_0, "00000000", "00000000"},
    };
    // The seven strings of plainAt5000, null each, from offset 100.
    auto withField = [](int field, char const* hex) {
        QByteArray bytes = plainAt5000();
        return bytes.replace(100 + 4 * field, 4, hexBytes(hex));
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        QByteArray const expected = withField(row.field, row.written);
        QByteArray octets = withField(row.field, row.stored);
        for (int reading = 1; reading <= 2; ++reading) {
            SCOPED_TRACE(reading);
            GroupPtr lu(Nouveau_Groupe(true));
            Outcome const o = readInto(lu.get(), octets, 5000);
            ASSERT_EQ(o.failure, "none");
            EXPECT_EQ(o.consumed, octets.size());
            octets = written(lu.get(), 5000);
            EXPECT_EQ(hexText(octets), hexText(expected));
        }
    }
}

// Counts the bytes left cannot hold are refused before anything is made for them;
// counts of zero or below read nothing.
TEST(GroupRecord, HostileCounts)
{
    QByteArray const plain = plainAt5000();
    // The five counts after the views start at offset 180.
    for (int champ = 0; champ < 6; ++champ) {
        SCOPED_TRACE(champ);
        QByteArray enorme = plain;
        enorme.replace(180 + 2 * champ, 2, hexBytes("7FFF"));
        EXPECT_EQ(readFresh(enorme, 5000).failure, "io");
        EXPECT_EQ(skipFresh(enorme, 5000).failure, "io");
        QByteArray negatif = plain;
        negatif.replace(180 + 2 * champ, 2, hexBytes("FFFF"));
        if (champ == 4)
            continue; // the skeleton flag starts an obsolete skeleton record
        EXPECT_EQ(readFresh(negatif, 5000).consumed, plain.size());
        EXPECT_EQ(skipFresh(negatif, 5000).consumed, plain.size());
    }

    // A scale that is not a number is not kept.
    QByteArray nan = plain;
    nan.replace(90, 4, hexBytes("7FC00000"));
    EXPECT_EQ(readFresh(nan, 5000).failure, "io");
}

// The clone block is passed over by its length from 404 and by its count before;
// a length or count the stream cannot hold marks it corrupt and skips nothing.
TEST(GroupRecord, SkipCloneInfo)
{
    struct Row
    {
        char const* name;
        int version;
        char const* hex;
        qint64 consumed;
        QDataStream::Status status;
    };
    QByteArray const reste(32, 0);
    std::vector<Row> const rows{
        {"403, two clones: three ids", 403, "00000002", 16, QDataStream::Ok},
        {"403, no clone: the master", 403, "00000000", 8, QDataStream::Ok},
        {"403, a negative count skips nothing", 403, "FFFFFFFF", 4, QDataStream::Ok},
        {"403, the largest count", 403, "7FFFFFFF", 4, QDataStream::ReadCorruptData},
        {"403, more ids than bytes", 403, "00000010", 4, QDataStream::ReadCorruptData},
        {"404, by the length", 404, "00000010", 20, QDataStream::Ok},
        {"404, a negative length", 404, "FFFFFFF0", 4, QDataStream::ReadCorruptData},
        {"404, the largest length", 404, "7FFFFFFF", 4, QDataStream::ReadCorruptData},
        {"404, longer than the bytes", 404, "00000021", 4, QDataStream::ReadCorruptData},
        {"short", 404, "0000", 2, QDataStream::ReadPastEnd},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        QByteArray const octets = fromHexText(row.hex) + (std::string(row.name) == "short" ? QByteArray() : reste);
        Reading r(octets);
        Groupe_Objet::skipCloneInfo(r.stream, row.version);
        EXPECT_EQ(r.position(), row.consumed);
        EXPECT_EQ(r.stream.status(), row.status);
    }
}

// The reader no caller uses takes the clone list in order and passes over the master.
TEST(GroupRecord, ReadCloneInfo)
{
    GroupPtr g = plainGroup();
    Reading r(fromHexText("00000010 00000002 00000005 00000007 00000009"));
    g->readCloneInfo(r.stream, 404);
    EXPECT_EQ(r.position(), 20);
    ASSERT_EQ(g->Get_Nb_Clones(), 2);
    EXPECT_EQ(g->Clones.Get_Premier_Elem()->Valeur, idOf(5));
    EXPECT_FALSE(g->Est_Clone());

    GroupPtr court = plainGroup();
    Reading r2(fromHexText("00000002 00000005"));
    EXPECT_EQ(failure([&] { court->readCloneInfo(r2.stream, 403); }), "io");
}

TEST(GroupRecord, SkipUpToTheDelimiter)
{
    struct Row
    {
        char const* hex;
        qint64 consumed;
        QDataStream::Status status;
    };
    for (Row const& row :
         {Row{"01 FACEFACE 07", 5, QDataStream::Ok}, Row{"FACEFACE", 4, QDataStream::Ok},
          // The byte that breaks a partial match is not compared again with the first.
          Row{"FACEFA FACEFACE", 7, QDataStream::ReadPastEnd}, Row{"FA CE FA FA CE FA CE", 7, QDataStream::ReadPastEnd},
          Row{"FA CE FA FA CE FA CE FA CE", 9, QDataStream::Ok}, Row{"", 0, QDataStream::ReadPastEnd}}) {
        SCOPED_TRACE(row.hex);
        Reading r(fromHexText(row.hex));
        Groupe_Objet::Skip_Jusqu_A_Delimiteur(r.stream);
        EXPECT_EQ(r.position(), row.consumed);
        EXPECT_EQ(r.stream.status(), row.status);
    }
}

// A write that is refused leaves nothing in the stream and no key in the table.
TEST(GroupRecord, RefusedWritesLeaveNothing)
{
    struct Row
    {
        char const* name;
        std::function<GroupPtr()> make;
        std::string failure;
    };
    std::vector<Row> const rows{
        {"a piece without its text",
         [] {
             GroupPtr g(Nouveau_Groupe(true));
             qDeleteAll(g->Textes);
             g->Textes.clear();
             return g;
         },
         "assert"},
        {"more free points than the count can hold",
         [] {
             GroupPtr g(Nouveau_Groupe(false));
             for (int i = 0; i < 32768; ++i)
                 G_Ajouter_Un_Vecteur_Groupe(g.get(), Nouveau_Vecteur_Objet());
             return g;
         },
         "Unexpected error."},
        {"more texts than the count can hold",
         [] {
             GroupPtr g(Nouveau_Groupe(false));
             for (int i = 0; i < 32768; ++i)
                 g->Textes.append(new t_Texte_KIV());
             return g;
         },
         "Unexpected error."},
        {"a template whose piece lost its text",
         [] {
             GroupPtr g(Nouveau_Groupe(false));
             Groupe_Objet* modele = Nouveau_Groupe(true);
             g->Set_Template(modele);
             qDeleteAll(modele->Textes);
             modele->Textes.clear();
             return g;
         },
         "assert"},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        GroupPtr g = row.make();
        QByteArray octets;
        QDataStream s(&octets, QIODevice::WriteOnly);
        t_Table_Index table;
        EXPECT_EQ(failure([&] { g->Write(s, &table, nullptr, 5000); }), row.failure);
        EXPECT_TRUE(octets.isEmpty());
        EXPECT_TRUE(table.liste(18).isEmpty());
    }
}

// The template is written inside its owner's record with the same table, its keys
// after its owner's, and without a delimiter of its own.
TEST(GroupRecord, TemplateWrittenWithTheSameTable)
{
    GroupPtr g = plainGroup();
    g->Set_Template(Nouveau_Groupe(false));
    QByteArray avance(10, 'x');
    QBuffer device(&avance);
    device.open(QIODevice::WriteOnly | QIODevice::Append);
    QDataStream s(&device);
    KivSystem::setupRecordStream(s);
    t_Table_Index table;
    g->Write(s, &table, nullptr, 5000);
    ASSERT_EQ(table.liste(18).size(), 2);
    EXPECT_EQ(table.liste(18)[0], 110);
    EXPECT_EQ(table.liste(18)[1], 110 + 205);
    EXPECT_EQ(table.liste(26), (QList<long>{-1, -1}));
    EXPECT_EQ(avance.size(), 10 + 223 + 203 + 2 + 2 + 12);
    EXPECT_TRUE(avance.endsWith(k_Delimiteur));
}

// A clone list that yields fewer identifiers than it counts cannot be written; the
// refused record leaves nothing in the stream.
TEST(GroupRecord, CloneListShorterThanItsCount)
{
    GroupPtr g = plainGroup();
    g->Ajouter_Clone(idOf(5), PosInsertion_Fin);
    g->Ajouter_Clone(idOf(7), PosInsertion_Fin);
    t_Elem<CDbID>* premier = g->Clones.Get_Premier_Elem();
    t_Elem<CDbID>* second = premier->Suivant;
    premier->Suivant = nullptr;
    QByteArray octets;
    QDataStream s(&octets, QIODevice::WriteOnly);
    EXPECT_EQ(failure([&] { g->Write(s, nullptr, nullptr, 5000); }), "Write clone information fail.");
    EXPECT_TRUE(octets.isEmpty());
    EXPECT_EQ(failure([&] { g->Write(s, nullptr, nullptr, 4499); }), "none") << "older files keep no clones";
    premier->Suivant = second;
}

// A piece whose caller took its text away cannot take the piece-information text.
TEST(GroupRecord, PieceWithoutItsTextIsRefused)
{
    GroupPtr source(Nouveau_Groupe(true));
    QByteArray const octets = written(source.get(), 5000);
    GroupPtr lu(Nouveau_Groupe(true));
    qDeleteAll(lu->Textes);
    lu->Textes.clear();
    EXPECT_EQ(readInto(lu.get(), octets, 5000).failure, "assert");
}
