/*
 * Accumulates geometric changes into one matrix and carries points through it or through its
 * inverse. The Acc_ methods reach the matrix through aChanger, which first marks the cached
 * inverse stale; AppliqueInv rebuilds that inverse when next needed. Any new code that writes to
 * Accumule has to clear Inverse_Valide as well, or points would be carried back through an
 * outdated inverse. Copies, exchanges and the rotation-only extraction each settle the flag for
 * the matrix they end up with, while streaming and comparison deal with the accumulated matrix
 * alone.
 */
#include "Laybook/geo/FctTransfert.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/geo/Point2D.h"

#include <QDataStream>

t_FctTransfert::t_FctTransfert()
{
    // Only the diagonal is set: the other elements are the zeros a fresh matrix holds.
    Accumule[0][0] = 1.0;
    Accumule[1][1] = 1.0;
    Accumule[2][2] = 1.0;
}

t_MatriceTR3x3& t_FctTransfert::Initialise()
{
    Accumule.Set_Identite();
    Inverse_Valide = false;
    // The caller gets the matrix itself. Changes made through this reference after an AppliqueInv
    // do not clear the flag, so the caller has to do it.
    return Accumule;
}

t_Point2D t_FctTransfert::operator()(t_Point2D const& p) const
{
    return Accumule * p;
}

void t_FctTransfert::Applique(t_Point2D* p) const
{
    KIV_ASSERT(p != nullptr);
    *p = Accumule * *p;
}

void t_FctTransfert::AppliqueInv(t_Point2D* p) const
{
    KIV_ASSERT(p != nullptr);
    // The cache is mutable, so this const method may write to the object. Later calls reuse the
    // inverse until a change clears the flag.
    if (!Inverse_Valide) {
        // A singular transform throws here, before the cache, the flag or the point
        // change, so the next call tries again.
        t_MatriceTR3x3 inverse(Accumule);
        inverse.Inverse();
        Inverse_Cache = inverse;
        Inverse_Valide = true;
    }
    *p = Inverse_Cache * *p;
}

namespace {

// Every change of the accumulated transform leaves the cached inverse stale.
t_MatriceTR3x3& aChanger(t_FctTransfert& f)
{
    // Cleared before the matrix is touched: if the change then fails, the only cost is computing
    // the inverse again.
    f.Inverse_Valide = false;
    return f.Accumule;
}

} // namespace

t_MatriceTR3x3& t_FctTransfert::Acc_Rotation(double angle, t_Point2D const& centre)
{
    return aChanger(*this).Acc_Rotation(angle, centre);
}

t_MatriceTR3x3& t_FctTransfert::Acc_Rotation(double angle)
{
    return aChanger(*this).Acc_Rotation(angle);
}

t_MatriceTR3x3& t_FctTransfert::Acc_RotationInv(double angle, t_Point2D const& centre)
{
    return aChanger(*this).Acc_RotationInv(angle, centre);
}

t_MatriceTR3x3& t_FctTransfert::Acc_RotationInv(double angle)
{
    return aChanger(*this).Acc_RotationInv(angle);
}

t_MatriceTR3x3& t_FctTransfert::Acc_Scaling(double sx, double sy, t_Point2D const& centre)
{
    return aChanger(*this).Acc_Scaling(sx, sy, centre);
}

t_MatriceTR3x3& t_FctTransfert::Acc_Scaling(double s, t_Point2D const& centre)
{
    return aChanger(*this).Acc_Scaling(s, centre);
}

t_MatriceTR3x3& t_FctTransfert::Acc_Scaling(double s)
{
    return aChanger(*this).Acc_Scaling(s);
}

t_MatriceTR3x3& t_FctTransfert::Acc_ScalingInv(double s, t_Point2D const& centre)
{
    return aChanger(*this).Acc_ScalingInv(s, centre);
}

t_MatriceTR3x3& t_FctTransfert::Acc_ScalingInv(double s)
{
    return aChanger(*this).Acc_ScalingInv(s);
}

t_MatriceTR3x3& t_FctTransfert::Acc_Symetrie_X()
{
    return aChanger(*this).Acc_Symetrie_X();
}

t_MatriceTR3x3& t_FctTransfert::Acc_Symetrie_Y()
{
    return aChanger(*this).Acc_Symetrie_Y();
}

t_MatriceTR3x3& t_FctTransfert::Acc_SymetrieInv_X()
{
    return aChanger(*this).Acc_SymetrieInv_X();
}

t_MatriceTR3x3& t_FctTransfert::Acc_SymetrieInv_Y()
{
    return aChanger(*this).Acc_SymetrieInv_Y();
}

t_MatriceTR3x3& t_FctTransfert::Acc_Translation(t_Point2D const& t)
{
    return aChanger(*this).Acc_Translation(t);
}

t_MatriceTR3x3& t_FctTransfert::Acc_TranslationInv(t_Point2D const& t)
{
    return aChanger(*this).Acc_TranslationInv(t);
}

t_FctTransfert& t_FctTransfert::Acc_Transformation(t_MatriceTR3x3 const& m)
{
    // With m on the left it acts after what is already accumulated: a translation by (1, 0)
    // followed by a scaling of 2 takes (0, 0) to (2, 0). The product is finished before Accumule
    // is written, so m may be Accumule itself.
    t_MatriceR const produit = m * Accumule;
    static_cast<t_MatriceR&>(aChanger(*this)) = produit;
    return *this;
}

