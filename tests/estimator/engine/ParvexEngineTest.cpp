/*
 * Drives whole placement runs of the engine and checks its static calculations on their own. A run
 * follows a fixed order: an Entree collects pieces by group, initialiser hands them to the engine
 * with a configuration, fixerHorloge may replace the clock, and start() does the work before the
 * outcome is read back. The replacement clock counts its readings and can call a hook at a chosen
 * one, so a search can be stopped at a repeatable point instead of after real time. The remaining
 * tests call static functions for time limits, choice by ratio, drop cadence, patience and pattern
 * matching with small inputs whose results can be worked out by hand.
 */
#include "estimator/engine/ParvexEngine.h"

#include "estimator/engine/Calcul.h"
#include "estimator/engine/PolygoneTransforme.h"

#include "tests/estimator/engine/Etats.h"
#include "tests/estimator/engine/Morceaux.h"
#include "tests/estimator/engine/Moteur.h"
#include "tests/estimator/engine/Traitements.h"
#include "tests/support/Numeric.h"

#include <gtest/gtest.h>

#include <QMetaMethod>
#include <QMetaObject>

#include <cmath>
#include <limits>
#include <thread>
#include <vector>

using namespace n_Placeur;
using moteur::configuration;
using moteur::Entree;
using moteur::Horloge;

namespace {

using KivTest::kPi;
using Type = t_ConfigurationDePlacement::e_TypePlacement;

// GoogleTest builds a new fixture for each test, so the engine member is fresh every time. The
// random generators are reached through a static function and outlive the fixture, which is why
// SetUp resets them: without that, a run would depend on the tests that ran before it.
class Moteur : public ::testing::Test
{
protected:
    void SetUp() override { ParvexEngine::ReinitialiserGenerateursAleatoires(); }

    // Three different rectangles in one group.
    void troisPieces(Entree& entree)
    {
        // A step of 90 lets a piece take quarter turns. The longest side here is 5, so on the
        // strips 10 wide used below each piece fits whichever way it is turned.
        entree.piece(formes::rectangle(0, 0, 4, 2), 1, etats::contraintes(90.0f, false, false));
        entree.piece(formes::rectangle(0, 0, 3, 3), 2, etats::contraintes(90.0f, false, false));
        entree.piece(formes::rectangle(0, 0, 2, 5), 3, etats::contraintes(90.0f, false, false));
    }

