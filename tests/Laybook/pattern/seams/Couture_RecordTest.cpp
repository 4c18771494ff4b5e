// The seam record: golden bytes, reading back every current and older form with
// the corners the old form builds, the entries handed to the outline reader,
// skipping, cut and hostile records, and the vector reference of darts and pleats.

#include "Laybook/base/LegacyExceptions.h"
#include "Laybook/pattern/seams/Couture.h"
#include "tests/Laybook/LaybookTestSupport.h"
#include "tests/Laybook/pattern/seams/SeamRecordFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>

using LaybookTest::fromHexText;
using LaybookTest::hexText;
using LaybookTest::Reading;
using LaybookTest::recordBytes;
using SeamRecordTest::Entries;
using SeamRecordTest::idOf;
using SeamRecordTest::oldRecord;
using SeamRecordTest::OldSeam;
using SeamRecordTest::SeamPiece;
using SeamRecordTest::valueOf;
using SeamRecordTest::writeOldPoint;

namespace {

// Seam 11, segment 12, end 1 contour vector 2, end 2 internal point 1, boundaries
// contour vectors 1 and 3, values 1 and 1.5, follow notch and notch 2.
char const* const k_Golden = "0000000B 0000000C 0002 0002 0003 0001 0000 0001 0003 3F800000 3FC00000"
                             " 0000 0001 0000 0001";

// The code of the t_Exception_IO_Semantique a call throws; -1 when it throws none.
short semanticCode(std::function<void()> const& call)
{
    try {
        call();
    } catch (t_Exception_IO_Semantique const& e) {
        return e.Code;
    }
    return -1;
}

std::unique_ptr<t_Point_KIV> point(double x, double y, qint32 id = 0)
{
    std::unique_ptr<t_Point_KIV> p(Nouveau_Vecteur_Objet());
    *p = t_Point2D(x, y);
    p->Type_Vecteur = 1;
    if (id != 0)
        p->Set_Num_ID(idOf(id));
    return p;
}

void fillGolden(t_Couture* couture, SeamPiece& piece)
{
    couture->Set_Num_ID(idOf(11));
    couture->Segment_Interne = Nouveau_Lien();
    couture->Segment_Interne->Set_Num_ID(idOf(12));
    L_Set_V1_V2(couture->Segment_Interne, piece.contour[1], piece.internes[0]);
    couture->Vecteur_Frontiere_1 = piece.contour[0];
    couture->Vecteur_Frontiere_2 = piece.contour[2];
    couture->Valeur_De_Couture_1 = 1.0;
    couture->Valeur_De_Couture_2 = 1.5;
    couture->Est_Follow_Notch = true;
    couture->Est_Notch_For_Value_2 = true;
}

void writePoint(QDataStream& s, int version, float x, float y, qint32 id)
{
    if (version > 396)
        point(x, y, id)->write(s, version);
    else
        writeOldPoint(s, version, x, y, id);
}

// The control vector of the curved forms: identifier 77 at (15, 2.5).
constexpr qint32 k_Id_Controle = 77;
constexpr qint32 k_Id_Courbe = 13;

// The golden seam in the form a version reads, written out field by field from the
// form's table; the ends as point records at (10, 0) and (10, 5) up to 396.
QByteArray handRecord(int version, bool courbe)
{
    return recordBytes([&](QDataStream& s) {
        if (version > 390)
            s << qint32(11) << qint32(12);
        if (version > 396) {
            s << qint16(2) << qint16(2) << qint16(3) << qint16(1);
        } else {
            writePoint(s, version, 10, 0, 31);
            writePoint(s, version, 10, 5, 32);
        }
        s << qint16(courbe ? 1 : 0);
        if (courbe) {
            writePoint(s, version, 15, 2.5, k_Id_Controle);
            if (version > 390)
                s << qint32(k_Id_Courbe);
        }
        s << qint16(1) << qint16(3) << 1.0f << 1.5f << qint16(0) << qint16(1) << qint16(0) << qint16(1);
    });
}

QByteArray const k_Sentinel("\x7F\x7E", 2);

t_Couture* readOld(SeamPiece& piece, OldSeam const& o, bool horaire, int version = 270)
{
    t_Couture* couture = piece.emptySeam();
    Reading r(oldRecord(o, version));
    couture->readOldFormat(r.stream, version, piece.gabarit, horaire);
    EXPECT_EQ(r.position(), r.bytes.size());
    return couture;
}

t_Point2D at(t_Point_KIV const* v)
{
    return v != nullptr ? t_Point2D(*v) : t_Point2D(-999, -999);
}

} // namespace

