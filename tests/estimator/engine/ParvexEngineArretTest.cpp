#include "estimator/engine/ParvexEngine.h"

#include "tests/estimator/engine/Etats.h"
#include "tests/estimator/engine/Formes.h"
#include "tests/estimator/engine/Moteur.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

// The time limit and a stop request reach inside a pass: a group's first passes and
// the rebuilds of its search look at them at every piece (a stop at every place a
// piece tries), on a strip crowded with fixed pieces where each piece costs much.
// The clock is the test's, so every count below is exact.

using namespace n_Placeur;
using moteur::configuration;
using moteur::Entree;
using moteur::Horloge;

namespace n_TestArret {

using Type = t_ConfigurationDePlacement::e_TypePlacement;
constexpr double k_largeur = 20.0;
constexpr int k_fixes = 200;
constexpr int k_pieces = 12;

// Fixed strips 1 wide and 6 high every 2 along the strip, and twelve rectangles to
// place above and after them.
void remplir(Entree& entree)
{
    for (int k = 0; k < k_fixes; ++k)
        entree.fixe(formes::rectangle(2.0 * k, 0.0, 1.0, 6.0));
    for (int k = 0; k < k_pieces; ++k)
        entree.piece(formes::rectangle(0.0, 0.0, 3.0 + k % 4, 2.0 + k % 3), k + 1,
                     etats::contraintes(90.0f, false, false));
}

// How many pieces the result lays, each once.
std::size_t posees(ParvexEngine const& moteur)
{
    std::set<t_PolygonePlacement const*> sources;
    const std::vector<ParvexEngine::t_PolygonePlace> placement = moteur.avoirPlacement();
    for (ParvexEngine::t_PolygonePlace const& p : placement)
        sources.insert(p.first);
    EXPECT_EQ(sources.size(), placement.size()) << "a piece laid twice";
    return placement.size();
}

class Arret : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ParvexEngine::ReinitialiserGenerateursAleatoires();
        remplir(entree);
    }

    Entree entree;
    ParvexEngine moteur{QStringLiteral("job")};
};

// The clock moves on by a step at every reading and the group's time starts at its
// first one; a timed pass reads it once before each piece. A limit of k and a half
// steps lets the first candidate lay k pieces, and the reading that finds the limit
// gone is the last.
TEST_F(Arret, ATimedSearchEndsAtTheFirstPiecePastItsLimit)
{
    constexpr std::clock_t pas = 100;
    const struct
    {
        int pasAccordes;
        std::size_t attendues;
    } lignes[] = {
        {1, 1},
        {5, 5},
        {k_pieces - 1, k_pieces - 1},
        // The first candidate whole; the second, cut short, is dropped.
        {k_pieces, k_pieces},
        // Time for every first pass and a search.
        {100, k_pieces},
    };
    for (auto const& ligne : lignes) {
        SCOPED_TRACE(ligne.pasAccordes);
        ParvexEngine::ReinitialiserGenerateursAleatoires();
        ParvexEngine m(QStringLiteral("job"));
        const double limite = (ligne.pasAccordes + 0.5) * pas / 1e6;
        entree.initialiser(m, configuration(t_ConfigurationDePlacement::RechercheTemporisee, k_largeur, limite));
        Horloge horloge(pas);
        m.fixerHorloge(horloge);
        EXPECT_TRUE(m.start());
        EXPECT_EQ(m.avoirCodeErreur(), 0);
        EXPECT_EQ(posees(m), ligne.attendues);
        // Readings after the group's first: the first one past the limit ends the
        // work, and the search's own end reads twice more at most.
        const double ecoule = static_cast<double>(horloge.appels() - 1) * pas / 1e6;
        EXPECT_LE(ecoule, limite + 3.0 * pas / 1e6);
        if (ligne.attendues == k_pieces) {
            const n_Banc::t_Verdict verdict = entree.verifier(m, k_largeur);
            EXPECT_TRUE(verdict.valide) << verdict.probleme;
        }
    }
}

