// The application object's lifetime, in a process that starts without one.
#include "KivCore/app/KivApplication.h"
#include "KivCore/core/Exceptions.h"

#include <gtest/gtest.h>

#include <boost/exception/get_error_info.hpp>

using namespace KivSystem;

TEST(KivApplicationLifecycle, InstanceExistsOnlyWhileTheObjectLives)
{
    // Qt reads this variable when the application object is constructed, so it must be set before
    // that; the offscreen platform needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    try {
        KivApplication::instance();
        FAIL() << "nothing thrown";
    } catch (FatalError const& e) {
        EXPECT_STREQ(e.what(), "Application instance not created yet");
        EXPECT_EQ(boost::get_error_info<boost::throw_line>(e), nullptr); // a plain throw
    }
    EXPECT_THROW(DefaultLogger(2), FatalError);
    {
        // Declared before the application so that they outlive it, as Qt requires of argc and
        // argv.
        int argc = 1;
        char name[] = "lifecycle";
        char* argv[] = {name, nullptr};
        KivApplication app(argc, argv);
        EXPECT_EQ(KivApplication::instance(), &app);
    }
    // The object died with its block, so the accessor must throw again, not return the old
    // address.
    EXPECT_THROW(KivApplication::instance(), FatalError);
}
