/*
 * Keeps a mirror symmetry as an axis between two vectors and a list of identifier pairs, one
 * member on each side. Pairs are checked when built from two identifiers and after a replacement;
 * t_Miroir looks them up by walking its list, then edits the pair it finds in place. A pair may
 * join an identifier to its own inverse, a negative number, which marks a reflection merged into
 * its object. The mirror owns its t_Info_Miroir, but its axis vectors only when it made the copies
 * itself. The record's writer, reader and skipper share one length formula and have to change
 * together.
 */
#include "Laybook/pattern/mirrors/Miroir.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/base/LegacyExceptions.h"
#include "Laybook/base/MarkerNumeric.h"
#include "Laybook/geo/Segment.h"
#include "Laybook/pattern/groups/Groupe_Objet.h"
#include "Laybook/pattern/objects/Cherche_Objet_KIV.h"
#include "Laybook/pattern/outlines/Gabarit_Geometrie.h"
#include "Laybook/pattern/points/Point_KIV.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QIODevice>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <set>
#include <utility>

namespace {

[[noreturn]] void echecInattendu()
{
    KIV_FAIL("Unexpected error.");
}

[[noreturn]] void echecRemplacement()
{
    KIV_FAIL("Replacement ID Merge fail.");
}

bool estInconnu(t_Miro_ID const& id)
{
    return id.Identifiant == CDbID::ID_Inconnu;
}

bool estNegatif(t_Miro_ID const& id)
{
    return id.Identifiant < CDbID::ID_Inconnu;
}

t_Miro_ID inverse(t_Miro_ID const& id)
{
    return t_Miro_ID(id.Identifiant.Inverse());
}

CDbID identifiantOuInconnu(t_Point_KIV const* point)
{
    return point != nullptr ? point->Get_Num_ID() : CDbID::ID_Inconnu;
}

// Absent in both, or present in both with the same identifier.
bool memeVecteur(t_Point_KIV const* a, t_Point_KIV const* b)
{
    // At least one pointer is null here, so comparing them is true exactly when both are.
    if (a == nullptr || b == nullptr)
        return a == b;
    return a->Get_Num_ID() == b->Get_Num_ID();
}

// A skip that would run past the end marks the stream rather than stopping short silently.
void sauter(QDataStream& stream, std::int64_t octets)
{
    // The tests run in this order so that the device is not used when null, and the casts to int
    // below cannot lose anything.
    QIODevice* const device = stream.device();
    if (octets < 0 || octets > std::numeric_limits<int>::max() || device == nullptr
        || octets > device->bytesAvailable()) {
        stream.setStatus(QDataStream::ReadCorruptData);
        return;
    }
    if (stream.skipRawData(int(octets)) != int(octets))
        stream.setStatus(QDataStream::ReadPastEnd);
}

// The axis vector a record names, when it lies on its outline's contour. A free point
// has no outline: the contour test refuses it.
t_Point_KIV* vecteurAxeLu(Groupe_Objet const* groupe, CDbID const& id)
{
    t_Point_KIV* point = nullptr;
    Gabarit_Objet* gabarit = nullptr;
    if (!t_Cherche_Objet_KIV::Objet_Selon_ID(groupe, id, &point, &gabarit))
        return nullptr;
    return G_Est_Vecteur_Contour(gabarit, point) ? point : nullptr;
}

// The record stores the mirror's own counts: the fixed part, then eight bytes a pair.
constexpr std::int64_t k_Longueur_Fixe = 16;
// Two identifiers of four bytes each. The fixed 16 are the mirror's identifier, the two axis
// identifiers and the pair count; the length does not count its own four bytes.
constexpr std::int64_t k_Longueur_Paire = 8;
// The last version whose record has no leading length: 403 is read without one, 404 with one.
constexpr int k_Version_Longueur = 403;

// The length a record stores: the fixed part and the pairs it counts.
bool longueurCoherente(qint32 longueur, qint32 nombre)
{
    // Worked in 64 bits, because eight times a large count does not fit in 32. Three pairs must
    // give 16 + 24 bytes plus the size of the information block.
    return nombre >= 0
        && std::int64_t(longueur)
        == k_Longueur_Fixe + t_Info_Miroir::dataLength() + k_Longueur_Paire * std::int64_t(nombre);
}

// A length that no count of pairs gives, known before anything after it is read.
bool longueurPossible(qint32 longueur)
{
    // Holds the bytes left for pairs, not their number: 24 is accepted, 20 leaves a remainder of 4
    // and is refused. The sign needs its own test, since -8 also divides evenly.
    std::int64_t const paires = std::int64_t(longueur) - k_Longueur_Fixe - t_Info_Miroir::dataLength();
    return paires >= 0 && paires % k_Longueur_Paire == 0;
}

// Appends the pair unless one of its members is already paired, which `apparie`
// tells; the unknown identifier is refused.
template <class Apparie>
bool ajouterPaire(t_NIntListe<t_Paire_Miroir>& paires, t_Miro_ID const& un, t_Miro_ID const& deux, Apparie apparie)
{
    if (estInconnu(un) || estInconnu(deux))
        echecInattendu();
    if (apparie(un) || apparie(deux))
        return false;
    // The pair's constructor tests coherence before the list is touched, so an incoherent pair
    // fails without being added.
    paires.Ajouter_Fin(t_Paire_Miroir(un, deux));
    return true;
}

} // namespace

