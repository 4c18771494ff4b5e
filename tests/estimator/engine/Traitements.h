#pragma once

// Input composites and treatment polygons for the placer, move, placement and
// engine tests, kept at stable addresses for as long as the workshop lives.

#include "estimator/engine/EtatDePlacement.h"
#include "estimator/engine/PolygoneDeTraitement.h"
#include "estimator/engine/PolygonePlacement.h"
#include "estimator/engine/PolygoneTransforme.h"

#include "tests/estimator/engine/Formes.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

namespace traitements {

using n_Placeur::t_ContraintesDePlacement;
using n_Placeur::t_EtatDePlacement;
using n_Placeur::t_PieceInfo;
using n_Placeur::t_Point;
using n_Placeur::t_PolygoneCompositePlacement;
using n_Placeur::t_PolygoneDeTraitement;
using n_Placeur::t_PolygonePlacement;

inline t_PieceInfo info(std::int32_t piece, std::int32_t taille = 0, std::int16_t cote = 0)
{
    t_PieceInfo i;
    i.numeroPiece = piece;
    i.numeroTaille = taille;
    i.signeCote = cote;
    return i;
}

// A composite that reports the identifier it is given, whatever its parts: the
// moves decide on identifiers alone, and 0 cannot come out of a piece identity.
class CompositeIdentifie : public t_PolygoneCompositePlacement
{
public:
    explicit CompositeIdentifie(std::int32_t id_) : id(id_) {}
    std::int32_t avoirID() const override { return id; }

private:
    std::int32_t id;
};

class Atelier
{
public:
    // A one-part composite with the outline and the piece identity.
    t_PolygoneCompositePlacement& composite(std::vector<t_Point> const& contour, t_PieceInfo const& i = info(0))
    {
        composites.push_back(std::make_unique<t_PolygoneCompositePlacement>());
        ajouterPartie(*composites.back(), contour, i);
        return *composites.back();
    }

    // A composite of two parts (a piece with its folded twin): identifier -1.
    t_PolygoneCompositePlacement& compositeDouble(std::vector<t_Point> const& a, std::vector<t_Point> const& b,
                                                  t_PieceInfo const& i = info(0))
    {
        composites.push_back(std::make_unique<t_PolygoneCompositePlacement>());
        ajouterPartie(*composites.back(), a, i);
        ajouterPartie(*composites.back(), b, i);
        return *composites.back();
    }

    t_PolygoneCompositePlacement& compositeIdentifie(std::vector<t_Point> const& contour, std::int32_t id)
    {
        composites.push_back(std::make_unique<CompositeIdentifie>(id));
        ajouterPartie(*composites.back(), contour, info(0));
        return *composites.back();
    }

    // A piece of one form.
    t_PolygoneDeTraitement& piece(t_PolygoneCompositePlacement& c, t_ContraintesDePlacement const& contraintes = {},
                                  t_EtatDePlacement const& etat = {}, double hauteurMax = 1e9)
    {
        return piece({t_PolygoneDeTraitement::t_Forme(&c, {etat, contraintes})}, hauteurMax);
    }

    t_PolygoneDeTraitement& piece(std::vector<t_PolygoneDeTraitement::t_Forme> const& formes, double hauteurMax = 1e9)
    {
        traitements.push_back(std::make_unique<t_PolygoneDeTraitement>(formes, hauteurMax));
        return *traitements.back();
    }

    // A piece of one form made from an outline.
    t_PolygoneDeTraitement& piece(std::vector<t_Point> const& contour, t_PieceInfo const& i = info(0),
                                  t_ContraintesDePlacement const& contraintes = {}, t_EtatDePlacement const& etat = {})
    {
        return piece(composite(contour, i), contraintes, etat);
    }

private:
    static void ajouterPartie(t_PolygoneCompositePlacement& c, std::vector<t_Point> const& contour,
                              t_PieceInfo const& i)
    {
        auto partie = std::make_unique<t_PolygonePlacement>(contour);
        partie->fixerPieceInfo(i);
        c.ajouterPolygone(partie.release());
    }

    std::deque<std::unique_ptr<t_PolygoneCompositePlacement>> composites;
    std::deque<std::unique_ptr<t_PolygoneDeTraitement>> traitements;
};

} // namespace traitements
