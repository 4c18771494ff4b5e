#pragma once

// Small sets of non-negative shorts, kept in a fixed array of slots that the
// owner allocates (26 int16, 52 bytes). A slot holding -1 is free; the elements
// are the non-negative values of the slots, in no particular order. Adding to a
// full set, adding a negative value or removing a missing one does nothing.
// Every function raises KivSystem::AssertionError for a null set.

constexpr int LIB_Nb_Elements_Ensemble = 26;
constexpr short LIB_Case_Libre = -1;

void LIB_Vider_Ensemble(short* ensemble);
bool LIB_Est_Ensemble_Vide(short const* ensemble);
bool LIB_Element_Appartient_A_Ensemble(short element, short const* ensemble);
// Into the free slot of lowest index.
void LIB_Ajouter_Element_A_Ensemble(short element, short* ensemble);
// Frees the slot of lowest index that holds the element.
void LIB_Retirer_Element_A_Ensemble(short element, short* ensemble);
void LIB_Copie_Ensemble(short const* source, short* cible);
// The output may be one of the inputs.
void LIB_Intersection_Ensembles(short const* a, short const* b, short* resultat);
// Elements of a and b taken slot by slot, a's before b's; past 26 distinct
// elements the later ones are dropped. The output may be one of the inputs.
void LIB_Union_Ensembles(short const* a, short const* b, short* resultat);
