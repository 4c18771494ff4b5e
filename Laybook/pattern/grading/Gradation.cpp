#include "Laybook/pattern/grading/Gradation.h"

#include "KivCore/app/CompatCodec.h"
#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/base/LegacyExceptions.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/io/KivIO.h"
#include "Laybook/io/ListIO.h"
#include "Laybook/support/RGBColor.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QStringList>
#include <QTextCodec>

#include <algorithm>
#include <cstdint>
#include <memory>

std::vector<t_Couleur> t_Gradation::s_Pref_Couleurs;
bool t_Gradation::s_Affichage_Couleurs_Preference = true;

QString Pref_New_Label[5];

namespace {

// The first file version whose nest record carries the size colours. The writer has
// always started there; readers follow it, so a record of 4590 takes its colours
// from the breaks.
constexpr int k_Version_Couleurs = 4591;
// Up to this version the medium lock was not in use: a nest read from such a file
// has it cleared.
constexpr int k_Version_Dernier_Medium_Libre = 4600;
// Up to this version the sizes carry no shown flags: every size is shown.
constexpr int k_Version_Derniere_Sans_Affichage = 270;
// The first version of the current record form; the older forms come before.
constexpr int k_Version_Forme_Courante = 251;

// Size numbers at which growing a nest stops counting outwards and looks inwards
// for a free number instead.
constexpr short k_Grandeur_Extreme = 25000;

// Old forms: a bound or base number of 0 means none up to this version, and the
// "none" number itself.
constexpr int k_Version_Zero_Sans_Borne = 180;
constexpr short k_Borne_Absente_Ancienne = -9999;
constexpr short k_Borne_Absente = -32000;

// Colours are 16-bit channels over 65535.
RGBColor const k_Couleurs_Pref_Defaut[4] = {
    {0xFFFF, 0x81EE, 0xBF37},
    {0xFFFF, 0xA6FD, 0x4AAC},
    {0x0000, 0xCCCC, 0x9999},
    {0x0319, 0x6ABE, 0xCCCC},
};

// Built once, with the translations active at the first request, and kept: the
// labels a session starts with stay its labels.
QStringList const& libellesIntegres()
{
    static const QStringList libelles = {
        QCoreApplication::translate("QCoreApplication", "X-Small"),
        QCoreApplication::translate("QCoreApplication", "Small"),
        QCoreApplication::translate("QCoreApplication", "Medium"),
        QCoreApplication::translate("QCoreApplication", "Large"),
        QCoreApplication::translate("QCoreApplication", "X-Large"),
    };
    return libelles;
}

// Slot of the preference colour of a break, -1 for break 3 and any other break.
int slotDeCassure(short cassure)
{
    switch (cassure) {
    case 1:
        return 0;
    case 2:
        return 1;
    case 4:
        return 2;
    case 5:
        return 3;
    default:
        return -1;
    }
}

void remplirSiVide()
{
    if (t_Gradation::s_Pref_Couleurs.empty())
        t_Gradation::Initialise_Couleur_Pref();
}

// A position of the size list; past either end is FatalError "Invalid index.".
int positionVerifiee(QList<t_Grandeur_Info> const& grandeurs, int position)
{
    if (position < 0 || position >= grandeurs.size())
        KIV_FAIL("Invalid index.");
    return position;
}

// The position of a 1-based index: below 1 through the index type, past the last
// size here, both "Invalid index.".
int positionDeIndex(QList<t_Grandeur_Info> const& grandeurs, short index)
{
    return positionVerifiee(grandeurs, short(t_1_Based(index)) - 1);
}

// Sizes and indexes that do not fit the nest being read.
[[noreturn]] void rejeterLecture()
{
    throw t_Exception_IO_Semantique(0);
}

void verifierFlux(QDataStream const& stream)
{
    if (stream.status() != QDataStream::Ok)
        rejeterLecture();
}

// Size numbers of the old forms are 16-bit: computed wide, kept modulo 65536.
short enSeizeBits(int valeur)
{
    return static_cast<short>(static_cast<std::uint16_t>(valeur));
}

short lireCourt(QDataStream& stream)
{
    return KivSystem::readValue<short>(stream);
}

void passerMot(QDataStream& stream)
{
    stream.skipRawData(2);
}

// The current form, from version 251.
void lireFormeCourante(QDataStream& stream, int version, t_Gradation* nid)
{
    if (version <= k_Version_Dernier_Medium_Libre)
        nid->Medium_Verrouille = false;
    nid->Nom = KivSystem::readString(stream, version);
    const short n = lireCourt(stream);
    const short base = lireCourt(stream);
    const short desizing = lireCourt(stream);
    verifierFlux(stream);
    // An index past the size list would send every later lookup past it.
    if (n > 0 && (base < 0 || base > n || desizing < 0 || desizing > n))
        rejeterLecture();
    nid->Index_Grandeur_Base = base;
    nid->Index_Desizing = desizing;
    nid->Remplis_Avec_Grandeurs_Defaut(n);
    if (n <= 0)
        return;

    for (t_Grandeur_Info& grandeur : nid->Grandeurs)
        grandeur.Numero = lireCourt(stream);
    for (t_Grandeur_Info& grandeur : nid->Grandeurs)
        grandeur.Cassure = lireCourt(stream);
    // A size count beyond the data would otherwise read thousands of empty names, each
    // looking up the legacy text language in the settings.
    verifierFlux(stream);
    for (t_Grandeur_Info& grandeur : nid->Grandeurs)
        grandeur.Appellation = KivSystem::readString(stream, version);
    verifierFlux(stream);

    if (version <= k_Version_Derniere_Sans_Affichage) {
        for (t_Grandeur_Info& grandeur : nid->Grandeurs)
            grandeur.Affichee = true;
        nid->Ajuster_Couleur_aux_Cassures();
        return;
    }
    for (t_Grandeur_Info& grandeur : nid->Grandeurs)
        grandeur.Affichee = KivSystem::readValue<bool>(stream);
    verifierFlux(stream);
    if (version < k_Version_Couleurs) {
        nid->Ajuster_Couleur_aux_Cassures();
        return;
    }
    for (int i = 0; i < n; ++i) {
        const t_Couleur couleur = t_Couleur::read(stream);
        // The base size keeps the black of a default size.
        if (i + 1 != base)
            nid->Grandeurs[i].Couleur = couleur;
    }
    verifierFlux(stream);
}

// What the forms before version 251 store: the sizes of each break counted around
// the base size number, with the step between neighbouring numbers per break.
struct t_Forme_Ancienne
{
    short N = 0;
    // Steps and numbers of sizes of breaks 1, 2, 4 and 5, in that order.
    short Pas[4] = {};
    bool Pas_Valide[4] = {true, true, true, true};
    short Nb[4] = {};
    short Desizing[4] = {};
    short Borne_2 = 0;
    short Base = 0;
    short Borne_4 = 0;
    QByteArray Nom;
    QList<QByteArray> Noms;
};

void lireForme100(QDataStream& stream, t_Forme_Ancienne& forme)
{
    forme.N = lireCourt(stream);
    const short pas = lireCourt(stream);
    passerMot(stream);
    forme.Nb[0] = lireCourt(stream);
    passerMot(stream);
    forme.Nb[1] = lireCourt(stream);
    forme.Base = lireCourt(stream);
    passerMot(stream);
    forme.Nb[2] = lireCourt(stream);
    passerMot(stream);
    forme.Nb[3] = lireCourt(stream);
    passerMot(stream);
    for (short& p : forme.Pas)
        p = pas;
    forme.Borne_2 = enSeizeBits(forme.Base - forme.Nb[1] * pas);
    forme.Borne_4 = enSeizeBits(forme.Base + forme.Nb[2] * pas);
}

void lireForme150(QDataStream& stream, int version, t_Forme_Ancienne& forme)
{
    const bool avec_noms = version >= 200;
    if (avec_noms)
        forme.Nom = KivSystem::Detail::readPascalString(stream);
    forme.N = lireCourt(stream);
    passerMot(stream);
    for (short& pas : forme.Pas)
        pas = lireCourt(stream);
    if (!avec_noms) {
        for (bool& valide : forme.Pas_Valide)
            valide = lireCourt(stream) != 0;
    }
    passerMot(stream);
    forme.Borne_2 = lireCourt(stream);
    forme.Base = lireCourt(stream);
    forme.Borne_4 = lireCourt(stream);
    passerMot(stream);
    for (short& nb : forme.Nb)
        nb = lireCourt(stream);
    passerMot(stream);
    for (short& d : forme.Desizing)
        d = lireCourt(stream);
    if (avec_noms)
        forme.Noms = KivSystem::readList(stream, [](QDataStream& s) { return KivSystem::Detail::readPascalString(s); });
}

// Turns an old form into sizes. Counts that do not fit the number of sizes are
// rejected rather than placed past the list.
void completerFormeAncienne(int version, t_Forme_Ancienne& forme, t_Gradation* nid)
{
    if (version <= 199) {
        for (short* borne : {&forme.Borne_2, &forme.Base, &forme.Borne_4}) {
            if (version <= k_Version_Zero_Sans_Borne && *borne == 0)
                *borne = k_Borne_Absente_Ancienne;
            if (*borne == k_Borne_Absente_Ancienne)
                *borne = k_Borne_Absente;
        }
        if (forme.N == 0 || forme.Base == k_Borne_Absente)
            forme.Borne_2 = forme.Base = forme.Borne_4 = k_Borne_Absente;
        for (int k = 0; k < 4; ++k) {
            if (!forme.Pas_Valide[k])
                forme.Pas[k] = 0;
        }
        if (forme.Pas[2] == 0)
            forme.Pas[3] = 0;
        if (forme.Pas[1] == 0)
            forme.Pas[0] = 0;
    }

    const int n1 = forme.Nb[0];
    const int n2 = forme.Nb[1];
    const int n4 = forme.Nb[2];
    const int n5 = forme.Nb[3];
    if (forme.N < 0 || n1 < 0 || n2 < 0 || n4 < 0 || n5 < 0)
        rejeterLecture();

    QTextCodec const* codec = version >= 200 ? KivSystem::codecForCompat() : nullptr;
    if (codec)
        nid->Nom = codec->toUnicode(forme.Nom);

    const int base = (forme.N == 0 || forme.Base == k_Borne_Absente) ? 0 : n1 + n2 + 1;
    const int somme_desizing = forme.Desizing[0] + forme.Desizing[1] + forme.Desizing[2] + forme.Desizing[3];
    const int desizing =
        somme_desizing == 0 ? 0 : base + forme.Desizing[2] + forme.Desizing[3] - forme.Desizing[0] - forme.Desizing[1];
    if (forme.N > 0 && ((base != 0 && n1 + n2 + 1 + n4 + n5 > forme.N) || desizing < 0 || desizing > forme.N))
        rejeterLecture();
    nid->Index_Grandeur_Base = short(base);
    nid->Index_Desizing = short(desizing);
    if (forme.N <= 0)
        return;

    nid->Remplis_Avec_Grandeurs_Defaut(forme.N);
    // Sizes past the names listed keep an empty name; names past the sizes are unused.
    auto placer = [&](int index, int numero, short cassure) {
        const int position = positionDeIndex(nid->Grandeurs, short(index));
        t_Grandeur_Info& grandeur = nid->Grandeurs[position];
        grandeur.Numero = enSeizeBits(numero);
        grandeur.Cassure = cassure;
        if (codec && position < forme.Noms.size())
            grandeur.Appellation = codec->toUnicode(forme.Noms[position]);
        grandeur.Affichee = true;
    };
    // A base index of 0 fails here, as it always has.
    placer(base, forme.Base, 3);
    for (int i = 1; i <= n2; ++i)
        placer(base - i, forme.Base - i * forme.Pas[1], 2);
    for (int i = 1; i <= n1; ++i)
        placer(base - n2 - i, forme.Borne_2 - i * forme.Pas[0], 1);
    for (int i = 1; i <= n4; ++i)
        placer(base + i, forme.Base + i * forme.Pas[2], 4);
    for (int i = 1; i <= n5; ++i)
        placer(base + n4 + i, forme.Borne_4 + i * forme.Pas[3], 5);
}

} // namespace

