// User notches: conversions from and to notch definitions, equality, the stream
// form and its short rows, the metatype registration with a settings round trip,
// and the preview drawn on a device that records what reaches it.

#include "Laybook/pattern/notches/UserNotch.h"

#include "KivCore/core/Exceptions.h"
#include "KivCore/core/KivInit.h"
#include "Laybook/pattern/notches/Notch.h"
#include "tests/Laybook/LaybookTestSupport.h"

#include <QMetaType>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QSettings>
#include <QTransform>
#include <QVariant>

#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <vector>

using KivSystem::UserNotch;
using LaybookTest::fromHexText;
using LaybookTest::hexText;
using LaybookTest::Reading;
using LaybookTest::recordBytes;

namespace {

UserNotch userNotch(QString const& name, double depth, double width, double bottom, double spacing,
                    bool isDouble = false, bool follows = false)
{
    UserNotch n;
    n.name = name;
    n.depth = depth;
    n.width = width;
    n.bottomWidth = bottom;
    n.spacing = spacing;
    n.isDouble = isDouble;
    n.followsPointDirection = follows;
    return n;
}

// What reached the device: one line or one polyline, in device coordinates.
struct Stroke
{
    bool polyline;
    std::vector<QPointF> points;

    // QPointF equality in Qt is approximate, so rounding from the transform does not matter; the
    // kind of stroke and the number and order of its points must match.
    bool operator==(Stroke const& o) const { return polyline == o.polyline && points == o.points; }
};

// GoogleTest prints strokes through this operator when a comparison fails.
std::ostream& operator<<(std::ostream& out, Stroke const& s)
{
    out << (s.polyline ? "polyline" : "line");
    for (QPointF const& p : s.points)
        out << " (" << p.x() << ", " << p.y() << ")";
    return out;
}

Stroke line(QPointF a, QPointF b)
{
    return Stroke{false, {a, b}};
}

Stroke polyline(std::vector<QPointF> points)
{
    return Stroke{true, std::move(points)};
}

// Declares every feature, so the painter hands lines and polylines over as they
// were drawn together with its transform, which the engine applies itself.
class RecordingEngine : public QPaintEngine
{
public:
    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}

    // QPainter stays inactive if the engine's begin returns false, and nothing would be recorded.
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    // The state's transform is meaningful only when DirtyTransform is set. Pen and brush changes
    // are ignored, so the strokes say nothing about them.
    void updateState(QPaintEngineState const& state) override
    {
        if (state.state() & QPaintEngine::DirtyTransform)
            mTransform = state.transform();
    }
    void drawLines(QLineF const* lines, int count) override
    {
        // Points are mapped as they are drawn, because the transform may change before the next
        // stroke. One call with several lines becomes several strokes.
        for (int i = 0; i < count; ++i)
            strokes.push_back(line(mTransform.map(lines[i].p1()), mTransform.map(lines[i].p2())));
    }
    void drawPolygon(QPointF const* points, int count, PolygonDrawMode mode) override
    {
        // A closed mode leaves the flag false, so it cannot equal an expected polyline.
        Stroke s{mode == PolylineMode, {}};
        for (int i = 0; i < count; ++i)
            s.points.push_back(mTransform.map(points[i]));
        strokes.push_back(s);
    }
    void drawPixmap(QRectF const&, QPixmap const&, QRectF const&) override {}
    Type type() const override { return QPaintEngine::User; }

    std::vector<Stroke> strokes;

private:
    QTransform mTransform;
};

class RecordingDevice : public QPaintDevice
{
public:
    QPaintEngine* paintEngine() const override { return &engine; }

    // paintEngine is const but hands out a pointer the painter writes through, hence mutable. The
    // strokes live here and outlast the painter, but not the device.
    mutable RecordingEngine engine;

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
        case PdmHeight:
            return 400;
        case PdmWidthMM:
        case PdmHeightMM:
            // Agrees with 400 pixels at 72 dots per inch: 400 / 72 * 25.4 is about 141 mm.
            return 141;
        case PdmNumColors:
            return std::numeric_limits<int>::max();
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 72;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        }
        return 0;
    }
};

