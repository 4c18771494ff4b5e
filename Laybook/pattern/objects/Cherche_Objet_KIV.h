#pragma once

// Turns an identifier back into the object that bears it, inside a plan, a group or
// an outline. Every search walks the owner's lists in list order and stops at the
// first match; every output is cleared before the walk, so a fruitless search leaves
// them all null. A null owner or output raises AssertionError (owner first, then the
// outputs in order); the optional list of the point searches may be null.

#include "Laybook/base/CDbID.h"

#include <QList>

class CDbPlan;
class Courbe_Objet;
class Gabarit_Objet;
class Groupe_Objet;
class Lien_Objet;
class t_Coin_Couture;
class t_Couture;
class t_Objet_KIV;
class t_Pince_Contour;
class t_Pince_Interne;
class t_Pli;
class t_Point_KIV;
class t_Shirring;
class t_Texte_KIV;

class t_Cherche_Objet_KIV
{
public:
    static bool Objet_Selon_ID(CDbPlan const* plan, CDbID id, Groupe_Objet** groupe);

    static bool Objet_Selon_ID(Groupe_Objet const* groupe, CDbID id, Gabarit_Objet** gabarit);
    // The group's own point list only.
    static bool Vecteur_Groupe_Selon_ID(Groupe_Objet const* groupe, CDbID id, t_Point_KIV** point);
    static bool Objet_Selon_ID(Groupe_Objet const* groupe, CDbID id, Lien_Objet** lien);
    static bool Objet_Selon_ID(Groupe_Objet const* groupe, CDbID id, t_Pince_Interne** pince);
    // By the identifier of the text's centre point. FatalError "Unexpected error." for
    // the unknown identifier.
    static bool Objet_Selon_ID(Groupe_Objet const* groupe, CDbID id, t_Texte_KIV** texte);

    static bool Objet_Selon_ID(Gabarit_Objet const* gabarit, CDbID id, Courbe_Objet** courbe);
    static bool Objet_Selon_ID(Gabarit_Objet const* gabarit, CDbID id, t_Couture** couture);
    static bool Objet_Selon_ID(Gabarit_Objet const* gabarit, CDbID id, t_Coin_Couture** coin);
    static bool Objet_Selon_ID(Gabarit_Objet const* gabarit, CDbID id, t_Pince_Contour** pince);
    static bool Objet_Selon_ID(Gabarit_Objet const* gabarit, CDbID id, t_Pli** pli);
    static bool Objet_Selon_ID(Gabarit_Objet const* gabarit, CDbID id, t_Shirring** shirring);
    // Every point of the outline. With a list, every match is appended and the point
    // stays null; the result is whether the list holds anything.
    static bool Objet_Selon_ID(Gabarit_Objet const* gabarit, CDbID id, t_Point_KIV** point,
                               QList<t_Point_KIV*>* liste);
    static bool Objet_Selon_ID(Gabarit_Objet const* gabarit, CDbID id, t_Point_KIV** point);

    // Outline curves first, then the links' curves; the holder found is set, the
    // other stays null.
    static bool Objet_Selon_ID(Groupe_Objet const* groupe, CDbID id, Courbe_Objet** courbe,
                               Gabarit_Objet** gabarit, Lien_Objet** lien);
    static bool Objet_Selon_ID(Groupe_Objet const* groupe, CDbID id, t_Couture** couture, Gabarit_Objet** gabarit);
    static bool Objet_Selon_ID(Groupe_Objet const* groupe, CDbID id, t_Coin_Couture** coin, Gabarit_Objet** gabarit);
    static bool Objet_Selon_ID(Groupe_Objet const* groupe, CDbID id, t_Pince_Contour** pince,
                               Gabarit_Objet** gabarit);
    static bool Objet_Selon_ID(Groupe_Objet const* groupe, CDbID id, t_Pli** pli, Gabarit_Objet** gabarit);
    static bool Objet_Selon_ID(Groupe_Objet const* groupe, CDbID id, t_Shirring** shirring, Gabarit_Objet** gabarit);
    // Every point of the group: own points, outline points, link curve points, text
    // centres, the grain-line centre of a piece.
    static bool Objet_Selon_ID(Groupe_Objet const* groupe, CDbID id, t_Point_KIV** point,
                               QList<t_Point_KIV*>* liste, Gabarit_Objet** gabarit);
    static bool Objet_Selon_ID(Groupe_Objet const* groupe, CDbID id, t_Point_KIV** point, Gabarit_Objet** gabarit);
    // Any object of the group, the group itself first.
    static bool Objet_Selon_ID(Groupe_Objet const* groupe, CDbID id, t_Objet_KIV** objet);
};
