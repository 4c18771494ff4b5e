#pragma once

// What a document view asks of the host's document model without knowing it:
// which kinds of objects are shown, and what is selected.

#include <QList>

#include <boost/shared_ptr.hpp>

#include <cstdint>

namespace KivSystem {

class Piece;
class Rectangle;

// Which kinds of objects a view shows, one bit per kind; the bits mean what the
// implementing model says. The size hooks let a graded model show some sizes
// only; a filter that does not filter by size keeps the base versions.
class ViewFilter
{
public:
    explicit ViewFilter(int mask);
    virtual ~ViewFilter();

    virtual bool sizeVisible(int size) const;
    virtual QList<int> visibleSizes() const;
    virtual void setVisibleSizes(QList<int> const& sizes);
    virtual void resetVisibleSizes();
    virtual void saveAsDefault() const;
    virtual bool operator==(ViewFilter const& other) const = 0;
    virtual bool operator!=(ViewFilter const& other) const = 0;
    // The host's view mode number for the current mask.
    virtual int getViewMode(bool flag) const = 0;

    // True when any of the given kinds is shown.
    bool isVisible(unsigned int kinds) const;
    // Shows or hides the given kinds together. When the kinds already answer
    // isVisible as wanted, nothing changes: showing a set of which one kind is
    // already shown leaves the others hidden.
    void setVisible(unsigned int kinds, bool visible);

protected:
    // Derived filters compare and assign it directly.
    std::uint32_t mMask;
};

// The current selection of a document, made and owned by the host's model.
class Selection
{
public:
    virtual ~Selection();

    virtual bool isEmpty() const = 0;
    // The model's code of the kind of objects selected; 0 when nothing is.
    virtual int objectCode() const = 0;
    // Sets the selected state of every object; false when the selection is empty.
    virtual bool select(bool selected) = 0;
    virtual QList<boost::shared_ptr<Piece>> pieces() const = 0;
    // Toggles every object; false when nothing was toggled.
    virtual bool invertSelection() = 0;
    // Invalid when nothing is selected.
    virtual Rectangle boundingRect() const = 0;
};

} // namespace KivSystem
