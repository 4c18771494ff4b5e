#pragma once

// What a call throws: the class of the exception, its text and, for the project's
// KIV_THROW, the throw site it records. Every test area checks thrown errors
// through these two.

#include <boost/exception/get_error_info.hpp>

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>

namespace KivTest {

// The what() of the exception of class E (or a class derived from it) that f
// throws; a marker text when it throws nothing. Compare it with EXPECT_EQ.
template <class E, class F>
std::string thrownText(F&& f)
{
    try {
        f();
    } catch (E const& e) {
        return e.what();
    }
    return "<nothing thrown>";
}

// Runs the call and checks that it throws exactly E (not a subclass) with the
// given what() text and the throw site recorded; with a site folder, also that
// the site lies in a file below it.
template <class E, class Call>
void expectThrow(Call&& call, std::string const& message, std::string const& siteFolder = std::string())
{
    try {
        call();
        ADD_FAILURE() << "no exception thrown, expected: " << message;
    } catch (E const& e) {
        EXPECT_EQ(typeid(e), typeid(E)) << "thrown: " << typeid(e).name();
        EXPECT_EQ(std::string(e.what()), message);
        char const* const* function = boost::get_error_info<boost::throw_function>(e);
        char const* const* file = boost::get_error_info<boost::throw_file>(e);
        int const* line = boost::get_error_info<boost::throw_line>(e);
        ASSERT_TRUE(function && file && line) << "throw site not recorded";
        EXPECT_NE(std::string(*function), "");
        if (!siteFolder.empty()) {
            EXPECT_NE(std::string(*file).find(siteFolder), std::string::npos) << *file;
        }
        EXPECT_GT(*line, 0);
    }
}

} // namespace KivTest
