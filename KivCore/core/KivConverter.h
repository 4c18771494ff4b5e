#pragma once

// Turns a stored option value (boolean, integer, real or text) into the number type
// an accessor returns. Apply it to one alternative directly or through std::visit.
// Text that does not convert raises ConversionError; numbers beyond the target's
// range raise Boost's negative_overflow or positive_overflow.

#include "KivCore/core/Exceptions.h"
#include "KivCore/core/Numeric.h"

#include <QCoreApplication>
#include <QString>

#include <boost/numeric/conversion/converter_policies.hpp>

#include <cmath>
#include <cstdint>
#include <type_traits>

namespace KivSystem {

// A real rounded to the nearest value of T (int or short), an exact half to the even
// neighbour; below the lowest value less a half: negative_overflow, from the highest
// value plus a half on: positive_overflow; NaN: bad_numeric_cast.
template <class T>
T convertIntegral(double value);

template <>
inline int convertIntegral<int>(double value)
{
    return roundToNearest(value);
}

template <>
inline short convertIntegral<short>(double value)
{
    if (std::isnan(value))
        throw boost::numeric::bad_numeric_cast();
    if (value < -32768.5)
        throw boost::numeric::negative_overflow();
    if (value >= 32767.5)
        throw boost::numeric::positive_overflow();
    return static_cast<short>(std::nearbyint(value));
}

template <class T>
class KivConverter
{
    static_assert(std::is_same<T, bool>::value || std::is_same<T, int>::value || std::is_same<T, short>::value
                      || std::is_same<T, double>::value,
                  "KivConverter converts to bool, int, short or double");

public:
    using result_type = T;

    T operator()(bool value) const { return value ? T(1) : T(0); }

    T operator()(std::int32_t value) const
    {
        if constexpr (std::is_same<T, bool>::value) {
            return value != 0;
        } else if constexpr (std::is_same<T, short>::value) {
            if (value < -32768)
                throw boost::numeric::negative_overflow();
            if (value > 32767)
                throw boost::numeric::positive_overflow();
            return static_cast<short>(value);
        } else {
            return static_cast<T>(value);
        }
    }

    T operator()(double value) const
    {
        if constexpr (std::is_same<T, bool>::value)
            return !(std::fabs(value) <= 1e-12); // NaN counts as true
        else if constexpr (std::is_same<T, double>::value)
            return value;
        else
            return convertIntegral<T>(value);
    }

    T operator()(QString const& value) const
    {
        if constexpr (std::is_same<T, bool>::value) {
            return !(value.isEmpty() || value == QLatin1String("0")
                     || value.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0);
        } else if constexpr (std::is_same<T, double>::value) {
            bool ok = false;
            double const real = value.toDouble(&ok);
            if (!ok)
                fail(value, "double");
            return real;
        } else {
            bool ok = false;
            int const whole = value.toInt(&ok, 10);
            if (ok)
                return (*this)(std::int32_t(whole));
            double const real = value.toDouble(&ok);
            if (!ok)
                fail(value, std::is_same<T, short>::value ? "short" : "int");
            return convertIntegral<T>(real);
        }
    }

private:
    [[noreturn]] static void fail(QString const& value, char const* typeName)
    {
        KIV_THROW(ConversionError(QCoreApplication::translate("KivSystem::KivApplication", "Cannot convert %1 to %2")
                                      .arg(value, QLatin1String(typeName))));
    }
};

} // namespace KivSystem
