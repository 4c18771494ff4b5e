// The contour dart record: the current form against its golden bytes, read back at
// every version that reads it, passed over at every form, and refused whole when the
// bytes are short, hostile or refer to nothing.

#include "Laybook/pattern/darts/Capucin.h"
#include "Laybook/pattern/darts/Pince_Contour.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "tests/Laybook/LaybookTestSupport.h"
#include "tests/Laybook/pattern/darts/ContourDartFixture.h"
#include "tests/Laybook/pattern/darts/DartQueriesFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace LaybookTest;

namespace {

// The reader picks the record layout from the version it is handed. This value gives the 58-byte
// layout that opens with an identifier, as 371 does, and it is the default wherever a test names
// no other version.
int const k_Current = 4590;

// The identifier 9, as a file gives it.
CDbID idNine()
{
    // The four bytes go through CDbID::read, so the identifiers the tests compare are decoded as
    // in a real file.
    Reading r(fromHexText("00000009"));
    return CDbID::read(r.stream);
}

// Everything a record reader may set, to tell a refused record changed nothing.
struct DartState
{
    // Vectors and outline are kept as addresses, so two equal states point at the same objects.
    // The cap is dereferenced without a check, so the dart must have one.
    explicit DartState(t_Pince_Contour const* p)
        : id(p->Get_Num_ID()),
          codes(ContourDartFixture::codes(p)),
          reals{p->Dist_Poincon, p->Dist_Poincon_Cote, p->Capucin->Dist_Cut, p->Longueur_Pli, p->Longueur_Finie},
          notch(p->Avec_Cran_Capucin),
          axis(p->Capucin->V_Axe),
          outline(p->Capucin->Gabarit)
    {
    }

    // Reals are compared exactly, with no tolerance. A NaN is unequal even to itself, so one that
    // slipped into a field would show up as a change.
    bool operator==(DartState const& o) const
    {
        return id == o.id && codes == o.codes && reals == o.reals && notch == o.notch && axis == o.axis
            && outline == o.outline;
    }

    CDbID id;
    std::vector<t_Point_KIV*> codes;
    // Same order as in the record: punch distance, side distance, cut distance, fold length,
    // finished length.
    std::vector<double> reals;
    bool notch;
    t_Point_KIV* axis;
    Gabarit_Objet* outline;
};

// The dart of the golden record: identifier 9, apex free point 2, closing vector
// contour vector 3, other base vector the internal vector of side 2 of seam 1, no
// fold, cap vector contour vector 4, punch 6 free point 1, punch distance 0.5, side
// 0.2, finished length 1, no notch.
struct RecordCase : ContourDartFixture
{
    // The fixture base is built first, so its outline already exists when the seam is put on it.
    RecordCase() : couture(seam(outline, 5, 6))
    {
        dart->Set_Num_ID(idNine());
        // The fixture's dart comes with a fold, a punch 11 and contour vector 5 as its other base.
        // Moving code 3 onto the seam gives the golden bytes one reference of each kind, contour
        // and seam; emptying codes 4, 5 and 11 gives them zeros.
        PIC_Set_Vecteur(dart, 3, couture->Segment_Interne->V2);
        PIC_Set_Vecteur(dart, 4, nullptr);
        PIC_Set_Vecteur(dart, 5, nullptr);
        PIC_Set_Vecteur(dart, 11, nullptr);
        PIC_Set_Dist_Poincon(dart, 0.5);
        PIC_Set_Dist_Poincon_Cote(dart, 0.2);
        PIC_Set_Longueur_Finie(dart, 1);
    }

    // A new dart at the end of the list, as the outline reader makes it.
    t_Pince_Contour* fresh()
    {
        // Adding at the end leaves the cap's outline unset, so a dart whose outline is right after
        // a read got it from the reader.
        t_Pince_Contour* lue = PIC_Nouvelle_Pince_Contour();
        PIC_Gab_Ajouter_Pince_Fin(outline, lue);
        return lue;
    }

    // The version is passed on to the writer, though the bytes come out the same for 300 as for
    // the current one.
    QByteArray written(t_Pince_Contour const* pince, int version = k_Current)
    {
        return recordBytes([&](QDataStream& s) { pince->write(s, version, group(), outline); });
    }

