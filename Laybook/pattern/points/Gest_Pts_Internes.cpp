#include "Laybook/pattern/points/Gest_Pts_Internes.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/pattern/points/Point_KIV.h"

#include <QCoreApplication>

#include <vector>

t_Gest_Pts_Internes::t_Gest_Pts_Internes() : Liste(new t_NIntListe<t_Point_KIV*>) {}

t_Gest_Pts_Internes::~t_Gest_Pts_Internes()
{
    for (t_Elem<t_Point_KIV*>* cellule = Liste->Get_Premier_Elem(); cellule; cellule = cellule->Suivant)
        delete cellule->Valeur;
    delete Liste;
}

int t_Gest_Pts_Internes::Get_Nb_Points_Internes() const
{
    return Liste->Get_Nb_Elements();
}

void t_Gest_Pts_Internes::Ajoute_Point_Interne(t_Point_KIV* point)
{
    // Pointers are compared: two points at one place are still two points.
    for (t_Elem<t_Point_KIV*>* cellule = Liste->Get_Premier_Elem(); cellule; cellule = cellule->Suivant) {
        if (cellule->Valeur == point)
            KIV_FAIL("Adjunction fail.");
    }
    Liste->Ajouter_Fin(point);
}

void t_Gest_Pts_Internes::Retire_Point_Interne(t_Point_KIV* point)
{
    // The key has always been "Revoke", two bytes 0xA1, "fail"; read as Latin-1 those
    // are two U+00A1, written here in UTF-8 because translation keys are read so.
    if (!Liste->Retirer(point))
        KIV_FAIL("Revoke\xC2\xA1\xC2\xA1"
                 "fail");
}

void t_Gest_Pts_Internes::Duplique_Points(t_Gest_Pts_Internes const& source, CDbCopie mode)
{
    // Appends: what this holder held stays. The copies are made first, so a copy that
    // fails leaves the holder as it was (and copying a holder into itself copies its
    // points once).
    std::vector<t_Point_KIV*> copies;
    try {
        for (t_Elem<t_Point_KIV*>* cellule = source.Liste->Get_Premier_Elem(); cellule; cellule = cellule->Suivant)
            copies.push_back(new t_Point_KIV(cellule->Valeur, mode));
    } catch (...) {
        for (t_Point_KIV* copie : copies)
            delete copie;
        throw;
    }
    for (t_Point_KIV* copie : copies)
        Liste->Ajouter_Fin(copie);
}

t_Iter_Points_Internes::t_Iter_Points_Internes(t_Gest_Pts_Internes const& gestionnaire)
    : Iter(new t_IterNIntListe<t_Point_KIV*>(gestionnaire.Liste))
{
}

t_Iter_Points_Internes::~t_Iter_Points_Internes()
{
    delete Iter;
}

t_Iter_Points_Internes::t_Iter_Points_Internes(t_Iter_Points_Internes const& source)
    : Iter(new t_IterNIntListe<t_Point_KIV*>(*source.Iter))
{
}

void t_Iter_Points_Internes::Debut()
{
    Iter->Debut();
}

bool t_Iter_Points_Internes::Suivant(t_Point_KIV** sortie)
{
    KIV_ASSERT(sortie != nullptr);
    return Iter->Suivant(sortie);
}
