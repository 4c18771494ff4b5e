/*
 * Pins down how a colour behaves in its two forms, RGB and HLS, which share the same three
 * component fields and are told apart by Est_RGB. Table rows are turned into colours, put through
 * one operation and compared field by field, while stream tests compare bytes and positions.
 * Conversion works in place even on a const colour, and comparison, difference, channel conversion
 * and writing all trigger it. A check of the HLS fields therefore has to come before any of those
 * calls.
 */
#include "Laybook/support/Couleur.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QDataStream>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

namespace {

// Needed for the constexpr objects below: a constexpr variable must have a literal type, which the
// pre-C++20 rules allow only with a trivial destructor.
static_assert(std::is_trivially_destructible<t_Couleur>::value, "colours are plain values");
static_assert(!std::is_polymorphic<t_Couleur>::value, "colours carry no virtual table");
// Globals of this type must be constant-initialised.
constexpr t_Couleur k_Constante(0.25f, 0.5f, 0.75f, 1.0f, true);
// Compiles only while the default constructor is constexpr too; its grey is checked at run time
// further down.
constexpr t_Couleur k_Defaut;

// Raw field values for inputs and expectations. With rgb true, c1 to c3 are red, green, blue; with
// rgb false they are hue, lightness, saturation, in that order.
struct Composantes
{
    float c1, c2, c3, alpha;
    bool rgb;
};

// Reads the fields directly instead of using operator==, which would convert both colours to RGB
// and hide which form they were in. Equality is exact, so expected values must be the float the
// code really produces.
void expectComposantes(t_Couleur const& c, Composantes const& attendu)
{
    EXPECT_EQ(c.Rouge_Ou_Teinte, attendu.c1);
    EXPECT_EQ(c.Vert_Ou_Luminosite, attendu.c2);
    EXPECT_EQ(c.Bleu_Ou_Saturation, attendu.c3);
    EXPECT_EQ(c.Alpha, attendu.alpha);
    EXPECT_EQ(c.Est_RGB, attendu.rgb);
}

t_Couleur depuis(Composantes const& c)
{
    return t_Couleur(c.c1, c.c2, c.c3, c.alpha, c.rgb);
}

// Byte order and version are both part of the format. From Qt_4_6 on, a stream at its default
// precision writes a float as an 8-byte double; Qt_4_5 keeps it at 4 bytes, which gives the
// 16-byte record.
QDataStream& preparer(QDataStream& flot)
{
    flot.setByteOrder(QDataStream::BigEndian);
    flot.setVersion(QDataStream::Qt_4_5);
    return flot;
}

// Returns the bytes of one record. Writing an HLS colour leaves c itself in RGB, despite the const
// reference.
QByteArray ecrire(t_Couleur const& c)
{
    QByteArray octets;
    QDataStream flot(&octets, QIODevice::WriteOnly);
    preparer(flot);
    c.write(flot);
    EXPECT_EQ(flot.status(), QDataStream::Ok);
    return octets;
}

// Copies the bytes with memcpy because reading a float through an integer pointer would break the
// aliasing rules.
std::uint32_t bits(float f)
{
    std::uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

} // namespace

TEST(Couleur, ConstructorsAndConstants)
{
    t_Couleur const defaut;
    // The pattern is about 0.664057, which times 65535 gives the channel 43519 expected for the
    // default colour in ToAndFromRgbColor.
    EXPECT_EQ(bits(defaut.Rouge_Ou_Teinte), 0x3F29FFAAu);
    EXPECT_EQ(bits(defaut.Vert_Ou_Luminosite), 0x3F29FFAAu);
    EXPECT_EQ(bits(defaut.Bleu_Ou_Saturation), 0x3F29FFAAu);
    EXPECT_EQ(defaut.Alpha, 1.0f);
    EXPECT_TRUE(defaut.Est_RGB);
    EXPECT_EQ(bits(k_Defaut.Rouge_Ou_Teinte), 0x3F29FFAAu);

    expectComposantes(t_Couleur(0.1f, 0.2f, 0.3f, 0.4f, false), {0.1f, 0.2f, 0.3f, 0.4f, false});
    expectComposantes(t_Couleur::s_noir, {0, 0, 0, 1, true});
    expectComposantes(t_Couleur::s_blanc, {1, 1, 1, 1, true});

    t_Couleur const hls(0.6f, 0.3f, 0.2f, 0.5f, false);
    // Copying keeps the form: the copy of an HLS colour is still HLS.
    t_Couleur const copie(hls);
    expectComposantes(copie, {0.6f, 0.3f, 0.2f, 0.5f, false});
}

TEST(Couleur, RgbToHls)
{
    struct Cas
    {
        char const* nom;
        Composantes rgb;
        Composantes hls;
    };
    // The narrowed row also fixes the precision of the division: (1 - 2^-25) / (1 + 2^-25) is
    // about 1 - 2^-24 in double, but rounding either operand to float first would give 1.
    Cas const cas[] = {
        // Pure red keeps the hue 1: only a hue above 1 wraps.
        {"red", {1, 0, 0, 1, true}, {1, 0.5f, 1, 1, false}},
        {"green", {0, 1, 0, 1, true}, {1.0f / 3.0f, 0.5f, 1, 1, false}},
        {"blue", {0, 0, 1, 0.25f, true}, {2.0f / 3.0f, 0.5f, 1, 0.25f, false}},
        {"grey", {0.5f, 0.5f, 0.5f, 1, true}, {0, 0.5f, 0, 1, false}},
        {"black", {0, 0, 0, 1, true}, {0, 0, 0, 1, false}},
        {"white", {1, 1, 1, 1, true}, {0, 1, 0, 1, false}},
        // Lightness above 0.5: the saturation uses 2 - (min + max).
        {"light red", {1, 0.5f, 0.5f, 1, true}, {1, 0.75f, 1, 1, false}},
        {"dark cyan", {0, 0.25f, 0.25f, 1, true}, {0.5f, 0.125f, 1, 1, false}},
        // min + max = 1 + 2^-25 rounds to 1 in single precision, so the
        // lightness counts as 0.5 and the saturation is d / (min + max).
        {"narrowed lightness", {1, std::ldexp(1.0f, -25), std::ldexp(1.0f, -25), 1, true},
         {1, 0.5f, 1.0f - std::ldexp(1.0f, -24), 1, false}},
        {"already HLS", {0.3f, 0.4f, 0.5f, 1, false}, {0.3f, 0.4f, 0.5f, 1, false}},
    };
    for (auto const& c : cas) {
        SCOPED_TRACE(c.nom);
        t_Couleur const couleur = depuis(c.rgb);
        // The conversion returns the same object, not a converted copy, so the fields checked next
        // are the ones it rewrote.
        EXPECT_EQ(&couleur.Rgb_Vers_Hls(), &couleur);
        expectComposantes(couleur, c.hls);
    }
}

TEST(Couleur, HlsToRgb)
{
    struct Cas
    {
        char const* nom;
        Composantes hls;
        Composantes rgb;
    };
    // Light red shows the two bounds: lightness 0.75 and saturation 1 give an upper value of 0.75
    // + 1 - 0.75 = 1 and a lower one of 2 * 0.75 - 1 = 0.5. With saturation 0 the hue is ignored
    // and each channel takes the lightness.
    Cas const cas[] = {
        {"red", {1, 0.5f, 1, 1, false}, {1, 0, 0, 1, true}},
        {"grey", {0.7f, 0.4f, 0, 0.5f, false}, {0.4f, 0.4f, 0.4f, 0.5f, true}},
        {"light red", {1, 0.75f, 1, 1, false}, {1, 0.5f, 0.5f, 1, true}},
        // Red reads the hue at 0.25 + 1/3 rounded to single precision
        // (0.58333331), which lands below 2/3 by slightly more than 1/12.
        {"chartreuse", {0.25f, 0.5f, 1, 1, false}, {0.5f + std::ldexp(1.0f, -23), 1, 0, 1, true}},
        // Blue reads the hue at 0.1 - 1/3 < 0, brought back to 0.77.
        {"orange", {0.1f, 0.5f, 1, 1, false}, {1, 0.6f, 0, 1, true}},
        {"already RGB", {0.3f, 0.4f, 0.5f, 1, true}, {0.3f, 0.4f, 0.5f, 1, true}},
    };
    for (auto const& c : cas) {
        SCOPED_TRACE(c.nom);
        t_Couleur const couleur = depuis(c.hls);
        EXPECT_EQ(&couleur.Hls_Vers_Rgb(), &couleur);
        expectComposantes(couleur, c.rgb);
    }
}

TEST(Couleur, RoundTripThroughHlsKeepsTheColour)
{
    // The rows let each channel be the largest, and the last has red and green tied. In the
    // second, green is below blue, so the hue falls just under 1: 1 + (0.1 - 0.4) / 0.8 / 6 =
    // 0.9375.
    Composantes const cas[] = {{0.25f, 0.5f, 1, 1, true}, {0.9f, 0.1f, 0.4f, 1, true}, {0.2f, 0.6f, 0.3f, 1, true},
                               {0.05f, 0.05f, 0.9f, 1, true}, {0.7f, 0.7f, 0.1f, 1, true}};
    for (auto const& c : cas) {
        t_Couleur const couleur = depuis(c);
        couleur.Rgb_Vers_Hls();
        couleur.Hls_Vers_Rgb();
        // A tolerance is used here because hues built from thirds and sixths are rounded on the
        // way.
        EXPECT_NEAR(couleur.Rouge_Ou_Teinte, c.c1, 1e-6);
        EXPECT_NEAR(couleur.Vert_Ou_Luminosite, c.c2, 1e-6);
        EXPECT_NEAR(couleur.Bleu_Ou_Saturation, c.c3, 1e-6);
    }
}

TEST(Couleur, CoefficientAndComplement)
{
    struct Cas
    {
        char const* nom;
        Composantes avant;
        double k;
        Composantes apres;
    };
    // RGB scales all three channels, HLS only the lightness, and results are clamped to [0, 1]:
    // 0.7 * 2 = 1.4 becomes 1. Alpha and the form stay as they were.
    Cas const coefficients[] = {
        {"RGB clamped above", {0.3f, 0.6f, 0.9f, 0.5f, true}, 2.0, {0.6f, 1, 1, 0.5f, true}},
        {"HLS lightness only", {0.2f, 0.7f, 0.5f, 1, false}, 2.0, {0.2f, 1, 0.5f, 1, false}},
        {"RGB clamped below", {0.3f, 0.6f, 0.9f, 1, true}, -1.0, {0, 0, 0, 1, true}},
        {"HLS clamped below", {0.2f, 0.7f, 0.5f, 1, false}, -1.0, {0.2f, 0, 0.5f, 1, false}},
        {"halved", {0.5f, 1, 0.25f, 1, true}, 0.5, {0.25f, 0.5f, 0.125f, 1, true}},
    };
    for (auto const& c : coefficients) {
        SCOPED_TRACE(c.nom);
        t_Couleur couleur = depuis(c.avant);
        EXPECT_EQ(&couleur.Appliquer_Coefficient(c.k), &couleur);
        expectComposantes(couleur, c.apres);
    }

    // RGB takes 1 - c for each channel; HLS moves the hue by 0.5 and wraps only above 1, so 0.75
    // gives 1.25 and then 0.25. The coefficient is unused here and left at 0.
    Cas const complements[] = {
        {"RGB", {0.2f, 0.4f, 1, 0.3f, true}, 0, {0.8f, 0.6f, 0, 0.3f, true}},
        {"HLS hue 0.5 turns to 1", {0.5f, 0.4f, 0.6f, 0.3f, false}, 0, {1, 0.4f, 0.6f, 0.3f, false}},
        {"HLS hue 0.75", {0.75f, 0.4f, 0.6f, 1, false}, 0, {0.25f, 0.4f, 0.6f, 1, false}},
    };
    for (auto const& c : complements) {
        SCOPED_TRACE(c.nom);
        t_Couleur const couleur = depuis(c.avant);
        expectComposantes(couleur.avoirCouleurComplementaire(), c.apres);
        // Unlike the conversions, the complement is a new colour and leaves its source untouched,
        // HLS form included.
        expectComposantes(couleur, c.avant);
    }
}

TEST(Couleur, ComparisonBringsBothColoursToRgb)
{
    t_Couleur const hls(1, 0.5f, 1, 0.5f, false);
    t_Couleur const rgb(1, 0, 0, 0.5f, true);
    EXPECT_TRUE(hls == rgb);
    expectComposantes(hls, {1, 0, 0, 0.5f, true});

    // A fresh HLS colour is needed, since the comparison above has already turned the first one
    // into RGB. This time it stands on the right, and != must convert as well.
    t_Couleur const hls2(1, 0.5f, 1, 0.5f, false);
    EXPECT_FALSE(rgb != hls2);
    expectComposantes(hls2, {1, 0, 0, 0.5f, true});

    // The fourth component takes part; the comparison is exact.
    EXPECT_TRUE(rgb != t_Couleur(1, 0, 0, 1, true));
    // The smallest positive float is enough to make two colours differ.
    EXPECT_TRUE(rgb != t_Couleur(1, 0, std::numeric_limits<float>::denorm_min(), 0.5f, true));
}

TEST(Couleur, Difference)
{
    // The difference is the Euclidean distance over red, green and blue, so black to white is the
    // square root of 1 + 1 + 1.
    EXPECT_DOUBLE_EQ(t_Couleur::s_noir.avoirFacteurDifference(t_Couleur::s_blanc), std::sqrt(3.0));
    EXPECT_EQ(t_Couleur::s_blanc.avoirFacteurDifference(t_Couleur::s_blanc), 0.0);

    // Both colours are converted in place; the fourth component plays no part.
    t_Couleur const rouge(1, 0.5f, 1, 0.2f, false);
    // One third is not exact in single precision, hence the tolerance on the distance below.
    t_Couleur const vert(1.0f / 3.0f, 0.5f, 1, 1, false);
    EXPECT_NEAR(rouge.avoirFacteurDifference(vert), std::sqrt(2.0), 1e-6);
    EXPECT_TRUE(rouge.Est_RGB);
    EXPECT_TRUE(vert.Est_RGB);
}

TEST(Couleur, ToAndFromRgbColor)
{
    // Components are channel / 65535; the way back truncates.
    t_Couleur const depuisCanaux(RGBColor{65535, 0, 32768}, 0.5f);
    expectComposantes(depuisCanaux, {1, 0, static_cast<float>(32768 / 65535.0), 0.5f, true});
    EXPECT_FLOAT_EQ(depuisCanaux.Bleu_Ou_Saturation, 0.5000076f);

    struct Cas
    {
        char const* nom;
        t_Couleur couleur;
        RGBColor attendu;
    };
    float const nan = std::numeric_limits<float>::quiet_NaN();
    float const infini = std::numeric_limits<float>::infinity();
    // Truncation can lose a step: 32768 / 65535 is stored as 0.5 + 2^-17, and times 65535 that is
    // just under 32768, giving 32767. Wrapping follows truncation: 1.5 gives 98302, less 65536 is
    // 32766, and -0.5 gives -32767, which becomes 32769. NaN gives 0, while infinite and huge
    // values end at 65535 or 0 by sign.
    Cas const cas[] = {
        {"from channels", depuisCanaux, {65535, 0, 32767}},
        {"1 and 12345", t_Couleur(RGBColor{1, 12345, 65535}, 1), {0, 12345, 65535}},
        {"default", t_Couleur(), {43519, 43519, 43519}},
        {"HLS converted first", t_Couleur(1, 0.5f, 1, 1, false), {65535, 0, 0}},
        // Out of [0, 1] the channel wraps modulo 65536.
        {"wrap above", t_Couleur(2, 1.5f, 3, 1, true), {65534, 32766, 65533}},
        {"wrap below", t_Couleur(-0.5f, -1, -0.00002f, 1, true), {32769, 1, 65535}},
        {"non-finite", t_Couleur(nan, infini, -infini, 1, true), {0, 65535, 0}},
        {"huge", t_Couleur(1e30f, -1e30f, 0, 1, true), {65535, 0, 0}},
    };
    for (auto const& c : cas) {
        SCOPED_TRACE(c.nom);
        // The implicit conversion operator does the work, and it changes the const table entry to
        // RGB, as checked at the end of the loop.
        RGBColor const canaux = c.couleur;
        EXPECT_EQ(canaux.red, c.attendu.red);
        EXPECT_EQ(canaux.green, c.attendu.green);
        EXPECT_EQ(canaux.blue, c.attendu.blue);
        EXPECT_TRUE(c.couleur.Est_RGB);
    }
}

TEST(Couleur, RecordIsFourBigEndianFloats)
{
    EXPECT_EQ(ecrire(t_Couleur::s_blanc).toHex(), QByteArray("3f8000003f8000003f8000003f800000"));
    // Values are written unclamped: -2 is stored as c0000000.
    EXPECT_EQ(ecrire(t_Couleur(0.5f, 0.25f, -2, 0.75f, true)).toHex(),
              QByteArray("3f0000003e800000c00000003f400000"));

    // An HLS colour is written as RGB, and stays RGB afterwards.
    t_Couleur const hls(1, 0.5f, 1, 0.5f, false);
    EXPECT_EQ(ecrire(hls).toHex(), QByteArray("3f80000000000000000000003f000000"));
    EXPECT_TRUE(hls.Est_RGB);
}

TEST(Couleur, RecordRoundTripAndSkip)
{
    QByteArray octets;
    {
        QDataStream flot(&octets, QIODevice::WriteOnly);
        preparer(flot);
        t_Couleur::s_blanc.write(flot);
        t_Couleur(0.1f, 0.2f, 0.3f, 0.4f, true).write(flot);
        t_Couleur(0.5f, 0.4f, 0.0f, 0.9f, false).write(flot);
    }
    // Three records of 16 bytes. The test stops here on any other size, since the reads and
    // positions below depend on it.
    ASSERT_EQ(octets.size(), 48);

    QDataStream flot(octets);
    preparer(flot);
    t_Couleur const blanc = t_Couleur::read(flot);
    EXPECT_TRUE(blanc == t_Couleur::s_blanc);
    // Skipping must consume exactly one record, moving from 16 to 32, or the grey would be read
    // from the wrong bytes.
    t_Couleur::skip(flot);
    EXPECT_EQ(flot.device()->pos(), 32);
    t_Couleur const gris = t_Couleur::read(flot);
    // Written from HLS with saturation 0, it comes back as RGB with each channel at the lightness
    // 0.4.
    expectComposantes(gris, {0.4f, 0.4f, 0.4f, 0.9f, true});
    EXPECT_EQ(flot.status(), QDataStream::Ok);
    EXPECT_TRUE(flot.atEnd());

    // Writing the values again must reproduce the stream byte for byte; the middle colour is
    // rebuilt because it was skipped, not read.
    EXPECT_EQ(ecrire(blanc) + ecrire(t_Couleur(0.1f, 0.2f, 0.3f, 0.4f, true)) + ecrire(gris), octets);
}

TEST(Couleur, TruncatedRecordLeavesTheStreamInError)
{
    // Only two of the four floats are present, so the third read runs past the end. The failure
    // shows in the stream status, which callers have to check; the returned colour is not
    // examined.
    QByteArray const octets = QByteArray::fromHex("3f8000003f800000");
    QDataStream flot(octets);
    preparer(flot);
    t_Couleur::read(flot);
    EXPECT_EQ(flot.status(), QDataStream::ReadPastEnd);
}
