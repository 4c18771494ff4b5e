#pragma once

// A bound on the nesting of XML documents read from outside, checked before the DOM
// parser sees them: its time grows much faster than the depth (100,000 nested
// elements take minutes), while no document of the system nests more than a few
// levels. Header only, so that programs linking none of the libraries (the
// updater) use the same check.

#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>

namespace KivSystem {

constexpr int kMaxXmlDepth = 64;

// False at the first element nested deeper than kMaxXmlDepth levels, with its line,
// column and a message in the form of a parser's. Anything else passes, errors of
// syntax included: the parser that follows reports those as it always has. The
// scan stops there, so a deep document costs no more than its first levels.
inline bool xmlDepthWithinBound(QByteArray const& data, QString* message, int* line, int* column)
{
    QXmlStreamReader reader(data);
    int depth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement) {
            --depth;
        } else if (token == QXmlStreamReader::StartElement && ++depth > kMaxXmlDepth) {
            *message = QStringLiteral("Elements are nested deeper than %1 levels.").arg(kMaxXmlDepth);
            *line = int(reader.lineNumber());
            *column = int(reader.columnNumber());
            return false;
        }
    }
    return true;
}

} // namespace KivSystem
