#include "Laybook/marker/contours/Geometrie_Liste_Vect.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/base/IndexTypes.h"
#include "Laybook/base/MarkerNumeric.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/geo/Rect_Util_Marker.h"
#include "Laybook/marker/contours/ContourObject.h"
#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "Laybook/marker/text/TextObject.h"
#include "Laybook/pattern/points/Geom_Vecteurs.h"

#include <QCoreApplication>
#include <QVector>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace KivSystem {

namespace {

// Each test states its own tolerance: the marker's geometry mixes several.
constexpr double k_Tol_Auto = 0.02;
constexpr double k_Tol_Marker = 0.00006;
constexpr double k_Tol_Cote_Ligne = 1e-8;
constexpr double k_Longueur_Min_Unitaire = 1e-10;
// The slope Equation_Droite gives a vertical line.
constexpr double k_Pente_Verticale = 1e20;

constexpr short k_Err_Normale_Nulle = 3012;

[[noreturn]] void erreurInattendue()
{
    KIV_FAIL("Unexpected error.");
}

CDbVecteursObjectTable const& tableDe(t_Acces_Liste_Vecteurs const& list)
{
    KIV_ASSERT(list.Get_Table() != nullptr);
    return *list.Get_Table();
}

// Lists whose first point is read must hold one.
CDbVecteursObjectTable const& tableNonVide(t_Acces_Liste_Vecteurs const& list)
{
    CDbVecteursObjectTable const& table = tableDe(list);
    KIV_ASSERT(table.Get_Nb_Points() > 0);
    return table;
}

t_Point2D Directeur_Unitaire_Mk(t_Point2D const& p, t_Point2D const& q)
{
    return Calculer_Unitaire(p - q);
}

void Multi_Scalaire_Mk(double s, t_Point2D const& v, t_Point2D* out)
{
    KIV_ASSERT(out != nullptr);
    *out = s * v;
}

// Turns what a point carries besides its position by the linear part
// [[m11, m12], [m21, m22]] of a transform: the direction of an oriented notch and the
// shape matrix of a punch.
void tournerMarques(CDbMarkPointObject* p, double m11, double m12, double m21, double m22)
{
    if (p->Est_Une_Notch_Orientee()) {
        double const dx = p->Direction_Notch_X;
        double const dy = p->Direction_Notch_Y;
        p->Direction_Notch_X = static_cast<float>(m11 * dx + m12 * dy);
        p->Direction_Notch_Y = static_cast<float>(m21 * dx + m22 * dy);
    }
    if (p->Punch != nullptr)
        LIB_Multiplier_Matrice_Poincon(p->Punch, m11, m21, m12, m22);
}

// Every point of a list: its position by place, its marks by the linear part.
template <class Placer>
void transformerListe(CDbVecteursObjectTable* list, double m11, double m12, double m21, double m22, Placer placer)
{
    KIV_ASSERT(list != nullptr);
    short const n = list->Get_Nb_Points();
    for (short i = 0; i < n; ++i) {
        CDbMarkPointObject& point = (*list)[i];
        placer(point);
        tournerMarques(&point, m11, m12, m21, m22);
    }
}

bool Est_Inter_Y(t_Point2D const& a, t_Point2D const& b, double ymin, double ymax, double x0)
{
    if (a.x == b.x)
        return false;
    if (x0 < std::min(a.x, b.x) || x0 > std::max(a.x, b.x))
        return false;
    if ((a.y > ymax && b.y > ymax) || (a.y < ymin && b.y < ymin))
        return false;
    double const y = a.y + (b.y - a.y) * (x0 - a.x) / (b.x - a.x);
    return ymin <= y && y <= ymax;
}

bool dansRect(t_Point2D const& p, Rect_Reel const& r)
{
    return r.Gauche <= p.x && p.x <= r.Droite && r.Bas <= p.y && p.y <= r.Haut;
}

bool estDansContour(t_Point2D const& p, CDbVecteursObjectTable const& table, double marge)
{
    bool dedans = false;
    short const n = table.Get_Nb_Points();
    for (short i = 0; i + 1 < n; ++i) {
        CDbMarkPointObject const& a = table[i];
        CDbMarkPointObject const& b = table[static_cast<short>(i + 1)];
        if (Sont_Egaux(a.y, b.y))
            continue;
        if (!(p.x >= a.x || p.x >= b.x))
            continue;
        if (!Milieu(p.y, a.y, b.y))
            continue;
        if (Distance_Point_Segment_x(p, a, b) <= marge)
            dedans = !dedans;
    }
    return dedans;
}

// The edges (i - 1, i) that meet the rectangle, by their index i.
QVector<short> aretesDansRect(CDbVecteursObjectTable const& table, Rect_Reel const& r)
{
    QVector<short> aretes;
    for (short i = 1; i < table.Get_Nb_Points(); ++i) {
        if (Segment_Valide(table[static_cast<short>(i - 1)], table[i], r))
            aretes.push_back(i);
    }
    return aretes;
}

bool Intersection_Entre_Deux_Listes_Vecteurs(t_Acces_Liste_Vecteurs const& l1, t_Acces_Liste_Vecteurs const& l2,
                                             Rect_Reel r)
{
    CDbVecteursObjectTable const& t1 = tableDe(l1);
    CDbVecteursObjectTable const& t2 = tableDe(l2);
    QVector<short> const a1 = aretesDansRect(t1, r);
    if (a1.isEmpty())
        return false;
    QVector<short> const a2 = aretesDansRect(t2, r);
    if (a2.isEmpty())
        return false;
    for (short i : a1) {
        for (short j : a2) {
            if (Est_Inter(t1[static_cast<short>(i - 1)], t1[i], t2[static_cast<short>(j - 1)], t2[j]))
                return true;
        }
    }
    return false;
}

// The blank characteristics of a new list's points, on a point that keeps its
// identifier.
void viderCaracteristiques(CDbMarkPointObject* p)
{
    p->Initialise_Point_Caract();
    p->Caracteristique = 0;
    p->Inside_Notch = t_Inside_Notch();
    p->Notch_A_Convertir = false;
    p->Conversion_Notch = e_Conversion_Notch_Non_Decidee;
}

// The move along one axis that aligns the second interval on the first: mode 0 by
// their first bounds (left, top), 1 by their middles, 2 by their second bounds
// (right, bottom); any other mode does not move.
double ecartAlignement(short mode, double premier1, double second1, double premier2, double second2)
{
    switch (mode) {
    case 0:
        return premier1 - premier2;
    case 1:
        return (premier1 + second1) / 2.0 - (premier2 + second2) / 2.0;
    case 2:
        return second1 - second2;
    default:
        return 0.0;
    }
}

CDbMarkPointObject copieEn(CDbMarkPointObject const& p, double x, double y)
{
    CDbMarkPointObject copie(p);
    copie.x = x;
    copie.y = y;
    return copie;
}

// False when an edge lies exactly on the line where the coordinate across is
// `ligne` and runs the forbidden way (sign of its change along the line).
bool aucuneAreteSurLaLigne(CDbVecteursObjectTable const& table, double t_Point2D::*travers, double t_Point2D::*long_de,
                           double ligne, int sensInterdit)
{
    for (short i = 0; i + 1 < table.Get_Nb_Points(); ++i) {
        t_Point2D const& a = table[i];
        t_Point2D const& b = table[static_cast<short>(i + 1)];
        if (a.*travers != ligne || b.*travers != ligne)
            continue;
        if ((b.*long_de - a.*long_de) * sensInterdit > 0.0)
            return false;
    }
    return true;
}

} // namespace

