#pragma once

#include <QObject>

namespace KivSystem {

// The program's keypad manager: keeps the keys of the key pads.
class KeypadManager : public QObject
{
    Q_OBJECT

public:
    explicit KeypadManager(QObject* parent = nullptr);
    ~KeypadManager() override;
};

} // namespace KivSystem
