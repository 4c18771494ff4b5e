// The primitives that pass over what older records hold: raw bytes, counted byte
// strings and optional ones, each consuming exactly its bytes.

#include "Laybook/io/KivIO.h"

#include "tests/Laybook/LaybookTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

using namespace KivSystem;
using LaybookTest::fromHexText;
using LaybookTest::Reading;

namespace {

// Runs the skipper on the bytes followed by a marker the skipper must not reach.
qint64 consumed(char const* hex, std::function<void(QDataStream&)> const& skip)
{
    // The two marker bytes keep the stream Ok when a skipper goes one or two bytes too far, so the
    // mistake shows in the position compared by the caller and not as a read past the end.
    Reading in(fromHexText(hex) + fromHexText("AB CD"));
    skip(in.stream);
    EXPECT_EQ(in.stream.status(), QDataStream::Ok) << hex;
    return in.position();
}

} // namespace

TEST(SkipPrimitives, EachConsumesItsBytes)
{
    struct Case
    {
        char const* bytes;
        std::function<void(QDataStream&)> skip;
        qint64 consumed;
    };
    // A count is a signed 16-bit number. 00 03 covers the length byte 02 and the two characters,
    // so 2 + 3 = 5 bytes go. FF FE is -2 and 80 00 is -32768: a negative count skips nothing
    // beyond its own two bytes, as skipBytes does with -4.
    const Case cases[] = {
        {"01 02 03", [](QDataStream& s) { skipBytes(s, 3); }, 3},
        {"", [](QDataStream& s) { skipBytes(s, 0); }, 0},
        {"", [](QDataStream& s) { skipBytes(s, -4); }, 0},
        // The count, then count bytes: the length byte and the text.
        {"00 03 02 41 42", [](QDataStream& s) { skipValue<QByteArray>(s); }, 5},
        {"00 01 00", [](QDataStream& s) { skipValue<QByteArray>(s); }, 3},
        {"00 00", [](QDataStream& s) { skipValue<QByteArray>(s); }, 2},
        {"FF FE", [](QDataStream& s) { skipValue<QByteArray>(s); }, 2},
        {"80 00", [](QDataStream& s) { skipValue<QByteArray>(s); }, 2},
    };
    for (Case const& c : cases)
        EXPECT_EQ(consumed(c.bytes, c.skip), c.consumed) << c.bytes;
}

TEST(SkipPrimitives, OptionalByteStrings)
{
    struct Case
    {
        char const* bytes;
        bool present;
        qint64 consumed;
    };
    // The second row is the flag 00 01, the count 00 02, then the length byte 01 and one
    // character: 2 + 2 + 2 = 6 bytes. A zero flag ends the value at once.
    const Case cases[] = {
        {"00 00", false, 2},
        {"00 01 00 02 01 41", true, 6},
        // Any non-zero flag.
        {"FF FF 00 01 00", true, 5},
    };
    for (Case const& c : cases) {
        // Starts as the opposite of the expected answer, so the check below fails if the skipper's
        // result is not assigned.
        bool present = !c.present;
        EXPECT_EQ(consumed(c.bytes,
                           [&present](QDataStream& s) { present = skipIfExist(s, ValueSkipper<QByteArray>()); }),
                  c.consumed)
            << c.bytes;
        EXPECT_EQ(present, c.present) << c.bytes;
    }
}

TEST(SkipPrimitives, AShortStreamSaysSo)
{
    const std::function<void(QDataStream&)> bytes = [](QDataStream& s) { skipBytes(s, 3); };
    const std::function<void(QDataStream&)> string = [](QDataStream& s) { skipValue<QByteArray>(s); };
    const std::function<void(QDataStream&)> optional = [](QDataStream& s) {
        skipIfExist(s, ValueSkipper<QByteArray>());
    };
    // Each row breaks off at another place: inside raw bytes, inside the counted text (5 promised,
    // 2 there), inside the count itself, and after a set flag and a count of 3.
    const std::pair<char const*, std::function<void(QDataStream&)> const*> cases[] = {
        {"01 02", &bytes}, {"00 05 04 41", &string}, {"00", &string}, {"00 01 00 03", &optional}};
    for (auto const& c : cases) {
        Reading in(fromHexText(c.first));
        (*c.second)(in.stream);
        EXPECT_EQ(in.stream.status(), QDataStream::ReadPastEnd) << c.first;
    }
}
