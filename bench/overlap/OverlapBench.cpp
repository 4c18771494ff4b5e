// overlapbench [--strips N] [--points P]: processor time of the overlap checks of one
// layer on N thin strips of P points each, laid along one diagonal: their rectangles
// all overlap, and their outlines never come within 0.2 of each other. One table
// doubles the points of each strip up to P with N strips, the other doubles the strips
// up to N with P points each; the log2 columns give the growth per doubling.
//
// Columns: the layer's full check (what the marker update, Tallyra's write-back and a
// marker read after a change run), the pairs the compaction net compares before and
// after a compaction, and the net around a compaction that moves nothing; then the
// marks found (none: the strips are apart).

#include "KivCore/app/KivApplication.h"
#include "Laybook/editing/Chevauchement.h"
#include "Laybook/marker/text/TextObject.h"
#include "Laybook/placement/Compaction_Filet.h"
#include "tests/Laybook/MarkerFixture.h"

#include <QStringList>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <functional>
#include <string>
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

double secondes(std::function<void()> const& f)
{
    std::clock_t const debut = std::clock();
    f();
    return static_cast<double>(std::clock() - debut) / CLOCKS_PER_SEC;
}

struct Mesure
{
    double complet = 0.0;
    double paires = 0.0;
    double filet = 0.0;
    bool marques = false;
};

Mesure mesurer(int n, int p)
{
    LaybookTest::MarkerFixture f;
    f.layer(1, 1)->Largeur = kLongueur + n * kPas + 1.0;
    for (int i = 0; i < n; ++i)
        f.group(1, 1, {bande(i, p)});
    Mesure m;
    m.complet = secondes([&] { m.marques = f.drawing().Full_Check_Overlap_Layer(1, f.fabric(1), 1); });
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
    std::printf("\n%s\n%7s %7s %10s %6s %10s %6s %10s %6s %6s\n", titre, "strips", "points", "full_s", "log2",
                "pairs_s", "log2", "net_s", "log2", "marks");
    Mesure precedente;
    bool propre = true;
    for (std::size_t k = 0; k < tailles.size(); ++k) {
        Mesure const m = mesurer(tailles[k].first, tailles[k].second);
        bool const premier = k == 0;
        double const rapport = premier ? 2.0
                                       : static_cast<double>(tailles[k].first) * tailles[k].second
                / (static_cast<double>(tailles[k - 1].first) * tailles[k - 1].second);
        std::printf("%7d %7d %10.3f %6s %10.3f %6s %10.3f %6s %6s\n", tailles[k].first, tailles[k].second, m.complet,
                    premier ? "-" : pente(precedente.complet, m.complet, rapport).c_str(), m.paires,
                    premier ? "-" : pente(precedente.paires, m.paires, rapport).c_str(), m.filet,
                    premier ? "-" : pente(precedente.filet, m.filet, rapport).c_str(), m.marques ? "yes" : "no");
        std::fflush(stdout);
        propre = propre && !m.marques;
        precedente = m;
    }
    return propre;
}

} // namespace

int main(int argc, char** argv)
{
    KivSystem::KivApplication application(argc, argv);
    QStringList const arguments = application.arguments().mid(1);
    int strips = 100;
    int points = 1000;
    for (int i = 0; i + 1 < arguments.size(); i += 2) {
        bool ok = false;
        int const valeur = arguments[i + 1].toInt(&ok);
        if (!ok || valeur < 2 || valeur > 30000) {
            std::fprintf(stderr, "usage: overlapbench [--strips N] [--points P]\n");
            return 2;
        }
        if (arguments[i] == QLatin1String("--strips"))
            strips = valeur;
        else if (arguments[i] == QLatin1String("--points"))
            points = valeur;
        else {
            std::fprintf(stderr, "usage: overlapbench [--strips N] [--points P]\n");
            return 2;
        }
    }
    if (arguments.size() % 2 != 0) {
        std::fprintf(stderr, "usage: overlapbench [--strips N] [--points P]\n");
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
    return parPointsPropre && parBandesPropre ? 0 : 1;
}
