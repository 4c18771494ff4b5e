/*
 * Translates between a vector's pointer and its location in a group, and runs group-wide passes
 * that replace vectors or reset their types. A location is either an index among the free points
 * or an outline number with a place and an index, counted from 1 so that 0 can mean none. Single
 * lookups walk the group each time, while t_Lieux_Groupe caches the lists for a pass with many
 * lookups and falls back on Gr_Avoir_Vecteur_Selon_Index when it finds nothing. The equivalence
 * functions take a location in one group and read it in another, which relies on both having the
 * same order.
 */
#include "Laybook/pattern/groups/Lieu_Point.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/base/LegacyExceptions.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/pattern/darts/Pince_Contour.h"
#include "Laybook/pattern/darts/Pince_Interne.h"
#include "Laybook/pattern/groups/Groupe_Objet.h"
#include "Laybook/pattern/iterators/Iter_KIVSt.h"
#include "Laybook/pattern/links/Lien_Objet.h"
#include "Laybook/pattern/links/Liens_Groupe.h"
#include "Laybook/pattern/objects/Cherche_Objet_KIV.h"
#include "Laybook/pattern/outlines/Courbe_Objet.h"
#include "Laybook/pattern/outlines/Courbes_Gabarit.h"
#include "Laybook/pattern/outlines/Gabarit_Edition.h"
#include "Laybook/pattern/outlines/Gabarit_Geometrie.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/outlines/Parcours_Contour.h"
#include "Laybook/pattern/pleats/Pli.h"
#include "Laybook/pattern/pleats/Shirring.h"
#include "Laybook/pattern/points/Listes_Vecteurs.h"
#include "Laybook/pattern/points/Point_KIV.h"

#include <QCoreApplication>

namespace {

constexpr short k_Type_Lien_Contour_Interne = 20;

// A reference that leads nowhere: the reader's exception in reading mode, else the
// given text.
[[noreturn]] void refusee(bool lecture, char const* texte)
{
    if (lecture)
        throw t_Exception_IO_Semantique(0);
    KIV_FAIL(texte);
}

// Every element of one of an owner's chains, in chain order.
template <class Iter, class T, class Proprietaire, class Action>
void pourChaque(Proprietaire const* proprietaire, Action action)
{
    Iter iter(proprietaire);
    T* element = nullptr;
    while (iter.Suivant(element))
        action(element);
}

} // namespace

// The outputs are zeroed first, so a vector found nowhere leaves the four zeros. If the second
// outline reports the vector at contour index 4, the answer is outline 2, e_Lieu_Contour, index 4
// and group index 0.
void Gr_Avoir_Index_Vecteur(Groupe_Objet const& groupe, t_Point_KIV const& vecteur, short* gabarit, e_Lieu_Point* lieu,
                            short* index, short* index_groupe)
{
    KIV_ASSERT(gabarit != nullptr && lieu != nullptr && index != nullptr && index_groupe != nullptr);
    *gabarit = 0;
    *lieu = e_Lieu_Aucun;
    *index = 0;
    *index_groupe = 0;
    // Free points are asked first, so a vector that is both free and on an outline is reported as
    // free, with outline number 0. This matches Gr_Avoir_Vecteur_Selon_Index, which reads the
    // group index first.
    short const libre = G_Avoir_Index_Groupe(&groupe, &vecteur);
    if (libre != 0) {
        *index_groupe = libre;
        *lieu = e_Lieu_Groupe;
        return;
    }
    t_Iter_Gabarit iter(&groupe);
    Gabarit_Objet* g = nullptr;
    for (short numero = 1; iter.Suivant(g); ++numero) {
        e_Lieu_Point l = e_Lieu_Aucun;
        short i = 0;
        if (G_Avoir_Index_Vecteur(g, &vecteur, &l, &i)) {
            *gabarit = numero;
            *lieu = l;
            *index = i;
            return;
        }
    }
}

