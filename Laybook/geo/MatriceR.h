#pragma once

// Dense real matrices of the pattern layer: the general matrix with determinant,
// inverse and products for small sizes, the 3x3 homogeneous transform of the plane
// and the 2x2 matrix. Rows are implicitly shared, so copies are cheap and
// independent. Angles are in radians, counter-clockwise with the y axis up.

#include <QVector>

#include <cstddef>
#include <new>
#include <vector>

class QDataStream;
class t_Point2D;

// One QVector per row; the column count is the length of row 0 (0 without rows).
template <class T>
class t_Matrice : public std::vector<QVector<T>>
{
public:
    t_Matrice(short lignes, short colonnes)
        : std::vector<QVector<T>>(taille(lignes), QVector<T>(static_cast<qsizetype>(taille(colonnes))))
    {
    }
    virtual ~t_Matrice() = default;

private:
    // A negative count is an allocation failure, as callers have always caught it;
    // left to std::vector it would become a huge size and a length_error.
    static std::size_t taille(short n)
    {
        if (n < 0)
            throw std::bad_alloc();
        return static_cast<std::size_t>(n);
    }
};

class t_MatriceR : public t_Matrice<double>
{
public:
    // 1 x 1, holding 0.
    t_MatriceR() : t_Matrice<double>(1, 1) {}
    // Zeros.
    t_MatriceR(short lignes, short colonnes) : t_Matrice<double>(lignes, colonnes) {}
    // Filled row by row from lignes x colonnes values.
    t_MatriceR(short lignes, short colonnes, double const* valeurs);

    t_MatriceR& Set_Nulle();
    t_MatriceR& Set_Identite();
    // 2x2 and 3x3 only; FatalError "Invalid Determinant." otherwise.
    double Determinant() const;
    // 2x2 and 3x3 only ("Invalid Determinant." otherwise). FatalError "Invalid
    // Determinant" for an exactly zero determinant: no tolerance, so a nearly singular
    // matrix is inverted. A failure leaves the matrix as it was.
    t_MatriceR& Inverse();
    t_MatriceR& Transpose();
    t_MatriceR& operator+=(t_MatriceR const& autre);
    // Other on the right.
    t_MatriceR& operator*=(t_MatriceR const& autre);

    // The values only, row by row, as 8-byte doubles in the stream's byte order; no
    // shape, count or version. The reader reads into the shape the matrix already has
    // and keeps its old values when the stream fails.
    void write(QDataStream& stream) const;
    void read(QDataStream& stream);
    void skip(QDataStream& stream) const;
};

// Neither compares shapes: b must be at least as large as a (sum) or have at least
// a's column count in rows (product). The result has a's rows.
t_MatriceR operator+(t_MatriceR const& a, t_MatriceR const& b);
t_MatriceR operator*(t_MatriceR const& a, t_MatriceR const& b);

// The affine map (x, y) -> (m00 x + m01 y + m02, m10 x + m11 y + m12). A fresh one is
// all zeros, not the identity.
class t_MatriceTR3x3 : public t_MatriceR
{
public:
    t_MatriceTR3x3() : t_MatriceR(3, 3) {}
    // The top left 3x3 block; m has at least 3 rows and 3 columns.
    explicit t_MatriceTR3x3(t_MatriceR const& m);

    t_MatriceTR3x3& Set_Rotation(double angle, t_Point2D const& centre);
    t_MatriceTR3x3& Set_Rotation(double angle);
    t_MatriceTR3x3& Set_Scaling(double sx, double sy, t_Point2D const& centre);
    t_MatriceTR3x3& Set_Scaling(double s, t_Point2D const& centre);
    t_MatriceTR3x3& Set_Scaling(double s);
    t_MatriceTR3x3& Set_Symetrie_X();
    t_MatriceTR3x3& Set_Symetrie_Y();
    t_MatriceTR3x3& Set_Translation(t_Point2D const& t);

    // Forward operations apply after what the matrix already does (T x M); the Inv
    // operations compose the inverse on the input side (M x T).
    t_MatriceTR3x3& Acc_Rotation(double angle, t_Point2D const& centre);
    t_MatriceTR3x3& Acc_Rotation(double angle);
    t_MatriceTR3x3& Acc_RotationInv(double angle, t_Point2D const& centre);
    t_MatriceTR3x3& Acc_RotationInv(double angle);
    t_MatriceTR3x3& Acc_Scaling(double sx, double sy, t_Point2D const& centre);
    t_MatriceTR3x3& Acc_Scaling(double s, t_Point2D const& centre);
    t_MatriceTR3x3& Acc_Scaling(double s);
    t_MatriceTR3x3& Acc_ScalingInv(double s, t_Point2D const& centre);
    t_MatriceTR3x3& Acc_ScalingInv(double s);
    t_MatriceTR3x3& Acc_Symetrie_X();
    t_MatriceTR3x3& Acc_Symetrie_Y();
    t_MatriceTR3x3& Acc_SymetrieInv_X();
    t_MatriceTR3x3& Acc_SymetrieInv_Y();
    t_MatriceTR3x3& Acc_Translation(t_Point2D const& t);
    t_MatriceTR3x3& Acc_TranslationInv(t_Point2D const& t);

    // m00 x m11 < 0: the leading diagonal, not the determinant.
    bool Est_Image_Miroir() const;
    // The lengths of the first and second rows' linear parts.
    double Obtiens_Scale_X() const;
    double Obtiens_Scale_Y() const;
    // Keeps the scales on the diagonal and drops rotation and mirroring; the
    // translation column stays.
    t_MatriceTR3x3& Retire_Rotation_Symetrie();

private:
    t_MatriceTR3x3& Composer_Apres(t_MatriceTR3x3 const& t);
    t_MatriceTR3x3& Composer_Avant(t_MatriceTR3x3 const& t);
};

t_Point2D operator*(t_MatriceTR3x3 const& m, t_Point2D const& p);

class t_MatriceR2x2 : public t_MatriceR
{
public:
    t_MatriceR2x2() : t_MatriceR(2, 2) {}
};
