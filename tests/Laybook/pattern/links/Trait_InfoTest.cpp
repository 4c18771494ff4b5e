// Line styles: their record, the per-type flags, the base drawing sink, and how each
// style turns one straight segment into strokes.

#include "Laybook/pattern/links/Trait_Info.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "tests/Laybook/LaybookTestSupport.h"

#include <gtest/gtest.h>

#include <QDataStream>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

using KivSystem::AssertionError;
using KivSystem::FatalError;
using LaybookTest::fromHexText;
using LaybookTest::hexText;
using LaybookTest::Reading;
using LaybookTest::recordBytes;
using LaybookTest::thrownText;

namespace {

// One stroke as the sink receives it, from de to a. The direction matters when strokes are
// compared.
struct Trait
{
    t_Point2D de;
    t_Point2D a;
};

// Keeps every stroke it is given, up to a bound past which a drawing counts as
// runaway.
class Enregistreur : public t_Trait_Params
{
public:
    // Limits what is stored and not what is counted, so a drawing that runs away cannot fill the
    // memory.
    static constexpr size_t kMax = 10000;

    void Dessine_Trait_Simple(t_Point2D const& from, t_Point2D const& to) override
    {
        // Counted before the bound is checked, so Nombre keeps the true number of strokes even
        // once Traits has stopped growing.
        ++Nombre;
        if (Traits.size() < kMax)
            Traits.push_back({from, to});
    }

