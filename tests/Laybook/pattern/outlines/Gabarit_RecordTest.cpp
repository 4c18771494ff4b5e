// The outline record: the bytes of the current form, what each older version reads,
// the curve entries, a full outline written, read back and written again, and the
// refusals of damaged records.

#include "Laybook/pattern/outlines/Gabarit_Objet.h"

#include "Laybook/base/CDbID.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/io/KivIO.h"
#include "Laybook/pattern/groups/Groupe_Objet.h"
#include "Laybook/pattern/links/Lien_Objet.h"
#include "Laybook/pattern/outlines/Courbe_Objet.h"
#include "Laybook/pattern/outlines/Courbes_Gabarit.h"
#include "Laybook/pattern/outlines/Parcours_Contour.h"
#include "Laybook/pattern/pleats/Shirring.h"
#include "Laybook/pattern/points/Listes_Vecteurs.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "Laybook/pattern/seams/Couture.h"
#include "tests/Laybook/LaybookTestSupport.h"
#include "tests/Laybook/PatternFixtures.h"
#include "tests/Laybook/pattern/darts/ContourDartFixture.h"
#include "tests/Laybook/pattern/darts/DartFixture.h"
#include "tests/Laybook/pattern/darts/PlanePoints.h"
#include "tests/Laybook/pattern/pleats/PleatFixture.h"
#include "tests/Laybook/pattern/seams/SeamFixture.h"
#include "tests/Laybook/pattern/seams/SeamRecordFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace LaybookTest;
using SeamRecordTest::idOf;
using SeamRecordTest::valueOf;

namespace {

// A fresh group holding one fresh outline, as the group's reader prepares it; the
// group frees whatever the outline ends up holding.
struct ReadTarget
{
    explicit ReadTarget(bool piece = false) : groupe(Nouveau_Groupe(piece)), gabarit(Nouveau_Gabarit())
    {
        Ajouter_Un_Gabarit_Au_Groupe(groupe.get(), gabarit);
    }

    // What reading the bytes raised, and how many bytes it took.
    std::string read(QByteArray const& bytes, int version, bool complet = true)
    {
        Reading r(bytes);
        std::string const resultat
            = failure([&] { gabarit->read(r.stream, version, groupe.get(), nullptr, nullptr, complet); });
        consumed = r.position();
        return resultat;
    }

    std::unique_ptr<Groupe_Objet> groupe;
    Gabarit_Objet* gabarit;
    qint64 consumed = 0;
};

QByteArray written(Gabarit_Objet* gabarit, int version, Groupe_Objet const* groupe = nullptr)
{
    return recordBytes([&](QDataStream& s) { gabarit->write(s, version, groupe); });
}

std::string hex(QByteArray const& bytes)
{
    return bytes.toHex().toUpper().toStdString();
}

// The point record of a contour vector at (1.5, -2), identifier 42.
char const k_Point_42[] = "0001 0001 0000 0000 3FC00000 C0000000 0000"
                          "00000000000000000000000000000000000000000000000000000000000000000000000000000000"
                          "00000000000000000000000000000000000000000000000000000000"
                          "FFFF 0000002A 0000 0000";

QByteArray hexBytes(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    return QByteArray::fromHex(QByteArray::fromStdString(text));
}

} // namespace

