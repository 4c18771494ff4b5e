/*
 * Draws the internal lines of a placed piece. The pattern's line trees are walked first to store
 * in the links the distance and direction their style continues from; then the links shown for the
 * output at hand are each wrapped in a temporary drawing link and passed with two temporary end
 * points to Dessine_Trait. One entry draws in list order at a given scale, the other gathers the
 * stretches and reorders them into connected paths first. The refresh has to precede the wrapping,
 * because the drawing links copy the stored values.
 */
#include "Laybook/marker/links/MarkerTrait.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/CDbID.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/links/LienObject.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/settings/MarkerOptions.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "Laybook/marker/settings/PrefDisplayPrint.h"
#include "Laybook/pattern/links/Lien_Objet.h"
#include "Laybook/pattern/links/Trait_Arbre.h"
#include "Laybook/pattern/points/Point_KIV.h"

#include <functional>
#include <iterator>
#include <utility>

namespace KivSystem {

LinkToDraw::LinkToDraw() = default;

// The link is held, not owned: copies of a stretch share it, and the caller keeps it alive until
// the last of them is drawn.
LinkToDraw::LinkToDraw(Lien_Objet* link, CDbMarkPointObject const& start, CDbMarkPointObject const& end)
    : Lien(link), Depart(start), Arrivee(end)
{
}

LinkToDraw::LinkToDraw(LinkToDraw const& other) = default;

LinkToDraw& LinkToDraw::operator=(LinkToDraw const& other) = default;

LinkToDraw::~LinkToDraw() = default;

namespace {

// Stretch ends meet within the point tolerance of the plane geometry.
bool meet(CDbMarkPointObject const& a, CDbMarkPointObject const& b)
{
    // The casts reduce the comparison to the position; other data of the points plays no part.
    return static_cast<t_Point2D const&>(a) == static_cast<t_Point2D const&>(b);
}

void swapEnds(LinkToDraw& stretch)
{
    std::swap(stretch.Depart, stretch.Arrivee);
}

// Everything but the coordinates keeps its default value.
CDbMarkPointObject positionOnly(t_Point2D const& at)
{
    CDbMarkPointObject point;
    point.x = at.x;
    point.y = at.y;
    return point;
}

// The position is 1-based and not checked here, so it must come from a successful search. The
// length is the straight distance between the two ends.
double pieceLength(CDbLiensObjectTable* links, short position, t_Acces_Liste_Vecteurs const& contour,
                   t_Acces_Liste_Vecteurs const& internal)
{
    t_Point2D first;
    t_Point2D second;
    Obtenir_Extremites_Lien_Mk(contour, internal, (*links)[position - 1], &first, &second);
    return t_Point2D::Distance(first, second);
}

t_Point2D pieceDirection(CDbLiensObjectTable* links, short position, t_Acces_Liste_Vecteurs const& contour,
                         t_Acces_Liste_Vecteurs const& internal)
{
    CDbLienObject const& link = (*links)[position - 1];
    t_Point2D first;
    t_Point2D second;
    Obtenir_Extremites_Lien_Mk(contour, internal, link, &first, &second);
    // An inverted link is stored against the direction of its pattern line, so its ends are
    // subtracted the other way round: from (0,0) to (10,0) the vector is (10,0), or (-10,0) when
    // Inverse is set.
    return (link.Trait_Info.Inverse ? first - second : second - first).Normalise();
}

} // namespace

// Strictly less, so stretches with equal values compare false both ways, as a sort requires.
bool cmpLinkToDraw(LinkToDraw const& a, LinkToDraw const& b)
{
    return a.Depart.Internal_Start_Point < b.Depart.Internal_Start_Point;
}

// Both steps are needed: swapping ends alone would break the contact between neighbours, and so
// would reversing the order alone. A-B, B-C becomes C-B, B-A.
void reversePath(std::list<LinkToDraw>& path)
{
    for (LinkToDraw& stretch : path)
        swapEnds(stretch);
    path.reverse();
}

// Each stretch joins the first path it meets at either end, turned if needed, or opens a new one.
// Paths that only a later stretch brings into contact are joined in a second pass. The result is
// returned as paths and also written back flat into `links`.
std::vector<std::list<LinkToDraw>> reOrderLinks(std::vector<LinkToDraw>& links)
{
    std::vector<std::list<LinkToDraw>> paths;
    for (LinkToDraw& stretch : links) {
        bool placed = false;
        for (std::list<LinkToDraw>& path : paths) {
            CDbMarkPointObject const& first = path.front().Depart;
            CDbMarkPointObject const& last = path.back().Arrivee;
            // The order of the tests decides when several ends meet: the front of the path goes
            // before its back, and a stretch that fits as it is goes before one that must be
            // turned.
            if (meet(stretch.Arrivee, first)) {
                path.push_front(stretch);
            } else if (meet(stretch.Depart, first)) {
                swapEnds(stretch);
                path.push_front(stretch);
            } else if (meet(stretch.Depart, last)) {
                path.push_back(stretch);
            } else if (meet(stretch.Arrivee, last)) {
                swapEnds(stretch);
                path.push_back(stretch);
            } else {
                continue;
            }
            placed = true;
            break;
        }
        if (!placed)
            paths.push_back(std::list<LinkToDraw>{stretch});
    }

    // Joins one pair at a time, earlier path into later, and searches again from the
    // start, until no pair meets.
    bool joined = true;
    while (joined && paths.size() >= 2) {
        joined = false;
        for (auto e = paths.begin(); e != paths.end() && !joined; ++e) {
            for (auto l = std::next(e); l != paths.end(); ++l) {
                CDbMarkPointObject const& eFirst = e->front().Depart;
                CDbMarkPointObject const& eLast = e->back().Arrivee;
                CDbMarkPointObject const& lFirst = l->front().Depart;
                CDbMarkPointObject const& lLast = l->back().Arrivee;
                // Both paths start at the same point, so the earlier one is turned to end there
                // and goes in front: A-B and A-C give B-A, A-C.
                if (meet(eFirst, lFirst)) {
                    reversePath(*e);
                    l->splice(l->begin(), *e);
                } else if (meet(eFirst, lLast)) {
                    l->splice(l->end(), *e);
                } else if (meet(eLast, lFirst)) {
                    l->splice(l->begin(), *e);
                } else if (meet(eLast, lLast)) {
                    // Both paths end at the same point, so the earlier one is turned to start
                    // there and goes behind: A-C and B-C give B-C, C-A.
                    reversePath(*e);
                    l->splice(l->end(), *e);
                } else {
                    continue;
                }
                // The splice has emptied this path, and its stretches now live in the later one.
                // Erasing shifts the paths behind it, which is why the search starts over.
                paths.erase(e);
                joined = true;
                break;
            }
        }
    }

    // Each stretch sits in exactly one path, so the count is unchanged; only order and direction
    // differ.
    links.clear();
    for (std::list<LinkToDraw> const& path : paths)
        links.insert(links.end(), path.begin(), path.end());
    return paths;
}

// A link without a pattern link counts as a solid line and follows the Trait_Plein option. Display
// and plotting read separate settings, and e_Preference_Trace_Plein lets solid lines through only.
// A preference not listed shows nothing.
bool Est_Lien_Affiche(CDbLienObject const& link, e_Type_Preference preference)
{
    Lien_Objet const* pattern = link.Trait_Info.Lien_KIV;
    switch (preference) {
    case e_Preference_Affichage: {
        t_Options_Traits const& traits = CDbMarkerShareGlobales::instance()->getDisplayPrint().Traits;
        return pattern != nullptr ? traits.Type_Trait_Actif(pattern->Avoir_Type_Trait()) : traits.Trait_Plein;
    }
    case e_Preference_Trace_Plein: {
        t_Options_Traits const& traits = Pref_Plot_Options_Marker().Traits;
        return traits.Trait_Plein && (pattern == nullptr || pattern->Avoir_Type_Trait() == e_Trait_Plein);
    }
    case e_Preference_Trace: {
        t_Options_Traits const& traits = Pref_Plot_Options_Marker().Traits;
        return pattern != nullptr ? traits.Type_Trait_Actif(pattern->Avoir_Type_Trait()) : traits.Trait_Plein;
    }
    }
    return false;
}

void Obtenir_Extremites_Lien_Mk(t_Acces_Liste_Vecteurs const& contour, t_Acces_Liste_Vecteurs const& internal,
                                CDbLienObject const& link, t_Point2D* first, t_Point2D* second)
{
    KIV_ASSERT(first != nullptr && second != nullptr);
    // Get_Vecteurs_Du_Lien leaves a point alone when its index is out of range; the result is then
    // the position of a default point.
    CDbMarkPointObject v1;
    CDbMarkPointObject v2;
    link.Get_Vecteurs_Du_Lien(contour, internal, &v1, &v2);
    *first = t_Point2D(v1.x, v1.y);
    *second = t_Point2D(v2.x, v2.y);
}

// Matches by pointer identity and rank together, since the pieces of a curve share one pattern
// link. The first match wins; the result is 1-based, or -1 when there is none.
short Obtenir_Index_Liste_LienMk_Du_LienKIV(CDbLiensObjectTable* links, Lien_Objet const* link, short rank)
{
    KIV_ASSERT(links != nullptr && link != nullptr);
    for (short i = 0; i < links->Get_Nb_Liens(); ++i) {
        CDbTraitInfo const& info = (*links)[i].Trait_Info;
        if (info.Lien_KIV == link && info.Rang_Segment == rank)
            return static_cast<short>(i + 1);
    }
    return -1;
}

short Obtenir_Index_Premier_LienMk_Du_LienKIV(CDbLiensObjectTable* links, Lien_Objet const* link, bool forward,
                                              short* position)
{
    KIV_ASSERT(links != nullptr && link != nullptr && position != nullptr);
    // A straight pattern link is piece 0; a curved one is cut into pieces 1 upwards.
    bool const curved = L_Est_Lien_Courbe(link);
    // Forward tries the ranks upwards to 10, backward downwards to 0. A curve cut into ranks 1 to
    // 4 therefore gives 1 forward and 4 backward; a straight link walked backward is looked up at
    // rank 0 alone.
    short const from = forward ? (curved ? 1 : 0) : (curved ? 10 : 0);
    short const to = forward ? 10 : 0;
    short const step = forward ? 1 : -1;
    for (short rank = from;; rank = static_cast<short>(rank + step)) {
        short const found = Obtenir_Index_Liste_LienMk_Du_LienKIV(links, link, rank);
        if (found != -1) {
            *position = found;
            // The rank is returned and the list position goes out through `position`; both are -1
            // when no piece is found.
            return rank;
        }
        if (rank == to)
            break;
    }
    *position = -1;
    return -1;
}

CDbLienObject Modifie_Valeur_Trait_Info_Mk(CDbLiensObjectTable* links, short position, double distance,
                                           t_Point2D const& direction)
{
    KIV_ASSERT(links != nullptr);
    if (position < 1 || position > links->Get_Nb_Liens())
        KIV_FAIL("Unexpected error.");
    // Changes the link inside the list; what is returned is a copy taken after the change.
    CDbLienObject& link = (*links)[position - 1];
    link.Trait_Info.Distance = distance;
    link.Trait_Info.Direction = direction;
    return link;
}

void Rafraichir_Arbres_De_Traits_Mk(CDbPieceObject const* piece, CDbLiensObjectTable* links,
                                    t_Acces_Liste_Vecteurs const& contour, t_Acces_Liste_Vecteurs const& internal)
{
    KIV_ASSERT(links != nullptr);
    if (piece == nullptr || piece->Arbres_Traits == nullptr)
        return;
    // Each tree starts from distance 0 and no direction, so refreshing before every drawing does
    // not add up over repeated calls.
    for (t_Elem<t_Trait_Arbre*>* root = piece->Arbres_Traits->Get_Premier_Elem(); root != nullptr; root = root->Suivant)
        Transmettre_Nouvelle_Distance_Mk(root->Valeur, links, contour, internal, t_Point2D::Point2D_Nul, 0.0);
}

// Walks the tree with its own stack instead of recursion. Each entry carries its own distance and
// direction, so sibling branches all start from the values at the end of their parent.
void Transmettre_Nouvelle_Distance_Mk(t_Trait_Arbre* node, CDbLiensObjectTable* links,
                                      t_Acces_Liste_Vecteurs const& contour, t_Acces_Liste_Vecteurs const& internal,
                                      t_Point2D direction, double distance)
{
    KIV_ASSERT(links != nullptr);
    struct Step
    {
        t_Trait_Arbre* node;
        t_Point2D direction;
        double distance;
    };
    std::vector<Step> pending{{node, direction, distance}};
    while (!pending.empty()) {
        Step step = pending.back();
        pending.pop_back();
        KIV_ASSERT(step.node != nullptr && step.node->Branches != nullptr);
        Lien_Objet const* pattern = step.node->Lien;
        KIV_ASSERT(pattern != nullptr && pattern->Trait != nullptr);
        bool const forward = pattern->Trait->Sens == 0;

        short current = -1;
        short const first = Obtenir_Index_Premier_LienMk_Du_LienKIV(links, pattern, forward, &current);
        // A pattern link without a piece in the list adds nothing: its branches inherit the
        // incoming distance and direction.
        if (current != -1) {
            Modifie_Valeur_Trait_Info_Mk(links, current, step.distance, step.direction);
            // Rank 0 is an uncut straight link and has no further pieces to visit.
            if (first > 0) {
                for (short rank = static_cast<short>(first + (forward ? 1 : -1)); rank >= 1 && rank <= 9;
                     rank = static_cast<short>(rank + (forward ? 1 : -1))) {
                    short const next = Obtenir_Index_Liste_LienMk_Du_LienKIV(links, pattern, rank);
                    if (next == -1)
                        continue;
                    // The piece being left is added before the next one is written. With lengths
                    // 30 and 20 from distance 0, the pieces get 0 and 30, and the branches start
                    // at 50. Missing ranks are skipped without adding length.
                    step.distance += pieceLength(links, current, contour, internal);
                    step.direction = pieceDirection(links, current, contour, internal);
                    Modifie_Valeur_Trait_Info_Mk(links, next, step.distance, step.direction);
                    current = next;
                }
            }
            // The last piece has not been counted yet; the branches begin at its far end.
            step.distance += pieceLength(links, current, contour, internal);
            step.direction = pieceDirection(links, current, contour, internal);
        }

        // Pushed last branch first, so that the branches are walked in list order.
        std::vector<t_Trait_Arbre*> branches;
        for (t_Elem<t_Trait_Arbre*>* b = step.node->Branches->Get_Premier_Elem(); b != nullptr; b = b->Suivant)
            branches.push_back(b->Valeur);
        for (auto b = branches.rbegin(); b != branches.rend(); ++b)
            pending.push_back({*b, step.direction, step.distance});
    }
}

std::unique_ptr<Lien_Objet> Nouveau_Lien_De_Dessin(CDbLienObject const& link)
{
    auto drawing = std::make_unique<Lien_Objet>();
    CDbTraitInfo const& info = link.Trait_Info;
    if (info.Lien_KIV != nullptr) {
        t_Trait_Info& style = *drawing->Trait;
        // The pattern's style is copied first, so that the values of the placed link set below
        // take precedence. Without a pattern link the new link keeps its default style.
        style.Copier_Trait_Info(*info.Lien_KIV->Trait);
        style.Distance_Depart = info.Distance;
        style.Direction_Precedente = info.Direction;
        style.Est_Fin = info.Est_Fin;
        style.Sens = info.Inverse ? 1 : 0;
    }
    return drawing;
}

void Dessiner_Troncon(LinkToDraw const& stretch, t_Trait_Params* sink, double scale)
{
    KIV_ASSERT(stretch.Lien != nullptr);
    t_Point_KIV start(CDbID::ID_Inconnu);
    start.x = stretch.Depart.x;
    start.y = stretch.Depart.y;
    t_Point_KIV end(CDbID::ID_Inconnu);
    end.x = stretch.Arrivee.x;
    end.y = stretch.Arrivee.y;
    // The ends live on this stack: the link lets go of them however drawing ends.
    struct Ends
    {
        Lien_Objet* link;
        ~Ends() { L_Set_V1_V2(link, nullptr, nullptr); }
    } const ends{stretch.Lien};
    // The guard is already in place, so it also covers a throw from here on. Being declared after
    // the two points, it is destroyed before them and detaches the link while they still exist.
    L_Set_V1_V2(stretch.Lien, &start, &end);
    Dessine_Trait(*stretch.Lien, sink, scale);
}

void Parcourir_Liens_Affiches(CDbPieceObject const* piece, t_Trait_Params* sink, CDbLiensObjectTable* links,
                              t_Acces_Liste_Vecteurs const& contour, t_Acces_Liste_Vecteurs const& internal,
                              std::function<void(CDbLienObject const&)> const& visit)
{
    KIV_ASSERT(sink != nullptr && links != nullptr);
    // Without a piece there are no trees to walk, and the links keep the distance and direction
    // they already hold.
    if (piece != nullptr)
        Rafraichir_Arbres_De_Traits_Mk(piece, links, contour, internal);
    e_Type_Preference const preference = sink->Get_Preference_Output();
    for (short i = 0; i < links->Get_Nb_Liens(); ++i) {
        CDbLienObject const& link = (*links)[i];
        // Seam lines are drawn elsewhere.
        if (static_cast<short>(link.Sorte) == 0 && Est_Lien_Affiche(link, preference))
            visit(link);
    }
}

void Dessine_Les_Traits_Mk_Original(CDbPieceObject const* piece, t_Trait_Params* sink, CDbLiensObjectTable* links,
                                    t_Acces_Liste_Vecteurs const& contour, t_Acces_Liste_Vecteurs const& internal,
                                    double scale)
{
    // Each drawing link is made, drawn and freed within one visit, so only one exists at a time
    // and the list order is kept.
    Parcourir_Liens_Affiches(piece, sink, links, contour, internal, [&](CDbLienObject const& link) {
        t_Point2D first;
        t_Point2D second;
        Obtenir_Extremites_Lien_Mk(contour, internal, link, &first, &second);
        std::unique_ptr<Lien_Objet> const drawing = Nouveau_Lien_De_Dessin(link);
        Dessiner_Troncon(LinkToDraw(drawing.get(), positionOnly(first), positionOnly(second)), sink, scale);
    });
}

void Dessine_Les_Traits_Mk(CDbPieceObject const* piece, t_Trait_Params* sink, CDbLiensObjectTable* links,
                           t_Acces_Liste_Vecteurs const& contour, t_Acces_Liste_Vecteurs const& internal)
{
    // The records share their drawing links; these own them on every exit.
    std::vector<std::unique_ptr<Lien_Objet>> drawingLinks;
    std::vector<LinkToDraw> stretches;
    Parcourir_Liens_Affiches(piece, sink, links, contour, internal, [&](CDbLienObject const& link) {
        t_Point2D first;
        t_Point2D second;
        Obtenir_Extremites_Lien_Mk(contour, internal, link, &first, &second);
        // The owner is stored before the stretch takes its pointer. Growth of this vector moves
        // the owners but not the links they point to, so earlier stretches stay valid.
        drawingLinks.push_back(Nouveau_Lien_De_Dessin(link));
        stretches.emplace_back(drawingLinks.back().get(), positionOnly(first), positionOnly(second));
    });
    // Only the flattened order written back into `stretches` is used; the returned paths are not
    // needed. Ends may now be swapped against the stored link.
    reOrderLinks(stretches);
    for (LinkToDraw const& stretch : stretches)
        Dessiner_Troncon(stretch, sink, 1.0);
}

} // namespace KivSystem
