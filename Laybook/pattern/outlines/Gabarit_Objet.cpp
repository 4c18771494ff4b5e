/*
 * Builds, copies, empties and destroys the outlines of a pattern group, and keeps both the group's
 * list of outlines and each outline's internal points. A copy rebuilds the contour first, then
 * finds each curve's ten vectors again in the new contour, then adds the features that hang on it.
 * Destruction runs the other way, features before curves before contour vectors, and the final
 * delete accepts only an outline emptied like that and unlinked from its group. Walks over a group
 * share one cursor, Gabarit_Courant, which adding and removing outlines also move. Indexes count
 * from 1, and 0 means not found.
 */
#include "Laybook/pattern/outlines/Gabarit_Objet.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/base/LegacyExceptions.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/pattern/darts/Pince_Contour.h"
#include "Laybook/pattern/groups/Groupe_Objet.h"
#include "Laybook/pattern/outlines/Courbe_Objet.h"
#include "Laybook/pattern/outlines/Courbes_Gabarit.h"
#include "Laybook/pattern/outlines/Gabarit_Geometrie.h"
#include "Laybook/pattern/outlines/Iter_Obj_Referant_A_Pts_Internes.h"
#include "Laybook/pattern/outlines/Parcours_Contour.h"
#include "Laybook/pattern/pleats/Pli.h"
#include "Laybook/pattern/pleats/Shirring.h"
#include "Laybook/pattern/points/Geom_Vecteurs.h"
#include "Laybook/pattern/points/Gest_Pts_Internes.h"
#include "Laybook/pattern/points/Listes_Vecteurs.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "Laybook/pattern/seams/Coin_Couture.h"
#include "Laybook/pattern/seams/Couture.h"

#include <QCoreApplication>

#include <vector>

namespace {

// The internal points in holder order, taken before a walk that may remove some.
std::vector<t_Point_KIV*> pointsInternes(t_Gest_Pts_Internes const& gestionnaire)
{
    // The vector holds bare pointers and owns nothing: once a caller destroys a point, its entry
    // here must not be used again.
    std::vector<t_Point_KIV*> points;
    t_Iter_Points_Internes iter(gestionnaire);
    t_Point_KIV* point = nullptr;
    while (iter.Suivant(&point))
        points.push_back(point);
    return points;
}

// The ten vectors from the first one along the copy's contour, through the next
// links (forward) or the previous ones.
void remplirSelonSens(t_Point_KIV* premier, bool avant, QVector<t_Point_KIV*>* liste)
{
    // The contour is a ring, so the walk may pass from its last vector to its first. If a link is
    // null the walk stops early, and the remaining slots keep the null the caller filled in.
    t_Point_KIV* v = premier;
    for (int i = 0; i < 10 && v != nullptr; ++i) {
        (*liste)[i] = v;
        v = avant ? v->Vecteur_Suivant : v->Vecteur_Precedent;
    }
}

// A null vector and one that cannot be found end in the same failure, so a returned index can be
// compared without a further check.
short indexContour(Gabarit_Objet const* gabarit, t_Point_KIV const* vecteur, char const* texte)
{
    e_Lieu_Point lieu = e_Lieu_Aucun;
    short index = 0;
    if (vecteur == nullptr || !G_Avoir_Index_Vecteur(gabarit, vecteur, &lieu, &index))
        KIV_FAIL(texte);
    return index;
}

// The first half of the elimination: darts, pleats and shirrings first (they may name
// seam vectors), then corners, then the seams they name.
void detruireObjetsDeConstruction(Gabarit_Objet* g)
{
    // Each loop takes the head of the list again on every turn, so the removal must come before
    // the destruction: it is what moves the head on and ends the loop.
    while (g->Premiere_Pince != nullptr) {
        t_Pince_Contour* pince = g->Premiere_Pince;
        PIC_Gab_Retirer_Pince(g, pince);
        PIC_Detruire_Pince_Contour(pince);
    }
    while (g->Premier_Pli != nullptr) {
        t_Pli* pli = g->Premier_Pli;
        PLI_Gab_Retirer_Pli(g, pli);
        PLI_Detruire_Pli(pli);
    }
    while (g->Premier_Shirring != nullptr) {
        t_Shirring* shirring = g->Premier_Shirring;
        SHR_Gab_Retirer_Shirring(g, shirring);
        SHR_Detruire_Shirring(shirring);
    }
    while (g->Premier_Coin != nullptr) {
        t_Coin_Couture* coin = g->Premier_Coin;
        COIN_Retirer_Et_Eliminer(g, &coin);
    }
    while (g->Premiere_Couture != nullptr) {
        t_Couture* couture = g->Premiere_Couture;
        COU_Retirer_Et_Eliminer(g, &couture);
    }
}

// The second half of the elimination: curves, then contour vectors.
void detruireCourbesEtContour(Groupe_Objet* groupe, Gabarit_Objet* gabarit)
{
    // The curves go while the contour still holds their vectors. Set_Courbe_NIL comes before the
    // destruction because a curve freed with contour vectors still in its slots would free them
    // too, and the next loop would meet them again in the ring.
    while (gabarit->Premiere_Courbe != nullptr) {
        Courbe_Objet* courbe = gabarit->Premiere_Courbe;
        G_Retirer_Une_Courbe(gabarit, courbe);
        Set_Courbe_NIL(courbe);
        Detruire_Courbe(&courbe);
    }
    while (gabarit->Premier_Vecteur != nullptr) {
        t_Point_KIV* vecteur = gabarit->Premier_Vecteur;
        G_Retirer_Un_Vecteur_Contour(groupe, gabarit, vecteur);
        Detruire_Vecteur_Objet(&vecteur);
    }
}

} // namespace

