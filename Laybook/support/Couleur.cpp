#include "Laybook/support/Couleur.h"

#include <QDataStream>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

t_Couleur const t_Couleur::s_noir(0.0f, 0.0f, 0.0f, 1.0f, true);
t_Couleur const t_Couleur::s_blanc(1.0f, 1.0f, 1.0f, 1.0f, true);

namespace {

double limiterUnite(double v)
{
    if (v < 0.0)
        return 0.0;
    if (v > 1.0)
        return 1.0;
    return v;
}

// One RGB channel from the two HLS levels and a hue position. The position is a
// float on purpose: the hue offsets are rounded to single precision before they
// are brought into [0, 1], which decides the channel near the range limits and
// keeps colours identical to those the system has always produced.
double composanteHls(double m1, double m2, float x)
{
    if (x > 1.0f)
        x -= 1.0f;
    else if (x < 0.0f)
        x += 1.0f;

    if (x < 1.0 / 6.0)
        return m1 + (m2 - m1) * 6.0 * x;
    if (x < 0.5)
        return m2;
    if (x < 2.0 / 3.0)
        return m1 + (m2 - m1) * (2.0 / 3.0 - x) * 6.0;
    return m1;
}

// Channel value times 65535, truncated, kept modulo 65536 like the 16-bit
// conversion that produced the stored files. Converting an out-of-range float to
// an unsigned short directly is undefined, so the value goes through a saturated
// 64-bit integer first; NaN gives 0.
unsigned short versCanal16(float composante)
{
    double const v = static_cast<double>(composante) * 65535.0;
    if (std::isnan(v))
        return 0;
    constexpr double k_2_63 = 9223372036854775808.0;
    std::int64_t entier;
    if (v >= k_2_63)
        entier = std::numeric_limits<std::int64_t>::max();
    else if (v < -k_2_63)
        entier = std::numeric_limits<std::int64_t>::min();
    else
        entier = static_cast<std::int64_t>(v);
    return static_cast<unsigned short>(static_cast<std::uint64_t>(entier) & 0xFFFFu);
}

} // namespace

t_Couleur::t_Couleur(RGBColor const& couleur, float alpha)
    : Rouge_Ou_Teinte(static_cast<float>(couleur.red / 65535.0))
    , Vert_Ou_Luminosite(static_cast<float>(couleur.green / 65535.0))
    , Bleu_Ou_Saturation(static_cast<float>(couleur.blue / 65535.0))
    , Alpha(alpha)
    , Est_RGB(true)
{
}

t_Couleur& t_Couleur::Appliquer_Coefficient(double k)
{
    if (Est_RGB) {
        Rouge_Ou_Teinte = static_cast<float>(limiterUnite(Rouge_Ou_Teinte * k));
        Vert_Ou_Luminosite = static_cast<float>(limiterUnite(Vert_Ou_Luminosite * k));
        Bleu_Ou_Saturation = static_cast<float>(limiterUnite(Bleu_Ou_Saturation * k));
    } else {
        Vert_Ou_Luminosite = static_cast<float>(limiterUnite(Vert_Ou_Luminosite * k));
    }
    return *this;
}

t_Couleur const& t_Couleur::Rgb_Vers_Hls() const
{
    if (!Est_RGB)
        return *this;

    double const r = Rouge_Ou_Teinte;
    double const g = Vert_Ou_Luminosite;
    double const b = Bleu_Ou_Saturation;
    double const mx = std::max({r, g, b});
    double const mn = std::min({r, g, b});
    // The sum is rounded to single precision before halving: this decides which
    // saturation formula applies for colours whose lightness lies just above 0.5.
    double const l = static_cast<float>(mn + mx) / 2.0;

    double h = 0.0;
    double s = 0.0;
    if (mx != mn) {
        double const d = mx - mn;
        double const rc = (mx - r) / d;
        double const gc = (mx - g) / d;
        double const bc = (mx - b) / d;
        // Later rules win on ties: blue over green, green over red.
        if (r == mx)
            h = (bc - gc + 6.0) / 6.0;
        if (g == mx)
            h = (rc - bc + 2.0) / 6.0;
        if (b == mx)
            h = (gc - rc + 4.0) / 6.0;
        // Only a hue above 1 wraps: pure red keeps the hue 1, not 0.
        if (h > 1.0)
            h -= 1.0;
        s = l <= 0.5 ? d / (mn + mx) : d / (2.0 - (mn + mx));
    }

    Rouge_Ou_Teinte = static_cast<float>(h);
    Vert_Ou_Luminosite = static_cast<float>(l);
    Bleu_Ou_Saturation = static_cast<float>(s);
    Est_RGB = false;
    return *this;
}