TEST(SeamRecord, GoldenStraightSeam)
{
    SeamPiece piece;
    t_Couture* couture = piece.emptySeam();
    fillGolden(couture, piece);
    // Neither stored: the state and the mark.
    couture->Marque = true;
    couture->Etat = e_Etat_Coutures_Interne;
    // The version reaches only the control vector's record.
    for (int version : {5000, 397, 300}) {
        QByteArray const bytes = recordBytes([&](QDataStream& s) { couture->write(s, version, piece.gabarit); });
        EXPECT_EQ(hexText(bytes), hexText(fromHexText(k_Golden))) << version;
        EXPECT_EQ(bytes.size(), 38);
    }
    EXPECT_THROW(recordBytes([&](QDataStream& s) { couture->write(s, 5000, nullptr); }), KivSystem::AssertionError);
}

TEST(SeamRecord, ReadsTheGoldenSeamBack)
{
    SeamPiece piece;
    t_Couture* couture = piece.emptySeam();
    Entries entries;
    Reading r(fromHexText(k_Golden));
    couture->read(r.stream, 5000, piece.gabarit, entries.list);
    EXPECT_EQ(r.position(), 38);
    EXPECT_EQ(valueOf(couture->Get_Num_ID()), 11);
    ASSERT_NE(couture->Segment_Interne, nullptr);
    EXPECT_EQ(valueOf(couture->Segment_Interne->Get_Num_ID()), 12);
    EXPECT_EQ(couture->Segment_Interne->V1, piece.contour[1]);
    EXPECT_EQ(couture->Segment_Interne->V2, piece.internes[0]);
    EXPECT_EQ(couture->Segment_Interne->Courbe, nullptr);
    EXPECT_EQ(couture->Vecteur_Frontiere_1, piece.contour[0]);
    EXPECT_EQ(couture->Vecteur_Frontiere_2, piece.contour[2]);
    EXPECT_EQ(couture->Valeur_De_Couture_1, 1.0);
    EXPECT_EQ(couture->Valeur_De_Couture_2, 1.5);
    EXPECT_FALSE(couture->Est_Variable);
    EXPECT_TRUE(couture->Est_Follow_Notch);
    EXPECT_FALSE(couture->Est_Notch_For_Value_1);
    EXPECT_TRUE(couture->Est_Notch_For_Value_2);
    EXPECT_EQ(couture->Etat, e_Etat_Coutures_Externe);
    // The ends are placed already: the entry carries the segment only.
    t_Donnees_Temp_Couture const* entree = entries.only();
    ASSERT_NE(entree, nullptr);
    EXPECT_EQ(entree->Segment, couture->Segment_Interne);
    EXPECT_EQ(entree->Vecteur_Interne_1, nullptr);
    EXPECT_EQ(entree->Vecteur_Interne_2, nullptr);
    EXPECT_EQ(entree->Vecteur_Controle, nullptr);
    EXPECT_EQ(entree->Id_Courbe, CDbID::ID_Inconnu);

    // The identifiers read raise the counter past them.
    EXPECT_GT(CDbID::s_prochain_disponible, 12);
    // Written again, the same bytes.
    EXPECT_EQ(hexText(recordBytes([&](QDataStream& s) { couture->write(s, 5000, piece.gabarit); })),
              hexText(fromHexText(k_Golden)));
}

TEST(SeamRecord, EmptyBoundariesAndAnEndFoundNowhere)
{
    SeamPiece piece;
    t_Couture* couture = piece.emptySeam();
    fillGolden(couture, piece);
    couture->Vecteur_Frontiere_1 = nullptr;
    couture->Vecteur_Frontiere_2 = nullptr;
    QByteArray const bytes = recordBytes([&](QDataStream& s) { couture->write(s, 5000, piece.gabarit); });
    EXPECT_EQ(hexText(bytes.mid(18, 4)), "00 00 00 00");
    {
        t_Couture* lue = piece.emptySeam();
        Entries entries;
        Reading r(bytes);
        lue->read(r.stream, 5000, piece.gabarit, entries.list);
        EXPECT_EQ(lue->Vecteur_Frontiere_1, nullptr);
        EXPECT_EQ(lue->Vecteur_Frontiere_2, nullptr);
    }

    // A loose vector is neither on the contour nor an internal point: place 0, which
    // no reader takes.
    std::unique_ptr<t_Point_KIV> perdu = point(50, 50);
    L_Set_V2(couture->Segment_Interne, perdu.get());
    QByteArray const place_0 = recordBytes([&](QDataStream& s) { couture->write(s, 5000, piece.gabarit); });
    EXPECT_EQ(hexText(place_0.mid(12, 4)), "00 00 00 00");
    L_Set_V2(couture->Segment_Interne, piece.internes[0]);

    t_Couture* lue = piece.emptySeam();
    Entries entries;
    Reading r(place_0);
    EXPECT_EQ(semanticCode([&] { lue->read(r.stream, 5000, piece.gabarit, entries.list); }), 0);
    EXPECT_EQ(entries.list.Get_Nb_Elements(), 0);
    EXPECT_EQ(lue->Segment_Interne, nullptr);
}

