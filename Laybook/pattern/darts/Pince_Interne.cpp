/*
 * Implements the internal dart: its slots for vectors, its record in a stream, its place in the
 * group's chain and the queries on it. A slot is named by a side and a position, which Emplacement
 * turns into an address; accessors, copying, writing and searches go through it, the searches by a
 * running rank over all slots. The dart refers to vectors of its group without owning them and
 * owns just four copies, of the two ends and the two side points. write, read and skip must agree
 * on the layout of the record, and PII_Ajuster_V_Copie has to follow a change to the four shape
 * vectors if the copies are to match them.
 */
#include "Laybook/pattern/darts/Pince_Interne.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/base/LegacyExceptions.h"
#include "Laybook/base/MarkerNumeric.h"
#include "Laybook/io/Lectures_Exigees.h"
#include "Laybook/pattern/darts/Pinces_p.h"
#include "Laybook/pattern/groups/Groupe_Objet.h"
#include "Laybook/pattern/groups/Lieu_Point.h"
#include "Laybook/pattern/mirrors/Miroir.h"
#include "Laybook/pattern/points/Listes_Vecteurs.h"
#include "Laybook/pattern/points/Point_KIV.h"

#include <QCoreApplication>
#include <QDataStream>

#include <initializer_list>

// Constant-initialised: ready before any static initialiser runs.
t_Prefs_PII g_Prefs_PII;

using namespace Pinces;

namespace {

// Record versions at which the dart record gained its fields.
constexpr int k_Version_Poincons_Vecteurs = 310;
// The two limits are compared differently: the distance is present from version 270 itself, while
// the new punch layout starts after 310. A record of version 310 thus still has the old form, with
// the distance in it.
constexpr int k_Version_Dist_Poincon_Cote = 270;

// Reads one reference; 0 and below name no vector. An index past the point list
// raises from the lookup and ends the record.
t_Point_KIV* readIndexAndLocateGroupPoint(QDataStream& stream, Groupe_Objet const* groupe, bool)
{
    // A reference takes two bytes in the record, and the byte counts in skip depend on that.
    qint16 const index = Lire_Entier_Exige(stream);
    return index > 0 ? G_Avoir_Vecteur_Groupe(groupe, index) : nullptr;
}

// The reference copies can only be refreshed from a dart whose four shape vectors
// exist; checked before any copy so that a refusal refreshes none of them.
void exigerFormes(std::initializer_list<t_Point_KIV const*> formes)
{
    for (t_Point_KIV const* forme : formes) {
        if (forme == nullptr)
            KIV_FAIL("Copy vector fail.");
    }
}

// Compares addresses along the chain, so the adding functions can refuse a dart already listed in
// this group. A dart listed in another group is not noticed.
bool estListeeAuGroupe(Groupe_Objet const* groupe, t_Pince_Interne const* pince)
{
    for (t_Pince_Interne* p = groupe->Premiere_Pince_Interne; p != nullptr; p = p->Pince_Suivante) {
        if (p == pince)
            return true;
    }
    return false;
}

// The positions of the punch slots of one side, in the order the record keeps them.
constexpr short k_Positions_Poincons_Cote[] = {9, 10, 11, 12, 13, 14, 15};
// These belong to side 1, the axis. With seven positions on each of sides 2 and 3 they make the 17
// punches of the record.
constexpr short k_Positions_Poincons_Axe[] = {3, 4, 5};
// Fold points exist on sides 2 and 3 only.
constexpr short k_Positions_Plis[] = {7, 8};

} // namespace

t_Pince_Interne::t_Pince_Interne()
{
    try {
        // Creates the four owned copies as well, which is why a failure halfway has something to
        // release.
        Initialiser_Pince();
    } catch (...) {
        // The destructor does not run for a half-built dart.
        Detruire_Copies();
        throw;
    }
}

