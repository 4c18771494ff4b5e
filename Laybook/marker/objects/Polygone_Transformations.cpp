/*
 * Turns, mirrors and moves a placed polygon, and turns it round where a one-way fabric asks for
 * it. The contour levels, internal points and texts are changed in place, and the state beside
 * them (Centre, Rect_Englobant, Nb_Rotations_45, Sym_X, Sym_Y, Angle_Fin, blocking margins) has to
 * follow, because Appliquer_Transformations_Poly_Sur_Un_Vecteur replays the flags, count and angle
 * on a single point. Operations are passed on to the companion in Poly_Cut_Down, and interactive
 * fine turns are bounded by the shared getRotFineMax. The direction functions read the fabric's
 * style tables and can end in Rot_Poly_180.
 */
#include "Laybook/marker/objects/Polygone.h"

#include "KivCore/app/Beep.h"
#include "KivCore/core/Exceptions.h"
#include "Laybook/base/IndexTypes.h"
#include "Laybook/base/MarkerErrorCodes.h"
#include "Laybook/editing/Stand_By.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/marker/contours/Geometrie_Liste_Vect.h"
#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/links/LienObject.h"
#include "Laybook/marker/objects/Polygone_p.h"
#include "Laybook/marker/pieces/PieceGrandeurObject.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "Laybook/marker/styles/BundUtil.h"
#include "Laybook/marker/styles/MarkSensVetement.h"
#include "Laybook/marker/text/TextObject.h"
#include "Laybook/marker/text/TextObjectIter.h"

#include <cmath>
#include <utility>

