/*
 * Compares and classifies notches and keeps the conversion table, which is looked up by index or
 * by display name and streamed as a record. Writing collapses a table with nothing to convert to a
 * zero count; otherwise it marks each of the five slots as empty or filled and stores only the
 * filled ones. Reading and skipping share one parser, which gathers the whole record first and
 * then calls two virtual steps, reset and store, in that order. Emptiness is decided by
 * t_Notch::type() throughout, never by a slot's name or number.
 */
#include "Laybook/pattern/notches/Notch.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/base/MarkerNumeric.h"
#include "Laybook/io/KivIO.h"
#include "Laybook/support/Librairie.h"

#include <QCoreApplication>
#include <QDataStream>

#include <array>
#include <cfloat>
#include <cmath>

namespace {

// A slot is empty while every measure stays below this, a looser bound than the
// library tolerance: measures went through single precision and a text field.
constexpr double k_Tolerance_Notch_Vide = 0.00006;

// Serves as the size of a default table, the count written in the record and the only nonzero
// count accepted back, so changing it changes the record format.
constexpr short k_Nombre_Slots = 5;

// What the conversion command compares default names with; it is never translated,
// so a table of defaults made under a translation counts as holding a conversion.
constexpr char const* k_Nom_Defaut_Non_Traduit = "None";

bool mesuresEgales(t_Notch const& notch, double profondeur, double largeur, double fond, double ecart)
{
    return Sont_Egaux(notch.Profondeur, profondeur) && Sont_Egaux(notch.Largeur, largeur) &&
           Sont_Egaux(notch.Largeur_Fond, fond) && Sont_Egaux(notch.Ecart, ecart);
}

// The record stores the measures as doubles; a value no float can hold would make
// the narrowing undefined, so it marks the record corrupt instead.
float mesureLue(QDataStream& stream)
{
    // Starts at zero so that a failed read yields 0.
    double valeur = 0.0;
    stream >> valeur;
    // NaN and infinity fail the first test; a finite 1e39 fails the second, as FLT_MAX is about
    // 3.4e38. The 0 returned is only a filler: the status set here makes the table reader drop the
    // whole record.
    if (!std::isfinite(valeur) || std::fabs(valeur) > double(FLT_MAX)) {
        stream.setStatus(QDataStream::ReadCorruptData);
        return 0.0f;
    }
    return float(valeur);
}

// Fields 3 to 10 of a filled slot.
void lireNotch(QDataStream& stream, short version, t_Notch* notch)
{
    KIV_ASSERT(notch);
    stream >> notch->Numero;
    notch->Nom = KivSystem::readString(stream, version);
    notch->Profondeur = mesureLue(stream);
    notch->Largeur = mesureLue(stream);
    notch->Largeur_Fond = mesureLue(stream);
    notch->Ecart = mesureLue(stream);
    notch->Est_Double = KivSystem::readValue<bool>(stream);
    notch->Selon_Direction_Point = KivSystem::readValue<bool>(stream);
}

// The order and the widening to double must mirror lireNotch field by field, since the record
// carries no field names.
void ecrireNotch(QDataStream& stream, short version, t_Notch const& notch)
{
    stream << notch.Numero;
    KivSystem::writeString(stream, version, notch.Nom);
    stream << double(notch.Profondeur) << double(notch.Largeur) << double(notch.Largeur_Fond)
           << double(notch.Ecart);
    KivSystem::writeValue<bool>(stream, notch.Est_Double);
    KivSystem::writeValue<bool>(stream, notch.Selon_Direction_Point);
}

} // namespace

bool t_Notch::equal(t_Notch const& autre) const
{
    return mesuresEgales(*this, autre.Profondeur, autre.Largeur, autre.Largeur_Fond, autre.Ecart);
}

// The empty test comes first, so a slot without measures is type 1 whatever its number or name.
// Number 0 alone does not make types 2 to 4: with depth 1 and width 0.5 it matches none of the
// three patterns and falls through to 5.
short t_Notch::type() const
{
    if (Egal_Zero(Profondeur, k_Tolerance_Notch_Vide) && Egal_Zero(Largeur, k_Tolerance_Notch_Vide) &&
        Egal_Zero(Largeur_Fond, k_Tolerance_Notch_Vide) && Egal_Zero(Ecart, k_Tolerance_Notch_Vide))
        return 1;
    if (isSystemNotch()) {
        if (mesuresEgales(*this, 1.0, 0.0, 0.0, 0.0))
            return 2;
        if (mesuresEgales(*this, 1.0, 0.0, 0.0, 1.0))
            return 3;
        if (mesuresEgales(*this, 1.0, 1.0, 0.0, 0.0))
            return 4;
    }
    return 5;
}

QString t_Notch::Get_Nom_Complet() const
{
    // One pass over the pattern, so a name holding "%1" stays as it is.
    return QStringLiteral("%1%2%3").arg(QString::number(Numero), QString::fromLatin1(M2W_Esp_Moins_Esp), Nom);
}

// Stricter than equal(): depths 1.0 and 1.000001 are equal there but differ here, as do two
// notches that differ only in name or in a flag.
bool operator==(t_Notch const& a, t_Notch const& b)
{
    return a.Numero == b.Numero && a.Nom == b.Nom && a.Profondeur == b.Profondeur && a.Largeur == b.Largeur &&
           a.Largeur_Fond == b.Largeur_Fond && a.Ecart == b.Ecart && a.Est_Double == b.Est_Double &&
           a.Selon_Direction_Point == b.Selon_Direction_Point;
}

t_Notch const& t_Notch_Table_Conversion::Get_Notch(short index) const
{
    // A negative index turns into a huge std::size_t, so at() throws for it just as it does for an
    // index past the end.
    return Notches.at(std::size_t(index));
}

