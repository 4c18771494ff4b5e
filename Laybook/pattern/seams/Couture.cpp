/*
 * Keeps the seams of an outline, a singly linked list that starts at Premiere_Couture and runs
 * through Couture_Suivante. A seam owns one sewing segment, which may carry a curve, and points to
 * two boundary vectors that it does not own; values and flags are held for each end or for the
 * whole seam. The COU_ functions reach a vector by side and position and maintain the list.
 * Corners point at seams without owning them, so a seam is freed through COU_Retirer_Et_Eliminer,
 * which clears those pointers before it unlinks and deletes.
 */
#include "Laybook/pattern/seams/Couture.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/pattern/links/Lien_Objet.h"
#include "Laybook/pattern/outlines/Courbe_Objet.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/points/Listes_Vecteurs.h"
#include "Laybook/pattern/seams/Coin_Couture.h"

// Shared by all seams and null until Set_Createur is called; Get_Createur asserts on it.
t_Createur_Couture* t_Couture::s_createur = nullptr;
bool t_Couture::s_correction_template = true;

// No data and an implicit constexpr constructor: ready before any static initialiser.
t_Createur_Couture_Specifique<t_Couture_Std> g_Createur_Coutures_Std;

namespace {

// The curve slot of a side's internal vector: its first vector, or its last.
constexpr short k_Vecteur_Courbe_Depart = 1;
constexpr short k_Vecteur_Courbe_Arrivee = 10;

// The seam before the given one on the outline's list; null for the head. A seam
// not on the list gets AssertionError: unlinking it would hand its successor to
// the wrong place and lose the rest of the list.
t_Couture* couturePrecedente(Gabarit_Objet const* gabarit, t_Couture const* couture)
{
    // Trails one step behind the walk, so it is still null when the head itself matches.
    t_Couture* precedente = nullptr;
    for (t_Couture* c = gabarit->Premiere_Couture; c != nullptr; c = c->Couture_Suivante) {
        if (c == couture)
            return precedente;
        precedente = c;
    }
    // Reached for an empty list as well, so a null result that does come back normally stands for
    // the head alone.
    KIV_ASSERT(false);
    return nullptr;
}

bool estSurLaListe(Gabarit_Objet const* gabarit, t_Couture const* couture)
{
    for (t_Couture const* c = gabarit->Premiere_Couture; c != nullptr; c = c->Couture_Suivante) {
        if (c == couture)
            return true;
    }
    return false;
}

} // namespace

// A loop over the two ends has to start at the departure end: started from the "none" value it
// would make one extra pass with no real end.
e_Cote_Couture operator++(e_Cote_Couture& cote, int)
{
    e_Cote_Couture const avant = cote;
    switch (cote) {
    case e_Cote_Couture_Aucun:
        cote = e_Cote_Couture_Depart;
        break;
    case e_Cote_Couture_Depart:
        cote = e_Cote_Couture_Arrivee;
        break;
    case e_Cote_Couture_Arrivee:
        cote = e_Cote_Couture_Fin;
        break;
    case e_Cote_Couture_Fin:
        KIV_FAIL("Unexpected error.");
    default:
        break;
    }
    return avant;
}

// Swaps the two real ends; "none" and "end" are not refused and give the departure end.
e_Cote_Couture COU_Avoir_Autre_Cote(e_Cote_Couture cote)
{
    return cote == e_Cote_Couture_Depart ? e_Cote_Couture_Arrivee : e_Cote_Couture_Depart;
}

// Only the pointer is kept, so the creator must live as long as seams ask for it.
void t_Couture::Set_Createur(t_Createur_Couture* createur)
{
    s_createur = createur;
}

t_Createur_Couture* t_Couture::Get_Createur()
{
    KIV_ASSERT(s_createur != nullptr);
    return s_createur;
}

// Leaves the seam without a segment, the state in which it waits to be read. Copying it, listing
// its sub-objects or replacing its vectors asserts until it has one.
t_Couture::t_Couture()
{
    Initialiser_Couture();
}

// The segment starts out between the same two vectors as the boundary; the inner ends part from
// the boundary once COU_Set_Vecteur sets them.
t_Couture::t_Couture(t_Point_KIV* debut, t_Point_KIV* fin)
{
    Initialiser_Couture();
    Vecteur_Frontiere_1 = debut;
    Vecteur_Frontiere_2 = fin;
    Segment_Interne = Nouveau_Lien();
    L_Set_V1_V2(Segment_Interne, debut, fin);
}