// Tolerance tests and vectors.

bool Presque_Egal_Zero_Auto(double v)
{
    return std::fabs(v) < k_Tol_Auto;
}

bool sont_presque_egaux_Auto(double a, double b)
{
    return std::fabs(a - b) < k_Tol_Auto;
}

double Determinant(t_Point2D const& u, t_Point2D const& v)
{
    return u.x * v.y - v.x * u.y;
}

t_Point2D Calculer_Unitaire(t_Point2D const& v)
{
    double const longueur = v.Module();
    if (longueur > k_Longueur_Min_Unitaire)
        return t_Point2D(v.x / longueur, v.y / longueur);
    return v;
}

CDbMarkPointObject Unitaire(CDbMarkPointObject const& p)
{
    CDbMarkPointObject u(p);
    static_cast<t_Point2D&>(u) = Calculer_Unitaire(p);
    return u;
}

CDbMarkPointObject Add_Vect(CDbMarkPointObject const& p, t_Point2D const& v)
{
    CDbMarkPointObject moved(p);
    moved.x += v.x;
    moved.y += v.y;
    return moved;
}

CDbMarkPointObject Normale_Segment(CDbMarkPointObject const& a, CDbMarkPointObject const& b, short* err)
{
    KIV_ASSERT(err != nullptr);
    CDbMarkPointObject normale = copieEn(b, b.y - a.y, a.x - b.x);
    *err = std::fabs(normale.x) < k_Tol_Marker && std::fabs(normale.y) < k_Tol_Marker ? k_Err_Normale_Nulle : 0;
    return normale;
}

double Angle_Vect_Mk(t_Point2D const& a, t_Point2D const& b, t_Point2D const& c, t_Point2D const& d)
{
    double const croise = (a.x - b.x) * (c.y - d.y) - (a.y - b.y) * (c.x - d.x);
    if (std::fabs(croise) < k_Tol_Marker) {
        // Parallel: the same way or the opposite way.
        return Directeur_Unitaire_Mk(a, b).equal(Directeur_Unitaire_Mk(c, d), k_Tol_Marker) ? 0.0 : M_PI;
    }
    t_Point2D const u = Directeur_Unitaire_Mk(b, a);
    t_Point2D const v = Directeur_Unitaire_Mk(d, c);
    double const angle = LIB_Arc_Cosinus(std::clamp(t_Point2D::ProdScal(u, v), -1.0, 1.0));
    double const s = u.x * v.y - u.y * v.x;
    if (std::fabs(s) < k_Tol_Marker)
        return 0.0;
    return s > 0.0 ? angle : -angle;
}

// Lines and segments.

void Equation_Droite(t_Point2D* p1, t_Point2D* p2, double* slope, double* intercept)
{
    KIV_ASSERT(p1 != nullptr && p2 != nullptr && slope != nullptr && intercept != nullptr);
    double const dx = p2->x - p1->x;
    double const dy = p2->y - p1->y;
    if (dx == 0.0)
        *slope = k_Pente_Verticale;
    else if (dy == 0.0)
        *slope = 0.0;
    else
        *slope = dy / dx;
    *intercept = p1->y - *slope * p1->x;
}

