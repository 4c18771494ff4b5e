/*
 * Does the arithmetic of small dense matrices and builds the 3x3 plane transforms on top of it.
 * Shapes are known only at run time, so small helpers read them from the rows and select the 2x2
 * or 3x3 formula. Sums, products, inverses and transposes are built in a separate object and
 * assigned at the end. For transforms, a Set method writes a complete matrix, while an Acc method
 * fills a temporary with the matching Set and multiplies it in on the left, or on the right for
 * the Inv variants.
 */
#include "Laybook/geo/MatriceR.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/geo/Point2D.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QtGlobal>

#include <cmath>

namespace {

// Two texts that differ only by the full stop, and callers have told them apart:
// the first is a shape no formula exists for, the second a singular matrix.
QString textForme()
{
    return QCoreApplication::translate("QCoreApplication", "Invalid Determinant.");
}

QString textSinguliere()
{
    return QCoreApplication::translate("QCoreApplication", "Invalid Determinant");
}

// The guard is needed because front() on a matrix without rows is undefined; a 0 x 5 matrix
// therefore reports 0 columns.
int nbColonnes(t_MatriceR const& m)
{
    return m.empty() ? 0 : static_cast<int>(m.front().size());
}

int nbLignes(t_MatriceR const& m)
{
    return static_cast<int>(m.size());
}

bool estCarree(t_MatriceR const& m, int n)
{
    return nbLignes(m) == n && nbColonnes(m) == n;
}

} // namespace

t_MatriceR::t_MatriceR(short lignes, short colonnes, double const* valeurs) : t_Matrice<double>(lignes, colonnes)
{
    // An empty shape has nothing to copy, so a null valeurs is accepted here and rejected for any
    // other shape.
    if (lignes == 0 || colonnes == 0)
        return;
    KIV_ASSERT(valeurs != nullptr);
    for (int i = 0; i < lignes; ++i) {
        QVector<double>& ligne = (*this)[i];
        // Row-major source: with 3 columns, element (1, 2) comes from valeurs[5].
        for (int j = 0; j < colonnes; ++j)
            ligne[j] = valeurs[i * colonnes + j];
    }
}

t_MatriceR& t_MatriceR::Set_Nulle()
{
    for (QVector<double>& ligne : *this)
        ligne.fill(0.0);
    return *this;
}

t_MatriceR& t_MatriceR::Set_Identite()
{
    // A non-square matrix is accepted: ones go where row and column indices match, and the rest
    // becomes 0.
    int const colonnes = nbColonnes(*this);
    for (int i = 0; i < nbLignes(*this); ++i) {
        QVector<double>& ligne = (*this)[i];
        for (int j = 0; j < colonnes; ++j)
            ligne[j] = (i == j) ? 1.0 : 0.0;
    }
    return *this;
}

double t_MatriceR::Determinant() const
{
    t_MatriceR const& m = *this;
    if (estCarree(m, 2))
        return m[0][0] * m[1][1] - m[0][1] * m[1][0];
    if (estCarree(m, 3)) {
        // Expansion along the first column; the order of the terms fixes the rounding.
        return m[0][0] * m[1][1] * m[2][2] - m[0][0] * m[1][2] * m[2][1] - m[1][0] * m[0][1] * m[2][2]
             + m[1][0] * m[0][2] * m[2][1] + m[2][0] * m[0][1] * m[1][2] - m[2][0] * m[0][2] * m[1][1];
    }
    KIV_THROW(KivSystem::FatalError(textForme()));
}

// Divides the transposed cofactors by the determinant. For {2, 1; 5, 3} the determinant is 1 and
// the result is {3, -1; -5, 2}.
t_MatriceR& t_MatriceR::Inverse()
{
    // An alias of this object, not a copy: every element must be read before the assignment to
    // *this below.
    t_MatriceR const& m = *this;
    // The shape is tested before the determinant is taken, so the 3x3 formula below can be reached
    // only by a 3x3 matrix.
    bool const deux = estCarree(m, 2);
    if (!deux && !estCarree(m, 3))
        KIV_THROW(KivSystem::FatalError(textForme()));
    double const d = Determinant();
    if (d == 0.0)
        KIV_THROW(KivSystem::FatalError(textSinguliere()));

    // Built aside so that nothing changes until the inverse is complete.
    if (deux) {
        double const valeurs[] = {m[1][1] / d, -m[0][1] / d, -m[1][0] / d, m[0][0] / d};
        *this = t_MatriceR(2, 2, valeurs);
        return *this;
    }
    double const valeurs[] = {
        (m[1][1] * m[2][2] - m[1][2] * m[2][1]) / d,
        -(m[0][1] * m[2][2] - m[0][2] * m[2][1]) / d,
        (m[0][1] * m[1][2] - m[0][2] * m[1][1]) / d,
        -(m[1][0] * m[2][2] - m[1][2] * m[2][0]) / d,
        (m[0][0] * m[2][2] - m[0][2] * m[2][0]) / d,
        -(m[0][0] * m[1][2] - m[0][2] * m[1][0]) / d,
        (m[1][0] * m[2][1] - m[1][1] * m[2][0]) / d,
        -(m[0][0] * m[2][1] - m[0][1] * m[2][0]) / d,
        (m[0][0] * m[1][1] - m[0][1] * m[1][0]) / d,
    };
    *this = t_MatriceR(3, 3, valeurs);
    return *this;
}

