#include "Laybook/pattern/groups/Groupe_Objet.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/geo/FctTransfert.h"
#include "Laybook/pattern/groups/Gestion_Vues.h"
#include "Laybook/pattern/mirrors/Miroir.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "Laybook/pattern/text/Texte_KIV.h"

CDbPieceInfo::CDbPieceInfo()
    : Vecteur_Centre_Droit_Fil(Nouveau_Vecteur_Objet())
{
    Vecteur_Centre_Droit_Fil->Type_Vecteur = 1;
}

CDbPieceInfo::~CDbPieceInfo()
{
    if (Vecteur_Centre_Droit_Fil != nullptr)
        Detruire_Vecteur_Objet(&Vecteur_Centre_Droit_Fil);
}

Groupe_Objet::Groupe_Objet(bool piece)
{
    try {
        Vues = new t_Gestion_Vues();
        Initialiser_Groupe(piece);
    } catch (...) {
        // The destructor does not run for a half-built group.
        Liberer_Possessions();
        throw;
    }
}

Groupe_Objet::~Groupe_Objet()
{
    // The purge of the outline, point, link and dart chains runs here first once it
    // is written; a group that never held any has nothing to purge.
    Liberer_Possessions();
}

void Groupe_Objet::Liberer_Possessions() noexcept
{
    delete Template;
    Template = nullptr;
    qDeleteAll(Textes);
    Textes.clear();
    delete Piece_Info;
    Piece_Info = nullptr;
    Plan = nullptr;
    delete Vues;
    Vues = nullptr;
    delete Fct_Transfert;
    Fct_Transfert = nullptr;
    delete Miroir;
    Miroir = nullptr;
    delete Arbres_Traits;
    Arbres_Traits = nullptr;
}

void Groupe_Objet::Ajouter_Sous_Objets(t_NIntListe<t_Objet_KIV*>*) const
{
    KIV_NOT_BUILT_YET();
}

void Groupe_Objet::Initialiser_Groupe(bool piece)
{
    Selectionne = false;
    Couleur = RGBColor{0, 0, 0};
    Lock = e_Lock_3;
    Rect_Englobant = Rect_Reel();
    Bornes_Calculees = true;
    Gabarit_Courant = nullptr;
    Premier_Gabarit = nullptr;
    Vecteur_Courant = nullptr;
    Premier_Vecteur = nullptr;
    Lien_Courant = nullptr;
    Premier_Lien = nullptr;
    Premiere_Pince_Interne = nullptr;
    Groupe_Suivant = nullptr;
    Template = nullptr;
    Est_Template_De_Groupe = false;
    Etat_Affichage = e_Etat_Affiche;
    Mode_Gradation = e_Mode_Gradation_0;
    Est_Piece = piece;
    Piece_Info = new CDbPieceInfo();
    if (piece)
        Textes.append(new t_Texte_KIV());
    Plan = nullptr;
    Maitre = CDbID::ID_Inconnu;
    // The clone list of a group that owns nothing yet is empty already.
    Fct_Transfert = new t_FctTransfert();
    Echelle_X = 1.0;
    Echelle_Y = 1.0;
    Miroir = nullptr;
    Arbres_Traits = new t_NIntListe<t_Trait_Arbre*>();
}
