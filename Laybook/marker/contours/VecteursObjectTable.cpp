/*
 * Builds, copies, edits, streams and frees ordered lists of contour points. Operations that grow a
 * list first pass one check on the 16-bit count, so a refused growth leaves the points as they
 * were. Points are copied by value but hold their punch record through a raw pointer, which makes
 * the choice of copy and of destruction decide who owns that record. Errors travel three ways: a
 * short code for some bad arguments, an exception for broken limits, and the stream's status for
 * in-place reading.
 */
#include "Laybook/marker/contours/VecteursObjectTable.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/IndexTypes.h"
#include "Laybook/base/LegacyExceptions.h"
#include "Laybook/base/MarkerErrorCodes.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/io/StreamRoom.h"
#include "Laybook/marker/contours/Contours_p.h"
#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/marker/contours/Symetrie_Liste_Vect.h"

#include <QDataStream>
#include <QIODevice>
#include <QSet>
#include <QVector>

namespace KivSystem {

namespace {

constexpr short k_Err_Copie_Liste_Nulle = 3008;
constexpr short k_Err_Ajout_Liste_Nulle = 8002;

// A list that would pass the 16-bit count is refused before anything changes.
void verifierPlace(int actuel, int ajout)
{
    // The sum is made in int, so it cannot wrap: 32767 + 1 gives 32768 and is refused. A negative
    // short count is caught by the first test.
    if (ajout < 0 || actuel + ajout > k_Points_Max_Liste)
        erreurInattendue();
}

// The shortest point record (an old one with single-precision coordinates).
constexpr qint64 k_Octets_Point_Min = 14;

bool peutContenir(QDataStream& stream, qint16 n)
{
    // Checked before any allocation, so that a damaged count cannot ask for a large list: 100
    // points need at least 1400 bytes.
    return streamCanHold(stream, n, k_Octets_Point_Min);
}

} // namespace

void Valider_Acces_Handle(bool has_list, long i, short n)
{
    KIV_ASSERT(has_list);
    // The caller computes i % n: a zero n would divide by zero, and a negative i would keep its
    // sign, -1 % 5 being -1.
    KIV_ASSERT(n > 0 && i >= 0);
}

CDbMarkPointObject Point_Vierge()
{
    CDbMarkPointObject point;
    point.Caracteristique = 0;
    return point;
}

CDbVecteursObjectTable::CDbVecteursObjectTable() = default;

CDbVecteursObjectTable::CDbVecteursObjectTable(short n)
{
    verifierPlace(0, n);
    Points.resize(n);
}

CDbVecteursObjectTable::CDbVecteursObjectTable(CDbVecteursObjectTable const* other) : Points(other->Points)
{
    // Iterating through non-const access detaches the vector first, so the new record pointers
    // never reach the source list. Copying is done point by point: two points that shared one
    // record end with a record each.
    for (CDbMarkPointObject& point : Points) {
        if (point.Punch != nullptr)
            point.Punch = Retourne_Copie_Nouveau_User_Punch_Hole(point.Punch);
    }
}

CDbMarkPointObject& CDbVecteursObjectTable::operator[](short i)
{
    return Points[i];
}

CDbMarkPointObject const& CDbVecteursObjectTable::operator[](short i) const
{
    return Points[i];
}

CDbMarkPointObject& CDbVecteursObjectTable::Get_Point_Mk(t_0_Based i)
{
    if (short(i) >= Get_Nb_Points())
        erreurInattendue();
    return Points[i];
}

void CDbVecteursObjectTable::push_back(CDbMarkPointObject p)
{
    verifierPlace(Points.size(), 1);
    Points.push_back(p);
}

void CDbVecteursObjectTable::Ajoute_Un_Vect_Sur_Liste_De_Vecteurs(CDbMarkPointObject p, short* err)
{
    KIV_ASSERT(err != nullptr);
    *err = 0;
    push_back(p);
}

void CDbVecteursObjectTable::insert(short pos, CDbMarkPointObject p)
{
    // Appending is not possible here: with 4 points, position 4 puts p before the old last point,
    // which becomes the fifth. An empty list refuses every position.
    if (pos < 1 || pos > Get_Nb_Points())
        erreurInattendue();
    verifierPlace(Points.size(), 1);
    Points.insert(pos - 1, p);
}

void CDbVecteursObjectTable::remove(short pos, short* err)
{
    KIV_ASSERT(err != nullptr);
    *err = 0;
    if (pos < 1 || pos > Get_Nb_Points()) {
        *err = k_Err_Retrait_Point;
        return;
    }
    Points.remove(pos - 1);
}

void CDbVecteursObjectTable::Enlever_Les_Notches_Blocking()
{
    for (CDbMarkPointObject& point : Points) {
        if (Caract_Est_Notch_Orientee(point.Caracteristique))
            point.Caracteristique = 1;
    }
}

void CDbVecteursObjectTable::read(QDataStream& stream, short version, bool doubles)
{
    qint16 n = 0;
    stream >> n;
    if (stream.status() != QDataStream::Ok)
        return;
    if (n < 0)
        throw t_Exception_IO(0);
    // A count too large for the stream is reported through its status and leaves the list as it
    // was; a negative one throws.
    if (!peutContenir(stream, n)) {
        stream.setStatus(QDataStream::ReadPastEnd);
        return;
    }
    Points.resize(n);
    for (short i = 0; i < n; ++i) {
        Points[i].read(stream, version, doubles);
        // A failure midway leaves the list at its full count n with the later points unread, so
        // the caller must check the stream's status before using it.
        if (stream.status() != QDataStream::Ok)
            return;
    }
}

void CDbVecteursObjectTable::readPieceGrandeur(QDataStream& stream, short version, bool doubles,
                                               CDbVecteursObjectTable** out)
{
    KIV_ASSERT(out != nullptr);
    qint16 n = 0;
    stream >> n;
    // Unlike read, every failure detected here throws, and *out is written only once the whole
    // list has been read.
    if (stream.status() != QDataStream::Ok || n < 0 || !peutContenir(stream, n))
        throw t_Exception_IO(0);
    CDbVecteursObjectTable* liste = Nouvelle_Liste_De_N_Vecteurs(n);
    for (short i = 0; i < n; ++i) {
        (*liste)[i].read(stream, version, doubles);
        if (stream.status() != QDataStream::Ok) {
            // The list is still owned here, so it is freed with the punch records already read
            // before the exception leaves.
            Detruire_Liste_De_Vecteurs(&liste);
            throw t_Exception_IO(0);
        }
    }
    *out = liste;
}

bool CDbCouplesVecteursTableIter::Suivants(CDbMarkPointObject** first, CDbMarkPointObject** second)
{
    KIV_ASSERT(first != nullptr && second != nullptr);
    // Five points give four pairs, Index running from 0 to 3. With no point or one point the test
    // holds at once and no pair is given.
    if (Index >= Liste->Get_Nb_Points() - 1)
        return false;
    *first = &(*Liste)[static_cast<short>(Index)];
    *second = &(*Liste)[static_cast<short>(Index + 1)];
    // Index moves only after a pair was given, so calls past the end keep returning false until
    // Debut.
    ++Index;
    return true;
}

void Detruire_Liste_De_Vecteurs(CDbVecteursObjectTable** p)
{
    KIV_ASSERT(p != nullptr);
    CDbVecteursObjectTable* liste = *p;
    if (liste == nullptr)
        return;
    // Copies of one point share its record (a closed contour's last point is often a
    // copy of its first): each record is freed once.
    QSet<t_Punch_Carac*> liberes;
    // Records still used by another list would be left dangling there; such a list must go through
    // Detruire_Le_Handle_Liste_De_Vecteurs instead.
    for (CDbMarkPointObject& point : liste->getPointObjectTable()) {
        if (point.Punch != nullptr && !liberes.contains(point.Punch)) {
            liberes.insert(point.Punch);
            delete point.Punch;
        }
        point.Punch = nullptr;
    }
    delete liste;
    *p = nullptr;
}

void Detruire_Le_Handle_Liste_De_Vecteurs(CDbVecteursObjectTable** p)
{
    KIV_ASSERT(p != nullptr);
    delete *p;
    *p = nullptr;
}

CDbVecteursObjectTable* Nouvelle_Liste_De_N_Vecteurs(short n)
{
    verifierPlace(0, n);
    auto* liste = new CDbVecteursObjectTable();
    QVector<CDbMarkPointObject>& points = liste->getPointObjectTable();
    points.reserve(n);
    // Resizing would leave default points with characteristic 1, so blank points are appended one
    // by one.
    for (short i = 0; i < n; ++i)
        points.push_back(Point_Vierge());
    return liste;
}

void Ajoute_Sur_Liste_De_Vecteurs(CDbVecteursObjectTable* list, short* err)
{
    KIV_ASSERT(err != nullptr);
    *err = 0;
    if (list == nullptr) {
        *err = k_Err_Ajout_Liste_Nulle;
        return;
    }
    list->push_back(Point_Vierge());
}

void Dupliquer_Liste_Vect(CDbVecteursObjectTable* src, CDbVecteursObjectTable** out)
{
    KIV_ASSERT(src != nullptr && out != nullptr);
    *out = new CDbVecteursObjectTable(src);
}

void Copie_Liste_Vect(CDbVecteursObjectTable* src, CDbVecteursObjectTable* dst, short* err)
{
    KIV_ASSERT(err != nullptr);
    *err = 0;
    if (src == nullptr || dst == nullptr) {
        *err = k_Err_Copie_Liste_Nulle;
        return;
    }
    short const n = src->Get_Nb_Points();
    // Differing counts throw rather than set *err, before any point of dst is changed.
    if (n != dst->Get_Nb_Points())
        erreurInattendue();
    for (short i = 0; i < n; ++i)
        Aux_Copie_Vecteur((*src)[i], &(*dst)[i]);
}

void Conversion_Liste(QVector<t_Point2D> const& points, CDbVecteursObjectTable** out)
{
    KIV_ASSERT(out != nullptr);
    // The size is checked as an int before it is narrowed: 65537 points would otherwise become a
    // count of 1.
    verifierPlace(0, points.size());
    CDbVecteursObjectTable* liste = Nouvelle_Liste_De_N_Vecteurs(static_cast<short>(points.size()));
    for (short i = 0; i < liste->Get_Nb_Points(); ++i) {
        (*liste)[i].x = points[i].x;
        (*liste)[i].y = points[i].y;
    }
    *out = liste;
}

void From_LVecteursPtr_To_Liste_VoidPtr(t_Acces_Liste_Vecteurs const& list,
                                        t_NIntListe_Indicee<CDbMarkPointObject const*>* out)
{
    KIV_ASSERT(out != nullptr);
    CDbVecteursObjectTable* table = list.Get_Table();
    KIV_ASSERT(table != nullptr);
    // The pointers handed out point into the table's own storage, so they hold only until the list
    // grows, shrinks or is freed.
    short const n = table->Get_Nb_Points();
    // Through the detaching access, as every pointer into a list is taken: the list
    // may not share its storage behind those pointers.
    for (short i = 0; i < n; ++i)
        out->Ajouter_Fin(&(*table)[i]);
}

bool CDbVecteursObjectTable::Est_Symetrique_liste_vect(CDbMarkPointObject const& axisPoint, bool vertical)
{
    short code = 0;
    bool const symetrique = Est_Symetrique_liste_vect_Aux(this, axisPoint, vertical, &code);
    // A failed test counts as not symmetric; the caller cannot tell the two apart.
    return code == 0 && symetrique;
}

void CDbVecteursObjectTable::write(QDataStream& stream, short version, bool doubles) const
{
    // The count goes first as 16 bits, the order in which read and readPieceGrandeur expect it.
    stream << qint16(Points.size());
    for (CDbMarkPointObject const& point : Points)
        point.write(stream, version, doubles);
}

} // namespace KivSystem
