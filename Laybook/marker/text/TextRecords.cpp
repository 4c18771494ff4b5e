#include "Laybook/marker/text/TextRecords.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/CDbID.h"
#include "Laybook/base/LegacyExceptions.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/io/KivIO.h"
#include "Laybook/io/ListIO.h"
#include "Laybook/marker/text/TextObject.h"
#include "Laybook/marker/text/TextObjectIter.h"
#include "Laybook/pattern/objects/Objet_KIV.h"
#include "Laybook/pattern/outlines/Courbe_Objet.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "Laybook/pattern/text/PathLayout.h"
#include "Laybook/support/TextMetrics.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QScopeGuard>
#include <QString>
#include <QStringList>

#include <memory>
#include <utility>

namespace KivSystem {

namespace {

// Records of this version and later carry the whole text: its exact alignment and
// size, path origin, angle, path and lines as one string.
constexpr short k_Version_Texte_Complet = 5000;
// Older records have no work section.
constexpr short k_Version_Sans_Section = 299;
constexpr short k_Element_Point = 0;
constexpr short k_Element_Courbe = 1;
// The slots of a curve's inner points.
constexpr int k_Premier_Interne = 1;
constexpr int k_Dernier_Interne = 8;
constexpr int k_Compte_Max = 32767;
// The records' failures read as the application's own, not as the text object's.
constexpr char k_Contexte_Application[] = "QCoreApplication";
const QChar k_Separateur_Lignes = QLatin1Char('\n');

bool fluxIntact(QDataStream const& stream)
{
    return stream.status() == QDataStream::Ok;
}

// An int16 count would wrap and leave a record that reads back as something else.
void refuserCompte(qsizetype nombre)
{
    if (nombre > k_Compte_Max)
        KIV_THROW(FatalError(QCoreApplication::translate(k_Contexte_Application, "Unexpected error.")));
}

std::unique_ptr<t_Point_KIV> lirePoint(QDataStream& stream, int version)
{
    std::unique_ptr<t_Point_KIV> point(new t_Point_KIV());
    point->read(stream, version);
    return point;
}

// Checked before its kind is written: the record has no way to say a point is missing.
void ecrireCourbe(QDataStream& stream, int version, Courbe_Objet const& courbe)
{
    if (courbe.Vecteur_Ctl == nullptr)
        throwUnexpectedPathData(k_Contexte_Application);
    for (int k = k_Premier_Interne; k <= k_Dernier_Interne; ++k) {
        if (courbe.Vecteurs[k] == nullptr)
            throwUnexpectedPathData(k_Contexte_Application);
    }
    stream << qint16(k_Element_Courbe);
    courbe.Write_ID(stream);
    courbe.Vecteur_Ctl->write(stream, version);
    for (int k = k_Premier_Interne; k <= k_Dernier_Interne; ++k)
        courbe.Vecteurs[k]->write(stream, version);
}

// The curve element whose first end is the last object read; its second end is the
// element after it, which the count must still hold. Null on a short stream.
std::unique_ptr<Courbe_Objet> lireCourbe(QDataStream& stream, int version, TextPathBuilder const& chemin)
{
    std::unique_ptr<Courbe_Objet> courbe(new Courbe_Objet());
    courbe->Allouer_Points_Internes();
    const CDbID id = CDbID::read(stream);
    if (!fluxIntact(stream))
        return nullptr;
    courbe->Set_Num_ID(id);
    courbe->Set_Extremite(1, dynamic_cast<t_Point_KIV*>(chemin.objects().last()));
    courbe->Vecteur_Ctl->read(stream, version);
    for (int k = k_Premier_Interne; k <= k_Dernier_Interne && fluxIntact(stream); ++k)
        courbe->Vecteurs[k]->read(stream, version);
    if (!fluxIntact(stream))
        return nullptr;
    return courbe;
}

// A punch record that a point read aside made for itself, when the point is not kept.
void libererPunchLu(CDbMarkPointObject& lu, CDbMarkPointObject const& garde)
{
    if (lu.Punch != garde.Punch)
        delete lu.Punch;
    lu.Punch = nullptr;
}

// The text's point becomes the one read, with its punch record; the record the
// point held before was the text's own.
void adopterPoint(CDbMarkPointObject& point, CDbMarkPointObject const& lu)
{
    if (point.Punch != lu.Punch)
        delete point.Punch;
    point = lu;
}

// A text read from the stream and stored at position i, until the stored count.
// Stops at the first text the stream could not give, which is freed. False then.
bool lireTextes(QDataStream& stream, short version, short nombre, t_NIntListe_Indicee<void*>& liste)
{
    for (short i = 0; i < nombre; ++i) {
        std::unique_ptr<CDbTextObject> texte(new CDbTextObject());
        texte->read(stream, version);
        if (!fluxIntact(stream))
            return false;
        liste[i] = texte.release();
    }
    return true;
}

} // namespace

void writePath(QDataStream& stream, int version, QList<t_Objet_KIV*> const& path)
{
    writeList(stream, path, [version](QDataStream& s, t_Objet_KIV* objet) {
        if (auto const* point = dynamic_cast<t_Point_KIV const*>(objet)) {
            s << qint16(k_Element_Point);
            point->write(s, version);
        } else if (auto const* courbe = dynamic_cast<Courbe_Objet const*>(objet)) {
            ecrireCourbe(s, version, *courbe);
        } else {
            throwUnexpectedPathData(k_Contexte_Application);
        }
    });
}

// A curve takes its second end from the next element: one at the last counted
// element is refused before anything past the path is read. Whatever fails, the
// objects made are freed; a short stream gives an empty path.
QList<t_Objet_KIV*> readPath(QDataStream& stream, int version)
{
    const short nombre = readValue<short>(stream);
    TextPathBuilder chemin;
    for (int i = 0; i < nombre; ++i) {
        const short genre = readValue<short>(stream);
        if (!fluxIntact(stream))
            return {};
        if (genre == k_Element_Point) {
            std::unique_ptr<t_Point_KIV> point = lirePoint(stream, version);
            if (!fluxIntact(stream))
                return {};
            chemin.append(std::move(point));
            continue;
        }
        KIV_ASSERT(!chemin.objects().isEmpty() && i + 1 < nombre);
        std::unique_ptr<Courbe_Objet> courbe = lireCourbe(stream, version, chemin);
        if (!courbe)
            return {};
        const short suivant = readValue<short>(stream);
        if (!fluxIntact(stream))
            return {};
        KIV_ASSERT(suivant == k_Element_Point);
        std::unique_ptr<t_Point_KIV> fin = lirePoint(stream, version);
        if (!fluxIntact(stream))
            return {};
        courbe->Set_Extremite(2, fin.get());
        chemin.append(std::move(courbe));
        chemin.append(std::move(fin));
        ++i;
    }
    return chemin.release();
}

void skipPath(QDataStream& stream, int version)
{
    // The control point and the eight inner points.
    constexpr int k_Points_Courbe = 9;
    const short nombre = readValue<short>(stream);
    for (short i = 0; i < nombre && fluxIntact(stream); ++i) {
        if (readValue<short>(stream) == k_Element_Point) {
            t_Point_KIV::skip(stream, version);
            continue;
        }
        CDbID::skip(stream);
        for (int k = 0; k < k_Points_Courbe && fluxIntact(stream); ++k)
            t_Point_KIV::skip(stream, version);
    }
}

void CDbTextObject::write(QDataStream& stream, short version) const
{
    const bool complet = version >= k_Version_Texte_Complet;
    refuserCompte(complet ? Chemin.size() : Lignes.size());

    stream << qint16(Work_Section);
    Centre.write(stream, version, false);
    if (!complet) {
        stream << qint16(oldAlignmentCode(Alignement)) << qint16(letterSizeCode(Taille_Lettre));
        writeList(stream, Lignes, [version](QDataStream& s, QString const& ligne) { writeString(s, version, ligne); });
        return;
    }
    stream << qint16(Alignement) << qint16(Taille_Lettre);
    Origine_Chemin.write(stream, version, false);
    stream << qint16(Angle);
    writePath(stream, version, Chemin);
    // No line and one empty line are both the null string.
    const QString lignes = Lignes.join(k_Separateur_Lignes);
    stream << (lignes.isEmpty() ? QString() : lignes);
}

// Read aside and taken only from a whole record: a short or corrupt one leaves the
// text as it was.
void CDbTextObject::read(QDataStream& stream, short version)
{
    const short section = version > k_Version_Sans_Section ? readValue<short>(stream) : short(1);
    CDbMarkPointObject centre(Centre);
    CDbMarkPointObject origine(Origine_Chemin);
    // The points read aside make punch records of their own; whichever way the read
    // ends (a short stream, a path refused by an assertion), those not taken by the
    // text go.
    auto const liberer = qScopeGuard([&] {
        libererPunchLu(centre, Centre);
        libererPunchLu(origine, Origine_Chemin);
    });
    centre.read(stream, version, false);
    const short alignementLu = readValue<short>(stream);
    const short tailleLue = readValue<short>(stream);

    std::int32_t alignement = 0;
    short taille = 0;
    double angle = Angle;
    TextPathBuilder chemin;
    QStringList lignes;
    const bool complet = version >= k_Version_Texte_Complet;
    if (complet) {
        alignement = alignementLu;
        taille = tailleLue;
        origine.read(stream, version, false);
        angle = readValue<short>(stream);
        for (t_Objet_KIV* objet : readPath(stream, version))
            chemin.append(std::unique_ptr<t_Objet_KIV>(objet));
        lignes = readValue<QString>(stream).split(k_Separateur_Lignes, Qt::KeepEmptyParts, Qt::CaseSensitive);
    } else {
        lignes = readList(stream, [version](QDataStream& s) { return readString(s, version); });
        // Old records knew only horizontal codes; their texts stood on the bottom line.
        alignement = alignmentOfOldCode(alignementLu) | Qt::AlignBottom;
        taille = letterSizeOfCode(tailleLue);
    }
    if (!fluxIntact(stream))
        return;

    setWorkSection(section);
    adopterPoint(Centre, centre);
    Alignement = alignement;
    Taille_Lettre = taille;
    Lignes = lignes;
    if (complet) {
        adopterPoint(Origine_Chemin, origine);
        Angle = angle;
        destroyTextPath(Chemin);
        Chemin = chemin.release();
    }
    short code = 0;
    Set_Min_Max(&code);
}

void readTextList(QDataStream& stream, short version, t_NIntListe_Indicee<void*>* list)
{
    KIV_ASSERT(list != nullptr);
    const short nombre = readValue<short>(stream);
    if (nombre < 1 || !fluxIntact(stream))
        return;
    // More texts than entries is a broken file.
    if (nombre > list->Get_Nb_Elements())
        throw t_Exception_IO(0);
    lireTextes(stream, version, nombre, *list);
}

void readAndCreateTextList(QDataStream& stream, short version, t_NIntListe_Indicee<void*>** list)
{
    KIV_ASSERT(list != nullptr);
    const short nombre = readValue<short>(stream);
    if (nombre < 0 || !fluxIntact(stream))
        return;
    t_NIntListe_Indicee<void*>* nouvelle = Nouvelle_Liste_De_N_Textes(nombre);
    bool lue = false;
    try {
        lue = lireTextes(stream, version, nombre, *nouvelle);
    } catch (...) {
        CDbTextObject::Detruire_Liste_De_Textes(&nouvelle);
        throw;
    }
    if (!lue) {
        CDbTextObject::Detruire_Liste_De_Textes(&nouvelle);
        return;
    }
    *list = nouvelle;
}

} // namespace KivSystem