    std::vector<Trait> Traits;
    size_t Nombre = 0;
};

// The tolerance is inclusive, so 0 asks for exact equality. A NaN coordinate is close to nothing,
// not even to another NaN.
bool proche(t_Point2D const& p, t_Point2D const& q, double tol)
{
    return std::fabs(p.x - q.x) <= tol && std::fabs(p.y - q.y) <= tol;
}

::testing::AssertionResult memesTraits(std::vector<Trait> const& obtenus, std::vector<Trait> const& attendus,
                                       double tol = 1e-9)
{
    // Only called on failure. std::to_string prints six decimals, so two strokes that differ by
    // less can look the same in the message.
    auto texte = [](std::vector<Trait> const& traits) {
        std::string t;
        for (Trait const& trait : traits)
            t += "[(" + std::to_string(trait.de.x) + ", " + std::to_string(trait.de.y) + ") -> ("
                 + std::to_string(trait.a.x) + ", " + std::to_string(trait.a.y) + ")] ";
        return t;
    };
    // The sizes are compared first, which keeps the loop inside both vectors. Strokes are matched
    // by position, so the same strokes in another order do not pass.
    bool egaux = obtenus.size() == attendus.size();
    for (size_t k = 0; egaux && k < obtenus.size(); ++k)
        egaux = proche(obtenus[k].de, attendus[k].de, tol) && proche(obtenus[k].a, attendus[k].a, tol);
    if (egaux)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "strokes " << texte(obtenus) << "instead of " << texte(attendus);
}

// Sets the type and the three reals only; the running state stays as the constructor left it.
t_Trait_Info style(e_Type_Trait type, double r1, double r2, double r3)
{
    t_Trait_Info t;
    t.Set_Propriete_Graphique(type, r1, r2, r3);
    return t;
}

// A style as a file would hold it: the int16 type and three doubles.
t_Trait_Info lu(qint16 type, double r1, double r2, double r3)
{
    // The values go through read and not through the setter, so the tests see what a file with odd
    // numbers or an odd type would produce.
    Reading lecture(recordBytes([&](QDataStream& s) { s << type << r1 << r2 << r3; }));
    t_Trait_Info t;
    t.read(lecture.stream);
    EXPECT_EQ(lecture.stream.status(), QDataStream::Ok);
    return t;
}

// Draws one segment into a fresh sink and returns its strokes. By default there is no previous
// direction and the segment is not the last, so a wave keeps its tail back.
std::vector<Trait> dessine(t_Trait_Info& t, t_Point2D de, t_Point2D a, double distance,
                           t_Point2D precedent = t_Point2D::Point2D_Nul, bool dernier = false)
{
    Enregistreur sink;
    t.Dessine_Segment_Selon_Type(&sink, de, a, distance, precedent, dernier);
    return sink.Traits;
}

TEST(Trait_Info, RecordBytes)
{
    const t_Trait_Info t = style(e_Trait_Discontinu, 10, 0, 5);
    const QByteArray octets = recordBytes([&](QDataStream& s) { t.write(s); });
    // Two bytes of type, then three big-endian doubles of eight bytes: 40 24 begins 10 and 40 14
    // begins 5, for 26 bytes in all.
    EXPECT_EQ(hexText(octets), "00 01 40 24 00 00 00 00 00 00 00 00 00 00 00 00 00 00 40 14 00 00 00 00 00 00");

    // Reading restores the style and leaves the running state alone.
    t_Trait_Info relu;
    // The running state gets values that differ from the defaults, so a read that reset it would
    // be noticed.
    relu.Sens = 1;
    relu.Distance_Depart = 12.5;
    relu.Direction_Precedente = t_Point2D(0, 1);
    relu.Est_Fin = true;
    // The two extra bytes show that reading stops at the end of the record and does not eat into
    // what follows.
    Reading lecture(octets + fromHexText("AB CD"));
    relu.read(lecture.stream);
    EXPECT_EQ(lecture.position(), 26);
    EXPECT_EQ(relu.Type, e_Trait_Discontinu);
    EXPECT_EQ(relu.Reel_1, 10);
    EXPECT_EQ(relu.Reel_2, 0);
    EXPECT_EQ(relu.Reel_3, 5);
    EXPECT_EQ(relu.Sens, 1);
    EXPECT_EQ(relu.Distance_Depart, 12.5);
    EXPECT_EQ(relu.Direction_Precedente.y, 1);
    EXPECT_TRUE(relu.Est_Fin);
    // Writing back gives the same bytes, so nothing of the style is lost and the running state
    // does not leak into the record.
    EXPECT_EQ(recordBytes([&](QDataStream& s) { relu.write(s); }), octets);

    Reading saut(octets + fromHexText("AB CD"));
    // skip must advance exactly as far as read does, or the records after it would be misread.
    t_Trait_Info::skip(saut.stream);
    EXPECT_EQ(saut.position(), 26);
    EXPECT_EQ(saut.stream.status(), QDataStream::Ok);
}

TEST(Trait_Info, StoredTypesAreTakenAsTheyStand)
{
    // Signed: FF FF is -1. Neither that nor 7 is refused by the reader; drawing is.
    for (char const* type : {"FF FF", "00 07"}) {
        SCOPED_TRACE(type);
        // The 24 zero bytes are the three reals, so the record is complete and only its type is
        // unusual.
        Reading lecture(fromHexText(type) + QByteArray(24, '\0'));
        t_Trait_Info t;
        t.read(lecture.stream);
        EXPECT_EQ(lecture.stream.status(), QDataStream::Ok);
        // The stored number is kept in the enum as it is, -1 or 7, with no mapping to a known
        // type.
        EXPECT_EQ(static_cast<int>(t.Type), type[0] == 'F' ? -1 : 7);
        Enregistreur sink;
        EXPECT_EQ(thrownText<FatalError>([&] {
                      t.Dessine_Segment_Selon_Type(&sink, t_Point2D(0, 0), t_Point2D(1, 0), 0,
                                                   t_Point2D::Point2D_Nul, true);
                  }),
                  "Invalid segment type.");
        // The type is refused before anything reaches the sink.
        EXPECT_EQ(sink.Nombre, 0u);
    }
    // The six styles are numbered 0 to 5, so 6 is the first value past them. It is set through the
    // setter here, which does not refuse it either.
    t_Trait_Info six = style(static_cast<e_Type_Trait>(6), 1, 1, 1);
    EXPECT_THROW(dessine(six, t_Point2D(0, 0), t_Point2D(1, 0), 0), FatalError);
}

// The record is taken whole or not at all: the fields may be assigned only once every part has
// been read.
TEST(Trait_Info, ShortRecordsLeaveTheValueAsItWas)
{
    const QByteArray complet = recordBytes([](QDataStream& s) { style(e_Trait_Zigzag, 3, 4, 5).write(s); });
    // The cuts fall before the type, inside it, just after it, after the first real, and one byte
    // before the end.
    for (int longueur : {0, 1, 2, 10, 25}) {
        SCOPED_TRACE(longueur);
        t_Trait_Info t = style(e_Trait_Mixte, 8, 0, 2);
        Reading lecture(complet.left(longueur));
        t.read(lecture.stream);
        EXPECT_EQ(lecture.stream.status(), QDataStream::ReadPastEnd);
        // At a length of 2 or more the type itself was readable, and still it must not replace the
        // old one.
        EXPECT_EQ(t.Type, e_Trait_Mixte);
        EXPECT_EQ(t.Reel_1, 8);
        EXPECT_EQ(t.Reel_3, 2);

        Reading saut(complet.left(longueur));
        t_Trait_Info::skip(saut.stream);
        // skip reports a short record in the same way, although it has no value to protect.
        EXPECT_EQ(saut.stream.status(), QDataStream::ReadPastEnd);
    }
}

TEST(Trait_Info, FlagsRecord)
{
    // The braces clear all the flags, so only the three switched on below can be set.
    t_Options_Traits options{};
    options.Active_Type_Trait(e_Trait_Plein);
    options.Active_Type_Trait(e_Trait_Mixte);
    options.Active_Type_Trait(e_Trait_Sinusoidal);
    const QByteArray octets = recordBytes([&](QDataStream& s) { s << options; });
    // One byte per type, in the order of the type numbers: 0, 2 and 5 are on.
    EXPECT_EQ(hexText(octets), "01 00 01 00 00 01");

    t_Options_Traits relu{};
    Reading lecture(octets);
    lecture.stream >> relu;
    EXPECT_EQ(lecture.position(), 6);
    for (int type = 0; type < 6; ++type)
        EXPECT_EQ(relu.Type_Trait_Actif(static_cast<e_Type_Trait>(type)), type == 0 || type == 2 || type == 5) << type;
    EXPECT_EQ(recordBytes([&](QDataStream& s) { s << relu; }), octets);

    // Cut short: nothing changes and the stream says so.
    t_Options_Traits intact{};
    intact.Active_Type_Trait(e_Trait_Zigzag);
    // Five bytes of 01 are one short. Flags assigned while reading would leave types 0 to 3
    // switched on; only type 4, set beforehand, may remain.
    Reading court(fromHexText("01 01 01 01 01"));
    court.stream >> intact;
    EXPECT_EQ(court.stream.status(), QDataStream::ReadPastEnd);
    for (int type = 0; type < 6; ++type)
        EXPECT_EQ(intact.Type_Trait_Actif(static_cast<e_Type_Trait>(type)), type == 4) << type;
}

TEST(Trait_Info, FlagsOutsideTheTypesAreTheFlagOfTypeZero)
{
    t_Options_Traits options{};
    // 9 names no type, so the call switches on the flag of type 0 instead of failing, and asking
    // for -1 reads that same flag.
    options.Active_Type_Trait(static_cast<e_Type_Trait>(9));
    EXPECT_TRUE(options.Trait_Plein);
    EXPECT_TRUE(options.Type_Trait_Actif(static_cast<e_Type_Trait>(-1)));
    // Addresses are compared because the method hands out the member itself, so writing through
    // the result changes the options.
    EXPECT_EQ(&options.Get_Membre_Selon_Type_Trait(static_cast<e_Type_Trait>(9)), &options.Trait_Plein);
    EXPECT_EQ(&options.Get_Membre_Selon_Type_Trait(e_Trait_Double_Discontinu), &options.Trait_Double_Discontinu);
    EXPECT_FALSE(options.Type_Trait_Actif(e_Trait_Discontinu));
}

TEST(Trait_Info, PropertiesAndCopies)
{
    t_Trait_Info source = style(e_Trait_Double_Discontinu, 1, 2, 3);
    source.Sens = 1;
    source.Distance_Depart = 4;
    source.Direction_Precedente = t_Point2D(0, -1);
    source.Est_Fin = true;

    e_Type_Trait type = e_Trait_Plein;
    double r1 = 0, r2 = 0, r3 = 0;
    source.Get_Propriete_Graphique(&type, &r1, &r2, &r3);
    EXPECT_EQ(type, e_Trait_Double_Discontinu);
    // Each real fills its own digit: 1 + 20 + 300 = 321. Two reals swapped would give another
    // number.
    EXPECT_EQ(r1 + 10 * r2 + 100 * r3, 321);
    // Each of the four pointers is tested in turn with the others valid, so one missing output is
    // enough to be refused.
    EXPECT_EQ(thrownText<FatalError>([&] { source.Get_Propriete_Graphique(nullptr, &r1, &r2, &r3); }),
              "Get property fail.");
    EXPECT_THROW(source.Get_Propriete_Graphique(&type, nullptr, &r2, &r3), FatalError);
    EXPECT_THROW(source.Get_Propriete_Graphique(&type, &r1, nullptr, &r3), FatalError);
    EXPECT_THROW(source.Get_Propriete_Graphique(&type, &r1, &r2, nullptr), FatalError);

    t_Trait_Info style_seul;
    // Copies the type and the reals alone. The running state of the target stays at its starting
    // values although the source holds others.
    style_seul.Copier_Proprietes_Graphiques(source);
    EXPECT_EQ(style_seul.Type, e_Trait_Double_Discontinu);
    EXPECT_EQ(style_seul.Reel_3, 3);
    EXPECT_EQ(style_seul.Sens, 0);
    EXPECT_EQ(style_seul.Distance_Depart, 0);
    EXPECT_FALSE(style_seul.Est_Fin);

    // The same checks cover both full copies, the copy constructor and Copier_Trait_Info. Unlike
    // the copy above, these carry the running state too.
    for (t_Trait_Info const& copie : {t_Trait_Info(source), [&] {
                                          t_Trait_Info c;
                                          c.Copier_Trait_Info(source);
                                          return c;
                                      }()}) {
        EXPECT_EQ(copie.Type, e_Trait_Double_Discontinu);
        EXPECT_EQ(copie.Reel_2, 2);
        EXPECT_EQ(copie.Sens, 1);
        EXPECT_EQ(copie.Distance_Depart, 4);
        EXPECT_EQ(copie.Direction_Precedente.y, -1);
        EXPECT_TRUE(copie.Est_Fin);
    }

    source.Initialiser_Propriete_Graphique();
    EXPECT_EQ(source.Type, e_Trait_Plein);
    EXPECT_EQ(source.Reel_1 + source.Reel_2 + source.Reel_3, 0);
    // Only the style is reset; the running state set at the top is still there.
    EXPECT_EQ(source.Sens, 1);
}

TEST(Trait_Info, BaseSinkAnswers)
{
    Enregistreur sink;
    // The sink overrides only the stroke call, so the questions asked through this reference get
    // the answers of the base class.
    t_Trait_Params const& base = sink;
    EXPECT_TRUE(proche(base.Get_Translation(), t_Point2D(0, 0), 0));
    EXPECT_EQ(base.Get_Preference_Output(), e_Preference_Affichage);
    t_Point_KIV point;
    point.x = 3;
    point.y = -2;
    // The base does no conversion: (3, -2) comes back unchanged.
    EXPECT_TRUE(proche(base.Avoir_Coordonnes_Gradees(point), t_Point2D(3, -2), 0));
}

// With b above 0 the search gives the last vertex from a up to b; with b at 0 it gives the first
// vertex after a. The result is -1 when there is none or when the style has no vertices.
TEST(Trait_Info, VertexSearch)
{
    struct Row
    {
        e_Type_Trait type;
        // Wavelength. A sinusoid has a vertex every sixteenth of it and a zigzag every half, so 16
        // and 10 give steps of 1 and 5.
        double onde;
        double a, b;
        double sommet;
    };
    // From 2.5 to 7.2 the last whole step is 7, while 2.5 to 2.9 holds none. For the zigzag, the
    // first multiple of 5 after 6 is 10.
    const Row rows[] = {
        {e_Trait_Sinusoidal, 16, 2.5, 7.2, 7},
        {e_Trait_Sinusoidal, 16, 2.5, 2.9, -1},
        {e_Trait_Sinusoidal, 16, 3, 0, 4},
        // Just short of a vertex counts as on it, and is passed over.
        {e_Trait_Sinusoidal, 16, 2.99999, 0, 4},
        {e_Trait_Sinusoidal, 16, 1, 3.999995, 4},
        {e_Trait_Zigzag, 10, 0, 4.9, 0},
        {e_Trait_Zigzag, 10, 6, 0, 10},
        {e_Trait_Discontinu, 10, 0, 30, -1},
        {e_Trait_Plein, 10, 5, 0, -1},
    };
    for (Row const& row : rows) {
        t_Trait_Info t = style(row.type, row.onde, 1, 0);
        EXPECT_NEAR(t.Avoir_Distance_Sommet_Adjacent(row.a, row.b), row.sommet, 1e-9)
            << "type " << row.type << " (" << row.a << ", " << row.b << ")";
    }
}

TEST(Trait_Info, PlainAndMissingSink)
{
    // A fresh style is a plain line. It draws one stroke from end to end and ignores the distance,
    // the previous direction and the last-segment mark.
    t_Trait_Info plein;
    EXPECT_TRUE(memesTraits(dessine(plein, t_Point2D(1, 1), t_Point2D(5, 4), 123.4, t_Point2D(0, 1), true),
                            {{{1, 1}, {5, 4}}}));
    // The sink is required even by types that could end up drawing nothing.
    for (int type = 0; type < 6; ++type) {
        t_Trait_Info t = style(static_cast<e_Type_Trait>(type), 10, 2, 5);
        EXPECT_THROW(t.Dessine_Segment_Selon_Type(nullptr, t_Point2D(0, 0), t_Point2D(1, 0), 0,
                                                  t_Point2D::Point2D_Nul, true),
                     AssertionError)
            << type;
    }
    // The methods for single styles can be called directly, so each has to check the sink itself
    // and not rely on the dispatcher.
    t_Trait_Info t = style(e_Trait_Discontinu, 10, 2, 5);
    const t_Point2D o(0, 0), x(1, 0);
    EXPECT_THROW(t.Dessine_Segment_Discontinu_Simple(nullptr, o, x, 0), AssertionError);
    EXPECT_THROW(t.Dessine_Segment_Discontinu_Double(nullptr, o, x, 0), AssertionError);
    EXPECT_THROW(t.Dessine_Deux_Segment_Discontinus_Simple(nullptr, o, x, 0), AssertionError);
    EXPECT_THROW(t.Dessine_Segment_Sinusoidal(nullptr, o, x, 0, o, true), AssertionError);
}

struct DashRow
{
    char const* name;
    t_Trait_Info style;
    t_Point2D de, a;
    // Distance already covered by the line when this segment begins; it sets the phase of the
    // pattern.
    double distance;
    std::vector<Trait> traits;
};

TEST(Trait_Info, DashedStyles)
{
    const t_Trait_Info tiret = style(e_Trait_Discontinu, 10, 0, 5);
    // Dash 10 and gap 5 make a period of 15. Starting at 4, the dash ends at 10, the next runs
    // from 15 and is cut at 24. Starting at 11, a length of 2 ends at 13, still in the gap, so
    // nothing is drawn. The mixed style repeats every 14: a dash of 8, a gap of 2, a short dash as
    // long as the gap, and another gap.
    const DashRow rows[] = {
        {"dash 10 gap 5, first segment", tiret, {0, 0}, {4, 0}, 0, {{{0, 0}, {4, 0}}}},
        // The dash cut by the end of the first segment goes on for its remaining 6.
        {"dash 10 gap 5, second segment", tiret, {4, 0}, {24, 0}, 4, {{{4, 0}, {10, 0}}, {{15, 0}, {24, 0}}}},
        {"shorter than the rest of a gap", tiret, {0, 0}, {0, 2}, 11, {}},
        {"upwards", tiret, {0, 0}, {0, 16}, 0, {{{0, 0}, {0, 10}}, {{0, 15}, {0, 16}}}},
        // 29.99995 falls 0.00005 short of the third period: phase -0.00005.
        {"phase just below a period", style(e_Trait_Discontinu, 6, 0, 4), {0, 0}, {20, 0}, 29.99995,
         {{{0, 0}, {6.00005, 0}}, {{10.00005, 0}, {16.00005, 0}}}},
        {"long and short dashes", style(e_Trait_Mixte, 8, 0, 2), {0, 0}, {30, 0}, 0,
         {{{0, 0}, {8, 0}}, {{10, 0}, {12, 0}}, {{14, 0}, {22, 0}}, {{24, 0}, {26, 0}}, {{28, 0}, {30, 0}}}},
        // Each dash twice, 1 on either side; the pen comes back to the centre line.
        {"two lines 2 apart", style(e_Trait_Double_Discontinu, 4, 2, 2), {0, 0}, {10, 0}, 0,
         {{{0, -1}, {4, -1}}, {{0, 1}, {4, 1}}, {{6, -1}, {10, -1}}, {{6, 1}, {10, 1}}}},
        {"two lines 0 apart", style(e_Trait_Double_Discontinu, 4, 0, 2), {0, 0}, {5, 0}, 0,
         {{{0, 0}, {4, 0}}, {{0, 0}, {4, 0}}}},
        // No positive period: one move to the end, pen up.
        {"zero period", style(e_Trait_Discontinu, 0, 0, 0), {0, 0}, {10, 0}, 0, {}},
    };
    for (DashRow const& row : rows) {
        SCOPED_TRACE(row.name);
        t_Trait_Info t = row.style;
        // Drawing depends on nothing but the style: the running state is not read.
        t.Distance_Depart = 1000;
        t.Est_Fin = true;
        // The tolerance is looser than the default but still far below 0.00005, so the row just
        // below a period can tell 6.00005 from 6.
        EXPECT_TRUE(memesTraits(dessine(t, row.de, row.a, row.distance), row.traits, 1e-7));
    }
}

struct WaveRow
{
    char const* name;
    t_Trait_Info style;
    t_Point2D de, a;
    double distance;
    // Direction of the segment before, used to find where the last vertex was left; {} means there
    // is none.
    t_Point2D precedent;
    // Marks the last segment of the line, whose tail has no later segment to draw it.
    bool dernier;
    std::vector<Trait> traits;
};

TEST(Trait_Info, ZigzagsAndSinusoids)
{
    // Left of the direction is the negative side: the perpendicular of (1, 0) is (0, -1).
    const t_Trait_Info zigzag = style(e_Trait_Zigzag, 10, 4, 0);
    // Height 2 puts the crests 1 from the line, and wavelength 16 gives a stroke for each unit of
    // length.
    const t_Trait_Info sinus = style(e_Trait_Sinusoidal, 16, 2, 0);
    // Offsets of the sinusoid at distances 1 and 3: the phase is 2 pi d / 16, so c is cos(pi / 8),
    // and s is cos(3 pi / 8) written as a sine.
    const double c = std::cos(M_PI / 8);
    const double s = std::sin(M_PI / 8);
    // The tail row starts at distance 7, and the last vertex was at 5. Going back 2 along (1, 0)
    // gives (5, 0), then the offset gives (5, 2). The next vertex, at 10, lies 3 further on at (7,
    // 3) and is offset sideways by 2 to (9, 3). Without a usable direction the stroke starts
    // beside (7, 0), at the offset of phase 7.
    const WaveRow rows[] = {
        {"one wavelength of zigzag", zigzag, {0, 0}, {10, 0}, 0, {}, false,
         {{{0, -2}, {5, 2}}, {{5, 2}, {10, -2}}}},
        // The tail after the last vertex waits for the next segment...
        {"tail left for the next segment", zigzag, {0, 0}, {7, 0}, 0, {}, false, {{{0, -2}, {5, 2}}}},
        // ...which starts from that vertex, rebuilt from the previous direction.
        {"tail drawn by the next segment", zigzag, {7, 0}, {7, 3}, 7, {1, 0}, false, {{{5, 2}, {9, 3}}}},
        {"a previous direction shorter than 0.0001 is none", zigzag, {7, 0}, {7, 3}, 7, {0.00005, 0.00005},
         false, {{{7 - 2 * std::cos(M_PI * 0.4), 0}, {9, 3}}}},
        {"quarter wave of sinusoid", sinus, {0, 0}, {4, 0}, 0, {}, false,
         {{{0, -1}, {1, -c}}, {{1, -c}, {2, -M_SQRT1_2}}, {{2, -M_SQRT1_2}, {3, -s}}, {{3, -s}, {4, 0}}}},
        {"no vertex", sinus, {0, 0}, {0.4, 0}, 2.5, {}, false, {}},
        {"no vertex, last segment", sinus, {0, 0}, {0.4, 0}, 2.5, {}, true,
         {{{0, -std::cos(M_PI * 2.5 / 8)}, {0.4, -std::cos(M_PI * 2.9 / 8)}}}},
        // A vertex at distance 0 counts as none.
        {"only the vertex at 0", zigzag, {0, 0}, {4.9, 0}, 0, {}, false, {}},
    };
    for (WaveRow const& row : rows) {
        SCOPED_TRACE(row.name);
        t_Trait_Info t = row.style;
        // The same style is drawn with the row's own previous direction and last-segment mark,
        // since both change which strokes come out.
        EXPECT_TRUE(memesTraits(dessine(t, row.de, row.a, row.distance, row.precedent, row.dernier), row.traits));
    }
}

TEST(Trait_Info, ZigzagEndsOnTheTriangleWave)
{
    // Wavelength 10, height 4: offsets 2, 0, -2, 0 at phases 0, 2.5, 5, 7.5, drawn on
    // the (0, -1) side.
    struct Row
    {
        double longueur;
        double decalage;
    };
    // 11.25 is 1.25 into the second wave, halfway from 2 down to 0, so the offset is 1. A cosine
    // would give about 1.41 there, so this row tells the two shapes apart.
    const Row rows[] = {{10, 2}, {12.5, 0}, {15, -2}, {17.5, 0}, {11.25, 1}};
    for (Row const& row : rows) {
        t_Trait_Info t = style(e_Trait_Zigzag, 10, 4, 0);
        // The segment is marked as the last one, so the tail is drawn up to its end even when that
        // end is not a vertex.
        const std::vector<Trait> traits = dessine(t, t_Point2D(0, 0), t_Point2D(row.longueur, 0), 0, {}, true);
        ASSERT_FALSE(traits.empty()) << row.longueur;
        // Offsets count along (0, -1), hence the change of sign on y.
        EXPECT_TRUE(proche(traits.back().a, t_Point2D(row.longueur, -row.decalage), 1e-9)) << row.longueur;
    }
}

TEST(Trait_Info, ALineGoingOnShortOfItsFirstVertexStartsOnTheLine)
{
    // The segment before, from 0 to d, held no vertex but the one at 0, so the
    // segment from d draws the whole line up to here. The phase of d once rounded
    // above d, and the pen started one unit back, at (-1, 0.9888) for the zigzag.
    struct Row
    {
        char const* name;
        t_Trait_Info style;
        // Where the line is cut. It lies before the first vertex after 0: 0.59 against 1.05 for
        // the zigzag, 0.07 against 0.1375 for the sinusoid.
        double d;
    };
    const Row rows[] = {
        {"zigzag", style(e_Trait_Zigzag, 2.1, 2, 0), 0.59},
        {"sinusoid", style(e_Trait_Sinusoidal, 2.2, 2, 0), 0.07},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        t_Trait_Info t = row.style;
        // With no vertex to reach and more line to come, the first piece leaves everything to the
        // second.
        EXPECT_TRUE(dessine(t, {0, 0}, {row.d, 0}, 0).empty());
        const std::vector<Trait> suite = dessine(t, {row.d, 0}, {10, 0}, row.d, {1, 0});
        ASSERT_FALSE(suite.empty());
        // The second piece goes back by d along (1, 0) to the origin, then out by half the height
        // of 2.
        EXPECT_TRUE(proche(suite.front().de, t_Point2D(0, -1), 1e-9));
        // The strokes must equal those of the uncut line, not only begin at the same place.
        EXPECT_TRUE(memesTraits(suite, dessine(t, {0, 0}, {10, 0}, 0)));
    }
}

TEST(Trait_Info, AStraightWaveCutAnywhereDrawsTheStrokesOfOneSegment)
{
    // A fixed seed gives the same cuts on each run with a given standard library, so a failure can
    // be repeated.
    std::mt19937 generateur(5489u);
    std::uniform_real_distribution<double> coupe(0.0, 10.0);
    std::uniform_int_distribution<int> nombre(1, 6);
    for (t_Trait_Info const& modele : {style(e_Trait_Zigzag, 2.1, 2, 0), style(e_Trait_Sinusoidal, 2.2, 2, 0)}) {
        for (int essai = 0; essai < 200; ++essai) {
            // Both ends of the line are there from the start, and one to six random cuts between
            // them make two to seven pieces.
            std::vector<double> coupes{0.0, 10.0};
            for (int k = nombre(generateur); k > 0; --k)
                coupes.push_back(coupe(generateur));
            // Sorting makes neighbouring values the ends of consecutive pieces; the differences
            // would otherwise run backwards.
            std::sort(coupes.begin(), coupes.end());
            t_Trait_Info t = modele;
            std::vector<Trait> morceaux;
            for (size_t k = 1; k < coupes.size(); ++k) {
                // The first piece has nothing before it. The others get the direction of the line,
                // from which they rebuild the last vertex.
                const t_Point2D precedent = k == 1 ? t_Point2D::Point2D_Nul : t_Point2D(1, 0);
                // Only the piece ending at 10 may draw its tail. An earlier one doing so would add
                // a stroke that the whole line does not have.
                const bool dernier = k + 1 == coupes.size();
                for (Trait const& trait :
                     dessine(t, {coupes[k - 1], 0}, {coupes[k], 0}, coupes[k - 1], precedent, dernier))
                    morceaux.push_back(trait);
            }
            // The strokes of all pieces, put end to end, must match the single drawing in number
            // and order, so a cut may neither split a stroke nor repeat one.
            ASSERT_TRUE(memesTraits(morceaux, dessine(t, {0, 0}, {10, 0}, 0, t_Point2D::Point2D_Nul, true)))
                << "type " << t.Type << ", cuts " << ::testing::PrintToString(coupes);
        }
    }
}

struct HostileRow
{
    char const* name;
    t_Trait_Info style;
    t_Point2D de, a;
    double distance;
    bool dernier;
    // Expected strokes; when empty, only a bound on their number.
    std::vector<Trait> traits;
    // Upper bound on the number of strokes; 0 means that the strokes are compared with traits
    // instead.
    size_t auPlus;
};

// Whatever numbers a record holds, drawing must finish after a reasonable number of strokes. Steps
// too small or not finite fall back to one plain stroke over the segment.
TEST(Trait_Info, DegenerateStylesEnd)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::nan("");
    // The plain stroke expected whenever the pattern is given up.
    const std::vector<Trait> entier{{{0, 0}, {100, 0}}};
    // Near 1e17 neighbouring doubles are 16 apart, so adding a step of 1 or 5 gives the same
    // number back. A loop waiting for the pen or the vertex to pass the end would not advance;
    // these rows allow at most 10 strokes.
    const HostileRow rows[] = {
        // 1e14 pen moves: one plain stroke instead.
        {"tiny dash and gap", lu(1, 1e-12, 0, 1e-12), {0, 0}, {100, 0}, 0, false, entier, 0},
        {"tiny long dash", lu(2, 1e-12, 0, 5), {0, 0}, {100, 0}, 0, false, entier, 0},
        {"tiny gap of two lines", lu(3, 5, 1, 1e-12), {0, 0}, {100, 0}, 0, false, entier, 0},
        {"tiny wavelength of zigzag", lu(4, 1e-9, 1, 0), {0, 0}, {100, 0}, 0, false, entier, 0},
        {"tiny wavelength of sinusoid", lu(5, 1e-9, 1, 0), {0, 0}, {100, 0}, 0, true, entier, 0},
        {"infinite dash", lu(1, inf, 0, 5), {0, 0}, {100, 0}, 0, false, entier, 0},
        {"distance between two lines not a number", lu(3, 5, nan, 5), {0, 0}, {100, 0}, 0, false, entier, 0},
        {"height of sinusoid not a number", lu(5, 16, nan, 0), {0, 0}, {100, 0}, 0, false, entier, 0},
        {"end not a number", lu(1, 10, 0, 5), {0, 0}, {nan, 0}, 0, false, {{{0, 0}, {nan, 0}}}, 0},
        // Junk in a real the type does not use changes nothing.
        {"junk in the unused real", lu(1, 10, nan, 5), {0, 0}, {20, 0}, 0, false,
         {{{0, 0}, {10, 0}}, {{15, 0}, {20, 0}}}, 0},
        // Steps below the precision of the coordinates or of the distance.
        {"pen beyond precision", lu(1, 1, 0, 1), {1e17, 0}, {1e17 + 1000, 0}, 0, false, {}, 10},
        {"vertex beyond precision", lu(4, 10, 4, 0), {0, 0}, {100, 0}, 1e17, false, {}, 10},
        // A negative wavelength walks its vertices backwards.
        {"negative wavelength", lu(4, -10, 4, 0), {0, 0}, {100, 0}, 0, true, {}, 10},
        {"negative dash", lu(1, -10, 0, 5), {0, 0}, {100, 0}, 0, false, {}, 100},
    };
    for (HostileRow const& row : rows) {
        SCOPED_TRACE(row.name);
        t_Trait_Info t = row.style;
        Enregistreur sink;
        t.Dessine_Segment_Selon_Type(&sink, row.de, row.a, row.distance, t_Point2D::Point2D_Nul, row.dernier);
        if (row.auPlus == 0) {
            // NaN compares unequal to itself, so memesTraits would reject even the expected
            // stroke. This row checks instead that one stroke came out and that it ends on the
            // NaN.
            if (std::isnan(row.a.x)) {
                ASSERT_EQ(sink.Traits.size(), 1u);
                EXPECT_TRUE(std::isnan(sink.Traits[0].a.x));
            } else {
                EXPECT_TRUE(memesTraits(sink.Traits, row.traits));
            }
        } else {
            // Uses the counter and not the stored strokes, because storage stops at kMax while
            // Nombre goes on.
            EXPECT_LE(sink.Nombre, row.auPlus);
        }
    }
    // The record keeps the values as read.
    const t_Trait_Info minuscule = lu(1, 1e-12, 0, 1e-12);
    // Falling back to a plain stroke is a matter for drawing; reading does not round or replace
    // the tiny dash.
    EXPECT_EQ(minuscule.Reel_1, 1e-12);
}

} // namespace
