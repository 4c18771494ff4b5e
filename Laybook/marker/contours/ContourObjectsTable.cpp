/*
 * Keeps lists of contours and works out how far one contour can travel before it meets those of a
 * list. Inserted entries are separate objects sharing the source's point lists, so emptying a
 * table deletes the entries but leaves level 0 alone. For a free direction, points of each contour
 * are tested against edges of the other, with Rect_Inter as a scratch area that shrinks with the
 * distance found. For direction codes 1 to 4, the list search compares sections, while the
 * pairwise search relies on Rect_Inter areas set beforehand.
 */
#include "Laybook/marker/contours/ContourObjectsTable.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/base/MarkerNumeric.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/geo/Polyg_Section.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/geo/Rect_Util_Marker.h"
#include "Laybook/marker/contours/ContourObject.h"
#include "Laybook/marker/contours/Geometrie_Liste_Vect.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"

#include <QCoreApplication>

#include <cmath>

namespace KivSystem {

namespace {

constexpr short k_Err_Position_Hors_Table = 8005;
// Contact along an axis, the end of the list searches, and the reach of a moved side.
constexpr double k_Tol_Contact = 0.00006;

[[noreturn]] void directionInvalide()
{
    KIV_FAIL("Invalid direction.");
}

// The table owns the entry, not the level-0 list it may share nor the contour its
// next pointer names.
void detruireEntree(CDbContourObject* c)
{
    // Mettre_Contour_dans_Liste stores its pointer unchecked, so an entry can be null.
    if (c == nullptr)
        return;
    c->Liste_Vect_Contour[0] = nullptr;
    c->Contour_Suivant = nullptr;
    delete c;
}

// Codes 1 and 2 travel along x and take the Y priority; codes 3 and 4 travel along y and take the
// X priority.
e_Priorite_Coords Priorite_Selon_Dir(short direction)
{
    switch (direction) {
    case 1:
    case 2:
        return e_Priorite_Y;
    case 3:
    case 4:
        return e_Priorite_X;
    default:
        directionInvalide();
    }
}

// The gap between the two bounding rectangles along the travel; 0 for a code
// outside 1 to 4.
double ecartSelonDirection(CDbContourObject const& a, CDbContourObject const& b, short direction)
{
    return Ecart_Rectangles_Selon_Direction(a.Rect_Englobant, b.Rect_Englobant, direction);
}

double Borne_Distance_Deux_Polygones(CDbContourObject const& a, CDbContourObject const& b, short direction)
{
    // The gap function answers 0 for an unknown code, which would read as contact, so such a code
    // is refused first.
    if (direction < 1 || direction > 4)
        directionInvalide();
    return ecartSelonDirection(a, b, direction);
}

// The points of a level-0 list as the section sweep reads them. The sections keep
// pointers into both vectors, so this outlives them.
struct PointsSections
{
    explicit PointsSections(CDbContourObject const& c)
    {
        CDbVecteursObjectTable const* list = c.Liste_Vect_Contour[0];
        KIV_ASSERT(list != nullptr);
        short const n = list->Get_Nb_Points();
        Points.reserve(n);
        for (short i = 0; i < n; ++i)
            Points.push_back(t_Point2D((*list)[i].x, (*list)[i].y));
        // Addresses are taken once Points has its final size, because growth could move the
        // elements.
        for (t_Point2D& p : Points)
            Pointeurs.push_back(&p);
    }
    // A copy's Pointeurs would still point at the original's Points.
    PointsSections(PointsSections const&) = delete;
    PointsSections& operator=(PointsSections const&) = delete;