Gabarit_Objet::Gabarit_Objet()
{
    Initialiser_Gabarit();
}

// Each step relies on the ones before: curves look up their vectors in the copied contour, and the
// features receive an outline whose contour, curves and internal points are already in place.
// Sens_Contour is not copied from the source.
Gabarit_Objet::Gabarit_Objet(Gabarit_Objet* source, Groupe_Objet const* groupe_source, Groupe_Objet* groupe_cible, bool,
                             CDbCopie mode)
    : t_Objet_KIV(source, mode)
{
    Initialiser_Gabarit();
    Rect_Min_Max = source->Rect_Min_Max;
    // A constructor that throws runs no destructor: what was built so far is taken
    // apart here, so a failed copy leaves nothing behind.
    try {
        // Adding the vectors in contour order gives each copy the same index as its source, which
        // the search by place in mode 0 depends on.
        for (t_Point_KIV* vecteur : Vecteurs_Contour_En_Ordre(source))
            G_Ajouter_Un_Vecteur_Contour(this, new t_Point_KIV(vecteur, mode), nullptr);
        for (Courbe_Objet* courbe : Courbes_En_Ordre(source)) {
            QVector<t_Point_KIV*> vecteurs(10, nullptr);
            // The copied curve must point at vectors of this contour, not of the source, so they
            // are found before the curve is built.
            Obtiens_Vecteurs_Courbe_Equivalents(courbe, source, this, mode, &vecteurs);
            G_Ajouter_Une_Courbe_Fin(this, new Courbe_Objet(*courbe, mode, vecteurs));
        }
        // Initialiser_Gabarit has already created this holder, so the points are copied into it
        // and the source keeps its own.
        Points_Internes->Duplique_Points(*source->Points_Internes, mode);
        for (t_Couture* couture = source->Premiere_Couture; couture != nullptr; couture = couture->Couture_Suivante)
            COU_Ajouter_Couture_Fin(this, t_Couture::Get_Createur()->Creer_Couture(source, this, couture, mode));
        Affichage_Ligne_COU_Grad = source->Affichage_Ligne_COU_Grad;
        for (t_Coin_Couture* coin = source->Premier_Coin; coin != nullptr; coin = coin->Coin_Suivant)
            COIN_Ajouter_Coin_Fin(this, new t_Coin_Couture(source, this, coin, mode));
        // Darts, pleats and shirrings append themselves to this outline.
        for (t_Pince_Contour* pince = source->Premiere_Pince; pince != nullptr; pince = pince->Pince_Suivante)
            new t_Pince_Contour(pince, groupe_source, this, groupe_cible, mode);
        for (t_Pli* pli = source->Premier_Pli; pli != nullptr; pli = pli->Pli_Suivant)
            new t_Pli(pli, source, groupe_source, this, groupe_cible, mode);
        for (t_Shirring* shirring = source->Premier_Shirring; shirring != nullptr;
             shirring = shirring->Shirring_Suivant)
            new t_Shirring(shirring, source, this, mode);
    } catch (...) {
        // The same teardown as in Eliminer_Un_Gabarit, but with no group, since the copy was never
        // listed in one. The holder of internal points is deleted by hand because this class's
        // destructor will not run; the base part and the plain members are still destroyed by the
        // language.
        detruireObjetsDeConstruction(this);
        detruireCourbesEtContour(nullptr, this);
        delete Points_Internes;
        throw;
    }
}

