#pragma once

// The stretch of cut line that leaves an outline when a run of seams goes from the
// external to the internal state: its points and curves in order, with the seams
// whose run produced it. The contour lists what the conversion moved; it owns none
// of it, and its iterators never own the contour.

#include "Laybook/pattern/objects/Objet_KIV.h"
#include "Laybook/pattern/outlines/Courbe_Objet.h"

#include <QList>

#include <optional>

class t_Couture_Patt;
class t_Point_KIV;

class t_Contour_Externe : public t_Objet_KIV
{
public:
    t_Contour_Externe() = default;
    t_Contour_Externe(t_Contour_Externe const&) = delete;
    t_Contour_Externe& operator=(t_Contour_Externe const&) = delete;
    ~t_Contour_Externe() override;

    // The contour reports no sub-objects: what it lists belongs to the outline.
    void Ajouter_Sous_Objets(t_NIntListe<t_Objet_KIV*>* liste) const override;

    bool Possede_Contour() const { return !Objets.isEmpty(); }
    // Empties the objects only; the seams and the three points stay.
    void Vider_Contour() { Objets.clear(); }
    // An object already listed is not listed again; AssertionError for null.
    void Ajoute_Au_Contour(t_Objet_KIV* objet);
    void Ajoute_Couture(t_Couture_Patt* couture);
    // A seam that is not listed is ignored.
    void Retire_Couture(t_Couture_Patt* couture);

    // The first and last point in contour order: the end object itself, or the
    // intermediate vector of an end curve next to its neighbour point.
    t_Point_KIV* Get_Premier_Point() const;
    t_Point_KIV* Get_Dernier_Point() const;
    // Whether the points are chained along their next links; FatalError
    // "Unexpected value" when the first two agree with neither direction.
    bool Get_Sens_Suivant() const;
    // Chains the contour's points in the direction, closing the ring for a closed
    // contour. Points outside the contour keep their links.
    void Ajuste_Pointeurs_Suivant_Precedent(bool sens_suivant);

    // Where the stretch starts and ends; both null for a closed contour.
    t_Point_KIV* Premier_Point = nullptr;
    t_Point_KIV* Dernier_Point = nullptr;
    // The outline's first contour point before a closed conversion.
    t_Point_KIV* Point_Origine = nullptr;
    // Points and curves; a curve stands for its intermediate vectors and sits next to
    // one of its ends.
    QList<t_Objet_KIV*> Objets;
    QList<t_Couture_Patt*> Coutures;
};

// The intermediate vector of a curve at one end of the list (the head when premier),
// nearest the curve's neighbour point. AssertionError when the neighbour is not a
// point or the vector is missing; FatalError "Unexpected value" when the neighbour
// is not one of the curve's ends.
t_Point_KIV* Avoir_Point_Terminal(t_Contour_Externe const& contour, Courbe_Objet const& courbe, bool premier);

class t_Iter_CExt_Coutures
{
public:
    explicit t_Iter_CExt_Coutures(t_Contour_Externe const& contour) : Contour(&contour) {}

    // Null after the last seam.
    t_Couture_Patt* next();
    void reset() { Indice = 0; }

private:
    t_Contour_Externe const* Contour;
    int Indice = 0;
};

// A range [Bas, Haut) of the object list, walked from Bas up or from Haut - 1 down.
class t_Iter_CExt_Objets
{
public:
    explicit t_Iter_CExt_Objets(t_Contour_Externe const& contour);
    // From one object to the other, both included, in whichever direction the second
    // lies. An object not listed leaves that end of the range at the list's end.
    t_Iter_CExt_Objets(t_Contour_Externe const& contour, t_Objet_KIV* de, t_Objet_KIV* a);

    // Null once the range is walked.
    t_Objet_KIV* next();
    void reset() { Courant = Inverse ? Haut - 1 : Bas; }
    void setReverse(bool inverse)
    {
        Inverse = inverse;
        reset();
    }

private:
    t_Contour_Externe const* Contour;
    int Bas = 0;
    int Haut = 0;
    int Courant = 0;
    bool Inverse = false;
};

// The contour's points in order, each curve giving its intermediate vectors.
class t_Iter_CExt_Points
{
public:
    explicit t_Iter_CExt_Points(t_Contour_Externe const& contour) : Contour(&contour) {}

    // Null at the end, and at an object that is neither point nor curve: callers
    // stop at the first null.
    t_Point_KIV* next();
    void reset();
    // The point before the first object; AssertionError when there is none.
    t_Point_KIV* getFirstPoint() const;

private:
    t_Contour_Externe const* Contour;
    int Indice = 0;
    std::optional<t_Iter_Courbe_Points> Points_Courbe;
};
