#include "Laybook/marker/contours/Aires_Recuperables.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/marker/contours/Geometrie_Liste_Vect.h"
#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/pattern/points/Geom_Vecteurs.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace KivSystem {

namespace {

// How far beyond a point its visibility probe starts.
constexpr double k_Pas_Sonde = 0.0006;
// Keeps the edges of a contour grown by exactly the margins inside the rectangle.
constexpr double k_Marge_Coupe = 0.00006;

enum class CoteRect { Droite, Haut, Gauche, Bas };

void viderResultat(Rect_Reel* r)
{
    r->Gauche = r->Haut = r->Droite = r->Bas = 0.0;
    r->Vide = false;
}

double& caseDe(Rect_Reel* r, CoteRect cote)
{
    switch (cote) {
    case CoteRect::Droite:
        return r->Droite;
    case CoteRect::Haut:
        return r->Haut;
    case CoteRect::Gauche:
        return r->Gauche;
    default:
        return r->Bas;
    }
}

// The area between the side's line and the segment from q0 to q.
double trapeze(CoteRect cote, Rect_Reel const& rect, t_Point2D const& q0, t_Point2D const& q)
{
    double const dx = std::fabs(q.x - q0.x);
    double const dy = std::fabs(q.y - q0.y);
    double const triangle = 0.5 * dx * dy;
    switch (cote) {
    case CoteRect::Droite:
        return dy * std::fabs(rect.Droite - std::min(q.x, q0.x)) - triangle;
    case CoteRect::Haut:
        return dx * std::fabs(rect.Haut - std::min(q.y, q0.y)) - triangle;
    case CoteRect::Gauche:
        return dy * std::fabs(rect.Gauche - std::max(q.x, q0.x)) - triangle;
    default:
        return dx * std::fabs(rect.Bas - std::max(q.y, q0.y)) - triangle;
    }
}

// The edges of a closed point list that a line across one axis meets: those whose
// closed span along that axis holds the line's coordinate. A probe parallel to the
// other axis can cross no other edge, since Est_Inter refuses an edge whose box
// misses the probe's before it computes anything; nor an edge parallel to the probe,
// whose two orientation products are then exactly zero (finite coordinates). The
// edges are sorted by the start of their span, over a tree of the greatest span end,
// so a line costs the logarithm of the edges plus the edges it meets.
class AretesTraversees
{
public:
    AretesTraversees(std::vector<t_Point2D> const& points, bool lignesHorizontales)
    {
        auto const coordonnee = [lignesHorizontales](t_Point2D const& p) { return lignesHorizontales ? p.y : p.x; };
        for (std::size_t i = 0; i + 1 < points.size(); ++i) {
            double const a = coordonnee(points[i]);
            double const b = coordonnee(points[i + 1]);
            if (a != b)
                aretes.push_back(Arete{std::min(a, b), std::max(a, b), static_cast<int>(i)});
        }
        std::sort(aretes.begin(), aretes.end(), [](Arete const& u, Arete const& v) {
            return u.debut < v.debut || (u.debut == v.debut && u.indice < v.indice);
        });
        if (!aretes.empty()) {
            finMax.assign(4 * aretes.size(), 0.0);
            construire(1, 0, aretes.size());
        }
    }

    // Hands visit(i) each edge from point i to point i + 1 whose span holds v, until
    // visit answers true; answers whether it did.
    template <class Visite>
    bool chercher(double v, Visite const& visit) const
    {
        auto const fin = std::upper_bound(aretes.begin(), aretes.end(), v,
                                          [](double w, Arete const& a) { return w < a.debut; });
        std::size_t const nombre = static_cast<std::size_t>(fin - aretes.begin());
        return nombre > 0 && parcourir(1, 0, aretes.size(), nombre, v, visit);
    }

private:
    struct Arete
    {
        double debut;
        double fin;
        int indice;
    };