t_MatriceR& t_MatriceR::Transpose()
{
    t_MatriceR const& m = *this;
    int const lignes = nbLignes(m);
    int const colonnes = nbColonnes(m);
    // The shape itself changes, 2 x 3 becoming 3 x 2, so the result needs its own matrix and
    // cannot be swapped in place.
    t_MatriceR t(static_cast<short>(colonnes), static_cast<short>(lignes));
    for (int i = 0; i < lignes; ++i)
        for (int j = 0; j < colonnes; ++j)
            t[j][i] = m[i][j];
    *this = t;
    return *this;
}

// The sum is complete before it is assigned, so a matrix can be added to itself.
t_MatriceR& t_MatriceR::operator+=(t_MatriceR const& autre)
{
    *this = *this + autre;
    return *this;
}

// The product is complete before it is assigned, so squaring with m *= m works. The column count
// becomes that of the right operand.
t_MatriceR& t_MatriceR::operator*=(t_MatriceR const& autre)
{
    *this = *this * autre;
    return *this;
}

void t_MatriceR::write(QDataStream& stream) const
{
    for (QVector<double> const& ligne : *this)
        for (double const valeur : ligne)
            stream << valeur;
}

void t_MatriceR::read(QDataStream& stream)
{
    // Read aside: a truncated record must not leave a matrix half overwritten with the
    // zeros the stream makes up; the caller learns of the failure from the stream.
    t_MatriceR lu(*this);
    // The copy supplies the shape, hence how many values are consumed. Iterating it for writing
    // detaches its rows from this matrix, which is what keeps the old values intact.
    for (QVector<double>& ligne : lu)
        for (double& valeur : ligne)
            stream >> valeur;
    if (stream.status() == QDataStream::Ok)
        *this = lu;
}

// Moves past what write() produces for a matrix of this shape, without changing this one: 3 x 3
// gives 72 bytes. The 8 assumes the stream's default double precision.
void t_MatriceR::skip(QDataStream& stream) const
{
    int const octets = nbLignes(*this) * nbColonnes(*this) * 8;
    if (octets > 0)
        stream.skipRawData(octets);
}

t_MatriceR operator+(t_MatriceR const& a, t_MatriceR const& b)
{
    int const lignes = nbLignes(a);
    int const colonnes = nbColonnes(a);
    // Checked only where Qt's assertions are compiled in, so callers must respect the shapes
    // themselves. Extra rows or columns of b are ignored.
    Q_ASSERT(nbLignes(b) >= lignes && nbColonnes(b) >= colonnes);
    t_MatriceR somme(a);
    for (int i = 0; i < lignes; ++i) {
        QVector<double>& ligne = somme[i];
        for (int j = 0; j < colonnes; ++j)
            ligne[j] += b[i][j];
    }
    return somme;
}

// Row by column product: 2 x 3 times 3 x 1 gives 2 x 1. The inner length comes from a, so surplus
// rows of b are not read.
t_MatriceR operator*(t_MatriceR const& a, t_MatriceR const& b)
{
    int const lignes = nbLignes(a);
    int const communs = nbColonnes(a);
    int const colonnes = nbColonnes(b);
    Q_ASSERT(nbLignes(b) >= communs);
    t_MatriceR produit(static_cast<short>(lignes), static_cast<short>(colonnes));
    for (int i = 0; i < lignes; ++i) {
        QVector<double>& ligne = produit[i];
        for (int j = 0; j < colonnes; ++j) {
            double s = 0.0;
            for (int k = 0; k < communs; ++k)
                s += a[i][k] * b[k][j];
            ligne[j] = s;
        }
    }
    return produit;
}

// ---------------------------------------------------------------------------
// t_MatriceTR3x3

t_MatriceTR3x3::t_MatriceTR3x3(t_MatriceR const& m) : t_MatriceR(3, 3)
{
    KIV_ASSERT(nbLignes(m) >= 3 && nbColonnes(m) >= 3);
    // Each row is cut to its first three values, so a larger matrix is cropped and the new one is
    // exactly 3 x 3.
    for (int i = 0; i < 3; ++i)
        (*this)[i] = m[i].mid(0, 3);
}

