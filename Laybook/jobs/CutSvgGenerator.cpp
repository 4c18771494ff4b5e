/*
 * Turns one fabric of a marker drawing into an SVG cut job: the pieces are prepared in place, then
 * written as object elements along with the frame advances, free punches, remnants and labels the
 * settings ask for. The standard export works on copies of the pieces, destroyed afterwards, and
 * can go on to write one job per block; the optimised export works on the drawing's own Polys_Cut
 * list. Both end in Ecrire_Job_Coupe, where a null table marks the optimised form. Frame size and
 * origin are shared state in CutUtility, so Initialiser_Structure_Cut must run before the frame
 * limits are read or anything is written. Failures come back as false, bad parameters as
 * exceptions.
 */
#include "Laybook/jobs/CutSvgGenerator.h"

#include "KivCore/core/Exceptions.h"
#include "KivCore/units/LengthUnit.h"
#include "Laybook/base/FailureText.h"
#include "KivCore/plugins/PlotManager.h"
#include "KivCore/units/KivLocale.h"
#include "Laybook/base/MarkerErrorCodes.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/jobs/Alterateur_Polygones_Cut.h"
#include "Laybook/jobs/CutUtility.h"
#include "Laybook/jobs/Poly_Est_Coupe.h"
#include "Laybook/jobs/Retailleur_Tissu.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/IndexPiecesTissu.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/objects/PoinconsLibres.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/objects/PolygoneTable.h"
#include "Laybook/marker/objects/Polygone_Groupes.h"
#include "Laybook/marker/settings/GeneralPlotOptions.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <vector>

