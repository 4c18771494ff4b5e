#pragma once

// The base of everything placed and drawn on a fabric layer of a marker: placed
// pieces, texts, guide lines and placed groups. Documents, commands, the selection,
// views and placement handle them through this interface: they draw them, ask their
// bounding rectangle, transform, clone and exchange them, add them to and remove them
// from a layer and assign them to a work section (1 the fabric, 2 the stand-by area).
//
// The set and order of the virtual operations is fixed: the hosting program's
// plug-ins are built against it.

#include <QObject>
#include <QPointF>
#include <QSize>

class Rect_Reel;

namespace KivSystem {

class CDbMarkerDrawing;
class CDbMarkPointObject;
class CDbTissusObject;
class Document;
class DrawContext;

class CDbMarkerObject : public QObject
{
    Q_OBJECT

public:
    // Not selected, z-value hint 0, cloned from nothing; no parent.
    CDbMarkerObject();
    // The object it was cloned from is not touched.
    ~CDbMarkerObject() override;

    virtual QPointF emblemsPos() const;
    // Invalid (-1 by -1): no emblems.
    virtual QSize emblemsSize() const;
    virtual void drawEmblems(DrawContext const& context) const;
    virtual int zvalueHint() const;
    virtual void setZvalueHint(int hint);
    virtual bool isValid();
    virtual CDbMarkerObject* cloned();
    virtual void setCloned(CDbMarkerObject* source);
    virtual Rect_Reel boundingRealRect() const = 0;
    virtual void draw(CDbMarkerDrawing* drawing, DrawContext const& context, short a, short b) = 0;
    virtual void Transform(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer, CDbMarkPointObject& v) = 0;
    virtual CDbMarkerObject* clone(bool flag) = 0;
    // err: the older layer's error code, 0 for success.
    virtual void exchangeInfos(CDbMarkerObject* other, short* err) = 0;
    virtual short addObject(Document* document, CDbTissusObject* fabric, short layer) = 0;
    virtual short removeObject(Document* document, CDbTissusObject* fabric, short layer) = 0;
    virtual short replacePiece(Document* document, CDbMarkerObject* other, CDbTissusObject* fabric, short layer) = 0;
    virtual short getWorkSection() const = 0;
    virtual void setWorkSection(short section) = 0;

    // Emits nothing.
    void Set_Selection(bool selected) { Selectionne = selected; }
    bool Get_Selection() const { return Selectionne; }

    // Consulted by a placed group's Transform to decide whether to adjust its offset.
    // True, and nothing in the library changes it.
    static bool mAdjustOffset;

    // The hosting program's switch: while set, the document's add and remove of texts
    // and guide lines leave the object where it is. It is the "detached mark" the
    // commands read; the library never sets it.
    bool Second_Flag = false;
    bool Selectionne = false;
    int Z_Value_Hint = 0;
    // Not owned; followed only while the source is known to live.
    CDbMarkerObject* Cloned_From = nullptr;

signals:
    // Nothing in the library emits it.
    void changed();
};

} // namespace KivSystem
