/*
 * Checks how a treatment polygon turns its input outlines into a list of ready-made orientations,
 * and how the generator and container build such polygons for whole groups of pieces. The static
 * state generator gives the coarse mirrors and turns, and the constructor multiplies them by finer
 * turns, drops free forms too high for the strip and keeps edge forms as they stand. Later tests
 * pick a current orientation by pointer or by random draw, and copy the list. The container tests
 * finish the path by mapping placed orientations back to the input polygons. Expected matrices are
 * checked by moving one probe point, and refusals by exception type or code.
 */
#include "estimator/engine/PolygoneDeTraitement.h"

#include "estimator/engine/ConfigurationDePlacement.h"
#include "estimator/engine/InfoPlacement.h"

#include "tests/estimator/engine/Etats.h"
#include "tests/estimator/engine/Formes.h"
#include "tests/support/Numeric.h"

#include <boost/random/mersenne_twister.hpp>
#include <boost/random/uniform_int_distribution.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace n_Placeur;
using etats::contraintes;
using etats::etat;

namespace {

using Forme = t_PolygoneDeTraitement::t_Forme;
using Conteneur = t_ConteneurGenerateurPolygonesDeTraitements;
using Generateur = Conteneur::t_GenerateurPolygonesDeTraitements;

using KivTest::kPi;

// An orientation as degrees and mirrors.
struct Orientation
{
    // Turn in degrees, counter-clockwise and applied after the mirrors; the states under test hold
    // radians.
    double degres;
    // sx negates y and sy negates x, so with both set the pair equals a half turn: (1, 2) goes to
    // (-1, -2).
    bool sx, sy;
};

// Where a move mirrors (about x first, then about y) and then turns the point (1, 2).
t_Point sonde(Orientation const& o)
{
    // The point (1, 2) lies on neither axis and on no diagonal, so the eight combinations of
    // quarter turns and one mirror give eight different images. With sx and 90 degrees it becomes
    // (1, -2), then (2, 1); without the mirror it would be (-2, 1).
    double x = 1;
    double y = 2;
    if (o.sx)
        y = -y;
    if (o.sy)
        x = -x;
    const double a = o.degres * kPi / 180;
    return t_Point(x * std::cos(a) - y * std::sin(a), x * std::sin(a) + y * std::cos(a));
}

// Checks the two halves of an orientation apart: the state's angle counts from angleDepart, while
// the matrix must hold just the move o. A test starting from a turned form therefore passes its
// start angle here and leaves o relative.
void expectOrientation(t_EtatDePlacement const& e, t_Matrice4x4 const& m, Orientation const& o, double angleDepart = 0)
{
    // The angle is compared without reducing it modulo a full turn, so 270 degrees must be stored
    // as 3 pi / 2 and not as -pi / 2.
    EXPECT_NEAR(e.angle, angleDepart + o.degres * kPi / 180, 1e-12);
    EXPECT_TRUE(KivTest::pointProche(t_Point(1, 2) * m, sonde(o), 1e-12));
}

// Input outlines at stable addresses.
class Entrees
{
public:
    t_PolygoneCompositePlacement* composite(std::vector<t_Point> const& contour)
    {
        // The returned pointer belongs to this object, which must outlive the treatment polygons
        // built on it, since avoirSource() gives that same pointer back.
        composites.emplace_back(t_PolygonePlacement(contour));
        return &composites.back();
    }
    t_PolygoneCompositePlacement* rectangle(double w, double h) { return composite(formes::rectangle(0, 0, w, h)); }

private:
    // A deque keeps its elements in place when it grows at the end. A vector could move them and
    // leave the pointers handed out earlier dangling.
    std::deque<t_PolygoneCompositePlacement> composites;
};

// Fails both when f returns normally and when the code differs. An exception of another type is
// not caught here and reaches the test framework, which reports it as a failure.
void expectCode(const std::function<void()>& f, int code)
{
    try {
        f();
        ADD_FAILURE() << "no exception";
    } catch (t_ExceptionPlacement const& e) {
        EXPECT_EQ(e.code, code);
    }
}

// Builds a placement from the first orientation and a shift along x. The list of p must not be
// empty, because front() on an empty vector is undefined, and p keeps ownership of the
// orientation.
Conteneur::t_Placee place(t_PolygoneDeTraitement* p, double x)
{
    return {p->avoirPolygonesTransformes().front().get(), t_Matrice4x4(t_Point(x, 0))};
}

} // namespace

