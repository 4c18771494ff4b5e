// overlapbench [--strips N] [--points P] [--teeth T] [--ring R] [--square S]: processor time of the overlap checks of
// one layer on N thin strips of P points each, laid along one diagonal: their rectangles all overlap, and their
// outlines never come within 0.2 of each other. One table doubles the points of each strip up to P with N strips, the
// other doubles the strips up to N with P points each; the log2 columns give the growth per doubling.
//
// Columns: the layer's full check (what the marker update, Tallyra's write-back and a
// marker read after a change run), the pairs the compaction net compares before and
// after a compaction, and the net around a compaction that moves nothing; then the
// marks found (none: the strips are apart).
//
// A third table lays S strips of four points (S doubling up to --square) leaning at
// 45 degrees in one square, so that every rectangle meets every other: the full check
// takes its pairs from the sweep of the outlines' edges; beside it, old_s, the same
// check trying every pair of rectangles that meet (up to 8,000 strips: beyond, it
// runs for minutes).
//
// Two more tables time the test of one pair of outlines, where most edges' boxes meet
// most others: two interleaved combs of T teeth leaning at 45 degrees, 0.2 apart
// (T doubling up to --teeth), and a round outline of R points whose every edge is
// shorter than the margin, against itself shifted by less than the margin (R doubling
// up to --ring). Beside the pair test: every edge's box tried against every edge's
// box of the other outline, and the pairs of boxes that meet.

#include "KivCore/app/KivApplication.h"
#include "Laybook/editing/Chevauchement.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/marker/contours/Geometrie_Liste_Vect.h"
#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/text/TextObject.h"
#include "Laybook/placement/Compaction_Filet.h"
#include "tests/Laybook/MarkerFixture.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Strip i runs from (0, i * kPas) to (kLongueur, kLongueur + i * kPas), kEpaisseur
// thick; neighbours leave kPas - kEpaisseur between them.
constexpr double kLongueur = 100.0;
constexpr double kPas = 0.4;
constexpr double kEpaisseur = 0.2;

// A strip of p points: half along its lower side from left to right, half back along
// its upper side, counter-clockwise and closed.
KivSystem::CDbPolygone* bande(int i, int p)
{
    int const cote = std::max(2, p / 2);
    auto* l = KivSystem::Nouvelle_Liste_De_N_Vecteurs(static_cast<short>(2 * cote + 1));
    double const y0 = i * kPas;
    for (int k = 0; k < cote; ++k) {
        double const x = kLongueur * k / (cote - 1);
        (*l)[static_cast<short>(k)].x = x;
        (*l)[static_cast<short>(k)].y = x + y0;
        double const xr = kLongueur * (cote - 1 - k) / (cote - 1);
        (*l)[static_cast<short>(cote + k)].x = xr;
        (*l)[static_cast<short>(cote + k)].y = xr + y0 + kEpaisseur;
    }
    (*l)[static_cast<short>(2 * cote)] = (*l)[0];
    auto* polygon = new KivSystem::CDbPolygone(0, 1, 0, 0);
    KivSystem::Detruire_Liste_De_Vecteurs(&polygon->Liste_Vect_Contour[0]);
    polygon->Liste_Vect_Contour[0] = l;
    (*polygon->Liste_Vect_Internes)[0].x = kLongueur / 2.0;
    (*polygon->Liste_Vect_Internes)[0].y = kLongueur / 2.0 + y0;
    KivSystem::CDbTextObject::Detruire_Liste_De_Textes(&polygon->Textes);
    polygon->Calc_Rect_Englobant_Selon_Dernier_Contour(true);
    return polygon;
}

// Strip i of n, four points, in a square of side kLongueur: a band leaning at 45
// degrees from (i * pas, 0) to the right side, pas / 2 high, every band's rectangle
// holding the point (60, 30), the bands pas / 2 apart.
KivSystem::CDbPolygone* bandeDuCarre(int i, int n)
{
    double const pas = 0.4 * kLongueur / n;
    double const a = i * pas;
    double const h = pas / 2.0;
    auto* l = KivSystem::Nouvelle_Liste_De_N_Vecteurs(5);
    double const coins[5][2] = {{a, 0.0}, {kLongueur, kLongueur - a}, {kLongueur, kLongueur - a + h}, {a, h}, {a, 0.0}};
    for (short k = 0; k < 5; ++k) {
        (*l)[k].x = coins[k][0];
        (*l)[k].y = coins[k][1];
    }
    auto* polygon = new KivSystem::CDbPolygone(0, 1, 0, 0);
    KivSystem::Detruire_Liste_De_Vecteurs(&polygon->Liste_Vect_Contour[0]);
    polygon->Liste_Vect_Contour[0] = l;
    (*polygon->Liste_Vect_Internes)[0].x = (a + kLongueur) / 2.0;
    (*polygon->Liste_Vect_Internes)[0].y = (kLongueur - a) / 2.0;
    KivSystem::CDbTextObject::Detruire_Liste_De_Textes(&polygon->Textes);
    polygon->Calc_Rect_Englobant_Selon_Dernier_Contour(true);
    return polygon;
}