// For a caller that already has the target's boundary vectors; the other copy constructor looks
// them up itself.
t_Couture::t_Couture(Gabarit_Objet const* gabarit_source, Gabarit_Objet* gabarit_cible, t_Couture* modele,
                     t_Point_KIV* debut, t_Point_KIV* fin, CDbCopie mode)
    : t_Objet_KIV(modele, mode)
{
    Initialiser_Couture();
    Initialise_Copie(gabarit_source, gabarit_cible, modele, debut, fin, mode);
}

t_Couture::t_Couture(Gabarit_Objet const* gabarit_source, Gabarit_Objet* gabarit_cible, t_Couture* modele,
                     CDbCopie mode)
    : t_Objet_KIV(modele, mode)
{
    Initialiser_Couture();
    // A copy with fresh identifiers cannot find its vectors by identifier.
    bool const par_place = mode == 0;
    // A boundary missing in the model stays missing in the copy and is not looked up.
    t_Point_KIV* debut = modele->Vecteur_Frontiere_1 != nullptr
        ? Vecteur_Equivalent(gabarit_source, gabarit_cible, modele->Vecteur_Frontiere_1, par_place)
        : nullptr;
    t_Point_KIV* fin = modele->Vecteur_Frontiere_2 != nullptr
        ? Vecteur_Equivalent(gabarit_source, gabarit_cible, modele->Vecteur_Frontiere_2, par_place)
        : nullptr;
    Initialise_Copie(gabarit_source, gabarit_cible, modele, debut, fin, mode);
}

// The boundary vectors are not freed, as the seam does not own them. Corners are not told either,
// which is why COU_Retirer_Et_Eliminer clears their pointers before it deletes.
t_Couture::~t_Couture()
{
    if (Segment_Interne != nullptr) {
        // The curve goes while the link still names it, then the link is emptied of its two
        // vectors, and only then is it destroyed.
        Retire_Et_Detruit_Courbe_De_Lien(Segment_Interne);
        L_Set_V1_V2(Segment_Interne, nullptr, nullptr);
        Detruire_Lien(&Segment_Interne);
    }
}

t_Couture_Std::~t_Couture_Std() = default;

void t_Couture::Ajouter_Sous_Objets(t_NIntListe<t_Objet_KIV*>* liste) const
{
    KIV_ASSERT(liste != nullptr);
    // Only a seam that is still being read has no segment; listing it is a misuse.
    KIV_ASSERT(Segment_Interne != nullptr);
    // The segment is listed ahead of its own sub-objects.
    liste->Ajouter_Fin(Segment_Interne);
    Segment_Interne->Ajouter_Sous_Objets(liste);
}

// The segment pointer is cleared without freeing anything, so this may run only on a seam that
// owns no segment yet; otherwise the segment would leak.
void t_Couture::Initialiser_Couture()
{
    Valeur_De_Couture_1 = 0.0;
    Valeur_De_Couture_2 = 0.0;
    Marque = false;
    Est_Variable = false;
    Est_Follow_Notch = false;
    Est_Notch_For_Value_1 = false;
    Est_Notch_For_Value_2 = false;
    Segment_Interne = nullptr;
    Vecteur_Frontiere_1 = nullptr;
    Vecteur_Frontiere_2 = nullptr;
    Couture_Suivante = nullptr;
    Etat = e_Etat_Coutures_Externe;
    Selectionne = false;
}

// Expects a freshly initialised seam, since the segment pointer is overwritten. Couture_Suivante
// is not copied: the copy is on no list until it is appended.
void t_Couture::Initialise_Copie(Gabarit_Objet const* gabarit_source, Gabarit_Objet* gabarit_cible, t_Couture* modele,
                                 t_Point_KIV* debut, t_Point_KIV* fin, CDbCopie mode)
{
    KIV_ASSERT(modele != nullptr && modele->Segment_Interne != nullptr);
    // Each seam destroys its own segment, so the copy needs a new one; sharing the model's would
    // free it twice.
    Segment_Interne = new Lien_Objet(*modele->Segment_Interne, gabarit_source, gabarit_cible, mode);
    Valeur_De_Couture_1 = modele->Valeur_De_Couture_1;
    Valeur_De_Couture_2 = modele->Valeur_De_Couture_2;
    Marque = modele->Marque;
    Est_Variable = modele->Est_Variable;
    Est_Follow_Notch = modele->Est_Follow_Notch;
    Est_Notch_For_Value_1 = modele->Est_Notch_For_Value_1;
    Est_Notch_For_Value_2 = modele->Est_Notch_For_Value_2;
    Etat = modele->Etat;
    Selectionne = modele->Selectionne;
    Vecteur_Frontiere_1 = debut;
    Vecteur_Frontiere_2 = fin;
}

