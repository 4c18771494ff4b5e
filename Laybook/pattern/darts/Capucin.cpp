#include "Laybook/pattern/darts/Capucin.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/containers/Trieur_Liste.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/pattern/darts/Pince_Contour.h"
#include "Laybook/pattern/grading/Gradation_Vecteur.h"
#include "Laybook/pattern/links/Liens_Groupe.h"
#include "Laybook/pattern/outlines/Courbe_Objet.h"
#include "Laybook/pattern/outlines/Courbes_Gabarit.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/outlines/Parcours_Contour.h"
#include "Laybook/pattern/pleats/Pli.h"
#include "Laybook/pattern/points/Listes_Vecteurs.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "Laybook/pattern/points/Rotateur.h"
#include "Laybook/pattern/seams/Coin_Couture.h"
#include "Laybook/pattern/seams/Couture.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace {

// The vectors from premier (included) up to arret (excluded), one link at a time in
// the direction given. The walk is made whole before any caller acts on it: a ring
// broken by a missing link, or one that never reaches arret within one turn, raises
// "Unexpected error." and so changes nothing.
std::vector<t_Point_KIV*> Troncon(t_Point_KIV* premier, t_Point_KIV const* arret, bool sens)
{
    KIV_ASSERT(premier != nullptr && arret != nullptr);
    std::vector<t_Point_KIV*> vecteurs;
    for (t_Point_KIV* v = premier; v != arret; v = sens ? v->Vecteur_Suivant : v->Vecteur_Precedent) {
        if (v == nullptr || (v == premier && !vecteurs.empty()) || int(vecteurs.size()) >= k_Max_Vecteurs_Contour)
            KIV_FAIL("Unexpected error.");
        vecteurs.push_back(v);
    }
    return vecteurs;
}

// One element per hard vector of the stretch and one per run of curve points: the
// control vector of the curve that holds the run, or null when no curve of the
// outline holds it. A run ends at the next hard vector, as a jump over the curve.
std::vector<t_Point_KIV*> Durs_Et_Controles(Gabarit_Objet const* gabarit, std::vector<t_Point_KIV*> const& troncon)
{
    std::vector<t_Point_KIV*> elements;
    for (std::size_t i = 0; i < troncon.size(); ++i) {
        t_Point_KIV* v = troncon[i];
        if (v->Type_Vecteur != t_Point_Caract::k_Type_Point_De_Courbe) {
            elements.push_back(v);
            continue;
        }
        Courbe_Objet* courbe = nullptr;
        elements.push_back(G_Est_Intermediaire_Dans_Courbe(gabarit, v, &courbe) ? Get_Courbe_Vecteur_Ctl(courbe)
                                                                                : nullptr);
        while (i + 1 < troncon.size() && troncon[i + 1]->Type_Vecteur == t_Point_Caract::k_Type_Point_De_Courbe)
            ++i;
    }
    return elements;
}

// The elements of a copy list in order; a null element is no vector to work on.
std::vector<t_Point_KIV*> Elements(t_Liste_VoidPtr const* liste)
{
    KIV_ASSERT(liste != nullptr);
    std::vector<t_Point_KIV*> elements;
    for (t_Elem<void*>* cellule = liste->Get_Premier_Elem(); cellule != nullptr;
         cellule = liste->Get_Suivant(cellule)) {
        KIV_ASSERT(cellule->Valeur != nullptr);
        elements.push_back(static_cast<t_Point_KIV*>(cellule->Valeur));
    }
    return elements;
}

// The walk shared by the copy list and the list of present vectors: the vectors to
// take, all checked before the caller appends anything.
std::vector<t_Point_KIV*> Vecteurs_A_Prendre(Gabarit_Objet* gabarit, t_Point_KIV const* de, t_Point_KIV const* a,
                                             bool sens, t_Liste_VoidPtr** liste)
{
    KIV_ASSERT(gabarit != nullptr);
    KIV_ASSERT(de != nullptr);
    KIV_ASSERT(a != nullptr);
    KIV_ASSERT(liste != nullptr);
    std::vector<t_Point_KIV*> const pris
        = Durs_Et_Controles(gabarit, Troncon(G_Vecteur_Voisin_Contour(de, sens), a, sens));
    for (t_Point_KIV* v : pris) {
        // A curve point no curve holds would give the copies a hole where the
        // control vector belongs, and the lists would no longer match index by index.
        if (v == nullptr)
            KIV_FAIL("Unexpected error.");
    }
    return pris;
}