    // Reads into a fresh dart; the bytes consumed, or -1 when the read failed with the
    // kind of failure kept in `erreur`.
    t_Pince_Contour* readBack(QByteArray const& bytes, int version, qint64* consumed, std::string* erreur = nullptr)
    {
        t_Pince_Contour* lue = fresh();
        Reading r(bytes);
        // The helper gives "none" when the call went through, otherwise the kind of failure, such
        // as "io" for a refused stream or "assert" for a broken precondition.
        std::string const e = failure([&] { lue->read(r.stream, version, group(), outline); });
        if (erreur != nullptr)
            *erreur = e;
        if (consumed != nullptr)
            *consumed = e == "none" ? r.position() : -1;
        // The dart is returned even after a failed read, and it stays in the outline's list, so
        // callers that care must look at the failure text first.
        return lue;
    }

    t_Couture* couture;
};

// Byte offsets: identifier 0, apex 4, closing vector 6, other base 10, fold points 14 and 16, cap
// vector 18, punches 6 to 12 from 22, the five reals from 36, notch 56. A base or cap vector takes
// two shorts: 0003 0000 is contour vector 3, while 0001 0002 is side 2 of seam 1. The tests slice
// and patch by these offsets, so a change of layout moves them too.
char const* const k_Golden = "00000009 0002 0003 0000 0001 0002 0000 0000 0004 0000"
                             " 0001 0000 0000 0000 0000 0000 0000"
                             " 3F000000 3E4CCCCD 00000000 00000000 3F800000 0000";

// The contour form of version 300: apex contour vector 2, base vectors 3 and 5, no
// fold, punches asked for, punch distance 0.5, side 0.25, finished length 1.
char const* const k_Contour300 = "0002 0003 0005 0000 0000 0001"
                                 " 3F000000 3E800000 00000000 00000000 3F800000 0000";
// The form before 250: punches asked for, punch distance 0.5, a notch, finished
// length 1, order 1, base vectors 3 and 5 around apex 2.
char const* const k_Before250 = "0000 0001 3F000000 0001 0000 3F800000 0001 0003 0002 0005";

QByteArray patched(QByteArray bytes, int offset, char const* hex)
{
    // The patch overwrites as many bytes as it holds, so the record keeps its length and a refusal
    // comes from the value, not from a short stream. The array is taken by value, which leaves the
    // caller's record intact for the next case.
    QByteArray const patch = fromHexText(hex);
    bytes.replace(offset, patch.size(), patch);
    return bytes;
}

} // namespace

TEST(ContourDartRecord, CurrentFormAgainstGoldenBytes)
{
    RecordCase r;
    QByteArray const golden = fromHexText(k_Golden);
    QByteArray const bytes = r.written(r.dart);
    EXPECT_EQ(hexText(bytes), hexText(golden));
    // One form whatever the version.
    EXPECT_EQ(r.written(r.dart, 300), bytes);

    qint64 consumed = 0;
    std::string erreur;
    t_Pince_Contour* lue = r.readBack(bytes, k_Current, &consumed, &erreur);
    ASSERT_EQ(erreur, "none");
    EXPECT_EQ(consumed, 58);
    EXPECT_EQ(lue->Get_Num_ID(), idNine());
    // Taken from the written dart once, since the same list must come back from the record with an
    // identifier and from the one without.
    auto const codes_ecrits = ContourDartFixture::codes(r.dart);
    EXPECT_EQ(ContourDartFixture::codes(lue), codes_ecrits);
    EXPECT_FALSE(PIC_Est_Pince_Avec_Pli(lue));
    // 0.2 is written as 3E4CCCCD, the nearest float, and widens back to about 0.200000003, so
    // comparing with the plain double 0.2 would fail.
    EXPECT_EQ(lue->Dist_Poincon_Cote, double(0.2f)) << "reals come back narrowed";
    EXPECT_EQ(lue->Capucin->V_Axe, r.apex) << "no fold: the axis runs to the apex";
    EXPECT_EQ(lue->Gabarit(), r.outline);
    EXPECT_FALSE(lue->Avec_Cran_Capucin);
    // A narrowed real narrows to itself again, so writing what was read must give the same bytes.
    EXPECT_EQ(r.written(lue), bytes);

    // A cap vector that is a seam's internal vector is named by the seam.
    PIC_Set_Vecteur(r.dart, 13, r.couture->Segment_Interne->V1);
    QByteArray const en_couture = r.written(r.dart);
    // Bytes 18 to 21 hold the cap vector: seam 1, side 1. A second short of zero would have meant
    // contour vector 1 instead.
    EXPECT_EQ(hexText(en_couture.mid(18, 4)), "00 01 00 01");
    EXPECT_EQ(PIC_Get_Vecteur(r.readBack(en_couture, k_Current, nullptr), 13), r.couture->Segment_Interne->V1);

    // Up to 370 the record has no identifier: the dart keeps its own.
    t_Pince_Contour* sans_id = r.readBack(bytes.mid(4), 370, &consumed, &erreur);
    ASSERT_EQ(erreur, "none");
    // 58 bytes less the 4 of the identifier.
    EXPECT_EQ(consumed, 54);
    EXPECT_NE(sans_id->Get_Num_ID(), idNine());
    EXPECT_EQ(ContourDartFixture::codes(sans_id), codes_ecrits);
}

