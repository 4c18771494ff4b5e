#pragma once

// The handle through which an import filter holds one pattern piece that it builds for a
// marker document: a pattern group and the marker content of the document it was made
// for. Copies share the same private data, hence the same group and editor slot; the
// group goes with the last copy.

#include <QString>

#include <boost/shared_ptr.hpp>

class Groupe_Objet;
class Rect_Reel;

namespace KivSystem {

class CDbGrPolysObject;
class CDbMarkerDrawing;
class CDbTissusObject;
class Document;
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

    // A new piece with a new group of that name, bound to the document's content.
    static boost::shared_ptr<Piece> create(Document& document, QString const& name, bool isPiece);
    // The placed group of the piece, through the out-parameter.
    void Convertir_Groupes_KIV_En_Groupes_Marker(CDbGrPolysObject** chain);

    boost::shared_ptr<PiecePrivate> d;
};

// Appends a chain of placed groups to a fabric layer (1-based) and updates its lengths
// and area.
void Mettre_Liste_GrPolys_Dans_Layer_Tissu(CDbTissusObject* fabric, short layer, CDbGrPolysObject* first,
                                           short* error);

} // namespace KivSystem
