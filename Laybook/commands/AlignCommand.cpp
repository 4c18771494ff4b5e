/*
 * Works out how far a group must shift to meet a guide line, and prepares that shift for the whole
 * selection. Align() walks the selected groups, clones each and asks Aligne_Groupe for a vector
 * measured on the clone, then translates the clone and leaves the group itself in place. Group and
 * clone go into Avant and Apres at the same index, the pairing the later exchange of contents
 * relies on. Aligne_Groupe changes nothing: it finds the nearest line on each axis, then shortens
 * a move that would cross an edge of the fabric.
 */
#include "Laybook/commands/AlignCommand.h"

#include "KivCore/app/Beep.h"
#include "KivCore/core/Exceptions.h"
#include "Laybook/editing/Chevauchement.h"
#include "Laybook/base/IndexTypes.h"
#include "Laybook/editing/Zone_Visible.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/marker/document/Document.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/objects/LineObject.h"
#include "Laybook/marker/objects/Polygone.h"

#include <cmath>
#include <memory>

namespace KivSystem {

namespace {

// Larger than any distance on a lay: no line met yet.
constexpr double k_Aucune_Ligne = 10000.0;
constexpr double k_Tolerance_Alignement = 0.00006;

// The signed move from the reference to the nearest line in (low, high]; the first
// line met wins a tie. k_Aucune_Ligne when none lies there.
double Ecart_Ligne_La_Plus_Proche(CDbLineTableObject* lines, double reference, double low, double high)
{
    // The start value is also the limit: the first line in range replaces it, later ones must be
    // strictly nearer. With reference 50 and lines at 40 then 60, the result is -10, because 60 is
    // no nearer than 40.
    double ecart = k_Aucune_Ligne;
    CDbLineTableObjectIter it(lines);
    CDbLineObject* line = nullptr;
    while (it.Suivant(&line)) {
        double const p = line->Position;
        if (p > low && p <= high && std::fabs(p - reference) < std::fabs(ecart))
            ecart = p - reference;
    }
    return ecart;
}

// One piece on the fold is enough to hold the whole group, since its pieces move together.
bool Groupe_Sur_Un_Pli(CDbGrPolysObject const* group)
{
    for (CDbPolygone const* p = group->Premier_Poly; p != nullptr; p = p->Poly_Suivant) {
        if (p->Sur_Pli)
            return true;
    }
    return false;
}

// It does not return, so callers can go on after the test without a value for the failed case. A
// free function has no tr(), hence the class name given as translation context.
[[noreturn]] void Refuser_Alignement()
{
    KIV_THROW(FatalError(QCoreApplication::translate("KivSystem::CAlignCommand",
                                                     "Unexpected error: Cannot align the objects")));
}

} // namespace

CDbMarkPointObject Aligne_Groupe(CDbTissusObject* fabric, short layer, Rect_Reel const& area,
                                 CDbGrPolysObject* group, short horizontal, short vertical)
{
    KIV_ASSERT(fabric != nullptr && group != nullptr);
    CDbMarkPointObject vector;
    vector.x = 0.0;
    vector.y = 0.0;
    Rect_Reel const bounds = group->Get_Rect_Englobant_Polys();
    double const gx = fabric->Get_Gap_En_X_Dans_Tissu();
    double const gy = fabric->Get_Gap_En_Y_Dans_Tissu();
    bool const gapsOnEdges = fabric->Gap_Sur_Bord;
    double const width = fabric->Get_Largeur_Layer_Tissu(layer);

    if (horizontal != 0) {
        // The gap is put into the reference, so an aligned edge stops one gap short of the line.
        // With Gauche 100, gx 2 and a line at 90, the reference is 98 and dx is -8: the left edge
        // lands on 92. Centres ignore the gap.
        double const reference = horizontal == 2   ? (bounds.Gauche + bounds.Droite) / 2.0
                                 : horizontal == 3 ? bounds.Droite + gx
                                                   : bounds.Gauche - gx;
        double dx = Ecart_Ligne_La_Plus_Proche(fabric->Get_Lignes_Verticales(t_1_Based(layer)), reference,
                                               area.Gauche, area.Droite);
        // The exact comparison holds because the helper returns the constant itself when it met no
        // line.
        if (dx == k_Aucune_Ligne) {
            dx = 0.0;
        } else if (dx < 0.0) {
            // Only a move to the left is limited here. A group from 10 to 30 centred on a line at
            // 5 gets dx -15 and would start at -5; with gx 2 kept on the edges dx becomes -8,
            // without it -10.
            double const newLeft = bounds.Gauche + dx;
            if (gapsOnEdges && newLeft < gx)
                dx = gx - bounds.Gauche;
            else if (!gapsOnEdges && newLeft < 0.0)
                dx = -bounds.Gauche;
        }
        vector.x = dx;
    }

    if (vertical != 0 && !Groupe_Sur_Un_Pli(group)) {
        // Bas is the lower y and Haut the higher one, so the gap is subtracted below the group and
        // added above it, the reverse of what the horizontal case does for left and right.
        double const reference = vertical == 2   ? (bounds.Haut + bounds.Bas) / 2.0
                                 : vertical == 3 ? bounds.Bas - gy
                                                 : bounds.Haut + gy;
        double dy = Ecart_Ligne_La_Plus_Proche(fabric->Get_Lignes_Horizontales(t_1_Based(layer)), reference, 0.0,
                                               width);
        if (dy == k_Aucune_Ligne)
            dy = 0.0;
        if (dy < 0.0) {
            double const newBottom = bounds.Bas + dy;
            if (gapsOnEdges && newBottom < gy)
                dy = gy - bounds.Bas;
            else if (!gapsOnEdges && newBottom < 0.0)
                dy = -bounds.Bas;
        } else if (dy > 0.0) {
            // The far edge is the layer's width. With width 150, gy 2 on the edges, a group from
            // 100 to 140 and a centre line at 135, dy is 15 and the top would reach 155; dy is cut
            // to 8 so that the top stops at 148.
            double const newTop = bounds.Haut + dy;
            if (newTop + gy > width)
                dy = gapsOnEdges ? width - gy - bounds.Haut : width - bounds.Haut;
        }
        vector.y = dy;
    }
    return vector;
}

CAlignCommand::CAlignCommand(boost::shared_ptr<Document> document, e_Hor_Dir horizontal, e_Ver_Dir vertical)
    : Doc(document), Horizontal(horizontal), Vertical(vertical)
{
    setText(tr("Align Pieces"));
}

// The copies sit in the after list; undo and redo only trade contents with them.
CAlignCommand::~CAlignCommand()
{
    qDeleteAll(Apres);
    Apres.clear();
}

bool CAlignCommand::Align()
{
    boost::shared_ptr<Document> const doc = document();
    KIV_ASSERT(doc != nullptr);
    CDbMarkerDrawing* const drawing = doc->drawing().get();
    KIV_ASSERT(drawing != nullptr);
    Tissu = drawing->Avoir_Tissu_Courant();
    if (Tissu == nullptr)
        Refuser_Alignement();
    short err = 0;
    bool const mono = drawing->Document_Est_En_Mode_Mono_Layer(&err, &Layer);
    if (err != 0)
        Refuser_Alignement();
    // Nothing is listed yet at this point, so a refusal leaves Avant and Apres as they were.
    if (!mono)
        return false;
    CDbGrPolysObject* group = Tissu->GrPolys_Selectionne_Layer(Layer);
    if (group == nullptr || group->getWorkSection() != 1)
        return false;
    Rect_Reel const area = Zone_Visible_Section(1, Tissu->Get_Largeur_Layer_Tissu(Layer));
    while (group != nullptr) {
        // The smart pointer frees the clone if the cast fails and the refusal throws. Once
        // released into Apres, the clone belongs to the command.
        std::unique_ptr<CDbMarkerObject> made(group->clone(true));
        auto* const copy = qobject_cast<CDbGrPolysObject*>(made.get());
        if (copy == nullptr)
            Refuser_Alignement();
        Apres.append(made.release());
        Avant.append(group);
        CDbMarkPointObject const move = Aligne_Groupe(Tissu, Layer, area, copy, Horizontal, Vertical);
        // A shift on one axis is enough to apply the whole vector. A group that need not move is
        // still listed with its copy, so both lists keep the same length.
        if (std::fabs(move.x) >= k_Tolerance_Alignement || std::fabs(move.y) >= k_Tolerance_Alignement)
            copy->Translate_GrPolys(Tissu, Layer, t_Point2D(move.x, move.y));
        group = Tissu->GrPolys_Selectionne_Suivant_Layer(Layer, &err);
        if (err != 0)
            Refuser_Alignement();
    }
    // The marks and the beep see the groups where they still are: the first redo
    // shows the copies.
    bool const overlaps = Invalider_GrPolys_Inter(drawing, 1, Tissu, Layer, &err);
    if (err != 0)
        Refuser_Alignement();
    if (overlaps)
        beep();
    emit changed();
    // True also when no copy moved: the answer says that the selection was processed, not that
    // something changed place.
    return true;
}

} // namespace KivSystem
