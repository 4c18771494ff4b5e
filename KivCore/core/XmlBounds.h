#pragma once

// What an XML document read from outside may cost, checked before the DOM parser
// sees it. Its nesting: the parser's time grows much faster than the depth (100,000
// nested elements take minutes), while no document of the system nests more than a
// few levels. Its entities: Qt bounds what one entity expands to but not how often
// it is referenced, and it hands out a whole text with every reference expanded as
// one piece, so 100,000 references to one 4,000-character entity cost gigabytes
// before any reader sees a character of them. No document of the system (job,
// update information, run-time configuration) declares an entity, so a document
// that declares one is refused at its document type, before anything is expanded;
// the predefined entities (&amp; &lt; &gt; &apos; &quot;) and character references
// need no declaration and are read as always. Header only, so that programs linking
// none of the libraries (the updater) use the same check.

#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>

namespace KivSystem {

constexpr int kMaxXmlDepth = 64;

// False at a document type that declares any entity (general or parameter, internal
// or external) and at the first element nested deeper than kMaxXmlDepth levels, with
// the line, column and a message in the form of a parser's. Anything else passes,
// errors of syntax included: the parser that follows reports those as it always
// has. The scan stops there, so a refused document costs no more than its start.
inline bool xmlWithinBounds(QByteArray const& data, QString* message, int* line, int* column)
{
    QXmlStreamReader reader(data);
    int depth = 0;
    const auto refuse = [&](QString const& why) {
        *message = why;
        *line = int(reader.lineNumber());
        *column = int(reader.columnNumber());
        return false;
    };
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement) {
            --depth;
        } else if (token == QXmlStreamReader::StartElement && ++depth > kMaxXmlDepth) {
            return refuse(QStringLiteral("Elements are nested deeper than %1 levels.").arg(kMaxXmlDepth));
        } else if (token == QXmlStreamReader::DTD && !reader.entityDeclarations().isEmpty()) {
            return refuse(QStringLiteral("The document type declares entities, which are not accepted."));
        }
    }
    return true;
}

} // namespace KivSystem
