// prepbench: the estimating program's preparation of outlines before any search,
// step by step with the step as it was beside it, then the whole preparation of
// markers made of large outlines (see bench/README.md).
//
//     prepbench [--quick] [--old-limit SECONDS]
//
// Steps, on round outlines and outlines of 40 lobes of growing size: the free areas
// of a contour's profile, the empty corner rectangles of an engine polygon, and the
// contour's checks of its own edges. Each row times the step and the step as it was
// (its test oracle), says whether both gave the same bits, and prints the growth
// exponent per doubling. The old step stops once one of its rows took more than the
// limit (30 s by default). Then the corner rectangles' grid search alone, up to
// 32,000 points and on outlines of many shallow lobes too, beside the same search
// walked cell by cell, with the cells that walk judges.
//
// Markers, through the estimating program's bridge on a job of PlacementType 2 and
// TimeLimit 1 with nothing else waiting: job read, marker load and engine input
// (the preparation and the engine's initialisation), processor seconds of this
// thread; no search is run.
#include "bench/tallyra/ConversionInstance.h"

#include "KivCore/app/KivApplication.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/marker/contours/Geometrie_Liste_Vect.h"
#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/marker/contours/Nettoyage_Liste_Vect.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "estimator/engine/IndexAretes.h"
#include "estimator/engine/ParvexEngine.h"
#include "estimator/engine/PolygonePlacement.h"
#include "estimator/engine/PolygoneTransforme.h"
#include "estimator/tallyra/PlacementAutomatique.h"
#include "tests/Laybook/marker/contours/ContourCheckOracle.h"
#include "tests/Laybook/marker/contours/RecoverableAreaOracle.h"
#include "tests/estimator/engine/CornerSearchOracle.h"
#include "tests/support/PreparationOutlines.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace {

using PreparationOutlines::Points;

double secondesProcesseur()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

template <typename F>
double chronometrer(F const& f)
{
    const double debut = secondesProcesseur();
    f();
    return secondesProcesseur() - debut;
}

KivSystem::CDbVecteursObjectTable* listeFermee(Points const& points)
{
    auto* liste = new KivSystem::CDbVecteursObjectTable(static_cast<short>(points.size() + 1));
    for (std::size_t i = 0; i <= points.size(); ++i) {
        (*liste)[static_cast<short>(i)].x = points[i % points.size()].first;
        (*liste)[static_cast<short>(i)].y = points[i % points.size()].second;
    }
    return liste;
}

bool memesBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool memesBits(Rect_Reel const& a, Rect_Reel const& b)
{
    return memesBits(a.Droite, b.Droite) && memesBits(a.Haut, b.Haut) && memesBits(a.Gauche, b.Gauche)
           && memesBits(a.Bas, b.Bas);
}

bool memesBits(n_Placeur::t_Rect2D const& a, n_Placeur::t_Rect2D const& b)
{
    return a.estNeant() == b.estNeant() && memesBits(a.avoirGauche(), b.avoirGauche())
           && memesBits(a.avoirBas(), b.avoirBas()) && memesBits(a.avoirDroite(), b.avoirDroite())
           && memesBits(a.avoirHaut(), b.avoirHaut());
}

// One step on one outline: the new step's seconds, the old one's when it ran, and
// whether both gave the same bits.
struct t_Mesure
{
    double nouveau = 0.0;
    std::optional<double> ancien;
    bool memes = true;
};

using t_Etape = std::function<t_Mesure(Points const&, bool avecAncien)>;

t_Mesure profil(Points const& points, bool avecAncien)
{
    KivSystem::CDbVecteursObjectTable* liste = listeFermee(points);
    Rect_Reel cadre;
    KivSystem::CDbMarkPointObject centre;
    KivSystem::Calcul_Rect_Englobant(&cadre, &centre, false, liste);
    t_Mesure m;
    Rect_Reel aires;
    Rect_Reel creux;
    m.nouveau = chronometrer([&] {
        liste->Extraire_Aires_Recuperables_Du_Profil_Contour(cadre, true, true, true, true, &aires, &creux);
    });
    if (avecAncien) {
        Rect_Reel airesAvant;
        Rect_Reel creuxAvant;
        m.ancien = chronometrer([&] { RecoverableAreaOracle::profile(liste, cadre, &airesAvant, &creuxAvant); });
        m.memes = memesBits(aires, airesAvant) && memesBits(creux, creuxAvant);
    }
    KivSystem::Detruire_Liste_De_Vecteurs(&liste);
    return m;
}