double secondes(std::function<void()> const& f)
{
    std::clock_t const debut = std::clock();
    f();
    return static_cast<double>(std::clock() - debut) / CLOCKS_PER_SEC;
}

struct Mesure
{
    double complet = 0.0;
    // The full check trying every pair of rectangles that meet; negative when not run.
    double ancien = -1.0;
    double paires = 0.0;
    double filet = 0.0;
    bool marques = false;
};

// The most strips the every-pair check is timed on.
constexpr int kAncienJusqua = 8000;

// p = 0: the strips of the crowded square, four points each.
Mesure mesurer(int n, int p)
{
    LaybookTest::MarkerFixture f;
    f.layer(1, 1)->Largeur = kLongueur + n * kPas + 1.0;
    for (int i = 0; i < n; ++i)
        f.group(1, 1, {p == 0 ? bandeDuCarre(i, n) : bande(i, p)});
    Mesure m;
    m.complet = secondes([&] { m.marques = f.drawing().Full_Check_Overlap_Layer(1, f.fabric(1), 1); });
    if (p == 0 && n <= kAncienJusqua) {
        bool marques = false;
        m.ancien = secondes([&] {
            marques = KivSystem::Full_Check_Overlap_Entre_Polys_Layer(&f.drawing(), 1, f.fabric(1), 1,
                                                                      f.fabric(1)->Premier_GrPolys_Layer(1), true,
                                                                      KivSystem::Recherche_Paires::Rectangles);
        });
        m.marques = m.marques || marques;
    }
    m.paires = secondes([&] { KivSystem::Paires_En_Chevauchement(1, f.fabric(1)->Premier_GrPolys_Layer(1)); });
    short err = 0;
    m.filet = secondes([&] {
        KivSystem::Compacter_Layer_Sous_Filet(
            &f.drawing(), f.fabric(1), 1, [](KivSystem::CDbGrPolysObject*, short*) {}, &err);
    });
    return m;
}

// log2 of the time ratio per doubling of the size.
std::string pente(double avant, double apres, double rapportTailles)
{
    if (avant <= 0.0 || apres <= 0.0)
        return "-";
    char texte[32];
    std::snprintf(texte, sizeof texte, "%.2f", std::log2(apres / avant) / std::log2(rapportTailles));
    return texte;
}

bool tableau(char const* titre, std::vector<std::pair<int, int>> const& tailles)
{
    std::printf("\n%s\n%7s %7s %10s %6s %10s %6s %10s %6s %10s %6s %6s\n", titre, "strips", "points", "full_s", "log2",
                "old_s", "log2", "pairs_s", "log2", "net_s", "log2", "marks");
    Mesure precedente;
    bool propre = true;
    for (std::size_t k = 0; k < tailles.size(); ++k) {
        Mesure const m = mesurer(tailles[k].first, tailles[k].second);
        bool const premier = k == 0;
        double const rapport = premier ? 2.0
                                       : static_cast<double>(tailles[k].first) * std::max(1, tailles[k].second)
                / (static_cast<double>(tailles[k - 1].first) * std::max(1, tailles[k - 1].second));
        char ancien[32] = "-";
        if (m.ancien >= 0.0)
            std::snprintf(ancien, sizeof ancien, "%.3f", m.ancien);
        std::printf("%7d %7d %10.3f %6s %10s %6s %10.3f %6s %10.3f %6s %6s\n", tailles[k].first,
                    tailles[k].second == 0 ? 4 : tailles[k].second, m.complet,
                    premier ? "-" : pente(precedente.complet, m.complet, rapport).c_str(), ancien,
                    premier || m.ancien < 0.0 ? "-" : pente(precedente.ancien, m.ancien, rapport).c_str(), m.paires,
                    premier ? "-" : pente(precedente.paires, m.paires, rapport).c_str(), m.filet,
                    premier ? "-" : pente(precedente.filet, m.filet, rapport).c_str(), m.marques ? "yes" : "no");
        std::fflush(stdout);
        propre = propre && !m.marques;
        precedente = m;
    }
    return propre;
}