// Compares the list index by index, so the order counts as much as the content. Turns come in
// rising order, with the unmirrored state ahead of the mirrored one for the same turn.
TEST(PolygoneDeTraitement, CoarseStatesInCountAndOrder)
{
    struct Cas
    {
        // The name reads mirror x, mirror y, step, like the fields below, whereas contraintes()
        // takes the step first.
        char const* nom;
        bool mx, my;
        float pas;
        std::vector<Orientation> attendues;
    };
    // A step of 45 yields multiples of 90 here; the turns in between are added later by the
    // constructor. With both mirrors and a step of 180 no turn is listed, since mirroring both
    // ways already gives the half turn.
    const std::vector<Cas> cas = {
        {"(F, F, 0)", false, false, 0, {{0, false, false}}},
        {"(T, F, 90)",
         true,
         false,
         90,
         {{0, false, false},
          {0, true, false},
          {90, false, false},
          {90, true, false},
          {180, false, false},
          {180, true, false},
          {270, false, false},
          {270, true, false}}},
        {"(F, T, 90)",
         false,
         true,
         90,
         {{0, false, false},
          {0, false, true},
          {90, false, false},
          {90, false, true},
          {180, false, false},
          {180, false, true},
          {270, false, false},
          {270, false, true}}},
        {"(T, T, 90)", true, true, 90, {{0, false, false}, {0, true, false}, {90, false, false}, {90, true, false}}},
        {"(T, T, 45)",
         true,
         true,
         45,
         {{0, false, false},
          {0, true, false},
          {90, false, false},
          {90, true, false},
          {180, false, false},
          {180, true, false},
          {270, false, false},
          {270, true, false}}},
        {"(T, T, 180)", true, true, 180, {{0, false, false}, {0, false, true}, {0, true, false}, {0, true, true}}},
        {"(F, F, 120)", false, false, 120, {{0, false, false}, {120, false, false}, {240, false, false}}},
        {"(F, T, 180)",
         false,
         true,
         180,
         {{0, false, false}, {0, false, true}, {180, false, false}, {180, false, true}}},
        {"(T, T, 120)",
         true,
         true,
         120,
         {{0, false, false},
          {0, true, false},
          {120, false, false},
          {120, true, false},
          {240, false, false},
          {240, true, false}}},
    };
    for (Cas const& c : cas) {
        const auto liste = t_PolygoneDeTraitement::GenererEtatsDePlacement({etat(0), contraintes(c.pas, c.mx, c.my)});
        // Must stop the test on a mismatch: the loop indexes attendues by the length of liste and
        // would read past its end if liste were longer.
        ASSERT_EQ(liste.size(), c.attendues.size()) << c.nom;
        for (std::size_t i = 0; i < liste.size(); ++i) {
            SCOPED_TRACE(std::string(c.nom) + " #" + std::to_string(i));
            EXPECT_EQ(liste[i].first.estSymetriqueX, c.attendues[i].sx);
            EXPECT_EQ(liste[i].first.estSymetriqueY, c.attendues[i].sy);
            EXPECT_EQ(liste[i].first.modeBord, 1);
            expectOrientation(liste[i].first, liste[i].second, c.attendues[i]);
        }
    }
}

