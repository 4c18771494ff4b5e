// Writes the initial Blowfish P-array and S-boxes as a C++ source file. They are
// the fractional hexadecimal digits of pi, eight to a word: 18 words for the
// P-array, then 4 x 256 for the S-boxes. Computing them keeps 1,042 hand-typed
// constants out of the repository.
//
// pi = 16 atan(1/5) - 4 atan(1/239) (Machin), with atan(1/x) summed as its Taylor
// series in fixed point: limb 0 holds the integer part, the limbs after it the
// fraction, most significant first. Every division truncates, losing at most one
// unit of the last limb per step; a few thousand steps stay far inside the
// guard limbs, which are dropped from the output.
//
// Usage: KivPiWords <output file>

#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr int kPWords = 18;
constexpr int kSWords = 4 * 256;
constexpr int kGuardLimbs = 3;
constexpr int kLimbs = 1 + kPWords + kSWords + kGuardLimbs;

using Fixed = std::vector<std::uint32_t>;

void divide(Fixed& value, std::uint32_t divisor)
{
    std::uint64_t remainder = 0;
    for (std::uint32_t& limb : value) {
        const std::uint64_t current = (remainder << 32) | limb;
        limb = static_cast<std::uint32_t>(current / divisor);
        remainder = current % divisor;
    }
}

void multiply(Fixed& value, std::uint32_t factor)
{
    std::uint64_t carry = 0;
    for (auto it = value.rbegin(); it != value.rend(); ++it) {
        const std::uint64_t current = std::uint64_t(*it) * factor + carry;
        *it = static_cast<std::uint32_t>(current);
        carry = current >> 32;
    }
}

void add(Fixed& sum, Fixed const& term)
{
    std::uint64_t carry = 0;
    for (std::size_t i = sum.size(); i-- > 0;) {
        const std::uint64_t current = std::uint64_t(sum[i]) + term[i] + carry;
        sum[i] = static_cast<std::uint32_t>(current);
        carry = current >> 32;
    }
}

void subtract(Fixed& difference, Fixed const& term)
{
    std::uint64_t borrow = 0;
    for (std::size_t i = difference.size(); i-- > 0;) {
        const std::uint64_t subtrahend = std::uint64_t(term[i]) + borrow;
        borrow = difference[i] < subtrahend ? 1 : 0;
        difference[i] = static_cast<std::uint32_t>((std::uint64_t(difference[i]) + (borrow << 32)) - subtrahend);
    }
}

bool isZero(Fixed const& value)
{
    for (std::uint32_t limb : value) {
        if (limb != 0)
            return false;
    }
    return true;
}

// atan(1/x) = 1/x - 1/(3 x^3) + 1/(5 x^5) - ...
Fixed arctanOfInverse(std::uint32_t x)
{
    Fixed sum(kLimbs, 0);
    Fixed power(kLimbs, 0);
    power[0] = 1;
    divide(power, x);
    const std::uint32_t square = x * x;
    for (std::uint32_t k = 0; !isZero(power); ++k) {
        Fixed term = power;
        divide(term, 2 * k + 1);
        if (k % 2 == 0)
            add(sum, term);
        else
            subtract(sum, term);
        divide(power, square);
    }
    return sum;
}

Fixed pi()
{
    Fixed result = arctanOfInverse(5);
    multiply(result, 4);
    subtract(result, arctanOfInverse(239));
    multiply(result, 4);
    return result;
}

void writeWords(std::FILE* out, Fixed const& digits, int first, int count)
{
    for (int i = 0; i < count; ++i) {
        std::fprintf(out, "%s0x%08X,", i % 6 == 0 ? "\n    " : " ", unsigned(digits[1 + first + i]));
    }
    std::fprintf(out, "\n");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output file>\n", argv[0]);
        return 2;
    }
    const Fixed digits = pi();
    if (digits[0] != 3) {
        std::fprintf(stderr, "integer part of pi computed as %u\n", unsigned(digits[0]));
        return 1;
    }

    std::FILE* out = std::fopen(argv[1], "w");
    if (!out) {
        std::perror(argv[1]);
        return 1;
    }
    std::fprintf(out,
                 "// Written by KivPiWords at build time: the fractional hexadecimal digits of pi.\n"
                 "#include \"KivCore/core/BlowFish.h\"\n\n"
                 "namespace KivSystem {\n\n"
                 "unsigned int const BF_P_BOXES[18] = {");
    writeWords(out, digits, 0, kPWords);
    std::fprintf(out, "};\n\nunsigned int const BF_S_BOXES[4][256] = {\n");
    for (int box = 0; box < 4; ++box) {
        std::fprintf(out, "  {");
        writeWords(out, digits, kPWords + 256 * box, 256);
        std::fprintf(out, "  },\n");
    }
    std::fprintf(out, "};\n\n} // namespace KivSystem\n");
    const bool written = std::ferror(out) == 0;
    if (std::fclose(out) != 0 || !written) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