t_Mesure coins(Points const& points, bool avecAncien)
{
    std::vector<n_Placeur::t_Point> sommets;
    for (auto const& [x, y] : points)
        sommets.emplace_back(x, y);
    const n_Placeur::t_PolygoneCompositePlacement source{n_Placeur::t_PolygonePlacement(sommets)};
    t_Mesure m;
    std::optional<n_Placeur::t_PolygoneTransforme> t;
    m.nouveau = chronometrer([&] { t.emplace(source, std::make_pair(n_Placeur::t_EtatDePlacement(), n_Placeur::t_Matrice4x4())); });
    if (avecAncien) {
        std::vector<n_Placeur::t_PositionInsertion> avant;
        m.ancien = chronometrer([&] { avant = CornerSearchOracle::positions(*t); });
        std::vector<n_Placeur::t_PositionInsertion> const apres = t->avoirPositionsInsertionsInternes();
        m.memes = avant.size() == apres.size();
        for (std::size_t i = 0; m.memes && i < avant.size(); ++i)
            m.memes = memesBits(avant[i].point.x, apres[i].point.x) && memesBits(avant[i].point.y, apres[i].point.y)
                      && avant[i].coin == apres[i].coin;
    }
    return m;
}

t_Mesure controles(Points const& points, bool avecAncien)
{
    KivSystem::CDbVecteursObjectTable* liste = listeFermee(points);
    t_Mesure m;
    bool croise = false;
    bool polygone = false;
    short code = 0;
    m.nouveau = chronometrer([&] {
        croise = liste->Intersections_Dans_Liste_Vect();
        polygone = KivSystem::Est_Un_Polygone_KIV(liste, &code);
    });
    if (avecAncien) {
        bool croiseAvant = false;
        bool polygoneAvant = false;
        short codeAvant = 0;
        m.ancien = chronometrer([&] {
            croiseAvant = ContourCheckOracle::crossingEdges(*liste);
            polygoneAvant = ContourCheckOracle::isPolygon(liste, &codeAvant);
        });
        m.memes = croise == croiseAvant && polygone == polygoneAvant && code == codeAvant;
    }
    KivSystem::Detruire_Liste_De_Vecteurs(&liste);
    return m;
}

std::string secondes(double s)
{
    char texte[32];
    std::snprintf(texte, sizeof texte, "%.4f", s);
    return texte;
}

std::string exposant(double avant, double apres)
{
    if (avant <= 0.0 || apres <= 0.0)
        return "";
    char texte[32];
    std::snprintf(texte, sizeof texte, "%.2f", std::log2(apres / avant));
    return texte;
}

// The outlines the steps are measured on, by their number of points: round, 40 lobes
// and, when asked, as many shallow lobes as twentieths of the points.
struct t_Forme
{
    char const* nom;
    std::function<Points(int)> faire;
};

std::vector<t_Forme> formesMesurees(bool lobesPeuProfonds)
{
    std::vector<t_Forme> formes = {
        {"round", [](int n) { return PreparationOutlines::round(n, 50.0); }},
        {"40 lobes", [](int n) { return PreparationOutlines::lobes(n, 40, 50.0); }},
    };
    if (lobesPeuProfonds)
        formes.push_back({"n/20 lobes", [](int n) { return PreparationOutlines::lobes(n, n / 20, 50.0, 0.1); }});
    return formes;
}

// Returns false when a step's old and new answers differ.
bool mesurerEtapes(std::vector<int> const& tailles, double limiteAncien)
{
    std::vector<t_Forme> const formes = formesMesurees(false);
    struct
    {
        char const* nom;
        t_Etape etape;
    } const etapes[] = {
        {"profile", profil},
        {"corners", coins},
        {"checks", controles},
    };
    bool tousMemes = true;
    std::cout << "step,shape,points,new_s,new_log2,old_s,old_log2,same\n";
    for (auto const& etape : etapes) {
        for (t_Forme const& forme : formes) {
            std::optional<t_Mesure> precedente;
            bool avecAncien = true;
            for (int n : tailles) {
                const t_Mesure m = etape.etape(forme.faire(n), avecAncien);
                tousMemes = tousMemes && m.memes;
                std::cout << etape.nom << ',' << forme.nom << ',' << n << ',' << secondes(m.nouveau) << ','
                          << (precedente ? exposant(precedente->nouveau, m.nouveau) : "") << ','
                          << (m.ancien ? secondes(*m.ancien) : "") << ','
                          << (m.ancien && precedente && precedente->ancien ? exposant(*precedente->ancien, *m.ancien)
                                                                            : "")
                          << ',' << (m.ancien ? (m.memes ? "yes" : "no") : "") << std::endl;
                if (m.ancien && *m.ancien > limiteAncien)
                    avecAncien = false;
                precedente = m;
            }
        }
    }
    return tousMemes;
}