// The strokes of one preview, drawn in a painter set up with the transform given.
std::vector<Stroke> preview(UserNotch notch, int rectWidth, QTransform const& start = QTransform())
{
    RecordingDevice device;
    QPainter painter(&device);
    painter.setTransform(start);
    // Integer division puts a rectangle of width 101 at x = -50, while its case expects baselines
    // out to 50.5 on both sides: draw goes by half the width, not by the rectangle's edges.
    notch.draw(painter, QRect(-rectWidth / 2, -10, rectWidth, 20));
    EXPECT_EQ(painter.transform(), start);
    painter.end();
    return device.engine.strokes;
}

} // namespace

TEST(UserNotch, ConvertsFromAndToNotchDefinitions)
{
    t_Notch definition;
    definition.Numero = 7;
    definition.Nom = QStringLiteral("Deep V");
    definition.Profondeur = 0.1f;
    definition.Largeur = -2.5f;
    definition.Largeur_Fond = 0.25f;
    definition.Ecart = 3.0f;
    definition.Est_Double = true;
    definition.Selon_Direction_Point = true;

    const UserNotch n = UserNotch::convertFrom(&definition);
    EXPECT_EQ(n.name, definition.Nom);
    // Widening a float is exact, so the depth is 0.1f as a double, about 0.1000000015, and not the
    // double 0.1.
    EXPECT_EQ(n.depth, double(0.1f));
    EXPECT_EQ(n.width, -2.5);
    EXPECT_TRUE(n.isDouble);
    EXPECT_TRUE(n.followsPointDirection);

    t_Notch back;
    n.convertTo(back);
    t_Notch expected = definition;
    // The number is not carried by a user notch: convertTo writes 1, so the 7 does not survive the
    // round trip.
    expected.Numero = 1;
    EXPECT_TRUE(back == expected);

    // Narrowed to single precision on the way in.
    userNotch(QString(), 0.1, 0, 0, 0).convertTo(back);
    EXPECT_EQ(back.Profondeur, 0.1f);
    EXPECT_EQ(back.Numero, 1);
    // back still held the double notch from the first conversion, so convertTo has to overwrite
    // the flag even when it is false.
    EXPECT_FALSE(back.Est_Double);

    EXPECT_THROW(UserNotch::convertFrom(nullptr), KivSystem::AssertionError);
}

TEST(UserNotch, EqualityComparesEveryField)
{
    // No tolerance here, in contrast to t_Notch::equal: a width of 1e-300 against 0 already makes
    // two notches differ.
    const UserNotch a = userNotch(QStringLiteral("T"), 2, 0, 1, 4, true, false);
    EXPECT_TRUE(a == userNotch(QStringLiteral("T"), 2, 0, 1, 4, true, false));
    const UserNotch differing[] = {
        userNotch(QStringLiteral("t"), 2, 0, 1, 4, true, false),
        userNotch(QStringLiteral("T"), 2.0000000001, 0, 1, 4, true, false),
        userNotch(QStringLiteral("T"), 2, 1e-300, 1, 4, true, false),
        userNotch(QStringLiteral("T"), 2, 0, 1.5, 4, true, false),
        userNotch(QStringLiteral("T"), 2, 0, 1, -4, true, false),
        userNotch(QStringLiteral("T"), 2, 0, 1, 4, false, false),
        userNotch(QStringLiteral("T"), 2, 0, 1, 4, true, true),
    };
    for (UserNotch const& d : differing)
        EXPECT_FALSE(a == d);
}

