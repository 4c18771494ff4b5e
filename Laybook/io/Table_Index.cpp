/*
 * Gathers record offsets by kind, saves them as a format 3 table and loads formats 1 to 3 back.
 * The row layout lives in groups(), which writing and reading walk in the same order, so a change
 * there changes the file format. The table ends with its own start position: reading begins at the
 * last four bytes of the device and jumps from there. SearchLookupTable owns one table and answers
 * lookups from what its read stored.
 */
#include "Laybook/io/Table_Index.h"

#include "KivCore/core/Exceptions.h"

#include <QDataStream>
#include <QIODevice>

#include <limits>
#include <vector>

namespace {

constexpr short kFirstListKind = 4;
constexpr short kLastKind = 30;
constexpr short kWrittenFormat = 3;

// One group of the table: its entries are counted by one kind, and entry i carries
// element i of each kind of the row. Older formats left some groups or kinds out.
struct Group
{
    short countKind;
    // In a table of an older format the group is absent altogether, count included.
    short firstFormat;
    std::vector<short> kinds;
    // The kinds of the row in formats before the current one, when they differ.
    short reducedBefore;
    std::vector<short> reducedKinds;

    // A reducedBefore of 0 is below every accepted format, so such a group uses its full row. The
    // group counted by kind 12 has 3 there: format 2 reads three kinds per entry, format 3 reads
    // four.
    std::vector<short> const& kindsFor(short format) const { return format < reducedBefore ? reducedKinds : kinds; }
};

std::vector<Group> const& groups()
{
    static std::vector<Group> const table = {
        {5, 1, {4, 5}, 2, {5}},
        {6, 2, {6, 7, 8, 9, 10, 11}, 0, {}},
        {12, 2, {12, 13, 14, 15}, 3, {12, 14, 15}},
        {18, 1, {18, 19, 20, 21, 22, 23}, 0, {}},
        {17, 2, {16, 17, 24, 25, 26, 27, 28, 29, 30}, 0, {}},
    };
    return table;
}

QString unexpectedErrorText()
{
    return QCoreApplication::translate("QCoreApplication", "Unexpected error.");
}

// Puts the device back where the reader found it, whichever way the read ends.
class DevicePositionKeeper
{
public:
    explicit DevicePositionKeeper(QIODevice* device) : mDevice(device), mPosition(device->pos()) {}
    ~DevicePositionKeeper()
    {
        if (!mDevice->isSequential())
            mDevice->seek(mPosition);
    }
    DevicePositionKeeper(DevicePositionKeeper const&) = delete;
    DevicePositionKeeper& operator=(DevicePositionKeeper const&) = delete;

private:
    QIODevice* mDevice;
    qint64 mPosition;
};

} // namespace

QList<long>& t_Table_Index::liste(short kind)
{
    KIV_ASSERT(kind >= kFirstListKind && kind <= kLastKind);
    // Kind 4 sits at index 0 and kind 30 at index 26, the last of the 27 lists.
    return Listes[kind - kFirstListKind];
}

QList<long> const& t_Table_Index::liste(short kind) const
{
    KIV_ASSERT(kind >= kFirstListKind && kind <= kLastKind);
    return Listes[kind - kFirstListKind];
}

void t_Table_Index::index(short kind, long position)
{
    switch (kind) {
    case 1:
        Position_Date = position;
        break;
    case 2:
        Position_Mots_Cles = position;
        break;
    case 3:
        Position_Nombre_Layers = position;
        break;
    default:
        if (kind >= kFirstListKind && kind <= kLastKind)
            Listes[kind - kFirstListKind].append(position);
        break;
    }
}

void t_Table_Index::write(QDataStream& stream) const
{
    KIV_ASSERT(stream.device());
    // Every check comes before the first byte, so a refused table leaves no half record.
    for (Group const& group : groups()) {
        qsizetype const count = liste(group.countKind).size();
        if (count > std::numeric_limits<qint16>::max())
            KIV_THROW(KivSystem::FatalError(unexpectedErrorText()));
        // Row i takes element i of each kind, so a list shorter than the count would be read past
        // its end. The surplus of a longer list is not written.
        for (short kind : group.kinds)
            KIV_ASSERT(liste(kind).size() >= count);
    }

    // Taken before the first field, since the trailer must name where the table starts.
    qint64 const tablePosition = stream.device()->pos();
    stream << qint16(kWrittenFormat) << qint32(Position_Date) << qint32(Position_Mots_Cles)
           << qint32(Position_Nombre_Layers);
    for (Group const& group : groups()) {
        qsizetype const count = liste(group.countKind).size();
        stream << qint16(count);
        for (qsizetype i = 0; i < count; ++i) {
            for (short kind : group.kinds)
                stream << qint32(liste(kind).at(i));
        }
    }
    // Reading looks for this value in the last four bytes of the device, so nothing may follow it
    // in the body.
    stream << qint32(tablePosition);
}

