/*
 * Moves a stream past records whose content is not kept, reading just the counts, kinds, markers
 * and texts that tell where a record ends. The version number chooses the layout: Skip_Frame_Set
 * turns it into a set format for its entry skippers, while others compare the version themselves.
 * Lists are either counted, through repeter, or closed by the text "%", through sauterListe. The
 * stream position is the state they share, so the order and width of the reads must match the
 * record exactly, or later counts are taken from the wrong bytes.
 */
#include "Laybook/pattern/outlines/Skip_Frames.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/io/KivIO.h"
#include "Laybook/io/Lectures_Exigees.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QString>

namespace {

// Formula trees are nested only as deep as the file says; a crafted file must not
// exhaust the stack.
constexpr int k_Profondeur_Max_Element = 256;

short lireInt16(QDataStream& stream)
{
    return KivSystem::readValue<short>(stream);
}

QString lireTexte(QDataStream& stream, short version)
{
    Exiger_Flux(stream);
    return KivSystem::readString(stream, version);
}

// n items, none when n is 0 or below; each only from a stream still in order.
template <class Sauteur>
void repeter(QDataStream& stream, qint64 n, Sauteur sauter)
{
    // The 64-bit count takes both the 16-bit and the 32-bit counts of the callers. Checking before
    // each item keeps a large count from running on over a stream that has already failed.
    for (qint64 i = 0; i < n; ++i) {
        Exiger_Flux(stream);
        sauter();
    }
}

void sauterFloats(QDataStream& stream, int n)
{
    for (int i = 0; i < n; ++i) {
        float valeur = 0.0f;
        stream >> valeur;
    }
}

void sauterInt16(QDataStream& stream, int n)
{
    for (int i = 0; i < n; ++i)
        lireInt16(stream);
}

void sauterChaine(QDataStream& stream)
{
    KivSystem::skipValue<QByteArray>(stream);
}

// A text of a frame: a byte string up to set 103, a Qt string in 104. Nothing is
// kept, so nothing is decoded.
void sauterChaineSet(QDataStream& stream, Formats_Sets format)
{
    if (format == Formats_Sets_104) {
        QString ignore;
        stream >> ignore;
    } else {
        sauterChaine(stream);
    }
}

void Skip_Mesures(QDataStream& stream)
{
    // The count is read as an argument, before any item. The 16-bit value behind the items is
    // there even when the count is 0.
    repeter(stream, lireInt16(stream), [&stream] { sauterFloats(stream, 1); });
    lireInt16(stream);
}

void Skip_Mesures_Niveaux(QDataStream& stream)
{
    // Same shape as Skip_Mesures but with two floats per item: a count of 3 reads six floats, then
    // the closing 16-bit value.
    repeter(stream, lireInt16(stream), [&stream] { sauterFloats(stream, 2); });
    lireInt16(stream);
}

bool estSet101Ou102(Formats_Sets format)
{
    return format == Formats_Sets_101 || format == Formats_Sets_102;
}

bool estSet103Ou104(Formats_Sets format)
{
    return format == Formats_Sets_103 || format == Formats_Sets_104;
}

// Entries introduced by a text, up to the text "%".
template <class Sauteur>
void sauterListe(QDataStream& stream, short version, Sauteur sauterEntree)
{
    const QString fin = KivSystem::appText("%");
    // The text that is compared is also the first field of the entry, so sauterEntree starts just
    // behind it. Two entries A and B are read as A, its rest, B, its rest, "%"; an empty list is
    // the "%" alone.
    while (lireTexte(stream, version) != fin) {
        Exiger_Flux(stream);
        sauterEntree();
    }
}

void sauterElement(QDataStream& stream, short version, int profondeur)
{
    // The root has depth 0, so depths 0 to 255 are read and an element at depth 256 fails before
    // its kind is taken.
    if (profondeur >= k_Profondeur_Max_Element)
        KIV_FAIL("Skip element fail.");
    Exiger_Flux(stream);
    const short genre = lireInt16(stream);
    // A kind lost to the end of the stream is not an unknown kind.
    Exiger_Flux(stream);
    switch (genre) {
    case 1: {
        qint64 valeur = 0;
        stream >> valeur;
        break;
    }
    case 2:
    case 3:
        lireTexte(stream, version);
        break;
    case 4:
        sauterElement(stream, version, profondeur + 1);
        break;
    case 5:
    case 6:
    case 7:
    case 8:
        // Two operands stand back to back with no length in front, so the second is found only by
        // skipping the first in full.
        sauterElement(stream, version, profondeur + 1);
        sauterElement(stream, version, profondeur + 1);
        break;
    default:
        KIV_FAIL("Skip element fail.");
    }
}

} // namespace

