/*
 * Turns the input outlines into lists of ready-made orientations, each a transformed polygon with
 * its state and matrix, and hands them out by index or by random draw. A piece builds its list in
 * its constructor: coarse states come from GenererEtatsDePlacement, finer turns are layered on
 * them, and free forms too high for the bound are dropped. The container keeps one generator per
 * group, plus one for polygons already placed, and later maps placed polygons back to their input
 * outlines by generator position. The random draws share one generator across pieces, so their
 * sequence depends on the order of calls.
 */
#include "estimator/engine/PolygoneDeTraitement.h"

#include "estimator/engine/Calcul.h"
#include "estimator/engine/ConfigurationDePlacement.h"
#include "estimator/engine/InfoPlacement.h"
#include "estimator/engine/PolygonePlacement.h"

#include <boost/random/mersenne_twister.hpp>
#include <boost/random/uniform_int_distribution.hpp>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace n_Placeur {

namespace {

constexpr double k_quartDeTour = 1.5707963267948966;
// A step this close to a half turn still counts as one when deciding whether the
// mirror about y would only repeat a rotation.
constexpr double k_demiTourPresque = 3.141582653589793;

// The orientation draws' own generator, default seed, shared with nothing else.
boost::random::mt19937& generateurOrientations()
{
    static boost::random::mt19937 g;
    return g;
}

// The composite of every form, checked before anything is built.
std::vector<t_PolygoneCompositePlacement const*> composites(std::vector<t_PolygoneDeTraitement::t_Forme> const& formes)
{
    if (formes.empty())
        throw std::invalid_argument("A piece to place needs at least one form.");
    // The result points at the caller's own polygons, copying none, and keeps their order, so
    // index i here matches index i in formes.
    std::vector<t_PolygoneCompositePlacement const*> resultat;
    resultat.reserve(formes.size());
    for (auto const& forme : formes) {
        // The cast also yields null for a null outline, so that is refused with the same exception
        // as an outline of another type.
        auto const* c = dynamic_cast<t_PolygoneCompositePlacement const*>(forme.first);
        if (c == nullptr)
            throw std::invalid_argument("A piece form must be a composite placement polygon.");
        resultat.push_back(c);
    }
    return resultat;
}

t_EtatDePlacement etatNeutre()
{
    return t_EtatDePlacement();
}

} // namespace

// ---------------------------------------------------------------------------
// t_PolygoneDeTraitement

