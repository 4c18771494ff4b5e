// Parsing of numbers and measures: the members of KivLocale that read what a user
// types (plain numbers in the locale's conventions, mixed numbers, arithmetic
// with names, units, feet and inches) into a value in the base unit, or into a
// prefix text when the expression holds names.

#include "KivCore/units/KivLocale.h"

#include "KivCore/calc/InfixGrammar.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stack>
#include <utility>
#include <vector>

namespace KivSystem {

namespace {

using ParseResult = KivLocale::ParseResult;

// A number as it appears in a result: up to 16 significant digits, "." as the
// decimal point, no group separator.
std::string numberText(double value)
{
    return QByteArray::number(value, 'g', 16).toStdString();
}

// Truncation toward zero of a value that fits an int; false for NaN, infinities
// and values beyond the int range, which would be undefined to convert.
bool truncateToInt(double value, int& result)
{
    double const whole = std::trunc(value);
    if (!(whole >= double(std::numeric_limits<int>::min()) && whole <= double(std::numeric_limits<int>::max())))
        return false;
    result = int(whole);
    return true;
}

// The actions of the infix grammar for one parse: the prefix text of every operand
// and, as long as no name has been read, their values.
//
// The prefix text is kept as a tree and written out once, at the end: joining the
// operands' texts at every operator copied everything read so far again, so a
// long sum took time in the square of its length.
class ExpressionParser : public InfixGrammar<ExpressionParser>
{
public:
    void pushReal(double value) const
    {
        pushLeaf(numberText(value));
        if (!m_named)
            m_values.push(value);
    }

    template <class It>
    void pushSymbol(It first, It last) const
    {
        pushLeaf(std::string(first, last));
        m_named = true;
    }

    template <class It>
    void doPlus(It, It) const
    {
        applyBinary(".+", [](double l, double r) { return l + r; });
    }

    template <class It>
    void doMinus(It, It) const
    {
        applyBinary(".-", [](double l, double r) { return l - r; });
    }

    template <class It>
    void doMultiply(It, It) const
    {
        applyBinary(".*", [](double l, double r) { return l * r; });
    }

    template <class It>
    void doDivide(It, It) const
    {
        applyBinary("./", [](double l, double r) { return l / r; });
    }

    template <class It>
    void doNegate(It, It) const
    {
        pushOperator(".-", 1);
        if (!m_named && !m_broken) {
            if (m_values.empty())
                m_broken = true;
            else
                m_values.top() = -m_values.top();
        }
    }

    // Whether a name occurred, and whether an operator ever found fewer operands
    // than it takes (which the grammar does not let happen in a text it accepts).
    bool named() const { return m_named; }
    bool broken() const { return m_broken; }
    std::string topText() const { return prefixText(m_operands.back()); }
    double topValue() const { return m_values.top(); }
    bool hasText() const { return !m_operands.empty(); }
    bool hasValue() const { return !m_values.empty(); }

private:
    // A number or a name as read (no operator), or an operator with its operands,
    // the right one first: children[first] to children[first + count - 1].
    struct Node
    {
        std::string leaf;
        char const* op = nullptr;
        std::size_t first = 0;
        std::size_t count = 0;
    };

    template <class Operation>
    void applyBinary(char const* op, Operation operation) const
    {
        pushOperator(op, 2);
        if (m_named || m_broken)
            return;
        if (m_values.size() < 2) {
            m_broken = true;
            return;
        }
        double const right = m_values.top();
        m_values.pop();
        m_values.top() = operation(m_values.top(), right);
    }

    void pushLeaf(std::string text) const
    {
        Node node;
        node.leaf = std::move(text);
        m_operands.push_back(m_nodes.size());
        m_nodes.push_back(std::move(node));
    }

    // Replaces the n top operands by "(op t1 t2)", the top one (the right
    // operand) first.
    void pushOperator(char const* op, std::size_t n) const
    {
        if (m_operands.size() < n) {
            m_broken = true;
            return;
        }
        Node node;
        node.op = op;
        node.first = m_children.size();
        node.count = n;
        for (std::size_t i = 0; i < n; ++i) {
            m_children.push_back(m_operands.back());
            m_operands.pop_back();
        }
        m_operands.push_back(m_nodes.size());
        m_nodes.push_back(std::move(node));
    }

