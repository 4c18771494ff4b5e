#include "Laybook/placement/Poussees.h"
#include "Laybook/placement/Poussees_p.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/MarkerNumeric.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/geo/Rect_Util_Marker.h"
#include "Laybook/marker/contours/ContourObject.h"
#include "Laybook/marker/contours/ContourObjectsTable.h"
#include "Laybook/marker/contours/Geometrie_Liste_Vect.h"
#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/objects/PolygoneTable.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "Laybook/placement/Compaction.h"
#include "Laybook/placement/Placement_p.h"
#include "Laybook/placement/Separation.h"
#include "Laybook/placement/Tranches.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace KivSystem {

namespace {

constexpr double kBordHaut = 0.000066;
constexpr double kDistanceMax = 5000.0;

CDbMarkerShareGlobales* reglages()
{
    return CDbMarkerShareGlobales::instance();
}

bool annule()
{
    return reglages()->getMaCancellation() != 0;
}

// A contour for one distance search: level 0 is the polygon's top list, shared and
// let go of before the contour dies, or a rectangle contour of its own.
class ContourTemporaire
{
public:
    ContourTemporaire(CDbPolygone* p, bool rectangle) : Partage(!rectangle)
    {
        if (rectangle)
            Creer_Liste_Vect_Du_Rect(p->Rect_Englobant, &C.Liste_Vect_Contour[0]);
        else
            C.Liste_Vect_Contour[0] = p->Get_Liste_Dernier_Contour();
        KIV_ASSERT(C.Liste_Vect_Contour[0] != nullptr);
        C.Rect_Englobant = p->Rect_Englobant;
        C.Rect_Inter = p->Rect_Englobant;
        C.Centre = p->Centre;
    }
    ContourTemporaire(ContourTemporaire const&) = delete;
    ContourTemporaire& operator=(ContourTemporaire const&) = delete;
    ~ContourTemporaire()
    {
        if (Partage)
            C.Liste_Vect_Contour[0] = nullptr;
    }

    CDbContourObject C;

private:
    bool Partage;
};

// The closed intersection; empty only when the rectangles are apart.
bool intersection(Rect_Reel const& a, Rect_Reel const& b, Rect_Reel* out)
{
    Rect_Reel r(std::max(a.Gauche, b.Gauche), std::min(a.Haut, b.Haut), std::min(a.Droite, b.Droite),
                std::max(a.Bas, b.Bas));
    if (r.Gauche > r.Droite || r.Bas > r.Haut)
        return false;
    r.Vide = false;
    *out = r;
    return true;
}

bool intervallesSeTouchent(double a0, double a1, double b0, double b1)
{
    return a0 <= b1 && b0 <= a1;
}

void Distance(CDbPolygoneTable* list, CDbPolygone* p, short direction, Rect_Reel const& bound, short* err,
              CDbMarkPointObject* v, bool* blocked, short* nearest)
{
    Distance_Poly_Liste_Polys(list, p, false, direction, bound, err, v, blocked, nearest);
}

// The bound of a move down, left or right: the polygon's own rectangle opened on one side.
Rect_Reel borne(CDbPolygone* p, short direction, double loin)
{
    Rect_Reel b = p->Rect_Englobant;
    b.Vide = false;
    switch (direction) {
    case 1:
        b.Gauche = -kZero;
        break;
    case 2:
        b.Droite = loin;
        break;
    case 3:
        b.Bas = -kZero;
        break;
    default:
        break;
    }
    return b;
}

short positionDans(CDbPolygoneTable* list, CDbPolygone* p)
{
    short err = 0;
    short const i = Index_Poly_A_Placer_Dans_Liste_XX(list, p, &err);
    // A polygon outside the working list has no slot in the neighbour tables.
    KIV_ASSERT(err == 0 && i > 0);
    return i;
}

// The polygons of the list whose outline crosses p's (touching counts, as in every test
// of the pushes).
std::vector<CDbPolygone*> croises(CDbPolygoneTable* list, CDbPolygone* p)
{
    std::vector<CDbPolygone*> out;
    CDbVecteursObjectTable* const l = p->Get_Liste_Dernier_Contour();
    for (CDbPolygone* q : *list) {
        if (q != p
            && Liste_Vect_Intersection(t_Acces_Liste_Vecteurs(l),
                                       t_Acces_Liste_Vecteurs(q->Get_Liste_Dernier_Contour()), p->Rect_Englobant,
                                       q->Rect_Englobant))
            out.push_back(q);
    }
    return out;
}

// The polygon that sticks out comes down with one pushed under it. When it also rests
// on a polygon that stays, the same move would take it into that one, and nothing
// would take it out again: it then comes down only as far as it is free to.
void descendreAvec(CDbPolygoneTable* list, CDbPolygone* reference, CDbMarkPointObject const& v, short* err)
{
    std::vector<CDbPolygone*> const avant = croises(list, reference);
    reference->Translate_Poly(v);
    std::vector<CDbPolygone*> const apres = croises(list, reference);
    bool const nouveau = std::any_of(apres.begin(), apres.end(), [&avant](CDbPolygone* q) {
        return std::find(avant.begin(), avant.end(), q) == avant.end();
    });
    if (!nouveau)
        return;
    reference->Translate_Poly(vecteur(0.0, -v.y));
    CDbMarkPointObject libre;
    bool bloque = false;
    short proche = 0;
    Distance(list, reference, 3, borne(reference, 3, 0.0), err, &libre, &bloque, &proche);
    if (*err == 0 && !bloque && libre.y < 0.0)
        reference->Translate_Poly(vecteur(0.0, std::max(libre.y, v.y)));
}

} // namespace

