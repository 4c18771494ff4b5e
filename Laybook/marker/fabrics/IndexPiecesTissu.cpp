/*
 * Reads a fabric's piece chain once into a table, attaches that table to the fabric for its
 * lookups, and closes it on the fabric when the index is destroyed.
 */
#include "Laybook/marker/fabrics/IndexPiecesTissu.h"

#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/pieces/PieceObject.h"

namespace KivSystem {

CDbIndexPiecesTissu::CDbIndexPiecesTissu(CDbTissusObject& fabric)
{
    Ouvrir(&fabric);
}

CDbIndexPiecesTissu::CDbIndexPiecesTissu(CDbTissusObjectTable const& fabrics)
{
    for (CDbTissusObject* fabric : fabrics)
        Ouvrir(fabric);
}

CDbIndexPiecesTissu::~CDbIndexPiecesTissu()
{
    for (std::unique_ptr<CDbTablePiecesTissu> const& table : Tables) {
        if (table->Tissu != nullptr)
            table->Tissu->Fermer_Table_Pieces();
    }
}

void CDbIndexPiecesTissu::Ouvrir(CDbTissusObject* fabric)
{
    if (fabric == nullptr || fabric->Table_Pieces() != nullptr)
        return;
    auto table = std::make_unique<CDbTablePiecesTissu>();
    table->Tissu = fabric;
    for (CDbPieceObject* piece = fabric->Premiere_Piece; piece != nullptr; piece = piece->Get_Piece_Suivante()) {
        table->Pieces.push_back(piece);
        // emplace leaves an existing entry alone, so the piece kept for a style is the first one
        // in chain order.
        table->Premieres_Par_Style.emplace(piece->Get_No_Style_Piece(), piece);
    }
    if (!table->Pieces.empty())
        table->Premier_Style = table->Pieces.front()->Get_No_Style_Piece();
    table->Un_Seul_Style = table->Premieres_Par_Style.size() <= 1;
    Tables.push_back(std::move(table));
    // The table sits behind a unique_ptr, so this address stays valid when Tables grows and moves
    // its elements.
    fabric->Table_Ouverte = Tables.back().get();
}

} // namespace KivSystem
