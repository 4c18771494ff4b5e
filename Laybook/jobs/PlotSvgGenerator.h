#pragma once

// The pen plotter's job documents: one per fabric and plot copy, its canvas holding
// the fabric's frame, marks and guide lines, every placed piece drawn with the pen of
// its size, the outlines of fused blocks, and a block of marker information beside
// the lay. Everything is drawn, nothing is cut: the contour walk and the line writer
// of the base are replaced by pen versions.

#include "Laybook/jobs/KivSvgGenerator.h"

#include <QCoreApplication>
#include <QStringList>

namespace KivSystem {

class CDbContourObjectsTable;
class CDbPolygoneTable;
class PlotDeviceWidget;

class CDbPlotSvgGenerator : public CDbKivSvgGenerator
{
    // No Q_OBJECT: its texts are translated in the context of the class name alone.
public:
    CDbPlotSvgGenerator(SvgOptions const& options, PlotterInfo const& plotter);
    ~CDbPlotSvgGenerator() override;

    static QString tr(char const* text, char const* comment = nullptr)
    {
        return QCoreApplication::translate("CDbPlotSvgGenerator", text, comment);
    }

    // Every document of the drawing; false for a null drawing. FatalError for a
    // missing fabric, groups or polygons that cannot be copied, a piece that cannot be
    // found and a header block that fails; the documents built so far stay. The
    // widget may be null.
    bool drawingToSvg(CDbMarkerDrawing* drawing, PlotterInfo const& plotter, PlotDeviceWidget const* widget);

    // Fills one document's canvas; false when nothing was written or a step failed
    // (the error holds its code).
    bool tissusToSvg(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, CDbPolygoneTable* polygons,
                     CDbContourObjectsTable* blocks, short copy, QString const& fabricSuffix,
                     PlotterInfo const& plotter, QDomElement& root, QDomElement& body, QDomElement& canvas,
                     double const& headerWidth, double& plottedLength, short* error);
    // The "object" holding the fabric's frame, splice marks, stripe ticks, guide lines
    // and texts. AssertionError when one of them reports an error.
    QDomElement exportTissusAccessories(QDomDocument document, SvgOptions options, CDbMarkerDrawing const* drawing,
                                        CDbTissusObject* fabric, double length, short textSize, bool spliceMarks,
                                        bool guideFlag, PlotterInfo const& plotter);

    // The block of marker information beside the lay, written into the canvas;
    // headerWidth receives its width and the gap after it. False, with the error
    // code, when it cannot be written.
    bool headerInfoToSvg(CDbTissusObject* fabric, CDbMarkerDrawing* drawing, short textSize, double startX,
                         PlotterInfo const& plotter, PlotDeviceWidget const* widget, QDomElement& root,
                         QDomElement& body, QDomElement& canvas, double& headerWidth, double const& plottedLength,
                         bool keepOffset, short* error);
    // The number of lines of the block, or 0 with an error code.
    short calculateHeaderInfoRowNum(CDbTissusObject* fabric, CDbMarkerDrawing* drawing, short* error,
                                    short fabricIndex, short layerCount);
    // A non-empty line joins the list and is emptied.
    static void pushBack(QStringList& lines, QString& line);

    // False when the piece information went along the first text's curve, true when
    // the caller must write it straight.
    bool exportCurvePieceInfo(QDomElement& object, CDbPolygone* polygon, SvgOptions const& options,
                              CDbMarkerDrawing const* drawing, CDbTissusObject* fabric, double start, double end,
                              bool ignoreBlock, bool withMessage, short position, bool anyText);
    // The lines of the piece information; empty when a piece or a name cannot be had.
    QStringList addCurveTextToList(CDbPolygone* polygon, CDbMarkerDrawing const* drawing, CDbTissusObject* fabric,
                                   bool ignoreBlock, bool withMessage, short position);

    QString tool() const override;
    // Both points scaled when the first flag is set; the second is not read.
    QDomElement lineToSvg(SvgOptions const& options, double x1, double y1, double x2, double y2, QString const& kind,
                          bool scale, bool ignored, bool addOffset) override;
    void exportPolyInfoText(QDomElement& object, SvgOptions const& options, CDbMarkerDrawing const* drawing,
                            CDbTissusObject* fabric, CDbPolygone* polygon, short textSize, bool ignoreBlock,
                            bool withMessage, short position) override;
    void exportSewingLine(QDomElement& parent, CDbLiensObjectTable* links, PointHandle const& points,
                          PointHandle const& internalPoints) override;
    void exportGraineLine(QDomElement& parent, CDbMarkerDrawing const* drawing, CDbTissusObject* fabric,
                          CDbPolygone* polygon) override;
    void Coupe_Une_Portion_Contour(QDomElement& parent, CDbVecteursObjectTable* points, short start, short stop,
                                   short count, bool backward, bool withNotches, bool sideOne) override;
    // A null polygon draws the list alone from its first point once round.
    void exportContourLine(QDomElement& parent, CDbTissusObject* fabric, CDbPolygone const* polygon,
                           CDbVecteursObjectTable* points, bool withNotches, short side) override;
    void exportContour(QDomElement& parent, CDbTissusObject* fabric, CDbPolygone* polygon, bool b1, bool b2,
                       bool b3) override;
    void exportListeVect(QDomElement& parent, CDbVecteursObjectTable* points) override;

protected:
    short currentPen() const { return mCurrentPen; }
    void setCurrentPen(short pen) { mCurrentPen = pen; }
};

// Left to right; pieces whose left edges lie within 3.0 of each other bottom to top.
void sortByRect(CDbPolygoneTable* polygons);

} // namespace KivSystem
