#include "Laybook/placement/Tranches.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/objects/PolygoneTable.h"
#include "Laybook/marker/objects/Polygone_Voisinage.h"
#include "Laybook/placement/SemiAutomatic.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <set>
#include <unordered_set>
#include <vector>

namespace KivSystem {

Liste_De_Tranches_Data::Liste_De_Tranches_Data(short n) : Tranches(static_cast<size_t>(n < 0 ? 0 : n), nullptr) {}

Liste_De_Tranches_Data::~Liste_De_Tranches_Data()
{
    for (CDbPolygoneTable*& list : Tranches)
        Detruire_Le_Handle_Liste_De_Polygones(&list);
}

long Liste_De_Tranches_Data::Get_Nb_Tranches() const
{
    return static_cast<long>(Tranches.size());
}

CDbPolygoneTable* Liste_De_Tranches_Data::Get_Tranche(long i) const
{
    KIV_ASSERT(i >= 0 && i < Get_Nb_Tranches());
    return Tranches[static_cast<size_t>(i)];
}

void Liste_De_Tranches_Data::Ajoute_Tranche(CDbPolygoneTable* list)
{
    KIV_ASSERT(list != nullptr);
    Tranches.push_back(list);
}

void Liste_De_Tranches_Data::Echange_Listes_De_Polygones(long i, long j)
{
    KIV_ASSERT(i >= 0 && i < Get_Nb_Tranches() && j >= 0 && j < Get_Nb_Tranches());
    std::swap(Tranches[static_cast<size_t>(i)], Tranches[static_cast<size_t>(j)]);
}

Liste_De_Tranches_Data* Nouvelle_Liste_De_N_Tranches(short n)
{
    if (n < 0)
        KIV_FAIL("Fatal error,less than 0.");
    return new Liste_De_Tranches_Data(n);
}

void Detruire_Liste_De_Tranches(Liste_De_Tranches_Data** p)
{
    KIV_ASSERT(p != nullptr);
    delete *p;
    *p = nullptr;
}

void Ajouter_Une_Liste_Polys_Sur_Liste_Tranches(Liste_De_Tranches_Data* slices, CDbPolygoneTable* list, short* err)
{
    KIV_ASSERT(err != nullptr);
    *err = 0;
    if (slices == nullptr || list == nullptr) {
        *err = -3070;
        return;
    }
    slices->Ajoute_Tranche(list);
}

bool Est_Dans_Une_Des_Tranches(CDbPolygone* polygon, Liste_De_Tranches_Data* slices)
{
    KIV_ASSERT(slices != nullptr);
    for (long i = 0; i < slices->Get_Nb_Tranches(); ++i) {
        CDbPolygoneTable* slice = slices->Get_Tranche(i);
        if (slice != nullptr && Poly_Est_Dans_Liste_Polys(polygon, slice))
            return true;
    }
    return false;
}

namespace {

// How far a polygon is from starting the next slice at x: its low side across the
// slices plus its distance along them.
double Score_Base_Tranche(Rect_Reel const& r, double x, bool vertical)
{
    return vertical ? r.Bas + std::fabs(x - r.Gauche) : r.Gauche + std::fabs(x - r.Bas);
}

// Whether a better base replaces the best so far: a lower score, or an equal one
// later in the list. A score that is not a number never does.
bool Base_Meilleure(double score, int index, double meilleur, int indexMeilleur)
{
    return score < meilleur || (score == meilleur && index > indexMeilleur);
}

bool Pris_Par_La_Base(Rect_Reel const& r, Rect_Reel const& base, bool vertical)
{
    bool const dessous = vertical ? base.Droite >= r.Droite : base.Haut >= r.Haut;
    return dessous || Rectangle_Vu_Par_Rectangle_Base(r, base, vertical);
}

bool Pris_Par_La_Tranche(Rect_Reel const& r, Rect_Reel const& slice, bool vertical)
{
    bool const dessous = vertical ? slice.Droite >= r.Droite : slice.Haut >= r.Haut;
    return dessous || Rectangle_Peut_Etre_Inclus_Dans_Tranche(r, slice, vertical);
}

double Debut_Le_Long(Rect_Reel const& r, bool vertical)
{
    return vertical ? r.Gauche : r.Bas;
}

double Fin_Le_Long(Rect_Reel const& r, bool vertical)
{
    return vertical ? r.Droite : r.Haut;
}

// The sweep that cuts a list into slices. Cutting used to walk the whole list three
// times per slice and, for every polygon, every slice made so far. Both tests keep
// their answers here, in the same list order, from what a sweep along the slices
// keeps at hand:
// - A polygon is taken by a base or a slice only if it starts along the slices at or
//   before that rectangle's end (each test needs the two extents to meet, or the
//   polygon to end first), so the walks read only the polygons started by then, in
//   list order; a rectangle whose extent is not an ordered pair of numbers is read
//   always.
// - The base is the least score, the later polygon among equal ones. A tree over the
//   polygons in order along the slices bounds the score of each of its parts from
//   below (the score only grows with the side across and the distance along), so only
//   the parts that may hold a better base are opened.
class Balayage_Tranches
{
public:
    Balayage_Tranches(CDbPolygoneTable const& list, Liste_De_Tranches_Data const& slices, bool vertical)
        : Liste(list), Vertical(vertical), Morts(list.size(), false)
    {
        int const n = list.size();
        // Copied as they are: an assignment would move the bounds of an empty one.
        Rects.reserve(n);
        for (int i = 0; i < n; ++i) {
            KIV_ASSERT(list.at(i) != nullptr);
            Rects.push_back(list.at(i)->Rect_Englobant);
        }
        // The same polygon may stand at several places of the list.
        ParPolygone.resize(n);
        for (int i = 0; i < n; ++i)
            ParPolygone[i] = i;
        std::sort(ParPolygone.begin(), ParPolygone.end(), [&](int a, int b) {
            return std::less<CDbPolygone*>()(list.at(a), list.at(b)) || (list.at(a) == list.at(b) && a < b);
        });

        for (int i = 0; i < n; ++i) {
            double const debut = Debut_Le_Long(Rects[i], Vertical);
            if (debut <= Fin_Le_Long(Rects[i], Vertical))
                ParDebut.push_back(i);
            else
                Reserve.insert(i);
        }
        std::stable_sort(ParDebut.begin(), ParDebut.end(), [&](int a, int b) {
            return Debut_Le_Long(Rects[a], Vertical) < Debut_Le_Long(Rects[b], Vertical);
        });

        for (int i = 0; i < n; ++i) {
            Rect_Reel const& r = Rects[i];
            double const le = Debut_Le_Long(r, Vertical);
            double const travers = Vertical ? r.Bas : r.Gauche;
            if (std::isfinite(le) && std::isfinite(travers))
                Arbre.push_back(i);
            else
                Hors_Arbre.push_back(i);
        }
        std::stable_sort(Arbre.begin(), Arbre.end(), [&](int a, int b) {
            return Debut_Le_Long(Rects[a], Vertical) < Debut_Le_Long(Rects[b], Vertical);
        });
        FeuilleDe.assign(n, -1);
        for (std::size_t k = 0; k < Arbre.size(); ++k)
            FeuilleDe[Arbre[k]] = int(k);
        if (!Arbre.empty()) {
            Noeuds.resize(4 * Arbre.size());
            Construire(1, 0, int(Arbre.size()) - 1);
        }

        std::unordered_set<CDbPolygone*> dejaPris;
        for (long s = 0; s < slices.Get_Nb_Tranches(); ++s) {
            if (CDbPolygoneTable const* slice = slices.Get_Tranche(s))
                dejaPris.insert(slice->begin(), slice->end());
        }
        for (int i = 0; i < n; ++i) {
            if (!Morts[i] && dejaPris.count(list.at(i)) != 0)
                Tuer(list.at(i));
        }
    }

