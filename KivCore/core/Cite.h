#pragma once

// A value read from outside (a file, a document, a server's answer) as a line of the
// log or a message quotes it. Such a value may be megabytes long, and a line that
// quoted it whole would cost as much again and bury what the line says; it may hold
// line feeds, which would split the one line a refusal promises, or a terminal's
// escape sequences, which would rewrite what the reader sees. Header only, so that
// programs linking none of the libraries (the updater) cite as the others do.

#include <QString>
#include <QStringView>

namespace KivSystem {

// Characters kept at each end of a long value: the start and the end of a path or a
// number say most about it (its folder and file name, its digits and exponent).
constexpr qsizetype kCitedEnd = 64;

namespace CiteDetail {

// The text with every control character (C0, DEL, C1) and every line or paragraph
// separator written as an escape: \n, \r and \t by name, the others as \xhh or \uhhhh.
// A backslash stays as it is.
inline QString escapedControls(QStringView text)
{
    QString shown;
    shown.reserve(text.size());
    for (QChar const c : text) {
        const char16_t code = c.unicode();
        const QChar::Category category = c.category();
        if (category != QChar::Other_Control && category != QChar::Separator_Line
            && category != QChar::Separator_Paragraph) {
            shown += c;
        } else if (code == u'\n') {
            shown += QLatin1String("\\n");
        } else if (code == u'\r') {
            shown += QLatin1String("\\r");
        } else if (code == u'\t') {
            shown += QLatin1String("\\t");
        } else if (code < 0x100) {
            shown += QStringLiteral("\\x%1").arg(int(code), 2, 16, QLatin1Char('0'));
        } else {
            shown += QStringLiteral("\\u%1").arg(int(code), 4, 16, QLatin1Char('0'));
        }
    }
    return shown;
}

} // namespace CiteDetail

// The text itself when it is short; otherwise its first and last kCitedEnd characters
// joined by "...". A cut never splits a character written as two UTF-16 units. The
// control characters of what is kept then show as escapes (CiteDetail), so a quote is
// always one line: the cut comes first, so an escape is never cut in half, and a
// quote holds at most six characters for each one kept.
inline QString cite(QString const& text)
{
    constexpr qsizetype kJoin = 3;
    if (text.size() <= 2 * kCitedEnd + kJoin)
        return CiteDetail::escapedControls(text);
    qsizetype head = kCitedEnd;
    if (text.at(head - 1).isHighSurrogate())
        --head;
    qsizetype tail = text.size() - kCitedEnd;
    if (text.at(tail).isLowSurrogate())
        ++tail;
    return CiteDetail::escapedControls(QStringView(text).left(head)) + QStringLiteral("...")
        + CiteDetail::escapedControls(QStringView(text).mid(tail));
}

} // namespace KivSystem
