/*
 * Shows the text of a failed edit through the application object, or writes it as a warning when
 * there is none.
 */
#include "Laybook/base/FailureText.h"

#include "KivCore/app/KivApplication.h"

#include <QtGlobal>

namespace KivSystem {

void showEditFailure(std::exception const* error) noexcept
{
    // The function is noexcept, so an exception escaping from the translation or the display would
    // terminate the program.
    try {
        QString const text = error != nullptr
                                 ? QString::fromLocal8Bit(error->what())
                                 : QCoreApplication::translate("KivSystem::KivApplication", "Unexpected Error");
        KivApplication const* const application = qobject_cast<KivApplication*>(QCoreApplication::instance());
        if (application != nullptr)
            application->displayError(text, QString());
        else
            qWarning("%s", qPrintable(text));
    } catch (...) {
        // Nothing is left to tell the user with.
    }
}

} // namespace KivSystem
