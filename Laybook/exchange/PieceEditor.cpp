/*
 * Builds and edits the pattern group of one piece from import points, curves and contours.
 * addContour checks a contour, converts its points and attaches the finished outline;
 * addContourAndSewing then adds inner lines and closes a lone open one; turning, moving, mirroring
 * and retyping points work on the group already built. Points_Convertis is the state they share:
 * it leads from an import point to its pattern point, so converting a handle twice gives one
 * point, and an entry must go when its pattern point is destroyed. The turn, the move and the
 * mirror try out the resulting positions before they change the group.
 */
#include "Laybook/exchange/PieceEditor.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/CoordinateBound.h"
#include "Laybook/exchange/Piece.h"
#include "Laybook/exchange/PieceEditor_p.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/pattern/groups/Courbe_Manip.h"
#include "Laybook/pattern/groups/Groupe_Bornes.h"
#include "Laybook/pattern/groups/Groupe_Liens.h"
#include "Laybook/pattern/groups/Groupe_Objet.h"
#include "Laybook/pattern/groups/Groupe_Transformations.h"
#include "Laybook/pattern/import/PieceMirror.h"
#include "Laybook/pattern/iterators/Iter_KIVSt.h"
#include "Laybook/pattern/links/Lien_Objet.h"
#include "Laybook/pattern/notches/Sens_Horaire_Gabarit.h"
#include "Laybook/pattern/outlines/Courbe_Objet.h"
#include "Laybook/pattern/outlines/Courbes_Gabarit.h"
#include "Laybook/pattern/outlines/Gabarit_Geometrie.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/points/Geom_Vecteurs.h"
#include "Laybook/pattern/points/Listes_Vecteurs.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "Laybook/pattern/points/Rotateur.h"
#include "Laybook/pattern/seams/Couture.h"
#include "Laybook/pattern/text/Texte_KIV.h"

#include <cfloat>
#include <cmath>
#include <memory>
#include <set>