TEST(SeamRecord, CurvedRoundTrip)
{
    SeamPiece piece;
    t_Couture* couture = piece.emptySeam();
    fillGolden(couture, piece);
    std::unique_ptr<t_Point_KIV> controle = point(15, 2.5);
    Courbe_Objet* courbe = nullptr;
    Generer_Courbe_Dans_Lien_Droit(couture->Segment_Interne, controle.get(), &courbe);
    courbe->Set_Num_ID(idOf(k_Id_Courbe));
    courbe->Vecteur_Ctl->Set_Num_ID(idOf(k_Id_Controle));
    QByteArray const bytes = recordBytes([&](QDataStream& s) { couture->write(s, 5000, piece.gabarit); });
    // The flag, the control vector's record and the curve's identifier sit between
    // the ends and the boundaries.
    QByteArray const controle_ecrit = recordBytes([&](QDataStream& s) { courbe->Vecteur_Ctl->write(s, 5000); });
    EXPECT_EQ(hexText(bytes.mid(16, 2)), "00 01");
    EXPECT_EQ(hexText(bytes.mid(18, controle_ecrit.size())), hexText(controle_ecrit));
    EXPECT_EQ(hexText(bytes.mid(18 + controle_ecrit.size(), 4)), "00 00 00 0D");
    EXPECT_EQ(bytes.size(), 38 + controle_ecrit.size() + 4);
    EXPECT_EQ(hexText(bytes.left(16) + bytes.right(20)),
              hexText(fromHexText(k_Golden).left(16) + fromHexText(k_Golden).right(20)));

    t_Couture* lue = piece.emptySeam();
    Entries entries;
    Reading r(bytes);
    lue->read(r.stream, 5000, piece.gabarit, entries.list);
    EXPECT_EQ(r.position(), bytes.size());
    Courbe_Objet const* relue = L_Get_Courbe_Lien(lue->Segment_Interne);
    ASSERT_NE(relue, nullptr);
    EXPECT_EQ(valueOf(relue->Get_Num_ID()), k_Id_Courbe);
    EXPECT_EQ(valueOf(relue->Vecteur_Ctl->Get_Num_ID()), k_Id_Controle);
    EXPECT_EQ(relue->Vecteurs[0], piece.contour[1]);
    EXPECT_EQ(relue->Vecteurs[9], piece.internes[0]);
    // The inner vectors are computed anew, at the same places as the source's.
    Calcule_Courbe(courbe);
    for (int k = 1; k <= 8; ++k) {
        ASSERT_NE(relue->Vecteurs[k], nullptr);
        EXPECT_DOUBLE_EQ(relue->Vecteurs[k]->x, courbe->Vecteurs[k]->x) << k;
        EXPECT_DOUBLE_EQ(relue->Vecteurs[k]->y, courbe->Vecteurs[k]->y) << k;
    }
    EXPECT_EQ(entries.only()->Vecteur_Controle, nullptr);
    EXPECT_EQ(hexText(recordBytes([&](QDataStream& s) { lue->write(s, 5000, piece.gabarit); })), hexText(bytes));
}

TEST(SeamRecord, SkipPassesOverWhatReadReads)
{
    for (int version : {5000, 397, 396, 391, 390, 300, 271}) {
        for (bool courbe : {false, true}) {
            SCOPED_TRACE(testing::Message() << version << (courbe ? " curved" : " straight"));
            SeamPiece piece;
            QByteArray const bytes = handRecord(version, courbe) + k_Sentinel;
            t_Couture* couture = piece.emptySeam();
            Entries entries;
            Reading lecture(bytes);
            couture->read(lecture.stream, version, piece.gabarit, entries.list);
            EXPECT_EQ(lecture.position(), bytes.size() - 2);
            EXPECT_EQ(entries.list.Get_Nb_Elements(), 1);
            Reading saut(bytes);
            t_Couture::skip(saut.stream, version);
            EXPECT_EQ(saut.stream.status(), QDataStream::Ok);
            EXPECT_EQ(saut.position(), bytes.size() - 2);
        }
    }
}