void Detection_Voisins_Poly(CDbPolygoneTable* list, CDbPolygone* polygon, bool inX, CDbPolygoneTable* out, short* err)
{
    KIV_ASSERT(list != nullptr && polygon != nullptr && out != nullptr && err != nullptr);
    *err = 0;
    Rect_Reel const& r = polygon->Rect_Englobant;
    for (CDbPolygone* q : *list) {
        KIV_ASSERT(q != nullptr);
        if (q == polygon)
            continue;
        Rect_Reel const& s = q->Rect_Englobant;
        bool const voisin = inX ? intervallesSeTouchent(r.Gauche, r.Droite, s.Gauche, s.Droite)
                                : intervallesSeTouchent(r.Bas, r.Haut, s.Bas, s.Haut);
        if (voisin)
            out->append(q);
    }
    ShellSort_Cutter_Selon_Parametre(out, inX ? Triage_Y_Min_Croissant : Triage_X_Min_Croissant);
}

void Les_Voisins_Gauche_Poly(CDbPolygoneTable* list, CDbPolygone* polygon, CDbPolygoneTable* out, short* err)
{
    KIV_ASSERT(list != nullptr && polygon != nullptr && out != nullptr && err != nullptr);
    *err = 0;
    for (CDbPolygone* q : *list) {
        KIV_ASSERT(q != nullptr);
        if (q->Rect_Englobant.Droite < polygon->Rect_Englobant.Droite)
            out->append(q);
    }
}

void Les_Voisins_Droite_Poly(CDbPolygoneTable* list, CDbPolygone* polygon, CDbPolygoneTable* out, short* err)
{
    KIV_ASSERT(list != nullptr && polygon != nullptr && out != nullptr && err != nullptr);
    *err = 0;
    for (CDbPolygone* q : *list) {
        KIV_ASSERT(q != nullptr);
        if (q->Rect_Englobant.Gauche > polygon->Rect_Englobant.Gauche)
            out->append(q);
    }
}

