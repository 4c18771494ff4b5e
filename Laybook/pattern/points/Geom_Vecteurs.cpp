#include "Laybook/pattern/points/Geom_Vecteurs.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/MarkerNumeric.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/pattern/points/Point_KIV.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The bounds of the three bands of the nearest-axis snap, in radians from the
// horizontal: pi/8 and 3pi/8.
constexpr double k_Huitieme_Pi = 0.39269908169872414;
constexpr double k_Trois_Huitiemes_Pi = 1.1780972450961724;
constexpr double k_Quart_Pi = 0.78539816339744828;
constexpr double k_Pi = 3.14159265358979324;

bool estNul(double valeur)
{
    return std::abs(valeur) < k_Tolerance_Vecteurs;
}

double produitVectoriel(t_Point2D const& u, t_Point2D const& v)
{
    return u.x * v.y - u.y * v.x;
}

QString texteInattendu()
{
    return QCoreApplication::translate("QCoreApplication", "Unexpected error.");
}

t_Point2D unitaire(t_Point2D const& v)
{
    t_Point2D u;
    Unitaire(v, &u);
    return u;
}

} // namespace

bool Egal_Vecteur(t_Point2D const& a, t_Point2D const& b)
{
    return std::abs(a.x - b.x) < k_Tolerance_Vecteurs && std::abs(a.y - b.y) < k_Tolerance_Vecteurs;
}

bool Egal_Vecteur_Delta(t_Point2D const* a, t_Point2D const* b, double tolerance)
{
    KIV_ASSERT(a != nullptr && b != nullptr);
    return std::abs(a->x - b->x) < tolerance && std::abs(a->y - b->y) < tolerance;
}

bool Vecteur_A_L_Origine(t_Point2D* v)
{
    KIV_ASSERT(v != nullptr);
    return estNul(v->x) && estNul(v->y);
}

bool Colineaire(t_Point2D const& a, t_Point2D const& b, t_Point2D const& c)
{
    return estNul(produitVectoriel(a - b, c - b));
}

bool Para_Ligne(t_Point2D const* a, t_Point2D const* b, t_Point2D const* c, t_Point2D const* d)
{
    KIV_ASSERT(a != nullptr && b != nullptr && c != nullptr && d != nullptr);
    return estNul(produitVectoriel(*a - *b, *c - *d));
}

short Vectoriel_Positif(t_Point2D* u, t_Point2D* v)
{
    KIV_ASSERT(u != nullptr && v != nullptr);
    double const produit = produitVectoriel(*u, *v);
    if (estNul(produit))
        return 0;
    return produit > 0.0 ? 1 : -1;
}

bool Inclusivement_Entre(t_Point2D const* a, t_Point2D const* p, t_Point2D const* b)
{
    KIV_ASSERT(a != nullptr && p != nullptr && b != nullptr);
    // The tolerance bounds the detour through p, not p's offset from the segment:
    // a point 0.001 off the middle of a 10-long segment still counts as on it.
    double const detour = t_Point2D::Distance(*a, *b) - t_Point2D::Distance(*a, *p) - t_Point2D::Distance(*p, *b);
    return std::abs(detour) < k_Tolerance_Vecteurs;
}

bool Exclusivement_Entre(t_Point2D const* a, t_Point2D const* p, t_Point2D const* b)
{
    KIV_ASSERT(a != nullptr && p != nullptr && b != nullptr);
    if (Egal_Vecteur(*a, *p) || Egal_Vecteur(*b, *p))
        return false;
    return Inclusivement_Entre(a, p, b);
}

bool Inter_Possible(t_Point2D const* a, t_Point2D const* b, t_Point2D const* c, t_Point2D const* d)
{
    KIV_ASSERT(a != nullptr && b != nullptr && c != nullptr && d != nullptr);
    // Strict comparisons: ends level on an axis never reject.
    if (c->x > a->x && c->x > b->x && d->x > a->x && d->x > b->x)
        return false;
    if (c->x < a->x && c->x < b->x && d->x < a->x && d->x < b->x)
        return false;
    if (c->y < a->y && c->y < b->y && d->y < a->y && d->y < b->y)
        return false;
    if (c->y > a->y && c->y > b->y && d->y > a->y && d->y > b->y)
        return false;
    return true;
}

