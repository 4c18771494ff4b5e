#include "KivCore/app/KivApplication.h"

#include "KivCore/plugins/RuntimeConfig.h"

#include <QByteArray>
#include <QFileInfo>

namespace KivSystem {

// Read anew at every call, so that edits to the file reach the next reader.
RuntimeConfig KivApplication::runtimeConfig() const
{
    const QString name = QFileInfo(applicationFilePath()).completeBaseName() + QLatin1String(".xml");
    QByteArray bytes;
    bool refused = false;
    // A file refused unread (its line is logged) is no configuration; one that does not
    // open gives no bytes, which do not parse, as always.
    if (!RuntimeConfig::readFile(libDir().absoluteFilePath(name), &bytes, &refused) && refused)
        return RuntimeConfig();
    return RuntimeConfig(bytes);
}

} // namespace KivSystem