    QVector<t_Point2D> Points;
    QVector<t_Point2D*> Pointeurs;
};

// Stretches one x side and one y side by the travel d * v. Starting from Rect_Englobant, a
// repeated call with a smaller d shrinks the reach instead of adding to it. The two other sides
// are not written, so the caller sets them first. With Droite at 10, d = 5 and v.x = 0.6, Droite
// becomes 13.
void Ajuste_Rect_Inter_Poly(CDbContourObject* c, double d, t_Point2D v, bool xNonNegative, bool yNonNegative)
{
    KIV_ASSERT(c != nullptr);
    Rect_Reel const& englobant = c->Rect_Englobant;
    if (xNonNegative)
        c->Rect_Inter.Droite = englobant.Droite + d * v.x;
    else
        c->Rect_Inter.Gauche = englobant.Gauche + d * v.x;
    if (yNonNegative)
        c->Rect_Inter.Haut = englobant.Haut + d * v.y;
    else
        c->Rect_Inter.Bas = englobant.Bas + d * v.y;
}

} // namespace

// List operations.

void CDbContourObjectsTable::Inserer_Contour_Liste(CDbContourObject const* c)
{
    KIV_ASSERT(c != nullptr);
    auto* copie = new CDbContourObject;
    // The entry has its own rectangles but shares its points with c, whose lists must stay alive
    // while the entry is in use.
    copie->Shallow_Copy(*c);
    Contours.push_back(copie);
}

short CDbContourObjectsTable::Mettre_Contour_dans_Liste(CDbContourObject* c)
{
    // The table takes over this very object and later deletes it, without its level-0 list. The
    // index returned starts at 0, whereas Retirer_De_Liste_De_Contours counts from 1: index 0 is
    // removed as position 1.
    Contours.push_back(c);
    return static_cast<short>(Contours.size() - 1);
}

void CDbContourObjectsTable::Retirer_De_Liste_De_Contours(short position, short* err)
{
    KIV_ASSERT(err != nullptr);
    *err = 0;
    // With 3 entries, positions 0 and 4 are refused and the table stays unchanged.
    if (position < 1 || position > Contours.size()) {
        *err = k_Err_Position_Hors_Table;
        return;
    }
    detruireEntree(Contours[position - 1]);
    // Later entries move down one place, so positions noted earlier no longer hold.
    Contours.remove(position - 1);
}

void CDbContourObjectsTable::clearContents()
{
    for (CDbContourObject* c : Contours)
        detruireEntree(c);
    Contours.clear();
}

// Free operations on a table.

bool Poly_Est_Dans_Liste_Poly_Inter(CDbContourObject* c, CDbContourObjectsTable& t)
{
    KIV_ASSERT(c != nullptr);
    // Inserted entries are copies, so a contour is recognised by its shared level-0 list and not
    // by its address. A null list must not match, or two contours without points would pass for
    // the same one.
    CDbVecteursObjectTable const* list = c->Liste_Vect_Contour[0];
    if (list == nullptr)
        return false;
    for (short i = 0; i < t.Get_Nb_Contours(); ++i) {
        if (t[i] != nullptr && t[i]->Liste_Vect_Contour[0] == list)
            return true;
    }
    return false;
}

void Add_Vect_Liste_Contours(CDbContourObjectsTable& t, t_Point2D const& v)
{
    for (short i = 0; i < t.Get_Nb_Contours(); ++i) {
        // Add_Vect_Contours follows the chain, so contours linked behind an entry move as well.
        if (t[i] != nullptr)
            t[i]->Add_Vect_Contours(v);
    }
}

bool Intersect_Contour_Avec_Liste_Contours(CDbContourObject* c, CDbContourObjectsTable& t)
{
    KIV_ASSERT(c != nullptr);
    for (short i = 0; i < t.Get_Nb_Contours(); ++i) {
        CDbContourObject const* b = t[i];
        if (b != nullptr
            && Liste_Vect_Intersection(c->Liste_Vect_Contour[0], b->Liste_Vect_Contour[0], c->Rect_Englobant,
                                       b->Rect_Englobant))
            return true;
    }
    return false;
}

void Rect_Englobant_Liste_Contours(CDbContourObjectsTable& t, Rect_Reel* r)
{
    KIV_ASSERT(r != nullptr);
    // Discards what r held before; with no entries to add, r stays marked empty.
    r->Vide = true;
    for (short i = 0; i < t.Get_Nb_Contours(); ++i) {
        if (t[i] != nullptr)
            r->Englobe(t[i]->Rect_Englobant);
    }
}

void Diminuer_Liste_a_Traiter(CDbContourObjectsTable& src, double x, CDbContourObjectsTable* dst, short* err)
{
    // dst must be a different table from src, since it is emptied before src is read.
    KIV_ASSERT(dst != nullptr && err != nullptr);
    *err = 0;
    // The entries are the table's own: emptying it without deleting them leaks them.
    dst->clearContents();
    for (short i = 0; i < src.Get_Nb_Contours(); ++i) {
        // The bound is inclusive: with x = 10, a right side at 10 is kept and one at 9.9 is
        // dropped.
        if (src[i] != nullptr && src[i]->Rect_Englobant.Droite >= x)
            dst->Inserer_Contour_Liste(src[i]);
    }
}

void Liste_a_Traiter_Fenetre(CDbContourObjectsTable& src, Rect_Reel const& window, CDbContourObjectsTable*& dst,
                             short* err)
{
    KIV_ASSERT(dst != nullptr && err != nullptr);
    *err = 0;
    dst->clearContents();
    for (short i = 0; i < src.Get_Nb_Contours(); ++i) {
        CDbContourObject const* c = src[i];
        if (c == nullptr)
            continue;
        Rect_Reel const commun = Intersection_Rectangle(&c->Rect_Englobant, &window);
        // The equality tests also keep a contour whose common part is flagged empty but coincides
        // with its rectangle or with the window.
        if (!commun.Vide || Rect_Egaux(commun, c->Rect_Englobant) || Rect_Egaux(commun, window))
            dst->Inserer_Contour_Liste(c);
    }
}

// Distances.

double Distance_Poly_A_Liste_Poly(CDbContourObject* a, CDbContourObjectsTable& t, double d, t_Point2D const& dir,
                                  double dmin, CDbContourObject** pointContour, CDbContourObject** edgeContour,
                                  short* pointIndex, short* edgeIndex)
{
    // The result is the travel left to a, at most d, counted in lengths of dir. The four outputs
    // stay null and 0 when no contour lies in the path.
    KIV_ASSERT(a != nullptr);
    KIV_ASSERT(pointContour != nullptr && edgeContour != nullptr && pointIndex != nullptr && edgeIndex != nullptr);
    *pointContour = nullptr;
    *edgeContour = nullptr;
    *pointIndex = 0;
    *edgeIndex = 0;

    bool const xPositif = dir.x >= 0.0;
    bool const yPositif = dir.y >= 0.0;
    // The copy resets all four sides before two of them are stretched. A rectangle from 0 to 10 in
    // x, with d = 5 and dir = (1, 0), then reaches 15.
    a->Rect_Inter = a->Rect_Englobant;
    Ajuste_Rect_Inter_Poly(a, d, dir, xPositif, yPositif);

    double resultat = d;
    for (short i = 0; i < t.Get_Nb_Contours() && resultat >= k_Tol_Contact; ++i) {
        CDbContourObject* b = t[i];
        if (b == nullptr)
            continue;
        // Used here as a filter: an empty overlap means b lies off the path. Distance_Poly_A_Poly
        // then resets this area and cuts a's to the distance found, so later contours face a
        // shorter sweep.
        b->Rect_Inter = Intersection_Rectangle(&a->Rect_Inter, &b->Rect_Englobant);
        if (!b->Rect_Inter.Vide)
            resultat = Distance_Poly_A_Poly(a, b, resultat, dir, dmin, pointContour, edgeContour, pointIndex, edgeIndex,
                                            xPositif, yPositif);
    }
    return resultat;
}

double Distance_Poly_A_Poly(CDbContourObject* a, CDbContourObject* b, double d, t_Point2D const& dir, double dmin,
                            CDbContourObject** pointContour, CDbContourObject** edgeContour, short* pointIndex,
                            short* edgeIndex, bool xNonNegative, bool yNonNegative)
{
    // Both directions are searched because a corner of b meeting the middle of an edge of a would
    // be missed by testing a's points alone. On entry, a's Rect_Inter must match its bounding
    // rectangle on the sides away from the travel.
    KIV_ASSERT(a != nullptr && b != nullptr);
    t_Point2D const retour = -dir;
    double r = d;

    // Points of a against the edges of b's part that a can reach.
    b->Rect_Inter = b->Rect_Englobant;
    // Seen from a, b comes the other way, so its reach extends backwards and the flags are negated
    // along with the direction.
    Ajuste_Rect_Inter_Poly(b, r, retour, !xNonNegative, !yNonNegative);
    for (short i = 0; i < a->Get_Nb_Points_Premier_Contour() && r > dmin; ++i) {
        t_Point2D const p = a->Get_Point_Premier_Contour(i);
        if (!Point_Dans_Rectangle(&p, &b->Rect_Inter))
            continue;
        // Point indices are passed counting from 1, which leaves 0 to mean none.
        double const nouvelle = Distance_Pt_A_LVect(a, b, static_cast<short>(i + 1), p, p + r * dir, r, dir, dmin,
                                                    pointContour, edgeContour, pointIndex, edgeIndex);
        if (nouvelle < r) {
            r = nouvelle;
            Ajuste_Rect_Inter_Poly(b, r, retour, !xNonNegative, !yNonNegative);
        }
    }

    // Points of b against the edges of a, travelling back.
    Ajuste_Rect_Inter_Poly(a, r, dir, xNonNegative, yNonNegative);
    for (short j = 0; j < b->Get_Nb_Points_Premier_Contour() && r > dmin; ++j) {
        t_Point2D const q = b->Get_Point_Premier_Contour(j);
        if (!Point_Dans_Rectangle(&q, &a->Rect_Inter))
            continue;
        // Roles are exchanged: b supplies the point and a the edges, so q travels by -r * dir.
        double const nouvelle = Distance_Pt_A_LVect(b, a, static_cast<short>(j + 1), q, q - r * dir, r, retour, dmin,
                                                    pointContour, edgeContour, pointIndex, edgeIndex);
        if (nouvelle < r) {
            r = nouvelle;
            a->Rect_Inter = a->Rect_Englobant;
            Ajuste_Rect_Inter_Poly(a, r, dir, xNonNegative, yNonNegative);
        }
    }
    return r;
}

double Ecart_Rectangles_Selon_Direction(Rect_Reel const& a, Rect_Reel const& b, short direction)
{
    switch (direction) {
    case 1:
        return a.Gauche - b.Droite;
    case 2:
        return b.Gauche - a.Droite;
    case 3:
        return a.Bas - b.Haut;
    case 4:
        return b.Bas - a.Haut;
    default:
        return 0.0;
    }
}

double Distance_Poly_A_Liste_Poly_Ortho(CDbContourObject* a, CDbContourObjectsTable& t, double d, short direction)
{
    KIV_ASSERT(a != nullptr);
    e_Priorite_Coords const priorite = Priorite_Selon_Dir(direction);
    PointsSections const pointsA(*a);
    t_Polyg_Section const sectionsA(pointsA.Pointeurs, priorite);

    double q = std::fabs(d);
    for (short i = 0; i < t.Get_Nb_Contours(); ++i) {
        CDbContourObject const* b = t[i];
        if (b == nullptr)
            continue;
        // The outlines cannot be closer along the travel than their rectangles, so a gap of q or
        // more cannot improve the result. Intersecting rectangles are swept regardless.
        if (Borne_Distance_Deux_Polygones(*a, *b, direction) >= q
            && !Deux_Rect_Intersection(&a->Rect_Englobant, &b->Rect_Englobant))
            continue;
        PointsSections const pointsB(*b);
        t_Polyg_Section const sectionsB(pointsB.Pointeurs, priorite);
        double const s = sectionsA.Distance_A_Polyg(sectionsB, direction, e_Ignore_Negatifs);
        if (s >= 0.0 && s < q)
            q = s;
        if (Egal_Zero(q, k_Tol_Contact))
            break;
    }
    // Codes 1 and 3 go towards smaller coordinates, so their travel is negative: with d = -8 and
    // the nearest contour 3 away, code 1 gives -3.
    return direction == 1 || direction == 3 ? -q : q;
}

double Distance_Poly_A_Poly_Ortho(CDbContourObject const& a, CDbContourObject const& b, double d, short direction)
{
    // Rect_Inter of both contours is read below but not set, so the caller has to prepare it.
    // Points outside these areas are not tested.
    double const ecart = ecartSelonDirection(a, b, direction);
    // 1 and 2, 3 and 4 are opposite; no code is opposite to an unknown one.
    short const oppose
        = direction < 1 || direction > 4 ? 0 : static_cast<short>(direction % 2 == 1 ? direction + 1 : direction - 1);
    if (ecart >= std::fabs(d))
        return d;

    double r = d;
    // Points of b travel the opposite way, so the distance is negated going in and the answer
    // negated back. With code 2 and r = 5, the call receives -5 and code 1, and an answer of -3
    // makes r = 3.
    for (short j = 0; j < b.Get_Nb_Points_Premier_Contour() && !Egal_Zero(r, k_Tol_Contact); ++j) {
        t_Point2D const q = b.Get_Point_Premier_Contour(j);
        if (Point_Dans_Rectangle(&q, &a.Rect_Inter))
            r = -Distance_Pt_A_LVect_Ortho(q, a.Liste_Vect_Contour[0], -r, oppose);
    }
    for (short i = 0; i < a.Get_Nb_Points_Premier_Contour() && !Egal_Zero(r, k_Tol_Contact); ++i) {
        t_Point2D const p = a.Get_Point_Premier_Contour(i);
        if (Point_Dans_Rectangle(&p, &b.Rect_Inter))
            r = Distance_Pt_A_LVect_Ortho(p, b.Liste_Vect_Contour[0], r, direction);
    }
    return r;
}

void Ajuster_Rect_Contour_Selon_Direction(Rect_Reel window, short direction, double dist, CDbContourObject* c)
{
    if (c == nullptr || direction < 1 || direction > 4)
        return;
    Rect_Reel const& englobant = c->Rect_Englobant;
    // Per code: the side that moves, where it starts, which way it goes and the
    // window's bound it must stay inside.
    struct Cote
    {
        double* cote;
        double depart;
        double sens;
        double limite;
    } const cotes[] = {
        {&c->Rect_Inter.Gauche, englobant.Gauche, -1.0, window.Gauche},
        {&c->Rect_Inter.Droite, englobant.Droite, 1.0, window.Droite},
        {&c->Rect_Inter.Bas, englobant.Bas, -1.0, window.Bas},
        {&c->Rect_Inter.Haut, englobant.Haut, 1.0, window.Haut},
    };
    // Codes 1 to 4 select rows 0 to 3, so the row order must follow the codes.
    Cote const& cote = cotes[direction - 1];
    double const portee = cote.depart + cote.sens * (dist + k_Tol_Contact);
    // For code 2, Droite = 10 and dist = 3 give 13.00006. With window.Droite at 20 that is stored;
    // with 12 the side keeps its previous value and is not cut to the window.
    if (cote.sens > 0.0 ? portee < cote.limite : portee > cote.limite)
        *cote.cote = portee;
}

} // namespace KivSystem
