#pragma once

// The cutter's job generator: the placed pieces of one fabric written as cut job
// documents whose "object" elements come in the order the cutter cuts them, with the
// contours prepared for the machine, frame advances "M69" over the cutter's working
// window, the free punches as "external" circles, a label per piece and the remnant
// cuts.
//
// A job is handed over whole or not at all: an export that could not write every
// piece of a job answers false, and what it had written stays in the generator for
// nobody to take. Frame size and window are process-wide (CutUtility), so two
// generations must not interleave.
//
// Null arguments raise AssertionError "Parameter is NULL." translated in the context
// "CDbCutSvgGenerator" for members, "QCoreApplication" for the free functions.

#include "Laybook/jobs/KivSvgGenerator.h"

#include <QString>
#include <QVector>

class Rect_Reel;

namespace KivSystem {

class CDbConteneurPoinconsLibres;
class CDbGrPolysObject;
class CDbPolygoneTable;

// The parameters of the optimised export. AssertionError "Parameter is NULL." for a
// null drawing and for a fabric that is not there or plots no copy.
struct t_Params_Export_Parvex
{
    t_Params_Export_Parvex(CDbMarkerDrawing* drawing, short fabricNumber);

    // The fabric has an occupied length.
    bool Valide = false;
    CDbMarkerDrawing* Dessin = nullptr;
    CDbTissusObject* Tissu = nullptr;
    double Longueur_Occupee = 0.0;
};

// No Q_OBJECT: the translation context stays "CDbCutSvgGenerator".
class CDbCutSvgGenerator : public CDbKivSvgGenerator
{
public:
    CDbCutSvgGenerator(SvgOptions const& options, PlotterInfo const& plotter);
    ~CDbCutSvgGenerator() override;

    static QString tr(char const* text, char const* disambiguation = nullptr, int n = -1);

    QString tool() const override;
    // With checkRange, a first point outside the cutter's window becomes (-1, -1).
    bool checkPathValid(QVector<QPointF>& points) override;
    bool checkDataValid(double& x, double& y) override;
    // The base's "object", then its match point and a velocity other than 100; an
    // export that appended nothing gets nothing.
    void exportPolygone(QDomElement& parent, SvgOptions const& options, CDbMarkerDrawing const* drawing,
                        CDbTissusObject* fabric, CDbPolygone* polygon, bool, bool, bool, short, bool, short, bool,
                        bool) override;

    // The standard export of fabric n (1-based). True with no document when there is
    // nothing to cut (no such fabric, no occupied length, plot copies other than 1).
    bool drawingToSvg(CDbMarkerDrawing* drawing, short fabricNumber);
    // The export of the optimised cut-order view. False for an empty fabric.
    bool ParvexDrawingToSvg(CDbMarkerDrawing* drawing, short fabricNumber);

    // Job set-up: the widest piece, the frame size and the cutter's window.
    void Initialiser_Structure_Cut(double fabricWidth, CDbPolygoneTable* pieces);
    void Initialiser_Structure_Cut(double fabricWidth, QVector<CDbPolygone*> const& pieces);
    void Termine_Initialisation_Structure_Cut(double widestPiece, double fabricWidth);

    // Prepares the pieces and writes one job; false when the preparation or the
    // writing stopped.
    bool Genere_Cut(CDbMarkerDrawing* drawing, double* frameStart, double* frameEnd, CDbTissusObject* fabric,
                    CDbPolygoneTable* pieces, double length);
    bool tissusToSvg(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short foldMode, bool frameMode,
                     CDbPolygoneTable* pieces, double length, double* frameStart, double* frameEnd);
    bool tissusToSvg(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short foldMode, bool frameMode,
                     QVector<CDbPolygone*> const& pieces, double length, double* frameStart, double* frameEnd);
    // One job per block index, its pieces moved to the origin; the list is emptied.
    bool Mini_Cut_File_Export(CDbMarkerDrawing* drawing, CDbPolygoneTable& pieces, CDbTissusObject* fabric,
                              double length);
    // 8006 for an empty list.
    void Ramener_Placement_A_Origine(CDbPolygoneTable& pieces, short* error, Rect_Reel* box);
    // Frees the copies of the standard export: the tables as handles (the chains own
    // the polygons), then the chains.
    void Terminer_Export_Polygones(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, CDbPolygoneTable** pieces,
                                   CDbGrPolysObject** groups, CDbPolygoneTable** blockPieces,
                                   CDbGrPolysObject** blockGroups);
    bool Ecrire_Fichier_Coupe_ANSI(t_Params_Export_Parvex const& parameters);
    // The punches inside the window as circles of one "external"; the number of
    // punches held.
    int Decouper_Les_Poincons_Libres_Sans_Frame(QDomElement& parent, CDbConteneurPoinconsLibres const& punches);

    // The label and centre of the parent's last "object" (CutSvgGenerator_Labels.cpp).
    void Cut_Label_Infos_Poly(QDomElement& parent, CDbMarkerDrawing* drawing, CDbTissusObject* fabric,
                              CDbPolygone* polygon, short number, QString const& separator);
    // Extra points on the contour copies of the optimised export (Alterateur_Polygones_Cut.cpp).
    void Cut_Ajouter_Points_Polys_Vieux_Cutter_Parvex(short foldMode, QVector<CDbPolygone*> const& pieces,
                                                     short* error);

private:
    // Point reduction, extra points and double notches, on the table's contours to cut
    // or, without a table, on the contour copies of the optimised export.
    bool Preparer_Pieces_Coupe(short foldMode, QVector<CDbPolygone*> const& pieces, CDbPolygoneTable* table);
    bool Ecrire_Job_Coupe(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, bool frameMode,
                          QVector<CDbPolygone*> const& pieces, CDbPolygoneTable* table, double length,
                          double* frameStart, double* frameEnd);
    bool Ecrire_Piece_Coupe(QDomElement& job, CDbMarkerDrawing* drawing, CDbTissusObject* fabric,
                            CDbPolygone* polygon, short number, short punches);
    // Drops what XML 1.0 cannot hold from every document, before an export answers.
    void Nettoyer_Documents();
    [[noreturn]] static void Parametre_Nul();
};

// Frame start 0, frame end the frame size.
void Init_Cut_Tissus(double* frameStart, double* frameEnd);

// The label of a polygon: its number and the items the marker plot preferences choose,
// each after the separator, a twin's after "/". A hybrid polygon or a piece that
// cannot be found gives the number alone.
void Get_String_Cut_Label_Poly(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, CDbPolygone* polygon,
                               short number, QString const& separator, short* error, QString& label);
// Composes the label of every polygon of the table (numbers 1 to n, a tab between the
// items) and keeps none: what a label file would hold is not settled.
void Cut_Labels_Ecrire_Fichier(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, CDbPolygoneTable* pieces);

} // namespace KivSystem
