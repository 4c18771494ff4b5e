#pragma once

// Walks over the chains of the pattern model. The model chains its objects instead of
// holding them in containers: each object links to the next of its kind and the owner
// holds the first. Every walker shares one protocol: Suivant yields the current
// element and steps; the walk ends at a null link, back at its first element, or
// after yielding the stop element (only when it differs from the first, or, for the
// point walks, in stop mode 1).
//
// Walkers are small values built on the stack. They hold raw pointers into the chains
// and own nothing except the internal-point walker of the outline point walk.

#include "KivCore/core/Exceptions.h"

#include <cstdint>

class CDbPlan;
class Courbe_Objet;
class Gabarit_Objet;
class Groupe_Objet;
class Lien_Objet;
class t_Coin_Couture;
class t_Couture;
class t_Iter_Points_Internes;
class t_Pince_Contour;
class t_Pince_Interne;
class t_Pli;
class t_Point_KIV;
class t_Shirring;

template <class T>
class t_Iter_KIVSt
{
public:
    virtual ~t_Iter_KIVSt() = default;

    virtual T* Get_Suivant(T const* element) = 0;
    virtual T* Get_Precedent(T const* element) = 0;
    // The current element is the stop element and differs from the first.
    virtual bool Courant_Est_A_La_Fin();

    // False, handing out nothing, once the walk is over; otherwise hands out the
    // current element and steps (backwards when Direction is not 0).
    bool Suivant(T*& sortie);
    bool Suivant(T** sortie);

    T* Courant = nullptr;
    T* Premier = nullptr;
    T* Arret = nullptr;
    bool Fini = true;
    // 0 walks with Get_Suivant; any other value with Get_Precedent. Constructors set 0.
    std::int32_t Direction = 0;

protected:
    // An empty walk: no element, finished.
    t_Iter_KIVSt() = default;
    t_Iter_KIVSt(t_Iter_KIVSt const&) = default;
    t_Iter_KIVSt& operator=(t_Iter_KIVSt const&) = default;

    // Current, first and stop := the chain's first element; finished without one.
    void Partir_De(T* premier)
    {
        Courant = premier;
        Premier = premier;
        Arret = premier;
        Fini = premier == nullptr;
    }
};

template <class T>
bool t_Iter_KIVSt<T>::Courant_Est_A_La_Fin()
{
    return Courant == Arret && Courant != Premier;
}

template <class T>
bool t_Iter_KIVSt<T>::Suivant(T*& sortie)
{
    if (Courant == nullptr || Fini)
        return false;
    T* const element = Courant;
    // The end test runs on the element about to be handed out, before stepping.
    if (Courant_Est_A_La_Fin()) {
        Fini = true;
    } else {
        Courant = Direction != 0 ? Get_Precedent(element) : Get_Suivant(element);
        if (Courant == nullptr || Courant == Premier)
            Fini = true;
    }
    sortie = element;
    return true;
}

template <class T>
bool t_Iter_KIVSt<T>::Suivant(T** sortie)
{
    KIV_ASSERT(sortie != nullptr);
    return Suivant(*sortie);
}

// Which groups of a plan the group walk hands out; any other value hands out all.
enum e_Iter_Groupe : std::int32_t {
    e_Iter_Tous_Groupes = 0,
    e_Iter_Pieces = 1,
    e_Iter_Non_Pieces = 2,
    // Groups whose display state is 1, the state every new group starts in.
    e_Iter_Etat_Affichage_1 = 3
};

// The simple walks: forwards only (a backward step raises "Invalid Operation").

class t_Iter_Groupe : public t_Iter_KIVSt<Groupe_Objet>
{
public:
    t_Iter_Groupe(CDbPlan const* plan, e_Iter_Groupe filtre);

    // Current := the plan's first group that passes the filter; first and stop stay.
    Groupe_Objet* Debut(CDbPlan const* plan, e_Iter_Groupe filtre);
    Groupe_Objet* Get_Suivant(Groupe_Objet const* groupe) override;
    Groupe_Objet* Get_Precedent(Groupe_Objet const* groupe) override;

