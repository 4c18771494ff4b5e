#pragma once

// The mirror of a symmetric piece: one half drawn and reflected about an axis
// through two contour vectors of the piece's outline. It records the axis, the
// mirror information and the pairs that tie each object of one half to its
// reflection by identifier. An object on the axis is its own reflection: its pair
// holds its identifier and the negated one. A group holds at most one mirror.

#include "Laybook/base/CDbID.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/pattern/mirrors/Miro_Base.h"
#include "Laybook/pattern/objects/Objet_KIV.h"

#include <cstdint>

class Courbe_Objet;
class Gabarit_Objet;
class Groupe_Objet;
class Lien_Objet;
class QDataStream;
class t_Pince_Contour;
class t_Pince_Interne;
class t_Pli;
class t_Point2D;
class t_Point_KIV;
class t_Shirring;

// Held as 32 bits, stored as int16.
enum e_Miroir : std::int32_t {
    // Carries Valeur and Option_Avec_Valeur.
    e_Miroir_Avec_Valeur = 0,
    // Carries Option_Sans_Valeur.
    e_Miroir_Sans_Valeur = 1
};

// The identifier of an object taking part in a mirror. The unknown identifier names
// no object; a negative value -n is the reflection of object n lying on the axis.
class t_Miro_ID
{
public:
    t_Miro_ID() = default;
    t_Miro_ID(CDbID const& identifiant) : Identifiant(identifiant) {}

    friend bool operator==(t_Miro_ID const& a, t_Miro_ID const& b) { return a.Identifiant == b.Identifiant; }
    friend bool operator!=(t_Miro_ID const& a, t_Miro_ID const& b) { return a.Identifiant != b.Identifiant; }

    CDbID Identifiant = CDbID::ID_Inconnu;
};

// An object (side 1) and its reflection (side 2).
class t_Paire_Miroir
{
public:
    // Two unknown identifiers; not checked.
    t_Paire_Miroir() = default;
    // Checked: FatalError with the text of the failed rule for an incoherent pair.
    t_Paire_Miroir(t_Miro_ID const& cote_un, t_Miro_ID const& cote_deux);
    // Not checked.
    t_Paire_Miroir(t_Paire_Miroir const&) = default;
    t_Paire_Miroir& operator=(t_Paire_Miroir const&) = default;

    friend bool operator==(t_Paire_Miroir const& a, t_Paire_Miroir const& b)
    {
        return a.ID_Cote_Un == b.ID_Cote_Un && a.ID_Cote_Deux == b.ID_Cote_Deux;
    }
    friend bool operator!=(t_Paire_Miroir const& a, t_Paire_Miroir const& b) { return !(a == b); }

    void Inverser_Cote();
    // Both known and different; a negative member is the negation of the other; never
    // both negative.
    void Test_Coherence() const;
    // AssertionError when the identifier is neither member.
    t_Miro_ID Avoir_Miroir_De(t_Miro_ID const& identifiant) const;
    // The other member takes the negation of the given one.
    void Fusionner_Le_Reflet_De(t_Miro_ID const& identifiant);
    // FatalError "Replacement ID Merge fail." when refused.
    void Remplacer(t_Miro_ID const& ancien, t_Miro_ID const& nouveau);

    t_Miro_ID ID_Cote_Un;
    t_Miro_ID ID_Cote_Deux;
};

class t_Info_Miroir
{
public:
    t_Info_Miroir() = default;
    // The axis orientation follows the outline's contour: inverted for a clockwise one.
    explicit t_Info_Miroir(Gabarit_Objet const& gabarit);
    // Through Copier_Infos, so an information holding only its kind stays so.
    t_Info_Miroir(t_Info_Miroir const& source);
    t_Info_Miroir& operator=(t_Info_Miroir const&) = delete;

    // FatalError "Copy informations fail." for a negative value beyond the tolerance
    // or a kind other than 0 and 1.
    void Copier_Infos(e_Miroir const& type, double const& valeur, bool option_avec_valeur, bool option_sans_valeur,
                      bool type_seul);
    void Swapper_Debut_Fin(bool inverses) { Debut_Fin_Inverses = inverses; }
    // Debut_Fin_Inverses is not compared.
    bool operator==(t_Info_Miroir const& autre) const;
    bool operator!=(t_Info_Miroir const& autre) const;

    // The stored information takes 10 bytes.
    static int dataLength() { return 10; }
    void write(QDataStream& stream) const;
    // False for a negative value. A kind other than 0 and 1 or a value that is not
    // finite is refused too, and leaves the information as it was.
    bool read(QDataStream& stream);
    static void skip(QDataStream& stream);

    e_Miroir Type_Miroir = e_Miroir_Avec_Valeur;
    // Not negative; 0 for kind 1.
    double Valeur = 0.0;
    bool Option_Avec_Valeur = false;
    bool Option_Sans_Valeur = false;
    // Holds only its kind: no mirror can be built from it. Not stored.
    bool Type_Seul = false;
    // The axis runs from Axe_Fin to Axe_Debut for the side tests. Not stored.
    bool Debut_Fin_Inverses = false;
};