t_FctTransfert& t_FctTransfert::Acc_TransformationInv(t_MatriceTR3x3 const& m)
{
    // With m on the right it acts before the accumulated transform: with the same translation and
    // scaling, (0, 0) goes to (1, 0) instead of (2, 0).
    t_MatriceR const produit = Accumule * m;
    static_cast<t_MatriceR&>(aChanger(*this)) = produit;
    return *this;
}

void t_FctTransfert::Inverser_Contenu(t_FctTransfert& autre)
{
    // From here until the branches below finish, each flag and cache still describes the matrix
    // that has just left. When neither cache is valid there is nothing more to move.
    Accumule.swap(autre.Accumule);
    // A valid cache follows the transform it belongs to.
    if (Inverse_Valide && autre.Inverse_Valide) {
        Inverse_Cache.swap(autre.Inverse_Cache);
    } else if (Inverse_Valide) {
        // One copy is enough, as the other side's cache was stale. This side gives up its flag
        // because its new transform has no computed inverse.
        autre.Inverse_Cache = Inverse_Cache;
        autre.Inverse_Valide = true;
        Inverse_Valide = false;
    } else if (autre.Inverse_Valide) {
        Inverse_Cache = autre.Inverse_Cache;
        Inverse_Valide = true;
        autre.Inverse_Valide = false;
    }
}

namespace {

// The first two values of a row divided by its scale; a row of scale 0 is left to
// the caller (kept as it was, or the zeros a fresh matrix holds).
void normaliserLigne(QVector<double>& cible, QVector<double> const& source, double echelle)
{
    // Exact test, there only to avoid dividing by zero; a tiny scale is still divided by.
    if (echelle == 0.0)
        return;
    // Both quotients are taken before either is stored, so a row can be normalised onto itself.
    // With a scale of 2, (0, -2) becomes (0, -1).
    double const a = source[0] / echelle;
    double const b = source[1] / echelle;
    cible[0] = a;
    cible[1] = b;
}

} // namespace

t_FctTransfert t_FctTransfert::Obtiens_Rotation_Symetrie() const
{
    // Starting from a copy keeps the last row, and also the first two values of a row whose scale
    // is 0.
    t_FctTransfert copie(*this);
    t_MatriceTR3x3 const& m = Accumule;
    normaliserLigne(copie.Accumule[0], m[0], m.Obtiens_Scale_X());
    normaliserLigne(copie.Accumule[1], m[1], m.Obtiens_Scale_Y());
    // The third column holds the translation, which is no part of a rotation or mirroring.
    copie.Accumule[0][2] = 0.0;
    copie.Accumule[1][2] = 0.0;
    // The copy brought along the inverse of the full transform, which does not fit the reduced
    // one.
    copie.Inverse_Valide = false;
    return copie;
}

t_MatriceR2x2 t_FctTransfert::Obtiens_Rotation_Symetrie_2x2() const
{
    t_MatriceR2x2 r;
    // Unlike the 3x3 form, a row of scale 0 stays at zero here, which makes the determinant 0.
    normaliserLigne(r[0], Accumule[0], Accumule.Obtiens_Scale_X());
    normaliserLigne(r[1], Accumule[1], Accumule.Obtiens_Scale_Y());
    return r;
}

bool t_FctTransfert::Symetrie_A_Eu_Lieu() const
{
    // Rows (-2, 0) and (0, 2) with scales of 2 become (-1, 0) and (0, 1), determinant -1, so true.
    // A second mirroring turns the sign back, and a collapsed row gives 0, so false.
    return Obtiens_Rotation_Symetrie_2x2().Determinant() < 0.0;
}

void t_FctTransfert::write(QDataStream& stream) const
{
    Accumule.write(stream);
}

t_FctTransfert t_FctTransfert::read(QDataStream& stream)
{
    // The new object starts with its flag down, so the first AppliqueInv computes the inverse from
    // the values read.
    t_FctTransfert lu;
    lu.Accumule.read(stream);
    return lu;
}

void t_FctTransfert::skip(QDataStream& stream)
{
    // A throwaway matrix does the skipping, which leaves the stored layout to the matrix class, as
    // write and read do.
    t_MatriceTR3x3().skip(stream);
}

bool operator==(t_FctTransfert const& a, t_FctTransfert const& b)
{
    // Element by element on purpose: QVector calls rows that share their data equal
    // without looking, and a NaN must never be equal, not even to itself.
    t_MatriceTR3x3 const& ma = a.Accumule;
    t_MatriceTR3x3 const& mb = b.Accumule;
    if (ma.size() != mb.size())
        return false;
    for (std::size_t i = 0; i < ma.size(); ++i) {
        // Row lengths are compared first so that the inner loop can index both rows. Values are
        // then compared with no tolerance: transforms built by different steps can differ in the
        // last bits and count as unequal.
        if (ma[i].size() != mb[i].size())
            return false;
        for (qsizetype j = 0; j < ma[i].size(); ++j)
            if (!(ma[i][j] == mb[i][j]))
                return false;
    }
    return true;
}
