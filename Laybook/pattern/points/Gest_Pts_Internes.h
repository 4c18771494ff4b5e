#pragma once

// The internal points of a piece outline: graded points that belong to the outline
// without lying on its contour. The holder owns them and destroys them with itself;
// the walker does not own them and must not outlive the holder.

#include "Laybook/pattern/objects/Objet_KIV.h"

template <class T>
class t_NIntListe;
template <class T>
class t_IterNIntListe;
class t_Point_KIV;

class t_Gest_Pts_Internes
{
public:
    t_Gest_Pts_Internes();
    t_Gest_Pts_Internes(t_Gest_Pts_Internes const&) = delete;
    t_Gest_Pts_Internes& operator=(t_Gest_Pts_Internes const&) = delete;
    ~t_Gest_Pts_Internes();

    int Get_Nb_Points_Internes() const;
    // Takes ownership. FatalError "Adjunction fail." for a point already held.
    void Ajoute_Point_Interne(t_Point_KIV* point);
    // Hands ownership back without destroying. FatalError for a point not held.
    void Retire_Point_Interne(t_Point_KIV* point);
    // Appends a copy of each of the source's points (identifiers by the mode); the
    // points already held stay.
    void Duplique_Points(t_Gest_Pts_Internes const& source, CDbCopie mode);

private:
    friend class t_Iter_Points_Internes;

    // Never null while the holder lives.
    t_NIntListe<t_Point_KIV*>* Liste;
};

class t_Iter_Points_Internes
{
public:
    explicit t_Iter_Points_Internes(t_Gest_Pts_Internes const& gestionnaire);
    // Continues from the same place, independently.
    t_Iter_Points_Internes(t_Iter_Points_Internes const& source);
    t_Iter_Points_Internes& operator=(t_Iter_Points_Internes const&) = delete;
    ~t_Iter_Points_Internes();

    void Debut();
    // False at the end, leaving the output untouched. AssertionError for a null output.
    bool Suivant(t_Point_KIV** sortie);

private:
    t_IterNIntListe<t_Point_KIV*>* Iter;
};
