/*
 * Keeps the links that join two points of a piece, each end being a flag that picks the contour or
 * the internal list and a 1-based index into it. A table holds the links, shifts or mirrors their
 * contour indexes when the contour changes, and loads them record by record from a versioned
 * stream. Free functions create, extend, copy and check such tables, reporting most refusals
 * through a code and a count beyond 16 bits as a failure. Links store indexes and not points, so
 * the point lists passed in must be the ones the indexes were made for.
 */
#include "Laybook/marker/links/LienObject.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/base/LegacyExceptions.h"
#include "Laybook/base/MarkerErrorCodes.h"
#include "Laybook/io/StreamRoom.h"
#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/links/Liens_p.h"

#include <QCoreApplication>
#include <QDataStream>

#include <utility>

namespace KivSystem {

namespace {

const short k_Position_Hors_Liste = 3040;
const short k_Copie_Impossible = 3031;
const short k_Pas_De_Source = 3008;
// Counts and positions are 16-bit.
const int k_Nb_Liens_Max = 32767;
using LiensMarker::k_Tol_Contact;

[[noreturn]] void Erreur_Inattendue()
{
    KIV_FAIL("Unexpected error.");
}

// A list without a table counts as empty, so callers need not test for the table themselves.
short Nb_Points(t_Acces_Liste_Vecteurs const& list)
{
    return list.Get_Table() != nullptr ? list.Get_Nb_Elements() : 0;
}

t_Acces_Liste_Vecteurs const& Liste_De(bool on_contour, t_Acces_Liste_Vecteurs const& contour,
                                       t_Acces_Liste_Vecteurs const& internal)
{
    return on_contour ? contour : internal;
}

// The point an end names, or null when its index lies outside 1 to the count.
CDbMarkPointObject const* Point_Nomme(t_Acces_Liste_Vecteurs const& list, short index)
{
    // There is no wrap here: with 5 points, index 6 gives null, whereas Index_Circulaire_Lien
    // takes it back to the first point. Index 0, set by Init_Lien, also gives null.
    if (index < 1 || index > Nb_Points(list))
        return nullptr;
    return &(*list.Get_Table())[static_cast<short>(index - 1)];
}

// Against the smallest link record of the version.
bool Peut_Contenir(QDataStream& stream, qint16 n, short version)
{
    // Above 389 the two flags take 2 bytes each and the two indexes 2 bytes each, so 8; before
    // that the flags take 1 byte each, so 6. The kind and the line info of later versions only
    // make a record longer, so this stays a lower bound.
    return streamCanHold(stream, n, version > 389 ? 8 : 6);
}

bool Lire_Booleen(QDataStream& stream, short version)
{
    // The width must follow the version, or every field read after the flag would be shifted.
    if (version > 389) {
        qint16 value = 0;
        stream >> value;
        return value != 0;
    }
    qint8 value = 0;
    stream >> value;
    return value != 0;
}

// To be called before a link is added: at 32767 links one more would no longer fit the 16-bit
// count, so this fails instead of returning.
void Verifier_Place(CDbLiensObjectTable const& list)
{
    if (list.Get_Nb_Liens() >= k_Nb_Liens_Max)
        Erreur_Inattendue();
}

} // namespace

CDbLienObject::CDbLienObject()
{
    Trait_Info.Rang_Segment = 0;
}

CDbLienObject::CDbLienObject(Lien_Objet* link) : Trait_Info(link)
{
    Init_Lien();
}

// Resets the ends and the kind only; Trait_Info is left alone, which lets the constructor above
// keep the line info it built from the pattern link.
void CDbLienObject::Init_Lien()
{
    V1_Sur_Contour = false;
    V2_Sur_Contour = false;
    Index_V1 = 0;
    Index_V2 = 0;
    Sorte = 0;
}

// Turns the link round. Flag and index move together because an index means nothing without its
// list, and Inverse is toggled so the line info follows the new direction; a second call restores
// the link.
void CDbLienObject::Echanger_V1_V2()
{
    std::swap(V1_Sur_Contour, V2_Sur_Contour);
    std::swap(Index_V1, Index_V2);
    Trait_Info.Inverse = !Trait_Info.Inverse;
}

void CDbLienObject::Copie_Lien_Data(CDbLienObject const& other)
{
    *this = other;
}

void CDbLienObject::Echanger_Lien_Infos(CDbLienObject* other)
{
    std::swap(*this, *other);
}

// An end that names no point leaves its output as it was, so the caller must give it a value
// beforehand. Either output may be null when it is not wanted.
void CDbLienObject::Get_Vecteurs_Du_Lien(t_Acces_Liste_Vecteurs const& contour, t_Acces_Liste_Vecteurs const& internal,
                                         CDbMarkPointObject* v1, CDbMarkPointObject* v2) const
{
    if (v1 != nullptr) {
        if (CDbMarkPointObject const* p = Point_Nomme(Liste_De(V1_Sur_Contour, contour, internal), Index_V1))
            *v1 = *p;
    }
    if (v2 != nullptr) {
        if (CDbMarkPointObject const* p = Point_Nomme(Liste_De(V2_Sur_Contour, contour, internal), Index_V2))
            *v2 = *p;
    }
}

// Unlike Get_Vecteurs_Du_Lien, both outputs are required and indexes wrap round, so neither list
// used may be empty. Extremites_Liens_Valides tells beforehand whether a table's links meet this.
void CDbLienObject::Avoir_Vecteurs_Selon_Lien(CDbLienObject const& link, t_Acces_Liste_Vecteurs const& contour,
                                              t_Acces_Liste_Vecteurs const& internal, CDbMarkPointObject* v1,
                                              CDbMarkPointObject* v2)
{
    KIV_ASSERT(v1 != nullptr && v2 != nullptr);
    t_Acces_Liste_Vecteurs const& l1 = Liste_De(link.V1_Sur_Contour, contour, internal);
    t_Acces_Liste_Vecteurs const& l2 = Liste_De(link.V2_Sur_Contour, contour, internal);
    *v1 = l1.Get_Element_Ref(Index_Circulaire_Lien(link.Index_V1, Nb_Points(l1)));
    *v2 = l2.Get_Element_Ref(Index_Circulaire_Lien(link.Index_V2, Nb_Points(l2)));
}

void CDbLienObject::write(CDbMarkerDrawing const& drawing, QDataStream& stream, short version) const
{
    stream << qint16(V1_Sur_Contour ? 1 : 0) << qint16(V2_Sur_Contour ? 1 : 0) << qint16(Index_V1) << qint16(Index_V2)
           << static_cast<qint16>(Sorte);
    if (version <= 4199)
        return;
    // The test uses the same 16-bit value as was just written. A blank line info still goes out
    // for a non-zero kind, because read expects one after every record of these versions, whatever
    // the kind.
    if (static_cast<qint16>(Sorte) != 0) {
        // A seam line draws no pattern link's style.
        CDbTraitInfo vide;
        vide.Rang_Segment = 0;
        vide.write(drawing, stream);
    } else {
        Trait_Info.write(drawing, stream);
    }
}

// Fills a copy and assigns it at the end, so a stream that fails midway leaves this link
// unchanged. Starting from the present values also means that what an older version lacks, the
// kind up to 395 and the line info up to 4199, keeps its current value.
void CDbLienObject::read(CDbMarkerDrawing const& drawing, QDataStream& stream, short version)
{
    CDbLienObject lu(*this);
    lu.V1_Sur_Contour = Lire_Booleen(stream, version);
    lu.V2_Sur_Contour = Lire_Booleen(stream, version);
    qint16 index_1 = 0;
    qint16 index_2 = 0;
    stream >> index_1 >> index_2;
    lu.Index_V1 = index_1;
    lu.Index_V2 = index_2;
    if (version > 395) {
        qint16 kind = 0;
        stream >> kind;
        lu.Sorte = kind;
    }
    if (stream.status() != QDataStream::Ok)
        return;
    if (version > 4199) {
        lu.Trait_Info.read(drawing, stream);
        if (stream.status() != QDataStream::Ok)
            return;
    }
    *this = lu;
}

// A negative count gives an empty table; Nouvelle_Liste_De_N_Liens refuses it instead.
CDbLiensObjectTable::CDbLiensObjectTable(short n) : Liens(n > 0 ? n : 0) {}

// Follows a contour point inserted or removed at the 1-based index, moving the ends at or after it
// by one. With an insertion at 3, an end at 3 becomes 4 and an end at 2 stays. Internal ends do
// not move.
void CDbLiensObjectTable::Ajuster_Liens_Sur_Contour(short index, bool inserted)
{
    short const pas = inserted ? 1 : -1;
    for (CDbLienObject& link : Liens) {
        if (link.V1_Sur_Contour && link.Index_V1 >= index)
            link.Index_V1 = static_cast<short>(link.Index_V1 + pas);
        if (link.V2_Sur_Contour && link.Index_V2 >= index)
            link.Index_V2 = static_cast<short>(link.Index_V2 + pas);
    }
}

// Follows a reversal of the contour: with 5 points, index 1 becomes 5, 3 stays 3 and 5 becomes 1.
// Only the point count is used, so it does not matter whether the points themselves have been
// reversed yet.
void CDbLiensObjectTable::Inverser_Liste_Liens(t_Acces_Liste_Vecteurs const& contour)
{
    short const n = Nb_Points(contour);
    for (CDbLienObject& link : Liens) {
        if (link.V1_Sur_Contour)
            link.Index_V1 = static_cast<short>(n - link.Index_V1 + 1);
        if (link.V2_Sur_Contour)
            link.Index_V2 = static_cast<short>(n - link.Index_V2 + 1);
    }
}

void CDbLiensObjectTable::Inserer_Dans_Liste_De_Liens(short position, CDbLienObject const& link, short* code)
{
    *code = 0;
    // One past the last position is accepted and appends. A refused position leaves the list
    // unchanged, and is reported even when the list is full, since the room is checked afterwards.
    if (position < 1 || position > Get_Nb_Liens() + 1) {
        *code = k_Position_Hors_Liste;
        return;
    }
    Verifier_Place(*this);
    Liens.insert(position - 1, link);
}

void CDbLiensObjectTable::read(CDbMarkerDrawing const& drawing, QDataStream& stream, short version)
{
    qint16 n = 0;
    stream >> n;
    if (stream.status() != QDataStream::Ok)
        return;
    if (n < 0)
        throw t_Exception_IO(0);
    // The count is weighed against the stream before anything is allocated, so a damaged count
    // ends as a read failure and not as a large table of blank links.
    if (!Peut_Contenir(stream, n, version)) {
        stream.setStatus(QDataStream::ReadPastEnd);
        return;
    }
    // The links go into a separate vector, so the table keeps its old content unless every record
    // was read.
    QVector<CDbLienObject> lus(n);
    for (CDbLienObject& link : lus) {
        link.read(drawing, stream, version);
        if (stream.status() != QDataStream::Ok)
            return;
    }
    Liens = lus;
}

// Unlike read, a failed stream or a count it cannot hold is thrown, not left in the stream status.
// The output is set only on success, and the caller then owns the table. A negative count passes
// the first test and is refused by Nouvelle_Liste_De_N_Liens.
void CDbLiensObjectTable::readPieceGrandeur(CDbMarkerDrawing const& drawing, QDataStream& stream, short version,
                                            CDbLiensObjectTable** out)
{
    KIV_ASSERT(out != nullptr);
    qint16 n = 0;
    stream >> n;
    if (stream.status() != QDataStream::Ok || (n >= 0 && !Peut_Contenir(stream, n, version)))
        throw t_Exception_IO(0);
    CDbLiensObjectTable* list = Nouvelle_Liste_De_N_Liens(n);
    for (CDbLienObject& link : list->Liens) {
        link.read(drawing, stream, version);
        if (stream.status() != QDataStream::Ok) {
            // The output does not name the table yet, so nobody else could free it.
            delete list;
            throw t_Exception_IO(0);
        }
    }
    *out = list;
}

bool CDbLiensObjectTable::Lien_Existe_Dans_Liste_Liens(CDbLiensObjectTable* list, short kind)
{
    if (list == nullptr)
        return false;
    for (CDbLienObject const& link : list->Liens) {
        if (static_cast<short>(link.Sorte) == kind)
            return true;
    }
    return false;
}

// An end that names no point gives a default-constructed point, not an error.
t_Point2D Position_Extremite_Lien(CDbLienObject const& link, bool first, t_Acces_Liste_Vecteurs const& contour,
                                  t_Acces_Liste_Vecteurs const& internal)
{
    bool const on_contour = first ? link.V1_Sur_Contour : link.V2_Sur_Contour;
    CDbMarkPointObject const* p
        = Point_Nomme(Liste_De(on_contour, contour, internal), first ? link.Index_V1 : link.Index_V2);
    return p != nullptr ? t_Point2D(p->x, p->y) : t_Point2D();
}

// Compares the start of the current link with the end of the previous one, so direction counts: a
// link touching by its other end does not continue until Echanger_V1_V2 has turned it.
bool Lien_Courant_Continue_Lien_Avant(t_Acces_Liste_Vecteurs const& contour, t_Acces_Liste_Vecteurs const& internal,
                                      CDbLienObject const& current, CDbLienObject const& previous)
{
    return Position_Extremite_Lien(current, true, contour, internal)
        .equal(Position_Extremite_Lien(previous, false, contour, internal), k_Tol_Contact);
}

// Turns a 1-based index into a 0-based one, wrapping round the list. With 5 points, 1 gives 0, 6
// gives 0 and 0 gives 4: the C++ remainder of -1 by 5 is -1, hence the count added to a negative
// result.
short Index_Circulaire_Lien(short index, short count)
{
    KIV_ASSERT(count > 0);
    int const reste = (index - 1) % count;
    return static_cast<short>(reste < 0 ? reste + count : reste);
}

// An end may lie one past the last point, as on a closed contour where it wraps to the first: with
// 5 points, 1 to 6 pass. A null table has no end to refuse and is valid.
bool Extremites_Liens_Valides(CDbLiensObjectTable const* links, t_Acces_Liste_Vecteurs const& contour,
                              t_Acces_Liste_Vecteurs const& internal)
{
    if (links == nullptr)
        return true;
    auto valide = [&](bool on_contour, short index) {
        // The wrap needs a point to wrap to.
        short const n = Nb_Points(Liste_De(on_contour, contour, internal));
        return n > 0 && index >= 1 && index <= n + 1;
    };
    for (CDbLienObject const& link : links->getLienObjectTable()) {
        if (!valide(link.V1_Sur_Contour, link.Index_V1) || !valide(link.V2_Sur_Contour, link.Index_V2))
            return false;
    }
    return true;
}

CDbLiensObjectTable* Nouvelle_Liste_De_N_Liens(short n)
{
    if (n < 0)
        Erreur_Inattendue();
    return new CDbLiensObjectTable(n);
}

CDbLiensObjectTable* Nouvelle_Liste_De_Liens()
{
    return Nouvelle_Liste_De_N_Liens(0);
}

void Ajoute_Sur_Liste_De_Liens(CDbLiensObjectTable* list, CDbLienObject const& link, short* code)
{
    if (list == nullptr) {
        *code = kErreurPasDeListeDeLiens;
        return;
    }
    *code = 0;
    Verifier_Place(*list);
    list->getLienObjectTable().append(link);
}

// The links after the removed one move down by one position, so removing several by position must
// start from the last.
void Retirer_De_Liste_De_Liens(CDbLiensObjectTable* list, short position, short* code)
{
    *code = 0;
    if (list == nullptr) {
        *code = kErreurPasDeListeDeLiens;
        return;
    }
    if (position < 1 || position > list->Get_Nb_Liens()) {
        *code = k_Position_Hors_Liste;
        return;
    }
    list->getLienObjectTable().remove(position - 1);
}

// Overwrites the target's links in place and never resizes it: with a null table or differing
// counts, nothing is copied and the code is set.
void Copie_Liste_De_Liens(CDbLiensObjectTable* source, CDbLiensObjectTable* target, short* code)
{
    *code = 0;
    if (source == nullptr || target == nullptr || source->Get_Nb_Liens() != target->Get_Nb_Liens()) {
        *code = k_Copie_Impossible;
        return;
    }
    for (short i = 0; i < source->Get_Nb_Liens(); ++i)
        (*target)[i].Copie_Lien_Data((*source)[i]);
}

// Returns true on failure and false on success. A null source leaves the output untouched; on
// success the caller owns the new table.
bool Dupliquer_Liste_De_Liens(CDbLiensObjectTable* source, CDbLiensObjectTable** out, short* code)
{
    KIV_ASSERT(out != nullptr);
    *code = 0;
    if (source == nullptr) {
        *code = k_Pas_De_Source;
        return true;
    }
    CDbLiensObjectTable* copie = Nouvelle_Liste_De_N_Liens(source->Get_Nb_Liens());
    Copie_Liste_De_Liens(source, copie, code);
    if (*code != 0) {
        delete copie;
        *out = nullptr;
        return true;
    }
    *out = copie;
    return false;
}

} // namespace KivSystem
