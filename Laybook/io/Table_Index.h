#pragma once

// The index table at the end of a marker file: the body offsets at which certain
// records start, by kind (1 to 3 single positions: the summary's date stamp and
// keywords, the document layer count; 4 to 30 one list each). Offsets count from the
// first byte of the body as the writer builds it, before any enciphering.

#include <QList>

class QDataStream;

class t_Table_Index
{
public:
    t_Table_Index() = default;
    ~t_Table_Index() = default;

    // Kinds 1 to 3 set their position, 4 to 30 append to their list; others are ignored.
    void index(short kind, long position);
    // The table record at the stream's position, format 3.
    void write(QDataStream& stream) const;
    // The table of a whole body, read from the stream's device; the device returns to
    // where it was.
    void read(QDataStream& stream);

    // The list of a kind from 4 to 30.
    QList<long>& liste(short kind);
    QList<long> const& liste(short kind) const;

    short Format = 3;
    long Position_Date = 0;
    long Position_Mots_Cles = 0;
    long Position_Nombre_Layers = 1;
    // Kinds 4 to 30, in kind order.
    QList<long> Listes[27];
};

long LIB_Get_Date_Stamp_Table_Index(t_Table_Index* table);
long LIB_Get_Keywords_Table_Index(t_Table_Index** table);
long LIB_Get_Index_Nombre_De_Layers_Table_Index(t_Table_Index** table);
// Deletes the table and clears the pointer.
void LIB_Detruire_Table_Index(t_Table_Index** table);

namespace KivSystem {

// The index table of a marker file read for a search through files.
class SearchLookupTable
{
public:
    // 0 date stamp, 1 keywords, 2 to 7 the piece-information kinds 18 to 23, 8 the
    // style file names.
    enum Item {
        DateStamp = 0,
        Keywords = 1,
        PieceInfo18 = 2,
        PieceInfo23 = 7,
        StyleFile = 8
    };

    SearchLookupTable();
    SearchLookupTable(SearchLookupTable const&) = delete;
    SearchLookupTable& operator=(SearchLookupTable const&) = delete;
    ~SearchLookupTable();

    void read(QDataStream& stream);
    // One per pattern group of a piece.
    int pieceCount() const;
    long getKeywordsIndex() const;
    QList<long> getPosition(Item item) const;

private:
    // Owned.
    t_Table_Index* Table;
};

} // namespace KivSystem