namespace {

// Beyond the travel bound by more than this, a rectangle is out of reach. An axis
// distance falls short of the rectangles' gap by rounding only (some 1e-11 at
// coordinates of 5000) or by a touch that counts as 0, which happens below 0.00006:
// the margin covers both many times over.
constexpr double kMargeHorsDePortee = 0.001;

// A polygon of the sweep, in list order, and its distance from the search's start
// once measured (NaN before).
struct Candidat
{
    CDbPolygone* Poly;
    Rect_Reel Inter;
    short Position;
    double Ecart;
    double Depuis_Depart;
};

double mesurer(ContourTemporaire const& s, Candidat const& c, bool useRectangles, short direction, double d)
{
    ContourTemporaire o(c.Poly, useRectangles);
    o.C.Rect_Inter = c.Inter;
    return Distance_Poly_A_Poly_Ortho(s.C, o.C, d, direction);
}

// The search proper: the candidates in list order whose rectangle lies within the
// reach, each measured from the distance found so far, a strictly nearer one taking
// its place, until a touch.
void plier(ContourTemporaire const& s, std::vector<Candidat> const& candidats, double portee, bool useRectangles,
           short direction, double* distance, short* nearest)
{
    double const depart = *distance;
    for (Candidat const& c : candidats) {
        if (c.Ecart > portee)
            continue;
        // Measured from the same start before: the same answer.
        double const d = *distance == depart && !std::isnan(c.Depuis_Depart)
            ? c.Depuis_Depart
            : mesurer(s, c, useRectangles, direction, *distance);
        if (std::fabs(d) < std::fabs(*distance)) {
            *distance = d;
            *nearest = c.Position;
        }
        if (Egal_Zero(*distance, kZero))
            break;
    }
}

// The largest rectangle gap a candidate can have and still matter to the search;
// infinite when every candidate must be measured.
//
// Whatever the order, once the search has passed a candidate it stands at most at
// that candidate's key, the larger of its gap and its distance. So the candidates are
// measured nearest rectangle first until the next gap exceeds the smallest key S
// seen. A candidate whose gap exceeds S by the margin is never reached and never
// nearer than S, so it changes nothing wherever it stands in the list and the search
// skips it; it measures every other candidate in list order, so ties go where they
// always went. That holds while no candidate kept beyond S measures at or below S,
// which only a touch or rounding at the bound could do; then nothing is skipped.
double portee(ContourTemporaire const& s, std::vector<Candidat>& candidats, bool useRectangles, short direction,
              double depart)
{
    double const tout = std::numeric_limits<double>::infinity();
    if (candidats.size() < 2 || Egal_Zero(depart, kZero))
        return tout;
    // The first few gaps settle the bound: each is found by a pass, in (gap, position)
    // order, rather than by sorting them all.
    double borne = std::fabs(depart);
    Candidat const* precedent = nullptr;
    auto depuisDepart = [&](Candidat& c) {
        if (std::isnan(c.Depuis_Depart))
            c.Depuis_Depart = mesurer(s, c, useRectangles, direction, depart);
        return std::fabs(c.Depuis_Depart);
    };
    auto apres = [](Candidat const& c, Candidat const* p) {
        return p == nullptr || c.Ecart > p->Ecart || (c.Ecart == p->Ecart && c.Position > p->Position);
    };
    for (;;) {
        Candidat* suivant = nullptr;
        for (Candidat& c : candidats) {
            if (apres(c, precedent) && (suivant == nullptr || !apres(c, suivant)))
                suivant = &c;
        }
        if (suivant == nullptr || suivant->Ecart > borne)
            break;
        borne = std::min(borne, std::max(suivant->Ecart, depuisDepart(*suivant)));
        precedent = suivant;
    }
    borne = std::max(borne, kZero);
    for (Candidat& c : candidats) {
        if (c.Ecart > borne && c.Ecart <= borne + kMargeHorsDePortee && c.Ecart < std::fabs(depart)
            && !(depuisDepart(c) > borne))
            return tout;
    }
    return borne + kMargeHorsDePortee;
}

void distanceListe(CDbPolygoneTable* list, CDbPolygone* polygon, bool useRectangles, short direction,
                   Rect_Reel bound, short* err, CDbMarkPointObject* vector, bool* blocked, short* nearest,
                   bool elaguer)
{
    KIV_ASSERT(list != nullptr && polygon != nullptr && err != nullptr && vector != nullptr && blocked != nullptr
               && nearest != nullptr);
    *vector = vecteur(0.0, 0.0);
    *err = 0;
    *nearest = 0;
    *blocked = false;

    Rect_Reel const& r = polygon->Rect_Englobant;
    Rect_Reel balayage = r;
    balayage.Vide = false;
    bool auBord = false;
    double distance = 0.0;
    switch (direction) {
    case 1:
        balayage.Gauche = bound.Gauche;
        auBord = bound.Gauche >= r.Gauche;
        distance = bound.Gauche - r.Gauche;
        break;
    case 2:
        balayage.Droite = bound.Droite;
        auBord = r.Droite >= bound.Droite;
        distance = bound.Droite - r.Droite;
        break;
    case 3:
        balayage.Bas = bound.Bas;
        auBord = bound.Bas >= r.Bas;
        distance = bound.Bas - r.Bas;
        break;
    case 4:
        balayage.Haut = bound.Haut;
        auBord = r.Haut >= bound.Haut;
        distance = bound.Haut - r.Haut;
        break;
    default:
        // No axis to move along.
        *blocked = true;
        return;
    }
    if (auBord) {
        *blocked = true;
        return;
    }

    ContourTemporaire s(polygon, useRectangles);
    s.C.Rect_Inter = balayage;
    bool const enX = direction == 1 || direction == 2;

    std::vector<Candidat> candidats;
    for (int i = 0; i < list->size(); ++i) {
        CDbPolygone* q = (*list)[i];
        KIV_ASSERT(q != nullptr);
        if (q == polygon)
            continue;
        // Most of the list lies off the sweep: these sides settle it before the
        // intersection is built.
        Rect_Reel const& rq = q->Rect_Englobant;
        if (rq.Gauche > balayage.Droite || balayage.Gauche > rq.Droite || rq.Bas > balayage.Haut
            || balayage.Bas > rq.Haut)
            continue;
        Rect_Reel inter;
        if (!intersection(rq, balayage, &inter))
            continue;
        bool const chevauche = useRectangles
            ? Deux_Rect_Intersection(&r, &q->Rect_Englobant)
            : Liste_Vect_Intersection(t_Acces_Liste_Vecteurs(polygon->Get_Liste_Dernier_Contour()),
                                      t_Acces_Liste_Vecteurs(q->Get_Liste_Dernier_Contour()), r, q->Rect_Englobant);
        if (chevauche) {
            *blocked = true;
            return;
        }
        if (enX) {
            inter.Gauche = balayage.Gauche;
            inter.Droite = balayage.Droite;
        } else {
            inter.Bas = balayage.Bas;
            inter.Haut = balayage.Haut;
        }
        candidats.push_back({q, inter, static_cast<short>(i + 1),
                             Ecart_Rectangles_Selon_Direction(r, q->Rect_Englobant, direction),
                             std::numeric_limits<double>::quiet_NaN()});
    }

    double const limite = elaguer ? portee(s, candidats, useRectangles, direction, distance)
                                  : std::numeric_limits<double>::infinity();
    plier(s, candidats, limite, useRectangles, direction, &distance, nearest);

    if (std::fabs(distance) >= kDistanceMax)
        distance = kDistanceMax;
    if (!Egal_Zero(distance, kZero))
        distance -= distance > 0.0 ? kZero : -kZero;
    if (enX)
        vector->x = distance;
    else
        vector->y = distance;
}

} // namespace

