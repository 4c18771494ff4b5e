#pragma once

// The door of every reader of outside bytes (pattern and marker files, clipboard
// records, candidate files, old preference files). The libraries refuse damaged bytes
// with exceptions of several unrelated families: the system's fatal and non-fatal
// errors, the pattern layer's legacy values, the plane geometry's and the union walk's
// own classes, and the standard ones. A reader lets none of them past its entry: each
// becomes that reader's usual refusal there. The families are named once, in the
// source beside this header; this folder is the lowest that sees them all.

#include <QString>

#include <new>
#include <utility>

namespace KivSystem {

// What the door made of an exception raised while reading.
struct ReadingRefusal
{
    // The exception's text; empty for the families that carry none.
    QString reason;
    // A KivSystem::FatalError (IndexError among them). Some readers keep these as they
    // are: the marker reader passes its records' own errors on, the similar-marker
    // search hands those about the open document to its caller.
    bool fatal = false;
};

// Memory that ran out while reading says nothing of the bytes: no door makes it a
// refusal. It leaves the innermost door as this, whose text says that the memory ran
// out, and passes every other door unchanged, so that the reader's caller reports it
// as that rather than as a damaged file.
class ReadingOutOfMemory : public std::bad_alloc
{
public:
    char const* what() const noexcept override;
};

// Only inside a handler (catch (std::bad_alloc const&)): throws the exception being
// handled on when it is a ReadingOutOfMemory already, one otherwise.
[[noreturn]] void readingOutOfMemory();

// Only inside a handler (catch (...)) around a reading: the refusal that the exception
// being handled stands for. An exception of no family the libraries raise (a stack
// unwinding of the thread, a type of the caller's) is thrown on unchanged.
ReadingRefusal readingRefusal();

// Runs read() and answers what it answers; when it raises what the libraries raise on
// bytes they cannot read, answers refuse(refusal) instead, called inside the handler (so
// refuse may rethrow with `throw;`). Memory that runs out is never refused (see
// ReadingOutOfMemory).
template <class Read, class Refuse>
auto throughReaderDoor(Read&& read, Refuse&& refuse) -> decltype(std::forward<Read>(read)())
{
    try {
        return std::forward<Read>(read)();
    } catch (std::bad_alloc const&) {
        readingOutOfMemory();
    } catch (...) {
        return std::forward<Refuse>(refuse)(readingRefusal());
    }
}

} // namespace KivSystem
