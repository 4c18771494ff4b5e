#pragma once

// Draws the content of a marker on the painter of a draw context. It is short-lived:
// each draw operation of a marker object builds one, calls one drawing operation and
// destroys it; the printer builds one per page.
//
// Marker coordinates are centimetres with Y upwards; the painter's transform maps them
// to the device. Sizes meant to look the same at every zoom are given in device pixels
// and divided by deviceScale. The operations live in one file per family of marks:
// MarkerRender.cpp (set-up, pieces and groups), Etiquettes.cpp (label placement),
// MarkerRender_Contours.cpp, MarkerRender_Crans.cpp, MarkerRender_Poincons.cpp,
// MarkerRender_Textes.cpp, MarkerRender_Liens.cpp, MarkerRender_VueCoupe.cpp,
// MarkerRender_Miniatures.cpp and MarkerRender_Echantillon.cpp.

#include "Laybook/geo/Point2D.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/support/RGBColor.h"

#include <QPainterPath>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

#include <vector>

class QColor;
class QRectF;

namespace KivSystem {

class CDbCutInfoObject;
class CDbGrPolysObject;
class CDbLiensObjectTable;
class CDbLineObject;
class CDbMarkerDrawing;
class CDbMarkPointObject;
class CDbPieceObject;
class CDbPolygone;
class CDbTextObject;
class CDbTextObjectIter;
class CDbTissusObject;
class CCoordinateConversion;
class DrawContext;
enum e_Type_Lien_Data : std::int32_t;

// Fused-block names ("", "Block", "Block Fabric", "Block Style") and the marks of the
// cut-view text ("", "", "", "<", ">", "<>", "%", "?", "x"), translated once in the
// renderer's context when the library loads.
std::vector<QString> const& CTissuFusionStr();
std::vector<QString> const& szMarqueSTR();

// Dots per centimetre of a printer: the resolution of a printer built in screen
// resolution mode, / 2.54. Every printing path sizes its texts with this one value.
double printerDotsPerCentimetre();

class CMarkerRender
{
public:
    // The context must outlive the renderer.
    explicit CMarkerRender(DrawContext const& context);
    ~CMarkerRender();
    CMarkerRender(CMarkerRender const&) = delete;
    CMarkerRender& operator=(CMarkerRender const&) = delete;

    void setTextRotateDegree(double degrees) { textRotateDegree = degrees; }
    double getTextRotateDegree() const { return textRotateDegree; }
    void setPrintNoColor(bool noColor) { printNoColor = noColor; }
    void setPrintingInOnePage(bool onePage) { printingInOnePage = onePage; }
    void setPrintScale(double scale) { printScale = scale; }
    void setPrintPreview(bool preview) { printPreview = preview; }

    // Pieces and groups.
    // One placed piece drawn alone; the last argument is the polygon's piece index.
    // FatalError when its marker piece or its texts fail; the painter is restored first.
    void drawPolygonObject(CDbMarkerDrawing const* drawing, CDbPolygone const* polygon, short index);
    // A placed group with all its pieces; plain leaves out texts, links, labels and
    // notch marks. Errors end the drawing silently.
    void drawGrPolysObject(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer,
                           CDbGrPolysObject const* group, short monoLayer, bool plain) const;
    // One piece of a group; err is 0 or the code of the first failing step (3023 for a
    // null polygon).
    void Dessine_Un_Polygone(CDbMarkerDrawing const* drawing, CDbTissusObject* fabric, double dx, short layer,
                             CDbPolygone* polygon, bool asReference, short monoLayer, Rect_Reel const* visible,
                             CDbGrPolysObject const* group, bool withIdLabel, bool plain, bool baseLevel,
                             short* err) const;
    // Internal-vector marks for a piece that belongs to a group.
    void Dessine_Liste_De_Vecteurs_Groupes(CDbMarkerDrawing const* drawing, short section, double dx,
                                           CDbVecteursObjectTable* vectors, bool side) const;
    // Internal-vector marks for a piece shown on its own.
    void Dessiner_Les_Vecteurs_Groupe(CDbMarkerDrawing const* drawing, bool side, CDbLiensObjectTable* links,
                                      t_Acces_Liste_Vecteurs const& vectors) const;
    // The piece's short identifier between quotes; out unchanged when there is none.
    void Get_ID_Piece_Affichable(CDbPieceObject* piece, QString& out) const;
    // The cut-order text at the piece's centre.
    void Ecrit_Rang_Et_Sens(CDbPolygone const* polygon, bool modified) const;
    // The outline of the placed pieces of a layer, for the plaid lines.
    QPainterPath Get_Liste_Groupes_A_Placer_Path(CDbMarkerDrawing* drawing, double dx, CDbTissusObject* fabric,
                                                short layer) const;