// --- pair ---------------------------------------------------------------------------

t_Paire_Miroir::t_Paire_Miroir(t_Miro_ID const& cote_un, t_Miro_ID const& cote_deux)
    : ID_Cote_Un(cote_un), ID_Cote_Deux(cote_deux)
{
    Test_Coherence();
}

// Needs no new coherence test: the rules treat both sides alike.
void t_Paire_Miroir::Inverser_Cote()
{
    std::swap(ID_Cote_Un, ID_Cote_Deux);
}

void t_Paire_Miroir::Test_Coherence() const
{
    if (estInconnu(ID_Cote_Un) || estInconnu(ID_Cote_Deux))
        KIV_FAIL("Coherence Test error.");
    if (ID_Cote_Un == ID_Cote_Deux)
        KIV_FAIL("Two same id.");
    if (estNegatif(ID_Cote_Un) && estNegatif(ID_Cote_Deux))
        echecInattendu();
    // At most one side is negative from here on, and it must be the inverse of the other: 12 with
    // the inverse of 12 passes, 12 with the inverse of 15 fails.
    if (estNegatif(ID_Cote_Un) && ID_Cote_Deux != inverse(ID_Cote_Un))
        KIV_FAIL("Development of ID must be inverse.");
    if (estNegatif(ID_Cote_Deux) && ID_Cote_Un != inverse(ID_Cote_Deux))
        KIV_FAIL("ID must be against the original.");
}

t_Miro_ID t_Paire_Miroir::Avoir_Miroir_De(t_Miro_ID const& identifiant) const
{
    if (identifiant == ID_Cote_Un)
        return ID_Cote_Deux;
    // An identifier on neither side is a caller's error, not an empty answer; t_Miroir looks the
    // pair up first.
    KIV_ASSERT(identifiant == ID_Cote_Deux);
    return ID_Cote_Un;
}

void t_Paire_Miroir::Fusionner_Le_Reflet_De(t_Miro_ID const& identifiant)
{
    KIV_ASSERT(!estInconnu(identifiant));
    // In the pair (12, 15), merging the reflection of 12 gives (12, inverse of 12), and 15 is no
    // longer paired. An identifier on neither side changes nothing.
    if (identifiant == ID_Cote_Un)
        ID_Cote_Deux = inverse(identifiant);
    else if (identifiant == ID_Cote_Deux)
        ID_Cote_Un = inverse(identifiant);
}

void t_Paire_Miroir::Remplacer(t_Miro_ID const& ancien, t_Miro_ID const& nouveau)
{
    // The old identifier may be negative, the new one may not: replacing the inverse of 12 by 20
    // turns a merged pair into (12, 20).
    if (estInconnu(ancien) || estInconnu(nouveau) || estNegatif(nouveau))
        echecRemplacement();
    // Worked on a copy: a refused replacement leaves the pair as it was.
    t_Paire_Miroir remplacee(*this);
    // A merged partner has to follow its original: replacing 12 by 20 in (12, inverse of 12) gives
    // (20, inverse of 20). Without this the coherence test below would refuse the result.
    if (ancien == ID_Cote_Un) {
        remplacee.ID_Cote_Un = nouveau;
        if (estNegatif(ID_Cote_Deux))
            remplacee.ID_Cote_Deux = inverse(nouveau);
    } else if (ancien == ID_Cote_Deux) {
        remplacee.ID_Cote_Deux = nouveau;
        if (estNegatif(ID_Cote_Un))
            remplacee.ID_Cote_Un = inverse(nouveau);
    } else {
        echecRemplacement();
    }
    // Catches a new identifier equal to the partner, such as 12 replaced by 15 in (12, 15).
    remplacee.Test_Coherence();
    *this = remplacee;
}

