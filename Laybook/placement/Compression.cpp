#include "Laybook/placement/Compression.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/MarkerNumeric.h"
#include "Laybook/containers/Tri_Shell.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/objects/PolygoneTable.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "Laybook/placement/Compaction.h"
#include "Laybook/placement/Poussees.h"
#include "Laybook/placement/Separation.h"
#include "Laybook/placement/Tranches.h"

#include <memory>
#include <utility>
#include <vector>

namespace KivSystem {

namespace {

// Above the width by more than this, a polygon sticks out of the fabric.
constexpr double kCompressionHautTissu = 0.000066;
// The smallest drop that counts as progress.
constexpr double kCompressionProgresMin = 0.0001;
constexpr double kElargissementX = 102.0;
constexpr double kElargissementY = 100.0;
constexpr double kCompressionMax = 5000.0;

bool compressionAnnulee()
{
    return CDbMarkerShareGlobales::instance()->getMaCancellation() != 0;
}

struct DetruireTableVoisins
{
    void operator()(Liste_De_Tranches_Data* t) const { Detruire_Liste_De_Tranches(&t); }
};
typedef std::unique_ptr<Liste_De_Tranches_Data, DetruireTableVoisins> TableVoisins;

struct DetruireListeCompression
{
    void operator()(CDbPolygoneTable* l) const { Detruire_Le_Handle_Liste_De_Polygones(&l); }
};

// The spacing contours pushed at the start of a step come off on success; an
// exception takes them off too, so the list never keeps them.
class Espacement
{
public:
    Espacement(CDbPolygoneTable* list, double gapX, double gapY) : Liste(list), GapX(gapX), GapY(gapY) {}
    Espacement(Espacement const&) = delete;
    Espacement& operator=(Espacement const&) = delete;
    ~Espacement()
    {
        if (Pose && std::uncaught_exceptions() > Exceptions) {
            try {
                Remplacer_Polys_Spacing_Par_Polys_Originaux(Liste, GapX, GapY);
            } catch (...) {
                // The list goes with the clone it was built from.
            }
        }
    }
    void poser(short* err)
    {
        Remplacer_Polys_Originaux_Par_Polys_Spacing(Liste, GapX, GapY, err);
        Pose = *err == 0;
    }
    void retirer()
    {
        Remplacer_Polys_Spacing_Par_Polys_Originaux(Liste, GapX, GapY);
        Pose = false;
    }

private:
    CDbPolygoneTable* const Liste;
    double const GapX;
    double const GapY;
    bool Pose = false;
    int const Exceptions = std::uncaught_exceptions();
};

// The polygons widened for the overlap removal, narrowed again on every exit.
class Elargis
{
public:
    Elargis() = default;
    Elargis(Elargis const&) = delete;
    Elargis& operator=(Elargis const&) = delete;
    ~Elargis()
    {
        try {
            retirer();
        } catch (...) {
            // A polygon widened here always has the level to take off.
        }
    }
    void elargir(CDbPolygone* p)
    {
        // A full contour stack (a cut-down piece blocked on its part and on itself)
        // has no level left for the widening: that polygon keeps its own outline.
        if (p->Index_Transfo < 0 || p->Index_Transfo >= 3)
            return;
        Scale_Poly(p, kElargissementX, kElargissementY);
        Polys.push_back(p);
    }
    void retirer()
    {
        while (!Polys.empty()) {
            CDbPolygone* const p = Polys.back();
            Polys.pop_back();
            Eliminer_Scale_Poly(p);
        }
    }

private:
    std::vector<CDbPolygone*> Polys;
};

// Pushes P's neighbourhood down while P drops by at least the smallest progress and
// sticks out; stuck and not cancelled, frees the obstacles under P once.
void pousserSousPoly(Rect_Reel const& region, double width, double length, CDbPolygoneTable* list,
                     Liste_De_Tranches_Data* V, Liste_De_Tranches_Data* L, CDbPolygone* P, short* err)
{
    double const limite = width + kCompressionHautTissu;
    while (P->Rect_Englobant.Haut > limite) {
        double const avant = P->Rect_Englobant.Haut;
        Pousser_Polys_Et_Voisins_En_Bas(region, list, V, L, P, width, length, err);
        if (*err != 0)
            return;
        double const descente = avant - P->Rect_Englobant.Haut;
        Verifier_kTimerTimeout();
        if (descente >= kCompressionProgresMin && !compressionAnnulee())
            continue;
        if (descente < kCompressionProgresMin && P->Rect_Englobant.Haut > limite && !compressionAnnulee())
            Liberer_Obstacles_Et_Pousser_En_Bas(region, list, V, L, P, width, length, err);
        return;
    }
}

} // namespace

Liste_De_Tranches_Data* Construire_Table_Voisins(CDbPolygoneTable* list, bool inX, short* err)
{
    KIV_ASSERT(list != nullptr && err != nullptr);
    *err = 0;
    TableVoisins t(Nouvelle_Liste_De_N_Tranches(0));
    for (CDbPolygone* p : *list) {
        std::unique_ptr<CDbPolygoneTable, DetruireListeCompression> voisins(Nouvelle_Liste_De_N_Polygones(0));
        Detection_Voisins_Poly(list, p, inX, voisins.get(), err);
        if (*err != 0)
            return nullptr;
        t->Ajoute_Tranche(voisins.release());
    }
    return t.release();
}

void Trier_Liste_Et_Tables(CDbPolygoneTable* list, int mode, Liste_De_Tranches_Data* first,
                           Liste_De_Tranches_Data* second)
{
    KIV_ASSERT(list != nullptr && (mode == Triage_Y_Min_Croissant || mode == Triage_X_Min_Croissant));
    // The list and its slots are sorted as pairs through the one Shell sort, so equal
    // keys end in the order ShellSort_Cutter_Selon_Parametre gives them.
    std::vector<std::pair<CDbPolygone*, long>> paires;
    paires.reserve(static_cast<std::size_t>(list->size()));
    for (int i = 0; i < list->size(); ++i) {
        KIV_ASSERT((*list)[static_cast<short>(i)] != nullptr);
        paires.emplace_back((*list)[static_cast<short>(i)], i);
    }
    auto cle = [mode](CDbPolygone const* p) {
        return mode == Triage_Y_Min_Croissant ? p->Rect_Englobant.Bas : p->Rect_Englobant.Gauche;
    };
    Tri_Shell(paires, [&](std::pair<CDbPolygone*, long> const& a, std::pair<CDbPolygone*, long> const& b) {
        return cle(a.first) <= cle(b.first);
    });
    // Slot i must end holding the slot of the polygon now at position i; the tables
    // only swap, so the permutation is carried out one swap per misplaced slot.
    std::size_t const n = paires.size();
    std::vector<long> origine(n);
    std::vector<long> position(n);
    for (std::size_t i = 0; i < n; ++i) {
        origine[i] = static_cast<long>(i);
        position[i] = static_cast<long>(i);
    }
    for (std::size_t i = 0; i < n; ++i) {
        (*list)[static_cast<short>(i)] = paires[i].first;
        long const voulu = paires[i].second;
        long const j = position[static_cast<std::size_t>(voulu)];
        if (j == static_cast<long>(i))
            continue;
        for (Liste_De_Tranches_Data* t : {first, second}) {
            if (t != nullptr)
                t->Echange_Listes_De_Polygones(static_cast<long>(i), j);
        }
        long const deplace = origine[i];
        origine[i] = voulu;
        origine[static_cast<std::size_t>(j)] = deplace;
        position[static_cast<std::size_t>(voulu)] = static_cast<long>(i);
        position[static_cast<std::size_t>(deplace)] = j;
    }
}

void Compression_Placement_Selon_Parcours(Rect_Reel region, CDbPolygoneTable* list, double gapX, double gapY,
                                          bool vertical, short* err)
{
    KIV_ASSERT(list != nullptr && err != nullptr);
    *err = 0;
    Redemarrer_kTimerTimeout();
    CDbMarkerShareGlobales::instance()->setMaCancellation(0);

    Espacement espacement(list, gapX, gapY);
    espacement.poser(err);
    if (*err != 0)
        return;
    TableVoisins voisins(Construire_Table_Voisins(list, vertical, err));
    if (*err != 0)
        return;
    Mode_Triage_Enum const mode = vertical ? Triage_Y_Min_Croissant : Triage_X_Min_Croissant;
    Trier_Liste_Et_Tables(list, mode, voisins.get(), nullptr);
    for (long i = 0; i < voisins->Get_Nb_Tranches(); ++i)
        ShellSort_Cutter_Selon_Parametre(voisins->Get_Tranche(i), mode);

    std::unique_ptr<CDbPolygoneTable, DetruireListeCompression> deplaces(Nouvelle_Liste_De_N_Polygones(0));
    Pousser_Polys_Et_Voisins_Selon_Parcours(region, list, list, voisins.get(), vertical ? 3 : 1, kCompressionMax,
                                            nullptr, kCompressionMax, kCompressionMax, deplaces.get(), err);
    if (*err != 0)
        return;
    deplaces.reset();
    voisins.reset();
    espacement.retirer();
}

void Rentrer_Polys_Depassant_Haut_Tissu(Rect_Reel region, double width, double length, bool noScale,
                                        CDbPolygoneTable* list, Liste_De_Tranches_Data* verticalTable,
                                        Liste_De_Tranches_Data* lateralTable, short* err)
{
    KIV_ASSERT(list != nullptr && verticalTable != nullptr && lateralTable != nullptr && err != nullptr);
    *err = 0;
    double const limite = width + kCompressionHautTissu;
    for (int i = 0; i < list->size(); ++i) {
        if (compressionAnnulee())
            continue;
        CDbPolygone* const P = (*list)[static_cast<short>(i)];
        pousserSousPoly(region, width, length, list, verticalTable, lateralTable, P, err);
        if (*err != 0)
            return;
        if (noScale || P->Rect_Englobant.Haut <= limite || compressionAnnulee())
            continue;

        // The widened outlines open gaps of about 2 % around P and its column, into
        // which P can then be pushed down.
        {
            Elargis elargis;
            elargis.elargir(P);
            CDbPolygoneTable* const colonne = verticalTable->Get_Tranche(i);
            for (CDbPolygone* q : *colonne)
                elargis.elargir(q);
            Eliminer_Overlaps_Liste_Polygones(list, err);
            if (*err != 0)
                return;
            elargis.retirer();
        }
        Eliminer_Overlaps_Liste_Polygones(list, err);
        if (*err != 0)
            return;
        pousserSousPoly(region, width, length, list, verticalTable, lateralTable, P, err);
        if (*err != 0)
            return;
    }
}

void Compression_Placement_Interieur_Tissu(Rect_Reel region, CDbPolygoneTable* list, double gapX, double gapY,
                                           double width, double length, short* err)
{
    KIV_ASSERT(list != nullptr && err != nullptr);
    Redemarrer_kTimerTimeout();
    *err = 0;
    CDbMarkerShareGlobales::instance()->setMaCancellation(0);

    Espacement espacement(list, gapX, gapY);
    espacement.poser(err);
    if (*err != 0)
        return;
    TableVoisins V(Construire_Table_Voisins(list, true, err));
    if (*err != 0)
        return;
    TableVoisins L(Construire_Table_Voisins(list, false, err));
    if (*err != 0)
        return;
    for (long i = 0; i < V->Get_Nb_Tranches(); ++i) {
        ShellSort_Cutter_Selon_Parametre(V->Get_Tranche(i), Triage_Y_Min_Croissant);
        ShellSort_Cutter_Selon_Parametre(L->Get_Tranche(i), Triage_X_Min_Croissant);
    }
    Trier_Liste_Et_Tables(list, Triage_X_Min_Croissant, V.get(), L.get());

    // The widening only serves placements without spacing gaps.
    bool const sansEchelle = !(Egal_Zero(gapX, 0.00006) && Egal_Zero(gapY, 0.00006));
    Rentrer_Polys_Depassant_Haut_Tissu(region, width, length, sansEchelle, list, V.get(), L.get(), err);
    if (*err != 0)
        return;
    V.reset();
    L.reset();
    espacement.retirer();
}

void Eliminer_Overlaps_Restant_Placement(CDbPolygoneTable* list, double gapX, double gapY, short* err)
{
    KIV_ASSERT(list != nullptr && err != nullptr);
    *err = 0;
    Espacement espacement(list, gapX, gapY);
    espacement.poser(err);
    if (*err != 0)
        return;
    ShellSort_Cutter_Selon_Parametre(list, Triage_Y_Min_Croissant);
    ShellSort_Cutter_Selon_Parametre(list, Triage_X_Min_Croissant);
    Eliminer_Overlaps_Liste_Polygones(list, err);
    if (*err != 0)
        return;
    espacement.retirer();
}

} // namespace KivSystem
