// The grain line belongs to pieces only: its centre is read from the piece
// information, and a plain group has none to give.

#include "Laybook/pattern/outlines/Droit_Fil.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/LegacyExceptions.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/pattern/grading/Gradation.h"
#include "Laybook/pattern/groups/Groupe_Objet.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "tests/Laybook/LaybookTestSupport.h"
#include "tests/Laybook/PatternFixtures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using KivSystem::AssertionError;
using KivSystem::FatalError;
using LaybookTest::thrownText;

// The piece test answers false for a plain group, while asking such a group for its centre throws.
// A null group is an assertion in both.
TEST(GrainLine, PiecesOnly)
{
    std::unique_ptr<Groupe_Objet> piece(Nouveau_Groupe(true));
    std::unique_ptr<Groupe_Objet> plain(Nouveau_Groupe(false));
    EXPECT_TRUE(G_Avec_Droit_Fil(piece.get()));
    EXPECT_FALSE(G_Avec_Droit_Fil(plain.get()));
    // The very vector held by the piece information is returned, not a copy, so the tests below
    // move the grain line by assigning through this pointer.
    EXPECT_EQ(Get_Centre_Droit_Fil(piece.get()), piece->Piece_Info->Vecteur_Centre_Droit_Fil);
    EXPECT_NE(Get_Centre_Droit_Fil(piece.get()), nullptr);
    // A plain group holds piece information too, but no grain line to hand out.
    EXPECT_EQ(thrownText<FatalError>([&] { Get_Centre_Droit_Fil(plain.get()); }), "The group is not a piece.");

    std::string const invalid = KivSystem::invalidOperationText().toStdString();
    EXPECT_EQ(thrownText<AssertionError>([] { G_Avec_Droit_Fil(nullptr); }), invalid);
    EXPECT_EQ(thrownText<AssertionError>([] { Get_Centre_Droit_Fil(nullptr); }), invalid);
}

namespace {

// A piece whose outline rectangle runs from 0 to 20 in x and 0 to 10 in y: the line
// keeps to 1.3 .. 18.7 by 1.3 .. 8.7.
struct GrainPiece
{
    // Built with true so that the fixture's group is a piece. It must stay the first member, since
    // the two initialisers below call it.
    LaybookTest::PatternFixture f{true};
    Groupe_Objet* piece = f.group();
    Gabarit_Objet* outline = f.outline({t_Point2D(0, 0), t_Point2D(20, 0), t_Point2D(20, 10), t_Point2D(0, 10)});

    // The rectangle takes its values as smallest x, largest y, largest x, smallest y. It is set by
    // hand so that the lengths expected below follow from known numbers.
    GrainPiece() { outline->Rect_Min_Max = Rect_Reel(0, 10, 20, 0); }
    // Gives the live vector, so an assignment to it places the line.
    t_Point_KIV& centre() const { return *Get_Centre_Droit_Fil(piece); }
};

} // namespace