void Pt_Rencontre_2_Segments(t_Point2D* a, t_Point2D* b, t_Point2D* c, t_Point2D* d, t_Point2D* i, bool* parallel)
{
    KIV_ASSERT(i != nullptr && parallel != nullptr);
    double m1 = 0.0;
    double b1 = 0.0;
    double m2 = 0.0;
    double b2 = 0.0;
    Equation_Droite(a, b, &m1, &b1);
    Equation_Droite(c, d, &m2, &b2);
    *parallel = false;
    if (m1 == m2) {
        *parallel = true;
        *i = t_Point2D(k_Pente_Verticale, k_Pente_Verticale);
    } else if (a->x != b->x && c->x != d->x) {
        i->x = (b2 - b1) / (m1 - m2);
        i->y = b1 + m1 * i->x;
    } else if (c->x == d->x) {
        *i = t_Point2D(c->x, m1 * c->x + b1);
    } else {
        *i = t_Point2D(a->x, m2 * a->x + b2);
    }
}

bool Est_Inter(t_Point2D const& a, t_Point2D const& b, t_Point2D const& c, t_Point2D const& d)
{
    if (std::max(a.x, b.x) < std::min(c.x, d.x) || std::max(c.x, d.x) < std::min(a.x, b.x))
        return false;
    if (std::max(a.y, b.y) < std::min(c.y, d.y) || std::max(c.y, d.y) < std::min(a.y, b.y))
        return false;
    double const d1 = (a.y - c.y) * (a.x - b.x) - (a.x - c.x) * (a.y - b.y);
    double const d2 = (a.y - d.y) * (a.x - b.x) - (a.x - d.x) * (a.y - b.y);
    bool const d1Nul = std::fabs(d1) <= k_Tol_Cote_Ligne;
    bool const d2Nul = std::fabs(d2) <= k_Tol_Cote_Ligne;
    if (d1Nul && d2Nul)
        return false;
    if (!d1Nul && !d2Nul && (d1 > 0.0) == (d2 > 0.0))
        return false;
    double const e1 = (c.y - a.y) * (c.x - d.x) - (c.x - a.x) * (c.y - d.y);
    double const e2 = (c.y - b.y) * (c.x - d.x) - (c.x - b.x) * (c.y - d.y);
    if (std::fabs(e1) <= k_Tol_Cote_Ligne || std::fabs(e2) <= k_Tol_Cote_Ligne)
        return true;
    return (e1 > 0.0) != (e2 > 0.0);
}

bool Segment_Valide(t_Point2D const& a, t_Point2D const& b, Rect_Reel const& r)
{
    if (dansRect(a, r) || dansRect(b, r))
        return true;
    if ((a.x < r.Gauche && b.x < r.Gauche) || (a.x > r.Droite && b.x > r.Droite) || (a.y > r.Haut && b.y > r.Haut)
        || (a.y < r.Bas && b.y < r.Bas))
        return false;
    bool const memeCoteBas = (a.y > r.Bas && b.y > r.Bas) || (a.y < r.Bas && b.y < r.Bas);
    if (a.y != b.y && !memeCoteBas) {
        double const x = a.x + (b.x - a.x) * (r.Bas - a.y) / (b.y - a.y);
        if (r.Gauche <= x && x <= r.Droite)
            return true;
    }
    return Est_Inter_Y(a, b, r.Bas, r.Haut, r.Gauche) || Est_Inter_Y(a, b, r.Bas, r.Haut, r.Droite);
}

void Inter_Ligne(CDbMarkPointObject const& a, CDbMarkPointObject const& b, CDbMarkPointObject const& c,
                 CDbMarkPointObject const& d, CDbMarkPointObject* out)
{
    KIV_ASSERT(out != nullptr);
    t_Point2D const v = d - c;
    double const num = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    double const den = (b.y - a.y) * v.x - (b.x - a.x) * v.y;
    // Parallel lines have no crossing: the result stays at c rather than carrying
    // infinities into a contour.
    double t = den != 0.0 ? num / den : 0.0;
    if (!std::isfinite(t))
        t = 0.0;
    t_Point2D pas;
    Multi_Scalaire_Mk(t, v, &pas);
    *out = Add_Vect(c, pas);
}

void Inter_Ligne_KIV(CDbMarkPointObject const& a, CDbMarkPointObject const& b, CDbMarkPointObject const& c,
                     CDbMarkPointObject const& d, CDbMarkPointObject* out)
{
    KIV_ASSERT(out != nullptr);
    double const num = (a.x - b.x) * (c.y - a.y) - (a.y - b.y) * (c.x - a.x);
    double const den = (a.y - b.y) * (c.x - d.x) - (a.x - b.x) * (c.y - d.y);
    double t = den != 0.0 ? num / den : 0.0;
    if (!std::isfinite(t))
        t = 0.0;
    out->x = c.x + t * (c.x - d.x);
    out->y = c.y + t * (c.y - d.y);
}

bool Exclusivement_Entre_KIV(t_Point2D const& p, t_Point2D const& q, t_Point2D const& r)
{
    if (q.equal(p, k_Tol_Marker) || q.equal(r, k_Tol_Marker))
        return false;
    double const ecart = t_Point2D::Distance(p, r) - t_Point2D::Distance(p, q) - t_Point2D::Distance(q, r);
    return std::fabs(ecart) < k_Tol_Marker;
}

double Distance_Point_Segment_x(t_Point2D const& p, t_Point2D const& a, t_Point2D const& b)
{
    if (Sont_Egaux(a.x, b.x))
        return a.x - p.x;
    if (a.y != b.y)
        return a.x + (b.x - a.x) * (p.y - a.y) / (b.y - a.y) - p.x;
    double const da = a.x - p.x;
    double const db = b.x - p.x;
    return std::fabs(da) < std::fabs(db) ? da : db;
}

double Distance_Point_Segment_y(t_Point2D const& p, t_Point2D const& a, t_Point2D const& b)
{
    // The horizontal offset in the plane mirrored about the diagonal.
    return Distance_Point_Segment_x(t_Point2D(p.y, p.x), t_Point2D(a.y, a.x), t_Point2D(b.y, b.x));
}

