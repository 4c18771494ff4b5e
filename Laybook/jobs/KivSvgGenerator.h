#pragma once

// The abstract generator of job documents: the state of one generation run, the
// documents it owns and the base drawing elements ("polyline", "path") every cutter
// and plotter document shares. Coordinates are marker centimetres, shifted by the
// offset where a writer asks for it and multiplied by the scale of their axis.

#include "Laybook/jobs/SvgOptions.h"

#include <QColor>
#include <QDomDocument>
#include <QDomElement>
#include <QFlags>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QString>
#include <QVector>

#include <boost/scoped_ptr.hpp>

#include <cstdint>
#include <utility>

class Groupe_Objet;
class t_Point_Caract;
class t_Punch_Carac;
class t_Trait_Params;

namespace KivSystem {

struct PlotterInfo;

class CDbLiensObjectTable;
class CDbLinkedBlockObject;
class CDbMarkerDrawing;
class CDbMarkPointObject;
class CDbPieceObject;
class CDbPolygone;
class CDbTextObject;
class CDbTextObjectIter;
class CDbTissusObject;
class CDbVecteursObjectTable;
template <class Table, class Element>
class CDbAccesseurTableHandle;
class CDbKivSvgGeneratorPrivate;
enum e_Type_Lien_Data : std::int32_t;

class CDbKivSvgGenerator : public QObject
{
    Q_OBJECT

public:
    using PointHandle = CDbAccesseurTableHandle<CDbVecteursObjectTable, CDbMarkPointObject>;

    // The font family of every text written into a job document.
    static QString fontType() { return QStringLiteral("Courier"); }

    CDbKivSvgGenerator(SvgOptions const& options, PlotterInfo const& plotter);
    ~CDbKivSvgGenerator() override;

    // The device tool every element but the knife paths names.
    virtual QString tool() const = 0;
    // More than one point.
    virtual bool checkPathValid(QVector<QPointF>& points);
    // The base takes every point as it is.
    virtual bool checkDataValid(double& x, double& y);
    // Flags: scale the start point, reuse the stored move, add the offset.
    virtual QDomElement lineToSvg(SvgOptions const& options, double x1, double y1, double x2, double y2,
                                  QString const& kind, bool scaleStart, bool reuseMove, bool addOffset);
    virtual void exportPolyInfoText(QDomElement& parent, SvgOptions const& options, CDbMarkerDrawing const* drawing,
                                    CDbTissusObject* fabric, CDbPolygone* polygon, short, bool, bool, short);
    virtual void exportSewingLine(QDomElement& parent, CDbLiensObjectTable* links, PointHandle const& points,
                                  PointHandle const& internalPoints);
    virtual void exportGraineLine(QDomElement& parent, CDbMarkerDrawing const* drawing, CDbTissusObject* fabric,
                                  CDbPolygone* polygon);
    virtual void exportPolygone(QDomElement& parent, SvgOptions const& options, CDbMarkerDrawing const* drawing,
                                CDbTissusObject* fabric, CDbPolygone* polygon, bool, bool, bool, short, bool, short,
                                bool, bool);
    virtual void Coupe_Une_Portion_Contour(QDomElement& parent, CDbVecteursObjectTable* points, short, short, short,
                                           bool, bool, bool);
    virtual void exportContourLine(QDomElement& parent, CDbTissusObject* fabric, CDbPolygone const* polygon,
                                   CDbVecteursObjectTable* points, bool, short);
    virtual void exportContour(QDomElement& parent, CDbTissusObject* fabric, CDbPolygone* polygon, bool, bool, bool);
    virtual void exportListeVect(QDomElement& parent, CDbVecteursObjectTable* points);

    // Starts a new job document and makes it current; returns its "plotJob".
    QDomElement createDomDocument(QString name);
    QDomDocument curDomDoc() const;
    // Handles to the documents in creation order; they share the trees.
    QVector<QDomDocument> domDocs() const;
    SvgOptions const& options() const;

    double paperWidthUsable() const;
    double paperLengthUsable() const;

    void setOffset(std::pair<double, double> offset);
    std::pair<double, double> getOffset() const;
    void setMarkerHeaderWidth(double width);
    double getMarkerHeaderWidth() const;
    void setGuideLineTextOverfull(double overflow);
    double getGuideLineTextOverfull() const;
    void setCircleOrCrossMovedDistance(QPointF const& distance) { mMovedDistance = distance; }
    QPointF getCircleOrCrossMovedDistance() const { return mMovedDistance; }

    static double scaleCoordinate(double value, double factor) { return value * factor; }
    // In centimetres, measured in the job font.
    double getTextWidth(QString const& text) const;
    double getLineHeight() const;

