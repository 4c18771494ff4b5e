#pragma once

// Bits, CRC-32 and text helpers shared across the system.

#include <QString>

#include <string>

namespace KivSystem {
namespace Utility {

int countBitsSet(unsigned int value);
// Index of the lowest one bit; 0 for 0 as well as for 1.
int lowestBitSet(unsigned int value);
int parity(unsigned int value);
int parity(unsigned char value);

// CRC-32 of ISO-HDLC / Ethernet / zip. The pointer form stops at the first zero
// byte; the string form covers every byte.
unsigned int crc32(char const* text);
unsigned int crc32(std::string const& bytes);

// One 32-bit character per Unicode character: surrogate pairs are joined, any
// other UTF-16 unit (an unpaired surrogate too) is copied unchanged.
void stringConvert(QString const& from, std::wstring& to);
void stringConvert(std::wstring const& from, QString& to);

// Wrap in double (quote) or single (squote) quotes. The string forms escape the
// wrapping quote with a backslash; the pointer forms wrap without escaping.
QString quote(QString const& text);
std::string quote(std::string const& text);
std::wstring quote(std::wstring const& text);
std::string quote(char const* text);
std::wstring quote(wchar_t const* text);
QString squote(QString const& text);
std::string squote(std::string const& text);
std::wstring squote(std::wstring const& text);
std::string squote(char const* text);
std::wstring squote(wchar_t const* text);

} // namespace Utility
} // namespace KivSystem
