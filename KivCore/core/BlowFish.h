#pragma once

// The Blowfish block cipher (64-bit blocks, 16 rounds, keys of 8 to 56 bytes) run
// in the library's own counter mode, through which file bodies and protected data
// are enciphered.
//
// The mode is kept byte for byte because stored files are read with it. It is
// obfuscation, not protection: every call restarts the keystream at counter 0, so
// all data under one key share one keystream, and nothing checks integrity.
// Nothing should present it to users as strong protection.

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>

namespace KivSystem {

// The fractional hexadecimal digits of pi, computed at build time (KivPiWords):
// the initial P-array, then the four initial S-boxes.
extern unsigned int const BF_P_BOXES[18];
extern unsigned int const BF_S_BOXES[4][256];

// Each byte, in order.
QList<unsigned char> byteArrayToBF_Byte(QByteArray const& bytes);
QByteArray BF_ByteToByteArray(QList<unsigned char> const& bytes);
// Each character as its Latin-1 code; a character beyond U+00FF becomes 0 (not
// the '?' of QString::toLatin1), as the 8-bit conversion of the stored format did.
QList<unsigned char> asciiToBF_Byte(QString const& text);

class BlowFish
{
public:
    explicit BlowFish(QByteArray const& key);
    // The key goes through asciiToBF_Byte.
    explicit BlowFish(QString const& key);

    // Key schedule. A key shorter than 8 bytes is padded with zero bytes (not
    // repeated), one longer than 56 bytes is cut to its first 56.
    void init(QList<unsigned char> const& key);

    // One block through the 16 rounds; decrypt == 0 enciphers, any other value deciphers.
    void cipher(unsigned int left, unsigned int right, int decrypt, unsigned int* outLeft,
                unsigned int* outRight) const;
    // Enciphers one block of exactly 8 bytes (halves read big-endian); any other
    // length gives an empty list.
    QList<unsigned char> encrypt(QList<unsigned char> const& block) const;
    // Blowfish's F function (the name is the one the rest of the system knows).
    unsigned int __round_func(unsigned int x) const;

    // Counter mode. Enciphering and deciphering are the same operation; the output
    // is as long as the input.
    QList<unsigned char> encryptCTR(QList<unsigned char> const& data);
    QList<unsigned char> decryptCTR(QList<unsigned char> const& data);
    QByteArray encryptCTR(QByteArray const& data);
    QByteArray decryptCTR(QByteArray const& data);
    QByteArray encryptCTRAscii(QString const& text);
    // The deciphered bytes up to the first zero byte, read as Latin-1.
    QString decryptCTRAscii(QByteArray const& data);
    QString encryptCTRBase64(QString const& text);
    QString decryptCTRBase64(QString const& text);

    // One-call forms, data first and key second. A text key goes through
    // asciiToBF_Byte; a byte key is used unchanged.
    static QByteArray encryptCTR(QByteArray const& data, QByteArray const& key);
    static QByteArray decryptCTR(QByteArray const& data, QByteArray const& key);
    static QByteArray encryptCTRAscii(QString const& text, QString const& key);
    static QString decryptCTRAscii(QByteArray const& data, QString const& key);
    static QString encryptCTRBase64(QString const& text, QString const& key);
    static QString decryptCTRBase64(QString const& text, QString const& key);

    // Steps of the mode: restart at counter 0, compute the keystream block of the
    // current counter, take the next keystream byte.
    void initCTR();
    void _calcCTRBUF();
    unsigned char _nextCTRByte();

private:
    void encryptBlock(unsigned char const in[8], unsigned char out[8]) const;
    void applyKeystream(unsigned char const* in, unsigned char* out, std::size_t size);

    unsigned int mP[18];
    unsigned int mS[4][256];
    // Meaningful only during one counter-mode call.
    std::uint64_t mCounter = 0;
    std::uint64_t mPosition = 0;
    unsigned char mKeystream[8] = {};
};

} // namespace KivSystem
