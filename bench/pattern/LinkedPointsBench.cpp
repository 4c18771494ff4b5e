// Time of writing and reading a pattern group whose free points are joined one to the
// next by links (n points, n - 1 links), against n. A link names each of its ends by
// its place in the group; the record's writer and reader find the places of all the
// links through one table of them. Beside them, the step they took before: each end
// looked up on its own (`Gr_Avoir_Index_Vecteur` writing, `Gr_Avoir_Vecteur_Selon_Index`
// reading), each walking the free points from the first, is timed beside the same
// places found through the table ("ends out" and "ends in"). The links are hung in the
// group's chain and line-pattern trees as the reader hangs them, in one run through an
// index of the trees ("hang"), and one by one, each append walking the chain and the
// trees ("old hang"); both must give the same trees. The exponents are the
// growth of the time against the points from the row before (log of the ratios):
// about 1 while a step is linear, about 2 when each end walks the points. Times are
// the thread's processor milliseconds, the best of the rounds.
//
// Usage: KivLinkedPointsBench [largest number of points] [largest for the old step] [rounds]
//        (default 30000, 15000 and 3; the old steps at 30,000 points take minutes)

#include "Laybook/containers/NIntListe.h"
#include "Laybook/io/KivIO.h"
#include "Laybook/pattern/grading/Gradation.h"
#include "Laybook/pattern/groups/Groupe_Liens.h"
#include "Laybook/pattern/groups/Groupe_Objet.h"
#include "Laybook/pattern/groups/Lieu_Point.h"
#include "Laybook/pattern/links/Lien_Objet.h"
#include "Laybook/pattern/links/Trait_Arbre.h"
#include "Laybook/pattern/links/Trait_Info.h"
#include "Laybook/pattern/outlines/Parcours_Contour.h"
#include "Laybook/pattern/points/Listes_Vecteurs.h"
#include "Laybook/pattern/points/Point_KIV.h"

#include <QByteArray>
#include <QDataStream>
#include <QIODevice>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <unordered_map>
#include <vector>

namespace {

constexpr short k_Version = 5000;

t_Gradation nest()
{
    t_Gradation nid;
    for (short taille = 1; taille <= 3; ++taille)
        nid.Ajoute_Grandeur_Info(t_Grandeur_Info(taille, 1, QString(), true));
    nid.Index_Grandeur_Base = 2;
    return nid;
}

double processorMilliseconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// A group of n free points along a line, each joined to the next; the links hung in one
// run, or one by one, the time of hanging them written to hang when asked.
std::unique_ptr<Groupe_Objet> linkedPoints(int n, bool oneByOne = false, double* hang = nullptr)
{
    std::unique_ptr<Groupe_Objet> groupe(Nouveau_Groupe(false));
    std::vector<t_Point_KIV*> points;
    for (int i = 0; i < n; ++i) {
        t_Point_KIV* point = Nouveau_Vecteur_Objet();
        *point = t_Point2D(0.01 * i, 0.5 * (i % 2));
        point->Type_Vecteur = 1;
        G_Ajouter_Un_Vecteur_Groupe(groupe.get(), point);
        points.push_back(point);
    }
    std::vector<Lien_Objet*> liens;
    for (int i = 1; i < n; ++i) {
        liens.push_back(Nouveau_Lien());
        L_Set_V1_V2(liens.back(), points[std::size_t(i - 1)], points[std::size_t(i)]);
    }
    double const start = processorMilliseconds();
    if (oneByOne) {
        for (Lien_Objet* lien : liens)
            G_Ajouter_Un_Lien_Fin(groupe.get(), lien);
    } else {
        t_Liens_En_Fin run(*groupe);
        for (Lien_Objet* lien : liens)
            run.Ajouter(lien);
    }
    if (hang != nullptr)
        *hang = processorMilliseconds() - start;
    return groupe;
}

// The trees walked depth first from each root in turn: for each node, its link's and its
// trunk's places in the chain and its link's direction.
std::vector<long> treesOf(Groupe_Objet const& groupe)
{
    std::unordered_map<Lien_Objet const*, long> place;
    long k = 0;
    for (Lien_Objet const* lien = groupe.Premier_Lien; lien != nullptr; lien = lien->Lien_Suivant)
        place[lien] = k++;
    std::vector<long> forme;
    t_NIntListe<t_Trait_Arbre*> const& racines = *groupe.Arbres_Traits;
    for (t_Elem<t_Trait_Arbre*>* r = racines.Get_Premier_Elem(); r != nullptr; r = racines.Get_Suivant(r)) {
        std::vector<t_Trait_Arbre const*> pile{r->Valeur};
        while (!pile.empty()) {
            t_Trait_Arbre const* noeud = pile.back();
            pile.pop_back();
            forme.push_back(place.at(noeud->Lien));
            forme.push_back(noeud->Tronc != nullptr ? place.at(noeud->Tronc->Lien) : -1);
            forme.push_back(noeud->Lien->Trait != nullptr ? noeud->Lien->Trait->Sens : -1);
            std::vector<t_Trait_Arbre const*> branches;
            for (t_Elem<t_Trait_Arbre*>* b = noeud->Branches->Get_Premier_Elem(); b != nullptr; b = b->Suivant)
                branches.push_back(b->Valeur);
            pile.insert(pile.end(), branches.rbegin(), branches.rend());
        }
    }
    return forme;
}

QByteArray written(Groupe_Objet& groupe)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    KivSystem::setupRecordStream(out);
    groupe.Write(out, nullptr, nullptr, k_Version);
    return bytes;
}