// The grid search for the empty corner rectangle alone, from the four corners of a
// part as its insertion positions search them, beside the same search walked cell
// by cell in the old order (every cell of every run judged through the edge index,
// the cost of the step before runs were judged a batch at a time): the cells that
// walk judges, both times, and whether every corner gave the same bits. Returns
// false when they differ.
bool mesurerGrille(std::vector<int> const& tailles, double limiteAncien)
{
    using namespace n_Placeur;
    std::vector<t_Forme> const formes = formesMesurees(true);
    bool tousMemes = true;
    std::cout << "grid,shape,points,cells,new_s,new_log2,old_s,old_log2,same\n";
    for (t_Forme const& forme : formes) {
        std::optional<t_Mesure> precedente;
        bool avecAncien = true;
        for (int n : tailles) {
            std::vector<t_Point> sommets;
            for (auto const& [x, y] : forme.faire(n))
                sommets.emplace_back(x, y);
            const t_PolygoneCompositePlacement source{t_PolygonePlacement(sommets)};
            const t_PolygoneTransforme t(source, std::make_pair(t_EtatDePlacement(), t_Matrice4x4()));
            t_PolygonePlacement const& partie = *t.avoirPolygones().front();
            auto const [xs, ys] = t_PolygoneTransforme::AvoirGrille(partie);
            const t_IndexAretes index(partie.avoirPoints());
            // The four corners' grids, in the order calculerPositionsInsertions takes them.
            auto coins = [&](auto const& chercher) {
                std::vector<t_Rectangle> trouves;
                std::vector<double> x = xs;
                std::vector<double> y = ys;
                trouves.push_back(chercher(x, y));
                std::reverse(y.begin(), y.end());
                trouves.push_back(chercher(x, y));
                std::reverse(x.begin(), x.end());
                trouves.push_back(chercher(x, y));
                std::reverse(y.begin(), y.end());
                trouves.push_back(chercher(x, y));
                return trouves;
            };
            t_Mesure m;
            std::vector<t_Rectangle> apres;
            m.nouveau = chronometrer([&] {
                apres = coins([&](std::vector<double> const& x, std::vector<double> const& y) {
                    return t.ChercherRectangleOptimal(partie, x, y, 1, 1, t_PolygoneTransforme::k_ProgressionXY,
                                                      &index);
                });
            });
            std::size_t cellules = 0;
            if (avecAncien) {
                std::vector<t_Rectangle> avant;
                m.ancien = chronometrer([&] {
                    avant = coins([&](std::vector<double> const& x, std::vector<double> const& y) {
                        std::size_t c = 0;
                        t_Rectangle const r
                            = CornerSearchOracle::walk(partie, x, y, t_PolygoneTransforme::k_ProgressionXY, &index, &c);
                        cellules += c;
                        return r;
                    });
                });
                for (std::size_t i = 0; i < apres.size(); ++i)
                    m.memes = m.memes && memesBits(apres[i], avant[i]);
            }
            tousMemes = tousMemes && m.memes;
            std::cout << "grid," << forme.nom << ',' << n << ',' << (m.ancien ? std::to_string(cellules) : "") << ','
                      << secondes(m.nouveau) << ',' << (precedente ? exposant(precedente->nouveau, m.nouveau) : "")
                      << ',' << (m.ancien ? secondes(*m.ancien) : "") << ','
                      << (m.ancien && precedente && precedente->ancien ? exposant(*precedente->ancien, *m.ancien) : "")
                      << ',' << (m.ancien ? (m.memes ? "yes" : "no") : "") << std::endl;
            if (m.ancien && *m.ancien > limiteAncien)
                avecAncien = false;
            precedente = m;
        }
    }
    return tousMemes;
}