namespace KivSystem {

namespace {

// Slack in degrees, so that an angle which reaches 0 or the limit with a rounding error still
// counts as being there.
constexpr double k_Tolerance_Angle = 0.00006;
constexpr int k_Sorte_Pli = 3;

constexpr short k_Err_Pas_De_Tissu = 3015;
constexpr short k_Err_Pas_De_Table_Sens = 3034;
constexpr short k_Err_Pas_De_Sens_Style = 3035;
constexpr short k_Err_Pas_De_Sens_Layer = 3036;
// Returned when no direction can be told, with or without an error code. Operer_Selon_Sens_Poly
// turns a polygon only on 0, so this value leaves it as it lies.
constexpr short k_Sens_Indecis = 2;

// The count keeps the sign of the running total: +1 from 7 gives 0, -1 from -7 too.
void ajouterRotations(CDbPolygone* p, int quarts45)
{
    // The remainder keeps the count within -7 to 7, which
    // Appliquer_Transformations_Poly_Sur_Un_Vecteur needs since it adds 8 only once. For example 6
    // plus 4 gives 2.
    p->Nb_Rotations_45 = static_cast<signed char>((p->Nb_Rotations_45 + quarts45) % 8);
}

double limiteRotFine()
{
    return CDbMarkerShareGlobales::instance()->getRotFineMax() + k_Tolerance_Angle;
}

// Every level from 0 to the top and the internal points.
template <class F>
void pourListes(CDbPolygone* p, F&& f)
{
    // The loop includes Index_Transfo itself, so a value beyond the highest level would read
    // outside the contour table.
    KIV_ASSERT(p->Index_Transfo >= 0 && p->Index_Transfo <= CDbPolygone::Max_Transfo_Poly_Marker_Auto());
    for (short niveau = 0; niveau <= p->Index_Transfo; ++niveau) {
        if (p->Liste_Vect_Contour[niveau] != nullptr)
            f(p->Liste_Vect_Contour[niveau]);
    }
    if (p->Liste_Vect_Internes != nullptr)
        f(p->Liste_Vect_Internes);
}

// Kinds 1 and those outside 2 to 5 never change.
void changerSorte(CDbBlockingObject* b, short const (&nouvelles)[4])
{
    // The table is indexed from kind 2: with {4, 2, 5, 3}, kind 3 reads entry 1 and becomes 2.
    if (b->Sorte >= 2 && b->Sorte <= 5)
        b->Sorte = nouvelles[b->Sorte - 2];
}

// m1 towards larger x, m2 larger y, m3 smaller x, m4 smaller y: new values taken from
// the old margins named by source (1-based).
void permuterMarges(CDbBlockingObject* b, int const (&source)[4])
{
    if (b->Uniforme)
        return;
    // All four are copied before any is written, otherwise a later assignment would read a margin
    // already replaced. With source {4, 1, 2, 3}, margins 10, 20, 30, 40 become 40, 10, 20, 30.
    double const anciennes[4] = {b->Marge_1, b->Marge_2, b->Marge_3, b->Marge_4};
    b->Marge_1 = anciennes[source[0] - 1];
    b->Marge_2 = anciennes[source[1] - 1];
    b->Marge_3 = anciennes[source[2] - 1];
    b->Marge_4 = anciennes[source[3] - 1];
}

void suivreBlocking(CDbBlockingObject* b, int const (&source)[4], short const (&sortes)[4])
{
    if (!b->Un_Blocking_Existe())
        return;
    // Uniform margins are left alone in here, but the kind on the next line still changes for
    // them.
    permuterMarges(b, source);
    changerSorte(b, sortes);
}

// The clockwise quarter turn of a rectangle, from its old bounds.
void rotationRectMoins90(Rect_Reel* r, t_Point2D const& c)
{
    // Each new bound comes from a different old one, hence the copy. About (0, 0), Gauche 1,
    // Droite 3, Bas 2, Haut 5 become Gauche 2, Droite 5, Bas -3, Haut -1.
    Rect_Reel const old(*r);
    r->Gauche = (c.x - c.y) + old.Bas;
    r->Haut = (c.x + c.y) - old.Gauche;
    r->Droite = (c.x - c.y) + old.Haut;
    r->Bas = (c.x + c.y) - old.Droite;
}

void matrice(double* m, t_Point2D const& c, double radians)
{
    Eval_Mat_Rot_Fine(m, c, radians);
}

// The turn count taken modulo 8, never negative.
int rotationsModulo8(CDbPolygone const& p)
{
    // The remainder of a negative count is negative in C++, so 8 is added before the second one:
    // -3 gives 5.
    return ((p.Nb_Rotations_45 % 8) + 8) % 8;
}

// The orientation flags after a mirror; sameAxis is the flag of the mirror's own axis.
void suivreSymetrie(CDbPolygone* p, bool* sameAxis, bool* otherAxis)
{
    // The flags describe mirrors done before the turns, so a new mirror has to be moved back past
    // them, which reverses the turns. At 0 or 4 eighths the reversed turn is the same turn and the
    // mirror's own flag flips. At 2 or 6 the reversed turn is half a turn away, which the other
    // axis makes up for, so the count can stay. At odd counts no such exchange exists and the
    // count itself changes sign.
    int const l = rotationsModulo8(*p);
    if (l % 2 == 1) {
        *sameAxis = !*sameAxis;
        p->Nb_Rotations_45 = static_cast<signed char>(-p->Nb_Rotations_45);
    } else if (l == 0 || l == 4) {
        *sameAxis = !*sameAxis;
    } else {
        *otherAxis = !*otherAxis;
    }
}

} // namespace

void CDbPolygone::Echanger_Val_Blocking_Pour_Rot_90()
{
    // A counterclockwise quarter turn brings the lower side to the right, so margin 1 takes the
    // old margin 4.
    suivreBlocking(&Blocking, {4, 1, 2, 3}, {4, 2, 5, 3});
}

void CDbPolygone::Echanger_Val_Blocking_Pour_Rot_Moins_90()
{
    // Both tables undo those of the positive quarter turn: kind 2 became 4 there, and 4 becomes 2
    // here.
    suivreBlocking(&Blocking, {2, 3, 4, 1}, {3, 5, 2, 4});
}

void CDbPolygone::Echanger_Val_Blocking_Pour_Rot_180()
{
    // The same result as two positive quarter turns: kind 2 goes to 4 and then to 5.
    suivreBlocking(&Blocking, {3, 4, 1, 2}, {5, 4, 3, 2});
}

// c may be a reference to this polygon's own Centre, so the lists, texts, companion and rectangle
// are turned before Centre is written. The companion turns about the same c through its own full
// method, which keeps its count and margins in step as well.
void CDbPolygone::Rot_Poly_90(t_Point2D const& c)
{
    pourListes(this, [&c](CDbVecteursObjectTable* l) { Rot_Liste_Vect_90(l, c); });
    pourTextes(this, [&c](CDbTextObjectIter* it) { CDbTextObject::Rot_Liste_Textes_90(it, c); });
    if (Poly_Cut_Down != nullptr)
        Poly_Cut_Down->Rot_Poly_90(c);
    Rect_Englobant.Rotation_90(c);
    Rotation_Centre_90(&Centre, c);
    ajouterRotations(this, 2);
    Echanger_Val_Blocking_Pour_Rot_90();
}

void CDbPolygone::Rot_Poly_Moins_90(t_Point2D const& c)
{
    pourListes(this, [&c](CDbVecteursObjectTable* l) { Rot_Liste_Vect_Moins_90(l, c); });
    pourTextes(this, [&c](CDbTextObjectIter* it) { CDbTextObject::Rot_Liste_Textes_Moins_90(it, c); });
    if (Poly_Cut_Down != nullptr)
        Poly_Cut_Down->Rot_Poly_Moins_90(c);
    rotationRectMoins90(&Rect_Englobant, c);
    Rotation_Centre_Moins_90(&Centre, c);
    ajouterRotations(this, -2);
    Echanger_Val_Blocking_Pour_Rot_Moins_90();
}

void CDbPolygone::Rot_Poly_180(t_Point2D const& c)
{
    pourListes(this, [&c](CDbVecteursObjectTable* l) { Rot_Liste_Vect_180(l, c); });
    pourTextes(this, [&c](CDbTextObjectIter* it) { CDbTextObject::Rot_Liste_Textes_180(it, c); });
    if (Poly_Cut_Down != nullptr)
        Poly_Cut_Down->Rot_Poly_180(c);
    Rect_Englobant.Rotation_180(c);
    Rotation_Centre_180(&Centre, c);
    ajouterRotations(this, 4);
    Echanger_Val_Blocking_Pour_Rot_180();
}

// Turns about the polygon's own Centre, which therefore stays put. The companion also turns about
// its own Centre here; Rot_Poly_45_Autour is the one that turns both about a common point.
void CDbPolygone::Rot_Poly_45(bool positive)
{
    double m[6];
    matrice(m, Centre, positive ? k_45_Degres : -k_45_Degres);
    Rotation_Fine(m);
    // After an eighth of a turn the new bounds can't be had from the old rectangle, so they are
    // taken from the turned contour.
    Calc_Rect_Englobant_Selon_Dernier_Contour(true);
    ajouterRotations(this, positive ? 1 : -1);
    if (Poly_Cut_Down != nullptr)
        Poly_Cut_Down->Rot_Poly_45(positive);
}

void CDbPolygone::Rot_Poly_45_Autour(bool positive, t_Point2D const& c)
{
    double m[6];
    matrice(m, c, positive ? k_45_Degres : -k_45_Degres);
    Rotation_Fine(m);
    // c need not be the Centre, so the Centre has to be carried round with the same matrix.
    Rotation_Fine_Vect(&Centre, m);
    Calc_Rect_Englobant_Selon_Dernier_Contour(true);
    ajouterRotations(this, positive ? 1 : -1);
    if (Poly_Cut_Down != nullptr)
        Poly_Cut_Down->Rot_Poly_45_Autour(positive, c);
}

namespace {

// The companion turns only while its own angle stays within the limit; otherwise
// the user hears it and the companion stays where it is.
template <class F>
void tournerCompagnon(CDbPolygone* compagnon, double degrees, F&& tourner)
{
    if (compagnon == nullptr)
        return;
    double const nouvel = compagnon->Angle_Fin + degrees;
    // With a limit of 5, a companion at 4 refuses a turn of 2 but accepts one of -2.
    if (std::fabs(nouvel) > limiteRotFine()) {
        beep();
        return;
    }
    tourner(compagnon);
    // The turning functions passed in here don't record the angle of the polygon they turn, so it
    // is stored once the turn is done.
    compagnon->Angle_Fin = nouvel;
}

} // namespace

// Leaves this polygon's own Angle_Fin unchanged: the caller records it, as tournerCompagnon does
// for a companion.
void CDbPolygone::Rot_Fine_Poly(double degrees)
{
    double m[6];
    matrice(m, Centre, degrees * k_Degres_En_Radians);
    Rotation_Fine(m);
    tournerCompagnon(Poly_Cut_Down, degrees, [degrees](CDbPolygone* p) { p->Rot_Fine_Poly(degrees); });
    Calc_Rect_Englobant_Selon_Dernier_Contour(true);
}

void Rot_Fine_Poly_Autour(CDbPolygone* polygon, double degrees, t_Point2D const& c)
{
    KIV_ASSERT(polygon != nullptr);
    double m[6];
    matrice(m, c, degrees * k_Degres_En_Radians);
    polygon->Rotation_Fine(m);
    tournerCompagnon(polygon->Poly_Cut_Down, degrees,
                     [degrees, &c](CDbPolygone* p) { Rot_Fine_Poly_Autour(p, degrees, c); });
    polygon->Calc_Rect_Englobant_Selon_Dernier_Contour(true);
}

// Checks everything before moving anything: a refusal beeps, returns false and leaves the polygon,
// its companion and both angles unchanged, with *done at 0. On success *done holds the turn really
// made, which can differ from degrees when toLimit is set.
bool CDbPolygone::Rotation_Fine_Poly(double degrees, t_Point2D const& c, bool toLimit, double* done)
{
    KIV_ASSERT(done != nullptr);
    *done = 0.0;
    double const max = CDbMarkerShareGlobales::instance()->getRotFineMax();
    double const a = Angle_Fin;
    double d = degrees;
    // Only the side of degrees matters in this mode, not its size. With a limit of 5, an angle of
    // 2 and a positive request, d becomes 3; from -2 it becomes 2 and stops at 0.
    if (toLimit) {
        // Towards the limit on the side asked, through 0 first when on the other side.
        if (d > k_Tolerance_Angle)
            d = a > -k_Tolerance_Angle ? max - a : -a;
        else
            d = a < k_Tolerance_Angle ? -max - a : -a;
    }
    // The companion must be able to make the same turn, or the two would drift apart. A plain turn
    // is refused if it can't, while a turn to the limit is shortened: with limit 5, a companion at
    // 4 cuts d from 3 to 1.
    if (Poly_Cut_Down != nullptr) {
        double const b = Poly_Cut_Down->Angle_Fin;
        if (!toLimit) {
            if (std::fabs(d + b) > limiteRotFine()) {
                beep();
                return false;
            }
        } else if (d > k_Tolerance_Angle) {
            if (d > max - b)
                d = max - b;
        } else if (d < -max - b) {
            d = -max - b;
        }
    }
    if (std::fabs(a + d) > limiteRotFine()) {
        beep();
        return false;
    }
    Rot_Fine_Poly_Autour(this, d, c);
    *done = d;
    // Stored from the a read at the start, since Rot_Fine_Poly_Autour does not set it for this
    // polygon.
    Angle_Fin = a + d;
    return true;
}

// Turns polygon and companion about the same point without testing the limit, and itself updates
// neither Angle_Fin nor Rect_Englobant.
void CDbPolygone::Applique_Rotation_Fine(t_Point2D c, double degrees)
{
    double m[6];
    matrice(m, c, degrees * k_Degres_En_Radians);
    Rotation_Fine(m);
    if (Poly_Cut_Down != nullptr)
        Poly_Cut_Down->Applique_Rotation_Fine(c, degrees);
}

namespace {

// enX: about the horizontal line at ordinate v, else about the vertical line at abscissa v.
void symetriser(CDbPolygone* p, bool enX, double v)
{
    KIV_ASSERT(p->Index_Transfo >= 0 && p->Index_Transfo <= CDbPolygone::Max_Transfo_Poly_Marker_Auto());
    // Contours keep their sense of travel; a folded contour keeps its place under a
    // mirror about a horizontal line.
    for (short niveau = 0; niveau <= p->Index_Transfo; ++niveau) {
        CDbVecteursObjectTable* l = p->Liste_Vect_Contour[niveau];
        if (l == nullptr || (enX && p->Sorte_liste_vect_poly[niveau] == k_Sorte_Pli))
            continue;
        if (enX)
            l->Sym_X_Liste_Vect(v);
        else
            l->Sym_Y_Liste_Vect(v);
        // A mirror reverses the sense of travel, so the vertex order is reversed to restore it.
        l->Inverser_Ordre_Sommets_Liste_Vect();
    }
    if (p->Liste_Vect_Internes != nullptr) {
        if (enX)
            p->Liste_Vect_Internes->Sym_X_Liste_Vect(v);
        else
            p->Liste_Vect_Internes->Sym_Y_Liste_Vect(v);
    }
    pourTextes(p, [enX, v](CDbTextObjectIter* it) {
        if (enX)
            CDbTextObject::Sym_X_Liste_Textes(it, v);
        else
            CDbTextObject::Sym_Y_Liste_Textes(it, v);
    });
    // Done after the loop, so that level 0 is already in its final state when the links are
    // matched to it.
    if (p->Liens != nullptr && p->Liste_Vect_Contour[0] != nullptr)
        p->Liens->Inverser_Liste_Liens(p->Liste_Vect_Contour[0]);
    // The companion is mirrored about the same line v, not about its own centre, so it keeps its
    // place relative to the polygon.
    if (p->Poly_Cut_Down != nullptr)
        symetriser(p->Poly_Cut_Down, enX, v);
    Rect_Reel& r = p->Rect_Englobant;
    if (enX)
        Sym_Rect(&r.Bas, &r.Haut, v);
    else
        Sym_Rect(&r.Gauche, &r.Droite, v);
    double& centre = enX ? p->Centre.y : p->Centre.x;
    // Mirrors the ordinate or abscissa about v: a centre at 3 with v at 10 goes to 17.
    centre = 2.0 * v - centre;
    float& position = enX ? p->Centre.Direction_Notch_Y : p->Centre.Direction_Notch_X;
    position = static_cast<float>(2.0 * v - position);
    // A mirror reverses the direction of any turn, so a fine angle of 2 becomes -2.
    p->Angle_Fin = -p->Angle_Fin;
    if (enX)
        suivreSymetrie(p, &p->Sym_X, &p->Sym_Y);
    else
        suivreSymetrie(p, &p->Sym_Y, &p->Sym_X);
    if (p->Blocking.Un_Blocking_Existe()) {
        if (enX) {
            // About a horizontal line only the upper and lower margins trade places; in the other
            // branch only left and right do.
            permuterMarges(&p->Blocking, {1, 4, 3, 2});
            changerSorte(&p->Blocking, {3, 2, 5, 4});
        } else {
            permuterMarges(&p->Blocking, {3, 2, 1, 4});
            changerSorte(&p->Blocking, {4, 5, 2, 3});
        }
    }
}

} // namespace

void CDbPolygone::Sym_X_Poly(double y)
{
    symetriser(this, true, y);
}

void CDbPolygone::Sym_Y_Poly(double x)
{
    symetriser(this, false, x);
}

// The fabric chooses the axis. The mirror runs through the polygon's own Centre, so it stays in
// place, and nothing changes if the fabric reports an error.
void CDbPolygone::Faire_Symetrie_En_X_Ou_En_Y_Du_Poly_Gauche(CDbTissusObject* fabric, short* err)
{
    KIV_ASSERT(fabric != nullptr && err != nullptr);
    *err = 0;
    bool const enX = fabric->Le_Poly_Gauche_Symetrie_X(this, err);
    if (*err != 0)
        return;
    if (enX)
        Sym_X_Poly(Centre.y);
    else
        Sym_Y_Poly(Centre.x);
}

// The companion gets the same vector, so the distance between the two is kept. Angles, flags, turn
// count and margins don't depend on position and stay as they are.
void CDbPolygone::Translate_Poly(t_Point2D const& v)
{
    pourListes(this, [&v](CDbVecteursObjectTable* l) { l->Add_Vect_Liste_Vect(v); });
    pourTextes(this, [&v](CDbTextObjectIter* it) { CDbTextObject::Add_Vect_Liste_Textes(it, v); });
    if (Poly_Cut_Down != nullptr)
        Poly_Cut_Down->Translate_Poly(v);
    Rect_Englobant = Add_Vect_Rect(v, Rect_Englobant);
    Centre.x += v.x;
    Centre.y += v.y;
    // These two fields hold a position, as the mirror code also treats them, so they move along
    // with the Centre.
    Centre.Direction_Notch_X = static_cast<float>(Centre.Direction_Notch_X + v.x);
    Centre.Direction_Notch_Y = static_cast<float>(Centre.Direction_Notch_Y + v.y);
}

void CDbPolygone::Transform(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short, CDbMarkPointObject& v)
{
    KIV_ASSERT(fabric != nullptr);
    CDbMarkPointObject const origine = CDbMarkerShareGlobales::instance()->getOriginePoint();
    CDbMarkPointObject fin(origine);
    double const largeur = fabric->Get_Max_Largeur_Layer_Tissu();
    Rect_Reel const rect(Rect_Englobant);
    short code = 0;
    // v is both the vector asked for and the place for the answer, so a copy goes in as input. The
    // caller finds the resulting vector in v afterwards.
    DbCommun::Retourner_Vect_Trans_Drag(drawing, 1, rect, largeur, false, false, CDbMarkPointObject(v), origine, &code,
                                        &v, &fin);
    // With a nonzero code the polygon stays where it is, and the code is not handed to the caller.
    if (code == 0)
        Translate_Poly(v);
}

// Replays the polygon's orientation on one point about c. The order is fixed: mirrors first, then
// the eighth turns, then the fine angle. suivreSymetrie keeps its flags and count for exactly this
// order, so another one would give a different point.
void Appliquer_Transformations_Poly_Sur_Un_Vecteur(CDbPolygone* polygon, CDbMarkPointObject const& c,
                                                   CDbMarkPointObject const& v, CDbMarkPointObject* out)
{
    KIV_ASSERT(polygon != nullptr && out != nullptr);
    *out = v;
    if (polygon->Sym_X)
        out->y = 2.0 * c.y - out->y;
    if (polygon->Sym_Y)
        out->x = 2.0 * c.x - out->x;
    // Negative counts become the equal positive turn: -2 gives 6 steps of 45 degrees, 270 in all,
    // the same as 90 backwards.
    int const tours = (polygon->Nb_Rotations_45 + 8) % 8;
    if (tours != 0) {
        double m[6];
        matrice(m, c, k_45_Degres);
        for (int i = 0; i < tours; ++i)
            Rotation_Fine_Vect(out, m);
    }
    if (polygon->Angle_Fin != 0.0) {
        double m[6];
        matrice(m, c, polygon->Angle_Fin * k_Degres_En_Radians);
        Rotation_Fine_Vect(out, m);
    }
}

// Gives the mirrors as seen from the side where Cote is true. On an error *symX and *symY are not
// written, so err must be tested before they are read.
void Get_A_Sym_X_Et_A_Sym_Y_Du_Poly(CDbTissusObject* fabric, CDbPolygone* polygon, short* err, bool* symX, bool* symY)
{
    KIV_ASSERT(err != nullptr && symX != nullptr && symY != nullptr);
    *err = 0;
    if (fabric == nullptr) {
        *err = k_Err_Pas_De_Tissu;
        return;
    }
    if (polygon == nullptr) {
        *err = k_Err_Pas_De_Polygone;
        return;
    }
    if (polygon->Cote) {
        *symX = polygon->Sym_X;
        *symY = polygon->Sym_Y;
        return;
    }
    // A polygon of the other side carries one mirror more, on the axis the fabric names, so that
    // one flag is inverted. With both flags false and the X axis named, the result is symX true
    // and symY false.
    bool const gaucheEnX = fabric->Le_Poly_Gauche_Symetrie_X(polygon, err);
    if (*err != 0)
        return;
    *symX = gaucheEnX ? !polygon->Sym_X : polygon->Sym_X;
    *symY = gaucheEnX ? polygon->Sym_Y : !polygon->Sym_Y;
}

namespace {

// The first checks both orientation operations share; false when they end the call.
bool verifierSens(CDbTissusObject* fabric, CDbPolygone* polygon, short* err)
{
    KIV_ASSERT(err != nullptr);
    *err = 0;
    if (fabric == nullptr)
        *err = k_Err_Pas_De_Tissu;
    else if (polygon == nullptr)
        *err = k_Err_Pas_De_Polygone;
    else if (fabric->Sens_Styles == nullptr)
        *err = k_Err_Pas_De_Table_Sens;
    return *err == 0;
}

} // namespace

// Walks the fabric's tables from style to size to layer to bundle letter. A null style entry, or a
// missing layer table, sets an error code; a style, size or letter out of range just gives the
// undecided value, so callers have to look at both the code and the result.
short Avoir_Sens_Poly(CDbTissusObject* fabric, short layer, CDbPolygone* polygon, short* err)
{
    if (!verifierSens(fabric, polygon, err))
        return k_Sens_Indecis;
    CDbPieceObject* piece = fabric->Trouve_Piece_Selon_Index(polygon->Index_Piece, err);
    if (*err != 0 || piece == nullptr)
        return k_Sens_Indecis;
    QVector<CDbSensStyleObject*> const& styles = fabric->Sens_Styles->Styles;
    short const s = piece->Get_No_Style_Piece();
    if (s < 1 || s > styles.size())
        return k_Sens_Indecis;
    // Style, size and layer numbers start at 1 while the tables start at 0.
    CDbSensStyleObject const* style = styles[s - 1];
    if (style == nullptr) {
        *err = k_Err_Pas_De_Sens_Style;
        return k_Sens_Indecis;
    }
    if (!style->Est_Style_actif_Dans_Sens_Du_Style())
        return k_Sens_Indecis;
    short const taille
        = piece->Trouve_Piece_Index_Grandeur(polygon->No_Grandeur, CDbPieceObject::Valeur_Initiale_Grandeur_CD(), err);
    if (*err != 0 || taille < 1 || taille > style->Grandeurs.size())
        return k_Sens_Indecis;
    CDbSensGrandeurObject const* grandeur = style->Grandeurs[taille - 1];
    CDbSensVetementObject const* vetements = nullptr;
    if (grandeur != nullptr && layer >= 1 && layer <= grandeur->Layers.size())
        vetements = grandeur->Layers[layer - 1];
    if (vetements == nullptr) {
        *err = k_Err_Pas_De_Sens_Layer;
        return k_Sens_Indecis;
    }
    // Letters count from 1: 'A' is 65 and gives 1, which reads Valeurs[0].
    int const bundle = polygon->Bundle_Lettre - 64;
    if (polygon->Bundle_Lettre != 0 && bundle >= 1 && bundle <= vetements->Valeurs.size())
        return vetements->Valeurs[bundle - 1];
    return k_Sens_Indecis;
}

// Turns the polygon by half a turn when its direction is 0. A polygon that isn't cut down is
// looked up by its own letter; a cut-down one is looked up through its piece and size, with a
// letter reserved for the time of the question if the piece is simple.
void Operer_Selon_Sens_Poly(CDbTissusObject* fabric, short layer, CDbPolygone* polygon, short* err)
{
    if (!verifierSens(fabric, polygon, err))
        return;
    // Only a one-way fabric turns its garments.
    if (!fabric->Sens_Unique)
        return;
    CDbPieceObject* piece = fabric->Trouve_Piece_Selon_Index(polygon->Index_Piece, err);
    if (*err != 0 || piece == nullptr)
        return;
    bool const cutDown = piece->Piece_Grandeur_En_Cut_Down(polygon->Index_Grandeur);
    CDbPieceGrandeurObject* record = piece->Get_Piece_Grandeur(polygon->Index_Grandeur);
    bool const simple = piece->Get_KIV_Piece_Simple();
    short taille = 0;
    if (!cutDown || simple) {
        taille = piece->Trouve_Piece_Index_Grandeur(polygon->No_Grandeur, CDbPieceObject::Valeur_Initiale_Grandeur_CD(),
                                                    err);
        if (*err != 0)
            return;
        if (!cutDown) {
            short const sens = Avoir_Sens_Poly(fabric, layer, polygon, err);
            if (*err == 0 && sens == 0)
                polygon->Rot_Poly_180(polygon->Centre);
            return;
        }
    } else {
        // Only a polygon with Cote true uses the size's own cut-down value; the other side, or a
        // missing record, falls back to the initial value.
        short const cd
            = polygon->Cote && record != nullptr ? record->Valeur_CD : CDbPieceObject::Valeur_Initiale_Grandeur_CD();
        taille = piece->Trouve_Piece_Index_Grandeur(polygon->No_Grandeur, cd, err);
        if (*err != 0)
            return;
    }

    short lettre = polygon->Bundle_Lettre;
    short indexBundle = 0;
    if (simple) {
        // lettre and indexBundle are filled in here, and the same two values must go back to
        // Liberer_Index_Bundle.
        Reserver_Index_Bundle(fabric, layer, piece, taille, polygon->Cote, &lettre, &indexBundle);
    }
    short sens = 0;
    try {
        sens = Avoir_Sens_Piece(fabric, layer, piece, taille, lettre, err);
    } catch (...) {
        // An exception would otherwise leave the letter reserved, so it is released before the
        // exception goes on.
        if (simple)
            Liberer_Index_Bundle(fabric, layer, piece, taille, polygon->Cote, lettre, indexBundle);
        throw;
    }
    // The reservation only asked which letter the polygon would get: it goes back on
    // every path, also when the lookup reported a code.
    if (simple)
        Liberer_Index_Bundle(fabric, layer, piece, taille, polygon->Cote, lettre, indexBundle);
    if (*err != 0)
        return;
    // Turning about its own Centre keeps the polygon in its place.
    if (sens == 0)
        polygon->Rot_Poly_180(polygon->Centre);
}

} // namespace KivSystem
