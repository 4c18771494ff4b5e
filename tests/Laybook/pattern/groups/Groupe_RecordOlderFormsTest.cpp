// The older forms of the group record, from hand-built bytes on both sides of each
// version gate: pieces and plain groups, stored mirrors, darts, links, templates,
// temporary vectors and link ends of past versions.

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
#include <vector>

using namespace LaybookTest;
// The same helper as the seam records' one, under the name the other sources of
// this folder take, so that they compile as one unit.
using MirrorTest::idOf;
using SeamRecordTest::valueOf;
using namespace GroupRecordTest;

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
