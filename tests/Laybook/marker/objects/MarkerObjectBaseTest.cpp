// The base of the objects placed on a marker, through a minimal subclass: the
// operations it gives every kind, selection without signals, and what deleting an
// object does to the object it was cloned from.

#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/marker/objects/MarkerObject.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

using namespace KivSystem;

namespace {

// The pure operations answer with fixed values so that calls through the base can
// be told apart.
class PlacedMark : public CDbMarkerObject
{
public:
    // The arguments run left, top, right, bottom with y growing upwards, so the top 4 is larger
    // than the bottom 2.
    Rect_Reel boundingRealRect() const override { return Rect_Reel(1, 4, 3, 2); }
    void draw(CDbMarkerDrawing*, DrawContext const&, short, short) override {}
    void Transform(CDbMarkerDrawing*, CDbTissusObject*, short, CDbMarkPointObject&) override {}
    // Records this mark as the source and copies neither the selection nor the z hint. The caller
    // owns the returned object and has to delete it.
    CDbMarkerObject* clone(bool) override
    {
        auto* copy = new PlacedMark();
        copy->setCloned(this);
        return copy;
    }
    void exchangeInfos(CDbMarkerObject*, short* err) override { *err = 0; }
    short addObject(Document*, CDbTissusObject*, short) override { return 1; }
    short removeObject(Document*, CDbTissusObject*, short) override { return 2; }
    short replacePiece(Document*, CDbMarkerObject*, CDbTissusObject*, short) override { return 3; }
    short getWorkSection() const override { return Section; }
    void setWorkSection(short section) override { Section = section; }

    short Section = 1;
};

} // namespace

TEST(MarkerObjectBase, OperationsEveryKindShares)
{
    PlacedMark mark;
    // Calls go through a base reference, so the overrides below are reached by virtual dispatch.
    CDbMarkerObject& object = mark;
    EXPECT_FALSE(object.Get_Selection());
    EXPECT_FALSE(object.Second_Flag);
    EXPECT_EQ(object.zvalueHint(), 0);
    EXPECT_EQ(object.cloned(), nullptr);
    EXPECT_TRUE(object.isValid());
    EXPECT_EQ(object.emblemsPos(), QPointF(0, 0));
    // A default QSize is (-1, -1) and therefore invalid; QSize(0, 0) would be valid and fail the
    // next check.
    EXPECT_EQ(object.emblemsSize(), QSize());
    EXPECT_FALSE(object.emblemsSize().isValid());
    EXPECT_TRUE(CDbMarkerObject::mAdjustOffset);

    object.setZvalueHint(-7);
    EXPECT_EQ(object.zvalueHint(), -7);
    PlacedMark other;
    object.setCloned(&other);
    EXPECT_EQ(object.cloned(), &other);
    // The link is cleared before the locals go; `other` is declared later and so is destroyed
    // first.
    object.setCloned(nullptr);
    EXPECT_EQ(object.cloned(), nullptr);

    EXPECT_TRUE(object.boundingRealRect() == Rect_Reel(1, 4, 3, 2));
    object.setWorkSection(2);
    EXPECT_EQ(object.getWorkSection(), 2);
    // The value 3 belongs to this override alone, which shows that the call was not routed to
    // addObject (1) or removeObject (2).
    EXPECT_EQ(object.replacePiece(nullptr, nullptr, nullptr, 0), 3);
}

TEST(MarkerObjectBase, SelectionEmitsNothing)
{
    PlacedMark mark;
    // The spy has to be connected before the first setter runs, or an early signal would be
    // missed.
    QSignalSpy changed(&mark, &CDbMarkerObject::changed);
    mark.Set_Selection(true);
    EXPECT_TRUE(mark.Get_Selection());
    mark.setZvalueHint(3);
    mark.setCloned(&mark);
    mark.Set_Selection(false);
    EXPECT_FALSE(mark.Get_Selection());
    EXPECT_EQ(changed.count(), 0);
}

TEST(MarkerObjectBase, DeletingACloneLeavesItsSource)
{
    PlacedMark source;
    source.Set_Selection(true);
    source.setZvalueHint(5);
    CDbMarkerObject* copy = source.clone(false);
    ASSERT_EQ(copy->cloned(), &source);

    // QObject emits destroyed from its own destructor, so both spies must exist before the delete.
    // They keep their counts after the watched object is gone.
    QSignalSpy destroyed(copy, &QObject::destroyed);
    QSignalSpy sourceDestroyed(&source, &QObject::destroyed);
    delete copy;
    EXPECT_EQ(destroyed.count(), 1);
    EXPECT_EQ(sourceDestroyed.count(), 0);
    // The source keeps its selection and hint, and its own link stays null: the link runs from the
    // copy to the source.
    EXPECT_TRUE(source.Get_Selection());
    EXPECT_EQ(source.zvalueHint(), 5);
    EXPECT_EQ(source.cloned(), nullptr);
}
