/*
 * Checks KivCursor from two sides: the static getters that hand out shared cursors, and the object
 * that puts a widget's cursor back when it goes out of scope. The getters run through a table
 * under both values of the global inverted flag, and a small guard restores that flag afterwards.
 */
#include "KivCore/core/Exceptions.h"
#include "KivCore/view/KivCursor.h"

#include <gtest/gtest.h>

#include <QWidget>

using namespace KivSystem;

namespace {

struct InvertedGuard
{
    // The flag is static state, so it is read before the test changes it and written back on scope
    // exit.
    InvertedGuard() : saved(KivCursor::getInverted()) {}
    ~InvertedGuard() { KivCursor::setInverted(saved); }
    bool saved;
};

} // namespace

TEST(KivCursor, PairsSwitchWithTheInvertedFlag)
{
    InvertedGuard guard;
    struct Case
    {
        QCursor const* (*get)();
        QPoint hotSpot;
    };
    const Case cases[] = {{&KivCursor::option, {10, 8}},   {&KivCursor::target, {7, 7}},
                          {&KivCursor::zoomminus, {7, 7}}, {&KivCursor::zoomplus, {7, 7}},
                          {&KivCursor::crossplus, {7, 7}}, {&KivCursor::cross, {7, 7}},
                          {&KivCursor::ufoplus, {0, 0}},   {&KivCursor::ufo, {0, 0}}};
    for (Case const& c : cases) {
        KivCursor::setInverted(false);
        QCursor const* normal = c.get();
        KivCursor::setInverted(true);
        EXPECT_TRUE(KivCursor::getInverted());
        QCursor const* inverted = c.get();
        EXPECT_NE(normal, inverted);
        EXPECT_EQ(normal->hotSpot(), c.hotSpot);
        EXPECT_EQ(inverted->hotSpot(), c.hotSpot);
        EXPECT_FALSE(normal->pixmap().isNull()) << "image missing from the resources";
        EXPECT_FALSE(inverted->pixmap().isNull());
        EXPECT_NE(normal->pixmap().toImage(), inverted->pixmap().toImage());
        KivCursor::setInverted(false);
        // Pointers are compared here, so a getter that built a new cursor for every call would
        // fail.
        EXPECT_EQ(c.get(), normal) << "shared object";
    }
    QCursor const* hot = KivCursor::ufohot();
    KivCursor::setInverted(true);
    EXPECT_EQ(KivCursor::ufohot(), hot);
    EXPECT_FALSE(hot->pixmap().isNull());
    EXPECT_EQ(hot->hotSpot(), QPoint(0, 0));
}

TEST(KivCursor, GuardRestoresTheCursorOfItsLastCall)
{
    QWidget widget;
    widget.setCursor(Qt::IBeamCursor);
    {
        KivCursor guard;
        EXPECT_EQ(guard.setCursor(&widget, QCursor(Qt::WaitCursor)).shape(), Qt::IBeamCursor);
        EXPECT_EQ(widget.cursor().shape(), Qt::WaitCursor);
        // The return value is the cursor being replaced: by now that is the wait cursor of the
        // first call, no longer the I-beam.
        EXPECT_EQ(guard.setCursor(&widget, QCursor(Qt::CrossCursor)).shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(widget.cursor().shape(), Qt::WaitCursor) << "the cursor saved by the second call";

    widget.setCursor(Qt::IBeamCursor);
    {
        // With no setCursor call there is nothing to put back, and the destructor must leave the
        // I-beam alone.
        KivCursor unused;
    }
    EXPECT_EQ(widget.cursor().shape(), Qt::IBeamCursor);

    KivCursor guard;
    EXPECT_THROW(guard.setCursor(nullptr, QCursor()), AssertionError);
}