TEST(PolygoneDeTraitement, StatesStartFromTheFormsOwnState)
{
    // The states hold the absolute orientation; the matrices only the move.
    const auto liste
        = t_PolygoneDeTraitement::GenererEtatsDePlacement({etat(0.5, true, false), contraintes(0, false, true)});
    // A step of 0 gives no turn, so the mirror about y alone makes two states: the form as it is
    // and its mirrored twin.
    ASSERT_EQ(liste.size(), 2u);
    EXPECT_TRUE(liste[0].first.estSymetriqueX);
    EXPECT_FALSE(liste[0].first.estSymetriqueY);
    // The form is already turned by 0.5 radian and mirrored about x, yet the expected move is the
    // identity: what the form had before must not be applied to its points a second time.
    expectOrientation(liste[0].first, liste[0].second, {0, false, false}, 0.5);
    EXPECT_TRUE(liste[1].first.estSymetriqueX);
    EXPECT_TRUE(liste[1].first.estSymetriqueY);
    // The mirror sets the y flag and leaves the angle at 0.5; it does not change the angle's sign.
    expectOrientation(liste[1].first, liste[1].second, {0, false, true}, 0.5);
}

// Fixes the layout of the list: the eight coarse states first, then the same eight turned by a
// further 45 degrees. Entry i is coarse state i % 8 with fine step i / 8, so entry 11 is state 3
// turned once more.
TEST(PolygoneDeTraitement, FreeFormsTakeEveryFineStep)
{
    Entrees entrees;
    const t_PolygoneDeTraitement p({{entrees.rectangle(4, 2), {etat(0), contraintes(45, true, true)}}}, 100);
    auto const& liste = p.avoirPolygonesTransformes();
    ASSERT_EQ(liste.size(), 16u);
    const std::vector<Orientation> grossiers
        = {{0, false, false},   {0, true, false},   {90, false, false},  {90, true, false},
           {180, false, false}, {180, true, false}, {270, false, false}, {270, true, false}};
    for (std::size_t i = 0; i < liste.size(); ++i) {
        SCOPED_TRACE(i);
        Orientation o = grossiers[i % 8];
        const auto [e, m] = liste[i]->avoirEtatDeTransformation();
        EXPECT_EQ(e.estSymetriqueX, o.sx);
        // The orientations of one form share a single source polygon.
        EXPECT_EQ(liste[i]->avoirSource(), liste[0]->avoirSource());
        // The fine step turns after the coarse move.
        o.degres += i < 8 ? 0 : 45;
        expectOrientation(e, m, o);
    }
    // Entry 8 is the unmirrored 4 by 2 rectangle at 45 degrees, whose width is (4 + 2) / sqrt(2),
    // about 4.243.
    EXPECT_NEAR(liste[8]->avoirRectangleEnglobant().avoirLargeur(), 6 / std::sqrt(2.0), 1e-12);
    EXPECT_EQ(p.avoirIndiceCourant(), 0);

    // The quarter turn is reached by summing the fine step: these sums fall short
    // of it once more than a count of steps would say.
    struct Pas
    {
        float degres;
        // Fine turns made for one coarse state, the unturned one included.
        std::size_t parEtat;
    };
    // A step of 30 gives 0, 30 and 60, hence 3. For 15, six steps would be enough, but the sixth
    // sum is still just under the quarter turn, so a seventh is kept; likewise 6 gives 16 instead
    // of 15 and 5 gives 19 instead of 18. Steps of 0, 90 and 100 must leave the one unturned
    // state, and 0 must not loop for ever.
    for (Pas const& pas : std::vector<Pas>{{30, 3}, {15, 7}, {6, 16}, {5, 19}, {90, 1}, {0, 1}, {100, 1}}) {
        const t_PolygoneDeTraitement q({{entrees.rectangle(2, 2), {etat(0), contraintes(pas.degres, false, false)}}},
                                       100);
        // Hides the outer list of the same name. Taking the coarse count from the generator itself
        // lets the check concern the fine factor alone; a 2 by 2 square never comes near the
        // height limit of 100.
        const std::size_t grossiers
            = t_PolygoneDeTraitement::GenererEtatsDePlacement({etat(0), contraintes(pas.degres, false, false)}).size();
        EXPECT_EQ(q.avoirPolygonesTransformes().size(), grossiers * pas.parEtat) << pas.degres;
    }
}