void Distance_Poly_Liste_Polys(CDbPolygoneTable* list, CDbPolygone* polygon, bool useRectangles, short direction,
                               Rect_Reel bound, short* err, CDbMarkPointObject* vector, bool* blocked, short* nearest)
{
    distanceListe(list, polygon, useRectangles, direction, bound, err, vector, blocked, nearest, true);
}

void Distance_Poly_Liste_Polys_Sans_Elagage(CDbPolygoneTable* list, CDbPolygone* polygon, bool useRectangles,
                                            short direction, Rect_Reel bound, short* err, CDbMarkPointObject* vector,
                                            bool* blocked, short* nearest)
{
    distanceListe(list, polygon, useRectangles, direction, bound, err, vector, blocked, nearest, false);
}

void Pousser_Polys_Et_Voisins_Selon_Parcours(Rect_Reel region, CDbPolygoneTable* list, CDbPolygoneTable* toPush,
                                             Liste_De_Tranches_Data* table, short direction, double maxMove,
                                             CDbPolygone* reference, double width, double length,
                                             CDbPolygoneTable* moved, short* err)
{
    KIV_ASSERT(list != nullptr && toPush != nullptr && table != nullptr && moved != nullptr && err != nullptr);
    *err = 0;
    double const moveMin = reglages()->getMoveMinConsidere();

    // Each moved polygon hands the push on to its neighbours before the next polygon
    // of its own list is taken: an explicit stack keeps that order without recursing
    // once per polygon of a long column.
    struct Cadre
    {
        CDbPolygoneTable* liste;
        int suivant;
    };
    std::vector<Cadre> pile{{toPush, 0}};
    // A polygon that stayed where it was stays again while nothing has moved since,
    // and nothing but this loop moves the list's polygons meanwhile: its search is not
    // run twice. A slot holds the count of moves at the polygon's last search.
    long mouvements = 0;
    std::vector<long> dernierEssai(static_cast<std::size_t>(list->size()), -1);
    while (!pile.empty()) {
        Cadre& cadre = pile.back();
        if (cadre.suivant >= cadre.liste->size()) {
            pile.pop_back();
            continue;
        }
        CDbPolygoneTable* const liste = cadre.liste;
        int const position = cadre.suivant++;
        CDbPolygone* p = (*liste)[position];
        KIV_ASSERT(p != nullptr);

        Verifier_kTimerTimeout();
        if (annule() || p->Rect_Englobant.Gauche < region.Gauche || p->Rect_Englobant.Gauche > region.Droite)
            continue;

        long const slot = liste == list ? position : positionDans(list, p) - 1;
        long& essai = dernierEssai[static_cast<std::size_t>(slot)];
        if (essai == mouvements)
            continue;
        essai = mouvements;
        CDbMarkPointObject v;
        bool bloque = false;
        short proche = 0;
        Distance(list, p, direction, borne(p, direction, length + maxMove), err, &v, &bloque, &proche);
        if (*err != 0)
            return;

        bool bouge = false;
        switch (direction) {
        case 3: {
            double const d = -v.y;
            if (d > moveMin && !bloque
                && (reference == nullptr || reference->Rect_Englobant.Haut > width + kBordHaut)) {
                CDbMarkPointObject const w = vecteur(0.0, v.y);
                Add_Vect_Poly_Si(p, w);
                // When the polygon that sticks out is the one pushed, it has already moved.
                if (reference != nullptr && reference != p) {
                    descendreAvec(list, reference, w, err);
                    if (*err != 0)
                        return;
                }
                bouge = true;
            }
            break;
        }
        case 1: {
            double const d = -v.x;
            if (d > moveMin && !bloque) {
                Add_Vect_Poly_Si(p, vecteur(v.x, 0.0));
                bouge = true;
            }
            break;
        }
        case 2: {
            double d = v.x;
            if (d > moveMin && p->Rect_Englobant.Droite + d < length + maxMove && !bloque) {
                if (d > 100.0)
                    d = maxMove;
                Add_Vect_Poly_Si(p, vecteur(d, 0.0));
                bouge = true;
            }
            break;
        }
        default:
            break;
        }
        if (!bouge)
            continue;
        ++mouvements;
        moved->append(p);
        CDbPolygoneTable* voisins = table->Get_Tranche(slot);
        if (voisins != nullptr)
            pile.push_back({voisins, 0});
    }
}

