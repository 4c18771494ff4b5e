#pragma once

// How one point of a piece moves from size to size: a regular rule holds one offset
// per size break, an irregular rule one offset per size number. Asking a regular
// rule by number, or an irregular one by break, is written to the log and changes
// nothing; such reads give (0, 0).

#include "KivCore/geometry/Point2D.h"
#include "Laybook/pattern/grading/GradingTypes.h"

#include <QList>
#include <QtGlobal>

#include <map>

namespace KivSystem {

class PointGradingRule
{
public:
    // Irregular: (0, 0) for each distinct number.
    explicit PointGradingRule(QList<SizeNumber> const& sizes);
    // Regular: (0, 0) for each of the five breaks. Irregular: no offset.
    explicit PointGradingRule(bool regular);

    bool isRegular() const { return mRegular; }
    // Always 5 for a regular rule, whatever it holds.
    int count() const;
    // Ascending; empty for a regular rule.
    QList<SizeNumber> sizeNumberList() const;

    void setOffset(SizeNumber number, Point2D const& offset);
    void setOffset(SizeBreak sizeBreak, Point2D const& offset);
    void removeOffset(SizeNumber number);
    Point2D offset(SizeNumber number) const;
    Point2D offset(SizeBreak sizeBreak) const;

    // Key by key; rules that differ in kind or in their keys are not added (log line).
    PointGradingRule& operator+=(PointGradingRule const& other);
    PointGradingRule operator+(PointGradingRule const& other) const;

private:
    bool mRegular = false;
    // A break code in a regular rule, a size number in an irregular one.
    std::map<qint32, Point2D> mOffsets;
};

} // namespace KivSystem