TEST(PolygoneDeTraitement, OnlyFreeFormsStrictlyLowerThanTheStripAreKept)
{
    Entrees entrees;
    t_PolygoneCompositePlacement* r = entrees.rectangle(10, 4);
    // A height equal to the strip is refused, and 1e-9 more room is enough to accept it, so the
    // comparison has no tolerance as large as that.
    EXPECT_TRUE(
        t_PolygoneDeTraitement({{r, {etat(0), contraintes(0, false, false)}}}, 4).avoirPolygonesTransformes().empty());
    EXPECT_EQ(t_PolygoneDeTraitement({{r, {etat(0), contraintes(0, false, false)}}}, 4 + 1e-9)
                  .avoirPolygonesTransformes()
                  .size(),
              1u);

    // Lying flat fits, standing up does not.
    const t_PolygoneDeTraitement p({{r, {etat(0), contraintes(90, false, false)}}}, 5);
    // The step of 90 offers heights 4, 10, 4 and 10 against a strip of 5. The two kept entries
    // close up, so index 1 is the half turn and not the refused quarter turn.
    ASSERT_EQ(p.avoirPolygonesTransformes().size(), 2u);
    EXPECT_NEAR(p.avoirPolygonesTransformes()[0]->avoirEtat().angle, 0, 1e-12);
    EXPECT_NEAR(p.avoirPolygonesTransformes()[1]->avoirEtat().angle, kPi, 1e-12);
}

// Edge modes 2 and 3 switch off both the turning and the height filter: a rectangle at least 4
// high is kept in a strip of 1. The mirror about y is the one freedom left.
TEST(PolygoneDeTraitement, EdgeFormsKeepTheirOrientation)
{
    Entrees entrees;
    t_PolygoneCompositePlacement* r = entrees.rectangle(10, 4);
    // Neither the rotation step, nor the mirror about x, nor the height counts.
    const t_PolygoneDeTraitement p({{r, {etat(0.25, false, true, 2), contraintes(45, true, true)}}}, 1);
    auto const& liste = p.avoirPolygonesTransformes();
    ASSERT_EQ(liste.size(), 2u);
    EXPECT_EQ(liste[0]->avoirEtat(), etat(0.25, false, true, 2));
    expectOrientation(liste[0]->avoirEtat(), liste[0]->avoirEtatDeTransformation().second, {0, false, false}, 0.25);
    // The form started out mirrored about y, so the same mirror clears the flag: states toggle,
    // they do not just set it.
    EXPECT_EQ(liste[1]->avoirEtat(), etat(0.25, false, false, 2));
    expectOrientation(liste[1]->avoirEtat(), liste[1]->avoirEtatDeTransformation().second, {0, false, true}, 0.25);

    const t_PolygoneDeTraitement q({{r, {etat(0, false, false, 3), contraintes(90, true, false)}}}, 1);
    // Without the mirror about y, the allowed turn and the mirror about x add nothing, and the
    // form's own state stands alone.
    EXPECT_EQ(q.avoirPolygonesTransformes().size(), 1u);

    // Forms follow one another: a flat form, then the same piece on the fold.
    const t_PolygoneDeTraitement deux(
        {{r, {etat(0), contraintes(0, false, false)}},
         {entrees.rectangle(5, 4), {etat(0, false, false, 3), contraintes(0, false, true)}}},
        100);
    // One entry from the flat form and two from the second form, in the order the forms were
    // given.
    ASSERT_EQ(deux.avoirPolygonesTransformes().size(), 3u);
    EXPECT_EQ(deux.avoirPolygonesTransformes()[0]->avoirSource(), r);
    EXPECT_EQ(deux.avoirPolygonesTransformes()[2]->avoirEtat().modeBord, 3);
    // Area and perimeter come from the first form: 10 * 4 = 40 and 2 * (10 + 4) = 28. The 20 of
    // the second form is not added.
    EXPECT_EQ(deux.avoirAire(), 40.0);
    EXPECT_EQ(deux.avoirPerimetre(), 28.0);
}

