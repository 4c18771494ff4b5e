#pragma once

// What every fuzz target shares: a process set up like a test process (its own
// temporary home and settings, offscreen), and a first corpus written by the
// code itself. A target whose code needs no more than a QCoreApplication starts
// with
//
//     extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
//     {
//         return KivFuzz::start(argc, argv, seeds);
//     }

#include <QByteArray>
#include <QList>

#include <cstddef>
#include <cstdint>

namespace KivFuzz {

// Points HOME and the XDG folders at a temporary folder of the process and makes
// Qt run offscreen. Before any Qt application object exists.
void isolate();

// The arguments of the application object, which lives until the process ends.
int& appArgc();
char** appArgv(char* program);

// When the first folder named on the command line is missing or empty, writes the
// seeds into it (seed-000, seed-001, ...); libFuzzer reads it afterwards.
void writeSeeds(int argc, char** argv, QList<QByteArray> const& seeds);

// isolate(), a QCoreApplication, then writeSeeds() with what `seeds` makes; 0.
int start(int* argc, char*** argv, QList<QByteArray> (*seeds)());

inline QByteArray bytes(std::uint8_t const* data, std::size_t size)
{
    return QByteArray(reinterpret_cast<char const*>(data), qsizetype(size));
}

} // namespace KivFuzz