    e_Iter_Groupe Filtre = e_Iter_Tous_Groupes;

private:
    bool Passe_Filtre(Groupe_Objet const* groupe) const;
};

class t_Iter_Gabarit : public t_Iter_KIVSt<Gabarit_Objet>
{
public:
    // An empty walk, for the composite walkers before they are started.
    t_Iter_Gabarit() = default;
    explicit t_Iter_Gabarit(Groupe_Objet const* groupe);

    // Sets the current element and the finished flag only.
    Gabarit_Objet* Debut(Groupe_Objet const* groupe);
    Gabarit_Objet* Get_Suivant(Gabarit_Objet const* gabarit) override;
    Gabarit_Objet* Get_Precedent(Gabarit_Objet const* gabarit) override;
};

class t_Iter_Lien : public t_Iter_KIVSt<Lien_Objet>
{
public:
    t_Iter_Lien() = default;
    explicit t_Iter_Lien(Groupe_Objet const* groupe);

    Lien_Objet* Debut(Groupe_Objet const* groupe);
    Lien_Objet* Get_Suivant(Lien_Objet const* lien) override;
    Lien_Objet* Get_Precedent(Lien_Objet const* lien) override;
};

class t_Iter_Pince_Interne : public t_Iter_KIVSt<t_Pince_Interne>
{
public:
    explicit t_Iter_Pince_Interne(Groupe_Objet const* groupe);

    t_Pince_Interne* Get_Suivant(t_Pince_Interne const* pince) override;
    t_Pince_Interne* Get_Precedent(t_Pince_Interne const* pince) override;
};

class t_Iter_Courbe : public t_Iter_KIVSt<Courbe_Objet>
{
public:
    t_Iter_Courbe() = default;
    explicit t_Iter_Courbe(Gabarit_Objet const* gabarit);

    Courbe_Objet* Get_Suivant(Courbe_Objet const* courbe) override;
    Courbe_Objet* Get_Precedent(Courbe_Objet const* courbe) override;
};

class t_Iter_Couture : public t_Iter_KIVSt<t_Couture>
{
public:
    t_Iter_Couture() = default;
    explicit t_Iter_Couture(Gabarit_Objet const* gabarit);

    t_Couture* Debut(Gabarit_Objet const* gabarit);
    t_Couture* Get_Suivant(t_Couture const* couture) override;
    t_Couture* Get_Precedent(t_Couture const* couture) override;
};

class t_Iter_Coin_Couture : public t_Iter_KIVSt<t_Coin_Couture>
{
public:
    explicit t_Iter_Coin_Couture(Gabarit_Objet const* gabarit);

    t_Coin_Couture* Get_Suivant(t_Coin_Couture const* coin) override;
    t_Coin_Couture* Get_Precedent(t_Coin_Couture const* coin) override;
};

class t_Iter_Pince_Contour : public t_Iter_KIVSt<t_Pince_Contour>
{
public:
    explicit t_Iter_Pince_Contour(Gabarit_Objet const* gabarit);

    t_Pince_Contour* Get_Suivant(t_Pince_Contour const* pince) override;
    t_Pince_Contour* Get_Precedent(t_Pince_Contour const* pince) override;
};

class t_Iter_Pli : public t_Iter_KIVSt<t_Pli>
{
public:
    explicit t_Iter_Pli(Gabarit_Objet const* gabarit);

    t_Pli* Get_Suivant(t_Pli const* pli) override;
    t_Pli* Get_Precedent(t_Pli const* pli) override;
};

class t_Iter_Shirring : public t_Iter_KIVSt<t_Shirring>
{
public:
    explicit t_Iter_Shirring(Gabarit_Objet const* gabarit);

    t_Shirring* Get_Suivant(t_Shirring const* shirring) override;
    t_Shirring* Get_Precedent(t_Shirring const* shirring) override;
};