t_Grandeur_Info::t_Grandeur_Info(short numero, short cassure, QString const& appellation, bool affichee)
    : Numero(numero)
    , Cassure(cassure)
    , Appellation(appellation)
    , Affichee(affichee)
    , Couleur(t_Gradation::Avoir_Couleur_Pref_Selon_Cassure(cassure))
{
}

t_Gradation::t_Gradation(t_Gradation const* source)
{
    KIV_ASSERT(source);
    Nom = source->Nom;
    Medium_Verrouille = source->Medium_Verrouille;
    Index_Grandeur_Base = source->Index_Grandeur_Base;
    Index_Desizing = source->Index_Desizing;
    Grandeurs = source->Grandeurs;
}

bool t_Gradation::Nid_De_Gradation_Defini() const
{
    return Nid_Nb_Grandeurs() > 0 && Index_Grandeur_Base != 0;
}

bool t_Gradation::Nid_Avec_Desizing() const
{
    return Index_Desizing != 0;
}

short t_Gradation::Get_Numero_Grandeur(t_0_Based const& position) const
{
    return Grandeurs[positionVerifiee(Grandeurs, position)].Numero;
}

void t_Gradation::Set_Numero_Grandeur(t_0_Based const& position, short numero)
{
    Grandeurs[positionVerifiee(Grandeurs, position)].Numero = numero;
}

