#pragma once

// What an XML document read from outside may cost, checked before any Qt reader sees
// it: Qt's own stream reader is where the costs lie, so the check reads the characters
// itself, in one pass that never goes back.
//
// Its nesting: the parser's time grows much faster than the depth (100,000 nested
// elements take minutes), while no document of the system nests more than a few
// levels.
//
// Its document type: no document of the system (job, update information, run-time
// configuration) declares anything in an internal subset, and every declaration there
// costs more than it looks. Qt bounds what one entity expands to but not how often it
// is referenced, and it hands out a whole text with every reference expanded as one
// piece: 100,000 references to one 4,000-character entity cost gigabytes. An attribute
// list gives every element of its name each default anew, in the stream reader and
// again in the DOM: 1,000 defaults on 10,000 empty elements, 55 KB, cost 5 GB. So a
// document type whose internal subset declares anything (elements, attribute lists,
// entities, notations, or names a parameter entity) is refused; one without a subset,
// or with an external identifier only (nothing is fetched), or a subset of nothing but
// comments and processing instructions, is read as always. The predefined entities
// (&amp; &lt; &gt; &apos; &quot;) and character references need no declaration.
//
// Its attributes: Qt's stream reader compares each attribute of an element with every
// earlier one, namespace declarations included where it does not process namespaces,
// so one element of 100,000 attributes took 111 s. An element of the system carries at
// most eight: a key of a key pad its id, group, module reference, row, column and two
// spans, and the namespace declaration of its module reference; the update
// information's root four (buildno, name, size, sha256) and perhaps a namespace
// declaration; a job's Sections one (Interlock). Eight times that, 64, leaves room for
// what a writer may add and costs the reader at most 2,016 comparisons per element, a
// few per byte of the document.
//
// Its nodes: the DOM the readers build gives every element with attributes a table of
// its own, some 2 KB however few it holds, so a document's memory follows how many
// elements, attributes and other nodes it holds far more than its bytes: 2 MiB of
// elements of one empty attribute each (`<x a=""/>`, 233,000 of them) took 595 MB and
// several seconds, against 225 MB for the costliest shape without attributes. No
// document of the system holds many: a job a dozen preferences and five elements for
// each section, one per bundle it places apart (5,000 sections, more than a job can
// use, make 25,000); a configuration a few dozen modules and entries of up to eight
// attributes each; the update information one element. 65,536 elements, attributes,
// comments, processing instructions and character data sections leave room for twice
// those sections or 7,000 such entries, and cost the DOM at most some 90 MB and under
// a second whatever their shape, the text between them included (bench/xmlbounds).
//
// The characters checked are those Qt reads: the bytes decoded as Qt decodes them (a
// byte order mark or the first "<" choosing UTF-16 or UTF-32, UTF-8 otherwise), and
// from the end of an XML declaration that names an encoding on, decoded again in that
// encoding, as Qt goes on reading at the same character. A document that hides its
// start tags behind a declaration that turns to UTF-16 is seen as Qt sees it.
//
// Header only, so that programs linking none of the libraries (the updater) use the
// same check.

#include <QByteArray>
#include <QLatin1StringView>
#include <QString>
#include <QStringDecoder>
#include <QStringView>

