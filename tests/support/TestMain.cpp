// Shared main of the test executables. Which application object it creates is
// chosen at build time (KIV_TEST_APP): 1 QCoreApplication, 2 QApplication,
// 3 KivSystem::KivApplication.
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#if KIV_TEST_APP == 1
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#elif KIV_TEST_APP == 2
#include <QApplication>
using TestApplication = QApplication;
#else
#include "KivCore/app/KivApplication.h"
using TestApplication = KivSystem::KivApplication;
#endif

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Test discovery runs at build time without the offscreen environment: answer
    // the listing before any application object (and display connection) exists.
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();

    KivTest::isolateEnvironment();
    TestApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
