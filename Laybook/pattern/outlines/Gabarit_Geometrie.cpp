/*
 * Measures and tests an outline's contour, a closed ring of vectors joined by Vecteur_Suivant and
 * Vecteur_Precedent. Most functions first take the ring as an ordered list from
 * Vecteurs_Contour_En_Ordre and close it with a modulo, so the last vector's edge runs back to the
 * first. The rectangle kept in Rect_Min_Max is only as fresh as the last Set_Min_Max_Gabarit call,
 * since Get_Gabarit_Rect_Englobant merely copies it. Several tests also write to the outline: the
 * proximity and rectangle tests move Vecteur_Courant, and G_Est_Segment_Pur_Contour changes
 * selection flags inside curves.
 */
#include "Laybook/pattern/outlines/Gabarit_Geometrie.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/base/MarkerNumeric.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/pattern/grading/Gradation.h"
#include "Laybook/pattern/grading/Gradation_Vecteur.h"
#include "Laybook/pattern/iterators/Iter_KIVSt.h"
#include "Laybook/pattern/notches/Sens_Horaire_Gabarit.h"
#include "Laybook/pattern/objects/Sous_Objets.h"
#include "Laybook/pattern/outlines/Courbe_Objet.h"
#include "Laybook/pattern/outlines/Courbes_Gabarit.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/outlines/Parcours_Contour.h"
#include "Laybook/pattern/points/Geom_Vecteurs.h"
#include "Laybook/pattern/points/Listes_Vecteurs.h"
#include "Laybook/pattern/points/Point_KIV.h"

#include <QCoreApplication>

#include <cmath>

namespace {

constexpr short k_Caract_Slit_T = 10;
constexpr double k_Marge = 1.3;
constexpr double k_Tolerance = 0.00001;

std::vector<t_Point2D> positions(Gabarit_Objet const* gabarit)
{
    std::vector<t_Point2D> points;
    for (t_Point_KIV* v : Vecteurs_Contour_En_Ordre(gabarit))
        points.emplace_back(v->x, v->y);
    return points;
}

// Twice the signed area, summed in long double whatever the contour's size.
long double doubleAireSignee(Gabarit_Objet const* gabarit)
{
    std::vector<t_Point_KIV*> const contour = Vecteurs_Contour_En_Ordre(gabarit);
    long double somme = 0;
    for (std::size_t i = 0; i < contour.size(); ++i) {
        t_Point_KIV const* p = contour[i];
        t_Point_KIV const* q = contour[(i + 1) % contour.size()];
        // The cast comes before each product, so the multiplication itself runs in long double.
        // The square (0,0), (1,0), (1,1), (0,1) sums to 2, which is anticlockwise; walked the
        // other way it gives -2.
        somme += static_cast<long double>(p->x) * q->y - static_cast<long double>(q->x) * p->y;
    }
    return somme;
}

// The shape of a slit or T notch of negative length, about the position used for
// the vector in the rectangle.
void ajouterFormeCran(t_Point_KIV const& v, t_Point2D const& p, Rect_Reel* r)
{
    double const longueur = v.Inside_Notch.Reel_1;
    if (v.Caracteristique != k_Caract_Slit_T || !(longueur < 0))
        return;
    double const dx = v.Direction_Notch_X;
    double const dy = v.Direction_Notch_Y;
    // A null direction would make the norm below zero and the unit vectors meaningless, so such a
    // notch adds nothing.
    if ((Egal_Zero_KIV(dx) && Egal_Zero_KIV(dy)) || Egal_Zero_KIV(longueur))
        return;
    double const norme = std::sqrt(dx * dx + dy * dy);
    t_Point2D const u(dx / norme, dy / norme);
    // A quarter turn of the unit direction; both widths are laid off along it, half on each side
    // of the axis.
    t_Point2D const n(-dy / norme, dx / norme);
    t_Point2D const t(p.x + longueur * u.x, p.y + longueur * u.y);
    double const largeur_base = v.Inside_Notch.Reel_2;
    double const largeur_bout = v.Inside_Notch.Reel_3;
    // Mirrors a corner through the centre of its side, which yields the other corner of the same
    // side.
    auto oppose
        = [](t_Point2D const& centre, t_Point2D const& e) { return t_Point2D(2 * centre.x - e.x, 2 * centre.y - e.y); };
    t_Point2D const e1(t.x + 0.5 * largeur_bout * n.x, t.y + 0.5 * largeur_bout * n.y);
    // Without a base width the shape starts at p itself: a single line to the tip, or a triangle
    // when the tip has a width.
    if (Egal_Zero_KIV(largeur_base)) {
        r->Englobe(t);
        if (!Egal_Zero_KIV(largeur_bout)) {
            r->Englobe(e1);
            r->Englobe(oppose(t, e1));
        }
        return;
    }
    t_Point2D const b1(p.x + 0.5 * largeur_base * n.x, p.y + 0.5 * largeur_base * n.y);
    r->Englobe(e1);
    r->Englobe(oppose(t, e1));
    r->Englobe(b1);
    r->Englobe(oppose(p, b1));
}

Rect_Reel avecMarge(Rect_Reel const& r)
{
    // An empty rectangle goes back unchanged, so an outline with no points does not gain an extent
    // from the margin alone.
    return r.Vide ? r : r.Outset_Rect_CM(k_Marge);
}

// Gathers points from the outline's sub-objects instead of walking the ring, so its callers do not
// depend on the contour links.
t_NIntListe<t_Point_KIV*> pointsDesSousObjets(Gabarit_Objet const& gabarit)
{
    t_NIntListe<t_Point_KIV*> points;
    Ajouter_Sous_Objets_De_Classe<t_Point_KIV>(gabarit, &points);
    return points;
}

t_Point_KIV* voisinDirect(t_Point_KIV const* v, bool sens)
{
    return sens ? v->Vecteur_Suivant : v->Vecteur_Precedent;
}

} // namespace