t_Pince_Interne::t_Pince_Interne(t_Pince_Interne* source, Groupe_Objet const* de, Groupe_Objet* vers, CDbCopie mode)
    : t_Objet_KIV(source, mode)
{
    // Checked ahead of the try block, while there is still nothing to release.
    KIV_ASSERT(de != nullptr && vers != nullptr);
    // Modes 1 and 2 look up the matching vectors with this flag off; mode 0 and the others with it
    // on.
    bool const par_lieu = !(mode == 1 || mode == 2);
    auto equivalent = [&](t_Point_KIV const* vecteur) { return Vecteur_Equivalent(de, vers, vecteur, par_lieu); };
    try {
        Extremite_1 = equivalent(source->Extremite_1);
        Extremite_2 = equivalent(source->Extremite_2);
        Cote_2.Point_Cote = equivalent(source->Cote_2.Point_Cote);
        Cote_3.Point_Cote = equivalent(source->Cote_3.Point_Cote);
        // The copies are duplicated from the source's copies, not from its current shape, so a
        // difference between shape and copies in the source is carried over.
        Copie_Extremite_1 = new t_Point_KIV(source->Copie_Extremite_1, mode);
        Copie_Extremite_2 = new t_Point_KIV(source->Copie_Extremite_2, mode);
        Cote_2.Copie_Point_Cote = new t_Point_KIV(source->Cote_2.Copie_Point_Cote, mode);
        Cote_3.Copie_Point_Cote = new t_Point_KIV(source->Cote_3.Copie_Point_Cote, mode);
        // An empty slot of the source is skipped, so the matching slot keeps its initial value and
        // no equivalent is looked up for null.
        auto copierSlot = [&](short cote, short position) {
            t_Point_KIV* const vecteur = PII_Get_Vecteur(source, cote, position);
            if (vecteur != nullptr)
                PII_Set_Vecteur(this, cote, position, equivalent(vecteur));
        };
        for (short cote : {2, 3}) {
            for (short position : k_Positions_Plis)
                copierSlot(cote, position);
        }
        for (short position : k_Positions_Poincons_Axe)
            copierSlot(1, position);
        for (short cote : {2, 3}) {
            for (short position : k_Positions_Poincons_Cote)
                copierSlot(cote, position);
        }
        for (short cote : {2, 3}) {
            Cote(cote).Dist_Poincon = source->Cote(cote).Dist_Poincon;
            Cote(cote).Longueur_Finie = source->Cote(cote).Longueur_Finie;
            Cote(cote).Longueur_Pli = source->Cote(cote).Longueur_Pli;
        }
        Dist_Poincon_Cote = source->Dist_Poincon_Cote;
        // In mode 0, the mirror of the target group has the source's identifier replaced by that
        // of this copy. The other modes leave the mirror alone.
        if (mode == 0 && vers->Miroir != nullptr)
            vers->Miroir->Remplacer(t_Miro_ID(source->Get_Num_ID()), t_Miro_ID(Get_Num_ID()));
        // Last: a copy that failed is never left in the target's chain.
        PII_Gr_Ajouter_Pince_Fin(vers, this);
    } catch (...) {
        Detruire_Copies();
        // The destructor does not run when a constructor throws, so the copies made so far are
        // released before the exception goes on.
        throw;
    }
}

t_Pince_Interne::~t_Pince_Interne()
{
    // Neither the chain nor the group's vectors are touched: the dart must have been taken out of
    // its chain beforehand.
    Detruire_Copies();
}

void t_Pince_Interne::Detruire_Copies()
{
    // These four are the only vectors the dart owns; the vectors in its slots belong to the group
    // and must not be destroyed here. A null entry is one that construction never reached.
    for (t_Point_KIV** copie :
         {&Cote_2.Copie_Point_Cote, &Copie_Extremite_1, &Copie_Extremite_2, &Cote_3.Copie_Point_Cote}) {
        if (*copie != nullptr)
            Detruire_Vecteur_Objet(copie);
    }
}

// The list is left as it came: the dart reports no sub-objects, not even the copies it owns.
void t_Pince_Interne::Ajouter_Sous_Objets(t_NIntListe<t_Objet_KIV*>*) const {}

void t_Pince_Interne::Initialiser_Pince()
{
    // The sides are reset before their copies are created, since the reset would wipe out the new
    // pointers. It overwrites old pointers without releasing them, so this is meant for a dart
    // that owns no copies yet.
    Cote_2 = t_Cote_Pince();
    Cote_3 = t_Cote_Pince();
    Extremite_1 = nullptr;
    Extremite_2 = nullptr;
    Poincon_3 = nullptr;
    Poincon_4 = nullptr;
    Poincon_5 = nullptr;
    Dist_Poincon_Cote = 0.0;
    Pince_Suivante = nullptr;
    Cote_2.Copie_Point_Cote = Nouveau_Vecteur_Objet();
    Copie_Extremite_1 = Nouveau_Vecteur_Objet();
    Copie_Extremite_2 = Nouveau_Vecteur_Objet();
    Cote_3.Copie_Point_Cote = Nouveau_Vecteur_Objet();
}

