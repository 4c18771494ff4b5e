// cutstartbench [points]: processor time of the search of a polygon's cut start
// against the points of its contour, a thin strip of P points (half along each long
// side), P doubling from 1000 up to the number asked for (default 16000, at most
// 32000). Three columns, each with log2 of the time's ratio to the row before:
//
//   copy       the start a polygon copy looks for (Initialise, forced), as every copy
//              made without its cut information does, headless: no active document,
//              so every point is a corner candidate;
//   optimised  the same in the optimised cut view, where only turns above 60 degrees
//              are corners;
//   refused    a search whose every candidate but one point in the middle is refused:
//              16 common-line sections cover the contour but two points, one of them
//              a notch, and every other point is a corner kept from an earlier search,
//              so every corner, every section stop and half the points are tried in
//              turn.
//
// Each time is the best of three runs on the thread's processor clock.

#include "Laybook/cutting/CutInfoObject.h"
#include "Laybook/cutting/VueCoupeActive.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"

#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

using namespace KivSystem;

namespace {

constexpr double kLongueur = 100.0;
constexpr double kEpaisseur = 0.2;
constexpr int kSections = 16;

double secondesThread()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + t.tv_nsec / 1e9;
}

double meilleur(std::function<void()> const& f)
{
    double best = 0.0;
    for (int run = 0; run < 3; ++run) {
        double const debut = secondesThread();
        f();
        double const t = secondesThread() - debut;
        best = run == 0 ? t : std::min(best, t);
    }
    return best;
}

// Counter-clockwise and closed: p points along the diagonal, half on each side.
CDbVecteursObjectTable* bande(int p)
{
    int const cote = p / 2;
    CDbVecteursObjectTable* l = Nouvelle_Liste_De_N_Vecteurs(short(2 * cote + 1));
    for (int k = 0; k < cote; ++k) {
        double const x = kLongueur * k / (cote - 1);
        (*l)[short(k)].x = x;
        (*l)[short(k)].y = x;
        double const xr = kLongueur * (cote - 1 - k) / (cote - 1);
        (*l)[short(cote + k)].x = xr;
        (*l)[short(cote + k)].y = xr + kEpaisseur;
    }
    (*l)[short(2 * cote)] = (*l)[0];
    return l;
}

double copie(CDbVecteursObjectTable* contour, e_Vue_Coupe_Active vue)
{
    t_Lecteur_Vue_Coupe const precedent = setLecteurVueCoupe([vue] { return vue; });
    double const t = meilleur([&] {
        CDbCutInfoObject info;
        info.Initialise(contour, true);
    });
    setLecteurVueCoupe(precedent);
    return t;
}

double refuse(int p)
{
    t_Lecteur_Vue_Coupe const precedent = setLecteurVueCoupe([] { return e_Aucun_Document_Actif; });
    CDbVecteursObjectTable* contour = bande(p);
    short const n = contour->Get_Nb_Points();
    // Points g and g + 1 stay out of the sections, chained from g + 2 round to g; g is
    // a notch, so the last stop is refused too and only g + 1 can start.
    short const g = short(n / 2);
    (*contour)[g].Caracteristique = 2;
    int const tour = n - 1;
    int const pas = (tour - 2) / kSections;
    CDbCutInfoObject modele;
    for (int s = 0; s < kSections; ++s) {
        int const debut = (g + 2 + s * pas) % tour;
        int const fin = s + 1 == kSections ? g : (g + 2 + (s + 1) * pas) % tour;
        modele.Ajouter_Morceau((*contour)[short(debut)], (*contour)[short(fin)]);
    }
    for (short k = 0; k < tour; ++k) {
        if (k != g + 1)
            modele.Coins->append(new CDbMarkPointObject((*contour)[k]));
    }
    short depart = 0;
    double const t = meilleur([&] {
        CDbCutInfoObject info(modele);
        depart = info.Trouver_Depart_Coin(contour, true, false);
    });
    Detruire_Liste_De_Vecteurs(&contour);
    setLecteurVueCoupe(precedent);
    if (depart != g + 2) {
        std::fprintf(stderr, "refused: start %d, expected %d\n", depart, g + 2);
        std::exit(1);
    }
    return t;
}

std::string pente(double avant, double apres)
{
    if (avant <= 0.0 || apres <= 0.0)
        return "-";
    char texte[32];
    std::snprintf(texte, sizeof texte, "%.2f", std::log2(apres / avant));
    return texte;
}

} // namespace

int main(int argc, char** argv)
{
    int plus = 16000;
    if (argc > 2 || (argc == 2 && ((plus = std::atoi(argv[1])) < 1000 || plus > 32000))) {
        std::fprintf(stderr, "usage: cutstartbench [points, 1000 to 32000]\n");
        return 2;
    }
    std::printf("%7s %10s %6s %12s %6s %10s %6s\n", "points", "copy_ms", "log2", "optimised_ms", "log2", "refused_ms",
                "log2");
    double avant[3] = {0.0, 0.0, 0.0};
    for (int p = 1000; p <= plus; p *= 2) {
        CDbVecteursObjectTable* contour = bande(p);
        double const t[3] = {copie(contour, e_Aucun_Document_Actif), copie(contour, e_Vue_Coupe_Optimisee), refuse(p)};
        Detruire_Liste_De_Vecteurs(&contour);
        bool const premier = p == 1000;
        std::printf("%7d %10.2f %6s %12.2f %6s %10.2f %6s\n", p, t[0] * 1e3,
                    premier ? "-" : pente(avant[0], t[0]).c_str(), t[1] * 1e3,
                    premier ? "-" : pente(avant[1], t[1]).c_str(), t[2] * 1e3,
                    premier ? "-" : pente(avant[2], t[2]).c_str());
        std::fflush(stdout);
        std::copy(t, t + 3, avant);
    }
    return 0;
}