// Transforms of one point.

void Rotation_Centre_90(t_Point2D* p, t_Point2D const& c)
{
    KIV_ASSERT(p != nullptr);
    *p = t_Point2D((c.x + c.y) - p->y, (c.y - c.x) + p->x);
}

void Rotation_Centre_Moins_90(t_Point2D* p, t_Point2D const& c)
{
    KIV_ASSERT(p != nullptr);
    *p = t_Point2D(c.x - c.y + p->y, c.x + c.y - p->x);
}

void Rotation_Centre_180(t_Point2D* p, t_Point2D const& c)
{
    KIV_ASSERT(p != nullptr);
    *p = t_Point2D(2.0 * c.x - p->x, 2.0 * c.y - p->y);
}

void Eval_Mat_Rot_Fine(double* m, t_Point2D const& c, double angle)
{
    KIV_ASSERT(m != nullptr);
    double const co = std::cos(angle);
    double const si = std::sin(angle);
    m[0] = co;
    m[1] = -si;
    m[2] = (1.0 - co) * c.x + si * c.y;
    m[3] = si;
    m[4] = co;
    m[5] = (1.0 - co) * c.y - si * c.x;
}

void Rotation_Fine_Vect(CDbMarkPointObject* p, double* m)
{
    KIV_ASSERT(p != nullptr && m != nullptr);
    double const x = p->x;
    double const y = p->y;
    p->x = m[0] * x + m[1] * y + m[2];
    p->y = m[3] * x + m[4] * y + m[5];
    tournerMarques(p, m[0], m[1], m[3], m[4]);
}

void Scale_Vecteur(CDbMarkPointObject const& c, float fx, float fy, CDbMarkPointObject* p)
{
    KIV_ASSERT(p != nullptr);
    p->x = c.x + (p->x - c.x) * fx;
    p->y = c.y + (p->y - c.y) * fy;
}

// Transforms of lists.

void Rot_Liste_Vect_90(CDbVecteursObjectTable* list, t_Point2D const& c)
{
    transformerListe(list, 0.0, -1.0, 1.0, 0.0, [&c](CDbMarkPointObject& p) { Rotation_Centre_90(&p, c); });
}

void Rot_Liste_Vect_Moins_90(CDbVecteursObjectTable* list, t_Point2D const& c)
{
    transformerListe(list, 0.0, 1.0, -1.0, 0.0, [&c](CDbMarkPointObject& p) { Rotation_Centre_Moins_90(&p, c); });
}

void Rot_Liste_Vect_180(CDbVecteursObjectTable* list, t_Point2D const& c)
{
    transformerListe(list, -1.0, 0.0, 0.0, -1.0, [&c](CDbMarkPointObject& p) { Rotation_Centre_180(&p, c); });
}

void CDbVecteursObjectTable::Rotation_Fine_Liste_Vect(double* m)
{
    KIV_ASSERT(m != nullptr);
    for (short i = 0; i < Get_Nb_Points(); ++i)
        Rotation_Fine_Vect(&(*this)[i], m);
}

void CDbVecteursObjectTable::Sym_Y_Liste_Vect(double x0)
{
    transformerListe(this, -1.0, 0.0, 0.0, 1.0, [x0](CDbMarkPointObject& p) { p.x = 2.0 * x0 - p.x; });
}

void CDbVecteursObjectTable::Sym_X_Liste_Vect(double y0)
{
    transformerListe(this, 1.0, 0.0, 0.0, -1.0, [y0](CDbMarkPointObject& p) { p.y = 2.0 * y0 - p.y; });
}

void CDbVecteursObjectTable::Add_Vect_Liste_Vect(t_Point2D const& v)
{
    for (short i = 0; i < Get_Nb_Points(); ++i) {
        CDbMarkPointObject& p = (*this)[i];
        p.x += v.x;
        p.y += v.y;
    }
}

void Scale_X_Y_Liste_Vecteurs(CDbVecteursObjectTable* list, CDbMarkPointObject const& c, float fx, float fy)
{
    KIV_ASSERT(list != nullptr);
    for (short i = 0; i < list->Get_Nb_Points(); ++i)
        Scale_Vecteur(c, fx, fy, &(*list)[i]);
}

// Rectangles.

void Rotation_Rect_90(Rect_Reel* r, t_Point2D const& c)
{
    KIV_ASSERT(r != nullptr);
    Rect_Reel const avant(*r);
    r->Droite = (c.x + c.y) - avant.Bas;
    r->Bas = (c.y - c.x) + avant.Gauche;
    r->Gauche = (c.x + c.y) - avant.Haut;
    r->Haut = (c.y - c.x) + avant.Droite;
}

void Sym_Rect(double* lo, double* hi, double v)
{
    KIV_ASSERT(lo != nullptr && hi != nullptr);
    double const ancienBas = *lo;
    *lo = 2.0 * v - *hi;
    *hi = 2.0 * v - ancienBas;
}

Rect_Reel Add_Vect_Rect(t_Point2D const& v, Rect_Reel const& r)
{
    Rect_Reel moved(r);
    moved.Gauche += v.x;
    moved.Droite += v.x;
    moved.Haut += v.y;
    moved.Bas += v.y;
    return moved;
}

CDbMarkPointObject Retourne_Translation_Position_Cut_Down(Rect_Reel r1, Rect_Reel r2, short hmode, double dx,
                                                          short vmode, double dy)
{
    CDbMarkPointObject move;
    move.x = ecartAlignement(hmode, r1.Gauche, r1.Droite, r2.Gauche, r2.Droite);
    move.y = ecartAlignement(vmode, r1.Haut, r1.Bas, r2.Haut, r2.Bas);
    move.x += dx;
    move.y += dy;
    return move;
}