void t_Couture::Division_En_Deux(t_Couture*, t_Couture*) {}

bool t_Couture::Refere_A_Pt_Interne(t_Point_KIV const* interne) const
{
    Teste_Invariant();
    // A seam still being read has no segment and so refers to no point yet.
    if (Segment_Interne == nullptr)
        return false;
    return L_Get_V1(Segment_Interne) == interne || L_Get_V2(Segment_Interne) == interne;
}

// Changes the segment only. Remplace_Vecteur is the one that also replaces the vector in the
// boundary fields.
void t_Couture::Remplace_Pt_Interne_Par_Pt_Contour(t_Point_KIV const* interne, t_Point_KIV* contour)
{
    Teste_Invariant();
    KIV_ASSERT(Segment_Interne != nullptr);
    L_Remplacer_Vecteur(Segment_Interne, interne, contour);
}

// Empty at this level, yet called first in the methods that read or change the vectors, so a
// condition placed here would be tested before they touch anything.
void t_Couture::Teste_Invariant() const {}

// The side matters for the boundary and inner positions only. Inner with the arrival side gives
// the segment's second end; control with any side gives the curve's control vector, or null
// without a curve; boundary with side "none" fails. The inner position needs a segment.
t_Point_KIV* t_Couture::Get_Vecteur(e_Position_Couture position, e_Cote_Couture cote) const
{
    Teste_Invariant();
    bool const cote_valide = cote == e_Cote_Couture_Depart || cote == e_Cote_Couture_Arrivee;
    switch (position) {
    case e_Position_Couture_Frontiere:
        if (cote_valide)
            return cote == e_Cote_Couture_Depart ? Vecteur_Frontiere_1 : Vecteur_Frontiere_2;
        break;
    case e_Position_Couture_Interne:
        if (cote_valide)
            return cote == e_Cote_Couture_Depart ? L_Get_V1(Segment_Interne) : L_Get_V2(Segment_Interne);
        break;
    case e_Position_Couture_Controle:
        return COU_A_Courbe_Interne(this) ? Get_Courbe_Vecteur_Ctl(Segment_Interne->Courbe) : nullptr;
    default:
        break;
    }
    // Reached by an unknown position, or by a boundary or inner request whose side is neither
    // departure nor arrival.
    KIV_FAIL("Get vector error.");
}

// When both boundaries are the same vector, the departure side is reported. A null vector matches
// a boundary that is not set, so pass a real one.
bool t_Couture::Vecteur_Est_Frontiere(t_Point_KIV const* vecteur, e_Cote_Couture* cote)
{
    Teste_Invariant();
    KIV_ASSERT(cote != nullptr);
    if (vecteur == Vecteur_Frontiere_1) {
        *cote = e_Cote_Couture_Depart;
        return true;
    }
    if (vecteur == Vecteur_Frontiere_2) {
        *cote = e_Cote_Couture_Arrivee;
        return true;
    }
    *cote = e_Cote_Couture_Aucun;
    return false;
}

void t_Couture::Remplace_Vecteur(t_Point_KIV const* ancien, t_Point_KIV* nouveau)
{
    Teste_Invariant();
    KIV_ASSERT(Segment_Interne != nullptr);
    // Two separate tests, not an "else": a seam that starts and ends at the same vector must have
    // both ends replaced.
    if (Vecteur_Frontiere_1 == ancien)
        Vecteur_Frontiere_1 = nouveau;
    if (Vecteur_Frontiere_2 == ancien)
        Vecteur_Frontiere_2 = nouveau;
    L_Remplacer_Vecteur(Segment_Interne, ancien, nouveau);
}

Lien_Objet* COU_Get_Segment_Interne(t_Couture const* couture)
{
    KIV_ASSERT(couture != nullptr);
    return couture->Segment_Interne;
}

e_Etat_Coutures COU_Get_Etat(t_Couture const* couture)
{
    KIV_ASSERT(couture != nullptr);
    return couture->Etat;
}

// Any side other than departure reads the second value, and the setter below follows the same
// rule, so the two agree even for "none".
double COU_Get_Valeur_De_Couture(t_Couture* couture, e_Cote_Couture cote)
{
    KIV_ASSERT(couture != nullptr);
    return cote == e_Cote_Couture_Depart ? couture->Valeur_De_Couture_1 : couture->Valeur_De_Couture_2;
}

void COU_Set_Valeur_De_Couture(t_Couture* couture, e_Cote_Couture cote, double valeur)
{
    KIV_ASSERT(couture != nullptr);
    (cote == e_Cote_Couture_Depart ? couture->Valeur_De_Couture_1 : couture->Valeur_De_Couture_2) = valeur;
}

