#include "Laybook/pattern/groups/CDbPlan.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/base/LegacyExceptions.h"
#include "Laybook/pattern/groups/Groupe_Objet.h"
#include "Laybook/pattern/iterators/Iter_KIVSt.h"

#include <QCoreApplication>

namespace {

// The group at a 1-based position among those that pass the filter; null for a
// position of 0 or below, or past the last.
Groupe_Objet* Trouve_Groupe_Selon_Index_Aux(CDbPlan const* plan, short index, e_Iter_Groupe filtre)
{
    if (index <= 0)
        return nullptr;
    t_Iter_Groupe iter(plan, filtre);
    short rang = 0;
    Groupe_Objet* groupe = nullptr;
    while (iter.Suivant(groupe)) {
        if (++rang == index)
            return groupe;
    }
    return nullptr;
}

} // namespace

Groupe_Objet* Groupes_Du_Plan(CDbPlan const* plan)
{
    KIV_ASSERT(plan != nullptr);
    return plan->Premier_Groupe;
}

Groupe_Objet* Premier_Groupe_Du_Plan(CDbPlan* plan)
{
    KIV_ASSERT(plan != nullptr);
    plan->Groupe_Courant = plan->Premier_Groupe;
    return plan->Groupe_Courant;
}

Groupe_Objet* Groupe_Suivant_Du_Plan(CDbPlan* plan)
{
    KIV_ASSERT(plan != nullptr);
    if (plan->Groupe_Courant != nullptr)
        plan->Groupe_Courant = plan->Groupe_Courant->Groupe_Suivant;
    return plan->Groupe_Courant;
}

bool Fin_Groupe_Du_Plan(CDbPlan* plan)
{
    KIV_ASSERT(plan != nullptr);
    return plan->Groupe_Courant == nullptr;
}

Groupe_Objet* Dernier_Groupe_Du_Plan(CDbPlan* plan)
{
    KIV_ASSERT(plan != nullptr);
    Groupe_Objet* dernier = plan->Premier_Groupe;
    while (dernier != nullptr && dernier->Groupe_Suivant != nullptr)
        dernier = dernier->Groupe_Suivant;
    plan->Groupe_Courant = dernier;
    return dernier;
}

void Ajouter_Un_Groupe_Au_Plan(CDbPlan* plan, Groupe_Objet* groupe)
{
    KIV_ASSERT(plan != nullptr);
    KIV_ASSERT(groupe != nullptr);
    // A group that is still chained, or already in this plan, would close the chain
    // into a loop and no later walk of the plan would end.
    KIV_ASSERT(groupe->Groupe_Suivant == nullptr);
    for (Groupe_Objet const* present = plan->Premier_Groupe; present != nullptr; present = present->Groupe_Suivant)
        KIV_ASSERT(present != groupe);

    Groupe_Objet* dernier = Dernier_Groupe_Du_Plan(plan);
    (dernier != nullptr ? dernier->Groupe_Suivant : plan->Premier_Groupe) = groupe;
    plan->Groupe_Courant = groupe;
    groupe->Set_Plan(plan);
}

void Retirer_Un_Groupe_Du_Plan(CDbPlan* plan, Groupe_Objet* groupe)
{
    KIV_ASSERT(plan != nullptr);
    KIV_ASSERT(groupe != nullptr);
    // Addresses are compared: the link that leads to the group is the one to bend.
    Groupe_Objet** lien = &plan->Premier_Groupe;
    while (*lien != nullptr && *lien != groupe)
        lien = &(*lien)->Groupe_Suivant;
    if (*lien == nullptr)
        KIV_FAIL("Unexpected error.");

    *lien = groupe->Groupe_Suivant;
    groupe->Groupe_Suivant = nullptr;
    plan->Groupe_Courant = nullptr;
    groupe->Set_Plan(nullptr);
}

Groupe_Objet* Trouve_Groupe_Selon_ID(CDbPlan const* plan, CDbID id)
{
    if (plan == nullptr || id == CDbID::ID_Inconnu)
        return nullptr;
    t_Iter_Groupe iter(plan, e_Iter_Tous_Groupes);
    Groupe_Objet* groupe = nullptr;
    while (iter.Suivant(groupe)) {
        if (groupe->Get_Num_ID() == id)
            return groupe;
    }
    return nullptr;
}

Groupe_Objet* Trouve_Groupe_Selon_Index(CDbPlan const* plan, short index, e_Iter_Groupe filtre)
{
    KIV_ASSERT(plan != nullptr);
    Groupe_Objet* groupe = Trouve_Groupe_Selon_Index_Aux(plan, index, filtre);
    KIV_ASSERT(groupe != nullptr);
    return groupe;
}

Groupe_Objet* Trouve_Groupe_Selon_Index_Lecture(CDbPlan* plan, short index)
{
    KIV_ASSERT(plan != nullptr);
    Groupe_Objet* groupe = Trouve_Groupe_Selon_Index_Aux(plan, index, e_Iter_Tous_Groupes);
    // A stored position that leads nowhere: the file is wrong, not the caller.
    if (groupe == nullptr)
        throw t_Exception_IO_Semantique(0);
    return groupe;
}

short Gr_Nb_De_Groupes_Du_Plan(CDbPlan const* plan, e_Iter_Groupe filtre)
{
    KIV_ASSERT(plan != nullptr);
    t_Iter_Groupe iter(plan, filtre);
    short nombre = 0;
    Groupe_Objet* groupe = nullptr;
    while (iter.Suivant(groupe))
        ++nombre;
    return nombre;
}
