// The group seen as a tree of pattern objects: the listing every walk over a group's
// objects starts from, renumbering, the identifiers in use, and selection.

#include "Laybook/pattern/groups/Groupe_Objet.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/pattern/darts/Pince_Interne.h"
#include "Laybook/pattern/iterators/Iter_KIVSt.h"
#include "Laybook/pattern/links/Lien_Objet.h"
#include "Laybook/pattern/mirrors/Miroir.h"
#include "Laybook/pattern/outlines/Droit_Fil.h"
#include "Laybook/pattern/outlines/Gabarit_Edition.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "Laybook/pattern/text/Texte_KIV.h"

namespace {

// Curve points follow their curve's selection, never the group's.
constexpr short k_Type_Vecteur_Courbe = 3;

// The object, then what it lists itself, right behind it.
void ajouterAvecSesSousObjets(t_NIntListe<t_Objet_KIV*>* liste, t_Objet_KIV* objet)
{
    liste->Ajouter_Fin(objet);
    objet->Ajouter_Sous_Objets(liste);
}

// The part of the listing a copy of the group's own objects takes too.
void ajouterGabaritsEtVecteurs(Groupe_Objet const& groupe, t_NIntListe<t_Objet_KIV*>* liste)
{
    t_Iter_Gabarit gabarits(&groupe);
    Gabarit_Objet* gabarit = nullptr;
    while (gabarits.Suivant(gabarit))
        ajouterAvecSesSousObjets(liste, gabarit);
    t_Iter_Vecteur vecteurs(&groupe);
    t_Point_KIV* vecteur = nullptr;
    while (vecteurs.Suivant(vecteur))
        ajouterAvecSesSousObjets(liste, vecteur);
}

} // namespace

void Groupe_Objet::Ajouter_Sous_Objets_Avec_Ou_Sans_Template(t_NIntListe<t_Objet_KIV*>* liste,
                                                             e_Inclut_Template const& inclut) const
{
    KIV_ASSERT(liste != nullptr);
    // Duplicates are kept: a point reached by two paths is listed twice, and the
    // callers that move points take each once themselves.
    ajouterGabaritsEtVecteurs(*this, liste);
    t_Iter_Lien liens(this);
    Lien_Objet* lien = nullptr;
    while (liens.Suivant(lien))
        ajouterAvecSesSousObjets(liste, lien);
    t_Iter_Pince_Interne pinces(this);
    t_Pince_Interne* pince = nullptr;
    while (pinces.Suivant(pince))
        ajouterAvecSesSousObjets(liste, pince);
    // The texts are not pattern objects; their centres are.
    for (t_Texte_KIV* texte : Textes)
        ajouterAvecSesSousObjets(liste, texte->center());
    if (G_Avec_Droit_Fil(this))
        ajouterAvecSesSousObjets(liste, Get_Centre_Droit_Fil(this));
    // The mirror's children are the group's own objects, listed above.
    if (Miroir != nullptr)
        liste->Ajouter_Fin(Miroir);
    if (inclut == e_Avec_Template && Template != nullptr)
        ajouterAvecSesSousObjets(liste, Template);
}

t_NIntListe<t_Objet_KIV*> Groupe_Objet::Copier_Mes_Sous_Objects() const
{
    t_NIntListe<t_Objet_KIV*> liste;
    ajouterGabaritsEtVecteurs(*this, &liste);
    return liste;
}

void Groupe_Objet::Changer_Identificateurs(e_Inclut_Template inclut)
{
    switch (inclut) {
    case e_Sans_Template: {
        // Listed before any number is taken, so a listing that fails renumbers nothing.
        t_NIntListe<t_Objet_KIV*> sous_objets;
        Ajouter_Sous_Objets_Avec_Ou_Sans_Template(&sous_objets, e_Sans_Template);
        Set_Num_ID(CDbID());
        Detail_Listes::Parcourir(sous_objets, [](t_Objet_KIV* objet) { objet->Set_Num_ID(CDbID()); });
        break;
    }
    case e_Avec_Template:
        Tout_Changer_Identificateurs();
        break;
    default:
        KIV_FAIL("Change id error.");
    }
}

void Groupe_Objet::Recenser_Identificateurs(std::set<CDbID>* identifiants) const
{
    KIV_ASSERT(identifiants != nullptr);
    t_NIntListe<t_Objet_KIV*> sous_objets;
    Ajouter_Sous_Objets(&sous_objets);
    identifiants->insert(Get_Num_ID());
    Detail_Listes::Parcourir(sous_objets,
                             [identifiants](t_Objet_KIV* objet) { identifiants->insert(objet->Get_Num_ID()); });
}

void Set_Selection_Objets_Groupe(Groupe_Objet* groupe, bool selection)
{
    KIV_ASSERT(groupe != nullptr);
    t_Iter_Gabarit gabarits(groupe);
    Gabarit_Objet* gabarit = nullptr;
    while (gabarits.Suivant(gabarit))
        Set_Selection_G(gabarit, selection);
    t_Iter_Vecteur_Groupe points;
    points.Debut(groupe);
    t_Point_KIV* point = nullptr;
    while (points.Suivant(point)) {
        if (Get_Type_Vecteur(point) != k_Type_Vecteur_Courbe)
            Set_Selection_Vecteur(point, selection);
    }
    t_Iter_Lien liens(groupe);
    Lien_Objet* lien = nullptr;
    while (liens.Suivant(lien)) {
        if (L_Est_Lien_Courbe(lien))
            Set_Selection_Lien(lien, selection);
    }
    for (t_Texte_KIV* texte : groupe->Textes)
        texte->setSelected(selection);
    if (G_Avec_Droit_Fil(groupe))
        Set_Selection_Droit_Fil(groupe, selection);
}

void Tout_Selection_Groupe(Groupe_Objet* groupe, bool selection)
{
    KIV_ASSERT(groupe != nullptr);
    groupe->Set_Selection(selection);
    Set_Selection_Objets_Groupe(groupe, selection);
}

void Tout_Selection_Groupe(Groupe_Objet* groupe, bool selection, bool autre)
{
    KIV_ASSERT(groupe != nullptr);
    groupe->Set_Selection(selection, autre);
    Set_Selection_Objets_Groupe(groupe, selection);
}
