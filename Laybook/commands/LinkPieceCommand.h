#pragma once

// Links and match marks live in the link document, which the generic object lists of
// the undo base do not cover: these commands keep their own before and after data.

#include "Laybook/commands/MarkerUndoRedoCommand.h"
#include "Laybook/editing/LiensPieces.h"
#include "Laybook/marker/contours/MarkPointObject.h"

#include <boost/weak_ptr.hpp>

namespace KivSystem {

class CDbMarkerDrawing;
class CDbPolygone;
class CDbPolygoneTable;

class CLinkPieceCommand : public CMarkerUndoRedoCommand
{
    Q_OBJECT

public:
    CLinkPieceCommand(boost::shared_ptr<Document> document, short a, short b, bool c, bool add);
    ~CLinkPieceCommand() override;

    boost::shared_ptr<Document> document() const override { return Doc.lock(); }
    void redo() override;
    void undo() override;

    bool setLinkPiece() { return true; }
    void Ajout_Lien_Match_Link(CDbMarkerDrawing* drawing, short piece, short point, bool contour, short* err);
    void Elimine_Lien_Match_Link(CDbMarkerDrawing* drawing, short link, short* err);

    boost::weak_ptr<Document> Doc;
    bool Ajout = true;
    short No_Lien = 0;
    short Piece_2 = 0;
    short Point_2 = 0;
    bool Contour_2 = false;
    bool Premiere_Fois = true;
    short Piece_1 = 0;
    short Point_1 = 0;
    bool Contour_1 = false;
    // Set only when our redo really appended a link: undo must not remove another link
    // that happens to share an end.
    bool Lien_Ajoute = false;
    // Whether each end carried a match mark before the link was made. Removing the link
    // clears both marks, so undo puts back the ones that were already there.
    bool Bout_1_Marque = false;
    bool Bout_2_Marque = false;
    // Kind, kind flag and offset of a deleted link, copied onto the link undo re-creates.
    std::int32_t Sorte = 11;
    bool Flag_Sorte = false;
    QPointF Offset;
    bool Record_Garde = false;

signals:
    void changed();

private:
    void Terminer(CDbMarkerDrawing* drawing);
};

class CAddMatchPointCommand : public CMarkerUndoRedoCommand
{
    Q_OBJECT

public:
    CAddMatchPointCommand(boost::shared_ptr<Document> document, CDbMarkPointObject const& point, bool add);
    ~CAddMatchPointCommand() override;

    boost::shared_ptr<Document> document() const override { return Doc.lock(); }
    void redo() override;
    void undo() override;

    static void Le_Point_Clic_Link_View(CDbMarkerDrawing* drawing, CDbPolygoneTable* list, CDbMarkPointObject point,
                                        short* err, CDbPolygone** polygon, short* piece, bool* contour,
                                        short* pointNumber);
    static void Retourne_Index_Lien_Si_Poly_A_Lien(CDbMarkerDrawing* drawing, short piece, short point, bool contour,
                                                   short* link);
    // The view's point index may be stale: it is checked against the chosen list.
    static void Ajout_Delete_Point_Match_Link(CDbMarkerDrawing* drawing, CDbPolygone* polygon, short point,
                                              bool contour, bool on, short* err);

    // A point used by a link keeps the mark the link gave it; a click there is ignored.
    bool changeMatchPoint(bool test, bool on);
    bool testChangeMatchPoint() { return changeMatchPoint(true, false); }

    boost::weak_ptr<Document> Doc;
    CDbMarkPointObject Point;
    bool Ajout = true;
    // Marque_Changee: the latest changeMatchPoint really flipped the mark.
    // Redo_A_Change: the redo did, and only then does undo flip it back.
    bool Marque_Changee = false;
    bool Redo_A_Change = false;

signals:
    void changed();
};

} // namespace KivSystem