void Ajouter_A_Liste(t_Liste_VoidPtr** liste, std::vector<t_Point_KIV*> const& vecteurs)
{
    if (*liste == nullptr)
        *liste = new t_Liste_VoidPtr();
    for (t_Point_KIV* v : vecteurs)
        (*liste)->Ajouter_Fin(v);
}

// Index by index, while the vector types agree, the action passes data between the
// copy and the present vector; the first disagreement ends it with false, the
// indexes before it done.
template <class Action>
bool Apparier(t_Liste_VoidPtr* copie, t_Liste_VoidPtr* courants, Action action)
{
    KIV_ASSERT(courants != nullptr);
    KIV_ASSERT(copie != nullptr);
    if (copie->Get_Nb_Elements() != courants->Get_Nb_Elements())
        return false;
    std::vector<t_Point_KIV*> const copies = Elements(copie);
    std::vector<t_Point_KIV*> const presents = Elements(courants);
    for (std::size_t i = 0; i < copies.size(); ++i) {
        if (presents[i]->Type_Vecteur != copies[i]->Type_Vecteur)
            return false;
        action(copies[i], presents[i]);
    }
    return true;
}

} // namespace

t_Capucin::t_Capucin() : Liste_Vecteurs(new t_NIntListe_Indicee<t_Point_KIV*>()) {}

t_Capucin::~t_Capucin()
{
    // The list's destructor frees its cells, never the vectors.
    delete Liste_Vecteurs;
}

short t_Capucin::Position_Dans_Capucin(t_Point_KIV const& vecteur) const
{
    if (&vecteur == V_Ferme)
        return e_V_Ferme;
    if (&vecteur == V_Autre)
        return e_V_Autre;
    if (&vecteur == V_Capucin)
        return e_V_Capucin;
    return 3;
}

bool t_Capucin::Est_Un_Point_De_Base(t_Point_KIV* vecteur) const
{
    // An unset field is no base point of a null vector.
    return vecteur != nullptr && (vecteur == V_Ferme || vecteur == V_Autre || vecteur == V_Capucin);
}

bool t_Capucin::Est_Sur_Contour() const
{
    KIV_ASSERT(V_Capucin != nullptr);
    return V_Capucin->Vecteur_Suivant != nullptr && V_Capucin->Vecteur_Precedent != nullptr;
}

bool t_Capucin::Get_Sens_Contour() const
{
    if (V_Capucin == nullptr)
        return false;
    // Here the start met again at the end of the turn is no answer but a failure:
    // neither base vector is on the cap vector's ring.
    t_Point_KIV const* const v = Contour_Premier_Vecteur_Tel_Que(
        V_Capucin, true, [this](t_Point_KIV const* w) { return w == V_Capucin || w == V_Ferme || w == V_Autre; });
    if (v == V_Capucin)
        KIV_FAIL("Unexpected error.");
    return v == V_Ferme;
}

void t_Capucin::Avoir_V_Centre(t_Point2D* centre)
{
    KIV_ASSERT(centre != nullptr);
    KIV_ASSERT(V_Ferme != nullptr && V_Autre != nullptr);
    centre->x = (V_Ferme->x + V_Autre->x) / 2.0;
    centre->y = (V_Ferme->y + V_Autre->y) / 2.0;
}

void t_Capucin::Mettre_Capucin_Au_Centre()
{
    KIV_ASSERT(V_Capucin != nullptr);
    t_Point2D centre;
    Avoir_V_Centre(&centre);
    *V_Capucin = centre;
}

t_Point_KIV* t_Capucin::Avoir_Vecteur(e_Vect_Capucin position)
{
    switch (position) {
    case e_V_Ferme:
        return V_Ferme;
    case e_V_Autre:
        return V_Autre;
    case e_V_Capucin:
        return V_Capucin;
    }
    KIV_FAIL("Invalid position.");
}

