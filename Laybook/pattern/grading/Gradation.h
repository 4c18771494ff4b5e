#pragma once

// The grading nest of a style: its sizes from the smallest to the largest, one of
// them the base size at which points are drafted. Each size has a number, a break
// (1 to 5) that says which per-break evolution of a regular grading applies when a
// point steps across it, a name, a shown flag and a colour.
//
// Per-size accessors take a 0-based position; operations taking a 1-based index say
// so. Either one outside the size list is FatalError "Invalid index.", never a read
// or write past the list.

#include "Laybook/base/IndexTypes.h"
#include "Laybook/support/Couleur.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <vector>

class QDataStream;
template <class T>
class t_NIntListe;

// One size of a nest.
class t_Grandeur_Info
{
public:
    // The colour is the preference colour of the break. t_Exception_Oper_Invalide
    // for a break outside 1 to 5.
    t_Grandeur_Info(short numero, short cassure, QString const& appellation, bool affichee);

    short Numero = 0;
    short Cassure = 3;
    QString Appellation;
    bool Affichee = true;
    t_Couleur Couleur;
};

// The signed number of size steps of each break between the base size and one
// size: positive on the side where that break's evolution is added (below the base
// for breaks 1 and 2, above it for 4 and 5). Break 3 has no count.
struct t_Nb_Break_Pour_Index
{
    // The 1-based size the counts were computed for.
    short Index_Grandeur = 0;
    short Nb_Break_1 = 0;
    short Nb_Break_2 = 0;
    short Nb_Break_4 = 0;
    short Nb_Break_5 = 0;
};

// Which label of a break: 0 the built-in one, any other value the user's.
enum e_CHOIX_CASSURE : std::int32_t {
    e_Label_Defaut = 0,
    e_Label_Utilisateur = 1
};

class t_Gradation
{
public:
    // No size, no base, no desizing, medium locked.
    t_Gradation() = default;
    // A deep copy. AssertionError for a null source.
    explicit t_Gradation(t_Gradation const* source);

    short Nid_Nb_Grandeurs() const { return static_cast<short>(Grandeurs.size()); }
    // At least one size and a base size.
    bool Nid_De_Gradation_Defini() const;
    bool Nid_Avec_Desizing() const;
    void Mettre_Nid_Nom(QString nom) { Nom = nom; }
    void Avoir_Nid_Nom(QString& nom) const { nom = Nom; }

    // Positions past the last size are FatalError "Invalid index.".
    short Get_Numero_Grandeur(t_0_Based const& position) const;
    void Set_Numero_Grandeur(t_0_Based const& position, short numero);
    short Get_Cassure(t_0_Based const& position) const;
    // The colour stays as it was.
    void Set_Cassure(t_0_Based const& position, short cassure);
    void Get_Appellation(t_0_Based const& position, QString& appellation) const;
    void Set_Appellation(t_0_Based const& position, QString const& appellation);
    bool Grandeur_Est_Affichee(t_0_Based const& position) const;
    void Set_Grandeur_Affichee(short position, bool affichee);
    t_Couleur Avoir_Couleur(t_0_Based const& position) const;
    void Fixer_Couleur(t_0_Based const& position, t_Couleur const& couleur);

    // A copy of the size at a 1-based index.
    t_Grandeur_Info Get_Grandeur_Info(short index) const;
    // The 1-based index of the first size with that number; 0 when none.
    short Avoir_Index_Selon_Grandeur(short numero) const;

    // None of the list edits touches the base or desizing index.
    void Ajoute_Grandeur_Info(t_Grandeur_Info const& grandeur);
    void Ajoute_Grandeur_Info_Debut(t_Grandeur_Info const& grandeur);
    // Before the 0-based position (0 to the number of sizes).
    void Insere_Grandeur_Info(short position, t_Grandeur_Info const& grandeur);
    // Nothing for a position out of range.
    void Retire_Grandeur_Info(short position);
    // Number 0, break 3, no name, shown, black.
    void Remplis_Avec_Grandeurs_Defaut(short nombre);

    // Appends the numbers, smallest size first, without clearing.
    void Copie_Grandeurs_Nid(QList<int>& numeros) const;
    // Empties the list first. AssertionError for a null list.
    void Copie_Grandeurs_Nid(t_NIntListe<short>* numeros) const;
    // Entry i non-zero shows size i; positions only one of the two holds are passed over.
    void Copie_Sur_Liste_Grandeurs_Affichees(QList<int>& affichees);
    // Entry i becomes 1 or 0 as size i is shown; what the list lacks is appended.
    void Get_Copie_Liste_Grandeurs_Affichees(QList<int>& affichees);

    // Names, indexes and every size; the medium lock is not compared.
    bool operator==(t_Gradation const& other) const;

    t_Couleur Avoir_Couleur_Selon_Preferences(t_0_Based const& position) const;
    void Ajuster_Couleur_aux_Cassures();
    // Sizes at 0-based positions; the common colour, or white when they differ or
    // when only the base size is listed.
    bool Est_Grandeurs_Meme_Couleur(QList<int>& positions, t_Couleur* couleur);

