/*
 * Checks the cipher from the inside out: first its tables and single blocks against published
 * values, then counter mode, then the conversion of text to bytes. The counter tests build on the
 * block tests, since they work out the expected keystream by enciphering hand-made counter blocks
 * with encrypt(). Counter mode XORs that keystream over the data, so it keeps the length and the
 * same step enciphers and deciphers. The text tests pin that keys and messages become one byte for
 * each character before any of this happens.
 */
#include "KivCore/core/BlowFish.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

using KivSystem::BlowFish;

namespace {

QByteArray hex(char const* digits)
{
    return QByteArray::fromHex(digits);
}

QList<unsigned char> bytes(QByteArray const& array)
{
    return KivSystem::byteArrayToBF_Byte(array);
}

// Enciphers one block with a cipher made just for it. The plain text must be exactly 8 bytes, as
// encrypt() gives an empty list for the other lengths tested below.
QByteArray ecb(QByteArray const& key, QByteArray const& plain)
{
    return KivSystem::BF_ByteToByteArray(BlowFish(key).encrypt(bytes(plain)));
}

// One known answer, each part as 16 hex digits, which is 8 bytes.
struct EcbCase {
    char const* key;
    char const* plain;
    char const* cipher;
};

// The published electronic-codebook vectors of the cipher.
const EcbCase kEcbCases[] = {
    {"0000000000000000", "0000000000000000", "4EF997456198DD78"},
    {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A"},
    {"3000000000000000", "1000000000000001", "7D856F9A613063F2"},
    {"1111111111111111", "1111111111111111", "2466DD878B963C9D"},
    {"0123456789ABCDEF", "1111111111111111", "61F9C3802281B096"},
    {"1111111111111111", "0123456789ABCDEF", "7D0CC630AFDA1EC7"},
    {"FEDCBA9876543210", "0123456789ABCDEF", "0ACEAB0FC6A0A28D"},
    {"7CA110454A1A6E57", "01A1D6D039776742", "59C68245EB05282B"},
    {"0131D9619DC1376E", "5CD54CA83DEF57DA", "B1B8CC0B250F09A0"},
    {"07A1133E4A0B2686", "0248D43806F67172", "1730E5778BEA1DA4"},
    {"3849674C2602319E", "51454B582DDF440A", "A25E7856CF2651EB"},
    {"04B915BA43FEB5B6", "42FD443059577FA2", "353882B109CE8F1A"},
    {"0113B970FD34F2CE", "059B5E0851CF143A", "48F4D0884C379918"},
    {"0170F175468FB5E6", "0756D8E0774761D2", "432193B78951FC98"},
    {"43297FAD38E373FE", "762514B829BF486A", "13F04154D69D1AE5"},
    {"07A7137045DA2A16", "3BDD119049372802", "2EEDDA93FFD39C79"},
    {"04689104C2FD3B2F", "26955F6835AF609A", "D887E0393C2DA6E3"},
    {"37D06BB516CB7546", "164D5E404F275232", "5F99D04F5B163969"},
    {"1F08260D1AC2465E", "6B056E18759F5CCA", "4A057A3B24D3977B"},
    {"584023641ABA6176", "004BD6EF09176062", "452031C1E4FADA8E"},
    {"025816164629B007", "480D39006EE762F2", "7555AE39F59B87BD"},
    {"49793EBC79B3258F", "437540C8698F3CFA", "53C55F9CB49FC019"},
    {"4FB05E1515AB73A7", "072D43A077075292", "7A8E7BFA937E89A3"},
    {"49E95D6D4CA229BF", "02FE55778117F12A", "CF9C5D7A4986ADB5"},
    {"018310DC409B26D6", "1D9D5C5018F728C2", "D1ABB290658BC778"},
    {"1C587F1C13924FEF", "305532286D6F295A", "55CB3774D13EF201"},
    {"0101010101010101", "0123456789ABCDEF", "FA34EC4847B268B2"},
    {"1F1F1F1F0E0E0E0E", "0123456789ABCDEF", "A790795108EA3CAE"},
    {"E0FEE0FEF1FEF1FE", "0123456789ABCDEF", "C39E072D9FAC631D"},
    {"0000000000000000", "FFFFFFFFFFFFFFFF", "014933E0CDAFF6E4"},
    {"FFFFFFFFFFFFFFFF", "0000000000000000", "F21E9A77B71C49BC"},
    {"0123456789ABCDEF", "0000000000000000", "245946885754369A"},
    {"FEDCBA9876543210", "FFFFFFFFFFFFFFFF", "6B5C5A9C5D9E0A5A"},
};

TEST(BlowFishTables, AreTheDigitsOfPi)
{
    // The first and last entries of both tables: 18 subkeys, and 4 boxes of 256 words. A table
    // that is shifted or cut short shows here, while a wrong word in between is left to the block
    // vectors.
    EXPECT_EQ(KivSystem::BF_P_BOXES[0], 0x243F6A88u);
    EXPECT_EQ(KivSystem::BF_P_BOXES[17], 0x8979FB1Bu);
    EXPECT_EQ(KivSystem::BF_S_BOXES[0][0], 0xD1310BA6u);
    EXPECT_EQ(KivSystem::BF_S_BOXES[3][255], 0x3AC372E6u);
}

TEST(BlowFishBlock, PublishedVectorsEncipherAndDecipher)
{
    for (EcbCase const& c : kEcbCases) {
        SCOPED_TRACE(std::string(c.key) + " / " + c.plain);
        const QByteArray plain = hex(c.plain);
        const QByteArray expected = hex(c.cipher);
        // Compared as hex text so that a failure prints readable digits instead of raw bytes.
        EXPECT_EQ(ecb(hex(c.key), plain).toHex().toUpper(), expected.toHex().toUpper());

        // cipher() takes and gives the big-endian halves of the block.
        const BlowFish cipher(hex(c.key));
        // Joins four bytes into a word, the first one highest: 01 23 45 67 gives 0x01234567. The
        // cast to uchar matters where char is signed, because a byte from 0x80 on would otherwise
        // spread its sign over the higher bits.
        auto half = [](QByteArray const& b, int at) {
            return (unsigned(uchar(b[at])) << 24) | (unsigned(uchar(b[at + 1])) << 16)
                   | (unsigned(uchar(b[at + 2])) << 8) | unsigned(uchar(b[at + 3]));
        };
        unsigned left = 0;
        unsigned right = 0;
        // With 1 as the third argument the block is deciphered: the halves of the cipher text go
        // in and those of the plain text must come out.
        cipher.cipher(half(expected, 0), half(expected, 4), 1, &left, &right);
        EXPECT_EQ(left, half(plain, 0));
        EXPECT_EQ(right, half(plain, 4));
    }
}

TEST(BlowFishBlock, PublishedSetKeyVectorsFrom8To24Bytes)
{
    // Key prefixes of one long key, plaintext FEDCBA9876543210. The published
    // entries for 1 to 7 bytes repeat the short key; this schedule pads it with
    // zeros instead, so they do not apply.
    const QByteArray longKey = hex("F0E1D2C3B4A5968778695A4B3C2D1E0F0011223344556677");
    // Entry 0 belongs to a key of 8 bytes and entry 16 to one of 24, so a key length is looked up
    // at length - 8.
    const char* const expected[] = {
        "E87A244E2CC85E82", "15750E7A4F4EC577", "122BA70B3AB64AE0", "3A833C9AFFC537F6",
        "9409DA87A90F6BF2", "884F80625060B8B4", "1F85031C19E11968", "79D9373A714CA34F",
        "93142887EE3BE15C", "03429E838CE2D14B", "A4299E27469FF67B", "AFD5AED1C1BC96A8",
        "10851C0E3858DA9F", "E6F51ED79B9DB21F", "64A6E14AFD36B46F", "80C7D7D45A5479AD",
        "05044B62FA52D080",
    };
    for (int length = 8; length <= 24; ++length) {
        SCOPED_TRACE(length);
        EXPECT_EQ(ecb(longKey.left(length), hex("FEDCBA9876543210")), hex(expected[length - 8]));
    }
}

TEST(BlowFishBlock, ShortKeysArePaddedWithZerosAndLongKeysCut)
{
    const QByteArray plain = hex("0123456789ABCDEF");
    EXPECT_EQ(ecb(hex("A1B2C3"), plain), ecb(hex("A1B2C30000000000"), plain));
    EXPECT_EQ(ecb(QByteArray(), plain), ecb(QByteArray(8, '\0'), plain));

    // Sixty differing bytes, four more than the cipher uses.
    QByteArray sixty;
    for (int i = 0; i < 60; ++i)
        sixty.append(char(i * 7 + 1));
    // Bytes 57 to 60 change nothing, while leaving out byte 56 does, so the cut lies exactly at
    // 56.
    EXPECT_EQ(ecb(sixty, plain), ecb(sixty.left(56), plain));
    EXPECT_NE(ecb(sixty.left(56), plain), ecb(sixty.left(55), plain));
}

TEST(BlowFishBlock, WrongBlockLengthGivesEmptyList)
{
    const BlowFish cipher(QByteArray("key"));
    // One byte too few, one too many and none at all: encrypt() neither pads nor cuts a block, it
    // refuses it.
    EXPECT_TRUE(cipher.encrypt(QList<unsigned char>(7, 0)).isEmpty());
    EXPECT_TRUE(cipher.encrypt(QList<unsigned char>(9, 0)).isEmpty());
    EXPECT_TRUE(cipher.encrypt(QList<unsigned char>()).isEmpty());
}

TEST(BlowFishCounter, KeystreamBlocksHoldTheCounterLittleEndian)
{
    // Counter 0 and counter 1 (block 01 00 00 00 00 00 00 00) under the all-zero key.
    const QByteArray out = BlowFish::encryptCTR(QByteArray(16, '\0'), QByteArray());
    // Enciphering zeros shows the keystream itself, because XOR with zero changes nothing. The 16
    // bytes are therefore the enciphered counters 0 and 1.
    EXPECT_EQ(out, hex("4EF997456198DD78" "44D3C22953E8F4B4"));
    // Enciphering the second counter block alone must give the second half. With the counter
    // stored most significant byte first, the 1 would stand in the last byte and the halves would
    // differ.
    EXPECT_EQ(ecb(QByteArray(), hex("0100000000000000")), out.mid(8));
}

TEST(BlowFishCounter, KnownTexts)
{
    const QByteArray fox("The quick brown fox");
    // The 19 characters take two whole keystream blocks and 3 bytes of a third, and give 19 bytes.
    // The byte, text and Base64 forms below must all agree on these same bytes.
    EXPECT_EQ(BlowFish::encryptCTR(fox, QByteArray("secret")), hex("324F609BBF24280B29362D0D7C7620BC72FF44"));
    EXPECT_EQ(BlowFish::encryptCTRAscii(QStringLiteral("The quick brown fox"), QStringLiteral("secret")),
              hex("324F609BBF24280B29362D0D7C7620BC72FF44"));
    EXPECT_EQ(BlowFish::encryptCTRBase64(QStringLiteral("The quick brown fox"), QStringLiteral("secret")),
              QStringLiteral("MtEoc3TA7G3vC8FJzVNREdiTLt=="));
    EXPECT_EQ(BlowFish::decryptCTRBase64(QStringLiteral("MtEoc3TA7G3vC8FJzVNREdiTLt=="), QStringLiteral("secret")),
              QStringLiteral("The quick brown fox"));
    EXPECT_EQ(BlowFish::decryptCTRAscii(hex("324F609BBF24280B29362D0D7C7620BC72FF44"), QStringLiteral("secret")),
              QStringLiteral("The quick brown fox"));
}

TEST(BlowFishCounter, EveryCallRestartsTheKeystream)
{
    BlowFish cipher(QByteArray("file key"));
    const QByteArray data("0123456789abcdefghij");
    const QByteArray once = cipher.encryptCTR(data);
    // The second call on the same object must start again at counter 0. If the counter ran on
    // between calls, this result would differ and decryptCTR() could not undo the first one.
    EXPECT_EQ(cipher.encryptCTR(data), once);
    EXPECT_EQ(cipher.decryptCTR(once), data);
    // A prefix enciphers to the prefix of the whole: one keystream for every message.
    EXPECT_EQ(cipher.encryptCTR(data.left(9)), once.left(9));
}

TEST(BlowFishCounter, RoundTripKeepsLengthForEveryForm)
{
    BlowFish cipher(QByteArray("k"));
    // Lengths just below, at and above one and two blocks of 8, together with the empty message
    // and a long one.
    for (int length : {0, 1, 7, 8, 9, 16, 17, 1000}) {
        SCOPED_TRACE(length);
        QByteArray data;
        for (int i = 0; i < length; ++i)
            data.append(char(i * 37 + 3));
        const QByteArray enciphered = cipher.encryptCTR(data);
        EXPECT_EQ(enciphered.size(), length);
        EXPECT_EQ(cipher.decryptCTR(enciphered), data);
        // The static forms take the key with each call and must undo each other just as the two
        // methods of one object do.
        EXPECT_EQ(BlowFish::decryptCTR(BlowFish::encryptCTR(data, "k"), "k"), data);

        const QList<unsigned char> list = bytes(data);
        // The list form must give the same bytes as the QByteArray form, not merely survive its
        // own round trip.
        EXPECT_EQ(cipher.encryptCTR(list), bytes(enciphered));
        EXPECT_EQ(cipher.decryptCTR(cipher.encryptCTR(list)), list);
    }
}

TEST(BlowFishCounter, NineBytesUseTwoKeystreamBlocks)
{
    BlowFish cipher(QByteArray("nine"));
    const QByteArray zeros(9, '\0');
    // Zeros again, so the result is the bare keystream, cut after 9 bytes.
    const QByteArray stream = cipher.encryptCTR(zeros);
    const QList<unsigned char> block0 = cipher.encrypt(bytes(hex("0000000000000000")));
    const QList<unsigned char> block1 = cipher.encrypt(bytes(hex("0100000000000000")));
    EXPECT_EQ(stream.left(8), KivSystem::BF_ByteToByteArray(block0));
    // The ninth byte is the first of the block for counter 1; the other seven bytes of that block
    // go unused.
    EXPECT_EQ(uchar(stream[8]), block1.at(0));
}

TEST(BlowFishCounter, LongMessagesTakeTheKeystreamOfEveryCounterInTurn)
{
    // The keystream, block by block: the counter, least significant byte first,
    // enciphered alone. Lengths around whole runs of blocks and counters past 255.
    BlowFish cipher(QByteArray("long message key"));
    // More than 256 blocks, so that the counter outgrows its first byte and a carry that gets lost
    // would be seen.
    const int blocks = 300;
    QByteArray keystream;
    for (int counter = 0; counter < blocks; ++counter) {
        QByteArray block(8, '\0');
        // Low byte first: counter 255 is FF 00 and counter 256 is 00 01. The remaining six bytes
        // stay zero, as two are enough for 300.
        block[0] = char(counter & 0xFF);
        block[1] = char(counter >> 8);
        keystream += KivSystem::BF_ByteToByteArray(cipher.encrypt(bytes(block)));
    }
    // The last two lengths are 2397 and 2400 bytes: one stops five bytes into the final block, the
    // other fills it.
    for (int length : {31, 32, 33, 40, 63, 64, 65, 8 * blocks - 3, 8 * blocks}) {
        SCOPED_TRACE(length);
        EXPECT_EQ(cipher.encryptCTR(QByteArray(length, '\0')), keystream.left(length));
        QByteArray text(length, '\0');
        // Built by hand as keystream XOR text, so the check does not lean on a round trip, which
        // would also pass with a wrong keystream.
        QByteArray expected = keystream.left(length);
        for (int i = 0; i < length; ++i) {
            text[i] = char(i * 37 + 3);
            expected[i] = char(expected[i] ^ text[i]);
        }
        EXPECT_EQ(BlowFish::encryptCTR(text, QByteArray("long message key")), expected);
    }
}

TEST(BlowFishCounter, AsciiDecipheringStopsAtZeroByte)
{
    // Put together in three steps because a zero inside a single literal would end it. All 12
    // bytes are enciphered; the loss happens only on the way back to text.
    QByteArray plain("before");
    plain.append('\0');
    plain.append("after");
    const QByteArray enciphered = BlowFish::encryptCTR(plain, "key");
    EXPECT_EQ(BlowFish::decryptCTRAscii(enciphered, QStringLiteral("key")), QStringLiteral("before"));

    // Latin-1 bytes come back as their characters.
    const QString accented = QString::fromLatin1("caf\xE9 \xFF");
    EXPECT_EQ(BlowFish::decryptCTRAscii(BlowFish::encryptCTRAscii(accented, "key"), "key"), accented);
}

TEST(BlowFishText, EightBitConversionGivesZeroBeyondLatin1)
{
    const QString text = QStringLiteral("A\u00E9\u20AC");
    // The euro sign is U+20AC. It must become 0, not its low byte AC, so such characters are lost
    // but still take up their place.
    const QList<unsigned char> expected{0x41, 0xE9, 0x00};
    EXPECT_EQ(KivSystem::asciiToBF_Byte(text), expected);
    // The length 3 takes in the zero that ends the literal, which gives the bytes 41 E9 00 of the
    // list above.
    EXPECT_EQ(BlowFish::encryptCTRAscii(text, QStringLiteral("k")),
              BlowFish::encryptCTR(QByteArray("A\xE9", 3), QByteArray("k")));
    EXPECT_EQ(BlowFish::encryptCTRAscii(text, QStringLiteral("k")).size(), 3);
}

TEST(BlowFishText, TextKeyEqualsItsLatin1Bytes)
{
    const QByteArray data("some data to hide");
    const QString key = QString::fromLatin1("cl\xE9 secr\xE8te");
    // Accented letters up to U+00FF keep their number as a byte, so a key typed as text and the
    // same key in Latin-1 bytes open the same data.
    EXPECT_EQ(BlowFish(key).encryptCTR(data), BlowFish(key.toLatin1()).encryptCTR(data));

    // A character beyond U+00FF is the byte 0, not the '?' that toLatin1 would give.
    const QString wide = QStringLiteral("k\u0152y");
    // The length is given because a key built from the bare literal would stop at the zero and be
    // just "k".
    EXPECT_EQ(BlowFish(wide).encryptCTR(data), BlowFish(QByteArray("k\0y", 3)).encryptCTR(data));
    EXPECT_NE(BlowFish(wide).encryptCTR(data), BlowFish(QByteArray("k?y")).encryptCTR(data));
}

TEST(BlowFishText, ConvertersKeepEveryByte)
{
    // The length is needed here too, as the first byte is already zero. The four bytes are the
    // ends of both halves of the range, where a signed char would change its sign.
    const QByteArray raw("\x00\x7F\x80\xFF", 4);
    const QList<unsigned char> list{0x00, 0x7F, 0x80, 0xFF};
    EXPECT_EQ(KivSystem::byteArrayToBF_Byte(raw), list);
    EXPECT_EQ(KivSystem::BF_ByteToByteArray(list), raw);
}

// The input is the Base64 text of KnownTexts with a blank and a euro sign put in. Once both are
// skipped, the rest falls into the same groups of four, so the whole sentence comes back.
TEST(BlowFishText, InvalidBase64DecodesAsFarAsItGoes)
{
    // Characters outside the alphabet are skipped, as QByteArray::fromBase64 does.
    EXPECT_EQ(BlowFish::decryptCTRBase64(QStringLiteral("MtEm c3UB\u20AC4Y8dN8ZWsIDKPepWDw=="),
                                         QStringLiteral("secret")),
              QStringLiteral("The quick brown fox"));
}

} // namespace
