/*
 * Builds the outline of the union of two closed contours. Both are purged of superfluous points
 * and intersected, then a walk sets out from an outermost point and follows the outside, changing
 * contour at intersections, until its next point is the start again. Each step yields a record
 * with its position and its parameter on either contour, and these parameters later tell which
 * source point lends its mark data. Records and half-built lists are held by guards, because the
 * walk can end in an exception.
 */
#include "Laybook/marker/contours/Union_Polygones.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/base/LegacyExceptions.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/geo/Polyg_Section.h"
#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/marker/contours/Nettoyage_Liste_Vect.h"
#include "Laybook/marker/contours/Union_Polygones_p.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"

#include <QVector>

#include <cmath>
#include <memory>

namespace KivSystem {

namespace {

constexpr double k_Tol_Purge = 0.0001;
// Turn angles and distances at an intersection.
constexpr double k_Tol_Union = 1e-8;
constexpr short k_Err_Trop_Peu_De_Points = 2064;

typedef t_NIntListe<t_Pt_Intersection_Polyg*> t_Liste_Inter;

// One value shared by all unions. Zero or less leaves the limit worked out from the contours in
// force; a positive value can only lower that limit.
long& plafondParcours()
{
    static long plafond = 0;
    return plafond;
}

// A parameter is a vertex index plus the fraction covered of the edge that follows: 3.0 is vertex
// 3, 3.25 lies a quarter of the way to vertex 4. Whole therefore means on a vertex.
bool estEntier(double v)
{
    return std::floor(v) == v;
}

// The walk's records are plain pointers in lists that do not own them; every way out
// of the union, the thrown ones included, frees them here.
class t_Records_Possedes
{
public:
    // Keeps a reference, so the guard must be declared after its list: it is then destroyed first,
    // while the list still exists.
    explicit t_Records_Possedes(t_Liste_Inter& liste) : Liste(liste) {}
    ~t_Records_Possedes() { Liberer(); }
    t_Records_Possedes(t_Records_Possedes const&) = delete;
    t_Records_Possedes& operator=(t_Records_Possedes const&) = delete;

    // May be called early. The list is left empty, so the destructor's own call finds nothing to
    // delete a second time.
    void Liberer() noexcept
    {
        for (auto* e = Liste.Get_Premier_Elem(); e != nullptr; e = Liste.Get_Suivant(e))
            delete e->Valeur;
        Liste.Vider();
    }

private:
    t_Liste_Inter& Liste;
};

// A list that is freed without its punch records while they still belong to the
// source contours, and with them once it has its own.
class t_Liste_Temporaire
{
public:
    explicit t_Liste_Temporaire(CDbVecteursObjectTable* liste) : Liste(liste) {}
    ~t_Liste_Temporaire()
    {
        if (Proprietaire)
            Detruire_Liste_De_Vecteurs(&Liste);
        else
            Detruire_Le_Handle_Liste_De_Vecteurs(&Liste);
    }
    t_Liste_Temporaire(t_Liste_Temporaire const&) = delete;
    t_Liste_Temporaire& operator=(t_Liste_Temporaire const&) = delete;

    // The flag is set after the copying: if that throws, the list still counts as sharing and the
    // source's punch records are left alone.
    void Posseder_Poincons()
    {
        Duplique_Poincons_Dans_Liste(Liste);
        Proprietaire = true;
    }
    // Ownership passes to the caller and Liste becomes null, so the object must not be used for
    // its list afterwards.
    CDbVecteursObjectTable* Rendre()
    {
        CDbVecteursObjectTable* liste = Liste;
        Liste = nullptr;
        return liste;
    }