t_PolygoneDeTraitement::t_PolygoneDeTraitement(std::vector<t_Forme> const& elements, double hauteurMax)
{
    const std::vector<t_PolygoneCompositePlacement const*> sources = composites(elements);
    // The forms are alternatives for one piece, so the first one's figures stand for it whichever
    // orientation is chosen later. front() is valid because composites has already refused an
    // empty list.
    aire = sources.front()->avoirAire();
    perimetre = sources.front()->avoirPerimetre();

    for (std::size_t i = 0; i < elements.size(); ++i) {
        t_PolygoneCompositePlacement const& source = *sources[i];
        t_EtatDePlacement const& etat = elements[i].second.first;
        t_ContraintesDePlacement const& contraintes = elements[i].second.second;

        if (etat.modeBord != 1) {
            // A form against an edge keeps its orientation, mirrored about y at most;
            // the edge decides its height, so none is tested.
            polygonesTransformes.push_back(
                std::make_unique<t_PolygoneTransforme>(source, t_EtatEtMatrice(etat, t_Matrice4x4())));
            if (contraintes.symetrieYPermise) {
                t_EtatDePlacement miroir(etat);
                // The flag is toggled, not set: a form whose starting state is already mirrored
                // gets an unmirrored second state. The matrix below holds only the move from the
                // input outline.
                miroir.estSymetriqueY = !miroir.estSymetriqueY;
                t_Matrice4x4 rotation;
                // A half turn about y sends (2, 5, 0) to (-2, 5, 0). In the plane z = 0 that is a
                // mirror, and it leaves the height unchanged.
                rotation.fixerRotation(t_Point::k_Y_unitaire, k_pi);
                t_Matrice4x4 matrice;
                matrice.ajouterTransformation(rotation);
                polygonesTransformes.push_back(
                    std::make_unique<t_PolygoneTransforme>(source, t_EtatEtMatrice(miroir, matrice)));
            }
            continue;
        }

        // Steps finer than a quarter turn: every coarse state turned by each multiple
        // of the step below a quarter turn. The angle is summed, not multiplied, so
        // that the count of sub-steps is what the sum gives.
        const double pas = contraintes.pasRotation;
        // The step is in degrees, d in radians. A step of 40 gives sub-turns of 0, 40 and 80
        // degrees, the sum stopping the loop at 120; with four coarse rotations and no mirror that
        // makes 12 candidates. Steps outside the open range take a full quarter turn, so the loop
        // runs exactly once and only the coarse states remain.
        const double d = (1e-5 < pas && pas < 89.99999) ? pas * k_pi / 180.0 : k_quartDeTour;
        const std::vector<t_EtatEtMatrice> etats = GenererEtatsDePlacement(elements[i].second);
        t_EtatDePlacement base;
        t_Matrice4x4 matriceBase;
        double cumul = 0.0;
        do {
            for (t_EtatEtMatrice const& e : etats) {
                auto t = std::make_unique<t_PolygoneTransforme>(
                    source, t_EtatEtMatrice(e.first * base, e.second * matriceBase));
                // The comparison is strict, so an orientation exactly as high as the bound is
                // dropped. If all of them are dropped the list stays empty, and the error appears
                // only when an orientation is asked for.
                if (t->avoirRectangleEnglobant().avoirHauteur() < hauteurMax)
                    polygonesTransformes.push_back(std::move(t));
            }
            // The angle in the state and the rotation in the matrix must advance by the same d, or
            // the recorded state would no longer describe the polygon built from the matrix.
            base.angle = base.angle + d;
            matriceBase.ajouterRotation(t_Point::k_Z_unitaire, d);
            cumul = cumul + d;
        } while (cumul < k_quartDeTour);
    }
}

// The index carries over because the clones are pushed in the same order. Pointers taken from the
// source are not among the copy's orientations, so fixerPolygoneTransformation on the copy ignores
// them.
t_PolygoneDeTraitement::t_PolygoneDeTraitement(t_PolygoneDeTraitement const& autre)
    : indiceCourant(autre.indiceCourant), aire(autre.aire), perimetre(autre.perimetre)
{
    polygonesTransformes.reserve(autre.polygonesTransformes.size());
    for (auto const& t : autre.polygonesTransformes)
        polygonesTransformes.push_back(std::make_unique<t_PolygoneTransforme>(*t));
}

t_PolygoneDeTraitement& t_PolygoneDeTraitement::operator=(t_PolygoneDeTraitement const& autre)
{
    if (this != &autre) {
        // Copied first, so that a failed copy leaves this one as it was.
        t_PolygoneDeTraitement copie(autre);
        indiceCourant = copie.indiceCourant;
        // The previous orientations move into copie and are destroyed with it, so pointers
        // obtained earlier from this object end here.
        polygonesTransformes.swap(copie.polygonesTransformes);
        aire = copie.aire;
        perimetre = copie.perimetre;
    }
    return *this;
}

t_PolygoneDeTraitement::~t_PolygoneDeTraitement() = default;

