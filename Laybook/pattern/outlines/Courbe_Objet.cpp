#include "Laybook/pattern/outlines/Courbe_Objet.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/pattern/points/Point_KIV.h"

double Courbe_Objet::Bez_Facteur_Vecteur_1[8] = {};
double Courbe_Objet::Bez_Facteur_Vecteur_2[8] = {};
double Courbe_Objet::Bez_Facteur_Vecteur_3[8] = {};

// Constant-initialised: empty before any static initialiser runs.
std::unique_ptr<Courbe_Objet> g_Courbe;

Courbe_Objet::Courbe_Objet()
{
    Initialiser_Courbe();
    Vecteur_Ctl = Nouveau_Vecteur_Objet();
}

Courbe_Objet::~Courbe_Objet()
{
    for (int i = 1; i < 9; ++i) {
        if (Vecteurs[i] != nullptr) {
            Vecteurs[i]->Vecteur_Suivant = nullptr;
            Vecteurs[i]->Vecteur_Precedent = nullptr;
            Detruire_Vecteur_Objet(&Vecteurs[i]);
        }
    }
    for (t_Point_KIV*& vecteur : Vecteurs)
        vecteur = nullptr;
    if (Vecteur_Ctl != nullptr)
        Detruire_Vecteur_Objet(&Vecteur_Ctl);
}

void Courbe_Objet::Ajouter_Sous_Objets(t_NIntListe<t_Objet_KIV*>*) const
{
    KIV_NOT_BUILT_YET();
}

void Courbe_Objet::Initialiser_Courbe()
{
    Courbe_Suivante = nullptr;
    Vecteur_Ctl = nullptr;
    for (t_Point_KIV*& vecteur : Vecteurs)
        vecteur = nullptr;
}