e_Sens_Horaire_Gabarit Sens_Horaire_Gabarit(Gabarit_Objet const& gabarit)
{
    return Est_Sens_Horaire(&gabarit) ? e_Gabarit_Sens_Horaire : e_Gabarit_Sens_Anti_Horaire;
}

bool Est_Sens_Horaire(Gabarit_Objet const* gabarit)
{
    KIV_ASSERT(gabarit != nullptr);
    return doubleAireSignee(gabarit) < 0;
}

void Inverser_Sens_Contour(Gabarit_Objet* gabarit)
{
    KIV_ASSERT(gabarit != nullptr);
    // The list is complete before the first swap, so exchanging links during the loop cannot turn
    // the walk back on itself.
    for (t_Point_KIV* v : Vecteurs_Contour_En_Ordre(gabarit))
        std::swap(v->Vecteur_Suivant, v->Vecteur_Precedent);
}

void Gabarit_Objet::Set_Min_Max_Gabarit()
{
    Rect_Reel r;
    for (t_Point_KIV* v : Vecteurs_Contour_En_Ordre(this)) {
        r.Englobe(t_Point2D(v->x, v->y));
        ajouterFormeCran(*v, t_Point2D(v->x, v->y), &r);
    }
    for (Courbe_Objet* courbe : Courbes_En_Ordre(this)) {
        // A curve may have no control vector. When there is one it widens the rectangle, even
        // where the contour does not reach that far.
        if (courbe->Vecteur_Ctl != nullptr)
            r.Englobe(t_Point2D(courbe->Vecteur_Ctl->x, courbe->Vecteur_Ctl->y));
    }
    Rect_Min_Max = avecMarge(r);
}

Rect_Reel Get_Gabarit_Rect_Englobant(Gabarit_Objet* gabarit)
{
    KIV_ASSERT(gabarit != nullptr);
    return gabarit->Rect_Min_Max;
}

// Size 0 means the stored positions and needs no grading; another size needs nid. Unlike
// Set_Min_Max_Gabarit, this adds no margin and ignores curve control vectors, and with
// selection_seule and nothing selected it returns the rectangle as constructed.
Rect_Reel G_Avoir_Rectangle_Englobant(Gabarit_Objet* gabarit, t_Gradation const* nid, short taille,
                                      bool selection_seule)
{
    KIV_ASSERT(gabarit != nullptr);
    if (nid == nullptr && taille != 0)
        KIV_FAIL("Unexpected error.");
    Rect_Reel r;
    for (t_Point_KIV* v : Vecteurs_Contour_En_Ordre(gabarit)) {
        if (selection_seule && !v->Selection)
            continue;
        t_Point2D p(v->x, v->y);
        if (taille != 0) {
            double x = 0;
            double y = 0;
            // Only the returned point is used; x and y are there because the call requires them.
            p = V_Avoir_Pos_X_Y_Selon_Grandeur(v, nid, taille, &x, &y);
        }
        r.Englobe(p);
        // The notch is placed around the graded position, but its direction, length and widths are
        // the ones stored on the vector.
        ajouterFormeCran(*v, p, &r);
    }
    return r;
}

