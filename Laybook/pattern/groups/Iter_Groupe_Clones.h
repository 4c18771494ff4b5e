#pragma once

// Walks the clone list of a group: the identifiers of the groups made as its clones.

class CDbID;
class Groupe_Objet;
template <class T>
class t_IterNIntListe;

class t_Iter_Groupe_Clones
{
public:
    // On the first identifier (no cell for an empty list), forwards.
    explicit t_Iter_Groupe_Clones(Groupe_Objet const& groupe);
    t_Iter_Groupe_Clones(t_Iter_Groupe_Clones const&) = delete;
    t_Iter_Groupe_Clones& operator=(t_Iter_Groupe_Clones const&) = delete;
    ~t_Iter_Groupe_Clones();

    void Debut();
    // False once finished. AssertionError for a null output.
    bool Suivant(CDbID* id);

    // Owned.
    t_IterNIntListe<CDbID>* Iter = nullptr;
};