TEST(SeamRecord, OlderRecordsLeaveTheirEndsToTheOutlineReader)
{
    struct Row
    {
        int version;
        bool ids;
    };
    for (Row const& row : {Row{396, true}, Row{391, true}, Row{390, false}, Row{271, false}}) {
        SCOPED_TRACE(row.version);
        SeamPiece piece;
        t_Couture* couture = piece.emptySeam();
        CDbID const id_cree = couture->Get_Num_ID();
        Entries entries;
        Reading r(handRecord(row.version, true));
        couture->read(r.stream, row.version, piece.gabarit, entries.list);

        Lien_Objet const* segment = couture->Segment_Interne;
        ASSERT_NE(segment, nullptr);
        EXPECT_EQ(segment->V1, nullptr);
        EXPECT_EQ(segment->V2, nullptr);
        EXPECT_EQ(segment->Courbe, nullptr);
        t_Donnees_Temp_Couture const* entree = entries.only();
        ASSERT_NE(entree, nullptr);
        EXPECT_EQ(entree->Segment, segment);
        ASSERT_NE(entree->Vecteur_Interne_1, nullptr);
        ASSERT_NE(entree->Vecteur_Interne_2, nullptr);
        EXPECT_EQ(t_Point2D(*entree->Vecteur_Interne_1), t_Point2D(10, 0));
        EXPECT_EQ(t_Point2D(*entree->Vecteur_Interne_2), t_Point2D(10, 5));
        // The control vector waits in the entry; above 390 with its identifier and
        // the curve's, for the curve built once the ends are placed.
        ASSERT_NE(entree->Vecteur_Controle, nullptr);
        EXPECT_EQ(t_Point2D(*entree->Vecteur_Controle), t_Point2D(15, 2.5));
        if (row.version > 370) {
            EXPECT_EQ(valueOf(entree->Vecteur_Controle->Get_Num_ID()), k_Id_Controle);
        }
        if (row.ids) {
            EXPECT_EQ(valueOf(couture->Get_Num_ID()), 11);
            EXPECT_EQ(valueOf(segment->Get_Num_ID()), 12);
            EXPECT_EQ(valueOf(entree->Id_Courbe), k_Id_Courbe);
        } else {
            EXPECT_EQ(couture->Get_Num_ID(), id_cree);
            EXPECT_NE(valueOf(segment->Get_Num_ID()), 12);
            EXPECT_EQ(entree->Id_Courbe, CDbID::ID_Inconnu);
        }
        EXPECT_EQ(couture->Vecteur_Frontiere_1, piece.contour[0]);
        EXPECT_EQ(couture->Vecteur_Frontiere_2, piece.contour[2]);
    }
}

TEST(SeamRecord, CutRecordsAreRefusedAndChangeNothing)
{
    struct Row
    {
        int version;
        bool courbe;
    };
    for (Row const& row : {Row{5000, false}, Row{5000, true}, Row{396, true}, Row{390, true}, Row{271, false}}) {
        QByteArray const bytes = handRecord(row.version, row.courbe);
        SeamPiece piece;
        for (int longueur = 0; longueur < bytes.size(); ++longueur) {
            SCOPED_TRACE(testing::Message()
                         << row.version << (row.courbe ? " curved" : " straight") << ", " << longueur << " bytes");
            t_Couture* couture = piece.emptySeam();
            CDbID const id = couture->Get_Num_ID();
            Entries entries;
            Reading lecture(bytes.left(longueur));
            EXPECT_EQ(semanticCode([&] { couture->read(lecture.stream, row.version, piece.gabarit, entries.list); }),
                      0);
            EXPECT_EQ(entries.list.Get_Nb_Elements(), 0);
            EXPECT_EQ(couture->Segment_Interne, nullptr);
            EXPECT_EQ(couture->Get_Num_ID(), id);
            EXPECT_EQ(couture->Vecteur_Frontiere_1, nullptr);
            Reading saut(bytes.left(longueur));
            EXPECT_EQ(semanticCode([&] { t_Couture::skip(saut.stream, row.version); }), 0);
        }
    }
}

TEST(SeamRecord, HostileFieldsAreRefused)
{
    float const nan = std::numeric_limits<float>::quiet_NaN();
    float const inf = std::numeric_limits<float>::infinity();
    // The golden record with one field replaced: offset and new bytes.
    struct Row
    {
        char const* what;
        int offset;
        QByteArray bytes;
    };
    auto court = [](qint16 v) { return recordBytes([&](QDataStream& s) { s << v; }); };
    auto reel = [](float v) { return recordBytes([&](QDataStream& s) { s << v; }); };
    Row const semantiques[] = {
        {"value 1 NaN", 22, reel(nan)},
        {"value 2 infinite", 26, reel(-inf)},
        {"end 1 in place 0", 8, court(0)},
        {"end 1 a free point of the group", 8, court(1)},
        {"end 2 in place 7", 12, court(7)},
        {"end 1 contour index 0", 10, court(0)},
        {"end 1 contour index past the contour", 10, court(7)},
        {"end 2 internal index 0", 14, court(0)},
        {"end 2 internal index past the points", 14, court(3)},
    };
    for (Row const& row : semantiques) {
        SCOPED_TRACE(row.what);
        SeamPiece piece;
        QByteArray bytes = fromHexText(k_Golden);
        bytes.replace(row.offset, row.bytes.size(), row.bytes);
        t_Couture* couture = piece.emptySeam();
        Entries entries;
        Reading r(bytes);
        EXPECT_EQ(semanticCode([&] { couture->read(r.stream, 5000, piece.gabarit, entries.list); }), 0);
        EXPECT_EQ(entries.list.Get_Nb_Elements(), 0);
        EXPECT_EQ(couture->Segment_Interne, nullptr);
        EXPECT_EQ(couture->Valeur_De_Couture_1, 0.0);
    }

    // An identifier that names nothing cannot be given to the seam, its segment or
    // its curve.
    QByteArray const courbe = handRecord(5000, true);
    Row const inconnus[] = {
        {"seam id 0", 0, QByteArray(4, '\0')},
        {"segment id 0", 4, QByteArray(4, '\0')},
        {"curve id 0", int(courbe.size()) - 24, QByteArray(4, '\0')},
    };
    for (Row const& row : inconnus) {
        SCOPED_TRACE(row.what);
        SeamPiece piece;
        QByteArray bytes = courbe;
        bytes.replace(row.offset, row.bytes.size(), row.bytes);
        t_Couture* couture = piece.emptySeam();
        Entries entries;
        Reading r(bytes);
        EXPECT_EQ(LaybookTest::thrownText<KivSystem::FatalError>(
                      [&] { couture->read(r.stream, 5000, piece.gabarit, entries.list); }),
                  "Unexpected error.");
        EXPECT_EQ(entries.list.Get_Nb_Elements(), 0);
        EXPECT_EQ(couture->Segment_Interne, nullptr);
    }
}