// Four zeros, the answer for a vector that was not found, match neither branch and end in the
// refusal instead of giving a null pointer.
t_Point_KIV* Gr_Avoir_Vecteur_Selon_Index(bool lecture, Groupe_Objet const& groupe, short gabarit, e_Lieu_Point lieu,
                                          short index, short index_groupe)
{
    if (index_groupe > 0) {
        // A stored index past the free points names no vector, which a reader refuses
        // as it refuses any location that gives none.
        if (lecture && index_groupe > G_Nb_De_Vecteur_Groupe(&groupe))
            refusee(lecture, "Unexpected error.");
        return G_Avoir_Vecteur_Groupe(&groupe, index_groupe);
    }
    if (gabarit > 0)
        return G_Avoir_Vecteur_Selon_Index(G_Avoir_Gabarit(&groupe, gabarit), lieu, index, lecture);
    // No return is needed after this call, since refusee always leaves by an exception or a
    // failure.
    refusee(lecture, "Unexpected error.");
}

// Nothing is walked here; each list is taken on the first question that needs it.
t_Lieux_Groupe::t_Lieux_Groupe(Groupe_Objet const& groupe) : Groupe(groupe) {}

t_Lieux_Groupe::~t_Lieux_Groupe() = default;

t_Lieux_Groupe::Liste& t_Lieux_Groupe::Libres()
{
    // A null pointer means not taken yet. A group without free points still gets an empty Liste,
    // so it is not walked again on the next question.
    if (Points_Libres == nullptr) {
        Points_Libres = std::make_unique<Liste>();
        Points_Libres->Points = G_Liste_Des_Vecteurs(Groupe.Premier_Vecteur);
    }
    return *Points_Libres;
}

// Null past the group's outlines.
Gabarit_Objet* t_Lieux_Groupe::Gabarit(short numero)
{
    // A flag marks the outlines as taken because an empty vector could also mean a group with no
    // outline, which would then be walked on each call.
    if (!Gabarits_Pris) {
        pourChaque<t_Iter_Gabarit, Gabarit_Objet>(&Groupe, [this](Gabarit_Objet* g) { Gabarits.push_back(g); });
        // Both tables get one null entry per outline, so Contour and Internes can index them by
        // outline number and fill each entry on demand.
        Contours.resize(Gabarits.size());
        Interieurs.resize(Gabarits.size());
        Gabarits_Pris = true;
    }
    if (numero < 1 || std::size_t(numero) > Gabarits.size())
        return nullptr;
    return Gabarits[std::size_t(numero - 1)];
}

// The number is not checked here: Gabarit must first have returned non-null for it, which also
// guarantees that the tables have been sized. Avoir_Index and Avoir_Vecteur both ask Gabarit
// before calling.
t_Lieux_Groupe::Liste& t_Lieux_Groupe::Contour(short numero)
{
    std::unique_ptr<Liste>& liste = Contours[std::size_t(numero - 1)];
    if (liste == nullptr) {
        liste = std::make_unique<Liste>();
        liste->Points = G_Liste_Des_Vecteurs(Gabarits[std::size_t(numero - 1)]->Premier_Vecteur);
    }
    return *liste;
}

// Same precondition as Contour. The internal points are kept in a list of their own, so a question
// answered on the contour does not cause them to be walked.
t_Lieux_Groupe::Liste& t_Lieux_Groupe::Internes(short numero)
{
    std::unique_ptr<Liste>& liste = Interieurs[std::size_t(numero - 1)];
    if (liste == nullptr) {
        liste = std::make_unique<Liste>();
        liste->Points = Gabarits[std::size_t(numero - 1)]->Points_Internes_En_Ordre();
    }
    return *liste;
}

// The point at a 1-based place, null outside the list.
t_Point_KIV* t_Lieux_Groupe::Au_Rang(Liste const& liste, short index)
{
    // The lower bound matters for 0 as well as for negative values: 0 would pass the size test and
    // then read before the first element.
    if (index < 1 || std::size_t(index) > liste.Points.size())
        return nullptr;
    return liste.Points[std::size_t(index - 1)];
}

// The walks count their places in 16 bits and answer a point's first place.
short t_Lieux_Groupe::Place(Liste& liste, t_Point_KIV const& vecteur)
{
    // The map is built on the first search by vector, so a pass that only reads by index never
    // pays for it. The test on Points avoids a pointless build for an empty list.
    if (liste.Places.empty() && !liste.Points.empty()) {
        liste.Places.reserve(liste.Points.size());
        short place = 0;
        // emplace leaves an existing key alone while the counter still advances, so a repeated
        // point keeps its first place: A, B, A, C gives A 1, B 2 and C 4.
        for (t_Point_KIV const* p : liste.Points)
            liste.Places.emplace(p, ++place);
    }
    auto const trouve = liste.Places.find(&vecteur);
    // Places start at 1, so 0 means absent and callers can test the result directly.
    return trouve != liste.Places.end() ? trouve->second : short(0);
}