// A marker of the articles, converted as tallyrabench converts an instance, then
// the bridge up to the engine's input; the processor seconds of its stages.
void mesurerMarker(std::string const& nom, std::vector<n_Banc::t_Article> const& articles)
{
    n_Banc::t_Instance instance;
    instance.nom = nom;
    instance.fichier = nom;
    instance.largeur = 100.0;
    instance.articles = articles;
    QTemporaryDir dossier;
    n_Banc::t_OptionsTache options;
    options.type = 2;
    options.temps = 1.0;
    const n_Banc::t_Conversion conversion = n_Banc::ConvertirInstance(instance, dossier.path(), options);
    KivSystem::CDbMarkerShareGlobales::Reset_Instance();
    n_Placeur::ParvexEngine moteur(conversion.tache);
    n_Placeur::t_PlacementAutomatique pont(&moteur, n_Placeur::t_PlacementAutomatique::t_ParEtapes{});
    bool reussi = false;
    const double lecture = chronometrer([&] { reussi = pont.lireTache(); });
    double chargement = 0.0;
    double entree = 0.0;
    if (reussi)
        chargement = chronometrer([&] { reussi = pont.chargerMarker(); });
    if (reussi)
        entree = chronometrer([&] { reussi = pont.construireEntree(); });
    std::cout << nom << ',' << conversion.pieces << ',' << secondes(lecture) << ',' << secondes(chargement) << ','
              << secondes(entree) << ',' << (reussi ? "yes" : "no") << std::endl;
}

n_Banc::t_Article article(Points const& points, long demande)
{
    n_Banc::t_Article a;
    for (auto const& [x, y] : points)
        a.contour.emplace_back(x, y);
    a.demande = demande;
    return a;
}

void mesurerMarkers(bool rapide)
{
    std::cout << "marker,pieces,job_read_s,marker_load_s,engine_input_s,ready\n";
    const int rondsDistincts = rapide ? 10 : 300;
    std::vector<n_Banc::t_Article> ronds;
    for (int i = 0; i < rondsDistincts; ++i)
        ronds.push_back(article(PreparationOutlines::round(3000, 5.0 + 0.001 * i, 6.0, 6.0), 1));
    mesurerMarker(std::to_string(rondsDistincts) + " distinct rounds of 3000 points", ronds);
    for (long fois : rapide ? std::vector<long>{10} : std::vector<long>{10, 40})
        mesurerMarker("3000 points, 40 lobes, placed " + std::to_string(fois) + " times",
                      {article(PreparationOutlines::lobes(3000, 40, 20.0), fois)});
    for (int n : rapide ? std::vector<int>{2500, 5000} : std::vector<int>{2500, 5000, 10000, 20000})
        mesurerMarker("one round of " + std::to_string(n) + " points",
                      {article(PreparationOutlines::round(n, 5.0, 6.0, 6.0), 1)});
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    KivSystem::KivApplication application(argc, argv);
    bool rapide = false;
    double limiteAncien = 30.0;
    const QStringList arguments = QCoreApplication::arguments();
    for (int i = 1; i < arguments.size(); ++i) {
        if (arguments.at(i) == QLatin1String("--quick")) {
            rapide = true;
        } else if (arguments.at(i) == QLatin1String("--old-limit") && i + 1 < arguments.size()) {
            limiteAncien = arguments.at(++i).toDouble();
        } else {
            std::cerr << "usage: prepbench [--quick] [--old-limit SECONDS]\n";
            return 2;
        }
    }
    KivSystem::CDbMarkerShareGlobales::instance();
    try {
        const bool memes = mesurerEtapes(rapide ? std::vector<int>{250, 500, 1000}
                                                : std::vector<int>{1000, 2000, 4000, 8000, 16000},
                                         limiteAncien);
        const bool memesGrilles = mesurerGrille(rapide ? std::vector<int>{250, 500, 1000}
                                                       : std::vector<int>{1000, 2000, 4000, 8000, 16000, 32000},
                                                limiteAncien);
        mesurerMarkers(rapide);
        return memes && memesGrilles ? 0 : 1;
    } catch (n_Banc::t_ErreurLecture const& e) {
        std::cerr << e.texte << '\n';
        return 1;
    }
}
