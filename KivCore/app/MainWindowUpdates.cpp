#include "KivCore/app/MainWindow.h"

#include "KivCore/core/Exceptions.h"

namespace KivSystem {

void MainWindow::onCheckUpdates()
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
