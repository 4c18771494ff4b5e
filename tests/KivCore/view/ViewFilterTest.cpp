/*
 * Checks how a view filter answers for and changes a mask in which each bit stands for one kind of
 * item. A small subclass makes the filter concrete and lets the tests read the mask back. Masks go
 * in as int but are compared as unsigned bits, so the top bit takes part like any other.
 */
#include "KivCore/view/ViewFilter.h"

#include <gtest/gtest.h>

using namespace KivSystem;

namespace {

// A filter that keeps the base size hooks, as the marker filter does.
class MaskOnlyFilter : public ViewFilter
{
public:
    explicit MaskOnlyFilter(int mask) : ViewFilter(mask) {}

    bool operator==(ViewFilter const& other) const override
    {
        // The cast gives null for another filter type, which then compares unequal whatever its
        // mask is.
        auto const* same = dynamic_cast<MaskOnlyFilter const*>(&other);
        return same && same->mMask == mMask;
    }
    bool operator!=(ViewFilter const& other) const override { return !(*this == other); }
    int getViewMode(bool) const override { return 0; }

    std::uint32_t bits() const { return mMask; }
};

constexpr unsigned int A = 0x1;
constexpr unsigned int B = 0x4;
constexpr unsigned int C = 0x80000000u;

} // namespace

TEST(ViewFilter, VisibleWhenAnyKindIsShown)
{
    const MaskOnlyFilter filter(int(A | C));
    EXPECT_TRUE(filter.isVisible(A));
    EXPECT_TRUE(filter.isVisible(C)) << "the top bit of the mask";
    EXPECT_TRUE(filter.isVisible(A | B));
    EXPECT_FALSE(filter.isVisible(B));
    // Kind 0 has no bit to match, so even the full mask does not make it visible.
    for (unsigned int mask : {0u, A, A | B, 0xFFFFFFFFu})
        EXPECT_FALSE(MaskOnlyFilter(int(mask)).isVisible(0)) << mask;
}

TEST(ViewFilter, SetVisibleOnCombinedKinds)
{
    struct Row
    {
        char const* name;
        unsigned int mask;
        bool visible;
        unsigned int expected;
    };
    const Row rows[] = {
        {"one of two shown, show both: already visible", A, true, A},
        {"one of two shown, hide both", A, false, 0},
        {"none shown, hide both: already hidden", 0, false, 0},
        {"none shown, show both", 0, true, A | B},
        {"both shown, hide both keeps other kinds", A | B | C, false, C},
    };
    for (Row const& row : rows) {
        MaskOnlyFilter filter(int(row.mask));
        // In the first row A alone already makes the pair visible, so B is not added. In the last,
        // clearing 0x5 from 0x80000005 leaves 0x80000000.
        filter.setVisible(A | B, row.visible);
        EXPECT_EQ(filter.bits(), row.expected) << row.name;
    }
}

TEST(ViewFilter, BaseSizeHooksShowNoSizeAndIgnoreChanges)
{
    MaskOnlyFilter filter{int(A)};
    filter.setVisibleSizes({1, 2, 3});
    filter.resetVisibleSizes();
    filter.saveAsDefault();
    EXPECT_TRUE(filter.visibleSizes().isEmpty());
    // Sizes 1 to 3 were asked for above and 0 was not; all must stay hidden.
    for (int size : {0, 1, 2, 3})
        EXPECT_FALSE(filter.sizeVisible(size)) << size;
    EXPECT_EQ(filter.bits(), A);
}