Gabarit_Objet::~Gabarit_Objet()
{
    delete Points_Internes;
}

// Each curve or feature is put on the list before its own sub-objects, so a reader of the list
// meets the parent first. The order of the kinds is fixed and follows the loops below.
void Gabarit_Objet::Ajouter_Sous_Objets(t_NIntListe<t_Objet_KIV*>* liste) const
{
    KIV_ASSERT(liste != nullptr);
    for (t_Point_KIV* vecteur : Vecteurs_Contour_En_Ordre(this)) {
        // Type 3 marks a point inside a curve; readContourCurve refuses such a vector as a curve
        // end. These are passed over here.
        if (vecteur->Type_Vecteur != 3)
            liste->Ajouter_Fin(vecteur);
    }
    for (t_Point_KIV* point : pointsInternes(*Points_Internes))
        liste->Ajouter_Fin(point);
    for (Courbe_Objet* courbe : Courbes_En_Ordre(this)) {
        liste->Ajouter_Fin(courbe);
        courbe->Ajouter_Sous_Objets(liste);
    }
    for (t_Couture* couture = Premiere_Couture; couture != nullptr; couture = couture->Couture_Suivante) {
        liste->Ajouter_Fin(couture);
        couture->Ajouter_Sous_Objets(liste);
    }
    for (t_Coin_Couture* coin = Premier_Coin; coin != nullptr; coin = coin->Coin_Suivant) {
        liste->Ajouter_Fin(coin);
        coin->Ajouter_Sous_Objets(liste);
    }
    for (t_Pince_Contour* pince = Premiere_Pince; pince != nullptr; pince = pince->Pince_Suivante) {
        liste->Ajouter_Fin(pince);
        pince->Ajouter_Sous_Objets(liste);
    }
    for (t_Pli* pli = Premier_Pli; pli != nullptr; pli = pli->Pli_Suivant) {
        liste->Ajouter_Fin(pli);
        pli->Ajouter_Sous_Objets(liste);
    }
    for (t_Shirring* shirring = Premier_Shirring; shirring != nullptr; shirring = shirring->Shirring_Suivant) {
        liste->Ajouter_Fin(shirring);
        shirring->Ajouter_Sous_Objets(liste);
    }
}

