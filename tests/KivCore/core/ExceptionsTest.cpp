/*
 * Checks what the exception classes carry and who can catch them: the bytes of what(), the
 * location KIV_THROW attaches, the dynamic type in flight and the handlers that match. The helpers
 * read Boost's error info and turn a missing item into nullptr or -1, so a plain throw and a
 * located one are compared in the same way. throwLocated supplies the located exception for two of
 * the tests.
 */
#include "KivCore/core/Exceptions.h"

#include <gtest/gtest.h>

#include <boost/exception/get_error_info.hpp>

#include <stdexcept>
#include <string>

using namespace KivSystem;

namespace {

// get_error_info returns a pointer to the stored item, or null if none was attached. The item is
// itself a char pointer, hence the two levels.
template <class E>
char const* thrownFunction(E const& e)
{
    char const* const* f = boost::get_error_info<boost::throw_function>(e);
    return f ? *f : nullptr;
}

template <class E>
char const* thrownFile(E const& e)
{
    char const* const* f = boost::get_error_info<boost::throw_file>(e);
    return f ? *f : nullptr;
}

template <class E>
int thrownLine(E const& e)
{
    int const* l = boost::get_error_info<boost::throw_line>(e);
    return l ? *l : -1;
}

// The expected function string spells out this name and its anonymous namespace, so renaming or
// moving the function breaks that check.
void throwLocated()
{
    KIV_THROW(ZeroDivisionError(QStringLiteral("Divide by zero")));
}

// Which handlers catch an exception: each probe rethrows into one handler type.
template <class Handler, class E>
bool caughtBy(E const& e)
{
    try {
        // This copies by the static type E, so pass the concrete class: through a base reference
        // the copy would be sliced. A base that is ambiguous in E would not match its handler and
        // would give false.
        throw e;
    } catch (Handler const&) {
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace

TEST(Exceptions, MessagesAreUtf8AndNarrowTextIsKept)
{
    EXPECT_STREQ(AssertionError(QString()).what(), "");
    // The literal is split after \x9f because the following e is a hex digit and would be read as
    // part of the escape.
    EXPECT_STREQ(FatalError(QString::fromUtf8("Größe ½")).what(), "Gr\xc3\xb6\xc3\x9f" "e \xc2\xbd");
    EXPECT_STREQ(ArithmeticError(std::string("Un-bounded projection on a null segment!")).what(),
                 "Un-bounded projection on a null segment!");
    // The standard base takes the bytes up to the first zero.
    EXPECT_STREQ(IOError(QString::fromUtf8("ab\0cd", 5)).what(), "ab");
}

TEST(Exceptions, PlainThrowHasNoLocationAndLocatedThrowHasAll)
{
    try {
        throw FatalError(QStringLiteral("Application instance not created yet"));
    } catch (FatalError const& e) {
        EXPECT_EQ(thrownFunction(e), nullptr);
        EXPECT_EQ(thrownFile(e), nullptr);
        EXPECT_EQ(thrownLine(e), -1);
    }

    try {
        throwLocated();
        FAIL() << "nothing thrown";
    } catch (ZeroDivisionError const& e) {
        ASSERT_NE(thrownFunction(e), nullptr);
        EXPECT_STREQ(thrownFunction(e), "void {anonymous}::throwLocated()");
        // A null here must end the test, since std::string cannot be built from a null pointer
        // below.
        ASSERT_NE(thrownFile(e), nullptr);
        EXPECT_NE(std::string(thrownFile(e)).find("ExceptionsTest.cpp"), std::string::npos);
        EXPECT_GT(thrownLine(e), 0);
        // The copy keeps message and location.
        ZeroDivisionError copy(e);
        EXPECT_STREQ(copy.what(), "Divide by zero");
        EXPECT_STREQ(thrownFunction(copy), thrownFunction(e));
        EXPECT_EQ(thrownLine(copy), thrownLine(e));
    }
}

TEST(Exceptions, ThrownObjectIsTheClassItself)
{
    try {
        throwLocated();
    } catch (std::exception const& e) {
        // typeid on the reference gives the dynamic type, so a wrapper derived from
        // ZeroDivisionError would be caught here but fail the comparison.
        EXPECT_EQ(typeid(e), typeid(ZeroDivisionError));
    }
}

TEST(Exceptions, CatchHandlersFollowTheHierarchy)
{
    const ZeroDivisionError zero(QStringLiteral("z"));
    EXPECT_TRUE(caughtBy<ArithmeticError>(zero));
    EXPECT_TRUE(caughtBy<NonFatalError>(zero));
    EXPECT_TRUE(caughtBy<std::logic_error>(zero));
    EXPECT_TRUE(caughtBy<boost::exception>(zero));
    EXPECT_TRUE(caughtBy<std::exception>(zero));
    EXPECT_FALSE(caughtBy<FatalError>(zero));
    EXPECT_FALSE(caughtBy<std::runtime_error>(zero));

    const IndexError index(QStringLiteral("i"));
    EXPECT_TRUE(caughtBy<FatalError>(index));
    EXPECT_TRUE(caughtBy<std::runtime_error>(index));
    EXPECT_TRUE(caughtBy<boost::exception>(index));
    EXPECT_TRUE(caughtBy<std::exception>(index));
    EXPECT_FALSE(caughtBy<NonFatalError>(index));

    const ConversionError conversion(QStringLiteral("c"));
    EXPECT_TRUE(caughtBy<FormatError>(conversion));
    EXPECT_TRUE(caughtBy<AssertionError>(conversion));
    EXPECT_TRUE(caughtBy<NonFatalError>(conversion));
    EXPECT_FALSE(caughtBy<IOError>(conversion));
}

TEST(Exceptions, AssertMacroThrowsInvalidOperation)
{
    EXPECT_NO_THROW(KIV_ASSERT(1 + 1 == 2));
    try {
        KIV_ASSERT(false);
        FAIL() << "nothing thrown";
    } catch (AssertionError const& e) {
        EXPECT_STREQ(e.what(), "Invalid Operation");
        EXPECT_GT(thrownLine(e), 0);
    }
}
