#pragma once

// Everything that has been done to a pattern group since it was made (rotations,
// scalings, symmetries, translations), held as one homogeneous transform, so that
// points can be carried from the group's original coordinates to its current place
// and back. The inverse is computed on demand and cached.

#include "Laybook/geo/MatriceR.h"

class QDataStream;
class t_Point2D;

class t_FctTransfert
{
public:
    // The identity; no inverse cached.
    t_FctTransfert();

    t_MatriceTR3x3& Initialise();

    t_Point2D operator()(t_Point2D const& p) const;
    void Applique(t_Point2D* p) const;
    // FatalError "Invalid Determinant" for a singular transform; the point stays.
    void AppliqueInv(t_Point2D* p) const;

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
    // m x accumulated.
    t_FctTransfert& Acc_Transformation(t_MatriceTR3x3 const& m);
    // accumulated x m, with m itself: the caller passes the inverse it wants composed.
    t_FctTransfert& Acc_TransformationInv(t_MatriceTR3x3 const& m);

    // Each ends with the other's transform and a cache that matches it.
    void Inverser_Contenu(t_FctTransfert& autre);
    t_FctTransfert Obtiens_Rotation_Symetrie() const;
    t_MatriceR2x2 Obtiens_Rotation_Symetrie_2x2() const;
    // An odd number of mirrorings.
    bool Symetrie_A_Eu_Lieu() const;

    // The nine values of the accumulated transform: 72 bytes.
    void write(QDataStream& stream) const;
    static t_FctTransfert read(QDataStream& stream);
    static void skip(QDataStream& stream);

    t_MatriceTR3x3 Accumule;
    mutable t_MatriceTR3x3 Inverse_Cache;
    mutable bool Inverse_Valide = false;
};

// The accumulated transforms hold the same values; caches are ignored.
bool operator==(t_FctTransfert const& a, t_FctTransfert const& b);
