#include "Laybook/pattern/seams/Coin_Couture.h"
#include "KivCore/core/Exceptions.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"

t_Coin_Couture::t_Coin_Couture()
{
    Initialiser_Coin();
}

void t_Coin_Couture::Ajouter_Sous_Objets(t_NIntListe<t_Objet_KIV*>*) const
{
    KIV_NOT_BUILT_YET();
}

void t_Coin_Couture::Initialiser_Coin()
{
    Type = 1;
    Distance_De_Coupe = 0.0;
    Selectionne = false;
    Coin_User = false;
    Couture_Entrante = nullptr;
    Couture_Sortante = nullptr;
    Coin_Suivant = nullptr;
}

t_Coin_Couture* COIN_Avoir_Premier_Coin(Gabarit_Objet const* gabarit)
{
    KIV_ASSERT(gabarit != nullptr);
    return gabarit->Premier_Coin;
}

t_Coin_Couture::t_Coin_Couture(Gabarit_Objet*, Gabarit_Objet*, t_Coin_Couture*, CDbCopie)
{
    KIV_NOT_BUILT_YET();
}

void COIN_Ajouter_Coin_Fin(Gabarit_Objet*, t_Coin_Couture*)
{
    KIV_NOT_BUILT_YET();
}

void COIN_Retirer_Et_Eliminer(Gabarit_Objet*, t_Coin_Couture**)
{
    KIV_NOT_BUILT_YET();
}

// Waiting for its own Part.
e_Cote_Couture COIN_Avoir_Cote_Couture(e_Cote_Coin)
{
    KIV_NOT_BUILT_YET();
}

bool COIN_Est_Vecteur_Frontiere(Gabarit_Objet*, t_Point_KIV*, t_Coin_Couture**)
{
    KIV_NOT_BUILT_YET();
}
