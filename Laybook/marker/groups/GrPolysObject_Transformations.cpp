// Turns, mirrors and moves of a placed group as a whole: polygons, texts, fusion
// contours and rectangles go together.

#include "KivCore/app/Beep.h"
#include "KivCore/core/Exceptions.h"
#include "KivCore/units/LengthUnit.h"
#include "KivCore/view/KeyboardMonitor.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/base/IndexTypes.h"
#include "Laybook/editing/Chevauchement.h"
#include "Laybook/editing/Rotation_Groupes.h"
#include "Laybook/editing/Stand_By.h"
#include "Laybook/editing/Zone_Visible.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/marker/contours/ContourObject.h"
#include "Laybook/marker/contours/Geometrie_Liste_Vect.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/settings/LinkedBlockObject.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "Laybook/marker/text/TextObject.h"
#include "Laybook/placement/SemiAutomatic.h"

#include <QGuiApplication>
#include <QVector>

#include <cstdlib>
#include <utility>

namespace KivSystem {

namespace {

// Texts may stand this far outside the layer across its width and before its start.
constexpr double Debord_Textes = kSystemInchCm;
// Degrees times this gives radians, so 180 becomes pi. The text matrix is built from radians,
// while polygons and contours are passed the angle in degrees.
constexpr double Degres_En_Radians = 0.017453292519943295;

// Midpoint of both pairs of sides: Gauche 2, Droite 6, Haut 5 and Bas 1 give (4, 3). Which of Haut
// and Bas is larger makes no difference.
t_Point2D Centre_Rect(Rect_Reel const& r)
{
    return t_Point2D((r.Gauche + r.Droite) / 2.0, (r.Haut + r.Bas) / 2.0);
}

// The linked block's stored orientation is read in the master's frame: a mirror of the
// master flips the matching flag, and for odd steps also the direction of the step.
void Suivre_Symetrie(CDbLinkedBlockObject& block, bool aboutX)
{
    // A mirror about either axis reverses the sense of a turn, so the fine angle changes sign
    // whatever the step count is.
    block.Angle_Fin = -block.Angle_Fin;
    short const s = block.Nb_Rotations_45;
    // premier is the flag of the mirror's own axis and second that of the other axis. Both are
    // references, so the switch writes straight into the block.
    bool& premier = aboutX ? block.Sym_X : block.Sym_Y;
    bool& second = aboutX ? block.Sym_Y : block.Sym_X;
    // A quarter turn exchanges the axes, so with 2 or 6 steps of 45 degrees a mirror about X
    // toggles Sym_Y and leaves the steps alone. With 3 steps it toggles Sym_X and the steps become
    // -3. The absolute value lets -2 follow the same path as 2.
    switch (std::abs(s)) {
    case 0:
    case 4:
        premier = !premier;
        break;
    case 2:
    case 6:
        second = !second;
        break;
    case 1:
    case 3:
    case 5:
    case 7:
        premier = !premier;
        block.Nb_Rotations_45 = static_cast<short>(-s);
        break;
    default:
        break;
    }
}

// Puts a link back on every exit, an exception included.
template <typename T>
class Remise
{
public:
    // Avant is read from the slot in the initializer list, before the body overwrites it. Swapping
    // these two would save the new value and lose the old one.
    Remise(T& slot, T value) : Slot(slot), Avant(slot) { Slot = value; }
    // A copy would write the old value back a second time, at the end of its own life, so copying
    // is ruled out.
    Remise(Remise const&) = delete;
    Remise& operator=(Remise const&) = delete;
    ~Remise() { Slot = Avant; }

private:
    // Held by reference: the object owning the slot must outlive the guard.
    T& Slot;
    T Avant;
};

// Qt::Key_Enter is the keypad's key, distinct from Key_Return. The modifiers are compared for
// equality, so holding Shift or Ctrl as well makes this false.
bool Entree_Pave_Numerique()
{
    return QGuiApplication::keyboardModifiers() == Qt::KeypadModifier
        && KeyboardMonitor::instance()->keyPressed(Qt::Key_Enter);
}

} // namespace

// Turns contours, rectangles, polygons and texts by half a turn about one shared point. The
// rectangles are turned along with the rest and not measured again, so all the parts have to use
// the same centre.
void CDbGrPolysObject::Rotation_180()
{
    // Taken as a value before Rect_Englobant is turned. Rect_Englobant keeps its place, but
    // Rect_Polys may not be centred in it: if they span 0 to 10 and 0 to 6 along X, Rect_Polys
    // ends at 4 to 10.
    t_Point2D const c = Centre_Rect(Rect_Englobant);
    for (CDbContourObject* contour = Contours_Fusion; contour != nullptr; contour = contour->Contour_Suivant)
        contour->Rot_Contour_180(c);
    Rect_Englobant.Rotation_180(c);
    Rect_Polys.Rotation_180(c);
    for (CDbPolygone* p = Premier_Poly; p != nullptr; p = p->Poly_Suivant)
        p->Rot_Poly_180(c);
    CDbTextesGrPolysTableIter texts(*this);
    CDbTextObject::Rot_Liste_Textes_180(&texts, c);
}

// Mirrors the parts of the group without asking whether the fabric allows it; Sym_GrPolys does
// that check. With aboutX the coordinate is a height across the layer, otherwise a position along
// it.
void CDbGrPolysObject::Applique_Sym(CDbMarkerDrawing* drawing, bool aboutX, double coordinate)
{
    for (CDbPolygone* p = Premier_Poly; p != nullptr; p = p->Poly_Suivant) {
        if (aboutX)
            p->Sym_X_Poly(coordinate);
        else
            p->Sym_Y_Poly(coordinate);
    }
    for (CDbContourObject* contour = Contours_Fusion; contour != nullptr; contour = contour->Contour_Suivant) {
        if (aboutX)
            Sym_X_Contour(contour, coordinate);
        else
            Sym_Y_Contour(contour, coordinate);
        // The margins belong to the outline's sides: the mirrored outline swaps them once.
        if (contour == Contours_Fusion && !Blocking.Uniforme) {
            // Only the pair of sides that the mirror exchanges is swapped: about X, margins 2 and
            // 4 of 1 and 3 become 3 and 1. Doing this for each contour of the list would undo the
            // swap at every second one.
            if (aboutX)
                std::swap(Blocking.Marge_2, Blocking.Marge_4);
            else
                std::swap(Blocking.Marge_1, Blocking.Marge_3);
        }
    }
    CDbTextesGrPolysTableIter texts(*this);
    if (aboutX)
        CDbTextObject::Sym_X_Liste_Textes(&texts, coordinate);
    else
        CDbTextObject::Sym_Y_Liste_Textes(&texts, coordinate);
    // Measured only once polygons, contours and texts are all mirrored, since the rectangle
    // depends on their new positions.
    Calcul_Rect_Englobant_Groupe();
    if (CDbLinkedBlockObject* block = getLinkedBlockIfExist(drawing))
        Suivre_Symetrie(*block, aboutX);
}

// With check set, a refusal beeps and leaves the group untouched with no error, while a failure of
// the test itself returns silently through error. Without check the mirror is applied directly,
// and force has no effect.
void CDbGrPolysObject::Sym_GrPolys(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer, bool aboutX,
                                   bool check, bool force, short* error)
{
    KIV_ASSERT(error != nullptr);
    *error = 0;
    if (check) {
        short reason = 0;
        bool const refused = Invalide_Sym(fabric, this, layer, aboutX, force, &reason, error);
        if (*error != 0)
            return;
        if (refused) {
            beep();
            return;
        }
    }
    // The axis runs through the middle of the group's own rectangle, so the group is mirrored in
    // place and not thrown across the layer.
    double const axis = aboutX ? (Rect_Englobant.Haut + Rect_Englobant.Bas) / 2.0
                               : (Rect_Englobant.Gauche + Rect_Englobant.Droite) / 2.0;
    Applique_Sym(drawing, aboutX, axis);
}

// Turns the group by an exact angle about a centre chosen by the caller, with no test of the
// fabric's limits and no beep. Rotation_Fine_GrPolys is the checked counterpart that works by the
// configured step.
void CDbGrPolysObject::Applique_Rotation_Fine(t_Point2D centre, double degrees)
{
    if (degrees == 0.0)
        return;
    for (CDbPolygone* p = Premier_Poly; p != nullptr; p = p->Poly_Suivant) {
        p->Applique_Rotation_Fine(centre, degrees);
        // Each polygon's rectangle is refreshed right after its turn, ahead of the group's own
        // rectangle at the end.
        p->Calc_Rect_Englobant_Selon_Dernier_Contour(true);
    }
    double m[6] = {};
    Eval_Mat_Rot_Fine(m, centre, degrees * Degres_En_Radians);
    CDbTextesGrPolysTableIter texts(*this);
    CDbTextObject::Rotation_Fine_Liste_Textes(&texts, m);
    for (CDbContourObject* contour = Contours_Fusion; contour != nullptr; contour = contour->Contour_Suivant)
        contour->Rot_Fine_Contour_Autour(degrees, centre);
    Calcul_Rect_Englobant_Groupe();
}

// Tries one configured fine step, positive when forward and negative otherwise. A refusal beeps
// and returns false before anything has moved.
bool CDbGrPolysObject::Rotation_Fine_GrPolys(CDbTissusObject* fabric, short layer, bool forward, bool force,
                                             short* error)
{
    KIV_ASSERT(error != nullptr);
    *error = 0;
    short reason = 0;
    if (Est_Invalide_Rotation_Fine(fabric, this, layer, force, &reason, error)) {
        beep();
        return false;
    }
    double const step = forward ? CDbMarkerShareGlobales::instance()->getRotFinePas()
                                : -CDbMarkerShareGlobales::instance()->getRotFinePas();
    // Fixed before the loop so that polygons, texts and contours share one centre.
    t_Point2D const c = Centre_Rect(Rect_Englobant);
    bool turned = false;
    double applied = 0.0;
    for (CDbPolygone* p = Premier_Poly; p != nullptr; p = p->Poly_Suivant) {
        turned = p->Rotation_Fine_Poly(step, c, force, &applied);
        p->Calc_Rect_Englobant_Selon_Dernier_Contour(true);
    }
    // Texts and fusion contours follow the angle reported by the polygons, not the step asked for:
    // a step of 0.5 reported as 0.3 turns them by 0.3. When nothing was applied they stay as they
    // are.
    if (applied != 0.0) {
        double m[6] = {};
        Eval_Mat_Rot_Fine(m, c, applied * Degres_En_Radians);
        CDbTextesGrPolysTableIter texts(*this);
        CDbTextObject::Rotation_Fine_Liste_Textes(&texts, m);
        for (CDbContourObject* contour = Contours_Fusion; contour != nullptr; contour = contour->Contour_Suivant)
            contour->Rot_Fine_Contour_Autour(applied, c);
    }
    Calcul_Rect_Englobant_Groupe();
    return turned;
}

// Pieces may be dragged anywhere; their texts are kept near the layer so they stay
// reachable on screen.
void CDbGrPolysObject::Translate_GrPolys(CDbTissusObject* fabric, short layer, t_Point2D const& vector)
{
    KIV_ASSERT(fabric != nullptr);
    double const width = fabric->Get_Largeur_Layer_Tissu(layer);
    Rect_Englobant = Add_Vect_Rect(vector, Rect_Englobant);
    Rect_Polys = Add_Vect_Rect(vector, Rect_Polys);
    for (CDbPolygone* p = Premier_Poly; p != nullptr; p = p->Poly_Suivant)
        p->Translate_Poly(vector);
    // The group's rectangle starts again from the polygons alone and is widened below by each text
    // at its final place, because a text may move less than the polygons.
    Rect_Englobant = Rect_Polys;
    double vx = vector.x;
    double vy = vector.y;
    CDbTextesGrPolysTableIter texts(*this);
    CDbTextObject* text = nullptr;
    while (texts.Suivant(&text)) {
        if (text == nullptr)
            continue;
        Rect_Reel const r = text->Mk_TEXT_Get_Rect_Englobant(e_Affichage_Rect_Bloc);
        // On a layer 100 wide, a text whose Haut is 98 and that is asked to move by 10 would reach
        // 108; its move is cut to 2 plus Debord_Textes.
        if (vy + r.Haut > width + Debord_Textes)
            vy = width + Debord_Textes - r.Haut;
        // Tested after the upper limit and on the corrected move, so for a text too tall to
        // satisfy both, this lower limit wins.
        if (vy + r.Bas < -Debord_Textes)
            vy = -Debord_Textes - r.Bas;
        // Along the layer only the start is bounded; a text may go as far as the drag takes it in
        // the other direction.
        if (vx + r.Gauche < -Debord_Textes)
            vx = -Debord_Textes - r.Gauche;
        CDbMarkPointObject move;
        move.x = vx;
        move.y = vy;
        text->Add_Vect_Texte(move);
        Rect_Englobant.Englobe(text->Mk_TEXT_Get_Rect_Englobant(e_Affichage_Rect_Bloc));
        text = nullptr;
    }
    if (Contours_Fusion != nullptr)
        Contours_Fusion->Add_Vect_Contours(vector);
}

// Ends a drag: corrects the vector if asked, moves the group, then either lets the semi-automatic
// placement settle it or checks it for overlaps. The correction is written back to v, so the
// caller sees the move really made.
void CDbGrPolysObject::Transform(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer, CDbMarkPointObject& v)
{
    KIV_ASSERT(fabric != nullptr);
    double const width = fabric->Get_Largeur_Layer_Tissu(layer);
    short const section = getWorkSection();
    CDbMarkPointObject origine = CDbMarkerShareGlobales::instance()->getOriginePoint();
    Rect_Reel visible = Zone_Visible_Section(section, width);
    CDbGrPolysObject* const first = fabric->Get_Liste_Groupes_A_Placer(t_1_Based(layer));
    short const selected = Nb_GrPolys_Selectionnes(first);

    if (mAdjustOffset) {
        // The whole selection is held within the section, measured where the drag began.
        Rect_Reel ensemble;
        for (CDbGrPolysObject* g = first; g != nullptr; g = g->Suivant) {
            if (!g->Get_Selection())
                continue;
            // A group that has a cloned source is measured by that source's rectangle, the others
            // by their own Rect_Polys.
            CDbMarkerObject* const source = g->cloned();
            ensemble.Englobe(source != nullptr ? source->boundingRealRect() : g->Rect_Polys);
        }
        bool const folded = Ploting ? false : Plie;
        short code = 0;
        // v and origine are passed in as temporary copies because the same call writes its results
        // into the originals.
        DbCommun::Retourner_Vect_Trans_Drag(drawing, section, ensemble, width, folded, false, CDbMarkPointObject(v),
                                            CDbMarkPointObject(origine), &code, &v, &origine);
    }
    t_Point2D const move(v.x, v.y);
    Translate_GrPolys(fabric, layer, move);

    // Semi-automatic placement serves a single selected group in section 1, and holding the
    // keypad's Enter suspends it. Other drags go to the overlap check, except while plotting.
    if (!Entree_Pave_Numerique() && section == 1 && selected == 1) {
        Rect_Reel depart = Rect_Polys;
        if (!depart.Vide)
            depart = Add_Vect_Rect(t_Point2D(-move.x, -move.y), depart);
        // The placement receives the rectangle from before the move, widened by the fabric's gaps
        // in X and Y. The vector is therefore taken off again first, unless the rectangle is
        // empty.
        Rect_Polys = depart.Outset_Rect_CM_X_Y(fabric->Get_Gap_En_X_Dans_Tissu(), fabric->Get_Gap_En_Y_Dans_Tissu());
        // Layers are numbered from 1 and the container from 0, hence layer - 1.
        Remise<CDbGrPolysObject*> courant(fabric->Layers->at(layer - 1)->Groupes_Courants, this);
        short err = 0;
        bool flag = false;
        SemiAutomatic::Placement_Semi_Automatique(drawing, fabric, layer, this, &visible, &err, &flag);
        if (err != 0)
            KIV_FAIL("Unexpected error:invalid Semi-automatic placement.");
    } else if (!Ploting) {
        Set_Marque_Intersect_Polys(section == 1);
        // Checked from this group on, alone: the groups after it are not this drag's concern.
        Remise<CDbGrPolysObject*> seul(Suivant, nullptr);
        QVector<Rect_Reel> changed;
        Full_Check_Overlap_Entre_Polys_Layer_Si(drawing, 1, fabric, layer, this, true, &changed);
    }
    fabric->Direction_Deplacement_Fin = 0;
}

namespace {

// A group whose fabric keeps an orientation per garment keeps its sides as placed.
bool Symetrie_Permise(CDbGrPolysObject* group, CDbTissusObject* fabric, short layer, bool aboutX)
{
    KIV_ASSERT(fabric != nullptr);
    CDbMarkerShareGlobales const* settings = CDbMarkerShareGlobales::instance();
    short reason = 0;
    short error = 0;
    // Asked without force, since this only finds out what is permitted. An error in the test goes
    // to KIV_FAIL and is not reported as a plain refusal.
    bool const refused = Invalide_Sym(fabric, group, layer, aboutX, false, &reason, &error);
    if (error != 0) {
        if (aboutX)
            KIV_FAIL("Unexpected error:invalid symmetry of the X coordinate.");
        KIV_FAIL("Unexpected error:invalid symmetry of the Y coordinate.");
    }
    bool const allowed = aboutX ? settings->getSymOnX() : settings->getSymOnY();
    return allowed && !refused && !fabric->Sens_Unique;
}

} // namespace

bool CDbGrPolysObject::Symetrie_X_Permise(CDbTissusObject* fabric, short layer)
{
    return Symetrie_Permise(this, fabric, layer, true);
}

bool CDbGrPolysObject::Symetrie_Y_Permise(CDbTissusObject* fabric, short layer)
{
    return Symetrie_Permise(this, fabric, layer, false);
}

// Gives the rotation step open to this group, in degrees, or 0 when it may not turn. The
// configured step is weighed against what Est_Invalide_Rotation reports for the fabric.
short CDbGrPolysObject::Valeur_De_Rotation_Permise(CDbTissusObject* fabric, short layer)
{
    KIV_ASSERT(fabric != nullptr);
    CDbMarkerShareGlobales const* settings = CDbMarkerShareGlobales::instance();
    bool only180 = false;
    bool steps45 = false;
    short reason = 0;
    short error = 0;
    bool const refused = Est_Invalide_Rotation(fabric, this, layer, false, &only180, &steps45, &reason, &error);
    if (error != 0)
        KIV_FAIL("Unexpected error:invalid rotation.");
    // A fabric that keeps an orientation per garment turns its groups only through the
    // garments' orientations.
    if (!settings->getGLMKRotationOn() || refused || fabric->Sens_Unique)
        return 0;
    short const step = settings->getGLMKRotationDegre();
    if (step == 45 && steps45)
        return 45;
    // The order of the tests matters: a configured step of 90 on a fabric limited to half turns
    // gives 180, not 90. A step of 45 that is not available also gives 180 under that limit, and 0
    // without it.
    if (step == 180 || only180)
        return 180;
    if (step == 90)
        return 90;
    return 0;
}

// Returns the largest fine angle, not the step. A step or maximum of zero or less counts as fine
// rotation being off and gives 0.
double CDbGrPolysObject::Valeur_Rotation_Fine_Permise(CDbTissusObject* fabric, short layer)
{
    KIV_ASSERT(fabric != nullptr);
    CDbMarkerShareGlobales const* settings = CDbMarkerShareGlobales::instance();
    short reason = 0;
    short error = 0;
    bool const refused = Est_Invalide_Rotation_Fine(fabric, this, layer, false, &reason, &error);
    if (error != 0)
        KIV_FAIL("Unexpected error:invalid fine value of rotation.");
    if (settings->getRotFineOn() && !refused && settings->getRotFineMax() > 0.0 && settings->getRotFinePas() > 0.0)
        return settings->getRotFineMax();
    return 0.0;
}

} // namespace KivSystem