TEST(SeamRecord, BoundaryIndexesWrapAndNonPositiveOnesNameNothing)
{
    SeamPiece piece;
    struct Row
    {
        qint16 index;
        t_Point_KIV* attendu;
    };
    for (Row const& row : {Row{7, piece.contour[0]}, Row{9, piece.contour[2]}, Row{0, nullptr}, Row{-4, nullptr}}) {
        SCOPED_TRACE(row.index);
        QByteArray bytes = fromHexText(k_Golden);
        bytes.replace(20, 2, recordBytes([&](QDataStream& s) { s << row.index; }));
        t_Couture* couture = piece.emptySeam();
        Entries entries;
        Reading r(bytes);
        couture->read(r.stream, 5000, piece.gabarit, entries.list);
        EXPECT_EQ(couture->Vecteur_Frontiere_2, row.attendu);
    }
}

TEST(SeamRecord, ReadingNeedsAnOutlineAndAnEmptySeam)
{
    SeamPiece piece;
    Entries entries;
    Reading r(fromHexText(k_Golden));
    t_Couture* couture = piece.emptySeam();
    EXPECT_THROW(couture->read(r.stream, 5000, nullptr, entries.list), KivSystem::AssertionError);
    couture->read(r.stream, 5000, piece.gabarit, entries.list);
    Reading encore(fromHexText(k_Golden));
    EXPECT_THROW(couture->read(encore.stream, 5000, piece.gabarit, entries.list), KivSystem::AssertionError);
    EXPECT_EQ(encore.position(), 0);
}

TEST(SeamReference, ReadsContourReferences)
{
    SeamPiece piece;
    struct Row
    {
        char const* bytes;
        bool facultatif;
        t_Point_KIV* attendu;
    };
    Row const rows[] = {
        {"0005 0000", false, piece.contour[4]},
        {"0005 0000", true, piece.contour[4]},
        // Past the count the index goes on round the contour, as the boundaries do.
        {"0008 0000", false, piece.contour[1]},
        {"0000 0000", true, nullptr},
        {"FFFF 0002", true, nullptr},
        // A required reference names a vector whatever its value: 1 and below the first.
        {"0000 0000", false, piece.contour[0]},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(testing::Message() << row.bytes << (row.facultatif ? " optional" : " required"));
        Reading r(fromHexText(row.bytes));
        EXPECT_EQ(Lire_Vecteur_PIC_PLI(r.stream, piece.gabarit, row.facultatif), row.attendu);
        EXPECT_EQ(r.position(), 4);
    }

    Reading court(fromHexText("0005 00"));
    EXPECT_EQ(semanticCode([&] { Lire_Vecteur_PIC_PLI(court.stream, piece.gabarit, true); }), 0);
    Reading lecture(fromHexText("0005 0000"));
    EXPECT_THROW(Lire_Vecteur_PIC_PLI(lecture.stream, nullptr, false), KivSystem::AssertionError);

    // An outline without contour has no vector to give: never a stored null.
    Gabarit_Objet* vide = piece.fixture.outline({});
    Reading sur_vide(fromHexText("0001 0000"));
    EXPECT_EQ(semanticCode([&] { Lire_Vecteur_PIC_PLI(sur_vide.stream, vide, false); }), 0);
    Reading facultatif(fromHexText("0001 0000"));
    EXPECT_EQ(Lire_Vecteur_PIC_PLI(facultatif.stream, vide, true), nullptr);
}