namespace {

// Every Set operation writes all nine elements, whatever the matrix held.
void remplir(t_MatriceTR3x3& m, double m00, double m01, double m02, double m10, double m11, double m12)
{
    // Whole rows are replaced rather than single elements, which also fixes their length at 3. The
    // constant last row keeps the matrix affine.
    m[0] = QVector<double>{m00, m01, m02};
    m[1] = QVector<double>{m10, m11, m12};
    m[2] = QVector<double>{0.0, 0.0, 1.0};
}

} // namespace

// The third column is c - R c, which leaves the centre where it is. A quarter turn about (1, 0)
// gives the offsets 1 and -1, so (2, 0) goes to (1, 1).
t_MatriceTR3x3& t_MatriceTR3x3::Set_Rotation(double angle, t_Point2D const& centre)
{
    double const co = std::cos(angle);
    double const si = std::sin(angle);
    // p -> R(p - c) + c
    remplir(*this, co, -si, (1.0 - co) * centre.x + si * centre.y, si, co, (1.0 - co) * centre.y - si * centre.x);
    return *this;
}

t_MatriceTR3x3& t_MatriceTR3x3::Set_Rotation(double angle)
{
    return Set_Rotation(angle, t_Point2D::Point2D_Nul);
}

// The offsets (1 - s) * centre hold the centre still: with sx = 2 and centre.x = 3 the offset is
// -3, and x = 3 maps to 6 - 3 = 3.
t_MatriceTR3x3& t_MatriceTR3x3::Set_Scaling(double sx, double sy, t_Point2D const& centre)
{
    remplir(*this, sx, 0.0, (1.0 - sx) * centre.x, 0.0, sy, (1.0 - sy) * centre.y);
    return *this;
}

t_MatriceTR3x3& t_MatriceTR3x3::Set_Scaling(double s, t_Point2D const& centre)
{
    return Set_Scaling(s, s, centre);
}

t_MatriceTR3x3& t_MatriceTR3x3::Set_Scaling(double s)
{
    return Set_Scaling(s, s, t_Point2D::Point2D_Nul);
}

t_MatriceTR3x3& t_MatriceTR3x3::Set_Symetrie_X()
{
    // Negates y, which mirrors in the x axis.
    remplir(*this, 1.0, 0.0, 0.0, 0.0, -1.0, 0.0);
    return *this;
}

t_MatriceTR3x3& t_MatriceTR3x3::Set_Symetrie_Y()
{
    // Negates x, which mirrors in the y axis.
    remplir(*this, -1.0, 0.0, 0.0, 0.0, 1.0, 0.0);
    return *this;
}

t_MatriceTR3x3& t_MatriceTR3x3::Set_Translation(t_Point2D const& t)
{
    remplir(*this, 1.0, 0.0, t.x, 0.0, 1.0, t.y);
    return *this;
}

// T x M: t acts on what this matrix already produces.
t_MatriceTR3x3& t_MatriceTR3x3::Composer_Apres(t_MatriceTR3x3 const& t)
{
    // The product is a plain t_MatriceR and the conversion back is explicit, so the assignment
    // goes through the base. Both factors are 3x3, so the shape is kept.
    static_cast<t_MatriceR&>(*this) = t * *this;
    return *this;
}

// M x T: t acts on the input first. With inverse arguments this keeps a matrix the
// inverse of a twin on which the forward operation is accumulated.
t_MatriceTR3x3& t_MatriceTR3x3::Composer_Avant(t_MatriceTR3x3 const& t)
{
    // Order matters: if the twin becomes B x A, its inverse is A⁻¹ x B⁻¹, so each new inverse must
    // be added on the right.
    static_cast<t_MatriceR&>(*this) = *this * t;
    return *this;
}

t_MatriceTR3x3& t_MatriceTR3x3::Acc_Rotation(double angle, t_Point2D const& centre)
{
    return Composer_Apres(t_MatriceTR3x3().Set_Rotation(angle, centre));
}

t_MatriceTR3x3& t_MatriceTR3x3::Acc_Rotation(double angle)
{
    return Composer_Apres(t_MatriceTR3x3().Set_Rotation(angle));
}

// The inverse of a rotation is the opposite angle about the same centre.
t_MatriceTR3x3& t_MatriceTR3x3::Acc_RotationInv(double angle, t_Point2D const& centre)
{
    return Composer_Avant(t_MatriceTR3x3().Set_Rotation(-angle, centre));
}

