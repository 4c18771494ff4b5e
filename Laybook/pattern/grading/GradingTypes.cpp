/*
 * Keeps a grading nest as a set of sizes ordered by number, converts it from and to the pattern
 * layer's t_Gradation, and streams it and its parts. Breaks are coded 0 to 4 here and 1 to 5
 * there; medium and desizing sizes are named by number here and by 1-based position there, so both
 * conversions translate them. Break names and colours come from QSettings, and a new size copies
 * its break's colour. Stream reads go into temporaries first and reach the target only while the
 * stream is still Ok.
 */
#include "Laybook/pattern/grading/GradingTypes.h"

#include "KivCore/app/KivApplication.h"
#include "KivCore/core/Exceptions.h"
#include "KivCore/core/KivInit.h"
#include "KivCore/core/Logger.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/io/KivIO.h"
#include "Laybook/pattern/grading/Gradation.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QSettings>
#include <QVariant>

#include <algorithm>
#include <array>
#include <iterator>
#include <limits>
#include <utility>

namespace KivSystem {

namespace {

// Shared by the code check, the preference table, the setters and the 1-based check in
// convertFrom. SizeBreak::all and the default entries list the breaks by hand, so they have to
// change along with it.
constexpr int kBreakCount = 5;

// Values stored under a key are found only by that exact text; after a rename the defaults would
// show again.
QString const kBreakNamesKey = QStringLiteral("grading/break_names");
QString const kBreakColorsKey = QStringLiteral("grading/break_colors");
QString const kUseBreakColorsKey = QStringLiteral("grading/use_break_colors");

// The text is translated with its %1 still in place and callers fill it in afterwards, so one
// translation serves every size number.
QString nestText(char const* source)
{
    return QCoreApplication::translate("GradingNest", source);
}

// A stream can deliver any signed byte, so both ends are tested before a code is used as an array
// index.
bool validBreakCode(int code)
{
    return code >= 0 && code < kBreakCount;
}

// The five (name, colour) pairs of the breaks, by code: the defaults, then each
// settings list that has exactly five entries. Built anew on every query, so a
// change made elsewhere shows at once.
struct SizeBreakPref
{
    std::array<std::pair<QString, QColor>, kBreakCount> entries;

