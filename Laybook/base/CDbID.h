#pragma once

// The identifier every pattern object carries. New numbers come from one
// process-wide counter; identifiers read from a file raise it, so an object made
// after loading never takes a number the file already uses. The mirror pairs name
// the reflected twin of an object by the negated identifier.

#include <cstdint>
#include <iosfwd>

class QDataStream;
class QString;

class CDbID
{
public:
    // Takes the next number of the counter (temporaries too). FatalError
    // "Unexpected error." once the counter has no number left.
    CDbID();
    CDbID(CDbID const& other) = default;
    CDbID& operator=(CDbID const& other) = default;

    // Reads a stored identifier and raises the counter past it. A value above
    // kPlusGrandLu gives the unknown id, leaves the counter as it was and marks the
    // stream ReadCorruptData; a short stream gives the unknown id.
    static CDbID read(QDataStream& stream);
    // The largest identifier a file may hold: 2^30.
    static constexpr std::int32_t kPlusGrandLu = std::int32_t(1) << 30;
    void write(QDataStream& stream) const;
    // Passes over a stored identifier; the counter is untouched.
    static void skip(QDataStream& stream);

    // The negated identifier; FatalError "Unknown id." for the unknown id.
    CDbID Inverse() const;
    // The value in Qt's general real format with six significant digits: values
    // past six digits come out in exponent form (1234567 gives 1.23457e+06).
    void En_Caracteres(QString& text) const;

    friend bool operator==(CDbID a, CDbID b) { return a.mValue == b.mValue; }
    friend bool operator!=(CDbID a, CDbID b) { return a.mValue != b.mValue; }
    friend bool operator<(CDbID a, CDbID b) { return a.mValue < b.mValue; }
    friend bool operator>(CDbID a, CDbID b) { return a.mValue > b.mValue; }
    friend bool operator<=(CDbID a, CDbID b) { return a.mValue <= b.mValue; }
    friend bool operator>=(CDbID a, CDbID b) { return a.mValue >= b.mValue; }
    // The full decimal value.
    friend std::ostream& operator<<(std::ostream& out, CDbID const& id);

    // The next free number; 1 when the library is loaded, never lowered.
    static std::int32_t s_prochain_disponible;
    // Names nothing (value 0); made without taking a number.
    static const CDbID ID_Inconnu;

private:
    // A given value, taking no number. Constant so that ID_Inconnu is ready before
    // any other file's static initialiser can use it.
    explicit constexpr CDbID(std::int32_t value) noexcept : mValue(value) {}

    std::int32_t mValue;
};