t_Couleur const& t_Couleur::Hls_Vers_Rgb() const
{
    if (Est_RGB)
        return *this;

    double const h = Rouge_Ou_Teinte;
    double const l = Vert_Ou_Luminosite;
    double const s = Bleu_Ou_Saturation;
    if (s == 0.0) {
        Rouge_Ou_Teinte = Vert_Ou_Luminosite = Bleu_Ou_Saturation = static_cast<float>(l);
    } else {
        double const m2 = l <= 0.5 ? l + s * l : l + s - l * s;
        double const m1 = 2.0 * l - m2;
        Rouge_Ou_Teinte = static_cast<float>(composanteHls(m1, m2, static_cast<float>(h + 1.0 / 3.0)));
        Vert_Ou_Luminosite = static_cast<float>(composanteHls(m1, m2, static_cast<float>(h)));
        Bleu_Ou_Saturation = static_cast<float>(composanteHls(m1, m2, static_cast<float>(h - 1.0 / 3.0)));
    }
    Est_RGB = true;
    return *this;
}

t_Couleur::operator RGBColor() const
{
    Hls_Vers_Rgb();
    return RGBColor{versCanal16(Rouge_Ou_Teinte), versCanal16(Vert_Ou_Luminosite),
                    versCanal16(Bleu_Ou_Saturation)};
}

t_Couleur t_Couleur::avoirCouleurComplementaire() const
{
    if (Est_RGB) {
        return t_Couleur(static_cast<float>(1.0 - Rouge_Ou_Teinte), static_cast<float>(1.0 - Vert_Ou_Luminosite),
                         static_cast<float>(1.0 - Bleu_Ou_Saturation), Alpha, true);
    }
    double const teinte = Rouge_Ou_Teinte > 0.5f ? Rouge_Ou_Teinte - 0.5 : Rouge_Ou_Teinte + 0.5;
    return t_Couleur(static_cast<float>(teinte), Vert_Ou_Luminosite, Bleu_Ou_Saturation, Alpha, false);
}

double t_Couleur::avoirFacteurDifference(t_Couleur const& autre) const
{
    Hls_Vers_Rgb();
    autre.Hls_Vers_Rgb();
    double const dr = static_cast<double>(Rouge_Ou_Teinte) - autre.Rouge_Ou_Teinte;
    double const dg = static_cast<double>(Vert_Ou_Luminosite) - autre.Vert_Ou_Luminosite;
    double const db = static_cast<double>(Bleu_Ou_Saturation) - autre.Bleu_Ou_Saturation;
    return std::sqrt(dr * dr + dg * dg + db * db);
}

void t_Couleur::write(QDataStream& flot) const
{
    Hls_Vers_Rgb();
    flot << Rouge_Ou_Teinte << Vert_Ou_Luminosite << Bleu_Ou_Saturation << Alpha;
}

t_Couleur t_Couleur::read(QDataStream& flot)
{
    float rouge = 0.0f;
    float vert = 0.0f;
    float bleu = 0.0f;
    float alpha = 0.0f;
    flot >> rouge >> vert >> bleu >> alpha;
    return t_Couleur(rouge, vert, bleu, alpha, true);
}

void t_Couleur::skip(QDataStream& flot)
{
    for (int i = 0; i < 4; ++i)
        flot.skipRawData(4);
}

bool operator==(t_Couleur const& a, t_Couleur const& b)
{
    a.Hls_Vers_Rgb();
    b.Hls_Vers_Rgb();
    return a.Rouge_Ou_Teinte == b.Rouge_Ou_Teinte && a.Vert_Ou_Luminosite == b.Vert_Ou_Luminosite
        && a.Bleu_Ou_Saturation == b.Bleu_Ou_Saturation && a.Alpha == b.Alpha;
}

bool operator!=(t_Couleur const& a, t_Couleur const& b)
{
    return !(a == b);
}