TEST(SeamReference, WritesSeamSidesBeforeContourIndexes)
{
    SeamPiece piece;
    t_Point_KIV* libre = piece.internalPoint(25, 15);
    piece.seam(piece.contour[1], piece.internes[0]);
    piece.seam(piece.internes[0], piece.contour[2]);
    t_Couture* troisieme = piece.seam(piece.contour[3], piece.internes[1]);
    struct Row
    {
        char const* what;
        t_Point_KIV* vecteur;
        char const* bytes;
    };
    Row const rows[] = {
        {"contour vector 5", piece.contour[4], "0005 0000"},
        {"side 2 of seam 3", troisieme->Segment_Interne->V2, "0003 0002"},
        {"neither", libre, "0000 0000"},
        // A contour vector that is a seam's internal vector goes by the seam.
        {"contour vector 2, side 1 of seam 1", piece.contour[1], "0001 0001"},
        // Held by two seams: the first.
        {"end of seam 1, start of seam 2", piece.internes[0], "0001 0002"},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.what);
        QByteArray const bytes
            = recordBytes([&](QDataStream& s) { Ecrire_Vecteur_PIC_PLI(s, piece.gabarit, row.vecteur); });
        EXPECT_EQ(hexText(bytes), hexText(fromHexText(row.bytes)));
        if (row.vecteur != libre) {
            Reading r(bytes);
            EXPECT_EQ(Lire_Vecteur_PIC_PLI(r.stream, piece.gabarit, false), row.vecteur);
        }
    }
    EXPECT_THROW(recordBytes([&](QDataStream& s) { Ecrire_Vecteur_PIC_PLI(s, nullptr, libre); }),
                 KivSystem::AssertionError);
    EXPECT_THROW(recordBytes([&](QDataStream& s) { Ecrire_Vecteur_PIC_PLI(s, piece.gabarit, nullptr); }),
                 KivSystem::AssertionError);
}

TEST(SeamReference, HostileSeamReferences)
{
    SeamPiece piece;
    piece.seam(piece.contour[1], piece.internes[0]);
    // Read from a record of 396 or before, its ends not placed yet.
    t_Couture* non_placee = piece.emptySeam();
    non_placee->Segment_Interne = Nouveau_Lien();

    Reading rang(fromHexText("0009 0001"));
    EXPECT_THROW(Lire_Vecteur_PIC_PLI(rang.stream, piece.gabarit, false), KivSystem::AssertionError);
    Reading cote(fromHexText("0001 0005"));
    EXPECT_EQ(LaybookTest::thrownText<KivSystem::FatalError>(
                  [&] { Lire_Vecteur_PIC_PLI(cote.stream, piece.gabarit, false); }),
              "Get vector error.");
    Reading vide(fromHexText("0002 0001"));
    EXPECT_EQ(semanticCode([&] { Lire_Vecteur_PIC_PLI(vide.stream, piece.gabarit, false); }), 0);
    Reading facultatif(fromHexText("0002 0001"));
    EXPECT_EQ(Lire_Vecteur_PIC_PLI(facultatif.stream, piece.gabarit, true), nullptr);
}

TEST(SeamOldRecord, ReadsBothWaysRound)
{
    for (bool horaire : {true, false}) {
        SCOPED_TRACE(horaire ? "clockwise" : "anticlockwise");
        SeamPiece piece;
        OldSeam o;
        o.courbe = true;
        t_Couture* couture = readOld(piece, o, horaire);
        ASSERT_NE(couture->Segment_Interne, nullptr);
        t_Point_KIV* premier = horaire ? couture->Segment_Interne->V1 : couture->Segment_Interne->V2;
        t_Point_KIV* second = horaire ? couture->Segment_Interne->V2 : couture->Segment_Interne->V1;
        EXPECT_EQ(at(premier), t_Point2D(2, 3));
        EXPECT_EQ(at(second), t_Point2D(28, 3));
        // New internal points of the outline.
        EXPECT_EQ(piece.gabarit->Avoir_Index_Vecteur_Interne(premier), 3);
        EXPECT_EQ(piece.gabarit->Avoir_Index_Vecteur_Interne(second), 4);
        EXPECT_EQ(couture->Vecteur_Frontiere_1, horaire ? piece.contour[0] : piece.contour[3]);
        EXPECT_EQ(couture->Vecteur_Frontiere_2, horaire ? piece.contour[3] : piece.contour[0]);
        // The curve runs from the first internal vector to the second either way.
        Courbe_Objet const* courbe = couture->Segment_Interne->Courbe;
        ASSERT_NE(courbe, nullptr);
        EXPECT_EQ(courbe->Vecteurs[0], premier);
        EXPECT_EQ(courbe->Vecteurs[9], second);
        EXPECT_EQ(t_Point2D(*courbe->Vecteur_Ctl), t_Point2D(15, -3));
        for (int k = 1; k <= 8; ++k) {
            ASSERT_NE(courbe->Vecteurs[k], nullptr);
            EXPECT_EQ(courbe->Vecteurs[k]->Type_Vecteur, 3);
        }
        EXPECT_EQ(couture->Valeur_De_Couture_1, 1.5);
        EXPECT_EQ(couture->Valeur_De_Couture_2, 1.5);
        EXPECT_TRUE(couture->Est_Notch_For_Value_1);
        EXPECT_TRUE(couture->Est_Notch_For_Value_2);
        EXPECT_TRUE(couture->Est_Follow_Notch);
        EXPECT_FALSE(couture->Est_Variable);
        // A user corner at each end, the seam leaving the first and reaching the second.
        std::vector<t_Coin_Couture*> const coins = piece.corners();
        ASSERT_EQ(coins.size(), 2u);
        EXPECT_EQ(coins[0]->Couture_Sortante, couture);
        EXPECT_EQ(coins[0]->Couture_Entrante, nullptr);
        EXPECT_EQ(coins[1]->Couture_Entrante, couture);
        EXPECT_EQ(coins[1]->Couture_Sortante, nullptr);
        for (t_Coin_Couture const* coin : coins) {
            EXPECT_TRUE(coin->Coin_User);
            EXPECT_EQ(coin->Type, 1);
        }
    }
}