    std::pair<double, double> getPlaidAndStripeOffset(CDbTissusObject* fabric) const;
    // (marker header width, break offset).
    std::pair<double, double> getBreakOffset(CDbTissusObject* fabric) const;
    // The closed triangle of a repeat mark pointing at (x, y), 1.5 deep and 2 wide.
    static QVector<QPointF> exportMarkX(bool before, double x, double y);
    static QVector<QPointF> exportMarkY(double x, double y, bool before);

    // A straight "text" element at the position (offset added on request, scaled on
    // request); not appended. The second string is not read.
    QDomElement textToSvg(SvgOptions const& options, QString text, QString, double size, QPointF position, double angle,
                          bool addOffset, QFlags<Qt::AlignmentFlag> alignment, bool scale);
    // Writes one marker text under the parent: a straight text, or a path text and the
    // path it follows. Every call numbers the text with the next text counter.
    void textToSvg(QDomElement& parent, SvgOptions const& options, CDbTextObject* text, bool noOffset, bool jobSize);
    // Writes the texts the iterator yields that lie within end once moved by start
    // along X: all of them, or those of work section 1. skipFirst passes over the
    // first text and writes the others without the offset. AssertionError for a
    // missing iterator.
    void exportTexts(QDomElement& parent, SvgOptions const& options, CDbTextObjectIter* texts, double start, double end,
                     bool all, bool skipFirst);
    // The texts of every layer of the fabric and of the groups placed on it, each
    // layer after the one before along X. Error 3054 when the document and the fabric
    // count their layers differently, nothing written; the layer lookups' errors
    // come back as they are.
    void exportLayersTexts(QDomElement& parent, SvgOptions const& options, CDbMarkerDrawing const* drawing,
                           CDbTissusObject* fabric, short* error);

    // The links of the data kind chained into polylines, one path each.
    void exportConnectingLines(QDomElement& parent, SvgOptions const& options, CDbLiensObjectTable* links,
                               PointHandle const& points, PointHandle const& internalPoints, e_Type_Lien_Data kind);
    // The piece's shown links in their line styles, as "internal" paths; a line
    // style the sink cannot draw leaves the links out.
    void exportConnectingLine(QDomElement& parent, SvgOptions const& options, CDbPieceObject const* piece,
                              CDbLiensObjectTable* links, PointHandle const& points, PointHandle const& internalPoints);

    // Contours and notches.
    void exportOutlineSection(QDomElement& parent, QVector<QPointF> points, QString const& liftPlunge);
    void exportNotch(QDomElement& parent, CDbMarkPointObject const& point, int index);
    // The notch shape of the point's characteristic (2 simple, 3 double, 4 V, 10 the
    // user's own); other characteristics have none.
    void exportNotchByKind(QDomElement& parent, SvgOptions const& options, CDbMarkPointObject const& point);
    void exportSimpleNotch(QDomElement& parent, SvgOptions const& options, double x, double y, double dx, double dy);
    void exportDoubleNotch(QDomElement& parent, SvgOptions const& options, double x, double y, double dx, double dy);
    void exportVNotch(QDomElement& parent, SvgOptions const& options, double x, double y, double dx, double dy);
    // A user notch of the point's own shape at the position, shifted by the offsets.
    void exportInsideNotch(QDomElement& parent, SvgOptions const& options, t_Point_Caract const& point,
                           QPointF const& position, double offsetX = 0.0, double offsetY = 0.0);
    void exportVectorGroups(QDomElement& parent, SvgOptions const& options, CDbVecteursObjectTable* points,
                            CDbPolygone* polygon);
    void exportVMark(QDomElement& parent, SvgOptions const& options, double x, double y);

    // Marks, framing, layer separations, plaid and swatches.
    std::pair<double, double> getGuidelineOffset(CDbMarkerDrawing const* drawing, CDbTissusObject* fabric,
                                                 short* error);
    std::pair<double, double> getOutsideOffset(CDbMarkerDrawing const* drawing, CDbTissusObject* fabric,
                                               bool withTexts);
    void exportLinesSeparationLayers(QDomElement& parent, SvgOptions const& options, CDbMarkerDrawing const* drawing,
                                     CDbTissusObject* fabric, short* error);
    void exportCadrageTissusMultilayers(QDomElement& parent, SvgOptions const& options, CDbMarkerDrawing const* drawing,
                                        CDbTissusObject* fabric);
    void exportPlaidStripes(QDomElement& parent, SvgOptions const& options, CDbMarkerDrawing const* drawing,
                            CDbTissusObject* fabric, short* error);
    void exportPropageEchantillon(QDomElement& parent, SvgOptions const& options, CDbMarkerDrawing const* drawing,
                                  CDbTissusObject* fabric, short mode, short layer, double start, double end,
                                  short* error);
    void exportMarkRepeatedly(QDomElement& parent, SvgOptions const& options, CDbMarkerDrawing const* drawing,
                              CDbTissusObject* fabric);
    void exportMarkIntY(QDomElement& parent, SvgOptions const& options, double x, double y, bool farEdge);