// --- information --------------------------------------------------------------------

t_Info_Miroir::t_Info_Miroir(Gabarit_Objet const& gabarit)
{
    Debut_Fin_Inverses = Est_Sens_Horaire(&gabarit);
}

t_Info_Miroir::t_Info_Miroir(t_Info_Miroir const& source)
{
    // Set apart because Copier_Infos does not handle this flag.
    Debut_Fin_Inverses = source.Debut_Fin_Inverses;
    // Copying goes through the checks of Copier_Infos, so it can fail, and it clears the option
    // that does not belong to the kind. From a type-only source, the value and options are not
    // taken over.
    Copier_Infos(source.Type_Miroir, source.Valeur, source.Option_Avec_Valeur, source.Option_Sans_Valeur,
                 source.Type_Seul);
}

void t_Info_Miroir::Copier_Infos(e_Miroir const& type, double const& valeur, bool option_avec_valeur,
                                 bool option_sans_valeur, bool type_seul)
{
    // A value just below zero that Egal_Zero_KIV accepts as zero passes and is stored unchanged.
    if (valeur < 0.0 && !Egal_Zero_KIV(valeur))
        KIV_FAIL("Copy informations fail.");
    // The value and the options keep what they held before.
    if (type_seul) {
        Type_Seul = true;
        Type_Miroir = type;
        return;
    }
    // Each kind keeps its own option and clears the other one; the kind without a value also
    // forces the value to 0, so 2.5 passed with it is dropped.
    switch (type) {
    case e_Miroir_Avec_Valeur:
        Valeur = valeur;
        Option_Avec_Valeur = option_avec_valeur;
        Option_Sans_Valeur = false;
        break;
    case e_Miroir_Sans_Valeur:
        Valeur = 0.0;
        Option_Avec_Valeur = false;
        Option_Sans_Valeur = option_sans_valeur;
        break;
    // Nothing has been assigned yet at this point, so a refused kind leaves the information as it
    // was.
    default:
        KIV_FAIL("Copy informations fail.");
    }
    Type_Miroir = type;
    Type_Seul = false;
}

bool t_Info_Miroir::operator==(t_Info_Miroir const& autre) const
{
    // The value is compared exactly, without tolerance, and Debut_Fin_Inverses takes no part.
    return Type_Miroir == autre.Type_Miroir && Valeur == autre.Valeur && Option_Avec_Valeur == autre.Option_Avec_Valeur
        && Option_Sans_Valeur == autre.Option_Sans_Valeur && Type_Seul == autre.Type_Seul;
}

bool t_Info_Miroir::operator!=(t_Info_Miroir const& autre) const
{
    return !(*this == autre);
}

void t_Info_Miroir::write(QDataStream& stream) const
{
    // The value is narrowed to float: 0.1 comes back as about 0.1000000015 and no longer equals
    // the original. Type_Seul and Debut_Fin_Inverses are not stored.
    stream << qint16(Type_Miroir) << float(Valeur) << qint16(Option_Avec_Valeur ? 1 : 0)
           << qint16(Option_Sans_Valeur ? 1 : 0);
}

bool t_Info_Miroir::read(QDataStream& stream)
{
    qint16 type = 0;
    float valeur = 0.0f;
    qint16 avec = 0;
    qint16 sans = 0;
    stream >> type >> valeur >> avec >> sans;
    if (stream.status() != QDataStream::Ok)
        return false;
    // The four fields have been consumed by now and the stream is still good, so t_Miroir::read
    // can go on to the pairs after a refusal. The fields of this object are still unchanged.
    if ((type != e_Miroir_Avec_Valeur && type != e_Miroir_Sans_Valeur) || !std::isfinite(valeur))
        return false;
    Type_Miroir = e_Miroir(type);
    Valeur = double(valeur);
    Option_Avec_Valeur = avec != 0;
    Option_Sans_Valeur = sans != 0;
    Type_Seul = false;
    // A negative value is reported as a failure, but the fields have already been replaced.
    return Valeur >= 0.0;
}