short t_Gradation::Get_Cassure(t_0_Based const& position) const
{
    return Grandeurs[positionVerifiee(Grandeurs, position)].Cassure;
}

void t_Gradation::Set_Cassure(t_0_Based const& position, short cassure)
{
    Grandeurs[positionVerifiee(Grandeurs, position)].Cassure = cassure;
}

void t_Gradation::Get_Appellation(t_0_Based const& position, QString& appellation) const
{
    appellation = Grandeurs[positionVerifiee(Grandeurs, position)].Appellation;
}

void t_Gradation::Set_Appellation(t_0_Based const& position, QString const& appellation)
{
    Grandeurs[positionVerifiee(Grandeurs, position)].Appellation = appellation;
}

bool t_Gradation::Grandeur_Est_Affichee(t_0_Based const& position) const
{
    return Grandeurs[positionVerifiee(Grandeurs, position)].Affichee;
}

void t_Gradation::Set_Grandeur_Affichee(short position, bool affichee)
{
    Grandeurs[positionVerifiee(Grandeurs, position)].Affichee = affichee;
}

t_Couleur t_Gradation::Avoir_Couleur(t_0_Based const& position) const
{
    return Grandeurs[positionVerifiee(Grandeurs, position)].Couleur;
}

void t_Gradation::Fixer_Couleur(t_0_Based const& position, t_Couleur const& couleur)
{
    Grandeurs[positionVerifiee(Grandeurs, position)].Couleur = couleur;
}