t_MatriceTR3x3& t_MatriceTR3x3::Acc_RotationInv(double angle)
{
    return Composer_Avant(t_MatriceTR3x3().Set_Rotation(-angle));
}

t_MatriceTR3x3& t_MatriceTR3x3::Acc_Scaling(double sx, double sy, t_Point2D const& centre)
{
    return Composer_Apres(t_MatriceTR3x3().Set_Scaling(sx, sy, centre));
}

t_MatriceTR3x3& t_MatriceTR3x3::Acc_Scaling(double s, t_Point2D const& centre)
{
    return Composer_Apres(t_MatriceTR3x3().Set_Scaling(s, centre));
}

t_MatriceTR3x3& t_MatriceTR3x3::Acc_Scaling(double s)
{
    return Composer_Apres(t_MatriceTR3x3().Set_Scaling(s));
}

// The centre stays the same and the factor is inverted, so s must not be 0.
t_MatriceTR3x3& t_MatriceTR3x3::Acc_ScalingInv(double s, t_Point2D const& centre)
{
    return Composer_Avant(t_MatriceTR3x3().Set_Scaling(1.0 / s, centre));
}

t_MatriceTR3x3& t_MatriceTR3x3::Acc_ScalingInv(double s)
{
    return Composer_Avant(t_MatriceTR3x3().Set_Scaling(1.0 / s));
}

t_MatriceTR3x3& t_MatriceTR3x3::Acc_Symetrie_X()
{
    return Composer_Apres(t_MatriceTR3x3().Set_Symetrie_X());
}

t_MatriceTR3x3& t_MatriceTR3x3::Acc_Symetrie_Y()
{
    return Composer_Apres(t_MatriceTR3x3().Set_Symetrie_Y());
}

// A mirror is its own inverse, so the matrix is the one Acc_Symetrie_X uses; only the side of the
// product differs.
t_MatriceTR3x3& t_MatriceTR3x3::Acc_SymetrieInv_X()
{
    return Composer_Avant(t_MatriceTR3x3().Set_Symetrie_X());
}

t_MatriceTR3x3& t_MatriceTR3x3::Acc_SymetrieInv_Y()
{
    return Composer_Avant(t_MatriceTR3x3().Set_Symetrie_Y());
}

// Example: after a scaling by 2 about the origin, adding the translation (1, 0) sends x = 3 to 2 *
// 3 + 1 = 7, not to 2 * (3 + 1) = 8.
t_MatriceTR3x3& t_MatriceTR3x3::Acc_Translation(t_Point2D const& t)
{
    return Composer_Apres(t_MatriceTR3x3().Set_Translation(t));
}

t_MatriceTR3x3& t_MatriceTR3x3::Acc_TranslationInv(t_Point2D const& t)
{
    return Composer_Avant(t_MatriceTR3x3().Set_Translation(-t));
}

// A pure rotation gives cos² on this test, which is never negative, while Set_Symetrie_X gives 1 *
// -1 and so true.
bool t_MatriceTR3x3::Est_Image_Miroir() const
{
    t_MatriceTR3x3 const& m = *this;
    return m[0][0] * m[1][1] < 0.0;
}

// For a rotation followed by a scaling, row 0 is (sx cos, -sx sin), whose length is |sx|. The sign
// is lost, so a mirrored axis still reports a positive scale.
double t_MatriceTR3x3::Obtiens_Scale_X() const
{
    t_MatriceTR3x3 const& m = *this;
    return std::sqrt(m[0][0] * m[0][0] + m[0][1] * m[0][1]);
}

double t_MatriceTR3x3::Obtiens_Scale_Y() const
{
    t_MatriceTR3x3 const& m = *this;
    return std::sqrt(m[1][0] * m[1][0] + m[1][1] * m[1][1]);
}

t_MatriceTR3x3& t_MatriceTR3x3::Retire_Rotation_Symetrie()
{
    // Both scales must be taken before the rows are overwritten, since each one needs both linear
    // elements of its row. Being lengths, they are what removes the mirroring.
    double const sx = Obtiens_Scale_X();
    double const sy = Obtiens_Scale_Y();
    QVector<double>& l0 = (*this)[0];
    QVector<double>& l1 = (*this)[1];
    l0[0] = sx;
    l0[1] = 0.0;
    l1[0] = 0.0;
    l1[1] = sy;
    return *this;
}

// The last row is not read: it is taken to be 0, 0, 1, so there is no division by a third
// coordinate.
t_Point2D operator*(t_MatriceTR3x3 const& m, t_Point2D const& p)
{
    return t_Point2D(m[0][0] * p.x + m[0][1] * p.y + m[0][2], m[1][0] * p.x + m[1][1] * p.y + m[1][2]);
}