void Decoller_Et_Pousser_Poly_Et_Voisins(Rect_Reel region, CDbPolygoneTable* list, CDbPolygone* polygon,
                                         Liste_De_Tranches_Data* verticalTable, CDbPolygoneTable* neighbours,
                                         CDbPolygoneTable* moved, CDbPolygone* reference, double width, double length,
                                         short* err, bool* movedFlag)
{
    KIV_ASSERT(list != nullptr && polygon != nullptr && verticalTable != nullptr && neighbours != nullptr
               && moved != nullptr && err != nullptr && movedFlag != nullptr);
    *err = 0;
    *movedFlag = false;
    CDbMarkerShareGlobales* g = reglages();
    double const moveMin = g->getMoveMinConsidere();
    CDbMarkPointObject v;
    bool bloque = false;
    short proche = 0;

    Distance(list, polygon, 3, borne(polygon, 3, 0.0), err, &v, &bloque, &proche);
    if (*err != 0)
        return;
    if (-v.y > moveMin && !bloque) {
        Add_Vect_Poly_Si(polygon, vecteur(0.0, v.y));
        *movedFlag = true;
    } else {
        Distance(list, polygon, 1, borne(polygon, 1, 0.0), err, &v, &bloque, &proche);
        if (*err != 0)
            return;
        CDbMarkPointObject const depart = polygon->Centre;
        if (v.x < -0.0001 && !bloque)
            Add_Vect_Poly_Si(polygon, vecteur(v.x, 0.0));

        Distance(list, polygon, 2, borne(polygon, 2, kDistanceMax), err, &v, &bloque, &proche);
        if (*err != 0)
            return;
        double d = v.x;
        if (!(d > moveMin) || bloque)
            return;
        // The long-run cap applies above 100.
        d = std::min(d, d > 100.0 ? g->getMoveMaxCoupDroite() : g->getMoveMaxCoupGauche());
        double const iterations = g->getIterationsAvantPousser();
        double const pas = d / iterations;
        short const n = Tronquer_Int16_Sature(iterations);
        double meilleure = kZero;
        double meilleurX = 0.0;
        for (short i = 1; i <= n; ++i) {
            Add_Vect_Poly_Si(polygon, vecteur(pas, 0.0));
            Distance(list, polygon, 3, borne(polygon, 3, 0.0), err, &v, &bloque, &proche);
            if (*err != 0)
                return;
            if (-v.y > meilleure && !bloque) {
                meilleure = -v.y;
                meilleurX = polygon->Centre.x;
            }
        }
        if (meilleurX > kZero && meilleure > kZero && !bloque) {
            Add_Vect_Poly_Si(polygon, vecteur(meilleurX - polygon->Centre.x, -meilleure));
            *movedFlag = true;
        } else {
            Add_Vect_Poly_Si(polygon, vecteur(depart.x - polygon->Centre.x, depart.y - polygon->Centre.y));
            return;
        }
    }
    Pousser_Polys_Et_Voisins_Selon_Parcours(region, list, neighbours, verticalTable, 3, kDistanceMax, reference, width,
                                            length, moved, err);
}