    // The medium break's default is an invalid QColor, which differs from the black that color()
    // gives for an unknown code.
    SizeBreakPref()
        : entries{{{QCoreApplication::translate("SizeBreak", "X-Small"), QColor(0xFF, 0x81, 0xBF)},
                   {QCoreApplication::translate("SizeBreak", "Small"), QColor(0xFF, 0xA6, 0x4A)},
                   {QCoreApplication::translate("SizeBreak", "Medium"), QColor()},
                   {QCoreApplication::translate("SizeBreak", "Large"), QColor(0x00, 0xCC, 0x99)},
                   {QCoreApplication::translate("SizeBreak", "X-Large"), QColor(0x03, 0x6A, 0xCC)}}}
    {
        QSettings settings;
        const QVariantList colors = settings.value(kBreakColorsKey).toList();
        if (colors.size() == kBreakCount) {
            // An entry that does not convert becomes the invalid colour.
            for (int i = 0; i < kBreakCount; ++i)
                entries[std::size_t(i)].second = colors.at(i).value<QColor>();
        }
        // Names and colours are taken separately, each list whole or not at all: four stored names
        // leave all five default names, while five stored colours still apply.
        const QStringList names = settings.value(kBreakNamesKey).toStringList();
        if (names.size() == kBreakCount) {
            for (int i = 0; i < kBreakCount; ++i)
                entries[std::size_t(i)].first = names.at(i);
        }
    }
};

// The classic value has a zero low byte, and t_Couleur truncates on its way back
// to 16 bits: c00 comes back as (c-1)FF and every channel would lose a step per
// round trip. The high byte repeated below keeps the way back exact.
RGBColor fullScale(RGBColor colour)
{
    // 0x8100 becomes 0x8100 | 0x0081 = 0x8181, and 0xFF00 becomes 0xFFFF, so the high byte is
    // unchanged and the low byte is no longer zero.
    const auto widen = [](unsigned short channel) { return static_cast<unsigned short>(channel | (channel >> 8)); };
    return RGBColor{widen(colour.red), widen(colour.green), widen(colour.blue)};
}

// The size of a nest with no sizes, or of a nest made around its medium size.
GradingSize mediumSizeNumbered(SizeNumber number)
{
    return GradingSize(number, SizeBreak::medium, QString());
}

} // namespace

// ---------------------------------------------------------------------------
// SizeNumber

QDataStream& operator<<(QDataStream& stream, SizeNumber const& number)
{
    return stream << qint32(number.value());
}

QDataStream& operator>>(QDataStream& stream, SizeNumber& number)
{
    // Qt zeroes the integer when a read fails, so reading through a local keeps the caller's old
    // number.
    qint32 value = 0;
    stream >> value;
    if (stream.status() == QDataStream::Ok)
        number = SizeNumber(value);
    return stream;
}

// ---------------------------------------------------------------------------
// SizeBreak

const SizeBreak SizeBreak::xsmall(0);
// The codes index the preference table and decide operator<, so their order is part of their
// meaning.
const SizeBreak SizeBreak::Small(1);
const SizeBreak SizeBreak::medium(2);
const SizeBreak SizeBreak::large(3);
const SizeBreak SizeBreak::xlarge(4);

// Each valid call builds the whole preference table, settings read included. An invalid code
// returns before that, which operator>> for a nest relies on to make cheap placeholders.
QColor SizeBreak::color() const
{
    if (!validBreakCode(mCode))
        return QColor(Qt::black);
    return SizeBreakPref().entries[std::size_t(mCode)].second;
}

QString SizeBreak::toString() const
{
    if (!validBreakCode(mCode))
        return QString();
    return SizeBreakPref().entries[std::size_t(mCode)].first;
}

QList<SizeBreak> const& SizeBreak::all()
{
    // Built from the codes, not the named constants, so that a static initialiser
    // of another library may call it.
    static const QList<SizeBreak> breaks{SizeBreak(0), SizeBreak(1), SizeBreak(2), SizeBreak(3), SizeBreak(4)};
    return breaks;
}

void SizeBreak::setColors(QList<QColor> const& colors)
{
    if (colors.size() != kBreakCount)
        return;
    // Stored as a list of variants because SizeBreakPref reads it back with toList() and converts
    // entry by entry.
    QVariantList values;
    for (QColor const& color : colors)
        values << QVariant::fromValue(color);
    QSettings().setValue(kBreakColorsKey, values);
}

void SizeBreak::setNames(QStringList const& names)
{
    if (names.size() != kBreakCount)
        return;
    QSettings().setValue(kBreakNamesKey, names);
}

void SizeBreak::read(QDataStream& stream)
{
    // The code is kept without a range check; color() and toString() have answers for an unknown
    // one, and convertTo refuses it.
    qint8 code = 0;
    stream >> code;
    if (stream.status() == QDataStream::Ok)
        mCode = code;
}

void SizeBreak::write(QDataStream& stream) const
{
    stream << mCode;
}

QDataStream& operator<<(QDataStream& stream, SizeBreak const& sizeBreak)
{
    sizeBreak.write(stream);
    return stream;
}

QDataStream& operator>>(QDataStream& stream, SizeBreak& sizeBreak)
{
    sizeBreak.read(stream);
    return stream;
}

// ---------------------------------------------------------------------------
// GradingSize

GradingSize::GradingSize() : GradingSize(SizeNumber(0), SizeBreak::medium, QString())
{
}

// The colour is a snapshot of the break's colour at this moment. A later setSizeBreak or a change
// in the settings does not alter it.
GradingSize::GradingSize(SizeNumber number, SizeBreak sizeBreak, QString const& name)
    : mNumber(number), mBreak(sizeBreak), mName(name), mColor(sizeBreak.color())
{
}

// Stricter than CompareSize, which looks at the number alone: two sizes can compete for the same
// place in a nest and still be unequal.
bool GradingSize::operator==(GradingSize const& other) const
{
    return mNumber == other.mNumber && mBreak == other.mBreak && mName == other.mName && mColor == other.mColor &&
           mShown == other.mShown;
}

QDataStream& operator<<(QDataStream& stream, GradingSize const& size)
{
    return stream << size.number() << size.sizeBreak() << size.name() << size.color() << size.shown();
}

QDataStream& operator>>(QDataStream& stream, GradingSize& size)
{
    SizeNumber number;
    SizeBreak sizeBreak;
    QString name;
    QColor color;
    bool shown = true;
    // A stream that has failed stays failed, so one status check after the last field covers all
    // five.
    stream >> number >> sizeBreak >> name >> color >> shown;
    if (stream.status() != QDataStream::Ok)
        return stream;
    size.setNumber(number);
    // Setting the break leaves the colour alone, so the colour from the stream is what the size
    // ends up with.
    size.setSizeBreak(sizeBreak);
    size.setName(name);
    size.setColor(color);
    size.setShown(shown);
    return stream;
}

// ---------------------------------------------------------------------------
// GradingNest

GradingNest::GradingNest(Empty)
{
}

GradingNest::GradingNest() : GradingNest(SizeNumber(0))
{
}

GradingNest::GradingNest(SizeNumber medium) : GradingNest(Empty())
{
    mSizes.insert(mediumSizeNumbered(medium));
    mMediumSize = medium;
}

// A lone size becomes the medium whatever its break, with no warning. An empty list gets a size
// numbered 0, which matches the default mMediumSize. Longer lists take the medium from the breaks.
GradingNest::GradingNest(std::vector<GradingSize> const& sizes) : GradingNest(Empty())
{
    if (sizes.empty()) {
        mSizes.insert(mediumSizeNumbered(SizeNumber(0)));
        return;
    }
    if (sizes.size() == 1) {
        mSizes.insert(sizes.front());
        mMediumSize = sizes.front().number();
        return;
    }

    int mediumCount = 0;
    for (GradingSize const& size : sizes) {
        // The set drops a repeated number, but its break is still counted below; the number
        // recorded as medium is in the set either way.
        mSizes.insert(size);
        if (size.sizeBreak() == SizeBreak::medium) {
            mMediumSize = size.number();
            ++mediumCount;
        }
    }
    if (mediumCount == 1)
        return;
    if (mediumCount == 0) {
        auto middle = mSizes.begin();
        // Steps are counted from the smallest size: among 36, 38, 40, 42, 44 two steps give 40,
        // and among 36, 38, 40, 42 two steps also give 40, the upper of the middle pair.
        std::advance(middle, mSizes.size() / 2);
        mMediumSize = middle->number();
    }
    const char* const warning = mediumCount == 0 ? "Size list without medium, use size %1 as medium"
                                                 : "Size list with more than one medium sizes, use size %1 as medium";
    // Goes through the application object, so one must exist whenever such a list is given,
    // including when a nest is read from a stream.
    KivApplication::instance()->displayWarning(nestText(warning).arg(mMediumSize.value()), QString(), nullptr);
}

QList<GradingSize> GradingNest::sizeList() const
{
    QList<GradingSize> list;
    for (GradingSize const& size : mSizes)
        list << size;
    return list;
}

QList<SizeNumber> GradingNest::sizeNumberList() const
{
    QList<SizeNumber> list;
    for (GradingSize const& size : mSizes)
        list << size.number();
    return list;
}

// The size comes back by value, so editing it leaves the nest as it was.
GradingSize GradingNest::getSize(SizeNumber number) const
{
    const auto found = find(number);
    if (found == mSizes.end())
        KIV_THROW(IndexError(nestText("Size %1 doesn't exist").arg(number.value())));
    return *found;
}

bool GradingNest::sizeExist(SizeNumber number) const
{
    return find(number) != mSizes.end();
}

// Searches linearly by number. The set's own find would need a complete GradingSize as key, and
// constructing one with a valid break reads the settings for its colour.
GradingNest::Sizes::const_iterator GradingNest::find(SizeNumber number) const
{
    return std::find_if(mSizes.begin(), mSizes.end(),
                        [number](GradingSize const& size) { return size.number() == number; });
}

// Gives the index form t_Gradation uses. Among 36, 38, 40, number 38 gives 2 and number 39 gives
// 0; adding 1 is what frees 0 to mean absent.
int GradingNest::positionOf(SizeNumber number) const
{
    const auto found = find(number);
    return found == mSizes.end() ? 0 : int(std::distance(mSizes.begin(), found)) + 1;
}

// The old medium is deleted, not given another break: in 38, 40, 42 with medium 40, inserting a
// medium-break 41 leaves 38, 41, 42. The erase has to come before the insert, or a new medium with
// the same number would be dropped as a duplicate.
void GradingNest::insertSize(GradingSize const& size)
{
    if (size.sizeBreak() == SizeBreak::medium) {
        const auto current = find(mMediumSize);
        // setMediumSize accepts any number, so the medium may name no size in the set.
        if (current != mSizes.end())
            mSizes.erase(current);
        mMediumSize = size.number();
    }
    mSizes.insert(size);
}

void GradingNest::removeSize(SizeNumber number)
{
    if (mSizes.size() == 1 && number == mMediumSize) {
        DefaultLogger(2) << QCoreApplication::translate(
            "QCoreApplication", "Cannot remove, grading nest should have at least one medium size");
        return;
    }
    const auto removed = find(number);
    // An absent number returns before the medium is touched.
    if (removed == mSizes.end())
        return;
    if (number == mMediumSize) {
        // The neighbour towards the middle of the nest takes over.
        const auto k = std::distance(mSizes.begin(), removed);
        // Positions count from 0. In 36, 38, 40, 42 the half is 2: removing medium 38 at position
        // 1 picks 40, and removing medium 40 at position 2 picks 38. At least two sizes are
        // present here, so the first always has a next and the last a previous one. Only the
        // medium number moves; the neighbour keeps its break.
        const auto neighbour = k < std::distance(mSizes.begin(), mSizes.end()) / 2 ? std::next(removed)
                                                                                  : std::prev(removed);
        mMediumSize = neighbour->number();
    }
    mSizes.erase(removed);
}

bool GradingNest::operator==(GradingNest const& other) const
{
    if (mName != other.mName || mMediumSize != other.mMediumSize || mDesizingSize != other.mDesizingSize ||
        mMediumLocked != other.mMediumLocked || mSizes.size() != other.mSizes.size())
        return false;
    // This form of std::equal trusts the second range to be as long as the first, which the size
    // test above ensures.
    return std::equal(mSizes.begin(), mSizes.end(), other.mSizes.begin());
}

bool GradingNest::useBreakSizeColor()
{
    return QSettings().value(kUseBreakColorsKey, false).toBool();
}

void GradingNest::setUseBreakSizeColor(bool use)
{
    QSettings().setValue(kUseBreakColorsKey, use);
}

GradingNest GradingNest::convertFrom(t_Gradation const* gradation)
{
    KIV_ASSERT(gradation);
    const int count = gradation->Nid_Nb_Grandeurs();
    for (t_Grandeur_Info const& size : gradation->Grandeurs)
        KIV_ASSERT(size.Cassure >= 1 && size.Cassure <= kBreakCount);
    const auto checkIndex = [count](int index) {
        if (index < 1 || index > count)
            KIV_FAIL("Invalid index.");
    };
    checkIndex(gradation->Index_Grandeur_Base);
    // An index below 1 means no desizing and is not an error; mDesizingSize then keeps
    // kNoDesizing.
    if (gradation->Index_Desizing >= 1)
        checkIndex(gradation->Index_Desizing);

    // The other constructors would add a size of their own or choose the medium from the breaks.
    // Starting empty lets the base index decide the medium.
    GradingNest nest{Empty()};
    gradation->Avoir_Nid_Nom(nest.mName);
    nest.mMediumSize = SizeNumber(gradation->Get_Grandeur_Info(gradation->Index_Grandeur_Base).Numero);
    if (gradation->Index_Desizing >= 1)
        nest.mDesizingSize = SizeNumber(gradation->Get_Grandeur_Info(gradation->Index_Desizing).Numero);
    nest.mMediumLocked = gradation->Medium_Verrouille;
    for (short i = 1; i <= count; ++i) {
        const t_Grandeur_Info info = gradation->Get_Grandeur_Info(i);
        // Cassure 1 to 5 becomes code 0 to 4. The break colour set by this constructor is replaced
        // below by the size's own.
        GradingSize size(SizeNumber(info.Numero), SizeBreak(qint8(info.Cassure - 1)), info.Appellation);
        size.setShown(info.Affichee);
        const RGBColor rgb = info.Couleur;
        size.setColor(classicConvert<QColor, RGBColor>(rgb));
        // Sizes are unique by number here, so a repeated Numero keeps its first entry and the nest
        // can end up with fewer sizes than count.
        nest.mSizes.insert(size);
    }
    return nest;
}

void GradingNest::convertTo(t_Gradation& gradation) const
{
    // Everything that could be refused is checked before the nest is touched.
    for (GradingSize const& size : mSizes) {
        // Numbers are 32-bit here but are passed to t_Grandeur_Info as short: 40000 would change
        // value in the cast, so it is refused.
        KIV_ASSERT(size.number().value() >= std::numeric_limits<short>::min() &&
                   size.number().value() <= std::numeric_limits<short>::max());
        KIV_ASSERT(validBreakCode(size.sizeBreak().code()));
    }

    // Filled in the set's ascending order, the same order positionOf counts in, so its results are
    // valid indexes into this list.
    QList<t_Grandeur_Info> sizes;
    for (GradingSize const& size : mSizes) {
        t_Grandeur_Info info(short(size.number().value()), short(size.sizeBreak().code() + 1), size.name(),
                             size.shown());
        info.Couleur = t_Couleur(fullScale(classicConvert<RGBColor, QColor>(size.color())), 1.0f);
        sizes << info;
    }

    gradation.Mettre_Nid_Nom(mName);
    const int medium = positionOf(mMediumSize);
    // A medium number that names no size leaves the former base index in place, subject to the
    // limit check at the end.
    if (medium != 0)
        gradation.Index_Grandeur_Base = short(medium);
    if (mDesizingSize == SizeNumber(kNoDesizing)) {
        gradation.Index_Desizing = 0;
    } else {
        // Only the kNoDesizing marker clears the index; another number without a size keeps the
        // former one.
        const int desizing = positionOf(mDesizingSize);
        if (desizing != 0)
            gradation.Index_Desizing = short(desizing);
    }
    gradation.Medium_Verrouille = mMediumLocked;
    gradation.Grandeurs = sizes;
    // Indexes kept from before may name sizes the new list does not have.
    if (gradation.Index_Grandeur_Base > sizes.size())
        gradation.Index_Grandeur_Base = 0;
    // With five new sizes, a kept index of 7 becomes 0 while a kept index of 4 stays.
    if (gradation.Index_Desizing > sizes.size())
        gradation.Index_Desizing = 0;
}

QDataStream& operator<<(QDataStream& stream, GradingNest const& nest)
{
    // The count goes ahead of the sizes because the reader has no other way to know where the list
    // ends. The order of the fields is the record format and must match operator>>.
    stream << nest.name() << nest.mediumSize() << nest.desizingSize() << nest.mediumLocked()
           << qint32(nest.sizeCount());
    for (GradingSize const& size : nest.sizeList())
        stream << size;
    return stream;
}

QDataStream& operator>>(QDataStream& stream, GradingNest& nest)
{
    QString name;
    SizeNumber medium;
    SizeNumber desizing;
    bool locked = true;
    qint32 count = 0;
    stream >> name >> medium >> desizing >> locked >> count;
    if (stream.status() != QDataStream::Ok)
        return stream;
    // Checked before the loop, so a corrupt count is reported through the stream status instead of
    // driving the reads.
    if (count < 0 || count > GradingNest::kMaxStreamSizes) {
        stream.setStatus(QDataStream::ReadCorruptData);
        return stream;
    }
    // Grows as records arrive and is not reserved from the announced count, so a truncated stream
    // costs no more than the sizes it really holds.
    std::vector<GradingSize> sizes;
    for (qint32 i = 0; i < count; ++i) {
        // Every field is replaced; a break outside the five spares a settings read.
        GradingSize size(SizeNumber(0), SizeBreak(qint8(-1)), QString());
        stream >> size;
        if (stream.status() != QDataStream::Ok)
            return stream;
        sizes.push_back(size);
    }

    // The medium number was read only to get past it in the stream; this constructor chooses the
    // medium again from the sizes.
    GradingNest read(sizes);
    read.mName = name;
    read.mDesizingSize = desizing;
    read.mMediumLocked = locked;
    // The single point where the caller's nest changes; each earlier return leaves it untouched.
    nest = read;
    return stream;
}

} // namespace KivSystem

// Registers the types under their fully qualified names, the text by which Qt's meta-type system
// looks them up. A renamed type or namespace needs the string changed with it.
KIV_RUN_ONCE(KivSystem::KivInit::Stage0, 0)
{
    qRegisterMetaType<KivSystem::GradingNest>("KivSystem::GradingNest");
    qRegisterMetaType<KivSystem::GradingSize>("KivSystem::GradingSize");
    qRegisterMetaType<KivSystem::SizeBreak>("KivSystem::SizeBreak");
    qRegisterMetaType<KivSystem::SizeNumber>("KivSystem::SizeNumber");
}
