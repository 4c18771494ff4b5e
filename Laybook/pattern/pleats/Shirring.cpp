/*
 * Keeps the shirrings of an outline: two segments, each with a first and a last vector, an added
 * length and a smoothing number. They hang on a singly linked chain that starts at
 * Premier_Shirring, and the functions here create, copy, link, unlink, store and query them. A
 * vector is addressed by a pair of segment and position, and searches, copies and reads go through
 * the four pairs in the same order. Questions about what lies inside a segment first settle with
 * SHR_Get_Sens_Contour which way round the outline the segment runs. A shirring has to be unlinked
 * before it is destroyed or linked again.
 */
#include "Laybook/pattern/pleats/Shirring.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/io/Lectures_Exigees.h"
#include "Laybook/pattern/outlines/Courbe_Objet.h"
#include "Laybook/pattern/outlines/Courbes_Gabarit.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/outlines/Parcours_Contour.h"
#include "Laybook/pattern/points/Listes_Vecteurs.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "Laybook/pattern/seams/Couture.h"

#include <QDataStream>

namespace {

// Record versions at which the shirring record gained its fields.
constexpr int k_Version_Reference_Typee = 310;

// The slots in the order every search and replacement tries them.
constexpr short k_Slots[4][2] = {{1, 1}, {1, 2}, {2, 1}, {2, 2}};

// The field of a slot, null for a pair outside the scheme.
template <class Shirring>
auto emplacement(Shirring* shirring, short segment, short position) -> decltype(&shirring->Segment_1_Premier)
{
    // Returns the address of the field, so that reading and writing share one mapping. As a
    // template it keeps constness: a const shirring gives a pointer through which the field cannot
    // be changed.
    if (segment == 1 && position == 1)
        return &shirring->Segment_1_Premier;
    if (segment == 1 && position == 2)
        return &shirring->Segment_1_Dernier;
    if (segment == 2 && position == 1)
        return &shirring->Segment_2_Premier;
    if (segment == 2 && position == 2)
        return &shirring->Segment_2_Dernier;
    return nullptr;
}

// The added length or smoothing number of segment 1 or 2, null for another segment.
template <class Shirring, class T>
auto champSegment(Shirring* shirring, short segment, T t_Shirring::*champ_1, T t_Shirring::*champ_2)
    -> decltype(&(shirring->*champ_1))
{
    // The two member pointers name the fields for segments 1 and 2, so one function serves the
    // lengths, which are doubles, and the smoothing numbers, which are shorts.
    return segment == 1 ? &(shirring->*champ_1) : segment == 2 ? &(shirring->*champ_2) : nullptr;
}

// The chain of an outline, bounded like its contour, so that a broken chain
// cannot hold a caller.
template <class Action>
bool parcourir(Gabarit_Objet const* gabarit, Action&& action)
{
    // An action that answers true ends the walk and makes the result true; visits to the whole
    // chain return false each time.
    return Chaine_Jusqu_A(gabarit->Premier_Shirring, &t_Shirring::Shirring_Suivant, action);
}

bool shirringEstListe(Gabarit_Objet const* gabarit, t_Shirring const* shirring)
{
    return parcourir(gabarit, [shirring](t_Shirring* s) { return s == shirring; });
}

// A shirring already listed, or still linked to a next one, would turn the chain
// into a ring or cut off its tail.
void exigerShirringLibre(Gabarit_Objet const* gabarit, t_Shirring const* shirring)
{
    KIV_ASSERT(shirring->Shirring_Suivant == nullptr && !shirringEstListe(gabarit, shirring));
}

// Kind 1 with seam rank and side for an internal vector of a seam, else kind 0 with
// the contour index.
void writePointIndex(QDataStream& stream, Gabarit_Objet const* gabarit, t_Point_KIV const* vecteur)
{
    // Only the first seam and its side go into the record; the second pair is there because the
    // lookup fills it. The kind comes first so that the reader knows what follows: three 16-bit
    // numbers for a seam vector, two for a contour vector.
    short couture_1 = 0;
    short couture_2 = 0;
    e_Cote_Couture cote_1 = e_Cote_Couture_Aucun;
    e_Cote_Couture cote_2 = e_Cote_Couture_Aucun;
    if (COU_Est_Vecteur_Interne(gabarit, vecteur, &couture_1, &couture_2, &cote_1, &cote_2) > 0)
        stream << qint16(1) << qint16(couture_1) << qint16(cote_1);
    else
        stream << qint16(0) << qint16(G_Avoir_Index_Contour(gabarit, vecteur));
}

// A reference that names no vector (an empty contour) ends the record; the
// lookups' own errors pass through.
t_Point_KIV* readIndexAndLocatePoint(QDataStream& stream, int version, Gabarit_Objet* gabarit)
{
    t_Point_KIV* vecteur = nullptr;
    // The kind is read only for versions above 310. Version 310 holds the contour index alone,
    // while version 311 starts with the kind; the test on the version must come first, or an old
    // index would be consumed as a kind.
    if (version > k_Version_Reference_Typee && Lire_Entier_Exige(stream) != 0) {
        // Two statements fix the order of the reads. As arguments of one call they could be
        // evaluated in either order, and the seam and the side could be swapped.
        qint16 const couture = Lire_Entier_Exige(stream);
        qint16 const cote = Lire_Entier_Exige(stream);
        vecteur = COU_Avoir_Vecteur_Interne_Selon_Index(gabarit, couture, e_Cote_Couture(cote));
    } else {
        vecteur = G_Avoir_Vecteur_Contour_Lecture(gabarit, Lire_Entier_Exige(stream));
    }
    return Exiger_Trouve(vecteur);
}

} // namespace

