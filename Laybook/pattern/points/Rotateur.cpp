/*
 * Moves, turns, scales and regrades points, and sorts lists of them by coordinate. The two
 * rotators compute the sine and cosine once, then handle each point in two steps, because Rotation
 * changes the position, notch direction and punch matrix but not the grading. Pro_Grade_Vecteur
 * blends the gradings of two points into a third, and Projection_Gradation bends the grading
 * vectors of one point. Both settle the library reference last, since it may stay only while the
 * grading still matches it.
 */
#include "Laybook/pattern/points/Rotateur.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/base/MarkerNumeric.h"
#include "Laybook/containers/Trieur_Liste.h"
#include "Laybook/pattern/grading/Grad_Reguliere.h"
#include "Laybook/pattern/grading/Gradation.h"
#include "Laybook/pattern/grading/Gradation_Vecteur.h"
#include "Laybook/pattern/points/Geom_Vecteurs.h"
#include "Laybook/pattern/points/Listes_Vecteurs.h"
#include "Laybook/pattern/points/Point_KIV.h"

#include <QCoreApplication>

#include <cmath>
#include <memory>

namespace {

// Gives the bare coordinates, so that an assignment through it leaves the characteristics, grading
// and links of the point alone.
t_Point2D& position(t_Point_KIV* point)
{
    return static_cast<t_Point2D&>(*point);
}

// One grading vector of t after the mean g of a's and b's, by mode.
void appliquerSelonMode(short mode, t_Point2D const& g, t_Point2D* t)
{
    // Modes 1 and 3 clear the other component, while 2 and 4 keep the one t already has. With g =
    // (5, 7) and t = (1, 2), modes 0 to 4 give (5, 7), (5, 0), (5, 2), (0, 7) and (1, 7). Another
    // mode leaves t as it was.
    switch (mode) {
    case 0:
        *t = g;
        break;
    case 1:
        *t = t_Point2D(g.x, 0.0);
        break;
    case 2:
        t->x = g.x;
        break;
    case 3:
        *t = t_Point2D(0.0, g.y);
        break;
    case 4:
        t->y = g.y;
        break;
    default:
        break;
    }
}

// The offsets of a point in every size of the nest: its own irregular grading, or
// one generated from its evolutions.
std::unique_ptr<Irregul_Gradation_Data> decalagesDe(t_Point_KIV const* point, t_Gradation const* nid)
{
    // The nest must not be null. The caller owns the result, a copy even for an irregular point,
    // so later writes to the point do not reach it.
    short const n = nid->Nid_Nb_Grandeurs();
    std::unique_ptr<Irregul_Gradation_Data> g(Nouvelle_Gradation_Irregul(n));
    if (point->Gradation_Irreguliere)
        Copie_Gradation_Irregul(*point->Gradation_Irreguliere, g.get());
    else
        Genere_Gradation_Irreguliere(point, nid, g.get());
    return g;
}

bool nombreDifferent(t_Point_KIV const* point, short n)
{
    // A point without irregular grading never differs, as its offsets are generated for the count
    // of the nest.
    return point->Gradation_Irreguliere && point->Gradation_Irreguliere->Get_Nb_Grandeurs() != n;
}

} // namespace

// The angle is in radians.
t_Rotateur_Pivot::t_Rotateur_Pivot(double angle, t_Point2D const& pivot)
    : Sinus(std::sin(angle)), Cosinus(std::cos(angle)), Pivot(pivot)
{
}

t_Point2D t_Rotateur_Pivot::Get_Pivot() const
{
    return Pivot;
}

void t_Rotateur_Pivot::Rotationne_Point(t_Point_KIV* point) const
{
    Rotation(point, Sinus, Cosinus, &Pivot, point);
    // Grading vectors are offsets from the point, so they turn by the angle alone and the pivot
    // plays no part.
    Rotation_Gradation(point, Sinus, Cosinus);
}

t_Rotateur_Origine::t_Rotateur_Origine(double angle) : Sinus(std::sin(angle)), Cosinus(std::cos(angle)) {}

t_Point2D t_Rotateur_Origine::Get_Pivot() const
{
    return t_Point2D(0.0, 0.0);
}

void t_Rotateur_Origine::Rotationne_Point(t_Point_KIV* point) const
{
    Rotation_Origine(point, Sinus, Cosinus, point);
    Rotation_Gradation(point, Sinus, Cosinus);
}