    // Contour lists and point marks.
    void Dessine_Liste_Vect(CDbMarkerDrawing const* drawing, short section, double dx,
                            t_Acces_Liste_Vecteurs const& list, bool notches, bool matches, short side,
                            CDbCutInfoObject const& cutInfo, bool onFold, Rect_Reel const& rect, bool plain,
                            RGBColor const* colour, bool mirroredX) const;
    void Dessiner_Un_Contour(CDbMarkerDrawing const* drawing, CDbPolygone* polygon, t_Acces_Liste_Vecteurs const& level,
                             short section, double dx, bool plain, bool shown, bool asReference,
                             RGBColor const* colour) const;
    void Fill_Contour_Liste_Vect(double dx, t_Acces_Liste_Vecteurs const& list, QColor const& colour,
                                 bool selected) const;
    void Dessiner_Les_Vecteurs_Contour(CDbMarkerDrawing const* drawing, bool side,
                                       t_Acces_Liste_Vecteurs const& list) const;
    void Dessine_Liste_Contour_Manuel_Fusion(CDbMarkerDrawing const* drawing, short section,
                                             t_Acces_Liste_Vecteurs const& list, bool solid, double dx) const;
    void Dessine_Le_Vecteur_Objet_Point(CDbMarkerDrawing const* drawing, short section, bool bold, double dx,
                                        CDbMarkPointObject const& point) const;
    void Dessine_Carre_Autour_Vecteur_Objet(CDbMarkerDrawing const* drawing, short section, double dx,
                                            CDbMarkPointObject const& point) const;
    void Dessine_Cercle_Autour_Vecteur_Objet(CDbMarkerDrawing const* drawing, short section, double dx,
                                             CDbMarkPointObject const& point) const;
    void Dessiner_Vecteur_Tool(CDbMarkerDrawing const* drawing, bool side, CDbMarkPointObject const& point) const;
    void Dessiner_Vecteur_Link(CDbMarkerDrawing const* drawing, bool side, CDbMarkPointObject const& point) const;
    void Dessine_Liste_De_Liens_Internes(CDbMarkerDrawing const* drawing, short section, CDbPieceObject const* piece,
                                         double dx, CDbLiensObjectTable* links, t_Acces_Liste_Vecteurs const& outline,
                                         t_Acces_Liste_Vecteurs const& vectors) const;

