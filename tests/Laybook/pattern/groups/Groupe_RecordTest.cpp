// The group record: the current form against golden bytes, whole pieces written,
// read back and written again at the versions the writer serves, the older forms
// from hand-built bytes on both sides of each version gate, the skipper against the
// reader, and the refusals of short, hostile and nested records.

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

#include <gtest/gtest.h>

#include <QBuffer>
#include <QColor>

#include <memory>
#include <string>
#include <vector>

using namespace LaybookTest;
// The same helper as the seam records' one, under the name the other sources of
// this folder take, so that they compile as one unit.
using MirrorTest::idOf;
using SeamRecordTest::valueOf;

namespace {

using GroupPtr = std::unique_ptr<Groupe_Objet>;

QByteArray written(Groupe_Objet* groupe, int version, t_Table_Index* table = nullptr)
{
    return recordBytes([&](QDataStream& s) { groupe->Write(s, table, nullptr, short(version)); });
}

// Three sizes round the base: the nest the piece-information text is laid out for.
t_Gradation const& nest()
{
    static t_Gradation const nid = nestOfBreaks({1, 1, 1}, 2);
    return nid;
}

// What a read raised ("none", "io", "assert" or a FatalError's text) and how many
// bytes it took.
struct Outcome
{
    std::string failure;
    qint64 consumed = 0;
};

Outcome readInto(Groupe_Objet* groupe, QByteArray const& bytes, int version, QString* tissu = nullptr)
{
    Reading r(bytes);
    Outcome o;
    o.failure = failure([&] {
        groupe->Read(&nest(), QStringLiteral("Style"), r.stream, short(version), nullptr, nullptr, nullptr,
                     tissu == nullptr, tissu);
    });
    o.consumed = r.position();
    return o;
}

struct Skipped
{
    Outcome outcome;
    QString fabric;
    QString name;
};

Skipped skipInto(Groupe_Objet* groupe, QByteArray const& bytes, int version, bool piece)
{
    Reading r(bytes);
    Skipped s;
    s.outcome.failure = failure([&] { groupe->Skip(r.stream, short(version), piece, s.fabric, s.name); });
    s.outcome.consumed = r.position();
    return s;
}

// A fresh group of the kind given, as the callers make it, reads the bytes.
Outcome readFresh(QByteArray const& bytes, int version, bool piece = false)
{
    GroupPtr g(Nouveau_Groupe(piece));
    return readInto(g.get(), bytes, version);
}

Outcome skipFresh(QByteArray const& bytes, int version, bool piece = false)
{
    GroupPtr g(Nouveau_Groupe(piece));
    return skipInto(g.get(), bytes, version, piece).outcome;
}

QByteArray hexBytes(std::string const& text)
{
    return fromHexText(text.c_str());
}

QByteArray repeated(char const* hex, int n)
{
    return hexBytes(hex).repeated(n);
}

// The identity transfer function: nine doubles row by row.
QByteArray identity()
{
    QByteArray const un = hexBytes("3FF0000000000000");
    QByteArray const zero(8, 0);
    return un + zero + zero + zero + un + zero + zero + zero + un;
}

QByteArray const k_Sections_Fin = fromHexText("BC209E4C 00000000 0000000C");
QByteArray const k_Delimiteur = fromHexText("FACEFACE");

// A new plain group with the identifier 100.
GroupPtr plainGroup()
{
    GroupPtr g(Nouveau_Groupe(false));
    g->Set_Num_ID(idOf(100));
    return g;
}

// The record of plainGroup() at 5000, field by field.
QByteArray plainAt5000()
{
    return hexBytes("00000064 0000 00000008 00000000 00000000") + identity() + hexBytes("3F800000 3F800000 0003")
        + repeated("FFFFFFFF", 7) + hexBytes("0001 0001 0000 0000 0000 0000 0000 0000 0000") + hexBytes("0002")
        + QByteArray(32, 0) + repeated("0000", 5) + hexBytes("0000") + hexBytes("01 FFFF 0000 0000 0000 0000")
        + hexBytes("0000 0000") + k_Sections_Fin + k_Delimiteur;
}

// Every prefix of a record is refused, by the reader and by the skipper.
void expectEveryCutRefused(QByteArray const& bytes, int version, bool piece = false)
{
    for (int n = 0; n < bytes.size(); ++n) {
        EXPECT_EQ(readFresh(bytes.left(n), version, piece).failure, "io") << "read cut at " << n;
        EXPECT_EQ(skipFresh(bytes.left(n), version, piece).failure, "io") << "skip cut at " << n;
    }
}

bool sameColour(RGBColor const* c, std::uint16_t r, std::uint16_t g, std::uint16_t b)
{
    return c->red == r && c->green == g && c->blue == b;
}

int countLinks(Groupe_Objet const* g)
{
    int n = 0;
    for (Lien_Objet* l = g->Premier_Lien; l != nullptr; l = l->Lien_Suivant)
        ++n;
    return n;
}

} // namespace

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

