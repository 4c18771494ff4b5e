#pragma once

// The codec of the running program for texts of files older than format 5000, for
// code that needs nothing else of the application object (the file readers).

class QTextCodec;

namespace KivSystem {

// The application's codecForCompat: the language set for a while, the stored one,
// or the user's answer for this compat session. Throws FatalError without an
// application object.
QTextCodec* codecForCompat();

} // namespace KivSystem
