/*
 * Base behaviour of a document window, built around one modified flag. setDocumentModified stores
 * and announces the flag, and updateDocTitle shows it as a mark after the title the derived window
 * supplies.
 */
#include "KivCore/windows/MdiChild.h"

#include <QCoreApplication>

namespace KivSystem {

MdiChild::MdiChild(QWidget* parent) : QWidget(parent) {}

MdiChild::~MdiChild() = default;

QRectF MdiChild::getViewVisibleRect(unsigned int)
{
    return QRectF(0, 0, 0, 0);
}

bool MdiChild::documentModified() const
{
    return mModified;
}

void MdiChild::forceClose()
{
    // Cleared first so the close handling no longer asks about unsaved changes.
    mModified = false;
    close();
}

bool MdiChild::actionFlag(unsigned short) const
{
    return false;
}

void MdiChild::setDocument(DocumentPtr) {}

void MdiChild::updateDocTitle()
{
    QString title = documentTitle();
    if (title.isEmpty())
        return;
    if (mModified)
        title += QCoreApplication::translate("KivSystem::MdiChild", "*");
    Q_EMIT docTitleChanged(title);
}

void MdiChild::sendSignal(signalType type)
{
    if (type == ShowParvexView)
        Q_EMIT showParvexView(true);
}

void MdiChild::setDocumentModified(bool modified)
{
    const bool changed = modified != mModified;
    // Stored before the signals go out, so a slot reading the flag sees the new value.
    // stateChanged is emitted even for an unchanged flag, the title only on a change.
    mModified = modified;
    Q_EMIT stateChanged(ModifiedChanged);
    if (changed)
        updateDocTitle();
}

} // namespace KivSystem