namespace {

// A point record of an older version: the writer's form from 390, before that the
// form of 195 to 389.
void oldPoint(QDataStream& s, int v, float x, float y)
{
    if (v >= 390) {
        std::unique_ptr<t_Point_KIV> p(Nouveau_Vecteur_Objet());
        *p = t_Point2D(x, y);
        p->Type_Vecteur = 1;
        p->write(s, v);
    } else {
        SeamRecordTest::writeOldPoint(s, v, x, y, 0);
    }
}

// A piece record of an older version, written field by field as that version stored
// it: identifier 100, clones (5, 7) of master 9, scales 2 and 0.5, lock 1, strings
// "A" to "G", quantity 2, double, rotation by 90, flip about X, double flip; view 1
// at (1.5, 0); one free point at (3, 4); one empty outline before 250; a text "T";
// colour (FFFF, 8000, 0000) or label 3; the old lock flag.
QByteArray oldPiece(int v)
{
    GroupPtr modele(Nouveau_Groupe(true));
    return recordBytes([&](QDataStream& s) {
        if (v >= 371) {
            s << qint32(100) << qint16(1);
            if (v >= 404)
                s << qint32(16);
            s << qint32(2) << qint32(5) << qint32(7) << qint32(9);
            s.writeRawData(identity().constData(), 72);
            s << 2.0f << 0.5f << qint16(1);
        }
        for (int k = 0; k < 7; ++k) {
            if ((k == 4 && v < 195) || (k == 5 && v < 398))
                continue;
            KivSystem::writeString(s, v, QString(QChar('A' + k)));
        }
        s << qint16(2) << qint16(0);
        if (v >= 170) {
            s << qint16(1) << qint16(90) << qint16(1) << qint16(0) << qint16(0) << qint16(0);
            if (v >= 270)
                s << qint16(1);
        }
        // From 390 the writers give the old forms of the text and the grain line. Before,
        // a text is its centre, (its height and width,) its two codes (and its lines),
        // and a grain line its two arrowheads, its ratio and its centre.
        if (v >= 390) {
            t_Texte_KIV().writeWithoutText(s, v);
            writeGrainLine(s, v, modele.get());
        } else if (v >= 270) {
            oldPoint(s, v, 0, 0);
            s << qint16(0) << qint16(1) << qint16(0) << qint16(0) << 0.0f;
            oldPoint(s, v, 20, 15);
        }
        if (v >= 400)
            s << qint16(2) << 0.0 << 0.0 << 1.5 << 0.0;
        bool const point = v >= 195;
        auto points = [&] {
            s << qint16(point ? 1 : 0);
            if (point)
                oldPoint(s, v, 3, 4);
        };
        if (v >= 311)
            points();
        // An empty outline in the form before 250.
        bool const gabarit = v < 250;
        s << qint16(gabarit ? 1 : 0);
        if (gabarit) {
            if (v < 200)
                s << qint16(0);
            s.writeRawData(QByteArray(10, 0).constData(), 10);
            if (v < 200)
                s << qint16(0);
        }
        if (v < 311)
            points();
        s << qint16(0);
        if (v >= 250)
            s << qint16(0);
        if (v >= 200)
            s << qint16(0);
        if (v < 270)
            return;
        s << qint16(1);
        if (v >= 390) {
            t_Texte_KIV texte;
            texte.setContent(QStringLiteral("T"));
            texte.write(s, v);
        } else {
            oldPoint(s, v, 3, 4);
            s << 1.0f << 1.0f << qint16(0) << qint16(1) << qint16(1);
            KivSystem::writeString(s, v, QStringLiteral("T"));
        }
        if (v >= 5000)
            s << QColor(0xFF, 0x80, 0x00);
        else if (v >= 395)
            s << qint32(0xFFFF) << qint32(0x8000) << qint32(0);
        else
            s << qint16(3);
        if (v <= 389)
            s << qint16(1);
        s << qint16(0);
        if (v >= 394)
            s << qint16(0);
        if (v > 4590)
            s.writeRawData(k_Sections_Fin.constData(), 12);
        if (v >= 394)
            s << quint32(0xFACEFACE);
    });
}

} // namespace

