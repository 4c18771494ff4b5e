#include "tests/Laybook/commands/CommandSequenceMarks.h"

#include "Laybook/marker/contours/ContourObject.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/objects/Polygone_Groupes.h"
#include "tests/Laybook/placement/PlacementOracle.h"

#include <algorithm>
#include <exception>
#include <sstream>
#include <vector>

using namespace KivSystem;

namespace LaybookTest {
namespace Sequences {

namespace {

namespace bg = boost::geometry;

// One piece as the marks see it: a polygon by its place in its group, or (part -1) the
// fusion contours of a group, each contour an element of its own.
struct Element
{
    int group = 0;
    short part = 0;
    // The kind the marks compare by: the polygon's, or the one the group gives the contour.
    short kind = 0;
    // A polygon of a fused group: compared with its group's other polygons only.
    bool member = false;
    bool marked = false;
    PlacementOracle::BPolygon outline;
    bg::model::box<PlacementOracle::BPoint> box;
    double perimeter = 0.0;
};

Element element(int group, short part, short kind, bool member, bool marked, CDbVecteursObjectTable const* list)
{
    Element e;
    e.group = group;
    e.part = part;
    e.kind = kind;
    e.member = member;
    e.marked = marked;
    if (list != nullptr)
        e.outline = PlacementOracle::polygone(*list);
    e.perimeter = bg::perimeter(e.outline);
    bg::envelope(e.outline, e.box);
    return e;
}

// The fabric section of one layer, in chain order.
std::vector<Element> elements(CDbLayerTissuObject const& layer)
{
    std::vector<Element> found;
    int index = 0;
    for (CDbGrPolysObject* g = layer.Groupes_Places; g != nullptr; g = g->Suivant, ++index) {
        if (g->Premier_Poly == nullptr || g->getWorkSection() != 1)
            continue;
        bool const fused = g->Contours_Fusion != nullptr;
        short part = 0;
        for (CDbPolygone* p = g->Premier_Poly; p != nullptr; p = p->Poly_Suivant)
            found.push_back(element(index, part++, p->Get_Type_Poly(), fused, Get_Marque_Intersect_Poly(p),
                                    p->Get_Liste_Dernier_Contour()));
        for (CDbContourObject* c = g->Contours_Fusion; c != nullptr; c = c->Contour_Suivant)
            found.push_back(element(index, -1, g->Get_Type_Fusion(c), false, g->Get_Marque_Intersect_Polys(),
                                    c->Liste_Vect_Contour[0]));
    }
    return found;
}

bool compared(Element const& x, Element const& y)
{
    if (x.member || y.member)
        return x.member && y.member && x.group == y.group;
    return x.group != y.group || x.part != y.part;
}

// The area past which two outlines share or leave something: the oracle's sliver.
double sliver(Element const& x, Element const& y)
{
    return PlacementOracle::kFacteurChevauchement * std::min(x.perimeter, y.perimeter);
}

// The shared area when the pair overlaps by the marks' rule, else 0. An outline that
// Boost.Geometry cannot measure (it throws on some self-crossing rings) is not judged.
double overlap(Element const& x, Element const& y)
{
    if (x.kind != y.kind && x.kind != 1 && y.kind != 1)
        return 0.0;
    try {
        if (!bg::intersects(x.box, y.box) || !bg::intersects(x.outline, y.outline))
            return 0.0;
        double const shared = PlacementOracle::aireCommune(x.outline, y.outline);
        double const least = sliver(x, y);
        if (shared <= least)
            return 0.0;
        if (x.kind == y.kind)
            return shared;
        // A piece and a skin: the piece wholly inside the skin, or the skin inside the
        // piece, has outlines that do not cross.
        bool const crossing = PlacementOracle::aireHors(x.outline, y.outline) > least
                              && PlacementOracle::aireHors(y.outline, x.outline) > least;
        return crossing ? shared : 0.0;
    } catch (std::exception const&) {
        return 0.0;
    }
}

std::string named(Element const& e)
{
    std::ostringstream out;
    out << "group " << e.group;
    if (e.part >= 0)
        out << " polygon " << e.part;
    else
        out << " (fusion contour)";
    out << (e.marked ? " marked" : " unmarked");
    return out.str();
}

} // namespace

std::string overlapMarksProblem(CDbMarkerDrawing& drawing)
{
    for (short f = 1; f <= drawing.Get_Nb_Tissus(); ++f) {
        CDbTissusObject* const fabric = drawing.Avoir_Tissu(static_cast<short>(f - 1));
        for (short l = 1; fabric != nullptr && l <= Nombre_Layers_Tissu(*fabric); ++l) {
            std::vector<Element> const pieces = elements(*fabric->Layers->at(l - 1));
            for (std::size_t i = 0; i < pieces.size(); ++i) {
                for (std::size_t j = i + 1; j < pieces.size(); ++j) {
                    Element const& x = pieces[i];
                    Element const& y = pieces[j];
                    if ((x.marked && y.marked) || !compared(x, y))
                        continue;
                    double const shared = overlap(x, y);
                    if (shared <= 0.0)
                        continue;
                    std::ostringstream out;
                    out << "fabric " << f << " layer " << l << ": an overlap of area " << shared << " between "
                        << named(x) << " and " << named(y);
                    return out.str();
                }
            }
        }
    }
    return std::string();
}

} // namespace Sequences
} // namespace LaybookTest