TEST(PolygoneDeTraitement, RefusesFormsThatAreNotComposites)
{
    Entrees entrees;
    t_PolygonePlacement simple(formes::carre(0, 0, 1));
    EXPECT_THROW(t_PolygoneDeTraitement({}, 10), std::invalid_argument);
    // The parameter type accepts a plain polygon, so this refusal can come only at run time.
    EXPECT_THROW(t_PolygoneDeTraitement({{&simple, {etat(0), contraintes(0, false, false)}}}, 10),
                 std::invalid_argument);
    // A null after a valid form is refused too, so checking the first entry would not be enough.
    EXPECT_THROW(t_PolygoneDeTraitement({{entrees.rectangle(1, 1), {etat(0), contraintes(0, false, false)}},
                                         {nullptr, {etat(0), contraintes(0, false, false)}}},
                                        10),
                 std::invalid_argument);

    // A transformed polygon is a composite too, and so is a group of parts.
    t_PolygoneCompositePlacement groupe;
    // The group takes over the raw pointer, so the test must not delete it.
    groupe.ajouterPolygone(new t_PolygonePlacement(formes::carre(0, 0, 1)));
    groupe.ajouterPolygone(new t_PolygonePlacement(formes::carre(2, 0, 1)));
    t_PolygoneTransforme transforme(groupe, {etat(0), t_Matrice4x4()});
    const t_PolygoneDeTraitement p(
        {{&groupe, {etat(0), contraintes(0, false, false)}}, {&transforme, {etat(0), contraintes(0, false, false)}}},
        10);
    EXPECT_EQ(p.avoirPolygonesTransformes().size(), 2u);
    EXPECT_EQ(p.avoirPolygonesTransformes()[0]->avoirPolygones().size(), 2u);
}