namespace KivSystem {

constexpr int kMaxXmlDepth = 64;
constexpr int kMaxXmlAttributes = 64;
constexpr int kMaxXmlNodes = 65536;

namespace XmlBoundsDetail {

inline bool isXmlSpace(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r');
}

// A value of the XML declaration with its references resolved, as Qt resolves them
// before it takes the value as an encoding's name ("&#85;TF-16" names UTF-16). A
// reference that is none stays as written: Qt refuses the declaration then.
inline QString resolvedDeclarationValue(QStringView value)
{
    QString resolved;
    qsizetype i = 0;
    while (i < value.size()) {
        if (value.at(i) != QLatin1Char('&')) {
            resolved += value.at(i++);
            continue;
        }
        // A reference ends at the next ';' before any other '&'; what is none is taken
        // as written up to there, so every character is looked at once.
        qsizetype end = i + 1;
        while (end < value.size() && value.at(end) != QLatin1Char(';') && value.at(end) != QLatin1Char('&'))
            ++end;
        const bool closed = end < value.size() && value.at(end) == QLatin1Char(';');
        const QStringView name = value.mid(i + 1, end - i - 1);
        bool ok = false;
        char32_t code = 0;
        if (name.startsWith(QLatin1StringView("#x")))
            code = name.mid(2).toUInt(&ok, 16);
        else if (name.startsWith(QLatin1Char('#')))
            code = name.mid(1).toUInt(&ok, 10);
        QString replacement;
        if (closed && ok && code > 0 && code <= 0x10FFFF)
            replacement = QString::fromUcs4(&code, 1);
        else if (closed && name == QLatin1StringView("lt"))
            replacement = QStringLiteral("<");
        else if (closed && name == QLatin1StringView("gt"))
            replacement = QStringLiteral(">");
        else if (closed && name == QLatin1StringView("amp"))
            replacement = QStringLiteral("&");
        else if (closed && name == QLatin1StringView("apos"))
            replacement = QStringLiteral("'");
        else if (closed && name == QLatin1StringView("quot"))
            replacement = QStringLiteral("\"");
        if (replacement.isNull()) {
            resolved += value.mid(i, end - i);
            i = end;
        } else {
            resolved += replacement;
            i = end + 1;
        }
    }
    return resolved;
}

// The encoding the XML declaration at the start of the text names, the last one where
// it names several (Qt switches at each), and where the declaration ends; a null
// name when there is no declaration or it names none.
inline QString declaredEncoding(QStringView text, qsizetype* end)
{
    const QLatin1StringView opening("<?xml");
    if (!text.startsWith(opening) || text.size() <= opening.size() || !isXmlSpace(text.at(opening.size())))
        return QString();
    QString encoding;
    qsizetype i = opening.size();
    while (i < text.size()) {
        while (i < text.size() && isXmlSpace(text.at(i)))
            ++i;
        if (text.mid(i).startsWith(QLatin1StringView("?>"))) {
            *end = i + 2;
            return encoding;
        }
        const qsizetype nameStart = i;
        while (i < text.size() && !isXmlSpace(text.at(i)) && text.at(i) != QLatin1Char('=')
               && text.at(i) != QLatin1Char('?'))
            ++i;
        const QStringView name = text.mid(nameStart, i - nameStart);
        while (i < text.size() && isXmlSpace(text.at(i)))
            ++i;
        if (name.isEmpty() || i >= text.size() || text.at(i) != QLatin1Char('='))
            return QString();
        ++i;
        while (i < text.size() && isXmlSpace(text.at(i)))
            ++i;
        if (i >= text.size() || (text.at(i) != QLatin1Char('"') && text.at(i) != QLatin1Char('\'')))
            return QString();
        const qsizetype close = text.indexOf(text.at(i), i + 1);
        if (close < 0)
            return QString();
        if (name == QLatin1StringView("encoding"))
            encoding = resolvedDeclarationValue(text.mid(i + 1, close - i - 1));
        i = close + 1;
    }
    return QString();
}

// The characters Qt's reader reads from the bytes. It needs four bytes to choose an
// encoding and reads nothing from fewer.
inline QString textAsQtReadsIt(QByteArray const& data)
{
    if (data.size() < 4)
        return QString();
    QStringDecoder detected(QStringDecoder::encodingForData(data, u'<').value_or(QStringDecoder::Utf8));
    QString text = detected.decode(data);
    qsizetype end = 0;
    const QString encoding = declaredEncoding(text, &end);
    if (encoding.isEmpty())
        return text;
    QStringDecoder declared(encoding.toUtf8().constData());
    // An encoding Qt does not know ends its reading at the declaration.
    if (!declared.isValid())
        return text;
    const QString again = declared.decode(data);
    text.truncate(end);
    text.append(QStringView(again).mid(end));
    return text;
}

// The line and column of a place in the text as Qt counts them: lines from 1, columns
// from 0 in UTF-16 units, a line ended by "\n", "\r\n" or a lone "\r".
inline void linePosition(QStringView text, qsizetype place, int* line, int* column)
{
    int lines = 1;
    qsizetype lineStart = 0;
    for (qsizetype i = 0; i < place; ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\n')
            || (c == QLatin1Char('\r') && (i + 1 >= text.size() || text.at(i + 1) != QLatin1Char('\n')))) {
            ++lines;
            lineStart = i + 1;
        }
    }
    *line = lines;
    *column = int(place - lineStart);
}

// One pass over the markup. It follows Qt's reading as long as Qt would read on;
// past a place where Qt stops with an error of syntax it may refuse or pass anything,
// since the parser that follows refuses the document there in any case.
class Scan
{
public:
    explicit Scan(QStringView text) : mText(text) {}

