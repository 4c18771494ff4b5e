#pragma once

// What several editing sources share: the marker's tolerance and the warning that
// goes with a refused edit.

#include "KivCore/app/KivApplication.h"
#include "Laybook/base/FailureText.h"

#include <QCoreApplication>
#include <QString>

namespace KivSystem {

// The marker's own tolerance.
constexpr double k_Tol = 0.00006;

// A headless program has nobody to warn; the refusal is still returned.
inline void Avertir(char const* texte)
{
    KivApplication const* const application = qobject_cast<KivApplication*>(QCoreApplication::instance());
    if (application != nullptr)
        application->displayWarning(appText(texte), QString(), nullptr);
}

} // namespace KivSystem
