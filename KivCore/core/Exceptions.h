#pragma once

// The exception family shared by every library and program of the system. All
// members are inline so each library carries its own copy of the code, while the
// classes keep one name and one layout everywhere (libraries keep default symbol
// visibility, so the type information is shared across them).

#include <QCoreApplication>
#include <QString>

#include <boost/current_function.hpp>
#include <boost/exception/exception.hpp>

#include <stdexcept>
#include <string>

namespace KivSystem {

#define KIV_DECLARE_EXCEPTION(Name, Base)                                   \
    class Name : public Base                                                \
    {                                                                       \
    public:                                                                 \
        explicit Name(QString const& message) : Base(message) {}            \
        explicit Name(std::string const& message) : Base(message) {}        \
        Name(Name const& other) = default;                                  \
        ~Name() noexcept override = default;                                \
    };

// Recoverable: the operation is refused and the user is told.
class NonFatalError : public boost::exception, public std::logic_error
{
public:
    // The message is already translated; what() gives its UTF-8 bytes up to the first zero.
    explicit NonFatalError(QString const& message)
        : std::logic_error(message.toUtf8().constData()) {}
    explicit NonFatalError(std::string const& message) : std::logic_error(message) {}
    NonFatalError(NonFatalError const& other) = default;
    ~NonFatalError() noexcept override = default;
};

// A state that must not occur.
class FatalError : public boost::exception, public std::runtime_error
{
public:
    explicit FatalError(QString const& message)
        : std::runtime_error(message.toUtf8().constData()) {}
    explicit FatalError(std::string const& message) : std::runtime_error(message) {}
    FatalError(FatalError const& other) = default;
    ~FatalError() noexcept override = default;
};

KIV_DECLARE_EXCEPTION(AssertionError, NonFatalError)
KIV_DECLARE_EXCEPTION(ArithmeticError, NonFatalError)
KIV_DECLARE_EXCEPTION(ZeroDivisionError, ArithmeticError)
KIV_DECLARE_EXCEPTION(FormatError, AssertionError)
KIV_DECLARE_EXCEPTION(ConversionError, FormatError)
KIV_DECLARE_EXCEPTION(IOError, NonFatalError)
KIV_DECLARE_EXCEPTION(IndexError, FatalError)

#undef KIV_DECLARE_EXCEPTION

// "Invalid Operation", the message of nearly every broken precondition.
inline QString invalidOperationText()
{
    return QCoreApplication::translate("KivSystem::KivApplication", "Invalid Operation");
}

namespace Private {

// Records the throw site in the boost::exception part and hands the object back.
template <class E>
E const& locate(E const& e, char const* function, char const* file, int line)
{
    boost::exception_detail::set_info(e, boost::throw_function(function));
    boost::exception_detail::set_info(e, boost::throw_file(file));
    boost::exception_detail::set_info(e, boost::throw_line(line));
    return e;
}

} // namespace Private

} // namespace KivSystem

// Throws a copy of the exception with the enclosing function's signature as the
// compiler spells it, the source path and the line. The thrown object is the class
// itself, never a wrapper around it.
#define KIV_THROW(exception)                                                                  \
    do {                                                                                      \
        auto const kivThrown_ = (exception);                                                  \
        throw ::KivSystem::Private::locate(kivThrown_, BOOST_CURRENT_FUNCTION, __FILE__, __LINE__); \
    } while (false)

// Throws KivSystem::AssertionError "Invalid Operation" at this site when the condition fails.
#define KIV_ASSERT(condition)                                                                 \
    do {                                                                                      \
        if (!(condition))                                                                     \
            KIV_THROW(::KivSystem::AssertionError(::KivSystem::invalidOperationText()));      \
    } while (false)
