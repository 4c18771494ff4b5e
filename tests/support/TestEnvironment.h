#pragma once

#include <QProcessEnvironment>
#include <QString>

namespace KivTest {

// Points HOME, XDG_CONFIG_HOME and XDG_RUNTIME_DIR at a fresh temporary folder of
// this process, so QSettings never touches the user's files and test processes can
// run in parallel, and puts the process in a network of its own (see
// privateNetwork). Call before any Qt application object and any thread exist.
void isolateEnvironment();

// The temporary home made by isolateEnvironment().
QString temporaryHome();

// Whether isolateEnvironment() gave the process a network namespace of its own,
// holding nothing but a loopback: the children inherit it, so nothing the tests
// start and no datagram they send meets a program outside them (the messenger's
// ports are the same for every instance of a program name). False where the system
// allows no namespace: a test that sends to a program's ports must then make sure
// that no program outside it holds them.
bool privateNetwork();

// The environment of this process for a child that must keep to a home of its own
// below root: HOME is root; the configuration, runtime (its owner's only), data and
// cache folders are made below it; offscreen.
QProcessEnvironment childEnvironment(QString const& root);

} // namespace KivTest
