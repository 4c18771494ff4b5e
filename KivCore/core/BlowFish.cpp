/*
 * Enciphers bytes and text with the Blowfish block cipher, mostly in counter mode, where
 * successive counter values are enciphered and the result is XORed onto the data. A constructor
 * turns the key into the tables mP and mS, and every later operation reads them. The text and
 * Base64 forms convert to bytes and end in applyKeystream, which restarts the counter at 0 on each
 * call. Enciphering and deciphering are therefore the same operation, and the output is as long as
 * the input. The counter, the current keystream block and the position in it are members, so
 * counter-mode calls on one object change shared state.
 */
#include "KivCore/core/BlowFish.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <utility>

namespace KivSystem {

namespace {

constexpr int kRounds = 16;
constexpr int kMinKeyBytes = 8;
constexpr int kMaxKeyBytes = 56;

// Each byte is widened to unsigned before its shift; promoted to a signed int, a byte of 0x80 or
// more would be shifted into the sign bit.
unsigned int readBigEndian(unsigned char const* bytes)
{
    return (static_cast<unsigned int>(bytes[0]) << 24) | (static_cast<unsigned int>(bytes[1]) << 16)
           | (static_cast<unsigned int>(bytes[2]) << 8) | static_cast<unsigned int>(bytes[3]);
}

void writeBigEndian(unsigned int word, unsigned char* bytes)
{
    bytes[0] = static_cast<unsigned char>(word >> 24);
    bytes[1] = static_cast<unsigned char>(word >> 16);
    bytes[2] = static_cast<unsigned char>(word >> 8);
    bytes[3] = static_cast<unsigned char>(word);
}

// Gives one byte per UTF-16 unit: U+00E9 becomes E9, while a unit above U+00FF, such as U+20AC,
// becomes a zero byte. The length is kept, so positions in the text and in the bytes agree.
QByteArray toEightBit(QString const& text)
{
    QByteArray bytes(text.size(), Qt::Uninitialized);
    for (int i = 0; i < text.size(); ++i) {
        const char16_t code = text.at(i).unicode();
        bytes[i] = code <= 0xFF ? static_cast<char>(code) : '\0';
    }
    return bytes;
}

// Blowfish's F function. File-local so that the counter mode's loop inlines it: the
// exported member cannot be inlined across the library's interposable symbols.
inline unsigned int roundFunction(unsigned int const (&s)[4][256], unsigned int x)
{
    // Unsigned arithmetic wraps, which is the addition modulo 2^32 the cipher wants.
    return ((s[0][x >> 24] + s[1][(x >> 16) & 0xFF]) ^ s[2][(x >> 8) & 0xFF]) + s[3][x & 0xFF];
}

// The 16 rounds on a few blocks at once; deciphering runs them with the P-array
// reversed. Blocks of one call are independent, so the processor overlaps their rounds.
template <bool Decipher, int Blocks>
inline void rounds(unsigned int const (&p)[kRounds + 2], unsigned int const (&s)[4][256], unsigned int (&left)[Blocks],
                   unsigned int (&right)[Blocks])
{
    for (int i = 0; i < kRounds; ++i) {
        // Enciphering takes entries 0 to 15 here and leaves 16 and 17 for the end; deciphering
        // takes 17 down to 2 and leaves 1 and 0.
        const unsigned int subkey = p[Decipher ? kRounds + 1 - i : i];
        for (int b = 0; b < Blocks; ++b) {
            left[b] ^= subkey;
            right[b] ^= roundFunction(s, left[b]);
            std::swap(left[b], right[b]);
        }
    }
    for (int b = 0; b < Blocks; ++b) {
        // The last round has no swap in Blowfish, so the one the loop just made is undone before
        // the two remaining subkeys go in.
        std::swap(left[b], right[b]);
        right[b] ^= p[Decipher ? 1 : kRounds];
        left[b] ^= p[Decipher ? 0 : kRounds + 1];
    }
}

// The counter goes in least significant byte first, while the cipher reads its halves
// big-endian: counter 1 is the block 01 00 00 00 00 00 00 00. Stored data depend on
// this order.
inline void counterBlock(std::uint64_t counter, unsigned char block[8])
{
    for (int i = 0; i < 8; ++i)
        block[i] = static_cast<unsigned char>(counter >> (8 * i));
}

// Keystream blocks enciphered together by the counter mode.
constexpr int kKeystreamBlocks = 4;

} // namespace

QList<unsigned char> byteArrayToBF_Byte(QByteArray const& bytes)
{
    QList<unsigned char> list(bytes.size());
    // Where char is signed, the conversion to unsigned char works modulo 256 and keeps the bits:
    // -1 becomes 255.
    std::copy(bytes.cbegin(), bytes.cend(), list.begin());
    return list;
}

QByteArray BF_ByteToByteArray(QList<unsigned char> const& bytes)
{
    QByteArray array(bytes.size(), Qt::Uninitialized);
    std::copy(bytes.cbegin(), bytes.cend(), array.begin());
    return array;
}

QList<unsigned char> asciiToBF_Byte(QString const& text)
{
    return byteArrayToBF_Byte(toEightBit(text));
}

BlowFish::BlowFish(QByteArray const& key)
{
    init(byteArrayToBF_Byte(key));
}

BlowFish::BlowFish(QString const& key)
{
    init(asciiToBF_Byte(key));
}

// Builds the key-dependent tables. The steps must keep this order, because each cipher call below
// reads the tables as the earlier steps left them.
void BlowFish::init(QList<unsigned char> const& key)
{
    QList<unsigned char> bytes = key;
    // A short key is filled with zero bytes to 8 and a long one cut to 56. The length is thus
    // never zero, which the modulo below relies on.
    while (bytes.size() < kMinKeyBytes)
        bytes.append(0);
    if (bytes.size() > kMaxKeyBytes)
        bytes.resize(kMaxKeyBytes);

    std::memcpy(mP, BF_P_BOXES, sizeof mP);
    std::memcpy(mS, BF_S_BOXES, sizeof mS);

    const qsizetype length = bytes.size();
    qsizetype next = 0;
    // The key is read cyclically, four bytes to a word, high byte first. With the 8-byte key 01 02
    // ... 08, word 0 is XORed with 01020304, word 1 with 05060708 and word 2 with 01020304 again.
    for (unsigned int& word : mP) {
        unsigned int keyWord = 0;
        for (int i = 0; i < 4; ++i) {
            keyWord = (keyWord << 8) | bytes.at(next);
            next = (next + 1) % length;
        }
        word ^= keyWord;
    }

    unsigned int left = 0;
    unsigned int right = 0;
    // Each output pair replaces two entries and is also the input of the next call, which already
    // uses the replaced entries. The chain runs on from mP into mS without a reset: 9 calls here
    // and 512 below.
    for (int i = 0; i < kRounds + 2; i += 2) {
        cipher(left, right, 0, &left, &right);
        mP[i] = left;
        mP[i + 1] = right;
    }
    for (auto& box : mS) {
        for (int i = 0; i < 256; i += 2) {
            cipher(left, right, 0, &left, &right);
            box[i] = left;
            box[i + 1] = right;
        }
    }
}

unsigned int BlowFish::__round_func(unsigned int x) const
{
    return roundFunction(mS, x);
}

// The halves come in by value and the results are stored last, so the output pointers may point at
// the caller's own input variables, as init does.
void BlowFish::cipher(unsigned int left, unsigned int right, int decrypt, unsigned int* outLeft,
                      unsigned int* outRight) const
{
    unsigned int l[1] = {left};
    unsigned int r[1] = {right};
    if (decrypt == 0)
        rounds<false>(mP, mS, l, r);
    else
        rounds<true>(mP, mS, l, r);
    *outLeft = l[0];
    *outRight = r[0];
}

void BlowFish::encryptBlock(unsigned char const in[8], unsigned char out[8]) const
{
    unsigned int left = 0;
    unsigned int right = 0;
    cipher(readBigEndian(in), readBigEndian(in + 4), 0, &left, &right);
    writeBigEndian(left, out);
    writeBigEndian(right, out + 4);
}

QList<unsigned char> BlowFish::encrypt(QList<unsigned char> const& block) const
{
    // Only a block of exactly 8 bytes is enciphered; any other size gives an empty list.
    if (block.size() != 8)
        return QList<unsigned char>();
    QList<unsigned char> result(8);
    encryptBlock(block.constData(), result.data());
    return result;
}

void BlowFish::initCTR()
{
    mCounter = 0;
    _calcCTRBUF();
}

// Enciphers the current counter into mKeystream and then advances it, so mCounter is always one
// ahead of the block being handed out.
void BlowFish::_calcCTRBUF()
{
    unsigned char block[8];
    counterBlock(mCounter, block);
    encryptBlock(block, mKeystream);
    ++mCounter;
    mPosition = 0;
}

unsigned char BlowFish::_nextCTRByte()
{
    // The byte is taken before the refill, which overwrites the whole block once its eighth byte
    // is used.
    const unsigned char byte = mKeystream[mPosition];
    if (++mPosition == 8)
        _calcCTRBUF();
    return byte;
}

void BlowFish::applyKeystream(unsigned char const* in, unsigned char* out, std::size_t size)
{
    // Whole runs of keystream blocks first, enciphered together; the bytes are those
    // _nextCTRByte would give, in its order, without a call and a test per byte.
    constexpr std::size_t kRun = 8 * kKeystreamBlocks;
    std::uint64_t counter = 0;
    std::size_t done = 0;
    // done never exceeds size, so the unsigned subtraction cannot wrap. For 70 bytes this loop
    // runs twice, covers 64 bytes and leaves counter at 8; block 8 then supplies the last 6 bytes.
    for (; size - done >= kRun; done += kRun, counter += kKeystreamBlocks) {
        unsigned int left[kKeystreamBlocks];
        unsigned int right[kKeystreamBlocks];
        for (int b = 0; b < kKeystreamBlocks; ++b) {
            unsigned char block[8];
            counterBlock(counter + std::uint64_t(b), block);
            left[b] = readBigEndian(block);
            right[b] = readBigEndian(block + 4);
        }
        rounds<false>(mP, mS, left, right);
        for (int b = 0; b < kKeystreamBlocks; ++b) {
            unsigned char keystream[8];
            writeBigEndian(left[b], keystream);
            writeBigEndian(right[b], keystream + 4);
            for (int i = 0; i < 8; ++i)
                out[done + 8 * b + i] = in[done + 8 * b + i] ^ keystream[i];
        }
    }
    // The rest byte by byte, from the counter the runs reached.
    mCounter = counter;
    _calcCTRBUF();
    for (; done < size; ++done)
        out[done] = in[done] ^ _nextCTRByte();
}

QList<unsigned char> BlowFish::encryptCTR(QList<unsigned char> const& data)
{
    QList<unsigned char> result(data.size());
    applyKeystream(data.constData(), result.data(), std::size_t(data.size()));
    return result;
}

// XOR with the same keystream undoes itself, so enciphering again restores the data.
QList<unsigned char> BlowFish::decryptCTR(QList<unsigned char> const& data)
{
    return encryptCTR(data);
}

QByteArray BlowFish::encryptCTR(QByteArray const& data)
{
    QByteArray result(data.size(), Qt::Uninitialized);
    applyKeystream(reinterpret_cast<unsigned char const*>(data.constData()),
                   reinterpret_cast<unsigned char*>(result.data()), std::size_t(data.size()));
    return result;
}

QByteArray BlowFish::decryptCTR(QByteArray const& data)
{
    return encryptCTR(data);
}

QByteArray BlowFish::encryptCTRAscii(QString const& text)
{
    return encryptCTR(toEightBit(text));
}

QString BlowFish::decryptCTRAscii(QByteArray const& data)
{
    const QByteArray plain = decryptCTR(data);
    // The text ends at the first zero byte, or at the end of the data when indexOf finds none and
    // returns -1.
    const qsizetype end = plain.indexOf('\0');
    return QString::fromLatin1(plain.constData(), end < 0 ? plain.size() : end);
}

QString BlowFish::encryptCTRBase64(QString const& text)
{
    return QString::fromLatin1(encryptCTRAscii(text).toBase64());
}

QString BlowFish::decryptCTRBase64(QString const& text)
{
    // The Base64 alphabet lies within ASCII, so the 8-bit conversion keeps every character of it.
    return decryptCTRAscii(QByteArray::fromBase64(toEightBit(text)));
}

QByteArray BlowFish::encryptCTR(QByteArray const& data, QByteArray const& key)
{
    // The temporary object runs the full key setup for this one call; for many texts under one
    // key, a kept object does it once.
    return BlowFish(key).encryptCTR(data);
}

QByteArray BlowFish::decryptCTR(QByteArray const& data, QByteArray const& key)
{
    return BlowFish(key).decryptCTR(data);
}

QByteArray BlowFish::encryptCTRAscii(QString const& text, QString const& key)
{
    // A string key passes through the same 8-bit conversion as the text, so it gives the same
    // tables as a byte array holding those codes.
    return BlowFish(key).encryptCTRAscii(text);
}

QString BlowFish::decryptCTRAscii(QByteArray const& data, QString const& key)
{
    return BlowFish(key).decryptCTRAscii(data);
}

QString BlowFish::encryptCTRBase64(QString const& text, QString const& key)
{
    return BlowFish(key).encryptCTRBase64(text);
}

QString BlowFish::decryptCTRBase64(QString const& text, QString const& key)
{
    return BlowFish(key).decryptCTRBase64(text);
}

} // namespace KivSystem