std::vector<t_PolygoneDeTraitement::t_EtatEtMatrice> t_PolygoneDeTraitement::GenererEtatsDePlacement(
    std::pair<t_EtatDePlacement, t_ContraintesDePlacement> const& etatEtContraintes)
{
    t_EtatDePlacement const& e = etatEtContraintes.first;
    const bool mx = etatEtContraintes.second.symetrieXPermise;
    const bool my = etatEtContraintes.second.symetrieYPermise;
    const float a = etatEtContraintes.second.pasRotation;

    // The order of the tests matters. With both mirrors and a step of 180, the two mirrors
    // combined already give the half turn, so one rotation suffices and four states result;
    // falling through to the third case would produce each of them twice. A step of 120 gives
    // rotations of 0, 120 and 240 degrees. Nonzero steps up to 90 use quarter turns here, and the
    // constructor adds the finer ones.
    double s;
    if (mx && my && a == 180.0f)
        s = k_deuxPi;
    else if (a == 0.0f)
        s = k_deuxPi;
    else if (a > 90.0f)
        s = static_cast<double>(a) * k_pi / 180.0;
    else
        s = k_quartDeTour;
    // With both mirrors and quarter turns, the half turns repeat the mirrored states.
    const double borne = (mx && my && a == 90.0f) ? k_pi : k_deuxPi;

    std::vector<t_EtatEtMatrice> miroirsX{{etatNeutre(), t_Matrice4x4()}};
    if (mx) {
        t_EtatDePlacement miroir;
        miroir.estSymetriqueX = true;
        t_Matrice4x4 matrice;
        // A half turn about x sends (2, 5, 0) to (2, -5, 0), so within the plane it acts as a
        // mirror that flips y.
        matrice.ajouterRotation(t_Point::k_X_unitaire, k_pi);
        miroirsX.emplace_back(miroir, matrice);
    }
    std::vector<t_EtatEtMatrice> miroirsY{{etatNeutre(), t_Matrice4x4()}};
    // Mirrored about x and turned by a half turn is mirrored about y.
    if (my && (!mx || std::fabs(s) >= k_demiTourPresque)) {
        t_EtatDePlacement miroir;
        miroir.estSymetriqueY = true;
        t_Matrice4x4 matrice;
        matrice.ajouterRotation(t_Point::k_Y_unitaire, k_pi);
        miroirsY.emplace_back(miroir, matrice);
    }

    std::vector<t_EtatEtMatrice> etats;
    double theta = 0.0;
    // The margin absorbs rounding in the summed angle: three steps of 120 degrees could land just
    // below a full turn and add the starting rotation a second time.
    const double limite = borne - 1e-5;
    if (limite > 0.0) {
        do {
            t_Matrice4x4 rotation;
            rotation.ajouterRotation(t_Point::k_Z_unitaire, theta);
            t_EtatDePlacement tourne;
            tourne.angle = theta;
            // State and matrix are multiplied in the same order, mirrors before rotation, so that
            // they describe the same move. The starting state e enters only the state product,
            // since the matrix starts from the input outline.
            for (t_EtatEtMatrice const& ax : miroirsX)
                for (t_EtatEtMatrice const& by : miroirsY)
                    etats.emplace_back(((e * ax.first) * by.first) * tourne, (ax.second * by.second) * rotation);
            theta = theta + s;
        } while (theta < limite);
    }
    return etats;
}

t_PolygoneTransforme* t_PolygoneDeTraitement::pigerTransformation()
{
    const std::size_t n = polygonesTransformes.size();
    if (n == 0)
        throw t_ExceptionPlacement(1);
    if (n == 1) {
        indiceCourant = 0;
    } else {
        // Both bounds are inclusive, hence n - 1. The number of tries is limited, so the current
        // orientation can survive: with two orientations, four draws all hit the current one once
        // in 16 calls on average.
        boost::random::uniform_int_distribution<std::int32_t> tirage(0, static_cast<std::int32_t>(n) - 1);
        for (std::size_t essai = 0; essai < 2 * n; ++essai) {
            const std::int32_t indice = tirage(generateurOrientations());
            if (indice != indiceCourant) {
                indiceCourant = indice;
                break;
            }
        }
    }
    return polygonesTransformes[static_cast<std::size_t>(indiceCourant)].get();
}

