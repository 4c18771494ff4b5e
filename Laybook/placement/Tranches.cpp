#include "Laybook/placement/Tranches.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/objects/PolygoneTable.h"
#include "Laybook/marker/objects/Polygone_Voisinage.h"
#include "Laybook/placement/SemiAutomatic.h"

#include <cmath>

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

CDbPolygone* Retourne_Polygone_Base_Tranche(CDbPolygoneTable* list, Liste_De_Tranches_Data* slices, double x,
                                            bool vertical)
{
    KIV_ASSERT(list != nullptr && slices != nullptr);
    CDbPolygone* base = nullptr;
    double meilleur = 1e20;
    for (CDbPolygone* p : *list) {
        KIV_ASSERT(p != nullptr);
        if (Est_Dans_Une_Des_Tranches(p, slices))
            continue;
        Rect_Reel const& r = p->Rect_Englobant;
        double const score = vertical ? r.Bas + std::fabs(x - r.Gauche) : r.Gauche + std::fabs(x - r.Bas);
        // Equal scores: the later polygon wins.
        if (score <= meilleur) {
            meilleur = score;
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
    for (;;) {
        CDbPolygone* base = Retourne_Polygone_Base_Tranche(list, slices, x, vertical);
        if (base == nullptr)
            return;
        Rect_Reel const b = base->Rect_Englobant;
        auto* tranche = new CDbPolygoneTable();
        tranche->append(base);
        for (CDbPolygone* p : *list) {
            if (p == base || Est_Dans_Une_Des_Tranches(p, slices))
                continue;
            Rect_Reel const& r = p->Rect_Englobant;
            bool const dessous = vertical ? b.Droite >= r.Droite : b.Haut >= r.Haut;
            if (dessous || Rectangle_Vu_Par_Rectangle_Base(r, b, vertical))
                tranche->append(p);
        }
        Rect_Reel const rect = Rect_Englobant_Liste_Polys(tranche);
        Ajouter_Une_Liste_Polys_Sur_Liste_Tranches(slices, tranche, err);
        if (*err != 0) {
            Detruire_Le_Handle_Liste_De_Polygones(&tranche);
            return;
        }
        // The slice rectangle stays as the first sweep left it.
        for (CDbPolygone* p : *list) {
            if (Est_Dans_Une_Des_Tranches(p, slices))
                continue;
            Rect_Reel const& r = p->Rect_Englobant;
            bool const dessous = vertical ? rect.Droite >= r.Droite : rect.Haut >= r.Haut;
            if (dessous || Rectangle_Peut_Etre_Inclus_Dans_Tranche(r, rect, vertical))
                tranche->append(p);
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
    for (CDbPolygone* p : *slice) {
        KIV_ASSERT(p != nullptr);
        if (Est_Dans_Une_Des_Tranches(p, *rows))
            continue;
        bool place = false;
        for (long i = 0; i < (*rows)->Get_Nb_Tranches() && !place; ++i) {
            CDbPolygoneTable* rangee = (*rows)->Get_Tranche(i);
            Rect_Reel r = Rect_Englobant_Liste_Polys(rangee);
            r.Gauche = sliceRect.Gauche;
            r.Droite = sliceRect.Droite;
            if (rangeePrend(r, p->Rect_Englobant)) {
                rangee->append(p);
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