TEST(PolygoneDeTraitement, CopiesOwnTheirOrientations)
{
    Entrees entrees;
    t_PolygoneDeTraitement p({{entrees.rectangle(4, 2), {etat(0), contraintes(90, true, false)}}}, 100);
    // The current orientation is chosen by address: the list is searched for this pointer and its
    // position, 3, becomes the current index.
    p.fixerPolygoneTransformation(p.avoirPolygonesTransformes()[3].get());
    ASSERT_EQ(p.avoirIndiceCourant(), 3);

    const t_PolygoneDeTraitement copie(p);
    EXPECT_EQ(copie.avoirIndiceCourant(), 3);
    EXPECT_EQ(copie.avoirAire(), 8.0);
    ASSERT_EQ(copie.avoirPolygonesTransformes().size(), 8u);
    for (std::size_t i = 0; i < 8; ++i) {
        // Different addresses with equal content show a deep copy, which stays valid whatever
        // happens to the orientations of p.
        EXPECT_NE(copie.avoirPolygonesTransformes()[i].get(), p.avoirPolygonesTransformes()[i].get());
        EXPECT_EQ(copie.avoirPolygonesTransformes()[i]->avoirRectangleEnglobant(),
                  p.avoirPolygonesTransformes()[i]->avoirRectangleEnglobant());
        EXPECT_EQ(copie.avoirPolygonesTransformes()[i]->avoirEtat(), p.avoirPolygonesTransformes()[i]->avoirEtat());
    }

    // An orientation of another treatment polygon is not one of these.
    t_PolygoneDeTraitement autre({{entrees.rectangle(3, 3), {etat(0), contraintes(0, false, false)}}}, 100);
    // The target held one orientation of another shape; the assignment must replace that list and
    // bring the current index 3 along.
    autre = p;
    // This pointer belongs to p, so it is not found in the copy's list and the index stays at 3.
    // Equal content does not make a match.
    autre.fixerPolygoneTransformation(p.avoirPolygonesTransformes()[5].get());
    EXPECT_EQ(autre.avoirIndiceCourant(), 3);
    // Entry 5 is the half turn mirrored about x. Its matrix puts the outline between x = -4 and 0,
    // which is what lets the rectangle check further down tell it from the first orientation,
    // between 0 and 4.
    autre.fixerPolygoneTransformation(autre.avoirPolygonesTransformes()[5].get());
    EXPECT_EQ(autre.avoirIndiceCourant(), 5);
    EXPECT_EQ(autre.avoirPolygoneCourant(), autre.avoirPolygonesTransformes()[5].get());

    t_PolygoneDeTraitement& meme = autre;
    // Self-assignment must not release the list before reading it; the index and the eight entries
    // have to survive.
    autre = meme;
    EXPECT_EQ(autre.avoirIndiceCourant(), 5);
    EXPECT_EQ(autre.avoirPolygonesTransformes().size(), 8u);

    // The bounding rectangle is the first orientation's, whatever the current one.
    EXPECT_EQ(autre.avoirRectangleEnglobant(), t_Rect2D(0, 2, 4, 0));

    autre.detruirePolygones();
    EXPECT_TRUE(autre.avoirPolygonesTransformes().empty());
}

TEST(PolygoneDeTraitement, DrawsFromItsOwnRepeatableGenerator)
{
    Entrees entrees;
    t_PolygoneDeTraitement p({{entrees.rectangle(4, 2), {etat(0), contraintes(120, false, false)}}}, 100);
    ASSERT_EQ(p.avoirPolygonesTransformes().size(), 3u);

    // Records the index after each of 40 draws and checks that the returned orientation is the one
    // made current. A draw depends on the current index, so equal sequences need the same starting
    // index as well as the same generator state.
    const auto tirages = [&p] {
        std::vector<int> indices;
        for (int i = 0; i < 40; ++i) {
            t_PolygoneTransforme const* t = p.pigerTransformation();
            EXPECT_EQ(t, p.avoirPolygonesTransformes()[static_cast<std::size_t>(p.avoirIndiceCourant())].get());
            indices.push_back(p.avoirIndiceCourant());
        }
        return indices;
    };
    // The generator is reset through the class, not through p, and earlier tests may have drawn
    // from it. Without this call the result would depend on the order in which tests run.
    t_PolygoneDeTraitement::ReinitialiserGenerateurAleatoire();
    p.fixerPolygoneTransformation(p.avoirPolygonesTransformes()[0].get());
    const std::vector<int> premiers = tirages();
    t_PolygoneDeTraitement::ReinitialiserGenerateurAleatoire();
    p.fixerPolygoneTransformation(p.avoirPolygonesTransformes()[0].get());
    EXPECT_EQ(tirages(), premiers);

    // The sequence is the Mersenne Twister's from its default seed, through boost's
    // uniform integers: up to six draws, the first that differs wins.
    boost::random::mt19937 modele;
    // Both bounds are included: 0, 1 or 2 for the three orientations.
    boost::random::uniform_int_distribution<int> tirage(0, 2);
    int courant = 0;
    std::vector<int> attendus;
    for (int i = 0; i < 40; ++i) {
        // With current index 0, draws of 0, 0 and 2 use up three numbers and give 2. Six repeats
        // in a row, one chance in 729, leave the index unchanged. The count of numbers used
        // matters as well, since one too many would shift the later draws.
        for (int essai = 0; essai < 6; ++essai) {
            const int j = tirage(modele);
            if (j != courant) {
                courant = j;
                break;
            }
        }
        attendus.push_back(courant);
    }
    EXPECT_EQ(premiers, attendus);
}

