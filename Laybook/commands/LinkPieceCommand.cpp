/*
 * Adds or deletes links between vertices of two pieces, and switches single match marks on or off,
 * with undo for both. A link is made from two ends: the first waits in the link document, the
 * second is held by the command. Adding and deleting are each other's undo, so each direction
 * stores in the command what the other will need. Both commands change marks through one shared
 * static method, which keeps coincident copies of a vertex in step. Pieces, points and links are
 * numbered from 1, and 0 stands for none.
 */
#include "Laybook/commands/LinkPieceCommand.h"

#include "KivCore/app/Beep.h"
#include "KivCore/core/Exceptions.h"
#include "Laybook/base/IndexTypes.h"
#include "Laybook/editing/LinkDocument.h"
#include "Laybook/editing/views/VueOutilsCharte.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/document/Document.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/objects/PolygoneTable.h"

namespace KivSystem {

namespace {

constexpr short k_Liste_Absente = 3074;
constexpr short k_Lien_Hors_Liste = 3075;
// Also reported when the polygon itself is missing or the point number is out of range.
constexpr short k_Contour_Absent = 8002;

// Without a link document there is nothing to hand out: both come back null.
void Listes_Courantes(CDbMarkerDrawing* drawing, CDbLiensPiecesTableObject** links, CDbPolygoneTable** polygons)
{
    *links = nullptr;
    *polygons = nullptr;
    CDbLinkDocumentObject* const linkDoc = drawing != nullptr ? drawing->getLinkDoc() : nullptr;
    if (linkDoc == nullptr)
        return;
    linkDoc->Get_Liste_Liens_Pieces_Courante_Document_Link(links);
    linkDoc->Get_Liste_Polys_Courante_Document_Link(polygons);
}

// Piece 1 is at(0). The 0 that stands for no piece gives null, like any number past the end of the
// list.
CDbPolygone* Polygone_Numero(CDbPolygoneTable* list, short number)
{
    if (list == nullptr || number < 1 || number > list->size())
        return nullptr;
    return list->at(number - 1);
}

// Writes the first end that Ajout_Lien_Match_Link will read. Piece 0 and point 0 clear it, because
// that method does nothing unless both are positive.
void Poser_Bout_En_Attente(CDbMarkerDrawing* drawing, short piece, short point, bool contour)
{
    CDbLinkDocumentObject* const linkDoc = drawing->getLinkDoc();
    if (linkDoc == nullptr)
        return;
    linkDoc->Poly_Selectionne = piece;
    linkDoc->Point_Selectionne = point;
    linkDoc->Point_Sur_Contour = contour;
}

// The same point number names different vertices in the two lists, so it means nothing without its
// contour flag.
CDbVecteursObjectTable* Liste_Du_Bout(CDbPolygone* polygon, bool contour)
{
    return polygon == nullptr ? nullptr : contour ? polygon->Get_Liste_Dernier_Contour() : polygon->Liste_Vect_Internes;
}

// Whether the point number is inside the outline or base point list the end names.
bool Bout_Existe(CDbPolygone* polygon, short point, bool contour)
{
    CDbVecteursObjectTable const* const list = Liste_Du_Bout(polygon, contour);
    return list != nullptr && point >= 1 && point <= list->Get_Nb_Points();
}

// The end's match mark as seen from its polygon's hand; the end must exist.
bool Bout_Marque(CDbPolygone* polygon, short point, bool contour)
{
    return (*Liste_Du_Bout(polygon, contour))[static_cast<short>(point - 1)].Etat_Match_Link_Vecteur_ON(polygon->Cote);
}

// An expired document gives null here, and the callers then leave everything as it is.
CDbMarkerDrawing* Dessin_De(boost::shared_ptr<Document> const& document)
{
    return document ? document->drawing().get() : nullptr;
}

} // namespace

CLinkPieceCommand::CLinkPieceCommand(boost::shared_ptr<Document> document, short a, short b, bool c, bool add)
    : Doc(document), Ajout(add), No_Lien(a)
{
    // When adding, a, b and c describe the second end. When deleting, a is the link number and b
    // and c are not used.
    if (add) {
        Piece_2 = a;
        Point_2 = b;
        Contour_2 = c;
    }
    setText(add ? tr("Add Link Piece") : tr("Delete Link Piece"));
}

CLinkPieceCommand::~CLinkPieceCommand() = default;

// Joins the waiting first end to the end given here. A link refused by validation, or a missing
// first end, leaves err at 0, so Lien_Ajoute is the only sign that a link was really appended.
void CLinkPieceCommand::Ajout_Lien_Match_Link(CDbMarkerDrawing* drawing, short piece, short point, bool contour,
                                              short* err)
{
    KIV_ASSERT(drawing != nullptr && err != nullptr);
    *err = 0;
    Lien_Ajoute = false;
    CDbLinkDocumentObject* const linkDoc = drawing->getLinkDoc();
    if (linkDoc == nullptr)
        return;
    CDbLiensPiecesTableObject* table = nullptr;
    CDbPolygoneTable* list = nullptr;
    Listes_Courantes(drawing, &table, &list);
    short const p1 = linkDoc->Poly_Selectionne;
    short const q1 = linkDoc->Point_Selectionne;
    bool const k1 = linkDoc->Point_Sur_Contour;
    if (p1 <= 0 || q1 <= 0)
        return;
    CDbPolygone* const first = Polygone_Numero(list, p1);
    CDbPolygone* const second = Polygone_Numero(list, piece);
    CDbLienDeuxPiecesObject record;
    record.Piece_1 = p1;
    // A polygon that was not found leaves its hand false; the existence check further down stops
    // such an end before any mark changes.
    record.Cote_1 = first != nullptr && first->Cote;
    record.Point_1 = q1;
    record.Sur_Contour_1 = k1;
    record.Piece_2 = piece;
    record.Cote_2 = second != nullptr && second->Cote;
    record.Point_2 = point;
    record.Sur_Contour_2 = contour;
    bool valid = false;
    Valider_Le_Lien_Propose(record, table, &valid);
    if (!valid) {
        beep();
        No_Lien = table != nullptr ? table->Get_Nb_Liens_Pieces() : short(0);
        return;
    }
    // Check both ends before touching a mark: a link refused half-way would leave a
    // mark behind that nothing ever takes off.
    if (!Bout_Existe(first, q1, k1) || !Bout_Existe(second, point, contour)) {
        *err = k_Contour_Absent;
        return;
    }
    // With no table the marks stay as they are and the append call alone sets the error;
    // Lien_Ajoute remains false.
    if (table == nullptr) {
        Ajouter_Lien_Liste_Liens_Pieces(table, record, err);
        return;
    }
    // Read both marks before setting either. Marking the first end also marks base points of its
    // polygon at the same place, and the second end could be one of them; read later, it would
    // seem to have been marked by the user.
    Bout_1_Marque = Bout_Marque(first, q1, k1);
    Bout_2_Marque = Bout_Marque(second, point, contour);
    CAddMatchPointCommand::Ajout_Delete_Point_Match_Link(drawing, first, q1, k1, true, err);
    if (*err != 0)
        return;
    CAddMatchPointCommand::Ajout_Delete_Point_Match_Link(drawing, second, point, contour, true, err);
    if (*err != 0)
        return;
    Ajouter_Lien_Liste_Liens_Pieces(table, record, err);
    if (*err != 0)
        return;
    // The new link is the last one, so its number is the new count: with 4 links before, it is
    // number 5. Undo removes it by this number.
    No_Lien = table->Get_Nb_Liens_Pieces();
    Lien_Ajoute = true;
}

// Takes off both marks and removes the link, after copying its record into the command. Undoing an
// addition comes through here too, and that is what fills Piece_1, Point_1 and Contour_1 for a
// later redo.
void CLinkPieceCommand::Elimine_Lien_Match_Link(CDbMarkerDrawing* drawing, short link, short* err)
{
    KIV_ASSERT(drawing != nullptr && err != nullptr);
    *err = 0;
    // Link 0 counts as nothing to do rather than as an error, so the caller still finishes
    // normally.
    if (link == 0)
        return;
    CDbLiensPiecesTableObject* table = nullptr;
    CDbPolygoneTable* list = nullptr;
    Listes_Courantes(drawing, &table, &list);
    // Bound the link number first, so a bad one leaves the marks alone.
    if (table == nullptr) {
        *err = k_Liste_Absente;
        return;
    }
    if (link < 1 || link > table->Get_Nb_Liens_Pieces()) {
        *err = k_Lien_Hors_Liste;
        return;
    }
    CDbPolygone* first = nullptr;
    CDbPolygone* second = nullptr;
    table->Get_Les_Vecteurs_Lien_Deux_Pieces(list, link, nullptr, nullptr, &first, &second);
    // Link 3 is at index 2. The record is read before the removal, since afterwards that index no
    // longer belongs to this link.
    CDbLienDeuxPiecesObject const record = table->Get_Lien_Deux_Pieces(t_0_Based(static_cast<short>(link - 1)));
    Piece_1 = record.Piece_1;
    Point_1 = record.Point_1;
    Contour_1 = record.Sur_Contour_1;
    Piece_2 = record.Piece_2;
    Point_2 = record.Point_2;
    Contour_2 = record.Sur_Contour_2;
    Sorte = record.Sorte;
    Flag_Sorte = record.Flag_Sorte;
    Offset = record.Offset;
    Record_Garde = true;
    // The link leaves the list last, so an error on a mark returns while it is still listed.
    CAddMatchPointCommand::Ajout_Delete_Point_Match_Link(drawing, first, Point_1, Contour_1, false, err);
    if (*err != 0)
        return;
    CAddMatchPointCommand::Ajout_Delete_Point_Match_Link(drawing, second, Point_2, Contour_2, false, err);
    if (*err != 0)
        return;
    Retirer_De_Liste_Liens_Pieces(table, link, err);
}

// Clears the waiting end, so that the next addition cannot pair with a vertex left over from this
// one.
void CLinkPieceCommand::Terminer(CDbMarkerDrawing* drawing)
{
    Poser_Bout_En_Attente(drawing, 0, 0, false);
    drawing->Aucune_Coupe_Symetrique_En_Cours = true;
}

// The base redo runs only if the work got to its end; a missing drawing or an error code skips it.
void CLinkPieceCommand::redo()
{
    bool done = false;
    runGuarded([this, &done] {
        CDbMarkerDrawing* const drawing = Dessin_De(document());
        if (drawing == nullptr)
            return;
        short err = 0;
        if (Ajout) {
            // On the first run the waiting end is still the one in the link document. After an
            // undo it has been cleared, so it is put back from the copy that the removal made.
            if (!Premiere_Fois)
                Poser_Bout_En_Attente(drawing, Piece_1, Point_1, Contour_1);
            Ajout_Lien_Match_Link(drawing, Piece_2, Point_2, Contour_2, &err);
            if (err != 0)
                return;
            Terminer(drawing);
            Premiere_Fois = true;
        } else {
            Elimine_Lien_Match_Link(drawing, No_Lien, &err);
            if (err != 0)
                return;
            Terminer(drawing);
        }
        done = true;
    });
    if (done)
        CMarkerUndoRedoCommand::redo();
}

// An addition is undone by deleting its link, a deletion by adding the link again from the stored
// ends.
void CLinkPieceCommand::undo()
{
    bool done = false;
    runGuarded([this, &done] {
        CDbMarkerDrawing* const drawing = Dessin_De(document());
        if (drawing == nullptr)
            return;
        short err = 0;
        if (Ajout) {
            // Nothing was appended if the redo was refused, and a search by end could
            // hit a link this command never made.
            if (Lien_Ajoute) {
                Elimine_Lien_Match_Link(drawing, No_Lien, &err);
                if (err != 0)
                    return;
                Lien_Ajoute = false;
                // The removal wiped the marks at both ends; put back the ones the user
                // had before this link existed.
                CDbLiensPiecesTableObject* table = nullptr;
                CDbPolygoneTable* list = nullptr;
                Listes_Courantes(drawing, &table, &list);
                // Piece_1 and its point were filled by the removal just above. If only the first
                // end was marked before linking, only that mark returns and the second end stays
                // clear.
                if (Bout_1_Marque)
                    CAddMatchPointCommand::Ajout_Delete_Point_Match_Link(drawing, Polygone_Numero(list, Piece_1),
                                                                         Point_1, Contour_1, true, &err);
                if (err == 0 && Bout_2_Marque)
                    CAddMatchPointCommand::Ajout_Delete_Point_Match_Link(drawing, Polygone_Numero(list, Piece_2),
                                                                         Point_2, Contour_2, true, &err);
                if (err != 0)
                    return;
            }
            Terminer(drawing);
            // Tells the next redo to put the first end back itself, as Terminer has just cleared
            // it.
            Premiere_Fois = false;
        } else {
            // The add routine takes its first end from the link document, so the deleted link's
            // first end is placed there before the call.
            Poser_Bout_En_Attente(drawing, Piece_1, Point_1, Contour_1);
            Ajout_Lien_Match_Link(drawing, Piece_2, Point_2, Contour_2, &err);
            if (err != 0)
                return;
            // The add routine fills in only the two ends, so kind, flag and offset are written
            // back afterwards. The link returns at the end of the list: number 2 of 5, once
            // deleted and restored, is number 5, and No_Lien follows so that the next redo deletes
            // the right one.
            if (Lien_Ajoute && Record_Garde) {
                CDbLiensPiecesTableObject* table = nullptr;
                CDbPolygoneTable* list = nullptr;
                Listes_Courantes(drawing, &table, &list);
                t_0_Based const last(static_cast<short>(No_Lien - 1));
                CDbLienDeuxPiecesObject record = table->Get_Lien_Deux_Pieces(last);
                record.Sorte = Sorte;
                record.Flag_Sorte = Flag_Sorte;
                record.Offset = Offset;
                table->Set_Lien_Deux_Pieces(last, record);
            }
            Terminer(drawing);
        }
        done = true;
    });
    if (done)
        CMarkerUndoRedoCommand::undo();
}

CAddMatchPointCommand::CAddMatchPointCommand(boost::shared_ptr<Document> document, CDbMarkPointObject const& point,
                                             bool add)
    : Doc(document), Point(point), Ajout(add)
{
    setText(tr("Match Point"));
}

CAddMatchPointCommand::~CAddMatchPointCommand() = default;

// Finds the vertex under a click. Pieces are tried in list order and the first hit wins, with the
// outline tried before the base points. A miss leaves the outputs null or 0 and err at 0.
void CAddMatchPointCommand::Le_Point_Clic_Link_View(CDbMarkerDrawing* drawing, CDbPolygoneTable* list,
                                                    CDbMarkPointObject point, short* err, CDbPolygone** polygon,
                                                    short* piece, bool* contour, short* pointNumber)
{
    KIV_ASSERT(drawing != nullptr && err != nullptr && polygon != nullptr && piece != nullptr && contour != nullptr
               && pointNumber != nullptr);
    *err = 0;
    *polygon = nullptr;
    *piece = 0;
    *contour = false;
    *pointNumber = 0;
    if (list == nullptr)
        return;
    // The reach is 5 pixels, converted because the vertices are compared in drawing units.
    double const tolerance = drawing->Pixel_A_CM_En_X(5.0);
    t_Point2D const click(point.x, point.y);
    for (short i = 1; i <= list->size(); ++i) {
        CDbPolygone* const candidate = list->at(i - 1);
        // The rectangle is widened by the same reach; otherwise a click just outside a vertex on
        // the piece's edge would be dropped before the vertex was tested.
        if (candidate == nullptr || !candidate->Get_Rectangle_Englobant().Outset_Rect_CM(tolerance).Inclut_Point(click))
            continue;
        short n = 0;
        CDbVecteursObjectTable const* const outline = candidate->Get_Liste_Dernier_Contour();
        if (outline != nullptr && outline->Est_Clic_Dans_Point_Vecteur(true, click, tolerance, e_Pour_Notch_Non, &n)
            && n != 0) {
            *polygon = candidate;
            *piece = i;
            *contour = true;
            *pointNumber = n;
            return;
        }
        // Cleared so that a number left by the outline test cannot pass for a base point.
        n = 0;
        CDbVecteursObjectTable const* const base = candidate->Liste_Vect_Internes;
        if (base != nullptr && base->Est_Clic_Dans_Point_Vecteur(false, click, tolerance, e_Pour_Notch_Non, &n)
            && n != 0) {
            // This point closes a seam link of the piece; a match mark there would
            // follow the seam, not the piece, so keep looking.
            if (Vecteur_Groupe_Est_Lien_Couture(n, candidate->Liens))
                continue;
            *polygon = candidate;
            *piece = i;
            *contour = false;
            *pointNumber = n;
            return;
        }
    }
}

void CAddMatchPointCommand::Retourne_Index_Lien_Si_Poly_A_Lien(CDbMarkerDrawing* drawing, short piece, short point,
                                                               bool contour, short* link)
{
    KIV_ASSERT(link != nullptr);
    CDbLiensPiecesTableObject* table = nullptr;
    CDbPolygoneTable* list = nullptr;
    Listes_Courantes(drawing, &table, &list);
    // The contour flag is part of the key: point 4 of the outline and base point 4 are different
    // ends.
    Get_Lien_Pieces_Si_Existant(table, piece, point, contour, link);
}

void CAddMatchPointCommand::Ajout_Delete_Point_Match_Link(CDbMarkerDrawing*, CDbPolygone* polygon, short point,
                                                          bool contour, bool on, short* err)
{
    KIV_ASSERT(err != nullptr);
    *err = 0;
    CDbVecteursObjectTable* const list
        = polygon == nullptr ? nullptr : contour ? polygon->Get_Liste_Dernier_Contour() : polygon->Liste_Vect_Internes;
    if (list == nullptr || point < 1 || point > list->Get_Nb_Points()) {
        *err = k_Contour_Absent;
        return;
    }
    bool const side = polygon->Cote;
    CDbMarkPointObject& p = (*list)[static_cast<short>(point - 1)];
    // A mark already in the wanted state ends the call with err at 0, and its copies are not
    // touched either.
    if (p.Etat_Match_Link_Vecteur_ON(side) == on)
        return;
    p.Set_Match_Link_Vecteur(on, side);
    short const count = list->Get_Nb_Points();
    // An outline stores its closing point at both ends; keep the two in step so the
    // mark does not depend on which copy was hit.
    if (contour && count > 1) {
        // With 9 outline points, a change to point 1 is copied to index 8 and a change to point 9
        // to index 0. The whole point is copied, not just its mark.
        if (point == 1)
            (*list)[static_cast<short>(count - 1)] = p;
        else if (point == count)
            (*list)[0] = p;
    }
    // Base points at exactly the same coordinates take the mark too, whichever list was hit; there
    // is no tolerance here.
    CDbVecteursObjectTable* const base = polygon->Liste_Vect_Internes;
    for (short i = 0; base != nullptr && i < base->Get_Nb_Points(); ++i) {
        CDbMarkPointObject& q = (*base)[i];
        if (q.x == p.x && q.y == p.y)
            q.Set_Match_Link_Vecteur(on, side);
    }
}

// Locates the vertex from the stored click on every call. With test set it answers before anything
// is written, and the value of on plays no part.
bool CAddMatchPointCommand::changeMatchPoint(bool test, bool on)
{
    CDbMarkerDrawing* const drawing = Dessin_De(document());
    if (drawing == nullptr)
        return false;
    CDbLiensPiecesTableObject* table = nullptr;
    CDbPolygoneTable* list = nullptr;
    Listes_Courantes(drawing, &table, &list);
    short err = 0;
    CDbPolygone* polygon = nullptr;
    short piece = 0;
    bool contour = false;
    short point = 0;
    Le_Point_Clic_Link_View(drawing, list, Point, &err, &polygon, &piece, &contour, &point);
    if (err != 0)
        return false;
    short link = 0;
    Retourne_Index_Lien_Si_Poly_A_Lien(drawing, piece, point, contour, &link);
    // After a miss the link lookup ran with piece 0, but its answer does not matter, since the
    // null polygon refuses the change anyway.
    if (polygon == nullptr || point == 0 || link != 0)
        return false;
    if (test)
        return true;
    // Compared before the write, because afterwards the mark would equal on in every case. The
    // existence check must come first, as Bout_Marque indexes the list without checking.
    Marque_Changee = Bout_Existe(polygon, point, contour) && Bout_Marque(polygon, point, contour) != on;
    Ajout_Delete_Point_Match_Link(drawing, polygon, point, contour, on, &err);
    return err == 0;
}

void CAddMatchPointCommand::redo()
{
    runGuarded([this] {
        // changeMatchPoint can return before it sets this flag, so a value from an earlier call
        // must not survive.
        Marque_Changee = false;
        changeMatchPoint(false, Ajout);
        // Kept apart because the undo's own call to changeMatchPoint overwrites Marque_Changee.
        Redo_A_Change = Marque_Changee;
    });
    CMarkerUndoRedoCommand::redo();
}

void CAddMatchPointCommand::undo()
{
    runGuarded([this] {
        // If the vertex was already marked when the redo asked for a mark, nothing changed, and
        // clearing it here would lose a mark the command never set.
        if (Redo_A_Change)
            changeMatchPoint(false, !Ajout);
    });
    CMarkerUndoRedoCommand::undo();
}

} // namespace KivSystem
