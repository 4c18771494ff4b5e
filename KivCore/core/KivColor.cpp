/*
 * Derives colours by shifting one HSV component, finds colour names in a table built on first use,
 * and carries text and tab-separated tables through the system clipboard. The global operator<
 * orders that table, so it decides the order of the names, which colours share one entry and what
 * a lookup finds. The inversion flag is shared by the whole process and changes only what lighter
 * returns.
 */
#include "KivCore/core/KivColor.h"

#include <QClipboard>
#include <QColor>
#include <QGuiApplication>
#include <QMap>
#include <QRegularExpression>

#include <algorithm>
#include <atomic>
#include <tuple>

namespace {

struct Hsva {
    int hue, saturation, value, alpha;
};

Hsva hsva(QColor const& color)
{
    Hsva c{};
    color.getHsv(&c.hue, &c.saturation, &c.value, &c.alpha);
    return c;
}

std::atomic<bool> sInverted{false};

QMap<QColor, QString> const& namedColors()
{
    static QMap<QColor, QString> const table = [] {
        QMap<QColor, QString> map;
        // Where two names give one colour (aqua and cyan), the later name wins.
        const QStringList names = QColor::colorNames();
        for (QString const& name : names) {
            QColor color;
            color.setNamedColor(name);
            map.insert(color, name);
        }
        return map;
    }();
    return table;
}

} // namespace

// Saturation is negated so that higher values sort first: red, at 255, gives -255 and comes before
// a grey, at 0.
bool operator<(QColor const& a, QColor const& b)
{
    const Hsva x = hsva(a);
    const Hsva y = hsva(b);
    return std::make_tuple(-x.saturation, x.value, x.hue, x.alpha)
           < std::make_tuple(-y.saturation, y.value, y.hue, y.alpha);
}

namespace KivSystem {

// ---------------------------------------------------------------- KivColor

void KivColor::setInverted(bool inverted)
{
    sInverted = inverted;
}

QColor KivColor::chooseForegroundColor(QColor const& background)
{
    if (!background.isValid())
        return QColor(Qt::black);
    const int luminance =
        int(0.299 * background.red() + 0.587 * background.green() + 0.114 * background.blue());
    // Pure green has luminance 149 (0.587 * 255, cut), and 255 - 149 = 106 reaches 105, so white
    // is chosen.
    return 255 - luminance >= 105 ? QColor(Qt::white) : QColor(Qt::black);
}

QColor KivColor::lighter(QColor const& color, int percent)
{
    // Mirrors the percentage about 100: 120 becomes 80.
    if (sInverted)
        percent = 200 - percent;
    const double f = (percent - 100) / 100.0;
    Hsva c = hsva(color);
    // The step is a share of the room left towards the limit, cut to a whole number: value 100 at
    // 150 percent gains int(0.5 * 155) = 77. A percentage outside 0 to 200 can push the value out
    // of 0 to 255, the range fromHsv accepts.
    if (f > 0)
        c.value += int(f * (255 - c.value));
    else if (f < 0)
        c.value -= int(-f * c.value);
    return QColor::fromHsv(c.hue, c.saturation, c.value, c.alpha);
}

QColor KivColor::moreGray(QColor const& color, int percent)
{
    const double f = (percent - 100) / 100.0;
    Hsva c = hsva(color);
    if (f > 0)
        c.saturation -= int(f * c.saturation);
    else if (f < 0)
        c.saturation += int(-f * (255 - c.saturation));
    return QColor::fromHsv(c.hue, c.saturation, c.value, c.alpha);
}

QStringList KivColor::colorNames()
{
    return namedColors().values();
}

QString KivColor::colorName(QColor const& color)
{
    if (!color.isValid())
        return tr("<Default>");
    return namedColors().value(color);
}

// ---------------------------------------------------------------- KivClipboard

KivClipboard::~KivClipboard() = default;

void KivClipboard::setText(QString const& text)
{
    QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
}

QString KivClipboard::text() const
{
    return QGuiApplication::clipboard()->text(QClipboard::Clipboard);
}

void KivClipboard::setStringMatrix(QList<QList<QString>> const& table)
{
    if (table.isEmpty())
        return;
    qsizetype width = 0;
    for (auto const& row : table)
        width = std::max(width, row.size());

    QString text;
    for (qsizetype r = 0; r < table.size(); ++r) {
        if (r > 0)
            text += QLatin1Char('\n');
        auto const& row = table.at(r);
        // Running to the widest row gives every row the same number of tabs, so getStringMatrix
        // finds equal cell counts when it reads the text back.
        for (qsizetype c = 0; c < width; ++c) {
            if (c < row.size())
                text += row.at(c);
            if (c + 1 < width)
                text += QLatin1Char('\t');
        }
    }
    setText(text);
}

QList<QList<QString>> KivClipboard::getStringMatrix() const
{
    // The pair \r\n must be tried first, or it would split twice and leave an empty row between.
    static QRegularExpression const lineBreak(QStringLiteral("\\r\\n|\\r|\\n"));
    const QStringList lines = text().split(lineBreak);
    QList<QList<QString>> table;
    for (QString const& line : lines) {
        table.append(line.split(QLatin1Char('\t')));
        if (table.last().size() != table.first().size())
            return {};
    }
    return table;
}

} // namespace KivSystem