// The tests run upwards, each relying on the ones before it: 309 gives set 0, 310 and 4100 give
// 101, 4101 alone gives 102, 4102 to 4999 give 103, and 5000 gives 104.
Formats_Sets Format_Sets_Selon_Num_Version_Patt(short version)
{
    if (version <= 309)
        return Formats_Sets_0;
    if (version <= 4100)
        return Formats_Sets_101;
    if (version == 4101)
        return Formats_Sets_102;
    if (version <= 4999)
        return Formats_Sets_103;
    return Formats_Sets_104;
}

void Skip_Squelette(QDataStream& stream)
{
    // A zero marker is the whole record; nothing follows it.
    if (lireInt16(stream) == 0)
        return;
    KivSystem::skipBytes(stream, 4);
    sauterChaine(stream);
    KivSystem::skipBytes(stream, 12);
    repeter(stream, lireInt16(stream), [&stream] {
        const KivSystem::ValueSkipper<QByteArray> chaine;
        sauterChaine(stream);
        KivSystem::skipBytes(stream, 20);
        KivSystem::skipIfExist(stream, chaine);
        KivSystem::skipBytes(stream, 6);
        KivSystem::skipIfExist(stream, chaine);
        KivSystem::skipBytes(stream, 10);
    });
    KivSystem::skipBytes(stream, 2);
    repeter(stream, lireInt16(stream), [&stream] { KivSystem::skipBytes(stream, 14); });
}

void Skip_Gabarit_Ancien_Controle(QDataStream& stream, short version)
{
    // Only records below version 200 carry the block.
    if (version >= 200)
        return;
    // The kind fixes the size of the block: kind 1 has 8 floats and 9 16-bit values, kind 5 has 8
    // of each. A kind outside 1 to 7 takes nothing more from the stream and is no error, unlike an
    // unknown kind in sauterElement.
    switch (lireInt16(stream)) {
    case 1:
    case 2:
        sauterFloats(stream, 8);
        sauterInt16(stream, 9);
        break;
    case 3:
    case 4:
        sauterFloats(stream, 10);
        sauterInt16(stream, 12);
        break;
    case 5:
        sauterFloats(stream, 8);
        sauterInt16(stream, 8);
        break;
    case 6:
    case 7:
        sauterFloats(stream, 10);
        sauterInt16(stream, 10);
        break;
    default:
        break;
    }
}

void t_Skip_Ctl::CTL_Skip_Squelette(QDataStream& stream, short version)
{
    // The marker only says whether a centre follows; the frame and segment counts are read in both
    // cases.
    if (lireInt16(stream) != 0) {
        Exiger_Flux(stream);
        CTL_Skip_Centre(stream, version);
    }
    repeter(stream, lireInt16(stream), [&stream, version] { CTL_Skip_Frame(stream, version); });
    repeter(stream, lireInt16(stream), [&stream, version] { CTL_Skip_Segment(stream, version); });
}

void t_Skip_Ctl::CTL_Skip_Base(QDataStream& stream, short version)
{
    KivSystem::skipBytes(stream, 6);
    // The second text exists only behind a first one that is not empty, so the first has to be
    // read and not just skipped.
    if (!lireTexte(stream, version).isEmpty())
        lireTexte(stream, version);
}

void t_Skip_Ctl::CTL_Skip_Centre(QDataStream& stream, short version)
{
    CTL_Skip_Base(stream, version);
    // A centre of version 4100 ends with its base; from 4101 on it has two more bytes.
    if (version > 4100)
        KivSystem::skipBytes(stream, 2);
}

void t_Skip_Ctl::CTL_Skip_Frame(QDataStream& stream, short version)
{
    CTL_Skip_Base(stream, version);
    KivSystem::skipBytes(stream, 2);
}

void t_Skip_Ctl::CTL_Skip_Segment(QDataStream& stream, short version)
{
    CTL_Skip_Base(stream, version);
}

// Returns the 16-bit value w found near the end of the header, which also decides whether one more
// value follows: with 398 the header ends after the two bytes behind w, with 399 another 16-bit
// value is taken.
short CPlnt_Util_Base::skipHeader(QDataStream& stream, int version)
{
    KivSystem::skipBytes(stream, version <= 4799 ? 58 : 60);
    repeter(stream, lireInt16(stream), [&stream] { KivSystem::skipBytes(stream, 2); });
    KivSystem::skipBytes(stream, 2);
    // This count is 32 bits wide, unlike the 16-bit one above; reading it with lireInt16 would
    // shift everything behind it.
    qint32 nombre = 0;
    stream >> nombre;
    repeter(stream, nombre, [&stream] {
        sauterChaine(stream);
        sauterChaine(stream);
        KivSystem::skipBytes(stream, 22);
    });
    KivSystem::skipBytes(stream, 12);
    sauterChaine(stream);
    sauterChaine(stream);
    const short w = lireInt16(stream);
    KivSystem::skipBytes(stream, 2);
    if (w > 398)
        lireInt16(stream);
    return w;
}

