#pragma once

// A value read from outside (a file, a document, a server's answer) as a line of the
// log or a message quotes it. Such a value may be megabytes long, and a line that
// quoted it whole would cost as much again and bury what the line says. Header only,
// so that programs linking none of the libraries (the updater) cite as the others do.

#include <QString>

namespace KivSystem {

// Characters kept at each end of a long value: the start and the end of a path or a
// number say most about it (its folder and file name, its digits and exponent).
constexpr qsizetype kCitedEnd = 64;

// The text itself when it is short; otherwise its first and last kCitedEnd characters
// joined by "...". A cut never splits a character written as two UTF-16 units.
inline QString cite(QString const& text)
{
    constexpr qsizetype kJoin = 3;
    if (text.size() <= 2 * kCitedEnd + kJoin)
        return text;
    qsizetype head = kCitedEnd;
    if (text.at(head - 1).isHighSurrogate())
        --head;
    qsizetype tail = text.size() - kCitedEnd;
    if (text.at(tail).isLowSurrogate())
        ++tail;
    return text.left(head) + QStringLiteral("...") + text.mid(tail);
}

} // namespace KivSystem
