// The measure parsers: what a user types into a field for a number, a length, a
// weight, a density, an angle or a percentage.
//
// Input: byte 0 chooses the parser (and, for lengths, the unit and whether
// fractions are preferred); the rest is the text, UTF-8.
#include "tests/fuzz/FuzzSupport.h"

#include "KivCore/units/KivLocale.h"


using namespace KivSystem;

namespace {

QList<QByteArray> seeds()
{
    QList<QByteArray> list;
    const char* texts[] = {"12.5", "2 1/4 + 3", "5' 6\"", "(1+2)*3 cm", "-7.25 in", "45\u00b0", "50 %",
                           "1,234.5 kg", "width * 2 - 1/8", "3 oz/ft\u00b2"};
    for (int parser = 0; parser < 9; ++parser) {
        for (char const* text : texts)
            list << QByteArray(1, char(parser)) + QByteArray(text);
    }
    return list;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    return KivFuzz::start(argc, argv, seeds);
}

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const QString text = QString::fromUtf8(KivFuzz::bytes(data + 1, size - 1));
    const KivLocale locale;
    const std::vector<LengthUnit>& units = LengthUnit::all();
    const LengthUnit unit = units.at((data[0] >> 4) % units.size());
    switch (data[0] % 9) {
    case 0: locale.parseExpression(text); break;
    case 1: locale.parseValue(text); break;
    case 2: locale.parseLength(text, unit); break;
    case 3: locale.parseLength(text); break;
    case 4: locale.parseLengthX(text); break;
    case 5: locale.parseWeight(text); break;
    case 6: locale.parseDensity(text); break;
    case 7: locale.parseAngle(text); break;
    default: locale.parsePercentage(text); break;
    }
    return 0;
}