void Rotation(t_Point_KIV* source, double sinus, double cosinus, t_Point2D const* pivot, t_Point_KIV* cible)
{
    KIV_ASSERT(source && pivot && cible);
    double const s = sinus;
    double const c = cosinus;
    // Both coordinates are read before the target is written, because the rotators pass the same
    // point as source and target.
    double const x = source->x;
    double const y = source->y;
    double const px = pivot->x;
    double const py = pivot->y;
    // Equals pivot + R(point - pivot), expanded. A quarter turn (s = 1, c = 0) of (2, 0) about (1,
    // 0) gives x = 0 - 0 + 1 + 0 = 1 and y = 2 + 0 + 0 - 1 = 1.
    position(cible) = t_Point2D(x * c - y * s + (1.0 - c) * px + s * py, x * s + y * c + (1.0 - c) * py - s * px);

    auto const caract_source = static_cast<unsigned short>(source->Caracteristique);
    // The direction is carried over only between points of the same characteristic, above 1;
    // otherwise the target keeps its own.
    if (caract_source > 1 && caract_source == static_cast<unsigned short>(cible->Caracteristique)) {
        float const dx = source->Direction_Notch_X;
        float const dy = source->Direction_Notch_Y;
        float const cf = float(c);
        float const sf = float(s);
        cible->Direction_Notch_X = dx * cf - dy * sf;
        cible->Direction_Notch_Y = dx * sf + dy * cf;
    }
    if (source->Est_Poincon() && cible->Est_Poincon() && source->Punch && cible->Punch) {
        // Starting from the source's matrix keeps turns from adding up on a separate target. When
        // both are the same point these copies change nothing and the turn applies to its current
        // matrix.
        cible->Punch->m11 = source->Punch->m11;
        cible->Punch->m12 = source->Punch->m12;
        cible->Punch->m21 = source->Punch->m21;
        cible->Punch->m22 = source->Punch->m22;
        LIB_Multiplier_Matrice_Poincon(cible->Punch, c, s, -s, c);
    }
}

void Rotation_Origine(t_Point_KIV* source, double sinus, double cosinus, t_Point_KIV* cible)
{
    KIV_ASSERT(source && cible);
    t_Point2D const origine(0.0, 0.0);
    Rotation(source, sinus, cosinus, &origine, cible);
}

void Rotation_Fine_Vect(t_Point_KIV* point, t_Point2D const* centre, double* m)
{
    KIV_ASSERT(point && centre && m);
    double const x = point->x - centre->x;
    double const y = point->y - centre->y;
    // m holds two rows of three, a 2x2 matrix with a shift at m[2] and m[5], applied relative to
    // the centre. The direction and the punch below take the 2x2 part only, since a shift does not
    // alter them. The grading is not touched.
    position(point) = t_Point2D(x * m[0] + y * m[1] + m[2], x * m[3] + y * m[4] + m[5]) + *centre;
    if (Vecteur_Est_Une_Notch_Oriente(point)) {
        double const dx = point->Direction_Notch_X;
        double const dy = point->Direction_Notch_Y;
        point->Direction_Notch_X = float(dx * m[0] + dy * m[1]);
        point->Direction_Notch_Y = float(dx * m[3] + dy * m[4]);
    }
    if (Vecteur_Est_Poincon(point))
        LIB_Multiplier_Matrice_Poincon(point->Punch, m[0], m[3], m[1], m[4]);
}

void Scale_Vecteur(t_Point_KIV* point, t_Point2D const& centre, double sx, double sy, bool avec_gradation)
{
    KIV_ASSERT(point);
    // Distances from the centre are scaled: with centre x 10 and sx 0.5, x = 14 becomes 12. Notch
    // direction and punch matrix stay as they are.
    position(point) = t_Point2D(centre.x + (point->x - centre.x) * sx, centre.y + (point->y - centre.y) * sy);
    if (avec_gradation)
        Scale_Gradation(point, sx, sy);
}

