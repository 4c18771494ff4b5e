// Both calculators: expressions, and statements that set variables, one per line,
// on a fresh calculator per input.
//
// Input: byte 0 chooses the calculator (bit 0) and the 8-bit or the wide form (bit
// 1); the rest is the text.
#include "tests/fuzz/FuzzSupport.h"

#include "KivCore/calc/AdvancedCalculator.h"
#include "KivCore/calc/BasicCalculator.h"

#include <QString>

#include <string>

using namespace KivSystem;

namespace {

QList<QByteArray> seeds()
{
    const QByteArray basic[] = {"1+2*3", "-(4.5/0.5)^2", "((1))", "2e3-1e-3", "1/0"};
    const QByteArray advanced[] = {"set a = 1 + 2\na * 3 > 4", "not (1 < 2) or 3 >= 3", "set x = -2.5\nset y = x * x\ny",
                                   "1 == 1 and 2 != 3", "set flag = 1 < 2\nflag or false"};
    QList<QByteArray> list;
    for (char form : {0, 2}) {
        for (QByteArray const& text : basic)
            list << QByteArray(1, char(form)) + text;
        for (QByteArray const& text : advanced)
            list << QByteArray(1, char(form | 1)) + text;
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
    const QByteArray text = KivFuzz::bytes(data + 1, size - 1);
    const bool wide = data[0] & 2;
    if (data[0] & 1) {
        AdvancedCalculator calculator;
        AdvancedCalculator::Value value;
        for (QByteArray const& line : text.split('\n')) {
            if (wide)
                calculator.evaluate(QString::fromUtf8(line), value);
            else
                calculator.evaluate(line.toStdString(), value);
        }
    } else {
        BasicCalculator calculator;
        double value = 0;
        if (wide)
            calculator.evaluate(QString::fromUtf8(text), value);
        else
            calculator.evaluate(text.toStdString(), value);
    }
    return 0;
}