    // The place in the list of the next base from x, -1 when none.
    int Base(double x)
    {
        double meilleur = 1e20;
        int indexMeilleur = -1;
        auto essayer = [&](int i) {
            double const score = Score_Base_Tranche(Rects[i], x, Vertical);
            if (Base_Meilleure(score, i, meilleur, indexMeilleur)) {
                meilleur = score;
                indexMeilleur = i;
            }
        };
        if (!std::isfinite(x)) {
            for (int i = 0; i < Liste.size(); ++i) {
                if (!Morts[i])
                    essayer(i);
            }
            return indexMeilleur;
        }
        for (int i : Hors_Arbre) {
            if (!Morts[i])
                essayer(i);
        }
        if (!Arbre.empty())
            Chercher(1, 0, int(Arbre.size()) - 1, x, essayer, meilleur, indexMeilleur);
        return indexMeilleur;
    }

    // The places still free that a rectangle ending at `fin` may take, in list order;
    // a rectangle with an unordered extent may take any.
    std::vector<int> Candidats(Rect_Reel const& r)
    {
        double const debut = Debut_Le_Long(r, Vertical);
        double const fin = Fin_Le_Long(r, Vertical);
        bool const tout = !(debut <= fin);
        while (Prochain < ParDebut.size() && (tout || Debut_Le_Long(Rects[ParDebut[Prochain]], Vertical) <= fin)) {
            int const i = ParDebut[Prochain++];
            if (!Morts[i])
                Reserve.insert(i);
        }
        return std::vector<int>(Reserve.begin(), Reserve.end());
    }