void t_Info_Miroir::skip(QDataStream& stream)
{
    sauter(stream, dataLength());
}

// --- mirror: construction -----------------------------------------------------------

t_Miroir::t_Miroir() : Infos_Miroir(new t_Info_Miroir()) {}

t_Miroir::t_Miroir(t_Info_Miroir const& infos, t_Point_KIV* axe_debut, t_Point_KIV* axe_fin, Groupe_Objet* groupe,
                   e_Cote_Miroir cote_conserve)
    : Axe_Debut(axe_debut), Axe_Fin(axe_fin), Groupe(groupe), Cote_Conserve(cote_conserve)
{
    if (groupe == nullptr || axe_debut == nullptr || axe_fin == nullptr || axe_debut == axe_fin)
        echecInattendu();
    // A constructor that throws runs no destructor: the copy is freed here.
    std::unique_ptr<t_Info_Miroir> copie(new t_Info_Miroir(infos));
    // Information that holds just a kind is not enough to build a mirror.
    if (copie->Type_Seul)
        echecInattendu();
    Infos_Miroir = copie.release();
}

// The base is built afresh, so the source's identifier is not taken over. The axis vectors are
// shared with the source and not owned here: they must outlive this copy.
t_Miroir::t_Miroir(t_Miroir const& source)
    : t_Objet_KIV(),
      Infos_Miroir(new t_Info_Miroir(*source.Infos_Miroir)),
      Axe_Debut(source.Axe_Debut),
      Axe_Fin(source.Axe_Fin),
      Paires(source.Paires),
      IDs_Sur_Axe(source.IDs_Sur_Axe),
      Groupe(source.Groupe),
      Cote_Conserve(source.Cote_Conserve)
{
}

t_Miroir::t_Miroir(t_Miroir const& source, CDbCopie mode, Groupe_Objet* groupe) : t_Objet_KIV(&source, mode)
{
    KIV_ASSERT(groupe != nullptr);
    // The information, the axis vectors and the pairs are first built in local owners, so a
    // failure while building them leaves nothing behind.
    std::unique_ptr<t_Info_Miroir> infos(new t_Info_Miroir(source.Infos()));
    // The group copy puts its own vectors in their place right after; until then
    // these copies belong to the mirror.
    std::unique_ptr<t_Point_KIV> debut(source.Axe_Debut != nullptr ? new t_Point_KIV(source.Axe_Debut, 0) : nullptr);
    std::unique_ptr<t_Point_KIV> fin(source.Axe_Fin != nullptr ? new t_Point_KIV(source.Axe_Fin, 0) : nullptr);
    t_NIntListe<t_Paire_Miroir> paires(source.Paires);

    Groupe = groupe;
    Infos_Miroir = infos.release();
    // The second pointer records ownership: as long as it is set, the destructor or
    // Liberer_Copies_Axe_Delaissees frees the vector.
    Axe_Debut = Copie_Axe_Debut = debut.release();
    Axe_Fin = Copie_Axe_Fin = fin.release();
    // The kept side is reset to one whatever the source had, and IDs_Sur_Axe is not carried over;
    // operator== compares both, so a copy can differ from its source.
    Cote_Conserve = e_Cote_Miroir_Un;
    Paires = paires;
}

t_Miroir& t_Miroir::operator=(t_Miroir const& source)
{
    if (&source == this)
        return *this;
    // The copies are made before anything is deleted, so a failure while making them leaves this
    // mirror intact. The base is not assigned: the mirror keeps its own identifier.
    std::unique_ptr<t_Info_Miroir> infos(new t_Info_Miroir(source.Infos()));
    t_NIntListe<t_Paire_Miroir> paires(source.Paires);
    t_NIntListe<t_Miro_ID> sur_axe(source.IDs_Sur_Axe);

    delete Infos_Miroir;
    Infos_Miroir = infos.release();
    Axe_Debut = source.Axe_Debut;
    Axe_Fin = source.Axe_Fin;
    Groupe = source.Groupe;
    Cote_Conserve = source.Cote_Conserve;
    Paires = paires;
    IDs_Sur_Axe = sur_axe;
    // Must come after the new axis is in place, because a copy is judged abandoned by comparing it
    // with the current ends.
    Liberer_Copies_Axe_Delaissees();
    return *this;
}

