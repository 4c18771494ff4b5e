#pragma once

// Shared pieces of the geometry tests: readable failure output for the value
// types, a translator that marks every text translated through it, and the check
// of a thrown class, message and throw site (tests/support/Throws.h) with the
// site in the geometry folder.

#include "KivCore/core/Exceptions.h"
#include "KivCore/geometry/AffineTransform.h"
#include "KivCore/geometry/Line2D.h"
#include "KivCore/geometry/Point2D.h"
#include "KivCore/geometry/Rectangle.h"
#include "tests/support/Throws.h"

#include <QCoreApplication>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QTranslator>

#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <string>
#include <utility>

// Qt's value types print as bytes otherwise.
inline void PrintTo(QPoint const& p, std::ostream* out) { *out << "QPoint(" << p.x() << ", " << p.y() << ")"; }
inline void PrintTo(QPointF const& p, std::ostream* out) { *out << "QPointF(" << p.x() << ", " << p.y() << ")"; }
inline void PrintTo(QSize const& s, std::ostream* out) { *out << "QSize(" << s.width() << ", " << s.height() << ")"; }
inline void PrintTo(QRect const& r, std::ostream* out)
{
    *out << "QRect(" << r.x() << ", " << r.y() << " " << r.width() << "x" << r.height() << ")";
}
inline void PrintTo(QRectF const& r, std::ostream* out)
{
    *out << "QRectF(" << r.x() << ", " << r.y() << " " << r.width() << "x" << r.height() << ")";
}

namespace KivSystem {

inline void PrintTo(Point2D const& p, std::ostream* out) { *out << p.toString(); }
inline void PrintTo(Size2D const& s, std::ostream* out) { *out << "Size2D(" << s.width() << ", " << s.height() << ")"; }
inline void PrintTo(Line2D const& l, std::ostream* out) { *out << "Line2D" << l.toString(); }
inline void PrintTo(Segment2D const& s, std::ostream* out) { *out << "Segment2D" << s.toString(); }
inline void PrintTo(Rectangle const& r, std::ostream* out) { *out << "Rectangle" << r.toString(); }
inline void PrintTo(AffineTransform const& t, std::ostream* out) { *out << "AffineTransform" << t.toString(); }

} // namespace KivSystem

namespace GeometryTest {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double Pi = 3.141592653589793;

// Installed for the life of the object: every text translated through Qt comes
// back as "context|source", so a test sees which texts were translated and in
// which context, and which were left alone.
class MarkingTranslator : public QTranslator
{
public:
    MarkingTranslator() { QCoreApplication::installTranslator(this); }
    ~MarkingTranslator() override { QCoreApplication::removeTranslator(this); }

    QString translate(char const* context, char const* sourceText, char const* = nullptr,
                      int = -1) const override
    {
        return QString::fromLatin1(context) + QLatin1Char('|') + QString::fromLatin1(sourceText);
    }
    bool isEmpty() const override { return false; }
};

// The shared check of a thrown class, text and site, with the site in this
// library's geometry.
template <class E, class Call>
void expectThrow(Call&& call, std::string const& message)
{
    KivTest::expectThrow<E>(std::forward<Call>(call), message, "KivCore/geometry/");
}

// Exact comparison of both coordinates, signs of zeros aside.
inline void expectExactly(KivSystem::Point2D const& actual, KivSystem::Point2D const& expected)
{
    EXPECT_EQ(actual.x(), expected.x());
    EXPECT_EQ(actual.y(), expected.y());
}

inline void expectNear(KivSystem::Point2D const& actual, KivSystem::Point2D const& expected,
                       double tolerance = 1e-9)
{
    EXPECT_NEAR(actual.x(), expected.x(), tolerance);
    EXPECT_NEAR(actual.y(), expected.y(), tolerance);
}

} // namespace GeometryTest