    bool Mort(int i) const { return Morts[i]; }

    // The polygon is in a slice: every place it holds leaves the sweep.
    void Tuer(CDbPolygone* polygon)
    {
        auto const premier
            = std::lower_bound(ParPolygone.begin(), ParPolygone.end(), polygon, [&](int i, CDbPolygone* p) {
                  return std::less<CDbPolygone*>()(Liste.at(i), p);
              });
        for (auto it = premier; it != ParPolygone.end() && Liste.at(*it) == polygon; ++it) {
            int const i = *it;
            if (Morts[i])
                continue;
            Morts[i] = true;
            Reserve.erase(i);
            if (FeuilleDe[i] >= 0)
                Retirer(1, 0, int(Arbre.size()) - 1, FeuilleDe[i]);
        }
    }

private:
    struct Noeud
    {
        double DebutMin = 0.0;
        double DebutMax = 0.0;
        // Over the places still free: +inf and -1 when none is.
        double TraversMin = std::numeric_limits<double>::infinity();
        int IndexMax = -1;
    };

    double Travers(int i) const { return Vertical ? Rects[i].Bas : Rects[i].Gauche; }

    void Construire(int noeud, int g, int d)
    {
        Noeud& e = Noeuds[noeud];
        e.DebutMin = Debut_Le_Long(Rects[Arbre[g]], Vertical);
        e.DebutMax = Debut_Le_Long(Rects[Arbre[d]], Vertical);
        if (g == d) {
            e.TraversMin = Travers(Arbre[g]);
            e.IndexMax = Arbre[g];
            return;
        }
        int const m = (g + d) / 2;
        Construire(2 * noeud, g, m);
        Construire(2 * noeud + 1, m + 1, d);
        Remonter(noeud);
    }

    void Remonter(int noeud)
    {
        Noeud const& a = Noeuds[2 * noeud];
        Noeud const& b = Noeuds[2 * noeud + 1];
        Noeuds[noeud].TraversMin = std::min(a.TraversMin, b.TraversMin);
        Noeuds[noeud].IndexMax = std::max(a.IndexMax, b.IndexMax);
    }

    void Retirer(int noeud, int g, int d, int feuille)
    {
        if (g == d) {
            Noeuds[noeud].TraversMin = std::numeric_limits<double>::infinity();
            Noeuds[noeud].IndexMax = -1;
            return;
        }
        int const m = (g + d) / 2;
        if (feuille <= m)
            Retirer(2 * noeud, g, m, feuille);
        else
            Retirer(2 * noeud + 1, m + 1, d, feuille);
        Remonter(noeud);
    }