void Creer_Liste_Vect_Du_Rect(Rect_Reel const& r, CDbVecteursObjectTable** out)
{
    KIV_ASSERT(out != nullptr);
    CDbMarkPointObject const vierge = Point_Vierge();
    auto* liste = new CDbVecteursObjectTable();
    liste->push_back(copieEn(vierge, r.Gauche, r.Bas));
    liste->push_back(copieEn(vierge, r.Droite, r.Bas));
    liste->push_back(copieEn(vierge, r.Droite, r.Haut));
    liste->push_back(copieEn(vierge, r.Gauche, r.Haut));
    liste->push_back(copieEn(vierge, r.Gauche, r.Bas));
    *out = liste;
}

void Creer_Liste_Vect_Du_Rect_Cut_Corner(short corner, Rect_Reel r, short* err, CDbVecteursObjectTable** out)
{
    KIV_ASSERT(err != nullptr && out != nullptr);
    *err = 0;
    if (corner == 1 || !(r.Droite - r.Gauche > 2.0 && r.Haut - r.Bas > 2.0)) {
        Creer_Liste_Vect_Du_Rect(r, out);
        return;
    }
    CDbMarkPointObject coin = CDbMarkerShareGlobales::instance()->getOriginePoint();
    viderCaracteristiques(&coin);
    auto* liste = new CDbVecteursObjectTable();
    *out = liste;
    liste->push_back(copieEn(coin, r.Gauche, r.Bas));
    liste->push_back(copieEn(coin, r.Droite, r.Bas));
    liste->push_back(copieEn(coin, r.Droite, r.Haut));
    liste->push_back(copieEn(coin, r.Gauche, r.Haut));

    // The corner's point gives way to two points one unit along each side.
    switch (corner) {
    case 2:
        liste->remove(3, err);
        if (*err != 0)
            return;
        liste->insert(3, copieEn(coin, r.Droite - 1.0, r.Haut));
        liste->insert(3, copieEn(coin, r.Droite, r.Haut - 1.0));
        break;
    case 3:
        liste->remove(2, err);
        if (*err != 0)
            return;
        liste->insert(2, copieEn(coin, r.Droite, r.Bas + 1.0));
        liste->insert(2, copieEn(coin, r.Droite - 1.0, r.Bas));
        break;
    case 4:
        liste->remove(4, err);
        if (*err != 0)
            return;
        liste->Ajoute_Un_Vect_Sur_Liste_De_Vecteurs(copieEn(coin, r.Gauche + 1.0, r.Haut), err);
        if (*err != 0)
            return;
        liste->Ajoute_Un_Vect_Sur_Liste_De_Vecteurs(copieEn(coin, r.Gauche, r.Haut - 1.0), err);
        break;
    case 5:
        liste->remove(1, err);
        if (*err != 0)
            return;
        liste->insert(1, copieEn(coin, r.Gauche + 1.0, r.Bas));
        liste->Ajoute_Un_Vect_Sur_Liste_De_Vecteurs(copieEn(coin, r.Gauche, r.Bas + 1.0), err);
        break;
    default:
        break;
    }
    if (*err != 0)
        return;
    liste->push_back((*liste)[0]);
}

void Calcul_Rect_Englobant(Rect_Reel* r, CDbMarkPointObject* centre, bool label, t_Acces_Liste_Vecteurs const& list)
{
    KIV_ASSERT(r != nullptr && centre != nullptr);
    CDbVecteursObjectTable const& table = tableNonVide(list);
    double minX = table[0].x;
    double maxX = table[0].x;
    double minY = table[0].y;
    double maxY = table[0].y;
    for (short i = 1; i < table.Get_Nb_Points(); ++i) {
        CDbMarkPointObject const& p = table[i];
        if (p.x < minX)
            minX = p.x;
        if (p.x > maxX)
            maxX = p.x;
        if (p.y < minY)
            minY = p.y;
        if (p.y > maxY)
            maxY = p.y;
    }
    *r = Rect_Reel(minX - k_Tol_Marker, maxY + k_Tol_Marker, maxX + k_Tol_Marker, minY - k_Tol_Marker);
    centre->x = (minX + maxX) / 2.0;
    centre->y = (minY + maxY) / 2.0;
    if (label)
        CDbTextObject::Calcul_Centre_Texte(centre, list, *r);
}

void CDbVecteursObjectTable::Englobant(Rect_Reel* r, CDbMarkPointObject* centre, bool label)
{
    Calcul_Rect_Englobant(r, centre, label, this);
}

// Measures and searches.

double Aire_Liste_Vect(t_Acces_Liste_Vecteurs const& list)
{
    return tableDe(list).Aire();
}

double CDbVecteursObjectTable::Aire() const
{
    double somme = 0.0;
    for (short i = 0; i + 1 < Get_Nb_Points(); ++i) {
        CDbMarkPointObject const& p = (*this)[i];
        CDbMarkPointObject const& q = (*this)[static_cast<short>(i + 1)];
        somme += p.x * q.y - q.x * p.y;
    }
    return somme / 2.0;
}

