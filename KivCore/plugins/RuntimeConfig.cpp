/*
 * Reads an XML configuration into a DOM document and resolves module references to library paths.
 * Both parsing constructors start with an empty document, parse into a local one and assign it to
 * mContent only once their checks have passed, so a failure leaves it empty. The file constructor
 * goes through readFile(), parse() and the DOCTYPE test; the byte constructor uses parse() alone.
 * locateModule() searches the tree of the element it is given, not mContent.
 */
#include "KivCore/plugins/RuntimeConfig.h"

#include "KivCore/app/KivApplication.h"
#include "KivCore/core/Cite.h"
#include "KivCore/core/Logger.h"
#include "KivCore/core/RegularFile.h"
#include "KivCore/core/XmlBounds.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDomDocument>

namespace KivSystem {

namespace {

QString translated(char const* text)
{
    return QCoreApplication::translate("QCoreApplication", text);
}

// The order belongs to the file format: "%LIBRARY%" first, so "%PLUGIN%" is
// replaced also where the program folder's own path brought it in.
QString replacePlaceholders(QString path)
{
    KivApplication const* app = KivApplication::instance();
    path.replace(QLatin1String("%LIBRARY%"), app->libDir().absolutePath());
    path.replace(QLatin1String("%PLUGIN%"), app->pluginsDir().absolutePath());
    return path;
}

// The DOM parse of the bytes, refused before it starts for a document beyond the XML
// bounds (nested too deeply, declaring anything in its document type, an element
// crowded with attributes), which no configuration is.
bool parse(QByteArray const& data, QDomDocument* document, QString* message, int* line, int* column)
{
    // Both steps fill the same message, line and column, so callers log either failure alike. The
    // false turns namespace processing off: attributes keep their written names, prefix included,
    // as locateModule() needs for "xlink:href".
    return xmlWithinBounds(data, message, line, column) && document->setContent(data, false, message, line, column);
}

} // namespace

RuntimeConfig::RuntimeConfig() : mContent(new QDomDocument) {}

RuntimeConfig::RuntimeConfig(QByteArray const& data) : mContent(new QDomDocument)
{
    QDomDocument parsed;
    QString message;
    int line = 0;
    int column = 0;
    if (parse(data, &parsed, &message, &line, &column)) {
        *mContent = parsed;
        return;
    }
    // The log shows the text only up to the first zero byte; without one, all of it.
    const int nul = data.indexOf('\0');
    const QByteArray text = nul < 0 ? data : data.left(nul);
    DefaultLogger(2) << "Parseing" << cite(QString::fromUtf8(text)) << "failed at line" << line << "column" << column
                     << ":" << cite(message);
}

RuntimeConfig::RuntimeConfig(QString const& fileName) : mContent(new QDomDocument)
{
    QByteArray data;
    bool refused = false;
    if (!readFile(fileName, &data, &refused)) {
        // readFile() has already logged a refusal, so only the other failures get their line here.
        if (!refused)
            DefaultLogger(2) << translated("Failed to read") << fileName;
        return;
    }
    QDomDocument parsed;
    QString message;
    int line = 0;
    int column = 0;
    if (!parse(data, &parsed, &message, &line, &column)) {
        DefaultLogger(2) << translated("Parsing") << fileName << translated("failed at line") << line
                         << translated("column") << column << ":" << cite(message);
        return;
    }
    // A document without a DOCTYPE has an empty name here and is turned away too.
    if (parsed.doctype().name() != QLatin1String("kivconfig")) {
        DefaultLogger(2) << fileName << translated("format not expected");
        return;
    }
    *mContent = parsed;
}

bool RuntimeConfig::readFile(QString const& fileName, QByteArray* data, bool* refused)
{
    qint64 size = 0;
    const RegularFileRead read = readRegularFile(fileName, kMaxFileBytes, data, &size);
    *refused = read == RegularFileRead::NotRegularFile || read == RegularFileRead::TooLarge;
    if (read == RegularFileRead::NotRegularFile)
        DefaultLogger(2) << translated("Failed to read") << QStringLiteral("%1: it is no regular file").arg(fileName);
    else if (read == RegularFileRead::TooLarge)
        DefaultLogger(2) << translated("Failed to read")
                         << QStringLiteral("%1: it is %2 bytes, more than the %3 bytes a configuration may hold")
                                .arg(fileName)
                                .arg(size)
                                .arg(kMaxFileBytes);
    return read == RegularFileRead::Read;
}

RuntimeConfig::RuntimeConfig(RuntimeConfig const& other) : mContent(new QDomDocument(*other.mContent)) {}

// Assigns through the pointer instead of replacing it, so a pointer obtained earlier from
// content() stays valid and then shows the other configuration's tree.
RuntimeConfig& RuntimeConfig::operator=(RuntimeConfig const& other)
{
    *mContent = *other.mContent;
    return *this;
}

RuntimeConfig::~RuntimeConfig() = default;

QDomDocument* RuntimeConfig::content() const
{
    return mContent.get();
}

QString RuntimeConfig::locateModule(QDomElement const& element) const
{
    QString reference = element.attribute(QStringLiteral("xlink:href"));
    // A reference without the leading "#" is not searched for at all and ends in the log line
    // below.
    if (reference.startsWith(QLatin1Char('#'))) {
        reference.remove(0, 1);
        // For "#shapes" on an importer inside plugins, the children of plugins are tried first,
        // then those of the root. The root's parent is the document, which is no element, so
        // toElement() gives null and the climb ends.
        for (QDomElement scope = element.parentNode().toElement(); !scope.isNull();
             scope = scope.parentNode().toElement()) {
            for (DomElementIteratorT<QDomElement> module(scope, QStringLiteral("module")); !module.atEnd(); ++module) {
                if (module->attribute(QStringLiteral("id")) != reference)
                    continue;
                const QString path = replacePlaceholders(module->attribute(QStringLiteral("path")));
                if (!path.isEmpty())
                    return path;
            }
        }
    }
    DefaultLogger(2) << translated("No such module:") << reference;
    return QString();
}

} // namespace KivSystem