void Gabarit_Objet::Initialiser_Gabarit()
{
    // Only the flag is set: the rectangle counts as empty until something fills it.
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

bool Gabarit_Objet::Contient_Courbe(Courbe_Objet const* courbe)
{
    return G_Avoir_Index_Courbe(this, courbe) != 0;
}

// An element carries its own next link, so it can be on one list at a time and has to leave the
// other outline before it is appended here. Taking from the head and adding at the end keeps the
// order. The other outline must not be this one, or its lists would never run empty. Seams,
// corners, curves and contour stay where they are.
void Gabarit_Objet::Prends_Pinces_Plis_Shirrings_De(Gabarit_Objet* autre)
{
    KIV_ASSERT(autre != nullptr);
    while (autre->Premiere_Pince != nullptr) {
        t_Pince_Contour* pince = autre->Premiere_Pince;
        PIC_Gab_Retirer_Pince(autre, pince);
        PIC_Gab_Ajouter_Pince_Fin(this, pince);
    }
    while (autre->Premier_Pli != nullptr) {
        t_Pli* pli = autre->Premier_Pli;
        PLI_Gab_Retirer_Pli(autre, pli);
        PLI_Gab_Ajouter_Pli_Fin(this, pli);
    }
    while (autre->Premier_Shirring != nullptr) {
        t_Shirring* shirring = autre->Premier_Shirring;
        SHR_Gab_Retirer_Shirring(autre, shirring);
        SHR_Gab_Ajouter_Shirring_Fin(this, shirring);
    }
}

// The start and end given by the caller take the place of the curve's own ends; only the eight
// vectors between them are copied. The end must directly follow the start in the contour, and
// slots 1 to 8 of the source curve must be filled.
Courbe_Objet* Gabarit_Objet::Construis_Et_Insere_Courbe(Courbe_Objet const& courbe, t_Point_KIV* debut,
                                                        t_Point_KIV* fin, CDbCopie mode)
{
    KIV_ASSERT(debut != nullptr && fin != nullptr);
    QVector<t_Point_KIV*> vecteurs(10, nullptr);
    vecteurs[0] = debut;
    vecteurs[9] = fin;
    t_Point_KIV* precedent = debut;
    // i is the vector's number counted from 1, so its slot is i - 1. At i = 2 the copy of slot 1
    // goes between the start and the end; at i = 3 the copy of slot 2 goes between that first copy
    // and the end, and so on up to slot 8. Moving the left neighbour along each time keeps the
    // copies in curve order.
    for (int i = 2; i <= 9; ++i) {
        t_Point_KIV* copie = new t_Point_KIV(courbe.Vecteurs[i - 1], mode);
        try {
            G_Ajouter_Un_Vecteur_Contour_Entre(this, copie, precedent, fin, nullptr);
        } catch (...) {
            // Only the first insertion can fail (start and end are no neighbours),
            // before anything was changed; the copy must not leak.
            Detruire_Vecteur_Objet(&copie);
            throw;
        }
        // From here the contour holds the copy, so a later failure must not destroy it.
        vecteurs[i - 1] = copie;
        precedent = copie;
    }
    Courbe_Objet* nouvelle = new Courbe_Objet(courbe, mode, vecteurs);
    G_Ajouter_Une_Courbe(this, nouvelle);
    return nouvelle;
}

// The curve's first vector is matched in the copy, then the second one tells which way the curve
// runs along the contour, and the rest are taken by following the links. This relies on the ten
// vectors being neighbours in the contour.
void Obtiens_Vecteurs_Courbe_Equivalents(Courbe_Objet const* courbe, Gabarit_Objet const* source,
                                         Gabarit_Objet const* copie, CDbCopie mode, QVector<t_Point_KIV*>* liste)
{
    KIV_ASSERT(courbe != nullptr && copie != nullptr && liste != nullptr);
    // This also resizes the list, so whatever length the caller passes, it has ten slots
    // afterwards.
    liste->fill(nullptr, 10);
    bool const par_place = mode == 0;
    t_Point_KIV* const premier = Vecteur_Equivalent(source, copie, courbe->Vecteurs[0], par_place);
    if (premier == nullptr) {
        Obtiens_Vecteurs_Equivalents_Ancienne_Methode(courbe, source, copie, mode, liste);
        return;
    }
    t_Point_KIV const* const deuxieme = courbe->Vecteurs[1];
    // The copy kept its identifiers, so the neighbour of the first vector that has the second
    // vector's identifier gives the direction. A missing second vector or neighbour is no error
    // here; it leads to the search vector by vector.
    if (!par_place) {
        if (deuxieme != nullptr && premier->Vecteur_Suivant != nullptr
            && deuxieme->Get_Num_ID() == premier->Vecteur_Suivant->Get_Num_ID())
            remplirSelonSens(premier, true, liste);
        else if (deuxieme != nullptr && premier->Vecteur_Precedent != nullptr
                 && deuxieme->Get_Num_ID() == premier->Vecteur_Precedent->Get_Num_ID())
            remplirSelonSens(premier, false, liste);
        else
            Obtiens_Vecteurs_Equivalents_Ancienne_Methode(courbe, source, copie, mode, liste);
        return;
    }
    // Fresh identifiers: the places are compared by index only.
    short const index_deuxieme = indexContour(source, deuxieme, "Unexpected error.");
    if (index_deuxieme == indexContour(copie, premier->Vecteur_Suivant, "Unexpected error.")) {
        remplirSelonSens(premier, true, liste);
        return;
    }
    if (index_deuxieme == indexContour(copie, premier->Vecteur_Precedent, "Send vector index error.")) {
        remplirSelonSens(premier, false, liste);
        return;
    }
    Obtiens_Vecteurs_Equivalents_Ancienne_Methode(courbe, source, copie, mode, liste);
}

// Each vector is looked up on its own, with no assumption that they are neighbours or share a
// direction. This costs ten searches but still gives the slots that can be matched when others
// cannot.
void Obtiens_Vecteurs_Equivalents_Ancienne_Methode(Courbe_Objet const* courbe, Gabarit_Objet const* source,
                                                   Gabarit_Objet const* copie, CDbCopie mode,
                                                   QVector<t_Point_KIV*>* liste)
{
    KIV_ASSERT(courbe != nullptr && copie != nullptr && liste != nullptr);
    liste->fill(nullptr, 10);
    for (int i = 0; i < 10; ++i) {
        if (courbe->Vecteurs[i] != nullptr)
            (*liste)[i] = Vecteur_Equivalent(source, copie, courbe->Vecteurs[i], mode == 0);
    }
}

Gabarit_Objet* Nouveau_Gabarit()
{
    return new Gabarit_Objet();
}

// Internal points still present do not prevent the deletion, because the destructor frees them
// with their holder.
void Detruire_Gabarit(Gabarit_Objet** gabarit)
{
    KIV_ASSERT(gabarit != nullptr && *gabarit != nullptr);
    Gabarit_Objet const* g = *gabarit;
    // Checked here, not in the destructor: a destructor that throws ends the program.
    if (g->Premier_Vecteur != nullptr || g->Premiere_Courbe != nullptr || g->Premiere_Pince != nullptr
        || g->Premier_Pli != nullptr || g->Premier_Coin != nullptr || g->Premiere_Couture != nullptr
        || g->Premier_Shirring != nullptr || g->Gabarit_Suivant != nullptr)
        KIV_FAIL("Unexpected error.");
    delete *gabarit;
    *gabarit = nullptr;
}

// The group must have let go of the outline first, through Retirer_Un_Gabarit_Du_Groupe. That call
// also clears Gabarit_Suivant, which is not cleared here and which Detruire_Gabarit refuses when
// set, by then after everything else has been destroyed.
void Eliminer_Un_Gabarit(Groupe_Objet* groupe, Gabarit_Objet** gabarit)
{
    KIV_ASSERT(gabarit != nullptr && *gabarit != nullptr);
    Gabarit_Objet* const g = *gabarit;
    // An outline its group still lists would leave the group on freed memory.
    KIV_ASSERT(groupe == nullptr || G_Avoir_Index_Gabarit(groupe, g) == 0);
    detruireObjetsDeConstruction(g);
    detruireCourbesEtContour(groupe, g);
    Detruire_Gabarit(gabarit);
}

Gabarit_Objet* Gabarits_Du_Groupe(Groupe_Objet const* groupe)
{
    KIV_ASSERT(groupe != nullptr);
    return groupe->Premier_Gabarit;
}

// Starts a walk by moving the group's cursor, even on a const group. There is one cursor for each
// group, so a second walk started inside the first makes the first lose its place;
// Gabarits_Du_Groupe reads the head without touching it.
Gabarit_Objet* Premier_Gabarit_Du_Groupe(Groupe_Objet const* groupe)
{
    KIV_ASSERT(groupe != nullptr);
    groupe->Gabarit_Courant = groupe->Premier_Gabarit;
    return groupe->Gabarit_Courant;
}

// After the last outline the cursor becomes null, and further calls go on returning null until a
// walk is started again.
Gabarit_Objet* Gabarit_Suivant_Du_Groupe(Groupe_Objet const* groupe)
{
    KIV_ASSERT(groupe != nullptr);
    if (groupe->Gabarit_Courant == nullptr)
        return nullptr;
    groupe->Gabarit_Courant = groupe->Gabarit_Courant->Gabarit_Suivant;
    return groupe->Gabarit_Courant;
}

Gabarit_Objet* Dernier_Gabarit_Du_Groupe(Groupe_Objet* groupe)
{
    KIV_ASSERT(groupe != nullptr);
    Gabarit_Objet* dernier = groupe->Premier_Gabarit;
    // The step limit makes the walk end even on a list that loops; the outline reached by then is
    // returned.
    for (int n = 0; dernier != nullptr && dernier->Gabarit_Suivant != nullptr && n < k_Max_Vecteurs_Contour; ++n)
        dernier = dernier->Gabarit_Suivant;
    groupe->Gabarit_Courant = dernier;
    return dernier;
}

// A null cursor means the end, so this is also true for an empty group and straight after an
// outline has been removed, not just after a full walk.
bool Fin_Gabarit_Du_Groupe(Groupe_Objet const* groupe, short* code)
{
    if (groupe == nullptr) {
        if (code != nullptr)
            *code = 2030;
        return true;
    }
    if (code != nullptr)
        *code = 0;
    return groupe->Gabarit_Courant == nullptr;
}

short G_Nb_De_Gabarits_Du_Groupe(Groupe_Objet const* groupe)
{
    KIV_ASSERT(groupe != nullptr);
    // The count stops at k_Max_Vecteurs_Contour, so a looping list gives that number instead of
    // running on.
    short nombre = 0;
    for (Gabarit_Objet* g = groupe->Premier_Gabarit; g != nullptr && nombre < k_Max_Vecteurs_Contour;
         g = g->Gabarit_Suivant)
        ++nombre;
    return nombre;
}

Gabarit_Objet* G_Avoir_Gabarit(Groupe_Objet const* groupe, short n)
{
    KIV_ASSERT(groupe != nullptr);
    Gabarit_Objet* gabarit = groupe->Premier_Gabarit;
    // For n = 3 in a group of two, the first step reaches the second outline, the next one reaches
    // null, and the assertion after the loop fails. For n = 4 the assertion inside the loop fails
    // before null is followed. With n of 1 or less nothing is asserted, and an empty group gives
    // null.
    for (short i = 1; i < n; ++i) {
        KIV_ASSERT(gabarit != nullptr);
        gabarit = gabarit->Gabarit_Suivant;
    }
    KIV_ASSERT(n <= 1 || gabarit != nullptr);
    return gabarit;
}

// Outlines are compared by address, so a copy with the same identifier is not taken for the
// original.
short G_Avoir_Index_Gabarit(Groupe_Objet* groupe, Gabarit_Objet* gabarit)
{
    KIV_ASSERT(groupe != nullptr && gabarit != nullptr);
    short index = 1;
    for (Gabarit_Objet* g = groupe->Premier_Gabarit; g != nullptr && index < k_Max_Vecteurs_Contour;
         g = g->Gabarit_Suivant, ++index) {
        if (g == gabarit)
            return index;
    }
    return 0;
}

void Ajouter_Un_Gabarit_Au_Groupe(Groupe_Objet* groupe, Gabarit_Objet* gabarit)
{
    KIV_ASSERT(groupe != nullptr && gabarit != nullptr);
    // Listed twice, or bringing a chain of its own, the outline would close the list
    // into a loop that later walks follow for ever.
    KIV_ASSERT(gabarit->Gabarit_Suivant == nullptr && G_Avoir_Index_Gabarit(groupe, gabarit) == 0);
    // The last outline's link receives the new one, or the group's head when the list is empty.
    Gabarit_Objet* dernier = groupe->Premier_Gabarit;
    while (dernier != nullptr && dernier->Gabarit_Suivant != nullptr)
        dernier = dernier->Gabarit_Suivant;
    (dernier != nullptr ? dernier->Gabarit_Suivant : groupe->Premier_Gabarit) = gabarit;
    // The cursor stands on the new last outline, so asking for the next one straight away gives
    // null.
    groupe->Gabarit_Courant = gabarit;
}

void Retirer_Un_Gabarit_Du_Groupe(Groupe_Objet* groupe, Gabarit_Objet* gabarit)
{
    KIV_ASSERT(groupe != nullptr && gabarit != nullptr);
    if (G_Avoir_Index_Gabarit(groupe, gabarit) == 0)
        KIV_FAIL("Unexpected error.");
    // lien is the address of the link that leads to the outline, so the head needs no special
    // case. In a list A, B, C, removing B stops at A's link, which then leads to C. The loop needs
    // no null test because the index check has shown that the outline is there.
    Gabarit_Objet** lien = &groupe->Premier_Gabarit;
    while (*lien != gabarit)
        lien = &(*lien)->Gabarit_Suivant;
    *lien = gabarit->Gabarit_Suivant;
    // A link left behind would make both Ajouter_Un_Gabarit_Au_Groupe and Detruire_Gabarit refuse
    // the outline.
    gabarit->Gabarit_Suivant = nullptr;
    // The cursor must not stay on an outline that may be destroyed next. A walk in progress ends
    // here, so a loop that removes outlines has to fetch the next one beforehand.
    groupe->Gabarit_Courant = nullptr;
}

// Internal points.

void Gabarit_Objet::Ajoute_Point_Interne(t_Point_KIV* point)
{
    Points_Internes->Ajoute_Point_Interne(point);
}

// The point leaves the holder but stays alive: the caller must then destroy it, as the purges do,
// or hand it to a new owner, as the Point_Interne_Devient methods do.
void Gabarit_Objet::Retire_Point_Interne(t_Point_KIV* point)
{
    Points_Internes->Retire_Point_Interne(point);
}

int Gabarit_Objet::Get_Nb_Points_Internes() const
{
    return Points_Internes->Get_Nb_Points_Internes();
}

std::vector<t_Point_KIV*> Gabarit_Objet::Points_Internes_En_Ordre() const
{
    return pointsInternes(*Points_Internes);
}

// The search is by address; Get_Point_Interne_Selon_Coords is the one that goes by position.
short Gabarit_Objet::Avoir_Index_Vecteur_Interne(t_Point_KIV const* point) const
{
    short index = 1;
    for (t_Point_KIV* p : pointsInternes(*Points_Internes)) {
        if (p == point)
            return index;
        ++index;
    }
    return 0;
}

bool Gabarit_Objet::Est_Vecteur_Interne(t_Point_KIV const* point) const
{
    return Avoir_Index_Vecteur_Interne(point) > 0;
}

t_Point_KIV* Gabarit_Objet::Avoir_Vecteur_Interne_Selon_Index(short index, bool lecture) const
{
    std::vector<t_Point_KIV*> const points = pointsInternes(*Points_Internes);
    if (index > 0 && index <= int(points.size()))
        return points[std::size_t(index - 1)];
    if (lecture)
        throw t_Exception_IO_Semantique(0);
    KIV_FAIL("Reading error.");
}

// When several points lie at the position, the first one added is returned.
t_Point_KIV* Gabarit_Objet::Get_Point_Interne_Selon_Coords(t_Point2D const& position)
{
    for (t_Point_KIV* p : pointsInternes(*Points_Internes)) {
        if (Egal_Vecteur(*p, position))
            return p;
    }
    return nullptr;
}

// Accepts contour vectors only. Looking for an existing point first means a second call for the
// same position gives the same point instead of stacking another on it.
t_Point_KIV* Gabarit_Objet::Get_Vecteur_Interne(t_Point_KIV const& vecteur)
{
    if (!G_Est_Vecteur_Contour(this, &vecteur))
        KIV_FAIL("Unexpected error.");
    if (t_Point_KIV* existant = Get_Point_Interne_Selon_Coords(vecteur))
        return existant;
    // Mode 0 gives the copy a fresh identifier, so it is not confused with the contour vector it
    // came from. The holder owns it from the next line on.
    t_Point_KIV* nouveau = new t_Point_KIV(&vecteur, 0);
    Ajoute_Point_Interne(nouveau);
    return nouveau;
}

// The first seam in list order that has the vector as a boundary decides. It also reports the
// side, and the result is that seam's internal vector on the same side; null means no seam is
// bounded by the vector.
t_Point_KIV* Gabarit_Objet::Trouve_Vecteur_Interne_Correspondant(t_Point_KIV const* vecteur) const
{
    for (t_Couture* couture = Premiere_Couture; couture != nullptr; couture = couture->Couture_Suivante) {
        e_Cote_Couture cote{};
        if (couture->Vecteur_Est_Frontiere(vecteur, &cote))
            return COU_Get_Vecteur(couture, cote, e_Position_Couture_Interne);
    }
    return nullptr;
}

bool Gabarit_Objet::Objet_Refere_A_Point_Interne(t_Point_Interne_User const& utilisateur) const
{
    for (t_Point_KIV* p : pointsInternes(*Points_Internes)) {
        if (utilisateur.Refere_A_Pt_Interne(p))
            return true;
    }
    return false;
}

void Gabarit_Objet::Purger_Points_Internes_Non_Referes()
{
    // The loop runs over a snapshot, because removing points from the holder while iterating over
    // it would disturb the walk. p is a copy of the pointer, so clearing it leaves the snapshot
    // alone.
    for (t_Point_KIV* p : pointsInternes(*Points_Internes)) {
        if (!Au_Moins_Un_Objet_Refere_Au_Pt_Interne(this, p)) {
            Retire_Point_Interne(p);
            Detruire_Vecteur_Objet(&p);
        }
    }
}

void Gabarit_Objet::Purger_Points_Internes_Superposes_Au_Contour()
{
    std::vector<t_Point_KIV*> const contour = Vecteurs_Contour_En_Ordre(this);
    for (t_Point_KIV* p : pointsInternes(*Points_Internes)) {
        for (t_Point_KIV* v : contour) {
            if (Egal_Vecteur(*v, *p)) {
                // The objects that refer to the point are dealt with while it still exists, with
                // the contour vector at the same position passed along. Destroying the point first
                // would leave them pointing at freed memory.
                Traite_Objets_Referant_A_Point_Interne(this, p, v);
                Retire_Point_Interne(p);
                Detruire_Vecteur_Objet(&p);
                // The point is gone, so it must not be compared with the remaining contour
                // vectors.
                break;
            }
        }
    }
}

// The same object moves from one owner to the other and keeps its identity, so pointers to it stay
// valid. When the contour is empty the point becomes its first vector, and apres and reference
// have no effect.
void Gabarit_Objet::Point_Interne_Devient_Contour(t_Point_KIV* point, bool apres, t_Point_KIV* reference)
{
    KIV_ASSERT(point != nullptr);
    KIV_ASSERT(reference != nullptr || Premier_Vecteur == nullptr);
    // This comes after the assertions, so a refused call leaves the point in the holder, and
    // before the insertion, so that the point never has two owners.
    Retire_Point_Interne(point);
    if (Premier_Vecteur == nullptr)
        G_Ajouter_Un_Vecteur_Contour(this, point, nullptr);
    else if (apres)
        G_Ajouter_Un_Vecteur_Contour_Apres(this, point, reference, nullptr);
    else
        G_Ajouter_Un_Vecteur_Contour_Avant(this, point, reference, nullptr);
}

void Gabarit_Objet::Point_Interne_Devient_Groupe(t_Point_KIV* point, Groupe_Objet* groupe)
{
    KIV_ASSERT(point != nullptr && groupe != nullptr);
    Retire_Point_Interne(point);
    // Type 2 is turned into type 1 before the point joins the group; other types are kept.
    if (Get_Type_Vecteur(point) == 2)
        Set_Type_Vecteur(point, 1);
    G_Ajouter_Un_Vecteur_Groupe(groupe, point);
}

t_Point_KIV* G_Avoir_Vecteur_Selon_Index(Gabarit_Objet const* gabarit, e_Lieu_Point lieu, short index, bool lecture)
{
    KIV_ASSERT(gabarit != nullptr);
    // Index 0 and an index above the contour's count fall through to the failure at the end, as
    // does any place other than the contour or the internal points. The caller's lecture flag then
    // decides whether that counts as a bad record or as a program error.
    if (lieu == e_Lieu_Contour) {
        if (index != 0 && index <= G_Nb_De_Vecteurs_Contour(gabarit))
            return G_Avoir_Vecteur_Contour(gabarit, index);
    } else if (lieu == e_Lieu_Interne) {
        return gabarit->Avoir_Vecteur_Interne_Selon_Index(index, lecture);
    }
    if (lecture)
        throw t_Exception_IO_Semantique(0);
    KIV_FAIL("Reading error.");
}