    CDbVecteursObjectTable* Liste;
    bool Proprietaire = false;
};

// A record of the output, or of the walk's own points: position and both parameters,
// no successors.
t_Pt_Intersection_Polyg* nouveauRecord(t_Point2D const& p, double paramA, double paramB)
{
    // A parameter of -1 says that the point is not on that contour.
    return new t_Pt_Intersection_Polyg(p, paramA, paramB);
}

void ajouter(t_Liste_Inter* liste, std::unique_ptr<t_Pt_Intersection_Polyg> record)
{
    // Released only once the list holds the pointer; if the insertion throws, the record is still
    // freed by its unique_ptr.
    liste->Ajouter_Fin(record.get());
    record.release();
}

void Trouver_Point_Exterieur(QVector<t_Point2D*> const& a, QVector<t_Point2D*> const& b, t_Liste_Inter const& inters,
                             long* startA, long* startB)
{
    // The result is a vertex index on A, on B, or on both when the outermost intersection is a
    // vertex of each; -1 stands for not on that contour. Intersections are looked at first because
    // the vertex loops below set one index and reset the other, and so could not report a shared
    // vertex.
    KIV_ASSERT(startA != nullptr && startB != nullptr);
    *startA = -1;
    *startB = -1;
    t_Point2D candidat;
    if (inters.Get_Nb_Elements() == 0) {
        *startA = 0;
        candidat = *a[0];
    } else {
        t_Pt_Intersection_Polyg const* loin = inters.Get_Premier();
        for (auto* e = inters.Get_Premier_Elem(); e != nullptr; e = inters.Get_Suivant(e)) {
            if (Coord_Plus_Petit_Selon_X(*loin, *e->Valeur))
                loin = e->Valeur;
        }
        candidat = *loin;
        if (estEntier(loin->Index_1))
            *startA = static_cast<long>(loin->Index_1);
        if (estEntier(loin->Index_2))
            *startB = static_cast<long>(loin->Index_2);
        // A true crossing is no vertex to start from; some vertex lies at least as far.
        if (*startA == -1 && *startB == -1) {
            *startA = 0;
            candidat = *a[0];
        }
    }
    // The last entry repeats the first and is skipped. With 5 entries the indices run from 0 to 3;
    // the walk turns position 4 into 0, so it would never meet a start of 4 again.
    for (long i = 0; i < a.size() - 1; ++i) {
        if (Coord_Plus_Petit_Selon_X(candidat, *a[i])) {
            *startA = i;
            *startB = -1;
            candidat = *a[i];
        }
    }
    for (long i = 0; i < b.size() - 1; ++i) {
        if (Coord_Plus_Petit_Selon_X(candidat, *b[i])) {
            *startA = -1;
            *startB = i;
            candidat = *b[i];
        }
    }
    if (*startA == -1 && *startB == -1)
        KIV_FAIL("Unexpected error.");
}

void Parametres_Du_Prochain_Point(double from, double to, long m, bool* isInter, double* next)
{
    // Finds the nearer of the next vertex and the next intersection on a closed contour of m
    // edges. From 2.5 to 4.2 it stops at vertex 3; from 2.5 to 2.75 it stops at the intersection.
    // With m = 6, from 5.5 to 0.25 the target is unrolled to 6.25, the stop is 6, and that is
    // handed back as 0.
    KIV_ASSERT(isInter != nullptr && next != nullptr);
    double const u = std::floor(from) + 1.0;
    if (from > to)
        to += static_cast<double>(m);
    *next = to > u ? u : to;
    *isInter = *next == to;
    // Wrapped only after isInter is settled, since until then next and to are both on the unrolled
    // scale.
    if (*next >= static_cast<double>(m))
        *next -= static_cast<double>(m);
}

// Where the walk stands between two steps.
struct t_Parcours
{
    QVector<t_Point2D*> const& A;
    QVector<t_Point2D*> const& B;
    // Edge counts, one less than the entries because of the closing repeat.
    long mA;
    long mB;
    // Start vertices, -1 on a contour the start is not on; positions reached are never negative,
    // so -1 matches none of them.
    long sA;
    long sB;
    t_Liste_Inter* Inters;
    double PosA = -1.0;
    double PosB = -1.0;
    bool Fini = false;
    e_Cote_Exterieur Etat = e_Cote_Aucun;
    // On a side, the next intersection ahead; in the intersection state, the one the walk stands
    // on. It stays null when the contours do not meet, and belongs to Inters.
    t_Pt_Intersection_Polyg* Courant = nullptr;
};

t_Point2D const& sommet(QVector<t_Point2D*> const& contour, double parametre)
{
    return *contour[static_cast<int>(parametre)];
}

// The incoming direction ends at C; of the two ways on, the one turning least to the
// left keeps a walk on two counter-clockwise contours on the outside.
std::unique_ptr<t_Pt_Intersection_Polyg> Determiner_Avec_Quel_Polygone_Reprendre(t_Parcours* w,
                                                                                 t_Point2D const* precedent, bool isA,
                                                                                 double nextA, bool isB, double nextB)
{
    KIV_ASSERT(w != nullptr && precedent != nullptr && w->Courant != nullptr && w->Inters != nullptr);
    t_Pt_Intersection_Polyg* const c = w->Courant;
    // The next point on each contour is the following intersection if no vertex comes before it,
    // otherwise that vertex.
    t_Point2D const pA = isA ? static_cast<t_Point2D const&>(*c->Suivant_1) : sommet(w->A, nextA);
    t_Point2D const pB = isB ? static_cast<t_Point2D const&>(*c->Suivant_2) : sommet(w->B, nextB);

    t_Point2D const vIn = *c - *precedent;
    double angA = 0.0;
    double angB = 0.0;
    // A numeric failure in either angle is turned into the union's own exception, so a caller has
    // one type to catch for a walk that cannot go on.
    try {
        angA = vIn.Angle_Atan2(pA - *c);
        angB = vIn.Angle_Atan2(pB - *c);
    } catch (t_Exception_Numerique const&) {
        throw CDbUnionPolygonesException();
    }

    // The step outputs C itself, copied before Courant moves on; the point chosen below is output
    // by the next step.
    std::unique_ptr<t_Pt_Intersection_Polyg> dernier(nouveauRecord(*c, c->Index_1, c->Index_2));

    if (std::fabs(angA - angB) >= k_Tol_Union) {
        if (angB >= angA) {
            w->Courant = c->Suivant_1;
            // If the next point is an intersection the state stays as it is, since that state
            // reads its parameters from Courant. Otherwise the walk goes onto A's side at nextA,
            // and PosB becomes -1 because the points ahead are on A alone.
            if (isA) {
                w->Fini = w->Courant->Index_1 == static_cast<double>(w->sA);
            } else {
                w->PosA = nextA;
                w->PosB = -1.0;
                w->Etat = e_Cote_Premier;
                w->Fini = w->PosA == static_cast<double>(w->sA);
            }
        } else {
            w->Courant = c->Suivant_2;
            if (isB) {
                w->Fini = w->Courant->Index_2 == static_cast<double>(w->sB);
            } else {
                w->PosA = -1.0;
                w->Etat = e_Cote_Second;
                w->PosB = nextB;
                w->Fini = w->PosB == static_cast<double>(w->sB);
            }
        }
        return dernier;
    }

    // Both leave C along one line: walk the shared stretch to its nearer end, which
    // becomes an intersection of its own.
    double const dA = t_Point2D::Distance(*c, pA);
    double const dB = t_Point2D::Distance(*c, pB);
    t_Point2D const q = dB >= dA ? pA : pB;
    // The intersection that follows q: when the point reached is itself an intersection, the one
    // after it.
    t_Pt_Intersection_Polyg* qA = isA ? c->Suivant_1->Suivant_1 : c->Suivant_1;
    t_Pt_Intersection_Polyg* qB = isB ? c->Suivant_2->Suivant_2 : c->Suivant_2;
    // Both contours reach q together. If the point after it on either contour also lies at q, it
    // is passed now, or the next step would have no length and no direction to measure an angle
    // from.
    if (std::fabs(dA - dB) < k_Tol_Union) {
        w->PosA = nextA;
        w->PosB = nextB;
        bool interA = false;
        double suivantA = 0.0;
        Parametres_Du_Prochain_Point(nextA, qA->Index_1, w->mA, &interA, &suivantA);
        t_Point2D const atteintA = interA ? static_cast<t_Point2D const&>(*qA) : sommet(w->A, suivantA);
        if (t_Point2D::Distance(atteintA, q) < k_Tol_Union) {
            w->PosA = suivantA;
            if (interA)
                qA = qA->Suivant_1;
        }
        bool interB = false;
        double suivantB = 0.0;
        Parametres_Du_Prochain_Point(nextB, qB->Index_2, w->mB, &interB, &suivantB);
        t_Point2D const atteintB = interB ? static_cast<t_Point2D const&>(*qB) : sommet(w->B, suivantB);
        if (t_Point2D::Distance(atteintB, q) < k_Tol_Union) {
            w->PosB = suivantB;
            if (interB)
                qB = qB->Suivant_2;
        }
    } else if (dB > dA) {
        // q is a known point of A but falls inside an edge of B, so its parameter there is
        // interpolated. With C at 2.25 on B, dA = 3 and an edge 12 long, PosB is 2.25 + 3 / 12 =
        // 2.5. pB has not been reached, so the next intersection on B is still C's successor, even
        // when pB is that intersection.
        w->PosA = nextA;
        double const k = std::floor(c->Index_2);
        w->PosB = c->Index_2 + dA / t_Point2D::Distance(sommet(w->B, k), sommet(w->B, k + 1.0));
        qB = c->Suivant_2;
    } else {
        w->PosB = nextB;
        double const k = std::floor(c->Index_1);
        w->PosA = c->Index_1 + dB / t_Point2D::Distance(sommet(w->A, k), sommet(w->A, k + 1.0));
        qA = c->Suivant_1;
    }
    // A tolerance here, where the other end tests are exact, because an interpolated position may
    // miss the whole number by rounding.
    w->Fini = std::fabs(w->PosA - static_cast<double>(w->sA)) < k_Tol_Union
        || std::fabs(w->PosB - static_cast<double>(w->sB)) < k_Tol_Union;

    std::unique_ptr<t_Pt_Intersection_Polyg> v(nouveauRecord(q, w->PosA, w->PosB));
    v->Suivant_1 = qA;
    v->Suivant_2 = qB;
    w->Courant = v.get();
    // Added so that it is freed with the others. Its neighbours are not relinked to it; the walk
    // reaches it through Courant alone.
    ajouter(w->Inters, std::move(v));
    return dernier;
}

// The first intersection at or after the start along the contour the start lies on.
t_Pt_Intersection_Polyg* premiereIntersectionDevant(t_Liste_Inter const& inters, bool surA, double t)
{
    for (auto* e = inters.Get_Premier_Elem(); e != nullptr; e = inters.Get_Suivant(e)) {
        t_Pt_Intersection_Polyg* const p = e->Valeur;
        t_Pt_Intersection_Polyg* const n = surA ? p->Suivant_1 : p->Suivant_2;
        if (n == nullptr)
            break;
        double const pP = surA ? p->Index_1 : p->Index_2;
        double const pN = surA ? n->Index_1 : n->Index_2;
        // The first case is an ordinary stretch, the second the one that passes the closing point:
        // between 5.5 and 1.2, a start at 0 finds 1.2. A lone intersection that follows itself has
        // both parameters equal and is found for any start.
        if ((pP < t && t <= pN) || (pN <= pP && (t <= pN || t > pP)))
            return n;
    }
    KIV_FAIL("Unexpected error.");
}

void Parcourir_Contour_Union(long const& startA, long const& startB, QVector<t_Point2D*> const& a,
                             QVector<t_Point2D*> const& b, t_Liste_Inter* inters, t_Liste_Inter* result)
{
    KIV_ASSERT(inters != nullptr && result != nullptr);
    t_Parcours w{a, b, static_cast<long>(a.size() - 1), static_cast<long>(b.size() - 1), startA, startB, inters};
    // Bounds the number of output points. Two squares that cross twice give 4 + 4 + 2 + 2 * 2 =
    // 14. Intersections added during the walk do not raise it.
    long limite = w.mA + w.mB + 2 + 2 * static_cast<long>(inters->Get_Nb_Elements());
    if (plafondParcours() > 0 && plafondParcours() < limite)
        limite = plafondParcours();
    w.PosA = static_cast<double>(startA);
    w.PosB = static_cast<double>(startB);

    // The start marker stands right of the first intersection, so a walk that begins
    // there comes in along -X.
    std::unique_ptr<t_Pt_Intersection_Polyg> marqueur;
    // With no intersection Courant stays null, so the walk never leaves its side and returns one
    // contour whole.
    if (inters->Get_Nb_Elements() == 0) {
        w.Etat = startA == -1 ? e_Cote_Second : e_Cote_Premier;
    } else {
        bool const surA = startA != -1;
        w.Courant = premiereIntersectionDevant(*inters, surA, static_cast<double>(surA ? startA : startB));
        if (surA && startB == -1)
            w.Etat = static_cast<double>(startA) == w.Courant->Index_1 ? e_Cote_Intersection : e_Cote_Premier;
        else if (surA)
            w.Etat = e_Cote_Intersection;
        else
            w.Etat = static_cast<double>(startB) == w.Courant->Index_2 ? e_Cote_Intersection : e_Cote_Second;
        marqueur.reset(nouveauRecord(t_Point2D(w.Courant->x + 1.0, w.Courant->y), w.PosA, w.PosB));
    }

    // Each turn outputs one point and moves on. Fini is set when the position ahead is the start,
    // so the start is output once and the closing repeat is left to the caller.
    for (;;) {
        std::unique_ptr<t_Pt_Intersection_Polyg> dernier;
        switch (w.Etat) {
        case e_Cote_Premier:
        case e_Cote_Second: {
            bool const surA = w.Etat == e_Cote_Premier;
            double& pos = surA ? w.PosA : w.PosB;
            long const m = surA ? w.mA : w.mB;
            dernier.reset(nouveauRecord(sommet(surA ? a : b, pos), w.PosA, w.PosB));
            pos += 1.0;
            if (w.Courant != nullptr) {
                double const c = surA ? w.Courant->Index_1 : w.Courant->Index_2;
                // The edge just walked owns its far end but not its near one: going from 3 to 4,
                // an intersection at 3.4 or 4 is reached, one at 3 is already behind.
                if (pos - 1.0 < c && c <= pos)
                    w.Etat = e_Cote_Intersection;
                // An intersection on vertex 0 has parameter 0 but is reached here as m, which the
                // test above cannot see; this must come before pos wraps.
                if (pos == static_cast<double>(m) && c == 0.0)
                    w.Etat = e_Cote_Intersection;
            }
            if (pos == static_cast<double>(m))
                pos = 0.0;
            if (w.Etat == e_Cote_Intersection)
                w.Fini = w.Courant->Index_1 == static_cast<double>(w.sA)
                    || w.Courant->Index_2 == static_cast<double>(w.sB);
            else
                w.Fini = pos == static_cast<double>(surA ? w.sA : w.sB);
            break;
        }
        case e_Cote_Intersection: {
            if (w.Courant == nullptr || w.Courant->Suivant_1 == nullptr || w.Courant->Suivant_2 == nullptr)
                KIV_FAIL("Unexpected error.");
            t_Pt_Intersection_Polyg* const c = w.Courant;
            bool isA = false;
            bool isB = false;
            double nextA = 0.0;
            double nextB = 0.0;
            Parametres_Du_Prochain_Point(c->Index_1, c->Suivant_1->Index_1, w.mA, &isA, &nextA);
            Parametres_Du_Prochain_Point(c->Index_2, c->Suivant_2->Index_2, w.mB, &isB, &nextB);
            // Both contours run to the same intersection with no vertex between, hence along the
            // same straight segment, and there is no direction to choose.
            if (c->Suivant_1 == c->Suivant_2 && isA && isB) {
                dernier.reset(nouveauRecord(*c, c->Index_1, c->Index_2));
                w.Courant = c->Suivant_1;
                w.PosA = w.Courant->Index_1;
                w.PosB = w.Courant->Index_2;
                w.Fini = w.PosA == static_cast<double>(w.sA) || w.PosB == static_cast<double>(w.sB);
            } else {
                // The last output point gives the incoming direction; on the first step there is
                // none and the marker stands in for it.
                t_Point2D const* precedent
                    = result->Get_Nb_Elements() > 0 ? result->Get_Dernier() : static_cast<t_Point2D*>(marqueur.get());
                dernier = Determiner_Avec_Quel_Polygone_Reprendre(&w, precedent, isA, nextA, isB, nextB);
            }
            break;
        }
        default:
            KIV_FAIL("Unexpected error.");
        }
        ajouter(result, std::move(dernier));
        if (w.Fini)
            return;
        // Stopping here would hand out an outline that is not the union.
        if (result->Get_Nb_Elements() >= limite)
            throw CDbUnionPolygonesException();
    }
}

} // namespace

long setPlafondParcoursUnion(long plafond)
{
    // The former value is returned so that a caller can put it back.
    long const precedent = plafondParcours();
    plafondParcours() = plafond;
    return precedent;
}

void Union_Deux_Listes_Vecteurs_Contours(CDbVecteursObjectTable* a, CDbVecteursObjectTable* b,
                                         CDbVecteursObjectTable** out, short* err)
{
    KIV_ASSERT(a != nullptr);
    KIV_ASSERT(b != nullptr);
    KIV_ASSERT(out != nullptr);
    KIV_ASSERT(err != nullptr);
    *err = 0;
    t_NIntListe<CDbMarkPointObject*> purgeA;
    t_NIntListe<CDbMarkPointObject*> purgeB;
    // Too few points left in either contour is reported through err with a null result. A walk
    // that fails throws instead, leaving err at 0 and *out unwritten.
    bool const assezA = Epurer_Contour_Polyg(a, &purgeA, k_Tol_Purge);
    bool const assezB = Epurer_Contour_Polyg(b, &purgeB, k_Tol_Purge);
    if (!assezA || !assezB) {
        *err = k_Err_Trop_Peu_De_Points;
        *out = nullptr;
        return;
    }
    // The caller learns about a broken outline from the polygon checks it runs itself.
    bool valide = false;
    *out = Union_Deux_Listes_Vecteurs_New(purgeA, purgeB, &valide);
}

CDbVecteursObjectTable* Union_Deux_Listes_Vecteurs_New(t_NIntListe<CDbMarkPointObject*> const& a,
                                                       t_NIntListe<CDbMarkPointObject*> const& b, bool* ok)
{
    KIV_ASSERT(ok != nullptr);
    // A closed purged contour holds at least three distinct points and its repeat.
    KIV_ASSERT(a.Get_Nb_Elements() >= 4 && b.Get_Nb_Elements() >= 4);
    *ok = true;

    // Filled in step with the vertex arrays, so a whole parameter from the walk also indexes the
    // mark point it came from.
    QVector<CDbMarkPointObject*> pointsA;
    QVector<CDbMarkPointObject*> pointsB;
    QVector<t_Point2D*> sommetsA;
    QVector<t_Point2D*> sommetsB;
    for (auto* e = a.Get_Premier_Elem(); e != nullptr; e = a.Get_Suivant(e)) {
        pointsA.append(e->Valeur);
        sommetsA.append(e->Valeur);
    }
    for (auto* e = b.Get_Premier_Elem(); e != nullptr; e = b.Get_Suivant(e)) {
        pointsB.append(e->Valeur);
        sommetsB.append(e->Valeur);
    }

    t_Liste_Inter inters;
    t_Liste_Inter resultat;
    t_Records_Possedes gardeInters(inters);
    t_Records_Possedes gardeResultat(resultat);
    {
        t_Polyg_Section sectionsA(sommetsA, e_Priorite_X);
        t_Polyg_Section sectionsB(sommetsB, e_Priorite_X);
        sectionsA.Intersections(sectionsB, &inters);
    }
    long startA = -1;
    long startB = -1;
    Trouver_Point_Exterieur(sommetsA, sommetsB, inters, &startA, &startB);
    Parcourir_Contour_Union(startA, startB, sommetsA, sommetsB, &inters, &resultat);

    t_Liste_Temporaire brute(Nouvelle_Liste_De_N_Vecteurs(static_cast<short>(resultat.Get_Nb_Elements() + 1)));
    short k = 0;
    for (auto* e = resultat.Get_Premier_Elem(); e != nullptr; e = resultat.Get_Suivant(e), ++k) {
        t_Pt_Intersection_Polyg const& r = *e->Valeur;
        int const iA = static_cast<int>(std::floor(r.Index_1));
        int const iB = static_cast<int>(std::floor(r.Index_2));
        bool const entierA = estEntier(r.Index_1);
        bool const entierB = estEntier(r.Index_2);
        CDbMarkPointObject const* source = nullptr;
        // A point on a vertex takes over that vertex's mark data: parameters 3.0 and 5.4 copy
        // point 3 of A. With 2.3 and 5.7 it is on no vertex, source stays null and a plain point
        // is written.
        if (iB == -1 || (entierA && !entierB)) {
            source = pointsA[iA];
        } else if (iA == -1 || (entierB && !entierA)) {
            source = pointsB[iB];
        } else if (entierA && entierB) {
            // On a vertex of both, a notch or punch of B is not lost to a plain point of A.
            bool const preferB = pointsA[iA]->Caracteristique == 1 && pointsB[iB]->Caracteristique != 1;
            source = preferB ? pointsB[iB] : pointsA[iA];
        }
        CDbMarkPointObject& cible = (*brute.Liste)[k];
        if (source != nullptr) {
            cible = *source;
        } else {
            cible.x = r.x;
            cible.y = r.y;
            cible.Caracteristique = 1;
            cible.Flag = false;
        }
    }
    gardeResultat.Liberer();
    gardeInters.Liberer();

    (*brute.Liste)[k] = (*brute.Liste)[0];
    // Comes after the closing point is written, so that the repeat is there when the punch records
    // are copied.
    brute.Posseder_Poincons();

    t_Liste_Temporaire epuree(Epurer_Contour_Polyg(brute.Liste, k_Tol_Purge));
    // The purged list needs its own punch records before it is returned, because brute frees its
    // copies on the way out. A result that fails the polygon check is still returned, with ok
    // false.
    epuree.Posseder_Poincons();
    *ok = epuree.Liste->Verifier_Deux_fois_Si_Polygone();
    return epuree.Rendre();
}

} // namespace KivSystem
