#pragma once

// Sends a marker to a Qt printer one fabric at a time: an information page first
// when asked for, then the lay, whole on a page when it fits there, otherwise in
// strips laid on successive pages. The printer's page range is honoured by counting pages and
// drawing only those inside it.
//
// The class is spread over four files: KivPrinter.cpp (the job, page decisions and
// the one-page drawing), KivPrinter_Blocs.cpp (the text blocks, the information page
// and its statistics), KivPrinter_Cadrage.cpp (framing, marks and the room they need)
// and KivPrinter_Pages.cpp (the tiling).
//
// Page coordinates are the printer's device units with Y down; marker coordinates are
// centimetres with Y up, mapped by the marker transform that printTissu sets.

#include <QObject>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QString>

#include <boost/scoped_ptr.hpp>

#include <list>
#include <memory>
#include <utility>

class QPainter;
class QPrinter;

namespace KivSystem {

class CDbGrandeurAttributObject;
class CMarkerRender;
class CDbGrPolysObject;
class CDbMarkerDrawing;
class CDbPolygone;
class CDbStylesAttributsObjectTable;
class CDbTissusObject;
class Document;
class PdfSpool;

// The placed groups of a fabric's layers in layer order, each with its layer.
using PrinterGroupList = std::list<std::pair<CDbGrPolysObject*, short>>;

class CDbKivPrinter : public QObject
{
    Q_OBJECT

public:
    // State of one print job. Kept in the header so that every file of the class
    // reaches the same fields.
    class CDbKivPrinterPrivate
    {
    public:
        CDbKivPrinterPrivate() = default;
        // Ends any painting still active before the painter goes.
        ~CDbKivPrinterPrivate();
        CDbKivPrinterPrivate(CDbKivPrinterPrivate const&) = delete;
        CDbKivPrinterPrivate& operator=(CDbKivPrinterPrivate const&) = delete;

        Document* document = nullptr; // not owned
        QPrinter* printer = nullptr;  // owned by whoever built the printer object
        QPainter* painter = nullptr;  // owned
        // A PDF file is written only once its job has ended (not null once a printer is set).
        std::unique_ptr<PdfSpool> pdf;
        // Where drawing may go, in device units, from the origin: as wide as the page
        // rectangle, and one unit taller than its bottom edge.
        QRectF area;
        // Page margins in millimetres.
        double marginLeft = 0.0;
        double marginTop = 0.0;
        double marginRight = 0.0;
        double marginBottom = 0.0;
        // Something was drawn on a page the range lets through.
        bool pagePrinted = false;
        // Where the values of the text blocks start, right of their labels.
        double indent = 0.0;
        bool printPreview = false;
        // Pages counted against the range; only initPrinter resets it.
        short pageCount = 0;
        // The current fabric's information page goes on the current page.
        bool pageOpen = true;
        // The current page lies inside the range: headers, framing, marks and groups
        // are drawn.
        bool drawOn = true;
    };

    // Uses the caller's printer, which must outlive this object.
    explicit CDbKivPrinter(QPrinter* printer);
    // Builds and owns a printer in screen resolution.
    CDbKivPrinter();
    ~CDbKivPrinter() override;
    CDbKivPrinter(CDbKivPrinter const&) = delete;
    CDbKivPrinter& operator=(CDbKivPrinter const&) = delete;

    // New job state on the printer; painting on it begins at once.
    void initPrinter(QPrinter* printer);

    Document* document() const;
    QPrinter* printer() const;
    QPainter* painter() const;

    void setNoColor(bool noColor) { this->noColor = noColor; }
    bool getNoColor() const { return noColor; }

    // No page range on the printer: its first or its last page is 0.
    bool fullPrint() const;
    // The counted page lies inside the range (always with no range).
    bool legalPageRange() const;
    // How far a tile reaches up into the header box once the range has opened.
    double getIntervalVerticalPrintHeight(QRectF const& r, bool flag) const;

    // Prints the whole document. False with a warning when the job cannot start or
    // its PDF file cannot be written (the earlier file then stays as it was); a model
    // error code leaves as t_Exception_Impression.
    bool print(Document* document, double scale, bool fit, bool rotate);