TEST(GrainLine, LengthFromTheRatio)
{
    GrainPiece g;
    Rect_Reel const r = G_Avoir_Rect_Min_Max_Droit_Fil(g.piece);
    // A margin of 1.3 is taken off each side: 20 - 1.3 = 18.7 and 10 - 1.3 = 8.7. That leaves a
    // width of 17.4 and a height of 7.4, the base of the lengths below.
    EXPECT_EQ(r, Rect_Reel(1.3, 8.7, 18.7, 1.3));
    struct Row
    {
        double ratio;
        double length;
    };
    // The length is the ratio times the width of 17.4, with a floor of 2.5. So 0.5 gives 8.7,
    // while 0.1 would give 1.74 and is raised to 2.5, as is 0.
    for (Row const& row : {Row{0.5, 8.7}, Row{0.1, 2.5}, Row{0.0, 2.5}}) {
        Set_Caracs_Droit_Fil(g.piece, false, false, row.ratio);
        EXPECT_NEAR(G_Avoir_Longueur_Droit_Fil(g.piece), row.length, 1e-9) << row.ratio;
    }

    struct Forced
    {
        double wanted;
        bool byWidth;
        double ratio;
        double length;
    };
    // The wanted length is divided by the width or the height and stored as a ratio of at most 1.
    // 8.7 / 17.4 = 0.5; 30 / 17.4 is cut to 1, which gives 17.4; 3.7 / 7.4 = 0.5, and the length
    // read back is again half the width, 8.7.
    for (Forced const& row : {Forced{8.7, true, 0.5, 8.7}, Forced{30, true, 1, 17.4}, Forced{3.7, false, 0.5, 8.7}}) {
        // Reset for each row with a ratio that no row expects and with two different arrow flags,
        // to show that forcing the length changes the ratio and keeps the flags.
        Set_Caracs_Droit_Fil(g.piece, true, false, 0.9);
        G_Forcer_Longueur_Droit_Fil(g.piece, row.wanted, row.byWidth);
        // The locals start as the opposite of what is expected, so the checks fail if the getter
        // does not write them.
        bool start = false;
        bool finish = true;
        double ratio = -1;
        Get_Caracs_Droit_Fil(g.piece, &start, &finish, &ratio);
        EXPECT_TRUE(start);
        EXPECT_FALSE(finish);
        EXPECT_NEAR(ratio, row.ratio, 1e-9) << row.wanted;
        EXPECT_NEAR(G_Avoir_Longueur_Droit_Fil(g.piece), row.length, 1e-9) << row.wanted;
    }

    // No outline rectangle: no extent to divide by, and no NaN stored.
    g.outline->Rect_Min_Max = Rect_Reel();
    // Without an extent, a wanted length above zero stores the full ratio 1, and zero or less
    // stores 0.
    for (double wanted : {5.0, 0.0, -1.0}) {
        G_Forcer_Longueur_Droit_Fil(g.piece, wanted, true);
        EXPECT_EQ(g.piece->Piece_Info->Rapport_Longueur_Droit_Fil, wanted > 0 ? 1.0 : 0.0) << wanted;
    }
}

TEST(GrainLine, EndsRectangleAndAdjustment)
{
    GrainPiece g;
    Set_Caracs_Droit_Fil(g.piece, false, true, 0.5);
    g.centre() = t_Point2D(10, 5);
    double start = 0, finish = 0, y = 0;
    // The line is horizontal and centred: half of 8.7 is 4.35, so it runs from 10 - 4.35 = 5.65 to
    // 10 + 4.35 = 14.35 at the centre's y.
    G_Avoir_Extremites_Droit_Fil(g.piece, false, nullptr, 0, &start, &finish, &y);
    EXPECT_NEAR(start, 5.65, 1e-9);
    EXPECT_NEAR(finish, 14.35, 1e-9);
    EXPECT_EQ(y, 5);
    // The arrow at the end adds 0.5 above the line, so y runs from 5 to 5.5. The width does not
    // change.
    EXPECT_EQ(G_Avoir_Rect_Englobant_Droit_Fil(g.piece, false, nullptr, 0), Rect_Reel(5.65, 5.5, 14.35, 5));
    Set_Caracs_Droit_Fil(g.piece, false, false, 0.5);
    Rect_Reel const flat = G_Avoir_Rect_Englobant_Droit_Fil(g.piece, false, nullptr, 0);
    EXPECT_EQ(flat, Rect_Reel(5.65, 5, 14.35, 5));
    // A rectangle without height still counts as filled, so a line without arrows keeps its place
    // in whatever takes in this rectangle.
    EXPECT_FALSE(flat.Vide);

    // For one size, the centre moves with its grading; the length stays.
    g.centre().Gradation.Evolutions[3] = t_Point2D(1, 2);
    t_Gradation const nest = LaybookTest::nestOfBreaks({3, 4}, 1);
    G_Avoir_Extremites_Droit_Fil(g.piece, true, &nest, 2, &start, &finish, &y);
    EXPECT_NEAR(start, 6.65, 1e-9);
    EXPECT_EQ(y, 7);
    // Asking for one size requires a nest of sizes; with a null one the call is refused and does
    // not fall back to the ungraded line.
    EXPECT_EQ(
        thrownText<FatalError>([&] { G_Avoir_Extremites_Droit_Fil(g.piece, true, nullptr, 2, &start, &finish, &y); }),
        "Unexpected error.");

    struct Row
    {
        t_Point2D from;
        t_Point2D to;
    };
    // An arrow is set here because it takes 0.5 of the room at the top: the highest y for the
    // centre is 8.7 - 0.5 = 8.2.
    Set_Caracs_Droit_Fil(g.piece, true, false, 0.5);
    // The whole line must fit, so the centre's x has to be at least 1.3 + 4.35 = 5.65. The first
    // row is pushed right and down, the second already fits and does not move, and the third is
    // lifted to the lower limit of 1.3.
    for (Row const& row : {Row{t_Point2D(2, 8.5), t_Point2D(5.65, 8.2)}, Row{t_Point2D(10, 5), t_Point2D(10, 5)},
                           Row{t_Point2D(10, 1), t_Point2D(10, 1.3)}}) {
        g.centre() = row.from;
        G_Calculer_Droit_Fil(g.piece);
        EXPECT_NEAR(g.centre().x, row.to.x, 1e-9) << row.from.x << "," << row.from.y;
        EXPECT_NEAR(g.centre().y, row.to.y, 1e-9) << row.from.x << "," << row.from.y;
    }
    // Unplaced: left at the origin.
    g.centre() = t_Point2D(0, 0);
    G_Calculer_Droit_Fil(g.piece);
    EXPECT_EQ(static_cast<t_Point2D const&>(g.centre()), t_Point2D(0, 0));
    // The test for the origin has a tolerance: 0.000001 still counts as unplaced, 0.00002 as
    // placed.
    g.centre() = t_Point2D(0.000001, 0);
    EXPECT_FALSE(G_Est_Initialise_Droit_Fil(g.piece));
    g.centre() = t_Point2D(0.00002, 0);
    EXPECT_TRUE(G_Est_Initialise_Droit_Fil(g.piece));
}

