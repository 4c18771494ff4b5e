#include "estimator/engine/Matrice4x4.h"

#include <cmath>
#include <exception>

namespace n_Placeur {

namespace {

using t_Elements = std::array<std::array<double, 4>, 4>;

constexpr double k_determinantMinimal = 1e-5;

void multiplier(t_Elements const& a, t_Elements const& b, t_Elements& c)
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            c[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j] + a[i][3] * b[3][j];
}

// Determinant of the 3x3 matrix left when row i and column j are struck out.
double mineur(t_Elements const& m, int i, int j)
{
    int l[3];
    int c[3];
    for (int k = 0, n = 0; k < 4; ++k)
        if (k != i)
            l[n++] = k;
    for (int k = 0, n = 0; k < 4; ++k)
        if (k != j)
            c[n++] = k;
    const auto e = [&](int r, int s) { return m[l[r]][c[s]]; };
    return e(0, 0) * (e(1, 1) * e(2, 2) - e(1, 2) * e(2, 1)) - e(0, 1) * (e(1, 0) * e(2, 2) - e(1, 2) * e(2, 0))
        + e(0, 2) * (e(1, 0) * e(2, 1) - e(1, 1) * e(2, 0));
}

} // namespace

t_Matrice4x4::t_Matrice4x4()
{
    fixerIdentite();
}

t_Matrice4x4& t_Matrice4x4::fixerElement(int ligne, int colonne, double valeur)
{
    m[ligne][colonne] = valeur;
    reevaluer();
    return *this;
}

t_Matrice4x4::t_Matrice4x4(t_Point const& t)
{
    fixerIdentite();
    ajouterTranslation(t);
}

t_Matrice4x4& t_Matrice4x4::fixerIdentite()
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            m[i][j] = i == j ? 1.0 : 0.0;
    reevaluer();
    return *this;
}

t_Matrice4x4& t_Matrice4x4::fixerNulle()
{
    for (auto& ligne : m)
        for (double& v : ligne)
            v = 0.0;
    reevaluer();
    return *this;
}

t_Matrice4x4& t_Matrice4x4::fixerTranslation(t_Point const& t)
{
    fixerIdentite();
    m[3][0] = t.x;
    m[3][1] = t.y;
    m[3][2] = t.z;
    reevaluer();
    return *this;
}

t_Matrice4x4& t_Matrice4x4::fixerScale(t_Point const& v)
{
    fixerIdentite();
    m[0][0] = v.x;
    m[1][1] = v.y;
    m[2][2] = v.z;
    reevaluer();
    return *this;
}

t_Matrice4x4& t_Matrice4x4::fixerScale(double s)
{
    return fixerScale(t_Point(s, s, s));
}

t_Matrice4x4& t_Matrice4x4::transposer()
{
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j) {
            const double v = m[i][j];
            m[i][j] = m[j][i];
            m[j][i] = v;
        }
    reevaluer();
    return *this;
}

double t_Matrice4x4::avoirDeterminant() const
{
    return m[0][0] * mineur(m, 0, 0) - m[0][1] * mineur(m, 0, 1) + m[0][2] * mineur(m, 0, 2)
        - m[0][3] * mineur(m, 0, 3);
}

t_Matrice4x4& t_Matrice4x4::inverser()
{
    const double determinant = avoirDeterminant();
    if (std::fabs(determinant) < k_determinantMinimal)
        throw std::bad_exception();
    t_Elements inverse;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            const double cofacteur = (i + j) % 2 == 0 ? mineur(m, i, j) : -mineur(m, i, j);
            inverse[j][i] = cofacteur / determinant;
        }
    m = inverse;
    reevaluer();
    return *this;
}

t_Matrice4x4& t_Matrice4x4::inverserTransformationHomogene()
{
    if (m[0][3] != 0.0 || m[1][3] != 0.0 || m[2][3] != 0.0 || m[3][3] != 1.0)
        throw "Ce n'est surement pas une matrice de transformation homogene";
    const t_Point t(-m[3][0], -m[3][1], -m[3][2]);
    t_Elements inverse;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            inverse[i][j] = m[j][i];
        inverse[i][3] = 0.0;
    }
    // Row 3 is -t x R transposed: element j is the sum over k of -t[k] * R[j][k].
    for (int j = 0; j < 3; ++j)
        inverse[3][j] = t.x * inverse[0][j] + t.y * inverse[1][j] + t.z * inverse[2][j];
    inverse[3][3] = 1.0;
    m = inverse;
    reevaluer();
    return *this;
}

t_Matrice4x4& t_Matrice4x4::operator*=(t_Matrice4x4 const& b)
{
    t_Elements produit;
    multiplier(m, b.m, produit);
    m = produit;
    reevaluer();
    return *this;
}

