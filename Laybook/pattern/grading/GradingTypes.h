#pragma once

// The sizes of a grading nest as the library shows them to programs that use it:
// a size number, one of the five size breaks (named and coloured by the user's
// settings), one size, and the nest of sizes with its medium and desizing sizes.
// They travel in QVariants and data streams and convert from and to the pattern
// layer's own nest.
//
// Streams: each operator writes with the caller's stream as it is set up (byte
// order, version); booleans are Qt's one byte and colours Qt's form for the version.

#include <QColor>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <set>
#include <vector>

class QDataStream;
class t_Gradation;

namespace KivSystem {

// A number of a size. Built explicitly from an integer, so that it never stands in
// for a break in the overloads that take either.
class SizeNumber
{
public:
    constexpr SizeNumber() = default;
    constexpr explicit SizeNumber(qint32 number) : mNumber(number) {}

    constexpr qint32 value() const { return mNumber; }

    friend constexpr bool operator==(SizeNumber a, SizeNumber b) { return a.mNumber == b.mNumber; }
    friend constexpr bool operator!=(SizeNumber a, SizeNumber b) { return a.mNumber != b.mNumber; }
    friend constexpr bool operator<(SizeNumber a, SizeNumber b) { return a.mNumber < b.mNumber; }

private:
    qint32 mNumber = 0;
};

// int32.
QDataStream& operator<<(QDataStream& stream, SizeNumber const& number);
QDataStream& operator>>(QDataStream& stream, SizeNumber& number);

// One of the five size breaks, codes 0 to 4 from the smallest sizes to the largest.
// Another code can be held (a stream may carry one); it has no name and is black.
class SizeBreak
{
public:
    // The medium break.
    constexpr SizeBreak() = default;
    constexpr explicit SizeBreak(qint8 code) : mCode(code) {}

    static const SizeBreak xsmall;
    static const SizeBreak Small;
    static const SizeBreak medium;
    static const SizeBreak large;
    static const SizeBreak xlarge;

    constexpr qint8 code() const { return mCode; }

    // The user's colour for the break from the settings, else the default; black for
    // a code outside 0 to 4. The settings are read on every call.
    QColor color() const;
    // The user's name for the break, else the translated default; empty outside 0 to 4.
    QString toString() const;

    // The five breaks in code order.
    static QList<SizeBreak> const& all();
    // Stored only when there are exactly five, in code order.
    static void setColors(QList<QColor> const& colors);
    static void setNames(QStringList const& names);

    // One signed byte.
    void read(QDataStream& stream);
    void write(QDataStream& stream) const;

    friend constexpr bool operator==(SizeBreak a, SizeBreak b) { return a.mCode == b.mCode; }
    friend constexpr bool operator!=(SizeBreak a, SizeBreak b) { return a.mCode != b.mCode; }
    friend constexpr bool operator<(SizeBreak a, SizeBreak b) { return a.mCode < b.mCode; }

private:
    qint8 mCode = 2;
};

QDataStream& operator<<(QDataStream& stream, SizeBreak const& sizeBreak);
QDataStream& operator>>(QDataStream& stream, SizeBreak& sizeBreak);

// One size of a nest.
class GradingSize
{
public:
    // Number 0, the medium break, no name: the size of a nest given no sizes.
    GradingSize();
    // The colour is the break's; the size is shown.
    GradingSize(SizeNumber number, SizeBreak sizeBreak, QString const& name);

    SizeNumber number() const { return mNumber; }
    void setNumber(SizeNumber number) { mNumber = number; }
    SizeBreak sizeBreak() const { return mBreak; }
    void setSizeBreak(SizeBreak sizeBreak) { mBreak = sizeBreak; }
    QString name() const { return mName; }
    void setName(QString const& name) { mName = name; }
    QColor color() const { return mColor; }
    void setColor(QColor const& color) { mColor = color; }
    bool shown() const { return mShown; }
    void setShown(bool shown) { mShown = shown; }