struct Row
{
    double write = -1;
    double read = -1;
    double tableWrite = -1;
    double tableRead = -1;
    double oldWrite = -1;
    double oldRead = -1;
    double hang = -1;
    double oldHang = -1;
};

// The free-point place of every link end, in link order, as the lookup gives it.
template <class Lookup>
std::vector<short> placesOf(Groupe_Objet const& groupe, Lookup const& lookup)
{
    std::vector<short> places;
    for (Lien_Objet const* lien = groupe.Premier_Lien; lien != nullptr; lien = lien->Lien_Suivant) {
        for (t_Point_KIV const* bout : {lien->V1, lien->V2}) {
            short gabarit = 0;
            e_Lieu_Point lieu = e_Lieu_Aucun;
            short index = 0;
            short index_groupe = 0;
            lookup(*bout, &gabarit, &lieu, &index, &index_groupe);
            places.push_back(index_groupe);
        }
    }
    return places;
}

// Whether every link end is the vector the lookup gives for its place.
template <class Lookup>
bool endsAt(Groupe_Objet const& groupe, std::vector<short> const& places, Lookup const& lookup)
{
    std::size_t k = 0;
    for (Lien_Objet const* lien = groupe.Premier_Lien; lien != nullptr; lien = lien->Lien_Suivant) {
        for (t_Point_KIV const* bout : {lien->V1, lien->V2}) {
            if (k >= places.size() || lookup(places[k++]) != bout)
                return false;
        }
    }
    return k == places.size();
}