    void construire(std::size_t noeud, std::size_t bas, std::size_t haut)
    {
        if (haut - bas == 1) {
            finMax[noeud] = aretes[bas].fin;
            return;
        }
        std::size_t const milieu = bas + (haut - bas) / 2;
        construire(2 * noeud, bas, milieu);
        construire(2 * noeud + 1, milieu, haut);
        finMax[noeud] = std::max(finMax[2 * noeud], finMax[2 * noeud + 1]);
    }

    // The edges of [bas, haut) among the first `nombre`, whose span ends at v or beyond.
    template <class Visite>
    bool parcourir(std::size_t noeud, std::size_t bas, std::size_t haut, std::size_t nombre, double v,
                   Visite const& visit) const
    {
        if (bas >= nombre || finMax[noeud] < v)
            return false;
        if (haut - bas == 1)
            return visit(aretes[bas].indice);
        std::size_t const milieu = bas + (haut - bas) / 2;
        return parcourir(2 * noeud, bas, milieu, nombre, v, visit)
               || parcourir(2 * noeud + 1, milieu, haut, nombre, v, visit);
    }

    std::vector<Arete> aretes;
    std::vector<double> finMax;
};

bool tousFinis(std::vector<t_Point2D> const& points, Rect_Reel const& rect)
{
    for (double const v : {rect.Droite, rect.Haut, rect.Gauche, rect.Bas})
        if (!std::isfinite(v))
            return false;
    return std::all_of(points.begin(), points.end(),
                       [](t_Point2D const& p) { return std::isfinite(p.x) && std::isfinite(p.y); });
}

} // namespace

void CDbVecteursObjectTable::Extraire_Aires_Recuperables_Du_Profil_Contour(Rect_Reel rect, bool right, bool top,
                                                                           bool left, bool bottom, Rect_Reel* areas,
                                                                           Rect_Reel* depths)
{
    KIV_ASSERT(areas != nullptr && depths != nullptr);
    viderResultat(areas);
    viderResultat(depths);
    if (Get_Nb_Points() < 2)
        return;

    short iMaxX = 0;
    short iMinX = 0;
    short iMaxY = 0;
    short iMinY = 0;
    Index_Points_Extremes_Liste_Vect(this, &iMaxX, &iMinX, &iMaxY, &iMinY);
    struct Demande
    {
        bool voulu;
        CoteRect cote;
        short depart;
    } const demandes[] = {
        {right, CoteRect::Droite, iMinY},
        {top, CoteRect::Haut, iMaxX},
        {left, CoteRect::Gauche, iMaxY},
        {bottom, CoteRect::Bas, iMinX},
    };

    std::vector<t_Point2D> points;
    points.reserve(static_cast<std::size_t>(Get_Nb_Points()));
    for (short i = 0; i < Get_Nb_Points(); ++i)
        points.emplace_back((*this)[i].x, (*this)[i].y);
    // Without finite coordinates the index could leave out an edge that Est_Inter
    // takes: every edge is then tried.
    bool const indexe = tousFinis(points, rect);
    AretesTraversees const horizontales(points, true);
    AretesTraversees const verticales(points, false);
    // Seen from the side when nothing of the contour itself stands between.
    auto const visible = [&](t_Point2D const& sonde, t_Point2D const& pied, bool sondeHorizontale) {
        auto const croise = [&](int i) {
            return Est_Inter(sonde, pied, points[static_cast<std::size_t>(i)], points[static_cast<std::size_t>(i) + 1]);
        };
        if (!indexe) {
            for (std::size_t i = 0; i + 1 < points.size(); ++i)
                if (croise(static_cast<int>(i)))
                    return false;
            return true;
        }
        return sondeHorizontale ? !horizontales.chercher(sonde.y, croise) : !verticales.chercher(sonde.x, croise);
    };

    for (Demande const& demande : demandes) {
        if (!demande.voulu)
            continue;
        CDbVecteursObjectTable* copie = nullptr;
        Retounrer_Liste_Rearrangee(this, demande.depart, &copie);
        short const n = copie->Get_Nb_Points();
        double aire = 0.0;
        double profondeur = 0.0;
        bool avecPrecedent = false;
        t_Point2D precedent;
        for (short i = 0; i <= n - 2; ++i) {
            CDbMarkPointObject const& q = (*copie)[i];
            CDbMarkPointObject sonde(q);
            CDbMarkPointObject pied(q);
            double ecart = 0.0;
            switch (demande.cote) {
            case CoteRect::Droite:
                sonde.x += k_Pas_Sonde;
                pied.x = rect.Droite;
                ecart = rect.Droite - q.x;
                break;
            case CoteRect::Haut:
                sonde.y += k_Pas_Sonde;
                pied.y = rect.Haut;
                ecart = rect.Haut - q.y;
                break;
            case CoteRect::Gauche:
                sonde.x -= k_Pas_Sonde;
                pied.x = rect.Gauche;
                ecart = q.x - rect.Gauche;
                break;
            case CoteRect::Bas:
                sonde.y -= k_Pas_Sonde;
                pied.y = rect.Bas;
                ecart = q.y - rect.Bas;
                break;
            }
            bool const horizontale = demande.cote == CoteRect::Droite || demande.cote == CoteRect::Gauche;
            if (!visible(sonde, pied, horizontale))
                continue;
            if (ecart > profondeur)
                profondeur = ecart;
            if (avecPrecedent)
                aire += trapeze(demande.cote, rect, precedent, q);
            precedent = q;
            avecPrecedent = true;
        }
        caseDe(areas, demande.cote) = aire;
        caseDe(depths, demande.cote) = profondeur;
        Detruire_Liste_De_Vecteurs(&copie);
    }
}