// Each side of each version gate: what the reader takes, and that the skipper takes
// exactly as many bytes.
TEST(GroupRecord, OlderPieceRecordsOnBothSidesOfEachGate)
{
    useLatin1CompatCodec();
    for (int v : {5000, 4999, 4591, 4590, 4500, 4499, 404, 403, 400, 399, 398, 397, 395, 394, 393, 390,
                  389,  371,  370,  311,  310,  270,  269, 250, 249, 200, 199, 195, 194, 170, 169}) {
        SCOPED_TRACE(v);
        QByteArray const octets = oldPiece(v);
        GroupPtr lu(Nouveau_Groupe(true));
        lu->Set_Lock(e_Lock_0);
        Outcome const o = readInto(lu.get(), octets, v);
        ASSERT_EQ(o.failure, "none");
        EXPECT_EQ(o.consumed, octets.size());
        EXPECT_TRUE(lu->Est_Piece);
        EXPECT_EQ(valueOf(lu->Get_Num_ID()) == 100, v >= 371);
        EXPECT_EQ(lu->Echelle_X, v >= 371 ? 2.0 : 1.0);
        EXPECT_FALSE(lu->Est_Clone());
        EXPECT_FALSE(lu->Est_Maitre());
        CDbPieceInfo const& info = *lu->Piece_Info;
        EXPECT_EQ(info.Strings[1], QStringLiteral("B"));
        EXPECT_EQ(info.Strings[4], v >= 195 ? QStringLiteral("E") : QString());
        EXPECT_EQ(info.Strings[5], v >= 398 ? QStringLiteral("F") : QString());
        EXPECT_EQ(info.Strings[6], QStringLiteral("G"));
        EXPECT_EQ(info.Quantite, 2);
        EXPECT_EQ(info.Rotation_Permise, v >= 170);
        EXPECT_EQ(info.Pas_Rotation, v >= 170 ? 90 : 0);
        EXPECT_EQ(info.Double_Sym_X, v >= 270);
        EXPECT_EQ(lu->Vues->Get_Vect_Vue(1).x, v >= 400 ? 1.5 : 0.0);
        EXPECT_EQ(PatternFixture::chain(lu.get()).size(), v >= 195 ? 1u : 0u);
        EXPECT_EQ(lu->Premier_Gabarit != nullptr, v < 250);
        EXPECT_EQ(lu->Textes.size(), v >= 270 ? 2 : 1);
        RGBColor attendue{0, 0, 0};
        if (v >= 5000)
            attendue = {0xFF00, 0x8000, 0};
        else if (v >= 395)
            attendue = {0xFFFF, 0x8000, 0};
        else if (v >= 270)
            attendue = {0, 0, 0xD47A};
        EXPECT_TRUE(sameColour(lu->Get_Couleur_Groupe(), attendue.red, attendue.green, attendue.blue));
        EXPECT_EQ(lu->Lock, v >= 270 && v <= 389 ? e_Lock_3 : e_Lock_0);

        GroupPtr saute(Nouveau_Groupe(false));
        Skipped const s = skipInto(saute.get(), octets, v, true);
        EXPECT_EQ(s.outcome.failure, "none");
        EXPECT_EQ(s.outcome.consumed, octets.size());
        EXPECT_EQ(s.name, QStringLiteral("B"));
        EXPECT_EQ(s.fabric, QStringLiteral("G"));
    }
    forgetCompatCodec();
}

