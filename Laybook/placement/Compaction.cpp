#include "Laybook/placement/Compaction.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/MarkerNumeric.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/marker/contours/ContourObject.h"
#include "Laybook/marker/contours/Geometrie_Liste_Vect.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/objects/PolygoneTable.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "Laybook/placement/Placement_p.h"
#include "Laybook/placement/StCollapse.h"
#include "Laybook/support/HorlogeProcesseur.h"

#include <algorithm>

namespace KivSystem {

namespace {

constexpr long kTicksParSeconde = 1000000;

struct Chrono
{
    bool lu = false;
    std::clock_t debut = 0;
};

// Read on first use rather than at load, so no static initialisation order matters.
Chrono& chrono()
{
    static Chrono c;
    return c;
}

// The displacement that brings corner `de` onto corner `vers`, from the settings'
// zero vector.
t_Point2D vecteurCoins(Rect_Reel const& vers, Rect_Reel const& de)
{
    CDbMarkPointObject v = CDbMarkerShareGlobales::instance()->getOriginePoint();
    v.x = vers.Gauche - de.Gauche;
    v.y = vers.Bas - de.Bas;
    return t_Point2D(v.x, v.y);
}

// A fusion polygon copies these six fields of its model, so they, and not the size
// number, say whether two polygons are the same placed instance.
bool memeInstance(CDbPolygone const* a, CDbPolygone const* b)
{
    return a->Index_Piece == b->Index_Piece && a->Index_Grandeur == b->Index_Grandeur
        && a->Bundle_Lettre == b->Bundle_Lettre && a->No_Bundle == b->No_Bundle && a->Cote == b->Cote
        && a->Partie_Coupee == b->Partie_Coupee;
}

bool dansLePlan(CDbGrPolysObject* group)
{
    return group->getWorkSection() == 1;
}

void deplacerPolygones(CDbGrPolysObject* group, t_Point2D const& v)
{
    for (CDbPolygone* p = group->Premier_Poly; p != nullptr; p = p->Poly_Suivant)
        Add_Vect_Poly_Si(p, v);
}

// The rectangle a fused group's fusion polygon was built from; the group's own
// rectangle also holds texts and any further contour.
Rect_Reel rectFusion(CDbGrPolysObject* group)
{
    return group->Contours_Fusion != nullptr ? group->Get_Rect_Englobant_Blocking_Fusion() : group->Rect_Englobant;
}

// Polygons and fusion contours by one vector, so that they stay together.
void deplacerGroupeFusionne(CDbGrPolysObject* group, t_Point2D const& v)
{
    deplacerPolygones(group, v);
    if (group->Contours_Fusion != nullptr)
        group->Contours_Fusion->Add_Vect_Contours(v);
    group->Calcul_Rect_Englobant_Groupe();
}

// The fusion polygon of the list that was made from group g.
CDbPolygone* polygoneFusionDe(CDbPolygoneTable* list, CDbGrPolysObject* g)
{
    for (CDbPolygone* p : *list) {
        if (p != nullptr && p->Est_Poly_Fusion() && p->cloned() == g)
            return p;
    }
    return nullptr;
}

} // namespace

std::clock_t kTimerTimeout()
{
    Chrono& c = chrono();
    if (!c.lu) {
        c.debut = Lire_Horloge_Processeur();
        c.lu = true;
    }
    return c.debut;
}

void Redemarrer_kTimerTimeout()
{
    Chrono& c = chrono();
    c.debut = Lire_Horloge_Processeur();
    c.lu = true;
}

bool Verifier_kTimerTimeout()
{
    std::clock_t const debut = kTimerTimeout();
    std::clock_t const maintenant = Lire_Horloge_Processeur();
    if ((maintenant - debut) / kTicksParSeconde > kLimiteTempsCompaction) {
        CDbMarkerShareGlobales::instance()->setMaCancellation(1);
        return true;
    }
    return false;
}

long Compte_Nb_De_Polys_Du_Plan_Layer(CDbGrPolysObject* first, bool fusionAsOne)
{
    long n = 0;
    for (CDbGrPolysObject* g = first; g != nullptr; g = g->Suivant) {
        if (!dansLePlan(g))
            continue;
        if (fusionAsOne && g->Contours_Fusion != nullptr) {
            ++n;
            continue;
        }
        for (CDbPolygone* p = g->Premier_Poly; p != nullptr; p = p->Poly_Suivant)
            ++n;
    }
    return n;
}

CDbPolygoneTable* Nouvelle_Liste_De_N_Polygones_Plan_Layer(CDbGrPolysObject* first, bool fusionMode, long n, short* err)
{
    KIV_ASSERT(err != nullptr);
    *err = 0;
    if (n < 0) {
        *err = 3002;
        return nullptr;
    }
    // The list is filled slot by slot: a count that differs would write past the
    // slots or leave null ones that every step reads.
    KIV_ASSERT(n <= 32767);
    KIV_ASSERT(n == Compte_Nb_De_Polys_Du_Plan_Layer(first, fusionMode));

    auto* list = new CDbPolygoneTable(static_cast<int>(n));
    int k = 0;
    for (CDbGrPolysObject* g = first; g != nullptr; g = g->Suivant) {
        if (!dansLePlan(g))
            continue;
        if (fusionMode && g->Contours_Fusion != nullptr) {
            CDbPolygone* fusion = nullptr;
            Nouveau_Polygone_Du_Contour(g->Contours_Fusion, g->Premier_Poly, err, &fusion);
            if (*err != 0) {
                // The failed polygon is left in the out pointer.
                delete fusion;
                Detruire_Les_Poly_Fusions_Dans_Liste(list);
                Detruire_Le_Handle_Liste_De_Polygones(&list);
                return nullptr;
            }
            // The copy-back finds the fusion polygon by the group it stands for.
            fusion->setCloned(g);
            (*list)[k++] = fusion;
            continue;
        }
        for (CDbPolygone* p = g->Premier_Poly; p != nullptr; p = p->Poly_Suivant)
            (*list)[k++] = p;
    }
    return list;
}

void Detruire_Les_Poly_Fusions_Dans_Liste(CDbPolygoneTable* list)
{
    if (list == nullptr)
        return;
    for (CDbPolygone*& p : *list) {
        if (p != nullptr && p->Est_Poly_Fusion()) {
            delete p;
            p = nullptr;
        }
    }
}

void Remplacer_Polys_Originaux_Par_Polys_Spacing(CDbPolygoneTable* list, double gapX, double gapY, short* err)
{
    KIV_ASSERT(list != nullptr && err != nullptr);
    *err = 0;
    if (Egal_Zero(gapX / 2.0, kZero) && Egal_Zero(gapY / 2.0, kZero))
        return;
    for (CDbPolygone* p : *list) {
        KIV_ASSERT(p != nullptr);
        DbStCollapse::Faire_Contour_Travail_Sur_Poly_A_Placer(p, gapX, gapY, err);
        if (*err != 0)
            return;
        p->Calc_Rect_Englobant_Selon_Dernier_Contour(false);
    }
}

void Remplacer_Polys_Spacing_Par_Polys_Originaux(CDbPolygoneTable* list, double gapX, double gapY)
{
    KIV_ASSERT(list != nullptr);
    if (Egal_Zero(gapX / 2.0, kZero) && Egal_Zero(gapY / 2.0, kZero))
        return;
    for (CDbPolygone* p : *list) {
        KIV_ASSERT(p != nullptr);
        p->Eliminer_Dernier_Contour();
        p->Calc_Rect_Englobant_Selon_Dernier_Contour(false);
    }
}

short Index_Poly_A_Placer_Dans_Liste_XX(CDbPolygoneTable* list, CDbPolygone* polygon, short* err)
{
    KIV_ASSERT(err != nullptr);
    *err = 0;
    if (list == nullptr || polygon == nullptr) {
        *err = 8006;
        return 0;
    }
    int const i = list->indexOf(polygon);
    return static_cast<short>(i + 1);
}

void Add_Vect_Poly_Si(CDbPolygone* polygon, t_Point2D const& v)
{
    KIV_ASSERT(polygon != nullptr);
    t_Point2D w(v);
    // A piece on the fold never leaves the fold line.
    if (polygon->Sur_Pli && !Egal_Zero(w.y, kZero))
        w.y = 0.0;
    if (!vecteurNul(w))
        polygon->Translate_Poly(w);
}

void Scale_Poly(CDbPolygone* polygon, double sxPercent, double syPercent)
{
    KIV_ASSERT(polygon != nullptr);
    short const top = polygon->Index_Transfo;
    // Four levels: a push on a full stack would write past the last one.
    KIV_ASSERT(top >= 0 && top < 3);
    CDbVecteursObjectTable* courant = polygon->Liste_Vect_Contour[top];
    KIV_ASSERT(courant != nullptr);

    float const f = static_cast<float>(sxPercent / 100.0);
    float const g = Sont_Egaux(sxPercent, syPercent) ? f : static_cast<float>(syPercent / 100.0);
    CDbVecteursObjectTable* copie = nullptr;
    Dupliquer_Liste_Vect(courant, &copie);
    KIV_ASSERT(copie != nullptr);
    Scale_X_Y_Liste_Vecteurs(copie, polygon->Centre, f, g);
    short const niveau = static_cast<short>(top + 1);
    polygon->Remplace_Contour(niveau, copie);
    polygon->Sorte_liste_vect_poly[niveau] = 0;
    polygon->Index_Transfo = niveau;
    polygon->Calc_Rect_Englobant_Selon_Dernier_Contour(false);
}

void Eliminer_Scale_Poly(CDbPolygone* polygon)
{
    KIV_ASSERT(polygon != nullptr);
    polygon->Eliminer_Dernier_Contour();
    CDbMarkPointObject const ancien = polygon->Centre;
    polygon->Calc_Rect_Englobant_Selon_Dernier_Contour(false);
    t_Point2D const v(ancien.x - polygon->Centre.x, ancien.y - polygon->Centre.y);
    if (!vecteurNul(v))
        Add_Vect_Poly_Si(polygon, v);
}

void Retourne_GrPolys_Et_Poly_Ref(CDbPolygone* polygon, CDbGrPolysObject* first, short* err, CDbPolygone** found,
                                  CDbGrPolysObject** group)
{
    KIV_ASSERT(err != nullptr && found != nullptr && group != nullptr);
    *err = 0;
    *found = nullptr;
    *group = nullptr;
    if (first == nullptr) {
        *err = 3018;
        return;
    }
    if (polygon == nullptr) {
        *err = 3023;
        return;
    }
    for (CDbGrPolysObject* g = first; g != nullptr; g = g->Suivant) {
        for (CDbPolygone* p = g->Premier_Poly; p != nullptr; p = p->Poly_Suivant) {
            if (memeInstance(p, polygon)) {
                *found = p;
                *group = g;
                return;
            }
        }
    }
}

void Asservir_GrPolys_Place_Au_GrPolys_Traite(CDbGrPolysObject* placed, CDbGrPolysObject* treated,
                                              CDbPolygoneTable* list, bool fusionMode, short* err)
{
    KIV_ASSERT(err != nullptr);
    *err = 0;
    // The clone keeps the chain's order, group for group and polygon for polygon, so
    // each copy goes back to the polygon it was made from. A search by identity would
    // not do: copies that share all six fields are real (the same piece twice in one
    // bundle, a slave's copied bundle, a foreign file), and the first of them would
    // take every move.
    CDbGrPolysObject* p = placed;
    for (CDbGrPolysObject* t = treated; t != nullptr; t = t->Suivant, p = p != nullptr ? p->Suivant : nullptr) {
        if (fusionMode && t->Contours_Fusion != nullptr && list != nullptr) {
            CDbPolygone* premier = t->Premier_Poly;
            if (premier == nullptr) {
                *err = 3023;
                return;
            }
            CDbPolygone* const fusion = polygoneFusionDe(list, t);
            if (fusion == nullptr)
                continue;
            // Both vectors are taken against the rectangle the fusion polygon was built
            // from: the group's own rectangle also holds texts and further contours,
            // and polygons moved against it would part from their contours.
            t_Point2D v = vecteurCoins(fusion->Rect_Englobant, rectFusion(t));
            if (!vecteurNul(v))
                deplacerGroupeFusionne(t, v);

            if (placed == nullptr) {
                *err = 3018;
                return;
            }
            if (p == nullptr || p->Premier_Poly == nullptr || !memeInstance(p->Premier_Poly, premier))
                continue;
            v = vecteurCoins(fusion->Rect_Englobant, rectFusion(p));
            if (!vecteurNul(v))
                deplacerGroupeFusionne(p, v);
            continue;
        }
        CDbPolygone* twin = p != nullptr ? p->Premier_Poly : nullptr;
        for (CDbPolygone* q = t->Premier_Poly; q != nullptr;
             q = q->Poly_Suivant, twin = twin != nullptr ? twin->Poly_Suivant : nullptr) {
            if (placed == nullptr) {
                *err = 3018;
                return;
            }
            if (twin == nullptr || !memeInstance(q, twin))
                continue;
            t_Point2D const v = vecteurCoins(q->Rect_Englobant, twin->Rect_Englobant);
            if (!vecteurNul(v)) {
                Add_Vect_Poly_Si(twin, v);
                p->Calcul_Rect_Englobant_Groupe();
            }
        }
    }
}

Rect_Reel Rectangle_Englobant_Selection(CDbGrPolysObject* first, short* err)
{
    KIV_ASSERT(err != nullptr);
    *err = 0;
    Rect_Reel r(5000.0, -5000.0, -5000.0, 5000.0);
    r.Vide = false;
    for (CDbGrPolysObject* g = first; g != nullptr; g = g->Suivant) {
        if (g->Get_Selection())
            r.Englobe(g->Rect_Englobant);
    }
    return r;
}

double Debut_En_X_Des_Overlaps_Placement(CDbPolygoneTable* list, double width, short* err)
{
    KIV_ASSERT(err != nullptr);
    *err = 0;
    double const plancher = -10.0;
    if (list == nullptr || list->isEmpty())
        return plancher;
    double m = 5000.0;
    double s = 0.0;
    for (CDbPolygone* p : *list) {
        KIV_ASSERT(p != nullptr);
        Rect_Reel const& r = p->Rect_Englobant;
        if (r.Haut > width + 0.000066)
            m = std::min(m, r.Gauche);
        s += r.Droite - r.Gauche;
    }
    return std::max(m - 1.5 * s / list->size(), plancher);
}

} // namespace KivSystem