TEST(GrainLine, PlainGroupsRefuseEveryOperation)
{
    std::unique_ptr<Groupe_Objet> plain(Nouveau_Groupe(false));
    Groupe_Objet* p = plain.get();
    bool a = false, b = false;
    double d = 0, e = 0, f = 0;
    // Calls that refuse a plain group with the same text. The forced length and the enclosing
    // rectangle refuse it as well, but with other errors, so they are checked apart.
    std::function<void()> const notAPiece[] = {
        [&] { G_Est_Initialise_Droit_Fil(p); },
        [&] { Set_Selection_Droit_Fil(p, true); },
        [&] { Set_Caracs_Droit_Fil(p, true, true, 0.5); },
        [&] { Get_Caracs_Droit_Fil(p, &a, &b, &d); },
        [&] { G_Avoir_Rect_Min_Max_Droit_Fil(p); },
        [&] { G_Avoir_Longueur_Droit_Fil(p); },
        [&] { G_Avoir_Extremites_Droit_Fil(p, false, nullptr, 0, &d, &e, &f); },
        [&] { G_Ajuster_Position_Droit_Fil(p); },
        [&] { G_Calculer_Droit_Fil(p); },
    };
    for (auto const& call : notAPiece)
        EXPECT_EQ(thrownText<FatalError>(call), "The group is not a piece.");
    EXPECT_EQ(thrownText<FatalError>([&] { G_Forcer_Longueur_Droit_Fil(p, 3, true); }), "Unexpected error.");
    EXPECT_EQ(thrownText<AssertionError>([&] { G_Avoir_Rect_Englobant_Droit_Fil(p, false, nullptr, 0); }),
              "Invalid Operation");
    // Still 0: neither the 0.5 given to the setter nor the forced length was stored before the
    // refusal.
    EXPECT_EQ(p->Piece_Info->Rapport_Longueur_Droit_Fil, 0.0);
}

