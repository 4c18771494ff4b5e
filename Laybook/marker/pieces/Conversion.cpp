#include "Laybook/marker/pieces/Conversion.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/pattern/points/Point_KIV.h"

namespace KivSystem {

t_Lien_Avec_Controle::~t_Lien_Avec_Controle()
{
    if (Controle != nullptr)
        Detruire_Vecteur_Objet(&Controle);
}

void Get_Listes_Convrties_Piece_Grandeur(Groupe_Objet const&, t_Gradation const*, short, bool, short*,
                                         CDbVecteursObjectTable**, CDbVecteursObjectTable**, CDbLiensObjectTable**,
                                         t_NIntListe_Indicee<void*>**)
{
    KIV_NOT_BUILT_YET();
}

CDbVecteursObjectTable* Contour_Piece_Grandeur_Du_Gabarit(Gabarit_Objet*, t_Gradation const*, short, short*)
{
    KIV_NOT_BUILT_YET();
}

CDbTextObject* converKivText2MarkerText(t_Texte_KIV*, short, short, short, short, short, short)
{
    KIV_NOT_BUILT_YET();
}

void Convert_Liens_KIV_En_Liens_Mk(Groupe_Objet const*, t_Liste_Possedante<t_Lien_Avec_Controle>*,
                                   CDbVecteursObjectTable*, t_Gradation const*, short, CDbLiensObjectTable**)
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
