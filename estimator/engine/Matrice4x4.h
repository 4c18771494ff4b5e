#pragma once

#include "estimator/engine/Point.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace n_Placeur {

// Homogeneous 4x4 matrix of the engine, m[row][column].
//
// Points are row vectors multiplied on the left, p' = (x, y, z, 1) x M, so the
// translation sits in row 3 and a rigid transform has column 3 = (0, 0, 0, 1).
// Composition appends on the right: applying A and then B is A x B, and every
// ajouter... operation multiplies this matrix on the right by the new transform.
// (The pattern layer's matrices follow the opposite convention; nothing is shared.)
//
// Every operation that changes the matrix returns it, so that calls can be chained.
class t_Matrice4x4
{
public:
    // The identity.
    t_Matrice4x4();
    // The translation by t.
    explicit t_Matrice4x4(t_Point const& t);
    t_Matrice4x4(t_Matrice4x4 const&) = default;
    t_Matrice4x4& operator=(t_Matrice4x4 const&) = default;
    virtual ~t_Matrice4x4() = default;

    double avoirElement(int ligne, int colonne) const { return m[ligne][colonne]; }
    t_Matrice4x4& fixerElement(int ligne, int colonne, double valeur);

    t_Matrice4x4& fixerIdentite();
    t_Matrice4x4& fixerNulle();
    // The identity with row 3 = (t.x, t.y, t.z, 1).
    t_Matrice4x4& fixerTranslation(t_Point const& t);
    t_Matrice4x4& fixerScale(t_Point const& v);
    t_Matrice4x4& fixerScale(double s);
    t_Matrice4x4& transposer();

    double avoirDeterminant() const;
    // Replaces the matrix by its inverse; std::bad_exception, matrix unchanged, when
    // the determinant is below 1e-5 in absolute value.
    t_Matrice4x4& inverser();
    // Replaces a rigid transform by its inverse, without checking orthogonality;
    // throws the plain string "Ce n'est surement pas une matrice de transformation
    // homogene", matrix unchanged, when column 3 is not exactly (0, 0, 0, 1).
    t_Matrice4x4& inverserTransformationHomogene();

    t_Matrice4x4& operator*=(t_Matrice4x4 const& b);
    t_Matrice4x4& ajouterTransformation(t_Matrice4x4 const& b);
    // Every move of every piece comes here: the common case is inline.
    t_Matrice4x4& ajouterTranslation(t_Point const& t)
    {
        // The sum is finite only when all three terms are. Where it runs over with
        // finite terms, the full product takes over, as exact if slower.
        if (translationDirecte && estFini(t.x + t.y + t.z)) {
            m[3][0] = m[3][0] + t.x;
            m[3][1] = m[3][1] + t.y;
            m[3][2] = m[3][2] + t.z;
            translationDirecte = estFini(m[3][0] + m[3][1] + m[3][2]);
            return *this;
        }
        return ajouterTranslationComplete(t);
    }
    t_Matrice4x4& operator+=(t_Matrice4x4 const& b);

    // Rotation about an axis through the origin; a null axis stands for y. A positive
    // angle about z turns the plane counter-clockwise.
    t_Matrice4x4& fixerRotation(t_Point const& axe, double angle);
    // Rotation about z to the bisector of u and v (identity for a null vector).
    t_Matrice4x4& fixerBissectrice(t_Point const& u, t_Point const& v);
    // this x translation(-centre) x rotation(axe, angle) x translation(centre).
    t_Matrice4x4& ajouterRotation(t_Point const& axe, double angle, t_Point const& centre);
    t_Matrice4x4& ajouterRotation(t_Point const& axe, double angle);

    t_Point avoirTranslation() const { return t_Point(m[3][0], m[3][1], m[3][2]); }
    // Angles of rotation about x, y and z, in radians.
    t_Point avoirRotation() const;

    friend t_Matrice4x4 operator*(t_Matrice4x4 const& a, t_Matrice4x4 const& b);
    friend t_Matrice4x4 operator+(t_Matrice4x4 const& a, t_Matrice4x4 const& b);

    friend t_Point operator*(t_Point const& p, t_Matrice4x4 const& a)
    {
        auto const& m = a.m;
        return t_Point(p.x * m[0][0] + p.y * m[1][0] + p.z * m[2][0] + m[3][0],
                       p.x * m[0][1] + p.y * m[1][1] + p.z * m[2][1] + m[3][1],
                       p.x * m[0][2] + p.y * m[1][2] + p.z * m[2][2] + m[3][2]);
    }

private:
    using t_Elements = std::array<std::array<double, 4>, 4>;

    t_Matrice4x4& ajouterTranslationComplete(t_Point const& t);
    // Judges the matrix again for the shortcut of ajouterTranslation (see
    // Matrice4x4.cpp): every change of the matrix other than that shortcut ends here.
    void reevaluer();

    // Finite and not -0. Tested on the bits: an exponent of all ones is an infinity
    // or a NaN; -0 is the sign bit alone.
    static bool estSimple(double v)
    {
        const std::uint64_t b = bits(v);
        return (b & k_exposant) != k_exposant && b != k_zeroNegatif;
    }
    static bool estFini(double v) { return (bits(v) & k_exposant) != k_exposant; }
    static std::uint64_t bits(double v)
    {
        std::uint64_t b;
        std::memcpy(&b, &v, sizeof b);
        return b;
    }
    static constexpr std::uint64_t k_exposant = 0x7ff0000000000000ull;
    static constexpr std::uint64_t k_zeroNegatif = 0x8000000000000000ull;

    t_Elements m;
    // Every entry is finite and no -0, and column 3 is (+0, +0, +0, 1): a finite
    // translation may be added to row 3 alone. Decided whenever the matrix changes,
    // never at every move.
    bool translationDirecte = true;
};

t_Matrice4x4 operator*(t_Matrice4x4 const& a, t_Matrice4x4 const& b);
t_Matrice4x4 operator+(t_Matrice4x4 const& a, t_Matrice4x4 const& b);

} // namespace n_Placeur
