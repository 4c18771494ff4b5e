#pragma once

// How a line is traced: its style and up to three real parameters. A small value
// type shared by the output side (the plot options keep the sewing line's trait);
// it draws nothing itself.

#include <boost/shared_ptr.hpp>

#include <cstdint>

namespace KivSystem {

class LineTrait
{
public:
    enum Style : std::int32_t {
        Plain = 0,
        Dash = 1,
        DashDot = 2,
        DoubleDash = 3,
        ZigZag = 4,
        Sinus = 5,
    };

    LineTrait(Style style, double first, double second, double third);

    // Compares only the parameters that the style uses (none for Plain, two for the
    // dashes, three for the rest); reals agree within a relative 1e-12. A style
    // outside the known ones is never equal to anything.
    bool operator==(LineTrait const& other) const;
    bool operator!=(LineTrait const& other) const { return !(*this == other); }

    Style style() const { return mStyle; }
    double first() const { return mFirst; }
    double second() const { return mSecond; }
    double third() const { return mThird; }

    // The ready-made traits a user chooses from.
    static boost::shared_ptr<LineTrait> createDashLine();
    static boost::shared_ptr<LineTrait> createDashDotLine();
    static boost::shared_ptr<LineTrait> createDoubleDashLine();
    static boost::shared_ptr<LineTrait> createZigZagLine();
    static boost::shared_ptr<LineTrait> createSinusLine();

private:
    Style mStyle;
    double mFirst;
    double mSecond;
    double mThird;
};

} // namespace KivSystem
