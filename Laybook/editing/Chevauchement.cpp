/*
 * Finds where the outlines of a fabric layer's groups overlap or stick out past the fabric's edge,
 * and leaves the answer as marks on the polygons and groups. The full pass flattens one section
 * into elements, orders them by left side, picks candidate pairs with a rectangle loop or a
 * contour sweep, then runs the exact test. The incremental pass re-tests outlines that already
 * carry a mark. The pair tests set marks and do not clear them, so clearing comes first and the
 * edge test after it. Invalidating selected groups is a separate walk that uses plain crossing and
 * ignores outline kinds.
 */
#include "Laybook/editing/Chevauchement.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/IndexTypes.h"
#include "Laybook/base/MarkerNumeric.h"
#include "Laybook/editing/Balayage_Contours.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/geo/Rect_Util_Marker.h"
#include "Laybook/marker/contours/ContourObject.h"
#include "Laybook/marker/contours/ContourObjectsTable.h"
#include "Laybook/marker/contours/Geometrie_Liste_Vect.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/objects/Polygone_Groupes.h"

#include <QHash>
#include <QVector>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <limits>
#include <vector>

namespace KivSystem {

namespace {

// Pieces may touch the fabric's edge within this much without being reported.
constexpr double Tolerance_Bord = 0.009;

// What a pair test needs from an outline. The rectangle is a reference into the polygon or
// contour, so a trace must not outlive its owner. That reference also makes traces, and the
// elements holding them, impossible to assign, which is why the ordering below sorts indexes and
// not the elements.
struct Trace
{
    short type;
    CDbVecteursObjectTable* liste;
    Rect_Reel const& rect;
};

Trace Trace_Poly(CDbPolygone* p)
{
    return {p->Get_Type_Poly(), p->Get_Liste_Dernier_Contour(), p->Rect_Englobant};
}

// The owner must be the group whose fusion holds the contour: the kind is asked of the group, not
// of the contour. The outline used is list 0 of the contour.
Trace Trace_Contour(CDbGrPolysObject const* owner, CDbContourObject* c)
{
    return {owner->Get_Type_Fusion(c), c->Liste_Vect_Contour[0], c->Rect_Englobant};
}

// Outlines of one kind must not share area; a skin only holds pieces wholly inside it;
// other kinds never overlap one another.
bool Traces_En_Intersection(Trace const& x, Trace const& y)
{
    if (x.type == y.type)
        return Liste_Vect_Chevauchement(x.liste, y.liste, x.rect, y.rect);
    // Kind 1 is the skin. The test takes the piece first and the skin second, so the arguments are
    // swapped here and not below: with kinds 1 and 0, y is the piece and x the skin. Kinds 0 and 2
    // reach the final false.
    if (x.type == 1)
        return Piece_En_Intersect_Trou(false, y.liste, x.liste, y.rect, x.rect);
    if (y.type == 1)
        return Piece_En_Intersect_Trou(false, x.liste, y.liste, x.rect, y.rect);
    return false;
}

bool Dans_Section(CDbGrPolysObject* group, short section)
{
    return group->getWorkSection() == section;
}

// What the full check compares: the outer outlines (a plain group's polygons, a fused
// group's contours) with one another, and a fused group's members among themselves.
struct Element
{
    // The group and the polygon's rank in it from 0, or -1 for a fusion contour.
    Piece_Chevauchement cle;
    Trace trace;
    // True for a polygon inside a fused group, whose outer outline is then the fusion's contours.
    bool membre;
    // What a mark goes on: the polygon, or for a fusion contour its whole group.
    CDbPolygone* poly;
    CDbGrPolysObject* groupe;
};

// A plain group of two polygons gives the keys (g, 0) and (g, 1). A fused group of three polygons
// and one contour gives four elements: three members, then (g, -1). Elements point into the
// groups, so the list must not change while they are in use.
std::vector<Element> Elements_Section(short section, CDbGrPolysObject* first)
{
    std::vector<Element> elements;
    for (CDbGrPolysObject* g = first; g != nullptr; g = g->Suivant) {
        if (!Dans_Section(g, section))
            continue;
        bool const fusionne = g->Contours_Fusion != nullptr;
        short partie = 0;
        for (CDbPolygone* p = g->Premier_Poly; p != nullptr; p = p->Poly_Suivant)
            elements.push_back({{g, partie++}, Trace_Poly(p), fusionne, p, g});
        // Every contour of a group gets the same part, -1, so two contours of one group have equal
        // keys. The comparison rule and the removal of duplicate pairs both count on that.
        for (CDbContourObject* c = g->Contours_Fusion; c != nullptr; c = c->Contour_Suivant)
            elements.push_back({{g, -1}, Trace_Contour(g, c), false, nullptr, g});
    }
    return elements;
}

// A fused group's members meet only one another; the other outlines meet every other
// outline, and two contours of one fused group meet when the marks ask for it.
bool A_Comparer(Element const& x, Element const& y, bool contoursDuMemeGroupe)
{
    // A member against a contour, even its own group's, is refused here: the contour already
    // stands for the member towards the outside.
    if (x.membre || y.membre)
        return x.membre && y.membre && x.cle.Groupe == y.cle.Groupe;
    // Two different elements have equal keys when they are contours of one group. The test on the
    // part keeps a polygon from being compared with itself.
    if (x.cle == y.cle)
        return contoursDuMemeGroupe && x.cle.Partie < 0;
    return true;
}

// The elements by their left side, as the rectangles' loop takes them. A rectangle
// that is not a number meets nothing: it goes last and stops the loop.
std::vector<std::size_t> Ordre_Par_Gauche(std::vector<Element> const& elements)
{
    std::vector<std::size_t> ordre(elements.size());
    for (std::size_t i = 0; i < ordre.size(); ++i)
        ordre[i] = i;
    // Comparing a NaN directly would break the ordering std::stable_sort requires, so it is read
    // as infinity. Equal left sides keep the order of the groups' list.
    auto gauche = [&elements](std::size_t i) {
        double const g = elements[i].trace.rect.Gauche;
        return std::isnan(g) ? std::numeric_limits<double>::infinity() : g;
    };
    std::stable_sort(ordre.begin(), ordre.end(),
                     [&gauche](std::size_t u, std::size_t v) { return gauche(u) < gauche(v); });
    return ordre;
}

// Hands essai(k, l) every pair of places k < l in the order whose rectangles' x-ranges
// the loop lets meet: each element is tried against those that start before its
// right side. Stops when essai answers false.
template <typename Essai>
void Pour_Rectangles_Successifs(std::vector<Element> const& elements, std::vector<std::size_t> const& ordre,
                                Essai essai)
{
    for (std::size_t k = 0; k < ordre.size(); ++k) {
        Element const& x = elements[ordre[k]];
        for (std::size_t l = k + 1; l < ordre.size(); ++l) {
            // Written as a negation so that a NaN also ends the inner loop. Since left sides only
            // grow from here, the first one that fails rules out the rest. With x from 0 to 10 and
            // later left sides 3, 9.5 and 10, the first two are tried and 10 stops the loop: sides
            // that merely touch do not count.
            if (!(elements[ordre[l]].trace.rect.Gauche < x.trace.rect.Droite))
                break;
            if (!essai(k, l))
                return;
        }
    }
}

// Edges this near make two outlines a pair worth the exact test: the pair tests call
// touching what comes within kDistanceContact, on each axis of an edge's box.
constexpr double kMarge_Balayage = 4.0 * kDistanceContact;

// Below this many pairs of x-ranges that meet per element, the rectangles' loop costs
// less than the sweep.
constexpr std::size_t kEssais_Par_Element = 8;

// A null list gives no corners. A negative point count is brought up to 0 before the cast, which
// would otherwise turn it into a huge reservation.
std::vector<Balayage_Contours::Coin> Coins(CDbVecteursObjectTable const* liste)
{
    std::vector<Balayage_Contours::Coin> coins;
    if (liste == nullptr)
        return coins;
    coins.reserve(static_cast<std::size_t>(std::max<short>(liste->Get_Nb_Points(), 0)));
    for (short i = 0; i < liste->Get_Nb_Points(); ++i)
        coins.push_back({(*liste)[i].x, (*liste)[i].y});
    return coins;
}

// Hands on every pair of elements (by index, the first smaller) that the rule compares
// and whose outlines overlap. The pair test runs only where the rectangles overlap:
// with the rectangles' loop, on every such pair; with the sweep, only on those whose
// outlines come near each other or hold one another (the others cannot overlap), and
// on every such pair of an outline the sweep set aside. The same pairs are handed on
// either way, in another order.
template <typename Visite>
void Pour_Paires_En_Intersection(std::vector<Element> const& elements, bool contoursDuMemeGroupe, Visite visite,
                                 Recherche_Paires recherche)
{
    std::vector<std::size_t> const ordre = Ordre_Par_Gauche(elements);
    // Cheap tests run first, the exact one last. The rectangles are taken in left-side order but
    // the outlines in element order, so the exact test gets its arguments the same way round
    // whichever search proposed the pair.
    auto const comparer = [&](std::size_t u, std::size_t v) {
        // u comes before v in the order.
        Element const& x = elements[u];
        Element const& y = elements[v];
        if (!Deux_Rect_Intersection(&x.trace.rect, &y.trace.rect) || !A_Comparer(x, y, contoursDuMemeGroupe))
            return;
        std::size_t const i = std::min(u, v);
        std::size_t const j = std::max(u, v);
        if (Traces_En_Intersection(elements[i].trace, elements[j].trace))
            visite(elements[i], elements[j]);
    };
    auto const boucle = [&] {
        Pour_Rectangles_Successifs(elements, ordre, [&](std::size_t k, std::size_t l) {
            comparer(ordre[k], ordre[l]);
            return true;
        });
    };
    if (recherche == Recherche_Paires::Rectangles) {
        boucle();
        return;
    }
    if (recherche == Recherche_Paires::Auto) {
        // A dry run of the loop that only counts. With 100 elements the limit is 800: the 801st
        // try answers false and ends the count, so deciding costs little even on a crowded layer.
        // At 800 or fewer the real loop runs.
        std::size_t const limite = kEssais_Par_Element * elements.size();
        std::size_t essais = 0;
        Pour_Rectangles_Successifs(elements, ordre, [&](std::size_t, std::size_t) { return ++essais <= limite; });
        if (essais <= limite) {
            boucle();
            return;
        }
    }
    Balayage_Contours balayage(kMarge_Balayage);
    // One outline is added per element, in the same order and even when it has no corners, because
    // the sweep hands its pairs back as positions that are read as element indexes.
    for (Element const& e : elements)
        balayage.Ajouter(Coins(e.trace.liste));
    // When the sweep cannot give an answer, the loop does the whole job, so the caller still gets
    // the full set of pairs.
    if (!balayage.Chercher()) {
        boucle();
        return;
    }
    // The inverse of the order: ordre {2, 0, 1} gives rang[2] = 0, rang[0] = 1 and rang[1] = 2. It
    // tells which of two elements the loop would have met first.
    std::vector<std::size_t> rang(elements.size());
    for (std::size_t k = 0; k < ordre.size(); ++k)
        rang[ordre[k]] = k;
    // The loop tries a pair when the later one's left side lies before the earlier
    // one's right side.
    auto const essayer = [&](std::size_t a, std::size_t b) {
        std::size_t const u = rang[a] < rang[b] ? a : b;
        std::size_t const v = rang[a] < rang[b] ? b : a;
        if (elements[v].trace.rect.Gauche < elements[u].trace.rect.Droite)
            comparer(u, v);
    };
    for (std::pair<int, int> const& p : balayage.Paires())
        essayer(static_cast<std::size_t>(p.first), static_cast<std::size_t>(p.second));
    // An outline set aside is tried against every other element. When both of a pair are set
    // aside, the smaller index does the work: with 2 and 5 set aside, the pair is tried at a = 2
    // and skipped at a = 5.
    for (std::size_t a = 0; a < elements.size(); ++a) {
        if (!balayage.A_Part(static_cast<int>(a)))
            continue;
        for (std::size_t b = 0; b < elements.size(); ++b)
            if (b != a && !(b < a && balayage.A_Part(static_cast<int>(b))))
                essayer(a, b);
    }
}

void Marquer(Element const& e)
{
    if (e.poly != nullptr)
        Set_Marque_Intersect_Poly(e.poly, true);
    else
        e.groupe->Set_Marque_Intersect_Polys(true);
}

// The right side is not looked at. For a width of 150, a top at 150.005 is accepted and one at
// 150.01 is out. A NaN side fails its comparison and so counts as inside.
bool Rect_Hors_Tissu(Rect_Reel const& r, double width)
{
    return r.Gauche < -Tolerance_Bord || r.Bas < -Tolerance_Bord || r.Haut > width + Tolerance_Bord;
}

// Records the group's rectangle when it is marked now or was marked before, so a mark that has
// just gone is reported too. The caller must read the earlier state before clearing anything. A
// null list records nothing, and one group may be appended several times.
void Ajouter_Rect_Si(QVector<Rect_Reel>* changed, bool before, CDbGrPolysObject* group)
{
    bool const now = group->Get_Marque_Intersect_Polys();
    if (changed != nullptr && (now != before || now))
        changed->append(group->Get_Rect_Englobant_GrPolys());
}

// Re-tests the marked outlines of the section's groups; with a filter only the
// polygons whose rectangle meets one of the two rectangles.
void Reverifier_Marques(CDbMarkerDrawing*, short section, CDbTissusObject* fabric, short layer, CDbGrPolysObject* first,
                        Rect_Reel const* oldRect, Rect_Reel const* newRect, bool edges, QVector<Rect_Reel>* changed)
{
    for (CDbGrPolysObject* g = first; g != nullptr; g = g->Suivant) {
        if (!Dans_Section(g, section))
            continue;
        bool const before = g->Get_Marque_Intersect_Polys();
        if (g->Contours_Fusion == nullptr) {
            for (CDbPolygone* p = g->Premier_Poly; p != nullptr; p = p->Poly_Suivant) {
                if (!Get_Marque_Intersect_Poly(p))
                    continue;
                if (oldRect != nullptr && !Deux_Rect_Intersection(&p->Rect_Englobant, oldRect)
                    && !Deux_Rect_Intersection(&p->Rect_Englobant, newRect))
                    continue;
                // Cleared before the test, which can only put the mark back. If A has moved away
                // from B and both were marked, A is cleared and finds nothing, then B is cleared
                // in its own turn. If they still overlap, each test marks both again.
                Set_Marque_Intersect_Poly(p, false);
                Check_Poly_Inter_2(section, first, p, changed);
            }
        } else if (before) {
            // The whole group is cleared at once, since a contour's overlap is kept on its group.
            // Its members are then tested among themselves and its contours against the other
            // groups.
            g->Set_Marque_Intersect_Polys(false);
            for (CDbContourObject* c = g->Contours_Fusion; c != nullptr; c = c->Contour_Suivant) {
                Check_GrPolys_Inter(g);
                Check_Fusion_Inter_2(first, g, c, changed);
            }
        }
        // Must follow the clearing above, which also wipes marks that came from the fabric's edge.
        // Groups with Plie set are exempt.
        if (edges && !g->Plie)
            Tester_Intersection_Avec_Bord_Du_Tissu(g, fabric, layer);
        Ajouter_Rect_Si(changed, before, g);
    }
}

} // namespace

// std::less gives a total order even for pointers to unrelated objects, which the plain operator
// does not promise. The order follows addresses, so it may differ from one run to the next.
bool operator<(Piece_Chevauchement const& a, Piece_Chevauchement const& b)
{
    if (a.Groupe != b.Groupe)
        return std::less<CDbGrPolysObject const*>()(a.Groupe, b.Groupe);
    return a.Partie < b.Partie;
}

bool operator==(Piece_Chevauchement const& a, Piece_Chevauchement const& b)
{
    return a.Groupe == b.Groupe && a.Partie == b.Partie;
}

std::vector<Paire_Chevauchement> Paires_En_Chevauchement(short section, CDbGrPolysObject* first,
                                                         Recherche_Paires recherche)
{
    std::vector<Paire_Chevauchement> paires;
    // A group's own contours are not compared with one another here, so no pair names the same key
    // twice.
    Pour_Paires_En_Intersection(
        Elements_Section(section, first), false,
        [&paires](Element const& x, Element const& y) {
            // The smaller key goes first, so the same two outlines give equal pairs whichever way
            // they were found.
            paires.emplace_back(std::min(x.cle, y.cle), std::max(x.cle, y.cle));
        },
        recherche);
    std::sort(paires.begin(), paires.end());
    // Duplicates do occur: if two contours of one fused group both overlap a third outline, they
    // give the same pair, as they share the key (g, -1). Sorting first brings them together and
    // makes the result independent of the search used.
    paires.erase(std::unique(paires.begin(), paires.end()), paires.end());
    return paires;
}

// The polygon may belong to the chain, as it is skipped by address. Both sides of an overlap are
// marked.
void Test_Set_Intersec_Polys_Avec_Poly(CDbPolygone* first, CDbPolygone* polygon)
{
    for (CDbPolygone* q = first; q != nullptr; q = q->Poly_Suivant) {
        if (q == polygon || !Traces_En_Intersection(Trace_Poly(polygon), Trace_Poly(q)))
            continue;
        Set_Marque_Intersect_Poly(polygon, true);
        Set_Marque_Intersect_Poly(q, true);
    }
}

// Each polygon is run against the whole chain, so three polygons take six tests, every pair being
// seen from both ends.
void Check_GrPolys_Inter(CDbGrPolysObject* group)
{
    for (CDbPolygone* p = group->Premier_Poly; p != nullptr; p = p->Poly_Suivant)
        Test_Set_Intersec_Polys_Avec_Poly(group->Premier_Poly, p);
}

void Test_Set_Intersec_Contours_Avec_Poly(CDbGrPolysObject* group, CDbContourObject* first, CDbPolygone* polygon)
{
    for (CDbContourObject* c = first; c != nullptr; c = c->Contour_Suivant) {
        if (!Traces_En_Intersection(Trace_Contour(group, c), Trace_Poly(polygon)))
            continue;
        Set_Marque_Intersect_Poly(polygon, true);
        group->Set_Marque_Intersect_Polys(true);
    }
}

// The group is the contour's owner, not that of the polygons: it gives the contour's kind and
// takes the mark for it.
void Test_Set_Intersec_Polys_Avec_Contour(CDbGrPolysObject* group, CDbPolygone* first, CDbContourObject* contour)
{
    for (CDbPolygone* p = first; p != nullptr; p = p->Poly_Suivant) {
        if (!Traces_En_Intersection(Trace_Contour(group, contour), Trace_Poly(p)))
            continue;
        group->Set_Marque_Intersect_Polys(true);
        Set_Marque_Intersect_Poly(p, true);
    }
}

// The first group must own the single contour and the second the chain, since each is asked for
// the kind of its own contours.
void Test_Set_Intersec_Contours_Avec_Contour(CDbGrPolysObject* a, CDbGrPolysObject* b, CDbContourObject* first,
                                             CDbContourObject* contour)
{
    for (CDbContourObject* c = first; c != nullptr; c = c->Contour_Suivant) {
        if (!Traces_En_Intersection(Trace_Contour(a, contour), Trace_Contour(b, c)))
            continue;
        a->Set_Marque_Intersect_Polys(true);
        b->Set_Marque_Intersect_Polys(true);
    }
}

// The far end of the layer is open: the marker's length follows the pieces.
void Tester_Intersection_Avec_Bord_Du_Tissu(CDbGrPolysObject* group, CDbTissusObject* fabric, short layer)
{
    KIV_ASSERT(group != nullptr && fabric != nullptr);
    double const width = fabric->Get_Largeur_Layer_Tissu(layer);
    for (CDbPolygone* p = group->Premier_Poly; p != nullptr; p = p->Poly_Suivant)
        if (Rect_Hors_Tissu(p->Rect_Englobant, width))
            Set_Marque_Intersect_Poly(p, true);
    // For a fusion, the rectangle around all the polygons is tested and the mark goes on the whole
    // group, in addition to the polygons found outside one by one.
    if (group->Contours_Fusion != nullptr && Rect_Hors_Tissu(group->Get_Rect_Englobant_Polys(), width))
        group->Set_Marque_Intersect_Polys(true);
}

// Answers whether any group is left marked, by an overlap or by the edge. The steps are ordered:
// clear, edges, then pairs.
bool Full_Check_Overlap_Entre_Polys_Layer(CDbMarkerDrawing*, short section, CDbTissusObject* fabric, short layer,
                                          CDbGrPolysObject* first, bool edges, Recherche_Paires recherche)
{
    // Covers the whole list, not just the section. Groups of other sections therefore end up
    // unmarked and cannot affect the answer.
    for (CDbGrPolysObject* g = first; g != nullptr; g = g->Suivant)
        g->Set_Marque_Intersect_Polys(false);
    for (CDbGrPolysObject* g = first; g != nullptr; g = g->Suivant)
        if (Dans_Section(g, section) && edges && !g->Plie)
            Tester_Intersection_Avec_Bord_Du_Tissu(g, fabric, layer);
    // Two contours of one fused group that overlap mark their group.
    Pour_Paires_En_Intersection(
        Elements_Section(section, first), true,
        [](Element const& x, Element const& y) {
            Marquer(x);
            Marquer(y);
        },
        recherche);
    for (CDbGrPolysObject* g = first; g != nullptr; g = g->Suivant)
        if (g->Get_Marque_Intersect_Polys())
            return true;
    return false;
}

// The walk includes the polygon's own group, so overlaps with its siblings are found as well.
// Clear the polygon's mark before the call if the result is to reflect its present position.
void Check_Poly_Inter_2(short section, CDbGrPolysObject* first, CDbPolygone* polygon, QVector<Rect_Reel>* changed)
{
    for (CDbGrPolysObject* h = first; h != nullptr; h = h->Suivant) {
        if (!Dans_Section(h, section))
            continue;
        bool const before = h->Get_Marque_Intersect_Polys();
        Test_Set_Intersec_Polys_Avec_Poly(h->Premier_Poly, polygon);
        if (h->Contours_Fusion != nullptr)
            Test_Set_Intersec_Contours_Avec_Poly(h, h->Contours_Fusion, polygon);
        Ajouter_Rect_Si(changed, before, h);
    }
}

void Check_Fusion_Inter_2(CDbGrPolysObject* first, CDbGrPolysObject* group, CDbContourObject* contour,
                          QVector<Rect_Reel>* changed)
{
    short const section = group->getWorkSection();
    for (CDbGrPolysObject* h = first; h != nullptr; h = h->Suivant) {
        // The group itself is passed over; its members are compared with one another by
        // Check_GrPolys_Inter.
        if (h == group || !Dans_Section(h, section))
            continue;
        bool const before = h->Get_Marque_Intersect_Polys();
        Test_Set_Intersec_Polys_Avec_Contour(group, h->Premier_Poly, contour);
        if (h->Contours_Fusion != nullptr)
            Test_Set_Intersec_Contours_Avec_Contour(group, h, h->Contours_Fusion, contour);
        Ajouter_Rect_Si(changed, before, h);
    }
}

// Giving both rectangles limits the work on plain groups to marked polygons near the place left or
// the place reached: the first may lose their mark, the second may keep or spread it.
void Check_Overlap_Polys_Deplaces(CDbMarkerDrawing* drawing, short section, CDbTissusObject* fabric, short layer,
                                  CDbGrPolysObject* first, Rect_Reel const& oldRect, Rect_Reel const& newRect,
                                  bool edges, QVector<Rect_Reel>* changed)
{
    Reverifier_Marques(drawing, section, fabric, layer, first, &oldRect, &newRect, edges, changed);
}

void Full_Check_Overlap_Entre_Polys_Layer_Si(CDbMarkerDrawing* drawing, short section, CDbTissusObject* fabric,
                                             short layer, CDbGrPolysObject* first, bool edges,
                                             QVector<Rect_Reel>* changed)
{
    KIV_ASSERT(changed != nullptr);
    // Counted over every group of the list, whatever its section. With 100 polygons, 25 marked
    // still means re-testing and 26 means a full pass. An empty list takes the first way, which
    // avoids dividing by zero.
    int total = 0;
    int marked = 0;
    for (CDbGrPolysObject* g = first; g != nullptr; g = g->Suivant)
        for (CDbPolygone* p = g->Premier_Poly; p != nullptr; p = p->Poly_Suivant) {
            ++total;
            if (Get_Marque_Intersect_Poly(p))
                ++marked;
        }
    // Past a quarter of marked polygons one full pass is cheaper than re-testing each.
    if (total == 0 || static_cast<double>(marked) / static_cast<double>(total) <= 0.25) {
        Reverifier_Marques(drawing, section, fabric, layer, first, nullptr, nullptr, edges, changed);
        return;
    }
    // Taken before the full pass, which wipes the marks. A polygon's Poly_Cut_Down carries a mark
    // of its own and is not in the chain, so it is noted separately.
    QHash<CDbPolygone const*, bool> before;
    for (CDbGrPolysObject* g = first; g != nullptr; g = g->Suivant)
        for (CDbPolygone* p = g->Premier_Poly; p != nullptr; p = p->Poly_Suivant) {
            before.insert(p, p->Marque_Intersection);
            if (p->Poly_Cut_Down != nullptr)
                before.insert(p->Poly_Cut_Down, p->Poly_Cut_Down->Marque_Intersection);
        }
    Full_Check_Overlap_Entre_Polys_Layer(drawing, section, fabric, layer, first, edges);
    // Keeps a polygon that is marked now or has just lost its mark. The rectangles added here are
    // those of single polygons, while the re-testing way above adds those of whole groups.
    auto const append = [&](CDbPolygone* p) {
        if (p->Marque_Intersection || p->Marque_Intersection != before.value(p))
            changed->append(p->Rect_Englobant);
    };
    for (CDbGrPolysObject* g = first; g != nullptr; g = g->Suivant)
        for (CDbPolygone* p = g->Premier_Poly; p != nullptr; p = p->Poly_Suivant) {
            append(p);
            if (p->Poly_Cut_Down != nullptr)
                append(p->Poly_Cut_Down);
        }
}

void Reverifier_Groupes_Changes(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer,
                                QVector<CDbGrPolysObject*> const& groups)
{
    KIV_ASSERT(fabric != nullptr);
    // Marked on purpose before any test: the re-testing way looks only at marked outlines, so a
    // changed group without a mark would be missed. Marks that prove unfounded are cleared by the
    // check itself. Null entries and groups without polygons are skipped.
    for (CDbGrPolysObject* group : groups)
        if (group != nullptr && group->Premier_Poly != nullptr && Dans_Section(group, 1))
            group->Set_Marque_Intersect_Polys(true);
    // Required by the check, which asserts a list; the rectangles are dropped on return.
    QVector<Rect_Reel> changed;
    Full_Check_Overlap_Entre_Polys_Layer_Si(drawing, 1, fabric, layer,
                                            fabric->Get_Liste_Groupes_A_Placer(t_1_Based(layer)), true, &changed);
}

// Tests a group against a table of obstacle outlines, by its contour chain or by its polygons, and
// marks both sides of each overlap. The kinds of the outlines play no part here.
void Verifier_Intersection_Apres_Placement(CDbMarkerDrawing*, CDbTissusObject* fabric, short layer,
                                           CDbGrPolysObject* group, CDbContourObject* chain, bool useContours,
                                           CDbContourObjectsTable* contours)
{
    KIV_ASSERT(group != nullptr && contours != nullptr);
    // The obstacle's owner is found by the address of its list. The table must therefore refer to
    // the layer's own lists: for a copy no owner is found and only the placed group gets marked.
    auto const marquerObstacle = [&](CDbVecteursObjectTable* list) {
        CDbPolygone* polygon = nullptr;
        CDbGrPolysObject* owner = nullptr;
        Retourner_Poly_Ou_GrPolys_Fusing_Correspondant(fabric, layer, list, &polygon, &owner);
        if (polygon != nullptr)
            Set_Marque_Intersect_Poly(polygon, true);
        if (owner != nullptr)
            owner->Set_Marque_Intersect_Polys(true);
    };
    for (short i = 0; i < contours->Get_Nb_Contours(); ++i) {
        CDbContourObject const* e = (*contours)[i];
        if (e == nullptr)
            continue;
        if (useContours) {
            for (CDbContourObject* c = chain; c != nullptr; c = c->Contour_Suivant)
                if (Liste_Vect_Chevauchement(c->Liste_Vect_Contour[0], e->Liste_Vect_Contour[0], c->Rect_Englobant,
                                             e->Rect_Englobant)) {
                    marquerObstacle(e->Liste_Vect_Contour[0]);
                    group->Set_Marque_Intersect_Polys(true);
                }
        } else {
            for (CDbPolygone* p = group->Premier_Poly; p != nullptr; p = p->Poly_Suivant)
                if (Liste_Vect_Chevauchement(p->Get_Liste_Dernier_Contour(), e->Liste_Vect_Contour[0],
                                             p->Rect_Englobant, e->Rect_Englobant)) {
                    marquerObstacle(e->Liste_Vect_Contour[0]);
                    Set_Marque_Intersect_Poly(p, true);
                }
        }
    }
}

// Compares list addresses, not shapes, and fills at most one of the two results. A fused group is
// searched by its contours alone, so the list of one of its members leaves both results null.
void Retourner_Poly_Ou_GrPolys_Fusing_Correspondant(CDbTissusObject* fabric, short layer, CDbVecteursObjectTable* list,
                                                    CDbPolygone** polygon, CDbGrPolysObject** group)
{
    KIV_ASSERT(fabric != nullptr && polygon != nullptr && group != nullptr);
    *polygon = nullptr;
    *group = nullptr;
    for (CDbGrPolysObject* g = fabric->Premier_GrPolys_Layer(layer); g != nullptr; g = g->Suivant) {
        if (g->Contours_Fusion != nullptr) {
            for (CDbContourObject* c = g->Contours_Fusion; c != nullptr; c = c->Contour_Suivant)
                if (c->Liste_Vect_Contour[0] == list) {
                    *group = g;
                    return;
                }
        } else {
            for (CDbPolygone* p = g->Premier_Poly; p != nullptr; p = p->Poly_Suivant)
                if (p->Get_Liste_Dernier_Contour() == list) {
                    *polygon = p;
                    return;
                }
        }
    }
}

// A false value lifts the invalid state. On an error the polygons already handled keep the new
// value while the group's own flag stays as it was, since it is written only after every polygon
// has succeeded.
void Invalider_GrPolys(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, CDbGrPolysObject* group, short* error,
                       bool value)
{
    KIV_ASSERT(group != nullptr && error != nullptr);
    *error = 0;
    for (CDbPolygone* p = group->Premier_Poly; p != nullptr; p = p->Poly_Suivant) {
        p->Marque_Invalide = value;
        if (p->Poly_Cut_Down != nullptr)
            p->Poly_Cut_Down->Marque_Invalide = value;
        p->Eval_ID_Poly(drawing, fabric, group->Selection_CD, error);
        if (*error != 0)
            return;
    }
    group->Invalide = value;
}

void Invalide_GrPolys(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, CDbGrPolysObject* group, short* error)
{
    Invalider_GrPolys(drawing, fabric, group, error, true);
}

namespace {

// Plain crossing of outlines, whatever their kinds: a selected group that touches
// anything becomes invalid.
bool Contour_Touche_Groupe(CDbContourObject* c, CDbContourObject* nextContours, CDbPolygone* nextPolys,
                           CDbGrPolysObject* h)
{
    if (h->Contours_Fusion != nullptr) {
        for (CDbContourObject* d = nextContours; d != nullptr; d = d->Contour_Suivant)
            if (Liste_Vect_Intersection(c->Liste_Vect_Contour[0], d->Liste_Vect_Contour[0], c->Rect_Englobant,
                                        d->Rect_Englobant))
                return true;
        return false;
    }
    for (CDbPolygone* q = nextPolys; q != nullptr; q = q->Poly_Suivant)
        if (Liste_Vect_Intersection(c->Liste_Vect_Contour[0], q->Get_Liste_Dernier_Contour(), c->Rect_Englobant,
                                    q->Rect_Englobant))
            return true;
    return false;
}

// Called for polygons of a plain group, so a fused h is necessarily another group and its contours
// can be taken from the start.
bool Poly_Touche_Groupe(CDbPolygone* p, CDbPolygone* nextPolys, CDbGrPolysObject* h)
{
    if (h->Contours_Fusion != nullptr) {
        for (CDbContourObject* d = h->Contours_Fusion; d != nullptr; d = d->Contour_Suivant)
            if (Liste_Vect_Intersection(p->Get_Liste_Dernier_Contour(), d->Liste_Vect_Contour[0], p->Rect_Englobant,
                                        d->Rect_Englobant))
                return true;
        return false;
    }
    for (CDbPolygone* q = nextPolys; q != nullptr; q = q->Poly_Suivant)
        if (Liste_Vect_Intersection(p->Get_Liste_Dernier_Contour(), q->Get_Liste_Dernier_Contour(), p->Rect_Englobant,
                                    q->Rect_Englobant))
            return true;
    return false;
}

// Goes from g towards the end of the list, so of two groups that touch, the earlier one gets the
// positive answer.
bool Groupe_Touche_Suite(CDbGrPolysObject* g, short section)
{
    for (CDbGrPolysObject* h = g; h != nullptr; h = h->Suivant) {
        if (!Dans_Section(h, section))
            continue;
        if (g->Contours_Fusion != nullptr) {
            // Within g itself the comparison starts at the next outline, which keeps an outline
            // from touching itself and tries each pair once.
            for (CDbContourObject* c = g->Contours_Fusion; c != nullptr; c = c->Contour_Suivant)
                if (Contour_Touche_Groupe(c, h == g ? c->Contour_Suivant : h->Contours_Fusion, h->Premier_Poly, h))
                    return true;
        } else {
            for (CDbPolygone* p = g->Premier_Poly; p != nullptr; p = p->Poly_Suivant)
                if (Poly_Touche_Groupe(p, h == g ? p->Poly_Suivant : h->Premier_Poly, h))
                    return true;
        }
    }
    return false;
}

} // namespace

// Answers whether this call made a group invalid; those already invalid are skipped and do not
// count. On an error it answers false, though groups invalidated before it stay so.
bool Invalider_GrPolys_Inter(CDbMarkerDrawing* drawing, short section, CDbTissusObject* fabric, short layer,
                             short* error)
{
    KIV_ASSERT(fabric != nullptr && error != nullptr);
    *error = 0;
    bool made = false;
    double const width = fabric->Get_Largeur_Layer_Tissu(layer);
    for (CDbGrPolysObject* g = fabric->GrPolys_Selectionne_Layer(layer); g != nullptr;
         g = fabric->GrPolys_Selectionne_Suivant_Layer(layer, error)) {
        // The step to the next selected group can fail while still giving a group, hence the check
        // here, or fail with null, hence the one after the loop.
        if (*error != 0)
            return false;
        if (!Dans_Section(g, section) || g->Invalide)
            continue;
        if (!g->Plie && Rect_Hors_Tissu(g->Get_Rect_Englobant_GrPolys(), width)) {
            Invalide_GrPolys(drawing, fabric, g, error);
            if (*error != 0)
                return false;
        }
        if (!g->Invalide && Groupe_Touche_Suite(g, section)) {
            Invalide_GrPolys(drawing, fabric, g, error);
            if (*error != 0)
                return false;
        }
        if (g->Invalide)
            made = true;
    }
    if (*error != 0)
        return false;
    return made;
}

} // namespace KivSystem
