/*
 * Turns font measures in pixels into centimetres through one process-wide provider, and maps old
 * letter-size and alignment codes to current values and back. The measuring functions divide the
 * provider's pixels by its dots per centimetre; the Courier cell builds on the line height, and
 * the text block on that cell. Installing another provider affects later calls only, not sizes
 * already returned.
 */
#include "Laybook/support/TextMetrics.h"

#include "KivCore/app/KivApplication.h"

#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>

#include <algorithm>
#include <utility>

namespace KivSystem {

namespace {

QFont measuringFont(QString const& family, double pointSize)
{
    QFont font;
    font.setFamily(family);
    font.setPointSizeF(pointSize);
    return font;
}

// Asks Qt. The resolution and the spacing factor are taken at their first use and
// kept for the process (statics, under the run time's once-only guard), so a screen change or another first size never
// moves a text already laid out.
class QtTextMetrics final : public TextMetrics
{
public:
    double height(QString const& family, double pointSize) const override
    {
        return QFontMetricsF(measuringFont(family, pointSize)).height();
    }

    double advance(QChar c, QString const& family, double pointSize) const override
    {
        return QFontMetricsF(measuringFont(family, pointSize)).horizontalAdvance(c);
    }

    double lineAdvance(QString const& line, QString const& family, double pointSize) const override
    {
        return QFontMetricsF(measuringFont(family, pointSize)).horizontalAdvance(line);
    }

    double spacingFactor(QString const& family, int pointSize) const override
    {
        static const double frozen = [&] {
            const QFontMetrics metrics(QFont(family, pointSize));
            // An ascent of 9 over a height of 12 gives 0.75; without the cast, the integer
            // division would give 0. A font without height gives 0.0 instead of a division by
            // zero.
            return metrics.height() > 0 ? double(metrics.ascent()) / metrics.height() : 0.0;
        }();
        return frozen;
    }

    double dotsPerCentimetre() const override
    {
        static const double frozen = KivApplication::defaultDPCM(true);
        return frozen;
    }
};

// Returned by reference so that the provider can be swapped in place. The pointer must stay
// non-null, because textMetrics dereferences it unchecked.
std::unique_ptr<TextMetrics>& installed()
{
    static std::unique_ptr<TextMetrics> metrics = std::make_unique<QtTextMetrics>();
    return metrics;
}

} // namespace

TextMetrics const& textMetrics()
{
    return *installed();
}

// The caller owns the returned provider; a reference taken earlier from textMetrics still points
// to it and dies with it.
std::unique_ptr<TextMetrics> setTextMetrics(std::unique_ptr<TextMetrics> metrics)
{
    // A new Qt provider keeps the resolution and spacing factor already frozen, since those
    // statics belong to the methods and not to the object.
    if (!metrics)
        metrics = std::make_unique<QtTextMetrics>();
    return std::exchange(installed(), std::move(metrics));
}

double resXDPCM()
{
    return textMetrics().dotsPerCentimetre();
}

double charWidth(QChar c, QString const& family, double size)
{
    return textMetrics().advance(c, family, size) / resXDPCM();
}

double textLineWidth(QString const& line, QString const& family, double size)
{
    return textMetrics().lineAdvance(line, family, size) / resXDPCM();
}

double textLineHeight(QString const& family, double size)
{
    return textMetrics().height(family, size) / resXDPCM();
}

double pathSpacingFactor(int size)
{
    return textMetrics().spacingFactor(courierFamily(), size);
}

double courierCharHeight(short size)
{
    return textLineHeight(courierFamily(), size);
}

double courierCharWidth(short size)
{
    return courierCharHeight(size);
}

double courierInterline(short size)
{
    constexpr double k_Interligne = 0.2;
    return courierCharHeight(size) * k_Interligne;
}

void getDimensions(QStringList const& lines, int& rows, int& columns)
{
    rows = int(lines.size());
    columns = 0;
    for (QString const& line : lines)
        columns = std::max(columns, int(line.size()));
}

void getDimensions(QString const& text, int& rows, int& columns)
{
    // "a\nbc\n" splits into "a", "bc" and an empty part, giving 3 rows and 2 columns. An empty
    // text gives 1 row and 0 columns, unlike an empty list, which gives 0 rows.
    getDimensions(text.split(QLatin1Char('\n'), Qt::KeepEmptyParts, Qt::CaseSensitive), rows, columns);
}

void textBlockSize(QStringList const& lines, short size, double* width, double* height)
{
    int rows = 0;
    int columns = 0;
    getDimensions(lines, rows, columns);
    // With a cell 0.5 high, two lines of at most 4 characters measure 0.5 * 4 = 2.0 wide and (0.5
    // + 0.1) * 2 = 1.2 high.
    double w = courierCharWidth(size) * columns;
    double h = (courierCharHeight(size) + courierInterline(size)) * rows;
    // Also a measure that came out as no number at all.
    if (!(w > 1.0))
        w = 1.0;
    if (!(h > 1.0))
        h = 1.0;
    *width = w;
    *height = h;
}

QMap<int, int> letterSizeMap()
{
    static const QMap<int, int> table{{3, 10}, {6, 18}, {8, 24}, {10, 27}, {12, 30}, {14, 36}};
    return table;
}

short letterSizeCode(short size)
{
    // Held in a local so that both iterators of the loop belong to one map that outlives it.
    const QMap<int, int> table = letterSizeMap();
    for (auto it = table.cbegin(); it != table.cend(); ++it) {
        if (it.value() == size)
            return short(it.key());
    }
    return 0;
}

short letterSizeOfCode(short code)
{
    return short(letterSizeMap().value(code, 0));
}

namespace {

constexpr short k_Code_Gauche = -2;
constexpr short k_Code_Droite = -1;
constexpr short k_Code_Centre = 1;

} // namespace

short oldAlignmentCode(int alignment)
{
    // Equality and not a flag test: left combined with a vertical flag falls through to the centre
    // code.
    if (alignment == Qt::AlignLeft)
        return k_Code_Gauche;
    if (alignment == Qt::AlignRight)
        return k_Code_Droite;
    return k_Code_Centre;
}

int alignmentOfOldCode(short code)
{
    if (code == k_Code_Gauche)
        return Qt::AlignLeft;
    if (code == k_Code_Droite)
        return Qt::AlignRight;
    // Any code other than -2 and -1 lands here, 0 included.
    return Qt::AlignHCenter;
}

} // namespace KivSystem