TEST(OutlineRecord, GoldenBytes)
{
    PatternFixture f;
    Gabarit_Objet* vide = f.outline({});
    vide->Set_Num_ID(idOf(7));
    QByteArray const attendu
        = hexBytes("00000007 0000 0000 0000 0000 0000 0000 0000 0000 0000 BC209E4C 00000000 0000000C");
    EXPECT_EQ(hex(written(vide, 5000)), hex(attendu));
    EXPECT_EQ(hex(written(vide, 4590)), hex(attendu.left(22))) << "no sections up to 4590";

    Gabarit_Objet* un = f.outline({{1.5, -2}});
    un->Set_Num_ID(idOf(7));
    un->Premier_Vecteur->Set_Num_ID(idOf(42));
    QByteArray const point = hexBytes(k_Point_42);
    ASSERT_EQ(point.size(), 96);
    EXPECT_EQ(hex(written(un, 4590)), hex(hexBytes("00000007 0001") + point + hexBytes("0000").repeated(8)));
    EXPECT_EQ(un->Vecteur_Courant, un->Premier_Vecteur) << "the cursor is left on the first vector";

    // A curve from contour vector 2 to 11: its entry ends with the ten indexes.
    Gabarit_Objet* courbe = f.outline({{0, 0}, {10, 0}, {10, 10}});
    std::vector<t_Point_KIV*> const v = PatternFixture::ring(courbe);
    Courbe_Objet* c = f.curve(courbe, v[1], {15, 5}, v[2]);
    QByteArray const octets = written(courbe, 4590);
    QByteArray const indexes = hexBytes("0002 0003 0004 0005 0006 0007 0008 0009 000A 000B");
    // Five counts and the skeleton flag follow the curves.
    int const fin_courbe = octets.size() - 6 * 2;
    EXPECT_EQ(hex(octets.mid(fin_courbe - 20, 20)), hex(indexes));
    QByteArray const id = recordBytes([&](QDataStream& s) { c->Get_Num_ID().write(s); });
    QByteArray const controle = recordBytes([&](QDataStream& s) { c->Vecteur_Ctl->write(s, 4590); });
    EXPECT_EQ(hex(octets.mid(fin_courbe - 20 - controle.size() - 4, 4 + controle.size())), hex(id + controle));
    // A vector that is not on the contour is written as 0.
    t_Point_KIV* const fin = c->Vecteurs[9];
    c->Vecteurs[9] = f.loosePoint(50, 50);
    QByteArray const ailleurs = written(courbe, 4590);
    c->Vecteurs[9] = fin;
    EXPECT_EQ(hex(ailleurs.mid(fin_courbe - 2, 2)), "0000");
}

// Each version reads its own blocks and no more, here for an empty outline.
TEST(OutlineRecord, EmptyRecordSizesByVersion)
{
    QByteArray const courant
        = hexBytes("00000007 0000 0000 0000 0000 0000 0000 0000 0000 0000 BC209E4C 00000000 0000000C")
        + QByteArray(8, 0);
    QByteArray avec_id = hexBytes("00000007") + QByteArray(40, 0);
    QByteArray const zeros(40, 0);
    struct Row
    {
        int version;
        QByteArray const* bytes;
        qint64 taille;
    };
    for (Row const& row :
         {Row{5000, &courant, 34}, Row{4591, &courant, 34}, Row{4590, &courant, 22}, Row{397, &courant, 22},
          Row{396, &avec_id, 20}, Row{371, &avec_id, 20}, Row{370, &zeros, 16}, Row{311, &zeros, 16},
          Row{310, &zeros, 14}, Row{300, &zeros, 14}, Row{299, &zeros, 10}, Row{271, &zeros, 10}, Row{270, &zeros, 12},
          Row{250, &zeros, 12}, Row{249, &zeros, 10}, Row{200, &zeros, 10}}) {
        SCOPED_TRACE(row.version);
        ReadTarget t;
        EXPECT_EQ(t.read(*row.bytes, row.version), "none");
        EXPECT_EQ(t.consumed, row.taille);
        if (row.version > 370) {
            EXPECT_EQ(valueOf(t.gabarit->Get_Num_ID()), 7);
        }
    }
}