TEST(ContourDartRecord, FoldPunchesNotchAndNarrowedRealsRoundTrip)
{
    RecordCase c;
    PIC_Set_Vecteur(c.dart, 4, c.foldFerme);
    PIC_Set_Vecteur(c.dart, 5, c.foldAutre);
    PIC_Set_Vecteur(c.dart, 11, c.punch11);
    PIC_Set_Dist_Poincon(c.dart, 1.1);
    PIC_Set_Longueur_Pli(c.dart, 0.3);
    PIC_Set_Dist_Cut_Capucin(c.dart, 0.7);
    // The test marks only the vector, yet the notch field at offset 56 becomes 1: the writer takes
    // the notch from the cap vector itself.
    c.contour(4)->Caracteristique = 2;
    QByteArray const bytes = c.written(c.dart);
    EXPECT_EQ(hexText(bytes.mid(14, 4)), "00 03 00 04") << "fold points by group index";
    EXPECT_EQ(hexText(bytes.mid(56, 2)), "00 01") << "the cap vector's notch";

    qint64 consumed = 0;
    t_Pince_Contour* lue = c.readBack(bytes, k_Current, &consumed);
    EXPECT_EQ(consumed, 58);
    EXPECT_EQ(ContourDartFixture::codes(lue), ContourDartFixture::codes(c.dart));
    EXPECT_EQ(lue->Capucin->V_Axe, c.foldFerme) << "with a fold the axis runs to its closing-side point";
    EXPECT_EQ(PIC_Get_Dist_Poincon(lue), double(1.1f));
    // Shows that 1.1 really lost precision on the way; without this the check above could not tell
    // a float from a double.
    EXPECT_NE(PIC_Get_Dist_Poincon(lue), 1.1);
    EXPECT_EQ(PIC_Get_Longueur_Pli(lue), double(0.3f));
    EXPECT_EQ(PIC_Get_Dist_Cut_Capucin(lue), double(0.7f));
    EXPECT_TRUE(lue->Avec_Cran_Capucin);
    EXPECT_TRUE(PIC_Get_Avec_Cran(lue, 13));
    EXPECT_EQ(c.written(lue), bytes);
}

TEST(ContourDartRecord, DartWithoutCapVector)
{
    RecordCase r;
    PIC_Set_Vecteur(r.dart, 13, nullptr);
    QByteArray const bytes = r.written(r.dart);
    // Both shorts of the cap vector are zero when there is none.
    EXPECT_EQ(hexText(bytes.mid(18, 4)), "00 00 00 00");
    t_Pince_Contour* lue = r.readBack(bytes, k_Current, nullptr);
    EXPECT_EQ(PIC_Get_Vecteur(lue, 13), nullptr);
    // A cap vector the dart already held is kept.
    t_Pince_Contour* tenue = r.fresh();
    PIC_Set_Vecteur(tenue, 13, r.contour(7));
    Reading reading(bytes);
    tenue->read(reading.stream, k_Current, r.group(), r.outline);
    EXPECT_EQ(PIC_Get_Vecteur(tenue, 13), r.contour(7));
    // The closing vector did come from the record, so the cap vector was kept on purpose and not
    // because the read did nothing.
    EXPECT_EQ(PIC_Get_Vecteur(tenue, 2), r.contour(3));
}