bool COU_Get_Est_Notch_For_Value(t_Couture* couture, e_Cote_Couture cote)
{
    KIV_ASSERT(couture != nullptr);
    return cote == e_Cote_Couture_Depart ? couture->Est_Notch_For_Value_1 : couture->Est_Notch_For_Value_2;
}

void COU_Set_Est_Notch_For_Value(t_Couture* couture, e_Cote_Couture cote, bool valeur)
{
    KIV_ASSERT(couture != nullptr);
    (cote == e_Cote_Couture_Depart ? couture->Est_Notch_For_Value_1 : couture->Est_Notch_For_Value_2) = valeur;
}

bool COU_Get_Est_Follow_Notch(t_Couture* couture)
{
    KIV_ASSERT(couture != nullptr);
    return couture->Est_Follow_Notch;
}

void COU_Set_Est_Follow_Notch(t_Couture* couture, bool valeur)
{
    KIV_ASSERT(couture != nullptr);
    couture->Est_Follow_Notch = valeur;
}

bool COU_Get_Est_Variable(t_Couture* couture)
{
    KIV_ASSERT(couture != nullptr);
    return couture->Est_Variable;
}

void COU_Set_Est_Variable(t_Couture* couture, bool valeur)
{
    KIV_ASSERT(couture != nullptr);
    couture->Est_Variable = valeur;
}

t_Point_KIV* COU_Get_Vecteur(t_Couture const* couture, e_Cote_Couture cote, e_Position_Couture position)
{
    KIV_ASSERT(couture != nullptr);
    return couture->Get_Vecteur(position, cote);
}

// The control position changes nothing and raises no error. For the inner position on the arrival
// side, vector v goes into slot 10 of the curve, if there is one, and then becomes the segment's
// second end.
void COU_Set_Vecteur(t_Couture* couture, e_Cote_Couture cote, e_Position_Couture position, t_Point_KIV* vecteur)
{
    KIV_ASSERT(couture != nullptr);
    bool const depart = cote == e_Cote_Couture_Depart;
    if (position == e_Position_Couture_Interne) {
        // Required for the inner position only; a boundary may be set to null.
        KIV_ASSERT(couture->Segment_Interne != nullptr && vecteur != nullptr);
        // The curve first: it may refuse the vector, and then the segment stays as it was.
        if (COU_A_Courbe_Interne(couture))
            Set_Courbe_Vect_I(couture->Segment_Interne->Courbe, vecteur,
                              depart ? k_Vecteur_Courbe_Depart : k_Vecteur_Courbe_Arrivee);
        if (depart)
            L_Set_V1(couture->Segment_Interne, vecteur);
        else
            L_Set_V2(couture->Segment_Interne, vecteur);
    } else if (position == e_Position_Couture_Frontiere) {
        (depart ? couture->Vecteur_Frontiere_1 : couture->Vecteur_Frontiere_2) = vecteur;
    }
}

// The first seam answers for the whole outline, so a different state further down the list goes
// unseen. No seams gives the "none" state.
e_Etat_Coutures COU_Gab_Avoir_Etat_Coutures(Gabarit_Objet const* gabarit)
{
    KIV_ASSERT(gabarit != nullptr);
    t_Couture const* premiere = gabarit->Premiere_Couture;
    return premiere != nullptr ? premiere->Etat : e_Etat_Coutures_Aucune;
}

t_Couture* COU_Avoir_Premiere_Couture(Gabarit_Objet const* gabarit)
{
    KIV_ASSERT(gabarit != nullptr);
    return gabarit->Premiere_Couture;
}

// The inner curve of a seam is the curve of its sewing segment.
bool COU_A_Courbe_Interne(t_Couture const* couture)
{
    KIV_ASSERT(couture != nullptr);
    return couture->Segment_Interne != nullptr && couture->Segment_Interne->Courbe != nullptr;
}

// Null covers both a seam without a segment and a segment without a curve, so no earlier test is
// needed.
Courbe_Objet* COU_Avoir_Courbe_Interne(t_Couture const* couture)
{
    KIV_ASSERT(couture != nullptr);
    return couture->Segment_Interne != nullptr ? couture->Segment_Interne->Courbe : nullptr;
}

t_Couture* COU_Avoir_Couture_Suivante(t_Couture* couture)
{
    KIV_ASSERT(couture != nullptr);
    return couture->Couture_Suivante;
}

t_Couture* COU_Avoir_Derniere_Couture(Gabarit_Objet const* gabarit)
{
    KIV_ASSERT(gabarit != nullptr);
    t_Couture* derniere = gabarit->Premiere_Couture;
    while (derniere != nullptr && derniere->Couture_Suivante != nullptr)
        derniere = derniere->Couture_Suivante;
    return derniere;
}