TEST(PolygoneDeTraitement, AnEmptyListHasNothingToGive)
{
    Entrees entrees;
    t_PolygoneDeTraitement seule({{entrees.rectangle(4, 2), {etat(0), contraintes(0, false, false)}}}, 100);
    // With a single orientation a different index can never come up, so the draw has to give up
    // and return the current one.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(seule.pigerTransformation(), seule.avoirPolygonesTransformes()[0].get());

    t_PolygoneDeTraitement vide({{entrees.rectangle(4, 20), {etat(0), contraintes(0, false, false)}}}, 10);
    // A piece 20 high in a strip of 10 can still be constructed; the error with code 1 comes when
    // something is asked of the empty list.
    ASSERT_TRUE(vide.avoirPolygonesTransformes().empty());
    expectCode([&] { vide.pigerTransformation(); }, 1);
    expectCode([&] { vide.avoirRectangleEnglobant(); }, 1);
    expectCode([&] { vide.avoirPolygoneCourant(); }, 1);
}

TEST(GenerateurPolygonesDeTraitements, PiecesToPlaceAndPiecesAlreadyPlaced)
{
    Entrees entrees;
    const t_ConfigurationDePlacement config(t_ConfigurationDePlacement::MeilleurePasse, 10, 0, false, 0,
                                            t_ContraintesDeMotif<t_PolygonePlacement>(), {});

    t_PolygoneCompositePlacement* flat = entrees.rectangle(4, 2);
    t_PolygoneCompositePlacement* haute = entrees.rectangle(3, 10);
    // The element type selects the constructor: t_Piece values are pieces to place and go through
    // the height filter, while raw polygon pointers, further down, are pieces already placed.
    const Generateur aPlacer(config,
                             std::vector<Conteneur::t_Piece>{{{flat, {etat(0), contraintes(90, false, false)}}},
                                                             {{haute, {etat(0), contraintes(0, false, false)}}}});
    const auto polygones = aPlacer.avoirPolygonesDeTraitements();
    ASSERT_EQ(polygones.size(), 2u);
    EXPECT_EQ(polygones[0]->avoirPolygonesTransformes().size(), 4u);
    // As high as the strip is wide: no orientation to place.
    EXPECT_TRUE(polygones[1]->avoirPolygonesTransformes().empty());
    expectCode([&] { polygones[1]->pigerTransformation(); }, 1);
    expectCode([&] { polygones[1]->avoirRectangleEnglobant(); }, 1);

    // The same piece already on the fabric keeps its one orientation.
    t_PolygoneCompositePlacement* grand = entrees.rectangle(3, 12);
    const Generateur fixes(config, std::vector<t_PolygonePlacement*>{haute, grand});
    const auto places = fixes.avoirPolygonesDeTraitements();
    ASSERT_EQ(places.size(), 2u);
    for (t_PolygoneDeTraitement const* p : places) {
        ASSERT_EQ(p->avoirPolygonesTransformes().size(), 1u);
        const auto [e, m] = p->avoirPolygonesTransformes()[0]->avoirEtatDeTransformation();
        // Exact comparisons: the state is the default one and the matrix returns (3, 4) without
        // any rounding, so a placed piece is not moved at all.
        EXPECT_EQ(e, t_EtatDePlacement());
        const t_Point sonde = t_Point(3, 4) * m;
        EXPECT_EQ(sonde.x, 3.0);
        EXPECT_EQ(sonde.y, 4.0);
    }
    EXPECT_EQ(places[0]->avoirPolygonesTransformes()[0]->avoirSource(), haute);
    // A height of 12 in a strip of 10 is accepted here, since the filter does not apply to what is
    // already placed.
    EXPECT_EQ(places[1]->avoirRectangleEnglobant().avoirHauteur(), 12.0);

    t_PolygonePlacement simple(formes::carre(0, 0, 1));
    EXPECT_THROW(Generateur(config, std::vector<t_PolygonePlacement*>{&simple}), std::invalid_argument);
}