void t_Capucin::Copie_Vecteur(t_Point_KIV const* source, e_Vect_Capucin position)
{
    KIV_ASSERT(source != nullptr);
    ::Copie_Vecteur(source, Avoir_Vecteur(position));
}

void t_Capucin::Rotation(e_Vect_Capucin position, double sinus, double cosinus, t_Point_KIV const* centre)
{
    KIV_ASSERT(centre != nullptr);
    t_Point_KIV* vecteur = Avoir_Vecteur(position);
    ::Rotation(vecteur, sinus, cosinus, centre, vecteur);
}

void t_Capucin::Rotation_Gradation(e_Vect_Capucin position, double sinus, double cosinus)
{
    ::Rotation_Gradation(Avoir_Vecteur(position), sinus, cosinus);
}

void t_Capucin::Intervertir_Evolution_Medium(e_Vect_Capucin position, short grandeur)
{
    ::Intervertir_Evolution_Medium(Avoir_Vecteur(position), grandeur);
}

void t_Capucin::Recalculer_Evolution(e_Vect_Capucin position, short grandeur)
{
    ::Recalculer_Evolution(Avoir_Vecteur(position), grandeur);
}

void t_Capucin::Set_Avec_Cran(e_Vect_Capucin position, bool cran)
{
    if (position < e_V_Ferme || position > e_V_Capucin)
        return;
    t_Point_KIV* vecteur = Avoir_Vecteur(position);
    // A vector the owner has not set yet has no notch to change.
    if (vecteur == nullptr || Vecteur_Est_Une_Notch_Oriente(vecteur) == cran)
        return;
    vecteur->Caracteristique = cran ? 2 : 1;
}

void t_Capucin::Rattacher_Liens_Sur_Capucin(e_Vect_Capucin position, Groupe_Objet* groupe)
{
    KIV_ASSERT(groupe != nullptr);
    // Links hang on the base vectors only: the cap vector moves with every size.
    if (position != e_V_Ferme && position != e_V_Autre)
        KIV_FAIL("Invalid position.");
    G_Attacher_Tous_Les_Liens_Sur_Un_Vecteur(groupe, Avoir_Vecteur(position), e_Attacher_Standard);
}

bool t_Capucin::Get_Selection()
{
    bool const s = Get_Selection_Vecteur(V_Capucin);
    if (!s)
        return s;
    bool const sens = Get_Sens_Contour();
    t_Point_KIV const* const fin = G_Vecteur_Voisin_Contour(V_Ferme, sens);
    if (V_Autre == fin)
        return s;
    for (t_Point_KIV* v : Durs_Et_Controles(Gabarit, Troncon(V_Autre, fin, sens))) {
        if (!(v != nullptr ? Get_Selection_Vecteur(v) : s))
            return false;
    }
    return true;
}

void t_Capucin::Set_Selection(bool selection)
{
    bool const sens = Get_Sens_Contour();
    KIV_ASSERT(V_Autre != nullptr);
    std::vector<t_Point_KIV*> const elements
        = Durs_Et_Controles(Gabarit, Troncon(G_Vecteur_Voisin_Contour(V_Autre, sens), V_Ferme, sens));
    for (t_Point_KIV* v : elements) {
        if (v != nullptr)
            Set_Selection_Vecteur(v, selection);
    }
}

void t_Capucin::Get_Vecteurs_Contour(t_NIntListe<t_Point_KIV*>* vecteurs)
{
    KIV_ASSERT(vecteurs != nullptr);
    bool const sens = Get_Sens_Contour();
    KIV_ASSERT(V_Autre != nullptr && V_Ferme != nullptr);
    std::vector<t_Point_KIV*> const troncon = Troncon(G_Vecteur_Voisin_Contour(V_Autre, sens), V_Ferme, sens);
    vecteurs->Ajouter_Fin(V_Autre);
    for (t_Point_KIV* v : troncon)
        vecteurs->Ajouter_Fin(v);
    vecteurs->Ajouter_Fin(V_Ferme);
}