namespace {

enum class Bord { Aucun, Gauche, Droite, Bas, Haut };

Bord bordDe(t_Point2D const& p, Rect_Reel const& r)
{
    if (p.x < r.Gauche)
        return Bord::Gauche;
    if (p.x > r.Droite)
        return Bord::Droite;
    if (p.y < r.Bas)
        return Bord::Bas;
    if (p.y > r.Haut)
        return Bord::Haut;
    return Bord::Aucun;
}

t_Point2D ramenerDansRect(t_Point2D const& p, Rect_Reel const& r)
{
    return t_Point2D(std::clamp(p.x, r.Gauche, r.Droite), std::clamp(p.y, r.Bas, r.Haut));
}

// The crossing of the line through p and q with the line of one side of r; false
// when the two are parallel.
bool croisementBord(t_Point2D const& p, t_Point2D const& q, Bord bord, Rect_Reel const& r, t_Point2D* out)
{
    t_Point2D a;
    t_Point2D b;
    switch (bord) {
    case Bord::Gauche:
    case Bord::Droite: {
        double const x = bord == Bord::Gauche ? r.Gauche : r.Droite;
        a = t_Point2D(x, r.Bas);
        b = t_Point2D(x, r.Haut);
        break;
    }
    default: {
        double const y = bord == Bord::Bas ? r.Bas : r.Haut;
        a = t_Point2D(r.Gauche, y);
        b = t_Point2D(r.Droite, y);
        break;
    }
    }
    double const denominateur = (a.y - b.y) * (p.x - q.x) - (a.x - b.x) * (p.y - q.y);
    if (denominateur == 0.0)
        return false;
    t_Point2D croisement;
    ::Inter_Ligne(&a, &b, &p, &q, &croisement);
    if (!std::isfinite(croisement.x) || !std::isfinite(croisement.y))
        return false;
    out->x = croisement.x;
    out->y = croisement.y;
    return true;
}

// The side a crossing on bord's line overshoots, in the order the tests are made.
Bord depassement(t_Point2D const& c, Bord bord, Rect_Reel const& r)
{
    if (bord == Bord::Gauche || bord == Bord::Droite) {
        if (c.y < r.Bas)
            return Bord::Bas;
        if (c.y > r.Haut)
            return Bord::Haut;
    } else {
        if (c.x < r.Gauche)
            return Bord::Gauche;
        if (c.x > r.Droite)
            return Bord::Droite;
    }
    return Bord::Aucun;
}

CDbMarkPointObject& placeEn(CDbVecteursObjectTable* list, short m)
{
    while (list->Get_Nb_Points() <= m)
        list->push_back(Point_Vierge());
    return (*list)[m];
}

// Writes at m where the line from p through its neighbour leaves the rectangle.
void ecrireCroisement(CDbVecteursObjectTable* nouvelle, short m, CDbMarkPointObject const& travail, t_Point2D const& p,
                      t_Point2D const& voisin, Bord bord, Rect_Reel const& r)
{
    CDbMarkPointObject& cible = placeEn(nouvelle, m);
    t_Point2D c;
    // A line along the side has no crossing: the outside point is pulled onto the border.
    if (!croisementBord(p, voisin, bord, r, &c)) {
        CDbMarkPointObject point(travail);
        t_Point2D const serre = ramenerDansRect(p, r);
        point.x = serre.x;
        point.y = serre.y;
        cible = point;
        return;
    }
    Bord const autre = depassement(c, bord, r);
    if (autre == Bord::Aucun) {
        CDbMarkPointObject point(travail);
        point.x = c.x;
        point.y = c.y;
        cible = point;
        return;
    }
    t_Point2D remplacant;
    if (!croisementBord(p, voisin, autre, r, &remplacant))
        remplacant = ramenerDansRect(p, r);
    cible.x = remplacant.x;
    cible.y = remplacant.y;
}

} // namespace

