#pragma once

#include "KivCore/windows/MainWindow.h"

namespace KivTest {

// A main window with none of the services a program adds: no console, tools,
// key pads or document windows.
class BareMainWindow : public KivSystem::MainWindow
{
public:
    KivSystem::Console* console() override { return nullptr; }
    KivSystem::ToolManager* toolManager() override { return nullptr; }
    KivSystem::KeypadManager* keypadManager() override { return nullptr; }
    QWidget* openDocumentWindow(KivSystem::DocumentPtr) override { return nullptr; }
};

} // namespace KivTest
