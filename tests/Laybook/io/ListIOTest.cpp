// Counted lists in the records: the int16 count, the elements, and counts the
// file cannot hold.

#include "Laybook/io/ListIO.h"

#include "tests/Laybook/LaybookTestSupport.h"

#include <gtest/gtest.h>

using LaybookTest::fromHexText;
using LaybookTest::hexText;
using LaybookTest::Reading;
using LaybookTest::recordBytes;
using LaybookTest::thrownText;

namespace {

// Element writer handed to writeList, which calls it once per element after writing the count
// itself.
void ecrireCourt(QDataStream& s, short valeur)
{
    s << qint16(valeur);
}

short lireCourt(QDataStream& s)
{
    // QDataStream also yields 0 when the read fails, so the reader reports a failure through the
    // status and not through its return value.
    qint16 valeur = 0;
    s >> valeur;
    return valeur;
}

} // namespace

TEST(ListRecords, CountAsInt16ThenEachElement)
{
    // Three elements give the count 0003; -1 becomes FFFF and shows that elements keep their sign.
    const QList<short> valeurs{10, 20, -1};
    const QByteArray octets = recordBytes([&](QDataStream& s) { KivSystem::writeList(s, valeurs, ecrireCourt); });
    EXPECT_EQ(hexText(octets), "00 03 00 0A 00 14 FF FF");

    Reading in(octets);
    EXPECT_EQ(KivSystem::readList(in.stream, lireCourt), valeurs);
    EXPECT_TRUE(in.stream.atEnd());
    const QByteArray encore = recordBytes([&](QDataStream& s) { KivSystem::writeList(s, valeurs, ecrireCourt); });
    EXPECT_EQ(encore, octets);

    EXPECT_EQ(hexText(recordBytes([](QDataStream& s) { KivSystem::writeList(s, QList<short>(), ecrireCourt); })),
              "00 00");

    // The count given by the caller.
    Reading donne(fromHexText("00 07 00 08 00 09"));
    // With a count from the caller, readList reads no count from the stream: 7 is the first
    // element, and two elements take four bytes, leaving the 9 unread.
    EXPECT_EQ(KivSystem::readList(donne.stream, lireCourt, short(2)), (QList<short>{7, 8}));
    EXPECT_EQ(donne.position(), 4);
}

TEST(ListRecords, CountsOfZeroOrLessReadNothingMore)
{
    struct Cas
    {
        char const* octets;
        short donne;
    };
    // Each case runs twice, with the count stored in the bytes and with the same count passed in.
    // The first run consumes the two count bytes, the second none.
    for (Cas c : {Cas{"00 00 00 05", 0}, Cas{"FF FF 00 05", -1}, Cas{"80 00 00 05", -32768}}) {
        SCOPED_TRACE(c.octets);
        int appels = 0;
        const auto lecteur = [&appels](QDataStream& s) {
            ++appels;
            return lireCourt(s);
        };
        Reading stocke(fromHexText(c.octets));
        EXPECT_TRUE(KivSystem::readList(stocke.stream, lecteur).isEmpty());
        EXPECT_EQ(stocke.position(), 2);
        Reading donne(fromHexText(c.octets));
        EXPECT_TRUE(KivSystem::readList(donne.stream, lecteur, c.donne).isEmpty());
        EXPECT_EQ(donne.position(), 0);
        EXPECT_EQ(appels, 0);
    }
}

TEST(ListRecords, ALongerListThanTheCountHoldsIsRefusedBeforeWriting)
{
    // 32767 is the largest count an int16 holds, so this list must still pass in full.
    QList<short> longue(32767, 1);
    int appels = 0;
    const auto ecrivain = [&appels](QDataStream& s, short valeur) {
        ++appels;
        ecrireCourt(s, valeur);
    };
    const QByteArray pleine = recordBytes([&](QDataStream& s) { KivSystem::writeList(s, longue, ecrivain); });
    EXPECT_EQ(pleine.size(), 2 + 2 * 32767);
    EXPECT_EQ(hexText(pleine.left(2)), "7F FF");
    Reading in(pleine);
    EXPECT_EQ(KivSystem::readList(in.stream, lireCourt).size(), 32767);

    longue.append(1);
    // The successful write has already raised the counter, so it is cleared before checking that
    // the refusal comes ahead of the first element.
    appels = 0;
    QByteArray trop;
    {
        // An inner scope ends the stream before the array is inspected.
        QDataStream s(&trop, QIODevice::WriteOnly);
        KivSystem::setupRecordStream(s);
        EXPECT_EQ(thrownText<KivSystem::FatalError>([&] { KivSystem::writeList(s, longue, ecrivain); }),
                  "Unexpected error.");
    }
    EXPECT_TRUE(trop.isEmpty());
    EXPECT_EQ(appels, 0);
}

TEST(ListRecords, ATruncatedListStopsAtTheFailedRead)
{
    int appels = 0;
    const auto lecteur = [&appels](QDataStream& s) {
        ++appels;
        return lireCourt(s);
    };
    // The count announces five elements, but the bytes hold one and a half. The second call fails
    // and stops the loop, yet its result stays in the list; hence two calls and two elements, of
    // which only the first has a meaningful value.
    Reading in(fromHexText("00 05 00 01 00"));
    const QList<short> lus = KivSystem::readList(in.stream, lecteur);
    EXPECT_EQ(in.stream.status(), QDataStream::ReadPastEnd);
    EXPECT_EQ(appels, 2);
    ASSERT_EQ(lus.size(), 2);
    EXPECT_EQ(lus.front(), 1);
}
