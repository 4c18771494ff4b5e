#pragma once

#include <QObject>

namespace KivSystem {

// The program's tool manager: selects the active tool of the document views.
class ToolManager : public QObject
{
    Q_OBJECT

public:
    explicit ToolManager(QObject* parent = nullptr);
    ~ToolManager() override;
};

} // namespace KivSystem