// Covers the points found among the sub-objects at the given size, then adds the margin. Here nid
// is required even for size 0.
Rect_Reel Get_Gabarit_Rect_Englobant_Selon_Une_Taille(Gabarit_Objet* gabarit, t_Gradation const* nid, short taille)
{
    KIV_ASSERT(gabarit != nullptr && nid != nullptr);
    Rect_Reel r;
    t_NIntListe<t_Point_KIV*> points = pointsDesSousObjets(*gabarit);
    for (t_Elem<t_Point_KIV*>* e = points.Get_Premier_Elem(); e != nullptr; e = points.Get_Suivant(e))
        r.Englobe(Get_Vecteur_x_y_Index(e->Valeur, nid, taille));
    return avecMarge(r);
}

// Joins the rectangles of the selected points rather than their bare positions, and adds no
// margin.
Rect_Reel Get_Gabarit_Rect_Englobant_Selections(Gabarit_Objet* gabarit)
{
    KIV_ASSERT(gabarit != nullptr);
    Rect_Reel r;
    t_NIntListe<t_Point_KIV*> points = pointsDesSousObjets(*gabarit);
    for (t_Elem<t_Point_KIV*>* e = points.Get_Premier_Elem(); e != nullptr; e = points.Get_Suivant(e)) {
        if (e->Valeur->Selection)
            r.Englobe(Get_Vecteur_Rect_Englobant(e->Valeur));
    }
    return r;
}

bool G_Est_Un_Polygone(Gabarit_Objet* gabarit, short* code)
{
    KIV_ASSERT(gabarit != nullptr && code != nullptr);
    *code = 0;
    std::vector<t_Point2D> const p = positions(gabarit);
    std::size_t const n = p.size();
    if (n < 3) {
        *code = 10;
        return false;
    }
    // Edge i runs from p[i] to p[i + 1], the last one back to p[0]; each edge meets
    // every later edge, its neighbour included.
    for (std::size_t i = 0; i + 1 < n; ++i) {
        t_Point2D const& a = p[i];
        t_Point2D const& b = p[i + 1];
        for (std::size_t j = i + 1; j < n; ++j) {
            t_Point2D const& c = p[j];
            t_Point2D const& d = p[(j + 1) % n];
            // Comparing only the end points still covers every pair of vectors when the loops run
            // through. With four points, p1 meets p2, p3 and p0, then p2 meets p3 and p0, then p3
            // meets p0. This also catches an edge of zero length.
            if (Egal_Vecteur(b, d)) {
                *code = 11;
                return false;
            }
            if (!Inter_Possible(&a, &b, &c, &d))
                continue;
            if (Para_Ligne(&a, &b, &c, &d)) {
                // Collinear edges are refused when an end of the second lies strictly inside the
                // first. With a (0,0), b (4,0) and c (4,0), d at (6,0) merely continues the line
                // and passes, while d at (2,0) folds back and gives 12.
                if (Colineaire(a, b, c) && (Exclusivement_Entre(&a, &c, &b) || Exclusivement_Entre(&a, &d, &b))) {
                    *code = 12;
                    return false;
                }
                continue;
            }
            t_Point2D i_point;
            // This is the meeting point of the two carrying lines, so it may lie outside both
            // edges; the tests that follow decide whether the edges really meet there.
            Inter_Ligne(&a, &b, &c, &d, &i_point);
            bool const dans_ab = Exclusivement_Entre(&a, &i_point, &b);
            bool const dans_cd = Exclusivement_Entre(&c, &i_point, &d);
            // The point must be strictly inside one edge and at least on an end of the other, so a
            // vertex touching the middle of another edge counts as a crossing. Neighbours meet at
            // an end of both and pass.
            if ((dans_ab && (Egal_Vecteur(i_point, c) || Egal_Vecteur(i_point, d) || dans_cd))
                || (dans_cd && (Egal_Vecteur(i_point, a) || Egal_Vecteur(i_point, b)))) {
                *code = 13;
                return false;
            }
        }
    }
    return true;
}

