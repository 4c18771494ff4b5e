// The link object: the copy rule, accessors and comparisons, the group's chain and
// the link record with its skip form.

#include "Laybook/pattern/links/Lien_Objet.h"
#include "Laybook/base/LegacyExceptions.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/pattern/links/Trait_Info.h"
#include "Laybook/pattern/mirrors/Miroir.h"
#include "Laybook/pattern/outlines/Courbe_Objet.h"
#include "tests/Laybook/ChainedLinks.h"
#include "tests/Laybook/LaybookTestSupport.h"
#include "tests/Laybook/PatternFixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using LaybookTest::PatternFixture;

namespace {

// An identifier of a given value, as a record gives it.
CDbID idOf(qint32 value)
{
    // The number is written to a stream and read back through CDbID::read, the same path that a
    // link record takes, so the result can be compared with identifiers that came out of a record.
    LaybookTest::Reading r(LaybookTest::recordBytes([&](QDataStream& s) { s << value; }));
    return CDbID::read(r.stream);
}

// Frees a curve made for a link when the test ends, whatever happened.
struct LinkHolder
{
    ~LinkHolder()
    {
        // A straight link, or one whose read was refused, has no curve to free.
        if (lien.Courbe != nullptr)
            Retire_Et_Detruit_Courbe_De_Lien(&lien);
    }
    Lien_Objet lien;
};

// A link along a new curve from debut to fin.
void curve(Lien_Objet& lien, t_Point_KIV* debut, t_Point2D const& controle, t_Point_KIV* fin)
{
    // The ends are passed separately from the link's own V1 and V2, so a test can build a curve
    // that runs against its link or does not fit it. A curve already on the link would not be
    // freed here.
    lien.Courbe = new Courbe_Objet(debut, controle, fin);
    Calcule_Courbe(lien.Courbe);
}

// One free vector (index 1) and an outline of four contour vectors.
struct LinkGroup
{
    LinkGroup()
    {
        libre = fixture.freePoint(50, 50);
        // The outline vectors are not free vectors, so libre stays the only one with a group index
        // until a test adds more.
        contour = PatternFixture::ring(fixture.outline({{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
    }
    // Declared first because the other two members point at vectors that it holds; it is built
    // before them and outlives them.
    PatternFixture fixture;
    t_Point_KIV* libre = nullptr;
    std::vector<t_Point_KIV*> contour;
};

// An all-zero point record of a version (a point at the origin): as long as the
// point's own skip takes from a run of zeros.
QByteArray zeroPointRecord(int version)
{
    // The run of zeros only has to be longer than one point record. The position after the skip
    // gives the record's length for that version, so the layout need not be repeated here.
    LaybookTest::Reading r(QByteArray(4096, '\0'));
    t_Point_KIV::skip(r.stream, version);
    return QByteArray(int(r.position()), '\0');
}

// A link record of any version, laid out by hand from the record's table; a curved
// one carries a control vector at the origin.
QByteArray linkRecord(int version, qint32 id, std::vector<qint16> const& v1, std::vector<qint16> const& v2, bool courbe,
                      qint32 curveId, qint16 type)
{
    return LaybookTest::recordBytes([&](QDataStream& s) {
        // Fields appear above version thresholds. A straight record of version 300 is two places
        // of three numbers and the curve mark, 6 + 6 + 2 = 14 bytes; at 4099 it is 4 + 8 + 8 + 2 +
        // 2 = 24.
        if (version > 370)
            s << id;
        // A place has four numbers above version 401. Up to 401 the third is left out, so {0, 1,
        // 2, 1} is written as 0, 1, 1.
        for (auto const* lieu : {&v1, &v2}) {
            if (version > 401)
                s << (*lieu)[0] << (*lieu)[1] << (*lieu)[2] << (*lieu)[3];
            else
                s << (*lieu)[0] << (*lieu)[1] << (*lieu)[3];
        }
        // Uses 3 as the mark, where the link's own write puts 1 for a curve. Both have to be read
        // as curved.
        s << qint16(courbe ? 3 : 0);
        if (courbe) {
            if (version > 390)
                s << curveId;
            QByteArray const point = zeroPointRecord(version);
            s.writeRawData(point.constData(), point.size());
        }
        if (version > 310)
            s << type;
        // This gate includes its own version: the style is there from 4100 on, while the gates
        // above open one past their number.
        if (version >= 4100)
            t_Trait_Info().write(s);
    });
}

} // namespace

TEST(LinkRecord, StraightLinkGoldenBytes)
{
    LinkGroup g;
    Lien_Objet lien;
    lien.Set_Num_ID(idOf(7));
    lien.V1 = g.libre;
    lien.V2 = g.contour[2];
    lien.Type = 20;
    // Identifier 7, then V1 as 1, 0, 1, 0 for the first free vector, V2 as 0, 1, 2, 3 for the
    // third vector of the first contour, curve mark 0 and type 20, which is 14 in hexadecimal.
    const std::string tete = "00 00 00 07 00 01 00 00 00 01 00 00 00 00 00 01 00 02 00 03 00 00 00 14";
    auto bytes = [&](int version) {
        return LaybookTest::recordBytes([&](QDataStream& s) { lien.write(s, version, g.fixture.group()); });
    };
    // Version 4099 is the last one without a style, so the record ends after the type.
    EXPECT_EQ(LaybookTest::hexText(bytes(4099)), tete);
    QByteArray const at5000 = bytes(5000);
    // The 24 bytes before the style plus 26 for the style. A default style is all zeros.
    ASSERT_EQ(at5000.size(), 50);
    EXPECT_EQ(LaybookTest::hexText(at5000.left(24)), tete);
    EXPECT_EQ(at5000.mid(24), QByteArray(26, '\0'));

    // An end the group does not hold is written as four zeros.
    lien.V2 = g.fixture.loosePoint(1, 1);
    // V2's place starts at byte 12, after the 4 bytes of the identifier and the 8 of V1.
    EXPECT_EQ(LaybookTest::hexText(bytes(5000).mid(12, 8)), "00 00 00 00 00 00 00 00");
}

TEST(LinkRecord, Version300KeepsFreshIdentifierTypeAndStyle)
{
    LinkGroup g;
    // Places of three numbers: 1, 0, 0 is the first free vector and 0, 1, 3 the third vector of
    // the first contour. The last number is the curve mark, 0 for a straight link.
    LaybookTest::Reading r(LaybookTest::fromHexText("0001 0000 0000 0000 0001 0003 0000"));
    Lien_Objet lien;
    // Taken before the read because this version has no identifier in the record, so the one the
    // link was made with must survive.
    CDbID const avant = lien.Get_Num_ID();
    lien.read(r.stream, 300, g.fixture.group());
    EXPECT_EQ(r.position(), 14);
    EXPECT_EQ(lien.Get_Num_ID(), avant);
    EXPECT_EQ(lien.V1, g.libre);
    EXPECT_EQ(lien.V2, g.contour[2]);
    EXPECT_EQ(lien.Courbe, nullptr);
    EXPECT_EQ(lien.Type, 0);
    EXPECT_EQ(lien.Trait->Type, e_Trait_Plein);
}

// Every version gate: read and skip consume the same bytes, the fields land, and
// every cut of the record fails without keeping anything.
TEST(LinkRecord, ReadAndSkipAgreeAtEveryGate)
{
    LinkGroup g;
    // Each gate has the version on either side of it, such as 310 and 311 or 4099 and 4100, with
    // 300 and 5000 as the outer ends. A gate moved by one fails here.
    for (int version : {300, 310, 311, 370, 371, 390, 391, 401, 402, 4099, 4100, 5000}) {
        for (bool courbe : {false, true}) {
            SCOPED_TRACE(testing::Message() << "version " << version << (courbe ? " curved" : " straight"));
            // V1 is the first contour vector and V2 the free one. The link and the curve get
            // different identifiers so that mixing them up would show.
            QByteArray const bytes = linkRecord(version, 4321, {0, 1, 2, 1}, {1, 0, 1, 0}, courbe, 4322, 10);
            {
                LaybookTest::Reading r(bytes);
                // Skipping gets no group, so it must find the record's length from the bytes and
                // the version alone.
                Lien_Objet::skip(r.stream, version);
                EXPECT_EQ(r.stream.status(), QDataStream::Ok);
                EXPECT_EQ(r.position(), bytes.size());
            }
            LinkHolder h;
            LaybookTest::Reading r(bytes);
            h.lien.read(r.stream, version, g.fixture.group());
            EXPECT_EQ(r.position(), bytes.size());
            EXPECT_EQ(h.lien.V1, g.contour[0]);
            EXPECT_EQ(h.lien.V2, g.libre);
            // Up to version 310 the record has no type and the link keeps its initial 0.
            EXPECT_EQ(h.lien.Type, version > 310 ? 10 : 0);
            if (version > 370) {
                EXPECT_EQ(h.lien.Get_Num_ID(), idOf(4321));
            }
            ASSERT_EQ(h.lien.Courbe != nullptr, courbe);
            if (courbe) {
                Courbe_Objet const* c = h.lien.Courbe;
                // The curve's outer points are the link's own end vectors from the group, not
                // copies at the same place. The eight between them are curve points, of type 3.
                EXPECT_EQ(c->Vecteurs[0], g.contour[0]);
                EXPECT_EQ(c->Vecteurs[9], g.libre);
                for (int k = 1; k <= 8; ++k) {
                    ASSERT_NE(c->Vecteurs[k], nullptr);
                    EXPECT_EQ(c->Vecteurs[k]->Type_Vecteur, 3);
                }
                if (version > 390) {
                    EXPECT_EQ(c->Get_Num_ID(), idOf(4322));
                }
            }
            // Cut at every length: an error, and the link stays as it was.
            for (int n = 0; n < bytes.size(); ++n) {
                Lien_Objet autre;
                CDbID const id = autre.Get_Num_ID();
                LaybookTest::Reading cut(bytes.left(n));
                EXPECT_THROW(autre.read(cut.stream, version, g.fixture.group()), t_Exception_IO_Semantique) << n;
                // Holds even when the cut comes after the identifier, so the fields may be stored
                // in the link only once the whole record has been read.
                EXPECT_EQ(autre.Get_Num_ID(), id);
                EXPECT_EQ(autre.V1, nullptr);
                EXPECT_EQ(autre.Courbe, nullptr);
            }
        }
    }
}

TEST(LinkRecord, RefusedRecordsKeepNothing)
{
    LinkGroup g;
    // Becomes the group's second free vector, index 2, and is of type 3. The curve-point row names
    // it by that index, and the two rows above the count rely on there being two.
    t_Point_KIV* pointDeCourbe = g.fixture.freePoint(3, 3, 3);
    struct Row
    {
        char const* name;
        std::vector<qint16> v1;
        qint32 curveId;
        bool fatal;
    };
    // A group index past the two free points once reached the walk's AssertionError.
    for (Row const& row :
         {Row{"four zeros", {0, 0, 0, 0}, 9, false}, Row{"curve identifier 0", {1, 0, 1, 0}, 0, true},
          Row{"curve-point end", {2, 0, 1, 0}, 9, true}, Row{"group index 99 of two", {99, 0, 1, 0}, 9, false},
          Row{"group index 3 of two", {3, 0, 1, 0}, 9, false}}) {
        SCOPED_TRACE(row.name);
        // V2 is a valid contour vector in every row, so a refusal comes from V1 or from the curve
        // identifier.
        QByteArray const bytes = linkRecord(5000, 77, row.v1, {0, 1, 2, 2}, true, row.curveId, 0);
        Lien_Objet lien;
        LaybookTest::Reading r(bytes);
        // A curve identifier of 0 or an end on a curve point raises the fatal error; a place that
        // names no vector raises the input exception, which a caller has to catch separately.
        if (row.fatal) {
            EXPECT_EQ(
                LaybookTest::thrownText<KivSystem::FatalError>([&] { lien.read(r.stream, 5000, g.fixture.group()); }),
                "Unexpected error.");
        } else {
            EXPECT_THROW(lien.read(r.stream, 5000, g.fixture.group()), t_Exception_IO_Semantique);
        }
        EXPECT_EQ(lien.Courbe, nullptr);
        EXPECT_EQ(lien.V1, nullptr);
    }
    (void)pointDeCourbe;
}

TEST(LinkRecord, CurvedLinkRoundTrip)
{
    LinkGroup g;
    LinkHolder source;
    source.lien.V1 = g.contour[1];
    source.lien.V2 = g.libre;
    curve(source.lien, g.contour[1], t_Point2D(30, 2), g.libre);
    source.lien.Trait->Set_Propriete_Graphique(e_Trait_Zigzag, 1.5, 0.25, 0);
    auto write = [&](Lien_Objet& l) {
        return LaybookTest::recordBytes([&](QDataStream& s) { l.write(s, 5000, g.fixture.group()); });
    };
    QByteArray const bytes = write(source.lien);
    // The curve mark stands at byte 20, after 4 for the identifier and 8 for each end.
    EXPECT_EQ(LaybookTest::hexText(bytes.mid(20, 2)), "00 01");
    LinkHolder copie;
    LaybookTest::Reading r(bytes);
    copie.lien.read(r.stream, 5000, g.fixture.group());
    EXPECT_EQ(copie.lien.Courbe->Get_Num_ID(), source.lien.Courbe->Get_Num_ID());
    // Writing the copy again must give the same bytes, so a curve point or style value that read
    // dropped would show without comparing each field.
    EXPECT_EQ(write(copie.lien), bytes);
}

TEST(LinkCopy, CurveFollowsTheSourceEndsOrRefuses)
{
    PatternFixture f;
    t_Point_KIV* a = f.loosePoint(0, 0);
    t_Point_KIV* b = f.loosePoint(10, 0);
    t_Point_KIV* na = f.loosePoint(0, 5);
    t_Point_KIV* nb = f.loosePoint(10, 5);
    // The second round has a curve that runs from V2 to V1. The copy has to keep that direction,
    // from nb to na, and not line the curve up with the link.
    for (bool croise : {false, true}) {
        LinkHolder source;
        source.lien.V1 = a;
        source.lien.V2 = b;
        source.lien.Type = 11;
        source.lien.Trait->Set_Propriete_Graphique(e_Trait_Discontinu, 2, 0, 1);
        if (croise)
            curve(source.lien, b, t_Point2D(5, 4), a);
        else
            curve(source.lien, a, t_Point2D(5, 4), b);
        std::unique_ptr<Lien_Objet> faite(new Lien_Objet(&source.lien, na, nb, 0));
        LinkHolder copie;
        // The copy's contents move into a holder, which frees the curve even when an ASSERT ends
        // the test early. The styles are exchanged rather than copied, so each link still has
        // exactly one to free.
        std::swap(copie.lien.V1, faite->V1);
        std::swap(copie.lien.V2, faite->V2);
        std::swap(copie.lien.Courbe, faite->Courbe);
        std::swap(copie.lien.Trait, faite->Trait);
        std::swap(copie.lien.Type, faite->Type);
        copie.lien.Set_Num_ID(faite->Get_Num_ID());
        EXPECT_NE(copie.lien.Get_Num_ID(), source.lien.Get_Num_ID());
        EXPECT_EQ(copie.lien.Type, 11);
        EXPECT_TRUE(Est_Meme_Proprietes_Graphiques(copie.lien, source.lien));
        // Equal in value but a separate object, so a later change of style on the copy leaves the
        // source alone.
        EXPECT_NE(copie.lien.Trait, source.lien.Trait);
        ASSERT_NE(copie.lien.Courbe, nullptr);
        EXPECT_EQ(copie.lien.Courbe->Vecteurs[0], croise ? nb : na);
        EXPECT_EQ(copie.lien.Courbe->Vecteurs[9], croise ? na : nb);
    }
    // A curve whose ends are not the link's: refused, nothing made.
    LinkHolder aberrant;
    aberrant.lien.V1 = a;
    aberrant.lien.V2 = b;
    // One end of this curve is a but the other is na, which is no end of the link, so there is no
    // rule for which new end should replace it.
    curve(aberrant.lien, a, t_Point2D(5, 4), na);
    EXPECT_EQ(LaybookTest::thrownText<KivSystem::FatalError>([&] { Lien_Objet(&aberrant.lien, na, nb, 1); }),
              "Location aberrant.");
}

TEST(LinkCopy, GroupCopyFreesWhatItMadeWhenChainingFails)
{
    // A link from a vector back to itself is refused by the chain: the constructor
    // throws, and the copied curve and style must not leak (the sanitizer checks).
    LinkGroup g;
    LinkHolder source;
    source.lien.V1 = g.contour[0];
    source.lien.V2 = g.contour[0];
    curve(source.lien, g.contour[0], t_Point2D(3, 30), g.contour[0]);
    // Source and target are the same group, so the ends are found and the copy gets as far as the
    // chaining before it fails.
    EXPECT_EQ(LaybookTest::thrownText<KivSystem::FatalError>(
                  [&] { Lien_Objet(&source.lien, g.fixture.group(), g.fixture.group(), 1); }),
              "Unexpected error.");
    EXPECT_EQ(g.fixture.group()->Premier_Lien, nullptr);
}

TEST(LinkCopy, IntoAnotherGroupAppendedAndRenamedInTheMirrorByAFreshCopyOnly)
{
    struct Row
    {
        char const* name;
        CDbCopie mode;
        bool renomme;
    };
    // Mode 0 gives the copy a new identifier, mode 1 keeps the source's.
    for (Row const& row : {Row{"fresh copy", 0, true}, Row{"duplicate", 1, false}}) {
        SCOPED_TRACE(row.name);
        PatternFixture de;
        t_Point_KIV* a = de.freePoint(0, 0);
        t_Point_KIV* b = de.freePoint(10, 0);
        LinkHolder source;
        L_Set_V1_V2(&source.lien, a, b);
        LaybookTest::ChainedLinks vers;
        // The same places, and for the duplicate the same identifiers.
        t_Point_KIV* a2 = vers.fixture.freePoint(0, 0);
        t_Point_KIV* b2 = vers.fixture.freePoint(10, 0);
        a2->Set_Num_ID(a->Get_Num_ID());
        b2->Set_Num_ID(b->Get_Num_ID());
        // Joins the same two places as the copy, the other way round. It is neither merged with
        // the copy nor replaced, and the copy goes after it in the chain.
        Lien_Objet* deja = vers.hang(b2, a2, "deja");
        vers.g->Miroir = new t_Miroir();
        // The pair names the source's identifier on its first side although the source is in
        // another group. That is the entry a fresh copy must rewrite.
        ASSERT_TRUE(vers.g->Miroir->Creer_Paire_Miroir(source.lien.Get_Num_ID(), deja->Get_Num_ID()));
        // This constructor hangs the copy on the target group itself, unlike the one that takes
        // two vectors, so nothing here moves it into a holder.
        Lien_Objet* copie = new Lien_Objet(&source.lien, de.group(), vers.g, row.mode);
        vers.names[copie] = "copie";
        EXPECT_EQ(LaybookTest::chainOf(vers.g), (std::vector<Lien_Objet*>{deja, copie}));
        EXPECT_EQ(vers.g->Lien_Courant, copie);
        EXPECT_EQ(copie->V1, a2);
        EXPECT_EQ(copie->V2, b2);
        EXPECT_EQ(copie->Get_Num_ID() != source.lien.Get_Num_ID(), row.renomme);
        t_Paire_Miroir const* paire = vers.g->Miroir->Chercher_Elem_Ayant_ID(deja->Get_Num_ID());
        ASSERT_NE(paire, nullptr);
        // One check serves both rows: the fresh copy had its new identifier put into the pair,
        // while the duplicate has the identifier that stood there already.
        EXPECT_EQ(paire->ID_Cote_Un.Identifiant, copie->Get_Num_ID());
        vers.checkTrees();
    }
}

TEST(LinkAccessors, EndsOtherEndAndCounts)
{
    PatternFixture f;
    t_Point_KIV* a = f.loosePoint(0, 0);
    t_Point_KIV* b = f.loosePoint(1, 0);
    t_Point_KIV* c = f.loosePoint(2, 0);
    Lien_Objet l1, l2, l3;
    L_Set_V1_V2(&l1, a, b);
    L_Set_V1_V2(&l2, b, c);
    L_Set_V1_V2(&l3, b, b);
    l1.Lien_Suivant = &l2;
    l2.Lien_Suivant = &l3;
    EXPECT_EQ(L_Get_V1_Ou_V2(&l1, 1), a);
    EXPECT_EQ(L_Get_V1_Ou_V2(&l1, 2), b);
    // Only 1 and 2 name an end; the numbers next to them give null and no error.
    EXPECT_EQ(L_Get_V1_Ou_V2(&l1, 0), nullptr);
    EXPECT_EQ(L_Get_V1_Ou_V2(&l1, 3), nullptr);
    EXPECT_EQ(L_Autre_Vecteur_Lien(&l1, a), b);
    EXPECT_EQ(L_Autre_Vecteur_Lien(&l1, b), a);
    // A vector at neither end gives null, but a null vector is an assertion error, as checked
    // further down.
    EXPECT_EQ(L_Autre_Vecteur_Lien(&l1, c), nullptr);
    EXPECT_TRUE(L_Est_Dans_Ce_Lien(&l2, c));
    EXPECT_FALSE(L_Est_Dans_Ce_Lien(&l1, c));
    // A link with the vector at both ends counts once.
    EXPECT_EQ(Nb_Occurence_De_V_Dans_Liste(&l1, b), 3);
    // Counting starts at the link passed in, so the first link, the only one with a, is not seen
    // from the second.
    EXPECT_EQ(Nb_Occurence_De_V_Dans_Liste(&l2, a), 0);
    EXPECT_EQ(Nb_Occurence_De_V_Dans_Liste(nullptr, a), 0);
    EXPECT_THROW(L_Set_V1(&l1, nullptr), KivSystem::AssertionError);
    EXPECT_THROW(L_Autre_Vecteur_Lien(&l1, nullptr), KivSystem::AssertionError);
    // The links live on the stack, so the chain is taken apart first and none is left pointing at
    // one that is gone.
    l1.Lien_Suivant = nullptr;
    l2.Lien_Suivant = nullptr;
}

TEST(LinkAccessors, ReplacingAnEndMovesTheCurveToo)
{
    PatternFixture f;
    t_Point_KIV* a = f.loosePoint(0, 0);
    t_Point_KIV* b = f.loosePoint(10, 0);
    t_Point_KIV* n = f.loosePoint(0, 9);
    LinkHolder h;
    L_Set_V1_V2(&h.lien, a, b);
    curve(h.lien, a, t_Point2D(5, 5), b);
    L_Remplacer_Vecteur(&h.lien, a, n);
    EXPECT_EQ(h.lien.V1, n);
    EXPECT_EQ(h.lien.V2, b);
    EXPECT_EQ(h.lien.Courbe->Vecteurs[0], n);

    // Only one end is replaced, V1 first.
    Lien_Objet boucle;
    L_Set_V1_V2(&boucle, a, a);
    L_Remplacer_Vecteur(&boucle, a, n);
    EXPECT_EQ(boucle.V1, n);
    EXPECT_EQ(boucle.V2, a);

    // Turns the curve along with the ends: the link now runs from b to n and so does its curve.
    h.lien.Inverser();
    EXPECT_EQ(h.lien.V1, b);
    EXPECT_EQ(h.lien.Courbe->Vecteurs[0], b);
    // Exchanging the ends by hand leaves the curve running the old way, from b to n. Synchronising
    // turns the curve to start at V1 again, which is n.
    std::swap(h.lien.V1, h.lien.V2);
    h.lien.Synchroniser_Avec_Courbe();
    EXPECT_EQ(h.lien.Courbe->Vecteurs[0], n);
}

TEST(LinkComparisons, SamePositionEqualityAndNull)
{
    PatternFixture f;
    t_Point_KIV* a = f.loosePoint(0, 0);
    t_Point_KIV* b = f.loosePoint(10, 0);
    // This offset is just outside the default tolerance and the 0.000009 of a3 just inside, so the
    // two fix the limit from both sides.
    t_Point_KIV* a2 = f.loosePoint(0.00001, 0);
    t_Point_KIV* a3 = f.loosePoint(0.000009, 0);
    Lien_Objet ab, ba, a2b, a3b;
    L_Set_V1_V2(&ab, a, b);
    L_Set_V1_V2(&ba, b, a);
    L_Set_V1_V2(&a2b, a2, b);
    // Reversed as well as shifted, so the position check has to accept the ends in either order.
    L_Set_V1_V2(&a3b, b, a3);
    EXPECT_TRUE(Egal_Lien(&ab, &ba));
    // Equality goes by the vectors themselves and not by their places, though it ignores the
    // direction.
    EXPECT_FALSE(Egal_Lien(&ab, &a2b));
    EXPECT_FALSE(ab.Est_A_Meme_Position_Que(a2b));
    EXPECT_TRUE(ab.Est_A_Meme_Position_Que(a3b));
    EXPECT_TRUE(ab.Est_A_Meme_Position_Que(a2b, 0.0001));

    LinkHolder courbe;
    L_Set_V1_V2(&courbe.lien, a, b);
    curve(courbe.lien, a, t_Point2D(5, 5), b);
    // A curved and a straight link do not match even with the same end vectors, whichever of the
    // two is asked.
    EXPECT_FALSE(Egal_Lien(&ab, &courbe.lien));
    EXPECT_FALSE(ab.Est_A_Meme_Position_Que(courbe.lien));
    EXPECT_FALSE(courbe.lien.Est_A_Meme_Position_Que(ab));
    EXPECT_TRUE(courbe.lien.Est_A_Meme_Position_Que(courbe.lien));

    Lien_Objet nul;
    // Two different vectors at one place, so a null link is recognised by position and not by
    // having the same vector twice.
    L_Set_V1_V2(&nul, a, f.loosePoint(0, 0));
    EXPECT_TRUE(nul.Est_Nul());
    EXPECT_FALSE(a3b.Est_Nul());
}

TEST(LinkAccessors, SelectionOfACurvedLinkNeedsTheCurve)
{
    PatternFixture f;
    t_Point_KIV* a = f.loosePoint(0, 0);
    t_Point_KIV* b = f.loosePoint(10, 0);
    LinkHolder h;
    L_Set_V1_V2(&h.lien, a, b);
    curve(h.lien, a, t_Point2D(5, 5), b);
    Set_Selection_Lien(&h.lien, true);
    EXPECT_TRUE(Get_Selection_Lien(&h.lien));
    // Both ends are still selected; the control vector alone is enough to make the whole link
    // count as not selected.
    Set_Selection_Vecteur(h.lien.Courbe->Vecteur_Ctl, false);
    EXPECT_FALSE(Get_Selection_Lien(&h.lien));
}

TEST(LinkLifecycle, SubObjectsAndGuardedDestruction)
{
    PatternFixture f;
    t_Point_KIV* a = f.loosePoint(0, 0);
    t_Point_KIV* b = f.loosePoint(10, 0);
    Lien_Objet* lien = Nouveau_Lien();
    t_NIntListe<t_Objet_KIV*> objets;
    lien->Ajouter_Sous_Objets(&objets);
    EXPECT_EQ(objets.Get_Nb_Elements(), 0);
    L_Set_V1_V2(lien, a, b);
    curve(*lien, a, t_Point2D(5, 5), b);
    lien->Ajouter_Sous_Objets(&objets);
    // The curve itself, its eight inner vectors and its control vector make ten. The curve comes
    // first in the list.
    ASSERT_EQ(objets.Get_Nb_Elements(), 10);
    EXPECT_EQ(objets.Get_Premier(), lien->Courbe);

    // Still chained with both ends and a curve: refused, nothing destroyed.
    Lien_Objet suivant;
    lien->Lien_Suivant = &suivant;
    // The refusal comes before anything is released, so the pointer stays set and the style is
    // still there. After a successful call the pointer is null.
    EXPECT_THROW(Detruire_Lien(&lien), KivSystem::AssertionError);
    ASSERT_NE(lien, nullptr);
    EXPECT_NE(lien->Trait, nullptr);
    lien->Lien_Suivant = nullptr;
    Retire_Et_Detruit_Courbe_De_Lien(lien);
    EXPECT_FALSE(L_Est_Lien_Courbe(lien));
    Detruire_Lien(&lien);
    EXPECT_EQ(lien, nullptr);
}

TEST(LinkChain, CursorWalks)
{
    PatternFixture f;
    Groupe_Objet* g = f.group();
    // Starts at a value the calls below do not return, so the 0 further on shows that the code was
    // really written.
    short code = -1;
    EXPECT_EQ(G_Dernier_Lien(g), nullptr);
    EXPECT_TRUE(G_Fin_Lien(g));
    Lien_Objet l1, l2, l3, ailleurs;
    l1.Lien_Suivant = &l2;
    l2.Lien_Suivant = &l3;
    g->Premier_Lien = &l1;
    // Finding the last link moves the group's cursor onto it, so a caller in the middle of a walk
    // loses its place.
    EXPECT_EQ(G_Dernier_Lien(g), &l3);
    EXPECT_EQ(g->Lien_Courant, &l3);
    EXPECT_EQ(G_Premier_Lien(g), &l1);
    EXPECT_EQ(g->Lien_Courant, &l1);
    G_Ajuster_Lien_Courant(g, &l2, &code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(g->Lien_Courant, &l2);
    G_Ajuster_Lien_Courant(g, &ailleurs, &code);
    // A link that is not in the chain leaves the cursor past the end with code 2010. A null group
    // gives 2030.
    EXPECT_EQ(code, 2010);
    EXPECT_TRUE(G_Fin_Lien(g));
    G_Ajuster_Lien_Courant(nullptr, &l1, &code);
    EXPECT_EQ(code, 2030);

    t_NIntListe<Lien_Objet*> liste;
    // Already holds l2, which must not be added twice. The missing l1 and l3 go after it, so the
    // order becomes l2, l1, l3, and the cursor is left on l1.
    liste.Ajouter_Fin(&l2);
    G_Premier_Lien(g);
    Gr_Ajouter_Liens_A_Liste(g, liste);
    EXPECT_EQ(g->Lien_Courant, &l1);
    ASSERT_EQ(liste.Get_Nb_Elements(), 3);
    EXPECT_EQ(liste.Get_Premier(), &l2);
    EXPECT_EQ(liste.Get_Dernier(), &l3);

    // Takes the stack links off the group before they go out of scope, since the fixture outlives
    // them.
    g->Premier_Lien = nullptr;
    g->Lien_Courant = nullptr;
    l1.Lien_Suivant = nullptr;
    l2.Lien_Suivant = nullptr;
}
