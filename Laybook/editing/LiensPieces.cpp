/*
 * Keeps tables of links between points of two pieces: it stores and streams the links, finds those
 * of a piece or a point, refuses a link that would close a loop, and corrects the indexes when
 * pieces or styles are renumbered. The free functions count link positions from 1, while the
 * table's own methods take positions from 0. The loop check works on neighbour lists read from the
 * table and cached for one call. Changes to the piece indexes of a whole fabric go through a
 * single walk over its styles' tables, which writes kept links back and removes the others.
 */
#include "Laybook/editing/LiensPieces.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/IndexTypes.h"
#include "Laybook/base/MarkerErrorCodes.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/TissuStylesObjectTable.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/styles/BundUtil.h"
#include "Laybook/marker/styles/StyleObject.h"

#include <QDataStream>
#include <QHash>
#include <QVector>

#include <cmath>

namespace KivSystem {

// A negative count gives an empty table; a positive one gives that many default links, to be
// overwritten later, for instance by Copier_Les_Liens_Pieces.
CDbLiensPiecesTableObject::CDbLiensPiecesTableObject(short n)
    : Liens(new QVector<CDbLienDeuxPiecesObject>(n > 0 ? n : 0))
{
}

CDbLiensPiecesTableObject::~CDbLiensPiecesTableObject()
{
    delete Liens;
}

namespace {

constexpr short kErreurTableAbsente = 3074;
constexpr short kErreurPositionLien = 3075;
// Same digits as the position error but negative, so a caller that tells the two apart must keep
// the sign.
constexpr short kErreurCreationLiens = -3075;
constexpr short kErreurNombreStyles = 3080;

// The search for a cycle ends, accepting, at this many lists or passes: stored links
// need not form a forest, and the search keeps no visited set.
constexpr int kMaxListesFrontiere = 2048;
constexpr int kMaxPasses = 100;

// Must stay equal to the initial value of Sorte in the link class, so that an unknown kind and a
// file too old to hold one read the same.
constexpr std::int32_t kSorteDefaut = 11;

// Goes through a 16-bit integer because QDataStream would write a bool as a single byte, and
// lireDrapeau takes back two.
void ecrireDrapeau(QDataStream& stream, bool flag)
{
    stream << qint16(flag ? 1 : 0);
}

// Every 16-bit flag of the marker file reads true when not zero.
bool lireDrapeau(QDataStream& stream)
{
    qint16 value = 0;
    stream >> value;
    return value != 0;
}

// Point numbers restart for the outline and the internal points, so point 3 of one is not point 3
// of the other and the flag has to match too. The side of the piece is not compared.
bool memeBout(short piece, short point, bool onOutline, short otherPiece, short otherPoint, bool otherOnOutline)
{
    return piece == otherPiece && point == otherPoint && onOutline == otherOnOutline;
}

// The neighbours of each piece, and whether they meet the forbidden list, are looked
// up once per piece during one validation: a search along a cycle comes back to the
// same pieces again and again.
class Voisinage
{
public:
    // The table is held by pointer and must neither change nor go away while this object lives,
    // since cached entries are not refreshed.
    Voisinage(CDbLiensPiecesTableObject* table, QList<short> const& forbidden) : Table(table), Interdits(forbidden) {}

    struct Entree
    {
        QList<short> Voisins;
        bool Rencontre = false;
    };

    // The reference points into the hash, so it holds only until the next call that inserts a
    // piece; passe finishes with one entry before asking for another.
    Entree const& de(short piece)
    {
        auto found = Cache.constFind(piece);
        if (found != Cache.constEnd())
            return *found;
        Entree entry;
        Avoir_Pieces_Impliques_Par_Une_Piece(Table, piece, &entry.Voisins);
        entry.Rencontre = !Deux_Liste_Distinctes(entry.Voisins, Interdits);
        return *Cache.insert(piece, entry);
    }