t_Shirring::t_Shirring()
{
    Initialiser_Shirring();
}

t_Shirring::t_Shirring(t_Shirring* source, Gabarit_Objet* de, Gabarit_Objet* vers, CDbCopie mode)
    : t_Objet_KIV(source, mode)
{
    Initialiser_Shirring();
    // Every vector is found before the shirring joins the target's chain: a lookup
    // that fails leaves the chain as it was.
    bool const par_place = mode == 0;
    // Entries follow k_Slots: 0 and 1 are the ends of segment 1, 2 and 3 those of segment 2. Each
    // one is the counterpart in the target outline of the source's vector, so the copy does not
    // point into the source outline.
    t_Point_KIV* vecteurs[4] = {};
    for (int i = 0; i < 4; ++i)
        vecteurs[i] = Vecteur_Equivalent(de, vers, SHR_Get_Vecteur(source, k_Slots[i][0], k_Slots[i][1]), par_place);
    Segment_1_Long_Ajout = source->Segment_1_Long_Ajout;
    Segment_2_Long_Ajout = source->Segment_2_Long_Ajout;
    Segment_1_Algo_Smoothing = source->Segment_1_Algo_Smoothing;
    Segment_2_Algo_Smoothing = source->Segment_2_Algo_Smoothing;
    for (int i = 0; i < 4; ++i)
        SHR_Set_Vecteur(this, k_Slots[i][0], k_Slots[i][1], vecteurs[i]);
    // Linking comes last, once the fields are complete. If an earlier step throws, the object
    // under construction is released, and the chain must not be pointing at it. Appending keeps
    // copies in the order in which they are made.
    SHR_Gab_Ajouter_Shirring_Fin(vers, this);
}

// Leaves the list as it is; the vectors a shirring points to are not reported as its sub-objects.
void t_Shirring::Ajouter_Sous_Objets(t_NIntListe<t_Objet_KIV*>*) const {}

// Compares addresses in all four fields, so an end that serves two slots is found as well.
bool t_Shirring::Refere_A_Pt_Interne(t_Point_KIV const* interne) const
{
    return Segment_1_Premier == interne || Segment_1_Dernier == interne || Segment_2_Premier == interne
        || Segment_2_Dernier == interne;
}