t_Grandeur_Info t_Gradation::Get_Grandeur_Info(short index) const
{
    return Grandeurs[positionDeIndex(Grandeurs, index)];
}

short t_Gradation::Avoir_Index_Selon_Grandeur(short numero) const
{
    for (int i = 0; i < Grandeurs.size(); ++i) {
        if (Grandeurs[i].Numero == numero)
            return short(i + 1);
    }
    return 0;
}

void t_Gradation::Ajoute_Grandeur_Info(t_Grandeur_Info const& grandeur)
{
    Grandeurs.append(grandeur);
}

void t_Gradation::Ajoute_Grandeur_Info_Debut(t_Grandeur_Info const& grandeur)
{
    Grandeurs.prepend(grandeur);
}

void t_Gradation::Insere_Grandeur_Info(short position, t_Grandeur_Info const& grandeur)
{
    // The position after the last size is a valid place to insert.
    if (position != Grandeurs.size())
        positionVerifiee(Grandeurs, position);
    Grandeurs.insert(position, grandeur);
}

void t_Gradation::Retire_Grandeur_Info(short position)
{
    if (position >= 0 && position < Grandeurs.size())
        Grandeurs.removeAt(position);
}

void t_Gradation::Remplis_Avec_Grandeurs_Defaut(short nombre)
{
    if (nombre <= 0)
        return;
    const t_Grandeur_Info defaut(0, 3, QString(), true);
    Grandeurs.reserve(Grandeurs.size() + nombre);
    for (short i = 0; i < nombre; ++i)
        Grandeurs.append(defaut);
}

void t_Gradation::Copie_Grandeurs_Nid(QList<int>& numeros) const
{
    for (t_Grandeur_Info const& grandeur : Grandeurs)
        numeros.append(grandeur.Numero);
}

void t_Gradation::Copie_Grandeurs_Nid(t_NIntListe<short>* numeros) const
{
    KIV_ASSERT(numeros);
    numeros->Vider();
    for (t_Grandeur_Info const& grandeur : Grandeurs)
        numeros->Ajouter_Fin(grandeur.Numero);
}

void t_Gradation::Copie_Sur_Liste_Grandeurs_Affichees(QList<int>& affichees)
{
    const int nombre = std::min<int>(affichees.size(), Grandeurs.size());
    for (int i = 0; i < nombre; ++i)
        Grandeurs[i].Affichee = affichees[i] != 0;
}

void t_Gradation::Get_Copie_Liste_Grandeurs_Affichees(QList<int>& affichees)
{
    for (int i = 0; i < Grandeurs.size(); ++i) {
        const int valeur = Grandeurs[i].Affichee ? 1 : 0;
        if (i < affichees.size())
            affichees[i] = valeur;
        else
            affichees.append(valeur);
    }
}

bool t_Gradation::operator==(t_Gradation const& other) const
{
    if (Nom != other.Nom || Index_Grandeur_Base != other.Index_Grandeur_Base ||
        Index_Desizing != other.Index_Desizing || Grandeurs.size() != other.Grandeurs.size())
        return false;
    for (int i = 0; i < Grandeurs.size(); ++i) {
        t_Grandeur_Info const& a = Grandeurs[i];
        t_Grandeur_Info const& b = other.Grandeurs[i];
        if (a.Numero != b.Numero || a.Cassure != b.Cassure || a.Appellation != b.Appellation ||
            a.Affichee != b.Affichee || !(a.Couleur == b.Couleur))
            return false;
    }
    return true;
}