    // No score in the part is below this: the rounded sum and difference never
    // decrease as their terms grow.
    double Borne(Noeud const& e, double x) const
    {
        double distance = 0.0;
        if (e.DebutMin > x)
            distance = std::fabs(x - e.DebutMin);
        else if (e.DebutMax <= x)
            distance = std::fabs(x - e.DebutMax);
        return e.TraversMin + distance;
    }

    template <class Essayer>
    void Chercher(int noeud, int g, int d, double x, Essayer& essayer, double const& meilleur,
                  int const& indexMeilleur)
    {
        Noeud const& e = Noeuds[noeud];
        if (e.IndexMax < 0 || !Base_Meilleure(Borne(e, x), e.IndexMax, meilleur, indexMeilleur))
            return;
        if (g == d) {
            essayer(Arbre[g]);
            return;
        }
        int const m = (g + d) / 2;
        // The more promising half first, so that the other is more often passed over.
        if (Borne(Noeuds[2 * noeud + 1], x) < Borne(Noeuds[2 * noeud], x)) {
            Chercher(2 * noeud + 1, m + 1, d, x, essayer, meilleur, indexMeilleur);
            Chercher(2 * noeud, g, m, x, essayer, meilleur, indexMeilleur);
        } else {
            Chercher(2 * noeud, g, m, x, essayer, meilleur, indexMeilleur);
            Chercher(2 * noeud + 1, m + 1, d, x, essayer, meilleur, indexMeilleur);
        }
    }

