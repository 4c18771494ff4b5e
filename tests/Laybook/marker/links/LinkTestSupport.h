#pragma once

// Point lists, links and a small marker drawing for the link tests: pieces in fabric
// chains holding pattern links hung by hand, with identifiers set on purpose.

#include "Laybook/base/CDbID.h"
#include "Laybook/io/KivIO.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/links/LienObject.h"
#include "Laybook/marker/links/TraitInfo.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "Laybook/pattern/groups/Groupe_Liens.h"
#include "Laybook/pattern/links/Lien_Objet.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "tests/Laybook/LaybookTestSupport.h"

#include <QByteArray>
#include <QDataStream>

#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

namespace LinkTest {

using namespace KivSystem;

// An identifier of a chosen value (the counter is raised past it).
inline CDbID idOf(qint32 value)
{
    QByteArray const bytes = LaybookTest::recordBytes([value](QDataStream& s) { s << value; });
    LaybookTest::Reading reading(bytes);
    return CDbID::read(reading.stream);
}

inline CDbVecteursObjectTable points(std::initializer_list<std::pair<double, double>> positions)
{
    CDbVecteursObjectTable list;
    for (auto const& p : positions) {
        CDbMarkPointObject point;
        point.x = p.first;
        point.y = p.second;
        list.push_back(point);
    }
    return list;
}

// c: the end lies on the contour; i: its 1-based index.
inline CDbLienObject link(bool c1, short i1, bool c2, short i2, std::int32_t kind = 0)
{
    CDbLienObject l;
    l.V1_Sur_Contour = c1;
    l.Index_V1 = i1;
    l.V2_Sur_Contour = c2;
    l.Index_V2 = i2;
    l.Sorte = kind;
    return l;
}

// Both ends on internal points.
inline CDbLienObject inner(short from, short to)
{
    return link(false, from, false, to);
}

inline CDbLiensObjectTable listOf(std::initializer_list<CDbLienObject> links)
{
    CDbLiensObjectTable list;
    for (CDbLienObject const& l : links)
        list.getLienObjectTable().append(l);
    return list;
}

// A line of the piece's pattern along its first outline edge, held by the piece.
inline Lien_Objet* patternLine(CDbPieceObject* piece)
{
    auto* line = new Lien_Objet();
    t_Point_KIV* const first = piece->Premier_Gabarit->Premier_Vecteur;
    L_Set_V1_V2(line, first, first->Vecteur_Suivant);
    G_Ajouter_Un_Lien_Fin(piece, line);
    return line;
}

// A link of the first outline edge drawn as the pattern line.
inline CDbLienObject drawnAs(Lien_Objet* line)
{
    CDbLienObject l = link(true, 1, true, 2);
    l.Trait_Info = CDbTraitInfo(line);
    return l;
}

// A drawing of fabrics whose pieces hold pattern links hung by hand. The links
// outlive the drawing: they are taken off the pieces before the drawing goes, since
// a piece destroys the links its chain still holds.
class SmallDrawing
{
public:
    explicit SmallDrawing(int fabrics)
    {
        CDbMarkerShareGlobales::instance();
        drawing = std::make_unique<CDbMarkerDrawing>();
        for (int f = 0; f < fabrics; ++f)
            drawing->getTissusTable().append(new CDbTissusObject());
    }
    SmallDrawing(SmallDrawing const&) = delete;
    SmallDrawing& operator=(SmallDrawing const&) = delete;
    ~SmallDrawing()
    {
        for (CDbTissusObject* f : drawing->getTissusTable()) {
            if (f == nullptr)
                continue;
            for (CDbPieceObject* piece = f->Premiere_Piece; piece != nullptr; piece = piece->Get_Piece_Suivante()) {
                piece->Premier_Lien = nullptr;
                piece->Lien_Courant = nullptr;
            }
        }
    }

    CDbPieceObject* addPiece(short fabric, qint32 id, short style)
    {
        CDbPieceObject* piece = new CDbPieceObject(false);
        piece->Set_Num_ID(idOf(id));
        piece->Set_No_Style_Piece(style);
        CDbTissusObject* f = drawing->Avoir_Tissu(fabric);
        if (f->Premiere_Piece == nullptr) {
            f->Premiere_Piece = piece;
        } else {
            CDbPieceObject* last = f->Premiere_Piece;
            while (last->Get_Piece_Suivante() != nullptr)
                last = last->Get_Piece_Suivante();
            last->Set_Piece_Suivante(piece);
        }
        return piece;
    }

    Lien_Objet* newLink(qint32 id, std::int32_t direction = 0)
    {
        links.push_back(std::make_unique<Lien_Objet>());
        Lien_Objet* l = links.back().get();
        l->Set_Num_ID(idOf(id));
        l->Trait->Sens = direction;
        return l;
    }

    // Hangs the links on the piece in this order (a link sits in one chain only).
    static void hang(CDbPieceObject* piece, std::initializer_list<Lien_Objet*> chain)
    {
        Lien_Objet* previous = nullptr;
        for (Lien_Objet* l : chain) {
            if (previous == nullptr)
                piece->Premier_Lien = l;
            else
                previous->Lien_Suivant = l;
            previous = l;
        }
    }

    std::vector<std::unique_ptr<Lien_Objet>> links;
    std::unique_ptr<CDbMarkerDrawing> drawing;
};

} // namespace LinkTest