// Follows the same order as the uncached search, free points and then outlines from number 1, and
// asks each outline's contour before its internal points. Lists of outlines after the match are
// not built.
void t_Lieux_Groupe::Avoir_Index(t_Point_KIV const& vecteur, short* gabarit, e_Lieu_Point* lieu, short* index,
                                 short* index_groupe)
{
    KIV_ASSERT(gabarit != nullptr && lieu != nullptr && index != nullptr && index_groupe != nullptr);
    *gabarit = 0;
    *lieu = e_Lieu_Aucun;
    *index = 0;
    *index_groupe = 0;
    short const libre = Place(Libres(), vecteur);
    if (libre != 0) {
        *index_groupe = libre;
        *lieu = e_Lieu_Groupe;
        return;
    }
    // Gabarit does two jobs here: its null ends the loop, and its first call sizes the tables that
    // Contour and Internes index.
    for (short numero = 1; Gabarit(numero) != nullptr; ++numero) {
        if (short const i = Place(Contour(numero), vecteur)) {
            *gabarit = numero;
            *lieu = e_Lieu_Contour;
            *index = i;
            return;
        }
        if (short const i = Place(Internes(numero), vecteur)) {
            *gabarit = numero;
            *lieu = e_Lieu_Interne;
            *index = i;
            return;
        }
    }
}

// Tries the cached lists first. A positive group index excludes the outline branches even when it
// is out of range, so an outline number given with it is not used as a second chance.
t_Point_KIV* t_Lieux_Groupe::Avoir_Vecteur(bool lecture, short gabarit, e_Lieu_Point lieu, short index,
                                           short index_groupe)
{
    t_Point_KIV* trouve = nullptr;
    if (index_groupe > 0)
        trouve = Au_Rang(Libres(), index_groupe);
    else if (gabarit > 0 && Gabarit(gabarit) != nullptr && lieu == e_Lieu_Contour)
        trouve = Au_Rang(Contour(gabarit), index);
    else if (gabarit > 0 && Gabarit(gabarit) != nullptr && lieu == e_Lieu_Interne)
        trouve = Au_Rang(Internes(gabarit), index);
    if (trouve != nullptr)
        return trouve;
    // Failed lookups and places other than contour and internal go to the uncached function with
    // the same arguments, so refusals have a single source. With 5 free points, group index 7
    // finds nothing in the cache and is then refused in reading mode.
    return Gr_Avoir_Vecteur_Selon_Index(lecture, Groupe, gabarit, lieu, index, index_groupe);
}

// Indices are tried in a fixed order and the first usable one decides: an outline number hides the
// group and link indices, and within an outline the contour index hides the curve index.
t_Point_KIV* Trouve_Vecteur_Selon_Index(Groupe_Objet const* groupe, short gabarit, short index_contour,
                                        short index_courbe, short index_groupe, short index_lien, bool lecture)
{
    KIV_ASSERT(groupe != nullptr);
    t_Point_KIV* vecteur = nullptr;
    if (gabarit >= 1) {
        Gabarit_Objet* g = G_Avoir_Gabarit(groupe, gabarit);
        KIV_ASSERT(g != nullptr);
        if (index_contour > 0)
            vecteur = lecture ? G_Avoir_Vecteur_Contour_Lecture(g, index_contour)
                              : G_Avoir_Vecteur_Contour(g, index_contour);
        else if (index_courbe > 0)
            vecteur = Get_Courbe_Vecteur_Ctl(lecture ? G_Avoir_Courbe_i_Lecture(g, index_courbe)
                                                     : G_Avoir_Courbe_i(g, index_courbe));
    } else if (index_groupe > 0) {
        vecteur = G_Avoir_Vecteur_Groupe(groupe, index_groupe);
    } else if (index_lien > 0) {
        Lien_Objet* lien = lecture ? Gr_Avoir_Lien_i_Lecture(groupe, index_lien) : Gr_Avoir_Lien_i(groupe, index_lien);
        Courbe_Objet* courbe = L_Get_Courbe_Lien(lien);
        // A link without a curve has no control vector; the result stays null and is refused
        // below, like an outline given with neither a contour nor a curve index.
        if (courbe != nullptr)
            vecteur = Get_Courbe_Vecteur_Ctl(courbe);
    }
    if (vecteur == nullptr)
        refusee(lecture, "Unexpected error.");
    return vecteur;
}