TEST(SeamOldRecord, InternalVectorsAreOrderedAndTakeTheReferencesPlaces)
{
    // Stored the wrong way round: the vector nearer the end comes first.
    {
        SeamPiece piece;
        OldSeam o;
        o.a = {28, 3};
        o.b = {2, 3};
        t_Couture* couture = readOld(piece, o, true);
        EXPECT_EQ(at(couture->Segment_Interne->V1), t_Point2D(2, 3));
        EXPECT_EQ(at(couture->Segment_Interne->V2), t_Point2D(28, 3));
    }
    // With references the internal vectors move onto them and so become those
    // contour vectors; the boundaries are the references.
    {
        SeamPiece piece;
        OldSeam o;
        o.ref_debut = 2;
        o.ref_fin = 3;
        t_Couture* couture = readOld(piece, o, true);
        EXPECT_EQ(couture->Segment_Interne->V1, piece.contour[1]);
        EXPECT_EQ(couture->Segment_Interne->V2, piece.contour[2]);
        EXPECT_EQ(couture->Vecteur_Frontiere_1, piece.contour[1]);
        EXPECT_EQ(couture->Vecteur_Frontiere_2, piece.contour[2]);
        EXPECT_EQ(piece.gabarit->Get_Nb_Points_Internes(), 2);
    }
    // An internal vector at an internal point's place is that point.
    {
        SeamPiece piece;
        OldSeam o;
        o.a = {10, 5};
        t_Couture* couture = readOld(piece, o, true);
        EXPECT_EQ(couture->Segment_Interne->V1, piece.internes[0]);
        EXPECT_EQ(piece.gabarit->Get_Nb_Points_Internes(), 3);
    }
}

TEST(SeamOldRecord, CornerTypes)
{
    struct Row
    {
        char const* what;
        OldSeam seam;
        bool horaire;
        int version;
        short debut;
        short fin;
    };
    auto seam = [](auto change) {
        OldSeam o;
        change(o);
        return o;
    };
    Row const rows[] = {
        {"no flag", OldSeam{}, true, 270, 1, 1},
        {"start reference, clockwise", seam([](OldSeam& o) { o.ref_debut = 2; }), true, 270, 21, 1},
        {"start reference, anticlockwise", seam([](OldSeam& o) { o.ref_debut = 2; }), false, 270, 1, 21},
        {"kind 2, start reference and its flag", seam([](OldSeam& o) {
             o.genre = 2;
             o.ref_debut = 2;
             o.coin_1 = true;
         }),
         true, 270, 23, 1},
        {"kind 2, both side flags", seam([](OldSeam& o) {
             o.genre = 2;
             o.coin_1 = true;
             o.coin_2 = true;
         }),
         true, 270, 3, 2},
        {"kind 2, first side flag, anticlockwise", seam([](OldSeam& o) {
             o.genre = 2;
             o.coin_1 = true;
         }),
         false, 270, 1, 2},
        {"flag A", seam([](OldSeam& o) { o.coin_a = true; }), true, 270, 5, 4},
        {"flag A before flag B", seam([](OldSeam& o) {
             o.coin_a = true;
             o.coin_b = true;
         }),
         true, 270, 5, 4},
        {"flag B without cut distance", seam([](OldSeam& o) { o.coin_b = true; }), true, 270, 7, 7},
        {"flag B with cut distance", seam([](OldSeam& o) {
             o.coin_b = true;
             o.coupe = 2.5f;
         }),
         true, 270, 8, 8},
        {"flag A is not stored before 250", seam([](OldSeam& o) {
             o.coin_a = true;
             o.coin_b = true;
         }),
         true, 249, 7, 7},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.what);
        SeamPiece piece;
        t_Couture* couture = readOld(piece, row.seam, row.horaire, row.version);
        std::vector<t_Coin_Couture*> const coins = piece.corners();
        ASSERT_EQ(coins.size(), 2u);
        EXPECT_EQ(coins[0]->Couture_Sortante, couture);
        EXPECT_EQ(coins[0]->Type, row.debut);
        EXPECT_EQ(coins[1]->Type, row.fin);
        double const coupe = row.debut == 8 ? 2.5 : 0.0;
        EXPECT_EQ(coins[0]->Distance_De_Coupe, coupe);
        EXPECT_EQ(coins[1]->Distance_De_Coupe, coupe);
        if (row.version <= 249) {
            EXPECT_FALSE(couture->Est_Follow_Notch);
        }
    }
}