// Even-odd test: croisements flips for each edge crossed on the left of the point. For the square
// (0,0), (4,0), (4,4), (0,4) and the point (2,2), only the edge at x = 0 flips it, so the result
// is true. A point found on the border returns false with sur_bord set.
bool Est_Dans_Polygone(std::vector<t_Point2D> const& polygone, t_Point2D const& point, bool* sur_bord)
{
    KIV_ASSERT(sur_bord != nullptr);
    std::size_t const n = polygone.size();
    if (n <= 2)
        KIV_FAIL("Not a polygon.");
    *sur_bord = false;
    short croisements = 0;
    double xp = polygone[n - 1].x;
    double yp = polygone[n - 1].y;
    double ypp = yp;
    // ypp must hold the last height that differs from the starting vertex's, so the search goes
    // backwards past vertices level with it. If all are level, ypp stays equal to yp.
    for (std::size_t k = n - 1; k-- > 0;) {
        if (polygone[k].y != yp) {
            ypp = polygone[k].y;
            break;
        }
    }
    double const px = point.x;
    double const py = point.y;
    for (std::size_t i = 0; i < n; ++i) {
        double const xi = polygone[i].x;
        double const yi = polygone[i].y;
        // A level edge never counts as a crossing; it is only checked for carrying the point, with
        // an end on each side beyond the tolerance.
        if (yi == yp) {
            if (std::fabs(yp - py) < k_Tolerance
                && ((xi >= px + k_Tolerance && xp <= px - k_Tolerance)
                    || (xp >= px + k_Tolerance && xi <= px - k_Tolerance))) {
                *sur_bord = true;
                return false;
            }
        } else {
            // Only the edge leaving a vertex handles a point at that vertex's height, because the
            // between-heights test below is strict. The vertex is therefore not counted a second
            // time by the edge arriving at it.
            if (yp == py) {
                if (std::fabs(xp - px) < k_Tolerance) {
                    *sur_bord = true;
                    return false;
                }
                // A vertex left of the point counts when the contour passes
                // through the point's height there rather than touching it.
                if (xp <= px && ((yi < yp && ypp >= yp) || (yi > yp && ypp <= yp)))
                    croisements ^= 1;
            } else if ((yp < py && py < yi) || (yi < py && py < yp)) {
                if (xp < px && xi < px) {
                    croisements ^= 1;
                } else if (!(xp > px && xi > px)) {
                    // A cross product whose sign tells the side of the edge. For the edge (0,0) to
                    // (4,4), the point (3,1) gives 8, so the edge is on its left and counts; (1,3)
                    // gives -8 and does not. The value grows with the edge's length, so on an edge
                    // 10 long the tolerance allows a distance of 0.000001.
                    double const c = (px - xp) * (yi - yp) - (py - yp) * (xi - xp);
                    if (std::fabs(c) < k_Tolerance) {
                        *sur_bord = true;
                        return false;
                    }
                    if ((yi > yp && c > 0) || (yi < yp && c < 0))
                        croisements ^= 1;
                }
            }
            // Updated only after a sloping edge, so a level run is skipped and ypp keeps the
            // height from before it. That lets the vertex rule tell a contour that carries on
            // through the height from one that turns back.
            ypp = yp;
        }
        xp = xi;
        yp = yi;
    }
    return croisements != 0;
}

bool Est_Dans_Polygone(Gabarit_Objet const* gabarit, t_Point2D const* point, bool* sur_bord)
{
    KIV_ASSERT(gabarit != nullptr && point != nullptr && sur_bord != nullptr);
    std::vector<t_Point2D> const polygone = positions(gabarit);
    // The overload taking a list raises on fewer than three points, so that case is answered here.
    // sur_bord is then left untouched, and a caller must initialise it.
    if (polygone.size() <= 2)
        return false;
    return Est_Dans_Polygone(polygone, *point, sur_bord);
}

bool Est_Dans_Polygone(Groupe_Objet const* groupe, Gabarit_Objet*, t_Point2D* point, bool* pres_du_contour,
                       double delta)
{
    KIV_ASSERT(groupe != nullptr && point != nullptr && pres_du_contour != nullptr);
    *pres_du_contour = false;
    bool dedans = false;
    t_Iter_Gabarit iter(groupe);
    Gabarit_Objet* gabarit = nullptr;
    // Stops at the first outline that contains the point. Each containment test resets
    // pres_du_contour, so a border contact noted on one outline can be cleared by the next; the
    // second pass settles the flag.
    while (!dedans && iter.Suivant(gabarit)) {
        if (gabarit->Premier_Vecteur == nullptr)
            continue;
        dedans = Est_Dans_Polygone(gabarit, point, pres_du_contour);
    }
    // A fresh iterator is needed because the first may have stopped partway, while nearness is
    // looked for from the first outline on, with twice delta as the distance.
    t_Iter_Gabarit iter_pres(groupe);
    while (iter_pres.Suivant(gabarit)) {
        Courbe_Objet* courbe = nullptr;
        t_Point_KIV* vecteur = nullptr;
        t_Point_KIV* suivant = nullptr;
        if (V_Est_Dans_Le_Contour_Du_G_Selon_Delta(gabarit, point, &courbe, &vecteur, &suivant, 2 * delta)) {
            *pres_du_contour = true;
            break;
        }
    }
    return dedans;
}