// Uses the general replacement, which changes one slot per call.
void t_Shirring::Remplace_Pt_Interne_Par_Pt_Contour(t_Point_KIV const* interne, t_Point_KIV* contour)
{
    SHR_Remplacer_Vecteur(this, interne, contour);
}

void t_Shirring::Initialiser_Shirring()
{
    // Shirring_Suivant is not touched, so this does not take a shirring out of a chain.
    Segment_1_Premier = nullptr;
    Segment_1_Dernier = nullptr;
    Segment_1_Long_Ajout = 0.0;
    Segment_1_Algo_Smoothing = 0;
    Segment_2_Premier = nullptr;
    Segment_2_Dernier = nullptr;
    Segment_2_Long_Ajout = 0.0;
    Segment_2_Algo_Smoothing = 0;
}

// ---------------------------------------------------------------------------------
// Record

void t_Shirring::write(QDataStream& stream, int, Gabarit_Objet const* gabarit) const
{
    // The outline is needed because vectors are stored by their place in it and not by address.
    // The version goes unused: identifier and typed references are written in all cases.
    KIV_ASSERT(gabarit != nullptr);
    Write_ID(stream);
    // The order must stay that of k_Slots, since read() puts the four references back through that
    // table.
    for (t_Point_KIV const* vecteur : {Segment_1_Premier, Segment_1_Dernier, Segment_2_Premier, Segment_2_Dernier})
        writePointIndex(stream, gabarit, vecteur);
    // Lengths are doubles in memory but are narrowed to float here, so about seven significant
    // digits survive a save. Both lengths come before both smoothing numbers, and read() expects
    // the same order.
    stream << float(Segment_1_Long_Ajout) << float(Segment_2_Long_Ajout) << qint16(Segment_1_Algo_Smoothing)
           << qint16(Segment_2_Algo_Smoothing);
}

void t_Shirring::read(QDataStream& stream, int version, Gabarit_Objet* gabarit)
{
    KIV_ASSERT(gabarit != nullptr);
    // Read and checked aside, committed at the end: a refused record leaves the
    // shirring as it was.
    CDbID id = Get_Num_ID();
    // Older records carry no identifier; the shirring then keeps the one it has. The stream is
    // checked at once, before a damaged identifier can be followed by more reads.
    if (version > t_Objet_KIV::k_Version_Identifiant) {
        id = CDbID::read(stream);
        Exiger_Flux(stream);
    }
    t_Point_KIV* vecteurs[4] = {};
    // The references are looked up in the given outline, so its contour and seams must already be
    // in place when a shirring is read.
    for (t_Point_KIV*& vecteur : vecteurs)
        vecteur = readIndexAndLocatePoint(stream, version, gabarit);
    // Each value is read in a statement of its own, in the order in which write() stored them.
    double const longueur_1 = Lire_Reel_Fini(stream);
    double const longueur_2 = Lire_Reel_Fini(stream);
    short const algorithme_1 = Lire_Entier_Exige(stream);
    short const algorithme_2 = Lire_Entier_Exige(stream);

    // Nothing below reads the stream. The identifier is set under the same test that guarded its
    // reading. The shirring is not linked here; adding it to the outline's chain is up to the
    // caller.
    if (version > t_Objet_KIV::k_Version_Identifiant)
        Set_Num_ID(id);
    for (int i = 0; i < 4; ++i)
        SHR_Set_Vecteur(this, k_Slots[i][0], k_Slots[i][1], vecteurs[i]);
    Segment_1_Long_Ajout = longueur_1;
    Segment_2_Long_Ajout = longueur_2;
    Segment_1_Algo_Smoothing = algorithme_1;
    Segment_2_Algo_Smoothing = algorithme_2;
}

// ---------------------------------------------------------------------------------
// Creation, destruction and the chain of an outline

t_Shirring* SHR_Nouveau_Shirring()
{
    // The new shirring belongs to no chain yet; its ends are null and its lengths and smoothing
    // numbers are zero.
    return new t_Shirring();
}