// A stop ends the search at once and leaves the passes one second of the clock from
// the moment it is heard to lay what they can; past it they end at the next place a piece tries. With steps of
// a quarter of a second that second is four readings, and the checks around it
// read a few more.
TEST_F(Arret, AStopEndsAPassWithinTheSecondItLeavesIt)
{
    constexpr std::clock_t pas = 250000;
    const struct
    {
        const char* nom;
        Type type;
        double limite;
        // The reading at which the stop comes; 0: before the start.
        long lecture;
    } lignes[] = {
        {"worst pass, stopped before it starts", t_ConfigurationDePlacement::PirePasse, 0.0, 0},
        {"best pass, stopped before it starts", t_ConfigurationDePlacement::MeilleurePasse, 0.0, 0},
        // The fourth reading is the first pass looking at the time before its third
        // piece.
        {"first pass of a timed search", t_ConfigurationDePlacement::RechercheTemporisee, 1e6, 4},
        {"pass before an estimated search", t_ConfigurationDePlacement::PasseEtRecherche, 0.0, 0},
    };
    for (auto const& ligne : lignes) {
        SCOPED_TRACE(ligne.nom);
        ParvexEngine::ReinitialiserGenerateursAleatoires();
        ParvexEngine m(QStringLiteral("job"));
        entree.initialiser(m, configuration(ligne.type, k_largeur, ligne.limite));
        Horloge horloge(pas);
        long arretA = 0;
        horloge.fixerCrochet([&m, &arretA, &ligne](long appel) {
            if (appel == ligne.lecture) {
                m.stop();
                arretA = appel;
            }
        });
        m.fixerHorloge(horloge);
        if (ligne.lecture == 0)
            m.stop();
        EXPECT_TRUE(m.start());
        EXPECT_EQ(m.avoirCodeErreur(), 0);
        EXPECT_FALSE(m.estEnCours());
        EXPECT_LT(posees(m), static_cast<std::size_t>(k_pieces));
        EXPECT_LE(horloge.appels() - arretA, static_cast<long>(k_secondesApresArret * 1e6 / pas) + 7)
            << "readings after the stop";
    }
}

// A timed search stopped once its first passes are whole hands back a whole layout.
TEST_F(Arret, AStopDuringTheSearchKeepsItsBestWholeLayout)
{
    entree.initialiser(moteur, configuration(t_ConfigurationDePlacement::RechercheTemporisee, k_largeur, 1e6));
    Horloge horloge(1);
    // Four first passes read the clock once a piece; the search reads it from then on.
    const long lecture = 1 + 4 * k_pieces + 20;
    horloge.fixerCrochet([this, lecture](long appel) {
        if (appel == lecture)
            moteur.stop();
    });
    moteur.fixerHorloge(horloge);
    EXPECT_TRUE(moteur.start());
    const n_Banc::t_Verdict verdict = entree.verifier(moteur, k_largeur);
    EXPECT_TRUE(verdict.valide) << verdict.probleme;
}

// The engine's input is built on the caller's thread, piece by piece: the caller's
// ear is called before each, and a stop it lets in ends the building once it has
// been heard for a second of the clock, at the next piece.
TEST_F(Arret, InitializeHearsAStopAtEveryPiece)
{
    const struct
    {
        std::clock_t pas;
        int appelArret;
        bool entier;
        int appels;
    } lignes[] = {
        // A reading every 0.6 s: the second is over two pieces after the stop.
        {600000, 1, false, 3},
        {600000, k_pieces + 5, false, k_pieces + 7},
        // A reading every ms: the building ends within its second.
        {1000, 3, true, k_pieces + k_fixes},
        // Without a stop every piece and every fixed one is heard once.
        {600000, 0, true, k_pieces + k_fixes},
    };
    for (auto const& ligne : lignes) {
        SCOPED_TRACE(ligne.appelArret);
        ParvexEngine m(QStringLiteral("job"));
        m.fixerHorloge(Horloge(ligne.pas));
        int appels = 0;
        m.fixerEcoute([&m, &appels, &ligne]() {
            if (++appels == ligne.appelArret)
                m.stop();
        });
        EXPECT_EQ(m.initialize(configuration(t_ConfigurationDePlacement::PirePasse, k_largeur, 0.0),
                               entree.groupes, entree.fixes),
                  ligne.entier);
        EXPECT_EQ(appels, ligne.appels);
    }
}

} // namespace n_TestArret