t_Couleur t_Gradation::Avoir_Couleur_Selon_Preferences(t_0_Based const& position) const
{
    t_Grandeur_Info const& grandeur = Grandeurs[positionVerifiee(Grandeurs, position)];
    if (s_Affichage_Couleurs_Preference)
        return Avoir_Couleur_Pref_Selon_Cassure(grandeur.Cassure);
    return grandeur.Couleur;
}

void t_Gradation::Ajuster_Couleur_aux_Cassures()
{
    // A break without a colour stops the whole change, not half of it.
    QList<t_Grandeur_Info> grandeurs = Grandeurs;
    for (t_Grandeur_Info& grandeur : grandeurs)
        grandeur.Couleur = Avoir_Couleur_Pref_Selon_Cassure(grandeur.Cassure);
    Grandeurs = std::move(grandeurs);
}

bool t_Gradation::Est_Grandeurs_Meme_Couleur(QList<int>& positions, t_Couleur* couleur)
{
    KIV_ASSERT(couleur);
    if (positions.isEmpty())
        return true;
    // Every position is checked before the result colour changes.
    for (int position : positions)
        positionVerifiee(Grandeurs, position);

    const t_Couleur commune = Grandeurs[positions.first()].Couleur;
    for (int i = 1; i < positions.size(); ++i) {
        if (!(Grandeurs[positions[i]].Couleur == commune)) {
            *couleur = t_Couleur::s_blanc;
            return false;
        }
    }
    // The base size alone has no colour of its own to offer.
    if (positions.size() == 1 && positions.first() + 1 == Index_Grandeur_Base)
        *couleur = t_Couleur::s_blanc;
    else
        *couleur = commune;
    return true;
}

void t_Gradation::Initialise_Couleur_Pref()
{
    s_Pref_Couleurs.clear();
    for (RGBColor const& defaut : k_Couleurs_Pref_Defaut)
        s_Pref_Couleurs.emplace_back(defaut, 1.0f);
}

t_Couleur& t_Gradation::Avoir_Couleur_Pref_Selon_Index(short slot)
{
    remplirSiVide();
    // A negative slot turns into a huge unsigned one: out of range as well.
    return s_Pref_Couleurs.at(static_cast<std::size_t>(slot));
}

void t_Gradation::Fixer_Couleur_Pref_Selon_Index(short slot, t_Couleur const& couleur)
{
    remplirSiVide();
    s_Pref_Couleurs.at(static_cast<std::size_t>(slot)) = couleur;
}

t_Couleur const& t_Gradation::Avoir_Couleur_Pref_Selon_Cassure(short cassure)
{
    if (cassure == 3)
        return t_Couleur::s_noir;
    const int slot = slotDeCassure(cassure);
    if (slot < 0)
        throw t_Exception_Oper_Invalide();
    return Avoir_Couleur_Pref_Selon_Index(short(slot));
}

void t_Gradation::Fixer_Couleur_Pref_Selon_Cassure(short cassure, t_Couleur const& couleur)
{
    const int slot = slotDeCassure(cassure);
    if (slot < 0)
        KIV_FAIL("Assignment fail.");
    Fixer_Couleur_Pref_Selon_Index(short(slot), couleur);
}

void t_Gradation::Get_Breakdown_Label(short cassure, e_CHOIX_CASSURE choix, QString& label)
{
    if (cassure < 1 || cassure > 5)
        return;
    label = choix == e_Label_Defaut ? libellesIntegres().at(cassure - 1) : Pref_New_Label[cassure - 1];
}

void t_Gradation::Avoir_Grandeur_Et_Appellation_Selon_Index(t_1_Based const& index, QString& numero,
                                                            QString& appellation) const
{
    t_Grandeur_Info const& grandeur = Grandeurs[positionDeIndex(Grandeurs, index)];
    numero = QString::number(grandeur.Numero);
    appellation = grandeur.Appellation;
}

void t_Gradation::Avoir_Triplet_Gr_Break_Appellation_Selon_Index(t_1_Based const& index, QString& numero,
                                                                 QString& label_cassure, QString& appellation) const
{
    t_Grandeur_Info const& grandeur = Grandeurs[positionDeIndex(Grandeurs, index)];
    numero = QString::number(grandeur.Numero);
    appellation = grandeur.Appellation;
    // The user labels are replaced by the built-in ones on every call, so the label
    // handed out is always the built-in one.
    QStringList const& libelles = libellesIntegres();
    for (int i = 0; i < 5; ++i)
        Pref_New_Label[i] = libelles.at(i);
    Get_Breakdown_Label(grandeur.Cassure, e_Label_Utilisateur, label_cassure);
}

