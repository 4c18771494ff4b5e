/*
 * Keeps numbered plot options in a sparse map and answers a missing one in steps: the object's own
 * value, then the process-wide instance, then the built-in table. Setters write only to the object
 * they are called on, while values loaded from the settings arrive as text, so getters convert
 * whatever type they find. The first call that needs the process-wide instance creates it with a
 * full set of keys, and the run-once hook saves it. Flag setters and the sewing trait depart from
 * this lookup and follow rules of their own.
 */
#include "Laybook/jobs/SvgOptions.h"

#include "KivCore/core/KivConverter.h"
#include "KivCore/core/KivInit.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"

#include <QSettings>

#include <boost/assign/list_of.hpp>
#include <boost/scoped_ptr.hpp>

#include <vector>

namespace KivSystem {

namespace {

// The numbers are also the names in the settings ("_7" for key 7), so renumbering an option would
// make it read another option's saved value.
enum : SvgOptions::DataOffset {
    kCaller = 1,
    kNotchType = 2,
    kNotchLength = 3,
    kPunchType = 4,
    kPunchSize = 5,
    kExportType = 6,
    kPieceInfoFlags = 7,
    kSewingLine = 8,
    kSewingValue = 9,
    kTraitStyle = 10,
    kTraitFirst = 11,
    kTraitSecond = 12,
    kTraitThird = 13,
    kTextPointSize = 14,
    kCutFlags = 15,
    kUNotchDepth = 16,
    kUNotchWidth = 17,
    kCheckRange = 18,
    kScaleX = 19,
    kScaleY = 20,
    kDrillSize = 21,
    kDrillType = 22,
    kLastKey = 22,
};

// The position is the key: 23 entries for keys 0 to 22, so key 7 starts as 511, which is
// AllPieceAttributes. Raising kLastKey without adding an entry would make the loading loop index
// past the end.
std::vector<qint32> const kDefaultValue
    = boost::assign::list_of(0)(0)(1)(1)(2)(12)(0)(511)(1)(1)(0)(0)(0)(0)(27)(0)(0)(0)(0)(100)(100)(3)(1);

QString const kGroup = QStringLiteral("plot/option");

QString settingsKey(SvgOptions::DataOffset key)
{
    return QStringLiteral("_") + QString::number(key);
}

class GlobalPlotOptions : public SvgOptions
{
public:
    // Every key 0 to 22 from the settings as text, else from the default table.
    GlobalPlotOptions()
    {
        // The base constructor has already stored the marker's scale factors; the loop covers keys
        // 19 and 20 too and replaces them with the saved text or 100.
        QSettings settings;
        settings.beginGroup(kGroup);
        for (DataOffset key = 0; key <= kLastKey; ++key) {
            QString const name = settingsKey(key);
            if (settings.contains(name))
                mValues[key] = settings.value(name).toString();
            else
                mValues[key] = kDefaultValue[std::size_t(key)];
        }
    }

    // Writes just the keys present, so after clear() on this instance the entries already in the
    // settings stay as they are.
    void write() const
    {
        QSettings settings;
        settings.beginGroup(kGroup);
        for (auto const& entry : mValues)
            settings.setValue(settingsKey(entry.first), std::visit(TextOf(), entry.second));
    }

