#include "Laybook/editing/Rotation_Groupes.h"

#include "KivCore/app/Beep.h"
#include "KivCore/core/Exceptions.h"
#include "Laybook/base/MarkerNumeric.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/marker/contours/ContourObject.h"
#include "Laybook/marker/contours/Geometrie_Liste_Vect.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/settings/LinkedBlockObject.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "Laybook/marker/text/TextObject.h"

#include <cmath>
#include <functional>

namespace KivSystem {

namespace {

enum : short { Raison_Pli = 39, Raison_Sens = 41, Raison_Piece = 42, Raison_Large = 43, Raison_Blocking = 102 };

// The orientation lookup's answer when no orientation is recorded for the garment:
// only such a garment may change its direction.
constexpr short Sens_Libre = 2;
// Folded along both edges: a piece centred across the width stays on both folds when
// turned by half.
constexpr signed char Pli_Deux_Bords = 3;

typedef std::function<bool(CDbPieceObject const&)> t_Permission;

// The piece a polygon or its second part stands for; null for a hybrid one, which is
// bound to no piece of the chart and so has no permissions to read.
CDbPieceObject* Piece_Du_Polygone(CDbTissusObject* fabric, CDbPolygone* q, short* error)
{
    bool const hybride = q->Est_Polygone_Hybride(error);
    if (*error != 0 || hybride)
        return nullptr;
    CDbPieceObject* const piece = fabric->Trouve_Piece_Selon_Index(q->Index_Piece, error);
    KIV_ASSERT(*error != 0 || piece != nullptr);
    return piece;
}

short Raison_Piece_Et_Sens(CDbTissusObject* fabric, short layer, CDbPolygone* q, CDbPieceObject const& piece,
                           bool orientation, t_Permission const& permis, short* error)
{
    if (!permis(piece))
        return Raison_Piece;
    if (orientation && fabric->Sens_Unique) {
        short const sens = Avoir_Sens_Poly(fabric, layer, q, error);
        if (*error != 0)
            return 0;
        if (sens != Sens_Libre)
            return Raison_Sens;
    }
    return 0;
}

// The reason a polygon or its second part refuses, 0 when both accept.
short Raison_Polygone(CDbTissusObject* fabric, short layer, CDbPolygone* polygon, bool force, bool orientation,
                      t_Permission const& permis, short* error)
{
    if (force)
        return 0;
    for (CDbPolygone* q : {polygon, polygon->Poly_Cut_Down}) {
        if (q == nullptr)
            continue;
        CDbPieceObject* const piece = Piece_Du_Polygone(fabric, q, error);
        if (*error != 0)
            return 0;
        if (piece == nullptr)
            continue;
        short const raison = Raison_Piece_Et_Sens(fabric, layer, q, *piece, orientation, permis, error);
        if (raison != 0 || *error != 0)
            return raison;
    }
    return 0;
}

short Raison_Polygones(CDbTissusObject* fabric, short layer, CDbGrPolysObject* group, bool force, bool orientation,
                       t_Permission const& permis, short* error)
{
    for (CDbPolygone* p = group->Premier_Poly; p != nullptr; p = p->Poly_Suivant) {
        short const raison = Raison_Polygone(fabric, layer, p, force, orientation, permis, error);
        if (raison != 0 || *error != 0)
            return raison;
    }
    return 0;
}

} // namespace

bool Est_Invalide_Rotation(CDbTissusObject* fabric, CDbGrPolysObject* group, short layer, bool force, bool* only180,
                           bool* steps45, short* reason, short* error)
{
    KIV_ASSERT(fabric != nullptr && group != nullptr && only180 != nullptr && steps45 != nullptr && reason != nullptr
               && error != nullptr);
    *only180 = false;
    *steps45 = false;
    *reason = 0;
    *error = 0;
    double const width = fabric->Get_Largeur_Layer_Tissu(layer);
    Rect_Reel const rect = group->Get_Rect_Englobant_GrPolys();
    if (group->Plie) {
        if (fabric->Mode_Pli != Pli_Deux_Bords || !Sont_Egaux(rect.Bas + rect.Haut, width)) {
            *reason = Raison_Pli;
            return true;
        }
        *only180 = true;
    }
    short const reglage = CDbMarkerShareGlobales::instance()->getGLMKRotationDegre();
    auto const rotationPermise = [](CDbPieceObject const& piece) { return piece.Get_KIV_Piece_Rotation_On(); };
    // A folded group never turns by an eighth: it would leave the fold.
    bool huitiemes = !group->Plie;
    bool demi = *only180;
    for (CDbPolygone* p = group->Premier_Poly; p != nullptr; p = p->Poly_Suivant) {
        // The steps of a hybrid polygon or of a polygon with a hybrid part are the
        // settings' alone.
        bool avecHybride = false;
        bool pieces45 = true;
        bool piece180 = false;
        for (CDbPolygone* q : {p, p->Poly_Cut_Down}) {
            if (q == nullptr)
                continue;
            CDbPieceObject* const piece = Piece_Du_Polygone(fabric, q, error);
            if (*error != 0)
                return true;
            if (piece == nullptr) {
                avecHybride = true;
                continue;
            }
            if (!force) {
                *reason = Raison_Piece_Et_Sens(fabric, layer, q, *piece, true, rotationPermise, error);
                if (*reason != 0 || *error != 0)
                    return true;
            }
            short const pas = piece->Get_KIV_Rotation_Degre();
            pieces45 = pieces45 && pas == 45;
            piece180 = piece180 || pas == 180;
        }
        huitiemes = huitiemes && reglage == 45 && (avecHybride || pieces45);
        demi = demi || reglage == 180 || (!avecHybride && piece180);
    }
    if (huitiemes) {
        *steps45 = true;
        return false;
    }
    *only180 = demi;
    if (demi || !group->A_Plus_D_Un_Polygone())
        return false;
    // Pieces placed side by side across the length would stand across the width.
    if (rect.Droite - rect.Gauche > width) {
        *reason = Raison_Large;
        return true;
    }
    return false;
}

bool Est_Invalide_Rotation_Fine(CDbTissusObject* fabric, CDbGrPolysObject* group, short, bool force, short* reason,
                                short* error)
{
    KIV_ASSERT(fabric != nullptr && group != nullptr && reason != nullptr && error != nullptr);
    *reason = 0;
    *error = 0;
    if (group->Plie) {
        *reason = Raison_Pli;
        return true;
    }
    short kind = 0;
    short relation = 0;
    short index = 0;
    group->Get_Index_GrPolys_Maitre_Esclave_Ou_Autre_Et_Son_Type(fabric, error, &kind, &relation, &index);
    if (*error != 0)
        return true;
    if (index != 0 && (kind == 1 || kind == 2)) {
        *reason = Raison_Blocking;
        return true;
    }
    // The orientation of a garment survives a fine turn: only the piece decides.
    *reason = Raison_Polygones(
        fabric, 0, group, force, false, [](CDbPieceObject const& piece) { return piece.Get_KIV_Piece_Rot_Fine_On(); },
        error);
    return *reason != 0 || *error != 0;
}

bool Invalide_Sym(CDbTissusObject* fabric, CDbGrPolysObject* group, short layer, bool aboutX, bool force, short* reason,
                  short* error)
{
    KIV_ASSERT(fabric != nullptr && group != nullptr && reason != nullptr && error != nullptr);
    *reason = 0;
    *error = 0;
    // Mirrored across the fold line a folded piece would no longer lie on it.
    if (aboutX && group->Plie) {
        *reason = Raison_Pli;
        return true;
    }
    *reason = Raison_Polygones(
        fabric, layer, group, force, true,
        [aboutX](CDbPieceObject const& piece) {
            return aboutX ? piece.Get_KIV_Piece_Sym_X_On() : piece.Get_KIV_Piece_Sym_Y_On();
        },
        error);
    return *reason != 0 || *error != 0;
}

namespace {

enum class Tour { Huitieme, Demi, Quart };

// Only counter-clockwise quarter turns exist for contours and rectangles: the clockwise
// one is a half turn and a quarter.
void Tourner_Rect(Rect_Reel& r, Tour tour, bool forward, t_Point2D const& o)
{
    if (tour == Tour::Demi || !forward)
        r.Rotation_180(o);
    if (tour == Tour::Quart)
        r.Rotation_90(o);
}

void Tourner_Contour(CDbContourObject* contour, Tour tour, bool forward, t_Point2D const& o)
{
    if (tour == Tour::Demi || !forward)
        contour->Rot_Contour_180(o);
    if (tour == Tour::Quart)
        contour->Rot_Contour_90(o);
}

// The blocking margins belong to the sides of the outline and go round with them.
void Tourner_Marges(CDbBlockingObject& b, Tour tour, bool forward)
{
    if (b.Uniforme)
        return;
    double const m1 = b.Marge_1;
    double const m2 = b.Marge_2;
    double const m3 = b.Marge_3;
    double const m4 = b.Marge_4;
    if (tour == Tour::Demi) {
        b.Marge_1 = m3;
        b.Marge_2 = m4;
        b.Marge_3 = m1;
        b.Marge_4 = m2;
    } else if (forward) {
        b.Marge_1 = m4;
        b.Marge_2 = m1;
        b.Marge_3 = m2;
        b.Marge_4 = m3;
    } else {
        b.Marge_1 = m2;
        b.Marge_2 = m3;
        b.Marge_3 = m4;
        b.Marge_4 = m1;
    }
}

void Tourner_Huitieme(CDbGrPolysObject* group, bool forward, t_Point2D const& o)
{
    for (CDbPolygone* p = group->Premier_Poly; p != nullptr; p = p->Poly_Suivant)
        p->Rot_Poly_45_Autour(forward, o);
    double m[6] = {};
    double const quart = std::acos(-1.0) / 4.0;
    Eval_Mat_Rot_Fine(m, o, forward ? quart : -quart);
    CDbTextesGrPolysTableIter texts(*group);
    CDbTextObject::Rotation_Fine_Liste_Textes(&texts, m);
    // The contours turn before the rectangles are measured, or the second rectangle
    // would keep the contours where they were.
    for (CDbContourObject* c = group->Contours_Fusion; c != nullptr; c = c->Contour_Suivant)
        c->Rot_Contour_45_Autour(forward, o);
    group->Calcul_Rect_Englobant_Groupe();
    if (group->Contours_Fusion != nullptr)
        group->Rect_Englobant = group->Get_Rect_Englobant_Blocking_Fusion();
}

void Tourner_Pas(CDbGrPolysObject* group, Tour tour, bool forward, t_Point2D const& o)
{
    for (CDbContourObject* c = group->Contours_Fusion; c != nullptr; c = c->Contour_Suivant)
        Tourner_Contour(c, tour, forward, o);
    Tourner_Marges(group->Blocking, tour, forward);
    Tourner_Rect(group->Rect_Englobant, tour, forward, o);
    Tourner_Rect(group->Rect_Polys, tour, forward, o);
    for (CDbPolygone* p = group->Premier_Poly; p != nullptr; p = p->Poly_Suivant) {
        if (tour == Tour::Demi) {
            p->Rot_Poly_180(o);
            continue;
        }
        if (forward)
            p->Rot_Poly_90(o);
        else
            p->Rot_Poly_Moins_90(o);
        CDbTextObject::Calcul_Centre_Texte(&p->Centre, p->Get_Liste_Dernier_Contour(), p->Rect_Englobant);
    }
    CDbTextesGrPolysTableIter texts(*group);
    if (tour == Tour::Demi)
        CDbTextObject::Rot_Liste_Textes_180(&texts, o);
    else if (forward)
        CDbTextObject::Rot_Liste_Textes_90(&texts, o);
    else
        CDbTextObject::Rot_Liste_Textes_Moins_90(&texts, o);
}

// The linked block keeps the master's orientation in eighths of a turn; the remainder
// keeps its sign, as the stored codes always had.
void Suivre_Rotation(CDbLinkedBlockObject& block, Tour tour, bool forward)
{
    int pas = tour == Tour::Huitieme ? 1 : tour == Tour::Quart ? 2 : 4;
    if (!forward && tour != Tour::Demi)
        pas = -pas;
    block.Nb_Rotations_45 = static_cast<short>((block.Nb_Rotations_45 + pas) % 8);
}

} // namespace

bool Rotation_GrPolys(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, CDbGrPolysObject* group, short layer,
                      bool force, bool backward, short* error)
{
    KIV_ASSERT(group != nullptr && error != nullptr);
    *error = 0;
    bool only180 = false;
    bool steps45 = false;
    short reason = 0;
    bool const refused = Est_Invalide_Rotation(fabric, group, layer, force, &only180, &steps45, &reason, error);
    if (*error != 0)
        return false;
    if (refused) {
        beep();
        return false;
    }
    bool const forward = !backward;
    CDbMarkPointObject const origine = CDbMarkerShareGlobales::instance()->getOriginePoint();
    t_Point2D const o(origine.x, origine.y);
    Tour const tour = steps45 ? Tour::Huitieme : only180 ? Tour::Demi : Tour::Quart;
    if (tour == Tour::Huitieme)
        Tourner_Huitieme(group, forward, o);
    else
        Tourner_Pas(group, tour, forward, o);
    if (CDbLinkedBlockObject* block = group->getLinkedBlockIfExist(drawing))
        Suivre_Rotation(*block, tour, forward);
    return true;
}

} // namespace KivSystem
