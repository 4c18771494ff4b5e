#include "Laybook/pattern/outlines/Gabarit_Objet.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/pattern/groups/Groupe_Objet.h"
#include "Laybook/pattern/points/Gest_Pts_Internes.h"

Gabarit_Objet::Gabarit_Objet()
{
    Initialiser_Gabarit();
}

Gabarit_Objet::~Gabarit_Objet()
{
    delete Points_Internes;
}

void Gabarit_Objet::Ajouter_Sous_Objets(t_NIntListe<t_Objet_KIV*>*) const
{
    KIV_NOT_BUILT_YET();
}

void Gabarit_Objet::Initialiser_Gabarit()
{
    Rect_Min_Max.Vide = true;
    Vecteur_Courant = nullptr;
    Premiere_Pince = nullptr;
    Premiere_Courbe = nullptr;
    Premier_Pli = nullptr;
    Premier_Coin = nullptr;
    Premiere_Couture = nullptr;
    Premier_Shirring = nullptr;
    Premier_Vecteur = nullptr;
    Gabarit_Suivant = nullptr;
    Sens_Contour = 0;
    Affichage_Ligne_COU_Grad = false;
    // Run only on an outline that holds nothing yet: no holder is replaced here.
    Points_Internes = new t_Gest_Pts_Internes();
}

t_Point_KIV* G_Avoir_Vecteur_Selon_Index(Gabarit_Objet const*, e_Lieu_Point, short, bool)
{
    KIV_NOT_BUILT_YET();
}

Gabarit_Objet* Nouveau_Gabarit()
{
    KIV_NOT_BUILT_YET();
}

void Ajouter_Un_Gabarit_Au_Groupe(Groupe_Objet*, Gabarit_Objet*)
{
    KIV_NOT_BUILT_YET();
}

Gabarit_Objet* Gabarits_Du_Groupe(Groupe_Objet const* groupe)
{
    KIV_ASSERT(groupe != nullptr);
    return groupe->Premier_Gabarit;
}