void SHR_Detruire_Shirring(t_Shirring* shirring)
{
    // The caller takes the shirring out of its outline with SHR_Gab_Retirer_Shirring first, which
    // also clears the link checked here. The outline is not known to this function, so it cannot
    // do the unlinking itself.
    KIV_ASSERT(shirring != nullptr);
    // Checked here, not in the destructor: a destructor that throws ends the program.
    KIV_ASSERT(shirring->Shirring_Suivant == nullptr);
    delete shirring;
}

t_Shirring* SHR_Gab_Avoir_Premier_Shirring(Gabarit_Objet const* gabarit)
{
    KIV_ASSERT(gabarit != nullptr);
    return gabarit->Premier_Shirring;
}

t_Shirring* SHR_Avoir_Shirring_Suivant(t_Shirring* shirring)
{
    KIV_ASSERT(shirring != nullptr);
    return shirring->Shirring_Suivant;
}

t_Shirring* SHR_Gab_Avoir_Dernier_Shirring(Gabarit_Objet const* gabarit)
{
    KIV_ASSERT(gabarit != nullptr);
    t_Shirring* dernier = nullptr;
    // The action keeps the latest shirring seen and lets the walk run to its end; for an empty
    // chain the result stays null.
    parcourir(gabarit, [&dernier](t_Shirring* s) {
        dernier = s;
        return false;
    });
    return dernier;
}

void SHR_Gab_Ajouter_Shirring(Gabarit_Objet* gabarit, t_Shirring* shirring)
{
    KIV_ASSERT(gabarit != nullptr && shirring != nullptr);
    exigerShirringLibre(gabarit, shirring);
    // The new shirring takes over the old head before it becomes the head itself. In the reverse
    // order it would point at itself and the rest of the chain would be lost.
    shirring->Shirring_Suivant = gabarit->Premier_Shirring;
    gabarit->Premier_Shirring = shirring;
}

void SHR_Gab_Ajouter_Shirring_Fin(Gabarit_Objet* gabarit, t_Shirring* shirring)
{
    KIV_ASSERT(gabarit != nullptr && shirring != nullptr);
    exigerShirringLibre(gabarit, shirring);
    // The conditional below yields the field itself and not its value, so one assignment serves
    // both cases: the last shirring's link, or the outline's head when the chain is empty.
    t_Shirring* const dernier = SHR_Gab_Avoir_Dernier_Shirring(gabarit);
    (dernier != nullptr ? dernier->Shirring_Suivant : gabarit->Premier_Shirring) = shirring;
}

void SHR_Gab_Retirer_Shirring(Gabarit_Objet* gabarit, t_Shirring* shirring)
{
    KIV_ASSERT(gabarit != nullptr && shirring != nullptr);
    // Stays null when the shirring is the first, in which case the outline's head is moved on. To
    // remove B from A, B, C, the walk stops with A here and A is linked to C. A shirring that is
    // not in the chain changes nothing.
    t_Shirring* precedent = nullptr;
    bool const trouve = parcourir(gabarit, [&](t_Shirring* s) {
        if (s == shirring)
            return true;
        precedent = s;
        return false;
    });
    if (!trouve)
        return;
    (precedent != nullptr ? precedent->Shirring_Suivant : gabarit->Premier_Shirring) = shirring->Shirring_Suivant;
    // The link must be cleared: both adding functions and SHR_Detruire_Shirring refuse a shirring
    // that still has a next one.
    shirring->Shirring_Suivant = nullptr;
}

short SHR_Gab_Avoir_Nombre_Shirrings(Gabarit_Objet const* gabarit)
{
    KIV_ASSERT(gabarit != nullptr);
    short nombre = 0;
    // Counted afresh on each call, so there is no stored number to keep in step with the chain.
    parcourir(gabarit, [&nombre](t_Shirring*) {
        ++nombre;
        return false;
    });
    return nombre;
}

// ---------------------------------------------------------------------------------
// Accessors

t_Point_KIV* SHR_Get_Vecteur(t_Shirring const* shirring, short segment, short position)
{
    KIV_ASSERT(shirring != nullptr);
    auto const slot = emplacement(shirring, segment, position);
    // Null means either an empty slot or a pair outside 1 and 2; the caller cannot tell the two
    // apart.
    return slot != nullptr ? *slot : nullptr;
}

