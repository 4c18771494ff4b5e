#pragma once

// What the dart and cap sources share: punch codes, link and vector types, record
// conventions.

#include "Laybook/pattern/points/Listes_Vecteurs.h"

#include <QDataStream>

class Groupe_Objet;
class t_Point_KIV;

namespace Pinces {

inline constexpr double k_Demi_Pi = 1.5707963267948966;

// The codes of a contour dart's punches.
inline constexpr short k_Premier_Poincon = 6;
inline constexpr short k_Dernier_Poincon = 12;

// The link types of a dart's legs: outside a seam, inside one.
inline constexpr short k_Lien_Pince = 10;
inline constexpr short k_Lien_Pince_Dans_Couture = 11;

// A cap vector stands on the contour like a vector a seam operation inserted.
inline constexpr short k_Type_Vecteur_Capucin = 2;

// The punch characteristic a dart gives its punches.
inline constexpr short k_Carac_Poincon = 5;

// What records older than the side punch distance stand for.
inline constexpr double k_Dist_Poincon_Cote_Ancienne = 0.2;

inline bool estPoincon(short code)
{
    return code >= k_Premier_Poincon && code <= k_Dernier_Poincon;
}

// One group index, 0 for no vector.
inline void writeGroupIndex(QDataStream& stream, Groupe_Objet const* groupe, t_Point_KIV const* vecteur)
{
    stream << qint16(vecteur != nullptr ? G_Avoir_Index_Groupe(groupe, vecteur) : 0);
}

} // namespace Pinces