// Records older than 250 repeat the first contour vector at the end: the repeat is
// taken off, and the index of the repeat, wrapping round, still names the first.
// Records from 269 down orient the notches of a plain group's outline as read.
TEST(OutlineRecord, OldRecords)
{
    struct Row
    {
        int version;
        bool piece;
        std::size_t vecteurs;
        bool orientee;
    };
    for (Row const& row : {Row{249, false, 3, true}, Row{249, true, 3, false}, Row{250, false, 4, true},
                           Row{269, false, 4, true}, Row{270, false, 4, false}}) {
        SCOPED_TRACE(std::to_string(row.version) + (row.piece ? " piece" : " plain group"));
        QByteArray const octets = recordBytes([&](QDataStream& s) {
            s << qint16(4);
            SeamRecordTest::writeOldPoint(s, row.version, 0, 0, 0);
            SeamRecordTest::writeOldPoint(s, row.version, 10, 0, 0, 2);
            SeamRecordTest::writeOldPoint(s, row.version, 10, 10, 0);
            SeamRecordTest::writeOldPoint(s, row.version, 0, 0, 0);
            // Darts, curves, pleats, (shirrings,) old seams.
            s << qint16(0) << qint16(0) << qint16(0) << qint16(0);
            if (row.version >= 250)
                s << qint16(0);
        });
        ReadTarget t(row.piece);
        EXPECT_EQ(t.read(octets, row.version), "none");
        EXPECT_EQ(t.consumed, octets.size());
        std::vector<t_Point_KIV*> const anneau = PatternFixture::ring(t.gabarit);
        ASSERT_EQ(anneau.size(), row.vecteurs);
        EXPECT_TRUE(PatternFixture::ringIsConsistent(t.gabarit));
        EXPECT_EQ(anneau[2]->y, 10.0);
        EXPECT_EQ(anneau[1]->Caracteristique, 2);
        EXPECT_EQ(anneau[1]->Direction_Notch_X != 0.0f || anneau[1]->Direction_Notch_Y != 0.0f, row.orientee);
        if (row.vecteurs == 3) {
            EXPECT_EQ(G_Avoir_Vecteur_Contour_Lecture(t.gabarit, 4), anneau[0]);
        }
    }
}

// A curve entry takes ten contour vectors, its inner eight in a run along the ring;
// anything else would let the curve free vectors the ring still holds, and is
// refused before any vector changes.
TEST(OutlineRecord, CurveEntriesAreChecked)
{
    using Idx = std::vector<qint16>;
    struct Row
    {
        char const* name;
        Idx indexes;
        std::string outcome;
        // Another curve holds vector 11 as an inner vector.
        bool autre = false;
    };
    std::vector<Row> const rows{
        {"forward", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, "none"},
        {"backward", {10, 9, 8, 7, 6, 5, 4, 3, 2, 1}, "none"},
        {"past the count, round the ring", {13, 14, 15, 16, 17, 18, 19, 20, 21, 22}, "none"},
        {"an end off the contour reads as the first vector", {0, 2, 3, 4, 5, 6, 7, 8, 9, 10}, "none"},
        {"an inner vector twice", {1, 2, 3, 3, 5, 6, 7, 8, 9, 10}, "io"},
        {"inner vectors not in a run", {1, 2, 3, 4, 6, 7, 8, 9, 10, 11}, "io"},
        {"an end among the inner vectors", {2, 2, 3, 4, 5, 6, 7, 8, 9, 10}, "io"},
        {"an inner vector held by another curve", {4, 5, 6, 7, 8, 9, 10, 11, 12, 13}, "io", true},
        {"an end that is a curve's inner vector", {11, 2, 3, 4, 5, 6, 7, 8, 9, 10}, "Unexpected error.", true},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        ReadTarget t;
        for (int i = 0; i < 12; ++i)
            G_Ajouter_Un_Vecteur_Contour(t.gabarit, Nouveau_Vecteur_Objet(), nullptr);
        std::vector<t_Point_KIV*> const anneau = PatternFixture::ring(t.gabarit);
        if (row.autre) {
            anneau[10]->Type_Vecteur = 3;
            Courbe_Objet* autre = new Courbe_Objet();
            for (short i = 1; i <= 10; ++i)
                autre->Vecteurs[i - 1] = i == 2 ? anneau[10] : nullptr;
            G_Ajouter_Une_Courbe_Fin(t.gabarit, autre);
        }
        QByteArray const octets = recordBytes([&](QDataStream& s) {
            s << qint32(99);
            t_Point_KIV controle;
            controle = t_Point2D(3, 4);
            controle.write(s, 5000);
            for (qint16 i : row.indexes)
                s << i;
        });
        std::vector<short> types;
        for (t_Point_KIV* v : anneau)
            types.push_back(v->Type_Vecteur);
        Reading r(octets);
        Courbe_Objet* lue = nullptr;
        EXPECT_EQ(failure([&] { lue = t.gabarit->readContourCurve(r.stream, 5000); }), row.outcome);
        if (lue != nullptr) {
            G_Ajouter_Une_Courbe_Fin(t.gabarit, lue);
            EXPECT_EQ(valueOf(lue->Get_Num_ID()), 99);
            EXPECT_EQ(lue->Vecteur_Ctl->x, 3.0);
            for (int k = 1; k <= 8; ++k)
                EXPECT_EQ(lue->Vecteurs[k]->Type_Vecteur, 3) << k;
        } else {
            std::vector<short> apres;
            for (t_Point_KIV* v : PatternFixture::ring(t.gabarit))
                apres.push_back(v->Type_Vecteur);
            EXPECT_EQ(apres, types) << "no contour vector changed";
        }
        if (row.autre) {
            // The hand-made curve owns none of the ring.
            Courbe_Objet* autre = t.gabarit->Premiere_Courbe;
            G_Retirer_Une_Courbe(t.gabarit, autre);
            autre->Vecteurs[1] = nullptr;
            delete autre;
        }
    }

    ReadTarget vide;
    QByteArray const octets = recordBytes([&](QDataStream& s) {
        s << qint32(99);
        t_Point_KIV().write(s, 5000);
        for (int i = 0; i < 10; ++i)
            s << qint16(1);
    });
    Reading r(octets);
    EXPECT_EQ(failure([&] { vide.gabarit->readContourCurve(r.stream, 5000); }), "assert") << "no contour yet";
}

