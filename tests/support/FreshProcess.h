#pragma once

#include <gtest/gtest.h>

// For a test that reads process-wide state as it stands at load (a stage counter that
// only advances, a pool, built-in labels). ctest runs every test in a process of its
// own; run alone with a filter it passes too, run with the whole executable it skips.
#define KIV_SKIP_UNLESS_OWN_PROCESS()                                                              \
    do {                                                                                           \
        if (::testing::UnitTest::GetInstance()->test_to_run_count() != 1)                          \
            GTEST_SKIP() << "needs a process of its own (run it through ctest or alone with a filter)"; \
    } while (false)
