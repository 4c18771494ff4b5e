/*
 * Moves, turns, mirrors and scales groups of texts. Texts without a path have their Centre moved,
 * while texts with one generally have their path points moved instead, their Centre and path
 * origin staying put so that the offset between the two holds. The turns and the scaling gather
 * the centre-only texts in a temporary list and pass it, after the loop, to a mutator whose
 * Traite_V_Centre does the arithmetic. Turns and mirrors also update Angle. The iterator is read
 * to its end before the first text changes.
 */
#include "Laybook/marker/text/TextTransforms.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/marker/contours/Geometrie_Liste_Vect.h"
#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/marker/text/TextObject.h"
#include "Laybook/marker/text/TextObjectIter.h"
#include "Laybook/pattern/objects/Objet_KIV.h"
#include "Laybook/pattern/outlines/Courbe_Objet.h"
#include "Laybook/pattern/points/Point_Caract.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "Laybook/pattern/points/Rotateur.h"

#include <QVector>

#include <cmath>
#include <cstdint>
#include <functional>

namespace KivSystem {

namespace {

constexpr double k_Pi = 3.141592653589793;
constexpr double k_Tour = 360.0;
constexpr double k_Demi_Tour = 180.0;
constexpr double k_Quart_De_Tour = 90.0;

// Bits of Alignement, with the values of Qt's AlignLeft, AlignRight, AlignTop and AlignBottom.
constexpr std::int32_t k_Gauche = 0x01;
constexpr std::int32_t k_Droite = 0x02;
constexpr std::int32_t k_Haut = 0x20;
constexpr std::int32_t k_Bas = 0x40;

using Traitement_Point = std::function<void(t_Point_KIV*)>;

// The path points and the inner points of its curves; a curve's ends are the path
// points around it and are moved as those.
void Pour_Points_Du_Chemin(CDbTextObject* texte, Traitement_Point const& traiter)
{
    // A null path entry fails both casts and is passed over, as are empty inner slots of a curve.
    for (t_Objet_KIV* objet : texte->Chemin) {
        if (auto* point = dynamic_cast<t_Point_KIV*>(objet)) {
            traiter(point);
        } else if (auto* courbe = dynamic_cast<Courbe_Objet*>(objet)) {
            for (int i = 1; i <= 8; ++i) {
                if (courbe->Vecteurs[i] != nullptr)
                    traiter(courbe->Vecteurs[i]);
            }
        }
    }
}

// Where the path is drawn from: stored points are drawn at p - d.
t_Point2D Decalage_Chemin(CDbTextObject const& texte)
{
    // Origin (12, 5) and centre (10, 2) give d = (2, 3): a point stored at (15, 23) is drawn at
    // (13, 20).
    return t_Point2D(texte.Origine_Chemin.x - texte.Centre.x, texte.Origine_Chemin.y - texte.Centre.y);
}

void Placer(t_Point_KIV* point, double x, double y)
{
    point->x = x;
    point->y = y;
}

// The notch direction and punch matrix of a point turned by the linear map (a b; c d).
void Tourner_Attributs(t_Point_KIV* point, double a, double b, double c, double d)
{
    // A direction has no position, so the linear part alone applies, without centre or offset.
    // Both components are read before either is written, since each result needs both: the quarter
    // turn (0 -1; 1 0) takes (1, 0) to (0, 1).
    if (Vecteur_Est_Une_Notch_Oriente(point)) {
        double const dx = point->Direction_Notch_X;
        double const dy = point->Direction_Notch_Y;
        point->Direction_Notch_X = static_cast<float>(a * dx + b * dy);
        point->Direction_Notch_Y = static_cast<float>(c * dx + d * dy);
    }
    // The punch call takes the map column by column, hence a, c, b, d.
    if (Vecteur_Est_Poincon(point))
        LIB_Multiplier_Matrice_Poincon(point->Punch, a, c, b, d);
}

void Echanger_Bits(std::int32_t* alignement, std::int32_t un, std::int32_t autre)
{
    // Both bits are read before they are cleared. With left and right, 0x21 becomes 0x22: the top
    // bit is outside the pair and stays. If both or neither are set, nothing changes.
    bool const aUn = (*alignement & un) != 0;
    bool const aAutre = (*alignement & autre) != 0;
    *alignement &= ~(un | autre);
    if (aUn)
        *alignement |= autre;
    if (aAutre)
        *alignement |= un;
}

enum class Tour { Quart, Moins_Quart, Demi };

// The turns leave alone the first text met whose path has at most one element; the
// texts after it are turned whatever their path.
void Tourner_Textes(CDbTextObjectIter* iter, t_Point2D const& c, Tour tour)
{
    QVector<CDbTextObject*> const textes = Textes_Du_Parcours(iter);
    t_Liste_VoidPtr simples;
    bool premierSimpleAttendu = true;
    for (CDbTextObject* texte : textes) {
        // With path sizes 3, 0, 0 and 1, the first text is turned, the second keeps its position
        // and angle, the third goes to the centre list and the fourth is turned by its point.
        if (premierSimpleAttendu && texte->Chemin.size() <= 1) {
            premierSimpleAttendu = false;
            continue;
        }
        if (texte->Chemin.isEmpty()) {
            simples.Ajouter_Fin(texte);
        } else {
            t_Point2D const d = Decalage_Chemin(*texte);
            Pour_Points_Du_Chemin(texte, [&](t_Point_KIV* p) {
                if (tour == Tour::Quart)
                    Rotate_Vect_90(p, d, c);
                else if (tour == Tour::Moins_Quart)
                    Rotate_Vect_Moins_90(p, d, c);
                else
                    Rotate_Vect_180(p, d, c);
            });
        }
        // Subtracting never wraps, so 0 becomes -90. Adding wraps once above 360: 300 + 90 gives
        // 30, while 270 + 90 stays 360.
        if (tour == Tour::Moins_Quart) {
            texte->Angle -= k_Quart_De_Tour;
        } else {
            texte->Angle += tour == Tour::Quart ? k_Quart_De_Tour : k_Demi_Tour;
            if (texte->Angle > k_Tour)
                texte->Angle -= k_Tour;
        }
    }
    if (simples.Get_Nb_Elements() == 0)
        return;
    // The temporary list does not own its texts, so they outlive it.
    CDbTexObjectVoidPtrIter iterSimples(simples);
    if (tour == Tour::Quart)
        t_Rot_Liste_Textes_90(c).Opere_Sur_V_Centre(&iterSimples);
    else if (tour == Tour::Moins_Quart)
        t_Rot_Liste_Textes_Moins_90(c).Opere_Sur_V_Centre(&iterSimples);
    else
        t_Rot_Liste_Textes_180(c).Opere_Sur_V_Centre(&iterSimples);
}

// Mirror about x = c or y = c; the mirror about a vertical line exchanges left
// and right as well.
void Miroir_Textes(CDbTextObjectIter* iter, double c, bool axeVertical)
{
    for (CDbTextObject* texte : Textes_Du_Parcours(iter)) {
        if (texte->Chemin.isEmpty()) {
            double& v = axeVertical ? texte->Centre.x : texte->Centre.y;
            // Reflection of a coordinate about c: with c = 10, 4 becomes 16.
            v = 2 * c - v;
        } else {
            t_Point2D const d = Decalage_Chemin(*texte);
            double const decalage = axeVertical ? d.x : d.y;
            Pour_Points_Du_Chemin(texte, [&](t_Point_KIV* p) {
                double& v = axeVertical ? p->x : p->y;
                // The drawn position is what gets mirrored, and the offset is then put back: 2c -
                // (v - d) + d. With c = 10, d = 3 and v = 7, the point is drawn at 4, mirrored to
                // 16 and stored as 19.
                v = 2 * c - v + 2 * decalage;
            });
            if (axeVertical)
                Echanger_Bits(&texte->Alignement, k_Gauche, k_Droite);
            Echanger_Bits(&texte->Alignement, k_Haut, k_Bas);
        }
        // Applies with or without a path, and is not brought back into a range: 30 becomes -210
        // about a vertical line and -30 about a horizontal one.
        texte->Angle = axeVertical ? -texte->Angle - k_Demi_Tour : -texte->Angle;
    }
}

} // namespace

// The subclass's Traite_V_Centre works on a copy, stored back once it returns. If it throws, this
// text's centre is unchanged but earlier texts have already moved.
void t_Mutateur_V_Centre_Liste_Textes::Opere_Sur_V_Centre(CDbTextObjectIter* iter)
{
    for (CDbTextObject* texte : Textes_Du_Parcours(iter)) {
        CDbMarkPointObject centre = texte->Centre;
        Traite_V_Centre(&centre);
        texte->Centre = centre;
    }
}

t_Rotation_Fine_Liste_Textes::t_Rotation_Fine_Liste_Textes(double* m)
{
    KIV_ASSERT(m != nullptr);
    // The six values are copied, so the caller's array need not outlive this object.
    for (int i = 0; i < 6; ++i)
        M[i] = m[i];
}

void t_Add_Vect_Liste_Textes::Traite_V_Centre(CDbMarkPointObject* point)
{
    KIV_ASSERT(point != nullptr);
    point->x += Vx;
    point->y += Vy;
}

void t_Rot_Liste_Textes_90::Traite_V_Centre(CDbMarkPointObject* point)
{
    KIV_ASSERT(point != nullptr);
    // Both coordinates are saved because the second result needs the old x. This equals
    // Rotate_Vect_90 without offset when K1 is c.x + c.y and K2 is c.y - c.x: about (10, 20), (13,
    // 20) goes to (10, 23).
    double const x = point->x;
    double const y = point->y;
    point->x = K1 - y;
    point->y = x + K2;
}

void t_Rot_Liste_Textes_Moins_90::Traite_V_Centre(CDbMarkPointObject* point)
{
    KIV_ASSERT(point != nullptr);
    // K1 and K2 play other parts than in the opposite turn: about c they must be c.y - c.x and
    // -(c.x + c.y). About (10, 20), (13, 20) then goes to (10, 17).
    double const x = point->x;
    double const y = point->y;
    point->x = y - K1;
    point->y = -x - K2;
}

void t_Rot_Liste_Textes_180::Traite_V_Centre(CDbMarkPointObject* point)
{
    KIV_ASSERT(point != nullptr);
    // A half turn about c sends p to 2c - p, so Cx2 and Cy2 have to be the doubled coordinates of
    // c.
    point->x = Cx2 - point->x;
    point->y = Cy2 - point->y;
}

void t_Rotation_Fine_Liste_Textes::Traite_V_Centre(CDbMarkPointObject* point)
{
    KIV_ASSERT(point != nullptr);
    // M holds two rows of three, the third of each being the translation. The old x is kept for
    // the second row.
    double const x = point->x;
    double const y = point->y;
    point->x = M[0] * x + M[1] * y + M[2];
    point->y = M[3] * x + M[4] * y + M[5];
}

void t_Scale_X_Y_Liste_Textes::Traite_V_Centre(CDbMarkPointObject* point)
{
    KIV_ASSERT(point != nullptr);
    Scale_Vecteur(Centre, Sx, Sy, point);
}

void Rotate_Vect_90(t_Point_KIV* point, t_Point2D const& offset, t_Point2D const& c)
{
    KIV_ASSERT(point != nullptr);
    // Offset removed, drawn point turned about c, offset restored. With offset (2, 3) and c (10,
    // 20), stored (15, 23) is drawn at (13, 20), turns to (10, 23) and is stored as (12, 26).
    double const x = point->x - offset.x;
    double const y = point->y - offset.y;
    Placer(point, c.x - (y - c.y) + offset.x, c.y + (x - c.x) + offset.y);
    Tourner_Attributs(point, 0, -1, 1, 0);
}

void Rotate_Vect_Moins_90(t_Point_KIV* point, t_Point2D const& offset, t_Point2D const& c)
{
    KIV_ASSERT(point != nullptr);
    double const x = point->x - offset.x;
    double const y = point->y - offset.y;
    Placer(point, c.x + (y - c.y) + offset.x, c.y - (x - c.x) + offset.y);
    Tourner_Attributs(point, 0, 1, -1, 0);
}

void Rotate_Vect_180(t_Point_KIV* point, t_Point2D offset, t_Point2D const& c)
{
    KIV_ASSERT(point != nullptr);
    double const x = point->x - offset.x;
    double const y = point->y - offset.y;
    Placer(point, 2 * c.x - x + offset.x, 2 * c.y - y + offset.y);
    Tourner_Attributs(point, -1, 0, 0, -1);
}

void Scale_X_Y_Vecteur(t_Point_KIV* point, t_Point2D offset, t_Point2D const& c, float sx, float sy)
{
    KIV_ASSERT(point != nullptr);
    // Coordinates are taken relative to c, which therefore stays fixed. With offset 2, c 10 and
    // factor 2, a stored 15 becomes 3, then 6, and is stored as 18. Notch direction and punch are
    // left alone.
    double const x = point->x - offset.x - c.x;
    double const y = point->y - offset.y - c.y;
    Placer(point, x * sx + c.x + offset.x, y * sy + c.y + offset.y);
}

void CDbTextObject::Rot_Liste_Textes_90(CDbTextObjectIter* iter, t_Point2D const& c)
{
    Tourner_Textes(iter, c, Tour::Quart);
}

void CDbTextObject::Rot_Liste_Textes_Moins_90(CDbTextObjectIter* iter, t_Point2D const& c)
{
    Tourner_Textes(iter, c, Tour::Moins_Quart);
}

void CDbTextObject::Rot_Liste_Textes_180(CDbTextObjectIter* iter, t_Point2D const& c)
{
    Tourner_Textes(iter, c, Tour::Demi);
}

void CDbTextObject::Rotation_Fine_Liste_Textes(CDbTextObjectIter* iter, double* m)
{
    KIV_ASSERT(m != nullptr);
    QVector<CDbTextObject*> const textes = Textes_Du_Parcours(iter);
    // The second row of a rotation matrix starts with its sine and cosine, so atan2 recovers the
    // angle in degrees over the full circle.
    double const angleRotation = std::atan2(m[3], m[4]) * k_Demi_Tour / k_Pi;
    t_Liste_VoidPtr simples;
    for (CDbTextObject* texte : textes) {
        if (texte->Chemin.isEmpty()) {
            simples.Ajouter_Fin(texte);
        } else {
            t_Point2D const d = Decalage_Chemin(*texte);
            Pour_Points_Du_Chemin(texte, [&](t_Point_KIV* p) { Rotation_Fine_Vect(p, &d, m); });
        }
        // Whole degrees, the sign of the sum kept.
        texte->Angle = std::fmod(std::trunc(angleRotation + texte->Angle), k_Demi_Tour);
    }
    if (simples.Get_Nb_Elements() == 0)
        return;
    CDbTexObjectVoidPtrIter iterSimples(simples);
    t_Rotation_Fine_Liste_Textes(m).Opere_Sur_V_Centre(&iterSimples);
}

void CDbTextObject::Sym_X_Liste_Textes(CDbTextObjectIter* iter, double y)
{
    // The mirror line is horizontal at this y, so y coordinates change and x ones stay.
    Miroir_Textes(iter, y, false);
}

void CDbTextObject::Sym_Y_Liste_Textes(CDbTextObjectIter* iter, double x)
{
    Miroir_Textes(iter, x, true);
}

void CDbTextObject::Scale_X_Y_Liste_Textes(CDbTextObjectIter* iter, CDbMarkPointObject const& c, float sx, float sy)
{
    QVector<CDbTextObject*> const textes = Textes_Du_Parcours(iter);
    t_Liste_VoidPtr simples;
    for (CDbTextObject* texte : textes) {
        // A single-element path counts as centre-only here, unlike in the fine rotation, where any
        // path at all is moved by its points. Angle and letter size are not scaled.
        if (texte->Chemin.size() < 2) {
            simples.Ajouter_Fin(texte);
            continue;
        }
        t_Point2D const d = Decalage_Chemin(*texte);
        Pour_Points_Du_Chemin(texte, [&](t_Point_KIV* p) { Scale_X_Y_Vecteur(p, d, c, sx, sy); });
    }
    if (simples.Get_Nb_Elements() == 0)
        return;
    CDbTexObjectVoidPtrIter iterSimples(simples);
    t_Scale_X_Y_Liste_Textes(c, sx, sy).Opere_Sur_V_Centre(&iterSimples);
}

void CDbTextObject::Add_Vect_Liste_Textes(CDbTextObjectIter* iter, t_Point2D const& v)
{
    // Moving Centre is enough even for texts with a path: the offset shrinks by v, so points drawn
    // at p - d advance by v. With origin 10, centre 4 and p = 7, the point is drawn at 1; after v
    // = 5 the centre is 9, the offset 1, and it is drawn at 6.
    t_Add_Vect_Liste_Textes(v).Opere_Sur_V_Centre(iter);
}

} // namespace KivSystem
