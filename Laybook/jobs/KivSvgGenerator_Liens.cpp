/*
 * Writes the links between a piece's points into the job document, by two routes. One keeps the
 * links of a single kind, resolves each to its two end points, has them ordered into chains and
 * adds one path per chain. The other leaves the drawing to Dessine_Les_Traits_Mk, giving it a sink
 * built on the parent element and a line type to filter by.
 */
#include "Laybook/jobs/KivSvgGenerator.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/LegacyExceptions.h"
#include "Laybook/jobs/Trait_Params_Trace_MkPl.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/links/LienObject.h"
#include "Laybook/marker/links/MarkerTrait.h"
#include "Laybook/pattern/links/Lien_Objet.h"

#include <list>
#include <memory>
#include <vector>

namespace KivSystem {

void CDbKivSvgGenerator::exportConnectingLines(QDomElement& parent, SvgOptions const& options,
                                               CDbLiensObjectTable* links, PointHandle const& points,
                                               PointHandle const& internalPoints, e_Type_Lien_Data kind)
{
    KIV_ASSERT(links != nullptr);
    // Nothing reads the records' link descriptions here; they only fill the field and
    // go on every exit.
    std::vector<std::unique_ptr<Lien_Objet>> descriptions;
    std::vector<LinkToDraw> stretches;
    for (short i = 0; i < links->Get_Nb_Liens(); ++i) {
        CDbLienObject const& link = (*links)[i];
        CDbMarkPointObject first;
        CDbMarkPointObject second;
        CDbLienObject::Avoir_Vecteurs_Selon_Lien(link, points, internalPoints, &first, &second);
        if (static_cast<short>(link.Sorte) != kind)
            continue;
        // Each description is its own heap object, so the raw pointer handed to the stretch stays
        // good while the vector grows; declared before stretches, the vector also outlives them.
        descriptions.push_back(std::make_unique<Lien_Objet>());
        stretches.emplace_back(descriptions.back().get(), first, second);
    }
    for (std::list<LinkToDraw> const& chain : reOrderLinks(stretches)) {
        QVector<QPointF> path;
        // Each stretch gives its start and the last one also its end, so A-B and B-C become A, B,
        // C. Taking back() needs a chain of at least one stretch.
        for (LinkToDraw const& stretch : chain)
            path << QPointF(stretch.Depart.x, stretch.Depart.y);
        path << QPointF(chain.back().Arrivee.x, chain.back().Arrivee.y);
        parent.appendChild(PathToSvg(options, path, QString(), true, false, false));
    }
}

void CDbKivSvgGenerator::exportConnectingLine(QDomElement& parent, SvgOptions const& options,
                                              CDbPieceObject const* piece, CDbLiensObjectTable* links,
                                              PointHandle const& points, PointHandle const& internalPoints)
{
    t_Trait_Params_Trace_MkPl sink(parent, &options, this);
    // Plain-line and cut-section jobs take plain lines only.
    SvgOptions::SvgCaller const caller = options.caller();
    e_Type_Trait const filter = caller == SvgOptions::CallerPlainLines || caller == SvgOptions::CallerCutSections
        ? e_Trait_Plein
        : static_cast<e_Type_Trait>(-1);
    // Only t_Exception_Trait_Param stops here; other exceptions go on to the caller.
    try {
        Dessine_Les_Traits_Mk(this, piece, &sink, links, points, internalPoints, filter);
    } catch (t_Exception_Trait_Param const&) {
        // The polygon is written without those lines.
    }
}

} // namespace KivSystem