    // Punch holes and drills.
    void exportPoinconKIV(QDomElement& parent, SvgOptions const& options, double x, double y);
    void exportUserPunchHole(QDomElement& parent, SvgOptions const& options, double x, double y, t_Punch_Carac* record);

    // Guide lines and the grain line.
    void exportGuideLine(QDomElement& parent, SvgOptions const& options, CDbMarkerDrawing const* drawing,
                         CDbTissusObject* fabric, short textSize, double, bool, short* error);
    void exportRightLine(QDomElement& parent, SvgOptions const& options, Groupe_Objet* group,
                         CDbMarkPointObject const& centre, CDbPolygone* polygon);

    // A refused element is the null element.
    QDomElement polylineToSvg(SvgOptions const& options, QVector<QPointF>& points);
    // Flags: scale, write the id, add the offset (to the caller's points, in place).
    QDomElement PathToSvg(SvgOptions const& options, QVector<QPointF>& points, QString const& kind, bool scale,
                          bool writeId, bool addOffset);

public:
    // The canvas of the current document, taken from the plotter description.
    struct Canvas
    {
        double paperWidth = 0.0;
        double paperLength = 0.0;
        double leftMargin = 0.0;
        double rightMargin = 0.0;
        double topMargin = 0.0;
        double bottomMargin = 0.0;
        double usableWidth = 0.0;
        double usableLength = 0.0;
    };

protected:
    Canvas const& canvas() const;
    // The document's layer count when the fabric has as many layers; otherwise the
    // count's own error, or 3054 when the two differ.
    static short matchingLayerCount(CDbMarkerDrawing const* drawing, CDbTissusObject const* fabric, short* error);
    // The text followed by the block's name, its size list (relation 3 only) and its
    // fabric identifier, each after one blank when its piece information flag is on
    // and it is not empty.
    static QString withBlockInformation(QString text, CDbLinkedBlockObject const& block, short relation);
    // The text followed by the state words of the polygon, each after one blank: its
    // block ("##Block k" for a member, "Block k##" for the master, "Block" for a
    // blocking of its own or of its twin), "Fold" and "Scale"; the words come
    // translated in their writer's context.
    static QString withStateWords(QString text, CDbPolygone* polygon, short kind, short blockNumber,
                                  QString const& block, QString const& fold, QString const& scale);
    // The colour attribute: black while unset.
    QString colourName() const { return mColour.name(); }

    double mNotchLength = 1.0;
    double mHalfNotchLength = 0.5;
    short mPunchShape = 1;
    short mPunchSize = 3;
    short mCurrentPen = 0;
    short mTextCounter = 0;
    double mDotsPerCentimetre = 1.0;
    QString mFontFamily;
    double mFontPointSize = 0.0;
    bool mNotchStyle = false;
    QList<int> mNotchesWritten;
    QPointF mMovedDistance;
    QColor mColour;

private:
    // It writes the link strokes in the document's colour.
    friend void drawPath(CDbKivSvgGenerator* generator, ::t_Trait_Params* sink);

    boost::scoped_ptr<CDbKivSvgGeneratorPrivate> d;
};

// The plot safety margin (the marker-wide plot margin), its quarter and its half.
double Get_Marge_Securite();
double Quart_Hauteur();
double Demi_Hauteur();
// Whether a marker of this length, at this percentage, needs repeat marks: it does
// not fit across the plotter in one pass.
bool Doit_Tracer_Reperes(double length, float percent);
// AssertionError for a null out pointer.
void Plot_Avoir_Longueur_Frame(double* length);
// Drops from every attribute value and text of the document the characters XML 1.0
// cannot hold (controls other than tab, line feed and carriage return; U+FFFE, U+FFFF;
// lone surrogates): Qt writes them as they stand and its own reader then refuses the
// file.
void removeXmlForbiddenCharacters(QDomDocument& document);
// The text without the characters XML 1.0 cannot hold (as above).
QString xmlAllowedCharacters(QString const& text);
// Moves the identifier and fabric items of the piece (when the marker plot options
// show them) to the end of the text, the fabric before the identifier.
// AssertionError for a null piece.
void formatPieceInfo(CDbPieceObject* piece, QString& info);
// Centred at the bottom, unless the polygon's first text has lines: then its size
// (unless 18), angle and alignment. AssertionError for a null polygon.
// Each cuts the text at a blank into head and the rest (which keeps the blank) and
// answers true, or copies the whole text into head and answers false. Split_texte
// leaves about 20 characters after the cut; Decouper_texte cuts near the middle.
bool Split_texte(QString& text, QString& head);
bool Decouper_texte(QString& text, QString& head);
void getPieceInfoTextProperty(CDbPolygone* polygon, short& size, double& angle, QFlags<Qt::AlignmentFlag>& alignment);

} // namespace KivSystem