    CDbPolygoneTable const& Liste;
    bool const Vertical;
    std::vector<Rect_Reel> Rects;
    std::vector<bool> Morts;
    // The places in the order of their polygons.
    std::vector<int> ParPolygone;
    // The places with an ordered extent in the order of their start, and how many of
    // them the walks have reached.
    std::vector<int> ParDebut;
    std::size_t Prochain = 0;
    std::set<int> Reserve;
    // The places with a finite start and side across, in the order of their start.
    std::vector<int> Arbre;
    std::vector<int> Hors_Arbre;
    std::vector<int> FeuilleDe;
    std::vector<Noeud> Noeuds;
};

} // namespace

CDbPolygone* Retourne_Polygone_Base_Tranche(CDbPolygoneTable* list, Liste_De_Tranches_Data* slices, double x,
                                            bool vertical)
{
    KIV_ASSERT(list != nullptr && slices != nullptr);
    CDbPolygone* base = nullptr;
    double meilleur = 1e20;
    int indexMeilleur = -1;
    for (int i = 0; i < list->size(); ++i) {
        CDbPolygone* p = list->at(i);
        KIV_ASSERT(p != nullptr);
        if (Est_Dans_Une_Des_Tranches(p, slices))
            continue;
        double const score = Score_Base_Tranche(p->Rect_Englobant, x, vertical);
        if (Base_Meilleure(score, i, meilleur, indexMeilleur)) {
            meilleur = score;
            indexMeilleur = i;
            base = p;
        }
    }
    return base;
}

void Decouper_Liste_Polys_En_Tranches(CDbPolygoneTable* list, Liste_De_Tranches_Data* slices, double x, bool vertical,
                                      short* err)
{
    KIV_ASSERT(list != nullptr && slices != nullptr && err != nullptr);
    *err = 0;
    Balayage_Tranches balayage(*list, *slices, vertical);
    for (;;) {
        int const indexBase = balayage.Base(x);
        if (indexBase < 0)
            return;
        CDbPolygone* const base = list->at(indexBase);
        Rect_Reel const b = base->Rect_Englobant;
        auto* tranche = new CDbPolygoneTable();
        tranche->append(base);
        for (int i : balayage.Candidats(b)) {
            CDbPolygone* const p = list->at(i);
            if (p != base && Pris_Par_La_Base(p->Rect_Englobant, b, vertical))
                tranche->append(p);
        }
        Rect_Reel const rect = Rect_Englobant_Liste_Polys(tranche);
        Ajouter_Une_Liste_Polys_Sur_Liste_Tranches(slices, tranche, err);
        if (*err != 0) {
            Detruire_Le_Handle_Liste_De_Polygones(&tranche);
            return;
        }
        for (CDbPolygone* p : *tranche)
            balayage.Tuer(p);
        // The slice rectangle stays as the first sweep left it.
        for (int i : balayage.Candidats(rect)) {
            if (balayage.Mort(i))
                continue;
            CDbPolygone* const p = list->at(i);
            if (Pris_Par_La_Tranche(p->Rect_Englobant, rect, vertical)) {
                tranche->append(p);
                balayage.Tuer(p);
            }
        }
        x = vertical ? rect.Droite : rect.Haut;
    }
}

namespace {

// P's Y interval inside the row's, covering it, or overlapping it by half P's height.
bool rangeePrend(Rect_Reel const& rangee, Rect_Reel const& p)
{
    if (rangee.Bas <= p.Bas && p.Haut <= rangee.Haut)
        return true;
    if (p.Bas <= rangee.Bas && p.Haut >= rangee.Haut)
        return true;
    double recouvrement = -1.0;
    if (p.Bas >= rangee.Bas && p.Bas <= rangee.Haut)
        recouvrement = rangee.Haut - p.Bas;
    else if (p.Haut >= rangee.Bas && p.Haut <= rangee.Haut)
        recouvrement = p.Haut - rangee.Bas;
    return recouvrement >= 0.0 && recouvrement >= 0.5 * (p.Haut - p.Bas);
}

} // namespace

void Les_Tranches_Laterales_Dans_Une_Tranche_Principale(CDbPolygoneTable* slice, Rect_Reel sliceRect, short* err,
                                                        Liste_De_Tranches_Data** rows)
{
    KIV_ASSERT(slice != nullptr && err != nullptr && rows != nullptr);
    *err = 0;
    *rows = Nouvelle_Liste_De_N_Tranches(0);
    // What the rows hold and the rectangle of each, kept as they grow: each is the
    // fold over its polygons that Rect_Englobant_Liste_Polys makes.
    std::unordered_set<CDbPolygone*> ranges;
    std::vector<Rect_Reel> rectangles;
    for (CDbPolygone* p : *slice) {
        KIV_ASSERT(p != nullptr);
        if (ranges.count(p) != 0)
            continue;
        bool place = false;
        for (long i = 0; i < (*rows)->Get_Nb_Tranches() && !place; ++i) {
            Rect_Reel r = rectangles[static_cast<std::size_t>(i)];
            r.Gauche = sliceRect.Gauche;
            r.Droite = sliceRect.Droite;
            if (rangeePrend(r, p->Rect_Englobant)) {
                (*rows)->Get_Tranche(i)->append(p);
                rectangles[static_cast<std::size_t>(i)].Englobe(p->Get_Rectangle_Englobant());
                ranges.insert(p);
                place = true;
            }
        }
        if (place)
            continue;
        auto* nouvelle = new CDbPolygoneTable();
        nouvelle->append(p);
        Ajouter_Une_Liste_Polys_Sur_Liste_Tranches(*rows, nouvelle, err);
        if (*err != 0) {
            Detruire_Le_Handle_Liste_De_Polygones(&nouvelle);
            return;
        }
        Rect_Reel rectangle;
        rectangle.Englobe(p->Get_Rectangle_Englobant());
        rectangles.push_back(rectangle);
        ranges.insert(p);
    }
}

void Triage_Ondulatoire_Liste_Polys(CDbPolygoneTable* list, short* err)
{
    KIV_ASSERT(list != nullptr && err != nullptr);
    *err = 0;
    Liste_De_Tranches_Data* tranches = Nouvelle_Liste_De_N_Tranches(0);
    Decouper_Liste_Polys_En_Tranches(list, tranches, 0.0, true, err);
    short rang = 0;
    for (long s = 0; s < tranches->Get_Nb_Tranches() && *err == 0; ++s) {
        CDbPolygoneTable* tranche = tranches->Get_Tranche(s);
        ShellSort_Cutter_Selon_Parametre(tranche, Triage_X_Min_Croissant);
        // Odd strips are walked upwards, even ones downwards.
        ShellSort_Cutter_Selon_Parametre(tranche, s % 2 == 0 ? Triage_Y_Min_Croissant : Triage_Y_Max_Decroissant);
        Liste_De_Tranches_Data* rangees = nullptr;
        Les_Tranches_Laterales_Dans_Une_Tranche_Principale(tranche, Rect_Englobant_Liste_Polys(tranche), err, &rangees);
        if (*err == 0) {
            bool precedenteMode4 = false;
            long const n = rangees->Get_Nb_Tranches();
            for (long r = 0; r < n; ++r) {
                CDbPolygoneTable* rangee = rangees->Get_Tranche(r);
                if (r == 0) {
                    // A lone first polygon counts as run right to left, so the next
                    // row runs left to right.
                    if (rangee->size() > 1)
                        ShellSort_Cutter_Selon_Parametre(rangee, Triage_X_Min_Croissant);
                    precedenteMode4 = rangee->size() <= 1;
                } else if ((r == n - 1 && rangees->Get_Tranche(r - 1)->size() == 1) || precedenteMode4) {
                    ShellSort_Cutter_Selon_Parametre(rangee, Triage_X_Min_Croissant);
                    precedenteMode4 = false;
                } else {
                    ShellSort_Cutter_Selon_Parametre(rangee, Triage_X_Max_Decroissant);
                    precedenteMode4 = true;
                }
                for (CDbPolygone* p : *rangee)
                    p->Cut_Info.Rang_Cut = ++rang;
            }
        }
        Detruire_Liste_De_Tranches(&rangees);
    }
    Detruire_Liste_De_Tranches(&tranches);
}

void Trier_Et_Indexer_Polys_De_Gauche_Et_Par_En_Bas(CDbPolygoneTable* list, short section, short* err)
{
    KIV_ASSERT(list != nullptr && err != nullptr);
    *err = 0;
    ShellSort_Cutter_Selon_Parametre(list, Triage_Rang_Cut);
    bool nonSequence = false;
    int premier = -1;
    for (int k = 0; k < list->size(); ++k) {
        CDbPolygone* p = (*list)[k];
        KIV_ASSERT(p != nullptr);
        if (p->Cut_Info.Rang_Cut == 0)
            nonSequence = true;
        else if (premier < 0)
            premier = k;
    }
    // Existing ranks are compacted, their order kept.
    if (premier >= 0) {
        short rang = 0;
        for (int k = premier; k < list->size(); ++k)
            (*list)[k]->Cut_Info.Rang_Cut = ++rang;
    }

    if (nonSequence) {
        Triage_Ondulatoire_Liste_Polys(list, err);
        if (*err != 0)
            return;
    } else {
        // The section number holds the user's rank while the wave order sorts the list.
        for (CDbPolygone* p : *list)
            p->No_Section = p->Cut_Info.Rang_Cut;
        Triage_Ondulatoire_Liste_Polys(list, err);
        if (*err != 0)
            return;
        ShellSort_Cutter_Selon_Parametre(list, Triage_Rang_Cut);
        for (CDbPolygone* p : *list) {
            p->Cut_Info.Rang_Cut = p->No_Section;
            p->No_Section = section;
        }
    }

    for (int k = 0; k < list->size(); ++k) {
        CDbPolygone* p = (*list)[k];
        if (p->Cut_Info.Rang_Cut != 0)
            continue;
        short const b = k == 0 ? short(1) : static_cast<short>((*list)[k - 1]->Cut_Info.Rang_Cut + 1);
        for (CDbPolygone* q : *list) {
            if (q->Cut_Info.Rang_Cut >= b)
                ++q->Cut_Info.Rang_Cut;
        }
        p->Cut_Info.Rang_Cut = b;
    }
}

} // namespace KivSystem