// Plain groups of older files, byte by byte.
TEST(GroupRecord, OlderPlainGroups)
{
    useLatin1CompatCodec();
    auto tete = [](char const* clones) {
        return hexBytes("00000064 0000") + hexBytes(clones) + identity() + hexBytes("3F800000 3F800000 0003");
    };
    QByteArray const drapeaux = hexBytes("0001 0001") + repeated("0000", 7);
    QByteArray const comptes = repeated("0000", 6);
    QByteArray const vues = hexBytes("0002") + QByteArray(32, 0);
    QByteArray const noir = hexBytes("00000000 00000000 00000000");
    struct Row
    {
        int version;
        QByteArray bytes;
        qint64 size;
        bool identifiant;
        RGBColor couleur;
        e_Lock lock;
    };
    std::vector<Row> const rows{
        {394,
         tete("00000000 00000000") + repeated("000100", 6) + drapeaux + comptes + hexBytes("0000 0000 0000")
             + k_Delimiteur,
         154,
         true,
         {0, 0, 0},
         e_Lock_0},
        {390, tete("00000000 00000000") + comptes + hexBytes("0003 0000"), 112, true, {0, 0, 0xD47A}, e_Lock_0},
        {389, tete("00000000 00000000") + comptes + hexBytes("0003 0001 0000"), 114, true, {0, 0, 0xD47A}, e_Lock_3},
        {370, hexBytes("0000 0000 0000 0000 0000 0000 0003 0001 0000"), 18, false, {0, 0, 0xD47A}, e_Lock_3},
        {269, hexBytes("0000 0000 0000 0000 0000"), 10, false, {0, 0, 0}, e_Lock_0},
        {403,
         tete("00000002 00000005 00000007 00000009") + repeated("000100", 7) + drapeaux + vues + comptes + noir
             + hexBytes("0000 0000") + k_Delimiteur,
         209,
         true,
         {0, 0, 0},
         e_Lock_0},
        {404,
         tete("00000010 00000002 00000005 00000007 00000009") + repeated("000100", 7) + drapeaux + vues + comptes + noir
             + hexBytes("0000 0000") + k_Delimiteur,
         213,
         true,
         {0, 0, 0},
         e_Lock_0},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.version);
        ASSERT_EQ(row.bytes.size(), row.size);
        GroupPtr lu(Nouveau_Groupe(false));
        lu->Set_Lock(e_Lock_0);
        CDbID const propre = lu->Get_Num_ID();
        Outcome const o = readInto(lu.get(), row.bytes, row.version);
        ASSERT_EQ(o.failure, "none");
        EXPECT_EQ(o.consumed, row.size);
        EXPECT_EQ(lu->Get_Num_ID(), row.identifiant ? idOf(100) : propre);
        EXPECT_TRUE(sameColour(lu->Get_Couleur_Groupe(), row.couleur.red, row.couleur.green, row.couleur.blue));
        EXPECT_EQ(lu->Lock, row.lock);
        EXPECT_FALSE(lu->Est_Maitre());
        EXPECT_EQ(skipFresh(row.bytes, row.version).consumed, row.size);
        expectEveryCutRefused(row.bytes, row.version);
    }
    forgetCompatCodec();
}