void Inter_Ligne(t_Point2D const* a, t_Point2D const* b, t_Point2D const* c, t_Point2D const* d, t_Point2D* sortie)
{
    KIV_ASSERT(a != nullptr && b != nullptr && c != nullptr && d != nullptr && sortie != nullptr);
    // Parallel lines divide by zero here; every caller rules them out first.
    double const t = ((c->y - a->y) * (a->x - b->x) - (c->x - a->x) * (a->y - b->y)) /
                     ((a->y - b->y) * (c->x - d->x) - (a->x - b->x) * (c->y - d->y));
    // Computed before the output is written: it may be one of the inputs.
    t_Point2D const point(c->x + (c->x - d->x) * t, c->y + (c->y - d->y) * t);
    *sortie = point;
}

bool Projete_Sur_Segment(t_Point2D const* a, t_Point2D const* b, t_Point2D const* c, t_Point2D const* d,
                         t_Point2D* sortie)
{
    KIV_ASSERT(a != nullptr && b != nullptr && c != nullptr && d != nullptr && sortie != nullptr);
    if (Para_Ligne(a, b, c, d))
        return false;
    Inter_Ligne(a, b, c, d, sortie);
    return true;
}

bool Inter_Segments(t_Point2D const* a, t_Point2D const* b, t_Point2D const* c, t_Point2D const* d,
                    t_Point2D* sortie)
{
    KIV_ASSERT(a != nullptr && b != nullptr && c != nullptr && d != nullptr && sortie != nullptr);
    if (!Inter_Possible(a, b, c, d) || Para_Ligne(a, b, c, d))
        return false;
    // Callers read the crossing of the lines even when it falls outside a segment.
    Inter_Ligne(a, b, c, d, sortie);
    return Inclusivement_Entre(a, sortie, b) && Inclusivement_Entre(c, sortie, d);
}

short Inter_Segments_Meme_Colineaires(t_Point2D const* a, t_Point2D const* b, t_Point2D const* c,
                                      t_Point2D const* d, t_Point2D* p1, t_Point2D* p2)
{
    KIV_ASSERT(a != nullptr && b != nullptr && c != nullptr && d != nullptr && p1 != nullptr && p2 != nullptr);
    if (!Inter_Possible(a, b, c, d))
        return 0;
    if (!Para_Ligne(a, b, c, d))
        return Inter_Segments(a, b, c, d, p1) ? 1 : 0;
    if (!Colineaire(*a, *b, *c))
        return 0;

    bool const c_sur_ab = Inclusivement_Entre(a, c, b);
    bool const d_sur_ab = Inclusivement_Entre(a, d, b);
    bool const a_sur_cd = Inclusivement_Entre(c, a, d);
    bool const b_sur_cd = Inclusivement_Entre(c, b, d);

    t_Point2D const* debut = nullptr;
    t_Point2D const* fin = nullptr;
    if (c_sur_ab && d_sur_ab) {
        debut = c;
        fin = d;
    } else if (c_sur_ab || d_sur_ab) {
        // One end of cd lies on ab: the overlap runs from it to the end of ab that
        // lies on cd. Neither may only happen through rounding at the tolerance.
        debut = c_sur_ab ? c : d;
        if (a_sur_cd)
            fin = a;
        else if (b_sur_cd)
            fin = b;
        else
            KIV_THROW(KivSystem::FatalError(texteInattendu()));
    } else if (a_sur_cd && b_sur_cd) {
        debut = a;
        fin = b;
    } else {
        return 0;
    }
    t_Point2D const premier = *debut;
    t_Point2D const second = *fin;
    *p1 = premier;
    *p2 = second;
    return 2;
}

