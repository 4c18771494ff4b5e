#pragma once

#include "KivCore/app/DocumentPtr.h"
#include "KivCore/view/DocumentScene.h"

#include <QRectF>
#include <QWidget>

namespace KivSystem {

class DocumentView;

// Base of a document window.
class MdiChild : public QWidget
{
    Q_OBJECT

public:
    enum signalType { ShowParvexView = 0 };

    explicit MdiChild(QWidget* parent = nullptr);
    ~MdiChild() override;

    virtual DocumentPtr document() const = 0;
    // Whether the window holds a document that can be saved without a name.
    virtual bool isUntitled() const = 0;
    virtual DocumentView* view() = 0;
    // The visible area of the view with that number; the base has none.
    virtual QRectF getViewVisibleRect(unsigned int number);
    virtual bool stateFlag1() = 0;
    virtual bool stateFlag2() = 0;
    virtual bool stateFlag3() = 0;
    // Saves the document; false when it was not saved.
    virtual bool save() = 0;
    // The title without the modified mark.
    virtual QString documentTitle() = 0;
    virtual bool documentModified() const;
    virtual void forceClose();
    virtual bool actionFlag(unsigned short action) const;

    void setDocument(DocumentPtr doc);
    void updateDocTitle();
    void sendSignal(signalType type);

public Q_SLOTS:
    void setDocumentModified(bool modified);

Q_SIGNALS:
    void docTitleChanged(QString title);
    void stateChanged(KivSystem::DocumentStateChange state);
    void showParvexView(bool show);

private:
    bool mModified = false;
};

} // namespace KivSystem