// The reader must hold back its changes until the whole record is in. At 57 bytes only the second
// half of the notch field is missing, and the dart must still be as it was, identifier included.
TEST(ContourDartRecord, CutAtEveryFieldChangesNothing)
{
    RecordCase r;
    QByteArray const golden = fromHexText(k_Golden);
    for (int taille = 0; taille < golden.size(); ++taille) {
        // A new dart for each length, so that a change left by one case cannot hide in the state
        // before the next.
        t_Pince_Contour* lue = r.fresh();
        DartState const avant(lue);
        Reading reading(golden.left(taille));
        EXPECT_EQ(failure([&] { lue->read(reading.stream, k_Current, r.group(), r.outline); }), "io") << taille;
        EXPECT_TRUE(DartState(lue) == avant) << taille;
    }
}

TEST(ContourDartRecord, HostileBytesChangeNothing)
{
    RecordCase r;
    QByteArray const golden = fromHexText(k_Golden);
    struct Row
    {
        char const* name;
        int offset;
        char const* hex;
        // Null when only the fact of the failure matters, not its kind.
        char const* expected;
    };
    // Zero means empty for a fold point or a punch, but the apex is required, so 0 and -1 are
    // refused as bad input. An index past the group's points is an assert instead. In the reals,
    // 7F800000 and FF800000 are the two infinities and the other patterns are NaN, and none may
    // reach the dart. Offset 30 is the punch of code 10, since 22 holds code 6 and each takes two
    // bytes.
    std::vector<Row> const rows{
        {"apex 0", 4, "0000", "io"},
        {"apex -1", 4, "FFFF", "io"},
        {"apex past the points", 4, "0006", "assert"},
        {"fold past the points", 14, "0063", "assert"},
        {"punch past the points", 30, "7FFF", "assert"},
        {"punch distance NaN", 36, "7FC00000", "io"},
        {"side distance infinite", 40, "7F800000", "io"},
        {"cut distance NaN", 44, "FFC00000", "io"},
        {"fold length NaN", 48, "7FC00001", "io"},
        {"finished length -infinite", 52, "FF800000", "io"},
        {"closing vector in a seam that is not there", 6, "0003 0001", nullptr},
    };
    for (Row const& row : rows) {
        t_Pince_Contour* lue = r.fresh();
        DartState const avant(lue);
        Reading reading(patched(golden, row.offset, row.hex));
        std::string const e = failure([&] { lue->read(reading.stream, k_Current, r.group(), r.outline); });
        if (row.expected != nullptr)
            EXPECT_EQ(e, row.expected) << row.name;
        else
            EXPECT_NE(e, "none") << row.name;
        EXPECT_TRUE(DartState(lue) == avant) << row.name;
    }
}

TEST(ContourDartRecord, SkipPassesOverEveryForm)
{
    RecordCase r;
    QByteArray const golden = fromHexText(k_Golden);
    QByteArray const old300 = fromHexText(k_Contour300);
    // The forms before 270 have no side distance. It is the second real, at bytes 16 to 19, so
    // cutting those out of the 34 bytes leaves 30.
    QByteArray const old260 = old300.left(16) + old300.mid(20);
    struct Row
    {
        int version;
        QByteArray bytes;
        qint64 size;
    };
    // The versions sit on both sides of each change of layout: 371 and 370 for the identifier, 311
    // and 310 for the contour form, 270 and 269 for the side distance.
    for (Row const& row : std::vector<Row>{{k_Current, golden, 58},
                                           {371, golden, 58},
                                           {370, golden.mid(4), 54},
                                           {311, golden.mid(4), 54},
                                           {310, old300, 34},
                                           {300, old300, 34},
                                           {270, old300, 34},
                                           {269, old260, 30},
                                           {260, old260, 30},
                                           {250, old260, 30}}) {
        t_Pince_Contour* pince = r.fresh();
        CDbID const propre = pince->Get_Num_ID();
        // The record is laid down twice, so a skip that goes too far finds bytes to read and is
        // caught by its position.
        Reading reading(row.bytes + row.bytes);
        pince->PIC_Skip(reading.stream, row.version);
        EXPECT_EQ(reading.position(), row.size) << row.version;
        EXPECT_EQ(pince->Get_Num_ID(), row.version > 370 ? idNine() : propre) << row.version;
        // Skipping takes over the identifier, when there is one, but no vector.
        EXPECT_EQ(ContourDartFixture::codes(pince), std::vector<t_Point_KIV*>(14, nullptr));

        // A short record: refused, the identifier kept.
        t_Pince_Contour* court = r.fresh();
        CDbID const avant = court->Get_Num_ID();
        // One byte short. Above version 370 the identifier is the first field and has been read by
        // then, so it may be set only once the rest has been passed over.
        Reading tronque(row.bytes.left(int(row.size) - 1));
        EXPECT_EQ(failure([&] { court->PIC_Skip(tronque.stream, row.version); }), "io") << row.version;
        EXPECT_EQ(court->Get_Num_ID(), avant);
    }
}