// A stored mirror is passed over in the form of its version: without its length
// below 404, with it from 404.
TEST(GroupRecord, StoredMirrorPassedOverByItsForm)
{
    useLatin1CompatCodec();
    // A mirror without axis or pairs, in the form with its length; the older form
    // is the same without the length.
    t_Miroir miroir;
    QByteArray const avec_longueur = recordBytes([&](QDataStream& s) { miroir.write(s, 5000); });
    for (int v : {4500, 5000}) {
        SCOPED_TRACE(v);
        QByteArray octets = written(plainGroup().get(), v);
        int const drapeau = octets.size() - 4 - (v > 4590 ? 12 : 0) - 2;
        octets = octets.left(drapeau) + hexBytes("0001") + avec_longueur + octets.mid(drapeau + 2);
        EXPECT_EQ(readFresh(octets, v).consumed, octets.size());
        EXPECT_EQ(skipFresh(octets, v).consumed, octets.size());
    }
    QByteArray const avant = fromHexText("00000064 0000") + identity() + hexBytes("3F800000 3F800000 0003")
        + repeated("000100", 7) + hexBytes("0001 0001") + repeated("0000", 7) + hexBytes("0002") + QByteArray(32, 0)
        + repeated("0000", 6) + hexBytes("00000000 00000000 00000000") + hexBytes("0000 0001");
    struct Row
    {
        int version;
        QByteArray bytes;
    };
    for (Row const& row :
         {Row{404,
              avant.left(6) + hexBytes("00000008 00000000 00000000") + avant.mid(6) + avec_longueur + k_Delimiteur},
          Row{403,
              avant.left(6) + hexBytes("00000000 00000000") + avant.mid(6) + avec_longueur.mid(4) + k_Delimiteur}}) {
        SCOPED_TRACE(row.version);
        EXPECT_EQ(readFresh(row.bytes, row.version).consumed, row.bytes.size());
        EXPECT_EQ(skipFresh(row.bytes, row.version).consumed, row.bytes.size());
    }
    forgetCompatCodec();
}

// Files of 310 and older stored darts as they were drawn: reading puts them into
// their external state, the contour between the dart's bases become links.
TEST(GroupRecord, DartsOf310AndOlderPutIntoTheirExternalState)
{
    for (int v : {310, 300}) {
        SCOPED_TRACE(v);
        QByteArray const octets = recordBytes([&](QDataStream& s) {
            s << qint16(1) << qint16(10);
            for (t_Point2D const& p :
                 {t_Point2D(0, 0), t_Point2D(20, 0), t_Point2D(20, 10), t_Point2D(12, 10), t_Point2D(12, 6),
                  t_Point2D(10, 2), t_Point2D(8, 6), t_Point2D(8, 10), t_Point2D(0, 10), t_Point2D(0, 5)})
                SeamRecordTest::writeOldPoint(s, v, float(p.x), float(p.y), 0);
            s << qint16(1);
            QByteArray const pince
                = fromHexText("0006 0008 0004 0007 0005 0001 3F800000 3F000000 00000000 40800000 40C00000 0000");
            s.writeRawData(pince.constData(), int(pince.size()));
            // Curves, pleats, shirrings, seams, corners; free points, links, internal
            // darts, skeleton, texts; label colour, old lock flag, template flag.
            for (int i = 0; i < 13; ++i)
                s << qint16(0);
        });
        GroupPtr lu(Nouveau_Groupe(false));
        Outcome const o = readInto(lu.get(), octets, v);
        ASSERT_EQ(o.failure, "none");
        EXPECT_EQ(o.consumed, octets.size());
        ASSERT_NE(lu->Premier_Gabarit, nullptr);
        t_Pince_Contour* pince = PIC_Gab_Avoir_Premiere_Pince(lu->Premier_Gabarit);
        ASSERT_NE(pince, nullptr);
        EXPECT_NE(PIC_Get_Vecteur(pince, 13), nullptr) << "a cap vector closes the contour";
        int dixieme = 0;
        for (Lien_Objet* l = lu->Premier_Lien; l != nullptr; l = l->Lien_Suivant)
            dixieme += l->Type == 10 ? 1 : 0;
        EXPECT_GT(dixieme, 0) << "the dart's legs are links";
    }
}