    // One pass of the search: false when a neighbour list meets the forbidden list.
    bool passe(QList<QList<short>> const& frontier, QList<QList<short>>* successors)
    {
        // The two lists must be different objects: clearing the successors would otherwise empty
        // the frontier about to be walked.
        successors->clear();
        for (QList<short> const& list : frontier) {
            for (short piece : list) {
                Entree const& entry = de(piece);
                // The successors gathered so far stay in the list, so after a false result it is
                // incomplete.
                if (entry.Rencontre)
                    return false;
                successors->append(entry.Voisins);
            }
        }
        return true;
    }

private:
    CDbLiensPiecesTableObject* Table;
    QList<short> Interdits;
    QHash<short, Entree> Cache;
};

// Every link of every style's table, by position: the visitor may change a copy of
// the link, which is written back, or ask for its removal, after which the link moved
// into that position is visited next. The first removal error ends the walk.
template <class Visit>
void Parcourir_Liens_Des_Styles(CDbTissusObject* fabric, short* err, Visit visit)
{
    CDbTissuStylesObjectTable* const styles = fabric->Styles_Tissu;
    if (styles == nullptr)
        return;
    for (short p = 0; p < styles->Get_Nb_Styles(); ++p) {
        CDbLiensPiecesTableObject* const table = styles->Get_L_Liens_Pieces(p);
        if (table == nullptr)
            continue;
        short position = 1;
        // The count is read again at each turn because a removal shortens the table.
        while (position <= table->Get_Nb_Liens_Pieces()) {
            t_0_Based const at(static_cast<short>(position - 1));
            CDbLienDeuxPiecesObject link = table->Get_Lien_Deux_Pieces(at);
            if (visit(link)) {
                // This call sets the code to 0 on success. When nothing is removed the code is
                // left untouched, so the callers clear it before the walk.
                Retirer_De_Liste_Liens_Pieces(table, position, err);
                if (*err != 0)
                    return;
                continue;
            }
            table->Set_Lien_Deux_Pieces(at, link);
            ++position;
        }
    }
}

// With piece 3, delta 1 makes room for an inserted piece: 2 stays 2, 3 becomes 4. Delta -1 closes
// the gap of a removed one: 3 becomes 0, the absent end, and 4 becomes 3. Another delta changes
// nothing.
short renumeroter(short index, short piece, short delta)
{
    if (delta == 1)
        return index >= piece ? static_cast<short>(index + 1) : index;
    if (delta == -1) {
        if (index == piece)
            return 0;
        return index > piece ? static_cast<short>(index - 1) : index;
    }
    return index;
}

} // namespace

// Kind, kind flag and offset are left out, and the order of the ends counts: a link from piece 1
// to piece 2 differs from the same link stored from 2 to 1.
bool CDbLienDeuxPiecesObject::operator==(CDbLienDeuxPiecesObject const& other) const
{
    return Piece_1 == other.Piece_1 && Cote_1 == other.Cote_1 && Point_1 == other.Point_1
        && Sur_Contour_1 == other.Sur_Contour_1 && Piece_2 == other.Piece_2 && Cote_2 == other.Cote_2
        && Point_2 == other.Point_2 && Sur_Contour_2 == other.Sur_Contour_2;
}

void CDbLienDeuxPiecesObject::write(QDataStream& stream, short version) const
{
    stream << qint16(Piece_1);
    ecrireDrapeau(stream, Cote_1);
    stream << qint16(Point_1);
    ecrireDrapeau(stream, Sur_Contour_1);
    stream << qint16(Piece_2);
    ecrireDrapeau(stream, Cote_2);
    stream << qint16(Point_2);
    ecrireDrapeau(stream, Sur_Contour_2);
    // The two limits differ in form: version 4800 itself has no kind, while version 5000 itself
    // already has the offset. The reader must test them in the same way, or every later value in
    // the stream would shift.
    if (version > 4800) {
        stream << qint16(Sorte);
        ecrireDrapeau(stream, Flag_Sorte);
    }
    if (version >= 5000)
        stream << double(Offset.x()) << double(Offset.y());
}

void CDbLienDeuxPiecesObject::read(QDataStream& stream, short version)
{
    // Values are gathered in a local link and copied over at the end only if the stream is still
    // good, so a short or corrupt file leaves this object as it was. Fields too recent for the
    // version take their defaults, not the object's former values.
    CDbLienDeuxPiecesObject lu;
    qint16 value = 0;
    stream >> value;
    lu.Piece_1 = value;
    lu.Cote_1 = lireDrapeau(stream);
    stream >> value;
    lu.Point_1 = value;
    lu.Sur_Contour_1 = lireDrapeau(stream);
    stream >> value;
    lu.Piece_2 = value;
    lu.Cote_2 = lireDrapeau(stream);
    stream >> value;
    lu.Point_2 = value;
    lu.Sur_Contour_2 = lireDrapeau(stream);
    if (version > 4800) {
        // Read as unsigned so that one comparison catches negative kinds too: -1 comes back as
        // 65535, which is above 11 and becomes the default.
        quint16 kind = 0;
        stream >> kind;
        // A kind the matching does not know falls back to the default.
        lu.Sorte = kind > 11 ? kSorteDefaut : std::int32_t(kind);
        lu.Flag_Sorte = lireDrapeau(stream);
    }
    if (version >= 5000) {
        double x = 0.0;
        double y = 0.0;
        stream >> x >> y;
        // Infinite or NaN offsets are turned into a stream error, which the caller can see in the
        // status. An earlier read error is left as it is.
        if (stream.status() == QDataStream::Ok && !(std::isfinite(x) && std::isfinite(y))) {
            stream.setStatus(QDataStream::ReadCorruptData);
            return;
        }
        lu.Offset = QPointF(x, y);
    }
    if (stream.status() == QDataStream::Ok)
        *this = lu;
}

CDbLienDeuxPiecesObject CDbLiensPiecesTableObject::Get_Lien_Deux_Pieces(t_0_Based position) const
{
    KIV_ASSERT(position < Liens->size());
    // Returns a copy; a change reaches the table only through Set_Lien_Deux_Pieces.
    return Liens->at(position);
}

void CDbLiensPiecesTableObject::Set_Lien_Deux_Pieces(t_0_Based position, CDbLienDeuxPiecesObject const& link)
{
    KIV_ASSERT(position < Liens->size());
    (*Liens)[position] = link;
}

short CDbLiensPiecesTableObject::Ajouter_Lien_Deux_Pieces(CDbLienDeuxPiecesObject const& link)
{
    Liens->append(link);
    // The new count is also the 1-based position of the link just added.
    return static_cast<short>(Liens->size());
}

void CDbLiensPiecesTableObject::Retirer_Lien_Deux_Pieces(t_0_Based position)
{
    KIV_ASSERT(position < Liens->size());
    Liens->remove(position);
}

// The caller owns the result. Its piece indexes are 0 until they are filled in.
CDbLienDeuxPiecesObject* Nouveau_Lien_Deux_Pieces()
{
    return new CDbLienDeuxPiecesObject();
}

// The caller owns the table, which already holds n default links rather than just room for them;
// adding to it would put links after those.
CDbLiensPiecesTableObject* Nouvelle_Liste_De_N_Liens_Pieces(short n, short* err)
{
    KIV_ASSERT(err != nullptr);
    *err = 0;
    if (n < 0) {
        *err = kErreurCreationLiens;
        return nullptr;
    }
    return new CDbLiensPiecesTableObject(n);
}

void Ajouter_Lien_Liste_Liens_Pieces(CDbLiensPiecesTableObject* table, CDbLienDeuxPiecesObject const& link, short* err)
{
    KIV_ASSERT(err != nullptr);
    *err = 0;
    if (table == nullptr) {
        *err = kErreurCreationLiens;
        return;
    }
    table->Ajouter_Lien_Deux_Pieces(link);
}

void Retirer_De_Liste_Liens_Pieces(CDbLiensPiecesTableObject* table, short position, short* err)
{
    KIV_ASSERT(err != nullptr);
    *err = 0;
    if (table == nullptr) {
        *err = kErreurTableAbsente;
        return;
    }
    // The last position is still valid: with 3 links, position 3 removes index 2 and position 4
    // gives the error.
    if (position > table->Get_Nb_Liens_Pieces()) {
        *err = kErreurPositionLien;
        return;
    }
    table->Retirer_Lien_Deux_Pieces(t_0_Based(static_cast<short>(position - 1)));
}

// Either end may match, and the first such link in table order wins. The result is its 1-based
// position, or 0 when there is none or no table.
void Get_Lien_Pieces_Si_Existant(CDbLiensPiecesTableObject* table, short piece, short point, bool onOutline,
                                 short* found)
{
    KIV_ASSERT(found != nullptr);
    *found = 0;
    if (table == nullptr)
        return;
    for (int i = 0; i < table->Liens->size(); ++i) {
        CDbLienDeuxPiecesObject const& link = table->Liens->at(i);
        if (memeBout(link.Piece_1, link.Point_1, link.Sur_Contour_1, piece, point, onOutline)
            || memeBout(link.Piece_2, link.Point_2, link.Sur_Contour_2, piece, point, onOutline)) {
            *found = static_cast<short>(i + 1);
            return;
        }
    }
}

// Positions are added to whatever the caller's list already holds, in rising order. They describe
// the table as it stands: removing one link shifts those after it, so removals should run from the
// last position back.
void Get_Les_Liens_Pieces_Poly_Si_Existant(CDbLiensPiecesTableObject* table, short piece, QList<int>& positions)
{
    if (table == nullptr)
        return;
    for (int i = 0; i < table->Liens->size(); ++i) {
        CDbLienDeuxPiecesObject const& link = table->Liens->at(i);
        if (link.Piece_1 == piece || link.Piece_2 == piece)
            positions.append(i + 1);
    }
}

void Copier_Les_Liens_Pieces(CDbLiensPiecesTableObject const& source, CDbLiensPiecesTableObject* target)
{
    KIV_ASSERT(target != nullptr);
    // The target was made for the source's count; a shorter one would be written past.
    KIV_ASSERT(target->Liens->size() >= source.Liens->size());
    // Slots of the target beyond the source's count keep their contents.
    std::copy(source.Liens->cbegin(), source.Liens->cend(), target->Liens->begin());
}

// Mirrors a 1-based index: with a count of 5, index 2 gives 4 and 4 gives 2 again, while 1 and 5
// change places.
void Inverser_Ordre_Index(short count, short index, short* result)
{
    KIV_ASSERT(result != nullptr);
    *result = static_cast<short>(count - index + 1);
}

void Avoir_Pieces_Impliques_Par_Une_Piece(CDbLiensPiecesTableObject* table, short piece, QList<short>* pieces)
{
    KIV_ASSERT(pieces != nullptr);
    pieces->clear();
    if (table == nullptr)
        return;
    for (CDbLienDeuxPiecesObject const& link : *table->Liens) {
        // Two links to the same piece list it twice, and a link from the piece to itself lists it
        // once.
        if (link.Piece_1 == piece)
            pieces->append(link.Piece_2);
        else if (link.Piece_2 == piece)
            pieces->append(link.Piece_1);
    }
}

// An empty list is distinct from any other, so a piece without links never meets a forbidden list.
bool Deux_Liste_Distinctes(QList<short> const& a, QList<short> const& b)
{
    for (short value : a) {
        if (b.contains(value))
            return false;
    }
    return true;
}

// Runs a single pass with a cache of its own, thrown away on return. The result is false when a
// piece of the frontier has a neighbour in the forbidden list.
void Tester_Et_Generer_Successeurs(CDbLiensPiecesTableObject* table, QList<QList<short>>& frontier,
                                   QList<short>& forbidden, bool* result, QList<QList<short>>* successors)
{
    KIV_ASSERT(result != nullptr && successors != nullptr);
    Voisinage neighbours(table, forbidden);
    *result = neighbours.passe(frontier, successors);
}

// Matching follows links from piece to piece, so a link that closes a loop would send
// it round for ever; a second link between the same two pieces is such a loop.
void Valider_Le_Lien_Propose(CDbLienDeuxPiecesObject const& link, CDbLiensPiecesTableObject* table, bool* result)
{
    KIV_ASSERT(result != nullptr);
    short const a = link.Piece_1;
    short const b = link.Piece_2;
    if (a == b) {
        *result = false;
        return;
    }
    QList<short> neighboursA;
    QList<short> neighboursB;
    Avoir_Pieces_Impliques_Par_Une_Piece(table, a, &neighboursA);
    Avoir_Pieces_Impliques_Par_Une_Piece(table, b, &neighboursB);
    // A shared neighbour already joins the two pieces: with links 1-2 and 2-3, proposing 1-3 finds
    // piece 2 on both sides.
    if (!Deux_Liste_Distinctes(neighboursA, neighboursB)) {
        *result = false;
        return;
    }
    // A piece without links cannot be reached from the other one, so no loop can close.
    if (neighboursA.isEmpty() || neighboursB.isEmpty()) {
        *result = true;
        return;
    }
    // Reaching a neighbour of b from a means a path to b exists. With links 1-2, 2-3 and 3-4,
    // proposing 1-4 starts from 2 with 3 forbidden, and the neighbours of 2 are 1 and 3, hence
    // refused. A repeat of link 1-2 starts from 2 with 1 forbidden and is refused the same way.
    Voisinage neighbours(table, neighboursB);
    QList<QList<short>> frontier{neighboursA};
    QList<QList<short>> next;
    bool ok = true;
    // Links are followed both ways, so the frontier does not run dry by itself: with 1-2 and 3-4,
    // proposing 1-3 swings between pieces 2 and 1 until the pass limit, then accepts.
    for (int pass = 0; ok && !frontier.isEmpty() && frontier.size() < kMaxListesFrontiere && pass < kMaxPasses;
         ++pass) {
        ok = neighbours.passe(frontier, &next);
        // The old frontier lands in next, which the following pass clears before filling.
        frontier.swap(next);
    }
    *result = ok;
}

void Ajuster_Index_Piece_Dans_Liens_Styles_Tissu(CDbTissusObject* fabric, short piece, short delta, short* err)
{
    KIV_ASSERT(fabric != nullptr && err != nullptr);
    *err = 0;
    Parcourir_Liens_Des_Styles(fabric, err, [&](CDbLienDeuxPiecesObject& link) {
        link.Piece_1 = renumeroter(link.Piece_1, piece, delta);
        link.Piece_2 = renumeroter(link.Piece_2, piece, delta);
        // A link that has lost an end is removed whole. This also drops a link that already had a
        // 0 end before the renumbering.
        return link.Piece_1 == 0 || link.Piece_2 == 0;
    });
}

void Eliminer_Lien_Piece_Dans_Liens_Style_Tissu(CDbTissusObject* fabric, short piece, bool left, bool right, short* err)
{
    KIV_ASSERT(fabric != nullptr && err != nullptr);
    *err = 0;
    // A side of true is the right-hand one. With both flags set every link of the piece goes, with
    // neither none does.
    auto const touche = [&](short end, bool side) { return end == piece && (side ? right : left); };
    Parcourir_Liens_Des_Styles(fabric, err, [&](CDbLienDeuxPiecesObject& link) {
        return touche(link.Piece_1, link.Cote_1) || touche(link.Piece_2, link.Cote_2);
    });
}

void Ajuster_Index_Styles_Dans_Les_Styles_Tissu(CDbMarkerDrawing* drawing, CDbChemin2IndicesObjectTable const& pairs,
                                                short* err)
{
    KIV_ASSERT(drawing != nullptr && err != nullptr);
    *err = 0;
    t_NIntListe<std::pair<short, short>> list;
    for (CDbDeuxIndicesObject const& pair : pairs)
        list.Ajouter_Fin(std::make_pair(pair.Avant, pair.Apres));
    // The fabrics are checked against this count, so the drawing's own style list must already be
    // in its new state when this is called.
    short const styleCount = drawing->Styles != nullptr ? static_cast<short>(drawing->Styles->size()) : short(0);
    for (short f = 0; f < drawing->Get_Nb_Tissus(); ++f) {
        CDbTissusObject* const fabric = drawing->Avoir_Tissu(f);
        if (fabric == nullptr || fabric->Styles_Tissu == nullptr)
            continue;
        fabric->Styles_Tissu->Traite_Index_Styles(list);
        // The walk stops at the first fabric whose count disagrees; the fabrics before it keep
        // their new order.
        if (fabric->Styles_Tissu->Get_Nb_Styles() != styleCount) {
            *err = kErreurNombreStyles;
            return;
        }
    }
}

void Set_Liste_Liens_Pieces_Style_Tissu(CDbMarkerDrawing* drawing, short fabric, short style,
                                        CDbLiensPiecesTableObject* table)
{
    KIV_ASSERT(drawing != nullptr);
    // Fabric and style arrive 1-based, while the drawing and the style table are indexed from 0.
    CDbTissusObject* const owner = drawing->Avoir_Tissu(static_cast<short>(fabric - 1));
    KIV_ASSERT(owner != nullptr && owner->Styles_Tissu != nullptr);
    owner->Styles_Tissu->Set_L_Liens_Pieces(static_cast<short>(style - 1), table);
}

void Inverser_Etat_ShowHide_Links_Pieces(CDbMarkerDrawing* drawing, short* error, bool* linksExist)
{
    KIV_ASSERT(drawing != nullptr && error != nullptr && linksExist != nullptr);
    *error = 0;
    CDbTissusObject* const fabric = drawing->Avoir_Tissu_Courant();
    if (fabric == nullptr) {
        *error = kErreurPasDeTissu;
        return;
    }
    short layer = 0;
    // Asked before the display flag is touched, so that an error leaves the flag alone; linksExist
    // is not written in that case either.
    bool const single = drawing->Document_Est_En_Mode_Mono_Layer(error, &layer);
    if (*error != 0)
        return;
    // The flag flips whether or not there are links to show; linksExist tells the caller whether
    // showing them makes sense, which takes single-layer mode, the fabric's swatch on and at least
    // one link.
    drawing->setShowLinkPieces(!drawing->getShowLinkPieces());
    *linksExist = single && fabric->Swatch_On && Liens_Pieces_Existent_Dans_Style_Tissu(fabric->Styles_Tissu);
}

} // namespace KivSystem
