#pragma once

#include <cstdint>

namespace n_Placeur {

// Graphic properties that constraints could pass on; no code of the engine needs them.
class t_ProprietesGraphiques;

// The orientation a piece has on the strip, and whether it must lie on an edge.
class t_EtatDePlacement
{
public:
    t_EtatDePlacement() = default;
    t_EtatDePlacement(t_EtatDePlacement const&) = default;
    t_EtatDePlacement& operator=(t_EtatDePlacement const&) = default;
    virtual ~t_EtatDePlacement() = default;

    // The angle reduced modulo 2 pi by truncating division: the result keeps the
    // angle's sign and lies in (-2 pi, 2 pi).
    double avoirRotation() const;

    // Rotation about z, radians, counter-clockwise; never reduced.
    double angle = 0.0;
    // 1 free; 2 the piece must touch the upper edge of the strip (y = strip width);
    // 3 it must touch the lower edge (y = 0).
    std::int32_t modeBord = 1;
    // Turned by pi about x (y becomes -y), about y (x becomes -x).
    bool estSymetriqueX = false;
    bool estSymetriqueY = false;
};

// Equal angles (a NaN never is), edge modes and mirror flags.
bool operator==(t_EtatDePlacement const& a, t_EtatDePlacement const& b);
// a followed by b: a's angle plus b's reduced angle, a's mirror flags toggled by b's,
// a's edge mode. Not commutative.
t_EtatDePlacement operator*(t_EtatDePlacement const& a, t_EtatDePlacement const& b);

// What a piece permits: mirroring about either axis and a rotation step.
class t_ContraintesDePlacement
{
public:
    t_ContraintesDePlacement() = default;
    t_ContraintesDePlacement(t_ContraintesDePlacement const&) = default;
    t_ContraintesDePlacement& operator=(t_ContraintesDePlacement const&) = default;
    virtual ~t_ContraintesDePlacement() = default;

    // A group's constraints a combined with one more piece's b: b's values, mirroring
    // only where both permit it, no rotation when either forbids it and otherwise the
    // coarser step, and the flag set only when set in both.
    static t_ContraintesDePlacement Cumuler(t_ContraintesDePlacement const& a, t_ContraintesDePlacement const& b);

    // One shared default instance, built on first use.
    static t_ContraintesDePlacement const& AvoirProprieteDefaut();

    // Constraints carry no graphic property: both arguments are left as they are.
    static void ConcatenerProprietesGraphiques(t_ContraintesDePlacement const& contraintes,
                                               t_ProprietesGraphiques& proprietes);

    // Values that arrive with the input and travel with the constraints, copied,
    // compared and taken from the newer piece when combined; the engine reads none.
    std::int32_t valeurTransportee1 = 1;
    bool optionTransportee2 = false;
    std::int32_t valeurTransportee3 = 0;
    bool optionTransportee4 = false;

    bool symetrieXPermise = false;
    bool symetrieYPermise = false;

    bool optionTransportee7 = false;

    // Permitted rotation step in degrees; 0 means the piece may not be turned.
    float pasRotation = 0.0f;

    // A flag (0 or not): combining keeps it set only when both sets have it.
    std::int32_t indicateurCumule = 1;
};

// Every field equal (a NaN step never is).
bool operator==(t_ContraintesDePlacement const& a, t_ContraintesDePlacement const& b);
bool operator!=(t_ContraintesDePlacement const& a, t_ContraintesDePlacement const& b);

} // namespace n_Placeur