t_Miroir::~t_Miroir()
{
    delete Infos_Miroir;
    delete Copie_Axe_Debut;
    delete Copie_Axe_Fin;
}

void t_Miroir::Liberer_Copies_Axe_Delaissees()
{
    for (t_Point_KIV** copie : {&Copie_Axe_Debut, &Copie_Axe_Fin}) {
        // Each copy is compared with both ends, since swapping the ends of the axis leaves both
        // copies in use.
        if (*copie != nullptr && *copie != Axe_Debut && *copie != Axe_Fin) {
            delete *copie;
            *copie = nullptr;
        }
    }
}

void t_Miroir::Ajouter_Sous_Objets(t_NIntListe<t_Objet_KIV*>*) const {}

// --- mirror: access -----------------------------------------------------------------

t_Info_Miroir const& t_Miroir::Infos() const
{
    KIV_ASSERT(Infos_Miroir != nullptr);
    return *Infos_Miroir;
}

void t_Miroir::Axe_De_Symetrie(t_Point_KIV** debut, t_Point_KIV** fin) const
{
    KIV_ASSERT(debut != nullptr && fin != nullptr);
    // One end may be missing: callers have to be ready for a null in either result.
    KIV_ASSERT(Axe_Debut != nullptr || Axe_Fin != nullptr);
    *debut = Axe_Debut;
    *fin = Axe_Fin;
}

void t_Miroir::Set_Axe_De_Symetrie(t_Point_KIV* debut, t_Point_KIV* fin)
{
    KIV_ASSERT(debut != nullptr && fin != nullptr && debut != fin);
    Axe_Debut = debut;
    Axe_Fin = fin;
    Liberer_Copies_Axe_Delaissees();
}

void t_Miroir::Changer_Groupe(Groupe_Objet* groupe)
{
    KIV_ASSERT(groupe != nullptr);
    // The group must already point to this mirror, so its Miroir field has to be set before this
    // call.
    if (groupe->Miroir != this)
        echecInattendu();
    Groupe = groupe;
}

// --- mirror: queries ----------------------------------------------------------------

t_Paire_Miroir* t_Miroir::Chercher_Elem_Ayant_ID(t_Miro_ID const& identifiant) const
{
    if (estInconnu(identifiant))
        return nullptr;
    // The result points into the list although the method is const. Remplacer and
    // Fusionner_Le_Reflet_De edit the pair through it; it must not be used once the pair is
    // removed.
    for (t_Elem<t_Paire_Miroir>* e = Paires.Get_Premier_Elem(); e != nullptr; e = e->Suivant) {
        if (e->Valeur.ID_Cote_Un == identifiant || e->Valeur.ID_Cote_Deux == identifiant)
            return &e->Valeur;
    }
    return nullptr;
}

e_Cote_Miroir t_Miroir::Avoir_Cote_De(t_Miro_ID const& identifiant) const
{
    t_Paire_Miroir const* paire = Chercher_Elem_Ayant_ID(identifiant);
    if (paire == nullptr)
        return e_Cote_Miroir_Aucun;
    // In the pair (12, 15), 12 is on side one and 15 on side two.
    return paire->ID_Cote_Un == identifiant ? e_Cote_Miroir_Un : e_Cote_Miroir_Deux;
}

e_Cote_Miroir t_Miroir::Avoir_Cote_De(t_Objet_KIV const& objet) const
{
    return Avoir_Cote_De(t_Miro_ID(objet.Get_Num_ID()));
}

t_Miro_ID t_Miroir::Avoir_Miroir_De(t_Miro_ID const& identifiant) const
{
    t_Paire_Miroir const* paire = Chercher_Elem_Ayant_ID(identifiant);
    if (paire == nullptr)
        return t_Miro_ID();
    // For a merged pair this gives the inverse, so callers must expect a negative identifier.
    return paire->Avoir_Miroir_De(identifiant);
}

