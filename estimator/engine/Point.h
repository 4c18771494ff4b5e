#pragma once

// The nesting engine works in the plane of the fabric: x runs along the fabric (the
// length that a marker uses up), y across it (the strip's width), growing upward.
// z is carried through every operation but stays 0 in all engine data.

namespace n_Placeur {

class t_Point
{
public:
    constexpr t_Point() = default;
    constexpr t_Point(double x_, double y_, double z_ = 0.0) : x(x_), y(y_), z(z_) {}

    // Length of the vector from the origin to the point.
    double avoirModule() const;

    t_Point& operator+=(t_Point const& p)
    {
        x += p.x;
        y += p.y;
        z += p.z;
        return *this;
    }
    t_Point& operator-=(t_Point const& p)
    {
        x -= p.x;
        y -= p.y;
        z -= p.z;
        return *this;
    }

    static const t_Point k_Zero;
    static const t_Point k_X_unitaire;
    static const t_Point k_Y_unitaire;
    static const t_Point k_Z_unitaire;

    // Two points are the same point when each coordinate differs by less than this.
    static constexpr double kEpsilon_pt = 1e-7;

    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

inline constexpr t_Point t_Point::k_Zero{0.0, 0.0, 0.0};
inline constexpr t_Point t_Point::k_X_unitaire{1.0, 0.0, 0.0};
inline constexpr t_Point t_Point::k_Y_unitaire{0.0, 1.0, 0.0};
inline constexpr t_Point t_Point::k_Z_unitaire{0.0, 0.0, 1.0};

inline t_Point operator+(t_Point const& a, t_Point const& b)
{
    return t_Point(a.x + b.x, a.y + b.y, a.z + b.z);
}

inline t_Point operator-(t_Point const& a, t_Point const& b)
{
    return t_Point(a.x - b.x, a.y - b.y, a.z - b.z);
}

inline t_Point operator-(t_Point const& a)
{
    return t_Point(-a.x, -a.y, -a.z);
}

inline t_Point operator*(double s, t_Point const& p)
{
    return t_Point(s * p.x, s * p.y, s * p.z);
}

inline double produitScalaire(t_Point const& a, t_Point const& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

} // namespace n_Placeur