TEST(SeamOldRecord, ConsecutiveSeamsShareTheirVectorAndCorner)
{
    SeamPiece piece;
    OldSeam premiere;
    premiere.fin = 2;
    premiere.a = {1, 2};
    premiere.b = {9, 2};
    premiere.coin_a = true;
    OldSeam seconde;
    seconde.debut = 2;
    seconde.fin = 3;
    seconde.a = {9, 2};
    seconde.b = {19, 2};
    seconde.coin_a = true;
    t_Couture* a = readOld(piece, premiere, true);
    t_Couture* b = readOld(piece, seconde, true);
    EXPECT_EQ(a->Segment_Interne->V2, b->Segment_Interne->V1);
    std::vector<t_Coin_Couture*> const coins = piece.corners();
    ASSERT_EQ(coins.size(), 3u);
    EXPECT_EQ(coins[0]->Couture_Sortante, a);
    EXPECT_EQ(coins[1]->Couture_Entrante, a);
    EXPECT_EQ(coins[1]->Couture_Sortante, b);
    EXPECT_EQ(coins[2]->Couture_Entrante, b);
    // Flag A met twice at the shared corner gives a plain corner there.
    EXPECT_EQ(coins[0]->Type, 5);
    EXPECT_EQ(coins[1]->Type, 1);
    EXPECT_EQ(coins[2]->Type, 4);
}

TEST(SeamOldRecord, ASeamWhoseEndsMergedGetsOneCorner)
{
    SeamPiece piece;
    OldSeam o;
    o.a = {5, 5};
    o.b = {5, 5};
    t_Couture* couture = readOld(piece, o, true);
    EXPECT_EQ(couture->Segment_Interne->V1, couture->Segment_Interne->V2);
    // It meets itself: the corner made for its start is the one its end finds.
    std::vector<t_Coin_Couture*> const coins = piece.corners();
    ASSERT_EQ(coins.size(), 1u);
    EXPECT_EQ(coins[0]->Couture_Sortante, couture);
    EXPECT_EQ(coins[0]->Couture_Entrante, couture);
}

TEST(SeamOldRecord, SkipPassesOverWhatReadReads)
{
    for (int version : {270, 250, 249}) {
        for (bool courbe : {false, true}) {
            SCOPED_TRACE(testing::Message() << version << (courbe ? " curved" : " straight"));
            OldSeam o;
            o.courbe = courbe;
            QByteArray const bytes = oldRecord(o, version) + k_Sentinel;
            SeamPiece piece;
            Reading lecture(bytes);
            piece.emptySeam()->readOldFormat(lecture.stream, version, piece.gabarit, true);
            EXPECT_EQ(lecture.position(), bytes.size() - 2);
            Reading saut(bytes);
            t_Couture::skip(saut.stream, version);
            EXPECT_EQ(saut.stream.status(), QDataStream::Ok);
            EXPECT_EQ(saut.position(), bytes.size() - 2);
        }
    }
}

TEST(SeamOldRecord, CutAndHostileRecordsLeaveTheOutlineAlone)
{
    OldSeam o;
    o.courbe = true;
    for (int version : {270, 249}) {
        QByteArray const bytes = oldRecord(o, version);
        for (int longueur = 0; longueur < bytes.size(); ++longueur) {
            SCOPED_TRACE(testing::Message() << version << ", " << longueur << " bytes");
            SeamPiece piece;
            t_Couture* couture = piece.emptySeam();
            Reading r(bytes.left(longueur));
            EXPECT_EQ(semanticCode([&] { couture->readOldFormat(r.stream, version, piece.gabarit, true); }), 0);
            EXPECT_EQ(couture->Segment_Interne, nullptr);
            EXPECT_EQ(piece.gabarit->Get_Nb_Points_Internes(), 2);
            EXPECT_TRUE(piece.corners().empty());
            Reading saut(bytes.left(longueur));
            EXPECT_EQ(semanticCode([&] { t_Couture::skip(saut.stream, version); }), 0);
        }
    }

    float const nan = std::numeric_limits<float>::quiet_NaN();
    struct Row
    {
        char const* what;
        OldSeam seam;
        bool vide;
    };
    OldSeam allowance;
    allowance.valeur = nan;
    OldSeam coupe;
    coupe.coupe = std::numeric_limits<float>::infinity();
    for (Row const& row : {Row{"allowance NaN", allowance, false}, Row{"cut distance infinite", coupe, false},
                           Row{"no contour to name the ends", OldSeam{}, true}}) {
        SCOPED_TRACE(row.what);
        SeamPiece piece;
        Gabarit_Objet* gabarit = row.vide ? piece.fixture.outline({}) : piece.gabarit;
        t_Couture* couture = piece.emptySeam();
        Reading r(oldRecord(row.seam, 270));
        EXPECT_EQ(semanticCode([&] { couture->readOldFormat(r.stream, 270, gabarit, true); }), 0);
        EXPECT_EQ(couture->Segment_Interne, nullptr);
        EXPECT_EQ(gabarit->Get_Nb_Points_Internes(), 0 + (row.vide ? 0 : 2));
    }
}