bool t_Miroir::Est_Extremite_Axe(t_Miro_ID const& identifiant) const
{
    if (estInconnu(identifiant))
        echecInattendu();
    // With one end missing the answer is false even for the identifier of the other end.
    if (Axe_Debut == nullptr || Axe_Fin == nullptr)
        return false;
    return identifiant == t_Miro_ID(Axe_Debut->Get_Num_ID()) || identifiant == t_Miro_ID(Axe_Fin->Get_Num_ID());
}

bool t_Miroir::Est_Sur_LAxe(t_Miro_ID const& identifiant) const
{
    if (estInconnu(identifiant))
        return false;
    t_Paire_Miroir const* paire = Chercher_Elem_Ayant_ID(identifiant);
    if (paire == nullptr)
        return false;
    // Decided from the pairs, not from the position: an end of the axis that has no pair has
    // already been answered with false, and a merged pair counts as on the axis.
    return Est_Extremite_Axe(identifiant) || estNegatif(paire->ID_Cote_Un) || estNegatif(paire->ID_Cote_Deux);
}

bool t_Miroir::Est_Geometriquement_Sur_LAxe(t_Point2D const& point) const
{
    KIV_ASSERT(Axe_Debut != nullptr && Axe_Fin != nullptr);
    const t_Segment axe(*Axe_Debut, *Axe_Fin);
    // Both ends must be set. The comparison is strict: a point at exactly k_Precision is off the
    // axis.
    return axe.Droite().dist(point) < k_Precision;
}

// --- mirror: pair editing -----------------------------------------------------------

bool t_Miroir::Creer_Paire_Miroir(t_Miro_ID const& cote_un, t_Miro_ID const& cote_deux)
{
    // Returns false and changes nothing when either identifier is already paired; an unknown
    // identifier or an incoherent pair fails instead.
    return ajouterPaire(Paires, cote_un, cote_deux,
                        [this](t_Miro_ID const& id) { return Chercher_Elem_Ayant_ID(id) != nullptr; });
}

void t_Miroir::Remplacer(t_Miro_ID const& ancien, t_Miro_ID const& nouveau)
{
    if (estInconnu(ancien) || estInconnu(nouveau))
        echecRemplacement();
    t_Paire_Miroir* paire = Chercher_Elem_Ayant_ID(ancien);
    KIV_ASSERT(paire != nullptr);
    // An identifier in two pairs would make the searches see just the first one.
    KIV_ASSERT(Chercher_Elem_Ayant_ID(nouveau) == nullptr);
    // Done before the axis list is touched: if the pair refuses the new identifier, both stay as
    // they were.
    paire->Remplacer(ancien, nouveau);
    for (t_Elem<t_Miro_ID>* e = IDs_Sur_Axe.Get_Premier_Elem(); e != nullptr; e = e->Suivant) {
        if (e->Valeur == ancien) {
            e->Valeur = nouveau;
            break;
        }
    }
}

void t_Miroir::Remplacer_Ou_Creer(t_Miro_ID const& objet, t_Miro_ID const& reflet)
{
    KIV_ASSERT(!estInconnu(objet) && !estInconnu(reflet));
    // When the object is already paired, the second argument takes its place: with (12, 15) in the
    // list, the call for 12 and 20 gives (20, 15).
    if (Chercher_Elem_Ayant_ID(objet) != nullptr) {
        Remplacer(objet, reflet);
        return;
    }
    KIV_ASSERT(Chercher_Elem_Ayant_ID(reflet) == nullptr);
    KIV_ASSERT(Groupe != nullptr);
    t_Point_KIV* point = nullptr;
    // The object's own vector is preferred for the position, and that of its reflection is the
    // fallback; when neither is found, the axis test below is skipped.
    if (!t_Cherche_Objet_KIV::Vecteur_Groupe_Selon_ID(Groupe, objet.Identifiant, &point))
        t_Cherche_Objet_KIV::Vecteur_Groupe_Selon_ID(Groupe, reflet.Identifiant, &point);
    const bool sur_axe = point != nullptr && Est_Geometriquement_Sur_LAxe(*point);
    // The object goes to side one when it lies on the axis or when side one is kept. With side two
    // kept, an object 12 off the axis and its reflection 20 give the pair (20, 12).
    const bool objet_d_abord = Est_Extremite_Axe(objet) || sur_axe || Cote_Conserve == e_Cote_Miroir_Un;
    const bool cree = objet_d_abord ? Creer_Paire_Miroir(objet, reflet) : Creer_Paire_Miroir(reflet, objet);
    KIV_ASSERT(cree);
}

