#include "KivCore/view/KeypadManager.h"

namespace KivSystem {

KeypadManager::KeypadManager(QObject* parent) : QObject(parent) {}

KeypadManager::~KeypadManager() = default;

} // namespace KivSystem