void SHR_Set_Vecteur(t_Shirring* shirring, short segment, short position, t_Point_KIV* vecteur)
{
    KIV_ASSERT(shirring != nullptr);
    t_Point_KIV** const slot = emplacement(shirring, segment, position);
    // A pair outside the scheme is ignored without an error.
    if (slot != nullptr)
        *slot = vecteur;
}

double SHR_Get_Long_Ajout(t_Shirring const* shirring, short segment)
{
    KIV_ASSERT(shirring != nullptr);
    double const* const longueur
        = champSegment(shirring, segment, &t_Shirring::Segment_1_Long_Ajout, &t_Shirring::Segment_2_Long_Ajout);
    // An unknown segment reads as 0.0, the same as a segment with no added length.
    return longueur != nullptr ? *longueur : 0.0;
}

void SHR_Set_Long_Ajout(t_Shirring* shirring, short segment, double longueur)
{
    KIV_ASSERT(shirring != nullptr);
    // A segment other than 1 or 2 leaves the shirring unchanged.
    if (double* const champ
        = champSegment(shirring, segment, &t_Shirring::Segment_1_Long_Ajout, &t_Shirring::Segment_2_Long_Ajout))
        *champ = longueur;
}

short SHR_Get_Algo_Smoothing(t_Shirring const* shirring, short segment)
{
    KIV_ASSERT(shirring != nullptr);
    short const* const algorithme
        = champSegment(shirring, segment, &t_Shirring::Segment_1_Algo_Smoothing, &t_Shirring::Segment_2_Algo_Smoothing);
    // The cast keeps both branches of the conditional a short; an unknown segment reads as 0,
    // which is also the initial value.
    return algorithme != nullptr ? *algorithme : short(0);
}

void SHR_Set_Algo_Smoothing(t_Shirring* shirring, short segment, short algorithme)
{
    KIV_ASSERT(shirring != nullptr);
    if (short* const champ
        = champSegment(shirring, segment, &t_Shirring::Segment_1_Algo_Smoothing, &t_Shirring::Segment_2_Algo_Smoothing))
        *champ = algorithme;
}

short SHR_Get_Autre_Segment(short segment)
{
    // Swaps 1 and 2. Every value other than 1 gives 1, so the result is always a valid segment.
    return segment == 1 ? 2 : 1;
}

short SHR_Get_Autre_Cote(short position)
{
    return position == 1 ? 2 : 1;
}

// ---------------------------------------------------------------------------------
// Queries

bool SHR_Est_Dans_Ce_Shirring(t_Shirring const* shirring, t_Point_KIV const* vecteur, short* segment, short* position)
{
    KIV_ASSERT(shirring != nullptr && vecteur != nullptr && segment != nullptr && position != nullptr);
    // The first match in slot order wins. If both ends of segment 2 are the same vector and
    // segment 1 does not hold it, the answer is segment 2, position 1. The outputs are set to 0
    // only when no slot matches.
    for (auto const& slot : k_Slots) {
        if (SHR_Get_Vecteur(shirring, slot[0], slot[1]) == vecteur) {
            *segment = slot[0];
            *position = slot[1];
            return true;
        }
    }
    *segment = 0;
    *position = 0;
    return false;
}

bool SHR_Gab_Est_Dans_Quel_Shirring(Gabarit_Objet const* gabarit, t_Point_KIV const* vecteur, t_Shirring** shirring,
                                    short* segment, short* position)
{
    KIV_ASSERT(gabarit != nullptr && vecteur != nullptr && shirring != nullptr && segment != nullptr
               && position != nullptr);
    *shirring = nullptr;
    *segment = 0;
    *position = 0;
    return parcourir(gabarit, [&](t_Shirring* s) {
        // A miss puts segment and position back to 0, so an unsuccessful search ends with null and
        // zeros.
        if (!SHR_Est_Dans_Ce_Shirring(s, vecteur, segment, position))
            return false;
        *shirring = s;
        return true;
    });
}

