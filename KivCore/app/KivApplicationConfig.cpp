#include "KivCore/app/KivApplication.h"

#include "KivCore/plugins/RuntimeConfig.h"

#include <QFile>
#include <QFileInfo>

namespace KivSystem {

// Read anew at every call, so that edits to the file reach the next reader.
RuntimeConfig KivApplication::runtimeConfig() const
{
    const QString name = QFileInfo(applicationFilePath()).completeBaseName() + QLatin1String(".xml");
    QFile file(libDir().absoluteFilePath(name));
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    return RuntimeConfig(bytes);
}

} // namespace KivSystem
