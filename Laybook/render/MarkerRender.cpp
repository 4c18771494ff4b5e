// The renderer's set-up, its constant tables, and the drawing of placed pieces and
// groups with their labels.

#include "Laybook/render/MarkerRender.h"

#include "KivCore/app/KivApplication.h"
#include "KivCore/core/Exceptions.h"
#include "KivCore/windows/MainWindow.h"
#include "Laybook/cutting/CutInfoObject.h"
#include "Laybook/editing/Echantillon.h"
#include "Laybook/editing/LinkDocument.h"
#include "Laybook/editing/Zone_Visible.h"
#include "Laybook/editing/views/VueOutilsCharte.h"
#include "Laybook/io/KivIO.h"
#include "Laybook/marker/contours/ContourObject.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/links/LienObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/objects/PolygoneTable.h"
#include "Laybook/marker/objects/Polygone_Groupes.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/settings/LinkedBlockObject.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "Laybook/marker/text/TextObject.h"
#include "Laybook/marker/text/TextObjectIter.h"
#include "Laybook/render/DrawContext.h"

#include <QCoreApplication>
#include <QPaintDevice>
#include <QPainter>

#include <cmath>

namespace KivSystem {

namespace {

constexpr char k_Contexte_Rendu[] = "KivSystem::CMarkerRender";

constexpr RGBColor Lib_RGBNoir = {0, 0, 0};

// The marker piece lookup answers a piece that is not there with one of these.
bool Piece_Absente(short code)
{
    return code == 3002 || code == 3007;
}

// Used for lookup or text errors other than a missing piece; being noreturn, it lets the caller go
// on as if the error had been handled by a return.
[[noreturn]] void Echec_Dessin_Polygone()
{
    KIV_THROW(FatalError(QCoreApplication::translate("QCoreApplication", "Unexpected error:fail to draw this polygon.")));
}

// Reads the shared settings at each call and caches nothing, so a changed display option takes
// effect at the next drawing.
bool Drapeau_Affichage(int flag)
{
    return CDbMarkerShareGlobales::instance()->getDisplayPrint().Flag(flag);
}

// The piece's own contour levels: the top level, and the kind of any level (0 out of range).
short Niveau_Haut(CDbPolygone const* polygon)
{
    return polygon->Index_Transfo;
}

int Sorte_Niveau(CDbPolygone const* polygon, int level)
{
    // Answering 0 out of range lets the level selection look at T - 1 even when T is 0, without
    // reading in front of the array.
    return level >= 0 && level < 4 ? polygon->Sorte_liste_vect_poly[level] : 0;
}

// Null for a level outside 0 to 3: such a step draws nothing.
CDbVecteursObjectTable* Liste_Niveau(CDbPolygone const* polygon, int level)
{
    return level >= 0 && level < 4 ? polygon->Liste_Vect_Contour[level] : nullptr;
}

// The piece's fabric when drawn alone: the link document's, when it names one of the
// drawing's fabrics, else the current fabric; null when the number read from the
// file is out of range.
CDbTissusObject* Tissu_Du_Polygone_Seul(CDbMarkerDrawing const* drawing)
{
    if (CDbLinkDocumentObject const* linkDoc = drawing->getLinkDoc()) {
        short const number = linkDoc->Tissu_Courant;
        // The document counts fabrics from 1 while Avoir_Tissu is given an index from 0: with
        // three fabrics, number 1 becomes index 0, and numbers 0 and 4 both give null.
        if (number < 1 || number > drawing->Get_Nb_Tissus())
            return nullptr;
        return drawing->Avoir_Tissu(static_cast<short>(number - 1));
    }
    return drawing->Avoir_Tissu_Courant();
}

// Visible area of a work section of the layer; without an application, main window or
// active document window, the whole layer.
Rect_Reel Zone_Visible_Du_Layer(CDbTissusObject* fabric, short section, short layer)
{
    // A width that cannot be read counts as 0.0 and is still handed on, so a standard exception
    // from the fabric does not abort the whole drawing.
    double width = 0.0;
    try {
        width = fabric->Get_Largeur_Layer_Tissu(layer);
    } catch (std::exception const&) {
        width = 0.0;
    }
    return Zone_Visible_Section(section, width);
}

// A main window exists but shows no document: nothing of the groups is drawn.
// Programs and tests without an application or a main window draw everything.
bool Fenetre_Sans_Document_Active()
{
    // KivApplication::instance() throws without an application object.
    KivApplication const* application = qobject_cast<KivApplication*>(QCoreApplication::instance());
    // The cast also gives null for an application object of another class, so such a program
    // counts as having no main window and draws everything.
    if (application == nullptr || application->mainWindow() == nullptr)
        return false;
    return application->mainWindow()->activeMdiChild() == nullptr;
}

// A single NaN or infinite coordinate rejects the whole list. An empty list passes, so the caller
// has to check the number of points itself.
bool Points_Finis(CDbVecteursObjectTable const& list)
{
    for (short i = 0; i < list.Get_Nb_Points(); ++i) {
        if (!std::isfinite(list[i].x) || !std::isfinite(list[i].y))
            return false;
    }
    return true;
}

} // namespace

std::vector<QString> const& CTissuFusionStr()
{
    // Filled at the first call and kept until the program ends, so the words stay in the language
    // installed at that moment. Entry 1 is the word that the block labels in this renderer are
    // built from.
    static std::vector<QString> const table{QString(), QCoreApplication::translate(k_Contexte_Rendu, "Block"),
                                            QCoreApplication::translate(k_Contexte_Rendu, "Block Fabric"),
                                            QCoreApplication::translate(k_Contexte_Rendu, "Block Style")};
    return table;
}

std::vector<QString> const& szMarqueSTR()
{
    // The three empty entries hold the place of indexes 0 to 2, so that the signs start at index 3
    // with "<" and end at index 8 with "x". Removing one would shift every sign.
    static std::vector<QString> const table{QString(),
                                            QString(),
                                            QString(),
                                            QCoreApplication::translate(k_Contexte_Rendu, "<"),
                                            QCoreApplication::translate(k_Contexte_Rendu, ">"),
                                            QCoreApplication::translate(k_Contexte_Rendu, "<>"),
                                            QCoreApplication::translate(k_Contexte_Rendu, "%"),
                                            QCoreApplication::translate(k_Contexte_Rendu, "?"),
                                            QCoreApplication::translate(k_Contexte_Rendu, "x")};
    return table;
}

// Keeps the address of the context, not a copy, so the context must outlive the renderer. The
// device scale and the small font size are taken as they stand now.
CMarkerRender::CMarkerRender(DrawContext const& context)
    : context(&context),
      smallFontPts(CDbMarkerShareGlobales::instance()->getSmallFontPts()),
      fontFamily(QStringLiteral("Courier"))
{
    QPainter* const painter = context.painter;
    // A painter that is not active has no device: the scale stays 0 and nothing is drawn.
    QPaintDevice* const device = painter != nullptr && painter->isActive() ? painter->device() : nullptr;
    if (device == nullptr) {
        deviceScale = 0.0;
    } else if (device->devType() == QInternal::Printer) {
        onPrinter = true;
        QRect const window = painter->window();
        QRect const viewport = painter->viewport();
        // QRect::right() is one less than left plus width, hence the + 1: a window running from 0
        // to 999 counts as 1000 wide.
        double const ww = window.right() - window.left() + 1;
        double const wh = window.bottom() - window.top() + 1;
        double const vw = viewport.right() - viewport.left() + 1;
        double const vh = viewport.bottom() - viewport.top() + 1;
        // The smaller ratio fits both directions: a 1000 x 500 window on a 2000 x 1500 viewport
        // gives 2 and 3, so the scale is 2.
        deviceScale = std::min(vw / ww, vh / wh);
    } else {
        // On screen the horizontal factor of the world transform stands for the scale. A mirrored
        // view makes it negative, which Peut_Dessiner accepts, since it refuses just zero and
        // non-finite values.
        deviceScale = painter->worldTransform().m11();
    }
}

CMarkerRender::~CMarkerRender() = default;

// Gate that the drawing methods pass first. The painter is asked again, although the constructor
// already looked at it, because it may have been ended since then.
bool CMarkerRender::Peut_Dessiner() const
{
    return context->painter != nullptr && context->painter->isActive() && std::isfinite(deviceScale)
           && deviceScale != 0.0;
}

// Draws one piece outside any group. When the cut polygons are built and ready, it hands over to
// the preview methods and stops; otherwise it draws the top contour, then links, inner vectors and
// texts. The index serves just to look the piece up among the modified ones.
void CMarkerRender::drawPolygonObject(CDbMarkerDrawing const* drawing, CDbPolygone const* polygon, short index)
{
    if (drawing == nullptr || polygon == nullptr || !Peut_Dessiner())
        return;
    RGBColor colour = CDbMarkerShareGlobales::instance()->getColorTable()[0];
    if (drawing->Polys_Cut_Construits) {
        if (drawing->Polys_Cut_Prets) {
            CDbTissusObject* const fabric = drawing->Trouver_Tissu_Selectionne();
            if (polygon->Sur_Pli)
                Dessine_Poly_Sur_Pli_En_Preview(drawing, fabric, 0, *polygon);
            else
                Dessine_Poly_En_Preview(drawing, fabric, 0, polygon);
            Ecrit_Rang_Et_Sens(polygon, CDbCutInfoObject::s_liste_polys_modifies().count(index) != 0);
            return;
        }
        // Cut polygons that are built but not yet ready get a status colour in place of the first
        // table colour: blue when the piece has at least one cut part, red when it has none.
        colour = polygon->Cut_Info.Morceaux.Get_Nb_Morceaux() > 0 ? kRGB_Bleu : kRGB_Rouge;
    }

    RelayBaton const baton = context->savePainterState();
    QColor const outline = classicConvert<QColor, RGBColor>(colour);
    context->setPen(outline, 100);
    context->setPen(polygon->Get_Selection() ? Qt::DashLine : Qt::SolidLine);

    CDbVecteursObjectTable* const top = Liste_Niveau(polygon, Niveau_Haut(polygon));
    if (top == nullptr)
        return;
    bool const fill = Drapeau_Affichage(kFlagFill);
    if (fill) {
        // The fill uses the outline colour, so a pen left in that colour would vanish against it;
        // black is set before the contour and again after it for the inner elements.
        Fill_Contour_Liste_Vect(0, top, outline, polygon->Get_Selection());
        context->setPen(QColor(Qt::black), 100);
    }
    Dessiner_Les_Vecteurs_Contour(drawing, polygon->Cote, top);
    if (fill)
        context->setPen(QColor(Qt::black), 100);

    // The contour is already drawn here. Without a fabric or a piece the method just ends, leaving
    // a bare contour with no links or texts.
    CDbTissusObject* const fabric = Tissu_Du_Polygone_Seul(drawing);
    if (fabric == nullptr)
        return;
    short err = 0;
    CDbPieceObject* const piece = fabric->Trouve_Piece_Selon_Index(polygon->Index_Piece, &err);
    // A null piece without an error code is treated like the two "not there" codes; any other code
    // goes on to the fatal error below.
    if (Piece_Absente(err) || (err == 0 && piece == nullptr))
        return;
    if (err != 0)
        Echec_Dessin_Polygone();

    // A piece drawn alone has no layout position, so the section is fixed at 1 and the horizontal
    // shift at 0.
    Dessine_Liste_De_Liens_Internes(drawing, 1, piece, 0, polygon->Liens, top, polygon->Liste_Vect_Internes);
    Dessiner_Les_Vecteurs_Groupe(drawing, polygon->Cote, polygon->Liens, polygon->Liste_Vect_Internes);

    if (Drapeau_Affichage(kFlagTexts)) {
        CDbTextPolyTableIter texts(*polygon);
        bool const skipFirst = drawing->getShowLinkPieces() || drawing->Vue_Outils != nullptr;
        Dessine_Liste_De_Textes(drawing, 1, 0, 5000, &texts, true, skipFirst, &err);
        if (err != 0)
            Echec_Dessin_Polygone();
    }
}

// Draws a placed group in layers: fused contours first, then its pieces, the group texts, the
// links of a selected group and last the block label. An error from a piece or from the texts ends
// the drawing there without being reported to the caller.
void CMarkerRender::drawGrPolysObject(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer,
                                      CDbGrPolysObject const* group, short monoLayer, bool plain) const
{
    if (drawing == nullptr || fabric == nullptr || group == nullptr || group->Premier_Poly == nullptr
        || !Peut_Dessiner())
        return;
    if (Fenetre_Sans_Document_Active())
        return;
    // The const is dropped for the block role query near the end, which is called through a
    // non-const pointer.
    auto* const grp = const_cast<CDbGrPolysObject*>(group);
    short const section = group->getWorkSection();
    Rect_Reel const visible = Zone_Visible_Du_Layer(fabric, section, layer);
    bool const cull = !group->Get_Rect_Englobant_GrPolys().Intersection_Non_Vide(visible);
    short err = 0;
    short mono = 0;
    bool const monoMode = drawing->Document_Est_En_Mode_Mono_Layer(&err, &mono);
    // All four conditions must hold to skip the group: outside the visible area, bit 0x80000 not
    // visible in the filter, not printing, and single-layer mode. Outside that mode an off-view
    // group is still processed.
    if (cull && !context->filter.isVisible(0x80000) && !onPrinter && monoMode)
        return;

    RelayBaton const baton = context->savePainterState();
    context->setPen(group->Get_Selection() && !onPrinter ? Qt::DashLine : Qt::SolidLine);

    if (group->Contours_Fusion != nullptr) {
        // A selected group under manual fusion shows just the first contour of the chain, through
        // the manual drawing method. In the other cases the whole chain is drawn, contours without
        // a level 0 list being passed over.
        if (drawing->Document_Est_En_Manuel_Fuse() && group->Get_Selection()) {
            Dessine_Liste_Contour_Manuel_Fusion(drawing, section, group->Contours_Fusion->Liste_Vect_Contour[0], true,
                                                0);
        } else {
            Rect_Reel const rect = group->Get_Rect_Englobant_Blocking_Fusion();
            for (CDbContourObject* c = group->Contours_Fusion; c != nullptr; c = c->Contour_Suivant) {
                if (c->Liste_Vect_Contour[0] == nullptr)
                    continue;
                Dessine_Liste_Vect(drawing, section, 0, c->Liste_Vect_Contour[0], true, false, 0,
                                   group->Cut_Info_Fusion, false, rect, plain, nullptr, group->Avec_Sym_x());
            }
        }
    }

    // Gathers the centre of each piece, which Placer_Etiquette takes into account when it chooses
    // the point of the block label.
    QVector<CDbMarkPointObject> centres;
    // The cut view draws just the first piece of the group, at its base level, and leaves out the
    // group texts.
    if (drawing->Mode_Cut_View) {
        Dessine_Un_Polygone(drawing, fabric, 0, layer, group->Premier_Poly, false, monoLayer, &visible, group, true,
                            plain, true, &err);
        centres.append(group->Premier_Poly->Get_Centre());
        if (err != 0)
            return;
    } else {
        for (CDbPolygone* p = group->Premier_Poly; p != nullptr; p = p->Poly_Suivant) {
            Dessine_Un_Polygone(drawing, fabric, 0, layer, p, false, monoLayer, &visible, group, true, plain, false,
                                &err);
            centres.append(p->Get_Centre());
            if (err != 0)
                return;
        }
        if (!onPrinter && group->Textes != nullptr) {
            CDbTextesGrPolysTableIter texts(*group);
            CDbTextObject* first = nullptr;
            // Looking at the first text moves the iterator, so Debut must rewind it before the
            // list is drawn, or that text would be missing. A visible icon in first place
            // suppresses the whole list in plain mode.
            bool const firstIsIcon = texts.Suivant(&first) && first != nullptr && first->Mk_TEXT_Icone_Est_Visible();
            texts.Debut();
            if (!(plain && firstIsIcon)) {
                Dessine_Liste_De_Textes(drawing, section, 0, 5000, &texts, true, false, &err);
                if (err != 0)
                    return;
            }
        }
    }

    if (group->Get_Selection() && !plain && fabric->Swatch_On && drawing->getShowLinkPieces()
        && !drawing->Mode_Cut_View) {
        drawLiensGroupe(drawing, section, fabric, layer, group, 0, &err);
    }

    short role = 0;
    short relation = 0;
    short block = 0;
    // Clears what the link drawing may have left in err, so that a failure there does not suppress
    // the block label.
    err = 0;
    grp->Get_Index_GrPolys_Maitre_Esclave_Ou_Autre_Et_Son_Type(fabric, &err, &role, &relation, &block);
    // Roles 1 and 3 are labelled once for the group: for block 4, role 1 gives "Block 4##" and
    // role 3 "Block 4". Members with role 2 get their label piece by piece in Dessine_Un_Polygone.
    if (err == 0 && block != 0 && (role == 1 || role == 3) && Drapeau_Affichage(kFlagBlockLabels) && !plain) {
        QString label = QStringLiteral("%1 %2").arg(CTissuFusionStr()[1], QString::number(block));
        if (role == 1)
            label += QStringLiteral("##");
        CDbMarkPointObject const point =
            Placer_Etiquette(QStringList{label}, group->Get_Rect_Englobant_GrPolys(), centres);
        drawText(label, point, 0);
    }
}

// Draws one piece at a horizontal shift dx, and calls itself for the reference pieces of a block
// and for a cut-down piece. Callers must test err: it is 3023 for a null polygon, otherwise the
// code of the step that failed. A null drawing or fabric, or a painter that cannot draw, returns
// with err at 0.
void CMarkerRender::Dessine_Un_Polygone(CDbMarkerDrawing const* drawing, CDbTissusObject* fabric, double dx,
                                        short layer, CDbPolygone* polygon, bool asReference, short monoLayer,
                                        Rect_Reel const* visible, CDbGrPolysObject const* group, bool withIdLabel,
                                        bool plain, bool baseLevel, short* err) const
{
    *err = 0;
    if (polygon == nullptr) {
        *err = 3023;
        return;
    }
    if (drawing == nullptr || fabric == nullptr || !Peut_Dessiner())
        return;

    // 1-2: the identification text, with the displayable piece identifier.
    QString idText;
    polygon->Get_ID_txt(idText);
    bool const hybrid = drawing->Est_Document_Hybride();
    CDbPieceObject* piece = nullptr;
    // A hybrid document has no piece lookup: piece stays null, and whatever depends on it below,
    // such as the identifier or the linked block record, is left out.
    if (!hybrid) {
        piece = fabric->Trouve_Piece_Selon_Index(polygon->Index_Piece, err);
        if (*err != 0)
            return;
        // The shortened identifier is appended to the text: an ID text of 7 and an identifier AB12
        // give 7'AB'. shownId starts empty because the helper may leave it untouched.
        if (Drapeau_Affichage(kFlagPieceId) && piece != nullptr
            && !piece->Get_KIV_Piece_String(CDbPieceInfo::e_Info_Identifiant).isEmpty()) {
            QString shownId;
            Get_ID_Piece_Affichable(piece, shownId);
            idText = idText + shownId;
        }
    }
    short const section = Get_Poly_Dans_Quelle_Section(polygon, err);
    if (*err != 0)
        return;

    // 4: visibility.
    Rect_Reel moved = polygon->Get_Rectangle_Englobant();
    // The shift is purely horizontal, so top and bottom keep their values. The rectangle must be
    // moved before the test, or a shifted piece would be judged at its old place.
    moved.Gauche += dx;
    moved.Droite += dx;
    short monoErr = 0;
    short monoNumber = 0;
    bool const monoMode = drawing->Document_Est_En_Mode_Mono_Layer(&monoErr, &monoNumber);
    // A null visible area means no limit: the piece then counts as in view.
    bool const inView = visible == nullptr || moved.Intersection_Non_Vide(*visible);
    bool const shown = inView || !monoMode || onPrinter;
    // With bit 0x80000 visible in the filter, a piece that is not shown still goes on. The contour
    // calls receive shown as false, and the reference pieces and labels are left out.
    if (!shown && !context->filter.isVisible(0x80000))
        return;

    // 5: place in a linked block.
    short role = 0;
    short relation = 0;
    short block = 0;
    // The role found through the group is a first answer that the piece's own linked block record
    // replaces. A reference piece skips both, so its block and relation stay 0.
    if (!asReference) {
        if (group != nullptr) {
            short blockErr = 0;
            const_cast<CDbGrPolysObject*>(group)->Get_Index_GrPolys_Maitre_Esclave_Ou_Autre_Et_Son_Type(
                fabric, &blockErr, &role, &relation, &block);
        }
        if (piece != nullptr && piece->Get_Linked_Block_Piece() != nullptr) {
            CDbLinkedBlockObject const* record = piece->Get_Linked_Block_Piece();
            // Block 4 with kind 3 gives relation 3 and role 2, a slave; kind 5 gives role 0. Block
            // number 0 also clears the role and relation that the group query may have set.
            block = record->No_Block;
            if (block != 0) {
                relation = record->Sorte_Block;
                role = relation >= 1 && relation <= 3 ? 2 : 0;
            } else {
                role = 0;
                relation = 0;
            }
        }
    }
    // A reference counts as a slave whatever its block, which keeps it from looking for references
    // of its own in step 13.
    bool const slave = asReference || (block != 0 && role == 2);

    // 6: the piece's colour.
    RGBColor const colour = polygon->Get_Couleur_Poly(drawing, fabric, layer, monoLayer, err);
    if (*err != 0)
        return;
    QColor const pieceColour = classicConvert<QColor, RGBColor>(colour);
    bool const cutView = drawing->Mode_Cut_View;
    {
        RelayBaton const baton = context->savePainterState();
        context->setPen(pieceColour, 100);

        // 7: the levels drawn before the outline, and the outline's level. A level
        // below 0 (a fold or cut-down flag on level 0) draws nothing.
        int T = Niveau_Haut(polygon);
        // Kept because T moves down during the level selection, while the manual fusion step still
        // needs the real top level.
        int const topLevel = T;
        int outlineLevel = T;
        auto contour = [&](int level) {
            if (CDbVecteursObjectTable* list = Liste_Niveau(polygon, level))
                Dessiner_Un_Contour(drawing, polygon, list, section, dx, plain, shown, asReference, &colour);
        };
        if (cutView) {
            // In the cut view a top level of kind 1 gives way to the level beneath it unless cut
            // blocking is on.
            outlineLevel =
                Sorte_Niveau(polygon, T) == 1 && !CDbMarkerShareGlobales::instance()->getCutBlocking() ? T - 1 : T;
        } else if (polygon->Poly_Cut_Down != nullptr) {
            // With a cut-down piece the top contour is drawn at once, and the outline becomes the
            // level beneath for a piece on the fold, level 0 for the others.
            contour(T);
            outlineLevel = polygon->Sur_Pli ? T - 1 : 0;
        } else if (baseLevel) {
            outlineLevel = polygon->Sur_Pli || Sorte_Niveau(polygon, T) == 4 ? T : 0;
        } else {
            // Walks down from the top. With kinds 0, 1, 2 for levels 0 to 2, T goes from 2 to 1,
            // contour 1 is drawn, T becomes 0, and level 0 is the outline.
            if (Sorte_Niveau(polygon, T) == 2)
                --T;
            if (Sorte_Niveau(polygon, T) == 1) {
                contour(T);
                --T;
            }
            // A level of kind 3 over one of kind 1 draws both: with kind 3 at level 2 and kind 1
            // at level 1, contour 1 comes first and level 2 stays the outline.
            if (Sorte_Niveau(polygon, T) == 3 && Sorte_Niveau(polygon, T - 1) == 1)
                contour(T - 1);
            outlineLevel = Sorte_Niveau(polygon, T) == 2 ? T - 1 : T;
        }
        CDbVecteursObjectTable* const outline = Liste_Niveau(polygon, outlineLevel);

        // 8-10: fill, manual fusion, outline.
        bool const fillFlag = Drapeau_Affichage(kFlagFill);
        // The intersection mark inverts the fill option: a marked piece is filled when the option
        // is off and left empty when it is on, so it stands out either way. Printing never fills.
        bool const fill = !onPrinter && (fillFlag != polygon->Marque_Intersection);
        bool const groupSelected = group != nullptr && group->Get_Selection();
        if (outline != nullptr && fill) {
            Fill_Contour_Liste_Vect(dx, outline, pieceColour, groupSelected);
            context->setPen(QColor(Qt::black), 100);
        }
        if (drawing->Document_Est_En_Manuel_Fuse() && groupSelected && Sorte_Niveau(polygon, topLevel) == 1)
            Dessine_Liste_Contour_Manuel_Fusion(drawing, section, Liste_Niveau(polygon, topLevel), false, 0);
        // Side 1 or 2 follows the piece's Cote flag; the fused contours of a group pass 0 instead.
        short const side = polygon->Cote ? 1 : 2;
        if (outline != nullptr) {
            // A filled piece gets a black outline, as its own colour would not show against the
            // fill. The bounding rectangle goes in unshifted because dx is passed separately.
            Dessine_Liste_Vect(drawing, section, dx, outline, true, true, side, polygon->Cut_Info, polygon->Sur_Pli,
                               polygon->Get_Rectangle_Englobant(), plain, fill ? &Lib_RGBNoir : &colour,
                               group != nullptr && group->Avec_Sym_x());
        }

        // 11: the pen of the inner elements.
        if (onPrinter && printNoColor)
            context->setPen(QColor(100, 100, 100), 100);
        else
            context->setPen(fillFlag && !onPrinter ? QColor(Qt::black) : pieceColour, 100);

        // 12: inner elements.
        if (!(slave && relation == 3) && outline != nullptr) {
            // Slaves of relation 3 do not get here, so their own inner elements are left out.
            // Their reference pieces do, because a reference keeps relation 0.
            bool const internalBlock = CDbMarkerShareGlobales::instance()->getInternalBlockOn();
            // An ordinary piece shows its seam links when it is not a slave; a reference shows
            // them when internal blocks are on. Both also need the display option and a view other
            // than the cut view.
            if ((internalBlock || !asReference) && Drapeau_Affichage(kFlagSeamLinks) && !cutView
                && (asReference || !slave)) {
                Dessine_Liste_De_Liens_Coutures(drawing, section, dx, polygon->Liens, outline,
                                                polygon->Liste_Vect_Internes);
            }
            Dessine_Liste_De_Liens_Internes(drawing, section, piece, dx, polygon->Liens, outline,
                                            polygon->Liste_Vect_Internes);
            Dessine_Liste_De_Vecteurs_Groupes(drawing, section, dx, polygon->Liste_Vect_Internes, polygon->Cote);
            if (!cutView && !plain && !onPrinter && Drapeau_Affichage(kFlagTexts)) {
                CDbTextPolyTableIter texts(*polygon);
                Dessine_Liste_De_Textes(drawing, section, dx, 5000, &texts, true, true, err);
                if (*err != 0)
                    return;
            }
        }
        context->setPen(QColor(Qt::black), 100);
    }

    // 13: the reference pieces of the block.
    QVector<CDbMarkPointObject> centres;
    // Only a shown slave that is not itself a reference looks up its reference pieces, so this
    // recursion goes one level deep.
    if (shown && slave && CDbMarkerShareGlobales::instance()->getInternalBlockOn() && !cutView && !asReference) {
        CDbPolygoneTable* references = nullptr;
        short referenceFabric = 0;
        short referenceMono = 0;
        treatGrPolysFusionReferencePiece(drawing, fabric, polygon, block, relation, &references, &referenceFabric,
                                         &referenceMono);
        if (references != nullptr) {
            // The fabric number returned with the references counts from 1, hence the - 1. These
            // pieces may belong to another fabric than the slave, so they are drawn with that one.
            CDbTissusObject* const other =
                drawing->Avoir_Tissu(static_cast<short>(referenceFabric - 1));
            for (CDbPolygone* reference : *references) {
                if (reference == nullptr || other == nullptr)
                    continue;
                // Relation 1 is the one whose references show their ID, marked with a leading "#".
                // The text is changed in the reference itself, which is destroyed with the table
                // after the loop.
                if (relation == 1) {
                    QString id;
                    reference->Get_ID_txt(id);
                    reference->Set_ID_txt(QStringLiteral("#") + id);
                }
                Dessine_Un_Polygone(drawing, other, dx, layer, reference, true, referenceMono, visible, group,
                                    relation == 1, plain, true, err);
                centres.append(reference->Get_Centre());
                // Leaves the loop instead of returning, because the table belongs to this method
                // and must be destroyed before the error is passed on.
                if (*err != 0)
                    break;
            }
            CDbPolygoneTable::Detruire_Liste_De_Polygones(&references);
            if (*err != 0)
                return;
        }
    }

    // 14-15: labels.
    if (!shown)
        return;
    RelayBaton const baton = context->savePainterState();
    context->setPen(QColor(Qt::black), 100);
    QStringList labels;
    QString label;
    if (withIdLabel) {
        if (cutView) {
            Get_String_Poly_Cut_View(polygon, label);
        } else {
            if (polygon->Poly_Cut_Down != nullptr) {
                // Drawn ahead of the labels so that they end up on top. Passing false for
                // withIdLabel avoids a second ID text and keeps the call from following a further
                // cut-down piece.
                Dessine_Un_Polygone(drawing, fabric, dx, layer, polygon->Poly_Cut_Down, asReference, monoLayer,
                                    visible, group, false, plain, true, err);
                if (*err != 0)
                    return;
            }
            // The "#" marks a piece whose group has fused contours, so an ID text of 7 is shown as
            // #7.
            label = group != nullptr && group->Contours_Fusion != nullptr ? QStringLiteral("#") + idText : idText;
        }
    } else if (Drapeau_Affichage(kFlagPieceId) && !hybrid && piece != nullptr
               && !piece->Get_KIV_Piece_String(CDbPieceInfo::e_Info_Identifiant).isEmpty()) {
        Get_ID_Piece_Affichable(piece, label);
    }
    // An empty label would only add a blank line to the others.
    if (!plain && !label.isEmpty())
        labels << label;
    // For block 4 this adds "##Block 4", with the sign in front, where the group label of a role 1
    // has it behind.
    if (slave && !asReference && Drapeau_Affichage(kFlagBlockLabels) && !plain)
        labels << QStringLiteral("##") + CTissuFusionStr()[1] + QStringLiteral(" ") + QString::number(block);
    // A lone label sits at the centre of the piece. Several are joined into one text of as many
    // lines, and Placer_Etiquette picks the point from the piece's rectangle and the centres of
    // its references. No label draws nothing.
    if (labels.size() == 1)
        drawText(labels.front(), polygon->Get_Centre(), dx);
    else if (labels.size() > 1)
        drawText(labels.join(QLatin1Char('\n')), Placer_Etiquette(labels, polygon->boundingRealRect(), centres), dx);
}

// Draws the inner points of a piece placed in a layout. The three tests are independent, so one
// point can be a punch hole, a match and a start point at once.
void CMarkerRender::Dessine_Liste_De_Vecteurs_Groupes(CDbMarkerDrawing const* drawing, short section, double dx,
                                                      CDbVecteursObjectTable* vectors, bool side) const
{
    if (vectors == nullptr)
        return;
    bool const cutView = drawing != nullptr && drawing->Mode_Cut_View;
    for (short i = 0; i < vectors->Get_Nb_Points(); ++i) {
        CDbMarkPointObject const& point = (*vectors)[i];
        // A point with a NaN or infinite coordinate is skipped by itself; the rest of the list is
        // still drawn.
        if (!std::isfinite(point.x) || !std::isfinite(point.y))
            continue;
        if (Caract_Est_Punch(point.Caracteristique))
            drawPunchHole(drawing, section, dx, point);
        if (point.Flag || point.Etat_Match_Link_Vecteur_ON(side))
            Dessine_Match(drawing, section, dx, point);
        // This method takes no shift argument, so dx is added to the point here, unlike the two
        // calls above.
        if (cutView && point.Internal_Start_Point > 0)
            Dessiner_Internal_Start_Point(drawing, 1, t_Point2D(point.x + dx, point.y), point.Internal_Start_Point);
    }
}

// Counterpart of Dessine_Liste_De_Vecteurs_Groupes for a piece drawn alone: section 1, no shift,
// and link or tool vectors in place of matches.
void CMarkerRender::Dessiner_Les_Vecteurs_Groupe(CDbMarkerDrawing const* drawing, bool side,
                                                 CDbLiensObjectTable* links,
                                                 t_Acces_Liste_Vecteurs const& vectors) const
{
    CDbVecteursObjectTable* const list = vectors.Get_Table();
    if (list == nullptr)
        return;
    bool const linkDoc = drawing != nullptr && drawing->getLinkDoc() != nullptr;
    for (short i = 0; i < list->Get_Nb_Points(); ++i) {
        CDbMarkPointObject const& point = (*list)[i];
        if (!std::isfinite(point.x) || !std::isfinite(point.y))
            continue;
        // Comes before the seam link test, so a punch hole on a seam link is still drawn.
        if (Caract_Est_Punch(point.Caracteristique))
            drawPunchHole(drawing, 1, 0, point);
        // Vectors are numbered from 1 in this test, so list index 0 is asked for as 1. Those
        // belonging to a seam link are left out here.
        if (Vecteur_Groupe_Est_Lien_Couture(static_cast<short>(i + 1), links))
            continue;
        // With a link document each remaining vector is drawn as a link; without one, the two
        // symmetric end kinds are passed over.
        if (linkDoc)
            Dessiner_Vecteur_Link(drawing, side, point);
        else if (point.Bout_Symetrique != e_Bout_Sym_1 && point.Bout_Symetrique != e_Bout_Sym_2)
            Dessiner_Vecteur_Tool(drawing, side, point);
    }
}

// Leaves out untouched when there is no piece, the display option is off or the identifier is
// empty, so callers must pass a string that already holds a valid default.
void CMarkerRender::Get_ID_Piece_Affichable(CDbPieceObject* piece, QString& out) const
{
    if (piece == nullptr || !Drapeau_Affichage(kFlagPieceId))
        return;
    QString const id = piece->Get_KIV_Piece_String(CDbPieceInfo::e_Info_Identifiant);
    // Keeps the first two characters between quotes: AB12 becomes 'AB', and a single A becomes
    // 'A'.
    if (!id.isEmpty())
        out = QStringLiteral("'%1'").arg(id.left(2));
}

void CMarkerRender::Ecrit_Rang_Et_Sens(CDbPolygone const* polygon, bool modified) const
{
    if (polygon == nullptr)
        return;
    QString cutText;
    Get_String_Poly_Cut_View(const_cast<CDbPolygone*>(polygon), cutText);
    // A modified piece gets "x " in front of its cut text, so a cut text of 3 reads "x 3".
    QString const text = (modified ? QStringLiteral("x ") : QString()) + cutText;
    context->setPen(QColor(Qt::black), 100);
    drawText(text, polygon->Get_Centre(), 0);
}

// Joins the top contours of the fabric's groups still to be placed into one path, which the caller
// can draw in a single go. Without a drawing or fabric the path is empty.
QPainterPath CMarkerRender::Get_Liste_Groupes_A_Placer_Path(CDbMarkerDrawing* drawing, double dx,
                                                           CDbTissusObject* fabric, short layer) const
{
    QPainterPath path;
    // With the default odd-even rule, two overlapping contours running the same way would leave a
    // hole where they overlap; the winding rule keeps that area filled.
    path.setFillRule(Qt::WindingFill);
    if (drawing == nullptr || fabric == nullptr)
        return path;
    CDbGrPolysObject* const first = fabric->Get_Liste_Groupes_A_Placer(layer);
    Rect_Reel const visible = Zone_Visible_Du_Layer(fabric, 1, layer);
    short err = 0;
    short mono = 0;
    bool const monoMode = drawing->Document_Est_En_Mode_Mono_Layer(&err, &mono);
    for (CDbGrPolysObject* group = first; group != nullptr; group = group->Suivant) {
        // Empty groups and those outside work section 1 are passed over, in line with the visible
        // area above, which is computed for section 1.
        if (group->Premier_Poly == nullptr || group->getWorkSection() != 1)
            continue;
        bool const cull = !group->Get_Rect_Englobant_GrPolys().Intersection_Non_Vide(visible);
        if (cull && !context->filter.isVisible(0x80000) && !onPrinter && monoMode)
            continue;
        for (CDbPolygone* polygon = group->Premier_Poly; polygon != nullptr; polygon = polygon->Poly_Suivant) {
            short matchErr = 0;
            // A piece whose match state cannot be determined is left out, and the others go on.
            short const m = Position_Poly_Est_En_Match(drawing, fabric, layer, group, polygon, &matchErr);
            if (matchErr != 0)
                continue;
            // Lignes_Pleines decides which half is collected: when set, just the pieces with match
            // state 1; when not, just the others.
            if (fabric->Lignes_Pleines ? m != 1 : m == 1)
                continue;
            CDbVecteursObjectTable const* const top = Liste_Niveau(polygon, Niveau_Haut(polygon));
            // At least two finite points are needed to form a line, and a contour with one bad
            // coordinate is dropped whole rather than drawn with a gap.
            if (top == nullptr || top->Get_Nb_Points() < 2 || !Points_Finis(*top))
                continue;
            path.moveTo(printScale * (*top)[0].x, printScale * (*top)[0].y);
            for (short i = 0; i < top->Get_Nb_Points(); ++i)
                path.lineTo(printScale * (*top)[i].x, printScale * (*top)[i].y);
        }
    }
    // The shift comes after the scaling and is not scaled itself: x = 10 with a print scale of 2
    // and dx = 5 ends at 25.
    path.translate(dx, 0);
    return path;
}

} // namespace KivSystem