TEST(GrainLine, Record)
{
    std::unique_ptr<Groupe_Objet> piece(Nouveau_Groupe(true));
    Set_Caracs_Droit_Fil(piece.get(), true, false, 0.25);
    *Get_Centre_Droit_Fil(piece.get()) = t_Point2D(3, 4);
    QByteArray const bytes = LaybookTest::recordBytes([&](QDataStream& s) { writeGrainLine(s, 5000, piece.get()); });
    // Two bytes for each arrow flag, 1 and 0, then the ratio as a four-byte float, high byte
    // first. 0.25 has an exact float form, which lets the value read back be compared with no
    // tolerance.
    EXPECT_EQ(LaybookTest::hexText(bytes.left(8)), "00 01 00 00 3E 80 00 00");
    QByteArray const point
        = LaybookTest::recordBytes([&](QDataStream& s) { Get_Centre_Droit_Fil(piece.get())->write(s, 5000); });
    // From the ninth byte on, the record is the centre vector's own record and nothing more.
    EXPECT_EQ(bytes.mid(8), point);

    std::unique_ptr<Groupe_Objet> back(Nouveau_Groupe(true));
    // Each record is written and read with the same version number. The reader and the skipper
    // must both stop exactly at its end, or whatever follows in a stream would be read from the
    // wrong place.
    for (int version : {4590, 4591, 5000}) {
        QByteArray const record
            = LaybookTest::recordBytes([&](QDataStream& s) { writeGrainLine(s, version, piece.get()); });
        LaybookTest::Reading read(record);
        readGrainLine(read.stream, version, back.get());
        LaybookTest::Reading skipped(record);
        skipGrainLine(skipped.stream, version);
        EXPECT_EQ(read.position(), record.size()) << version;
        EXPECT_EQ(skipped.position(), record.size()) << version;
    }
    // The same piece was read into three times, so these values come from the last pass, version
    // 5000.
    bool start = false, finish = true;
    double ratio = 0;
    Get_Caracs_Droit_Fil(back.get(), &start, &finish, &ratio);
    EXPECT_TRUE(start);
    EXPECT_FALSE(finish);
    EXPECT_EQ(ratio, 0.25);
    EXPECT_EQ(static_cast<t_Point2D const&>(*Get_Centre_Droit_Fil(back.get())), t_Point2D(3, 4));

    // Cut short: nothing stored. A ratio that is no number: refused, nothing stored.
    std::unique_ptr<Groupe_Objet> other(Nouveau_Groupe(true));
    // Both flags are complete here but only two of the four ratio bytes are. The failure shows in
    // the stream status, without an exception, and the flag already read as 1 must not reach the
    // piece.
    LaybookTest::Reading shortOne(LaybookTest::fromHexText("0001 0001 3E80"));
    readGrainLine(shortOne.stream, 5000, other.get());
    EXPECT_NE(shortOne.stream.status(), QDataStream::Ok);
    EXPECT_FALSE(other->Piece_Info->Fleche_Debut_Droit_Fil);
    // 7FC00000 is a float NaN. The stream itself can read it, so the refusal comes as an exception
    // and not through the stream status.
    LaybookTest::Reading nan(LaybookTest::fromHexText("0001 0001 7FC00000"));
    EXPECT_THROW(readGrainLine(nan.stream, 5000, other.get()), t_Exception_IO_Semantique);
    EXPECT_FALSE(other->Piece_Info->Fleche_Debut_Droit_Fil);
    EXPECT_EQ(other->Piece_Info->Rapport_Longueur_Droit_Fil, 0.0);

    // A plain group: the 8 bytes are consumed, then the refusal.
    std::unique_ptr<Groupe_Objet> plain(Nouveau_Groupe(false));
    // The full record is supplied, so the stop at byte 8 comes from the refusal and not from
    // missing data: the centre's record is left unread.
    LaybookTest::Reading plainRead(bytes);
    EXPECT_EQ(thrownText<FatalError>([&] { readGrainLine(plainRead.stream, 5000, plain.get()); }),
              "The group is not a piece.");
    EXPECT_EQ(plainRead.position(), 8);
}