void t_Gradation::write(QDataStream& stream, int version) const
{
    KivSystem::writeString(stream, version, Nom);
    const short n = Nid_Nb_Grandeurs();
    KivSystem::writeValue<short>(stream, n);
    KivSystem::writeValue<short>(stream, Index_Grandeur_Base);
    KivSystem::writeValue<short>(stream, Index_Desizing);
    if (n <= 0)
        return;
    for (t_Grandeur_Info const& grandeur : Grandeurs)
        KivSystem::writeValue<short>(stream, grandeur.Numero);
    for (t_Grandeur_Info const& grandeur : Grandeurs)
        KivSystem::writeValue<short>(stream, grandeur.Cassure);
    for (t_Grandeur_Info const& grandeur : Grandeurs)
        KivSystem::writeString(stream, version, grandeur.Appellation);
    for (t_Grandeur_Info const& grandeur : Grandeurs)
        KivSystem::writeValue<bool>(stream, grandeur.Affichee);
    if (version >= k_Version_Couleurs) {
        for (t_Grandeur_Info const& grandeur : Grandeurs)
            grandeur.Couleur.write(stream);
    }
}

t_Gradation* t_Gradation::read(QDataStream& stream, int version)
{
    std::unique_ptr<t_Gradation> nid(new t_Gradation());
    if (version >= k_Version_Forme_Courante) {
        lireFormeCourante(stream, version, nid.get());
        return nid.release();
    }

    nid->Medium_Verrouille = false;
    t_Forme_Ancienne forme;
    if (version == 100 || version == 101)
        lireForme100(stream, forme);
    else if (version >= 150)
        lireForme150(stream, version, forme);
    else
        return nid.release();
    verifierFlux(stream);
    completerFormeAncienne(version, forme, nid.get());
    return nid.release();
}

t_Gradation* Nouvelle_Gradation()
{
    return new t_Gradation();
}

void Detruire_Gradation(t_Gradation** p)
{
    KIV_ASSERT(p && *p);
    delete *p;
    *p = nullptr;
}

void Copie_Grandeurs_Nid(t_Gradation const* nid, QList<int>* numeros)
{
    KIV_ASSERT(nid && numeros);
    nid->Copie_Grandeurs_Nid(*numeros);
}

void Mettre_Appellation_Selon_Index(t_Gradation* nid, short index, QString appellation)
{
    KIV_ASSERT(nid);
    if (index > nid->Nid_Nb_Grandeurs())
        KIV_FAIL("Unexpected error.");
    nid->Grandeurs[positionDeIndex(nid->Grandeurs, index)].Appellation = appellation;
}

void Mettre_Break_Selon_Index(t_Gradation* nid, short index, short cassure)
{
    KIV_ASSERT(nid);
    nid->Grandeurs[positionDeIndex(nid->Grandeurs, index)].Cassure = cassure;
}

bool Nids_De_Gradations_Equivalents(t_Gradation const* a, t_Gradation const* b)
{
    KIV_ASSERT(a && b);
    const bool a_defini = a->Nid_De_Gradation_Defini();
    const bool b_defini = b->Nid_De_Gradation_Defini();
    if (!a_defini || !b_defini)
        return !a_defini && !b_defini;
    return a->Nid_Nb_Grandeurs() == b->Nid_Nb_Grandeurs() && a->Index_Grandeur_Base == b->Index_Grandeur_Base &&
           a->Index_Desizing == b->Index_Desizing && a->Medium_Verrouille == b->Medium_Verrouille;
}

bool Nids_Avec_Memes_Cassures(t_Gradation const* a, t_Gradation const* b)
{
    KIV_ASSERT(a && b);
    if (a->Grandeurs.size() != b->Grandeurs.size())
        KIV_FAIL("Unexpected error.");
    for (int i = 0; i < a->Grandeurs.size(); ++i) {
        if (a->Grandeurs[i].Cassure != b->Grandeurs[i].Cassure)
            return false;
    }
    return true;
}

short Avoir_Nb_Petites_Grandeurs(t_Gradation const* nid)
{
    KIV_ASSERT(nid);
    return short(nid->Index_Grandeur_Base - 1);
}

short Avoir_Nb_Grandes_Grandeurs(t_Gradation const* nid)
{
    KIV_ASSERT(nid);
    return short(nid->Nid_Nb_Grandeurs() - nid->Index_Grandeur_Base);
}