t_Pince_Interne::t_Cote_Pince& t_Pince_Interne::Cote(short cote)
{
    // Any value other than 2 selects side 3, including 1. Emplacement filters the side beforehand;
    // accessors that call this directly count on being given 2 or 3.
    return cote == 2 ? Cote_2 : Cote_3;
}

t_Pince_Interne::t_Cote_Pince const& t_Pince_Interne::Cote(short cote) const
{
    return cote == 2 ? Cote_2 : Cote_3;
}

t_Point_KIV** t_Pince_Interne::Emplacement(short cote, short position)
{
    // The cast is legitimate because this object is not const here; it saves keeping a second
    // table of slots in step with the first.
    return const_cast<t_Point_KIV**>(static_cast<t_Pince_Interne const*>(this)->Emplacement(cote, position));
}

t_Point_KIV* const* t_Pince_Interne::Emplacement(short cote, short position) const
{
    // Side 1 has positions 1 to 5 and sides 2 and 3 have 6 to 15, without overlap. A pair that
    // does not fit, such as (1, 6) or (2, 3), gives null, which callers take as no such slot.
    if (cote == 1) {
        switch (position) {
        case 1:
            return &Extremite_1;
        case 2:
            return &Extremite_2;
        case 3:
            return &Poincon_3;
        case 4:
            return &Poincon_4;
        case 5:
            return &Poincon_5;
        default:
            return nullptr;
        }
    }
    // Must come before Cote, which would otherwise answer with side 3 for any unknown side.
    if (cote != 2 && cote != 3)
        return nullptr;
    t_Cote_Pince const& c = Cote(cote);
    switch (position) {
    case 6:
        return &c.Point_Cote;
    case 7:
        return &c.Pli_Vers_Extremite_1;
    case 8:
        return &c.Pli_Vers_Extremite_2;
    case 9:
        return &c.Poincon_9;
    case 10:
        return &c.Poincon_10;
    case 11:
        return &c.Poincon_11;
    case 12:
        return &c.Poincon_12;
    case 13:
        return &c.Poincon_13;
    case 14:
        return &c.Poincon_14;
    case 15:
        return &c.Poincon_15;
    default:
        return nullptr;
    }
}

bool t_Pince_Interne::Est_Emplacement_Poincon(short cote, short position)
{
    // Positions 1 and 2 of the axis are the ends, and 6 to 8 of a side are its side point and fold
    // points; none of these is a punch.
    if (cote == 1)
        return position >= 3 && position <= 5;
    return (cote == 2 || cote == 3) && position >= 9 && position <= 15;
}

void t_Pince_Interne::Emplacement_Selon_Rang(int rang, short* cote, short* position)
{
    KIV_ASSERT(cote != nullptr && position != nullptr && rang >= 0 && rang < k_Nb_Emplacements);
    // Ranks 0 to 4 are the axis, 5 to 14 side 2 and 15 to 24 side 3. Rank 17 gives side 2 + 12 /
    // 10 = 3 and position 6 + 12 % 10 = 8.
    if (rang < 5) {
        *cote = 1;
        *position = short(rang + 1);
    } else {
        *cote = short(2 + (rang - 5) / 10);
        *position = short(6 + (rang - 5) % 10);
    }
}

// ---------------------------------------------------------------------------------
// Record

