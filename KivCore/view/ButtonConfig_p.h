#pragma once

// What the tool box, the keypad and the two bar managers share when they turn
// configuration elements into buttons: the icon with its companion images, the
// view-mode masks and the plug-in factories of unknown tools and keys.

#include "KivCore/plugins/Plugin.h"
#include "KivCore/plugins/RuntimeConfig.h"

#include <QDir>
#include <QDomElement>
#include <QFileInfo>
#include <QIcon>
#include <QPixmap>
#include <QString>

namespace KivSystem {
namespace Private {

// The image beside `path` whose name is the base name (up to the first dot)
// followed by `tail`, then a dot and the complete suffix: tools/move.png with
// "_down" gives tools/move_down.png.
inline QString companionPath(QString const& path, QString const& tail)
{
    const QFileInfo info(path);
    return info.dir().path() + QLatin1Char('/') + info.baseName() + tail + QLatin1Char('.')
           + info.completeSuffix();
}

// The icon of a button: the image itself, the "_down" image for a checked
// button and the "_hover" image under the mouse, the last two when present.
// `size` receives the image's size. A null icon for an empty path.
inline QIcon buttonIcon(QString const& path, QSize* size = nullptr)
{
    if (path.isEmpty())
        return QIcon();
    const QPixmap pixmap(path);
    if (size)
        *size = pixmap.size();
    QIcon icon(pixmap);
    const QString down = companionPath(path, QStringLiteral("_down"));
    if (QFileInfo::exists(down))
        icon.addFile(down, pixmap.size(), QIcon::Normal, QIcon::On);
    const QString hover = companionPath(path, QStringLiteral("_hover"));
    if (QFileInfo::exists(hover))
        icon.addFile(hover, pixmap.size(), QIcon::Active, QIcon::Off);
    return icon;
}

// A view-mode mask written with the C base rules ("0x" hexadecimal, a leading
// "0" octal, else decimal); `fallback` when absent or not a number.
inline unsigned int readMode(QDomElement const& element, unsigned int fallback)
{
    bool ok = false;
    const unsigned int mode = element.attribute(QStringLiteral("mode")).toUInt(&ok, 0);
    return ok ? mode : fallback;
}

// The factory of the plug-in module that the element names, kept loaded when
// it is of the wanted kind; null otherwise (the failures are logged by the
// configuration and the loader).
template <class Factory>
Factory* moduleFactory(RuntimeConfig const& config, QDomElement const& element)
{
    Plugin::Loader loader(config.locateModule(element));
    auto* factory = qobject_cast<Factory*>(loader.load());
    if (factory)
        loader.release();
    return factory;
}

} // namespace Private
} // namespace KivSystem