    ParvexEngine moteur{QStringLiteral("/jobs/job.kvx")};
};

// A result of the given length and area: one rectangle from the origin.
t_InfoPlacement resultat(pieces::Stock& t, double longueur, double surface)
{
    // The height is derived as area over length: length 10 and area 5 give a 10 x 0.5 rectangle.
    // The length must therefore not be 0. The result is given the address of a piece made by the
    // stock, so keep the stock alive as long as the result.
    t_InfoPlacement r;
    r.ajouterPolygonePlace({&t.piece(formes::rectangle(0, 0, longueur, surface / longueur), {}, {}), {}});
    return r;
}

TEST_F(Moteur, MetaObjectHasTwoSlotsAndNoSignal)
{
    QMetaObject const* mo = moteur.metaObject();
    EXPECT_STREQ(mo->className(), "n_Placeur::ParvexEngine");
    std::vector<std::string> signatures;
    // Counting from methodOffset() leaves out the methods inherited from QObject, such as
    // deleteLater(), so that only what the engine itself declares is checked.
    for (int i = mo->methodOffset(); i < mo->methodCount(); ++i) {
        const QMetaMethod m = mo->method(i);
        EXPECT_EQ(m.methodType(), QMetaMethod::Slot) << m.methodSignature().toStdString();
        signatures.push_back(m.methodSignature().toStdString());
        if (m.methodSignature() == "start()")
            EXPECT_EQ(m.returnType(), QMetaType::Bool);
        else
            EXPECT_EQ(m.returnType(), QMetaType::Void);
    }
    // The comparison depends on order too: the meta-object lists methods as declared, so swapping
    // the two slots in the class would fail here.
    EXPECT_EQ(signatures, (std::vector<std::string>{"start()", "stop()"}));
    EXPECT_EQ(moteur.parent(), nullptr);
}

TEST_F(Moteur, StartsIdle)
{
    EXPECT_EQ(moteur.avoirCheminTache(), QStringLiteral("/jobs/job.kvx"));
    EXPECT_FALSE(moteur.estEnCours());
    EXPECT_EQ(moteur.avoirCodeErreur(), 0);
    EXPECT_EQ(moteur.avoirEfficaciteCourante(), 0.0);
    EXPECT_TRUE(moteur.avoirTempsLimites().empty());
    EXPECT_EQ(moteur.avoirConfiguration().largeur, 0.0);
    EXPECT_EQ(moteur.avoirConfiguration().tempsLimite, 0.0);
    EXPECT_TRUE(moteur.avoirPlacement().empty());

    // Initialised, but not run: still nothing placed.
    Entree entree;
    troisPieces(entree);
    entree.initialiser(moteur, configuration(t_ConfigurationDePlacement::MeilleurePasse, 10.0, 0.0));
    EXPECT_TRUE(moteur.avoirPlacement().empty());
    // There is one limit per group. The single group receives the whole job time, which is 0 in
    // this configuration.
    EXPECT_EQ(moteur.avoirTempsLimites(), std::vector<double>{0.0});
}

TEST_F(Moteur, StartRefusesAStripOfNoWidthAndASearchWithoutTime)
{
    // The rows with 1e-5 show that width and time are compared with a tolerance, not with exact
    // zero. Time is required for RechercheTemporisee alone: the other three types start with a
    // time of 0, PasseEtRecherche included.
    const struct
    {
        Type type;
        double largeur;
        double temps;
        bool demarre;
    } cas[] = {
        {t_ConfigurationDePlacement::MeilleurePasse, 0.0, 10.0, false},
        {t_ConfigurationDePlacement::MeilleurePasse, 1e-5, 10.0, false},
        {t_ConfigurationDePlacement::RechercheTemporisee, 10.0, 0.0, false},
        {t_ConfigurationDePlacement::RechercheTemporisee, 10.0, 1e-5, false},
        {t_ConfigurationDePlacement::RechercheTemporisee, 10.0, 1.0, true},
        {t_ConfigurationDePlacement::MeilleurePasse, 10.0, 0.0, true},
        {t_ConfigurationDePlacement::PirePasse, 10.0, 0.0, true},
        {t_ConfigurationDePlacement::PasseEtRecherche, 10.0, 0.0, true},
    };
    for (auto const& c : cas) {
        ParvexEngine m(QString{});
        // No groups are given, so an accepted start has nothing to lay and returns at once. In
        // that case estEnCours() is still true afterwards, whereas the runs with pieces further
        // down end with it false. A refused start returns false, sets code 3 and never counts as
        // running.
        m.initialize(configuration(c.type, c.largeur, c.temps), {}, {});
        EXPECT_EQ(m.start(), c.demarre) << c.type << " " << c.largeur << " " << c.temps;
        EXPECT_EQ(m.avoirCodeErreur(), c.demarre ? 0 : 3);
        EXPECT_EQ(m.estEnCours(), c.demarre);
    }
}

TEST(MoteurTemps, EstimatedLimitIsTheNextMultipleOfAMinute)
{
    // The expected values follow from 15 * secondes * n, taken to the next multiple of 60 strictly
    // above it. For example 1.0 * 10 * 15 = 150 gives 180, while 0.5 * 8 * 15 = 60 gives 120. Zero
    // and NaN both end at one minute.
    const struct
    {
        double secondes;
        unsigned n;
        double limite;
    } cas[] = {
        {0.5, 8, 120.0},   // exactly 60: the next multiple
        {0.1, 20, 60.0},   // 30
        {0.001, 10, 60.0}, // 0.15, raised to 1
        {1.0, 10, 180.0},  // 150
        {0.0, 0, 60.0},    {std::nan(""), 4, 60.0},
    };
    for (auto const& c : cas)
        EXPECT_EQ(ParvexEngine::EstimerTempsLimite(c.secondes, c.n), c.limite) << c.secondes << " " << c.n;
}

TEST(MoteurTemps, JobLimitIsSharedByTheSquaredGroupSizes)
{
    using Groupes = std::vector<std::vector<t_PolygoneDeTraitement*>>;
    // The groups hold null pointers on purpose: only their sizes may count, so the function must
    // not look into the pieces.
    const auto groupes = [](std::vector<std::size_t> tailles) {
        Groupes g;
        for (std::size_t n : tailles)
            g.emplace_back(n, nullptr);
        return g;
    };
    // Squares of 3 and 1 are 9 and 1, so the shares of 100 are 9/10 and 1/10, that is 90 and 10.
    EXPECT_EQ(ParvexEngine::AvoirTempsLimites(groupes({3, 1}), 100.0), (std::vector<double>{90.0, 10.0}));
    EXPECT_EQ(ParvexEngine::AvoirTempsLimites(groupes({7}), 100.0), std::vector<double>{100.0});
    EXPECT_EQ(ParvexEngine::AvoirTempsLimites(groupes({2, 0}), 100.0), (std::vector<double>{100.0, 0.0}));
    // Every group empty: every limit 0, not the quotient of 0 by 0.
    EXPECT_EQ(ParvexEngine::AvoirTempsLimites(groupes({0, 0}), 100.0), (std::vector<double>{0.0, 0.0}));
    // A limit without end leaves an empty group at 0 all the same.
    const double infini = std::numeric_limits<double>::infinity();
    // Multiplying an infinite limit by a share of 0 would give NaN, so the empty group has to be
    // handled apart.
    EXPECT_EQ(ParvexEngine::AvoirTempsLimites(groupes({1, 0}), infini), (std::vector<double>{infini, 0.0}));
    EXPECT_TRUE(ParvexEngine::AvoirTempsLimites({}, 100.0).empty());
}

TEST_F(Moteur, EfficiencyCountsTheFixedPiecesOverTheConfiguredWidth)
{
    pieces::Stock t;
    const struct
    {
        double largeur;
        double efficacite;
    } cas[] = {{1.0, 1.0}, {2.0, 0.5}, {0.0, 0.0}};
    // The result has length 4 and area 3, and the fixed piece adds area 1. Width 1 gives (1 + 3) /
    // (4 * 1) = 1, and width 2 gives 4 / 8 = 0.5. The fixed piece's own length of 2 lies within
    // the 4 and adds nothing. Width 0 must give 0 instead of a division by zero.
    for (auto const& c : cas) {
        ParvexEngine m(QString{});
        Entree entree;
        // Length 2, area 1, already on the fabric.
        entree.fixe(formes::rectangle(0, 0, 2, 0.5));
        entree.initialiser(m, configuration(t_ConfigurationDePlacement::MeilleurePasse, c.largeur, 0.0));
        EXPECT_EQ(m.avoirPlacementInitial().avoirLongueur(), 2.0);
        EXPECT_DOUBLE_EQ(m.avoirEfficacite(resultat(t, 4.0, 3.0)), c.efficacite) << c.largeur;
    }
}

TEST_F(Moteur, StopBeforeStartIsNotLost)
{
    Entree entree;
    troisPieces(entree);
    entree.initialiser(moteur, configuration(t_ConfigurationDePlacement::RechercheTemporisee, 10.0, 1e6));
    // The clock moves on by itself as it is read, so the limit of 1e6 is far beyond the 100000
    // readings after which the hook steps in.
    Horloge horloge(1);
    // Should the search run, it would run for ever: end it from the clock, and see.
    horloge.fixerCrochet([this](long appel) {
        if (appel == 100000)
            moteur.stop();
    });
    moteur.fixerHorloge(horloge);

    moteur.stop();
    EXPECT_TRUE(moteur.start());
    // The passes read the clock at every place they try once a stop has come; a
    // search would have read it until the hook ended it.
    EXPECT_LT(horloge.appels(), 10000);
    EXPECT_FALSE(moteur.estEnCours());
    EXPECT_EQ(moteur.avoirCodeErreur(), 0);
    // Placed all the same, without any search.
    EXPECT_TRUE(entree.verifier(moteur, 10.0).valide);

    // The request ended with that run: the next one searches until stopped.
    const long avant = horloge.appels();
    // The count of readings carries on from the first run, so the hook is set relative to it. It
    // is replaced after the clock was handed to the engine and must still take effect there: this
    // object and the engine's clock have to keep sharing their state.
    horloge.fixerCrochet([this, avant](long appel) {
        if (appel == avant + 200)
            moteur.stop();
    });
    EXPECT_TRUE(moteur.start());
    EXPECT_GE(horloge.appels(), avant + 200);
    EXPECT_TRUE(entree.verifier(moteur, 10.0).valide);
}

TEST_F(Moteur, StopFromAnotherThreadEndsARun)
{
    Entree entree;
    troisPieces(entree);
    entree.initialiser(moteur, configuration(t_ConfigurationDePlacement::RechercheTemporisee, 10.0, 1e9));
    moteur.fixerHorloge(Horloge(1));
    bool demarre = false;
    std::thread travail([this, &demarre]() { demarre = moteur.start(); });
    // Waiting for estEnCours() makes sure that the stop reaches a run in progress, not one still
    // to come. The loop relies on start() being accepted, since a refused start never reports
    // running, and on the limit of 1e9, which keeps the search from ending before it is seen.
    while (!moteur.estEnCours())
        std::this_thread::yield();
    moteur.stop();
    // demarre is written by the other thread and may be read only after this join, which orders
    // the write before the read.
    travail.join();
    EXPECT_TRUE(demarre);
    EXPECT_FALSE(moteur.estEnCours());
    EXPECT_TRUE(entree.verifier(moteur, 10.0).valide);
}

TEST_F(Moteur, StopDuringASearchStillPlacesTheLaterGroups)
{
    Entree entree;
    troisPieces(entree);
    entree.nouveauGroupe();
    entree.piece(formes::rectangle(0, 0, 3, 4), 4);
    entree.piece(formes::rectangle(0, 0, 1, 4), 5);
    entree.initialiser(moteur, configuration(t_ConfigurationDePlacement::RechercheTemporisee, 10.0, 1e6));
    Horloge horloge(1);
    horloge.fixerCrochet([this](long appel) {
        if (appel == 50)
            moteur.stop();
    });
    moteur.fixerHorloge(horloge);
    EXPECT_TRUE(moteur.start());
    // Each group that was laid adds one section, so two sections show that the second group was
    // placed although the stop came at reading 50.
    EXPECT_EQ(moteur.avoirMeilleurPlacement().avoirSections().size(), 2u);
    const n_Banc::t_Verdict verdict = entree.verifier(moteur, 10.0);
    EXPECT_TRUE(verdict.valide) << verdict.probleme;
}

TEST_F(Moteur, EmptyGroupsGetNoTimeAndEndTheirSearch)
{
    Entree entree;
    entree.nouveauGroupe();
    entree.initialiser(moteur, configuration(t_ConfigurationDePlacement::RechercheTemporisee, 10.0, 10.0));
    // The job has 10 to share, but the only group is empty and gets 0. With that limit the search
    // must end by itself, as no hook is set here to stop it.
    EXPECT_EQ(moteur.avoirTempsLimites(), std::vector<double>{0.0});
    moteur.fixerHorloge(Horloge(1000));
    EXPECT_TRUE(moteur.start());
    EXPECT_EQ(moteur.avoirCodeErreur(), 0);
    EXPECT_TRUE(moteur.avoirMeilleurPlacement().avoirSections().empty());
    EXPECT_TRUE(moteur.avoirPlacement().empty());
}

TEST_F(Moteur, PieceHigherThanTheStripEndsTheWorkWithCodeOne)
{
    for (const Type type :
         {t_ConfigurationDePlacement::MeilleurePasse, t_ConfigurationDePlacement::RechercheTemporisee}) {
        ParvexEngine m(QString{});
        Entree entree;
        troisPieces(entree);
        entree.nouveauGroupe();
        // 12 high on a strip 10 wide, and it may not turn.
        entree.piece(formes::rectangle(0, 0, 2, 12), 7);
        entree.initialiser(m, configuration(type, 10.0, 2.0));
        m.fixerHorloge(Horloge(1000));
        // start() still returns true, because it tells only whether the work was accepted. A piece
        // that cannot be laid shows up in avoirCodeErreur() instead.
        EXPECT_TRUE(m.start());
        EXPECT_EQ(m.avoirCodeErreur(), 1) << type;
        // The first group stays placed.
        ASSERT_EQ(m.avoirMeilleurPlacement().avoirSections().size(), 1u) << type;
        // These three are the pieces of the first group; piece 7 is not among them.
        EXPECT_EQ(m.avoirPlacement().size(), 3u) << type;
    }
}

TEST(MoteurRecherche, ChoiceByRatioKeepsTheEarlierOfEquals)
{
    pieces::Stock t;
    // Ratios 0.5, 0.7, 0.7, 0.6.
    const t_InfoPlacement a = resultat(t, 10.0, 5.0);
    const t_InfoPlacement b = resultat(t, 10.0, 7.0);
    const t_InfoPlacement c = resultat(t, 20.0, 14.0);
    const t_InfoPlacement d = resultat(t, 10.0, 6.0);
    const std::vector<t_InfoPlacement const*> quatre{&a, &b, &c, &d};
    // The flag chooses the direction: false takes the largest ratio, true the smallest. b and c
    // tie at 0.7, and index 1 wins because a later result must be strictly better to replace an
    // earlier one.
    EXPECT_EQ(ParvexEngine::ChoisirParRatio(quatre, false), 1u);
    EXPECT_EQ(ParvexEngine::ChoisirParRatio(quatre, true), 0u);

    // Results of no length have ratio 0: the first stays.
    const t_InfoPlacement vide;
    const std::vector<t_InfoPlacement const*> vides{&vide, &vide, &vide};
    EXPECT_EQ(ParvexEngine::AvoirRatio(vide), 0.0);
    EXPECT_EQ(ParvexEngine::ChoisirParRatio(vides, false), 0u);
    EXPECT_EQ(ParvexEngine::ChoisirParRatio(vides, true), 0u);
}

TEST(MoteurRecherche, DropCadenceAndPatience)
{
    // The finite positive rows fit temps / (120 * candidats) rounded down: 480 / 480 gives 1 and
    // 1000 / 480 = 2.08 gives 2. Negative times and NaN give 0. Infinity needs its own case,
    // because converting a floating value that does not fit into an unsigned integer is undefined
    // in C++.
    const struct
    {
        double temps;
        std::size_t candidats;
        std::uint32_t k;
    } cadences[] = {
        {100.0, 4, 0},
        {1000.0, 4, 2},
        {480.0, 4, 1},
        {0.0, 4, 0},
        {-60.0, 4, 0},
        {std::nan(""), 4, 0},
        {std::numeric_limits<double>::infinity(), 4, std::numeric_limits<std::uint32_t>::max()},
    };
    for (auto const& c : cadences)
        EXPECT_EQ(ParvexEngine::AvoirCadenceAbandon(c.temps, c.candidats), c.k) << c.temps;

    pieces::Stock t;
    EXPECT_EQ(ParvexEngine::AvoirPatience(t_InfoPlacement()), 0u);
    // The values are half the number of pairs, n(n - 1) / 4 rounded down: 3 pieces give 6 / 4 = 1,
    // and 10 pieces give 90 / 4 = 22.
    const struct
    {
        int pieces;
        std::uint32_t patience;
    } patiences[] = {{1, 0}, {2, 0}, {3, 1}, {4, 3}, {5, 5}, {10, 22}};
    for (auto const& c : patiences) {
        t_InfoPlacement r;
        for (int k = 0; k < c.pieces; ++k)
            r.ajouterPolygonePlace({&t.piece(formes::carre(0, 0, 1), {}, {}), {}});
        EXPECT_EQ(ParvexEngine::AvoirPatience(r), c.patience) << c.pieces;
    }
}

TEST(MoteurMotif, MatchPointTurnsWithThePieceAndIgnoresItsPlace)
{
    pieces::Stock t;
    t_Matrice4x4 deplace;
    deplace.ajouterTranslation(t_Point(5.0, 7.0, 0.0));

    // Height 2, moved but not turned.
    const struct
    {
        int modeBord;
        double y;
    } bords[] = {{1, 0.3}, {2, 0.7}, {3, -0.7}};
    // The move by (5, 7) must leave no trace in the result. The half height is 1, and the expected
    // y fits 0.3 for mode 1, 1 - 0.3 = 0.7 for mode 2 and 0.3 - 1 = -0.7 for mode 3. x stays the
    // same in all three.
    for (auto const& c : bords) {
        t_PolygoneTransforme const& p
            = t.piece(formes::rectangle(0, 0, 4, 2), etats::etat(0.0, false, false, c.modeBord), deplace);
        const t_Point q = ParvexEngine::AvoirPointDeMatchTransforme(t_Point(0.1, 0.3, 0.0), p);
        EXPECT_DOUBLE_EQ(q.x, 0.1) << c.modeBord;
        EXPECT_DOUBLE_EQ(q.y, c.y) << c.modeBord;
    }

    t_Matrice4x4 quartDeTour;
    // A quarter turn about Z takes (1, 0) to (0, 1). The translation is added to check that it is
    // dropped. The comparison needs a tolerance because the cosine of kPi / 2 is not exactly 0 in
    // floating point.
    quartDeTour.ajouterRotation(t_Point::k_Z_unitaire, kPi / 2.0).ajouterTranslation(t_Point(5.0, 7.0, 0.0));
    const t_Point tourne = ParvexEngine::AvoirPointDeMatchTransforme(
        t_Point(1.0, 0.0, 0.0), t.piece(formes::rectangle(0, 0, 4, 2), etats::etat(kPi / 2.0), quartDeTour));
    EXPECT_TRUE(t_Calcul::estPointsEgaux(tourne, t_Point(0.0, 1.0, 0.0), 1e-12));

    t_Matrice4x4 miroir;
    // The mirror is made as a half turn about X, which keeps x and changes the sign of y: (1, 2)
    // becomes (1, -2).
    miroir.ajouterRotation(t_Point::k_X_unitaire, kPi);
    const t_Point reflete = ParvexEngine::AvoirPointDeMatchTransforme(
        t_Point(1.0, 2.0, 0.0), t.piece(formes::rectangle(0, 0, 4, 2), etats::etat(0.0, true), miroir));
    EXPECT_TRUE(t_Calcul::estPointsEgaux(reflete, t_Point(1.0, -2.0, 0.0), 1e-12));
}

TEST(MoteurMotif, WorkingRecordOfAGroup)
{
    using Entree = t_ContraintesDeMotif<t_PolygonePlacement>;
    using Travail = t_ContraintesDeMotif<t_PolygoneTransforme>;
    traitements::Atelier atelier;
    t_PolygoneCompositePlacement& p = atelier.composite(formes::rectangle(0, 0, 4, 2), traitements::info(1));
    t_PolygoneCompositePlacement& q = atelier.composite(formes::rectangle(0, 0, 3, 3), traitements::info(2));
    t_PolygoneCompositePlacement& r = atelier.composite(formes::rectangle(0, 0, 1, 1), traitements::info(3));
    // P turns by quarter turns, Q and R do not.
    t_PolygoneDeTraitement& gp = atelier.piece(p, etats::contraintes(90.0f, false, false));
    t_PolygoneDeTraitement& gq = atelier.piece(q);
    t_PolygoneDeTraitement& gr = atelier.piece(r);
    const std::vector<t_PolygoneDeTraitement*> groupe{&gp, &gq, &gr};

    // The mask adds 2 for a repeat along x and 1 for a repeat along y, so both give 3. Repeats as
    // small as 1e-5 count as none in the mask, yet the repetition itself is copied unchanged.
    const struct
    {
        double x;
        double y;
        int masque;
    } repetitions[] = {{5.0, 0.0, 2}, {0.0, 5.0, 1}, {5.0, 5.0, 3}, {0.0, 0.0, 0}, {1e-5, 1e-6, 0}};
    for (auto const& c : repetitions) {
        Entree e;
        e.repetition = t_Point(c.x, c.y, 0.0);
        e.origine = t_Point(1.0, 2.0, 0.0);
        e.marge1 = 0.25;
        e.marge2 = 0.75;
        const Travail w = ParvexEngine::CreerContraintesDeMotif(groupe, e);
        EXPECT_EQ(w.masque, c.masque) << c.x << " " << c.y;
        EXPECT_EQ(w.repetition.x, c.x);
        EXPECT_EQ(w.origine.y, 2.0);
        // The margins change places.
        EXPECT_EQ(w.marge1, 0.75);
        EXPECT_EQ(w.marge2, 0.25);
        EXPECT_TRUE(w.avoirContraintes().empty());
        EXPECT_TRUE(w.avoirPointsDeMatch().empty());
    }

    // A link between P and Q, and R's own match point.
    Entree e;
    e.repetition = t_Point(5.0, 0.0, 0.0);
    e.ajouterContrainte(Entree::t_PointDeMatch(&p, t_Point(1.0, 0.0, 0.0)),
                        Entree::t_PointDeMatch(&q, t_Point(0.0, 1.0, 0.0)));
    e.ajouterPointDeMatch(Entree::t_PointDeMatch(&r, t_Point(0.5, 0.0, 0.0)));
    const Travail w = ParvexEngine::CreerContraintesDeMotif(groupe, e);
    // Every orientation of P with Q's one, both ways.
    ASSERT_EQ(gp.avoirPolygonesTransformes().size(), 4u);
    // Four orientations of P times one of Q make 4 pairs, and each is stored in both directions:
    // 8.
    EXPECT_EQ(w.avoirContraintes().size(), 8u);
    t_PolygoneTransforme const& qt = *gq.avoirPolygonesTransformes()[0];
    for (auto const& a : gp.avoirPolygonesTransformes()) {
        // The order of the arguments decides the order of the answer: first belongs to the
        // orientation of P and second to that of Q. Each point has already been turned with its
        // orientation, so Q, which does not turn, keeps its y of 1.
        const auto lien = w.avoirContrainte(*a, qt);
        ASSERT_EQ(lien.first.polygone, a.get());
        EXPECT_TRUE(t_Calcul::estPointsEgaux(
            lien.first.point, ParvexEngine::AvoirPointDeMatchTransforme(t_Point(1.0, 0.0, 0.0), *a), 1e-15));
        EXPECT_EQ(lien.second.point.y, 1.0);
    }
    // P turned a quarter: its point (1, 0) is now above its centre.
    EXPECT_TRUE(t_Calcul::estPointsEgaux(w.avoirContrainte(*gp.avoirPolygonesTransformes()[1], qt).first.point,
                                         t_Point(0.0, 1.0, 0.0), 1e-12));
    ASSERT_EQ(w.avoirPointsDeMatch().size(), 1u);
    EXPECT_EQ(w.avoirPointsDeMatch().begin()->polygone, gr.avoirPolygonesTransformes()[0].get());
    EXPECT_EQ(w.avoirPointsDeMatch().begin()->point.x, 0.5);
}

} // namespace
