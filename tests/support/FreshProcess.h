#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

// For a test that reads process-wide state as it stands at load (a stage counter that
// only advances, a pool, built-in labels). Its folder's kiv_add_test names it under
// OWN_PROCESS, so ctest gives it a process of its own; run alone with a filter it
// passes too. With other tests in its process it skips, and fails when ctest put it
// there: then it is missing from OWN_PROCESS and would never run.
#define KIV_SKIP_UNLESS_OWN_PROCESS()                                                                                  \
    do {                                                                                                               \
        if (::testing::UnitTest::GetInstance()->test_to_run_count() != 1) {                                            \
            if (std::getenv("KIV_TESTS_SHARE_PROCESS") != nullptr)                                                     \
                FAIL() << "needs a process of its own: name it under OWN_PROCESS of its kiv_add_test";                 \
            GTEST_SKIP() << "needs a process of its own (run it through ctest or alone with a filter)";                \
        }                                                                                                              \
    } while (false)
