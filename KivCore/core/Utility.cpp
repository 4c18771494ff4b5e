/*
 * Small stateless helpers for bits, checksums and text. The parity functions build on
 * countBitsSet, and the quote and squote families differ only in the quote character they pass to
 * wrapEscaped or wrapPlain.
 */
#include "KivCore/core/Utility.h"

#include <boost/crc.hpp>

#include <cstring>

namespace KivSystem {
namespace Utility {

int countBitsSet(unsigned int value)
{
    int count = 0;
    // Each step clears the lowest one bit, so the loop runs once per set bit: 12 (binary 1100)
    // becomes 8, then 0, giving 2.
    for (; value; value &= value - 1)
        ++count;
    return count;
}

int lowestBitSet(unsigned int value)
{
    // Without this test the loop below would never end for 0, which has no one bit to stop at.
    if (value == 0)
        return 0;
    int index = 0;
    while (!(value & 1u)) {
        value >>= 1;
        ++index;
    }
    return index;
}

int parity(unsigned int value)
{
    // 1 for an odd number of one bits, 0 for an even number: 7 has three and gives 1.
    return countBitsSet(value) & 1;
}

int parity(unsigned char value)
{
    return countBitsSet(value) & 1;
}

unsigned int crc32(char const* text)
{
    boost::crc_32_type crc;
    // A null pointer counts as empty text, whose checksum is 0.
    if (text)
        crc.process_bytes(text, std::strlen(text));
    return crc.checksum();
}

unsigned int crc32(std::string const& bytes)
{
    boost::crc_32_type crc;
    crc.process_bytes(bytes.data(), bytes.size());
    return crc.checksum();
}

void stringConvert(QString const& from, std::wstring& to)
{
    to.clear();
    to.reserve(std::size_t(from.size()));
    const int n = int(from.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = from.at(i);
        // The bound is tested before the next unit is read, so a high surrogate at the very end is
        // copied alone. The pair D83D DE00 becomes the one character 1F600, and the extra step
        // skips its second half.
        if (c.isHighSurrogate() && i + 1 < n && from.at(i + 1).isLowSurrogate()) {
            to.push_back(wchar_t(QChar::surrogateToUcs4(c, from.at(i + 1))));
            ++i;
        } else {
            to.push_back(wchar_t(c.unicode()));
        }
    }
}

void stringConvert(std::wstring const& from, QString& to)
{
    // The cast below reads the wide characters as char32_t, which needs both types to have the
    // same size.
    static_assert(sizeof(wchar_t) == sizeof(char32_t), "wide characters are 32-bit here");
    to = QString::fromUcs4(reinterpret_cast<char32_t const*>(from.data()), qsizetype(from.size()));
}

namespace {

template <class S>
S wrapEscaped(S const& text, typename S::value_type q)
{
    S out;
    out.reserve(text.size() + 2);
    out.push_back(q);
    for (auto c : text) {
        // Only q gains a backslash; other characters, backslashes included, are copied as they
        // are. With a double quote as q, a"b becomes "a\"b".
        if (c == q)
            out.push_back(typename S::value_type('\\'));
        out.push_back(c);
    }
    out.push_back(q);
    return out;
}

QString wrapEscaped(QString const& text, QChar q)
{
    QString out;
    out.reserve(text.size() + 2);
    out.append(q);
    for (QChar c : text) {
        if (c == q)
            out.append(QLatin1Char('\\'));
        out.append(c);
    }
    out.append(q);
    return out;
}

template <class C>
std::basic_string<C> wrapPlain(C const* text, C q)
{
    std::basic_string<C> out(1, q);
    // A null pointer gives just the two quotes.
    if (text)
        out += text;
    out.push_back(q);
    return out;
}

} // namespace

QString quote(QString const& text) { return wrapEscaped(text, QLatin1Char('"')); }
std::string quote(std::string const& text) { return wrapEscaped(text, '"'); }
std::wstring quote(std::wstring const& text) { return wrapEscaped(text, L'"'); }
// A string literal selects this pointer form, so quotes inside it stay unescaped; pass a
// std::string to have them escaped.
std::string quote(char const* text) { return wrapPlain(text, '"'); }
std::wstring quote(wchar_t const* text) { return wrapPlain(text, L'"'); }
QString squote(QString const& text) { return wrapEscaped(text, QLatin1Char('\'')); }
std::string squote(std::string const& text) { return wrapEscaped(text, '\''); }
std::wstring squote(std::wstring const& text) { return wrapEscaped(text, L'\''); }
std::string squote(char const* text) { return wrapPlain(text, '\''); }
std::wstring squote(wchar_t const* text) { return wrapPlain(text, L'\''); }

} // namespace Utility
} // namespace KivSystem
