/*
 * Backs global new and delete with malloc and free, and refuses one block size while a
 * FailingAllocation has it set for the thread.
 */
#include "tests/Laybook/marker/file/FailingAllocation.h"

#include <cstdlib>
#include <new>

namespace {

// Plain values only: operator new must not allocate to read them.
thread_local std::size_t t_Taille_Refusee = 0;
thread_local int t_Refusees = 0;

} // namespace

void* operator new(std::size_t bytes)
{
    // Zero means no size is refused, so a request for 0 bytes never matches.
    if (t_Taille_Refusee != 0 && bytes == t_Taille_Refusee) {
        ++t_Refusees;
        throw std::bad_alloc();
    }
    // malloc(0) may return null, which would pass for exhausted memory.
    void* const p = std::malloc(bytes != 0 ? bytes : 1);
    if (p == nullptr)
        throw std::bad_alloc();
    return p;
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace MarkerFileTest {

FailingAllocation::FailingAllocation(std::size_t bytes)
{
    // One object per thread at a time: a second overwrites this size and restarts the count.
    t_Taille_Refusee = bytes;
    t_Refusees = 0;
}

FailingAllocation::~FailingAllocation()
{
    t_Taille_Refusee = 0;
}

int FailingAllocation::failed() const
{
    return t_Refusees;
}

} // namespace MarkerFileTest