    // The preference colours of breaks 1, 2, 4 and 5 in slots 0 to 3, filled with
    // the defaults on first use. A slot outside 0 to 3 is std::out_of_range.
    static void Initialise_Couleur_Pref();
    static t_Couleur& Avoir_Couleur_Pref_Selon_Index(short slot);
    static void Fixer_Couleur_Pref_Selon_Index(short slot, t_Couleur const& couleur);
    // Break 3 is always black; another break outside 1 to 5 is t_Exception_Oper_Invalide.
    static t_Couleur const& Avoir_Couleur_Pref_Selon_Cassure(short cassure);
    // FatalError "Assignment fail." for any break but 1, 2, 4 and 5.
    static void Fixer_Couleur_Pref_Selon_Cassure(short cassure, t_Couleur const& couleur);
    static bool Avoir_Affichage_Couleurs_Preference() { return s_Affichage_Couleurs_Preference; }
    static void Fixer_Affichage_Couleurs_Preference(bool affichage) { s_Affichage_Couleurs_Preference = affichage; }

    // The label of a break 1 to 5; any other break leaves the text unchanged.
    static void Get_Breakdown_Label(short cassure, e_CHOIX_CASSURE choix, QString& label);
    // FatalError "Invalid index." past the last size.
    void Avoir_Grandeur_Et_Appellation_Selon_Index(t_1_Based const& index, QString& numero,
                                                   QString& appellation) const;
    // Also stores the built-in labels into Pref_New_Label.
    void Avoir_Triplet_Gr_Break_Appellation_Selon_Index(t_1_Based const& index, QString& numero,
                                                        QString& label_cassure, QString& appellation) const;

    // The record for a file version; the medium lock is not stored.
    void write(QDataStream& stream, int version) const;
    // A new nest that the caller owns. A stream that fails, or sizes and indexes that
    // do not fit the size list, are t_Exception_IO_Semantique (code 0); a failed read
    // destroys the partly read nest.
    static t_Gradation* read(QDataStream& stream, int version);

    QString Nom;
    // 1-based position of the base size; 0 means none.
    short Index_Grandeur_Base = 0;
    // 1-based position of the desizing size; 0 means none.
    short Index_Desizing = 0;
    QList<t_Grandeur_Info> Grandeurs;
    // The base size shows no offset from the base position in any grading.
    bool Medium_Verrouille = true;

    // Empty at load.
    static std::vector<t_Couleur> s_Pref_Couleurs;
    static bool s_Affichage_Couleurs_Preference;
};

// User labels of breaks 1 to 5; empty at load.
extern QString Pref_New_Label[5];

t_Gradation* Nouvelle_Gradation();
// AssertionError for a null p or *p.
void Detruire_Gradation(t_Gradation** p);
void Copie_Grandeurs_Nid(t_Gradation const* nid, QList<int>* numeros);
// FatalError "Unexpected error." past the last size.
void Mettre_Appellation_Selon_Index(t_Gradation* nid, short index, QString appellation);
// FatalError "Invalid index." past the last size.
void Mettre_Break_Selon_Index(t_Gradation* nid, short index, short cassure);
bool Nids_De_Gradations_Equivalents(t_Gradation const* a, t_Gradation const* b);
// FatalError "Unexpected error." when the numbers of sizes differ.
bool Nids_Avec_Memes_Cassures(t_Gradation const* a, t_Gradation const* b);
short Avoir_Nb_Petites_Grandeurs(t_Gradation const* nid);
short Avoir_Nb_Grandes_Grandeurs(t_Gradation const* nid);
short Avoir_Nb_Grandeurs_Selon_Grandeur(t_Gradation const* nid, short numero);
// FatalError "There must be at least a magnitude." for a nest without sizes.
void Avoir_Plus_Petite_Grandeur(t_Gradation const* nid, short* numero);
void Avoir_Plus_Grande_Grandeur(t_Gradation const* nid, short* numero);
// All counts 0 for a nest that is not defined; else the 1-based index must lie in
// the size list (FatalError "Invalid index.").
t_Nb_Break_Pour_Index Avoir_Nb_Par_Break_Fonction_Index(t_Gradation const* nid, short index);
// The counts of every size, size i at position i - 1, each the one
// Avoir_Nb_Par_Break_Fonction_Index gives that size, from one walk out from the base on
// each side rather than one walk per size. It fails ("Invalid index.") just where the
// count of every size would: for a base too far outside the sizes to walk from.
std::vector<t_Nb_Break_Pour_Index> Avoir_Nb_Par_Break_Toutes_Grandeurs(t_Gradation const* nid);

// The counts of sizes of one nest asked for one by one, each the very value
// Avoir_Nb_Par_Break_Fonction_Index gives, errors included, for code that asks for many
// sizes: the first size of the list asked for counts every size in one walk
// (Avoir_Nb_Par_Break_Toutes_Grandeurs), so that s sizes take s steps rather than s².
// A size outside the list, or a nest that is not defined, takes its own walk. The nest
// is read, not copied: it outlives the object and keeps its sizes, breaks and base
// while in use.
class t_Nb_Par_Break_Grandeurs
{
public:
    // The nest may be null as long as nothing is asked (AssertionError then).
    explicit t_Nb_Par_Break_Grandeurs(t_Gradation const* nid) : Nid(nid) {}

    t_Nb_Break_Pour_Index Selon_Index(short index);

private:
    t_Gradation const* Nid;
    // Empty until a size of the list is asked for, then one entry per size.
    std::vector<t_Nb_Break_Pour_Index> Toutes;
};

// Breaks 1 and 2 on the small side, 4 and 5 on the large side, the base size's kept.
void Repartir_Les_Cassures(t_Gradation* nid);
// Grows or shrinks the nest to that many sizes (AssertionError below 0).
void Ajuster_Nid_De_Gradation(t_Gradation* nid, short nombre);