void t_Pince_Interne::write(QDataStream& stream, int, Groupe_Objet const* groupe) const
{
    // The version is not consulted: the newest layout is written in all cases. The order is
    // identifier, shape, folds, lengths, distance, then the punches of side 2, side 3 and the
    // axis, and read must take them in exactly that order.
    KIV_ASSERT(groupe != nullptr);
    Write_ID(stream);
    for (t_Point_KIV const* vecteur :
         {Cote_2.Point_Cote, Cote_3.Point_Cote, Extremite_1, Extremite_2, Cote_2.Pli_Vers_Extremite_1,
          Cote_2.Pli_Vers_Extremite_2, Cote_3.Pli_Vers_Extremite_1, Cote_3.Pli_Vers_Extremite_2})
        writeGroupIndex(stream, groupe, vecteur);
    // Lengths are narrowed to float, so a value such as 0.1 is stored as the nearest float and
    // does not come back as the same double.
    for (t_Cote_Pince const* c : {&Cote_2, &Cote_3})
        stream << float(c->Dist_Poincon) << float(c->Longueur_Finie) << float(c->Longueur_Pli);
    stream << float(Dist_Poincon_Cote);
    for (short cote : {2, 3}) {
        for (short position : k_Positions_Poincons_Cote)
            writeGroupIndex(stream, groupe, *Emplacement(cote, position));
    }
    for (short position : k_Positions_Poincons_Axe)
        writeGroupIndex(stream, groupe, *Emplacement(1, position));
}

void t_Pince_Interne::read(QDataStream& stream, int version, Groupe_Objet* groupe)
{
    KIV_ASSERT(groupe != nullptr);
    // Everything is read and checked aside and committed at the end: a refused
    // record leaves the dart and the group as they were.
    CDbID id = Get_Num_ID();
    // An older record holds no identifier, and the dart then keeps the one it already has.
    if (version > t_Objet_KIV::k_Version_Identifiant) {
        id = CDbID::read(stream);
        Exiger_Flux(stream);
    }
    // Side points, ends, then the fold points of sides 2 and 3.
    t_Point_KIV* formes[8] = {};
    // The indexes become vectors at once through the group's point list, so the group's points
    // must have been loaded before its darts.
    for (t_Point_KIV*& vecteur : formes)
        vecteur = readIndexAndLocateGroupPoint(stream, groupe, true);
    double reels[2][3] = {};
    double dist_poincon_cote = k_Dist_Poincon_Cote_Ancienne;
    t_Point_KIV* poincons[17] = {};
    // Presence flags of the old form: axis 3, 4, 5, then punch 9 of sides 2 and 3.
    qint16 drapeaux[5] = {};
    // Two layouts follow from here. The new one has the lengths of both sides, the distance and 17
    // punch references; the old one has flags in place of references, mixed in with the lengths.
    if (version > k_Version_Poincons_Vecteurs) {
        for (auto& cote : reels) {
            for (double& reel : cote) {
                reel = Lire_Reel_Fini(stream);
            }
        }
        dist_poincon_cote = Lire_Reel_Fini(stream);
        for (t_Point_KIV*& vecteur : poincons)
            vecteur = readIndexAndLocateGroupPoint(stream, groupe, true);
    } else {
        stream >> drapeaux[0] >> drapeaux[1] >> drapeaux[2];
        // In the old form each side begins with the flag of its punch 9, followed by its three
        // lengths.
        for (int c = 0; c < 2; ++c) {
            stream >> drapeaux[3 + c];
            for (double& reel : reels[c]) {
                reel = Lire_Reel_Fini(stream);
            }
        }
        // Records before version 270 lack this value and keep k_Dist_Poincon_Cote_Ancienne, set
        // above.
        if (version >= k_Version_Dist_Poincon_Cote) {
            dist_poincon_cote = Lire_Reel_Fini(stream);
        }
    }
    // A fold has both its points or none: one alone would be followed into a null
    // point by every recalculation.
    if ((formes[4] == nullptr) != (formes[5] == nullptr) || (formes[6] == nullptr) != (formes[7] == nullptr))
        throw t_Exception_IO_Semantique(0);

    // The last check before the dart changes. PII_Ajuster_V_Copie makes the same one, but by then
    // the new vectors would already be in place.
    exigerFormes({formes[0], formes[1], formes[2], formes[3]});

    if (version > t_Objet_KIV::k_Version_Identifiant)
        Set_Num_ID(id);
    Cote_2.Point_Cote = formes[0];
    Cote_3.Point_Cote = formes[1];
    Extremite_1 = formes[2];
    Extremite_2 = formes[3];
    Cote_2.Pli_Vers_Extremite_1 = formes[4];
    Cote_2.Pli_Vers_Extremite_2 = formes[5];
    Cote_3.Pli_Vers_Extremite_1 = formes[6];
    Cote_3.Pli_Vers_Extremite_2 = formes[7];
    for (int c = 0; c < 2; ++c) {
        t_Cote_Pince& cote = c == 0 ? Cote_2 : Cote_3;
        cote.Dist_Poincon = reels[c][0];
        cote.Longueur_Finie = reels[c][1];
        cote.Longueur_Pli = reels[c][2];
    }
    // Comes after the four shape vectors are assigned, since it copies from them.
    PII_Ajuster_V_Copie(this);
    Dist_Poincon_Cote = dist_poincon_cote;
    if (version > k_Version_Poincons_Vecteurs) {
        // One counter runs through the array as it was read: 0 to 6 for side 2, 7 to 13 for side 3
        // and 14 to 16 for the axis.
        int k = 0;
        for (short cote : {2, 3}) {
            for (short position : k_Positions_Poincons_Cote)
                PII_Set_Vecteur(this, cote, position, poincons[k++]);
        }
        for (short position : k_Positions_Poincons_Axe)
            PII_Set_Vecteur(this, 1, position, poincons[k++]);
    } else {
        // The old form says whether a punch exists, not which vector it is. The flags are
        // therefore applied at the end, when the shape, lengths and distance of the dart are
        // already set.
        PII_Set_Avec_Poincon(groupe, this, 1, 3, drapeaux[0] != 0);
        PII_Set_Avec_Poincon(groupe, this, 1, 4, drapeaux[1] != 0);
        PII_Set_Avec_Poincon(groupe, this, 1, 5, drapeaux[2] != 0);
        PII_Set_Avec_Poincon(groupe, this, 2, 9, drapeaux[3] != 0);
        PII_Set_Avec_Poincon(groupe, this, 3, 9, drapeaux[4] != 0);
    }
}

