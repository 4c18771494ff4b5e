/*
 * Pins down the version numbers that records may carry, application by application. One lookup
 * gives the version an application writes today, the other tells whether a version found in a file
 * is accepted for it. Both throw the same FatalError for an application code they do not know, but
 * they do not know the same codes: 4 has a current version and no list of accepted ones.
 */
#include "Laybook/io/Gest_Num_Vers.h"

#include "KivCore/core/Exceptions.h"
#include "tests/Laybook/LaybookTestSupport.h"

#include <gtest/gtest.h>

using KivSystem::FatalError;
using LaybookTest::thrownText;

namespace {

e_Applications_KIV code(int value)
{
    // The cast lets a test pass codes such as 0, 6 or -1, which the lookups have to refuse.
    return static_cast<e_Applications_KIV>(value);
}

} // namespace

TEST(Gest_Num_Vers, CurrentVersionByApplication)
{
    // Indexed by application code; entry 0 only fills the place, as the loop starts at 1.
    const short expected[] = {0, 5000, 5000, 4800, 5000, 4800};
    for (int c = 1; c <= 5; ++c)
        EXPECT_EQ(t_Gest_Num_Vers::Get_Numero_Version(code(c)), expected[c]) << c;
    for (int c : {0, 6, -1})
        EXPECT_EQ(thrownText<FatalError>([c] { t_Gest_Num_Vers::Get_Numero_Version(code(c)); }),
                  "Get No. version fail.")
            << c;
}

TEST(Gest_Num_Vers, AcceptedVersions)
{
    struct Case
    {
        int application;
        short version;
        bool accepted;
    };
    // Pairs of neighbouring numbers mark where the accepted ranges end, for instance 404 and 405
    // for application 1. Versions differ by application: 4100 is accepted for 1 and refused for 2.
    // Zero and negative versions are refused.
    const Case cases[] = {
        {2, 4800, true}, {2, 32767, true}, {2, 4799, false}, {2, 5000, true},
        {2, 101, false}, {1, 101, true}, {1, 100, true}, {2, 100, true},
        {5, 4700, true}, {5, 4500, false}, {5, 4701, true}, {5, 4800, true},
        {1, 389, false}, {1, 390, true}, {1, 404, true}, {1, 405, false},
        {1, 4099, false}, {1, 4100, true}, {1, 4102, true}, {1, 4591, true}, {1, 4592, false},
        {2, 392, false}, {2, 394, true}, {2, 396, true}, {2, 397, false}, {2, 399, true},
        {2, 4100, false}, {2, 4150, true}, {2, 351, true},
        {3, 320, true}, {3, 326, true}, {3, 327, false}, {3, 390, false}, {3, 391, true},
        {3, 399, true}, {3, 4701, true}, {3, 4500, false}, {3, 4800, true},
        {1, 0, false}, {1, -100, false}, {2, -4800, false}, {3, -32768, false},
    };
    for (Case const& c : cases)
        EXPECT_EQ(t_Gest_Num_Vers::Valide_Num_Vers(code(c.application), c.version), c.accepted)
            << c.application << " " << c.version;
}

TEST(Gest_Num_Vers, ApplicationFourHasNoVersionTable)
{
    // Application 2 accepts version 5000, so the exception here comes from the application code.
    for (int c : {4, 0, 6})
        EXPECT_EQ(thrownText<FatalError>([c] { t_Gest_Num_Vers::Valide_Num_Vers(code(c), 5000); }),
                  "Get No. version fail.")
            << c;
}