    // A key dropped from the instance itself (clear() on it) answers the default,
    // since there is nobody further to ask.
    Value const* own(DataOffset key) const
    {
        auto const found = mValues.find(key);
        return found == mValues.end() ? nullptr : &found->second;
    }

private:
    struct TextOf
    {
        QString operator()(bool value) const { return value ? QStringLiteral("true") : QStringLiteral("false"); }
        QString operator()(qint32 value) const { return QString::number(value); }
        QString operator()(double value) const { return QString::number(value, 'g', 16); }
        QString operator()(QString const& value) const { return value; }
    };
};

boost::scoped_ptr<GlobalPlotOptions> g_global;

// The same table as Value objects, kept for the whole run because lookup() returns references into
// it.
std::vector<SvgOptions::Value> const& defaultValues()
{
    static std::vector<SvgOptions::Value> const values(kDefaultValue.begin(), kDefaultValue.end());
    return values;
}

template <class T>
T as(SvgOptions::Value const& value)
{
    return std::visit(KivConverter<T>(), value);
}

} // namespace

// Saves nothing when no process-wide instance exists by then.
KIV_RUN_ONCE(3, 0)
{
    SvgOptions::writeGlobal();
}

SvgOptions::SvgOptions()
{
    CDbMarkerShareGlobales const* shared = CDbMarkerShareGlobales::instance();
    mValues[kScaleX] = double(shared->getEchelleX());
    mValues[kScaleY] = double(shared->getEchelleY());
}

bool SvgOptions::isOptionExisted(DataOffset key) const
{
    return mValues.count(key) != 0;
}

void SvgOptions::clear()
{
    mValues.clear();
}

// Starts from a copy of the process-wide map and lays the own values over it, so own ones win: an
// object holding only keys 19 and 20 keeps those and gains the rest. Later changes to the
// process-wide instance no longer reach it.
void SvgOptions::detach()
{
    std::map<DataOffset, Value> values = global().mValues;
    for (auto const& entry : mValues)
        values[entry.first] = entry.second;
    mValues.swap(values);
}

SvgOptions& SvgOptions::global()
{
    if (!g_global)
        g_global.reset(new GlobalPlotOptions);
    return *g_global;
}

// References obtained from global() dangle after this.
void SvgOptions::resetGlobal()
{
    g_global.reset();
}

void SvgOptions::writeGlobal()
{
    if (g_global)
        g_global->write();
}

// The downcast holds because global() creates nothing but a GlobalPlotOptions. Called on that
// instance itself, the second search misses like the first and the table answers. The key must lie
// in 0 to 22, the range of the table.
SvgOptions::Value const& SvgOptions::lookup(DataOffset key) const
{
    auto const found = mValues.find(key);
    if (found != mValues.end())
        return found->second;
    GlobalPlotOptions const& shared = static_cast<GlobalPlotOptions const&>(global());
    if (Value const* value = shared.own(key))
        return *value;
    return defaultValues()[std::size_t(key)];
}

// Starts from the object's own bits, not the inherited ones. With key 7 absent here and 511
// process-wide, switching on PieceAttribute3 stores 4, and the other eight attributes then read as
// off. Calling detach() first keeps the inherited bits.
void SvgOptions::setFlag(DataOffset key, int flag, bool on)
{
    int const current = as<int>(Utility::mappedValue(mValues, key));
    mValues[key] = qint32(on ? (current | flag) : (current & ~flag));
}

// Unlike setFlag, this sees inherited bits. One common bit is enough: a stored 4 tested against
// AllPieceAttributes gives true.
bool SvgOptions::hasFlag(DataOffset key, int flag) const
{
    return (as<int>(lookup(key)) & flag) != 0;
}

// The cast selects the integer alternative, as Value has none for an enum; the other enum setters
// do the same.
void SvgOptions::setCaller(SvgCaller value)
{
    mValues[kCaller] = qint32(value);
}
SvgOptions::SvgCaller SvgOptions::caller() const
{
    return SvgCaller(as<int>(lookup(kCaller)));
}
void SvgOptions::setNotchType(NotchType value)
{
    mValues[kNotchType] = qint32(value);
}
SvgOptions::NotchType SvgOptions::notchType() const
{
    return NotchType(as<int>(lookup(kNotchType)));
}
void SvgOptions::setNotchLength(double value)
{
    mValues[kNotchLength] = value;
}
double SvgOptions::notchLength() const
{
    return as<double>(lookup(kNotchLength));
}
void SvgOptions::setPunchType(PunchType value)
{
    mValues[kPunchType] = qint32(value);
}
SvgOptions::PunchType SvgOptions::punchType() const
{
    return PunchType(as<int>(lookup(kPunchType)));
}
void SvgOptions::setPunchSize(int value)
{
    mValues[kPunchSize] = qint32(value);
}
int SvgOptions::punchSize() const
{
    return as<int>(lookup(kPunchSize));
}
void SvgOptions::setExportType(int value)
{
    mValues[kExportType] = qint32(value);
}
int SvgOptions::exportType() const
{
    return as<int>(lookup(kExportType));
}
void SvgOptions::setPieceInfoFlag(PieceAttributeFlag flag, bool on)
{
    setFlag(kPieceInfoFlags, flag, on);
}
bool SvgOptions::pieceInfoFlag(PieceAttributeFlag flag) const
{
    return hasFlag(kPieceInfoFlags, flag);
}
void SvgOptions::setSewingLine(bool value)
{
    mValues[kSewingLine] = value;
}
bool SvgOptions::sewingLine() const
{
    return as<bool>(lookup(kSewingLine));
}
void SvgOptions::setSewingValue(bool value)
{
    mValues[kSewingValue] = value;
}
bool SvgOptions::sewingValue() const
{
    return as<bool>(lookup(kSewingValue));
}

// The four keys are written together because the getter takes the style's presence to mean that
// the whole trait belongs to this object.
void SvgOptions::setSewingLineTrait(LineTrait const& trait)
{
    mValues[kTraitStyle] = qint32(trait.style());
    mValues[kTraitFirst] = trait.first();
    mValues[kTraitSecond] = trait.second();
    mValues[kTraitThird] = trait.third();
}

// The comparison with global() stops endless recursion when the process-wide instance has itself
// been cleared of its style.
LineTrait SvgOptions::sewingLineTrait() const
{
    // Only the style decides whose trait it is; a missing parameter then counts as 0.
    if (!isOptionExisted(kTraitStyle) && this != &global())
        return global().sewingLineTrait();
    // The parameters bypass lookup() so that an own style is never combined with another object's
    // parameters.
    return LineTrait(LineTrait::Style(as<int>(lookup(kTraitStyle))),
                     as<double>(Utility::mappedValue(mValues, kTraitFirst)),
                     as<double>(Utility::mappedValue(mValues, kTraitSecond)),
                     as<double>(Utility::mappedValue(mValues, kTraitThird)));
}

void SvgOptions::setTextPointSize(int value)
{
    mValues[kTextPointSize] = qint32(value);
}
int SvgOptions::textPointSize() const
{
    return as<int>(lookup(kTextPointSize));
}
void SvgOptions::setCutFlag(CutFlag flag, bool on)
{
    setFlag(kCutFlags, flag, on);
}
bool SvgOptions::cutFlag(CutFlag flag) const
{
    return hasFlag(kCutFlags, flag);
}
void SvgOptions::setUNotchDepth(double value)
{
    mValues[kUNotchDepth] = value;
}
double SvgOptions::uNotchDepth() const
{
    return as<double>(lookup(kUNotchDepth));
}
void SvgOptions::setUNotchWidth(double value)
{
    mValues[kUNotchWidth] = value;
}
double SvgOptions::uNotchWidth() const
{
    return as<double>(lookup(kUNotchWidth));
}
void SvgOptions::setCheckRange(bool value)
{
    mValues[kCheckRange] = value;
}
bool SvgOptions::checkRange() const
{
    return as<bool>(lookup(kCheckRange));
}
void SvgOptions::setScaleX(double value)
{
    mValues[kScaleX] = value;
}
// The constructor stores this key, so the process-wide scale answers only once the key has been
// dropped, as by clear().
double SvgOptions::scaleX() const
{
    return as<double>(lookup(kScaleX));
}
void SvgOptions::setScaleY(double value)
{
    mValues[kScaleY] = value;
}
double SvgOptions::scaleY() const
{
    return as<double>(lookup(kScaleY));
}
// Widened because Value has no short alternative; the getter narrows it again.
void SvgOptions::setDrillSize(short value)
{
    mValues[kDrillSize] = qint32(value);
}
short SvgOptions::drillSize() const
{
    return as<short>(lookup(kDrillSize));
}
void SvgOptions::setDrillType(short value)
{
    mValues[kDrillType] = qint32(value);
}
short SvgOptions::drillType() const
{
    return as<short>(lookup(kDrillType));
}

} // namespace KivSystem
