// A placed polygon as an "object" element: its outline cut into portions between its
// start and stop points and into sections at every oriented notch, its notches,
// internal points, match marks and links.

#include "Laybook/jobs/KivSvgGenerator.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/IndexTypes.h"
#include "Laybook/base/MarkerNumeric.h"
#include "Laybook/cutting/CutInfoObject.h"
#include "Laybook/io/KivIO.h"
#include "Laybook/jobs/Indx_Polygone.h"
#include "Laybook/marker/contours/Union_Polygones.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/LayerObject.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/links/LienObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/objects/PolygoneTable.h"
#include "Laybook/marker/objects/Polygone_Groupes.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/settings/MarkerOptions.h"
#include "Laybook/support/Couleur.h"

#include <cmath>
#include <memory>

namespace KivSystem {

namespace {

// Values of Sorte_liste_vect_poly, which gives the kind of the contour held at the same level of
// Liste_Vect_Contour. The export methods compare them to step down from the top level.
constexpr int kNiveauBlocking = 1;
constexpr int kNiveauCutDown = 2;
constexpr int kNiveauPlie = 3;

// Values of Caracteristique drawn from the internal points; the notch values are handled in
// exportNotchByKind.
constexpr short kCaractPoinconStandard = 5;
constexpr short kCaractPoinconUtilisateur = 6;

// Level kinds and the top index come from files: nothing stands under level 0.
short niveauDessous(short niveau)
{
    KIV_ASSERT(niveau > 0);
    return static_cast<short>(niveau - 1);
}

// A start or stop the cut information holds may be unset or stale after the contour
// changed; such a piece is cut from its first point rather than read past its list.
short indexBorne(short index, short n)
{
    // Indices are 1-based: in a list of 10 points, 0 and 11 become 1 while 10 stays 10.
    return index < 1 || index > n ? short(1) : index;
}

// The closing point stands for the first one.
bool memePoint(short a, short b, short n)
{
    // In a list of 10 points, indices 10 and 1 compare equal, so a walk that ends on either one
    // recognises its stop.
    return (a == n ? short(1) : a) == (b == n ? short(1) : b);
}

// Turns a 1-based contour index into the list's 0-based one without a range check, so indices from
// cut information go through indexBorne first.
CDbMarkPointObject const& pointA(CDbVecteursObjectTable const& liste, short index)
{
    return liste[static_cast<short>(index - 1)];
}

// Both are needed: the generator must be called for match marks and the plotting option must be
// on.
bool marquesMatchDemandees(SvgOptions const& options)
{
    return options.caller() == SvgOptions::CallerMatchMarks && Current_Plotting_Options_Marker().Option(e_Marque_Match);
}

// The point's own flag is enough; otherwise the link state for the given side of the polygon
// decides.
bool pointDeMatch(CDbMarkPointObject const& point, bool cote)
{
    return point.Flag || point.Etat_Match_Link_Vecteur_ON(cote);
}

// The path and line helpers may hand back a null element, which is left out of the document.
void ajouter(QDomElement& parent, QDomElement const& element)
{
    if (!element.isNull())
        parent.appendChild(element);
}

// Lets a unique_ptr own a polygon list that has its own release function. That function takes the
// address of a pointer, so it gets that of the local copy.
struct DetruireReferences
{
    void operator()(CDbPolygoneTable* liste) const { CDbPolygoneTable::Detruire_Liste_De_Polygones(&liste); }
};

} // namespace

// Builds one "object" element and appends it to the parent last, so the twin and the reference
// polygons, exported by recursion, come before it. A failed piece lookup returns early and the
// polygon then leaves no element of its own.
void CDbKivSvgGenerator::exportPolygone(QDomElement& parent, SvgOptions const& options, CDbMarkerDrawing const* drawing,
                                        CDbTissusObject* fabric, CDbPolygone* polygon, bool b1, bool b2, bool b3,
                                        short s1, bool b4, short s2, bool, bool b6)
{
    KIV_ASSERT(drawing != nullptr && fabric != nullptr && polygon != nullptr);
    QDomElement object = curDomDoc().createElement(QStringLiteral("object"));

    short premier = 0;
    short second = 0;
    short troisieme = 0;
    // With b1 set the three values stay 0, so the polygon is not taken for a block member and no
    // reference pieces are added.
    if (!b1)
        Get_Info_Block_GrPolys_Dans_Poly(polygon, &premier, &second, &troisieme);
    bool const membreBlock = troisieme != 0 && premier == 2;
    bool const hybride = fabric->Est_Tissu_Hybride();

    CDbLayerObjectTable layers = drawing->getLayerObjectTable();
    short layer = 0;
    Document_Est_En_Mode_Mono_Layer_En_Mode_Traitement(layers, &layer);
    short erreur = 0;
    RGBColor const couleur
        = t_Couleur(polygon->Get_Couleur_Poly(drawing, fabric, layer, layer, &erreur), 1.0f).Appliquer_Coefficient(1.0);
    mColour = classicConvert<QColor, RGBColor>(couleur);

    // The twin is exported without text. When it lies exactly on the polygon, ecrireJumeau is
    // false and its element gets no outline, which avoids cutting the same line twice; a cut-down
    // piece writes it anyway.
    if (CDbPolygone* jumeau = polygon->Poly_Cut_Down) {
        bool ecrireJumeau = false;
        // On a hybrid fabric the superposition test alone decides, with no piece lookup that could
        // fail.
        if (hybride) {
            ecrireJumeau = !Deux_Polys_Identiques_Superposes(polygon, jumeau);
        } else {
            CDbPieceObject* piece = fabric->Trouve_Piece_Selon_Index(polygon->Index_Piece, &erreur);
            if (erreur != 0 || piece == nullptr)
                return;
            ecrireJumeau = piece->A_CutDown_Piece() || !Deux_Polys_Identiques_Superposes(polygon, jumeau);
        }
        exportPolygone(parent, options, drawing, fabric, jumeau, b1, b2, false, s1, ecrireJumeau, 0, false, false);
    }

    if (b3)
        exportPolyInfoText(object, options, drawing, fabric, polygon, s1, b1, true, s2);

    if (b2) {
        if (b4) {
            // Index_Transfo is used as an array index just below, so it must be in range before
            // the first read.
            KIV_ASSERT(polygon->Index_Transfo >= 0
                       && polygon->Index_Transfo <= CDbPolygone::Max_Transfo_Poly_Marker_Auto());
            // Steps down to the contour that links are attached to, passing cut-down, blocking and
            // again cut-down levels in that order. Kinds 2, 1, 2 at levels 3, 2, 1 lead to level
            // 0.
            short niveau = polygon->Index_Transfo;
            if (polygon->Sorte_liste_vect_poly[niveau] == kNiveauCutDown)
                niveau = niveauDessous(niveau);
            if (polygon->Sorte_liste_vect_poly[niveau] == kNiveauBlocking)
                niveau = niveauDessous(niveau);
            if (polygon->Sorte_liste_vect_poly[niveau] == kNiveauCutDown)
                niveau = niveauDessous(niveau);
            CDbVecteursObjectTable* base = polygon->Liste_Vect_Contour[niveau];

            CDbPieceObject* piece = nullptr;
            // A polygon with no piece index goes on with a null piece, while a positive index that
            // finds no piece abandons the whole object.
            if (polygon->Index_Piece > 0) {
                piece = fabric->Trouve_Piece_Selon_Index(polygon->Index_Piece, &erreur);
                if (erreur != 0 || piece == nullptr)
                    return;
            }
            // A block member whose second value is 3 gets neither connecting nor sewing lines.
            bool const sansLiens = membreBlock && second == 3;
            if (!sansLiens && polygon->Liens != nullptr && polygon->Liens->Get_Nb_Liens() > 0) {
                exportConnectingLine(object, options, piece, polygon->Liens, base, polygon->Liste_Vect_Internes);
                exportSewingLine(object, polygon->Liens, base, polygon->Liste_Vect_Internes);
            }
            exportVectorGroups(object, options, polygon->Liste_Vect_Internes, polygon);
            if (Current_Plotting_Options_Marker().Option(e_Droit_Fil) && !hybride)
                exportGraineLine(object, drawing, fabric, polygon);
        }

        if (membreBlock && Current_Plotting_Options_Marker().Get_Mode_Reference_Fusion() == 1 && !b1) {
            CDbPolygoneTable* references = nullptr;
            short noTissu = 0;
            short noLayer = 0;
            // The callee takes the block number before the relation.
            treatGrPolysFusionReferencePiece(drawing, fabric, polygon, troisieme, second, &references, &noTissu,
                                             &noLayer);
            // The list belongs to this method from here on; the guard releases it on every way
            // out, an exception during the recursive export included.
            std::unique_ptr<CDbPolygoneTable, DetruireReferences> garde(references);
            // The fabric number handed back is 1-based, hence the subtraction; with no list it is
            // not used at all.
            CDbTissusObject* tissu = references != nullptr ? drawing->Avoir_Tissu(short(noTissu - 1)) : nullptr;
            if (references != nullptr && tissu != nullptr) {
                for (CDbPolygone* reference : *references) {
                    if (reference == nullptr)
                        continue;
                    short k = 0;
                    short m = 0;
                    short n = 0;
                    Get_Info_Block_GrPolys_Dans_Poly(reference, &k, &m, &n);
                    // The reference keeps its own first two values but takes this polygon's block
                    // number. It must be set before the recursive call, which reads the values
                    // again.
                    Set_Info_Block_GrPolys_Dans_Poly(reference, k, m, troisieme);
                    exportPolygone(parent, options, drawing, tissu, reference, false, true, true, s1, true, 0, true,
                                   true);
                }
            }
        }

        exportContour(object, fabric, polygon, b1, b4, !b6);
    }

    parent.appendChild(object);
}

// Asks the polygon which contour is to be cut, then writes the extra blocking contours before that
// active one. With b2 false nothing is written at all.
void CDbKivSvgGenerator::exportContour(QDomElement& parent, CDbTissusObject* fabric, CDbPolygone* polygon, bool b1,
                                       bool b2, bool)
{
    KIV_ASSERT(fabric != nullptr && polygon != nullptr);
    SvgOptions const& opts = options();
    CDbVecteursObjectTable* active = nullptr;
    bool lignesEnPlus = false;
    bool pointDepart = false;
    polygon->Le_Contour_Actif_Pour_Decouper(static_cast<e_Export_Cut_File>(opts.exportType()),
                                            opts.caller() == SvgOptions::CallerCutSections, &active, &lignesEnPlus,
                                            &pointDepart);
    // The side travels as 1 or 2 and becomes a flag again where the portions are cut.
    short const cote = polygon->Cote ? 1 : 2;

    if (lignesEnPlus && !b1 && b2) {
        int const(&sortes)[4] = polygon->Sorte_liste_vect_poly;
        short niveau = polygon->Index_Transfo;
        // A level read from a file may claim a kind with nothing under it: the walk
        // stops there instead of reading below level 0.
        if (sortes[niveau] == kNiveauCutDown && niveau > 0)
            --niveau;
        if (sortes[niveau] == kNiveauBlocking) {
            CDbVecteursObjectTable* blocking = polygon->Liste_Vect_Contour[niveau];
            // The blocking contour may be the active one, which is written at the end; writing it
            // here too would cut it twice. The extra lines carry no notches.
            if (blocking != nullptr && blocking != active)
                exportContourLine(parent, fabric, polygon, blocking, false, cote);
            if (niveau > 0)
                --niveau;
        }
        // Finds a second blocking contour under a folded level. With kinds 2, 1, 3, 1 from level 3
        // down to 0, levels 2 and 0 are both written.
        if (sortes[niveau] == kNiveauPlie && niveau > 0 && sortes[niveau - 1] == kNiveauBlocking) {
            CDbVecteursObjectTable* blocking = polygon->Liste_Vect_Contour[niveau - 1];
            if (blocking != nullptr && blocking != active)
                exportContourLine(parent, fabric, polygon, blocking, false, cote);
        }
    }

    // A single point makes no line, so the active contour needs at least two.
    if (active != nullptr && active->Get_Nb_Points() > 1 && b2)
        exportContourLine(parent, fabric, polygon, active, pointDepart, cote);
}

// Cuts one contour into portions and passes each to Coupe_Une_Portion_Contour. Cut sections are
// followed stretch by stretch when the caller asks for them and some exist; otherwise the contour
// is one portion, or two halves that run opposite ways from the same start.
void CDbKivSvgGenerator::exportContourLine(QDomElement& parent, CDbTissusObject* fabric, CDbPolygone const* polygon,
                                           CDbVecteursObjectTable* points, bool withNotches, short side)
{
    KIV_ASSERT(fabric != nullptr && polygon != nullptr && points != nullptr);
    short const n = points->Get_Nb_Points();
    // The list holds point indices, which mean nothing in another contour, so it starts empty for
    // each line.
    mNotchesWritten.clear();
    if (n < 2)
        return;
    // Upper limit on the steps along the contour, one less for a folded polygon. It ends the walk
    // even if the stop point is never met.
    short const count = polygon->Sur_Pli ? short(n - 1) : n;
    bool const backward = polygon->Cut_Info.Sens_Horaire;
    CDbCutInfoObject const& cut = polygon->Cut_Info;
    short const nbMorceaux = cut.Morceaux.Get_Nb_Morceaux();
    SvgOptions const& opts = options();

    if (opts.caller() == SvgOptions::CallerCutSections && nbMorceaux > 0) {
        CDbVecteursObjectTable const& liste = *points;
        e_Sens_Poly const sens = backward ? e_Sens_Descendant : e_Sens_Ascendant;
        short const depart = indexBorne(cut.Index_Depart, n);
        // The value -1 means that no stretch has been taken yet; the section number is also fed
        // back into each search so that it goes on from the last one.
        short prevStart = -1;
        short prevStop = -1;
        short section = -1;
        // Each round takes one stretch between two sections and the last comes back to
        // the start; a folded polygon has one stretch off its fold. Section data that
        // never lead back must not make the document grow without end.
        int const tours = polygon->Sur_Pli ? 1 : nbMorceaux + 1;
        for (int tour = 0; tour < tours; ++tour) {
            short start = 0;
            short stop = 0;
            double signe = 0.0;
            section = cut.Localiser_Points_Pour_Depart_Arret(points, polygon->Sur_Pli, fabric->Mode_Pli,
                                                             polygon->Get_Rectangle_Englobant(), section, start, stop,
                                                             signe);
            start = indexBorne(start, n);
            stop = indexBorne(stop, n);
            // A stretch that begins inside the previous one is shortened so the overlap is not cut
            // twice: after 3 to 9, a stretch from 6 to 12 becomes 9 to 12.
            if (prevStop > start && prevStart <= start && start != stop)
                start = prevStop;

            // The notches between two stretches stand on points no knife passes.
            if (withNotches && prevStop != -1) {
                t_Indx_Polygone curseur(t_1_Based(prevStop), sens, n);
                t_Indx_Polygone const fin(t_1_Based(start), sens, n);
                // At most n - 1 steps are taken, so the walk ends even if the two cursors never
                // meet. The closing point is read as the first one.
                for (short pas = 0; pas < n - 1 && !(curseur == fin); ++pas, ++curseur) {
                    short const index = curseur.index() == n ? short(1) : curseur.index();
                    CDbMarkPointObject const& point = pointA(liste, index);
                    if (point.Est_Une_Notch_Orientee())
                        exportNotchByKind(parent, opts, point);
                }
            }

            // Equal start and stop make the portion run all the way round. That is wanted only
            // when no section was found; for a real section it means there is nothing to cut.
            if (section < 1 || start != stop)
                Coupe_Une_Portion_Contour(parent, points, start, stop, count, backward, withNotches, side == 1);
            prevStart = start;
            prevStop = stop;
            // Back at the departure point, the contour is complete.
            if (stop == depart)
                break;
        }
        return;
    }

    short start = 0;
    short stop = 0;
    double signe = 0.0;
    bool const moities
        = cut.Old_Localiser_Points_Pour_Depart_Arret(points, polygon, fabric->Mode_Pli, start, stop, signe);
    // Counts the list's points from start to stop, both ends included, in the cutting direction.
    // With n = 11 going forward, 3 to 7 gives 5, and 7 to 3 gives 8, since both the closing and
    // the first point are counted.
    short premiere = count;
    if (moities) {
        if (start > stop)
            premiere = backward ? short(start - stop + 1) : short(stop + n + 1 - start);
        else
            premiere = backward ? short(start + n + 1 - stop) : short(stop - start + 1);
    }
    if (stop == n)
        stop = 1;
    if (polygon->Sur_Pli && start < 1)
        start = 1;
    start = indexBorne(start, n);
    stop = indexBorne(stop, n);
    Coupe_Une_Portion_Contour(parent, points, start, stop, premiere, backward, withNotches, side == 1);
    // The other half leaves from the same start in the opposite direction and gets the rest of the
    // points as its limit. mNotchesWritten keeps a notch on the shared start from being written
    // again.
    if (moities)
        Coupe_Une_Portion_Contour(parent, points, start, stop, short(n + 1 - premiere), !backward, withNotches,
                                  side == 1);
}

// Walks from start to stop, collecting points and closing a section at each oriented notch. Equal
// start and stop do not end it at once, since the stop is tested only after the first step.
void CDbKivSvgGenerator::Coupe_Une_Portion_Contour(QDomElement& parent, CDbVecteursObjectTable* points, short start,
                                                   short stop, short count, bool backward, bool withNotches,
                                                   bool sideOne)
{
    KIV_ASSERT(points != nullptr);
    CDbVecteursObjectTable const& liste = *points;
    short const n = liste.Get_Nb_Points();
    if (n < 1)
        return;
    start = indexBorne(start, n);
    stop = indexBorne(stop, n);
    SvgOptions const& opts = options();
    bool const marques = marquesMatchDemandees(opts);

    QString monteDescend;
    CDbMarkPointObject const& premier = pointA(liste, start);
    QVector<QPointF> tampon{QPointF(premier.x, premier.y)};
    if (withNotches && premier.Est_Une_Notch_Orientee())
        exportNotch(parent, premier, start);

    short index = start;
    for (short i = 1;; ++i) {
        index = Incremente_Index_2(index, backward, n);
        CDbMarkPointObject const& point = pointA(liste, index);
        bool const arret = memePoint(index, stop, n);
        // Records the step numbers of lift points, counted from the start of the portion; steps 2
        // and 5 give "2 5 ". The last point is left out because the portion ends there anyway.
        if (point.Monte_Descend && !arret && i < count)
            monteDescend += QStringLiteral("%1 ").arg(i);
        tampon.append(QPointF(point.x, point.y));
        if (withNotches && point.Est_Une_Notch_Orientee()) {
            exportOutlineSection(parent, tampon, monteDescend);
            exportNotch(parent, point, index);
            // The next section starts on the notch's own point, so the outline has no gap between
            // the two sections.
            tampon = QVector<QPointF>{tampon.last()};
        }
        if (marques && pointDeMatch(point, sideOne))
            exportVMark(parent, opts, point.x, point.y);
        if (arret || i >= count)
            break;
    }
    // Writes what remains after the last notch. If the portion ended on a notch, the buffer holds
    // only that point.
    exportOutlineSection(parent, tampon, monteDescend);
}

// Adds the LiftPlunge attribute only when there are step numbers to carry, and writes nothing when
// no path element could be made.
void CDbKivSvgGenerator::exportOutlineSection(QDomElement& parent, QVector<QPointF> points, QString const& liftPlunge)
{
    if (points.isEmpty())
        return;
    QDomElement section = PathToSvg(options(), points, QStringLiteral("outline"), true, false, false);
    if (section.isNull())
        return;
    if (!liftPlunge.isEmpty())
        section.setAttribute(QStringLiteral("LiftPlunge"), liftPlunge);
    parent.appendChild(section);
}

void CDbKivSvgGenerator::exportNotch(QDomElement& parent, CDbMarkPointObject const& point, int index)
{
    // A notch that ends one section starts the next: one copy per contour line.
    if (mNotchesWritten.contains(index))
        return;
    mNotchesWritten.append(index);
    exportNotchByKind(parent, options(), point);
}

// Picks the drawing by the point's kind; a value without a case draws nothing. Kind 10 gets the
// whole point because its dimensions are stored there.
void CDbKivSvgGenerator::exportNotchByKind(QDomElement& parent, SvgOptions const& options,
                                           CDbMarkPointObject const& point)
{
    double const dx = point.Direction_Notch_X;
    double const dy = point.Direction_Notch_Y;
    switch (point.Caracteristique) {
    case 2:
        exportSimpleNotch(parent, options, point.x, point.y, dx, dy);
        break;
    case 3:
        exportDoubleNotch(parent, options, point.x, point.y, dx, dy);
        break;
    case 4:
        exportVNotch(parent, options, point.x, point.y, dx, dy);
        break;
    case 10:
        exportInsideNotch(parent, options, point, QPointF(point.x, point.y));
        break;
    default:
        break;
    }
}

// Draws a stroke from the outline along the notch direction. With mNotchStyle set, a bar 0.3 long
// is added across its end: from (10, 0) in direction (0, 1) with length 0.5, it spans x 10.15 to
// 9.85 at y 0.5.
void CDbKivSvgGenerator::exportSimpleNotch(QDomElement& parent, SvgOptions const& options, double x, double y,
                                           double dx, double dy)
{
    QPointF const p(x, y);
    QPointF const v(dx, dy);
    QPointF const normale(-dy, dx);
    QPointF const bout = p + mNotchLength * v;
    QVector<QPointF> points{p, bout};
    if (mNotchStyle)
        points << bout - 0.15 * normale << bout + 0.15 * normale;
    ajouter(parent, PathToSvg(options, points, QStringLiteral("notch"), true, false, false));
}

// Two simple notches are moved half the direction vector to either side along the outline, so a
// direction of length 1 puts them 1 apart, centred on the point.
void CDbKivSvgGenerator::exportDoubleNotch(QDomElement& parent, SvgOptions const& options, double x, double y,
                                           double dx, double dy)
{
    exportSimpleNotch(parent, options, x + 0.5 * dy, y - 0.5 * dx, dx, dy);
    exportSimpleNotch(parent, options, x - 0.5 * dy, y + 0.5 * dx, dx, dy);
}

// The path goes from one side of the point to the tip and back to the other side, leaving the V
// open on the outline.
void CDbKivSvgGenerator::exportVNotch(QDomElement& parent, SvgOptions const& options, double x, double y, double dx,
                                      double dy)
{
    QPointF const p(x, y);
    QPointF const normale(-dy, dx);
    QVector<QPointF> points{p - mHalfNotchLength * normale, p + mNotchLength * QPointF(dx, dy),
                            p + mHalfNotchLength * normale};
    ajouter(parent, PathToSvg(options, points, QStringLiteral("notch"), true, false, false));
}

void CDbKivSvgGenerator::exportInsideNotch(QDomElement& parent, SvgOptions const& options, t_Point_Caract const& point,
                                           QPointF const& position, double offsetX, double offsetY)
{
    double const dx = point.Direction_Notch_X;
    double const dy = point.Direction_Notch_Y;
    // A notch with no direction cannot be drawn, and going on would divide by a zero norm below.
    if (Egal_Zero_KIV(dx) && Egal_Zero_KIV(dy))
        return;
    QPointF const p = position + QPointF(offsetX, offsetY);
    QString const sorte = QStringLiteral("notch");
    auto ligne = [&](QPointF const& a, QPointF const& b) {
        ajouter(parent, lineToSvg(options, a.x(), a.y(), b.x(), b.y(), sorte, true, false, false));
    };
    double const longueur = point.Inside_Notch.Reel_1;
    double const largeurBase = point.Inside_Notch.Reel_2;
    double const largeurBout = point.Inside_Notch.Reel_3;
    // Without a stored length the direction vector is drawn as it stands, its own length giving
    // that of the line.
    if (Egal_Zero_KIV(longueur)) {
        ligne(p, p + QPointF(dx, dy));
        return;
    }
    double const norme = std::hypot(dx, dy);
    QPointF const d(dx / norme, dy / norme);
    QPointF const m(-d.y(), d.x());
    QPointF const bout = p + longueur * d;
    // A zero base width gives a plain stroke, closed by a cross bar when the end width is not
    // zero.
    if (Egal_Zero_KIV(largeurBase)) {
        ligne(p, bout);
        if (!Egal_Zero_KIV(largeurBout))
            ligne(bout + largeurBout / 2 * m, bout - largeurBout / 2 * m);
        return;
    }
    // Two sides and an end, open at the base. From the origin in direction (0, 1) with length 2,
    // base 1 and end 0.5, the points are (-0.5, 0), (-0.25, 2), (0.25, 2) and (0.5, 0).
    QVector<QPointF> points{p + largeurBase / 2 * m, bout + largeurBout / 2 * m, bout - largeurBout / 2 * m,
                            p - largeurBase / 2 * m};
    ajouter(parent, PathToSvg(options, points, sorte, true, false, false));
}

// Draws the punch holes among the internal points. A match mark is tested separately, so a point
// can get both a hole and a mark; a polygon without internal points draws nothing.
void CDbKivSvgGenerator::exportVectorGroups(QDomElement& parent, SvgOptions const& options,
                                            CDbVecteursObjectTable* points, CDbPolygone* polygon)
{
    KIV_ASSERT(polygon != nullptr);
    if (points == nullptr)
        return;
    bool const marques = marquesMatchDemandees(options);
    for (CDbMarkPointObject const& point : static_cast<CDbVecteursObjectTable const*>(points)->getPointObjectTable()) {
        if (point.Caracteristique == kCaractPoinconStandard)
            exportPoinconKIV(parent, options, point.x, point.y);
        else if (point.Caracteristique == kCaractPoinconUtilisateur)
            exportUserPunchHole(parent, options, point.x, point.y, point.Punch);
        if (marques && pointDeMatch(point, polygon->Cote))
            exportVMark(parent, options, point.x, point.y);
    }
}

// The mark is a square of side 0.5 centred on the point, with a vertical and a horizontal line
// crossing at its middle.
void CDbKivSvgGenerator::exportVMark(QDomElement& parent, SvgOptions const& options, double x, double y)
{
    double const c = 0.25;
    QVector<QPointF> carre{{x - c, y - c}, {x + c, y - c}, {x + c, y + c}, {x - c, y + c}, {x - c, y - c}};
    ajouter(parent, PathToSvg(options, carre, QString(), true, false, false));
    ajouter(parent, lineToSvg(options, x, y - c, x, y + c, QString(), true, false, false));
    ajouter(parent, lineToSvg(options, x - c, y, x + c, y, QString(), true, false, false));
}

} // namespace KivSystem
