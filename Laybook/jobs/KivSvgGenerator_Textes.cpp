#include "Laybook/jobs/KivSvgGenerator.h"

namespace KivSystem {

namespace {

QString horizontalAlignment(QFlags<Qt::AlignmentFlag> alignment)
{
    if (alignment & Qt::AlignLeft)
        return QStringLiteral("left");
    if (alignment & Qt::AlignRight)
        return QStringLiteral("right");
    return QStringLiteral("center");
}

bool cutAt(QString& text, QString& head, int at)
{
    head = text.left(at);
    text.remove(0, at);
    return true;
}

} // namespace

QDomElement CDbKivSvgGenerator::textToSvg(SvgOptions const& options, QString text, QString, double size,
                                          QPointF position, double angle, bool addOffset,
                                          QFlags<Qt::AlignmentFlag> alignment, bool scale)
{
    if (addOffset)
        position += QPointF(getOffset().first, getOffset().second);
    QDomElement element = curDomDoc().createElement(QStringLiteral("text"));
    double const x = scale ? position.x() * options.scaleX() : position.x();
    double const y = scale ? position.y() * options.scaleY() : position.y();
    element.setAttribute(QStringLiteral("x"), QString::number(x));
    element.setAttribute(QStringLiteral("y"), QString::number(y));
    element.setAttribute(QStringLiteral("fontSize"), QString::number(size));
    element.setAttribute(QStringLiteral("tool"), tool());
    element.setAttribute(QStringLiteral("fontFamily"), fontType());
    element.setAttribute(QStringLiteral("angle"), QString::number(angle));
    element.setAttribute(QStringLiteral("horzAlign"), horizontalAlignment(alignment));
    element.appendChild(curDomDoc().createTextNode(text));
    return element;
}

bool Split_texte(QString& text, QString& head)
{
    int const n = text.size();
    if (n >= 21) {
        for (int step = 0;; ++step) {
            int const low = n - 20 - step;
            int const high = n - 19 + step;
            if (low <= 0 || high >= n)
                break;
            for (int at : {low, high}) {
                if (text.at(at) == QLatin1Char(' ') && at > 1 && at < n - 1)
                    return cutAt(text, head, at);
            }
        }
    }
    head = text;
    return false;
}

bool Decouper_texte(QString& text, QString& head)
{
    int const n = text.size();
    int const half = n / 2;
    if (half > 1 && half + 1 < n) {
        for (int step = 0;; ++step) {
            int const low = half - step;
            int const high = half + 1 + step;
            if (step > 0 && (low <= 1 || high >= n))
                break;
            for (int at : {low, high}) {
                if (text.at(at) == QLatin1Char(' ') && at > 2 && at < n - 1)
                    return cutAt(text, head, at);
            }
        }
    }
    head = text;
    return false;
}

} // namespace KivSystem