bool Gr_A_L_Interieur_De_Quel_Gabarit(Groupe_Objet* groupe, t_Point2D* point, Gabarit_Objet** sortie)
{
    KIV_ASSERT(groupe != nullptr && point != nullptr && sortie != nullptr);
    *sortie = nullptr;
    t_Iter_Gabarit iter(groupe);
    Gabarit_Objet* gabarit = nullptr;
    while (iter.Suivant(gabarit)) {
        bool bord = false;
        // The border flag is dropped: a point exactly on an edge is not inside that outline. When
        // several outlines contain the point, the first one iterated is returned.
        if (Est_Dans_Polygone(gabarit, point, &bord)) {
            *sortie = gabarit;
            return true;
        }
    }
    return false;
}

bool V_Est_Dans_Le_Contour_Du_G_Selon_Delta(Gabarit_Objet* gabarit, t_Point2D* point, Courbe_Objet** courbe,
                                            t_Point_KIV** vecteur, t_Point_KIV** suivant, double delta)
{
    KIV_ASSERT(gabarit != nullptr && point != nullptr);
    KIV_ASSERT(courbe != nullptr && vecteur != nullptr && suivant != nullptr);
    *courbe = nullptr;
    *vecteur = nullptr;
    *suivant = nullptr;
    std::vector<t_Point_KIV*> const contour = Vecteurs_Contour_En_Ordre(gabarit);
    // Looks up the curve only for a vector typed as a curve point; for others the answer is null.
    auto courbeDe = [gabarit](t_Point_KIV* v) {
        Courbe_Objet* c = nullptr;
        if (v->Type_Vecteur == t_Point_Caract::k_Type_Point_De_Courbe)
            G_Est_Intermediaire_Dans_Courbe(gabarit, v, &c);
        return c;
    };
    // Coincidence with a vector is tried on the whole contour before any edge, so a vector hit
    // wins over a near edge. In that case suivant stays null, which tells the two results apart.
    // Vecteur_Courant stays on the last vector looked at.
    for (t_Point_KIV* v : contour) {
        gabarit->Vecteur_Courant = v;
        if (Egal_Vecteur(*v, *point)) {
            *vecteur = v;
            *courbe = courbeDe(v);
            return true;
        }
    }
    for (std::size_t i = 0; i < contour.size(); ++i) {
        t_Point_KIV* a = contour[i];
        t_Point_KIV* b = contour[(i + 1) % contour.size()];
        gabarit->Vecteur_Courant = a;
        if (a->Entre_Delta(point, b, delta)) {
            *vecteur = a;
            *suivant = b;
            *courbe = courbeDe(a);
            // On the edge entering a curve, only the second vector is an intermediate one, so it
            // is asked when the first gives no curve.
            if (*courbe == nullptr)
                *courbe = courbeDe(b);
            return true;
        }
    }
    return false;
}

// True when the segment meets an edge elsewhere than at its own ends. In a square of side 4 from
// the origin, (2,2) to (6,2) meets (4,2) and gives true, while (0,2) to (4,2) touches only at its
// ends and is judged by its midpoint. A segment without contact gives false, wherever it lies.
bool Est_Segment_Deborde_Polygone(t_Point2D const& a, t_Point2D const& b, std::vector<t_Point2D> const& polygone)
{
    // Its midpoint test needs a polygon: refused before anything is looked at.
    if (polygone.size() <= 2)
        KIV_FAIL("Not a polygon.");
    if (a == b)
        return false;
    bool contact = false;
    std::size_t const n = polygone.size();
    for (std::size_t i = 0; i < n; ++i) {
        t_Point2D p1;
        t_Point2D p2;
        if (Inter_Segments_Meme_Colineaires(&polygone[i], &polygone[(i + 1) % n], &a, &b, &p1, &p2) == 1) {
            contact = true;
            if (p1 != a && p1 != b)
                return true;
        }
    }
    if (!contact)
        return false;
    // With contact at the ends only, the segment lies on one side of the contour, so one interior
    // point is enough to tell which. In a concave outline this finds a segment bridging a hollow.
    t_Point2D const m(0.5 * (a.x + b.x), 0.5 * (a.y + b.y));
    // On a segment so short that rounding puts the midpoint on an end, there is no interior point
    // to test.
    if (m != a && m != b) {
        bool bord = false;
        return !Est_Dans_Polygone(polygone, m, &bord);
    }
    return false;
}

