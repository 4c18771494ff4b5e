// The inside of an imported piece: free points, internal lines (straight, curved, or
// chains that follow an import contour) and punch holes. A point at the position of an
// outline or free point is joined to it instead of being doubled, and a stretch that
// runs along an existing edge or link is not drawn twice.

#include "KivCore/core/Exceptions.h"
#include "Laybook/exchange/Piece.h"
#include "Laybook/exchange/PieceEditor.h"
#include "Laybook/exchange/PieceEditor_p.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/pattern/groups/Groupe_Liens.h"
#include "Laybook/pattern/groups/Groupe_Objet.h"
#include "Laybook/pattern/links/Lien_Objet.h"
#include "Laybook/pattern/outlines/Courbe_Objet.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/points/Geom_Vecteurs.h"
#include "Laybook/pattern/points/Listes_Vecteurs.h"
#include "Laybook/pattern/points/Point_Caract.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "Laybook/pattern/seams/Couture.h"

#include <cmath>
#include <map>
#include <set>

namespace KivSystem {

namespace {

// The answer is fixed to false so that a caller can log the refusal and leave in one statement.
bool refusInterieur(char const* detail)
{
    logImportRefusal("Cannot add line to piece:", detail);
    return false;
}

// The counterpart of refusInterieur for single points and punch holes, which puts another opening
// in the log line.
bool refusPoint(char const* detail)
{
    logImportRefusal("Cannot add point to piece:", detail);
    return false;
}

// A curved pattern line from the pattern points of the curve's ends and the position
// of its control point.
Courbe_Objet* courbeInterieure(t_Point_KIV* start, KivPoint const& control, t_Point_KIV* end)
{
    auto* curve = new Courbe_Objet(start, t_Point2D(control.x, control.y), end);
    Calcule_Courbe(curve);
    return curve;
}

// The checks of a line between two distinct import points, before anything changes:
// foreign positions, one pattern point at both ends (the link append refuses it) and
// the group's 16-bit counts. Logs its refusal.
bool ligneAdmise(PieceEditor::Private const& d, boost::shared_ptr<KivPoint> const& p1,
                 boost::shared_ptr<KivPoint> const& p2)
{
    if (!Import_Point_Valide(*p1) || !Import_Point_Valide(*p2))
        return refusInterieur("invalid coordinate");
    // An import point without an entry in the table gives null here. Two different import points
    // can name the same pattern point, because the contour overload redirects a point that it
    // joins to an existing one. Comparing p1 with p2 is therefore not enough to find a line
    // without length.
    t_Point_KIV* const known1 = d.patternPoint(p1);
    t_Point_KIV* const known2 = d.patternPoint(p2);
    if (known1 != nullptr && known1 == known2)
        return refusInterieur("both ends are the same point");
    Groupe_Objet const* const group = d.group();
    // Only ends that still have to be made take up room in the group. With one end known and the
    // other new, newPoints is 1, so a group holding one point less than k_Import_Max_Count still
    // accepts the line.
    int const newPoints = (known1 == nullptr ? 1 : 0) + (known2 == nullptr ? 1 : 0);
    if (Import_Nb_Vecteurs_Groupe(group) + newPoints > k_Import_Max_Count)
        return refusInterieur("too many points");
    if (Import_Nb_Liens_Groupe(group) >= k_Import_Max_Count)
        return refusInterieur("too many lines");
    return true;
}

} // namespace

bool PieceEditor::addInternalPoint(boost::shared_ptr<KivPoint> point)
{
    if (!point)
        return refusPoint("point is NULL");
    // The segment overloads call this for both ends without looking at the answer. An end that
    // already has a pattern point stops here, so it is neither made again nor entered in the group
    // twice.
    if (d->patternPoint(point) != nullptr)
        return false;
    if (!Import_Point_Valide(*point))
        return refusPoint("invalid coordinate");
    Groupe_Objet* const group = d->group();
    if (Import_Nb_Vecteurs_Groupe(group) >= k_Import_Max_Count)
        return refusPoint("too many points");
    // The conversion comes after the last check, because it enters the point in the table and a
    // later refusal would leave that entry behind.
    t_Point_KIV* const made = d->convertPoint(point);
    d->Points_Internes.push_back(point);
    G_Ajouter_Un_Vecteur_Groupe(group, made);
    return true;
}

bool PieceEditor::addInternalSegment(boost::shared_ptr<KivCurve> curve)
{
    if (!curve)
        return refusInterieur("line is NULL");
    boost::shared_ptr<KivPoint> const p1 = curve->p1();
    boost::shared_ptr<KivPoint> const p2 = curve->p2();
    if (p1 == p2)
        return refusInterieur("both ends are the same point");
    // The control point is tested here because ligneAdmise sees only the two ends.
    if (!Import_Point_Valide(*curve->control()))
        return refusInterieur("invalid coordinate");
    // This is the last test that can refuse. Everything below changes the group or the editor's
    // lists, so a new check belongs above this line.
    if (!ligneAdmise(*d, p1, p2))
        return false;
    Groupe_Objet* const group = d->group();

    // Ends that were outline points stay outline points.
    addInternalPoint(p1);
    addInternalPoint(p2);
    d->Segments_Internes.push_back({p1, p2, curve});
    // The table has an entry for both ends only after the two addInternalPoint calls, so the curve
    // cannot be built earlier.
    Courbe_Objet* const made = courbeInterieure(d->patternPoint(p1), *curve->control(), d->patternPoint(p2));
    Lien_Objet* const link = Nouveau_Lien();
    // The link takes its ends from the curve, which keeps both on the same two point objects.
    L_Set_V1_V2(link, made->Extremite(1), made->Extremite(2));
    L_Set_Courbe_Lien(link, made);
    G_Ajouter_Un_Lien_Fin(group, link);
    return true;
}

bool PieceEditor::addInternalSegment(boost::shared_ptr<KivPoint> p1, boost::shared_ptr<KivPoint> p2)
{
    if (!p1 || !p2)
        return refusInterieur("point is NULL");
    if (p1 == p2)
        return refusInterieur("both ends are the same point");
    // The comparison is by import point object and in both directions: after p1 to p2, the line p2
    // to p1 is a repeat too. Curved segments are passed over, so a straight line may still join
    // the ends of a curve.
    for (Import_Segment_Interne const& segment : d->Segments_Internes) {
        if (!segment.curve && ((segment.p1 == p1 && segment.p2 == p2) || (segment.p1 == p2 && segment.p2 == p1)))
            return false;
    }
    // The duplicate search has to come first. A repeated line must answer false silently, even
    // when the group is already full and this check would log a refusal.
    if (!ligneAdmise(*d, p1, p2))
        return false;
    Groupe_Objet* const group = d->group();

    addInternalPoint(p1);
    addInternalPoint(p2);
    d->Segments_Internes.push_back({p1, p2, boost::shared_ptr<KivCurve>()});
    Lien_Objet* const link = Nouveau_Lien();
    L_Set_V1_V2(link, d->patternPoint(p1), d->patternPoint(p2));
    G_Ajouter_Un_Lien_Fin(group, link);
    return true;
}

// Walks the contour with c as the last pattern point reached and t as the next. Each step first
// settles which pattern point stands for t (an existing one, the start of a closed chain, or a new
// free point), then links c to t unless that stretch is already there. All refusals come before
// the first conversion, since nothing is rolled back later.
bool PieceEditor::addInternalSegment(boost::shared_ptr<KivContour> contour)
{
    if (!contour || contour->empty())
        return refusInterieur("empty contour");
    std::vector<boost::shared_ptr<KivPoint>> const& points = contour->points();
    for (boost::shared_ptr<KivPoint> const& p : points) {
        if (!Import_Point_Valide(*p))
            return refusInterieur("invalid coordinate");
    }
    for (boost::shared_ptr<KivCurve> const& c : contour->curves()) {
        if (!Import_Point_Valide(*c->control()))
            return refusInterieur("invalid coordinate");
    }
    Groupe_Objet* const group = d->group();
    // Each point adds at most one free point and one link.
    int const n = static_cast<int>(points.size());
    // This is a worst-case test that counts joined points as well. A contour of 4 points needs
    // room for 4, even if all of them turn out to lie on the outline.
    if (Import_Nb_Vecteurs_Groupe(group) + n > k_Import_Max_Count)
        return refusInterieur("too many points");
    if (Import_Nb_Liens_Groupe(group) + n - 1 > k_Import_Max_Count)
        return refusInterieur("too many lines");

    // Points made by this call that no list holds yet. One that the chain joins to an
    // existing point is destroyed and its import point names that point instead, so
    // no pattern point is left outside the group.
    std::set<t_Point_KIV*> unplaced;
    auto convert = [&](boost::shared_ptr<KivPoint> const& p) {
        // The table must be asked before the conversion, because afterwards the point is known in
        // either case. Only points made by this call may enter unplaced, since joinTo gives up the
        // points it finds there.
        bool const made = d->patternPoint(p) == nullptr;
        t_Point_KIV* const point = d->convertPoint(p);
        if (made)
            unplaced.insert(point);
        return point;
    };
    auto place = [&](t_Point_KIV* point) {
        // The erase doubles as the test: a point that is already in a list is not in unplaced, so
        // it is not entered in the group a second time.
        if (unplaced.erase(point) != 0)
            G_Ajouter_Un_Vecteur_Groupe(group, point);
    };
    auto joinTo = [&](boost::shared_ptr<KivPoint> const& p, t_Point_KIV* existing) {
        t_Point_KIV* const own = d->patternPoint(p);
        // Only a point made by this call is given up for the existing one. An import point
        // converted earlier keeps its own pattern point, which the outline or the group may
        // already hold.
        if (own != existing && unplaced.erase(own) != 0)
            d->redirect(p, existing);
    };

    t_Point_KIV* c = convert(points.front());
    // The position is copied by value, because the pattern point of the last import point may be
    // replaced during the walk while lastPosition is compared at every step.
    t_Point2D const lastPosition = *convert(points.back());
    bool closed = Egal_Vecteur(lastPosition, *c);
    bool previousMatched = false;
    t_Point_KIV* found = c;
    // The start is looked up before it is placed. When it meets an existing point, closed is
    // dropped, since a last point at the same position is then joined by the ordinary search in
    // the loop.
    if (macthVecteurGroupeAndGabarit(group, &found)) {
        joinTo(points.front(), found);
        c = found;
        closed = false;
        previousMatched = true;
    } else {
        place(c);
    }
    t_Point_KIV* const s = c;
    Lien_Objet* lastLink = nullptr;
    bool lastMatched = previousMatched;
    for (int i = 1; i < n; ++i) {
        boost::shared_ptr<KivPoint> const& pi = points[static_cast<std::size_t>(i)];
        t_Point_KIV* t = convert(pi);
        // A repeated position would give a link without length. For the positions (0,0), (0,0),
        // (5,0) the second point is joined to the first and one link is drawn. Neither c nor
        // previousMatched changes, so the next step still starts from the same point.
        if (haveSamePos(t, c)) {
            joinTo(pi, c);
            continue;
        }
        // This must be read before joinTo, which may destroy the point t refers to.
        bool const atLast = Egal_Vecteur(*t, lastPosition);
        found = t;
        bool const matched = macthVecteurGroupeAndGabarit(group, &found);
        if (matched) {
            joinTo(pi, found);
            t = found;
        }
        if (atLast && closed) {
            joinTo(pi, s);
            t = s;
        } else if (!matched) {
            place(t);
        }
        lastMatched = matched;
        // Only two points that were there before their step can already have an edge or link
        // between them, so the search is skipped when either is new. For a chain A, B, C, D with A
        // and B neighbours on the outline, C new and D on the outline, A to B is passed over and
        // the links B-C and C-D are drawn.
        if (previousMatched && matched && isOverLine(group, c, t)) {
            c = t;
            continue;
        }
        Lien_Objet* const link = Nouveau_Lien();
        L_Set_V1_V2(link, c, t);
        for (boost::shared_ptr<KivCurve> const& curve : contour->curves()) {
            // A curve belongs to the step that ends at its second import point, compared by object
            // and not by position.
            if (curve->p2() != pi)
                continue;
            t_Point_KIV* const start = d->patternPoint(curve->p1());
            if (start != nullptr) {
                Courbe_Objet* const made = courbeInterieure(start, *curve->control(), t);
                // The point found for the curve's first import point may be another object than c
                // at the same position. Setting both ends again makes the curve share the points
                // of its link.
                made->Set_Extremite(1, c);
                made->Set_Extremite(2, t);
                L_Set_Courbe_Lien(link, made);
            }
            break;
        }
        G_Ajouter_Un_Lien_Fin(group, link);
        lastLink = link;
        c = t;
        previousMatched = matched;
    }
    if (closed && !lastMatched && lastLink != nullptr && lastLink->V2 != s && lastLink->V1 != s) {
        lastLink->V2 = s;
        if (lastLink->Courbe != nullptr)
            lastLink->Courbe->Set_Extremite(2, s);
    }
    // A point the chain skipped and never joined is not part of the group.
    for (t_Point_KIV* orphan : unplaced) {
        // The table is keyed by import point, so finding the entry of a pattern point takes a
        // walk. It stops right after forget, and the iterator is not used once its entry may be
        // gone.
        for (auto entry = d->Points_Convertis.begin(); entry != d->Points_Convertis.end(); ++entry) {
            if (entry->second == orphan) {
                d->forget(entry->first);
                break;
            }
        }
    }
    return true;
}

bool PieceEditor::addPunchHole(KivPoint point)
{
    if (!Import_Point_Valide(point))
        return refusPoint("invalid coordinate");
    Groupe_Objet* const group = d->group();
    t_Point2D const position(point.x, point.y);
    // The first link in list order with an end at the position wins, V1 before V2. That end may be
    // an outline point, which then carries the punch itself.
    for (Lien_Objet* link = group->Premier_Lien; link != nullptr; link = link->Lien_Suivant) {
        if (link->V1 != nullptr && Egal_Vecteur(*link->V1, position)) {
            setPunchHole(link->V1);
            return true;
        }
        if (link->V2 != nullptr && Egal_Vecteur(*link->V2, position)) {
            setPunchHole(link->V2);
            return true;
        }
    }
    // Room is needed only for a new point, so a hole at an existing link end is accepted in a full
    // group too.
    if (Import_Nb_Vecteurs_Groupe(group) >= k_Import_Max_Count)
        return refusPoint("too many points");
    boost::shared_ptr<KivPoint> const hole(new KivPoint(point.x, point.y, KivPoint::Ordinary));
    t_Point_KIV* const made = d->convertPoint(hole);
    setPunchHole(made);
    d->Points_Internes.push_back(hole);
    G_Ajouter_Un_Vecteur_Groupe(group, made);
    return true;
}

void setPunchHole(t_Point_KIV* point)
{
    KIV_ASSERT(point != nullptr);
    // The new record is complete before the old one is destroyed, so a failed allocation leaves
    // the point as it was. A second call on the same point simply replaces the record.
    auto* punch = new t_Punch_Carac();
    punch->Taille_1 = 0.5f;
    punch->Taille_6 = 1.0f;
    if (point->Punch != nullptr)
        LIB_Detruire_Punch_Carac(&point->Punch);
    point->Punch = punch;
    point->Caracteristique = 5;
}

bool isOverLine(Groupe_Objet* group, t_Point_KIV* a, t_Point_KIV* b)
{
    KIV_ASSERT(group != nullptr && a != nullptr && b != nullptr);
    // A missing neighbour or link end counts as not near, which lets the tests below pass list
    // ends and incomplete links without checks of their own.
    auto near = [](t_Point_KIV const* p, t_Point_KIV const* q) { return p != nullptr && Egal_Vecteur(*p, *q); };
    if (near(a->Vecteur_Suivant, b) || near(a->Vecteur_Precedent, b) || near(b->Vecteur_Suivant, a)
        || near(b->Vecteur_Precedent, a))
        return true;
    // Either direction of the link counts. Only end positions are compared, so the shape of a
    // curved link plays no part.
    for (Lien_Objet const* link = group->Premier_Lien; link != nullptr; link = link->Lien_Suivant) {
        if ((near(link->V1, a) && near(link->V2, b)) || (near(link->V1, b) && near(link->V2, a)))
            return true;
    }
    return false;
}

// The result comes back through the pointer the caller passes in. When nothing matches, that
// pointer is left alone and the caller can go on with its own point.
bool macthVecteurGroupe(Groupe_Objet* group, t_Point_KIV** point)
{
    KIV_ASSERT(group != nullptr && point != nullptr && *point != nullptr);
    for (t_Point_KIV* p = group->Premier_Vecteur; p != nullptr; p = p->Vecteur_Suivant) {
        if (Egal_Vecteur(*p, **point)) {
            *point = p;
            return true;
        }
    }
    return false;
}

// The order decides which object wins: where an outline point and a free point share a position,
// the outline point is taken. Without an outline, or with an empty one, only the free points are
// searched.
bool macthVecteurGroupeAndGabarit(Groupe_Objet* group, t_Point_KIV** point)
{
    KIV_ASSERT(group != nullptr && point != nullptr && *point != nullptr);
    Gabarit_Objet* const outline = Premier_Gabarit_Du_Groupe(group);
    if (outline != nullptr && outline->Premier_Vecteur != nullptr) {
        t_Point_KIV* const first = outline->Premier_Vecteur;
        t_Point_KIV* p = first;
        do {
            if (Egal_Vecteur(*p, **point)) {
                *point = p;
                return true;
            }
            // The contour is normally a ring, so the walk ends on coming back to its first point;
            // the null test also ends it on an open list.
            p = p->Vecteur_Suivant;
        } while (p != nullptr && p != first);
    }
    return macthVecteurGroupe(group, point);
}

bool addInternalSegment1(Groupe_Objet* group, Gabarit_Objet* outline)
{
    KIV_ASSERT(group != nullptr && outline != nullptr);
    // The seam keeps its own sewing line and the outline its points: the group gets
    // copies, each end copied once, so nothing has two owners.
    std::map<t_Point_KIV*, t_Point_KIV*> copies;
    // Copies are found again by the original point object. Two sewing lines a-b and b-c that share
    // the object b give three free points and two links, which stay connected.
    auto copyOf = [&](t_Point_KIV* end) {
        auto const known = copies.find(end);
        if (known != copies.end())
            return known->second;
        t_Point_KIV* const copy = Copie_Le_Vecteur(end);
        G_Ajouter_Un_Vecteur_Groupe(group, copy);
        copies[end] = copy;
        return copy;
    };
    for (t_Couture* seam = outline->Premiere_Couture; seam != nullptr; seam = seam->Couture_Suivante) {
        Lien_Objet* const sewing = seam->Segment_Interne;
        // These tests come before the first copy, so a seam that is passed over leaves no stray
        // free point in the group.
        if (sewing == nullptr || sewing->V1 == nullptr || sewing->V2 == nullptr || sewing->V1 == sewing->V2)
            continue;
        t_Point_KIV* const a = copyOf(sewing->V1);
        t_Point_KIV* const b = copyOf(sewing->V2);
        G_Ajouter_Un_Lien_Fin(group, new Lien_Objet(sewing, a, b, 0));
    }
    return true;
}

long double distancePoint2Line(t_Point_KIV const* p, t_Point_KIV const* a, t_Point_KIV const* b)
{
    KIV_ASSERT(p != nullptr && a != nullptr && b != nullptr);
    // Widening comes before the subtraction, so the differences are not rounded to the type of the
    // coordinates.
    long double const dx = static_cast<long double>(b->x) - a->x;
    long double const dy = static_cast<long double>(b->y) - a->y;
    long double const ex = static_cast<long double>(p->x) - a->x;
    long double const ey = static_cast<long double>(p->y) - a->y;
    long double const length = std::sqrt(dx * dx + dy * dy);
    // No line through one position: the distance to that position.
    if (length == 0.0L)
        return std::sqrt(ex * ex + ey * ey);
    // The cross product is the area of the parallelogram on both vectors, and dividing by the base
    // gives the height. For a (0,0), b (4,0), p (1,3) it is |0*1 - 4*3| / 4 = 3. The line has no
    // ends: p at (10,3) gives 3 as well.
    return std::fabs(dy * ex - dx * ey) / length;
}

} // namespace KivSystem