// Reverses COU_Avoir_Index_Selon_Couture. In a list A, B, C, index 2 gives B, while 0 and 4 both
// give null; corner records depend on this when they are read.
t_Couture* COU_Avoir_Couture_Selon_Index(Gabarit_Objet* gabarit, short index)
{
    KIV_ASSERT(gabarit != nullptr);
    if (index < 1)
        return nullptr;
    t_Couture* couture = gabarit->Premiere_Couture;
    for (short i = 1; i < index && couture != nullptr; ++i)
        couture = couture->Couture_Suivante;
    return couture;
}

// Returns 0 for a seam that is not listed, the same value a corner record uses for no seam, so a
// corner written with an unlisted seam comes back without it.
short COU_Avoir_Index_Selon_Couture(Gabarit_Objet const* gabarit, t_Couture* couture)
{
    KIV_ASSERT(gabarit != nullptr && couture != nullptr);
    short index = 1;
    for (t_Couture const* c = gabarit->Premiere_Couture; c != nullptr; c = c->Couture_Suivante, ++index) {
        if (c == couture)
            return index;
    }
    return 0;
}

short COU_Avoir_Nb_De_Coutures(Gabarit_Objet const* gabarit)
{
    KIV_ASSERT(gabarit != nullptr);
    short nombre = 0;
    for (t_Couture const* c = gabarit->Premiere_Couture; c != nullptr; c = c->Couture_Suivante)
        ++nombre;
    return nombre;
}

void COU_Ajouter_Couture_Fin(Gabarit_Objet* gabarit, t_Couture* couture)
{
    KIV_ASSERT(gabarit != nullptr && couture != nullptr);
    // Appending a seam already listed would ring the list or cut its tail off.
    KIV_ASSERT(!estSurLaListe(gabarit, couture));
    // COU_Retirer_Couture leaves the removed seam's link in place, so it is cleared here to keep
    // old successors from coming along.
    couture->Couture_Suivante = nullptr;
    if (t_Couture* derniere = COU_Avoir_Derniere_Couture(gabarit))
        derniere->Couture_Suivante = couture;
    else
        gabarit->Premiere_Couture = couture;
}

// No membership test is needed ahead of the branch, because couturePrecedente asserts on a
// stranger; null therefore means the head.
void COU_Retirer_Couture(Gabarit_Objet* gabarit, t_Couture* couture)
{
    KIV_ASSERT(gabarit != nullptr && couture != nullptr);
    if (t_Couture* precedente = couturePrecedente(gabarit, couture))
        precedente->Couture_Suivante = couture->Couture_Suivante;
    else
        gabarit->Premiere_Couture = couture->Couture_Suivante;
}

// Deletes a listed seam and nulls the caller's pointer. A corner that named it stays on its list
// with that side empty and keeps its type and user flag.
void COU_Retirer_Et_Eliminer(Gabarit_Objet* gabarit, t_Couture** couture)
{
    KIV_ASSERT(couture != nullptr && *couture != nullptr);
    KIV_ASSERT(gabarit != nullptr);
    // Tested before any corner is changed, so a refused call leaves the corners as they were.
    KIV_ASSERT(estSurLaListe(gabarit, *couture));
    // The corners stay, but must not name a seam that is about to be freed.
    for (t_Coin_Couture* coin = gabarit->Premier_Coin; coin != nullptr; coin = coin->Coin_Suivant) {
        // Both sides are tested, since one seam may both arrive at and leave from the same corner.
        if (coin->Couture_Entrante == *couture)
            coin->Couture_Entrante = nullptr;
        if (coin->Couture_Sortante == *couture)
            coin->Couture_Sortante = nullptr;
    }
    // Unlinking reads the seam's link to its successor, so it must come before the delete.
    COU_Retirer_Couture(gabarit, *couture);
    delete *couture;
    *couture = nullptr;
}

void COU_Gab_Retirer_Et_Eliminer(Gabarit_Objet* gabarit)
{
    KIV_ASSERT(gabarit != nullptr);
    while (gabarit->Premiere_Couture != nullptr) {
        // The local copy is essential. Passing the address of Premiere_Couture itself would let
        // the unlinking move it on to the next seam, and that seam would then be deleted in place
        // of the one removed.
        t_Couture* couture = gabarit->Premiere_Couture;
        // Each call takes the head off the list, so the loop ends with an empty list; the corners
        // remain, no longer naming any of these seams.
        COU_Retirer_Et_Eliminer(gabarit, &couture);
    }
}