TEST(UserNotch, StreamFormAndShortStreams)
{
    const UserNotch n = userNotch(QStringLiteral("V"), 1, 2, 0, -0.5, false, true);
    const QByteArray bytes = recordBytes([&n](QDataStream& s) { s << n; });
    EXPECT_EQ(hexText(bytes), hexText(fromHexText("00 00 00 02 00 56"
                                                  " 3F F0 00 00 00 00 00 00 40 00 00 00 00 00 00 00"
                                                  " 00 00 00 00 00 00 00 00 BF E0 00 00 00 00 00 00"
                                                  " 00 01")));
    // Four bytes of name length, two for "V", four doubles of eight and two one-byte flags: 4 + 2
    // + 32 + 2 = 40.
    EXPECT_EQ(bytes.size(), 40);

    // The settings stream at their own version: the same bytes.
    QByteArray current;
    {
        QDataStream out(&current, QIODevice::WriteOnly);
        out << n;
    }
    EXPECT_EQ(current, bytes);

    Reading in(bytes);
    UserNotch back;
    in.stream >> back;
    EXPECT_EQ(in.stream.status(), QDataStream::Ok);
    EXPECT_TRUE(in.stream.atEnd());
    EXPECT_TRUE(back == n);

    const UserNotch kept = userNotch(QStringLiteral("kept"), 9, 9, 9, 9, true, false);
    // Cut at 39 bytes, everything but the last flag has arrived, and target must still be
    // unchanged: the operator may assign only after the whole notch has been read.
    for (int length = 0; length < bytes.size(); ++length) {
        Reading shortIn(bytes.left(length));
        UserNotch target = kept;
        shortIn.stream >> target;
        EXPECT_NE(shortIn.stream.status(), QDataStream::Ok) << length;
        EXPECT_TRUE(target == kept) << length;
    }
}

TEST(UserNotch, RegisteredAtTheFirstStageAndKeptInSettings)
{
    // KivInit is shared by the whole test process, so the stage is moved only if that has not
    // happened yet. The lookup by name below finds the type only once it is registered.
    if (KivSystem::KivInit::instance().currentStage() < KivSystem::KivInit::Stage0)
        KivSystem::KivInit::instance().nextStage();
    const QMetaType type = QMetaType::fromName("KivSystem::UserNotch");
    ASSERT_TRUE(type.isValid());
    EXPECT_EQ(type, QMetaType::fromType<UserNotch>());
    EXPECT_TRUE(type.hasRegisteredDataStreamOperators());

    const QString key = QStringLiteral("notch_list");
    const QList<UserNotch> notches{userNotch(QStringLiteral("V 2 mm"), 0.2, 0.2, 0, 0),
                                   userNotch(QStringLiteral("\u00C9paule"), -1.5, 0, 0.7, 3, true, true),
                                   UserNotch()};
    QVariantList stored;
    for (UserNotch const& n : notches)
        stored << QVariant::fromValue(n);
    {
        QSettings settings;
        settings.setValue(key, stored);
        settings.sync();
        ASSERT_EQ(settings.status(), QSettings::NoError);
    }
    const QVariantList back = QSettings().value(key).toList();
    // The key is removed before the checks, so a failing comparison leaves nothing behind in the
    // settings.
    QSettings().remove(key);
    ASSERT_EQ(back.size(), notches.size());
    for (int i = 0; i < notches.size(); ++i) {
        // The type is checked as well because value returns a default UserNotch when the variant
        // holds something unconvertible, and the last entry, itself a default notch, would then
        // pass the comparison alone.
        EXPECT_EQ(back.at(i).metaType(), type) << i;
        EXPECT_TRUE(back.at(i).value<UserNotch>() == notches.at(i)) << i;
    }
}