short Avoir_Nb_Grandeurs_Selon_Grandeur(t_Gradation const* nid, short numero)
{
    KIV_ASSERT(nid);
    return short(std::count_if(nid->Grandeurs.cbegin(), nid->Grandeurs.cend(),
                               [numero](t_Grandeur_Info const& grandeur) { return grandeur.Numero == numero; }));
}

namespace {

template <class Choix>
void numeroExtreme(t_Gradation const* nid, short* numero, Choix choix)
{
    KIV_ASSERT(nid && numero);
    if (nid->Grandeurs.isEmpty())
        KIV_FAIL("There must be at least a magnitude.");
    short extreme = nid->Grandeurs.first().Numero;
    for (t_Grandeur_Info const& grandeur : nid->Grandeurs)
        extreme = choix(extreme, grandeur.Numero);
    *numero = extreme;
}

} // namespace

void Avoir_Plus_Petite_Grandeur(t_Gradation const* nid, short* numero)
{
    numeroExtreme(nid, numero, [](short a, short b) { return std::min(a, b); });
}

void Avoir_Plus_Grande_Grandeur(t_Gradation const* nid, short* numero)
{
    numeroExtreme(nid, numero, [](short a, short b) { return std::max(a, b); });
}

namespace {

// The one walk of the break counts, from the base towards the 1-based size jusqua.
// Walking away from the base, a size of the break on the side walked towards counts
// one step forward, a size of a break of the other side one step back. etape is
// handed the counts at every size the walk reaches, the base's excepted; a size
// outside the list ends the walk with "Invalid index.", so it takes at most one step
// per size.
template <class Etape>
void compterDepuisLaBase(t_Gradation const& nid, short jusqua, Etape&& etape)
{
    t_Nb_Break_Pour_Index nb;
    const int base = nid.Index_Grandeur_Base;
    const int sens = jusqua > base ? 1 : -1;
    for (int i = base + sens; sens * (jusqua - i) >= 0; i += sens) {
        switch (nid.Grandeurs[positionDeIndex(nid.Grandeurs, short(i))].Cassure) {
        case 1:
            nb.Nb_Break_1 = short(nb.Nb_Break_1 - sens);
            break;
        case 2:
            nb.Nb_Break_2 = short(nb.Nb_Break_2 - sens);
            break;
        case 4:
            nb.Nb_Break_4 = short(nb.Nb_Break_4 + sens);
            break;
        case 5:
            nb.Nb_Break_5 = short(nb.Nb_Break_5 + sens);
            break;
        default:
            break;
        }
        nb.Index_Grandeur = short(i);
        etape(nb);
    }
}

} // namespace

t_Nb_Break_Pour_Index Avoir_Nb_Par_Break_Fonction_Index(t_Gradation const* nid, short index)
{
    KIV_ASSERT(nid);
    t_Nb_Break_Pour_Index nb;
    nb.Index_Grandeur = index;
    if (nid->Nid_De_Gradation_Defini())
        compterDepuisLaBase(*nid, index, [&nb](t_Nb_Break_Pour_Index const& atteinte) { nb = atteinte; });
    return nb;
}

std::vector<t_Nb_Break_Pour_Index> Avoir_Nb_Par_Break_Toutes_Grandeurs(t_Gradation const* nid)
{
    KIV_ASSERT(nid);
    const short n = nid->Nid_Nb_Grandeurs();
    std::vector<t_Nb_Break_Pour_Index> comptes(std::size_t(std::max(n, short(0))));
    for (std::size_t i = 0; i < comptes.size(); ++i)
        comptes[i].Index_Grandeur = short(i + 1);
    if (!nid->Nid_De_Gradation_Defini())
        return comptes;
    // Every size below the base lies on the walk to the first, every size above it on
    // the walk to the last: each count is the one its own walk would reach.
    auto ranger = [&comptes](t_Nb_Break_Pour_Index const& atteinte) {
        comptes[std::size_t(atteinte.Index_Grandeur - 1)] = atteinte;
    };
    compterDepuisLaBase(*nid, 1, ranger);
    compterDepuisLaBase(*nid, n, ranger);
    return comptes;
}

t_Nb_Break_Pour_Index t_Nb_Par_Break_Grandeurs::Selon_Index(short index)
{
    KIV_ASSERT(Nid);
    // The table and the walk of one size fail together for every size of the list: both
    // for a base too far outside it.
    if (!Nid->Nid_De_Gradation_Defini() || index < 1 || index > Nid->Nid_Nb_Grandeurs())
        return Avoir_Nb_Par_Break_Fonction_Index(Nid, index);
    if (Toutes.empty())
        Toutes = Avoir_Nb_Par_Break_Toutes_Grandeurs(Nid);
    return Toutes[std::size_t(index - 1)];
}