void Pousser_Polys_Et_Voisins_En_Bas(Rect_Reel region, CDbPolygoneTable* list, Liste_De_Tranches_Data* verticalTable,
                                     Liste_De_Tranches_Data*, CDbPolygone* reference, double width, double length,
                                     short* err)
{
    KIV_ASSERT(list != nullptr && verticalTable != nullptr && reference != nullptr && err != nullptr);
    *err = 0;
    CDbPolygoneTable* const voisinsRef = verticalTable->Get_Tranche(positionDans(list, reference) - 1);
    KIV_ASSERT(voisinsRef != nullptr);
    auto dansLeVoisinage = [&](CDbPolygone* p) {
        if (Poly_Est_Dans_Liste_Polys(p, voisinsRef))
            return true;
        for (CDbPolygone* n : *voisinsRef) {
            CDbPolygoneTable* second = verticalTable->Get_Tranche(positionDans(list, n) - 1);
            if (second != nullptr && Poly_Est_Dans_Liste_Polys(p, second))
                return true;
        }
        return false;
    };

    CDbPolygoneTable bouges;
    for (int k = 0; k < list->size(); ++k) {
        CDbPolygone* p = (*list)[k];
        if (p != reference && !dansLeVoisinage(p))
            continue;
        Verifier_kTimerTimeout();
        if (annule() || !(reference->Rect_Englobant.Haut > width + kBordHaut))
            continue;
        CDbPolygoneTable* voisins = verticalTable->Get_Tranche(k);
        KIV_ASSERT(voisins != nullptr);
        bool bouge = false;
        Decoller_Et_Pousser_Poly_Et_Voisins(region, list, p, verticalTable, voisins, &bouges, reference, width, length,
                                            err, &bouge);
        if (*err != 0)
            return;
    }
}

namespace {

// How much of the narrower extent two rectangles share, seen looking along Y (X
// extents, enY) or along X (Y extents).
double partageVue(Rect_Reel const& a, Rect_Reel const& b, bool enY)
{
    Rect_Reel inter;
    bool const disjoints = enY ? !intervallesSeTouchent(a.Gauche, a.Droite, b.Gauche, b.Droite)
                               : !intervallesSeTouchent(a.Bas, a.Haut, b.Bas, b.Haut);
    if (disjoints || !intersection(a, b, &inter))
        return 0.0;
    if (enY)
        return Deux_Rectangle_Se_Croisent_Au_Complet_En_Y(a, b) ? 1.0 : Partie_Vue_Par_Regardant_En_Y(a, b);
    return Deux_Rectangle_Se_Croisent_Au_Complet_En_X(a, b) ? 1.0 : Partie_Vue_Par_Regardant_En_X(a, b);
}

} // namespace