    // Cut view, previews and thumbnails.
    // Pieces of the optimised cut view: cut all the way round, and with start/stop
    // sections the cutter lifts over.
    static constexpr RGBColor kRGB_Rouge = {60000, 0, 0};
    static constexpr RGBColor kRGB_Bleu = {0, 0, 49152};
    // The start index (1 for an unset one); in the cut view, a piece on a fold starts
    // where the cutter leaves the fold.
    void Retourner_Point_Depart_Poly_Cut_View(CDbMarkerDrawing const* drawing, CDbPolygone* polygon,
                                              t_Acces_Liste_Vecteurs const& list, short* out) const;
    // Every point of the list is marked, the cut start in bold.
    void Dessine_Poly_En_Cut_View(CDbMarkerDrawing const* drawing, double dx, t_Acces_Liste_Vecteurs const& list,
                                  bool onFold, CDbCutInfoObject const& cutInfo, Rect_Reel rect, bool mirroredX) const;
    // The cutter's path from the start point around the piece, start/stop sections
    // wider; drawn only once the optimised polygons are ready.
    void Dessine_Poly_En_Preview(CDbMarkerDrawing const* drawing, CDbTissusObject* fabric, double dx,
                                 CDbPolygone const* polygon);
    void Dessine_Poly_Sur_Pli_En_Preview(CDbMarkerDrawing const* drawing, CDbTissusObject* fabric, double dx,
                                         CDbPolygone const& polygon);
    // The outline of size 1 fitted into the target; a cut-down piece shows both parts,
    // each fitted into the whole target.
    void createPieceShapeThumb(CDbPieceObject* piece, QColor const& colour, QRectF const& target);
    void drawPolyline(CDbVecteursObjectTable* list, QColor colour, CCoordinateConversion const* conversion) const;

    // Notches and cutting symbols; the drawing and the first short are not used.
    void Dessiner_Une_Notche(CDbMarkerDrawing const* drawing, short section, double dx0,
                             CDbMarkPointObject const& point) const;
    void Dessine_Simple_Notch(CDbMarkerDrawing const* drawing, short section, double dx0,
                              CDbMarkPointObject const& point) const;
    void Dessine_Double_Notch(CDbMarkerDrawing const* drawing, short section, double dx0,
                              CDbMarkPointObject const& point) const;
    void Dessine_V_Notch(CDbMarkerDrawing const* drawing, short section, double dx0,
                         CDbMarkPointObject const& point) const;
    void Dessine_User_Notch(CDbMarkerDrawing const* drawing, short section, double dx0,
                            CDbMarkPointObject const& point) const;
    void Dessine_Match(CDbMarkerDrawing const* drawing, short section, double dx0, t_Point2D const& point) const;
    void Dessiner_Losange(CDbMarkerDrawing const* drawing, short section, t_Point2D const& point) const;
    void Dessiner_Monte_Descend(CDbMarkerDrawing const* drawing, short section, t_Point2D const& point) const;
    void Dessiner_Octogone(CDbMarkerDrawing const* drawing, short section, t_Point2D const& point) const;
    void Dessiner_Hexagon(CDbMarkerDrawing const* drawing, short section, t_Point2D const& point) const;
    void Dessiner_Etoile4(CDbMarkerDrawing const* drawing, short section, t_Point2D const& point) const;
    void Dessiner_Etoile8(CDbMarkerDrawing const* drawing, short section, t_Point2D const& point) const;
    void Dessiner_Debut_Symetrique(CDbMarkerDrawing const* drawing, short section, t_Point2D const& point) const;
    void Dessiner_Fin_Symetrique(CDbMarkerDrawing const* drawing, short section, t_Point2D const& point) const;
    void Dessiner_Internal_Start_Point(CDbMarkerDrawing const* drawing, short section, t_Point2D const& point,
                                       short number) const;
    void DrawStar(t_Point2D const& centre, double halfSize, RGBColor const& first, RGBColor const& second,
                  double maximumY) const;

    // Texts.
    // A small label centred on the point's notch-vector pair, at a fixed device size.
    void drawText(QString const& text, CDbMarkPointObject const& anchor, double dx0) const;
    void drawTextObject(CDbMarkerDrawing const* drawing, short section, double value, CDbTextObject* text,
                        bool pieceText, bool secondFlag, short* code) const;
    // FatalError "Unexpected value" for a null iterator; *code is the first error.
    void Dessine_Liste_De_Textes(CDbMarkerDrawing const* drawing, short section, double dx0, double limitX,
                                 CDbTextObjectIter* texts, bool pieceText, bool skipFirst, short* code) const;

