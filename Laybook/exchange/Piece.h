#pragma once

// What an import filter holds while it builds a piece for a marker document. Handing a
// piece on must never duplicate its group: copies share the group and the editor slot,
// and the group lives as long as the last copy.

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

    // isPiece chooses a garment piece over a plain group. The piece remembers the
    // document's content, which the conversion to placed groups needs.
    static boost::shared_ptr<Piece> create(Document& document, QString const& name, bool isPiece);
    // A new piece that takes the group over.
    static boost::shared_ptr<Piece> convert(Groupe_Objet* group, CDbMarkerDrawing* drawing);
    // Identifiers are kept so links to the copy still resolve; the editor is not shared.
    boost::shared_ptr<Piece> clone() const;
    // Overwrites the target with a copy of this piece, drawing included.
    void clone(boost::shared_ptr<Piece> target) const;
    // Two editors on one group would undo each other's work: null (logged) while
    // another editor of the piece, or of any copy of it, is alive.
    static boost::shared_ptr<PieceEditor> startEdition(boost::shared_ptr<Piece> piece);

    Groupe_Objet* wrappedGroup() const;
    CDbPieceInfo* info() const;
    QString name() const;
    // The fabric named in the piece's information, where the piece will be laid.
    QString fabric() const;
    bool isPiece() const;
    bool hasTemplate() const;
    // Lock state 0 is the locked one: such a group refuses to be moved.
    bool isLocked() const;
    bool isClone() const;
    bool isMaster() const;
    bool isTemplate() const;
    // Imported pieces carry their texts in the group, not here.
    QList<KivText> textInfos() const;
    // Does nothing: a piece stays bound to the drawing it was made for, which its
    // conversion to placed groups works against.
    void changeDocument(Document& document);

    // Works on a copy, so the piece can be placed again later. A piece that is not one
    // closed outline cannot be placed and gives null.
    void Convertir_Groupes_KIV_En_Groupes_Marker(CDbGrPolysObject** chain);

    boost::shared_ptr<PiecePrivate> d;
};

// The polygon belongs to no style of the marker (a hybrid one), so it is built from the
// group's own geometry at its first size. The group's derived objects are rebuilt
// first, since an import may have left them stale. AssertionError when it fails.
void Convertir_Piece_KIV_En_Polygone_Marker(Groupe_Objet* group, CDbPolygone** polygon);

// Appends the chain after the layer's last group. The layer's measures are brought up
// to date here, since the placement code reads them rather than recomputing them.
// layer is 1-based.
void Mettre_Liste_GrPolys_Dans_Layer_Tissu(CDbTissusObject* fabric, short layer, CDbGrPolysObject* first,
                                           short* error);

} // namespace KivSystem