void t_Capucin::Avoir_Contour(t_NIntListe<t_Point_KIV*>* vecteurs, t_NIntListe<Courbe_Objet*>* courbes)
{
    KIV_ASSERT(vecteurs != nullptr && courbes != nullptr);
    if (Gabarit == nullptr)
        return;
    t_NIntListe<t_Point_KIV*> liste;
    Get_Vecteurs_Contour(&liste);
    std::vector<Courbe_Objet*> rencontrees;
    for (t_Elem<t_Point_KIV*>* cellule = liste.Get_Premier_Elem(); cellule != nullptr;
         cellule = liste.Get_Suivant(cellule)) {
        Courbe_Objet* courbe = nullptr;
        if (G_Est_Intermediaire_Dans_Courbe(Gabarit, cellule->Valeur, &courbe)
            && std::find(rencontrees.begin(), rencontrees.end(), courbe) == rencontrees.end())
            rencontrees.push_back(courbe);
    }
    for (t_Elem<t_Point_KIV*>* cellule = liste.Get_Premier_Elem(); cellule != nullptr;
         cellule = liste.Get_Suivant(cellule))
        vecteurs->Ajouter_Fin(cellule->Valeur);
    for (Courbe_Objet* courbe : rencontrees)
        courbes->Ajouter_Fin(courbe);
}

void t_Capucin::Copier_Capucin(Gabarit_Objet* gabarit, t_Point_KIV const* de, t_Point_KIV const* a, bool sens,
                               t_Liste_VoidPtr** copie)
{
    std::vector<t_Point_KIV*> const pris = Vecteurs_A_Prendre(gabarit, de, a, sens, copie);
    std::vector<t_Point_KIV*> copies;
    try {
        for (t_Point_KIV* v : pris) {
            copies.push_back(Nouveau_Vecteur_Objet());
            ::Copie_Vecteur(v, copies.back());
            // The point copy keeps the target's type; the copies are matched with the
            // present vectors by type, so each takes the type of what it copies.
            copies.back()->Type_Vecteur = v->Type_Vecteur;
        }
    } catch (...) {
        for (t_Point_KIV* v : copies)
            Detruire_Vecteur_Objet(&v);
        throw;
    }
    Ajouter_A_Liste(copie, copies);
}

void t_Capucin::Liste_Vecteurs_Durs_Et_Controle_Du_Capucin(Gabarit_Objet* gabarit, t_Point_KIV const* de,
                                                           t_Point_KIV const* a, bool sens, t_Liste_VoidPtr** courants)
{
    Ajouter_A_Liste(courants, Vecteurs_A_Prendre(gabarit, de, a, sens, courants));
}

void t_Capucin::Mettre_Copie_Capucin_En_Irregulier(t_Liste_VoidPtr* copie, t_Gradation const* nid)
{
    KIV_ASSERT(copie != nullptr);
    KIV_ASSERT(nid != nullptr);
    for (t_Point_KIV* v : Elements(copie))
        Mettre_Vecteur_En_Irregulier(v, nid);
}

void t_Capucin::Intervertir_Copie_Capucin(t_Liste_VoidPtr* copie, short grandeur)
{
    for (t_Point_KIV* v : Elements(copie))
        ::Intervertir_Evolution_Medium(v, grandeur);
}

void t_Capucin::Recalculer_Evolution_Sur_Copie_Capucin(t_Liste_VoidPtr* copie, short grandeur)
{
    for (t_Point_KIV* v : Elements(copie))
        ::Recalculer_Evolution(v, grandeur);
}

void t_Capucin::Transforme_Gradation_Capucin_En_Regulier(t_Liste_VoidPtr* copie, t_Gradation const* nid)
{
    for (t_Point_KIV* v : Elements(copie))
        V_Transforme_Gradation_En_Regulier(v, nid);
}

bool t_Capucin::Ajuster_Les_Vecteurs_Copie(t_Liste_VoidPtr* copie, t_Liste_VoidPtr* courants)
{
    return Apparier(copie, courants, [](t_Point_KIV* copie_i, t_Point_KIV const* present) {
        copie_i->x = present->x;
        copie_i->y = present->y;
    });
}

bool t_Capucin::Copier_Gradation_Aux_Vecteurs_Capucin(t_Liste_VoidPtr* copie, t_Liste_VoidPtr* courants)
{
    return Apparier(copie, courants,
                    [](t_Point_KIV const* copie_i, t_Point_KIV* present) { ::Copie_Vecteur(copie_i, present); });
}