// The free points of a group (an open chain) or the contour of an outline (a ring),
// along the points' next links; backwards along their previous links.
class t_Iter_Vecteur : public t_Iter_KIVSt<t_Point_KIV>
{
public:
    t_Iter_Vecteur() = default;
    explicit t_Iter_Vecteur(Groupe_Objet const* groupe);
    explicit t_Iter_Vecteur(Gabarit_Objet const* gabarit);

    t_Point_KIV* Debut(Groupe_Objet const* groupe);
    t_Point_KIV* Debut(Gabarit_Objet const* gabarit);
    t_Point_KIV* Get_Suivant(t_Point_KIV const* point) override;
    t_Point_KIV* Get_Precedent(t_Point_KIV const* point) override;
    // The current point is the stop point and (differs from the first or the stop
    // mode is 1).
    bool Courant_Est_A_La_Fin() override;

    // 0: once around back to the first point; 1: ends after the stop point, also when
    // that is the first point.
    std::int32_t Mode_Arret = 0;

protected:
    // A step of the walk from a point to the next one it hands out. A ring that
    // never comes back to the walk's first point would be walked for ever: past as
    // many steps as a contour may hold points, FatalError "Unexpected error.".
    t_Point_KIV* Pas_Borne(t_Point_KIV const* depuis, t_Point_KIV* vers);

private:
    // Steps since the walk left its first point.
    std::int32_t Pas_Faits = 0;
};

class t_Iter_Vecteur_G : public t_Iter_Vecteur
{
public:
    // Which points a composite walk leaves out.
    enum e_Type_Iter : std::int32_t {
        e_Tous_Les_Vecteurs = 0,
        // Outline walk: not the control points of the outline's curves.
        e_Sans_Controle_Courbes = 1,
        // Outline walk: not the points of the seams' inner curves.
        e_Sans_Courbes_Coutures = 2
    };

    ~t_Iter_Vecteur_G() override = default;

    e_Type_Iter Type_Iter = e_Tous_Les_Vecteurs;

protected:
    t_Iter_Vecteur_G() = default;
    t_Iter_Vecteur_G(t_Iter_Vecteur_G const&) = default;
    t_Iter_Vecteur_G& operator=(t_Iter_Vecteur_G const&) = default;
};

// Owns the walker over an outline's internal points.
class t_Iter_Gab_Points_Internes
{
public:
    explicit t_Iter_Gab_Points_Internes(t_Iter_Points_Internes* iter) : Iter(iter) {}
    t_Iter_Gab_Points_Internes(t_Iter_Gab_Points_Internes const&) = delete;
    t_Iter_Gab_Points_Internes& operator=(t_Iter_Gab_Points_Internes const&) = delete;
    ~t_Iter_Gab_Points_Internes();

    t_Iter_Points_Internes* Iter;
};

// Every point of an outline, one per call: the contour, the curves' control points,
// the internal points, then the control and inner points of the seams' inner curves.
// The walk resumes from the point handed out last; another point replays it.
class t_Iter_Vecteur_Gabarit : public t_Iter_Vecteur_G
{
public:
    // Empty until Debut.
    t_Iter_Vecteur_Gabarit() = default;
    // Copies the iteration state; the copy gets its own internal-point walker.
    t_Iter_Vecteur_Gabarit(t_Iter_Vecteur_Gabarit const& source);
    t_Iter_Vecteur_Gabarit& operator=(t_Iter_Vecteur_Gabarit const& source);
    ~t_Iter_Vecteur_Gabarit() override;

    t_Point_KIV* Debut(Gabarit_Objet const* gabarit, e_Type_Iter type);
    t_Point_KIV* Get_Suivant(t_Point_KIV const* point) override;
    // No backward walk: null.
    t_Point_KIV* Get_Precedent(t_Point_KIV const* point) override;

