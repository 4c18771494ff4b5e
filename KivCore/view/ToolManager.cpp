#include "KivCore/view/ToolManager.h"

namespace KivSystem {

ToolManager::ToolManager(QObject* parent) : QObject(parent) {}

ToolManager::~ToolManager() = default;

} // namespace KivSystem