// One round; false when the group read is not the one written.
bool measure(t_Gradation const& nid, int n, bool old, Row* row)
{
    double hang = -1;
    std::unique_ptr<Groupe_Objet> groupe = linkedPoints(n, false, &hang);
    double start = processorMilliseconds();
    QByteArray const bytes = written(*groupe);
    double const write = processorMilliseconds() - start;

    std::unique_ptr<Groupe_Objet> lu(Nouveau_Groupe(false));
    QDataStream in(bytes);
    KivSystem::setupRecordStream(in);
    start = processorMilliseconds();
    lu->Read(&nid, QString(), in, k_Version, nullptr, nullptr, nullptr, true, nullptr);
    double const read = processorMilliseconds() - start;
    if (in.status() != QDataStream::Ok || written(*lu) != bytes)
        return false;

    // The places of the ends through the table the record now takes, built once per
    // group, and by the single lookups, each walking from the first point.
    std::vector<short> places;
    start = processorMilliseconds();
    {
        t_Lieux_Groupe lieux(*groupe);
        places = placesOf(*groupe, [&](t_Point_KIV const& v, short* g, e_Lieu_Point* l, short* i, short* ig) {
            lieux.Avoir_Index(v, g, l, i, ig);
        });
    }
    double const tableWrite = processorMilliseconds() - start;
    start = processorMilliseconds();
    bool found = false;
    {
        t_Lieux_Groupe lieux(*lu);
        found = endsAt(*lu, places, [&](short place) { return lieux.Avoir_Vecteur(true, 0, e_Lieu_Groupe, 0, place); });
    }
    double const tableRead = processorMilliseconds() - start;
    if (!found)
        return false;

    double oldWrite = -1;
    double oldRead = -1;
    double oldHang = -1;
    if (old) {
        if (treesOf(*linkedPoints(n, true, &oldHang)) != treesOf(*groupe))
            return false;
        start = processorMilliseconds();
        std::vector<short> const oldPlaces
            = placesOf(*groupe, [&](t_Point_KIV const& v, short* g, e_Lieu_Point* l, short* i, short* ig) {
                  Gr_Avoir_Index_Vecteur(*groupe, v, g, l, i, ig);
              });
        oldWrite = processorMilliseconds() - start;
        start = processorMilliseconds();
        found = endsAt(*lu, oldPlaces, [&](short place) {
            return Gr_Avoir_Vecteur_Selon_Index(true, *lu, 0, e_Lieu_Groupe, 0, place);
        });
        oldRead = processorMilliseconds() - start;
        if (!found || oldPlaces != places)
            return false;
    }
    auto const best = [](double now, double& kept) {
        if (now >= 0 && (kept < 0 || now < kept))
            kept = now;
    };
    best(write, row->write);
    best(read, row->read);
    best(tableWrite, row->tableWrite);
    best(tableRead, row->tableRead);
    best(oldWrite, row->oldWrite);
    best(oldRead, row->oldRead);
    best(hang, row->hang);
    best(oldHang, row->oldHang);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    long const largest = argc > 1 ? std::atol(argv[1]) : 30000;
    long const largestOld = argc > 2 ? std::atol(argv[2]) : 15000;
    int const rounds = argc > 3 ? std::atoi(argv[3]) : 3;
    if (largest < 2000 || largest > k_Max_Vecteurs_Contour || rounds < 1) {
        std::fprintf(stderr, "usage: %s [largest number of points, 2000..%d] [largest for the old step] [rounds]\n",
                     argv[0], k_Max_Vecteurs_Contour);
        return 2;
    }
    t_Gradation const nid = nest();
    Row warm;
    measure(nid, 2000, false, &warm);
    std::printf("%7s %6s | %9s %5s %9s %5s | %12s %5s %11s %5s | %9s %5s | %12s %5s %11s %5s %12s %5s\n", "points",
                "MB", "write ms", "exp", "read ms", "exp", "ends out ms", "exp", "ends in ms", "exp", "hang ms", "exp",
                "old out ms", "exp", "old in ms", "exp", "old hang ms", "exp");
    long const sizes[] = {2000, 3750, 7500, 15000, 30000};
    Row before;
    long previous = 0;
    for (long n : sizes) {
        if (n > largest)
            break;
        Row row;
        for (int round = 0; round < rounds; ++round) {
            if (!measure(nid, int(n), n <= largestOld, &row)) {
                std::fprintf(stderr, "the group of %ld points was not read back whole\n", n);
                return 1;
            }
        }
        auto const exponent = [&](double now, double then) {
            return now > 0 && then > 0 ? std::log(now / then) / std::log(double(n) / double(previous)) : 0.0;
        };
        double const megabytes = written(*linkedPoints(int(n))).size() / 1e6;
        std::printf("%7ld %6.2f | %9.1f %5.2f %9.1f %5.2f | %12.2f %5.2f %11.2f %5.2f", n, megabytes, row.write,
                    exponent(row.write, before.write), row.read, exponent(row.read, before.read), row.tableWrite,
                    exponent(row.tableWrite, before.tableWrite), row.tableRead, exponent(row.tableRead, before.tableRead));
        std::printf(" | %9.1f %5.2f", row.hang, exponent(row.hang, before.hang));
        if (row.oldWrite >= 0)
            std::printf(" | %12.1f %5.2f %11.1f %5.2f %12.1f %5.2f\n", row.oldWrite,
                        exponent(row.oldWrite, before.oldWrite), row.oldRead, exponent(row.oldRead, before.oldRead),
                        row.oldHang, exponent(row.oldHang, before.oldHang));
        else
            std::printf(" | %12s %5s %11s %5s %12s %5s\n", "-", "", "-", "", "-", "");
        std::fflush(stdout);
        before = row;
        previous = n;
    }
    return 0;
}