bool Est_Inter_Segment_Rect(t_Point2D* a, t_Point2D* b, Rect_Reel const* r)
{
    // The ends are checked by the segment test; the rectangle would be read blind.
    KIV_ASSERT(r != nullptr);
    t_Point2D const gauche_bas(r->Gauche, r->Bas);
    t_Point2D const gauche_haut(r->Gauche, r->Haut);
    t_Point2D const droite_haut(r->Droite, r->Haut);
    t_Point2D const droite_bas(r->Droite, r->Bas);
    t_Point2D croisement;
    return Inter_Segments(a, b, &gauche_bas, &gauche_haut, &croisement) ||
           Inter_Segments(a, b, &gauche_haut, &droite_haut, &croisement) ||
           Inter_Segments(a, b, &droite_haut, &droite_bas, &croisement) ||
           Inter_Segments(a, b, &droite_bas, &gauche_bas, &croisement);
}

void Projection(t_Point2D const* p, t_Point2D const* a, t_Point2D const* b, t_Point2D* sortie)
{
    KIV_ASSERT(p != nullptr && a != nullptr && b != nullptr && sortie != nullptr);
    double const d = t_Point2D::Distance(*p, *a);
    if (estNul(d)) {
        *sortie = *a;
        return;
    }
    t_Point2D const u = unitaire(*b - *a);
    t_Point2D const w = unitaire(*p - *a);
    double const s = t_Point2D::ProdScal(w, u) * d;
    *sortie = *a + s * u;
}

double Distance_Vecteur_A_Projection_Sur_Segment(t_Point2D const* p, t_Point2D const* a, t_Point2D const* b)
{
    KIV_ASSERT(p != nullptr && a != nullptr && b != nullptr);
    t_Point2D pied;
    Projection(p, a, b, &pied);
    return t_Point2D::Distance(*p, pied);
}

double Distance_Vecteur_Segment(t_Point2D const* p, t_Point2D const* a, t_Point2D const* b)
{
    KIV_ASSERT(p != nullptr && a != nullptr && b != nullptr);
    t_Point2D const pied = p->Projection_Import_Courbes(*a, *b);
    if (Inclusivement_Entre(a, &pied, b))
        return t_Point2D::Distance(*p, pied);
    double const vers_a = t_Point2D::Distance(*p, *a);
    double const vers_b = t_Point2D::Distance(*p, *b);
    return vers_a <= vers_b ? vers_a : vers_b;
}

void Projection_Sur_Axe_Le_Plus_Proche(t_Point2D const* a, t_Point2D* b)
{
    KIV_ASSERT(a != nullptr && b != nullptr);
    double const dy = std::abs(b->y - a->y);
    double const dx = std::abs(b->x - a->x);
    if (estNul(dy) || estNul(dx))
        return;
    double const theta = LIB_Arc_Sinus(dy / t_Point2D::Distance(*a, *b));
    if (estNul(theta - k_Quart_Pi))
        return;
    if (theta < k_Huitieme_Pi) {
        b->y = a->y;
    } else if (theta >= k_Trois_Huitiemes_Pi) {
        b->x = a->x;
    } else {
        // A local second point of the diagonal: the shared scratch point is null
        // until the globals are made.
        bool const meme_signe = (b->x - a->x > 0.0) == (b->y - a->y > 0.0);
        t_Point2D const second = *a + (meme_signe ? t_Point2D(1.0, 1.0) : t_Point2D(-1.0, 1.0));
        Projection(b, a, &second, b);
    }
}

void Symetrie_Selon_Axe(t_Point2D const& p, t_Point2D const& a, t_Point2D const& b, t_Point2D* sortie)
{
    KIV_ASSERT(sortie != nullptr);
    t_Point2D pied;
    Projection(&p, &a, &b, &pied);
    double const d = t_Point2D::Distance(p, pied);
    t_Point2D image = pied;
    if (!estNul(d))
        V_D_U(&pied, d, &pied, &p, &image);
    *sortie = image;
}

void Unitaire(t_Point2D const& v, t_Point2D* sortie)
{
    KIV_ASSERT(sortie != nullptr);
    double const module = v.Module();
    // Exactly zero only: very short vectors still have a direction.
    if (module == 0.0)
        KIV_THROW(KivSystem::FatalError(texteInattendu()));
    t_Point2D const u(v.x / module, v.y / module);
    *sortie = u;
}