// Tests the contour's edges one by one, not its interior, so a rectangle lying wholly inside the
// outline is not reported. Vecteur_Courant is left on the start of the edge that met it, or on the
// last vector.
bool Est_Inter_Gabarit_Rect(Gabarit_Objet* gabarit, Rect_Reel const* rectangle)
{
    KIV_ASSERT(gabarit != nullptr && rectangle != nullptr);
    std::vector<t_Point_KIV*> const contour = Vecteurs_Contour_En_Ordre(gabarit);
    for (std::size_t i = 0; i < contour.size(); ++i) {
        gabarit->Vecteur_Courant = contour[i];
        t_Point2D a(contour[i]->x, contour[i]->y);
        t_Point_KIV const* s = contour[(i + 1) % contour.size()];
        t_Point2D b(s->x, s->y);
        if (Est_Inter_Segment_Rect(&a, &b, rectangle))
            return true;
    }
    return false;
}

bool G_Est_Vecteur_Contour(Gabarit_Objet const* gabarit, t_Point_KIV const* vecteur)
{
    KIV_ASSERT(gabarit != nullptr && vecteur != nullptr);
    // Compares addresses, so another vector at the same position is not a match.
    return Premier_Vecteur_Contour_Tel_Que(gabarit, [vecteur](t_Point_KIV const* v) { return v == vecteur; })
        != nullptr;
}

bool Gr_Est_Vecteur_Contour(Groupe_Objet const* groupe, t_Point_KIV const* vecteur, Gabarit_Objet** sortie)
{
    KIV_ASSERT(groupe != nullptr && vecteur != nullptr);
    t_Iter_Gabarit iter(groupe);
    Gabarit_Objet* gabarit = nullptr;
    while (iter.Suivant(gabarit)) {
        if (G_Est_Vecteur_Contour(gabarit, vecteur)) {
            if (sortie != nullptr)
                *sortie = gabarit;
            return true;
        }
    }
    if (sortie != nullptr)
        *sortie = nullptr;
    return false;
}

bool Est_Vecteurs_Entre_2_Contours(Gabarit_Objet* gabarit, t_Point_KIV* vecteur, t_Point_KIV* debut, t_Point_KIV* fin,
                                   bool sens)
{
    KIV_ASSERT(gabarit != nullptr && debut != nullptr && fin != nullptr);
    if (!G_Est_Vecteur_Contour(gabarit, debut) || !G_Est_Vecteur_Contour(gabarit, fin))
        KIV_FAIL("Unexpected error.");
    if (vecteur == nullptr)
        return false;
    int const nombre = G_Nb_De_Vecteurs_Contour(gabarit);
    t_Point_KIV* v = debut;
    // The bound allows one step more than the contour has vectors, enough to come back to debut,
    // and ends the walk if fin is not met. Testing vecteur before fin is what makes fin count as
    // included.
    for (int pas = 0; v != nullptr && pas <= nombre; ++pas) {
        if (v == vecteur)
            return true;
        if (v == fin)
            return false;
        v = voisinDirect(v, sens);
    }
    return false;
}

// Adds the straight distances between successive vectors. From one corner of a square of side 4 to
// the next it gives 4 one way and 12 the other; when de and a are the same vector it gives 0, not
// the perimeter.
double Lg_Contour_Pur(t_Point_KIV* de, t_Point_KIV* a, bool sens)
{
    KIV_ASSERT(de != nullptr && a != nullptr);
    double longueur = 0;
    t_Point_KIV* v = de;
    // A target off the walked ring must end the walk: back at the start, or past the
    // largest contour, it is an error.
    for (int pas = 0; v != a; ++pas) {
        if (pas >= k_Max_Vecteurs_Contour)
            KIV_FAIL("Unexpected error.");
        t_Point_KIV* w = G_Vecteur_Voisin_Contour(v, sens);
        longueur += t_Point2D::Distance(*v, *w);
        v = w;
        if (v == de && v != a)
            KIV_FAIL("Unexpected error.");
    }
    return longueur;
}