bool SHR_Gab_Est_Dans_Un_Shirring(Gabarit_Objet const* gabarit, t_Point_KIV const* vecteur)
{
    t_Shirring* shirring = nullptr;
    short segment = 0;
    short position = 0;
    return SHR_Gab_Est_Dans_Quel_Shirring(gabarit, vecteur, &shirring, &segment, &position);
}

bool SHR_Est_Implique_Dans_Couture(Gabarit_Objet* gabarit, t_Shirring* shirring)
{
    KIV_ASSERT(gabarit != nullptr && shirring != nullptr);
    // One end inside a seam is enough. SHR_Gab_Est_Inter_Dans_Quel_Shirring uses this answer to
    // leave such a shirring out before it walks the contour.
    for (auto const& slot : k_Slots) {
        if (gabarit->Est_Vecteur_Interne(SHR_Get_Vecteur(shirring, slot[0], slot[1])))
            return true;
    }
    return false;
}

bool SHR_Get_Sens_Contour(t_Shirring const* shirring, short segment, short position)
{
    KIV_ASSERT(shirring != nullptr);
    // A is the end asked about, B the other end of the same segment, and C the end of the other
    // segment at the same position. All three must be set.
    t_Point_KIV const* const a = SHR_Get_Vecteur(shirring, segment, position);
    t_Point_KIV const* const b = SHR_Get_Vecteur(shirring, segment, SHR_Get_Autre_Cote(position));
    t_Point_KIV const* const c = SHR_Get_Vecteur(shirring, SHR_Get_Autre_Segment(segment), position);
    KIV_ASSERT(a != nullptr && b != nullptr && c != nullptr);
    // A segment reduced to one vector has no direction; true is a fixed answer that avoids a walk.
    if (a == b)
        return true;
    // When both segments share this vector, there is no separate C to compare with, and the answer
    // is fixed to backward.
    if (a == c)
        return false;
    // The segment must run from A to B without passing C. In the forward order A, B, C the walk
    // stops at B and gives true; in the order A, C, B it stops at C, so the segment lies backward
    // from A.
    return Contour_Premier_Vecteur_Tel_Que(a, true, [&](t_Point_KIV const* v) { return v == b || v == c; }) == b;
}

bool SHR_Est_Inter_Dans_Ce_Shirring(t_Shirring const* shirring, t_Point_KIV const* vecteur, short* segment)
{
    KIV_ASSERT(shirring != nullptr && vecteur != nullptr && segment != nullptr);
    for (short s = 1; s <= 2; ++s) {
        t_Point_KIV const* const a = SHR_Get_Vecteur(shirring, s, 1);
        t_Point_KIV const* const b = SHR_Get_Vecteur(shirring, s, 2);
        // A segment whose ends are one vector has nothing inside it, so there is nothing to walk.
        if (a == b)
            continue;
        // The direction is asked from position 1 because the walk below starts at that end. The
        // ends themselves do not count as inside: the walk leaves A before testing, and stops at
        // B.
        bool const sens = SHR_Get_Sens_Contour(shirring, s, 1);
        // The walk ends at B: met before it, the vector lies inside the segment.
        if (Contour_Premier_Vecteur_Tel_Que(a, sens, [&](t_Point_KIV const* v) { return v == b || v == vecteur; })
            != b) {
            *segment = s;
            return true;
        }
    }
    *segment = 0;
    return false;
}

bool SHR_Gab_Est_Inter_Dans_Quel_Shirring(Gabarit_Objet* gabarit, t_Point_KIV* vecteur, t_Shirring** shirring,
                                          short* segment)
{
    KIV_ASSERT(gabarit != nullptr && vecteur != nullptr && shirring != nullptr && segment != nullptr);
    *shirring = nullptr;
    *segment = 0;
    return parcourir(gabarit, [&](t_Shirring* s) {
        // The ends of a shirring in a seam are not on the contour ring its walks follow.
        if (SHR_Est_Implique_Dans_Couture(gabarit, s) || !SHR_Est_Inter_Dans_Ce_Shirring(s, vecteur, segment))
            return false;
        *shirring = s;
        return true;
    });
}