void Perimetre_Liste_Vecteurs(t_Acces_Liste_Vecteurs const& list, double* curved, double* straight)
{
    KIV_ASSERT(curved != nullptr && straight != nullptr);
    CDbVecteursObjectTable const& table = tableDe(list);
    *curved = 0.0;
    *straight = 0.0;
    short const n = table.Get_Nb_Points();
    if (n == 0)
        return;
    constexpr short k_Type_Courbe = 3;
    constexpr short k_Type_Sans_Partenaire = 4;
    bool surCourbe = table[0].Type_Vecteur == k_Type_Courbe;
    for (short i = 1; i < n; ++i) {
        CDbMarkPointObject const& p = table[i];
        double const longueur = t_Point2D::Distance(table[static_cast<short>(i - 1)], p);
        if (surCourbe) {
            *curved += longueur;
            surCourbe = p.Type_Vecteur == k_Type_Courbe || p.Type_Vecteur == k_Type_Sans_Partenaire;
        } else if (p.Type_Vecteur == k_Type_Courbe) {
            *curved += longueur;
            surCourbe = true;
        } else {
            *straight += longueur;
        }
    }
}

void Coord_Extreme_Liste_Vect(t_Acces_Liste_Vecteurs const& list, Point_Extrema* out)
{
    KIV_ASSERT(out != nullptr);
    CDbVecteursObjectTable const& table = tableNonVide(list);
    t_Point2D const premier = table[0];
    Point_Extrema e{premier, premier, premier, premier};
    for (short i = 1; i < table.Get_Nb_Points(); ++i) {
        t_Point2D const p = table[i];
        if (p.y > e.Max_Y.y)
            e.Max_Y = p;
        if (p.y < e.Min_Y.y)
            e.Min_Y = p;
        if (p.x > e.Max_X.x)
            e.Max_X = p;
        if (p.x < e.Min_X.x)
            e.Min_X = p;
    }
    *out = e;
}

void Points_Extremes_Liste_Vect(t_Acces_Liste_Vecteurs const& list, CDbMarkPointObject* p_maxx,
                                CDbMarkPointObject* p_minx, CDbMarkPointObject* p_maxy, CDbMarkPointObject* p_miny)
{
    KIV_ASSERT(p_maxx != nullptr && p_minx != nullptr && p_maxy != nullptr && p_miny != nullptr);
    Point_Extrema e;
    Coord_Extreme_Liste_Vect(list, &e);
    static_cast<t_Point2D&>(*p_maxx) = e.Max_X;
    static_cast<t_Point2D&>(*p_minx) = e.Min_X;
    static_cast<t_Point2D&>(*p_maxy) = e.Max_Y;
    static_cast<t_Point2D&>(*p_miny) = e.Min_Y;
}

void Index_Points_Extremes_Liste_Vect(t_Acces_Liste_Vecteurs const& list, short* i_maxx, short* i_minx, short* i_maxy,
                                      short* i_miny)
{
    KIV_ASSERT(i_maxx != nullptr && i_minx != nullptr && i_maxy != nullptr && i_miny != nullptr);
    CDbVecteursObjectTable const& table = tableNonVide(list);
    short maxX = 0;
    short minX = 0;
    short maxY = 0;
    short minY = 0;
    for (short i = 1; i < table.Get_Nb_Points(); ++i) {
        CDbMarkPointObject const& p = table[i];
        if (p.x >= table[maxX].x)
            maxX = i;
        if (p.x <= table[minX].x)
            minX = i;
        if (p.y >= table[maxY].y)
            maxY = i;
        if (p.y <= table[minY].y)
            minY = i;
    }
    *i_maxx = static_cast<short>(maxX + 1);
    *i_minx = static_cast<short>(minX + 1);
    *i_maxy = static_cast<short>(maxY + 1);
    *i_miny = static_cast<short>(minY + 1);
}

bool CDbVecteursObjectTable::Est_Dans_Liste_Vect(t_Point2D const& p) const
{
    return estDansContour(p, *this, 0.0);
}

bool Est_Dans_Liste_Vect(t_Point2D const& p, t_Acces_Liste_Vecteurs const& list)
{
    return estDansContour(p, tableDe(list), k_Tol_Marker);
}

bool CDbVecteursObjectTable::Est_Clic_Dans_Point_Vecteur(bool closed, t_Point2D const& p, double tol, e_Pour_Notch mode,
                                                         short* index) const
{
    if (index == nullptr)
        KIV_FAIL("Parameter error.");
    *index = 0;
    short const n = Get_Nb_Points();
    if (n < (closed ? 2 : 1))
        return false;
    constexpr short k_Type_Courbe = 3;
    // A closed contour's first point is seen once, as its last.
    for (short i = closed ? 1 : 0; i < n; ++i) {
        CDbMarkPointObject const& point = (*this)[i];
        bool considere = false;
        if (mode == e_Pour_Notch_Non)
            considere = point.Type_Vecteur != k_Type_Courbe;
        else if (mode == e_Pour_Notch_Oui)
            considere = point.Est_Une_Notch_Orientee();
        if (considere && point.Meme_Position(p.x, p.y, tol)) {
            *index = static_cast<short>(i + 1);
            return true;
        }
    }
    return false;
}

short Obtenir_Index_Vecteur_Dans_Liste(CDbMarkPointObject const& p, t_Acces_Liste_Vecteurs const& list, bool from_end)
{
    CDbVecteursObjectTable const& table = tableDe(list);
    short const n = table.Get_Nb_Points();
    for (short k = 0; k < n; ++k) {
        short const i = from_end ? static_cast<short>(n - 1 - k) : k;
        if (Egal_Vecteur(table[i], p))
            return i;
    }
    return -1;
}

short Indice_Pt_Dans_Liste(CDbMarkPointObject* p, t_Acces_Liste_Vecteurs const& list, bool from_end)
{
    KIV_ASSERT(p != nullptr);
    short const i = Obtenir_Index_Vecteur_Dans_Liste(*p, list, from_end);
    if (i < 0)
        erreurInattendue();
    return i;
}

