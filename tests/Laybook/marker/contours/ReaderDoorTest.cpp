// The door of the readers of outside bytes: every family of exception the libraries
// raise on damaged bytes becomes the reader's refusal, with its text and whether it was
// a fatal error; memory that runs out becomes lack of memory; anything else passes on
// unchanged.

#include "Laybook/marker/contours/ReaderDoor.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/LegacyExceptions.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/marker/contours/Union_Polygones.h"

#include <gtest/gtest.h>

#include <boost/numeric/conversion/cast.hpp>

#include <functional>
#include <new>
#include <stdexcept>
#include <string>

using namespace KivSystem;

namespace {

// A type of the caller's own, which no library raises.
struct CallersOwn
{
    int value;
};

TEST(ReaderDoor, EveryFamilyTheLibrariesRaiseIsRefused)
{
    struct Row
    {
        char const* name;
        std::function<void()> raise;
        char const* reason;
        bool fatal;
    } const rows[] = {
        {"fatal", [] { KIV_THROW(FatalError(QStringLiteral("Skip element fail."))); }, "Skip element fail.", true},
        {"index", [] { KIV_THROW(IndexError(QStringLiteral("Invalid index."))); }, "Invalid index.", true},
        {"assertion", [] { KIV_ASSERT(false); }, "Invalid Operation", false},
        {"format", [] { KIV_THROW(FormatError(QStringLiteral("bad"))); }, "bad", false},
        {"zero division", [] { KIV_THROW(ZeroDivisionError(QStringLiteral("zero"))); }, "zero", false},
        {"input", [] { KIV_THROW(IOError(QStringLiteral("io"))); }, "io", false},
        {"legacy read", [] { throw t_Exception_IO_Semantique(0); }, "", false},
        {"legacy scrap", [] { throw t_Exception_Scrap(3); }, "", false},
        {"legacy numeric", [] { throw t_Exception_Numerique(); }, "", false},
        {"plane geometry", [] { throw ExcPoint2D(0); }, "", false},
        {"union walk", [] { throw CDbUnionPolygonesException(); }, "", false},
        {"out of range", [] { throw std::out_of_range("list"); }, "list", false},
        {"numeric cast", [] { (void)boost::numeric_cast<short>(1e9); }, "bad numeric conversion: positive overflow",
         false},
    };
    for (Row const& r : rows) {
        SCOPED_TRACE(r.name);
        ReadingRefusal seen;
        seen.reason = QStringLiteral("untouched");
        int const answer = throughReaderDoor(
            [&r] {
                r.raise();
                return 1;
            },
            [&seen](ReadingRefusal const& refusal) {
                seen = refusal;
                return 2;
            });
        EXPECT_EQ(answer, 2);
        EXPECT_EQ(seen.reason.toStdString(), r.reason);
        EXPECT_EQ(seen.fatal, r.fatal);
    }
}

TEST(ReaderDoor, AReadingThatEndsAnswersItsOwnValue)
{
    bool refused = false;
    EXPECT_EQ(throughReaderDoor([] { return 7; },
                                [&refused](ReadingRefusal const&) {
                                    refused = true;
                                    return 0;
                                }),
              7);
    EXPECT_FALSE(refused);
}

// Memory that runs out is no refusal of the bytes: whatever allocation failed, it leaves
// the innermost door as lack of memory, and outer doors pass it on as it is.
TEST(ReaderDoor, RunningOutOfMemoryIsNeverARefusal)
{
    struct Row
    {
        char const* name;
        std::function<void()> raise;
    } const rows[] = {
        {"allocation", [] { throw std::bad_alloc(); }},
        {"array length", [] { throw std::bad_array_new_length(); }},
        {"already lack of memory", [] { throw ReadingOutOfMemory(); }},
    };
    for (Row const& r : rows) {
        SCOPED_TRACE(r.name);
        int refusals = 0;
        auto const refuse = [&refusals](ReadingRefusal const&) {
            ++refusals;
            return 2;
        };
        try {
            throughReaderDoor(
                [&] {
                    return throughReaderDoor(
                        [&r] {
                            r.raise();
                            return 1;
                        },
                        refuse);
                },
                refuse);
            ADD_FAILURE() << "nothing passed";
        } catch (ReadingOutOfMemory const& e) {
            EXPECT_STREQ(e.what(), "Cannot read the file: the memory ran out while reading it.");
        }
        EXPECT_EQ(refusals, 0);
    }
}

// A type no library raises passes the door as it is, and the refusal is not made.
TEST(ReaderDoor, AnExceptionOfNoLibraryPassesOn)
{
    bool refused = false;
    try {
        throughReaderDoor([] { throw CallersOwn{42}; }, [&refused](ReadingRefusal const&) { refused = true; });
        ADD_FAILURE() << "nothing passed";
    } catch (CallersOwn const& own) {
        EXPECT_EQ(own.value, 42);
    }
    EXPECT_FALSE(refused);
}

// The refusal runs inside the handler: a reader that keeps fatal errors as they are
// throws the very exception on.
TEST(ReaderDoor, TheRefusalMayRethrowWhatItWasHanded)
{
    try {
        throughReaderDoor([] { KIV_THROW(IndexError(QStringLiteral("Invalid index."))); },
                          [](ReadingRefusal const& refusal) {
                              if (refusal.fatal)
                                  throw;
                          });
        ADD_FAILURE() << "nothing passed";
    } catch (IndexError const& e) {
        EXPECT_STREQ(e.what(), "Invalid index.");
    }
}

} // namespace