void CPlnt_Util_Base::skipDisplayInfo(QDataStream& stream, int version)
{
    // Version 403 takes 28 bytes, 402 takes 6, and 181 or lower takes 6 + 4 = 10.
    if (version > 402) {
        KivSystem::skipBytes(stream, 28);
        return;
    }
    KivSystem::skipBytes(stream, 6);
    if (version <= 181)
        KivSystem::skipBytes(stream, 4);
}

namespace KivSystem {

void Skip_Element(QDataStream& stream, short version)
{
    sauterElement(stream, version, 0);
}

void Skip_Arbre(QDataStream& stream, short version)
{
    Skip_Element(stream, version);
}

void t_Skip_Frames::Sauter_Segment(QDataStream& stream, Formats_Sets format)
{
    // Both layouts begin with the same 10 bytes; they differ in the measures, two floats each in
    // set 100 and one in the later sets.
    if (format == Formats_Sets_100) {
        skipBytes(stream, 8 + 2);
        Skip_Mesures_Niveaux(stream);
    } else if (estSet101Ou102(format) || estSet103Ou104(format)) {
        skipBytes(stream, 8 + 2);
        Skip_Mesures(stream);
    } else {
        KIV_FAIL("Skip framework error.");
    }
}

void t_Skip_Frames::Sauter_Prescription(QDataStream& stream, Formats_Sets format)
{
    if (format == Formats_Sets_100)
        Skip_Mesures_Niveaux(stream);
    else if (estSet101Ou102(format) || estSet103Ou104(format))
        Skip_Mesures(stream);
    else
        KIV_FAIL("Skip frame fail.");
}

// The format has no effect here, but the signature must match the other skippers to share the list
// in Skip_Frame_Set.
void t_Skip_Frames::Sauter_Centre(QDataStream& stream, Formats_Sets)
{
    lireInt16(stream);
}

void t_Skip_Frames::Sauter_Lien(QDataStream& stream, Formats_Sets format)
{
    // Up to set 102 four bytes come before the measures; in 103 and 104 two bytes come after them.
    if (format == Formats_Sets_100 || estSet101Ou102(format)) {
        skipBytes(stream, 4);
        Skip_Mesures_Niveaux(stream);
    } else if (estSet103Ou104(format)) {
        Skip_Mesures_Niveaux(stream);
        skipBytes(stream, 2);
    } else {
        KIV_FAIL("Skip frame fail.");
    }
}

void t_Skip_Frames::Sauter_Frame(QDataStream& stream, Formats_Sets format)
{
    // Tested before the first read, so an unknown format fails with the stream where it was.
    if (format != Formats_Sets_100 && !estSet101Ou102(format) && !estSet103Ou104(format))
        KIV_FAIL("Skip rack error.");
    sauterChaineSet(stream, format);
    sauterChaineSet(stream, format);
    skipBytes(stream, 2);
    if (format != Formats_Sets_100)
        skipBytes(stream, 2);
    Skip_Mesures_Niveaux(stream);
    // The tail grows with the format: none for 100 and 101, 10 bytes for 102, 18 for 103 and 104.
    if (format == Formats_Sets_102)
        skipBytes(stream, 2 + 8);
    else if (estSet103Ou104(format))
        skipBytes(stream, 2 + 8 + 8);
}

void t_Skip_Frames::Sauter_Formule(QDataStream& stream, short version)
{
    lireInt16(stream);
    Skip_Arbre(stream, version);
}

void t_Skip_Frames::Skip_Frame_Set(QDataStream& stream, short version)
{
    const Formats_Sets format = Format_Sets_Selon_Num_Version_Patt(version);
    lireTexte(stream, version);
    // The array order is the order of the lists in the stream. Each list has its own "%", so a
    // kind without entries still takes one text.
    for (auto sauter : {Sauter_Segment, Sauter_Prescription, Sauter_Centre, Sauter_Lien, Sauter_Frame})
        sauterListe(stream, version, [&stream, sauter, format] { sauter(stream, format); });
    // Formulas stand apart because their trees contain texts, which are read by version and not by
    // set format.
    sauterListe(stream, version, [&stream, version] { Sauter_Formule(stream, version); });
}

// The format argument is not used: Skip_Frame_Set works it out from the version for each set.
void t_Skip_Frames::Sauter_Sets(Formats_Sets, QDataStream& stream, short version)
{
    repeter(stream, lireInt16(stream), [&stream, version] { Skip_Frame_Set(stream, version); });
}

void t_Skip_Frames::Ecrire_Aucun_Set(QDataStream& stream)
{
    // Sauter_Sets reads this 16-bit zero as a count of no sets, so the width must stay the same on
    // both sides.
    stream << qint16(0);
}

} // namespace KivSystem