namespace KivSystem {

namespace {

// One inch of the system: the cutter's window reaches that far beyond the fabric.
constexpr double kPouceSysteme = kSystemInchCm;
// A length at or below this is none.
constexpr double kLongueurNulleCoupe = 0.00006;
// The window order does not advance the cutter beyond 50 m.
constexpr double kAvanceMaxCoupe = 5000.0;

// Percent of the cutter's scale; a scale of 0 makes the length endless.
double longueurALEchelle(double value, double scale)
{
    // A length of 200 at scale 50 gives 400. The infinity for scale 0 ends up in the frame size,
    // where cadreAvance() refuses it in frame mode.
    return scale != 0.0 ? value * 100.0 / scale : std::numeric_limits<double>::infinity();
}

// A frame that cannot advance would leave the frame order without end.
bool cadreAvance()
{
    // The size can be negative as well as endless: a cutter length of 150 with a widest piece of
    // 160 gives -10. NaN fails both tests too.
    double const taille = CutUtility::Frame_Size();
    return std::isfinite(taille) && taille > kLongueurNulleCoupe;
}

QString attributReel(double value)
{
    // QString::number uses the C locale, so the decimal sign is a point whatever the user's
    // language. The 'g' format drops trailing zeros: 12.50 is written 12.5.
    return QString::number(value, 'g', 16);
}

} // namespace

t_Params_Export_Parvex::t_Params_Export_Parvex(CDbMarkerDrawing* drawing, short fabricNumber) : Dessin(drawing)
{
    // The initialiser list only stores the pointer; nothing may go through the drawing before this
    // test.
    if (drawing == nullptr)
        KIV_PARAMETRE_NUL();
    // Fabric numbers start at 1 while Avoir_Tissu counts from 0. A number out of range, or a
    // fabric with no copy to plot, leaves Tissu null and is then treated like a null parameter.
    if (fabricNumber >= 1 && fabricNumber <= drawing->Get_Nb_Tissus()) {
        CDbTissusObject* tissu = drawing->Avoir_Tissu(short(fabricNumber - 1));
        if (tissu != nullptr && tissu->Copies_Trace != 0)
            Tissu = tissu;
    }
    if (Tissu == nullptr)
        KIV_PARAMETRE_NUL();
    drawing->Calculer_La_Longueur_Occupee_Des_Layers(Tissu, false, &Longueur_Occupee);
    // An empty fabric is no exception here: the object is built with Valide false, and the caller
    // has to test it before exporting.
    Valide = Longueur_Occupee > kLongueurNulleCoupe;
}

CDbCutSvgGenerator::CDbCutSvgGenerator(SvgOptions const& options, PlotterInfo const& plotter)
    : CDbKivSvgGenerator(options, plotter)
{
}

CDbCutSvgGenerator::~CDbCutSvgGenerator() = default;

QString CDbCutSvgGenerator::tr(char const* text, char const* disambiguation, int n)
{
    // The context string is the key under which the translations are looked up; changing it would
    // leave the messages untranslated.
    return QCoreApplication::translate("CDbCutSvgGenerator", text, disambiguation, n);
}

void CDbCutSvgGenerator::Parametre_Nul()
{
    // Raises, so callers use the pointer they tested straight after the call without a return of
    // their own.
    KIV_THROW(AssertionError(tr("Parameter is NULL.")));
}

QString CDbCutSvgGenerator::tool() const
{
    return QStringLiteral("yes");
}

bool CDbCutSvgGenerator::checkPathValid(QVector<QPointF>& points)
{
    if (!CDbKivSvgGenerator::checkPathValid(points))
        return false;
    // Only the first point is tested. Out of range, it is replaced by (-1, -1) and the path stays
    // valid, so the rest of its points are still written.
    if (options().checkRange() && CutUtility::IsPointOutofRange(points.first().x(), points.first().y()))
        points.first() = QPointF(-1.0, -1.0);
    return true;
}

bool CDbCutSvgGenerator::checkDataValid(double& x, double& y)
{
    // The pair is judged together: when one coordinate is out of range both become -1, and the
    // data is still accepted.
    if (options().checkRange() && CutUtility::IsPointOutofRange(x, y)) {
        x = -1.0;
        y = -1.0;
    }
    return true;
}

void CDbCutSvgGenerator::exportPolygone(QDomElement& parent, SvgOptions const& options,
                                        CDbMarkerDrawing const* drawing, CDbTissusObject* fabric, CDbPolygone* polygon,
                                        bool b1, bool b2, bool b3, short s1, bool b4, short s2, bool b5, bool b6)
{
    // Remembered before the base writes, because the base reports nothing back; comparing the last
    // object before and after is how a new element is recognised.
    QDomElement const avant = parent.lastChildElement(QStringLiteral("object"));
    CDbKivSvgGenerator::exportPolygone(parent, options, drawing, fabric, polygon, b1, b2, b3, s1, b4, s2, b5, b6);
    // The base drops a piece it cannot find without a word: the last "object" is then
    // the previous piece's and must not take this one's attributes.
    QDomElement object = parent.lastChildElement(QStringLiteral("object"));
    if (object.isNull() || object == avant)
        return;
    t_Point2D match;
    // match is filled in by the call and is read only when the call returns true.
    if (polygon->AvoirVecteurDeMatch(match)) {
        object.setAttribute(QStringLiteral("matchPointX"), attributReel(match.x));
        object.setAttribute(QStringLiteral("matchPointY"), attributReel(match.y));
    }
    // 100 is the ordinary velocity and is left out, so an object without the attribute runs at
    // 100.
    if (polygon->Cut_Info.Velocite != 100)
        object.setAttribute(QStringLiteral("velocity"), int(polygon->Cut_Info.Velocite));
}

void Init_Cut_Tissus(double* frameStart, double* frameEnd)
{
    // Sets the first frame from 0 to the frame size, so the size must already have been set for
    // the current list of pieces.
    if (frameStart == nullptr || frameEnd == nullptr)
        KIV_PARAMETRE_NUL();
    *frameStart = 0.0;
    *frameEnd = CutUtility::Frame_Size();
}

void CDbCutSvgGenerator::Initialiser_Structure_Cut(double fabricWidth, CDbPolygoneTable* pieces)
{
    if (pieces == nullptr)
        Parametre_Nul();
    Initialiser_Structure_Cut(fabricWidth, static_cast<QVector<CDbPolygone*> const&>(*pieces));
}

void CDbCutSvgGenerator::Initialiser_Structure_Cut(double fabricWidth, QVector<CDbPolygone*> const& pieces)
{
    // Width is measured along x, the direction the frames advance. An empty list leaves 0, and the
    // frame can then use the cutter's whole length.
    double plusLarge = 0.0;
    for (CDbPolygone const* polygon : pieces) {
        if (polygon == nullptr)
            Parametre_Nul();
        Rect_Reel const rect = polygon->boundingRealRect();
        plusLarge = std::max(plusLarge, rect.Droite - rect.Gauche);
    }
    Termine_Initialisation_Structure_Cut(plusLarge, fabricWidth);
}

void CDbCutSvgGenerator::Termine_Initialisation_Structure_Cut(double widestPiece, double fabricWidth)
{
    CDbMarkerShareGlobales const* globales = CDbMarkerShareGlobales::instance();
    double const echelle = globales->getCutEchelleX();
    double const longueurCadre = longueurALEchelle(globales->getCutLongueur(), echelle);
    double const seuil = longueurALEchelle(globales->getCutSeuilAvance(), echelle);
    // Taking the widest piece off the cutter's length guarantees that a piece starting within the
    // frame also ends within the cutter's reach. With a length of 180, a threshold of 120 and a
    // widest piece of 70, the frame is min(120, 110) = 110, and a piece starting at 110 ends at
    // 180 at most. With a widest piece of 40 the threshold wins and the frame is 120.
    CutUtility::Set_Frame_Size(std::min(seuil, longueurCadre - widestPiece));
    CutUtility::Set_Coord_Origine_Coupeur(0.0, 0.0, longueurCadre, fabricWidth + kPouceSysteme);
}

bool CDbCutSvgGenerator::drawingToSvg(CDbMarkerDrawing* drawing, short fabricNumber)
{
    // A fabric that is not there, is not to be cut exactly once or has no occupied length counts
    // as nothing to do: the result is true and no document is made. ParvexDrawingToSvg answers
    // false for an empty length instead.
    if (drawing == nullptr || fabricNumber < 1 || fabricNumber > drawing->Get_Nb_Tissus())
        return true;
    CDbTissusObject* fabric = drawing->Avoir_Tissu(short(fabricNumber - 1));
    if (fabric == nullptr)
        Parametre_Nul();
    if (fabric->Copies_Trace != 1)
        return true;
    // Every piece cut is written after its piece.
    CDbIndexPiecesTissu const pieceTable(*fabric);
    double longueur = 0.0;
    drawing->Calculer_La_Longueur_Occupee_Des_Layers(fabric, false, &longueur);
    // Written as a negated comparison so that a NaN length also leaves here.
    if (!(longueur > kLongueurNulleCoupe))
        return true;

    CDbMarkerShareGlobales const* globales = CDbMarkerShareGlobales::instance();
    // Export type 2 has its own pair of settings for fusing and block files; the other types share
    // the general pair.
    bool const est = options().exportType() == e_Export_Cut_Type_2;
    short const fusion = est ? globales->getEastCutFusing() : globales->getCutFusing();
    bool const blocs = est ? globales->getEastMiniCutFileBlock() : globales->getMiniCutFileBlock();

    // The copies go on every way out, exceptions included.
    struct Copies
    {
        CDbCutSvgGenerator* generateur;
        CDbMarkerDrawing* dessin;
        CDbTissusObject* tissu;
        CDbPolygoneTable* pieces = nullptr;
        CDbGrPolysObject* groupes = nullptr;
        CDbPolygoneTable* piecesBlocs = nullptr;
        CDbGrPolysObject* groupesBlocs = nullptr;
        ~Copies()
        {
            // Destructors are noexcept by default, so an exception leaving this one would end the
            // program, above all while another exception is already unwinding.
            try {
                generateur->Terminer_Export_Polygones(dessin, tissu, &pieces, &groupes, &piecesBlocs, &groupesBlocs);
            } catch (...) {
            }
        }
    } copies{this, drawing, fabric};

    short erreur = 0;
    // The guard is in place before the copies are made, so whatever was allocated before an error
    // is released as well.
    drawing->Copier_Liste_Groupes_Et_Liste_Polys(1, fabric, fusion, blocs, &erreur, &copies.pieces,
                                                 &copies.piecesBlocs, &copies.groupes, &copies.groupesBlocs);
    if (erreur != 0)
        return false;
    // Must come before Genere_Cut, which reads the frame size both to check it and to set the
    // first frame.
    Initialiser_Structure_Cut(Get_Max_Largeur_MultiLayer_Tissu(drawing, false), copies.pieces);
    double debut = 0.0;
    double fin = 0.0;
    bool ok = Genere_Cut(drawing, &debut, &fin, fabric, copies.pieces, longueur);
    // Block jobs come last and only after a complete main job, since each block sets the shared
    // frame size and origin again for itself.
    if (ok && copies.piecesBlocs != nullptr)
        ok = Mini_Cut_File_Export(drawing, *copies.piecesBlocs, fabric, longueur);
    // Released here so that an error in the release reaches the caller. The guard then calls the
    // same function again on the same handles, so a second pass over released handles must remain
    // harmless.
    Terminer_Export_Polygones(drawing, fabric, &copies.pieces, &copies.groupes, &copies.piecesBlocs,
                              &copies.groupesBlocs);
    Nettoyer_Documents();
    return ok;
}

bool CDbCutSvgGenerator::Genere_Cut(CDbMarkerDrawing* drawing, double* frameStart, double* frameEnd,
                                    CDbTissusObject* fabric, CDbPolygoneTable* pieces, double length)
{
    if (drawing == nullptr || frameStart == nullptr || frameEnd == nullptr || fabric == nullptr || pieces == nullptr)
        Parametre_Nul();
    CDbMarkerShareGlobales const* globales = CDbMarkerShareGlobales::instance();
    // The frame size is checked only in frame mode; without it the writer takes at most one
    // advance per piece and cannot loop.
    bool const modeCadre = globales->getCutCmdM69() || drawing->Mode_Cut_View;
    if (modeCadre && !cadreAvance())
        return false;
    Init_Cut_Tissus(frameStart, frameEnd);
    // The table is passed twice, as the list to read and as the sign of the standard form. A
    // preparation that fails returns before any document is created.
    if (!Preparer_Pieces_Coupe(fabric->Mode_Pli, *pieces, pieces))
        return false;
    return tissusToSvg(drawing, fabric, fabric->Mode_Pli, modeCadre, pieces, length, frameStart, frameEnd);
}

bool CDbCutSvgGenerator::Preparer_Pieces_Coupe(short foldMode, QVector<CDbPolygone*> const& pieces,
                                               CDbPolygoneTable* table)
{
    // A null table selects the optimised variants, which receive the plain list; otherwise the
    // table goes to the standard ones.
    bool const optimise = table == nullptr;
    CDbMarkerShareGlobales const* globales = CDbMarkerShareGlobales::instance();
    auto const sorte = static_cast<e_Export_Cut_File>(options().exportType());
    // Reduction and extra points must both succeed for the job to go ahead.
    if (globales->getReducePoints() && sorte != e_Export_Cut_Type_2) {
        // Reduction has to come before the extra points: those lie on straight stretches, within
        // the tolerance of the line through their neighbours, and would be taken out again.
        t_Alterateur_Polygones_Cut alterateur(optimise, pieces);
        if (!alterateur.Reduire_Nb_Points_Des_Polygones(globales->getReducePointsTolerance(), sorte))
            return false;
    }
    short erreur = 0;
    if (globales->getCutInterPoints() && sorte != e_Export_Cut_Type_2) {
        if (optimise)
            Cut_Ajouter_Points_Polys_Vieux_Cutter_Parvex(foldMode, pieces, &erreur);
        else
            Cut_Ajouter_Points_Polys_Vieux_Cutter(foldMode, table, &erreur);
        if (erreur != 0)
            return false;
    }
    // Double notches are converted for every export type, whatever the two settings above say. The
    // error is still 0 here because a failure above has already returned.
    if (optimise)
        Cut_Transforme_Double_Notch_En_Simple_Notch(pieces, foldMode, &erreur);
    else
        Cut_Transforme_Double_Notch_En_Simple_Notch(table, foldMode, &erreur);
    return erreur == 0;
}

// The overload taking a table hands it on as well, which makes the job a standard one. The fold
// mode is not used here: the contours were already adapted to it during preparation.
bool CDbCutSvgGenerator::tissusToSvg(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short, bool frameMode,
                                     CDbPolygoneTable* pieces, double length, double* frameStart, double* frameEnd)
{
    if (pieces == nullptr)
        Parametre_Nul();
    return Ecrire_Job_Coupe(drawing, fabric, frameMode, *pieces, pieces, length, frameStart, frameEnd);
}

bool CDbCutSvgGenerator::tissusToSvg(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short, bool frameMode,
                                     QVector<CDbPolygone*> const& pieces, double length, double* frameStart,
                                     double* frameEnd)
{
    // The null table makes this the optimised form: numbering from 0, the ANSI Parvex punch
    // extraction, and remnants before layer texts.
    return Ecrire_Job_Coupe(drawing, fabric, frameMode, pieces, nullptr, length, frameStart, frameEnd);
}

bool CDbCutSvgGenerator::Ecrire_Job_Coupe(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, bool frameMode,
                                          QVector<CDbPolygone*> const& pieces, CDbPolygoneTable* table,
                                          double length, double* frameStart, double* frameEnd)
{
    if (drawing == nullptr || fabric == nullptr || frameStart == nullptr || frameEnd == nullptr)
        Parametre_Nul();
    // The whole list is checked before the document is created, so a null entry does not leave a
    // half-written job behind.
    for (CDbPolygone const* polygon : pieces) {
        if (polygon == nullptr)
            Parametre_Nul();
    }
    // The optimised export hands its view list over, the standard one its table.
    bool const optimise = table == nullptr;
    CDbMarkerShareGlobales const* globales = CDbMarkerShareGlobales::instance();
    auto const sorte = static_cast<e_Export_Cut_File>(options().exportType());

    // Has to come before every curDomDoc() below, so that punches, frames and remnants land in
    // this job's document.
    QDomElement job = createDomDocument(drawing->name() + QStringLiteral("_") + QStringLiteral("Marker"));
    job.setAttribute(QStringLiteral("tissuL"), attributReel(length));
    if (globales->getCutCmdM20())
        job.setAttribute(QStringLiteral("tissuW"), attributReel(Get_Max_Largeur_MultiLayer_Tissu(drawing, false)));

    short poincons = 0;
    if (globales->getCutExternalPunchHoles()) {
        CDbConteneurPoinconsLibres libres;
        CDbExtracteurPoinconsLibres extracteur;
        if (optimise)
            extracteur.Extraire_Poincons_Export_ANSI_Parvex(*drawing, fabric, pieces, &libres);
        else
            extracteur.Extraire_Poincons_Export_ANSI(*drawing, fabric, table, &libres);
        // This is the number of punches found, including those left out as out of range; piece
        // labels are shifted by it.
        poincons = short(Decouper_Les_Poincons_Libres_Sans_Frame(job, libres));
    }

    // The first piece is number 0 in the optimised form and 1 in the standard one. With 3 free
    // punches, the piece at index 4 is labelled 7 or 8.
    short const premier = optimise ? 0 : 1;
    // Copying a QDomDocument copies a handle, so what is added through this variable appears in
    // the job itself.
    QDomDocument document = curDomDoc();
    auto remnants = [&](bool clip) {
        // Remnants belong to export type 1 alone, and only when the fabric edge is to be cut.
        if (sorte != e_Export_Cut_Type_1 || !globales->getCutFabricEdge())
            return;
        t_Coupeur_Retaille_Tissu coupeur(drawing, fabric, globales->getCutFabricEdgeSpacing(),
                                         globales->getCutFabricEdgeLength(), e_Export_Cut_Type_1, optimise, pieces);
        Decouper_Les_Retailles_Du_Tissu(document, coupeur, clip);
    };
    auto layerTexts = [&] {
        if (!globales->getPenCutInfos())
            return;
        short erreur = 0;
        exportLayersTexts(job, options(), drawing, fabric, &erreur);
        // An error in the layer texts is raised as the null parameter exception; it does not come
        // back as false.
        if (erreur != 0)
            Parametre_Nul();
    };

    // Pieces are written in list order here, with the frame moved when a piece starts beyond it.
    // Type 4 takes this way even in frame mode; the other types in frame mode use the windows
    // further down.
    if (!frameMode || sorte == e_Export_Cut_Type_4) {
        for (int i = 0; i < pieces.size(); ++i) {
            CDbPolygone* polygon = pieces.at(i);
            Rect_Reel const rect = polygon->boundingRealRect();
            if (frameMode && rect.Droite < *frameStart)
                continue;
            // A piece that no frame can reach would advance the frames without end.
            if (frameMode && !std::isfinite(rect.Gauche))
                return false;
            // With a frame from 0 to 110 and a piece starting at 250, the frame moves to 110-220
            // and then to 220-330, where the piece starts inside it: two advances are written. The
            // frame does not go back for the next piece.
            while (rect.Gauche > *frameEnd) {
                double const avance = *frameEnd - *frameStart;
                double const finAvant = *frameEnd;
                CutUtility::Frame_Cut(document, frameMode, avance, CutUtility::Frame_Size());
                *frameStart += avance;
                *frameEnd += avance;
                // Outside frame mode the frame size was not checked, so a single advance is made
                // even if the piece still lies beyond the frame.
                if (!frameMode)
                    break;
                // An advance of 0, or one too small to change a large double, would repeat this
                // loop for ever; the job is given up instead.
                if (!(*frameEnd > finAvant))
                    return false;
            }
            if (!Ecrire_Piece_Coupe(job, drawing, fabric, polygon, short(i + premier), poincons))
                return false;
        }
        // The order of elements differs between the two forms: remnants then texts when optimised,
        // texts then remnants otherwise.
        if (optimise) {
            remnants(frameMode);
            layerTexts();
        } else {
            layerTexts();
            remnants(frameMode);
        }
        return true;
    }

    double seuil = globales->getCutSeuilAvance();
    // The threshold is turned into centimetres when the user's length unit is the inch.
    if (KivLocale().lengthUnit() == LengthUnit::inch)
        seuil *= kPouceSysteme;
    // Every piece starts as not cut; the result at the end of the function depends on this state.
    Initialiser_Etat_Poly_Coupe(pieces);
    if (Reste_Des_Polys_Non_Coupe_Dans_Liste(pieces)) {
        // Each window writes, in list order, the pieces not cut that end within it.
        t_Polys_Non_Coupes nonCoupes(pieces);
        double limite = seuil;
        double parcouru = 0.0;
        // Starts true so that an empty first window still gets one advance. With a threshold of
        // 100 and a single piece from 300 to 380, nothing ends within 100; the window moves to
        // 300, its limit becomes 400 and the piece is written.
        bool ecrit = true;
        for (;;) {
            for (int i : nonCoupes.Finissant_Avant(limite)) {
                if (!Ecrire_Piece_Coupe(job, drawing, fabric, pieces.at(i), short(i + premier), poincons))
                    return false;
                // Marked only once written; a piece that fails ends the job above, still counted
                // as not cut.
                nonCoupes.Couper(i);
                ecrit = true;
            }
            // A window that wrote nothing after an advance ends the loop, since the leftmost piece
            // left would be the same and the next advance 0. This covers pieces longer than the
            // window and those beyond the 50 m limit.
            if (!ecrit || !nonCoupes.Reste())
                break;
            // The window moves to the left edge of the leftmost piece left. The order takes the
            // distance from the previous position: going from 60 to 150 writes an advance of 90,
            // and with a threshold of 100 the limit becomes 250.
            double const g = std::min(nonCoupes.Origine_Plus_A_Gauche(), kAvanceMaxCoupe);
            CutUtility::Frame_Cut(document, true, g - parcouru, CutUtility::Frame_Size());
            parcouru = g;
            limite = seuil + g;
            ecrit = false;
        }
    }
    remnants(true);
    // A piece the window never reached is not in the job: the job is not whole.
    return !Reste_Des_Polys_Non_Coupe_Dans_Liste(pieces);
}

bool CDbCutSvgGenerator::Ecrire_Piece_Coupe(QDomElement& job, CDbMarkerDrawing* drawing, CDbTissusObject* fabric,
                                            CDbPolygone* polygon, short number, short punches)
{
    // A piece with a positive index must be found in the fabric, or the whole job stops. An index
    // of 0 or less skips this test.
    if (polygon->Index_Piece > 0) {
        short erreur = 0;
        if (fabric->Trouve_Piece_Selon_Index(polygon->Index_Piece, &erreur) == nullptr || erreur != 0)
            return false;
    }
    CDbMarkerShareGlobales const* globales = CDbMarkerShareGlobales::instance();
    // The same comparison as in exportPolygone, but here a piece that produced no object is a
    // failure, not something to pass over.
    QDomElement const avant = job.lastChildElement(QStringLiteral("object"));
    exportPolygone(job, options(), drawing, fabric, polygon, false, true, globales->getPenCutInfos(),
                   Pref_Plot_Options_General().Taille_Texte, true, number, false, false);
    QDomElement const object = job.lastChildElement(QStringLiteral("object"));
    if (object.isNull() || object == avant)
        return false;
    // Export type 5 always gets its label, separated by tabs; the other types get one only with
    // the M31 setting, separated by spaces.
    bool const tabulation = options().exportType() == e_Export_Cut_Type_5;
    if (globales->getCutLabelM31() || tabulation) {
        Cut_Label_Infos_Poly(job, drawing, fabric, polygon, short(number + punches),
                             tabulation ? QStringLiteral("\t") : QStringLiteral(" "));
    }
    return true;
}

bool CDbCutSvgGenerator::Mini_Cut_File_Export(CDbMarkerDrawing* drawing, CDbPolygoneTable& pieces,
                                              CDbTissusObject* fabric, double length)
{
    if (drawing == nullptr || fabric == nullptr)
        Parametre_Nul();
    double const largeur = Get_Max_Largeur_MultiLayer_Tissu(drawing, false);
    auto indexBloc = [](CDbPolygone* polygon) {
        if (polygon == nullptr)
            Parametre_Nul();
        short premier = 0;
        short relation = 0;
        short index = 0;
        Get_Info_Block_GrPolys_Dans_Poly(polygon, &premier, &relation, &index);
        return index;
    };
    // The blocks in the order of their first piece, each with its pieces in list
    // order: one walk of the list, not one per block.
    CDbPolygoneTable const toutes = pieces;
    // blocs holds each block index once, and rangDe gives each piece the position of its block in
    // blocs. Pieces of blocks 7, 3, 7, 5 give blocs 7, 3, 5 and rangDe 0, 1, 0, 2.
    std::vector<short> blocs;
    std::vector<int> rangDe(std::size_t(toutes.size()));
    std::map<short, int> rangDuBloc;
    for (int i = 0; i < toutes.size(); ++i) {
        short const bloc = indexBloc(toutes.at(i));
        // emplace leaves an existing entry alone and returns it, so the position offered counts
        // only for a block met for the first time.
        auto const trouve = rangDuBloc.emplace(bloc, int(blocs.size()));
        if (trouve.second)
            blocs.push_back(bloc);
        rangDe[std::size_t(i)] = trouve.first->second;
    }
    std::vector<CDbPolygoneTable> membresDe(blocs.size());
    for (int i = 0; i < toutes.size(); ++i)
        membresDe[std::size_t(rangDe[std::size_t(i)])].append(toutes.at(i));
    // The list keeps the pieces of the blocks not begun, as it did when each block took
    // its own out before it was cut.
    std::size_t commences = 0;
    // commences includes the block being cut, so a block that fails leaves the list too. In the
    // example of 7, 3, 7, 5, a failure on block 3 leaves only the piece of block 5.
    auto garderLeReste = [&] {
        CDbPolygoneTable reste;
        for (int i = 0; i < toutes.size(); ++i) {
            if (std::size_t(rangDe[std::size_t(i)]) >= commences)
                reste.append(toutes.at(i));
        }
        pieces = reste;
    };
    try {
        while (commences < blocs.size()) {
            short const bloc = blocs[commences];
            CDbPolygoneTable membres = membresDe[commences];
            // Counted before any work, so an exception from the steps below also finds this block
            // marked as begun.
            ++commences;

            short erreur = 0;
            Rect_Reel boite;
            // The error needs no test: it is set only for an empty list, and each block has at
            // least the piece that introduced it.
            Ramener_Placement_A_Origine(membres, &erreur, &boite);
            Initialiser_Structure_Cut(largeur, &membres);
            double debut = 0.0;
            double fin = 0.0;
            // Genere_Cut can fail before it creates a document; the current one would then belong
            // to an earlier job and must not take this block's index.
            int const documents = domDocs().size();
            bool const ok = Genere_Cut(drawing, &debut, &fin, fabric, &membres, length);
            // Only a document this block made takes its index.
            if (domDocs().size() > documents)
                curDomDoc().documentElement().setAttribute(QStringLiteral("block_index"), int(bloc));
            if (!ok) {
                garderLeReste();
                return false;
            }
        }
    } catch (...) {
        garderLeReste();
        throw;
    }
    pieces.clear();
    return true;
}

void CDbCutSvgGenerator::Ramener_Placement_A_Origine(CDbPolygoneTable& pieces, short* error, Rect_Reel* box)
{
    if (error == nullptr)
        Parametre_Nul();
    // An empty list has no bounding box; the error is set and box keeps whatever value it had.
    if (pieces.isEmpty()) {
        *error = kErreurListeVide;
        return;
    }
    *error = 0;
    Rect_Reel const rect = Rect_Englobant_Liste_Polys(&pieces);
    // Brings the left and bottom edges to 0. A box with left 30, top 52, right 90 and bottom 12
    // moves by (-30, -12) and becomes left 0, top 40, right 60, bottom 0.
    t_Point2D const decalage(-rect.Gauche, -rect.Bas);
    for (CDbPolygone* polygon : pieces)
        polygon->Translate_Poly(decalage);
    if (box != nullptr)
        *box = Rect_Reel(rect.Gauche + decalage.x, rect.Haut + decalage.y, rect.Droite + decalage.x,
                         rect.Bas + decalage.y);
}

void CDbCutSvgGenerator::Terminer_Export_Polygones(CDbMarkerDrawing*, CDbTissusObject*, CDbPolygoneTable** pieces,
                                                   CDbGrPolysObject** groups, CDbPolygoneTable** blockPieces,
                                                   CDbGrPolysObject** blockGroups)
{
    // The handles themselves must exist, but the tables and chains behind them may still be null,
    // as when copying failed or no blocks were asked for.
    if (pieces == nullptr || groups == nullptr || blockPieces == nullptr || blockGroups == nullptr)
        Parametre_Nul();
    // The tables share the chains' polygons.
    Detruire_Le_Handle_Liste_De_Polygones(pieces);
    CDbGrPolysObject::Detruire_Suite_De_GrPolys(groups);
    Detruire_Le_Handle_Liste_De_Polygones(blockPieces);
    CDbGrPolysObject::Detruire_Suite_De_GrPolys(blockGroups);
}

bool CDbCutSvgGenerator::ParvexDrawingToSvg(CDbMarkerDrawing* drawing, short fabricNumber)
{
    // Raises for a null drawing or an unusable fabric; only an empty occupied length comes back as
    // false.
    t_Params_Export_Parvex const parametres(drawing, fabricNumber);
    if (!parametres.Valide)
        return false;
    CDbIndexPiecesTissu const pieceTable(*parametres.Tissu);
    bool const ok = Ecrire_Fichier_Coupe_ANSI(parametres);
    // Runs after a failure as well, so a partly written document is cleaned too.
    Nettoyer_Documents();
    return ok;
}

bool CDbCutSvgGenerator::Ecrire_Fichier_Coupe_ANSI(t_Params_Export_Parvex const& parameters)
{
    CDbMarkerDrawing* drawing = parameters.Dessin;
    CDbTissusObject* fabric = parameters.Tissu;
    if (drawing == nullptr || fabric == nullptr)
        Parametre_Nul();
    // The list is copied but the polygons are not: preparation changes the contour copies held by
    // the drawing's own polygons. A drawing without a list is exported as a job with no pieces.
    QVector<CDbPolygone*> const liste = drawing->Polys_Cut != nullptr ? *drawing->Polys_Cut : QVector<CDbPolygone*>();
    drawing->Cut_Exporte = true;
    CDbMarkerShareGlobales const* globales = CDbMarkerShareGlobales::instance();
    bool const modeCadre = globales->getCutCmdM69() || drawing->Mode_Cut_View;
    Initialiser_Structure_Cut(Get_Max_Largeur_MultiLayer_Tissu(drawing, false), liste);
    if (modeCadre && !cadreAvance())
        return false;
    double debut = 0.0;
    double fin = 0.0;
    Init_Cut_Tissus(&debut, &fin);
    // A preparation that fails ends the export: the job would not be whole.
    if (!Preparer_Pieces_Coupe(fabric->Mode_Pli, liste, nullptr))
        return false;
    return tissusToSvg(drawing, fabric, fabric->Mode_Pli, modeCadre, liste, parameters.Longueur_Occupee, &debut,
                       &fin);
}

int CDbCutSvgGenerator::Decouper_Les_Poincons_Libres_Sans_Frame(QDomElement& parent,
                                                                 CDbConteneurPoinconsLibres const& punches)
{
    int const n = punches.Get_Nb_Poincons();
    // No punches means no external element at all. If there are some but all are out of range, the
    // element is written empty.
    if (n < 1)
        return 0;
    QDomDocument document = curDomDoc();
    QDomElement external = document.createElement(QStringLiteral("external"));
    short const outil = CDbMarkerShareGlobales::instance()->getCutExternalPunchHoleTool();
    // A tool number other than 0 or 1 writes no outil attribute.
    if (outil == 0)
        external.setAttribute(QStringLiteral("outil"), QStringLiteral("M43"));
    else if (outil == 1)
        external.setAttribute(QStringLiteral("outil"), QStringLiteral("M44"));
    parent.appendChild(external);
    for (short i = 1; i <= n; ++i) {
        CDbMarkPointObject const* point = punches.Avoir_Poincon(t_1_Based(i)).Get_Point();
        // A punch left out here still counts in the value returned, so the label numbers do not
        // depend on the range test.
        if (point == nullptr || CutUtility::IsVectorOutofRange(*point))
            continue;
        QDomElement circle = document.createElement(QStringLiteral("circle"));
        circle.setAttribute(QStringLiteral("cx"), attributReel(point->x));
        circle.setAttribute(QStringLiteral("cy"), attributReel(point->y));
        external.appendChild(circle);
    }
    return n;
}

void CDbCutSvgGenerator::Nettoyer_Documents()
{
    // Each loop variable is a handle on the same underlying document, so the characters are
    // removed from the stored documents themselves.
    for (QDomDocument document : domDocs())
        removeXmlForbiddenCharacters(document);
}

} // namespace KivSystem