void t_Capucin::Detruire_Copie_Capucin(t_Liste_VoidPtr* copie)
{
    for (t_Point_KIV* v : Elements(copie)) {
        v->Vecteur_Suivant = nullptr;
        v->Vecteur_Precedent = nullptr;
        Detruire_Vecteur_Objet(&v);
    }
    copie->Vider();
}

void t_Capucin::Transformer_Capucin_En_Irregulier(t_Gradation const* nid)
{
    KIV_ASSERT(nid != nullptr);
    t_Iter_Enum<e_Vect_Capucin> iter(e_V_Ferme, e_V_Capucin);
    e_Vect_Capucin position = e_V_Ferme;
    while (iter.Suivant(&position)) {
        t_Point_KIV* v = Avoir_Vecteur(position);
        if (v != nullptr && v->Gradation_Irreguliere == nullptr)
            Mettre_Vecteur_En_Irregulier(v, nid);
    }
}

void t_Capucin::Transformer_Capucin_En_Regulier(t_Gradation const* nid)
{
    KIV_ASSERT(nid != nullptr);
    if (V_Ferme != nullptr)
        Essayer_Remettre_Gradation_En_Regulier(V_Ferme, nid);
    if (V_Autre != nullptr)
        Essayer_Remettre_Gradation_En_Regulier(V_Autre, nid);
    V_Transforme_Gradation_En_Regulier(V_Capucin, nid);
}

void t_Capucin::Ajuster_Segments_Internes_Coutures()
{
    for (t_Point_KIV* base : {V_Ferme, V_Autre}) {
        t_Coin_Couture* coin = nullptr;
        if (!COIN_Est_Vecteur_Frontiere(Gabarit, base, &coin))
            continue;
        for (e_Cote_Coin cote : {e_Cote_Coin_Entrant, e_Cote_Coin_Sortant}) {
            t_Couture* couture = cote == e_Cote_Coin_Entrant ? coin->Couture_Entrante : coin->Couture_Sortante;
            if (couture != nullptr)
                ::Copie_Vecteur(base,
                                COU_Get_Vecteur(couture, COIN_Avoir_Cote_Couture(cote), e_Position_Couture_Interne));
        }
    }
}

bool Gr_Est_Entre_V_Ferme_Et_V_Autre_De_Capucin(Groupe_Objet const& groupe, t_Point_KIV const& vecteur,
                                                t_Capucin** capucin)
{
    KIV_ASSERT(capucin != nullptr);
    // The queries take the vector by a plain pointer; they only compare it.
    t_Point_KIV* v = const_cast<t_Point_KIV*>(&vecteur);
    return Chaine_Jusqu_A(Gabarits_Du_Groupe(&groupe), &Gabarit_Objet::Gabarit_Suivant, [&](Gabarit_Objet* gabarit) {
        t_Pli* pli = nullptr;
        short cote = 0;
        if (PLI_Gab_Est_Vecteur_Du_Capucin(gabarit, v, &pli, &cote)) {
            *capucin = pli->Get_Capucin(cote);
            return true;
        }
        t_Pince_Contour* pince = nullptr;
        if (PIC_Gab_Est_Vecteur_Du_Capucin(gabarit, v, &pince)) {
            *capucin = pince->Avoir_Capucin();
            return true;
        }
        return false;
    });
}

bool Gr_Est_Entre_V_Ferme_Et_V_Autre_De_Capucin(Groupe_Objet const& groupe, Courbe_Objet const& courbe,
                                                t_Capucin** capucin)
{
    KIV_ASSERT(capucin != nullptr);
    t_Point_KIV const* const debut = courbe.Extremite(1);
    t_Point_KIV const* const fin = courbe.Extremite(2);
    KIV_ASSERT(debut != nullptr && fin != nullptr);
    return Gr_Est_Entre_V_Ferme_Et_V_Autre_De_Capucin(groupe, *debut, capucin)
        || Gr_Est_Entre_V_Ferme_Et_V_Autre_De_Capucin(groupe, *fin, capucin);
}
