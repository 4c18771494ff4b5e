/*
 * Checks that a registered factory takes over the making of item delegates, receives the parent,
 * and gives way to the default again once an empty factory is registered. The registration is not
 * tied to an object, so the test has to undo it itself.
 */
#include "KivCore/windows/KivItemDelegate.h"

#include <QPointer>

#include <gtest/gtest.h>

using namespace KivSystem;

namespace {

class OwnDelegate : public KivItemDelegate
{
public:
    explicit OwnDelegate(QObject* parent) : KivItemDelegate(parent) {}
    void setDisplayOptions(KivLocale::Options) override {}
};

} // namespace

TEST(KivItemDelegate, RegisteredFactoryReplacesTheDefault)
{
    QObject parent;
    KivItemDelegate* standard = KivItemDelegate::create(&parent);
    ASSERT_NE(standard, nullptr);
    EXPECT_EQ(standard->parent(), &parent);
    EXPECT_EQ(dynamic_cast<OwnDelegate*>(standard), nullptr);
    standard->setDisplayOptions(KivLocale::ShowUnit); // accepted and ignored

    QObject* asked = nullptr;
    KivItemDelegate::registerImplementation([&asked](QObject* p) {
        asked = p;
        return new OwnDelegate(p);
    });
    KivItemDelegate* own = KivItemDelegate::create(&parent);
    EXPECT_EQ(asked, &parent);
    ASSERT_NE(dynamic_cast<OwnDelegate*>(own), nullptr);
    EXPECT_EQ(own->parent(), &parent);

    // The registered lambda refers to a local variable, so it must not stay in place after this
    // test.
    KivItemDelegate::registerImplementation(KivItemDelegate::Factory());
    QPointer<KivItemDelegate> again = KivItemDelegate::create(&parent);
    EXPECT_EQ(dynamic_cast<OwnDelegate*>(again.data()), nullptr);
    EXPECT_EQ(again->parent(), &parent);
}
