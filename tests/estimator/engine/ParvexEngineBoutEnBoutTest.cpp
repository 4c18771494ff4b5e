#include "estimator/engine/ParvexEngine.h"

#include "estimator/engine/Placement.h"

#include "bench/nesting/Instance.h"
#include "tests/estimator/engine/Etats.h"
#include "tests/estimator/engine/Moteur.h"
#include "tests/support/Numeric.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace n_Placeur;
using moteur::configuration;
using moteur::Entree;
using moteur::Horloge;

// Whole runs of the engine on small fixtures, judged by the benchmark's checker:
// every piece placed once, inside the strip, no overlap. The clock is the test's
// and the generators start from their seed, so every run is repeatable.

namespace {

using Type = t_ConfigurationDePlacement::e_TypePlacement;
constexpr double k_largeur = 20.0;

// Two groups of mixed outlines that may turn or be mirrored, and a piece already
// on the fabric.
void remplir(Entree& entree)
{
    entree.fixe(formes::rectangle(0, 0, 3, 6));
    entree.piece(formes::rectangle(0, 0, 8, 3), 1, etats::contraintes(90.0f, false, false));
    entree.piece(formes::rectangle(0, 0, 8, 3), 1, etats::contraintes(90.0f, false, false));
    entree.piece(formes::formeL(), 2, etats::contraintes(90.0f, true, false));
    entree.piece({{0, 0}, {6, 0}, {0, 5}}, 3, etats::contraintes(180.0f, false, true));
    entree.piece({{0, 0}, {6, 0}, {0, 5}}, 3, etats::contraintes(180.0f, false, true));
    entree.piece({{0, 0}, {7, 0}, {5, 3}, {2, 3}}, 4, etats::contraintes(0.0f, false, false));
    entree.piece(formes::carreEntaille(4), 5, etats::contraintes(45.0f, false, false));
    entree.nouveauGroupe();
    entree.piece(formes::rectangle(0, 0, 5, 5), 6, etats::contraintes(90.0f, false, false));
    entree.piece({{0, 0}, {4, 0}, {4, 4}, {2, 6}, {0, 4}}, 7, etats::contraintes(90.0f, false, false));
    entree.piece(formes::rectangle(0, 0, 2, 9), 8, etats::contraintes(90.0f, false, false));
}

struct Resultat
{
    std::int32_t code = -1;
    std::vector<ParvexEngine::t_PolygonePlace> placement;
    std::vector<double> limites;
    n_Banc::t_Verdict verdict;
};

Resultat executer(Entree const& entree, t_ConfigurationDePlacement const& c, std::clock_t pas,
                  ParvexEngine::e_LecturesHorloge lectures = ParvexEngine::e_LecturesHorloge::AChaquePiece)
{
    ParvexEngine::ReinitialiserGenerateursAleatoires();
    ParvexEngine moteur(QStringLiteral("job"));
    entree.initialiser(moteur, c);
    moteur.fixerHorloge(Horloge(pas), lectures);
    EXPECT_TRUE(moteur.start());
    Resultat r;
    r.code = moteur.avoirCodeErreur();
    r.placement = moteur.avoirPlacement();
    r.limites = moteur.avoirTempsLimites();
    r.verdict = entree.verifier(moteur, c.largeur);
    return r;
}

void attendreMemesPlacements(Resultat const& a, Resultat const& b)
{
    ASSERT_EQ(a.placement.size(), b.placement.size());
    for (std::size_t k = 0; k < a.placement.size(); ++k) {
        EXPECT_EQ(a.placement[k].first, b.placement[k].first) << k;
        EXPECT_TRUE(a.placement[k].second.first == b.placement[k].second.first) << k;
        EXPECT_TRUE(KivTest::memesBitsMatrices(a.placement[k].second.second, b.placement[k].second.second)) << k;
    }
}

// Every placement type, with the time limit of the job and the step of the test's
// clock that each runs on.
const struct
{
    Type type;
    double temps;
    std::clock_t pas;
} k_types[] = {
    {t_ConfigurationDePlacement::MeilleurePasse, 0.0, 1000},
    {t_ConfigurationDePlacement::PirePasse, 0.0, 1000},
    // A search of 2 s in steps of 5 ms of the test's clock.
    {t_ConfigurationDePlacement::RechercheTemporisee, 2.0, 5000},
    // The first pass estimates a minute per group: steps of half a second.
    {t_ConfigurationDePlacement::PasseEtRecherche, 0.0, 500000},
};

TEST(BoutEnBout, EveryTypePlacesEveryPieceInsideWithoutOverlap)
{
    Entree entree;
    remplir(entree);
    for (auto const& c : k_types) {
        const Resultat r = executer(entree, configuration(c.type, k_largeur, c.temps), c.pas);
        EXPECT_EQ(r.code, 0) << c.type;
        EXPECT_TRUE(r.verdict.valide) << c.type << ": " << r.verdict.probleme;
        EXPECT_EQ(r.placement.size(), entree.pieces.size()) << c.type;
        ASSERT_EQ(r.limites.size(), 2u);
        if (c.type != t_ConfigurationDePlacement::RechercheTemporisee) {
            // Estimated: whole minutes.
            for (double limite : r.limites)
                EXPECT_EQ(std::fmod(limite, 60.0), 0.0) << c.type << " " << limite;
        }
    }
}

TEST(BoutEnBout, RunsRepeat)
{
    Entree entree;
    remplir(entree);
    for (const Type type :
         {t_ConfigurationDePlacement::MeilleurePasse, t_ConfigurationDePlacement::RechercheTemporisee}) {
        const t_ConfigurationDePlacement c = configuration(type, k_largeur, 1.0);
        const Resultat a = executer(entree, c, 5000);
        const Resultat b = executer(entree, c, 5000);
        attendreMemesPlacements(a, b);
    }
}

// A digest of every placed piece's input polygon index and matrix bits.
std::uint64_t empreinte(Entree const& entree, Resultat const& r)
{
    return n_Banc::EmpreintePlacement(entree.pieces, r.placement);
}

TEST(BoutEnBout, PlacementsArePinned)
{
    // The exact placements of the fixture: a change of the engine that moves any
    // piece by a single bit shows here. A change meant to alter placements updates
    // these values, and says why.
    Entree entree;
    remplir(entree);
    const Resultat passe
        = executer(entree, configuration(t_ConfigurationDePlacement::MeilleurePasse, k_largeur, 0.0), 1000);
    // The search's clock counts its readings between moves, as the benchmarks'
    // step clock does: the same steps whether or not its passes look at the time.
    const Resultat recherche
        = executer(entree, configuration(t_ConfigurationDePlacement::RechercheTemporisee, k_largeur, 2.0), 5000,
                   ParvexEngine::e_LecturesHorloge::EntreLesCoups);
    EXPECT_EQ(empreinte(entree, passe), 0x6e47698d74d0ad45ull) << std::hex << empreinte(entree, passe);
    // The search's value moved when a vertex a rounding error past an edge stopped
    // counting as touching it unless the edge faces the moving piece: trials that
    // were held up under an overhang slide on now.
    EXPECT_EQ(empreinte(entree, recherche), 0x3266249c032dff36ull) << std::hex << empreinte(entree, recherche);
}

TEST(BoutEnBout, SmallInstancePassesArePinned)
{
    // The benchmark's own small instance, read and handed over as the benchmark
    // does: the digests it prints for the best and the worst single pass.
    const n_Banc::t_Instance instance = n_Banc::LireInstance(QStringLiteral(KIV_BANC_INSTANCES "/petit.json"));
    const struct
    {
        Type type;
        std::uint64_t empreinte;
    } cas[] = {
        {t_ConfigurationDePlacement::MeilleurePasse, 0xe3a348dc069263e6ull},
        {t_ConfigurationDePlacement::PirePasse, 0xdbdaf3750675d19cull},
    };
    for (auto const& c : cas) {
        const n_Banc::t_EntreeInstance entree(instance);
        ParvexEngine moteur(QStringLiteral("petit"));
        moteur.initialize(configuration(c.type, instance.largeur, 0.0), {entree.avoirGroupe()}, {});
        moteur.fixerHorloge(Horloge(1000));
        ASSERT_TRUE(moteur.start());
        const std::vector<ParvexEngine::t_PolygonePlace> placement = moteur.avoirPlacement();
        const n_Banc::t_Verdict verdict
            = n_Banc::VerifierPlacement(entree.avoirPieces(), instance.largeur, moteur.avoirCodeErreur(), placement);
        EXPECT_TRUE(verdict.valide) << c.type << ": " << verdict.probleme;
        const std::uint64_t empreinte = n_Banc::EmpreintePlacement(entree.avoirPieces(), placement);
        EXPECT_EQ(empreinte, c.empreinte) << c.type << ": " << std::hex << empreinte;
    }
}

// The checker's verdict on a run whose strip a gap point widened: the placed
// outlines (and the fixed ones) moved by the gap, on a strip as much wider on both
// sides, so that the strip checked starts at (0, 0) again.
n_Banc::t_Verdict verifierAvecEcart(Entree const& entree, Resultat const& r, double largeur, t_Point const& ecart)
{
    std::vector<n_Banc::t_PiecePlacee> decale = r.placement;
    for (n_Banc::t_PiecePlacee& p : decale)
        p.second.second.ajouterTranslation(ecart);
    std::vector<std::vector<t_Point>> fixes = entree.contoursFixes;
    for (std::vector<t_Point>& contour : fixes)
        for (t_Point& q : contour)
            q += ecart;
    return n_Banc::VerifierPlacement(entree.pieces, largeur + 2.0 * ecart.y, r.code, decale, fixes);
}

// Smallest and largest x and y of a placed piece's outline as read.
t_Rect2D etendue(Entree const& entree, ParvexEngine::t_PolygonePlace const& p)
{
    t_Rect2D r;
    for (n_Banc::t_PieceAVerifier const& piece : entree.pieces)
        if (piece.polygone == p.first)
            for (t_Point const& q : n_Banc::Transformer(piece.contour, p.second.second))
                r.englober(q);
    return r;
}

TEST(BoutEnBout, EdgePiecesAndAGapPointThroughEveryType)
{
    // Pieces that must lie against the upper edge (2) or the lower edge (3) among
    // free ones, on a strip that a gap point may widen at its start and across.
    const auto remplirBords = [](Entree& entree) {
        entree.piece(formes::rectangle(0, 0, 6, 3), 1, etats::contraintes(90.0f, false, false),
                     etats::etat(0.0, false, false, 2));
        entree.piece(formes::rectangle(0, 0, 6, 3), 1, etats::contraintes(90.0f, false, false),
                     etats::etat(0.0, false, false, 2));
        entree.piece(formes::formeL(), 2, etats::contraintes(180.0f, false, false), etats::etat(0.0, false, false, 3));
        entree.piece({{0, 0}, {7, 0}, {5, 3}, {2, 3}}, 3, etats::contraintes(0.0f, false, false),
                     etats::etat(0.0, false, false, 3));
        entree.piece(formes::rectangle(0, 0, 5, 5), 4, etats::contraintes(90.0f, false, false));
        entree.piece({{0, 0}, {4, 0}, {4, 4}, {2, 6}, {0, 4}}, 5, etats::contraintes(90.0f, false, false));
        entree.piece(formes::carreEntaille(4), 6, etats::contraintes(90.0f, false, false));
    };
    const struct
    {
        char const* nom;
        bool bords;
        t_Point ecart;
    } scenes[] = {
        {"edge pieces", true, t_Point(0, 0)},
        {"gap point", false, t_Point(0.5, 0.25)},
        {"edge pieces and a gap point", true, t_Point(0.5, 0.25)},
    };
    for (auto const& scene : scenes)
        for (auto const& t : k_types) {
            Entree entree;
            if (scene.bords) {
                remplirBords(entree);
            } else {
                remplir(entree);
            }
            const Resultat r = executer(entree,
                                        configuration(t.type, k_largeur, t.temps, 0.0,
                                                      t_ContraintesDeMotif<t_PolygonePlacement>(), scene.ecart),
                                        t.pas);
            const n_Banc::t_Verdict verdict = verifierAvecEcart(entree, r, k_largeur, scene.ecart);
            EXPECT_TRUE(verdict.valide) << scene.nom << ", type " << t.type << ": " << verdict.probleme;

            double gauche = 1e300;
            double bas = 1e300;
            for (auto const& p : r.placement) {
                const t_Rect2D e = etendue(entree, p);
                gauche = std::min(gauche, e.avoirGauche());
                bas = std::min(bas, e.avoirBas());
                // Edge pieces lie on the line y = 0, or on the strip's upper edge.
                if (p.second.first.modeBord == 3) {
                    EXPECT_NEAR(e.avoirBas(), 0.0, 1e-9) << scene.nom << ", type " << t.type;
                }
                if (p.second.first.modeBord == 2) {
                    EXPECT_NEAR(e.avoirHaut(), k_largeur + scene.ecart.y, 1e-9) << scene.nom << ", type " << t.type;
                }
            }
            // The gap is used: the first pieces are pushed to where the strip now
            // starts, and a free piece down to its lower edge.
            EXPECT_NEAR(gauche, -scene.ecart.x, 1e-9) << scene.nom << ", type " << t.type;
            if (!scene.bords) {
                EXPECT_NEAR(bas, -scene.ecart.y, 1e-9) << scene.nom << ", type " << t.type;
            }
        }
}

TEST(BoutEnBout, StopDuringTheFirstPassOfTypeThreeKeepsThatPass)
{
    Entree entree;
    remplir(entree);
    const Resultat passe
        = executer(entree, configuration(t_ConfigurationDePlacement::MeilleurePasse, k_largeur, 0.0), 500000);

    ParvexEngine::ReinitialiserGenerateursAleatoires();
    ParvexEngine moteur(QStringLiteral("job"));
    entree.initialiser(moteur, configuration(t_ConfigurationDePlacement::PasseEtRecherche, k_largeur, 0.0));
    // Steps of 10 us: the second the passes go on laying pieces after a stop holds
    // every place this pass tries.
    Horloge horloge(10);
    // The first reading of the clock is the first pass timing its first group.
    horloge.fixerCrochet([&moteur](long appel) {
        if (appel == 1)
            moteur.stop();
    });
    moteur.fixerHorloge(horloge);
    EXPECT_TRUE(moteur.start());
    EXPECT_FALSE(moteur.estEnCours());
    const n_Banc::t_Verdict verdict = entree.verifier(moteur, k_largeur);
    EXPECT_TRUE(verdict.valide) << verdict.probleme;
    // The pass ran to its end and estimated its limits; the search that follows
    // does not start, and hands back the pass's best candidates.
    for (const double limite : moteur.avoirTempsLimites())
        EXPECT_EQ(std::fmod(limite, 60.0), 0.0) << limite;
    // Once the stop has come the pass reads the clock at every place it tries; the
    // search would have read it for the minutes it estimated.
    EXPECT_LT(horloge.appels(), 10000);
    // The same choice as a single pass; the pieces start from where the pass left
    // them, so their matrices add up the same moves in other sums.
    const std::vector<ParvexEngine::t_PolygonePlace> placement = moteur.avoirPlacement();
    ASSERT_EQ(placement.size(), passe.placement.size());
    for (std::size_t k = 0; k < placement.size(); ++k) {
        EXPECT_EQ(placement[k].first, passe.placement[k].first) << k;
        EXPECT_TRUE(placement[k].second.first == passe.placement[k].second.first) << k;
        EXPECT_TRUE(KivTest::matricesProches(placement[k].second.second, passe.placement[k].second.second, 1e-9)) << k;
    }
}

TEST(BoutEnBout, LaterGroupStartsAfterTheLengthUsed)
{
    Entree entree;
    remplir(entree);
    const struct
    {
        double decalage;
    } cas[] = {{0.0}, {2.5}};
    for (auto const& c : cas) {
        ParvexEngine::ReinitialiserGenerateursAleatoires();
        ParvexEngine moteur(QString{});
        entree.initialiser(moteur,
                           configuration(t_ConfigurationDePlacement::MeilleurePasse, k_largeur, 0.0, c.decalage));
        ASSERT_TRUE(moteur.start());
        ASSERT_EQ(moteur.avoirMeilleurPlacement().avoirSections().size(), 2u);
        // The first group's length, read from its own pieces.
        t_InfoPlacement premier;
        for (auto const& p : moteur.avoirMeilleurPlacement().avoirSections()[0]) {
            p.first->initialiser(p.second);
            premier.ajouterPolygonePlace(p);
        }
        double gauche = 1e300;
        for (auto const& p : moteur.avoirMeilleurPlacement().avoirSections()[1]) {
            p.first->initialiser(p.second);
            gauche = std::min(gauche, p.first->avoirRectangleEnglobant().avoirGauche());
        }
        // The second group's strip starts at L - decalage + 0.0001; with no spacing
        // its first piece is pushed against that start, with some it may stop on
        // the first group's pieces before.
        const double debut = premier.avoirLongueur() - c.decalage + 0.0001;
        EXPECT_GE(gauche, debut - 1e-9) << c.decalage;
        if (c.decalage == 0.0) {
            EXPECT_NEAR(gauche, debut, 1e-9);
        }
        const n_Banc::t_Verdict verdict = entree.verifier(moteur, k_largeur);
        EXPECT_TRUE(verdict.valide) << verdict.probleme;
    }
}

TEST(BoutEnBout, LinkedPiecesShowThePatternInPhase)
{
    // Stripes every 5 along the strip; the link asks the point 1 right of A's
    // centre and the point 1 left of B's centre to fall on the same stripe phase.
    Entree entree;
    t_PolygoneCompositePlacement& a = entree.piece(formes::rectangle(0, 0, 4, 3), 1);
    t_PolygoneCompositePlacement& b = entree.piece(formes::rectangle(0, 0, 3, 6), 2);
    entree.piece(formes::rectangle(0, 0, 6, 2), 3);
    t_ContraintesDeMotif<t_PolygonePlacement> motif;
    motif.repetition = t_Point(5.0, 0.0, 0.0);
    motif.ajouterContrainte(t_ContraintesDeMotif<t_PolygonePlacement>::t_PointDeMatch(&a, t_Point(1.0, 0.0, 0.0)),
                            t_ContraintesDeMotif<t_PolygonePlacement>::t_PointDeMatch(&b, t_Point(-1.0, 0.0, 0.0)));
    for (const Type type :
         {t_ConfigurationDePlacement::MeilleurePasse, t_ConfigurationDePlacement::RechercheTemporisee}) {
        const Resultat r = executer(entree, configuration(type, 10.0, 1.0, 0.0, motif), 5000);
        ASSERT_TRUE(r.verdict.valide) << r.verdict.probleme;
        double xa = 0.0;
        double xb = 0.0;
        for (auto const& p : r.placement) {
            // No turning: the centre moves by the matrix's translation.
            const t_Point t = p.second.second.avoirTranslation();
            if (p.first == &a)
                xa = 2.0 + t.x + 1.0;
            if (p.first == &b)
                xb = 1.5 + t.x - 1.0;
        }
        const double phase = std::fmod(std::fabs(xa - xb), 5.0);
        EXPECT_TRUE(phase < 1e-6 || phase > 5.0 - 1e-6) << type << ": " << xa << " " << xb;
    }
}

} // namespace
