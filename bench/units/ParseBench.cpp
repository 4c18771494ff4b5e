// Time of the locale's expression parsing against the length of the typed text:
// sums of plain numbers, of mixed numbers, of numbers with units, and a sum that
// ends in a name (so the whole prefix text is built). The text doubles from row
// to row; a time that doubles with it is linear.
//
// Usage: KivParseBench [largest number of terms]   (default 64000)

#include "KivCore/units/KivLocale.h"
#include "KivCore/units/LengthUnit.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

using KivSystem::KivLocale;

QString repeated(QString const& term, QString const& separator, int count)
{
    QString text;
    text.reserve((term.size() + separator.size()) * count);
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            text += separator;
        text += term;
    }
    return text;
}

struct Kind
{
    char const* name;
    std::function<QString(int)> text;
    std::function<KivLocale::ParseResult(KivLocale const&, QString const&)> parse;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const int largest = argc > 1 ? std::atoi(argv[1]) : 64000;
    if (largest < 1000 || largest > 10000000) {
        std::fprintf(stderr, "usage: %s [largest number of terms, 1000..10000000]\n", argv[0]);
        return 2;
    }

    const KivLocale locale(QLocale(QLocale::English, QLocale::UnitedStates));
    auto const expression = [](KivLocale const& l, QString const& t) { return l.parseExpression(t); };
    const Kind kinds[] = {
        {"numbers", [](int n) { return repeated(QStringLiteral("12.5"), QStringLiteral("+"), n); }, expression},
        {"mixed numbers", [](int n) { return repeated(QStringLiteral("1 1/2"), QStringLiteral(" + "), n); },
         expression},
        {"ending in a name",
         [](int n) { return repeated(QStringLiteral("3"), QStringLiteral("*"), n - 1) + QStringLiteral("-x"); },
         expression},
        {"lengths with units", [](int n) { return repeated(QStringLiteral("2 in"), QStringLiteral("+"), n); },
         [](KivLocale const& l, QString const& t) { return l.parseLength(t, KivSystem::LengthUnit::centimeter); }},
    };

    std::printf("%-20s %10s %10s %14s\n", "text", "terms", "ms", "us per term");
    for (Kind const& kind : kinds) {
        for (int terms = 1000; terms <= largest; terms *= 2) {
            const QString text = kind.text(terms);
            QElapsedTimer timer;
            timer.start();
            const KivLocale::ParseResult result = kind.parse(locale, text);
            const double ms = timer.nsecsElapsed() / 1e6;
            if (!result.ok) {
                std::fprintf(stderr, "%s: %d terms were not read\n", kind.name, terms);
                return 1;
            }
            std::printf("%-20s %10d %10.1f %14.2f\n", kind.name, terms, ms, ms * 1000.0 / terms);
        }
    }
    return 0;
}