// An outline with everything on it: written, read back into a fresh group and
// written again, the bytes are the same; cut anywhere, the record is refused.
TEST(OutlineRecord, RoundTripAndCutRecords)
{
    SeamTest::SeamFixture s;
    Gabarit_Objet* g = s.gabarit;
    s.pattern.curve(g, s.p[2], {12, 12}, s.p[3]);
    g->Sections.insert(0x12345678u, QByteArray("kept", 4));
    QByteArray const octets = written(g, 5000, s.pattern.group());

    ReadTarget t;
    ASSERT_EQ(t.read(octets, 5000), "none");
    EXPECT_EQ(t.consumed, octets.size());
    EXPECT_EQ(hex(written(t.gabarit, 5000, t.groupe.get())), hex(octets));
    EXPECT_EQ(t.gabarit->Get_Nb_Points_Internes(), g->Get_Nb_Points_Internes());
    EXPECT_EQ(Courbes_En_Ordre(t.gabarit).size(), Courbes_En_Ordre(g).size());

    for (int n = 0; n < octets.size(); ++n) {
        ReadTarget cut;
        EXPECT_EQ(cut.read(octets.left(n), 5000), "io") << "cut at " << n;
    }
}

// A count below zero is a damaged record.
TEST(OutlineRecord, NegativeCountsAreRefused)
{
    for (int champ = 0; champ < 8; ++champ) {
        QByteArray octets = hexBytes("00000007") + QByteArray(18, 0) + hexBytes("BC209E4C 00000000 0000000C");
        octets[4 + 2 * champ] = char(0xFF);
        octets[5 + 2 * champ] = char(0xFF);
        ReadTarget t;
        EXPECT_EQ(t.read(octets, 5000), "io") << champ;
    }
}

// A count that does not fit the record's 16 bits is refused before a byte is written.
TEST(OutlineRecord, TooManyToWrite)
{
    PatternFixture f;
    Gabarit_Objet* g = f.outline({{0, 0}, {1, 0}, {1, 1}});
    for (int i = 0; i < 32768; ++i)
        g->Ajoute_Point_Interne(Nouveau_Vecteur_Objet());
    QByteArray octets;
    QDataStream s(&octets, QIODevice::WriteOnly);
    EXPECT_EQ(failure([&] { g->write(s, 5000, nullptr); }), "Unexpected error.");
    EXPECT_TRUE(octets.isEmpty());
}

