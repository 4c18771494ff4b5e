#pragma once

// The link document: the view in which piece matching links are made, one fabric style
// table per fabric with each style's link table and polygon list, the current fabric and
// style, the point picked first, and an undo stack of its own.

#include <QList>
#include <QUndoStack>
#include <QVector>

#include <boost/scoped_ptr.hpp>

#include <memory>

namespace KivSystem {

class CDbLiensPiecesTableObject;
class CDbMarkerDrawing;
class CDbMarkPointObject;
class CDbPieceObject;
class CDbPolygone;
class CDbPolygoneTable;
class CDbTissuStylesObjectTable;
class CDbTissusObject;

class CDbLinkDocumentObject
{
public:
    // No fabric, an undo stack limited by the "undo_limit" setting (default 100).
    CDbLinkDocumentObject();
    CDbLinkDocumentObject(CDbLinkDocumentObject const&) = delete;
    CDbLinkDocumentObject& operator=(CDbLinkDocumentObject const&) = delete;
    // Frees the style tables and the undo stack.
    ~CDbLinkDocumentObject();

    void Get_Liste_Liens_Pieces_Courante_Document_Link(CDbLiensPiecesTableObject** table);
    void Get_Liste_Polys_Courante_Document_Link(CDbPolygoneTable** list);

    short Tissu_Courant = 0;
    short Style_Courant = 0;
    // 1-based in the current polygon list; 0 none.
    short Poly_Selectionne = 0;
    short Point_Selectionne = 0;
    bool Point_Sur_Contour = false;
    // Owned, one per fabric.
    QVector<CDbTissuStylesObjectTable*> Tissus;
    boost::scoped_ptr<QUndoStack> Undo_Stack;
};

// The step at which a piece's right-hand view polygon could not be made.
enum class t_Etape_Poly_Droit_Vue : short { Aucune, Listes, Index, Aire, Section };

// The right-hand polygon of a piece's first size as the link and tool views show it:
// unplaced, in the marker area, centred on its size's rectangle. The link view keeps
// that rectangle as the size has it, empty flag included (rectangleTelQuel), since it
// lays out by the bounds alone; the tool view takes it by assignment, which leaves an
// empty rectangle at -1, to which its layout gives no room.
std::unique_ptr<CDbPolygone> Polygone_Droit_De_Vue(CDbMarkerDrawing* drawing, CDbTissusObject* fabric,
                                                  CDbPieceObject* piece, bool rectangleTelQuel, short* err,
                                                  t_Etape_Poly_Droit_Vue* failed);

CDbLinkDocumentObject* Nouveau_Link_Document_Hdl(CDbMarkerDrawing* drawing, short* err);
void Detruire_Link_Document_Hdl(short fabricCount, CDbLinkDocumentObject** document);
void Get_Liste_Liens_Pieces_Style_Tissu_Link(CDbLinkDocumentObject* document, short fabric, short style,
                                             CDbLiensPiecesTableObject** table);
void Set_Liste_Liens_Pieces_Style_Tissu_Link(CDbLinkDocumentObject* document, short fabric, short style,
                                             CDbLiensPiecesTableObject* table);
void Get_Liste_Polys_Style_Tissu_Link(CDbLinkDocumentObject* document, short fabric, short style,
                                      CDbPolygoneTable** list);
bool Liens_Pieces_Existent_Dans_Style_Tissu_Link(CDbLinkDocumentObject* document, short fabric);
void Retourner_Index_Poly_Liste_Polys(CDbPolygoneTable* list, short piece, bool side, short* position);
void Mettre_Index_Pieces_Dans_Index_Pieces(CDbLiensPiecesTableObject* links, CDbPolygoneTable* list);
void Mettre_Points_Match_Link_Piece(CDbPieceObject* piece, CDbPolygone* polygon);
bool Un_Poly_Selectionne_En_Link_View(CDbPolygoneTable* list, short* position, bool* unique);

} // namespace KivSystem