TEST(ContourDartRecord, OldFormsRefuseShortAndHostileBytes)
{
    RecordCase r;
    // An outline with no contour, so the indices in the old records have nothing to refer to.
    Gabarit_Objet* vide = r.pattern.outline({});
    QByteArray const old300 = fromHexText(k_Contour300);
    QByteArray const old260 = old300.left(16) + old300.mid(20);
    QByteArray const before = fromHexText(k_Before250);
    using Read = std::function<void(t_Pince_Contour*, QDataStream&)>;
    auto contourForm = [&](int version, Gabarit_Objet* g) -> Read {
        // The version and outline are parameters of the outer lambda and are gone when the row
        // runs, so they are captured by value. Only the fixture is held by reference, and it
        // outlives the rows.
        return [=, &r](t_Pince_Contour* p, QDataStream& s) { p->read(s, version, r.group(), g); };
    };
    // The oldest form has its own entry point, and 200 stands for the versions before 250.
    auto oldestForm = [&](Gabarit_Objet* g) -> Read {
        return [=, &r](t_Pince_Contour* p, QDataStream& s) { p->readBefore250(s, 200, r.group(), g); };
    };
    struct Row
    {
        std::string name;
        QByteArray bytes;
        Read read;
    };
    std::vector<Row> rows;
    for (int taille = 0; taille < old300.size(); ++taille)
        rows.push_back({"300 cut at " + std::to_string(taille), old300.left(taille), contourForm(300, r.outline)});
    for (int taille = 0; taille < old260.size(); ++taille)
        rows.push_back({"260 cut at " + std::to_string(taille), old260.left(taille), contourForm(260, r.outline)});
    for (int taille = 0; taille < before.size(); ++taille)
        rows.push_back({"before 250 cut at " + std::to_string(taille), before.left(taille), oldestForm(r.outline)});
    // The five reals of the contour form start after six shorts, at byte 12, and lie four bytes
    // apart.
    for (int offset : {12, 16, 20, 24, 28})
        rows.push_back(
            {"300 NaN at " + std::to_string(offset), patched(old300, offset, "7FC00000"), contourForm(300, r.outline)});
    // The oldest form has two reals, punch distance at 4 and finished length at 12. The patch here
    // is positive infinity, refused like the NaN of the rows above.
    for (int offset : {4, 12})
        rows.push_back({"before 250 NaN at " + std::to_string(offset), patched(before, offset, "7F800000"),
                        oldestForm(r.outline)});
    // Any order but 1 or 2 would leave the dart without closing vector.
    for (char const* ordre : {"0000", "0003", "FFFF"})
        rows.push_back({std::string("before 250 order ") + ordre, patched(before, 16, ordre), oldestForm(r.outline)});
    // No contour: the apex and base vectors refer to nothing.
    rows.push_back({"300 on an empty contour", old300, contourForm(300, vide)});
    rows.push_back({"before 250 on an empty contour", before, oldestForm(vide)});

    for (Row const& row : rows) {
        t_Pince_Contour* lue = r.fresh();
        DartState const avant(lue);
        Reading reading(row.bytes);
        // One kind of failure for the whole table: even an index into an empty contour must come
        // out as bad input and not as an assert.
        EXPECT_EQ(failure([&] { row.read(lue, reading.stream); }), "io") << row.name;
        EXPECT_TRUE(DartState(lue) == avant) << row.name;
    }
}

