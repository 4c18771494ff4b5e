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
e_Cote_Coin COIN_Avoir_Cote_Coin(e_Cote_Couture)
{
    KIV_NOT_BUILT_YET();
}

short COIN_Get_Type(t_Coin_Couture*)
{
    KIV_NOT_BUILT_YET();
}

void COIN_Set_Type(t_Coin_Couture*, short)
{
    KIV_NOT_BUILT_YET();
}

void COIN_Set_Distance_De_Coupe(t_Coin_Couture*, double)
{
    KIV_NOT_BUILT_YET();
}

void COIN_Set_Est_Coin_User(t_Coin_Couture*, bool)
{
    KIV_NOT_BUILT_YET();
}

void COIN_Set_Couture(t_Coin_Couture*, short, t_Couture*)
{
    KIV_NOT_BUILT_YET();
}

t_Coin_Couture* COIN_Avoir_Coin_Selon_Couture(Gabarit_Objet const*, t_Couture const*, e_Cote_Couture)
{
    KIV_NOT_BUILT_YET();
}
