#include "estimator/engine/ParvexEngine.h"

#include "estimator/engine/Placement.h"
#include "estimator/engine/PolygoneTransforme.h"

#include <algorithm>
#include <cstdint>
#include <map>

// The engine's placing orders of a group.

namespace n_Placeur {

namespace {

// The strip of the trial placements that compare the orders of paired copies: wide
// enough never to be in the way.
constexpr double k_largeurEssai = 1000000.0;

t_PieceInfo const& infoPiece(t_PolygoneDeTraitement const& g)
{
    return g.avoirPolygoneCourant()->avoirPieceInfo();
}

// Area of the union of the bounding rectangles of the polygons a placement holds,
// as they were when it placed them: the rectangles its geometry recorded, not those
// of the polygons now.
double aireEnglobante(t_PlacementBase const& placement)
{
    t_Rect2D englobant;
    for (auto const& entree : placement.avoirGeometrie().avoirParGauche())
        englobant.englober(t_Rect2D(entree.gauche, entree.haut, entree.droite, entree.bas));
    return englobant.avoirSurface();
}

} // namespace

double ParvexEngine::f_OrdonnerPieceSelonMetrique::Mesure(t_PolygoneDeTraitement const& g, int metrique)
{
    switch (metrique) {
    case 1:
        return g.avoirRectangleEnglobant().avoirLargeur();
    case 2:
        return g.avoirRectangleEnglobant().avoirHauteur();
    case 3:
        return g.avoirPerimetre();
    default:
        return g.avoirAire();
    }
}

bool ParvexEngine::f_OrdonnerPieceSelonMetrique::operator()(t_PolygoneDeTraitement const* a,
                                                            t_PolygoneDeTraitement const* b) const
{
    return Mesure(*a, metrique) > Mesure(*b, metrique);
}

bool ParvexEngine::f_OrdonnerPieceSelonParite::operator()(t_PolygoneDeTraitement const* a,
                                                          t_PolygoneDeTraitement const* b) const
{
    t_PieceInfo const& ia = infoPiece(*a);
    t_PieceInfo const& ib = infoPiece(*b);
    const auto taille = [](t_PieceInfo const& i) { return static_cast<std::uint32_t>(i.numeroTaille); };
    if (coteDAbord) {
        if (ia.signeCote != ib.signeCote)
            return ia.signeCote > ib.signeCote;
        return taille(ia) > taille(ib);
    }
    if (taille(ia) != taille(ib))
        return taille(ia) > taille(ib);
    return ia.signeCote > ib.signeCote;
}

bool ParvexEngine::estMetriqueAvecPariteOptimale(t_Sequence& paire)
{
    const t_FrontiereBase<t_PolygoneTransforme> frontiere(k_largeurEssai, t_Point(0.0, 0.0, 0.0));
    const t_ContraintesDeMotif<t_PolygoneTransforme> sansMotif;

    // The two trials place the same polygons. Each trial's area is read from the
    // rectangles its own geometry recorded, right after it was built: trial B moves
    // the shared polygons, and measuring A afterwards from the polygons themselves
    // would measure A's pieces where B put them, comparing B with itself.
    std::sort(paire.begin(), paire.end(), f_OrdonnerPieceSelonParite(false));
    double aireTailleDAbord;
    {
        const t_PlacementBase essai(frontiere, sansMotif, paire);
        aireTailleDAbord = aireEnglobante(essai);
    }
    std::sort(paire.begin(), paire.end(), f_OrdonnerPieceSelonParite(true));
    double aireCoteDAbord;
    {
        const t_PlacementBase essai(frontiere, sansMotif, paire);
        aireCoteDAbord = aireEnglobante(essai);
    }

    const bool coteDAbord = aireCoteDAbord < aireTailleDAbord;
    return configuration.type == t_ConfigurationDePlacement::PirePasse ? !coteDAbord : coteDAbord;
}

std::vector<ParvexEngine::t_Sequence> ParvexEngine::avoirSequences(t_Sequence const& groupe)
{
    t_Sequence seuls;
    std::map<std::uint32_t, t_Sequence> paires;
    for (t_PolygoneDeTraitement* g : groupe) {
        t_PieceInfo const& info = infoPiece(*g);
        if (info.signeCote == 0)
            seuls.push_back(g);
        else
            paires[static_cast<std::uint32_t>(info.numeroPiece)].push_back(g);
    }

    // Copies better laid apart join the single pieces; the others stay together.
    for (auto entree = paires.begin(); entree != paires.end();) {
        if (!estMetriqueAvecPariteOptimale(entree->second)) {
            seuls.insert(seuls.end(), entree->second.begin(), entree->second.end());
            entree = paires.erase(entree);
        } else {
            ++entree;
        }
    }

    std::vector<t_Sequence> ordres;
    ordres.reserve(4);
    for (int metrique = 0; metrique < 4; ++metrique) {
        t_Sequence sequence = seuls;
        for (auto const& entree : paires) {
            // Sorted again before each insertion: only the copies inserted last are
            // sure to stay together.
            std::sort(sequence.begin(), sequence.end(), f_OrdonnerPieceSelonMetrique(metrique));
            const double v = f_OrdonnerPieceSelonMetrique::Mesure(*entree.second.front(), metrique);
            const auto position = std::partition_point(
                sequence.begin(), sequence.end(), [v, metrique](t_PolygoneDeTraitement const* g) {
                    return f_OrdonnerPieceSelonMetrique::Mesure(*g, metrique) >= v;
                });
            sequence.insert(position, entree.second.begin(), entree.second.end());
        }
        ordres.push_back(std::move(sequence));
    }
    return ordres;
}

} // namespace n_Placeur