    // --- one fabric's marker
    void printTissu(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, double width, QString title, QString docName,
                    double scale, bool fit, bool rotate, short lineHeight, short* pageNumber, short fabricNumber,
                    short* error);
    void printTissuInOnePager(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, PrinterGroupList const& groups,
                              bool joinMarks, double length, bool rotate, double scale, short* error);
    void printTissuInMultilPager(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, PrinterGroupList const& groups,
                                 bool joinMarks, double length, bool rotate, double headerHeight, double scale,
                                 QString title, QString docName, short* pageNumber, short lineHeight, short* error);

    // --- text blocks (KivPrinter_Blocs.cpp)
    void printHeaderInfo(QString title, QString fileName, QRectF const& area, short* y, short* pageNumber,
                         short* error);
    void printTissuInfo(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, QRectF* area, short h, short* error,
                        short* y, short fabricNumber);
    void printSizeQuantityInfos(CDbMarkerDrawing& drawing, QRectF const& area, short* y, short h, short fabricNumber,
                                short* error);
    void printDebutSection(QRectF const& area, short y, short labelIndex);
    void printAttribut(QRectF const& area, short y, CDbGrandeurAttributObject const& values, QString label,
                       Qt::Alignment alignment);
    // Fills the statistics table of a fabric whose information page is chosen; every
    // code leaves as t_Exception_Impression. special tells whether a special-treatment
    // section is due.
    void gatherStatistics(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short fabricNumber,
                          CDbStylesAttributsObjectTable* table, bool* special);
    // The information page of fabric fabricNumber on the text box. False when a style's
    // size list cannot be found (the print then ends with false); other codes leave as
    // t_Exception_Impression.
    bool printInformationPage(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short fabricNumber,
                              QRectF const& box, QString const& docName, short h, short* pageNumber,
                              CDbStylesAttributsObjectTable* table, bool special);

    // --- framing, marks and the room they take (KivPrinter_Cadrage.cpp)
    QPointF getGuidelineOffset(CDbMarkerDrawing const* drawing, CDbTissusObject* fabric, short* error);
    double getBreakOffset(CDbTissusObject* fabric);
    QRectF getFrame(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, bool joinMarks, double length,
                    double layerCount, double width, double scale);
    void printCadrageMultilayers(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, double scale);
    void printLignesGuides(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short* error);
    void printMarkX(double x, double y, bool filled);
    void printMarqueY(double x, double y, bool filled);
    void printTriangle(double x1, double y1, double x2, double y2, double x3, double y3, bool filled);
    void printMarquesReprise(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, double xFrom, double xTo,
                             double scale, short* error);
    void printLignesSeparationLayers(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short* error);
    void printLine(short x1, short x2, short height, short* y);

    // The job state, for the files of the class and for tests.
    CDbKivPrinterPrivate& data() const { return *d; }

public slots:
    void isPrintPreview(bool preview);

private:
    // Ends the painting and puts the job's PDF file in place; false with a warning
    // when that file cannot be written.
    bool endJob();
    // The printer's page rectangle in device units, rounded to whole units.
    QRect pageRect() const;
    // What surrounds the pieces on a marker page: framing, plaid and stripes, guide
    // marks and, with joinMarks, splice marks.
    void printSurroundings(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, CMarkerRender& render,
                           bool joinMarks, double scale, short* error);
    // "Fabric:" and the fabric's name on the row at y.
    void printFabricLine(CDbTissusObject* fabric, short y, short h);
    // The X offset of the links of a group on layer: the earlier layers' occupied
    // lengths, each followed by the space between layers. *lastLayer is the layer of
    // the previous group (0 before the first).
    static double linkOffset(CDbTissusObject* fabric, short layer, short* lastLayer, double offset);

    boost::scoped_ptr<CDbKivPrinterPrivate> d;
    bool noColor = false;
    // Set by the constructor that builds its own printer.
    QPrinter* ownPrinter = nullptr;
};

// Creates the style records of the statistics table for fabric fabricNumber.
void Nouveau_L_Styles_Attributs_Hdl(CDbMarkerDrawing* drawing, short fabricNumber,
                                    CDbStylesAttributsObjectTable* table, short* error);
// Adds one placed polygon to the statistics table.
void Compte_Poly_Infos(CDbTissusObject* fabric, CDbPolygone* polygon, CDbStylesAttributsObjectTable* table,
                       bool* special, bool inBlockedGroup, short* error);

} // namespace KivSystem