// The centre's point record was read in place: a cut inside it moved the centre, to
// the origin when the point was missing whole, and nothing said so.
TEST(GrainLine, ARecordCutAnywhereLeavesTheGrainLineAsItWas)
{
    std::unique_ptr<Groupe_Objet> source(Nouveau_Groupe(true));
    Set_Caracs_Droit_Fil(source.get(), true, false, 0.25);
    *Get_Centre_Droit_Fil(source.get()) = t_Point2D(3, 4);
    QByteArray const golden = LaybookTest::recordBytes([&](QDataStream& s) { writeGrainLine(s, 5000, source.get()); });

    // An identifier above 2^30 in the centre's record is refused too.
    // The identifier follows the library index, -1.
    QByteArray const identifier = LaybookTest::fromHexText("FFFF")
        + LaybookTest::recordBytes([&](QDataStream& s) { Get_Centre_Droit_Fil(source.get())->Get_Num_ID().write(s); });
    QByteArray trop = golden;
    // The replacement looks for the library index and the identifier together, which makes a
    // chance match elsewhere in the record less likely than with the identifier alone.
    trop.replace(identifier, LaybookTest::fromHexText("FFFF 40000001"));
    // If the pattern were not found, the replacement would change nothing and the case would test
    // a good record. The test stops here in that event.
    ASSERT_NE(trop, golden);

    std::vector<std::pair<std::string, QByteArray>> cas;
    // Each length from 0 to one byte short of the whole is tried, so the cut falls in the flags,
    // in the ratio and at each byte of the centre's record.
    for (int n = 0; n < golden.size(); ++n)
        cas.emplace_back("cut to " + std::to_string(n), golden.left(n));
    cas.emplace_back("identifier 2^30 + 1", trop);
    for (auto const& [nom, octets] : cas) {
        std::unique_ptr<Groupe_Objet> piece(Nouveau_Groupe(true));
        // These values and the centre (7, 8) all differ from those in the record, so a single
        // field stored from it would show.
        Set_Caracs_Droit_Fil(piece.get(), false, true, 0.5);
        t_Point_KIV* const centre = Get_Centre_Droit_Fil(piece.get());
        *centre = t_Point2D(7, 8);
        // The identifier and the shared counter for new ones are noted before the read: a refused
        // record must neither rename the centre nor use up identifiers.
        CDbID const id = centre->Get_Num_ID();
        std::int32_t const compteur = CDbID::s_prochain_disponible;
        LaybookTest::Reading lu(octets);
        readGrainLine(lu.stream, 5000, piece.get());
        EXPECT_NE(lu.stream.status(), QDataStream::Ok) << nom;
        bool start = true, finish = false;
        double ratio = 0;
        Get_Caracs_Droit_Fil(piece.get(), &start, &finish, &ratio);
        EXPECT_FALSE(start) << nom;
        EXPECT_TRUE(finish) << nom;
        EXPECT_EQ(ratio, 0.5) << nom;
        // The centre must be the same object, not an equal replacement, or pointers to it held
        // elsewhere would no longer lead to the piece's centre.
        ASSERT_EQ(Get_Centre_Droit_Fil(piece.get()), centre) << nom;
        EXPECT_EQ(static_cast<t_Point2D const&>(*centre), t_Point2D(7, 8)) << nom;
        EXPECT_EQ(centre->Get_Num_ID(), id) << nom;
        EXPECT_EQ(CDbID::s_prochain_disponible, compteur) << nom;
    }

    // 2^30 itself is an identifier like any other.
    QByteArray limite = golden;
    limite.replace(identifier, LaybookTest::fromHexText("FFFF 40000000"));
    // The counter is shared by the whole process, and reading so high an identifier may move it.
    // It is saved here and put back at the end so that later tests do not depend on this one.
    std::int32_t const compteur = CDbID::s_prochain_disponible;
    std::unique_ptr<Groupe_Objet> piece(Nouveau_Groupe(true));
    LaybookTest::Reading lu(limite);
    readGrainLine(lu.stream, 5000, piece.get());
    EXPECT_EQ(lu.stream.status(), QDataStream::Ok);
    EXPECT_EQ(static_cast<t_Point2D const&>(*Get_Centre_Droit_Fil(piece.get())), t_Point2D(3, 4));
    // Writing the piece again gives the same bytes, which shows that the identifier 2^30 was kept
    // along with the flags, the ratio and the position. Hex text makes a mismatch readable.
    EXPECT_EQ(
        LaybookTest::hexText(LaybookTest::recordBytes([&](QDataStream& s) { writeGrainLine(s, 5000, piece.get()); })),
        LaybookTest::hexText(limite));
    CDbID::s_prochain_disponible = compteur;
}