void t_PolygoneDeTraitement::fixerPolygoneTransformation(t_PolygoneTransforme const* t)
{
    // The match is by address, not by geometry: an equal polygon owned by another piece changes
    // nothing.
    for (std::size_t i = 0; i < polygonesTransformes.size(); ++i)
        if (polygonesTransformes[i].get() == t) {
            indiceCourant = static_cast<std::int32_t>(i);
            return;
        }
}

t_Rectangle t_PolygoneDeTraitement::avoirRectangleEnglobant() const
{
    if (polygonesTransformes.empty())
        throw t_ExceptionPlacement(1);
    return polygonesTransformes.front()->avoirRectangleEnglobant();
}

t_PolygoneTransforme* t_PolygoneDeTraitement::avoirPolygoneCourant() const
{
    if (polygonesTransformes.empty())
        throw t_ExceptionPlacement(1);
    return polygonesTransformes[static_cast<std::size_t>(indiceCourant)].get();
}

// The index goes back to 0 with the list, while area and perimeter stay readable. Asking for an
// orientation afterwards throws.
void t_PolygoneDeTraitement::detruirePolygones()
{
    polygonesTransformes.clear();
    indiceCourant = 0;
}

// The generator is common to all pieces, so this restarts the draws for every one of them.
void t_PolygoneDeTraitement::ReinitialiserGenerateurAleatoire()
{
    generateurOrientations().seed();
}

// ---------------------------------------------------------------------------
// t_ConteneurGenerateurPolygonesDeTraitements::t_GenerateurPolygonesDeTraitements

t_ConteneurGenerateurPolygonesDeTraitements::t_GenerateurPolygonesDeTraitements::t_GenerateurPolygonesDeTraitements(
    t_ConfigurationDePlacement const& configuration, std::vector<t_Piece> const& pieces,
    std::function<void()> const& parPiece)
{
    polygones.reserve(pieces.size());
    for (t_Piece const& piece : pieces) {
        if (parPiece)
            parPiece();
        // The strip's width is the bound on height because both are measured along y.
        polygones.push_back(std::make_unique<t_PolygoneDeTraitement>(piece, configuration.largeur));
    }
}

t_ConteneurGenerateurPolygonesDeTraitements::t_GenerateurPolygonesDeTraitements::t_GenerateurPolygonesDeTraitements(
    t_ConfigurationDePlacement const&, std::vector<t_PolygonePlacement*> const& places,
    std::function<void()> const& parPiece)
{
    // A piece already on the fabric is an obstacle whatever its height: leaving out
    // one as high as the strip would leave it without any orientation, where the
    // engine reads its first. No height bound keeps its one orientation.
    const double sansBorne = std::numeric_limits<double>::infinity();
    polygones.reserve(places.size());
    for (t_PolygonePlacement* p : places) {
        if (parPiece)
            parPiece();
        polygones.push_back(std::make_unique<t_PolygoneDeTraitement>(
            std::vector<t_Forme>{t_Forme(p, {t_EtatDePlacement(), t_ContraintesDePlacement()})}, sansBorne));
    }
}

t_ConteneurGenerateurPolygonesDeTraitements::t_GenerateurPolygonesDeTraitements::~t_GenerateurPolygonesDeTraitements()
    = default;

// The pointers are borrowed: they hold only as long as this generator lives.
std::vector<t_PolygoneDeTraitement*>
t_ConteneurGenerateurPolygonesDeTraitements::t_GenerateurPolygonesDeTraitements::avoirPolygonesDeTraitements() const
{
    std::vector<t_PolygoneDeTraitement*> resultat;
    resultat.reserve(polygones.size());
    for (auto const& p : polygones)
        resultat.push_back(p.get());
    return resultat;
}

std::vector<t_ConteneurGenerateurPolygonesDeTraitements::t_PolygonePlace>
t_ConteneurGenerateurPolygonesDeTraitements::t_GenerateurPolygonesDeTraitements::avoirPolygonesPlaces(
    std::vector<t_Placee> const& places) const
{
    std::vector<t_PolygonePlace> resultat;
    resultat.reserve(places.size());
    // Source and state are read back from the transformed polygon, which must not be null, and the
    // placement matrix is passed through unchanged. The generator's own list plays no part.
    for (t_Placee const& p : places)
        resultat.emplace_back(p.first->avoirSource(), std::make_pair(p.first->avoirEtat(), p.second));
    return resultat;
}