void t_Miroir::Fusionner_Le_Reflet_De(t_Miro_ID const& identifiant)
{
    KIV_ASSERT(!estInconnu(identifiant) && !estNegatif(identifiant));
    t_Paire_Miroir* paire = Chercher_Elem_Ayant_ID(identifiant);
    // An object without a pair is left alone.
    if (paire != nullptr)
        paire->Fusionner_Le_Reflet_De(identifiant);
}

void t_Miroir::Retirer_Completement_Du_Miroir(t_Miro_ID const& identifiant)
{
    KIV_ASSERT(!estInconnu(identifiant));
    t_Paire_Miroir const* paire = Chercher_Elem_Ayant_ID(identifiant);
    if (paire == nullptr)
        return;
    // Removal is given a copy, because the pair found lives inside the list element that is about
    // to go. Both members lose their pairing.
    const t_Paire_Miroir retiree(*paire);
    Paires.Retirer(retiree);
}

// --- mirror: record -----------------------------------------------------------------

void t_Miroir::write(QDataStream& stream, int)
{
    const std::int64_t longueur
        = k_Longueur_Fixe + t_Info_Miroir::dataLength() + k_Longueur_Paire * Paires.Get_Nb_Elements();
    KIV_ASSERT(longueur <= std::numeric_limits<qint32>::max());
    // The length comes first so that a reader can judge the record before the rest.
    stream << qint32(longueur);
    Write_ID(stream);
    // A missing end is stored as the unknown identifier, which keeps the layout fixed.
    identifiantOuInconnu(Axe_Debut).write(stream);
    identifiantOuInconnu(Axe_Fin).write(stream);
    Infos().write(stream);
    stream << qint32(Paires.Get_Nb_Elements());
    // The pairs end the record: Cote_Conserve and IDs_Sur_Axe are not stored, so reading does not
    // restore them.
    for (t_Elem<t_Paire_Miroir>* e = Paires.Get_Premier_Elem(); e != nullptr; e = e->Suivant) {
        e->Valeur.ID_Cote_Un.Identifiant.write(stream);
        e->Valeur.ID_Cote_Deux.Identifiant.write(stream);
    }
}

// Contradictory lengths throw; a failed stream or refused content returns false. On false the
// mirror may be partly filled, since nothing is rolled back.
bool t_Miroir::read(QDataStream& stream, int version, Groupe_Objet* groupe)
{
    bool const avec_longueur = version > k_Version_Longueur;
    qint32 longueur = 0;
    if (avec_longueur) {
        stream >> longueur;
        if (stream.status() == QDataStream::Ok && !longueurPossible(longueur))
            throw t_Exception_IO_Semantique(0);
    }
    Read_ID(stream);
    if (stream.status() != QDataStream::Ok)
        return false;
    Groupe = groupe;

    // Becomes true when the first end is found; every later step can only lower it.
    bool resultat = false;
    const CDbID id_debut = CDbID::read(stream);
    if (stream.status() != QDataStream::Ok)
        return false;
    if (t_Point_KIV* debut = vecteurAxeLu(groupe, id_debut)) {
        Axe_Debut = debut;
        resultat = true;
    }
    const CDbID id_fin = CDbID::read(stream);
    if (stream.status() != QDataStream::Ok)
        return false;
    if (t_Point_KIV* fin = vecteurAxeLu(groupe, id_fin))
        Axe_Fin = fin;
    else
        resultat = false;
    // Waits until both ends are assigned, as a copy may still serve as the second end until then.
    Liberer_Copies_Axe_Delaissees();

    if (!Infos_Miroir->read(stream))
        resultat = false;
    if (stream.status() != QDataStream::Ok)
        return false;

    qint32 nombre = 0;
    stream >> nombre;
    if (stream.status() != QDataStream::Ok)
        return false;
    // The skipper follows the length and the reader the count: a record on which
    // they disagree would leave the group's reader and skipper at different places.
    if (avec_longueur && !longueurCoherente(longueur, nombre))
        throw t_Exception_IO_Semantique(0);
    // Reached with a negative count just for records without a length, as the check above refuses
    // it in the others.
    if (nombre < 0)
        return false;
    // Searching the list for each member made a record of n pairs take n² steps:
    // the identifiers already paired are kept aside.
    std::set<CDbID> apparies;
    // Reading appends to the pairs already present, so these must count as paired too.
    for (t_Elem<t_Paire_Miroir>* e = Paires.Get_Premier_Elem(); e != nullptr; e = e->Suivant)
        apparies.insert({e->Valeur.ID_Cote_Un.Identifiant, e->Valeur.ID_Cote_Deux.Identifiant});
    auto const apparie = [&apparies](t_Miro_ID const& id) { return apparies.count(id.Identifiant) != 0; };
    // No room is taken ahead: a hostile count ends with the stream.
    for (qint32 i = 0; i < nombre; ++i) {
        const CDbID un = CDbID::read(stream);
        const CDbID deux = CDbID::read(stream);
        if (stream.status() != QDataStream::Ok)
            return false;
        // After a refusal the remaining identifiers are still read, so that the stream ends up
        // behind the record for whatever follows.
        if (!resultat)
            continue;
        if (!ajouterPaire(Paires, t_Miro_ID(un), t_Miro_ID(deux), apparie)) {
            resultat = false;
            continue;
        }
        // Keeps the set in step with the list; otherwise a repeat later in the same record would
        // be accepted.
        apparies.insert({un, deux});
    }
    return resultat;
}