namespace {

// An outline record of a version from 371 to 396: the contour (0,0) (10,0) (20,0)
// (20,20), then seams whose sewing segments end on point records, each segment from
// (10, 0) to (10, 5), curved round (15, 2.5) (control 77, curve 13) when asked.
QByteArray recordWithOldSeams(int version, std::vector<qint32> const& ids_debut, bool courbe)
{
    return recordBytes([&](QDataStream& s) {
        s << qint32(7) << qint16(4);
        // The contour vector at (10, 0) carries the identifier 31.
        for (t_Point2D const& p : {t_Point2D(0, 0), t_Point2D(10, 0), t_Point2D(20, 0), t_Point2D(20, 20)})
            SeamRecordTest::writeOldPoint(s, version, float(p.x), float(p.y), p.x == 10 ? 31 : 0);
        s << qint16(0) << qint16(ids_debut.size());
        for (qint32 id : ids_debut) {
            if (version > 390)
                s << qint32(11) << qint32(12);
            SeamRecordTest::writeOldPoint(s, version, 10, 0, id);
            SeamRecordTest::writeOldPoint(s, version, 10, 5, 32);
            s << qint16(courbe ? 1 : 0);
            if (courbe) {
                SeamRecordTest::writeOldPoint(s, version, 15, 2.5, 77);
                if (version > 390)
                    s << qint32(13);
            }
            s << qint16(1) << qint16(3) << 1.0f << 1.5f << qint16(0) << qint16(1) << qint16(0) << qint16(1);
        }
        // Corners, darts, pleats, shirrings, skeleton.
        for (int i = 0; i < 5; ++i)
            s << qint16(0);
    });
}

} // namespace

// Up to 396 a seam's segment ends are placed once the seams are read: on the contour
// vector at the same place unless another end there, or the contour vector an end
// was placed on, has another identifier; then on one internal point the seams share. A curved segment gets its
// curve back, with the stored identifiers from 391.
TEST(OutlineRecord, SeamSegmentsPlacedInOldRecords)
{
    SeamTest::ScopedCreator createur(&g_Createur_Coutures_Std);
    struct Row
    {
        int version;
        std::vector<qint32> ids;
        bool surContour;
    };
    for (Row const& row : {Row{396, {31}, true}, Row{391, {31, 31}, true}, Row{390, {31}, true},
                           Row{396, {31, 41}, false}, Row{371, {31, 41}, false}}) {
        SCOPED_TRACE(std::to_string(row.version) + " with " + std::to_string(row.ids.size()) + " seams");
        QByteArray const octets = recordWithOldSeams(row.version, row.ids, true);
        ReadTarget t;
        ASSERT_EQ(t.read(octets, row.version), "none");
        EXPECT_EQ(t.consumed, octets.size());
        std::vector<t_Point_KIV*> const anneau = PatternFixture::ring(t.gabarit);
        t_Point_KIV* premier = nullptr;
        for (t_Couture* couture = t.gabarit->Premiere_Couture; couture != nullptr;
             couture = couture->Couture_Suivante) {
            Lien_Objet* segment = couture->Segment_Interne;
            ASSERT_NE(segment, nullptr);
            if (premier == nullptr)
                premier = segment->V1;
            EXPECT_EQ(segment->V1, premier) << "the seams share their first end";
            EXPECT_EQ(segment->V1 == anneau[1], row.surContour);
            EXPECT_EQ(t.gabarit->Est_Vecteur_Interne(segment->V1), !row.surContour);
            EXPECT_TRUE(t.gabarit->Est_Vecteur_Interne(segment->V2));
            Courbe_Objet* courbe = segment->Courbe;
            ASSERT_NE(courbe, nullptr);
            EXPECT_EQ(courbe->Vecteurs[0], segment->V1);
            EXPECT_EQ(courbe->Vecteurs[9], segment->V2);
            EXPECT_EQ(courbe->Vecteur_Ctl->x, 15.0);
            bool const ids = row.version > 390;
            EXPECT_EQ(valueOf(courbe->Vecteur_Ctl->Get_Num_ID()) == 77, ids);
            EXPECT_EQ(valueOf(courbe->Get_Num_ID()) == 13, ids);
        }
    }
}

namespace {

// A target whose group has as many free points as the source group, so that the
// features' references to free points find theirs.
void freePointsLike(ReadTarget& t, Groupe_Objet const* source)
{
    for (t_Point_KIV const* p = source->Premier_Vecteur; p != nullptr; p = p->Vecteur_Suivant) {
        t_Point_KIV* copie = Nouveau_Vecteur_Objet();
        *copie = t_Point2D(p->x, p->y);
        G_Ajouter_Un_Vecteur_Groupe(t.groupe.get(), copie);
    }
}

} // namespace