// One outline of a pair: its closed list and its rectangle.
struct Contour
{
    explicit Contour(std::vector<std::pair<double, double>> const& coins)
        : liste(new KivSystem::CDbVecteursObjectTable())
    {
        for (std::size_t i = 0; i <= coins.size(); ++i) {
            KivSystem::CDbMarkPointObject p;
            p.x = coins[i % coins.size()].first;
            p.y = coins[i % coins.size()].second;
            liste->push_back(p);
        }
        KivSystem::CDbMarkPointObject centre;
        KivSystem::Calcul_Rect_Englobant(&rect, &centre, false, liste);
    }
    Contour(Contour const&) = delete;
    Contour& operator=(Contour const&) = delete;
    ~Contour() { KivSystem::Detruire_Liste_De_Vecteurs(&liste); }

    KivSystem::CDbVecteursObjectTable* liste;
    Rect_Reel rect;
};

// The pair test's margin: boxes grown by it meet where edges come that near.
constexpr double kMarge = 0.00001;

// Comb teeth: width along x, the gap between a tooth and the next one of the other
// comb along x (0.2 across the teeth, which lean at 45 degrees), their height.
constexpr double kDent = 0.2;
constexpr double kJeu = 0.2 * 1.4142135623730951;
constexpr double kHauteurDent = 20.0;
constexpr double kPasDents = 2.0 * (kDent + kJeu);

// A comb of t teeth on a bar below y = 0, counter-clockwise, teeth leaning right.
std::vector<std::pair<double, double>> peigneDuBas(int t)
{
    double const largeur = t * kPasDents;
    std::vector<std::pair<double, double>> c{{0.0, -1.0}, {largeur, -1.0}, {largeur, 0.0}};
    for (int k = t - 1; k >= 0; --k) {
        double const x = k * kPasDents;
        c.push_back({x + kDent, 0.0});
        c.push_back({x + kDent + kHauteurDent, kHauteurDent});
        c.push_back({x + kHauteurDent, kHauteurDent});
        c.push_back({x, 0.0});
    }
    return c;
}

// The comb whose teeth hang into the gaps of the other's, from a bar above them, kept
// 0.2 above the other's bar and teeth.
std::vector<std::pair<double, double>> peigneDuHaut(int t)
{
    double const y0 = 0.2;
    double const y1 = kHauteurDent + y0;
    auto const pied = [](int k) { return k * kPasDents + kDent + kJeu + 0.2; };
    std::vector<std::pair<double, double>> c{{pied(0) + kHauteurDent, y1 + 1.0}, {pied(0) + kHauteurDent, y1}};
    for (int k = 0; k < t; ++k) {
        c.push_back({pied(k) + kHauteurDent, y1});
        c.push_back({pied(k), y0});
        c.push_back({pied(k) + kDent, y0});
        c.push_back({pied(k) + kDent + kHauteurDent, y1});
    }
    c.push_back({pied(t - 1) + kDent + kHauteurDent, y1 + 1.0});
    return c;
}

// r points round a circle whose edges are a sixteenth of the margin long, shifted
// along x.
std::vector<std::pair<double, double>> rond(int r, double decalage)
{
    double const pi = 3.14159265358979323846;
    double const rayon = r * kMarge / 16.0 / (2.0 * pi);
    std::vector<std::pair<double, double>> c;
    for (int k = 0; k < r; ++k)
        c.push_back({10.0 + decalage + rayon * std::cos(2.0 * pi * k / r), 10.0 + rayon * std::sin(2.0 * pi * k / r)});
    return c;
}

struct MesurePaire
{
    int aretes = 0;
    double test = 0.0;
    double chaquePaire = 0.0;
    long long rencontres = 0;
    bool chevauchement = false;
};

MesurePaire mesurerPaire(Contour const& a, Contour const& b)
{
    auto boites = [](KivSystem::CDbVecteursObjectTable const& t) {
        std::vector<std::array<double, 4>> v;
        for (short i = 1; i < t.Get_Nb_Points(); ++i) {
            auto const& p = t[static_cast<short>(i - 1)];
            auto const& q = t[i];
            v.push_back({std::min(p.x, q.x) - kMarge, std::min(p.y, q.y) - kMarge, std::max(p.x, q.x) + kMarge,
                         std::max(p.y, q.y) + kMarge});
        }
        return v;
    };
    MesurePaire m;
    m.test = secondes([&] { m.chevauchement = KivSystem::Liste_Vect_Chevauchement(a.liste, b.liste, a.rect, b.rect); });
    auto const ba = boites(*a.liste);
    auto const bb = boites(*b.liste);
    m.aretes = static_cast<int>(ba.size() + bb.size());
    m.chaquePaire = secondes([&] {
        for (auto const& p : ba)
            for (auto const& q : bb)
                m.rencontres += p[0] <= q[2] && q[0] <= p[2] && p[1] <= q[3] && q[1] <= p[3];
    });
    return m;
}