bool Liste_Contient_Des_Points_Origines(t_Acces_Liste_Vecteurs const& list)
{
    CDbVecteursObjectTable const& table = tableDe(list);
    short const n = std::min<short>(table.Get_Nb_Points(), 5);
    for (short i = 0; i < n; ++i) {
        if (!(std::fabs(table[i].x) < k_Tol_Marker && std::fabs(table[i].y) < k_Tol_Marker))
            return false;
    }
    return true;
}

double Calculer_Distance_Minimale(t_Point2D const& p, t_Acces_Liste_Vecteurs const& list)
{
    CDbVecteursObjectTable const& table = tableDe(list);
    double minimum = std::numeric_limits<double>::infinity();
    for (short i = 1; i < table.Get_Nb_Points(); ++i) {
        CDbMarkPointObject const& a = table[static_cast<short>(i - 1)];
        CDbMarkPointObject const& b = table[i];
        if (a.equal(b, k_Tol_Marker))
            continue;
        minimum = std::min(minimum, Distance_Vecteur_Segment(&p, &a, &b));
    }
    return minimum;
}

double Distance_Pt_A_LVect(CDbContourObject* pointContour, CDbContourObject* edgeContour, short pointNumber,
                           t_Point2D const& p, t_Point2D const& pEnd, double distance, t_Point2D const& direction,
                           double tolerance, CDbContourObject** vertexContour, CDbContourObject** segmentContour,
                           short* vertexIndex, short* segmentIndex)
{
    KIV_ASSERT(edgeContour != nullptr);
    KIV_ASSERT(vertexContour != nullptr && segmentContour != nullptr && vertexIndex != nullptr
               && segmentIndex != nullptr);
    CDbVecteursObjectTable const* liste = edgeContour->Liste_Vect_Contour[0];
    if (distance <= tolerance || liste == nullptr || liste->Get_Nb_Points() < 2)
        return distance;
    double meilleure = distance;
    t_Point2D fin = pEnd;
    for (short i = 1; i < liste->Get_Nb_Points(); ++i) {
        CDbMarkPointObject const& a = (*liste)[static_cast<short>(i - 1)];
        CDbMarkPointObject const& b = (*liste)[i];
        if (Est_Inter(p, fin, a, b)) {
            double const t = ((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x))
                / ((b.y - a.y) * direction.x - (b.x - a.x) * direction.y);
            // A parallel edge gives no finite t and is never kept.
            if (meilleure > t && t > tolerance / 10.0) {
                meilleure = t;
                fin = p + t * direction;
                *vertexContour = pointContour;
                *segmentContour = edgeContour;
                *vertexIndex = pointNumber;
                *segmentIndex = i;
            }
        }
        if (meilleure <= tolerance)
            break;
    }
    return meilleure;
}

double Distance_Pt_A_LVect_Ortho(t_Point2D const& p, t_Acces_Liste_Vecteurs const& list, double start, short dir)
{
    CDbVecteursObjectTable const& table = tableDe(list);
    double resultat = start;
    if (dir < 1 || dir > 4)
        return start;
    for (short k = 0; k + 1 < table.Get_Nb_Points(); ++k) {
        CDbMarkPointObject const& a = table[k];
        CDbMarkPointObject const& b = table[static_cast<short>(k + 1)];
        bool prise = false;
        double ecart = 0.0;
        switch (dir) {
        case 1:
            prise = a.y <= p.y && p.y <= b.y;
            break;
        case 2:
            prise = a.y >= p.y && p.y >= b.y;
            break;
        case 3:
            prise = a.x >= p.x && p.x >= b.x;
            break;
        default:
            prise = a.x <= p.x && p.x <= b.x;
            break;
        }
        if (!prise)
            continue;
        ecart = dir <= 2 ? Distance_Point_Segment_x(p, a, b) : Distance_Point_Segment_y(p, a, b);
        if (std::fabs(ecart) < k_Tol_Marker) {
            // Touching: no later edge can beat 0.
            resultat = 0.0;
        } else if (dir == 1 || dir == 3) {
            if (ecart < 0.0 && ecart > resultat)
                resultat = ecart;
        } else if (ecart > 0.0 && ecart < resultat) {
            resultat = ecart;
        }
    }
    return resultat;
}

// Intersections and holes.

bool Liste_Vect_Intersection(t_Acces_Liste_Vecteurs const& l1, t_Acces_Liste_Vecteurs const& l2, Rect_Reel const& r1,
                             Rect_Reel const& r2)
{
    Rect_Reel const commun = Intersection_Rectangle(&r1, &r2);
    if (commun.Vide)
        return false;
    CDbVecteursObjectTable const& t1 = tableDe(l1);
    CDbVecteursObjectTable const& t2 = tableDe(l2);
    // One rectangle inside the other: a contour may lie wholly inside the other
    // without any edge crossing.
    if (Rect_Egaux(commun, r1)) {
        if (t1.Get_Nb_Points() > 0 && Est_Dans_Liste_Vect(t1[0], l2))
            return true;
    } else if (Rect_Egaux(commun, r2)) {
        if (t2.Get_Nb_Points() > 0 && Est_Dans_Liste_Vect(t2[0], l1))
            return true;
    }
    return Intersection_Entre_Deux_Listes_Vecteurs(l1, l2, commun);
}

