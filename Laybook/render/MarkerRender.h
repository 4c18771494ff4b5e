#pragma once

// Draws the content of a marker on the painter of a draw context. It is short-lived:
// each draw operation of a marker object builds one, calls one drawing operation and
// destroys it.

#include <QString>

namespace KivSystem {

class CDbGrPolysObject;
class CDbLineObject;
class CDbMarkerDrawing;
class CDbPolygone;
class CDbTextObject;
class CDbTissusObject;
class DrawContext;

class CMarkerRender
{
public:
    // The context must outlive the renderer.
    explicit CMarkerRender(DrawContext const& context);
    ~CMarkerRender();

    // The last argument is the polygon's piece index.
    void drawPolygonObject(CDbMarkerDrawing const* drawing, CDbPolygone const* polygon, short index);
    // A placed group with all its pieces; plain leaves out texts, links, labels and marks.
    void drawGrPolysObject(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer,
                           CDbGrPolysObject const* group, short monoLayer, bool plain) const;
    void drawTextObject(CDbMarkerDrawing const* drawing, short section, double value, CDbTextObject* text, bool a,
                        bool b, short* code) const;
    void drawLineObject(CDbMarkerDrawing const* drawing, short section, double width, CDbLineObject* line,
                        bool oneLayer, double a, double b) const;

    void setTextRotateDegree(double degrees) { textRotateDegree = degrees; }
    double getTextRotateDegree() const { return textRotateDegree; }
    void setPrintNoColor(bool noColor) { printNoColor = noColor; }
    void setPrintingInOnePage(bool onePage) { printingInOnePage = onePage; }
    void setPrintScale(double scale) { printScale = scale; }
    void setPrintPreview(bool preview) { printPreview = preview; }

    // Not owned.
    DrawContext const* context;
    short smallFontPts = 0;
    QString fontFamily;
    double deviceScale = 1.0;
    bool onPrinter = false;
    double printScale = 1.0;
    double textRotateDegree = 0.0;
    bool printNoColor = false;
    bool printingInOnePage = false;
    bool printPreview = true;
};

} // namespace KivSystem