namespace KivSystem {

namespace {

constexpr double k_Pi = 3.14159265358979323846;

// Returns false so that a caller can log a refusal and answer it in one statement.
bool refusEditeur(char const* text, char const* detail = nullptr)
{
    logImportRefusal(text, detail);
    return false;
}

// Recomputes the direction of each oriented notch on the outline from its neighbouring
// points; the direction the foreign file gave is not trusted. Orienting moves no
// point, so the winding is read once for the whole outline, not once per notch.
void orienterCransContour(Gabarit_Objet* outline)
{
    t_Point_KIV* const first = outline->Premier_Vecteur;
    if (first == nullptr)
        return;
    e_Sens_Horaire_Gabarit const sens = Sens_Horaire_Gabarit(*outline);
    t_Point_KIV* p = first;
    do {
        // Both oriented kinds use the same winding but go through a routine of their own; points
        // of any other characteristic keep the direction they have.
        if (p->Caracteristique == 4)
            outline->Calculer_Orientation_Du_Cran(p, sens);
        else if (p->Caracteristique == 2)
            Donne_Orientation_Cran(sens, p);
        p = p->Vecteur_Suivant;
    } while (p != nullptr && p != first);
}

// True when every point of the group and every text centre, once mapped by `place`,
// stays within the coordinate bound. Moves and turns call this first, so a refused
// one leaves the group untouched.
template <typename Place>
bool positionsDansLesBornes(Groupe_Objet& group, Place const& place)
{
    t_Points_Du_Groupe points;
    Gr_Rassembler_Points(group, e_Avec_Template, &points);
    auto const valide = [](t_Point2D const& p) { return Import_Coordonnee_Valide(p.x) && Import_Coordonnee_Valide(p.y); };
    t_Elem<t_Point_KIV*>* cell = points.Points.Get_Premier_Elem();
    // Bounded by the element count as well as by the null link, whichever comes first.
    for (std::int32_t i = 0; i < points.Points.Get_Nb_Elements() && cell != nullptr; ++i, cell = cell->Suivant) {
        // `place` receives the group's own point, not a copy, so it may only compute the mapped
        // position and must leave the point alone.
        if (!valide(place(*cell->Valeur)))
            return false;
    }
    for (t_Texte_KIV* text : group.Textes) {
        if (!valide(place(*text->center())))
            return false;
    }
    return true;
}

// The mapping that moves nothing, for a group that already stands where it is to be tested, such
// as the mirrored trial copy in addMinitor.
t_Point2D enPlace(t_Point_KIV const& p)
{
    return t_Point2D(p.x, p.y);
}

} // namespace

// Accepts finite values within the range of a float. 1e39 is finite as a double but above FLT_MAX,
// about 3.4e38, and is refused, as are infinities and NaN.
bool Import_Reel_Valide(double value)
{
    return std::isfinite(value) && std::fabs(value) <= double(FLT_MAX);
}

bool Import_Coordonnee_Valide(double value)
{
    // A hundredth of a millimetre inside the bound: the conversion to the marker
    // computes the points of curves again from those given, and its rounding must not
    // carry a point lying on the bound past it.
    constexpr double k_Marge = 0.001;
    // Accepts values up to k_Coordonnee_Max - 0.001 inclusive, on either side of zero.
    // Coordonnee_Admise must agree as well, so this test is never looser than the general one, and
    // a NaN fails the comparison.
    return Coordonnee_Admise(value) && std::fabs(value) <= k_Coordonnee_Max - k_Marge;
}

bool Import_Point_Valide(KivPoint const& point)
{
    if (!Import_Coordonnee_Valide(point.x) || !Import_Coordonnee_Valide(point.y))
        return false;
    // The orientation is tested for types 2 and 4 alone because convertPoint copies it for those
    // alone; on a plain point its value has no effect.
    if (point.notchType() == 2 || point.notchType() == 4)
        return Import_Coordonnee_Valide(point.orientationX()) && Import_Coordonnee_Valide(point.orientationY());
    return true;
}

// Counts by walking the group's own chain, so each call costs its full length, and points reached
// only through an outline are not included.
int Import_Nb_Vecteurs_Groupe(Groupe_Objet const* group)
{
    int n = 0;
    for (t_Point_KIV const* p = group->Premier_Vecteur; p != nullptr; p = p->Vecteur_Suivant)
        ++n;
    return n;
}

// Walks the whole chain of links at each call; 0 when the group has none.
int Import_Nb_Liens_Groupe(Groupe_Objet const* group)
{
    int n = 0;
    for (Lien_Objet const* l = group->Premier_Lien; l != nullptr; l = l->Lien_Suivant)
        ++n;
    return n;
}

// Asked of the piece at each call, since cloning another piece into the edited one replaces its
// group and a stored pointer would go stale.
Groupe_Objet* PieceEditor::Private::group() const
{
    return Piece_Editee->wrappedGroup();
}

// Null means that this handle has no pattern point, either because it was never converted or
// because its entry has been removed.
t_Point_KIV* PieceEditor::Private::patternPoint(boost::shared_ptr<KivPoint> const& point) const
{
    auto const found = Points_Convertis.find(point);
    return found == Points_Convertis.end() ? nullptr : found->second;
}

// Returns the pattern point recorded for the handle, or makes one and records it. A new point is
// in no outline or group yet: chaining it is up to the caller, and until then forget is the way to
// free it.
t_Point_KIV* PieceEditor::Private::convertPoint(boost::shared_ptr<KivPoint> const& point)
{
    KIV_ASSERT(point != nullptr);
    if (t_Point_KIV* existing = patternPoint(point))
        return existing;
    t_Point_KIV* made = Nouveau_Vecteur_Objet();
    made->Type_Vecteur = static_cast<short>(point->category());
    made->x = point->x;
    made->y = point->y;
    // On a plain point the notch fields stay as Nouveau_Vecteur_Objet left them.
    if (point->notchType() == 2 || point->notchType() == 4) {
        made->Caracteristique = point->notchType();
        made->Direction_Notch_X = static_cast<float>(point->orientationX());
        made->Direction_Notch_Y = static_cast<float>(point->orientationY());
    }
    Points_Convertis[point] = made;
    return made;
}

// Undoes convertPoint for a point that nothing has chained in yet; unknown handles are ignored. A
// point held by an outline must not come here, because the outline frees its points itself.
void PieceEditor::Private::forget(boost::shared_ptr<KivPoint> const& point)
{
    auto const found = Points_Convertis.find(point);
    if (found == Points_Convertis.end())
        return;
    t_Point_KIV* made = found->second;
    // Removed before the point is destroyed, so the map at no time names a freed point.
    Points_Convertis.erase(found);
    Detruire_Vecteur_Objet(&made);
}

// Makes the handle stand for a pattern point that exists already and destroys the one made for it.
// The handle must have been converted, and its own point must not be in any list, since it is
// freed here.
void PieceEditor::Private::redirect(boost::shared_ptr<KivPoint> const& point, t_Point_KIV* existing)
{
    auto const found = Points_Convertis.find(point);
    KIV_ASSERT(found != Points_Convertis.end());
    t_Point_KIV* made = found->second;
    // Without this test, redirecting a handle to its own point would destroy the point the entry
    // goes on naming.
    if (made == existing)
        return;
    found->second = existing;
    Detruire_Vecteur_Objet(&made);
}

PieceEditor::PieceEditor(boost::shared_ptr<Piece> piece) : d(new Private(std::move(piece)))
{
    KIV_ASSERT(d->Piece_Editee != nullptr);
}

PieceEditor::~PieceEditor()
{
    endEdition();
}

void PieceEditor::endEdition()
{
}

// Builds the outline on its own and attaches it to the group only once G_Est_Un_Polygone accepts
// it. A refusal or a throw while building runs undo, which takes back the outline and the map
// entries made for it.
bool PieceEditor::addContour(boost::shared_ptr<KivContour> contour)
{
    char const* const refused = "Cannot add contour to piece:";
    if (!contour)
        return refusEditeur(refused, "contour is NULL");
    Groupe_Objet* const group = d->group();
    // A garment piece takes a single outline, while a plain group may be given several.
    if (d->Piece_Editee->isPiece() && Premier_Gabarit_Du_Groupe(group) != nullptr)
        return false;

    // Everything the foreign file says is checked before the group sees any of it.
    std::vector<boost::shared_ptr<KivPoint>> const& points = contour->points();
    std::vector<boost::shared_ptr<KivCurve>> const& curves = contour->curves();
    for (boost::shared_ptr<KivPoint> const& p : points) {
        if (!Import_Point_Valide(*p))
            return refusEditeur(refused, "invalid coordinate");
        // Reusing a point would chain it into two lists and free it twice.
        if (d->patternPoint(p) != nullptr)
            return refusEditeur(refused, "point already in the piece");
    }
    for (boost::shared_ptr<KivCurve> const& c : curves) {
        // Control points are held by the curves and not by the contour's point list, so the loop
        // above has not seen them.
        if (!Import_Point_Valide(*c->control()))
            return refusEditeur(refused, "invalid coordinate");
        // Handles are compared, not coordinates: two distinct points at one position pass this
        // test.
        if (c->p1() == c->p2())
            return refusEditeur(refused, "curve ends are the same point");
    }
    // Each curve brings eight inner points besides its two ends, which are counted already: 100
    // points with 10 curves count as 180.
    if (points.size() + 8 * curves.size() > std::size_t(k_Import_Max_Count))
        return refusEditeur(refused, "too many points");

    Gabarit_Objet* outline = Nouveau_Gabarit();
    auto undo = [&]() {
        // The points made for the outline are its contour points and die with it.
        for (boost::shared_ptr<KivPoint> const& p : points) {
            t_Point_KIV* made = d->patternPoint(p);
            if (made == nullptr)
                continue;
            // A point already in the outline loses only its map entry, since Eliminer_Un_Gabarit
            // frees it. One that was converted but not chained in, as when the insertion threw, is
            // freed through forget. The outline has to exist for this test, so it is eliminated
            // after the loop.
            if (G_Est_Vecteur_Contour(outline, made))
                d->Points_Convertis.erase(p);
            else
                d->forget(p);
        }
        Eliminer_Un_Gabarit(nullptr, &outline);
    };
    try {
        for (boost::shared_ptr<KivPoint> const& p : points)
            G_Ajouter_Un_Vecteur_Contour(outline, d->convertPoint(p), group);
        // Curves come after all the points because they look up their ends in the map, which holds
        // them only once they are converted.
        for (boost::shared_ptr<KivCurve> const& c : curves) {
            KivPoint const& control = *c->control();
            auto* curve = new Courbe_Objet(d->patternPoint(c->p1()), t_Point2D(control.x, control.y),
                                           d->patternPoint(c->p2()));
            G_Ajouter_Une_Courbe(outline, curve);
            Calcule_Courbe(curve);
            t_Courbe_Manip::Insere_Points_Interieurs(curve, outline);
        }
        short code = 0;
        // Tested with the curves already in, so the verdict covers the outline in its final form.
        if (!G_Est_Un_Polygone(outline, &code)) {
            undo();
            return refusEditeur(refused, "the contour is not a polygon");
        }
    } catch (...) {
        undo();
        throw;
    }
    Ajouter_Un_Gabarit_Au_Groupe(group, outline);
    d->Contours.push_back(contour);
    // Comes last because a notch takes its direction from its neighbours, so points and curves
    // must all be in place.
    orienterCransContour(outline);
    return true;
}

// Adds the contour, then each line as an inner segment. When there is exactly one line and it is
// open, its last point is then joined to its first, using the outline's own points where the ends
// lie on it. The two bool arguments are ignored.
bool PieceEditor::addContourAndSewing(boost::shared_ptr<KivContour> contour,
                                      std::list<boost::shared_ptr<KivContour>> const& sewingLines, bool, bool)
{
    // All lines are checked before the contour goes in, so a bad line is refused while the piece
    // is still untouched.
    for (boost::shared_ptr<KivContour> const& line : sewingLines) {
        if (!line || line->empty())
            return refusEditeur("Cannot add line to piece:", "empty contour");
        for (boost::shared_ptr<KivPoint> const& p : line->points()) {
            if (!Import_Point_Valide(*p))
                return refusEditeur("Cannot add line to piece:", "invalid coordinate");
        }
        for (boost::shared_ptr<KivCurve> const& c : line->curves()) {
            if (!Import_Point_Valide(*c->control()))
                return refusEditeur("Cannot add line to piece:", "invalid coordinate");
        }
    }
    addContour(contour);
    for (boost::shared_ptr<KivContour> const& line : sewingLines)
        addInternalSegment(line);
    if (sewingLines.size() != 1)
        return true;

    boost::shared_ptr<KivContour> const& line = sewingLines.front();
    boost::shared_ptr<KivPoint> const f = line->first();
    boost::shared_ptr<KivPoint> const l = line->points().back();
    // Ends at the same position mean that the line is closed already, even if they are two
    // separate points.
    if (haveSamePos(l, f))
        return true;
    Groupe_Objet* const group = d->group();
    Gabarit_Objet* const outline = Premier_Gabarit_Du_Groupe(group);
    t_Point_KIV* a = nullptr;
    t_Point_KIV* b = nullptr;
    if (outline != nullptr && outline->Premier_Vecteur != nullptr) {
        // Collected once so the search below cannot loop on a malformed ring. The walk
        // hands out a curve's control point between its ends; it is no point of the
        // outline, and a link ended there would outlive the curve.
        std::vector<t_Point_KIV*> ring;
        t_Iter_Vecteur_Sans_Cbe_Gab walk(outline, outline->Premier_Vecteur);
        t_Point_KIV* p = nullptr;
        for (;;) {
            // The walk's state is that of the point it hands out next.
            bool const control = walk.Courbe != nullptr && walk.Etat == 2;
            if (!walk.Suivant(p))
                break;
            if (!control)
                ring.push_back(p);
        }
        // The tolerance only absorbs rounding in the last digits. Above 8192 neighbouring doubles
        // lie more than 1e-12 apart, so there the test amounts to equality.
        auto near = [](t_Point_KIV const* p, KivPoint const& k) {
            return std::fabs(p->x - k.x) <= 1e-12 && std::fabs(p->y - k.y) <= 1e-12;
        };
        std::size_t start = 0;
        for (std::size_t i = 0; i < ring.size(); ++i) {
            if (near(ring[i], *l)) {
                a = ring[i];
                start = i;
                break;
            }
        }
        // The search for the line's first point starts where its last point was found and wraps
        // round: with 10 points and start 7 it visits 7, 8, 9, then 0 to 6. If the last point was
        // not found, start is still 0 and the ring is searched from its beginning. An empty ring
        // skips the loop, so the modulo never divides by zero.
        for (std::size_t k = 0; k < ring.size(); ++k) {
            t_Point_KIV* q = ring[(start + k) % ring.size()];
            if (near(q, *f)) {
                b = q;
                break;
            }
        }
    }
    // With both ends on the outline, the outline itself joins them and no link is added.
    if (a != nullptr && b != nullptr)
        return true;
    if (a != nullptr || b != nullptr) {
        // Exactly one end lies on the outline. The link runs from the line's last point to its
        // first: the end on the outline is the outline's own point, and the other is looked up in
        // the map. If that lookup fails, or both ends turn out to be one point, there is nothing
        // to link.
        t_Point_KIV* const from = a != nullptr ? a : d->patternPoint(l);
        t_Point_KIV* const to = a != nullptr ? d->patternPoint(f) : b;
        if (from == nullptr || to == nullptr || from == to)
            return true;
        // Counted before the link is made, so that a refusal has nothing to free.
        if (Import_Nb_Liens_Groupe(group) >= k_Import_Max_Count)
            return refusEditeur("Cannot add line to piece:", "too many lines");
        Lien_Objet* link = Nouveau_Lien();
        L_Set_V1_V2(link, from, to);
        G_Ajouter_Un_Lien_Fin(group, link);
        return true;
    }
    // Neither end meets the outline, so the gap is closed with a segment between the line's own
    // points.
    addInternalSegment(l, f);
    return true;
}

bool PieceEditor::addContourAndSewing(boost::shared_ptr<KivContour>,
                                      std::list<boost::shared_ptr<KivContour>> const&, short)
{
    return true;
}

bool PieceEditor::addSewing(std::list<boost::shared_ptr<KivContour>> const&)
{
    return true;
}

bool PieceEditor::matchSewing()
{
    return true;
}

// Gives type 1 to the outline points that form a marked corner. Two angles are taken at each
// point, one with its direct neighbours and one with the points next to those, and both must
// exceed pi/6, or 30 degrees. Angles of 0.8 and 0.6 radians retype the point; 0.8 and 0.4 leave
// its type alone, so a bend seen at one of the two distances only is not enough.
void PieceEditor::changePointType()
{
    Gabarit_Objet* const outline = Premier_Gabarit_Du_Groupe(d->group());
    if (outline == nullptr || outline->Premier_Vecteur == nullptr) {
        logImportRefusal("Cannot edit piece:", "no contour");
        return;
    }
    t_Point_KIV* const first = outline->Premier_Vecteur;
    t_Point_KIV* p = first;
    do {
        t_Point_KIV* const n = p->Vecteur_Suivant;
        t_Point_KIV* const r = p->Vecteur_Precedent;
        double const a1 = Angle_Vect(n, p, p, r);
        t_Point_KIV* n2 = n->Vecteur_Suivant;
        // A second neighbour at the position of p would give a vector of no length and no usable
        // angle, so the direct neighbour stands in for it; r2 is treated likewise.
        if (haveSamePos(n2, p))
            n2 = n;
        t_Point_KIV* r2 = r->Vecteur_Precedent;
        if (haveSamePos(r2, p))
            r2 = r;
        double const a2 = Angle_Vect(n2, p, p, r2);
        if (std::fabs(a1) > k_Pi / 6.0 && std::fabs(a2) > k_Pi / 6.0)
            p->Type_Vecteur = 1;
        p = n;
    } while (p != nullptr && p != first);
}

void PieceEditor::rotationGroupe(double angle)
{
    if (!Import_Reel_Valide(angle)) {
        logImportRefusal("Cannot edit piece:", "invalid angle");
        return;
    }
    Groupe_Objet* const group = d->group();
    // The stored bounds may predate the last edit.
    Set_Min_Max_Groupe(group, false);
    Rect_Reel const box = Get_Groupe_Rect_Englobant(group, false);
    // The middle of the box is the pivot, so the piece turns on the spot and not about the origin.
    t_Point2D const centre((box.Gauche + box.Droite) / 2.0, (box.Haut + box.Bas) / 2.0);
    double const r = std::fabs(std::fmod(angle, k_Pi));
    if (r <= 0.001 || std::fabs(r - k_Pi) <= 0.001)
        return;
    // Turn each point into a scratch point exactly as the group rotation below will.
    t_Rotateur_Pivot const rotateur(-angle, centre);
    // One scratch point serves all the trial turns: Rotation writes its result here and the
    // group's own points keep their places.
    t_Point_KIV tourne;
    auto const place = [&rotateur, &tourne](t_Point_KIV& p) {
        Rotation(&p, rotateur.Sinus, rotateur.Cosinus, &rotateur.Pivot, &tourne);
        return enPlace(tourne);
    };
    if (!positionsDansLesBornes(*group, place)) {
        logImportRefusal("Cannot edit piece:", "invalid coordinate");
        return;
    }
    // The trial above uses the same negated angle and the same centre. Change them together, or
    // the bound would be checked for a different turn from the one made.
    Gr_Rotation_Totale(group, -angle, &centre);
}

// The point serves as a vector: its x and y are added to each position, and its category and notch
// are ignored.
bool PieceEditor::layoutPiece(KivPoint displacement)
{
    if (!Import_Coordonnee_Valide(displacement.x) || !Import_Coordonnee_Valide(displacement.y))
        return refusEditeur("Cannot edit piece:", "invalid coordinate");
    t_Point2D const by(displacement.x, displacement.y);
    // enPlace gives a new position, so the sum does not touch the group's point.
    auto const place = [&by](t_Point_KIV& p) { return enPlace(p) += by; };
    if (!positionsDansLesBornes(*d->group(), place))
        return refusEditeur("Cannot edit piece:", "invalid coordinate");
    Gr_Translation_Totale(d->group(), &by, false, e_Deplacement_Selon_Lock);
    return true;
}

// Unfolds the piece about the contour points found at the positions of a and b. The refusals that
// need no mirroring come first, then a full trial on a copy, and only then the same call on the
// real group. The arguments are matched by position because they arrive as copies and have no
// identity in Points_Convertis.
bool PieceEditor::addMinitor(KivPoint a, KivPoint b)
{
    char const* const refused = "Cannot mirror piece:";
    if (!Import_Point_Valide(a) || !Import_Point_Valide(b))
        return refusEditeur(refused, "invalid coordinate");
    Groupe_Objet* const group = d->group();
    Gabarit_Objet* const outline = Premier_Gabarit_Du_Groupe(group);
    if (outline == nullptr || outline->Premier_Vecteur == nullptr)
        return refusEditeur(refused, "no contour");
    // Unfolding at most doubles the point count, and the marker file counts points in
    // 16 bits.
    {
        t_Points_Du_Groupe points;
        Gr_Rassembler_Points(*group, e_Avec_Template, &points);
        if (2 * points.Points.Get_Nb_Elements() > k_Import_Max_Count)
            return refusEditeur(refused, "too many points");
    }
    t_Point2D const at(a.x, a.y);
    t_Point2D const bt(b.x, b.y);
    // Each search goes once round the ring at most.
    auto find = [](t_Point_KIV* from, t_Point2D const& position) -> t_Point_KIV* {
        t_Point_KIV* p = from;
        do {
            if (Egal_Vecteur(*p, position))
                return p;
            p = p->Vecteur_Suivant;
        } while (p != nullptr && p != from);
        return nullptr;
    };
    t_Point_KIV* const pointA = find(outline->Premier_Vecteur, at);
    // Starts from pointA, so if several points share b's position, the first one met in travel
    // order from there is taken.
    t_Point_KIV* const pointB = pointA == nullptr ? nullptr : find(pointA, bt);
    if (pointA == nullptr || pointB == nullptr)
        return refusEditeur(refused, "point not on the contour");
    // Try the unfolding on a copy first (its outline lists the same points in the same
    // order). If it throws or pushes a point past the bound, we find out while the real
    // group is still untouched.
    {
        std::unique_ptr<Groupe_Objet> const copy(new Groupe_Objet(group, true, CDbCopie(1)));
        // Repeats the searches made on the real outline, from the same starting places, so copyA
        // and copyB match pointA and pointB and a hit there implies one here.
        t_Point_KIV* const copyA = find(Premier_Gabarit_Du_Groupe(copy.get())->Premier_Vecteur, at);
        KIV_ASSERT(copyA != nullptr);
        t_Point_KIV* const copyB = find(copyA, bt);
        KIV_ASSERT(copyB != nullptr);
        PieceMirror::create(copy.get(), copyA, copyB);
        if (!positionsDansLesBornes(*copy, enPlace))
            return refusEditeur(refused, "invalid coordinate");
        // Reject an unfolding that folds the piece over itself: its outline would not be
        // a simple polygon, and converting it for the marker would merge points that
        // curves still use.
        short code = 0;
        if (!G_Est_Un_Polygone(Premier_Gabarit_Du_Groupe(copy.get()), &code))
            return refusEditeur(refused, "the contour is not a polygon");
    }
    // The unfolding destroys the discarded stretch: entries naming those points go, so
    // a later call converts their import points afresh instead of reading freed ones.
    // A mirror refused midway has changed the group too.
    auto forgetDestroyed = [this, group]() {
        t_Points_Du_Groupe alive;
        Gr_Rassembler_Points(*group, e_Avec_Template, &alive);
        // The surviving points are gathered after the change. Entries are compared with them by
        // address and never read through, since the point an entry names may be gone.
        std::set<t_Point_KIV*> kept;
        t_Elem<t_Point_KIV*>* cell = alive.Points.Get_Premier_Elem();
        for (std::int32_t i = 0; i < alive.Points.Get_Nb_Elements() && cell != nullptr; ++i, cell = cell->Suivant)
            kept.insert(cell->Valeur);
        for (auto entry = d->Points_Convertis.begin(); entry != d->Points_Convertis.end();) {
            if (kept.count(entry->second) == 0)
                entry = d->Points_Convertis.erase(entry);
            else
                ++entry;
        }
    };
    try {
        PieceMirror::create(group, pointA, pointB);
    } catch (...) {
        forgetDestroyed();
        throw;
    }
    forgetDestroyed();
    return true;
}

// Compares positions where Points_Convertis goes by handle: two separate points with equal
// coordinates are the same here. Neither handle may be null.
bool haveSamePos(boost::shared_ptr<KivPoint> const& a, boost::shared_ptr<KivPoint> const& b)
{
    KIV_ASSERT(a != nullptr && b != nullptr);
    return Egal_Vecteur(t_Point2D(a->x, a->y), t_Point2D(b->x, b->y));
}

bool haveSamePos(t_Point_KIV const* a, t_Point_KIV const* b)
{
    KIV_ASSERT(a != nullptr && b != nullptr);
    return Egal_Vecteur(*a, *b);
}

// Makes the points of the group's own list plain, orients the notches on the outline again, then
// those at the starts of the outline's seam segments. With no outline it logs and changes nothing,
// and with no usable first seam it stops after the outline.
void optimizeSewlineNotch(Groupe_Objet* group)
{
    KIV_ASSERT(group != nullptr);
    Gabarit_Objet* const outline = Premier_Gabarit_Du_Groupe(group);
    if (outline == nullptr) {
        logImportRefusal("Cannot edit piece:", "no contour");
        return;
    }
    for (t_Point_KIV* p = group->Premier_Vecteur; p != nullptr; p = p->Vecteur_Suivant) {
        if (p->Caracteristique == 2 || p->Caracteristique == 4) {
            // 1 is the plain state, so the tests for 2 and 4 further down pass this point over.
            p->Caracteristique = 1;
            p->Direction_Notch_X = 0.0f;
            p->Direction_Notch_Y = 0.0f;
        }
    }
    orienterCransContour(outline);
    e_Sens_Horaire_Gabarit const winding = Sens_Horaire_Gabarit(*outline);
    t_Couture* seam = outline->Premiere_Couture;
    if (seam == nullptr || seam->Segment_Interne == nullptr)
        return;
    // The first seam has no predecessor: it only supplies the starting value of previous, and
    // orienting begins with the second.
    t_Point_KIV* previous = seam->Segment_Interne->V1;
    for (seam = seam->Couture_Suivante; seam != nullptr; seam = seam->Couture_Suivante) {
        Lien_Objet* const link = seam->Segment_Interne;
        // A seam without a complete link is skipped and leaves previous alone, so the next notch
        // is oriented from the last usable start.
        if (link == nullptr || link->V1 == nullptr || link->V2 == nullptr)
            continue;
        t_Point_KIV* const start = link->V1;
        // A notch lies between the start of the seam before it and the end of its own link. With
        // seams starting at A, B and C, B is oriented from A, and C from B.
        if (start->Caracteristique == 4 || start->Caracteristique == 2)
            Calculer_Orientation_Cran(winding, start, *previous, *link->V2);
        previous = start;
    }
}

} // namespace KivSystem