    // False at the first place past a bound, with the place and why.
    bool run()
    {
        int depth = 0;
        qsizetype i = 0;
        while ((i = mText.indexOf(QLatin1Char('<'), i)) >= 0) {
            if (isAt(i, "</")) {
                const qsizetype close = mText.indexOf(QLatin1Char('>'), i + 2);
                i = close < 0 ? mText.size() : close + 1;
                --depth;
            } else if (isAt(i, "<?")) {
                if (!node(i + 2))
                    return false;
                i = past(i + 2, "?>");
            } else if (isAt(i, "<!--")) {
                if (!node(i + 4))
                    return false;
                i = past(i + 4, "-->");
            } else if (isAt(i, "<![CDATA[")) {
                if (!node(i + 9))
                    return false;
                i = past(i + 9, "]]>");
            } else if (isAt(i, "<!DOCTYPE")) {
                if (!documentType(i + 9, &i))
                    return false;
            } else if (isAt(i, "<!")) {
                i = past(i + 2, ">");
            } else if (!node(i + 1) || !startTag(i + 1, &i, &depth)) {
                return false;
            }
        }
        return true;
    }

    qsizetype place() const { return mPlace; }
    QString const& why() const { return mWhy; }

private:
    bool isAt(qsizetype i, char const* literal) const { return mText.mid(i).startsWith(QLatin1StringView(literal)); }

    // Just past the next literal from i on, or the end of the text.
    qsizetype past(qsizetype i, char const* literal) const
    {
        const QLatin1StringView end(literal);
        const qsizetype found = mText.indexOf(end, i);
        return found < 0 ? mText.size() : found + end.size();
    }