t_Matrice4x4& t_Matrice4x4::ajouterTransformation(t_Matrice4x4 const& b)
{
    return *this *= b;
}

// The shortcut of ajouterTranslation must give exactly the bits of the full product
// with a translation matrix, signed zeros included, since placements are replayed
// from recorded matrices. For a matrix with column 3 = (+0, +0, +0, 1), finite
// entries and no -0, and a finite t, every term the full product adds to rows 0 to 2
// and to column 3 is a zero that cannot change its sum (each such sum already holds
// a non-zero value or a +0), so only row 3 changes, by a plain addition of t.
// Anything else (a -0 whose sign the sum of zeros could flip, an infinity or NaN
// that a product by 0 turns into NaN) takes the full product.
//
// The addition leaves rows 0 to 2 and column 3 as they were, and never makes a -0
// in row 3 (a rounded sum is -0 only when both terms are): after it, only the
// finiteness of row 3 is in doubt, and that is all the shortcut judges again.
void t_Matrice4x4::reevaluer()
{
    bool simple = m[0][3] == 0.0 && m[1][3] == 0.0 && m[2][3] == 0.0 && m[3][3] == 1.0;
    for (int i = 0; i < 4 && simple; ++i)
        for (int j = 0; j < 4 && simple; ++j)
            simple = estSimple(m[i][j]);
    translationDirecte = simple;
}

t_Matrice4x4& t_Matrice4x4::ajouterTranslationComplete(t_Point const& t)
{
    t_Matrice4x4 translation;
    translation.fixerTranslation(t);
    return *this *= translation;
}

t_Matrice4x4& t_Matrice4x4::operator+=(t_Matrice4x4 const& b)
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            m[i][j] += b.m[i][j];
    reevaluer();
    return *this;
}

t_Matrice4x4& t_Matrice4x4::fixerRotation(t_Point const& axe, double angle)
{
    double x = 0.0;
    double y = 1.0;
    double z = 0.0;
    if (std::fabs(axe.x) >= t_Point::kEpsilon_pt || std::fabs(axe.y) >= t_Point::kEpsilon_pt
        || std::fabs(axe.z) >= t_Point::kEpsilon_pt) {
        const double module = axe.avoirModule();
        x = axe.x / module;
        y = axe.y / module;
        z = axe.z / module;
    }
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const double t = 1.0 - c;

    m[0][0] = t * x * x + c;
    m[0][1] = t * x * y + s * z;
    m[0][2] = t * x * z - s * y;
    m[0][3] = 0.0;
    m[1][0] = t * x * y - s * z;
    m[1][1] = t * y * y + c;
    m[1][2] = t * y * z + s * x;
    m[1][3] = 0.0;
    m[2][0] = t * x * z + s * y;
    m[2][1] = t * y * z - s * x;
    m[2][2] = t * z * z + c;
    m[2][3] = 0.0;
    m[3][0] = 0.0;
    m[3][1] = 0.0;
    m[3][2] = 0.0;
    m[3][3] = 1.0;
    reevaluer();
    return *this;
}

t_Matrice4x4& t_Matrice4x4::fixerBissectrice(t_Point const& u, t_Point const& v)
{
    if (u.avoirModule() < t_Point::kEpsilon_pt || v.avoirModule() < t_Point::kEpsilon_pt)
        return fixerIdentite();
    const double a1 = std::atan2(u.y, u.x);
    const double d = std::atan2(v.y, v.x) - a1;
    double angle = a1 + d / 2.0;
    if (d < 0.0)
        angle += 3.141592653589793;
    return fixerRotation(t_Point::k_Z_unitaire, angle);
}

t_Matrice4x4& t_Matrice4x4::ajouterRotation(t_Point const& axe, double angle, t_Point const& centre)
{
    t_Matrice4x4 rotation;
    rotation.fixerRotation(axe, angle);
    ajouterTranslation(-centre);
    *this *= rotation;
    return ajouterTranslation(centre);
}

t_Matrice4x4& t_Matrice4x4::ajouterRotation(t_Point const& axe, double angle)
{
    return ajouterRotation(axe, angle, t_Point::k_Zero);
}

t_Point t_Matrice4x4::avoirRotation() const
{
    return t_Point(std::atan2(m[1][2], m[2][2]), -std::asin(m[0][2]), std::atan2(m[0][1], m[0][0]));
}

t_Matrice4x4 operator*(t_Matrice4x4 const& a, t_Matrice4x4 const& b)
{
    t_Matrice4x4 c;
    multiplier(a.m, b.m, c.m);
    c.reevaluer();
    return c;
}

t_Matrice4x4 operator+(t_Matrice4x4 const& a, t_Matrice4x4 const& b)
{
    t_Matrice4x4 c(a);
    c += b;
    return c;
}

} // namespace n_Placeur
