#pragma once

// A table of the pieces that hold the drawing's pattern links, built for a pass that
// writes or reads the line info of many contour links: the marker file's writer and
// reader. A line info record names its pattern link by the piece that holds it, and
// the search behind the record walks every piece of every fabric, so without the
// table a pass over the links of the pieces' sizes and of the polygons walks the
// drawing once per link.
// While an index is open on a drawing, the line info (TraitInfo.h) takes the holder
// it writes and the link it reads from the table, with the search's answers: the last
// piece in fabric then chain order whose first link of the link's identifier it is;
// and, reading, the link the walk holds where it stops or ends, duplicated piece
// identifiers included.
//
// The table takes in the pieces there when it opens, and later ones when a lookup
// finds them at the end of the last chain it took in, or in the fabrics after it up to
// the first slot of the fabric table that holds none. So it follows the reader, which
// sizes the fabric table, fills the fabrics in order and hangs each piece at the end of
// its chain before reading the piece's size records: every lookup sees the pieces the
// walk would see at that moment. A piece taken in keeps its identifier, style, links
// and place while the index is open, and nothing is inserted before it.
// Opened on a drawing that has a table already, an index leaves that one in place.
//
// The table keeps pointers into the chains it followed, so every fabric it follows
// knows it: the fabric's own steps that change or free its chain (a piece inserted or
// removed, the fabric destroyed, as when a reader replaces a fabric of a drawing that
// holds pieces) close it with the fabric's piece table, and the searches walk again.

#include "Laybook/base/CDbID.h"

#include <map>
#include <memory>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

class Lien_Objet;

namespace KivSystem {

class CDbMarkerDrawing;
class CDbPieceObject;
class CDbTissusObject;

class CDbTablePorteursLiens
{
public:
    explicit CDbTablePorteursLiens(CDbMarkerDrawing& drawing);
    CDbTablePorteursLiens(CDbTablePorteursLiens const&) = delete;
    CDbTablePorteursLiens& operator=(CDbTablePorteursLiens const&) = delete;

    // The piece a line info of the link names, or null.
    CDbPieceObject const* Porteur(Lien_Objet const* link);
    // The link a line info record naming the piece, the link and the holder's style
    // finds, or null.
    Lien_Objet* Lien_Nomme(CDbID piece, CDbID link, short style);

    // Closes the table on its drawing, if still open.
    void Fermer();
    // The drawing's part of closing: no fabric names the table any more.
    void Detacher();

    // Null once the drawing closed the table or was destroyed.
    CDbMarkerDrawing* Drawing = nullptr;

private:
    // A search over a duplicated piece identifier: it found its link, or no piece from
    // Debut on has stopped it yet.
    struct Recherche
    {
        int Debut = 0;
        bool Arretee = false;
        Lien_Objet* Lien = nullptr;
    };

    void Rattraper();
    void Suivre_Tissu();
    void Prendre(CDbPieceObject const& piece);
    Lien_Objet* Premier_Lien(int position, CDbID link) const;
    int Premier_Arret(std::vector<int> const& positions, CDbID piece, CDbID link, short style, int from, int to) const;

    // The fabrics followed, each naming the table until it closes.
    std::vector<CDbTissusObject*> Tissus_Suivis;
    // The fabric followed, -1 before the first, and its last piece taken in.
    short Tissu_Suivi = -1;
    CDbPieceObject const* Derniere = nullptr;
    // The pieces taken in, by position in fabric then chain order.
    std::vector<CDbPieceObject const*> Pieces;
    // Each piece's first link of every identifier its links carry.
    std::map<std::pair<int, CDbID>, Lien_Objet*> Premiers;
    // The last position whose first link of its identifier the link is.
    std::unordered_map<Lien_Objet const*, int> Porteurs;
    std::map<CDbID, std::vector<int>> Positions_Id;
    std::map<short, std::vector<int>> Positions_Style;
    // The positions of a piece identifier whose piece has a link of a link identifier.
    std::map<std::pair<CDbID, CDbID>, std::vector<int>> Detenteurs;
    std::map<std::tuple<CDbID, CDbID, short>, Recherche> Recherches;
};

class CDbIndexPorteursLiens
{
public:
    explicit CDbIndexPorteursLiens(CDbMarkerDrawing& drawing);
    CDbIndexPorteursLiens(CDbIndexPorteursLiens const&) = delete;
    CDbIndexPorteursLiens& operator=(CDbIndexPorteursLiens const&) = delete;
    ~CDbIndexPorteursLiens();

private:
    std::unique_ptr<CDbTablePorteursLiens> Table;
};

} // namespace KivSystem