// Darts, pleats and shirrings go through the record too; a reader that passes over
// darts still makes one, empty, per stored dart.
TEST(OutlineRecord, FeaturesRoundTripAndPassedOverDarts)
{
    SeamTest::ScopedCreator createur(&g_Createur_Coutures_Std);
    PleatOutline p;
    t_Shirring* shirring = p.structure.shirring(p.g);
    SHR_Set_Vecteur(shirring, 1, 1, p.v(1));
    SHR_Set_Vecteur(shirring, 1, 2, p.v(2));
    SHR_Set_Vecteur(shirring, 2, 1, p.v(6));
    SHR_Set_Vecteur(shirring, 2, 2, p.v(7));
    t_Pince_Contour* pince = ContourDartFixture::hang(p.g);
    PIC_Set_Vecteur(pince, 1, p.f2);
    PIC_Set_Vecteur(pince, 2, p.v(9));
    PIC_Set_Vecteur(pince, 3, p.v(10));
    QByteArray const octets = written(p.g, 5000, p.group());

    // Pleat B's sides have no centre: the reader puts one between their neighbouring
    // bases once the pleats are read, so the contour gains two vectors.
    ReadTarget t;
    freePointsLike(t, p.group());
    ASSERT_EQ(t.read(octets, 5000), "none");
    EXPECT_EQ(t.consumed, octets.size());
    EXPECT_EQ(PatternFixture::ring(t.gabarit).size(), 12u);
    t_Pli* b = t.gabarit->Premier_Pli->Pli_Suivant;
    ASSERT_NE(b, nullptr);
    for (short cote = 1; cote <= 2; ++cote) {
        t_Point_KIV* centre = PLI_Get_Vecteur(b, cote, 6);
        ASSERT_NE(centre, nullptr);
        EXPECT_TRUE(near(position(centre),
                         0.5 * (position(PLI_Get_Vecteur(b, cote, 1)) + position(PLI_Get_Vecteur(b, cote, 2)))));
        EXPECT_EQ(centre->Type_Vecteur, 2);
    }
    EXPECT_EQ(PIC_Gab_Avoir_Nombre_Pinces(t.gabarit), 1);
    // With its centres the outline reads back as written.
    QByteArray const relus = written(t.gabarit, 5000, t.groupe.get());
    ReadTarget encore;
    freePointsLike(encore, p.group());
    ASSERT_EQ(encore.read(relus, 5000), "none");
    EXPECT_EQ(hex(written(encore.gabarit, 5000, encore.groupe.get())), hex(relus));

    QByteArray const anciens = written(p.g, 4500, p.group());
    ReadTarget saute;
    freePointsLike(saute, p.group());
    ASSERT_EQ(saute.read(anciens, 4500, false), "none");
    EXPECT_EQ(saute.consumed, anciens.size());
    ASSERT_EQ(PIC_Gab_Avoir_Nombre_Pinces(saute.gabarit), 1);
    EXPECT_EQ(PIC_Get_Vecteur(PIC_Gab_Avoir_Premiere_Pince(saute.gabarit), 2), nullptr) << "passed over, empty";
    ContourDartFixture::releaseDarts(p.g);
}

// Cut anywhere, a record whose seams wait to be placed is refused, and every vector
// read so far is freed once, by the entry that still owns it or by the outline.
TEST(OutlineRecord, CutOldSeamRecords)
{
    SeamTest::ScopedCreator createur(&g_Createur_Coutures_Std);
    QByteArray const octets = recordWithOldSeams(396, {31, 41}, true);
    for (int n = 0; n < octets.size(); ++n) {
        ReadTarget cut;
        EXPECT_EQ(cut.read(octets.left(n), 396), "io") << "cut at " << n;
    }
}