TEST(GenerateurPolygonesDeTraitements, TheContainerKeepsGroupOrder)
{
    Entrees entrees;
    const t_ConfigurationDePlacement config(t_ConfigurationDePlacement::RechercheTemporisee, 50, 10, false, 0,
                                            t_ContraintesDeMotif<t_PolygonePlacement>(), {});
    // Pieces are 1 high, so the area equals the width w and serves below to recognise a piece.
    const auto piece = [&entrees](double w, int modeBord = 1) {
        return Conteneur::t_Piece{
            {entrees.rectangle(w, 1), {etat(0, false, false, modeBord), contraintes(0, false, false)}}};
    };

    Conteneur c(config, std::vector<Conteneur::t_Groupe>{{piece(1), piece(2)}, {piece(3, 2)}});
    // Adds the placed polygon as a third group after the two given to the constructor, instead of
    // replacing them.
    c.initialize(config, std::vector<t_PolygonePlacement*>{entrees.rectangle(9, 9)});
    const auto groupes = c.avoirPolygonesDeTraitements();
    ASSERT_EQ(groupes.size(), 3u);
    EXPECT_EQ(groupes[0].size(), 2u);
    EXPECT_EQ(groupes[1].size(), 1u);
    EXPECT_EQ(groupes[2].size(), 1u);
    EXPECT_EQ(groupes[0][1]->avoirAire(), 2.0);
    EXPECT_EQ(groupes[1][0]->avoirAire(), 3.0);
    EXPECT_EQ(groupes[2][0]->avoirAire(), 81.0);

    // Placed polygons come back as the input polygons they were made from, group 0
    // first, each with its state and its placement's matrix.
    const auto resultat
        = c.avoirPolygonesPlaces({{place(groupes[0][1], 5), place(groupes[0][0], 6)}, {place(groupes[1][0], 7)}});
    ASSERT_EQ(resultat.size(), 3u);
    // Inside a group the result follows the order of the placements, here piece 1 before piece 0,
    // and not the order of the pieces.
    EXPECT_EQ(resultat[0].first, groupes[0][1]->avoirPolygonesTransformes()[0]->avoirSource());
    EXPECT_EQ(resultat[1].first, groupes[0][0]->avoirPolygonesTransformes()[0]->avoirSource());
    EXPECT_EQ(resultat[2].first, groupes[1][0]->avoirPolygonesTransformes()[0]->avoirSource());
    EXPECT_EQ(resultat[0].second.second.avoirTranslation().x, 5.0);
    EXPECT_EQ(resultat[2].second.second.avoirTranslation().x, 7.0);
    // The state comes from the orientation that was placed, so edge mode 2 of the second group is
    // still there.
    EXPECT_EQ(resultat[2].second.first.modeBord, 2);

    EXPECT_TRUE(c.avoirPolygonesPlaces({}).empty());
    // Fewer lists than groups are accepted, as with the two lists above for three groups. Four are
    // refused even though they are empty.
    EXPECT_THROW(c.avoirPolygonesPlaces({{}, {}, {}, {}}), std::invalid_argument);

    // The second constructor holds the polygons already placed as one group.
    const Conteneur fixes(config, std::vector<t_PolygonePlacement*>{entrees.rectangle(1, 1), entrees.rectangle(2, 2)});
    ASSERT_EQ(fixes.avoirPolygonesDeTraitements().size(), 1u);
    EXPECT_EQ(fixes.avoirPolygonesDeTraitements()[0].size(), 2u);
    EXPECT_TRUE(Conteneur().avoirPolygonesDeTraitements().empty());
}