void t_Table_Index::read(QDataStream& stream)
{
    QIODevice* device = stream.device();
    KIV_ASSERT(device);
    // Built before the first seek, so the exceptions thrown below restore the position too.
    DevicePositionKeeper keeper(device);

    qint64 const size = device->size();
    if (size < 4 || !device->seek(size - 4))
        KIV_THROW(KivSystem::IOError(device->errorString()));
    qint32 tablePosition = 0;
    stream >> tablePosition;
    // The start may not lie beyond the trailer: in a body of 100 bytes, 96 passes and 97 is
    // refused.
    if (stream.status() != QDataStream::Ok || tablePosition < 0 || tablePosition > size - 4
        || !device->seek(tablePosition))
        KIV_THROW(KivSystem::IOError(device->errorString()));

    qint16 format = 0;
    stream >> format;
    KIV_ASSERT(format >= 1 && format <= 3);
    Format = format;

    qint32 position = 0;
    stream >> position;
    Position_Date = position;
    stream >> position;
    Position_Mots_Cles = position;
    // Format 1 stores no layer count, so the field keeps its value, 1 in a new table.
    if (format >= 2) {
        stream >> position;
        Position_Nombre_Layers = position;
    }

    for (Group const& group : groups()) {
        // Nothing may be read for an absent group, or the next fields would shift. Its lists keep
        // what they held.
        if (format < group.firstFormat)
            continue;
        // Clears the full row, including kinds that this format leaves out, so a second read into
        // the same table does not mix old and new entries.
        for (short kind : group.kinds)
            liste(kind).clear();
        std::vector<short> const& kinds = group.kindsFor(format);
        qint16 count = 0;
        stream >> count;
        for (qint16 i = 0; i < count && stream.status() == QDataStream::Ok; ++i) {
            for (short kind : kinds) {
                stream >> position;
                if (stream.status() != QDataStream::Ok)
                    break;
                liste(kind).append(position);
            }
        }
        KIV_ASSERT(stream.status() == QDataStream::Ok);
        // Catches a negative count as well: -1 reads no row, and the empty list's size 0 differs
        // from it.
        for (short kind : kinds)
            KIV_ASSERT(liste(kind).size() == count);
    }
}

long LIB_Get_Date_Stamp_Table_Index(t_Table_Index* table)
{
    KIV_ASSERT(table);
    return table->Position_Date;
}

long LIB_Get_Keywords_Table_Index(t_Table_Index** table)
{
    KIV_ASSERT(table && *table);
    return (*table)->Position_Mots_Cles;
}

long LIB_Get_Index_Nombre_De_Layers_Table_Index(t_Table_Index** table)
{
    KIV_ASSERT(table && *table);
    return (*table)->Position_Nombre_Layers;
}

void LIB_Detruire_Table_Index(t_Table_Index** table)
{
    KIV_ASSERT(table);
    // Deleting a null pointer does nothing, so a second call on the same variable is harmless.
    delete *table;
    *table = nullptr;
}

namespace KivSystem {

SearchLookupTable::SearchLookupTable() : Table(new t_Table_Index()) {}

SearchLookupTable::~SearchLookupTable()
{
    delete Table;
}

void SearchLookupTable::read(QDataStream& stream)
{
    Table->read(stream);
}

int SearchLookupTable::pieceCount() const
{
    // Kind 18 counts the rows of its group, so this length also holds for kinds 19 to 23 after a
    // read.
    return int(Table->liste(18).size());
}

long SearchLookupTable::getKeywordsIndex() const
{
    return Table->Position_Mots_Cles;
}

QList<long> SearchLookupTable::getPosition(Item item) const
{
    int const value = int(item);
    if (value == DateStamp)
        return {Table->Position_Date};
    if (value == Keywords)
        return {Table->Position_Mots_Cles};
    // Items 2 to 7 map in order onto kinds 18 to 23: item 4 gives 18 + 4 - 2 = 20.
    if (value >= PieceInfo18 && value <= PieceInfo23)
        return Table->liste(short(18 + value - PieceInfo18));
    if (value == StyleFile)
        return Table->liste(5);
    return {};
}

} // namespace KivSystem