class t_Miroir : public t_Objet_KIV
{
public:
    // A fresh identifier, a default information, no axis, no pairs, no group, side 1 kept.
    t_Miroir();
    // FatalError "Unexpected error." for a missing group or axis vector, a single axis
    // vector, or an information holding only its kind.
    t_Miroir(t_Info_Miroir const& infos, t_Point_KIV* axe_debut, t_Point_KIV* axe_fin, Groupe_Objet* groupe,
             e_Cote_Miroir cote_conserve);
    // A fresh identifier; the same axis, group, side and pairs.
    t_Miroir(t_Miroir const& source);
    // The copy into another group: new axis vectors (copies with fresh identifiers,
    // held until Set_Axe_De_Symetrie puts the group's own in their place), side 1
    // kept, no on-axis identifiers, the pairs unchanged. AssertionError for no group.
    t_Miroir(t_Miroir const& source, CDbCopie mode, Groupe_Objet* groupe);
    // The identifier does not change.
    t_Miroir& operator=(t_Miroir const& source);
    // Deletes the information and the cells of both lists.
    ~t_Miroir() override;

    // A mirror lists no sub-objects.
    void Ajouter_Sous_Objets(t_NIntListe<t_Objet_KIV*>* liste) const override;

    // AssertionError without information.
    t_Info_Miroir const& Infos() const;
    void Axe_De_Symetrie(t_Point_KIV** debut, t_Point_KIV** fin) const;
    void Set_Axe_De_Symetrie(t_Point_KIV* debut, t_Point_KIV* fin);
    // The group must already hold this mirror.
    void Changer_Groupe(Groupe_Objet* groupe);

    t_Paire_Miroir* Chercher_Elem_Ayant_ID(t_Miro_ID const& identifiant) const;
    e_Cote_Miroir Avoir_Cote_De(t_Miro_ID const& identifiant) const;
    e_Cote_Miroir Avoir_Cote_De(t_Objet_KIV const& objet) const;
    // The unknown identifier when the identifier is in no pair.
    t_Miro_ID Avoir_Miroir_De(t_Miro_ID const& identifiant) const;
    bool Est_Extremite_Axe(t_Miro_ID const& identifiant) const;
    bool Est_Sur_LAxe(t_Miro_ID const& identifiant) const;
    // Strictly closer than k_Precision to the axis line.
    bool Est_Geometriquement_Sur_LAxe(t_Point2D const& point) const;

    // False, changing nothing, when a member is already paired.
    bool Creer_Paire_Miroir(t_Miro_ID const& cote_un, t_Miro_ID const& cote_deux);
    void Remplacer(t_Miro_ID const& ancien, t_Miro_ID const& nouveau);
    // An object of the kept half and its reflection.
    void Remplacer_Ou_Creer(t_Miro_ID const& objet, t_Miro_ID const& reflet);
    void Fusionner_Le_Reflet_De(t_Miro_ID const& identifiant);
    void Retirer_Completement_Du_Miroir(t_Miro_ID const& identifiant);

    // Always written with its length; a missing axis vector is stored as 0.
    void write(QDataStream& stream, int version);
    // False when an axis vector, the information or a pair cannot be taken; the
    // record is consumed. False at once for a failed stream or a negative pair count.
    bool read(QDataStream& stream, int version, Groupe_Objet* groupe);
    // Form 2 and above: by the stored length; form 1: field by field. A length or
    // pair count past the bytes left marks the stream ReadCorruptData, skipping nothing.
    static void skip(QDataStream& stream, int forme);

    // The geometric side: 1 left of the oriented axis (axis included), 2 right, 0 across.
    e_Cote_Miroir Avoir_Cote_Geometrique_De(t_Point_KIV const& point) const;
    e_Cote_Miroir Avoir_Cote_Geometrique_De(t_Pince_Contour const& pince) const;
    e_Cote_Miroir Avoir_Cote_Geometrique_De(t_Pince_Interne const& pince) const;
    e_Cote_Miroir Avoir_Cote_Geometrique_De(t_Pli const& pli) const;
    e_Cote_Miroir Avoir_Cote_Geometrique_De(t_Shirring const& shirring) const;
    e_Cote_Miroir Avoir_Cote_Geometrique_De(Courbe_Objet const& courbe) const;
    e_Cote_Miroir Avoir_Cote_Geometrique_De(Lien_Objet const& lien) const;
    e_Cote_Miroir Avoir_Cote_Geometrique_De(t_Miro_ID const& identifiant) const;
    // A free point on the axis becomes its own reflection.
    bool Ajouter_Sur_Axe_Si_Proche(t_Point_KIV const* point);
    void Fusionne_Chanque_Paire_De_Reflections_Superposees();

    // The distance below which a point lies on the axis.
    static constexpr double k_Precision = 0.02;
    // The contour tolerance of the validation.
    static constexpr double k_Precision_V_Contour = 0.021;

    // Owned; never null after construction.
    t_Info_Miroir* Infos_Miroir = nullptr;
    // Contour vectors of the group's outline; not owned.
    t_Point_KIV* Axe_Debut = nullptr;
    t_Point_KIV* Axe_Fin = nullptr;
    // In order of creation.
    t_NIntListe<t_Paire_Miroir> Paires;
    // The vectors made their own reflection, in order of adding.
    t_NIntListe<t_Miro_ID> IDs_Sur_Axe;
    // The group that holds the mirror; not owned.
    Groupe_Objet* Groupe = nullptr;
    // The side of the kept half; it orders the members of the pairs made by Remplacer_Ou_Creer.
    e_Cote_Miroir Cote_Conserve = e_Cote_Miroir_Un;

private:
    // The axis copies made by the copy into another group belong to nobody else: the
    // mirror frees each one once neither axis field names it, or when it dies.
    void Liberer_Copies_Axe_Delaissees();

    t_Point_KIV* Copie_Axe_Debut = nullptr;
    t_Point_KIV* Copie_Axe_Fin = nullptr;
};

// The identifier and the group are not compared; pairs in any order.
bool operator==(t_Miroir const& a, t_Miroir const& b);
bool operator!=(t_Miroir const& a, t_Miroir const& b);