// From 300 to 310 the curves follow the darts and the seams and corners come last,
// each seam's segment placed as soon as it is read.
TEST(OutlineRecord, Version305Order)
{
    SeamTest::ScopedCreator createur(&g_Createur_Coutures_Std);
    int const version = 305;
    QByteArray const octets = recordBytes([&](QDataStream& s) {
        s << qint16(10);
        for (int i = 0; i < 10; ++i)
            SeamRecordTest::writeOldPoint(s, version, float(10 * i), float(i % 2), 0);
        s << qint16(0) << qint16(1);
        SeamRecordTest::writeOldPoint(s, version, 40, 20, 0);
        for (qint16 i = 1; i <= 10; ++i)
            s << i;
        s << qint16(0) << qint16(0) << qint16(1);
        SeamRecordTest::writeOldPoint(s, version, 10, 1, 0);
        SeamRecordTest::writeOldPoint(s, version, 10, 5, 0);
        s << qint16(0) << qint16(1) << qint16(3) << 1.0f << 1.5f << qint16(0) << qint16(1) << qint16(0) << qint16(1);
        s << qint16(0);
    });
    ReadTarget t;
    ASSERT_EQ(t.read(octets, version), "none");
    EXPECT_EQ(t.consumed, octets.size());
    std::vector<t_Point_KIV*> const anneau = PatternFixture::ring(t.gabarit);
    ASSERT_EQ(anneau.size(), 10u);
    std::vector<Courbe_Objet*> const courbes = Courbes_En_Ordre(t.gabarit);
    ASSERT_EQ(courbes.size(), 1u);
    EXPECT_EQ(courbes[0]->Vecteurs[0], anneau[0]);
    EXPECT_EQ(courbes[0]->Vecteurs[9], anneau[9]);
    EXPECT_EQ(courbes[0]->Vecteur_Ctl->x, 40.0);
    t_Couture* couture = t.gabarit->Premiere_Couture;
    ASSERT_NE(couture, nullptr);
    EXPECT_EQ(couture->Segment_Interne->V1, anneau[1]) << "placed on the contour vector at its place";
    EXPECT_TRUE(t.gabarit->Est_Vecteur_Interne(couture->Segment_Interne->V2));
    EXPECT_EQ(couture->Vecteur_Frontiere_1, anneau[0]);
}

// A skeleton flag other than 0 sends the reader over an obsolete skeleton record,
// which starts with a flag of its own, before the sections.
TEST(OutlineRecord, SkeletonPassedOver)
{
    QByteArray const tete = hexBytes("00000007") + QByteArray(16, 0);
    QByteArray const fin = hexBytes("BC209E4C 00000000 0000000C");
    struct Row
    {
        QByteArray squelette;
        qint64 taille;
    };
    for (Row const& row : {Row{hexBytes("0000"), 34}, Row{hexBytes("0001 0000 0000 0000"), 40}}) {
        ReadTarget t;
        EXPECT_EQ(t.read(tete + row.squelette + fin, 5000), "none");
        EXPECT_EQ(t.consumed, row.taille);
        EXPECT_TRUE(t.gabarit->Sections.isEmpty());
    }
}

// Up to 270 the seams come last in their old form, read against the direction of
// the contour as read, then repaired.
TEST(OutlineRecord, OldFormSeamsAt270)
{
    SeamTest::ScopedCreator createur(&g_Createur_Coutures_Std);
    SeamRecordTest::OldSeam ancienne;
    QByteArray const octets
        = recordBytes([&](QDataStream& s) {
              s << qint16(4);
              for (t_Point2D const& p : {t_Point2D(0, 0), t_Point2D(10, 0), t_Point2D(30, 0), t_Point2D(30, 20)})
                  SeamRecordTest::writeOldPoint(s, 270, float(p.x), float(p.y), 0);
              // Darts, curves, pleats, shirrings, then one old seam.
              s << qint16(0) << qint16(0) << qint16(0) << qint16(0) << qint16(1);
          })
        + SeamRecordTest::oldRecord(ancienne, 270);
    ReadTarget t;
    ASSERT_EQ(t.read(octets, 270), "none");
    EXPECT_EQ(t.consumed, octets.size());
    t_Couture* couture = t.gabarit->Premiere_Couture;
    ASSERT_NE(couture, nullptr);
    EXPECT_EQ(couture->Couture_Suivante, nullptr);
    std::vector<t_Point_KIV*> const anneau = PatternFixture::ring(t.gabarit);
    // Which end is which follows the direction of the contour as read.
    EXPECT_EQ((std::set<t_Point_KIV*>{couture->Vecteur_Frontiere_1, couture->Vecteur_Frontiere_2}),
              (std::set<t_Point_KIV*>{anneau[0], anneau[3]}));
    ASSERT_NE(couture->Segment_Interne, nullptr);
    EXPECT_NE(couture->Segment_Interne->V1, nullptr);

    for (int n = 0; n < octets.size(); ++n) {
        ReadTarget cut;
        EXPECT_EQ(cut.read(octets.left(n), 270), "io") << "cut at " << n;
    }
}
