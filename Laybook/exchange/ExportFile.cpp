#include "Laybook/exchange/ExportFile.h"

#include "KivCore/app/KivApplication.h"
#include "KivCore/core/Exceptions.h"
#include "KivCore/core/SaveFile.h"

#include <QByteArrayView>

namespace KivSystem {

void exportToChosenFile(QStringList const& filters, QString const& caption, QString const& suggested,
                        std::function<QByteArray()> const& build)
{
    QString const path = KivApplication::instance()->getSaveFileName(filters, caption, suggested);
    // Not the name's base: ".hidden.dxf" has an empty one, and was once dropped unsaid.
    if (path.isEmpty())
        return;
    SaveFile file(path);
    if (!file.open())
        KIV_THROW(IOError(file.errorString()));
    QByteArray const bytes = build();
    QString const failure = writeAndCommit(file, {QByteArrayView(bytes)});
    if (!failure.isEmpty())
        KIV_THROW(IOError(failure));
}

} // namespace KivSystem
