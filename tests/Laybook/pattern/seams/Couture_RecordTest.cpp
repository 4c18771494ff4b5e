// The seam record: golden bytes, reading back every current and older form, the
// entries handed to the outline reader, skipping, and cut and hostile records.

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
using SeamRecordTest::SeamPiece;
using SeamRecordTest::valueOf;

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

// A plain point record as files of versions 195 to 396 hold it, by its table; the
// point writer knows the current form only.
void writeOldPoint(QDataStream& s, int version, float x, float y, qint32 id)
{
    s << qint16(1) << qint16(1) << qint16(0);
    if (version > 389)
        s << qint16(0);
    s << x << y << qint16(0);
    t_Grad_Reguliere().write(s);
    s << 0.0f << 0.0f << 0.0f << 0.0f << 0.0f << 0.0f << 0.0f << qint16(-1);
    if (version > 370)
        s << id;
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