void Repartir_Les_Cassures(t_Gradation* nid)
{
    KIV_ASSERT(nid);
    const int n = nid->Nid_Nb_Grandeurs();
    if (n < 1)
        return;
    // On a copy: a base index past the sizes fails part way, and the nest stays as it was.
    t_Gradation travail(*nid);
    const int base = travail.Index_Grandeur_Base;
    const int petites = base - 1;
    const int grandes = n - base;
    // Each side in two halves, the half nearer the base taking the odd size.
    const int s1 = petites / 2;
    const int l5 = grandes / 2;
    const int l4 = grandes - l5;
    for (int i = 1; i <= s1; ++i)
        Mettre_Break_Selon_Index(&travail, short(i), 1);
    for (int i = s1 + 1; i <= petites; ++i)
        Mettre_Break_Selon_Index(&travail, short(i), 2);
    for (int i = base + 1; i <= base + l4; ++i)
        Mettre_Break_Selon_Index(&travail, short(i), 4);
    for (int i = base + l4 + 1; i <= base + l4 + l5; ++i)
        Mettre_Break_Selon_Index(&travail, short(i), 5);
    for (t_Grandeur_Info& grandeur : travail.Grandeurs)
        grandeur.Affichee = true;
    *nid = std::move(travail);
}

namespace {

// The first number from depart, stepping by pas, that no size carries.
short numeroLibre(t_Gradation const& nid, short depart, int pas)
{
    int numero = depart;
    while (nid.Avoir_Index_Selon_Grandeur(short(numero)) != 0)
        numero += pas;
    return short(numero);
}

} // namespace

void Ajuster_Nid_De_Gradation(t_Gradation* nid, short nombre)
{
    KIV_ASSERT(nid && nombre >= 0);
    // Worked on a copy and committed at the end, so a size that cannot be made
    // leaves the nest as it was.
    t_Gradation travail(*nid);
    const bool avait_grandeurs = !travail.Grandeurs.isEmpty();
    int petites = avait_grandeurs ? travail.Index_Grandeur_Base - 1 : 0;
    int grandes = avait_grandeurs ? travail.Nid_Nb_Grandeurs() - travail.Index_Grandeur_Base : 0;
    const bool etait_simple = petites == 0 && grandes == 0;
    const int difference = nombre - travail.Nid_Nb_Grandeurs();

    for (int k = 0; k < difference; ++k) {
        if (travail.Grandeurs.isEmpty()) {
            travail.Index_Grandeur_Base = 1;
            travail.Ajoute_Grandeur_Info_Debut(t_Grandeur_Info(0, 3, QString(), true));
        } else if (petites < grandes) {
            short plus_petit = 0;
            Avoir_Plus_Petite_Grandeur(&travail, &plus_petit);
            const short numero = plus_petit == -k_Grandeur_Extreme
                                     ? numeroLibre(travail, short(-k_Grandeur_Extreme + 1), 1)
                                     : short(plus_petit - 1);
            const short cassure = petites <= 0 ? 2 : travail.Grandeurs.first().Cassure;
            travail.Ajoute_Grandeur_Info_Debut(t_Grandeur_Info(numero, cassure, QString(), true));
            ++travail.Index_Grandeur_Base;
            ++petites;
        } else {
            short plus_grand = 0;
            Avoir_Plus_Grande_Grandeur(&travail, &plus_grand);
            const short numero = plus_grand == k_Grandeur_Extreme
                                     ? numeroLibre(travail, short(k_Grandeur_Extreme - 1), -1)
                                     : short(plus_grand + 1);
            const short cassure = grandes <= 0 ? 4 : travail.Grandeurs.last().Cassure;
            travail.Ajoute_Grandeur_Info(t_Grandeur_Info(numero, cassure, QString(), true));
            ++grandes;
        }
    }
    // Never more removals than sizes: the target is not negative.
    for (int k = 0; k < -difference; ++k) {
        if (petites == 0 && grandes == 0 && avait_grandeurs) {
            --travail.Index_Grandeur_Base;
            travail.Grandeurs.removeFirst();
        } else if (petites > grandes) {
            --petites;
            --travail.Index_Grandeur_Base;
            travail.Grandeurs.removeFirst();
        } else {
            --grandes;
            travail.Grandeurs.removeLast();
        }
    }

    if (etait_simple)
        Repartir_Les_Cassures(&travail);
    if (difference != 0) {
        for (t_Grandeur_Info& grandeur : travail.Grandeurs)
            grandeur.Affichee = true;
    }
    *nid = std::move(travail);
}