void Directeur_Unitaire(t_Point2D const& a, t_Point2D const& b, t_Point2D* sortie)
{
    KIV_ASSERT(sortie != nullptr);
    t_Point2D direction = a - b;
    double const module = direction.Module();
    if (module > 0.0)
        direction = t_Point2D(direction.x / module, direction.y / module);
    *sortie = direction;
}

void V_D_U(t_Point2D const* p, double d, t_Point2D const* a, t_Point2D const* b, t_Point2D* sortie)
{
    KIV_ASSERT(p != nullptr && a != nullptr && b != nullptr && sortie != nullptr);
    t_Point2D direction;
    if (d < 0.0)
        Directeur_Unitaire(*b, *a, &direction);
    else
        Directeur_Unitaire(*a, *b, &direction);
    *sortie = *p + std::abs(d) * direction;
}

void V_D_Dir(t_Point2D const* p, double d, t_Point2D const* direction, t_Point2D* sortie)
{
    // This one reports nulls as a failed computation, as its callers expect.
    if (p == nullptr || direction == nullptr || sortie == nullptr)
        KIV_THROW(KivSystem::FatalError(texteInattendu()));
    *sortie = *p + d * *direction;
}

double Angle_Vect(t_Point2D const* a, t_Point2D const* b, t_Point2D const* c, t_Point2D const* d)
{
    KIV_ASSERT(a != nullptr && b != nullptr && c != nullptr && d != nullptr);
    t_Point2D u = *b - *a;
    t_Point2D v = *d - *c;
    if (Para_Ligne(a, b, c, d))
        return t_Point2D::ProdScal(u, v) >= 0.0 ? 0.0 : k_Pi;
    // Not parallel: both directions have a length and the cross product a sign.
    short const signe = Vectoriel_Positif(&u, &v);
    return signe * LIB_Arc_Cosinus(t_Point2D::ProdScal(unitaire(u), unitaire(v)));
}

double Pente(double x1, double y1, double x2, double y2)
{
    if (estNul(x2 - x1))
        return std::numeric_limits<double>::infinity();
    return (y2 - y1) / (x2 - x1);
}

double Calculer_Aire(t_Point_KIV const* premier, t_Point_KIV const* dernier)
{
    KIV_ASSERT(premier != nullptr || dernier != nullptr);
    if (premier == nullptr)
        return 0.0;
    // The walk must meet the last point: a null link, or a return to the first
    // point before it, means it is not on this run, and the walk would never end.
    double somme = 0.0;
    t_Point_KIV const* point = premier;
    for (;;) {
        t_Point_KIV const* const suivant = point->Vecteur_Suivant;
        KIV_ASSERT(suivant != nullptr);
        somme += point->x * suivant->y - point->y * suivant->x;
        if (suivant == dernier)
            break;
        KIV_ASSERT(suivant != premier);
        point = suivant;
    }
    return std::abs(somme / 2.0);
}

// A member of the plane point, written here because it is made of this family's
// tests; the geometry floor stays free of the pattern layer.
bool t_Point2D::Entre_Delta(t_Point2D const* a, t_Point2D const* b, double delta) const
{
    KIV_ASSERT(a != nullptr && b != nullptr);
    t_Point2D const& s = *this;
    // The segment's box grown by delta, ends included, rejects first.
    if (a->x < std::min(s.x, b->x) - delta || a->x > std::max(s.x, b->x) + delta ||
        a->y < std::min(s.y, b->y) - delta || a->y > std::max(s.y, b->y) + delta)
        return false;
    if (Egal_Vecteur(s, *b))
        return Egal_Vecteur_Delta(a, &s, delta);

    // The foot of a on the line; the segment has a direction here.
    t_Point2D pied = *a;
    if (a->x != s.x || a->y != s.y) {
        t_Point2D vers_a;
        t_Point2D vers_b;
        Unitaire(*a - s, &vers_a);
        Unitaire(*b - s, &vers_b);
        pied = s + (ProdScal(vers_a, vers_b) * Distance(*a, s)) * vers_b;
    }
    return Inclusivement_Entre(&s, &pied, b) && Egal_Vecteur_Delta(a, &pied, delta);
}
