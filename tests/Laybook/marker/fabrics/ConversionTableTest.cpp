// The conversion table a fabric hands to the notch conversion: a copy of its own, or
// the default table that converts nothing.

#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/pattern/notches/Notch.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/Laybook/NotchTables.h"

#include <gtest/gtest.h>

using namespace KivSystem;
using namespace LaybookTest;

namespace {

} // namespace

TEST(FabricNotchTable, FabricHandsOutItsTableOrTheDefaultOne)
{
    MarkerFixture m;
    t_Notch_Table_Conversion const none = m.fabric(1)->Avoir_Table_Conversion();
    ASSERT_EQ(none.Notches.size(), 5u);
    EXPECT_TRUE(none.Conversion_Cran_Existe);
    for (t_Notch const& n : none.Notches) {
        EXPECT_EQ(n.Get_Notch_Nom(), QStringLiteral("None"));
        EXPECT_EQ(n.type(), 1);
    }
    t_Notch_Table_Conversion own = notchTableOf(userNotch(1, 0.5f, 0.4f));
    own.Conversion_Cran_Existe = true;
    m.fabric(1)->Set_Liste_Notches_Converties(own);
    t_Notch_Table_Conversion copy = m.fabric(1)->Avoir_Table_Conversion();
    EXPECT_EQ(copy.Get_Notch(0).type(), 5);
    // A copy: changing it leaves the fabric's table.
    copy.Set_Notch(0, t_Notch());
    EXPECT_EQ(m.fabric(1)->Avoir_Table_Conversion().Get_Notch(0).type(), 5);
    // A table that says it holds nothing counts as none.
    own.Conversion_Cran_Existe = false;
    m.fabric(1)->Set_Liste_Notches_Converties(own);
    EXPECT_EQ(m.fabric(1)->Avoir_Table_Conversion().Get_Notch(0).type(), 1);
}