void Pro_Grade_Vecteur(short mode, t_Point_KIV const* a, t_Point_KIV* t, t_Point_KIV const* b, t_Gradation const* nid,
                       double d, double total)
{
    KIV_ASSERT(a && t && b);
    // A d past the end by no more than the zero tolerance counts as rounding and is brought back
    // to total; anything larger fails before t is changed.
    if (d > total) {
        if (!Egal_Zero_KIV(total - d))
            KIV_FAIL("Unexpected error.");
        d = total;
    }
    // A path of length 0 puts t at a.
    double const q = total == 0.0 ? 0.0 : d / total;
    // r weighs a and q weighs b: d = 3 of total 12 gives q = 0.25, so components 4 and 8 blend to
    // 0.75 * 4 + 0.25 * 8 = 5.
    double const r = 1.0 - q;

    // One irregular end is enough to blend size by size. Without a nest the offsets cannot be
    // generated, so the five evolutions are blended even for irregular ends.
    if ((a->Gradation_Irreguliere || b->Gradation_Irreguliere) && nid) {
        short const n = nid->Nid_Nb_Grandeurs();
        // Every grading read or written holds one offset per size, or nothing changes.
        if (nombreDifferent(a, n) || nombreDifferent(b, n) || nombreDifferent(t, n))
            KIV_FAIL("Invalid size.");
        std::unique_ptr<Irregul_Gradation_Data> const ga = decalagesDe(a, nid);
        std::unique_ptr<Irregul_Gradation_Data> const gb = decalagesDe(b, nid);
        if (t->Gradation_Irreguliere == nullptr) {
            std::unique_ptr<Irregul_Gradation_Data> nouvelle(Nouvelle_Gradation_Irregul(n));
            nouvelle->Index_Grandeur_Base = t_1_Based(nid->Index_Grandeur_Base);
            t->Gradation_Irreguliere = nouvelle.release();
        }
        for (short i = 0; i < n; ++i) {
            // Inside this loop the name hides the position() helper above.
            t_0_Based const position(i);
            t_Point2D const g = r * ga->Get_Gradation(position) + q * gb->Get_Gradation(position);
            appliquerSelonMode(mode, g, &t->Gradation_Irreguliere->Decalages[i]);
        }
    } else {
        // An irregular grading left on t would override the evolutions written next.
        t->Purge_Grad_Irreg();
        for (int i = 0; i < 5; ++i) {
            t_Point2D const g = r * a->Gradation.Evolutions[i] + q * b->Gradation.Evolutions[i];
            appliquerSelonMode(mode, g, &t->Gradation.Evolutions[i]);
        }
    }

    t_Point2D paire(t->Paire_Secondaire_X, t->Paire_Secondaire_Y);
    appliquerSelonMode(mode,
                       r * t_Point2D(a->Paire_Secondaire_X, a->Paire_Secondaire_Y)
                           + q * t_Point2D(b->Paire_Secondaire_X, b->Paire_Secondaire_Y),
                       &paire);
    t->Paire_Secondaire_X = float(paire.x);
    t->Paire_Secondaire_Y = float(paire.y);

    // The library reference of a holds for t only if the blend came out equal to a's grading, as
    // when d is 0 in mode 0.
    if (Egal_Vecteur_Gradation(t, a)) {
        t->Index_Librairie = a->Index_Librairie;
        t->Lib_m11 = a->Lib_m11;
        t->Lib_m12 = a->Lib_m12;
        t->Lib_m21 = a->Lib_m21;
        t->Lib_m22 = a->Lib_m22;
    } else {
        Reset_Info_Lib(t);
    }
}

void Projection_Gradation(t_Point_KIV* point, t_Point_KIV* a, t_Point_KIV* b)
{
    KIV_ASSERT(point && a && b);
    auto projeter = [&](t_Point2D& vecteur) {
        // The tip of the vector is projected, then the vector is measured again from the point,
        // which itself does not move.
        t_Point2D const bout = *point + vecteur;
        t_Point2D projete;
        Projection(&bout, a, b, &projete);
        vecteur = projete - *point;
    };
    // Only the grading in force is projected; the evolutions of an irregular point stay unchanged.
    if (Irregul_Gradation_Data* irreguliere = point->Gradation_Irreguliere) {
        for (t_Point2D& decalage : irreguliere->Decalages)
            projeter(decalage);
    } else {
        for (t_Point2D& evolution : point->Gradation.Evolutions)
            projeter(evolution);
    }
    Reset_Info_Lib(point);
}

bool Vecteurs_Ont_Meme_Gradation(t_Point_KIV const& p, t_Point_KIV const& q)
{
    // Different references settle the answer even where the offsets agree. The transforms count
    // only when there is a reference, and the gradings must still match after that.
    if (p.Index_Librairie != q.Index_Librairie)
        return false;
    if (p.Index_Librairie != -1) {
        if (!Egal_Zero_KIV(double(p.Lib_m11) - q.Lib_m11) || !Egal_Zero_KIV(double(p.Lib_m12) - q.Lib_m12)
            || !Egal_Zero_KIV(double(p.Lib_m21) - q.Lib_m21) || !Egal_Zero_KIV(double(p.Lib_m22) - q.Lib_m22))
            return false;
    }
    return Egal_Vecteur_Gradation(&p, &q);
}

void Trier_Liste_Vecteurs(t_NIntListe_Indicee<t_Point_KIV*>& liste, bool selon_x, bool ascendant)
{
    t_Trieur_Liste<t_Point_KIV*, double> trieur(&liste);
    // The keys must be computed before either sort, which orders the list by them.
    trieur.Calcule_Valeurs_Tri(selon_x ? &Coord_X_Vec : &Coord_Y_Vec);
    if (ascendant)
        trieur.Trie_Liste_Ascendant();
    else
        trieur.Trie_Liste_Descendant();
}