void t_Pince_Interne::skip(QDataStream& stream, int version)
{
    if (version > t_Objet_KIV::k_Version_Identifiant)
        CDbID::skip(stream);
    // Eight references of two bytes: two side points, two ends and four fold points.
    stream.skipRawData(16);
    if (version > k_Version_Poincons_Vecteurs) {
        // Three four-byte lengths for each side, the four-byte distance, fourteen side punches and
        // three axis punches of two bytes each, 62 bytes in all. A field added to write must be
        // added to this sum as well.
        stream.skipRawData(12 + 12 + 4 + 28 + 6);
    } else {
        // The three axis flags and the flag of side 2 make the first 8 bytes, its three lengths
        // the next 12; the flag and lengths of side 3 follow with 2 and 12.
        stream.skipRawData(8 + 12 + 2 + 12);
        if (version >= k_Version_Dist_Poincon_Cote)
            stream.skipRawData(4);
    }
    // The stream is checked once, after all the skips of the fields.
    Exiger_Flux(stream);
}

// ---------------------------------------------------------------------------------
// Life of a dart

t_Pince_Interne* PII_Nouvelle_Pince_Interne()
{
    // The new dart is in no chain: it is the caller's until PII_Gr_Ajouter_Pince or
    // PII_Gr_Ajouter_Pince_Fin puts it in one.
    return new t_Pince_Interne();
}

void PII_Detruire_Pince_Interne(t_Pince_Interne* pince)
{
    KIV_ASSERT(pince != nullptr);
    // Checked here rather than in the destructor, which must not throw.
    KIV_ASSERT(pince->Pince_Suivante == nullptr);
    delete pince;
}

void PII_Ajuster_V_Copie(t_Pince_Interne* pince)
{
    KIV_ASSERT(pince != nullptr);
    exigerFormes({pince->Extremite_1, pince->Extremite_2, pince->Cote_2.Point_Cote, pince->Cote_3.Point_Cote});
    // The four owned vectors are overwritten in place; the dart keeps the same copy objects for
    // its whole life.
    Copie_Vecteur(pince->Extremite_1, pince->Copie_Extremite_1);
    Copie_Vecteur(pince->Extremite_2, pince->Copie_Extremite_2);
    Copie_Vecteur(pince->Cote_2.Point_Cote, pince->Cote_2.Copie_Point_Cote);
    Copie_Vecteur(pince->Cote_3.Point_Cote, pince->Cote_3.Copie_Point_Cote);
}