bool Piece_En_Intersect_Trou(bool within, t_Acces_Liste_Vecteurs const& piece, t_Acces_Liste_Vecteurs const& hole,
                             Rect_Reel const& r_piece, Rect_Reel const& r_hole)
{
    if (within) {
        Rect_Reel const commun = Intersection_Rectangle(&r_piece, &r_hole);
        if (commun.Vide || Rect_Egaux(commun, r_piece))
            return false;
        return Intersection_Entre_Deux_Listes_Vecteurs(piece, hole, commun);
    }
    Rect_Reel unionRect;
    unionRect.Union_Des_Rect(r_piece, r_hole);
    return Intersection_Entre_Deux_Listes_Vecteurs(piece, hole, unionRect);
}

bool Piece_Detectee_Dans_Trou(t_Acces_Liste_Vecteurs const& piece, t_Acces_Liste_Vecteurs const& hole)
{
    Point_Extrema e;
    Coord_Extreme_Liste_Vect(piece, &e);
    for (t_Point2D const& p : {e.Max_Y, e.Min_Y, e.Max_X, e.Min_X}) {
        if (!Est_Dans_Liste_Vect(p, hole))
            return false;
    }
    CDbVecteursObjectTable const& table = tableDe(piece);
    for (short i = 0; i < table.Get_Nb_Points(); ++i) {
        if (!Est_Dans_Liste_Vect(table[i], hole))
            return false;
    }
    return true;
}

bool Segment_En_Dehors_De_Liste_Vect(CDbMarkPointObject const& a, CDbMarkPointObject const& b,
                                     t_Acces_Liste_Vecteurs const& list)
{
    CDbVecteursObjectTable const& table = tableDe(list);
    for (short i = 1; i < table.Get_Nb_Points(); ++i) {
        if (Est_Inter(a, b, table[static_cast<short>(i - 1)], table[i]))
            return false;
    }
    return true;
}

void Vecteur_Croisement_Segment_Liste_Vect(CDbMarkPointObject a, CDbMarkPointObject b,
                                           t_Acces_Liste_Vecteurs const& list, CDbMarkPointObject* out)
{
    KIV_ASSERT(out != nullptr);
    CDbVecteursObjectTable const& table = tableDe(list);
    *out = CDbMarkerShareGlobales::instance()->getOriginePoint();
    for (short k = 0; k + 1 < table.Get_Nb_Points(); ++k) {
        CDbMarkPointObject const& c = table[k];
        CDbMarkPointObject const& d = table[static_cast<short>(k + 1)];
        if (Est_Inter(a, b, c, d)) {
            t_Point2D croisement;
            ::Inter_Ligne(&a, &b, &c, &d, &croisement);
            out->x = croisement.x;
            out->y = croisement.y;
            return;
        }
    }
}

// List tools.

void CDbVecteursObjectTable::Inverser_Ordre_Sommets_Liste_Vect()
{
    int const n = Points.size();
    for (int i = 0; i < n / 2; ++i)
        std::swap(Points[i], Points[n - 1 - i]);
}

void Retounrer_Liste_Rearrangee(t_Acces_Liste_Vecteurs const& list, short start, CDbVecteursObjectTable** out)
{
    KIV_ASSERT(out != nullptr);
    CDbVecteursObjectTable const& table = tableDe(list);
    short const n = table.Get_Nb_Points();
    // A start outside the list would read outside it.
    KIV_ASSERT(start >= 1 && start <= n);
    CDbVecteursObjectTable* liste = Nouvelle_Liste_De_N_Vecteurs(n);
    short place = 0;
    auto copier = [&](short i) {
        CDbMarkPointObject& cible = (*liste)[place++];
        cible.x = table[i].x;
        cible.y = table[i].y;
        cible.Type_Vecteur = table[i].Type_Vecteur;
    };
    // The repeated last point is left out; the new list closes on its own start.
    for (short i = static_cast<short>(start - 1); i <= n - 2; ++i)
        copier(i);
    for (short i = 0; i <= start - 1; ++i)
        copier(i);
    *out = liste;
}

void Ajoute_Point_Inter_A_Liste(CDbVecteursObjectTable* list, CDbMarkPointObject const& p, short* count)
{
    KIV_ASSERT(list != nullptr && count != nullptr);
    short place = 1;
    if (*count != 0) {
        t_1_Based const derniere(*count);
        if (list->Get_Point_Mk(t_0_Based(static_cast<short>(derniere - 1))).equal(p, k_Tol_Marker))
            place = derniere;
        else
            place = static_cast<short>(derniere + 1);
    }
    t_1_Based const cible(place);
    list->Get_Point_Mk(t_0_Based(static_cast<short>(cible - 1))) = p;
    *count = place;
}

bool Liste_Vect_Valide_X(t_Acces_Liste_Vecteurs const& list, bool dir, double x0)
{
    return aucuneAreteSurLaLigne(tableDe(list), &t_Point2D::x, &t_Point2D::y, x0, dir ? 1 : -1);
}

bool Liste_Vect_Valide_y(t_Acces_Liste_Vecteurs const& list, bool dir, double y0)
{
    return aucuneAreteSurLaLigne(tableDe(list), &t_Point2D::y, &t_Point2D::x, y0, dir ? -1 : 1);
}

void ShellSort_Real_Mk(float* v, short n)
{
    KIV_ASSERT(v != nullptr || n <= 0);
    for (short gap = static_cast<short>(n / 2); gap > 0; gap = static_cast<short>(gap / 2)) {
        for (short i = gap; i < n; ++i) {
            float const valeur = v[i];
            short j = i;
            while (j >= gap && v[j - gap] > valeur) {
                v[j] = v[j - gap];
                j = static_cast<short>(j - gap);
            }
            v[j] = valeur;
        }
    }
}

} // namespace KivSystem