// Depth decides first: at 1e-12 or less in either direction nothing is drawn, whatever the other
// measures. Without width the shape is a slit, with a bar if the bottom width calls for one; with
// width it is a polyline between baselines, and a bottom width of 0 repeats the lowest point.
TEST(UserNotchPreview, DrawsEachShape)
{
    struct Case
    {
        char const* label;
        UserNotch notch;
        int rectWidth;
        std::vector<Stroke> strokes;
    };
    // For the double T notch with spacing 4 the centres lie at -1 and 1, 4 / 2 = 2 apart; half
    // size turns depth 2 into 1 and the bar of 1 into 0.5, so the left bar runs from -0.75 to
    // -1.25. For the double U notch the centres are -2 and 2, the top is at 4 / 4 = 1, the bottom
    // at 1 + 4 / 2 = 3, and the outer baselines end at 50 + 2 = 52.
    const std::vector<Case> cases = {
        {"no depth", userNotch({}, 1e-13, 2, 1, 4, true), 100, {}},
        {"negative depth at the edge", userNotch({}, -1e-12, 0, 0, 0), 100, {}},
        {"slit", userNotch({}, 2, 0, 0, 0), 100, {line({0, 0}, {0, 2})}},
        {"slit pointing out", userNotch({}, -2, 1e-13, 0, 0), 100, {line({0, 0}, {0, -2})}},
        {"T notch", userNotch({}, 2, 0, 1, 0), 100, {line({0, 0}, {0, 2}), line({0.5, 2}, {-0.5, 2})}},
        // A single bar is drawn for any bottom width not exactly 0.
        {"T notch with a tiny bar", userNotch({}, 2, 0, 1e-13, 0), 100,
         {line({0, 0}, {0, 2}), line({0.5e-13, 2}, {-0.5e-13, 2})}},
        {"double T notch at half size", userNotch({}, 2, 0, 1, 4, true), 100,
         {line({-1, 0}, {-1, 1}), line({-0.75, 1}, {-1.25, 1}), line({1, 0}, {1, 1}), line({1.25, 1}, {0.75, 1})}},
        // A double bar needs more than 1e-12.
        {"double slit", userNotch({}, 2, 0, 1e-13, 4, true), 100, {line({-1, 0}, {-1, 1}), line({1, 0}, {1, 1})}},
        {"V notch", userNotch({}, 2, 2, 0, 0), 100,
         {line({-50, 0}, {-1, 0}), line({50, 0}, {1, 0}), polyline({{1, 0}, {0, 2}, {0, 2}, {-1, 0}})}},
        {"U notch in an odd rectangle", userNotch({}, 1, 4, 2, 0), 101,
         {line({-50.5, 0}, {-2, 0}), line({50.5, 0}, {2, 0}), polyline({{2, 0}, {1, 1}, {-1, 1}, {-2, 0}})}},
        // Half size, a quarter of the depth in, the two notches S/2 apart.
        {"double U notch", userNotch({}, 4, 4, 2, 8, true), 100,
         {line({-52, 1}, {-3, 1}), polyline({{-1, 1}, {-1.5, 3}, {-2.5, 3}, {-3, 1}}), line({-1, 1}, {1, 1}),
          polyline({{3, 1}, {2.5, 3}, {1.5, 3}, {1, 1}}), line({52, 1}, {3, 1})}},
    };
    for (Case const& c : cases) {
        const std::vector<Stroke> strokes = preview(c.notch, c.rectWidth);
        EXPECT_EQ(strokes, c.strokes) << c.label;
    }
}

TEST(UserNotchPreview, DrawsInTheCallersFrameAndGivesItBack)
{
    QTransform start;
    // This frame maps (x, y) to (100 + 10x, 50 - 10y), so the left slit's end (-1, 1) lands on
    // (90, 40). draw must combine its own scaling and shifts with the caller's transform and not
    // replace it.
    start.translate(100, 50);
    start.scale(10, -10);
    const std::vector<Stroke> strokes = preview(userNotch({}, 2, 0, 1, 4, true), 100, start);
    const std::vector<Stroke> expected = {line({90, 50}, {90, 40}), line({92.5, 40}, {87.5, 40}),
                                          line({110, 50}, {110, 40}), line({112.5, 40}, {107.5, 40})};
    EXPECT_EQ(strokes, expected);
}