void t_Notch_Table_Conversion::Set_Notch(short index, t_Notch const& notch)
{
    Notches.at(std::size_t(index)) = notch;
}

bool t_Notch_Table_Conversion::Au_Moins_Une_Notch_Non_Vide() const
{
    for (t_Notch const& notch : Notches) {
        if (notch.type() != 1)
            return true;
    }
    return false;
}

// The first match wins: in a freshly filled table the five names are identical, so that name gives
// slot 0. The output keeps its value when nothing matches, and it is not checked at all for an
// empty table.
bool t_Notch_Table_Conversion::Get_Notch(QString& nom, t_Notch* sortie) const
{
    if (Notches.empty())
        return false;
    KIV_ASSERT(sortie);
    for (t_Notch const& notch : Notches) {
        const QString affiche = notch.Numero > 0 ? notch.Get_Nom_Complet() : notch.Nom;
        if (affiche == nom) {
            *sortie = notch;
            return true;
        }
    }
    return false;
}

void t_Notch_Table_Conversion::Remplis_Avec_5_Notches_Par_Defaut()
{
    t_Notch defaut;
    defaut.Nom = KivSystem::appText("None");
    // Replaces whatever the table held. The new slots have zero measures, so despite the flag set
    // below write() still stores a zero count until a slot gets a measure.
    Notches.assign(k_Nombre_Slots, defaut);
    Conversion_Cran_Existe = true;
}

t_Notch_Table_Conversion& t_Notch_Table_Conversion::Vide_Notches()
{
    Notches.clear();
    Conversion_Cran_Existe = false;
    return *this;
}

// Looks at names only, not at measures. An empty table ends with the flag false.
void t_Notch_Table_Conversion::Ajuste_Conversion_Cran_Existe()
{
    Conversion_Cran_Existe = false;
    const QString nonTraduit = QString::fromLatin1(k_Nom_Defaut_Non_Traduit);
    for (t_Notch const& notch : Notches) {
        if (notch.Nom != nonTraduit) {
            Conversion_Cran_Existe = true;
            return;
        }
    }
}

void t_Notch_Table_Conversion::write(QDataStream& stream, short version) const
{
    if (!Conversion_Cran_Existe || !Au_Moins_Une_Notch_Non_Vide()) {
        stream << qint16(0);
        return;
    }
    // Checked after the zero-count exit, so a table of another size is accepted while it has
    // nothing to convert, and before the count goes out, so a failure writes nothing.
    if (Notches.size() != std::size_t(k_Nombre_Slots))
        KIV_FAIL("Writing error.");
    stream << qint16(k_Nombre_Slots);
    for (t_Notch const& notch : Notches) {
        if (notch.type() == 1) {
            // Only the mark is stored: the number, name and flags of an empty slot are lost, and
            // reading brings it back as a default notch.
            stream << qint16(0);
            continue;
        }
        stream << qint16(1);
        ecrireNotch(stream, version, notch);
    }
}

void t_Notch_Table_Conversion::read(QDataStream& stream, short version)
{
    t_Auxil_Lecteur_Notch_Table_Lire lecteur(this);
    lecteur.Fais_Lecture_Notch_Table(stream, version);
}

// Consumes exactly what read() would, with the same failure on a bad count, and needs no table.
void t_Notch_Table_Conversion::skip(QDataStream& stream, short version)
{
    t_Auxil_Lecteur_Notch_Table_Skip lecteur;
    lecteur.Fais_Lecture_Notch_Table(stream, version);
}

void t_Auxil_Lecteur_Notch_Table::Fais_Lecture_Notch_Table(QDataStream& stream, short version)
{
    qint16 nombre = 0;
    stream >> nombre;
    // A short stream reads the count as 0 and leaves the table as it was too.
    if (nombre == 0)
        return;
    if (nombre != k_Nombre_Slots)
        KIV_FAIL("Initialize conversion table fail.");

    // The whole record first: a table must never keep half of a short record.
    std::array<t_Notch, k_Nombre_Slots> lues;
    std::array<bool, k_Nombre_Slots> presentes{};
    for (short i = 0; i < k_Nombre_Slots; ++i) {
        presentes[std::size_t(i)] = KivSystem::readValue<bool>(stream);
        if (presentes[std::size_t(i)])
            lireNotch(stream, version, &lues[std::size_t(i)]);
    }
    // The status keeps its first error, so one test after the loop covers the five slots, and a
    // stream already failed on entry as well.
    if (stream.status() != QDataStream::Ok)
        return;

    // Must precede the stores, because Set_Notch needs five existing slots. With marks 0, 1, 0, 0,
    // 0 only slot 1 is overwritten and the other four stay default.
    Initialise_Table_Conversion();
    for (short i = 0; i < k_Nombre_Slots; ++i) {
        if (presentes[std::size_t(i)])
            Fixe_Notch(i, lues[std::size_t(i)]);
    }
}

t_Auxil_Lecteur_Notch_Table_Lire::t_Auxil_Lecteur_Notch_Table_Lire(t_Notch_Table_Conversion* table)
    : Table(table)
{
    KIV_ASSERT(table);
}

void t_Auxil_Lecteur_Notch_Table_Lire::Initialise_Table_Conversion()
{
    Table->Remplis_Avec_5_Notches_Par_Defaut();
}

void t_Auxil_Lecteur_Notch_Table_Lire::Fixe_Notch(short index, t_Notch const& notch)
{
    Table->Set_Notch(index, notch);
}

// Nothing to do in either step: the base class has already moved the stream past the record.
void t_Auxil_Lecteur_Notch_Table_Skip::Initialise_Table_Conversion()
{
}

void t_Auxil_Lecteur_Notch_Table_Skip::Fixe_Notch(short, t_Notch const&)
{
}