// Both groups must hold their outlines and points in the same order; otherwise the location names
// a different vector in the copy and nothing here detects it. A vector that the source does not
// hold is refused, as the second lookup receives four zeros.
t_Point_KIV* V_Equivalent_De_Groupes(Groupe_Objet const* source, Groupe_Objet const* copie, t_Point_KIV const* vecteur)
{
    // Each group is checked: either one missing would be read through a null pointer.
    KIV_ASSERT(source != nullptr && copie != nullptr && vecteur != nullptr);
    short gabarit = 0;
    e_Lieu_Point lieu = e_Lieu_Aucun;
    short index = 0;
    short index_groupe = 0;
    Gr_Avoir_Index_Vecteur(*source, *vecteur, &gabarit, &lieu, &index, &index_groupe);
    return Gr_Avoir_Vecteur_Selon_Index(false, *copie, gabarit, lieu, index, index_groupe);
}

t_Point_KIV* Vecteur_Equivalent(Groupe_Objet const* source, Groupe_Objet* copie, t_Point_KIV const* vecteur,
                                bool par_lieu)
{
    KIV_ASSERT(source != nullptr && copie != nullptr && vecteur != nullptr);
    if (par_lieu)
        return V_Equivalent_De_Groupes(source, copie, vecteur);
    // The answer starts null and is returned as the search leaves it. The outline is an output the
    // search asks for and is not used here.
    t_Point_KIV* equivalent = nullptr;
    Gabarit_Objet* gabarit = nullptr;
    t_Cherche_Objet_KIV::Objet_Selon_ID(copie, vecteur->Get_Num_ID(), &equivalent, &gabarit);
    return equivalent;
}

// Matches outlines by number, so both groups must list them in the same order.
Gabarit_Objet* G_Equivalent_De_Groupes(Groupe_Objet* source, Groupe_Objet* copie, Gabarit_Objet* gabarit)
{
    KIV_ASSERT(source != nullptr && copie != nullptr && gabarit != nullptr);
    return G_Avoir_Gabarit(copie, G_Avoir_Index_Gabarit(source, gabarit));
}

// Links and internal darts are walked from the group; curves, contour darts, pleats and shirrings
// belong to an outline and are walked for each one. A new kind of object that keeps pointers to
// vectors needs its own walk here, or it would go on pointing to the old vector.
void Gr_Remplacer_Vecteur_Dans_Objets(Groupe_Objet* groupe, t_Point_KIV* ancien, t_Point_KIV* nouveau)
{
    KIV_ASSERT(groupe != nullptr);
    pourChaque<t_Iter_Lien, Lien_Objet>(groupe, [&](Lien_Objet* lien) { L_Remplacer_Vecteur(lien, ancien, nouveau); });
    // The first-to-next walk of the links ends with the cursor past the last link.
    groupe->Lien_Courant = nullptr;
    pourChaque<t_Iter_Pince_Interne, t_Pince_Interne>(
        groupe, [&](t_Pince_Interne* pince) { PII_Remplacer_Vecteur(pince, ancien, nouveau); });
    pourChaque<t_Iter_Gabarit, Gabarit_Objet>(groupe, [&](Gabarit_Objet* gabarit) {
        for (Courbe_Objet* courbe : Courbes_En_Ordre(gabarit))
            C_Remplacer_Vecteur(courbe, ancien, nouveau);
        pourChaque<t_Iter_Pince_Contour, t_Pince_Contour>(
            gabarit, [&](t_Pince_Contour* pince) { PIC_Remplacer_Vecteur(pince, ancien, nouveau); });
        pourChaque<t_Iter_Pli, t_Pli>(gabarit, [&](t_Pli* pli) { PLI_Remplacer_Vecteur(pli, ancien, nouveau); });
        pourChaque<t_Iter_Shirring, t_Shirring>(
            gabarit, [&](t_Shirring* shirring) { SHR_Remplacer_Vecteur(shirring, ancien, nouveau); });
    });
}