    // The next of the characters stops from i on that no quoted value holds, or the end.
    qsizetype nextUnquoted(qsizetype i, QLatin1StringView stops) const
    {
        QChar quote;
        for (; i < mText.size(); ++i) {
            const QChar c = mText.at(i);
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
            } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                quote = c;
            } else if (stops.contains(c)) {
                return i;
            }
        }
        return mText.size();
    }

    // Just past the next '>' from i on that no quoted value holds, or the end.
    qsizetype pastQuoted(qsizetype i) const
    {
        const qsizetype end = nextUnquoted(i, QLatin1StringView(">"));
        return end < mText.size() ? end + 1 : end;
    }

    bool refuse(qsizetype place, QString const& why)
    {
        mPlace = place;
        mWhy = why;
        return false;
    }

    // Counts one more element, attribute, comment, processing instruction or character
    // data section; refused at the place given when there are more than the bound.
    // The text between them makes at most one node more each.
    bool node(qsizetype place)
    {
        if (++mNodes <= kMaxXmlNodes)
            return true;
        return refuse(place,
                      QStringLiteral("The document holds more than %1 elements, attributes and other nodes.")
                          .arg(kMaxXmlNodes));
    }

    // From just past "<" to just past the tag's '>'. Within a well-formed tag every
    // attribute and every namespace declaration has exactly one quoted value, and a
    // value may hold '>', '=' and the other quote.
    bool startTag(qsizetype i, qsizetype* next, int* depth)
    {
        int attributes = 0;
        QChar quote;
        for (; i < mText.size(); ++i) {
            const QChar c = mText.at(i);
            if (!quote.isNull()) {
                if (c == quote) {
                    quote = QChar();
                    if (++attributes > kMaxXmlAttributes)
                        return refuse(i + 1,
                                      QStringLiteral("An element carries more than %1 attributes and "
                                                     "namespace declarations.")
                                          .arg(kMaxXmlAttributes));
                    if (!node(i + 1))
                        return false;
                }
            } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                quote = c;
            } else if (c == QLatin1Char('>')) {
                // An empty element is one level deeper too while Qt reads it.
                if (++*depth > kMaxXmlDepth)
                    return refuse(i + 1,
                                  QStringLiteral("Elements are nested deeper than %1 levels.").arg(kMaxXmlDepth));
                if (mText.at(i - 1) == QLatin1Char('/'))
                    --*depth;
                *next = i + 1;
                return true;
            }
        }
        *next = mText.size();
        return true;
    }

    // From just past "<!DOCTYPE" to just past its '>'; literals of an external
    // identifier may hold '[' and '>'.
    bool documentType(qsizetype i, qsizetype* next)
    {
        const qsizetype stop = nextUnquoted(i, QLatin1StringView(">["));
        if (stop < mText.size() && mText.at(stop) == QLatin1Char('['))
            return internalSubset(stop + 1, next);
        *next = stop < mText.size() ? stop + 1 : stop;
        return true;
    }

    // From just past '[' to just past the document type's '>'. Refused there, where Qt
    // would have read the whole document type, when anything but white space, comments
    // and processing instructions stood in the subset; entities are named first, as
    // the costliest.
    bool internalSubset(qsizetype i, qsizetype* next)
    {
        QString declared;
        bool entities = false;
        while (i < mText.size()) {
            const QChar c = mText.at(i);
            if (isXmlSpace(c)) {
                ++i;
            } else if (isAt(i, "<!--")) {
                i = past(i + 4, "-->");
            } else if (isAt(i, "<?")) {
                i = past(i + 2, "?>");
            } else if (c == QLatin1Char(']')) {
                const qsizetype close = mText.indexOf(QLatin1Char('>'), i + 1);
                i = close < 0 ? mText.size() : close + 1;
                break;
            } else {
                QString what = QStringLiteral("markup declarations");
                if (isAt(i, "<!ENTITY"))
                    entities = true;
                else if (isAt(i, "<!ATTLIST"))
                    what = QStringLiteral("attribute lists");
                else if (isAt(i, "<!ELEMENT"))
                    what = QStringLiteral("elements");
                else if (isAt(i, "<!NOTATION"))
                    what = QStringLiteral("notations");
                if (declared.isNull())
                    declared = what;
                i = c == QLatin1Char('<') ? pastQuoted(i + 1) : i + 1;
            }
        }
        *next = i;
        if (entities)
            return refuse(i, QStringLiteral("The document type declares entities, which are not accepted."));
        if (!declared.isNull())
            return refuse(i, QStringLiteral("The document type declares %1, which are not accepted.").arg(declared));
        return true;
    }

    QStringView mText;
    int mNodes = 0;
    qsizetype mPlace = 0;
    QString mWhy;
};

} // namespace XmlBoundsDetail

// False at a document type whose internal subset declares anything, at the first
// element nested deeper than kMaxXmlDepth levels, at the first attribute or
// namespace declaration past kMaxXmlAttributes on one element and at the first
// element, attribute, comment, processing instruction or character data section past
// kMaxXmlNodes in the document, with the line, column
// and a message in the form of a parser's. Anything else passes, errors of syntax
// included: the parser that follows reports those as it always has. The check reads
// each character once and stops at a refusal, in time and memory linear in the bytes.
inline bool xmlWithinBounds(QByteArray const& data, QString* message, int* line, int* column)
{
    const QString text = XmlBoundsDetail::textAsQtReadsIt(data);
    XmlBoundsDetail::Scan scan(text);
    if (scan.run())
        return true;
    *message = scan.why();
    XmlBoundsDetail::linePosition(text, scan.place(), line, column);
    return false;
}

} // namespace KivSystem
