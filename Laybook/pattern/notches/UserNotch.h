#pragma once

// A user-defined notch outside the pattern model: in settings, in lists shown to the
// user and in the preview of its shape. The same measures as a notch definition, in
// double precision and without a number.

#include <QMetaType>
#include <QString>

class QDataStream;
class QPainter;
class QRect;
class t_Notch;

namespace KivSystem {

class UserNotch
{
public:
    UserNotch() = default;

    // Number 1; measures narrowed to single precision.
    void convertTo(t_Notch& notch) const;
    // AssertionError for a null notch.
    static UserNotch convertFrom(t_Notch const* notch);
    // The painter has the notch point at the origin and the contour along x; the
    // notch points towards +y.
    void draw(QPainter& painter, QRect rect);

    QString name;
    double depth = 0.0;
    double width = 0.0;
    double bottomWidth = 0.0;
    double spacing = 0.0;
    bool isDouble = false;
    bool followsPointDirection = false;
};

bool operator==(UserNotch const& a, UserNotch const& b);
// The name, the four measures as doubles, the two flags as Qt booleans.
QDataStream& operator<<(QDataStream& stream, UserNotch const& notch);
QDataStream& operator>>(QDataStream& stream, UserNotch& notch);

} // namespace KivSystem

Q_DECLARE_METATYPE(KivSystem::UserNotch)