// Sorts the mixed list by class and ignores objects of other kinds. It has to run after the points
// have moved: called earlier, it would store the old values in the snapshots.
void Ajuster_Vecteurs_Copie(t_NIntListe<t_Objet_KIV*> const& objets)
{
    t_NIntListe<t_Pince_Contour*> pinces;
    Extraire_Liste_Sous_Classe<t_Objet_KIV, t_Pince_Contour>(objets, &pinces);
    t_NIntListe<t_Pli*> plis;
    Extraire_Liste_Sous_Classe<t_Objet_KIV, t_Pli>(objets, &plis);
    t_NIntListe<t_Pince_Interne*> pinces_internes;
    Extraire_Liste_Sous_Classe<t_Objet_KIV, t_Pince_Interne>(objets, &pinces_internes);
    for (t_Elem<t_Pince_Contour*>* e = pinces.Get_Premier_Elem(); e != nullptr; e = pinces.Get_Suivant(e))
        PIC_Ajuster_Les_Vecteurs_Copie(e->Valeur);
    for (t_Elem<t_Pli*>* e = plis.Get_Premier_Elem(); e != nullptr; e = plis.Get_Suivant(e))
        PLI_Ajuster_Vecteurs_Copie(e->Valeur);
    for (t_Elem<t_Pince_Interne*>* e = pinces_internes.Get_Premier_Elem(); e != nullptr;
         e = pinces_internes.Get_Suivant(e))
        PII_Ajuster_V_Copie(e->Valeur);
}

// The question is put to one outline at a time and stops at the first that says yes; a group
// without outlines answers false.
bool Gr_Est_Vecteur_Interne_De_Pince_Contour(Groupe_Objet* groupe, t_Point_KIV* vecteur)
{
    KIV_ASSERT(groupe != nullptr && vecteur != nullptr);
    t_Iter_Gabarit iter(groupe);
    Gabarit_Objet* gabarit = nullptr;
    while (iter.Suivant(gabarit)) {
        if (G_Est_Vecteur_Interne_De_Pince_Contour(groupe, gabarit, vecteur))
            return true;
    }
    return false;
}

void Gr_Nettoyer_Type_Vecteurs_Groupe(Groupe_Objet* groupe)
{
    KIV_ASSERT(groupe != nullptr);
    t_Iter_Vecteur iter(groupe);
    t_Point_KIV* point = nullptr;
    // The value 1 is the one named k_Type_On in Groupes_p.h.
    while (iter.Suivant(point))
        Set_Type_Vecteur(point, 1);
}

void Nettoye_V_Temporaires_Contour_Et_Lien(Groupe_Objet* groupe)
{
    KIV_ASSERT(groupe != nullptr);
    t_Iter_Gabarit gabarits(groupe);
    Gabarit_Objet* gabarit = nullptr;
    while (gabarits.Suivant(gabarit)) {
        for (t_Point_KIV* v : Vecteurs_Contour_En_Ordre(gabarit))
            Change_Type_Vecteur_Temporaire_Pour_Point(v);
    }
    // The links need a pass of their own because their ends may lie off the contours. An end that
    // is on a contour goes through the conversion twice.
    t_Iter_Lien liens(groupe);
    Lien_Objet* lien = nullptr;
    while (liens.Suivant(lien)) {
        for (t_Point_KIV* bout : {L_Get_V1(lien), L_Get_V2(lien)}) {
            // Either end of a link may be null and is then skipped.
            if (bout != nullptr)
                Change_Type_Vecteur_Temporaire_Pour_Point(bout);
        }
    }
}

void Mettre_A_ON_V_Contours_Liens_Contour_Interne(Groupe_Objet* groupe)
{
    KIV_ASSERT(groupe != nullptr);
    t_Iter_Gabarit gabarits(groupe);
    Gabarit_Objet* gabarit = nullptr;
    while (gabarits.Suivant(gabarit)) {
        // The membership test concerns one outline, so a fresh iterator goes through all the links
        // again for each outline: 3 outlines and 10 links make 30 visits.
        t_Iter_Lien liens(groupe);
        Lien_Objet* lien = nullptr;
        while (liens.Suivant(lien)) {
            if (L_Get_Type(lien) != k_Type_Lien_Contour_Interne)
                continue;
            // Each end is tested separately, so an end that is not on this outline's contour keeps
            // its type in this round.
            for (t_Point_KIV* bout : {L_Get_V1(lien), L_Get_V2(lien)}) {
                if (bout != nullptr && G_Est_Vecteur_Contour(gabarit, bout))
                    Set_Type_Vecteur_ON_OFF(bout, true);
            }
        }
    }
}
