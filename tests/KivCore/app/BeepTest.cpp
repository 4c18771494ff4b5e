/*
 * Checks that the beep hook can be swapped and called, and that beeping lets no exception out;
 * each test puts back the hook it found.
 */
#include "KivCore/app/Beep.h"

#include <gtest/gtest.h>

#include <stdexcept>

using KivSystem::beep;
using KivSystem::BeepHook;
using KivSystem::setBeepHook;

TEST(Beep, SoundsThroughTheInstalledHookAndHandsThePreviousOneBack)
{
    int first = 0;
    int second = 0;
    BeepHook const before = setBeepHook([&] { ++first; });
    beep();
    BeepHook const mine = setBeepHook([&] { ++second; });
    beep();
    beep();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
    ASSERT_TRUE(mine);
    // The second install handed back the first hook, so this direct call takes first from 1 to 2.
    mine();
    EXPECT_EQ(first, 2);
    setBeepHook(before);
}

TEST(Beep, NeitherAFailingHookNorTheSystemSoundThrows)
{
    BeepHook const before = setBeepHook([] { throw std::runtime_error("no sound card"); });
    EXPECT_NO_THROW(beep());
    setBeepHook(BeepHook());
    EXPECT_NO_THROW(beep());
    setBeepHook(before);
}