bool G_Avoir_Index_Vecteur(Gabarit_Objet const* gabarit, t_Point_KIV const* vecteur, e_Lieu_Point* lieu, short* index)
{
    KIV_ASSERT(gabarit != nullptr && vecteur != nullptr && lieu != nullptr && index != nullptr);
    // The contour is searched before the internal vectors. Both searches return 0 for not found,
    // so a valid index is never 0.
    short const contour = G_Avoir_Index_Contour(gabarit, vecteur);
    if (contour != 0) {
        *lieu = e_Lieu_Contour;
        *index = contour;
        return true;
    }
    short const interne = gabarit->Avoir_Index_Vecteur_Interne(vecteur);
    if (interne != 0) {
        *lieu = e_Lieu_Interne;
        *index = interne;
        return true;
    }
    *lieu = e_Lieu_Aucun;
    *index = 0;
    return false;
}

void Valide_Contour_Gabarit(Gabarit_Objet* gabarit)
{
    KIV_ASSERT(gabarit != nullptr);
    t_Point_KIV* const premier = gabarit->Premier_Vecteur;
    t_Point_KIV* v = premier;
    for (int pas = 0; v != nullptr && pas < k_Max_Vecteurs_Contour; ++pas) {
        KIV_ASSERT(v->Vecteur_Suivant != nullptr);
        if (v->Vecteur_Suivant->Vecteur_Precedent != v)
            KIV_FAIL("Invalid contour template.");
        KIV_ASSERT(v->Vecteur_Precedent != nullptr);
        if (v->Vecteur_Precedent->Vecteur_Suivant != v)
            KIV_FAIL("Invalid contour template.");
        // Becoming null here is the sign that the ring closed; running out of steps leaves v set.
        // A ring of exactly k_Max_Vecteurs_Contour vectors still passes, and an outline without a
        // first vector has nothing to check.
        v = v->Vecteur_Suivant == premier ? nullptr : v->Vecteur_Suivant;
    }
    // A ring that never comes back to its first vector is no contour.
    if (v != nullptr)
        KIV_FAIL("Invalid contour template.");
}

// Compares positions exactly, from any starting vector but in the same direction. P, Q, R against
// R, P, Q starts at index 1 and matches; against R, Q, P it starts at index 2, compares Q with R
// and fails. Two empty contours are not the same.
bool Gab_Meme_Contour(Gabarit_Objet* a, Gabarit_Objet* b)
{
    KIV_ASSERT(a != nullptr && b != nullptr);
    std::vector<t_Point_KIV*> const ca = Vecteurs_Contour_En_Ordre(a);
    std::vector<t_Point_KIV*> const cb = Vecteurs_Contour_En_Ordre(b);
    if (ca.size() != cb.size() || ca.empty())
        return false;
    std::size_t depart = 0;
    while (depart < cb.size() && !(cb[depart]->x == ca[0]->x && cb[depart]->y == ca[0]->y))
        ++depart;
    if (depart == cb.size())
        return false;
    for (std::size_t k = 1; k < ca.size(); ++k) {
        t_Point_KIV const* u = ca[k];
        t_Point_KIV const* c = cb[(depart + k) % cb.size()];
        if (u->x != c->x || u->y != c->y)
            return false;
    }
    return true;
}

void Aire_Perimetre_Gabarit_Grade(Gabarit_Objet* gabarit, t_Nb_Break_Pour_Index const& taille, double* aire,
                                  double* partie_droite, double* courbes, double* perimetre)
{
    KIV_ASSERT(gabarit != nullptr && aire != nullptr && partie_droite != nullptr && courbes != nullptr
               && perimetre != nullptr);
    *aire = 0;
    *partie_droite = 0;
    *courbes = 0;
    *perimetre = 0;
    // Every measure goes through this graded position, so the area and the lengths all belong to
    // the same size.
    auto position = [&taille](t_Point_KIV const* v) {
        t_Point2D p;
        Transfert_Gradation_Dans_Absolue_Vitesse(v, taille, &p);
        return p;
    };
    std::vector<t_Point_KIV*> const contour = Vecteurs_Contour_En_Ordre(gabarit);
    double somme = 0;
    for (std::size_t i = 0; i < contour.size(); ++i) {
        t_Point2D const t1 = position(contour[i]);
        t_Point2D const t2 = position(contour[(i + 1) % contour.size()]);
        somme += t1.x * t2.y - t2.x * t1.y;
        *perimetre += t_Point2D::Distance(t1, t2);
    }
    *aire = std::fabs(0.5 * somme);
    // A curve is measured as the nine chords between its ten vectors, numbered from 1 here. The
    // perimeter also adds straight distances, so the straight part can be had by subtraction as
    // long as those vectors are on the contour.
    for (Courbe_Objet* courbe : Courbes_En_Ordre(gabarit)) {
        for (short k = 1; k <= 9; ++k)
            *courbes += t_Point2D::Distance(position(Get_Courbe_Vecteur_i(courbe, k)),
                                            position(Get_Courbe_Vecteur_i(courbe, short(k + 1))));
    }
    *partie_droite = *perimetre - *courbes;
}