// False when a pair that must not overlap did.
bool tableauPaires(char const* titre, char const* taille, std::vector<int> const& tailles,
                   std::function<MesurePaire(int)> const& mesure, bool separes)
{
    std::printf("\n%s\n%7s %7s %10s %6s %12s %6s %12s %8s\n", titre, taille, "edges", "pair_s", "log2", "every_pair_s",
                "log2", "box_pairs", "overlap");
    MesurePaire precedente;
    bool propre = true;
    for (std::size_t k = 0; k < tailles.size(); ++k) {
        MesurePaire const m = mesure(tailles[k]);
        bool const premier = k == 0;
        double const rapport = premier ? 2.0 : static_cast<double>(tailles[k]) / tailles[k - 1];
        std::printf("%7d %7d %10.4f %6s %12.4f %6s %12lld %8s\n", tailles[k], m.aretes, m.test,
                    premier ? "-" : pente(precedente.test, m.test, rapport).c_str(), m.chaquePaire,
                    premier ? "-" : pente(precedente.chaquePaire, m.chaquePaire, rapport).c_str(), m.rencontres,
                    m.chevauchement ? "yes" : "no");
        std::fflush(stdout);
        propre = propre && !(separes && m.chevauchement);
        precedente = m;
    }
    return propre;
}

std::vector<int> doublements(int jusqua, int premier)
{
    std::vector<int> v;
    for (int n = jusqua; n >= premier && v.size() < 5; n /= 2)
        v.insert(v.begin(), n);
    return v;
}

} // namespace

int main(int argc, char** argv)
{
    KivSystem::KivApplication application(argc, argv);
    QStringList const arguments = application.arguments().mid(1);
    int strips = 100;
    int points = 1000;
    int teeth = 400;
    int ring = 800;
    int square = 1000;
    bool usage = arguments.size() % 2 != 0;
    for (int i = 0; !usage && i + 1 < arguments.size(); i += 2) {
        bool ok = false;
        int const valeur = arguments[i + 1].toInt(&ok);
        if (!ok || valeur < 2 || valeur > 30000)
            usage = true;
        else if (arguments[i] == QLatin1String("--strips"))
            strips = valeur;
        else if (arguments[i] == QLatin1String("--points"))
            points = valeur;
        else if (arguments[i] == QLatin1String("--teeth"))
            teeth = valeur;
        else if (arguments[i] == QLatin1String("--ring"))
            ring = valeur;
        else if (arguments[i] == QLatin1String("--square"))
            square = valeur;
        else
            usage = true;
    }
    if (usage) {
        std::fprintf(stderr, "usage: overlapbench [--strips N] [--points P] [--teeth T] [--ring R] [--square S]\n");
        return 2;
    }
    std::vector<std::pair<int, int>> parPoints;
    for (int p = points; p >= 16 && parPoints.size() < 4; p /= 2)
        parPoints.insert(parPoints.begin(), {strips, p});
    std::vector<std::pair<int, int>> parBandes;
    for (int n = strips; n >= 4 && parBandes.size() < 4; n /= 2)
        parBandes.insert(parBandes.begin(), {n, points});
    bool const parPointsPropre = tableau("points doubling", parPoints);
    bool const parBandesPropre = tableau("strips doubling", parBandes);
    std::vector<std::pair<int, int>> carre;
    for (int n = square; n >= 4 && carre.size() < 5; n /= 2)
        carre.insert(carre.begin(), {n, 0});
    bool const carrePropre = tableau("strips of four points in one square, every rectangle meeting every other", carre);
    bool const peignesPropres = tableauPaires(
        "combs, teeth doubling", "teeth", doublements(teeth, 2),
        [](int t) {
            Contour const a(peigneDuBas(t));
            Contour const b(peigneDuHaut(t));
            return mesurerPaire(a, b);
        },
        true);
    bool const rondsPropres = tableauPaires(
        "round outline against itself shifted, points doubling", "points", doublements(ring, 8),
        [](int r) {
            Contour const a(rond(r, 0.0));
            Contour const b(rond(r, 0.3 * kMarge));
            return mesurerPaire(a, b);
        },
        false);
    return parPointsPropre && parBandesPropre && carrePropre && peignesPropres && rondsPropres ? 0 : 1;
}