    // Links and guide lines.
    // 2 device pixels wide; on a printer only when matching links are printed.
    void Dessine_Segment_Deux_Vecteurs_Lien(CDbMarkerDrawing const* drawing, short section,
                                            CDbMarkPointObject const& first, CDbMarkPointObject const& second,
                                            RGBColor colour) const;
    // polygons[i] is the polygon of linkNumbers[i]; *code is the first look-up error.
    void Dessine_Les_Liens_Poly_Tissu(CDbMarkerDrawing const* drawing, CDbTissusObject* fabric, short section,
                                      CDbPolygone* polygon, QList<int> const& linkNumbers, CDbPolygone** polygons,
                                      double dx, short* code) const;
    void drawLiensGroupe(CDbMarkerDrawing const* drawing, short section, CDbTissusObject* fabric, short layer,
                         CDbGrPolysObject const* group, double dx, short* code) const;
    // Every contour link of the kind, in one drawLines call.
    void Dessine_Liste_Liens(CDbMarkerDrawing const* drawing, short section, double dx0, CDbLiensObjectTable* links,
                             t_Acces_Liste_Vecteurs const& outline, t_Acces_Liste_Vecteurs const& vectors,
                             e_Type_Lien_Data kind) const;
    void Dessine_Liste_De_Liens_Coutures(CDbMarkerDrawing const* drawing, short section, double dx0,
                                         CDbLiensObjectTable* links, t_Acces_Liste_Vecteurs const& outline,
                                         t_Acces_Liste_Vecteurs const& vectors) const;
    // Limited to the visible area of the fabric's width; nothing with the filter's 0x80000.
    void drawLineObject(CDbMarkerDrawing const* drawing, short section, double fabricWidth, CDbLineObject* line,
                        bool monoLayer, double xMin, double xMax) const;

    // Plaid and stripe lines and swatch marks. A repeat that is no length, or one too
    // fine for the length walked, draws no stripes along its axis and sets no code.
    // 3054: the drawing and the fabric count their layers differently.
    void drawPlaidStripes(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short* code);
    void Dessine_Et_Propage_Echantillon(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short mode, short layer,
                                        double x0, double x1, bool flag) const;
    void Dessine_Echantillon_Dans_Poly(CDbMarkerDrawing* drawing, short mode, short layer,
                                       CDbGrPolysObject const* group, double x0, double length,
                                       CDbTissusObject* fabric, CDbPolygone* polygon, short* code) const;

    // Punch holes.
    void drawPunchHole(CDbMarkerDrawing const* drawing, short section, double dx0, CDbMarkPointObject point) const;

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

private:
    // Display-and-print flags the drawing of pieces and groups reads.
    static constexpr int kFlagPieceId = 3;
    static constexpr int kFlagBlockLabels = 4;
    static constexpr int kFlagTexts = 5;
    static constexpr int kFlagSeamLinks = 6;
    static constexpr int kFlagFill = 13;

    // An active painter and a usable device scale: every size in device pixels is
    // divided by the scale, so a zero or non-finite one draws nothing at all.
    bool Peut_Dessiner() const;
    // Where a label of these lines goes inside the rectangle, clear of the centres.
    CDbMarkPointObject Placer_Etiquette(QStringList const& lines, Rect_Reel const& rect,
                                        QVector<CDbMarkPointObject> const& centres) const;
};

// The label position is carried in the point's notch-vector pair, which drawText reads.
CDbMarkPointObject calculateCenterPoint(Rect_Reel rect, double width, QVector<CDbMarkPointObject> centres,
                                        double margin, double height, bool rotated);
CDbMarkPointObject testCenterPoint(Rect_Reel const& rect, double width, QVector<CDbMarkPointObject> centres,
                                   double margin, double height);
void Get_String_Poly_Cut_View(CDbPolygone* polygon, QString& out);

// The device pixels per centimetre that drawText took from the first device of the
// process; back to unset for tests.
void resetTextDotsPerCentimetre();

} // namespace KivSystem