// The dart forms of 310 and older, read whole with the punches they rebuild, on the
// contour ring of the dart queries before the external state: 4 V_Autre (12, 10),
// 5 fold (12, 6), 6 apex (10, 2), 7 fold (8, 6), 8 V_Ferme (8, 10).
TEST(ContourDartRecord, OldFormsReadWholeWithTheirPunches)
{
    struct Row
    {
        char const* name;
        int version;
        char const* hex;
        // Contour indices that carry a notch before the read, since the old records name vectors
        // without describing them.
        std::vector<int> notched;
        int ferme;
        int autre;
        int axis;
        // Codes of the rebuilt punches, in the order in which they join the group.
        std::vector<short> punches;
        // Forms without a side distance leave 0.2 as a full double. A value read from a record
        // would be the float nearest to it, and the exact comparison would tell them apart.
        double side;
    };
    // Here the apex and fold points are contour indices, where the current form gives indices in
    // the group. In the first row 0007 is the closing-side fold, so the axis runs to contour
    // vector 7. In the oldest form order 1 lists closing vector, apex, other base, and order 2 the
    // reverse: 0002 0004 0006 0008 gives closing vector 8 and other base 4.
    std::vector<Row> const rows{
        {"300: the closing vector notched",
         300,
         "0006 0008 0004 0007 0005 0001 3F800000 3F000000 00000000 40800000 40C00000 0000",
         {8},
         8,
         4,
         7,
         {10, 7},
         0.5},
        {"260: no side distance",
         260,
         "0006 0008 0004 0007 0005 0001 3F800000 00000000 40800000 40C00000 0000",
         {8},
         8,
         4,
         7,
         {10, 7},
         0.2},
        {"before 250, order 1: no finished length",
         249,
         "0000 0001 3F800000 0000 0000 00000000 0001 0008 0006 0004",
         {},
         8,
         4,
         6,
         {6},
         0.2},
        {"before 250, order 2, both bases notched",
         249,
         "0000 0001 3F800000 0000 0000 40800000 0002 0004 0006 0008",
         {4, 8},
         8,
         4,
         6,
         {10, 12},
         0.2},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        ContourStateDart d;
        auto contour = [&](int index) { return d.ring[std::size_t(index - 1)]; };
        // Marked before the read, because the punches are rebuilt during it.
        for (int index : row.notched)
            contour(index)->Caracteristique = 2;
        t_Pince_Contour* lue = d.dart(nullptr, nullptr, nullptr, nullptr);
        // Counted before the read, so that the new punches can be found as the tail of the chain.
        std::size_t const avant = PatternFixture::chain(d.group()).size();
        QByteArray const bytes = fromHexText(row.hex);
        Reading reading(bytes);
        // Version 250 is the limit between the two entry points; each one knows only its own
        // layouts.
        if (row.version < 250)
            lue->readBefore250(reading.stream, row.version, d.group(), d.outline);
        else
            lue->read(reading.stream, row.version, d.group(), d.outline);
        EXPECT_EQ(reading.position(), bytes.size());
        EXPECT_EQ(PIC_Get_Vecteur(lue, 1), contour(6));
        EXPECT_EQ(PIC_Get_Vecteur(lue, 2), contour(row.ferme));
        EXPECT_EQ(PIC_Get_Vecteur(lue, 3), contour(row.autre));
        EXPECT_EQ(lue->Capucin->V_Axe, contour(row.axis));
        EXPECT_EQ(lue->Dist_Poincon_Cote, row.side);
        EXPECT_EQ(PIC_Get_Dist_Poincon(lue), 1.0);

        std::vector<t_Point_KIV*> const chaine = PatternFixture::chain(d.group());
        // An assertion that stops the test, since the loop below indexes the chain past its old
        // length.
        ASSERT_EQ(chaine.size(), avant + row.punches.size()) << "the punches join the group's vectors";
        for (std::size_t i = 0; i < row.punches.size(); ++i) {
            t_Point_KIV* poincon = PIC_Get_Vecteur(lue, row.punches[i]);
            // The punch behind the code must be the very object in the group, at its place in
            // order, and not an equal copy.
            EXPECT_EQ(poincon, chaine[avant + i]) << row.punches[i];
            EXPECT_EQ(poincon->Type_Vecteur, 1);
            EXPECT_EQ(poincon->Caracteristique, 5);
        }
    }
}