// ---------------------------------------------------------------------------------
// The chain of a group

t_Pince_Interne* PII_Gr_Avoir_Premiere_Pince(Groupe_Objet const* groupe)
{
    KIV_ASSERT(groupe != nullptr);
    return groupe->Premiere_Pince_Interne;
}

t_Pince_Interne* PII_Gr_Avoir_Pince_Suivante(Groupe_Objet const* groupe, t_Pince_Interne* pince)
{
    KIV_ASSERT(groupe != nullptr && pince != nullptr);
    // The group is checked but not searched: the answer is the dart's own link, null for the last
    // dart.
    return pince->Pince_Suivante;
}

t_Pince_Interne* PII_Gr_Avoir_Derniere_Pince(Groupe_Objet* groupe)
{
    KIV_ASSERT(groupe != nullptr);
    t_Pince_Interne* derniere = groupe->Premiere_Pince_Interne;
    // The test on the first dart covers an empty group, for which the result is null.
    while (derniere != nullptr && derniere->Pince_Suivante != nullptr)
        derniere = derniere->Pince_Suivante;
    return derniere;
}

// A dart already in the chain would close it into a ring (at the front) or cut off
// the darts after it (at the end): refused before anything changes.
void PII_Gr_Ajouter_Pince(Groupe_Objet* groupe, t_Pince_Interne* pince)
{
    KIV_ASSERT(groupe != nullptr && pince != nullptr);
    KIV_ASSERT(!estListeeAuGroupe(groupe, pince));
    // The old head has to be saved in the new dart before the group's pointer is overwritten, or
    // the rest of the chain would be lost.
    pince->Pince_Suivante = groupe->Premiere_Pince_Interne;
    groupe->Premiere_Pince_Interne = pince;
}

void PII_Gr_Ajouter_Pince_Fin(Groupe_Objet* groupe, t_Pince_Interne* pince)
{
    KIV_ASSERT(groupe != nullptr && pince != nullptr);
    KIV_ASSERT(!estListeeAuGroupe(groupe, pince));
    // The new dart becomes the end of the chain, so whatever link it still carried is dropped.
    pince->Pince_Suivante = nullptr;
    // In an empty group there is no last dart, and the assignment below then goes to the group's
    // head pointer.
    t_Pince_Interne* derniere = PII_Gr_Avoir_Derniere_Pince(groupe);
    (derniere != nullptr ? derniere->Pince_Suivante : groupe->Premiere_Pince_Interne) = pince;
}

void PII_Gr_Retirer_Pince(Groupe_Objet* groupe, t_Pince_Interne* pince)
{
    KIV_ASSERT(groupe != nullptr && pince != nullptr);
    // The loop moves over the address of each link, starting with the group's head, so taking out
    // the first dart needs no special case.
    for (t_Pince_Interne** lien = &groupe->Premiere_Pince_Interne; *lien != nullptr; lien = &(*lien)->Pince_Suivante) {
        if (*lien == pince) {
            *lien = pince->Pince_Suivante;
            // Cleared so that the dart passes the check in PII_Detruire_Pince_Interne. It is not
            // destroyed here and goes back to the caller; a dart not in the chain changes nothing.
            pince->Pince_Suivante = nullptr;
            return;
        }
    }
}

short PII_Gr_Avoir_Nombre_Pinces(Groupe_Objet const* groupe)
{
    KIV_ASSERT(groupe != nullptr);
    // Counted afresh along the chain on each call, as no total is stored.
    short nombre = 0;
    for (t_Pince_Interne* p = groupe->Premiere_Pince_Interne; p != nullptr; p = p->Pince_Suivante)
        ++nombre;
    return nombre;
}

// ---------------------------------------------------------------------------------
// Accessors

t_Point_KIV* PII_Get_Vecteur(t_Pince_Interne const* pince, short cote, short position)
{
    KIV_ASSERT(pince != nullptr);
    t_Point_KIV* const* emplacement = pince->Emplacement(cote, position);
    // Null stands for an empty slot as well as for a side and position that do not exist.
    return emplacement != nullptr ? *emplacement : nullptr;
}