    t_Point_KIV* Dernier = nullptr;
    Gabarit_Objet const* Gabarit = nullptr;
    // 0 not started, 1 contour, 2 curve control points, 3 internal points, 4 seam
    // curve points, 5 finished.
    std::int32_t Phase = 0;
    t_Iter_Vecteur Iter_Contour;
    t_Iter_Gab_Points_Internes* Iter_Points_Internes = nullptr;
    t_Iter_Courbe Iter_Courbes;
    Courbe_Objet* Courbe = nullptr;
    t_Iter_Couture Iter_Coutures;
    t_Couture* Couture = nullptr;
    // Position in the seam's inner curve; -1 when the next seam is due.
    short Index = -1;

private:
    // The point after the one handed out last, from the phase the walk stands in.
    t_Point_KIV* Pas();
};

// Every point of a group: each outline's points, the group's own points, the points
// of the links' curves, the texts' centres and the grain line's centre.
class t_Iter_Vecteur_Groupe : public t_Iter_Vecteur_G
{
public:
    // Empty until Debut.
    t_Iter_Vecteur_Groupe() = default;
    t_Iter_Vecteur_Groupe(t_Iter_Vecteur_Groupe const& source);
    // Copies the state the current phase uses.
    t_Iter_Vecteur_Groupe& operator=(t_Iter_Vecteur_Groupe const& source);
    ~t_Iter_Vecteur_Groupe() override = default;

    t_Point_KIV* Debut(Groupe_Objet* groupe);
    t_Point_KIV* Debut(Groupe_Objet* groupe, e_Type_Iter type);
    t_Point_KIV* Get_Suivant(t_Point_KIV const* point) override;
    // No backward walk: null.
    t_Point_KIV* Get_Precedent(t_Point_KIV const* point) override;

    t_Point_KIV* Dernier = nullptr;
    Groupe_Objet* Groupe = nullptr;
    // 0 not started, 1 outlines, 2 own points, 3 link curves, 4 texts, 5 grain line,
    // 6 finished.
    std::int32_t Phase = 0;
    t_Iter_Gabarit Iter_Gabarits;
    Gabarit_Objet* Gabarit = nullptr;
    t_Iter_Vecteur_Gabarit Iter_Vecteurs_Gabarit;
    t_Iter_Vecteur Iter_Vecteurs_Groupe;
    t_Iter_Lien Iter_Liens;
    Lien_Objet* Lien = nullptr;
    // Position in the link's curve; -1 when the next link is due.
    short Index_Courbe = -1;
    // 1-based position in the group's text list.
    short Index_Texte = 0;

private:
    t_Point_KIV* Pas();
};

// The contour of an outline with each curve stood in by its two ends and its control
// point: the inner points of a curve are never handed out.
class t_Iter_Vecteur_Sans_Cbe_Gab : public t_Iter_Vecteur
{
public:
    // Once around the contour from the point. AssertionError for a null outline, a
    // point off the contour, or a point inside a curve.
    t_Iter_Vecteur_Sans_Cbe_Gab(Gabarit_Objet* gabarit, t_Point_KIV* depuis);
    // From the first point up to and including the second.
    t_Iter_Vecteur_Sans_Cbe_Gab(Gabarit_Objet* gabarit, t_Point_KIV* depuis, t_Point_KIV* jusqua);

    t_Point_KIV* Debut(t_Point_KIV* point);
    t_Point_KIV* Get_Suivant(t_Point_KIV const* point) override;
    t_Point_KIV* Get_Precedent(t_Point_KIV const* point) override;
    void Ajuste_Indicateurs_Selon_Vecteur(t_Point_KIV const* point);

    Gabarit_Objet* Gabarit = nullptr;
    // The curve being crossed, or null.
    Courbe_Objet* Courbe = nullptr;
    // The curve is met in its own order (its first point first).
    bool Meme_Sens = false;
    // 0 on a plain contour point, 1 on the end where the walk enters the curve, 2 on
    // its control point, 3 on the end where it leaves.
    std::int32_t Etat = 0;

private:
    t_Point_KIV* Etape_Suivante(t_Point_KIV const* point);
    t_Point_KIV* Etape_Precedente(t_Point_KIV const* point);
};
