#pragma once

#include <QMetaType>

namespace KivSystem {

// What changed in a document, as carried by the stateChanged signals of the
// scene, the view and the document window.
enum DocumentStateChange {
    SelectionChanged = 0,
    ContentChanged = 1,
    ModifiedChanged = 3
};

} // namespace KivSystem

Q_DECLARE_METATYPE(KivSystem::DocumentStateChange)