void Couper_Contour_Selon_Rect(CDbVecteursObjectTable** list, Rect_Reel* rect, double marginX, double marginY)
{
    KIV_ASSERT(list != nullptr && *list != nullptr && rect != nullptr);
    Rect_Reel const r = rect->Outset_Rect_CM_X_Y(marginX + k_Marge_Coupe, marginY + k_Marge_Coupe);
    CDbVecteursObjectTable const& source = **list;
    short const n = source.Get_Nb_Points();
    if (n < 2)
        return;

    short dehors = 0;
    for (short i = 1; i <= n - 1; ++i) {
        CDbMarkPointObject const& p = source[i];
        if (p.x < r.Gauche || p.x > r.Droite)
            ++dehors;
        if (p.y < r.Bas || p.y > r.Haut)
            ++dehors;
    }
    if (dehors == 0)
        return;

    CDbVecteursObjectTable* nouvelle = Nouvelle_Liste_De_N_Vecteurs(static_cast<short>(n + dehors));
    // Crossing points start as copies of the first point.
    CDbMarkPointObject const travail(source[0]);
    short m = 0;
    for (short j = 0; j <= n - 2; ++j) {
        CDbMarkPointObject const& p = source[j];
        CDbMarkPointObject const& precedent = source[j == 0 ? static_cast<short>(n - 2) : static_cast<short>(j - 1)];
        CDbMarkPointObject const& suivant = source[static_cast<short>(j + 1)];
        Bord const bord = bordDe(p, r);
        if (bord == Bord::Aucun) {
            placeEn(nouvelle, m++) = p;
            continue;
        }
        ecrireCroisement(nouvelle, m, travail, p, precedent, bord, r);
        ecrireCroisement(nouvelle, static_cast<short>(m + 1), travail, p, suivant, bord, r);
        m = static_cast<short>(m + 2);
    }
    placeEn(nouvelle, m);
    nouvelle->getPointObjectTable().resize(m + 1);
    (*nouvelle)[m] = (*nouvelle)[0];

    Duplique_Poincons_Dans_Liste(nouvelle);
    Detruire_Liste_De_Vecteurs(list);
    *list = nouvelle;
}

} // namespace KivSystem
