#include "Laybook/base/LegacyExceptions.h"

#include <gtest/gtest.h>

// Readers catch the older family by its kinds and read the code of what they caught.
TEST(LegacyExceptions, KindsAndCodes)
{
    try {
        throw t_Exception_IO_Semantique(0);
    } catch (t_Exception_IO const& e) {
        EXPECT_EQ(e.Code, 0);
    }
    try {
        throw t_Exception_IO(-3075);
    } catch (t_Exception_OS const&) {
        SUCCEED();
    }
    try {
        throw t_Exception_Scrap(12);
    } catch (t_Exception_Scrap const& e) {
        EXPECT_EQ(e.Code, 12);
    }
    EXPECT_THROW(throw t_Exception_Scrap(1), t_Exception_OS);
    EXPECT_THROW(throw t_Exception_Oper_Invalide(), t_Exception_KIV);
    EXPECT_THROW(throw t_Exception_Numerique(), t_Exception_KIV);
}
