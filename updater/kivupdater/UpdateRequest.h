#pragma once

// The addresses the updater asks the update server for, composed from the
// caller's description. Every value is percent-encoded, so nothing the caller or
// the server passes can add a query key or change a path; letters, digits and "+"
// (the separator of the machine field) stay as they are.

#include <QList>
#include <QString>

namespace KivSystem {

struct NetworkInterfaceEntry;

// Not empty, without "/", and neither "." nor "..": safe as one file or folder name.
bool isPlainName(QString const& name);

// The product word as the server's folders name it: the word after the brand
// word "KIV" (any case) when the product word has one, else its first word;
// lower-cased.
QString productFolderWord(QString const& product);

// The hardware addresses of the non-loopback interfaces without ":", each of 12
// characters and neither all 0 nor all F, without repeats, joined by "+".
QString machineField(QList<NetworkInterfaceEntry> const& interfaces);

// The server address with a trailing "/".
QString serverBase(QString const& serverUrl);

// The update-information request:
// <server>upgrade.py?product=<folder word><version>&os=<os>&extra=<extra>&machine=<machine>
QString updateQueryAddress(QString const& serverUrl, QString const& folderWord, QString const& version,
                           QString const& osName, QString const& extra, QString const& machine);

// The folder of the packages: <server><folder word>/<version>/<os>/
QString packageBaseAddress(QString const& serverUrl, QString const& folderWord, QString const& version,
                           QString const& osName);

// One path segment or query value, percent-encoded.
QString encodeUrlPart(QString const& value);

} // namespace KivSystem
