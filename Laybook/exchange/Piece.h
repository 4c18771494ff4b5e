#pragma once

// The handle through which an import filter holds one pattern piece that it builds for a
// marker document: a pattern group and the marker content of the document it was made
// for. Copies share the same private data, hence the same group and editor slot; the
// group goes with the last copy.

#include "Laybook/exchange/ImportPrimitives.h"

#include <QList>
#include <QString>

#include <boost/shared_ptr.hpp>

class CDbPieceInfo;
class Groupe_Objet;
class Rect_Reel;

namespace KivSystem {

class CDbGrPolysObject;
class CDbMarkerDrawing;
class CDbTissusObject;
class CDbPolygone;
class Document;
class PieceEditor;
class Rectangle;

class Piece
{
public:
    class PiecePrivate;

    // No group, no drawing, no editor.
    Piece();
    virtual ~Piece();

    virtual Rectangle boundRect(bool a, bool b) const;
    virtual int zvalueHint() const;
    virtual Rect_Reel boundingRealRect() const;
    virtual short getWorkSection() const;
    virtual void setWorkSection(short section);

    // A new piece with a new group of that name (a garment piece or a plain group),
    // bound to the document's content.
    static boost::shared_ptr<Piece> create(Document& document, QString const& name, bool isPiece);
    // A new piece that takes the group over.
    static boost::shared_ptr<Piece> convert(Groupe_Objet* group, CDbMarkerDrawing* drawing);
    // A new piece holding a copy of the group (identifiers kept) and no editor.
    boost::shared_ptr<Piece> clone() const;
    // The target takes such a copy in place of its group, and this piece's drawing.
    void clone(boost::shared_ptr<Piece> target) const;
    // The piece's editor, or null (with a log line) while another one still lives;
    // copies of a piece share the one slot.
    static boost::shared_ptr<PieceEditor> startEdition(boost::shared_ptr<Piece> piece);

    Groupe_Objet* wrappedGroup() const;
    CDbPieceInfo* info() const;
    QString name() const;
    // Piece-information string 6.
    QString fabric() const;
    bool isPiece() const;
    bool hasTemplate() const;
    // True when the group's lock state is 0.
    bool isLocked() const;
    bool isClone() const;
    bool isMaster() const;
    bool isTemplate() const;
    // Always empty.
    QList<KivText> textInfos() const;
    // The piece keeps its group and drawing.
    void changeDocument(Document& document);

    // The placed group of the piece through the out-parameter: null when the group
    // does not have exactly one outline of more than two points. The piece's own
    // group is not changed.
    void Convertir_Groupes_KIV_En_Groupes_Marker(CDbGrPolysObject** chain);

    boost::shared_ptr<PiecePrivate> d;
};

// A new hybrid polygon (bound to no piece of a style) from the group's first size:
// contour, internal points, links and texts, its area, rectangle and centre. The
// group's derived objects are recomputed. AssertionError when the conversion fails.
void Convertir_Piece_KIV_En_Polygone_Marker(Groupe_Objet* group, CDbPolygone** polygon);

// Appends a chain of placed groups to a fabric layer (1-based) and updates its lengths
// and area.
void Mettre_Liste_GrPolys_Dans_Layer_Tissu(CDbTissusObject* fabric, short layer, CDbGrPolysObject* first,
                                           short* error);

} // namespace KivSystem
