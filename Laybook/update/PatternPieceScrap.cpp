#include "Laybook/update/PatternPieceScrap.h"

#include "Laybook/update/MarkerUpdate.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMimeData>

namespace KivSystem {

QString patternPieceMimeType()
{
    static const QString text = QCoreApplication::translate("QCoreApplication", "application/kivs");
    return text;
}

QString patternPieceMimeTypeOld()
{
    static const QString text = QCoreApplication::translate("QCoreApplication", "KIV System");
    return text;
}

bool validDataPresent()
{
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (app == nullptr)
        return false;
    QMimeData const* data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    return data != nullptr && (data->hasFormat(patternPieceMimeType()) || data->hasFormat(patternPieceMimeTypeOld()));
}

} // namespace KivSystem