// A link from a vector to itself is dropped on reading; the next is read normally.
TEST(GroupRecord, LinkToItselfIsDropped)
{
    GroupPtr g = plainGroup();
    t_Point_KIV* a = pointAt(0, 0);
    t_Point_KIV* b = pointAt(5, 0);
    G_Ajouter_Un_Vecteur_Groupe(g.get(), a);
    G_Ajouter_Un_Vecteur_Groupe(g.get(), b);
    for (int i = 0; i < 2; ++i) {
        Lien_Objet* l = Nouveau_Lien();
        L_Set_V1_V2(l, a, b);
        G_Ajouter_Un_Lien_Fin(g.get(), l);
    }
    // The first link comes to end where it starts.
    g->Premier_Lien->V2 = a;
    QByteArray const octets = written(g.get(), 5000);
    GroupPtr lu(Nouveau_Groupe(false));
    ASSERT_EQ(readInto(lu.get(), octets, 5000).failure, "none");
    ASSERT_EQ(countLinks(lu.get()), 1);
    EXPECT_NE(lu->Premier_Lien->V1, lu->Premier_Lien->V2);
    EXPECT_EQ(lu->Premier_Lien->Get_Num_ID(), g->Premier_Lien->Lien_Suivant->Get_Num_ID());
}

// A template never holds one of its own: a record that claims one is refused by the
// reader and the skipper instead of starting a read as deep as the bytes go.
TEST(GroupRecord, TemplateOfATemplateIsRefused)
{
    QByteArray const plain = plainAt5000();
    // Everything up to the template flag; a template has no delimiter.
    QByteArray const avant = plain.left(203);
    QByteArray const fin_modele = hexBytes("0000") + k_Sections_Fin;
    QByteArray const un = avant + hexBytes("0001") + avant + hexBytes("0000") + fin_modele + plain.mid(205);
    EXPECT_EQ(readFresh(un, 5000).failure, "none") << "one template is read and passed over";
    EXPECT_EQ(skipFresh(un, 5000).failure, "none");
    // Cut inside the template, the template read so far is freed with the refusal.
    expectEveryCutRefused(un, 5000);

    QByteArray const deux = avant + hexBytes("0001") + avant + hexBytes("0001") + avant + hexBytes("0000") + fin_modele
        + fin_modele + plain.mid(205);
    EXPECT_EQ(readFresh(deux, 5000).failure, "io");
    EXPECT_EQ(skipFresh(deux, 5000).failure, "io");

    // A chain as long as the bytes allow stops at its second level.
    QByteArray chaine = avant;
    for (int i = 0; i < 2000; ++i)
        chaine += hexBytes("0001") + avant;
    EXPECT_EQ(readFresh(chaine, 5000).failure, "io");
    EXPECT_EQ(skipFresh(chaine, 5000).failure, "io");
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

// Files of 249 and older could leave temporary vectors (type 5) in a contour: they
// are taken out once the outline is read, all but the contour's first vector.
TEST(GroupRecord, TemporaryContourVectorsOf249AndOlder)
{
    struct Sommet
    {
        float x;
        float y;
        qint16 type;
    };
    std::vector<Sommet> const contour{{0, 0, 5}, {10, 0, 5}, {10, 10, 1}, {5, 12, 5}, {0, 10, 1}};
    for (int v : {249, 250}) {
        SCOPED_TRACE(v);
        QByteArray const octets = recordBytes([&](QDataStream& s) {
            s << qint16(1);
            // The contour; before 250 it closes with a repeat of its first vector.
            std::vector<Sommet> sommets = contour;
            if (v < 250)
                sommets.push_back(contour.front());
            s << qint16(sommets.size());
            for (Sommet const& p : sommets) {
                QByteArray point
                    = recordBytes([&](QDataStream& o) { SeamRecordTest::writeOldPoint(o, v, p.x, p.y, 0); });
                point.replace(0, 2, recordBytes([&](QDataStream& o) { o << p.type; }));
                s.writeRawData(point.constData(), int(point.size()));
            }
            // Darts, curves, pleats, (shirrings,) old seams; free points, links,
            // (internal darts,) skeleton.
            int const zeros = v < 250 ? 7 : 9;
            for (int i = 0; i < zeros; ++i)
                s << qint16(0);
        });
        GroupPtr lu(Nouveau_Groupe(false));
        Outcome const o = readInto(lu.get(), octets, v);
        ASSERT_EQ(o.failure, "none");
        EXPECT_EQ(o.consumed, octets.size());
        ASSERT_NE(lu->Premier_Gabarit, nullptr);
        std::vector<short> types;
        for (t_Point_KIV* p : PatternFixture::ring(lu->Premier_Gabarit))
            types.push_back(p->Type_Vecteur);
        std::vector<short> const attendus = v < 250 ? std::vector<short>{5, 1, 1} : std::vector<short>{5, 5, 1, 5, 1};
        EXPECT_EQ(types, attendus);
        EXPECT_TRUE(PatternFixture::ringIsConsistent(lu->Premier_Gabarit));
    }
}

// Files of 396 and older could hold a free point on a dart's base vector that a
// seam placed inside the outline: reading merges the two.
TEST(GroupRecord, DartBaseVectorsOf396AndOlderMerged)
{
    SeamTest::ScopedCreator createur(&g_Createur_Coutures_Std);
    useLatin1CompatCodec();
    int const v = 396;
    GroupPtr modele(Nouveau_Groupe(true));
    QByteArray const octets = recordBytes([&](QDataStream& s) {
        s << qint32(100) << qint16(1) << qint32(0) << qint32(0);
        s.writeRawData(identity().constData(), 72);
        s << 1.0f << 1.0f << qint16(3);
        for (int k = 0; k < 6; ++k)
            KivSystem::writeString(s, v, QString());
        s << qint16(1) << qint16(1);
        for (int k = 0; k < 7; ++k)
            s << qint16(0);
        t_Texte_KIV().writeWithoutText(s, v);
        writeGrainLine(s, v, modele.get());
        // Free points: 1 the dart's punch, 2 its apex, 3 on the seam's inner end.
        s << qint16(3);
        for (t_Point2D const& p : {t_Point2D(2, 2), t_Point2D(10, 8), t_Point2D(10, 5)})
            SeamRecordTest::writeOldPoint(s, v, float(p.x), float(p.y), 0);
        // One outline: a contour of four vectors, no curve, one seam from (10, 0) on
        // the contour to (10, 5) inside, no corner.
        s << qint16(1) << qint32(7) << qint16(4);
        for (t_Point2D const& p : {t_Point2D(0, 0), t_Point2D(10, 0), t_Point2D(20, 0), t_Point2D(20, 20)})
            SeamRecordTest::writeOldPoint(s, v, float(p.x), float(p.y), p.x == 10 ? 31 : 0);
        s << qint16(0) << qint16(1) << qint32(11) << qint32(12);
        SeamRecordTest::writeOldPoint(s, v, 10, 0, 31);
        SeamRecordTest::writeOldPoint(s, v, 10, 5, 32);
        s << qint16(0) << qint16(1) << qint16(3) << 1.0f << 1.5f << qint16(0) << qint16(1) << qint16(0) << qint16(1);
        s << qint16(0);
        // One contour dart: apex free point 2, closing vector contour vector 3, other
        // base vector the inner end of seam 1, cap vector contour vector 4, punch
        // free point 1.
        s << qint16(1);
        QByteArray const pince = fromHexText("00000009 0002 0003 0000 0001 0002 0000 0000 0004 0000"
                                             " 0001 0000 0000 0000 0000 0000 0000"
                                             " 3F000000 3E4CCCCD 00000000 00000000 3F800000 0000");
        s.writeRawData(pince.constData(), int(pince.size()));
        // Pleats, shirrings, skeleton flag; links, internal darts, skeleton, texts.
        for (int k = 0; k < 7; ++k)
            s << qint16(0);
        s << qint32(0) << qint32(0) << qint32(0) << qint16(0) << qint16(0) << quint32(0xFACEFACE);
    });
    GroupPtr lu(Nouveau_Groupe(true));
    Outcome const o = readInto(lu.get(), octets, v);
    ASSERT_EQ(o.failure, "none");
    EXPECT_EQ(o.consumed, octets.size());
    ASSERT_NE(lu->Premier_Gabarit, nullptr);
    t_Pince_Contour* dart = PIC_Gab_Avoir_Premiere_Pince(lu->Premier_Gabarit);
    ASSERT_NE(dart, nullptr);
    t_Point_KIV* base = PIC_Get_Vecteur(dart, 3);
    ASSERT_NE(base, nullptr);
    EXPECT_TRUE(lu->Premier_Gabarit->Est_Vecteur_Interne(base));
    std::vector<t_Point_KIV*> const libres = PatternFixture::chain(lu.get());
    EXPECT_EQ(libres.size(), 2u) << "the free point on the base vector is merged into it";
    for (t_Point_KIV* p : libres)
        EXPECT_FALSE(p->x == 10 && p->y == 5);
    forgetCompatCodec();
}

// Files from 4000 to 4101 left the contour ends of internal-contour links OFF:
// reading sets them ON again.
TEST(GroupRecord, InternalContourLinkEndsOfTheFourThousands)
{
    useLatin1CompatCodec();
    GroupPtr g(Nouveau_Groupe(true));
    Gabarit_Objet* gabarit = Nouveau_Gabarit();
    for (t_Point2D const& p : {t_Point2D(0, 0), t_Point2D(10, 0), t_Point2D(10, 10), t_Point2D(0, 10)})
        G_Ajouter_Un_Vecteur_Contour(gabarit, pointAt(p.x, p.y), nullptr);
    Ajouter_Un_Gabarit_Au_Groupe(g.get(), gabarit);
    t_Point_KIV* interne = pointAt(5, 5);
    gabarit->Ajoute_Point_Interne(interne);
    t_Point_KIV* bout = gabarit->Premier_Vecteur->Vecteur_Suivant;
    Set_Type_Vecteur_ON_OFF(bout, false);
    Lien_Objet* lien = Nouveau_Lien();
    L_Set_V1_V2(lien, bout, interne);
    L_Set_Type(lien, 20);
    G_Ajouter_Un_Lien_Fin(g.get(), lien);
    for (int v : {3999, 4000, 4101, 4102}) {
        SCOPED_TRACE(v);
        QByteArray const octets = written(g.get(), v);
        GroupPtr lu(Nouveau_Groupe(true));
        ASSERT_EQ(readInto(lu.get(), octets, v).failure, "none");
        ASSERT_NE(lu->Premier_Lien, nullptr);
        EXPECT_EQ(L_Get_Type(lu->Premier_Lien), 20);
        EXPECT_EQ(Vecteur_Est_Type_OFF(lu->Premier_Gabarit->Premier_Vecteur->Vecteur_Suivant), v < 4000 || v > 4101);
    }
    forgetCompatCodec();
}