void Liberer_Obstacles_Et_Pousser_En_Bas(Rect_Reel region, CDbPolygoneTable* list,
                                         Liste_De_Tranches_Data* verticalTable, Liste_De_Tranches_Data* lateralTable,
                                         CDbPolygone* polygon, double width, double length, short* err)
{
    KIV_ASSERT(list != nullptr && verticalTable != nullptr && lateralTable != nullptr && polygon != nullptr
               && err != nullptr);
    *err = 0;
    CDbMarkerShareGlobales* g = reglages();
    double const limite = width + kBordHaut;
    CDbPolygoneTable bouges;

    // Pushes cur's lateral neighbours on one side aside and, when one moved, tries to
    // unstick cur into the room made. Answers whether a neighbour moved.
    auto ecarter = [&](CDbPolygone* cur, short direction) {
        long const slot = positionDans(list, cur) - 1;
        CDbPolygoneTable* lateraux = lateralTable->Get_Tranche(slot);
        KIV_ASSERT(lateraux != nullptr);
        CDbPolygoneTable cote;
        if (direction == 1)
            Les_Voisins_Gauche_Poly(lateraux, cur, &cote, err);
        else
            Les_Voisins_Droite_Poly(lateraux, cur, &cote, err);
        if (*err != 0)
            return false;
        CDbPolygoneTable pousses;
        Pousser_Polys_Et_Voisins_Selon_Parcours(region, list, &cote, lateralTable, direction,
                                                direction == 1 ? kDistanceMax : g->getMoveMaxCoupDroite(), nullptr,
                                                width, length, &pousses, err);
        if (*err != 0 || pousses.isEmpty())
            return false;
        CDbPolygoneTable* verticaux = verticalTable->Get_Tranche(slot);
        KIV_ASSERT(verticaux != nullptr);
        bool bouge = false;
        Decoller_Et_Pousser_Poly_Et_Voisins(region, list, cur, verticalTable, verticaux, &bouges, cur, width, length,
                                            err, &bouge);
        return true;
    };

    CDbMarkPointObject v;
    bool bloque = false;
    short proche = 0;
    Distance(list, polygon, 3, borne(polygon, 3, 0.0), err, &v, &bloque, &proche);
    if (*err != 0)
        return;
    CDbPolygone* obstacle = proche > 0 ? (*list)[proche - 1] : nullptr;

    if (polygon->Rect_Englobant.Haut > limite && !(-v.y >= g->getMoveMinConsidere())) {
        ecarter(polygon, 1);
        if (*err != 0)
            return;
        ecarter(polygon, 2);
        if (*err != 0)
            return;
    }

    CDbPolygone* cur = polygon;
    short etatPrecedent = 2;
    CDbPolygone* obstaclePrecedent = obstacle;
    bool enregistre = false;
    int taille = 0;
    while (obstacle != nullptr) {
        Rect_Reel const rc = cur->Rect_Englobant;
        Rect_Reel const ro = obstacle->Rect_Englobant;
        double const vy = partageVue(rc, ro, true);
        double const hx = partageVue(rc, ro, false);
        Rect_Reel inter = rc;
        intersection(rc, ro, &inter);
        short etat = 0;
        if (hx < vy)
            etat = rc.Haut > inter.Haut && inter.Bas > ro.Bas ? 1 : 2;
        else
            etat = rc.Droite > inter.Droite && inter.Gauche > ro.Gauche ? 3 : 4;

        // The step's own flag: a step that moves nothing never counts an earlier move.
        bool bougeEtape = false;
        bool testArret = true;
        CDbPolygone* suivant = obstacle;
        if (etat == 3 || etat == 4) {
            bougeEtape = ecarter(cur, etat == 3 ? 1 : 2);
            if (*err != 0)
                return;
        } else if (etat == 1) {
            Distance(list, obstacle, 3, borne(obstacle, 3, 0.0), err, &v, &bloque, &proche);
            if (*err != 0)
                return;
            cur = obstacle;
            suivant = proche > 0 ? (*list)[proche - 1] : nullptr;
            bougeEtape = true;
            testArret = suivant == obstaclePrecedent;
        }

        bool arret = false;
        if (testArret && etat == etatPrecedent) {
            if (!enregistre) {
                enregistre = true;
                taille = bouges.size();
                arret = !bougeEtape;
            } else if (bouges.size() == taille) {
                arret = !bougeEtape;
            } else {
                enregistre = false;
            }
        }
        Verifier_kTimerTimeout();
        etatPrecedent = etat;
        obstaclePrecedent = obstacle;
        obstacle = suivant;
        if (arret || !(polygon->Rect_Englobant.Haut > limite) || annule())
            break;
    }
}
} // namespace KivSystem