bool SHR_Get_Selection(t_Shirring const* shirring)
{
    KIV_ASSERT(shirring != nullptr);
    bool selection = true;
    // The call stands to the left of the && so that all four slots are asked, even after one has
    // answered no.
    for (auto const& slot : k_Slots)
        selection = Get_Selection_Vecteur(SHR_Get_Vecteur(shirring, slot[0], slot[1])) && selection;
    return selection;
}

bool SHR_Get_Selection_Segment(Gabarit_Objet* gabarit, t_Shirring* shirring, short segment)
{
    KIV_ASSERT(gabarit != nullptr && shirring != nullptr);
    t_Point_KIV* const a = SHR_Get_Vecteur(shirring, segment, 1);
    t_Point_KIV* const b = SHR_Get_Vecteur(shirring, segment, 2);
    // With an end inside a seam the contour is not walked, and the segment counts as selected.
    if (gabarit->Est_Vecteur_Interne(b) || gabarit->Est_Vecteur_Interne(a))
        return true;
    // Taken from position 1, so that following it from A leads to B through the segment and not
    // round the other way.
    bool const sens = SHR_Get_Sens_Contour(shirring, segment, 1);
    bool selection = Get_Selection_Vecteur(a);
    t_Point_KIV* v = a;
    // Limits the number of moves, so that a ring that closes without passing A again cannot keep
    // the walk going.
    int pas = 0;
    // Every move checks that the walk has not come round to A without meeting B: the
    // segment's ends must lie on one ring.
    auto avancer = [&](bool (*arret)(t_Point_KIV const*)) {
        v = Contour_Premier_Vecteur_Tel_Que(v, sens, arret);
        if (v == a || ++pas >= k_Max_Vecteurs_Contour)
            KIV_FAIL("Unexpected error.");
    };
    // Stops at B or at the first part that is not selected. For A, c1, c2, H, B with c1 and c2 on
    // a curve, the first round judges the curve and moves on to H, and the second judges B. If A
    // and B are the same vector, only that vector is asked.
    while (selection && v != b) {
        // A condition that is true for every vector makes this a single step to the next one, hard
        // or not.
        avancer([](t_Point_KIV const*) { return true; });
        if (v->Type_Vecteur != t_Point_Caract::k_Type_Point_De_Courbe) {
            selection = Get_Selection_Vecteur(v);
            continue;
        }
        // A curve is selected as a whole; the hard vector after it is judged with it.
        Courbe_Objet* courbe = nullptr;
        // The curve is found through its first point met on the way; the remaining points are
        // skipped below without being asked one by one.
        G_Est_Intermediaire_Dans_Courbe(gabarit, v, &courbe);
        selection = Get_Selection_Courbe(courbe);
        avancer([](t_Point_KIV const* w) { return w->Type_Vecteur != t_Point_Caract::k_Type_Point_De_Courbe; });
    }
    return selection;
}

bool SHR_Est_Pivot(t_Shirring const* shirring)
{
    KIV_ASSERT(shirring != nullptr);
    // Only segment 2 is examined. Two null ends are equal too, so a shirring that has not been
    // filled in yet also answers true.
    return shirring->Segment_2_Premier == shirring->Segment_2_Dernier;
}

void SHR_Remplacer_Vecteur(t_Shirring* shirring, t_Point_KIV const* ancien, t_Point_KIV* nouveau)
{
    KIV_ASSERT(shirring != nullptr);
    for (auto const& slot : k_Slots) {
        // The table holds valid pairs only, so the address is not null and can be used without a
        // test.
        t_Point_KIV** const place = emplacement(shirring, slot[0], slot[1]);
        // The search ends at the first slot that holds the old vector. A vector that fills two
        // slots, as on a pivot, therefore stays in the second one until the function is called
        // again.
        if (*place == ancien) {
            *place = nouveau;
            return;
        }
    }
}
