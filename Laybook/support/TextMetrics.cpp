#include "Laybook/support/TextMetrics.h"

#include "KivCore/app/KivApplication.h"

#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>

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

std::unique_ptr<TextMetrics> setTextMetrics(std::unique_ptr<TextMetrics> metrics)
{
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

QMap<int, int> letterSizeMap()
{
    static const QMap<int, int> table{{3, 10}, {6, 18}, {8, 24}, {10, 27}, {12, 30}, {14, 36}};
    return table;
}

} // namespace KivSystem