void t_Miroir::skip(QDataStream& stream, int forme)
{
    // Form 2 and above starts with the length; older forms go straight to the identifiers.
    if (forme >= 2) {
        qint32 longueur = 0;
        stream >> longueur;
        if (stream.status() != QDataStream::Ok)
            return;
        // The count is checked against the length, as the reader does, before the
        // pairs are passed over.
        if (!longueurPossible(longueur)) {
            stream.setStatus(QDataStream::ReadCorruptData);
            return;
        }
        // Passes the three identifiers and the information: the 4 taken off is the count, which is
        // read next. If this skip fails, the stream keeps its error status and the test after the
        // count returns.
        sauter(stream, k_Longueur_Fixe - 4 + t_Info_Miroir::dataLength());
        qint32 nombre = 0;
        stream >> nombre;
        if (stream.status() != QDataStream::Ok)
            return;
        if (!longueurCoherente(longueur, nombre)) {
            stream.setStatus(QDataStream::ReadCorruptData);
            return;
        }
        sauter(stream, k_Longueur_Paire * std::int64_t(nombre));
        return;
    }
    sauter(stream, 3 * 4 + t_Info_Miroir::dataLength());
    qint32 nombre = 0;
    stream >> nombre;
    // A negative count gives a negative skip, which sauter marks as corrupt data.
    if (stream.status() == QDataStream::Ok)
        sauter(stream, k_Longueur_Paire * std::int64_t(nombre));
}

// --- equality -----------------------------------------------------------------------

bool operator==(t_Miroir const& a, t_Miroir const& b)
{
    if (a.Infos() != b.Infos())
        return false;
    // Ends are compared by identifier, not by address, so a mirror holding its own copies of the
    // vectors can equal one that uses the originals.
    if (!memeVecteur(a.Axe_Debut, b.Axe_Debut) || !memeVecteur(a.Axe_Fin, b.Axe_Fin))
        return false;
    if (a.Paires.Get_Nb_Elements() != b.Paires.Get_Nb_Elements())
        return false;
    // The order of the pairs does not matter. With equal counts and no identifier in two pairs,
    // finding each pair of one list in the other is enough.
    for (t_Elem<t_Paire_Miroir>* e = a.Paires.Get_Premier_Elem(); e != nullptr; e = e->Suivant) {
        bool trouvee = false;
        for (t_Elem<t_Paire_Miroir>* f = b.Paires.Get_Premier_Elem(); f != nullptr && !trouvee; f = f->Suivant)
            trouvee = f->Valeur == e->Valeur;
        if (!trouvee)
            return false;
    }
    // The groups and the mirrors' own identifiers are left out of the comparison.
    return a.IDs_Sur_Axe == b.IDs_Sur_Axe && a.Cote_Conserve == b.Cote_Conserve;
}

bool operator!=(t_Miroir const& a, t_Miroir const& b)
{
    return !(a == b);
}
