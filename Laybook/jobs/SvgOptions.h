#pragma once

// The numbered options a caller hands to a job-document generator. An object holds
// only the options set on it; every other option is answered by one process-wide
// instance, loaded once from the settings group "plot/option" (or the built-in
// defaults) and written back there at the last stage of the program's life.

#include "Laybook/render/LineTrait.h"

#include <QString>
#include <QtGlobal>

#include <map>
#include <variant>

namespace KivSystem {

namespace Utility {

// The value stored for the key, or one shared default value (the map's
// default-constructed value) when the key is absent.
template <class Map>
typename Map::mapped_type const& mappedValue(Map const& map, typename Map::key_type const& key)
{
    static typename Map::mapped_type const absent{};
    auto const found = map.find(key);
    return found == map.end() ? absent : found->second;
}

} // namespace Utility

class SvgOptions
{
public:
    using DataOffset = int;
    // Default-constructed: the boolean false.
    using Value = std::variant<bool, qint32, double, QString>;

    enum SvgCaller { CallerDefault = 0, CallerMatchMarks = 1, CallerPlainLines = 2, CallerCutSections = 3 };
    enum NotchType { NotchNone = 0, NotchDefault = 1 };
    enum PunchType { PunchNone = 0, PunchDefault = 2 };
    enum PieceAttributeFlag {
        PieceAttribute1 = 0x001,
        PieceAttribute2 = 0x002,
        PieceAttribute3 = 0x004,
        PieceAttribute4 = 0x008,
        PieceAttribute5 = 0x010,
        PieceAttribute6 = 0x020,
        PieceAttribute7 = 0x040,
        PieceAttribute8 = 0x080,
        PieceAttribute9 = 0x100,
        AllPieceAttributes = 0x1FF,
    };
    enum CutFlag { CutFlag1 = 0x1, CutFlag2 = 0x2, CutFlag3 = 0x4, CutFlag4 = 0x8 };

    // Holds exactly the marker-wide scale factors as keys 19 and 20.
    SvgOptions();
    SvgOptions(SvgOptions const& other) = default;
    SvgOptions& operator=(SvgOptions const& other) = default;
    virtual ~SvgOptions() = default;

    // Whether this object itself holds the key (the process-wide instance is not asked).
    bool isOptionExisted(DataOffset key) const;
    // Drops every own value: every getter then answers from the process-wide instance.
    void clear();
    // Takes every process-wide value this object does not hold itself.
    void detach();

    // The process-wide instance, loaded from the settings on the first call.
    static SvgOptions& global();
    // Drops the process-wide instance unsaved; the next global() loads again (tests).
    static void resetGlobal();
    // Writes the process-wide instance, when it exists, to "plot/option"; the
    // program's last stage runs it.
    static void writeGlobal();

    void setCaller(SvgCaller value);
    SvgCaller caller() const;
    void setNotchType(NotchType value);
    NotchType notchType() const;
    void setNotchLength(double value);
    double notchLength() const;
    void setPunchType(PunchType value);
    PunchType punchType() const;
    void setPunchSize(int value);
    int punchSize() const;
    void setExportType(int value);
    int exportType() const;
    // Sets or clears the flag's bits in this object's own set (absent counts as 0).
    void setPieceInfoFlag(PieceAttributeFlag flag, bool on);
    bool pieceInfoFlag(PieceAttributeFlag flag) const;
    void setSewingLine(bool value);
    bool sewingLine() const;
    void setSewingValue(bool value);
    bool sewingValue() const;
    void setSewingLineTrait(LineTrait const& trait);
    LineTrait sewingLineTrait() const;
    void setTextPointSize(int value);
    int textPointSize() const;
    void setCutFlag(CutFlag flag, bool on);
    bool cutFlag(CutFlag flag) const;
    void setUNotchDepth(double value);
    double uNotchDepth() const;
    void setUNotchWidth(double value);
    double uNotchWidth() const;
    void setCheckRange(bool value);
    bool checkRange() const;
    void setScaleX(double value);
    double scaleX() const;
    void setScaleY(double value);
    double scaleY() const;
    void setDrillSize(short value);
    short drillSize() const;
    void setDrillType(short value);
    short drillType() const;

protected:
    std::map<DataOffset, Value> mValues;

private:
    // This object's value for the key, else the process-wide one.
    Value const& lookup(DataOffset key) const;
    void setFlag(DataOffset key, int flag, bool on);
    bool hasFlag(DataOffset key, int flag) const;
};

} // namespace KivSystem
