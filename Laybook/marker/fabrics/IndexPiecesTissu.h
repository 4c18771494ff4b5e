#pragma once

// A table of a fabric's piece chain, built once for a pass that looks up the piece of
// every polygon it meets: the marker file's writer and reader, the exports, the job
// generators. The chain hands out a piece only by walking from its start, so without
// the table a pass over polygons that name pieces near its end walks the chain once
// per polygon.
// While a table is open on a fabric, the fabric's lookup by index
// (Trouve_Piece_Selon_Index), its first piece of a style (Premiere_Piece_Style_Tissu)
// and the questions whether a style has pieces in it (Tissu_Implique_par_Style) and
// whether all its pieces are of one style (Un_Seul_Style_Dans_Tissu) read the table,
// with the walk's answers and errors. The exports and the plot header ask for the
// first piece of every style, per layer too.
//
// The chain must stay as it is while a table is open on it. The fabric's own
// insertion and removal of a piece close the table (the lookups walk again), and a
// fabric destroyed first leaves its table nothing to close. Opened on a fabric that
// has a table already, an index leaves that one in place.

#include <map>
#include <memory>
#include <vector>

namespace KivSystem {

class CDbPieceObject;
class CDbTissusObject;
class CDbTissusObjectTable;

// What an open table holds of one fabric's chain.
struct CDbTablePiecesTissu
{
    // Null once the fabric closed the table or was destroyed.
    CDbTissusObject* Tissu = nullptr;
    // The piece of index i at i - 1.
    std::vector<CDbPieceObject*> Pieces;
    // The first piece's style, 0 without pieces, and whether every piece has it.
    short Premier_Style = 0;
    bool Un_Seul_Style = true;
    // The first piece of each style the chain holds.
    std::map<short, CDbPieceObject*> Premieres_Par_Style;
};

class CDbIndexPiecesTissu
{
public:
    explicit CDbIndexPiecesTissu(CDbTissusObject& fabric);
    // Every fabric of a drawing's table.
    explicit CDbIndexPiecesTissu(CDbTissusObjectTable const& fabrics);
    CDbIndexPiecesTissu(CDbIndexPiecesTissu const&) = delete;
    CDbIndexPiecesTissu& operator=(CDbIndexPiecesTissu const&) = delete;
    ~CDbIndexPiecesTissu();

private:
    void Ouvrir(CDbTissusObject* fabric);

    std::vector<std::unique_ptr<CDbTablePiecesTissu>> Tables;
};

} // namespace KivSystem
