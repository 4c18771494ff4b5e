#pragma once

// The plan of a pattern document, as far as the pattern groups use it: it chains
// its groups through their Groupe_Suivant in the order they were added, with a
// cursor of its own for the first/next walk. It does not own its groups. Positions
// are 1-based and count the groups that pass the walk's filter.

#include <cstdint>

class CDbID;
class Groupe_Objet;
class t_Document_KIV;

enum e_Iter_Groupe : std::int32_t;

struct CDbPlan
{
    // The per-view displacements of a group are stored under this number.
    short Numero = 0;
    // Where the plan's own walk stands; null when it has ended or was reset.
    Groupe_Objet* Groupe_Courant = nullptr;
    Groupe_Objet* Premier_Groupe = nullptr;
    t_Document_KIV* Document = nullptr;
};

// AssertionError for a null plan unless said otherwise.
Groupe_Objet* Groupes_Du_Plan(CDbPlan const* plan);
Groupe_Objet* Premier_Groupe_Du_Plan(CDbPlan* plan);
Groupe_Objet* Groupe_Suivant_Du_Plan(CDbPlan* plan);
bool Fin_Groupe_Du_Plan(CDbPlan* plan);
Groupe_Objet* Dernier_Groupe_Du_Plan(CDbPlan* plan);
// Appends the group (whose own next group is null) and sets its plan down its template chain.
void Ajouter_Un_Groupe_Au_Plan(CDbPlan* plan, Groupe_Objet* groupe);
// FatalError "Unexpected error." for a group not in the chain.
void Retirer_Un_Groupe_Du_Plan(CDbPlan* plan, Groupe_Objet* groupe);
// Null for a null plan, the unknown identifier or no match.
Groupe_Objet* Trouve_Groupe_Selon_ID(CDbPlan const* plan, CDbID id);
// A missing group is AssertionError here, t_Exception_IO_Semantique (code 0) in the reading form.
Groupe_Objet* Trouve_Groupe_Selon_Index(CDbPlan const* plan, short index, e_Iter_Groupe filtre);
Groupe_Objet* Trouve_Groupe_Selon_Index_Lecture(CDbPlan* plan, short index);
short Gr_Nb_De_Groupes_Du_Plan(CDbPlan const* plan, e_Iter_Groupe filtre);