void PII_Set_Vecteur(t_Pince_Interne* pince, short cote, short position, t_Point_KIV* vecteur)
{
    KIV_ASSERT(pince != nullptr);
    t_Point_KIV** emplacement = pince->Emplacement(cote, position);
    // A side and position that do not exist are ignored without an error. Null is accepted as a
    // vector and empties the slot.
    if (emplacement != nullptr)
        *emplacement = vecteur;
}

bool PII_Est_Pince_Avec_Pli(t_Pince_Interne* pince, short cote)
{
    KIV_ASSERT(pince != nullptr);
    // One fold point is enough to tell, because read refuses a record in which a fold has only one
    // of its two points.
    return pince->Cote(cote).Pli_Vers_Extremite_1 != nullptr;
}

double PII_Get_Longueur_Pli(t_Pince_Interne* pince, short cote)
{
    KIV_ASSERT(pince != nullptr);
    return pince->Cote(cote).Longueur_Pli;
}

double PII_Get_Long_Finie(t_Pince_Interne* pince, short cote)
{
    KIV_ASSERT(pince != nullptr);
    return pince->Cote(cote).Longueur_Finie;
}

void PII_Set_Long_Finie(t_Pince_Interne* pince, short cote, double longueur)
{
    KIV_ASSERT(pince != nullptr);
    // A length that Egal_Zero_KIV takes for zero is stored as exactly 0.0, so small residues of a
    // calculation do not stay in the dart or its record.
    pince->Cote(cote).Longueur_Finie = Egal_Zero_KIV(longueur) ? 0.0 : longueur;
}

double PII_Get_Dist_Poincon(t_Pince_Interne* pince, short cote)
{
    KIV_ASSERT(pince != nullptr);
    return pince->Cote(cote).Dist_Poincon;
}

void PII_Set_Dist_Poincon(t_Pince_Interne* pince, short cote, double distance)
{
    KIV_ASSERT(pince != nullptr);
    // Stored as given, without the rounding to zero that PII_Set_Long_Finie applies.
    pince->Cote(cote).Dist_Poincon = distance;
}

double PII_Get_Dist_Poincon_Cote(t_Pince_Interne* pince)
{
    KIV_ASSERT(pince != nullptr);
    return pince->Dist_Poincon_Cote;
}

void PII_Set_Dist_Poincon_Cote(t_Pince_Interne* pince, double distance)
{
    KIV_ASSERT(pince != nullptr);
    pince->Dist_Poincon_Cote = distance;
}

bool PII_Get_Avec_Poincon(t_Pince_Interne* pince, short cote, short position)
{
    KIV_ASSERT(pince != nullptr);
    // Ends, side points and fold points give false even when filled, since their positions are not
    // punch slots.
    return t_Pince_Interne::Est_Emplacement_Poincon(cote, position)
        && PII_Get_Vecteur(pince, cote, position) != nullptr;
}

// ---------------------------------------------------------------------------------
// Queries

bool PII_Est_Dans_Cette_Pince(t_Pince_Interne* pince, t_Point_KIV* vecteur, short* cote, short* position)
{
    KIV_ASSERT(pince != nullptr && vecteur != nullptr && cote != nullptr && position != nullptr);
    *cote = 0;
    *position = 0;
    // The ranks cover all slots, punches included, and the first match wins: the axis comes before
    // side 2, and side 2 before side 3. After a miss, side and position are both 0.
    for (int rang = 0; rang < t_Pince_Interne::k_Nb_Emplacements; ++rang) {
        short c = 0;
        short p = 0;
        t_Pince_Interne::Emplacement_Selon_Rang(rang, &c, &p);
        if (PII_Get_Vecteur(pince, c, p) == vecteur) {
            *cote = c;
            *position = p;
            return true;
        }
    }
    return false;
}

bool PII_Gr_Est_Dans_Une_Pince(Groupe_Objet* groupe, t_Point_KIV* vecteur, t_Pince_Interne** pince, short* cote,
                               short* position)
{
    KIV_ASSERT(groupe != nullptr && vecteur != nullptr && pince != nullptr);
    *pince = nullptr;
    // Side and position are filled by the test on one dart, which also checks their pointers.
    // After a miss in a group that has darts they are 0, and the dart found is null.
    for (t_Pince_Interne* p = groupe->Premiere_Pince_Interne; p != nullptr; p = p->Pince_Suivante) {
        if (PII_Est_Dans_Cette_Pince(p, vecteur, cote, position)) {
            *pince = p;
            return true;
        }
    }
    return false;
}