// ---------------------------------------------------------------------------
// t_ConteneurGenerateurPolygonesDeTraitements

t_ConteneurGenerateurPolygonesDeTraitements::t_ConteneurGenerateurPolygonesDeTraitements(
    t_ConfigurationDePlacement const& configuration, std::vector<t_Groupe> const& groupes)
{
    initialize(configuration, groupes);
}

t_ConteneurGenerateurPolygonesDeTraitements::t_ConteneurGenerateurPolygonesDeTraitements(
    t_ConfigurationDePlacement const& configuration, std::vector<t_PolygonePlacement*> const& polygones)
{
    initialize(configuration, polygones);
}

t_ConteneurGenerateurPolygonesDeTraitements::~t_ConteneurGenerateurPolygonesDeTraitements() = default;

void t_ConteneurGenerateurPolygonesDeTraitements::initialize(t_ConfigurationDePlacement const& configuration,
                                                             std::vector<t_Groupe> const& groupes,
                                                             std::function<void()> const& parPiece)
{
    // Every group built before any is kept: a failure leaves the container as it was.
    std::vector<std::unique_ptr<t_GenerateurPolygonesDeTraitements>> nouveaux;
    nouveaux.reserve(groupes.size());
    for (t_Groupe const& groupe : groupes)
        nouveaux.push_back(std::make_unique<t_GenerateurPolygonesDeTraitements>(configuration, groupe, parPiece));
    // Reserving first means the moves below cannot reallocate and so cannot throw; a failed
    // allocation happens while the container is still untouched.
    generateurs.reserve(generateurs.size() + nouveaux.size());
    for (auto& g : nouveaux)
        generateurs.push_back(std::move(g));
}

void t_ConteneurGenerateurPolygonesDeTraitements::initialize(t_ConfigurationDePlacement const& configuration,
                                                             std::vector<t_PolygonePlacement*> const& polygones,
                                                             std::function<void()> const& parPiece)
{
    // The new generator takes the next position. After three groups it sits at index 3, and
    // avoirPolygonesPlaces expects its section there.
    generateurs.push_back(std::make_unique<t_GenerateurPolygonesDeTraitements>(configuration, polygones, parPiece));
}

std::vector<std::vector<t_PolygoneDeTraitement*>>
t_ConteneurGenerateurPolygonesDeTraitements::avoirPolygonesDeTraitements() const
{
    std::vector<std::vector<t_PolygoneDeTraitement*>> resultat;
    resultat.reserve(generateurs.size());
    // A group without pieces still contributes an empty list, which keeps the outer index equal to
    // the generator's position.
    for (auto const& g : generateurs)
        resultat.push_back(g->avoirPolygonesDeTraitements());
    return resultat;
}

std::vector<t_ConteneurGenerateurPolygonesDeTraitements::t_PolygonePlace>
t_ConteneurGenerateurPolygonesDeTraitements::avoirPolygonesPlaces(
    std::vector<std::vector<t_Placee>> const& sections) const
{
    if (sections.size() > generateurs.size())
        throw std::invalid_argument("More placed sections than groups of pieces.");
    std::vector<t_PolygonePlace> resultat;
    // Sections pair with generators by position, so a group with nothing placed needs an empty
    // section if later groups follow. Trailing groups may be omitted. The flat result no longer
    // shows where one section ends.
    for (std::size_t i = 0; i < sections.size(); ++i) {
        const std::vector<t_PolygonePlace> places = generateurs[i]->avoirPolygonesPlaces(sections[i]);
        resultat.insert(resultat.end(), places.begin(), places.end());
    }
    return resultat;
}

} // namespace n_Placeur