// Tells whether the selected vectors form one unbroken stretch, which may pass over the first
// vector. Selection flags inside curves are rewritten for the test and not put back: on a true
// result every curve's inner vectors end up unselected. A curve with its control vector selected
// but an end unselected gives false with code 0.
bool G_Est_Segment_Pur_Contour(Gabarit_Objet* gabarit, t_Point_KIV** premier, t_Point_KIV** dernier, short* code)
{
    KIV_ASSERT(gabarit != nullptr && premier != nullptr && dernier != nullptr && code != nullptr);
    KIV_ASSERT(gabarit->Premier_Vecteur != nullptr);
    *code = 0;
    *premier = nullptr;
    *dernier = nullptr;
    std::vector<Courbe_Objet*> const liste_courbes = Courbes_En_Ordre(gabarit);
    // Positions 0 and 9 hold the curve's ends, and 1 to 8 the inner vectors that the next lambda
    // sets.
    auto controleEtExtremites = [](Courbe_Objet const* c) {
        return c->Vecteur_Ctl != nullptr && c->Vecteur_Ctl->Selection && c->Vecteurs[0] != nullptr
            && c->Vecteurs[0]->Selection && c->Vecteurs[9] != nullptr && c->Vecteurs[9]->Selection;
    };
    auto selectionnerInternes = [](Courbe_Objet* c, bool selection) {
        for (int k = 1; k <= 8; ++k) {
            if (c->Vecteurs[k] != nullptr)
                c->Vecteurs[k]->Selection = selection;
        }
    };
    bool resultat = true;
    for (Courbe_Objet* c : liste_courbes) {
        if (c->Vecteur_Ctl == nullptr || !c->Vecteur_Ctl->Selection) {
            selectionnerInternes(c, false);
        } else if (controleEtExtremites(c)) {
            // Selecting the inner vectors fills the gap between the two ends, so the run search
            // sees the curve as part of one stretch.
            selectionnerInternes(c, true);
        } else {
            resultat = false;
            break;
        }
    }
    if (resultat) {
        std::vector<t_Point_KIV*> const contour = Vecteurs_Contour_En_Ordre(gabarit);
        std::size_t const n = contour.size();
        std::size_t debut = 0;
        bool trouve = true;
        if (contour[0]->Selection) {
            std::size_t k = 0;
            // When the first vector is selected, its stretch may begin before it, so the search
            // goes backwards. With six vectors and 4, 5, 0, 1 selected, k stops at 3 and debut
            // becomes 4.
            while (k < n && contour[(n - k) % n]->Selection)
                ++k;
            if (k == n) {
                *premier = contour[0];
                *dernier = contour[0];
                *code = 4;
                resultat = false;
                trouve = false;
            } else {
                debut = (n - k + 1) % n;
            }
        } else {
            while (debut < n && !contour[debut]->Selection)
                ++debut;
            if (debut == n) {
                *code = 2;
                resultat = false;
                trouve = false;
            }
        }
        if (trouve) {
            std::size_t longueur = 1;
            // This ends because at least one vector is known to be unselected by now. In the
            // example above, longueur reaches 4 and the last vector is index 1.
            while (contour[(debut + longueur) % n]->Selection)
                ++longueur;
            if (longueur == 1) {
                *code = 1;
                resultat = false;
            } else {
                // A further selected vector outside the stretch means a second stretch: false,
                // code 0 and both outputs null.
                bool reste_libre = true;
                for (std::size_t k = debut + longueur; k < debut + n && reste_libre; ++k)
                    reste_libre = !contour[k % n]->Selection;
                if (reste_libre) {
                    *premier = contour[debut];
                    *dernier = contour[(debut + longueur - 1) % n];
                } else {
                    resultat = false;
                }
            }
        }
    }
    // Runs on failures too, so the temporary selection set inside fully selected curves does not
    // outlive the call.
    for (Courbe_Objet* c : liste_courbes) {
        if (controleEtExtremites(c))
            selectionnerInternes(c, false);
    }
    return resultat;
}