    // Writes the tree out without recursion: a sum of many terms is as deep as it
    // is long.
    std::string prefixText(std::size_t root) const
    {
        std::string text;
        // Each entry: a node, and how many of its operands are written already.
        std::vector<std::pair<std::size_t, std::size_t>> pending{{root, 0}};
        while (!pending.empty()) {
            std::size_t const index = pending.back().first;
            std::size_t const written = pending.back().second;
            Node const& node = m_nodes[index];
            if (!node.op) {
                text += node.leaf;
                pending.pop_back();
                continue;
            }
            if (written == 0) {
                text += '(';
                text += node.op;
            }
            if (written == node.count) {
                text += ')';
                pending.pop_back();
                continue;
            }
            text += ' ';
            pending.back().second = written + 1;
            pending.emplace_back(m_children[node.first + written], 0);
        }
        return text;
    }

    mutable std::vector<Node> m_nodes;
    mutable std::vector<std::size_t> m_children;
    // The operands read and not yet taken by an operator, as nodes.
    mutable std::vector<std::size_t> m_operands;
    mutable std::stack<double> m_values;
    mutable bool m_named = false;
    mutable bool m_broken = false;
};

// Rewrites every mixed number (2 1/4) into a fraction (9/4). The denominator may
// hold "(", "+" and ")" left there by the unit step, and takes in a "+" and digits
// that follow it: 3 1/2+1 becomes 10/2+1. One pass over the text: a search that
// goes on after a replacement sees the text that followed the match, so the
// matches are those of the text as typed.
QString rewriteMixedNumbers(KivLocale const& locale, QString const& text)
{
    static QRegularExpression const mixed(QStringLiteral("([+-])? *(\\d+)\\s{1,3}(\\d+) */ *([(+0-9)]+)"));
    QString result;
    qsizetype copied = 0;
    QRegularExpressionMatchIterator matches = mixed.globalMatch(text);
    while (matches.hasNext()) {
        QRegularExpressionMatch const match = matches.next();
        QString const denominatorText = match.captured(4);
        int denominator = 0;
        // A denominator that does not fit an int is left as typed; the text then
        // holds two numbers side by side and is refused.
        if (!truncateToInt(locale.parseExpression(denominatorText).value, denominator))
            continue;
        qint64 const whole = match.captured(2).toInt();
        qint64 const numerator = match.captured(3).toInt();
        result += QStringView(text).mid(copied, match.capturedStart(0) - copied);
        result += match.captured(1) + QString::number(whole * denominator + numerator) + QLatin1Char('/')
            + denominatorText;
        copied = match.capturedEnd(0);
    }
    if (copied == 0)
        return text;
    result += QStringView(text).mid(copied);
    return result;
}

// The display formats of one unit type with the factors into the target unit,
// longest format first; formats of equal length keep the order of all().
template <class Unit>
std::vector<std::pair<QString, double>> unitPatterns(Unit const& target)
{
    std::vector<std::pair<QString, double>> pairs;
    for (Unit const& unit : Unit::all())
        pairs.emplace_back(unit.displayFormat(), unit.convertTo(target, 1.0));
    std::stable_sort(pairs.begin(), pairs.end(),
        [](auto const& a, auto const& b) { return a.first.size() > b.first.size(); });
    return pairs;
}

// Rewrites every number that carries the unit of one display format into a
// bracketed number times the factor: 5 cm becomes (+5)*10 for millimetres.
QString removeUnit(QString const& input, QString const& format, double factor, QString const& decimalPoint)
{
    QString const f = format.trimmed();
    QString const number = QStringLiteral("(?:\\d*") + QRegularExpression::escape(decimalPoint)
        + QStringLiteral(")?\\d+(?:[eE][+-]?\\d)?");
    // Six significant digits: 2 in reads as 5.07936 cm. The factor is written with
    // the locale's decimal point, like the numbers around it, so that a locale whose
    // group separator is "." does not lose it with the separators.
    QString factorText = std::fabs(factor - 1.0) <= 1e-12 ? QString() : QString::number(factor, 'g', 6);
    factorText.replace(QLatin1Char('.'), decimalPoint);
    QString const after = factorText.isEmpty() ? QString() : QLatin1Char('*') + factorText;
    QString const before = factorText.isEmpty() ? QString() : factorText + QLatin1Char('*');

    // Unit texts come from translators and may hold characters with a meaning in
    // patterns ("." or "("): they are matched as written.
    QString pattern;
    bool unitFirst = false;
    if (f.startsWith(QLatin1String("%1"))) {
        pattern = QLatin1Char('(') + number + QStringLiteral("|\\))\\s*")
            + QRegularExpression::escape(f.mid(2).trimmed());
    } else if (f.endsWith(QLatin1String("%1"))) {
        pattern = QRegularExpression::escape(f.left(f.size() - 2).trimmed()) + QStringLiteral("\\s*(")
            + number + QStringLiteral("|\\))");
        unitFirst = true;
    } else if (!f.isEmpty()) {
        pattern = QLatin1Char('(') + number + QStringLiteral("|\\))\\s*") + QRegularExpression::escape(f);
    } else {
        return input;
    }

    QRegularExpression const unitPattern(pattern);
    QString result;
    qsizetype copied = 0;
    QRegularExpressionMatchIterator matches = unitPattern.globalMatch(input);
    while (matches.hasNext()) {
        QRegularExpressionMatch const match = matches.next();
        result += QStringView(input).mid(copied, match.capturedStart(0) - copied);
        QString const bracketed = QStringLiteral("(+") + match.captured(1) + QLatin1Char(')');
        result += unitFirst ? before + bracketed : bracketed + after;
        copied = match.capturedEnd(0);
        // A digit typed right after the unit must not continue the factor's
        // digits (5'6 would read as 5 times 30.47626): the blank keeps them apart,
        // and the expression with two numbers side by side is refused.
        QStringView const rest = QStringView(input).mid(copied);
        if (!rest.isEmpty() && (rest.front().isDigit() || rest.startsWith(decimalPoint)))
            result += QLatin1Char(' ');
    }
    result += QStringView(input).mid(copied);
    return result;
}

// Lower-cases the text, writes the inch and foot marks as unit names, and rewrites
// the numbers that carry a unit of the type into the target unit.
template <class Unit>
QString trimUnit(QString const& input, Unit const& target, QString const& decimalPoint)
{
    std::vector<std::pair<QString, double>> const patterns = unitPatterns(target);
    QString text = input.toLower();
    text.replace(QLatin1Char('"'), LengthUnit::inch.shortName());
    text.replace(QLatin1Char('\''), LengthUnit::foot.shortName());
    for (auto const& pattern : patterns)
        text = removeUnit(text, pattern.first, pattern.second, decimalPoint);
    return text;
}

// Reads a measure typed in the units of one type: typed units are converted into
// the preferred unit, a bare number counts in it, and the result is expressed in
// the base unit: the value converted, or the expression multiplied by the unit's
// factor.
template <class Unit, class ToBase>
ParseResult parseMeasure(KivLocale const& locale, QString const& input, Unit const& preferred, Unit const& base,
    ToBase toBase)
{
    ParseResult result = locale.parseExpression(trimUnit(input, preferred, locale.decimalPoint()));
    if (!result.ok || preferred == base)
        return result;
    if (result.numeric) {
        result.value = toBase(result.value);
        result.text = numberText(result.value);
    } else {
        result.text = "(.* " + result.text + " " + numberText(toBase(1.0)) + ")";
    }
    return result;
}

ParseResult numericResult(double value)
{
    ParseResult result;
    result.ok = true;
    result.numeric = true;
    result.value = value;
    result.text = numberText(value);
    return result;
}

// Feet before an apostrophe, then inches as a number or a mixed number, with or
// without the inch mark: 5' 6 1/2". The value is in centimetres whatever unit the
// caller prefers.
ParseResult parseFeetAndInches(KivLocale const& locale, QString const& input)
{
    QString text = input.trimmed();
    bool const negative = text.startsWith(QLatin1Char('-'));

    double feet = 0.0;
    qsizetype const apostrophe = text.indexOf(QLatin1Char('\''));
    if (apostrophe >= 0) {
        // A part before the apostrophe that is no number counts as no feet.
        feet = LengthUnit::foot.toCentimeter(locale.toDouble(text.left(apostrophe)));
        text = text.mid(apostrophe + 1).trimmed();
        if (text.isEmpty())
            return numericResult(feet);
    }
    if (text.endsWith(QLatin1Char('"')))
        text.chop(1);

    bool readable = false;
    double inches = locale.toDouble(text, &readable);
    if (!readable) {
        static QRegularExpression const mixed(
            QStringLiteral("^([+-]? *\\d+\\s{1,3})?([+-]? *\\d+) */ *([(+0-9)]+)$"));
        QRegularExpressionMatch const match = mixed.match(text.trimmed());
        int denominator = 0;
        if (!match.hasMatch()
            || !truncateToInt(KivLocale().parseExpression(match.captured(3)).value, denominator)
            || denominator == 0)
            return ParseResult();
        QString whole = match.captured(1);
        whole.remove(QRegularExpression(QStringLiteral("\\s")));
        int const wholeInches = whole.toInt();
        int const numerator = match.captured(2).toInt();
        double const magnitude = std::fabs(double(wholeInches)) + double(numerator) / double(denominator);
        inches = wholeInches < 0 ? -magnitude : magnitude;
    }

    double const inchesInCentimeters = LengthUnit::inch.toCentimeter(inches);
    return numericResult(negative ? feet - inchesInCentimeters : inchesInCentimeters + feet);
}

} // namespace

KivLocale::ParseResult KivLocale::parseExpression(QString const& input) const
{
    ParseResult result;
    bool plainNumber = false;
    result.value = toDouble(input, &plainNumber);
    if (plainNumber) {
        result.ok = true;
        result.numeric = true;
        result.text = numberText(result.value);
        return result;
    }
    result.value = 0.0;

    QString text = rewriteMixedNumbers(*this, input);
    // The locale's group separators go; its decimal point, where a digit follows,
    // becomes the grammar's ".".
    if (!groupSeparator().isEmpty())
        text.remove(groupSeparator());
    text.replace(QRegularExpression(QStringLiteral("(\\d*)") + QRegularExpression::escape(decimalPoint())
                     + QStringLiteral("(?=\\d+)")),
        QStringLiteral("\\1."));

    // The grammar reads one byte per character and skips white space before each
    // token (the C library's test on the byte as an unsigned char), not after the
    // last one: a trailing blank leaves the text unread.
    std::string const bytes = text.toUtf8().toStdString();
    ExpressionParser parser;
    namespace sc = boost::spirit::classic;
    bool const full = sc::parse(bytes.begin(), bytes.end(), parser, sc::space_p).full;
    if (!full || parser.broken() || !parser.hasText())
        return result;
    if (!parser.named() && !parser.hasValue())
        return result;

    result.ok = true;
    result.numeric = !parser.named();
    result.value = result.numeric ? parser.topValue() : 0.0;
    result.text = result.numeric ? numberText(result.value) : parser.topText();
    return result;
}

KivLocale::ParseResult KivLocale::parseValue(QString const& input) const
{
    return parseExpression(trimUnit(input, LengthUnit::millimeter, decimalPoint()));
}

KivLocale::ParseResult KivLocale::parseLength(QString const& input, LengthUnit const& unit) const
{
    // An apostrophe followed by a digit marks feet and inches; the expression
    // steps would misread such a text, so the feet-and-inches step alone reads it.
    static QRegularExpression const feetThenDigit(QStringLiteral("'\\s*\\d"));
    if (!feetThenDigit.match(input).hasMatch()) {
        ParseResult const result = parseMeasure(*this, input, unit, LengthUnit::centimeter,
            [&unit](double v) { return unit.toCentimeter(v); });
        if (result.ok)
            return result;
    }
    return parseFeetAndInches(*this, input);
}

KivLocale::ParseResult KivLocale::parseLength(QString const& input) const
{
    return parseLength(input, lengthUnit());
}

KivLocale::ParseResult KivLocale::parseLengthX(QString const& input) const
{
    return parseLength(input, lengthUnitX());
}

KivLocale::ParseResult KivLocale::parseLengthY(QString const& input) const
{
    return parseLength(input, lengthUnitY());
}

KivLocale::ParseResult KivLocale::parseWeight(QString const& input) const
{
    WeightUnit const unit = weightUnit();
    return parseMeasure(*this, input, unit, WeightUnit::kilogram, [&unit](double v) { return unit.toKilogram(v); });
}

KivLocale::ParseResult KivLocale::parseDensity(QString const& input) const
{
    DensityUnit const unit = densityUnit();
    return parseMeasure(
        *this, input, unit, DensityUnit::kilogramPerSqMeter, [&unit](double v) { return unit.toKgPerSqMeter(v); });
}

KivLocale::ParseResult KivLocale::parseAngle(QString const& input) const
{
    return parseExpression(removeUnit(input.trimmed(), QCoreApplication::translate("KivLocale", "%1\u00B0"),
        1.0, decimalPoint()));
}

KivLocale::ParseResult KivLocale::parsePercentage(QString const& input) const
{
    ParseResult result = parseExpression(
        removeUnit(input.trimmed(), QCoreApplication::translate("KivLocale", "%1%"), 1.0, decimalPoint()));
    if (!result.ok) {
        result.value = 1.0;
    } else if (result.numeric) {
        result.value *= 0.01;
        result.text = numberText(result.value);
    } else {
        result.text = "(.* 0.01 " + result.text + ")";
    }
    return result;
}

} // namespace KivSystem
