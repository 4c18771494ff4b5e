/*
 * Turns product names, network interfaces and a server URL into the words and addresses of an
 * update request. The functions keep no state: productFolderWord and machineField reduce raw input
 * to short words, and the two address builders percent-encode such words and append them to
 * serverBase.
 */
#include "updater/kivupdater/UpdateRequest.h"

#include "updater/platform/UpdaterPlatform.h"

#include <QStringList>
#include <QUrl>

namespace KivSystem {

bool isPlainName(QString const& name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && name != QLatin1String(".")
        && name != QLatin1String("..");
}

QString productFolderWord(QString const& product)
{
    // Keeping empty parts means the list has at least one element even for an empty product, so
    // first() is valid. "KIV Marker Pro" and "Marker Pro" both give "marker".
    const QStringList parts = product.split(QLatin1Char(' '), Qt::KeepEmptyParts);
    const bool branded = parts.size() >= 2 && parts.first().toLower() == QLatin1String("kiv");
    return (branded ? parts.at(1) : parts.first()).toLower();
}

QString machineField(QList<NetworkInterfaceEntry> const& interfaces)
{
    QStringList addresses;
    for (NetworkInterfaceEntry const& entry : interfaces) {
        if (entry.loopback)
            continue;
        QString address = entry.hardwareAddress;
        address.remove(QLatin1Char(':'));
        // Without its colons a six-byte address has twelve characters; other lengths and the
        // all-zero and broadcast values identify no machine.
        if (address.size() != 12 || address == QLatin1String("000000000000")
            || address == QLatin1String("FFFFFFFFFFFF"))
            continue;
        // Interfaces sharing an address count once, in order of first appearance; with none left
        // the result is empty.
        if (!addresses.contains(address))
            addresses << address;
    }
    return addresses.join(QLatin1Char('+'));
}

QString encodeUrlPart(QString const& value)
{
    // "+" is left alone: the machine field is joined with it and the server reads
    // it as it always did.
    return QString::fromLatin1(QUrl::toPercentEncoding(value, QByteArrayLiteral("+")));
}

QString serverBase(QString const& serverUrl)
{
    return serverUrl.endsWith(QLatin1Char('/')) ? serverUrl : serverUrl + QLatin1Char('/');
}

QString updateQueryAddress(QString const& serverUrl, QString const& folderWord, QString const& version,
                           QString const& osName, QString const& extra, QString const& machine)
{
    // Word and version are joined without a separator: "marker" and "2.1" give
    // "product=marker2.1". Encoding each value keeps an "&" inside it from starting a new
    // parameter.
    return serverBase(serverUrl) + QStringLiteral("upgrade.py?product=") + encodeUrlPart(folderWord + version)
        + QStringLiteral("&os=") + encodeUrlPart(osName) + QStringLiteral("&extra=") + encodeUrlPart(extra)
        + QStringLiteral("&machine=") + encodeUrlPart(machine);
}

QString packageBaseAddress(QString const& serverUrl, QString const& folderWord, QString const& version,
                           QString const& osName)
{
    // Parts are encoded one by one, so a "/" inside a version becomes "%2F" instead of another
    // folder level.
    return serverBase(serverUrl) + encodeUrlPart(folderWord) + QLatin1Char('/') + encodeUrlPart(version)
        + QLatin1Char('/') + encodeUrlPart(osName) + QLatin1Char('/');
}

} // namespace KivSystem
