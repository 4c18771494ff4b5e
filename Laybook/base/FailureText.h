#pragma once

// The pattern and marker layers' messages are translated in the application's context,
// and most of them end an operation as a FatalError thrown where the failure is seen.

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/LegacyExceptions.h"

#include <QCoreApplication>
#include <QString>

#include <exception>

namespace KivSystem {

inline QString appText(char const* source)
{
    return QCoreApplication::translate("QCoreApplication", source);
}

// An edit that may not let an exception out (an undo step, a document edit) shows
// what stopped it: the exception's text, or "Unexpected Error" for anything that is
// not a standard exception (null). Without an application object the text goes to
// the warning log, so headless programs and tests are never blocked. Never throws.
void showEditFailure(std::exception const* error) noexcept;

// What the exception being handled says, for a log line: its text, or a few words for
// the kinds that carry none. Only inside a handler (catch (...)).
inline QString caughtExceptionText()
{
    try {
        throw;
    } catch (std::exception const& e) {
        return QString::fromLocal8Bit(e.what());
    } catch (t_Exception_KIV const&) {
        return QStringLiteral("a marker operation was refused");
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

// Runs an edit and shows what it throws, as above; false after a failure.
template <typename Edit>
bool runShowingFailure(Edit const& edit) noexcept
{
    try {
        edit();
        return true;
    } catch (std::exception const& e) {
        showEditFailure(&e);
    } catch (...) {
        showEditFailure(nullptr);
    }
    return false;
}

} // namespace KivSystem

// Throws KivSystem::FatalError with the translated text, located at this site.
#define KIV_FAIL(source) KIV_THROW(::KivSystem::FatalError(::KivSystem::appText(source)))

// Throws KivSystem::AssertionError "Parameter is NULL." in the application's context,
// located at this site.
#define KIV_PARAMETRE_NUL() KIV_THROW(::KivSystem::AssertionError(::KivSystem::appText("Parameter is NULL.")))