    // Every field.
    bool operator==(GradingSize const& other) const;
    bool operator!=(GradingSize const& other) const { return !(*this == other); }

private:
    SizeNumber mNumber;
    SizeBreak mBreak;
    QString mName;
    QColor mColor;
    bool mShown = true;
};

// int32 number, signed byte break, name, colour, shown. Reading changes the size
// only when the whole record was read.
QDataStream& operator<<(QDataStream& stream, GradingSize const& size);
QDataStream& operator>>(QDataStream& stream, GradingSize& size);

// The sizes of a nest, one per number, in ascending order, one of them the medium
// size. A nest always starts with at least one size.
class GradingNest
{
public:
    // Orders sizes by number alone.
    struct CompareSize
    {
        bool operator()(GradingSize const& a, GradingSize const& b) const { return a.number() < b.number(); }
    };

    // No desizing size (bits FA19BBAA).
    static constexpr qint32 kNoDesizing = -98976854;
    // The most sizes a stream may announce.
    static constexpr qint32 kMaxStreamSizes = 32767;

    // One medium size numbered 0.
    GradingNest();
    // One medium size with that number, which is the medium size.
    explicit GradingNest(SizeNumber medium);
    // The sizes in vector order (a number already present keeps the first); the
    // medium size is the last medium-break size, else the middle one, with a warning
    // to the user when there is none or more than one.
    explicit GradingNest(std::vector<GradingSize> const& sizes);

    QString name() const { return mName; }
    void setName(QString const& name) { mName = name; }
    SizeNumber mediumSize() const { return mMediumSize; }
    // The number only; no size or break changes.
    void setMediumSize(SizeNumber medium) { mMediumSize = medium; }
    SizeNumber desizingSize() const { return mDesizingSize; }
    void setDesizingSize(SizeNumber desizing) { mDesizingSize = desizing; }
    bool mediumLocked() const { return mMediumLocked; }
    void setMediumLocked(bool locked) { mMediumLocked = locked; }
    int sizeCount() const { return int(mSizes.size()); }

    // Ascending numbers.
    QList<GradingSize> sizeList() const;
    QList<SizeNumber> sizeNumberList() const;
    // IndexError "Size %1 doesn't exist" for a missing number.
    GradingSize getSize(SizeNumber number) const;
    bool sizeExist(SizeNumber number) const;

    // A medium-break size replaces the current medium size first. A size whose
    // number is present is dropped.
    void insertSize(GradingSize const& size);
    // Removing the medium size moves the medium to a neighbour; the last size, when
    // it is the medium, stays (with a log line).
    void removeSize(SizeNumber number);

    bool operator==(GradingNest const& other) const;
    bool operator!=(GradingNest const& other) const { return !(*this == other); }

    // The "grading/use_break_colors" setting, false by default.
    static bool useBreakSizeColor();
    static void setUseBreakSizeColor(bool use);

    // AssertionError for a null nest or a break outside 1 to 5; FatalError "Invalid
    // index." for a base or desizing index outside the sizes. Nothing is built then.
    static GradingNest convertFrom(t_Gradation const* gradation);
    // Name, base and desizing indexes, medium lock, and the sizes in ascending order.
    // AssertionError, the nest untouched, for a number outside 16 bits or a break
    // outside 0 to 4. An index that would point past the new sizes becomes 0.
    void convertTo(t_Gradation& gradation) const;

private:
    friend QDataStream& operator>>(QDataStream& stream, GradingNest& nest);

    // Name empty, medium 0, no desizing, medium locked, no sizes.
    struct Empty
    {
    };
    explicit GradingNest(Empty);

    using Sizes = std::set<GradingSize, CompareSize>;

    Sizes::const_iterator find(SizeNumber number) const;
    // The 1-based position of a number among the sizes; 0 when absent.
    int positionOf(SizeNumber number) const;

    QString mName;
    SizeNumber mMediumSize;
    SizeNumber mDesizingSize{kNoDesizing};
    bool mMediumLocked = true;
    Sizes mSizes;
};

// Name, medium size, desizing size, medium lock, int32 count, the sizes ascending.
QDataStream& operator<<(QDataStream& stream, GradingNest const& nest);
// The nest is built from the sizes read (with its warnings); the medium size read is
// not applied, it follows the breaks. A count outside 0 to 32767 is ReadCorruptData.
// The nest changes only when the whole record was read.
QDataStream& operator>>(QDataStream& stream, GradingNest& nest);

} // namespace KivSystem

Q_DECLARE_METATYPE(KivSystem::SizeNumber)
Q_DECLARE_METATYPE(KivSystem::SizeBreak)
Q_DECLARE_METATYPE(KivSystem::GradingSize)
Q_DECLARE_METATYPE(KivSystem::GradingNest)