bool PII_Est_Poincon_Dans_Cette_Pince(t_Pince_Interne* pince, t_Point_KIV* vecteur, short* cote, short* position)
{
    KIV_ASSERT(pince != nullptr && vecteur != nullptr && cote != nullptr && position != nullptr);
    for (int rang = 0; rang < t_Pince_Interne::k_Nb_Emplacements; ++rang) {
        short c = 0;
        short p = 0;
        t_Pince_Interne::Emplacement_Selon_Rang(rang, &c, &p);
        // Slots that are not punches are passed over, so a vector serving only as an end or a fold
        // point is not found. Unlike PII_Est_Dans_Cette_Pince, a miss leaves side and position as
        // the caller had them.
        if (t_Pince_Interne::Est_Emplacement_Poincon(c, p) && PII_Get_Vecteur(pince, c, p) == vecteur) {
            *cote = c;
            *position = p;
            return true;
        }
    }
    return false;
}

bool PII_Est_Poincon_Dans_Quelle_Pince(Groupe_Objet* groupe, t_Point_KIV* vecteur, t_Pince_Interne** pince, short* cote,
                                       short* position)
{
    KIV_ASSERT(groupe != nullptr && vecteur != nullptr && pince != nullptr && cote != nullptr && position != nullptr);
    // Nothing is reset beforehand: when no dart matches, all three outputs keep the caller's
    // values and only the returned value tells.
    for (t_Pince_Interne* p = groupe->Premiere_Pince_Interne; p != nullptr; p = p->Pince_Suivante) {
        if (PII_Est_Poincon_Dans_Cette_Pince(p, vecteur, cote, position)) {
            *pince = p;
            return true;
        }
    }
    return false;
}

namespace {

// True when some held vector has the selection asked for; stops at the first.
bool unVecteurSelectionne(t_Pince_Interne const* pince, bool selection)
{
    // Empty slots are passed over, so a dart holding no vector gives false for either selection.
    for (int rang = 0; rang < t_Pince_Interne::k_Nb_Emplacements; ++rang) {
        short c = 0;
        short p = 0;
        t_Pince_Interne::Emplacement_Selon_Rang(rang, &c, &p);
        t_Point_KIV const* vecteur = PII_Get_Vecteur(pince, c, p);
        if (vecteur != nullptr && Get_Selection_Vecteur(vecteur) == selection)
            return true;
    }
    return false;
}

} // namespace

bool PII_Get_Selection(t_Pince_Interne* pince)
{
    KIV_ASSERT(pince != nullptr);
    // All held vectors are selected exactly when none is unselected. A dart that holds no vector
    // therefore counts as selected.
    return !unVecteurSelectionne(pince, false);
}

bool PII_Aucun_Vecteur_Selectionne(t_Pince_Interne* pince)
{
    KIV_ASSERT(pince != nullptr);
    // Not the opposite of PII_Get_Selection: a dart with some vectors selected and others not
    // gives false for both.
    return !unVecteurSelectionne(pince, true);
}

void PII_Remplacer_Vecteur(t_Pince_Interne* pince, t_Point_KIV* ancien, t_Point_KIV* nouveau)
{
    KIV_ASSERT(pince != nullptr);
    // An empty slot holds no vector: a null old vector must not fill empty fold slots.
    if (ancien == nullptr)
        return;
    // At most one of the two ends is replaced. The owned copies are not refreshed here, so they
    // keep the old shape until PII_Ajuster_V_Copie is called.
    if (pince->Extremite_1 == ancien)
        pince->Extremite_1 = nouveau;
    else if (pince->Extremite_2 == ancien)
        pince->Extremite_2 = nouveau;
    for (short cote : {2, 3}) {
        // Only the side point and the two fold points are looked at; punch slots holding the old
        // vector keep it.
        for (short position : {6, 7, 8}) {
            t_Point_KIV** emplacement = pince->Emplacement(cote, position);
            // No null test on the address is needed, since positions 6 to 8 exist on both sides.
            if (*emplacement == ancien) {
                *emplacement = nouveau;
                // One replacement per side, the first in the order 6, 7, 8; the other side is
                // still examined, as both may hold the same vector.
                break;
            }
        }
    }
}
